#pragma once
// One column of the accounts' additional data set to one value for a list of accounts: the write
// behind the list's bulk assignments. It runs as one transaction, a few hundred codes to a
// statement, and tells how many accounts were changed and which codes have no row to change.
#include <QHash>
#include <QString>
#include <QStringList>

namespace tv {

namespace db {
class Connection;
}

struct ResultadoAsignacion {
    bool ok = false;
    long modificadas = 0; // accounts whose row was written
    QStringList sinFila;  // codes, as given, that have no row in MA_CUENTASADIC
    QString error;        // the database's first error when !ok (nothing was written then)
};

// Codes bound to one statement: well under every backend's limit of bound values.
constexpr int kCodigosPorSentencia = 500;

// Sets `columna` of MA_CUENTASADIC to `valor` for the rows of `codigos`. The column is one of the
// program's own names, never a typed text; the value and the codes are bound. Codes compare as
// stored codes do (case and trailing blanks ignored, leading blanks kept); a code given twice counts
// once. All or nothing: on any failure the transaction is undone.
ResultadoAsignacion AsignarColumnaCuentas(db::Connection& cn, const QString& columna, const QString& valor,
                                          const QStringList& codigos);

// How stored codes compare: case and trailing blanks ignored, leading blanks kept.
QString claveCodigo(const QString& codigo);
// n bound-value marks for an IN list: "?,?,?".
QString marcadores(qsizetype n);

// Reads, a few hundred codes to a statement, the rows of `consulta` for the given codes:
// `consulta` is a SELECT of two columns (the account's code and a value) ending in "IN (", to
// which the bound codes are added. Gives the value (as text, null as empty) by claveCodigo of the
// code read. False when a statement failed (then *error, when given, says why).
bool ValoresPorCodigo(db::Connection& cn, const QString& consulta, const QStringList& codigos, QHash<QString, QString>& valores,
                      QString* error = nullptr);

} // namespace tv
