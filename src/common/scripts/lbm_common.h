#pragma once
// Temporary files of the program's own.
#include <QString>

namespace tv {

// A new, unique file in the temporary folder: eight decimal digits and ".tmp". The file is
// created empty (readable by its owner only) so that no other run can take the same name; the
// caller writes it and removes it when done.
QString NombreArchivoTemporal();

// A new temporary file (as above) holding the text, written as UTF-8 with CR LF line ends;
// empty when it cannot be written.
QString EscribirArchivoTemporal(const QString& texto);

} // namespace tv
