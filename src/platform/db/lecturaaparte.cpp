// A read on a session of its own beside a connection: the server works on it while the
// connection's own statements go on (a start-up reads the schema's mark this way while it loads
// the catalogue and checks its user).
#include "platform/db/lecturaaparte_p.h"
#include "platform/db/driver.h"
#include <libpq-fe.h>
#include <system_error>

namespace tv::db {

namespace {

std::optional<QStringList> leerAparte(const QByteArray& conexion, const QByteArray& sql) {
    std::optional<QStringList> out;
    PGconn* c = PQconnectdb(conexion.constData());
    if (c && PQstatus(c) == CONNECTION_OK) {
        // The time limit the program's own sessions start with: a read held up does not hold
        // back the one that waits for it for longer.
        PGresult* r = PQexec(c, QByteArray("SET statement_timeout = 30000; " + sql).constData());
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) {
            QStringList fila;
            for (int k = 0; k < PQnfields(r); ++k)
                fila << (PQgetisnull(r, 0, k) ? QString() : QString::fromUtf8(PQgetvalue(r, 0, k), PQgetlength(r, 0, k)));
            out = std::move(fila);
        }
        PQclear(r);
    }
    PQfinish(c);
    return out;
}

} // namespace

void Connection::startSideRead(const QString& sql) {
    m_sideRead.reset();
    if (!isOpen() || backend() != Backend::PostgreSQL) return;
    auto lectura = std::make_unique<SideRead>();
    lectura->sql = sql;
    const int espera = m_target.connectTimeout > 0 ? m_target.connectTimeout : connectionTimeout;
    try {
        lectura->fila = std::async(std::launch::async, leerAparte, pgConnectionInfo(m_target, espera), sql.toUtf8());
    } catch (const std::system_error&) {
        return; // no thread to be had: the caller reads it itself
    }
    m_sideRead = std::move(lectura);
}

std::optional<QStringList> Connection::takeSideRead(const QString& sql) {
    if (!m_sideRead || m_sideRead->sql != sql) return std::nullopt;
    const std::unique_ptr<SideRead> lectura = std::move(m_sideRead);
    return lectura->fila.get();
}

} // namespace tv::db
