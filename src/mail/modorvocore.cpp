/*
 * Opens an OrvoCore web module in a browser application window, signed in through a ticket.
 * AbrirModuloWeb takes the address out of a "--app=" command and splits it into base and module;
 * AbrirModulo checks the data, has SolicitarTicket post the credentials to the base, and opens the
 * base's consume page with the ticket it returns. Failures travel back as text in mensaje, while
 * necesitaIdBase reports a status 428, which makes AbrirModuloWeb ask for the base id through
 * PedirIdBase and try again. That id is kept in the configuration between runs.
 */
#include "mail/modorvocore.h"
#include "common/red/clientehttp.h"
#include "common/store/config.h"
#include "common/text/decimal.h"
#include "common/text/runerr.h"
#include "data/db_dll.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/machineinfo.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "common/programas/launcher.h"
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>
#include <exception>

namespace tv::ModOrvoCore {

namespace {

const QString kTitulo = QStringLiteral("OrvoCore");
const QString kCrLf = QStringLiteral("\r\n");
const QString kClaveIdBase = QStringLiteral("ORVOCORE_IDBASE");

// What the shell answers when it started the program, and when it found no program to start.
constexpr int kIniciado = 33;
// AbrirModulo counts codes above 32 as started, so this one leads to its error text. A browser
// that was found but failed to start gives it as well.
constexpr int kNoEncontrado = 2;

// The telephone the messages give for help with the central id.
QString telefonoSoporte() { return Cfg(QStringLiteral("ORVOCORE_SOPORTE_WHATSAPP")).trimmed(); }

// A RuntimeError carries its own description; for other exceptions the bytes of what() are read in
// the system's local encoding.
QString descripcion(const std::exception& e) {
    if (const auto* r = dynamic_cast<const RuntimeError*>(&e)) return r->description;
    return QString::fromLocal8Bit(e.what());
}

// Writes a percent sign and two capital hex digits, high half first: 0xC3 gives "%C3".
void agregarByte(QString& out, unsigned b) {
    static const char hex[] = "0123456789ABCDEF";
    out += QLatin1Char('%');
    out += QLatin1Char(hex[(b >> 4) & 0xF]);
    out += QLatin1Char(hex[b & 0xF]);
}

} // namespace

QString ExtraerUrlApp(const QString& comando) {
    const int p = comando.indexOf(QLatin1String("--app="), 0, Qt::CaseInsensitive);
    if (p < 0) return {};
    QString resto = comando.mid(p + 6).trimmed();
    if (resto.isEmpty()) return {};
    const QChar primero = resto.at(0);
    if (primero == QLatin1Char('"') || primero == QLatin1Char('\'')) {
        resto = resto.mid(1);
        const int cierre = resto.indexOf(primero);
        if (cierre >= 0) resto = resto.left(cierre);
    } else {
        const int blanco = resto.indexOf(QLatin1Char(' '));
        if (blanco >= 0) resto = resto.left(blanco);
    }
    return resto.trimmed();
}

QString ObtenerUrlBase(const QString& url) {
    const int p = url.indexOf(QLatin1String("://"), 0, Qt::CaseInsensitive);
    if (p < 0) return {};
    const int barra = url.indexOf(QLatin1Char('/'), p + 3);
    return barra >= 0 ? url.left(barra) : url;
}

QString ObtenerModulo(const QString& url) {
    const QString base = ObtenerUrlBase(url);
    if (base.isEmpty()) return {};
    QString m = url.mid(base.size());
    if (m.startsWith(QLatin1Char('/'))) m = m.mid(1);
    const int q = m.indexOf(QLatin1Char('?'));
    if (q >= 0) m = m.left(q);
    const int f = m.indexOf(QLatin1Char('#'));
    if (f >= 0) m = m.left(f);
    return m.trimmed();
}

// Tells whether the address belongs to the server named in ORVOCORE_URL. That setting needs its
// scheme, because QUrl finds no host in a bare "host/path" and the answer is then false.
bool EsServidorCentral(const QString& baseUrl) {
    const QString host = QUrl(Cfg(QStringLiteral("ORVOCORE_URL")).trimmed()).host();
    // The empty test is needed because every string contains the empty one; without it, an
    // installation with no ORVOCORE_URL would take any address for the central server.
    return !host.isEmpty() && baseUrl.contains(host, Qt::CaseInsensitive);
}

// Percent-encodes the UTF-8 form of the text, leaving only ASCII letters, digits and - . _ ~ as
// they are. The output is pure ASCII, which SolicitarTicket relies on when it turns the body into
// Latin-1, and separators such as & or = inside a value cannot split a field.
QString CodificarUtf8(const QString& texto) {
    QString out;
    out.reserve(texto.size() * 3);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-' || c == u'.' ||
            c == u'_' || c == u'~') {
            out += QChar(c);
        } else if (c == u' ') {
            // Written as "%20" and not "+", which stands for a space only in form data and would
            // be read literally elsewhere in an address.
            out += QLatin1String("%20");
        } else if (c < 0x80) {
            agregarByte(out, c);
        } else if (c < 0x800) {
            // Two bytes, five bits and then six: ñ is U+00F1, so 0xF1 >> 6 is 3 and gives C3, and
            // the low six bits, 0x31, give B1: "%C3%B1".
            agregarByte(out, 0xC0 | (c >> 6));
            agregarByte(out, 0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            // A character beyond the basic plane is one 4-byte sequence: its halves encoded apart
            // would be two invalid 3-byte ones.
            const char32_t u = QChar::surrogateToUcs4(c, texto.at(++i).unicode());
            // Four bytes, with three bits in the first and six in each of the others: U+1F600
            // becomes "%F0%9F%98%80". The ++i above has already consumed the second half.
            agregarByte(out, 0xF0 | (u >> 18));
            agregarByte(out, 0x80 | ((u >> 12) & 0x3F));
            agregarByte(out, 0x80 | ((u >> 6) & 0x3F));
            agregarByte(out, 0x80 | (u & 0x3F));
        } else {
            // Three bytes, four bits and then six and six: the euro sign, U+20AC, becomes
            // "%E2%82%AC".
            agregarByte(out, 0xE0 | (c >> 12));
            agregarByte(out, 0x80 | ((c >> 6) & 0x3F));
            agregarByte(out, 0x80 | (c & 0x3F));
        }
    }
    return out;
}

int AbrirEnModoApp(const QString& url) {
    QString navegador = RutaEdge();
    // Debian's own browser takes the same application-window argument.
    if (navegador.isEmpty()) navegador = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (navegador.isEmpty()) return kNoEncontrado;
    // The argument travels as one list element with no shell in between, so & and ? in the address
    // need no quoting. The browser is detached and outlives this program; success means that it
    // started, not that the page loaded.
    return QProcess::startDetached(navegador, {QStringLiteral("--app=") + url}) ? kIniciado : kNoEncontrado;
}

// Builds the text for an answer outside 2xx, with a hint chosen by status; one with no branch of
// its own, such as 429, gets the general hint. The text goes on screen and the passwords are not
// among the parameters; keep it that way.
QString MensajeErrorTicket(int status, const QString& urlLlamada, const QString& baseUrl, const QString& modulo,
                           const QString& servidor, const QString& baseDatos, const QString& usuarioSistema,
                           const QString& respuesta) {
    QString pista;
    if (status == 400)
        pista = QStringLiteral("La solicitud llego a OrvoCore, pero algun dato enviado no es valido. Revisar nombres de "
                               "campos y modulo.");
    else if (status == 401 || status == 403)
        pista = QStringLiteral("OrvoCore rechazo las credenciales o permisos. Revisar usuario/clave del sistema y "
                               "credenciales SQL.");
    else if (status == 404)
        pista = QStringLiteral("No existe el endpoint en esa URL. Revisar serverBaseUrl, puerto y que OrvoCore tenga "
                               "publicado POST /api/dsk6/auth-ticket.");
    else if (status == 405)
        pista = QStringLiteral("El endpoint existe, pero no acepta POST. Revisar la ruta /api/dsk6/auth-ticket en "
                               "OrvoCore.");
    else if (status == 428)
        pista = QStringLiteral("Falta configurar Cfg(\"ORVOCORE_IDBASE\") en este equipo (Id de la base en "
                               "ORVO_CENTRAL).");
    else if (status >= 500 && status <= 599)
        pista = QStringLiteral("OrvoCore recibio la solicitud pero fallo del lado servidor. Revisar logs de OrvoCore.");
    else pista = QStringLiteral("Revisar respuesta HTTP y logs de OrvoCore.");

    QString m = QStringLiteral("No se pudo obtener el ticket de OrvoCore.") + kCrLf + kCrLf + QStringLiteral("HTTP: ") +
                QString::number(status) + kCrLf + QStringLiteral("URL llamada: ") + urlLlamada + kCrLf +
                QStringLiteral("URL base: ") + baseUrl + kCrLf + QStringLiteral("Modulo: ") + modulo + kCrLf +
                QStringLiteral("Servidor/Base SQL: ") + servidor + QStringLiteral(" / ") + baseDatos + kCrLf +
                QStringLiteral("Usuario sistema: ") + usuarioSistema + kCrLf + kCrLf + QStringLiteral("Pista: ") + pista;
    const QString r = respuesta.trimmed();
    if (!r.isEmpty()) m += kCrLf + kCrLf + QStringLiteral("Respuesta OrvoCore:") + kCrLf + r;
    return m;
}

// Returns the ticket, or an empty string with the reason in mensaje. A 2xx answer with an empty
// body leaves mensaje as it was, and AbrirModulo supplies the text for that case. necesitaIdBase
// is written only when an answer other than 2xx arrives, so the caller must set it beforehand.
QString SolicitarTicket(const QString& baseUrl, const QString& modulo, const QString& servidor, const QString& baseDatos,
                        const QString& usuarioSql, const QString& passwordSql, const QString& usuarioSistema,
                        const QString& passwordSistema, const QString& nombreSesion, const QString& idBaseCentral,
                        bool& necesitaIdBase, QString& mensaje) {
    // Relies on baseUrl having no final slash, which AbrirModulo removes; otherwise the path would
    // start with two.
    const QString urlLlamada = baseUrl + QStringLiteral("/api/dsk6/auth-ticket");
    QString cuerpo = QStringLiteral("servidor=") + CodificarUtf8(servidor) + QStringLiteral("&baseDatos=") +
                     CodificarUtf8(baseDatos) + QStringLiteral("&usuarioSql=") + CodificarUtf8(usuarioSql) +
                     QStringLiteral("&passwordSql=") + CodificarUtf8(passwordSql) + QStringLiteral("&usuarioSistema=") +
                     CodificarUtf8(usuarioSistema) + QStringLiteral("&passwordSistema=") + CodificarUtf8(passwordSistema) +
                     QStringLiteral("&modulo=") + CodificarUtf8(modulo);
    // The two optional fields are left out when blank, not sent empty.
    if (!nombreSesion.trimmed().isEmpty()) cuerpo += QStringLiteral("&nombreSesion=") + CodificarUtf8(nombreSesion);
    if (!idBaseCentral.trimmed().isEmpty()) cuerpo += QStringLiteral("&idBaseCentral=") + CodificarUtf8(idBaseCentral);

    red::SolicitudHttp s;
    s.metodo = "POST";
    s.url = QUrl(urlLlamada);
    // The passwords go in the body: only over checked HTTPS, or in the clear to this machine.
    s.permitirHttp = red::esLoopback(s.url.host());
    s.cuerpo = cuerpo.toLatin1(); // all ASCII after the encoding
    s.cabeceras = {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}, {"Accept", "text/plain"}};
    // The program's settings hold the time-outs of these requests (resolve and connect 5 s, send
    // 10 s, receive 30 s).
    const red::RespuestaHttp r = red::EnviarSolicitud(s);
    // No HTTP answer came back, so there is no status to explain and the transport's own error is
    // shown instead.
    if (!r.respondio()) {
        mensaje = QStringLiteral("No se pudo solicitar el ticket a OrvoCore.") + kCrLf + QStringLiteral("URL: ") + urlLlamada +
                  kCrLf + QStringLiteral("Modulo: ") + modulo + kCrLf + QStringLiteral("Base: ") + servidor +
                  QStringLiteral(" / ") + baseDatos + kCrLf + QStringLiteral("Detalle: ") + r.Error;
        return {};
    }
    // Trimmed because a line end after the ticket would be encoded into the consume address as
    // part of it.
    if (r.status2xx()) return r.Texto.trimmed();
    necesitaIdBase = r.Status == 428;
    // Cut to 500 characters so that a whole error page does not fill the message box.
    const QString respuesta = r.Texto.trimmed().left(500);
    mensaje = MensajeErrorTicket(r.Status, urlLlamada, baseUrl, modulo, servidor, baseDatos, usuarioSistema, respuesta);
    return {};
}

// Returns true once the browser has started; every false leaves a reason in mensaje. Both outputs
// are reset first because AbrirModuloWeb may call again after a failed try, and exceptions end
// here as text.
bool AbrirModulo(const QString& baseUrl, const QString& modulo, const QString& servidor, const QString& baseDatos,
                 const QString& usuarioSql, const QString& passwordSql, const QString& usuarioSistema,
                 const QString& passwordSistema, const QString& nombreSesion, const QString& idBaseCentral, bool& necesitaIdBase,
                 QString& mensaje) {
    mensaje.clear();
    necesitaIdBase = false;
    try {
        QString base = baseUrl.trimmed();
        const QString mod = modulo.trimmed();
        if (base.endsWith(QLatin1Char('/'))) base.chop(1);
        // The rows refer to the values without copying them, and the first blank one in this order
        // decides the message. nombreSesion and idBaseCentral are absent because the request can
        // go without them.
        const struct {
            const QString& valor;
            const char* falta;
        } requeridos[] = {{base, "Falta serverBaseUrl."},
                          {mod, "Falta modulo."},
                          {servidor, "Falta servidor SQL."},
                          {baseDatos, "Falta base de datos."},
                          {usuarioSql, "Falta usuario SQL."},
                          {passwordSql, "Falta clave SQL."},
                          {usuarioSistema, "Falta usuario del sistema."},
                          {passwordSistema, "Falta clave del sistema."}};
        for (const auto& r : requeridos) {
            if (r.valor.trimmed().isEmpty()) {
                mensaje = QString::fromLatin1(r.falta);
                return false;
            }
        }
        const QString ticket = SolicitarTicket(base, mod, servidor, baseDatos, usuarioSql, passwordSql, usuarioSistema,
                                               passwordSistema, nombreSesion, idBaseCentral, necesitaIdBase, mensaje);
        if (ticket.isEmpty()) {
            // Keeps the reason SolicitarTicket gave, if there is one; this text covers a
            // successful answer with an empty body.
            if (mensaje.isEmpty()) mensaje = QStringLiteral("OrvoCore no devolvio ticket.");
            return false;
        }
        const QString url = base + QStringLiteral("/dsk6/consume?t=") + CodificarUtf8(ticket);
        const int codigo = AbrirEnModoApp(url);
        if (codigo > 32) return true;
        mensaje = QStringLiteral("No se pudo abrir OrvoCore en modo app de Edge.") + kCrLf + QStringLiteral("URL: ") + url +
                  kCrLf + QStringLiteral("Comando: msedge --app=") + url + kCrLf + QStringLiteral("Codigo ShellExecute: ") +
                  QString::number(codigo);
        return false;
    } catch (const std::exception& e) {
        mensaje = QStringLiteral("No se pudo abrir OrvoCore.") + kCrLf + descripcion(e);
        return false;
    }
}

// Asks for the base id, stores it and returns it in idBase as plain digits. Every false has
// already shown its own message, so the caller adds none.
bool PedirIdBase(QString& idBase) {
    const QString tel = telefonoSoporte();
    try {
        const QString prompt =
            QStringLiteral("Este equipo todavia no tiene configurado el Id de base de OrvoCore SaaS.") + kCrLf + kCrLf +
            QStringLiteral("Es el numero que identifica esta base en ORVO_CENTRAL (Admin > Bases dentro de OrvoCore).") + kCrLf +
            kCrLf + QStringLiteral("Si no lo sabes, consultale al administrador del sistema o escribinos por WhatsApp al ") +
            tel + QStringLiteral(".");
        const QString respuesta = InputBox(prompt, QStringLiteral("OrvoCore - Falta un dato de configuracion")).trimmed();
        if (respuesta.isEmpty()) {
            MsgBox(QStringLiteral("No se configuro el Id de base.") + kCrLf +
                       QStringLiteral("Consultale al administrador del sistema o escribinos por WhatsApp al ") + tel +
                       QStringLiteral(" para poder abrir este modulo."),
                   vbInformation, kTitulo);
            return false;
        }
        // Numbers as users type them: "." or "," before the decimals, an exponent allowed.
        Decimal::Lectura lectura = Decimal::Lectura::Ok;
        QString normal = respuesta;
        // Makes "12,5" readable as 12.5, which the rounding below takes to 12, the even neighbour.
        normal.replace(QLatin1Char(','), QLatin1Char('.'));
        const Decimal d = Decimal::fromString(normal, &lectura);
        // Only text that is no number stops here; a number too large to read goes on to the range
        // test and gets the overflow message.
        if (lectura == Decimal::Lectura::NoEsNumero) {
            MsgBox(QStringLiteral("El Id de base tiene que ser un numero.") + kCrLf +
                       QStringLiteral("Consultale al administrador del sistema o escribinos por WhatsApp al ") + tel +
                       QStringLiteral("."),
                   vbExclamation, kTitulo);
            return false;
        }
        // To the nearest whole number, halves to the even one, within 32 bits.
        const double redondeado = std::nearbyint(d.toDouble());
        // Must come before the cast, since converting a double outside the range of qint32 is
        // undefined. 3000000000 throws here, and the catch below shows the overflow text.
        if (lectura == Decimal::Lectura::Desbordamiento || redondeado > 2147483647.0 || redondeado < -2147483648.0)
            throw RuntimeError(runerr::Overflow, runerr::text(runerr::Overflow));
        const qint32 n = qint32(redondeado);
        // Checked after rounding, so 0.4, which becomes 0, is refused along with negative numbers.
        if (n <= 0) {
            MsgBox(QStringLiteral("El Id de base no es valido."), vbExclamation, kTitulo);
            return false;
        }
        // The digits are written afresh from the number, so "12,0" is stored as "12", and the
        // read-back compares against this same text.
        const QString texto = QString::number(n);
        // The store's own writer, so that the session's cached settings see the new id; read back,
        // since the writer only logs a refusal.
        GrabaDfg(kClaveIdBase, texto);
        if (Cfg(kClaveIdBase).trimmed() != texto) {
            const auto& errores = session().gDB->gCnn().errors();
            const QString detalle = errores.isEmpty() ? QStringLiteral("La configuracion no quedo grabada.")
                                                      : errores.first().description.trimmed();
            MsgBox(QStringLiteral("No se pudo guardar el Id de base.") + kCrLf + detalle, vbCritical, kTitulo);
        }
        // Also reached when the read-back did not match: after the message, the id still serves
        // the opening in progress.
        idBase = texto;
        return true;
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("No se pudo guardar el Id de base.") + kCrLf + descripcion(e), vbCritical, kTitulo);
        return false;
    }
}

// False means the command is not a direct OrvoCore address and nothing was tried. True means it
// was dealt with here, even if the opening failed or the user gave no id, so it does not tell
// whether the module opened.
bool AbrirModuloWeb(const QString& comando, bool mostrarErrores) {
    const QString url = ExtraerUrlApp(comando);
    if (url.isEmpty() || !url.contains(QLatin1String("directo=1"), Qt::CaseInsensitive)) return false;
    const QString base = ObtenerUrlBase(url), modulo = ObtenerModulo(url);
    if (base.isEmpty() || modulo.isEmpty()) return false;
    try {
        Session& s = session();
        // Program, user and machine joined with bars, as in "programa|usuario|equipo"; it is sent
        // as the optional session name.
        const QString nombreSesion = nombreEjecutable() + QLatin1Char('|') + s.gUsuarioLogeado + QLatin1Char('|') +
                                     s.gEquipo->machineName();
        QString idBase;
        bool preguntado = false;
        for (;;) {
            // Read from the configuration only while empty, so an id just typed by the user is
            // used on the next turn even if it could not be stored.
            if (idBase.isEmpty()) idBase = Cfg(kClaveIdBase).trimmed();
            // The central server needs the id from the start, so it is asked for before any
            // request. Other servers are tried without one and may answer 428.
            if (idBase.isEmpty() && EsServidorCentral(base) && !PedirIdBase(idBase)) break;
            const DB_Dll& db = *s.gDB;
            bool necesitaIdBase = false;
            QString mensaje;
            if (AbrirModulo(base, modulo, db.gServidor, db.gDBName, db.gUsuario, db.gUserPassWord, s.gUsuarioLogeado,
                            s.gPasswordUsuario, nombreSesion, idBase, necesitaIdBase, mensaje))
                break;
            // The retry after a 428 happens once: a second 428 finds preguntado set and falls to
            // the error message, which keeps the loop from asking forever. The new answer replaces
            // the id that was just sent.
            if (necesitaIdBase && !preguntado) {
                preguntado = true;
                if (PedirIdBase(idBase)) continue;
                break;
            }
            // mostrarErrores silences this message and the one in the catch, but not the boxes
            // PedirIdBase shows.
            if (mostrarErrores) MsgBox(mensaje, vbCritical, kTitulo);
            break;
        }
    } catch (const std::exception& e) {
        if (mostrarErrores) MsgBox(QStringLiteral("No se pudo abrir OrvoCore.") + kCrLf + descripcion(e), vbCritical, kTitulo);
    }
    return true;
}

} // namespace tv::ModOrvoCore
