#include "accounts/list/facturacionaut.h"
#include "common/store/acciones.h"
#include "common/store/config.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include <QLocale>
#include <QSet>
#include <cmath>

namespace tv::facauto {

Moneda ImporteAumentado(Moneda importe, Moneda porcentaje, Moneda alicuota, bool totalSinDecimales) {
    // a = importe * p / 100 + importe, all in ten-thousandths: importe * p is in 1e-8 units.
    const Moneda neto = dividirPar(__int128(importe) * porcentaje, __int128(100) * kMonedaUnidad) + importe;
    Moneda total = neto;
    if (alicuota > 0) total = neto + dividirPar(__int128(neto) * alicuota, __int128(100) * kMonedaUnidad);
    if (!totalSinDecimales) return neto;
    total = dividirPar(total, kMonedaUnidad) * kMonedaUnidad;
    if (alicuota <= 0) return total;
    // t / (r / 100 + 1) = t * 100 / (100 + r), r in ten-thousandths.
    return dividirPar(__int128(total) * 100 * kMonedaUnidad, __int128(100) * kMonedaUnidad + alicuota);
}

void VerAlicIVA(const QString& unidad, Moneda& gAlicIVA, Moneda& gAlicIVAREC) {
    Session& s = session();
    const Util& u = *s.gUtil;
    QString condicion;
    bool propia = false;
    if (!unidad.trimmed().isEmpty()) {
        DB_Dll& db = *s.gDB;
        db::Recordset rs;
        if (db.ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), u.fitTo(unidad, 4), QStringLiteral("codigo"), &rs, 8,
                             QString(), true) &&
            !u.textOf(rs.value(QStringLiteral("Cuit"))).isEmpty()) {
            condicion = Cfg(QStringLiteral("CONDICIONIVA_UN_") + unidad.trimmed()).trimmed();
            propia = true;
        }
        db.CierraRecordset(rs);
    }
    if (!propia) condicion = Cfg(QStringLiteral("CONDIVAEMPRESA"));
    gAlicIVA = monedaDe(u.numberOf(Cfg(QStringLiteral("PIVA"))));
    gAlicIVAREC = monedaDe(u.numberOf(Cfg(QStringLiteral("PIVAREC"))));
    const double c = val(condicion);
    if (c == 5.0 || c == 7.0) gAlicIVA = gAlicIVAREC = 0;
}

QStringList CuentasSinRepetir(const QStringList& codigos) {
    QStringList out;
    for (const QString& c : codigos) {
        if (c.trimmed().isEmpty()) continue;
        bool visto = false;
        for (const QString& o : out)
            if (igualTexto(o, c)) {
                visto = true;
                break;
            }
        if (!visto) out << c;
    }
    return out;
}

QStringList CuentasConAutoActivo(bool* ok) {
    db::Connection& c = session().gDB->gCnn();
    auto rs = c.execute(QStringLiteral("SELECT CUENTA FROM MA_CUENTAS_AUTOCPTES WHERE ACTIVO = 1 GROUP BY CUENTA"
                                       " ORDER BY CUENTA"));
    if (ok) *ok = c.errors().isEmpty();
    QStringList cuentas;
    QSet<QString> vistas;
    if (!rs || !rs->isOpen()) return cuentas;
    for (; !rs->eof(); rs->moveNext()) {
        const QString cuenta = session().gUtil->textOf(rs->value(0));
        // The server groups codes that differ only in case or trailing blanks as one or not,
        // depending on the backend: the list keeps the first of each.
        QString clave = cuenta.toUpper();
        while (clave.endsWith(QLatin1Char(' '))) clave.chop(1);
        if (clave.trimmed().isEmpty() || vistas.contains(clave)) continue;
        vistas.insert(clave);
        cuentas << cuenta;
    }
    return cuentas;
}

Moneda AumentoFacAuto::alicuota(const QString& unidad) {
    const QString clave = unidad.trimmed().toUpper();
    auto it = m_alicuotas.constFind(clave);
    if (it != m_alicuotas.constEnd()) return *it;
    Moneda iva = 0, rec = 0;
    if (AlicuotaDe) iva = AlicuotaDe(unidad);
    else VerAlicIVA(unidad, iva, rec);
    m_alicuotas.insert(clave, iva);
    return iva;
}

bool AumentoFacAuto::AumentarCuenta(const QString& cuenta, ResultadoAumento& r) {
    Session& s = session();
    db::Connection& c = s.gDB->gCnn();
    struct Linea {
        qint64 id;
        Moneda anterior, nuevo;
        QString unidad;
    };
    QList<Linea> lineas;
    auto fallo = [&](int cuantas) {
        if (c.transactionLevel() > 0) c.rollbackTrans();
        r.lineasFallidas += cuantas;
        r.cuentasFallidas << cuenta;
        if (r.primerError.isEmpty() && !c.errors().isEmpty()) r.primerError = c.errors().first().description;
        return false;
    };
    if (!c.beginTrans()) return fallo(0);
    {
        auto rs = c.executeBound(QStringLiteral("SELECT D.id, D.IMPORTE, H.UNEGOCIO FROM MA_CUENTAS_AUTOCPTESDET D"
                                                " INNER JOIN MA_CUENTAS_AUTOCPTES H ON H.CUENTA = D.CUENTA"
                                                " AND H.SUCURSALCUENTA = D.SUCURSALCUENTA"
                                                " WHERE D.CUENTA = ? ORDER BY D.id"),
                                 {cuenta});
        if (!c.errors().isEmpty() || !rs || !rs->isOpen()) return fallo(0);
        for (; !rs->eof(); rs->moveNext()) {
            const QVariant importe = rs->value(1);
            // Lines of 0 (and without an amount) stay as they are in both modes.
            if (importe.isNull() || monedaDe(importe) == 0) continue;
            lineas.append({rs->value(0).toLongLong(), monedaDe(importe), 0, s.gUtil->textOf(rs->value(2))});
        }
    }
    if (lineas.isEmpty()) {
        c.commitTrans();
        return true;
    }
    QString casos, ids;
    QStringList textos;
    for (Linea& l : lineas) {
        l.nuevo = Porcentaje ? ImporteAumentado(l.anterior, valor, alicuota(l.unidad), TotalSinDecimales) : valor;
        // Ids and amounts are numbers of our own making; the account goes bound.
        casos += QStringLiteral(" WHEN %1 THEN %2").arg(l.id).arg(literalMoneda(l.nuevo));
        ids += (ids.isEmpty() ? QString() : QStringLiteral(", ")) + QString::number(l.id);
        textos << QStringLiteral("Importe Anterior: ") + literalMoneda(l.anterior);
    }
    c.executeBound(QStringLiteral("UPDATE MA_CUENTAS_AUTOCPTESDET SET IMPORTEOLD = IMPORTE, FECHACAMBIO = GETDATE(),"
                                  " IMPORTE = CASE id") +
                       casos + QStringLiteral(" END WHERE CUENTA = ? AND id IN (") + ids + QStringLiteral(")"),
                   {cuenta});
    if (!c.errors().isEmpty()) return fallo(int(lineas.size()));
    if (!InsertarAccionesCpte(QStringLiteral("AVFA"), QString(), QStringLiteral("0"), true, false, textos, cuenta))
        return fallo(int(lineas.size()));
    if (!c.commitTrans()) return fallo(int(lineas.size()));
    ++r.cuentas;
    r.lineas += int(lineas.size());
    return true;
}

} // namespace tv::facauto
