#pragma once
// One save of the card: what its steps share, what it read before its transaction, and what it
// hands on after the commit (the steps are the card's, in frmmaclientes_grabar*.cpp).
#include "accounts/card/cuentaleida_p.h"
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/grabacion_p.h"
#include "common/text/helpers.h"
#include "data/db_dll.h"
#include "ui/fields/dll_texto.h"
#include <QDateTime>
#include <QHash>
#include <optional>

namespace tv {

using grabacion::Columnas;
using grabacion::Fallo;
using grabacion::Grabacion;

class GrabacionCuenta : public Grabacion {
public:
    GrabacionCuenta(FrmMaClientes& f, const QString& caja, long sucursal, bool enSucursal, bool documentos)
        : Grabacion(f),
          codigoCaja(caja),
          codigo(caja.trimmed()),
          claveProp(DB_Dll::SQLValue(codigo)),
          nSucursal(sucursal),
          vistaSucursal(enSucursal),
          escribirDocumentos(documentos),
          altaFinal(f.ModoAlta),
          modifFinal(f.ModoModificacion) {}

    const QString codigoCaja; // the code box as typed
    const QString codigo;     // the same, trimmed
    const QString claveProp;  // the propagation's key: the trimmed code, as a literal
    const long nSucursal;
    const bool vistaSucursal; // a branch of the account is written, not the account
    const bool escribirDocumentos;
    bool altaFinal, modifFinal;       // what the save turned out to be
    QHash<QString, QString> defaults; // boxes given their default, shown after the commit
    bool obsNueva = false;
    // Read before the transaction.
    QString tabla; // the additional record's table (or the branches')
    QString tipoVista;
    bool retirar = false, otorgar = false; // the release for invoicing, withdrawn or granted
    QString vendedor, nombreVendedor;
    QDateTime ahoraLiberacion;
    QString claveCfg;
    int efcAntes = 0;
    bool cfgEscrita = false;
    QString marcaSat;                           // this save's mark on the copy it owes the second database
    // Sent with the commit: the removals of the first copiasQuitadas of the card's copies made,
    // then the read of the copies still owed (with leerDebidas); what that read found.
    QList<db::Connection::Together> alConfirmar;
    qsizetype copiasQuitadas = 0;
    bool leerDebidas = false;
    QList<CopiaSatHecha> copiasDebidas;
    QVariant numeroTransaccion;                 // on the server, read before the COMMIT
    bool desenlaceIgnorado = false;             // a lost COMMIT whose outcome the clerk stopped finding out
    const CuentaLeida* leida = nullptr;         // the account as the card read it (a change of one it showed)
    std::optional<CuentaLeida> actual, grabada; // its rows under lock in the transaction; after the writes
    // The propagation's read when it notes the copies owed, read with `actual` (on a server).
    std::unique_ptr<db::Recordset> leidaAlAnotar;

    // The columns about to be written are as the card read them; otherwise the save stops.
    bool sinCambiosAjenos(const QString& tabla, const QStringList& columnas) {
        if (!leida || !actual) return true;
        const QStringList c = columnasCambiadas(leida->fila(tabla), actual->fila(tabla), columnas);
        return c.isEmpty() || cambioAjeno(tabla, c);
    }
    // The same for a row of a table of several rows per account, by its key.
    bool sinCambiosAjenos(const QString& tabla, const QVariant& id, const QStringList& columnas, const QString& titulo) {
        if (!leida || !actual) return true;
        return mismasColumnas(leida->fila(tabla, id), actual->fila(tabla, id), columnas) || cambioAjeno({titulo});
    }
    // Stops the save: another workstation changed these columns of the table.
    bool cambioAjeno(const QString& tabla, const QStringList& columnas) {
        QStringList titulos;
        for (const QString& c : columnas) titulos << ficha.tituloDeColumna(tabla, c);
        return cambioAjeno(titulos);
    }
    // ... these fields, by their captions.
    bool cambioAjeno(const QStringList& titulos) {
        fallo = Fallo{ErrorInfo::make(5, mensajeCuentaCambiada(titulos)), QString(), {}, Fallo::CuentaCambiada};
        return false;
    }
    // Whether the card read the account (a change of one it showed): only then is a box as it was
    // shown a value the clerk left alone.
    bool mostrada() const { return leida != nullptr; }
    // Boxes that show what the card read, untouched: their column keeps its stored value.
    bool intacta(std::initializer_list<const QWidget*> cajas) const { return mostrada() && ficha.sinTocar(cajas); }

    // The account's own rows of one per account (and branch), read under lock by this save by the
    // key its steps write them by, and not written by it since: there for the rest of the
    // transaction.
    bool filaPresente(const QString& t) const override {
        const FilaLeida* f = filaBloqueada(t);
        return f && f->existe;
    }
    // The same read found it missing (on a server no lock holds a missing row: one made meanwhile
    // by another workstation is refused by the table's key).
    bool filaAusente(const QString& t) const override {
        const FilaLeida* f = filaBloqueada(t);
        return f && !f->existe;
    }
    const FilaLeida* filaBloqueada(const QString& t) const {
        if (!actual || escritas.contains(t.toUpper())) return nullptr;
        bool propia = false;
        for (const char* una : {"MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS", "MA_CUENTASSUC", "MA_CUENTAS_AUTOCPTES"})
            propia = propia || t.compare(QLatin1String(una), Qt::CaseInsensitive) == 0;
        return propia ? actual->fila(t) : nullptr;
    }

    // A box's text, or the default the save gives it.
    QString valorCaja(QWidget* w) const {
        // Mostly no box was given its default: its column's name is then not looked for.
        const QString d = defaults.isEmpty() ? QString() : defaults.value(mayusculasEn(dataField(w), m_columnaBuscada));
        return d.isNull() ? textoControl(w) : d;
    }
    QString textoCaja(const QString& campo) const {
        QWidget* w = ficha.caja(campo);
        return w ? valorCaja(w) : QString();
    }

private:
    // A box's column as the defaults are keyed, made in the same string for every box.
    mutable QString m_columnaBuscada;
};

} // namespace tv
