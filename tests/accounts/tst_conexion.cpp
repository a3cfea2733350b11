// The card's save and the list when the connection is lost or the data is held by another
// session: a wait shows the banner and can be cancelled; a session killed while the save waits
// leaves nothing half written, the clerk is told and the card keeps what was typed; Retry and
// Recargar open the connection again outside any transaction and then work.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/propagacion.h"
#include "common/config_fixture.h"
#include "common/windows/dll_display.h"
#include "common/windows/esperabanner.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "controls/propertybag.h"
#include "data/schema.h"
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "support/testdb.h"
#include "support/tvtest.h"
#include "ui/fields/dll_texto.h"
#include "common/business/cuit.h"
#include "support/ficha_fixture.h"
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using namespace tv;

namespace {

// Acts once when the banner shows up for a wait: the test's stand-in for the clerk, driven by
// the banner's own events, never by the clock.
class AlVerElCartel : public QObject {
public:
    std::function<void(Lbf_CtrlDisplay*)> accion;
    int vecesVisto = 0;
    AlVerElCartel() { qApp->installEventFilter(this); }
    ~AlVerElCartel() override { qApp->removeEventFilter(this); }
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* w = qobject_cast<Lbf_CtrlDisplay*>(o);
                w && w->windowModality() == Qt::ApplicationModal && !m_vistos.contains(w)) {
                m_vistos << w;
                ++vecesVisto;
                // On the banner's next pass of events, as a click would come.
                QTimer::singleShot(0, w, [this, w] {
                    if (accion) accion(w);
                });
            }
        return false;
    }
private:
    QList<QPointer<Lbf_CtrlDisplay>> m_vistos;
};

int pidDe(db::Connection& c) {
    auto rs = c.execute("SELECT pg_backend_pid()");
    return rs && rs->isOpen() ? rs->value(0).toInt() : 0;
}

QString uno(db::Connection& c, const QString& sql) {
    auto rs = c.execute(sql);
    return rs && rs->isOpen() && !rs->eof() ? rs->value(0).toString().trimmed() : QString("<sin leer>");
}

// What the save of the account writes first and later, and the log of its actions, as another
// session reads them.
QStringList estado(db::Connection& c) {
    return {uno(c, "SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '110301000001'"),
            uno(c, "SELECT CALLE FROM MA_CUENTASADIC WHERE CODIGO = '110301000001'"),
            uno(c, "SELECT COUNT(*) FROM V_MV_CPTEACCIONES")};
}

// The rows every save test starts from.
void filasDeLaEmpresa(const std::function<void(const QString&)>& exec) {
    const char* digitos[][2] = {{"DIGITOS_CAPITULO", "1"},    {"DIGITOS_SUBCAPITULO", "1"},   {"DIGITOS_RUBRO", "2"},
                                {"DIGITOS_SUBRUBRO", "2"},    {"DIGITOS_CUENTA", "6"},        {"DIGITOS_SUBCUENTA", "0"},
                                {"TituloClientes", "110301"}, {"TituloProveedores", "210101"}};
    for (const auto& d : digitos)
        exec(QString("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('%1', 'DATOS', '%2')").arg(d[0], d[1]));
    exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('   1', 'Argentina')");
    exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, IdPais) VALUES ('   1', 'Buenos Aires', '   1')");
    exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000001', 'Alfa SA', 'CL'), "
         "('110301000002', 'Beta SRL', 'CL'), ('210101000005', 'Proveedor Uno', 'PR')");
    exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD, PROVINCIA, PAIS, NUMERO_DOCUMENTO) VALUES "
         "('110301000001', 'Mitre', 'Lanus', '   1', '   1', '20301000015'), "
         "('110301000002', 'Sarmiento', 'Lanus', '   1', '   1', '20301000023'), "
         "('210101000005', 'Alsina', 'Lanus', '   1', '   1', '30210100055')");
}

} // namespace

// A save that meets data another session holds: the banner with its cancel, on both backends;
// on PostgreSQL also the session killed while it waits.
class TstGrabarEsperando : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    tvtest::FichaPrueba ficha;
    std::unique_ptr<db::Connection> otro; // the other workstation

    void abrirFicha() {
        ficha.abrirCuenta("110301000001");
        setTextoControl(ficha->caja("Razon_Social"), "Alfa Nueva SA");
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
    }
    // The other workstation holds what the save must write: the whole file on SQLite, the
    // account's additional row on PostgreSQL (the main row is written before it, so a save that
    // stopped half way would show).
    void retener() {
        QVERIFY(otro->beginTrans());
        if (tvtest::backend() == db::Backend::PostgreSQL)
            QVERIFY(otro->exec("UPDATE MA_CUENTASADIC SET CALLE = CALLE WHERE CODIGO = '110301000001'"));
    }
    void soltar() {
        if (otro->transactionLevel() > 0) otro->rollbackTrans();
    }

private slots:
    void initTestCase() { instalarEsperaEnBanner(); }
    void cleanupTestCase() { db::setWaitWatcher({}); }
    void init() {
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        company.clear({"TA_CONFIGURACION", "TA_PAISES", "TA_ESTADOS", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS",
                       "MA_CUENTAS_AUTOCPTES", "MA_CUENTAS_USUARIOS", "V_MV_CPTEACCIONES", "TA_USUARIOS"});
        filasDeLaEmpresa([this](const QString& sql) { company.exec(sql); });
        otro = std::make_unique<db::Connection>();
        QVERIFY(otro->open(company.connectionText()));
        instalarPropagacionFicha(std::make_unique<PropagacionFicha>());
        msgbox::stopScripting();
        msgbox::clearShown();
    }
    void cleanup() {
        ficha.cerrar();
        soltar();
        otro.reset();
        instalarPropagacionFicha(nullptr);
        msgbox::stopScripting();
        gCartel().CartelCerrar();
    }

    // clang-format off
    void esperaYFalla_data() {
        QTest::addColumn<bool>("matar");           // the session is killed instead of the wait cancelled
        QTest::addColumn<int>("respuesta");        // the clerk's answer to the failure
        QTest::addColumn<QString>("aviso");
        QTest::newRow("wait cancelled") << false << int(vbAbort) << QString::fromUtf8("Se canceló la espera");
        QTest::newRow("session killed, Retry") << true << int(vbRetry) << QString::fromUtf8("Se perdió la conexión");
        QTest::newRow("session killed, Abort") << true << int(vbAbort) << QString::fromUtf8("Se perdió la conexión");
    }
    // clang-format on
    void esperaYFalla() {
        QFETCH(bool, matar);
        QFETCH(int, respuesta);
        QFETCH(QString, aviso);
        if (matar && tvtest::backend() != db::Backend::PostgreSQL) QSKIP("a SQLite file has no session to kill");
        db::Connection& cn = session().gDB->gCnn();
        cn.commandTimeout = 20; // a save that never shows the banner fails the test, not the run
        abrirFicha();
        const QStringList antes = estado(*otro);
        const int pid = tvtest::backend() == db::Backend::PostgreSQL ? pidDe(cn) : 0;
        retener();

        AlVerElCartel cartel;
        cartel.accion = [&](Lbf_CtrlDisplay* w) {
            if (!matar) {
                QTest::mouseClick(w->CmdDisplayCancelar, Qt::LeftButton);
                return;
            }
            QVERIFY(tvtest::pgAdmin(QString("SELECT pg_terminate_backend(%1, 10000)").arg(pid)));
            soltar();
        };
        QList<msgbox::Shown> avisos;
        QStringList alAvisar;
        QString calleAlAvisar, nombreAlAvisar;
        msgbox::setHandler([&](const msgbox::Shown& s) {
            avisos << s;
            // What the clerk sees when told: nothing of the save in the database, the card as typed.
            alAvisar = estado(*otro);
            calleAlAvisar = textoControl(ficha->caja("CALLE"));
            nombreAlAvisar = ficha->texto(1);
            return avisos.size() == 1 ? respuesta : int(vbAbort);
        });
        ficha->UtilLum1_click("GRABAR");

        QCOMPARE(cartel.vecesVisto, 1);
        QVERIFY(!avisos.isEmpty());
        QVERIFY2(avisos.first().prompt.contains(aviso), qPrintable(avisos.first().prompt));
        QCOMPARE(alAvisar, antes);
        QCOMPARE(calleAlAvisar, QString("Belgrano"));
        QCOMPARE(nombreAlAvisar, QString("Alfa Nueva SA"));
        QVERIFY(!gCartel().ventana());

        if (respuesta == vbRetry) {
            // Retry opened the connection again before it began, and the save went through.
            QCOMPARE(avisos.size(), 1);
            QVERIFY(!ficha->ErrorValidacion);
        } else {
            QVERIFY(ficha->ErrorValidacion);
            QCOMPARE(estado(*otro), antes);
            QCOMPARE(textoControl(ficha->caja("CALLE")), QString("Belgrano"));
            // Once the other workstation lets go, the same card saves.
            soltar();
            avisos.clear();
            ficha->UtilLum1_click("GRABAR");
            QVERIFY(avisos.isEmpty());
            QVERIFY(!ficha->ErrorValidacion);
        }
        QCOMPARE(estado(*otro).mid(0, 2), (QStringList{"Alfa Nueva SA", "Belgrano"}));
        QCOMPARE(cn.transactionLevel(), 0);
    }
};
TV_DB_TEST(TstGrabarEsperando)

// A PostgreSQL server of the test's own, stopped and started again under the card and the list.
class TstReinicioServidor : public QObject {
    Q_OBJECT
    std::unique_ptr<tvtest::PrivatePgServer> srv;
    QTemporaryDir datos;
    tvtest::FichaPrueba ficha;

    void reiniciar() {
        QVERIFY(srv->stop());
        QVERIFY(srv->start());
    }
    db::Connection& cn() { return session().gDB->gCnn(); }

private slots:
    void initTestCase() {
        // Skipped test by test (in init): a skip here would end the other classes of the run too.
        if (tvtest::backend() != db::Backend::PostgreSQL) return;
        QVERIFY(datos.isValid());
        qputenv("TV_DATA_DIR", datos.path().toLocal8Bit());
        srv = std::make_unique<tvtest::PrivatePgServer>();
        QVERIFY(srv->start());
        QVERIFY(srv->createDatabase("empresa"));
        installSession();
        DB_Dll& db = *session().gDB;
        db.OpenServerADODB(false, 3, srv->connectionText("empresa"), false, false);
        QVERIFY(db.gOpenFlag);
        db.gEsAdmin = true;
        QString error;
        QVERIFY2(db::ensureSuiteSchema(db.gCnn(), &error), qPrintable(error));
        filasDeLaEmpresa([this](const QString& sql) { QVERIFY2(cn().exec(sql), qPrintable(sql)); });
        session().gUsuarioLogeado = "ADMIN";
        gConsulta().gRutaMascaraConsultas = RutaMascaraConsultas();
        CrearConsultasDefault();
        instalarPropagacionFicha(std::make_unique<PropagacionFicha>());
        instalarEsperaEnBanner();
    }
    void cleanupTestCase() {
        if (!srv) return;
        db::setWaitWatcher({});
        instalarPropagacionFicha(nullptr);
        msgbox::stopScripting();
        installSession();
        srv.reset();
    }
    void init() {
        if (!srv) QSKIP("the restart runs against a PostgreSQL server of its own");
        msgbox::stopScripting();
        msgbox::clearShown();
    }
    void cleanup() {
        ficha.cerrar();
        msgbox::stopScripting();
        if (srv && !srv->isRunning()) srv->start();
    }

    // The server restarted while the card was open: the save opens the connection again before
    // its transaction and goes through, nobody asked, for either kind of account.
    // clang-format off
    void fichaGrabaTrasUnReinicio_data() {
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("customer") << true << "110301000002";
        QTest::newRow("supplier") << false << "210101000005";
    }
    // clang-format on
    void fichaGrabaTrasUnReinicio() {
        QFETCH(bool, clientes);
        QFETCH(QString, codigo);
        ficha.abrirCuenta(codigo, clientes);
        setTextoControl(ficha->caja("CALLE"), "Rivadavia");
        reiniciar();
        QList<msgbox::Shown> avisos;
        msgbox::setHandler([&](const msgbox::Shown& s) {
            avisos << s;
            return int(vbAbort);
        });
        ficha->UtilLum1_click("GRABAR");
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.isEmpty() ? QString() : avisos.first().prompt));
        QVERIFY(!ficha->ErrorValidacion);
        QCOMPARE(uno(cn(), "SELECT CALLE FROM MA_CUENTASADIC WHERE CODIGO = '" + codigo + "'"), QString("Rivadavia"));
    }

    // The server restarted while the save waited for a row another workstation held: the clerk
    // is told, nothing is half written, and Retry opens the connection again and saves.
    void fichaReintentaTrasUnReinicioMientrasEspera() {
        db::Connection otro;
        QVERIFY(otro.open(srv->connectionText("empresa")));
        QVERIFY(otro.beginTrans());
        QVERIFY(otro.exec("UPDATE MA_CUENTASADIC SET CALLE = CALLE WHERE CODIGO = '110301000001'"));
        ficha.abrirCuenta("110301000001");
        setTextoControl(ficha->caja("Razon_Social"), "Alfa Reiniciada");
        setTextoControl(ficha->caja("CALLE"), "Moreno");
        cn().commandTimeout = 20;
        AlVerElCartel cartel;
        cartel.accion = [&](Lbf_CtrlDisplay*) { reiniciar(); };
        QList<msgbox::Shown> avisos;
        QStringList alAvisar;
        msgbox::setHandler([&](const msgbox::Shown& s) {
            avisos << s;
            db::Connection mira;
            if (mira.open(srv->connectionText("empresa"))) alAvisar = estado(mira);
            return avisos.size() == 1 ? int(vbRetry) : int(vbAbort);
        });
        ficha->UtilLum1_click("GRABAR");
        QCOMPARE(cartel.vecesVisto, 1);
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first().prompt.contains(QString::fromUtf8("Se perdió la conexión")));
        QCOMPARE(alAvisar.mid(0, 2), (QStringList{"Alfa SA", "Mitre"}));
        QVERIFY(!ficha->ErrorValidacion);
        QCOMPARE(estado(cn()).mid(0, 2), (QStringList{"Alfa Reiniciada", "Moreno"}));
    }

    // The list's grid runs on the main connection: after a restart "Recargar" opens it again by
    // itself; with the server still down the error's Retry does once it is back.
    void listaRecargaYReintentaTrasUnReinicio() {
        grid::TvDbGridCFiltros g;
        g.ReadProperties(PropertyBag());
        g.Tabla = "VT_CLIENTES";
        g.Cliente = true;
        g.ClavePrimaria = "CODIGO";
        g.engine().PrimaryKey = "CODIGO";
        g.resize(1200, 500);
        g.show();
        g.CargarVista();
        g.CargarDatos();
        QCOMPARE(g.LblTotalReg()->text(), QString("Total Reg: 2"));
        // Another workstation adds an account (its own session, after the restart).
        auto alta = [this](const QString& codigo) {
            db::Connection x;
            QVERIFY(x.open(srv->connectionText("empresa")));
            QVERIFY(x.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('" + codigo + "', 'Nueva', 'CL')"));
            QVERIFY(x.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE) VALUES ('" + codigo + "', 'Nueva')"));
        };

        reiniciar();
        alta("110301000003");
        QList<msgbox::Shown> avisos;
        msgbox::setHandler([&](const msgbox::Shown& s) {
            avisos << s;
            return int(vbAbort);
        });
        g.UtilLum1_click("Recargar");
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.isEmpty() ? QString() : avisos.first().prompt));
        QCOMPARE(g.LblTotalReg()->text(), QString("Total Reg: 3"));

        // Down when the clerk reloads: the lost-connection question; the server is back before Retry.
        alta("110301000004");
        QVERIFY(srv->stop());
        bool arriba = false;
        msgbox::setHandler([&](const msgbox::Shown& s) {
            avisos << s;
            if (!arriba && (s.style & 7) == vbRetryCancel) {
                arriba = srv->start();
                return int(vbRetry);
            }
            return int(vbAbort);
        });
        g.UtilLum1_click("Recargar");
        QVERIFY(arriba);
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(g.LblTotalReg()->text(), QString("Total Reg: 4"));
    }
};
TV_DB_TEST(TstReinicioServidor)

#include "tst_conexion.moc"
