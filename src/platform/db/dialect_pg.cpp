// What a PostgreSQL database needs for the rewritten text: the case-insensitive collation of
// the text columns, the bit type, SQL Server's implicit number/text comparisons, text "+", and
// the functions the rewriter calls by name.
#include "platform/db/dialect.h"

namespace tv::db::dialect {

namespace {
QString ignoreDuplicate(const QString& ddl) {
    return QStringLiteral("DO $tv$ BEGIN %1; EXCEPTION WHEN duplicate_object OR duplicate_function THEN NULL; END $tv$").arg(ddl);
}
} // namespace

QStringList postgresSetup() {
    QStringList s;
    // Texts compare ignoring case but not accents (as Modern_Spanish_CI_AS); LIKE needs a
    // deterministic collation, tvlike, that still folds case by Unicode rules for ILIKE.
    s << QStringLiteral("CREATE COLLATION IF NOT EXISTS tvci (provider = icu, locale = 'und-u-ks-level2', deterministic = false)")
      << QStringLiteral("CREATE COLLATION IF NOT EXISTS tvlike (provider = icu, locale = 'und')")
      // Latin1_General_CI_AI: neither case nor accents
      << QStringLiteral(
             "CREATE COLLATION IF NOT EXISTS tvciai (provider = icu, locale = 'und-u-ks-level1', deterministic = false)")
      << ignoreDuplicate(QStringLiteral("CREATE DOMAIN tvbit AS smallint"));

    // A text compared with a number is read as that number; a blank text reads as 0.
    s << QStringLiteral("CREATE OR REPLACE FUNCTION tv_num(text) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS "
                        "$$ SELECT CASE WHEN btrim($1) = '' THEN 0 ELSE CAST(btrim($1) AS numeric) END $$");
    const struct {
        const char* op;
        const char* name;
    } ops[] = {{"=", "eq"}, {"<>", "ne"}, {"<", "lt"}, {">", "gt"}, {"<=", "le"}, {">=", "ge"}};
    const struct {
        const char* type;
        const char* name;
    } nums[] = {{"integer", "int4"}, {"bigint", "int8"}, {"numeric", "num"}};
    for (const auto& o : ops) {
        for (const auto& n : nums) {
            const QString fnTn = QStringLiteral("tv_%1_text_%2").arg(QLatin1String(o.name), QLatin1String(n.name));
            const QString fnNt = QStringLiteral("tv_%1_%2_text").arg(QLatin1String(o.name), QLatin1String(n.name));
            s << QStringLiteral("CREATE OR REPLACE FUNCTION %1(text, %2) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS "
                                "$$ SELECT tv_num($1) %3 $2 $$")
                     .arg(fnTn, QLatin1String(n.type), QLatin1String(o.op));
            s << QStringLiteral("CREATE OR REPLACE FUNCTION %1(%2, text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS "
                                "$$ SELECT $1 %3 tv_num($2) $$")
                     .arg(fnNt, QLatin1String(n.type), QLatin1String(o.op));
            s << ignoreDuplicate(QStringLiteral("CREATE OPERATOR %1 (LEFTARG = text, RIGHTARG = %2, FUNCTION = %3)")
                                     .arg(QLatin1String(o.op), QLatin1String(n.type), fnTn));
            s << ignoreDuplicate(QStringLiteral("CREATE OPERATOR %1 (LEFTARG = %2, RIGHTARG = text, FUNCTION = %3)")
                                     .arg(QLatin1String(o.op), QLatin1String(n.type), fnNt));
        }
    }
    // text + text concatenates, for the sums the rewriter could not tell from additions
    s << ignoreDuplicate(QStringLiteral("CREATE OPERATOR + (LEFTARG = text, RIGHTARG = text, FUNCTION = textcat)"));

    // CHARINDEX and REPLACE find their text ignoring case, as under the server's collation.
    s << QStringLiteral("CREATE OR REPLACE FUNCTION charindex(text, text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS "
                        "$$ SELECT CASE WHEN $1 COLLATE tvlike = '' THEN 0 ELSE "
                        "strpos(lower($2 COLLATE tvlike), lower($1 COLLATE tvlike)) END $$");
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION charindex(text, text, integer) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS "
        "$$ SELECT CASE WHEN p = 0 THEN 0 ELSE p + s - 1 END FROM "
        "(SELECT greatest($3, 1) AS s, charindex($1, substr($2, greatest($3, 1))) AS p) x $$");
    s << QStringLiteral("CREATE OR REPLACE FUNCTION tv_re_escape(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS "
                        "$$ SELECT regexp_replace($1 COLLATE tvlike, '([.\\\\^$*+?()\\[\\]{}|-])', '\\\\\\1', 'g') $$");
    s << QStringLiteral("CREATE OR REPLACE FUNCTION tv_repl_escape(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS "
                        "$$ SELECT replace($1 COLLATE tvlike, '\\', '\\\\') $$");
    s << QStringLiteral("CREATE OR REPLACE FUNCTION tvreplace(text, text, text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS "
                        "$$ SELECT CASE WHEN length($2) = 0 THEN $1 ELSE "
                        "regexp_replace($1 COLLATE tvlike, tv_re_escape($2), tv_repl_escape($3), 'gi') END $$");

    // CONVERT(varchar, date, style). As stable as to_char and not strict, so that the server
    // writes it into the query in its place (a page of dates called the function row by row).
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION tvdatestyle(timestamp, integer) RETURNS text LANGUAGE sql STABLE AS $$ "
        "SELECT CASE $2 "
        "WHEN 1 THEN to_char($1, 'MM/DD/YY') WHEN 101 THEN to_char($1, 'MM/DD/YYYY') "
        "WHEN 3 THEN to_char($1, 'DD/MM/YY') WHEN 103 THEN to_char($1, 'DD/MM/YYYY') "
        "WHEN 4 THEN to_char($1, 'DD.MM.YY') WHEN 104 THEN to_char($1, 'DD.MM.YYYY') "
        "WHEN 5 THEN to_char($1, 'DD-MM-YY') WHEN 105 THEN to_char($1, 'DD-MM-YYYY') "
        "WHEN 106 THEN to_char($1, 'DD Mon YYYY') WHEN 8 THEN to_char($1, 'HH24:MI:SS') WHEN 108 THEN to_char($1, 'HH24:MI:SS') "
        "WHEN 10 THEN to_char($1, 'MM-DD-YY') WHEN 110 THEN to_char($1, 'MM-DD-YYYY') "
        "WHEN 11 THEN to_char($1, 'YY/MM/DD') WHEN 111 THEN to_char($1, 'YYYY/MM/DD') "
        "WHEN 12 THEN to_char($1, 'YYMMDD') WHEN 112 THEN to_char($1, 'YYYYMMDD') "
        "WHEN 20 THEN to_char($1, 'YYYY-MM-DD HH24:MI:SS') WHEN 120 THEN to_char($1, 'YYYY-MM-DD HH24:MI:SS') "
        "WHEN 21 THEN to_char($1, 'YYYY-MM-DD HH24:MI:SS.MS') WHEN 121 THEN to_char($1, 'YYYY-MM-DD HH24:MI:SS.MS') "
        "WHEN 23 THEN to_char($1, 'YYYY-MM-DD') WHEN 126 THEN to_char($1, 'YYYY-MM-DD\"T\"HH24:MI:SS.MS') "
        "ELSE to_char($1, 'Mon ') || lpad(to_char($1, 'FMDD'), 2, ' ') || to_char($1, ' YYYY ') || "
        "lpad(to_char($1, 'FMHH12'), 2, ' ') || to_char($1, ':MIAM') END $$");
    s << QStringLiteral("CREATE OR REPLACE FUNCTION tvdatestyle(text, integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS "
                        "$$ SELECT $1 $$");
    s << QStringLiteral("CREATE OR REPLACE FUNCTION tvdatestyle(numeric, integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS "
                        "$$ SELECT CAST($1 AS text) $$");
    // date + n, n + date: n days
    s << QStringLiteral("CREATE OR REPLACE FUNCTION tv_adddays(timestamp, double precision) RETURNS timestamp(3) "
                        "LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT CAST($1 + $2 * INTERVAL '1 day' AS timestamp(3)) $$");
    s << QStringLiteral("CREATE OR REPLACE FUNCTION tv_adddays(double precision, timestamp) RETURNS timestamp(3) "
                        "LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT tv_adddays($2, $1) $$");
    // CONVERT(varchar, float): six significant digits, a three-digit exponent past them
    s << QStringLiteral(
        "CREATE OR REPLACE FUNCTION tv_fltext(double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$ "
        "DECLARE x numeric; e integer; m numeric; "
        "BEGIN "
        "  IF $1 = 0 THEN RETURN '0'; END IF; "
        "  x := CAST($1 AS numeric); "
        "  e := floor(log(abs(x))); "
        "  m := round(x / power(10::numeric, e), 5); "
        "  IF abs(m) >= 10 THEN e := e + 1; m := round(x / power(10::numeric, e), 5); END IF; "
        "  IF e < -4 OR e >= 6 THEN "
        "    RETURN CAST(trim_scale(m) AS text) || 'e' || CASE WHEN e < 0 THEN '-' ELSE '+' END || lpad(CAST(abs(e) AS text), 3, '0'); "
        "  END IF; "
        "  RETURN CAST(trim_scale(round(x, 5 - e)) AS text); "
        "END $$");
    // the mark that postgresSetupCheck() looks for: last, so a setup cut short runs again
    s << QStringLiteral("CREATE OR REPLACE FUNCTION tv_dialect_v3() RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT 1 $$");
    return s;
}

QString postgresSetupCheck() {
    return QStringLiteral("SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                          "WHERE p.proname = 'tv_dialect_v3' AND n.nspname = current_schema()");
}

} // namespace tv::db::dialect
