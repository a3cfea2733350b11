// The SMTP sender against a real SMTP server on loopback: encryption by port, the login, the
// message as the server stores it, and the failures the send step tells apart.
#include "common/red/clientehttp.h"
#include "mail/smtp.h"
#include "platform/runtimeerror.h"
#include "support/servidorsmtp.h"
#include "support/tvtest.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpServer>

using namespace tv;
using tvtest::ServidorSmtp;

class TstSmtp : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    ServidorSmtp smtp;

    QString archivo(const QString& nombre, const QByteArray& datos) {
        QFile f(dir.filePath(nombre));
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(datos);
        return f.fileName();
    }

private slots:
    void initTestCase() {
        // The server's throwaway authority is trusted the way an installation trusts its own.
        QVERIFY(smtp.iniciar(ServidorSmtp::Tls::Starttls));
        red::ajustesHttp().AutoridadesAdicionales = {smtp.autoridad()};
    }
    void cleanupTestCase() { red::ajustesHttp().AutoridadesAdicionales.clear(); }

    // One message through each kind of server: the encryption the port calls for, the login, the
    // envelope and the message as stored.
    // clang-format off
    void envioPorModo_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("puerto");   // 0: any free port
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("tls");
        QTest::newRow("STARTTLS") << int(ServidorSmtp::Tls::Starttls) << 0 << "127.0.0.1" << true;
        QTest::newRow("STARTTLS por nombre") << int(ServidorSmtp::Tls::Starttls) << 0 << "localhost" << true;
        QTest::newRow("TLS implícito en 465") << int(ServidorSmtp::Tls::Implicito) << 465 << "" << true;
        // A relay on the same machine may take the login in clear.
        QTest::newRow("sin TLS en loopback") << int(ServidorSmtp::Tls::Ninguno) << 0 << "127.0.0.1" << false;
    }
    // clang-format on
    void envioPorModo() {
        QFETCH(int, modo);
        QFETCH(int, puerto);
        QFETCH(QString, host);
        QFETCH(bool, tls);
        ServidorSmtp s;
        if (puerto) s.direccion = ServidorSmtp::direccionLoopbackAzar();
        if (!s.iniciar(ServidorSmtp::Tls(modo), true, puerto)) {
            if (puerto) QSKIP("no se puede escuchar en el puerto 465 (hacen falta permisos)");
            QFAIL("el servidor SMTP no arrancó");
        }
        red::ajustesHttp().AutoridadesAdicionales = {s.autoridad()};
        if (host.isEmpty()) host = s.direccion;
        RaVedir r;
        QVERIFY2(r.Conectar(host, "cuenta@empresa.example", ServidorSmtp::clave, s.puerto()), qPrintable(r.UltimoError));
        QVERIFY(r.Crear());
        r.Remitente = "cuenta@empresa.example";
        r.ResponderA = "ventas@empresa.example";
        QVERIFY(r.AgregarDestinatario("uno@cliente.example"));
        QVERIFY(r.AgregarDestinatario(" dos@cliente.example "));
        QVERIFY(!r.AgregarDestinatario("  "));
        r.Motivo = "Factura de marzo: ñandú";
        r.MensajeTexto = "Hola\r\nAdjunto la factura.";
        r.MensajeHTML = "<html><body>Hola<BR>Adjunto la factura.</body></html>";
        const QString pdf = archivo("factura año.pdf", "%PDF-1.4 prueba");
        QVERIFY(r.Adjuntar(pdf));
        QVERIFY(!r.Adjuntar(dir.filePath("no-existe.pdf")));
        QVERIFY2(r.Enviar(), qPrintable(r.UltimoError));

        const auto ms = s.mensajes();
        QCOMPARE(ms.size(), 1);
        const auto& m = ms.first();
        QCOMPARE(m.de, QString("cuenta@empresa.example"));
        QCOMPARE(m.para, QStringList({"uno@cliente.example", "dos@cliente.example"}));
        QCOMPARE(m.login, QString("cuenta@empresa.example"));
        QCOMPARE(m.tls, tls);
        QCOMPARE(m.cabecera("Reply-To"), QByteArray("ventas@empresa.example"));
        QCOMPARE(m.cabecera("To"), QByteArray("uno@cliente.example, dos@cliente.example"));
        // The subject read back through its encoded words.
        QCOMPARE(m.asunto(), QString("Factura de marzo: ñandú"));
        QVERIFY(m.crudo.contains("multipart/mixed"));
        QVERIFY(m.crudo.contains("multipart/alternative"));
        QCOMPARE(m.parte("text/plain; charset=UTF-8"), QByteArray("Hola\r\nAdjunto la factura."));
        QCOMPARE(m.parte("text/html; charset=UTF-8"), QByteArray("<html><body>Hola<BR>Adjunto la factura.</body></html>"));
        QCOMPARE(m.parte("filename*=UTF-8''factura%20a%C3%B1o.pdf"), QByteArray("%PDF-1.4 prueba"));
        red::ajustesHttp().AutoridadesAdicionales = {smtp.autoridad()};
    }

    // The failures of the login and of the exchange: raised by number where the send step tells
    // them apart, a false result otherwise.
    // clang-format off
    void fallos_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("error");      // raised error number, 0: none
        QTest::addColumn<bool>("conecta");
        QTest::newRow("clave equivocada") << "clave" << 0 << false;
        QTest::newRow("sin host") << "host" << RaVedir::ErrFaltanDatos << false;
        QTest::newRow("sin usuario") << "usuario" << RaVedir::ErrFaltanDatos << false;
        QTest::newRow("host que no atiende") << "cerrado" << RaVedir::ErrSinConexion << false;
        QTest::newRow("autoridad desconocida") << "autoridad" << 0 << false;
    }
    // clang-format on
    void fallos() {
        QFETCH(QString, caso);
        QFETCH(int, error);
        QFETCH(bool, conecta);
        QVERIFY(smtp.iniciar(ServidorSmtp::Tls::Starttls));
        QString host = "127.0.0.1", usuario = "cuenta@empresa.example", clave = ServidorSmtp::clave;
        int puerto = smtp.puerto();
        if (caso == "clave") clave = "otra";
        if (caso == "host") host = " ";
        if (caso == "usuario") usuario.clear();
        if (caso == "cerrado") {
            // A port that was free a moment ago: nothing listens there.
            QTcpServer libre;
            QVERIFY(libre.listen(QHostAddress::LocalHost));
            puerto = libre.serverPort();
        }
        if (caso == "autoridad") red::ajustesHttp().AutoridadesAdicionales.clear();
        RaVedir r;
        int levantado = 0;
        bool ok = false;
        try {
            ok = r.Conectar(host, usuario, clave, puerto);
        } catch (const RuntimeError& e) {
            levantado = e.number;
            QVERIFY(!e.description.isEmpty());
        }
        red::ajustesHttp().AutoridadesAdicionales = {smtp.autoridad()};
        QCOMPARE(levantado, error);
        QCOMPARE(ok, conecta);
        QVERIFY(!clave.isEmpty() && !r.UltimoError.contains(clave));
        QCOMPARE(smtp.mensajes().size(), 0);
    }

    // A recipient the server refuses: the send fails and nothing is stored.
    void destinatarioRechazado() {
        QVERIFY(smtp.iniciar(ServidorSmtp::Tls::Starttls));
        RaVedir r;
        QVERIFY(r.Conectar("127.0.0.1", "cuenta@empresa.example", ServidorSmtp::clave, smtp.puerto()));
        r.Crear();
        r.Remitente = "cuenta@empresa.example";
        r.AgregarDestinatario("rechazo@cliente.example");
        r.MensajeTexto = "x";
        QVERIFY(!r.Enviar());
        QVERIFY(!r.UltimoError.isEmpty());
        QCOMPARE(smtp.mensajes().size(), 0);
    }

    // An address holding a line break, another control character or anything else an address
    // cannot hold never reaches the server, wherever it is written: the send fails naming it and
    // the server stores nothing (with a CR LF and DATA in a recipient it used to take a second,
    // forged message; with a ">" and a blank, the rest went out as the command's parameters).
    // Blanks around an address are no part of it.
    // clang-format off
    void direccionesNoValidas_data() {
        QTest::addColumn<QString>("campo");   // "Para", "De" or "ResponderA"
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<bool>("enviado");
        const QString forjado = "uno@cliente.example>\r\nDATA\r\nSubject: falso\r\n\r\nforjado\r\n.\r\n"
                                "MAIL FROM:<cuenta@empresa.example>\r\nRCPT TO:<dos@cliente.example";
        QTest::newRow("destinatario con CR LF y DATA") << "Para" << forjado << false;
        QTest::newRow("destinatario con LF") << "Para" << "uno@cliente.example\nRCPT TO:<dos@cliente.example>" << false;
        QTest::newRow("destinatario con CR") << "Para" << "uno@cliente.example\rx" << false;
        QTest::newRow("destinatario con NUL") << "Para" << QString("uno@cliente.example") + QChar(0) + "x" << false;
        QTest::newRow("destinatario con TAB adentro") << "Para" << "uno@cli\tente.example" << false;
        QTest::newRow("destinatario con ESC") << "Para" << "uno\x1b@cliente.example" << false;
        QTest::newRow("destinatario con DEL") << "Para" << "uno\x7f@cliente.example" << false;
        QTest::newRow("destinatario con control C1") << "Para" << QString("uno") + QChar(0x85) + "@cliente.example" << false;
        QTest::newRow("remitente con CR LF") << "De" << "cuenta@empresa.example>\r\nRCPT TO:<dos@cliente.example" << false;
        QTest::newRow("remitente con NUL") << "De" << QString("cuenta@empresa.example") + QChar(0) << false;
        QTest::newRow("responder a con LF") << "ResponderA" << "ventas@empresa.example\nBcc: dos@cliente.example" << false;
        QTest::newRow("destinatario con parametros ESMTP")
            << "Para" << "victima@example.com> NOTIFY=SUCCESS,FAILURE,DELAY ORCPT=rfc822;espia@example.com" << false;
        QTest::newRow("remitente con parametros ESMTP") << "De" << "cuenta@empresa.example> SIZE=1 BODY=8BITMIME" << false;
        QTest::newRow("destinatario entre < y >") << "Para" << "<uno@cliente.example>" << false;
        QTest::newRow("destinatario con nombre") << "Para" << "Uno <uno@cliente.example>" << false;
        QTest::newRow("destinatario con un blanco") << "Para" << "uno @cliente.example" << false;
        QTest::newRow("dos destinatarios con coma") << "Para" << "uno@cliente.example,dos@cliente.example" << false;
        QTest::newRow("destinatario con dos arrobas") << "Para" << "uno@cliente.example@otro.example" << false;
        QTest::newRow("destinatario con comillas sueltas") << "Para" << "u\"no@cliente.example" << false;
        QTest::newRow("destinatario con separador de linea") << "Para" << QString("uno") + QChar(0x2028) + "@cliente.example" << false;
        QTest::newRow("responder a con blanco") << "ResponderA" << "ventas@empresa.example x" << false;
        QTest::newRow("destinatario con CR LF al final") << "Para" << "uno@cliente.example\r\n" << true;
        QTest::newRow("destinatario con signos de atomo") << "Para" << "o'brien+ventas@cliente.example" << true;
        QTest::newRow("destinatario con blanco entre comillas") << "Para" << "\"uno dos\"@cliente.example" << true;
        QTest::newRow("destinatario en una direccion literal") << "Para" << "uno@[127.0.0.1]" << true;
        QTest::newRow("remitente con TAB y blancos alrededor") << "De" << "\t cuenta@empresa.example " << true;
    }
    // clang-format on
    void direccionesNoValidas() {
        QFETCH(QString, campo);
        QFETCH(QString, direccion);
        QFETCH(bool, enviado);
        QVERIFY(smtp.iniciar(ServidorSmtp::Tls::Starttls));
        RaVedir r;
        QVERIFY(r.Conectar("127.0.0.1", "cuenta@empresa.example", ServidorSmtp::clave, smtp.puerto()));
        r.Crear();
        r.Remitente = campo == "De" ? direccion : "cuenta@empresa.example";
        r.ResponderA = campo == "ResponderA" ? direccion : "ventas@empresa.example";
        QCOMPARE(r.AgregarDestinatario(campo == "Para" ? direccion : "uno@cliente.example"), campo != "Para" || enviado);
        r.MensajeTexto = "x";
        QCOMPARE(r.Enviar(), enviado);
        const auto ms = smtp.mensajes();
        if (enviado) {
            QCOMPARE(ms.size(), 1);
            QCOMPARE(ms.first().de, QString("cuenta@empresa.example"));
            QCOMPARE(ms.first().para, QStringList{campo == "Para" ? direccion.trimmed() : "uno@cliente.example"});
            QCOMPARE(r.DireccionNoValida(), QString());
            return;
        }
        QCOMPARE(ms.size(), 0);
        QCOMPARE(r.DireccionNoValida(), direccion.trimmed());
        // The reason names the address, its control characters made visible.
        QVERIFY2(r.UltimoError.contains(direccionVisible(direccion.trimmed())), qPrintable(r.UltimoError));
        QVERIFY(!direccionVisible(direccion).contains(QRegularExpression("[\\x00-\\x1f\\x7f]")));
    }

    // Towards a host that is not loopback a password never goes in clear: a server without
    // STARTTLS fails the login before any AUTH is sent.
    void sinTlsFueraDeLoopback() {
        QString propia;
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) propia = a.toString();
        if (propia.isEmpty()) QSKIP("la máquina no tiene una dirección IPv4 fuera de loopback");
        ServidorSmtp s;
        s.direccion = propia;
        QVERIFY(s.iniciar(ServidorSmtp::Tls::Ninguno, true));
        RaVedir r;
        QVERIFY(!r.Conectar(propia, "cuenta@empresa.example", ServidorSmtp::clave, s.puerto()));
        QCOMPARE(s.loginsSinTls(), 0);
        // The same server reached through loopback takes the login (the refusal above is ours).
        ServidorSmtp l;
        QVERIFY(l.iniciar(ServidorSmtp::Tls::Ninguno, true));
        RaVedir r2;
        QVERIFY(r2.Conectar("127.0.0.1", "cuenta@empresa.example", ServidorSmtp::clave, l.puerto()));
        QCOMPARE(l.loginsSinTls(), 1);
    }

    // The bodies alone: one part when there is no HTML, and lines carried with CR LF.
    void cuerpos() {
        RaVedir r;
        r.Crear();
        r.MensajeTexto = "a\nb";
        ParteMime p = r.ParteCuerpo();
        QCOMPARE(p.tipo, QByteArray("text/plain; charset=UTF-8"));
        QCOMPARE(p.cuerpo, QByteArray("a\r\nb"));
        r.MensajeHTML = "<p>a</p>";
        p = r.ParteCuerpo();
        QCOMPARE(p.tipo, QByteArray("multipart/alternative"));
        QCOMPARE(p.hijos.size(), 2);
        QVERIFY(!r.MensajeMime().contains("multipart/mixed"));
    }

    // Every kind of line end a body may come with travels as CR LF, one for each line end.
    // clang-format off
    void finesDeLinea_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("enviado");
        QTest::newRow("vacio") << QString() << QByteArray();
        QTest::newRow("sin fines") << QString("abc") << QByteArray("abc");
        QTest::newRow("CR LF") << QString("a\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("CR solo") << QString("a\rb") << QByteArray("a\r\nb");
        QTest::newRow("LF CR: dos lineas") << QString("a\n\rb") << QByteArray("a\r\n\r\nb");
        QTest::newRow("CR CR LF") << QString("a\r\r\nb") << QByteArray("a\r\n\r\nb");
        QTest::newRow("al principio y al final") << QString("\na\r") << QByteArray("\r\na\r\n");
        QTest::newRow("no ASCII") << QString::fromUtf8("ñ\nü") << QByteArray("\xc3\xb1\r\n\xc3\xbc");
    }
    // clang-format on
    void finesDeLinea() {
        QFETCH(QString, texto);
        QFETCH(QByteArray, enviado);
        RaVedir r;
        r.Crear();
        r.MensajeTexto = texto;
        QCOMPARE(r.ParteCuerpo().cuerpo, enviado);
    }

    // A body goes as base64 in lines of at most 76 characters that decode to the body again; the
    // parts of a multipart each appear once, between its boundaries.
    // clang-format off
    void partesEscritas_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("lineas");
        QTest::newRow("vacio") << 0 << 0;
        QTest::newRow("una linea justa") << 57 << 1;
        QTest::newRow("un byte mas") << 58 << 2;
        QTest::newRow("varias") << 1000 << 18;
    }
    // clang-format on
    void partesEscritas() {
        QFETCH(int, bytes);
        QFETCH(int, lineas);
        QByteArray datos(bytes, Qt::Uninitialized);
        for (int i = 0; i < bytes; ++i) datos[i] = char(i * 7);
        const ParteMime hoja{"image/png", {"Content-ID: <uno>"}, datos, {}};
        const QByteArray escrita = hoja.escribir();
        const qsizetype inicio = escrita.indexOf("\r\n\r\n") + 4;
        QCOMPARE(escrita.left(inicio), QByteArray("Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
                                                  "Content-ID: <uno>\r\n\r\n"));
        const QByteArray cuerpo = escrita.mid(inicio);
        QVERIFY(cuerpo.isEmpty() || cuerpo.endsWith("\r\n"));
        const QList<QByteArray> partidas = cuerpo.isEmpty() ? QList<QByteArray>() : cuerpo.chopped(2).split('\n');
        QCOMPARE(partidas.size(), lineas);
        QByteArray junto;
        for (const QByteArray& l : partidas) {
            QVERIFY(l.size() <= 77 && (l.endsWith('\r') || &l == &partidas.last()));
            junto += l.trimmed();
        }
        QCOMPARE(QByteArray::fromBase64(junto), datos);

        const ParteMime mixta{"multipart/mixed", {}, {}, {hoja, ParteMime{"text/plain", {}, "x", {}}}};
        const QByteArray m = mixta.escribir();
        const QByteArray limite = m.mid(m.indexOf("boundary=\"") + 10).split('"').first();
        QCOMPARE(m.count("--" + limite + "\r\n"), 2);
        QVERIFY(m.endsWith("\r\n--" + limite + "--\r\n"));
        QCOMPARE(m.count(escrita), 1);
        QVERIFY(m.contains("--" + limite + "\r\n" + escrita + "\r\n--" + limite));
    }
};

TV_TEST(TstSmtp)
#include "tst_smtp.moc"
