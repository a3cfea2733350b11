#pragma once
// Points where the look-up windows meet rooms that are not theirs.
class QWidget;

namespace tv {

// The user's form look, applied at the end of every load of a consult window.
void AplicarEstiloConsulta(QWidget* ventana, int a = -1, int b = -1);

} // namespace tv
