#include "grid_fixture.h"
#include "support/testdb.h"
#include "support/tvtest.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using tv::grid::GridEngine;
using tv::grid::GridVariant;

// Pages of the grid against the query's own ordering: every row once, in order, whichever way
// the user moves (first, next, last, previous, jumps), with ties, NULLs and a search.
class TestGridPaging : public QObject {
    Q_OBJECT
    gridtest::Db m_db;

    static QString hostSql(const QString& cuenta, const QString& orden) {
        return "SELECT FECHA,TC,COMPROBANTE,IMPORTE,DETALLE,VENCIMIENTO,IDVENDEDOR,UNEGOCIO,FECHAHORA_GRABACION, USUARIO, CUENTA "
               "FROM VE_CTACTE  with(nolock) where CUENTA = '" +
               cuenta + "' " + orden;
    }

    // Every page from first to last with "next", and from last to first with "previous".
    static QStringList walk(GridEngine& e, bool backwards) {
        QList<QStringList> pages;
        if (backwards) e.cmdUltimo_Click();
        for (int guard = 0; guard < 1000; ++guard) {
            pages << gridtest::gridColumn(e, "ID", e.MsFlexGrid->Rows() - 1 - (e.pCamposTotalizar.isEmpty() ? 0 : 1));
            const int before = e.PaginaActual;
            if (backwards) e.cmdAnterior_Click();
            else e.cmdSiguiente_Click();
            if (e.PaginaActual == before) break;
        }
        if (backwards) std::reverse(pages.begin(), pages.end());
        QStringList all;
        for (const auto& p : pages) all += p;
        return all;
    }

private slots:
    void initTestCase() {
        tv::msgbox::scriptAnswers({});
        QVERIFY(m_db.open());
        QVariantList rows;
        // 53 movements of C1: seven dates (ties on each), amounts that repeat, some details missing.
        for (int i = 0; i < 53; ++i) {
            const QDateTime fecha(QDate(2024, 1, 1).addDays((i * 5) % 7), QTime(0, 0));
            const QVariant detalle = i % 4 == 0 ? tv::nullValue() : QVariant(QString("Factura %1").arg(i % 9));
            QVERIFY(
                m_db.bound("INSERT INTO VE_CTACTE (CUENTA, FECHA, TC, COMPROBANTE, IMPORTE, DETALLE) VALUES (?, ?, ?, ?, ?, ?)",
                           {"C1", fecha, "FC", QString("A%1").arg(i, 5, 10, QChar('0')), double((i % 6) * 100) + 0.25, detalle}));
        }
        for (int i = 0; i < 5; ++i)
            QVERIFY(m_db.bound("INSERT INTO VE_CTACTE (CUENTA, FECHA, IMPORTE) VALUES (?, ?, ?)",
                               {"C2", QDateTime(QDate(2024, 2, 1), QTime(0, 0)), 1.0}));
        // A key that may be NULL, and order values that repeat or are NULL.
        QVERIFY(m_db.exec("CREATE TABLE T_NULOS (ID int NULL, FECHA datetime NULL, DETALLE varchar(20) NULL)"));
        const QList<QVariantList> nulos = {
            {tv::nullValue(), QDateTime(QDate(2024, 1, 2), QTime(0, 0)), "a"},
            {1, QDateTime(QDate(2024, 1, 2), QTime(0, 0)), "b"},
            {2, tv::nullValue(), "c"},
            {tv::nullValue(), tv::nullValue(), "d"},
            {3, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "e"},
            {4, QDateTime(QDate(2024, 1, 3), QTime(0, 0)), "f"},
            {5, tv::nullValue(), "g"},
            {6, QDateTime(QDate(2024, 1, 2), QTime(0, 0)), "h"},
            {tv::nullValue(), QDateTime(QDate(2024, 1, 5), QTime(0, 0)), "i"},
            // Keys that repeat with equal order values: only the rest of the row tells them apart.
            {tv::nullValue(), tv::nullValue(), "j"},
            {tv::nullValue(), QDateTime(QDate(2024, 1, 2), QTime(0, 0)), "k"},
            {7, QDateTime(QDate(2024, 1, 3), QTime(0, 0)), "l"},
            {7, QDateTime(QDate(2024, 1, 3), QTime(0, 0)), "m"},
            {7, QDateTime(QDate(2024, 1, 3), QTime(0, 0)), "n"},
            {tv::nullValue(), tv::nullValue(), "d"}, // the same row twice
        };
        for (const auto& r : nulos) QVERIFY(m_db.bound("INSERT INTO T_NULOS VALUES (?, ?, ?)", r));
        // A view has no row identity of its own on either backend.
        QVERIFY(m_db.exec("CREATE VIEW V_NULOS AS SELECT ID, FECHA, DETALLE FROM T_NULOS"));
    }
    void cleanupTestCase() { tv::msgbox::stopScripting(); }

    // clang-format off
    void pagesFollowTheOrder_data() {
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QString>("busqueda");   // text searched in DETALLE, all pages
        QTest::newRow("date shown as text, ties") << "ORDER BY CONVERT(NVARCHAR,[FECHA],111) DESC" << "FECHA DESC, ID DESC" << 10 << "";
        QTest::newRow("repeated amounts") << "ORDER BY IMPORTE" << "IMPORTE, ID" << 7 << "";
        QTest::newRow("NULL details") << "ORDER BY DETALLE DESC" << "DETALLE DESC, ID DESC" << 6 << "";
        QTest::newRow("no order") << "" << "ID" << 20 << "";
        QTest::newRow("one page") << "ORDER BY FECHA" << "FECHA, ID" << 2000 << "";
        QTest::newRow("search") << "ORDER BY FECHA DESC" << "FECHA DESC, ID DESC" << 4 << "Factura 3";
        QTest::newRow("search with wildcard") << "ORDER BY FECHA" << "FECHA, ID" << 3 << "tura _";
        QTest::newRow("search in other case") << "ORDER BY FECHA" << "FECHA, ID" << 4 << "FACTURA 3";
        QTest::newRow("search with a set") << "ORDER BY FECHA" << "FECHA, ID" << 4 << "[f]actura 3";
    }
    // clang-format on
    void pagesFollowTheOrder() {
        QFETCH(QString, orden);
        QFETCH(QString, referencia);
        QFETCH(int, pageSize);
        QFETCH(QString, busqueda);
        QString donde = "CUENTA = 'C1'";
        if (!busqueda.isEmpty()) donde += " AND DETALLE LIKE '%" + busqueda + "%'";
        const QStringList expected = m_db.column("SELECT ID FROM VE_CTACTE WHERE " + donde + " ORDER BY " + referencia);
        QVERIFY(!expected.isEmpty());

        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = pageSize;
        e.setSql(hostSql("C1", orden));
        e.LoadTvDBGrid();
        QCOMPARE(e.ultimoError(), 0);
        if (!busqueda.isEmpty()) {
            const int campo = int(e.CboFiltroCampo.indexOf("DETALLE"));
            QVERIFY(campo > 0);
            e.BuscarTexto(busqueda, campo);
        }
        QCOMPARE(e.CantRegistros, qint32(expected.size()));
        QCOMPARE(e.UltimaPagina, qint32((expected.size() + pageSize - 1) / pageSize));
        QCOMPARE(walk(e, false), expected);
        QCOMPARE(walk(e, true), expected);
        // Jumps anywhere show the same rows as the walk.
        for (int p = 1; p <= e.UltimaPagina; ++p) {
            e.CargarPagina(p);
            QCOMPARE(e.PaginaActual, p);
            QCOMPARE(gridtest::gridColumn(e, "ID"), expected.mid((p - 1) * pageSize, pageSize));
        }
        QCOMPARE(e.lblPaginas, QString(" Página %1 de %2").arg(e.UltimaPagina).arg(e.UltimaPagina));
        // The movements' key is their primary key: nothing else is needed to tell rows apart.
        QVERIFY(!e.ultimaConsulta().sql.contains("rowid", Qt::CaseInsensitive));
        QVERIFY(!e.ultimaConsulta().sql.contains("ctid", Qt::CaseInsensitive));
    }

    // The page after another, in an order on columns declared NOT NULL (the movements' date and
    // key, newest first), seeks the account's index at the last row shown instead of reading
    // every movement of the account before it: a NULL there cannot come after that row.
    // clang-format off
    void nextPageSeeksTheIndex_data() {
        QTest::addColumn<QString>("orden");
        QTest::newRow("newest first") << "ORDER BY CONVERT(NVARCHAR,[FECHA],111) DESC";
        QTest::newRow("oldest first") << "ORDER BY FECHA";
    }
    // clang-format on
    void nextPageSeeksTheIndex() {
        QFETCH(QString, orden);
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 10;
        e.setSql(hostSql("C1", orden));
        e.LoadTvDBGrid();
        e.cmdSiguiente_Click();
        QCOMPARE(e.PaginaActual, 2);
        const tv::grid::GridQuery q = e.ultimaConsulta();
        tv::db::Connection& c = *m_db.conn;
        const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
        QStringList native = c.rewrite(q.sql);
        QString sql; // the page's own statement among the planner switches around it
        for (const QString& n : native)
            if (n.contains("SELECT", Qt::CaseInsensitive)) sql = n;
        QVERIFY(!sql.isEmpty());
        if (pg) { // the marks as PostgreSQL numbers them, for EXPLAIN with the values written in
            for (int i = q.params.size(); i >= 1; --i) sql.replace("$" + QString::number(i), "?");
            c.executeNative("SET enable_seqscan = off");
            c.executeNative("SET enable_bitmapscan = off");
        }
        for (const QVariant& v : q.params) {
            const int at = int(sql.indexOf('?'));
            QVERIFY(at >= 0);
            sql.replace(at, 1, "'" + tv::db::parameterText(v).replace("'", "''") + "'");
        }
        auto rs = c.executeNative((pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + sql);
        QStringList plan;
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) plan << rs->value(rs->fieldCount() - 1).toString();
        if (pg) {
            c.executeNative("RESET enable_seqscan");
            c.executeNative("RESET enable_bitmapscan");
        }
        bool seeks = false;
        for (const QString& l : plan)
            seeks |= pg ? l.contains("Index Cond") && l.contains("FECHA", Qt::CaseInsensitive)
                        : l.contains("FECHA<?", Qt::CaseInsensitive) || l.contains("FECHA>?", Qt::CaseInsensitive);
        QVERIFY2(seeks, qPrintable(sql + "\n" + plan.join("\n")));
    }

    // A view whose key is its table's primary key: the key alone tells the rows apart, so the
    // pages are not ordered by every column of the view (which made long lists sort in full).
    // Also when the view joins a table of one row per key on that key, as the account lists do:
    // the key's name is then read from two tables.
    // clang-format off
    void viewKeyedByItsTablesKey_data() {
        QTest::addColumn<QString>("vista");
        QTest::newRow("one table") << "SELECT ID, CUENTA, FECHA, DETALLE FROM VE_CTACTE WHERE CUENTA = 'C1'";
        QTest::newRow("joined on the key")
            << "SELECT M.ID, M.CUENTA, M.FECHA, M.DETALLE, N.NOTA FROM VE_CTACTE M LEFT JOIN T_MOVS_NOTA N ON N.ID = M.ID "
               "WHERE M.CUENTA = 'C1'";
    }
    // clang-format on
    void viewKeyedByItsTablesKey() {
        QFETCH(QString, vista);
        QVERIFY(m_db.exec("CREATE TABLE T_MOVS_NOTA (ID int NOT NULL PRIMARY KEY, NOTA varchar(20) NULL)"));
        QVERIFY(m_db.exec(
            "INSERT INTO T_MOVS_NOTA (ID, NOTA) SELECT ID, 'Nota' FROM VE_CTACTE WHERE CUENTA = 'C1' AND IMPORTE > 300"));
        QVERIFY(m_db.exec("CREATE VIEW V_MOVS_C1 AS " + vista));
        const QStringList expected = m_db.column("SELECT ID FROM VE_CTACTE WHERE CUENTA = 'C1' ORDER BY FECHA, ID");
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 10;
        e.setSql("SELECT ID, FECHA, DETALLE FROM V_MOVS_C1 ORDER BY FECHA");
        e.LoadTvDBGrid();
        QCOMPARE(e.ultimoError(), 0);
        QCOMPARE(walk(e, false), expected);
        QCOMPARE(walk(e, true), expected);
        QVERIFY2(!e.ultimaConsulta().sql.contains("CUENTA", Qt::CaseInsensitive), qPrintable(e.ultimaConsulta().sql));
        QVERIFY(m_db.exec("DROP VIEW V_MOVS_C1"));
        QVERIFY(m_db.exec("DROP TABLE T_MOVS_NOTA"));
    }

    // The account lists' shape: a view of a table left-joined to another on its key, paged in
    // the key's order (or a copy of it), with a condition of the host's. Forwards, backwards and
    // from the end, every row once with the joined column the view gives it, NULL where the other
    // table has no row. PostgreSQL reads a page on from a key through the two tables, entering
    // both at that key, and keeps that statement's plan; not when the host names the view
    // otherwise (its columns are then named through that name).
    // clang-format off
    void viewJoinedOnItsKeyInKeyOrder_data() {
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<QString>("alias");      // the host's name for the view
        QTest::newRow("by the key")             << "ORDER BY ID"      << ""                      << "";
        QTest::newRow("by its copy")            << "ORDER BY CtaId"   << ""                      << "";
        QTest::newRow("host's condition")       << "ORDER BY CtaId"   << " WHERE IMPORTE > 100"  << "";
        QTest::newRow("on the joined column")   << "ORDER BY ID"      << " WHERE NOTA IS NULL"   << "";
        QTest::newRow("named otherwise")        << "ORDER BY V.ID"    << " WHERE V.IMPORTE > 100" << " V";
    }
    // clang-format on
    void viewJoinedOnItsKeyInKeyOrder() {
        QFETCH(QString, orden);
        QFETCH(QString, condicion);
        QFETCH(QString, alias);
        QVERIFY(m_db.exec("CREATE TABLE T_MOVS_NOTA (ID int NOT NULL PRIMARY KEY, NOTA varchar(20) NULL)"));
        QVERIFY(m_db.exec("INSERT INTO T_MOVS_NOTA (ID, NOTA) SELECT ID, 'Nota ' + DETALLE FROM VE_CTACTE WHERE IMPORTE > 300"));
        QVERIFY(m_db.exec("CREATE VIEW V_MOVS_UNIDA AS SELECT M.ID, M.ID AS CtaId, M.IMPORTE, N.NOTA FROM VE_CTACTE M "
                          "LEFT JOIN T_MOVS_NOTA N ON N.ID = M.ID WHERE M.CUENTA = 'C1'"));
        const QStringList esperado = m_db.column("SELECT ID FROM V_MOVS_UNIDA" + alias + condicion + " ORDER BY ID");
        const QStringList notas = m_db.column("SELECT COALESCE(NOTA, '-') FROM V_MOVS_UNIDA" + alias + condicion +
                                              " ORDER BY ID");
        QVERIFY(esperado.size() > 14);
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 7;
        e.setSql("SELECT ID, IMPORTE, NOTA FROM V_MOVS_UNIDA" + alias + condicion + " " + orden);
        e.LoadTvDBGrid();
        QCOMPARE(e.ultimoError(), 0);
        QCOMPARE(walk(e, false), esperado);
        QCOMPARE(walk(e, true), esperado);
        // The second page, then the last, with their joined column.
        e.cmdPrimero_Click();
        e.cmdSiguiente_Click();
        const bool pg = m_db.conn->backend() == tv::db::Backend::PostgreSQL && alias.isEmpty();
        QCOMPARE(e.ultimaConsulta().sql.contains("LEFT JOIN", Qt::CaseInsensitive), pg);
        QCOMPARE(e.ultimaConsulta().mantenida, pg);
        QStringList vistas = gridtest::gridColumn(e, "NOTA", e.MsFlexGrid->Rows() - 1);
        for (QString& v : vistas)
            if (v.isEmpty()) v = "-";
        QCOMPARE(vistas, notas.mid(7, 7));
        e.cmdUltimo_Click();
        QCOMPARE(e.ultimoError(), 0);
        const qsizetype resto = esperado.size() % 7 ? esperado.size() % 7 : 7;
        QCOMPARE(gridtest::gridColumn(e, "ID", e.MsFlexGrid->Rows() - 1), esperado.mid(esperado.size() - resto));
        QVERIFY(m_db.exec("DROP VIEW V_MOVS_UNIDA"));
        QVERIFY(m_db.exec("DROP TABLE T_MOVS_NOTA"));
    }

    // A view that shows its key twice is paged by the key once, whichever of the two the order
    // names; a view that reads the key's table twice may show a column of it that is no key,
    // and its order is kept whole.
    // clang-format off
    void viewShowingItsKeyAgain_data() {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("the key twice")
            << "SELECT M.ID, M.ID AS OTRO, M.FECHA, M.DETALLE FROM VE_CTACTE M WHERE M.CUENTA = 'C1'" << "ORDER BY ID DESC";
        QTest::newRow("the key's table twice")
            << "SELECT M.ID, P.ID AS OTRO, M.FECHA, M.DETALLE FROM VE_CTACTE M LEFT JOIN VE_CTACTE P ON P.ID = M.ID - M.ID % 3 "
               "WHERE M.CUENTA = 'C1'" << "ORDER BY OTRO DESC, FECHA, ID";
    }
    // clang-format on
    void viewShowingItsKeyAgain() {
        QFETCH(QString, vista);
        QFETCH(QString, esperado);
        QVERIFY(m_db.exec("CREATE VIEW V_OTRO AS " + vista));
        const QStringList expected = m_db.column("SELECT ID FROM V_OTRO " + esperado);
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 10;
        e.setSql("SELECT ID, OTRO, FECHA FROM V_OTRO ORDER BY OTRO DESC, FECHA");
        e.LoadTvDBGrid();
        QCOMPARE(e.ultimoError(), 0);
        QCOMPARE(walk(e, false), expected);
        QCOMPARE(walk(e, true), expected);
        QVERIFY(m_db.exec("DROP VIEW V_OTRO"));
    }

    // The last page when rows were taken away after the count: the rows that are left, not an
    // empty page.
    void lastPageAfterRowsWentAway() {
        QVERIFY(m_db.exec("CREATE TABLE T_PAGINAS (ID int NOT NULL PRIMARY KEY, NOMBRE varchar(20) NOT NULL)"));
        for (int i = 1; i <= 25; ++i)
            QVERIFY(m_db.bound("INSERT INTO T_PAGINAS (ID, NOMBRE) VALUES (?, ?)", {i, QString("N%1").arg(i % 7)}));
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 10;
        e.setSql("SELECT ID, NOMBRE FROM T_PAGINAS ORDER BY NOMBRE");
        e.LoadTvDBGrid();
        QCOMPARE(e.UltimaPagina, 3);
        QVERIFY(m_db.exec("DELETE FROM T_PAGINAS WHERE ID > 3"));
        e.cmdUltimo_Click();
        QCOMPARE(e.ultimoError(), 0);
        QCOMPARE(gridtest::gridColumn(e, "ID", e.MsFlexGrid->Rows() - 1),
                 m_db.column("SELECT ID FROM T_PAGINAS ORDER BY NOMBRE, ID"));
        QVERIFY(m_db.exec("DROP TABLE T_PAGINAS"));
    }

    // A count the host read with a figure of its own from the same rows serves the next load in
    // place of the grid's own, down to its last page; the load after it counts again.
    void hostsCountServesOneLoad() {
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 20;
        e.setSql(hostSql("C1", "ORDER BY FECHA"));
        QList<QStringList> enviadas(2);
        tv::db::setBatchObserver([&](const QString& sql) { enviadas.last() << sql; });
        e.filasContadas = 53;
        e.LoadTvDBGrid();
        QCOMPARE(e.UltimaPagina, 3);
        QCOMPARE(e.lblPaginas, QString(" Página 1 de 3"));
        e.cmdUltimo_Click();
        QCOMPARE(gridtest::gridColumn(e, "FECHA").size(), qsizetype(13));
        enviadas.removeFirst();
        enviadas << QStringList();
        e.LoadTvDBGrid();
        tv::db::setBatchObserver({});
        QCOMPARE(e.CantRegistros, 53);
        QCOMPARE(enviadas.first().filter("TotalRegistros", Qt::CaseInsensitive).size(), qsizetype(0));
        QCOMPARE(enviadas.last().filter("TotalRegistros", Qt::CaseInsensitive).size(), qsizetype(1));
    }

    // A table's own unique key, however the host spells the table's name: the pages are ordered
    // by the order and the key alone.
    // clang-format off
    void tableKeyedByItsKey_data() {
        QTest::addColumn<QString>("tabla");
        QTest::newRow("as created") << "VE_CTACTE";
        QTest::newRow("in other letters") << "ve_CtaCte";
    }
    // clang-format on
    void tableKeyedByItsKey() {
        QFETCH(QString, tabla);
        const QStringList expected = m_db.column("SELECT ID FROM VE_CTACTE WHERE CUENTA = 'C1' ORDER BY FECHA, ID");
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 10;
        e.setSql("SELECT ID, FECHA, DETALLE FROM " + tabla + " WHERE CUENTA = 'C1' ORDER BY FECHA");
        e.LoadTvDBGrid();
        QCOMPARE(e.ultimoError(), 0);
        QCOMPARE(walk(e, false), expected);
        QVERIFY2(!e.ultimaConsulta().sql.contains("tvk2", Qt::CaseInsensitive), qPrintable(e.ultimaConsulta().sql));
    }

    // A key that is NULL for some rows, keys that repeat with equal order values, and a row
    // that is there twice, from a table and from a view: whichever way the user moves, every
    // row shows exactly once and the pages follow the order.
    // clang-format off
    void nullKeysAndTies_data() {
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QString>("referencia");
        for (const char* f : {"T_NULOS", "V_NULOS"}) {
            QTest::addRow("%s ascending", f) << f << "ORDER BY FECHA" << "FECHA, ID";
            QTest::addRow("%s descending", f) << f << "ORDER BY FECHA DESC" << "FECHA DESC, ID DESC";
        }
    }
    // clang-format on
    void nullKeysAndTies() {
        QFETCH(QString, fuente);
        QFETCH(QString, orden);
        QFETCH(QString, referencia);
        // The reference: the order values of each position, and the rows as a set.
        QStringList ordenEsperado, filas;
        {
            auto rs = m_db.conn->execute("SELECT FECHA, ID, DETALLE FROM T_NULOS ORDER BY " + referencia);
            QVERIFY(rs && rs->isOpen());
            for (; !rs->eof(); rs->moveNext()) {
                const QString f = tv::hasValue(rs->value(0)) ? rs->value(0).toDateTime().toString("dd/MM/yyyy") : QString();
                const QString id = tv::hasValue(rs->value(1)) ? rs->value(1).toString() : QString();
                ordenEsperado << f + "|" + id;
                filas << f + "|" + id + "|" + rs->value(2).toString();
            }
        }
        filas.sort();
        auto pagina = [](GridEngine& e, QStringList& orden, QStringList& todas) {
            const QStringList f = gridtest::gridColumn(e, "FECHA"), id = gridtest::gridColumn(e, "ID"),
                              d = gridtest::gridColumn(e, "DETALLE");
            for (int i = 0; i < f.size(); ++i) {
                orden << f[i] + "|" + id[i];
                todas << f[i] + "|" + id[i] + "|" + d[i];
            }
        };
        for (int size : {1, 2, 4}) {
            GridEngine e(GridVariant::tvDbGrid());
            e.setConnection(m_db.conn.get());
            e.PageSize = size;
            e.setSql("SELECT ID, FECHA, DETALLE FROM " + fuente + " " + orden);
            e.LoadTvDBGrid();
            QCOMPARE(e.ultimoError(), 0);
            QCOMPARE(e.CantRegistros, qint32(filas.size()));
            QStringList ordenAdelante, adelante, ordenAtras, atras, ordenSaltos, saltos;
            for (;;) {
                pagina(e, ordenAdelante, adelante);
                if (e.PaginaActual == e.UltimaPagina) break;
                e.cmdSiguiente_Click();
            }
            QList<QPair<QStringList, QStringList>> paginas;
            for (;;) {
                QPair<QStringList, QStringList> p;
                pagina(e, p.first, p.second);
                paginas.prepend(p);
                if (e.PaginaActual == 1) break;
                e.cmdAnterior_Click();
            }
            for (const auto& p : paginas) {
                ordenAtras += p.first;
                atras += p.second;
            }
            // Jumps: every second page from the end, then the pages left, from the start.
            QList<int> orden;
            for (int p = e.UltimaPagina; p >= 1; p -= 2) orden << p;
            for (int p = 1; p <= e.UltimaPagina; ++p)
                if (!orden.contains(p)) orden << p;
            for (int p : orden) {
                e.CargarPagina(p);
                QStringList o, t;
                pagina(e, o, t);
                saltos += t;
            }
            QCOMPARE(ordenAdelante, ordenEsperado);
            QCOMPARE(ordenAtras, ordenEsperado);
            adelante.sort();
            atras.sort();
            saltos.sort();
            QCOMPARE(adelante, filas);
            QCOMPARE(atras, filas);
            QCOMPARE(saltos, filas);
        }
    }

    // The count runs on the server; moving between pages does not count again; an empty result
    // leaves the captions over one empty row.
    // A column whose name holds "]" (a view's alias) goes into the grid's statements with the
    // bracket doubled: the rest of its name is never read as SQL.
    void columnNameHoldingClosingBracket() {
        QVERIFY(m_db.exec(
            "CREATE VIEW V_CORCHETE AS SELECT ID AS [ID]] FROM T_NULOS; DELETE FROM T_NULOS; --], DETALLE FROM T_NULOS"));
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 10;
        e.setSql("SELECT * FROM V_CORCHETE");
        e.LoadTvDBGrid();
        QCOMPARE(m_db.column("SELECT COUNT(*) FROM T_NULOS"), QStringList{"15"});
        QCOMPARE(e.CantRegistros, 15);
        QCOMPARE(e.MsFlexGrid->TextMatrix(0, 1), QString("ID] FROM T_NULOS; DELETE FROM T_NULOS; --"));
        e.cmdUltimo_Click();
        QCOMPARE(m_db.column("SELECT COUNT(*) FROM T_NULOS"), QStringList{"15"});
        QVERIFY(m_db.exec("DROP VIEW V_CORCHETE"));
    }

    // A first page read in two steps (the rows a screen holds, then the rest): the view is as
    // tall as the whole page from the start, a host never sees part of it, GrillaCargada comes
    // once, when the page is whole, and the pages after it seek from its last row as usual.
    // clang-format off
    void firstRowsThenTheRest_data() {
        QTest::addColumn<int>("anticipadas");
        QTest::addColumn<QString>("luego");   // what has the rest read: a cell read, or the next page asked for
        QTest::addColumn<bool>("marcas");     // rows marked for choosing instead of numbered
        QTest::newRow("a cell read") << 5 << "leer" << false;
        QTest::newRow("the next page asked for") << 5 << "siguiente" << false;
        QTest::newRow("the page is no more than the first rows") << 20 << "leer" << false;
        QTest::newRow("marked rows, a cell read") << 5 << "leer" << true;
    }
    // clang-format on
    void firstRowsThenTheRest() {
        QFETCH(int, anticipadas);
        QFETCH(QString, luego);
        QFETCH(bool, marcas);
        const int pagina = 20;
        const QStringList expected = m_db.column("SELECT ID FROM VE_CTACTE WHERE CUENTA = 'C1' ORDER BY FECHA, ID");
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = pagina;
        e.setSql(hostSql("C1", "ORDER BY FECHA"));
        e.pCheckList = marcas;
        int cargas = 0;
        connect(
            &e, &GridEngine::GrillaCargada, this, [&](int&) { ++cargas; }, Qt::DirectConnection);
        e.filasAnticipadas = anticipadas;
        e.LoadTvDBGrid();
        const bool enDosPasos = anticipadas < pagina;
        QCOMPARE(e.paginaParcial(), enDosPasos);
        QCOMPARE(cargas, enDosPasos ? 0 : 1);

        // What the view reads (the model's own members, which never read the rest).
        const tv::grid::MSFlexGrid& m = *e.MsFlexGrid;
        QCOMPARE(m.rowCount(), pagina);
        int id = -1;
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == "ID") id = c;
        QVERIFY(id >= 0);
        for (int r = 0; r < pagina; ++r)
            QCOMPARE(m.data(m.index(r, id), Qt::DisplayRole).toString().trimmed(), r < anticipadas ? expected.at(r) : QString());
        const int leidas = qMin(anticipadas, pagina);
        QCOMPARE(m.headerData(leidas - 1, Qt::Vertical, Qt::DisplayRole).toString(),
                 marcas ? QString("q") : QString::number(leidas));

        if (luego == "leer") {
            QCOMPARE(gridtest::gridColumn(e, "ID"), expected.mid(0, pagina));
            QCOMPARE(e.valoresPagina().size(), qsizetype(pagina));
        } else {
            e.cmdSiguiente_Click();
            QCOMPARE(e.PaginaActual, 2);
            QCOMPARE(gridtest::gridColumn(e, "ID"), expected.mid(pagina, pagina));
        }
        QVERIFY(!e.paginaParcial());
        // Every row of the whole page has its number.
        const int primera = luego == "leer" ? 1 : pagina + 1;
        QCOMPARE(m.headerData(pagina - 1, Qt::Vertical, Qt::DisplayRole).toString(),
                 marcas ? QString("q") : QString::number(primera + pagina - 1));
        QCOMPARE(cargas, luego == "leer" ? 1 : 2);
        QCOMPARE(e.CantRegistros, qint32(expected.size()));
        // Once only: a load after it reads its page at once.
        e.LoadTvDBGrid();
        QVERIFY(!e.paginaParcial());
    }

    // The first screenful is read before the rows are counted: the pages and the total are
    // still right once the page is whole, and a result smaller than a screenful is its own count.
    // clang-format off
    void firstRowsBeforeTheCount_data() {
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("paginas");
        QTest::newRow("more rows than a screenful") << "C1" << 53 << 3;
        QTest::newRow("fewer rows than a screenful") << "C2" << 5 << 1;
        QTest::newRow("no rows") << "NADIE" << 0 << 1;
    }
    // clang-format on
    void firstRowsBeforeTheCount() {
        QFETCH(QString, cuenta);
        QFETCH(int, filas);
        QFETCH(int, paginas);
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 20;
        e.setSql(hostSql(cuenta, "ORDER BY FECHA"));
        int cargas = 0;
        connect(
            &e, &GridEngine::GrillaCargada, this, [&](int&) { ++cargas; }, Qt::DirectConnection);
        e.filasAnticipadas = 8;
        e.LoadTvDBGrid();
        QCOMPARE(e.paginaParcial(), filas > 8);
        QCOMPARE(gridtest::gridColumn(e, "FECHA").size(), qsizetype(qMax(1, qMin(filas, 20)))); // reads the rest
        QVERIFY(!e.paginaParcial());
        QCOMPARE(cargas, 1);
        QCOMPARE(e.CantRegistros, filas);
        QCOMPARE(e.UltimaPagina, paginas);
        QCOMPARE(e.cboPagSelect->rowCount(), paginas);
        QCOMPARE(e.lblPaginas, QString(" Página 1 de %1").arg(paginas));
        QCOMPARE(e.LblTotalReg, QString("Total Reg: %1").arg(qMin(filas, 20)));
        if (filas == 0) {
            QCOMPARE(e.MsFlexGrid->Rows(), 2);
            QCOMPARE(e.MsFlexGrid->TextMatrix(0, 1), QString("FECHA"));
        }
    }

    // A search shows its first page before its matches are counted (counting them all takes as
    // long as reading them all): a full page is shown, then counted, and the pager is right once
    // the count comes; a page that comes back short holds every match and is not counted; a
    // search that finds nothing reads once and is dropped.
    // clang-format off
    void searchShowsItsPageBeforeTheCount_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("cuenta");    // a count follows the page
        QTest::newRow("more matches than a page") << "Factura" << 10 << true;
        QTest::newRow("a page of them exactly") << "Factura 3" << 0 << true;
        QTest::newRow("fewer matches than a page") << "Factura 3" << 50 << false;
        QTest::newRow("no match") << "no existe" << 10 << false;
    }
    // clang-format on
    void searchShowsItsPageBeforeTheCount() {
        QFETCH(QString, busqueda);
        QFETCH(int, pageSize);
        QFETCH(bool, cuenta);
        const QStringList esperadas = m_db.column("SELECT ID FROM VE_CTACTE WHERE CUENTA = 'C1' AND DETALLE LIKE '%" + busqueda +
                                                  "%' ORDER BY FECHA, ID");
        if (pageSize == 0) pageSize = int(esperadas.size()); // the page exactly full
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = pageSize;
        e.setSql(hostSql("C1", "ORDER BY FECHA"));
        e.LoadTvDBGrid();
        QStringList enviadas;
        QString paginasAlMostrar;
        connect(
            &e, &GridEngine::GrillaCargada, this, [&](int&) { paginasAlMostrar = e.lblPaginas; }, Qt::DirectConnection);
        tv::db::setBatchObserver([&](const QString& sql) { enviadas << sql; });
        e.BuscarTexto(busqueda, int(e.CboFiltroCampo.indexOf("DETALLE")));
        tv::db::setBatchObserver({});
        QVERIFY(!enviadas.isEmpty());
        QVERIFY2(!enviadas.first().contains("COUNT("), qPrintable(enviadas.first()));
        const qsizetype cuentas = enviadas.filter("COUNT(").size();
        QCOMPARE(cuentas, qsizetype(cuenta ? 1 : 0));
        QCOMPARE(enviadas.size(), cuentas + 1);
        QCOMPARE(e.CantRegistros, qint32(esperadas.size()));
        const int paginas = int(qMax<qsizetype>(1, (esperadas.size() + pageSize - 1) / pageSize));
        QCOMPARE(e.UltimaPagina, esperadas.isEmpty() ? 1 : paginas);
        QCOMPARE(e.cboPagSelect->rowCount(), paginas);
        QCOMPARE(e.lblPaginas, QString(" Página 1 de %1").arg(paginas));
        // Shown before the count, the number of pages is not known yet.
        if (cuenta) QCOMPARE(paginasAlMostrar, QString(" Página 1 de ..."));
        QCOMPARE(e.FiltroBusqueda.isEmpty(), esperadas.isEmpty());
        if (esperadas.isEmpty()) return;
        // The pages are the search's, in order, the first one shown included.
        QCOMPARE(walk(e, false), esperadas);
    }

    // A search counted apart: the load ends with its page, the pager waits for the count, and
    // the count comes on a connection of its own.
    void searchCountedApart() {
        const QStringList esperadas = m_db.column(
            "SELECT ID FROM VE_CTACTE WHERE CUENTA = 'C1' AND DETALLE LIKE '%Factura%' ORDER BY FECHA, ID");
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.cuentaAparte = true;
        e.PageSize = 10;
        e.setSql(hostSql("C1", "ORDER BY FECHA"));
        e.LoadTvDBGrid();
        QSignalSpy contadas(&e, &GridEngine::paginasContadas);
        const long long antes = m_db.conn->batchesRun();
        e.BuscarTexto("Factura", int(e.CboFiltroCampo.indexOf("DETALLE")));
        // The page only, on the grid's connection; the window is free and its page on view.
        QCOMPARE(m_db.conn->batchesRun() - antes, 1LL);
        QVERIFY(!e.cargando());
        QVERIFY(e.contando());
        QCOMPARE(gridtest::gridColumn(e, "ID"), esperadas.mid(0, 10));
        QCOMPARE(e.lblPaginas, QString(" Página 1 de ..."));
        // A page move asked meanwhile waits for the pages to be known.
        e.cmdSiguiente_Click();
        QCOMPARE(e.PaginaActual, 1);
        QVERIFY(contadas.wait(10000));
        QCOMPARE(contadas.size(), 1);
        QVERIFY(!e.contando());
        QCOMPARE(e.CantRegistros, qint32(esperadas.size()));
        const int paginas = int((esperadas.size() + 9) / 10);
        QCOMPARE(e.UltimaPagina, paginas);
        QCOMPARE(e.lblPaginas, QString(" Página 2 de %1").arg(paginas));
        QCOMPARE(gridtest::gridColumn(e, "ID"), esperadas.mid(10, 10));
        QCOMPARE(m_db.conn->batchesRun() - antes, 2LL);
        e.cmdPrimero_Click();
        QCOMPARE(walk(e, false), esperadas);
    }

    // A newer search, a reload or another page size drops the count still running for the search
    // before it: only the last one's pages are shown, and the older count's answer never lands.
    // clang-format off
    void newerRequestDropsTheCount_data() {
        QTest::addColumn<QString>("despues");
        QTest::newRow("search") << "search";
        QTest::newRow("reload") << "reload";
        QTest::newRow("page size") << "page size";
    }
    // clang-format on
    void newerRequestDropsTheCount() {
        QFETCH(QString, despues);
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.cuentaAparte = true;
        e.PageSize = 5;
        e.setSql(hostSql("C1", "ORDER BY FECHA"));
        e.LoadTvDBGrid();
        const int detalle = int(e.CboFiltroCampo.indexOf("DETALLE"));
        QSignalSpy contadas(&e, &GridEngine::paginasContadas);
        e.BuscarTexto("Factura", detalle);
        QVERIFY(e.contando());
        // A move asked for the older search's pages goes with its count.
        e.cmdUltimo_Click();
        QString filtro = "DETALLE LIKE '%Factura 1%'";
        if (despues == "search") {
            e.Actualizar();
            e.BuscarTexto("Factura 1", detalle); // a page of them exactly: counted apart too
        } else if (despues == "reload") {
            e.Actualizar();
            filtro = "1 = 1";
        } else {
            e.CboRegistros_Click("2");
            filtro = "DETALLE LIKE '%Factura%'";
        }
        const int n = m_db.column("SELECT COUNT(*) FROM VE_CTACTE WHERE CUENTA = 'C1' AND " + filtro).value(0).toInt();
        const bool aparte = e.contando();
        QCOMPARE(aparte, despues == "search");
        if (aparte) QVERIFY(contadas.wait(10000));
        // The older count's answer, wherever it was, never lands.
        QTest::qWait(50);
        QCOMPARE(contadas.size(), aparte ? 1 : 0);
        QCOMPARE(e.CantRegistros, qint32(n));
        QCOMPARE(e.PaginaActual, 1);
        QCOMPARE(e.UltimaPagina, int((n + e.PageSize - 1) / e.PageSize));
    }

    // A count the new connection cannot make (the rows are the grid session's own) is made on the
    // grid's connection instead.
    void countApartFallsBackOnTheGridsConnection() {
        const bool pg = m_db.conn->backend() == tv::db::Backend::PostgreSQL;
        m_db.conn->executeNative(
            pg ? "CREATE TEMPORARY TABLE \"T_PROPIA\" (\"ID\" int NOT NULL PRIMARY KEY, \"DETALLE\" varchar(20))"
               : "CREATE TEMPORARY TABLE T_PROPIA (ID int NOT NULL PRIMARY KEY, DETALLE varchar(20))");
        QVERIFY(m_db.conn->errors().isEmpty());
        for (int i = 1; i <= 12; ++i) QVERIFY(m_db.bound("INSERT INTO T_PROPIA VALUES (?, ?)", {i, QString("fila %1").arg(i)}));
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.cuentaAparte = true;
        e.PageSize = 5;
        e.setSql("SELECT ID, DETALLE FROM T_PROPIA ORDER BY ID");
        e.LoadTvDBGrid();
        QSignalSpy contadas(&e, &GridEngine::paginasContadas);
        e.BuscarTexto("fila", int(e.CboFiltroCampo.indexOf("DETALLE")));
        QVERIFY(contadas.wait(10000));
        QCOMPARE(e.CantRegistros, 12);
        QCOMPARE(e.UltimaPagina, 3);
        QVERIFY(m_db.exec("DROP TABLE T_PROPIA"));
    }

    void countAndEmptyResult() {
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 10;
        e.setSql(hostSql("NADIE", "ORDER BY FECHA"));
        e.LoadTvDBGrid();
        QCOMPARE(e.CantRegistros, 0);
        QCOMPARE(e.cboPagSelect->rowCount(), 1);
        QCOMPARE(e.lblPaginas, QString(" Página 1 de 1"));
        QCOMPARE(e.MsFlexGrid->Rows(), 2);
        QCOMPARE(e.MsFlexGrid->TextMatrix(0, 1), QString("FECHA"));
        QCOMPARE(e.MsFlexGrid->TextMatrix(1, 1), QString());
        QCOMPARE(e.LblTotalReg, QString("Total Reg: 0"));

        e.setSql(hostSql("C1", "ORDER BY FECHA"));
        e.LoadTvDBGrid();
        QCOMPARE(e.CantRegistros, 53);
        QCOMPARE(e.cboPagSelect->rowCount(), 6);
        QVERIFY(e.SqlExportar.contains("COUNT") == false);
        e.CboRegistros_Click("25");
        QCOMPARE(e.UltimaPagina, 3);
        QCOMPARE(e.CantRegistros, 53);
        // A search that finds nothing is dropped.
        e.BuscarTexto("no existe", int(e.CboFiltroCampo.indexOf("DETALLE")));
        QCOMPARE(e.FiltroBusqueda, QString());
        QCOMPARE(e.CantRegistros, 0);
    }

    // The grid lays a page out in the memory of the page before last: a page shows the same
    // whatever was on view before it, wider or narrower, longer or shorter.
    void pageShowsNothingOfTheOnesBefore() {
        auto texto = [](GridEngine& e) {
            QStringList out;
            for (int r = 0; r < e.MsFlexGrid->Rows(); ++r)
                for (int c = 0; c < e.MsFlexGrid->Cols(); ++c) out << e.MsFlexGrid->TextMatrix(r, c);
            return out;
        };
        const QString angosta = "SELECT TC, IMPORTE FROM VE_CTACTE where CUENTA = 'C2' ORDER BY ID";
        GridEngine solo(GridVariant::tvDbGrid());
        solo.setConnection(m_db.conn.get());
        solo.PageSize = 10;
        solo.setSql(angosta);
        solo.LoadTvDBGrid();
        QCOMPARE(solo.MsFlexGrid->Rows(), 6);

        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 10;
        e.pColorIntercalado = true;
        e.setSql(hostSql("C1", "ORDER BY FECHA"));
        e.LoadTvDBGrid();
        e.cmdSiguiente_Click();
        e.cmdSiguiente_Click();
        const QStringList ancha = texto(e);
        e.pColorIntercalado = false;
        e.setSql(angosta);
        e.LoadTvDBGrid();
        QCOMPARE(texto(e), texto(solo));
        for (int c = 0; c < e.MsFlexGrid->Cols(); ++c) QCOMPARE(e.MsFlexGrid->backColorAt(2, c), qint64(-1));
        // and back to the wide query's third page, as it looked the first time
        e.pColorIntercalado = true;
        e.setSql(hostSql("C1", "ORDER BY FECHA"));
        e.LoadTvDBGrid();
        e.CargarPagina(3);
        QCOMPARE(texto(e), ancha);
    }

    // A page that cannot be read (its table gone; the server down, the operator giving up) leaves
    // the rows on view, and the pager names their page, not the one asked for.
    void unreadPageKeepsThePager() {
        QVERIFY(m_db.exec("CREATE TABLE T_PAGINAS (ID int NOT NULL PRIMARY KEY, N varchar(10) NULL)"));
        for (int i = 1; i <= 25; ++i) QVERIFY(m_db.bound("INSERT INTO T_PAGINAS (ID, N) VALUES (?, ?)", {i, QString::number(i)}));
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 10;
        e.PrimaryKey = "ID";
        e.setSql("SELECT ID, N FROM T_PAGINAS ORDER BY ID");
        e.LoadTvDBGrid();
        e.cmdSiguiente_Click();
        const QStringList segunda = gridtest::gridColumn(e, "ID");
        QCOMPARE(segunda.first(), QString("11"));
        const QString etiqueta = e.lblPaginas;
        QVERIFY(m_db.exec("DROP TABLE T_PAGINAS"));
        for (const char* paso : {"next", "first", "jump"}) {
            tv::msgbox::clearShown();
            tv::msgbox::scriptAnswers({tv::vbAbort});
            if (qstrcmp(paso, "next") == 0) e.cmdSiguiente_Click();
            else if (qstrcmp(paso, "first") == 0) e.cmdPrimero_Click();
            else e.CargarPagina(3);
            QCOMPARE(tv::msgbox::shown().size(), 1);
            QCOMPARE(e.PaginaActual, 2);
            QCOMPARE(e.lblPaginas, etiqueta);
            QCOMPARE(gridtest::gridColumn(e, "ID"), segunda);
        }
        tv::msgbox::scriptAnswers({});
    }

    // The server gone while a page is read: the operator is asked in Spanish, with the server's
    // own words as the detail and Retry or Cancel; Cancel leaves the page on view and the pager
    // naming it, and Retry once the server is back reads the page asked for. On SQLite the
    // database file taken away stands for the server; on PostgreSQL a server of the test's own is
    // stopped under the open session (the shared test server stays up for the others).
    void lostServerAsksInSpanish() {
        const bool sqlite = tvtest::backend() == tv::db::Backend::SQLite;
        QTemporaryDir dir;
        const QString archivo = dir.filePath("PROPIA.sqlite");
        std::unique_ptr<tvtest::PrivatePgServer> srv;
        tv::db::Connection c;
        if (sqlite) {
            c.createDatabase = true;
            QVERIFY(c.open(tv::db::conntext::item("Data Source", "sqlite:" + archivo)));
        } else {
            srv = std::make_unique<tvtest::PrivatePgServer>();
            QVERIFY(srv->start());
            QVERIFY(srv->createDatabase("paginas"));
            QVERIFY(c.open(srv->connectionText("paginas")));
        }
        QVERIFY(c.exec("CREATE TABLE T_PAGINAS (ID int NOT NULL PRIMARY KEY, N varchar(10) NULL)"));
        for (int i = 1; i <= 25; ++i) c.executeBound("INSERT INTO T_PAGINAS (ID, N) VALUES (?, ?)", {i, QString::number(i)});
        QVERIFY(c.errors().isEmpty());
        c.createDatabase = false; // opened again, it finds the file or fails
        auto quitar = [&] {
            if (!sqlite) return srv->stop();
            c.close();
            return QFile::rename(archivo, archivo + ".fuera");
        };
        auto devolver = [&] { return sqlite ? QFile::rename(archivo + ".fuera", archivo) : srv->start(); };

        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(&c);
        e.PageSize = 10;
        e.PrimaryKey = "ID";
        e.setSql("SELECT ID, N FROM T_PAGINAS ORDER BY ID");
        e.LoadTvDBGrid();
        QCOMPARE(e.UltimaPagina, 3);
        const QStringList primera = gridtest::gridColumn(e, "ID");
        const QString etiqueta = e.lblPaginas;
        QVERIFY(quitar());
        tv::msgbox::clearShown();
        tv::msgbox::scriptAnswers({tv::vbCancel});
        e.cmdSiguiente_Click();
        QCOMPARE(tv::msgbox::shown().size(), 1);
        const tv::msgbox::Shown aviso = tv::msgbox::shown().first();
        QVERIFY2(aviso.prompt.startsWith("Se perdió la conexión con el servidor de la base de datos.\r\n¿Reintentar la lectura?"
                                         "\r\n\r\nDetalle del servidor: "),
                 qPrintable(aviso.prompt));
        const QString detalle = aviso.prompt.section("Detalle del servidor: ", 1).trimmed();
        QVERIFY(!detalle.isEmpty());
        // On PostgreSQL the detail is the server's own message, not a text of ours in its place.
        if (!sqlite) QVERIFY2(!detalle.startsWith(QString::fromUtf8("Se perdió")), qPrintable(detalle));
        QCOMPARE(aviso.style & 0xF, int(tv::vbRetryCancel));
        QCOMPARE(aviso.title, QString("Conexión a la base de datos"));
        QCOMPARE(e.PaginaActual, 1);
        QCOMPARE(e.UltimaPagina, 3);
        QCOMPARE(e.lblPaginas, etiqueta);
        QCOMPARE(gridtest::gridColumn(e, "ID"), primera);

        // Retried while the server is still away: the box says why the reconnection failed, in the
        // words of the database engine, at every Retry.
        tv::db::Connection sonda;
        QVERIFY(!sonda.open(c.connectionString()));
        const QString porque = sonda.errors().first().description.trimmed();
        tv::msgbox::clearShown();
        tv::msgbox::scriptAnswers({tv::vbRetry, tv::vbRetry, tv::vbCancel});
        e.cmdSiguiente_Click();
        QCOMPARE(tv::msgbox::shown().size(), 3);
        for (int i = 1; i < 3; ++i)
            QCOMPARE(tv::msgbox::shown().at(i).prompt.section("Detalle del servidor: ", 1).trimmed(), porque);
        QCOMPARE(e.PaginaActual, 1);

        // Asked again, the operator brings the server back and retries: the next page shows.
        bool devuelto = false;
        tv::msgbox::clearShown();
        tv::msgbox::setHandler([&](const tv::msgbox::Shown&) {
            devuelto = devolver();
            return int(tv::vbRetry);
        });
        e.cmdSiguiente_Click();
        QVERIFY(devuelto);
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QCOMPARE(tv::msgbox::shown().first().style & 0xF, int(tv::vbRetryCancel));
        QCOMPARE(e.PaginaActual, 2);
        QCOMPARE(gridtest::gridColumn(e, "ID"), QStringList({"11", "12", "13", "14", "15", "16", "17", "18", "19", "20"}));
        QVERIFY(e.lblPaginas != etiqueta);
        tv::msgbox::stopScripting();
        tv::msgbox::scriptAnswers({});
    }

    // A key the table lacks: the host's query as written, still one page at a time.
    void missingKeyFallsBackOnePageAtATime() {
        tv::msgbox::scriptAnswers({});
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 10;
        e.PrimaryKey = "NOEXISTE";
        e.setSql(hostSql("C1", "ORDER BY FECHA"));
        e.LoadTvDBGrid();
        QCOMPARE(e.ultimoError(), int(tv::db::nativeerr::UnknownColumn));
        QCOMPARE(e.MsFlexGrid->Rows() - 1, 10);
        e.cmdUltimo_Click();
        QCOMPARE(e.MsFlexGrid->Rows() - 1, 3);
    }

    // The text each kind of value takes in a cell, the same whichever reads it first (the view
    // painting it, a host reading it, the column fitting measuring it), on the first page and on
    // the last one, which is read from its far end.
    // clang-format off
    void cellTexts_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("texto");
        // Where the grid has shown SQLite's amounts and bits otherwise, that text (left as found).
        QTest::addColumn<QString>("textoSqlite");
        QTest::newRow("midnight") << "datetime" << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "05/03/2024" << "";
        // The grid reads its date columns as the day's text.
        QTest::newRow("date and time") << "datetime" << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))) << "05/03/2024"
                                       << "";
        QTest::newRow("money") << "money" << QVariant(1234.5) << "1234.50" << "1234.5";
        QTest::newRow("negative decimal") << "decimal(14,2)" << QVariant(-0.5) << "-0.50" << "-0.5";
        QTest::newRow("below a cent") << "decimal(14,4)" << QVariant(0.004) << "0.00" << "0";
        QTest::newRow("rounded up") << "decimal(14,4)" << QVariant(9.9951) << "10.00" << "10";
        QTest::newRow("large amount") << "decimal(18,2)" << QVariant(123456789012.35) << "123456789012.35" << "";
        QTest::newRow("float") << "float" << QVariant(2.5) << "2.5" << "";
        QTest::newRow("int") << "int" << QVariant(-42) << "-42" << "";
        QTest::newRow("bigint") << "bigint" << QVariant(qlonglong(9000000000LL)) << "9000000000" << "";
        QTest::newRow("bit set") << "bit" << QVariant(true) << "1" << "Verdadero";
        QTest::newRow("bit clear") << "bit" << QVariant(false) << "0" << "Falso";
        QTest::newRow("NULL") << "varchar(20)" << tv::nullValue() << "" << "";
        QTest::newRow("empty text") << "varchar(20)" << QVariant(QString("")) << "" << "";
        QTest::newRow("trailing blanks") << "varchar(20)" << QVariant(QString("ñandú  ")) << "ñandú  " << "";
        QTest::newRow("leading blanks") << "varchar(20)" << QVariant(QString("   12")) << "   12" << "";
        QTest::newRow("letters past eight bytes") << "varchar(40)" << QVariant(QString("Ferretería Núñez"))
                                                  << "Ferretería Núñez" << "";
        QTest::newRow("beyond two-byte letters") << "nvarchar(20)" << QVariant(QString::fromUtf8("€ \xF0\x9D\x84\x9E"))
                                                 << QString::fromUtf8("€ \xF0\x9D\x84\x9E") << "";
    }
    // clang-format on
    void cellTexts() {
        QFETCH(QString, tipo);
        QFETCH(QVariant, valor);
        QFETCH(QString, texto);
        QFETCH(QString, textoSqlite);
        if (m_db.conn->backend() == tv::db::Backend::SQLite && !textoSqlite.isEmpty()) texto = textoSqlite;
        QVERIFY(m_db.exec("CREATE TABLE T_FORMATOS (ID int NOT NULL PRIMARY KEY, V " + tipo + " NULL)"));
        const auto quitar = qScopeGuard([this] { m_db.exec("DROP TABLE T_FORMATOS"); });
        for (int id = 1; id <= 3; ++id) QVERIFY(m_db.bound("INSERT INTO T_FORMATOS VALUES (?, ?)", {id, valor}));
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 2;
        e.setSql("SELECT V, ID FROM T_FORMATOS ORDER BY ID");
        e.LoadTvDBGrid();
        for (int pagina : {1, 2}) {
            if (pagina == 2) e.cmdUltimo_Click();
            tv::grid::MSFlexGrid& g = *e.MsFlexGrid;
            const int c = GridEngine::IndexColGrid("V", &g);
            // The column is fitted to its longest text, the caption's included: measured at once
            // while no cell is made, one by one once one is.
            QCOMPARE(g.LargoMaximo(c), qMax<qsizetype>(1, texto.size()));
            QCOMPARE(g.TextLength(1, c), texto.size());
            QCOMPARE(g.data(g.index(0, c - 1), Qt::DisplayRole).toString(), texto);
            QCOMPARE(g.TextMatrix(1, c), texto);
            QCOMPARE(g.TextLength(1, c), texto.size());
            // A host's own text stays the cell's.
            g.setTextMatrix(1, c, "propio");
            QCOMPARE(g.TextMatrix(1, c), QString("propio"));
            QCOMPARE(g.LargoMaximo(c), qMax<qsizetype>(6, pagina == 1 ? texto.size() : 0));
            if (pagina == 1) QCOMPARE(g.TextMatrix(2, c), texto);
        }
    }

    // A search on a date column compares the whole day typed as dd/mm/yyyy; a text that is no
    // date asks for one and changes nothing; an empty one takes the search away.
    void dateSearch() {
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 100;
        e.setSql(hostSql("C1", "ORDER BY FECHA"));
        e.LoadTvDBGrid();
        const int fecha = int(e.CboFiltroCampo.indexOf("FECHA"));
        QVERIFY(e.ColumnasFecha.contains("|0|"));
        tv::msgbox::clearShown();
        tv::msgbox::scriptAnswers({tv::vbOK});
        e.BuscarTexto("31/02/2024", fecha);
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QCOMPARE(tv::msgbox::shown().first().prompt, QString("Debe Ingresar un Formato de Fecha Válido."));
        QCOMPARE(e.CantRegistros, 53);
        const QStringList expected = m_db.column("SELECT ID FROM VE_CTACTE WHERE CUENTA = 'C1' AND FECHA >= '2024-01-03' "
                                                 "AND FECHA < '2024-01-04' ORDER BY FECHA, ID");
        e.BuscarTexto("3/1/2024", fecha);
        QCOMPARE(e.CantRegistros, qint32(expected.size()));
        QCOMPARE(gridtest::gridColumn(e, "ID"), expected);
        QCOMPARE(e.MsFlexGrid->TextMatrix(1, 1), QString("03/01/2024"));
        // The box emptied and Enter: every row again, as "Recargar" shows them.
        e.BuscarTexto(QString(), fecha);
        QCOMPARE(e.CantRegistros, 53);
        QVERIFY(e.FiltroBusqueda.trimmed().isEmpty());
        // A quote in the text is a quote, not the end of a literal.
        e.Actualizar();
        e.BuscarTexto("O'Brien", 0);
        QCOMPARE(e.ultimoError(), 0);
    }
};

TV_DB_TEST(TestGridPaging)
#include "tst_gridpaging.moc"
