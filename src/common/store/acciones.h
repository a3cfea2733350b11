#pragma once
// Audit rows: the log of actions on records (V_MV_CPTEACCIONES) and the table of failed
// database batches (AUX_ERR). Both are best effort: a row that cannot be written is not
// reported to the operator.
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

namespace tv {

// The running program's executable name without folder and extension.
QString NombreEjecutable();

// One row of V_MV_CPTEACCIONES. IdComplemento becomes "0" when empty. The kind of action:
// "ER" with EsError, else "A" with EsAlta, else "M" with EsModificacion, else "B".
void RegistrarAccionCpte(const QString& TC, const QString& IdComprobante, QString& IdComplemento, bool EsAlta,
                         bool EsModificacion, bool EsBaja, const QString& TextoAccion, const QString& Cuenta,
                         bool EsError = false);
void RegistrarAccionCpte(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, bool EsAlta,
                         bool EsModificacion, bool EsBaja, const QString& TextoAccion, const QString& Cuenta,
                         bool EsError = false);

// One row of AUX_ERR. Programa becomes the executable name when empty.
void RegistrarErrorAux(const QString& SentenciaSQL, QString& Programa, qint32 NumeroError, const QString& DescripcionError);
void RegistrarErrorAux(const QString& SentenciaSQL, const QString& Programa, qint32 NumeroError, const QString& DescripcionError);

} // namespace tv

namespace tv {

// The same row written inside a caller's transaction as one bound statement, with the server's
// time taken by the statement itself. False when the row could not be written (the failure is in
// the main connection's errors), so the caller can undo the rest of its work with it.
bool InsertarAccionCpte(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, bool EsAlta,
                        bool EsModificacion, bool EsBaja, const QString& TextoAccion, const QString& Cuenta);

// Rows of one action, one per text, as one bound statement inside the caller's transaction
// (a bulk change logs each record it touched without a statement per record). False when the
// rows could not be written.
bool InsertarAccionesCpte(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, bool EsAlta,
                          bool EsModificacion, const QStringList& TextosAccion, const QString& Cuenta);
// The same for rows of several accounts (account, text), a few hundred to a statement.
bool InsertarAccionesCpte(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, bool EsAlta,
                          bool EsModificacion, const QList<QPair<QString, QString>>& CuentaYTexto);

} // namespace tv
