#include "accounts/list/frmprincipalclinew.h"
#include "platform/msgbox.h"

namespace tv {

namespace {
void noDisponible(const QString& opcion) {
    MsgBox(QStringLiteral("La opción \"") + opcion + QStringLiteral("\" todavía no está disponible en este programa."),
           vbInformation, QStringLiteral("Aviso"));
}
} // namespace

void FrmPrincipalCliNew::ImprimirSobres() { noDisponible(QStringLiteral("Imprimir Sobre")); }
void FrmPrincipalCliNew::ImprimirGuias() { noDisponible(QStringLiteral("Imprimir Guia Transporte")); }
void FrmPrincipalCliNew::VerMapa() { noDisponible(QStringLiteral("Ver Mapa")); }
void FrmPrincipalCliNew::EnviarMensaje() { noDisponible(QStringLiteral("Enviar Mensaje")); }
void FrmPrincipalCliNew::AsignarCampo(const QString& Accion, const QStringList&) { noDisponible(Accion); }

} // namespace tv
