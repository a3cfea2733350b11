/*
 * Turns SQL text into a flat list of tokens in one forward scan, and writes text, names and one
 * kind of locking query back as SQL. The scanner tries its branches in a fixed order at each
 * position, so a prefixed string, a quoted name or a variable is recognised before the general
 * word rule can claim it. Blanks and comments gather in a buffer that the next token takes over,
 * so those after the last token are dropped. The quoting functions double the closing character
 * inside the content, which lets the scanner read the result back as one token.
 */
#include "platform/db/dialect_tokens.h"
#include <QStringList>

namespace tv::db::dialect::detail {

namespace {
// The number sign keeps a temporary table name such as #T in one token. An at sign never gets this
// far in the scan, because the variable branch takes it first.
inline bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'#' || c == u'@'; }
inline bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$'; }
inline bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }
} // namespace

// Kept in one piece on purpose: one scanning loop, a branch per kind of token, each branch
// leaving the position where the next token starts.
QList<Token> tokenize(const QString& sql) {
    QList<Token> out;
    out.reserve(sql.size() / 4 + 4);
    const int n = int(sql.size());
    const QChar* s = sql.constData();
    QString ws;
    int i = 0;
    auto push = [&](Tk k, int from, int to) {
        Token t;
        t.kind = k;
        t.ws = ws;
        ws.clear();
        t.text = sql.mid(from, to - from);
        t.pos = from;
        t.len = to - from;
        // Only words get their upper-case form here; the branches for variables and quoted names
        // fill it in themselves.
        if (k == Tk::Word) t.up = t.text.toUpper();
        out.append(std::move(t));
    };
    while (i < n) {
        const QChar c = s[i];
        if (isBlank(c)) {
            int j = i;
            while (j < n && isBlank(s[j])) ++j;
            ws += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            // The line break is left for the blank branch, so the next token still starts on a new
            // line once the comment has become one blank.
            ws += u' ';
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            // block comments nest, as on the server: /* a /* b */ c */ is one comment
            int j = i + 2;
            int depth = 1;
            while (j < n && depth > 0) {
                if (j + 1 < n && s[j] == u'/' && s[j + 1] == u'*') {
                    ++depth;
                    j += 2;
                    continue;
                }
                if (j + 1 < n && s[j] == u'*' && s[j + 1] == u'/') {
                    --depth;
                    j += 2;
                    continue;
                }
                ++j;
            }
            i = qMin(n, j);
            ws += u' ';
            continue;
        }
        // Tested before words, or the N of N'abc' would become a word of its own.
        const bool nPrefix = (c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'';
        if (c == u'\'' || nPrefix) {
            const int from = nPrefix ? i + 1 : i;
            int j = from + 1;
            while (j < n) {
                if (s[j] == u'\'') {
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const int to = qMin(n, j + 1);
            push(Tk::String, from, to);
            // push recorded the span without the prefix. For N'ab' at position 10 the text is 'ab'
            // with its quotes, while pos is 10 and len is 5.
            out.last().pos = i;
            out.last().len = to - i;
            if (j >= n) out.last().text += u'\''; // unterminated: closed so the output stays balanced
            i = to;
            continue;
        }
        // Double quotes always mean a name here, never a string. The token is built without push
        // because its text differs from the source slice: [a]]b] gives a]b, while len still counts
        // all six characters.
        if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            QString name;
            int j = i + 1;
            while (j < n) {
                if (s[j] == close) {
                    if (j + 1 < n && s[j + 1] == close) {
                        name += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += s[j];
                ++j;
            }
            Token t;
            t.kind = Tk::Quoted;
            t.ws = ws;
            ws.clear();
            t.text = name;
            t.up = name.toUpper();
            t.pos = i;
            t.len = qMin(n, j + 1) - i;
            out.append(std::move(t));
            i = qMin(n, j + 1);
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            if (c == u'0' && j + 1 < n && (s[j + 1] == u'x' || s[j + 1] == u'X')) {
                j += 2;
                while (j < n && isWordChar(s[j])) ++j;
            } else {
                while (j < n && (s[j].isDigit() || s[j] == u'.')) ++j;
                // An exponent needs a digit behind it, after an optional sign: 1e-3 is one number,
                // but 1e gives the number 1 and the word e.
                if (j < n && (s[j] == u'e' || s[j] == u'E') && j + 1 < n &&
                    (s[j + 1].isDigit() || ((s[j + 1] == u'+' || s[j + 1] == u'-') && j + 2 < n && s[j + 2].isDigit()))) {
                    j += 2;
                    while (j < n && s[j].isDigit()) ++j;
                }
            }
            push(Tk::Number, i, j);
            i = j;
            continue;
        }
        // Further at signs are word characters, so @@ROWCOUNT is one token.
        if (c == u'@') {
            int j = i + 1;
            while (j < n && isWordChar(s[j])) ++j;
            push(Tk::Var, i, j);
            out.last().up = out.last().text.toUpper();
            i = j;
            continue;
        }
        if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(s[j])) ++j;
            push(Tk::Word, i, j);
            // A line that holds only GO (and maybe a count) ends a batch.
            if (out.last().up == QLatin1String("GO")) {
                // Looks back and ahead to the edges of the line. With GO 5 the scan resumes after
                // the 5, so the count does not become a number token.
                int b = i - 1;
                while (b >= 0 && (s[b] == u' ' || s[b] == u'\t')) --b;
                int a = j;
                while (a < n && (s[a] == u' ' || s[a] == u'\t' || s[a].isDigit())) ++a;
                if ((b < 0 || s[b] == u'\n' || s[b] == u'\r') && (a >= n || s[a] == u'\n' || s[a] == u'\r')) {
                    out.last().kind = Tk::Go;
                    j = a;
                }
            }
            i = j;
            continue;
        }
        // Operators of two characters.
        if (i + 1 < n) {
            const QChar d = s[i + 1];
            // Joined so that a search for a lone = does not stop at the one inside >= or !=.
            if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=') ||
                (c == u'!' && (d == u'=' || d == u'<' || d == u'>'))) {
                push(Tk::Punct, i, i + 2);
                i += 2;
                continue;
            }
        }
        push(Tk::Punct, i, i + 1);
        ++i;
    }
    return out;
}

QString literalContent(const QString& literal) {
    // Removes the first and last characters without checking that they are quotes, so it expects a
    // token's text with the N prefix already gone.
    if (literal.size() < 2) return QString();
    QString inner = literal.mid(1, literal.size() - 2);
    inner.replace(QLatin1String("''"), QLatin1String("'"));
    return inner;
}

QString quoteLiteral(const QString& content) {
    QString c = content;
    c.replace(QLatin1String("'"), QLatin1String("''"));
    return u'\'' + c + u'\'';
}

QString quoteName(const QString& name) {
    QString n = name;
    n.replace(u']', QLatin1String("]]"));
    return u'[' + n + u']';
}

QString quoteNativeName(const QString& name) {
    QString n = name;
    n.replace(u'"', QLatin1String("\"\""));
    return u'"' + n + u'"';
}

QString pgLockingSelect(const QString& columns, const QString& table, const QList<QPair<QString, int>>& where) {
    const auto nombre = [](const QString& n) { return quoteNativeName(n.toUpper()); };
    QStringList condiciones;
    // The marker number runs on across columns: id with 1 value and kind with 2 give "ID" = $1 AND
    // "KIND" IN ($2,$3). Callers must bind in that order, and each count must be at least 1.
    int marca = 0;
    for (const auto& [columna, valores] : where) {
        QStringList marcas;
        for (int i = 0; i < valores; ++i) marcas << QStringLiteral("$%1").arg(++marca);
        condiciones << (valores == 1 ? nombre(columna) + QStringLiteral(" = ") + marcas.first()
                                     : nombre(columna) + QStringLiteral(" IN (") + marcas.join(QLatin1Char(',')) + u')');
    }
    // The column list goes in exactly as given; only the table and the compared columns are
    // upper-cased and quoted.
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + nombre(table);
    if (!condiciones.isEmpty()) sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    if (!where.isEmpty()) sql += QStringLiteral(" ORDER BY ") + nombre(where.first().first);
    return sql + QStringLiteral(" FOR UPDATE");
}

} // namespace tv::db::dialect::detail
