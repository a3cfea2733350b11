#pragma once
// Every failure of a report (a template that cannot be read, a formula outside the language, a
// statement that fails, a printer that is not there) reaches the caller as one run-time error
// with this number and a text that names what failed; the caller's own error handling applies.
#include "platform/runtimeerror.h"
#include <QString>

namespace tv::reportes {

inline constexpr int kErrorReporte = 20500;

[[noreturn]] inline void fallo(const QString& texto) { throw RuntimeError(kErrorReporte, texto); }

// What failed, between double quotes, as the error's text names it.
inline QString citar(const QString& s) { return QStringLiteral("\"") + s + QStringLiteral("\""); }

} // namespace tv::reportes
