#pragma once
// Fresh databases for tests, on the backend of this pass (TV_TEST_BACKEND=sqlite|postgres).
// PostgreSQL is reached through TV_TEST_PG, a libpq connection string of the throwaway server
// that the test command starts (e.g. "host=/tmp/tvpg port=5433 user=postgres").
#include "platform/db/types.h"
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tvtest {

tv::db::Backend backend();
bool postgresAvailable();
QString backendName();

// A new empty database, dropped (PostgreSQL) or deleted (SQLite) when the object goes.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    QString server() const { return m_server; } // "sqlite:<folder>" or "pg:<host>:<port>"
    QString name() const { return m_name; }     // database name (Initial Catalog)
    // ADO-shaped connection text for tv::db::Connection::open.
    QString connectionText() const;
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    QString filePath() const { return m_filePath; } // SQLite only
private:
    QString m_server, m_name, m_user, m_password, m_filePath;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A test database taken out of reach while the test runs, as a server going down or a share going
// away: on PostgreSQL it takes no new sessions and those open are ended; on SQLite its file is
// moved aside. volver() brings it back: on SQLite as a copy put in its place (a restored file: a
// session left open on the old one does not see it). Brought back when the object goes.
class FueraDeAlcance {
public:
    explicit FueraDeAlcance(const TestDatabase& db);
    ~FueraDeAlcance();
    FueraDeAlcance(const FueraDeAlcance&) = delete;
    FueraDeAlcance& operator=(const FueraDeAlcance&) = delete;
    bool ido() const { return m_ido; } // taken out of reach
    bool volver();
private:
    const TestDatabase& m_db;
    bool m_ido = false;
};

// Runs a statement on the administrative database of the test server (PostgreSQL only).
bool pgAdmin(const QString& sql, QString* error = nullptr);
// host, port, user of TV_TEST_PG
QString pgHost();
int pgPort();
QString pgUser();

} // namespace tvtest

namespace tvtest {

// A PostgreSQL server of the test's own, for tests that take the server away and bring it
// back (the shared test server must stay up for the tests running beside them).
class PrivatePgServer {
public:
    PrivatePgServer();
    ~PrivatePgServer();
    bool start(); // initdb on first call, then starts the server
    bool stop();  // fast shutdown: open sessions are cut
    bool isRunning() const { return m_running; }
    QString server() const; // "pg:<socket dir>:<port>" for connection texts
    QString user() const { return QStringLiteral("postgres"); }
    // Creates a database on it (after start()).
    bool createDatabase(const QString& name);
    QString connectionText(const QString& database) const;
private:
    bool run(const QStringList& args, int timeoutMs = 60000);
    QString m_dir, m_bin;
    int m_port = 0;
    bool m_initialised = false, m_running = false;
};

} // namespace tvtest
