#pragma once
// Searches for a part of a text in the accounts (the list's search box, the type-ahead look-up)
// served by the search indexes the schema makes (schema.cpp): on PostgreSQL trigram indexes over
// the lower-cased name and code of MA_CUENTAS and the contact, and over the other text columns of
// both tables (the locality, ...) as the trigger-kept table TV_CUENTAS_TEXTOS holds them; on SQLite
// FTS5 trigram tables over the same columns, kept by triggers.
#include "platform/db/types.h"
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tv::db {

// The typed words of three characters or more as an FTS5 query that asks for all of them, each a
// quoted string: through a trigram table it finds every row holding `texto` (and more: the words
// apart, letters of either case); empty when there is none, or when the text holds LIKE's own
// wildcards, whose meaning a trigram query cannot keep. A LIKE after it still decides.
QString textoTrigramas(const QString& texto);

// A condition on the CODIGO of the customer or supplier view `vista` (as a query names it, "with
// (nolock)" allowed) that every row whose `columnas` (the view's own column names, bracketed or
// not) hold `texto` also meets, and that the search indexes serve: with "?" marks, their values
// appended to `valores`. The search's own condition still decides which rows match; this one only
// spares reading the others. False, with nothing added, when the view, a column or the text is
// one the indexes cannot serve: another table, a column outside the indexed ones (a number, a
// date, a code four wide or narrower), a wildcard of
// LIKE in the text, fewer than three letters to look for.
bool acotarBusquedaCuentas(Backend motor, const QString& vista, const QStringList& columnas, const QString& texto,
                           QString& condicion, QVariantList& valores);

} // namespace tv::db
