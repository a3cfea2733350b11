// The bare backend the benchmarks compare the program with: what a careful developer writing
// straight to SQLite or libpq would do for the same statements.
#include "benchdb.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/variant.h"
#include <libpq-fe.h>
#include <sqlite3.h>
#include <cstdlib>
#include <set>

namespace benchdb {

// The statements prepared on one connection, by their text.
class Preparadas {
public:
    Preparadas(bool postgres, void* handle) : pg(postgres), h(handle), pid(postgres ? PQbackendPID(conexionPg()) : 0) {}
    ~Preparadas() {
        for (auto& [texto, st] : sqlite) sqlite3_finalize(st);
        // PostgreSQL's go with the session; one that goes on keeps them unused.
    }
    Preparadas(const Preparadas&) = delete;
    Preparadas& operator=(const Preparadas&) = delete;

    // Whether these were prepared on the session the handle has now (a connection opened again may
    // get the address of the one closed).
    bool deLaSesion(void* handle) const { return h == handle && (!pg || PQbackendPID(conexionPg()) == pid); }

    bool correr(const Bare& b, std::int64_t& bytes, std::int64_t& filas, QString& error,
                std::vector<QByteArray>* primera = nullptr) {
        primeraFila = primera;
        if (primera) primera->clear();
        return pg ? correrPg(b, bytes, filas, error) : correrSqlite(b, bytes, filas, error);
    }

private:
    PGconn* conexionPg() const { return static_cast<PGconn*>(h); }
    static TipoValor tipo(const Bare& b, size_t i) { return i < b.tipos.size() ? b.tipos[i] : TipoValor::Texto; }

    bool correrSqlite(const Bare& b, std::int64_t& bytes, std::int64_t& filas, QString& error) {
        auto* db = static_cast<sqlite3*>(h);
        sqlite3_stmt*& st = sqlite[std::string(b.sql.constData(), size_t(b.sql.size()))];
        if (!st && sqlite3_prepare_v2(db, b.sql.constData(), int(b.sql.size()), &st, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite.erase(std::string(b.sql.constData(), size_t(b.sql.size())));
            return false;
        }
        for (size_t i = 0; i < b.params.size(); ++i) {
            const QByteArray& v = b.params[i];
            const int n = int(i + 1);
            switch (tipo(b, i)) {
            case TipoValor::Entero: sqlite3_bind_int64(st, n, std::strtoll(v.constData(), nullptr, 10)); break;
            case TipoValor::Real: sqlite3_bind_double(st, n, std::strtod(v.constData(), nullptr)); break;
            case TipoValor::Nulo: sqlite3_bind_null(st, n); break;
            case TipoValor::Texto: sqlite3_bind_text(st, n, v.constData(), int(v.size()), SQLITE_STATIC); break;
            }
        }
        const int columnas = sqlite3_column_count(st);
        filas = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++filas;
            for (int i = 0; i < columnas; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: suma += sqlite3_column_int64(st, i); bytes += 8; break;
                case SQLITE_FLOAT: suma += std::int64_t(sqlite3_column_double(st, i)); bytes += 8; break;
                case SQLITE_TEXT: suma += *sqlite3_column_text(st, i); bytes += sqlite3_column_bytes(st, i); break;
                case SQLITE_BLOB: sqlite3_column_blob(st, i); bytes += sqlite3_column_bytes(st, i); break;
                default: break;
                }
            }
            // After the typed reads: reading a value as text may change the type SQLite reports.
            if (filas == 1 && primeraFila)
                for (int i = 0; i < columnas; ++i)
                    primeraFila->emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
        }
        if (rc != SQLITE_DONE) error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_reset(st);   // ends its read at once, as a program that keeps it does
        return rc == SQLITE_DONE;
    }

    // The value's kind by the column's type: integers and reals parsed, the rest by pointer and length.
    void leerPg(PGresult* r, std::int64_t& bytes) {
        enum class Leer : char { Entero, Real, Logico, Texto };
        const int n = PQnfields(r);
        tiposPg.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            switch (PQftype(r, i)) {
            case 20: case 21: case 23: case 26: tiposPg[size_t(i)] = char(Leer::Entero); break;   // int8, int2, int4, oid
            case 700: case 701: case 1700: tiposPg[size_t(i)] = char(Leer::Real); break;         // float4, float8, numeric
            case 16: tiposPg[size_t(i)] = char(Leer::Logico); break;
            default: tiposPg[size_t(i)] = char(Leer::Texto); break;
            }
        }
        const int filas = PQntuples(r);
        for (int f = 0; f < filas; ++f)
            for (int i = 0; i < n; ++i) {
                if (PQgetisnull(r, f, i)) continue;
                const char* v = PQgetvalue(r, f, i);
                switch (Leer(tiposPg[size_t(i)])) {
                case Leer::Entero: suma += std::strtoll(v, nullptr, 10); bytes += 8; break;
                case Leer::Real: suma += std::int64_t(std::strtod(v, nullptr)); bytes += 8; break;
                case Leer::Logico: suma += v[0] == 't'; bytes += 1; break;
                case Leer::Texto: suma += v[0]; bytes += PQgetlength(r, f, i); break;
                }
            }
    }

    bool correrPg(const Bare& b, std::int64_t& bytes, std::int64_t& filas, QString& error) {
        const std::string texto(b.sql.constData(), size_t(b.sql.size()));
        std::string& nombre = nombres[texto];
        if (nombre.empty() && !sinPreparar.count(texto)) {
            // Names for the whole process: a connection's session outlives any one runner on it.
            static std::uint64_t preparadas = 0;
            nombre = "tv_bare_" + std::to_string(++preparadas);
            PGresult* r = PQprepare(conexionPg(), nombre.c_str(), b.sql.constData(), 0, nullptr);
            // A text the server will not keep (several statements) runs as it stands each time.
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                nombre.clear();
                sinPreparar.insert(texto);
            }
            PQclear(r);
        }
        std::vector<const char*> valores;
        valores.reserve(b.params.size());
        for (size_t i = 0; i < b.params.size(); ++i)
            valores.push_back(tipo(b, i) == TipoValor::Nulo ? nullptr : b.params[i].constData());
        PGresult* r = !nombre.empty() ? PQexecPrepared(conexionPg(), nombre.c_str(), int(valores.size()), valores.data(), nullptr, nullptr, 0)
                      : valores.empty() ? PQexec(conexionPg(), b.sql.constData())
                                        : PQexecParams(conexionPg(), b.sql.constData(), int(valores.size()), nullptr, valores.data(),
                                                       nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        filas = PQntuples(r);
        if (primeraFila && filas > 0)
            for (int i = 0; i < PQnfields(r); ++i) primeraFila->emplace_back(PQgetvalue(r, 0, i), PQgetlength(r, 0, i));
        leerPg(r, bytes);
        PQclear(r);
        return ok;
    }

    bool pg;
    void* h;
    int pid;
    std::map<std::string, sqlite3_stmt*> sqlite;
    std::map<std::string, std::string> nombres;   // statement text -> prepared name
    std::set<std::string> sinPreparar;
    std::vector<char> tiposPg;
    std::int64_t suma = 0;   // the values read, so that no read is for nothing
    std::vector<QByteArray>* primeraFila = nullptr;   // where the current statement's first row goes
};

namespace {

bool esPostgres(const tv::db::Connection& c) { return c.backend() == tv::db::Backend::PostgreSQL; }

// runBare's statements, per connection handle.
std::map<void*, std::unique_ptr<Preparadas>>& guardadas() {
    static std::map<void*, std::unique_ptr<Preparadas>> m;
    return m;
}

TipoValor tipoDe(const QVariant& v) {
    if (!tv::hasValue(v)) return TipoValor::Nulo;
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::Short: case QMetaType::Long:
    case QMetaType::Char: case QMetaType::UChar: case QMetaType::UShort: case QMetaType::ULongLong: case QMetaType::ULong:
    case QMetaType::Bool:
        return TipoValor::Entero;
    case QMetaType::Double: case QMetaType::Float: return TipoValor::Real;
    default: return TipoValor::Texto;
    }
}

} // namespace

std::vector<Bare> bareOf(tv::db::Connection& c, const QString& sql, const QVariantList& params, bool native) {
    const bool pg = esPostgres(c);
    std::vector<Bare> out;
    for (QString s : native ? QStringList{sql} : c.rewrite(sql)) {
        if (pg) {   // "?" marks as PostgreSQL numbers them (none stand inside literals here)
            QString o;
            int k = 0;
            bool quoted = false;
            for (QChar ch : s) {
                if (ch == '\'') quoted = !quoted;
                if (ch == '?' && !quoted) o += "$" + QString::number(++k);
                else o += ch;
            }
            s = o;
        }
        Bare b{s.toUtf8(), {}};
        if (b.sql.contains(pg ? "$1" : "?"))
            for (const QVariant& v : params) {
                b.params.push_back(tv::db::parameterText(v).toUtf8());
                b.tipos.push_back(tipoDe(v));
            }
        out.push_back(std::move(b));
    }
    return out;
}

bool runBare(tv::db::Connection& c, const std::vector<Bare>& stmts, std::int64_t& bytes, QString* error) {
    void* h = c.nativeHandle();
    std::unique_ptr<Preparadas>& p = guardadas()[h];
    if (!p || !p->deLaSesion(h)) p = std::make_unique<Preparadas>(esPostgres(c), h);
    QString e;
    std::int64_t filas = 0;
    for (const Bare& b : stmts)
        if (!p->correr(b, bytes, filas, e)) {
            if (error) *error = e;
            return false;
        }
    return true;
}

void olvidarDesnudas(tv::db::Connection& c) { guardadas().erase(c.nativeHandle()); }

Desnudo::Desnudo(tv::db::Connection& conexion) : c(conexion) {}

Desnudo::~Desnudo() = default;

bool Desnudo::correr(const Bare& b) {
    void* h = c.nativeHandle();
    if (!p || !p->deLaSesion(h)) p = std::make_unique<Preparadas>(esPostgres(c), h);
    return p->correr(b, bytes, filas, error, &primeraFila);
}

} // namespace benchdb
