#pragma once
// Statements are written in SQL Server's dialect; an Oracle connection gets them rewritten by a
// fixed series of textual rules. Pure text: nothing here touches a connection.
#include <QString>
#include <functional>

class QDate;

namespace tv::oracle {

// The statement rewritten for Oracle. ok (when given) turns false on a statement the rules
// cannot take apart (an unpaired quote, a "top " without a count and a blank after it); the
// result is then the text as it stood.
QString dicc(const QString& valor, bool* ok = nullptr);

// The statement blanked when it has no Oracle counterpart (SET NOCOUNT, IF NOT EXISTS).
QString limpiaSentencia(QString& sentencia);

// The script with batch separators, row-count switches and line breaks taken out and the
// transaction statements written as the script runner recognises them.
QString normalizeScript(const QString& script);

// Where a script runner sends the statements it finds.
struct ScriptSink {
    std::function<bool()> begin, commit, rollback;
    // Runs one statement; adds the rows it reports to *rows. False on failure.
    std::function<bool(const QString& sql, long* rows)> execute;
};

// Runs a SQL Server script statement by statement (see the keyword list in oracle.cpp). The
// script is consumed: afterwards it holds the normalised text that did not run. Rows reported by
// the statements are added to rows. False when a statement or a transaction call failed (the
// script then starts at the failing statement) or a statement could not be rewritten.
bool runScript(QString& script, long& rows, const ScriptSink& sink);

// True when the text reads as a date (day/month/year or year-month-day, with an optional time);
// *date gets it.
bool readsAsDate(const QString& text, QDate* date = nullptr);

} // namespace tv::oracle
