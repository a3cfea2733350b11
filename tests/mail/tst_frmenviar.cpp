// The mail form: how callers open it and what the load leaves in the boxes, the sending account,
// the send command and the exits, the send log and the recipient's contact.
#include "accounts/card/contratoweb.h"
#include "accounts/card/salidas.h"
#include "app/salidaenviar.h"
#include "common/config_fixture.h"
#include "common/store/config.h"
#include "controls/toolbar/utillum.h"
#include "data/programa.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "mail/frmenviar_fixture.h"
#include "mail/transporte.h"
#include "platform/db/batchobserver.h"
#include "support/confirmaralesperar.h"
#include "support/consulta_guion.h"
#include "support/servicios_grabados.h"
#include "support/servidorhttp.h"
#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include "ui/registro/controles.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTimer>

using namespace tv;

namespace {

using tvtest::F;
using tvtest::olvidarForm;

// The card's message command, in the order callers follow.
void abrirComoLaFicha(const QString& de, const QString& para, const QString& asunto, const QString& mensaje = QString()) {
    // The first setTexto already runs the load, so EnvioManual goes in before it, and the values
    // written here land on top of what the load put in the boxes.
    FrmEnviar& f = F();
    f.EnvioManual = true;
    f.setTexto("De", de);
    f.setTexto("Para", para);
    f.setTexto("Asunto", asunto);
    // Null means the caller writes no body and the one from the load stays. An empty but non-null
    // text would still be written and clear the box.
    if (!mensaje.isNull()) f.setTexto("Mensaje", mensaje);
    // The form's variables outlast its window, so a page left by an earlier opening has to be
    // dropped by hand.
    f.ArchivoWeb.clear();
    f.WebBrowser1()->setVisible(false);
    f.Show(false);
}

// The export double each test installs.
tvtest::EnviarGrabado* enviar = nullptr;

// Gives the data of each recorded call with that name, in recorded order, joined with "|". It
// reads through enviar, so it can only be used between init and cleanup.
QStringList pedidosDe(const QString& llamada) {
    QStringList out;
    for (const tvtest::Pedido& p : enviar->pedidos())
        if (p.llamada == llamada) out << p.datos.join('|');
    return out;
}

} // namespace

// The tests share one company database and one form, reached through F(), which loads itself when
// a box or its window is first touched. init therefore drops the form, empties the tables and
// installs a fresh recording double before each test and each data row. Message boxes are answered
// by a handler and recorded, so a test can count them and read their text without anything
// blocking.
class TstFrmEnviar : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Serves as the data folder of the whole class: the query masks, the suite's INI file and the
    // report and page files of the tests are written here.
    QTemporaryDir dir;

    // Takes six values in the column order below, the user name first. An invalid QVariant is
    // stored as NULL, which the account tests tell apart from an empty text.
    void usuario(const QVariantList& valores) {
        // nombre, eMail_Server, email_usuario, email_Password, email_ServerOtro, email_de
        session().gDB->gCnn().executeBound("INSERT INTO TA_USUARIOS (NOMBRE, eMail_Server, email_usuario, email_Password, "
                                           "email_ServerOtro, email_de) VALUES (?, ?, ?, ?, ?, ?)",
                                           valores);
        // A failed QVERIFY leaves only this helper. The test is marked as failed but its own body
        // goes on.
        QVERIFY(session().gDB->gCnn().errors().isEmpty());
        // Reset after the insert, so nothing cached before it can hide the new row.
        session().gCache.reset();
    }

private slots:
    void initTestCase() {
        tvtest::entornoEnCarpeta(dir.path());
        qputenv("TV_DATA_DIR", dir.path().toLocal8Bit());
        // A session on this class's own company before anything reads settings.
        QVERIFY(company.open());
        // The mask path is set after the reset, so the reset cannot undo it.
        ResetConsulta();
        gConsulta().gRutaMascaraConsultas = dir.path() + "/mascaras.txt";
        // The suite's built-in sender, outside the database, its password enciphered.
        QFile ini(dir.path() + "/ZK412qm.INI");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The second argument of encipher names the place where the value is kept, and a user's
        // row has a different one. The cuentaDeEnvio rows that fall back to the suite expect this
        // password back in clear.
        ini.write(
            ("[Email]\r\nRemitente=envios@suite.example\r\nServidor=smtp.suite.example\r\nServidorOtro=mail.suite.example\r\n"
             "Password=" +
             Util().encipher("clave-de-la-suite", "ZK412qm.INI/Email/Password") + "\r\n")
                .toUtf8());
    }
    // Runs before each data row too. The form goes first, so one left by an earlier row is not
    // loaded while its tables are emptied. The user name matters as well: the saved body is looked
    // up under "UM_ADMIN" and the account under the row named ADMIN.
    void init() {
        olvidarForm();
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        session().gParametroAdicional.clear();
        company.clear({"TA_CONFIGURACION", "TA_USUARIOS", "V_MA_EMAILMOV", "MA_CONTACTOS", "MA_CONTACTOS_CUENTAS",
                       "MA_CUENTASADIC", "MA_CUENTAS"});
        // The double must be in place before a test touches the form, because the load itself may
        // export reports through it.
        enviar = tvtest::instalar<tvtest::EnviarGrabado>(instalarServiciosEnviar);
        msgbox::stopScripting();
        // Each box gets the default answer for its style at once, and clearing the list afterwards
        // makes the counts in a test its own.
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
    }
    // The form is dropped while the double is still installed. The consult hook goes too, since
    // the lambdas given to it capture locals of the test, and enviar is cleared so that it does
    // not outlive the installation.
    void cleanup() {
        olvidarForm();
        Lib_ClsCons3::setAntesDeMostrar({});
        instalarServiciosEnviar(nullptr);
        enviar = nullptr;
    }
    void cleanupTestCase() { olvidarForm(); }

    // ---- opening and load ----

    // The load's body comes before the caller's values: the caller's text wins, the saved body or
    // the signature stay where the caller writes nothing.
    // clang-format off
    void cuerpoAlAbrir_data() {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("delLlamador");
        QTest::addColumn<QString>("esperado");
        // The signature is two line breaks and the company name. The setting is saved with two
        // trailing blanks, so the expected text also shows that they are trimmed.
        const QString firma = "\r\n\r\nDistribuidora Sur";
        QTest::newRow("cuerpo guardado") << "Saludos cordiales" << QString() << "Saludos cordiales";
        QTest::newRow("guardado con http") << "Vea http://x.com" << QString() << firma;
        QTest::newRow("guardado con https") << "Vea https://x.com" << QString() << "Vea https://x.com";
        QTest::newRow("nada guardado") << QString() << QString() << firma;
        // Three blanks count as nothing saved.
        QTest::newRow("guardado en blanco") << "   " << QString() << firma;
        QTest::newRow("el llamador escribe") << "Saludos cordiales" << "Propuesta adjunta" << "Propuesta adjunta";
    }
    // clang-format on
    void cuerpoAlAbrir() {
        QFETCH(QString, guardado);
        QFETCH(QString, delLlamador);
        QFETCH(QString, esperado);
        company.cfg("Nombre", "Distribuidora Sur  ");
        // The key joins the user and the name of the executable. A null text writes no row at all,
        // which is not the same case as the row of blanks.
        if (!guardado.isNull()) GrabaDfg("UM_ADMIN" + nombreEjecutable(), QString(), guardado);
        abrirComoLaFicha("ventas@empresa.com", "cliente@correo.com", "Novedades", delLlamador);
        QCOMPARE(F().texto("Mensaje"), esperado);
        QCOMPARE(F().texto("De"), QString("ventas@empresa.com"));
        QCOMPARE(F().texto("Para"), QString("cliente@correo.com"));
        QCOMPARE(F().texto("Asunto"), QString("Novedades"));
        QVERIFY(F().ventana().isVisible());
        QVERIFY(!F().WebBrowser1()->isVisible());
        QVERIFY(F().optMetodoEnvio(0)->isChecked());
        QVERIFY(F().UtilLum1()->ItemChecked("Email"));
        QVERIFY(!F().UtilLum1()->ItemChecked("Whatsapp"));
        // The placeholders stay grey under the user's theme.
        QCOMPARE(F().TxtCargo()->text(), QString("Ingrese el Cargo"));
        QCOMPARE(colorControl(F().TxtCargo(), "ForeColor"), 0x80000011u);
    }

    // The sender the load proposes stays only when the caller leaves the box empty; the boxes
    // start empty at every load even though the variables persist.
    void remitenteYCajasNuevas() {
        // The row has both a login address and an email_de, and the second one is proposed as
        // sender.
        usuario({"ADMIN", QVariant(), "ana@empresa.com", QVariant(), QVariant(), "ana.ventas@empresa.com"});
        F().EnvioManual = true;
        // Reading the box is enough to run the load. Nothing has shown the window yet.
        QCOMPARE(F().texto("De"), QString("ana.ventas@empresa.com"));
        F().setTexto("Asunto", "Primera");
        F().Unload();
        QVERIFY(!F().cargado());
        // This read loads the form again after the Unload, so it sees the new window's empty box
        // and not "Primera".
        QCOMPARE(F().texto("Asunto"), QString());
    }

    // The sending account: the user's own row, then the settings, then the suite's sender.
    // clang-format off
    void cuentaDeEnvio_data() {
        QTest::addColumn<QVariantList>("fila");   // eMail_Server, email_usuario, email_Password, email_ServerOtro, email_de
        QTest::addColumn<QStringList>("claves");  // key, value, ...
        QTest::addColumn<QStringList>("esperado");  // MailServidor, MailUsuario, MailPassword, MailServidorOtro, MailDe
        // Only four values, since the suite's sender gives no MailDe. Each row adds the fifth one
        // itself.
        const QStringList suite = {"smtp.suite.example", "envios@suite.example", "clave-de-la-suite", "mail.suite.example"};
        // The "cifrar:" prefix asks the test to encipher the rest before storing it, so the
        // expected value shows the load deciphering it.
        QTest::newRow("cuenta propia") << QVariantList{"Gmail", "ana@gmail.com", "cifrar:secreto", "", "ana@empresa.com"}
                                       << QStringList() << QStringList{"Gmail", "ana@gmail.com", "secreto", "", "ana@empresa.com"};
        QTest::newRow("sin fila ni claves") << QVariantList() << QStringList() << suite + QStringList{""};
        // An empty email_usuario discards the whole row. Its server and password are ignored too,
        // and the suite's account is used, but the sender still comes from the eMail_De setting.
        QTest::newRow("fila sin usuario") << QVariantList{"Gmail", "", "propia", "smtp.propio", ""} << QStringList{"eMail_De", "de@cfg.com"}
                                          << suite + QStringList{"de@cfg.com"};
        // Blanks are not the same as empty: the row still counts and keeps its two servers. The
        // user comes from the setting, trimmed, and the NULL password and NULL sender are taken
        // from the settings as well.
        QTest::newRow("usuario en blanco toma la clave")
            << QVariantList{"Otro", "   ", QVariant(), "smtp.propio", QVariant()}
            << QStringList{"email_usuario", " cfg@empresa.com ", "email_password", "de-config", "eMail_De", "de@cfg.com"}
            << QStringList{"Otro", "cfg@empresa.com", "de-config", "smtp.propio", "de@cfg.com"};
        // The blanks around the server name are kept. The sender in the row wins over the setting.
        QTest::newRow("blancos alrededor se guardan") << QVariantList{" Gmail ", "ana@gmail.com", "p", "", "yo@x.com"}
                                                      << QStringList{"eMail_De", "no@usar.com"}
                                                      << QStringList{" Gmail ", "ana@gmail.com", "p", "", "yo@x.com"};
        // A password stored in clear comes through unchanged instead of being lost in deciphering.
        QTest::newRow("clave guardada sin cifrar") << QVariantList{"Hotmail", "b@hotmail.com", "vieja", "", ""} << QStringList()
                                                   << QStringList{"Hotmail", "b@hotmail.com", "vieja", "", ""};
    }
    // clang-format on
    void cuentaDeEnvio() {
        QFETCH(QVariantList, fila);
        QFETCH(QStringList, claves);
        QFETCH(QStringList, esperado);
        if (!fila.isEmpty()) {
            // "cifrar:" has seven characters, so mid(7) leaves "secreto". An invalid QVariant
            // reads as an empty text and does not match the prefix.
            if (fila[2].toString().startsWith("cifrar:"))
                fila[2] = Util().encipher(fila[2].toString().mid(7), "TA_USUARIOS/email_Password");
            // The five values of the row plus the name in front make the six that usuario expects.
            usuario(QVariantList{"ADMIN"} + fila);
        }
        // The list is read in pairs, key and then value.
        for (int i = 0; i + 1 < claves.size(); i += 2) company.cfg(claves[i], claves[i + 1]);
        // Asking for the window runs the load, and the load is what fills the Mail variables. The
        // row and the settings therefore have to be stored before this line.
        F().ventana();
        const FrmEnviar& f = F();
        QCOMPARE((QStringList{f.MailServidor, f.MailUsuario, f.MailPassword, f.MailServidorOtro, f.MailDe}), esperado);
        // The box follows MailDe even when that is empty. The login address is not put in its
        // place.
        QCOMPARE(F().texto("De"), esperado[4]);
    }

    // ---- send and exits ----

    // clang-format off
    void asuntoObligatorio_data() {
        QTest::addColumn<QString>("asunto");
        QTest::addColumn<bool>("automatico");
        QTest::newRow("vacio") << QString() << true;
        QTest::newRow("solo blancos") << "   " << false;
    }
    // clang-format on
    void asuntoObligatorio() {
        QFETCH(QString, asunto);
        QFETCH(bool, automatico);
        abrirComoLaFicha("a@b.com", "c@d.com", asunto);
        F().ChkAutomatico()->setChecked(automatico);
        // F2 pressed inside a box has to reach the form and run the send command.
        QTest::keyClick(F().txtFields(1), Qt::Key_F2);
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, QString("Debe informar el asunto del mensaje"));
        QCOMPARE(msgbox::shown().first().title, QString("Aviso al operador!"));
        // The choice is taken before the subject is checked.
        QCOMPARE(eMailAux::gEnvioAutomatico, automatico ? 1 : 0);
        // Nothing was sent: the user's last message is not saved either.
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'UM%'").toInt(), 0);
        QVERIFY(F().cargado());
    }

    // clang-format off
    void destinatarios_data() {
        QTest::addColumn<QString>("para");
        QTest::addColumn<QStringList>("elegidos");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("una") << " a@b.com " << QStringList() << QStringList{"a@b.com"};
        QTest::newRow("lista") << "a@b.com;; c@d.com ;" << QStringList() << QStringList{"a@b.com", "c@d.com"};
        // This exact text in the box means that the addresses are read from gDestinatarios instead
        // of from the box.
        QTest::newRow("seleccion multiple") << "Seleccion Multiple" << QStringList{"x@y.com", "z@w.com"}
                                            << QStringList{"x@y.com", "z@w.com"};
        QTest::newRow("vacio") << "" << QStringList() << QStringList();
    }
    // clang-format on
    void destinatarios() {
        QFETCH(QString, para);
        QFETCH(QStringList, elegidos);
        QFETCH(QStringList, esperado);
        F().setTexto("Para", para);
        // The first element is an empty filler and the addresses start at index 1. The result must
        // not include the filler.
        eMailAux::gDestinatarios = QStringList{QString()} + elegidos;
        QCOMPARE(F().destinatarios(), esperado);
    }

    // Esc leaves the e-mail page; on the WhatsApp page it does nothing; a WhatsApp exit holds
    // for that close only.
    void salidas() {
        abrirComoLaFicha("a@b.com", "c@d.com", "x");
        QTest::keyClick(F().txtFields(0), Qt::Key_Escape);
        QVERIFY(!F().cargado());
        // A send sets this to 0 or 1 according to the automatic box, so 2 tells the caller that
        // the user left without sending.
        QCOMPARE(eMailAux::gEnvioAutomatico, 2);
        QVERIFY(!F().EnvioManual);
        QVERIFY(F().pSalir);

        abrirComoLaFicha("a@b.com", "c@d.com", "x");
        // Choosing option 1 switches to the WhatsApp page, where the same key must leave the form
        // loaded. Only the page's own exit closes it.
        F().optMetodoEnvio(1)->setChecked(true);
        QTest::keyClick(F().txtFields(0), Qt::Key_Escape);
        QVERIFY(F().cargado());
        F().cmdSalir_Click();
        QVERIFY(!F().cargado());
        QVERIFY(F().SalidaWhatsapp);

        F().EnvioManual = true;
        // The new load clears the mark that the WhatsApp exit left, otherwise the next close would
        // be taken for another one.
        F().ventana();
        QVERIFY(!F().SalidaWhatsapp);
        F().ventana().close(); // the close box
        QVERIFY(!F().cargado());
        // The close box ends the manual mode just as Esc does.
        QVERIFY(!F().EnvioManual);
    }

    // Only report files are exported at load, each path of the list alone; a path that is not
    // written, or written empty, stays as it was.
    // clang-format off
    void reporteAdjunto_data() {
        QTest::addColumn<QString>("adjunto");
        QTest::addColumn<bool>("exporta");
        QTest::addColumn<QByteArray>("contenido");   // what the export writes
        QTest::addColumn<QString>("esperado");   // "PDF" stands for the temporary PDF
        QTest::addColumn<int>("exportados");
        const QByteArray pdf("%PDF-1.4\n");
        QTest::newRow("reporte") << "factura.rpt" << true << pdf << "PDF" << 1;
        // The extension is matched in any letter case, and the path that is not a report keeps its
        // place in the list.
        QTest::newRow("reporte y pdf") << "factura.RPT;remito.pdf" << true << pdf << "PDF;remito.pdf" << 1;
        // The folder name contains ".rpt" but the file is a PDF. A search for ".rpt" anywhere in
        // the path would export it, so zero exports are expected.
        QTest::newRow("carpeta con .rpts") << "informes.rpts/a.pdf" << true << pdf << "informes.rpts/a.pdf" << 0;
        // The export is tried once and fails, so the count is 1 although the path does not change.
        QTest::newRow("no se escribe") << "factura.rpt" << false << QByteArray() << "factura.rpt" << 1;
        // The export reports success but leaves an empty file, which must not replace the report.
        QTest::newRow("se escribe vacio") << "factura.rpt;remito.pdf" << true << QByteArray() << "factura.rpt;remito.pdf" << 1;
    }
    // clang-format on
    void reporteAdjunto() {
        QFETCH(QString, adjunto);
        QFETCH(bool, exporta);
        QFETCH(QByteArray, contenido);
        QFETCH(QString, esperado);
        QFETCH(int, exportados);
        // The folder has to exist before the loop, since opening a file for writing does not
        // create its parent folder.
        QDir(dir.path()).mkpath("informes.rpts");
        QStringList rutas;
        for (const QString& r : adjunto.split(';')) {
            QFile f(dir.path() + "/" + r);
            // Opening for writing creates an empty file, so each path in the list exists when the
            // load looks at it.
            QVERIFY(f.open(QIODevice::WriteOnly));
            rutas << f.fileName();
        }
        enviar->guion.exportaOk = exporta;
        enviar->guion.contenido = contenido;
        // The list is set before the window is asked for, because the exports happen during the
        // load.
        F().archAdjunto = rutas.join(';');
        F().EnvioManual = true;
        F().ventana();
        const QStringList adjuntos = F().archAdjunto.split(';');
        QStringList esperados = esperado.split(';');
        // Checked before the loop, which uses one index for both lists.
        QCOMPARE(adjuntos.size(), esperados.size());
        for (int i = 0; i < adjuntos.size(); ++i) {
            // The name of the temporary PDF is not fixed, so only its ending and its presence on
            // disk are checked.
            if (esperados[i] == "PDF")
                QVERIFY2(adjuntos[i].endsWith(".PDF") && QFile::exists(adjuntos[i]), qPrintable(adjuntos[i]));
            else QCOMPARE(adjuntos[i], dir.path() + "/" + esperados[i]);
        }
        // After an export the box has to show the new list and not the report paths the caller
        // gave.
        if (esperado.contains("PDF")) QCOMPARE(F().txtAttach()->text(), F().archAdjunto);
        // Counts the calls that reached the double, which also catches a path exported twice.
        QCOMPARE(pedidosDe("exportarReporte").size(), exportados);
    }

    // Copies the WhatsApp text, not the mail body. The window is opened with Show(false), which
    // returns at once and lets the test go on.
    void copiarMensaje() {
        F().txtMensajeWhatsapp()->setPlainText("Hola");
        F().Show(false);
        F().CmdCopiar_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Hola"));
        // The label shows and goes by itself while the window stays usable.
        QVERIFY(!F().lblAviso()->isHidden());
        // Keeps the event loop running while it polls, so the label's hiding can take place. It
        // ends as soon as the label is gone, and five seconds is only the limit.
        QTRY_VERIFY_WITH_TIMEOUT(F().lblAviso()->isHidden(), 5000);
    }

    // The path does not exist, so the opening must fail and the user must be told once.
    void abrirAdjunto() {
        // The box's whole text goes to the desktop; what it cannot open is said.
        F().txtAttach()->setText("/no/existe/a b.pdf;");
        F().CmdAbrir_Click();
        QCOMPARE(msgbox::shown().size(), 1);
        // The closing ";" is still in the message: the text is not split into paths before it is
        // opened.
        QCOMPARE(msgbox::shown().first().prompt, QString("No se pudo abrir el archivo: /no/existe/a b.pdf;"));
    }

    // The page's lines keep their breaks; a page that cannot be read is reported.
    void mailEspecial() {
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('110301000001', 'cliente@correo.com')");
        // With email_de NULL the sender comes from email_usuario, as the check on De below
        // expects.
        usuario({"ADMIN", QVariant(), "ana@empresa.com", QVariant(), QVariant(), QVariant()});
        const QString pagina = dir.path() + "/resumen.htm";
        QFile f(pagina);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<HTML>\r\n<BODY>Saldo</BODY>\r\n</HTML>\r\n");
        // Closed here so that the text is on disk before the form reads the page.
        f.close();
        F().EnviarMail_Especial("110301000001", pagina);
        // The line breaks between the lines stay as CR LF, but the one after the last line is not
        // in the body.
        QCOMPARE(F().texto("Mensaje"), QString("<HTML>\r\n<BODY>Saldo</BODY>\r\n</HTML>"));
        QCOMPARE(F().texto("Para"), QString("cliente@correo.com"));
        QCOMPARE(F().texto("De"), QString("ana@empresa.com"));
        // The page itself goes into the attachment box, followed by the list separator.
        QCOMPARE(F().txtAttach()->text(), pagina + ";");
        QVERIFY(F().WebBrowser1()->isVisible());
        QVERIFY(QFile::exists(session().gUtil->withTrailingSeparator(session().gEquipo->tempFolder()) + "Style_DuzaZURI.css"));
        F().Unload();
        // The account is the same as before, so only the missing page can cause the message. The
        // window stays hidden in that case.
        F().EnviarMail_Especial("110301000001", dir.path() + "/no-existe.htm");
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY(msgbox::shown().first().prompt.startsWith("No se puede leer la página " + dir.path() + "/no-existe.htm"));
        QVERIFY(!F().ventana().isVisible());
        F().Unload();
        // An empty page name leaves the window hidden too, with MostrarAntes set.
        F().EnviarMail_Especial("110301000001", QString());
        QVERIFY(F().MostrarAntes);
        QVERIFY(!F().ventana().isVisible());
    }

    // The body page: a local file shown as it is, a web address fetched once.
    void paginaDelCuerpo() {
        tvtest::ServidorHttp http;
        // Answers every request with the same page, so the number of requests received tells how
        // often the form fetched it.
        http.guion = [](const tvtest::PeticionHttp&) {
            tvtest::RespuestaHttp r;
            r.tipo = "text/html";
            r.cuerpo = "<html><body><p>Estado de cuenta</p></body></html>";
            return r;
        };
        // The server has to listen before base() is used below, since the address it gives must
        // lead to an open port.
        QVERIFY(http.listen(QHostAddress::LocalHost));
        // Both variables are set before Show, which reads them to decide whether a page is
        // displayed and which one.
        F().MostrarAntes = true;
        F().ArchivoWeb = http.base() + "/resumen.htm";
        F().Show(false);
        QVERIFY(F().WebBrowser1()->isVisible());
        // Compared straight after Show, so the page has to be fetched and in place by the time
        // Show returns.
        QCOMPARE(F().WebBrowser1()->toPlainText(), QString("Estado de cuenta"));
        // Fetching once to test the address and again to show it would give two.
        QCOMPARE(http.recibidas.size(), 1);
        QCOMPARE(http.recibidas.first().ruta, QByteArray("/resumen.htm"));
        F().Unload();
        // A manual send shows no page.
        F().EnvioManual = true;
        F().Show(false);
        QVERIFY(!F().WebBrowser1()->isVisible());
        // The count is still 1, so the manual opening did not ask for the page again.
        QCOMPARE(http.recibidas.size(), 1);
    }

    // ---- installed at start-up: the card, the list and the contracts tab open the window ----

    void instaladoEnLaFichaYLaLista() {
        // Puts the real window behind the services that the card and the list call. It is taken
        // out at the end so that later tests start without it.
        tv::CliePro::instalarSalidaEnviarVentana();
        // The service passes no body, so this saved one is what has to be in the message box
        // afterwards.
        GrabaDfg("UM_ADMIN" + nombreEjecutable(), QString(), "Cuerpo guardado");
        // The last argument is the phone, which goes to the WhatsApp box and not to the mail.
        serviciosSalidas().FrmEnviar("ventas@empresa.com", "a@b.com;c@d.com", "Novedades", "11-4444");
        QVERIFY(F().ventana().isVisible());
        QVERIFY(F().EnvioManual);
        QCOMPARE((QStringList{F().texto("De"), F().texto("Para"), F().texto("Asunto"), F().texto("Mensaje"),
                              F().txtParaWhatsapp()->text()}),
                 (QStringList{"ventas@empresa.com", "a@b.com;c@d.com", "Novedades", "Cuerpo guardado", "11-4444"}));
        F().Unload();
        // The list's bulk action: no subject of its own.
        serviciosSalidas().FrmEnviar("ventas@empresa.com", "a@b.com");
        QCOMPARE(F().texto("Asunto"), QString());
        QCOMPARE(F().texto("Para"), QString("a@b.com"));
        QVERIFY(salidaEnviarInstalada());
        instalarSalidaEnviar(nullptr);
    }

    // The contract mail is modal; what the user leaves in the subject and the body goes back.
    void correoDelContrato() {
        tv::CliePro::instalarSalidaEnviarVentana();
        // Carries the values in both directions: the window starts from these fields, and the
        // subject and body are read from the same object after it closes.
        CorreoContrato c;
        c.EnvioManual = true;
        c.De = "yo@empresa.com";
        c.Para = "cliente@correo.com";
        c.Asunto = "Propuesta de Servicio Sur";
        c.Mensaje = "Adjunto link\n\n<a href='x'>LINK</a>";
        c.txtAttach = c.archAdjunto = "/tmp/contrato.pdf";
        // The user acts once the window is up and modal.
        QTimer usuario;
        bool eraModal = false;
        // The call below blocks until the window closes, so the user's part has to run from a
        // timer inside the modal loop. cargado() is asked first because ventana() would load the
        // form by itself. The timer is stopped before acting, so the steps run once.
        QObject::connect(&usuario, &QTimer::timeout, [&] {
            if (!F().cargado() || !F().ventana().isVisible()) return;
            usuario.stop();
            eraModal = F().ventana().isModal();
            F().setTexto("Asunto", "Propuesta revisada");
            F().cmdExit_Click();
        });
        // Started before the blocking call, as nothing after that call runs until the window is
        // closed.
        usuario.start(5);
        serviciosContratoWeb().FrmEnviar(c);
        QVERIFY(eraModal);
        QVERIFY(!F().cargado());
        // Read after the form is unloaded, so the texts must have been copied out before its boxes
        // went away.
        QCOMPARE(c.Asunto, QString("Propuesta revisada"));
        // The body was given with plain line feeds and comes back with CR LF, although the user
        // did not touch it.
        QCOMPARE(c.Mensaje, QString("Adjunto link\r\n\r\n<a href='x'>LINK</a>"));
        // Removes the contract mail and the sending window, both of which were put in by the
        // installation at the top.
        instalarCorreoContratoVentana({});
        instalarSalidaEnviar(nullptr);
    }

    // ---- the send log ----

    // clang-format off
    void registroPorCausa_data() {
        QTest::addColumn<bool>("hayError");
        QTest::addColumn<QString>("textoError");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("whatsapp");
        QTest::addColumn<QStringList>("fila");   // De, Para, Asunto, mensaje, Adjunto, CodigoActivador, STATUS, CuentaEmail
        QTest::addColumn<QString>("codigoDespues");
        // The five columns that every mail row shares. The apostrophe in the address would break
        // an insert that did not quote its values.
        const QStringList mail = {"yo@empresa.com", "o'brien@cliente.com;b@c.com", "Su factura", "Adjunto", "/tmp/f.pdf"};
        // For WhatsApp the sender is the user name and the subject a fixed text, with no
        // attachment. The phone "+54 9 11-4444/5555" is stored without blanks, dash and slash but
        // with its plus sign.
        const QStringList wsp = {"ADMIN", "+5491144445555", "Enviado Via Whatsapp", "Hola", ""};
        QTest::newRow("mail enviado") << false << QString() << QString() << false
                                      << mail + QStringList{"", "OK", "envios@empresa.com"} << QString();
        // With no code the general text is used as STATUS and is also handed back in codigo, while
        // the CodigoActivador column stays empty.
        QTest::newRow("mail fallido") << true << "sin red" << QString() << false
                                      << mail + QStringList{"", "ERROR AL ENVIAR: ", "envios@empresa.com"} << "ERROR AL ENVIAR: ";
        // The reason names a program on the user's disk. The row must be the same as for any other
        // failure without a code.
        QTest::newRow("falta el programa de Outlook") << true << "NO SE ENCUENTRA EL ARCHIVO:/opt/puente_outlook.exe" << QString()
                                                      << false << mail + QStringList{"", "ERROR AL ENVIAR: ", "envios@empresa.com"}
                                                      << "ERROR AL ENVIAR: ";
        // A code that came with the failure fills both CodigoActivador and STATUS, and goes back
        // to the caller unchanged.
        QTest::newRow("Outlook devolvio un codigo") << true << QString() << "EXE devolvió código 3" << false
                                                    << mail + QStringList{"EXE devolvió código 3", "EXE devolvió código 3",
                                                                          "envios@empresa.com"}
                                                    << "EXE devolvió código 3";
        QTest::newRow("whatsapp") << false << QString() << QString() << true << wsp + QStringList{"", "OK", "Whatsapp"} << QString();
        // The general error text belongs to mail only. Here STATUS stays empty and codigo is not
        // filled in.
        QTest::newRow("whatsapp con error sin codigo") << true << QString() << QString() << true
                                                       << wsp + QStringList{"", "", "Whatsapp"} << QString();
    }
    // clang-format on
    void registroPorCausa() {
        QFETCH(bool, hayError);
        QFETCH(QString, textoError);
        QFETCH(QString, codigo);
        QFETCH(bool, whatsapp);
        QFETCH(QStringList, fila);
        QFETCH(QString, codigoDespues);
        // This setting is what CuentaEmail takes for a mail. The WhatsApp rows expect a fixed word
        // there instead.
        company.cfg("email_usuario", "envios@empresa.com");
        FrmEnviar& f = F();
        f.TC = "FC";
        f.IdComprobante = "0001-00000012A";
        f.Cuenta = "110301000001";
        f.setTexto("De", "yo@empresa.com");
        f.setTexto("Para", "o'brien@cliente.com;b@c.com");
        f.setTexto("Asunto", "Su factura");
        f.setTexto("Mensaje", "Adjunto");
        f.txtAttach()->setText("/tmp/f.pdf");
        // Both the mail and the WhatsApp boxes are filled in every row, so a mix-up between the
        // two kinds would show in the stored row.
        f.txtParaWhatsapp()->setText("+54 9 11-4444/5555");
        f.txtMensajeWhatsapp()->setPlainText("Hola");
        QStringList lotes;
        // Keeps the statements that name the log table, so the test can see how the row was
        // written and not only that it is there.
        db::setBatchObserver([&](const QString& sql) {
            if (sql.contains("EMAILMOV", Qt::CaseInsensitive)) lotes << sql;
        });
        f.RegistrarEnvio(hayError, textoError, codigo, whatsapp);
        // Removed before the table is read, since the observer holds a reference to a local list
        // and the query below names the same table.
        db::setBatchObserver({});
        // The whole row goes in with one INSERT. An insert followed by an update would be counted
        // as two.
        QCOMPARE(lotes.size(), 1);
        QVERIFY(lotes.first().startsWith("INSERT", Qt::CaseInsensitive));
        QCOMPARE(codigo, codigoDespues);
        // Columns 0 to 7 change with the row and are compared with fila, 8 to 12 are the same for
        // every row, and 13 is the time.
        const auto filas = company.rows(
            "SELECT De, Para, Asunto, mensaje, Adjunto, CodigoActivador, STATUS, CuentaEmail, Usuario, "
            "TC, IdComprobante, Cuenta, Tipo, FechaHora FROM V_MA_EMAILMOV");
        QCOMPARE(filas.size(), 1);
        QStringList leida;
        for (int i = 0; i < 8; ++i) leida << filas[0][i].toString();
        QCOMPARE(leida, fila);
        QCOMPARE((QStringList{filas[0][8].toString(), filas[0][9].toString(), filas[0][10].toString(), filas[0][11].toString(),
                              filas[0][12].toString()}),
                 (QStringList{"ADMIN", "FC", "0001-00000012A", "110301000001", "E"}));
        // The time depends on when the test runs, so it is only required to be a valid date.
        QVERIFY(filas[0][13].toDateTime().isValid());
        // The failure's reason is for the user, never for the log.
        if (!textoError.isEmpty()) QVERIFY(!filas[0].contains(textoError));
    }

    // One success and two failures are reported, and all three have to be in the log, the silent
    // failure included. Only the first failure may show a message, so the count of boxes stays at
    // 1.
    void envioExitosoYFallido() {
        company.cfg("email_usuario", "envios@empresa.com");
        F().setTexto("Para", "Seleccion Multiple");
        // Two addresses after the empty first element, so the success counts as a multiple send.
        eMailAux::gDestinatarios = {"", "a@b.com", "c@d.com"};
        F().lblProgress()->setText("50%");
        F().EnvioExitoso(); // two addresses: no message
        QCOMPARE(F().lblProgress()->text(), QString());
        F().MostrarAntes = true;
        // Disabled as it would be during a send. The failure has to enable it again so that the
        // user can retry.
        F().cmdSend()->setEnabled(false);
        F().EnvioFallido();
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, QString("El envío del Email falló por las posibles razones:: \r\n"
                                                         "No se pudo enviar el correo, verifique la configuracion de la cuenta"));
        QVERIFY(F().cmdSend()->isEnabled());
        // Silences the message only: the second failure still adds its row to the log.
        F().pSilencioso = true;
        F().EnvioFallido();
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE STATUS = 'OK'").toInt(), 1);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE STATUS = 'ERROR AL ENVIAR: '").toInt(), 2);
        int n = 40;
        F().MostrarPorcentaje(n);
        QCOMPARE(F().lblProgress()->text(), QString("40%"));
        QString estado = "Conectando";
        F().AgregarEstado(estado);
        QCOMPARE(F().lstStatus()->count(), 1);
        // The new line is added without becoming the selected one.
        QCOMPARE(F().lstStatus()->currentRow(), -1);
    }

    // Marks as answered every row with the given uidl, here two of the three. The name is stored
    // trimmed and with its apostrophe.
    void actualizaContestado() {
        company.exec(
            "INSERT INTO V_MA_EMAILMOV (Para, STATUS, uidl) VALUES ('a', 'OK', 'u-1'), ('b', 'OK', 'u-1'), ('c', 'OK', 'u-2')");
        // A blank uidl must change nothing. Without that check it could mark rows that have no
        // uidl of their own.
        F().ActualizaContestado("  O'Connor ", "   ", "");
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE STATUS = 'HTML'").toInt(), 0);
        F().ActualizaContestado("  O'Connor ", "u-1", "");
        QStringList filas;
        for (const QVariantList& r : company.rows("SELECT Para, STATUS, contestadopor FROM V_MA_EMAILMOV ORDER BY Para"))
            filas << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString();
        // Row c has another uidl and keeps both its status and its empty contestadopor.
        QCOMPARE(filas, (QStringList{"a|HTML|O'Connor", "b|HTML|O'Connor", "c|OK|"}));
    }

    // ---- the recipient's contact ----

    // clang-format off
    void contactos_data() {
        QTest::addColumn<QString>("para");
        QTest::addColumn<QStringList>("cajas");      // name, position, phone as typed ("" puts the placeholder back)
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("nombreCuenta");
        QTest::addColumn<QStringList>("contactos");  // id|name|position|mobile|email after the save, by id
        QTest::addColumn<QStringList>("vinculos");   // id|account
        // Two contacts share one address, so a known address is ambiguous and the rule for
        // choosing between them can be tested.
        const QStringList antes = {"7|Juan|Compras||juan@cliente.com", "9|Juan bis|||juan@cliente.com"};
        // Without exactly one address there is no contact to save, whatever the boxes and the
        // account say. The next two rows are the other forms of the same case.
        QTest::newRow("para vacio") << "" << QStringList{"X", "", ""} << "C1" << "" << antes << QStringList();
        QTest::newRow("seleccion multiple") << "Seleccion Multiple" << QStringList{"X", "", ""} << "" << "" << antes << QStringList();
        QTest::newRow("varias direcciones") << "a@b.com;c@d.com" << QStringList{"X", "", ""} << "" << "" << antes << QStringList();
        // The highest number is 9, so the new contact takes 10, and the account given links it.
        QTest::newRow("nueva con apostrofo")
            << "o'neil@cliente.com" << QStringList{"Ana O'Neil", "Gerente", "11 5555"} << "110301000001" << ""
            << antes + QStringList{"10|Ana O'Neil|Gerente|11 5555|o'neil@cliente.com"} << QStringList{"10|110301000001"};
        // The grey placeholders are not data: the contact is created with its address alone. With
        // no account there is no link either.
        QTest::newRow("nueva con marcadores") << "nuevo@cliente.com" << QStringList{"", "", ""} << "" << ""
                                              << antes + QStringList{"10||||nuevo@cliente.com"} << QStringList();
        // A known contact is neither changed nor linked when the account has no name, even though
        // a different name was typed.
        QTest::newRow("conocida sin nombre de cuenta") << "juan@cliente.com" << QStringList{"Otro", "", ""} << "C1" << "" << antes
                                                       << QStringList();
        // Contact 7 is chosen over 9. The name box holds its placeholder, so the account's name is
        // used, and the typed position replaces "Compras".
        QTest::newRow("conocida: gana el menor numero")
            << "juan@cliente.com" << QStringList{"", "Jefe", ""} << "C1" << "Cliente Uno"
            << QStringList{"7|Cliente Uno|Jefe||juan@cliente.com", "9|Juan bis|||juan@cliente.com"} << QStringList{"7|C1"};
    }
    // clang-format on
    void contactos() {
        QFETCH(QString, para);
        QFETCH(QStringList, cajas);
        QFETCH(QString, cuenta);
        QFETCH(QString, nombreCuenta);
        QFETCH(QStringList, contactos);
        QFETCH(QStringList, vinculos);
        // Inserted with 9 before 7, so picking the lowest number cannot pass just by following the
        // order of insertion.
        company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, Cargo, email) VALUES "
                     "(9, 'Juan bis', NULL, 'juan@cliente.com'), (7, 'Juan', 'Compras', 'juan@cliente.com')");
        F().setTexto("Para", para);
        // This call fills the three boxes itself, so what the user types is put in after it.
        F().VerificarContacto();
        QLineEdit* boxes[] = {F().TxtNombre(), F().TxtCargo(), F().TxtTelefono()};
        // The second text is in lower case while the form writes "Ingrese el Cargo". A placeholder
        // must be recognised whatever its letter case.
        const QString marcadores[] = {"Ingrese el Nombre", "ingrese el cargo", "Ingrese el Celular"};
        for (int i = 0; i < 3; ++i) boxes[i]->setText(cajas[i].isEmpty() ? marcadores[i] : cajas[i]);
        // Copies are passed, so the row's own values are still intact for the second save below,
        // whatever the call leaves in its arguments.
        QString email, c = cuenta, nc = nombreCuenta;
        F().GrabarContacto(email, c, nc);
        QCOMPARE(msgbox::shown().size(), 0);
        QStringList leidos;
        for (const QVariantList& r : company.rows("SELECT idContacto, Nombre_y_Apellido, Cargo, Celular, email FROM MA_CONTACTOS "
                                                  "ORDER BY idContacto")) {
            // A NULL column reads as an empty text, which is why the expected rows have nothing
            // between two bars.
            QStringList campos;
            for (const QVariant& v : r) campos << v.toString();
            leidos << campos.join('|');
        }
        QCOMPARE(leidos, contactos);
        QStringList links;
        for (const QVariantList& r : company.rows("SELECT IDCONTACTO, CUENTA FROM MA_CONTACTOS_CUENTAS ORDER BY IDCONTACTO"))
            links << r[0].toString() + "|" + r[1].toString();
        QCOMPARE(links, vinculos);
        // Saving again changes nothing more (the link is not doubled).
        if (!vinculos.isEmpty()) {
            // By now the address is known, and a known contact without an account name is left
            // alone. A name is supplied so that the second save really reaches the link and could
            // double it.
            QString e2, c2 = cuenta, n2 = nombreCuenta.isEmpty() ? QString("Cuenta") : nombreCuenta;
            F().GrabarContacto(e2, c2, n2);
            QCOMPARE(company.scalar("SELECT COUNT(*) FROM MA_CONTACTOS_CUENTAS").toInt(), vinculos.size());
        }
    }

    // Another workstation is adding the contact with the next number and has not committed yet:
    // this new recipient's contact waits for it and takes the number after it, neither failing
    // nor writing over the other's.
    void contactoNuevoConOtroPuestoInsertando() {
        if (session().gDB->gCnn().backend() != db::Backend::PostgreSQL)
            QSKIP("SQLite lets one writer at a time: the other workstation's insert cannot be pending");
        // With 7 as the highest committed number, a save that did not wait would choose 8, the
        // number the other workstation is using.
        company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, email) VALUES (7, 'Juan', 'juan@cliente.com')");
        db::Connection otra;
        QVERIFY(otra.open(company.connectionText()));
        // The transaction is left open, so contact 8 is not yet visible to the form's connection.
        QVERIFY(otra.beginTrans());
        QVERIFY(otra.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, email) VALUES (8, 'B', 'b@otro.com')"));
        // Set up before the save, because the save holds this thread while it waits and the other
        // insert has to be committed meanwhile.
        tvtest::ConfirmarAlEsperar confirmar(otra, company.connectionText());
        F().setTexto("Para", "ana@cliente.com");
        F().VerificarContacto();
        F().TxtNombre()->setText("Ana");
        QString email, cuenta, nombreCuenta;
        F().GrabarContacto(email, cuenta, nombreCuenta);
        // Finished before the table is read, so the other workstation's row is part of the
        // comparison.
        QVERIFY(confirmar.terminar());
        QCOMPARE(msgbox::shown().size(), 0);
        QStringList leidos;
        for (const QVariantList& r : company.rows("SELECT idContacto, Nombre_y_Apellido, email FROM MA_CONTACTOS ORDER BY idContacto"))
            leidos << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString();
        // 8 still belongs to the other workstation with its own data, and the new contact has 9.
        QCOMPARE(leidos, (QStringList{"7|Juan|juan@cliente.com", "8|B|b@otro.com", "9|Ana|ana@cliente.com"}));
    }

    // The boxes under Para: the view's data in the window-text colour, placeholders in grey.
    void verificarContacto() {
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('110301000001', 'Alfa SA')");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL, CONTACTO, TELEFONO) VALUES "
                     "('110301000001', 'alfa@alfa.com', 'Marta', NULL)");
        // The blanks around the address must not keep it from being found.
        F().setTexto("Para", " alfa@alfa.com ");
        F().VerificarContacto();
        QCOMPARE(F().TxtNombre()->text(), QString("Marta"));
        // The account has no position and a NULL phone, so those two boxes go back to their
        // placeholders.
        QCOMPARE(F().TxtCargo()->text(), QString("Ingrese el Cargo"));
        QCOMPARE(F().TxtTelefono()->text(), QString("Ingrese el Celular"));
        QCOMPARE(colorControl(F().TxtCargo(), "ForeColor"), 0x80000011u);
        QCOMPARE(colorControl(F().TxtNombre(), "ForeColor"), vbWindowText);
        F().setTexto("Para", "desconocido@x.com");
        // Kept to compare with the body after the check, which must leave it as it was.
        const QString cuerpo = F().texto("Mensaje");
        // Leaving the box runs the same check as the direct call above.
        F().txtFields_LostFocus(1);
        // For an unknown address the name box is emptied. Marta must not stay there under somebody
        // else's address.
        QCOMPARE(F().TxtNombre()->text(), QString());
        // A plain mail carries no budget link.
        QCOMPARE(F().texto("Mensaje"), cuerpo);
        // Turns the check into the preparation of a test mail, which writes its own subject and
        // body. init clears this value before the next test.
        session().gParametroAdicional = "email_prueba";
        F().VerificarContacto();
        QCOMPARE(F().texto("Asunto"), QString("MENSAJE DE PRUEBA ORVO LUM"));
        // Only the beginning and the end are compared, since the text between them is not fixed
        // here.
        QVERIFY(F().texto("Mensaje").startsWith("Este es un mensaje de prueba para ajustar el envio de e-mail, si lo recibe le "
                                                "agradecira responder. \r\nMuchas gracias\r\n\r\n"));
        QVERIFY(F().texto("Mensaje").endsWith("\r\nProgracion Orvo Lum"));
    }

    // The address consult: one address goes to Para, several give "Seleccion Multiple", none
    // empties the box.
    // clang-format off
    void consultaDeDirecciones_data() {
        QTest::addColumn<QStringList>("marcar");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QStringList>("destinatarios");
        QTest::newRow("una") << QStringList{"beta@beta.com"} << "beta@beta.com" << QStringList{"", "beta@beta.com"};
        QTest::newRow("dos") << QStringList{"alfa@alfa.com", "beta@beta.com"} << "Seleccion Multiple"
                             << QStringList{"", "alfa@alfa.com", "beta@beta.com"};
        // Cancelling empties the box, but the list of an earlier consult stays in gDestinatarios.
        QTest::newRow("ninguna") << QStringList() << "" << QStringList{"", "anterior@x.com"};
    }
    // clang-format on
    void consultaDeDirecciones() {
        QFETCH(QStringList, marcar);
        QFETCH(QString, para);
        QFETCH(QStringList, destinatarios);
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Alfa SA'), ('2', 'Beta SRL')");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('1', 'alfa@alfa.com'), ('2', 'beta@beta.com')");
        // Both the box and the list start with old values, so each row shows what is replaced and
        // what is left.
        F().setTexto("Para", "antes@x.com");
        eMailAux::gDestinatarios = {"", "anterior@x.com"};
        // The hook gets the consult before it is shown, and it ticks the rows and presses the
        // button there, so nobody has to answer the dialog.
        Lib_ClsCons3::setAntesDeMostrar([&](QWidget* w) {
            auto* frm = qobject_cast<Lib_FrmCons3*>(w);
            QVERIFY(frm);
            for (int i = 0; i < frm->ListView1->topLevelItemCount(); ++i) {
                QTreeWidgetItem* it = frm->ListView1->topLevelItem(i);
                // The address is looked for in every column, so the test does not depend on where
                // the consult places it.
                for (int c = 0; c < it->columnCount(); ++c)
                    if (marcar.contains(it->text(c).trimmed())) it->setCheckState(0, Qt::Checked);
            }
            (marcar.isEmpty() ? frm->CmdCancelar : frm->CmdAceptar)->click();
        });
        F().Form_KeyDown(116);
        QCOMPARE(F().texto("Para"), para);
        QCOMPARE(eMailAux::gDestinatarios, destinatarios);
    }

    // On the WhatsApp page the same key offers the contacts of the account and returns a phone.
    // The first contact's mobile is only blanks, so its telephone is used instead.
    void consultaDeContacto() {
        company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, Celular, Telefono) VALUES "
                     "(1, 'Sin celular', '  ', '4444-1111'), (2, 'Zoe', '11-5555', NULL)");
        // The doubled quote is SQL for one apostrophe: the account is D'Alo, which the form's own
        // query has to quote correctly to find these rows.
        company.exec("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (1, 'D''Alo'), (2, 'D''Alo')");
        F().Cuenta = "D'Alo";
        F().optMetodoEnvio(1)->setChecked(true);
        Lib_ClsCons3::setAntesDeMostrar(
            [](QWidget* w) { tvtest::responderConsulta(*qobject_cast<Lib_FrmCons3*>(w), "Sin celular"); });
        F().Form_KeyDown(116);
        QCOMPARE(F().txtParaWhatsapp()->text(), QString("4444-1111"));
        Lib_ClsCons3::setAntesDeMostrar(
            [](QWidget* w) { tvtest::responderConsulta(*qobject_cast<Lib_FrmCons3*>(w), QString()); });
        F().Form_KeyDown(116);
        // Leaving the consult without a choice clears the number taken before, just as cancelling
        // the address consult empties Para.
        QCOMPARE(F().txtParaWhatsapp()->text(), QString());
    }
};
TV_DB_TEST(TstFrmEnviar)
#include "tst_frmenviar.moc"
