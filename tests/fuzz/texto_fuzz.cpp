// Fuzz target: the text (CSV) reader, and the file as the address import takes it: put into the
// private database and read back by a statement. Any text file without a NUL reads, every row as
// many values as columns, and the statement gives every row.
#include "archivo_fuzz.h"
#include "platform/db/conexionarchivo.h"
#include "platform/db/lectoresarchivo.h"
#include "platform/db/recordset.h"
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString ruta = archivoDeEntrada(data, size, QStringLiteral("t.csv"));
    tv::db::lectores::Tabla t;
    QString error;
    // Only a NUL (or a file past the bounds) refuses a text file.
    if (!tv::db::lectores::leerTexto(ruta, t, &error)) {
        if (!error.contains(QStringLiteral("carácter nulo")) && !error.contains(QStringLiteral("demasiado grande"))) __builtin_trap();
        return 0;
    }
    for (const QVariantList& fila : std::as_const(t.filas))
        if (fila.size() != t.columnas.size()) __builtin_trap();
    tv::db::ConexionArchivo c;
    if (!c.Open(QStringLiteral("DRIVER={Microsoft Text Driver (*.txt; *.csv)};DBQ=") + QFileInfo(ruta).absolutePath() + u';'))
        __builtin_trap();
    auto rs = c.Execute(QStringLiteral("SELECT count(*) FROM [t#csv]"));
    if (!rs || rs->value(0).toLongLong() != t.filas.size()) __builtin_trap();
    return 0;
}
