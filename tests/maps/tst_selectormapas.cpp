// The map contact picker: its grid over VT_PARA_MAPAS, the current row's highlight, sending the
// page to the map window (whole, cancelled, empty), the query configurator, Escape, and the
// province and locality normalisation.
#include "mapas_fixture.h"
#include "common/windows/dll_display.h"
#include "controls/grid/msflexgrid.h"
#include "controls/grid/tvdbgridm.h"
#include "platform/db/batchobserver.h"
#include "data/programa.h"
#include <QPushButton>
#include <QSet>
#include <QTableView>

using namespace tv;

class TstSelectorMapas : public QObject {
    Q_OBJECT
    tvtest::EmpresaMapas e;

    static int filasGrilla(FrmPrincipalMapas& p) {
        return qMin(int(p.TvDbGridM1()->engine().valoresPagina().size()), p.TvDbGridM1()->MsFlexGrid()->Rows() - 1);
    }
    // The data rows whose cells 1..last carry the selection colours.
    static QList<int> resaltadas(FrmPrincipalMapas& p) {
        const grid::MSFlexGrid& g = *p.TvDbGridM1()->MsFlexGrid();
        QList<int> out;
        for (int r = 1; r < g.Rows(); ++r) {
            bool todas = true;
            for (int c = 1; c < g.Cols(); ++c)
                todas = todas && g.backColorAt(r, c) == qint64(g.BackColorSel()) &&
                        g.foreColorAt(r, c) == qint64(g.ForeColorSel());
            if (todas) out << r;
            if (g.backColorAt(r, 0) >= 0) out << -r; // the row numbers are never painted
        }
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(e.initTestCase()); }
    void init() {
        QVERIFY(e.init());
        setEndProgramHandler([](int s) { throw ProgramEnded{s}; });
    }
    void cleanup() {
        e.cleanup();
        setEndProgramHandler({});
    }

    // The grid lists the view keyed by its code; the first row is highlighted and the highlight
    // follows the current row, leaving the others in the normal colours.
    void cargaYResaltado() {
        FrmPrincipalMapas& p = frmPrincipalMapas();
        QCOMPARE(p.windowTitle(), QString("Actualización de Contactos"));
        grid::TvDbGridM& g = *p.TvDbGridM1();
        QCOMPARE(g.engine().PrimaryKey, QString("Codigo"));
        QCOMPARE(g.engine().PageSize, 4000);
        QVERIFY(g.engine().Columnas);
        QCOMPARE(filasGrilla(p), 4);
        QVERIFY(!g.GuiaEnabled().toBool());
        QVERIFY(!g.SobreEnabled().toBool());
        QCOMPARE(resaltadas(p), QList<int>{1});
        // Only the row left and the row entered are repainted.
        QSet<int> repintadas;
        auto c = connect(g.MsFlexGrid(), &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& a, const QModelIndex& b) {
            for (int r = a.row(); r <= b.row(); ++r) repintadas.insert(r + 1);
        });
        g.MsFlexGrid()->setRow(3);
        p.TvDbGridM1_MSFlexGridRowColChange();
        disconnect(c);
        QCOMPARE(repintadas, (QSet<int>{1, 3}));
        QCOMPARE(resaltadas(p), QList<int>{3});
        QCOMPARE(g.MsFlexGrid()->backColorAt(1, 2), qint64(g.MsFlexGrid()->BackColor()));
        // Keys move it too.
        p.show();
        g.view()->setFocus();
        QTest::keyClick(g.view(), Qt::Key_Up);
        QCOMPARE(g.MsFlexGrid()->Row(), 2);
        QCOMPARE(resaltadas(p), QList<int>{2});
    }

    // "Agregar al Mapa" hands every row of the page to the map list, the highlight on the row sent
    // last whenever rows reach the list, says how many and reloads; a cancel pressed when the
    // first rows reach the list stops the sending there; an empty grid hands none.
    // clang-format off
    void agregarAlMapa_data() {
        QTest::addColumn<int>("extra");       // more accounts with address data
        QTest::addColumn<int>("cancelaEn");   // rows in the list when cancel is pressed (0 never)
        QTest::addColumn<int>("enviadas");
        QTest::addColumn<int>("enMapa");
        QTest::newRow("the whole page") << 0 << 0 << 4 << 4;
        QTest::newRow("cancelled at the first rows") << 6 << 1 << 1 << 1;
        QTest::newRow("empty grid") << -1 << 0 << 0 << 0;
    }
    // clang-format on
    void agregarAlMapa() {
        QFETCH(int, extra);
        QFETCH(int, cancelaEn);
        QFETCH(int, enviadas);
        QFETCH(int, enMapa);
        if (extra < 0) e.company.clear({"MA_CUENTAS"});
        for (int i = 0; i < extra; ++i) {
            const QString c = QString("1103010001%1").arg(i, 2, 10, QChar('0'));
            e.company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('" + c + "', 'Extra " + c +
                           "', 'CL')");
        }
        FrmMapa& mapa = frmMapa();
        FrmPrincipalMapas& p = frmPrincipalMapas();
        // The grid's current row each time rows reach the list: the row sent last.
        QList<int> filasAlAgregar, esperadas;
        connect(&mapa.lista(), &QAbstractItemModel::rowsInserted, this, [&] {
            filasAlAgregar << p.TvDbGridM1()->MsFlexGrid()->Row();
            esperadas << mapa.lista().filas();
            if (cancelaEn && mapa.lista().filas() == cancelaEn && gCartel().ventana())
                gCartel().ventana()->CmdDisplayCancelar->click();
        });
        emit p.TvDbGridM1()->Toolbar3Click("mapa");
        QCOMPARE(p.enviadas(), enviadas);
        QCOMPARE(mapa.lista().filas(), enMapa);
        QCOMPARE(msgbox::shown().last().prompt, QString("Se agregaron al mapa %1 direcciones").arg(enviadas));
        QCOMPARE(msgbox::shown().last().title, QString("Atencion"));
        QCOMPARE(msgbox::shown().last().style & 0x70, int(vbInformation));
        QCOMPARE(filasAlAgregar, esperadas);
        if (enMapa) QCOMPARE(esperadas.last(), enMapa);
        // The rows carry the view's data, numbered in the list's order.
        if (enMapa) QCOMPARE(tvtest::filasMapa(mapa).first(), QString("Alfa SA|1|   1"));
        QVERIFY(!mapa.isVisible());
    }

    // The page's accounts are read ahead together, in one statement, and make the same
    // rows a read of each account makes.
    void agregarAlMapaLeeLaPaginaJunta() {
        for (int i = 0; i < 6; ++i) {
            const QString c = QString("1103010001%1").arg(i, 2, 10, QChar('0'));
            e.company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('" + c + "', 'Extra " + c +
                           "', 'CL')");
        }
        FrmPrincipalMapas& p = frmPrincipalMapas();
        int lecturas = 0;
        // The reads of accounts for the list (the picker reloads its page afterwards); PostgreSQL's
        // takes the codes as one array.
        db::setBatchObserver([&](const QString& sql) {
            lecturas += sql.startsWith("SELECT * FROM VT_PARA_MAPAS WHERE codigo") ||
                        ((sql.contains("unnest(") || sql.contains("json_each(")) &&
                         sql.contains("VT_PARA_MAPAS", Qt::CaseInsensitive));
        });
        emit p.TvDbGridM1()->Toolbar3Click("mapa");
        db::setBatchObserver({});
        QCOMPARE(p.enviadas(), 10);
        QCOMPARE(lecturas, 1);
        const QStringList juntas = tvtest::filasMapa(frmMapa());
        descargarFrmMapa();
        grid::MSFlexGrid& g = *p.TvDbGridM1()->MsFlexGrid();
        const int colClave = FrmPrincipalMapas::IndexCol(p.TvDbGridM1()->engine().PrimaryKey, g),
                  colSuc = FrmPrincipalMapas::IndexCol("Sucursal", g);
        for (int r = 1; r <= p.enviadas(); ++r)
            frmMapa().AgregaCuenta(g.TextMatrix(r, colClave), g.TextMatrix(r, colSuc), "", "", "", "", "", "", "");
        QCOMPARE(juntas, tvtest::filasMapa(frmMapa()));
    }

    // Accounts read ahead are taken in the order they were read: one sent out of that order, or a
    // blank code among them, still makes the row that a read of each account makes.
    void agregaCuentaFueraDelOrdenLeido() {
        FrmPrincipalMapas& p = frmPrincipalMapas();
        grid::MSFlexGrid& g = *p.TvDbGridM1()->MsFlexGrid();
        const int colClave = FrmPrincipalMapas::IndexCol(p.TvDbGridM1()->engine().PrimaryKey, g),
                  colSuc = FrmPrincipalMapas::IndexCol("Sucursal", g);
        QList<QPair<QString, QString>> cuentas;
        for (int r = 1; r < g.Rows() && r <= 3; ++r) cuentas.append({g.TextMatrix(r, colClave), g.TextMatrix(r, colSuc)});
        QCOMPARE(cuentas.size(), 3);
        const QPair<QString, QString> blanco{QString(), QString()};
        const QList<QPair<QString, QString>> enviadas{cuentas[1], blanco, cuentas[0], cuentas[2]};
        auto enviar = [&] {
            for (const auto& [codigo, suc] : enviadas)
                frmMapa().AgregaCuenta(codigo, suc, "", "Mitre 1", "Suelta", "", "", "", "");
            QStringList filas;
            const maps::ListaMapa& l = frmMapa().lista();
            for (int r = 0; r < l.filas(); ++r) {
                QStringList t;
                for (int c = 0; c < maps::ListaMapa::kColumnas; ++c) t << l.texto(r, c);
                filas << t.join('|');
            }
            return filas;
        };
        descargarFrmMapa();
        const QStringList solas = enviar();
        QCOMPARE(solas.size(), 4);
        descargarFrmMapa();
        frmMapa().precargarCuentas({cuentas[0], blanco, cuentas[1], cuentas[2]});
        QCOMPARE(enviar(), solas);
        frmMapa().olvidarPrecarga();
    }

    // "Config" runs the configurator with the session text (the hand-off marker, never the
    // password) and the clients' query, then reloads; a missing program is said.
    void configurador() {
        QTemporaryDir prog;
        setCarpetaPrograma(prog.path() + "/");
        session().gDB->gUsuario = "sa";
        session().gDB->gUserPassWord = "secreta";
        session().gCaja = "3";
        FrmPrincipalMapas& p = frmPrincipalMapas();
        QCOMPARE(filasGrilla(p), 4);
        e.company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000007', 'Gamma', 'CL')");
        emit p.TvDbGridM1()->Toolbar3Click("Configurar");
        QCOMPARE(msgbox::shown().last().prompt, QString("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"));
        QCOMPARE(msgbox::shown().last().title, QString("Atención"));
        QCOMPARE(filasGrilla(p), 5);

        QVERIFY(tvtest::programaQueAnota(prog.path() + "/CFGConsTVN", prog.path() + "/args.txt"));
        e.company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000008', 'Delta', 'CL')");
        msgbox::clearShown();
        emit p.TvDbGridM1()->Toolbar3Click("CONFIGURAR");
        QVERIFY(msgbox::shown().isEmpty());
        QFile args(prog.path() + "/args.txt");
        QVERIFY(args.open(QIODevice::ReadOnly));
        const QStringList a = QString::fromUtf8(args.readAll()).split('\n');
        QCOMPARE(a.value(0), QString("1"));
        QVERIFY2(a.value(1).contains("; @usuario=sa; @Password=* *; @ParametroAdicional=vt_pl_clientes; orvo@ ; "
                                     "@UsuarioLogeado = ADMIN; @Caja=3;"),
                 qPrintable(a.value(1)));
        QVERIFY(!a.value(1).contains("secreta"));
        QCOMPARE(filasGrilla(p), 6);
        setCarpetaPrograma(QString());
    }

    // Escape in the grid closes the picker only: the program goes on and the map keeps its rows.
    void escapeCierraSoloElSelector() {
        FrmMapa& mapa = frmMapa();
        mapa.AgregaCuenta("", "", "", "Mitre 1", "Casa", "", "", "", "");
        FrmPrincipalMapas& p = frmPrincipalMapas();
        p.show();
        QTest::keyClick(p.TvDbGridM1()->view(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmPrincipalMapasCargada());
        QVERIFY(frmMapaCargada());
        QCOMPARE(frmMapa().lista().filas(), 1);
    }

    // "NUEVO", "MAIL" and F3 do nothing here.
    void comandosSinEfecto() {
        FrmPrincipalMapas& p = frmPrincipalMapas();
        emit p.TvDbGridM1()->Toolbar3Click("NUEVO");
        emit p.TvDbGridM1()->Toolbar3Click("MAIL");
        p.show();
        QTest::keyClick(p.TvDbGridM1()->view(), Qt::Key_F3);
        QVERIFY(!frmMapaCargada());
        QVERIFY(msgbox::shown().isEmpty());
    }

    // clang-format off
    void validaLocalidad_data() {
        QTest::addColumn<QString>("localidad");
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<QString>("localidadQueda");
        QTest::addColumn<QString>("provinciaQueda");
        QTest::newRow("code becomes its name") << "Lanus" << "B" << "Lanus" << "Buenos Aires";
        QTest::newRow("unknown code") << "Lanus" << "ZZ" << "Lanus" << "Buenos Aires, Argentina";
        QTest::newRow("empty province") << "Lanus" << "" << "Lanus" << "Buenos Aires";
        QTest::newRow("CAP.FED with a code") << "CAP.FED" << "B" << "Capital Federal" << "Argentina";
        QTest::newRow("blanks around CAP.FED.") << "  CAP.FED.  " << "" << "Capital Federal" << "Argentina";
        QTest::newRow("CAPITAL FEDERAL") << "CAPITAL FEDERAL" << "X" << "Capital Federal" << "Argentina";
    }
    // clang-format on
    void validaLocalidad() {
        QFETCH(QString, localidad);
        QFETCH(QString, provincia);
        QFETCH(QString, localidadQueda);
        QFETCH(QString, provinciaQueda);
        FrmPrincipalMapas::ValidaLocalidad(localidad, provincia);
        QCOMPARE(localidad, localidadQueda);
        QCOMPARE(provincia, provinciaQueda);
    }
};
TV_DB_TEST(TstSelectorMapas)

#include "tst_selectormapas.moc"
