#pragma once
// The mail form as the tests reach it, and its variables put back as a new session finds them
// (they outlive the window).
#include "mail/emailaux.h"
#include "mail/frmenviar.h"

namespace tvtest {

// The mail routines' temporary files, the suite INI and the key file in the test's own folder.
inline void entornoEnCarpeta(const QString& carpeta) {
    qputenv("TEMP", carpeta.toLocal8Bit());
    qputenv("TMP", carpeta.toLocal8Bit());
    qputenv("TV_INI_DIR", carpeta.toLocal8Bit());
    qputenv("TV_KEY_FILE", (carpeta + "/clave").toLocal8Bit());
}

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
