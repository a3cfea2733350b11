/*
 * Hands a saved account's changes on to ModGruposEmp, for the points of sale and the group
 * companies, and to OrvoTrans, for the second database. Nothing is kept between calls: each method
 * adapts its arguments and returns the module's own result. A save's rows pass through filasDe
 * both when they are recorded as owed and when they are sent, so both steps see the same shape.
 */
#include "accounts/propagation/propagacioncuentas.h"
#include "accounts/card/servicios.h"
#include "accounts/propagation/gruposemp.h"
#include "accounts/propagation/orvotrans.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"

namespace tv {

bool PropagacionCuentas::ActualizaGEmpresas(const QString& tabla, int operacion, const QStringList& claves) {
    QString t = tabla, v[6], condicion, reservado;
    // Missing keys stay null and keys past the sixth are dropped: two keys fill v[0] and v[1] and
    // leave v[2] to v[5] null.
    for (int i = 0; i < 6 && i < claves.size(); ++i) v[i] = claves.at(i);
    qint32 op = operacion;
    bool reservado2 = false;
    return ModGruposEmp::ActualizaGEmpresas(t, op, v[0], v[1], v[2], v[3], v[4], v[5], condicion, reservado, reservado2);
}

namespace {
QList<ModGruposEmp::Fila> filasDe(const QList<LlamadaPropagacion>& filas) {
    QList<ModGruposEmp::Fila> f;
    // At most six keys are kept, the same limit as in ActualizaGEmpresas, but a shorter list is
    // not padded here.
    for (const LlamadaPropagacion& l : filas) f.append({l.tabla, l.operacion, l.claves.mid(0, 6), QString()});
    return f;
}
} // namespace

bool PropagacionCuentas::AnotarCopiasDebidas(const QList<LlamadaPropagacion>& filas, bool clientes, db::Recordset* leida) {
    return ModGruposEmp::AnotarCopiasDebidas(
        filasDe(filas), clientes ? QStringLiteral("PEND_CLIENTES") : QStringLiteral("PEND_PROVEEDORES"), leida);
}

std::optional<LecturaPropagacion> PropagacionCuentas::lecturaAlAnotar() const {
    // Only where the company has the points of sale's view (its columns known to the connection):
    // sent with the save's reads, a read of a missing view would spoil the save's transaction.
    if (session().gDB->gCnn().columns(QStringLiteral("V_TA_TPV")).isEmpty()) return std::nullopt;
    return LecturaPropagacion{ModGruposEmp::lecturaPuntos(), {}};
}

bool PropagacionCuentas::ActualizaGEmpresasVarias(const QList<LlamadaPropagacion>& filas) {
    return ModGruposEmp::ActualizaGEmpresasVarias(filasDe(filas), true);
}

bool PropagacionCuentas::AltaCliente(const QString& codigo, bool flag, const QString& clave) {
    return OrvoTrans::AltaCliente(codigo, flag, clave);
}

bool PropagacionCuentas::AltaProveedor(const QString& codigo, bool flag) { return OrvoTrans::AltaProveedor(codigo, flag); }

void instalarPropagacion() {
    instalarPropagacionFicha(std::make_unique<PropagacionCuentas>());
    // A callback is handed over, so connecting is left to whoever runs it.
    instalarConectarSAT([] { return OrvoTrans::ConectarSAT(); });
}

} // namespace tv
