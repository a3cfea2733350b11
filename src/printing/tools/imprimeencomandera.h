#pragma once
// Order tickets on the serial kitchen or bar printer of this station (a small ESC/POS receipt
// printer, 34 columns): the full ticket with prices and total, the kitchen ticket (items still to
// prepare whose article is marked "C") and the bar ticket (items still to invoice whose article is
// marked "B"). The station's printer, port and ticket options come from Comanderas.cfg.
#include "common/text/moneda.h"
#include <QString>

namespace tv::ModImprimeEnComandera {

// Prints the voucher on the order printer that the destination text names ("Comandera :" and the
// printer's name). Cocina asks for the kitchen ticket, Barra for the bar ticket, neither for the
// full one. The voucher and its items are read before the port opens; the call returns once the
// printer's port has drained the ticket. Failures are shown to the operator, never returned.
void ImprimeEnComandera(const QString& TC, const QString& IdComprobante, const QString& TextoDestino, bool Cocina, bool Barra);

// An amount line of Ancho columns: the description, left-aligned and cut to its columns, "$ " and
// the amount with two decimals right-aligned in 7 columns. An amount wider than 7 columns takes
// its room from the description, so the line keeps its width and the amount all its digits.
QString FormatoImporte(const QString& Descripcion, Moneda Importe, double Ancho);

} // namespace tv::ModImprimeEnComandera
