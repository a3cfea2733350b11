#pragma once
// The schema's pieces shared by its source files.
#include <QString>

namespace tv::db {

class Connection;

// A name as this backend stores the scripts' names (PostgreSQL upper-cases them), quoted.
QString nativeName(const Connection& conn, const QString& name);

// The list of accounts with no extra data and the triggers that keep it (schema_adicional.cpp):
// whether they are all there, and made (and the list filled) when not.
bool cuentasSinAdicionalAlDia(Connection& conn);
bool ensureCuentasSinAdicional(Connection& conn);

} // namespace tv::db
