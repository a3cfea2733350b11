#pragma once
// The print rows of a user as the tests compare them: in ID order, each row's columns joined by
// "|", NULL shown as "~".
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include <QStringList>

namespace tvtest {

inline QStringList filasAux(const QString& columnas, const QString& donde, const QString& usuario) {
    auto rs = tv::session().gDB->gCnn().executeBound(
        "SELECT " + columnas + " FROM AUX_MV_CPTE WHERE Usuario = ? AND " + donde + " ORDER BY ID", {usuario});
    QStringList out;
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        QStringList r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r << (tv::hasValue(rs->value(i)) ? tv::session().gUtil->textOf(rs->value(i)) : QString("~"));
        out << r.join('|');
    }
    return out;
}

} // namespace tvtest
