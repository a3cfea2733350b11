#pragma once
// Queries that users type (the free query of a saved view, the query editor of the list): they are
// run, so they are made safe by what they are, not by the words they avoid. A user's query must be
// exactly one SELECT (or WITH ... SELECT) statement as the data layer's tokenizer reads it, and it
// runs inside a read-only transaction with a time-out. The administrative-table marker in user text
// has no effect: the restricted views apply to what a user types.
#include "platform/db/errors.h"
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tv {

namespace db {
class Connection;
}

struct ConsultaRevisada {
    bool aceptada = false;
    QString sql;    // the query to run (markers removed, surrounding blanks trimmed)
    QString motivo; // why it was refused (for logs and tests; the operator sees the message below)
};

// Checks a user's query.
ConsultaRevisada RevisarConsultaUsuario(const QString& texto);

// What the operator is told when a query is refused.
inline QString mensajeConsultaRechazada() { return QStringLiteral("No se puede ejecutar esta consulta"); }

// What the operator is told when a query reads a stored secret (data/rolconsulta.h).
inline QString mensajeDatoReservado() {
    return QStringLiteral("La consulta lee claves guardadas (contraseñas de los usuarios, de su correo o de los "
                          "servidores, claves de servicios), que no se pueden consultar");
}

// The errors of a statement run where users' queries run, as the operator reads them: a refused
// read of a table holding secrets says so in those words.
QList<db::Error> erroresDeConsulta(const db::ErrorList& errores);

// The place where a user's query runs, read-only, with a time-out that cancels the statement
// running when it passes. Statements go to conexion(), one each (Connection::executeSingle):
// - PostgreSQL: a session of the read-only role (data/rolconsulta.h), made beside the caller's
//   connection and kept with it, inside a READ ONLY transaction rolled back at the end. The
//   program's own login never runs the user's text, so nothing the text does can use its rights.
// - SQLite: the caller's connection with its query_only switch on; nothing can be written through
//   it meanwhile, nor a stored secret read (the settings table is read through a copy without
//   the secret rows, made when the guard starts and dropped when it ends).
// It cannot start inside a transaction already open (activa() is then false and the caller must
// not run the query).
// On SQLite no value the query makes (a text, a function's result) may pass largoMaximo bytes: a
// statement that would make one fails before holding it. PostgreSQL keeps its own bound.
class SoloLectura {
public:
    // The longest value of a typed query: far beyond any field of the suite's tables, far below
    // the memory of a workstation (a function's work takes a few times its result).
    static constexpr qint64 kLargoMaximo = 16ll << 20;
    explicit SoloLectura(db::Connection& c, int segundos = 60, qint64 largoMaximo = kLargoMaximo);
    ~SoloLectura();
    SoloLectura(const SoloLectura&) = delete;
    SoloLectura& operator=(const SoloLectura&) = delete;
    bool activa() const { return m_activa; }
    QString error() const { return m_error; }
    // Where the user's statements run (only while activa()).
    db::Connection& conexion() const { return *m_u; }
    // The time-out passed and the running statement was cancelled.
    bool vencida() const { return m_vencida.load(); }

private:
    db::Connection& m_c;
    db::Connection* m_u = nullptr;
    bool m_activa = false;
    bool m_transaccion = false;
    qint64 m_largoAnterior = 0; // SQLite: the session's bound on values before the guard
    QString m_error;
    std::atomic<bool> m_vencida{false};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_fin = false;
    std::thread m_vigia;
};

} // namespace tv
