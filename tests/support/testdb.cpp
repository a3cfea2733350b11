/*
 * Gives tests databases of their own on SQLite or PostgreSQL, and ways to take them away and bring
 * them back. backend() reads the environment on each call and picks the branch in TestDatabase and
 * FueraDeAlcance, whose PostgreSQL side sends its SQL through pgAdmin(), a new session for each
 * statement. FueraDeAlcance keeps a reference to its TestDatabase, which has to outlive it.
 * PrivatePgServer depends on neither: it runs the installed PostgreSQL tools on a data folder of
 * its own.
 */
#include "testdb.h"
#include "platform/db/connection.h"
#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <libpq-fe.h>

namespace tvtest {

tv::db::Backend backend() {
    const QByteArray b = qgetenv("TV_TEST_BACKEND").toLower();
    return (b == "postgres" || b == "postgresql" || b == "pg") ? tv::db::Backend::PostgreSQL : tv::db::Backend::SQLite;
}

QString backendName() { return backend() == tv::db::Backend::PostgreSQL ? "postgres" : "sqlite"; }

// Splits TV_TEST_PG at spaces and compares whole keys, so "host" does not match "hostaddr";
// "port=5433" gives "5433". A value must therefore hold no spaces. A missing key gives an empty
// string.
static QString pgItem(const char* key) {
    const QString cs = QString::fromLocal8Bit(qgetenv("TV_TEST_PG"));
    for (const QString& part : cs.split(' ', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf('=');
        if (eq > 0 && part.left(eq) == QLatin1String(key)) return part.mid(eq + 1);
    }
    return {};
}
QString pgHost() { return pgItem("host"); }
int pgPort() {
    const QString p = pgItem("port");
    return p.isEmpty() ? 5432 : p.toInt();
}
QString pgUser() {
    const QString u = pgItem("user");
    return u.isEmpty() ? QString("postgres") : u;
}

bool pgAdmin(const QString& sql, QString* error) {
    // The session is on "postgres" because the server refuses to drop, or close to connections,
    // the database a session is using.
    const QByteArray cs = qgetenv("TV_TEST_PG") + " dbname=postgres connect_timeout=5";
    PGconn* c = PQconnectdb(cs.constData());
    if (PQstatus(c) != CONNECTION_OK) {
        if (error) *error = QString::fromUtf8(PQerrorMessage(c));
        // A failed connection still has to be released, and only after its error text has been
        // copied.
        PQfinish(c);
        return false;
    }
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    // CREATE or ALTER ends in COMMAND_OK, a SELECT in TUPLES_OK.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok && error) *error = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(c);
    return ok;
}

bool postgresAvailable() {
    if (qgetenv("TV_TEST_PG").isEmpty()) return false;
    return pgAdmin("SELECT 1");
}

TestDatabase::TestDatabase() {
    static QAtomicInt counter;
    // The process id separates test programs running together, the counter the databases of one
    // program, and the random number leftovers of an earlier run with the same id.
    const QString unique = QString("tvt_%1_%2_%3")
                               .arg(QCoreApplication::applicationPid())
                               .arg(counter.fetchAndAddRelaxed(1))
                               .arg(QRandomGenerator::global()->bounded(100000));
    if (backend() == tv::db::Backend::PostgreSQL) {
        m_name = unique;
        m_user = pgUser();
        m_server = QString("pg:%1:%2").arg(pgHost().isEmpty() ? QString("localhost") : pgHost()).arg(pgPort());
        QString err;
        // template0 accepts an encoding other than the template's own and carries none of the
        // objects someone may have added to template1.
        if (!pgAdmin(QString("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'").arg(m_name), &err))
            qFatal("cannot create test database %s: %s", qPrintable(m_name), qPrintable(err));
    } else {
        m_dir = std::make_unique<QTemporaryDir>();
        m_name = unique;
        m_server = "sqlite:" + m_dir->path();
        m_filePath = m_dir->path() + "/" + m_name + ".sqlite";
        // Made on purpose: opening a database that is not there is an error.
        tv::db::Connection c;
        c.createDatabase = true;
        if (!c.open(connectionText()))
            qFatal("cannot create test database %s: %s", qPrintable(m_filePath),
                   qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
    }
}

TestDatabase::~TestDatabase() {
    // FORCE ends sessions a test left open, which would otherwise make the drop fail. The SQLite
    // file goes with m_dir.
    if (backend() == tv::db::Backend::PostgreSQL) pgAdmin(QString("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
}

QString TestDatabase::connectionText() const {
    using tv::db::conntext::item;
    QString t = item("Provider", "SQLOLEDB") + item("Data Source", m_server) + item("Initial Catalog", m_name);
    if (!m_user.isEmpty()) t += item("User ID", m_user);
    if (!m_password.isEmpty()) t += item("Password", m_password);
    return t;
}

FueraDeAlcance::FueraDeAlcance(const TestDatabase& db) : m_db(db) {
    if (backend() == tv::db::Backend::PostgreSQL) {
        // New sessions are barred before the open ones are ended; the other way round, a client
        // could reconnect in between.
        m_ido = pgAdmin("ALTER DATABASE \"" + db.name() + "\" ALLOW_CONNECTIONS false") &&
                pgAdmin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + db.name() + "'");
    } else {
        m_ido = QFile::rename(db.filePath(), db.filePath() + ".lejos");
    }
}

FueraDeAlcance::~FueraDeAlcance() { volver(); }

// Returns true when the database is within reach, including when it never left. After a failure
// m_ido stays true, so the destructor tries again.
bool FueraDeAlcance::volver() {
    if (!m_ido) return true;
    if (backend() == tv::db::Backend::PostgreSQL) {
        m_ido = !pgAdmin("ALTER DATABASE \"" + m_db.name() + "\" ALLOW_CONNECTIONS true");
    } else {
        const QString lejos = m_db.filePath() + ".lejos";
        // QFile::copy does not overwrite, so this fails if a file has appeared at the old path.
        // The moved file is removed only once the copy is made.
        m_ido = !(QFile::copy(lejos, m_db.filePath()) && QFile::remove(lejos));
    }
    return !m_ido;
}

} // namespace tvtest

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>
#include <unistd.h>

namespace tvtest {

PrivatePgServer::PrivatePgServer() {
    QDir lib("/usr/lib/postgresql");
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "9" would sort after "16". With no version installed
    // m_bin stays empty and start() returns false.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    if (!versions.isEmpty()) m_bin = lib.filePath(versions.last() + "/bin");
    QTemporaryDir tmp(QDir::tempPath() + "/tvpriv.XXXXXX");
    // tmp goes at the end of this constructor but the folder must stay; the destructor removes it.
    // It also holds the server's socket, so its path must stay short enough for a Unix socket.
    tmp.setAutoRemove(false);
    m_dir = tmp.path();
    QTcpServer probe; // a free port number; the server itself listens on a socket only
    probe.listen(QHostAddress::LocalHost, 0);
    m_port = probe.serverPort();
}

PrivatePgServer::~PrivatePgServer() {
    if (m_running) stop();
    QDir(m_dir).removeRecursively();
}

bool PrivatePgServer::run(const QStringList& args, int timeoutMs) {
    QProcess p;
    QStringList full = args;
    QString program = full.takeFirst();
    // PostgreSQL refuses to run as root, so the command becomes "runuser -u postgres -- program
    // args". The prepends build that from right to left.
    if (::geteuid() == 0) {
        full.prepend(program);
        full.prepend("--");
        full.prepend("postgres");
        full.prepend("-u");
        program = "runuser";
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, full);
    // Also false when the program could not be started.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        return false;
    }
    if (p.exitCode() != 0) qWarning("%s", p.readAll().constData());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PrivatePgServer::start() {
    if (m_bin.isEmpty()) return false;
    // initdb refuses a folder that already has data, so it runs once; a start() after stop() finds
    // the same databases again.
    if (!m_initialised) {
        // The folder was made by root for root alone, and initdb is about to run as postgres.
        if (::geteuid() == 0) QProcess::execute("chown", {"-R", "postgres:postgres", m_dir});
        if (!run({m_bin + "/initdb", "-D", m_dir + "/data", "-U", "postgres", "-A", "trust", "-E", "UTF8", "--locale=C.UTF-8",
                  "--no-sync"}))
            return false;
        m_initialised = true;
    }
    // -w waits until the server accepts connections. With listen_addresses empty there is no TCP:
    // clients reach it through the socket in m_dir, whose file name carries m_port.
    m_running = run({m_bin + "/pg_ctl", "-D", m_dir + "/data", "-l", m_dir + "/log", "-w", "-o",
                     QString("-k %1 -p %2 -c listen_addresses='' -c fsync=off").arg(m_dir).arg(m_port), "start"});
    return m_running;
}

bool PrivatePgServer::stop() {
    const bool ok = run({m_bin + "/pg_ctl", "-D", m_dir + "/data", "-w", "-m", "fast", "stop"});
    // If pg_ctl fails, m_running stays true and the destructor tries to stop the server again.
    if (ok) m_running = false;
    return ok;
}

QString PrivatePgServer::server() const { return QString("pg:%1:%2").arg(m_dir).arg(m_port); }

QString PrivatePgServer::connectionText(const QString& database) const {
    using tv::db::conntext::item;
    return item("Provider", "SQLOLEDB") + item("Data Source", server()) + item("Initial Catalog", database) +
           item("User ID", user());
}

bool PrivatePgServer::createDatabase(const QString& name) {
    // A host that begins with a slash is taken as a socket folder.
    return run({m_bin + "/psql", "-h", m_dir, "-p", QString::number(m_port), "-U", "postgres", "-d", "postgres", "-v",
                "ON_ERROR_STOP=1", "-c", QString("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'").arg(name)});
}

} // namespace tvtest
