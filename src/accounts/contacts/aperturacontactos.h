#pragma once
// The account card's two ways into the contact card, each shown modally and released when it
// closes; what the card needs afterwards is in the database.
#include <QString>

class QWidget;

namespace tv {

// A new contact for the account: the card proposes the next free number.
void AgregarContactoCuenta(QWidget* padre, const QString& cuenta);
// A listed contact of the account.
void AbrirContactoCuenta(QWidget* padre, const QString& cuenta, const QString& contacto);
// Both, as the account card's services.
void instalarContactos();

} // namespace tv
