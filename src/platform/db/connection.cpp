// A connection: the waits for a busy database, opening and closing, running statements
// (rewritten for the backend) and procedures, and transactions. Its text is read in
// connectiontarget.cpp; what it reads of the catalogue is in connection_schema.cpp.
#include "platform/db/connection.h"
#include "platform/db/lecturaaparte_p.h"
#include <algorithm>
#include <utility>
#include "platform/db/batchobserver.h"
#include "platform/db/procedures.h"
#include "platform/db/dialect.h"
#include "platform/db/driver.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tv::db {

namespace {

// The C library's allocator keeps freed memory for the next statement, in every program that
// holds a connection, set before main() runs whichever backend it then opens, so that a session
// on either backend runs under the policy the benchmarks measured.
// Every write with triggers or checks inside a transaction (a save's rows, a copy at each point of
// sale) gives SQLite's statement journal a buffer of 64 KiB, freed when the statement ends; a
// result's cell array and a server's reply are freed when the result goes. With the library's
// default the freed top of the heap goes back to the system at once and the next statement faults
// it in again, page by page: that took more than the writes themselves. Up to 32 MB of freed heap
// is kept instead. Setting the trim threshold also stops glibc from raising its threshold for
// mapping large blocks (128 KiB by default, raised as large blocks are freed), so blocks up to the
// size it would have raised it to (32 MB) come from the heap, as they did with the default.
[[maybe_unused]] const bool g_memoriaConservada = [] {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
    return true;
}();

} // namespace

// ---- waits -----------------------------------------------------------------------------------

namespace {
WaitWatcher& waitWatcher() {
    static WaitWatcher watcher;
    return watcher;
}
bool onApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
} // namespace

void setWaitWatcher(WaitWatcher watcher) { waitWatcher() = std::move(watcher); }

namespace {
BatchObserver& batchObserver() {
    static BatchObserver observer;
    return observer;
}
} // namespace

void setBatchObserver(BatchObserver observer) { batchObserver() = std::move(observer); }

namespace {
BatchObserverWithValues& batchObserverWithValues() {
    static BatchObserverWithValues observer;
    return observer;
}
} // namespace

void setBatchObserverWithValues(BatchObserverWithValues observer) { batchObserverWithValues() = std::move(observer); }

void Connection::noteBatch(const QString& sql, const QVariantList& params, bool native) {
    ++m_batches;
    if (const BatchObserver& o = batchObserver()) o(sql);
    if (const BatchObserverWithValues& o = batchObserverWithValues()) o(sql, params, native);
}

StatementWait::StatementWait() { m_clock.start(); }

StatementWait::~StatementWait() {
    if (m_shown && waitWatcher()) waitWatcher()(WaitPhase::End);
}

bool StatementWait::stillWaiting() {
    if (m_cancelled) return false;
    if (m_clock.elapsed() < kWaitShownAfterMs) return true;
    // Copied: the watcher may be replaced while it runs.
    const WaitWatcher watcher = waitWatcher();
    if (!watcher || !onApplicationThread()) return true;
    if (!m_shown) {
        m_shown = true;
        watcher(WaitPhase::Begin);
    }
    if (!watcher(WaitPhase::Continue)) m_cancelled = true;
    return !m_cancelled;
}

Error Driver::busyError(const QString& source) {
    return Error{adoerr::NotInContext, QStringLiteral("HY010"), 0,
                 QStringLiteral("La conexión está esperando la respuesta de otra operación"), source};
}

// ---- connection ------------------------------------------------------------------------------

namespace {
constexpr int kRewriteCacheLimit = 4000;
}

struct Connection::RewriteCache {
    QHash<QString, QList<dialect::Step>> items;
};

Connection::Connection() : m_rewrites(std::make_unique<RewriteCache>()) {}
Connection::~Connection() { close(); }

bool Connection::open(const QString& connectionText) {
    ConnectionTarget target = ConnectionTarget::parse(connectionText);
    target.createIfMissing = createDatabase;
    target.fewRowsAtATime = fewRowsAtATime;
    return open(target, connectionText);
}

bool Connection::open(const ConnectionTarget& target, const QString& connectionText) {
    if (m_transLevel > 0) {
        m_errors.clear();
        m_errors.add(Error{adoerr::NotInContext, "25000", 0,
                           QStringLiteral("La conexión tiene una transacción abierta: no se vuelve a abrir hasta que "
                                          "la transacción termine"),
                           "cliepro"});
        return false;
    }
    if (m_ahead) return takeOverAhead(target, connectionText);
    close();
    m_errors.clear();
    m_connectionText = connectionText;
    m_target = target;
    const QString badName = ConnectionTarget::badDatabaseName(m_target.database);
    if (!badName.isEmpty()) {
        m_errors.add(Error{adoerr::Unspecified, "42000", nativeerr::CannotOpen, badName, "cliepro"});
        m_openFailure = badName;
        return false;
    }
    switch (m_target.backend) {
    case Backend::SQLite: m_driver = makeSqliteDriver(); break;
    case Backend::PostgreSQL: m_driver = makePostgresDriver(); break;
    default: {
        Error e;
        e.number = adoerr::Unspecified;
        e.sqlState = "08001";
        e.nativeError = nativeerr::CannotOpen;
        e.source = "cliepro";
        e.description = m_target.server.isEmpty()
                            ? QStringLiteral("No se indicó el servidor de la base de datos")
                            : QStringLiteral("No se puede conectar con el servidor \"%1\": este equipo trabaja con bases "
                                             "SQLite (\"sqlite:<carpeta>\") o PostgreSQL (\"pg:<servidor>:<puerto>\")")
                                  .arg(m_target.server);
        m_errors.add(e);
        m_openFailure = e.description;
        return false;
    }
    }
    if (whileOpening && m_target.backend == Backend::PostgreSQL) {
        m_opening = true;
        whileOpening(*this);
        m_opening = false;
    }
    Error err;
    const int timeout = m_target.connectTimeout > 0 ? m_target.connectTimeout : connectionTimeout;
    const bool made = m_driver->open(m_target, timeout, &err);
    return opened(made, err);
}

bool Connection::opened(bool made, const Error& err) {
    if (!made) {
        m_errors.add(err);
        m_openFailure = err.description.trimmed();
        m_sideReads.reset();
        m_driver.reset();
        return false;
    }
    m_driver->setCommandTimeout(commandTimeout);
    m_driver->setCancelFlag(&m_cancel);
    defaultDatabase = m_driver->databaseName();
    leaveLevels(0);
    m_lost = false;
    invalidateSchemaCache();
    return true;
}

void Connection::setCompanion(std::unique_ptr<Connection> c) {
    m_companion = std::move(c);
    if (m_companion && m_companion->m_driver) m_companion->m_driver->setCancelFlag(&m_cancel);
}

Error Connection::closedError(const QString& text) const {
    // Left closed by a failed reconnection: whoever retries learns why it failed (the server is
    // down, the login was refused), not only that the connection is closed.
    return Error{adoerr::ConnectionClosed, "08003", 0, m_openFailure.isEmpty() ? text : m_openFailure, "cliepro"};
}

void Connection::close() {
    m_ahead.reset(); // waits for its thread, which uses the driver
    m_collationAsked = m_collationLoaded = false;
    m_warmAsked.clear();
    m_openFailure.clear();
    m_together.reset();
    m_companion.reset();
    m_sideReads.reset();
    if (m_driver) m_driver->close();
    m_driver.reset();
    leaveLevels(0);
    m_lost = false;
    m_rewrites->items.clear();
    invalidateSchemaCache();
}

int Connection::state() const { return !m_ahead && m_driver && m_driver->isOpen() ? 1 : 0; }
bool Connection::lost() const { return isOpen() && (m_lost || m_driver->broken()); }
Backend Connection::backend() const { return m_driver ? m_driver->backend() : m_target.backend; }
void Connection::setUnreadableColumns(const QList<QPair<QString, QString>>& columns) {
    if (m_driver) m_driver->setUnreadableColumns(columns);
}

void Connection::setStatementLimits(int milliseconds, qint64 resultBytes) {
    if (m_driver) m_driver->setStatementLimits(milliseconds, resultBytes);
}

qint64 Connection::setValueLimit(qint64 bytes) { return m_driver ? m_driver->setValueLimit(bytes) : 0; }

void* Connection::nativeHandle() const { return m_driver ? m_driver->handle() : nullptr; }

QStringList Connection::rewrite(const QString& sql) {
    QStringList out;
    std::function<void(const QList<dialect::Step>&, int)> dump = [&](const QList<dialect::Step>& steps, int depth) {
        const QString pad(depth * 2, ' ');
        for (const auto& s : steps) {
            switch (s.kind) {
            case dialect::Step::Exec:
                if (!s.before.isEmpty()) out << pad + s.before;
                out << pad + s.sql;
                if (!s.after.isEmpty()) out << pad + s.after;
                break;
            case dialect::Step::Begin: out << pad + "BEGIN"; break;
            case dialect::Step::Commit: out << pad + "COMMIT"; break;
            case dialect::Step::Rollback: out << pad + "ROLLBACK"; break;
            case dialect::Step::IfExists:
                out << pad + (s.negate ? "IF NOT EXISTS: " : "IF EXISTS: ") + s.sql;
                dump(s.then, depth + 1);
                if (!s.otherwise.isEmpty()) {
                    out << pad + "ELSE";
                    dump(s.otherwise, depth + 1);
                }
                break;
            }
        }
    };
    dump(dialect::rewrite(sql, backend(), &columnTypesFor(sql), defaultDatabase), 0);
    return out;
}

std::unique_ptr<Recordset> Connection::execute(const QString& sql, long* recordsAffected) {
    auto data = runSteps(sql, true, nullptr, recordsAffected);
    return std::make_unique<Recordset>(std::move(data), this, sql);
}

bool Connection::exec(const QString& sql, long* recordsAffected) {
    runSteps(sql, true, nullptr, recordsAffected);
    return m_errors.isEmpty();
}

std::unique_ptr<Recordset> Connection::executeNative(const QString& sql, long* recordsAffected) {
    auto data = runSteps(sql, false, nullptr, recordsAffected);
    return std::make_unique<Recordset>(std::move(data), this, sql);
}

std::unique_ptr<Recordset> Connection::executeBound(const QString& sql, const QVariantList& params, long* recordsAffected) {
    auto data = runSteps(sql, true, &params, recordsAffected);
    return std::make_unique<Recordset>(std::move(data), this, sql);
}

std::unique_ptr<Recordset> Connection::executeSingle(const QString& sql, const QVariantList& params, bool rewriteIt) {
    auto data = runSteps(sql, rewriteIt, &params, nullptr, true);
    return std::make_unique<Recordset>(std::move(data), this, sql);
}

template <class F>
std::unique_ptr<Recordset> Connection::keepingStatements(F&& run) {
    if (!m_driver) return run();
    m_driver->setKeepStatements(true);
    auto rs = run();
    if (m_driver) m_driver->setKeepStatements(false);
    return rs;
}

std::unique_ptr<Recordset> Connection::executeKept(const QString& sql, const QVariantList& params) {
    return keepingStatements([&] { return executeSingle(sql, params, false); });
}

std::unique_ptr<Recordset> Connection::executeBoundKept(const QString& sql, const QVariantList& params, long* recordsAffected) {
    return keepingStatements([&] { return executeBound(sql, params, recordsAffected); });
}

std::unique_ptr<Recordset> Connection::executeBoundCommit(const QString& sql, const QVariantList& params, bool keep,
                                                          long* recordsAffected) {
    const int level = m_transLevel;
    m_commitWithStatement = level == 1 && m_spoiltAt == 0 && m_driver && m_driver->sendsTogether();
    m_commitSent = CommitSent::No;
    auto rs = keep ? executeBoundKept(sql, params, recordsAffected) : executeBound(sql, params, recordsAffected);
    m_commitWithStatement = false;
    if (level == 0) return rs;
    switch (std::exchange(m_commitSent, CommitSent::No)) {
    case CommitSent::Committed: leaveLevels(0); return rs;
    case CommitSent::Failed: {
        // The server ended the transaction with the failed commit; the rollback only makes sure.
        Error ignored;
        m_driver->run(QStringLiteral("ROLLBACK"), nullptr, &ignored);
        leaveLevels(0);
        return rs;
    }
    case CommitSent::No: break;
    }
    if (m_errors.isEmpty() && commitTrans()) return rs;
    const ErrorList errores = m_errors;
    if (m_transLevel == level) rollbackTrans();
    m_errors = errores; // the statement's (or the commit's) failure is the one to tell
    return rs;
}

std::unique_ptr<Recordset> Connection::executeProcedure(const QString& name, const QList<QPair<QString, QVariant>>& arguments,
                                                        long* recordsAffected) {
    const std::optional<procedures::Procedure> p = procedures::find(name);
    if (!p) {
        m_errors.clear();
        if (recordsAffected) *recordsAffected = -1;
        m_errors.add(Error{adoerr::Unspecified, "42000", nativeerr::UnknownProcedure,
                           QStringLiteral("No se encontró el procedimiento almacenado '") + name + QStringLiteral("'."),
                           "cliepro"});
        return std::make_unique<Recordset>(nullptr, this, QString());
    }
    QVariantList values;
    const QString body = procedures::boundBody(*p, arguments, &values);
    return executeBound(body, values, recordsAffected);
}

namespace {

// Whether the statement or one of its text values holds the character 0.
bool holdsNul(const QString& sql, const QVariantList* params) {
    if (sql.contains(QChar(0))) return true;
    if (params)
        for (const QVariant& v : *params)
            if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0))) return true;
    return false;
}

} // namespace

std::unique_ptr<ResultSet> Connection::runSteps(const QString& sql, bool rewriteIt, const QVariantList* params,
                                                long* recordsAffected, bool single) {
    // Only executeBoundCommit's own batch may carry the commit, and only when it is one statement.
    const bool commitHere = std::exchange(m_commitWithStatement, false);
    ++m_batches;
    if (const BatchObserver& o = batchObserver()) o(sql);
    if (const BatchObserverWithValues& o = batchObserverWithValues()) o(sql, params ? *params : QVariantList(), !rewriteIt);
    m_errors.clear();
    if (recordsAffected) *recordsAffected = -1;
    if (!isOpen()) {
        m_errors.add(closedError(QStringLiteral("La operación no está permitida si la conexión está cerrada")));
        return nullptr;
    }
    // PostgreSQL takes texts as C strings and would cut one at a NUL without a word; SQLite would
    // keep it and hand the suite's other readers a text they cannot read. Neither is stored.
    if (holdsNul(sql, params)) {
        m_errors.add(Error{adoerr::Conversion, "22021", nativeerr::Conversion,
                           QStringLiteral("El texto contiene un carácter nulo (NUL), que no se puede guardar. "
                                          "Quítelo y vuelva a intentarlo."),
                           "cliepro"});
        return nullptr;
    }
    // A catalogue question a start asked beforehand on a side session (startSideQueries).
    if (!rewriteIt && m_sideReads && (!params || params->isEmpty()))
        if (auto aparte = takeSideQuery(sql)) return aparte;
    QList<dialect::Step> steps;
    if (rewriteIt) {
        steps = rewritten(sql);
    } else {
        dialect::Step s;
        s.sql = sql;
        steps.append(s);
    }
    // (Read through a const view: the list shares the rewrite cache's, and a non-const first()
    // would copy it on every statement.)
    const QList<dialect::Step>& pasos = steps;
    if (single && (pasos.size() != 1 || pasos.first().kind != dialect::Step::Exec)) {
        m_errors.add(Error{adoerr::CommandText, "42000", nativeerr::Syntax, QStringLiteral("El texto tiene más de una sentencia"),
                           "cliepro"});
        return nullptr;
    }
    m_driver->setCommandTimeout(commandTimeout);

    // A single statement takes the parameters; a batch has none. A user's statement always goes
    // with a list of them, even empty: that is what holds the backend to one statement.
    const QVariantList* stepParams = (params && steps.size() == 1) ? params : nullptr;
    if (pasos.size() == 1 && pasos.first().kind == dialect::Step::Exec && !pasos.first().ddl) {
        // The common case, one plain statement, without the walk below.
        m_commitArmed = commitHere && pasos.first().before.isEmpty() && pasos.first().after.isEmpty();
        auto rs = runStep(pasos.first(), stepParams);
        m_commitArmed = false;
        if (rs && recordsAffected) *recordsAffected = rs->recordsAffected;
        return rs;
    }

    std::unique_ptr<ResultSet> result;
    long affected = -1;
    bool failed = false;
    const int levelBefore = m_transLevel;

    std::function<void(const QList<dialect::Step>&)> runList = [&](const QList<dialect::Step>& list) {
        for (const auto& s : list) {
            if (failed) return;
            switch (s.kind) {
            case dialect::Step::Begin:
                if (!beginTrans()) failed = true;
                break;
            case dialect::Step::Commit:
                if (!commitTrans()) failed = true;
                break;
            case dialect::Step::Rollback:
                if (!rollbackTrans()) failed = true;
                break;
            case dialect::Step::IfExists: {
                auto cond = runStatement(s.sql, nullptr);
                if (!cond) {
                    failed = true;
                    return;
                }
                const bool holds = (cond->rowCount > 0) != s.negate;
                runList(holds ? s.then : s.otherwise);
                break;
            }
            case dialect::Step::Exec: {
                auto rs = runStep(s, stepParams);
                if (!rs) {
                    failed = true;
                    return;
                }
                if (s.ddl) {
                    invalidateSchemaCache();
                    m_rewrites->items.clear();
                }
                // SQLite: a simple view takes writes as on the server, through its triggers
                if (!s.view.isEmpty() && backend() == Backend::SQLite)
                    for (const QString& trigger : dialect::sqliteViewTriggers(static_cast<sqlite3*>(nativeHandle()), s.view))
                        if (!runStatement(trigger, nullptr)) {
                            failed = true;
                            return;
                        }
                if (rs->recordsAffected >= 0) affected = rs->recordsAffected;
                if (rs->hasRows && !result) result = std::move(rs);
                break;
            }
            }
        }
    };
    runList(steps);
    // A transaction the batch began itself went with the server: nobody else will end it.
    if (failed && m_transLevel > levelBefore && lost()) leaveLevels(levelBefore);
    if (recordsAffected) *recordsAffected = affected;
    if (!result && !failed) {
        result = std::make_unique<ResultSet>();
        result->recordsAffected = affected;
    }
    if (result) result->recordsAffected = affected;
    return failed ? nullptr : std::move(result);
}

QList<dialect::Step> Connection::rewritten(const QString& sql) {
    RewriteCache& cache = *m_rewrites;
    auto it = cache.items.constFind(sql);
    if (it != cache.items.constEnd()) return *it;
    // The suite's function calls expanded once, for the relations to read and for the rewrite.
    const QString expanded = procedures::expandFunctions(sql);
    QList<dialect::Step> steps = dialect::rewriteExpanded(expanded, backend(), &columnTypesForExpanded(expanded),
                                                          defaultDatabase);
    if (cache.items.size() >= kRewriteCacheLimit) cache.items.clear();
    cache.items.insert(sql, steps);
    return steps;
}

namespace {

// The values for the step's setsSql when a value it matches with LIKE holds a [set] (each of
// them then as its regular expression); empty when the step's own text serves.
QVariantList likeSetValues(const dialect::Step& s, const QVariantList* params) {
    if (!params || s.boundLikes.isEmpty()) return {};
    auto pattern = [params](const dialect::Step::BoundLike& b) {
        return b.mark < params->size() && params->at(b.mark).typeId() == QMetaType::QString;
    };
    const bool sets = std::any_of(s.boundLikes.cbegin(), s.boundLikes.cend(), [&](const dialect::Step::BoundLike& b) {
        return pattern(b) && params->at(b.mark).toString().contains(u'[');
    });
    if (!sets) return {};
    QVariantList values = *params;
    for (const dialect::Step::BoundLike& b : s.boundLikes)
        if (pattern(b)) values[b.mark] = dialect::likePatternRegex(values[b.mark].toString(), b.escape);
    return values;
}

} // namespace

// What sendBoundTogether() left for collectTogether().
struct Connection::TogetherSent {
    QStringList sql;
    bool commit = false;
    int level = 0;
    bool sent = false; // with the driver, which holds the results
    Error sendErr;     // why it was not
    // Statements that went one by one, already run: their outcome.
    bool ran = false;
    std::vector<std::unique_ptr<Recordset>> results;
    ErrorList errors;
    int failedAt = -1;
    QList<long long> waiting; // the numbers of the statements executeBoundLater left, sent first
};

bool Connection::sendsTogether() const { return m_driver && m_driver->sendsTogether(); }

std::vector<std::unique_ptr<Recordset>> Connection::executeBoundTogether(const QList<Together>& statements, bool keep,
                                                                         bool commit, int* failedAt) {
    sendBoundTogether(statements, keep, commit);
    return collectTogether(failedAt);
}

void Connection::sendBoundTogether(const QList<Together>& statements, bool keep, bool commit) {
    // Statements sent before and never collected: their outcome goes unread, and the session is
    // free again.
    if (m_together) collectTogether();
    auto t = std::make_unique<TogetherSent>();
    t->commit = commit;
    t->level = m_transLevel;
    for (const Together& x : statements) t->sql << x.sql;
    const auto oneByOne = [&] {
        t->results = executeBoundOneByOne(statements, keep, commit, &t->failedAt);
        t->errors = m_errors;
        t->ran = true;
        m_together = std::move(t);
    };
    const auto waitingFailed = [&] {
        // The statements executeBoundLater left went first, alone, and one failed: these do not run.
        for (qsizetype i = 0; i < statements.size(); ++i)
            t->results.push_back(std::make_unique<Recordset>(nullptr, this, statements.at(i).sql));
        t->failedAt = 0;
        t->errors = m_errors;
        t->ran = true;
        m_together = std::move(t);
    };
    if (!togetherAllowed() || statements.isEmpty()) return sendWaiting() ? oneByOne() : waitingFailed();
    QStringList texts;
    for (const Together& x : statements) {
        texts << togetherText(x);
        if (texts.last().isEmpty()) return sendWaiting() ? oneByOne() : waitingFailed();
    }
    // The statements executeBoundLater left go first, in the same round trip.
    std::vector<Driver::Statement> native;
    for (const Waiting& w : m_waiting) {
        native.push_back({w.sql, &w.params, w.keep});
        t->waiting << w.number;
    }
    for (qsizetype i = 0; i < statements.size(); ++i)
        native.push_back({texts.at(i), &statements.at(i).params, keep || statements.at(i).kept});
    m_batches += statements.size();
    for (const Together& x : statements) {
        if (const BatchObserver& o = batchObserver()) o(x.sql);
        if (const BatchObserverWithValues& o = batchObserverWithValues()) o(x.sql, x.params, x.native);
    }
    m_errors.clear();
    m_driver->setCommandTimeout(commandTimeout);
    const QString before = std::exchange(m_beginPending, false) ? m_driver->beginStatement() : QString();
    t->sent = m_driver->sendTogether(before, native, commit ? QStringLiteral("COMMIT") : QString(), &t->sendErr);
    m_waiting.clear();
    m_together = std::move(t);
}

bool Connection::togetherAllowed() const {
    return m_transLevel == 1 && m_onFailure.back() == OnFailure::UndoTransaction && m_spoiltAt == 0 && m_driver &&
           m_driver->sendsTogether() && isOpen();
}

QString Connection::togetherText(const Together& x) {
    if (holdsNul(x.sql, &x.params)) return {};
    if (x.native) return x.sql;
    const QList<dialect::Step> steps = rewritten(x.sql);
    const dialect::Step* s = steps.size() == 1 ? &steps.first() : nullptr;
    if (!s || s->kind != dialect::Step::Exec || s->ddl || !s->error.isEmpty() || !s->before.isEmpty() || !s->after.isEmpty() ||
        !s->view.isEmpty() || !likeSetValues(*s, &x.params).isEmpty() ||
        (!s->dateColumns.isEmpty() && backend() == Backend::SQLite))
        return {};
    return s->sql;
}

std::vector<std::unique_ptr<Recordset>> Connection::collectTogether(int* failedAt) {
    const std::unique_ptr<TogetherSent> t = std::move(m_together);
    if (failedAt) *failedAt = -1;
    if (!t) return {};
    if (t->ran) {
        m_errors = t->errors;
        if (failedAt) *failedAt = t->failedAt;
        return std::move(t->results);
    }
    int failed = -1;
    bool committed = false;
    Error err = t->sendErr, commitErr;
    std::vector<std::unique_ptr<ResultSet>> results;
    if (t->sent && m_driver) results = m_driver->collectTogether(&err, &failed, &committed, &commitErr);
    else failed = 0;
    // The statements executeBoundLater left went first: their results are nobody's, and the
    // failure of one is the first statement's here.
    const qsizetype waiting = t->waiting.size();
    if (waiting > 0) m_laterFailed = failed >= 0 && failed < waiting ? t->waiting.at(failed) : 0;
    failed = failed < 0 ? -1 : qMax(0, int(failed - waiting));
    results.erase(results.begin(), results.begin() + qMin(qsizetype(results.size()), waiting));
    if (failedAt) *failedAt = failed;
    std::vector<std::unique_ptr<Recordset>> out;
    for (qsizetype i = 0; i < t->sql.size(); ++i)
        out.push_back(std::make_unique<Recordset>(size_t(i) < results.size() ? std::move(results[size_t(i)]) : nullptr, this,
                                                  t->sql.at(i)));
    m_errors.clear();
    if (failed >= 0) {
        m_errors.add(err);
        if (err.nativeError == nativeerr::LostConnection || (m_driver && m_driver->broken())) m_lost = true;
        else m_spoiltAt = t->level;
    } else if (t->commit && !committed) {
        m_errors.add(commitErr);
        if (commitErr.nativeError == nativeerr::LostConnection) m_lost = true;
    }
    if (!t->commit || m_transLevel != t->level) return out;
    if (failed < 0 && committed) {
        leaveLevels(0);
        return out;
    }
    // The server ended the transaction with the failed statement or commit; the rollback only
    // makes sure.
    Error ignored;
    if (!m_lost && m_driver) m_driver->run(QStringLiteral("ROLLBACK"), nullptr, &ignored);
    leaveLevels(0);
    return out;
}

std::unique_ptr<ResultSet> Connection::runStep(const dialect::Step& s, const QVariantList* params) {
    if (!s.error.isEmpty()) {
        m_errors.add(Error{adoerr::CommandText, "42000", nativeerr::OtherDatabase, s.error, "cliepro"});
        return nullptr;
    }
    if (!s.before.isEmpty() && !runStatement(s.before, nullptr)) return nullptr;
    std::unique_ptr<ResultSet> rs;
    if (const QVariantList withSets = likeSetValues(s, params); !withSets.isEmpty()) {
        // A pattern with a [set] goes as a regular expression, which an index serves only as far
        // as the expression's letters allow: planned for its value, never kept on a plan made
        // for any value (which walked the whole list in name order for "g[a]r").
        const bool keep = m_driver->keepsStatements();
        m_driver->setKeepStatements(false);
        rs = runStatement(s.setsSql, &withSets);
        if (m_driver) m_driver->setKeepStatements(keep);
    } else {
        rs = runStatement(s.sql, params);
    }
    // The switch is put back whatever became of the statement; a failure to do so shows on the
    // connection's next statement.
    Error ignored;
    if (!s.after.isEmpty() && (rs || !s.before.isEmpty())) m_driver->run(s.after, nullptr, &ignored);
    // Columns the text makes dates of, which SQLite returns as bare texts: read as dates.
    if (rs && !s.dateColumns.isEmpty() && backend() == Backend::SQLite) {
        const int n = int(rs->columns.size());
        for (int c : s.dateColumns) {
            const int at = c < 0 ? n + c : c;
            if (at < 0 || at >= n) continue;
            if (rs->columns.at(at).baseTable.isEmpty() && isTextType(rs->columns.at(at).type))
                rs->columns[at].type = adtype::DBTimeStamp;
        }
    }
    return rs;
}

std::unique_ptr<ResultSet> Connection::runStatement(const QString& sql, const QVariantList* params) {
    // PostgreSQL spoils a transaction on any failed statement; SQL Server only undoes the
    // statement. A savepoint around each statement inside a transaction keeps SQL Server's way,
    // unless the transaction undoes itself whole on a failure.
    const bool whole = m_transLevel > 0 && m_onFailure.back() == OnFailure::UndoTransaction;
    const bool fence = m_transLevel > 0 && !whole && m_driver->failureAbortsTransaction();
    const bool commit = std::exchange(m_commitArmed, false) && !fence;
    // The statements executeBoundLater left go with this one, or alone ahead of one that cannot
    // go with them (their failure is its failure).
    if (!m_waiting.empty()) {
        if (params && !fence) return runWithWaiting(sql, params, commit);
        if (!sendWaiting()) return nullptr;
    }
    // A waiting BEGIN goes with the statement, or alone ahead of a statement that needs a savepoint.
    if (fence && !sendPendingBegin()) return nullptr;
    Error err;
    std::unique_ptr<ResultSet> rs;
    if (fence) {
        rs = m_driver->runFenced(sql, params, &err);
    } else if (m_beginPending || commit) {
        const QString before = std::exchange(m_beginPending, false) ? m_driver->beginStatement() : QString();
        bool committed = false;
        Error commitErr;
        rs = m_driver->runAround(before, sql, params, commit ? QStringLiteral("COMMIT") : QString(), &err, &committed,
                                 &commitErr);
        if (rs && commit) {
            m_commitSent = committed ? CommitSent::Committed : CommitSent::Failed;
            if (!committed) {
                m_errors.add(commitErr);
                if (commitErr.nativeError == nativeerr::LostConnection) m_lost = true;
            }
        }
    } else {
        rs = m_driver->run(sql, params, &err);
    }
    if (!rs) {
        m_errors.add(err);
        if (err.nativeError == nativeerr::LostConnection) m_lost = true;
        else if (whole && (m_spoiltAt == 0 || m_spoiltAt > m_transLevel)) m_spoiltAt = m_transLevel;
        return nullptr;
    }
    return rs;
}

Connection::OnFailure Connection::setOnFailure(OnFailure onFailure) {
    if (m_transLevel == 0) return OnFailure::UndoStatement;
    // Those left waiting were left for a transaction that undoes itself whole.
    if (onFailure == OnFailure::UndoStatement) sendWaiting();
    return std::exchange(m_onFailure.back(), onFailure);
}

void Connection::leaveLevels(int level) {
    m_transLevel = level;
    if (level == 0) {
        m_beginPending = false;
        m_waiting.clear();
    }
    m_onFailure.resize(size_t(level));
    // The failure went with the levels that ended (a rollback to their savepoint, or the whole).
    if (m_spoiltAt > level) m_spoiltAt = 0;
}

std::unique_ptr<ResultSet> Driver::runAround(const QString& before, const QString& sql, const QVariantList* params,
                                             const QString& after, Error* err, bool* afterOk, Error* afterErr) {
    *afterOk = false;
    if (!before.isEmpty() && !run(before, nullptr, err)) return nullptr;
    auto rs = run(sql, params, err);
    if (rs && !after.isEmpty()) *afterOk = run(after, nullptr, afterErr) != nullptr;
    return rs;
}

struct Driver::Ran {
    std::vector<std::unique_ptr<ResultSet>> results;
    Error err, afterErr;
    int failedAt = -1;
    bool afterOk = false;
};

bool Driver::sendTogether(const QString& before, const std::vector<Statement>& statements, const QString& after, Error* err) {
    if (m_ran) {
        *err = busyError(QStringLiteral("cliepro"));
        return false;
    }
    auto r = std::make_shared<Ran>();
    if (!before.isEmpty() && !run(before, nullptr, &r->err)) {
        r->failedAt = 0;
    } else {
        for (const Statement& b : statements) {
            auto rs = run(b.sql, b.params, &r->err);
            if (!rs) {
                r->failedAt = int(r->results.size());
                break;
            }
            r->results.push_back(std::move(rs));
        }
        if (r->failedAt < 0 && !after.isEmpty()) r->afterOk = run(after, nullptr, &r->afterErr) != nullptr;
    }
    m_ran = std::move(r);
    return true;
}

std::vector<std::unique_ptr<ResultSet>> Driver::collectTogether(Error* err, int* failedAt, bool* afterOk, Error* afterErr) {
    const std::shared_ptr<Ran> r = std::exchange(m_ran, nullptr);
    if (!r) {
        *failedAt = 0;
        *afterOk = false;
        *err = Error{adoerr::Unspecified, "HY010", 0, QStringLiteral("No hay sentencias enviadas que esperar"), "cliepro"};
        return {};
    }
    *err = r->err;
    *failedAt = r->failedAt;
    *afterOk = r->afterOk;
    *afterErr = r->afterErr;
    return std::move(r->results);
}

bool Connection::sendPendingBegin() {
    if (!m_beginPending) return true;
    m_beginPending = false;
    Error err;
    if (m_driver->run(m_driver->beginStatement(), nullptr, &err)) return true;
    m_errors.add(err);
    if (err.nativeError == nativeerr::LostConnection) m_lost = true;
    return false;
}

bool Connection::beginTransWithNext() {
    if (m_transLevel > 0 || !m_driver || !m_driver->sendsTogether()) return beginTrans();
    if (!isOpen()) return beginTrans(); // its failure
    m_laterFailed = 0;
    m_beginPending = true;
    ++m_transLevel;
    m_onFailure.push_back(OnFailure::UndoStatement);
    return true;
}

std::unique_ptr<ResultSet> Driver::runFenced(const QString& sql, const QVariantList* params, Error* err) {
    run(QStringLiteral("SAVEPOINT tv_stmt"), nullptr, err);
    auto rs = run(sql, params, err);
    if (!rs) {
        if (err->nativeError != nativeerr::LostConnection) {
            Error ignored;
            run(QStringLiteral("ROLLBACK TO SAVEPOINT tv_stmt"), nullptr, &ignored);
        }
        return nullptr;
    }
    Error ignored;
    run(QStringLiteral("RELEASE SAVEPOINT tv_stmt"), nullptr, &ignored);
    return rs;
}

bool Connection::beginTrans() {
    if (!isOpen()) {
        m_errors.add(closedError(QStringLiteral("La conexión está cerrada")));
        return false;
    }
    if (!sendPendingBegin() || !sendWaiting()) return false;
    Error err;
    const QString sql = m_transLevel == 0 ? m_driver->beginStatement() : QString("SAVEPOINT tv_level%1").arg(m_transLevel);
    if (!m_driver->run(sql, nullptr, &err)) {
        m_errors.add(err);
        if (err.nativeError == nativeerr::LostConnection) m_lost = true;
        return false;
    }
    if (m_transLevel == 0) m_laterFailed = 0;
    ++m_transLevel;
    m_onFailure.push_back(OnFailure::UndoStatement);
    return true;
}

bool Connection::commitTrans() {
    if (m_transLevel == 0 || !isOpen()) {
        m_errors.add(Error{adoerr::NoTransaction, "25000", 3902, QStringLiteral("No hay ninguna transacción activa"), "cliepro"});
        return false;
    }
    if (m_beginPending && m_waiting.empty()) {
        // No statement went: the server never heard of the transaction.
        leaveLevels(0);
        return true;
    }
    if (!m_waiting.empty() && m_transLevel == 1 && m_spoiltAt == 0) return commitWithWaiting();
    if (m_spoiltAt > 0) {
        // A statement failed where failures undo the whole: nothing of it may be kept. The
        // outermost level is rolled back here; a nested one is left for its caller's rollback.
        m_errors.add(Error{adoerr::Unspecified, "25P02", 0,
                           QStringLiteral("Una sentencia de la transacción falló: la transacción se deshizo"), "cliepro"});
        if (m_transLevel == 1) {
            Error ignored;
            m_driver->run("ROLLBACK", nullptr, &ignored);
            leaveLevels(0);
        }
        return false;
    }
    Error err;
    const QString sql = m_transLevel == 1 ? QStringLiteral("COMMIT")
                                          : QString("RELEASE SAVEPOINT tv_level%1").arg(m_transLevel - 1);
    if (!m_driver->run(sql, nullptr, &err)) {
        m_errors.add(err);
        if (m_transLevel == 1) {
            Error ignored;
            m_driver->run("ROLLBACK", nullptr, &ignored);
            leaveLevels(0);
        }
        return false;
    }
    leaveLevels(m_transLevel - 1);
    return true;
}

bool Connection::rollbackTrans() {
    if (m_transLevel == 0 || !isOpen()) {
        m_errors.add(Error{adoerr::NoTransaction, "25000", 3903, QStringLiteral("No hay ninguna transacción activa"), "cliepro"});
        return false;
    }
    if (m_transLevel == 1) m_waiting.clear(); // never sent: nothing of them to undo
    if (m_beginPending) {
        // No statement went: the server never heard of the transaction.
        leaveLevels(0);
        return true;
    }
    Error err;
    bool ok;
    if (m_transLevel == 1) {
        ok = m_driver->run("ROLLBACK", nullptr, &err) != nullptr;
    } else {
        const QString sp = QString("tv_level%1").arg(m_transLevel - 1);
        ok = m_driver->run("ROLLBACK TO SAVEPOINT " + sp, nullptr, &err) &&
             m_driver->run("RELEASE SAVEPOINT " + sp, nullptr, &err);
    }
    leaveLevels(m_transLevel - 1);
    if (!ok) m_errors.add(err);
    return ok;
}

} // namespace tv::db
