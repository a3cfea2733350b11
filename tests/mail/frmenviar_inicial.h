#pragma once
// The mail form's variables back as a new session finds them (they outlive the window), for the
// tests that open the form one after another.
#include "mail/emailaux.h"
#include "mail/frmenviar.h"

namespace tvtest {

inline void olvidarFrmEnviar() {
    tv::FrmEnviar& f = tv::frmEnviar();
    f.Unload();
    f.EnvioManual = f.MostrarAntes = f.pSalir = f.pSilencioso = false;
    f.ArchivoWeb.clear();
    f.archAdjunto.clear();
    f.TC.clear();
    f.IdComprobante.clear();
    f.Cuenta.clear();
    f.IdEvento.clear();
    f.LinkWeb.clear();
    f.EsperaOutlookMs = 60000;
    tv::eMailAux::gEnvioAutomatico = 0;
    tv::eMailAux::gDestinatarios = QStringList{QString()};
}

} // namespace tvtest
