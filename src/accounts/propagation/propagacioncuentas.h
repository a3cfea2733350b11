#pragma once
// The program's propagation of saved accounts: the card's hand-off after a save (the copies to the
// points of sale and the group companies, the copy into the second database) and the repricing of
// a supplier's articles inside the save.
#include "accounts/card/propagacion.h"

namespace tv {

class PropagacionCuentas : public PropagacionFicha {
public:
    // The saved row to the points of sale and the group; false only when the operator aborted in
    // one of its error boxes (each target's failure has been shown already).
    bool ActualizaGEmpresas(const QString& tabla, int operacion, const QStringList& claves) override;
    // The save's rows owed to each point of sale, recorded with the save; customers raise the
    // points' PEND_CLIENTES, suppliers PEND_PROVEEDORES.
    bool AnotarCopiasDebidas(const QList<LlamadaPropagacion>& filas, bool clientes, db::Recordset* leida = nullptr) override;
    std::optional<LecturaPropagacion> lecturaAlAnotar() const override; // the points of sale
    // A save's rows: each target takes them as one transaction; the points of sale take what they
    // owe as recorded (these rows and any an earlier save left).
    bool ActualizaGEmpresasVarias(const QList<LlamadaPropagacion>& filas) override;
    bool AltaCliente(const QString& codigo, bool flag, const QString& clave) override;
    bool AltaProveedor(const QString& codigo, bool flag) override;
    bool ActualizarCostosProveedor(FrmMaClientes& ficha) override; // propagacioncuentas_costos.cpp
};

// Installs the propagation above and the card's connection to the second database.
void instalarPropagacion();

} // namespace tv
