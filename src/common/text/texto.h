#pragma once
// Text and number conversions shared by the configuration readers, the statement builders and
// the formatting of amounts. Amounts are fixed-point with four decimals, like the database's money.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tv::texto {

// The number at the start of a text (tv::val) rounded to a whole number, ties to the even one
// (2.5 -> 2, 3.5 -> 4): how counts and codes stored as text are read.
qint64 ValEntero(const QString& s);

// Reads an amount as a user of the current regional settings (QLocale()) writes it: "1.234,50"
// under es_AR, "1,234.50" under C. The locale's decimal separator always marks the decimals;
// when only the other separator appears it is taken as grouping when it groups by three
// ("1.234", "12.345.678") and as the decimal point otherwise ("1234.5", "0.125").
// A currency sign and blanks are ignored; a leading or trailing "-" or parentheses make it
// negative. Result in ten-thousandths (four decimals, ties to even). False (and 0) for a text
// that is no amount, the empty text included.
bool leerImporte(const QString& s, qint64* diezMilesimos);

} // namespace tv::texto
