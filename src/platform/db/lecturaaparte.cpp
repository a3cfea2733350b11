// Reads on sessions of their own beside a connection: the server works on them while the
// connection's own statements go on (a start-up reads the schema's mark and the catalogue this
// way while it checks its user).
#include "platform/db/lecturaaparte_p.h"
#include "platform/db/driver.h"
#include <libpq-fe.h>
#include <system_error>
#include <utility>
#include <vector>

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

// The statements in order on a session of their own, each result as the server gave it (null
// for one that failed or could not be sent).
std::vector<void*> consultarAparte(const QByteArray& conexion,
                                   const QList<std::pair<QByteArray, QList<QByteArray>>>& sentencias) {
    std::vector<void*> out(size_t(sentencias.size()), nullptr);
    PGconn* c = PQconnectdb(conexion.constData());
    if (c && PQstatus(c) == CONNECTION_OK) {
        // The time limit the program's own sessions start with (see leerAparte).
        PQclear(PQexec(c, "SET statement_timeout = 30000"));
        for (qsizetype i = 0; i < sentencias.size(); ++i) {
            const auto& [sql, valores] = sentencias.at(i);
            std::vector<const char*> punteros;
            for (const QByteArray& v : valores) punteros.push_back(v.constData());
            PGresult* r = PQexecParams(c, sql.constData(), int(punteros.size()), nullptr, punteros.data(), nullptr, nullptr, 0);
            if (PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK) out[size_t(i)] = r;
            else PQclear(r);
        }
    }
    PQfinish(c);
    return out;
}

QString claveConsulta(const QString& sql, const QStringList& valores) {
    QString clave = sql;
    for (const QString& v : valores) clave.append(QChar(0)).append(v);
    return clave;
}

} // namespace

Connection::SideReads::~SideReads() {
    // Reads still on their way are waited for (their threads use what they were given).
    for (Consulta& c : consultas) {
        if (!c.tanda) continue;
        if (!c.tanda->leida) {
            c.tanda->resultados = c.tanda->futuro.get();
            c.tanda->leida = true;
        }
        void*& r = c.tanda->resultados.at(c.indice);
        PQclear(static_cast<PGresult*>(r));
        r = nullptr;
    }
}

void Connection::startSideQueries(const QList<std::pair<QString, QStringList>>& statements) {
    if ((!isOpen() && !m_opening) || backend() != Backend::PostgreSQL || statements.isEmpty()) return;
    if (!m_sideReads) m_sideReads = std::make_unique<SideReads>();
    const int espera = m_target.connectTimeout > 0 ? m_target.connectTimeout : connectionTimeout;
    QList<std::pair<QByteArray, QList<QByteArray>>> sentencias;
    for (const auto& [sql, valores] : statements) {
        QList<QByteArray> v;
        for (const QString& x : valores) v << x.toUtf8();
        sentencias.append({sql.toUtf8(), v});
    }
    auto tanda = std::make_shared<SideReads::Tanda>();
    try {
        tanda->futuro = std::async(std::launch::async, consultarAparte, pgConnectionInfo(m_target, espera), sentencias);
    } catch (const std::system_error&) {
        return; // no thread to be had: the callers run them themselves
    }
    for (qsizetype i = 0; i < statements.size(); ++i)
        m_sideReads->consultas.push_back({claveConsulta(statements.at(i).first, statements.at(i).second), tanda, size_t(i)});
}

std::unique_ptr<ResultSet> Connection::takeSideQuery(const QString& sql, const QStringList& values) {
    if (!m_sideReads || !m_driver) return nullptr;
    auto& consultas = m_sideReads->consultas;
    const QString clave = claveConsulta(sql, values);
    for (auto it = consultas.begin(); it != consultas.end(); ++it) {
        if (it->clave != clave) continue;
        SideReads::Tanda& t = *it->tanda;
        if (!t.leida) {
            t.resultados = t.futuro.get();
            t.leida = true;
        }
        void* r = std::exchange(t.resultados.at(it->indice), nullptr);
        consultas.erase(it);
        if (!r) return nullptr;
        Error err;
        return m_driver->adoptResult(r, &err);
    }
    return nullptr;
}

void Connection::startSideRead(const QString& sql) {
    if ((!isOpen() && !m_opening) || backend() != Backend::PostgreSQL) return;
    if (!m_sideReads) m_sideReads = std::make_unique<SideReads>();
    // One already on its way (begun while opening) answers for this one.
    for (const SideReads::Lectura& l : m_sideReads->lecturas)
        if (l.sql == sql) return;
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
