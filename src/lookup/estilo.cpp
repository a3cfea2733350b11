#include "lookup/estilo.h"

namespace tv {

namespace {
LanzadorPrograma& lanzador() {
    static LanzadorPrograma l;
    return l;
}
} // namespace

void AplicarEstiloConsulta(QWidget*, int, int) {}

void setLanzadorPrograma(LanzadorPrograma l) { lanzador() = std::move(l); }

void LanzarPrograma(QString comando, QString parametro) {
    if (lanzador()) lanzador()(comando, parametro);
}

} // namespace tv
