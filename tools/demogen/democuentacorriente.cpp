// What the demo accounts owe agrees everywhere the card looks: each unpaid voucher and each
// pending credit is also a voucher with lines (customers' ones, which the card reprints) and a
// movement of the current account, so that the balance is the sum of the pending detail. The
// demo invoices and their receipt are movements as well. A heavy account asked for by the
// benchmarks (more than a screenful of pending rows) keeps only its pending rows.
#include "demodata.h"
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

    // A customer's voucher once, whatever the number of its due dates: articles for invoices and
    // notes, what it settles for a receipt.
    bool comprobante(const Pendiente& p, double total) {
        const QString id = p.sucursal + p.numero + p.letra;
        if (m_hechos.contains(p.tc + id)) return true;
        m_hechos.insert(p.tc + id);
        if (!runBound(m_conn,
                      QStringLiteral(
                          "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha, Cuenta, Nombre, CodCpteAfip, Moneda,"
                          " Importe, UNegocio) SELECT ?, ?, 0, ?, CODIGO, DESCRIPCION, 0, '   1', ?, '   1' FROM MA_CUENTAS"
                          " WHERE CODIGO = ?"),
                      {p.tc, id, p.fecha, total, p.cuenta}, m_error))
            return false;
        if (p.tc == QLatin1String("CB"))
            return runBound(
                m_conn,
                QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Secuencia, Tipo_Obs, Observacion,"
                               " Importe, Importe_S_IVA) VALUES ('CB', ?, 0, 1, 'OC', 'Anticipo a cuenta en efectivo', ?, ?)"),
                {id, total, total}, m_error);
        // Two lines of the demo articles that add up to the voucher.
        struct Articulo {
            const char* codigo;
            const char* descripcion;
            double parte;
            int cantidad;
        };
        static const Articulo lineas[] = {{"MAR001", "Martillo carpintero 500 g", 0.6, 3},
                                          {"LAT020", "Latex interior blanco 20 l", 0.4, 2}};
        double resto = total;
        for (std::size_t i = 0; i < std::size(lineas); ++i) {
            const Articulo& a = lineas[i];
            const double linea = i + 1 == std::size(lineas) ? resto : qRound64(total * a.parte * 100) / 100.0;
            resto -= linea;
            const double precio = linea / a.cantidad;
            if (!runBound(m_conn,
                          QStringLiteral(
                              "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IdUnidad,"
                              " CANTIDAD, IMPORTE, IMPORTE_S_IVA, AlicIVA, Total, PorcDto, CANTIDAD_ORIGEN)"
                              " VALUES (?, ?, 0, ?, ?, '  UN', ?, ?, ?, 21, ?, 0, ?)"),
                          {p.tc, id, QString::fromLatin1(a.codigo).rightJustified(25), a.descripcion, a.cantidad, precio,
                           precio / 1.21, linea, a.cantidad},
                          m_error))
                return false;
        }
        return true;
    }

private:
    Connection& m_conn;
    QString* m_error;
    QSet<QString> m_hechos;
};

QHash<QString, int> filasPorCuenta(const std::vector<Pendiente>& a, const std::vector<Pendiente>& b) {
    QHash<QString, int> n;
    for (const auto* l : {&a, &b})
        for (const Pendiente& p : *l) ++n[p.cuenta];
    return n;
}

} // namespace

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
        for (const Pendiente& p : deuda) totales[p.tc + p.sucursal + p.numero + p.letra] += p.importe;
        for (const Pendiente& p : deuda) {
            if (filas.value(p.cuenta) > kMaximoPorCuenta) continue;
            const QString numero = p.sucursal + QLatin1Char('-') + p.numero + QLatin1Char(' ') + p.letra;
            if (!e.movimiento(p.cuenta, p.fecha, p.tc, numero, p.importe, QStringLiteral("Venta ") + numero, p.vencimiento) ||
                (p.pago > 0 && !e.movimiento(p.cuenta, p.fecha, QStringLiteral("CB"), numero, -p.pago,
                                             QStringLiteral("Pago parcial de ") + numero)) ||
                (clientes && !e.comprobante(p, totales.value(p.tc + p.sucursal + p.numero + p.letra))))
                return false;
        }
        for (const Pendiente& p : credito) {
            if (filas.value(p.cuenta) > kMaximoPorCuenta) continue;
            const QString numero = p.sucursal + QLatin1Char('-') + p.numero + QLatin1Char(' ') + p.letra;
            if (!e.movimiento(p.cuenta, p.fecha, p.tc, numero, -p.importe,
                              (p.tc == QLatin1String("NC") ? QStringLiteral("Nota de credito ") : QStringLiteral("Anticipo ")) +
                                  numero) ||
                (clientes && !e.comprobante(p, p.importe)))
                return false;
        }
    }
    // The demo invoices, paid: the first by the demo receipt, the others in cash.
    const QString cliente = QString::fromLatin1(kTituloClientes) + QStringLiteral("000001");
    const QDateTime d2(QDate(2026, 3, 2), QTime(0, 0)), d4(QDate(2026, 3, 4), QTime(0, 0)), d9(QDate(2026, 3, 9), QTime(0, 0)),
        d20(QDate(2026, 3, 20), QTime(0, 0));
    return e.movimiento(cliente, d2, "FC", "0001-00000001 B", 15730.5, "Venta 0001-00000001 B") &&
           e.movimiento(cliente, d20, "CB", "0001-00000020 X", -15730.5, "Cobranza 0001-00000020 X") &&
           e.movimiento(cliente, d4, "FC", "0001-00000002 A", 1210.0, "Venta 0001-00000002 A") &&
           e.movimiento(cliente, d4, "CB", "0001-00000002 A", -1210.0, "Cobro contado") &&
           e.movimiento(cliente, d9, "FC", "0001-00000003 B", 30665.78, "Venta 0001-00000003 B") &&
           e.movimiento(cliente, d9, "CB", "0001-00000003 B", -30665.78, "Cobro contado");
}

} // namespace tv::demo
