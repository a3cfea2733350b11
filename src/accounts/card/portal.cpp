/*
 * Builds the two requests to the central web service, sends them and sorts each reply into a state
 * the caller can branch on. LeerConfiguracion gathers the values of a run into a ConfigPortal;
 * ConsultarDatosFirma may complete its idWeb and idBase in place; EnviarInvitacion then only reads
 * it. An empty idBase therefore has to be looked up before inviting, since an invitation without a
 * numeric one is turned down unsent. Both requests go through EnviarSolicitud, which refuses an
 * address that is not https before the HTTP client is reached.
 */
#include "accounts/card/portal.h"
#include "common/store/config.h"
#include "common/text/decimal.h"
#include "common/text/json.h"
#include "data/db_dll.h"
#include "data/session.h"
#include <QRegularExpression>

namespace tv::portal {

namespace {

// Both paths start with "/", which is why the service's address is stored without its final one.
const QString kRutaInvitaciones = QStringLiteral("/api/portal-cliente/invitaciones");
const QString kRutaDatosCliente = QStringLiteral("/api/datos-cliente");

// Drops every final slash, not just one: "srv//" becomes "srv". An empty text ends the loop at
// once.
QString sinBarraFinal(QString s) {
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

// A member of a reply as text: strings as they are, numbers in plain decimal.
QString textoDe(const QVariant& v) {
    // Decimal has its own toString; other types take QVariant's conversion, where an invalid value
    // gives an empty text.
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
    return v.toString();
}

} // namespace

// A reference to the HTTP client's own settings, not a copy: a change made through it reaches
// whatever else reads them.
AjustesPortal& ajustesPortal() { return red::ajustesHttp(); }

// The session must already have its gDB. Order matters twice: UrlInvitacion may be derived from
// UrlServicio, and NombreBase is part of the first key tried for CodigoFirma.
ConfigPortal LeerConfiguracion() {
    ConfigPortal c;
    // Trimmed first, as a trailing blank would hide the slash from sinBarraFinal.
    c.UrlServicio = sinBarraFinal(Cfg(QStringLiteral("ORVOCORE_URL")).trimmed());
    c.UrlInvitacion = Cfg(QStringLiteral("ORVOCORE_INVITACION_URL")).trimmed();
    // With no service address either, this stays empty, so EnviarSolicitud reports the missing
    // setting and not an invalid address made of the bare path.
    if (c.UrlInvitacion.isEmpty() && !c.UrlServicio.isEmpty()) c.UrlInvitacion = c.UrlServicio + kRutaInvitaciones;
    c.NombreBase = session().gDB->gDBName.trimmed();
    // The key of this database wins over the general one: for a base "VENTAS",
    // FTP_CODIGOCTA_VENTAS is read first. A blank value counts as missing.
    c.CodigoFirma = CfgTV(QStringLiteral("FTP_CODIGOCTA_") + c.NombreBase).trimmed();
    if (c.CodigoFirma.isEmpty()) c.CodigoFirma = CfgTV(QStringLiteral("FTP_CODIGOCTA")).trimmed();
    c.LicenciaPrincipal = CfgTV(QStringLiteral("LICENCIAPRINCIPAL")).trimmed();
    c.idWeb = Cfg(QStringLiteral("DATABASE_ID_WEB")).trimmed();
    c.idBase = Cfg(QStringLiteral("ORVOCORE_IDBASE")).trimmed();
    return c;
}

QString EscaparJson(const QString& texto) {
    QString s = texto;
    // Backslashes go first, because the steps below add backslashes that this one would double: a
    // quote would become two backslashes and a bare quote, ending the JSON string early.
    s.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    s.replace(QLatin1String("\""), QLatin1String("\\\""));
    // The pair goes before the lone characters, so that one Windows line break gives one \n and
    // not two.
    s.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    s.replace(QLatin1String("\r"), QLatin1String("\\n"));
    s.replace(QLatin1String("\n"), QLatin1String("\\n"));
    return s;
}

QString CodificarUrl(const QString& texto) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    // Three characters is the longest form of one input character ("%26"), so appending never has
    // to grow the buffer.
    out.reserve(texto.size() * 3);
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        // Plain ASCII ranges, not QChar::isLetter, which would also let accented letters through
        // unencoded.
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.') {
            out += ch;
        } else if (u == ' ') {
            out += QLatin1Char('+');
        } else {
            // One byte per character, not UTF-8: "ñ" is 0xF1, whose halves 15 and 1 pick "F" and
            // "1", giving "%F1".
            const unsigned b = u & 0xFFu;
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    }
    return out;
}

bool EmailUsable(const QString& email) {
    const QString e = email.trimmed();
    return !e.isEmpty() && e.contains(QLatin1Char('@'));
}

// "12", "-3" and "4.5" pass; an empty text, "1e5" and "+1" do not.
bool IdBaseValido(const QString& idBase) {
    // It goes into the body unquoted: only a plain number may, or the text could add members.
    static const QRegularExpression numero(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return numero.match(idBase).hasMatch();
}

// idBase goes in as it stands, so it must have passed IdBaseValido, as EnviarInvitacion ensures;
// the other three are escaped here. UTF-8 matches the charset EnviarSolicitud declares.
QByteArray CuerpoInvitacion(const QString& idWeb, const QString& idBase, const QString& codigo, const QString& email) {
    const QString cuerpo = QStringLiteral("{\"idWeb\":\"") + EscaparJson(idWeb) + QStringLiteral("\",\"idBase\":") + idBase +
                           QStringLiteral(",\"idCliente\":\"") + EscaparJson(codigo) + QStringLiteral("\",\"email\":\"") +
                           EscaparJson(email) + QStringLiteral("\"}");
    return cuerpo.toUtf8();
}

QUrl UrlDatosCliente(const ConfigPortal& c) {
    if (c.UrlServicio.isEmpty()) return QUrl();
    // The values are encoded one by one before joining, so an "&" inside a database name travels
    // as "%26" and does not start another parameter.
    return QUrl(c.UrlServicio + kRutaDatosCliente + QStringLiteral("?idCliente=") + CodificarUrl(c.CodigoFirma) +
                    QStringLiteral("&licenciaPrincipal=") + CodificarUrl(c.LicenciaPrincipal) + QStringLiteral("&nombreBase=") +
                    CodificarUrl(c.NombreBase),
                QUrl::TolerantMode);
}

// A refused address sends nothing and comes back as a reply holding only its Error, so callers
// need no separate path for it.
RespuestaHttp EnviarSolicitud(const QByteArray& metodo, const QUrl& url, const QByteArray& cuerpo) {
    RespuestaHttp r;
    // Tested before validity, since an empty QUrl is also invalid and would get the less helpful
    // message.
    if (url.isEmpty()) {
        r.Error = QStringLiteral("No está configurada la dirección de OrvoCore (clave ORVOCORE_URL).");
        return r;
    }
    // Accounts' e-mails and the firm's identifiers travel only over a checked TLS connection.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        r.Error = QStringLiteral("La dirección de OrvoCore no es una dirección HTTPS válida.");
        return r;
    }
    red::SolicitudHttp s;
    s.metodo = metodo;
    s.url = url;
    s.cuerpo = cuerpo;
    using Cabecera = QPair<QByteArray, QByteArray>;
    // A null body, the default, means there is none; an empty but non-null one still declares its
    // type.
    if (!cuerpo.isNull() || metodo == "POST") s.cabeceras << Cabecera("Content-Type", "application/json; charset=utf-8");
    s.cabeceras << Cabecera("Accept", "application/json");
    return red::EnviarSolicitud(s);
}

// The tests run from transport to meaning, and c is touched only after the last, so a failure
// leaves it as it was. Correcta does not promise both identifiers: a member the reply lacks stays
// empty in c.
ResultadoConsulta ConsultarDatosFirma(ConfigPortal& c) {
    ResultadoConsulta res;
    res.respuesta = EnviarSolicitud("GET", UrlDatosCliente(c));
    const RespuestaHttp& r = res.respuesta;
    if (!r.respondio()) {
        res.estado = ResultadoConsulta::FalloRed;
        return res;
    }
    if (!r.status2xx()) {
        res.estado = ResultadoConsulta::FalloHttp;
        return res;
    }
    // An array is not what the service answers: it is as invalid as plain text.
    const JSON::DiccionarioPtr d = JSON::comoDiccionario(JSON::JsonParse(r.Texto));
    if (!d) {
        res.estado = ResultadoConsulta::Invalida;
        return res;
    }
    // Here a missing "ok" passes as accepted, unlike in EnviarInvitacion, which needs an explicit
    // true.
    if (d->Exists(QStringLiteral("ok")) && !d->value(QStringLiteral("ok")).toBool()) {
        res.estado = ResultadoConsulta::Rechazada;
        res.mensaje = textoDe(d->value(QStringLiteral("mensaje")));
        return res;
    }
    // Configured values win: with idWeb set and idBase empty, only idBase is taken from the reply.
    if (c.idWeb.isEmpty() && d->Exists(QStringLiteral("idWeb"))) c.idWeb = textoDe(d->value(QStringLiteral("idWeb"))).trimmed();
    if (c.idBase.isEmpty() && d->Exists(QStringLiteral("idBase")))
        c.idBase = textoDe(d->value(QStringLiteral("idBase"))).trimmed();
    return res;
}

ResultadoInvitacion EnviarInvitacion(const ConfigPortal& c, const QString& codigo, const QString& email) {
    ResultadoInvitacion res;
    // Checked before anything is sent, and reported as FalloRed with its own Error text, like a
    // request that never got out.
    if (!IdBaseValido(c.idBase)) {
        res.estado = ResultadoInvitacion::FalloRed;
        res.respuesta.Error = QStringLiteral("El idBase de OrvoCore no es un número: ") + c.idBase;
        return res;
    }
    QString correo = email.trimmed();
    correo.replace(QLatin1String("\\@"), QLatin1String("@"));
    res.respuesta = EnviarSolicitud("POST", QUrl(c.UrlInvitacion, QUrl::TolerantMode),
                                    CuerpoInvitacion(c.idWeb, c.idBase, codigo, correo));
    const RespuestaHttp& r = res.respuesta;
    if (!r.respondio()) {
        res.estado = ResultadoInvitacion::FalloRed;
        return res;
    }
    // Read before the status is judged, so that the explanation in an error reply also reaches the
    // caller.
    const JSON::DiccionarioPtr d = JSON::comoDiccionario(JSON::JsonParse(r.Texto));
    if (d && d->Exists(QStringLiteral("mensaje"))) res.mensaje = textoDe(d->value(QStringLiteral("mensaje"))).trimmed();
    if (!r.status2xx()) {
        res.estado = ResultadoInvitacion::FalloHttp;
        return res;
    }
    // Taken only when the service says so: a 2xx that says "ok": false, or says nothing, is not.
    const QVariant ok = d ? d->value(QStringLiteral("ok")) : QVariant();
    // The type is tested as well as the value, because toBool would also accept a text "true" or a
    // number 1; those end as NoConfirmada.
    if (ok.metaType() == QMetaType::fromType<bool>() && ok.toBool()) res.estado = ResultadoInvitacion::Enviada;
    else if (ok.metaType() == QMetaType::fromType<bool>()) res.estado = ResultadoInvitacion::Rechazada;
    else res.estado = ResultadoInvitacion::NoConfirmada;
    return res;
}

} // namespace tv::portal
