#include "lookup/estilo.h"
#include "ui/theme/aplicarestilo.h"
#include <QWidget>

namespace tv {

namespace {
LanzadorPrograma& lanzador() {
    static LanzadorPrograma l;
    return l;
}
} // namespace

void AplicarEstiloConsulta(QWidget* ventana, int, int) {
    // The consult windows take the user's look like every other window.
    if (ventana) AplicarEstilo(*ventana);
}

void setLanzadorPrograma(LanzadorPrograma l) { lanzador() = std::move(l); }

void LanzarPrograma(QString comando, QString parametro) {
    if (lanzador()) lanzador()(comando, parametro);
}

} // namespace tv
