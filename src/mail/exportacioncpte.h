#pragma once
// What the voucher mail takes from the budget-link work: the budget link put into the mail.
#include <QString>
#include <QStringList>

namespace tv {

class FrmEnviar;

// The budget's link in the mail form for the voucher (branch, number, letter) and its attachments.
void EnlacePresupuestoCpte(FrmEnviar& f, const QString& Suc, const QString& Nro, const QString& Letra,
                           const QString& ArchivoAdjunto);
// Until the link work is merged, the links asked for ("Suc|Nro|Letra|attachments"), in order.
QStringList& enlacesPedidos();

} // namespace tv
