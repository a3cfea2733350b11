// The rewriter's LIKE section: x [NOT] LIKE y as each backend matches it the way the server
// does (case ignored, [sets], the prefix range an index serves), and a bound pattern's two forms.
#include "platform/db/dialect_rewriter_p.h"
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

namespace tv::db::dialect::detail {

// The step's text in its two forms (Step::sql and Step::setsSql) and which marks they differ in,
// counted as the PostgreSQL driver numbers them ("?" outside quotes).
void splitBoundLikes(QList<Step>& steps) {
    for (Step& s : steps) {
        splitBoundLikes(s.then);
        splitBoundLikes(s.otherwise);
        if (!s.sql.contains(kLikeOpen)) continue;
        enum { Both, Plain, Escape, Sets } part = Both;
        QString plain, sets, escape;
        QChar quote;
        int marks = 0;
        for (const QChar ch : std::as_const(s.sql)) {
            if (part == Escape) {
                if (ch == kLikeSets) part = Sets;
                else escape += ch;
                continue;
            }
            if (quote.isNull()) {
                if (ch == kLikeOpen && part == Both) {
                    part = Plain;
                    continue;
                }
                if (ch == kLikeSets && part == Plain) {
                    part = Escape;
                    escape.clear();
                    continue;
                }
                if (ch == kLikeClose && part == Sets) {
                    part = Both;
                    continue;
                }
                if (ch == u'\'' || ch == u'"') quote = ch;
                else if (ch == u'?' && part != Plain) {
                    if (part == Sets) s.boundLikes.append({marks, escape.isEmpty() ? QChar() : escape[0]});
                    ++marks;
                }
            } else if (ch == quote) {
                quote = QChar();
            }
            if (part != Sets) plain += ch;
            if (part != Plain) sets += ch;
        }
        s.sql = plain;
        s.setsSql = sets;
    }
}

// x [NOT] LIKE y: SQLite's like() is ours (ignores case, knows [sets]); PostgreSQL does not
// allow LIKE on the nondeterministic collation, so the left side gets a deterministic one
// and the match ignores case with ILIKE, or with a regular expression for [sets].
int Rewriter::emitLike(int likeAt, bool negated, QString& out) {
    const int notAt = negated ? likeAt - 1 : -1;
    if (!negated) addPrefixRange(likeAt, out);
    if (!pg) {
        if (negated) out += t[notAt].ws + t[notAt].text;
        out += t[likeAt].ws + t[likeAt].text;
        return likeAt + 1;
    }
    out += QStringLiteral(" COLLATE tvlike");
    const int r = likeAt + 1;
    const QString opWs = negated ? t[notAt].ws : t[likeAt].ws;
    const QString regexOp = negated ? QStringLiteral("!~*") : QStringLiteral("~*");
    const Pattern p = patternAt(r);
    if (p.at >= 0 && t[p.at].kind == Tk::String && literalContent(t[p.at].text).contains(u'[')) {
        // Written in the statement: the expression in its place. lower() or upper() around
        // the pattern can go, the expression ignores case.
        out += opWs + regexOp + t[r].ws + quoteLiteral(likePatternRegex(literalContent(t[p.at].text), p.escape));
        return p.next;
    }
    const int start = out.size();
    if (negated) out += t[notAt].ws + QStringLiteral("NOT");
    // lower(x) LIKE lower(y) has folded the case already: a plain LIKE gives the same answer
    // without ILIKE folding both texts again for every row it tests (the type-ahead's walk
    // over the names), and still reaches the trigram indexes built on lower(x).
    // So has a pattern written in the statement with no letter in it (a code's digits): ILIKE
    // would fold every row's text for nothing, and its planning costs as much again.
    const bool sinCaso = p.at == r && t[r].kind == Tk::String && p.escape.isNull() && caselessPattern(literalContent(t[r].text));
    out += t[likeAt].ws + (sinCaso || bothLowered(likeAt) ? QStringLiteral("LIKE") : QStringLiteral("ILIKE"));
    if (p.at < 0 || !t[p.at].punct(u'?')) {
        const bool single = r < size() && t[r].kind == Tk::String && !punctAt(r + 1, u'+');
        // Before anything the statement queued at the same place (TOP's LIMIT at its end).
        if (!word(operandEnd(r), "ESCAPE") && !(single && !t[r].text.contains(u'\\')))
            pending[operandEnd(r)].prepend(QStringLiteral(" ESCAPE ''"));
        return likeAt + 1;
    }
    // A bound value: only its run knows whether it holds a [set]. The text written as for
    // any pattern goes with the one that matches the value as an expression, marked for
    // the end of the batch to part (see splitBoundLikes).
    emitRange(r, p.next, out);
    if (p.escape.isNull()) out += QStringLiteral(" ESCAPE ''");
    const QString plain = out.mid(start);
    out.truncate(start);
    out += kLikeOpen + plain + kLikeSets + (p.escape.isNull() ? QString() : QString(p.escape)) + kLikeSets + opWs + regexOp +
           t[r].ws + QStringLiteral("?") + kLikeClose;
    return p.next;
}

Rewriter::Pattern Rewriter::patternAt(int r) const {
    Pattern p;
    if (r >= size()) return p;
    int at = r, end = r + 1;
    if ((t[r].is("LOWER") || t[r].is("UPPER")) && punctAt(r + 1, u'(') && closeOf(r + 1) == r + 3) {
        at = r + 2;
        end = r + 4;
    }
    if ((t[at].kind != Tk::String && !t[at].punct(u'?')) || operandEnd(r) != end) return p;
    if (word(end, "ESCAPE")) {
        if (end + 1 >= size() || t[end + 1].kind != Tk::String) return p;
        const QString e = literalContent(t[end + 1].text);
        if (e.size() != 1 || e[0] == kLikeOpen || e[0] == kLikeSets || e[0] == kLikeClose) return p;
        p.escape = e[0];
        end += 2;
    }
    p.at = at;
    p.next = end;
    return p;
}

// A pattern of '%' and characters no case folding reaches (ASCII other than letters) matches
// the same texts with LIKE as with ILIKE: ILIKE lower-cases the row's text first, and no
// character lower-cases into one of these. '_' is left to ILIKE: a character that lower-cases
// into two ("İ") is one character to LIKE and two to ILIKE.
bool Rewriter::caselessPattern(const QString& pattern) {
    for (const QChar ch : pattern) {
        const char16_t c = ch.unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (c >= 0x80 || letter || c == u'_' || c == u'[' || c == u'\\') return false;
    }
    return true;
}

// Whether both sides of the LIKE at likeAt are whole calls of lower().
bool Rewriter::bothLowered(int likeAt) const {
    const int e = likeAt - 1;
    const int s = atomStart(e);
    const int r = likeAt + 1;
    auto lowerCall = [&](int a, int b) {
        return a >= 0 && a < size() && t[a].is("LOWER") && punctAt(a + 1, u'(') && closeOf(a + 1) == b;
    };
    return lowerCall(s, e) && r < size() && lowerCall(r, operandEnd(r) - 1);
}

// col LIKE 'abc%' on a text column: neither backend's LIKE that ignores case can seek an
// index, so the test also gets the range of texts that begin with the prefix, in the column's
// own collation (case and trailing blanks ignored), which the column's index serves. The
// range holds every text the LIKE can match; the LIKE still decides. The pair is put between
// brackets so that what stands around the LIKE binds as before.
void Rewriter::addPrefixRange(int likeAt, QString& out) {
    const int r = likeAt + 1;
    if (r >= size() || t[r].kind != Tk::String || operandEnd(r) != r + 1 || word(r + 1, "ESCAPE") || t[r].text.contains(u'\\'))
        return;
    const QString pattern = literalContent(t[r].text);
    if (pattern.size() < 2 || !pattern.endsWith(u'%')) return;
    const QString prefix = pattern.chopped(1);
    if (prefix.contains(u'%') || prefix.contains(u'_') || prefix.contains(u'[') || prefix.endsWith(u' ') ||
        prefix.trimmed().isEmpty())
        return;
    const int e = likeAt - 1;
    const int s = atomStart(e);
    if (s < 0 || (s > 0 && (t[s - 1].is("NOT") || t[s - 1].punct(u'.')))) return;
    for (int j = s; j <= e; ++j) {
        const bool name = (t[j].kind == Tk::Word && !keywords().contains(t[j].up)) || t[j].kind == Tk::Quoted;
        if ((j - s) % 2 == 0 ? !name : !t[j].punct(u'.')) return;
    }
    if (atomType(s, likeAt) != Ty::Text) return;
    QString column, emitted = t[s].ws;
    for (int j = s; j <= e; ++j) {
        const QString part = t[j].kind == Tk::Punct ? t[j].text : identAt(j);
        column += part;
        emitted += (j > s ? t[j].ws : QString()) + part;
    }
    // Only when the column stands in the output as written (not wrapped in a conversion).
    if (!out.endsWith(emitted)) return;
    out.insert(out.size() - emitted.size() + t[s].ws.size(), u'(');
    // Above every text of the prefix: the highest weight of the collation's order.
    const QString top = pg ? QString(QChar(0xFFFF)) : QString::fromUcs4(U"\U0010FFFF", 1);
    addPending(r + 1, QStringLiteral(" AND ") + column + QStringLiteral(" >= ") + quoteLiteral(prefix) + QStringLiteral(" AND ") +
                          column + QStringLiteral(" < ") + quoteLiteral(prefix + top) + QLatin1Char(')'));
}

} // namespace tv::db::dialect::detail

namespace tv::db::dialect {

QString likePatternRegex(const QString& pattern, QChar escape) {
    // As SQLite's like() of ours reads the pattern: the same sets, ranges and escapes.
    const std::u32string p = pattern.toStdU32String();
    const char32_t esc = escape.isNull() ? 0 : escape.unicode();
    const size_t n = p.size();
    QString re = QStringLiteral("^");
    auto put = [&re](char32_t c) { re += QString::fromUcs4(&c, 1); };
    // Outside brackets every sign of the expression's language stands for itself.
    auto literal = [&](char32_t c) {
        if (c < 0x80 && std::strchr(".^$*+?(){}|\\[]", int(c))) re += u'\\';
        put(c);
    };
    // Inside brackets only letters and digits do.
    auto member = [&](char32_t c) {
        if (c < 0x80 && !std::isalnum(int(c))) re += u'\\';
        put(c);
    };
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = p[i];
        if (esc && c == esc && i + 1 < n) {
            literal(p[++i]);
            continue;
        }
        if (c == U'%') {
            re += QStringLiteral(".*");
            continue;
        }
        if (c == U'_') {
            re += u'.';
            continue;
        }
        if (c != U'[') {
            literal(c);
            continue;
        }
        // The "]" that closes the set; one right after "[" or "[^" is a member. Without one the
        // bracket is a bracket.
        size_t close = i + 1;
        if (close < n && p[close] == U'^') ++close;
        if (close < n && p[close] == U']') ++close;
        while (close < n && p[close] != U']') ++close;
        if (close >= n) {
            literal(c);
            continue;
        }
        size_t j = i + 1;
        const bool negate = p[j] == U'^';
        if (negate) ++j;
        const qsizetype before = re.size();
        re += negate ? QStringLiteral("[^") : QStringLiteral("[");
        const qsizetype first = re.size();
        for (; j < close; ++j) {
            if (j + 2 < close && p[j + 1] == U'-') {
                // Ranges compare letters ignoring case, as the rest of the match does. A reversed
                // one ([z-a]) holds no character: left out rather than handed to the expression,
                // which would refuse it.
                const char32_t lo = QChar::toLower(p[j]), hi = QChar::toLower(p[j + 2]);
                if (lo <= hi) {
                    member(lo);
                    re += u'-';
                    member(hi);
                }
                j += 2;
            } else {
                member(p[j]);
            }
        }
        // An empty set matches no character; an empty negated set, any character.
        if (re.size() == first) {
            re.truncate(before);
            re += negate ? QStringLiteral(".") : QStringLiteral("$.");
        } else {
            re += u']';
        }
        i = close;
    }
    return re + u'$';
}

} // namespace tv::db::dialect
