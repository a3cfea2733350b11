// The SQL Server dialect the program writes, rewritten for SQLite and PostgreSQL.
//
// A batch is tokenized once, split into statements (';', GO lines, or the start of the next
// statement, since SQL Server needs no separator), and IF / BEGIN...END / EXEC('...') become
// steps for the connection. Each statement is then written out token by token with the
// rewrites below; string literals are copied unchanged (only the N prefix goes).
//
// Identifiers: SQLite compares names ignoring case, so they stay as written ([x] becomes "x").
// PostgreSQL folds unquoted names to lower case while SQL Server keeps them as written and
// matches them ignoring case, so on PostgreSQL every identifier is written upper-case and
// quoted: CREATE TABLE Ma_Cuentas (Codigo ...) and select codigo from MA_CUENTAS meet on
// "MA_CUENTAS"."CODIGO". The aliases that name the result columns of a query (AS Alias in
// the outer select list) keep their case there, so captions read as written.
#include "platform/db/dialect_rewriter_p.h"
#include "platform/db/procedures.h"
#include "platform/db/driver.h"
#include <QDate>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <utility>

namespace tv::db::dialect::detail {

bool isDateAdType(int t) {
    return t == adtype::Date || t == adtype::DBDate || t == adtype::DBTime || t == adtype::DBTimeStamp || t == adtype::FileTime ||
           t == adtype::DBFileTime;
}

const QSet<QString>& keywords() {
    static const QSet<QString> k = [] {
        QSet<QString> s;
        for (const char* w :
             {"ADD",          "ALL",       "ALTER",        "AND",        "ANY",      "AS",          "ASC",
              "BEGIN",        "BETWEEN",   "BY",           "CASCADE",    "CASE",     "CHECK",       "CLUSTERED",
              "COLLATE",      "COLUMN",    "COMMIT",       "CONSTRAINT", "CREATE",   "CROSS",       "CURRENT_TIMESTAMP",
              "DEFAULT",      "DELETE",    "DESC",         "DISTINCT",   "DROP",     "ELSE",        "END",
              "ESCAPE",       "EXCEPT",    "EXEC",         "EXECUTE",    "EXISTS",   "FOREIGN",     "FROM",
              "FULL",         "GROUP",     "HAVING",       "IF",         "IN",       "INDEX",       "INNER",
              "INSERT",       "INTERSECT", "INTO",         "IS",         "JOIN",     "KEY",         "LEFT",
              "LIKE",         "NOCHECK",   "NONCLUSTERED", "NOT",        "NULL",     "ON",          "OR",
              "ORDER",        "OUTER",     "OVER",         "PERCENT",    "PRIMARY",  "PROCEDURE",   "REFERENCES",
              "RIGHT",        "ROLLBACK",  "SELECT",       "SET",        "SOME",     "SYSTEM_USER", "SESSION_USER",
              "CURRENT_USER", "TABLE",     "THEN",         "TOP",        "TRAN",     "TRANSACTION", "TRUNCATE",
              "UNION",        "UNIQUE",    "UPDATE",       "VALUES",     "VIEW",     "WHEN",        "WHERE",
              "WITH",         "IDENTITY",  "PARTITION",    "NOLOCK",     "RECURSIVE"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return k;
}

// Words that begin a statement: where one stands at the top level, the statement before it ends
// (with the exceptions of continuesStatement).
const QSet<QString>& startWords() {
    static const QSet<QString> k = [] {
        QSet<QString> s;
        for (const char* w : {"SELECT", "INSERT", "UPDATE", "DELETE",   "CREATE", "DROP",   "ALTER",   "TRUNCATE",
                              "IF",     "BEGIN",  "COMMIT", "ROLLBACK", "SET",    "EXEC",   "EXECUTE", "DECLARE",
                              "PRINT",  "USE",    "GRANT",  "REVOKE",   "WHILE",  "RETURN", "SAVE",    "DENY"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return k;
}

const QSet<QString>& tableHints() {
    static const QSet<QString> k = [] {
        QSet<QString> s;
        for (const char* w : {"NOLOCK",
                              "NOEXPAND",
                              "INDEX",
                              "READUNCOMMITTED",
                              "READCOMMITTED",
                              "REPEATABLEREAD",
                              "SERIALIZABLE",
                              "ROWLOCK",
                              "PAGLOCK",
                              "TABLOCK",
                              "TABLOCKX",
                              "UPDLOCK",
                              "XLOCK",
                              "HOLDLOCK",
                              "READPAST",
                              "NOWAIT",
                              "FORCESEEK",
                              "FORCESCAN",
                              "READCOMMITTEDLOCK",
                              "FASTFIRSTROW",
                              "KEEPIDENTITY",
                              "KEEPDEFAULTS",
                              "IGNORE_CONSTRAINTS"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return k;
}

// Functions the rewriter knows by name: a word followed by "(" is a call only when it is one of
// these or stands where a table name cannot (INSERT INTO T (a, b) is not a call).
const QSet<QString>& knownFunctions() {
    static const QSet<QString> k = [] {
        QSet<QString> s;
        for (const char* w :
             {"ISNULL",        "COALESCE",    "NULLIF",     "GETDATE",   "SYSDATETIME", "GETUTCDATE",     "LEN",
              "DATALENGTH",    "CHARINDEX",   "SUBSTRING",  "LEFT",      "RIGHT",       "REPLACE",        "LTRIM",
              "RTRIM",         "UPPER",       "LOWER",      "CONVERT",   "CAST",        "COUNT",          "SUM",
              "MAX",           "MIN",         "AVG",        "ROUND",     "ABS",         "FLOOR",          "CEILING",
              "YEAR",          "MONTH",       "DAY",        "DATEADD",   "DATEDIFF",    "REPLICATE",      "SPACE",
              "CHAR",          "NCHAR",       "ASCII",      "UNICODE",   "OBJECT_ID",   "OBJECTPROPERTY", "SCOPE_IDENTITY",
              "IDENT_CURRENT", "SUSER_SNAME", "SUSER_NAME", "USER_NAME", "NEWID",       "POWER",          "SQRT",
              "SIGN",          "REVERSE",     "EXISTS",     "STR",       "ROW_NUMBER",  "RANK",           "DENSE_RANK",
              "TRIM",          "CONCAT"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return k;
}

const QSet<QString>& textTypeNames() {
    static const QSet<QString> k = {QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR"), QStringLiteral("CHAR"),
                                    QStringLiteral("NCHAR"),   QStringLiteral("TEXT"),     QStringLiteral("NTEXT"),
                                    QStringLiteral("SYSNAME"), QStringLiteral("CHARACTER")};
    return k;
}
const QSet<QString>& dateTypeNames() {
    static const QSet<QString> k = {QStringLiteral("DATETIME"), QStringLiteral("SMALLDATETIME"), QStringLiteral("DATE"),
                                    QStringLiteral("DATETIME2"), QStringLiteral("TIME")};
    return k;
}

// A date literal in a form the server reads whatever its settings ('yyyymmdd', 'yyyy-mm-dd',
// 'yyyy-mm-ddThh:mm:ss[.mmm]') or in the day-month-year form of the suite's logins
// ('dd/mm/yyyy [hh:mm[:ss]]'; month first when asked), written as ISO 'yyyy-mm-dd[ hh:mm:ss[.mmm]]'.
// Empty when the text is none of them or not a real date. A blank text is the server's zero
// date, 1900-01-01, which the suite's stored data and its other programs rely on.
QString isoDateLiteral(const QString& text, bool monthFirst) {
    if (text.trimmed().isEmpty()) return QStringLiteral("1900-01-01 00:00:00");
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(?:(\\d{4})(\\d{2})(\\d{2})|(\\d{4})-(\\d{1,2})-(\\d{1,2})|(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2}))"
        "(?:(?:\\s+|T)(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3})\\d*)?)?\\s*([AaPp][Mm])?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return QString();
    int y, mo, d;
    if (!m.captured(1).isEmpty()) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
    } else if (!m.captured(4).isEmpty()) {
        y = m.captured(4).toInt();
        mo = m.captured(5).toInt();
        d = m.captured(6).toInt();
    } else {
        d = m.captured(7).toInt();
        mo = m.captured(8).toInt();
        if (monthFirst) std::swap(d, mo);
        y = m.captured(9).toInt();
        if (m.captured(9).size() == 2) y += y < 50 ? 2000 : 1900; // the server's two-digit year cutoff
    }
    const QDate date(y, mo, d);
    if (!date.isValid()) return QString();
    QString out = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (m.captured(10).isEmpty()) return out;
    int h = m.captured(10).toInt();
    const int mi = m.captured(11).toInt(), se = m.captured(12).toInt();
    const QString ampm = m.captured(14).toUpper();
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12) return QString();
        if (ampm == QLatin1String("AM") && h == 12) h = 0;
        else if (ampm == QLatin1String("PM") && h < 12) h += 12;
    }
    if (h > 23 || mi > 59 || se > 59) return QString();
    out += QStringLiteral(" %1:%2:%3").arg(h, 2, 10, QChar(u'0')).arg(mi, 2, 10, QChar(u'0')).arg(se, 2, 10, QChar(u'0'));
    if (!m.captured(13).isEmpty()) out += u'.' + m.captured(13).leftJustified(3, u'0');
    return out;
}

QString pgIdent(const QString& name) { return quoteNativeName(name.toUpper()); }
QString sqliteQuoted(const QString& name) { return quoteNativeName(name); }

Rewriter::Rewriter(const QList<Token>& toks, Backend b, const ColumnTypes* types, const QString& database)
    : t(toks), be(b), pg(b == Backend::PostgreSQL), colTypes(types), database(database) {
    const int n = int(t.size());
    match.fill(-1, n);
    QList<int> stack;
    for (int i = 0; i < n; ++i) {
        if (t[i].punct(u'(')) stack.append(i);
        else if (t[i].punct(u')') && !stack.isEmpty()) {
            const int o = stack.takeLast();
            match[o] = i;
            match[i] = o;
        }
    }
    skip.fill(false, n);
    markSkips();
}

QList<Step> Rewriter::batch() {
    QList<Step> out;
    int i = 0;
    const int n = int(t.size());
    while (i < n) {
        const int before = i;
        out += one(i, n);
        if (i == before) ++i; // never stall on a stray token
    }
    return out;
}

// Table hints, owner prefixes: removed before anything else looks at the tokens.
void Rewriter::markSkips() {
    const int n = size();
    for (int i = 0; i < n; ++i) {
        // WITH (NOLOCK), with(nolock, index(ix)), WITH(NOEXPAND)
        if (t[i].is("WITH") && punctAt(i + 1, u'(') && closeOf(i + 1) > 0 && isHintList(i + 2, closeOf(i + 1))) {
            const int e = closeOf(i + 1);
            for (int k = i; k <= e; ++k) skip[k] = true;
            i = e;
            continue;
        }
        // T (nolock)
        if (punctAt(i, u'(') && closeOf(i) > 0 && i > 0 && isIdent(i - 1) && isHintList(i + 1, closeOf(i)) &&
            (t[i + 1].is("NOLOCK") || t[i + 1].is("NOEXPAND") || t[i + 1].is("READUNCOMMITTED"))) {
            const int e = closeOf(i);
            for (int k = i; k <= e; ++k) skip[k] = true;
            i = e;
            continue;
        }
        // [db].dbo.T, db..T: the database's own tables read as themselves; another
        // database's cannot be reached from this session
        if ((t[i].kind == Tk::Word || t[i].kind == Tk::Quoted) && !(i > 0 && punctAt(i - 1, u'.')) &&
            !keywords().contains(t[i].up) && punctAt(i + 1, u'.')) {
            int k = i + 2;
            if (k < n && (t[k].kind == Tk::Word || t[k].kind == Tk::Quoted) && t[k].up == QLatin1String("DBO") &&
                punctAt(k + 1, u'.'))
                k += 2;
            else if (punctAt(k, u'.')) k += 1;
            else k = -1;
            if (k > 0 && k < n && (t[k].kind == Tk::Word || t[k].kind == Tk::Quoted)) {
                if (database.isEmpty() || t[i].text.compare(database, Qt::CaseInsensitive) != 0)
                    otherDatabase.insert(i, sourceText(i, k + 1).trimmed());
                for (int j = i; j < k; ++j) skip[j] = true;
                i = k;
                continue;
            }
        }
        // dbo.T, [dbo].[T]
        if ((t[i].kind == Tk::Word || t[i].kind == Tk::Quoted) && t[i].up == QLatin1String("DBO") && punctAt(i + 1, u'.') &&
            i + 2 < n && (t[i + 2].kind == Tk::Word || t[i + 2].kind == Tk::Quoted) && !(i > 0 && punctAt(i - 1, u'.'))) {
            skip[i] = skip[i + 1] = true;
            // keep the blank that stood before the owner
            continue;
        }
    }
}

bool Rewriter::isHintList(int a, int b) const {
    if (a >= b) return false;
    for (int k = a; k < b; ++k) {
        if (t[k].kind == Tk::Word && tableHints().contains(t[k].up)) {
            if (punctAt(k + 1, u'(') && closeOf(k + 1) > 0) k = closeOf(k + 1);
            continue;
        }
        if (t[k].punct(u',')) continue;
        return false;
    }
    return true;
}

} // namespace tv::db::dialect::detail

namespace tv::db::dialect {

using namespace detail;

namespace {
ColumnType typeOfDeclared(const QString& declared) {
    ColumnType c;
    const QString d = declared.trimmed().toLower();
    // PostgreSQL keeps money columns as numeric(19,4)
    c.adType = d == QLatin1String("numeric(19,4)") ? adtype::Currency : adTypeFromDeclared(declared);
    if (d == QLatin1String("character")) c.adType = adtype::VarChar; // bpchar: our text columns
    static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    if (c.adType == adtype::Currency) {
        c.scale = 4;
        c.precision = 19;
    } else if (c.adType == adtype::Numeric || c.adType == adtype::Decimal) {
        const auto m = re.match(d);
        c.scale = m.hasMatch() ? m.captured(2).toInt() : 0;
        c.precision = m.hasMatch() ? m.captured(1).toInt() : 18;
    } else if (isTextType(c.adType)) {
        const auto m = re.match(d);
        if (m.hasMatch()) c.length = m.captured(1).toInt();
    }
    return c;
}
} // namespace

ColumnType columnTypeFromDeclared(const QString& declared, bool notNull) {
    // A catalogue declares a handful of types over and over: each is worked out once.
    static QMutex mutex;
    static QHash<QString, ColumnType> known;
    ColumnType c;
    {
        QMutexLocker lock(&mutex);
        const auto it = known.constFind(declared);
        if (it != known.cend()) {
            c = *it;
        } else {
            c = typeOfDeclared(declared);
            if (known.size() >= 4096) known.clear(); // bounded, whatever a catalogue declares
            known.insert(declared, c);
        }
    }
    c.notNull = notNull;
    return c;
}

ViewShape viewShape(const QString& selectText) {
    ViewShape v;
    const QList<Token> t = tokenize(selectText);
    const int n = int(t.size());
    int i = 0;
    while (i < n && !t[i].is("SELECT")) ++i;
    if (i >= n) return v;
    ++i;
    bool simple = true;
    if (i < n && (t[i].is("DISTINCT") || t[i].is("TOP"))) simple = false;
    // the select list, items at depth 0 up to FROM
    struct Item {
        int a, b;
    };
    QList<Item> items;
    int depth = 0, start = i;
    for (; i < n; ++i) {
        if (t[i].punct(u'(')) ++depth;
        else if (t[i].punct(u')')) --depth;
        else if (depth == 0 && t[i].punct(u',')) {
            items.append({start, i});
            start = i + 1;
        } else if (depth == 0 && t[i].is("FROM")) break;
    }
    items.append({start, i});
    // the FROM list: tables, their aliases, which sit on the outer side of a join
    QHash<QString, QString> alias; // alias or table -> table
    QSet<QString> outer;
    QStringList tables;
    bool anyRightOrFull = false;
    int fromEnd = i;
    depth = 0;
    for (int k = i + 1; k < n; ++k) {
        const Token& x = t[k];
        if (x.punct(u'(')) {
            ++depth;
            continue;
        }
        if (x.punct(u')')) {
            if (--depth < 0) break;
            continue;
        }
        if (depth == 0 && (x.is("WHERE") || x.is("GROUP") || x.is("HAVING") || x.is("ORDER") || x.is("UNION") || x.is("EXCEPT") ||
                           x.is("INTERSECT") || x.is("LIMIT"))) {
            fromEnd = k;
            break;
        }
        fromEnd = k + 1;
        if (x.is("RIGHT") || x.is("FULL")) anyRightOrFull = true;
        const Token& prev = t[k - 1];
        const bool tablePlace = prev.is("FROM") || prev.is("JOIN") || prev.punct(u',') || (prev.punct(u'(') && !x.is("SELECT"));
        if (!tablePlace || !(x.kind == Tk::Word || x.kind == Tk::Quoted) || x.is("SELECT")) continue;
        QString table = x.up;
        int q = k + 1;
        if (q + 1 < n && t[q].punct(u'.') && (t[q + 1].kind == Tk::Word || t[q + 1].kind == Tk::Quoted)) { // owner.table
            table = t[q + 1].up;
            q += 2;
        }
        tables << table;
        alias.insert(table, table);
        if (q < n && t[q].is("AS")) ++q;
        if (q < n && (t[q].kind == Tk::Quoted || (t[q].kind == Tk::Word && !keywords().contains(t[q].up)))) {
            alias.insert(t[q].up, table);
            q += 1;
        }
        int b = k - 1;
        while (b >= 0 && t[b].punct(u'(')) --b;
        if (b >= 1 && t[b].is("JOIN") && (t[b - 1].is("LEFT") || (t[b - 1].is("OUTER") && b >= 2 && t[b - 2].is("LEFT"))))
            outer.insert(table);
        k = q - 1;
    }
    if (anyRightOrFull)
        for (const QString& tb : tables) outer.insert(tb);
    if (tables.size() != 1) simple = false;
    for (int k = fromEnd; k < n; ++k)
        if (t[k].is("GROUP") || t[k].is("HAVING") || t[k].is("UNION") || t[k].is("EXCEPT") || t[k].is("INTERSECT") ||
            t[k].is("LIMIT"))
            simple = false;
    for (const Item& it : items) {
        ViewShape::Column c;
        int a = it.a, b = it.b;
        if (b - a == 1 && t[a].punct(u'*')) {
            c.name = QStringLiteral("*");
            c.table = tables.size() == 1 ? tables.first() : QString();
            v.columns << c;
            continue;
        }
        // name [AS alias] | q.name [AS alias] | q.*
        QString qualifier;
        int k = a;
        if (k + 2 < b && t[k + 1].punct(u'.')) {
            qualifier = t[k].up;
            k += 2;
        }
        if (k < b && t[k].punct(u'*') && k + 1 == b) {
            c.name = QStringLiteral("*");
            c.table = alias.value(qualifier);
            v.columns << c;
            continue;
        }
        const bool plainName = k < b && (t[k].kind == Tk::Quoted || (t[k].kind == Tk::Word && !keywords().contains(t[k].up)));
        int rest = k + 1;
        QString name = plainName ? t[k].up : QString();
        if (plainName && rest < b && t[rest].is("AS")) ++rest;
        if (rest + 1 == b && (t[rest].kind == Tk::Word || t[rest].kind == Tk::Quoted)) {
            c.name = t[rest].up;
            ++rest;
        }
        if (plainName && rest == b) {
            c.column = name;
            c.table = qualifier.isEmpty() ? (tables.size() == 1 ? tables.first() : QString()) : alias.value(qualifier);
            if (c.name.isEmpty()) c.name = name;
        } else {
            // a computed column: its name is the last word after AS, if any
            if (c.name.isEmpty() && b - a >= 2 && t[b - 2].is("AS")) c.name = t[b - 1].up;
        }
        c.outerSide = outer.contains(c.table);
        v.columns << c;
    }
    v.simple = simple;
    if (simple) {
        v.table = tables.first();
        for (int k = fromEnd; k < n; ++k)
            if (t[k].is("WHERE")) {
                QString w;
                for (int q = k + 1; q < n; ++q) {
                    w += t[q].ws;
                    if (t[q].kind == Tk::Quoted) w += quoteNativeName(t[q].text);
                    else w += t[q].text;
                }
                v.where = w.trimmed();
                break;
            }
    }
    return v;
}

void resolveViewColumns(ColumnTypes& types, const QHash<QString, QString>& views) {
    for (auto it = views.constBegin(); it != views.constEnd(); ++it) {
        const ViewShape shape = viewShape(it.value());
        for (const ViewShape::Column& c : shape.columns) {
            if (c.name == QLatin1String("*") || c.column.isEmpty() || c.outerSide) continue;
            const auto base = types.constFind(c.table + u'.' + c.column);
            auto mine = types.find(it.key() + u'.' + c.name);
            if (base != types.constEnd() && mine != types.end()) mine->notNull = base->notNull;
        }
        for (const ViewShape::Column& c : shape.columns) {
            if (c.name != QLatin1String("*") || c.table.isEmpty()) continue;
            const QString prefix = c.table + u'.';
            for (auto b = types.constBegin(); b != types.constEnd(); ++b) {
                if (!b.key().startsWith(prefix)) continue;
                auto mine = types.find(it.key() + u'.' + b.key().mid(prefix.size()));
                if (mine != types.end()) mine->notNull = b->notNull && !shape.columns.isEmpty() && !c.outerSide;
            }
        }
    }
}

QList<Step> rewrite(const QString& sqlServerText, Backend backend, const ColumnTypes* columnTypes, const QString& database) {
    return rewriteExpanded(procedures::expandFunctions(sqlServerText), backend, columnTypes, database);
}

QList<Step> rewriteExpanded(const QString& expandedText, Backend backend, const ColumnTypes* columnTypes,
                            const QString& database) {
    const QList<Token> toks = tokenize(expandedText);
    Rewriter r(toks, backend, columnTypes, database);
    QList<Step> steps = r.batch();
    splitBoundLikes(steps);
    return steps;
}

QString numberedMarks(const QString& step, Backend backend) {
    const bool pg = backend == Backend::PostgreSQL;
    QString out;
    out.reserve(step.size() + 8);
    int n = 0;
    bool literal = false;
    for (const QChar ch : step) {
        if (ch == QLatin1Char('\'')) literal = !literal;
        if (ch == QLatin1Char('?') && !literal) out += (pg ? QStringLiteral("$") : QStringLiteral("?")) + QString::number(++n);
        else out += ch;
    }
    return out;
}

} // namespace tv::db::dialect
