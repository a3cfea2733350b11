#pragma once
// Invitations to the customer portal of the suite's central web service ("OrvoCore"), shared by
// the account list (many ticked accounts) and the card (the account on screen). One invitation is
// one HTTPS POST naming the firm's web identifiers, the account's code and its e-mail; when the
// firm's identifiers are not configured they are first asked of the service by the firm's code.
// Requests wait on the calling thread (the window keeps painting, user input waits), each with
// its own time-outs to resolve the host, connect, send and receive; certificates are always
// checked, never waived.
#include "common/red/clientehttp.h"
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tv::portal {

// How requests are made: the program's one HTTPS client's settings (time-outs per phase and the
// extra certificate authorities a test or an installation adds, never a waiver of the check).
using AjustesPortal = red::AjustesHttp;
AjustesPortal& ajustesPortal();

// The values of one run, read at its start (all trimmed; a missing key reads as empty).
struct ConfigPortal {
    QString UrlServicio;       // the central service's address ("ORVOCORE_URL"): host of the look-up
    QString UrlInvitacion;     // "ORVOCORE_INVITACION_URL", else the service's invitation path
    QString CodigoFirma;       // the firm's customer code at the service ("FTP_CODIGOCTA_<base>", "FTP_CODIGOCTA")
    QString LicenciaPrincipal; // "LICENCIAPRINCIPAL"
    QString NombreBase;        // the session's database name
    QString idWeb;             // "DATABASE_ID_WEB"
    QString idBase;            // "ORVOCORE_IDBASE"
};
ConfigPortal LeerConfiguracion();

// Text for a JSON string member: backslash, double quote and line breaks escaped, nothing else.
QString EscaparJson(const QString& texto);
// Text for a query value: letters, digits, "-", "_" and "." as they are, a blank as "+", anything
// else "%" and two upper-case hex digits of the character's low byte.
QString CodificarUrl(const QString& texto);
// A usable e-mail: not blank and holding "@".
bool EmailUsable(const QString& email);
// The invitation's body, members in the service's order, no blanks between tokens.
QByteArray CuerpoInvitacion(const QString& idWeb, const QString& idBase, const QString& codigo, const QString& email);
// The look-up address of the firm's identifiers.
QUrl UrlDatosCliente(const ConfigPortal& c);

// One exchange with the service over the program's HTTPS client: only https addresses.
using RespuestaHttp = red::RespuestaHttp;
RespuestaHttp EnviarSolicitud(const QByteArray& metodo, const QUrl& url, const QByteArray& cuerpo = QByteArray());

// The firm look-up: fills whichever of idWeb and idBase is still empty.
struct ResultadoConsulta {
    enum Estado { Correcta, FalloHttp, Invalida, Rechazada, FalloRed };
    Estado estado = Correcta;
    RespuestaHttp respuesta;
    QString mensaje; // the service's "mensaje" when it refused
};
ResultadoConsulta ConsultarDatosFirma(ConfigPortal& c);

// One invitation. It is taken only when the reply is a 2xx whose JSON says "ok": true.
struct ResultadoInvitacion {
    enum Estado { Enviada, Rechazada, NoConfirmada, FalloHttp, FalloRed };
    Estado estado = Enviada;
    RespuestaHttp respuesta;
    QString mensaje; // the reply's "mensaje", when it has one
};
// The e-mail as stored ("\@" becomes "@"); idBase must be a plain number.
ResultadoInvitacion EnviarInvitacion(const ConfigPortal& c, const QString& codigo, const QString& email);
// Whether idBase can stand as a JSON number as it is.
bool IdBaseValido(const QString& idBase);

} // namespace tv::portal
