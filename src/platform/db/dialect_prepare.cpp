// The rewriter's prepare section: what it notes of a statement before writing it.
#include "platform/db/dialect_rewriter_p.h"
#include <QRegularExpression>

namespace tv::db::dialect::detail {

// What a statement needs known before it is written: its tables, the writing of + and -, the
// date literals to read, the NULL order of its sort keys.
void Rewriter::prepare(int s, int e) {
    noteTables(s, e);
    selectAliases.clear();
    for (int k = s; k + 1 < e; ++k)
        if (t[k].is("AS") && (t[k + 1].kind == Tk::Word || t[k + 1].kind == Tk::Quoted)) selectAliases.insert(t[k + 1].up);
    planDivisions(s, e);
    planChains(s, e);
    noteDateLiterals(s, e);
    noteSelectLiterals(s, e);
    if (pg) noteOrderBy(s, e);
}

// Forgets what was planned for a statement that has been written.
void Rewriter::finish(int s, int e) {
    for (int k = s; k <= e; ++k) pending.remove(k);
}

void Rewriter::noteTables(int a, int e) {
    scopeTables.clear();
    aliasTable.clear();
    auto name = [&](int j) {
        return j < e && (t[j].kind == Tk::Quoted || (t[j].kind == Tk::Word && !keywords().contains(t[j].up)));
    };
    for (int k = a; k < e; ++k) {
        const bool from = t[k].is("FROM");
        if (!(from || t[k].is("JOIN") || t[k].is("UPDATE") || t[k].is("INTO") || t[k].is("DELETE"))) continue;
        int j = k + 1;
        while (true) {
            while (j < e && skip[j]) ++j;
            if (word(j, "TOP")) { // DELETE TOP (n) T, UPDATE TOP (n) T
                ++j;
                j = punctAt(j, u'(') && closeOf(j) > 0 ? closeOf(j) + 1 : j + 1;
                if (word(j, "PERCENT")) ++j;
            }
            // A derived table counts by its name: one named as a view (a view written again,
            // as a list's pages do) has that view's columns.
            if (from && punctAt(j, u'(') && word(j + 1, "SELECT") && closeOf(j) > 0) {
                j = closeOf(j) + 1;
                while (j < e && skip[j]) ++j;
                if (word(j, "AS")) ++j;
                if (name(j) && !scopeTables.contains(t[j].up)) scopeTables << t[j].up;
                break;
            }
            if (!name(j)) break;
            const QString table = t[j].up;
            if (!scopeTables.contains(table)) scopeTables << table;
            ++j;
            while (j < e && skip[j]) ++j;
            if (word(j, "AS")) ++j;
            if (name(j) && !punctAt(j + 1, u'(')) {
                aliasTable.insert(t[j].up, table);
                ++j;
            }
            while (j < e && skip[j]) ++j;
            if (from && punctAt(j, u',')) {
                ++j;
                continue;
            }
            break;
        }
    }
}

// The call whose argument list holds token i directly: the name's index, or -1.
int Rewriter::enclosingCall(int i) const {
    for (int j = i - 1; j >= 0; --j) {
        if (t[j].punct(u')') && match[j] >= 0) {
            j = match[j];
            continue;
        }
        if (t[j].punct(u'(')) return (j > 0 && t[j - 1].kind == Tk::Word) ? j - 1 : -1;
    }
    return -1;
}

bool Rewriter::dateOperandEndingAt(int p) const {
    if (p < 0) return false;
    const int s0 = atomStart(p);
    return s0 >= 0 && atomType(s0, p + 1) == Ty::Date;
}

// The order of day and month a date literal at i is read in: 0 not a date, 1 day first (the
// suite's logins), 2 month first (CONVERT styles 1, 10, 101, 110).
int Rewriter::dateContext(int i) const {
    if (i >= 2 && isComparison(t[i - 1]) && dateOperandEndingAt(i - 2)) return 1;
    if (i + 2 < size() && isComparison(t[i + 1]) && atomType(i + 2, atomEnd(i + 2)) == Ty::Date) return 1;
    int b = -1;
    if (word(i - 1, "BETWEEN")) b = i - 1;
    else if (word(i - 1, "AND") && word(i - 3, "BETWEEN")) b = i - 3;
    if (b >= 1) {
        int p = b - 1;
        if (word(p, "NOT")) --p;
        if (dateOperandEndingAt(p)) return 1;
    }
    int j = i - 1;
    while (j >= 0 && (t[j].kind == Tk::String || t[j].punct(u','))) --j;
    if (punctAt(j, u'(') && word(j - 1, "IN")) {
        int p = j - 2;
        if (word(p, "NOT")) --p;
        if (dateOperandEndingAt(p)) return 1;
    }
    // CONVERT(datetime, '...'[, style]), CAST('...' AS datetime), DATEADD / DATEDIFF arguments
    if (!(punctAt(i - 1, u',') || punctAt(i - 1, u'(')) || !(punctAt(i + 1, u',') || punctAt(i + 1, u')') || word(i + 1, "AS")))
        return 0;
    const int f = enclosingCall(i);
    if (f < 0) return 0;
    if (t[f].is("CONVERT") && f + 2 < size() && dateTypeNames().contains(t[f + 2].up) && punctAt(i - 1, u',')) {
        if (punctAt(i + 1, u',') && i + 2 < size() && t[i + 2].kind == Tk::Number) {
            const int style = t[i + 2].text.toInt();
            if (style == 1 || style == 10 || style == 101 || style == 110) return 2;
        }
        return 1;
    }
    if (t[f].is("CAST") && word(i + 1, "AS") && i + 2 < size() && dateTypeNames().contains(t[i + 2].up)) return 1;
    // ISNULL(date, '...'), COALESCE(date, '...'): the text is read as a date
    if ((t[f].is("ISNULL") || t[f].is("COALESCE")) && punctAt(i - 1, u',')) {
        const auto a = args(f + 1, closeOf(f + 1));
        if (!a.isEmpty() && a[0].first != i && exprType(a[0].first, a[0].second) == Ty::Date) return 1;
    }
    if (t[f].is("DATEADD") || t[f].is("DATEDIFF")) {
        const auto a = args(f + 1, closeOf(f + 1));
        for (int n = 1; n < a.size(); ++n)
            if (a[n].first == i && a[n].second == i + 1) return (t[f].is("DATEADD") && n == 1) ? 0 : 1;
    }
    return 0;
}

void Rewriter::noteDateLiterals(int s, int e) {
    auto normalize = [&](int i, bool monthFirst) {
        const QString iso = isoDateLiteral(literalContent(t[i].text), monthFirst);
        if (!iso.isEmpty()) literalText[i] = quoteLiteral(iso);
    };
    for (int i = s; i < e; ++i)
        if (t[i].kind == Tk::String)
            if (const int c = dateContext(i)) normalize(i, c == 2);
    // INSERT INTO T (columns) VALUES (...), (...)
    if (!word(s, "INSERT") || !colTypes) return;
    int k = s + 1;
    if (word(k, "INTO")) ++k;
    while (k < e && skip[k]) ++k;
    if (k >= e) return;
    const QString table = t[k].up;
    ++k;
    if (!punctAt(k, u'(') || closeOf(k) < 0) return;
    QList<bool> dates;
    for (const auto& r : args(k, closeOf(k))) {
        const auto it = r.second - r.first == 1 ? colTypes->constFind(table + u'.' + t[r.first].up) : colTypes->constEnd();
        dates << (it != colTypes->constEnd() && isDateAdType(it->adType));
    }
    k = closeOf(k) + 1;
    if (!word(k, "VALUES")) return;
    ++k;
    while (punctAt(k, u'(') && closeOf(k) > 0) {
        const auto a = args(k, closeOf(k));
        for (int n = 0; n < a.size() && n < dates.size(); ++n)
            if (dates[n] && a[n].second - a[n].first == 1 && t[a[n].first].kind == Tk::String) normalize(a[n].first, false);
        k = closeOf(k) + 1;
        if (!punctAt(k, u',')) break;
        ++k;
    }
}

// A text written as a column of a UNION branch or a DISTINCT list compares as the columns do
// (case and trailing blanks ignored). PostgreSQL: in a text column's own type and collation;
// a literal that reads as a date is left for the server to fit to a date column of another
// branch, as SQL Server converts it (a number written as text is a code more often than not:
// it compares as text).
void Rewriter::noteSelectLiterals(int a, int e) {
    for (int k = a; k < e; ++k) {
        if (!t[k].is("SELECT")) continue;
        int j = k + 1;
        bool wanted = word(j, "DISTINCT") || (k > 0 && (t[k - 1].is("UNION") || t[k - 1].is("ALL") || t[k - 1].is("EXCEPT") ||
                                                        t[k - 1].is("INTERSECT")));
        for (int q = k + 1; q < e && !wanted; ++q) {
            if (t[q].punct(u'(') && closeOf(q) > 0) {
                q = closeOf(q);
                continue;
            }
            if (t[q].punct(u')') || t[q].punct(u';')) break;
            if (t[q].is("UNION") || t[q].is("EXCEPT") || t[q].is("INTERSECT")) wanted = true;
        }
        if (!wanted) continue;
        if (word(j, "DISTINCT") || word(j, "ALL")) ++j;
        if (word(j, "TOP")) {
            ++j;
            j = punctAt(j, u'(') && closeOf(j) > 0 ? closeOf(j) + 1 : j + 1;
            if (word(j, "PERCENT")) ++j;
        }
        int itemStart = j;
        for (; j <= e; ++j) {
            const bool last = j == e || t[j].punct(u')') || t[j].punct(u';') || t[j].is("FROM") || t[j].is("INTO") ||
                              t[j].is("WHERE") || t[j].is("UNION") || t[j].is("ORDER") || t[j].is("GROUP") || t[j].is("EXCEPT") ||
                              t[j].is("INTERSECT");
            if (!last && t[j].punct(u'(') && closeOf(j) > 0) {
                j = closeOf(j);
                continue;
            }
            if (last || t[j].punct(u',')) {
                int f = j;
                if (f - itemStart >= 2 && (t[f - 1].kind == Tk::Word || t[f - 1].kind == Tk::Quoted)) {
                    f -= 1;
                    if (word(f - 1, "AS")) f -= 1;
                }
                if (f - itemStart == 1 && t[itemStart].kind == Tk::String && !literalText.contains(itemStart)) {
                    if (!pg) literalText[itemStart] = t[itemStart].text + QStringLiteral(" COLLATE TVCI");
                    else if (!pareceFecha(literalContent(t[itemStart].text)))
                        literalText[itemStart] = QStringLiteral("CAST(") + t[itemStart].text +
                                                 QStringLiteral(" AS bpchar) COLLATE tvci");
                }
                itemStart = j + 1;
                if (last) break;
            }
        }
    }
}

bool Rewriter::pareceFecha(const QString& v) {
    static const QRegularExpression re(QStringLiteral("^\\s*[0-9]{1,4}[-/.][0-9]{1,2}[-/.][0-9]{1,4}([ T][0-9:.]*)?\\s*$"));
    return re.match(v).hasMatch();
}

// The names the select list of the query that the token k closes gives with AS, nested
// queries left out (an inner ORDER BY names the inner query's columns, even when the outer
// select list gives one of their names to an expression). A union's order, or a query not
// found, takes every name of the statement.
QSet<QString> Rewriter::aliasesOfLevel(int k, int a) const {
    int j = k - 1;
    for (; j >= a; --j) {
        if (t[j].punct(u')') && match[j] >= 0 && match[j] < j) {
            j = match[j];
            continue;
        }
        if (t[j].punct(u'(')) return selectAliases;
        if (t[j].is("UNION") || t[j].is("EXCEPT") || t[j].is("INTERSECT")) return selectAliases;
        if (t[j].is("SELECT")) break;
    }
    if (j < a) return selectAliases;
    QSet<QString> out;
    for (int q = j + 1; q + 1 < k; ++q) {
        if (t[q].punct(u'(') && closeOf(q) > 0) {
            q = closeOf(q);
            continue;
        }
        if (t[q].is("FROM")) break;
        if (t[q].is("AS") && (t[q + 1].kind == Tk::Word || t[q + 1].kind == Tk::Quoted)) out.insert(t[q + 1].up);
    }
    return out;
}

// PostgreSQL: NULL sorts lowest, as on the server: first going up, last going down. A column
// declared NOT NULL needs nothing, so that the sort can still follow its index.
void Rewriter::noteOrderBy(int a, int e) {
    for (int k = a; k + 1 < e; ++k) {
        if (!(t[k].is("ORDER") && word(k + 1, "BY"))) continue;
        const QSet<QString> aliases = aliasesOfLevel(k, a);
        int j = k + 2, itemStart = j;
        auto endItem = [&](int f) {
            if (f <= itemStart) return;
            int last = f - 1;
            bool desc = false;
            if (word(last, "DESC")) {
                desc = true;
                --last;
            } else if (word(last, "ASC")) --last;
            if (nameLast(itemStart, last + 1) == last && !aliases.contains(t[last].up)) {
                const ColumnType* c = columnAt(last);
                if (c && c->notNull) return;
            }
            addPending(f, desc ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
        };
        for (; j < e; ++j) {
            if (t[j].punct(u'(') && closeOf(j) > 0) {
                j = closeOf(j);
                continue;
            }
            if (t[j].punct(u')') || t[j].punct(u';') || t[j].kind == Tk::Go || t[j].is("OFFSET") || t[j].is("FOR") ||
                t[j].is("OPTION"))
                break;
            if (t[j].punct(u',')) {
                endItem(j);
                itemStart = j + 1;
            }
        }
        endItem(j);
    }
}

} // namespace tv::db::dialect::detail
