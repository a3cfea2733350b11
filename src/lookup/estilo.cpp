#include "lookup/estilo_p.h"
#include "ui/theme/aplicarestilo.h"
#include <QWidget>

namespace tv {

void AplicarEstiloConsulta(QWidget* ventana, int, int) {
    // The consult windows take the user's look like every other window.
    if (ventana) AplicarEstilo(*ventana);
}

} // namespace tv
