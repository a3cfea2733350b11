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
#include <QDir>
#include <QFile>
#include <cstdio>

namespace benchdb {

QString quoted(QString s) { return "'" + s.replace('\'', "''") + "'"; }

QString pgItem(const QString& pg, const QString& key, const QString& def) {
    for (const QString& part : pg.split(' ', Qt::SkipEmptyParts))
        if (part.startsWith(key + "=")) return part.mid(key.size() + 1);
    return def;
}

bool pgAdmin(const QString& pg, const QString& sql, bool* hasRow) {
    PGconn* c = PQconnectdb((pg + " dbname=postgres").toUtf8().constData());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok) std::fprintf(stderr, "postgres: %s", PQresultErrorMessage(r));
        if (hasRow) *hasRow = ok && PQntuples(r) > 0;
        PQclear(r);
    } else {
        std::fprintf(stderr, "postgres: %s", PQerrorMessage(c));
    }
    PQfinish(c);
    return ok;
}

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

QString sqliteCompany(const QString& stem, const Generador& generar) {
    const QString dir = QStringLiteral(TV_BENCH_CACHE_DIR);
    QDir().mkpath(dir);
    const QString file = QStringLiteral("%1/%2.sqlite").arg(dir, stem);
    if (QFile::exists(file)) return alDia(sqliteConnectionText(file)) ? file : QString();
    const QString partial = QStringLiteral("%1/%2.partial.sqlite").arg(dir, stem);
    QFile::remove(partial);
    QString error;
    if (!generar(sqliteConnectionText(partial), &error)) {
        std::fprintf(stderr, "sqlite: %s\n", qPrintable(error));
        return {};
    }
    QFile::rename(partial, file);
    return file;
}

QString postgresCompany(const QString& pg, const QString& name, const Generador& generar) {
    bool exists = false;
    if (!pgAdmin(pg, "SELECT 1 FROM pg_database WHERE datname = " + quoted(name), &exists)) return {};
    if (exists) return alDia(pgConnectionText(pg, name)) ? pgConnectionText(pg, name) : QString();
    const QString partial = name + "_partial";
    pgAdmin(pg, "DROP DATABASE IF EXISTS " + partial + " WITH (FORCE)");
    if (!pgAdmin(pg, "CREATE DATABASE " + partial + " TEMPLATE template0 ENCODING 'UTF8'")) return {};
    QString error;
    if (!generar(pgConnectionText(pg, partial), &error)) {
        std::fprintf(stderr, "postgres: %s\n", qPrintable(error));
        return {};
    }
    if (!pgAdmin(pg, "ALTER DATABASE " + partial + " RENAME TO " + name)) return {};
    return pgConnectionText(pg, name);
}

QString pgBaseNueva(const QString& pg, const QString& name) {
    pgAdmin(pg, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    if (!pgAdmin(pg, "CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8'")) return {};
    return pgConnectionText(pg, name);
}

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
    c.executeNative(c.backend() == tv::db::Backend::PostgreSQL ? "VACUUM ANALYZE" : "ANALYZE");
    return true;
}

int enAmbosMotores(bool soloPostgres, const QString& stem, const QString& pgName, const Generador& generar,
                   const Medida& medir) {
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    int r = 0;
    if (!soloPostgres) {
        const QString sqlite = sqliteCompany(stem, generar);
        if (sqlite.isEmpty()) return 1;
        r = medir("sqlite", sqliteConnectionText(sqlite));
    }
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (!pg.isEmpty()) {
        const QString texto = postgresCompany(pg, pgName, generar);
        if (texto.isEmpty()) return 1;
        r |= medir("postgres", texto);
    }
    return r;
}

int enAmbosMotores(const QStringList& args, const QString& opcion, int& tamano, const QString& stem,
                   const QString& pgStem, const Generador& generar, const Medida& medir) {
    bool soloPostgres = false;
    for (const QString& a : args) {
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
        for (qsizetype i = valores.size(); i >= 1; --i) e.replace("$" + QString::number(i), quoted(valores.at(i - 1)));
        PGresult* r = PQexec(static_cast<PGconn*>(c.nativeHandle()), ("EXPLAIN " + e).toUtf8().constData());
        for (int i = 0; i < PQntuples(r); ++i) lineas << QString::fromUtf8(PQgetvalue(r, i, 0)).trimmed();
        PQclear(r);
    } else {
        auto* db = static_cast<sqlite3*>(c.nativeHandle());
        sqlite3_stmt* st = nullptr;
        const QByteArray e = "EXPLAIN QUERY PLAN " + sql;
        if (sqlite3_prepare_v2(db, e.constData(), int(e.size()), &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) lineas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
    }
    return lineas.join(QStringLiteral(" | "));
}

bool terminarCarga(tv::db::Connection& c, bool ok, QString* error) {
    if (!ok) {
        if (error) *error = c.errors().isEmpty() ? QStringLiteral("insert") : c.errors().first().description;
        c.rollbackTrans();
        return false;
    }
    c.commitTrans();
    c.executeNative(QStringLiteral("ANALYZE"));
    return true;
}

bool abrirConEsquema(tv::db::Connection& c, const QString& connectionText) {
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

bool abrirSesion(const QString& connectionText) {
    tv::installSession();
    tv::Session& s = tv::session();
    s.gUsuarioLogeado = QStringLiteral("ADMIN");
    s.gDB->OpenServerADODB(false, 3, connectionText, false, false);
    return s.gDB->gOpenFlag;
}

std::vector<Bare> bareOf(tv::db::Connection& c, const QString& sql, const QVariantList& params, bool native) {
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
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
            for (const QVariant& v : params) b.params.push_back(tv::db::parameterText(v).toUtf8());
        out.push_back(std::move(b));
    }
    return out;
}

bool runBare(tv::db::Connection& c, const std::vector<Bare>& stmts, std::int64_t& bytes, QString* error) {
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    for (const Bare& p : stmts) {
        if (!pg) {
            auto* db = static_cast<sqlite3*>(c.nativeHandle());
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, p.sql.constData(), int(p.sql.size()), &st, nullptr) != SQLITE_OK) {
                if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
                return false;
            }
            for (size_t i = 0; i < p.params.size(); ++i)
                sqlite3_bind_text(st, int(i + 1), p.params[i].constData(), int(p.params[i].size()), SQLITE_STATIC);
            const int n = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < n; ++i) {
                    const unsigned char* s = sqlite3_column_text(st, i);
                    if (s) bytes += std::int64_t(std::string(reinterpret_cast<const char*>(s), size_t(sqlite3_column_bytes(st, i))).size());
                }
            sqlite3_finalize(st);
        } else {
            auto* pc = static_cast<PGconn*>(c.nativeHandle());
            std::vector<const char*> vals;
            for (const QByteArray& b : p.params) vals.push_back(b.constData());
            PGresult* r = vals.empty() ? PQexec(pc, p.sql.constData())
                                       : PQexecParams(pc, p.sql.constData(), int(vals.size()), nullptr, vals.data(), nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
                if (error) *error = QString::fromUtf8(PQresultErrorMessage(r));
                PQclear(r);
                return false;
            }
            const int rows = PQntuples(r), n = PQnfields(r);
            for (int row = 0; row < rows; ++row)
                for (int i = 0; i < n; ++i)
                    if (!PQgetisnull(r, row, i)) bytes += std::int64_t(std::string(PQgetvalue(r, row, i), size_t(PQgetlength(r, row, i))).size());
            PQclear(r);
        }
    }
    return true;
}

Desnudo::~Desnudo() {
    for (auto& [k, st] : sqlite) sqlite3_finalize(static_cast<sqlite3_stmt*>(st));
}

bool Desnudo::correr(const Bare& b) {
    const std::string key(b.sql.constData(), size_t(b.sql.size()));
    if (c.backend() == tv::db::Backend::SQLite) {
        auto* db = static_cast<sqlite3*>(c.nativeHandle());
        void*& guardado = sqlite[key];
        auto* st = static_cast<sqlite3_stmt*>(guardado);
        if (!st) {
            if (sqlite3_prepare_v2(db, b.sql.constData(), int(b.sql.size()), &st, nullptr) != SQLITE_OK) {
                error = QString::fromUtf8(sqlite3_errmsg(db));
                sqlite.erase(key);
                return false;
            }
            guardado = st;
        }
        sqlite3_reset(st);
        for (size_t i = 0; i < b.params.size(); ++i)
            sqlite3_bind_text(st, int(i + 1), b.params[i].constData(), int(b.params[i].size()), SQLITE_STATIC);
        const int n = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int i = 0; i < n; ++i) {
                sqlite3_column_text(st, i);
                bytes += sqlite3_column_bytes(st, i);
            }
        if (rc != SQLITE_DONE) error = QString::fromUtf8(sqlite3_errmsg(db));
        return rc == SQLITE_DONE;
    }
    auto* pc = static_cast<PGconn*>(c.nativeHandle());
    std::string& nombre = pg[key];
    if (nombre.empty()) {
        // Prepared statements live as long as the server session, not this object: a name taken
        // per object would meet the one an earlier object prepared on the same connection.
        static std::uint64_t preparadas = 0;
        nombre = "tv_bare_" + std::to_string(++preparadas);
        PGresult* r = PQprepare(pc, nombre.c_str(), b.sql.constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        if (!ok) {
            nombre.clear();
            return false;
        }
    }
    std::vector<const char*> vals;
    for (const QByteArray& v : b.params) vals.push_back(v.constData());
    PGresult* r = PQexecPrepared(pc, nombre.c_str(), int(vals.size()), vals.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    for (int row = 0; row < PQntuples(r); ++row)
        for (int i = 0; i < PQnfields(r); ++i) bytes += PQgetlength(r, row, i);
    PQclear(r);
    return ok;
}

} // namespace benchdb
