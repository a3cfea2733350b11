/*
 * Tells where the program and its data live and what it is called, from folders set by a caller,
 * the environment or Qt. The folders set are kept in two process-wide strings, read again on each
 * call, where empty means not set.
 */
#include "data/programa.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tv {

namespace {
// A static inside the function is built on first use, so it is ready even for a call made while
// other statics are being initialised.
QString& carpetaFijada() {
    static QString c;
    return c;
}
QString& datosFijada() {
    static QString c;
    return c;
}
QString conSeparador(const QString& p) {
    if (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))) return p;
    return p + QLatin1Char('/');
}
} // namespace

QString carpetaPrograma() {
    if (!carpetaFijada().isEmpty()) return conSeparador(carpetaFijada());
    // Qt knows the executable's folder only once the application object exists; before that the
    // current folder is used.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return conSeparador(dir);
}

void setCarpetaPrograma(const QString& carpeta) { carpetaFijada() = carpeta; }

QString carpetaDatos() {
    QString dir = datosFijada();
    if (dir.isEmpty()) dir = qEnvironmentVariable("TV_DATA_DIR");
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/cliepro");
    QDir().mkpath(dir);
    return conSeparador(dir);
}

void setCarpetaDatos(const QString& carpeta) { datosFijada() = carpeta; }

QString nombreEjecutable() {
    if (QCoreApplication::instance()) {
        const QString n = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        if (!n.isEmpty()) return n;
    }
    return QStringLiteral("cliepro");
}

QString tituloPrograma() {
    const QString t = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    return t.trimmed().isEmpty() ? nombreEjecutable() : t;
}

} // namespace tv
