// Fuzz target: the Access helper's reading (MDB Tools on a file, in this process, as the helper
// runs it) and the program's reading of what the helper sends. Every result of the library is
// checked before it is used, so a file whose catalog, table or columns cannot be read is refused,
// never followed. Files that crash or hang the library itself are kept apart (mdb_revientan/):
// the program meets those only through the helper, which they end.
#include "archivo_fuzz.h"
#include "basemdb.h"
#include "platform/db/lectoresarchivo.h"

namespace {

QByteArray leer(const QString& ruta, const char* tabla) {
    QByteArray flujo;
    tv::basemdb::leerBase(QFile::encodeName(ruta).constData(), tabla, [&](const char* d, std::size_t n) { flujo.append(d, qsizetype(n)); });
    return flujo;
}

// The stream is read through, or refused for a reason the helper gives.
void revisar(const QByteArray& flujo, QStringList& nombres, QList<tv::db::lectores::Tabla>& tablas) {
    QString motivo;
    const bool leido = tv::db::lectores::leerFlujoAyudante(flujo, nombres, tablas, &motivo);
    if (!leido && motivo != QLatin1String("no es un libro") && motivo != QLatin1String("demasiado") &&
        motivo != QLatin1String("no hay tabla"))
        __builtin_trap();
    for (const auto& t : std::as_const(tablas))
        for (const QVariantList& fila : t.filas)
            if (fila.size() != t.columnas.size()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString ruta = archivoDeEntrada(data, size, QStringLiteral("b.mdb"));
    QStringList nombres;
    QList<tv::db::lectores::Tabla> tablas;
    revisar(leer(ruta, nullptr), nombres, tablas);
    // Each table the catalog names (the system tables among them, read as any other).
    const QStringList lista = nombres;
    for (qsizetype i = 0; i < lista.size() && i < 64; ++i) {
        QStringList uno;
        revisar(leer(ruta, lista.at(i).toUtf8().constData()), uno, tablas);
    }
    return 0;
}
