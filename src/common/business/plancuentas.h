#pragma once
// The six nested levels of the chart of accounts (chapter, sub-chapter, heading, sub-heading,
// account, sub-account): how many digits each has and where each ends inside a code. The values
// live in the session (ast members); these routines load them from the configuration.
#include <QString>
#include <optional>

namespace tv::ast {

// A level's digit count from its setting's text: the leading number, rounded to a whole number
// with ties to the even one; a missing setting (one blank) gives 0. Empty when outside 16 bits.
std::optional<short> digitosDeTexto(const QString& valor);

// Loads the six digit counts ("Digitos_Capitulo" ... "Digitos_SubCuenta"). Stops at a count
// that does not fit, leaving the levels already read set and the later ones unchanged.
void LeerDigitosCuenta();
// Loads the six end positions (running totals of the same settings).
void LeerPosicionesCuenta();

} // namespace tv::ast
