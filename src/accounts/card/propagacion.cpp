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
    instanciaPropagacion() = p ? std::move(p) : std::make_unique<PropagacionFicha>();
}

void PropagacionFicha::anotar(const QString& rutina, const QString& tabla, int operacion, const QStringList& claves) {
    QString t = tabla.trimmed();
    if (t.startsWith(QLatin1String("@ADMIN_"), Qt::CaseInsensitive)) t = t.mid(7);
    m_llamadas.append(LlamadaPropagacion{rutina, t, operacion, claves});
}

bool PropagacionFicha::ActualizaGEmpresas(const QString& tabla, int operacion, const QStringList& claves) {
    anotar(QStringLiteral("ActualizaGEmpresas"), tabla, operacion, claves);
    return true;
}

bool PropagacionFicha::AltaCliente(const QString& codigo, bool flag, const QString& clave) {
    anotar(QStringLiteral("AltaCliente"), QString(), flag ? 1 : 0, {codigo, clave});
    return true;
}

bool PropagacionFicha::AltaProveedor(const QString& codigo, bool flag) {
    anotar(QStringLiteral("AltaProveedor"), QString(), flag ? 1 : 0, {codigo});
    return true;
}

bool PropagacionFicha::ActualizarCostosProveedor(FrmMaClientes&) {
    anotar(QStringLiteral("ActualizarCostosProveedor"), QString(), 0, {});
    return true;
}

} // namespace tv
