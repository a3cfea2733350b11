#include "platform/db/driver.h"
#include "platform/db/dialect.h"
#include "platform/db/dialect_sqlite_p.h"
#include "platform/db/textblocks_p.h"
#include "platform/variant.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>
#include <sqlite3.h>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <vector>
#include <limits>

namespace tv::db {
namespace {

using detail::TextBlocks;
using detail::decodeUtf8;

Error sqliteError(sqlite3* db, int rc, const QString& context = {}) {
    Error e;
    e.source = QStringLiteral("SQLite");
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    e.description = context.isEmpty() ? msg : context + ": " + msg;
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const int primary = ext & 0xff;
    e.number = adoerr::Unspecified;
    e.sqlState = QStringLiteral("HY000");
    if (primary == SQLITE_CONSTRAINT) {
        e.sqlState = QStringLiteral("23000");
        e.number = adoerr::Integrity;
        if (ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_UNIQUE) e.nativeError = nativeerr::DuplicateKey;
        else if (ext == SQLITE_CONSTRAINT_CHECK && msg.contains(QLatin1String("tvlen_"), Qt::CaseInsensitive)) {
            e.nativeError = nativeerr::Truncation;
            e.number = adoerr::Truncated;
            e.sqlState = QStringLiteral("22001");
            e.description = QStringLiteral("Los datos de cadena o binarios se truncarían (") + msg + ")";
        } else if (ext == SQLITE_CONSTRAINT_NOTNULL) e.nativeError = nativeerr::NotNull;
        else e.nativeError = nativeerr::Constraint;
    } else if (ext == SQLITE_READONLY_DBMOVED) {
        // The file was moved or removed while open: what is written would go nowhere anyone reads.
        e.nativeError = nativeerr::LostConnection;
        e.sqlState = QStringLiteral("08S01");
    } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        e.nativeError = nativeerr::LockTimeout;
        e.sqlState = QStringLiteral("HYT00");
    } else if (primary == SQLITE_CANTOPEN || primary == SQLITE_NOTADB || primary == SQLITE_IOERR) {
        e.nativeError = primary == SQLITE_IOERR ? nativeerr::LostConnection : nativeerr::CannotOpen;
        e.sqlState = QStringLiteral("08001");
    } else if (primary == SQLITE_ERROR) {
        e.number = adoerr::CommandText;
        e.sqlState = QStringLiteral("42000");
        if (msg.startsWith(QLatin1String("no such column"))) {
            e.nativeError = nativeerr::UnknownColumn;
            e.sqlState = "42S22";
        } else if (msg.startsWith(QLatin1String("no such table"))) {
            e.nativeError = nativeerr::UnknownTable;
            e.number = adoerr::NoSuchTable;
            e.sqlState = "42S02";
        } else if (msg.startsWith(QLatin1String("no such function"))) e.nativeError = nativeerr::UnknownFunction;
        else if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("incomplete input")))
            e.nativeError = nativeerr::Syntax;
        else if (msg.contains(QLatin1String("already exists"))) e.nativeError = nativeerr::AlreadyExists;
        else if (msg.startsWith(QLatin1String("duplicate column"))) e.nativeError = nativeerr::DuplicateColumn;
    } else if (primary == SQLITE_AUTH) {
        e.number = adoerr::PermissionDenied;
        e.nativeError = nativeerr::PermissionDenied;
        e.sqlState = QStringLiteral("42000");
    } else if (primary == SQLITE_TOOBIG || primary == SQLITE_NOMEM) {
        e.nativeError = nativeerr::OutOfMemory;
        e.sqlState = QStringLiteral("HY001");
        // The engine's own words for these reach the operator: said in Spanish (a function of
        // ours says its own).
        if (primary == SQLITE_NOMEM && msg == QLatin1String("out of memory"))
            e.description = QStringLiteral("No hay memoria suficiente para la sentencia");
        else if (db && msg == QLatin1String("string or blob too big"))
            e.description = QStringLiteral("Un valor de la sentencia pasaría de %1, el largo máximo de un valor")
                                .arg(dialect::detail::tamanioLegible(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1)));
        if (!context.isEmpty() && e.description != msg) e.description = context + ": " + e.description;
    } else if (primary == SQLITE_INTERRUPT) {
        if (msg == QLatin1String("interrupted")) e.description = QStringLiteral("La sentencia pasó su tiempo máximo");
        e.number = adoerr::Timeout;
        e.nativeError = nativeerr::Timeout;
        e.sqlState = QStringLiteral("HYT00");
    }
    return e;
}

// Prepared statements are kept by their text: the program runs the same few statements
// over and over, and preparing is most of the cost of a one-row look-up. Each keeps the column
// descriptions made for it, with the count of times SQLite prepared it again by itself (after
// a schema change), when the columns may have changed.
struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    QList<ResultColumn> columns;
    int reprepared = -1;
    bool whole = true; // the text held that one statement and nothing after it
    // The columns with the types the last run gave its expression columns: a run that types them
    // alike shares this list instead of copying the columns.
    QList<ResultColumn> typed;
};

class StatementCache {
public:
    explicit StatementCache(qsizetype capacity) : m_capacity(capacity) {}
    ~StatementCache() { clear(); }
    // The statement kept for this text, or null. It stays in the cache while it runs.
    CachedStatement* find(const QString& sql) {
        // A statement sent again and again comes with the very text it came with the time
        // before (the caller's kept copy): that one is known without hashing it. Only a text
        // that shares its buffer with the one kept here: it cannot change while both hold it
        // (a text over outside characters could).
        if (m_last && sql.data_ptr().isMutable() && sql.constData() == m_lastSql.constData() && sql.size() == m_lastSql.size()) {
            m_last->used = ++m_clock;
            return &m_last->statement;
        }
        auto it = m_items.find(sql);
        if (it == m_items.end()) return nullptr;
        it->used = ++m_clock;
        m_last = &*it;
        m_lastSql = sql;
        return &it->statement;
    }
    CachedStatement* put(const QString& sql, sqlite3_stmt* st) {
        forgetLast();
        if (m_items.size() >= m_capacity) evictOldest();
        return &m_items.insert(sql, Entry{CachedStatement{st, {}, -1, true, {}}, ++m_clock})->statement;
    }
    // Done with a statement: ready for the next run, or dropped when `keep` is false.
    void release(const QString& sql, CachedStatement* s, bool keep) {
        sqlite3_reset(s->stmt);
        if (keep) {
            sqlite3_clear_bindings(s->stmt);
            return;
        }
        sqlite3_finalize(s->stmt);
        forgetLast();
        m_items.remove(sql);
    }
    void clear() {
        forgetLast();
        for (auto& e : m_items) sqlite3_finalize(e.statement.stmt);
        m_items.clear();
    }
private:
    struct Entry {
        CachedStatement statement;
        quint64 used = 0;
    };
    // Entries move when the table changes: the one found last is looked up again after that.
    void forgetLast() {
        m_last = nullptr;
        m_lastSql.clear();
    }
    void evictOldest() {
        auto oldest = m_items.begin();
        for (auto it = m_items.begin(); it != m_items.end(); ++it)
            if (it->used < oldest->used) oldest = it;
        if (oldest == m_items.end()) return;
        sqlite3_finalize(oldest->statement.stmt);
        m_items.erase(oldest);
    }
    qsizetype m_capacity;
    quint64 m_clock = 0;
    QHash<QString, Entry> m_items;
    Entry* m_last = nullptr; // the entry found last, for the text kept beside it
    QString m_lastSql;       // holds that text, so that its address stays its own
};

// The cells of one result, copied from the statement as SQLite stores them: numbers as they
// are, texts decoded into shared blocks, blobs into one buffer. Values are made when read.
class SqliteRows final : public RowSource {
public:
    enum Kind : quint8 { Null, Integer, Float, Text, Blob };
    struct Cell {
        union {
            qint64 i;
            double d;
            qint64 offset; // blob: into bytes
            struct {
                qint32 block, offset;
            } text; // text: into texts
        };
        qint32 length;
        Kind kind;
    };
    // A one-row result (a look-up sent for row after row) keeps its cells here, with no
    // allocation of their own.
    QVarLengthArray<Cell, 16> cells;
    TextBlocks texts;
    QByteArray bytes;
    int columnCount = 0;

    void append(sqlite3_value* v, bool utf8) {
        Cell& cell = cells.emplace_back();
        cell.length = 0;
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            cell.kind = Null;
            cell.i = 0;
            break;
        case SQLITE_INTEGER:
            cell.kind = Integer;
            cell.i = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            cell.kind = Float;
            cell.d = sqlite3_value_double(v);
            break;
        case SQLITE_BLOB: {
            const void* p = sqlite3_value_blob(v);
            cell.kind = Blob;
            cell.length = sqlite3_value_bytes(v);
            cell.offset = bytes.size();
            bytes.append(static_cast<const char*>(p), cell.length);
            break;
        }
        default: {
            // The bytes as stored (the database is UTF-8): sqlite3_value_text would first copy
            // them to add a terminating NUL, which the decoding does not need.
            const char* p = utf8 ? static_cast<const char*>(sqlite3_value_blob(v))
                                 : reinterpret_cast<const char*>(sqlite3_value_text(v));
            const qsizetype n = sqlite3_value_bytes(v);
            cell.kind = Text;
            char16_t* out = texts.reserve(n, &cell.text.block, &cell.text.offset);
            cell.length = qint32(decodeUtf8(p, n, out, m_decoder));
            texts.commit(cell.length);
        }
        }
    }

    Kind kindAt(qsizetype row, int c) const { return cells[row * columnCount + c].kind; }

    QVariant value(qsizetype row, int c, const ResultColumn& col) const override {
        const Cell& cell = cells[row * columnCount + c];
        switch (cell.kind) {
        case Null: return nullValue();
        case Integer:
            switch (as(col.type)) {
            case AsBool: return makeValue(cell.i != 0);
            case AsNumber: return makeValue(double(cell.i));
            case AsText: return makeValue(QString::number(cell.i));
            default: return makeValue(qlonglong(cell.i));
            }
        case Float:
            if (as(col.type) == AsText) return makeValue(QString::number(cell.d, 'g', 15));
            return makeValue(cell.d);
        case Blob: return QVariant(QByteArray(bytes.constData() + cell.offset, cell.length));
        case Text: break;
        }
        QString s = texts.text(cell.text.block, cell.text.offset, cell.length);
        switch (as(col.type)) {
        case AsDate: {
            const QDateTime dt = parseDateTime(s);
            if (dt.isValid()) return QVariant(dt);
            break;
        }
        case AsNumber:
            if (col.type != adtype::Single && col.type != adtype::Decimal) {
                bool ok = false;
                const double d = s.toDouble(&ok);
                if (ok) return makeValue(d);
            }
            break;
        default: break;
        }
        return makeValue(std::move(s));
    }
    qsizetype textLength(qsizetype row, int c, const ResultColumn& col) const override {
        const Cell& cell = cells[row * columnCount + c];
        if (cell.kind == Null) return 0;
        const As a = as(col.type);
        return cell.kind == Text && (a == AsIs || a == AsText || a == AsBool) ? cell.length : -1;
    }

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    // What a stored value becomes, by the column's declared type.
    enum As { AsIs, AsBool, AsNumber, AsText, AsDate };
    static As as(int type) {
        switch (type) {
        case adtype::Boolean: return AsBool;
        case adtype::Currency:
        case adtype::Numeric:
        case adtype::Double:
        case adtype::Single:
        case adtype::Decimal: return AsNumber;
        case adtype::BSTR:
        case adtype::Char:
        case adtype::WChar:
        case adtype::VarChar:
        case adtype::LongVarChar:
        case adtype::VarWChar:
        case adtype::LongVarWChar: return AsText;
        case adtype::Date:
        case adtype::DBDate:
        case adtype::DBTime:
        case adtype::DBTimeStamp: return AsDate;
        default: return AsIs;
        }
    }
};

// The UTF-8 of the texts bound to one run of a statement, each terminated, kept while it runs.
// A statement's values are mostly a few short codes and names: those are written into room kept
// here, as QString::toUtf8 would write them, instead of a buffer allocated for each; a longer
// text, or one beyond the first 2,048 characters of Unicode, takes its own buffer.
class TextosLigados {
public:
    // The text's bytes and their count; conNul: a NUL is among them.
    const char* utf8(const QString& s, int* bytes, bool* conNul) {
        const char16_t* in = reinterpret_cast<const char16_t*>(s.constData());
        const qsizetype n = s.size();
        if (n <= (kLugar - m_usado - 1) / 2) {
            char* const desde = m_lugar + m_usado;
            char* out = desde;
            bool nul = false;
            qsizetype i = 0;
            for (; i < n; ++i) {
                const char16_t u = in[i];
                if (u < 0x80) {
                    *out++ = char(u);
                    nul |= u == 0;
                } else if (u < 0x800) {
                    *out++ = char(0xc0 | (u >> 6));
                    *out++ = char(0x80 | (u & 0x3f));
                } else {
                    break;
                }
            }
            if (i == n) {
                *out = '\0';
                *bytes = int(out - desde);
                *conNul = nul;
                m_usado += out - desde + 1;
                return desde;
            }
        }
        // A moved QByteArray keeps its buffer: the pointers given out stay good.
        m_propios.push_back(s.toUtf8());
        const QByteArray& t = m_propios.back();
        *bytes = int(t.size());
        *conNul = qstrlen(t.constData()) != size_t(t.size());
        return t.constData();
    }

private:
    static constexpr qsizetype kLugar = 512;
    char m_lugar[kLugar];
    qsizetype m_usado = 0;
    std::vector<QByteArray> m_propios;
};

class SqliteDriver final : public Driver {
public:
    ~SqliteDriver() override { close(); }

    bool open(const ConnectionTarget& t, int, Error* err) override {
        close();
        if (t.inMemory) return openInMemory(t, err);
        QString path = t.filePath;
        if (path.isEmpty()) {
            *err = Error{adoerr::Unspecified, "08001", nativeerr::CannotOpen,
                         QStringLiteral("No se indicó el archivo de la base de datos"), "SQLite"};
            return false;
        }
        const QFileInfo fi(path);
        if (!fi.absoluteDir().exists()) {
            *err = Error{adoerr::Unspecified, "08001", nativeerr::CannotOpen,
                         QStringLiteral("No existe la carpeta de la base de datos: ") + fi.absolutePath(), "SQLite"};
            return false;
        }
        // A database that is not there is an error, as on a server: a mistyped name must not
        // leave an empty database behind that the start-up would then fill with a new schema.
        const bool create = t.createIfMissing;
        if (!create && !fi.exists()) {
            *err = cannotOpen(t, path);
            return false;
        }
        // A new database holds a company's accounts: its file (and the journal and WAL files
        // SQLite then makes with the same mode) is readable by its owner alone.
        if (create && !fi.exists()) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
        }
        const int rc = sqlite3_open_v2(
            path.toUtf8().constData(), &m_db,
            (t.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0)) | SQLITE_OPEN_NOMUTEX,
            nullptr);
        if (rc != SQLITE_OK && (rc & 0xff) == SQLITE_CANTOPEN && !create && !QFileInfo::exists(path)) {
            sqlite3_close(m_db);
            m_db = nullptr;
            *err = cannotOpen(t, path);
            return false;
        }
        if (rc != SQLITE_OK) {
            *err = sqliteError(m_db, rc, QStringLiteral("No se pudo abrir ") + path);
            sqlite3_close(m_db);
            m_db = nullptr;
            return false;
        }
        // A file this user may read but not write is opened by SQLite for reading alone: the
        // company could be looked at, and every save would fail. Said now, in plain words.
        if (!t.readOnly && sqlite3_db_readonly(m_db, "main") == 1) {
            *err = soloLectura(t, path);
            close();
            return false;
        }
        preparar(t);
        // A quick check that the file is a database before the caller relies on it. The file is
        // read through a memory map: the pages a list reads are then neither copied nor held
        // twice (a first page of the account list read through the view took twice as long).
        char* msg = nullptr;
        // Someone else's file read for its rows keeps its journal as it is: reading it changes nothing.
        if (sqlite3_exec(m_db,
                         t.readOnly         ? "PRAGMA query_only=ON; PRAGMA schema_version;"
                         : t.fewRowsAtATime ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
                                              "PRAGMA mmap_size=0;"
                                            : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
                                              "PRAGMA mmap_size=1073741824;",
                         nullptr, nullptr, &msg) != SQLITE_OK) {
            const int codigo = sqlite3_errcode(m_db) & 0xff;
            // The journal files beside the database could not be made: its folder is read-only.
            if (!t.readOnly && (codigo == SQLITE_READONLY || codigo == SQLITE_CANTOPEN)) *err = soloLectura(t, path);
            else *err = sqliteError(m_db, sqlite3_errcode(m_db), path);
            sqlite3_free(msg);
            close();
            return false;
        }
        sqlite3_stmt* enc = nullptr;
        m_utf8 = false;
        if (sqlite3_prepare_v2(m_db, "PRAGMA encoding", -1, &enc, nullptr) == SQLITE_OK && sqlite3_step(enc) == SQLITE_ROW)
            m_utf8 = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(enc, 0)), "UTF-8") == 0;
        sqlite3_finalize(enc);
        m_name = t.database.isEmpty() ? fi.completeBaseName() : t.database;
        m_path = fi.absoluteFilePath();
        m_pathNativo = QFile::encodeName(m_path);
        return true;
    }

    // What every session of ours gets once its database is open.
    void preparar(const ConnectionTarget& t) {
        sqlite3_extended_result_codes(m_db, 1);
        // The cancel request is looked at every few thousand steps of the engine: cheap, and a
        // request made before the statement's first step is not lost (sqlite3_interrupt alone
        // forgets one that comes while no statement runs).
        sqlite3_progress_handler(
            m_db, 4000,
            [](void* self) -> int {
                auto* d = static_cast<SqliteDriver*>(self);
                return d->cancelRequested() || d->pastTimeLimit() ? 1 : 0;
            },
            this);
        // A file another writer holds is waited for here, not inside SQLite, so that the wait
        // can be shown and cancelled (and still ends at the command time-out).
        m_timeout = 30;
        sqlite3_busy_handler(
            m_db, [](void* self, int) -> int { return static_cast<SqliteDriver*>(self)->keepWaitingForLock() ? 1 : 0; }, this);
        // The functions of ours look at the same stop as the engine's steps: a single call on a
        // long value (a REPLACE, a LIKE) stops at the statement's time limit or a cancel too.
        dialect::registerSqliteFunctions(
            m_db, t.user,
            [](void* self) {
                auto* d = static_cast<SqliteDriver*>(self);
                return d->cancelRequested() || d->pastTimeLimit();
            },
            this);
        // No statement of ours installs a full-text tokenizer: its two-argument form stays off.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    }

    // A private database in memory (the rows of an outside file read into tables): nothing on
    // disk, nothing shared.
    bool openInMemory(const ConnectionTarget& t, Error* err) {
        const int rc = sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            *err = sqliteError(m_db, rc, QStringLiteral("No se pudo abrir la base en memoria"));
            sqlite3_close(m_db);
            m_db = nullptr;
            return false;
        }
        preparar(t);
        m_utf8 = true;
        m_name = t.database;
        return true;
    }

    void close() override {
        m_cache.clear();
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_path.clear();
        m_pathNativo.clear();
    }

    bool isOpen() const override { return m_db != nullptr; }
    void* handle() const override { return m_db; }
    QString databaseName() const override { return m_name; }
    // The file moved or removed while open: what is written would go where no one reads it (a
    // write-ahead log keeps taking writes), as a server gone away.
    // Asked before every transaction a save opens: the file's name in the system's form is kept,
    // so that the question is one system call.
    bool broken() const override { return m_db && !m_pathNativo.isEmpty() && ::access(m_pathNativo.constData(), F_OK) != 0; }
    Backend backend() const override { return Backend::SQLite; }
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    void setCommandTimeout(int seconds) override { m_timeout = seconds; }

    // Checked when a statement is prepared; installing the check marks every kept statement for
    // preparing again, so none prepared before reads past it.
    void setUnreadableColumns(const QList<QPair<QString, QString>>& columns) override {
        m_unreadable.clear();
        for (const auto& c : columns) m_unreadable.insert(c.first.toUpper() + u'.' + c.second.toUpper());
        if (!m_db) return;
        if (m_unreadable.isEmpty()) {
            sqlite3_set_authorizer(m_db, nullptr, nullptr);
            return;
        }
        sqlite3_set_authorizer(
            m_db,
            [](void* self, int action, const char* table, const char* column, const char* database, const char*) {
                if (action == SQLITE_FUNCTION) return dialect::sqliteFunctionDenied(column) ? int(SQLITE_DENY) : int(SQLITE_OK);
                if (action != SQLITE_READ || !table || !column) return int(SQLITE_OK);
                return static_cast<SqliteDriver*>(self)->unreadable(table, column, database) ? int(SQLITE_DENY) : int(SQLITE_OK);
            },
            this);
    }

    // A column given as "*" makes every column of the table unreadable, except those of the
    // connection's own temporary table of that name (a copy the caller made of what may be read).
    // A statement that reads no column of it (counting rows) is told apart from neither, and
    // reads no value.
    bool unreadable(const char* table, const char* column, const char* database) const {
        const QString t = QString::fromUtf8(table).toUpper();
        if (m_unreadable.contains(t + u'.' + QString::fromUtf8(column).toUpper())) return true;
        return *column && m_unreadable.contains(t + QStringLiteral(".*")) && !(database && qstricmp(database, "temp") == 0);
    }

    void setStatementLimits(int milliseconds, qint64 resultBytes) override {
        m_limitMs = milliseconds;
        m_limitBytes = resultBytes;
    }

    qint64 setValueLimit(qint64 bytes) override {
        if (!m_db) return 0;
        return sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, int(qBound(qint64(1), bytes, qint64(std::numeric_limits<int>::max()))));
    }

    std::unique_ptr<ResultSet> run(const QString& sql, const QVariantList* params, Error* err) override {
        if (!m_db) {
            *err = Error{adoerr::ConnectionClosed, "08003", 0, QStringLiteral("La conexión está cerrada"), "SQLite"};
            return nullptr;
        }
        if (cancelRequested()) {
            *err = cancelledError(QStringLiteral("SQLite"));
            return nullptr;
        }
        if (m_wait) {
            *err = busyError(QStringLiteral("SQLite"));
            return nullptr;
        }
        StatementWait wait;
        m_wait = &wait;
        m_lockClock.invalidate();
        if (m_limitMs > 0) m_statementClock.start();
        struct Running {
            StatementWait*& w;
            ~Running() { w = nullptr; }
        } running{m_wait};
        CachedStatement* cached = m_cache.find(sql);
        if (!cached) {
            const QByteArray text = sql.toUtf8();
            sqlite3_stmt* st = nullptr;
            const char* tail = nullptr;
            const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, &tail);
            if (rc != SQLITE_OK) {
                *err = wait.cancelled() ? cancelledError(QStringLiteral("SQLite")) : sqliteError(m_db, rc);
                return nullptr;
            }
            if (!st) { // only blanks or comments
                auto rs = std::make_unique<ResultSet>();
                return rs;
            }
            cached = m_cache.put(sql, st);
            for (const char* p = tail; p && *p; ++p)
                if (!QChar::isSpace(uchar(*p))) {
                    cached->whole = false;
                    break;
                }
        }
        // A statement with parameters is one statement: what follows it would be dropped here,
        // or, for text a user wrote, run where it was not looked at. It is refused, never cut.
        if (params && !cached->whole) {
            m_cache.release(sql, cached, true);
            *err = Error{adoerr::CommandText, "42000", nativeerr::Syntax, QStringLiteral("El texto tiene más de una sentencia"),
                         "SQLite"};
            return nullptr;
        }
        sqlite3_stmt* st = cached->stmt;
        // The texts bound, kept until the statement is released (reset and its values cleared):
        // SQLite reads them where they are instead of copying each one.
        TextosLigados textos;
        if (params)
            for (int i = 0; i < params->size(); ++i) bind(st, i + 1, params->at(i), textos);
        // The first step comes before the column list: a cached statement whose table changed
        // (a column added) is prepared again inside the step, and only then shows the new columns.
        int rc = sqlite3_step(st);
        auto rs = std::make_unique<ResultSet>();
        const int ncol = sqlite3_column_count(st);
        rs->hasRows = ncol > 0;
        const int reprepared = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
        const bool sameColumns = cached->reprepared == reprepared && cached->columns.size() == ncol;
        if (sameColumns) {
            rs->columns = cached->columns;
        } else {
            cached->reprepared = reprepared;
            for (int c = 0; c < ncol; ++c) {
                ResultColumn col;
                const char* name = sqlite3_column_name(st, c);
                col.name = QString::fromUtf8(name);
                const char* decl = sqlite3_column_decltype(st, c);
                col.type = decl ? adTypeFromDeclared(QString::fromUtf8(decl), &col.definedSize) : adtype::Empty;
                if (const char* tbl = sqlite3_column_table_name(st, c)) col.baseTable = QString::fromUtf8(tbl);
                if (const char* orig = sqlite3_column_origin_name(st, c)) col.baseColumn = QString::fromUtf8(orig);
                rs->columns.append(col);
            }
        }
        auto rows = std::make_unique<SqliteRows>();
        rows->columnCount = ncol;
        qsizetype rowCount = 0;
        // Each cell is read through its value: one call into the statement, then the value's own
        // accessors, which skip the statement's checks on every call (the connection is used by
        // one thread at a time; the values are read before the next step).
        QVarLengthArray<sqlite3_value*, 16> valores(ncol);
        qint64 bytes = 0;
        bool tooBig = false;
        for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
            for (int c = 0; c < ncol; ++c) valores[c] = sqlite3_column_value(st, c);
            if (m_limitBytes > 0) {
                // Counted before the row is copied: a result past the bound is never held.
                for (int c = 0; c < ncol; ++c) {
                    const int type = sqlite3_value_type(valores[c]);
                    bytes += qint64(sizeof(SqliteRows::Cell)) +
                             (type == SQLITE_TEXT || type == SQLITE_BLOB ? 2 * qint64(sqlite3_value_bytes(valores[c])) : 0);
                }
                if ((tooBig = bytes > m_limitBytes)) break;
            }
            if (rowCount == 0) {
                rows->cells.reserve(ncol);
                // The first row's texts size the first text block: UTF-8 bytes are never fewer
                // than the UTF-16 units they decode to.
                qsizetype units = 0;
                for (int c = 0; c < ncol; ++c)
                    if (sqlite3_value_type(valores[c]) == SQLITE_TEXT) units += sqlite3_value_bytes(valores[c]) + 1;
                rows->texts.prever(units);
            }
            for (int c = 0; c < ncol; ++c) rows->append(valores[c], m_utf8);
            ++rowCount;
        }
        if (tooBig) {
            sqlite3_reset(st);
            m_cache.release(sql, cached, false);
            *err = Error{adoerr::Unspecified, "HY001", nativeerr::OutOfMemory,
                         QStringLiteral("El resultado pasa de %1 MB").arg(m_limitBytes >> 20), "SQLite"};
            return nullptr;
        }
        if (rc != SQLITE_DONE) {
            dialect::takeSqliteViewRows(m_db); // rows a failed statement wrote through views are undone
            *err = ((rc & 0xff) == SQLITE_INTERRUPT && cancelRequested()) || wait.cancelled()
                       ? cancelledError(QStringLiteral("SQLite"))
                       : sqliteError(m_db, rc);
            m_cache.release(sql, cached, false); // a failed statement is not worth keeping
            return nullptr;
        }
        if (!sameColumns) {
            cached->columns = rs->columns;
            cached->typed.clear();
        }
        // Expression columns take the type of their first value. A statement sent for row after
        // row (a view's computed columns) mostly types them alike each time.
        QVarLengthArray<std::pair<int, int>, 8> typedNow;
        for (int c = 0; c < ncol; ++c) {
            if (std::as_const(rs->columns).at(c).type != adtype::Empty) continue; // no copy of shared columns
            int type = adtype::VarChar;
            for (qsizetype r = 0; r < rowCount; ++r) {
                const SqliteRows::Kind k = rows->kindAt(r, c);
                if (k == SqliteRows::Null) continue;
                type = k == SqliteRows::Integer ? int(adtype::Integer)
                       : k == SqliteRows::Float ? int(adtype::Double)
                       : k == SqliteRows::Blob  ? int(adtype::LongVarBinary)
                                                : int(adtype::VarChar);
                break;
            }
            typedNow.append({c, type});
        }
        if (!typedNow.isEmpty()) {
            bool alike = cached->typed.size() == ncol;
            for (qsizetype i = 0; alike && i < typedNow.size(); ++i)
                alike = cached->typed.at(typedNow[i].first).type == typedNow[i].second;
            if (alike) {
                rs->columns = cached->typed;
            } else {
                for (const auto& [c, type] : typedNow) rs->columns[c].type = type;
                cached->typed = rs->columns;
            }
        }
        rs->rowCount = rs->sourceRows = rowCount;
        rs->source = std::move(rows);
        // a statement on a view counts the rows its triggers wrote
        rs->recordsAffected = ncol > 0 ? -1 : long(sqlite3_changes(m_db)) + dialect::takeSqliteViewRows(m_db);
        const bool readOnly = sqlite3_stmt_readonly(st);
        // DDL and writes without parameters are not kept: the schema may change under them. The
        // transaction's BEGIN (which SQLite counts as a write) depends on no table: kept, as
        // transactions follow one another.
        m_cache.release(sql, cached, readOnly || params || sql == beginStatement());
        return rs;
    }

private:
    // The statement running in run() has passed its time bound. Only there: the rows an outside
    // file's connection loads itself are stepped outside run().
    bool pastTimeLimit() const { return m_limitMs > 0 && m_wait && m_statementClock.hasExpired(m_limitMs); }

    // SQLite's busy callback: the file is held by another writer. Waits a little and says whether
    // to try again: not once the command time-out has passed, the connection's cancel was asked
    // or the operator cancelled the shown wait.
    bool keepWaitingForLock() {
        if (!m_lockClock.isValid()) m_lockClock.start();
        if (cancelRequested()) return false;
        const qint64 limit = m_timeout > 0 ? qint64(m_timeout) * 1000 : 600000;
        if (m_lockClock.elapsed() >= limit) return false;
        if (m_wait && !m_wait->stillWaiting()) return false;
        sqlite3_sleep(m_lockClock.elapsed() < 100 ? 2 : 20);
        return true;
    }

    // SQL Server's answer to a database that is not there.
    static Error soloLectura(const ConnectionTarget& t, const QString& path) {
        const QFileInfo fi(path);
        const QString name = t.database.isEmpty() ? fi.completeBaseName() : t.database;
        return Error{adoerr::Unspecified, "25006", nativeerr::ReadOnlyDatabase,
                     QStringLiteral("La empresa \"%1\" solo puede abrirse para leer: este usuario no tiene permiso "
                                    "para escribir en el archivo %2 o en su carpeta %3.\r\n"
                                    "Pida al administrador del equipo permiso de escritura en ambos.")
                         .arg(name, fi.absoluteFilePath(), fi.absolutePath()),
                     "SQLite"};
    }

    static Error cannotOpen(const ConnectionTarget& t, const QString& path) {
        const QString name = t.database.isEmpty() ? QFileInfo(path).completeBaseName() : t.database;
        return Error{adoerr::Unspecified, "42000", nativeerr::CannotOpen,
                     QStringLiteral("No se puede abrir la base de datos \"%1\" solicitada por el inicio de sesión: "
                                    "no existe el archivo %2")
                         .arg(name, path),
                     "SQLite"};
    }

    static void bind(sqlite3_stmt* st, int i, const QVariant& v, TextosLigados& textos) {
        if (!hasValue(v)) {
            sqlite3_bind_null(st, i);
            return;
        }
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::UShort: sqlite3_bind_int64(st, i, v.toLongLong()); break;
        case QMetaType::ULongLong:
        case QMetaType::ULong: sqlite3_bind_int64(st, i, qint64(v.toULongLong())); break;
        case QMetaType::Bool: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
        case QMetaType::Double:
        case QMetaType::Float: sqlite3_bind_double(st, i, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            int bytes = 0;
            bool conNul = false;
            const char* t = textos.utf8(parameterText(v), &bytes, &conNul);
            // Text without a NUL inside goes with its length left to SQLite, which then knows it
            // terminated: a text function or length check reading the value (every varchar's
            // check) would otherwise copy it to terminate it.
            sqlite3_bind_text(st, i, t, conNul ? bytes : -1, SQLITE_STATIC);
        }
        }
    }

    sqlite3* m_db = nullptr;
    QString m_name;
    QString m_path; // the file opened; none in memory
    QByteArray m_pathNativo;
    StatementCache m_cache{64};
    int m_timeout = 30;
    StatementWait* m_wait = nullptr; // the statement running now
    QElapsedTimer m_lockClock;       // how long it has waited for the file
    bool m_utf8 = false;             // texts are stored as UTF-8
    QSet<QString> m_unreadable;      // "TABLE.COLUMN" or "TABLE.*", upper case: statements reading them are refused
    int m_limitMs = 0;               // setStatementLimits(): 0 when none
    qint64 m_limitBytes = 0;
    QElapsedTimer m_statementClock; // since the statement in run() began
};

} // namespace

std::unique_ptr<Driver> makeSqliteDriver() { return std::make_unique<SqliteDriver>(); }

} // namespace tv::db
