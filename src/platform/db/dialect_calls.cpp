// The rewriter's calls section: the server's functions, conversions and casts written as each
// backend computes the same value.
#include "platform/db/dialect_rewriter_p.h"
#include "platform/db/driver.h"

namespace tv::db::dialect::detail {

QList<QPair<int, int>> Rewriter::args(int open, int close) const {
    QList<QPair<int, int>> out;
    int s = open + 1;
    if (s == close) return out;
    for (int j = s; j < close; ++j) {
        if (t[j].punct(u'(') && closeOf(j) > 0) {
            j = closeOf(j);
            continue;
        }
        if (t[j].punct(u',')) {
            out.append({s, j});
            s = j + 1;
        }
    }
    out.append({s, close});
    return out;
}

// A function call at i: i is the name, i + 1 the "(".
int Rewriter::emitCall(int i, QString& out) {
    const QString& f = t[i].up;
    const int o = i + 1, c = closeOf(o);
    const QList<QPair<int, int>> a = args(o, c);
    auto arg = [&](int n) -> QString { return n < a.size() ? sub(a[n].first, a[n].second).trimmed() : QString(); };
    auto joined = [&]() {
        QStringList parts;
        for (int n = 0; n < a.size(); ++n) parts << arg(n);
        return parts.join(QStringLiteral(", "));
    };
    const QString ws = t[i].ws;
    QString r;
    if (f == QLatin1String("ISNULL")) r = isNull(a);
    else if (f == QLatin1String("AVG") && a.size() == 1) {
        // a window's average is cut with its window
        QString window;
        int next = c + 1;
        if (word(next, "OVER") && punctAt(next + 1, u'(') && closeOf(next + 1) > 0) {
            window = QStringLiteral(" OVER ") + sub(next + 1, closeOf(next + 1) + 1).trimmed();
            next = closeOf(next + 1) + 1;
        }
        out += ws + average(i, a[0], window);
        return next;
    } else if (f == QLatin1String("GETDATE") || f == QLatin1String("SYSDATETIME")) r = now();
    else if (f == QLatin1String("GETUTCDATE"))
        r = pg ? QStringLiteral("CAST((now() AT TIME ZONE 'UTC') AS timestamp(3))")
               : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now')");
    else if (f == QLatin1String("LEN"))
        r = pg ? QStringLiteral("length(rtrim(CAST(%1 AS text)))").arg(arg(0)) : QStringLiteral("length(rtrim(%1))").arg(arg(0));
    else if (f == QLatin1String("DATALENGTH"))
        r = pg ? QStringLiteral("octet_length(%1)").arg(arg(0)) : QStringLiteral("length(CAST(%1 AS BLOB))").arg(arg(0));
    else if (f == QLatin1String("CHARINDEX")) r = QStringLiteral("charindex(") + joined() + u')';
    else if (f == QLatin1String("SUBSTRING")) r = QStringLiteral("substr(") + joined() + u')';
    else if (f == QLatin1String("LEFT")) r = QStringLiteral("substr(%1, 1, %2)").arg(arg(0), arg(1));
    else if (f == QLatin1String("RIGHT"))
        r = pg ? QStringLiteral("right(%1, %2)").arg(arg(0), arg(1)) : QStringLiteral("tv_right(%1, %2)").arg(arg(0), arg(1));
    else if (f == QLatin1String("REPLACE"))
        r = (pg ? QStringLiteral("tvreplace(") : QStringLiteral("replace(")) + joined() + u')';
    else if (f == QLatin1String("REPLICATE"))
        r = (pg ? QStringLiteral("repeat(") : QStringLiteral("replicate(")) + joined() + u')';
    else if (f == QLatin1String("SPACE"))
        r = pg ? QStringLiteral("repeat(' ', %1)").arg(arg(0)) : QStringLiteral("replicate(' ', %1)").arg(arg(0));
    else if (f == QLatin1String("CHAR") || f == QLatin1String("NCHAR"))
        r = (pg ? QStringLiteral("chr(") : QStringLiteral("char(")) + arg(0) + u')';
    else if (f == QLatin1String("ASCII") || f == QLatin1String("UNICODE"))
        r = (pg ? QStringLiteral("ascii(") : QStringLiteral("unicode(")) + arg(0) + u')';
    else if (f == QLatin1String("TRIM")) r = QStringLiteral("trim(") + arg(0) + u')';
    else if (f == QLatin1String("SCOPE_IDENTITY") || f == QLatin1String("IDENT_CURRENT")) r = lastId();
    else if (f == QLatin1String("SUSER_SNAME") || f == QLatin1String("SUSER_NAME") || f == QLatin1String("USER_NAME"))
        r = userExpr();
    else if (f == QLatin1String("NEWID"))
        r = pg ? QStringLiteral("CAST(gen_random_uuid() AS text)") : QStringLiteral("upper(hex(randomblob(16)))");
    else if (f == QLatin1String("CEILING"))
        r = pg ? QStringLiteral("ceiling(%1)").arg(arg(0)) : QStringLiteral("(-floor(-(%1)))").arg(arg(0));
    else if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH") || f == QLatin1String("DAY")) r = datePart(f, arg(0));
    else if (f == QLatin1String("DATEADD") && a.size() == 3) r = dateAdd(t[a[0].first].up, arg(1), arg(2));
    else if (f == QLatin1String("DATEDIFF") && a.size() == 3) r = dateDiff(t[a[0].first].up, arg(1), arg(2));
    else if (f == QLatin1String("CONVERT") && a.size() >= 2) r = convert(a, o, c);
    else if (f == QLatin1String("CAST")) r = castCall(o, c);
    else if (f == QLatin1String("OBJECT_ID")) r = QStringLiteral("(") + objectQuery(o + 1, c) + u')';
    else {
        // any other call: the name as written, the arguments rewritten
        r = t[i].text + u'(';
        QString inner;
        emitRange(o + 1, c, inner);
        inner += takePending(c);
        r += inner + t[c].ws + u')';
    }
    // SQLite gives a function's result no collation: texts made by functions compare, group
    // and sort as the columns do.
    if (!pg && atomType(i, c + 1) == Ty::Text) r = u'(' + r + QStringLiteral(" COLLATE TVCI)");
    out += ws + r;
    return c + 1;
}

QString Rewriter::datePart(const QString& f, const QString& x) const {
    if (pg) {
        const char* field = f == QLatin1String("YEAR") ? "YEAR" : f == QLatin1String("MONTH") ? "MONTH" : "DAY";
        return QStringLiteral("CAST(EXTRACT(%1 FROM CAST(%2 AS timestamp)) AS integer)").arg(QLatin1String(field), x);
    }
    const char* fmt = f == QLatin1String("YEAR") ? "%Y" : f == QLatin1String("MONTH") ? "%m" : "%d";
    return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(QLatin1String(fmt), x);
}

QString Rewriter::unitOf(const QString& u) {
    if (u == QLatin1String("YEAR") || u == QLatin1String("YY") || u == QLatin1String("YYYY")) return QStringLiteral("year");
    if (u == QLatin1String("QUARTER") || u == QLatin1String("QQ") || u == QLatin1String("Q")) return QStringLiteral("quarter");
    if (u == QLatin1String("MONTH") || u == QLatin1String("MM") || u == QLatin1String("M")) return QStringLiteral("month");
    if (u == QLatin1String("WEEK") || u == QLatin1String("WK") || u == QLatin1String("WW")) return QStringLiteral("week");
    if (u == QLatin1String("MILLISECOND") || u == QLatin1String("MS")) return QStringLiteral("millisecond");
    if (u == QLatin1String("HOUR") || u == QLatin1String("HH")) return QStringLiteral("hour");
    if (u == QLatin1String("MINUTE") || u == QLatin1String("MI") || u == QLatin1String("N")) return QStringLiteral("minute");
    if (u == QLatin1String("SECOND") || u == QLatin1String("SS") || u == QLatin1String("S")) return QStringLiteral("second");
    return QStringLiteral("day");
}

// A month added to the 29th-31st stops at the last day of a shorter month (both backends'
// own month arithmetic on PostgreSQL; SQLite's would run over into the next month).
QString Rewriter::dateAdd(const QString& unitWord, const QString& n, const QString& d) const {
    QString unit = unitOf(unitWord);
    if (pg) {
        const QString step = unit == QLatin1String("quarter") ? QStringLiteral("3 month") : QStringLiteral("1 ") + unit;
        return QStringLiteral("(CAST(%1 AS timestamp(3)) + (%2) * INTERVAL '%3')").arg(d, n, step);
    }
    return QStringLiteral("tv_dateadd('%1', %2, %3)").arg(unit, n, d);
}

QString Rewriter::dateDiff(const QString& unitWord, const QString& a, const QString& b) const {
    const QString unit = unitOf(unitWord);
    if (pg) {
        if (unit == QLatin1String("year"))
            return QStringLiteral(
                       "CAST(EXTRACT(YEAR FROM CAST(%2 AS timestamp)) - EXTRACT(YEAR FROM CAST(%1 AS timestamp)) AS integer)")
                .arg(a, b);
        if (unit == QLatin1String("month"))
            return QStringLiteral(
                       "CAST((EXTRACT(YEAR FROM CAST(%2 AS timestamp)) * 12 + EXTRACT(MONTH FROM CAST(%2 AS timestamp))) - "
                       "(EXTRACT(YEAR FROM CAST(%1 AS timestamp)) * 12 + EXTRACT(MONTH FROM CAST(%1 AS timestamp))) AS integer)")
                .arg(a, b);
        if (unit == QLatin1String("day")) return QStringLiteral("(CAST(%2 AS date) - CAST(%1 AS date))").arg(a, b);
        if (unit == QLatin1String("quarter"))
            return QStringLiteral(
                       "CAST((EXTRACT(YEAR FROM CAST(%2 AS timestamp)) * 4 + EXTRACT(QUARTER FROM CAST(%2 AS timestamp))) - "
                       "(EXTRACT(YEAR FROM CAST(%1 AS timestamp)) * 4 + EXTRACT(QUARTER FROM CAST(%1 AS timestamp))) AS integer)")
                .arg(a, b);
        // weeks: the Sundays between them, whatever the first day of the week is set to
        if (unit == QLatin1String("week"))
            return QStringLiteral("(((CAST(%2 AS date) - CAST(EXTRACT(DOW FROM CAST(%2 AS timestamp)) AS integer)) - "
                                  "(CAST(%1 AS date) - CAST(EXTRACT(DOW FROM CAST(%1 AS timestamp)) AS integer))) / 7)")
                .arg(a, b);
        if (unit == QLatin1String("millisecond"))
            return QStringLiteral(
                       "CAST(round(EXTRACT(EPOCH FROM (CAST(%2 AS timestamp(3)) - CAST(%1 AS timestamp(3)))) * 1000) AS integer)")
                .arg(a, b);
        const int secs = unit == QLatin1String("hour") ? 3600 : unit == QLatin1String("minute") ? 60 : 1;
        return QStringLiteral(
                   "CAST(floor(EXTRACT(EPOCH FROM (date_trunc('%3', CAST(%2 AS timestamp)) - date_trunc('%3', CAST(%1 AS timestamp)))) / %4) AS integer)")
            .arg(a, b, unit, QString::number(secs));
    }
    if (unit == QLatin1String("year"))
        return QStringLiteral("(CAST(strftime('%Y', %2) AS INTEGER) - CAST(strftime('%Y', %1) AS INTEGER))").arg(a, b);
    if (unit == QLatin1String("month"))
        return QStringLiteral("((CAST(strftime('%Y', %2) AS INTEGER) * 12 + CAST(strftime('%m', %2) AS INTEGER)) - "
                              "(CAST(strftime('%Y', %1) AS INTEGER) * 12 + CAST(strftime('%m', %1) AS INTEGER)))")
            .arg(a, b);
    if (unit == QLatin1String("day"))
        return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)").arg(a, b);
    // the units below a day and the others the server counts by boundaries
    return QStringLiteral("tv_datediff('%1', %2, %3)").arg(unit, a, b);
}

int Rewriter::numberText(int a, int b) const {
    if (a >= b || atomEnd(a) != b) return kPlainText;
    const Token& k = t[a];
    if (k.kind == Tk::Number) {
        if (k.text.contains(u'e', Qt::CaseInsensitive)) return kFloatText;
        const int dot = k.text.indexOf(u'.');
        return dot < 0 ? kPlainText : int(k.text.size() - dot - 1);
    }
    if (k.punct(u'(')) return numberText(a + 1, b - 1);
    auto ofType = [&](int at, int end) {
        const QString up = at < end ? t[at].up : QString();
        if (up == QLatin1String("MONEY") || up == QLatin1String("SMALLMONEY")) return 2;
        if (up == QLatin1String("FLOAT") || up == QLatin1String("REAL")) return kFloatText;
        if (up == QLatin1String("DECIMAL") || up == QLatin1String("NUMERIC")) {
            QList<int> nums;
            for (int j = at + 1; j < end; ++j)
                if (t[j].kind == Tk::Number) nums << t[j].text.toInt();
            return nums.size() >= 2 ? nums[1] : 0;
        }
        return kPlainText;
    };
    if (k.kind == Tk::Word && punctAt(a + 1, u'(') && closeOf(a + 1) > 0 && isCall(a)) {
        const int o = a + 1, c = closeOf(a + 1);
        const auto list = args(o, c);
        if (k.is("CONVERT") && !list.isEmpty()) return ofType(list[0].first, list[0].second);
        if (k.is("CAST")) {
            for (int j = o + 1; j < c; ++j) {
                if (t[j].punct(u'(') && closeOf(j) > 0) {
                    j = closeOf(j);
                    continue;
                }
                if (t[j].is("AS")) return ofType(j + 1, c);
            }
            return kPlainText;
        }
        if ((k.is("ISNULL") || k.is("COALESCE") || k.is("SUM") || k.is("MIN") || k.is("MAX")) && !list.isEmpty())
            return numberText(list[0].first, list[0].second);
        return kPlainText;
    }
    const int last = nameLast(a, b);
    const ColumnType* c = last >= 0 ? columnAt(last) : nullptr;
    if (!c) return kPlainText;
    if (c->adType == adtype::Currency) return 2;
    if (c->adType == adtype::Double || c->adType == adtype::Single) return kFloatText;
    if (c->adType == adtype::Numeric || c->adType == adtype::Decimal) return qMax(0, c->scale);
    return kPlainText;
}

// A type written in a CONVERT or CAST, tokens [a, b): the cast of x to it.
// [srcA, srcB): the tokens of x, to tell what kind of value is converted.
QString Rewriter::castTo(int a, int b, const QString& x, const QString& style, int srcA, int srcB) const {
    const QString type = a < b ? t[a].up : QString();
    QList<int> nums;
    bool max = false;
    for (int j = a + 1; j < b; ++j) {
        if (t[j].kind == Tk::Number) nums << t[j].text.toInt();
        if (t[j].is("MAX")) max = true;
    }
    if (textTypeNames().contains(type)) {
        const Ty source = exprType(srcA, srcB);
        // A text column made a text at least as long is the column itself. On SQLite the cast
        // and the cut would copy it for every row a search tests: the list's search box
        // converts each column it looks in, over every account of the list. (PostgreSQL's
        // cast of its blank-padded type is not a copy alone, so it stays.)
        if (!pg && source == Ty::Text && style.isEmpty() && atomEnd(srcA) == srcB) {
            const int last = nameLast(srcA, srcB);
            const ColumnType* c = last >= 0 ? columnAt(last) : nullptr;
            if (c && isTextType(c->adType) && (nums.isEmpty() || max || (c->length > 0 && c->length <= nums[0]))) return x;
        }
        const int decimals = source == Ty::Number ? numberText(srcA, srcB) : kPlainText;
        QString r;
        if (source == Ty::Date || (!style.isEmpty() && source != Ty::Number))
            r = QStringLiteral("tvdatestyle(%1, %2)").arg(x, style.isEmpty() ? QStringLiteral("0") : style);
        else if (decimals == kFloatText)
            r = pg ? QStringLiteral("tv_fltext(CAST(%1 AS double precision))").arg(x)
                   : QStringLiteral("tv_numtext(%1, -1)").arg(x);
        else if (decimals >= 0)
            r = pg ? QStringLiteral("CAST(round(CAST(%1 AS numeric), %2) AS varchar)").arg(x, QString::number(decimals))
                   : QStringLiteral("tv_numtext(%1, %2)").arg(x, QString::number(decimals));
        else r = pg ? QStringLiteral("CAST(%1 AS varchar)").arg(x) : QStringLiteral("CAST(%1 AS TEXT)").arg(x);
        // A length cuts the text; without one the whole text is kept (the server would cut it
        // at 30 characters, and searches over longer texts would miss what lies further in).
        if (!nums.isEmpty() && !max && nums[0] > 0)
            r = pg ? QStringLiteral("CAST(%1 AS varchar(%2))").arg(r, QString::number(nums[0]))
                   : QStringLiteral("substr(%1, 1, %2)").arg(r, QString::number(nums[0]));
        return r;
    }
    if (type == QLatin1String("INT") || type == QLatin1String("INTEGER") || type == QLatin1String("SMALLINT") ||
        type == QLatin1String("TINYINT") || type == QLatin1String("BIT") || type == QLatin1String("BIGINT"))
        return toWhole(x, numExpr(srcA, srcB), type == QLatin1String("BIGINT"));
    if (type == QLatin1String("DECIMAL") || type == QLatin1String("NUMERIC") || type == QLatin1String("MONEY") ||
        type == QLatin1String("SMALLMONEY")) {
        int p = 18, sc = 0;
        if (type == QLatin1String("MONEY")) {
            p = 19;
            sc = 4;
        } else if (type == QLatin1String("SMALLMONEY")) {
            p = 10;
            sc = 4;
        } else {
            if (nums.size() >= 1) p = nums[0];
            if (nums.size() >= 2) sc = nums[1];
        }
        return pg ? QStringLiteral("CAST(%1 AS numeric(%2,%3))").arg(x, QString::number(p), QString::number(sc))
                  : QStringLiteral("round(CAST(%1 AS REAL), %2)").arg(x, QString::number(sc));
    }
    if (type == QLatin1String("FLOAT") || type == QLatin1String("REAL"))
        return pg ? QStringLiteral("CAST(%1 AS double precision)").arg(x) : QStringLiteral("CAST(%1 AS REAL)").arg(x);
    if (dateTypeNames().contains(type))
        return pg ? QStringLiteral("CAST(%1 AS timestamp(3))").arg(x) : QStringLiteral("tvdate(%1)").arg(x);
    return x;
}

// A number made whole as the server makes it: a decimal or a float cut toward zero (the
// backends' casts round), money rounded (SQLite's cast cuts).
QString Rewriter::toWhole(const QString& x, const Num& source, bool big) const {
    const QString type = pg ? (big ? QStringLiteral("bigint") : QStringLiteral("integer")) : QStringLiteral("INTEGER");
    if (pg && (source.kind == Num::Dec || source.kind == Num::Float)) return QStringLiteral("CAST(trunc(%1) AS %2)").arg(x, type);
    if (!pg && source.kind == Num::Money) return QStringLiteral("CAST(round(%1) AS %2)").arg(x, type);
    return QStringLiteral("CAST(%1 AS %2)").arg(x, type);
}

// A number cut (not rounded) at a scale, SQLite's doubles read at the digits they stand for.
QString Rewriter::cutAt(const QString& x, int scale) const {
    return pg ? QStringLiteral("trunc(%1, %2)").arg(x, QString::number(scale)) : QStringLiteral("tv_trunc(%1, %2)").arg(x, QString::number(scale));
}

// AVG keeps its argument's type: an average of whole numbers is cut to a whole number,
// money's and a decimal's at their scale (a decimal's at six places at least).
QString Rewriter::average(int i, const QPair<int, int>& a, const QString& window) {
    int f = a.first;
    if (word(f, "DISTINCT") || word(f, "ALL")) ++f;
    const Num n = numExpr(f, a.second);
    const QString call = t[i].text + u'(' + sub(a.first, a.second).trimmed() + u')' + window;
    switch (n.kind) {
    case Num::Int: return toWhole(call, Num{Num::Dec}, n.p > 10);
    case Num::Money: return cutAt(call, 4);
    case Num::Dec: return cutAt(call, qMax(6, n.s));
    default: return call;
    }
}

// ISNULL(a, b) is of a's type: b is converted to it, a text cut at a's length (COALESCE
// takes the type of highest precedence instead, and is written as it stands).
QString Rewriter::isNull(const QList<QPair<int, int>>& a) {
    QStringList parts;
    for (const auto& r : a) parts << sub(r.first, r.second).trimmed();
    const QString plain = QStringLiteral("COALESCE(") + parts.join(QStringLiteral(", ")) + u')';
    if (a.size() != 2) return plain;
    const int last = nameLast(a[0].first, a[0].second);
    const ColumnType* c = last >= 0 && atomEnd(a[0].first) == a[0].second ? columnAt(last) : nullptr;
    if (!c) return plain;
    const QString x = parts[1];
    QString y;
    const Num target = numOfType(*c);
    if (isTextType(c->adType)) {
        if (c->length <= 0) return plain;
        y = pg ? QStringLiteral("CAST(%1 AS varchar(%2))").arg(x, QString::number(c->length))
               : QStringLiteral("substr(%1, 1, %2)").arg(x, QString::number(c->length));
    } else if (target.kind == Num::Int) {
        if (pg && exprType(a[1].first, a[1].second) == Ty::Text) // a text reads as the number it holds, blank as 0
            y = QStringLiteral("CAST(tv_num(%1) AS %2)")
                    .arg(x, target.p > 10 ? QStringLiteral("bigint") : QStringLiteral("integer"));
        else y = toWhole(x, numExpr(a[1].first, a[1].second), target.p > 10);
    } else if (target.kind == Num::Money || target.kind == Num::Dec) {
        const Num source = numExpr(a[1].first, a[1].second);
        if (source.kind == Num::None || (source.kind == target.kind && source.s <= target.s)) return plain;
        y = pg ? QStringLiteral("CAST(%1 AS numeric(%2,%3))").arg(x, QString::number(target.p), QString::number(target.s))
               : QStringLiteral("round(%1, %2)").arg(x, QString::number(target.s));
    } else return plain;
    return QStringLiteral("COALESCE(%1, %2)").arg(parts[0], y);
}

QString Rewriter::convert(const QList<QPair<int, int>>& a, int, int) {
    const QString x = sub(a[1].first, a[1].second).trimmed();
    const QString style = a.size() >= 3 ? sub(a[2].first, a[2].second).trimmed() : QString();
    return castTo(a[0].first, a[0].second, x, style, a[1].first, a[1].second);
}

QString Rewriter::castCall(int o, int c) {
    int as = -1;
    for (int j = o + 1; j < c; ++j) {
        if (t[j].punct(u'(') && closeOf(j) > 0) {
            j = closeOf(j);
            continue;
        }
        if (t[j].is("AS")) as = j;
    }
    if (as < 0) return QStringLiteral("CAST(") + sub(o + 1, c) + u')';
    const QString x = sub(o + 1, as).trimmed();
    return castTo(as + 1, c, x, QString(), o + 1, as);
}

} // namespace tv::db::dialect::detail
