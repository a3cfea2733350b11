#pragma once
// Runs the statements of one grid, one at a time. Inline (on a connection the caller lends,
// on the calling thread: tests, benchmarks) or on a thread of the grid's own with a connection
// of its own, so that the window stays live while a count or a page runs and "Cancelar carga..."
// can stop the statement through the backend. Results come back on the grid's thread; a result
// that arrives after the grid is gone is dropped.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tv::grid {

struct GridQuery {
    QString sql;              // SQL Server dialect
    QVariantList params;      // values of its "?" marks
    bool native = false;      // the backend's own text (catalog questions), not rewritten
    bool soloLectura = false; // run read-only with a time-out (stamped by the runner)
    bool invertida = false;   // a page read from its far end: its rows come last first
    bool mantenida = false;   // the same text sent again and again with new values: its plan kept
};

struct GridResult {
    std::shared_ptr<tv::db::Recordset> rs;
    QList<tv::db::Error> errors;
    bool cancelled = false;
    bool ok() const { return errors.isEmpty() && !cancelled && rs && rs->isOpen(); }
    int nativeError() const { return errors.isEmpty() ? 0 : errors.first().nativeError; }
};

class GridRunner : public QObject {
    Q_OBJECT
public:
    explicit GridRunner(QObject* parent = nullptr);
    ~GridRunner() override;

    // Statements run on conn, on the calling thread; done is called before run() returns.
    void setConnection(tv::db::Connection* conn);
    // Statements run on a connection opened from the same text, on a thread of the runner's own.
    bool startThread(tv::db::Connection* like);
    bool threaded() const { return m_thread.joinable(); }
    tv::db::Backend backend() const { return m_backend; }
    tv::db::Connection* connection() const { return m_conn; }

    void run(const GridQuery& q, std::function<void(GridResult)> done);
    // Stops the running statement and every queued one (they end cancelled).
    void cancel();
    // A new request begins: an earlier cancel no longer applies.
    void clearCancel();
    // The runner's own connection is opened again before its next statement (the server
    // dropped it); inline, the lent connection is the lender's to open.
    void reopen();
    void stop();
    // While set, every statement runs read-only with a time-out: the grid shows a query a user
    // typed, and its count and pages must not be able to write.
    void setSoloLectura(bool v) { m_soloLectura.store(v); }
    bool soloLectura() const { return m_soloLectura.load(); }

private:
    struct Job {
        GridQuery q;
        std::function<void(GridResult)> done;
    };
    static GridResult execute(tv::db::Connection& c, const GridQuery& q);
    void loop(QString connectionText);

    tv::db::Connection* m_conn = nullptr;      // inline mode
    std::unique_ptr<tv::db::Connection> m_own; // threaded mode, used by the worker only
    tv::db::Backend m_backend = tv::db::Backend::None;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    bool m_running = false, m_stopping = false, m_cancelQueued = false, m_reopen = false;
    std::atomic<bool> m_soloLectura{false};
};

} // namespace tv::grid
