#include "app/traduccionesqt.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace tv::CliePro {

namespace {

// Texts of the toolkit's dialogs that its Spanish catalogue does not carry (it predates them).
struct TextoFaltante {
    const char* contexto;
    const char* original;
    const char* traduccion;
};

constexpr TextoFaltante kFaltantes[] = {
    {"QAbstractFileIconProvider", "Folder", "Carpeta"},
    {"QAbstractFileIconProvider", "Drive", "Unidad"},
    {"QAbstractFileIconProvider", "Unknown", "Desconocido"},
    {"QPrintSettingsOutput", "Pages", "Páginas"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. E.g: "
     "3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Páginas o intervalos separados por comas; un intervalo son dos números unidos por un guion. Por ejemplo, "
     "3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
    {"QPrintSettingsOutput", "Double Sided Printing", "Impresión a doble faz"},
    {"QPrintSettingsOutput", "Off", "No"},
    {"QPrintSettingsOutput", "Long side binding", "Encuadernado por el lado largo"},
    {"QPrintSettingsOutput", "Short side binding", "Encuadernado por el lado corto"},
};

// The catalogue, completed with the texts above.
class TraductorQt : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* contexto, const char* original, const char* desambiguacion, int n) const override {
        const QString t = QTranslator::translate(contexto, original, desambiguacion, n);
        if (!t.isEmpty() || !contexto || !original) return t;
        for (const TextoFaltante& f : kFaltantes)
            if (std::strcmp(f.contexto, contexto) == 0 && std::strcmp(f.original, original) == 0)
                return QString::fromUtf8(f.traduccion);
        return t;
    }
};

} // namespace

QTranslator* instalarTraduccionesQt(QCoreApplication& app, const QString& carpeta) {
    const QString dir = carpeta.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : carpeta;
    auto* traductor = new TraductorQt(&app);
    // "qt_es" gathers the catalogues of the toolkit's modules; the Argentine locale falls back to it.
    if (!traductor->load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qt"), QStringLiteral("_"), dir) ||
        !QCoreApplication::installTranslator(traductor)) {
        delete traductor;
        return nullptr;
    }
    return traductor;
}

QTranslator* instalarIdiomaQt(QCoreApplication& app, const QString& carpeta) {
    // The program speaks to Argentine clerks only; a machine set up in another language (or in
    // none, as a server's "C") must not turn its dates into "16 Dec" or its decimals into points.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    return instalarTraduccionesQt(app, carpeta);
}

} // namespace tv::CliePro
