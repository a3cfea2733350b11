/*
 * Runs the sqlrun tool as a child process and checks its output, its reported errors and its exit
 * code. A new database is made before each data row, so scripts can use fixed table names. The
 * helper run sends the script to standard input, together with the arguments of the backend under
 * test, and collects the outcome. Output is compared in full, while of the error lines in the
 * script tests only the leading number counts. Two runs inside one test function share a database,
 * so the second sees what the first left there.
 */
#include "support/tvtest.h"
#include "support/testdb.h"
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Relative to the folder of the test program: sqlrun gives <that folder>/../tools/sqlrun/sqlrun.
QString toolPath(const QString& name) { return QCoreApplication::applicationDirPath() + "/../tools/" + name + "/" + name; }

struct Run {
    QString out, err;
    // Stays at -1 unless the process ends normally, so a crash cannot match an expected code of 0,
    // 1 or 2.
    int exitCode = -1;
};

} // namespace

class TestSqlrun : public QObject {
    Q_OBJECT

    std::unique_ptr<tvtest::TestDatabase> m_db;

    // Needs the database made by init. For PostgreSQL the name and user are filled in by one arg
    // call, so a "%4" inside the name would not be taken for the user's place.
    QStringList databaseArgs() const {
        if (tvtest::backend() == tv::db::Backend::PostgreSQL)
            return {"--backend", "postgres", "--database",
                    QString("host=%1 port=%2 dbname=%3 user=%4")
                        .arg(tvtest::pgHost())
                        .arg(tvtest::pgPort())
                        .arg(m_db->name(), m_db->user())};
        return {"--backend", "sqlite", "--database", m_db->filePath()};
    }

    Run run(const QString& script, const QStringList& extra = {}) {
        QProcess p;
        p.start(toolPath("sqlrun"), databaseArgs() + extra);
        // QVERIFY returns without a value, so it cannot be used in a function that returns a Run;
        // qFatal ends the whole test program instead.
        if (!p.waitForStarted(10000)) qFatal("sqlrun did not start: %s", qPrintable(toolPath("sqlrun")));
        p.write(script.toUtf8());
        // Closing the channel marks the end of the script. Many scripts here have no GO after
        // their last batch, so end of input is what completes it.
        p.closeWriteChannel();
        // Qt collects both output channels while it waits, so a long output does not fill a pipe
        // and stall the tool.
        p.waitForFinished(60000);
        Run r;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }

private slots:
    // A failure here makes Qt Test skip the other tests, with a clearer message than the qFatal in
    // run.
    void initTestCase() { QVERIFY2(QFile::exists(toolPath("sqlrun")), qPrintable("build sqlrun first: " + toolPath("sqlrun"))); }
    void init() { m_db = std::make_unique<tvtest::TestDatabase>(); }
    // Without this, the next init would build its new database before the old one was let go.
    void cleanup() { m_db.reset(); }

    // clang-format off
    void statements_data() {
        // A row that lists errors expects exit code 1, even when later batches succeed; the others
        // expect 0.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("errors");   // numbers, in order
        QTest::addColumn<int>("exitCode");

        QTest::newRow("values and NULL, tab separated")
            << "SELECT 1, 'a', NULL" << "1\ta\tNULL\n" << QStringList{} << 0;
        QTest::newRow("GO in any case, blanks around")
            << "SELECT 1\n  go  \nSELECT 2\nGo\n" << "1\n2\n" << QStringList{} << 0;
        QTest::newRow("dates as ISO 8601")
            << "CREATE TABLE T (d datetime)\nGO\nINSERT INTO T (d) VALUES ('2024-03-05 14:30:00')\nGO\nSELECT d FROM T"
            << "2024-03-05T14:30:00\n" << QStringList{} << 0;
        // Descending order puts n = 2 first and TOP 1 keeps that row alone; its t is 'b', so the
        // text becomes b!.
        QTest::newRow("dialect rewritten: TOP, hints, ISNULL, + of texts")
            << "CREATE TABLE R (n int, t varchar(10))\nGO\nINSERT INTO R (n, t) VALUES (1, NULL)\nGO\n"
               "INSERT INTO R (n, t) VALUES (2, 'b')\nGO\n"
               "SELECT TOP 1 n, ISNULL(t, 'x') + '!' FROM R with(nolock) ORDER BY n DESC"
            << "2\tb!\n" << QStringList{} << 0;
        QTest::newRow("apostrophes and O'Brien")
            << "SELECT 'O''Brien'" << "O'Brien\n" << QStringList{} << 0;
        // The tab between the two columns is a real one; those inside a value come out as a
        // backslash and a letter, so a row stays on one line and its columns can be told apart.
        QTest::newRow("tab and line break inside a text are escaped")
            << "SELECT 'a\tb', 'c\nd'" << "a\\tb\tc\\nd\n" << QStringList{} << 0;
        QTest::newRow("failure goes on with the next batch")
            << "SELECT * FROM NO_EXISTE\nGO\nSELECT 2" << "2\n" << QStringList{"208"} << 1;
        QTest::newRow("duplicate key")
            << "CREATE TABLE K (c varchar(4) NOT NULL PRIMARY KEY)\nGO\nINSERT INTO K (c) VALUES ('a')\nGO\n"
               "INSERT INTO K (c) VALUES ('a')\nGO\nSELECT COUNT(*) FROM K"
            << "1\n" << QStringList{"2627"} << 1;
        QTest::newRow("unknown column")
            << "CREATE TABLE U (a int)\nGO\nSELECT b FROM U" << "" << QStringList{"207"} << 1;
        // 'abcd' has four characters for varchar(3). It must be refused, not cut, so the count is
        // 0. SQLite does not enforce such widths by itself.
        QTest::newRow("text too long for its column")
            << "CREATE TABLE L (c varchar(3))\nGO\nINSERT INTO L (c) VALUES ('abcd')\nGO\nSELECT COUNT(*) FROM L"
            << "0\n" << QStringList{"8152"} << 1;
        QTest::newRow("nothing to run") << "\nGO\n" << "" << QStringList{} << 0;
        // The INSERT runs and the first query prints 1; the 11 and the 3 of the later queries must
        // not appear.
        QTest::newRow("a batch of several queries prints the first")
            << "CREATE TABLE B (n int)\nGO\nINSERT INTO B (n) VALUES (1)\nSELECT n FROM B\nSELECT n + 10 FROM B; SELECT 3"
            << "1\n" << QStringList{} << 0;
    }
    // clang-format on
    void statements() {
        QFETCH(QString, script);
        QFETCH(QString, out);
        QFETCH(QStringList, errors);
        QFETCH(int, exitCode);
        const Run r = run(script);
        QCOMPARE(r.out, out);
        const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
        // Compared before the loop, because a differing count would let errors.at(i) run past the
        // end of the list.
        QCOMPARE(lines.size(), errors.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines.at(i).startsWith("error " + errors.at(i) + ": "), qPrintable(lines.at(i)));
        QCOMPARE(r.exitCode, exitCode);
    }

    // A column's name, whatever it holds, names that column alone: the table is made with its
    // width kept, and nothing of the name runs as a statement of its own (table P is never made).
    // clang-format off
    void columnNamesStayNames_data() {
        QTest::addColumn<QString>("name");   // as written between brackets
        // Between double quotes, the quote in this name has to be doubled; left single, it would
        // end the name and the rest would read as SQL that makes P.
        QTest::newRow("quote closing the names it is written into")
            << "x\" CHECK(1=1)); CREATE TABLE P (a int); SELECT (1 --";
        QTest::newRow("doubled quotes") << "a\"\"b\"";
        // Inside brackets, ]] stands for one closing bracket that belongs to the name.
        QTest::newRow("bracket") << "a]]; CREATE TABLE P (a int); --";
        QTest::newRow("semicolons") << "a; CREATE TABLE P (a int);";
        QTest::newRow("line comment") << "a -- b";
        QTest::newRow("block comment markers") << "a /* b */ c */";
        QTest::newRow("apostrophe") << "O'Brien'); CREATE TABLE P (a int); --";
    }
    // clang-format on
    void columnNamesStayNames() {
        QFETCH(QString, name);
        const QString col = "[" + name + "]";
        // Five batches: the table is made, 'abc' goes in, 'abcdef' is too long for five
        // characters, the SELECT prints abc, and the count fails because P does not exist. That
        // leaves one output line and two errors, in this order.
        const Run r = run("CREATE TABLE [T] (" + col +
                          " VARCHAR(5))\nGO\n"
                          "INSERT INTO [T] (" +
                          col +
                          ") VALUES ('abc')\nGO\n"
                          "INSERT INTO [T] (" +
                          col +
                          ") VALUES ('abcdef')\nGO\n"
                          "SELECT " +
                          col +
                          " FROM [T]\nGO\n"
                          "SELECT COUNT(*) FROM P");
        QCOMPARE(r.out, QString("abc\n"));
        const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).startsWith("error 8152: "), qPrintable(r.err)); // the width holds
        QVERIFY2(lines.at(1).startsWith("error 208: "), qPrintable(r.err));  // no table P
    }

    void schemaOptionCreatesTheSuiteSchema() {
        // The script makes no tables itself, so counts of 0 without errors show that the option
        // made both, and left them empty, before the batches ran.
        Run r = run("SELECT COUNT(*) FROM TA_CONFIGURACION\nGO\nSELECT COUNT(*) FROM VT_CLIENTES", {"--schema"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QString("0\n0\n"));
        QCOMPARE(r.exitCode, 0);
        r = run("SELECT COUNT(*) FROM MA_CUENTAS", {"--schema"}); // a second time: nothing to do
        QCOMPARE(r.out, QString("0\n"));
        QCOMPARE(r.exitCode, 0);
    }

    void badArguments() {
        // Started by hand, since run would put valid database arguments first. Exit code 2 sets
        // refused arguments apart from failed statements, which give 1.
        QProcess p;
        p.start(toolPath("sqlrun"), {"--backend", "oracle", "--database", "x"});
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardOutput().isEmpty());
        QVERIFY(!p.readAllStandardError().isEmpty());
    }
};
TV_DB_TEST(TestSqlrun)

#include "tst_sqlrun.moc"
