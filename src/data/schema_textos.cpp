#include "data/schema.h"
#include "data/schema_p.h"
#include "platform/db/connection.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/recordset.h"
#include <QStringList>

namespace tv::db {

namespace {

// The columns kept in the texts table, in the order of their numbers (1 up), each table's
// together: every search index column but the three with a trigram index of their own (the
// accounts' name and code and the contact, which the type-ahead look-up also reads).
struct TextoGuardado {
    QString tabla;
    QString columna;
};

const QList<TextoGuardado>& textosGuardados() {
    static const QList<TextoGuardado> textos = [] {
        static const QStringList conIndicePropio{QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"),
                                                 QStringLiteral("CONTACTO")};
        QList<TextoGuardado> out;
        for (const QString& tabla : {QStringLiteral("MA_CUENTAS"), QStringLiteral("MA_CUENTASADIC")})
            for (const IndiceBusqueda& i : indicesBusqueda())
                if (i.tabla.compare(tabla, Qt::CaseInsensitive) == 0)
                    for (const QString& c : i.columnas)
                        if (!conIndicePropio.contains(c, Qt::CaseInsensitive)) out.append({tabla, c.toUpper()});
        return out;
    }();
    return textos;
}

// What the table, its indexes and triggers were made for, kept as the table's comment: a change
// of columns makes them again.
QString huellaTextos() {
    QStringList partes;
    for (qsizetype i = 0; i < textosGuardados().size(); ++i)
        partes << QStringLiteral("%1.%2=%3").arg(textosGuardados()[i].tabla, textosGuardados()[i].columna).arg(i + 1);
    return partes.join(QLatin1Char(','));
}

// The numbers of one table's columns: [desde, hasta], both 0 when it has none.
std::pair<int, int> numerosDe(const QString& tabla) {
    int desde = 0, hasta = 0;
    for (qsizetype i = 0; i < textosGuardados().size(); ++i) {
        if (textosGuardados()[i].tabla != tabla) continue;
        if (!desde) desde = int(i + 1);
        hasta = int(i + 1);
    }
    return {desde, hasta};
}

QString q(const QString& nombre) { return dialect::detail::quoteNativeName(nombre); }

// One table's (number, value) pairs of a row as a VALUES list, `fila` the row's alias.
QString paresDe(const QString& tabla, const QString& fila) {
    QStringList v;
    for (qsizetype i = 0; i < textosGuardados().size(); ++i)
        if (textosGuardados()[i].tabla == tabla)
            v << QStringLiteral("(%1, %2.%3)").arg(i + 1).arg(fila, q(textosGuardados()[i].columna));
    return v.join(QStringLiteral(", "));
}

// Every statement that makes one table's triggers. Inserts and deletes run per statement (a bulk
// load pays once); a change runs per row and only when one of the kept columns (or the code) is
// written, and rewrites only the columns whose value changed: a write of a column not kept here
// touches nothing, a write of one kept column only its own row and trigrams.
QStringList triggersDe(const QString& tabla) {
    const auto [desde, hasta] = numerosDe(tabla);
    if (!desde) return {};
    const QString f = QStringLiteral("tv_textos_") + tabla.toLower();
    const QString rango = QStringLiteral("\"COLUMNA\" BETWEEN %1 AND %2").arg(desde).arg(hasta);
    QStringList columnas{QStringLiteral("\"CODIGO\"")};
    QString cambios;
    for (qsizetype i = 0; i < textosGuardados().size(); ++i) {
        if (textosGuardados()[i].tabla != tabla) continue;
        const QString c = q(textosGuardados()[i].columna);
        columnas << c;
        // Compared byte for byte (the column's own collation takes "abc" and "ABC" for one).
        cambios += QStringLiteral(
                       "IF (NEW.%1 COLLATE \"C\") IS DISTINCT FROM (OLD.%1 COLLATE \"C\") THEN "
                       "IF NEW.%1 <> '' THEN INSERT INTO \"TV_CUENTAS_TEXTOS\" VALUES (NEW.\"CODIGO\", %2, NEW.%1) "
                       "ON CONFLICT (\"CODIGO\", \"COLUMNA\") DO UPDATE SET \"TEXTO\" = EXCLUDED.\"TEXTO\"; "
                       "ELSE DELETE FROM \"TV_CUENTAS_TEXTOS\" WHERE \"CODIGO\" = NEW.\"CODIGO\" AND \"COLUMNA\" = %2; "
                       "END IF; END IF; ")
                       .arg(c)
                       .arg(i + 1);
    }
    return {
        QStringLiteral("CREATE OR REPLACE FUNCTION %1_i() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "INSERT INTO \"TV_CUENTAS_TEXTOS\" SELECT N.\"CODIGO\", V.c, V.t FROM tv_nuevas N "
                       "CROSS JOIN LATERAL (VALUES %2) V(c, t) WHERE V.t <> '' ON CONFLICT (\"CODIGO\", \"COLUMNA\") "
                       "DO UPDATE SET \"TEXTO\" = EXCLUDED.\"TEXTO\"; RETURN NULL; END $$")
            .arg(f, paresDe(tabla, QStringLiteral("N"))),
        QStringLiteral("CREATE OR REPLACE TRIGGER %1_i AFTER INSERT ON %2 REFERENCING NEW TABLE AS tv_nuevas "
                       "FOR EACH STATEMENT EXECUTE FUNCTION %1_i()")
            .arg(f, q(tabla)),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1_d() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "DELETE FROM \"TV_CUENTAS_TEXTOS\" S USING tv_viejas V WHERE S.\"CODIGO\" = V.\"CODIGO\" AND S.%2; "
                       "RETURN NULL; END $$")
            .arg(f, rango),
        QStringLiteral("CREATE OR REPLACE TRIGGER %1_d AFTER DELETE ON %2 REFERENCING OLD TABLE AS tv_viejas "
                       "FOR EACH STATEMENT EXECUTE FUNCTION %1_d()")
            .arg(f, q(tabla)),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1_u() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF (NEW.\"CODIGO\" COLLATE \"C\") IS DISTINCT FROM (OLD.\"CODIGO\" COLLATE \"C\") THEN "
                       "UPDATE \"TV_CUENTAS_TEXTOS\" SET \"CODIGO\" = NEW.\"CODIGO\" WHERE \"CODIGO\" = OLD.\"CODIGO\" AND %2; "
                       "END IF; %3RETURN NULL; END $$")
            .arg(f, rango, cambios),
        QStringLiteral("CREATE OR REPLACE TRIGGER %1_u AFTER UPDATE OF %3 ON %2 FOR EACH ROW EXECUTE FUNCTION %1_u()")
            .arg(f, q(tabla), columnas.join(QStringLiteral(", "))),
    };
}

bool unaFila(Connection& conn, const QString& sql) {
    auto rs = conn.executeNative(sql);
    const bool hay = rs && rs->isOpen() && !rs->eof();
    conn.errors().clear();
    return hay;
}

bool textosAlDia(Connection& conn) {
    int triggers = 0;
    for (const QString& t : {QStringLiteral("MA_CUENTAS"), QStringLiteral("MA_CUENTASADIC")})
        if (numerosDe(t).first) triggers += 3;
    return unaFila(conn, QStringLiteral("SELECT 1 FROM pg_class WHERE oid = to_regclass('\"TV_CUENTAS_TEXTOS\"') AND "
                                        "obj_description(oid, 'pg_class') = '%1' AND (SELECT COUNT(*) FROM pg_trigger "
                                        "WHERE NOT tgisinternal AND tgname LIKE 'tv_textos_%') = %2")
                             .arg(huellaTextos())
                             .arg(triggers));
}

} // namespace

int columnaTextosCuentas(const QString& tabla, const QString& columna) {
    for (qsizetype i = 0; i < textosGuardados().size(); ++i)
        if (textosGuardados()[i].tabla.compare(tabla, Qt::CaseInsensitive) == 0 &&
            textosGuardados()[i].columna.compare(columna, Qt::CaseInsensitive) == 0)
            return int(i + 1);
    return 0;
}

// Made from scratch when missing or made for other columns: the table filled from the accounts
// (half a minute or so for a million), then its key and its indexes, one per column, each
// holding only that column's rows; the multi-column trigram indexes of an older program go.
bool ensureTextosCuentas(Connection& conn) {
    if (conn.backend() != Backend::PostgreSQL) return true;
    auto run = [&](const QString& sql) { return correrNativa(conn, sql); };
    QStringList viejos;
    const QString a = QStringLiteral("ix_ma_cuentas_textos_"), b = QStringLiteral("ix_ma_cuentasadic_textos_");
    auto rs = conn.executeNative(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND "
                                                "(left(indexname, %1) = '%2' OR left(indexname, %3) = '%4')")
                                     .arg(a.size())
                                     .arg(a)
                                     .arg(b.size())
                                     .arg(b));
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) viejos << rs->value(0).toString();
    for (const QString& v : viejos)
        if (!run(QStringLiteral("DROP INDEX IF EXISTS %1").arg(q(v)))) return false;
    if (textosAlDia(conn)) return true;
    QStringList sentencias;
    for (const QString& t : {QStringLiteral("MA_CUENTAS"), QStringLiteral("MA_CUENTASADIC")}) {
        const QString f = QStringLiteral("tv_textos_") + t.toLower();
        sentencias << QStringLiteral("DROP TRIGGER IF EXISTS %1_i ON %2").arg(f, q(t))
                   << QStringLiteral("DROP TRIGGER IF EXISTS %1_d ON %2").arg(f, q(t))
                   << QStringLiteral("DROP TRIGGER IF EXISTS %1_u ON %2").arg(f, q(t));
    }
    // Memory for the indexes' build and the fill's sort (the server's defaults take several passes).
    sentencias << QStringLiteral("SET LOCAL maintenance_work_mem = '256MB'") << QStringLiteral("SET LOCAL work_mem = '64MB'")
               << QStringLiteral("DROP TABLE IF EXISTS \"TV_CUENTAS_TEXTOS\"");
    // The code as the accounts hold it (its type and collation), so that codes compare alike.
    sentencias << QStringLiteral("CREATE TABLE \"TV_CUENTAS_TEXTOS\" (\"CODIGO\" bpchar COLLATE tvci NOT NULL, "
                                 "\"COLUMNA\" smallint NOT NULL, \"TEXTO\" bpchar COLLATE tvci NOT NULL)");
    // Written by column and text: the rows a search finds (a locality's accounts, one value
    // repeated) lie together on a few pages instead of one a page over the whole table.
    for (const QString& t : {QStringLiteral("MA_CUENTAS"), QStringLiteral("MA_CUENTASADIC")})
        if (numerosDe(t).first)
            sentencias << QStringLiteral("INSERT INTO \"TV_CUENTAS_TEXTOS\" SELECT N.\"CODIGO\", V.c, V.t FROM %1 N "
                                         "CROSS JOIN LATERAL (VALUES %2) V(c, t) WHERE V.t <> '' ORDER BY V.c, V.t COLLATE \"C\"")
                              .arg(q(t), paresDe(t, QStringLiteral("N")));
    sentencias << QStringLiteral("ALTER TABLE \"TV_CUENTAS_TEXTOS\" ADD PRIMARY KEY (\"CODIGO\", \"COLUMNA\")");
    for (qsizetype i = 0; i < textosGuardados().size(); ++i)
        sentencias << QStringLiteral("CREATE INDEX \"IX_TV_CUENTAS_TEXTOS_%1\" ON \"TV_CUENTAS_TEXTOS\" USING gin "
                                     "((lower(\"TEXTO\") COLLATE tvlike) gin_trgm_ops) WHERE \"COLUMNA\" = %1")
                          .arg(i + 1);
    for (const QString& t : {QStringLiteral("MA_CUENTAS"), QStringLiteral("MA_CUENTASADIC")}) sentencias << triggersDe(t);
    sentencias << QStringLiteral("COMMENT ON TABLE \"TV_CUENTAS_TEXTOS\" IS '%1'").arg(huellaTextos())
               << QStringLiteral("ANALYZE \"TV_CUENTAS_TEXTOS\"");
    for (const QString& s : sentencias)
        if (!run(s)) return false;
    return true;
}

} // namespace tv::db
