// The mail form's voucher mail and its attachment button.
#include "mail/frmenviar.h"
#include "mail/verificaemail.h"
#include <QLineEdit>

namespace tv {

// Forwards the voucher mail to the shared VerificaeMailCpte with the main form's options, and lets
// the attachment button replace the box's text with what AgregarAdjuntosElegidos makes of it.
void FrmEnviar::VerificaeMail(QString& Cuenta, QString& TC, const QVariant& IdComprobante, bool& PorPantalla, bool& ForzarEnvio,
                              const QString& eMailFijo) {
    VerificaeMailCpte(*this, OpcionesVerificaeMail::principal(), Cuenta, TC, IdComprobante, PorPantalla, ForzarEnvio, eMailFijo);
}

void FrmEnviar::cmdBrowse_Click() {
    QLineEdit* caja = txtAttach();
    caja->setText(AgregarAdjuntosElegidos(caja->text()));
}

} // namespace tv
