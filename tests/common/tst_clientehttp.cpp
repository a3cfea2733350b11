// The program's one HTTP(S) client against loopback servers: plain http only where the caller
// allows it, and certificates always checked (an authority of its own is trusted when added, for
// one request or in the settings, never by waiving the check).
#include "common/red/clientehttp.h"
#include "support/servidorhttp.h"
#include "support/tvtest.h"
#include <QTemporaryDir>

using namespace tv;

class TstClienteHttp : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    tvtest::ServidorHttp http, https;

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(https.crearCertificado(dir.path()));
        for (tvtest::ServidorHttp* s : {&http, &https}) {
            s->guion = [](const tvtest::PeticionHttp& p) {
                return tvtest::RespuestaHttp{200, "eco " + p.metodo + " " + p.cuerpo};
            };
            QVERIFY(s->listen(QHostAddress::LocalHost));
        }
    }
    void cleanup() { red::ajustesHttp() = red::AjustesHttp(); }

    // clang-format off
    void solicitud_data() {
        QTest::addColumn<bool>("seguro");
        QTest::addColumn<bool>("permitirHttp");
        QTest::addColumn<QString>("autoridad");   // "", "solicitud", "ajustes"
        QTest::addColumn<QString>("resultado");   // the reply's text, or the start of the error
        QTest::newRow("http refused") << false << false << "" << "La dirección de 127.0.0.1 no es una dirección HTTPS.";
        QTest::newRow("http where allowed") << false << true << "" << "eco POST uno";
        QTest::newRow("unknown authority") << true << false << "" << "El certificado de 127.0.0.1 no es válido: ";
        QTest::newRow("authority of the request") << true << false << "solicitud" << "eco POST uno";
        QTest::newRow("authority of the settings") << true << false << "ajustes" << "eco POST uno";
    }
    // clang-format on
    void solicitud() {
        QFETCH(bool, seguro);
        QFETCH(bool, permitirHttp);
        QFETCH(QString, autoridad);
        QFETCH(QString, resultado);
        tvtest::ServidorHttp& servidor = seguro ? https : http;
        servidor.recibidas.clear();
        red::SolicitudHttp s;
        s.metodo = "POST";
        s.url = QUrl(servidor.base() + "/x");
        s.cuerpo = "uno";
        s.permitirHttp = permitirHttp;
        if (autoridad == "solicitud") s.autoridades = {https.certificado};
        if (autoridad == "ajustes") red::ajustesHttp().AutoridadesAdicionales = {https.certificado};
        const red::RespuestaHttp r = red::EnviarSolicitud(s);
        if (r.respondio()) {
            QCOMPARE(r.Status, 200);
            QCOMPARE(r.Texto, resultado);
            QCOMPARE(servidor.recibidas.size(), 1);
        } else {
            QVERIFY2(r.Error.startsWith(resultado), qPrintable(r.Error));
            QCOMPARE(servidor.recibidas.size(), 0);
        }
    }

    // A request's own limit replaces the settings' for that phase only.
    // clang-format off
    void limitesPropios_data() {
        QTest::addColumn<int>("ajustes");
        QTest::addColumn<int>("propio");
        QTest::addColumn<QString>("error");
        QTest::newRow("the settings'") << 250 << -1 << "(250 ms)";
        QTest::newRow("the request's") << 60000 << 200 << "(200 ms)";
    }
    // clang-format on
    void limitesPropios() {
        QFETCH(int, ajustes);
        QFETCH(int, propio);
        QFETCH(QString, error);
        https.guion = [](const tvtest::PeticionHttp&) { return tvtest::RespuestaHttp{200, {}, "text/plain", true}; };
        red::ajustesHttp().RecibirMs = ajustes;
        red::SolicitudHttp s;
        s.url = QUrl(https.base() + "/x");
        s.autoridades = {https.certificado};
        s.RecibirMs = propio;
        const red::RespuestaHttp r = red::EnviarSolicitud(s);
        https.cerrarConexiones();
        https.guion = [](const tvtest::PeticionHttp& p) {
            return tvtest::RespuestaHttp{200, "eco " + p.metodo + " " + p.cuerpo};
        };
        QVERIFY2(r.Error.startsWith("Se agotó el tiempo de espera esperando la respuesta") && r.Error.contains(error),
                 qPrintable(r.Error));
    }

    // The one peer plain http and mail without TLS may reach: this machine by name or any loopback
    // address, IPv6 with or without the brackets an address takes in a URL; nothing else.
    // clang-format off
    void loopback_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("esta");
        QTest::newRow("name") << "localhost" << true;
        QTest::newRow("name in capitals") << "LocalHost" << true;
        QTest::newRow("IPv4") << "127.0.0.1" << true;
        QTest::newRow("IPv4, whole block") << "127.4.5.6" << true;
        QTest::newRow("IPv6") << "::1" << true;
        QTest::newRow("IPv6 in brackets") << "[::1]" << true;
        QTest::newRow("private address") << "10.0.0.1" << false;
        QTest::newRow("other IPv6") << "[2001:db8::1]" << false;
        QTest::newRow("a name ending like it") << "localhost.example.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    // clang-format on
    void loopback() {
        QFETCH(QString, host);
        QFETCH(bool, esta);
        QCOMPARE(red::esLoopback(host), esta);
    }
};

TV_TEST(TstClienteHttp)
#include "tst_clientehttp.moc"
