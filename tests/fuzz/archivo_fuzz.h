#pragma once
// The readers that take a path get each input as a file: one file of this process, rewritten
// for every input, in a folder of its own.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

inline QString archivoDeEntrada(const std::uint8_t* data, std::size_t size, const QString& nombre) {
    static QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(nombre);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return ruta;
}
