#pragma once
// A trigger that makes the database refuse statements on one table, on either backend: what tests
// use to make a write fail at a chosen step.
#include "platform/db/connection.h"
#include "support/testdb.h"
#include <QString>
#include <QStringList>

namespace tvtest {

// Refuses the statements named (INSERT, UPDATE, DELETE; all three unless told) on the table, or
// (activo false) lifts the refusal. False, with the connection's errors, when it could not.
inline bool negarEscrituras(tv::db::Connection& c, const QString& tabla, bool activo,
                            const QStringList& operaciones = {"INSERT", "UPDATE", "DELETE"}) {
    c.errors().clear();
    if (backend() == tv::db::Backend::PostgreSQL) {
        QString nombre = tabla;
        for (const QString& t : c.tables(false))
            if (t.compare(tabla, Qt::CaseInsensitive) == 0) nombre = "\"" + t + "\"";
        c.executeNative(
            "CREATE OR REPLACE FUNCTION tv_niega() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'negado'; END $$ LANGUAGE plpgsql");
        c.executeNative(activo ? "CREATE TRIGGER tv_niega BEFORE " + operaciones.join(" OR ") + " ON " + nombre +
                                     " FOR EACH ROW EXECUTE FUNCTION tv_niega()"
                               : "DROP TRIGGER IF EXISTS tv_niega ON " + nombre);
    } else {
        for (const QString& op : operaciones)
            c.executeNative(activo
                                ? QString("CREATE TRIGGER tv_niega_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'negado'); END")
                                      .arg(op, tabla)
                                : QString("DROP TRIGGER IF EXISTS tv_niega_%1").arg(op));
    }
    return c.errors().isEmpty();
}

} // namespace tvtest
