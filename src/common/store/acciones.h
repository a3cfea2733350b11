#pragma once
// Audit rows: the log of actions on records (V_MV_CPTEACCIONES) and the table of failed
// database batches (AUX_ERR). Both are best effort: a row that cannot be written is not
// reported to the operator.
#include <QString>

namespace tv {

// The running program's executable name without folder and extension.
QString NombreEjecutable();

// One row of V_MV_CPTEACCIONES. IdComplemento becomes "0" when empty. The kind of action:
// "ER" with EsError, else "A" with EsAlta, else "M" with EsModificacion, else "B".
void RegistrarAccionCpte(const QString& TC, const QString& IdComprobante, QString& IdComplemento, bool EsAlta,
                         bool EsModificacion, bool EsBaja, const QString& TextoAccion, const QString& Cuenta,
                         bool EsError = false);
void RegistrarAccionCpte(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                         bool EsAlta, bool EsModificacion, bool EsBaja, const QString& TextoAccion,
                         const QString& Cuenta, bool EsError = false);

// One row of AUX_ERR. Programa becomes the executable name when empty.
void RegistrarErrorAux(const QString& SentenciaSQL, QString& Programa, qint32 NumeroError,
                       const QString& DescripcionError);
void RegistrarErrorAux(const QString& SentenciaSQL, const QString& Programa, qint32 NumeroError,
                       const QString& DescripcionError);

} // namespace tv
