#pragma once
// The workbook helper's reading: opens an .xls with the library and writes the stream described in
// platform/db/libroxls_formato.h to `salida`, piece by piece. The fuzz target calls it directly.
#include <cstddef>
#include <functional>

namespace tv::libroxls {

using Salida = std::function<void(const char* datos, std::size_t n)>;

// soloHojas: the sheet names alone (no cell is read). Always ends with 'F' or 'E'.
void leerLibro(const char* ruta, bool soloHojas, const Salida& salida);

} // namespace tv::libroxls
