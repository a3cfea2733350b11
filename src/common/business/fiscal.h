#pragma once
// The fiscal identity of the company that issues vouchers, per business unit: from the unit and
// its own settings when the unit has a CUIT, from the company-wide settings otherwise.
#include <QString>

namespace tv {

// Outputs that the unit step leaves untouched keep the caller's value; an empty output gets the
// company-wide setting. Leaves the VAT condition in the session (gCondIvaEmpresaTexto and, when
// it is a number, gCondIvaEmpresa). Returns false when the condition is not a number.
bool DatosEmpresaUnidad(const QString& Unidad, QString& RazonSocial, QString& Cuit, QString& InicioActividades,
                        QString& IngresosBrutos, QString& CondicionIva, QString& PDV, QString& Domicilio);

// A whole number written as text ("1", " 4 "); false for anything else (one blank included).
bool enteroDeTexto(const QString& texto, int* valor);

} // namespace tv
