#include "grid_fixture.h"
#include "support/testdb.h"
#include "support/tvtest.h"
#include "platform/msgbox.h"
#include "platform/variant.h"

using tv::grid::GridEngine;
using tv::grid::GridVariant;

// The customer list sorted by a column its view takes from the accounts' extra data (a joined
// table): the pages hold every customer once, in the order the view sorts them in, whichever
// way the user moves, with accounts that have no extra data, NULLs, ties broken by the code,
// and texts that differ only in case or trailing blanks.
class TestGridOrden : public QObject {
    Q_OBJECT
    gridtest::Db m_db;

    // Every page's codes: from the first with "next", from the last with "previous", and by
    // jumps (every second page from the end, then the rest from the start).
    static QList<QStringList> recorridos(GridEngine& e) {
        QStringList adelante, atras, saltos;
        e.cmdPrimero_Click();
        for (int guard = 0; guard < 100; ++guard) {
            adelante += gridtest::gridColumn(e, "CODIGO");
            if (e.PaginaActual == e.UltimaPagina) break;
            e.cmdSiguiente_Click();
        }
        QList<QStringList> paginas;
        e.cmdUltimo_Click();
        for (int guard = 0; guard < 100; ++guard) {
            paginas.prepend(gridtest::gridColumn(e, "CODIGO"));
            if (e.PaginaActual == 1) break;
            e.cmdAnterior_Click();
        }
        for (const auto& p : paginas) atras += p;
        QList<int> orden;
        for (int p = e.UltimaPagina; p >= 1; p -= 2) orden << p;
        for (int p = 1; p <= e.UltimaPagina; ++p)
            if (!orden.contains(p)) orden << p;
        QMap<int, QStringList> porPagina;
        for (int p : orden) {
            e.CargarPagina(p);
            porPagina[p] = gridtest::gridColumn(e, "CODIGO");
        }
        for (const auto& p : porPagina) saltos += p;
        return {adelante, atras, saltos};
    }

private slots:
    void initTestCase() {
        tv::msgbox::scriptAnswers({});
        QVERIFY(m_db.open());
        struct Cuenta {
            const char* codigo;
            const char* tipo;
            int baja;
            bool adic;
            QVariant contacto, localidad;
        };
        const QVariant nulo = tv::nullValue();
        // Customers and suppliers mixed in code order; contacts equal but for case or trailing
        // blanks; customers without extra data (their contact NULL) among those with a NULL one.
        const QList<Cuenta> cuentas = {
            {"C01", "CL", 0, true, "Perez", "Quilmes"},    {"C02", "CL", 0, false, nulo, nulo},
            {"C03", "CL", 0, true, nulo, "Bernal"},        {"C04", "PR", 0, true, "Acosta", "Avellaneda"},
            {"C05", "CL", 0, true, "perez  ", "quilmes "}, {"C06", "CL", 1, true, "Zapata", "Lanus"},
            {"C07", "CL", 0, true, "Acosta", nulo},        {"C08", "CL", 0, false, nulo, nulo},
            {"C09", "CL", 0, true, "PEREZ", "Bernal"},     {"C10", "CL", 0, true, "Zapata", "Adrogue"},
            {"C11", "PR", 0, false, nulo, nulo},           {"C12", "CL", 0, true, nulo, "Quilmes"},
            {"C13", "CL", 0, true, "Benitez", "Lanus"},    {"C14", "CL", 0, true, "", "Quilmes"},
            {"C15", "CL", 0, true, "Acosta ", "Bernal"},
        };
        for (const Cuenta& c : cuentas) {
            QVERIFY(m_db.bound("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, Dada_De_Baja) VALUES (?, ?, ?, ?)",
                               {c.codigo, QString("Cuenta %1").arg(c.codigo), c.tipo, c.baja}));
            if (c.adic)
                QVERIFY(m_db.bound("INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, LOCALIDAD) VALUES (?, ?, ?)",
                                   {c.codigo, c.contacto, c.localidad}));
        }
    }
    void cleanupTestCase() { tv::msgbox::stopScripting(); }

    // clang-format off
    void joinedColumn_data() {
        QTest::addColumn<QStringList>("columnas"); // clicked in turn; "-" in front: descending
        QTest::newRow("contact ascending") << QStringList{"CONTACTO"};
        QTest::newRow("contact descending") << QStringList{"-CONTACTO"};
        QTest::newRow("locality ascending") << QStringList{"LOCALIDAD"};
        QTest::newRow("locality descending") << QStringList{"-LOCALIDAD"};
        QTest::newRow("contact, then locality descending") << QStringList{"CONTACTO", "-LOCALIDAD"};
        QTest::newRow("locality descending, then contact") << QStringList{"-LOCALIDAD", "CONTACTO"};
    }
    // clang-format on
    void joinedColumn() {
        QFETCH(QStringList, columnas);
        QStringList referencia;
        for (const QString& c : columnas) referencia << (c.startsWith('-') ? c.mid(1) + " DESC" : c);
        // The key breaks the ties in the direction of the last column.
        referencia << (columnas.last().startsWith('-') ? "CODIGO DESC" : "CODIGO");
        const QStringList esperado = m_db.column("SELECT CODIGO FROM VT_CLIENTES WHERE Dada_De_Baja = 0 ORDER BY " +
                                                 referencia.join(", "));
        QCOMPARE(esperado.size(), 12);
        for (int size : {1, 2, 3, 4, 5, 20}) {
            GridEngine e(GridVariant::tvDbGridCFiltros());
            e.setConnection(m_db.conn.get());
            e.PrimaryKey = "Codigo";
            e.PageSize = size;
            e.sql = "SELECT  RAZON_SOCIAL,CODIGO,CONTACTO,LOCALIDAD,CtaCodigo FROM VT_CLIENTES  with(nolock)  "
                    "WHERE Dada_De_Baja = 0 ORDER BY CtaCodigo";
            e.LoadTvDBGrid();
            QCOMPARE(e.ultimoError(), 0);
            for (const QString& c : columnas) {
                const int col = GridEngine::IndexColGrid(c.startsWith('-') ? c.mid(1) : c, e.MsFlexGrid);
                QVERIFY(col > 0);
                e.MsFlexGrid->setCol(col);
                if (c.startsWith('-')) e.ImgOrdenDesc_Click();
                else e.ImgOrdenAsc_Click();
                QCOMPARE(e.ultimoError(), 0);
                e.setOrder(2); // the next column sorts within this one
            }
            QCOMPARE(e.CantRegistros, qint32(esperado.size()));
            // The first page is read by the column's index, in parts.
            QVERIFY2(e.ultimaConsulta().sql.contains("UNION ALL"), qPrintable(e.ultimaConsulta().sql));
            QCOMPARE(gridtest::gridColumn(e, "CODIGO"), esperado.mid(0, size));
            // And so are the pages next to the one on view.
            if (e.UltimaPagina > 1) {
                e.cmdSiguiente_Click();
                QVERIFY2(e.ultimaConsulta().sql.contains("tvo0"), qPrintable(e.ultimaConsulta().sql));
            }
            const QList<QStringList> r = recorridos(e);
            QCOMPARE(r[0], esperado);
            QCOMPARE(r[1], esperado);
            QCOMPARE(r[2], esperado);
        }
    }

    // The rows that show the column NULL, which sort first going up, come from accounts without
    // extra data and from extra data holding NULL: a list that has none of either, one or both.
    // Each case changes the fixture inside a transaction that is undone after it.
    // clang-format off
    void nullsFirstOnlyWhenThere_data() {
        QTest::addColumn<QStringList>("cambios");
        const QString sinNulos = "DELETE FROM MA_CUENTAS WHERE CODIGO NOT IN (SELECT CODIGO FROM MA_CUENTASADIC)";
        const QString conLocalidad = "UPDATE MA_CUENTASADIC SET LOCALIDAD = 'Wilde' WHERE LOCALIDAD IS NULL";
        const QString sinAdicional = "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, Dada_De_Baja) "
                                     "VALUES ('C16', 'Cuenta C16', 'CL', 0)";
        const QString localidadNula = "UPDATE MA_CUENTASADIC SET LOCALIDAD = NULL WHERE CODIGO = 'C13'";
        QTest::newRow("none") << QStringList{sinNulos, conLocalidad};
        QTest::newRow("an account without extra data") << QStringList{sinNulos, conLocalidad, sinAdicional};
        QTest::newRow("extra data without a locality") << QStringList{sinNulos, conLocalidad, localidadNula};
        QTest::newRow("only a supplier without extra data")
            << QStringList{sinNulos, conLocalidad, "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, "
                                                   "Dada_De_Baja) VALUES ('C00', 'Cuenta C00', 'PR', 0)"};
        QTest::newRow("the fixture's") << QStringList{};
    }
    // clang-format on
    void nullsFirstOnlyWhenThere() {
        QFETCH(QStringList, cambios);
        QVERIFY(m_db.conn->beginTrans());
        struct Deshacer {
            tv::db::Connection* c;
            ~Deshacer() { c->rollbackTrans(); }
        } deshacer{m_db.conn.get()};
        for (const QString& sql : cambios) QVERIFY2(m_db.bound(sql, {}), qPrintable(sql));
        const QStringList esperado = m_db.column(
            "SELECT CODIGO FROM VT_CLIENTES WHERE Dada_De_Baja = 0 ORDER BY LOCALIDAD, CODIGO");
        GridEngine e(GridVariant::tvDbGridCFiltros());
        e.setConnection(m_db.conn.get());
        e.PrimaryKey = "Codigo";
        e.PageSize = 3;
        e.sql = "SELECT  RAZON_SOCIAL,CODIGO,CONTACTO,LOCALIDAD,CtaCodigo FROM VT_CLIENTES  with(nolock)  "
                "WHERE Dada_De_Baja = 0 ORDER BY CtaCodigo";
        e.LoadTvDBGrid();
        e.MsFlexGrid->setCol(GridEngine::IndexColGrid("LOCALIDAD", e.MsFlexGrid));
        e.ImgOrdenAsc_Click();
        QCOMPARE(e.ultimoError(), 0);
        QVERIFY2(e.ultimaConsulta().sql.contains("UNION ALL"), qPrintable(e.ultimaConsulta().sql));
        QCOMPARE(gridtest::gridColumn(e, "CODIGO"), esperado.mid(0, 3));
        const QList<QStringList> r = recorridos(e);
        QCOMPARE(r[0], esperado);
        QCOMPARE(r[1], esperado);
        QCOMPARE(r[2], esperado);
    }
};

TV_DB_TEST(TestGridOrden)
#include "tst_gridorden.moc"
