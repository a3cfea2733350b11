/*
 * Runs script files against the fixture's company database and checks what reaches the tables, the
 * error log and the returned result. init() rebuilds an empty T_LOG before each test, so its row
 * count tells which batches ran. Scripts go through temporary files whose paths are collected in
 * archivos, and cleanup() deletes them. The later tests cover temporary file names, the check on
 * users' queries and the guard that makes a connection read-only while it lives.
 */
#include "config_fixture.h"
#include "common/scripts/consultasegura.h"
#include "common/scripts/lbm_common.h"
#include "common/scripts/stuff3.h"
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

// The script runner on the pass's backend: batches, passes, the access code and the error log.
class TestStuff3 : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    tvtest::ErrorLogFolder logFolder;
    QTemporaryDir iniDir;
    QStringList archivos;

    QString script(const QString& texto) {
        const QString f = tv::EscribirArchivoTemporal(texto);
        archivos << f;
        return f;
    }
    void dropTable(const QString& t) {
        if (tv::session().gDB->gCnn().tableExists(t)) company.exec("DROP TABLE " + t);
    }
    int count(const QString& tabla) { return company.scalar("SELECT COUNT(*) FROM " + tabla).toInt(); }
    QString logText(const QString& path) {
        QFile f(path);
        // A log that cannot be opened reads as an empty string, so the contains() checks on it
        // fail instead of passing by accident.
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

private slots:
    void initTestCase() {
        // Set once, before the first init() opens the company. The file written here holds the
        // access code that the destructive-line rows are compared with.
        qputenv("TV_INI_DIR", iniDir.path().toLocal8Bit());
        QFile ini(iniDir.path() + "/ZK412qm.INI");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Seguridad]\r\nClaveScripts=QZRK@\r\n");
    }
    void init() {
        QVERIFY(company.open());
        tv::session().gParametroAdicional = "Automatica"; // no log opened on the desktop
        // T_B in particular must be gone, or the forward reference would already resolve in the
        // first pass.
        for (const char* t : {"T_LOG", "T_B", "T_C"}) dropTable(t);
        QVERIFY(company.exec("CREATE TABLE T_LOG (X int NULL, F varchar(20) NULL)"));
        tv::msgbox::scriptAnswers({});
        tv::msgbox::clearShown();
    }
    void cleanup() {
        for (const QString& f : archivos) QFile::remove(f);
        archivos.clear();
        // Takes away the callback a test may have set, because that lambda holds references to the
        // test's local variables.
        tv::stuff3::setPedirClave({});
        tv::msgbox::stopScripting();
    }

    // Pass 1 fails the insert into a table made later; pass 2 runs that batch alone, so the batch
    // that already ran is not repeated.
    void forwardReferenceRunsAgainOnlyTheFailedBatch() {
        bool clave = false;
        const auto r = tv::stuff3::Ejecutar(script("INSERT INTO T_LOG (X) VALUES (1)\nGO\n"
                                                   "INSERT INTO T_B (X) VALUES (7)\nGO\n"
                                                   "CREATE TABLE T_B (X int NULL)\nGO\n"),
                                            nullptr, QString(), clave, false);
        QVERIFY(r.ok());
        QCOMPARE(r.pasadas, 2);
        // Batches are counted per attempt: three in pass 1, one of which fails, plus the failed
        // one again in pass 2, which makes 4.
        QCOMPARE(r.lotesEjecutados, 4);
        QCOMPARE(count("T_LOG"), 1);
        QCOMPARE(company.scalar("SELECT X FROM T_B").toInt(), 7);
    }

    // A reference that never resolves is logged after the last pass and reported.
    void unresolvedReferenceIsLogged() {
        bool clave = false;
        const auto r = tv::stuff3::Ejecutar(script("INSERT INTO T_NUNCA (X) VALUES (1)\n"), nullptr, QString(), clave, false);
        // The runner uses up all 20 passes, yet the error is logged once and not once per pass.
        QCOMPARE(r.pasadas, 20);
        QCOMPARE(r.erroresRegistrados, 1);
        QVERIFY(!r.ok());
        QVERIFY(logText(r.archivoLog).contains("INSERT INTO T_NUNCA"));
    }

    // A failing batch is logged with its text and the run goes on; comments, the byte-order mark and
    // lower-case separators behave as the suite's scripts expect; placeholders give ISO dates.
    void failuresAreLoggedAndTheRunGoesOn() {
        bool clave = false;
        // The script holds three real batches. Only the middle one is broken, so rows 1 and 3 are
        // expected and T_LOG ends with 2. The "/" line closes the last batch as GO does.
        const auto r = tv::stuff3::Ejecutar(script(QString(QChar(0xFEFF)) +
                                                   "-- comentario\n"
                                                   "INSERT INTO T_LOG (X, F) VALUES (1, '<DATE>')\nGO\n"
                                                   "INSERT INTO T_LOG (X) VALUES ('no es numero' +)\ngo\nGO\n\n"
                                                   "INSERT INTO T_LOG (X, F) VALUES (3, '<date>')\n/\n"),
                                            nullptr, QString(), clave, false);
        QCOMPARE(r.erroresRegistrados, 1);
        QCOMPARE(count("T_LOG"), 2);
        QCOMPARE(company.scalar("SELECT F FROM T_LOG WHERE X = 1").toString(), QDate::currentDate().toString(Qt::ISODate));
        // The placeholder is matched by letter case: the upper-case form became today's date,
        // while the lower-case one is stored as plain text.
        QCOMPARE(company.scalar("SELECT F FROM T_LOG WHERE X = 3").toString(), QString("<date>"));
        const QString log = logText(r.archivoLog);
        QVERIFY(log.contains(QString(112, '*')));
        QVERIFY(log.contains("'no es numero' +)\r\ngo")); // a lower-case "go" is no separator
    }

    // A lower-case drop asks for the access code (letter case of the code ignored); a wrong one
    // runs nothing; an upper-case drop asks nothing.
    // clang-format off
    void destructiveLinesNeedTheAccessCode_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("pregunta");
        QTest::addColumn<bool>("corre");
        QTest::newRow("wrong code") << "drop table T_C" << "otra" << true << false;
        QTest::newRow("right code, other case") << "drop table T_C" << "qzrk@" << true << true;
        QTest::newRow("upper case") << "DROP TABLE T_C" << "" << false << true;
    }
    // clang-format on
    void destructiveLinesNeedTheAccessCode() {
        QFETCH(QString, linea);
        QFETCH(QString, respuesta);
        QFETCH(bool, pregunta);
        QFETCH(bool, corre);
        QVERIFY(company.exec("CREATE TABLE T_C (X int NULL)"));
        int preguntas = 0;
        // Stands in for the prompt: it counts how often the code is asked for and returns the
        // row's answer.
        tv::stuff3::setPedirClave([&](const QString&, const QString&) {
            ++preguntas;
            return respuesta;
        });
        bool clave = false;
        const auto r = tv::stuff3::Ejecutar(script("INSERT INTO T_LOG (X) VALUES (1)\nGO\n" + linea + "\nGO\n"), nullptr,
                                            QString(), clave, false);
        QCOMPARE(preguntas, pregunta ? 1 : 0);
        // clave is passed by reference and comes back true only when the code was asked for and
        // accepted.
        QCOMPARE(clave, pregunta && corre);
        // The harmless insert comes before the drop in the script. A count of 0 after a wrong code
        // therefore shows that the question is asked before the first batch runs, not when the
        // drop is reached.
        QCOMPARE(count("T_LOG"), corre ? 1 : 0);
        QCOMPARE(r.claveRechazada, !corre);
        QCOMPARE(tv::session().gDB->gCnn().tableExists("T_C"), !corre);
        dropTable("T_C");
    }

    void uniqueTemporaryFiles() {
        const QString a = tv::NombreArchivoTemporal(), b = tv::NombreArchivoTemporal();
        // Asking for a name also creates the file, as the exists() check shows, so both have to be
        // listed for deletion.
        archivos << a << b;
        QVERIFY(!a.isEmpty() && a != b);
        QVERIFY(QFile::exists(a));
        QVERIFY(a.endsWith(".tmp"));
        // Eight characters of name plus the four of ".tmp".
        QCOMPARE(QFileInfo(a).fileName().size(), 12);
    }

    // Users' queries: exactly one SELECT; refused ones are listed with what they would do.
    // clang-format off
    void userQueries_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("aceptada");
        // UPDATE sits inside a string and delete inside a comment, so the check cannot be a plain
        // search for forbidden words.
        QTest::newRow("select") << "SELECT * FROM T_LOG WHERE F LIKE '%UPDATE%' -- delete" << true;
        QTest::newRow("with") << "WITH a (n) AS (SELECT X FROM T_LOG), b AS (SELECT 1 AS z) SELECT * FROM a, b" << true;
        QTest::newRow("bracketed name") << "SELECT [Update] FROM T_LOG" << true;
        QTest::newRow("delete") << "DELETE FROM T_LOG" << false;
        QTest::newRow("two statements") << "SELECT 1; DELETE FROM T_LOG" << false;
        QTest::newRow("exec") << "EXEC sp1_getCfg 'X'" << false;
        QTest::newRow("go line") << "SELECT 1\nGO\nDROP TABLE T_LOG" << false;
        // It starts like a permitted query but would create a table.
        QTest::newRow("select into") << "SELECT * INTO T_COPIA FROM T_LOG" << false;
        // A WITH is judged by the statement after its named queries, not by its first word.
        QTest::newRow("with delete") << "WITH a AS (SELECT 1 AS x) DELETE FROM T_LOG" << false;
        QTest::newRow("empty") << "  " << false;
    }
    // clang-format on
    void userQueries() {
        QFETCH(QString, sql);
        QFETCH(bool, aceptada);
        QCOMPARE(tv::RevisarConsultaUsuario(sql).aceptada, aceptada);
    }

    void markerInUserTextIsIgnored() {
        const auto r = tv::RevisarConsultaUsuario("SELECT * FROM @ADMIN_MA_CUENTAS WHERE x = '@admin_y'");
        QVERIFY(r.aceptada);
        // The marker is removed from the table name but kept inside the quoted string, which is
        // the user's data.
        QCOMPARE(r.sql, QString("SELECT * FROM MA_CUENTAS WHERE x = '@admin_y'"));
    }

    // Inside the read-only run nothing is written; afterwards the connection writes again.
    void readOnlyRunWritesNothing() {
        tv::db::Connection& c = tv::session().gDB->gCnn();
        {
            // The inner block sets the guard's lifetime: it is destroyed at the closing brace,
            // before the row count and the write that follow.
            tv::SoloLectura guardia(c, 30);
            QVERIFY2(guardia.activa(), qPrintable(guardia.error()));
            tv::db::Connection& u = guardia.conexion();
            auto rs = u.executeSingle("SELECT COUNT(*) FROM T_LOG");
            QVERIFY(rs && rs->isOpen());
            // Empties the error list before the insert that is meant to fail, and again afterwards
            // so that its error is not left on the connection.
            u.errors().clear();
            QVERIFY(!u.exec("INSERT INTO T_LOG (X) VALUES (5)"));
            u.errors().clear();
        }
        // Checks the table itself: the insert must not only report failure but also leave no row.
        QCOMPARE(count("T_LOG"), 0);
        QVERIFY(c.exec("INSERT INTO T_LOG (X) VALUES (6)"));
        QCOMPARE(count("T_LOG"), 1);
    }
};

TV_DB_TEST(TestStuff3)
#include "tst_stuff3.moc"
