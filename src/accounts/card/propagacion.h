#pragma once
// What a saved account hands on once its transaction is committed: the copy of the saved rows
// to the points of sale and the group companies, the copy into the second database, and (inside
// the save, since it writes the main database) the repricing of a supplier's articles after its
// discounts changed. The program installs the propagation room's own at start-up; where none is
// installed (a test, a tool) the card uses one that writes nothing and answers that all went well.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

namespace tv {

class FrmMaClientes;
namespace db {
class Recordset;
}

// A read the propagation makes inside a save (SQL Server dialect, a "?" for each value).
struct LecturaPropagacion {
    QString sql;
    QVariantList valores;
};

// One row the card or the contact card hands on to ActualizaGEmpresas after its commit.
struct LlamadaPropagacion {
    QString rutina;     // "ActualizaGEmpresas"
    QString tabla;      // the table
    int operacion = 0;  // 1 and 2 copy the row (insert or update), 3 deletes it
    QStringList claves; // the key values, each already an SQL literal, in the table's key order
    bool operator==(const LlamadaPropagacion& o) const {
        return rutina == o.rutina && tabla == o.tabla && operacion == o.operacion && claves == o.claves;
    }
};

class PropagacionFicha {
public:
    virtual ~PropagacionFicha() = default;
    // One saved row to the replicas. A failure never undoes the save: false lets the card offer
    // to retry or to go on.
    virtual bool ActualizaGEmpresas(const QString& tabla, int operacion, const QStringList& claves);
    // Inside the save's transaction, on the main connection: what each replica will owe of the
    // save's rows is recorded with the save, so that a copy cut short after the commit (the
    // program ended, a replica out of reach) is made later. False fails the save (the error is
    // on the main connection). This one records nothing. leida: the rows of lecturaAlAnotar(),
    // read in this transaction by the save with its own reads (nullptr: it reads them itself).
    virtual bool AnotarCopiasDebidas(const QList<LlamadaPropagacion>& filas, bool clientes, db::Recordset* leida = nullptr);
    // The read AnotarCopiasDebidas makes whatever the rows (none when it makes none, as this one):
    // on a server the save sends it with the account's reads under lock, in their round trip.
    virtual std::optional<LecturaPropagacion> lecturaAlAnotar() const;
    // The rows of one save, in order, after its commit; false as above. Each target may take them
    // together, and a replica also what earlier saves recorded and it still owes (this one hands
    // them to ActualizaGEmpresas one by one, stopping at a false).
    virtual bool ActualizaGEmpresasVarias(const QList<LlamadaPropagacion>& filas);
    // The account into the second database, when the card connected it.
    virtual bool AltaCliente(const QString& codigo, bool flag, const QString& clave);
    virtual bool AltaProveedor(const QString& codigo, bool flag);
    // A supplier's articles repriced on its new discounts; runs inside the save's transaction, on
    // the main connection, and false fails the save.
    virtual bool ActualizarCostosProveedor(FrmMaClientes& ficha);
};

PropagacionFicha& propagacionFicha();
void instalarPropagacionFicha(std::unique_ptr<PropagacionFicha> p);

} // namespace tv
