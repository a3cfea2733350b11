#pragma once
// What the voucher mail takes from the budget-link work: the conversion of the print component's
// saved report into the PDF that is mailed, and the budget link put into the mail.
#include <QString>
#include <QStringList>

namespace tv {

class FrmEnviar;

// Writes `pdf` from the saved report `origen`; a failure is raised as the report's error.
void ConvertirReporteAPdf(const QString& origen, const QString& pdf);
// The budget's link in the mail form for the voucher (branch, number, letter) and its attachments.
void EnlacePresupuestoCpte(FrmEnviar& f, const QString& Suc, const QString& Nro, const QString& Letra,
                           const QString& ArchivoAdjunto);
// Until the link work is merged, the links asked for ("Suc|Nro|Letra|attachments"), in order.
QStringList& enlacesPedidos();

} // namespace tv
