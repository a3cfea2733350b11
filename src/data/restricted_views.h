#pragma once
// Restricted views and the administrative-table marker "@Admin_", applied on the statement's
// tokens: names are found however they are spelled (any case, in brackets or quotes, behind an
// owner or a database, at the end of the statement, after a line break or a tab), and string
// literals and comments are never touched. Everything else in the text stays as written.
#include <QString>

namespace tv::restricted {

// What a statement holds, as words of the statement (not as letters inside other words).
struct Shape {
    bool create = false, drop = false, del = false; // the keywords CREATE, DROP, DELETE
    bool marker = false;                            // a name carries "@Admin_"
};
Shape shape(const QString& sql);

// The statement with the marker taken off every name that carries it.
QString withoutMarker(const QString& sql);

// The statement as a user sees it: for an administrator only without markers; for anyone else
// the restricted tables are replaced by their views, except where a name carries the marker.
// A marker anywhere keeps the accounts table itself for the whole statement (a view name of it
// written by the caller goes back to the table). Without confidentiality of the entries, a
// statement that names them is left as it is (markers taken off).
QString rewrite(const QString& sql, bool admin, bool confidencialidad);

} // namespace tv::restricted
