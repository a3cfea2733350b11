// Statements that go out with others: those a transaction leaves waiting for the next statement
// (executeBoundLater), and executeBoundTogether's statements where they go one by one.
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/recordset.h"
#include <utility>

namespace tv::db {

// Holds statements back in m_waiting so that they go out in one send with the next statement or
// with the commit. executeBoundLater queues a statement and gives back its number; sendWaiting
// puts the queue ahead of the statements it is handed, and runWithWaiting and commitWithWaiting go
// through it. A queued statement's failure therefore shows only at that later send, which leaves
// its number in m_laterFailed. executeBoundOneByOne runs a list through separate calls instead and
// stops at the first failure.
long long Connection::executeBoundLater(const QString& sql, const QVariantList& params, bool keep) {
    const QString text = togetherAllowed() ? togetherText(Together{sql, params}) : QString();
    // A statement that may not wait, or has no text for it, runs at once; it still takes a number,
    // and 0 tells that it failed.
    if (text.isEmpty()) {
        if (keep) executeBoundKept(sql, params);
        else executeBound(sql, params);
        return m_errors.isEmpty() ? ++m_laterMade : 0;
    }
    noteBatch(sql, params, false);
    m_errors.clear();
    m_waiting.push_back({text, params, keep, ++m_laterMade});
    return m_laterMade;
}

std::vector<std::unique_ptr<ResultSet>> Connection::sendWaiting(const std::vector<Waiting>& with, const QString& after,
                                                                int* failedAt, bool* afterOk, Error* afterErr) {
    std::vector<Driver::Statement> all;
    QList<long long> numbers;
    // The entries point at the parameters inside m_waiting and `with`, so the queue is cleared
    // only once the results are collected.
    for (const Waiting& w : m_waiting) {
        all.push_back({w.sql, &w.params, w.keep});
        numbers << w.number;
    }
    for (const Waiting& w : with) all.push_back({w.sql, &w.params, w.keep});
    m_laterFailed = 0;
    *afterOk = false;
    m_driver->setCommandTimeout(commandTimeout);
    // A pending BEGIN travels ahead of the statements, and the exchange keeps it from going out
    // twice.
    const QString before = std::exchange(m_beginPending, false) ? m_driver->beginStatement() : QString();
    Error err;
    // Starts at 0, not -1: a send that fails outright counts as the first statement's failure.
    int failed = 0;
    std::vector<std::unique_ptr<ResultSet>> results;
    if (m_driver->sendTogether(before, all, after, &err)) results = m_driver->collectTogether(&err, &failed, afterOk, afterErr);
    m_waiting.clear();
    // The waiting ones went first: their results are nobody's, and the failure of one is the
    // first statement's of `with`.
    const qsizetype waiting = numbers.size();
    // With 7 and 8 waiting, a failure at 1 gives m_laterFailed 8 and *failedAt 0; a failure at 3
    // gives *failedAt 1 and leaves m_laterFailed at 0.
    if (failed >= 0 && failed < waiting) m_laterFailed = numbers.at(failed);
    // After a failure there may be fewer results than waiting statements, hence the qMin.
    results.erase(results.begin(), results.begin() + qMin(qsizetype(results.size()), waiting));
    *failedAt = failed < 0 ? -1 : qMax(0, int(failed - waiting));
    if (failed >= 0) {
        m_errors.add(err);
        // Keeps the outermost level spoilt: after a failure at level 2, one at level 3 changes
        // nothing and one at level 1 lowers it to 1.
        if (err.nativeError == nativeerr::LostConnection || m_driver->broken()) m_lost = true;
        else if (m_spoiltAt == 0 || m_spoiltAt > m_transLevel) m_spoiltAt = m_transLevel;
    }
    return results;
}

bool Connection::sendWaiting() {
    // With an empty queue nothing is sent, so a pending BEGIN stays pending.
    if (m_waiting.empty()) return true;
    int failed = -1;
    bool afterOk = false;
    Error afterErr;
    sendWaiting({}, QString(), &failed, &afterOk, &afterErr);
    return failed < 0;
}

// `params` is dereferenced and must not be null. A null return means a statement failed; a failed
// commit still returns the rows and is told through m_commitSent and m_errors.
std::unique_ptr<ResultSet> Connection::runWithWaiting(const QString& sql, const QVariantList* params, bool commit) {
    int failed = -1;
    bool committed = false;
    Error commitErr;
    auto results = sendWaiting({{sql, *params, m_driver->keepsStatements()}}, commit ? QStringLiteral("COMMIT") : QString(),
                               &failed, &committed, &commitErr);
    if (failed >= 0 || results.empty()) return nullptr;
    if (commit) {
        m_commitSent = committed ? CommitSent::Committed : CommitSent::Failed;
        if (!committed) {
            m_errors.add(commitErr);
            if (commitErr.nativeError == nativeerr::LostConnection) m_lost = true;
        }
    }
    return std::move(results.front());
}

bool Connection::commitWithWaiting() {
    int failed = -1;
    bool committed = false;
    Error commitErr;
    sendWaiting({}, QStringLiteral("COMMIT"), &failed, &committed, &commitErr);
    if (failed < 0 && committed) {
        leaveLevels(0);
        return true;
    }
    // A statement's error was already added by sendWaiting; only the commit's own is still
    // missing.
    if (failed < 0) {
        m_errors.add(commitErr);
        if (commitErr.nativeError == nativeerr::LostConnection) m_lost = true;
    }
    // The server ended the transaction with the failed statement or commit; the rollback only
    // makes sure.
    Error ignored;
    if (!m_lost) m_driver->run(QStringLiteral("ROLLBACK"), nullptr, &ignored);
    leaveLevels(0);
    return false;
}

std::vector<std::unique_ptr<Recordset>> Connection::executeBoundOneByOne(const QList<Together>& statements, bool keep,
                                                                         bool commit, int* failedAt) {
    std::vector<std::unique_ptr<Recordset>> out;
    if (failedAt) *failedAt = -1;
    // A statement may itself change the level, so the commit and rollback below act only while it
    // is still the starting one.
    const int level = m_transLevel;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const Together& t = statements.at(i);
        const bool last = i + 1 == statements.size(), guardar = keep || t.kept;
        if (t.native) {
            out.push_back(executeSingle(t.sql, t.params, false));
            if (commit && last && m_errors.isEmpty() && level > 0 && m_transLevel == level) commitTrans();
        } else if (commit && last) out.push_back(executeBoundCommit(t.sql, t.params, guardar));
        else out.push_back(guardar ? executeBoundKept(t.sql, t.params) : executeBound(t.sql, t.params));
        if (m_errors.isEmpty()) continue;
        if (failedAt) *failedAt = int(i);
        // Keeps one record set per statement: when the second of four fails, the last two get one
        // without a result.
        for (qsizetype j = i + 1; j < statements.size(); ++j)
            out.push_back(std::make_unique<Recordset>(nullptr, this, statements.at(j).sql));
        if (commit && !last && level > 0 && m_transLevel == level) {
            const ErrorList errores = m_errors;
            rollbackTrans();
            m_errors = errores; // the statement's failure is the one to tell
        }
        break;
    }
    // An empty list never enters the loop, so its commit is made here.
    if (commit && statements.isEmpty() && level > 0) commitTrans();
    return out;
}

} // namespace tv::db
