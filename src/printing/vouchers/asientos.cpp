#include "printing/vouchers/asientos.h"
#include "common/store/config.h"
#include "common/text/fechas.h"
#include "common/text/formulas.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/runtimeerror.h"
#include "platform/util.h"
#include "printing/reports/tvprint2.h"
#include <cmath>

namespace tv::ast {

namespace {

// A whole number as the formula language writes it (the columns are numeric): the text's
// leading number, 0 when there is none.
QString numeroFormula(const QString& texto) { return numberText(std::trunc(val(texto)), 0); }

} // namespace

QString FormulaAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                       const QString& MesOperativo, const QString& NumeroAsiento, const QVariant& Periodo) {
    const QString comprobante = QStringLiteral("{MV_ASIENTOS.TC} = ") + LiteralFormula(TC.trimmed()) +
                                QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") + LiteralFormula(Sucursal.trimmed()) +
                                QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + LiteralFormula(Numero.trimmed()) +
                                QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + LiteralFormula(Letra.trimmed());
    // A period that is empty or no number counts as 0: the whole voucher. PERIODO is a number
    // column, so the period goes into the formula as the number it was read as: a period the
    // line gave as "2024.0" or " 2024" still selects the lines of 2024.
    const double periodo = val(Periodo.toString());
    if (periodo == 0) return comprobante;
    return QStringLiteral("{MV_ASIENTOS.PERIODO} = ") + numberText(periodo, 4) + QStringLiteral(" AND ") + comprobante +
           QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + numeroFormula(MesOperativo) +
           QStringLiteral(" AND {MV_ASIENTOS.NUMERO ASIENTO} = ") + numeroFormula(NumeroAsiento.trimmed());
}

void ImprimirAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                     const QString& MesOperativo, const QString& NumeroAsiento, const QVariant& Periodo, bool CCosto,
                     bool Pantalla, bool Papel80mm) {
    const QString formula = FormulaAsiento(TC, Sucursal, Numero, Letra, MesOperativo, NumeroAsiento, Periodo);
    reportes::TvPrint2& p = ModGlobal::gImpresion();
    p.setDestino(Pantalla ? p.DestinoPantalla() : p.DestinoImpresora());
    p.setOpcionImpresion(true);
    QString reporte = QStringLiteral("Asientos"), sub1;
    if (CCosto) {
        reporte = QStringLiteral("AsientoCCosto");
        sub1 = QStringLiteral("AsientoSueldosCC");
    } else if (Papel80mm) {
        reporte = QStringLiteral("Asientos_80mm");
    }
    const QString empresa = Cfg(QStringLiteral("NOMBRE"), QStringLiteral("DATOS"));
    p.ImprimirReporte(reporte, {QString()}, formula, session().gConexionReportes,
                      AsignacionFormula(QStringLiteral("EMPRESA"), empresa),
                      AsignacionFormula(QStringLiteral("ENQUEMONEDA"), QStringLiteral("1")), QString(), QString(), QString(),
                      sub1, QString(), QString());
    p.FinalizarTrabajo(10);
}

} // namespace tv::ast

namespace tv::ModGlobal {

void ImprimirAsientosCpte(const QString& TC, const QString& IdComprobante, const QString& FechaAsiento, bool CCosto) {
    const QString sucursal = IdComprobante.mid(0, 4), numero = IdComprobante.mid(4, 8), letra = IdComprobante.mid(12, 1);
    QString sql = QStringLiteral(
        "SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO FROM @ADMIN_MV_ASIENTOS "
        "WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?");
    QVariantList valores{TC, sucursal, numero, letra};
    if (!FechaAsiento.trimmed().isEmpty()) {
        const QDateTime f = LeerFecha(FechaAsiento);
        if (!f.isValid())
            throw RuntimeError(13, QStringLiteral("La fecha de los asientos no es una fecha: ") + FechaAsiento.trimmed());
        // The lines of that day, whatever time they carry.
        sql += QStringLiteral(" AND FECHA >= ? AND FECHA < ?");
        valores << QDateTime(f.date(), QTime(0, 0)) << QDateTime(f.date().addDays(1), QTime(0, 0));
    }
    // The entries are previewed one after the other: in the order they were made (period,
    // month, entry number), the same on every backend, where a GROUP BY alone leaves it open.
    sql += QStringLiteral(" GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO "
                          "ORDER BY PERIODO, MES_OPERATIVO, [NUMERO ASIENTO]");
    Session& s = session();
    db::Connection& c = s.gDB->gCnn();
    c.errors().clear();
    auto rs = c.executeBound(s.gDB->SS_TSinonimos(sql), valores);
    if (!rs || !rs->isOpen() || !c.errors().isEmpty()) {
        if (c.errors().isEmpty()) throw RuntimeError(5, QStringLiteral("No se pudieron leer los asientos del comprobante"));
        const db::Error e = c.errors().first();
        throw RuntimeError(int(e.number), e.description);
    }
    // The entries are read first: the previews open while nothing is left open on the connection.
    struct Entrada {
        QString mes, asiento, periodo;
    };
    QList<Entrada> entradas;
    const Util& u = *s.gUtil;
    for (; !rs->eof(); rs->moveNext()) entradas.append({u.textOf(rs->value(5)), u.textOf(rs->value(4)), u.textOf(rs->value(6))});
    rs.reset();
    for (const Entrada& e : entradas)
        ast::ImprimirAsiento(TC, sucursal, numero, letra, e.mes, e.asiento, e.periodo, CCosto, true, false);
}

} // namespace tv::ModGlobal
