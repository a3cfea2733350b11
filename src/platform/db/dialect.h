#pragma once
// Rewrites the SQL Server dialect the program writes into what SQLite or PostgreSQL run,
// with a tokenizer (never blind text replacement), and installs on each backend the
// functions, collations and operators the rewritten text relies on.
#include "platform/db/types.h"
#include <QString>
#include <QStringList>
#include <QHash>
#include <QList>

struct sqlite3;

namespace tv::db::dialect {

// A batch becomes a small program of steps that the connection runs in order.
struct Step {
    enum Kind { Exec, IfExists, Begin, Commit, Rollback };
    Kind kind = Exec;
    QString sql;            // Exec: the statement; IfExists: a query that is true when it yields a row
    bool negate = false;    // IF NOT EXISTS (...) / IF OBJECT_ID(...) IS NULL
    QList<Step> then;       // IfExists: run when the condition holds (after negate)
    QList<Step> otherwise;  // IfExists: the ELSE branch
    bool ddl = false;       // the statement changes the schema
};

// columnTypes: upper-case column name -> ADO type code (see types.h), used to tell text
// concatenation from addition; may be null.
QList<Step> rewrite(const QString& sqlServerText, Backend backend,
                    const QHash<QString, int>* columnTypes = nullptr);

// Statements that prepare a PostgreSQL database for rewritten text (collation, functions,
// operators). Idempotent; the connection runs them when the database lacks them.
QStringList postgresSetup();
// A query that yields one row when postgresSetup() has been applied to the database.
QString postgresSetupCheck();

// Registers on a fresh SQLite handle the collations and functions the rewritten text uses.
// systemUser: what SYSTEM_USER / SUSER_SNAME() answer on this handle (the login name).
void registerSqliteFunctions(sqlite3* db, const QString& systemUser = QString());

} // namespace tv::db::dialect
