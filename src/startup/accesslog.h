#pragma once
// The suite's access log: one row in Control_Acceso each time a session is established (which
// workstation, which user, which program and menu task, and when).
#include <QString>

namespace tv {

// Formulario: the program or form name ("" = this program).
void RegistraIngresoTarea(const QString& Formulario = QString());

// A program's start may hold its access row back until its first window is on screen, so that
// writing it (a read and a committed insert) does not hold back what the clerk first sees. After
// RetenerIngresoTarea the next RegistraIngresoTarea only notes its row, entry time included;
// EscribirIngresoTrasPrimerPintado writes it after the first paint of a window has reached the
// screen, after one second when no window paints, or when the application quits, whichever
// comes first. Nothing noted: nothing is written.
void RetenerIngresoTarea();
void EscribirIngresoTrasPrimerPintado();

} // namespace tv
