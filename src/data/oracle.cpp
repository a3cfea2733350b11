/*
 * Rewrites SQL Server statements for Oracle by ordered text replacement and feeds a script to a
 * sink piece by piece. runScript normalises the script, cuts it at the keywords of kKeywords and
 * sends each piece to a transaction callback, or through dicc and limpiaSentencia to execute. dicc
 * chains the small helpers, each working on the text the previous one left, so their order
 * matters. The rules match letters, not parsed SQL, so they also reach into names and string
 * literals.
 */
#include "data/oracle.h"
#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace tv::oracle {

namespace {
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// The empty test is needed because QString::replace with an empty pattern inserts the new text
// around every character; rowLimit relies on it when it has no GROUP BY or ORDER BY tail.
QString replaced(QString text, const QString& from, const QString& to) {
    if (from.isEmpty()) return text;
    return text.replace(from, to, CI);
}

// Splits at blanks only, a run of them counting once; words parted by a tab or a line break count
// as one.
int countWords(const QString& text) { return int(text.split(' ', Qt::SkipEmptyParts).size()); }

// Moves the count of a "top" into a ROWNUM condition: "SELECT TOP 5 A FROM T" gives, extra blanks
// aside, "SELECT A FROM T WHERE ROWNUM <= 5". The caller must have found "top" in the text; on
// false *out is left untouched.
bool rowLimit(const QString& valor, QString* out) {
    const int topAt = valor.indexOf(QLatin1String("top"), 0, CI);
    const QString head = valor.left(topAt);
    const QString rest = valor.mid(topAt + 3).trimmed();
    const int blank = rest.indexOf(' ');
    if (blank < 0) return false;
    const QString count = rest.left(blank);
    QString body = rest.mid(blank + 1);
    QString group, order;
    const int groupAt = valor.indexOf(QLatin1String(" GROUP BY "), 0, CI);
    // The tail cut at GROUP BY runs to the end and so carries an ORDER BY after it; ORDER BY is
    // looked for on its own only when there is no GROUP BY.
    if (groupAt >= 0) {
        group = valor.mid(groupAt);
    } else {
        const int orderAt = valor.indexOf(QLatin1String("ORDER BY "), 0, CI);
        if (orderAt >= 0) order = valor.mid(orderAt);
    }
    const QString condition = valor.contains(QLatin1String(" WHERE "), CI) ? QStringLiteral(" AND ROWNUM <= ") + count
                                                                           : QStringLiteral(" WHERE ROWNUM <= ") + count;
    // The tail is taken out of the body because it is appended again after the condition; left in,
    // it would appear twice.
    body = replaced(body, group.trimmed(), QStringLiteral(" "));
    body = replaced(body, order.trimmed(), QStringLiteral(" "));
    *out = head + ' ' + body + ' ' + condition + ' ' + group + ' ' + order;
    return true;
}

// Wraps each quoted text that reads as a date: '2024-03-05' becomes
// TO_DATE('05/03/2024','DD/MM/YYYY'). Positions come from text while the edits go to copy, so they
// stay valid as copy grows. A quote without its pair gives false and leaves *out untouched.
bool dateLiterals(const QString& text, QString* out) {
    QString copy = text;
    int pos = 0;
    for (;;) {
        const int open = text.indexOf('\'', pos);
        if (open < 0) break;
        const int close = text.indexOf('\'', open + 1);
        if (close < 0) return false;
        QDate d;
        if (readsAsDate(text.mid(open + 1, close - open - 1), &d)) {
            const QString literal = text.mid(open, close - open + 1);
            copy.replace(
                literal,
                QStringLiteral("TO_DATE('") + d.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("','DD/MM/YYYY')"), CI);
        }
        pos = close + 1;
    }
    // A literal already written as '05/03/2024' and present twice is wrapped on both passes, since
    // each replace reaches every occurrence; a TO_DATE in the input is wrapped again too. Each
    // round takes off nested calls and shortens the text, so the loop ends.
    while (copy.contains(QLatin1String("TO_DATE(TO_DATE("), CI)) {
        copy.replace(QLatin1String("TO_DATE(TO_DATE("), QLatin1String("TO_DATE("), CI);
        copy.replace(QLatin1String("'DD/MM/YYYY'),'DD/MM/YYYY')"), QLatin1String("'DD/MM/YYYY')"), CI);
    }
    *out = copy;
    return true;
}

// Oracle holds an empty text as null, so a comparison with '' matches no row there. The change
// starts at the first "WHERE ", which leaves the assignment in "UPDATE T SET A = '' WHERE B = ''"
// alone and turns the test on B into IS NULL.
QString emptyTextTests(QString text) {
    int at = text.indexOf(QLatin1String("WHERE "), 0, CI);
    if (at < 0) return text;
    text = text.left(at) + replaced(text.mid(at), QStringLiteral("= ''"), QStringLiteral(" IS NULL "));
    at = text.indexOf(QLatin1String("WHERE "), 0, CI);
    return text.left(at) + replaced(text.mid(at), QStringLiteral("=''"), QStringLiteral(" IS NULL "));
}

// Turns the style number of a converted date into Oracle's format: TO_CHAR(FECHA,103) becomes
// TO_CHAR(FECHA,'DD/MM/YYYY'). The nearest opening parenthesis before the 103 must belong to
// TO_CHAR, so other numbers holding 103 stay.
QString dateStyle103(QString text) {
    int pos = 0;
    for (;;) {
        const int at = text.indexOf(QLatin1String("103"), pos);
        if (at < 0) break;
        pos = at;
        const int paren = text.lastIndexOf('(', at);
        if (paren >= 7 && text.mid(paren - 7, 8).compare(QLatin1String("TO_CHAR("), CI) == 0)
            text.replace(at, 3, QStringLiteral("'DD/MM/YYYY'"));
        // Moves past this match even when nothing was replaced, or the same 103 would be found
        // forever.
        pos += 3;
    }
    return text;
}
} // namespace

// The two patterns cannot both match, as one starts with four digits and the other with one or
// two. A time is accepted but dropped, and *date is written only on success.
bool readsAsDate(const QString& text, QDate* date) {
    static const QRegularExpression dmy(QStringLiteral(
        "^\\s*(\\d{1,2})[/\\-.](\\d{1,2})[/\\-.](\\d{2}|\\d{4})(?:[ T]+\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?\\s*$"));
    static const QRegularExpression ymd(
        QStringLiteral("^\\s*(\\d{4})[/\\-.](\\d{1,2})[/\\-.](\\d{1,2})(?:[ T]+\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?\\s*$"));
    int y = 0, m = 0, d = 0;
    auto mt = ymd.match(text);
    if (mt.hasMatch()) {
        y = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        d = mt.captured(3).toInt();
    } else {
        mt = dmy.match(text);
        if (!mt.hasMatch()) return false;
        d = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        y = mt.captured(3).toInt();
        // Two-digit years turn at 30: 29 is read as 2029, 30 as 1930.
        if (mt.captured(3).size() == 2) y += (y < 30 ? 2000 : 1900);
    }
    const QDate r(y, m, d);
    // The patterns check digits only; a day the calendar lacks, such as 31/02/2024, is refused
    // here.
    if (!r.isValid()) return false;
    if (date) *date = r;
    return true;
}

QString dicc(const QString& valor, bool* ok) {
    if (ok) *ok = true;
    // A single word is taken as a bare name, not a statement: LEN becomes LENGTH and the rest goes
    // back unchanged, with ok true.
    if (countWords(valor) <= 1) {
        if (valor.toUpper() == QLatin1String("LEN")) return QStringLiteral("LENGTH");
        return valor;
    }
    QString r = valor;
    if (valor.contains(QLatin1String("top "), CI)) {
        if (!rowLimit(valor, &r)) {
            if (ok) *ok = false;
            return valor;
        }
    }
    // The blank in front keeps the end of a longer name, as in MAXLEN(, from being changed; up to
    // four blanks before the parenthesis are covered.
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        r = replaced(r, QString::fromLatin1(len), QStringLiteral(" LENGTH("));
    r.replace('[', '"').replace(']', '"');
    QString dated;
    if (!dateLiterals(r, &dated)) {
        if (ok) *ok = false;
        return valor;
    }
    r = dated;
    r = replaced(r, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    // Has to run before dateStyle103, which recognises a date style by the TO_CHAR( written here.
    r = replaced(r, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    r = replaced(r, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    r = emptyTextTests(r);
    r = dateStyle103(r);
    r = replaced(r, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    r = replaced(r, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return r;
}

// Clears the caller's own string as well as returning it; runScript takes the blank result as
// nothing to execute.
QString limpiaSentencia(QString& sentencia) {
    if (sentencia.contains(QLatin1String("SET NOCOUNT"), CI) || sentencia.contains(QLatin1String("IF NOT EXIST"), CI))
        sentencia.clear();
    return sentencia;
}

QString normalizeScript(const QString& script) {
    QString s = script;
    s = replaced(s, QStringLiteral("SET NOCOUNT ON"), QString());
    s = replaced(s, QStringLiteral("SET NOCOUNT OFF"), QString());
    s = replaced(s, QStringLiteral(" GO "), QStringLiteral(" "));
    // The separators that include a line break must go before carriage returns become blanks
    // below, or these patterns would no longer match. Line feeds are kept.
    s = replaced(s, QStringLiteral("\r\nGO "), QStringLiteral(" "));
    s = replaced(s, QStringLiteral("\r\nGO\r\n"), QStringLiteral(" "));
    s.replace('\r', ' ');
    // The longer form goes first: replacing "BEGIN TRANS" earlier would turn "BEGIN TRANSACTION"
    // into "SET TRANSACTIONACTION". The same holds for COMMIT and ROLLBACK.
    s = replaced(s, QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION"));
    s = replaced(s, QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION"));
    s = replaced(s, QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"));
    s = replaced(s, QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT"));
    s = replaced(s, QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"));
    s = replaced(s, QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK"));
    return s;
}

namespace {
// The statements the script runner recognises, in this order.
const char* const kKeywords[] = {"INSERT ",         "DELETE ", "UPDATE ",  "CREATE ",      "DROP ",    "ALTER ",
                                 "SET TRANSACTION", "COMMIT",  "ROLLBACK", "IF NOT EXIST", "IF EXIST", "GRANT "};

// Gives the lowest position at or after from where a keyword occurs, or -1. The lowest position
// wins, so the order of the list does not affect the result.
int nextKeyword(const QString& text, int from) {
    int best = -1;
    for (const char* k : kKeywords) {
        const int at = text.indexOf(QLatin1String(k), from, CI);
        if (at >= 0 && (best < 0 || at < best)) best = at;
    }
    return best;
}
} // namespace

// Each round runs the piece from one keyword up to the next: "INSERT INTO T VALUES (1) COMMIT" is
// sent as the insert, then the commit. Text before the first keyword is dropped, and a callback
// that is not set counts as success.
bool runScript(QString& script, long& rows, const ScriptSink& sink) {
    script = normalizeScript(script);
    for (;;) {
        const int start = nextKeyword(script, 0);
        if (start < 0) return true;
        const int next = nextKeyword(script, start + 1);
        const int end = next < 0 ? int(script.size()) : next;
        const QString statement = script.mid(start, end - start).trimmed();
        bool ok = true;
        // A transaction word reaches its callback only when it is the whole piece; with more text
        // after it, the piece goes through dicc to execute.
        if (statement.compare(QLatin1String("SET TRANSACTION"), CI) == 0) {
            ok = sink.begin ? sink.begin() : true;
        } else if (statement.compare(QLatin1String("COMMIT"), CI) == 0) {
            ok = sink.commit ? sink.commit() : true;
        } else if (statement.compare(QLatin1String("ROLLBACK"), CI) == 0) {
            ok = sink.rollback ? sink.rollback() : true;
        } else {
            bool rewritten = true;
            QString sql = dicc(statement, &rewritten);
            if (!rewritten) ok = false;
            else if (!limpiaSentencia(sql).trimmed().isEmpty()) ok = sink.execute ? sink.execute(sql, &rows) : true;
        }
        if (!ok) {
            script = script.mid(start);
            return false;
        }
        // The end lies past start, so the script shrinks on each round and the loop ends.
        script = script.mid(end);
    }
}

} // namespace tv::oracle
