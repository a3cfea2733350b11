// Account list queries on a generated company, through the data layer (SQL Server text,
// rewriting included) and through the bare backend API running the same backend SQL on the
// same session, with the ratio between the two.
//
//   bench_accounts [--accounts=N] [benchmark flags]
//   TV_BENCH_ACCOUNTS=N   size of the company (default 1,000,000)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
//
// The SQLite company is generated once into the build folder; the PostgreSQL one into the
// database tv_bench_<N> of the server. Both are reused while they exist.
#include "benchdb.h"
#include "demodata.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using tv::db::Backend;
using tv::db::Connection;

namespace {

using benchdb::quoted;

int g_accounts = 1000000;


void progress(int n) {
    std::fprintf(stderr, "\r  %d cuentas", n);
    std::fflush(stderr);
}

bool generate(const QString& connectionText, QString* error) {
    Connection c;
    c.createDatabase = true;
    if (!c.open(connectionText)) {
        *error = c.errors().isEmpty() ? "open" : c.errors().first().description;
        return false;
    }
    tv::demo::Options o;
    o.accounts = g_accounts;
    o.adminPassword = QStringLiteral("bench");
    QElapsedTimer t;
    t.start();
    std::fprintf(stderr, "generating %d accounts\n", g_accounts);
    if (!tv::demo::generate(c, o, error, progress)) return false;
    std::fprintf(stderr, "\n  done in %.1f s\n", double(t.elapsed()) / 1000.0);
    c.executeNative(c.backend() == Backend::PostgreSQL ? "VACUUM ANALYZE" : "ANALYZE");
    return true;
}

QString sqliteDatabase() { return benchdb::sqliteCompany(QStringLiteral("accounts_%1").arg(g_accounts), generate); }

// Connection text of the benchmark database on TV_BENCH_PG, generated when missing.
QString postgresDatabase(const QString& pg) {
    // "_n": indexes that keep NULL lowest; a database made before them is not reused
    return benchdb::postgresCompany(pg, QStringLiteral("tv_bench_n_%1").arg(g_accounts), generate);
}

struct Query {
    std::string name;
    QString sql;        // SQL Server dialect, as the program writes it
    QByteArray native;  // what the layer sends to the backend for it
    // For the searches a user types: the same rows asked for by hand in the backend's own SQL,
    // through the index a developer would pick, and the goal for layer / hand (0: none).
    QByteArray hand;
    double handGoal = 0;
    // The values of the "?" marks of sql, as the type-ahead binds them; the bare run binds them
    // too. bare = false: no bare run (a value the layer sends in another form than it has here).
    QVariantList params;
    bool bare = true;
};

struct Target {
    std::string label;
    std::unique_ptr<Connection> conn;
    std::vector<Query> queries;
};

std::vector<std::unique_ptr<Target>> g_targets;

// The customer box's look-up statement for a typed text, as BusquedaCodigo writes it; with
// params, with the text bound to marks as the look-up itself sends it (a text holding LIKE's own
// signs gives the trigram searches nothing to look for).
QString typeahead(tv::db::Backend backend, const QString& text, QVariantList* params = nullptr) {
    const QString pattern = "%" + text + "%";
    const QString p = params ? QStringLiteral("?") : quoted(pattern);
    const bool trigrams = text.size() >= 3 && !text.contains('[') && !text.contains('%') && !text.contains('_');
    if (params) *params = {pattern, pattern};
    QString test = "(Razon_Social like " + p + " or Codigo like " + p + " ) ";
    if (backend == tv::db::Backend::PostgreSQL) {
        test = "(lower(Razon_Social) like lower(" + p + ") or lower(Codigo) like lower(" + p + ") ) ";
        if (trigrams)   // the matches gathered through the trigram indexes, then sorted
            return "select top 100 Razon_Social,Codigo from (select top 2147483647 Razon_Social,Codigo from VT_CLIENTES where "
                   + test + " and Dada_De_Baja = 0) as Coincidencias order by Razon_Social";
    } else if (trigrams) {   // the view read from its tables, the trigram table's rows taken by their number
        const QString words = "\"" + text + "\"";
        if (params) params->prepend(words);
        return "select top 100 Razon_Social,Codigo from (select C.rowid as tv_fila, C.DESCRIPCION as Razon_Social, C.*, A.* "
               "from MA_CUENTAS C left join MA_CUENTASADIC A on A.CODIGO = C.CODIGO where C.TipoVista = 'CL') as VT_CLIENTES "
               "where tv_fila in (select rowid from MA_CUENTAS_BUSQUEDA where MA_CUENTAS_BUSQUEDA match "
               + (params ? QStringLiteral("?") : quoted(words)) + ") and " + test + " and Dada_De_Baja = 0 order by Razon_Social";
    }
    return "select top 100 Razon_Social,Codigo from VT_CLIENTES where " + test + " and Dada_De_Baja = 0 order by Razon_Social";
}

// The page the consult window reads for the customers' look-up narrowed by F5.
QString consultPage(const QString& condition) {
    return "SELECT RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 and " + condition
           + " ORDER BY RAZON_SOCIAL, 2, 3 OFFSET 0 ROWS FETCH NEXT 100 ROWS ONLY";
}

bool prepareQueries(Target& t) {
    Connection& c = *t.conn;
    const QString cols = "CODIGO, RAZON_SOCIAL, LOCALIDAD, NUMERO_DOCUMENTO, IVA";
    const int customers = g_accounts * 70 / 100;
    const QString midCode = QString::fromLatin1(tv::demo::kTituloClientes)
                            + QStringLiteral("%1").arg(qMax(1, customers / 2), 6, 10, QChar('0'));
    auto rs = c.execute("SELECT RAZON_SOCIAL FROM VT_CLIENTES WHERE CODIGO = " + quoted(midCode));
    if (!rs || rs->eof()) {
        std::fprintf(stderr, "%s: account %s not found\n", t.label.c_str(), qPrintable(midCode));
        return false;
    }
    const QString midName = rs->value(0).toString();
    t.queries = {
        {"page_first", "SELECT TOP 100 " + cols + " FROM VT_CLIENTES with(nolock) ORDER BY RAZON_SOCIAL, CODIGO", {}},
        {"page_last", "SELECT TOP 100 " + cols + " FROM VT_CLIENTES with(nolock) ORDER BY RAZON_SOCIAL DESC, CODIGO DESC", {}},
        // The page after a given row (keyset). Written with a plain range on the name first so
        // that both backends seek the name index; an OR of the two cases alone makes PostgreSQL
        // walk the index from the start.
        {"page_next", "SELECT TOP 100 " + cols + " FROM VT_CLIENTES with(nolock) WHERE RAZON_SOCIAL >= " + quoted(midName)
                      + " AND (RAZON_SOCIAL > " + quoted(midName) + " OR CODIGO > " + quoted(midCode)
                      + ") ORDER BY RAZON_SOCIAL, CODIGO", {}},
        {"lookup_code", "SELECT * FROM VT_CLIENTES with(nolock) WHERE CODIGO = " + quoted(midCode), {}},
        // The type-ahead look-up of a customer box: part of a name (many rows match, the first
        // hundred in name order) and part of a code (one row: every account is looked at).
        // Both as the look-up writes them for this backend, through the accounts' search indexes.
        {"typeahead_name", typeahead(c.backend(), "gar"), {}},
        {"typeahead_code", typeahead(c.backend(), midCode.right(7)), {}},
        // Two letters give the trigram indexes nothing to look for: every account is tested.
        {"typeahead_short", typeahead(c.backend(), "ga"), {}},
        // The same searches with the text bound, as the look-up sends it; and a text with a
        // [set], which PostgreSQL matches as a regular expression.
        {"typeahead_name_bound", {}, {}},
        {"typeahead_short_bound", {}, {}},
        {"typeahead_set_bound", {}, {}},
        // The consult window's first page after F5 narrowed the customers' look-up by the start
        // of a name or of a code (the range of the prefix seeks the name or code index).
        {"consult_prefix_name", consultPage("RAZON_SOCIAL like " + quoted(midName.left(3) + "%")), {}},
        {"consult_prefix_code", consultPage("CODIGO like " + quoted(midCode.left(midCode.size() - 2) + "%")), {}},
    };
    // The searches by hand. PostgreSQL: the trigram indexes on lower() gather the matches of
    // three letters or more and only those are sorted; two letters give them nothing, so the
    // name index is walked with a plain LIKE on the lower-cased texts; a prefix is a range on the
    // name or code index. SQLite: the trigram table's rows joined by rowid; two letters test
    // every account in name order with the built-in instr() on the lower-cased texts.
    const bool pgt = c.backend() == Backend::PostgreSQL;
    auto lit = [](const QString& v) { return quoted(v).toUtf8(); };
    const QString namePrefix = midName.left(3);
    const QString codePrefix = midCode.left(midCode.size() - 2);
    const QString codeNext = QString::number(codePrefix.toLongLong() + 1).rightJustified(codePrefix.size(), QChar('0'));
    auto handSearch = [&](const QString& text) -> QByteArray {
        const QByteArray p = lit("%" + text.toLower() + "%");
        if (pgt) {
            if (text.size() >= 3)
                return "SELECT \"RAZON_SOCIAL\", \"CODIGO\" FROM (SELECT \"RAZON_SOCIAL\", \"CODIGO\" FROM \"VT_CLIENTES\" WHERE "
                       "(lower(\"RAZON_SOCIAL\") COLLATE tvlike LIKE " + p + " OR lower(\"CODIGO\") COLLATE tvlike LIKE " + p
                       + ") AND \"DADA_DE_BAJA\" = 0 OFFSET 0) m ORDER BY \"RAZON_SOCIAL\" LIMIT 100";
            return "SELECT \"RAZON_SOCIAL\", \"CODIGO\" FROM \"VT_CLIENTES\" WHERE (lower(\"RAZON_SOCIAL\") COLLATE tvlike LIKE " + p
                   + " OR lower(\"CODIGO\") COLLATE tvlike LIKE " + p + ") AND \"DADA_DE_BAJA\" = 0 ORDER BY \"RAZON_SOCIAL\" LIMIT 100";
        }
        if (text.size() >= 3)
            return "SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS WHERE rowid IN (SELECT rowid FROM MA_CUENTAS_BUSQUEDA WHERE "
                   "MA_CUENTAS_BUSQUEDA MATCH " + lit("\"" + text + "\"") + ") AND TipoVista = 'CL' AND Dada_De_Baja = 0 "
                   "ORDER BY DESCRIPCION LIMIT 100";
        return "SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS INDEXED BY IX_MA_CUENTAS_TIPO_NOMBRE WHERE TipoVista = 'CL' AND "
               "(instr(lower(DESCRIPCION), " + lit(text.toLower()) + ") > 0 OR instr(lower(CODIGO), " + lit(text.toLower())
               + ") > 0) AND Dada_De_Baja = 0 ORDER BY TipoVista, DESCRIPCION LIMIT 100";
    };
    // A prefix of a name is a range of the name index, but under the case-insensitive collation
    // no text just above the prefix bounds it (an accent weighs less than the letters after it:
    // "Châ" sorts before "Chávez"): the range reaches up to the prefix followed by the highest
    // character, and takes in the prefix without its accents, which the LIKE then leaves out.
    // Codes are digits: the next number bounds them.
    auto handPrefix = [&](const char* column, const QString& from, const QString& to, bool like) -> QByteArray {
        const QByteArray col = pgt ? QByteArray("\"") + column + "\"" : QByteArray(column);
        return (pgt ? QByteArray("SELECT \"RAZON_SOCIAL\", \"CODIGO\", \"CONTACTO\" FROM \"VT_CLIENTES\" WHERE \"DADA_DE_BAJA\" = 0 AND ")
                    : QByteArray("SELECT RAZON_SOCIAL, CODIGO, CONTACTO FROM VT_CLIENTES WHERE Dada_De_Baja = 0 AND "))
               + col + " >= " + lit(from) + " AND " + col + " < " + lit(to)
               + (like ? " AND " + col + (pgt ? " COLLATE tvlike ILIKE " : " LIKE ") + lit(from + "%") : QByteArray())
               // in the name index's own order (NULL lowest), which the server then reads without sorting
               + (pgt ? " ORDER BY \"RAZON_SOCIAL\" NULLS FIRST, \"CODIGO\" LIMIT 100" : " ORDER BY RAZON_SOCIAL, CODIGO LIMIT 100");
    };
    for (Query& q : t.queries) {
        if (q.name == "typeahead_name_bound") q.sql = typeahead(c.backend(), "gar", &q.params);
        if (q.name == "typeahead_short_bound") q.sql = typeahead(c.backend(), "ga", &q.params);
        if (q.name == "typeahead_set_bound") {
            q.sql = typeahead(c.backend(), "g[a]r", &q.params);
            q.bare = false;
        }
    }
    auto handRegex = [&](const QString& regex) -> QByteArray {
        const QByteArray p = lit(regex);
        return "SELECT \"RAZON_SOCIAL\", \"CODIGO\" FROM \"VT_CLIENTES\" WHERE (lower(\"RAZON_SOCIAL\") COLLATE tvlike ~* " + p
               + " OR lower(\"CODIGO\") COLLATE tvlike ~* " + p + ") AND \"DADA_DE_BAJA\" = 0 ORDER BY \"RAZON_SOCIAL\" LIMIT 100";
    };
    for (Query& q : t.queries) {
        if (q.name == "typeahead_name_bound") { q.hand = handSearch("gar"); q.handGoal = pgt ? 1.5 : 1.3; }
        if (q.name == "typeahead_short_bound") { q.hand = handSearch("ga"); q.handGoal = pgt ? 1.5 : 1.3; }
        if (q.name == "typeahead_set_bound" && pgt) { q.hand = handRegex("^.*g[a]r.*$"); q.handGoal = 1.5; }
        if (q.name == "typeahead_name") { q.hand = handSearch("gar"); q.handGoal = pgt ? 1.5 : 1.3; }
        if (q.name == "typeahead_short") { q.hand = handSearch("ga"); q.handGoal = pgt ? 1.5 : 1.3; }
        if (q.name == "typeahead_code" && pgt) { q.hand = handSearch(midCode.right(7)); q.handGoal = 1.5; }
        if (q.name == "consult_prefix_name" && pgt) {
            q.hand = handPrefix("RAZON_SOCIAL", namePrefix, namePrefix + QChar(0xFFFF), true);
            q.handGoal = 1.5;
        }
        if (q.name == "consult_prefix_code" && pgt) { q.hand = handPrefix("CODIGO", codePrefix, codeNext, false); q.handGoal = 1.3; }
    }
    for (Query& q : t.queries) {
        const QStringList native = c.rewrite(q.sql);
        if (native.size() != 1) {
            std::fprintf(stderr, "%s %s: rewrites into %d statements\n", t.label.c_str(), q.name.c_str(), int(native.size()));
            return false;
        }
        q.native = (q.params.isEmpty() ? native.first() : tv::db::dialect::numberedMarks(native.first(), c.backend())).toUtf8();
        auto check = q.params.isEmpty() ? c.execute(q.sql) : c.executeBound(q.sql, q.params);
        if (!c.errors().isEmpty() || !check || check->recordCount() == 0) {
            std::fprintf(stderr, "%s %s: %s\n", t.label.c_str(), q.name.c_str(),
                         c.errors().isEmpty() ? "no rows" : qPrintable(c.errors().first().description));
            return false;
        }
        std::fprintf(stderr, "%s %s\n  layer:  %s\n  native: %s\n", t.label.c_str(), q.name.c_str(),
                     qPrintable(q.sql), q.native.constData());
        // A ratio against a hand query that reads other rows says nothing: a range bound that
        // sorts before the prefix's own texts (an accent under the ICU collation) reads none.
        if (!q.hand.isEmpty()) {
            int handRows = 0;
            for (auto h = c.executeNative(QString::fromUtf8(q.hand)); h && !h->eof(); h->moveNext()) ++handRows;
            if (handRows != check->recordCount())
                std::fprintf(stderr, "  HAND READS OTHER ROWS: %d against the layer's %d\n", handRows, int(check->recordCount()));
        }
        // PostgreSQL sorts NULL lowest only when told: the pages must still read the name index in
        // its order rather than sort the accounts
        if (c.backend() == Backend::PostgreSQL && q.name.rfind("page_", 0) == 0) {
            QString plan;
            for (auto p = c.executeNative("EXPLAIN " + native.first()); p && !p->eof(); p->moveNext())
                plan += p->value(0).toString() + "\n";
            std::fprintf(stderr, "  plan:   %s\n", plan.contains("Sort") ? "SORTS (index order does not match)" : "index order, no sort");
        }
    }
    return true;
}

void runLayer(benchmark::State& state, Target* t, const Query* q) {
    std::int64_t cells = 0;
    for (auto _ : state) {
        auto rs = q->params.isEmpty() ? t->conn->execute(q->sql) : t->conn->executeBound(q->sql, q->params);
        const int n = rs->fieldCount();
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < n; ++i) {
                const QVariant v = rs->value(i);
                cells += tv::hasValue(v) ? 1 : 0;
            }
    }
    benchmark::DoNotOptimize(cells);
}

void runSqlite(benchmark::State& state, Target* t, const Query* q, bool hand = false) {
    auto* db = static_cast<sqlite3*>(t->conn->nativeHandle());
    sqlite3_stmt* st = nullptr;
    const QByteArray& sql = hand ? q->hand : q->native;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    std::vector<QByteArray> values;
    if (!hand)
        for (const QVariant& v : q->params) values.push_back(v.toString().toUtf8());
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(st, int(i + 1), values[i].constData(), int(values[i].size()), SQLITE_STATIC);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        sqlite3_reset(st);
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: bytes += sqlite3_column_int64(st, i) & 1; break;
                case SQLITE_FLOAT: bytes += sqlite3_column_double(st, i) > 0; break;
                case SQLITE_NULL: break;
                default: {
                    const unsigned char* s = sqlite3_column_text(st, i);
                    std::string copy(reinterpret_cast<const char*>(s), size_t(sqlite3_column_bytes(st, i)));
                    bytes += std::int64_t(copy.size());
                }
                }
            }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
}

void runPostgres(benchmark::State& state, Target* t, const Query* q, bool hand = false) {
    auto* pg = static_cast<PGconn*>(t->conn->nativeHandle());
    std::int64_t bytes = 0;
    const QByteArray& sql = hand ? q->hand : q->native;
    std::vector<QByteArray> values;
    std::vector<const char*> ptrs;
    if (!hand)
        for (const QVariant& v : q->params) values.push_back(v.toString().toUtf8());
    for (const QByteArray& v : values) ptrs.push_back(v.constData());
    for (auto _ : state) {
        PGresult* r = ptrs.empty() ? PQexec(pg, sql.constData())
                                   : PQexecParams(pg, sql.constData(), int(ptrs.size()), nullptr, ptrs.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            state.SkipWithError(PQresultErrorMessage(r));
            PQclear(r);
            return;
        }
        const int rows = PQntuples(r), n = PQnfields(r);
        for (int row = 0; row < rows; ++row)
            for (int i = 0; i < n; ++i) {
                if (PQgetisnull(r, row, i)) continue;
                std::string copy(PQgetvalue(r, row, i), size_t(PQgetlength(r, row, i)));
                bytes += std::int64_t(copy.size());
            }
        PQclear(r);
    }
    benchmark::DoNotOptimize(bytes);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;   // microseconds per iteration; the median when repeated
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations <= 0) continue;
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") medians[name] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Iteration) times[name] = r.GetAdjustedRealTime();
        }
        for (const auto& [name, t] : medians) times[name] = t;
    }
private:
    std::map<std::string, double> medians;
};

bool addTarget(const std::string& label, const QString& connectionText) {
    auto t = std::make_unique<Target>();
    t->label = label;
    t->conn = std::make_unique<Connection>();
    if (!t->conn->open(connectionText)) {
        std::fprintf(stderr, "%s: %s\n", label.c_str(),
                     t->conn->errors().isEmpty() ? "open" : qPrintable(t->conn->errors().first().description));
        return false;
    }
    if (!prepareQueries(*t)) return false;
    g_targets.push_back(std::move(t));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TV_BENCH_ACCOUNTS")) g_accounts = qEnvironmentVariableIntValue("TV_BENCH_ACCOUNTS");
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--accounts=")) g_accounts = a.mid(11).toInt();
        else args.push_back(argv[i]);
    }
    if (g_accounts < 1000) g_accounts = 1000;
    // The demo users' password goes through the cipher; keep its key with the generated data.
    if (!qEnvironmentVariableIsSet("TV_KEY_FILE")) qputenv("TV_KEY_FILE", QByteArray(TV_BENCH_CACHE_DIR) + "/key");

    bool ok = true;
    const QString sqliteFile = sqliteDatabase();
    ok = !sqliteFile.isEmpty() && addTarget("sqlite", benchdb::sqliteConnectionText(sqliteFile)) && ok;
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (!pg.isEmpty()) {
        const QString text = postgresDatabase(pg);
        ok = !text.isEmpty() && addTarget("postgres", text) && ok;
    } else {
        std::fprintf(stderr, "TV_BENCH_PG not set: PostgreSQL not measured\n");
    }
    if (!ok) return 1;

    for (auto& t : g_targets) {
        for (const Query& q : t->queries) {
            const std::string base = t->label + "/" + q.name;
            benchmark::RegisterBenchmark((base + "/layer").c_str(), runLayer, t.get(), &q)->Unit(benchmark::kMicrosecond);
            const bool sqlite = t->conn->backend() == Backend::SQLite;
            auto* run = sqlite ? runSqlite : runPostgres;
            if (q.bare) benchmark::RegisterBenchmark((base + "/bare").c_str(), run, t.get(), &q, false)->Unit(benchmark::kMicrosecond);
            if (!q.hand.isEmpty())
                benchmark::RegisterBenchmark((base + "/hand").c_str(), run, t.get(), &q, true)->Unit(benchmark::kMicrosecond);
        }
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nlayer / bare API, %d accounts (allowed: 1.30)\n", g_accounts);
    std::printf("%-10s %-12s %12s %12s %7s\n", "backend", "query", "layer us", "bare us", "ratio");
    bool within = true;
    for (auto& t : g_targets) {
        for (const Query& q : t->queries) {
            const std::string base = t->label + "/" + q.name;
            const auto l = reporter.times.find(base + "/layer"), b = reporter.times.find(base + "/bare");
            if (l == reporter.times.end() || b == reporter.times.end()) continue;
            const double ratio = l->second / b->second;
            within = within && ratio <= 1.3;
            std::printf("%-10s %-12s %12.1f %12.1f %7.2f%s\n", t->label.c_str(), q.name.c_str(), l->second, b->second,
                        ratio, ratio <= 1.3 ? "" : "  OVER");
        }
        for (const Query& q : t->queries) {
            if (q.hand.isEmpty()) continue;
            const std::string base = t->label + "/" + q.name;
            const auto l = reporter.times.find(base + "/layer"), h = reporter.times.find(base + "/hand");
            if (l == reporter.times.end() || h == reporter.times.end()) continue;
            const double ratio = l->second / h->second;
            within = within && ratio <= q.handGoal;
            std::printf("%-10s %-12s %12.1f %12.1f %7.2f  (against the same rows asked by hand; allowed %.2f)%s\n", t->label.c_str(),
                        q.name.c_str(), l->second, h->second, ratio, q.handGoal, ratio <= q.handGoal ? "" : "  OVER");
        }
        const auto first = reporter.times.find(t->label + "/page_first/layer");
        const auto last = reporter.times.find(t->label + "/page_last/layer");
        if (first != reporter.times.end() && last != reporter.times.end())
            std::printf("%-10s last page / first page: %.2f\n", t->label.c_str(), last->second / first->second);
    }
    benchmark::Shutdown();
    return within ? 0 : 3;
}
