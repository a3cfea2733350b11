#include "accounts/card/servicios.h"

namespace tv {

namespace {
std::function<bool()>& conectarSAT() {
    static std::function<bool()> f;
    return f;
}
std::function<void(FrmMaClientes&, const QString&)>& agregarContacto() {
    static std::function<void(FrmMaClientes&, const QString&)> f;
    return f;
}
std::function<void(FrmMaClientes&, const QString&, const QString&)>& abrirContacto() {
    static std::function<void(FrmMaClientes&, const QString&, const QString&)> f;
    return f;
}
} // namespace

bool ServiciosFicha::ConectarSAT() { return conectarSAT() ? conectarSAT()() : false; }

void instalarConectarSAT(std::function<bool()> conectar) { conectarSAT() = std::move(conectar); }

void ServiciosFicha::AgregarContacto(FrmMaClientes& ficha, const QString& cuenta) {
    if (agregarContacto()) agregarContacto()(ficha, cuenta);
}

void ServiciosFicha::AbrirContacto(FrmMaClientes& ficha, const QString& cuenta, const QString& contacto) {
    if (abrirContacto()) abrirContacto()(ficha, cuenta, contacto);
}

void instalarAgregarContacto(std::function<void(FrmMaClientes&, const QString&)> agregar) {
    agregarContacto() = std::move(agregar);
}

void instalarAbrirContacto(std::function<void(FrmMaClientes&, const QString&, const QString&)> abrir) {
    abrirContacto() = std::move(abrir);
}

} // namespace tv
