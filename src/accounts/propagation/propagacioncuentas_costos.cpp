#include "accounts/card/frmmaclientes.h"
#include "accounts/propagation/costosproveedor.h"
#include "accounts/propagation/propagacioncuentas.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"

namespace tv {

bool PropagacionCuentas::ActualizarCostosProveedor(FrmMaClientes& ficha) {
    auto texto = [&ficha](const char* campo) {
        QWidget* w = ficha.caja(QLatin1String(campo));
        return w ? textoControl(w) : QString();
    };
    RepreciosProveedor p;
    p.proveedor = texto("CODIGO");
    p.d1 = monedaDeTexto(texto("dto1"));
    p.d2 = monedaDeTexto(texto("Dto2"));
    p.d3 = monedaDeTexto(texto("Dto3"));
    p.respetarMKUP = ficha.RespetarMKUP;
    // The banner lets window events through while the save's transaction is open: the card takes
    // no command until the run is over.
    const bool habilitada = ficha.isEnabled();
    ficha.setEnabled(false);
    QString error;
    const bool ok = RepreciarProveedor(p, &error);
    ficha.setEnabled(habilitada);
    if (ok) return true;
    MsgBox(error, vbOKOnly | vbExclamation);
    return false;
}

} // namespace tv
