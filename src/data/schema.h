#pragma once
// The suite's shared database: every table and view the program uses, written once in SQL
// Server's dialect (db/*.sql, embedded in the library) and created through the same rewriter
// as every other statement.
#include <QString>
#include <QStringList>
#include <QList>
#include <functional>

namespace tv::db {

class Connection;

// Splits a script into batches at lines that hold only "GO" (any case, blanks around allowed).
// Batches that hold nothing but blanks and comments are dropped.
QStringList splitGoBatches(const QString& script);

struct SchemaObject {
    // Columns: "ALTER TABLE t ADD c1 type, c2 type": columns a later script adds to a table an
    // earlier script creates.
    enum Kind { Table, View, Index, Procedure, Columns, Other };
    Kind kind = Other;
    QString name;  // as written in the script (Columns: the table)
    QString table; // Index, Columns: the table it belongs to
    QString sql;   // the batch, SQL Server dialect
    QString file;  // script it comes from ("50_cuentas.sql")
};

// Every object of the suite schema, in creation order.
const QList<SchemaObject>& suiteSchema();
// Names of the suite's tables and views (as written in the scripts).
QStringList suiteTables();
QStringList suiteViews();

// The table, kept by triggers, that holds the keys (`columna`) of `tabla` with no row in `unida`
// (a table a view joins to it by that key, a column of the same name), or empty when none is
// kept: a list sorted by a column of `unida` tells from it whether any of its rows shows that
// column as NULL for want of a row.
QString filasSinUnir(const QString& tabla, const QString& columna, const QString& unida);

// Makes the suite's stored procedures (CREATE PROCEDURE batches of the scripts) callable on every
// connection: "EXEC name args" and Connection::executeProcedure run their bodies. Idempotent.
void registerSuiteProcedures();

// Creates on the connection's database every table, view and index of the suite schema that
// is missing, and adds to existing tables the columns they lack. A table that still keeps as a
// number a column the scripts now hold as a code (text) is rebuilt with its rows, the numbers
// becoming codes right-aligned in the column's width ("1" in 4 gives "   1"). Harmless on a complete
// database. All of it runs as one transaction; on failure nothing is left half done and
// *error (when given) tells what failed.
bool ensureSuiteSchema(Connection& conn, QString* error = nullptr);
// PostgreSQL: a connection just opened that ensureSuiteSchema checks next has the schema's mark
// read on a session of its own meanwhile (summing the schema up is the server's longest read of
// a start); ensureSuiteSchema takes it from there. Other backends: nothing.
void anticiparMarcaEsquema(Connection& conn);
// Runs `trabajo` here while what this program's schema is (its fingerprint, which that check
// compares with the database's mark) is worked out on a thread beside it; returns once both are
// done. For a start that has work of its own to do before the check.
void conHuellaEsquemaAlLado(const std::function<void()>& trabajo);

// The accounts' search indexes (data/busquedacuentas.h): each over text columns of one table (as
// the scripts name them), together every text column of MA_CUENTAS and MA_CUENTASADIC wider than
// a code (four) but the additional data's key. On SQLite each is an
// FTS5 trigram table named `nombre` whose rows are its table's rows, kept by triggers. On
// PostgreSQL the accounts' name and code and the contact have trigram indexes of their own; the
// other columns are kept by triggers in TV_CUENTAS_TEXTOS (CODIGO, COLUMNA, TEXTO: a row per account
// and column holding a text), with a trigram index per column over its rows alone, so that writing
// one column rewrites only its own trigrams and writing a column kept nowhere touches none. Both
// kinds are lower-cased in the collation LIKE runs in.
struct IndiceBusqueda {
    QString nombre;
    QString tabla;
    QStringList columnas;
};
const QList<IndiceBusqueda>& indicesBusqueda();

// The number of `tabla`'s column `columna` in TV_CUENTAS_TEXTOS ("COLUMNA" = n; its index holds
// the rows where it is n), 0 for a column kept elsewhere. The same on every backend.
int columnaTextosCuentas(const QString& tabla, const QString& columna);

// After rows were loaded in bulk (a generated company): on SQLite each search table's index,
// written in many small pieces by the triggers, is merged into one, so that the merging is not
// left to the saves that follow. Nothing on PostgreSQL. False with the error on the connection.
bool mergeSearchIndexes(Connection& conn);

} // namespace tv::db
