#pragma once
// The companies the benchmarks measure on: generated once and kept between runs (a SQLite file in
// the cache folder, a database on the PostgreSQL server of TV_BENCH_PG), written under a partial
// name and renamed only when complete so that an interrupted generation is never reused.
#include <QString>
#include <functional>

namespace benchdb {

// A text literal with its apostrophes doubled.
QString quoted(QString s);
// One "key=value" item of a libpq connection string, or def.
QString pgItem(const QString& pg, const QString& key, const QString& def);
// Runs one statement on the server's "postgres" database; hasRow tells whether it returned a row.
bool pgAdmin(const QString& pg, const QString& sql, bool* hasRow = nullptr);
// The connection text of database `db` on the server of `pg`.
QString pgConnectionText(const QString& pg, const QString& db);

// Fills the company the connection text opens.
using Generador = std::function<bool(const QString& connectionText, QString* error)>;
// The SQLite company `stem` of the cache folder, generated when missing; empty on failure.
QString sqliteCompany(const QString& stem, const Generador& generar);
// The connection text of the PostgreSQL company `name` on `pg`, generated when missing; empty on failure.
QString postgresCompany(const QString& pg, const QString& name, const Generador& generar);

} // namespace benchdb
