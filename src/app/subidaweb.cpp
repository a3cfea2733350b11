#include "app/subidaweb.h"

#include "accounts/card/contratoweb.h"
#include "mail/frmenviar.h"

namespace tv::CliePro {

void instalarSubidaWeb() {
    instalarSubidaContratoWeb([](const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext,
                                 bool MantenerNombre, bool EsContrato, bool EsPresupuesto) {
        FrmEnviar& f = frmEnviar();
        f.LinkWeb.clear();
        QString origen = archivoOriginal, nombre = nombreArchivo, ext = Ext;
        bool mantener = MantenerNombre;
        f.uploadAdjuntoWeb(origen, nombre, ext, mantener, EsContrato, EsPresupuesto);
        // Uploaded when the link answered; an error line or no attempt at all is a failure.
        return !f.LinkWeb.isEmpty() && !f.LinkWeb.startsWith(QLatin1String("** Error"));
    });
}

} // namespace tv::CliePro
