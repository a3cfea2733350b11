// The bare backend the benchmarks compare the program with: what a careful developer writing
// straight to SQLite or libpq would do for the same statements.
#include "benchdb.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/variant.h"
#include <QHash>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <cstdlib>

namespace benchdb {

// The statements prepared on one connection, by their place in the order they were prepared (the
// handle a caller keeps) and, for the callers that hand the text each time, by their text.
class Preparadas {
public:
    Preparadas(bool postgres, void* handle) : pg(postgres), h(handle), pid(postgres ? PQbackendPID(conexionPg()) : 0) {}
    ~Preparadas() {
        for (Entrada& e : entradas) sqlite3_finalize(e.st);
        // PostgreSQL's go with the session; one that goes on keeps them unused.
    }
    Preparadas(const Preparadas&) = delete;
    Preparadas& operator=(const Preparadas&) = delete;

    // Whether these were prepared on the session the handle has now (a connection opened again may
    // get the address of the one closed).
    bool deLaSesion(void* handle) const { return h == handle && (!pg || PQbackendPID(conexionPg()) == pid); }

    // The statement's place, prepared now; -1 with the backend's message when it cannot be.
    int preparar(const QByteArray& sql, QString& error) {
        Entrada e{sql};
        if (!pg) {
            if (sqlite3_prepare_v2(static_cast<sqlite3*>(h), sql.constData(), int(sql.size()), &e.st, nullptr) != SQLITE_OK) {
                error = QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3*>(h)));
                sqlite3_finalize(e.st);
                return -1;
            }
        } else {
            // Names for the whole process: a connection's session outlives any one runner on it.
            static std::uint64_t preparadas = 0;
            e.nombre = "tv_bare_" + std::to_string(++preparadas);
            PGresult* r = PQprepare(conexionPg(), e.nombre.c_str(), sql.constData(), 0, nullptr);
            // A text the server will not keep (several statements) runs as it stands each time.
            if (PQresultStatus(r) != PGRES_COMMAND_OK) e.nombre.clear();
            PQclear(r);
        }
        entradas.push_back(std::move(e));
        return int(entradas.size() - 1);
    }

    // The place of a statement known by its text, prepared the first time; -1 as preparar.
    int porTexto(const QByteArray& sql, QString& error) {
        const auto it = porSql.constFind(sql);
        if (it != porSql.constEnd()) return *it;
        const int i = preparar(sql, error);
        if (i >= 0) porSql.insert(sql, i);
        return i;
    }

    // Runs the statement at `i` with the values of `b` (its text is not looked at); the first row
    // copied as text into `primera` only when one is given.
    bool correr(int i, const Bare& b, std::int64_t& bytes, std::int64_t& filas, QString& error,
                std::vector<QByteArray>* primera = nullptr, const AlLeer* alLeer = nullptr) {
        if (primera) primera->clear();
        if (size_t(i) >= entradas.size()) { // a handle of an earlier session whose runner's place was reused
            error = QStringLiteral("the statement was not prepared on this session");
            return false;
        }
        Entrada& e = entradas[size_t(i)];
        return pg ? correrPg(e, b, bytes, filas, error, primera, alLeer)
                  : correrSqlite(e, b, bytes, filas, error, primera, alLeer);
    }

private:
    enum class Leer : char { Entero, Real, Logico, Texto };
    struct Entrada {
        QByteArray sql;
        sqlite3_stmt* st = nullptr;  // SQLite
        std::string nombre;          // PostgreSQL: the prepared name; empty when it runs as text
        std::vector<Leer> leer = {}; // PostgreSQL: how each column is read, from its first result
    };

    PGconn* conexionPg() const { return static_cast<PGconn*>(h); }
    static TipoValor tipo(const Bare& b, size_t i) { return i < b.tipos.size() ? b.tipos[i] : TipoValor::Texto; }

    // A row of SQLite's statement as it stands after a step.
    struct FilaSqlite final : FilaNativa {
        sqlite3_stmt* st;
        explicit FilaSqlite(sqlite3_stmt* s) : st(s) {}
        int columnas() const override { return sqlite3_column_count(st); }
        bool nula(int i) const override { return sqlite3_column_type(st, i) == SQLITE_NULL; }
        QByteArrayView texto(int i) const override {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return QByteArrayView(t, sqlite3_column_bytes(st, i));
        }
        double real(int i) const override { return sqlite3_column_double(st, i); }
    };
    // The first row of libpq's result.
    struct FilaPg final : FilaNativa {
        PGresult* r;
        explicit FilaPg(PGresult* res) : r(res) {}
        int columnas() const override { return PQnfields(r); }
        bool nula(int i) const override { return PQgetisnull(r, 0, i); }
        QByteArrayView texto(int i) const override { return QByteArrayView(PQgetvalue(r, 0, i), PQgetlength(r, 0, i)); }
        double real(int i) const override { return std::strtod(PQgetvalue(r, 0, i), nullptr); }
    };

    bool correrSqlite(Entrada& e, const Bare& b, std::int64_t& bytes, std::int64_t& filas, QString& error,
                      std::vector<QByteArray>* primera, const AlLeer* alLeer) {
        sqlite3_stmt* st = e.st;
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
                case SQLITE_INTEGER:
                    suma += sqlite3_column_int64(st, i);
                    bytes += 8;
                    break;
                case SQLITE_FLOAT:
                    suma += std::int64_t(sqlite3_column_double(st, i));
                    bytes += 8;
                    break;
                case SQLITE_TEXT:
                    suma += *sqlite3_column_text(st, i);
                    bytes += sqlite3_column_bytes(st, i);
                    break;
                case SQLITE_BLOB:
                    sqlite3_column_blob(st, i);
                    bytes += sqlite3_column_bytes(st, i);
                    break;
                default: break;
                }
            }
            // After the typed reads: reading a value as text may change the type SQLite reports.
            if (filas == 1 && primera)
                for (int i = 0; i < columnas; ++i)
                    primera->emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
            if (filas == 1 && alLeer) (*alLeer)(FilaSqlite(st));
        }
        if (rc != SQLITE_DONE) error = QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3*>(h)));
        sqlite3_reset(st); // ends its read at once, as a program that keeps it does
        return rc == SQLITE_DONE;
    }

    // How each column is read, by its type: integers and reals parsed, the rest by pointer and
    // length. Learned once per statement, as a developer who knows the columns writes it.
    static std::vector<Leer> lecturas(PGresult* r) {
        std::vector<Leer> out(size_t(PQnfields(r)));
        for (size_t i = 0; i < out.size(); ++i) {
            switch (PQftype(r, int(i))) {
            case 20:
            case 21:
            case 23:
            case 26: out[i] = Leer::Entero; break; // int8, int2, int4, oid
            case 700:
            case 701:
            case 1700: out[i] = Leer::Real; break; // float4, float8, numeric
            case 16: out[i] = Leer::Logico; break;
            default: out[i] = Leer::Texto; break;
            }
        }
        return out;
    }

    void leerPg(Entrada& e, PGresult* r, std::int64_t& bytes) {
        const int n = PQnfields(r);
        // A text run as it stands may answer with other columns each time.
        if (e.leer.size() != size_t(n) || e.nombre.empty()) e.leer = lecturas(r);
        const int filas = PQntuples(r);
        for (int f = 0; f < filas; ++f)
            for (int i = 0; i < n; ++i) {
                if (PQgetisnull(r, f, i)) continue;
                const char* v = PQgetvalue(r, f, i);
                switch (e.leer[size_t(i)]) {
                case Leer::Entero:
                    suma += std::strtoll(v, nullptr, 10);
                    bytes += 8;
                    break;
                case Leer::Real:
                    suma += std::int64_t(std::strtod(v, nullptr));
                    bytes += 8;
                    break;
                case Leer::Logico:
                    suma += v[0] == 't';
                    bytes += 1;
                    break;
                case Leer::Texto:
                    suma += v[0];
                    bytes += PQgetlength(r, f, i);
                    break;
                }
            }
    }

    bool correrPg(Entrada& e, const Bare& b, std::int64_t& bytes, std::int64_t& filas, QString& error,
                  std::vector<QByteArray>* primera, const AlLeer* alLeer) {
        constexpr size_t kEnPila = 16; // the values' pointers on the stack unless there are more
        const char* enPila[kEnPila];
        std::vector<const char*> enMonton;
        const char** valores = enPila;
        if (b.params.size() > kEnPila) {
            enMonton.resize(b.params.size());
            valores = enMonton.data();
        }
        for (size_t i = 0; i < b.params.size(); ++i)
            valores[i] = tipo(b, i) == TipoValor::Nulo ? nullptr : b.params[i].constData();
        const int nValores = int(b.params.size());
        PGresult* r = !e.nombre.empty() ? PQexecPrepared(conexionPg(), e.nombre.c_str(), nValores, valores, nullptr, nullptr, 0)
                      : nValores == 0
                          ? PQexec(conexionPg(), e.sql.constData())
                          : PQexecParams(conexionPg(), e.sql.constData(), nValores, nullptr, valores, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        filas = PQntuples(r);
        if (primera && filas > 0)
            for (int i = 0; i < PQnfields(r); ++i) primera->emplace_back(PQgetvalue(r, 0, i), PQgetlength(r, 0, i));
        leerPg(e, r, bytes);
        if (alLeer && filas > 0) (*alLeer)(FilaPg(r));
        PQclear(r);
        return ok;
    }

    bool pg;
    void* h;
    int pid;
    std::vector<Entrada> entradas;
    QHash<QByteArray, int> porSql; // only for the callers that hand the text each time
    std::int64_t suma = 0;         // the values read, so that no read is for nothing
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
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::Bool: return TipoValor::Entero;
    case QMetaType::Double:
    case QMetaType::Float: return TipoValor::Real;
    default: return TipoValor::Texto;
    }
}

} // namespace

std::vector<Bare> bareOf(tv::db::Connection& c, const QString& sql, const QVariantList& params, bool native) {
    const bool pg = esPostgres(c);
    std::vector<Bare> out;
    for (QString s : native ? QStringList{sql} : c.rewrite(sql)) {
        if (pg) { // "?" marks as PostgreSQL numbers them (none stand inside literals here)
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
    for (const Bare& b : stmts) {
        const int i = p->porTexto(b.sql, e);
        if (i < 0 || !p->correr(i, b, bytes, filas, e)) {
            if (error) *error = e;
            return false;
        }
    }
    return true;
}

void olvidarDesnudas(tv::db::Connection& c) { guardadas().erase(c.nativeHandle()); }

Desnudo::Desnudo(tv::db::Connection& conexion) : c(conexion) {}

Desnudo::~Desnudo() = default;

Preparadas& Desnudo::preparadas() {
    void* h = c.nativeHandle();
    if (!p || !p->deLaSesion(h)) p = std::make_unique<Preparadas>(esPostgres(c), h);
    return *p;
}

Desnudo::Sentencia Desnudo::preparar(const QByteArray& sql) {
    Preparadas& ps = preparadas();
    return Sentencia(&ps, ps.preparar(sql, error));
}

bool Desnudo::correr(const Sentencia& s, const Bare& valores, std::vector<QByteArray>* fila) {
    // An invalid one keeps the message of its preparation.
    if (!s.valida()) return false;
    if (s.de != p.get()) {
        error = QStringLiteral("the statement was not prepared on this runner's session");
        return false;
    }
    return p->correr(s.indice, valores, bytes, filas, error, fila);
}

bool Desnudo::correr(const Sentencia& s, const Bare& valores, const AlLeer& alLeer) {
    if (!s.valida()) return false;
    if (s.de != p.get()) {
        error = QStringLiteral("the statement was not prepared on this runner's session");
        return false;
    }
    return p->correr(s.indice, valores, bytes, filas, error, nullptr, &alLeer);
}

std::vector<Desnudo::Sentencia> Desnudo::preparar(const std::vector<Bare>& sentencias) {
    Preparadas& ps = preparadas();
    std::vector<Sentencia> out;
    out.reserve(sentencias.size());
    QString primerError;
    for (const Bare& b : sentencias) {
        out.push_back(Sentencia(&ps, ps.porTexto(b.sql, error)));
        if (!out.back().valida() && primerError.isEmpty()) primerError = error;
    }
    if (!primerError.isEmpty()) error = primerError;
    return out;
}

bool Desnudo::correr(const std::vector<Sentencia>& s, const std::vector<Bare>& sentencias, size_t* fallida) {
    for (size_t i = 0; i < sentencias.size(); ++i)
        if (i >= s.size() || !correr(s[i], sentencias[i])) {
            if (i >= s.size()) error = QStringLiteral("the statement was not prepared");
            if (fallida) *fallida = i;
            return false;
        }
    return true;
}

bool Desnudo::correr(const Bare& b) {
    Preparadas& ps = preparadas();
    const int i = ps.porTexto(b.sql, error);
    return i >= 0 && ps.correr(i, b, bytes, filas, error, &primeraFila);
}

} // namespace benchdb
