#pragma once
// The mail form as the tests reach it, and its variables put back as a new session finds them
// (they outlive the window).
#include "mail/emailaux.h"
#include "mail/frmenviar.h"

namespace tvtest {

inline tv::FrmEnviar& F() { return tv::frmEnviar(); }

inline void olvidarForm() {
    F().Unload();
    tv::FrmEnviar& f = F();
    f.EnvioManual = f.MostrarAntes = f.pSalir = f.pSilencioso = false;
    f.ArchivoWeb.clear();
    f.archAdjunto.clear();
    f.TC.clear();
    f.IdComprobante.clear();
    f.Cuenta.clear();
    f.IdEvento.clear();
    f.LinkWeb.clear();
    tv::eMailAux::gEnvioAutomatico = 0;
    tv::eMailAux::gDestinatarios = QStringList{QString()};
}

} // namespace tvtest
