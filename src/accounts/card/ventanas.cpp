#include "accounts/card/ventanas.h"

namespace tv {

bool ServiciosVentanas::FrmCliEventual(bool, bool, CajasVentana&) { return false; }

QString tipoDocumentoDevuelto(const QString& tipoVentana) {
    const QString t = tipoVentana.trimmed();
    return t.isEmpty() ? QStringLiteral("1") : t;
}

namespace {
std::unique_ptr<ServiciosVentanas>& instaladosVentanas() {
    static std::unique_ptr<ServiciosVentanas> s = std::make_unique<ServiciosVentanas>();
    return s;
}
} // namespace

ServiciosVentanas& serviciosVentanas() { return *instaladosVentanas(); }

void instalarServiciosVentanas(std::unique_ptr<ServiciosVentanas> s) {
    instaladosVentanas() = s ? std::move(s) : std::make_unique<ServiciosVentanas>();
}

} // namespace tv
