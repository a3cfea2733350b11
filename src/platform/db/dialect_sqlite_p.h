#pragma once
// What the functions of ours registered on a SQLite handle share. A statement of text from outside
// the program (a typed query, an outside file's statement) calls them with values it chooses, so
// each keeps to the statement's bounds: it looks at the session's stop check (its time limit, a
// cancel) as it works, refuses a result longer than the handle's length limit before making it,
// and lets no C++ exception out into SQLite's C frames: a failure becomes the statement's error.
#include <QByteArray>
#include <QString>
#include <sqlite3.h>

namespace tv::db::dialect::detail {

// The session a handle's functions serve: the login SYSTEM_USER answers with, and whether the
// statement running must stop (parar(datos); none: never).
struct SesionSqlite {
    QByteArray usuario;
    bool (*parar)(void*) = nullptr;
    void* datos = nullptr;
};

// Thrown inside a function of ours, caught by protegida().
struct Detenida {};
struct Demasiado {
    qint64 limite;
};

// The bounds of one call of a function: paso() for each unit of work (the stop check is asked
// every few tens of thousands), largo() before a result of that many bytes is made.
class Tope {
public:
    explicit Tope(sqlite3_context* ctx);
    void paso() {
        if (++m_pasos >= kCada) revisar();
    }
    void largo(qint64 bytes) const {
        if (bytes > m_maximo) throw Demasiado{m_maximo};
    }
    qint64 maximo() const { return m_maximo; }
private:
    void revisar();
    static constexpr unsigned kCada = 1u << 15;
    const SesionSqlite* m_sesion;
    qint64 m_maximo;
    unsigned m_pasos = 0;
};

// The handle's length limit in words ("16 MB", "512 KB").
QString tamanioLegible(qint64 bytes);

// The exception being handled, as the call's error: a stop as SQLITE_INTERRUPT, a value past the
// limit as SQLITE_TOOBIG, memory as SQLITE_NOMEM, anything else as an error of its own; every
// message in Spanish.
void informarFallo(sqlite3_context* ctx) noexcept;

using Funcion = void (*)(sqlite3_context*, int, sqlite3_value**);
template <Funcion F>
void protegida(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    try {
        F(ctx, argc, argv);
    } catch (...) {
        informarFallo(ctx);
    }
}

// Registers F, guarded, with the session as its user data.
template <Funcion F>
void registrar(sqlite3* db, const char* name, int args, SesionSqlite* sesion) {
    sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, sesion, &protegida<F>,
                               nullptr, nullptr, nullptr);
}

// The text functions of the server's dialect (REPLACE, CHARINDEX, REPLICATE, RIGHT, UPPER, LOWER).
void registrarFuncionesTexto(sqlite3* db, SesionSqlite* sesion);

QString textArg(sqlite3_value* v);
// The text as the call's result, refused past the handle's length limit.
void resultText(sqlite3_context* ctx, const QString& s);
bool anyNull(int argc, sqlite3_value** argv);

} // namespace tv::db::dialect::detail
