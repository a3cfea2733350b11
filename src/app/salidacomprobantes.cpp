/*
 * Lets the accounts side prepare, check and print vouchers through the printing modules without
 * including them. The object holds no state: each call copies the arguments it must pass as
 * modifiable variables, calls the module and turns the outcome into the interface's return type.
 * The caller's const arguments therefore stay as they were, whatever the module does with the
 * copies.
 */
#include "app/salidacomprobantes.h"
#include "accounts/card/comprobantes.h"
#include "printing/vouchers/auxcomprobantes.h"
#include "printing/vouchers/imprimircomprobante.h"
#include <memory>

namespace tv::CliePro {

namespace {

class ServiciosComprobantesImpresion : public ServiciosComprobantes {
public:
    bool disponible() const override { return true; }

    void ImprimirComprobanteGenerico(const QString& TC, const QString& IdComprobante, const QString& Cuenta,
                                     const QString& Fecha) override {
        QString tipo = TC;
        ModImprimirGenerico::ImprimirComprobanteGenerico(tipo, IdComprobante, Cuenta, Fecha);
    }
    bool ComprobanteDeLaCuenta(const QString& TC, const QString& IdComprobante, const QString& Cuenta) override {
        return ModGlobal::ComprobanteDeLaCuenta(TC, IdComprobante, Cuenta);
    }
    bool ArmarAuxCpte(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                      const QString& Complemento, int Modo, const QStringList& Textos, bool Bandera) override {
        // A supplier's voucher prints from the purchase vouchers: nothing to prepare.
        if (ModGlobal::EsComprobanteCompra(TC)) return true;
        QString tipo = TC;
        // value() gives a null string past the end of the list, so three texts pass four null ones
        // after them, and an eighth text would be ignored.
        const bool ok = ModGlobal::ArmarAuxCpte(tipo, Sucursal, Numero, Letra, Complemento, Modo, Textos.value(0),
                                                Textos.value(1), Textos.value(2), Textos.value(3), Textos.value(4),
                                                Textos.value(5), Textos.value(6), Bandera);
        // The outcome goes through ComprobantePreparado with the caller's TC, not with the copy
        // that was handed to the preparation.
        return ModGlobal::ComprobantePreparado(ok, TC, Sucursal, Numero, Letra);
    }
    void CargarItemsCobranza(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                             const QString& Cuenta, QStringList& Items, int Cantidad, int ItemsPorPagina) override {
        QString tc = TC, suc = Sucursal, num = Numero, let = Letra, cuenta = Cuenta;
        // The page size is passed as a double variable; Items is the caller's own list, not a
        // copy.
        double items = ItemsPorPagina;
        ModOrvoCore::CargarItemsCobranza(tc, suc, num, let, cuenta, Items, Cantidad, items);
    }
    int ImprimirComprobante(const Impresion& i) override {
        QStringList orden = i.Ordenes;
        QString formula = i.Formula;
        const QString cuenta = ModGlobal::SeleccionCuentaCompra(i.TC, i.Cuenta);
        // The account's condition narrows the caller's formula: "F" and "C" give "F AND C", a
        // blank formula gives "C" alone, and an empty condition leaves the formula untouched.
        if (!cuenta.isEmpty()) formula = formula.trimmed().isEmpty() ? cuenta : formula + QStringLiteral(" AND ") + cuenta;
        int destino = i.Destino;
        // Starts false, so the result is 1 only when the print call sets it.
        bool contable = false;
        ModGlobal::ImprimirComprobante(i.TC, i.IdComprobante, i.IdComplemento, i.Reporte, orden, formula, i.Formulas, destino,
                                       i.TodosDelTipo, i.Fecha, i.ArchivoReporte, contable, i.UnaCopia);
        return contable ? 1 : 0;
    }
};

} // namespace

void instalarServiciosComprobantesImpresion() {
    instalarServiciosComprobantes(std::make_unique<ServiciosComprobantesImpresion>());
}

} // namespace tv::CliePro
