#pragma once
// What a column of the account's tables takes, checked before the save writes a typed value and
// told to the clerk in words: a value the database would refuse (or, on SQLite, keep beyond the
// column's digits) is named by its box instead of failing the whole save.
#include "platform/db/types.h"
#include <QString>
#include <QVariant>

namespace tv {

namespace db {
class ErrorList;
} // namespace db

// The value fits the column: a number within its digits or its type's range, a text within its
// width. Null and values of other kinds always fit here (the engine judges them).
bool cabeEnColumna(const db::ColumnInfo& c, const QVariant& v);
// What the column takes, as the end of a sentence: "un número de hasta 3 enteros y 2 decimales".
QString queAdmite(const db::ColumnInfo& c);
// The engine refused the write over a value (a conversion, a text too long, a number out of
// range, a check of the table): the typing's to mend, not something a retry changes.
bool rechazoDeValor(const db::ErrorList& errores);
// What the clerk is told: the box, what it takes (when known) and the engine's words (when it
// was the engine that refused).
QString mensajeValorNoAdmitido(const QString& caja, const QString& admite, const QString& detalle);

} // namespace tv
