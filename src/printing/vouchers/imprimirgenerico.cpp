// The card's launcher of a voucher print: prepares the voucher's print data as its type needs and
// hands it to the voucher print, to the screen.
#include "printing/vouchers/imprimircomprobante.h"
#include "printing/vouchers/imprimircomprobante_p.h"
#include "printing/vouchers/auxcomprobantes.h"
#include "common/text/formulas.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/util.h"
#include <cmath>

namespace tv::ModOrvoCore {

void CargarItemsCobranza(QString&, QString&, QString&, QString&, QString&, QStringList&, int&, double&) {}

} // namespace tv::ModOrvoCore

namespace tv::ModImprimirGenerico {

void ImprimirComprobanteGenerico(QString& TC, const QString& IdComprobante, const QString& Cuenta, const QString& Fecha) {
    using ModGlobal::codigoEn;
    QStringList orden{QString()}, formulas{QString()}, items{QString()};
    TC = TC.trimmed();
    QString sucursal = IdComprobante.mid(0, 4), numero = IdComprobante.mid(4, 8), letra = IdComprobante.mid(12, 1);
    QString reporte = TC, seleccion;
    const bool cobranza = codigoEn(TC, {"CB", "CBCT", "CBFP"});
    const bool pago = codigoEn(TC, {"PG", "PGFP", "OPG"});
    const bool compra = codigoEn(TC, {"FCC"});
    // Receipts and payments print from the work tables like every other voucher: they are filled
    // before the receipt hook runs.
    if (!compra) {
        QString tipo = TC;
        const bool ok = ModGlobal::ArmarAuxCpte(tipo, sucursal, numero, letra, QStringLiteral("0"), 3, QString(), QString(),
                                                QString(), QString(), QString(), QString(), QString(), false);
        if (!ModGlobal::ComprobantePreparado(ok, TC, sucursal, numero, letra)) return;
    }
    if (cobranza || pago) {
        QString tipo = TC, cuenta = Cuenta;
        int cantidad = 1;
        double itemsPorPagina = session().gUtil->numberOf(session().gCache->cfg(QStringLiteral("CobranzasItems")));
        ModOrvoCore::CargarItemsCobranza(tipo, sucursal, numero, letra, cuenta, items, cantidad, itemsPorPagina);
        if (pago) reporte = QStringLiteral("LiqOPG");
    } else if (compra) {
        // Account codes may start with blanks: only the trailing ones go.
        QString cuenta = Cuenta;
        while (!cuenta.isEmpty() && cuenta.back().isSpace()) cuenta.chop(1);
        seleccion = QStringLiteral("{C_MV_CPTE.CUENTA}= ") + LiteralFormula(cuenta);
    }
    const QStringList& extra = (cobranza || pago || compra) ? items : formulas;
    int destino = 0;
    bool contable = false;
    // The movement's date goes with every voucher: an accounting voucher prints the entries of it.
    ModGlobal::ImprimirComprobante(TC, IdComprobante, QStringLiteral("0"), reporte, orden, seleccion, extra, destino, false,
                                   Fecha, QString(), contable, false);
}

} // namespace tv::ModImprimirGenerico
