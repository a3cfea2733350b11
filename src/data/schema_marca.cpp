#include "data/schema_p.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace tv::db {

namespace {

// A mark from the scripts' fingerprint and what stands for the database's schema: a positive
// 31-bit number on SQLite (it lives in the file's user-version slot), never 0 (a new file's
// slot); a positive 63-bit one on PostgreSQL.
qint64 marcaDe(QByteArrayView esquema, bool corta) {
    const quint64 h = fnv1a(scriptsDigest(), esquema);
    if (corta) {
        const quint32 v = quint32(h ^ (h >> 32)) & 0x7fffffffu;
        return v ? qint64(v) : 1;
    }
    const qint64 v = qint64(h & 0x7fffffffffffffffull);
    return v ? v : 1;
}

// SQLite: the file's schema counter moves with every change to its tables, views, indexes or
// triggers, by any program; the mark is kept in the file's user-version slot.
qint64 marcaSqlite(Connection& conn, qint64* guardada) {
    auto rs = conn.executeNative(QStringLiteral("SELECT (SELECT schema_version FROM pragma_schema_version), "
                                                "(SELECT user_version FROM pragma_user_version)"));
    if (!rs || !rs->isOpen() || rs->eof()) {
        conn.errors().clear();
        return -1;
    }
    if (guardada) *guardada = rs->value(1).toLongLong();
    return marcaDe(QByteArray::number(rs->value(0).toLongLong()), true);
}

// PostgreSQL has no such counter: the schema is summed up in one statement from the catalogue
// rows a full check reads (the current schema's tables, views, indexes and sequences with their
// options, their columns with type, NOT NULL and statistics target, constraints, triggers, view
// rules, functions, and the database's extensions), ordered by their object numbers (an object
// made again gets a new one). The planner's statistics live elsewhere, so an ANALYZE or VACUUM
// does not move it. The mark is kept in a one-row table of the schema.
const char* const kTablaMarca = "TV_MARCA_ESQUEMA";

QString resumenPg() {
    return QStringLiteral(
        "WITH n AS (SELECT oid FROM pg_namespace WHERE nspname = current_schema()), "
        "c AS (SELECT c.oid, c.relname, c.relkind, c.reloptions FROM pg_class c JOIN n ON c.relnamespace = n.oid) "
        "SELECT md5(string_agg(x, E'\\n' ORDER BY o, k)) FROM ("
        "SELECT c.oid AS o, 0 AS k, concat_ws(' ', 'c', c.relname, c.relkind, c.reloptions) AS x FROM c "
        "UNION ALL SELECT a.attrelid, a.attnum, concat_ws(' ', a.attname, a.atttypid, a.atttypmod, a.attnotnull, "
        "a.attstattarget) FROM pg_attribute a JOIN c ON c.oid = a.attrelid WHERE a.attnum > 0 AND NOT a.attisdropped "
        "UNION ALL SELECT k.oid, 0, concat_ws(' ', 'k', k.conrelid, k.conname, k.contype, md5(k.conbin::text)) "
        "FROM pg_constraint k JOIN n ON k.connamespace = n.oid "
        "UNION ALL SELECT t.oid, 0, concat_ws(' ', 't', t.tgrelid, t.tgname, t.tgenabled, t.tgfoid) "
        "FROM pg_trigger t JOIN c ON c.oid = t.tgrelid WHERE NOT t.tgisinternal "
        "UNION ALL SELECT r.oid, 0, concat_ws(' ', 'r', r.ev_class, md5(r.ev_action::text)) "
        "FROM pg_rewrite r JOIN c ON c.oid = r.ev_class "
        "UNION ALL SELECT p.oid, 0, concat_ws(' ', 'f', p.proname, md5(p.prosrc)) FROM pg_proc p JOIN n ON p.pronamespace = n.oid "
        "UNION ALL SELECT e.oid, 0, concat_ws(' ', 'e', e.extname, e.extversion) FROM pg_extension e) s");
}

// The schema summed up and the mark kept, in one statement.
QString lecturaMarcaPg() {
    const QString tabla = QLatin1Char('"') + QLatin1String(kTablaMarca) + QLatin1Char('"');
    return QStringLiteral("SELECT (%1), (SELECT max(\"MARCA\") FROM %2)").arg(resumenPg(), tabla);
}

// The database's mark as its schema stands now, and (in `guardada`, 0 when none) the one kept;
// -1 when the schema cannot be summed up or no mark can be read. Read on the side when the
// opening began it there (anticiparMarcaEsquema).
qint64 marcaPg(Connection& conn, qint64* guardada) {
    const QString sql = lecturaMarcaPg();
    if (const auto filas = conn.takeSideRead(sql); filas && filas->size() == 1 && filas->first().size() == 2) {
        if (guardada) *guardada = filas->first().at(1).toLongLong();
        return marcaDe(filas->first().at(0).toLatin1(), false);
    }
    auto rs = conn.executeNative(sql);
    if (!rs || !rs->isOpen() || rs->eof() || !conn.errors().isEmpty()) {
        conn.errors().clear();
        return -1;
    }
    if (guardada) *guardada = rs->value(1).toLongLong();
    return marcaDe(rs->value(0).toString().toLatin1(), false);
}

} // namespace

void anticiparMarcaEsquema(Connection& conn) {
    if (conn.backend() == Backend::PostgreSQL) conn.startSideRead(lecturaMarcaPg());
}

bool esquemaMarcadoAlDia(Connection& conn) {
    qint64 guardada = 0, marca = -1;
    switch (conn.backend()) {
    case Backend::SQLite: marca = marcaSqlite(conn, &guardada); break;
    case Backend::PostgreSQL: marca = marcaPg(conn, &guardada); break;
    default: return false;
    }
    return marca >= 0 && marca == guardada;
}

void guardarMarcaEsquema(Connection& conn) {
    qint64 guardada = 0;
    if (conn.backend() == Backend::SQLite) {
        const qint64 marca = marcaSqlite(conn, &guardada);
        if (marca < 0 || marca == guardada) return;
        conn.executeNative(QStringLiteral("PRAGMA user_version = %1").arg(marca));
        conn.errors().clear();
        return;
    }
    if (conn.backend() != Backend::PostgreSQL) return;
    // The table is made before the schema is summed up: it is part of it.
    const QString tabla = QLatin1Char('"') + QLatin1String(kTablaMarca) + QLatin1Char('"');
    if (!correrNativa(conn, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"MARCA\" bigint NOT NULL)").arg(tabla))) {
        conn.errors().clear();
        return;
    }
    const qint64 marca = marcaPg(conn, &guardada);
    if (marca < 0 || marca == guardada) return;
    // Replaced whole in one transaction: a start beside this one reads the old mark or the new.
    if (!conn.beginTrans()) {
        conn.errors().clear();
        return;
    }
    bool ok = correrNativa(conn, QStringLiteral("DELETE FROM %1").arg(tabla));
    if (ok) {
        conn.executeSingle(QStringLiteral("INSERT INTO %1 (\"MARCA\") VALUES ($1)").arg(tabla), {marca}, false);
        ok = conn.errors().isEmpty();
    }
    if (ok) conn.commitTrans();
    else conn.rollbackTrans();
    conn.errors().clear();
}

} // namespace tv::db
