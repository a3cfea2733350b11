#pragma once
// The settings loaded once per start-up into the session.
#include <QString>

namespace tv {

// Loads the most used settings into the session (program folder ending in a separator).
void CfgMasUsadas(const QString& carpetaPrograma);

// The "CantidadDecimales" setting as loaded at start-up (one blank when missing).
QString cantidadDecimalesConfigurada();

} // namespace tv
