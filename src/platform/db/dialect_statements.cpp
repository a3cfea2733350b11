// The rewriter's statements section: each kind of statement written as its backend takes it.
#include "platform/db/dialect_rewriter_p.h"

namespace tv::db::dialect::detail {

QList<Step> Rewriter::statement(int s, int e) {
    QList<Step> out;
    const QString first = t[s].up;
    auto exec = [&](const QString& sql, bool ddl) {
        Step st;
        st.sql = sql.trimmed();
        st.ddl = ddl;
        if (!st.sql.isEmpty()) out << st;
    };
    if (first == QLatin1String("CREATE")) {
        int k = s + 1;
        if (word(k, "TABLE")) {
            exec(createTable(s, e), true);
            return out;
        }
        if (word(k, "VIEW")) {
            exec(createView(s, e), true);
            // PostgreSQL keeps a view's column names in upper case, the way this rewriter
            // writes every name; the spelling the view gives them goes in each column's
            // comment, where the driver reads it back for the result's column names.
            if (!out.isEmpty() && pg && !viewSpellings.isEmpty()) {
                QStringList c;
                for (const QString& n : std::as_const(viewSpellings))
                    c << QStringLiteral("COMMENT ON COLUMN ") + viewName + u'.' + pgIdent(n) + QStringLiteral(" IS ") +
                             quoteLiteral(n);
                out.last().after = c.join(QStringLiteral("; "));
            }
            if (!out.isEmpty() && !pg) {
                int n = k + 1;
                while (n < e && skip[n]) ++n;
                if (n < e) out.last().view = t[n].text;
            }
            return out;
        }
        bool unique = false;
        if (word(k, "UNIQUE")) {
            unique = true;
            ++k;
        }
        if (word(k, "CLUSTERED") || word(k, "NONCLUSTERED")) ++k;
        if (word(k, "INDEX")) {
            exec(createIndex(k + 1, e, unique), true);
            return out;
        }
        exec(expressionText(s, e, false), true);
        return out;
    }
    if (first == QLatin1String("ALTER") && word(s + 1, "TABLE")) {
        for (const QString& sql : alterTable(s, e)) exec(sql, true);
        return out;
    }
    if (first == QLatin1String("DROP")) {
        if (word(s + 1, "INDEX")) {
            // DROP INDEX T.IX / DROP INDEX IX ON T
            int k = s + 2;
            QString name;
            if (k < e) name = t[k].text;
            if (punctAt(k + 1, u'.') && k + 2 < e) name = t[k + 2].text;
            exec(QStringLiteral("DROP INDEX ") + ident(name, false), true);
            return out;
        }
        exec(expressionText(s, e, false), true);
        return out;
    }
    if (first == QLatin1String("TRUNCATE") && word(s + 1, "TABLE")) {
        const QString table = expressionText(s + 2, e, false).trimmed();
        exec(pg ? QStringLiteral("TRUNCATE TABLE ") + table + QStringLiteral(" RESTART IDENTITY")
                : QStringLiteral("DELETE FROM ") + table,
             false);
        return out;
    }
    if (first == QLatin1String("DELETE") || first == QLatin1String("UPDATE")) {
        const QString joined = writeThroughJoins(s, e);
        if (!joined.isEmpty()) {
            exec(joined, false);
            return out;
        }
    }
    if ((first == QLatin1String("DELETE") || first == QLatin1String("UPDATE")) && word(s + 1, "TOP")) {
        exec(writeTop(s, e), false);
        return out;
    }
    if (first == QLatin1String("WITH") && pg && recursiveCte(s, e)) {
        exec(QStringLiteral("WITH RECURSIVE") + expressionText(s + 1, e, true), false);
        return out;
    }
    if (first == QLatin1String("DELETE") && !word(s + 1, "FROM")) {
        exec(QStringLiteral("DELETE FROM") + expressionText(s + 1, e, false), false);
        return out;
    }
    if (first == QLatin1String("INSERT") && !word(s + 1, "INTO")) {
        exec(QStringLiteral("INSERT INTO") + expressionText(s + 1, e, false), false);
        return out;
    }
    const bool query = first == QLatin1String("SELECT") || first == QLatin1String("WITH");
    exec(expressionText(s, e, query), false);
    if (query && !pg && !out.isEmpty()) out.last().dateColumns = dateColumns(s, e);
    return out;
}

// The SELECT of the main query of [a, e): after the common table expressions of a WITH.
int Rewriter::mainSelect(int a, int e) const {
    if (!word(a, "WITH")) return a;
    int j = a + 1;
    while (j < e && (t[j].kind == Tk::Word || t[j].kind == Tk::Quoted)) {
        int k = j + 1;
        if (punctAt(k, u'(') && closeOf(k) > 0) k = closeOf(k) + 1;
        if (!word(k, "AS") || closeOf(k + 1) < 0) return -1;
        j = closeOf(k + 1) + 1;
        if (!punctAt(j, u',')) break;
        ++j;
    }
    return j;
}

// The first token of the select list of the SELECT at k: after DISTINCT or ALL and TOP.
int Rewriter::selectListStart(int k) const {
    int j = k + 1;
    if (word(j, "DISTINCT") || word(j, "ALL")) ++j;
    if (word(j, "TOP")) {
        ++j;
        j = punctAt(j, u'(') && closeOf(j) > 0 ? closeOf(j) + 1 : j + 1;
        if (word(j, "PERCENT")) ++j;
        if (word(j, "WITH") && word(j + 1, "TIES")) j += 2;
    }
    return j;
}

// SQLite: the result columns of the query [a, e) that hold dates made by an expression
// (DATEADD, GETDATE(), MAX of a date ...), which the backend would give as bare texts.
// Indexes from the start, or from the end (-1 the last) for columns after a "*".
QList<int> Rewriter::dateColumns(int a, int e) const {
    a = mainSelect(a, e);
    if (!word(a, "SELECT")) return {};
    int j = selectListStart(a);
    QList<QPair<int, int>> items;
    for (int itemStart = j; j <= e; ++j) {
        const bool last = j == e || t[j].is("FROM") || t[j].is("INTO") || t[j].is("UNION") || t[j].is("WHERE") ||
                          t[j].is("ORDER") || t[j].is("GROUP") || t[j].is("EXCEPT") || t[j].is("INTERSECT") || t[j].punct(u';');
        if (!last && t[j].punct(u'(') && closeOf(j) > 0) {
            j = closeOf(j);
            continue;
        }
        if (!last && t[j].is("CASE")) {
            j = atomEnd(j) - 1;
            continue;
        }
        if (!last && !t[j].punct(u',')) continue;
        items.append({itemStart, j});
        itemStart = j + 1;
        if (last) break;
    }
    QList<int> out;
    int stars = 0;
    for (const auto& it : items)
        if (t[it.second - 1].punct(u'*')) ++stars;
    int seen = 0;
    for (int n = 0; n < items.size(); ++n) {
        auto [s0, f] = items[n];
        if (t[f - 1].punct(u'*')) {
            ++seen;
            continue;
        }
        if (seen > 0 && seen < stars) continue; // between two stars: no place known
        // leave out the name the item is given
        if (f - s0 >= 2 && (t[f - 1].kind == Tk::Word || t[f - 1].kind == Tk::Quoted) && !punctAt(f - 2, u'.') &&
            !keywords().contains(t[f - 1].up)) {
            --f;
            if (word(f - 1, "AS")) --f;
        }
        if (exprType(s0, f) != Ty::Date) continue;
        out << (seen == 0 ? n : n - int(items.size()));
    }
    return out;
}

// DELETE TOP (n) [FROM] T [WHERE ...] and UPDATE TOP (n) T SET ... [WHERE ...]: the rows are
// picked by the backend's row identity.
QString Rewriter::writeTop(int s, int e) {
    const bool del = t[s].is("DELETE");
    int k = s + 2;
    QString count;
    if (punctAt(k, u'(') && closeOf(k) > 0) {
        count = sub(k + 1, closeOf(k)).trimmed();
        k = closeOf(k) + 1;
    } else if (k < e) {
        count = t[k].text;
        ++k;
    }
    if (word(k, "PERCENT")) ++k; // not written by the program: taken as a row count
    if (del && word(k, "FROM")) ++k;
    const QString table = tableName(k, e);
    const QString rid = pg ? QStringLiteral("ctid") : QStringLiteral("rowid");
    if (del) return QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %1%3 LIMIT %4)").arg(table, rid, sub(k, e), count);
    int where = -1;
    for (int j = k; j < e; ++j) {
        if (t[j].punct(u'(') && closeOf(j) > 0) {
            j = closeOf(j);
            continue;
        }
        if (t[j].is("WHERE")) {
            where = j;
            break;
        }
    }
    const QString set = sub(k, where >= 0 ? where : e);
    const QString cond = where >= 0 ? sub(where, e) : QString();
    return QStringLiteral("UPDATE %1%2 WHERE %3 IN (SELECT %3 FROM %1%4 LIMIT %5)").arg(table, set, rid, cond, count);
}

// DELETE [FROM] t FROM T t JOIN ... WHERE ... and UPDATE t SET t.x = ... FROM T t JOIN ... WHERE ...,
// where t (an alias or the table's name) is one of the tables of the FROM: neither backend
// writes through a join, so the rows are picked by the backend's row identity in a query of
// the FROM as written, and an UPDATE takes the values it computes there. Empty when the
// statement is not of this shape.
QString Rewriter::writeThroughJoins(int s, int e) {
    const bool del = t[s].is("DELETE");
    int k = s + 1;
    if (del && word(k, "FROM")) ++k;
    while (k < e && skip[k]) ++k;
    if (!isIdent(k)) return QString();
    const int target = k;
    ++k;
    while (k < e && skip[k]) ++k;
    int from = -1, set = -1, where = e;
    if (del) {
        if (!word(k, "FROM")) return QString();
        from = k;
    } else {
        if (!word(k, "SET")) return QString();
        set = k;
    }
    for (int j = k + 1; j < e; ++j) {
        if (t[j].punct(u'(') && closeOf(j) > 0) {
            j = closeOf(j);
            continue;
        }
        if (t[j].is("CASE")) {
            j = atomEnd(j) - 1;
            continue;
        }
        if (!del && from < 0 && t[j].is("FROM")) from = j;
        if (from >= 0 && t[j].is("WHERE")) {
            where = j;
            break;
        }
    }
    if (from < 0) return QString();
    // the target among the tables of the FROM: its table
    const QString name = t[target].up;
    QString table;
    for (int j = from; j < where; ++j) {
        if (t[j].punct(u'(') && closeOf(j) > 0) {
            j = closeOf(j);
            continue;
        }
        if (!(t[j].is("FROM") || t[j].is("JOIN") || t[j].punct(u','))) continue;
        int q = j + 1;
        while (q < where && skip[q]) ++q;
        if (!isIdent(q)) continue;
        const QString tb = t[q].up;
        ++q;
        while (q < where && skip[q]) ++q;
        if (word(q, "AS")) ++q;
        const QString alias = isIdent(q) ? t[q].up : QString();
        if (alias == name || (alias.isEmpty() && tb == name) || (tb == name && !aliasTable.contains(name))) {
            table = tb;
            break;
        }
    }
    if (table.isEmpty()) return QString(); // UPDATE T SET ... FROM U WHERE ...: the backends read it as written
    const QString rid = pg ? QStringLiteral("ctid") : QStringLiteral("rowid");
    const QString tableName = ident(table, true);
    const QString picked = identAt(target) + u'.' + rid;
    if (del) return QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3%4)").arg(tableName, rid, picked, sub(from, e));
    QStringList sets, values;
    int n = 0;
    for (const auto& a : args(set, from)) {
        int eq = -1;
        for (int j = a.first; j < a.second; ++j)
            if (t[j].punct(u'=')) {
                eq = j;
                break;
            }
        if (eq <= a.first || !isIdent(eq - 1)) return QString();
        const QString v = QStringLiteral("tv_v%1").arg(++n);
        sets << identAt(eq - 1) + QStringLiteral(" = tv_q.") + v;
        QString value = sub(eq + 1, a.second).trimmed();
        // PostgreSQL types a text written in the inner query as text, which a date or a
        // number column does not take by assignment: it is read as the column's type there
        const ColumnType* col = pg ? columnAt(eq - 1) : nullptr;
        if (col && isDateAdType(col->adType)) value = QStringLiteral("CAST(%1 AS timestamp(3))").arg(value);
        else if (col && tyOfColumn(*col) == Ty::Number && exprType(eq + 1, a.second) == Ty::Text)
            value = QStringLiteral("tv_num(%1)").arg(value);
        values << u'(' + value + QStringLiteral(") AS ") + v;
    }
    return QStringLiteral("UPDATE %1 SET %2 FROM (SELECT %3 AS tv_rid, %4%5) AS tv_q WHERE %1.%6 = tv_q.tv_rid")
        .arg(tableName, sets.join(QStringLiteral(", ")), picked, values.join(QStringLiteral(", ")), sub(from, e), rid);
}

// WITH x AS (... FROM x ...): PostgreSQL must be told that a common table expression reads itself.
bool Rewriter::recursiveCte(int s, int e) const {
    int j = s + 1;
    while (j < e && (t[j].kind == Tk::Word || t[j].kind == Tk::Quoted)) {
        const QString name = t[j].up;
        int k = j + 1;
        if (punctAt(k, u'(') && closeOf(k) > 0) k = closeOf(k) + 1;
        if (!word(k, "AS") || !punctAt(k + 1, u'(') || closeOf(k + 1) < 0) return false;
        const int c = closeOf(k + 1);
        for (int q = k + 2; q < c; ++q)
            if ((t[q].kind == Tk::Word || t[q].kind == Tk::Quoted) && t[q].up == name && !punctAt(q + 1, u'.')) return true;
        j = c + 1;
        if (!punctAt(j, u',')) break;
        ++j;
    }
    return false;
}

// The text of [a, e) rewritten. query: the range is a query whose result names matter.
QString Rewriter::expressionText(int a, int e, bool query) {
    const int savedEnd = stmtEnd;
    stmtEnd = e;
    keepAlias.clear();
    aliasSpelling.clear();
    orderByFrom = -1;
    if (query && pg) noteAliases(a, e);
    QString out;
    emitRange(a, e, out);
    out += takePending(e);
    stmtEnd = savedEnd;
    return out;
}

// PostgreSQL: result names of the outer select list keep the case they are written in.
void Rewriter::noteAliases(int a, int e) {
    if (word(a, "WITH")) { // the main query after the common table expressions
        int j = a + 1;
        while (j < e && (t[j].kind == Tk::Word || t[j].kind == Tk::Quoted)) {
            int k = j + 1;
            if (punctAt(k, u'(') && closeOf(k) > 0) k = closeOf(k) + 1;
            if (!word(k, "AS") || closeOf(k + 1) < 0) return;
            j = closeOf(k + 1) + 1;
            if (!punctAt(j, u',')) break;
            ++j;
        }
        a = j;
    }
    if (!word(a, "SELECT")) return;
    int k = a + 1;
    for (; k < e; ++k) {
        if (t[k].punct(u'(')) {
            const int c = closeOf(k);
            if (c > 0) k = c;
            continue;
        }
        if (t[k].is("FROM") || t[k].is("UNION") || t[k].is("INTO")) break;
        if (t[k].is("AS") && k + 1 < e && (t[k + 1].kind == Tk::Quoted || t[k + 1].kind == Tk::Word)) {
            keepAlias.insert(k + 1, true);
            aliasSpelling.insert(t[k + 1].kind == Tk::Quoted ? t[k + 1].up : t[k + 1].up, t[k + 1].text);
        }
    }
    for (; k < e; ++k) {
        if (t[k].punct(u'(')) {
            const int c = closeOf(k);
            if (c > 0) k = c;
            continue;
        }
        if (t[k].is("ORDER") && word(k + 1, "BY")) orderByFrom = k;
    }
}

} // namespace tv::db::dialect::detail
