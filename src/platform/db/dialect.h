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
    QString sql;           // Exec: the statement; IfExists: a query that is true when it yields a row
    bool negate = false;   // IF NOT EXISTS (...) / IF OBJECT_ID(...) IS NULL
    QList<Step> then;      // IfExists: run when the condition holds (after negate)
    QList<Step> otherwise; // IfExists: the ELSE branch
    bool ddl = false;      // the statement changes the schema
    QString view;          // SQLite, CREATE VIEW: the view made (it gets its write triggers)
    QString before, after; // Exec: native statements run just before and just after it (a planner switch and its reset)
    QString error;         // Exec: the statement cannot run here; this says why (nothing is sent)
    // Query: result columns the text makes dates of (0 the first, -1 the last) where the backend
    // itself cannot tell (SQLite gives an expression no type)
    QList<int> dateColumns;
    // PostgreSQL, a statement that matches bound values with LIKE: its LIKE knows no [sets], so
    // when such a value holds "[" the statement runs as setsSql, where each of those values is
    // matched as a regular expression (likePatternRegex) instead; boundLikes tells which "?"
    // marks they are (0 the first) and their escape characters. The common text stays as it is,
    // with its plan and its indexes.
    struct BoundLike {
        int mark = 0;
        QChar escape; // null when the LIKE has none
    };
    QString setsSql;
    QList<BoundLike> boundLikes;
};

// What the rewriter knows of a column of the database.
struct ColumnType {
    int adType = 0;       // ADO type code (see types.h)
    int scale = -1;       // decimals of decimal, numeric and money columns
    bool notNull = false; // declared NOT NULL (a view column: taken from its table's column)
    int precision = 0;    // digits of decimal and numeric columns
    int length = 0;       // characters a text column holds, 0 when unbounded or not known
};
// "TABLE.COLUMN" (upper case) -> its type, over the tables and views of the database. Columns
// are looked up in the tables a statement names, never by bare name across the schema.
using ColumnTypes = QHash<QString, ColumnType>;

// A column's type from the type the backend declares for it ("decimal(9,2)", "numeric(19,4)").
ColumnType columnTypeFromDeclared(const QString& declared, bool notNull);

// columnTypes tells text from numbers and dates (concatenation or addition, date literals, number
// texts, NULL order); may be null. database: the database the connection works on, which a
// three-part name ([db].dbo.T, db..T) may name; a name of another one makes a step that fails
// with nativeerr::OtherDatabase.
QList<Step> rewrite(const QString& sqlServerText, Backend backend, const ColumnTypes* columnTypes = nullptr,
                    const QString& database = QString());
// The same for a text whose calls of the suite's functions are already expanded
// (procedures::expandFunctions), for a caller that needed the expanded text itself.
QList<Step> rewriteExpanded(const QString& expandedText, Backend backend, const ColumnTypes* columnTypes = nullptr,
                            const QString& database = QString());

// One rewritten step with its "?" marks numbered as the backend's prepared statements take them
// ($1, $2 ... on PostgreSQL, ?1, ?2 ... on SQLite); a "?" inside a literal is kept.
QString numberedMarks(const QString& step, Backend backend);

// A LIKE pattern as SQL Server reads it (% and _, [sets], [^sets] and ranges, an escape
// character) as an anchored regular expression for PostgreSQL's ~* (letters ignoring case).
QString likePatternRegex(const QString& pattern, QChar escape = QChar());

// The shape of a view's SELECT (as stored by either backend): the table and column behind each
// of its columns. simple: one table, no grouping, DISTINCT, TOP or UNION; rows can be written
// through it.
struct ViewShape {
    struct Column {
        QString name;  // the view's column ("*": every column of the table)
        QString table; // the table behind it, empty for a computed column
        QString column;
        bool outerSide = false; // read through an outer join: NULL where the join found no row
    };
    bool simple = false;
    QString table; // simple views: the one table
    QString where; // simple views: the WHERE condition, as stored
    QList<Column> columns;
};
ViewShape viewShape(const QString& selectText);
// A view that reads its key's table (keyTable, its column keyColumn) left-joined to one other
// table on that table's column equal to the key, and nothing else: the view's SELECT written
// again (SQL Server text) with the other table's column also held to `range` (a comparison and
// its bound, e.g. "> ?") inside the join. A range of the key then enters both tables' indexes:
// PostgreSQL merges a left join only from the start of both, and through the view seeks the
// other table row by row. Empty when the view is not of that shape.
QString leftJoinKeyRange(const QString& selectText, const QString& keyTable, const QString& keyColumn, const QString& range);
// Marks view columns NOT NULL where the table column behind them is and no outer join can empty
// it; views: view name (upper case) -> its SELECT as the backend stores it.
void resolveViewColumns(ColumnTypes& types, const QHash<QString, QString>& views);

// SQLite: the INSTEAD OF triggers that let INSERT, UPDATE and DELETE through a simple view, as
// SQL Server does (PostgreSQL does it by itself). Empty when the view is not simple or does not
// exist.
QStringList sqliteViewTriggers(sqlite3* db, const QString& view);
// SQLite: rows written through views by those triggers since the last call (the backend counts
// none for a statement on a view).
long takeSqliteViewRows(sqlite3* db);

// Statements that prepare a PostgreSQL database for rewritten text (collation, functions,
// operators). Idempotent; the connection runs them when the database lacks them.
QStringList postgresSetup();
// A query that yields one row when postgresSetup() has been applied to the database.
QString postgresSetupCheck();

// Registers on a fresh SQLite handle the collations and functions the rewritten text uses.
// systemUser: what SYSTEM_USER / SUSER_SNAME() answer on this handle (the login name); parar(datos):
// whether the statement running must stop (its time limit passed, a cancel), which the functions
// look at as they work. Results longer than the handle's SQLITE_LIMIT_LENGTH are refused.
void registerSqliteFunctions(sqlite3* db, const QString& systemUser = QString(), bool (*parar)(void*) = nullptr,
                             void* datos = nullptr);
// SQLite functions that text from outside the program (a user's query, an outside file's
// statement) is refused wherever it is checked: load_extension loads code into the engine;
// fts3_tokenizer gives out a library's address and, with two arguments, installs a pointer the
// statement supplies, which an FTS3 table of the file then calls; GLOB (no dialect the suite writes
// has it) compares its pattern again at every place of a text, which a crafted pattern over a long
// value makes take hours inside one call of the engine, where no time limit reaches it.
bool sqliteFunctionDenied(const char* name);

} // namespace tv::db::dialect
