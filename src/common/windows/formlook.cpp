/*
 * Stores the installed look function and applies it to each window passed in.
 */
#include "common/windows/formlook.h"

namespace tv {

namespace {
AplicarEstiloFn& hook() {
    static AplicarEstiloFn f;
    return f;
}
} // namespace

void setAplicarEstiloHook(AplicarEstiloFn f) { hook() = std::move(f); }

void aplicarEstiloHook(QWidget& ventana) {
    if (hook()) hook()(ventana);
}

} // namespace tv
