/*
 * Carries out one HTTP exchange as a blocking call on top of Qt's asynchronous network classes.
 * EnviarSolicitud refuses an unsuitable address, builds the TLS configuration from the shared
 * settings and the request, and then waits in a local event loop. The reply's signals move the
 * request through its phases, and a single timer aborts it when a phase runs out of time. The
 * outcome is either a status with its body or an error text for the operator. The shared settings
 * also supply the limits, looked up whenever the timer is started.
 */
#include "common/red/clientehttp.h"
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

namespace tv::red {

namespace {

// The declared order matters: pasarA compares these as numbers and refuses to go back to an
// earlier one.
enum class Fase { Resolver, Conectar, Enviar, Recibir };

// Completes the time-out message, as in "Se agotó el tiempo de espera al conectar con el servidor
// (5000 ms)."
QString nombreFase(Fase f) {
    switch (f) {
    case Fase::Resolver: return QStringLiteral("al buscar el servidor");
    case Fase::Conectar: return QStringLiteral("al conectar con el servidor");
    case Fase::Enviar: return QStringLiteral("al enviar la solicitud");
    case Fase::Recibir: return QStringLiteral("esperando la respuesta");
    }
    return QString();
}

// The failure of a request that got no reply, naming only the host: an address's query may carry
// a firm's codes, which stay out of messages and logs.
QString descripcionFallo(QNetworkReply* r, const QUrl& url, const QList<QSslError>& ssl) {
    const QString host = url.host();
    // Certificate errors go first because they give the exact reasons, where the reply's own code
    // would only report a failed handshake.
    if (!ssl.isEmpty()) {
        QStringList motivos;
        for (const QSslError& e : ssl) motivos << e.errorString();
        return QStringLiteral("El certificado de ") + host + QStringLiteral(" no es válido: ") +
               motivos.join(QStringLiteral("; "));
    }
    switch (r->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("El servidor ") + host + QStringLiteral(" rechazó la conexión.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("El servidor ") + host + QStringLiteral(" cerró la conexión sin responder.");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("No se encontró el servidor ") + host + QStringLiteral(".");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("No se pudo establecer una conexión segura con ") + host + QStringLiteral(".");
    default: break;
    }
    QString d = r->errorString();
    // Qt's texts may quote the whole address.
    d.replace(url.toString(), host);
    // The encoded form differs when the address holds escapes: a blank is "%20" here and a plain
    // blank in the form replaced above.
    d.replace(url.toString(QUrl::FullyEncoded), host);
    return QStringLiteral("No se pudo comunicar con ") + host + QStringLiteral(": ") + d;
}

} // namespace

// Callers get the object itself, so a changed limit also reaches a waiting request the next time
// its timer is started.
AjustesHttp& ajustesHttp() {
    static AjustesHttp a;
    return a;
}

// On success *error is left as it was, so the returned list tells whether the reading worked.
QList<QSslCertificate> LeerAutoridades(const QString& ruta, QString* error) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("No se puede leer ") + ruta + QStringLiteral(": ") + f.errorString();
        return {};
    }
    const QList<QSslCertificate> certs = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
    if (certs.isEmpty() && error) *error = QStringLiteral("El archivo ") + ruta + QStringLiteral(" no contiene certificados.");
    return certs;
}

RespuestaHttp EnviarSolicitud(const SolicitudHttp& s) {
    RespuestaHttp r;
    const QUrl& url = s.url;
    const QString esquema = url.scheme().toLower();
    // An address written without its scheme, such as "servidor/api", has no host and stops here.
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("https") && esquema != QLatin1String("http"))) {
        r.Error = QStringLiteral("La dirección del servicio no es válida.");
        return r;
    }
    if (esquema == QLatin1String("http") && !s.permitirHttp) {
        r.Error = QStringLiteral("La dirección de ") + url.host() + QStringLiteral(" no es una dirección HTTPS.");
        return r;
    }
    const AjustesHttp& a = ajustesHttp();
    QNetworkAccessManager nam;
    // Never from https down to http, whatever the caller allows.
    nam.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest req(url);
    for (const auto& c : s.cabeceras) req.setRawHeader(c.first, c.second);
    // A copy of the process default: authorities added to it serve this request alone.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!a.AutoridadesAdicionales.isEmpty()) ssl.addCaCertificates(a.AutoridadesAdicionales);
    if (!s.autoridades.isEmpty()) ssl.addCaCertificates(s.autoridades);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    req.setSslConfiguration(ssl);

    QPointer<QNetworkReply> reply = s.metodo == "POST"   ? nam.post(req, s.cuerpo)
                                    : s.cuerpo.isEmpty() ? nam.sendCustomRequest(req, s.metodo)
                                                         : nam.sendCustomRequest(req, s.metodo, s.cuerpo);
    QList<QSslError> erroresSsl;
    // The errors are only recorded for the message. Nothing tells the reply to ignore them, so the
    // connection still fails.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& e) { erroresSsl = e; });

    // One timer watches the phase the request is in; each phase has its own limit.
    Fase fase = Fase::Resolver;
    bool vencida = false;
    QTimer reloj;
    reloj.setSingleShot(true);
    // A negative limit falls back to the settings: -1 for connecting gives their 5000 by default.
    // Zero counts as a limit of its own, which the timer starts raise to 1 ms.
    auto limite = [&](Fase f) {
        switch (f) {
        case Fase::Resolver: return s.ResolverMs >= 0 ? s.ResolverMs : a.ResolverMs;
        case Fase::Conectar: return s.ConectarMs >= 0 ? s.ConectarMs : a.ConectarMs;
        case Fase::Enviar: return s.EnviarMs >= 0 ? s.EnviarMs : a.EnviarMs;
        case Fase::Recibir: return s.RecibirMs >= 0 ? s.RecibirMs : a.RecibirMs;
        }
        return a.RecibirMs;
    };
    // A signal for an earlier phase is ignored, so one that comes late cannot rewind the clock.
    // Entering the current phase again is allowed and restarts its time; the first call, from
    // Resolver to Resolver, relies on that.
    auto pasarA = [&](Fase f) {
        if (int(f) < int(fase)) return;
        fase = f;
        reloj.start(qMax(1, limite(f)));
    };
    // Aborting makes the reply emit finished, which ends the wait below; vencida tells this end
    // from other failures.
    QObject::connect(&reloj, &QTimer::timeout, reply, [&] {
        vencida = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, [&] { pasarA(Fase::Conectar); });
    // Emitted only over TLS. Plain http passes from Conectar straight to Recibir when the request
    // has been sent.
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [&] { pasarA(Fase::Enviar); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 enviados, qint64) {
        // The limit covers the pause between pieces, not the whole upload, so a large body may
        // take longer in total.
        if (fase == Fase::Enviar && enviados > 0) reloj.start(qMax(1, limite(Fase::Enviar)));
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [&] { pasarA(Fase::Recibir); });
    // Receiving waits for data: each piece that arrives gives the next its full time again.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (fase == Fase::Recibir) reloj.start(qMax(1, limite(Fase::Recibir)));
    });

    QEventLoop espera;
    QObject::connect(reply, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    pasarA(Fase::Resolver);
    // If finished had already been emitted, nothing would be left to end the loop. Timers and
    // other events of this thread still run during the wait, so a caller must expect its own
    // handlers to be entered.
    if (!reply->isFinished()) espera.exec(QEventLoop::ExcludeUserInputEvents);
    reloj.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Checked before the status: a reply that stalls after its headers has a valid status but an
    // incomplete body.
    if (vencida) {
        r.Error = QStringLiteral("Se agotó el tiempo de espera ") + nombreFase(fase) + QStringLiteral(" (") +
                  QString::number(limite(fase)) + QStringLiteral(" ms).");
    } else if (status.isValid() && status.toInt() > 0) {
        // A 404 or 500 is also a reply: Error stays empty and the caller judges the status.
        r.Status = status.toInt();
        r.Datos = reply->readAll();
        r.Texto = QString::fromUtf8(r.Datos);
    } else {
        r.Error = descripcionFallo(reply, url, erroresSsl);
        r.Rechazada = erroresSsl.isEmpty() && reply->error() == QNetworkReply::ConnectionRefusedError;
    }
    // Deleted here, while the local variables its handlers capture still exist; nam, its owner, is
    // destroyed after them.
    delete reply.data();
    return r;
}

// No name is looked up: anything but "localhost" must parse as an address. "[::1]" loses its
// brackets first and gives true; an empty host gives false.
bool esLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    QString h = host;
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']'))) h = h.mid(1, h.size() - 2);
    const QHostAddress a(h);
    return !a.isNull() && a.isLoopback();
}

} // namespace tv::red
