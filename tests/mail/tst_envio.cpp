// Sending a composed mail from the mail form: through a real SMTP server on loopback (the host and
// port each kind of account reaches, the message as stored, the stops before the send and the
// send-log rows), the link-only body of a hidden message with real FTP and HTTPS peers, and the
// Outlook road through a stub bridge program.
#include "common/config_fixture.h"
#include "common/red/clientehttp.h"
#include "common/store/config.h"
#include "data/db_dll.h"
#include "data/programa.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "mail/frmenviar_fixture.h"
#include "mail/smtp.h"
#include "mail/transporte.h"
#include "platform/util.h"
#include "support/servidorftp.h"
#include "support/servidorhttp.h"
#include "support/servidorsmtp.h"

#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <csignal>

using namespace tv;
using tvtest::ServidorSmtp;

namespace {

using tvtest::F;

using tvtest::olvidarForm;

// The mail as a clerk composes it from the card.
void componer(const QString& de, const QString& para, const QString& asunto, const QString& mensaje, const QString& adjuntos) {
    // Fills the form and shows it but leaves the send to the caller, so a case can still set
    // LinkWeb, hide the body field or fill eMailAux::gDestinatarios between this and
    // cmdSend_Click().
    FrmEnviar& f = F();
    f.EnvioManual = true;
    f.setTexto("De", de);
    f.setTexto("Para", para);
    f.setTexto("Asunto", asunto);
    f.setTexto("Mensaje", mensaje);
    f.txtAttach()->setText(adjuntos);
    f.Show(false);
}

// Creates the missing folders first, because QFile::open does not. The file is truncated, and a
// short write counts as a failure, so callers wrap the call in QVERIFY.
bool escribir(const QString& ruta, const QByteArray& datos) {
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

// A file that cannot be opened reads as "<ninguno>", which tells it from an empty one. As a number
// that text gives 0, and the checks on hijo.pid rely on it to refuse a missing pid.
QByteArray leerEnvio(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ninguno>");
}

// The text lines of the log after their time stamp ("yyyy-mm-dd hh:nn:ss | ").
QStringList lineasLog(const QString& ruta) {
    // An entry runs from the end of one stamp to the start of the next, not to the end of its
    // line, so "STDOUT:\r\nenviado\r\n" stays one entry. The last two characters, the CR LF that
    // closes the entry, are cut; each entry must have them.
    QStringList r;
    const QString t = QString::fromLocal8Bit(leerEnvio(ruta));
    // Without the multiline option ^ would match only at the start of the text, and the whole log
    // would come back as one entry.
    const QRegularExpression marca(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| "),
                                   QRegularExpression::MultilineOption);
    // -1 means that no stamp has been met yet: text before the first stamp is dropped, and a file
    // without stamps gives an empty list.
    qsizetype desde = -1;
    for (auto it = marca.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        if (desde >= 0) r << t.mid(desde, m.capturedStart() - desde).chopped(2);
        desde = m.capturedEnd();
    }
    // The last entry has no following stamp to end it, so it takes the rest of the text.
    if (desde >= 0) r << t.mid(desde).chopped(2);
    return r;
}

bool procesoVivo(qint64 pid) {
    // Signal 0 delivers nothing and only asks whether the process exists. Zero and negative
    // numbers are refused first, because kill() takes them for process groups.
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0) return false;
    // A child the container's first process has not reaped yet is dead all the same.
    const QByteArray stat = leerEnvio(QStringLiteral("/proc/%1/stat").arg(pid));
    // The command name stands in parentheses and may itself hold a ')', so the last one is
    // searched. The state letter is two places further: in "123 (sleep) Z" the parenthesis is at
    // 10 and the Z at 12. If the file could not be read there is no ')', and the answer of kill()
    // stands.
    const qsizetype cierre = stat.lastIndexOf(')');
    return cierre < 0 || stat.mid(cierre + 2, 1) != "Z";
}

const QString kDe = "ventas@empresa.example";
// The semicolon at the end must not become a third recipient, while the send log keeps the list
// exactly as typed.
const QString kPara = "uno@cliente.example; dos@cliente.example;";
// The line break and the accented capitals show the difference between the two versions of the
// mail: the plain text keeps them, the HTML turns them into <BR> and "ae".
const QString kMensaje = "Hola\r\nVa la factura ÁÉ";

} // namespace

// The database, the temporary folder and the shared SMTP server last for the whole run, while
// init() empties the tables and starts the server again before each case. The INI file is written
// only once, in initTestCase(), so a case that changes it has to put it back for those that
// follow.
class TstEnvioCorreo : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Holds the INI file, the key file, the temp folder and the program folder, so that a case can
    // list or delete what a send leaves without touching anything of the user's.
    QTemporaryDir dir;
    ServidorSmtp smtp; // STARTTLS on 127.0.0.1, any port
    QString hostSuite; // the built-in sender's and the public services' host in the tests

    QString tmp() const { return dir.filePath("tmp"); }
    QString programa() const { return dir.filePath("prog"); }

    // The logged user's own sending account (an empty user leaves the row out).
    void cuenta(const QString& tipo, const QString& usuario, const QString& clave, const QString& otro) {
        // An empty user makes the case run without a row in TA_USUARIOS, which is how envio()
        // reaches the sender of the INI file.
        if (usuario.isEmpty()) return;
        // The values are bound, not pasted into the SQL, so a user name with a control character
        // reaches the table unchanged, as "cuenta con un control" needs.
        session().gDB->gCnn().executeBound("INSERT INTO TA_USUARIOS (NOMBRE, eMail_Server, email_usuario, email_Password, "
                                           "email_ServerOtro) VALUES ('ADMIN', ?, ?, ?, ?)",
                                           {tipo, usuario, clave, otro});
        // A failing QVERIFY returns from this helper only: the failure is recorded, but the
        // calling case goes on.
        QVERIFY(session().gDB->gCnn().errors().isEmpty());
        // The insert goes straight to the table, so the cache is dropped for the send to find the
        // new row.
        session().gCache.reset();
    }
    void configurar(const QString& clave, const QString& valor) {
        // Null and empty differ here: QString() leaves the key out, as in the Gmail row without a
        // port, while "" would be stored as an empty setting.
        if (!valor.isNull()) company.cfg(clave, valor);
    }
    QStringList filasEnvio() {
        QStringList r;
        for (const QVariantList& f : company.rows("SELECT STATUS, Para, CuentaEmail FROM V_MA_EMAILMOV ORDER BY STATUS"))
            r << f[0].toString() + "|" + f[1].toString() + "|" + f[2].toString();
        return r;
    }
    QStringList temporales(const QString& prefijo) const { return QDir(tmp()).entryList({prefijo + "*"}, QDir::Files); }

private slots:
    // The environment is set before the database is opened and before the password is enciphered,
    // so that what follows works with this test's folder and not with the user's own temp and
    // settings folders.
    void initTestCase() {
        QDir().mkpath(tmp());
        QDir().mkpath(programa());
        qputenv("TEMP", tmp().toLocal8Bit());
        qputenv("TMP", tmp().toLocal8Bit());
        qputenv("TV_INI_DIR", dir.path().toLocal8Bit());
        qputenv("TV_KEY_FILE", (dir.path() + "/clave").toLocal8Bit());
        qputenv("TV_DATA_DIR", dir.path().toLocal8Bit());
        QVERIFY(company.open());
        // The text shown on failure is the Python package the server needs, the first thing to
        // look for when the whole suite stops here.
        QVERIFY2(smtp.iniciar(ServidorSmtp::Tls::Starttls), "python3-aiosmtpd");
        // Ports 25 and 465 follow from the kind of account and cannot be chosen, so the address
        // has to keep these servers apart from whatever already listens on 127.0.0.1.
        hostSuite = ServidorSmtp::direccionLoopbackAzar();
        // The installation's mail settings: the built-in sender and its second address, and the
        // public services' hosts, all on a loopback address of this test's own.
        QFile ini(dir.filePath("ZK412qm.INI"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The password is enciphered with the text "file/section/key" beside it; the FTP password
        // in cuerpoOculto() follows the same pattern. When a section or key is renamed, that text
        // has to change with it.
        ini.write(
            ("[Email]\r\nRemitente=envios@suite.example\r\nRemitenteAlternativo=alertas@suite.example\r\nServidor=" + hostSuite +
             "\r\nServidorOtro=mail.suite.example\r\nServidorHotmail=" + hostSuite + "\r\nServidorGmail=" + hostSuite +
             "\r\nPassword=" + Util().encipher(ServidorSmtp::clave, "ZK412qm.INI/Email/Password") + "\r\n")
                .toUtf8());
    }
    // The window of the last case goes before the database is opened again, and the tables are
    // emptied before the cache is dropped, so that the cache cannot fill again from old rows.
    void init() {
        olvidarForm();
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        company.clear({"TA_CONFIGURACION", "TA_USUARIOS", "V_MA_EMAILMOV", "MA_CONTACTOS", "MA_CONTACTOS_CUENTAS"});
        session().gCache.reset();
        instalarServiciosEnviar(nullptr);
        setCarpetaPrograma(programa());
        // Assigned, not appended, so the certificates of an earlier case's servers are no longer
        // accepted. Cases with a server of their own set or extend this list themselves.
        red::ajustesHttp().AutoridadesAdicionales = {smtp.autoridad()};
        msgbox::stopScripting();
        // Each box is answered with its default button, so none waits for a user, and is still
        // recorded for the checks. The outlook cases put scripted answers in place of this
        // handler.
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
        QVERIFY(smtp.iniciar(ServidorSmtp::Tls::Starttls));
    }
    void cleanup() {
        olvidarForm();
        setCarpetaPrograma(QString());
        red::ajustesHttp().AutoridadesAdicionales.clear();
        // The program folder is emptied after each case: a stub, args.txt or hijo.pid left behind
        // would be taken for the next case's, and outlookSinPuente() needs a folder without any
        // bridge program.
        QDir(programa()).removeRecursively();
        QDir().mkpath(programa());
    }

    // ---- through the SMTP server ----

    // Host and port by the account's kind and the key "email_puerto", and one mail as it arrives.
    // clang-format off
    void envio_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("usuario");       // empty: no row of the user (the built-in sender)
        QTest::addColumn<QString>("puertoClave");   // "email_puerto"; "$": the server's port; null: none
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("puertoServidor");    // 0: any, on 127.0.0.1; else that port on the suite's host
        // The TLS modes travel through the table as plain integers, and envio() turns them back
        // into the enum when it starts the server.
        const int starttls = int(ServidorSmtp::Tls::Starttls), implicito = int(ServidorSmtp::Tls::Implicito);
        QTest::newRow("otro servidor, puerto configurado") << "Otro" << kDe << "$" << starttls << 0;
        QTest::newRow("otro servidor en loopback sin TLS") << "OTRO" << kDe << "$" << int(ServidorSmtp::Tls::Ninguno) << 0;
        QTest::newRow("Gmail sin puerto: 465, TLS implícito") << "gmail" << "cuenta@gmail.example" << QString() << implicito << 465;
        QTest::newRow("Hotmail sin puerto: 25, STARTTLS") << "Hotmail" << "cuenta@hotmail.example" << QString() << starttls << 25;
        // The configured 2525 is there to be ignored: the only server of this row that presents
        // the expected authority listens on 465, so a mail sent to the configured port would not
        // arrive.
        QTest::newRow("remitente de la suite: 465 con cualquier puerto") << "" << "" << "2525" << implicito << 465;
        QTest::newRow("segunda dirección de la suite") << "Otro" << "alertas@suite.example" << "2525" << implicito << 465;
    }
    // clang-format on
    void envio() {
        QFETCH(QString, tipo);
        QFETCH(QString, usuario);
        QFETCH(QString, puertoClave);
        QFETCH(int, modo);
        QFETCH(int, puertoServidor);
        ServidorSmtp s;
        if (puertoServidor) s.direccion = hostSuite;
        // The fixed ports are below 1024 and may need rights the test does not have, so the row is
        // skipped when they cannot be opened. With any port allowed there is no such excuse, and
        // the case fails.
        if (!s.iniciar(ServidorSmtp::Tls(modo), true, puertoServidor)) {
            if (puertoServidor) QSKIP("no se puede escuchar en un puerto por debajo de 1024");
            QFAIL("el servidor SMTP no arrancó");
        }
        // Only the certificate of this case's server is accepted from here on, in place of the
        // shared server's.
        red::ajustesHttp().AutoridadesAdicionales = {s.autoridad()};
        cuenta(tipo, usuario, ServidorSmtp::clave, "127.0.0.1");
        // With "$" the port is known only now, because the server chose it when it started.
        configurar("email_puerto", puertoClave == "$" ? QString::number(s.puerto()) : puertoClave);
        const QString pdf = dir.filePath("factura.pdf");
        QVERIFY(escribir(pdf, "%PDF-1.4 factura"));
        F().pSilencioso = true;
        F().MostrarAntes = true;
        componer(kDe, kPara, "FACTURA DE MARZO", kMensaje, pdf);
        F().cmdSend_Click();

        // The login is also the sender in the envelope and the account in the send log; the
        // clerk's own address appears in the mail as Reply-To. Without a row for the user the
        // login is the Remitente of the INI file.
        const QString login = usuario.isEmpty() ? QString("envios@suite.example") : usuario;
        const auto ms = s.mensajes();
        QCOMPARE(ms.size(), 1);
        const tvtest::MensajeSmtp& m = ms.first();
        QCOMPARE(m.login, login);
        QCOMPARE(m.de, login);
        QCOMPARE(m.tls, modo != int(ServidorSmtp::Tls::Ninguno));
        QCOMPARE(m.para, QStringList({"uno@cliente.example", "dos@cliente.example"}));
        QCOMPARE(m.cabecera("Reply-To"), kDe.toUtf8());
        // A subject typed in capitals arrives in lower case after its first letter.
        QCOMPARE(m.asunto(), QString("Factura de marzo"));
        QCOMPARE(QString::fromUtf8(m.parte("text/plain")), kMensaje);
        // The HTML version: the lines as <BR>, the accented vowels plain.
        QCOMPARE(m.parte("text/html"), QByteArray("<HTML><BODY>Hola<BR>Va la factura ae</BODY></HTML>"));
        QCOMPARE(m.parte("filename=\"factura.pdf\""), QByteArray("%PDF-1.4 factura"));
        // Two recipients give one row, not two, with the list as typed, including the semicolon at
        // its end.
        QCOMPARE(filasEnvio(), QStringList{"OK|" + kPara + "|" + login});
        QCOMPARE(msgbox::shown().size(), 0);
        // The body sent is kept as the user's last message under this key. mensajeComoSeEscribio()
        // fills the same key beforehand to have the window open with a text.
        QCOMPARE(CfgAux("UM_ADMIN" + nombreEjecutable()), kMensaje);
        // A sender typed in the form becomes the company's once none is set.
        QCOMPARE(Cfg("email_de"), kDe);
        QVERIFY(!F().cargado());
        QVERIFY(F().pSalir);
    }

    // The stops before and after the send: each message (none when silent), whether the window
    // stays open, what reached the server and the send log.
    // clang-format off
    void paradas_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("silencioso");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("abierta");
        QTest::addColumn<int>("recibidos");
        QTest::addColumn<QStringList>("filas");
        const QString aviso = "Aviso al operador", errorEnvio = "Error al enviar correo";
        // In the message, control characters are made visible in brackets: a line feed reads [LF],
        // and the character 0x1B, which has no short name here, reads [1B].
        const auto noValida = [](const QString& visible) {
            return "La dirección de correo \"" + visible +
                   "\" no es válida: tiene caracteres que una dirección no admite (saltos de línea, blancos, "
                   "< o >, entre otros). Corríjala y vuelva a intentarlo";
        };
        // The end of a send-log row as filasEnvio() builds it; it begins with the separator, so
        // only the status is put in front.
        const QString conPara = "|uno@cliente.example|ventas@empresa.example";
        // Three outcomes are told apart. Stops the user can correct leave the window open and
        // write no row. An attachment that cannot be read closes the window, also without a row. A
        // recipient refused by the server closes it and leaves an error row, with no box.
        const struct {
            const char* caso;
            QString mensaje, titulo;
            bool abierta;
            int recibidos;
            QStringList filas;
        } casos[] = {
            {"clave rechazada",
             "No se ha podido autenticar en el server SMTP con los parametros indicados\r\nVerifique los puertos habituales son: "
             "587 465 25 verifique tambien usuario y contraseña\r\ny vuelva a intentarlo",
             aviso, true, 0, {}},
            {"De sin arroba", "Por favor escriba el Email De, y vuelva a intentar", aviso, true, 0, {}},
            {"De sin arroba con email_de", "", "", false, 1, {"OK" + conPara}},
            {"destinatario en blanco",
             "No se ha podido agregar los destinatarios el correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
             aviso, true, 0, {}},
            {"adjunto que no se lee",
             "No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y vuelva a intentarlo", aviso, false, 0, {}},
            {"lista con un adjunto que no se lee",
             "No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y vuelva a intentarlo", aviso, false, 0, {}},
            {"el servidor rechaza al destinatario", "", "", false, 0,
             {"ERROR AL ENVIAR: |rechazo@cliente.example|ventas@empresa.example"}},
            {"servidor que no atiende", " No hay conexión a internet. Proceso cancelado.", errorEnvio, true, 0, {}},
            // An address with a line break or another control character: nothing goes, to anybody.
            {"destinatario con CR LF y DATA", noValida("uno@cliente.example>[CR][LF]DATA"), aviso, true, 0, {}},
            {"lista con un destinatario con LF", noValida("dos@cliente.example[LF]RCPT TO:<tres@cliente.example>"), aviso, true, 0, {}},
            {"elegido en la consulta con CR", noValida("beta@beta.example[CR]x"), aviso, true, 0, {}},
            {"De con salto de línea", noValida("ventas@empresa.example[CR][LF]Bcc: otro@cliente.example"), aviso, true, 0, {}},
            {"cuenta con un control", noValida("ventas@empresa.example[1B]"), aviso, true, 0, {}},
            {"sin servidor",
             "Faltan Datos. Verifique su Configuracion\r\nFalta el servidor de correo saliente: configúrelo en su usuario o en "
             "el ajuste eMail_OtroServer.",
             errorEnvio, true, 0, {}},
        };
        // Each case runs twice, and silence may change only the box: the state of the window, the
        // mails received and the rows have to be the same in both runs.
        for (const auto& c : casos)
            for (bool silencioso : {false, true})
                QTest::newRow(qPrintable(QString(c.caso) + (silencioso ? ", silencioso" : "")))
                    << QString(c.caso) << silencioso << (silencioso ? QString() : c.mensaje) << c.titulo << c.abierta
                    << c.recibidos << c.filas;
    }
    // clang-format on
    void paradas() {
        QFETCH(QString, caso);
        QFETCH(bool, silencioso);
        QFETCH(QString, mensaje);
        QFETCH(QString, titulo);
        QFETCH(bool, abierta);
        QFETCH(int, recibidos);
        QFETCH(QStringList, filas);
        // These values by themselves make a mail that goes out. Each case then spoils as little as
        // it can, so that the stop can be put down to that one thing.
        QString clave = ServidorSmtp::clave, host = "127.0.0.1", de = kDe, para = "uno@cliente.example";
        int puerto = smtp.puerto();
        const QString pdf = dir.filePath("factura.pdf");
        QVERIFY(escribir(pdf, "%PDF-1.4 factura"));
        QString adjuntos = pdf;
        if (caso == "clave rechazada") clave = "otra";
        if (caso.startsWith("De sin arroba")) de = "Ventas";
        // With email_de set, a De without "@" no longer stops the send: the company's address
        // takes its place, which the Reply-To check at the end confirms.
        if (caso == "De sin arroba con email_de") {
            company.cfg("email_de", kDe);
            de = "Ventas";
        }
        if (caso == "destinatario en blanco") para = "  ";
        if (caso == "adjunto que no se lee") adjuntos = dir.filePath("no-existe.pdf");
        // One file can be read and the other cannot: the mail must stop as a whole and not leave
        // with the readable one alone.
        if (caso == "lista con un adjunto que no se lee") adjuntos = pdf + ";" + dir.filePath("no-existe.pdf");
        if (caso == "el servidor rechaza al destinatario") para = "rechazo@cliente.example";
        // SMTP commands end at CR LF, so such a recipient must never reach the server as written.
        // The expected message shows the inner break but not the one at the end of the field.
        if (caso == "destinatario con CR LF y DATA") para = "uno@cliente.example>\r\nDATA\r\n";
        if (caso == "lista con un destinatario con LF")
            para = "uno@cliente.example; dos@cliente.example\nRCPT TO:<tres@cliente.example>";
        // Para holds only the marker text here; the address with the CR comes from the list set
        // after the window is open, so the chosen addresses are checked as well as the typed ones.
        if (caso == "elegido en la consulta con CR") para = "Seleccion Multiple";
        if (caso == "De con salto de línea") de = "ventas@empresa.example\r\nBcc: otro@cliente.example";
        const QString usuario = caso == "cuenta con un control" ? kDe + QChar(0x1b) : kDe;
        if (caso == "servidor que no atiende") {
            // Listening for a moment finds a port that is free. The server closes at the end of
            // this block, so the send meets a port where nobody answers.
            QTcpServer libre;
            QVERIFY(libre.listen(QHostAddress::LocalHost));
            puerto = libre.serverPort();
        }
        // The user's row has no server, and eMail_OtroServer is not set either because init()
        // emptied the settings, so there is no host left to take.
        if (caso == "sin servidor") host.clear();
        cuenta("Otro", usuario, clave, host);
        company.cfg("email_puerto", QString::number(puerto));
        F().pSilencioso = silencioso;
        componer(de, para, "Aviso", "Texto", adjuntos);
        // The consult's choice, made in the open window.
        if (caso == "elegido en la consulta con CR")
            eMailAux::gDestinatarios = QStringList{QString(), "alfa@alfa.example", "beta@beta.example\rx"};
        F().cmdSend_Click();

        // Title and text are joined and the whole list is compared, so a second box fails the case
        // as surely as a wrong text.
        QStringList vistos;
        for (const msgbox::Shown& s : msgbox::shown()) vistos << s.title + ": " + s.prompt;
        QCOMPARE(vistos, mensaje.isEmpty() ? QStringList() : QStringList{titulo + ": " + mensaje});
        QCOMPARE(F().cargado(), abierta);
        if (abierta) {
            // The user may correct the fields and send again.
            QVERIFY(F().cmdSend()->isEnabled());
            // The field still has to hold what was typed, control characters included, and not a
            // cleaned version of it.
            QCOMPARE(F().texto("Para"), para);
        }
        const auto ms = smtp.mensajes();
        QCOMPARE(ms.size(), recibidos);
        if (recibidos) QCOMPARE(ms.first().cabecera("Reply-To"), kDe.toUtf8());
        QCOMPARE(filasEnvio(), filas);
    }

    // What the clerk typed arrives as typed: the saved body and the lines typed under it, each on
    // its own line in the text and in the HTML; From carries an address although the account's
    // login is none (the server still sees the login).
    void mensajeComoSeEscribio() {
        // The login has no "@", so it cannot serve as an address: From and the envelope sender are
        // expected to be the De of the form, while the server still authenticates "clerk".
        cuenta("Otro", "clerk", ServidorSmtp::clave, "127.0.0.1");
        company.cfg("email_puerto", QString::number(smtp.puerto()));
        // The body is saved beforehand and Show() is expected to put it in the window. That is why
        // this case fills the fields itself: componer() would set Mensaje and cover the saved
        // text.
        GrabaDfg("UM_ADMIN" + nombreEjecutable().trimmed(), QString(), "Demo Comercial S.A.\r\nHola, le enviamos la factura.",
                 false, "DATOS", true, false);
        F().pSilencioso = true;
        FrmEnviar& f = F();
        f.EnvioManual = true;
        f.setTexto("De", kDe);
        f.setTexto("Para", "uno@cliente.example");
        f.setTexto("Asunto", "Factura");
        f.Show(false);
        auto* caja = qobject_cast<QPlainTextEdit*>(F().txtFields(3));
        QVERIFY(caja);
        // The edit box holds single LF breaks although the text was saved with CR LF; the mail and
        // the saved copy checked below have CR LF again.
        QCOMPARE(caja->toPlainText(), QString("Demo Comercial S.A.\nHola, le enviamos la factura."));
        // The cursor goes to the end first, so that the keys add lines below the saved text and
        // not in front of it.
        caja->setFocus();
        caja->moveCursor(QTextCursor::End);
        QTest::keyClick(caja, Qt::Key_Return);
        QTest::keyClicks(caja, "Saludos");
        QTest::keyClick(caja, Qt::Key_Return);
        QTest::keyClicks(caja, "Texto de prueba");
        F().cmdSend_Click();

        const auto ms = smtp.mensajes();
        QCOMPARE(ms.size(), 1);
        const tvtest::MensajeSmtp& m = ms.first();
        const QString lineas = "Demo Comercial S.A.\r\nHola, le enviamos la factura.\r\nSaludos\r\nTexto de prueba";
        QCOMPARE(QString::fromUtf8(m.parte("text/plain")), lineas);
        QCOMPARE(QString::fromUtf8(m.parte("text/html")),
                 QString("<HTML><BODY>Demo Comercial S.A.<BR>Hola, le enviamos la factura.<BR>Saludos<BR>Texto de prueba"
                         "</BODY></HTML>"));
        QCOMPARE(m.login, QString("clerk"));
        QCOMPARE(m.de, kDe);
        QCOMPARE(m.cabecera("From"), kDe.toUtf8());
        QCOMPARE(m.cabecera("Reply-To"), kDe.toUtf8());
        // The text with the typed lines replaces the one saved at the start, so the next window
        // would open with it.
        QCOMPARE(CfgAux("UM_ADMIN" + nombreEjecutable()), lineas);
    }

    // A stop for a missing setting names it; the setting put right while the window stays open
    // counts at the next send.
    // clang-format off
    void ajusteFaltante_data() {
        // The empty column is the setting that is missing, and the message has to name that one.
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("falta");
        QTest::newRow("sin servidor") << kDe << "" << "Falta el servidor de correo saliente: configúrelo en su usuario o en el ajuste eMail_OtroServer.";
        QTest::newRow("sin usuario ni remitente de la suite") << "" << "127.0.0.1" << "Falta el usuario de la cuenta de correo: configúrelo en su usuario o en el ajuste email_usuario.";
    }
    // clang-format on
    void ajusteFaltante() {
        QFETCH(QString, usuario);
        QFETCH(QString, servidor);
        QFETCH(QString, falta);
        // Without a sender of the suite's own the settings alone decide.
        QFile ini(dir.filePath("ZK412qm.INI"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The bytes are kept as they are, because the cases that follow need the Remitente this
        // one blanks.
        const QByteArray antes = ini.readAll();
        ini.close();
        // The guard also runs when a failing check returns early. It uses ini and antes, which are
        // declared before it and so still exist when it runs.
        auto restaurar = qScopeGuard([&] {
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(antes);
            ini.close();
        });
        QVERIFY(session().gIni->writeValue("ZK412qm.INI", "Email", "Remitente", QString()));
        // No row is inserted for the user, so the company's settings take the place of his
        // account.
        company.cfg("eMail_Server", "Otro");
        company.cfg("email_usuario", usuario);
        company.cfg("email_password", ServidorSmtp::clave);
        company.cfg("eMail_OtroServer", servidor);
        company.cfg("email_puerto", QString::number(smtp.puerto()));
        // The form is not set to silent here, since the box with the missing setting is what the
        // case looks at.
        componer(kDe, "uno@cliente.example", "Aviso", "Texto", QString());
        F().cmdSend_Click();
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, "Faltan Datos. Verifique su Configuracion\r\n" + falta);
        QVERIFY(F().cargado());
        QCOMPARE(smtp.mensajes().size(), 0);

        // Put right meanwhile, as the configuration program of another workstation would.
        for (const auto& [clave, valor] : {std::pair{"email_usuario", kDe}, {"eMail_OtroServer", QString("127.0.0.1")}})
            QVERIFY(company.exec(QString("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = '%2'").arg(valor, clave)));
        // The rows were changed by plain SQL and the cache is not dropped here on purpose: the
        // second send has to read the new values by itself.
        msgbox::clearShown();
        F().cmdSend_Click();
        // The form is not silent, so other boxes may appear; only another complaint about missing
        // settings fails the case.
        for (const msgbox::Shown& v : msgbox::shown()) QVERIFY2(!v.prompt.startsWith("Faltan Datos"), qPrintable(v.prompt));
        QCOMPARE(smtp.mensajes().size(), 1);
        QCOMPARE(smtp.mensajes().first().login, kDe);
    }

    // "Seleccion Multiple" in Para sends to the addresses chosen in the consult.
    void seleccionMultiple() {
        cuenta("Otro", kDe, ServidorSmtp::clave, "127.0.0.1");
        company.cfg("email_puerto", QString::number(smtp.puerto()));
        F().pSilencioso = true;
        componer(kDe, "Seleccion Multiple", "Aviso", "Texto", QString());
        // The addresses start at index 1 and the element at 0 stays empty; it must not turn into a
        // recipient. The list is set once the window is open, as the consult would do.
        eMailAux::gDestinatarios = QStringList{QString(), "alfa@alfa.example", "beta@beta.example"};
        F().cmdSend_Click();
        QCOMPARE(smtp.mensajes().size(), 1);
        QCOMPARE(smtp.mensajes().first().para, QStringList({"alfa@alfa.example", "beta@beta.example"}));
    }

    // A body the recipient does not see: the text as typed for the public services; for other
    // servers the link of the uploaded documents, or the cleaned texts without one.
    // clang-format off
    void cuerpoOculto_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("linkPrevio");
        QTest::addColumn<int>("adjuntos");
        QTest::addColumn<QString>("texto");   // "$link": the link of the upload
        QTest::addColumn<QString>("html");
        // The same HTML that a visible message gets: line breaks as <BR> and accents removed.
        const QString limpio = "<HTML><BODY>Hola<BR>Va la factura ae</BODY></HTML>";
        // For Gmail even the HTML part is the typed text, with its line break and accents and
        // without any tags.
        QTest::newRow("Gmail: el texto tal cual") << "Gmail" << "" << 1 << kMensaje << kMensaje;
        QTest::newRow("otro, un adjunto y un link anterior")
            << "Otro" << "https://web.example/doc.pdf" << 1 << "Adjunto link con la informacion: https://web.example/doc.pdf"
            << "Adjunto link con la informacion: https://web.example/doc.pdf";
        QTest::newRow("otro, un adjunto sin link") << "Otro" << "" << 1 << kMensaje << limpio;
        QTest::newRow("servidor de la suite, link anterior")
            << "$suite" << "https://web.example/doc.pdf" << 1 << "Adjunto link con la informacion: https://web.example/doc.pdf"
            << "Adjunto link con la informacion: https://web.example/doc.pdf";
        // The link cannot be written here, because the name of the uploaded file depends on the
        // moment of the upload; cuerpoOculto() builds it from the file found on the server.
        QTest::newRow("otro, dos adjuntos subidos") << "Otro" << "" << 2 << "$link" << "$link";
    }
    // clang-format on
    void cuerpoOculto() {
        QFETCH(QString, tipo);
        QFETCH(QString, linkPrevio);
        QFETCH(int, adjuntos);
        QFETCH(QString, texto);
        QFETCH(QString, html);
        tvtest::ServidorFtp ftp;
        tvtest::ServidorHttp https;
        // A folder with a dot in its name: the files' extensions are their own.
        const QString carpeta = dir.filePath("v1.2");
        QVERIFY(escribir(carpeta + "/factura.pdf", "%PDF-1.4 factura"));
        // Of this name the upload keeps the part before the first dot and the last extension,
        // which gives "anexo.pdf".
        QVERIFY(escribir(carpeta + "/anexo.final.pdf", "%PDF-1.4 anexo"));
        QString lista = carpeta + "/factura.pdf";
        if (adjuntos == 2) {
            lista += ";" + carpeta + "/anexo.final.pdf";
            // The FTP and HTTPS servers start only for the row that uploads, so the other rows run
            // without the Python package named here.
            QVERIFY2(ftp.iniciar(), "python3-pyftpdlib");
            QVERIFY(https.crearCertificado(dir.path()));
            QVERIFY(https.listen(QHostAddress::LocalHost));
            https.guion = [](const tvtest::PeticionHttp&) { return tvtest::RespuestaHttp{}; };
            red::ajustesHttp().AutoridadesAdicionales << https.certificado;
            // The web server's account beside the mail settings; its settings are the company's.
            QFile ini(dir.filePath("ZK412qm.INI"));
            // The section is appended at the end of the file, and ini_sinFtp() counts on that: it
            // cuts everything from "[FTP]" on.
            QVERIFY(ini.open(QIODevice::Append));
            ini.write(("[FTP]\r\nServidor=127.0.0.1\r\nUsuario=tv\r\nPuerto=" + ftp.puertoTexto() + "\r\nWeb=" + https.base() +
                       "\r\nPassword=" + Util().encipher("clave", "ZK412qm.INI/FTP/Password") + "\r\n")
                          .toUtf8());
            ini.close();
            // The connection for statistics is opened on the company's own database, so the
            // FTP_CODIGOCTA stored below can be read through it. Its value becomes a folder of the
            // upload: /Clientes/1234/ and then the month.
            DB_Dll& tv = *session().gDBEstadisticas;
            tv.OpenServerADODB(false, 3, company.connectionText(), false, false);
            QVERIFY(tv.gOpenFlag);
            company.cfg("FTP_CODIGOCTA", "1234");
        }
        if (tipo == "$suite") tipo = hostSuite;
        const QString host = tipo == "Gmail" ? hostSuite : "127.0.0.1";
        ServidorSmtp s;
        s.direccion = host;
        QVERIFY(s.iniciar(ServidorSmtp::Tls::Starttls));
        // Added to the list, not put in its place, because the HTTPS certificate accepted above is
        // still needed for the upload row.
        red::ajustesHttp().AutoridadesAdicionales << s.autoridad();
        cuenta(tipo, kDe, ServidorSmtp::clave, "127.0.0.1");
        company.cfg("email_puerto", QString::number(s.puerto()));
        F().pSilencioso = true;
        componer(kDe, "uno@cliente.example", "Aviso", kMensaje, lista);
        F().LinkWeb = linkPrevio;
        // The hidden field is what selects the body under test. It is hidden after componer(),
        // once the window has been shown.
        F().txtFields(3)->setVisible(false);
        F().cmdSend_Click();

        if (adjuntos == 2) {
            // The second file under its own name, the first under the date; the link is the first's.
            const QString mes = QDate::currentDate().toString("yyyyMM");
            // Sorted by name, the file that begins with the date comes before "anexo.pdf", since
            // digits sort before letters; the indexes below depend on it.
            const QStringList subidos = QDir(ftp.raiz() + "/Clientes/1234/" + mes).entryList(QDir::Files, QDir::Name);
            QCOMPARE(subidos.size(), 2);
            QCOMPARE(subidos.at(1), QString("anexo.pdf"));
            const QString fecha = QDate::currentDate().toString("yyyyMMdd");
            QVERIFY2(QRegularExpression("^" + fecha + "_\\d{14}\\.pdf$").match(subidos.at(0)).hasMatch(),
                     qPrintable(subidos.at(0)));
            const QString link = "Adjunto link con la informacion: " + https.base() + "/Clientes/1234/" + mes + "/" +
                                 subidos.at(0);
            texto = html = link;
            // Done before the mail is checked, because a failing check returns from the case and
            // would leave the section in the file for the next ones.
            ini_sinFtp();
        }
        QCOMPARE(s.mensajes().size(), 1);
        const tvtest::MensajeSmtp m = s.mensajes().first();
        QCOMPARE(QString::fromUtf8(m.parte("text/plain")), texto);
        QCOMPARE(QString::fromUtf8(m.parte("text/html")), html);
        // The files go as attachments too.
        QCOMPARE(m.parte("filename=\"factura.pdf\""), QByteArray("%PDF-1.4 factura"));
    }

    // ---- through the Outlook bridge program ----

    // A stub bridge program records its arguments and the body file and answers as told: exit 0,
    // exit 2 with a line on its standard error, or silence (with a child of its own) past the
    // shortened limit.
    // clang-format off
    void outlook_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QList<int>>("respuestas");
        QTest::addColumn<QStringList>("log");       // the log's lines; "*" ends a line compared by its start
        QTest::addColumn<QStringList>("cajas");     // the start of each error box's text
        QTest::addColumn<QStringList>("filas");
        const QString para = "uno@cliente.example; dos@cliente.example";
        const QString ok = "OK|" + para + "|ventas@empresa.example";
        const QString fallo = "ERROR AL ENVIAR: |" + para + "|ventas@empresa.example";
        const QStringList inicio{"INICIO - bodyFile=*", "CMD=*"};
        // No answers are scripted, because a successful send shows no box. The log must hold these
        // five entries and no more.
        QTest::newRow("sale 0") << "puente_outlook" << "0" << para << QList<int>{}
                                << inicio + QStringList{"ExitCode=0", "STDOUT:\r\nenviado\r\n", "OK - enviado."} << QStringList{}
                                << QStringList{ok};
        QTest::newRow("sale 0, nombre con .exe") << "puente_outlook.exe" << "0" << para << QList<int>{}
                                                 << inicio + QStringList{"ExitCode=0", "STDOUT:\r\nenviado\r\n", "OK - enviado."}
                                                 << QStringList{} << QStringList{ok};
        // The error is shown although the form is silent. After Ignore the send ends as failed,
        // with one error row and the window closed.
        QTest::newRow("sale 2, Ignorar")
            << "puente_outlook" << "2" << para << QList<int>{vbIgnore}
            << inicio + QStringList{"ExitCode=2", "STDERR:\r\nOutlook no responde\r\n", "ERROR VB: -2147221501 - EXE devolvió código 2*"}
            << QStringList{"EXE devolvió código 2"} << QStringList{fallo};
        // Retry repeats the check that failed and not the program: the error appears twice in the
        // log, but ExitCode and STDERR only once, and there is still a single row.
        QTest::newRow("sale 2, Reintentar e Ignorar")
            << "puente_outlook" << "2" << para << QList<int>{vbRetry, vbIgnore}
            << inicio + QStringList{"ExitCode=2", "STDERR:\r\nOutlook no responde\r\n", "ERROR VB: -2147221501 - EXE devolvió código 2*",
                                    "ERROR VB: -2147221501 - EXE devolvió código 2*"}
            << QStringList{"EXE devolvió código 2", "EXE devolvió código 2"} << QStringList{fallo};
        // Ignoring the limit lets the send go on to the exit code, which is -1 for a program that
        // was stopped. That raises a second error, so two answers are needed.
        QTest::newRow("silencio, Ignorar el límite")
            << "puente_outlook" << "silencio" << para << QList<int>{vbIgnore, vbIgnore}
            << inicio + QStringList{"TIMEOUT esperando EXE. Se intenta taskkill.",
                                    "ERROR VB: -2147221405 - Timeout esperando envío por Outlook. Revisá Outlook (alertas / modal). Log: *",
                                    "ExitCode=-1", "ERROR VB: -2147221501 - EXE devolvió código -1*"}
            << QStringList{"Timeout esperando envío por Outlook", "EXE devolvió código -1"} << QStringList{fallo};
        // Abort leaves at once: no exit code is logged and no row is written, unlike after Ignore.
        QTest::newRow("silencio, Anular") << "puente_outlook" << "silencio" << para << QList<int>{vbAbort}
                                          << inicio + QStringList{"TIMEOUT esperando EXE. Se intenta taskkill.", "ERROR VB: -2147221405*"}
                                          << QStringList{"Timeout esperando envío por Outlook"} << QStringList{};
        // The stop comes before the program starts. The empty log list tells outlook() to expect
        // neither a log file nor recorded arguments.
        QTest::newRow("sin destinatario") << "puente_outlook" << "0" << "" << QList<int>{vbAbort} << QStringList{}
                                          << QStringList{"Destinatario vacío (--to)."} << QStringList{};
    }
    // clang-format on
    void outlook() {
        QFETCH(QString, nombre);
        QFETCH(QString, modo);
        QFETCH(QString, para);
        QFETCH(QList<int>, respuestas);
        QFETCH(QStringList, log);
        QFETCH(QStringList, cajas);
        QFETCH(QStringList, filas);
        const QString stub = programa() + "/" + nombre;
        // The script finds its folder from its own path, so two copies can work side by side with
        // separate files. It copies the body while it runs because the send deletes that file
        // afterwards. In silent mode it starts a sleep and writes down its pid, so the case can
        // see whether the child was ended too.
        const QByteArray guion =
            "#!/bin/sh\n"
            "d=\"$(dirname \"$0\")\"\n"
            ": > \"$d/args.txt\"\n"
            "prev=\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/args.txt\"; [ \"$prev\" = --body-file ] && cp \"$a\" \"$d/body.html\"; "
            "prev=\"$a\"; done\n"
            "case \"$(cat \"$d/modo\")\" in\n"
            "  0) echo enviado; exit 0;;\n"
            "  2) echo 'Outlook no responde' >&2; exit 2;;\n"
            "  *) sleep 60 & echo $! > \"$d/hijo.pid\"; wait;;\n"
            "esac\n";
        QVERIFY(escribir(stub, guion));
        QVERIFY(QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(escribir(programa() + "/modo", modo.toUtf8()));
        // Another user's bridge program of the same name, busy with its own send.
        const QString ajeno = dir.filePath("ajeno/puente_outlook");
        QVERIFY(escribir(ajeno, guion));
        QVERIFY(QFile::setPermissions(ajeno, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(escribir(dir.filePath("ajeno/modo"), "silencio"));
        QProcess otro;
        // This program has the same file name and stays silent. If the send stopped programs by
        // name it would fall too, and the check at the end would see it.
        otro.start(ajeno, {});
        QVERIFY(otro.waitForStarted());
        // The shell and its sleep are ended one by one, since killing the shell leaves its child
        // running. The pid must be above 0, because kill() with 0 would signal the test's own
        // process group.
        const auto terminarAjeno = qScopeGuard([&] {
            otro.kill();
            otro.waitForFinished();
            const qint64 hijo = leerEnvio(dir.filePath("ajeno/hijo.pid")).trimmed().toLongLong();
            if (hijo > 0) ::kill(pid_t(hijo), SIGKILL);
        });

        const QString pdf = dir.filePath("factura.pdf"), css = dir.filePath("estilo.css");
        QVERIFY(escribir(pdf, "%PDF-1.4 factura"));
        // The sheet begins with a UTF-8 byte order mark. It must not appear again inside the style
        // element, where the expected body has the bare rule.
        QVERIFY(escribir(css, "\xEF\xBB\xBF.x{color:red}"));
        // The log stays in the temp folder after a send, so those of earlier rows are removed to
        // be sure that the one found is this row's.
        for (const QString& f : temporales("orvolum")) QFile::remove(tmp() + "/" + f);
        company.cfg("eMail_Outlook", "si");
        cuenta("Otro", kDe, ServidorSmtp::clave, "127.0.0.1");
        // The answers are used in order, one for each box, in place of the default answers set by
        // init().
        msgbox::scriptAnswers(respuestas);
        F().pSilencioso = true;
        // The silent stub would sleep for 60 seconds; with this limit the wait is over after 1.5.
        F().EsperaOutlookMs = 1500;
        // The quotes in the subject try the quoting of the arguments, the class in the cell tries
        // its change into a style, and of the two attached files only the PDF may end up as an
        // attachment.
        componer(kDe, para, "FACTURA \"A\" DE MARZO", "Hola\r\n<td class=TableRow>x</td>", pdf + ";" + css);
        // The send button is off while the bridge program works: it is looked at once the silent
        // program has started its child (the send waits for it inside its own event loop).
        bool botonDuranteEspera = false, puenteTrabajando = false;
        QTimer mirar;
        connect(&mirar, &QTimer::timeout, this, [&] {
            // Only the first sight of the child counts; later ticks are ignored, so the answer
            // belongs to the time when the program was surely at work.
            if (puenteTrabajando || !QFile::exists(programa() + "/hijo.pid")) return;
            puenteTrabajando = true;
            botonDuranteEspera = F().cargado() && F().cmdSend()->isEnabled();
        });
        // Removed before the timer starts, so that the file can only come from this send.
        QFile::remove(programa() + "/hijo.pid");
        mirar.start(5);
        F().cmdSend_Click();
        mirar.stop();

        QStringList vistos;
        for (const msgbox::Shown& s : msgbox::shown()) vistos << s.prompt;
        // The counts are compared first, because the loop reads both lists by the same index.
        QCOMPARE(vistos.size(), cajas.size());
        for (int i = 0; i < cajas.size(); ++i) {
            QVERIFY2(vistos.at(i).contains(cajas.at(i)), qPrintable(vistos.at(i)));
            QVERIFY(msgbox::shown().at(i).title.contains("EnviarDesdeOutLook"));
        }
        QCOMPARE(filasEnvio(), filas);
        QVERIFY(!F().cargado());
        // A failed send through the bridge must not fall back to SMTP.
        QCOMPARE(smtp.mensajes().size(), 0);
        QVERIFY(temporales("orvolum_mail_body").isEmpty());
        const QStringList logs = temporales("orvolum_outlook_send");
        // Nothing was started, so there is no log and no arguments, and the checks below would
        // have nothing to read.
        if (log.isEmpty()) {
            QVERIFY(logs.isEmpty());
            QVERIFY(!QFile::exists(programa() + "/args.txt"));
            return;
        }
        QCOMPARE(logs.size(), 1);
        const QString rutaLog = tmp() + "/" + logs.first();
        const QStringList lineas = lineasLog(rutaLog);
        QCOMPARE(lineas.size(), log.size());
        for (int i = 0; i < log.size(); ++i) {
            // An expected entry ending in "*" is compared only by the part before it, because the
            // rest holds temporary paths or a longer text. The others must match in full.
            if (log.at(i).endsWith('*')) QVERIFY2(lineas.at(i).startsWith(log.at(i).chopped(1)), qPrintable(lineas.at(i)));
            else QCOMPARE(lineas.at(i), log.at(i));
        }
        // Each value one argument, the style sheet in the body, the PDF still attached.
        const QString cuerpo = lineas.at(0).mid(QString("INICIO - bodyFile=").size());
        // The stub writes one argument per line, so the split gives them back as the program
        // received them. The final line break leaves an empty part, which is skipped.
        const QStringList args = QString::fromUtf8(leerEnvio(programa() + "/args.txt")).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(args, (QStringList{"--to", para, "--subject", "Factura \"a\" de marzo", "--log-file", rutaLog, "--html",
                                    "--body-file", cuerpo, "--attach", pdf}));
        // The log shows the command as one line, where quotes inside a value are doubled: "Factura
        // ""a"" de marzo". The program itself received them single, as checked above.
        QCOMPARE(lineas.at(1), "CMD=\"" + stub + "\"  --to \"" + para +
                                   "\" --subject \"Factura \"\"a\"\" de marzo\" --log-file \"" + rutaLog +
                                   "\" --html --body-file \"" + cuerpo + "\" --attach \"" + pdf + "\"");
        // The body file starts with a byte order mark of its own. The line break becomes <BR> with
        // a LF, and class=TableRow is replaced by the written-out style.
        QCOMPARE(
            QString::fromUtf8(leerEnvio(programa() + "/body.html")),
            QString("\xEF\xBB\xBF<HTML><head><style type=\"text/css\">\r\n.x{color:red}\r\n</style></head><body>Hola<BR>\n"
                    "<td style=\"background:#CCCCCC;font-size:10px;font-family:Verdana;color:#000000;\">x</td></BODY></HTML>"));
        if (modo == "silencio") {
            // Without this the next check could pass for nothing, because botonDuranteEspera is
            // false from the start.
            QVERIFY(puenteTrabajando);
            QVERIFY(!botonDuranteEspera);
            // This send's program and its child are gone; the other user's is still at work.
            const qint64 hijo = leerEnvio(programa() + "/hijo.pid").trimmed().toLongLong();
            QVERIFY(hijo > 0);
            // Killed with its group; on a busy machine it may take a moment to be scheduled and exit.
            QTRY_VERIFY_WITH_TIMEOUT(!procesoVivo(hijo), 5000);
            QCOMPARE(otro.state(), QProcess::Running);
        }
    }

    // No bridge program in the program's folder: the timed notice, one failed row, nothing started.
    void outlookSinPuente() {
        // The program folder is empty because cleanup() makes it anew after each case, so there is
        // no bridge to find.
        company.cfg("eMail_Outlook", "SI");
        cuenta("Otro", kDe, ServidorSmtp::clave, "127.0.0.1");
        F().pSilencioso = true;
        componer(kDe, "uno@cliente.example", "Aviso", "Texto", QString());
        F().cmdSend_Click();
        QCOMPARE(filasEnvio(), QStringList{"ERROR AL ENVIAR: |uno@cliente.example|ventas@empresa.example"});
        // The prefix takes in both the body file and the log. The last row of outlook_data() has
        // no recipient and leaves no log behind; a row added after it that writes one would show
        // up here.
        QVERIFY(temporales("orvolum").isEmpty());
        QCOMPARE(smtp.mensajes().size(), 0);
    }

    // The key takes "SI" in any case, nothing else.
    void outlookSoloConSi() {
        company.cfg("eMail_Outlook", "NO");
        cuenta("Otro", kDe, ServidorSmtp::clave, "127.0.0.1");
        // The port is set because this send has to take the SMTP road, where the mail received
        // proves that the bridge was not chosen.
        company.cfg("email_puerto", QString::number(smtp.puerto()));
        F().pSilencioso = true;
        componer(kDe, "uno@cliente.example", "Aviso", "Texto", QString());
        F().cmdSend_Click();
        QCOMPARE(smtp.mensajes().size(), 1);
    }

private:
    void ini_sinFtp() {
        // The FTP section goes again: the next cases have no web server account.
        QFile ini(dir.filePath("ZK412qm.INI"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QByteArray t = ini.readAll();
        ini.close();
        // Everything from the section to the end goes, so [FTP] has to be the last section of the
        // file. Call this only after it has been appended.
        t = t.left(t.indexOf("[FTP]"));
        QVERIFY(escribir(dir.filePath("ZK412qm.INI"), t));
    }
};

TV_DB_TEST(TstEnvioCorreo)
#include "tst_envio.moc"
