// The card's launcher of a voucher print: prepares the voucher's print data as its type needs and
// hands it to the voucher print, to the screen.
#include "printing/vouchers/imprimircomprobante.h"
#include "printing/vouchers/imprimircomprobante_p.h"
#include "printing/vouchers/auxcomprobantes.h"
#include "common/text/comparar.h"
#include "common/text/formulas.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/util.h"
#include <cmath>

namespace tv::ModOrvoCore {

void CargarItemsCobranza(QString&, QString&, QString&, QString&, QString&, QStringList&, int&, double&) {}

} // namespace tv::ModOrvoCore

namespace tv::ModGlobal {

bool EsComprobanteCompra(const QString& TC) {
    return codigoEn(TC.trimmed(), {"RMC", "OC", "FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "FPC", "LQCO"});
}

namespace {

// Account codes may start with blanks: only the trailing ones go.
QString sinBlancosFinales(QString t) {
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    return t;
}

} // namespace

bool ComprobanteDeLaCuenta(const QString& TC, const QString& IdComprobante, const QString& Cuenta) {
    if (Cuenta.trimmed().isEmpty()) return true;
    const QString tabla = EsComprobanteCompra(TC) ? QStringLiteral("C_MV_CPTE") : QStringLiteral("V_MV_CPTE");
    db::Connection& c = session().gDB->gCnn();
    c.errors().clear();
    auto rs = c.executeBound(QStringLiteral("SELECT Cuenta, Nombre FROM ") + tabla +
                                 QStringLiteral(" WITH(NOLOCK) WHERE TC = ? AND IDCOMPROBANTE = ?"),
                             {TC.trimmed(), IdComprobante.trimmed()});
    QString otra, nombre;
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        const QString cuenta = session().gUtil->textOf(rs->value(0));
        // A voucher that names no account is nobody else's.
        if (cuenta.trimmed().isEmpty() || igualTexto(cuenta, Cuenta)) return true;
        if (otra.isEmpty()) {
            otra = cuenta.trimmed();
            nombre = session().gUtil->textOf(rs->value(1)).trimmed();
        }
    }
    // Not found (or not readable): the preparation and the print say so themselves.
    if (otra.isEmpty()) return true;
    const QString id = IdComprobante.trimmed();
    const QString cual = TC.trimmed() + QLatin1Char(' ') + id.mid(12, 1) + QLatin1Char(' ') + id.left(4) + QLatin1Char('-') +
                         id.mid(4, 8);
    MsgBox(QStringLiteral("El comprobante ") + cual + QStringLiteral(" es de la cuenta ") + otra +
               (nombre.isEmpty() ? QString() : QStringLiteral(" (") + nombre + QLatin1Char(')')) +
               QStringLiteral(", no de la cuenta ") + sinBlancosFinales(Cuenta).trimmed() + QStringLiteral(": no se imprime."),
           vbExclamation, QStringLiteral("Aviso al operador"));
    return false;
}

QString SeleccionCuentaCompra(const QString& TC, const QString& Cuenta) {
    if (!EsComprobanteCompra(TC) || Cuenta.trimmed().isEmpty()) return QString();
    return QStringLiteral("{C_MV_CPTE.CUENTA}= ") + LiteralFormula(sinBlancosFinales(Cuenta));
}

} // namespace tv::ModGlobal

namespace tv::ModImprimirGenerico {

void ImprimirComprobanteGenerico(QString& TC, const QString& IdComprobante, const QString& Cuenta, const QString& Fecha) {
    using ModGlobal::codigoEn;
    QStringList orden{QString()}, formulas{QString()}, items{QString()};
    TC = TC.trimmed();
    if (!ModGlobal::ComprobanteDeLaCuenta(TC, IdComprobante, Cuenta)) return;
    QString sucursal = IdComprobante.mid(0, 4), numero = IdComprobante.mid(4, 8), letra = IdComprobante.mid(12, 1);
    QString reporte = TC, seleccion;
    const bool cobranza = codigoEn(TC, {"CB", "CBCT", "CBFP"});
    const bool pago = codigoEn(TC, {"PG", "PGFP", "OPG"});
    // A supplier's voucher prints from the purchase vouchers, selected by its account: the sales
    // work tables know nothing of it.
    const bool compra = ModGlobal::EsComprobanteCompra(TC);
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
    }
    // A purchase voucher's number is its supplier's: the account's one is the one printed.
    seleccion = ModGlobal::SeleccionCuentaCompra(TC, Cuenta);
    const QStringList& extra = (cobranza || pago || compra) ? items : formulas;
    int destino = 0;
    bool contable = false;
    // The movement's date goes with every voucher: an accounting voucher prints the entries of it.
    ModGlobal::ImprimirComprobante(TC, IdComprobante, QStringLiteral("0"), reporte, orden, seleccion, extra, destino, false,
                                   Fecha, QString(), contable, false);
}

} // namespace tv::ModImprimirGenerico
