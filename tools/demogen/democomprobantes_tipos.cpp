// One demo voucher of each type the program prints besides the invoices: a receipt, a payment
// order with its withholdings and a payment to the first supplier, an order note, a budget, a
// ticket and an order of the first customer, each with lines of its own, so that reprinting any
// of them from the card shows a filled form.
#include "demodata.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include <QDateTime>

namespace tv::demo {

namespace {

struct Linea {
    const char* articulo;
    const char* descripcion;
    double cantidad, precio;
};

} // namespace

bool fillComprobantesTipos(tv::db::Connection& conn, QString* error) {
    // The customer of the demo invoices of letter B (see fillComprobantes).
    const QString cliente = clienteConLetra(conn, QStringLiteral("B"));
    const QString proveedor = QString::fromLatin1(kTituloProveedores) + QStringLiteral("000001");
    // The purchase invoice the payment order settles, of the letter its supplier issues.
    const QByteArray cancelada = "Cancela FCC " + letraCuenta(conn, proveedor, true).toLatin1() + " 0003-00001234";
    // Issued to the account with its own name and document.
    const QString cpte = QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha, Cuenta, Nombre, CodCpteAfip, Moneda, Importe,"
        " documentotipo, documentonumero, UNegocio) SELECT ?, ?, 0, ?, M.CODIGO, M.DESCRIPCION, 0, '   1', ?, A.DOCUMENTO_TIPO,"
        " A.NUMERO_DOCUMENTO, '   1' FROM MA_CUENTAS M LEFT JOIN MA_CUENTASADIC A ON A.CODIGO = M.CODIGO WHERE M.CODIGO = ?");
    const QString obs = QStringLiteral(
        "INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Secuencia, Tipo_Obs, Observacion, Importe,"
        " Importe_S_IVA) VALUES (?, ?, 0, ?, ?, ?, ?, ?)");
    const QString insumo = QStringLiteral(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IdUnidad, CANTIDAD,"
        " IMPORTE, IMPORTE_S_IVA, AlicIVA, Total, PorcDto, CANTIDAD_ORIGEN) VALUES (?, ?, 0, ?, ?, '  UN', ?, ?, ?, 21, ?, 0, ?)");

    // Vouchers of articles: the total is the sum of their lines.
    struct DeArticulos {
        const char* tc;
        const char* id;
        QDate fecha;
        QList<Linea> lineas;
    };
    const QList<DeArticulos> articulos{
        {"NP",
         "000100000040X",
         QDate(2026, 3, 10),
         {{"MAR001", "Martillo carpintero 500 g", 4, 8500.0}, {"DES010", "Destornillador plano 6 mm", 10, 2300.0}}},
        {"PR",
         "000100000050X",
         QDate(2026, 3, 11),
         {{"LAT020", "Latex interior blanco 20 l", 6, 45200.0}, {"MAR001", "Martillo carpintero 500 g", 2, 8500.0}}},
        {"TK", "000100000060B", QDate(2026, 3, 12), {{"DES010", "Destornillador plano 6 mm", 1, 2300.0}}},
        {"PE",
         "000100000070X",
         QDate(2026, 3, 13),
         {{"LAT020", "Latex interior blanco 20 l", 2, 45200.0}, {"DES010", "Destornillador plano 6 mm", 3, 2300.0}}}};
    for (const DeArticulos& c : articulos) {
        double total = 0;
        for (const Linea& l : c.lineas) total += l.cantidad * l.precio;
        const QString articulo = QString::fromLatin1(c.tc);
        if (!runBound(conn, cpte, {articulo, c.id, QDateTime(c.fecha, QTime(0, 0)), total, cliente}, error))
            return false;
        for (const Linea& l : c.lineas)
            if (!runBound(conn, insumo,
                          {articulo, c.id, QString::fromLatin1(l.articulo).rightJustified(25), l.descripcion, l.cantidad,
                           l.precio, l.precio / 1.21, l.cantidad * l.precio, l.cantidad},
                          error))
                return false;
    }

    // Receipt and payments: what they settle heads them ('EN'); how they were paid, as
    // other-concept lines, and the payment order's withholdings, as lines of their own kind (one
    // per certificate), make their totals.
    struct Concepto {
        const char* tipo;
        const char* texto;
        double importe;
    };
    struct DeValores {
        const char* tc;
        const char* id;
        QDate fecha;
        bool aProveedor;
        double importe;
        QList<Concepto> conceptos;
    };
    const QList<DeValores> valores{
        {"CB",
         "000100000020X",
         QDate(2026, 3, 20),
         false,
         15730.5,
         {{"EN", "Cancela FC B 0001-00000001", 0}, {"OC", "Transferencia Banco de la Nacion Argentina", 15730.5}}},
        {"OPG",
         "000100000030X",
         QDate(2026, 3, 21),
         true,
         120000.0,
         {{"EN", cancelada.constData(), 0},
          {"OC", "Cheque Banco Provincia 00452211", 111520.0},
          {"RG", "Retencion Ganancias RG 830 - Compra de bienes", 4800.0},
          {"RB", "Retencion Ingresos Brutos Buenos Aires", 2400.0},
          {"RV", "Retencion IVA RG 2854", 1200.0},
          {"RS", "Retencion SUSS RG 1784", 80.0}}},
        {"PG",
         "000100000031X",
         QDate(2026, 3, 22),
         true,
         35000.0,
         {{"EN", "Pago a cuenta", 0}, {"OC", "Efectivo", 35000.0}}}};
    for (const DeValores& c : valores) {
        const QString tc = QString::fromLatin1(c.tc);
        if (!runBound(conn, cpte,
                      {tc, c.id, QDateTime(c.fecha, QTime(0, 0)), c.importe, c.aProveedor ? proveedor : cliente},
                      error))
            return false;
        int secuencia = 0;
        for (const Concepto& o : c.conceptos) {
            const QVariant importe = qstrcmp(o.tipo, "EN") == 0 ? tv::nullValue() : QVariant(o.importe);
            if (!runBound(conn, obs, {tc, c.id, ++secuencia, o.tipo, o.texto, importe, importe}, error)) return false;
        }
    }
    const QList<QVariantList> tipos{{"CB", "Recibo", "Ventas"}, {"NP", "Nota de pedido", "Ventas"}, {"TK", "Tique", "Ventas"},
                                    {"PE", "Pedido", "Ventas"}, {"OPG", "Orden de pago", "Pagos"},  {"PG", "Pago", "Pagos"}};
    for (const QVariantList& t : tipos)
        if (!runBound(conn, "INSERT INTO V_TA_CPTE (Codigo, Descripcion, SISTEMA) VALUES (?, ?, ?)", t, error)) return false;
    return true;
}

} // namespace tv::demo
