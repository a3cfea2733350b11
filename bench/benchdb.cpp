/*
 * Makes the benchmark databases on SQLite and PostgreSQL, or finds ones made earlier, and hands
 * their connection texts to a measuring function. enAmbosMotores drives the run: for each engine
 * it asks sqliteCompany or postgresCompany for a company, then calls medir on it. Both follow the
 * same order: look for the finished company, take a lock, look again, clear leftovers, generate
 * under a partial name, rename. Since the final name appears only through that rename, its
 * existence is the whole test of completeness. Empty strings carry failure upwards, with the
 * reason printed to stderr.
 */
#include "benchdb.h"
#include "demodata.h"
#include <QElapsedTimer>
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "data/schema.h"
#include "data/session.h"
#include <libpq-fe.h>
#include <sqlite3.h>
#include <string>
#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QFile>
#include <cstdio>

namespace benchdb {

// Takes its argument by value because replace edits it in place. O'Brien becomes 'O''Brien'.
QString quoted(QString s) { return "'" + s.replace('\'', "''") + "'"; }

// Splits at spaces, so items must be written without spaces inside them. With "host=db port=5433",
// key "port" gives "5433", and "user" gives def.
QString pgItem(const QString& pg, const QString& key, const QString& def) {
    for (const QString& part : pg.split(' ', Qt::SkipEmptyParts))
        if (part.startsWith(key + "=")) return part.mid(key.size() + 1);
    return def;
}

// Each call opens and closes its own session, so nothing tied to a session, such as an advisory
// lock, carries from one call to the next.
bool pgAdmin(const QString& pg, const QString& sql, bool* hasRow) {
    // libpq lets the last of repeated keys win, so this dbname overrides one already in pg. A
    // database cannot be dropped or renamed from a session connected to it.
    PGconn* c = PQconnectdb((pg + " dbname=postgres").toUtf8().constData());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok) std::fprintf(stderr, "postgres: %s", PQresultErrorMessage(r));
        // Written only once connected; after a failed connection the caller's value stands, so the
        // return value must be looked at first.
        if (hasRow) *hasRow = ok && PQntuples(r) > 0;
        PQclear(r);
    } else {
        std::fprintf(stderr, "postgres: %s", PQerrorMessage(c));
    }
    // Needed after a failed connection too: PQconnectdb still hands back an object to free.
    PQfinish(c);
    return ok;
}

// Only host, port and user pass from pg into the text. "host=db port=5433" gives the data source
// "pg:db:5433" and the user postgres.
QString pgConnectionText(const QString& pg, const QString& db) {
    using tv::db::conntext::item;
    return item("Provider", "SQLOLEDB") +
           item("Data Source", QStringLiteral("pg:%1:%2").arg(pgItem(pg, "host", "localhost"), pgItem(pg, "port", "5432"))) +
           item("Initial Catalog", db) + item("User ID", pgItem(pg, "user", "postgres"));
}

QString sqliteConnectionText(const QString& file) {
    using tv::db::conntext::item;
    return item("Provider", "SQLOLEDB") + item("Data Source", "sqlite:" + file);
}

// A company kept from an earlier run is brought up to the program's schema, as the program does
// when it connects (new indexes are made; nothing is analysed again).
bool alDia(const QString& connectionText) {
    tv::db::Connection c;
    return abrirConEsquema(c, connectionText);
}

QString carpetaCache() {
    const QString elegida = qEnvironmentVariable("TV_BENCH_CACHE");
    // A variable set to nothing counts as unset here, whereas claveEnCache leaves an empty
    // TV_KEY_FILE as it is.
    return elegida.isEmpty() ? QStringLiteral(TV_BENCH_CACHE_DIR) : elegida;
}

// Works by changing the process environment, so it must run before the key is first looked for.
void claveEnCache() {
    if (!qEnvironmentVariableIsSet("TV_KEY_FILE"))
        qputenv("TV_KEY_FILE", QFile::encodeName(carpetaCache() + QStringLiteral("/key")));
}

namespace {

// The files of a SQLite database: the file and the journals beside it.
void quitarBase(const QString& file) {
    for (const char* sufijo : {"", "-journal", "-wal", "-shm"}) QFile::remove(file + QLatin1String(sufijo));
}

// A company that exists is used as it is, brought up to the program's schema.
QString usarSqlite(const QString& file) { return alDia(sqliteConnectionText(file)) ? file : QString(); }

} // namespace

QString sqliteCompany(const QString& stem, const Generador& generar) {
    const QString dir = carpetaCache();
    QDir().mkpath(dir);
    const QString file = QStringLiteral("%1/%2.sqlite").arg(dir, stem);
    // A finished company needs no lock, so runs that only measure do not wait for one another.
    if (QFile::exists(file)) return usarSqlite(file);
    // One run generates a company; another that wants it meanwhile waits for it. A lock whose
    // process has gone is taken over.
    QLockFile lock(QStringLiteral("%1/%2.lock").arg(dir, stem));
    // Zero turns off expiry by age. A generation may outlast the default 30 seconds, and its lock
    // must not be taken from it while its process lives.
    lock.setStaleLockTime(0);
    // Tried without waiting first, only so that the message can be printed before lock() blocks.
    if (!lock.tryLock(0)) {
        std::fprintf(stderr, "waiting for another run generating %s\n", qPrintable(stem));
        if (!lock.lock()) {
            std::fprintf(stderr, "sqlite: cannot lock %s\n", qPrintable(lock.fileName()));
            return {};
        }
    }
    // The run waited for may have finished this company meanwhile; without a second look it would
    // be generated again.
    if (QFile::exists(file)) return usarSqlite(file);
    // Under the lock no other run is writing this company: what partial files remain are from
    // runs that stopped half-way.
    for (const QString& viejo : QDir(dir).entryList({stem + QStringLiteral(".partial*")}, QDir::Files))
        QFile::remove(dir + "/" + viejo);
    const QString partial = QStringLiteral("%1/%2.partial-%3.sqlite").arg(dir, stem).arg(QCoreApplication::applicationPid());
    quitarBase(partial);
    QString error;
    // The generator must have closed its connection before it returns: only the main file is
    // renamed, and the journals beside it are deleted.
    if (!generar(sqliteConnectionText(partial), &error)) {
        std::fprintf(stderr, "sqlite: %s\n", qPrintable(error));
        quitarBase(partial);
        return {};
    }
    // rename(2) puts the whole file in place at once.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(file).constData()) != 0) {
        std::fprintf(stderr, "sqlite: cannot rename %s\n", qPrintable(partial));
        quitarBase(partial);
        return {};
    }
    quitarBase(partial); // journals a generator left beside it
    return file;
}

namespace {

// A session on the server's "postgres" database that holds the advisory lock of one company's
// generation while it lives.
class CerrojoPg {
public:
    // PostgreSQL keeps advisory locks per database, so every run must ask in the same one, here
    // "postgres". hashtext turns the name into the number the lock needs; two names with an equal
    // hash would merely wait for each other.
    CerrojoPg(const QString& pg, const QString& name) : c(PQconnectdb((pg + " dbname=postgres").toUtf8().constData())) {
        const QByteArray clave = ("tv_bench:" + name).toUtf8();
        const char* valores[] = {clave.constData()};
        PGresult* r = PQstatus(c) == CONNECTION_OK
                          ? PQexecParams(c, "SELECT pg_try_advisory_lock(hashtext($1))", 1, nullptr, valores, nullptr, nullptr, 0)
                          : nullptr;
        tomado = r && PQresultStatus(r) == PGRES_TUPLES_OK && PQgetvalue(r, 0, 0)[0] == 't';
        // PQclear accepts null, which r is when the connection failed.
        PQclear(r);
        if (!tomado && PQstatus(c) == CONNECTION_OK) {
            std::fprintf(stderr, "waiting for another run generating %s\n", qPrintable(name));
            // Blocks on the server until the holder's session ends.
            r = PQexecParams(c, "SELECT pg_advisory_lock(hashtext($1))", 1, nullptr, valores, nullptr, nullptr, 0);
            tomado = PQresultStatus(r) == PGRES_TUPLES_OK;
            PQclear(r);
        }
        if (!tomado) std::fprintf(stderr, "postgres: %s", PQerrorMessage(c));
    }
    ~CerrojoPg() { PQfinish(c); } // the lock goes with the session
    CerrojoPg(const CerrojoPg&) = delete;
    CerrojoPg& operator=(const CerrojoPg&) = delete;
    bool tomado = false;
private:
    PGconn* c;
};

// The return value says whether the query worked, and existe whether the database is there. A
// server that cannot be reached is thus not taken for a missing company.
bool existeBasePg(const QString& pg, const QString& name, bool& existe) {
    return pgAdmin(pg, "SELECT 1 FROM pg_database WHERE datname = " + quoted(name), &existe);
}

} // namespace

// The name goes unquoted into CREATE, ALTER and DROP, where the server folds capitals, but is
// compared exactly with datname. It must therefore be a plain lower-case identifier.
QString postgresCompany(const QString& pg, const QString& name, const Generador& generar) {
    bool exists = false;
    if (!existeBasePg(pg, name, exists)) return {};
    if (exists) return alDia(pgConnectionText(pg, name)) ? pgConnectionText(pg, name) : QString();
    CerrojoPg cerrojo(pg, name);
    // Looks again under the lock, since the run waited for may have made the company.
    if (!cerrojo.tomado || !existeBasePg(pg, name, exists)) return {};
    if (exists) return alDia(pgConnectionText(pg, name)) ? pgConnectionText(pg, name) : QString();
    // Under the lock, partial databases of this company are from runs that stopped half-way.
    const QString prefijo = name + "_partial";
    PGconn* admin = PQconnectdb((pg + " dbname=postgres").toUtf8().constData());
    const QByteArray p = prefijo.toUtf8();
    const char* valores[] = {p.constData()};
    // Compares the prefix literally because "_" is a wildcard in LIKE. For bench_1000 the prefix
    // bench_1000_partial leaves bench_10000_partial_7 alone, which belongs to another company and
    // another lock.
    PGresult* r = PQexecParams(admin, "SELECT datname FROM pg_database WHERE left(datname, length($1)) = $1", 1, nullptr, valores,
                               nullptr, nullptr, 0);
    QStringList viejas;
    for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
        viejas << QString::fromUtf8(PQgetvalue(r, i, 0));
    PQclear(r);
    PQfinish(admin);
    // FORCE ends sessions still connected to a leftover, which would otherwise block the drop.
    for (const QString& v : viejas) pgAdmin(pg, "DROP DATABASE IF EXISTS " + v + " WITH (FORCE)");
    const QString partial = prefijo + "_" + QString::number(QCoreApplication::applicationPid());
    // template0 accepts an encoding other than the server's default, and brings in nothing added
    // locally to template1.
    if (!pgAdmin(pg, "CREATE DATABASE " + partial + " TEMPLATE template0 ENCODING 'UTF8'")) return {};
    QString error;
    if (!generar(pgConnectionText(pg, partial), &error)) {
        std::fprintf(stderr, "postgres: %s\n", qPrintable(error));
        pgAdmin(pg, "DROP DATABASE IF EXISTS " + partial + " WITH (FORCE)");
        return {};
    }
    // The server refuses to rename a database in use, so the generator's connection must be closed
    // by now. After a failure the partial database stays until the next generation of this company
    // sweeps it.
    if (!pgAdmin(pg, "ALTER DATABASE " + partial + " RENAME TO " + name)) return {};
    return pgConnectionText(pg, name);
}

bool pgBorrarBase(const QString& pg, const QString& name) {
    return pgAdmin(pg, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

QString pgBaseNueva(const QString& pg, const QString& name) {
    pgAdmin(pg, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    if (!pgAdmin(pg, "CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8'")) return {};
    return pgConnectionText(pg, name);
}

// error must not be null: it is written directly when opening fails.
bool generarEmpresa(const QString& connectionText, const tv::demo::Options& o, QString* error) {
    tv::db::Connection c;
    c.createDatabase = true;
    if (!c.open(connectionText)) {
        *error = c.errors().isEmpty() ? "open" : c.errors().first().description;
        return false;
    }
    QElapsedTimer t;
    t.start();
    std::fprintf(stderr, "generating %d accounts, %d movements\n", o.accounts, o.movements);
    if (!tv::demo::generate(c, o, error)) return false;
    std::fprintf(stderr, "  done in %.1f s\n", double(t.elapsed()) / 1000.0);
    // PostgreSQL refuses VACUUM inside a transaction block, so generate must have ended its
    // transaction by here.
    c.executeNative(c.backend() == tv::db::Backend::PostgreSQL ? "VACUUM ANALYZE" : "ANALYZE");
    return true;
}

int enAmbosMotores(bool soloPostgres, const QString& stem, const QString& pgName, const Generador& generar, const Medida& medir) {
    // Replaces the message box handler for the process, so no box holds up an unattended run.
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    int r = 0;
    if (!soloPostgres) {
        const QString sqlite = sqliteCompany(stem, generar);
        // A company that cannot be made ends the run at once, while a failed measure still lets
        // PostgreSQL be measured.
        if (sqlite.isEmpty()) return 1;
        r = medir("sqlite", sqliteConnectionText(sqlite));
    }
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (!pg.isEmpty()) {
        const QString texto = postgresCompany(pg, pgName, generar);
        if (texto.isEmpty()) return 1;
        // Combined by bits, so a non-zero result from either engine survives.
        r |= medir("postgres", texto);
    }
    return r;
}

int enAmbosMotores(const QStringList& args, const QString& opcion, int& tamano, const QString& stem, const QString& pgStem,
                   const Generador& generar, const Medida& medir) {
    bool soloPostgres = false;
    for (const QString& a : args) {
        // opcion includes its own "=" if it has one. With "--rows=", the argument "--rows=5000"
        // gives 5000 and stem demo becomes demo_5000; "--rows=x" converts to 0 and is ignored. The
        // last valid one wins. tamano is set before generar runs, so a generator holding it by
        // reference sees the final size.
        if (a.startsWith(opcion) && a.mid(opcion.size()).toInt() > 0) tamano = a.mid(opcion.size()).toInt();
        if (a == QLatin1String("--only-postgres")) soloPostgres = true;
    }
    const QString n = QString::number(tamano);
    return enAmbosMotores(soloPostgres, stem + '_' + n, pgStem + '_' + n, generar, medir);
}

QString planNativo(tv::db::Connection& c, const QByteArray& sql, const QStringList& valores) {
    QStringList lineas;
    if (c.backend() == tv::db::Backend::PostgreSQL) {
        QString e = QString::fromUtf8(sql);
        // From the highest number down: replacing $1 first would also hit the start of $10 and
        // leave a stray 0 after the literal.
        for (qsizetype i = valores.size(); i >= 1; --i) e.replace("$" + QString::number(i), quoted(valores.at(i - 1)));
        PGresult* r = PQexec(static_cast<PGconn*>(c.nativeHandle()), ("EXPLAIN " + e).toUtf8().constData());
        // Trimming drops the indentation that shows the plan's nesting. A refused EXPLAIN has no
        // rows and so gives an empty text.
        for (int i = 0; i < PQntuples(r); ++i) lineas << QString::fromUtf8(PQgetvalue(r, i, 0)).trimmed();
        PQclear(r);
    } else {
        auto* db = static_cast<sqlite3*>(c.nativeHandle());
        sqlite3_stmt* st = nullptr;
        // valores is not used on SQLite: this form describes the statement without running it, and
        // marks left unbound count as NULL. Column 3 of its rows is the readable detail.
        const QByteArray e = "EXPLAIN QUERY PLAN " + sql;
        if (sqlite3_prepare_v2(db, e.constData(), int(e.size()), &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                lineas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        // Harmless when the prepare failed, as st is then still null.
        sqlite3_finalize(st);
    }
    return lineas.join(QStringLiteral(" | "));
}

// Expects the caller to have begun the transaction and passed in ok whether its inserts worked.
bool terminarCarga(tv::db::Connection& c, bool ok, QString* error) {
    if (!ok) {
        // Read before the rollback, so that the error reported is the one that stopped the load.
        if (error) *error = c.errors().isEmpty() ? QStringLiteral("insert") : c.errors().first().description;
        c.rollbackTrans();
        return false;
    }
    c.commitTrans();
    c.executeNative(QStringLiteral("ANALYZE"));
    return true;
}

bool abrirConEsquema(tv::db::Connection& c, const QString& connectionText) {
    // Must be set before open, which is what makes a missing database.
    c.createDatabase = true;
    if (!c.open(connectionText)) {
        std::fprintf(stderr, "open %s failed\n", qPrintable(connectionText));
        return false;
    }
    QString error;
    if (!tv::db::ensureSuiteSchema(c, &error)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

// The session is installed before it is fetched, and success is read from gOpenFlag after the
// opening call.
bool abrirSesion(const QString& connectionText) {
    tv::installSession();
    tv::Session& s = tv::session();
    s.gUsuarioLogeado = QStringLiteral("ADMIN");
    s.gDB->OpenServerADODB(false, 3, connectionText, false, false);
    return s.gDB->gOpenFlag;
}

} // namespace benchdb
