#include "accounts/contacts/wssrpadrona5.h"
#include "common/red/clientehttp.h"
#include <QSet>
#include <QXmlStreamReader>

namespace tv {

namespace {

// The register's tax codes this client reads: VAT, VAT exempt, simplified regime.
constexpr int kIva = 30, kIvaExento = 32, kMonotributo = 20;

QByteArray sobre(const QString& cuerpo) {
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:a5=\"http://a5.soap.ws.server.puc.sr/\"><soapenv:Header/><soapenv:Body>%1"
                          "</soapenv:Body></soapenv:Envelope>")
        .arg(cuerpo)
        .toUtf8();
}

red::RespuestaHttp enviar(const QString& url, const QByteArray& cuerpo, const QList<QSslCertificate>& autoridades) {
    red::SolicitudHttp s;
    s.metodo = "POST";
    s.url = QUrl(url);
    s.cuerpo = cuerpo;
    s.cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"\""}};
    s.autoridades = autoridades;
    return red::EnviarSolicitud(s);
}

QString x(const QString& s) { return s.toHtmlEscaped(); }

// What the persona answer says, read by element names whatever their namespace prefixes.
struct Persona {
    bool respuesta = false, datosGenerales = false, falla = false;
    QString razonSocial, apellido, nombre, direccion, localidad, codPostal, idProvincia, descripcionProvincia;
    QString faultstring;
    QStringList errores;
    QSet<int> impuestos, impuestosMonotributo;
    bool categoriaMonotributo = false;
};

bool leerPersona(const QString& xml, Persona& p, QString& error) {
    QXmlStreamReader r(xml);
    QStringList ruta;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const QString n = r.name().toString();
            ruta << n;
            const QString padre = ruta.size() > 1 ? ruta.at(ruta.size() - 2) : QString();
            const bool enDomicilio = ruta.contains(QStringLiteral("domicilioFiscal"));
            if (n == QLatin1String("personaReturn")) p.respuesta = true;
            else if (n == QLatin1String("datosGenerales")) p.datosGenerales = true;
            else if (n == QLatin1String("Fault")) p.falla = true;
            else if (n == QLatin1String("faultstring")) p.faultstring = r.readElementText().trimmed();
            else if (n == QLatin1String("error") && padre == QLatin1String("errorConstancia"))
                p.errores << r.readElementText().trimmed();
            else if (n == QLatin1String("razonSocial") && padre == QLatin1String("datosGenerales"))
                p.razonSocial = r.readElementText().trimmed();
            else if (n == QLatin1String("apellido") && padre == QLatin1String("datosGenerales"))
                p.apellido = r.readElementText().trimmed();
            else if (n == QLatin1String("nombre") && padre == QLatin1String("datosGenerales"))
                p.nombre = r.readElementText().trimmed();
            else if (enDomicilio && n == QLatin1String("direccion")) p.direccion = r.readElementText().trimmed();
            else if (enDomicilio && n == QLatin1String("localidad")) p.localidad = r.readElementText().trimmed();
            else if (enDomicilio && n == QLatin1String("codPostal")) p.codPostal = r.readElementText().trimmed();
            else if (enDomicilio && n == QLatin1String("idProvincia")) p.idProvincia = r.readElementText().trimmed();
            else if (enDomicilio && n == QLatin1String("descripcionProvincia"))
                p.descripcionProvincia = r.readElementText().trimmed();
            else if (n == QLatin1String("categoriaMonotributo")) p.categoriaMonotributo = true;
            else if (n == QLatin1String("idImpuesto") && padre == QLatin1String("impuesto")) {
                const int id = r.readElementText().trimmed().toInt();
                if (ruta.contains(QStringLiteral("datosMonotributo"))) p.impuestosMonotributo << id;
                else p.impuestos << id;
            } else continue;
            // readElementText consumed the end of the element.
            if (r.tokenType() == QXmlStreamReader::EndElement) ruta.removeLast();
        } else if (t == QXmlStreamReader::EndElement && !ruta.isEmpty()) {
            ruta.removeLast();
        }
    }
    if (r.hasError()) {
        error = QStringLiteral("La respuesta del padrón no es válida: ") + r.errorString();
        return false;
    }
    return true;
}

} // namespace

void WSSrPadronA5::SetTicketAcceso(const QString& ticket) {
    m_token.clear();
    m_sign.clear();
    QXmlStreamReader r(ticket);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        if (r.name() == QLatin1String("token")) m_token = r.readElementText().trimmed();
        else if (r.name() == QLatin1String("sign")) m_sign = r.readElementText().trimmed();
    }
}

bool WSSrPadronA5::Conectar(const QString&, const QString& url) {
    ErrorDesc.clear();
    m_url = url;
    const red::RespuestaHttp r = enviar(url, sobre(QStringLiteral("<a5:dummy/>")), AutoridadesAdicionales);
    if (!r.respondio()) {
        ErrorDesc = r.Error;
        return false;
    }
    if (!r.status2xx() || !r.Texto.contains(QLatin1String("dummyReturn"))) {
        ErrorDesc = QStringLiteral("El padrón respondió HTTP ") + QString::number(r.Status) + QStringLiteral(".");
        return false;
    }
    return true;
}

bool WSSrPadronA5::Consultar(const QString& idPersona) {
    Denominacion.clear();
    Direccion.clear();
    Localidad.clear();
    Provincia.clear();
    cod_postal.clear();
    imp_iva.clear();
    Monotributo.clear();
    ErrorDesc.clear();
    const QString cuerpo = QStringLiteral("<a5:getPersona_v2><token>%1</token><sign>%2</sign><cuitRepresentada>%3"
                                          "</cuitRepresentada><idPersona>%4</idPersona></a5:getPersona_v2>")
                               .arg(x(m_token), x(m_sign), x(Cuit), x(idPersona));
    const red::RespuestaHttp r = enviar(m_url, sobre(cuerpo), AutoridadesAdicionales);
    if (!r.respondio()) {
        ErrorDesc = r.Error;
        return false;
    }
    Persona p;
    QString error;
    if (!leerPersona(r.Texto, p, error)) {
        ErrorDesc = error;
        return false;
    }
    if (p.falla) {
        ErrorDesc = p.faultstring.isEmpty() ? QStringLiteral("El padrón rechazó la consulta.") : p.faultstring;
        return false;
    }
    if (!p.respuesta || !p.datosGenerales) {
        ErrorDesc = !p.errores.isEmpty() ? p.errores.join(QStringLiteral("; "))
                    : p.respuesta        ? QStringLiteral("El padrón no tiene datos de la persona.")
                                  : QStringLiteral("La respuesta del padrón no es válida (HTTP ") + QString::number(r.Status) +
                                        QStringLiteral(").");
        return false;
    }
    Denominacion = !p.razonSocial.isEmpty() ? p.razonSocial : (p.apellido + QLatin1Char(' ') + p.nombre).trimmed();
    Direccion = p.direccion;
    Localidad = p.localidad;
    Provincia = !p.idProvincia.isEmpty() ? p.idProvincia : p.descripcionProvincia;
    cod_postal = p.codPostal;
    imp_iva = p.impuestos.contains(kIva)         ? QStringLiteral("AC")
              : p.impuestos.contains(kIvaExento) ? QStringLiteral("EX")
                                                 : QStringLiteral("NI");
    Monotributo = (p.categoriaMonotributo || p.impuestosMonotributo.contains(kMonotributo)) ? QStringLiteral("S")
                                                                                            : QStringLiteral("N");
    return true;
}

} // namespace tv
