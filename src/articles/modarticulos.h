#pragma once
// Module routines of the article window: one column/value pair of the save's statement, written
// by the column's type, and the check of a VAT rate against the configured ones.
#include <QString>

namespace tv {

namespace db {
class Recordset;
}

// Adds to the shared pair list (gCamposSQL) the column Campo of Rs with Valor as the literal its
// type asks for: texts trimmed (fitted, right-aligned, when the column holds fewer than 30
// characters; blank gives Null), numbers and amounts as typed, yes/no as '1' or '0', dates as
// typed or Null when no date. "[" and "]" are taken out of the name; in the technicians' program
// "RutaImagen" is the column "Fotografia". Inicializar starts a new list. Raises what the
// recordset raises for a column it does not hold.
void ValorSQLCampo(db::Recordset& Rs, QString& Campo, QString& Valor, bool& Inicializar);

// Whether the rate is one of the configured ones ("PIVA", "PIVAREC", "PIVADIF", "PIVADIF1",
// "PIVADIF2", in that order; the first match ends the search). Both are compared as amounts of
// four decimals, so a rate typed as 10.1 matches a configured 10.1.
bool EsAlicuotaIvaValida(float Tasa);

// The suite's purchases and technicians programs, told by the running program's name.
bool EsProgramaCompras();
bool EsProgramaTecnicos();

} // namespace tv
