#pragma once
// The suite's access log: one row in Control_Acceso each time a session is established (which
// workstation, which user, which program and menu task, and when).
#include <QString>

namespace tv {

// Formulario: the program or form name ("" = this program).
void RegistraIngresoTarea(const QString& Formulario = QString());

} // namespace tv
