#pragma once
// Text comparisons. Two rules, each for its own kind of text; every comparison of a text against a
// code, a name or a word goes through one of them.
#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace tv {

// Whether two texts are equal as the suite's server compares them: letter case and trailing
// blanks ignored, leading blanks kept (a code such as the business unit "   1" is not "1"). For
// codes and stored values.
bool igualTexto(QStringView a, QStringView b);
bool igualTexto(QStringView a, QLatin1String b);
bool igualTexto(QStringView a, const char* b);
// The key two texts are equal by under igualTexto (for hashes and sets of codes): trailing blanks
// dropped, upper case.
QString claveTexto(QStringView texto);

// Whether two texts are equal with letter case and blanks on both ends ignored (QString::trimmed):
// for what is written by hand, where a blank on either side is a slip and never part of the
// value, such as a word typed in a box, a field or table name of a form, or a destination word.
// Not for stored codes, whose leading blanks count: use igualTexto.
bool igualTextoRecortado(QStringView a, QStringView b);
bool igualTextoRecortado(QStringView a, QLatin1String b);
bool igualTextoRecortado(QStringView a, const char* b);

// Whether a text holds a word anywhere, letter case ignored (a statement's text naming a table or
// a clause, a caption naming a kind of column).
bool contieneTexto(QStringView texto, QStringView buscado);
bool contieneTexto(QStringView texto, const char* buscado);

} // namespace tv
