#pragma once
// Where the program lives and what it is called: its folder, the user's data folder where it keeps
// its files, and the name it writes into the access log.
#include <QString>

namespace tv {

// The program's folder, ending in a separator (the executable's folder unless one was set).
QString carpetaPrograma();
// Sets the program's folder (tests, and installations that keep the program's files elsewhere);
// an empty text goes back to the executable's folder.
void setCarpetaPrograma(const QString& carpeta);
// The writable data folder of the user, ending in a separator, for the files the program keeps
// between runs (the registered connections, and later files of the program's own): $TV_DATA_DIR,
// else the user's XDG data folder ($XDG_DATA_HOME/cliepro, ~/.local/share/cliepro). Never the
// program's folder, which is read-only once installed. Created on first use.
QString carpetaDatos();
// Sets the data folder (tests); an empty text goes back to the setting.
void setCarpetaDatos(const QString& carpeta);
// The executable's name without folder and extension ("cliepro").
QString nombreEjecutable();
// The program's title as the desktop shows it.
QString tituloPrograma();

} // namespace tv
