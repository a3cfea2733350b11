/*
 * Routes the contract upload and the mail form through two replaceable functions, and keeps the
 * shared service object whose base methods call them. Each function starts empty and is tested
 * before every call. Installing either one takes effect at once, with no new service object.
 */
#include "accounts/card/contratoweb.h"

namespace tv {

namespace {
SubidaContratoWeb& subidaInstalada() {
    static SubidaContratoWeb f;
    return f;
}
} // namespace

QString ServiciosContratoWeb::LinkContratoWeb(const QString&, const QString&, const QString&) { return QString(); }

// The && stops at an empty function, which would throw std::bad_function_call if called.
bool ServiciosContratoWeb::uploadAdjuntoWeb(const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext,
                                            bool MantenerNombre, bool EsContrato, bool EsPresupuesto) {
    // Nothing installed: nothing was uploaded.
    return subidaInstalada() && subidaInstalada()(archivoOriginal, nombreArchivo, Ext, MantenerNombre, EsContrato, EsPresupuesto);
}

void instalarSubidaContratoWeb(SubidaContratoWeb subida) { subidaInstalada() = std::move(subida); }

namespace {
std::function<void(CorreoContrato&)>& correoVentana() {
    static std::function<void(CorreoContrato&)> f;
    return f;
}
} // namespace

void instalarCorreoContratoVentana(std::function<void(CorreoContrato&)> ventana) { correoVentana() = std::move(ventana); }

// Worked out on each call: one function alone gives false, and installing an empty one later turns
// it false again.
bool ServiciosContratoWeb::disponible() const { return subidaInstalada() && correoVentana(); }

// With no form installed, c comes back unchanged.
void ServiciosContratoWeb::FrmEnviar(CorreoContrato& c) {
    if (correoVentana()) correoVentana()(c);
}

namespace {
std::unique_ptr<ServiciosContratoWeb>& instaladosContrato() {
    static std::unique_ptr<ServiciosContratoWeb> s = std::make_unique<ServiciosContratoWeb>();
    return s;
}
} // namespace

ServiciosContratoWeb& serviciosContratoWeb() { return *instaladosContrato(); }

// Replaces only the service object; the two installed functions are stored apart and survive it.
void instalarServiciosContratoWeb(std::unique_ptr<ServiciosContratoWeb> s) {
    instaladosContrato() = s ? std::move(s) : std::make_unique<ServiciosContratoWeb>();
}

} // namespace tv
