#pragma once
// The addresses under which a customer sees a budget or a contract document on the suite's
// help-desk web site: the account code scrambled with random digits, this database's web id and
// the contact who receives the link. Nothing is sent here; the routines only build text. The site
// is the installation's "HELPDESK_URL" (group DATOS): the budget link names its www host, the
// contract link the bare domain; with no site configured the links are empty.
#include <QString>
#include <QVariant>

namespace tv::modHelpDeskWeb {

// The budget link; the contact id is trimmed. The third argument is not used.
QString LinkPresupuestoWeb(const QString& cuenta, const QString& idContacto, const QVariant& = QVariant());
// The contract link; the contact id goes as given (the caller trims it).
QString LinkContratoWeb(const QString& cuenta, const QString& idContacto, const QVariant& = QVariant());
// Each character between two random digits 1 to 9, at place 0, 1, 2, 0, ... of its group of
// three, so the site reads the text back from those places. A new-looking result every call.
QString CodificarIdWeb(const QString& texto);
// Tells the clerk that no link can be made because the installation names no site.
void AvisarSinSitio();

} // namespace tv::modHelpDeskWeb
