#pragma once
// The program's command line as the controls read it: the arguments after the program's name
// joined by blanks, where the suite passes its "@name=value" items (server, database, login,
// cash register). The toolbar reads its items; the grids key their saved columns with it.
#include <QString>

namespace tv {

QString lineaComando();
// Tests: the command line lineaComando gives from now on; nullptr goes back to the program's own.
void fijarLineaComando(const QString* linea);

} // namespace tv
