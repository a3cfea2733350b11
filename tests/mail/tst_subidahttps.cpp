// The mail form's HTTPS upload against a loopback server (a throwaway certificate made by
// openssl): the request read back on the server byte for byte, only 200 taken as success, and
// the certificate always checked.
#include "common/red/clientehttp.h"
#include "mail/frmenviar.h"
#include "platform/msgbox.h"
#include "support/servidorhttp.h"
#include "support/tvtest.h"
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tv;

// Drives FrmEnviar's URL encoding and HTTPS upload, checking both what the form reports and what
// reaches a local TLS server. The certificate, the server and one sample file are set up once and
// shared. Before each test the server's certificate is made a trusted authority, the canned reply
// goes back to 200, and the recorded requests and message boxes are emptied. A test then alters
// the reply, address, file or trust settings, uploads, and compares the return value, the boxes
// shown and the requests recorded.
class TstSubidaHttps : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    tvtest::ServidorHttp servidor;
    tvtest::RespuestaHttp respuesta;
    QString archivo;
    // The length 18 is explicit because the literal holds a NUL: without it the array would stop
    // after 15 bytes. The line starting with "--" resembles a multipart delimiter, and the 70000
    // filler bytes make a body of 70018.
    const QByteArray datos = QByteArray("%PDF-1.4\r\n--x\r\n\0\xFF\xE1", 18) + QByteArray(70000, 'z');

    QStringList mensajes() const {
        QStringList out;
        for (const msgbox::Shown& s : msgbox::shown()) out << s.title + ": " + s.prompt;
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(servidor.crearCertificado(dir.path()));
        // The lambda reads respuesta at each request, so a test changes the reply just by
        // assigning the member before uploading.
        servidor.guion = [this](const tvtest::PeticionHttp&) { return respuesta; };
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        // The space and the ñ are deliberate: cuerpo() expects the ñ in the part's filename as the
        // single byte F1.
        archivo = dir.path() + "/presupuesto ñ.pdf";
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    void init() {
        red::ajustesHttp().AutoridadesAdicionales = {servidor.certificado};
        respuesta = {200, "ok", "text/plain"};
        servidor.recibidas.clear();
        // Each box is answered with its style's default, so an upload that reports an error
        // doesn't wait for a user.
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
    }
    void cleanup() {
        // Settings are global to the process, so they go back to defaults here and no authority
        // outlives the test.
        red::ajustesHttp() = red::AjustesHttp();
        msgbox::stopScripting();
    }

    // clang-format off
    void urlEncode_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("codificado");
        // Slashes are escaped and the space becomes "+", but á stays literal at this stage; it
        // turns into %C3%A1 only in the request line, as cuerpo() checks.
        QTest::newRow("destination path") << "Clientes/0042/CONTRATOS/ más.pdf" << "Clientes%2F0042%2FCONTRATOS%2F+más.pdf";
        QTest::newRow("kept signs") << "aZ09-_.!" << "aZ09-_.!";
        QTest::newRow("query signs") << "&=%+?#~" << "%26%3D%25%2B%3F%23%7E";
        QTest::newRow("accented letters") << "ñÑüÇàßæø" << "ñÑüÇàßæø";
        // Each escape is the character's single windows-1252 byte, so € gives %80 and not its
        // three UTF-8 bytes.
        QTest::newRow("windows-1252 codes") << "€ªº°\t" << "%80%AA%BA%B0%09";
        // A character with no windows-1252 code gives the same %3F as a real question mark.
        QTest::newRow("outside the code page") << "中" << "%3F";
    }
    // clang-format on
    void urlEncode() {
        QFETCH(QString, texto);
        QFETCH(QString, codificado);
        QCOMPARE(FrmEnviar::URLEncode(texto), codificado);
    }

    // The request as the server reads it; a second upload draws another boundary.
    void cuerpo() {
        FrmEnviar f;
        QVERIFY(f.SubirArchivoHTTPS(servidor.base() + "/subir", archivo, "Clientes/0042/CONTRATOS/ más.pdf"));
        QVERIFY(f.SubirArchivoHTTPS(servidor.base() + "/subir", archivo, "x"));
        QCOMPARE(mensajes(), QStringList());
        QCOMPARE(servidor.recibidas.size(), 2);
        const tvtest::PeticionHttp& p = servidor.recibidas.first();
        QCOMPARE(p.metodo, QByteArray("POST"));
        QCOMPARE(p.ruta, QByteArray("/subir?ruta_destino=Clientes%2F0042%2FCONTRATOS%2F+m%C3%A1s.pdf"));
        QCOMPARE(p.cabecera("cache-control"), QByteArray("no-cache"));
        const QRegularExpression forma("^multipart/form-data; boundary=(-{27}[0-9A-F]+)$");
        const QRegularExpressionMatch m = forma.match(QString::fromLatin1(p.cabecera("content-type")));
        QVERIFY2(m.hasMatch(), p.cabecera("content-type").constData());
        const QByteArray limite = m.captured(1).toLatin1();
        // The delimiter is the header's boundary with two more hyphens in front, and the closing
        // one has two more behind. The file's bytes must sit between them unaltered, NUL included.
        QCOMPARE(p.cuerpo, "--" + limite +
                               "\r\nContent-Disposition: form-data; name=\"archivo\"; filename=\"presupuesto \xF1.pdf\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\n" +
                               datos + "\r\n--" + limite + "--\r\n");
        QVERIFY(servidor.recibidas.last().cabecera("content-type") != p.cabecera("content-type"));
    }

    // clang-format off
    void fallos_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensaje");   // the start of the one message; empty: none
        QTest::addColumn<bool>("llega");        // the server received the request
        QTest::newRow("200") << "" << 200 << "" << true;
        QTest::newRow("201 is a failure") << "" << 201 << "Error: Error en la subida: 201 - creado" << true;
        // A 204 carries no body, so the message ends right after the dash.
        QTest::newRow("204 is a failure") << "" << 204 << "Error: Error en la subida: 204 - " << true;
        QTest::newRow("500") << "" << 500 << "Error: Error en la subida: 500 - creado" << true;
        QTest::newRow("missing file") << "sinArchivo" << 200 << "Error: Error: El archivo especificado no existe: %1/no.pdf"
                                      << false;
        QTest::newRow("a folder") << "carpeta" << 200 << "Error: Error: El archivo especificado no existe: %1" << false;
        // The address still leads to the loopback server, but the certificate doesn't cover the
        // name localhost, so the upload fails before any request is recorded.
        QTest::newRow("certificate for another name")
            << "nombre" << 200 << "Error: Se produjo un error: El certificado de localhost no es válido: " << false;
        QTest::newRow("authority not trusted")
            << "sinCa" << 200 << "Error: Se produjo un error: El certificado de 127.0.0.1 no es válido: " << false;
        QTest::newRow("plain http") << "http" << 200
                                    << "Error: Se produjo un error: La dirección de 127.0.0.1 no es una dirección HTTPS." << false;
    }
    // clang-format on
    void fallos() {
        QFETCH(QString, caso);
        QFETCH(int, status);
        QFETCH(QString, mensaje);
        QFETCH(bool, llega);
        respuesta = {status, status == 204 ? QByteArray() : QByteArray("creado"), "text/plain"};
        QString url = servidor.base() + "/subir", ruta = archivo;
        if (caso == "sinArchivo") ruta = dir.path() + "/no.pdf";
        if (caso == "carpeta") ruta = dir.path();
        if (caso == "nombre") url = "https://localhost:" + QString::number(servidor.serverPort()) + "/subir";
        // Drops the authority added by init(), which adds it again before the next row.
        if (caso == "sinCa") red::ajustesHttp() = red::AjustesHttp();
        if (caso == "http") url.replace("https:", "http:");
        FrmEnviar f;
        // The return value must agree with the boxes: true exactly when the row expects no
        // message.
        QCOMPARE(f.SubirArchivoHTTPS(url, ruta, "a.pdf"), mensaje.isEmpty());
        const QStringList m = mensajes();
        if (mensaje.isEmpty()) {
            QCOMPARE(m, QStringList());
        } else {
            QCOMPARE(m.size(), 1);
            // Only the start is compared, since the certificate messages go on with a reason the
            // rows don't fix. %1 is filled in here because the temporary folder's path changes
            // from run to run.
            QVERIFY2(m.first().startsWith(QString(mensaje).replace("%1", dir.path())), qPrintable(m.first()));
            QCOMPARE(msgbox::shown().first().style, int(vbCritical));
        }
        // Separates replies that were refused, where one request was recorded, from uploads
        // stopped beforehand, where none was.
        QCOMPARE(servidor.recibidas.size(), llega ? 1 : 0);
    }
};

TV_TEST(TstSubidaHttps)
#include "tst_subidahttps.moc"
