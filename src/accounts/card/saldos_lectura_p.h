#pragma once
// What the balances tab and its two detail windows share: their reads (values bound, failures to
// the central error reporter), the voucher key they build, and the texts of dates and amounts.
#include "common/text/moneda.h"
#include "platform/db/recordset.h"
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace tv {

// How a read ended: rows in hand, skipped by the user (Ignore: go on without them), or the
// routine is to stop (Abort, or any other answer).
enum class Lectura { Leida, Ignorada, Abortada };

// Runs one SELECT with its values bound on the session's connection. A failure is shown by the
// central error reporter under the routine's name: Retry runs it again.
Lectura LeerConValores(const QString& sql, const QVariantList& valores, const QString& rutina,
                       std::unique_ptr<db::Recordset>& rs);

// The voucher key the reprint splits by position: type left-aligned in 4, branch right-aligned in
// 4, number right-aligned in 8, letter in 1 (17 characters; a longer value keeps its last
// characters for a right-aligned part, its first ones for the others).
QString ClaveComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra);

// The null-safe text of a field held in a string of its own size. A driver's text may come with
// a large buffer behind it, which every text built by appending to it would allocate again.
QString TextoCampo(const QVariant& v);

// A date as the clerks read it (dd/MM/yyyy, the time after it when there is one); empty for Null.
QString TextoFecha(const QVariant& v);

// An amount as the program's currency type; Null and an empty text are zero, a text is read as
// the workstation writes numbers.
Moneda DiezMilesimos(const QVariant& v);

} // namespace tv
