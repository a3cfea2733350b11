// Reads on sessions of their own beside a connection: the server works on them while the
// connection's own statements go on (a start-up reads the schema's mark and the catalogue this
// way while it checks its user); and the connection's own session made ahead of its opening.
#include "platform/db/lecturaaparte_p.h"
#include "platform/db/driver.h"
#include "platform/db/pgfilas_p.h"
#include <libpq-fe.h>
#include <future>
#include <optional>
#include <system_error>
#include <type_traits>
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
// for one that failed or could not be sent), and the names of the columns of the database's own
// tables they read: the session that takes a result would otherwise look them up itself.
RespuestasAparte consultarAparte(const QByteArray& conexion, const QList<std::pair<QByteArray, QList<QByteArray>>>& sentencias) {
    RespuestasAparte out;
    out.resultados.assign(size_t(sentencias.size()), nullptr);
    PGconn* c = PQconnectdb(conexion.constData());
    if (c && PQstatus(c) == CONNECTION_OK) {
        // The time limit the program's own sessions start with (see leerAparte).
        PQclear(PQexec(c, "SET statement_timeout = 30000"));
        for (qsizetype i = 0; i < sentencias.size(); ++i) {
            const auto& [sql, valores] = sentencias.at(i);
            std::vector<const char*> punteros;
            for (const QByteArray& v : valores) punteros.push_back(v.constData());
            PGresult* r = PQexecParams(c, sql.constData(), int(punteros.size()), nullptr, punteros.data(), nullptr, nullptr, 0);
            if (PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK) out.resultados[size_t(i)] = r;
            else PQclear(r);
        }
        QList<Oid> relaciones;
        for (void* r : out.resultados)
            if (r)
                for (const Oid o : pgfilas::relacionesDe(static_cast<PGresult*>(r)))
                    if (!relaciones.contains(o)) relaciones.append(o);
        if (!relaciones.isEmpty()) {
            PGresult* r = PQexec(c, pgfilas::lecturaColumnas(relaciones).constData());
            out.columnas = pgfilas::columnasLeidas(r);
            PQclear(r);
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

// f run on a thread of its own; none when no thread is to be had (the callers then do the work
// themselves).
template <typename F>
std::optional<std::future<std::invoke_result_t<F>>> enUnHilo(F&& f) {
    try {
        return std::async(std::launch::async, std::forward<F>(f));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

} // namespace

void Connection::openAhead(const QString& connectionText) {
    ConnectionTarget target = ConnectionTarget::parse(connectionText);
    target.createIfMissing = createDatabase;
    target.fewRowsAtATime = fewRowsAtATime;
    if (target.backend != Backend::PostgreSQL || m_transLevel > 0 ||
        !ConnectionTarget::badDatabaseName(target.database).isEmpty())
        return;
    close();
    m_errors.clear();
    m_connectionText = connectionText;
    m_target = target;
    m_driver = makePostgresDriver();
    // The side reads first: they need only the target, and what they ask for goes with the
    // session's own making.
    if (whileOpening) {
        m_opening = m_openingAhead = true;
        whileOpening(*this);
        m_opening = m_openingAhead = false;
    }
    auto ahead = std::make_unique<Ahead>();
    ahead->text = connectionText;
    ahead->target = target;
    ahead->timeout = target.connectTimeout > 0 ? target.connectTimeout : connectionTimeout;
    ahead->collation = std::exchange(m_collationAsked, false);
    ahead->warm = std::exchange(m_warmAsked, {});
    try {
        ahead->made = std::async(std::launch::async, [d = m_driver.get(), a = ahead.get()] {
            if (!d->open(a->target, a->timeout, &a->error)) return false;
            Error ignorado;
            if (a->collation) d->run(QString::fromLatin1(kCargaColacion), nullptr, &ignorado);
            for (const QString& sql : std::as_const(a->warm)) d->run(sql, nullptr, &ignorado);
            return true;
        });
    } catch (const std::system_error&) {
        m_sideReads.reset();
        m_driver.reset(); // no thread to be had: open() makes it as always
        return;
    }
    m_ahead = std::move(ahead);
}

bool Connection::takeOverAhead(const ConnectionTarget& target, const QString& connectionText) {
    const std::unique_ptr<Ahead> ahead = std::move(m_ahead);
    const bool made = ahead->made.get();
    const int timeout = target.connectTimeout > 0 ? target.connectTimeout : connectionTimeout;
    if (connectionText != ahead->text || target.createIfMissing != ahead->target.createIfMissing ||
        target.fewRowsAtATime != ahead->target.fewRowsAtATime || timeout != ahead->timeout) {
        // Another opening than the one begun: that one is dropped and this one made as always.
        m_sideReads.reset();
        m_driver.reset();
        return open(target, connectionText);
    }
    m_errors.clear();
    m_collationLoaded = made && ahead->collation;
    // Side reads asked for now that were not begun ahead begin here; those begun are kept.
    if (made && whileOpening) {
        m_opening = true;
        whileOpening(*this);
        m_opening = false;
    }
    return opened(made, ahead->error);
}

Connection::SideReads::~SideReads() {
    // Reads still on their way are waited for (their threads use what they were given).
    for (Consulta& c : consultas) {
        if (!c.tanda) continue;
        if (!c.tanda->leida) {
            c.tanda->respuestas = c.tanda->futuro.get();
            c.tanda->leida = true;
        }
        void*& r = c.tanda->respuestas.resultados.at(c.indice);
        PQclear(static_cast<PGresult*>(r));
        r = nullptr;
    }
}

QByteArray Connection::sideConnectionText() {
    if ((!m_opening && !isOpen()) || backend() != Backend::PostgreSQL) return {};
    if (!m_sideReads) m_sideReads = std::make_unique<SideReads>();
    return pgConnectionInfo(m_target, m_target.connectTimeout > 0 ? m_target.connectTimeout : connectionTimeout);
}

void Connection::startSideQueries(const QList<std::pair<QString, QStringList>>& statements) {
    if (statements.isEmpty()) return;
    const QByteArray conexion = sideConnectionText();
    if (conexion.isEmpty()) return;
    // The same statements already on their way (begun ahead of the opening) answer for these.
    const QString primera = claveConsulta(statements.first().first, statements.first().second);
    for (const SideReads::Consulta& c : m_sideReads->consultas)
        if (c.clave == primera) return;
    QList<std::pair<QByteArray, QList<QByteArray>>> sentencias;
    for (const auto& [sql, valores] : statements) {
        QList<QByteArray> v;
        for (const QString& x : valores) v << x.toUtf8();
        sentencias.append({sql.toUtf8(), v});
    }
    auto tanda = std::make_shared<SideReads::Tanda>();
    auto futuro = enUnHilo([conexion, sentencias] { return consultarAparte(conexion, sentencias); });
    if (!futuro) return;
    tanda->futuro = std::move(*futuro);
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
            t.respuestas = t.futuro.get();
            t.leida = true;
        }
        void* r = std::exchange(t.respuestas.resultados.at(it->indice), nullptr);
        const std::vector<Driver::KnownColumn> columnas = std::exchange(t.respuestas.columnas, {});
        consultas.erase(it); // the batch goes with the last of its statements taken
        if (!columnas.empty()) m_driver->knowColumns(columnas);
        if (!r) return nullptr;
        Error err;
        return m_driver->adoptResult(r, &err);
    }
    return nullptr;
}

void Connection::startSideRead(const QString& sql) {
    // The rows as they come, kept whole.
    startSideRead(
        sql,
        [](QList<QStringList>&& filas) { return std::shared_ptr<void>(std::make_shared<QList<QStringList>>(std::move(filas))); },
        true);
}

void Connection::startSideRead(const QString& sql, SideDecode decode, bool filas) {
    const QByteArray conexion = sideConnectionText();
    if (conexion.isEmpty()) return;
    // One already on its way (begun while opening) answers for this one.
    for (const SideReads::Decodificada& d : m_sideReads->decodificadas)
        if (d.sql == sql) return;
    SideReads::Decodificada d;
    d.sql = sql;
    d.filas = filas;
    auto hecho = enUnHilo([conexion, texto = sql.toUtf8(), decode = std::move(decode)] {
        auto filas = leerAparte(conexion, texto);
        return filas ? decode(std::move(*filas)) : std::shared_ptr<void>();
    });
    if (!hecho) return;
    d.hecho = std::move(*hecho);
    m_sideReads->decodificadas.push_back(std::move(d));
}

void Connection::warmAhead(const QString& sql) {
    if (m_openingAhead && m_target.backend == Backend::PostgreSQL && !m_warmAsked.contains(sql)) m_warmAsked << sql;
}

std::shared_ptr<void> Connection::takeSideDecoded(const QString& sql, bool filas) {
    if (!m_sideReads) return nullptr;
    auto& decodificadas = m_sideReads->decodificadas;
    for (auto it = decodificadas.begin(); it != decodificadas.end(); ++it) {
        if (it->sql != sql || it->filas != filas) continue;
        auto hecho = it->hecho.get();
        decodificadas.erase(it);
        return hecho;
    }
    return nullptr;
}

std::optional<QList<QStringList>> Connection::takeSideRead(const QString& sql) {
    const auto filas = std::static_pointer_cast<QList<QStringList>>(takeSideDecoded(sql, true));
    if (!filas) return std::nullopt;
    return std::move(*filas);
}

} // namespace tv::db
