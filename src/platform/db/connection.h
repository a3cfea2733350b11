#pragma once
// Our stand-in for the ADO connection: one session on SQLite (a file) or PostgreSQL (a server).
// Statements arrive in SQL Server's dialect and are rewritten for the backend before they run.
// Nothing here throws: a failing call returns false / a closed recordset and fills errors().
#include "platform/db/dialect.h"
#include "platform/db/errors.h"
#include "platform/db/types.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QHash>
#include <QSet>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tv::db {

class Recordset;
class Driver;
struct ResultSet;

// Connection texts are "Key=Value;" items, read and written the ADO way: keys ignore letter case
// and the blanks around them; a value holding ';', '=', a quote or blanks at its ends is written
// between double quotes with every inner double quote doubled (a value between single quotes,
// inner ones doubled, is read as well). Everything that builds or reads a connection text goes
// through these, so that a password or a path with those characters survives the trip.
namespace conntext {
// The value as it stands after "Key=": quoted only when it must be.
QString quote(const QString& value);
// One item, "Key=value;".
QString item(const QString& key, const QString& value);
// The items of a text, in order, each value unquoted (unquoted values are trimmed).
QList<QPair<QString, QString>> items(const QString& text);
// The value of the first item with that key, or empty.
QString value(const QString& text, const QString& key);
} // namespace conntext

// What a connection text names, once parsed. The text is ADO-shaped:
//   "Provider=SQLOLEDB;Data Source=<server>;Initial Catalog=<database>;User ID=..;Password=..;Connect Timeout=5;"
// and the server chooses the backend:
//   "sqlite:<folder>"  the database is the file <folder>/<database>.sqlite
//   "sqlite:<file>"    a path ending in .sqlite or .db is the database file itself
//   "pg:<host>[:<port>]" or "pg:/socket/folder[:<port>]"   PostgreSQL
// A server without one of those markers is taken as a SQL Server name, which this build cannot reach.
struct ConnectionTarget {
    Backend backend = Backend::None;
    QString provider, server, database, user, password, filePath, host;
    int port = 0;
    int connectTimeout = 0;
    bool createIfMissing = false; // from Connection::createDatabase, never from the text
    // Set by the outside-file connection only, never from a text: the file is opened for reading
    // (nothing a statement does can change it), or the database lives in memory, private to the
    // connection.
    bool readOnly = false;
    bool inMemory = false;
    // From Connection::fewRowsAtATime, never from a text.
    bool fewRowsAtATime = false;
    static ConnectionTarget parse(const QString& connectionText);
    // Value of one "Key=Value" item of a connection text (see conntext::value).
    static QString item(const QString& connectionText, const QString& key);
    // Why a database name cannot be used (a path separator or "..": the name must not lead the
    // file elsewhere), or empty when it can.
    static QString badDatabaseName(const QString& database);
};

// Loads the PostgreSQL client library now (otherwise the first PostgreSQL connection loads it).
// Safe from any thread: a program that knows its session is on PostgreSQL has a thread load it
// while its own start goes on.
void precargarClientePostgres();

// What the wait watcher hears about a statement of the application's thread that waits: the
// wait began (after a moment: quick statements say nothing), it goes on (about every tenth of a
// second; the answer false cancels it), it is over.
enum class WaitPhase { Begin, Continue, End };
using WaitWatcher = std::function<bool(WaitPhase)>;
// The program's one watcher (the progress banner with its cancel), set at start-up; none by
// default. Nested waits (a statement of another connection run from inside a watcher) are told
// as they come.
void setWaitWatcher(WaitWatcher watcher);
// Milliseconds a statement waits before the watcher is told.
inline constexpr int kWaitShownAfterMs = 1000;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // ADO properties the callers set before Open.
    int connectionTimeout = 15; // seconds
    int commandTimeout = 30;    // seconds; 0 = no limit
    QString defaultDatabase;    // read back after open
    // Opening a SQLite database whose file is not there fails with "cannot open database"
    // (native 4060) unless this is set: only the demo generator and an explicit creation make new
    // files. A server database is made by its administrator; this changes nothing there.
    bool createDatabase = false;
    // A connection that only reads and writes a few rows by their key at a time, kept open for
    // the session beside the main one (a replica the replication writes each save to): a SQLite
    // file is then read page by page into the connection's cache instead of through a memory
    // map. A mapped page costs the process a fault the first time it is touched, and a replica
    // of a large company is touched at a new page by nearly every save. Nothing on a server.
    bool fewRowsAtATime = false;

    // Refused while a transaction is open: a new session would not carry it, and the statements
    // meant for it would commit one by one. The transaction is ended first (a rollback, which
    // on a lost connection only forgets it).
    bool open(const QString& connectionText);
    // The same with the target already made (the outside-file connection's private databases).
    bool open(const ConnectionTarget& target, const QString& connectionText);
    // PostgreSQL, for a start that knows its connection text before it is ready to open with it:
    // the session is made on a thread (its settings with it) and whileOpening is called for it at
    // once, while the caller goes on; the connection counts as closed meanwhile. open() with the
    // same text takes it over, waiting for it as for its own making (a failure is reported then);
    // another text, or close(), waits for it and drops it. Other backends: nothing.
    void openAhead(const QString& connectionText);
    // Closed on purpose: a statement then says only that the connection is closed.
    void close();
    int state() const; // 0 closed, 1 open
    bool isOpen() const { return state() == 1; }
    // Open, but the server has gone (it ended the session, a restart): a statement failed with
    // nativeerr::LostConnection, or the backend knows the link is down. Open again to go on.
    bool lost() const;
    Backend backend() const;
    QString connectionString() const { return m_connectionText; }
    const ConnectionTarget& target() const { return m_target; }

    // Runs one SQL Server-dialect batch. Returns, as ADO does, the rows of its first statement that
    // yields rows (an open recordset; the rows of later queries of the batch are dropped), or a
    // closed recordset when none yields rows or the batch fails. recordsAffected gets the count of
    // the last data-changing statement (-1 when none).
    std::unique_ptr<Recordset> execute(const QString& sql, long* recordsAffected = nullptr);
    // True when the batch ran without error.
    bool exec(const QString& sql, long* recordsAffected = nullptr);
    // The same without the dialect rewriting: the text goes to the backend as it stands.
    std::unique_ptr<Recordset> executeNative(const QString& sql, long* recordsAffected = nullptr);
    // A single statement with bound parameters ('?' placeholders, SQL Server dialect).
    std::unique_ptr<Recordset> executeBound(const QString& sql, const QVariantList& params, long* recordsAffected = nullptr);
    // Text a user wrote (or a statement built around it): exactly one statement, sent the way
    // that cannot run a second one hidden in it (PostgreSQL: the extended protocol, which takes
    // one statement; SQLite: one prepared statement with nothing after it). A text that is, or
    // is rewritten into, more than one statement fails without running. rewriteIt false: the
    // backend's own text.
    std::unique_ptr<Recordset> executeSingle(const QString& sql, const QVariantList& params = {}, bool rewriteIt = true);
    // The same, for a statement in the backend's own words that the program sends again and again
    // with new values (a look-up per keystroke or per document): the backend plans it once per
    // session and keeps the plan (PostgreSQL: a prepared statement; SQLite plans it as always).
    std::unique_ptr<Recordset> executeKept(const QString& sql, const QVariantList& params);
    // executeBound for a statement in SQL Server's words that the program sends again and again
    // with new values (a barcode per scan, a save's statements, a card's checks): rewritten once
    // per connection, and its plan kept as executeKept keeps it.
    std::unique_ptr<Recordset> executeBoundKept(const QString& sql, const QVariantList& params, long* recordsAffected = nullptr);

    // A command of the stored-procedure kind with named input parameters ("@Campo" or "Campo"):
    // the suite procedure's body runs with the values bound. An unknown procedure fails with
    // native error 2812, as on the server.
    std::unique_ptr<Recordset> executeProcedure(const QString& name, const QList<QPair<QString, QVariant>>& arguments,
                                                long* recordsAffected = nullptr);
    // Stops the statement running on this connection, from any thread: it fails with the error
    // adoerr::Cancelled / nativeerr::Cancelled (SQLite through its progress check, PostgreSQL
    // through the server's cancel request). The request stays until clearCancel(): a statement
    // that starts meanwhile fails at once, so a caller that cancels clears it before its next one.
    void cancel() { m_cancel.store(true); }
    void clearCancel() { m_cancel.store(false); }
    bool cancelRequested() const { return m_cancel.load(); }

    // A second session on the same database under another login: on PostgreSQL, the read-only
    // role that text users write runs under (opened by the layer that knows that role). It is
    // closed with this connection, and this connection's cancel request stops its statements.
    Connection* companion() const { return m_companion.get(); }
    void setCompanion(std::unique_ptr<Connection> c);

    // PostgreSQL: one statement (the backend's own text, no parameters) read on a session of its
    // own beside this one (same login and database), in a thread, so that the server works on it
    // while this connection goes on; several may run at once. takeSideRead with the same text
    // waits for it and gives its rows' texts (a null text for a null, "t" / "f" for a truth
    // value), once; nothing when it failed or was not started for that text (the caller then
    // reads it itself). Other backends: nothing.
    void startSideRead(const QString& sql);
    std::optional<QList<QStringList>> takeSideRead(const QString& sql);
    // PostgreSQL: statements (the backend's own text, with the texts of their "$n" values) run in
    // order on one session of their own beside this one, in a thread, for a start that knows
    // what it will ask. takeSideQuery with the same text and values waits for its result and
    // gives it as if this connection had run it, once; nothing when it failed or was not started
    // (the caller then runs it itself). Other backends: nothing.
    void startSideQueries(const QList<std::pair<QString, QStringList>>& statements);
    std::unique_ptr<ResultSet> takeSideQuery(const QString& sql, const QStringList& values = {});
    // The side query that reads the views' queries the rewrite asks for when a statement first
    // names those views (PostgreSQL; the names as the catalogue spells them).
    static std::pair<QString, QStringList> viewDefinitionsQuery(const QStringList& views);
    // PostgreSQL, for a start that rewrites statements right after opening: the catalogue the
    // rewrite reads (columnTypes) is read on a session of its own while this one loads the
    // collation the suite's text columns compare with (a session's first comparison loads it,
    // which took as long as the catalogue). Called from whileOpening it only starts the read;
    // called again once open, it loads the collation. Other backends: nothing.
    void readCatalogueAside();
    // PostgreSQL, called from whileOpening of an opening made ahead (openAhead): a statement (the
    // backend's own text, its answer dropped) the new session runs on the opening's thread once
    // made, before it is taken over. A session's first statement on a relation loads the
    // relation's description (for a view, of every relation it reads), milliseconds on a new
    // session: asked for the relations a start reads first, those loads are made while the start
    // waits for other things. Otherwise nothing.
    void warmAhead(const QString& sql);
    // PostgreSQL: called by open() once the target is known, before this session is made: side
    // reads and queries started there (startSideRead, startSideQueries, readCatalogueAside) make
    // their own sessions while this one's start goes on, instead of after it. A failed open
    // drops them. Other backends: not called.
    std::function<void(Connection&)> whileOpening;

    // Columns ("TABLE", "COLUMN") this session's statements may not read until set again (an
    // empty list lifts it): such a statement fails with nativeerr::PermissionDenied. A column "*"
    // stands for every column of the database's table (not of the session's temporary table of
    // that name). SQLite checks it on each statement; on PostgreSQL it does nothing (a login's
    // rights do it there).
    void setUnreadableColumns(const QList<QPair<QString, QString>>& columns);
    // Bounds on each statement of this session, for text that comes from outside the program
    // (0: none): its running time, which stops it as a time-out does (adoerr::Timeout), and the
    // bytes of its rows, past which it fails with nativeerr::OutOfMemory before they are held.
    // SQLite checks them; on PostgreSQL they do nothing (no session there runs such text).
    void setStatementLimits(int milliseconds, qint64 resultBytes);
    // The longest value a statement of this session may make (a text, a blob, a function's result),
    // in bytes, until set again: a statement past it fails with nativeerr::OutOfMemory before the
    // value is held. Returns the bound it replaces, to set back. SQLite only (0 elsewhere: the
    // server's own bound holds there).
    qint64 setValueLimit(qint64 bytes);

    bool beginTrans();
    bool commitTrans();
    bool rollbackTrans();
    int transactionLevel() const { return m_transLevel; }
    // A transaction whose BEGIN goes out with its first statement: on a server, in the same round
    // trip (the BEGIN's failure is then that statement's). A transaction ended before any statement
    // sends nothing. Inside a transaction, as beginTrans().
    bool beginTransWithNext();
    // A transaction's last statement with its commit: the statement runs and, when it went well,
    // the level open now commits (the outermost, on a server, in the same round trip). When the
    // statement or the commit failed the level is rolled back and errors() holds that failure.
    // Either way the level is over when this returns; without a transaction the statement runs
    // alone. keep: its plan kept as executeBoundKept keeps it.
    std::unique_ptr<Recordset> executeBoundCommit(const QString& sql, const QVariantList& params, bool keep,
                                                  long* recordsAffected = nullptr);

    // Statements with values that go out together, in order, each only when those before it went
    // well: on a server, in one round trip with the BEGIN beginTransWithNext() left and, with
    // `commit`, the transaction's COMMIT. Together only inside a transaction that undoes itself
    // whole on a failure (OnFailure::UndoTransaction) and for texts that stay one statement each;
    // otherwise they go one by one, with the same outcome. One recordset per statement (closed
    // for the failed one and those after it); errors() holds the first failure. With `commit`
    // the level is over when this returns, as after executeBoundCommit. keep: their plans kept as
    // executeBoundKept keeps them.
    struct Together {
        QString sql;
        QVariantList params;
        bool native = false; // the backend's own text (as executeSingle with rewriteIt false)
        bool kept = false;   // its plan kept even when the others' are not
    };
    // *failedAt (when given): the index of the statement that failed, -1 when none did (a failed
    // commit included).
    std::vector<std::unique_ptr<Recordset>> executeBoundTogether(const QList<Together>& statements, bool keep, bool commit,
                                                                 int* failedAt = nullptr);
    // executeBoundTogether in two halves, for a caller that serves several connections at once:
    // the statements go out (on a server without waiting for it; elsewhere they run here), and
    // collectTogether() gives what executeBoundTogether would have. Until then this connection
    // takes no other statement.
    void sendBoundTogether(const QList<Together>& statements, bool keep, bool commit);
    std::vector<std::unique_ptr<Recordset>> collectTogether(int* failedAt = nullptr);
    bool togetherPending() const { return m_together != nullptr; }
    // Whether statements sent together go out without waiting for the server (a server's
    // session does; SQLite runs them in the send).
    bool sendsTogether() const;

    // A statement of a transaction that undoes itself whole on a failure (OnFailure::
    // UndoTransaction), whose rows and count its caller does not need (a save's write to a row it
    // holds under lock, a log line): on a server it waits, and goes out with the connection's next
    // statement (or the commit), ahead of it in that statement's round trip. Its failure is then
    // that statement's: the statement does not run, errors() holds the failure, and the
    // transaction is spoilt as by any failed statement, so its commit fails and undoes it whole;
    // laterFailed() tells which statement it was. A rollback drops those still waiting. Outside
    // such a transaction, on SQLite and for a text that is not one plain statement it runs now, as
    // executeBound does. keep: its plan kept as executeBoundKept keeps it. Returns the
    // statement's number among those sent this way (above 0), or 0 when it ran now and failed.
    long long executeBoundLater(const QString& sql, const QVariantList& params, bool keep = false);
    // The number executeBoundLater gave the statement whose failure errors() tells, when it was
    // one that waited; 0 otherwise.
    long long laterFailed() const { return m_laterFailed; }

    // What a failing statement inside a transaction undoes. SQL Server undoes the statement alone
    // and the transaction goes on; PostgreSQL would spoil the whole transaction, so there each
    // statement goes inside a savepoint of its own, a subtransaction the server pays for on every
    // statement. A transaction that answers any failure with a rollback of the whole (a save of
    // several statements) does without them: there a failing statement spoils the transaction,
    // later statements may fail too (PostgreSQL), and the commit fails and undoes it (every
    // backend), so nothing of it is kept by mistake. A level begun inside it (a savepoint) undoes
    // its statements alone again.
    enum class OnFailure { UndoStatement, UndoTransaction };
    // For the transaction level open now, until that level ends (a new level starts with
    // UndoStatement); returns what it was. Without a transaction it changes nothing. A caller
    // that handles one statement's failure and goes on (an insert retried on a duplicate key)
    // sets UndoStatement around that statement alone.
    OnFailure setOnFailure(OnFailure onFailure);

    ErrorList& errors() { return m_errors; }
    const ErrorList& errors() const { return m_errors; }

    // Schema questions (ADO's OpenSchema): user tables and views, and the columns of one.
    QStringList tables(bool includeViews = true);
    QList<ColumnInfo> columns(const QString& table);
    bool tableExists(const QString& table);
    // "TABLE.COLUMN" (upper case) -> type, over every table and view: what the rewriter uses to
    // tell texts from numbers and dates. Reloaded after DDL. On PostgreSQL a view's columns are
    // NOT NULL as the columns it reads only once columnTypesFor was asked of a text naming it.
    const dialect::ColumnTypes& columnTypes();
    // The same, holding at least the tables and views the text names (and those their views
    // read): all a rewrite of that text, or a look-up by one of those names, asks for. On SQLite
    // the other relations are read when a later text names them: reading every column of the
    // catalogue took a good part of each start, for the few tables a session's first statements use.
    const dialect::ColumnTypes& columnTypesFor(const QString& text);

    // The rewritten form of a batch for this connection's backend (for diagnostics and tools).
    QStringList rewrite(const QString& sql);

    // Batches sent on this connection since it was made (each execute, exec, bound statement,
    // procedure command or recordset open counts one): what benchmarks count statements with.
    long long batchesRun() const { return m_batches; }

    // The backend's own handle (sqlite3* or PGconn*), for benchmarks that measure the bare API.
    void* nativeHandle() const;

private:
    friend class Recordset;
    std::unique_ptr<ResultSet> runSteps(const QString& sql, bool rewriteIt, const QVariantList* params, long* recordsAffected,
                                        bool single = false);
    // One statement on the driver; its failure goes to errors() (and, inside a transaction on a
    // backend that needs it, undoes only that statement).
    std::unique_ptr<ResultSet> runStatement(const QString& sql, const QVariantList* params);
    // The text's steps for this backend, through the connection's cache of rewrites.
    QList<dialect::Step> rewritten(const QString& sql);
    // executeBoundTogether's statements one by one.
    std::vector<std::unique_ptr<Recordset>> executeBoundOneByOne(const QList<Together>& statements, bool keep, bool commit,
                                                                 int* failedAt);
    std::unique_ptr<ResultSet> runStep(const dialect::Step& s, const QVariantList* params);
    // The transaction levels above `level` are over.
    void leaveLevels(int level);
    // The BEGIN beginTransWithNext() left for the first statement, sent alone; false on its failure.
    bool sendPendingBegin();
    // The statements executeBoundLater left waiting, then `with` (the statements that send them),
    // in one round trip with the waiting BEGIN before and `after` after them. One result per
    // statement of `with` that went well; *failedAt the index in `with` of the first that did
    // not run (0 when a waiting one failed), -1 when all ran; the failure in errors() and the
    // transaction marked spoilt, as runStatement does. *afterOk whether `after` ran and went well
    // (its failure in *afterErr).
    struct Waiting {
        QString sql; // the backend's own text
        QVariantList params;
        bool keep = false;
        long long number = 0; // executeBoundLater's (0 for a statement of `with`)
    };
    std::vector<std::unique_ptr<ResultSet>> sendWaiting(const std::vector<Waiting>& with, const QString& after, int* failedAt,
                                                        bool* afterOk, Error* afterErr);
    // A batch sent: counted, and told to the batch observers.
    void noteBatch(const QString& sql, const QVariantList& params, bool native);
    // The waiting statements on their own; false on a failure (in errors()).
    bool sendWaiting();
    // runStatement for a statement with values that the waiting statements go ahead of (and, with
    // commit, the COMMIT after).
    std::unique_ptr<ResultSet> runWithWaiting(const QString& sql, const QVariantList* params, bool commit);
    // commitTrans with statements waiting: they go with the COMMIT.
    bool commitWithWaiting();
    // Whether statements may go out together now: the outermost level of a transaction that
    // undoes itself whole, not spoilt, on a session that sends them together.
    bool togetherAllowed() const;
    // The backend's text of a statement that can go out with others (one plain statement); empty
    // when it must go on its own.
    QString togetherText(const Together& x);
    // What run() returns, with the backend keeping the plans of the statements it sends.
    template <class F>
    std::unique_ptr<Recordset> keepingStatements(F&& run);
    void invalidateSchemaCache() {
        m_columnTypesLoaded = false;
        m_columnTypes.clear();
        m_relations.clear();
        m_relationsRead.clear();
        m_relationsListed = false;
        m_pendingViews.clear();
        m_columnCache.clear();
        m_rowKeys.clear();
    }
    // SQLite: the columns of one relation (upper-case name) into m_columnTypes, a view's after
    // those of the relations it reads.
    void readRelationTypes(const QString& up);
    void readRelationsNamedIn(const QString& text);
    // PostgreSQL: the columns of the views the text names (and of those they read) resolved
    // against the columns they read.
    void resolvePgViewsNamedIn(const QString& text);
    // columnTypesFor of a text whose function calls are already expanded.
    const dialect::ColumnTypes& columnTypesForExpanded(const QString& expandedText);
    // How a recordset finds one row of a table again: the primary key's columns, else the
    // backend's row identity (rowid, ctid). On PostgreSQL a view is written through itself,
    // keyed by its one base table's primary key.
    struct RowKey {
        bool exists = false;
        QStringList columns; // catalog names
        QString identity;    // "rowid" / "ctid", empty when the table has none
    };
    RowKey rowKey(const QString& table);

    struct RewriteCache;
    std::unique_ptr<RewriteCache> m_rewrites; // SQL Server text -> steps, for this backend and schema
    struct TogetherSent;
    std::unique_ptr<TogetherSent> m_together; // sent by sendBoundTogether, not yet collected
    std::vector<Waiting> m_waiting;           // left by executeBoundLater, not yet sent
    long long m_laterMade = 0;
    long long m_laterFailed = 0;
    std::unique_ptr<Driver> m_driver;
    std::unique_ptr<Connection> m_companion;
    struct SideReads;
    std::unique_ptr<SideReads> m_sideReads;
    // The text a side session connects with; empty when no side read can begin now (closed, or
    // not PostgreSQL). m_sideReads is made when it can.
    QByteArray sideConnectionText();
    // startSideRead whose rows `decode` also works on in the read's thread; takeSideDecoded with
    // the same text waits for it and gives what decode made, once (null when the read failed or
    // was not started).
    using SideDecode = std::function<std::shared_ptr<void>(QList<QStringList>&&)>;
    void startSideRead(const QString& sql, SideDecode decode, bool filas = false);
    std::shared_ptr<void> takeSideDecoded(const QString& sql, bool filas = false);
    struct Ahead;
    std::unique_ptr<Ahead> m_ahead; // the opening openAhead began, until open() or close()
    bool takeOverAhead(const ConnectionTarget& target, const QString& connectionText);
    bool opened(bool made, const Error& err); // the end of open(): the driver's open done
    bool m_opening = false;                   // inside open(), calling whileOpening
    bool m_collationAsked = false;            // readCatalogueAside, while opening, asked for the collation
    bool m_openingAhead = false;              // inside openAhead, calling whileOpening
    QStringList m_warmAsked;                  // warmAhead's statements, for the opening made ahead
    bool m_collationLoaded = false;           // the opening made ahead loaded it
    ConnectionTarget m_target;
    QString m_connectionText;
    ErrorList m_errors;
    int m_transLevel = 0;
    std::vector<OnFailure> m_onFailure; // by transaction level, the outermost first
    int m_spoiltAt = 0;                 // the level a statement failed at under UndoTransaction (0: none)
    bool m_beginPending = false;        // the outermost level's BEGIN waits for the first statement
    bool m_commitWithStatement = false; // executeBoundCommit runs: its statement may carry the COMMIT
    bool m_commitArmed = false;         // the next statement sent carries the COMMIT
    enum class CommitSent { No, Committed, Failed };
    CommitSent m_commitSent = CommitSent::No;
    bool m_lost = false;
    // Why the last open failed (empty after a good open or a close): a statement run on the
    // connection left closed by it tells that reason, not only that the connection is closed.
    QString m_openFailure;
    Error closedError(const QString& text) const;
    long long m_batches = 0;
    std::atomic<bool> m_cancel{false};
    bool m_columnTypesLoaded = false; // every relation's columns are in m_columnTypes
    dialect::ColumnTypes m_columnTypes;
    bool m_relationsListed = false;
    QHash<QString, std::pair<QString, bool>> m_relations; // SQLite: upper-case name -> (name, is a view)
    QSet<QString> m_relationsRead;                        // SQLite: relations whose columns were read
    QHash<QString, QString> m_pendingViews;               // PostgreSQL: upper-case name -> name, of views not yet resolved
    QHash<QString, QList<ColumnInfo>> m_columnCache;
    QHash<QString, RowKey> m_rowKeys;
};

} // namespace tv::db
