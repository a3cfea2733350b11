/*
 * Compares texts without regard to letter case under two blank rules: one drops only trailing
 * space characters, the other trims both ends. The key builder uses the same stripping helper as
 * the first rule, so keys and comparisons lose the same blanks.
 */
#include "common/text/comparar.h"

namespace tv {

namespace {
// The server pads char columns with blanks and ignores them when it compares; tabs are text.
template <class Vista>
Vista sinBlancosFinales(Vista s) {
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
    return s;
}
} // namespace

// "AB  " equals "ab", while " AB" does not.
bool igualTexto(QStringView a, QStringView b) {
    return sinBlancosFinales(a).compare(sinBlancosFinales(b), Qt::CaseInsensitive) == 0;
}

bool igualTexto(QStringView a, QLatin1String b) {
    return sinBlancosFinales(a).compare(sinBlancosFinales(b), Qt::CaseInsensitive) == 0;
}

bool igualTexto(QStringView a, const char* b) { return igualTexto(a, QLatin1String(b)); }

QString claveTexto(QStringView texto) { return sinBlancosFinales(texto).toString().toUpper(); }

// trimmed() also takes off tabs and line ends, so "\tAB" equals "ab" here but not under
// igualTexto.
bool igualTextoRecortado(QStringView a, QStringView b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

bool igualTextoRecortado(QStringView a, QLatin1String b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

bool igualTextoRecortado(QStringView a, const char* b) { return igualTextoRecortado(a, QLatin1String(b)); }

bool contieneTexto(QStringView texto, QStringView buscado) { return texto.contains(buscado, Qt::CaseInsensitive); }

bool contieneTexto(QStringView texto, const char* buscado) { return texto.contains(QLatin1String(buscado), Qt::CaseInsensitive); }

} // namespace tv
