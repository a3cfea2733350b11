/*
 * Quotes lists of texts as a PostgreSQL or a JSON array through one shared routine; the brackets
 * and the treatment of control characters are what differs.
 */
#include "common/store/arreglos.h"

namespace tv {

namespace {

// Appends the text quoted, its quotes and backslashes escaped (and, in JSON, its control characters).
void citar(QString& out, QStringView texto, bool json) {
    out += QLatin1Char('"');
    for (const QChar ch : texto) {
        if (json && ch.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(int(ch.unicode()), 4, 16, QLatin1Char('0'));
            continue;
        }
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += ch;
    }
    out += QLatin1Char('"');
}

QString arreglo(const QStringList& textos, QChar abre, QChar cierra, bool json) {
    QString out(abre);
    for (const QString& texto : textos) {
        // An empty text already adds two quotes, so the size still tells that a comma is due.
        if (out.size() > 1) out += QLatin1Char(',');
        citar(out, texto, json);
    }
    out += cierra;
    return out;
}

} // namespace

QString arregloTextosPg(const QStringList& textos) { return arreglo(textos, QLatin1Char('{'), QLatin1Char('}'), false); }

QString arregloTextosJson(const QStringList& textos) { return arreglo(textos, QLatin1Char('['), QLatin1Char(']'), true); }

void agregarTextoJson(QString& destino, QStringView texto) { citar(destino, texto, true); }

} // namespace tv
