#include "grid_fixture.h"
#include "support/tvtest.h"
#include "controls/grid/tvdbgrid.h"
#include "common/text/helpers.h"
#include "platform/msgbox.h"
#include "ui/registro/controles.h"
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

using tv::grid::GridEngine;
using tv::grid::GridVariant;
using tv::grid::TvDbGrid;

// The control on a window: its events with their numbers, keyboard paging, totals, the
// export item, and a long count stopped by "Cancelar carga...".
class TestTvDbGrid : public QObject {
    Q_OBJECT
    gridtest::Db m_db;

private slots:
    void initTestCase() {
        tv::msgbox::scriptAnswers({});
        QVERIFY(m_db.open());
        for (int i = 0; i < 45; ++i)
            QVERIFY(
                m_db.bound("INSERT INTO VE_CTACTE (CUENTA, FECHA, TC, IMPORTE, DETALLE) VALUES (?, ?, ?, ?, ?)",
                           {"C1", QDateTime(QDate(2024, 3, 1).addDays(i), QTime(0, 0)), "FC", 10.5, QString("Mov %1").arg(i)}));
        QVERIFY(m_db.exec("CREATE TABLE T_TOT (ID int, Fecha datetime, Detalle varchar(20), Debe money, Haber money)"));
        QVERIFY(m_db.exec("INSERT INTO T_TOT VALUES (1, '2024-01-01', 'a', 1000, 100)"));
        QVERIFY(m_db.exec("INSERT INTO T_TOT VALUES (2, '2024-01-02', 'b', 500, 300)"));
    }
    void cleanupTestCase() { tv::msgbox::stopScripting(); }

    // The window state store reaches a grid by name only: its kind, the page size, the chosen
    // columns and the column widths must answer under the names it uses.
    void answersTheFormStateStoreByName() {
        TvDbGrid g;
        g.engine().setConnection(m_db.conn.get());
        g.engine().PageSize = 10;
        g.engine().setSql("SELECT FECHA, TC, IMPORTE, DETALLE FROM VE_CTACTE where CUENTA = 'C1' ORDER BY FECHA");
        g.LoadTvDBGrid();
        QCOMPARE(tv::tipoControl(&g), QString("TvDbGrid"));
        QCOMPARE(g.property("PageSize").toInt(), 10);
        QVERIFY(g.setProperty("PageSize", 25));
        QCOMPARE(g.engine().PageSize, 25);
        QVERIFY(g.setProperty("CamposSel", QString("[FECHA], ID")));
        QCOMPARE(g.engine().CamposSel, QString("[FECHA], ID"));
        int cols = 0;
        QVERIFY(QMetaObject::invokeMethod(&g, "Cols", Qt::DirectConnection, Q_RETURN_ARG(int, cols)));
        QCOMPARE(cols, g.MsFlexGrid()->Cols());
        QVERIFY(cols > 2);
        QVERIFY(QMetaObject::invokeMethod(&g, "setColWidth", Qt::DirectConnection, Q_ARG(int, 2), Q_ARG(int, 1500)));
        int ancho = 0;
        QVERIFY(QMetaObject::invokeMethod(&g, "ColWidth", Qt::DirectConnection, Q_RETURN_ARG(int, ancho), Q_ARG(int, 2)));
        QCOMPARE(ancho, g.MsFlexGrid()->ColWidth(2));
    }

    void eventsCarryTheirNumbers() {
        TvDbGrid g;
        g.engine().setConnection(m_db.conn.get());
        g.resize(900, 500);
        g.show();
        QSignalSpy numbers(&g, &TvDbGrid::EventoRaised);
        int paginaVista = 0;
        connect(
            &g, &TvDbGrid::GrillaCargada, this,
            [&](int& p) {
                paginaVista = p;
                p = 7;
            },
            Qt::DirectConnection);
        g.engine().PageSize = 10;
        g.engine().setSql("SELECT FECHA, TC, IMPORTE, DETALLE FROM VE_CTACTE where CUENTA = 'C1' ORDER BY FECHA");
        g.LoadTvDBGrid();
        QCOMPARE(paginaVista, 1);
        QCOMPARE(g.engine().PaginaActual, 7); // the host's change is kept, nothing reloads
        QVERIFY(numbers.contains(QVariantList{1}));
        g.engine().CargarPagina(1);

        int keyDown = 0;
        connect(
            &g, &TvDbGrid::MSFlexGridKeyDown, this, [&](int&, int&) { ++keyDown; }, Qt::DirectConnection);
        QSignalSpy click(&g, &TvDbGrid::MsFlexGridClick);
        QSignalSpy dbl(&g, &TvDbGrid::MsFlexGridDblClick);
        QSignalSpy change(&g, &TvDbGrid::txtEditChange);
        numbers.clear();
        g.view()->setFocus();
        QTest::keyClick(g.view(), Qt::Key_Right);
        QCOMPARE(keyDown, 1);
        const QRect cell = g.view()->visualRect(g.view()->model()->index(2, 1));
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(click.size(), 1);
        QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(dbl.size(), 1);
        g.TxtEdit()->setText("x");
        QCOMPARE(change.size(), 1);
        QSet<int> seen;
        for (const auto& a : numbers) seen.insert(a.first().toInt());
        const GridVariant& v = GridVariant::tvDbGrid();
        for (const char* n : {"MSFlexGridKeyDown", "MsFlexGridClick", "MsFlexGridDblClick", "txtEditChange",
                              "MSFlexGridMouseDown", "MsFlexGridEnterCell", "MSFlexGridKeyUp"})
            QVERIFY2(seen.contains(v.numeroEvento(n)), n);
        QCOMPARE(v.numeroEvento("MSFlexGridKeyDown"), 8);
        QCOMPARE(v.numeroEvento("txtEditMouseDown"), 21);
    }

    // The first screenful first: those rows are laid out (the view as tall as the whole page) and
    // painted before the rest of the page is read, and the rest follows that paint by itself.
    void firstScreenfulThenTheRest() {
        TvDbGrid g;
        g.engine().setConnection(m_db.conn.get());
        g.resize(900, 500);
        g.MostrarPrimeroLoVisible();
        QVERIFY(g.engine().filasAnticipadas > 0);
        g.engine().filasAnticipadas = 10;
        int cargas = 0;
        connect(
            &g, &TvDbGrid::GrillaCargada, this, [&](int&) { ++cargas; }, Qt::DirectConnection);
        g.engine().PageSize = 40;
        g.engine().setSql("SELECT FECHA, TC, IMPORTE, DETALLE FROM VE_CTACTE where CUENTA = 'C1' ORDER BY FECHA");
        g.LoadTvDBGrid();
        QVERIFY(g.engine().paginaParcial());
        QCOMPARE(cargas, 0);
        const QAbstractItemModel& m = *g.view()->model();
        int detalle = -1;
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.headerData(c, Qt::Horizontal).toString() == "DETALLE") detalle = c;
        QVERIFY(detalle >= 0);
        QCOMPARE(m.rowCount(), 40);
        QCOMPARE(m.index(9, detalle).data().toString(), QString("Mov 9"));
        QCOMPARE(m.index(10, detalle).data().toString(), QString());
        // The rest is read with the window on screen: no progress bar or cancel button comes and
        // goes (a window at the screen's width would grow to their room for good).
        QSignalSpy progreso(&g.engine(), &GridEngine::progreso);
        g.show();
        QTRY_VERIFY(!g.engine().paginaParcial());
        QCOMPARE(cargas, 1);
        for (const auto& p : progreso) QVERIFY(!p.first().toBool());
        QCOMPARE(m.rowCount(), 40);
        QCOMPARE(m.index(39, detalle).data().toString(), QString("Mov 39"));
        // The view scrolls over the whole page.
        QTRY_VERIFY(g.view()->verticalScrollBar()->isVisible());
        QVERIFY(g.view()->verticalScrollBar()->maximum() > 0);
    }

    // Page Down turns the page; Down twice on the last row too; a host that takes the key
    // (KeyCode 0) stops both.
    void keyboardPaging() {
        TvDbGrid g;
        g.engine().setConnection(m_db.conn.get());
        g.resize(900, 500);
        g.show();
        g.engine().PageSize = 10;
        g.engine().setSql("SELECT FECHA, TC, IMPORTE, DETALLE FROM VE_CTACTE where CUENTA = 'C1' ORDER BY FECHA");
        g.LoadTvDBGrid();
        g.view()->setFocus();
        QTest::keyClick(g.view(), Qt::Key_PageDown);
        QCOMPARE(g.engine().PaginaActual, 2);
        g.MsFlexGrid()->setRow(g.MsFlexGrid()->Rows() - 1);
        QTest::keyClick(g.view(), Qt::Key_Down);
        QCOMPARE(g.engine().PaginaActual, 2);
        g.MsFlexGrid()->setRow(g.MsFlexGrid()->Rows() - 1);
        QTest::keyClick(g.view(), Qt::Key_Down);
        QCOMPARE(g.engine().PaginaActual, 3);
        QCOMPARE(g.engine().MsFlexGrid->TextMatrix(1, 0), QString("21"));
        auto c = connect(
            &g, &TvDbGrid::MSFlexGridKeyDown, this, [](int& k, int&) { k = 0; }, Qt::DirectConnection);
        QTest::keyClick(g.view(), Qt::Key_PageDown);
        QCOMPARE(g.engine().PaginaActual, 3);
        disconnect(c);
    }

    // The captions to total name the columns as the server compares names: letter case and
    // blanks after the name do not count.
    // clang-format off
    void totals_data() {
        QTest::addColumn<QString>("captions");
        QTest::newRow("as the columns") << "Debe,Haber,Nada";
        QTest::newRow("other case, blanks after") << "DEBE ,haber  ,Nada";
    }
    // clang-format on

    // Debits 1500, credits 400, the final row "-" under the credits: 1100 and "Saldo" beside it.
    // The totals are sums of the values, the row count counts data rows only, and a caption
    // that matches no column is left out.
    void totals() {
        QFETCH(QString, captions);
        GridEngine e(GridVariant::tvDbGrid());
        e.setConnection(m_db.conn.get());
        e.PageSize = 10;
        e.pCamposTotalizar = captions;
        e.gTotalFinal = true;
        e.gOperacion = "-";
        e.gColumnaTotalF = "Haber";
        e.setSql("SELECT Fecha, Detalle, Debe, Haber, ID FROM T_TOT ORDER BY Fecha");
        e.LoadTvDBGrid();
        const tv::grid::MSFlexGrid& g = *e.MsFlexGrid;
        QCOMPARE(g.TextMatrix(0, 3).toUpper(), QString("DEBE"));
        QCOMPARE(g.Rows(), 5); // captions, two rows, totals, final
        QCOMPARE(g.TextMatrix(3, 3), tv::FmtMoneda(1500.0, 2, true).rightJustified(15));
        QCOMPARE(g.TextMatrix(3, 4), tv::FmtMoneda(400.0, 2, true).rightJustified(15));
        QCOMPARE(g.TextMatrix(1, 3), tv::FmtMoneda(1000.0, 2, true).rightJustified(15));
        QCOMPARE(g.TextLength(2, 4), tv::FmtMoneda(300.0, 2, true).rightJustified(15).size());
        QCOMPARE(g.TextMatrix(2, 1), QString("02/01/2024"));
        QCOMPARE(g.TextMatrix(3, 0), QString());
        QCOMPARE(g.backColorAt(3, 3), qint64(0xFFFF));
        QCOMPARE(g.TextMatrix(4, 4), tv::FmtMoneda(1100.0, -1, false));
        QCOMPARE(g.TextMatrix(4, 3), QString("Saldo"));
        QCOMPARE(e.LblTotalReg, QString("Total Reg: 2"));
        QCOMPARE(g.TextMatrix(1, 0), QString("1"));
    }

    // "Cancelar carga..." stops a count that would run for minutes; the next load works.
    void cancelStopsALongCount() {
        tv::msgbox::clearShown();
        tv::msgbox::scriptAnswers({});
        GridEngine e(GridVariant::tvDbGrid());
        QVERIFY(e.setConnectionThreaded(m_db.conn.get()));
        e.PageSize = 10;
        e.setSql("SELECT a.ID, a.FECHA FROM VE_CTACTE a, VE_CTACTE b, VE_CTACTE c, VE_CTACTE d, VE_CTACTE f where a.ID > 0");
        QSignalSpy done(&e, &GridEngine::cargaTerminada);
        bool cancelled = false;
        connect(&e, &GridEngine::progreso, this, [&](bool, int valor) {
            if (valor == 30 && !cancelled) {
                cancelled = true;
                e.CmdCancel_Click();
            }
        });
        e.LoadTvDBGrid();
        QVERIFY(done.wait(120000));
        QVERIFY(cancelled);
        QCOMPARE(e.CantRegistros, 0);
        QCOMPARE(tv::msgbox::shown().size(), 0);
        e.setSql("SELECT FECHA, DETALLE FROM VE_CTACTE where CUENTA = 'C1' ORDER BY FECHA");
        e.LoadTvDBGrid();
        QTRY_COMPARE_WITH_TIMEOUT(e.CantRegistros, 45, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(e.cargando(), false, 60000);
        QCOMPARE(e.MsFlexGrid->Rows(), 11);
    }

    // A window closed while its grid counts: the statement is stopped and its answer dropped.
    // Six tables of 45 rows joined make a count that would run for hours: deleting the grid can
    // only return because the statement was interrupted, and the server runs it no more.
    void closedWhileLoading() {
        auto* g = new TvDbGrid;
        GridEngine& e = g->engine();
        QVERIFY(e.setConnectionThreaded(m_db.conn.get()));
        e.setSql("SELECT a.ID FROM VE_CTACTE a, VE_CTACTE b, VE_CTACTE c, VE_CTACTE d, VE_CTACTE f, VE_CTACTE h "
                 "where a.ID > 0");
        bool running = false;
        connect(&e, &GridEngine::progreso, this, [&](bool, int valor) { running = running || valor == 30; });
        bool answered = false;
        connect(&e, &GridEngine::cargaTerminada, this, [&] { answered = true; });
        g->LoadTvDBGrid();
        QTRY_VERIFY_WITH_TIMEOUT(running, 60000);
        if (tvtest::backend() == tv::db::Backend::PostgreSQL) {
            // The server's own catalog, asked in its own words.
            const auto activas = [&] {
                auto rs = m_db.conn->executeNative("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' "
                                                   "AND datname = current_database() AND lower(query) LIKE '%ve_ctacte%' "
                                                   "AND pid <> pg_backend_pid()");
                return rs && rs->isOpen() && !rs->eof() ? rs->value(0).toInt() : -1;
            };
            QTRY_COMPARE_WITH_TIMEOUT(activas(), 1, 60000);
            delete g;
            QTRY_COMPARE_WITH_TIMEOUT(activas(), 0, 60000);
        } else {
            delete g;
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!answered);
        // The program goes on: the next grid on the same database loads.
        TvDbGrid otra;
        QVERIFY(otra.engine().setConnectionThreaded(m_db.conn.get()));
        otra.engine().setSql("SELECT FECHA, DETALLE FROM VE_CTACTE where CUENTA = 'C1' ORDER BY FECHA");
        otra.LoadTvDBGrid();
        QTRY_COMPARE_WITH_TIMEOUT(otra.engine().CantRegistros, 45, 60000);
    }
};

TV_DB_TEST(TestTvDbGrid)
#include "tst_tvdbgrid.moc"
