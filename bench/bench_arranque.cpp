// Start-up: from launch to the account list's first rows on screen. Starts the program on the
// demo company (customers mode, as scripts/run.sh does) with TV_MARCA_PRIMER_PINTADO set and waits
// for its "first rows painted" line on stderr; then the same for the bare window (a plain table
// view filled through the bare SQLite API with the same first page). Runs alternate, each
// TV_BENCH_ARRANQUES times (default 7), and the medians and the minimums are printed with their
// ratios: wall time and the processor time the process had used by then.
// Offscreen unless QT_QPA_PLATFORM says otherwise (e.g. xcb under xvfb-run). An argument names
// another build of the program to measure in place of this one (to compare two builds).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

struct Medida {
    double pared = -1;   // ms
    double cpu = -1;     // ms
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

Medida arrancar(const QString& exe, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TV_MARCA_PRIMER_PINTADO"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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

double mediana(QList<double> v) {
    v.removeIf([](double x) { return x < 0; });
    if (v.isEmpty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double minimo(QList<double> v) {
    v.removeIf([](double x) { return x < 0; });
    return v.isEmpty() ? -1 : *std::min_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString carpeta = QStringLiteral(TV_BENCH_CACHE_DIR "/arranque");
    const QString archivo = carpeta + QStringLiteral("/DEMO.sqlite");
    if (!QFile::exists(archivo)) {
        QDir().mkpath(carpeta);
        QProcess g;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TV_DEMO_PASSWORD"), QStringLiteral("arranque1"));
        g.setProcessEnvironment(env);
        g.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        g.setStandardOutputFile(QProcess::nullDevice());
        g.start(QStringLiteral(TV_DEMOGEN_EXE),
                {QStringLiteral("--database"),
                 QStringLiteral("Provider=SQLOLEDB;Data Source=sqlite:%1;Initial Catalog=DEMO;").arg(carpeta)});
        if (!g.waitForFinished(600000) || g.exitCode() != 0) {
            std::fputs("no se pudo crear la empresa de demostración\n", stderr);
            return 1;
        }
    }
    const QString sesion = QStringLiteral("@Server=sqlite:%1;@DbName=DEMO;@Usuario=ADMIN;@UsuarioLogeado=ADMIN;@Password=DEMO;"
                                          "@Caja=1;@ParametroAdicional=1;").arg(carpeta);
    const QString programa = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TV_CLIEPRO_EXE);
    const int veces = qMax(1, qEnvironmentVariableIntValue("TV_BENCH_ARRANQUES") ?: 7);
    // One start of each first, not counted: the files are then in the page cache for both.
    arrancar(programa, {sesion});
    arrancar(QStringLiteral(TV_BARE_EXE), {archivo});
    QList<double> paredP, cpuP, paredB, cpuB;
    for (int i = 0; i < veces; ++i) {
        const Medida p = arrancar(programa, {sesion});
        const Medida b = arrancar(QStringLiteral(TV_BARE_EXE), {archivo});
        paredP << p.pared; cpuP << p.cpu; paredB << b.pared; cpuB << b.cpu;
    }
    const double pp = mediana(paredP), pb = mediana(paredB), cp = mediana(cpuP), cb = mediana(cpuB);
    std::printf("arranque hasta las primeras filas pintadas (mediana de %d, %s)\n", veces,
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8().constData());
    std::printf("  cliepro:        %7.1f ms  (cpu %6.1f ms)\n", pp, cp);
    std::printf("  ventana simple: %7.1f ms  (cpu %6.1f ms)\n", pb, cb);
    std::printf("  razón:          %7.2f     (cpu %6.2f)\n", pb > 0 ? pp / pb : -1.0, cb > 0 ? cp / cb : -1.0);
    // The fastest start of each: on a loaded machine the one least disturbed by the others.
    const double mp = minimo(paredP), mb = minimo(paredB), mcp = minimo(cpuP), mcb = minimo(cpuB);
    std::printf("mínimo de %d\n", veces);
    std::printf("  cliepro:        %7.1f ms  (cpu %6.1f ms)\n", mp, mcp);
    std::printf("  ventana simple: %7.1f ms  (cpu %6.1f ms)\n", mb, mcb);
    std::printf("  razón:          %7.2f     (cpu %6.2f)\n", mb > 0 ? mp / mb : -1.0, mcb > 0 ? mcp / mcb : -1.0);
    return pp > 0 && pb > 0 ? 0 : 1;
}
