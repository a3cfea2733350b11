// The rewriter's numbers section: the type the server gives a number or an arithmetic (int,
// decimal(p, s), money, float), so that divisions keep the digits the server keeps.
#include "platform/db/dialect_rewriter_p.h"

namespace tv::db::dialect::detail {

// Restates an operand as a decimal for the mixed cases of combine(). A whole-number literal keeps
// its own digit count, so 5 is decimal(1, 0), while other integers count at least 10 digits: a
// TinyInt of 3 becomes decimal(10, 0).
Rewriter::Num Rewriter::decimalOf(const Num& n) {
    if (n.kind == Num::Int) return Num{Num::Dec, n.literal ? n.p : qMax(n.p, 10), 0};
    if (n.kind == Num::Money) return Num{Num::Dec, 19, 4};
    return n;
}

// Brings a precision above 38 back to 38 by giving up scale, so that the integral digits are kept
// as far as possible. Products and quotients pass keepSix, sums do not.
Rewriter::Num Rewriter::capped(Num n, bool keepSix) {
    if (n.p <= 38) return n;
    const int integral = n.p - n.s;
    // With keepSix, decimal(49, 14) has 35 integral digits and ends as decimal(38, 6), while
    // decimal(45, 20) has 25 and keeps 38 - 25 = 13 decimals. Without it a sum of decimal(47, 10),
    // 37 integral digits, keeps just one.
    n.s = keepSix && integral > 32 ? qMin(n.s, 6) : qMin(n.s, qMax(keepSix ? 6 : 0, 38 - integral));
    n.p = 38;
    return n;
}

// The order of the tests sets the precedence: an unknown side makes the result unknown, then float
// wins, then int with int stays int. Money meeting a decimal gets past them all and is worked out
// as decimal(19, 4).
Rewriter::Num Rewriter::combine(const Num& a, QChar op, const Num& b) {
    if (a.kind == Num::None || b.kind == Num::None) return Num{};
    if (a.kind == Num::Float || b.kind == Num::Float) return Num{Num::Float};
    if (a.kind == Num::Int && b.kind == Num::Int) return Num{Num::Int, qMax(a.p, b.p)};
    if (a.kind != Num::Dec && b.kind != Num::Dec) return Num{Num::Money, 19, 4}; // money with money or int
    const Num x = decimalOf(a), y = decimalOf(b);
    if (op == u'+' || op == u'-') {
        const int sc = qMax(x.s, y.s);
        // The extra digit is for the carry: decimal(10, 2) + decimal(8, 4) gives 4 + 8 + 1,
        // decimal(13, 4).
        return capped(Num{Num::Dec, sc + qMax(x.p - x.s, y.p - y.s) + 1, sc}, false);
    }
    if (op == u'*') return capped(Num{Num::Dec, x.p + y.p + 1, x.s + y.s}, true);
    if (op == u'/') {
        // decimal(10, 2) / 3 takes the literal as decimal(1, 0): the scale is max(6, 2 + 1 + 1) =
        // 6 and the precision 8 + 0 + 6 = 14.
        const int sc = qMax(6, x.s + y.p + 1);
        return capped(Num{Num::Dec, x.p - x.s + y.s + sc, sc}, true);
    }
    return Num{};
}

Rewriter::Num Rewriter::numOfType(const ColumnType& c) {
    switch (c.adType) {
    case adtype::TinyInt:
    case adtype::UnsignedTinyInt: return Num{Num::Int, 3};
    case adtype::SmallInt: return Num{Num::Int, 5};
    case adtype::Integer: return Num{Num::Int, 10};
    case adtype::BigInt: return Num{Num::Int, 19};
    case adtype::Boolean: return Num{Num::Int, 1};
    case adtype::Currency: return Num{Num::Money, 19, 4};
    case adtype::Numeric:
    case adtype::Decimal: return Num{Num::Dec, c.precision > 0 ? c.precision : 18, qMax(0, c.scale)};
    case adtype::Double:
    case adtype::Single: return Num{Num::Float};
    default: return Num{};
    }
}

// A type written in CAST or CONVERT, tokens [a, b).
Rewriter::Num Rewriter::numOfTypeName(int a, int b) const {
    const QString type = a < b ? t[a].up : QString();
    QList<int> nums;
    for (int j = a + 1; j < b; ++j)
        if (t[j].kind == Tk::Number) nums << t[j].text.toInt();
    if (type == QLatin1String("INT") || type == QLatin1String("INTEGER")) return Num{Num::Int, 10};
    if (type == QLatin1String("SMALLINT")) return Num{Num::Int, 5};
    if (type == QLatin1String("TINYINT")) return Num{Num::Int, 3};
    if (type == QLatin1String("BIGINT")) return Num{Num::Int, 19};
    if (type == QLatin1String("BIT")) return Num{Num::Int, 1};
    if (type == QLatin1String("MONEY") || type == QLatin1String("SMALLMONEY")) return Num{Num::Money, 19, 4};
    if (type == QLatin1String("FLOAT") || type == QLatin1String("REAL")) return Num{Num::Float};
    // DECIMAL(12, 3) reads 12 and 3, DECIMAL(12) has scale 0, and a bare DECIMAL is (18, 0).
    if (type == QLatin1String("DECIMAL") || type == QLatin1String("NUMERIC"))
        return Num{Num::Dec, nums.value(0, 18), nums.value(1, 0)};
    return Num{};
}

// Types one operand, tokens [s, e); brackets and call arguments go back through numExpr(). What it
// can't type is returned as None, which combine() passes on, so planDivisions() leaves such a
// division as written.
Rewriter::Num Rewriter::numAtom(int s, int e) const {
    if (s < 0 || s >= e || s >= size()) return Num{};
    const Token& k = t[s];
    if (k.kind == Tk::Number) {
        if (k.text.contains(u'e', Qt::CaseInsensitive)) return Num{Num::Float};
        const int dot = int(k.text.indexOf(u'.'));
        QString digits = k.text;
        digits.remove(u'.');
        while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
        if (dot < 0) return Num{Num::Int, int(digits.size()), 0, true};
        const int sc = int(k.text.size()) - dot - 1;
        // 0.05 loses its leading zeros and leaves one digit, but the precision can't be below the
        // scale: decimal(2, 2). 12.50 is decimal(4, 2).
        return Num{Num::Dec, qMax(int(digits.size()), sc), sc};
    }
    if (k.punct(u'-') || k.punct(u'+')) return numAtom(s + 1, e);
    if (k.punct(u'(')) return word(s + 1, "SELECT") ? Num{} : numExpr(s + 1, e - 1);
    if (k.kind == Tk::Word && punctAt(s + 1, u'(') && closeOf(s + 1) > 0 && isCall(s)) {
        const int o = s + 1, c = closeOf(s + 1);
        const auto a = args(o, c);
        auto first = [&]() {
            if (a.isEmpty()) return Num{};
            int f = a[0].first;
            if (word(f, "DISTINCT") || word(f, "ALL")) ++f;
            return numExpr(f, a[0].second);
        };
        if (k.is("CONVERT")) return a.isEmpty() ? Num{} : numOfTypeName(a[0].first, a[0].second);
        if (k.is("CAST")) {
            // Nested brackets are jumped over, so that the AS of an inner CAST is not taken for
            // this one's.
            for (int j = o + 1; j < c; ++j) {
                if (t[j].punct(u'(') && closeOf(j) > 0) {
                    j = closeOf(j);
                    continue;
                }
                if (t[j].is("AS")) return numOfTypeName(j + 1, c);
            }
            return Num{};
        }
        if (k.is("SUM")) {
            Num n = first();
            if (n.kind == Num::Dec) n.p = 38;
            // A sum of integers stays an integer, widened to 19 digits only when its argument has
            // more than 10.
            if (n.kind == Num::Int) n = Num{Num::Int, n.p > 10 ? 19 : 10};
            return n;
        }
        if (k.is("AVG")) {
            Num n = first();
            if (n.kind == Num::Dec) n = Num{Num::Dec, 38, qMax(n.s, 6)};
            return n;
        }
        if (k.is("MIN") || k.is("MAX") || k.is("ABS") || k.is("ROUND") || k.is("FLOOR") || k.is("CEILING") || k.is("ISNULL"))
            return first();
        if (k.is("COUNT") || k.is("LEN") || k.is("CHARINDEX") || k.is("YEAR") || k.is("MONTH") || k.is("DAY") ||
            k.is("DATEDIFF") || k.is("DATALENGTH"))
            return Num{Num::Int, 10};
        return Num{};
    }
    const int last = nameLast(s, e);
    // The name must fill the whole atom; otherwise the column found would not stand for all of it.
    if (last < 0 || atomEnd(s) != e) return Num{};
    const ColumnType* c = columnAt(last);
    return c ? numOfType(*c) : Num{};
}

// The type of the arithmetic [a, b): its atoms left to right, products first.
Rewriter::Num Rewriter::numExpr(int a, int b) const {
    if (a >= b) return Num{};
    const Chain c = chainAt(a, b);
    // A chain that stops before b would type only part of the expression, so the whole is unknown.
    if (c.terms.isEmpty() || c.terms.last().second != b) return Num{};
    Num acc = numTerm(c.terms[0]);
    for (int k = 0; k < c.ops.size(); ++k) acc = combine(acc, t[c.ops[k]].text[0], numTerm(c.terms[k + 1]));
    return acc;
}

// Folds the factors of one term from left to right, as the server evaluates them. A modulo makes
// the type unknown, and so does a term not read exactly to its end.
Rewriter::Num Rewriter::numTerm(const QPair<int, int>& r) const {
    int j = r.first;
    int e = atomEnd(j);
    Num acc = numAtom(j, e);
    while (e < r.second && isArith(t[e])) {
        const QChar op = t[e].text[0];
        const int n = atomEnd(e + 1);
        acc = op == u'%' ? Num{} : combine(acc, op, numAtom(e + 1, n));
        e = n;
    }
    return e == r.second ? acc : Num{};
}

// A division whose result is a decimal or money keeps the digits the server keeps: its
// quotient is cut at the scale the server gives it (a decimal column holding a whole number
// still divides as a decimal on SQLite, where it is stored as an integer).
void Rewriter::planDivisions(int a, int e) {
    for (int i = a; i < e; ++i) {
        if (!t[i].punct(u'/') || !isBinary(i)) continue;
        // the product the division stands in: back to its first operand
        int s = atomStart(i - 1);
        while (s >= a + 2 && isBinary(s - 1) && !t[s - 1].punct(u'+') && !t[s - 1].punct(u'-')) s = atomStart(s - 2);
        if (s < a) continue;
        int j = s;
        int end = atomEnd(j);
        Num acc = numAtom(j, end);
        QString opens;
        while (end < e && isArith(t[end]) && !t[end].punct(u'+') && !t[end].punct(u'-') && isBinary(end)) {
            const int op = end;
            const int next = atomEnd(op + 1);
            if (next > e) break;
            const Num right = numAtom(op + 1, next);
            acc = t[op].punct(u'%') ? Num{} : combine(acc, t[op].text[0], right);
            // Integer, float and unknown quotients keep their plain operator.
            if (t[op].punct(u'/') && (acc.kind == Num::Dec || acc.kind == Num::Money)) {
                const int scale = acc.kind == Num::Money ? 4 : acc.s;
                if (pg) {
                    // For a scale of 6 this writes trunc(round(a, 7) / b, 6): the dividend's seven
                    // decimals make PostgreSQL carry the quotient at least one digit past the cut.
                    opens.prepend(QStringLiteral("trunc(round("));
                    opText[op] = QStringLiteral(", %1) /").arg(scale + 1);
                    addPending(next, QStringLiteral(", %1)").arg(scale));
                } else {
                    // Each later division wraps the earlier ones, so its opening goes in front: a
                    // / b / c becomes tv_divide(tv_divide(a, b, n), c, m).
                    opens.prepend(QStringLiteral("tv_divide("));
                    opText[op] = QStringLiteral(",");
                    addPending(next, QStringLiteral(", %1)").arg(scale));
                }
            }
            end = next;
        }
        // All the calls open before the product's first operand, since each takes everything to
        // its left as dividend.
        if (!opens.isEmpty()) pending[s].prepend(opens);
        // Goes on from the end of the product, so that its later divisions are not planned a
        // second time; qMax keeps the scan from moving back.
        i = qMax(i, end - 1);
    }
}

// Plans every chain of [a, e).
void Rewriter::planChains(int a, int e) {
    QSet<int> done;
    for (int i = a; i < e; ++i) {
        if (done.contains(i) || !(t[i].punct(u'+') || t[i].punct(u'-')) || !isBinary(i)) continue;
        // back to the chain's first operand
        int s = atomStart(i - 1);
        while (s >= a + 2 && isBinary(s - 1)) s = atomStart(s - 2);
        if (s < a) s = a;
        const Chain c = chainAt(s, e);
        // One planChain() call covers the whole chain: in a + b - c the plus marks the minus as
        // done too.
        for (int op : c.ops) done.insert(op);
        if (!c.ops.contains(i)) continue; // not the shape of a chain: leave the operator alone
        planChain(s, e);
    }
}

} // namespace tv::db::dialect::detail
