// A view over its key's table left-joined to one other table on the key, written again with a
// range of the key inside the join (see dialect.h, leftJoinKeyRange).
#include "platform/db/dialect.h"
#include "platform/db/dialect_rewriter_p.h"
#include "platform/db/dialect_tokens.h"

namespace tv::db::dialect {

using namespace detail;

namespace vistaunida {

bool nombre(const Token& t) { return t.kind == Tk::Quoted || (t.kind == Tk::Word && !keywords().contains(t.up)); }

// The tokens [a, b) written back as SQL Server text. PostgreSQL prints a string literal compared
// with a text column with a cast to a text type ('CL'::bpchar), which says nothing the column
// does not: it is dropped. Any other cast, a subquery or a variable makes the text one this
// rewrite does not take (false).
bool escribir(const QList<Token>& t, int a, int b, QString& out) {
    static const QSet<QString> textos{QStringLiteral("BPCHAR"), QStringLiteral("TEXT"), QStringLiteral("VARCHAR")};
    for (int i = a; i < b; ++i) {
        const Token& x = t[i];
        if (x.is("SELECT") || x.kind == Tk::Var || x.kind == Tk::Go) return false;
        if (x.punct(u':')) {
            if (i + 2 >= b || !t[i + 1].punct(u':') || i == a || t[i - 1].kind != Tk::String) return false;
            if (t[i + 2].is("CHARACTER") && i + 3 < b && t[i + 3].is("VARYING")) i += 3;
            else if (textos.contains(t[i + 2].up) && t[i + 2].kind == Tk::Word) i += 2;
            else return false;
            continue;
        }
        out += x.ws;
        out += x.kind == Tk::Quoted ? quoteName(x.text) : x.text;
    }
    return true;
}

// A table name, with an owner in front or not, and its alias: the tokens from i on. Returns the
// index past them, or -1.
int tabla(const QList<Token>& t, int i, QString& nombreTabla, QString& alias, int& finNombre) {
    const int n = int(t.size());
    if (i >= n || !nombre(t[i])) return -1;
    nombreTabla = t[i].kind == Tk::Quoted ? t[i].text : t[i].up;
    ++i;
    if (i + 1 < n && t[i].punct(u'.') && nombre(t[i + 1])) {
        nombreTabla = t[i + 1].kind == Tk::Quoted ? t[i + 1].text : t[i + 1].up;
        i += 2;
    }
    finNombre = i;
    if (i < n && t[i].is("AS")) ++i;
    alias = nombreTabla;
    if (i < n && nombre(t[i])) {
        alias = t[i].kind == Tk::Quoted ? t[i].text : t[i].up;
        ++i;
    }
    return i;
}

} // namespace vistaunida

QString leftJoinKeyRange(const QString& selectText, const QString& keyTable, const QString& keyColumn, const QString& range) {
    const QList<Token> t = tokenize(selectText);
    int n = int(t.size());
    while (n > 0 && t[n - 1].punct(u';')) --n;
    if (n < 2 || !t[0].is("SELECT") || t[1].is("DISTINCT") || t[1].is("TOP") || t[1].is("ALL")) return {};
    for (int k = 0; k < n; ++k)
        if (t[k].punct(u';') || t[k].kind == Tk::Go) return {}; // one statement, nothing after it
    // The select list, up to the FROM outside every bracket.
    int i = 1, depth = 0;
    for (; i < n; ++i) {
        if (t[i].punct(u'(')) ++depth;
        else if (t[i].punct(u')')) --depth;
        else if (depth == 0 && t[i].is("FROM")) break;
    }
    if (i >= n || depth != 0) return {};
    const int finLista = i++;
    // FROM [(...] table [alias] LEFT [OUTER] JOIN table [alias] ON condition [...)] [WHERE ...]
    int abiertos = 0;
    while (i < n && t[i].punct(u'(')) {
        ++abiertos;
        ++i;
    }
    QString t1, a1, t2, a2;
    int fin1 = 0, fin2 = 0;
    const int inicio1 = i;
    if ((i = vistaunida::tabla(t, i, t1, a1, fin1)) < 0) return {};
    if (i < n && t[i].is("LEFT")) ++i;
    else return {};
    if (i < n && t[i].is("OUTER")) ++i;
    if (i < n && t[i].is("JOIN")) ++i;
    else return {};
    const int inicio2 = i;
    if ((i = vistaunida::tabla(t, i, t2, a2, fin2)) < 0 || i >= n || !t[i].is("ON")) return {};
    ++i;
    // The condition: x.c = y.c, in any number of brackets, up to the brackets the FROM opened.
    int desde = i, hasta = i;
    depth = 0;
    for (; hasta < n; ++hasta) {
        if (t[hasta].punct(u'(')) ++depth;
        else if (t[hasta].punct(u')') && --depth < 0) break;
        else if (depth == 0 && t[hasta].kind == Tk::Word && keywords().contains(t[hasta].up)) break;
    }
    if (depth > 0) return {};
    i = hasta;
    for (int k = 0; k < abiertos; ++k, ++i)
        if (i >= n || !t[i].punct(u')')) return {};
    while (hasta - desde >= 2 && t[desde].punct(u'(') && t[hasta - 1].punct(u')')) {
        ++desde;
        --hasta;
    }
    if (hasta - desde != 7 || !t[desde + 1].punct(u'.') || !t[desde + 3].punct(u'=') || !t[desde + 5].punct(u'.')) return {};
    const auto parte = [&](int k) {
        return std::pair{t[k].kind == Tk::Quoted ? t[k].text : t[k].up,
                         t[k + 2].kind == Tk::Quoted ? t[k + 2].text : t[k + 2].up};
    };
    for (int k : {desde, desde + 2, desde + 4, desde + 6})
        if (!vistaunida::nombre(t[k])) return {};
    auto izquierda = parte(desde), derecha = parte(desde + 4);
    const auto igual = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    if (igual(izquierda.first, a1)) std::swap(izquierda, derecha);
    // The other table's side, then the key's own column of the key's table.
    if (!igual(izquierda.first, a2) || !igual(derecha.first, a1) || igual(a1, a2) || !igual(t1, keyTable) ||
        !igual(derecha.second, keyColumn))
        return {};
    QString where;
    if (i < n) {
        if (!t[i].is("WHERE")) return {};
        for (int k = i + 1; k < n; ++k)
            for (const char* w :
                 {"GROUP", "HAVING", "ORDER", "LIMIT", "OFFSET", "FETCH", "UNION", "EXCEPT", "INTERSECT", "WINDOW", "FOR"})
                if (t[k].is(w)) return {};
        if (!vistaunida::escribir(t, i + 1, n, where)) return {};
    }
    QString lista, nombre1, nombre2, condicion;
    if (!vistaunida::escribir(t, 1, finLista, lista) || !vistaunida::escribir(t, inicio1, fin1, nombre1) ||
        !vistaunida::escribir(t, inicio2, fin2, nombre2) || !vistaunida::escribir(t, desde, hasta, condicion))
        return {};
    // The other table's column equals the key on every row the join finds: the same range holds
    // for it, and gives the backend a place to enter its index.
    QString out = QStringLiteral("SELECT") + lista + QStringLiteral(" FROM ") + nombre1.trimmed() + QStringLiteral(" AS ") +
                  quoteName(a1) + QStringLiteral(" LEFT JOIN ") + nombre2.trimmed() + QStringLiteral(" AS ") + quoteName(a2) +
                  QStringLiteral(" ON (") + condicion.trimmed() + QStringLiteral(") AND ") + quoteName(a2) + u'.' +
                  quoteName(izquierda.second) + u' ' + range;
    if (!where.isEmpty()) out += QStringLiteral(" WHERE") + where;
    return out;
}

} // namespace tv::db::dialect
