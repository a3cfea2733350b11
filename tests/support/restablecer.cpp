/*
 * Clears process-wide test state by stopping the three scripted dialogs, calling the install
 * functions with an empty value and blanking two session titles. It keeps no record of what was
 * installed, so it resets the whole list on each call.
 */
#include "support/restablecer.h"
#include "accounts/card/comprobantes.h"
#include "accounts/card/contratoweb.h"
#include "accounts/card/propagacion.h"
#include "accounts/card/salidas.h"
#include "accounts/card/servicios.h"
#include "accounts/card/ventanas.h"
#include "articles/servicios_articulo.h"
#include "data/session.h"
#include "mail/transporte.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "printing/reports/tvprint2.h"

namespace tvtest {

void restablecerTrasClase() {
    using namespace tv;
    msgbox::stopScripting();
    inputbox::stopScripting();
    dialogoarchivos::stopScripting();

    // The card's services and what the later rooms hand it.
    instalarServiciosFicha(nullptr);
    // Slots that take a callable get {}, the others nullptr. A new install function needs its line
    // here too, or a double put in by one class would still answer in the next.
    instalarConectarSAT({});
    instalarAgregarContacto({});
    instalarAbrirContacto({});
    instalarServiciosVentanas(nullptr);
    instalarServiciosSalidas(nullptr);
    instalarSalidaMapa(nullptr);
    instalarSalidaImpresion(nullptr);
    instalarSalidaGuia(nullptr);
    instalarSalidaEnviar(nullptr);
    instalarPropagacionFicha(nullptr);
    instalarServiciosComprobantes(nullptr);
    instalarServiciosContratoWeb(nullptr);
    instalarCorreoContratoVentana({});
    instalarSubidaContratoWeb({});
    // The mail form's transport and report export, the reports' mail hook, the article window's.
    instalarServiciosEnviar(nullptr);
    instalarExportadorReporte({});
    reportes::instalarGanchoCorreo({});
    instalarServiciosArticulo(nullptr);

    // Of the session just these two titles are reset; gModoClientes keeps its value, and
    // ListaPrueba::abrir sets it for each window it opens.
    Session& s = session();
    s.gTituloClientes.clear();
    s.gTituloProveedores.clear();
}

} // namespace tvtest
