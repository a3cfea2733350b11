// The rewriter's types section: where an operand starts and ends, what it holds (text, number,
// date) as far as the schema and the text tell, and the writing of + and - that follows from it.
#include "platform/db/dialect_rewriter_p.h"
#include "platform/db/driver.h"

namespace tv::db::dialect::detail {

// One operand: an atom, with unary signs, joined to more atoms by arithmetic operators.
int Rewriter::atomEnd(int s) const {
    // The result is the index just past the atom. Past the last token s comes back unchanged,
    // which also ends the recursion of a trailing sign.
    if (s >= size()) return s;
    const Token& k = t[s];
    if (k.punct(u'-') || k.punct(u'+')) return atomEnd(s + 1);
    // An unmatched parenthesis counts as an atom of one token, so callers still move forward.
    if (k.punct(u'(')) return closeOf(s) > 0 ? closeOf(s) + 1 : s + 1;
    if (k.kind == Tk::Word && k.up == QLatin1String("CASE")) {
        // Parentheses are jumped whole and nested CASEs counted, so only the END of this CASE
        // stops the loop. Without one, the atom reaches the end of the text.
        int depth = 0;
        for (int j = s; j < size(); ++j) {
            if (t[j].punct(u'(') && closeOf(j) > 0) {
                j = closeOf(j);
                continue;
            }
            if (t[j].is("CASE")) ++depth;
            else if (t[j].is("END") && --depth == 0) return j + 1;
        }
        return size();
    }
    if ((k.kind == Tk::Word || k.kind == Tk::Quoted) && punctAt(s + 1, u'(') && closeOf(s + 1) > 0 && k.kind == Tk::Word &&
        isCall(s))
        return closeOf(s + 1) + 1;
    if (k.kind == Tk::Word || k.kind == Tk::Quoted) {
        int j = s + 1;
        // Each step takes a dot and the name after it. A star is accepted as well, so the one in
        // T.* is part of the name and not a multiplication.
        while (punctAt(j, u'.') && j + 1 < size() &&
               (t[j + 1].kind == Tk::Word || t[j + 1].kind == Tk::Quoted || t[j + 1].punct(u'*')))
            j += 2;
        // The collation belongs to its operand; otherwise an operator after it would not be seen
        // as continuing the expression.
        if (word(j, "COLLATE")) j += 2;
        return j;
    }
    return s + 1;
}

int Rewriter::operandEnd(int s) const {
    // Precedence plays no part, since only the extent matters: starting at a in a + b * 2, the
    // result is the index after 2.
    int j = atomEnd(s);
    while (j < size() && t[j].kind == Tk::Punct && t[j].text.size() == 1 && QStringLiteral("+-*/%").contains(t[j].text[0]))
        j = atomEnd(j + 1);
    return j;
}

int Rewriter::atomStart(int e) const { // e: last token of the atom
    // The mirror of atomEnd, except that it takes and returns indexes of tokens inside the atom
    // and leaves out a leading sign. Without a matching opener it returns e itself.
    if (e < 0) return e;
    if (t[e].punct(u')')) {
        int o = match[e];
        if (o < 0) return e;
        // The function's name belongs to the atom, so text put before the atom lands before the
        // name and not between it and its parenthesis.
        if (o > 0 && t[o - 1].kind == Tk::Word && isCall(o - 1)) return o - 1;
        return o;
    }
    if (t[e].is("END")) {
        // Walking backwards, END raises the depth and CASE lowers it, so the CASE found is the one
        // that belongs to e.
        int depth = 0;
        for (int j = e; j >= 0; --j) {
            if (t[j].punct(u')') && match[j] >= 0) {
                j = match[j];
                continue;
            }
            if (t[j].is("END")) ++depth;
            else if (t[j].is("CASE") && --depth == 0) return j;
        }
        return e;
    }
    // Here e is the collation's name, so the operand itself ends two tokens earlier.
    if (e >= 1 && t[e - 1].is("COLLATE")) return atomStart(e - 2);
    int s = e;
    while (s >= 2 && punctAt(s - 1, u'.') && (t[s - 2].kind == Tk::Word || t[s - 2].kind == Tk::Quoted)) s -= 2;
    return s;
}

// ---------------------------------------------------------------------------------- types

Rewriter::Ty Rewriter::tyOfColumn(const ColumnType& c) {
    if (isTextType(c.adType)) return Ty::Text;
    if (isDateAdType(c.adType)) return Ty::Date;
    // A Boolean counts as a number. Types not listed stay Unknown, which fold treats as undecided.
    switch (c.adType) {
    case adtype::SmallInt:
    case adtype::Integer:
    case adtype::Single:
    case adtype::Double:
    case adtype::Currency:
    case adtype::Decimal:
    case adtype::Numeric:
    case adtype::Boolean:
    case adtype::TinyInt:
    case adtype::UnsignedTinyInt:
    case adtype::BigInt: return Ty::Number;
    default: return Ty::Unknown;
    }
}

Rewriter::Ty Rewriter::tyOfTypeName(const QString& up) {
    // The lookups are exact, so the name must arrive in upper case, as the tokens' up field holds
    // it.
    if (textTypeNames().contains(up)) return Ty::Text;
    if (dateTypeNames().contains(up)) return Ty::Date;
    static const QSet<QString> numbers = {QStringLiteral("INT"),        QStringLiteral("INTEGER"), QStringLiteral("SMALLINT"),
                                          QStringLiteral("TINYINT"),    QStringLiteral("BIGINT"),  QStringLiteral("BIT"),
                                          QStringLiteral("DECIMAL"),    QStringLiteral("NUMERIC"), QStringLiteral("MONEY"),
                                          QStringLiteral("SMALLMONEY"), QStringLiteral("FLOAT"),   QStringLiteral("REAL")};
    return numbers.contains(up) ? Ty::Number : Ty::Unknown;
}

// The column named by the name that ends at token last ([alias.]column), looked up in the
// tables of the statement: its alias's table first, then every table the statement names.
const ColumnType* Rewriter::columnAt(int last) const {
    // The pointer returned leads into the schema map itself, so it must not outlive a change to
    // that map. Null means that the column is not known.
    if (!colTypes || last < 0 || last >= size()) return nullptr;
    const Token& k = t[last];
    if (k.kind != Tk::Word && k.kind != Tk::Quoted) return nullptr;
    // Only a bare keyword is turned away; the same word in brackets can still be a column.
    if (k.kind == Tk::Word && keywords().contains(k.up)) return nullptr;
    if (last >= 2 && punctAt(last - 1, u'.') && (t[last - 2].kind == Tk::Word || t[last - 2].kind == Tk::Quoted)) {
        const QString q = t[last - 2].up;
        // A qualifier that is no known alias is taken as the table's own name. With C standing for
        // CLIENTS, C.ID is looked up as CLIENTS.ID.
        auto it = colTypes->constFind(aliasTable.value(q, q) + u'.' + k.up);
        if (it != colTypes->constEnd()) return &it.value();
    }
    // Reached by plain names and also by qualified ones not found above. The first table that has
    // the column decides, even if several do.
    for (const QString& table : scopeTables) {
        auto it = colTypes->constFind(table + u'.' + k.up);
        if (it != colTypes->constEnd()) return &it.value();
    }
    return nullptr;
}

// The last token of the name atom [s, e) (a.b.c -> c), or -1 when the atom is not a name.
int Rewriter::nameLast(int s, int e) const {
    if (s < 0 || s >= e || (t[s].kind != Tk::Word && t[s].kind != Tk::Quoted)) return -1;
    // Stops at the first name without a dot after it, so a COLLATE behind the column does not hide
    // it.
    int last = s;
    while (punctAt(last + 1, u'.') && last + 2 < e) last += 2;
    return last;
}

Rewriter::Ty Rewriter::atomType(int s, int e) const {
    if (s < 0 || s >= e || s >= size()) return Ty::Unknown;
    const Token& k = t[s];
    switch (k.kind) {
    case Tk::String: return Ty::Text;
    case Tk::Number: return Ty::Number;
    case Tk::Var:
    case Tk::Go: return Ty::Unknown;
    default: break;
    }
    // A sign makes a number of any operand whose type is known, even a text; an unknown one stays
    // unknown.
    if (k.punct(u'-') || k.punct(u'+')) return atomType(s + 1, e) == Ty::Unknown ? Ty::Unknown : Ty::Number;
    if (k.punct(u'(')) {
        // A subquery's type is not worked out. Other parentheses take the type of what they hold,
        // which needs e to be just past the closing one.
        if (word(s + 1, "SELECT")) return Ty::Unknown;
        return exprType(s + 1, e - 1);
    }
    if (k.kind == Tk::Punct) return Ty::Unknown;
    if (k.is("NULL")) return Ty::Null;
    if (k.is("CASE")) {
        // A text in any branch settles the type at once. Otherwise the last branch of known type
        // decides, and NULL branches have no say: THEN NULL ELSE 0 is a number.
        Ty found = Ty::Unknown;
        for (int j = s + 1; j < e; ++j) {
            if (t[j].punct(u'(') && closeOf(j) > 0) {
                j = closeOf(j);
                continue;
            }
            if (t[j].is("CASE")) {
                j = atomEnd(j) - 1;
                continue;
            }
            if (t[j].is("THEN") || t[j].is("ELSE")) {
                // Finds the end of this branch, jumping parentheses and nested CASEs so that their
                // own WHEN, ELSE or END does not cut it short.
                int g = j + 1;
                while (g < e && !t[g].is("WHEN") && !t[g].is("ELSE") && !t[g].is("END")) {
                    if (t[g].punct(u'(') && closeOf(g) > 0) g = closeOf(g);
                    else if (t[g].is("CASE")) g = atomEnd(g) - 1;
                    ++g;
                }
                const Ty b = exprType(j + 1, g);
                if (b == Ty::Text) return Ty::Text;
                if (b != Ty::Unknown && b != Ty::Null) found = b;
                // The loop's own step then lands on the token that ended the branch, so an ELSE
                // right after a THEN value is still examined.
                j = g - 1;
            }
        }
        return found;
    }
    if (k.is("SYSTEM_USER") || k.is("SESSION_USER") || k.is("CURRENT_USER") || (k.is("USER") && !punctAt(s + 1, u'(')))
        return Ty::Text;
    if (k.is("CURRENT_TIMESTAMP")) return Ty::Date;
    // Must come before the column lookup, which would otherwise search for the function's name as
    // a column.
    if (k.kind == Tk::Word && punctAt(s + 1, u'(') && closeOf(s + 1) > 0 && isCall(s)) return callType(s);
    const int last = nameLast(s, e);
    if (last < 0) return Ty::Unknown;
    const ColumnType* c = columnAt(last);
    return c ? tyOfColumn(*c) : Ty::Unknown;
}

Rewriter::Ty Rewriter::callType(int s) const {
    const QString& f = t[s].up;
    static const QSet<QString> textFns = {
        QStringLiteral("LTRIM"),       QStringLiteral("RTRIM"),      QStringLiteral("UPPER"),     QStringLiteral("LOWER"),
        QStringLiteral("SUBSTRING"),   QStringLiteral("LEFT"),       QStringLiteral("RIGHT"),     QStringLiteral("REPLACE"),
        QStringLiteral("REPLICATE"),   QStringLiteral("SPACE"),      QStringLiteral("CHAR"),      QStringLiteral("NCHAR"),
        QStringLiteral("STR"),         QStringLiteral("TRIM"),       QStringLiteral("REVERSE"),   QStringLiteral("NEWID"),
        QStringLiteral("SUSER_SNAME"), QStringLiteral("SUSER_NAME"), QStringLiteral("USER_NAME"), QStringLiteral("CONCAT")};
    static const QSet<QString> numberFns = {
        QStringLiteral("LEN"),   QStringLiteral("DATALENGTH"), QStringLiteral("CHARINDEX"),      QStringLiteral("COUNT"),
        QStringLiteral("SUM"),   QStringLiteral("AVG"),        QStringLiteral("ROUND"),          QStringLiteral("ABS"),
        QStringLiteral("FLOOR"), QStringLiteral("CEILING"),    QStringLiteral("YEAR"),           QStringLiteral("MONTH"),
        QStringLiteral("DAY"),   QStringLiteral("DATEDIFF"),   QStringLiteral("ASCII"),          QStringLiteral("UNICODE"),
        QStringLiteral("POWER"), QStringLiteral("SQRT"),       QStringLiteral("SIGN"),           QStringLiteral("ROW_NUMBER"),
        QStringLiteral("RANK"),  QStringLiteral("DENSE_RANK"), QStringLiteral("SCOPE_IDENTITY"), QStringLiteral("IDENT_CURRENT")};
    static const QSet<QString> dateFns = {QStringLiteral("GETDATE"), QStringLiteral("SYSDATETIME"), QStringLiteral("GETUTCDATE"),
                                          QStringLiteral("DATEADD")};
    if (textFns.contains(f)) return Ty::Text;
    if (numberFns.contains(f)) return Ty::Number;
    if (dateFns.contains(f)) return Ty::Date;
    const int o = s + 1, c = closeOf(s + 1);
    // CONVERT names its type first, so CONVERT(INT, x) is a number whatever x holds.
    if (f == QLatin1String("CONVERT")) return o + 1 < c ? tyOfTypeName(t[o + 1].up) : Ty::Unknown;
    if (f == QLatin1String("CAST")) {
        // Jumping parentheses keeps the AS of an inner CAST from being taken for this one's.
        for (int j = o + 1; j < c; ++j) {
            if (t[j].punct(u'(') && closeOf(j) > 0) {
                j = closeOf(j);
                continue;
            }
            if (t[j].is("AS")) return j + 1 < c ? tyOfTypeName(t[j + 1].up) : Ty::Unknown;
        }
        return Ty::Unknown;
    }
    if (f == QLatin1String("ISNULL") || f == QLatin1String("COALESCE") || f == QLatin1String("NULLIF") ||
        f == QLatin1String("MAX") || f == QLatin1String("MIN")) {
        const auto list = args(o, c);
        // ISNULL is of its first argument's type; a date outranks a text in COALESCE
        if (f == QLatin1String("ISNULL") && !list.isEmpty()) {
            // An unknown or NULL first argument leaves the choice to the general rule below:
            // ISNULL(@p, 0) is a number.
            const Ty first = exprType(list[0].first, list[0].second);
            if (first != Ty::Unknown && first != Ty::Null) return first;
        }
        if (f == QLatin1String("COALESCE"))
            for (const auto& r : list)
                if (exprType(r.first, r.second) == Ty::Date) return Ty::Date;
        // Text wins over everything; failing that, the first argument of known type decides. The
        // COALESCE test has to come earlier, or COALESCE('x', GETDATE()) would be a text here.
        Ty found = Ty::Unknown;
        for (const auto& r : args(o, c)) {
            const Ty a = exprType(r.first, r.second);
            if (a == Ty::Text) return a;
            if (a != Ty::Unknown && a != Ty::Null && found == Ty::Unknown) found = a;
        }
        return found;
    }
    return Ty::Unknown;
}

// ---------------------------------------------------------------------------- + and -

Rewriter::Ty Rewriter::fold(Ty a, QChar op, Ty b, Role* r) {
    *r = Role::Plain;
    // The rules below run in order and the first that fits decides. A loose operand beside a text
    // under + is taken as text, so 'a' + @p is a join, while 'a' + 1 falls through to the numeric
    // rule.
    const auto loose = [](Ty x) { return x == Ty::Null || x == Ty::Unknown; };
    const bool plus = op == u'+';
    if (plus && a == Ty::Text && (b == Ty::Text || loose(b))) {
        *r = Role::Concat;
        return Ty::Text;
    }
    if (plus && b == Ty::Text && loose(a)) {
        *r = Role::Concat;
        return Ty::Text;
    }
    // A number or an undecided operand counts as days. A date minus a date matches no rule here
    // and ends as Unknown, written as it stands.
    if ((op == u'+' || op == u'-') && a == Ty::Date && (b == Ty::Number || b == Ty::Unknown)) {
        *r = plus ? Role::DateAdd : Role::DateSub;
        return Ty::Date;
    }
    // Only + may have the date on the right; a number minus a date is not day arithmetic.
    if (plus && b == Ty::Date && (a == Ty::Number || a == Ty::Unknown)) {
        *r = Role::DateAdd;
        return Ty::Date;
    }
    // Covers both operators: '7' + 1 and '7' - 1 are numbers, and planChain converts the text
    // side.
    if ((op == u'+' || op == u'-') && ((a == Ty::Text && b == Ty::Number) || (a == Ty::Number && b == Ty::Text))) {
        *r = Role::Add;
        return Ty::Number;
    }
    if (a == Ty::Number || b == Ty::Number) return Ty::Number;
    if (a == Ty::Null && b == Ty::Null) return Ty::Null;
    return Ty::Unknown;
}

bool Rewriter::isArith(const Token& k) {
    return k.kind == Tk::Punct && k.text.size() == 1 && QStringLiteral("+-*/%").contains(k.text[0]);
}

// An operator between two operands (not a sign).
bool Rewriter::isBinary(int p) const {
    // What stands before decides: after a value it is an operator, otherwise a sign or a bare
    // star. In a - -1 the second minus follows punctuation and is a sign, and the star of COUNT(*)
    // follows an opening parenthesis.
    if (p <= 0 || p >= size() || !isArith(t[p])) return false;
    const Token& prev = t[p - 1];
    switch (prev.kind) {
    case Tk::Number:
    case Tk::String:
    case Tk::Var:
    case Tk::Quoted: return true;
    case Tk::Word:
        // A word that is no keyword is a name and so a value; the keywords listed here also end a
        // value.
        return !keywords().contains(prev.up) || prev.is("END") || prev.is("NULL") || prev.is("SYSTEM_USER") ||
               prev.is("SESSION_USER") || prev.is("CURRENT_USER") || prev.is("CURRENT_TIMESTAMP");
    case Tk::Punct: return prev.punct(u')') || prev.punct(u'?');
    default: return false;
    }
}

Rewriter::Chain Rewriter::chainAt(int s, int limit) const {
    Chain c;
    int j = s;
    while (j < limit) {
        int e = atomEnd(j);
        while (e < limit && isArith(t[e]) && !t[e].punct(u'+') && !t[e].punct(u'-')) e = atomEnd(e + 1);
        // A term takes in its products. For a + b * 2 - c, with a at token 0, the terms are [0,1),
        // [2,5) and [6,7) and the operators stand at 1 and 5. The cut at limit is needed because
        // atomEnd looks at the whole text.
        c.terms.append({j, qMin(e, limit)});
        // An operator counts only if a token follows it within the limit, so there is always one
        // more term than operators. planChain and exprType index the terms by that rule.
        if (e + 1 < limit && (t[e].punct(u'+') || t[e].punct(u'-'))) {
            c.ops.append(e);
            j = e + 1;
            continue;
        }
        break;
    }
    return c;
}

Rewriter::Ty Rewriter::termType(const QPair<int, int>& r) const {
    const int e = atomEnd(r.first);
    return e >= r.second ? atomType(r.first, r.second) : Ty::Number; // a product is a number
}

Rewriter::Ty Rewriter::exprType(int a, int b) const {
    if (a >= b) return Ty::Unknown;
    // Only the leading chain is typed: in a range such as a = b, the type is that of a.
    const Chain c = chainAt(a, b);
    Ty acc = termType(c.terms[0]);
    for (int k = 0; k < c.ops.size(); ++k) {
        Role r;
        acc = fold(acc, t[c.ops[k]].text[0], termType(c.terms[k + 1]), &r);
    }
    return acc;
}

// Plans the writing of the + and - chain that starts at s: the text of each operator and what
// goes around the operands.
void Rewriter::planChain(int s, int limit) {
    const Chain c = chainAt(s, limit);
    // With no operator there is nothing to plan, and this also covers an empty range, whose chain
    // has no first term.
    if (c.ops.isEmpty()) return;
    const QString toNumber = pg ? QStringLiteral("tv_num(") : QStringLiteral("CAST(");
    const QString toNumberEnd = pg ? QStringLiteral(")") : QStringLiteral(" AS NUMERIC)");
    QList<Role> roles;
    QList<Ty> accs; // the type of the left side of each operator
    Ty acc = termType(c.terms[0]);
    // Types are settled in a first pass, working left to right because the type of each left side
    // depends on all the operators before it. Only the second pass writes.
    for (int k = 0; k < c.ops.size(); ++k) {
        accs << acc;
        Role r;
        acc = fold(acc, t[c.ops[k]].text[0], termType(c.terms[k + 1]), &r);
        roles << r;
    }
    QStringList opens; // what each operator opens at the start of the chain
    // In the source + and - group strictly left to right, whether they join or add. The backends
    // give || a different precedence, so wherever the kind changes the part already written is put
    // in parentheses.
    bool concatSeen = false, arithSeen = false;
    for (int k = 0; k < c.ops.size(); ++k) {
        const int op = c.ops[k];
        const QPair<int, int> right = c.terms[k + 1];
        const Ty rightTy = termType(right);
        QString open;
        switch (roles[k]) {
        case Role::Concat:
            opText[op] = QStringLiteral("||");
            // For example, @a - @b + 'x' becomes (@a - @b) || 'x'.
            if (arithSeen) {
                open = QStringLiteral("(");
                addPending(op, QStringLiteral(")"));
            }
            concatSeen = true;
            break;
        case Role::Add:
            // The conversion opens at the start of the chain and closes before this operator, so
            // it wraps the whole left side, while a text on the right has only its own term
            // wrapped. On PostgreSQL '7' + 1 becomes tv_num('7') + 1.
            if (accs[k] == Ty::Text) {
                open = toNumber;
                addPending(op, toNumberEnd);
            }
            if (rightTy == Ty::Text) {
                addPending(right.first, toNumber);
                addPending(right.second, toNumberEnd);
            }
            arithSeen = true;
            break;
        case Role::DateAdd:
        case Role::DateSub:
            open = QStringLiteral("tv_adddays(");
            // The operator turns into the comma between the arguments. For a subtraction the extra
            // parenthesis makes the minus cover the whole term: D - 2 * 3 becomes tv_adddays(D,
            // -(2 * 3)).
            opText[op] = roles[k] == Role::DateAdd ? QStringLiteral(",") : QStringLiteral(", -(");
            addPending(right.second, roles[k] == Role::DateAdd ? QStringLiteral(")") : QStringLiteral("))"));
            arithSeen = true;
            break;
        case Role::Plain:
            // For example, 'a' + @p - @q becomes ('a' || @p) - @q.
            if (concatSeen) {
                open = QStringLiteral("(");
                addPending(op, QStringLiteral(")"));
            }
            arithSeen = true;
            break;
        }
        // A later operator encloses everything before it, so its opening must stand outermost. D +
        // 1 - 2 becomes tv_adddays(tv_adddays(D, 1), -(2)).
        opens.prepend(open);
    }
    QString prefix = opens.join(QString());
    // SQLite gives a joined text no collation: it compares, groups and sorts as the columns do
    if (!pg && acc == Ty::Text && concatSeen) {
        // COLLATE binds tighter than ||, so without this outer parenthesis it would apply to the
        // last operand alone. A chain that joins texts but ends as a number gets none.
        prefix.prepend(u'(');
        addPending(c.terms.last().second, QStringLiteral(" COLLATE TVCI)"));
    }
    // before what an operand of the chain opens at the same token (a division's truncation)
    if (!prefix.isEmpty()) pending[s].prepend(prefix);
}

} // namespace tv::db::dialect::detail
