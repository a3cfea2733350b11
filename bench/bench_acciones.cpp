// Bulk assignment of an account field, as the account list runs it on ticked accounts: one value
// written to the zone of 10,000 customers of a generated company, as one transaction. Prints the
// time of one assignment and the statements sent per account, on SQLite and, when TV_BENCH_PG is
// set, on PostgreSQL (the median of the benchmark's repetitions). The goal: within one second on
// each backend. No bare side: the goal is the clerk's wait itself.
//
//   bench_acciones [--accounts=N] [benchmark flags]
//   TV_BENCH_ACCOUNTS=N   size of the company (default 1,000,000; at least 15,000 so that 10,000
//                         customers exist)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
//
// The companies are generated once (into the cache folder, and into the database
// tv_bench_acc_<N> of the server) and reused; the benchmark changes only customers' zones.
#include "accounts/list/asignacioncuentas.h"
#include "benchdb.h"
#include "demodata.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "veredicto.h"
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using tv::db::Backend;
using tv::db::Connection;

namespace {

constexpr int kMarcadas = 10000;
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
    std::fprintf(stderr, "generating %d accounts\n", g_accounts);
    if (!tv::demo::generate(c, o, error, progress)) return false;
    std::fprintf(stderr, "\n");
    c.executeNative(c.backend() == Backend::PostgreSQL ? "VACUUM ANALYZE" : "ANALYZE");
    return true;
}

QString sqliteDatabase() { return benchdb::sqliteCompany(QStringLiteral("acciones_%1").arg(g_accounts), generate); }

QString postgresDatabase(const QString& pg) {
    return benchdb::postgresCompany(pg, QStringLiteral("tv_bench_acc_%1").arg(g_accounts), generate);
}

struct Target {
    std::string label;
    std::unique_ptr<Connection> conn;
    QStringList codigos; // the ticked accounts
};
std::vector<std::unique_ptr<Target>> g_targets;

struct Cifras {
    double ms = 0;
    double sentenciasPorCuenta = 0;
    long modificadas = 0;
};
std::map<std::string, Cifras> g_cifras;

bool addTarget(const std::string& label, const QString& connectionText) {
    auto t = std::make_unique<Target>();
    t->label = label;
    t->conn = std::make_unique<Connection>();
    if (!t->conn->open(connectionText)) {
        std::fprintf(stderr, "%s: %s\n", label.c_str(),
                     t->conn->errors().isEmpty() ? "open" : qPrintable(t->conn->errors().first().description));
        return false;
    }
    auto rs = t->conn->execute(QStringLiteral("SELECT TOP %1 CODIGO FROM VT_CLIENTES ORDER BY CODIGO").arg(kMarcadas));
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) t->codigos << rs->value(0).toString();
    if (t->codigos.size() < kMarcadas) {
        std::fprintf(stderr, "%s: only %d customers; use a larger company\n", label.c_str(), int(t->codigos.size()));
        return false;
    }
    g_targets.push_back(std::move(t));
    return true;
}

void runAssignment(benchmark::State& state, Target* t) {
    int vuelta = 0;
    long long sentencias = 0, veces = 0;
    long modificadas = 0;
    for (auto _ : state) {
        // A value that differs from the last one, so every row is really written.
        const QString zona = (vuelta++ % 2) ? QStringLiteral("BN1") : QStringLiteral("BN2");
        const long long antes = t->conn->batchesRun();
        const tv::ResultadoAsignacion r = tv::AsignarColumnaCuentas(*t->conn, QStringLiteral("Zona"), zona, t->codigos);
        sentencias += t->conn->batchesRun() - antes;
        ++veces;
        if (!r.ok) {
            state.SkipWithError(qPrintable(r.error));
            return;
        }
        modificadas = r.modificadas;
    }
    const double porCuenta = double(sentencias) / double(veces) / double(t->codigos.size());
    state.counters["stmts_per_account"] = porCuenta;
    state.counters["accounts"] = double(modificadas);
    Cifras& c = g_cifras[t->label];
    c.sentenciasPorCuenta = porCuenta;
    c.modificadas = modificadas;
}

class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations <= 0) continue;
            const std::string name = r.run_name.str();
            const double v = r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") medians[name] = v;
            else if (r.run_type == Run::RT_Iteration && !medians.count(name)) ms[name] = v;
        }
        for (const auto& [name, v] : medians) ms[name] = v;
    }
private:
    std::map<std::string, double> medians;
};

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
    if (g_accounts < 15000) g_accounts = 15000;
    if (!qEnvironmentVariableIsSet("TV_KEY_FILE")) qputenv("TV_KEY_FILE", QFile::encodeName(benchdb::carpetaCache() + "/key"));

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

    for (auto& t : g_targets)
        benchmark::RegisterBenchmark((t->label + "/assign_10000").c_str(), runAssignment, t.get())
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nbulk assignment over %d ticked accounts, company of %d accounts\n", kMarcadas, g_accounts);
    std::printf("%-10s %12s %20s %10s\n", "backend", "ms", "statements/account", "changed");
    bool medidas = true;
    for (auto& t : g_targets) {
        const auto m = reporter.ms.find(t->label + "/assign_10000/real_time");
        if (m == reporter.ms.end()) {
            std::fprintf(stderr, "%s: the assignment was not measured\n", t->label.c_str());
            medidas = false;
            continue;
        }
        const Cifras& c = g_cifras[t->label];
        std::printf("%-10s %12.1f %20.4f %10ld\n", t->label.c_str(), m->second, c.sentenciasPorCuenta, c.modificadas);
        benchveredicto::veredicto("bench_acciones", t->label, "assignment over 10,000 ticked accounts within one second",
                                  m->second, 1000.0, "ms");
    }
    if (!medidas) return 1;
    return benchveredicto::incumplidas() ? 1 : 0;
}
