#pragma once
// What the layout and the flow renditions share of a report run (not for callers).
#include "printing/reports/reporte.h"

namespace tv::reportes {

// One section drawn for one row, in the order the report goes.
struct Reporte::Banda {
    const Seccion* s = nullptr;
    int fila = -1;
    bool saltoAntes = false;
    bool detalle = false;
};

// A sub-report the caller asked for, with its own data.
struct Reporte::Sub {
    const Elemento* elemento = nullptr;
    std::unique_ptr<Reporte> reporte;
};

} // namespace tv::reportes
