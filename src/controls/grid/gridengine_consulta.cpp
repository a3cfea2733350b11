#include "controls/grid/gridengine.h"
#include "common/text/comparar.h"
#include "controls/grid/gridengine_p.h"
#include "data/db_dll.h"
#include "data/schema.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"

namespace tv::grid {

using namespace motor;

namespace {

// Date styles whose text sorts like the date itself: ordering by such a conversion is ordering
// by the column, which its index serves.
bool estiloOrdenable(const QString& estilo) {
    static const QStringList ok{"102", "111", "112", "120", "121", "126", "20", "21", "23"};
    return ok.contains(estilo.trimmed());
}

// The columns of the source the page's items read, each once, when every item is a plain column
// (bracketed or not, renamed or not) or a CONVERT of one; empty when some item is anything else
// (an expression the host wrote), which then reads the source's whole row. A page that carries
// the source's whole row through its inner query made SQLite copy every column of a view of
// sixty into the page's sort, three times what the page's own columns cost.
QStringList columnasDeItems(const QStringList& items) {
    static const QRegularExpression simple(QStringLiteral("^\\[?(\\w+)\\]?(?:\\s+AS\\s+\\[?\\w+\\]?)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression convertida(
        QStringLiteral("^CONVERT\\s*\\(\\s*\\w+(?:\\s*\\(\\s*\\d+\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*,\\s*\\[?(\\w+)\\]?\\s*"
                       "(?:,\\s*\\d+\\s*)?\\)\\s+AS\\s+\\[?\\w+\\]?$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out, vistas;
    for (const QString& item : items) {
        const QString i = item.trimmed();
        QRegularExpressionMatch m = simple.match(i);
        if (!m.hasMatch()) m = convertida.match(i);
        if (!m.hasMatch()) return {};
        const QString columna = m.captured(1);
        if (vistas.contains(columna.toUpper())) continue;
        vistas << columna.toUpper();
        out << QLatin1Char('[') + columna + QLatin1Char(']');
    }
    return out;
}

} // namespace

// ---- the query's parts -----------------------------------------------------------------------

bool GridEngine::sinPaginar() const {
    return has(sql, QStringLiteral("exec ")) || has(sql, QStringLiteral(" join ")) || has(sql, QStringLiteral(" group by "));
}

QString GridEngine::sqlSinOrden() const {
    const int o = orderByPos(sql);
    return (o >= 0 ? sql.left(o) : sql).trimmed();
}

QString GridEngine::condicionPropia() const {
    const QString s = sqlSinOrden();
    const int w = wherePos(s);
    return w < 0 ? QString() : s.mid(w + 5).trimmed();
}

void GridEngine::SepararWhereOrden() {
    if (wherePos(sql) < 0) {
        CondicionWhere = FiltroBusqueda.isEmpty() ? QString() : QStringLiteral(" where ") + FiltroBusqueda;
        return;
    }
    const QString s = sqlSinOrden() + QLatin1Char(' ');
    CondicionWhere = s.mid(wherePos(s));
    if (!FiltroBusqueda.isEmpty()) CondicionWhere += QStringLiteral(" AND ") + FiltroBusqueda;
}

QString GridEngine::ArmarPaginacion() {
    if (has(sql, QStringLiteral(" join ")) || has(sql, QStringLiteral(" group by "))) return {};
    const int p = at(sql, QStringLiteral("FROM ")) + 5;
    int e = int(sql.indexOf(QLatin1Char(' '), p));
    if (e < 0) e = int(sql.size());
    const QString T = sql.mid(p, e - p).trimmed();
    if (PrimaryKey.isEmpty()) PrimaryKey = QStringLiteral("ID");
    const QString K = PrimaryKey;
    const qint64 pagina = PaginaSeleccionada >= 0 ? PaginaSeleccionada + 1 : 0;
    const qint64 s = qint64(PageSize) * pagina - PageSize;
    const QString estrella = m_variant.primeraPaginaSinSubconsulta ? QStringLiteral(" * FROM ") : QStringLiteral(" *  FROM ");
    QString out = QStringLiteral(" FROM (SELECT TOP ") + QString::number(PageSize) + estrella + T;
    if (m_variant.primeraPaginaSinSubconsulta && s <= 0) out += QStringLiteral(" WHERE 1=1 ");
    else
        out += QStringLiteral(" WHERE ") + K + QStringLiteral(" NOT IN (SELECT TOP ") + QString::number(s) + QLatin1Char(' ') +
               K + QStringLiteral(" FROM ") + T + QLatin1Char(' ') + CondicionWhere + QLatin1Char(' ') + OrderBy +
               QStringLiteral(") ");
    if (Find != 1 && !FiltroBusqueda.isEmpty()) out += QStringLiteral(" and ") + FiltroBusqueda;
    QString propia = replaced(CondicionWhere, QStringLiteral("where "), QString());
    if (!FiltroBusqueda.trimmed().isEmpty()) {
        propia = replaced(propia, QStringLiteral(" and ") + FiltroBusqueda, QString());
        propia = replaced(propia, FiltroBusqueda, QString());
    }
    if (!propia.trimmed().isEmpty()) out += QStringLiteral(" and ") + propia;
    out += QLatin1Char(' ') + OrderBy + QStringLiteral(") AS Paginacion ");
    return out;
}

// The order in force as terms, with the key as the last tie-breaker in the last term's
// direction (so one index serves both).
QList<GridEngine::Termino> GridEngine::terminosOrden() const {
    QList<Termino> out;
    QString o = OrderBy.trimmed();
    const int ob = orderByPos(o);
    if (ob >= 0) {
        static const QRegularExpression re(QStringLiteral("^order\\s+by"), QRegularExpression::CaseInsensitiveOption);
        o = o.mid(ob).remove(re);
    }
    static const QRegularExpression conv(
        QStringLiteral(
            "^CONVERT\\s*\\(\\s*N?VARCHAR(?:\\s*\\(\\s*\\d+\\s*\\))?\\s*,\\s*(\\[?[\\w.]+\\]?)\\s*,\\s*(\\d+)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    for (QString item : itemsDeLista(o)) {
        Termino t;
        static const QRegularExpression dir(QStringLiteral("\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
        const auto m = dir.match(item);
        if (m.hasMatch()) {
            t.desc = m.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            item.truncate(m.capturedStart());
        }
        item = item.trimmed();
        const auto c = conv.match(item);
        if (c.hasMatch() && estiloOrdenable(c.captured(2))) item = c.captured(1);
        if (item.isEmpty()) continue;
        t.expr = item;
        out << t;
    }
    const QString K = PrimaryKey.isEmpty() ? QStringLiteral("ID") : PrimaryKey;
    auto sinCorchetes = [](QString s) { return s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed(); };
    bool claveEsta = false;
    for (qsizetype i = 0; i < out.size() && !claveEsta; ++i) {
        claveEsta = igualTexto(sinCorchetes(out[i].expr), K);
        // A unique key (or a view's column holding its values) tells every row apart: terms after
        // it order nothing, and each would cost the page a column and a comparison more.
        if (m_claveUnica && (claveEsta || m_copiasClave.contains(sinCorchetes(out[i].expr).toUpper()))) {
            out = out.mid(0, i + 1);
            claveEsta = true;
        }
    }
    if (!claveEsta) out << Termino{K, out.isEmpty() ? false : out.last().desc};
    // A key that may repeat or be NULL does not tell every row apart: the backend's row identity
    // does, or, for a source without one (a view), the source's own columns; rows equal in all
    // of them look alike wherever they stand.
    if (!m_claveUnica) {
        const bool d = out.last().desc;
        auto esta = [&](const QString& e) {
            for (const Termino& t : out)
                if (igualTexto(sinCorchetes(t.expr), sinCorchetes(e))) return true;
            return false;
        };
        if (!m_identidad.isEmpty()) out << Termino{m_identidad, d};
        else
            for (const QString& c : m_columnasFuente)
                if (!esta(c)) out << Termino{c, d};
    }
    return out;
}

QString GridEngine::nombreFuente(QString* alias) const {
    // The table or view of a FROM clause made of one name, with an optional table hint and alias.
    const QList<Token> t = tokenize(TablaConsulta);
    auto ident = [&](int j) { return j < t.size() && (t[j].kind == Tk::Word || t[j].kind == Tk::Quoted); };
    if (!ident(0)) return {};
    QString nombre = t[0].text;
    int i = 1;
    while (i + 1 < t.size() && t[i].punct(QLatin1Char('.')) && ident(i + 1)) {
        nombre = t[i + 1].text;
        i += 2;
    }
    if (i < t.size() && t[i].is("WITH") && i + 1 < t.size() && t[i + 1].punct(QLatin1Char('('))) {
        i += 2;
        while (i < t.size() && !t[i].punct(QLatin1Char(')'))) ++i;
        if (i == t.size()) return {};
        ++i;
    }
    if (i < t.size() && t[i].is("AS")) ++i;
    if (ident(i) && !t[i].is("WHERE") && !t[i].is("ORDER")) {
        if (alias) *alias = t[i].text;
        ++i;
    }
    return i == t.size() ? nombre : QString();
}

namespace {
// PostgreSQL, for a quoted name N (a relation is named in capitals, however the host spells
// it) and a quoted column K: whether N is a real table, and whether K is a unique, non-null key
// of it of its own; each a count.
QString pgEsTabla(const QString& N) {
    return QStringLiteral("(SELECT COUNT(*) FROM pg_class c WHERE c.oid = to_regclass(quote_ident(upper(%1)))"
                          " AND c.relkind IN ('r', 'p', 'm'))")
        .arg(N);
}
QString pgClaveUnica(const QString& N, const QString& K) {
    return QStringLiteral(
               "(SELECT COUNT(*) FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]"
               " WHERE i.indrelid = to_regclass(quote_ident(upper(%1))) AND i.indisunique AND i.indnatts = 1"
               " AND i.indpred IS NULL AND lower(a.attname) = lower(%2) AND a.attnotnull)")
        .arg(N, K);
}

// PostgreSQL, for a view (T, quoted) and the column its key is (C, quoted), in one statement:
// whether T is a real table; whether the key is a unique, non-null key of the one table whose
// column of that name the view reads (a count); the view's stored query, as the catalogue prints
// it; the unique, non-null keys of one column of the tables it reads ("table.column" numbers);
// those tables' names ("number name" a line each); and the view's query as SQL. The stored query is searched here rather
// than by the server: its expression search over the printed query took ten milliseconds and
// more on a fresh connection, twice a start.
QString preguntaClaveVistaPg(const QString& T, const QString& C) {
    return QStringLiteral(
               // the rows information_schema.view_column_usage gives for the view and column
               "WITH u AS (SELECT DISTINCT v.relnamespace, v.relname, t.oid AS tabla, a.attname FROM pg_class v"
               " JOIN pg_depend dv ON dv.refobjid = v.oid AND dv.refclassid = 'pg_class'::regclass"
               " AND dv.classid = 'pg_rewrite'::regclass AND dv.deptype = 'i'"
               " JOIN pg_depend dt ON dt.objid = dv.objid AND dt.refobjid <> dv.refobjid"
               " AND dt.classid = 'pg_rewrite'::regclass AND dt.refclassid = 'pg_class'::regclass"
               " JOIN pg_class t ON t.oid = dt.refobjid AND t.relkind IN ('r', 'v', 'f', 'p')"
               " JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = dt.refobjsubid"
               " WHERE v.relkind = 'v' AND lower(v.relname) = lower(%1) AND lower(a.attname) = lower(%2)"
               " AND pg_has_role(t.relowner, 'USAGE')),"
               " w AS (SELECT w.oid, w.ev_class, w.ev_action FROM pg_rewrite w JOIN pg_class v ON v.oid = w.ev_class"
               " WHERE v.relnamespace = to_regnamespace(current_schema()) AND lower(v.relname) = lower(%1)"
               " AND w.rulename = '_RETURN'),"
               " d AS (SELECT DISTINCT d.refobjid AS oid FROM w JOIN pg_depend d ON d.objid = w.oid"
               " AND d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass) "
               "SELECT %3, %4"
               " + (SELECT COUNT(*) FROM u JOIN pg_index i ON i.indrelid = u.tabla AND i.indisunique AND i.indnatts = 1"
               " AND i.indpred IS NULL JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]"
               " AND lower(a.attname) = lower(u.attname) AND a.attnotnull WHERE (SELECT COUNT(*) FROM u) = 1),"
               " (SELECT string_agg(w.ev_action::text, E'\\n') FROM w),"
               " (SELECT string_agg(i.indrelid::text || '.' || i.indkey[0]::text, ' ') FROM d"
               " JOIN pg_index i ON i.indrelid = d.oid JOIN pg_class t ON t.oid = i.indrelid AND t.relkind IN ('r', 'p')"
               " JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]"
               " WHERE i.indisunique AND i.indnatts = 1 AND i.indpred IS NULL AND a.attnotnull),"
               " (SELECT string_agg(t.oid::text || ' ' || t.relname, E'\\n') FROM d JOIN pg_class t ON t.oid = d.oid),"
               " (SELECT pg_get_viewdef(w.ev_class) FROM w WHERE (SELECT COUNT(*) FROM w) = 1)")
        .arg(T, C, pgEsTabla(T), pgClaveUnica(T, C));
}

// A view's stored query as PostgreSQL prints it: each output column names the table and the
// column it reads (":resorigtbl", ":resorigcol"; 0 for a computed one).
struct ConsultaVistaPg {
    QString accion;
    QString definicion;              // the view's query as the server prints it
    QSet<QString> clavesUnicas;      // "table.column" numbers of the unique, non-null one-column keys
    QHash<QString, QString> nombres; // table number -> name
};

ConsultaVistaPg consultaVistaPg(const tv::db::Recordset& rs) {
    ConsultaVistaPg c;
    c.accion = rs.value(2).toString();
    c.definicion = rs.value(5).toString();
    for (const QString& k : rs.value(3).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) c.clavesUnicas.insert(k);
    for (const QString& linea : rs.value(4).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype blanco = linea.indexOf(QLatin1Char(' '));
        if (blanco > 0) c.nombres.insert(linea.left(blanco), linea.mid(blanco + 1));
    }
    return c;
}

// The key's column (named baseColumna) as the view reads it: whether every output column of that
// name reads one and the same table column, and that one is a unique, non-null key of its table.
// PostgreSQL names the view itself as a view column's table; and when the view reads that
// column elsewhere too (a join on the key, as the account lists have), its stored query still
// tells which table each of its own columns comes from.
bool claveDeSuTablaPg(const ConsultaVistaPg& c, const QString& baseColumna) {
    static const QRegularExpression palabra(QStringLiteral("^\\w+$"), QRegularExpression::UseUnicodePropertiesOption);
    if (!palabra.match(baseColumna).hasMatch()) return false;
    const QRegularExpression patron(QStringLiteral(":resname ") + baseColumna +
                                        QStringLiteral(" :ressortgroupref \\d+ :resorigtbl (\\d+) :resorigcol (\\d+) "),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QSet<QString> leidas;
    for (auto it = patron.globalMatch(c.accion); it.hasNext();) {
        const auto m = it.next();
        leidas.insert(m.captured(1) + QLatin1Char('.') + m.captured(2));
    }
    return leidas.size() == 1 && c.clavesUnicas.contains(*leidas.cbegin());
}

bool esTexto(int tipo) {
    using namespace tv::db::adtype;
    return tipo == Char || tipo == WChar || tipo == VarChar || tipo == VarWChar || tipo == BSTR;
}

// Whether a table (N, quoted) is a real table with a row identity, and whether its column (K,
// quoted) is a unique, non-null key of its own: two numbers, asked of the catalogue.
QString preguntaClaveUnica(tv::db::Backend b, const QString& N, const QString& K) {
    if (b == tv::db::Backend::SQLite)
        return QStringLiteral(
                   "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = %1 COLLATE NOCASE"
                   " AND upper(sql) NOT LIKE '%WITHOUT ROWID%') AS tabla,"
                   " (SELECT COUNT(*) FROM pragma_table_info(%1) t WHERE t.name = %2 COLLATE NOCASE AND t.pk = 1"
                   " AND (upper(t.type) = 'INTEGER' OR t.\"notnull\" = 1)"
                   " AND (SELECT COUNT(*) FROM pragma_table_info(%1) WHERE pk > 0) = 1)"
                   " + (SELECT COUNT(*) FROM pragma_index_list(%1) il WHERE il.\"unique\" = 1 AND il.partial = 0"
                   " AND (SELECT COUNT(*) FROM pragma_index_info(il.name)) = 1"
                   " AND (SELECT ii.name FROM pragma_index_info(il.name) ii) = %2 COLLATE NOCASE"
                   " AND (SELECT t.\"notnull\" FROM pragma_table_info(%1) t WHERE t.name = %2 COLLATE NOCASE) = 1) AS unica")
            .arg(N, K);
    return QStringLiteral("SELECT %1 AS tabla, %2 AS unica").arg(pgEsTabla(N), pgClaveUnica(N, K));
}
} // namespace

QList<std::pair<QString, QStringList>> GridEngine::preguntasDeFuente(tv::db::Backend b, const QString& fuente,
                                                                     const QString& clave, const QString& columna) {
    if (b != tv::db::Backend::PostgreSQL) return {};
    // The texts conocerFilas builds: whether the source is a table with that key, and, for a
    // view (PostgreSQL names the view itself as its columns' table), the question about its key.
    const QString N = tv::DB_Dll::SQLValue(fuente);
    return {{preguntaClaveUnica(b, N, tv::DB_Dll::SQLValue(clave)), {}},
            {preguntaClaveVistaPg(N, tv::DB_Dll::SQLValue(columna)), {}}};
}

void GridEngine::conocerFilas(std::function<void()> siguiente) {
    m_claveUnica = false;
    m_identidad.clear();
    m_columnasFuente.clear();
    m_columnasUnidas.clear();
    m_tablaUnida.clear();
    m_tablaClave.clear();
    m_columnaClave.clear();
    m_copiasClave.clear();
    m_vistaPg.clear();
    const QString fuente = nombreFuente();
    if (sinPaginar()) {
        siguiente();
        return;
    }
    const tv::db::Backend b = m_runner->backend();
    const QString clave = PrimaryKey.isEmpty() ? QStringLiteral("ID") : PrimaryKey;
    auto sinCorchetes = [](QString s) { return s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed(); };
    // A source without a row identity (a view): when its key is a unique key of the table it
    // comes from, the key alone tells the rows apart; otherwise every column of the source does.
    auto porColumnas = [this, siguiente, b, clave, sinCorchetes] {
        GridQuery q;
        q.sql = QStringLiteral("SELECT * FROM ") + TablaConsulta + QStringLiteral(" WHERE 1 = 0");
        m_runner->run(q, [this, siguiente, b, clave, sinCorchetes](GridResult r) {
            QString baseTabla, baseColumna;
            QHash<QString, QString> tablaDe; // text column (upper case) -> the table it comes from
            if (r.ok())
                for (const auto& c : r.rs->columns()) {
                    if (c.type != tv::db::adtype::LongVarWChar && c.type != tv::db::adtype::LongVarBinary)
                        m_columnasFuente << quoteName(c.name);
                    if (esTexto(c.type)) tablaDe.insert(c.name.toUpper(), c.baseTable.toUpper());
                    if (igualTexto(c.name, sinCorchetes(clave))) {
                        baseTabla = c.baseTable;
                        baseColumna = c.baseColumn;
                    }
                }
            // SQLite names each column's table and column: those that read the key's own column
            // again (the account lists show the code twice) hold the same values as the key.
            if (r.ok() && b == tv::db::Backend::SQLite && !baseTabla.isEmpty())
                for (const auto& c : r.rs->columns())
                    if (!igualTexto(c.name, sinCorchetes(clave)) && igualTexto(c.baseTable, baseTabla) &&
                        igualTexto(c.baseColumn, baseColumna))
                        m_copiasClave << c.name.toUpper();
            if (baseTabla.isEmpty() || baseColumna.isEmpty() ||
                (b != tv::db::Backend::SQLite && b != tv::db::Backend::PostgreSQL)) {
                siguiente();
                return;
            }
            // The columns a joined table gives: SQLite names each one's table; PostgreSQL names
            // the view, and its stored query tells (columnasUnidasPg).
            m_columnaClave = baseColumna.toUpper();
            if (b == tv::db::Backend::SQLite) {
                m_tablaClave = baseTabla.toUpper();
                for (auto it = tablaDe.cbegin(); it != tablaDe.cend(); ++it)
                    if (!it.value().isEmpty() && it.value() != m_tablaClave) {
                        m_columnasUnidas << it.key();
                        m_tablaUnida.insert(it.key(), it.value());
                    }
            }
            const auto terminar = [this, b, siguiente, tablaDe, baseColumna](const ConsultaVistaPg& vista) {
                if (b != tv::db::Backend::PostgreSQL || !m_claveUnica) {
                    comprobarCopiasClave(siguiente);
                    return;
                }
                {
                    // Each column of the view, the table it reads it from and that table's column.
                    static const QRegularExpression columnaRe(
                        QStringLiteral(":resname (\\w+) :ressortgroupref \\d+ :resorigtbl (\\d+) :resorigcol (\\d+) "),
                        QRegularExpression::UseUnicodePropertiesOption);
                    QHash<QString, QString> origen, nombre, leida; // column -> its table's number, name, and column read
                    for (auto it = columnaRe.globalMatch(vista.accion); it.hasNext();) {
                        const auto m = it.next();
                        const QString columna = m.captured(1).toUpper();
                        origen.insert(columna, m.captured(2));
                        nombre.insert(columna, vista.nombres.value(m.captured(2)).toUpper());
                        leida.insert(columna, m.captured(2) + QLatin1Char('.') + m.captured(3));
                    }
                    const QString deClave = origen.value(baseColumna.toUpper());
                    const QString columnaDeClave = leida.value(baseColumna.toUpper());
                    if (!deClave.isEmpty())
                        for (auto it = leida.cbegin(); it != leida.cend(); ++it)
                            if (it.value() == columnaDeClave && it.key() != baseColumna.toUpper()) m_copiasClave << it.key();
                    if (!deClave.isEmpty()) {
                        m_vistaPg = vista.definicion;
                        m_tablaClave = nombre.value(baseColumna.toUpper());
                        for (auto it = origen.cbegin(); it != origen.cend(); ++it)
                            if (it.value() != deClave && tablaDe.contains(it.key())) {
                                m_columnasUnidas << it.key();
                                m_tablaUnida.insert(it.key(), nombre.value(it.key()));
                            }
                    }
                    comprobarCopiasClave(siguiente);
                }
            };
            GridQuery u;
            u.native = true;
            const QString T = tv::DB_Dll::SQLValue(baseTabla), C = tv::DB_Dll::SQLValue(baseColumna);
            if (b == tv::db::Backend::PostgreSQL) {
                u.sql = preguntaClaveVistaPg(T, C);
            } else {
                u.sql = preguntaClaveUnica(b, T, C);
            }
            m_runner->run(u, [this, b, terminar, baseColumna](GridResult ru) {
                ConsultaVistaPg vista;
                bool unica = false;
                if (ru.ok() && !ru.rs->eof()) {
                    unica = ru.rs->value(1).toLongLong() > 0;
                    if (b == tv::db::Backend::PostgreSQL) {
                        vista = consultaVistaPg(*ru.rs);
                        unica = unica || claveDeSuTablaPg(vista, baseColumna);
                    }
                }
                if (unica) {
                    m_claveUnica = true;
                    m_columnasFuente.clear();
                }
                terminar(vista);
            });
        });
    };
    if (fuente.isEmpty() || (b != tv::db::Backend::SQLite && b != tv::db::Backend::PostgreSQL)) {
        porColumnas();
        return;
    }
    GridQuery q;
    q.native = true;
    q.sql = preguntaClaveUnica(b, tv::DB_Dll::SQLValue(fuente), tv::DB_Dll::SQLValue(clave));
    m_runner->run(q, [this, b, siguiente, porColumnas](GridResult r) {
        bool tabla = false;
        if (r.ok() && !r.rs->eof()) {
            tabla = r.rs->value(0).toLongLong() > 0;
            m_claveUnica = r.rs->value(1).toLongLong() > 0;
        }
        if (m_claveUnica) {
            siguiente();
            return;
        }
        if (tabla) {
            m_identidad = b == tv::db::Backend::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid");
            siguiente();
            return;
        }
        porColumnas();
    });
}

// A view's columns that read the key's own column hold the key's values only when the view reads
// that table once: a second reading of it (a join to another of its rows) gives a column of the
// same table and column other values. The view's text is asked for and its mentions counted.
void GridEngine::comprobarCopiasClave(std::function<void()> siguiente) {
    const QString fuente = nombreFuente();
    if (!m_claveUnica || m_copiasClave.isEmpty() || m_tablaClave.isEmpty() || fuente.isEmpty()) {
        m_copiasClave.clear();
        siguiente();
        return;
    }
    const auto contar = [this, siguiente](const QString& texto) {
        const QRegularExpression tabla(QStringLiteral("\\b") + QRegularExpression::escape(m_tablaClave) + QStringLiteral("\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
        qsizetype veces = 0;
        for (auto it = tabla.globalMatch(texto); it.hasNext(); it.next()) ++veces;
        if (veces != 1) m_copiasClave.clear();
        siguiente();
    };
    if (!m_vistaPg.isEmpty()) {
        contar(m_vistaPg);
        return;
    }
    GridQuery v;
    v.native = true;
    v.sql = m_runner->backend() == tv::db::Backend::SQLite
                ? QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = %1 COLLATE NOCASE")
                      .arg(tv::DB_Dll::SQLValue(fuente))
                : QStringLiteral("SELECT pg_get_viewdef(to_regclass(quote_ident(upper(%1))))").arg(tv::DB_Dll::SQLValue(fuente));
    m_runner->run(v, [contar](GridResult r) { contar(r.ok() && !r.rs->eof() ? r.rs->value(0).toString() : QString()); });
}

// The rows after (v1, v2, ...) in the order of the terms (before them when reverso): a NULL
// sorts lowest on every backend, as on the suite's server (first ascending, last descending).
QString GridEngine::predicadoDespues(const QList<Termino>& t, const QVariantList& v, bool reverso, QVariantList& params) const {
    const bool nullsPrimeroAsc = true;
    // A column declared NOT NULL has no NULL rows to reach past: its "OR x IS NULL" would only
    // keep the server from seeking its index (a descending page after the first walked every row
    // of the account before it).
    const QList<bool> nuncaNulo = terminosNoNulos(t);
    QStringList casos;
    QVariantList casosParams;
    for (int i = 0; i < t.size(); ++i) {
        QStringList partes;
        QVariantList p;
        for (int j = 0; j < i; ++j) {
            if (!tv::hasValue(v[j])) partes << t[j].expr + QStringLiteral(" IS NULL");
            else {
                partes << t[j].expr + QStringLiteral(" = ?");
                p << v[j];
            }
        }
        const bool desc = t[i].desc != reverso;
        const bool nullsAlFinal = desc ? nullsPrimeroAsc : !nullsPrimeroAsc;
        if (!tv::hasValue(v[i])) {
            if (nullsAlFinal) continue; // nothing comes after a NULL at the end
            partes << t[i].expr + QStringLiteral(" IS NOT NULL");
        } else {
            QString cmp = t[i].expr + (desc ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
            p << v[i];
            if (nullsAlFinal && !nuncaNulo[i])
                cmp = QLatin1Char('(') + cmp + QStringLiteral(" OR ") + t[i].expr + QStringLiteral(" IS NULL)");
            partes << cmp;
        }
        casos << QLatin1Char('(') + partes.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        casosParams += p;
    }
    if (casos.isEmpty()) return QStringLiteral("1 = 0");
    QString out = QLatin1Char('(') + casos.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    // A plain range on the first term in front, so both backends seek its index instead of
    // walking it from the start to test the OR. A single term's own comparison is that range
    // already: a second one was tested again on every row of the page (a comparison in the
    // case-insensitive collation each).
    const bool desc0 = t[0].desc != reverso;
    const bool nullsAlFinal0 = desc0 ? nullsPrimeroAsc : !nullsPrimeroAsc;
    if (t.size() > 1 && tv::hasValue(v[0]) && (!nullsAlFinal0 || nuncaNulo[0])) {
        params << v[0];
        out = t[0].expr + (desc0 ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?")) + QStringLiteral(" AND ") + out;
    }
    params += casosParams;
    return out;
}

// Which order terms are plain columns declared NOT NULL of the one table or view the grid
// reads. Only known on the grid's own connection (the schema is read there once); a grid that
// reads on a thread of its own, or from a join, keeps every term as nullable.
QList<bool> GridEngine::terminosNoNulos(const QList<Termino>& t) const {
    QList<bool> out(t.size(), false);
    tv::db::Connection* c = m_runner->threaded() ? nullptr : m_runner->connection();
    if (!c || !c->isOpen()) return out;
    static const QRegularExpression tabla(QStringLiteral("^\\[?(\\w+)\\]?(?:\\s+with\\s*\\(\\s*nolock\\s*\\))?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = tabla.match(TablaConsulta.trimmed());
    if (!m.hasMatch()) return out;
    static const QRegularExpression columna(QStringLiteral("^\\[?(\\w+)\\]?$"));
    const tv::db::dialect::ColumnTypes& tipos = c->columnTypesFor(TablaConsulta);
    for (int i = 0; i < t.size(); ++i) {
        const auto cm = columna.match(t[i].expr.trimmed());
        if (!cm.hasMatch()) continue;
        const auto it = tipos.constFind(m.captured(1).toUpper() + QLatin1Char('.') + cm.captured(1).toUpper());
        out[i] = it != tipos.constEnd() && it->notNull;
    }
    return out;
}

// The keys of the first `limite` rows in the order of the terms (read from the far end when
// reverso; after the row `ancla` when given), as a condition on the key with its values in
// `params`, when the order is led by a text column of a view that a joined table gives, and the
// key tells the rows apart: otherwise empty. Neither backend reads such an order off an index:
// the rows whose table has no row for them (the column NULL) are the outer side of the join.
// Read in two parts instead, both in index order: the rows whose column holds a text (a range
// on the column, which lets either backend join the other table row by row from the column's
// index) and the rows where it is NULL, in the order of the terms after it. The NULLs sort
// lowest, so one part comes wholly before the other.
QString GridEngine::porPartes(const QList<Termino>& t, bool reverso, qint64 limite, const QStringList& condiciones,
                              const QVariantList* ancla, QVariantList& params) const {
    if (!m_claveUnica || t.size() < 2 || limite <= 0 || (ancla && ancla->size() != t.size())) return {};
    static const QRegularExpression columna(QStringLiteral("^\\[?(\\w+)\\]?$"));
    const auto m = columna.match(t[0].expr.trimmed());
    if (!m.hasMatch() || !m_columnasUnidas.contains(m.captured(1).toUpper())) return {};
    const QString K = PrimaryKey.isEmpty() ? QStringLiteral("ID") : PrimaryKey;
    auto sinCorchetes = [](QString s) { return s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed(); };
    int clave = -1;
    for (int i = 0; i < t.size(); ++i)
        if (igualTexto(sinCorchetes(t[i].expr), sinCorchetes(K)) || m_copiasClave.contains(sinCorchetes(t[i].expr).toUpper()))
            clave = i;
    if (clave < 0) return {};
    // Each part gives the order's values of its rows (tvo0, tvo1, ...): the page's keys are
    // the first of both parts in that order, and only their rows are read whole.
    QStringList valores, orden, ordenValores;
    for (int i = 0; i < t.size(); ++i) {
        const QString dir = t[i].desc != reverso ? QStringLiteral(" DESC") : QString();
        valores << t[i].expr + QStringLiteral(" AS tvo") + QString::number(i);
        orden << t[i].expr + dir;
        ordenValores << QStringLiteral("tvo") + QString::number(i) + dir;
    }
    struct Parte {
        QString sql;
        QVariantList params;
    };
    const QString tope = QStringLiteral("SELECT TOP ") + QString::number(limite) + QLatin1Char(' ');
    // siAntes: read only when that part leaves the page short.
    auto parte = [&](QString condicion, QVariantList p, int desde, const Parte* siAntes = nullptr) {
        QStringList c = condiciones;
        c << condicion;
        if (siAntes) {
            c << QStringLiteral("(SELECT COUNT(*) FROM (") + siAntes->sql + QStringLiteral(") AS tvc) < ") +
                     QString::number(limite);
            p += siAntes->params;
        }
        return Parte{tope + valores.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + TablaConsulta +
                         QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") +
                         orden.mid(desde).join(QStringLiteral(", ")),
                     p};
    };
    const QString col = t[0].expr;
    const bool nulosAntes = t[0].desc == reverso; // read ascending: the NULLs first
    const bool anclaNula = ancla && !tv::hasValue(ancla->at(0));
    // The rows after the anchor: among the NULLs, by the terms after the column; among the
    // texts, by all of them, with a plain range on the column in front for the index.
    QString despuesNulos = QStringLiteral("1 = 1"), despuesTextos = despuesNulos;
    QVariantList pNulos, pTextos;
    if (anclaNula) {
        despuesNulos = predicadoDespues(t.mid(1), ancla->mid(1), reverso, pNulos);
    } else if (ancla) {
        pTextos << ancla->at(0);
        despuesTextos = col + (nulosAntes ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?")) + QStringLiteral(" AND ") +
                        predicadoDespues(t, *ancla, reverso, pTextos);
    }
    // Past the anchor, the part that comes wholly before it has nothing left.
    const bool conNulos = !ancla || anclaNula || !nulosAntes, conTextos = !ancla || !anclaNula || nulosAntes;
    QString nulos = col + QStringLiteral(" IS NULL AND ") + despuesNulos;
    // A row shows the column NULL only when its key has no row in the joined table, or that row
    // holds NULL: when a kept list of the keys without one says so, the part is read only when
    // one of those keys is a row of the list, asked of each in turn by index until one is (the
    // server would otherwise test every row of the list, in the order's index, to find none).
    const QString unida = m_tablaUnida.value(m.captured(1).toUpper());
    const QString sinUnir = tv::db::filasSinUnir(m_tablaClave, m_columnaClave, unida);
    if (!sinUnir.isEmpty()) {
        // Some row of `tabla` (as tvu, with a condition of its own) whose key is a row of the list.
        auto alguna = [&](const QString& tabla, const QString& propia) {
            QStringList c = condiciones;
            c << col + QStringLiteral(" IS NULL AND ") + K + QStringLiteral(" = tvu.") + quoteName(m_columnaClave);
            return QStringLiteral("EXISTS (SELECT 1 FROM ") + quoteName(tabla) + QStringLiteral(" AS tvu WHERE ") + propia +
                   QStringLiteral("EXISTS (SELECT 1 FROM ") + TablaConsulta + QStringLiteral(" WHERE ") +
                   c.join(QStringLiteral(" AND ")) + QStringLiteral("))");
        };
        nulos = QLatin1Char('(') + alguna(sinUnir, {}) + QStringLiteral(" OR ") +
                alguna(unida, QStringLiteral("tvu.") + quoteName(m.captured(1)) + QStringLiteral(" IS NULL AND ")) +
                QStringLiteral(") AND ") + nulos;
    }
    const QString textos = col + QStringLiteral(" >= '' AND ") + despuesTextos;
    QList<Parte> partes;
    // The texts' part costs a page of the index whenever it runs; the NULLs' part may walk the
    // whole list when few rows are NULL, so it is read after the texts only when they leave the
    // page short, and before them only once.
    if (nulosAntes) {
        if (conNulos) partes << parte(nulos, pNulos, 1);
        if (conTextos) partes << parte(textos, pTextos, 0);
    } else {
        if (conTextos) partes << parte(textos, pTextos, 0);
        if (conNulos) partes << parte(nulos, pNulos, 1, partes.isEmpty() ? nullptr : &partes.first());
    }
    QStringList desde;
    for (int i = 0; i < partes.size(); ++i) {
        desde << QStringLiteral("SELECT * FROM (") + partes[i].sql + QStringLiteral(") AS tvp") + QString::number(i);
        params += partes[i].params;
    }
    return K + QStringLiteral(" IN (") + tope + QStringLiteral("tvo") + QString::number(clave) + QStringLiteral(" FROM (") +
           desde.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") AS tvu ORDER BY ") +
           ordenValores.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// SQLite, the last page of an order whose terms are never NULL, led by a unique key or ending in
// it: the condition that keeps the page's rows, those from its first row on, that row found from
// the end of the order by its values alone (read off an index without the rows or their joins).
// The page is then read forwards as the first one is: reading it from the end, SQLite stepped
// back through the index and sought each joined row a quarter slower. Empty when not so.
QString GridEngine::desdeLaUltima(const QList<Termino>& t, qint64 limite, const QStringList& condiciones, QString* primeraClave,
                                  QString* comun) const {
    if (!m_claveUnica || t.isEmpty() || limite <= 0) return {};
    if (m_runner->backend() != tv::db::Backend::SQLite && (!primeraClave || t.size() != 1)) return {};
    const QList<bool> nuncaNulo = terminosNoNulos(t);
    if (nuncaNulo.contains(false)) return {};
    QStringList valores, atras, adelante;
    for (int i = 0; i < t.size(); ++i) {
        valores << t[i].expr + QStringLiteral(" AS tvb") + QString::number(i);
        atras << t[i].expr + (t[i].desc ? QString() : QStringLiteral(" DESC"));
        adelante << t[i].expr + (t[i].desc ? QStringLiteral(" DESC") : QString());
    }
    const auto fila = [&](const QStringList& orden, qint64 salto) {
        QString out = QStringLiteral("SELECT ") + valores.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + TablaConsulta;
        if (!condiciones.isEmpty()) out += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
        return out + QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", ")) + QStringLiteral(" OFFSET ") +
               QString::number(salto) + QStringLiteral(" ROWS FETCH NEXT 1 ROWS ONLY");
    };
    const QString desdeAtras = fila(atras, limite - 1), laPrimera = fila(adelante, 0);
    // Fewer rows than the count said (others taken away since): the whole list is the page.
    const auto buscada = [&](int i) {
        const QString tvb = QStringLiteral("(SELECT tvb") + QString::number(i) + QStringLiteral(" FROM (");
        return QStringLiteral("COALESCE(") + tvb + desdeAtras + QStringLiteral(") AS tvb), ") + tvb + laPrimera +
               QStringLiteral(") AS tvb))");
    };
    // PostgreSQL reads the page's range and the joined table's from the same value: found once
    // (each place it stood searched the index again, a fifth of the page's time).
    if (comun && t.size() == 1) *comun = QStringLiteral("TvUltima AS (SELECT ") + buscada(0) + QStringLiteral(" AS tvb0)");
    const auto primera = [&](int i) {
        return comun && t.size() == 1 ? QStringLiteral("(SELECT tvb0 FROM TvUltima)") : buscada(i);
    };
    const auto desde = [&](int i, bool incluida) {
        return t[i].expr + (t[i].desc ? QStringLiteral(" <") : QStringLiteral(" >")) +
               (incluida ? QStringLiteral("= ") : QStringLiteral(" ")) + primera(i);
    };
    if (primeraClave) *primeraClave = primera(0);
    // The first term's range in front, for the index; the rows equal in it are told apart by
    // the terms after it, the last of which (the key) keeps the first row itself.
    QString out = desde(0, true);
    if (t.size() == 1) return out;
    QStringList casos;
    for (int i = 0; i < t.size(); ++i) {
        QStringList partes;
        for (int j = 0; j < i; ++j) partes << t[j].expr + QStringLiteral(" = ") + primera(j);
        partes << desde(i, i == t.size() - 1);
        casos << QLatin1Char('(') + partes.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    return out + QStringLiteral(" AND (") + casos.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// PostgreSQL, a page of a view over its key's table left-joined to another on the key, read
// forwards from a key (`rango`: the comparison and its bound): the view as a derived table of its
// own name whose join holds the other table to the same range. Through the view the server
// seeks each of the page's rows in the other table's index (a page from the middle or the end
// took four times the first); given the range it merges both indexes from there, as it does
// for the first page. Empty when the order is not the key alone, read ascending, or the view is
// not of that shape.
QString GridEngine::unidaDesde(const QList<Termino>& t, bool reverso, const QString& rango) const {
    if (m_vistaPg.isEmpty() || m_runner->backend() != tv::db::Backend::PostgreSQL || t.size() != 1 || t[0].desc != reverso)
        return {};
    const QString K = PrimaryKey.isEmpty() ? QStringLiteral("ID") : PrimaryKey;
    QString e = t[0].expr;
    e = e.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed();
    if (!igualTexto(e, K) && !m_copiasClave.contains(e.toUpper())) return {};
    // The view written again is named as the view, so that the rest of the statement reads it as
    // before and the rewriter knows its columns; a source the host named otherwise is left alone.
    QString alias;
    const QString fuente = nombreFuente(&alias);
    if (fuente.isEmpty() || !alias.isEmpty()) return {};
    const QStringList de{m_vistaPg, m_tablaClave, m_columnaClave, rango};
    if (de != m_unidaDe) {
        m_unida = tv::db::dialect::leftJoinKeyRange(m_vistaPg, m_tablaClave, m_columnaClave, rango);
        m_unidaDe = de;
    }
    const QString& vista = m_unida;
    if (vista.isEmpty()) return {};
    return QLatin1Char('(') + vista + QStringLiteral(") AS ") + quoteName(fuente);
}

// For each term of the order, the select list's item that gives its value as it stands (the same
// plain column, not converted nor renamed), or -1: the page then carries the term as a hidden
// column of its own. Each column more is a text decoded for every row of every page.
QList<int> GridEngine::itemsDeTerminos(const QList<Termino>& t, const QStringList& items) {
    static const QRegularExpression columna(QStringLiteral("^\\[?(\\w+)\\]?$"));
    QList<int> out(t.size(), -1);
    for (int i = 0; i < t.size(); ++i) {
        const auto mt = columna.match(t[i].expr.trimmed());
        if (!mt.hasMatch()) continue;
        for (int j = 0; j < items.size() && out[i] < 0; ++j) {
            const auto mi = columna.match(items[j].trimmed());
            if (mi.hasMatch() && igualTexto(mi.captured(1), mt.captured(1))) out[i] = j;
        }
    }
    return out;
}

QStringList GridEngine::itemsSeleccion() {
    QString lista;
    if (!CamposSel.trimmed().isEmpty()) {
        lista = CamposSel;
    } else {
        lista = replaced(Campos, QStringLiteral("Decimal(10,2)"), QStringLiteral("Decimal(14\u00e22)"));
    }
    QStringList items = itemsDeLista(lista);
    // The property keeps "|" between its items, as it always has after a page load.
    if (!CamposSel.trimmed().isEmpty()) CamposSel = items.join(QLatin1Char('|'));
    else Campos = items.join(QLatin1Char('|'));
    QString sel = items.join(QStringLiteral(", "));
    ArmarListaCampos(sel);
    QStringList out = itemsDeLista(sel);
    for (QString& s : out) s.replace(QChar(0x00e2), QLatin1Char(','));
    return out;
}

GridQuery GridEngine::consultaPagina(qint32 pagina, Pedido pedido, const QStringList& items) const {
    GridQuery q;
    const qint32 n = qMax(1, PageSize);
    if (sinPaginar()) {
        if (has(sql, QStringLiteral("exec "))) {
            q.sql = sql;
            return q;
        }
        // Joined and grouped queries run as the host wrote them, one page at a time.
        const int o = orderByPos(sql);
        const QString orden = o >= 0 ? sql.mid(o).trimmed() : QStringLiteral("ORDER BY 1");
        q.sql = sqlSinOrden() + QLatin1Char(' ') + orden;
        if (pedido != Pedido::Todas)
            q.sql += QStringLiteral(" OFFSET ") + QString::number(qint64(pagina - 1) * n) + QStringLiteral(" ROWS FETCH NEXT ") +
                     QString::number(n) + QStringLiteral(" ROWS ONLY");
        return q;
    }
    const QList<Termino> t = terminosOrden();
    bool reverso = pedido == Pedido::Anterior || pedido == Pedido::Ultima ||
                   (pedido == Pedido::Salto && qint64(pagina) * 2 > qint64(UltimaPagina) + 1);
    QStringList condiciones;
    const QString propia = condicionPropia();
    if (!propia.isEmpty()) condiciones << QLatin1Char('(') + propia + QLatin1Char(')');
    if (!FiltroBusqueda.trimmed().isEmpty()) {
        condiciones << QLatin1Char('(') + FiltroBusqueda + QLatin1Char(')');
        q.params += FiltroValores;
    }
    qint64 limite = n, salto = -1;
    if (pedido == Pedido::Ultima) limite = qMax<qint64>(1, qint64(CantRegistros) - qint64(UltimaPagina - 1) * n);
    if (pedido == Pedido::Primera && m_anticipadas > 0) limite = qMin(limite, m_anticipadas);
    if (pedido == Pedido::Salto) {
        salto = reverso ? qMax<qint64>(0, qint64(CantRegistros) - qint64(pagina) * n) : qint64(pagina - 1) * n;
        if (reverso && qint64(CantRegistros) - qint64(pagina) * n < 0) limite = qint64(CantRegistros) - qint64(pagina - 1) * n;
    }
    // A page from an end, or next to the one on view, of an order led by a joined table's
    // column: its keys first, read in parts that each walk an index (porPartes).
    const QVariantList* ancla = pedido == Pedido::Siguiente ? &m_ultima : pedido == Pedido::Anterior ? &m_primera : nullptr;
    QString partes, unida, comun;
    QVariantList valoresPartes;
    if ((pedido == Pedido::Primera || pedido == Pedido::Ultima || ancla) && FiltroBusqueda.trimmed().isEmpty())
        partes = porPartes(t, reverso, limite, condiciones, ancla, valoresPartes);
    if (!partes.isEmpty()) {
        condiciones << partes;
        q.params += valoresPartes;
    } else if (ancla) {
        if (FiltroBusqueda.trimmed().isEmpty() && ancla->size() == 1 && tv::hasValue(ancla->at(0))) {
            unida = unidaDesde(t, reverso, QStringLiteral("> ?"));
            if (!unida.isEmpty()) q.params.prepend(ancla->at(0));
            // Every page read on from the one on view sends this text with a new key; its view
            // written again takes the server longer to plan than the page to read.
            q.mantenida = !unida.isEmpty();
        }
        condiciones << predicadoDespues(t, *ancla, reverso, q.params);
    } else if (pedido == Pedido::Ultima && FiltroBusqueda.trimmed().isEmpty()) {
        QString primeraClave;
        const bool pg = m_runner->backend() == tv::db::Backend::PostgreSQL;
        const QString desde = desdeLaUltima(t, limite, condiciones, &primeraClave, pg ? &comun : nullptr);
        if (!desde.isEmpty() && pg) unida = unidaDesde(t, false, QStringLiteral(">= ") + primeraClave);
        if (!desde.isEmpty() && (m_runner->backend() == tv::db::Backend::SQLite || !unida.isEmpty())) {
            condiciones << desde;
            reverso = false;
        } else {
            comun.clear();
        }
    }

    QStringList ocultas, ordenInterno, ordenExterno, aliasOcultos;
    const QList<int> deItems = itemsDeTerminos(t, items);
    for (int i = 0; i < t.size(); ++i) {
        const QString alias = QStringLiteral("tvk%1").arg(i);
        if (deItems[i] < 0) {
            ocultas << t[i].expr + QStringLiteral(" AS ") + alias;
            aliasOcultos << alias;
        }
        const bool desc = t[i].desc != reverso;
        ordenInterno << t[i].expr + (desc ? QStringLiteral(" DESC") : QString());
        // A page read from its far end comes back in that order and is turned round here: the
        // server then sorts nothing again (PostgreSQL compared every text twice over in its
        // case-insensitive collation).
        // A term the page shows as one of its items is that item's column.
        ordenExterno << (deItems[i] < 0 ? alias : t[i].expr) + (desc ? QStringLiteral(" DESC") : QString());
    }
    QString inner = QStringLiteral("SELECT ");
    if (salto < 0 && pedido != Pedido::Todas) inner += QStringLiteral("TOP ") + QString::number(limite) + QLatin1Char(' ');
    const QStringList columnas = columnasDeItems(items);
    inner += (columnas.isEmpty() ? QStringLiteral("*") : columnas.join(QStringLiteral(", "))) +
             (ocultas.isEmpty() ? QString() : QStringLiteral(", ") + ocultas.join(QStringLiteral(", "))) +
             QStringLiteral(" FROM ") + (unida.isEmpty() ? TablaConsulta : unida);
    if (!condiciones.isEmpty()) inner += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    inner += QStringLiteral(" ORDER BY ") + ordenInterno.join(QStringLiteral(", "));
    if (salto >= 0)
        inner += QStringLiteral(" OFFSET ") + QString::number(salto) + QStringLiteral(" ROWS FETCH NEXT ") +
                 QString::number(limite) + QStringLiteral(" ROWS ONLY");
    q.invertida = reverso;
    // The export's rows carry only the list's columns; the order's values stay inside. A page
    // comes out of the inner query in its order already (its TOP or OFFSET read it so): sorting
    // it again compared every row's keys once more in the case-insensitive collation, a third
    // of the page's time on either backend. The export reads every row and says its order.
    q.sql = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) +
            (pedido == Pedido::Todas || aliasOcultos.isEmpty() ? QString()
                                                               : QStringLiteral(", ") + aliasOcultos.join(QStringLiteral(", "))) +
            QStringLiteral(" FROM (") + inner + QStringLiteral(") AS Paginacion");
    if (!comun.isEmpty()) q.sql = QStringLiteral("WITH ") + comun + QLatin1Char(' ') + q.sql;
    if (pedido == Pedido::Todas) q.sql += QStringLiteral(" ORDER BY ") + ordenExterno.join(QStringLiteral(", "));
    // A page sought from its neighbour reads a page of rows off the order: the joins of a view
    // are then done row by row, so that every page costs what the first does (PostgreSQL would
    // otherwise merge a joined table from its start on every later page). A page read from an
    // end is left to the server, which merges both tables from that end, five times faster than
    // seeking each row of the second one; a search or a jump reads further and is left to it too.
    if (salto < 0 && (pedido == Pedido::Siguiente || pedido == Pedido::Anterior) && FiltroBusqueda.trimmed().isEmpty() &&
        unida.isEmpty())
        q.sql += QStringLiteral(" OPTION (LOOP JOIN)");
    // A part of a column that no search index holds: the server cannot tell how many rows hold
    // the text typed, and PostgreSQL reckons fewer the longer the text (a few hundred of the
    // account's 200,000 movements where a third held it). Reckoning on so few it read every
    // row of the search and sorted them for one page. Planned for any text, the page is read
    // in the order's index and stops at its last row.
    else if (pedido != Pedido::Todas && !FiltroBusqueda.trimmed().isEmpty() && m_busquedaSinIndice)
        q.sql += QStringLiteral(" OPTION (OPTIMIZE FOR UNKNOWN)");
    return q;
}

} // namespace tv::grid
