/*
 * Turns calls of stored procedures and scalar functions into plain SQL text by putting arguments
 * into bodies kept in one process-wide hash. define() parses a CREATE text into tokens and stores
 * the pieces it needs; expandCall and expandFunctions look them up, and boundBody does the same
 * substitution with "?" marks for a procedure its caller holds. Pieces are cut from the source by
 * token position, so the spacing inside them survives. A source left by setSource() runs before
 * the store is first used. The source mutex may be held while the store mutex is taken, not the
 * other way round.
 */
#include "platform/db/procedures.h"
#include "platform/db/dialect_tokens.h"
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <utility>

namespace tv::db::procedures {

using dialect::detail::Tk;
using dialect::detail::Token;
using dialect::detail::tokenize;

namespace {

QMutex& lock() {
    static QMutex m;
    return m;
}

QHash<QString, Procedure>& store() {
    static QHash<QString, Procedure> s;
    return s;
}

// The source not read yet. Held while it is read, so that a look-up on another thread waits for
// it; recursive, because reading it defines procedures.
QRecursiveMutex& sourceLock() {
    static QRecursiveMutex m;
    return m;
}

std::function<void()>& pendingSource() {
    static std::function<void()> f;
    return f;
}

void readSource() {
    QMutexLocker l(&sourceLock());
    if (!pendingSource()) return;
    // The slot is emptied before f runs: f calls define(), which comes back here on the same
    // thread and must find nothing pending, or it would start the source again.
    const auto f = std::exchange(pendingSource(), nullptr);
    f();
}

// "[dbo].[Alta]", "dbo.alta" and "ALTA" all give the key "ALTA". The brackets go first, so that a
// bracketed owner is recognised too.
QString keyOf(QString name) {
    name = name.trimmed();
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (name.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) name = name.mid(4);
    return name.toUpper();
}

// The source text of tokens [a, b).
QString sourceOf(const QString& text, const QList<Token>& t, int a, int b) {
    // An empty range gives an empty string, and b may lie past the last token. Whatever stands
    // between two tokens of the range is copied as written.
    if (a >= b || a >= t.size()) return QString();
    const int from = t[a].pos;
    const int to = t[qMin(b, int(t.size())) - 1].pos + t[qMin(b, int(t.size())) - 1].len;
    return text.mid(from, to - from);
}

// Name tokens at i: "name", "[name]", "dbo.name"; returns the index after it.
int readName(const QList<Token>& t, int i, QString* name) {
    if (i >= t.size() || (t[i].kind != Tk::Word && t[i].kind != Tk::Quoted)) return -1;
    QString n = t[i].text;
    ++i;
    // Each further part overwrites the one before, so only the last part of a dotted name is kept:
    // "dbo.Alta" yields "Alta".
    while (i + 1 < t.size() && t[i].punct(u'.') && (t[i + 1].kind == Tk::Word || t[i + 1].kind == Tk::Quoted)) {
        n = t[i + 1].text;
        i += 2;
    }
    *name = n;
    return i;
}

// Splits tokens [a, b) at top-level commas.
QList<QPair<int, int>> splitArgs(const QList<Token>& t, int a, int b) {
    // For "1, f(2, 3)" this gives two ranges, since the second comma stands at depth 1. Nothing
    // between two commas gives a range with start equal to end, which define() rejects; nothing
    // after the last comma gives no range.
    QList<QPair<int, int>> out;
    int depth = 0, start = a;
    for (int i = a; i < b; ++i) {
        if (t[i].punct(u'(')) ++depth;
        else if (t[i].punct(u')')) --depth;
        else if (t[i].punct(u',') && depth == 0) {
            out << qMakePair(start, i);
            start = i + 1;
        }
    }
    if (start < b) out << qMakePair(start, b);
    return out;
}

} // namespace

void setSource(std::function<void()> source) {
    QMutexLocker l(&sourceLock());
    pendingSource() = std::move(source);
}

bool define(const QString& sql, QString* error) {
    readSource(); // what the source defines comes first, as if read at once
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QList<Token> t = tokenize(sql);
    int i = 0;
    if (i >= t.size() || !(t[i].is("CREATE") || t[i].is("ALTER"))) return fail(QStringLiteral("no es CREATE PROCEDURE"));
    ++i;
    if (i < t.size() && t[i].is("OR") && i + 1 < t.size() && t[i + 1].is("ALTER")) i += 2;
    const bool function = i < t.size() && t[i].is("FUNCTION");
    if (i >= t.size() || !(t[i].is("PROCEDURE") || t[i].is("PROC") || function))
        return fail(QStringLiteral("no es CREATE PROCEDURE"));
    Procedure p;
    p.function = function;
    i = readName(t, i + 1, &p.name);
    if (i < 0) return fail(QStringLiteral("falta el nombre del procedimiento"));
    int asAt = -1, returnsAt = -1;
    // In a function, AS counts only once RETURNS has been seen, so an AS inside the parameter list
    // is not taken for the start of the body.
    for (int k = i; k < t.size(); ++k) {
        if (function && returnsAt < 0 && t[k].is("RETURNS")) returnsAt = k;
        if (t[k].is("AS") && (!function || returnsAt >= 0)) {
            asAt = k;
            break;
        }
    }
    if (asAt < 0) return fail(QStringLiteral("falta AS en ") + p.name);
    // A function's parameters end at RETURNS, a procedure's at AS. The outer parentheses are
    // dropped because splitArgs would otherwise see every comma at depth 1 and return a single
    // piece.
    int a = i, b = function ? returnsAt : asAt;
    if (a < b && t[a].punct(u'(') && t[b - 1].punct(u')')) {
        ++a;
        --b;
    }
    for (const auto& [s, e] : splitArgs(t, a, b)) {
        if (s >= e || t[s].kind != Tk::Var) return fail(QStringLiteral("parametro no valido en ") + p.name);
        Parameter par;
        par.name = t[s].text;
        // The first "=" parts type from default: "@n int = 5" gives the type "int" and the default
        // "5".
        int eq = -1;
        for (int k = s + 1; k < e; ++k)
            if (t[k].punct(u'=')) {
                eq = k;
                break;
            }
        par.type = sourceOf(sql, t, s + 1, eq < 0 ? e : eq).trimmed();
        // OUTPUT / READONLY words after the type are not part of it.
        if (eq >= 0) par.defaultValue = sourceOf(sql, t, eq + 1, e).trimmed();
        p.parameters << par;
    }
    int bodyStart = asAt + 1;
    int bodyEnd = int(t.size());
    // The outer BEGIN and END go only as a pair, leaving the single statement that callers can
    // place in other SQL.
    if (bodyStart < bodyEnd && t[bodyStart].is("BEGIN") && t[bodyEnd - 1].is("END")) {
        ++bodyStart;
        --bodyEnd;
    }
    while (bodyStart < bodyEnd && t[bodyStart].is("SET") && bodyStart + 2 < bodyEnd && t[bodyStart + 1].is("NOCOUNT"))
        bodyStart += 3; // SET NOCOUNT ON/OFF: nothing to do here
    if (bodyStart < bodyEnd && t[bodyEnd - 1].punct(u';')) --bodyEnd;
    if (function) {
        // A function's body is put inside an expression, so only what follows RETURN can be kept.
        if (bodyStart >= bodyEnd || !t[bodyStart].is("RETURN"))
            return fail(QStringLiteral("la funcion ") + p.name + QStringLiteral(" no es un RETURN de una expresion"));
        ++bodyStart;
    }
    p.body = sourceOf(sql, t, bodyStart, bodyEnd).trimmed();
    if (p.body.isEmpty()) return fail(QStringLiteral("el procedimiento ") + p.name + QStringLiteral(" no tiene cuerpo"));
    QMutexLocker l(&lock());
    // The key leaves out the owner and letter case, so a later definition under any spelling of
    // the name replaces the earlier one.
    store().insert(keyOf(p.name), p);
    return true;
}

std::optional<Procedure> find(const QString& name) {
    readSource();
    QMutexLocker l(&lock());
    auto it = store().constFind(keyOf(name));
    if (it == store().constEnd()) return std::nullopt;
    // Returns a copy, which stays valid after the lock is released even if another thread
    // redefines or clears the procedure.
    return it.value();
}

void clear() {
    // A pending source is read first; otherwise the next look-up would run it and fill the store
    // again after the clearing.
    readSource();
    QMutexLocker l(&lock());
    store().clear();
}

namespace {

// The body with each parameter token replaced through subst(name) (nullopt keeps the token).
template <class F>
QString substitute(const Procedure& p, F subst) {
    // subst returns false to leave a token alone. Replacements are not scanned again, so a "@x"
    // inside an argument's text is not taken for a parameter of the body.
    const QList<Token> t = tokenize(p.body);
    QString out;
    int at = 0;
    for (const Token& x : t) {
        if (x.kind != Tk::Var) continue;
        QString rep;
        if (!subst(x.text, &rep)) continue;
        out += p.body.mid(at, x.pos - at);
        out += rep;
        at = x.pos + x.len;
    }
    out += p.body.mid(at);
    return out;
}

int parameterIndex(const Procedure& p, const QString& name) {
    QString n = name.trimmed();
    // Lets "Campo" and "@Campo" find the same parameter. The -1 for an unknown name is how
    // substitute's callers leave the body's other variables untouched.
    if (!n.startsWith(QLatin1Char('@'))) n.prepend(QLatin1Char('@'));
    for (int i = 0; i < p.parameters.size(); ++i)
        if (p.parameters[i].name.compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace

QString expandCall(const QString& sql, QString* error) {
    const QList<Token> t = tokenize(sql);
    int i = 0;
    // Text that is no EXEC call returns empty with *error untouched, while an unknown procedure
    // also sets *error.
    if (i >= t.size() || !(t[i].is("EXEC") || t[i].is("EXECUTE"))) return QString();
    QString name;
    i = readName(t, i + 1, &name);
    if (i < 0) return QString();
    const std::optional<Procedure> found = find(name);
    if (!found) {
        if (error) *error = QStringLiteral("No se encontró el procedimiento almacenado '") + name + QStringLiteral("'.");
        return QString();
    }
    const Procedure p = *found;
    // Trailing ";" and GO tokens are cut off, or they would become part of the last argument.
    int end = int(t.size());
    while (end > i && (t[end - 1].punct(u';') || t[end - 1].kind == Tk::Go)) --end;
    QStringList args(p.parameters.size());
    QList<bool> given(p.parameters.size(), false);
    int position = 0;
    for (const auto& [s, e] : splitArgs(t, i, end)) {
        int valueStart = s;
        int index = position;
        // A named argument does not advance position. With parameters @a and @b, "EXEC p 5, @b =
        // 7" puts 5 at index 0 and 7 at index 1. An unknown name gives -1 and stops at the range
        // check below.
        if (s + 1 < e && t[s].kind == Tk::Var && t[s + 1].punct(u'=')) {
            index = parameterIndex(p, t[s].text);
            valueStart = s + 2;
        } else {
            ++position;
        }
        if (index < 0 || index >= p.parameters.size()) {
            if (error) *error = QStringLiteral("El procedimiento ") + p.name + QStringLiteral(" tiene demasiados argumentos.");
            return QString();
        }
        int valueEnd = e;
        if (valueEnd > valueStart && (t[valueEnd - 1].is("OUTPUT") || t[valueEnd - 1].is("OUT"))) --valueEnd;
        args[index] = sourceOf(sql, t, valueStart, valueEnd).trimmed();
        given[index] = true;
    }
    for (int k = 0; k < p.parameters.size(); ++k)
        if (!given[k]) args[k] = p.parameters[k].defaultValue.isEmpty() ? QStringLiteral("NULL") : p.parameters[k].defaultValue;
    return substitute(p, [&](const QString& var, QString* rep) {
        // An argument written as the word DEFAULT takes the declared default, or NULL when there
        // is none, like one left out.
        const int k = parameterIndex(p, var);
        if (k < 0) return false;
        *rep = args[k].compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0
                   ? (p.parameters[k].defaultValue.isEmpty() ? QStringLiteral("NULL") : p.parameters[k].defaultValue)
                   : args[k];
        return true;
    });
}

QString expandFunctions(const QString& sql) {
    // SQL Server calls a scalar function by its two-part name, so only a statement that names an
    // owner can call one of the suite's functions: the scripts are read for such a statement, not
    // for every statement a session runs.
    if (sql.contains(QLatin1String("dbo."), Qt::CaseInsensitive) || sql.contains(QLatin1String("dbo]."), Qt::CaseInsensitive))
        readSource();
    // Candidates are copied out so that the lock is free before the recursive call below, which
    // takes this non-recursive mutex again. The name test on the raw text is only a quick filter;
    // functionAt compares whole names.
    QList<Procedure> functions;
    {
        QMutexLocker l(&lock());
        for (const Procedure& p : std::as_const(store()))
            if (p.function && sql.contains(p.name, Qt::CaseInsensitive)) functions << p;
    }
    if (functions.isEmpty()) return sql;
    auto functionAt = [&](const QString& name) -> const Procedure* {
        for (const Procedure& p : functions)
            if (keyOf(p.name) == keyOf(name)) return &p;
        return nullptr;
    };
    const QList<Token> t = tokenize(sql);
    QString out;
    int at = 0; // source text copied up to here
    for (int i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != Tk::Word && t[i].kind != Tk::Quoted) continue;
        // A call stands after no "." other than its owner's: "dbo.name(" or "name(".
        if (i > 0 && t[i - 1].punct(u'.') && !(i > 1 && t[i - 2].is("DBO") && !(i > 2 && t[i - 3].punct(u'.')))) continue;
        if (!t[i + 1].punct(u'(')) continue;
        const Procedure* p = functionAt(t[i].text);
        if (!p) continue;
        // Finds the ")" that matches the call's "(", counting nested pairs. A call that is never
        // closed stays as written.
        int close = -1, depth = 0;
        for (int k = i + 1; k < t.size(); ++k) {
            if (t[k].punct(u'(')) ++depth;
            else if (t[k].punct(u')') && --depth == 0) {
                close = k;
                break;
            }
        }
        if (close < 0) continue;
        QStringList args;
        // Arguments are expanded before they are inserted, because the loop then jumps past the
        // closing parenthesis: in "f(f(1))" the inner call is replaced here.
        for (const auto& [s, e] : splitArgs(t, i + 2, close)) args << expandFunctions(sourceOf(sql, t, s, e).trimmed());
        const QString body = substitute(*p, [&](const QString& var, QString* rep) {
            // The parentheses keep the argument whole: "@a * 2" called with "1 + 2" becomes "(1 +
            // 2) * 2", which is 6 and not 5.
            const int k = parameterIndex(*p, var);
            if (k < 0) return false;
            *rep = k < args.size() && !args[k].isEmpty() ? QStringLiteral("(") + args[k] + QStringLiteral(")")
                                                         : QStringLiteral("NULL");
            return true;
        });
        // With an owner the replaced text starts two tokens back, so that "dbo." goes with the
        // name.
        const int start = i > 1 && t[i - 1].punct(u'.') ? i - 2 : i;
        out += sql.mid(at, t[start].pos - at);
        out += QStringLiteral("(") + body + QStringLiteral(")");
        at = t[close].pos + t[close].len;
        i = close;
    }
    out += sql.mid(at);
    return out;
}

QString boundBody(const Procedure& p, const QList<QPair<QString, QVariant>>& arguments, QVariantList* values) {
    // Names that match no parameter are ignored, and a name given twice keeps its last value.
    QVariantList byIndex(p.parameters.size());
    QList<bool> given(p.parameters.size(), false);
    for (const auto& [name, value] : arguments) {
        const int k = parameterIndex(p, name);
        if (k < 0) continue;
        byIndex[k] = value;
        given[k] = true;
    }
    return substitute(p, [&](const QString& var, QString* rep) {
        const int k = parameterIndex(p, var);
        if (k < 0) return false;
        // A declared default is SQL text, so it goes into the body as it is and adds no value to
        // bind.
        if (!given[k] && !p.parameters[k].defaultValue.isEmpty()) {
            *rep = p.parameters[k].defaultValue;
        } else {
            *rep = QStringLiteral("?");
            // One value is added per use, not per parameter: "@a > @b OR @a = 0" becomes "? > ? OR
            // ? = 0" with the values a, b, a. A parameter neither given nor defaulted binds an
            // invalid QVariant.
            values->append(byIndex[k]);
        }
        return true;
    });
}

} // namespace tv::db::procedures
