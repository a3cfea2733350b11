#include "data/schema.h"
#include "data/schema_p.h"
#include "data/rolconsulta.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/recordset.h"
#include "platform/db/procedures.h"
#include <QDir>
#include <QHash>
#include <algorithm>
#include <functional>
#include <future>
#include <system_error>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

// The scripts live in a resource of this static library; naming its initialiser here keeps the
// linker from dropping it.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace tv::db {

// A name as this backend stores the scripts' names (PostgreSQL upper-cases them).
QString nativeName(const Connection& conn, const QString& name) {
    QString n = conn.backend() == Backend::PostgreSQL ? name.toUpper() : name;
    n.replace('"', QLatin1String("\"\""));
    return '"' + n + '"';
}

bool correrNativa(Connection& conn, const QString& sql) {
    conn.errors().clear();
    conn.executeNative(sql);
    return conn.errors().isEmpty();
}

bool correrNativas(Connection& conn, std::span<const char* const> sentencias) {
    for (const char* t : sentencias)
        if (!correrNativa(conn, QString::fromLatin1(t))) return false;
    return true;
}

namespace {

// The script text without "--" comments (outside string literals) and surrounding blanks.
QString stripComments(const QString& sql) {
    // Copied in runs between comments, not a character at a time: every start reads the whole
    // schema through here.
    QString out;
    out.reserve(sql.size());
    const QChar* p = sql.constData();
    const qsizetype n = sql.size();
    qsizetype run = 0; // start of the text not yet copied
    bool inString = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (inString) {
            if (c == u'\'') inString = false; // a doubled quote re-enters on the next char
            continue;
        }
        if (c == u'\'') {
            inString = true;
            continue;
        }
        if (c == u'-' && i + 1 < n && p[i + 1] == u'-') {
            out.append(p + run, i - run);
            while (i < n && p[i] != u'\n') ++i;
            out += u'\n';
            run = i + 1;
        }
    }
    if (run < n) out.append(p + run, n - run);
    return out.trimmed();
}

QString bareName(QString n) {
    n = n.trimmed();
    if (n.startsWith('[') && n.endsWith(']')) n = n.mid(1, n.size() - 2);
    if (n.startsWith('"') && n.endsWith('"')) n = n.mid(1, n.size() - 2);
    if (n.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) n = n.mid(4);
    return n;
}

SchemaObject describe(const QString& batch, const QString& file) {
    SchemaObject o;
    o.sql = batch;
    o.file = file;
    const QString text = stripComments(batch);
    static const QRegularExpression table(QStringLiteral("^CREATE\\s+TABLE\\s+([\\w\\.\\[\\]]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression view(QStringLiteral("^CREATE\\s+VIEW\\s+([\\w\\.\\[\\]]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression procedure(
        QStringLiteral("^(?:CREATE|ALTER)\\s+(?:PROC(?:EDURE)?|FUNCTION)\\s+([\\w\\.\\[\\]]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression addColumns(QStringLiteral("^ALTER\\s+TABLE\\s+([\\w\\.\\[\\]]+)\\s+ADD\\s"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:NON)?CLUSTERED\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+([\\w\\.\\[\\]]+)"),
        QRegularExpression::CaseInsensitiveOption);
    if (auto m = table.match(text); m.hasMatch()) {
        o.kind = SchemaObject::Table;
        o.name = bareName(m.captured(1));
    } else if (auto m = view.match(text); m.hasMatch()) {
        o.kind = SchemaObject::View;
        o.name = bareName(m.captured(1));
    } else if (auto m = procedure.match(text); m.hasMatch()) {
        o.kind = SchemaObject::Procedure;
        o.name = bareName(m.captured(1));
    } else if (auto m = addColumns.match(text); m.hasMatch()) {
        o.kind = SchemaObject::Columns;
        o.name = o.table = bareName(m.captured(1));
    } else if (auto m = index.match(text); m.hasMatch()) {
        o.kind = SchemaObject::Index;
        o.name = m.captured(1);
        o.table = bareName(m.captured(2));
    }
    return o;
}

QStringList scriptFiles() {
    initSchemaResource();
    return QDir(QStringLiteral(":/db")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}

QList<SchemaObject> loadSchema() {
    QList<SchemaObject> objects;
    for (const QString& f : scriptFiles()) {
        QFile file(QStringLiteral(":/db/") + f);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString script = QString::fromUtf8(file.readAll());
        for (const QString& batch : splitGoBatches(script)) objects.append(describe(batch, f));
    }
    return objects;
}

// SQLite: the trigram tables of the account searches, each over columns of one table and kept by
// triggers on it (data/busquedacuentas.h reads them).
using TablaTrigramas = IndiceBusqueda;
const QList<TablaTrigramas>& tablasTrigramas() { return indicesBusqueda(); }

} // namespace

// 64-bit FNV-1a: a fingerprint that tells one set of scripts from another, the same on every
// machine (a cryptographic digest of the scripts took a noticeable part of every start).
quint64 fnv1a(quint64 h, QByteArrayView bytes) {
    for (const char c : bytes) {
        h ^= quint8(c);
        h *= 1099511628211ull;
    }
    return h;
}

// What this program's schema is: a fingerprint of every script's name and text, read without
// parsing them, and of the search tables made beside them (a company without one gets it).
quint64 scriptsDigest() {
    static const quint64 digest = [] {
        quint64 h = 14695981039346656037ull;
        for (const QString& f : scriptFiles()) {
            QFile file(QStringLiteral(":/db/") + f);
            if (!file.open(QIODevice::ReadOnly)) continue;
            h = fnv1a(h, f.toUtf8());
            h = fnv1a(h, QByteArrayView("\0", 1));
            h = fnv1a(h, file.readAll());
        }
        for (const TablaTrigramas& t : tablasTrigramas())
            h = fnv1a(h, (t.nombre + '(' + t.tabla + ':' + t.columnas.join(QStringLiteral(", ")) + ')').toUtf8());
        return h;
    }();
    return digest;
}

void conHuellaEsquemaAlLado(const std::function<void()>& trabajo) {
    // Reading and parsing the scripts for it took the main thread as long as making the list's
    // controls; it reads only what is built into the program.
    std::future<void> huella;
    try {
        huella = std::async(std::launch::async, [] { scriptsDigest(); });
    } catch (const std::system_error&) {
        // no thread to be had: the check works it out when it comes
    }
    trabajo();
    if (huella.valid()) huella.get();
}

namespace {

struct ColumnDef {
    QString name;
    QString definition; // name, type and options as written
};

// Splits a list of column definitions at its top-level commas and keeps the column items.
QList<ColumnDef> columnItems(const QString& body) {
    QStringList items;
    int depth = 0;
    bool inString = false;
    QString cur;
    for (const QChar c : body) {
        if (inString) {
            cur += c;
            if (c == '\'') inString = false;
            continue;
        }
        if (c == '\'') inString = true;
        else if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (c == ',' && depth == 0) {
            items << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty()) items << cur.trimmed();
    static const QSet<QString> constraintWords = {"PRIMARY", "CONSTRAINT", "UNIQUE", "FOREIGN", "CHECK", "INDEX"};
    QList<ColumnDef> cols;
    for (QString item : items) {
        item = item.simplified();
        // A bracketed name may hold blanks ("[NUMERO ASIENTO]"): it ends at its bracket.
        const int cierre = item.startsWith('[') ? item.indexOf(']') : -1;
        QString first = cierre > 0 ? item.left(cierre + 1) : item.section(' ', 0, 0);
        if (constraintWords.contains(first.toUpper())) continue;
        cols.append({bareName(first), item});
    }
    return cols;
}

// The columns of a CREATE TABLE, or those an ALTER TABLE ... ADD adds.
QList<ColumnDef> columnDefs(const SchemaObject& o) {
    const QString text = stripComments(o.sql);
    if (o.kind == SchemaObject::Columns) {
        static const QRegularExpression add(QStringLiteral("\\bADD\\s"), QRegularExpression::CaseInsensitiveOption);
        const auto m = add.match(text);
        return m.hasMatch() ? columnItems(text.mid(m.capturedEnd())) : QList<ColumnDef>{};
    }
    const int open = text.indexOf('(');
    const int close = text.lastIndexOf(')');
    if (open < 0 || close <= open) return {};
    return columnItems(text.mid(open + 1, close - open - 1));
}

// A definition of a text column ("IdLista varchar(4) NOT NULL") and its width (0 when none).
bool isTextDefinition(const QString& definition, int* width) {
    static const QRegularExpression re(QStringLiteral("^\\S+\\s+\\[?(n?var)?char\\]?\\s*(?:\\((\\d+)\\))?"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(definition);
    if (!m.hasMatch()) return false;
    *width = m.captured(2).toInt();
    return true;
}

namespace {

// The scripts' objects whose batch names the table, in the scripts' order: the rest are not
// described. The search tables' columns come from here at every start (the schema's
// fingerprint), where describing every batch of the scripts took a few milliseconds.
QList<SchemaObject> objetosQueNombran(const QString& tabla) {
    QList<SchemaObject> out;
    for (const QString& f : scriptFiles()) {
        QFile file(QStringLiteral(":/db/") + f);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString script = QString::fromUtf8(file.readAll());
        if (!script.contains(tabla, Qt::CaseInsensitive)) continue;
        for (const QString& batch : splitGoBatches(script))
            if (batch.contains(tabla, Qt::CaseInsensitive)) out.append(describe(batch, f));
    }
    return out;
}

} // namespace

// The text columns of an account table a search of the list may look into: every one the scripts
// give it (the later scripts' additions too) wider than a code, but those another search index
// holds. The codes four wide (a vendor, a zone, a price list) are left out: clerks assign them to
// thousands of accounts at once, and each account's entry in the trigram table would be written
// again at every such assignment (twenty times the update's own time); a code is sought by its
// look-up, not by a part of it.
QStringList columnasDeTexto(const QString& tabla, const QStringList& salvo) {
    QStringList out;
    // A batch that makes the table or adds to it names it.
    for (const SchemaObject& o : objetosQueNombran(tabla)) {
        const bool propia = (o.kind == SchemaObject::Table && o.name.compare(tabla, Qt::CaseInsensitive) == 0) ||
                            (o.kind == SchemaObject::Columns && o.table.compare(tabla, Qt::CaseInsensitive) == 0);
        if (!propia) continue;
        for (const ColumnDef& c : columnDefs(o)) {
            int ancho = 0;
            if (isTextDefinition(c.definition, &ancho) && ancho > 4 && !salvo.contains(c.name, Qt::CaseInsensitive))
                out << c.name;
        }
    }
    return out;
}

bool isNumberType(int adType) {
    switch (adType) {
    case adtype::SmallInt:
    case adtype::Integer:
    case adtype::BigInt:
    case adtype::TinyInt:
    case adtype::Numeric:
    case adtype::Decimal:
    case adtype::Double:
    case adtype::Single:
    case adtype::Currency: return true;
    default: return false;
    }
}

// The columns an older database keeps as numbers that the script now holds as codes, with
// their widths.
QList<QPair<QString, int>> numbersBecomingCodes(const QList<ColumnDef>& defs, const QList<ColumnInfo>& have) {
    QList<QPair<QString, int>> out;
    for (const ColumnDef& d : defs) {
        int width = 0;
        if (!isTextDefinition(d.definition, &width) || width <= 0) continue;
        for (const ColumnInfo& c : have)
            if (c.name.compare(d.name, Qt::CaseInsensitive) == 0 && isNumberType(c.type)) out.append({d.name, width});
    }
    return out;
}

// The column definition made fit for ALTER TABLE ... ADD on a table that may hold rows.
QString addableDefinition(QString def) {
    static const QRegularExpression notNull(QStringLiteral("\\bNOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!def.contains(QLatin1String("DEFAULT"), Qt::CaseInsensitive)) def.replace(notNull, QStringLiteral("NULL"));
    return def;
}

bool indexExists(Connection& conn, const QString& name) {
    QString n = name;
    n.replace('\'', QLatin1String("''"));
    QString sql;
    if (conn.backend() == Backend::SQLite)
        sql = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND lower(name) = lower('%1')").arg(n);
    else
        sql = QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND lower(indexname) = lower('%1')")
                  .arg(n);
    auto rs = conn.executeNative(sql);
    return rs && rs->isOpen() && !rs->eof();
}

QString lastError(Connection& conn) {
    if (conn.errors().isEmpty()) return QStringLiteral("error desconocido");
    const Error& e = conn.errors().items().last();
    return e.description;
}

// Whether a trigram table is there with the columns it should hold (an older program made the
// additional data's one over the contact alone).
bool sqliteTablaTrigramasAlDia(Connection& conn, const TablaTrigramas& t) {
    auto rs = conn.executeNative(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(t.nombre));
    QStringList tiene;
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) tiene << rs->value(0).toString().toUpper();
    conn.errors().clear();
    QStringList quiere;
    for (const QString& c : t.columnas) quiere << c.toUpper();
    return tiene == quiere;
}

bool sqliteSearchIndexesPresent(Connection& conn) {
    for (const TablaTrigramas& t : tablasTrigramas())
        if (!t.columnas.isEmpty() && !sqliteTablaTrigramasAlDia(conn, t)) return false;
    return true;
}

// The statements that make one trigram table and fill it from its table, in place of one made
// over other columns.
QStringList sentenciasTrigramas(const TablaTrigramas& t) {
    const QString& n = t.nombre;
    const QString& tabla = t.tabla;
    const QString cols = t.columnas.join(QStringLiteral(", "));
    auto filas = [&](const QString& de) {
        QStringList v;
        for (const QString& c : t.columnas) v << de + QLatin1Char('.') + c;
        return v.join(QStringLiteral(", "));
    };
    return {
        QStringLiteral("DROP TRIGGER IF EXISTS %1_AI").arg(n),
        QStringLiteral("DROP TRIGGER IF EXISTS %1_AD").arg(n),
        QStringLiteral("DROP TRIGGER IF EXISTS %1_AU").arg(n),
        QStringLiteral("DROP TABLE IF EXISTS %1").arg(n),
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', content_rowid='rowid', tokenize='trigram')")
            .arg(n, cols, tabla),
        QStringLiteral("INSERT INTO %1(%1) VALUES('rebuild')").arg(n),
        QStringLiteral(
            "CREATE TRIGGER IF NOT EXISTS %1_AI AFTER INSERT ON %2 BEGIN INSERT INTO %1(rowid, %3) VALUES (new.rowid, %4); END")
            .arg(n, tabla, cols, filas(QStringLiteral("new"))),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_AD AFTER DELETE ON %2 BEGIN INSERT INTO %1(%1, rowid, %3) "
                       "VALUES ('delete', old.rowid, %4); END")
            .arg(n, tabla, cols, filas(QStringLiteral("old"))),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_AU AFTER UPDATE OF %3 ON %2 BEGIN INSERT INTO %1(%1, rowid, %3) "
                       "VALUES ('delete', old.rowid, %4); INSERT INTO %1(rowid, %3) VALUES (new.rowid, %5); END")
            .arg(n, tabla, cols, filas(QStringLiteral("old")), filas(QStringLiteral("new")))};
}

// The type-ahead look-up searches accounts for part of a name or of a code ('%text%'), which no
// ordinary index serves; on a large company every account would be read. These are the indexes
// that search uses, and they are written per backend because neither can be said in the dialect
// the scripts are written in:
// - PostgreSQL: trigram indexes (pg_trgm) on the lower-cased name, code and contact in the deterministic
//   collation LIKE runs in; the look-up writes its test with the same expressions.
// - SQLite: FTS5 trigram tables over the name and code of MA_CUENTAS and the contact of
//   MA_CUENTASADIC, kept by triggers; the look-up narrows to their rows before its LIKE (which
//   still decides what matches).
// The list's search box narrows the same way (data/busquedacuentas.h), its own LIKE deciding; a
// view of the list may show any column of the accounts and their additional data, so both
// backends index every text column of them (indicesBusqueda).
bool ensureSearchIndexes(Connection& conn) {
    // An index made over a company's existing accounts reads all of them once (a minute for a
    // million): the statements' time limit, set for a clerk's work, does not hold here.
    struct SinLimite {
        Connection& c;
        const int antes;
        explicit SinLimite(Connection& conn) : c(conn), antes(conn.commandTimeout) { c.commandTimeout = 0; }
        ~SinLimite() { c.commandTimeout = antes; }
    } sinLimite(conn);
    auto run = [&](const QString& sql) { return correrNativa(conn, sql); };
    // Document numbers are looked up by their digits whichever way they were typed (with or
    // without the CUIT's dashes, or any of the separators clerks use): an index over the number
    // without them, which the look-ups write with the same expression
    // (accounts/contacts/altacuentas.cpp). It replaces the first one, which kept "," and "_".
    if (conn.backend() == Backend::PostgreSQL &&
        !(run(QStringLiteral("DROP INDEX IF EXISTS ix_ma_cuentasadic_documento_digitos")) &&
          run(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_ma_cuentasadic_documento_cifras ON \"MA_CUENTASADIC\" "
                             "((translate(\"NUMERO_DOCUMENTO\", '-.,/ _', '')))"))))
        return false;
    if (conn.backend() == Backend::SQLite &&
        !(run(QStringLiteral("DROP INDEX IF EXISTS IX_MA_CUENTASADIC_DOCUMENTO_DIGITOS")) &&
          run(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_MA_CUENTASADIC_DOCUMENTO_CIFRAS ON MA_CUENTASADIC "
                             "(replace(replace(replace(replace(replace(replace(NUMERO_DOCUMENTO, '-', ''), '.', ''), "
                             "',', ''), '/', ''), ' ', ''), '_', ''))"))))
        return false;
    if (conn.backend() == Backend::PostgreSQL) {
        // A text that gives the trigram indexes nothing to look for (two letters) is tested
        // along the list's accounts in name order until a hundred match: with the mark of those
        // given up beside the name, on the index's own entries, without reading the table's rows.
        // Not on SQLite: without the statistics no one there gathers, the covering index looks
        // cheaper than a range of codes for any search of the list and is walked whole instead.
        if (!run(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS \"IX_MA_CUENTAS_LISTA_NOMBRE\" ON \"MA_CUENTAS\" "
                "(\"TIPOVISTA\" NULLS FIRST, \"DESCRIPCION\" NULLS FIRST, \"CODIGO\") INCLUDE (\"DADA_DE_BAJA\")")))
            return false;
        // A prefix of a name is sought as a range of the name index; with the default hundred
        // samples a range of a few thousand accounts in a million falls inside one of them and is
        // reckoned at one row, so the consult sorted every match instead of reading the first
        // page in index order. A finer histogram reckons it right.
        return run(QStringLiteral("ALTER TABLE \"MA_CUENTAS\" ALTER COLUMN \"DESCRIPCION\" SET STATISTICS 1000")) &&
               run(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm")) &&
               run(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_ma_cuentas_descripcion_trgm ON \"MA_CUENTAS\" "
                                  "USING gin ((lower(\"DESCRIPCION\") COLLATE tvlike) gin_trgm_ops)")) &&
               run(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_ma_cuentas_codigo_trgm ON \"MA_CUENTAS\" "
                                  "USING gin ((lower(\"CODIGO\") COLLATE tvlike) gin_trgm_ops)")) &&
               run(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_ma_cuentasadic_contacto_trgm ON \"MA_CUENTASADIC\" "
                                  "USING gin ((lower(\"CONTACTO\") COLLATE tvlike) gin_trgm_ops)")) &&
               ensureTextosCuentas(conn);
    }
    if (conn.backend() != Backend::SQLite) return true;
    // Each table that is missing is made (a company of an older schema gets the newer ones).
    for (const TablaTrigramas& t : tablasTrigramas()) {
        if (t.columnas.isEmpty() || sqliteTablaTrigramasAlDia(conn, t)) continue;
        for (const QString& sql : sentenciasTrigramas(t))
            if (!run(sql)) return false;
    }
    return true;
}

bool addMissingColumns(Connection& conn, const SchemaObject& o, const QList<ColumnInfo>& cols) {
    QSet<QString> have;
    for (const ColumnInfo& c : cols) have.insert(c.name.toUpper());
    for (const ColumnDef& c : columnDefs(o)) {
        if (have.contains(c.name.toUpper())) continue;
        const QString sql = QStringLiteral("ALTER TABLE %1 ADD %2").arg(o.name, addableDefinition(c.definition));
        if (!conn.exec(sql)) return false;
    }
    return true;
}

// PostgreSQL writes a changed row as a new version; when it finds room on the row's own page and
// no indexed column changed, no index is touched ("heap-only" update). Otherwise each of the
// row's indexes gets an entry, which on the articles (fifteen indexes, codes compared by
// collation) costs more than the row itself. A supplier's repricing rewrites every article and
// sale price of the supplier in one go, and articles loaded together share their pages: the
// pages of these tables are filled only halfway, so that a repricing finds room beside each row.
// The accounts' additional data likewise: the list assigns a zone, a vendor or a price list to
// thousands of ticked accounts at once, often every account of a page.
// (Pages written before keep their fill until their rows move; SQLite rewrites rows in place.)
bool ensureUpdateRoom(Connection& conn) {
    if (conn.backend() != Backend::PostgreSQL) return true;
    conn.errors().clear();
    auto rs = conn.executeSingle(
        QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                       "AND relname IN (?, ?, ?) AND NOT ('fillfactor=50' = ANY(coalesce(reloptions, '{}')))"),
        {QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("V_MA_PRECIOS"), QStringLiteral("MA_CUENTASADIC")}, false);
    if (!conn.errors().isEmpty() || !rs) return false;
    QStringList llenas;
    for (; rs->isOpen() && !rs->eof(); rs->moveNext()) llenas << rs->value(0).toString();
    for (const QString& tabla : llenas) {
        conn.executeNative(QStringLiteral("ALTER TABLE %1 SET (fillfactor = 50)").arg(nativeName(conn, tabla)));
        if (!conn.errors().isEmpty()) return false;
    }
    return true;
}

// An older table rebuilt from the script's definition, its rows copied over: neither backend can
// turn a key column from a number into a text in place with the key, the width fence and the
// comparison rules of the new definition. A NOT NULL column with a default takes the default
// where the old row had nothing. The table's indexes come back with the index objects that follow.
bool rebuildWithCodes(Connection& conn, const SchemaObject& o, const QList<ColumnInfo>& old,
                      const QList<QPair<QString, int>>& codes, QString* why) {
    const bool pg = conn.backend() == Backend::PostgreSQL;
    const QString table = nativeName(conn, o.name);
    const QString copy = nativeName(conn, o.name + QStringLiteral("_ANTERIOR"));
    auto run = [&](const QString& sql) {
        conn.errors().clear();
        conn.executeNative(sql);
        if (conn.errors().isEmpty()) return true;
        *why = lastError(conn);
        return false;
    };
    if (!run(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(copy, table)) ||
        !run(QStringLiteral("DROP TABLE %1").arg(table)))
        return false;
    if (!conn.exec(o.sql)) {
        *why = lastError(conn);
        return false;
    }
    static const QRegularExpression defaultRe(QStringLiteral("\\bNOT\\s+NULL\\b.*\\bDEFAULT\\s+\\(?('[^']*'|-?[0-9.]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList into, from;
    for (const ColumnDef& d : columnDefs(o)) {
        const bool kept = std::any_of(old.cbegin(), old.cend(),
                                      [&](const ColumnInfo& c) { return c.name.compare(d.name, Qt::CaseInsensitive) == 0; });
        if (!kept) continue;
        const QString col = nativeName(conn, d.name);
        QString value = col;
        for (const auto& [name, width] : codes)
            if (name.compare(d.name, Qt::CaseInsensitive) == 0)
                value = pg ? QStringLiteral("lpad(CAST(%1 AS text), %2)").arg(col, QString::number(width))
                           : QStringLiteral("printf('%") + QString::number(width) + QStringLiteral("s', ") + col +
                                 QLatin1Char(')');
        if (const auto m = defaultRe.match(d.definition); m.hasMatch())
            value = QStringLiteral("COALESCE(%1, %2)").arg(value, m.captured(1));
        into << col;
        from << value;
    }
    const bool ok = run(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                            .arg(table, into.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), copy)) &&
                    run(QStringLiteral("DROP TABLE %1").arg(copy));
    return ok;
}

// The contacts no account claims, which the address view lists first (their holder name is NULL):
// TV_CONTACTOS_SIN_CUENTA holds them, kept by triggers on the contacts and on the accounts, so
// that the view need not test every contact against the accounts on each read. Written per
// backend: SQLite's triggers run per row; PostgreSQL's run per row on the contacts and per
// statement on account inserts and deletes, so a bulk load of accounts pays once a statement.
// A database whose view still tests every contact gets the view again and the list filled.
const char* const kTriggersSqlite[] = {
    "CREATE TRIGGER IF NOT EXISTS TV_CONTACTOS_SIN_CUENTA_CI AFTER INSERT ON MA_CONTACTOS "
    "WHEN NOT EXISTS (SELECT 1 FROM MA_CUENTAS WHERE CODIGO = NEW.CuentaRel) BEGIN "
    "INSERT OR IGNORE INTO TV_CONTACTOS_SIN_CUENTA (idContacto) VALUES (NEW.idContacto); END",
    "CREATE TRIGGER IF NOT EXISTS TV_CONTACTOS_SIN_CUENTA_CU AFTER UPDATE OF idContacto, CuentaRel ON MA_CONTACTOS BEGIN "
    "DELETE FROM TV_CONTACTOS_SIN_CUENTA WHERE idContacto = OLD.idContacto; "
    "INSERT OR IGNORE INTO TV_CONTACTOS_SIN_CUENTA (idContacto) SELECT NEW.idContacto "
    "WHERE NOT EXISTS (SELECT 1 FROM MA_CUENTAS WHERE CODIGO = NEW.CuentaRel); END",
    "CREATE TRIGGER IF NOT EXISTS TV_CONTACTOS_SIN_CUENTA_CD AFTER DELETE ON MA_CONTACTOS BEGIN "
    "DELETE FROM TV_CONTACTOS_SIN_CUENTA WHERE idContacto = OLD.idContacto; END",
    "CREATE TRIGGER IF NOT EXISTS TV_CONTACTOS_SIN_CUENTA_MI AFTER INSERT ON MA_CUENTAS "
    "WHEN EXISTS (SELECT 1 FROM TV_CONTACTOS_SIN_CUENTA) BEGIN "
    "DELETE FROM TV_CONTACTOS_SIN_CUENTA WHERE idContacto IN "
    "(SELECT idContacto FROM MA_CONTACTOS WHERE CuentaRel = NEW.CODIGO); END",
    "CREATE TRIGGER IF NOT EXISTS TV_CONTACTOS_SIN_CUENTA_MD AFTER DELETE ON MA_CUENTAS BEGIN "
    "INSERT OR IGNORE INTO TV_CONTACTOS_SIN_CUENTA (idContacto) SELECT idContacto FROM MA_CONTACTOS "
    "WHERE CuentaRel = OLD.CODIGO; END",
    "CREATE TRIGGER IF NOT EXISTS TV_CONTACTOS_SIN_CUENTA_MU AFTER UPDATE OF CODIGO ON MA_CUENTAS BEGIN "
    "INSERT OR IGNORE INTO TV_CONTACTOS_SIN_CUENTA (idContacto) SELECT idContacto FROM MA_CONTACTOS "
    "WHERE CuentaRel = OLD.CODIGO AND NOT EXISTS (SELECT 1 FROM MA_CUENTAS WHERE CODIGO = OLD.CODIGO); "
    "DELETE FROM TV_CONTACTOS_SIN_CUENTA WHERE idContacto IN "
    "(SELECT idContacto FROM MA_CONTACTOS WHERE CuentaRel = NEW.CODIGO); END",
};

const char* const kTriggersPg[] = {
    "CREATE OR REPLACE FUNCTION tv_contactos_sin_cuenta_c() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "IF TG_OP <> 'INSERT' THEN DELETE FROM \"TV_CONTACTOS_SIN_CUENTA\" WHERE \"IDCONTACTO\" = OLD.\"IDCONTACTO\"; END IF; "
    "IF TG_OP <> 'DELETE' AND NOT EXISTS (SELECT 1 FROM \"MA_CUENTAS\" WHERE \"CODIGO\" = NEW.\"CUENTAREL\") THEN "
    "INSERT INTO \"TV_CONTACTOS_SIN_CUENTA\" (\"IDCONTACTO\") VALUES (NEW.\"IDCONTACTO\") ON CONFLICT DO NOTHING; END IF; "
    "RETURN NULL; END $$",
    "CREATE OR REPLACE TRIGGER tv_contactos_sin_cuenta AFTER INSERT OR DELETE OR UPDATE OF \"IDCONTACTO\", \"CUENTAREL\" "
    "ON \"MA_CONTACTOS\" FOR EACH ROW EXECUTE FUNCTION tv_contactos_sin_cuenta_c()",
    "CREATE OR REPLACE FUNCTION tv_contactos_sin_cuenta_mi() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "IF EXISTS (SELECT 1 FROM \"TV_CONTACTOS_SIN_CUENTA\") THEN DELETE FROM \"TV_CONTACTOS_SIN_CUENTA\" S USING "
    "\"MA_CONTACTOS\" C, tv_nuevas N WHERE S.\"IDCONTACTO\" = C.\"IDCONTACTO\" AND C.\"CUENTAREL\" = N.\"CODIGO\"; END IF; "
    "RETURN NULL; END $$",
    "CREATE OR REPLACE TRIGGER tv_contactos_sin_cuenta_mi AFTER INSERT ON \"MA_CUENTAS\" REFERENCING NEW TABLE AS tv_nuevas "
    "FOR EACH STATEMENT EXECUTE FUNCTION tv_contactos_sin_cuenta_mi()",
    "CREATE OR REPLACE FUNCTION tv_contactos_sin_cuenta_md() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "INSERT INTO \"TV_CONTACTOS_SIN_CUENTA\" (\"IDCONTACTO\") SELECT C.\"IDCONTACTO\" FROM \"MA_CONTACTOS\" C, tv_viejas V "
    "WHERE C.\"CUENTAREL\" = V.\"CODIGO\" ON CONFLICT DO NOTHING; RETURN NULL; END $$",
    "CREATE OR REPLACE TRIGGER tv_contactos_sin_cuenta_md AFTER DELETE ON \"MA_CUENTAS\" REFERENCING OLD TABLE AS tv_viejas "
    "FOR EACH STATEMENT EXECUTE FUNCTION tv_contactos_sin_cuenta_md()",
    "CREATE OR REPLACE FUNCTION tv_contactos_sin_cuenta_mu() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "INSERT INTO \"TV_CONTACTOS_SIN_CUENTA\" (\"IDCONTACTO\") SELECT \"IDCONTACTO\" FROM \"MA_CONTACTOS\" "
    "WHERE \"CUENTAREL\" = OLD.\"CODIGO\" AND NOT EXISTS (SELECT 1 FROM \"MA_CUENTAS\" WHERE \"CODIGO\" = OLD.\"CODIGO\") "
    "ON CONFLICT DO NOTHING; DELETE FROM \"TV_CONTACTOS_SIN_CUENTA\" WHERE \"IDCONTACTO\" IN "
    "(SELECT \"IDCONTACTO\" FROM \"MA_CONTACTOS\" WHERE \"CUENTAREL\" = NEW.\"CODIGO\"); RETURN NULL; END $$",
    "CREATE OR REPLACE TRIGGER tv_contactos_sin_cuenta_mu AFTER UPDATE OF \"CODIGO\" ON \"MA_CUENTAS\" "
    "FOR EACH ROW EXECUTE FUNCTION tv_contactos_sin_cuenta_mu()",
};

// PostgreSQL plans each part of a UNION ALL that joins tables on its own, with no order asked of
// it, and so sorts the whole list; the same rows come in name order when one join drives them:
// the accounts by their name index and the unclaimed contacts (name NULL) merged in that order,
// each bringing its addresses. Same columns, types and spellings as the scripts' view, which
// it replaces.
const char* const kVistaPg =
    "CREATE OR REPLACE VIEW \"VT_E_MAIL\" AS "
    "SELECT X.\"EMAIL\", X.\"CONTACTO\", X.\"CARGO\", X.\"TELEFONO\", O.\"DESCRIPCION\" AS \"RAZONSOCIAL\", X.\"CUENTA\", "
    "X.\"IDCONTACTO\" FROM ("
    "SELECT \"DESCRIPCION\", \"CODIGO\", CAST(NULL AS integer) AS \"SINCUENTA\" FROM \"MA_CUENTAS\" UNION ALL "
    "SELECT CAST(NULL AS bpchar) COLLATE tvci, CAST(NULL AS bpchar) COLLATE tvci, \"IDCONTACTO\" FROM \"TV_CONTACTOS_SIN_CUENTA\") O "
    "CROSS JOIN LATERAL ("
    "SELECT C.\"EMAIL\", C.\"NOMBRE_Y_APELLIDO\" AS \"CONTACTO\", C.\"CARGO\", COALESCE(NULLIF(C.\"CELULAR\", ''), C.\"TELEFONO\") "
    "AS \"TELEFONO\", C.\"CUENTAREL\" AS \"CUENTA\", C.\"IDCONTACTO\" FROM \"MA_CONTACTOS\" C "
    "WHERE C.\"CUENTAREL\" = O.\"CODIGO\" AND C.\"EMAIL\" IS NOT NULL AND C.\"EMAIL\" <> '' UNION ALL "
    "SELECT A.\"MAIL\", A.\"CONTACTO\", NULL, A.\"TELEFONO\", A.\"CODIGO\", NULL FROM \"MA_CUENTASADIC\" A "
    "WHERE A.\"CODIGO\" = O.\"CODIGO\" AND A.\"MAIL\" IS NOT NULL AND A.\"MAIL\" <> '' UNION ALL "
    "SELECT C.\"EMAIL\", C.\"NOMBRE_Y_APELLIDO\", C.\"CARGO\", COALESCE(NULLIF(C.\"CELULAR\", ''), C.\"TELEFONO\"), C.\"CUENTAREL\", "
    "C.\"IDCONTACTO\" FROM \"MA_CONTACTOS\" C WHERE C.\"IDCONTACTO\" = O.\"SINCUENTA\" AND C.\"EMAIL\" IS NOT NULL "
    "AND C.\"EMAIL\" <> '') X";

bool hayFila(Connection& conn, const QString& sql) {
    auto rs = conn.executeNative(sql);
    return rs && rs->isOpen() && !rs->eof();
}

// Whether the address view is the one that reads the list (a view of an older schema tests
// every contact) and the list's triggers are all there.
bool contactosSinCuentaAlDia(Connection& conn) {
    if (conn.backend() == Backend::SQLite)
        return hayFila(conn, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'view' AND lower(name) = 'vt_e_mail' "
                                            "AND sql LIKE '%TV_CONTACTOS_SIN_CUENTA%'")) &&
               hayFila(conn, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND "
                                            "name LIKE 'TV_CONTACTOS_SIN_CUENTA%' HAVING COUNT(*) = %1")
                                 .arg(std::size(kTriggersSqlite)));
    return hayFila(conn, QStringLiteral("SELECT 1 FROM pg_views WHERE schemaname = current_schema() AND viewname = 'VT_E_MAIL' "
                                        "AND definition LIKE '%TV_CONTACTOS_SIN_CUENTA%' AND definition LIKE '%LATERAL%'")) &&
           hayFila(conn, QStringLiteral("SELECT 1 FROM pg_trigger WHERE NOT tgisinternal AND tgname LIKE "
                                        "'tv_contactos_sin_cuenta%' HAVING COUNT(*) = 4"));
}

bool ensureContactosSinCuenta(Connection& conn, const QList<SchemaObject>& objects) {
    if (contactosSinCuentaAlDia(conn)) return true;
    conn.errors().clear();
    auto run = [&](const QString& sql) { return correrNativa(conn, sql); };
    const bool pg = conn.backend() == Backend::PostgreSQL;
    if (!(pg ? correrNativas(conn, kTriggersPg) : correrNativas(conn, kTriggersSqlite))) return false;
    // The list from scratch, then the view that reads it.
    const QString lista = nativeName(conn, QStringLiteral("TV_CONTACTOS_SIN_CUENTA"));
    const QString id = nativeName(conn, QStringLiteral("idContacto"));
    if (!run(QStringLiteral("DELETE FROM %1").arg(lista)) ||
        !run(QStringLiteral("INSERT INTO %1 (%2) SELECT C.%2 FROM %3 C WHERE NOT EXISTS (SELECT 1 FROM %4 M WHERE M.%5 = C.%6)")
                 .arg(lista, id, nativeName(conn, QStringLiteral("MA_CONTACTOS")), nativeName(conn, QStringLiteral("MA_CUENTAS")),
                      nativeName(conn, QStringLiteral("CODIGO")), nativeName(conn, QStringLiteral("CuentaRel")))) ||
        !run(QStringLiteral("DROP VIEW IF EXISTS %1").arg(nativeName(conn, QStringLiteral("vt_e_mail")))))
        return false;
    for (const SchemaObject& o : objects)
        if (o.kind == SchemaObject::View && o.name.compare(QLatin1String("vt_e_mail"), Qt::CaseInsensitive) == 0)
            return conn.exec(o.sql) && (!pg || run(QString::fromLatin1(kVistaPg)));
    return false;
}

// Whether a SQLite database already holds every table, view, column and index of the schema and
// the search table: read in two catalogue queries, so that an ordinary start neither takes the
// write lock nor asks about each table in turn. Anything missing leaves the work to the full pass.
bool sqliteAlDia(Connection& conn, const QList<SchemaObject>& objects, const QSet<QString>& existing) {
    QSet<QString> columnas, indices;
    QHash<QString, QList<ColumnInfo>> tipos; // per table, for the columns that changed kind
    auto rs = conn.executeNative(QStringLiteral(
        "SELECT m.name, p.name, p.type FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = 'table'"));
    if (!rs || !rs->isOpen()) return false;
    for (; !rs->eof(); rs->moveNext()) {
        // Built at its own size: appending to a name read from the result would give each key
        // the capacity of the result's text block up to that name.
        const QString tabla = rs->value(0).toString().toUpper(), columna = rs->value(1).toString().toUpper();
        QString clave;
        clave.reserve(tabla.size() + 1 + columna.size());
        columnas.insert(clave.append(tabla).append(QLatin1Char('.')).append(columna));
        ColumnInfo info;
        info.name = columna;
        info.type = adTypeFromDeclared(rs->value(2).toString(), &info.definedSize);
        tipos[tabla].append(info);
    }
    rs = conn.executeNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    if (!rs || !rs->isOpen()) return false;
    for (; !rs->eof(); rs->moveNext()) indices.insert(rs->value(0).toString().toUpper());
    for (const SchemaObject& o : objects) {
        const QString nombre = o.name.toUpper();
        switch (o.kind) {
        case SchemaObject::Table:
        case SchemaObject::Columns:
            if (!existing.contains(nombre)) return false;
            {
                const QList<ColumnDef> defs = columnDefs(o);
                for (const ColumnDef& c : defs)
                    if (!columnas.contains(nombre + QLatin1Char('.') + c.name.toUpper())) return false;
                if (o.kind == SchemaObject::Table && !numbersBecomingCodes(defs, tipos.value(nombre)).isEmpty()) return false;
            }
            break;
        case SchemaObject::View:
            if (!existing.contains(nombre)) return false;
            break;
        case SchemaObject::Index:
            if (!indices.contains(nombre)) return false;
            break;
        case SchemaObject::Procedure: break;
        case SchemaObject::Other: return false;
        }
    }
    return sqliteSearchIndexesPresent(conn) && indices.contains(QStringLiteral("IX_MA_CUENTASADIC_DOCUMENTO_CIFRAS")) &&
           contactosSinCuentaAlDia(conn) && cuentasSinAdicionalAlDia(conn);
}

} // namespace

QStringList splitGoBatches(const QString& script) {
    QStringList batches;
    QString cur;
    auto flush = [&] {
        if (!stripComments(cur).isEmpty()) batches << cur.trimmed();
        cur.clear();
    };
    // A line of "GO" alone, any case, blanks around.
    auto esGo = [](QStringView line) {
        line = line.trimmed();
        return line.size() == 2 && line.compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0;
    };
    qsizetype desde = 0;
    while (desde <= script.size()) {
        qsizetype fin = script.indexOf(u'\n', desde);
        if (fin < 0) fin = script.size();
        QStringView line = QStringView(script).mid(desde, fin - desde);
        if (line.endsWith(u'\r')) line.chop(1);
        if (esGo(line)) {
            flush();
        } else {
            cur += line;
            cur += u'\n';
        }
        desde = fin + 1;
    }
    flush();
    return batches;
}

const QList<SchemaObject>& suiteSchema() {
    static const QList<SchemaObject> objects = loadSchema();
    return objects;
}

void registerSuiteProcedures() {
    // Read from the scripts when a procedure is first called for, not at every start.
    static const bool done = [] {
        procedures::setSource([] {
            for (const auto& o : suiteSchema()) {
                if (o.kind != SchemaObject::Procedure) continue;
                QString error;
                if (!procedures::define(stripComments(o.sql), &error))
                    qWarning("procedure %s not registered: %s", qPrintable(o.name), qPrintable(error));
            }
        });
        return true;
    }();
    (void)done;
}

QStringList suiteTables() {
    QStringList out;
    for (const auto& o : suiteSchema())
        if (o.kind == SchemaObject::Table) out << o.name;
    return out;
}

QStringList suiteViews() {
    QStringList out;
    for (const auto& o : suiteSchema())
        if (o.kind == SchemaObject::View) out << o.name;
    return out;
}

namespace {

// PostgreSQL: whether the role typed queries run under is as it should be.
bool rolConsultaAlDia(Connection& conn) { return queryRoleCurrent(conn) && !queryRoleConnectionText(conn).isEmpty(); }

// PostgreSQL: the role typed queries run under (`alDia`: found as it should be just before). A
// login that may not make roles still gets its schema; typed queries then say why they cannot run.
void asegurarRolConsulta(Connection& conn, bool alDia) {
    if (alDia) return;
    QString why;
    if (!ensureQueryRole(conn, &why)) qWarning("query role: %s", qPrintable(why));
    conn.errors().clear();
}

} // namespace

bool ensureSuiteSchema(Connection& conn, QString* error) {
    auto fail = [&](const QString& what) {
        if (error) *error = what;
        return false;
    };
    if (!conn.isOpen()) return fail(QStringLiteral("La conexion no esta abierta"));
    registerSuiteProcedures();
    const bool sqlite = conn.backend() == Backend::SQLite;
    const bool pg = conn.backend() == Backend::PostgreSQL;
    // The role is asked about before the schema's mark is taken: a start reads the mark on a side
    // session (anticiparMarcaEsquema), and this one would only wait for it meanwhile. Its answer
    // counts only when the mark holds; a schema brought up to date is asked again below.
    const bool rolAlDia = pg && rolConsultaAlDia(conn);
    if (esquemaMarcadoAlDia(conn)) {
        if (pg) asegurarRolConsulta(conn, rolAlDia);
        return true;
    }
    const auto& objects = suiteSchema();
    if (objects.isEmpty()) return fail(QStringLiteral("No se encontro el esquema de la base de datos"));
    QSet<QString> existing;
    for (const QString& t : conn.tables(true)) existing.insert(t.toUpper());
    if (sqlite && sqliteAlDia(conn, objects, existing)) {
        guardarMarcaEsquema(conn);
        return true;
    }

    if (!conn.beginTrans()) return fail(lastError(conn));
    auto abort = [&](const SchemaObject& o, const QString& what) {
        const QString text = QStringLiteral("%1 (%2): %3").arg(o.name, o.file, what);
        conn.rollbackTrans();
        return fail(text);
    };
    for (const SchemaObject& o : objects) {
        switch (o.kind) {
        case SchemaObject::Table:
            if (!existing.contains(o.name.toUpper())) {
                if (!conn.exec(o.sql)) return abort(o, lastError(conn));
                existing.insert(o.name.toUpper());
            } else {
                const QList<ColumnInfo> cols = conn.columns(o.name);
                if (cols.isEmpty()) break; // the backend could not describe it: leave it alone
                const auto codes = numbersBecomingCodes(columnDefs(o), cols);
                if (!codes.isEmpty()) {
                    QString why;
                    if (!rebuildWithCodes(conn, o, cols, codes, &why)) return abort(o, why);
                    break;
                }
                if (!addMissingColumns(conn, o, cols)) return abort(o, lastError(conn));
            }
            break;
        case SchemaObject::Columns:
            if (!existing.contains(o.table.toUpper())) return abort(o, QStringLiteral("la tabla no existe"));
            if (!addMissingColumns(conn, o, conn.columns(o.table))) return abort(o, lastError(conn));
            break;
        case SchemaObject::View:
            if (!existing.contains(o.name.toUpper())) {
                if (!conn.exec(o.sql)) return abort(o, lastError(conn));
                existing.insert(o.name.toUpper());
            }
            break;
        case SchemaObject::Index:
            if (!indexExists(conn, o.name) && !conn.exec(o.sql)) return abort(o, lastError(conn));
            break;
        case SchemaObject::Procedure: break; // kept by the data layer, not created in the database
        case SchemaObject::Other: return abort(o, QStringLiteral("sentencia no reconocida en el esquema"));
        }
    }
    if (!ensureSearchIndexes(conn)) {
        const QString what = lastError(conn);
        conn.rollbackTrans();
        return fail(QStringLiteral("indices de busqueda: ") + what);
    }
    if (!ensureUpdateRoom(conn)) {
        const QString what = lastError(conn);
        conn.rollbackTrans();
        return fail(QStringLiteral("espacio de actualizacion: ") + what);
    }
    if (!ensureContactosSinCuenta(conn, objects)) {
        const QString what = lastError(conn);
        conn.rollbackTrans();
        return fail(QStringLiteral("contactos sin cuenta: ") + what);
    }
    if (!ensureCuentasSinAdicional(conn)) {
        const QString what = lastError(conn);
        conn.rollbackTrans();
        return fail(QStringLiteral("cuentas sin datos adicionales: ") + what);
    }
    if (!conn.commitTrans()) {
        const QString what = lastError(conn);
        conn.rollbackTrans();
        return fail(what);
    }
    guardarMarcaEsquema(conn);
    if (pg) asegurarRolConsulta(conn, rolConsultaAlDia(conn));
    return true;
}

const QList<IndiceBusqueda>& indicesBusqueda() {
    // The name and code of the accounts as the type-ahead look-up has always had them; the
    // account's other texts in a table of their own; the additional data's texts but its key
    // (the list shows the account's own code).
    static const QList<IndiceBusqueda> indices = [] {
        const QString cuentas = QStringLiteral("MA_CUENTAS"), adicionales = QStringLiteral("MA_CUENTASADIC");
        const QStringList nombreYCodigo{QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO")};
        return QList<IndiceBusqueda>{
            {QStringLiteral("MA_CUENTAS_BUSQUEDA"), cuentas, nombreYCodigo},
            {QStringLiteral("MA_CUENTASADIC_BUSQUEDA"), adicionales, columnasDeTexto(adicionales, {QStringLiteral("CODIGO")})},
            {QStringLiteral("MA_CUENTAS_BUSQUEDA_OTRAS"), cuentas, columnasDeTexto(cuentas, nombreYCodigo)},
        };
    }();
    return indices;
}

bool mergeSearchIndexes(Connection& conn) {
    if (conn.backend() != Backend::SQLite) return true;
    for (const TablaTrigramas& t : tablasTrigramas()) {
        if (t.columnas.isEmpty()) continue;
        conn.errors().clear();
        conn.executeNative(QStringLiteral("INSERT INTO %1(%1) VALUES('optimize')").arg(t.nombre));
        if (!conn.errors().isEmpty()) return false;
    }
    return true;
}

} // namespace tv::db
