#include "accounts/contacts/wsaa.h"
#include "common/red/clientehttp.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/runtimeerror.h"
#include "platform/util.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <memory>
#include <sys/stat.h>

namespace tv {

namespace {

// Error numbers the callers' reporter shows: a file missing, a file refused, the service's refusal.
constexpr int kErrArchivo = 53, kErrPermiso = 70, kErrServicio = 440;

[[noreturn]] void fallar(int numero, const QString& texto) { throw RuntimeError(numero, texto); }

struct Ticket {
    QString xml, token, sign, expira;
    QDateTime vence;
    bool vigente() const { return vence.isValid() && QDateTime::currentDateTimeUtc().addSecs(120) < vence; }
};

// Kept per service, authentication address and certificate: another firm's or another service's
// ticket is never handed out.
QHash<QString, Ticket>& enMemoria() {
    static QHash<QString, Ticket> t;
    return t;
}

QString opensslError() {
    const unsigned long e = ERR_get_error();
    if (!e) return QString();
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    ERR_clear_error();
    return QString::fromLatin1(buf);
}

QByteArray leer(const QString& ruta, const QString& que) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        fallar(kErrArchivo,
               QStringLiteral("No se puede leer ") + que + QStringLiteral(" ") + ruta + QStringLiteral(": ") + f.errorString());
    return f.readAll();
}

// The firm's private key is its secret, as the company key is: a file others may read is refused.
void exigirSoloDueno(const QString& ruta) {
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)))
        fallar(kErrPermiso, QStringLiteral("El archivo de clave privada ") + ruta +
                                QStringLiteral(" puede ser leido por otros usuarios: se rechaza. Dejelo legible solo por "
                                               "su dueño (chmod 600)."));
}

QString iso(const QDateTime& t) { return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate); }

QByteArray pedidoTicket(const QString& servicio) {
    const QDateTime ahora = QDateTime::currentDateTime();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<loginTicketRequest version=\"1.0\"><header><uniqueId>%1</uniqueId>"
                          "<generationTime>%2</generationTime><expirationTime>%3</expirationTime></header>"
                          "<service>%4</service></loginTicketRequest>")
        .arg(QString::number(ahora.toSecsSinceEpoch() & 0xFFFFFFFF), iso(ahora.addSecs(-600)), iso(ahora.addSecs(600)),
             servicio.toHtmlEscaped())
        .toUtf8();
}

// The request signed with the certificate and key: CMS signed data holding the request and the
// signer's certificate, DER, in base64.
QByteArray firmar(const QByteArray& datos, const QByteArray& certPem, const QByteArray& clavePem, const QString& rutaCert,
                  const QString& rutaClave) {
    ERR_clear_error();
    std::unique_ptr<BIO, decltype(&BIO_free)> bc(BIO_new_mem_buf(certPem.constData(), int(certPem.size())), BIO_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_bio_X509(bc.get(), nullptr, nullptr, nullptr), X509_free);
    if (!cert)
        fallar(kErrServicio, QStringLiteral("El certificado ") + rutaCert + QStringLiteral(" no es válido: ") + opensslError());
    std::unique_ptr<BIO, decltype(&BIO_free)> bk(BIO_new_mem_buf(clavePem.constData(), int(clavePem.size())), BIO_free);
    // No pass phrase is asked: a key that needs one is refused.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> clave(
        PEM_read_bio_PrivateKey(
            bk.get(), nullptr, [](char*, int, int, void*) { return 0; }, nullptr),
        EVP_PKEY_free);
    if (!clave)
        fallar(kErrServicio,
               QStringLiteral("La clave privada ") + rutaClave + QStringLiteral(" no es válida: ") + opensslError());
    if (X509_check_private_key(cert.get(), clave.get()) != 1)
        fallar(kErrServicio, QStringLiteral("La clave privada ") + rutaClave + QStringLiteral(" no corresponde al certificado ") +
                                 rutaCert + QStringLiteral("."));
    std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(datos.constData(), int(datos.size())), BIO_free);
    std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(
        CMS_sign(cert.get(), clave.get(), nullptr, in.get(), CMS_BINARY | CMS_NOSMIMECAP), CMS_ContentInfo_free);
    if (!cms) fallar(kErrServicio, QStringLiteral("No se pudo firmar el pedido de acceso: ") + opensslError());
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    if (i2d_CMS_bio(out.get(), cms.get()) != 1)
        fallar(kErrServicio, QStringLiteral("No se pudo firmar el pedido de acceso: ") + opensslError());
    char* p = nullptr;
    const long n = BIO_get_mem_data(out.get(), &p);
    return QByteArray(p, int(n)).toBase64();
}

// The text of the first element of that local name (any namespace); empty when there is none.
QString elemento(const QString& xml, const QString& nombre, bool* hay = nullptr) {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nombre) {
            if (hay) *hay = true;
            return r.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    if (hay) *hay = false;
    return QString();
}

bool leerTicket(const QString& xml, Ticket& t) {
    t.xml = xml;
    t.token = elemento(xml, QStringLiteral("token")).trimmed();
    t.sign = elemento(xml, QStringLiteral("sign")).trimmed();
    t.expira = elemento(xml, QStringLiteral("expirationTime")).trimmed();
    t.vence = QDateTime::fromString(t.expira, Qt::ISODateWithMs);
    if (!t.vence.isValid()) t.vence = QDateTime::fromString(t.expira, Qt::ISODate);
    return !t.token.isEmpty() && !t.sign.isEmpty() && t.vence.isValid();
}

QString campoCifrado(const QString& servicio) { return QStringLiteral("WSAA/") + servicio; }

// The file holds the key of the ticket and the ticket, enciphered; anything else is not a ticket.
bool leerArchivo(const QString& servicio, const QString& clave, Ticket& t) {
    QFile f(WSAA::ArchivoTicket(servicio));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString texto = session().gUtil->decipher(QString::fromUtf8(f.readAll()).trimmed(), campoCifrado(servicio));
    if (texto.isEmpty()) return false;
    const QJsonObject o = QJsonDocument::fromJson(texto.toUtf8()).object();
    return o.value(QStringLiteral("clave")).toString() == clave && leerTicket(o.value(QStringLiteral("ticket")).toString(), t);
}

void guardarArchivo(const QString& servicio, const QString& clave, const Ticket& t) {
    QJsonObject o;
    o.insert(QStringLiteral("clave"), clave);
    o.insert(QStringLiteral("ticket"), t.xml);
    QString error;
    const QString cifrado = session().gUtil->encipher(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)),
                                                      campoCifrado(servicio), &error);
    // Without the company key the ticket stays in memory only: this run still reuses it.
    if (cifrado.isEmpty()) {
        qWarning("ticket de acceso no guardado: %s", qPrintable(error));
        return;
    }
    QFile f(WSAA::ArchivoTicket(servicio));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(cifrado.toUtf8());
}

QByteArray sobreLogin(const QByteArray& cms) {
    return "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:wsaa=\"http://wsaa.view.sua.dvadac.desein.afip.gov\"><soapenv:Header/><soapenv:Body>"
           "<wsaa:loginCms><wsaa:in0>" +
           cms + "</wsaa:in0></wsaa:loginCms></soapenv:Body></soapenv:Envelope>";
}

} // namespace

QString WSAA::ArchivoTicket(const QString& servicio) {
    QString nombre = servicio;
    for (QChar& c : nombre)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) c = QLatin1Char('_');
    return carpetaDatos() + QStringLiteral("TicketAcceso_") + nombre + QStringLiteral(".dat");
}

void WSAA::OlvidarTicketsEnMemoria() { enMemoria().clear(); }

QString WSAA::Autenticar(const QString& servicio, const QString& certificado, const QString& clavePrivada, const QString& url) {
    const QByteArray certPem = leer(certificado, QStringLiteral("el certificado"));
    exigirSoloDueno(clavePrivada);
    const QByteArray clavePem = leer(clavePrivada, QStringLiteral("la clave privada"));

    const QList<QSslCertificate> certs = QSslCertificate::fromData(certPem, QSsl::Pem);
    const QString huella = certs.isEmpty() ? QString()
                                           : QString::fromLatin1(certs.first().digest(QCryptographicHash::Sha256).toHex());
    const QString clave = servicio + QLatin1Char('|') + url + QLatin1Char('|') + huella;
    Ticket t;
    auto usar = [&](const Ticket& v) {
        Token = v.token;
        Sign = v.sign;
        ExpirationTime = v.expira;
        return v.xml;
    };
    if (auto it = enMemoria().constFind(clave); it != enMemoria().constEnd() && it->vigente()) return usar(*it);
    if (leerArchivo(servicio, clave, t) && t.vigente()) {
        enMemoria().insert(clave, t);
        return usar(t);
    }

    red::SolicitudHttp s;
    s.metodo = "POST";
    s.url = QUrl(url);
    s.cuerpo = sobreLogin(firmar(pedidoTicket(servicio), certPem, clavePem, certificado, clavePrivada));
    s.cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"\""}};
    s.autoridades = AutoridadesAdicionales;
    const red::RespuestaHttp r = red::EnviarSolicitud(s);
    if (!r.respondio()) fallar(kErrServicio, QStringLiteral("No se pudo obtener el ticket de acceso: ") + r.Error);
    bool falla = false;
    const QString motivo = elemento(r.Texto, QStringLiteral("faultstring"), &falla).trimmed();
    if (falla) fallar(kErrServicio, QStringLiteral("El servicio de autenticación rechazó el pedido: ") + motivo);
    bool hay = false;
    const QString ticket = elemento(r.Texto, QStringLiteral("loginCmsReturn"), &hay);
    if (!hay || !leerTicket(ticket, t))
        fallar(kErrServicio, QStringLiteral("El servicio de autenticación no respondió un ticket de acceso (HTTP ") +
                                 QString::number(r.Status) + QStringLiteral(")."));
    enMemoria().insert(clave, t);
    guardarArchivo(servicio, clave, t);
    return usar(t);
}

} // namespace tv
