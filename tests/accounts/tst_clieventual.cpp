// The quick entry window: opened from the card (values in and back, Esc, the occasional account),
// the accounts it creates on its own, the validation of its boxes, and the next free code.
#include "accounts/card/ultimocodigo.h"
#include "accounts/clieventual_fixture.h"
#include "accounts/contacts/frmclieventual.h"
#include "accounts/contacts/ventanascontactos.h"
#include "common/config_fixture.h"
#include "data/session.h"
#include "lookup/busqueda/busquedacodigo.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "modal_fixture.h"
#include "support/tvtest.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

using namespace tv;

namespace {

using Cajas = QMap<QString, QString>;
using Columnas = QMap<QString, QString>; // "TABLE.COLUMN" -> value expected in the created row

// The chart of the tests: chapter 1, sub-chapter 1, heading 2, sub-heading 4 digits (codes of 8).
void planDeOcho(tvtest::CompanyDb& company) {
    // The widths add up to 1 + 1 + 2 + 4 = 8, and the last two levels have no digits. The heading
    // 1103 therefore leaves four digits for the account, which is why the first client code
    // expected further down is 11030001 and the first supplier code under 2101 is 21010001.
    const char* digitos[][2] = {{"DIGITOS_CAPITULO", "1"}, {"DIGITOS_SUBCAPITULO", "1"}, {"DIGITOS_RUBRO", "2"},
                                {"DIGITOS_SUBRUBRO", "4"}, {"DIGITOS_CUENTA", "0"},      {"DIGITOS_SUBCUENTA", "0"}};
    for (const auto& d : digitos) company.cfg(d[0], d[1]);
    session().gTituloClientes = "1103";
    session().gTituloProveedores = "2101";
}

// Writes an account as the pair of rows the window works with: the main row carries the list it
// belongs to (CL for clients, PR for suppliers) and the companion row carries the document number.
// The arguments are pasted into the SQL text as they come, so keep apostrophes out of them; the
// number keeps its dashes and blanks, which the search by document depends on.
void cuenta(tvtest::CompanyDb& company, const QString& codigo, const QString& vista, const QString& documento) {
    company.exec(
        QString("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('%1', 'Cuenta %1', '%2')").arg(codigo, vista));
    company.exec(QString("INSERT INTO MA_CUENTASADIC (CODIGO, NUMERO_DOCUMENTO) VALUES ('%1', '%2')").arg(codigo, documento));
}

// Sets the text directly, with no focus change and no call to CampoValida, so nothing is validated
// here. Boxes that are not in the map keep what the window loaded into them. The order is that of
// the map's keys, not the order in which the test wrote them.
void poner(FrmCliEventual& w, const Cajas& cajas) {
    for (auto it = cajas.cbegin(); it != cajas.cend(); ++it) w.caja(it.key())->setText(it.value());
}

// Runs `accion` on the modal window as soon as it shows.
void alMostrar(std::function<void(FrmCliEventual&)> accion) {
    // Has to be called before the call that opens the window, because that one does not return
    // until the window closes. The second function closes the window by rejecting it, so an action
    // that leaves it open need not hang the test.
    tvtest::alMostrarModal<FrmCliEventual>(std::move(accion), [](FrmCliEventual& w) { w.reject(); });
}

} // namespace

// Qt Test runs init and cleanup around each data row, so a row starts from freshly loaded tables
// and shares no accounts with the one before. The tests reach the window in two ways: through
// VentanasContactos, as the card does, with a modal call and a map of boxes that goes in and comes
// back; or through abrir, which returns at once and lets the test drive the window directly.
class TstCliEventual : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Holds the window opened by abrir. The reference a test gets from it is good until cleanup
    // calls cerrar.
    VentanaCliEventual ventana;

    FrmCliEventual& abrir(bool cliente) { return ventana.abrir(cliente); }
    // Reads a single value as text. A setting that has no row is compared with an empty string in
    // desdeLaFicha, so use a COUNT, as altaRechazada does, when a missing row has to be told apart
    // from a blank one.
    QString uno(const QString& sql) { return company.scalar(sql).toString(); }
    // Counts both lists together, including the accounts a test stored beforehand: a row that
    // starts with one account and creates another expects 2.
    int cuentas() { return company.scalar("SELECT COUNT(*) FROM MA_CUENTAS").toInt(); }
    // A trigger that refuses every companion row, written in each backend's own words.
    void rechazarAdicionales(bool on) {
        // Works on the same connection the window uses, through executeNative, because trigger
        // syntax differs between the two databases.
        db::Connection& c = session().gDB->gCnn();
        if (c.backend() == db::Backend::SQLite) {
            c.executeNative(on ? "CREATE TRIGGER tst_rechazo BEFORE INSERT ON MA_CUENTASADIC BEGIN "
                                 "SELECT RAISE(ABORT, 'fila rechazada'); END"
                               : "DROP TRIGGER IF EXISTS tst_rechazo");
        } else if (on) {
            // PostgreSQL keeps the trigger's body in a function, which must exist before the
            // trigger that names it. Switching off drops the trigger and leaves the function
            // behind; OR REPLACE lets the next switch on define it again without a clash.
            c.executeNative("CREATE OR REPLACE FUNCTION tst_rechazo() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'fila rechazada'; END $$");
            // The quotes keep the table name in capitals; PostgreSQL would fold an unquoted name
            // to lower case and look for another table.
            c.executeNative("CREATE TRIGGER tst_rechazo BEFORE INSERT ON \"MA_CUENTASADIC\" "
                            "FOR EACH ROW EXECUTE FUNCTION tst_rechazo()");
        } else {
            // IF EXISTS lets cleanup switch the refusal off after any test, including those that
            // never switched it on.
            c.executeNative("DROP TRIGGER IF EXISTS tst_rechazo ON \"MA_CUENTASADIC\"");
        }
        // Drops whatever these statements left in the connection's error list, so that it is not
        // taken for an error of the window's own statements.
        c.errors().clear();
    }

private slots:
    void init() {
        QVERIFY(company.open());
        // TA_CONFIGURACION is emptied too, so the digits of the chart have to be written after
        // this line and not before.
        company.clear({"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC", "TA_ESTADOS", "TA_CONDIVA", "TA_TIPODOCUMENTO",
                       "ta_codigospostales"});
        planDeOcho(company);
        // One code is stored with blanks on the left and the other without. Typing "1" must find '
        // 1' and typing "2" must find '2', so the look-up cannot rest on an exact match of the
        // stored text.
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   1', 'Buenos Aires'), ('2', 'Cordoba')");
        company.exec("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('1', 'Responsable Inscripto'), "
                     "('3', 'Consumidor Final'), ('6', 'Monotributo')");
        // The CUIT type has a padded code and a description with dots, lower case and blanks
        // around it. The window still has to arrive at "80" when it loads, and sinTipoCuit deletes
        // this row to show that the value comes from the table.
        company.exec("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('96', 'DNI'), ('  80', ' c.u.i.t. '), "
                     "('3', 'Otro')");
        company.exec("INSERT INTO ta_codigospostales (cp, Localidad, idProvincia) VALUES ('1842', 'Monte Grande', '1')");
        msgbox::stopScripting();
        // Message boxes are answered at once with the default for their style, so none waits for a
        // user. Clearing the list afterwards makes shown() count the messages of the current row
        // alone.
        msgbox::setHandler([](const msgbox::Shown& m) { return msgbox::defaultAnswer(m.style); });
        msgbox::clearShown();
    }
    // Runs after a failed check as well, so what a test leaves half done is undone here: the
    // window is closed, the refusing trigger is dropped and the hook is removed. The hook set by
    // consultar holds a reference to a list local to that test and must not outlive it.
    void cleanup() {
        ventana.cerrar();
        rechazarAdicionales(false);
        msgbox::stopScripting();
        Lib_ClsCons3::setAntesDeMostrar({});
    }

    // ---- opened from the card --------------------------------------------------------------------

    // clang-format off
    void desdeLaFicha_data() {
        QTest::addColumn<QString>("configuracion");   // "KEY=value", or empty
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("aceptada");
        QTest::addColumn<int>("cuentasCreadas");
        QTest::addColumn<QString>("claveEventual");   // CUENTACONSUMIDORFINAL afterwards
        QTest::addColumn<QString>("proceso");         // the status line as the window shows
        const QString soloEventuales = "segun configuracion NO PERMITIDO ALTA DE CLIENTE HABITUAL";

        QTest::newRow("F2 acepta sin escribir") << "" << int(Qt::Key_F2) << true << 0 << "" << "...";
        // Opened from the card, F2 accepts even when habitual clients may not be created, since it
        // writes no account; the setting shows in the status line alone. In the standalone window
        // the same setting disables the button, as ventanaSola checks.
        QTest::newRow("F2 acepta con solo eventuales") << "AltaClientesSoloEventuales=SI" << int(Qt::Key_F2) << true << 0
                                                       << "" << soloEventuales;
        // The code 11039999 has no row in MA_CUENTAS, and still none is created: a filled setting
        // is enough for F3 to accept and to leave the setting as it was.
        QTest::newRow("F3 con la cuenta eventual configurada") << "CUENTACONSUMIDORFINAL=11039999" << int(Qt::Key_F3) << true
                                                               << 0 << "11039999" << "...";
        // With the setting empty, F3 creates the account first: the heading 1103 has no clients
        // yet, so it gets 11030001, and that code is written to the setting.
        QTest::newRow("F3 sin cuenta eventual la crea") << "" << int(Qt::Key_F3) << true << 1 << "11030001" << "...";
        QTest::newRow("Esc") << "" << int(Qt::Key_Escape) << false << 0 << "" << "...";
    }
    // clang-format on
    void desdeLaFicha() {
        QFETCH(QString, configuracion);
        QFETCH(int, tecla);
        QFETCH(bool, aceptada);
        QFETCH(int, cuentasCreadas);
        QFETCH(QString, claveEventual);
        QFETCH(QString, proceso);
        // The key is the part before the first equals sign and the value is everything after it,
        // so a value may itself contain that sign.
        if (!configuracion.isEmpty()) company.cfg(configuracion.section('=', 0, 0), configuracion.section('=', 1));
        VentanasContactos servicios;
        QVERIFY(servicios.disponible("FrmCliEventual"));
        QVERIFY(!servicios.disponible("FrmRiesgoCrediticioBCRA"));
        Cajas cajas{{"CONTACTO", "Perez Juan"}, {"CALLE", "Mitre 10"}, {"PROVINCIA", "2"}, {"NUMERO_DOCUMENTO", "20-12345678-6"}};
        QStringList vistas;
        // This runs inside the modal call further down, while the test is blocked there. It
        // therefore collects what it sees in a list, and the comparisons wait until the call has
        // returned.
        alMostrar([&](FrmCliEventual& w) {
            (void)QTest::qWaitFor([&] { return w.isActiveWindow(); }, 2000);
            vistas << w.windowTitle() << w.cmdAceptar->text() << (w.CmdEventual->isVisible() ? "F3 visible" : "F3 oculto");
            // A QMap goes through its keys in order: CALLE, CONTACTO, NUMERO_DOCUMENTO, PROVINCIA.
            // That is why the expected list has "Mitre 10" before "Perez Juan" and ends with the
            // province "2".
            for (auto it = cajas.cbegin(); it != cajas.cend(); ++it) vistas << w.caja(it.key())->text();
            vistas << w.LblProceso->text();
            w.caja("NUMERO_DOCUMENTO")->setFocus();
            (void)QTest::qWaitFor([&] { return w.caja("NUMERO_DOCUMENTO")->hasFocus(); }, 2000);
            // Leaving the document box asks the register (no certificate here: it says so in the
            // status line, with no message box to take the keys typed next, and changes no box).
            // A province that does not exist, typed and left with Esc or a key: never validated.
            w.caja("PROVINCIA")->setFocus();
            w.caja("PROVINCIA")->setText("99");
            w.caja("CALLE")->setText("Belgrano 5");
            QTest::keyClick(w.caja("PROVINCIA"), Qt::Key(tecla));
            // Read after the key has done its work. The text must still be the one about the
            // certificate: had the province 99 been validated on the way out, its own error would
            // have replaced it.
            vistas << w.LblProceso->text();
        });
        // The map is both input and output. While the window is open it still holds the values
        // passed in, which the function above relies on when it lists the boxes.
        const bool aceptado = servicios.FrmCliEventual(true, true, cajas);
        QCOMPARE(aceptado, aceptada);
        const QString sinCertificado =
            "La ruta informada del certificado (.crt) es incorrecta, verifiquelo y vuelva a intentarlo";
        QCOMPARE(vistas, QStringList({"Cliente | Cliente Eventual", "[F2] Aceptar", "F3 oculto", "Mitre 10", "Perez Juan",
                                      "20-12345678-6", "2", proceso, sinCertificado}));
        // Accepting hands back the boxes as typed, the unvalidated province 99 among them, and
        // also boxes the caller never passed, such as FANTASIA. After Esc the map keeps its
        // earlier values, so CALLE is still "Mitre 10".
        if (aceptada) {
            QCOMPARE(cajas.value("CALLE"), QString("Belgrano 5"));
            QCOMPARE(cajas.value("PROVINCIA"), QString("99"));
            QCOMPARE(cajas.value("CONTACTO"), QString("Perez Juan"));
            QVERIFY(cajas.contains("FANTASIA"));
        } else {
            QCOMPARE(cajas.value("CALLE"), QString("Mitre 10"));
        }
        QCOMPARE(cuentas(), cuentasCreadas);
        QCOMPARE(uno("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTACONSUMIDORFINAL'"), claveEventual);
        if (cuentasCreadas)
            QCOMPARE(uno("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '11030001'"), QString("Consumidor Final"));
        QCOMPARE(msgbox::shown().size(), 0);
    }

    // Accepted from the card, the number must hold for the document type shown: a DNI passes as
    // it is; a CUIT that does not is refused with the window still open and what was typed in it,
    // and goes once corrected.
    // clang-format off
    void aceptarDesdeLaFicha_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("corregido");   // empty: accepted at once
        QTest::newRow("DNI") << "96" << "12345678" << "";
        QTest::newRow("CUIT right") << "  80" << "20-12345678-6" << "";
        // The last digit of a CUIT is a check digit. For 20-12345678 the digits times 5, 4, 3, 2,
        // 7, 6, 5, 4, 3, 2 add up to 148; 148 mod 11 is 5, and 11 - 5 = 6. So the number ending in
        // 7 is refused and the one ending in 6 goes through.
        QTest::newRow("CUIT wrong, then right") << "  80" << "20-12345678-7" << "20-12345678-6";
    }
    // clang-format on
    void aceptarDesdeLaFicha() {
        QFETCH(QString, tipo);
        QFETCH(QString, numero);
        QFETCH(QString, corregido);
        VentanasContactos servicios;
        Cajas cajas{{"CONTACTO", "Perez Juan"}, {"CALLE", "Mitre 10"}, {"DOCUMENTOTIPO", tipo}, {"NUMERO_DOCUMENTO", numero}};
        QStringList rechazos;
        bool abiertaTrasRechazo = false;
        QString calleTrasRechazo;
        alMostrar([&](FrmCliEventual& w) {
            QTest::keyClick(w.caja("CONTACTO"), Qt::Key_F2);
            // The message handler answers during the key press, so the refusal is already on the
            // list here. It is copied before the second F2, which keeps the messages of the first
            // attempt apart.
            for (const auto& m : msgbox::shown()) rechazos << m.prompt;
            // With a number that holds, the first F2 has already accepted the window and there is
            // nothing more to do in it.
            if (corregido.isEmpty()) return;
            abiertaTrasRechazo = w.isVisible();
            calleTrasRechazo = w.caja("CALLE")->text();
            w.caja("NUMERO_DOCUMENTO")->setText(corregido);
            QTest::keyClick(w.caja("CONTACTO"), Qt::Key_F2);
        });
        QVERIFY(servicios.FrmCliEventual(true, true, cajas));
        QCOMPARE(rechazos, corregido.isEmpty() ? QStringList() : QStringList{"El Cuit Informado no es válido!!!"});
        if (!corregido.isEmpty()) {
            QVERIFY(abiertaTrasRechazo);
            QCOMPARE(calleTrasRechazo, QString("Mitre 10"));
        }
        // The type comes back exactly as it went in, blanks included: "  80" does not turn into
        // "80" on its way through the window.
        QCOMPARE(cajas.value("DOCUMENTOTIPO"), tipo);
        QCOMPARE(cajas.value("NUMERO_DOCUMENTO"), corregido.isEmpty() ? numero : corregido);
    }

    // The occasional account is created once: a second F3 takes it from the setting.
    void eventualUnaSolaVez() {
        VentanasContactos servicios;
        // The first turn finds no setting, creates 11030001 and stores it. The second turn starts
        // from a new, empty map but the same database, so it finds the setting filled and the
        // count stays at 1.
        for (int i = 0; i < 2; ++i) {
            Cajas cajas;
            alMostrar([](FrmCliEventual& w) { QTest::keyClick(w.caja("CONTACTO"), Qt::Key_F3); });
            QVERIFY(servicios.FrmCliEventual(true, true, cajas));
        }
        QCOMPARE(cuentas(), 1);
    }

    // ---- standalone creation ---------------------------------------------------------------------

    // clang-format off
    void alta_data() {
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QStringList>("antes");   // statements run before the window opens
        QTest::addColumn<Cajas>("cajas");
        QTest::addColumn<QString>("codigo");      // gCodigo afterwards (empty: nothing written)
        QTest::addColumn<int>("cuentasDespues");
        QTest::addColumn<Columnas>("columnas");   // of the account `codigo`
        QTest::addColumn<QString>("mensaje");     // part of the message shown, empty for none

        // Ten characters longer than what is kept of the street: the row that uses it expects the
        // first 50. The check on the next line guards the length, so that an edit of the text
        // cannot quietly weaken that case.
        const QString largo60 = "Av. Hipolito Yrigoyen 12345 entre Peron y D'Elia, piso 8 B 2";   // 60
        QCOMPARE(largo60.size(), 60);
        const QString cfgs = "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ";

        // The typed name goes to the main row's DESCRIPCION, while the companion row's CONTACTO
        // takes the trade name from FANTASIA. The province is padded to four places and FAX is
        // trimmed, but the document type and the VAT condition stay as typed. With no defaults
        // configured, the sales condition, list, class and reason are stored as blanks. The CASE
        // expression turns the VAT flag into the same text on both databases.
        QTest::newRow("cliente habitual completo")
            << true << int(Qt::Key_F2) << QStringList()
            << Cajas{{"CONTACTO", "Perez Juan"}, {"FANTASIA", "Kiosco Juan"}, {"CALLE", "Mitre 10"}, {"CPOSTAL", "1842"},
                     {"LOCALIDAD", "Monte Grande"}, {"PROVINCIA", "1"}, {"IVA", "1"}, {"DOCUMENTOTIPO", "80"},
                     {"NUMERO_DOCUMENTO", "20-12345678-6"}, {"MAIL", "j@x.com"}, {"FAX", " 4444 "}}
            << "11030001" << 1
            << Columnas{{"MA_CUENTAS.DESCRIPCION", "Perez Juan"}, {"MA_CUENTAS.TIPOVISTA", "CL"},
                        {"MA_CUENTAS.CASE WHEN LIBRO_IVA_VENTAS = 1 THEN 'si' ELSE 'no' END", "si"}, {"CONTACTO", "Kiosco Juan"}, {"CALLE", "Mitre 10"},
                        {"CPOSTAL", "1842"}, {"LOCALIDAD", "Monte Grande"}, {"PROVINCIA", "   1"}, {"PAIS", "   1"},
                        {"DOCUMENTO_TIPO", "80"}, {"NUMERO_DOCUMENTO", "20-12345678-6"}, {"IVA", "1"},
                        {"MAIL", "j@x.com"}, {"FAX", "4444"}, {"IDCOND_CPRA_VTA", "    "}, {"IdLISTA", " "},
                        {"CLASE", " "}, {"IDMOTIVOVTA", "    "}}
            << "";
        // Blank boxes, whether empty or holding just spaces, get stand-by values: a dot for the
        // street and the town, 1 for the postal code and a padded 1 for province, type and VAT
        // condition. The configured condition and reason are padded to four places ('2' becomes "
        // 2"), while the list and the class are stored as they are.
        QTest::newRow("cliente habitual en blanco con valores configurados")
            << true << int(Qt::Key_F2)
            << QStringList{cfgs + "('CondicionVentaDefault', 'DATOS', '2'), ('ZIRK_LISTAPR', 'DATOS', '5'), "
                                  "('ClaseDePrecioDefault', 'DATOS', 'A'), ('MotivoVentasDefault', 'DATOS', '3')"}
            << Cajas{{"CONTACTO", "Sin Datos"}, {"CALLE", "  "}, {"IVA", ""}, {"DOCUMENTOTIPO", " "}}
            << "11030001" << 1
            << Columnas{{"CONTACTO", ""}, {"CALLE", "."}, {"CPOSTAL", "1"}, {"LOCALIDAD", "."}, {"PROVINCIA", "   1"},
                        {"DOCUMENTO_TIPO", "   1"}, {"IVA", "   1"}, {"NUMERO_DOCUMENTO", ""}, {"IDCOND_CPRA_VTA", "   2"},
                        {"IdLISTA", "5"}, {"CLASE", "A"}, {"IDMOTIVOVTA", "   3"}}
            << "";
        // The highest client code is 11030041, so the new one is 11030042. The apostrophes must
        // reach the tables unchanged.
        QTest::newRow("apostrofes y calle de 60")
            << true << int(Qt::Key_F2) << QStringList{"INSERT INTO MA_CUENTAS (CODIGO, TipoVista) VALUES ('11030041', 'CL')"}
            << Cajas{{"CONTACTO", "O'Higgins SRL"}, {"FANTASIA", "L'Amie"}, {"CALLE", largo60}, {"LOCALIDAD", "Villa D'Este"}}
            << "11030042" << 2
            << Columnas{{"MA_CUENTAS.DESCRIPCION", "O'Higgins SRL"}, {"CONTACTO", "L'Amie"}, {"CALLE", largo60.left(50)},
                        {"LOCALIDAD", "Villa D'Este"}}
            << "";
        // An entry starting with CUENTA is not SQL: alta() cuts it into code, list and document
        // number and calls cuenta. Here the number belongs to client 11030007, so F2 takes that
        // code and the count stays at 1. The next two rows repeat this with the dashes on the
        // other side and with blanks around the stored number.
        QTest::newRow("documento con guiones, guardado sin ellos")
            << true << int(Qt::Key_F2) << QStringList{"CUENTA 11030007 CL 20123456786"}
            << Cajas{{"CONTACTO", "Otro"}, {"NUMERO_DOCUMENTO", "20-12345678-6"}} << "11030007" << 1 << Columnas() << "";
        QTest::newRow("documento sin guiones, guardado con ellos")
            << true << int(Qt::Key_F2) << QStringList{"CUENTA 11030007 CL 20-12345678-6"}
            << Cajas{{"CONTACTO", "Otro"}, {"NUMERO_DOCUMENTO", "20123456786"}} << "11030007" << 1 << Columnas() << "";
        QTest::newRow("documento igual al guardado con blancos")
            << true << int(Qt::Key_F2) << QStringList{"CUENTA 11030007 CL  20123456786 "}
            << Cajas{{"CONTACTO", "Otro"}, {"NUMERO_DOCUMENTO", "20123456786"}} << "11030007" << 1 << Columnas() << "";
        // The search by number stays within the list being loaded. The supplier's account is
        // passed over, a client is created with the first free code and two accounts remain.
        QTest::newRow("documento de un proveedor no es de un cliente")
            << true << int(Qt::Key_F2) << QStringList{"CUENTA 21010007 PR 20-12345678-6"}
            << Cajas{{"CONTACTO", "Otro"}, {"NUMERO_DOCUMENTO", "20-12345678-6"}} << "11030001" << 2 << Columnas() << "";
        // A companion row left under the new code belongs to no account: what was typed takes its
        // place, and nothing of the old row passes on to the new account.
        QTest::newRow("fila adicional sobrante con el codigo nuevo")
            << true << int(Qt::Key_F2)
            << QStringList{"INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO_DOCUMENTO, IDVendedor) "
                           "VALUES ('11030001', 'Vieja 1', '27999999990', '   9')"}
            << Cajas{{"CONTACTO", "Perez Juan"}, {"CALLE", "Mitre 10"}} << "11030001" << 1
            << Columnas{{"MA_CUENTAS.DESCRIPCION", "Perez Juan"}, {"CALLE", "Mitre 10"}, {"NUMERO_DOCUMENTO", ""},
                        {"IDVendedor", ""}}
            << "";
        // The next code is worked out from the accounts of the client list alone. It has none, so
        // the result is 11030001, which a supplier already holds. The window must then say so,
        // create nothing and stay open.
        QTest::newRow("codigo ocupado por otra lista")
            << true << int(Qt::Key_F2) << QStringList{"CUENTA 11030001 PR 1"} << Cajas{{"CONTACTO", "Nuevo"}} << "" << 1
            << Columnas() << "11030001 ya existe";
        QTest::newRow("solo eventuales: F2 no crea")
            << true << int(Qt::Key_F2) << QStringList{cfgs + "('AltaClientesSoloEventuales', 'DATOS', 'SI')"}
            << Cajas{{"CONTACTO", "Nuevo"}} << "" << 0 << Columnas() << "";
        QTest::newRow("solo eventuales: F3 crea la eventual")
            << true << int(Qt::Key_F3) << QStringList{cfgs + "('AltaClientesSoloEventuales', 'DATOS', 'SI')"}
            << Cajas{{"CONTACTO", "Nuevo"}} << "11030001" << 1 << Columnas{{"MA_CUENTAS.DESCRIPCION", "Consumidor Final"}}
            << "";
        // F3 ignores the boxes, so the number typed does not lead to client 11030005; the new
        // account follows it as 11030006. Its number, 99999999995, is a well-formed CUIT: nine
        // times the sum of the weights, 41, is 369, 369 mod 11 is 6, and 11 - 6 = 5.
        QTest::newRow("consumidor final, aunque la caja tenga el documento de otro")
            << true << int(Qt::Key_F3) << QStringList{"CUENTA 11030005 CL 20-12345678-6"}
            << Cajas{{"CONTACTO", "Perez"}, {"NUMERO_DOCUMENTO", "20-12345678-6"}, {"CALLE", "Mitre"}, {"MAIL", "a@b"}}
            << "11030006" << 2
            << Columnas{{"MA_CUENTAS.DESCRIPCION", "Consumidor Final"}, {"CONTACTO", ""}, {"CALLE", "."}, {"CPOSTAL", "1"},
                        {"LOCALIDAD", "."}, {"DOCUMENTO_TIPO", "3"}, {"IVA", "3"}, {"NUMERO_DOCUMENTO", "99999999995"},
                        {"MAIL", ""}, {"FAX", ""}, {"PAIS", "   1"}}
            << "";
        // The account is recognised by its number even though it is stored with dashes. No second
        // one is created, and the setting ends up pointing to 11030003.
        QTest::newRow("consumidor final ya cargado, por su numero")
            << true << int(Qt::Key_F3) << QStringList{"CUENTA 11030003 CL 99-99999999-5"} << Cajas() << "11030003" << 1
            << Columnas() << "";
        // Blanks are treated differently from a client's: an empty trade name or street becomes a
        // dot, a town of one space stays a space, and an empty number becomes 111. A configured
        // purchase condition of 0 is stored as "   1", not as 0. The mail typed is not kept, but
        // the trimmed fax is.
        QTest::newRow("proveedor habitual")
            << false << int(Qt::Key_F2) << QStringList{cfgs + "('CondicionCompraDefault', 'DATOS', '0')"}
            << Cajas{{"CONTACTO", "Aceros SA"}, {"FANTASIA", ""}, {"CALLE", ""}, {"LOCALIDAD", " "}, {"CPOSTAL", ""},
                     {"NUMERO_DOCUMENTO", ""}, {"FAX", " 11-5555 "}, {"MAIL", "no@va"}}
            << "21010001" << 1
            << Columnas{{"MA_CUENTAS.DESCRIPCION", "Aceros SA"}, {"MA_CUENTAS.TIPOVISTA", "PR"}, {"CONTACTO", "."},
                        {"CALLE", "."}, {"LOCALIDAD", " "}, {"CPOSTAL", "1"}, {"NUMERO_DOCUMENTO", "111"},
                        {"IDCOND_CPRA_VTA", "   1"}, {"IdMotivoCpra", "   1"}, {"IdLISTA", ""}, {"CLASE", ""},
                        {"FCC_Sin_OC", "1"}, {"FAX", "11-5555"}, {"MAIL", ""}}
            << "";
        // The configured reason ' 4 ' is trimmed and then padded to "   4". As with the clients'
        // occasional account, the name and the fax typed are left out of it.
        QTest::newRow("proveedores varios")
            << false << int(Qt::Key_F3) << QStringList{cfgs + "('MotivoComprasDefault', 'DATOS', ' 4 ')"}
            << Cajas{{"CONTACTO", "Aceros SA"}, {"FAX", "123"}} << "21010001" << 1
            << Columnas{{"MA_CUENTAS.DESCRIPCION", "Proveedores Varios"}, {"CONTACTO", "."}, {"CALLE", "."},
                        {"NUMERO_DOCUMENTO", "11111"}, {"DOCUMENTO_TIPO", "   1"}, {"IVA", "   1"}, {"PROVINCIA", "   1"},
                        {"IdMotivoCpra", "   4"}, {"FAX", ""}, {"FCC_Sin_OC", "1"}}
            << "";
    }
    // clang-format on
    void alta() {
        QFETCH(bool, cliente);
        QFETCH(int, tecla);
        QFETCH(QStringList, antes);
        QFETCH(Cajas, cajas);
        QFETCH(QString, codigo);
        QFETCH(int, cuentasDespues);
        QFETCH(Columnas, columnas);
        QFETCH(QString, mensaje);
        for (const QString& s : antes) {
            // The positions are fixed. In "CUENTA 11030007 CL 20123456786" the code takes 8
            // characters from position 7, the list 2 from position 16, and the rest from 19 on is
            // the number. Because that rest is not trimmed, a row can store a number with blanks
            // around it.
            if (s.startsWith("CUENTA ")) cuenta(company, s.mid(7, 8), s.mid(16, 2), s.mid(19));
            else company.exec(s);
        }
        FrmCliEventual& w = abrir(cliente);
        poner(w, cajas);
        QTest::keyClick(w.caja("CONTACTO"), Qt::Key(tecla));
        // The code reaches gCodigo when F2 is used. After F3 gCodigo stays empty even though an
        // account exists, and the code is looked for in the setting instead, a few lines below.
        QCOMPARE(w.gCodigo, tecla == Qt::Key_F3 ? QString() : codigo);
        QCOMPARE(w.Aceptar, !codigo.isEmpty());
        // The window closes exactly when an account was created or found. When nothing came of the
        // key it has to stay open.
        QCOMPARE(w.isVisible(), codigo.isEmpty());
        QCOMPARE(cuentas(), cuentasDespues);
        if (tecla == Qt::Key_F3 && !codigo.isEmpty())
            QCOMPARE(uno(QString("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '%1'")
                             .arg(cliente ? "CUENTACONSUMIDORFINAL" : "CUENTAPROVEEDORESVARIOS")),
                     codigo);
        for (auto it = columnas.cbegin(); it != columnas.cend(); ++it) {
            // The prefix "MA_CUENTAS." is 11 characters long and, thanks to its dot, does not
            // match names of the companion table. What follows it goes into the SELECT as it
            // stands, so a key can hold an expression as well as a column name.
            const bool principal = it.key().startsWith("MA_CUENTAS.");
            const QString col = principal ? it.key().mid(11) : it.key();
            QCOMPARE(uno(QString("SELECT %1 FROM %2 WHERE CODIGO = '%3'")
                             .arg(col, principal ? "MA_CUENTAS" : "MA_CUENTASADIC", codigo)),
                     it.value());
        }
        // There must be exactly one companion row: none missing, and none doubled where a row was
        // already lying under the new code.
        if (!codigo.isEmpty())
            QCOMPARE(company.scalar(QString("SELECT COUNT(*) FROM MA_CUENTASADIC WHERE CODIGO = '%1'").arg(codigo)).toInt(), 1);
        if (mensaje.isEmpty()) {
            QCOMPARE(msgbox::shown().size(), 0);
        } else {
            QCOMPARE(msgbox::shown().size(), 1);
            QVERIFY2(msgbox::shown().first().prompt.contains(mensaje), qPrintable(msgbox::shown().first().prompt));
        }
    }

    // A companion row the database refuses: neither row stays, nothing is handed back, the
    // occasional account's setting stays empty and the window stays open with what was typed.
    // clang-format off
    void altaRechazada_data() {
        QTest::addColumn<int>("tecla");
        QTest::newRow("habitual") << int(Qt::Key_F2);
        QTest::newRow("eventual") << int(Qt::Key_F3);
    }
    // clang-format on
    void altaRechazada() {
        QFETCH(int, tecla);
        // Switched on before the window opens and left on to the end of the test; cleanup takes it
        // off.
        rechazarAdicionales(true);
        FrmCliEventual& w = abrir(true);
        poner(w, {{"CONTACTO", "Perez Juan"}});
        QTest::keyClick(w.caja("CONTACTO"), Qt::Key(tecla));
        // The trigger stops the companion row alone, so a count of zero shows that the main row
        // was not left behind on its own.
        QCOMPARE(cuentas(), 0);
        QCOMPARE(w.gCodigo, QString());
        QVERIFY(!w.Aceptar);
        QVERIFY(w.isVisible());
        QCOMPARE(w.caja("CONTACTO")->text(), QString("Perez Juan"));
        QCOMPARE(uno("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTACONSUMIDORFINAL'"), QString("0"));
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY2(msgbox::shown().first().prompt.contains("fila rechazada"), qPrintable(msgbox::shown().first().prompt));
        // A transaction left open would keep the statements of the following tests inside it, so
        // the failure path must have ended it.
        QCOMPARE(session().gDB->transaccionAbierta(), false);
    }

    // clang-format off
    void ventanaSola_data() {
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<bool>("soloEventuales");
        QTest::addColumn<QStringList>("vista");
        QTest::newRow("clientes") << true << false
                                  << QStringList{"Cliente | Cliente Eventual", "[F2] Cliente Habitual", "[F3] Cliente Eventual",
                                                 "F2 habilitado", "..."};
        QTest::newRow("clientes solo eventuales")
            << true << true
            << QStringList{"Cliente | Cliente Eventual", "[F2] Cliente Habitual", "[F3] Cliente Eventual", "F2 deshabilitado",
                           "segun configuracion NO PERMITIDO ALTA DE CLIENTE HABITUAL"};
        QTest::newRow("proveedores") << false << false
                                     << QStringList{"Carga de Datos de Proveedores", "[F2] Proveedor Habitual",
                                                    "[F3] Proveedor Eventual", "F2 habilitado", "..."};
    }
    // clang-format on
    void ventanaSola() {
        QFETCH(bool, cliente);
        QFETCH(bool, soloEventuales);
        QFETCH(QStringList, vista);
        // Set before the window opens, since the button and the status line are read straight
        // after opening, with no key pressed.
        if (soloEventuales) company.cfg("AltaClientesSoloEventuales", "SI");
        FrmCliEventual& w = abrir(cliente);
        QCOMPARE(QStringList({w.windowTitle(), w.cmdAceptar->text(), w.CmdEventual->text(),
                              w.cmdAceptar->isEnabled() ? "F2 habilitado" : "F2 deshabilitado", w.LblProceso->text()}),
                 vista);
        QVERIFY(w.CmdEventual->isVisible());
        QVERIFY(!w.CmdSoloAceptar->isVisible());
        // Asks whether the look-up was hidden explicitly, which is what codigoYTab later watches
        // change when a digit is typed.
        QVERIFY(w.BusquedaCodigo1->isHidden());
        // The load validated the VAT condition "1": its description and the CUIT type.
        QCOMPARE(w.lblDetalle(3)->text(), QString("Responsable Inscripto"));
        QCOMPARE(w.caja("DOCUMENTOTIPO")->text(), QString("80"));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinMaxButtonsHint));
    }

    // ---- validation of the boxes -----------------------------------------------------------------

    // clang-format off
    void validacion_data() {
        QTest::addColumn<Cajas>("antes");      // boxes set before (not validated)
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("despues");   // "BOX=text" or "lblDetalle(i)=text" or "proceso=text"
        QTest::addColumn<bool>("error");

        QTest::newRow("provincia guardada con blancos") << Cajas() << "PROVINCIA" << "1"
                                                        << QStringList{"lblDetalle(1)=Buenos Aires", "proceso=..."} << false;
        QTest::newRow("provincia inexistente")
            << Cajas() << "PROVINCIA" << "99" << QStringList{"lblDetalle(1)=...", "proceso=La Provincia ingresada no existe"}
            << true;
        QTest::newRow("provincia vacia") << Cajas() << "PROVINCIA" << " " << QStringList{"proceso=..."} << false;
        // The VAT condition decides the document type: 3 gives type 3, and the next row shows 6
        // giving the CUIT type. The earlier value 96 is there to prove that the box gets
        // overwritten. An empty or unknown condition, in the rows after those, leaves 96 alone.
        QTest::newRow("iva 3 da tipo 3") << Cajas{{"DOCUMENTOTIPO", "96"}} << "IVA" << "3"
                                         << QStringList{"lblDetalle(3)=Consumidor Final", "DOCUMENTOTIPO=3"} << false;
        QTest::newRow("otro iva da el tipo CUIT") << Cajas{{"DOCUMENTOTIPO", "96"}} << "IVA" << " 6 "
                                                  << QStringList{"lblDetalle(3)=Monotributo", "DOCUMENTOTIPO=80"} << false;
        QTest::newRow("iva vacio solo limpia su descripcion")
            << Cajas{{"DOCUMENTOTIPO", "96"}} << "IVA" << "" << QStringList{"lblDetalle(3)=...", "DOCUMENTOTIPO=96"} << false;
        QTest::newRow("iva inexistente")
            << Cajas{{"DOCUMENTOTIPO", "96"}} << "IVA" << "9"
            << QStringList{"lblDetalle(3)=...", "DOCUMENTOTIPO=96", "proceso=La condicion de Iva ingresada no existe"} << true;
        QTest::newRow("tipo de documento") << Cajas() << "DOCUMENTOTIPO" << "96" << QStringList{"lblDetalle(0)=DNI"} << false;
        QTest::newRow("tipo de documento vacio") << Cajas() << "DOCUMENTOTIPO" << "" << QStringList{"lblDetalle(0)=..."} << false;
        QTest::newRow("tipo de documento inexistente")
            << Cajas() << "DOCUMENTOTIPO" << "77"
            << QStringList{"lblDetalle(0)=...", "proceso=El Tipo de Documento ingresado no existe"} << true;
        // A postal code fills the town and the province when they are blank, and a single space
        // counts as blank. The next rows show that typed values win over the table and that an
        // unknown code is no error.
        QTest::newRow("codigo postal llena lo vacio") << Cajas{{"LOCALIDAD", " "}, {"PROVINCIA", ""}} << "CPOSTAL" << "1842"
                                                      << QStringList{"LOCALIDAD=Monte Grande", "PROVINCIA=1"} << false;
        QTest::newRow("codigo postal respeta lo tipeado")
            << Cajas{{"LOCALIDAD", "Lavallol"}, {"PROVINCIA", "2"}} << "CPOSTAL" << "1842"
            << QStringList{"LOCALIDAD=Lavallol", "PROVINCIA=2"} << false;
        QTest::newRow("codigo postal inexistente") << Cajas{{"LOCALIDAD", ""}} << "CPOSTAL" << "9999"
                                                   << QStringList{"LOCALIDAD=", "proceso=..."} << false;
        QTest::newRow("nombre: nada") << Cajas() << "CONTACTO" << "xx" << QStringList{"proceso=..."} << false;
    }
    // clang-format on
    void validacion() {
        QFETCH(Cajas, antes);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QStringList, despues);
        QFETCH(bool, error);
        FrmCliEventual& w = abrir(true);
        poner(w, antes);
        w.caja(campo)->setText(valor);
        // Called directly, without moving the focus, so the row tests the rule itself. When a
        // visit to a box triggers the validation is the subject of unaVezPorVisita.
        w.CampoValida(w.caja(campo));
        QCOMPARE(w.ErrorCampo, error);
        for (const QString& d : despues) {
            const QString que = d.section('=', 0, 0), esperado = d.section('=', 1);
            // In "lblDetalle(3)" the index stands at position 11, right after the bracket, and one
            // character is read, so this notation reaches the labels 0 to 9.
            const QString visto = que == "proceso"               ? w.LblProceso->text()
                                  : que.startsWith("lblDetalle") ? w.lblDetalle(que.mid(11, 1).toInt())->text()
                                                                 : w.caja(que)->text();
            QCOMPARE(visto, esperado);
        }
    }

    // Without the CUIT type in the table, the load leaves the document type empty. A later VAT
    // condition of 1 also writes that empty result over the 96 typed before, instead of keeping
    // it.
    void sinTipoCuit() {
        company.exec("DELETE FROM TA_TIPODOCUMENTO WHERE Codigo = '  80'");
        FrmCliEventual& w = abrir(true);
        QCOMPARE(w.caja("DOCUMENTOTIPO")->text(), QString());
        w.caja("DOCUMENTOTIPO")->setText("96");
        w.caja("IVA")->setText("1");
        w.CampoValida(w.caja("IVA"));
        QCOMPARE(w.caja("DOCUMENTOTIPO")->text(), QString());
    }

    // A box is validated once per visit: by Enter (the focus stays on an error) or by leaving it,
    // with the keyboard or the mouse.
    void unaVezPorVisita() {
        FrmCliEventual& w = abrir(true);
        // Focus moves between boxes in an active window only, and the change may arrive later
        // through the event loop; hence the QTRY checks after each move.
        QApplication::setActiveWindow(&w);
        QLineEdit* prov = w.caja("PROVINCIA");
        QLineEdit* nombre = w.caja("CONTACTO");
        prov->setFocus();
        QTRY_VERIFY(prov->hasFocus());
        prov->setText("99");
        QTest::keyClick(prov, Qt::Key_Return);
        QCOMPARE(w.LblProceso->text(), QString("La Provincia ingresada no existe"));
        QTRY_VERIFY(prov->hasFocus());
        // The status line is reset by hand as a marker. If leaving the box validated it a second
        // time, the error text would come back and the check after the move would see it.
        w.LblProceso->setText("...");
        nombre->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(nombre->hasFocus());
        QCOMPARE(w.LblProceso->text(), QString("...")); // already validated on this visit
        // Returning to the box starts a new visit, so leaving it validates again although the 99
        // has not changed.
        prov->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(prov->hasFocus());
        nombre->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(nombre->hasFocus());
        QCOMPARE(w.LblProceso->text(), QString("La Provincia ingresada no existe"));
        // Enter on a good value moves on.
        prov->setFocus();
        QTRY_VERIFY(prov->hasFocus());
        prov->setText("2");
        QTest::keyClick(prov, Qt::Key_Return);
        QTRY_VERIFY(!prov->hasFocus());
        QCOMPARE(w.lblDetalle(1)->text(), QString("Cordoba"));
    }

    // A condition typed over the one shown (the look-up opens under the box) and Tab: its
    // description shows, as with Enter, and the focus goes on.
    // clang-format off
    void codigoYTab_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descripcion");
        QTest::newRow("3") << "3" << "Consumidor Final";
        QTest::newRow("6") << "6" << "Monotributo";
    }
    // clang-format on
    void codigoYTab() {
        QFETCH(QString, codigo);
        QFETCH(QString, descripcion);
        FrmCliEventual& w = abrir(true);
        QApplication::setActiveWindow(&w);
        QLineEdit* iva = w.caja("IVA");
        iva->setText("1");
        iva->setFocus();
        QTRY_VERIFY(iva->hasFocus());
        // With the old "1" selected, the digit typed replaces it; otherwise the box would end up
        // with two digits.
        iva->selectAll();
        // The key goes to whichever widget has the focus, and the focus is asked for again before
        // the Tab, because the look-up that opens in between may have taken it.
        QTest::keyClick(QApplication::focusWidget(), codigo.at(0).toLatin1());
        QVERIFY(!w.BusquedaCodigo1->isHidden());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(w.BusquedaCodigo1->isHidden());
        QCOMPARE(iva->text(), codigo);
        QCOMPARE(w.lblDetalle(3)->text(), descripcion);
        QTRY_VERIFY(!iva->hasFocus());
    }

    // F5: the consult list of the document numbers, the code table of a coded box, nothing elsewhere.
    // clang-format off
    void consultar_data() {
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("botonF5");
        QTest::addColumn<QString>("desde");   // part of the consult's query, empty: no consult
        QTest::newRow("documento de clientes") << true << "NUMERO_DOCUMENTO" << true << "FROM VT_CLIENTES";
        QTest::newRow("documento de proveedores") << false << "NUMERO_DOCUMENTO" << true << "FROM VT_PROVEEDORES";
        QTest::newRow("provincia") << true << "PROVINCIA" << true << "TA_ESTADOS";
        QTest::newRow("nombre") << true << "CONTACTO" << false << "";
    }
    // clang-format on
    void consultar() {
        QFETCH(bool, cliente);
        QFETCH(QString, campo);
        QFETCH(bool, botonF5);
        QFETCH(QString, desde);
        QStringList consultas;
        // The hook is called before a consult is displayed. It notes the query and cancels the
        // list straight away, so that F5 returns without waiting for a user.
        Lib_ClsCons3::setAntesDeMostrar([&](QWidget* d) {
            if (auto* l = qobject_cast<Lib_FrmCons3*>(d)) {
                consultas << l->sql;
                l->CmdCancelar_Click();
            }
        });
        FrmCliEventual& w = abrir(cliente);
        QApplication::setActiveWindow(&w);
        w.caja(campo)->setFocus();
        QTRY_VERIFY(w.caja(campo)->hasFocus());
        QCOMPARE(w.CmdConsultar->isEnabled(), botonF5);
        QTest::keyClick(w.caja(campo), Qt::Key_F5);
        // Checks the number of consults too: pressing F5 in the name box must open none, and in
        // the others it must open one and no more.
        QCOMPARE(consultas.size(), desde.isEmpty() ? 0 : 1);
        if (!desde.isEmpty()) QVERIFY2(consultas.first().contains(desde, Qt::CaseInsensitive), qPrintable(consultas.first()));
    }

    // A supplier on file with the number typed: its code is taken, whatever the register says.
    void soloAceptarTrasUnCodigo() {
        cuenta(company, "21010004", "PR", "30-70000000-1");
        FrmCliEventual& w = abrir(false);
        // The number is stored with dashes and typed with dots, so the match has to be made on its
        // digits.
        w.caja("NUMERO_DOCUMENTO")->setText("30.70000000.1");
        w.CampoValida(w.caja("NUMERO_DOCUMENTO"));
        QVERIFY(!w.cmdAceptar->isVisible());
        QVERIFY(!w.CmdEventual->isVisible());
        QVERIFY(w.CmdSoloAceptar->isVisible());
        // The validation has already put the code found in gCodigo, before any button is pressed.
        // The remaining button just accepts it, as the two creating buttons are hidden by then.
        QCOMPARE(w.gCodigo, QString("21010004"));
        w.CmdSoloAceptar->click();
        QVERIFY(w.Aceptar);
        QVERIFY(!w.isVisible());
    }

    // ---- next free code --------------------------------------------------------------------------

    // clang-format off
    void ultimoCodigo_data() {
        QTest::addColumn<QStringList>("codigos");   // "code view"
        QTest::addColumn<bool>("proveedor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sin cuentas") << QStringList() << false << "11030001";
        // The highest client code, 11030041, gives 11030042; the supplier code 21010090 is larger
        // but belongs to the other list.
        QTest::newRow("sigue al mayor") << QStringList{"11030007 CL", "11030041 CL", "21010090 PR"} << false << "11030042";
        // Both accounts lie under the heading 1103, so here the list alone tells them apart: the
        // supplier 11030090 gives 11030091 and the client is not considered.
        QTest::newRow("proveedores por su vista") << QStringList{"11030041 CL", "11030090 PR"} << true << "11030091";
    }
    // clang-format on
    void ultimoCodigo() {
        QFETCH(QStringList, codigos);
        QFETCH(bool, proveedor);
        QFETCH(QString, esperado);
        // The code takes 8 characters and the list starts at position 9, after the blank. The
        // document number stays empty because it plays no part in the next code.
        for (const QString& c : codigos) cuenta(company, c.left(8), c.mid(9), "");
        QCOMPARE(UltimoClienteProveedor("1103", proveedor), esperado);
    }
};

// The moc include that follows has to stay at the end: the class is declared in this source file,
// so the code Qt generates for its slots must be compiled together with it.
TV_DB_TEST(TstCliEventual)
#include "tst_clieventual.moc"
