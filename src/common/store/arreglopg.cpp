/*
 * Writes a list of texts as one PostgreSQL array literal, character by character.
 */
#include "common/store/arreglopg.h"

namespace tv {

QString arregloTextosPg(const QStringList& textos) {
    QString arreglo = QStringLiteral("{");
    for (const QString& texto : textos) {
        // Size 1 means that the brace stands alone, so no comma is due; an empty list gives {}.
        if (arreglo.size() > 1) arreglo += QLatin1Char(',');
        arreglo += QLatin1Char('"');
        for (const QChar ch : texto) {
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\\')) arreglo += QLatin1Char('\\');
            arreglo += ch;
        }
        arreglo += QLatin1Char('"');
    }
    arreglo += QLatin1Char('}');
    return arreglo;
}

} // namespace tv
