/*
 * Answers HTTP or HTTPS requests with whatever the test's guion returns, one request to a
 * connection. Each accepted socket gets its own buffer, which grows until the head and the
 * announced body are in; then the request is recorded, alRecibir runs, guion picks the answer and
 * the socket is closed. The certificate decides between plain and TLS, for sockets and for base()
 * alike, so it has to be set before clients connect.
 */
#include "servidorhttp.h"
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <memory>

namespace tvtest {

bool ServidorHttp::crearCertificado(const QString& carpeta) {
    const QString clavePem = carpeta + QStringLiteral("/key.pem"), certPem = carpeta + QStringLiteral("/cert.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", clavePem,
                   "-out", certPem, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return false;
    QFile cert(certPem), key(clavePem);
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) return false;
    certificado = QSslCertificate(cert.readAll());
    clave = QSslKey(key.readAll(), QSsl::Ec);
    return !certificado.isNull() && !clave.isNull();
}

QString ServidorHttp::base() const {
    return (certificado.isNull() ? QStringLiteral("http://127.0.0.1:") : QStringLiteral("https://127.0.0.1:")) +
           QString::number(serverPort());
}

void ServidorHttp::cerrarConexiones() {
    // abort() leads to deleteLater, not to an immediate delete, so m_abiertas does not shrink
    // under this loop.
    for (QSslSocket* s : std::as_const(m_abiertas))
        if (s) s->abort();
}

void ServidorHttp::incomingConnection(qintptr fd) {
    auto* s = new QSslSocket(this);
    s->setSocketDescriptor(fd);
    m_abiertas << s;
    connect(s, &QObject::destroyed, this, [this, s] { m_abiertas.removeAll(s); });
    connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
    // With no reader and no handshake, the client waits until it gives up or cerrarConexiones()
    // ends the socket.
    if (sinTls && !certificado.isNull()) return;
    auto buffer = std::make_shared<QByteArray>();
    connect(s, &QSslSocket::readyRead, s, [this, s, buffer] {
        buffer->append(s->readAll());
        const int fin = int(buffer->indexOf("\r\n\r\n"));
        if (fin < 0) return;
        const QList<QByteArray> lineas = buffer->left(fin).split('\n');
        PeticionHttp p;
        const QList<QByteArray> primera = lineas.first().trimmed().split(' ');
        p.metodo = primera.value(0);
        p.ruta = primera.value(1);
        int largo = 0;
        for (const QByteArray& l : lineas) {
            const int dp = int(l.indexOf(':'));
            if (dp < 0) continue;
            const QByteArray nombre = l.left(dp).trimmed().toLower();
            p.cabeceras.append({nombre, l.mid(dp + 1).trimmed()});
            if (nombre == "content-length") largo = l.mid(dp + 1).trimmed().toInt();
            if (nombre == "content-type") p.tipo = l.mid(dp + 1).trimmed();
        }
        // For "Content-Length: 5" the buffer must hold fin + 4 + 5 bytes, the 4 being the blank
        // line. Until then the next readyRead parses the whole head again. Without that header the
        // body is empty.
        if (buffer->size() < fin + 4 + largo) return;
        p.cuerpo = buffer->mid(fin + 4, largo);
        buffer->clear();
        recibidas << p;
        if (alRecibir) alRecibir();
        const RespuestaHttp r = guion ? guion(p) : RespuestaHttp{404, QByteArray(), "text/plain", false};
        if (r.muda) return;
        s->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.tipo +
                 "\r\nContent-Length: " + QByteArray::number(r.cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + r.cuerpo);
        // Closes only once the pending answer has been written out.
        s->disconnectFromHost();
    });
    if (!certificado.isNull()) {
        s->setLocalCertificate(certificado);
        s->setPrivateKey(clave);
        s->startServerEncryption();
    }
}

} // namespace tvtest
