#pragma once
// The companies the benchmarks measure on: generated once and kept between runs (a SQLite file in
// the cache folder, a database on the PostgreSQL server of TV_BENCH_PG), written under a partial
// name of the generating process and renamed only when complete, so that an interrupted generation
// is never reused and runs side by side never take each other's half-made company; a lock (a file
// beside the SQLite company, an advisory lock on the server) lets one run generate a company while
// another that wants it waits and then uses it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tv::db {
class Connection;
}
namespace tv::demo {
struct Options;
}

namespace benchdb {

// A text literal with its apostrophes doubled.
QString quoted(QString s);
// One "key=value" item of a libpq connection string, or def.
QString pgItem(const QString& pg, const QString& key, const QString& def);
// Runs one statement on the server's "postgres" database; hasRow tells whether it returned a row.
bool pgAdmin(const QString& pg, const QString& sql, bool* hasRow = nullptr);
// The connection text of database `db` on the server of `pg`.
QString pgConnectionText(const QString& pg, const QString& db);
// The connection text of the SQLite company in `file`.
QString sqliteConnectionText(const QString& file);

// The folder the SQLite companies are kept in: $TV_BENCH_CACHE when set, else the build's.
QString carpetaCache();
// The demo users' passwords go through the cipher: its key is kept with the generated companies
// (the file "key" of the cache folder) unless TV_KEY_FILE already names one.
void claveEnCache();

// Fills the company the connection text opens.
using Generador = std::function<bool(const QString& connectionText, QString* error)>;
// The SQLite company `stem` of the cache folder, generated when missing; empty on failure.
QString sqliteCompany(const QString& stem, const Generador& generar);
// The connection text of the PostgreSQL company `name` on `pg`, generated when missing; empty on failure.
QString postgresCompany(const QString& pg, const QString& name, const Generador& generar);

// A fresh database `name` on the server of `pg` (one of that name is dropped first): its
// connection text, empty on failure.
QString pgBaseNueva(const QString& pg, const QString& name);
// Drops the database `name` of the server of `pg`, whoever is connected to it.
bool pgBorrarBase(const QString& pg, const QString& name);

// Generates the demo company of the options into the database the connection text opens (made
// when missing), then refreshes the planner's statistics. Prints what it does and how long it took.
bool generarEmpresa(const QString& connectionText, const tv::demo::Options& options, QString* error);

// The benchmarks' run on both engines: the SQLite company `stem` of the cache folder (unless
// soloPostgres), then the PostgreSQL company `pgName` when TV_BENCH_PG names a server; message
// boxes answer themselves. Non-zero when a company could not be made or a measure failed.
using Medida = std::function<int(const char* nombre, const QString& connectionText)>;
int enAmbosMotores(bool soloPostgres, const QString& stem, const QString& pgName, const Generador& generar, const Medida& medir);
// The same from a benchmark's arguments: "<opcion>N" sets `tamano` (kept when missing or not
// above 0), "--only-postgres" skips SQLite; the companies are stem + "_" + tamano and
// pgStem + "_" + tamano.
int enAmbosMotores(const QStringList& args, const QString& opcion, int& tamano, const QString& stem, const QString& pgStem,
                   const Generador& generar, const Medida& medir);
// The engine's plan of a native statement, its lines joined by " | " (on PostgreSQL the values
// stand in for $1, $2... as literals).
QString planNativo(tv::db::Connection& c, const QByteArray& sql, const QStringList& valores = {});
// Opens the database of the connection text, made when missing, with the suite schema; false
// with the reason printed.
bool abrirConEsquema(tv::db::Connection& c, const QString& connectionText);
// Ends a generation's transaction: committed and the planner's statistics refreshed when ok, else
// rolled back with the first error (or "insert") in `error`. Returns ok.
bool terminarCarga(tv::db::Connection& c, bool ok, QString* error);
// The program's session on that database, logged in as ADMIN.
bool abrirSesion(const QString& connectionText);

// ---- the bare backend, for the ratios ----
// What a value is, so that the bare side binds it as a developer holding it would: SQLite gets
// integers and reals as such, both backends get NULL as NULL.
enum class TipoValor : char { Texto, Entero, Real, Nulo };
// One statement as the backend gets it: the layer's rewritten text ("?" numbered for PostgreSQL)
// and its values as text, with their kinds where known (a value without one is text).
struct Bare {
    QByteArray sql;
    std::vector<QByteArray> params;
    std::vector<TipoValor> tipos = {};
};
// The native statements the layer runs for one of its own (rewritten, unless `native`: the
// backend's own text); the values go to the one with marks.
std::vector<Bare> bareOf(tv::db::Connection& c, const QString& sql, const QVariantList& params, bool native = false);
// Runs them through the backend's own API as a careful developer would: each distinct statement
// prepared once per connection and kept for its later runs (SQLite prepared, bound and stepped;
// libpq prepared and executed), values bound in their kinds, every column of every row read in its
// type (integers and reals as numbers, texts by pointer and length) and counted into `bytes`;
// false with the backend's message on a failure.
bool runBare(tv::db::Connection& c, const std::vector<Bare>& stmts, std::int64_t& bytes, QString* error = nullptr);
// Lets go of the statements runBare keeps for this connection (before closing it, so that SQLite
// can close the file at once).
void olvidarDesnudas(tv::db::Connection& c);

class Preparadas;
// The first row of a statement as the backend holds it, for a caller that puts it on screen at
// once: each column read when asked (its text by pointer and length, or a number in its type),
// nothing copied. Good only inside the call that hands it over.
class FilaNativa {
public:
    virtual ~FilaNativa() = default;
    virtual int columnas() const = 0;
    virtual bool nula(int i) const = 0;
    virtual QByteArrayView texto(int i) const = 0;
    virtual double real(int i) const = 0;
};
using AlLeer = std::function<void(const FilaNativa&)>;
// The same bare backend with statements of its own, finalized when it goes, as a careful developer
// writes it: each statement prepared once and held by the caller (preparar), then bound and
// stepped (or executed) for every use with no look-up; every column of every row read in its type
// into `bytes`; nothing copied that the caller does not ask for.
class Desnudo {
public:
    explicit Desnudo(tv::db::Connection& conexion);
    ~Desnudo();
    Desnudo(const Desnudo&) = delete;
    Desnudo& operator=(const Desnudo&) = delete;

    // A statement prepared on the runner's connection. Good while the runner lives and the
    // connection is not opened again; an invalid one (the backend refused the text) fails to run.
    class Sentencia {
    public:
        Sentencia() = default;
        bool valida() const { return indice >= 0; }
    private:
        friend class Desnudo;
        Sentencia(const Preparadas* d, int i) : de(d), indice(i) {}
        const Preparadas* de = nullptr;
        int indice = -1;
    };
    // Prepares the text once (on PostgreSQL one of several statements is kept as text and sent as
    // it stands each time); invalid with the backend's message in `error` when it cannot be.
    Sentencia preparar(const QByteArray& sql);
    // Runs a prepared statement with the values of `valores` (its text is not looked at); the first
    // row's values, as the backend gives them as text, go to `fila` when one is given.
    bool correr(const Sentencia& s, const Bare& valores, std::vector<QByteArray>* fila = nullptr);
    // The same with the first row handed to `alLeer` as the backend holds it (not called when the
    // statement returns none).
    bool correr(const Sentencia& s, const Bare& valores, const AlLeer& alLeer);
    // For a list run again and again: a handle per statement, each distinct text prepared once
    // (when one cannot be, its handle is invalid and `error` has the first such message)...
    std::vector<Sentencia> preparar(const std::vector<Bare>& sentencias);
    // ... and the list run in order with them, up to the first failure (its place in `fallida`).
    bool correr(const std::vector<Sentencia>& s, const std::vector<Bare>& sentencias, size_t* fallida = nullptr);

    // The same for a caller that hands the text each time: the statement is found by its text
    // (prepared the first time) and its first row is copied into primeraFila, both costs the bare
    // side then pays on every run; a measured side prepares with preparar instead.
    // False when the statement could not be prepared or failed, with the backend's message in `error`.
    bool correr(const Bare& b);
    std::int64_t bytes = 0;
    std::int64_t filas = 0; // the rows the last statement returned
    // The first row of the last statement run by its text (empty when it returned none).
    std::vector<QByteArray> primeraFila;
    QString error;
private:
    Preparadas& preparadas();
    tv::db::Connection& c;
    std::unique_ptr<Preparadas> p;
};

} // namespace benchdb
