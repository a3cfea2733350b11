#pragma once
// One backend session under tv::db::Connection. Drivers speak their backend's own SQL; the
// connection has already rewritten the text. Errors come back already mapped to the numbers
// the callers test (see errors.h).
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include <QElapsedTimer>
#include <QVariantList>
#include <atomic>
#include <memory>
#include <vector>

namespace tv::db {

class Driver {
public:
    virtual ~Driver() = default;
    virtual bool open(const ConnectionTarget& target, int connectTimeout, Error* err) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Runs one statement. Null on failure, with *err filled.
    virtual std::unique_ptr<ResultSet> run(const QString& sql, const QVariantList* params, Error* err) = 0;
    virtual void setCommandTimeout(int seconds) = 0;
    // While on, a statement with parameters is kept by the session, planned once and run again
    // with new values (PostgreSQL: a prepared statement of the session, on one plan for any
    // value). Off by default: only statements the program sends again and again, with the same
    // columns every time and tests that an index serves whatever the value, ask for it.
    virtual void setKeepStatements(bool) {}
    virtual bool keepsStatements() const { return false; }
    // Columns ("TABLE", "COLUMN") the session's statements may not read, until set again (an
    // empty list lifts it): a statement that reads one fails with nativeerr::PermissionDenied.
    // A server's logins get this from their rights instead.
    virtual void setUnreadableColumns(const QList<QPair<QString, QString>>&) {}
    virtual void setStatementLimits(int, qint64) {}
    // The longest value (text or blob, in bytes) a statement may make; the one it replaces. A
    // backend with a bound of its own keeps it (0).
    virtual qint64 setValueLimit(qint64) { return 0; }
    virtual void* handle() const = 0;
    virtual QString databaseName() const = 0;
    virtual Backend backend() const = 0;
    virtual QString beginStatement() const { return QStringLiteral("BEGIN"); }
    // Whether a failing statement inside a transaction spoils the transaction (PostgreSQL), so
    // that the connection must fence each statement with a savepoint to keep SQL Server's
    // statement-level rollback.
    virtual bool failureAbortsTransaction() const { return false; }
    // Runs one statement inside a savepoint of its own (for a backend whose failures spoil the
    // transaction): a failure undoes the statement alone and leaves the transaction usable. Null
    // on failure, with *err filled. This one sends the savepoint, the statement and the release
    // one after another; a backend that can send them together does.
    virtual std::unique_ptr<ResultSet> runFenced(const QString& sql, const QVariantList* params, Error* err);
    // Runs one statement with statements without values around it (a transaction's BEGIN before
    // it, its COMMIT after it; either may be empty): `before`, then the statement, then, only when
    // both went well, `after`. Null when `before` or the statement failed, with *err filled;
    // *afterOk tells whether `after` ran and went well (its failure in *afterErr). This one sends
    // them one after another; a backend that sendsTogether() sends them in one round trip.
    virtual std::unique_ptr<ResultSet> runAround(const QString& before, const QString& sql, const QVariantList* params,
                                                 const QString& after, Error* err, bool* afterOk, Error* afterErr);
    virtual bool sendsTogether() const { return false; }
    // Several statements with values, with `before` and `after` around them as runAround, in two
    // halves for a caller that serves several sessions at once: sendTogether() puts them on their
    // way (false, with *err, when they could not) and collectTogether() gives their outcome. They
    // run in order, each only when all before it went well, `after` only when all did. One result
    // per statement that went well (the failed one and those after it get none); *failedAt is the
    // index of the failed statement (a failed `before` counts as the first's), -1 when none
    // failed, with *err filled. Until the outcome is collected the session takes no other
    // statement. This one runs them in sendTogether(), one after another; a backend that
    // sendsTogether() sends them in one round trip and returns without waiting for the server.
    struct Statement {
        QString sql;
        const QVariantList* params = nullptr;
        bool keep = false; // kept as setKeepStatements keeps them, whatever the session's setting
    };
    virtual bool sendTogether(const QString& before, const std::vector<Statement>& statements, const QString& after, Error* err);
    virtual std::vector<std::unique_ptr<ResultSet>> collectTogether(Error* err, int* failedAt, bool* afterOk, Error* afterErr);
    // The connection's cancel request: while it is set, a running statement stops as soon as the
    // backend lets it, and a statement that starts fails at once (with cancelledError()).
    virtual void setCancelFlag(const std::atomic<bool>* flag) { m_cancel = flag; }
    // The server is known to be gone (it closed the session, a restart): every statement fails
    // until the connection is opened again.
    virtual bool broken() const { return false; }
    // The names of the schema's tables and their columns by number, as the catalogue read at a
    // start gave them: a backend whose results name their columns' tables by number takes them
    // as already looked up.
    struct KnownColumn {
        quint32 relation = 0;
        int number = 0;
        QString table, name;
        QString comment; // a view's column: its comment (the spelling its creation gave the name)
    };
    virtual void knowColumns(const std::vector<KnownColumn>& columns) { Q_UNUSED(columns); }
    // A result another session of this backend gave (a side query's), taken as if this session
    // had run its statement: its columns described the same way. Takes the result over (freed
    // here, whatever the outcome); nothing when the backend has no such results or it failed.
    virtual std::unique_ptr<ResultSet> adoptResult(void* result, Error* err) {
        Q_UNUSED(result);
        Q_UNUSED(err);
        return nullptr;
    }
protected:
    bool cancelRequested() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    static Error cancelledError(const QString& source);
    // A statement asked for while this session still waits for one (a wait watcher lets window
    // events run meanwhile): refused, never sent over the one that runs.
    static Error busyError(const QString& source);
private:
    const std::atomic<bool>* m_cancel = nullptr;
    // What sendTogether() ran, for collectTogether().
    struct Ran;
    std::shared_ptr<Ran> m_ran;
};

// One statement's wait as the operator sees it. Once the statement has waited a moment (a lock
// another session holds, a server slow to answer) the wait watcher is told, on the application's
// own thread only (a grid's worker thread waits quietly), and then again every time the driver
// looks while the wait lasts; the watcher's cancel ends the wait, and the statement fails as
// cancelled with nothing of it done.
class StatementWait {
public:
    StatementWait();
    ~StatementWait(); // the watcher hears that the wait is over, when it heard it began
    StatementWait(const StatementWait&) = delete;
    StatementWait& operator=(const StatementWait&) = delete;
    // The driver is still waiting: false once the operator cancelled.
    bool stillWaiting();
    bool cancelled() const { return m_cancelled; }
private:
    QElapsedTimer m_clock;
    bool m_shown = false, m_cancelled = false;
};

std::unique_ptr<Driver> makeSqliteDriver();
std::unique_ptr<Driver> makePostgresDriver();
// The libpq connection text of a PostgreSQL target.
QByteArray pgConnectionInfo(const ConnectionTarget& t, int connectTimeout);

// ADO type and size from a declared SQL type name ("VARCHAR(50)", "MONEY", "DATETIME" ...).
int adTypeFromDeclared(const QString& declared, int* size = nullptr);
// The text a value takes in a result cell or as a bound parameter for a text-speaking backend.
QString parameterText(const QVariant& v);
bool isTextType(int adType);
bool isDateType(int adType);
QDateTime parseDateTime(const QString& text);

} // namespace tv::db
