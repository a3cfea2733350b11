#pragma once
#include <QString>
#include <QStringList>

namespace tv {

// A list of texts as one bound value, for a statement that takes many rows at once instead of a
// marker per value (which costs a server a parameter to parse and type for each of thousands).

// As a PostgreSQL array literal ({"a","b"}, for `?::text[]`): each quoted, its quotes and
// backslashes escaped.
QString arregloTextosPg(const QStringList& textos);
// As a JSON array (["a","b"], for SQLite's json_each): each a JSON string.
QString arregloTextosJson(const QStringList& textos);
// Appends one text as a JSON string ("a"): for arrays of arrays built a row at a time.
void agregarTextoJson(QString& destino, QStringView texto);

} // namespace tv
