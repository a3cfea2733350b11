#pragma once
// A voucher of the accounting system prints its accounting entries instead of a voucher form:
// each entry it produced on the date, previewed on screen through the print component.
#include <QString>
#include <QVariant>

namespace tv::ModGlobal {

// Every entry of the voucher (IdComprobante: branch 4, number 8, letter 1) on FechaAsiento
// (dd/mm/yyyy or ISO, compared by day; empty: on any date), one screen preview each. CCosto
// prints the cost-centre layout. A date that is no date raises run-time error 13; a failing read
// or print raises its error to the caller.
void ImprimirAsientosCpte(const QString& TC, const QString& IdComprobante, const QString& FechaAsiento, bool CCosto);

} // namespace tv::ModGlobal

namespace tv::ast {

// One entry report: with period 0 (an empty or non-numeric period counts as 0) every line of
// the voucher, otherwise only the lines of that period, operating month and entry number.
// Pantalla previews it, otherwise it goes to the printer set on the component; Papel80mm takes
// the narrow layout (unless CCosto).
void ImprimirAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                     const QString& MesOperativo, const QString& NumeroAsiento, const QVariant& Periodo, bool CCosto,
                     bool Pantalla, bool Papel80mm);

// The entry's selection formula, every value a literal of the formula language.
QString FormulaAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                       const QString& MesOperativo, const QString& NumeroAsiento, const QVariant& Periodo);

} // namespace tv::ast
