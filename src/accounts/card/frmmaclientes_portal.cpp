// The card's "Enviar" command: an invitation to the customer portal for the account on screen,
// with the please-wait banner while the service is asked and one message box for the outcome.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/portal.h"
#include "common/windows/dll_display.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"

namespace tv {

// Sends the portal invitation in two stages: first it completes the configuration, then it makes
// the request with the code and mail typed on the card. The service is queried for idBase and
// idWeb only when the configuration lacks one of them, and both are tested again before sending.
// The local checks run between the two calls, so a missing client or mail is reported only after a
// needed query has succeeded. Once the banner is up, each outcome returns through terminar,
// directly or by way of fallo; a new exit must do the same or the banner stays open.
void FrmMaClientes::EnviarInvitacionPortal() {
    const QString titulo = QStringLiteral("Invitacion al portal");
    const QString crlf = QStringLiteral("\r\n");
    portal::ConfigPortal cfg = portal::LeerConfiguracion();
    // What stands in the boxes, saved or not.
    const QString codigo = textoControl(caja(QStringLiteral("codigo"))).trimmed();
    const QString email = textoControl(caja(QStringLiteral("mail"))).trimmed();

    Dll_Display& cartel = gCartel();
    cartel.CartelInicio(QStringLiteral("Obteniendo datos del cliente"), 0);
    bool cancelado = false;
    cartel.CartelMostrar(cancelado, QStringLiteral("Por favor espere"));

    // The banner goes after the message that ends the run.
    auto terminar = [&](const QString& mensaje, int estilo) {
        MsgBox(mensaje, estilo, titulo);
        cartel.CartelCerrar();
    };
    auto fallo = [&](const QString& descripcion) {
        terminar(QStringLiteral("Error al enviar la invitacion: ") + descripcion, vbExclamation);
    };

    if (cfg.idBase.isEmpty() || cfg.idWeb.isEmpty()) {
        const portal::ResultadoConsulta c = portal::ConsultarDatosFirma(cfg);
        switch (c.estado) {
        // Success leaves only the switch, not the method: the checks below still decide whether
        // cfg is complete enough to send.
        case portal::ResultadoConsulta::Correcta: break;
        case portal::ResultadoConsulta::FalloRed: return fallo(c.respuesta.Error);
        case portal::ResultadoConsulta::FalloHttp:
            return terminar(QStringLiteral("No se pudieron obtener los datos de OrvoCore.") + crlf + QStringLiteral("HTTP ") +
                                QString::number(c.respuesta.Status) + QStringLiteral(": ") + c.respuesta.Texto,
                            vbExclamation);
        case portal::ResultadoConsulta::Invalida:
            return terminar(QStringLiteral("OrvoCore devolvio una respuesta invalida: ") + c.respuesta.Texto, vbExclamation);
        case portal::ResultadoConsulta::Rechazada: return terminar(c.mensaje, vbExclamation);
        }
    }
    if (cfg.CodigoFirma.isEmpty() || cfg.LicenciaPrincipal.isEmpty())
        return terminar(QStringLiteral("Falta el codigo FTP o la licencia principal."), vbInformation);
    // Both boxes were trimmed when read, so one holding only blanks counts as empty here.
    if (codigo.isEmpty()) return terminar(QStringLiteral("Debe seleccionar un cliente."), vbInformation);
    if (!portal::EmailUsable(email)) return terminar(QStringLiteral("El cliente no tiene un email valido."), vbInformation);
    // Without both identifiers the service cannot tell whose customer this is: nothing is sent.
    if (cfg.idWeb.isEmpty() || cfg.idBase.isEmpty())
        return terminar(QStringLiteral("No se pudieron obtener idWeb e idBase."), vbInformation);

    const portal::ResultadoInvitacion r = portal::EnviarInvitacion(cfg, codigo, email);
    // There is no default: a state added to ResultadoInvitacion needs its own case ending in
    // terminar, or the run would finish with no message and the banner still showing.
    switch (r.estado) {
    case portal::ResultadoInvitacion::Enviada:
        return terminar(QStringLiteral("La invitacion fue enviada correctamente."), vbInformation);
    case portal::ResultadoInvitacion::Rechazada:
        // The service's own message is preferred; the raw reply is shown only when that message is
        // empty.
        return terminar(r.mensaje.isEmpty() ? QStringLiteral("OrvoCore respondio: ") + r.respuesta.Texto : r.mensaje,
                        vbExclamation);
    case portal::ResultadoInvitacion::NoConfirmada:
        return terminar(QStringLiteral("OrvoCore respondio: ") + r.respuesta.Texto, vbExclamation);
    case portal::ResultadoInvitacion::FalloHttp:
        // With Status 503 and the text "Ocupado" the second line of the box reads "HTTP 503:
        // Ocupado". A network failure shows the Error text instead, with no status.
        return terminar(QStringLiteral("No se pudo enviar la invitacion.") + crlf + QStringLiteral("HTTP ") +
                            QString::number(r.respuesta.Status) + QStringLiteral(": ") + r.respuesta.Texto,
                        vbExclamation);
    case portal::ResultadoInvitacion::FalloRed: return fallo(r.respuesta.Error);
    }
}

} // namespace tv
