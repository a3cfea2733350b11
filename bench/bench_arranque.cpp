// Start-up: from launch to the account list's first rows on screen, on the demo company and on
// one of 1,000,000 accounts, on SQLite and (when TV_BENCH_PG names a server) on PostgreSQL.
// Starts the program (customers mode, as scripts/run.sh does) with TV_MARCA_PRIMER_PINTADO set
// and waits for its "first rows painted" line on stderr; then the same for the bare window (a
// plain table view over a light model of the same first page, read through the engine's own API:
// SQLite's or libpq). Runs alternate, each TV_BENCH_ARRANQUES times (default 7), and the medians
// and the minimums are printed with their ratios (wall time and the processor time the process
// had used by then) and the verdicts: the median of each round's ratio and the ratio of the
// minimums, of wall time, within 1.5. TV_BENCH_ARRANQUE_CUENTAS sets the larger company's size
// (0 leaves it out).
// Offscreen unless QT_QPA_PLATFORM says otherwise (e.g. xcb under xvfb-run). An argument names
// another build of the program to measure in place of this one (to compare two builds).
#include "benchdb.h"
#include "veredicto.h"
#include "demodata.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>
#include <cstdio>
#include <unistd.h>

namespace {

struct Medida {
    double pared = -1; // ms
    double cpu = -1;   // ms
};

// Processor time (user + system) of a running process, in ms.
double cpuDe(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray s = f.readAll();
    const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13) return -1;
    return (campos.at(11).toDouble() + campos.at(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The database user the program logs in with on PostgreSQL (empty on SQLite).
QString g_usuarioPg;

Medida arrancar(const QString& exe, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!g_usuarioPg.isEmpty()) env.insert(QStringLiteral("TV_DB_USER"), g_usuarioPg);
    env.insert(QStringLiteral("TV_MARCA_PRIMER_PINTADO"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setReadChannel(QProcess::StandardError);
    Medida m;
    QElapsedTimer t;
    t.start();
    p.start(exe, args);
    if (!p.waitForStarted(10000)) return m;
    QByteArray err;
    while (t.elapsed() < 30000) {
        if (!p.waitForReadyRead(30000 - int(t.elapsed()))) break;
        err += p.readAllStandardError();
        if (err.contains("tv-primer-pintado")) {
            m.pared = double(t.nsecsElapsed()) / 1e6;
            m.cpu = cpuDe(p.processId());
            break;
        }
    }
    if (m.pared < 0) std::fprintf(stderr, "%s: no pintó filas:\n%s\n", qPrintable(exe), err.constData());
    p.kill();
    p.waitForFinished(5000);
    return m;
}

// The demo company of `cuentas` accounts (0: the generator's own size) in `carpeta`, made when
// missing; false when it could not be made. It is generated in a folder of this run's own and
// renamed into place only when complete, under a lock beside it, so that an interrupted generation
// is never reused and a run that wants it meanwhile waits for it.
bool empresa(const QString& carpeta, int cuentas) {
    const QString archivo = carpeta + QStringLiteral("/DEMO.sqlite");
    if (QFile::exists(archivo)) return true;
    QDir().mkpath(QFileInfo(carpeta).path());
    QLockFile cerrojo(carpeta + QStringLiteral(".lock"));
    cerrojo.setStaleLockTime(0);
    if (!cerrojo.lock()) {
        std::fprintf(stderr, "no se pudo bloquear %s\n", qPrintable(cerrojo.fileName()));
        return false;
    }
    if (QFile::exists(archivo)) return true;
    const QString parcial = carpeta + QStringLiteral(".partial-%1").arg(QCoreApplication::applicationPid());
    QDir(parcial).removeRecursively();
    QDir(carpeta).removeRecursively(); // a folder without its company: left by an older run
    QDir().mkpath(parcial);
    QProcess g;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TV_DEMO_PASSWORD"), QStringLiteral("arranque1"));
    g.setProcessEnvironment(env);
    g.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    g.setStandardOutputFile(QProcess::nullDevice());
    QStringList args{QStringLiteral("--database"),
                     QStringLiteral("Provider=SQLOLEDB;Data Source=sqlite:%1;Initial Catalog=DEMO;").arg(parcial)};
    if (cuentas > 0) args << QStringLiteral("--accounts") << QString::number(cuentas);
    g.start(QStringLiteral(TV_DEMOGEN_EXE), args);
    if (!g.waitForFinished(1800000) || g.exitCode() != 0 || !QDir().rename(parcial, carpeta)) {
        std::fprintf(stderr, "no se pudo crear la empresa de %s\n", qPrintable(carpeta));
        QDir(parcial).removeRecursively();
        return false;
    }
    return true;
}

std::vector<double> validas(const QList<double>& v) {
    std::vector<double> out;
    for (double x : v)
        if (x >= 0) out.push_back(x);
    return out;
}

// One company as both sides open it: the program's session text and the bare window's arguments.
struct Empresa {
    QString sesion;
    QStringList desnuda;
};

// The session text of the company `base` on the program's server notation `servidor`; the
// password equal to the database's name asks for the one stored for the user.
QString sesionDe(const QString& servidor, const QString& base) {
    return QStringLiteral("@Server=%1;@DbName=%2;@Usuario=ADMIN;@UsuarioLogeado=ADMIN;@Password=%2;"
                          "@Caja=1;@ParametroAdicional=1;")
        .arg(servidor, base);
}

// The SQLite company in the folder.
Empresa empresaSqlite(const QString& carpeta) {
    return {sesionDe(QStringLiteral("sqlite:") + carpeta, QStringLiteral("DEMO")), {carpeta + QStringLiteral("/DEMO.sqlite")}};
}

// The PostgreSQL company `base` of the server `pg` (libpq's "key=value" text), generated when
// missing as the demo generator makes it; nothing on failure.
std::optional<Empresa> empresaPg(const QString& pg, const QString& base, int cuentas) {
    const auto generar = [cuentas](const QString& texto, QString* error) {
        tv::demo::Options o;
        if (cuentas > 0) o.accounts = cuentas;
        o.adminPassword = QStringLiteral("arranque1");
        return benchdb::generarEmpresa(texto, o, error);
    };
    if (benchdb::postgresCompany(pg, base, generar).isEmpty()) return std::nullopt;
    const QString servidor = QStringLiteral("pg:%1:%2")
                                 .arg(benchdb::pgItem(pg, QStringLiteral("host"), QStringLiteral("localhost")),
                                      benchdb::pgItem(pg, QStringLiteral("port"), QStringLiteral("5432")));
    return Empresa{sesionDe(servidor, base), {QStringLiteral("--pg"), pg + QStringLiteral(" dbname=") + base}};
}

// Starts of the program and of the bare window on one company, alternating, with the verdicts.
bool medir(const QString& programa, const Empresa& e, const std::string& motor, const std::string& nombre, int veces) {
    const QString& sesion = e.sesion;
    const QStringList& archivo = e.desnuda;
    // One start of each first, not counted: the files are then in the page cache for both.
    arrancar(programa, {sesion});
    arrancar(QStringLiteral(TV_BARE_EXE), archivo);
    QList<double> paredP, cpuP, paredB, cpuB;
    // Each round's two starts follow each other: their ratio sees one state of the machine.
    std::vector<double> razones;
    for (int i = 0; i < veces; ++i) {
        // The side that starts first changes every round, as in the other benchmarks.
        Medida p, b;
        if (i % 2 == 0) {
            p = arrancar(programa, {sesion});
            b = arrancar(QStringLiteral(TV_BARE_EXE), archivo);
        } else {
            b = arrancar(QStringLiteral(TV_BARE_EXE), archivo);
            p = arrancar(programa, {sesion});
        }
        paredP << p.pared;
        cpuP << p.cpu;
        paredB << b.pared;
        cpuB << b.cpu;
        if (p.pared >= 0 && b.pared > 0) razones.push_back(p.pared / b.pared);
    }
    using benchveredicto::mediana;
    using benchveredicto::minimo;
    const auto pP = validas(paredP), pB = validas(paredB), cP = validas(cpuP), cB = validas(cpuB);
    if (pP.empty() || pB.empty()) return false;
    const double pp = mediana(pP), pb = mediana(pB), cp = mediana(cP), cb = mediana(cB);
    std::printf("%s, %s: arranque hasta las primeras filas pintadas (mediana de %d, %s)\n", motor.c_str(), nombre.c_str(), veces,
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8().constData());
    std::printf("  cliepro:        %7.1f ms  (cpu %6.1f ms)\n", pp, cp);
    std::printf("  ventana simple: %7.1f ms  (cpu %6.1f ms)\n", pb, cb);
    std::printf("  razón:          %7.2f     (cpu %6.2f)\n", pp / pb, cb > 0 ? cp / cb : -1.0);
    const double porRonda = mediana(razones);
    std::printf("  razón de cada ronda, mediana: %.2f\n", porRonda);
    // The fastest start of each: on a loaded machine the one least disturbed by the others.
    const double mp = minimo(pP), mb = minimo(pB), mcp = minimo(cP), mcb = minimo(cB);
    std::printf("mínimo de %d\n", veces);
    std::printf("  cliepro:        %7.1f ms  (cpu %6.1f ms)\n", mp, mcp);
    std::printf("  ventana simple: %7.1f ms  (cpu %6.1f ms)\n", mb, mcb);
    std::printf("  razón:          %7.2f     (cpu %6.2f)\n", mp / mb, mcb > 0 ? mcp / mcb : -1.0);
    benchveredicto::veredicto("arranque", motor, "arranque hasta las primeras filas / ventana desnuda, mediana (" + nombre + ")",
                              porRonda, 1.5, "x");
    benchveredicto::veredicto("arranque", motor, "arranque hasta las primeras filas / ventana desnuda, mínimo (" + nombre + ")",
                              mp / mb, 1.5, "x");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchdb::claveEnCache();
    const QString base = benchdb::carpetaCache();
    const QString programa = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TV_CLIEPRO_EXE);
    const int veces = qMax(1, qEnvironmentVariableIntValue("TV_BENCH_ARRANQUES") ?: 7);
    // The demo company, and one of 1,000,000 accounts (TV_BENCH_ARRANQUE_CUENTAS, 0 to leave it out).
    const int grande = qEnvironmentVariableIsSet("TV_BENCH_ARRANQUE_CUENTAS")
                           ? qEnvironmentVariableIntValue("TV_BENCH_ARRANQUE_CUENTAS")
                           : 1000000;
    struct Caso {
        QString carpeta; // SQLite
        QString basePg;  // PostgreSQL
        int cuentas;
        std::string nombre;
    };
    std::vector<Caso> casos{
        {base + QStringLiteral("/arranque"), QStringLiteral("tv_bench_arranque"), 0, "empresa de demostración"}};
    if (grande > 0)
        casos.push_back({base + QStringLiteral("/arranque_%1").arg(grande), QStringLiteral("tv_bench_arranque_%1").arg(grande),
                         grande, "empresa de " + std::to_string(grande) + " cuentas"});
    bool ok = true;
    for (const Caso& c : casos)
        ok = empresa(c.carpeta, c.cuentas) && medir(programa, empresaSqlite(c.carpeta), "sqlite", c.nombre, veces) && ok;
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (!pg.isEmpty()) {
        g_usuarioPg = benchdb::pgItem(pg, QStringLiteral("user"), QStringLiteral("postgres"));
        for (const Caso& c : casos) {
            const auto e = empresaPg(pg, c.basePg, c.cuentas);
            ok = e && medir(programa, *e, "postgres", c.nombre, veces) && ok;
        }
    }
    if (!ok) return 1;
    return benchveredicto::incumplidas() == 0 ? 0 : 3;
}
