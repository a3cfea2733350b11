/*
 * Keeps the one PropagacionFicha the card calls and defines the base class's neutral answers. A
 * replacement overrides just the steps it carries out.
 */
#include "accounts/card/propagacion.h"

namespace tv {

namespace {
std::unique_ptr<PropagacionFicha>& instanciaPropagacion() {
    static std::unique_ptr<PropagacionFicha> p = std::make_unique<PropagacionFicha>();
    return p;
}
} // namespace

PropagacionFicha& propagacionFicha() { return *instanciaPropagacion(); }
void instalarPropagacionFicha(std::unique_ptr<PropagacionFicha> p) {
    // The previous object is destroyed here, so no reference from propagacionFicha() may be kept
    // across an install. Null restores the default, which keeps the dereference there valid.
    instanciaPropagacion() = p ? std::move(p) : std::make_unique<PropagacionFicha>();
}

bool PropagacionFicha::ActualizaGEmpresas(const QString&, int, const QStringList&) { return true; }
bool PropagacionFicha::AnotarCopiasDebidas(const QList<LlamadaPropagacion>&, bool, db::Recordset*) { return true; }
std::optional<LecturaPropagacion> PropagacionFicha::lecturaAlAnotar() const { return std::nullopt; }
// Goes through the virtual call, so overriding ActualizaGEmpresas alone also serves batches.
bool PropagacionFicha::ActualizaGEmpresasVarias(const QList<LlamadaPropagacion>& filas) {
    for (const LlamadaPropagacion& l : filas)
        if (!ActualizaGEmpresas(l.tabla, l.operacion, l.claves)) return false;
    return true;
}
bool PropagacionFicha::AltaCliente(const QString&, bool, const QString&) { return true; }
bool PropagacionFicha::AltaProveedor(const QString&, bool) { return true; }
bool PropagacionFicha::ActualizarCostosProveedor(FrmMaClientes&) { return true; }

} // namespace tv
