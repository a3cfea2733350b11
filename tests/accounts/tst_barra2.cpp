// The card's second command bar: what each item hands to the outputs, windows and programs of
// the suite for the account on screen, and the rows it leaves for the map program.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/salidas.h"
#include "accounts/card/ventanas.h"
#include "common/config_fixture.h"
#include "controls/toolbar/utillum.h"
#include "data/cachesesion.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "support/servicios_grabados.h"
#include "support/tvtest.h"
#include "ui/fields/dll_texto.h"
#include "ventanaweb_fixture.h"
#include "support/ficha_fixture.h"
#include <QFile>
#include <QTemporaryDir>

using namespace tv;

namespace {

// The quick entry window as a user who accepts it after the taxpayer register filled its boxes.
class CliEventualAceptado : public tvtest::VentanasGrabadas {
public:
    // Cancelled by default. init() installs a new object for each data row, so a test that sets
    // this to true does not affect the next row.
    bool aceptar = false;
    CajasVentana recibidas;
    bool FrmCliEventual(bool EsDesdeMaestro, bool esCliente, CajasVentana& txtFields) override {
        // The base class records the request before the answer is decided, so a cancelled window
        // still appears in renglones().
        VentanasGrabadas::FrmCliEventual(EsDesdeMaestro, esCliente, txtFields);
        recibidas = txtFields;
        if (!aceptar) return false;
        // These values differ from what abrir() types, so quickEntryBack() can tell which boxes
        // were copied back. FAX is deliberately empty: accepting must blank the card's fax, not
        // keep the old one.
        const char* const registro[][2] = {{"CONTACTO", "Padron SA"},
                                           {"CALLE", "Rivadavia 900"},
                                           {"CPOSTAL", "1002"},
                                           {"LOCALIDAD", "CABA"},
                                           {"NUMERO_DOCUMENTO", "30-70000000-1"},
                                           {"IVA", "1"},
                                           {"PROVINCIA", "2"},
                                           {"FANTASIA", "Padroncito"},
                                           {"DOCUMENTOTIPO", "80"},
                                           {"FAX", ""},
                                           {"MAIL", "padron@x.com"}};
        for (const auto& r : registro) txtFields[QLatin1String(r[0])] = QString::fromLatin1(r[1]);
        return true;
    }
};

// Returns an empty string when the file cannot be opened, so a caller that must tell a missing
// file from an empty one checks existence first, as items() does.
QString leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Each test opens a real card over a freshly seeded company database, triggers a bar item, and
// compares what the recorders, the page list and the stub programs received. Qt Test runs init()
// and cleanup() around every data row, so rows share only the temporary folder and the page server
// started in initTestCase().
class TstBarra2 : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    QTemporaryDir programas;
    tvtest::FichaPrueba ficha;
    // Borrowed pointer: init() moves the owning unique_ptr into instalarServiciosVentanas(), so
    // use it only between init() and cleanup().
    CliEventualAceptado* ventanas = nullptr;
    tvtest::SalidasGrabadas* salidasPedidas = nullptr; // the outputs the command bar asked for
    PaginasAgencias paginas;

    // A stand-in for a program of the suite: writes each argument on a line of <name>.args.
    void programa(const QString& nombre) {
        const QString registro = programas.path() + "/" + nombre + ".args";
        QFile stub(programas.path() + "/" + nombre);
        QVERIFY(stub.open(QIODevice::WriteOnly));
        // The script writes to a .part file and renames it when done, so the .args file appears
        // only with its full content. items() polls for that name and could otherwise read half a
        // list. Quoting "$@" keeps an argument with blanks, such as "* *", on one line.
        stub.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + registro +
                           ".part'\n"
                           "mv '" +
                           registro + ".part' '" + registro + "'\n")
                       .toUtf8());
        // Flushes the script and releases the write handle before anything tries to run it.
        stub.close();
        // Without the execute permission the card could not start the stub as a program.
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Opens the card in customers or suppliers mode and types the same values into its boxes
    // either way. The returned reference belongs to ficha and is good until cleanup() closes it.
    FrmMaClientes& abrir(bool clientes) {
        ficha.abrir(clientes);
        // The odd values are there to be checked later. MAIL and FAX have outer blanks, which the
        // message drops but the quick entry keeps. NUMERO_DOCUMENTO mixes every separator the
        // province look-up must strip, and RAZON_SOCIAL has an apostrophe that would break
        // unescaped SQL.
        const char* const cajas[][2] = {{"CODIGO", "110301000001"},
                                        {"MAIL", " ventas@dangelo.com "},
                                        {"FAX", " 11-5555-0001 "},
                                        {"NUMERO_DOCUMENTO", "20-12.3 4/5\\6"},
                                        {"RAZON_SOCIAL", "D'Angelo SA"},
                                        {"CALLE", "Av. Colon 120"},
                                        {"LOCALIDAD", "Tandil"},
                                        {"PROVINCIA", "1"},
                                        {"CPOSTAL", "7000"},
                                        {"IVA", "1"},
                                        {"DOCUMENTO_TIPO", "80"},
                                        {"CONTACTO", "Juan"},
                                        {"PAIS", "2"}};
        for (const auto& c : cajas) {
            QWidget* w = ficha->caja(QLatin1String(c[0]));
            // QVERIFY returns without a value, so it cannot be used in a function that returns a
            // reference. A missing box aborts the whole run instead.
            if (!w) qFatal("no box bound to %s", c[0]);
            setTextoControl(w, QString::fromLatin1(c[1]));
        }
        return *ficha;
    }

private slots:
    void initTestCase() {
        // A failure here makes Qt Test skip every test, which is wanted: all stub paths are built
        // from this folder.
        QVERIFY(programas.isValid());
        QVERIFY(paginas.iniciar());
    }
    void init() {
        QVERIFY(company.open());
        Session& s = session();
        // Two different users are in play. ANA is the application user, who owns the aux_Maps rows
        // and is passed as --appuser; "demo" is the database login, whose TA_USUARIOS row
        // messageSender() looks up.
        s.gUsuarioLogeado = "ANA";
        s.gDB->gUsuario = "demo";
        s.gDB->gServidor = "srv";
        s.gDB->gDBName = "demo";
        // TA_USUARIOS stays empty after this, so unless messageSender() adds a row the sender
        // comes from email_de.
        company.clear({"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC", "TA_USUARIOS", "TA_ESTADOS", "aux_Maps"});
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        company.cfg("email_de", " ventas@firma.com ");
        company.cfg("email_Asunto", " Novedades ");
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000001', 'D''Angelo SA', 'CL')");
        // CALLE has outer blanks and PROVINCIA holds a code, so mapRows() can check that the
        // address is trimmed and that '1' becomes "Buenos Aires" through TA_ESTADOS.
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD, CPOSTAL, PROVINCIA) "
                     "VALUES ('110301000001', ' Av. Colon 120 ', 'Tandil', '7000', '1')");
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('1', 'Buenos Aires')");
        // One earlier row for ANA, which a new batch must replace, and one for LUIS, which it must
        // leave alone.
        company.exec("INSERT INTO aux_Maps (RAZON_SOCIAL, Contenido, USUARIO, Nombre) VALUES ('Vieja', 'x', 'ANA', '1'), "
                     "('Otro', 'y', 'LUIS', '2')");
        // The stubs are rewritten for every row because mapRows() deletes one of them. Removing
        // the .args files keeps a hand-off from an earlier row from passing for a new one.
        for (const char* p : {"Orvo_Lum_Maps", "Orvo_CRM", "Orvo_ConsultaCptesCompras"}) {
            programa(p);
            QFile::remove(programas.path() + "/" + p + ".args");
        }
        setCarpetaPrograma(programas.path() + "/");
        salidasPedidas = tvtest::instalar<tvtest::SalidasGrabadas>(instalarServiciosSalidas);
        auto v = std::make_unique<CliEventualAceptado>();
        // The raw pointer has to be taken before the move, which leaves v empty.
        ventanas = v.get();
        instalarServiciosVentanas(std::move(v));
        msgbox::stopScripting();
        // Answers each message box with its default button, so no modal box waits for a user and
        // stalls the test.
        msgbox::setHandler([](const msgbox::Shown& m) { return msgbox::defaultAnswer(m.style); });
        msgbox::clearShown();
        paginas.abiertas.clear();
    }
    void cleanup() {
        // The card closes first, while its recorders are still installed; only then are the
        // services and the program folder reset.
        ficha.cerrar();
        instalarServiciosVentanas(nullptr);
        instalarServiciosSalidas(nullptr);
        setCarpetaPrograma(QString());
        msgbox::stopScripting();
    }

    // Each tag as the bar reports it (upper case) or as typed elsewhere: what the outputs and
    // windows were asked, the program started with its arguments ("<lote>" the card's batch,
    // "~" a text the argument holds), and the notice of an output that is not built yet.
    // clang-format off
    void items_data() {
        // The values of each newRow below must follow this column order and these types, since Qt
        // Test matches them by position.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QStringList>("salidas");
        QTest::addColumn<QStringList>("pedidosVentanas");
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QStringList>("web");   // pages opened: in the default browser, or the look-up window
        const QString formula = "{vt_clientes.Codigo} = '110301000001'";
        const QString orden = "+{vt_clientes.razon_social}|";
        // The boxes travel untrimmed. CONTACTO carries the card's RAZON_SOCIAL ("D'Angelo SA"),
        // not its own CONTACTO ("Juan"). The two flags show as their name when true and as an
        // empty field when false.
        const QStringList cliEventual{
            "FrmCliEventual|EsDesdeMaestro|esCliente|CALLE=Av. Colon 120|CONTACTO=D'Angelo SA|CPOSTAL=7000|DOCUMENTOTIPO=80|"
            "FAX= 11-5555-0001 |IVA=1|LOCALIDAD=Tandil|MAIL= ventas@dangelo.com |NUMERO_DOCUMENTO=20-12.3 4/5\\6|PROVINCIA=1"};
        QTest::newRow("envelope, customers") << "IMPRIMIRSOBRE" << true
            << QStringList{"ImprimirReporte|SobreEmpresa|" + formula + "|" + orden} << QStringList() << "" << QStringList()
            << "La opción \"Imprimir Sobre\" todavía no está disponible en este programa." << QStringList();
        QTest::newRow("envelope, suppliers: the customers' view in the formula") << "ImprimirSobre" << false
            << QStringList{"ImprimirReporte|SobreEmpresap|" + formula + "|" + orden} << QStringList() << "" << QStringList()
            << "La opción \"Imprimir Sobre\" todavía no está disponible en este programa." << QStringList();
        QTest::newRow("guide") << "GUIA" << true << QStringList{"FrmGuiaPrint||110301000001"} << QStringList() << ""
            << QStringList() << "La opción \"Guia de Transporte\" todavía no está disponible en este programa." << QStringList();
        QTest::newRow("message") << "EMAIL" << true
            << QStringList{"FrmEnviar|ventas@firma.com|ventas@dangelo.com|Novedades|11-5555-0001"} << QStringList() << ""
            << QStringList() << "La opción \"Enviar Mensaje\" todavía no está disponible en este programa." << QStringList();
        // Fifteen separate arguments, compared one by one. "--fromAux", "=" and "true" are three
        // of them, and the password slot holds the "* *" marker instead of a password.
        QTest::newRow("map") << "MAPS" << true << QStringList() << QStringList() << "Orvo_Lum_Maps"
            << QStringList{"--server", "srv", "--database", "demo", "--user", DbLogin::forDatabase("demo").usuario, "--password", "* *", "--appuser", "ANA",
                           "--CampoFiltrar", "<lote>", "--fromAux", "=", "true"}
            << "" << QStringList();
        QTest::newRow("CRM of the customer") << "CONSULTARCRM" << true << QStringList() << QStringList() << "Orvo_CRM"
            << QStringList{"~@ParametroAdicional=110301000001;"} << "" << QStringList();
        // The card does hold a code in this mode, yet the parameter is expected empty:
        // "@ParametroAdicional=;".
        QTest::newRow("suppliers: purchase documents, no account") << "ConsultarCRM" << false << QStringList()
            << QStringList() << "Orvo_ConsultaCptesCompras" << QStringList{"~@ParametroAdicional=;"} << "" << QStringList();
        QTest::newRow("quick entry") << "ARCA" << true << QStringList() << cliEventual << "" << QStringList()
            << "La opción \"Toma Datos Const. de Inscrip. Arca\" todavía no está disponible en este programa." << QStringList();
        // The same request with the second flag off, so "|esCliente|" becomes "||"; the boxes do
        // not change.
        QTest::newRow("quick entry told the suppliers mode") << "arca" << false << QStringList()
            << QStringList{QString(cliEventual.first()).replace("|esCliente|", "||")} << "" << QStringList()
            << "La opción \"Toma Datos Const. de Inscrip. Arca\" todavía no está disponible en este programa." << QStringList();
        QTest::newRow("central bank: its page in the default browser") << "BANCO" << true << QStringList() << QStringList()
            << "" << QStringList() << "" << QStringList{"https://" + ajustesConsultaWeb().HostBCRA + "/BCRAyVos/Situacion_Crediticia.asp"};
        // The typed "20-12.3 4/5\6" loses its dash, dot, blank, slash and backslash and reaches
        // the address as 20123456.
        QTest::newRow("province: the window, the CUIT without separators") << "ARBA" << false << QStringList()
            << QStringList() << "" << QStringList() << ""
            << QStringList{"Consulta Contribuyentes ARBA|/Aplicaciones/EstadoDeuda.asp?cuit=20123456"};
        // A tag the bar does not know must do nothing at all: no request, no program, no page and
        // no notice.
        QTest::newRow("unknown tag") << "NUEVO" << true << QStringList() << QStringList() << "" << QStringList() << "" << QStringList();
        QTest::newRow("empty tag") << "" << true << QStringList() << QStringList() << "" << QStringList() << "" << QStringList();
    }
    // clang-format on
    void items() {
        QFETCH(QString, tag);
        QFETCH(bool, clientes);
        QFETCH(QStringList, salidas);
        QFETCH(QStringList, pedidosVentanas);
        QFETCH(QString, programa);
        QFETCH(QStringList, argumentos);
        QFETCH(QString, aviso);
        QFETCH(QStringList, web);
        FrmMaClientes& f = abrir(clientes);
        // Drops any notice raised while the card was opening, so that only those caused by the
        // click are compared.
        msgbox::clearShown();
        // Emitting the signal also checks that the bar is connected to the card; mapRows() calls
        // the handler directly.
        emit f.UtilLum2->click(tag);
        QCOMPARE(salidasPedidas->renglones(), salidas);
        QCOMPARE(ventanas->renglones(), pedidosVentanas);
        QStringList avisos;
        for (const auto& m : msgbox::shown()) avisos << m.prompt;
        QCOMPARE(avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(paginas.abiertas, web);
        // No box changes when the quick entry window is not accepted.
        QCOMPARE(f.textoDe("RAZON_SOCIAL"), QString("D'Angelo SA"));
        // An accepted quick entry would set the country to 1, so a 2 here shows that nothing was
        // copied back.
        QCOMPARE(f.textoDe("PAIS"), QString("2"));

        for (const char* p : {"Orvo_Lum_Maps", "Orvo_CRM", "Orvo_ConsultaCptesCompras"}) {
            const QString registro = programas.path() + "/" + p + ".args";
            if (programa != QLatin1String(p)) {
                // A program runs in its own process, so one started by mistake is given a moment
                // to leave its file before its absence is checked.
                QTest::qWait(50);
                QVERIFY2(!QFile::exists(registro), p);
                continue;
            }
            // Polls while the event loop runs, because the stub finishes some time after the click
            // returns.
            QTRY_VERIFY(QFile::exists(registro));
            // Skipping empty parts drops the piece after the last line break. An empty argument
            // would vanish too, so the expected lists must not contain one.
            const QStringList a = leer(registro).split('\n', Qt::SkipEmptyParts);
            // Must come before the loop, which indexes both lists with the same counter.
            QCOMPARE(a.size(), argumentos.size());
            for (int i = 0; i < a.size(); ++i) {
                // The batch identifier is made during the click, so the row can only name it as
                // "<lote>" and the real value is read from the card here.
                const QString esperado = argumentos[i] == "<lote>" ? f.FiltroMapa : argumentos[i];
                if (esperado.startsWith('~')) QVERIFY2(a[i].contains(esperado.mid(1)), qPrintable(a[i]));
                else QCOMPARE(a[i], esperado);
            }
            // The session text never carries a password, only the hand-off marker.
            if (programa != "Orvo_Lum_Maps") QVERIFY2(a.first().contains("@Password=* *;"), qPrintable(a.first()));
        }
        // Only the map item rewrites ANA's rows. For every other tag her earlier row must still be
        // there.
        const int vieja = company.scalar("SELECT COUNT(*) FROM aux_Maps WHERE RAZON_SOCIAL = 'Vieja'").toInt();
        QCOMPARE(vieja, programa == "Orvo_Lum_Maps" ? 0 : 1);
    }

    // The account on the card as the map program's batch: the user's earlier rows go, another
    // user's stay; a missing program is said after the rows are written.
    void mapRows() {
        FrmMaClientes& f = abrir(true);
        QVERIFY(f.CrearAux());
        const QString lote = f.FiltroMapa;
        QVERIFY2(lote.size() == 13 || lote.size() == 14, qPrintable(lote));
        const auto filas = company.rows("SELECT RAZON_SOCIAL, Contenido, Nombre FROM aux_Maps WHERE USUARIO = 'ANA'");
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][0].toString(), QString("D'Angelo SA"));
        // Street, town, postal code and province name, joined by single blanks; the stored street
        // " Av. Colon 120 " has lost its outer ones.
        QCOMPARE(filas[0][1].toString(), QString("Av. Colon 120 Tandil 7000 Buenos Aires"));
        QCOMPARE(filas[0][2].toString(), lote);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM aux_Maps WHERE USUARIO = 'LUIS'").toInt(), 1);

        // With the stub gone the launch must fail, which lets the test see what is left behind
        // when the map program is missing.
        QFile::remove(programas.path() + "/Orvo_Lum_Maps");
        msgbox::clearShown();
        f.UtilLum2_click("MAPS");
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY(msgbox::shown().first().prompt.startsWith("No se encontro el programa de mapas: "));
        QVERIFY(f.FiltroMapa != QString());
        // Still one row: the second batch replaced the first instead of adding to it, and the
        // failed launch did not undo it.
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM aux_Maps WHERE USUARIO = 'ANA'").toInt(), 1);

        // A province code the provinces table does not hold sends no row; the earlier batch goes.
        company.exec("UPDATE MA_CUENTASADIC SET PROVINCIA = '9' WHERE CODIGO = '110301000001'");
        // The province box on the card still says 1, so the missing row shows that the address is
        // read from the table. CrearAux() reports success even when it writes no row.
        QVERIFY(f.CrearAux());
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM aux_Maps WHERE USUARIO = 'ANA'").toInt(), 0);
    }

    // The envelope selects each comma-separated code; an apostrophe in a code stays inside its text.
    // clang-format off
    void envelopeFormula_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("formula");
        QTest::newRow("one code, trimmed") << " 110301000001 " << "{vt_clientes.Codigo} = '110301000001'";
        // There is no blank between a closing quote and the next "or"; the formula is compared
        // letter by letter.
        QTest::newRow("a list") << "A,B,C"
                                << "{vt_clientes.Codigo} = 'A'or {vt_clientes.Codigo} = 'B'or {vt_clientes.Codigo} = 'C'";
        // An empty code still gives one comparison, against an empty text, not an empty formula
        // that would select every account.
        QTest::newRow("empty") << "" << "{vt_clientes.Codigo} = ''";
        QTest::newRow("apostrophe") << "O'B" << "{vt_clientes.Codigo} = 'O''B'";
    }
    // clang-format on
    void envelopeFormula() {
        QFETCH(QString, codigo);
        QFETCH(QString, formula);
        FrmMaClientes& f = abrir(true);
        // Replaces the code abrir() typed, so the formula must come from the box as it stands at
        // the click.
        f.ponerTexto("CODIGO", codigo);
        f.UtilLum2_click("IMPRIMIRSOBRE");
        QCOMPARE(salidasPedidas->pedidos().size(), 1);
        // Entry 0 of the recorded data is the report name and entry 1 the selection formula.
        QCOMPARE(salidasPedidas->pedidos().first().datos.value(1), formula);
    }

    // The message's sender: the database login's user row decides when there is one.
    // clang-format off
    void messageSender_data() {
        QTest::addColumn<QString>("fila");          // the TA_USUARIOS row of the login ("" none, "NULL" a null address)
        QTest::addColumn<QString>("emailUsuario");  // the "email_usuario" setting ("" no such key)
        QTest::addColumn<QString>("remitente");
        // Without a user row the email_usuario setting is ignored, even though it is present here.
        QTest::newRow("no user row: the trimmed email_de") << "" << " cfg@x.com " << "ventas@firma.com";
        QTest::newRow("the user's own address") << "ana@firma.com" << " cfg@x.com " << "ana@firma.com";
        // Unlike email_de, this setting is used untrimmed, so its blanks are expected in the
        // sender.
        QTest::newRow("no own address: the setting as stored") << "NULL" << " cfg@x.com " << " cfg@x.com ";
        QTest::newRow("neither: a missing key reads as one blank") << "NULL" << "" << " ";
    }
    // clang-format on
    void messageSender() {
        QFETCH(QString, fila);
        QFETCH(QString, emailUsuario);
        QFETCH(QString, remitente);
        // The row is stored as DEMO while init() logs in as "demo", so the look-up has to match
        // regardless of case.
        if (!fila.isEmpty())
            company.exec("INSERT INTO TA_USUARIOS (NOMBRE, email_usuario) VALUES ('DEMO', " +
                         (fila == "NULL" ? QString("NULL") : "'" + fila + "'") + ")");
        if (!emailUsuario.isEmpty()) company.cfg("email_usuario", emailUsuario);
        // Comes after the inserts and before the card opens, so that settings cached earlier
        // cannot hide the ones just written.
        session().gCache->olvidar();
        FrmMaClientes& f = abrir(true);
        f.UtilLum2_click("EMAIL");
        QCOMPARE(salidasPedidas->pedidos().size(), 1);
        QCOMPARE(salidasPedidas->pedidos().first().datos.value(0), remitente);
    }

    // Accepted, the quick entry window's boxes come back to the card (country fixed to 1, the
    // document type the quick entry holds, its trade name as the contact, the address's number
    // in its own box); cancelled, nothing changes.
    // clang-format off
    void quickEntryBack_data() {
        QTest::addColumn<bool>("aceptar");
        QTest::addColumn<QStringList>("cajas");  // RAZON_SOCIAL, CALLE, CPOSTAL, LOCALIDAD, NUMERO_DOCUMENTO, IVA,
                                                 // PROVINCIA, CONTACTO, PAIS, DOCUMENTO_TIPO, FAX, MAIL
        QTest::newRow("accepted") << true
            << QStringList{"Padron SA", "Rivadavia", "1002", "CABA", "30-70000000-1", "1", "2", "Padroncito", "1", "80",
                           "", "padron@x.com"};
        // Exactly what abrir() typed, outer blanks included.
        QTest::newRow("cancelled") << false
            << QStringList{"D'Angelo SA", "Av. Colon 120", "7000", "Tandil", "20-12.3 4/5\\6", "1", "1", "Juan", "2", "80",
                           " 11-5555-0001 ", " ventas@dangelo.com "};
    }
    // clang-format on
    void quickEntryBack() {
        QFETCH(bool, aceptar);
        QFETCH(QStringList, cajas);
        // Must be set before the click, since the window reads it when it is called.
        ventanas->aceptar = aceptar;
        FrmMaClientes& f = abrir(true);
        emit f.UtilLum2->click("ARCA");
        // Same order as the values in the cajas column; the two lists are compared by position.
        const char* const campos[] = {"RAZON_SOCIAL", "CALLE",     "CPOSTAL",  "LOCALIDAD", "NUMERO_DOCUMENTO",
                                      "IVA",          "PROVINCIA", "CONTACTO", "PAIS",      "DOCUMENTO_TIPO",
                                      "FAX",          "MAIL"};
        QStringList leidas;
        for (const char* c : campos) leidas << f.textoDe(QLatin1String(c));
        QCOMPARE(leidas, cajas);
    }

    // SHIFT+F3, F5 and F6 run the bar's look-ups.
    void shortcuts() {
        FrmMaClientes& f = abrir(false);
        // The codes are F3, F5 and F6 in that order, and the 1 stands for SHIFT held down.
        for (int tecla : {114, 116, 117}) f.Form_KeyDown(tecla, 1);
        QStringList v = ventanas->renglones();
        // Keeps only the window's name, the part before the first bar; items() already checks the
        // boxes.
        for (QString& x : v) x = x.section('|', 0, 0);
        QCOMPARE(v, QStringList{"FrmCliEventual"});
        // F5 and F6 each open one page, in key order: the central bank first, then the province.
        // The count is checked before the list is indexed.
        QCOMPARE(paginas.abiertas.size(), 2);
        QVERIFY(paginas.abiertas[0].endsWith("/BCRAyVos/Situacion_Crediticia.asp"));
        QVERIFY(paginas.abiertas[1].startsWith("Consulta Contribuyentes ARBA|"));
    }
};
TV_DB_TEST(TstBarra2)

#include "tst_barra2.moc"
