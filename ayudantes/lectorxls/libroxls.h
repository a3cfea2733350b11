#pragma once
// The workbook helper's reading: opens an .xls with the library and writes the stream described in
// platform/db/ayudante_formato.h to `salida`, piece by piece. The fuzz target calls it directly.
#include "comun/escritor.h"

namespace tv::libroxls {

using ayudantes::Salida;

// soloHojas: the sheet names alone (no cell is read). Always ends with 'F' or 'E'.
void leerLibro(const char* ruta, bool soloHojas, const Salida& salida);

} // namespace tv::libroxls
