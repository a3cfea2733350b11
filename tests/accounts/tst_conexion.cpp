// The card's save and the list when the connection is lost or the data is held by another
// session: a wait shows the banner and can be cancelled; a session killed while the save waits
// leaves nothing half written, the clerk is told and the card keeps what was typed; Retry and
// Recargar open the connection again outside any transaction and then work. Two workstations
// saving the same account, or two new ones under one code, never write over each other.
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
#include "platform/process.h"
#include "support/testdb.h"
#include "support/tvtest.h"
#include "ui/fields/dll_texto.h"
#include "common/business/cuit.h"
#include "support/ficha_fixture.h"
#include "al_ver_el_cartel.h"
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTimer>
#include <functional>

using namespace tv;

namespace {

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

        tvtest::AlVerElCartel cartel;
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
        // The sale condition a saved account is given, for a card of it opened and saved again.
        QVERIFY(cn().exec("INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, Descripcion, CantidadDias, HABILITADOPARA) VALUES "
                          "('   1', 'Contado', 0, '')"));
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
        setEndProgramGuard({});
        setEndProgramHandler({});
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

    // The server goes away with the card open and is still away when the clerk saves (a server's
    // by nature: a SQLite file has none to lose). The clerk is asked once, "No" to reconnecting
    // and "No" to leaving the work; the save stops there, the card stays on the account with
    // what was typed, and once the server is back Grabar saves it.
    void fichaConElServidorCaido() {
        ficha.abrirCuenta("110301000002");
        ficha->show();
        // As the list installs it: the program's end waits for the card's answer.
        setEndProgramGuard([this] { return ficha->AbandonarCarga(); });
        setEndProgramHandler([](int status) { throw ProgramEnded{status}; });
        setTextoControl(ficha->caja("CALLE"), "Lavalle");
        QVERIFY(srv->stop());
        QStringList avisos;
        msgbox::setHandler([&](const msgbox::Shown& s) {
            avisos << s.prompt;
            return int(vbNo);
        });
        ficha->UtilLum1_click("GRABAR");
        QCOMPARE(avisos.size(), 2);
        QVERIFY2(avisos.at(0).contains(QString::fromUtf8("SE PERDIÓ LA CONEXION")), qPrintable(avisos.at(0)));
        QVERIFY2(avisos.at(1).contains("abandonar la carga"), qPrintable(avisos.at(1)));
        QVERIFY(ficha->ModoModificacion);
        QVERIFY(!ficha->ModoAlta);
        QCOMPARE(ficha->texto(0).trimmed(), QString("110301000002"));
        QCOMPARE(ficha->texto(1), QString("Beta SRL"));
        QCOMPARE(textoControl(ficha->caja("CALLE")), QString("Lavalle"));

        QVERIFY(srv->start());
        avisos.clear();
        msgbox::setHandler([&](const msgbox::Shown& s) {
            avisos << s.prompt;
            return int(vbAbort);
        });
        ficha->UtilLum1_click("GRABAR");
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(" / ")));
        QVERIFY(!ficha->ErrorValidacion);
        QCOMPARE(uno(cn(), "SELECT CALLE FROM MA_CUENTASADIC WHERE CODIGO = '110301000002'"), QString("Lavalle"));
    }

    // The connection drops while the save's COMMIT runs, so the program cannot know from the
    // failure whether the server wrote it. Written (the server committed and then lost the
    // session while it waited for a standby that never answers) or not (the session ended by a
    // check that runs at the commit): the program reconnects and reads it back before it tells
    // the clerk which; a save not written is saved by Retry, without its own earlier try taken
    // for another workstation's change.
    // clang-format off
    void conexionPerdidaAlConfirmar_data() {
        QTest::addColumn<bool>("escrita");
        QTest::newRow("written before the link went") << true;
        QTest::newRow("not written") << false;
    }
    // clang-format on
    void conexionPerdidaAlConfirmar() {
        QFETCH(bool, escrita);
        db::Connection adm;
        QVERIFY(adm.open(srv->connectionText("empresa")));
        auto nativo = [&](const QString& sql) {
            adm.errors().clear();
            adm.executeNative(sql);
            return adm.errors().isEmpty() ? QString() : adm.errors().first().description;
        };
        ficha.abrirCuenta("210101000005", false);
        setTextoControl(ficha->caja("CALLE"), escrita ? "Moreno" : "Castelli");
        const int pid = pidDe(cn());
        if (escrita) {
            QCOMPARE(nativo("ALTER SYSTEM SET synchronous_standby_names = 'tst_nadie'"), QString());
        } else {
            QCOMPARE(nativo("CREATE OR REPLACE FUNCTION tst_al_confirmar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "PERFORM pg_sleep(60); RETURN NULL; END $$"),
                     QString());
            QCOMPARE(nativo("CREATE CONSTRAINT TRIGGER tst_al_confirmar AFTER UPDATE ON \"MA_CUENTASADIC\" DEFERRABLE "
                            "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION tst_al_confirmar()"),
                     QString());
        }
        QCOMPARE(nativo("SELECT pg_reload_conf()"), QString());
        // The reload reaches each session on its own time: the card's must wait at its commit
        // before the save starts, or the save may commit before it knows of the standby.
        const auto sinEspera = qScopeGuard([&] {
            if (!escrita) return;
            nativo("ALTER SYSTEM RESET synchronous_standby_names");
            nativo("SELECT pg_reload_conf()");
        });
        if (escrita) QTRY_COMPARE(uno(cn(), "SELECT current_setting('synchronous_standby_names')"), QString("tst_nadie"));
        cn().commandTimeout = 30;
        tvtest::AlVerElCartel cartel;
        cartel.accion = [&](Lbf_CtrlDisplay*) {
            QCOMPARE(nativo(QString("SELECT pg_terminate_backend(%1, 10000)").arg(pid)), QString());
            if (escrita) {
                nativo("ALTER SYSTEM RESET synchronous_standby_names");
                nativo("SELECT pg_reload_conf()");
            } else {
                nativo("DROP TRIGGER tst_al_confirmar ON \"MA_CUENTASADIC\"");
            }
        };
        QStringList avisos;
        msgbox::setHandler([&](const msgbox::Shown& s) {
            avisos << s.prompt;
            return (s.style & 0xF) == vbRetryCancel ? int(vbRetry) : msgbox::defaultAnswer(s.style);
        });
        ficha->UtilLum1_click("GRABAR");
        QVERIFY2(cartel.vecesVisto == 1, qPrintable(avisos.join(" / ")));
        QVERIFY2(avisos.size() == 1, qPrintable(avisos.join(" / ")));
        QVERIFY2(avisos.first().contains(escrita ? QString::fromUtf8("se comprobó que la cuenta quedó grabada")
                                                 : QString::fromUtf8("la cuenta no se grabó")),
                 qPrintable(avisos.first()));
        QVERIFY(!ficha->ErrorValidacion);
        QCOMPARE(uno(cn(), "SELECT CALLE FROM MA_CUENTASADIC WHERE CODIGO = '210101000005'"),
                 QString(escrita ? "Moreno" : "Castelli"));
        QCOMPARE(cn().transactionLevel(), 0);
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
        tvtest::AlVerElCartel cartel;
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

// Two workstations on one database, each a session of its own: a save never writes over what the
// other saved since the card read the account, two new accounts saved at once never become one,
// and a database that refuses the write says so plainly. Nothing is half written in any of them
// and the card keeps what was typed.
class TstDosEstaciones : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    tvtest::FichaPrueba ficha;
    std::unique_ptr<db::Connection> otra; // the other workstation
    QList<msgbox::Shown> avisos;

    db::Connection& cn() { return session().gDB->gCnn(); }
    QStringList leer(const QString& sql) {
        QStringList r;
        auto rs = otra->execute(sql);
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
            QStringList c;
            for (int i = 0; i < rs->fieldCount(); ++i) c << rs->value(i).toString().trimmed();
            r << c.join('|');
        }
        return r;
    }
    // A new customer typed on the card under the code it proposes, as the clerk types one.
    QString escribirNuevo(const QString& nombre) {
        ficha->UtilLum1_click("NUEVO");
        const QString codigo = ficha->texto(0).trimmed();
        ficha->CampoValida(ficha->txt(0));
        setTextoControl(ficha->caja("Razon_Social"), nombre);
        setTextoControl(ficha->caja("CALLE"), "Mitre");
        setTextoControl(ficha->caja("LOCALIDAD"), "Lanus");
        setTextoControl(ficha->caja("PROVINCIA"), "   1");
        setTextoControl(ficha->caja("PAIS"), "   1");
        for (int d = 0; d <= 9; ++d)
            if (const QString cuit = "20" + codigo.right(8) + QString::number(d); CuitValido(cuit)) {
                setTextoControl(ficha->caja("NUMERO_DOCUMENTO"), cuit);
                break;
            }
        return codigo;
    }
    // The card saved once refused by the database: the clerk told once, plainly (alAvisar runs as
    // it is told), and Retry once permitir let the write through. The message told.
    QString grabarRechazada(const std::function<void()>& alAvisar, const std::function<void()>& permitir) {
        msgbox::setHandler([&](const msgbox::Shown& s) {
            avisos << s;
            alAvisar();
            if (avisos.size() > 1) return int(vbCancel);
            permitir();
            return int(vbRetry);
        });
        ficha->UtilLum1_click("GRABAR");
        const QString aviso = avisos.isEmpty() ? QString() : avisos.first().prompt;
        [&] {
            QCOMPARE(avisos.size(), 1);
            QVERIFY2(aviso.contains(QString::fromUtf8("la cuenta no se grabó, nada quedó grabado a medias")), qPrintable(aviso));
        }();
        return aviso;
    }
    bool avisado(const QString& texto) const {
        for (const msgbox::Shown& s : avisos)
            if (s.prompt.contains(texto)) return true;
        return false;
    }

private slots:
    void initTestCase() { instalarEsperaEnBanner(); }
    void cleanupTestCase() { db::setWaitWatcher({}); }
    void init() {
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        company.clear({"TA_CONFIGURACION", "TA_PAISES", "TA_ESTADOS", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS",
                       "MA_CUENTASSUC", "MA_CUENTAS_AUTOCPTES", "MA_CUENTAS_USUARIOS", "V_MV_CPTEACCIONES", "TA_USUARIOS",
                       "V_TA_CPRA_VTA"});
        filasDeLaEmpresa([this](const QString& sql) { company.exec(sql); });
        // The sale condition a new account is given, for a card saved again as it stands.
        company.exec("INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, Descripcion, CantidadDias, HABILITADOPARA) VALUES "
                     "('   1', 'Contado', 0, '')");
        company.exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('UsaSucursalCliente', 'DATOS', 'SI')");
        company.exec(
            "INSERT INTO MA_CUENTASSUC (CODIGO, SUCURSAL, Razon_Social, CALLE, LOCALIDAD, PROVINCIA, PAIS, "
            "NUMERO_DOCUMENTO) VALUES ('110301000002', 1, 'Beta Norte', 'Salta', 'Lanus', '   1', '   1', '20301000023')");
        otra = std::make_unique<db::Connection>();
        QVERIFY(otra->open(company.connectionText()));
        instalarPropagacionFicha(std::make_unique<PropagacionFicha>());
        msgbox::stopScripting();
        avisos.clear();
        msgbox::setHandler([this](const msgbox::Shown& s) {
            avisos << s;
            return msgbox::defaultAnswer(s.style);
        });
    }
    void cleanup() {
        ficha.cerrar();
        if (otra->transactionLevel() > 0) otra->rollbackTrans();
        otra.reset();
        instalarPropagacionFicha(nullptr);
        msgbox::stopScripting();
        gCartel().CartelCerrar();
    }

    // The card is open on an account; the other workstation saves a change of it; this clerk
    // changes the street and saves. A change of what this save writes refuses it (nothing
    // written, the clerk told, the card as typed); opened again, the account shows both.
    // clang-format off
    void otraEstacionCambioLaCuenta_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("sucursal");
        QTest::addColumn<QString>("alla");       // what the other workstation saved meanwhile
        QTest::addColumn<bool>("rechazada");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("alRechazar");
        QTest::addColumn<QStringList>("alFinal");
        const QString adic = "SELECT A.TELEFONO, A.CALLE, C.DESCRIPCION FROM MA_CUENTAS C JOIN MA_CUENTASADIC A "
                             "ON A.CODIGO = C.CODIGO WHERE C.CODIGO = '110301000001'";
        QTest::newRow("phone there, street here")
            << "110301000001" << 0 << "UPDATE MA_CUENTASADIC SET TELEFONO = '4444-1111' WHERE CODIGO = '110301000001'" << true
            << adic << QStringList{"4444-1111|Mitre|Alfa SA"} << QStringList{"4444-1111|Belgrano|Alfa SA"};
        QTest::newRow("name there, street here")
            << "110301000001" << 0 << "UPDATE MA_CUENTAS SET DESCRIPCION = 'Alfa Otra SA' WHERE CODIGO = '110301000001'" << true
            << adic << QStringList{"|Mitre|Alfa Otra SA"} << QStringList{"|Belgrano|Alfa Otra SA"};
        QTest::newRow("gross-income row made there")
            << "110301000001" << 0
            << "INSERT INTO MA_CUENTASOBS (codigo, Sucursal, concepto, situacionib, convenio) VALUES ('110301000001', 0, '02', '01', '1')"
            << true << "SELECT O.concepto, O.situacionib, A.CALLE FROM MA_CUENTASOBS O JOIN MA_CUENTASADIC A ON A.CODIGO = O.codigo"
            << QStringList{"02|01|Mitre"} << QStringList{"02|01|Belgrano"};
        QTest::newRow("branch street there, branch street here")
            << "110301000002" << 1 << "UPDATE MA_CUENTASSUC SET CALLE = 'Jujuy' WHERE CODIGO = '110301000002' AND SUCURSAL = 1"
            << true << "SELECT CALLE FROM MA_CUENTASSUC" << QStringList{"Jujuy"} << QStringList{"Belgrano"};
        QTest::newRow("a column this card does not write")
            << "110301000001" << 0 << "UPDATE MA_CUENTAS SET MedioDePago = 'EF' WHERE CODIGO = '110301000001'" << false
            << "SELECT C.MedioDePago, A.CALLE FROM MA_CUENTAS C JOIN MA_CUENTASADIC A ON A.CODIGO = C.CODIGO "
               "WHERE C.CODIGO = '110301000001'" << QStringList{} << QStringList{"EF|Belgrano"};
        QTest::newRow("nothing saved there")
            << "110301000001" << 0 << QString() << false << adic << QStringList{} << QStringList{"|Belgrano|Alfa SA"};
    }
    // clang-format on
    void otraEstacionCambioLaCuenta() {
        QFETCH(QString, codigo);
        QFETCH(int, sucursal);
        QFETCH(QString, alla);
        QFETCH(bool, rechazada);
        QFETCH(QString, consulta);
        QFETCH(QStringList, alRechazar);
        QFETCH(QStringList, alFinal);
        auto abrir = [&] {
            ficha.abrirCuenta(codigo);
            if (sucursal > 0) {
                ficha->TxtSucursal->setText(QString::number(sucursal));
                ficha->CampoValida(ficha->TxtSucursal);
            }
            QVERIFY(ficha->ModoModificacion);
        };
        abrir();
        if (!alla.isEmpty()) QVERIFY(otra->exec(alla));
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        ficha->UtilLum1_click("GRABAR");
        if (rechazada) {
            QVERIFY(ficha->ErrorValidacion);
            QVERIFY2(avisado(QString::fromUtf8("Otra estación de trabajo modificó esta cuenta")),
                     qPrintable(avisos.isEmpty() ? QString("sin avisos") : avisos.last().prompt));
            QCOMPARE(leer(consulta), alRechazar);
            QCOMPARE(textoControl(ficha->caja("CALLE")), QString("Belgrano"));
            QCOMPARE(ficha->texto(0).trimmed(), codigo);
            // Saved again as it stands, it is still refused: what the card read has not changed.
            ficha->UtilLum1_click("GRABAR");
            QVERIFY(ficha->ErrorValidacion);
            QCOMPARE(leer(consulta), alRechazar);
            // Opened again, the change redone goes through and keeps the other's.
            avisos.clear();
            abrir();
            setTextoControl(ficha->caja("CALLE"), "Belgrano");
            ficha->UtilLum1_click("GRABAR");
        }
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(avisos.isEmpty() ? QString() : avisos.last().prompt));
        QCOMPARE(leer(consulta), alFinal);
        QCOMPARE(cn().transactionLevel(), 0);
    }

    // A card saved twice without being cleared (adding a contact saves it first) holds what it
    // wrote: its own save is no other workstation's change, and a new account is changed, not
    // made again.
    void laMismaFichaGrabaDosVeces() {
        ficha.abrir(true);
        const QString codigo = escribirNuevo("Nuevo SA");
        QVERIFY(ficha->ValidarCampos());
        ficha->GrabarCuenta();
        QVERIFY(!ficha->ErrorValidacion);
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        QVERIFY(ficha->ValidarCampos());
        ficha->GrabarCuenta();
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(avisos.isEmpty() ? QString() : avisos.last().prompt));
        QCOMPARE(leer("SELECT C.DESCRIPCION, A.CALLE FROM MA_CUENTAS C JOIN MA_CUENTASADIC A ON A.CODIGO = C.CODIGO "
                      "WHERE C.CODIGO = '" +
                      codigo + "'"),
                 QStringList{"Nuevo SA|Belgrano"});
    }

    // Two clerks type a new account under the same proposed code; the other one saves first,
    // after this card checked the code (committed before this save begins, or while it waits
    // for the other's transaction). This save writes nothing over it and says the code is used;
    // under another code what was typed saves.
    // clang-format off
    void dosAltasConElMismoCodigo_data() {
        QTest::addColumn<bool>("mientrasEspera");
        QTest::newRow("saved there before this save") << false;
        QTest::newRow("saved there while this save waits") << true;
    }
    // clang-format on
    void dosAltasConElMismoCodigo() {
        QFETCH(bool, mientrasEspera);
        cn().commandTimeout = 20; // a save that never shows the banner fails the test, not the run
        ficha.abrir(true);
        const QString codigo = escribirNuevo("Nuevo SA");
        QCOMPARE(codigo, QString("110301000003"));
        QVERIFY(ficha->ValidarCampos());
        if (mientrasEspera) QVERIFY(otra->beginTrans());
        QVERIFY(otra->exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('" + codigo + "', 'Otro SA', 'CL')"));
        QVERIFY(otra->exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE) VALUES ('" + codigo + "', 'Alsina')"));
        tvtest::AlVerElCartel cartel;
        cartel.accion = [&](Lbf_CtrlDisplay*) { QVERIFY(otra->commitTrans()); };
        ficha->GrabarCuenta(); // what the save command runs once the card's checks passed
        QCOMPARE(cartel.vecesVisto, mientrasEspera ? 1 : 0);
        QVERIFY(ficha->ErrorValidacion);
        QVERIFY2(avisado("El Codigo informado ya fue utilizado"),
                 qPrintable(avisos.isEmpty() ? QString("sin avisos") : avisos.last().prompt));
        const QString cuenta = "SELECT C.DESCRIPCION, A.CALLE FROM MA_CUENTAS C JOIN MA_CUENTASADIC A ON A.CODIGO = C.CODIGO "
                               "WHERE C.CODIGO = '";
        QCOMPARE(leer(cuenta + codigo + "'"), QStringList{"Otro SA|Alsina"});
        QCOMPARE(leer("SELECT COUNT(*) FROM V_MV_CPTEACCIONES"), QStringList{"0"});
        QCOMPARE(ficha->texto(1), QString("Nuevo SA"));
        QCOMPARE(cn().transactionLevel(), 0);
        // The clerk gives the next free code and saves what was typed.
        ficha->setTexto(0, "110301000004");
        ficha->CampoValida(ficha->txt(0));
        QCOMPARE(textoControl(ficha->caja("Razon_Social")), QString("Nuevo SA"));
        avisos.clear();
        ficha->UtilLum1_click("GRABAR");
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(avisos.isEmpty() ? QString() : avisos.last().prompt));
        QCOMPARE(leer(cuenta + "110301000004'"), QStringList{"Nuevo SA|Mitre"});
        QCOMPARE(leer(cuenta + codigo + "'"), QStringList{"Otro SA|Alsina"});
    }

    // The save's lock writes nothing: no trigger that watches the account's key fires on the rows
    // it locks (writing the key onto itself fired the search index's and the contacts' triggers
    // and left new row versions on every save). Another workstation's change is still refused.
    void elBloqueoNoEscribe() {
        const bool pg = tvtest::backend() == db::Backend::PostgreSQL;
        auto nativo = [this](const QString& sql) {
            otra->errors().clear();
            otra->executeNative(sql);
            return otra->errors().isEmpty() ? QString() : otra->errors().first().description;
        };
        struct Quitar {
            std::function<void()> f;
            ~Quitar() { f(); }
        } quitar{[&] {
            if (pg) nativo("DROP FUNCTION IF EXISTS tst_disparo() CASCADE");
            for (const char* t : {"MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS"})
                if (!pg) nativo(QString("DROP TRIGGER IF EXISTS tst_disparo_%1").arg(t));
            nativo("DROP TABLE IF EXISTS tst_disparos");
        }};
        QCOMPARE(nativo("CREATE TABLE tst_disparos (n int NOT NULL)"), QString());
        QCOMPARE(nativo("INSERT INTO tst_disparos (n) VALUES (0)"), QString());
        if (pg)
            QCOMPARE(nativo("CREATE FUNCTION tst_disparo() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "UPDATE tst_disparos SET n = n + 1; RETURN NULL; END $$"),
                     QString());
        for (const char* t : {"MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS"})
            QCOMPARE(nativo(pg ? QString("CREATE TRIGGER tst_disparo_%1 AFTER UPDATE OF \"CODIGO\" ON \"%1\" FOR EACH ROW "
                                         "EXECUTE FUNCTION tst_disparo()")
                                     .arg(t)
                               : QString("CREATE TRIGGER tst_disparo_%1 AFTER UPDATE OF CODIGO ON %1 BEGIN "
                                         "UPDATE tst_disparos SET n = n + 1; END")
                                     .arg(t)),
                     QString());
        company.exec("INSERT INTO MA_CUENTASOBS (codigo, Sucursal, concepto) VALUES ('110301000001', 0, '01')");
        auto disparos = [&] {
            auto rs = otra->executeNative("SELECT n FROM tst_disparos");
            return rs && rs->isOpen() && !rs->eof() ? rs->value(0).toInt() : -1;
        };
        const QString consulta = "SELECT C.DESCRIPCION, A.CALLE FROM MA_CUENTAS C JOIN MA_CUENTASADIC A ON A.CODIGO = C.CODIGO "
                                 "WHERE C.CODIGO = '110301000001'";
        ficha.abrirCuenta("110301000001");
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        ficha->UtilLum1_click("GRABAR");
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(avisos.isEmpty() ? QString() : avisos.last().prompt));
        QCOMPARE(leer(consulta), QStringList{"Alfa SA|Belgrano"});
        QCOMPARE(disparos(), 0);

        // Still locked: a change saved there since the card read the account is not written over.
        ficha.abrirCuenta("110301000001");
        QVERIFY(otra->exec("UPDATE MA_CUENTASADIC SET CALLE = 'Jujuy' WHERE CODIGO = '110301000001'"));
        setTextoControl(ficha->caja("CALLE"), "Salta");
        ficha->UtilLum1_click("GRABAR");
        QVERIFY(ficha->ErrorValidacion);
        QCOMPARE(leer(consulta), QStringList{"Alfa SA|Jujuy"});
        QCOMPARE(disparos(), 0);
    }

    // A custom column added by another workstation between two opens of the card (which read
    // the account's rows by "*" again and again): the second open shows it, without a failure.
    void columnaNuevaEntreAperturas() {
        ficha.abrirCuenta("110301000001");
        QVERIFY(ficha->ModoModificacion);
        ficha->LimpiarFicha(0);
        ficha.abrirCuenta("110301000001");
        // Added there, on the other workstation's session: this one's kept plans know nothing of it.
        QVERIFY(otra->exec("ALTER TABLE MA_CUENTASADIC ADD P_FERIA varchar(20) NULL"));
        QVERIFY(otra->exec("UPDATE MA_CUENTASADIC SET P_FERIA = 'Ferreteria' WHERE CODIGO = '110301000001'"));
        struct Quitar {
            std::function<void()> f;
            ~Quitar() { f(); }
        } quitar{[&] {
            ficha.cerrar();
            otra->exec("ALTER TABLE MA_CUENTASADIC DROP COLUMN P_FERIA");
        }};
        ficha->LimpiarFicha(0);
        ficha.abrirCuenta("110301000001");
        QVERIFY(ficha->ModoModificacion);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.isEmpty() ? QString() : avisos.first().prompt));
        QTableWidget* g = ficha->MSFlexGrid5;
        QStringList personalizados;
        for (int r = 1; r < g->rowCount(); ++r)
            personalizados << (g->item(r, 0) ? g->item(r, 0)->text().trimmed() : QString()) + '|' +
                                  (g->item(r, 1) ? g->item(r, 1)->text().trimmed() : QString());
        QVERIFY2(personalizados.contains("FERIA|Ferreteria"), qPrintable(personalizados.join(',')));
        // The card holds the rows it read: a change saved there since is not written over.
        QVERIFY(otra->exec("UPDATE MA_CUENTASADIC SET CALLE = 'Jujuy' WHERE CODIGO = '110301000001'"));
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        ficha->UtilLum1_click("GRABAR");
        QVERIFY(ficha->ErrorValidacion);
        QCOMPARE(leer("SELECT CALLE, P_FERIA FROM MA_CUENTASADIC WHERE CODIGO = '110301000001'"),
                 QStringList{"Jujuy|Ferreteria"});
        // Opened again, the clerk's change saves.
        avisos.clear();
        ficha->LimpiarFicha(0);
        ficha.abrirCuenta("110301000001");
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        ficha->UtilLum1_click("GRABAR");
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(avisos.isEmpty() ? QString() : avisos.last().prompt));
        QCOMPARE(leer("SELECT CALLE, P_FERIA FROM MA_CUENTASADIC WHERE CODIGO = '110301000001'"),
                 QStringList{"Belgrano|Ferreteria"});
    }

    // A typed value its column does not take (a custom number beyond its digits, a check of the
    // table) is told naming its box and what it takes, without a Retry that would only repeat
    // it; nothing is written, the card keeps what was typed, and the value mended saves.
    // clang-format off
    void valorQueLaColumnaNoAdmite_data() {
        QTest::addColumn<QString>("campo");       // the custom field, its column "P_" and the name
        QTest::addColumn<QString>("definicion");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("admite");      // what the message says the box takes
        QTest::addColumn<QString>("corregido");
        QTest::newRow("a number beyond its digits") << "PESO" << "numeric(5,2) NULL" << "123456"
            << QString::fromUtf8("admite un número de hasta 3 enteros y 2 decimales") << "123";
        QTest::newRow("a check of the table") << "CANTIDAD" << "int NULL CHECK (P_CANTIDAD >= 0)" << "-5"
            << QString::fromUtf8("la base de datos no lo admite") << "5";
    }
    // clang-format on
    void valorQueLaColumnaNoAdmite() {
        QFETCH(QString, campo);
        QFETCH(QString, definicion);
        QFETCH(QString, valor);
        QFETCH(QString, admite);
        QFETCH(QString, corregido);
        QVERIFY(company.exec("ALTER TABLE MA_CUENTASADIC ADD P_" + campo + " " + definicion));
        struct Quitar {
            std::function<void()> f;
            ~Quitar() { f(); }
        } quitar{[&] {
            ficha.cerrar();
            company.exec("ALTER TABLE MA_CUENTASADIC DROP COLUMN P_" + campo);
        }};
        ficha.abrirCuenta("110301000001");
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        QTableWidget* g = ficha->MSFlexGrid5;
        int fila = 0;
        for (int r = 1; r < g->rowCount() && !fila; ++r)
            if (g->item(r, 0) && g->item(r, 0)->text().trimmed().compare(campo, Qt::CaseInsensitive) == 0) fila = r;
        QVERIFY(fila > 0);
        auto escribir = [&](const QString& v) {
            if (!g->item(fila, 1)) g->setItem(fila, 1, new QTableWidgetItem);
            g->item(fila, 1)->setText(v);
        };
        escribir(valor);
        const QString consulta = "SELECT CALLE, P_" + campo + " FROM MA_CUENTASADIC WHERE CODIGO = '110301000001'";
        const QStringList antes = leer(consulta);
        ficha->UtilLum1_click("GRABAR");
        QVERIFY(ficha->ErrorValidacion);
        QCOMPARE(avisos.size(), 1);
        const QString aviso = avisos.first().prompt;
        QVERIFY2(aviso.contains(QString::fromUtf8("«%1» no se puede grabar").arg(campo), Qt::CaseInsensitive), qPrintable(aviso));
        QVERIFY2(aviso.contains(admite), qPrintable(aviso));
        QCOMPARE(avisos.first().style & 0xF, int(vbOKOnly));
        QCOMPARE(leer(consulta), antes);
        QCOMPARE(textoControl(ficha->caja("CALLE")), QString("Belgrano"));
        QCOMPARE(g->item(fila, 1)->text(), valor);
        QCOMPARE(QPoint(g->currentRow(), g->currentColumn()), QPoint(fila, 1));

        avisos.clear();
        escribir(corregido);
        ficha->UtilLum1_click("GRABAR");
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(avisos.isEmpty() ? QString() : avisos.last().prompt));
        QCOMPARE(leer(consulta), QStringList{"Belgrano|" + corregido});
    }

    // A write of the save refused by the database once the save's writes are on their way (on a
    // server they go together with the commit): none of them is kept, the log line neither, the
    // clerk is told with the engine's words and the card keeps what was typed; Retry, once the
    // write is taken, saves it all.
    void laBaseRechazaUnaEscrituraConLasDemas() {
        const bool sqlite = tvtest::backend() == db::Backend::SQLite;
        // There each write runs on its own, and a trigger's refusal reads as the typed value's.
        if (sqlite) QSKIP("the writes go together on a server only");
        const QStringList crear =
            sqlite ? QStringList{"CREATE TRIGGER tst_calle BEFORE UPDATE ON MA_CUENTASADIC WHEN NEW.CALLE = 'Prohibida' "
                                 "BEGIN SELECT RAISE(ABORT, 'calle prohibida'); END"}
                   : QStringList{"CREATE FUNCTION tst_calle() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.\"CALLE\" = "
                                 "'Prohibida' THEN RAISE EXCEPTION 'calle prohibida'; END IF; RETURN NEW; END $$",
                                 "CREATE TRIGGER tst_calle BEFORE UPDATE ON \"MA_CUENTASADIC\" FOR EACH ROW EXECUTE "
                                 "FUNCTION tst_calle()"};
        const QStringList quitar = sqlite ? QStringList{"DROP TRIGGER tst_calle"}
                                          : QStringList{"DROP TRIGGER tst_calle ON \"MA_CUENTASADIC\"", "DROP FUNCTION tst_calle()"};
        const auto nativas = [&](const QStringList& l) {
            for (const QString& sql : l) {
                otra->errors().clear();
                otra->executeNative(sql);
                QVERIFY2(otra->errors().isEmpty(), qPrintable(sql));
            }
        };
        nativas(crear);
        ficha.abrirCuenta("110301000001");
        setTextoControl(ficha->caja("Razon_Social"), "Alfa Cambiada");
        setTextoControl(ficha->caja("CALLE"), "Prohibida");
        const QStringList antes = estado(*otra);
        QStringList alAvisar;
        const QString aviso = grabarRechazada([&] { alAvisar = estado(*otra); }, [&] { nativas(quitar); });
        QVERIFY2(aviso.contains("calle prohibida"), qPrintable(aviso));
        QCOMPARE(alAvisar, antes);
        QVERIFY(!ficha->ErrorValidacion);
        const QStringList despues = estado(*otra);
        QCOMPARE(despues.mid(0, 2), (QStringList{"Alfa Cambiada", "Prohibida"}));
        QCOMPARE(despues.at(2).toInt(), antes.at(2).toInt() + 1);
        QCOMPARE(cn().transactionLevel(), 0);
    }

    // The database itself refuses the write: on SQLite the file may not grow (a full disk), on
    // PostgreSQL the session may only read. The clerk is told plainly that the account was not
    // saved and nothing was half written, with the engine's words; Retry once it takes writes
    // again saves.
    void laBaseRechazaLaEscritura() {
        const bool sqlite = tvtest::backend() == db::Backend::SQLite;
        auto limitar = [&](bool si) {
            cn().errors().clear();
            if (!sqlite) {
                cn().executeNative(si ? "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"
                                      : "SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE");
            } else if (si) {
                // Every page in use and none more allowed: the long text needs pages of its own.
                cn().executeNative("VACUUM");
                auto n = cn().executeNative("PRAGMA page_count");
                QVERIFY(n && n->isOpen() && !n->eof());
                cn().executeNative("PRAGMA max_page_count = " + n->value(0).toString());
            } else {
                cn().executeNative("PRAGMA max_page_count = 1073741823");
            }
            QVERIFY2(cn().errors().isEmpty(),
                     qPrintable(cn().errors().isEmpty() ? QString() : cn().errors().first().description));
        };
        ficha.abrirCuenta("110301000001");
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        setTextoControl(ficha->caja("MANUAL"), QString(40000, 'x'));
        const QStringList antes = estado(*otra);
        limitar(true);
        QStringList alAvisar;
        QString calleAlAvisar;
        const QString aviso = grabarRechazada(
            [&] {
                alAvisar = estado(*otra);
                calleAlAvisar = textoControl(ficha->caja("CALLE"));
            },
            [&] { limitar(false); });
        QVERIFY2(aviso.contains(sqlite ? "database or disk is full" : "read-only"), qPrintable(aviso));
        QVERIFY(!aviso.contains("Ha ocurrido el Siguiente Error"));
        QCOMPARE(avisos.first().style & 0xF, int(vbRetryCancel));
        QCOMPARE(alAvisar, antes);
        QCOMPARE(calleAlAvisar, QString("Belgrano"));
        QVERIFY(!ficha->ErrorValidacion);
        QCOMPARE(estado(*otra).mid(0, 2), (QStringList{"Alfa SA", "Belgrano"}));
    }
};
TV_DB_TEST(TstDosEstaciones)

#include "tst_conexion.moc"
