#pragma once
// What the article form's files share and no other room needs.
#include "common/store/config.h"
#include <QString>

namespace tv {

// A setting the form reads as a name, a folder or an address: blanks on either side dropped.
inline QString cfgRecortado(const char* clave) { return Cfg(QLatin1String(clave)).trimmed(); }

} // namespace tv
