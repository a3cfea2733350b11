#pragma once
// A password read from a setting: as stored, or deciphered when it carries the company cipher's
// mark. It never reaches a log or a box.
#include <QString>

namespace tv {

// False when an enciphered value cannot be read here (the reason, without the value, goes to the
// error log under the routine's name).
bool claveGuardada(const QString& guardada, const QString& campo, const QString& rutina, QString* clara);

} // namespace tv
