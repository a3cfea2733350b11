// The catalogue as a connection reads it: the column types the statement rewrite needs (the whole
// catalogue at once, its views' columns on PostgreSQL when a statement names them, or on SQLite
// only the relations a statement names), and the tables, columns and
// row keys the record sets and windows ask for.
#include "platform/db/connection.h"
#include <algorithm>
#include <utility>
#include "platform/db/procedures.h"
#include "platform/db/dialect.h"
#include "platform/db/driver.h"
#include "platform/db/lecturaaparte_p.h"
#include <QRegularExpression>

namespace tv::db {

// ---- column types for the rewrite ------------------------------------------------------------

namespace {

// The limit a text column's "tvlen_" check sets (-1 when it sets none), from the check as
// PostgreSQL prints it ("CHECK ((char_length(x) <= 50))") or as it stores it: printing each
// check back took most of the catalogue's reading on a fresh connection (each table's
// description is loaded for it). The stored form is taken only in the shape the checks this
// program makes have: "<=" on integers (operator 523) whose right side is an integer constant,
// whose value is printed as the bytes of the server's machine word.
int limiteDeTexto(QStringView check) {
    if (check.startsWith(u"{OPEXPR :opno 523 ")) {
        // Read by hand, not by a pattern: a start reads some seven hundred of them. The constant
        // is the last node ("{CONST :consttype 23 ... :constisnull false ... :constvalue 4 [ b b b
        // b ]}) :location n}"), with no brace among its items.
        const QStringView constante = check.mid(check.lastIndexOf(u'{'));
        if (!constante.startsWith(u"{CONST :consttype 23 ")) return -1;
        const QStringView marcaValor = u":constvalue 4 [";
        const qsizetype valor = constante.indexOf(marcaValor);
        if (valor < 0) return -1;
        const QStringView items = constante.first(valor);
        if (items.contains(u'}') || !items.contains(u":constisnull false ")) return -1;
        int b[8];
        int cuantos = 0;
        qsizetype p = valor + marcaValor.size();
        const auto digito = [&constante](qsizetype i) { return i < constante.size() && constante[i] >= u'0' && constante[i] <= u'9'; };
        while (p + 1 < constante.size() && constante[p] == u' ') {
            qsizetype q = p + 1;
            const bool negativo = constante[q] == u'-';
            if (negativo) ++q;
            if (!digito(q)) break;
            if (cuantos == 8) return -1;
            int v = 0;
            for (int cifras = 0; digito(q); ++q)
                if (++cifras <= 6) v = v * 10 + (constante[q].unicode() - u'0');
            b[cuantos++] = negativo ? -v : v;
            p = q;
        }
        if (cuantos != 4 && cuantos != 8) return -1;
        QStringView cola = constante.mid(p);
        const QStringView marcaCola = u" ]}) :location ";
        if (!cola.startsWith(marcaCola) || !cola.endsWith(u'}')) return -1;
        cola = cola.sliced(marcaCola.size()).chopped(1);
        if (cola.startsWith(u'-')) cola = cola.sliced(1);
        if (cola.isEmpty()) return -1;
        for (const QChar c : cola)
            if (c < u'0' || c > u'9') return -1;
        // A word of four bytes (a 32-bit server) or eight: little-endian, the value in the first
        // four and zeros after; big-endian, in the last four.
        const bool primeros = cuantos == 4 || (b[4] == 0 && b[5] == 0 && b[6] == 0 && b[7] == 0);
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) {
            const quint32 byte = quint32(b[primeros ? i : 4 + i]) & 0xffu;
            v |= primeros ? byte << (8 * i) : byte << (8 * (3 - i));
        }
        return qint32(v) < 0 ? -1 : int(v);
    }
    static const QRegularExpression limitRe(QStringLiteral("<=\\s*(\\d+)"));
    const auto m = limitRe.match(check.toString());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// PostgreSQL: table, column, declared type, NOT NULL, the column's "tvlen_" check, whether the
// relation is a view; then the relation's and the column's numbers, which the driver would
// otherwise ask for each table a result first names.
const char* const kCatalogoPg = "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                                // the stored form of the usual check, printed back only when it is another;
                                // of the stored form only its head and its end come: the whole of each was
                                // most of what a start read. The end is its last 256 characters, which hold
                                // the whole of the last node whenever limiteDeTexto reads a limit from it (an
                                // integer constant, its items of bounded length, and the closing location:
                                // some 210 at most); cut at a length, not by a pattern, which took the
                                // server half the catalogue's time
                                "CASE WHEN k.conbin::text LIKE '{OPEXPR :opno 523 %' "
                                "THEN '{OPEXPR :opno 523 ' || right(k.conbin::text, 256) "
                                "ELSE pg_get_constraintdef(k.oid) END, c.relkind = 'v', c.oid, a.attnum, "
                                // a view's column comment: the spelling its creation gave the column
                                "CASE WHEN c.relkind = 'v' THEN col_description(c.oid, a.attnum) END FROM pg_attribute a "
                                "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                // a text column's length is its "tvlen_" check (the column itself is unbounded)
                                "LEFT JOIN pg_constraint k ON k.conrelid = c.oid AND k.contype = 'c' "
                                "  AND lower(k.conname) = lower('tvlen_' || a.attname) "
                                "WHERE n.nspname = current_schema() AND c.relkind IN ('r','v','m') AND a.attnum > 0 "
                                "AND NOT a.attisdropped";

namespace {

// One row of the catalogue, from either source.
struct FilaCatalogo {
    QString tabla, columna, declarado, check, comentario;
    bool notNull = false, vista = false;
    quint32 relacion = 0;
    int numero = 0;
    bool conNumeros = false; // the relation's and the column's numbers came (PostgreSQL)
};

// The catalogue as the rewrite keeps it.
struct Catalogo {
    dialect::ColumnTypes tipos;
    QHash<QString, QString> vistas; // PostgreSQL: upper-case name -> name
    std::vector<Driver::KnownColumn> conocidas;
};

// The rows `fila` gives (false for one to leave out) made into the catalogue. Pure work on texts:
// for the rows read aside it runs in the read's thread.
Catalogo decodificarCatalogo(qsizetype filas, const std::function<bool(qsizetype, FilaCatalogo&)>& fila, bool sqlite) {
    Catalogo out;
    out.tipos.reserve(filas);
    if (!sqlite) out.conocidas.reserve(size_t(filas));
    // A schema declares its columns with a few dozen types: each is read once.
    QHash<QString, dialect::ColumnType> porDeclarado;
    FilaCatalogo f;
    QString tablaLeida, tabla; // a table's columns come together: its name is put in capitals once
    for (qsizetype r = 0; r < filas; ++r) {
        if (!fila(r, f)) continue;
        auto conocido = porDeclarado.constFind(f.declarado);
        if (conocido == porDeclarado.constEnd())
            conocido = porDeclarado.insert(f.declarado, dialect::columnTypeFromDeclared(f.declarado, false));
        dialect::ColumnType type = *conocido;
        type.notNull = f.notNull;
        if (!sqlite && !f.check.isEmpty())
            if (const int limite = limiteDeTexto(f.check); limite >= 0) type.length = limite;
        if (f.tabla != tablaLeida) {
            tablaLeida = f.tabla;
            tabla = f.tabla.toUpper();
        }
        // The key is built at its own size: a name read from a result shares the result's text
        // block, and appending to it directly would give every key the capacity of the block up
        // to that name (tens of kilobytes each, hundreds of names).
        const QString columna = f.columna.toUpper();
        QString clave;
        clave.reserve(tabla.size() + 1 + columna.size());
        clave.append(tabla).append(QLatin1Char('.')).append(columna);
        out.tipos.insert(clave, type);
        if (!sqlite && f.vista) out.vistas.insert(tabla, f.tabla);
        // The columns a result names by relation and number, a view's with the spelling its
        // comment keeps: a start's results need not look them up one relation at a time.
        if (!sqlite && f.conNumeros) out.conocidas.push_back({f.relacion, f.numero, f.tabla, f.columna, f.comentario});
    }
    return out;
}

// The catalogue from the texts of its rows as a side read gives them.
std::shared_ptr<void> catalogoDeTextos(QList<QStringList>&& filas) {
    const auto fila = [&filas](qsizetype r, FilaCatalogo& f) {
        const QStringList& t = filas.at(r);
        if (t.size() < 8) return false;
        f = {t.at(0),
             t.at(1),
             t.at(2),
             t.at(4),
             t.value(8),
             t.at(3) == QLatin1String("t"),
             t.at(5) == QLatin1String("t"),
             t.at(6).toUInt(),
             t.at(7).toInt(),
             true};
        return true;
    };
    return std::make_shared<Catalogo>(decodificarCatalogo(filas.size(), fila, false));
}

} // namespace

void Connection::readCatalogueAside() {
    if (m_columnTypesLoaded || (!m_opening && !isOpen()) || backend() != Backend::PostgreSQL) return;
    // Made into the rewrite's catalogue in the read's thread too: some fourteen hundred rows whose
    // decoding took the main thread as long as a page of the list.
    startSideRead(QString::fromLatin1(kCatalogoPg), catalogoDeTextos);
    // Opening: the collation once the session is there (by the opening made ahead, on its thread).
    if (m_opening) {
        m_collationAsked = true;
        return;
    }
    if (std::exchange(m_collationLoaded, false)) return;
    Error err;
    m_driver->run(QString::fromLatin1(kCargaColacion), nullptr, &err);
}

const dialect::ColumnTypes& Connection::columnTypes() {
    if (m_columnTypesLoaded || !isOpen()) return m_columnTypes;
    m_columnTypes.clear();
    const bool sqlite = backend() == Backend::SQLite;
    // On PostgreSQL the catalogue may have been read and made aside (readCatalogueAside).
    std::shared_ptr<Catalogo> catalogo =
        sqlite ? nullptr : std::static_pointer_cast<Catalogo>(takeSideDecoded(QString::fromLatin1(kCatalogoPg)));
    std::unique_ptr<ResultSet> rs;
    Error err;
    if (!catalogo) {
        // table, column, declared type, NOT NULL; then each view's SELECT
        rs = m_driver->run(
            sqlite ? "SELECT m.name, p.name, p.type, p.\"notnull\" FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                     "WHERE m.type IN ('table','view') AND m.name NOT LIKE 'sqlite%'"
                   : kCatalogoPg,
            nullptr, &err);
        const auto fila = [&rs](qsizetype r, FilaCatalogo& f) {
            const QVariantList row = rs->row(r);
            f = FilaCatalogo{};
            f.tabla = row.at(0).toString();
            f.columna = row.at(1).toString();
            f.declarado = row.at(2).toString();
            f.notNull = row.at(3).toInt() != 0 || row.at(3).toBool();
            if (row.size() >= 8) {
                f.check = row.at(4).toString();
                f.vista = row.at(5).toBool();
                f.relacion = row.at(6).toUInt();
                f.numero = row.at(7).toInt();
                f.conNumeros = true;
                if (row.size() >= 9) f.comentario = row.at(8).toString();
            }
            return true;
        };
        catalogo = std::make_shared<Catalogo>(decodificarCatalogo(rs ? rs->rowCount : 0, fila, sqlite));
    }
    m_columnTypes = std::move(catalogo->tipos);
    for (auto v = catalogo->vistas.cbegin(); v != catalogo->vistas.cend(); ++v) m_pendingViews.insert(v.key(), v.value());
    const std::vector<Driver::KnownColumn>& conocidas = catalogo->conocidas;
    m_columnTypesLoaded = true;
    if (!conocidas.empty()) m_driver->knowColumns(conocidas);
    // PostgreSQL prints each view's query back from its stored form, reading every relation it
    // names: all of them took a good part of a start. A view's columns are resolved when a text
    // first names it (columnTypesFor).
    if (!sqlite) return m_columnTypes;
    rs = m_driver->run("SELECT name, sql FROM sqlite_master WHERE type = 'view'", nullptr, &err);
    QHash<QString, QString> views;
    if (rs)
        for (qsizetype r = 0; r < rs->rowCount; ++r) views.insert(rs->at(r, 0).toString().toUpper(), rs->at(r, 1).toString());
    dialect::resolveViewColumns(m_columnTypes, views);
    return m_columnTypes;
}

namespace {

// The names a text could mean a relation by, in upper case: each run of letters, digits and
// "_#@$", and each name in brackets, double quotes or back quotes whole (it may hold blanks).
// Words of strings and comments count too: reading a relation too many costs little.
QSet<QString> namesIn(const QString& text) {
    QSet<QString> out;
    const qsizetype n = text.size();
    auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$'; };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c == u'[' || c == u'"' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype end = text.indexOf(close, i + 1);
            if (end < 0) break;
            out.insert(text.mid(i + 1, end - i - 1).toUpper());
            i = end + 1;
        } else if (wordChar(c)) {
            qsizetype j = i + 1;
            while (j < n && wordChar(text.at(j))) ++j;
            out.insert(text.mid(i, j - i).toUpper());
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

const dialect::ColumnTypes& Connection::columnTypesFor(const QString& text) {
    if (isOpen() && backend() == Backend::PostgreSQL) return columnTypesForExpanded(procedures::expandFunctions(text));
    if (m_columnTypesLoaded || !isOpen() || backend() != Backend::SQLite) return columnTypes();
    // The functions the rewrite expands may read relations of their own.
    return columnTypesForExpanded(procedures::expandFunctions(text));
}

const dialect::ColumnTypes& Connection::columnTypesForExpanded(const QString& expandedText) {
    if (isOpen() && backend() == Backend::PostgreSQL) {
        columnTypes();
        if (!m_pendingViews.isEmpty()) resolvePgViewsNamedIn(expandedText);
        return m_columnTypes;
    }
    if (m_columnTypesLoaded || !isOpen() || backend() != Backend::SQLite) return columnTypes();
    if (!m_relationsListed) {
        Error err;
        auto rs = m_driver->run(QStringLiteral("SELECT name, type = 'view' FROM sqlite_master "
                                               "WHERE type IN ('table','view') AND name NOT LIKE 'sqlite%'"),
                                nullptr, &err);
        if (!rs) return columnTypes();
        for (qsizetype r = 0; r < rs->rowCount; ++r) {
            const QString name = rs->at(r, 0).toString();
            m_relations.insert(name.toUpper(), {name, rs->at(r, 1).toInt() != 0});
        }
        m_relationsListed = true;
    }
    readRelationsNamedIn(expandedText);
    return m_columnTypes;
}

void Connection::readRelationsNamedIn(const QString& text) {
    for (const QString& name : namesIn(text))
        if (m_relations.contains(name) && !m_relationsRead.contains(name)) readRelationTypes(name);
}

void Connection::readRelationTypes(const QString& up) {
    m_relationsRead.insert(up); // before the views it reads, which may name it again
    const auto [name, isView] = m_relations.value(up);
    Error err;
    const QVariantList byName{name};
    // The same rows the whole catalogue's reading gives for this relation.
    auto rs = m_driver->run(QStringLiteral("SELECT p.name, p.type, p.\"notnull\" FROM pragma_table_info(?) p"), &byName, &err);
    if (rs)
        for (qsizetype r = 0; r < rs->rowCount; ++r) {
            const QVariantList row = rs->row(r);
            dialect::ColumnType type = dialect::columnTypeFromDeclared(row.at(1).toString(), false);
            type.notNull = row.at(2).toInt() != 0 || row.at(2).toBool();
            const QString columna = row.at(0).toString().toUpper();
            QString clave;
            clave.reserve(up.size() + 1 + columna.size());
            clave.append(up).append(QLatin1Char('.')).append(columna);
            m_columnTypes.insert(clave, type);
        }
    if (!isView) return;
    rs = m_driver->run(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"), &byName, &err);
    if (!rs || rs->rowCount == 0) return;
    const QString sql = rs->at(0, 0).toString();
    // A view's columns are NOT NULL where the columns it reads are: those first.
    readRelationsNamedIn(sql);
    dialect::resolveViewColumns(m_columnTypes, {{up, sql}});
}

namespace {

// PostgreSQL: the name and printed query of each view of the schema named in the value `marca`
// stands for (the names a line each).
QString definicionesDeVistas(const QString& marca) {
    return QStringLiteral("SELECT c.relname, pg_get_viewdef(c.oid) FROM pg_class c "
                          "WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind = 'v' "
                          "AND c.relname = ANY(string_to_array(%1, E'\\n'))")
        .arg(marca);
}

} // namespace

std::pair<QString, QStringList> Connection::viewDefinitionsQuery(const QStringList& views) {
    return {definicionesDeVistas(QStringLiteral("$1")), {views.join(QLatin1Char('\n'))}};
}

void Connection::resolvePgViewsNamedIn(const QString& text) {
    QStringList pedir;
    for (const QString& name : namesIn(text))
        if (const auto it = m_pendingViews.constFind(name); it != m_pendingViews.constEnd()) pedir << *it;
    // Each round reads the views named so far and finds in their queries the views they read.
    QList<std::pair<QString, QString>> leidas; // upper-case name, query; in the order read
    while (!pedir.isEmpty()) {
        for (const QString& v : std::as_const(pedir)) m_pendingViews.remove(v.toUpper());
        Error err;
        const QString nombres = pedir.join(QLatin1Char('\n'));
        const QVariantList byNames{nombres};
        auto rs = takeSideQuery(definicionesDeVistas(QStringLiteral("$1")), {nombres});
        if (!rs) rs = m_driver->run(definicionesDeVistas(QStringLiteral("?")), &byNames, &err);
        pedir.clear();
        for (qsizetype r = 0; rs && r < rs->rowCount; ++r) {
            const QString sql = rs->at(r, 1).toString();
            leidas.append({rs->at(r, 0).toString().toUpper(), sql});
            for (const QString& name : namesIn(sql))
                if (const auto it = m_pendingViews.constFind(name); it != m_pendingViews.constEnd() && !pedir.contains(*it))
                    pedir << *it;
        }
    }
    // A view's columns are NOT NULL where the columns it reads are: the views read last (those
    // the others read) first.
    for (auto it = leidas.crbegin(); it != leidas.crend(); ++it)
        dialect::resolveViewColumns(m_columnTypes, {{it->first, it->second}});
}

// ---- schema ----------------------------------------------------------------------------------

QStringList Connection::tables(bool includeViews) {
    QStringList out;
    if (!isOpen()) return out;
    Error err;
    std::unique_ptr<ResultSet> rs;
    if (backend() == Backend::SQLite) {
        rs = m_driver->run(
            QString("SELECT name FROM sqlite_master WHERE type IN ('table'%1) AND name NOT LIKE 'sqlite%' ORDER BY name")
                .arg(includeViews ? ",'view'" : ""),
            nullptr, &err);
    } else {
        rs = m_driver->run(QString("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                   "WHERE n.nspname = current_schema() AND c.relkind IN ('r'%1) ORDER BY 1")
                               .arg(includeViews ? ",'v','m'" : ""),
                           nullptr, &err);
    }
    if (!rs) {
        m_errors.add(err);
        return out;
    }
    for (qsizetype r = 0; r < rs->rowCount; ++r) out << rs->at(r, 0).toString();
    return out;
}

bool Connection::tableExists(const QString& table) {
    const QStringList all = tables(true);
    for (const QString& t : all)
        if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QList<ColumnInfo> Connection::columns(const QString& table) {
    const QString key = table.toUpper();
    auto cached = m_columnCache.constFind(key);
    if (cached != m_columnCache.constEnd()) return *cached;
    QList<ColumnInfo> out;
    if (!isOpen()) return out;
    Error err;
    const QVariantList byName{table};
    if (backend() == Backend::SQLite) {
        auto rs = m_driver->run("SELECT m.name, p.cid, p.name, p.type, p.\"notnull\" FROM sqlite_master m "
                                "JOIN pragma_table_info(m.name) p WHERE m.name = ? COLLATE NOCASE ORDER BY p.cid",
                                &byName, &err);
        if (!rs) {
            m_errors.add(err);
            return out;
        }
        for (qsizetype r = 0; r < rs->rowCount; ++r) {
            const QVariantList row = rs->row(r);
            ColumnInfo c;
            c.table = row.at(0).toString();
            c.ordinal = row.at(1).toInt() + 1;
            c.name = row.at(2).toString();
            c.type = adTypeFromDeclared(row.at(3).toString(), &c.definedSize);
            c.scale = dialect::columnTypeFromDeclared(row.at(3).toString(), false).scale;
            c.nullable = row.at(4).toInt() == 0;
            out << c;
        }
    } else {
        // Text columns are unbounded bpchar fenced by a "tvlen_<column>" check: the limit is read from it.
        auto rs = m_driver->run(
            "SELECT c.relname, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
            "(SELECT pg_get_constraintdef(k.oid) FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'c' "
            "   AND lower(k.conname) = lower('tvlen_' || a.attname) LIMIT 1) "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
            "WHERE n.nspname = current_schema() AND lower(c.relname) = lower(?) AND a.attnum > 0 "
            "AND NOT a.attisdropped ORDER BY a.attnum",
            &byName, &err);
        if (!rs) {
            m_errors.add(err);
            return out;
        }
        static const QRegularExpression limitRe(QStringLiteral("<=\\s*(\\d+)"));
        for (qsizetype r = 0; r < rs->rowCount; ++r) {
            const QVariantList row = rs->row(r);
            ColumnInfo c;
            c.table = row.at(0).toString();
            c.ordinal = row.at(1).toInt();
            c.name = row.at(2).toString();
            QString t = row.at(3).toString();
            if (t == "character" || t == "text") t = "VARCHAR";
            if (t == "numeric(19,4)") t = "MONEY";
            c.type = adTypeFromDeclared(t, &c.definedSize);
            c.scale = dialect::columnTypeFromDeclared(row.at(3).toString(), false).scale;
            const auto m = limitRe.match(row.at(5).toString());
            if (m.hasMatch()) c.definedSize = m.captured(1).toInt();
            c.nullable = !row.at(4).toBool();
            out << c;
        }
        // A view's column has no fence of its own: a text column takes the limit of the table
        // column of the same name the view reads (the smallest, when it reads several), so that
        // a box bound to the view keeps to what the table holds, as on the other backend.
        const bool sinLimite = std::any_of(out.cbegin(), out.cend(),
                                           [](const ColumnInfo& c) { return isTextType(c.type) && c.definedSize <= 0; });
        if (sinLimite) {
            Error ignored;
            auto base = m_driver->run("SELECT lower(a.attname), pg_get_constraintdef(k.oid) FROM pg_class v "
                                      "JOIN pg_namespace n ON n.oid = v.relnamespace JOIN pg_rewrite r ON r.ev_class = v.oid "
                                      "JOIN pg_depend d ON d.objid = r.oid AND d.classid = 'pg_rewrite'::regclass "
                                      "  AND d.refclassid = 'pg_class'::regclass AND d.refobjsubid > 0 AND d.refobjid <> v.oid "
                                      "JOIN pg_attribute a ON a.attrelid = d.refobjid AND a.attnum = d.refobjsubid "
                                      "JOIN pg_constraint k ON k.conrelid = d.refobjid AND k.contype = 'c' "
                                      "  AND lower(k.conname) = lower('tvlen_' || a.attname) "
                                      "WHERE n.nspname = current_schema() AND lower(v.relname) = lower(?) AND v.relkind = 'v'",
                                      &byName, &ignored);
            QHash<QString, int> limites;
            for (qsizetype r = 0; base && r < base->rowCount; ++r) {
                const auto m = limitRe.match(base->at(r, 1).toString());
                if (!m.hasMatch()) continue;
                const QString col = base->at(r, 0).toString();
                const int n = m.captured(1).toInt();
                if (!limites.contains(col) || n < limites.value(col)) limites.insert(col, n);
            }
            for (ColumnInfo& c : out)
                if (isTextType(c.type) && c.definedSize <= 0) c.definedSize = limites.value(c.name.toLower(), c.definedSize);
        }
    }
    if (!out.isEmpty()) m_columnCache.insert(key, out);
    return out;
}

Connection::RowKey Connection::rowKey(const QString& table) {
    auto cached = m_rowKeys.constFind(table);
    if (cached != m_rowKeys.constEnd()) return *cached;
    RowKey key;
    if (!isOpen()) return key;
    Error err;
    auto names = [](const ResultSet& rs) {
        QStringList out;
        for (qsizetype r = 0; r < rs.rowCount; ++r) out << rs.at(r, 0).toString();
        return out;
    };
    const QVariantList byName{table};
    if (backend() == Backend::SQLite) {
        auto kind = m_driver->run("SELECT type FROM sqlite_master WHERE name = ?", &byName, &err);
        if (!kind || kind->rowCount == 0) return key;
        key.exists = true;
        if (kind->at(0, 0).toString() == QLatin1String("table")) {
            auto pk = m_driver->run("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk", &byName, &err);
            if (pk) key.columns = names(*pk);
            // Every table has a rowid except those declared WITHOUT ROWID (which have a primary key).
            QString quoted = table;
            quoted.replace('"', "\"\"");
            Error none;
            if (m_driver->run("SELECT rowid FROM \"" + quoted + "\" LIMIT 0", nullptr, &none))
                key.identity = QStringLiteral("rowid");
        }
    } else {
        auto rel = m_driver->run("SELECT c.oid, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE n.nspname = current_schema() AND c.relname = ?",
                                 &byName, &err);
        if (!rel || rel->rowCount == 0) return key;
        key.exists = true;
        QVariant oid = rel->at(0, 0);
        const QString relkind = rel->at(0, 1).toString();
        if (relkind == QLatin1String("v")) {
            const QVariantList view{oid};
            auto base = m_driver->run("SELECT DISTINCT d.refobjid FROM pg_rewrite r JOIN pg_depend d ON d.objid = r.oid "
                                      "AND d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass "
                                      "AND d.refobjid <> r.ev_class WHERE r.ev_class = ?",
                                      &view, &err);
            oid = base && base->rowCount == 1 ? base->at(0, 0) : QVariant();
        } else if (relkind == QLatin1String("r") || relkind == QLatin1String("p")) {
            key.identity = QStringLiteral("ctid");
        }
        if (oid.isValid()) {
            const QVariantList byOid{oid};
            auto pk = m_driver->run("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                    "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = ? AND i.indisprimary "
                                    "ORDER BY array_position(i.indkey::int2[], a.attnum)",
                                    &byOid, &err);
            if (pk) key.columns = names(*pk);
        }
    }
    m_rowKeys.insert(table, key);
    return key;
}

} // namespace tv::db
