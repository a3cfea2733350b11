// Fuzz target: the dBase III / Visual FoxPro table reader. Every row it gives has one value per
// column, whatever the header claims.
#include "archivo_fuzz.h"
#include "platform/db/lectoresarchivo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tv::db::lectores::Tabla t;
    QString error;
    const bool ok = tv::db::lectores::leerDbf(archivoDeEntrada(data, size, QStringLiteral("t.dbf")), t, &error);
    if (!ok && error.isEmpty()) __builtin_trap();
    for (const QVariantList& fila : std::as_const(t.filas))
        if (fila.size() != t.columnas.size()) __builtin_trap();
    return 0;
}
