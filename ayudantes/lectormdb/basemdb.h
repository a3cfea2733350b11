#pragma once
// The Access helper's reading: opens an .mdb with MDB Tools and writes the stream described in
// platform/db/ayudante_formato.h to `salida`, piece by piece. The fuzz target calls it directly.
#include "comun/escritor.h"

namespace tv::basemdb {

using ayudantes::Salida;

// tabla null: the names of the database's tables, each as a sheet without rows. Otherwise that
// table: its name, a row of its column names, then every record, each value as text (null when
// the record holds none). Always ends with 'F' or 'E'.
void leerBase(const char* ruta, const char* tabla, const Salida& salida);

} // namespace tv::basemdb
