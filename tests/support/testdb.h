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
    QString server() const { return m_server; }       // "sqlite:<folder>" or "pg:<host>:<port>"
    QString name() const { return m_name; }           // database name (Initial Catalog)
    // ADO-shaped connection text for tv::db::Connection::open.
    QString connectionText() const;
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    QString filePath() const { return m_filePath; }   // SQLite only
private:
    QString m_server, m_name, m_user, m_password, m_filePath;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs a statement on the administrative database of the test server (PostgreSQL only).
bool pgAdmin(const QString& sql, QString* error = nullptr);
// host, port, user of TV_TEST_PG
QString pgHost();
int pgPort();
QString pgUser();

} // namespace tvtest
