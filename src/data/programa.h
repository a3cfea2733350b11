#pragma once
// Where the program lives and what it is called: the folder of its registered connections, its
// look-up mask file and its error log, and the name it writes into the access log.
#include <QString>

namespace tv {

// The program's folder, ending in a separator (the executable's folder unless one was set).
QString carpetaPrograma();
// Sets the program's folder (tests, and installations that keep the program's files elsewhere);
// an empty text goes back to the executable's folder.
void setCarpetaPrograma(const QString& carpeta);
// The executable's name without folder and extension ("cliepro").
QString nombreEjecutable();
// The program's title as the desktop shows it.
QString tituloPrograma();

} // namespace tv
