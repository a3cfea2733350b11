#pragma once
// Accounts of the chart: whether an account exists (by code or optional code) and the ledger
// accounts reserved for discounts, perceptions, taxes and VAT, which account lists leave out.
#include <QString>

namespace tv {

namespace db {
class Recordset;
}

// Looks the account up by its code, or by its optional code when PorCodigoOpcional, and then by
// the other one. On a match Codigo becomes the stored code; PorCodigoOpcional becomes true when
// the text turned out to be an optional code. LRCS (when given) is left open on the last search.
bool ExisteCuenta(QString& Codigo, db::Recordset* LRCS, bool SoloLectura, bool& PorCodigoOpcional);
bool ExisteCuenta(QString& Codigo, bool SoloLectura = true);

// The reserved accounts as a list for an SQL IN condition: "'c1','c2',..." (quoted with the one
// quoting helper), in the reverse of the reading order; "" when none is configured.
QString CuentasReservadas();

} // namespace tv
