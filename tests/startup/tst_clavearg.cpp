// The session's password leaves the process's arguments once it is read: what ps and
// /proc/<pid>/cmdline show, first for argument strings laid out as the system lays them (one
// block, each string NUL-ended), then for a started program.
#include "support/tvtest.h"
#include "platform/process.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

namespace {

// What /proc/<pid>/cmdline gives for the process: its argument block.
QByteArray lineaDeProceso(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstClaveArgumentos : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void borraLaClaveEnSuLugar_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QStringList>("quedan");
        QTest::newRow("one session text")
            << QStringList{" ; @server=S; @dbname=D; @usuario=U; @Password=Secreto1; @ParametroAdicional=1C1;"}
            << QStringList{" ; @server=S; @dbname=D; @usuario=U; @Password; @ParametroAdicional=1C1;"};
        QTest::newRow("split by the shell, value runs on")
            << QStringList{"@server=S;", "@PASSWORD", "=", "Secreto1", "dos;", "@Caja=2;"}
            << QStringList{"@server=S;", "@PASSWORD", "", "", ";", "@Caja=2;"};
        QTest::newRow("last item, no end")
            << QStringList{"@server=S; @password = Secreto1"} << QStringList{"@server=S; @password"};
        QTest::newRow("twice") << QStringList{"@Password=a;@Password=Secreto1;"} << QStringList{"@Password;@Password;"};
        QTest::newRow("no password") << QStringList{"@server=S;", "@dbname=D;"} << QStringList{"@server=S;", "@dbname=D;"};
    }
    // clang-format on
    void borraLaClaveEnSuLugar() {
        QFETCH(QStringList, argumentos);
        QFETCH(QStringList, quedan);
        // One block, as the kernel lays out a program's arguments.
        QByteArray bloque = "cliepro";
        bloque.append('\0');
        std::vector<qsizetype> inicios;
        for (const QString& a : argumentos) {
            inicios.push_back(bloque.size());
            bloque.append(a.toUtf8());
            bloque.append('\0');
        }
        const qsizetype largo = bloque.size();
        std::vector<char*> argv{bloque.data()};
        for (qsizetype i : inicios) argv.push_back(bloque.data() + i);
        tv::borrarClaveDeArgumentos(int(argv.size()), argv.data());
        QCOMPARE(bloque.size(), largo);
        QVERIFY(!bloque.contains("Secreto1"));
        QStringList leidos;
        for (std::size_t i = 1; i < argv.size(); ++i) leidos << QString::fromUtf8(argv[i]);
        QCOMPARE(leidos, quedan);
    }

    // The program itself: while it waits on its first message (the database is not there), its
    // command line no longer holds the password.
    void elProgramaNoLaMuestra() {
        const QString programa = QCoreApplication::applicationDirPath() + "/../src/app/cliepro";
        QVERIFY2(QFile::exists(programa), qPrintable("build cliepro first: " + programa));
        QTemporaryDir dir;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
        p.setProcessEnvironment(env);
        p.start(programa, {QString(" ; @server=sqlite:%1; @dbname=NOESTA; @usuario=U; @Password=Secreto1; "
                                   "@ParametroAdicional=1; orvo@ ; @UsuarioLogeado = U; @Caja=1;")
                               .arg(dir.path())});
        QVERIFY(p.waitForStarted());
        const qint64 pid = p.processId();
        // The program wipes it in its first steps; the probe gives it a few seconds at most.
        QByteArray linea = lineaDeProceso(pid);
        for (QDeadlineTimer plazo(15000);
             (!linea.contains("@Password") || linea.contains("Secreto1")) && !plazo.hasExpired() && !p.waitForFinished(20);)
            linea = lineaDeProceso(pid);
        const bool vivo = p.state() == QProcess::Running;
        p.kill();
        p.waitForFinished();
        QVERIFY2(vivo, qPrintable("the program ended before its command line could be read: " +
                                  QString::fromLocal8Bit(p.readAllStandardError().right(500))));
        QVERIFY2(linea.contains("@Password"), linea.constData());
        QVERIFY2(!linea.contains("Secreto1"), linea.constData());
    }
};

TV_TEST(TstClaveArgumentos)
#include "tst_clavearg.moc"
