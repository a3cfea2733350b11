/*
 * Passes article work on to the window it receives: the default object keeps no state and calls
 * the matching FrmArtAlta method. One static pointer holds the installed object, which
 * serviciosArticulo() creates on first use or after a null was installed.
 */
#include "articles/servicios_articulo.h"
#include "articles/frmartalta.h"

namespace tv {

void ServiciosArticulo::AltaArticulos(FrmArtAlta& f) { f.grabarAlta(); }

QString ServiciosArticulo::ObtenerDescMaestra(FrmArtAlta& f, const QString& codigo, bool& pError, QString& mensaje) {
    return f.consultarBaseMaestra(codigo, pError, mensaje);
}

// Leaves pError and mensaje untouched.
QString ServiciosArticulo::ObtenerDescMaestra2025(FrmArtAlta& f, const QString& codigo, bool&, QString&, bool llenarlist) {
    return f.consultarProductInfo(codigo, llenarlist);
}

void ServiciosArticulo::DescargarImagen(FrmArtAlta& f) { f.descargarDelServidor(); }

namespace {

std::unique_ptr<ServiciosArticulo>& instalado() {
    static std::unique_ptr<ServiciosArticulo> s;
    return s;
}

} // namespace

ServiciosArticulo& serviciosArticulo() {
    if (!instalado()) instalado() = std::make_unique<ServiciosArticulo>();
    return *instalado();
}

// The caller now owns the previous object, null when none existed yet.
std::unique_ptr<ServiciosArticulo> instalarServiciosArticulo(std::unique_ptr<ServiciosArticulo> s) {
    std::unique_ptr<ServiciosArticulo> antes = std::move(instalado());
    instalado() = std::move(s);
    return antes;
}

} // namespace tv
