#pragma once
// A new customer typed into an open card (code 110301000050, "Nuevo SA" in Mitre, Lanus, province
// and country "   1", a valid tax number), ready for its save; another code and name when given
// (the tax number follows the code).
#include "accounts/card/frmmaclientes.h"
#include "common/business/cuit.h"
#include "ui/fields/dll_texto.h"

inline void escribirClienteNuevo(tv::FrmMaClientes& ficha, const QString& codigo = "110301000050",
                                 const QString& nombre = "Nuevo SA") {
    using namespace tv;
    ficha.setTexto(0, codigo);
    ficha.CampoValida(ficha.txt(0));
    setTextoControl(ficha.caja("Razon_Social"), nombre);
    setTextoControl(ficha.caja("CALLE"), "Mitre");
    setTextoControl(ficha.caja("LOCALIDAD"), "Lanus");
    setTextoControl(ficha.caja("PROVINCIA"), "   1");
    setTextoControl(ficha.caja("PAIS"), "   1");
    const QString base = "2001000" + codigo.right(3);
    for (int d = 0; d <= 9; ++d)
        if (CuitValido(base + QString::number(d))) {
            setTextoControl(ficha.caja("NUMERO_DOCUMENTO"), base + QString::number(d));
            break;
        }
}
