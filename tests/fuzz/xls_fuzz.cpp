// Fuzz target: the workbook helper's reading (the library on a file, in this process, as the
// helper runs it) and the program's reading of what the helper sends. The helper's stream for
// any file is one the program reads through; the input as a stream is read or refused, no more.
#include "archivo_fuzz.h"
#include "libroxls.h"
#include "platform/db/lectoresarchivo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace l = tv::db::lectores;
    QStringList nombres;
    QList<l::Tabla> hojas;
    QString motivo;
    l::leerFlujoAyudante(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), nombres, hojas, &motivo);

    const QString ruta = archivoDeEntrada(data, size, QStringLiteral("l.xls"));
    for (const bool soloHojas : {true, false}) {
        QByteArray flujo;
        tv::libroxls::leerLibro(QFile::encodeName(ruta).constData(), soloHojas,
                                [&](const char* d, std::size_t n) { flujo.append(d, qsizetype(n)); });
        const bool leido = l::leerFlujoAyudante(flujo, nombres, hojas, &motivo);
        if (!leido && motivo != QLatin1String("no es un libro") && motivo != QLatin1String("demasiado")) __builtin_trap();
        for (const l::Tabla& t : std::as_const(hojas))
            for (const QVariantList& fila : t.filas)
                if (fila.size() != t.columnas.size()) __builtin_trap();
    }
    return 0;
}
