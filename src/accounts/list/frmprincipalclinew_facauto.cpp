#include "accounts/list/frmprincipalclinew.h"
#include "platform/msgbox.h"

namespace tv {

void FrmPrincipalCliNew::AumentarValoresFacAuto(const QStringList&) {
    MsgBox(QStringLiteral("La opción \"Aumentar Valores de Facturacion automatica\" todavía no está disponible en este programa."),
           vbInformation, QStringLiteral("Aviso"));
}

void FrmPrincipalCliNew::AgregarConceptoFacAuto(const QStringList&) {
    MsgBox(QStringLiteral("La opción \"Agregar concepto Facturacion Automatica\" todavía no está disponible en este programa."),
           vbInformation, QStringLiteral("Aviso"));
}

} // namespace tv
