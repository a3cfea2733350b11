// The rewriter's writing section: a statement written out token by token, with the constructs
// that start at a token (TOP, OFFSET, COLLATE, the session's user and clock) rewritten.
#include "platform/db/dialect_rewriter_p.h"

namespace tv::db::dialect::detail {

QString Rewriter::takePending(int i) {
    auto it = pending.find(i);
    if (it == pending.end()) return QString();
    QString s = it.value();
    pending.erase(it);
    return s;
}

QString Rewriter::ident(const QString& name, bool quoted, bool keepCase) const {
    if (pg) {
        // The row identity is a system column: no table can have a column of its name.
        if (!quoted && name.compare(QLatin1String("ctid"), Qt::CaseInsensitive) == 0) return QStringLiteral("ctid");
        if (keepCase) return quoteNativeName(name);
        return pgIdent(name);
    }
    return quoted ? sqliteQuoted(name) : name;
}

// The rewritten text of tokens [a, b).
QString Rewriter::sub(int a, int b) {
    QString out;
    emitRange(a, b, out);
    out += takePending(b);
    return out;
}

void Rewriter::emitRange(int a, int b, QString& out) {
    for (int i = a; i < b;) {
        const QString before = takePending(i);
        if (!before.isEmpty()) {
            // text that opens here goes after the blank that stood before the token
            if (!t[i].ws.isEmpty() && !out.isEmpty() && !out.endsWith(u' ') && !before.startsWith(u' ')) out += u' ';
            out += before;
        }
        if (skip[i]) {
            // a removed hint or owner keeps its blank so neighbours stay apart
            if (!t[i].ws.isEmpty() && !out.endsWith(u' ')) out += u' ';
            ++i;
            continue;
        }
        i = emitOne(i, b, out);
    }
}

// Writes token i (and whatever construct starts there); returns the next token to write.
int Rewriter::emitOne(int i, int b, QString& out) {
    const Token& k = t[i];
    switch (k.kind) {
    case Tk::String: {
        auto lit = literalText.constFind(i);
        out += k.ws + (lit != literalText.constEnd() ? lit.value() : k.text);
        return i + 1;
    }
    case Tk::Number: out += k.ws + k.text; return i + 1;
    case Tk::Go: return i + 1;
    case Tk::Var:
        if (k.up == QLatin1String("@@IDENTITY")) {
            out += k.ws + lastId();
            return i + 1;
        }
        if (k.up == QLatin1String("@@ROWCOUNT")) {
            out += k.ws + (pg ? QStringLiteral("0") : QStringLiteral("changes()"));
            return i + 1;
        }
        out += k.ws + k.text;
        return i + 1;
    case Tk::Punct:
        if (auto op = opText.constFind(i); op != opText.constEnd()) {
            out += k.ws + op.value();
            return i + 1;
        }
        out += k.ws + k.text;
        return i + 1;
    case Tk::Quoted: return emitIdentifier(i, out);
    case Tk::Word: break;
    }
    const QString& u = k.up;
    if (u == QLatin1String("SELECT")) return emitSelect(i, b, out);
    if (u == QLatin1String("OFFSET")) {
        const int next = emitOffsetFetch(i, out);
        if (next > i) return next;
    }
    if (u == QLatin1String("LIKE")) return emitLike(i, false, out);
    if (u == QLatin1String("NOT") && word(i + 1, "LIKE")) return emitLike(i + 1, true, out);
    if (u == QLatin1String("COLLATE")) {
        // the server's collation names: case-sensitive and binary ones compare as written,
        // the others ignore case
        const QString name = i + 1 < size() ? t[i + 1].up : QString();
        const bool exact = name.contains(QLatin1String("_BIN")) || name.contains(QLatin1String("_CS"));
        const bool noAccents = !exact && name.contains(QLatin1String("_AI"));
        out += k.ws + (exact       ? (pg ? QStringLiteral("COLLATE \"C\"") : QStringLiteral("COLLATE BINARY"))
                       : noAccents ? (pg ? QStringLiteral("COLLATE tvciai") : QStringLiteral("COLLATE TVCIAI"))
                                   : (pg ? QStringLiteral("COLLATE tvci") : QStringLiteral("COLLATE TVCI")));
        return i + 2;
    }
    if (u == QLatin1String("CURRENT_TIMESTAMP")) {
        out += k.ws + now();
        return i + 1;
    }
    if (u == QLatin1String("SYSTEM_USER") || u == QLatin1String("SESSION_USER") || u == QLatin1String("CURRENT_USER") ||
        (u == QLatin1String("USER") && !punctAt(i + 1, u'('))) {
        out += k.ws + userExpr();
        return i + 1;
    }
    if (punctAt(i + 1, u'(') && closeOf(i + 1) > 0 && isCall(i)) return emitCall(i, out);
    if (keywords().contains(u)) {
        out += k.ws + k.text;
        return i + 1;
    }
    return emitIdentifier(i, out);
}

int Rewriter::emitIdentifier(int i, QString& out) {
    const Token& k = t[i];
    if (!pg) {
        // SQL Server reads a text column compared with a number as a number ("   1" = 1)
        const int e = atomEnd(i);
        if (e > i && atomType(i, e) == Ty::Text && comparedWithNumber(i, e)) {
            out += k.ws + QStringLiteral("CAST(") + identAt(i);
            for (int j = i + 1; j < e; ++j) out += t[j].ws + (t[j].kind == Tk::Punct ? t[j].text : identAt(j));
            out += QStringLiteral(" AS NUMERIC)");
            return e;
        }
    }
    out += k.ws + identAt(i);
    return i + 1;
}

bool Rewriter::isComparison(const Token& k) {
    if (k.kind != Tk::Punct) return false;
    return k.text == QLatin1String("=") || k.text == QLatin1String("<>") || k.text == QLatin1String("!=") ||
           k.text == QLatin1String("<") || k.text == QLatin1String(">") || k.text == QLatin1String("<=") ||
           k.text == QLatin1String(">=");
}

bool Rewriter::comparedWithNumber(int s, int e) const {
    auto numberAt = [&](int j) {
        if (j < 0 || j >= size()) return false;
        if (t[j].kind == Tk::Number) return true;
        return t[j].punct(u'-') && j + 1 < size() && t[j + 1].kind == Tk::Number;
    };
    if (e < size() && isComparison(t[e]) && numberAt(e + 1)) {
        const int after = t[e + 1].kind == Tk::Number ? e + 2 : e + 3;
        return !(after < size() && t[after].kind == Tk::Punct && QStringLiteral("+-*/%").contains(t[after].text));
    }
    if (s >= 2 && isComparison(t[s - 1]) && t[s - 2].kind == Tk::Number)
        return !(s >= 3 && t[s - 3].kind == Tk::Punct && QStringLiteral("+-*/%").contains(t[s - 3].text));
    return false;
}

bool Rewriter::isCall(int i) const {
    if (knownFunctions().contains(t[i].up)) return true;
    if (i > 0 && t[i - 1].kind == Tk::Word) {
        static const QSet<QString> tableContext = {
            QStringLiteral("INTO"), QStringLiteral("INSERT"), QStringLiteral("TABLE"),  QStringLiteral("REFERENCES"),
            QStringLiteral("ON"),   QStringLiteral("VIEW"),   QStringLiteral("INDEX"),  QStringLiteral("KEY"),
            QStringLiteral("FROM"), QStringLiteral("JOIN"),   QStringLiteral("UPDATE"), QStringLiteral("EXISTS"),
            QStringLiteral("IN"),   QStringLiteral("AS"),     QStringLiteral("VALUES"), QStringLiteral("DELETE")};
        if (tableContext.contains(t[i - 1].up)) return false;
    }
    if (i > 0 && t[i - 1].punct(u'.')) return false;
    // WITH name (columns) AS (...): a common table expression, not a call
    const int c = closeOf(i + 1);
    if (c > 0 && word(c + 1, "AS") && punctAt(c + 2, u'(')) return false;
    return !keywords().contains(t[i].up);
}

QString Rewriter::identAt(int i) const {
    const Token& k = t[i];
    const bool quoted = k.kind == Tk::Quoted;
    if (pg) {
        if (keepAlias.contains(i)) return ident(k.text, quoted, true);
        if (orderByFrom >= 0 && i > orderByFrom && !punctAt(i - 1, u'.') && !punctAt(i + 1, u'.')) {
            auto it = aliasSpelling.constFind(k.up);
            if (it != aliasSpelling.constEnd()) return ident(it.value(), true, true);
        }
    }
    return ident(k.text, quoted);
}

QString Rewriter::now() const {
    return pg ? QStringLiteral("LOCALTIMESTAMP(3)") : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now','localtime')");
}

// the login, compared ignoring case like the user names it is matched with
QString Rewriter::userExpr() const {
    return pg ? QStringLiteral("(CAST(SESSION_USER AS text) COLLATE tvci)") : QStringLiteral("tv_system_user()");
}

// SELECT [DISTINCT] TOP n [PERCENT] ... -> SELECT [DISTINCT] ... LIMIT n. In a branch of a
// UNION the branch becomes a derived table, so the limit stays with it.
int Rewriter::emitSelect(int i, int b, QString& out) {
    QString head = t[i].ws + t[i].text;
    int k = i + 1;
    const bool distinct = word(k, "DISTINCT");
    if (word(k, "DISTINCT") || word(k, "ALL")) {
        head += t[k].ws + t[k].text;
        ++k;
    }
    if (!word(k, "TOP")) {
        out += head;
        return k;
    }
    int n = k + 1;
    QString count;
    if (punctAt(n, u'(') && closeOf(n) > 0) {
        count = sub(n + 1, closeOf(n)).trimmed();
        n = closeOf(n) + 1;
    } else if (n < b) {
        count = t[n].text;
        ++n;
    }
    bool percent = false;
    if (word(n, "PERCENT")) {
        percent = true;
        ++n;
    }
    if (word(n, "WITH") && word(n + 1, "TIES")) n += 2;

    const int end = scopeEnd(i, b);
    const bool laterBranch = i > 0 &&
                             (t[i - 1].is("UNION") || t[i - 1].is("ALL") || t[i - 1].is("EXCEPT") || t[i - 1].is("INTERSECT"));
    int branchEnd = -1, orderAt = -1;
    for (int j = n; j < end; ++j) {
        if (t[j].punct(u'(') && closeOf(j) > 0) {
            j = closeOf(j);
            continue;
        }
        if (t[j].is("UNION") || t[j].is("EXCEPT") || t[j].is("INTERSECT")) {
            branchEnd = j;
            break;
        }
        if (t[j].is("ORDER") && word(j + 1, "BY")) {
            orderAt = j;
            if (laterBranch) {
                branchEnd = j;
                break;
            } // the ORDER BY of the whole UNION
        }
    }
    if (laterBranch && branchEnd < 0) branchEnd = end;
    const int queryEnd = branchEnd >= 0 ? branchEnd : (orderAt >= 0 ? orderAt : end);

    QString limit;
    if (!percent) limit = QStringLiteral(" LIMIT ") + count;
    else if (count != QLatin1String("100")) {
        // n PERCENT of the rows the query gives, rounded up as the server does
        const QString counted = QStringLiteral("SELECT ") + (distinct ? QStringLiteral("DISTINCT ") : QString()) +
                                sourceText(n, queryEnd);
        Rewriter inner(tokenize(counted), be, colTypes, database);
        const QList<Step> steps = inner.batch();
        const QString q = steps.isEmpty() ? QStringLiteral("SELECT 1") : steps.first().sql;
        limit = QStringLiteral(" LIMIT (SELECT (COUNT(*) * (%1) + 99) / 100 FROM (%2) AS tv_percent)").arg(count, q);
    }
    if (branchEnd >= 0 && !limit.isEmpty()) {
        out += t[i].ws + QStringLiteral("SELECT * FROM (") + head.trimmed();
        addPending(branchEnd, limit + QStringLiteral(") AS tv_top "));
    } else {
        out += head;
        if (!limit.isEmpty()) addPending(end, limit);
    }
    if (n < size() && t[n].ws.isEmpty()) out += u' ';
    return n;
}

// ORDER BY ... OFFSET n ROWS [FETCH NEXT m ROWS ONLY] with numbers: PostgreSQL reads it as
// written, SQLite as LIMIT m OFFSET n (LIMIT -1 without FETCH). Returns i when the words do not
// form that clause.
int Rewriter::emitOffsetFetch(int i, QString& out) {
    auto rowsWord = [&](int k) { return word(k, "ROWS") || word(k, "ROW"); };
    int k = i + 1;
    if (k >= size() || t[k].kind != Tk::Number || !rowsWord(k + 1)) return i;
    const QString offset = t[k].text;
    k += 2;
    QString fetch;
    if (word(k, "FETCH") && (word(k + 1, "NEXT") || word(k + 1, "FIRST")) && k + 2 < size() && t[k + 2].kind == Tk::Number &&
        rowsWord(k + 3) && word(k + 4, "ONLY")) {
        fetch = t[k + 2].text;
        k += 5;
    }
    if (pg)
        out += t[i].ws + QStringLiteral("OFFSET ") + offset + QStringLiteral(" ROWS") +
               (fetch.isEmpty() ? QString() : QStringLiteral(" FETCH NEXT ") + fetch + QStringLiteral(" ROWS ONLY"));
    else
        out += t[i].ws + QStringLiteral("LIMIT ") + (fetch.isEmpty() ? QStringLiteral("-1") : fetch) +
               QStringLiteral(" OFFSET ") + offset;
    return k;
}

// The text of tokens [a, b) as SQL Server text again (for a query written twice).
QString Rewriter::sourceText(int a, int b) const {
    QString out;
    for (int k = a; k < b && k < size(); ++k) {
        const Token& x = t[k];
        out += x.ws;
        if (x.kind == Tk::Quoted) {
            QString n = x.text;
            n.replace(u']', QLatin1String("]]"));
            out += u'[' + n + u']';
        } else out += x.text;
    }
    return out;
}

// The end of the query that SELECT at s opens: its closing parenthesis or the statement's end.
int Rewriter::scopeEnd(int s, int b) const {
    for (int j = s + 1; j < b; ++j) {
        if (t[j].punct(u'(')) {
            const int c = closeOf(j);
            if (c > 0) {
                j = c;
                continue;
            }
        }
        if (t[j].punct(u')')) return j;
        if (t[j].punct(u';')) return j;
    }
    return qMin(b, stmtEnd);
}

} // namespace tv::db::dialect::detail
