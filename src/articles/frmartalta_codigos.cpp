// The article window's codes by description: the save and the master-article look-up ask them
// with the window hidden.
#include "articles/codigosarticulo.h"
#include "articles/frmartalta.h"
#include "data/session.h"

namespace tv {

QString FrmArtAlta::ElCodigo(const QString& Tabla, QString& valor) { return codigoPorDescripcion(*session().gDB, Tabla, valor); }

} // namespace tv
