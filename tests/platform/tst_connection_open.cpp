// Opening connections: the connection text and its odd values, databases that are not there,
// names that would lead elsewhere, the command time-out across transactions and the time zone
// of a session.
#include "support/tvtest.h"
#include "support/testdb.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <ctime>
#include <grp.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tv::db;

namespace {

QString firstError(const Connection& c) {
    return c.errors().isEmpty() ? QStringLiteral("(no error)") : c.errors().first().description;
}

QString pgServer() {
    return QString("pg:%1:%2").arg(tvtest::pgHost().isEmpty() ? QString("localhost") : tvtest::pgHost()).arg(tvtest::pgPort());
}

// Sets TZ for the test's own process while it lives (the library must never do it).
class ProcessZone {
public:
    explicit ProcessZone(const QByteArray& zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
        if (zone.isEmpty()) qunsetenv("TZ");
        else qputenv("TZ", zone);
        tzset();
    }
    ~ProcessZone() {
        if (m_had) qputenv("TZ", m_old);
        else qunsetenv("TZ");
        tzset();
    }
private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestConnectionOpen : public QObject {
    Q_OBJECT

private slots:
    // The writer and the reader agree on every value, and the reader takes the ADO forms
    // written by hand.
    // clang-format off
    void connectionTextValues_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");   // "Password=" + this + ";"
        QTest::newRow("plain") << "clave1" << "clave1";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("semicolon") << "ab;cd" << "\"ab;cd\"";
        QTest::newRow("equals") << "a=b" << "\"a=b\"";
        QTest::newRow("double quote doubled") << "x\"y;" << "\"x\"\"y;\"";
        QTest::newRow("apostrophe") << "O'Brien" << "\"O'Brien\"";
        QTest::newRow("blanks at the ends kept") << "  a b " << "\"  a b \"";
        QTest::newRow("blank inside needs nothing") << "a b" << "a b";
        QTest::newRow("a path with both") << "/srv/da;tos=2/x" << "\"/srv/da;tos=2/x\"";
        QTest::newRow("starts with a quote") << "\"q" << "\"\"\"q\"";
    }
    // clang-format on
    void connectionTextValues() {
        QFETCH(QString, value);
        QFETCH(QString, written);
        const QString text = conntext::item("Provider", "SQLOLEDB") + conntext::item("Password", value) +
                             conntext::item("User ID", "ana");
        QCOMPARE(text, "Provider=SQLOLEDB;Password=" + written + ";User ID=ana;");
        QCOMPARE(conntext::value(text, "password"), value);
        QCOMPARE(conntext::value(text, "USER ID"), QString("ana"));
        const ConnectionTarget t = ConnectionTarget::parse(text);
        QCOMPARE(t.password, value);
        QCOMPARE(t.user, QString("ana"));
    }

    // clang-format off
    void connectionTextReadByHand_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("user");
        QTest::newRow("single quotes, doubled inside") << "Pwd='it''s;x';UId=u;" << "it's;x" << "u";
        QTest::newRow("double quotes, blanks around") << "Pwd = \"a;b\" ; UId = u" << "a;b" << "u";
        QTest::newRow("blanks around a plain value dropped") << "Pwd=  abc  ;UId=u;" << "abc" << "u";
        QTest::newRow("key with a blank before =") << "Database =D;Pwd=p;UID=u" << "p" << "u";
        QTest::newRow("first item of a key wins") << "Pwd=one;Pwd=two;UId=u" << "one" << "u";
        QTest::newRow("a word without = is no item") << "junk;Pwd=p;UId=u" << "p" << "u";
        QTest::newRow("quoted value holding a key") << "Pwd=\"x;UId=evil\";UId=u;" << "x;UId=evil" << "u";
        QTest::newRow("unterminated quote runs to the end") << "UId=u;Pwd=\"abc" << "abc" << "u";
    }
    // clang-format on
    void connectionTextReadByHand() {
        QFETCH(QString, text);
        QFETCH(QString, password);
        QFETCH(QString, user);
        const ConnectionTarget t = ConnectionTarget::parse(text);
        QCOMPARE(t.password, password);
        QCOMPARE(t.user, user);
    }

    // A value with ';', '=' and quotes reaches the backend whole: a SQLite folder and database
    // name, a PostgreSQL login and password.
    void oddValuesReachTheBackend() {
        if (tvtest::backend() == Backend::SQLite) {
            QTemporaryDir dir;
            const QString folder = dir.filePath("da;tos=1 'x\"");
            QVERIFY(QDir().mkpath(folder));
            const QString text = conntext::item("Provider", "SQLOLEDB") + conntext::item("Data Source", "sqlite:" + folder) +
                                 conntext::item("Initial Catalog", "emp;r=esa") + conntext::item("Password", "p;w=\"'");
            Connection c;
            c.createDatabase = true;
            QVERIFY2(c.open(text), qPrintable(firstError(c)));
            QCOMPARE(c.target().password, QString("p;w=\"'"));
            QVERIFY(QFile::exists(folder + "/emp;r=esa.sqlite"));
            QCOMPARE(c.defaultDatabase, QString("emp;r=esa"));
            return;
        }
        const QString role = "us;er=\"x'";
        const QString password = "cl;av=e\"'";
        tvtest::TestDatabase db;
        QString err;
        tvtest::pgAdmin("DROP ROLE IF EXISTS \"us;er=\"\"x'\"");
        QVERIFY2(tvtest::pgAdmin("CREATE ROLE \"us;er=\"\"x'\" LOGIN SUPERUSER", &err), qPrintable(err));
        const QString text = conntext::item("Provider", "SQLOLEDB") + conntext::item("Data Source", pgServer()) +
                             conntext::item("Initial Catalog", db.name()) + conntext::item("User ID", role) +
                             conntext::item("Password", password);
        {
            Connection c;
            QVERIFY2(c.open(text), qPrintable(firstError(c)));
            auto rs = c.executeNative("SELECT CAST(SESSION_USER AS text)");
            QVERIFY(rs->isOpen());
            QCOMPARE(rs->value(0).toString(), role);
            // The test server trusts every login: what libpq was handed shows the password went whole.
            QCOMPARE(QString::fromUtf8(PQpass(static_cast<PGconn*>(c.nativeHandle()))), password);
        }
        tvtest::pgAdmin("DROP ROLE IF EXISTS \"us;er=\"\"x'\"");
    }

    // A replica's connection, kept for the session to take a few rows per save, reads the file's
    // pages into its cache; any other maps the file (a list reads its pages in place).
    // clang-format off
    void fewRowsAtATimeLeavesTheFileUnmapped_data() {
        QTest::addColumn<bool>("pocasFilas");
        QTest::addColumn<qint64>("mapa");
        QTest::newRow("main connection") << false << qint64(1073741824);
        QTest::newRow("replica") << true << qint64(0);
    }
    // clang-format on
    void fewRowsAtATimeLeavesTheFileUnmapped() {
        if (tvtest::backend() != Backend::SQLite) QSKIP("a server's files are its own");
        QFETCH(bool, pocasFilas);
        QFETCH(qint64, mapa);
        QTemporaryDir dir;
        const QString text = conntext::item("Provider", "SQLOLEDB") + conntext::item("Data Source", "sqlite:" + dir.path()) +
                             conntext::item("Initial Catalog", "replica");
        Connection c;
        c.createDatabase = true;
        c.fewRowsAtATime = pocasFilas;
        QVERIFY2(c.open(text), qPrintable(firstError(c)));
        auto rs = c.executeNative("PRAGMA mmap_size");
        QVERIFY(rs && rs->isOpen() && !rs->eof());
        QCOMPARE(rs->value(0).toLongLong(), mapa);
    }

    // A database that is not there: SQL Server's "cannot open database", and no file left behind;
    // an explicit creation makes it.
    // clang-format off
    void missingDatabaseIsNotCreated_data() {
        QTest::addColumn<bool>("fileForm");   // SQLite: "sqlite:<file>" rather than folder + name
        QTest::newRow("by name") << false;
        QTest::newRow("by file") << true;
    }
    // clang-format on
    void missingDatabaseIsNotCreated() {
        QFETCH(bool, fileForm);
        QTemporaryDir dir;
        QString text, file;
        if (tvtest::backend() == Backend::SQLite) {
            file = dir.filePath("NOESTA.sqlite");
            text = fileForm ? conntext::item("Data Source", "sqlite:" + file)
                            : conntext::item("Data Source", "sqlite:" + dir.path()) + conntext::item("Initial Catalog", "NOESTA");
        } else {
            if (fileForm) QSKIP("a server database has no file form");
            text = conntext::item("Data Source", pgServer()) + conntext::item("Initial Catalog", "no_esta_db") +
                   conntext::item("User ID", tvtest::pgUser());
        }
        Connection c;
        QVERIFY(!c.open(text));
        QCOMPARE(c.state(), 0);
        QCOMPARE(c.errors().first().nativeError, nativeerr::CannotOpen);
        if (tvtest::backend() != Backend::SQLite) return;
        QVERIFY2(c.errors().first().description.contains("No se puede abrir la base de datos \"NOESTA\""),
                 qPrintable(firstError(c)));
        QVERIFY(!QFile::exists(file));
        QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

        Connection maker;
        maker.createDatabase = true;
        QVERIFY2(maker.open(text), qPrintable(firstError(maker)));
        QVERIFY(maker.exec("CREATE TABLE T (A int)"));
        maker.close();
        QVERIFY(QFile::exists(file));
        // The new file is its owner's alone, whatever the process's umask.
        constexpr auto kOtros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                QFileDevice::WriteOther;
        QCOMPARE(QFile::permissions(file) & kOtros, QFileDevice::Permissions());
        QVERIFY2(c.open(text), qPrintable(firstError(c))); // there now: opens without the option
        QVERIFY(c.tableExists("T"));
    }

    // A company this user may read but not write (the file, or the folder its journal files go
    // in): refused in plain words that say so, not with SQLite's "unable to open database file".
    // clang-format off
    void empresaDeSoloLectura_data() {
        QTest::addColumn<bool>("carpeta");
        QTest::newRow("read-only file") << false;
        QTest::newRow("read-only folder") << true;
    }
    // clang-format on
    void empresaDeSoloLectura() {
        QFETCH(bool, carpeta);
        if (tvtest::backend() != Backend::SQLite) QSKIP("the permissions of a company's file");
        QTemporaryDir dir;
        const QString text = conntext::item("Data Source", "sqlite:" + dir.path()) + conntext::item("Initial Catalog", "EMPRESA");
        {
            Connection maker;
            maker.createDatabase = true;
            QVERIFY2(maker.open(text), qPrintable(firstError(maker)));
            QVERIFY(maker.exec("CREATE TABLE T (A int)"));
        }
        const QString file = dir.filePath("EMPRESA.sqlite");
        QVERIFY(QFile::exists(file));
        constexpr auto kLeer = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        constexpr auto kEntrar = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        constexpr auto kEscribir = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        QVERIFY(QFile::setPermissions(file, carpeta ? kLeer | kEscribir : kLeer));
        QVERIFY(QFile::setPermissions(dir.path(), carpeta ? kLeer | kEntrar : kLeer | kEntrar | QFileDevice::WriteOwner));
        // The open runs in a child process, as an unprivileged user where the test runs as the
        // administrator (whom no permission stops); it tells what it got through a pipe.
        int tubo[2];
        QVERIFY(pipe(tubo) == 0);
        const pid_t hijo = fork();
        QVERIFY(hijo >= 0);
        if (hijo == 0) {
            ::close(tubo[0]);
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
            Connection c;
            const bool abierta = c.open(text);
            const QByteArray r = (abierta ? QByteArray("abierta")
                                          : QByteArray::number(c.errors().first().nativeError) + '|' + firstError(c).toUtf8());
            const ssize_t n = ::write(tubo[1], r.constData(), size_t(r.size()));
            _exit(n == r.size() ? 0 : 3);
        }
        ::close(tubo[1]);
        QByteArray leido;
        char buf[512];
        for (ssize_t n; (n = ::read(tubo[0], buf, sizeof buf)) > 0;) leido.append(buf, int(n));
        ::close(tubo[0]);
        int estado = 0;
        waitpid(hijo, &estado, 0);
        QFile::setPermissions(dir.path(), kLeer | kEntrar | QFileDevice::WriteOwner);
        QVERIFY2(WIFEXITED(estado) && WEXITSTATUS(estado) == 0, qPrintable(QString::number(estado)));
        const QString r = QString::fromUtf8(leido);
        QCOMPARE(r.section('|', 0, 0).toInt(), nativeerr::ReadOnlyDatabase);
        QVERIFY2(r.contains("La empresa \"EMPRESA\" solo puede abrirse para leer") && r.contains(file), qPrintable(r));
    }

    // The statement runner makes a SQLite file only when asked to lay the schema in it.
    void sqlrunMakesAFileOnlyWithTheSchema() {
        if (tvtest::backend() != Backend::SQLite) QSKIP("a server database is made by its administrator");
        const QString tool = QCoreApplication::applicationDirPath() + "/../tools/sqlrun/sqlrun";
        QVERIFY2(QFile::exists(tool), qPrintable("build sqlrun first: " + tool));
        QTemporaryDir dir;
        const QString file = dir.filePath("nueva.sqlite");
        auto run = [&](const QStringList& extra, QString* err) {
            QProcess p;
            p.start(tool, QStringList{"--backend", "sqlite", "--database", file} + extra);
            p.write("SELECT 1");
            p.closeWriteChannel();
            p.waitForFinished(60000);
            *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QString err;
        QCOMPARE(run({}, &err), 1);
        QVERIFY2(err.contains("error 4060"), qPrintable(err));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(run({"--schema"}, &err), 0);
        QVERIFY(QFile::exists(file));
        QCOMPARE(run({}, &err), 0);
    }

    // A database name must not lead the file anywhere else; refused before anything is touched.
    // clang-format off
    void databaseNameWithAPathIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../fuera";
        QTest::newRow("dot dot alone") << "..";
        QTest::newRow("dot dot inside") << "a..b";
        QTest::newRow("slash") << "sub/base";
        QTest::newRow("absolute") << "/tmp/base";
        QTest::newRow("backslash") << "sub\\base";
    }
    // clang-format on
    void databaseNameWithAPathIsRefused() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("inner/sub"));
        const QString server = tvtest::backend() == Backend::SQLite ? "sqlite:" + dir.filePath("inner") : pgServer();
        Connection c;
        c.createDatabase = true; // not even an explicit creation goes elsewhere
        QVERIFY(!c.open(conntext::item("Data Source", server) + conntext::item("Initial Catalog", name) +
                        conntext::item("User ID", tvtest::pgUser())));
        QCOMPARE(c.errors().first().nativeError, nativeerr::CannotOpen);
        QVERIFY(c.errors().first().description.contains(name));
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"inner"});
        QCOMPARE(QDir(dir.filePath("inner")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"sub"});
        QVERIFY(QDir(dir.filePath("inner/sub")).isEmpty());
    }

    // A time-out set inside a transaction still holds after the transaction, however it ended:
    // a statement blocked by another session's lock gives up after it.
    // clang-format off
    void timeoutHoldsAfterTheTransaction_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("rolled back") << "rollback";
        QTest::newRow("inner level rolled back, outer committed") << "inner";
        QTest::newRow("a failed statement, then rolled back") << "failed";
        QTest::newRow("committed") << "commit";
    }
    // clang-format on
    void timeoutHoldsAfterTheTransaction() {
        QFETCH(QString, ending);
        tvtest::TestDatabase db;
        Connection a, b;
        QVERIFY2(a.open(db.connectionText()), qPrintable(firstError(a)));
        QVERIFY(b.open(db.connectionText()));
        QVERIFY(a.exec("CREATE TABLE L (A int)"));
        QVERIFY(a.exec("INSERT INTO L (A) VALUES (1)"));
        a.commandTimeout = 20;
        QVERIFY(a.exec("SELECT A FROM L"));

        QVERIFY(a.beginTrans());
        if (ending == "inner") QVERIFY(a.beginTrans());
        a.commandTimeout = 1;
        QVERIFY(a.exec("SELECT A FROM L"));
        if (ending == "failed") QVERIFY(!a.exec("SELECT * FROM NO_EXISTE"));
        if (ending == "commit") {
            QVERIFY(a.commitTrans());
        } else {
            QVERIFY(a.rollbackTrans());
            if (ending == "inner") QVERIFY(a.commitTrans());
        }
        QCOMPARE(a.transactionLevel(), 0);

        if (tvtest::backend() == Backend::PostgreSQL) {
            auto rs = a.executeNative("SHOW statement_timeout");
            QVERIFY(rs->isOpen());
            QCOMPARE(rs->value(0).toString(), QString("1s"));
        }
        QVERIFY(b.beginTrans());
        QVERIFY(b.exec("UPDATE L SET A = 2"));
        QVERIFY(!a.exec("UPDATE L SET A = 3"));
        const int native = a.errors().first().nativeError;
        QVERIFY2(native == nativeerr::Timeout || native == nativeerr::LockTimeout, qPrintable(firstError(a)));
        QVERIFY(b.rollbackTrans());
        QVERIFY(a.exec("UPDATE L SET A = 3"));
    }

    // A start reads the catalogue on a session beside its own (PostgreSQL): the rewrite gets the
    // same types, lengths, NOT NULLs and views as from a read of its own, and a read aside is
    // taken once, by its own text only.
    void catalogueReadAsideIsTheSame() {
        tvtest::TestDatabase db;
        Connection hechura;
        QVERIFY2(hechura.open(db.connectionText()), qPrintable(firstError(hechura)));
        QVERIFY(hechura.exec("CREATE TABLE T (C varchar(20) NOT NULL, N decimal(9,2), F datetime NULL, X text)"));
        QVERIFY(hechura.exec("CREATE VIEW V AS SELECT C, N FROM T"));
        QVERIFY(hechura.exec("CREATE VIEW W AS SELECT C AS Codigo, N FROM T"));
        hechura.close();

        Connection propia, aparte;
        QVERIFY(propia.open(db.connectionText()));
        QVERIFY(aparte.open(db.connectionText()));
        aparte.readCatalogueAside();
        const dialect::ColumnTypes esperado = propia.columnTypes(), leido = aparte.columnTypes();
        QVERIFY(esperado.contains("T.C") && esperado.contains("V.N"));
        QCOMPARE(esperado.value("T.C").length, 20);
        QVERIFY(esperado.value("T.C").notNull);
        QCOMPARE(QSet<QString>(leido.keyBegin(), leido.keyEnd()), QSet<QString>(esperado.keyBegin(), esperado.keyEnd()));
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
            const dialect::ColumnType& a = it.value();
            const dialect::ColumnType b = leido.value(it.key());
            QVERIFY2(a.adType == b.adType && a.scale == b.scale && a.notNull == b.notNull && a.precision == b.precision &&
                         a.length == b.length,
                     qPrintable(it.key()));
        }
        // The view's columns, resolved when a statement names it, come out alike too.
        auto vista = aparte.execute("SELECT C + 'x' FROM V");
        QVERIFY2(vista && vista->isOpen(), qPrintable(firstError(aparte)));
        // A result's columns name their tables and columns (a view's as its creation spelled
        // them) as a connection that never read the catalogue looks them up.
        Connection cruda;
        QVERIFY(cruda.open(db.connectionText()));
        for (const QString& native : {QStringLiteral(R"(SELECT * FROM "T")"), QStringLiteral(R"(SELECT * FROM "W")")}) {
            auto esperado = cruda.executeNative(native), dado = aparte.executeNative(native);
            QVERIFY2(esperado && esperado->isOpen() && dado && dado->isOpen(), qPrintable(native + firstError(cruda)));
            QCOMPARE(dado->columns().size(), esperado->columns().size());
            for (qsizetype k = 0; k < esperado->columns().size(); ++k) {
                const ResultColumn &a = esperado->columns().at(k), &b = dado->columns().at(k);
                QCOMPARE(b.name, a.name);
                QCOMPARE(b.baseTable, a.baseTable);
                QCOMPARE(b.baseColumn, a.baseColumn);
            }
            if (native.contains("W")) QCOMPARE(dado->columns().first().name, QStringLiteral("Codigo"));
        }

        const QString sql = "SELECT 1, NULL, true";
        aparte.startSideRead(sql);
        QVERIFY(!aparte.takeSideRead("SELECT 2"));
        const auto filas = aparte.takeSideRead(sql);
        if (tvtest::backend() != Backend::PostgreSQL) {
            QVERIFY(!filas);
            return;
        }
        QVERIFY(filas);
        QCOMPARE(*filas, (QList<QStringList>{{"1", QString(), "t"}}));
        QVERIFY(filas->first().at(1).isNull());
        QVERIFY(!aparte.takeSideRead(sql));
        aparte.startSideRead("SELECT * FROM NO_EXISTE");
        QVERIFY(!aparte.takeSideRead("SELECT * FROM NO_EXISTE"));
    }

    // A start that knows its connection text early has its session made ahead (PostgreSQL),
    // closed meanwhile: the open with that text takes it over, with the side reads begun for it
    // (asked again while opening, they are not begun twice); another text drops it and opens as
    // always; a session that could not be made fails at the open with the error of an open
    // without it. Elsewhere nothing is begun ahead.
    void openAheadIsTakenOverByItsText() {
        tvtest::TestDatabase db;
        const bool pg = tvtest::backend() == Backend::PostgreSQL;
        // Another database than the one begun: that one is dropped, the one asked for is made.
        const QString otra = QString(db.connectionText()).replace(db.name(), db.name() + QStringLiteral("_no"));
        Connection d;
        d.openAhead(otra);
        QVERIFY2(d.open(db.connectionText()), qPrintable(firstError(d)));
        QVERIFY(d.exec("CREATE TABLE T (C varchar(20) NOT NULL)"));
        QVERIFY(d.exec("INSERT INTO T (C) VALUES ('a')"));

        const QString lectura = R"(SELECT "C" FROM "T")";
        int llamadas = 0;
        Connection c;
        c.whileOpening = [&](Connection& x) {
            x.startSideRead(lectura);
            x.startSideQueries({{lectura, {}}});
            ++llamadas;
        };
        c.openAhead(db.connectionText());
        QCOMPARE(llamadas, pg ? 1 : 0);
        QCOMPARE(c.state(), 0);
        QVERIFY2(c.open(db.connectionText()), qPrintable(firstError(c)));
        QCOMPARE(llamadas, pg ? 2 : 0);
        auto rs = c.execute("SELECT C FROM T");
        QVERIFY2(rs && rs->isOpen() && !rs->eof(), qPrintable(firstError(c)));
        QCOMPARE(rs->value(0).toString(), QStringLiteral("a"));
        if (!pg) return;
        QCOMPARE(c.takeSideRead(lectura), std::optional<QList<QStringList>>(QList<QStringList>{{"a"}}));
        QVERIFY(c.takeSideQuery(lectura));
        QVERIFY(!c.takeSideQuery(lectura)); // begun once

        // A database that is not there: the open fails as it does without one begun ahead.
        Connection sola, antes;
        QVERIFY(!sola.open(otra));
        antes.openAhead(otra);
        QVERIFY(!antes.open(otra));
        QVERIFY(!antes.errors().isEmpty());
        QCOMPARE(antes.errors().first().description, sola.errors().first().description);
        QCOMPARE(antes.state(), 0);
    }

    // A start asks some catalogue questions beforehand on a side session (PostgreSQL): the
    // answer is the one the connection's own run gives (names, types, tables, NULLs), taken
    // once and by its text and values only; one that failed aside is run by the connection
    // itself, with its error. Elsewhere nothing is asked aside.
    void sideQueriesAnswerAsTheConnection() {
        tvtest::TestDatabase db;
        Connection c;
        QVERIFY2(c.open(db.connectionText()), qPrintable(firstError(c)));
        QVERIFY(c.exec("CREATE TABLE T (C varchar(20) NOT NULL, N decimal(9,2))"));
        QVERIFY(c.exec("INSERT INTO T (C, N) VALUES ('a', 1.5)"));
        QVERIFY(c.exec("INSERT INTO T (C, N) VALUES ('b', NULL)"));
        const QString sql = R"(SELECT "C", "N", (SELECT COUNT(*) FROM "T") AS "K" FROM "T" ORDER BY "C")";
        const QString conValor = R"(SELECT "C" FROM "T" WHERE "C" = $1)";
        const QString falla = "SELECT * FROM NO_EXISTE";
        c.startSideQueries({{sql, {}}, {conValor, {"b"}}, {falla, {}}});
        QVERIFY(!c.takeSideQuery(conValor, {"a"}));
        auto aparte = c.takeSideQuery(sql);
        if (tvtest::backend() != Backend::PostgreSQL) {
            QVERIFY(!aparte);
            return;
        }
        QVERIFY(aparte);
        QVERIFY(!c.takeSideQuery(sql));
        auto propio = c.executeNative(sql);
        QVERIFY2(propio && propio->isOpen(), qPrintable(firstError(c)));
        Recordset leido(std::move(aparte), &c, sql);
        QCOMPARE(leido.recordCount(), propio->recordCount());
        const QList<ResultColumn> esperadas = propio->columns(), dadas = leido.columns();
        QCOMPARE(dadas.size(), esperadas.size());
        for (qsizetype k = 0; k < esperadas.size(); ++k) {
            const ResultColumn &a = esperadas.at(k), &b = dadas.at(k);
            QVERIFY2(a.name == b.name && a.type == b.type && a.definedSize == b.definedSize && a.baseTable == b.baseTable &&
                         a.baseColumn == b.baseColumn,
                     qPrintable(a.name));
        }
        for (; !propio->eof(); propio->moveNext(), leido.moveNext())
            for (int k = 0; k < int(esperadas.size()); ++k) {
                QCOMPARE(leido.value(k), propio->value(k));
                QCOMPARE(tv::isNullValue(leido.value(k)), tv::isNullValue(propio->value(k)));
            }
        // A native statement asked aside is taken by the connection's own run of it.
        c.startSideQueries({{sql, {}}});
        QVERIFY(c.executeNative(sql)->isOpen());
        QVERIFY(!c.takeSideQuery(sql));
        auto b = c.takeSideQuery(conValor, {"b"});
        QVERIFY(b);
        QCOMPARE(b->rowCount, qsizetype(1));
        QVERIFY(!c.takeSideQuery(falla));
        QVERIFY(!c.executeNative(falla)->isOpen());
        QVERIFY(!c.errors().isEmpty());
    }

    // The zone is the session's, set per connection: the process environment stays as it was,
    // GETDATE() is the workstation's local time whatever zone the server runs in, and dates read
    // back as the local times they were written as.
    void timeZoneIsTheSessionsOwn() {
        for (const QByteArray& zone : {QByteArray(), QByteArray("America/Argentina/Buenos_Aires"), QByteArray("Asia/Tokyo")}) {
            ProcessZone pz(zone);
            tvtest::TestDatabase db;
            Connection c;
            QVERIFY2(c.open(db.connectionText()), qPrintable(firstError(c)));
            QCOMPARE(qgetenv("TZ"), zone);
            QCOMPARE(qEnvironmentVariableIsSet("TZ"), !zone.isEmpty());

            const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
            auto rs = c.execute("SELECT GETDATE()");
            const QDateTime after = QDateTime::currentDateTime().addSecs(2);
            QVERIFY2(rs->isOpen(), qPrintable(firstError(c)));
            const QDateTime now = rs->value(0).toDateTime();
            QVERIFY2(before <= now && now <= after,
                     qPrintable(zone + ": " + now.toString(Qt::ISODateWithMs) + " not between " + before.toString(Qt::ISODate) +
                                " and " + after.toString(Qt::ISODate)));

            QVERIFY(c.exec("CREATE TABLE D (F datetime)"));
            QVERIFY(c.exec("INSERT INTO D (F) VALUES ('2024-07-01 10:30:15')"));
            const QDateTime read = c.execute("SELECT F FROM D")->value(0).toDateTime();
            QCOMPARE(read.timeSpec(), Qt::LocalTime);
            QCOMPARE(read, QDateTime(QDate(2024, 7, 1), QTime(10, 30, 15)));
            QCOMPARE(read.time(), QTime(10, 30, 15));
        }
    }
};
TV_DB_TEST(TestConnectionOpen)
#include "tst_connection_open.moc"
