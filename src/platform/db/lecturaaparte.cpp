// Reads on sessions of their own beside a connection: the server works on them while the
// connection's own statements go on (a start-up reads the schema's mark and the catalogue this
// way while it checks its user).
#include "platform/db/lecturaaparte_p.h"
#include "platform/db/driver.h"
#include <libpq-fe.h>
#include <system_error>

namespace tv::db {

namespace {

std::optional<QList<QStringList>> leerAparte(const QByteArray& conexion, const QByteArray& sql) {
    std::optional<QList<QStringList>> out;
    PGconn* c = PQconnectdb(conexion.constData());
    if (c && PQstatus(c) == CONNECTION_OK) {
        // The time limit the program's own sessions start with: a read held up does not hold
        // back the one that waits for it for longer.
        PGresult* r = PQexec(c, QByteArray("SET statement_timeout = 30000; " + sql).constData());
        if (PQresultStatus(r) == PGRES_TUPLES_OK) {
            QList<QStringList> filas;
            filas.reserve(PQntuples(r));
            for (int f = 0; f < PQntuples(r); ++f) {
                QStringList fila;
                fila.reserve(PQnfields(r));
                for (int k = 0; k < PQnfields(r); ++k)
                    fila << (PQgetisnull(r, f, k) ? QString() : QString::fromUtf8(PQgetvalue(r, f, k), PQgetlength(r, f, k)));
                filas << fila;
            }
            out = std::move(filas);
        }
        PQclear(r);
    }
    PQfinish(c);
    return out;
}

} // namespace

void Connection::startSideRead(const QString& sql) {
    if (!isOpen() || backend() != Backend::PostgreSQL) return;
    if (!m_sideReads) m_sideReads = std::make_unique<SideReads>();
    const int espera = m_target.connectTimeout > 0 ? m_target.connectTimeout : connectionTimeout;
    SideReads::Lectura lectura;
    lectura.sql = sql;
    try {
        lectura.filas = std::async(std::launch::async, leerAparte, pgConnectionInfo(m_target, espera), sql.toUtf8());
    } catch (const std::system_error&) {
        return; // no thread to be had: the caller reads it itself
    }
    m_sideReads->lecturas.push_back(std::move(lectura));
}

std::optional<QList<QStringList>> Connection::takeSideRead(const QString& sql) {
    if (!m_sideReads) return std::nullopt;
    auto& lecturas = m_sideReads->lecturas;
    for (auto it = lecturas.begin(); it != lecturas.end(); ++it) {
        if (it->sql != sql) continue;
        auto filas = it->filas.get();
        lecturas.erase(it);
        return filas;
    }
    return std::nullopt;
}

} // namespace tv::db
