// The data-access object's connection text with values that hold ';', '=' and quotes: it opens
// with them, and a password in any of its written forms stays out of the log and the boxes.
#include "support/testdb.h"
#include "support/tvtest.h"
#include "platform/msgbox.h"
#include "data/db_dll.h"
#include "data/session.h"
#include <QDir>
#include <QTemporaryDir>
#include <libpq-fe.h>

// The session is installed afresh around each test, so neither connection settings nor scripted
// answers carry over to the next one.
class TestDbDllConnText : public QObject {
    Q_OBJECT

private slots:
    void init() { tv::installSession(); }
    void cleanup() {
        tv::msgbox::stopScripting();
        tv::installSession();
    }

    void opensWithOddValues() {
        // One value with a semicolon, an equals sign and both kinds of quote. Written unquoted
        // into a connection text it would end at the first semicolon, leaving just p.
        const QString password = "p;w=\"x'";
        tv::DB_Dll db;
        QTemporaryDir dir;
        // Stays null on SQLite, and the check after the open uses that to skip the PostgreSQL
        // part.
        std::unique_ptr<tvtest::TestDatabase> pgDb;
        if (tvtest::backend() == tv::db::Backend::SQLite) {
            const QString folder = dir.filePath("da;tos=1");
            QVERIFY(QDir().mkpath(folder));
            db.gServidor = "sqlite:" + folder;
            db.gDBName = "EM;P=1";
            db.gUsuario = "ana;b";
            tv::db::Connection maker;
            maker.createDatabase = true;
            QVERIFY(maker.open(tv::db::conntext::item("Data Source", db.gServidor) +
                               tv::db::conntext::item("Initial Catalog", db.gDBName)));
        } else {
            pgDb = std::make_unique<tvtest::TestDatabase>();
            tvtest::pgAdmin("DROP ROLE IF EXISTS \"ana;b=1\"");
            // The role gets no password, so the open succeeds only where the server's login rules
            // ask for none. What is tested is the text that arrives, which PQpass reads back from
            // libpq.
            QVERIFY(tvtest::pgAdmin("CREATE ROLE \"ana;b=1\" LOGIN SUPERUSER"));
            db.gServidor = pgDb->server();
            db.gDBName = pgDb->name();
            db.gUsuario = "ana;b=1";
        }
        db.gUserPassWord = password;
        db.OpenServerADODB(false, 3, "", false, false);
        QVERIFY2(db.gOpenFlag, qPrintable(db.gCnn().errors().isEmpty() ? QString() : db.gCnn().errors().first().description));
        QCOMPARE(db.gCnn().target().password, password);
        QCOMPARE(db.gCnn().target().user, db.gUsuario);
        QCOMPARE(db.gCnn().defaultDatabase, db.gDBName);
        if (pgDb) {
            QCOMPARE(QString::fromUtf8(PQpass(static_cast<PGconn*>(db.gCnn().nativeHandle()))), password);
            // Closed by hand because locals are destroyed in reverse order: pgDb would go before
            // db, with this connection still open on its database.
            db.gCnn().close();
            tvtest::pgAdmin("DROP ROLE IF EXISTS \"ana;b=1\"");
        }
    }

    // clang-format off
    void passwordsStayOutOfTheLog_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Fallo con Server=s;Pwd=Secreto1;Database =d";
        // A mask that stopped at the first semicolon would leave reto=1 behind. In the next row,
        // one that took the doubled quote for the closing quote would leave reto1.
        QTest::newRow("quoted, with ; and =") << "Fallo con Server=s;Password=\"Sec;reto=1\";Database =d";
        QTest::newRow("quoted, doubled quote") << "Fallo con Pwd=\"Sec\"\";reto1\";UId=u";
        QTest::newRow("single quotes") << "Fallo con PWD = 'Sec;re''to1' ; UId=u";
    }
    // clang-format on
    void passwordsStayOutOfTheLog() {
        QFETCH(QString, text);
        QTemporaryDir dir;
        tv::DB_Dll db;
        db.gLogErr = dir.path() + "/TVERR.LOG";
        tv::msgbox::scriptAnswers({tv::vbCancel});
        db.TratamientoErrores(tv::ErrorInfo::make(5, text, "x"), 5, "r");
        QFile f(db.gLogErr);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray log = f.readAll();
        // The halves are looked for separately because quoting can split the password: finding
        // either one means part of it got through.
        QVERIFY2(!log.contains("Sec") && !log.contains("reto"), log.constData());
        const QString prompt = tv::msgbox::shown().last().prompt;
        QVERIFY2(!prompt.contains("Sec") && !prompt.contains("reto"), qPrintable(prompt));
        // Shows that the text did reach the box with its password masked; an empty prompt would
        // pass the check above.
        QVERIFY(prompt.contains("***"));
    }
};
TV_DB_TEST(TestDbDllConnText)
#include "tst_dbdll_conntext.moc"
