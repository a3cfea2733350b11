// The second mail form against a real SMTP server on loopback: the server, port and encryption by
// the sending account's kind, one message or one per chosen address, the pictures of the page's
// own folder as related parts with their Content-IDs (no file from outside it), the attachments,
// the log rows; a refused login, an unreachable server and an address holding control characters
// with their messages; the page scanner.
#include "common/config_fixture.h"
#include "common/red/clientehttp.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "mail/frmenviaralternativo2.h"
#include "mail/paginahtml.h"
#include "frmenviar_fixture.h"
#include "support/servidorsmtp.h"
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTextBrowser>

using namespace tv;
using tvtest::ServidorSmtp;

namespace {

// One form object serves the whole run. Its public fields outlive a test, so init() sets them back
// by hand.
FrmEnviarAlternativo2& FAlternativo() { return frmEnviarAlternativo2(); }

} // namespace

// A sending test starts its own server, adds that server's authority to the HTTP settings, writes
// the account and only then opens the window through abrir(). It clicks the send button and
// compares three records: the messages the server received, the boxes shown and the log rows. The
// order matters, because the account has to be in the tables when the window loads, and values a
// test wants to override have to be set after it.
class TstFrmEnviarAlternativo2 : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Holds the page, its pictures and the attachments for the whole run, so files made by one
    // data row are still there for the next.
    QTemporaryDir dir;
    int m_respuestaError = vbIgnore; // the answer to the central error box

    // The error list is emptied first, so an old error is not blamed on this statement. A failed
    // check marks the test as failed but returns only from this helper; the calling test goes on.
    void sql(const QString& s, const QVariantList& v = {}) {
        db::Connection& c = session().gDB->gCnn();
        c.errors().clear();
        c.executeBound(s, v);
        QVERIFY2(c.errors().isEmpty(), qPrintable(s));
    }
    // Inserts and does not replace, so use each key once in a test. The cache is dropped
    // afterwards, or a value read earlier could hide the new row.
    void cfg(const QString& clave, const QString& valor) {
        sql("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES (?, 'DATOS', ?)", {clave, valor});
        session().gCache->olvidar();
    }
    // The row belongs to ADMIN, the user init() logs in, and carries the password the test server
    // expects. A test that wants a refused login changes it afterwards.
    void usuario(const QString& tipo, const QString& otro) {
        sql("INSERT INTO TA_USUARIOS (NOMBRE, eMail_Server, email_usuario, email_Password, Email_Nombre, email_ServerOtro) "
            "VALUES ('ADMIN', ?, 'ventas@firma.example', ?, 'Ventas Ñandú', ?)",
            {tipo, QString(ServidorSmtp::clave), otro});
    }
    // One line per log row in order of Id, as "Para|STATUS|Asunto|Adjunto". The attachment is cut
    // down to its file name because the temporary folder differs in each run; a mail without one
    // ends in "|".
    QStringList estados() {
        QStringList out;
        auto rs = session().gDB->gCnn().execute("SELECT Para, STATUS, Asunto, Adjunto FROM V_MA_EMAILMOV ORDER BY Id");
        // A query that gives no recordset yields an empty list here instead of a null dereference.
        for (; rs && !rs->eof(); rs->moveNext())
            out << rs->value(0).toString() + "|" + rs->value(1).toString() + "|" + rs->value(2).toString() + "|" +
                       QFileInfo(rs->value(3).toString()).fileName();
        return out;
    }
    QStringList cajas() const {
        QStringList out;
        for (const msgbox::Shown& s : msgbox::shown()) out << s.title + "|" + s.prompt;
        return out;
    }
    // The window loaded on a page, with the boxes a caller fills.
    void abrir(const QString& para, const QString& adjunto = QString()) {
        // These two are set before ventana(), so they are in place when the window loads. The
        // boxes come after it, so loading cannot overwrite them. MostrarAntes is reset here too: a
        // test that wants it on must set it after calling abrir().
        FAlternativo().ArchivoWeb = dir.filePath("pagina.htm");
        FAlternativo().MostrarAntes = false;
        FAlternativo().ventana();
        FAlternativo().WebBrowser1()->setSource(QUrl::fromLocalFile(FAlternativo().ArchivoWeb));
        FAlternativo().setTexto("De", "ventas@firma.example");
        FAlternativo().setTexto("Para", para);
        FAlternativo().setTexto("Asunto", "Lista de precios");
        FAlternativo().txtAttach()->setText(adjunto);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        tvtest::entornoEnCarpeta(dir.path());
        qputenv("TV_DATA_DIR", dir.path().toLocal8Bit());
        QVERIFY(company.open());
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        // The blank in the name is deliberate: the page has to write it as %20, and the Content-ID
        // gets an underscore in its place.
        QVERIFY(img.save(dir.filePath("logo a.png")));
        QVERIFY(img.save(dir.filePath("fondo.png")));
        // Named like a picture but holding plain text, so a decision by extension alone would
        // wrongly embed it.
        QFile nada(dir.filePath("falsa.png"));
        QVERIFY(nada.open(QIODevice::WriteOnly));
        nada.write("no es una imagen");
        nada.close();
        QFile pdf(dir.filePath("lista.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4 lista");
        pdf.close();
        QFile p(dir.filePath("pagina.htm"));
        QVERIFY(p.open(QIODevice::WriteOnly));
        // The pictures count from 0 in page order: "logo a.png" is 0, the web picture 1 and
        // falsa.png 2. The Content-IDs checked later end in these numbers. The page reaches the
        // disk when p goes out of scope at the end of this method.
        p.write("<html><body background=\"fondo.png\"><p>Precios</p><img src=\"logo%20a.png\">"
                "<img src='http://www.example.com/x.png'><img src=falsa.png></body></html>");
    }
    void init() {
        FAlternativo().Unload();
        // A form may close through the event loop, as seleccionMultiple shows, so pending events
        // run before the next window is loaded.
        QCoreApplication::processEvents();
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION", "TA_USUARIOS", "V_MA_EMAILMOV"});
        session().gUsuarioLogeado = "ADMIN";
        session().gCache->olvidar();
        FAlternativo().IdEvento.clear();
        FAlternativo().MostrarAntes = FAlternativo().EnvioManual = FAlternativo().seEnvio = false;
        // Position 0 is an unused blank; chosen addresses start at 1. This list therefore means
        // that nobody is chosen.
        eMailAux::gDestinatarios = QStringList{QString()};
        m_respuestaError = vbIgnore;
        msgbox::stopScripting();
        msgbox::clearShown();
        msgbox::setHandler([this](const msgbox::Shown& s) {
            // The low four bits of a box's style hold its set of buttons; icon and default button
            // lie above them and must not affect the comparison. The answer is read when the box
            // appears, so a test can change m_respuestaError after init().
            return (s.style & 0xF) == vbAbortRetryIgnore ? m_respuestaError : msgbox::defaultAnswer(s.style);
        });
    }
    void cleanup() {
        FAlternativo().Unload();
        QCoreApplication::processEvents();
        // The list is shared by the whole process. Without this, a later test would still accept
        // the authority of an earlier server.
        red::ajustesHttp().AutoridadesAdicionales.clear();
    }

    // Host, port and encryption by the account's kind; the display name encoded; the log row.
    // clang-format off
    void porTipo_data() {
        QTest::addColumn<QString>("tipo");       // the user's row kind; "" no row (settings only)
        QTest::addColumn<int>("puertoFijo");     // the port the kind implies (0: the settings' port)
        // The enum travels as an int and is turned back into ServidorSmtp::Tls in porTipo().
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("tls");
        QTest::newRow("Otro from the user's row: port 25, STARTTLS") << "Otro" << 25 << int(ServidorSmtp::Tls::Starttls) << true;
        QTest::newRow("gmail in lower case: port 465, TLS from the start")
            << "gmail" << 465 << int(ServidorSmtp::Tls::Implicito) << true;
        QTest::newRow("Hotmail: port 25, STARTTLS") << "Hotmail" << 25 << int(ServidorSmtp::Tls::Starttls) << true;
        QTest::newRow("Otro from the settings with their port") << "" << 0 << int(ServidorSmtp::Tls::Starttls) << true;
        QTest::newRow("a relay on this machine without TLS") << "" << 0 << int(ServidorSmtp::Tls::Ninguno) << false;
    }
    // clang-format on
    void porTipo() {
        QFETCH(QString, tipo);
        QFETCH(int, puertoFijo);
        QFETCH(int, modo);
        QFETCH(bool, tls);
        ServidorSmtp s;
        // The address is chosen before the server starts, and only for fixed ports. The account
        // below takes it from s.direccion, so both sides agree on it.
        if (puertoFijo) s.direccion = ServidorSmtp::direccionLoopbackAzar();
        if (!s.iniciar(ServidorSmtp::Tls(modo), true, puertoFijo)) {
            // Ports 25 and 465 may need privileges to listen on, so failing there skips the row. A
            // row with port 0 has no such excuse and fails.
            if (puertoFijo) QSKIP("no se puede escuchar en un puerto reservado (hacen falta permisos)");
            QFAIL("el servidor SMTP no arrancó");
        }
        red::ajustesHttp().AutoridadesAdicionales = {s.autoridad()};
        if (tipo.isEmpty()) {
            // init() emptied TA_USUARIOS and this branch adds no row, so the account can only come
            // from these settings.
            cfg("email_server", "Otro");
            cfg("email_usuario", "ventas@firma.example");
            cfg("email_password", ServidorSmtp::clave);
            cfg("email_nombre", "Ventas Ñandú");
            cfg("eMail_OtroServer", s.direccion);
            cfg("email_puerto", QString::number(s.puerto()));
        } else {
            usuario(tipo, s.direccion);
            // The server listens on 25 or 465 here, so a form that used 2525 would deliver nothing
            // and the count of messages would be 0.
            cfg("email_puerto", "2525"); // the row's kind decides the port
            // The installation names the public services' hosts in the suite INI.
            QVERIFY(session().gIni->writeValue("ZK412qm.INI", "Email", "ServidorGmail", s.direccion));
            QVERIFY(session().gIni->writeValue("ZK412qm.INI", "Email", "ServidorHotmail", s.direccion));
        }
        abrir("uno@cliente.example ; ");
        FAlternativo().cmdSend()->click();
        const auto ms = s.mensajes();
        // Boxes are checked before messages, so when a send fails the report carries the text of
        // the box and not merely a wrong count.
        QVERIFY2(cajas().isEmpty(), qPrintable(cajas().join('\n')));
        QCOMPARE(ms.size(), 1);
        QCOMPARE(ms[0].tls, tls);
        QCOMPARE(ms[0].para, QStringList{"uno@cliente.example"});
        QCOMPARE(ms[0].login, QString("ventas@firma.example"));
        // The name has letters outside ASCII, so it travels as an encoded word, the base64 of its
        // UTF-8 bytes. The address stays readable after it, and the plain ASCII subject is not
        // encoded.
        QCOMPARE(ms[0].cabecera("From"),
                 "=?UTF-8?B?" + QString("Ventas Ñandú").toUtf8().toBase64() + "?= <ventas@firma.example>");
        QCOMPARE(ms[0].cabecera("Subject"), QByteArray("Lista de precios"));
        QCOMPARE(FAlternativo().texto("Para"), QString("uno@cliente.example"));
        QCOMPARE(FAlternativo().lstStatus()->item(0)->text(), QString("Mensaje enviado!"));
        QVERIFY(FAlternativo().seEnvio);
        QCOMPARE(estados(), QStringList{"uno@cliente.example|OK|Lista de precios|"});
    }

    // The page's local pictures travel as related parts named by their place; a web picture and a
    // file that is no picture stay as they are; attachments follow; the browser keeps its page.
    void paginaConImagenes() {
        ServidorSmtp s;
        QVERIFY(s.iniciar(ServidorSmtp::Tls::Starttls));
        red::ajustesHttp().AutoridadesAdicionales = {s.autoridad()};
        usuario("Otro", "127.0.0.1");
        cfg("email_puerto", QString::number(s.puerto()));
        FAlternativo().Unload();
        // Attachments are separated by a semicolon. "logo a.png" is also a picture of the page, so
        // it must travel twice: once embedded and once as an attachment.
        abrir("uno@cliente.example", dir.filePath("lista.pdf") + ";" + dir.filePath("logo a.png"));
        // An account row of kind Otro implies port 25, while this server listens on a free port.
        // The field is therefore set after the window has loaded; set earlier, loading could
        // replace it. The other tests with a free port do the same.
        FAlternativo().MailPuerto = QString::number(s.puerto());
        FAlternativo().cmdSend()->click();
        QCOMPARE(cajas(), QStringList{});
        const auto ms = s.mensajes();
        QCOMPARE(ms.size(), 1);
        const QByteArray& m = ms[0].crudo;
        QVERIFY(m.contains("multipart/related"));
        // The ID is the file name with the blank turned into an underscore, followed by the
        // picture's number: "logo a.png" at 0 gives "logo_a.png0". The body's background has a
        // fixed ID instead.
        QVERIFY(m.contains("Content-ID: <logo_a.png0>"));
        QVERIFY(m.contains("Content-ID: <BackGround>"));
        // This is the ID falsa.png would have had as picture 2.
        QVERIFY(!m.contains("Content-ID: <falsa.png2>"));
        const QString html = QString::fromUtf8(ms[0].parte("text/html; charset=UTF-8"));
        QVERIFY2(html.contains("background=\"cid:BackGround\""), qPrintable(html));
        QVERIFY2(html.contains("src=\"cid:logo_a.png0\""), qPrintable(html));
        QVERIFY(html.contains("src='http://www.example.com/x.png'"));
        QVERIFY(html.contains("src=falsa.png"));
        QCOMPARE(ms[0].parte("filename=\"lista.pdf\""), QByteArray("%PDF-1.4 lista"));
        QVERIFY(m.contains("Content-Disposition: attachment; filename=\"logo a.png\""));
        QCOMPARE(FAlternativo().WebBrowser1()->source(), QUrl::fromLocalFile(dir.filePath("pagina.htm")));
    }

    // Only pictures of the page's own folder (or below it) travel with the mail: a page cannot pick
    // the user's other files through a file:// address, an absolute path, "..", or a link.
    // clang-format off
    void imagenesFueraDeLaCarpeta_data() {
        QTest::addColumn<QString>("fuente");   // "$fuera": the outside picture's path
        QTest::addColumn<bool>("incrustada");
        QTest::newRow("a picture of the page's folder") << "dentro.png" << true;
        QTest::newRow("in a folder below") << "sub/abajo.png" << true;
        QTest::newRow("up and out") << "../fuera.png" << false;
        // The path ends up inside the folder, yet it is refused: a ".." in the reference is
        // enough.
        QTest::newRow("down and back up") << "sub/../dentro.png" << false;
        // Decodes to "../fuera.png", so the reference has to be judged after decoding and not as
        // written.
        QTest::newRow("dots escaped") << "%2E%2E/fuera.png" << false;
        QTest::newRow("absolute path") << "$fuera" << false;
        QTest::newRow("file address outside") << "file://$fuera" << false;
        // The file lies in the page's own folder, but the address form is refused whatever it
        // points to.
        QTest::newRow("file address of the page's own folder") << "file://$web/dentro.png" << false;
        // By name the link is in the folder; only following it to its target shows that the
        // picture is outside.
        QTest::newRow("a link in the folder leading out") << "enlace.png" << false;
    }
    // clang-format on
    void imagenesFueraDeLaCarpeta() {
        QFETCH(QString, fuente);
        QFETCH(bool, incrustada);
        const QString web = dir.filePath("web"), fuera = dir.filePath("fuera.png");
        // Runs again for each row in the same temporary folder; mkpath also succeeds when the
        // folder is already there.
        QVERIFY(QDir().mkpath(web + "/sub"));
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::blue);
        for (const QString& r : {web + "/dentro.png", web + "/sub/abajo.png", fuera}) QVERIFY(img.save(r));
        // QFile::link fails if the name is taken, so the link is made by the first row and kept
        // for the others.
        if (!QFileInfo(web + "/enlace.png").isSymLink()) QVERIFY(QFile::link(fuera, web + "/enlace.png"));
        fuente.replace("$fuera", fuera).replace("$web", web);
        QFile p(web + "/pagina.htm");
        QVERIFY(p.open(QIODevice::WriteOnly | QIODevice::Truncate));
        p.write("<html><body><p>Precios</p><img src=\"" + fuente.toUtf8() + "\"></body></html>");
        // Closed before the browser reads it, so the page is complete on disk.
        p.close();
        ServidorSmtp s;
        QVERIFY(s.iniciar(ServidorSmtp::Tls::Starttls));
        red::ajustesHttp().AutoridadesAdicionales = {s.autoridad()};
        usuario("Otro", "127.0.0.1");
        FAlternativo().Unload();
        abrir("uno@cliente.example");
        // abrir() has put the common page in the browser. Only the source is changed here, so the
        // page sent, and the folder its pictures are looked up in, are those of the browser and
        // not of ArchivoWeb.
        FAlternativo().WebBrowser1()->setSource(QUrl::fromLocalFile(web + "/pagina.htm"));
        FAlternativo().MailPuerto = QString::number(s.puerto());
        FAlternativo().cmdSend()->click();
        QCOMPARE(cajas(), QStringList{});
        const auto ms = s.mensajes();
        QCOMPARE(ms.size(), 1);
        // With its only picture refused the mail has nothing to relate, so the related part is
        // absent altogether.
        QCOMPARE(ms[0].crudo.contains("multipart/related"), incrustada);
        const QString html = QString::fromUtf8(ms[0].parte("text/html; charset=UTF-8"));
        // A refused picture keeps its reference as written: the mail carries no file for it.
        QVERIFY2(html.contains(incrustada ? "src=\"cid:" : "src=\"" + fuente + "\""), qPrintable(html));
    }

    // Three addresses chosen in the consult: three messages in order, each with the page's pictures,
    // three rows, no box; the main form's page is left alone.
    void seleccionMultiple() {
        ServidorSmtp s;
        QVERIFY(s.iniciar(ServidorSmtp::Tls::Starttls));
        red::ajustesHttp().AutoridadesAdicionales = {s.autoridad()};
        usuario("Otro", "127.0.0.1");
        FAlternativo().Unload();
        // This text in the Para box is not an address: it makes the form take the recipients from
        // gDestinatarios.
        abrir("Seleccion Multiple");
        FAlternativo().MailPuerto = QString::number(s.puerto());
        // Set after abrir(), which turns it off. It is what makes the form close at the end of the
        // send.
        FAlternativo().MostrarAntes = true;
        // A marker value: the two forms each have an ArchivoWeb, and a send from this one must not
        // touch the other's.
        frmEnviar().ArchivoWeb = "pagina-del-formulario.htm";
        eMailAux::gDestinatarios = {QString(), "a@cliente.example", "b@cliente.example", "c@cliente.example"};
        FAlternativo().cmdSend()->click();
        QCOMPARE(cajas(), QStringList{});
        QStringList para;
        for (const auto& m : s.mensajes()) {
            para << m.para.join(',');
            // Each message carries the page's pictures, not only the first one of the send.
            QVERIFY(m.crudo.contains("Content-ID: <logo_a.png0>"));
            QVERIFY(m.crudo.contains("Content-ID: <BackGround>"));
            QVERIFY(QString::fromUtf8(m.parte("text/html; charset=UTF-8")).contains("src=\"cid:logo_a.png0\""));
        }
        QCOMPARE(para, QStringList({"a@cliente.example", "b@cliente.example", "c@cliente.example"}));
        QCOMPARE(estados().size(), 3);
        // The three messages share one connection to the server; they do not log in once each.
        QCOMPARE(FAlternativo().ConexionesUltimoEnvio, 1L);
        QCOMPARE(frmEnviar().ArchivoWeb, QString("pagina-del-formulario.htm"));
        // The form is closed through the event loop, so it counts as unloaded only after the
        // pending events have run.
        QCoreApplication::processEvents();
        QVERIFY(!FAlternativo().cargado()); // shown beforehand: the form closes after the send
    }

    // The failures: their boxes verbatim, the log row of a failed send, the send button back.
    // clang-format off
    void fallos_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("respuesta");
        // In the expected boxes "*" accepts whatever is shown, and a text ending in "|*" fixes
        // only the title. They are used where the wording is not the point of the row.
        QTest::addColumn<QStringList>("cajas");
        QTest::addColumn<QStringList>("filas");
        QTest::newRow("a blank recipient") << "vacio" << int(vbIgnore)
                                           << QStringList{"Aviso al Operador|Debe informar la cuenta del destinatario"}
                                           << QStringList{};
        // Three boxes in a row: the explanation, the central error box answered with Ignore, and
        // the form's own error. Going on after Ignore is what leaves the error row in the log.
        QTest::newRow("a refused login, then Ignore")
            << "clave" << int(vbIgnore)
            << QStringList{" No se envió el correo |La dirección de correo y/o la contraseña\r\nno son correctas.", "*",
                           " Error al enviar el amil |*"}
            << QStringList{"uno@cliente.example|ERROR AL ENVIAR: |Lista de precios|"};
        // Abort ends the send at the central error box, so no third box follows and no row is
        // logged.
        QTest::newRow("an unreachable server, then Abort")
            << "servidor" << int(vbAbort)
            << QStringList{"Error al enviar correo| No hay conexión a internet. Proceso cancelado.", "*"} << QStringList{};
        // An address with a line break or another control character: refused before anything goes.
        const auto noValida = [](const QString& visible) {
            // The message shows control characters in brackets so that they can be seen: [CR],
            // [LF] and [NUL] by name, others by their hexadecimal code, such as [1B] for ESC.
            return QStringList{"Aviso al Operador|La dirección de correo \"" + visible +
                               "\" no es válida: tiene caracteres que una dirección no admite (saltos de línea, blancos, "
                               "< o >, entre otros). Corríjala y vuelva a intentarlo"};
        };
        QTest::newRow("a recipient with CR LF and DATA") << "crlf" << int(vbIgnore) << noValida("uno@cliente.example>[CR][LF]DATA")
                                                         << QStringList{};
        // The list is split at the semicolons first, so the box names only the second address. The
        // good first one gets no message either: the whole list is checked before the send.
        QTest::newRow("one of a list with LF") << "lista" << int(vbIgnore) << noValida("dos@cliente.example[LF]x")
                                               << QStringList{};
        QTest::newRow("a chosen address with NUL") << "elegida" << int(vbIgnore) << noValida("c@cliente.example[NUL]")
                                                   << QStringList{};
        QTest::newRow("the account's address with ESC") << "cuenta" << int(vbIgnore) << noValida("ventas@firma.example[1B]")
                                                        << QStringList{};
        // The typed sender matters only when the account gives no address, so fallos() clears
        // MailUsuario for this row.
        QTest::newRow("the typed sender with CR, no account address")
            << "de" << int(vbIgnore) << noValida("ventas@firma.example[CR]Bcc: x@y.example") << QStringList{};
    }
    // clang-format on
    void fallos() {
        QFETCH(QString, caso);
        QFETCH(int, respuesta);
        // This local list hides the method of the same name for the rest of the test, which is why
        // the boxes shown are read through this->cajas().
        QFETCH(QStringList, cajas);
        QFETCH(QStringList, filas);
        m_respuestaError = respuesta;
        ServidorSmtp s;
        QVERIFY(s.iniciar(ServidorSmtp::Tls::Starttls));
        red::ajustesHttp().AutoridadesAdicionales = {s.autoridad()};
        usuario("Otro", "127.0.0.1");
        int puerto = s.puerto();
        // The server still expects its own password, so the login is refused. No WHERE is needed,
        // as the table holds a single row.
        if (caso == "clave") sql("UPDATE TA_USUARIOS SET email_Password = 'otra'");
        if (caso == "servidor") {
            // Listening gives a port that was free, and the server closes at the end of this
            // block. With nobody listening there any more, the connection is refused.
            QTcpServer libre;
            QVERIFY(libre.listen(QHostAddress::LocalHost));
            puerto = libre.serverPort();
        }
        if (caso == "cuenta") sql("UPDATE TA_USUARIOS SET email_usuario = ?", {QString("ventas@firma.example\x1b")});
        // Comes after the changes to the account, so that the window abrir() loads reads the row
        // as changed.
        FAlternativo().Unload();
        QString para = "uno@cliente.example";
        if (caso == "vacio") para = "  ";
        if (caso == "crlf") para = "uno@cliente.example>\r\nDATA\r\n";
        if (caso == "lista") para = "uno@cliente.example;dos@cliente.example\nx;";
        if (caso == "elegida") para = "Seleccion Multiple";
        abrir(para);
        // The consult's choice, made in the open window.
        if (caso == "elegida")
            eMailAux::gDestinatarios = {QString(), "a@cliente.example", QString("c@cliente.example") + QChar(0)};
        if (caso == "de") {
            // Loading fills this from the account row, so it can be cleared only once the window
            // is open.
            FAlternativo().MailUsuario.clear();
            FAlternativo().setTexto("De", "ventas@firma.example\rBcc: x@y.example");
        }
        FAlternativo().MailPuerto = QString::number(puerto);
        FAlternativo().cmdSend()->click();
        const QStringList vistas = this->cajas();
        // The sizes are compared first because the loop uses the same index in both lists; a
        // failed comparison ends the test before it.
        QCOMPARE(vistas.size(), cajas.size());
        for (int i = 0; i < cajas.size(); ++i)
            if (cajas[i] != "*") {
                // chopped(1) removes the asterisk, so " Error al enviar el amil |*" is met by any
                // box whose title and bar match.
                if (cajas[i].endsWith("|*")) QVERIFY2(vistas[i].startsWith(cajas[i].chopped(1)), qPrintable(vistas[i]));
                else QCOMPARE(vistas[i], cajas[i]);
            }
        QCOMPARE(estados(), filas);
        // Covers the lists too: had the good addresses gone out before the bad one was found, the
        // server would have messages.
        QCOMPARE(s.mensajes().size(), 0);
        QVERIFY(FAlternativo().cargado());
        // After a failure the form stays open with the button enabled, so the user can correct the
        // data and send again.
        QVERIFY(FAlternativo().cmdSend()->isEnabled());
        QVERIFY(!FAlternativo().seEnvio);
    }

    // The scanner: the BODY's background and the pictures' sources, read and changed in place.
    // The boxes are found by their field whatever its case; a field the window has not is the
    // programmer's notice and writes nowhere else than the first box, as the control array does.
    void camposPorNombre() {
        FAlternativo().ventana();
        const QStringList campos{"De", "Para", "Asunto"};
        // Written under the upper-case name and read back below under the lower-case one, so
        // neither spelling has to match the field's own.
        for (const QString& c : campos) FAlternativo().setTexto(c.toUpper(), c + "@x");
        FAlternativo().setTexto("mensaje", "uno\ndos");
        for (const QString& c : campos) QCOMPARE(FAlternativo().texto(c.toLower()), c + "@x");
        // Line breaks come back as CR LF even when they were set as LF alone.
        QCOMPARE(FAlternativo().texto("MENSAJE"), QString("uno\r\ndos"));
        // The boxes are numbered in the order De, Para, Asunto from 0, so 2 is Asunto.
        QCOMPARE(qobject_cast<QLineEdit*>(FAlternativo().TxtFields(2))->text(), QString("Asunto@x"));
        QVERIFY(cajas().isEmpty());
        // "Cuenta" matches no box, so the index falls back to 0 and the text returned is that of
        // De, along with the notice.
        QCOMPARE(FAlternativo().texto("Cuenta"), QString("De@x"));
        QCOMPARE(cajas(), QStringList{"AVISO AL PROGRAMADOR|ERROR NO CODIFICADO, Campo Buscado: Cuenta"});
        FAlternativo().Unload();
    }

    // Works on text alone, without the form, a file or the server.
    void scanner() {
        // One sample for each way of writing a value: bare, in double quotes, in single quotes and
        // absent, with tags and attributes in mixed case. The picture inside the HTML comment must
        // not count, so there are 3 and not 4.
        PaginaHtml p("<HTML><!-- <img src=x.png> --><BODY BackGround=f.jpg bgcolor=red><IMG alt='a' SRC=\"a b.png\"/>"
                     "<p>x</p><img src='c.png'><img></BODY></HTML>");
        QCOMPARE(p.fondo(), QString("f.jpg"));
        QCOMPARE(p.imagenes(), 3);
        QCOMPARE(p.src(0), QString("a b.png"));
        QCOMPARE(p.src(1), QString("c.png"));
        // A picture without a source still takes a number; skipping it would shift the numbers of
        // those after it.
        QCOMPARE(p.src(2), QString());
        // A bare value gets double quotes when replaced, and below setSrc(2) adds an attribute
        // that was not there. The background grows from 5 characters to 16 with its quotes, so
        // every later position moves by 11 and must be tracked.
        p.setFondo("cid:BackGround");
        p.setSrc(0, "cid:a_b.png0");
        p.setSrc(2, "cid:d.png2");
        QCOMPARE(p.html(), QString("<HTML><!-- <img src=x.png> --><BODY BackGround=\"cid:BackGround\" bgcolor=red><IMG alt='a' "
                                   "SRC=\"cid:a_b.png0\"/><p>x</p><img src='c.png'><img src=\"cid:d.png2\"></BODY></HTML>"));
        // Read again after the changes: every value where the changes moved it.
        QCOMPARE(p.fondo(), QString("cid:BackGround"));
        QCOMPARE(p.src(0), QString("cid:a_b.png0"));
        QCOMPARE(p.src(1), QString("c.png"));
        QCOMPARE(p.src(2), QString("cid:d.png2"));
        // Quotes inside a value are written as &quot; whichever quote surrounds it, and the single
        // quotes already in the page are kept. Reading gives the text as it stands in the page,
        // without turning &quot; back.
        p.setSrc(1, "cid:\"e\".png1");
        // Replaces a value set before with a shorter one, so the text after it has to move back as
        // well as forward.
        p.setSrc(2, "cid:d2");
        QCOMPARE(p.src(1), QString("cid:&quot;e&quot;.png1"));
        QVERIFY(p.html().endsWith("<img src='cid:&quot;e&quot;.png1'><img src=\"cid:d2\"></BODY></HTML>"));
        // Without a BODY there is no background to read, and the answer is an empty text.
        QCOMPARE(PaginaHtml("<p>sin cuerpo</p>").fondo(), QString());
    }
};

TV_DB_TEST(TstFrmEnviarAlternativo2)
#include "tst_frmenviaralternativo2.moc"
