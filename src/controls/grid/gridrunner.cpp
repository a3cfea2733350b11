/*
 * Runs grid queries and hands each result to a callback, in one of two modes. With a borrowed
 * connection, run() executes at once on the caller's thread and calls back before returning. After
 * startThread(), a worker with its own connection takes jobs from a queue in order, and the
 * callbacks come back through the runner's event loop. The mutex guards the queue and the flags by
 * which stop(), cancel() and reopen() reach the worker.
 */
#include "controls/grid/gridrunner.h"
#include "common/scripts/consultasegura.h"
#include <QMetaObject>
#include <optional>
#include <utility>

namespace tv::grid {

GridRunner::GridRunner(QObject* parent) : QObject(parent) {}
GridRunner::~GridRunner() { stop(); }

void GridRunner::setConnection(tv::db::Connection* conn) {
    stop();
    m_conn = conn;
    m_backend = conn ? conn->backend() : tv::db::Backend::None;
}

// Takes only the backend and connection text from the given connection. True means the worker was
// started, not that its connection opened: a failed open shows up in the errors of the jobs.
bool GridRunner::startThread(tv::db::Connection* like) {
    stop();
    if (!like || !like->isOpen()) return false;
    m_backend = like->backend();
    m_own = std::make_unique<tv::db::Connection>();
    m_own->commandTimeout = 0; // a count may take long; the user stops it with the cancel button
    m_conn = m_own.get();
    m_stopping = false;
    m_thread = std::thread([this, text = like->connectionString()] { loop(text); });
    return true;
}

// Queued jobs are dropped without calling their callbacks. The join must come before m_own is
// reset, because loop() holds a reference to it.
void GridRunner::stop() {
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_jobs.clear();
            if (m_running && m_own) m_own->cancel();
        }
        m_cv.notify_all();
        m_thread.join();
        m_own.reset();
        m_conn = nullptr;
    }
}

GridResult GridRunner::execute(tv::db::Connection& c, const GridQuery& q) {
    GridResult r;
    std::optional<tv::SoloLectura> guardia;
    if (q.soloLectura) {
        guardia.emplace(c, 60);
        if (!guardia->activa()) {
            r.errors.append(tv::db::Error{tv::db::adoerr::NotInContext, "25006", 0, guardia->error(), "cliepro"});
            return r;
        }
    }
    // A query built on a user's text runs on the guard's session, one statement at a time.
    tv::db::Connection& u = guardia ? guardia->conexion() : c;
    // The guard takes precedence over the other choices. Without it, a native query goes out
    // without its params, even if it has some.
    std::unique_ptr<tv::db::Recordset> rs = guardia              ? u.executeSingle(q.sql, q.params, !q.native)
                                            : q.native           ? c.executeNative(q.sql)
                                            : q.params.isEmpty() ? c.execute(q.sql)
                                            : q.mantenida        ? c.executeBoundKept(q.sql, q.params)
                                                                 : c.executeBound(q.sql, q.params);
    r.errors = guardia ? tv::erroresDeConsulta(u.errors()) : u.errors().items();
    for (const auto& e : r.errors)
        if (e.number == tv::db::adoerr::Cancelled) r.cancelled = true;
    r.rs = std::shared_ptr<tv::db::Recordset>(std::move(rs));
    // Checked after the loop above, so that it can undo the cancelled mark and replace the errors.
    if (guardia && guardia->vencida()) {
        // The time-out stopped it, not the operator: say so instead of ending quietly.
        r.cancelled = false;
        r.errors = {tv::db::Error{tv::db::adoerr::Timeout, "57014", 0,
                                  QStringLiteral("La consulta superó el tiempo máximo y fue cancelada"), "cliepro"}};
    }
    return r;
}

void GridRunner::run(const GridQuery& consulta, std::function<void(GridResult)> done) {
    GridQuery q = consulta;
    // The runner's setting can only add the read-only restriction, never lift one the query asks
    // for.
    q.soloLectura = q.soloLectura || m_soloLectura.load();
    if (!threaded()) {
        if (!m_conn) {
            GridResult r;
            r.errors.append(tv::db::Error{tv::db::adoerr::ConnectionClosed, "08003", 0,
                                          QStringLiteral("La grilla no tiene conexión"), "cliepro"});
            done(std::move(r));
            return;
        }
        done(execute(*m_conn, q));
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{q, std::move(done)});
    }
    m_cv.notify_one();
}

void GridRunner::cancel() {
    if (!threaded()) {
        if (m_conn) m_conn->cancel();
        return;
    }
    std::lock_guard lock(m_mutex);
    // Stays set until clearCancel(), so jobs taken from the queue meanwhile also end as cancelled,
    // without being executed.
    m_cancelQueued = true;
    if (m_running) m_own->cancel();
}

void GridRunner::clearCancel() {
    if (!threaded()) {
        if (m_conn) m_conn->clearCancel();
        return;
    }
    std::lock_guard lock(m_mutex);
    m_cancelQueued = false;
}

void GridRunner::reopen() {
    if (!threaded()) return;
    std::lock_guard lock(m_mutex);
    // Only noted here; the worker reopens before its next job, once however many calls came
    // before.
    m_reopen = true;
}

void GridRunner::loop(QString connectionText) {
    tv::db::Connection& c = *m_own;
    bool opened = c.open(connectionText);
    QList<tv::db::Error> openErrors = c.errors().items();
    for (;;) {
        Job job;
        bool cancelled = false, reopen = false;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            cancelled = m_cancelQueued;
            reopen = std::exchange(m_reopen, false);
            // Under the same lock as m_running, so a leftover cancel is wiped before this job
            // counts as running and a cancel() meant for it is not lost.
            c.clearCancel();
            m_running = !cancelled;
        }
        // A failed open is tried again at each job, so the grid can recover without a new thread.
        if (reopen || !opened) {
            opened = c.open(connectionText);
            openErrors = c.errors().items();
        }
        GridResult r;
        if (!opened) r.errors = openErrors;
        else if (cancelled) r.cancelled = true;
        else r = execute(c, job.q);
        {
            std::lock_guard lock(m_mutex);
            m_running = false;
        }
        // Delivered on the grid's thread; dropped when the runner is gone by then.
        QMetaObject::invokeMethod(
            this, [done = std::move(job.done), r = std::move(r)]() mutable { done(std::move(r)); }, Qt::QueuedConnection);
    }
    c.close();
}

} // namespace tv::grid
