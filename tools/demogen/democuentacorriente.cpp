// What the demo accounts owe agrees everywhere the card looks: each unpaid voucher and each
// pending credit is also a voucher of that account (a customer's sales voucher with its lines, a
// supplier's purchase voucher) and a movement of the current account, so that the balance is the
// sum of the pending detail. What was paid of a voucher is a receipt (a payment for a supplier)
// with a number of its own. The statement names each voucher as the suite does (branch, number and
// letter run together), so the card's "Ver Comprobante" finds every one of them. A heavy account
// asked for by the benchmarks (more than a screenful of pending rows) keeps only its pending rows.
#include "demodata.h"
#include "common/text/moneda.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <vector>

namespace tv::demo {

namespace {

using tv::db::Connection;

struct Pendiente {
    QString cuenta, tc, sucursal, numero, letra;
    QVariant fecha, vencimiento;
    double importe = 0, pago = 0;
};

std::vector<Pendiente> leerPendientes(Connection& conn, const QString& sql, bool conPago) {
    std::vector<Pendiente> r;
    auto rs = conn.execute(sql);
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        Pendiente p;
        p.cuenta = rs->value(0).toString();
        p.fecha = rs->value(1);
        p.tc = rs->value(2).toString().trimmed();
        p.sucursal = rs->value(3).toString();
        p.numero = rs->value(4).toString();
        p.letra = rs->value(5).toString();
        p.importe = rs->value(6).toDouble();
        if (conPago) {
            p.pago = rs->value(7).toDouble();
            p.vencimiento = rs->value(8);
        }
        r.push_back(p);
    }
    return r;
}

// Accounts with at most this many pending rows get their vouchers and movements.
constexpr int kMaximoPorCuenta = 50;

// The statement's voucher number: branch (4), number (8) and letter (1) run together, as the card
// splits it for the reprint.
QString numeroCtaCte(const QString& sucursal, const QString& numero, const QString& letra) { return sucursal + numero + letra; }

// As the clerks read a voucher number: "A 0001-00001000".
QString numeroLegible(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    return tc + QLatin1Char(' ') + letra + QLatin1Char(' ') + sucursal + QLatin1Char('-') + numero;
}

bool esCompra(const QString& tc) { return tc == QLatin1String("FCC") || tc == QLatin1String("NDC") || tc == QLatin1String("NCC"); }

// Cents as the vouchers print them (the program's rounding: halves to the even cent).
Moneda centavos(Moneda m) { return redondearMoneda(m, 2); }
constexpr Moneda kIva = 21 * kMonedaUnidad;
Moneda ivaDe(Moneda neto) { return centavos(dividirPar(__int128(neto) * kIva, __int128(100) * kMonedaUnidad)); }
Moneda netoDeTotal(Moneda total) { return centavos(dividirPar(__int128(total) * 100 * kMonedaUnidad, __int128(100) * kMonedaUnidad + kIva)); }

class Escritor {
public:
    Escritor(Connection& conn, QString* error) : m_conn(conn), m_error(error) {}

    bool movimiento(const QString& cuenta, const QVariant& fecha, const QString& tc, const QString& comprobante, double importe,
                    const QString& detalle, const QVariant& vencimiento = tv::nullValue()) {
        return runBound(
            m_conn,
            QStringLiteral("INSERT INTO VE_CTACTE (CUENTA, FECHA, TC, COMPROBANTE, IMPORTE, DETALLE, VENCIMIENTO, IDVENDEDOR,"
                           " UNEGOCIO, FECHAHORA_GRABACION, USUARIO) VALUES (?, ?, ?, ?, ?, ?, ?, '   1', '   1', ?, 'ADMIN')"),
            {cuenta, fecha, tc, comprobante, importe, detalle, vencimiento, fecha}, m_error);
    }

    // A voucher once, whatever the number of its due dates: a supplier's purchase voucher as it
    // was received; a customer's invoice or note with articles (net prices on letter A, prices
    // with VAT on the others, each line's amount its quantity times its price, the lines and VAT
    // making the total); a receipt or payment with what it settles.
    bool comprobante(const Pendiente& p, double total, const QString& cancela = QString()) {
        const QString id = numeroCtaCte(p.sucursal, p.numero, p.letra);
        if (m_hechos.contains(p.tc + id)) return true;
        m_hechos.insert(p.tc + id);
        if (esCompra(p.tc))
            return runBound(m_conn,
                            QStringLiteral("INSERT INTO C_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta, Fecha, Nombre, Moneda,"
                                           " Importe, UNegocio) SELECT ?, ?, 0, CODIGO, ?, DESCRIPCION, '   1', ?, '   1'"
                                           " FROM MA_CUENTAS WHERE CODIGO = ?"),
                            {p.tc, id, p.fecha, total, p.cuenta}, m_error);
        // The account's own name and document, as the voucher was issued to it.
        if (!runBound(m_conn,
                      QStringLiteral(
                          "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha, Cuenta, Nombre, CodCpteAfip, Moneda,"
                          " Importe, documentotipo, documentonumero, UNegocio) SELECT ?, ?, 0, ?, M.CODIGO, M.DESCRIPCION, 0,"
                          " '   1', ?, A.DOCUMENTO_TIPO, A.NUMERO_DOCUMENTO, '   1' FROM MA_CUENTAS M LEFT JOIN MA_CUENTASADIC A"
                          " ON A.CODIGO = M.CODIGO WHERE M.CODIGO = ?"),
                      {p.tc, id, p.fecha, total, p.cuenta}, m_error))
            return false;
        if (p.tc == QLatin1String("CB") || p.tc == QLatin1String("PG")) {
            const QString obs = QStringLiteral(
                "INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Secuencia, Tipo_Obs, Observacion, Importe,"
                " Importe_S_IVA) VALUES (?, ?, 0, ?, ?, ?, ?, ?)");
            const QString concepto = cancela.isEmpty() ? QStringLiteral("Anticipo a cuenta") : QStringLiteral("Cancela ") + cancela;
            // What it settles heads it; its lines are what was paid, and make its total.
            return runBound(m_conn, obs, {p.tc, id, 1, QStringLiteral("EN"), concepto, tv::nullValue(), tv::nullValue()},
                            m_error) &&
                   runBound(m_conn, obs, {p.tc, id, 2, QStringLiteral("OC"), QStringLiteral("Efectivo"), total, total}, m_error);
        }
        // Two lines of the demo articles: three hammers at 60 % of the voucher's lines, the rest
        // one tin of paint.
        struct Articulo {
            const char* codigo;
            const char* descripcion;
            int cantidad;
        };
        static const Articulo lineas[] = {{"MAR001", "Martillo carpintero 500 g", 3}, {"LAT020", "Latex interior blanco 20 l", 1}};
        const bool neto = p.letra == QLatin1String("A");
        const Moneda suma = neto ? netoDeTotal(monedaDe(total)) : monedaDe(total);
        const Moneda primero = centavos(dividirPar(__int128(suma) * 6, __int128(10) * lineas[0].cantidad));
        for (std::size_t i = 0; i < std::size(lineas); ++i) {
            const Articulo& a = lineas[i];
            const Moneda impreso = i == 0 ? primero : suma - primero * lineas[0].cantidad;
            const Moneda conIva = neto ? impreso + ivaDe(impreso) : impreso;
            const Moneda sinIva = neto ? impreso : netoDeTotal(impreso);
            const double precio = dobleDe(conIva), precioSinIva = dobleDe(sinIva), linea = dobleDe(conIva * a.cantidad);
            if (!runBound(m_conn,
                          QStringLiteral(
                              "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IdUnidad,"
                              " CANTIDAD, IMPORTE, IMPORTE_S_IVA, AlicIVA, Total, PorcDto, CANTIDAD_ORIGEN)"
                              " VALUES (?, ?, 0, ?, ?, '  UN', ?, ?, ?, 21, ?, 0, ?)"),
                          {p.tc, id, QString::fromLatin1(a.codigo).rightJustified(25), a.descripcion, a.cantidad, precio,
                           precioSinIva, linea, a.cantidad},
                          m_error))
                return false;
        }
        return true;
    }

    // What was paid of a voucher: a receipt of the customer (a payment to the supplier) with a
    // number of its own, as a movement and as a voucher that says what it settles.
    bool pago(const Pendiente& deuda, const QVariant& fecha, double importe, bool clientes, const QString& detalle) {
        Pendiente r;
        r.cuenta = deuda.cuenta;
        r.fecha = fecha;
        r.tc = clientes ? QStringLiteral("CB") : QStringLiteral("PG");
        r.sucursal = QStringLiteral("0001");
        r.numero = QStringLiteral("%1").arg(++m_recibos, 8, 10, QChar('0'));
        r.letra = QStringLiteral("X");
        return movimiento(r.cuenta, fecha, r.tc, numeroCtaCte(r.sucursal, r.numero, r.letra), -importe,
                          detalle + QLatin1Char(' ') + numeroLegible(deuda.tc, deuda.sucursal, deuda.numero, deuda.letra)) &&
               comprobante(r, importe, numeroLegible(deuda.tc, deuda.sucursal, deuda.numero, deuda.letra));
    }

private:
    Connection& m_conn;
    QString* m_error;
    QSet<QString> m_hechos;
    int m_recibos = 90000000; // receipts and payments of the demo, apart from the numbered ones
};

QHash<QString, int> filasPorCuenta(const std::vector<Pendiente>& a, const std::vector<Pendiente>& b) {
    QHash<QString, int> n;
    for (const auto* l : {&a, &b})
        for (const Pendiente& p : *l) ++n[p.cuenta];
    return n;
}

} // namespace

QString letraCuenta(Connection& conn, const QString& cuenta, bool compras) {
    auto rs = conn.executeBound(QStringLiteral("SELECT IVA FROM MA_CUENTASADIC WHERE CODIGO = ?"), {cuenta});
    const QString condicion = rs && rs->isOpen() && !rs->eof() ? rs->value(0).toString().trimmed() : QString();
    if (condicion == QLatin1String("1")) return QStringLiteral("A");
    if (condicion == QLatin1String("8") || condicion == QLatin1String("9")) return QStringLiteral("E");
    return compras ? QStringLiteral("C") : QStringLiteral("B");
}

QString clienteConLetra(Connection& conn, const QString& letra) {
    auto rs = conn.executeBound(QStringLiteral("SELECT TOP 500 CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE ? ORDER BY CODIGO"),
                                {QString::fromLatin1(kTituloClientes) + QStringLiteral("______")});
    QString primero;
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        const QString codigo = rs->value(0).toString();
        if (primero.isEmpty()) primero = codigo;
        if (letraCuenta(conn, codigo, false) == letra) return codigo;
    }
    return primero;
}

double netoConIva(double total) { return dobleDe(netoDeTotal(monedaDe(total))); }

double totalConIva(double total) {
    const Moneda neto = netoDeTotal(monedaDe(total));
    return dobleDe(neto + ivaDe(neto));
}

bool fillCuentaCorriente(Connection& conn, QString* error) {
    const QString impagos = QStringLiteral(
        "SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, PAGO, VENCIMIENTO FROM %1 ORDER BY CUENTA, TC, SUCURSAL, NUMERO,"
        " LETRA, FECHA");
    const QString creditos = QStringLiteral(
        "SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, SALDO FROM %1 ORDER BY CUENTA, FECHA");
    Escritor e(conn, error);
    for (const bool clientes : {true, false}) {
        const std::vector<Pendiente> deuda = leerPendientes(conn, impagos.arg(clientes ? "VE_CPTES_IMPAGOS" : "CO_CPTES_IMPAGOS"),
                                                            true);
        const std::vector<Pendiente> credito = leerPendientes(
            conn, creditos.arg(clientes ? "VE_CPTES_CREDITOS_PENDIENTES" : "CO_CPTES_CREDITOS_PENDIENTES"), false);
        const QHash<QString, int> filas = filasPorCuenta(deuda, credito);
        // A voucher with several due dates is one voucher for the sum of them.
        QHash<QString, double> totales;
        for (const Pendiente& p : deuda) totales[p.cuenta + p.tc + p.sucursal + p.numero + p.letra] += p.importe;
        for (const Pendiente& p : deuda) {
            if (filas.value(p.cuenta) > kMaximoPorCuenta) continue;
            const QString numero = numeroCtaCte(p.sucursal, p.numero, p.letra);
            const QString legible = numeroLegible(p.tc, p.sucursal, p.numero, p.letra);
            if (!e.movimiento(p.cuenta, p.fecha, p.tc, numero, p.importe,
                              (clientes ? QStringLiteral("Venta ") : QStringLiteral("Compra ")) + legible, p.vencimiento) ||
                (p.pago > 0 && !e.pago(p, p.fecha, p.pago, clientes, QStringLiteral("Pago parcial de"))) ||
                !e.comprobante(p, totales.value(p.cuenta + p.tc + p.sucursal + p.numero + p.letra)))
                return false;
        }
        for (const Pendiente& p : credito) {
            if (filas.value(p.cuenta) > kMaximoPorCuenta) continue;
            const bool nota = p.tc == QLatin1String("NC") || p.tc == QLatin1String("NCC");
            if (!e.movimiento(p.cuenta, p.fecha, p.tc, numeroCtaCte(p.sucursal, p.numero, p.letra), -p.importe,
                              (nota ? QStringLiteral("Nota de credito ") : QStringLiteral("Anticipo ")) +
                                  numeroLegible(p.tc, p.sucursal, p.numero, p.letra)) ||
                !e.comprobante(p, p.importe))
                return false;
        }
    }
    // The demo invoices, paid: the first by the demo receipt, the others in cash with receipts
    // of their own; each to the customer it was issued to (see fillComprobantes).
    const QString cliente = clienteConLetra(conn, QStringLiteral("B")), inscripto = clienteConLetra(conn, QStringLiteral("A"));
    const QDateTime d2(QDate(2026, 3, 2), QTime(0, 0)), d4(QDate(2026, 3, 4), QTime(0, 0)), d9(QDate(2026, 3, 9), QTime(0, 0)),
        d15(QDate(2026, 3, 15), QTime(0, 0)), d20(QDate(2026, 3, 20), QTime(0, 0)), d21(QDate(2026, 3, 21), QTime(0, 0));
    auto factura = [&](const QString& cuenta, const char* tc, const char* sucursal, const char* numero) {
        Pendiente p;
        p.cuenta = cuenta;
        p.tc = QString::fromLatin1(tc);
        p.sucursal = QString::fromLatin1(sucursal);
        p.numero = QString::fromLatin1(numero);
        p.letra = letraCuenta(conn, cuenta, p.tc == QLatin1String("FCC"));
        return p;
    };
    auto venta = [&](const Pendiente& p, const QVariant& fecha, double importe) {
        return e.movimiento(p.cuenta, fecha, p.tc, numeroCtaCte(p.sucursal, p.numero, p.letra), importe,
                            QStringLiteral("Venta ") + numeroLegible(p.tc, p.sucursal, p.numero, p.letra));
    };
    const Pendiente fc1 = factura(cliente, "FC", "0001", "00000001"), fc2 = factura(inscripto, "FC", "0001", "00000002"),
                    fc3 = factura(cliente, "FC", "0001", "00000003");
    // The demo payment order settles a purchase invoice of the first supplier, paying part with a
    // cheque and withholding the rest: both in the supplier's statement.
    const Pendiente fcc = factura(QString::fromLatin1(kTituloProveedores) + QStringLiteral("000001"), "FCC", "0003", "00001234");
    return venta(fc1, d2, 15730.5) &&
           e.movimiento(cliente, d20, "CB", "000100000020X", -15730.5, "Cobranza CB X 0001-00000020") &&
           venta(fc2, d4, 1210.0) && e.pago(fc2, d4, 1210.0, true, QStringLiteral("Cobro contado de")) &&
           venta(fc3, d9, 30665.59) && e.pago(fc3, d9, 30665.59, true, QStringLiteral("Cobro contado de")) &&
           e.movimiento(fcc.cuenta, d15, fcc.tc, numeroCtaCte(fcc.sucursal, fcc.numero, fcc.letra), 120000.0,
                        QStringLiteral("Compra ") + numeroLegible(fcc.tc, fcc.sucursal, fcc.numero, fcc.letra)) &&
           e.comprobante(fcc, 120000.0) &&
           e.movimiento(fcc.cuenta, d21, "OPG", "000100000030X", -120000.0, "Orden de pago OPG X 0001-00000030");
}

} // namespace tv::demo
