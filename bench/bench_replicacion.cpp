// Saves of random accounts replicated to 10 points of sale and the group's database, on SQLite
// files and (with TV_BENCH_PG) on PostgreSQL databases. A save writes the account's two rows in
// one transaction with what the points of sale owe of them, and after the commit serves the
// points from that record and hands both rows to the group, as the card does.
//
// Goal: the replication to 10 points of sale and the group within 2x a local save per target:
// a save with its replication against 11 of the same local saves, in alternating rounds. The
// verdict is the mean per save: the time of every replicated save of the run against the time of
// every local save of the run (the ratio of the sums). The median of the rounds' ratios is
// printed beside it, never judged: rounds of few saves each carry what one target happened to
// cost (a checkpoint of one file, a plan made), so their ratios spread widely and their median
// hides the expensive ones. A round holds at least 100 saves for the same reason.
// The reference is the program's own save because the goal is stated against it; each side
// writes values of its own, so every replication finds a change at each target and writes it.
// Also prints the statements and connections the replication used per save, and the spread of
// the rounds' ratios.
//
// Alternating rounds let a load that comes and goes on the shared machine fall on both sides
// alike. Every database is vacuumed and its statistics taken before the rounds, so that no
// autovacuum of the loaded rows runs in the middle of them and the plans are those of a database
// in use. For the same reason SQLite's search indexes, which the load wrote in many small pieces,
// are merged first: otherwise every save's write to them pays a share of merging the load, and
// the main database, written eleven times as often, is through with it in the first rounds
// while each replica pays it all run long. On PostgreSQL every point of sale is a database of
// the same local cluster: the replicated save keeps eleven server processes busy side by side,
// on the processors the benchmark also runs on, where the local save keeps one; the figure is
// printed with the number of processors beside it.
//
//   bench_replicacion [--accounts=N] [--saves=N] [--rounds=N] [--only-postgres]
//       accounts in every database (1,000,000), saves per round (100, no fewer) and rounds (21)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "accounts/propagation/gruposemp.h"
#include "data/db_dll.h"
#include "data/schema.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "veredicto.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <string>
#include <functional>
#include <memory>
#include <random>

namespace {

constexpr int kPuntos = 10;
constexpr int kMinGrabaciones = 100;
int gCuentas = 1000000, gGrabaciones = kMinGrabaciones, gRondas = 21;

using benchdb::pgAdmin;
using benchdb::pgItem;

QString codigo(int i) { return QStringLiteral("1103%1").arg(i, 8, 10, QChar('0')); }

struct Base {
    QString servidor, nombre, texto;
};
// Makes `copia` a copy of the closed database `origen`.
using Copiar = std::function<bool(const Base& origen, const Base& copia)>;

// The accounts, made by the engine itself from a series: a million rows sent as values would take
// longer than the measure. The layer gives the table's native name and columns.
bool cargarCuentas(tv::db::Connection& c) {
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    const QString n = QString::number(gCuentas);
    const QString cod = pg ? QStringLiteral("'1103' || lpad(g::text, 8, '0')")
                           : QStringLiteral("'1103' || substr('0000000' || g, -8)");
    const QString serie = pg ? QStringLiteral(" FROM generate_series(1, %1) g").arg(n) : QStringLiteral(" FROM s");
    const QString con =
        pg ? QString() : QStringLiteral(" WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1)").arg(n);
    const struct {
        const char* insercion;
        QString valores;
    } tablas[] = {
        {"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES (?, ?, ?)",
         cod + QStringLiteral(", 'Cuenta ' || g, 'CL'")},
        {"INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD, Descuento) VALUES (?, ?, ?, ?)",
         cod + QStringLiteral(", 'Calle ' || g, 'Lanus', 0")},
    };
    for (const auto& t : tablas) {
        QString sql = c.rewrite(QString::fromLatin1(t.insercion)).value(0);
        sql = sql.left(sql.indexOf(QLatin1String(" VALUES"))) + con + QStringLiteral(" SELECT ") + t.valores + serie;
        c.errors().clear();
        c.executeNative(sql);
        if (!c.errors().isEmpty()) {
            std::fprintf(stderr, "data: %s\n%s\n", qPrintable(c.errors().first().description), qPrintable(sql));
            return false;
        }
    }
    return true;
}

// The main database, the points of sale and the group, each with the schema and the accounts: the
// first made and vacuumed, the others copies of it.
bool preparar(const std::vector<Base>& bases, const Copiar& copiar) {
    {
        tv::db::Connection c;
        if (!benchdb::abrirConEsquema(c, bases[0].texto)) return false;
        c.commandTimeout = 0; // a million rows take longer than a clerk's statement may
        c.beginTrans();
        if (!cargarCuentas(c)) return false;
        c.commitTrans();
        if (!tv::db::mergeSearchIndexes(c)) return false;
        c.executeNative(c.backend() == tv::db::Backend::PostgreSQL ? QStringLiteral("VACUUM ANALYZE")
                                                                   : QStringLiteral("ANALYZE"));
    }
    for (size_t b = 1; b < bases.size(); ++b)
        if (!copiar(bases[0], bases[b])) return false;
    tv::db::Connection c;
    if (!c.open(bases[0].texto)) return false;
    QStringList puntos;
    for (int p = 1; p <= kPuntos; ++p)
        puntos << QStringLiteral("('%1', 'Punto %2', %3, %4, %4)")
                      .arg(QString::number(p).rightJustified(4))
                      .arg(p)
                      .arg(benchdb::quoted(bases[size_t(p)].servidor), benchdb::quoted(bases[size_t(p)].nombre));
    const Base& g = bases.back();
    if (!c.exec("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, Server, Dbname, Usuario) VALUES " + puntos.join(", ")) ||
        !c.exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES "
                "('GRP_Tablas', 'DATOS', '', '|MA_CUENTAS|MA_CUENTASADIC|'), ('GRP_Deshabilitado', 'DATOS', '0', NULL), "
                "('GRP_Tipos', 'DATOS', '111', NULL), ('GRP_Server', 'DATOS', " +
                benchdb::quoted(g.servidor) + ", NULL), ('GRP_Base', 'DATOS', " + benchdb::quoted(g.nombre) + ", NULL)")) {
        std::fprintf(stderr, "settings: %s\n", qPrintable(c.errors().first().description));
        return false;
    }
    c.close();
    return benchdb::abrirSesion(bases[0].texto);
}

// One save of a random account: its two rows in one transaction. Replicated, it is the card's
// save: what the points of sale owe of both rows recorded inside the transaction, then, after the
// commit, the points served from that record and the group given the rows.
bool grabar(std::mt19937& azar, int n, bool replicar) {
    tv::db::Connection& c = tv::session().gDB->gCnn();
    const QString cuenta = codigo(int(azar() % unsigned(gCuentas)) + 1);
    const QString clave = QLatin1Char('\'') + cuenta + QLatin1Char('\'');
    const QList<tv::ModGruposEmp::Fila> filas = {{QStringLiteral("MA_CUENTAS"), 2, {clave}, {}},
                                                 {QStringLiteral("MA_CUENTASADIC"), 2, {clave}, {}}};
    c.beginTrans();
    c.executeBound(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = ? WHERE CODIGO = ?"),
                   {QStringLiteral("Cuenta grabada %1").arg(n), cuenta});
    c.executeBound(QStringLiteral("UPDATE MA_CUENTASADIC SET CALLE = ?, Descuento = ? WHERE CODIGO = ?"),
                   {QStringLiteral("Calle %1").arg(n), double(n % 50) / 4.0, cuenta});
    if (replicar && c.errors().isEmpty() && !tv::ModGruposEmp::AnotarCopiasDebidas(filas, QStringLiteral("PEND_CLIENTES"))) {
        c.rollbackTrans();
        return false;
    }
    if (!c.errors().isEmpty() || !c.commitTrans()) return false;
    return !replicar || tv::ModGruposEmp::ActualizaGEmpresasVarias(filas, true);
}

bool medir(const char* backend, const std::vector<Base>& bases, const Copiar& copiar) {
    if (!preparar(bases, copiar)) return false;
    std::mt19937 azar(20261215);
    // Every save writes a text never written before: the replication always has a change to send.
    int n = 0;
    // The first saves open the targets' connections and plan the statements.
    for (int i = 0; i < 20; ++i)
        if (!grabar(azar, n++, true) || !grabar(azar, n++, false)) return false;
    const auto antes = tv::ModGruposEmp::contadores();
    // The main database's statements of the replication alone: those of the replicated saves less
    // those of as many local saves.
    tv::db::Connection& principal = tv::session().gDB->gCnn();
    long long principalCon = 0, principalSin = 0;
    auto contar = [&principal](long long& total, const std::function<bool()>& f) {
        const long long antes = principal.batchesRun();
        const bool ok = f();
        total += principal.batchesRun() - antes;
        return ok;
    };
    bool ok = false;
    const benchveredicto::Rondas r = benchveredicto::alternar(
        gRondas,
        [&] {
            return contar(principalCon, [&] {
                for (int i = 0; i < gGrabaciones; ++i)
                    if (!grabar(azar, n++, true)) return false;
                return true;
            });
        },
        [&] {
            return contar(principalSin, [&] {
                for (int i = 0; i < gGrabaciones * (kPuntos + 1); ++i)
                    if (!grabar(azar, n++, false)) return false;
                return true;
            });
        },
        &ok);
    if (!ok) return false;
    // Every point was served from the record: nothing is left owed, no flag stays up.
    {
        tv::db::Connection& c = tv::session().gDB->gCnn();
        auto rs = c.execute(QStringLiteral("SELECT (SELECT COUNT(*) FROM TV_COPIAS_TPV_PENDIENTES) + (SELECT COUNT(*) FROM "
                                           "TV_TPV_PENDIENTES_PROPIOS) + (SELECT COUNT(*) FROM V_TA_TPV WHERE PEND_CLIENTES <> 0)"));
        if (!rs || !rs->isOpen() || rs->eof() || rs->value(0).toInt() != 0) {
            std::fprintf(stderr, "owed copies left after the rounds\n");
            return false;
        }
    }
    const auto despues = tv::ModGruposEmp::contadores();
    const double replicadas = double(gGrabaciones) * gRondas;
    double sumaCon = 0, sumaSin = 0;
    for (double v : r.programa) sumaCon += v;
    for (double v : r.desnudo) sumaSin += v;
    const double media = sumaSin > 0 ? sumaCon / sumaSin : 0;
    std::printf("%-9s %d rounds of %d saves, %d points of sale and the group: %.3f ms per save replicated, "
                "%.3f ms per %d local saves (means over the run)\n",
                backend, gRondas, gGrabaciones, kPuntos, sumaCon / replicadas, sumaSin / replicadas, kPuntos + 1);
    std::printf("%-9s per save: %.2f statements and %.2f connections at the targets (%d targets, 2 rows), "
                "%.2f statements on the main database\n",
                backend, double(despues.sentencias - antes.sentencias) / replicadas,
                double(despues.conexiones - antes.conexiones) / replicadas, kPuntos + 1,
                (double(principalCon) - double(principalSin) / (kPuntos + 1)) / replicadas);
    std::vector<double> razones;
    for (size_t i = 0; i < r.programa.size(); ++i) razones.push_back(r.programa[i] / r.desnudo[i]);
    std::printf("%-9s ratio of the rounds (not judged): tenth percentile %.2f, median %.2f, ninetieth percentile %.2f\n",
                backend, benchveredicto::percentil(razones, 0.1), r.razon(), benchveredicto::percentil(razones, 0.9));
    if (std::strcmp(backend, "postgres") == 0)
        std::printf("%-9s note: the 11 targets are databases of one local cluster; a replicated save keeps 11 server "
                    "processes busy side by side on these %d processors (shared with this program), a local save one\n",
                    backend, QThread::idealThreadCount());
    benchveredicto::veredicto("replicacion", backend,
                              "replication to 10 points of sale and the group within 2x a local save per target "
                              "(mean per save, rounds of " +
                                  std::to_string(gGrabaciones) + " saves)",
                              media, 2.0, "x");
    tv::ModGruposEmp::olvidar();
    tv::session().gDB->gCnn().close();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    for (const QString& a : app.arguments()) {
        if (a.startsWith(QLatin1String("--saves="))) gGrabaciones = qMax(kMinGrabaciones, a.mid(8).toInt());
        if (a.startsWith(QLatin1String("--rounds="))) gRondas = qMax(1, a.mid(9).toInt());
        if (a.startsWith(QLatin1String("--accounts="))) gCuentas = qMax(1, a.mid(11).toInt());
    }
    // A message box would mean a failed target: counted as an answer, never waited on.
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) {
        std::fprintf(stderr, "message: %s\n", qPrintable(s.prompt));
        return tv::msgbox::defaultAnswer(s.style);
    });
    QTemporaryDir dir;
    std::vector<Base> bases;
    for (int b = 0; b <= kPuntos + 1; ++b) {
        const QString nombre = QStringLiteral("replica%1").arg(b);
        const QString servidor = QStringLiteral("sqlite:") + dir.path();
        bases.push_back(
            {servidor, nombre, QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;").arg(servidor, nombre)});
    }
    const Copiar copiarArchivo = [&dir](const Base& origen, const Base& copia) {
        return QFile::copy(dir.filePath(origen.nombre + QStringLiteral(".sqlite")),
                           dir.filePath(copia.nombre + QStringLiteral(".sqlite")));
    };
    if (!app.arguments().contains(QStringLiteral("--only-postgres")) && !medir("sqlite", bases, copiarArchivo)) return 1;
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (pg.isEmpty()) {
        std::fprintf(stderr, "TV_BENCH_PG not set: PostgreSQL not measured\n");
        return 0;
    }
    // Every database logs in as the server's user (the targets by the main connection's rule).
    qputenv("TV_DB_USER", pgItem(pg, "user", "postgres").toUtf8());
    bases.clear();
    for (int b = 0; b <= kPuntos + 1; ++b) {
        // Names of this run's own: runs side by side each raise their own companies.
        const QString nombre = QStringLiteral("tv_bench_replica%1_%2").arg(QCoreApplication::applicationPid()).arg(b);
        const QString texto = b == 0 ? benchdb::pgBaseNueva(pg, nombre) : benchdb::pgConnectionText(pg, nombre);
        if (texto.isEmpty()) return 1;
        bases.push_back({tv::db::ConnectionTarget::item(texto, QStringLiteral("Data Source")), nombre, texto});
    }
    // A copy of the whole database by the server, the statistics and visibility with it.
    const Copiar copiarBase = [&pg](const Base& origen, const Base& copia) {
        return pgAdmin(pg, "CREATE DATABASE " + copia.nombre + " TEMPLATE " + origen.nombre + " STRATEGY FILE_COPY");
    };
    const bool ok = medir("postgres", bases, copiarBase);
    for (const Base& b : bases) pgAdmin(pg, "DROP DATABASE IF EXISTS " + b.nombre + " WITH (FORCE)");
    return ok ? 0 : 1;
}
