/*
 * Makes the program's temporary files: one function claims a free name by creating the file, the
 * other fills such a file and removes it again if it cannot be opened or written.
 */
#include "common/scripts/lbm_common.h"
#include "common/store/mostrarerror.h"
#include <QFile>
#include <QRandomGenerator>

namespace tv {

QString NombreArchivoTemporal() {
    const QString carpeta = errorlog::carpetaTemporal();
    for (int intento = 0; intento < 1000; ++intento) {
        const quint32 n = QRandomGenerator::system()->bounded(100000000u);
        // Padded with zeros to eight digits: 4217 gives 00004217.tmp.
        const QString ruta = carpeta + QStringLiteral("%1.tmp").arg(n, 8, 10, QLatin1Char('0'));
        QFile f(ruta);
        // NewOnly: the name is ours only when we created the file.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return ruta;
    }
    return {};
}

QString EscribirArchivoTemporal(const QString& texto) {
    const QString ruta = NombreArchivoTemporal();
    if (ruta.isEmpty()) return {};
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QFile::remove(ruta);
        return {};
    }
    QString t = texto;
    // Existing CR LF pairs are first reduced to LF; otherwise they would come out as CR CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (f.write(t.toUtf8()) < 0) {
        f.close();
        QFile::remove(ruta);
        return {};
    }
    return ruta;
}

} // namespace tv
