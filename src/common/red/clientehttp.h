#pragma once
// The program's one HTTP(S) client. A request waits on the calling thread (the window keeps
// painting, user input waits), each phase with its own time-out: resolving the host, connecting,
// sending and receiving. Certificates are always checked, never waived: a server behind an
// authority of its own is trusted by adding that authority, for all requests (the settings' list,
// where tests and installations put theirs; the mail transport reads the same list) or for one
// request. Plain http is refused unless the caller allows it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

namespace tv::red {

struct AjustesHttp {
    int ResolverMs = 5000;
    int ConectarMs = 5000;
    int EnviarMs = 10000;
    int RecibirMs = 30000;
    QList<QSslCertificate> AutoridadesAdicionales;
};
// The program's one set, read by every request as it starts.
AjustesHttp& ajustesHttp();

struct SolicitudHttp {
    QByteArray metodo = "GET";
    QUrl url;
    QByteArray cuerpo;
    QList<QPair<QByteArray, QByteArray>> cabeceras;
    bool permitirHttp = false;          // plain http allowed (only where the peer offers nothing else)
    QList<QSslCertificate> autoridades; // trusted for this request beside the system's and the settings'
    // This request's own limits in ms, where a peer's protocol fixes them; negative: the settings'.
    int ResolverMs = -1, ConectarMs = -1, EnviarMs = -1, RecibirMs = -1;
};

// One exchange. Error holds the failure when no reply came (no connection, a certificate refused,
// a time-out); otherwise Status and the body are the reply's.
struct RespuestaHttp {
    int Status = 0;
    QByteArray Datos;
    QString Texto; // the body read as UTF-8
    QString Error;
    bool Rechazada = false; // the server's host answered and refused the connection (nobody listening)
    bool respondio() const { return Error.isEmpty(); }
    bool status2xx() const { return respondio() && Status >= 200 && Status <= 299; }
};

RespuestaHttp EnviarSolicitud(const SolicitudHttp& s);

// This machine: "localhost" (any letter case) or a loopback address, an IPv6 one with or without
// its brackets. The only peer plain http, or mail without TLS, may go to.
bool esLoopback(const QString& host);

// The certificates of a PEM file (one or more); empty, with the reason in *error, when it cannot
// be read or holds none.
QList<QSslCertificate> LeerAutoridades(const QString& ruta, QString* error = nullptr);

} // namespace tv::red
