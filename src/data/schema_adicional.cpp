/*
 * Keeps a ready list of the accounts that lack an additional-data row, so that a reader need not
 * test every account against MA_CUENTASADIC. Triggers on both tables update the list within the
 * write that changes it, in one set of statements per backend. ensureCuentasSinAdicional first
 * asks cuentasSinAdicionalAlDia whether the triggers are there, and only when they are not makes
 * them and refills the list. The three tables must exist before that call. filasSinUnir then gives
 * callers the list's name for the one join it covers.
 */
#include "data/schema.h"
#include "data/schema_p.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include <QStringList>
#include <iterator>

namespace tv::db {

namespace {

// The accounts with no row in MA_CUENTASADIC: TV_CUENTAS_SIN_ADIC holds them, kept by triggers
// on both tables, each doing one keyed write per row. SQLite's triggers run per row;
// PostgreSQL's run per statement on inserts and deletes (a bulk load pays once a statement) and
// per row on a change of code.
const char* const kSinAdicSqlite[] = {
    "CREATE TRIGGER IF NOT EXISTS TV_CUENTAS_SIN_ADIC_MI AFTER INSERT ON MA_CUENTAS "
    "WHEN NOT EXISTS (SELECT 1 FROM MA_CUENTASADIC WHERE CODIGO = NEW.CODIGO) BEGIN "
    "INSERT OR IGNORE INTO TV_CUENTAS_SIN_ADIC (CODIGO) VALUES (NEW.CODIGO); END",
    "CREATE TRIGGER IF NOT EXISTS TV_CUENTAS_SIN_ADIC_MD AFTER DELETE ON MA_CUENTAS BEGIN "
    "DELETE FROM TV_CUENTAS_SIN_ADIC WHERE CODIGO = OLD.CODIGO; END",
    "CREATE TRIGGER IF NOT EXISTS TV_CUENTAS_SIN_ADIC_MU AFTER UPDATE OF CODIGO ON MA_CUENTAS BEGIN "
    "DELETE FROM TV_CUENTAS_SIN_ADIC WHERE CODIGO = OLD.CODIGO; "
    "INSERT OR IGNORE INTO TV_CUENTAS_SIN_ADIC (CODIGO) SELECT NEW.CODIGO "
    "WHERE NOT EXISTS (SELECT 1 FROM MA_CUENTASADIC WHERE CODIGO = NEW.CODIGO); END",
    "CREATE TRIGGER IF NOT EXISTS TV_CUENTAS_SIN_ADIC_AI AFTER INSERT ON MA_CUENTASADIC BEGIN "
    "DELETE FROM TV_CUENTAS_SIN_ADIC WHERE CODIGO = NEW.CODIGO; END",
    "CREATE TRIGGER IF NOT EXISTS TV_CUENTAS_SIN_ADIC_AD AFTER DELETE ON MA_CUENTASADIC BEGIN "
    "INSERT OR IGNORE INTO TV_CUENTAS_SIN_ADIC (CODIGO) SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = OLD.CODIGO "
    "AND NOT EXISTS (SELECT 1 FROM MA_CUENTASADIC WHERE CODIGO = OLD.CODIGO); END",
    "CREATE TRIGGER IF NOT EXISTS TV_CUENTAS_SIN_ADIC_AU AFTER UPDATE OF CODIGO ON MA_CUENTASADIC BEGIN "
    "INSERT OR IGNORE INTO TV_CUENTAS_SIN_ADIC (CODIGO) SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = OLD.CODIGO "
    "AND NOT EXISTS (SELECT 1 FROM MA_CUENTASADIC WHERE CODIGO = OLD.CODIGO); "
    "DELETE FROM TV_CUENTAS_SIN_ADIC WHERE CODIGO = NEW.CODIGO; END",
};

// Each function comes before the trigger that names it, as the statements run in order. The
// changes of code run per row because PostgreSQL allows no transition tables on a trigger with a
// column list. ON CONFLICT DO NOTHING lets a code already listed pass. The insert on
// MA_CUENTASADIC looks first whether the list holds anything, which spares a bulk load the join
// when it is empty. Trigger names stay in lower case, since the check's LIKE tells case apart
// here.
const char* const kSinAdicPg[] = {
    "CREATE OR REPLACE FUNCTION tv_cuentas_sin_adic_mi() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "INSERT INTO \"TV_CUENTAS_SIN_ADIC\" (\"CODIGO\") SELECT N.\"CODIGO\" FROM tv_nuevas N WHERE NOT EXISTS "
    "(SELECT 1 FROM \"MA_CUENTASADIC\" A WHERE A.\"CODIGO\" = N.\"CODIGO\") ON CONFLICT DO NOTHING; RETURN NULL; END $$",
    "CREATE OR REPLACE TRIGGER tv_cuentas_sin_adic_mi AFTER INSERT ON \"MA_CUENTAS\" REFERENCING NEW TABLE AS tv_nuevas "
    "FOR EACH STATEMENT EXECUTE FUNCTION tv_cuentas_sin_adic_mi()",
    "CREATE OR REPLACE FUNCTION tv_cuentas_sin_adic_md() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "DELETE FROM \"TV_CUENTAS_SIN_ADIC\" S USING tv_viejas V WHERE S.\"CODIGO\" = V.\"CODIGO\"; RETURN NULL; END $$",
    "CREATE OR REPLACE TRIGGER tv_cuentas_sin_adic_md AFTER DELETE ON \"MA_CUENTAS\" REFERENCING OLD TABLE AS tv_viejas "
    "FOR EACH STATEMENT EXECUTE FUNCTION tv_cuentas_sin_adic_md()",
    "CREATE OR REPLACE FUNCTION tv_cuentas_sin_adic_ai() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "IF EXISTS (SELECT 1 FROM \"TV_CUENTAS_SIN_ADIC\") THEN DELETE FROM \"TV_CUENTAS_SIN_ADIC\" S USING tv_nuevas N "
    "WHERE S.\"CODIGO\" = N.\"CODIGO\"; END IF; RETURN NULL; END $$",
    "CREATE OR REPLACE TRIGGER tv_cuentas_sin_adic_ai AFTER INSERT ON \"MA_CUENTASADIC\" REFERENCING NEW TABLE AS tv_nuevas "
    "FOR EACH STATEMENT EXECUTE FUNCTION tv_cuentas_sin_adic_ai()",
    "CREATE OR REPLACE FUNCTION tv_cuentas_sin_adic_ad() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "INSERT INTO \"TV_CUENTAS_SIN_ADIC\" (\"CODIGO\") SELECT M.\"CODIGO\" FROM tv_viejas V JOIN \"MA_CUENTAS\" M "
    "ON M.\"CODIGO\" = V.\"CODIGO\" WHERE NOT EXISTS (SELECT 1 FROM \"MA_CUENTASADIC\" A WHERE A.\"CODIGO\" = V.\"CODIGO\") "
    "ON CONFLICT DO NOTHING; RETURN NULL; END $$",
    "CREATE OR REPLACE TRIGGER tv_cuentas_sin_adic_ad AFTER DELETE ON \"MA_CUENTASADIC\" REFERENCING OLD TABLE AS tv_viejas "
    "FOR EACH STATEMENT EXECUTE FUNCTION tv_cuentas_sin_adic_ad()",
    // A change of code, on either table: the old code may be left without its row, the new one
    // may have gained it or lost it.
    "CREATE OR REPLACE FUNCTION tv_cuentas_sin_adic_u() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "IF TG_TABLE_NAME = 'MA_CUENTAS' THEN "
    "DELETE FROM \"TV_CUENTAS_SIN_ADIC\" WHERE \"CODIGO\" = OLD.\"CODIGO\"; "
    "INSERT INTO \"TV_CUENTAS_SIN_ADIC\" (\"CODIGO\") SELECT NEW.\"CODIGO\" WHERE NOT EXISTS "
    "(SELECT 1 FROM \"MA_CUENTASADIC\" WHERE \"CODIGO\" = NEW.\"CODIGO\") ON CONFLICT DO NOTHING; "
    "ELSE "
    "INSERT INTO \"TV_CUENTAS_SIN_ADIC\" (\"CODIGO\") SELECT \"CODIGO\" FROM \"MA_CUENTAS\" WHERE \"CODIGO\" = OLD.\"CODIGO\" "
    "AND NOT EXISTS (SELECT 1 FROM \"MA_CUENTASADIC\" WHERE \"CODIGO\" = OLD.\"CODIGO\") ON CONFLICT DO NOTHING; "
    "DELETE FROM \"TV_CUENTAS_SIN_ADIC\" WHERE \"CODIGO\" = NEW.\"CODIGO\"; END IF; RETURN NULL; END $$",
    "CREATE OR REPLACE TRIGGER tv_cuentas_sin_adic_mu AFTER UPDATE OF \"CODIGO\" ON \"MA_CUENTAS\" FOR EACH ROW "
    "EXECUTE FUNCTION tv_cuentas_sin_adic_u()",
    "CREATE OR REPLACE TRIGGER tv_cuentas_sin_adic_au AFTER UPDATE OF \"CODIGO\" ON \"MA_CUENTASADIC\" FOR EACH ROW "
    "EXECUTE FUNCTION tv_cuentas_sin_adic_u()",
};

// A statement that fails counts as no row, so the check built on it answers "not up to date" and
// the triggers are made again.
bool hayFilaSinAdic(Connection& conn, const QString& sql) {
    auto rs = conn.executeNative(sql);
    return rs && rs->isOpen() && !rs->eof();
}

} // namespace

// Call it only for SQLite or PostgreSQL: any other backend would get the PostgreSQL query. It
// counts triggers by name and reads neither their bodies nor the list, so a body changed under the
// same name goes unnoticed in a database that already has it.
bool cuentasSinAdicionalAlDia(Connection& conn) {
    // With no GROUP BY, HAVING judges the whole count: one row comes back when it matches, none
    // otherwise. Each SQLite statement makes one trigger, so the array's size is the number
    // expected.
    if (conn.backend() == Backend::SQLite)
        return hayFilaSinAdic(conn, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND "
                                                   "name LIKE 'TV_CUENTAS_SIN_ADIC%' HAVING COUNT(*) = %1")
                                        .arg(std::size(kSinAdicSqlite)));
    // The number is written out because the array also holds functions: eleven statements make
    // five functions and six triggers, the two changes of code sharing one function. Adding or
    // removing a trigger means changing it here too.
    return hayFilaSinAdic(conn, QStringLiteral("SELECT 1 FROM pg_trigger WHERE NOT tgisinternal AND tgname LIKE "
                                               "'tv_cuentas_sin_adic%' HAVING COUNT(*) = 6"));
}

// The triggers, then the list from scratch: a company made before it had the list gets it filled
// once (every account tested against its extra data, a second or so for a million).
bool ensureCuentasSinAdicional(Connection& conn) {
    // Other backends get no triggers and count as done; this has to come before the check, which
    // knows just these two.
    if (conn.backend() != Backend::SQLite && conn.backend() != Backend::PostgreSQL) return true;
    if (cuentasSinAdicionalAlDia(conn)) return true;
    auto run = [&](const QString& sql) { return correrNativa(conn, sql); };
    const bool pg = conn.backend() == Backend::PostgreSQL;
    // Each array is passed by itself, since choosing between the two first would leave a bare
    // pointer without the length the span needs.
    if (!(pg ? correrNativas(conn, kSinAdicPg) : correrNativas(conn, kSinAdicSqlite))) return false;
    const QString lista = nativeName(conn, QStringLiteral("TV_CUENTAS_SIN_ADIC"));
    const QString codigo = nativeName(conn, QStringLiteral("CODIGO"));
    // Emptied first, so codes left from an earlier state do not stay. With accounts 1, 2 and 3 and
    // additional data for 2 alone, the list ends as 1 and 3. Triggers and fill must be committed
    // together: triggers kept without the fill would pass the next check with the list still
    // wrong.
    return run(QStringLiteral("DELETE FROM %1").arg(lista)) &&
           run(QStringLiteral("INSERT INTO %1 (%2) SELECT C.%2 FROM %3 C WHERE NOT EXISTS (SELECT 1 FROM %4 A WHERE A.%2 = C.%2)")
                   .arg(lista, codigo, nativeName(conn, QStringLiteral("MA_CUENTAS")),
                        nativeName(conn, QStringLiteral("MA_CUENTASADIC"))));
}

QString filasSinUnir(const QString& tabla, const QString& columna, const QString& unida) {
    // The direction matters: MA_CUENTASADIC joined to MA_CUENTAS by the same key gets the empty
    // answer. Another pair of tables needs its own list and triggers before it is added here.
    if (tabla.compare(QLatin1String("MA_CUENTAS"), Qt::CaseInsensitive) == 0 &&
        columna.compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0 &&
        unida.compare(QLatin1String("MA_CUENTASADIC"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("TV_CUENTAS_SIN_ADIC");
    return {};
}

} // namespace tv::db
