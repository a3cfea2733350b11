#pragma once
// Stored procedures of the suite. Neither SQLite nor our PostgreSQL schema holds the suite's
// procedures, so each is written once in SQL Server's dialect (CREATE PROCEDURE with a single
// statement as its body) and kept here; a call, "EXEC name args" in a batch or a command with
// named parameters, runs the body with the arguments in place of the parameters, through the
// same rewriter as every other statement, on either backend.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QPair>
#include <functional>
#include <optional>

namespace tv::db::procedures {

struct Parameter {
    QString name;         // with its "@"
    QString type;         // as declared
    QString defaultValue; // SQL text of "= default", empty when none (the argument is then NULL)
};

struct Procedure {
    QString name;
    QList<Parameter> parameters;
    QString body;          // SQL Server text; of a function, the expression it returns
    bool function = false; // a scalar function: its calls inside statements are replaced by its body
};

// Reads "CREATE PROCEDURE name @a type [= default], ... AS body" (PROC, brackets, an owner and
// parentheses around the parameters accepted) and keeps it, replacing a procedure of that name.
// Also reads a scalar function of one expression, "CREATE FUNCTION name (@a type, ...) RETURNS
// type AS BEGIN RETURN expression END". False (and *error) when the text is neither.
bool define(const QString& createProcedure, QString* error = nullptr);
// The procedure of that name (any case, brackets and "dbo." ignored), if one was defined.
std::optional<Procedure> find(const QString& name);
// Forgets every procedure (tests).
void clear();
// Definitions to read the first time any procedure is defined, looked up or forgotten, in place
// of at once (the suite's scripts, which every start would otherwise parse whole for the few
// procedures a session may call). Read once; a later source replaces one not read yet.
void setSource(std::function<void()> source);

// The body of a call "EXEC[UTE] name arg, ..." with each argument's SQL text (positional, or
// "@param = value") in place of its parameter; an argument not given takes the declared default,
// else NULL. Empty when the text is not a call of a known procedure.
QString expandCall(const QString& execStatement, QString* error = nullptr);

// The text with every call of a kept function ("name(args)", "dbo.name(args)") replaced by its
// expression between parentheses, each argument's text in place of its parameter; the text
// unchanged when it calls none. Neither backend holds the suite's functions, so the statement
// runs the expression itself, rewritten like the rest of it.
QString expandFunctions(const QString& sql);

// The body with "?" in place of each use of a parameter, and the values to bind in that order,
// for a command with named parameters ("@Campo" or "Campo").
QString boundBody(const Procedure& p, const QList<QPair<QString, QVariant>>& arguments, QVariantList* values);

} // namespace tv::db::procedures
