#include "benchdb.h"
#include "platform/db/connection.h"
#include <libpq-fe.h>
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

QString sqliteCompany(const QString& stem, const Generador& generar) {
    const QString dir = QStringLiteral(TV_BENCH_CACHE_DIR);
    QDir().mkpath(dir);
    const QString file = QStringLiteral("%1/%2.sqlite").arg(dir, stem);
    if (QFile::exists(file)) return file;
    const QString partial = QStringLiteral("%1/%2.partial.sqlite").arg(dir, stem);
    QFile::remove(partial);
    QString error;
    using tv::db::conntext::item;
    if (!generar(item("Provider", "SQLOLEDB") + item("Data Source", "sqlite:" + partial), &error)) {
        std::fprintf(stderr, "sqlite: %s\n", qPrintable(error));
        return {};
    }
    QFile::rename(partial, file);
    return file;
}

QString postgresCompany(const QString& pg, const QString& name, const Generador& generar) {
    bool exists = false;
    if (!pgAdmin(pg, "SELECT 1 FROM pg_database WHERE datname = " + quoted(name), &exists)) return {};
    if (exists) return pgConnectionText(pg, name);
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

} // namespace benchdb
