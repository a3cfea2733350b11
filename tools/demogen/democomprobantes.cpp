// Demo vouchers for the print preparation: an invoice with heading, payment plan, other concepts
// and its electronic authorisation, an invoice of letter A in dollars (with the day's rates), a
// work order with tasks (one with a rich-text description) and the diary of a task without rows of
// its own, and an authorised invoice of articles with their batches and the batches' dispatch data.
// The invoices of letter B go to a final consumer, the one of letter A to a registered taxpayer
// (the first customers of each), and every voucher adds up as it prints: each line its quantity
// times its price, the lines (and on letter A their VAT) the total.
#include "demodata.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include <QDateTime>

namespace tv::demo {

namespace {

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// The invoice of articles: two lines with a batch each (the quantity of each batch in Nro_Serie),
// one without; the batches' dispatch data; the dollar rates of the day of the invoice in dollars.
// Its lines were stored without their VAT (as some sales programs store those of letter B): the
// print adds it, and the total is what the printed prices make.
bool fillInsumos(tv::db::Connection& conn, const QString& cpte, const QString& cliente, QString* error) {
    const QString fc = QStringLiteral("000100000003") + letraCuenta(conn, cliente, false);
    const QString insumo = QStringLiteral(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IdUnidad, CANTIDAD,"
        " IMPORTE, IMPORTE_S_IVA, AlicIVA, Total, Nro_Lote, Nro_Serie, PorcDto, ControladoPor, CANTIDAD_ORIGEN)"
        " VALUES ('FC', ?, 0, ?, ?, '  UN', ?, ?, ?, 21, ?, ?, ?, 0, ?, ?)");
    const QString despacho = QStringLiteral("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, Fecha)"
                                            " VALUES (?, ?, ?, ?)");
    const QString cotizacion = QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES (?, ?, ?)");
    const QVariant nulo = nullValue();
    auto articulo = [](const char* codigo) { return QString::fromLatin1(codigo).rightJustified(25); };
    return runBound(conn, cpte, {"FC", fc, day(2026, 3, 9), 6, "   1", 30665.59, cliente}, error) &&
           runBound(conn,
                    "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE, VtoCAE, Fecha_CPTE) VALUES ('FC', ?,"
                    " '76098765432188', ?, ?)",
                    {fc, day(2026, 3, 19), day(2026, 3, 9)}, error) &&
           runBound(
               conn, insumo,
               {fc, articulo("MAR001"), "Martillo carpintero 500 g", 2, 7024.79, 7024.79, 14049.58, "L-2403-01", "2", "1", 2},
               error) &&
           runBound(conn, insumo,
                    {fc, articulo("DES010"), "Destornillador plano 6 mm", 3, 1900.83, 1900.83, 5702.49, "L-2402-15|L-2402-16",
                     "0|3", "1", 3},
                    error) &&
           runBound(conn, insumo,
                    {fc, articulo("LAT020"), "Latex interior blanco 20 l", 1, 5591.4, 5591.4, 5591.4, nulo, nulo, "0", 1},
                    error) &&
           runBound(conn, despacho, {"L-2403-01", "INTI", "Despacho 26001IC04000123X", day(2026, 2, 20)}, error) &&
           runBound(conn, despacho, {"L-2402-16", "Deposito central", "Remito 0001-00004567", day(2026, 2, 10)}, error) &&
           runBound(conn, cotizacion, {QDateTime(QDate(2026, 3, 4), QTime(9, 0)), 1000.0, 1100.0}, error) &&
           runBound(conn, cotizacion, {QDateTime(QDate(2026, 3, 4), QTime(16, 30)), 1012.5, 1105.0}, error);
}

} // namespace

bool fillComprobantes(tv::db::Connection& conn, QString* error) {
    const QString cliente = clienteConLetra(conn, QStringLiteral("B")), inscripto = clienteConLetra(conn, QStringLiteral("A"));
    const QString fc = QStringLiteral("000100000001") + letraCuenta(conn, cliente, false),
                  fca = QStringLiteral("000100000002") + letraCuenta(conn, inscripto, false),
                  ot = QStringLiteral("000100000010X");
    // Issued to the account with its own name and document.
    const QString cpte = QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha, Cuenta, Nombre, CodCpteAfip, Moneda, Importe,"
        " documentotipo, documentonumero, UNegocio) SELECT ?, ?, 0, ?, M.CODIGO, M.DESCRIPCION, ?, ?, ?, A.DOCUMENTO_TIPO,"
        " A.NUMERO_DOCUMENTO, '   1' FROM MA_CUENTAS M LEFT JOIN MA_CUENTASADIC A ON A.CODIGO = M.CODIGO WHERE M.CODIGO = ?");
    const QString obs = QStringLiteral(
        "INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Secuencia, Tipo_Obs, Observacion, Importe,"
        " Importe_S_IVA, fechavj, NroViaje) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?)");
    const QString tarea = QStringLiteral(
        "INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento, Secuencia, IDTAREA, Descripcion, Horas, valorhora,"
        " Total, valorHora_S_Iva, descripcionadicional) VALUES ('OT', ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString diario = QStringLiteral(
        "INSERT INTO V_MV_DIARIOS (TC, IdComprobante, IdComplemento, IDTAREA, Fecha, Descripcion, Observaciones, Minutos)"
        " VALUES ('OT', ?, 0, 'INST', ?, ?, ?, ?)");
    const QVariant nulo = nullValue();
    return runBound(conn, cpte, {"FC", fc, day(2026, 3, 2), 6, "   1", 15730.5, cliente}, error) &&
           runBound(conn, obs, {"FC", fc, 1, "EN", "Entrega en el deposito de O'Higgins 455", nulo, nulo, nulo, nulo}, error) &&
           runBound(conn, obs, {"FC", fc, 2, "OC", "Flete a obra", 12100.0, 10000.0, day(2026, 3, 3), "V-0012"}, error) &&
           runBound(conn, obs, {"FC", fc, 3, "OC", "Seguro de la carga", 3630.5, 3000.41, nulo, nulo}, error) &&
           runBound(conn, obs, {"FC", fc, 4, "PP", "Pago a 30 dias con cheque o transferencia", nulo, nulo, nulo, nulo}, error) &&
           runBound(conn,
                    "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE, VtoCAE, Fecha_CPTE) VALUES ('FC', ?,"
                    " '76098765432109', ?, ?)",
                    {fc, day(2026, 3, 12), day(2026, 3, 2)}, error) &&
           runBound(conn, cpte, {"FC", fca, day(2026, 3, 4), 1, "   2", 1210.0, inscripto}, error) &&
           runBound(conn, obs, {"FC", fca, 1, "OC", "Asesoramiento tecnico", 1210.0, 1000.0, nulo, nulo}, error) &&
           runBound(conn, cpte, {"OT", ot, day(2026, 3, 5), 0, "   1", 54450.0, cliente}, error) &&
           runBound(conn, obs, {"OT", ot, 1, "EN", "Equipo: compresor de 50 litros", nulo, nulo, nulo, nulo}, error) &&
           runBound(conn, tarea,
                    {ot, 1, "DIAG", "Diagnostico", 90, 15000.0, 22500.0, 12396.69,
                     "{\\rtf1\\ansi Revisi\\f3n de v\\e1lvulas y \\b presostato\\b0}"},
                    error) &&
           runBound(conn, tarea, {ot, 2, "REPA", "Reparacion", 150, 12780.0, 31950.0, 10561.98, nulo}, error) &&
           runBound(conn, diario, {ot, day(2026, 3, 6), "Visita al cliente", "", 45}, error) &&
           runBound(conn, diario, {ot, day(2026, 3, 7), "Instalacion", "{\\rtf1\\ansi Quedo funcionando}", 120}, error) &&
           runBound(conn,
                    "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, PoliticaNegocio) VALUES"
                    " ('FormaDePago_UN_1', 'DATOS', 'SI', ?, 0)",
                    {"Transferencia bancaria a la cuenta corriente de Demo Comercial S.A., efectivo o cheque en la caja"},
                    error) &&
           fillInsumos(conn, cpte, cliente, error);
}

} // namespace tv::demo
