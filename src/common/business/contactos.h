#pragma once
// A new contact (a person of one or more accounts) inserted under a number of its own. The contact
// card and the mail window both add contacts; two workstations may propose the same number at the
// same time, and the second must never write over the first's contact.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tv {

namespace db {
class Connection;
}

// Inserts the contact's row inside the caller's transaction, with the columns and values given
// (the number apart): under the proposed number while it is free, otherwise under the highest
// stored number plus one. Returns the number used; 0 when the insert failed, the connection's
// errors telling why.
qlonglong insertarContacto(db::Connection& cn, qlonglong propuesto, const QStringList& columnas, const QVariantList& valores);

} // namespace tv
