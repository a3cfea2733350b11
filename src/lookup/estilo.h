#pragma once
// Points where the look-up windows meet rooms that are not theirs.
#include <QString>
#include <functional>

class QWidget;

namespace tv {

// The user's form look, applied at the end of every load of a consult window.
void AplicarEstiloConsulta(QWidget* ventana, int a = -1, int b = -1);

// Starts another program of the suite (the start-up room installs its launcher); without one the
// request is ignored.
using LanzadorPrograma = std::function<void(QString& comando, QString& parametro)>;
void setLanzadorPrograma(LanzadorPrograma lanzador);
void LanzarPrograma(QString comando, QString parametro);

} // namespace tv
