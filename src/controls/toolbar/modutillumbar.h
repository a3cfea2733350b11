#pragma once
// The toolbar's style, caption font and image folder come from the suite's INI file
// ("zk412qm.ini"): the style is kept per user, computer and database in sections named after
// them. These routines work out those names, find the section that holds the user's style and
// map the suite's style numbers to the toolbar's five colour styles.
#include <QString>

namespace tv::ModUtilLumBar {

// The suite INI file that holds the toolbar settings.
inline constexpr const char* kArchivoIni = "zk412qm.ini";

// The toolbar style (1 to 5) for a user and a database; either may be empty (then the session's
// own user and database are used). Never fails: the default chain ends in a style.
short ObtenerEstiloBarra(const QString& user, const QString& database);
// The first section among the user/computer/database candidates that holds a usable "Styles"
// value; else the first section of the file whose name ends in "STYLES"; else empty.
QString SeccionEstiloCandidata(const QString& file, const QString& U, const QString& D);
// The "Styles" number (0 to 99) of a section; -1 when the section is blank, the value empty, or
// the number negative or 100 or more; -2 when the number does not fit a 16-bit integer (that
// ends the candidate search).
short LeerNumeroEstilo(const QString& file, const QString& section);
// The first section of the file whose name ends in "STYLES" (any case); empty when none.
QString PrimeraSeccionStyles(const QString& file);
// The suite's style number to the toolbar's: 0 -> 1, 2 -> 3, 3 -> 4, 4 -> 5, any other -> 2.
short MapearEstilo(short n);
// The user whose settings apply: "USERNAME", else the workstation's user, else "DEFAULT".
QString UsuarioContexto();
// The database whose settings apply: the session text's "@DbName", else "KRX_DBNAME", "GDBNAME"
// or "DBNAME" from the environment, else "DEFAULT".
QString BaseContexto();
// The computer whose settings apply: "COMPUTERNAME", else the host name (upper case).
QString EquipoContexto();
// The value of one @name=value item of the program's command line; empty when absent.
QString ValorParametroComando(const QString& name);
// The same over a given command line.
QString ValorParametroComando(const QString& name, const QString& commandLine);
// One key of an INI file; the default when the file, section, key or value is missing. The file is
// read once per path, size and modification time, not on every call.
QString LeerIni(const QString& file, const QString& section, const QString& key, const QString& defaultValue);
// A bare file name is looked for where the suite's INI reader looks (the user's settings folder,
// then the program folder); a name with a folder is used as given. Empty for an empty name.
QString RutaArchivoIni(const QString& file);
// The text trimmed with a final separator; empty stays empty.
QString ConBarraFinal(const QString& text);

// The leading number of a text rounded to an integer, halves to the even neighbour; `fits` is
// false when the result does not fit a 16-bit integer.
long long NumeroInicial(const QString& text, bool* fits = nullptr);

// Tests: how many times an INI file was read from disk.
int LecturasIni();

} // namespace tv::ModUtilLumBar
