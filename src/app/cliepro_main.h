#pragma once
// The program entry: establishes the session, picks customers or suppliers mode from the first
// character of "@ParametroAdicional", and opens the first window: the card on the account named by
// the rest of that parameter, the account list, or the card on the next free code when the
// accounts view is empty.
#include <QString>
#include <QVariant>

namespace tv::CliePro {

// Runs once when the process starts; the window it shows keeps the program alive. The session
// text is the process command line unless one is given.
void Main(const QString& textoSesion = QString());

// The mode character as the program reads it: a digit gives true (1-9, customers) or false (0,
// suppliers); any other character cannot be read (an unassigned value).
QVariant modoDeCaracter(const QString& caracter);

} // namespace tv::CliePro
