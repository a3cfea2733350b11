#pragma once
// Values written into report formulas and record selections. A value always goes in as a literal
// of the formula language, so an apostrophe in a name or a code neither breaks the print nor
// changes what it selects.
#include <QString>

namespace tv {

// The value between apostrophes, an apostrophe inside it doubled: O'Brien gives 'O''Brien'.
QString LiteralFormula(const QString& valor);
// A formula assignment, "NAME = 'value'".
QString AsignacionFormula(const QString& nombre, const QString& valor);

} // namespace tv
