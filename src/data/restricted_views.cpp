/*
 * Swaps restricted table names for view names, or takes markers off, by working on the statement's
 * tokens. scan gathers the candidate names with their positions and the statement's shape; rebuild
 * copies the text and asks a callback how to spell each name. The positions refer to the text that
 * was scanned, so a Scan must be used with that same text.
 */
#include "data/restricted_views.h"
#include "platform/db/dialect_tokens.h"
#include <QList>
#include <optional>

namespace tv::restricted {

namespace {

using db::dialect::detail::Tk;
using db::dialect::detail::Token;

// The tables a user who is not an administrator reaches only through these views.
struct ViewRow {
    const char* table;
    const char* view;
};
// The first row must stay the accounts table: rewrite treats it apart by its index. The view is
// listed because it is not always the table's name behind SS_, as the last row shows.
const ViewRow kViews[] = {
    {"MA_CUENTAS", "SS_MA_CUENTAS"},
    {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO"},
    {"MV_ASIENTOS", "SS_MV_ASIENTOS"},
    {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS"},
    {"V_TA_CAJAS", "SS_V_TA_CAJAS"},
    {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO"},
    {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO"},
};

const QLatin1String kMarker("@ADMIN_");

// One name of the statement as written.
struct Name {
    int pos = 0, len = 0; // the token in the text (brackets or quotes included)
    QChar open, close;    // brackets or quotes around it, null when bare
    QString bare;         // without the marker, brackets or quotes
    bool marked = false;
    bool markerOnly = false; // "@Admin_" standing alone in front of the next name: only removed
};

struct Scan {
    QList<Name> names;
    Shape shape;
};

// Keywords are recorded as names too; this is harmless, since a name is respelled only when it is
// marked or equals a table or view of kViews.
Scan scan(const QString& sql) {
    Scan s;
    const QList<Token> toks = db::dialect::detail::tokenize(sql);
    for (qsizetype i = 0; i < toks.size(); ++i) {
        const Token& t = toks.at(i);
        if (t.kind == Tk::Word) {
            if (t.up == QLatin1String("CREATE")) s.shape.create = true;
            else if (t.up == QLatin1String("DROP")) s.shape.drop = true;
            else if (t.up == QLatin1String("DELETE")) s.shape.del = true;
            s.names.append(Name{t.pos, t.len, QChar(), QChar(), t.text, false, false});
        } else if (t.kind == Tk::Quoted) {
            // The token starts at its opening character; a bracket closes with its counterpart, a
            // quote with itself.
            Name n{t.pos, t.len, sql.at(t.pos), sql.at(t.pos) == u'[' ? QChar(u']') : sql.at(t.pos), t.text, false, false};
            if (n.bare.startsWith(kMarker, Qt::CaseInsensitive)) {
                n.bare = n.bare.mid(kMarker.size());
                n.marked = true;
            }
            s.names.append(n);
        } else if (t.kind == Tk::Var && t.text.startsWith(kMarker, Qt::CaseInsensitive)) {
            const QString rest = t.text.mid(kMarker.size());
            if (!rest.isEmpty()) {
                s.names.append(Name{t.pos, t.len, QChar(), QChar(), rest, true, false});
            } else {
                // "@Admin_[NAME]" or "@Admin_" "NAME": the marker belongs to the name right after it.
                s.names.append(Name{t.pos, t.len, QChar(), QChar(), QString(), true, true});
                // The name after a lone marker is taken here and stepped over, or the next round
                // would add it a second time without its mark.
                const Token* next = i + 1 < toks.size() ? &toks.at(i + 1) : nullptr;
                if (next && next->ws.isEmpty() && (next->kind == Tk::Word || next->kind == Tk::Quoted)) {
                    ++i;
                    Name n{next->pos, next->len, QChar(), QChar(), next->text, true, false};
                    if (next->kind == Tk::Quoted) {
                        n.open = sql.at(next->pos);
                        n.close = n.open == u'[' ? QChar(u']') : n.open;
                    }
                    s.names.append(n);
                }
            }
        } else {
            // Skips the check below, which looks at the last name and would otherwise find none,
            // or one from an earlier token.
            continue;
        }
        if (s.names.last().marked) s.shape.marker = true;
    }
    return s;
}

// The text with each name written as spell() says (no answer keeps the name as written, marker
// included).
template <class F>
QString rebuild(const QString& sql, const Scan& s, F spell) {
    // Relies on the names being in text order without overlap, as scan adds them; at is the end of
    // what has been dealt with so far.
    QString out;
    out.reserve(sql.size());
    int at = 0;
    for (const Name& n : s.names) {
        const std::optional<QString> name = spell(n);
        // Leaves at where it is, so the name is copied as written along with the next stretch of
        // text.
        if (!name) continue;
        out += QStringView(sql).mid(at, n.pos - at);
        if (!n.markerOnly) {
            if (n.open.isNull()) {
                out += *name;
            } else {
                QString inner = *name;
                // A closing character inside the name is doubled so that it does not end the name
                // early: A]B is written [A]]B].
                inner.replace(n.close, QString(2, n.close));
                out += n.open + inner + n.close;
            }
        }
        at = n.pos + n.len;
    }
    out += QStringView(sql).mid(at);
    return out;
}

QString unmarked(const QString& sql, const Scan& s) {
    if (!s.shape.marker) return sql;
    return rebuild(sql, s, [](const Name& n) -> std::optional<QString> {
        if (n.marked) return n.bare;
        return std::nullopt;
    });
}

} // namespace

Shape shape(const QString& sql) { return scan(sql).shape; }

QString withoutMarker(const QString& sql) { return unmarked(sql, scan(sql)); }

QString rewrite(const QString& sql, bool admin, bool confidencialidad) {
    const Scan s = scan(sql);
    if (admin) return unmarked(sql, s);
    if (!confidencialidad) {
        // Looks for the letters inside the name, so SS_MV_ASIENTOS counts as well. One such name
        // leaves the other tables of the statement without their views too.
        for (const Name& n : s.names)
            if (n.bare.contains(QLatin1String("MV_ASIENTOS"), Qt::CaseInsensitive)) return unmarked(sql, s);
    }
    // "SELECT * FROM MA_CUENTAS, V_TA_CAJAS" gets both views, while with @Admin_V_TA_CAJAS both
    // stay tables: one by its own mark, the accounts table because a mark is present.
    const bool accountsAsNamed = s.shape.marker;
    return rebuild(sql, s, [&](const Name& n) -> std::optional<QString> {
        // Must come before the lookup, or a marked table would be replaced by its view.
        if (n.marked) return n.bare;
        if (accountsAsNamed && n.bare.compare(QLatin1String(kViews[0].view), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(kViews[0].table);
        for (const ViewRow& row : kViews) {
            if (n.bare.compare(QLatin1String(row.table), Qt::CaseInsensitive) != 0) continue;
            if (accountsAsNamed && &row == &kViews[0]) return std::nullopt;
            return QString::fromLatin1(row.view);
        }
        return std::nullopt;
    });
}

} // namespace tv::restricted
