#pragma once
// A supplier's articles re-costed on its new discounts: the articles (with a price-history row
// each), the sale lists moved to cost plus mark-up when the installation keeps them in step, and
// the supplier's cost lists. Runs on the main connection inside the caller's transaction: a
// failure returns false before or after some writes, and the caller undoes them all.
#include "common/text/moneda.h"
#include <QString>

namespace tv {

struct RepreciosProveedor {
    QString proveedor;             // the supplier's code, as typed on the card
    Moneda d1 = 0, d2 = 0, d3 = 0; // its new discounts
    bool respetarMKUP = false;     // the sale lists follow the new costs
};

struct ConteoRepreciado {
    int articulos = 0, historicos = 0, preciosVenta = 0, listasCosto = 0;
};

// False with *error set when a setting is unusable or the database refuses a statement.
bool RepreciarProveedor(const RepreciosProveedor& p, QString* error, ConteoRepreciado* conteo = nullptr);

} // namespace tv
