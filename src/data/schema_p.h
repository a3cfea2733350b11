#pragma once
// The schema's pieces shared by its source files.
#include <QByteArrayView>
#include <QString>
#include <span>

namespace tv::db {

class Connection;

// A name as this backend stores the scripts' names (PostgreSQL upper-cases them), quoted.
QString nativeName(const Connection& conn, const QString& name);

// A native statement run, or each of a list in turn until one fails: true when none failed (the
// connection's errors say why otherwise).
bool correrNativa(Connection& conn, const QString& sql);
bool correrNativas(Connection& conn, std::span<const char* const> sentencias);

// 64-bit FNV-1a, and with it what this program's schema is: every script's name and text and the
// search tables made beside them.
quint64 fnv1a(quint64 h, QByteArrayView bytes);
quint64 scriptsDigest();

// The mark a database keeps of the schema it had when it was last found complete for this
// program's scripts (schema_marca.cpp): whether the database still has that schema, so that a
// start need not read its catalogue table by table; and the mark kept after the database was
// found (or made) complete. A database whose mark cannot be read or kept is simply checked in
// full.
bool esquemaMarcadoAlDia(Connection& conn);
void guardarMarcaEsquema(Connection& conn);

// The list of accounts with no extra data and the triggers that keep it (schema_adicional.cpp):
// whether they are all there, and made (and the list filled) when not.
bool cuentasSinAdicionalAlDia(Connection& conn);
bool ensureCuentasSinAdicional(Connection& conn);

// PostgreSQL: the accounts' texts that have no trigram index of their own, kept a row per
// account and column in TV_CUENTAS_TEXTOS (schema_textos.cpp), made when missing.
bool ensureTextosCuentas(Connection& conn);

} // namespace tv::db
