#include "data/schema.h"
#include "data/rolconsulta.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/procedures.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

// The scripts live in a resource of this static library; naming its initialiser here keeps the
// linker from dropping it.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace tv::db {

namespace {

// The script text without "--" comments (outside string literals) and surrounding blanks.
QString stripComments(const QString& sql) {
    QString out;
    out.reserve(sql.size());
    bool inString = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (inString) {
            out += c;
            if (c == '\'') inString = false;   // a doubled quote re-enters on the next char
            continue;
        }
        if (c == '\'') { inString = true; out += c; continue; }
        if (c == '-' && i + 1 < sql.size() && sql.at(i + 1) == '-') {
            while (i < sql.size() && sql.at(i) != '\n') ++i;
            out += '\n';
            continue;
        }
        out += c;
    }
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
    static const QRegularExpression table(
        QStringLiteral("^CREATE\\s+TABLE\\s+([\\w\\.\\[\\]]+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression view(
        QStringLiteral("^CREATE\\s+VIEW\\s+([\\w\\.\\[\\]]+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression procedure(
        QStringLiteral("^(?:CREATE|ALTER)\\s+PROC(?:EDURE)?\\s+([\\w\\.\\[\\]]+)"), QRegularExpression::CaseInsensitiveOption);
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
    } else if (auto m = index.match(text); m.hasMatch()) {
        o.kind = SchemaObject::Index;
        o.name = m.captured(1);
        o.table = bareName(m.captured(2));
    }
    return o;
}

QList<SchemaObject> loadSchema() {
    initSchemaResource();
    QList<SchemaObject> objects;
    QStringList files = QDir(QStringLiteral(":/db")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        QFile file(QStringLiteral(":/db/") + f);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString script = QString::fromUtf8(file.readAll());
        for (const QString& batch : splitGoBatches(script)) objects.append(describe(batch, f));
    }
    return objects;
}

struct ColumnDef {
    QString name;
    QString definition;   // name, type and options as written
};

// Splits the body of a CREATE TABLE at its top-level commas and keeps the column items.
QList<ColumnDef> columnDefs(const QString& createTable) {
    const QString text = stripComments(createTable);
    const int open = text.indexOf('(');
    const int close = text.lastIndexOf(')');
    QList<ColumnDef> cols;
    if (open < 0 || close <= open) return cols;
    const QString body = text.mid(open + 1, close - open - 1);
    QStringList items;
    int depth = 0;
    bool inString = false;
    QString cur;
    for (const QChar c : body) {
        if (inString) { cur += c; if (c == '\'') inString = false; continue; }
        if (c == '\'') inString = true;
        else if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (c == ',' && depth == 0) { items << cur.trimmed(); cur.clear(); continue; }
        cur += c;
    }
    if (!cur.trimmed().isEmpty()) items << cur.trimmed();
    static const QSet<QString> constraintWords = {"PRIMARY", "CONSTRAINT", "UNIQUE", "FOREIGN", "CHECK", "INDEX"};
    for (QString item : items) {
        item = item.simplified();
        QString first = item.section(' ', 0, 0);
        if (constraintWords.contains(first.toUpper())) continue;
        cols.append({bareName(first), item});
    }
    return cols;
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
        sql = QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND lower(indexname) = lower('%1')").arg(n);
    auto rs = conn.executeNative(sql);
    return rs && rs->isOpen() && !rs->eof();
}

QString lastError(Connection& conn) {
    if (conn.errors().isEmpty()) return QStringLiteral("error desconocido");
    const Error& e = conn.errors().items().last();
    return e.description;
}

bool sqliteSearchIndexesPresent(Connection& conn) {
    auto rs = conn.executeNative(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = 'ma_cuentas_busqueda'"));
    return rs && rs->isOpen() && !rs->eof();
}

// The type-ahead look-up searches accounts for part of a name or of a code ('%text%'), which no
// ordinary index serves; on a large company every account would be read. These are the indexes
// that search uses, and they are written per backend because neither can be said in the dialect
// the scripts are written in:
// - PostgreSQL: trigram indexes (pg_trgm) on the lower-cased name and code in the deterministic
//   collation LIKE runs in; the look-up writes its test with the same expressions.
// - SQLite: an FTS5 trigram table over the name and code of MA_CUENTAS, kept by triggers; the
//   look-up narrows to its rows before its LIKE (which still decides what matches).
bool ensureSearchIndexes(Connection& conn) {
    auto run = [&](const QString& sql) {
        conn.errors().clear();
        conn.executeNative(sql);
        return conn.errors().isEmpty();
    };
    // Document numbers are looked up by their digits whichever way they were typed (with or
    // without the CUIT's dashes, or any of the separators clerks use): an index over the number
    // without them, which the look-ups write with the same expression
    // (accounts/contacts/altacuentas.cpp). It replaces the first one, which kept "," and "_".
    if (conn.backend() == Backend::PostgreSQL
        && !(run(QStringLiteral("DROP INDEX IF EXISTS ix_ma_cuentasadic_documento_digitos"))
             && run(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_ma_cuentasadic_documento_cifras ON \"MA_CUENTASADIC\" "
                                   "((translate(\"NUMERO_DOCUMENTO\", '-.,/ _', '')))"))))
        return false;
    if (conn.backend() == Backend::SQLite
        && !(run(QStringLiteral("DROP INDEX IF EXISTS IX_MA_CUENTASADIC_DOCUMENTO_DIGITOS"))
             && run(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_MA_CUENTASADIC_DOCUMENTO_CIFRAS ON MA_CUENTASADIC "
                                   "(replace(replace(replace(replace(replace(replace(NUMERO_DOCUMENTO, '-', ''), '.', ''), "
                                   "',', ''), '/', ''), ' ', ''), '_', ''))"))))
        return false;
    if (conn.backend() == Backend::PostgreSQL) {
        return run(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"))
               && run(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_ma_cuentas_descripcion_trgm ON \"MA_CUENTAS\" "
                                     "USING gin ((lower(\"DESCRIPCION\") COLLATE tvlike) gin_trgm_ops)"))
               && run(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_ma_cuentas_codigo_trgm ON \"MA_CUENTAS\" "
                                     "USING gin ((lower(\"CODIGO\") COLLATE tvlike) gin_trgm_ops)"));
    }
    if (conn.backend() != Backend::SQLite) return true;
    if (sqliteSearchIndexesPresent(conn)) return true;
    return run(QStringLiteral("CREATE VIRTUAL TABLE MA_CUENTAS_BUSQUEDA USING fts5(DESCRIPCION, CODIGO, "
                              "content='MA_CUENTAS', content_rowid='rowid', tokenize='trigram')"))
           && run(QStringLiteral("INSERT INTO MA_CUENTAS_BUSQUEDA(MA_CUENTAS_BUSQUEDA) VALUES('rebuild')"))
           && run(QStringLiteral("CREATE TRIGGER MA_CUENTAS_BUSQUEDA_AI AFTER INSERT ON MA_CUENTAS BEGIN "
                                 "INSERT INTO MA_CUENTAS_BUSQUEDA(rowid, DESCRIPCION, CODIGO) "
                                 "VALUES (new.rowid, new.DESCRIPCION, new.CODIGO); END"))
           && run(QStringLiteral("CREATE TRIGGER MA_CUENTAS_BUSQUEDA_AD AFTER DELETE ON MA_CUENTAS BEGIN "
                                 "INSERT INTO MA_CUENTAS_BUSQUEDA(MA_CUENTAS_BUSQUEDA, rowid, DESCRIPCION, CODIGO) "
                                 "VALUES ('delete', old.rowid, old.DESCRIPCION, old.CODIGO); END"))
           && run(QStringLiteral("CREATE TRIGGER MA_CUENTAS_BUSQUEDA_AU AFTER UPDATE OF DESCRIPCION, CODIGO ON MA_CUENTAS BEGIN "
                                 "INSERT INTO MA_CUENTAS_BUSQUEDA(MA_CUENTAS_BUSQUEDA, rowid, DESCRIPCION, CODIGO) "
                                 "VALUES ('delete', old.rowid, old.DESCRIPCION, old.CODIGO); "
                                 "INSERT INTO MA_CUENTAS_BUSQUEDA(rowid, DESCRIPCION, CODIGO) "
                                 "VALUES (new.rowid, new.DESCRIPCION, new.CODIGO); END"));
}

// Whether a SQLite database already holds every table, view, column and index of the schema and
// the search table: read in two catalogue queries, so that an ordinary start neither takes the
// write lock nor asks about each table in turn. Anything missing leaves the work to the full pass.
bool sqliteAlDia(Connection& conn, const QList<SchemaObject>& objects, const QSet<QString>& existing) {
    QSet<QString> columnas, indices;
    auto rs = conn.executeNative(QStringLiteral(
        "SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = 'table'"));
    if (!rs || !rs->isOpen()) return false;
    for (; !rs->eof(); rs->moveNext()) {
        // Built at its own size: appending to a name read from the result would give each key
        // the capacity of the result's text block up to that name.
        const QString tabla = rs->value(0).toString().toUpper(), columna = rs->value(1).toString().toUpper();
        QString clave;
        clave.reserve(tabla.size() + 1 + columna.size());
        columnas.insert(clave.append(tabla).append(QLatin1Char('.')).append(columna));
    }
    rs = conn.executeNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    if (!rs || !rs->isOpen()) return false;
    for (; !rs->eof(); rs->moveNext()) indices.insert(rs->value(0).toString().toUpper());
    for (const SchemaObject& o : objects) {
        const QString nombre = o.name.toUpper();
        switch (o.kind) {
        case SchemaObject::Table:
            if (!existing.contains(nombre)) return false;
            for (const ColumnDef& c : columnDefs(o.sql))
                if (!columnas.contains(nombre + QLatin1Char('.') + c.name.toUpper())) return false;
            break;
        case SchemaObject::View:
            if (!existing.contains(nombre)) return false;
            break;
        case SchemaObject::Index:
            if (!indices.contains(nombre)) return false;
            break;
        case SchemaObject::Procedure:
            break;
        case SchemaObject::Other:
            return false;
        }
    }
    return sqliteSearchIndexesPresent(conn) && indices.contains(QStringLiteral("IX_MA_CUENTASADIC_DOCUMENTO_CIFRAS"));
}

} // namespace

QStringList splitGoBatches(const QString& script) {
    static const QRegularExpression goLine(QStringLiteral("^\\s*GO\\s*$"), QRegularExpression::CaseInsensitiveOption);
    QStringList batches;
    QString cur;
    auto flush = [&] {
        if (!stripComments(cur).isEmpty()) batches << cur.trimmed();
        cur.clear();
    };
    const QStringList lines = script.split('\n');
    for (QString line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        if (goLine.match(line).hasMatch()) { flush(); continue; }
        cur += line;
        cur += '\n';
    }
    flush();
    return batches;
}

const QList<SchemaObject>& suiteSchema() {
    static const QList<SchemaObject> objects = loadSchema();
    return objects;
}

void registerSuiteProcedures() {
    static const bool done = [] {
        for (const auto& o : suiteSchema()) {
            if (o.kind != SchemaObject::Procedure) continue;
            QString error;
            if (!procedures::define(stripComments(o.sql), &error))
                qWarning("procedure %s not registered: %s", qPrintable(o.name), qPrintable(error));
        }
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

bool ensureSuiteSchema(Connection& conn, QString* error) {
    auto fail = [&](const QString& what) {
        if (error) *error = what;
        return false;
    };
    if (!conn.isOpen()) return fail(QStringLiteral("La conexion no esta abierta"));
    registerSuiteProcedures();
    const auto& objects = suiteSchema();
    if (objects.isEmpty()) return fail(QStringLiteral("No se encontro el esquema de la base de datos"));

    QSet<QString> existing;
    for (const QString& t : conn.tables(true)) existing.insert(t.toUpper());
    if (conn.backend() == Backend::SQLite && sqliteAlDia(conn, objects, existing)) return true;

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
                QSet<QString> have;
                for (const ColumnInfo& c : conn.columns(o.name)) have.insert(c.name.toUpper());
                if (have.isEmpty()) break;   // the backend could not describe it: leave it alone
                for (const ColumnDef& c : columnDefs(o.sql)) {
                    if (have.contains(c.name.toUpper())) continue;
                    const QString sql = QStringLiteral("ALTER TABLE %1 ADD %2").arg(o.name, addableDefinition(c.definition));
                    if (!conn.exec(sql)) return abort(o, lastError(conn));
                }
            }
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
        case SchemaObject::Procedure:
            break;   // kept by the data layer, not created in the database
        case SchemaObject::Other:
            return abort(o, QStringLiteral("sentencia no reconocida en el esquema"));
        }
    }
    if (!ensureSearchIndexes(conn)) {
        const QString what = lastError(conn);
        conn.rollbackTrans();
        return fail(QStringLiteral("indices de busqueda: ") + what);
    }
    if (!conn.commitTrans()) {
        const QString what = lastError(conn);
        conn.rollbackTrans();
        return fail(what);
    }
    // PostgreSQL: the role typed queries run under. A login that may not make roles still gets
    // its schema; typed queries then say why they cannot run.
    if (conn.backend() == Backend::PostgreSQL && queryRoleConnectionText(conn).isEmpty()) {
        QString why;
        if (!ensureQueryRole(conn, &why)) qWarning("query role: %s", qPrintable(why));
        conn.errors().clear();
    }
    return true;
}

} // namespace tv::db
