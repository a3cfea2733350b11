// Account list queries and the type-ahead on a generated company, through the data layer (SQL
// Server text, rewriting included) against the bare backend API running the layer's own backend
// SQL prepared once, and, for the searches a clerk types and the consult's prefixes, against the
// best query a developer would write by hand for the same rows; program and bare side alternate,
// medians. Verdicts for the goals, on both backends: the searches a clerk types read through an
// index (no plan step reads the whole accounts table); each search within its goal of the best hand
// query (1.3 on SQLite, 1.5 on PostgreSQL; a prefix of a code 1.3); the account pages within 1.25
// of the bare API and the last page within 1.1 of the first. The type-ahead runs through the
// look-up's own code (the customer box's statement, its text bound and its rows read as the box
// does).
//
//   bench_accounts [--accounts=N] [--filter=TEXT]
//   TV_BENCH_ACCOUNTS=N   size of the company (default 1,000,000)
//   TV_BENCH_RONDAS=N     alternating rounds (default 11)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
//
// The SQLite company is generated once into the build folder; the PostgreSQL one into the
// database tv_bench_n_<N> of the server. Both are reused while they exist.
#include "benchdb.h"
#include "demodata.h"
#include "lookup/busqueda/busquedacodigo.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/driver.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include "veredicto.h"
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
    QString sql;       // SQL Server dialect, as the program writes it
    QByteArray native; // what the layer sends to the backend for it
    // For the searches a user types: the same rows asked for by hand in the backend's own SQL,
    // through the index a developer would pick, and the goal for layer / hand (0: none).
    QByteArray hand;
    double handGoal = 0;
    // The values of the "?" marks of sql, as the type-ahead binds them; the bare run binds them
    // too. bare = false: no bare run (a value the layer sends in another form than it has here).
    QVariantList params;
    bool bare = true;
    bool lookup = false; // run through the look-up's own code
};

struct Target {
    std::string label;
    std::unique_ptr<Connection> conn;
    std::vector<Query> queries;
};

std::vector<std::unique_ptr<Target>> g_targets;

// The customer box's look-up of a typed text, the program's own (the box's table, its columns and
// its filter as the customer box sets them), its values bound as the look-up sends them.
Query typeahead(const std::string& name, tv::db::Backend backend, const QString& text) {
    const tv::SentenciaBusqueda b = tv::sentenciaBusqueda(backend, QStringLiteral("VT_CLIENTES"), QStringLiteral("Razon_Social"),
                                                          QStringLiteral("Codigo"), QStringLiteral("and Dada_De_Baja = 0"), text);
    Query q{name, b.sql, {}};
    q.params = b.parametros;
    q.lookup = true;
    return q;
}

// The page the consult window reads for the customers' look-up narrowed by F5.
QString consultPage(const QString& condition) {
    return "SELECT RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 and " + condition +
           " ORDER BY RAZON_SOCIAL, 2, 3 OFFSET 0 ROWS FETCH NEXT 100 ROWS ONLY";
}

bool prepareQueries(Target& t) {
    Connection& c = *t.conn;
    const QString cols = "CODIGO, RAZON_SOCIAL, LOCALIDAD, NUMERO_DOCUMENTO, IVA";
    const int customers = g_accounts * 70 / 100;
    const QString midCode = QString::fromLatin1(tv::demo::kTituloClientes) +
                            QStringLiteral("%1").arg(qMax(1, customers / 2), 6, 10, QChar('0'));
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
        {"page_next",
         "SELECT TOP 100 " + cols + " FROM VT_CLIENTES with(nolock) WHERE RAZON_SOCIAL >= " + quoted(midName) +
             " AND (RAZON_SOCIAL > " + quoted(midName) + " OR CODIGO > " + quoted(midCode) + ") ORDER BY RAZON_SOCIAL, CODIGO",
         {}},
        {"lookup_code", "SELECT * FROM VT_CLIENTES with(nolock) WHERE CODIGO = " + quoted(midCode), {}},
        // The type-ahead look-up of a customer box: part of a name (many rows match, the first
        // hundred in name order) and part of a code (one row: every account is looked at).
        // Both as the look-up sends them for this backend, through the accounts' search indexes.
        typeahead("typeahead_name", c.backend(), "gar"),
        typeahead("typeahead_code", c.backend(), midCode.right(7)),
        // Two letters give the trigram indexes nothing to look for: every account is tested.
        typeahead("typeahead_short", c.backend(), "ga"),
        // A text with a [set], which PostgreSQL matches as a regular expression.
        typeahead("typeahead_set", c.backend(), "g[a]r"),
        // The consult window's first page after F5 narrowed the customers' look-up by the start
        // of a name or of a code (the range of the prefix seeks the name or code index).
        {"consult_prefix_name", consultPage("RAZON_SOCIAL like " + quoted(midName.left(3) + "%")), {}},
        {"consult_prefix_code", consultPage("CODIGO like " + quoted(midCode.left(midCode.size() - 2) + "%")), {}},
    };
    // The searches by hand, as a developer who read the plans would write them. PostgreSQL: the
    // trigram indexes on lower() gather the matches of three letters or more and only those are
    // sorted; two letters give them nothing, so the list's active accounts are walked in the
    // order of the index that holds them by name (its NULLs first) testing the lower-cased texts
    // on the index's own entries; a prefix is a range on the name or code index. SQLite: the
    // trigram table's rows joined by row number (the list tested with a unary plus, so that the
    // name index is not walked instead); two letters walk the same index as on PostgreSQL. The
    // test is the connection's LIKE: SQLite's own folds only ASCII letters, and a careful
    // developer adds one that folds "Ñ" and "Á", which is this one.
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
                       "(lower(\"RAZON_SOCIAL\") COLLATE tvlike LIKE " +
                       p + " OR lower(\"CODIGO\") COLLATE tvlike LIKE " + p +
                       ") AND \"DADA_DE_BAJA\" = 0 OFFSET 0) m ORDER BY \"RAZON_SOCIAL\" NULLS FIRST LIMIT 100";
            return "SELECT \"DESCRIPCION\", \"CODIGO\" FROM \"MA_CUENTAS\" WHERE \"TIPOVISTA\" = 'CL' AND \"DADA_DE_BAJA\" = 0 AND "
                   "(lower(\"DESCRIPCION\") COLLATE tvlike LIKE " +
                   p + " OR lower(\"CODIGO\") COLLATE tvlike LIKE " + p + ") ORDER BY \"DESCRIPCION\" NULLS FIRST LIMIT 100";
        }
        if (text.size() >= 3)
            return "SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS WHERE rowid IN (SELECT rowid FROM MA_CUENTAS_BUSQUEDA WHERE "
                   "MA_CUENTAS_BUSQUEDA MATCH " +
                   lit("\"" + text + "\"") +
                   ") AND TipoVista = 'CL' AND Dada_De_Baja = 0 "
                   "ORDER BY DESCRIPCION LIMIT 100";
        return "SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS WHERE TipoVista = 'CL' AND Dada_De_Baja = 0 AND "
               "(DESCRIPCION LIKE " +
               p + " OR CODIGO LIKE " + p + ") ORDER BY DESCRIPCION LIMIT 100";
    };
    // A prefix of a name is a range of the name index, but under the case-insensitive collation
    // no text just above the prefix bounds it (an accent weighs less than the letters after it:
    // "Châ" sorts before "Chávez"): the range reaches up to the prefix followed by the highest
    // character, and takes in the prefix without its accents, which the LIKE then leaves out.
    // Codes are digits: the next number bounds them.
    auto handPrefix = [&](const char* column, const QString& from, const QString& to, bool like) -> QByteArray {
        const QByteArray col = pgt ? QByteArray("\"") + column + "\"" : QByteArray(column);
        return (pgt ? QByteArray(
                          "SELECT \"RAZON_SOCIAL\", \"CODIGO\", \"CONTACTO\" FROM \"VT_CLIENTES\" WHERE \"DADA_DE_BAJA\" = 0 AND ")
                    : QByteArray("SELECT RAZON_SOCIAL, CODIGO, CONTACTO FROM VT_CLIENTES WHERE Dada_De_Baja = 0 AND ")) +
               col + " >= " + lit(from) + " AND " + col + " < " + lit(to) +
               (like ? " AND " + col + (pgt ? " COLLATE tvlike ILIKE " : " LIKE ") + lit(from + "%") : QByteArray())
               // in the name index's own order (NULL lowest), which the server then reads without sorting
               + (pgt ? " ORDER BY \"RAZON_SOCIAL\" NULLS FIRST, \"CODIGO\" LIMIT 100"
                      : " ORDER BY RAZON_SOCIAL, CODIGO LIMIT 100");
    };
    for (Query& q : t.queries)
        if (q.name == "typeahead_set") q.bare = false;
    auto handRegex = [&](const QString& regex) -> QByteArray {
        const QByteArray p = lit(regex);
        return "SELECT \"RAZON_SOCIAL\", \"CODIGO\" FROM \"VT_CLIENTES\" WHERE (lower(\"RAZON_SOCIAL\") COLLATE tvlike ~* " + p +
               " OR lower(\"CODIGO\") COLLATE tvlike ~* " + p +
               ") AND \"DADA_DE_BAJA\" = 0 ORDER BY \"RAZON_SOCIAL\" NULLS FIRST LIMIT 100";
    };
    for (Query& q : t.queries) {
        if (q.name == "typeahead_set" && pgt) {
            q.hand = handRegex("^.*g[a]r.*$");
            q.handGoal = 1.5;
        }
        if (q.name == "typeahead_name") {
            q.hand = handSearch("gar");
            q.handGoal = pgt ? 1.5 : 1.3;
        }
        if (q.name == "typeahead_short") {
            q.hand = handSearch("ga");
            q.handGoal = pgt ? 1.5 : 1.3;
        }
        if (q.name == "typeahead_code" && pgt) {
            q.hand = handSearch(midCode.right(7));
            q.handGoal = 1.5;
        }
        if (q.name == "consult_prefix_name" && pgt) {
            q.hand = handPrefix("RAZON_SOCIAL", namePrefix, namePrefix + QChar(0xFFFF), true);
            q.handGoal = 1.5;
        }
        if (q.name == "consult_prefix_code" && pgt) {
            q.hand = handPrefix("CODIGO", codePrefix, codeNext, false);
            q.handGoal = 1.3;
        }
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
        std::fprintf(stderr, "%s %s\n  layer:  %s\n  native: %s\n", t.label.c_str(), q.name.c_str(), qPrintable(q.sql),
                     q.native.constData());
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
            std::fprintf(stderr, "  plan:   %s\n",
                         plan.contains("Sort") ? "SORTS (index order does not match)" : "index order, no sort");
        }
    }
    return true;
}

// One search or page through the layer, every value of every row read as the program reads it;
// a type-ahead through the look-up's own code.
bool runLayer(Target& t, const Query& q, std::int64_t& cells) {
    if (q.lookup) {
        const auto filas = tv::filasBusqueda(*t.conn, {q.sql, q.params});
        cells += 2 * filas.size();
        return !filas.isEmpty();
    }
    auto rs = q.params.isEmpty() ? t.conn->execute(q.sql) : t.conn->executeBound(q.sql, q.params);
    if (!rs) return false;
    const int n = rs->fieldCount();
    for (; !rs->eof(); rs->moveNext())
        for (int i = 0; i < n; ++i) cells += tv::hasValue(rs->value(i)) ? 1 : 0;
    return t.conn->errors().isEmpty();
}

// How many runs of a query make one timed call of a side: about 20 ms of the program's, so that
// the clock's grain and the call's own cost weigh nothing on searches of a fraction of a millisecond.
int repeticiones(Target& t, const Query& q) {
    std::int64_t cells = 0;
    runLayer(t, q, cells);
    QElapsedTimer reloj;
    reloj.start();
    runLayer(t, q, cells);
    const double ms = double(reloj.nsecsElapsed()) / 1e6;
    return qBound(1, int(20.0 / qMax(ms, 0.01)), 400);
}

struct Medida {
    std::string name;
    benchveredicto::Rondas bare, hand; // program against the layer's statement and against the hand query
    int veces = 1;
    QString plan; // the backend's plan of the layer's statement
};

Medida medir(Target& t, const Query& q, int rondas) {
    Medida m;
    m.name = q.name;
    m.veces = repeticiones(t, q);
    benchdb::Desnudo desnudo(*t.conn);
    std::vector<QByteArray> valores;
    for (const QVariant& v : q.params) valores.push_back(tv::db::parameterText(v).toUtf8());
    const benchdb::Bare nativa{q.native, valores}, mano{q.hand, {}};
    std::int64_t cells = 0;
    auto programa = [&] {
        for (int i = 0; i < m.veces; ++i)
            if (!runLayer(t, q, cells)) return false;
        return true;
    };
    auto lado = [&](const benchdb::Bare& b) {
        return [&desnudo, &b, &m, s = desnudo.preparar(b.sql)] {
            for (int i = 0; i < m.veces; ++i)
                if (!desnudo.correr(s, b)) return false;
            return true;
        };
    };
    bool ok = true;
    if (q.bare) m.bare = benchveredicto::alternar(rondas, programa, lado(nativa), &ok);
    if (ok && !q.hand.isEmpty()) m.hand = benchveredicto::alternar(rondas, programa, lado(mano), &ok);
    if (ok && !q.bare && q.hand.isEmpty())
        m.bare.programa = benchveredicto::alternar(
                              rondas, programa, [] { return true; }, &ok)
                              .programa;
    if (!ok)
        std::fprintf(stderr, "%s %s: %s\n", t.label.c_str(), q.name.c_str(),
                     desnudo.error.isEmpty() ? "the layer failed" : qPrintable(desnudo.error));
    QStringList marcas;
    for (const QByteArray& v : valores) marcas << QString::fromUtf8(v);
    m.plan = benchdb::planNativo(*t.conn, q.native, marcas);
    benchmark::DoNotOptimize(cells);
    return m;
}

// The last page against the first, the program's statements in the same rounds one after the
// other (the side first changing each round), as many calls of each: measured apart, each median
// would come from another moment of the machine and from its own number of calls.
double ultimaSobrePrimera(Target& t, int rondas, bool* ok) {
    const Query *primera = nullptr, *ultima = nullptr;
    for (const Query& q : t.queries) {
        if (q.name == "page_first") primera = &q;
        else if (q.name == "page_last") ultima = &q;
    }
    if (!primera || !ultima) {
        *ok = false;
        return 0;
    }
    const int veces = repeticiones(t, *primera);
    std::int64_t cells = 0;
    auto correr = [&](const Query& q) {
        return [&t, &q, &cells, veces] {
            for (int i = 0; i < veces; ++i)
                if (!runLayer(t, q, cells)) return false;
            return true;
        };
    };
    const benchveredicto::Rondas r = benchveredicto::alternar(rondas, correr(*ultima), correr(*primera), ok);
    benchmark::DoNotOptimize(cells);
    return r.razon();
}

// A plan that reads the whole accounts table (or its whole name index without a range) tests
// every account.
int recorridosCompletos(const QString& plan, Backend backend) {
    int n = 0;
    for (const QString& paso : plan.split(QStringLiteral(" | "))) {
        if (backend == Backend::PostgreSQL) n += paso.contains(QLatin1String("Seq Scan")) ? 1 : 0;
        else
            n += paso.startsWith(QLatin1String("SCAN ")) && !paso.contains(QLatin1String("VIRTUAL TABLE")) &&
                         !paso.contains(QLatin1String("subquery")) && !paso.contains(QLatin1String("Coincidencias"))
                     ? 1
                     : 0;
    }
    return n;
}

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
    const int rondas = qMax(3, qEnvironmentVariableIntValue("TV_BENCH_RONDAS") ?: 11);
    QString filtro;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--accounts=")) g_accounts = a.mid(11).toInt();
        else if (a.startsWith("--filter=")) filtro = QString::fromUtf8(a.mid(9));
        // the flags of the earlier runner (repetitions, minimum time) are taken and ignored
        else if (!a.startsWith("--benchmark_")) std::fprintf(stderr, "argument ignored: %s\n", a.constData());
    }
    if (g_accounts < 1000) g_accounts = 1000;
    benchdb::claveEnCache();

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

    std::printf("account list and type-ahead, %d accounts, medians of %d alternating rounds\n", g_accounts, rondas);
    const std::string bench = "accounts";
    const std::string cuentas = " (" + std::to_string(g_accounts) + " cuentas)";
    for (auto& t : g_targets) {
        std::map<std::string, Medida> m;
        for (const Query& q : t->queries) {
            if (!filtro.isEmpty() && !QString::fromStdString(q.name).contains(filtro)) continue;
            m[q.name] = medir(*t, q, rondas);
            const Medida& x = m[q.name];
            const double prog = x.bare.programa.empty() ? x.hand.medianaPrograma() : x.bare.medianaPrograma();
            std::printf("%-8s %-22s program %9.3f ms", t->label.c_str(), q.name.c_str(), prog / x.veces);
            if (!x.bare.desnudo.empty())
                std::printf("  bare %9.3f ms (%.2fx)", x.bare.medianaDesnudo() / x.veces, x.bare.razon());
            if (!x.hand.desnudo.empty())
                std::printf("  hand %9.3f ms (%.2fx)", x.hand.medianaDesnudo() / x.veces, x.hand.razon());
            std::printf("\n           plan: %s\n", qPrintable(x.plan));
        }
        auto hay = [&](const char* n) { return m.count(n) && !m[n].bare.programa.empty(); };
        auto hayMano = [&](const char* n) { return m.count(n) && !m[n].hand.programa.empty(); };
        // Searches a clerk types go through an index: two letters give the search indexes
        // nothing, and are then a range of the list's name index in name order.
        for (const char* n : {"typeahead_short", "typeahead_name"})
            if (m.count(n))
                benchveredicto::veredicto(bench, t->label,
                                          std::string("la búsqueda que se teclea (") + n +
                                              ") usa un índice: recorridos completos de la tabla",
                                          recorridosCompletos(m[n].plan, t->conn->backend()), 0, "recorridos");
        // Every goal on both backends: each search against its best hand query, within the
        // goal set for it on this backend; the pages against the bare API; the last against the first.
        for (const Query& q : t->queries) {
            const char* n = q.name.c_str();
            if (q.handGoal > 0 && hayMano(n))
                benchveredicto::veredicto(bench, t->label, std::string("búsqueda (") + n + ") / mejor consulta a mano" + cuentas,
                                          m[n].hand.razon(), q.handGoal, "x");
        }
        for (const char* n : {"page_first", "page_next", "page_last"})
            if (hay(n))
                benchveredicto::veredicto(bench, t->label, std::string("página de cuentas (") + n + ") / API desnuda" + cuentas,
                                          m[n].bare.razon(), 1.25, "x");
        if (hay("page_first") && hay("page_last")) {
            bool pares = true;
            const double razon = ultimaSobrePrimera(*t, rondas, &pares);
            if (pares) benchveredicto::veredicto(bench, t->label, "última página / primera página" + cuentas, razon, 1.1, "x");
            else std::fprintf(stderr, "%s: the last and first pages could not be read in turn\n", t->label.c_str());
        }
    }
    return benchveredicto::incumplidas() == 0 ? 0 : 3;
}
