#pragma once
// Queries that users type (the free query of a saved view, the query editor of the list): they are
// run, so they are made safe by what they are, not by the words they avoid. A user's query must be
// exactly one SELECT (or WITH ... SELECT) statement as the data layer's tokenizer reads it, and it
// runs inside a read-only transaction with a time-out. The administrative-table marker in user text
// has no effect: the restricted views apply to what a user types.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tv {

namespace db { class Connection; }

struct ConsultaRevisada {
    bool aceptada = false;
    QString sql;      // the query to run (markers removed, surrounding blanks trimmed)
    QString motivo;   // why it was refused (for logs and tests; the operator sees the message below)
};

// Checks a user's query.
ConsultaRevisada RevisarConsultaUsuario(const QString& texto);

// What the operator is told when a query is refused.
inline QString mensajeConsultaRechazada() { return QStringLiteral("No se puede ejecutar esta consulta"); }

// Runs the statements of its lifetime read-only (PostgreSQL: a READ ONLY transaction, rolled back
// at the end; SQLite: the connection's query_only switch) and cancels the statement running when
// the time-out passes. Nothing can be written through the connection meanwhile. It cannot start
// inside a transaction already open (activa() is then false and the caller must not run the query).
class SoloLectura {
public:
    explicit SoloLectura(db::Connection& c, int segundos = 60);
    ~SoloLectura();
    SoloLectura(const SoloLectura&) = delete;
    SoloLectura& operator=(const SoloLectura&) = delete;
    bool activa() const { return m_activa; }
    QString error() const { return m_error; }
    // The time-out passed and the running statement was cancelled.
    bool vencida() const { return m_vencida.load(); }

private:
    db::Connection& m_c;
    bool m_activa = false;
    bool m_transaccion = false;
    QString m_error;
    std::atomic<bool> m_vencida{false};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_fin = false;
    std::thread m_vigia;
};

} // namespace tv
