#include "tvtest.h"
#include "restablecer.h"
#include "testdb.h"
#include <QApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>

// Qt 6.4's test library keeps the skip of one class's initTestCase in a process-wide flag that
// only the next test function clears: every class run after it in the same process would run
// none of its tests and still report "0 failed". The runner clears the flag between classes
// through the library's own (exported, unpublished) setter.
class QTestResult {
public:
    static void setSkipCurrentTest(bool value);
};

namespace tvtest {
namespace {
struct Entry {
    const char* name;
    std::function<QObject*()> factory;
    bool touchesSql;
};
QList<Entry>& registry() {
    static QList<Entry> r;
    return r;
}
// The process's environment as it was before a class ran is put back after it: a class that
// points TV_INI_DIR (or any other variable) at a folder of its own must not leave the next class
// reading that folder, which is gone by then.
void restablecerEntorno(const QProcessEnvironment& antes) {
    const QProcessEnvironment ahora = QProcessEnvironment::systemEnvironment();
    for (const QString& k : ahora.keys())
        if (!antes.contains(k)) qunsetenv(qPrintable(k));
    for (const QString& k : antes.keys())
        if (ahora.value(k) != antes.value(k)) qputenv(qPrintable(k), antes.value(k).toLocal8Bit());
}
} // namespace

void registerTest(const char* name, std::function<QObject*()> factory, bool touchesSql) {
    registry().append({name, std::move(factory), touchesSql});
}

} // namespace tvtest

// Arguments: [-class Name[,Name...]] followed by QtTest's own arguments (functions, -v2, ...).
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The user's own folders are never touched: the data folder (registered connections) and the
    // configuration folder (company key, INI file) of every test live in a folder of the run.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qunsetenv("TV_DATA_DIR");
    // The embedded browser (loaded by the tests that use it) draws in software: a build machine
    // has no GPU, and the offscreen platform no OpenGL.
    if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").isEmpty()) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (qgetenv("QT_QUICK_BACKEND").isEmpty()) qputenv("QT_QUICK_BACKEND", "software");
    if (qgetenv("QT_LOGGING_RULES").isEmpty()) qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    QStringList only;
    const int ci = args.indexOf("-class");
    if (ci > 0 && ci + 1 < args.size()) {
        only = args.at(ci + 1).split(',');
        args.remove(ci, 2);
    }
    const bool pgPass = tvtest::backend() == tv::db::Backend::PostgreSQL;
    if (pgPass && !tvtest::postgresAvailable()) {
        std::fprintf(stderr, "TV_TEST_BACKEND=postgres but TV_TEST_PG names no reachable server\n");
        return 2;
    }
    int failed = 0, ran = 0;
    for (const auto& e : tvtest::registry()) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(e.name))) continue;
        if (pgPass && !e.touchesSql) continue;
        const QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        std::unique_ptr<QObject> obj(e.factory());
        ++ran;
        if (QTest::qExec(obj.get(), args) != 0) ++failed;
        QTestResult::setSkipCurrentTest(false);
        // The class's own windows and doubles go first, then what it may have left installed.
        obj.reset();
        tvtest::restablecerTrasClase();
        tvtest::restablecerEntorno(entorno);
    }
    std::fprintf(stderr, "%d test classes run on %s, %d failed\n", ran, pgPass ? "PostgreSQL" : "SQLite", failed);
    return failed == 0 ? 0 : 1;
}
