#include "testdb.h"
#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <libpq-fe.h>

namespace tvtest {

tv::db::Backend backend() {
    const QByteArray b = qgetenv("TV_TEST_BACKEND").toLower();
    return (b == "postgres" || b == "postgresql" || b == "pg") ? tv::db::Backend::PostgreSQL
                                                                : tv::db::Backend::SQLite;
}

QString backendName() { return backend() == tv::db::Backend::PostgreSQL ? "postgres" : "sqlite"; }

static QString pgItem(const char* key) {
    const QString cs = QString::fromLocal8Bit(qgetenv("TV_TEST_PG"));
    for (const QString& part : cs.split(' ', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf('=');
        if (eq > 0 && part.left(eq) == QLatin1String(key)) return part.mid(eq + 1);
    }
    return {};
}
QString pgHost() { return pgItem("host"); }
int pgPort() { const QString p = pgItem("port"); return p.isEmpty() ? 5432 : p.toInt(); }
QString pgUser() { const QString u = pgItem("user"); return u.isEmpty() ? QString("postgres") : u; }

bool pgAdmin(const QString& sql, QString* error) {
    const QByteArray cs = qgetenv("TV_TEST_PG") + " dbname=postgres connect_timeout=5";
    PGconn* c = PQconnectdb(cs.constData());
    if (PQstatus(c) != CONNECTION_OK) {
        if (error) *error = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        return false;
    }
    PGresult* r = PQexec(c, sql.toUtf8().constData());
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
    const QString unique = QString("tvt_%1_%2_%3")
                               .arg(QCoreApplication::applicationPid())
                               .arg(counter.fetchAndAddRelaxed(1))
                               .arg(QRandomGenerator::global()->bounded(100000));
    if (backend() == tv::db::Backend::PostgreSQL) {
        m_name = unique;
        m_user = pgUser();
        m_server = QString("pg:%1:%2").arg(pgHost().isEmpty() ? QString("localhost") : pgHost()).arg(pgPort());
        QString err;
        if (!pgAdmin(QString("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'").arg(m_name), &err))
            qFatal("cannot create test database %s: %s", qPrintable(m_name), qPrintable(err));
    } else {
        m_dir = std::make_unique<QTemporaryDir>();
        m_name = unique;
        m_server = "sqlite:" + m_dir->path();
        m_filePath = m_dir->path() + "/" + m_name + ".sqlite";
    }
}

TestDatabase::~TestDatabase() {
    if (backend() == tv::db::Backend::PostgreSQL)
        pgAdmin(QString("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
}

QString TestDatabase::connectionText() const {
    QString t = QString("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;").arg(m_server, m_name);
    if (!m_user.isEmpty()) t += QString("User ID=%1;").arg(m_user);
    if (!m_password.isEmpty()) t += QString("Password=%1;").arg(m_password);
    return t;
}

} // namespace tvtest
