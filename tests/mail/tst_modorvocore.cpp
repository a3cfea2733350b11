// The web-module launcher: the command's parts and the encodings as tables, then the whole way
// against a loopback HTTPS server scripted per request (a throwaway certificate made by openssl),
// with a stub browser on the PATH that records the address it was asked to open.
#include "accounts/card/contratoweb.h"
#include "app/modulosweb.h"
#include "common/config_fixture.h"
#include "common/store/config.h"
#include "common/red/clientehttp.h"
#include "common/text/runerr.h"
#include "data/db_dll.h"
#include "data/programa.h"
#include "data/session.h"
#include "mail/modorvocore.h"
#include "platform/msgbox.h"
#include "common/programas/launcher.h"
#include "support/negarescrituras.h"
#include "support/servidorhttp.h"
#include "support/tvtest.h"
#include <QHostInfo>
#include <QTemporaryDir>

using namespace tv;
using namespace tv::ModOrvoCore;

// Checks the launcher's text helpers on their own, without a company database, a server or a
// browser, so TstOrvoCore can lean on CodificarUtf8 and MensajeErrorTicket when it builds the
// values it expects. There a test queues the server's answers, calls AbrirModuloWeb or
// PedirIdBase, then compares the requests received, the address the stub browser wrote down and
// the boxes shown. The configuration rows, session, HTTP settings, PATH and recorded dialogs are
// shared by the whole process: init() sets them before each test and cleanup() undoes what could
// reach the next one.
class TstOrvoCoreTextos : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void comando_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("modulo");
        // The base ends before the first slash after the host, port included; the module is the
        // path without its leading slash, cut at the "?".
        QTest::newRow("port, query") << "msedge --app=https://h:8443/compras/pedidos?directo=1&x=2"
                                     << "https://h:8443/compras/pedidos?directo=1&x=2" << "https://h:8443"
                                     << "compras/pedidos";
        QTest::newRow("single quotes, upper case") << "msedge --app='https://h/ventas?DIRECTO=1' --new-window"
                                                   << "https://h/ventas?DIRECTO=1" << "https://h" << "ventas";
        // The option is found in capitals too. The module is cut at "#" just as at "?", and its
        // final slash stays: "a/b/".
        QTest::newRow("double quotes, fragment, final slash") << "msedge --APP=\"https://h/a/b/#x?directo=1\""
                                                              << "https://h/a/b/#x?directo=1" << "https://h" << "a/b/";
        // With no closing quote the address runs to the end of the command, spaces included. The
        // module still comes out as "m", because it stops at the "?" before the stray text.
        QTest::newRow("quote not closed") << "msedge --app=\"https://h/m?directo=1 x" << "https://h/m?directo=1 x"
                                          << "https://h" << "m";
        QTest::newRow("empty path") << "msedge --app=https://h/?directo=1" << "https://h/?directo=1" << "https://h" << "";
        // No slash follows the host, so there is nothing to cut: the base is the whole address and
        // the module is empty, which makes the launcher leave the command alone.
        QTest::newRow("no path") << "msedge --app=https://h?directo=1" << "https://h?directo=1" << "https://h?directo=1"
                                 << "";
        // Without "://" neither a base nor a module can be told apart, though the address itself
        // is still extracted.
        QTest::newRow("no scheme") << "msedge --app=h/m?directo=1" << "h/m?directo=1" << "" << "";
        QTest::newRow("no --app=") << "msedge https://h/m?directo=1" << "" << "" << "";
        QTest::newRow("nothing after --app=") << "msedge --app=   " << "" << "" << "";
        // The parts are read as usual; it is the missing directo=1 that makes AbrirModuloWeb
        // decline this one.
        QTest::newRow("not direct") << "msedge --app=https://h/m?x=1" << "https://h/m?x=1" << "https://h" << "m";
    }
    // clang-format on
    // Commands that name no module are not taken (false, nothing shown), before any session value
    // is read.
    void comando() {
        QFETCH(QString, comando);
        QFETCH(QString, url);
        QFETCH(QString, base);
        QFETCH(QString, modulo);
        QCOMPARE(ExtraerUrlApp(comando), url);
        QCOMPARE(ObtenerUrlBase(url), base);
        QCOMPARE(ObtenerModulo(url), modulo);
        // Only the commands to be declined go through AbrirModuloWeb here. The others would go on
        // to read the session and ask for a ticket, which this class does not prepare.
        if (modulo.isEmpty() || !url.contains("directo=1", Qt::CaseInsensitive)) {
            // A box shown by mistake is answered and recorded, so it fails the count below instead
            // of waiting for a click.
            msgbox::setHandler([](const msgbox::Shown&) { return int(vbOK); });
            msgbox::clearShown();
            QVERIFY(!AbrirModuloWeb(comando, true));
            QCOMPARE(msgbox::shown().size(), 0);
            msgbox::stopScripting();
        }
    }

    // clang-format off
    void codificarUtf8_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("codificado");
        QTest::newRow("unreserved") << "AZaz09-._~" << "AZaz09-._~";
        QTest::newRow("ticket") << "a b+c/é" << "a%20b%2Bc%2F%C3%A9";
        QTest::newRow("ascii signs") << "&=?#%\n" << "%26%3D%3F%23%25%0A";
        // U+07FF is the highest character that fits in two bytes: its eleven one-bits give DF (110
        // 11111) and BF (10 111111). One more and three bytes are needed, as in the next row.
        QTest::newRow("two bytes, last") << QString(QChar(0x7FF)) << "%DF%BF";
        QTest::newRow("three bytes") << QString(QChar(0x20AC)) << "%E2%82%AC";
        // QString holds U+1F600 as the pair D83D DE00. The two halves must be joined before
        // encoding, giving the four bytes F0 9F 98 80; the letters around it show that the walk
        // resumes at the right place.
        QTest::newRow("beyond the basic plane") << QString::fromUcs4(U"x\U0001F600y") << "x%F0%9F%98%80y";
        // A half without its partner is encoded as if it were a character of its own: D83D splits
        // into 1101, 100000 and 111101, hence ED A0 BD. A strict UTF-8 encoder would refuse or
        // replace it.
        QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) << "%ED%A0%BD";
    }
    // clang-format on
    void codificarUtf8() {
        QFETCH(QString, texto);
        QFETCH(QString, codificado);
        QCOMPARE(CodificarUtf8(texto), codificado);
    }

    // clang-format off
    void pistas_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("pista");
        QTest::newRow("400") << 400 << "La solicitud llego a OrvoCore, pero algun dato enviado no es valido. Revisar nombres de campos y modulo.";
        QTest::newRow("401") << 401 << "OrvoCore rechazo las credenciales o permisos. Revisar usuario/clave del sistema y credenciales SQL.";
        QTest::newRow("403") << 403 << "OrvoCore rechazo las credenciales o permisos. Revisar usuario/clave del sistema y credenciales SQL.";
        QTest::newRow("404") << 404 << "No existe el endpoint en esa URL. Revisar serverBaseUrl, puerto y que OrvoCore tenga publicado POST /api/dsk6/auth-ticket.";
        QTest::newRow("405") << 405 << "El endpoint existe, pero no acepta POST. Revisar la ruta /api/dsk6/auth-ticket en OrvoCore.";
        // 428 is the answer that makes the launcher ask for the central id and try again; this
        // hint is seen when the retry gets 428 too.
        QTest::newRow("428") << 428 << "Falta configurar Cfg(\"ORVOCORE_IDBASE\") en este equipo (Id de la base en ORVO_CENTRAL).";
        QTest::newRow("500") << 500 << "OrvoCore recibio la solicitud pero fallo del lado servidor. Revisar logs de OrvoCore.";
        // Upper edge of the server-failure range: 500 to 599 share one hint, and 600 below already
        // falls to the general one.
        QTest::newRow("599") << 599 << "OrvoCore recibio la solicitud pero fallo del lado servidor. Revisar logs de OrvoCore.";
        QTest::newRow("418") << 418 << "Revisar respuesta HTTP y logs de OrvoCore.";
        QTest::newRow("600") << 600 << "Revisar respuesta HTTP y logs de OrvoCore.";
    }
    // clang-format on
    void pistas() {
        QFETCH(int, status);
        QFETCH(QString, pista);
        // The part common to each status, down to the hint. The lines end in CR LF, so a bare LF
        // in the message would fail the comparison.
        const QString cabeza = "No se pudo obtener el ticket de OrvoCore.\r\n\r\nHTTP: " + QString::number(status) +
                               "\r\nURL llamada: https://h/api/dsk6/auth-ticket\r\nURL base: https://h\r\nModulo: m\r\n"
                               "Servidor/Base SQL: srv / db\r\nUsuario sistema: ADMIN\r\n\r\nPista: " +
                               pista;
        // A response of nothing but blanks counts as none: the message ends at the hint, with no
        // empty "Respuesta" section.
        QCOMPARE(MensajeErrorTicket(status, "https://h/api/dsk6/auth-ticket", "https://h", "m", "srv", "db", "ADMIN", " \r\n"),
                 cabeza);
        // With text in it the response is trimmed and added under its own heading, " no " becoming
        // "no".
        QCOMPARE(MensajeErrorTicket(status, "https://h/api/dsk6/auth-ticket", "https://h", "m", "srv", "db", "ADMIN", " no "),
                 cabeza + "\r\n\r\nRespuesta OrvoCore:\r\nno");
    }
};

namespace {

using Respuesta = tvtest::RespuestaHttp;

// Title of the box that asks for the central id; it differs from the "OrvoCore" title that
// mensajes() expects on message boxes.
const QString kTituloInput = "OrvoCore - Falta un dato de configuracion";

// The server answers each request with the next of the queue (404 when it runs out).
class ServidorOrvo : public tvtest::ServidorHttp {
public:
    // Answers still to be given, first one next. Tests fill it before the call under test, and
    // each request takes one away.
    QList<Respuesta> cola;
    ServidorOrvo() {
        // The script looks at the queue when a request arrives, not when the server is built, so
        // tests can change the queue at any time. An unplanned extra request gets a 404 and shows
        // up as an error message or in the list of requests received.
        guion = [this](const tvtest::PeticionHttp&) {
            return cola.isEmpty() ? Respuesta{404, {}, "text/plain"} : cola.takeFirst();
        };
    }
};

Respuesta texto(int status, const QByteArray& cuerpo = {}) { return {status, cuerpo, "text/plain"}; }

} // namespace

// Runs the launcher from command to browser. The default set-up is the plain good case: a central
// host different from the test server, an id already saved and a complete session; each test then
// spoils the one thing it is about.
class TstOrvoCore : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // dir holds the certificate, the stub browser and the file the stub writes. sinNavegador stays
    // empty: as the whole PATH it gives a machine with no browser.
    QTemporaryDir dir, sinNavegador;
    // servidor is given a certificate and speaks HTTPS; plano gets none and serves the plain http
    // test.
    ServidorOrvo servidor, plano;
    // PATH as the process started, to build each test's PATH from and to put back afterwards.
    QByteArray pathOriginal;

    QString argsEdge() const { return dir.path() + "/edge.args"; }
    // The address the stub browser was given ("" while it has not run).
    QString abierta() const {
        // The stub runs as a separate process, so the file may not be there yet. Tests that expect
        // an address therefore poll this with QTRY_COMPARE. The stub writes one argument per line,
        // so an exact match also shows that the browser got a single argument.
        QFile f(argsEdge());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).trimmed();
    }
    QString base() const { return servidor.base(); }
    // Program, user and machine joined by bars and encoded as one value, so the bars travel as
    // %7C. ADMIN has to match the user set in init().
    static QString sesion() { return CodificarUtf8(nombreEjecutable() + "|ADMIN|" + QHostInfo::localHostName()); }
    // The body sent with the session's values below.
    static QByteArray cuerpo(const QString& id) {
        // Written out already encoded instead of computed, so a mistake in the launcher's encoding
        // cannot hide here: "p&ss word" must arrive as p%26ss%20word, or the "&" would split the
        // field. The values and the order of the fields must follow init() and the launcher.
        QString c = "servidor=pg%3Adb.local%3A5432&baseDatos=EMPRESA&usuarioSql=%20empresa&passwordSql=p%26ss%20word"
                    "&usuarioSistema=ADMIN&passwordSistema=clave%2B%C3%B1&modulo=compras%2Fpedidos&nombreSesion=" +
                    sesion();
        // With no id the field is left out altogether, not sent empty; idBase() relies on it being
        // the last field.
        if (!id.isEmpty()) c += "&idBaseCentral=" + id;
        return c.toLatin1();
    }
    QString comando(const QString& b = {}) const {
        // The option after the address must be dropped by the launcher: the tests expect the
        // browser to receive --app alone.
        return "msedge --app=" + (b.isEmpty() ? base() : b) + "/compras/pedidos?directo=1 --new-window";
    }
    QStringList mensajes() const {
        QStringList out;
        for (const msgbox::Shown& s : msgbox::shown()) {
            // A box with any other title adds an entry to the list, so a wrong title breaks the
            // comparison without each test having to look at titles.
            if (s.title != "OrvoCore") out << "title: " + s.title;
            out << s.prompt;
        }
        return out;
    }
    void cfg(const QString& k, const QString& v) {
        // Deleting first lets a test override a value from init() and still leaves one row for the
        // key, which the row counts further down depend on.
        company.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + k + "'");
        company.cfg(k, v);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid() && sinNavegador.isValid());
        QVERIFY(servidor.crearCertificado(dir.path()));
        // No port is given, so the system picks a free one; addresses must be taken from base() or
        // serverPort(), not written by hand.
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        QVERIFY(plano.listen(QHostAddress::LocalHost));
        QFile stub(dir.path() + "/msedge");
        QVERIFY(stub.open(QIODevice::WriteOnly));
        // The arguments go to a temporary file that is then renamed within the same directory. The
        // rename shows the file whole or not at all, so abierta() cannot catch half an address
        // while it polls.
        stub.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + argsEdge().toUtf8() + ".tmp\"\nmv \"" + argsEdge().toUtf8() +
                   ".tmp\" \"" + argsEdge().toUtf8() + "\"\n");
        stub.close();
        // Without the execute permission the PATH search would not take the stub as a program.
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        pathOriginal = qgetenv("PATH");
    }
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION"});
        // Deliberately not the test server: commands for servidor then follow the path of an
        // ordinary host, where the central id is not asked for beforehand. idBase() switches this
        // to base() for the central cases.
        cfg("ORVOCORE_URL", "https://central.ejemplo.com.ar/");
        cfg("ORVOCORE_SOPORTE_WHATSAPP", "+54 9 11 5555-0000");
        // A saved id keeps the input box away from tests that are not about it.
        cfg("ORVOCORE_IDBASE", "15");
        Session& s = session();
        DB_Dll& db = *s.gDB;
        // The session values carry a colon, a leading space, "&", "+" and "ñ", so that each must
        // be encoded to survive in a form body. cuerpo() and the expected messages repeat them and
        // have to change with them.
        db.gServidor = "pg:db.local:5432";
        db.gDBName = "EMPRESA";
        db.gUsuario = " empresa"; // values go out as they came, untrimmed
        db.gUserPassWord = "p&ss word";
        s.gUsuarioLogeado = "ADMIN";
        s.gPasswordUsuario = "clave+ñ";
        // Fresh settings first, so that the 300 ms wait of the "silence" case does not carry over.
        // The throwaway certificate is then added as an authority; without it the HTTPS calls
        // would fail as not valid.
        red::ajustesHttp() = red::AjustesHttp();
        red::ajustesHttp().AutoridadesAdicionales = {servidor.certificado};
        servidor.cola.clear();
        servidor.recibidas.clear();
        plano.cola.clear();
        plano.recibidas.clear();
        // Otherwise abierta() would return the address opened by the test before.
        QFile::remove(argsEdge());
        // The stub's directory goes first so it wins over a real msedge. The original PATH must
        // follow, as the stub's script calls mv.
        qputenv("PATH", dir.path().toUtf8() + ":" + pathOriginal);
        // Boxes answer themselves with their default button, so a failure message does not hold up
        // the run.
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
        inputbox::clearShown();
    }
    // Runs after a failed test as well, so settings changed halfway through one do not reach the
    // next.
    void cleanup() {
        servidor.cerrarConexiones();
        red::ajustesHttp() = red::AjustesHttp();
        qputenv("PATH", pathOriginal);
        msgbox::stopScripting();
        inputbox::stopScripting();
        // desdeElMenu() installs the opener and, with it, the card's contract link services; both
        // are process-wide and are taken out here.
        setAbridorModuloWeb({});
        instalarServiciosContratoWeb(nullptr);
    }

    // A ticket: the request as the application reads it, and the hand-off address in the
    // browser's application window; no message.
    void ticket() {
        // The blanks and line end around the ticket are trimmed, while the space inside is kept
        // and encoded: "a b+c/é" leaves as a%20b%2Bc%2F%C3%A9.
        servidor.cola = {texto(200, "  a b+c/é \r\n")};
        QVERIFY(AbrirModuloWeb(comando(), true));
        QCOMPARE(servidor.recibidas.size(), 1);
        const tvtest::PeticionHttp& p = servidor.recibidas.first();
        QCOMPARE(p.metodo, QByteArray("POST"));
        QCOMPARE(p.ruta, QByteArray("/api/dsk6/auth-ticket"));
        // The whole body is compared, so a field added, dropped or moved in the launcher fails
        // here.
        QCOMPARE(p.cuerpo, cuerpo("15"));
        QCOMPARE(p.cabecera("content-type"), QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
        QCOMPARE(p.cabecera("accept"), QByteArray("text/plain"));
        // The launcher does not wait for the browser to finish, hence the retrying comparison.
        QTRY_COMPARE(abierta(), "--app=" + base() + "/dsk6/consume?t=a%20b%2Bc%2F%C3%A9");
        QCOMPARE(mensajes(), QStringList());
    }

    // The suite's menu: the launcher hands the command to the installed opener, which takes it.
    void desdeElMenu() {
        CliePro::instalarModulosWeb();
        servidor.cola = {texto(200, "T1")};
        QString c = "SHELL: " + comando(), parametro;
        qint64 resultado = 0;
        MenuExes(c, parametro, resultado);
        // 1 tells the menu that the command was taken; a declined one would not reach the test
        // server through the opener.
        QCOMPARE(resultado, qint64(1));
        QTRY_COMPARE(abierta(), "--app=" + base() + "/dsk6/consume?t=T1");
        QCOMPARE(mensajes(), QStringList());
    }

    // The central id: asked before the request on the central host, after a 428 elsewhere; saved
    // and sent on the one retry.
    // clang-format off
    void idBase_data() {
        QTest::addColumn<bool>("central");
        QTest::addColumn<QStringList>("respuestas");   // typed in the input box, in order
        QTest::addColumn<QList<int>>("status");        // the server's answers, in order
        QTest::addColumn<QStringList>("ids");          // idBaseCentral of each request received
        QTest::addColumn<QString>("guardado");         // ORVOCORE_IDBASE afterwards
        QTest::addColumn<bool>("abre");
        QTest::addColumn<QString>("mensaje");          // the start of the one message shown
        // The first request goes without an id and gets 428. " 12,6 " is then rounded to 13,
        // saved, and sent with the second request, which brings the ticket.
        QTest::newRow("428 then a ticket") << false << QStringList{" 12,6 "} << QList<int>{428, 200}
                                           << QStringList{"", "13"} << "13" << true << "";
        // The second 428 is final: the user is not asked again and sees the error, but the 7 typed
        // stays saved for the next attempt.
        QTest::newRow("428 twice") << false << QStringList{"7"} << QList<int>{428, 428} << QStringList{"", "7"} << "7"
                                   << false << "No se pudo obtener el ticket de OrvoCore.\r\n\r\nHTTP: 428";
        // Cancelling ends the attempt: there is no second request and nothing is saved.
        QTest::newRow("428, cancelled") << false << QStringList{""} << QList<int>{428} << QStringList{""} << ""
                                        << false << "No se configuro el Id de base.";
        // On the central host the question comes first, so a single request is enough and it
        // already carries the id.
        QTest::newRow("central, asked first") << true << QStringList{"21"} << QList<int>{200} << QStringList{"21"} << "21"
                                              << true << "";
        // Cancelled before anything was sent, so the server must have received no request.
        QTest::newRow("central, cancelled") << true << QStringList{""} << QList<int>{} << QStringList{} << "" << false
                                            << "No se configuro el Id de base.";
    }
    // clang-format on
    void idBase() {
        QFETCH(bool, central);
        QFETCH(QStringList, respuestas);
        QFETCH(QList<int>, status);
        QFETCH(QStringList, ids);
        QFETCH(QString, guardado);
        QFETCH(bool, abre);
        QFETCH(QString, mensaje);
        company.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'ORVOCORE_IDBASE'");
        // Making the configured address equal to the command's base is what turns the test server
        // into the central host.
        if (central) cfg("ORVOCORE_URL", base());
        for (int st : status) servidor.cola << texto(st, st == 200 ? "T" : "falta id");
        inputbox::scriptAnswers(respuestas);
        // True even where no module opens: it means that the command was recognised and dealt
        // with, so the caller must not run it another way.
        QVERIFY(AbrirModuloWeb(comando(), true));
        QCOMPARE(inputbox::shown().size(), respuestas.size());
        QCOMPARE(inputbox::shown().first().title, kTituloInput);
        QStringList enviados;
        for (const tvtest::PeticionHttp& p : servidor.recibidas) {
            // 15 is the length of "&idBaseCentral=". The rest of the body is taken as the id,
            // which holds because the field comes last; a request without it gives an empty entry.
            const QByteArray c = p.cuerpo;
            const int i = int(c.indexOf("&idBaseCentral="));
            enviados << (i < 0 ? QString() : QString::fromLatin1(c.mid(i + 15)));
        }
        QCOMPARE(enviados, ids);
        QCOMPARE(Cfg("ORVOCORE_IDBASE").trimmed(), guardado);
        // Saving must leave one row for the key, here where none existed before.
        if (!guardado.isEmpty())
            QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'ORVOCORE_IDBASE'").toInt(), 1);
        if (abre) QTRY_COMPARE(abierta(), "--app=" + base() + "/dsk6/consume?t=T");
        else QCOMPARE(abierta(), QString());
        const QStringList m = mensajes();
        if (mensaje.isEmpty()) {
            QCOMPARE(m, QStringList());
        } else {
            QCOMPARE(m.size(), 1);
            QVERIFY2(m.first().startsWith(mensaje), qPrintable(m.first()));
        }
    }

    // The central application's refusals: the whole message, the response cut to 500 characters.
    // clang-format off
    void rechazos_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QString>("cola");   // the message's end after the hint
        QTest::newRow("401") << 401 << QByteArray("credenciales") << "\r\n\r\nRespuesta OrvoCore:\r\ncredenciales";
        QTest::newRow("404, no body") << 404 << QByteArray() << "";
        QTest::newRow("500") << 500 << QByteArray(" boom \n") << "\r\n\r\nRespuesta OrvoCore:\r\nboom";
        // The last 100 characters differ from the first 500, so the comparison shows both that the
        // cut falls at 500 and that the beginning is the part kept.
        QTest::newRow("600 characters") << 403 << QByteArray(500, 'x') + QByteArray(100, 'y')
                                        << "\r\n\r\nRespuesta OrvoCore:\r\n" + QString(500, 'x');
    }
    // clang-format on
    void rechazos() {
        QFETCH(int, status);
        QFETCH(QByteArray, respuesta);
        QFETCH(QString, cola);
        servidor.cola = {texto(status, respuesta)};
        QVERIFY(AbrirModuloWeb(comando(), true));
        // Built with an empty response, which leaves the text ending at the hint; the row's tail
        // is then added by hand, so trimming and cutting are checked against literal text.
        const QString esperado = MensajeErrorTicket(status, base() + "/api/dsk6/auth-ticket", base(), "compras/pedidos",
                                                    "pg:db.local:5432", "EMPRESA", "ADMIN", QString());
        QCOMPARE(mensajes(), QStringList{esperado + cola});
        QCOMPARE(msgbox::shown().first().style, int(vbCritical));
        QCOMPARE(abierta(), QString());
    }

    // No ticket reached the module: each failure told once, with what it names.
    // clang-format off
    void fallos_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");   // %1 the base address
        const QString pedido = "No se pudo solicitar el ticket a OrvoCore.\r\nURL: %1/api/dsk6/auth-ticket\r\n"
                               "Modulo: compras/pedidos\r\nBase: pg:db.local:5432 / EMPRESA\r\nDetalle: ";
        QTest::newRow("silence") << "silencio" << pedido + "Se agotó el tiempo de espera esperando la respuesta (300 ms).";
        QTest::newRow("http elsewhere") << "http" << pedido + "La dirección de orvo.ejemplo.com.ar no es una dirección HTTPS.";
        // Ends in ": " on purpose: what follows is the TLS library's own wording, so only the
        // beginning is compared.
        QTest::newRow("certificate for another name") << "nombre" << pedido + "El certificado de localhost no es válido: ";
        QTest::newRow("blank ticket") << "vacio" << "OrvoCore no devolvio ticket.";
        QTest::newRow("no browser") << "navegador"
                                    << "No se pudo abrir OrvoCore en modo app de Edge.\r\nURL: %1/dsk6/consume?t=T\r\n"
                                       "Comando: msedge --app=%1/dsk6/consume?t=T\r\nCodigo ShellExecute: 2";
        QTest::newRow("no database user") << "usuario" << "Falta usuario SQL.";
        QTest::newRow("no application password") << "clave" << "Falta clave del sistema.";
    }
    // clang-format on
    void fallos() {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        QString b = base();
        servidor.cola = {texto(200, caso == "vacio" ? " \r\n " : "T")};
        if (caso == "silencio") {
            // The last field makes the server hold its answer back. The wait is cut to 300 ms to
            // keep the test short, and the message must name that same figure.
            servidor.cola = {Respuesta{200, "T", "text/plain", true}};
            red::ajustesHttp().RecibirMs = 300;
        }
        if (caso == "http") b = "http://orvo.ejemplo.com.ar";
        // The same server under a name its certificate does not cover, so the connection is given
        // up before a request is sent.
        if (caso == "nombre") b = "https://localhost:" + QString::number(servidor.serverPort());
        if (caso == "navegador") qputenv("PATH", sinNavegador.path().toUtf8());
        // Blanks count as a missing user, although a user with a leading space is sent as it
        // stands.
        if (caso == "usuario") session().gDB->gUsuario = "  ";
        if (caso == "clave") session().gPasswordUsuario.clear();
        QVERIFY(AbrirModuloWeb(comando(b), true));
        const QStringList m = mensajes();
        QCOMPARE(m.size(), 1);
        const QString esperado = QString(mensaje).replace("%1", b);
        QVERIFY2(m.first().startsWith(esperado), qPrintable(m.first()));
        if (!esperado.endsWith(": ")) QCOMPARE(m.first(), esperado);
        // These four must stop before any credentials leave: nothing may have reached the server,
        // not even a request that was later refused.
        if (caso == "http" || caso == "nombre" || caso == "usuario" || caso == "clave") QCOMPARE(servidor.recibidas.size(), 0);
        QCOMPARE(abierta(), QString());
        // Messages off: the same call shows nothing.
        msgbox::clearShown();
        // Where the first call reached the server it used up the queue; without a new answer the
        // second would meet the fallback 404 instead.
        servidor.cola = {texto(200, caso == "vacio" ? " " : "T")};
        // The second argument only silences the boxes; the command still counts as taken.
        QVERIFY(AbrirModuloWeb(comando(b), false));
        QCOMPARE(mensajes(), QStringList());
    }

    // Plain http is taken to this machine only.
    void httpLocal() {
        // Same body and same hand-off as over HTTPS. Compare the "http elsewhere" case, where a
        // remote host is refused with the same scheme.
        plano.cola = {texto(200, "L")};
        QVERIFY(AbrirModuloWeb(comando(plano.base()), true));
        QCOMPARE(plano.recibidas.size(), 1);
        QCOMPARE(plano.recibidas.first().cuerpo, cuerpo("15"));
        QTRY_COMPARE(abierta(), "--app=" + plano.base() + "/dsk6/consume?t=L");
    }

    // What the input box accepts: numbers as users type them, to the nearest whole one.
    // clang-format off
    void pedirIdBase_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("resultado");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("icono");
        // The number set in init(); the messages must take it from the configuration.
        const QString tel = "+54 9 11 5555-0000";
        QTest::newRow("whole") << " 42 " << true << "42" << "" << 0;
        // A tie goes to the even neighbour: 2.5 gives 2 and 3,5 gives 4, where ordinary rounding
        // would give 3 and 4. Point and comma both serve as the decimal sign.
        QTest::newRow("half to even, down") << "2.5" << true << "2" << "" << 0;
        QTest::newRow("half to even, up") << "3,5" << true << "4" << "" << 0;
        QTest::newRow("exponent") << "1e2" << true << "100" << "" << 0;
        QTest::newRow("empty") << "" << false << ""
                               << "No se configuro el Id de base.\r\nConsultale al administrador del sistema o escribinos por "
                                  "WhatsApp al " + tel + " para poder abrir este modulo."
                               << int(vbInformation);
        QTest::newRow("not a number") << "doce" << false << ""
                                      << "El Id de base tiene que ser un numero.\r\nConsultale al administrador del sistema "
                                         "o escribinos por WhatsApp al " + tel + "."
                                      << int(vbExclamation);
        // The check comes after rounding: 0.4 is positive as typed but becomes 0, and an id has to
        // be at least 1.
        QTest::newRow("zero") << "0.4" << false << "" << "El Id de base no es valido." << int(vbExclamation);
        QTest::newRow("negative") << "-3" << false << "" << "El Id de base no es valido." << int(vbExclamation);
        // 2147483648 is 2^31, one more than a signed 32-bit number can hold, so the conversion
        // overflows and is reported as a failed save.
        QTest::newRow("beyond 32 bits") << "2147483648" << false << ""
                                        << "No se pudo guardar el Id de base.\r\n" + runerr::text(runerr::Overflow)
                                        << int(vbCritical);
    }
    // clang-format on
    void pedirIdBase() {
        QFETCH(QString, respuesta);
        QFETCH(bool, resultado);
        QFETCH(QString, id);
        QFETCH(QString, mensaje);
        QFETCH(int, icono);
        inputbox::scriptAnswers({respuesta});
        // A value to recognise: on refusal the caller's variable must be left untouched, neither
        // emptied nor half set.
        QString idBase = "viejo";
        QCOMPARE(PedirIdBase(idBase), resultado);
        QCOMPARE(idBase, resultado ? id : QString("viejo"));
        // A refused answer leaves the saved 15 in place, and an accepted one replaces it. The
        // count below shows that it is replaced, not added as a second row.
        QCOMPARE(Cfg("ORVOCORE_IDBASE").trimmed(), resultado ? id : QString("15"));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'ORVOCORE_IDBASE'").toInt(), 1);
        QCOMPARE(inputbox::shown().size(), 1);
        QCOMPARE(inputbox::shown().first().prompt,
                 "Este equipo todavia no tiene configurado el Id de base de OrvoCore SaaS.\r\n\r\nEs el numero que identifica "
                 "esta base en ORVO_CENTRAL (Admin > Bases dentro de OrvoCore).\r\n\r\nSi no lo sabes, consultale al "
                 "administrador del sistema o escribinos por WhatsApp al +54 9 11 5555-0000.");
        QCOMPARE(inputbox::shown().first().defecto, QString());
        QCOMPARE(mensajes(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        if (!mensaje.isEmpty()) QCOMPARE(msgbox::shown().first().style, icono);
    }

    // A save the database refuses is told, and the typed id still serves this call.
    void idNoGuardado() {
        // Makes the database refuse writes to the configuration table, so that the save fails
        // while reading still works.
        QVERIFY(tvtest::negarEscrituras(session().gDB->gCnn(), "TA_CONFIGURACION", true));
        inputbox::scriptAnswers({"9"});
        QString idBase;
        const bool ok = PedirIdBase(idBase);
        // Writing is allowed again before anything is checked. A failed check returns from the
        // test at once, and the table would stay closed to the rows init() writes for the next
        // one.
        QVERIFY(tvtest::negarEscrituras(session().gDB->gCnn(), "TA_CONFIGURACION", false));
        QVERIFY(ok);
        QCOMPARE(idBase, QString("9"));
        // The old id is still the one stored, so the 9 serves this call alone.
        QCOMPARE(Cfg("ORVOCORE_IDBASE").trimmed(), QString("15"));
        const QStringList m = mensajes();
        QCOMPARE(m.size(), 1);
        QVERIFY2(m.last().startsWith("No se pudo guardar el Id de base.\r\n"), qPrintable(m.join(" | ")));
        QCOMPARE(msgbox::shown().last().style, int(vbCritical));
    }
};

TV_TEST(TstOrvoCoreTextos)
TV_DB_TEST(TstOrvoCore)
#include "tst_modorvocore.moc"
