#include "app/traduccionesqt.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tv::CliePro {

QTranslator* instalarTraduccionesQt(QCoreApplication& app, const QString& carpeta) {
    const QString dir = carpeta.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : carpeta;
    auto* traductor = new QTranslator(&app);
    // "qt_es" gathers the catalogues of the toolkit's modules; the Argentine locale falls back to it.
    if (!traductor->load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qt"), QStringLiteral("_"), dir) ||
        !QCoreApplication::installTranslator(traductor)) {
        delete traductor;
        return nullptr;
    }
    return traductor;
}

} // namespace tv::CliePro
