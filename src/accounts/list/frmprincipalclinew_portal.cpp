#include "accounts/list/frmprincipalclinew.h"
#include "platform/msgbox.h"

namespace tv {

void FrmPrincipalCliNew::EnviarInvitacionesPortal(const QStringList&) {
    MsgBox(QStringLiteral("La opción \"Enviar invitacion al Portal\" todavía no está disponible en este programa."),
           vbInformation, QStringLiteral("Aviso"));
}

} // namespace tv
