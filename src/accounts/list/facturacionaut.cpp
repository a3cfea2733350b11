#include "accounts/list/facturacionaut.h"
#include "accounts/list/asignacioncuentas.h"
#include "common/store/acciones.h"
#include "common/store/arreglos.h"
#include "common/store/config.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <vector>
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
        const QString clave = claveCodigo(cuenta);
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

namespace {

// The accounts of one stretch at the most: their lines and log rows stay within what every backend
// binds in one statement. The first stretch is one account, so the banner shows the run under way
// and its cancel is asked about at once; then they grow steeply up to the most. Every commit
// writes again the pages it shares with the next stretch (the log's last page, the upper pages of
// every tree it touched) and, on a server, waits for its disk: a run in a few stretches writes and
// waits far less than one in many (1,000 accounts: three commits), and a stretch of this size
// still takes a small part of a second, so the banner's cancel is answered soon.
constexpr int kCuentasPorTramo = 1024;
constexpr int kCrecimientoTramo = 32;

} // namespace

bool AumentoFacAuto::AumentarCuenta(const QString& cuenta, ResultadoAumento& r) { return AumentarCuentas({cuenta}, r); }

bool AumentoFacAuto::Aumentar(const QStringList& cuentas, ResultadoAumento& r,
                              const std::function<bool(int k, const QString& cuenta)>& seguir) {
    const int n = int(cuentas.size());
    int tramo = 1;
    for (int k = 1; k <= n; k += tramo, tramo = qMin(tramo * kCrecimientoTramo, kCuentasPorTramo)) {
        if (seguir && !seguir(k, cuentas[k - 1])) return false;
        AumentarCuentas(cuentas.mid(k - 1, tramo), r);
    }
    return true;
}

bool AumentoFacAuto::AumentarCuentas(const QStringList& cuentas, ResultadoAumento& r) {
    // A stretch whose lines another workstation changed between the read and the write is read and
    // raised again from what they hold then; a stretch that keeps changing is left as it is.
    for (int intento = 1;; ++intento) {
        const Tramo t = aumentarTramo(cuentas, r, intento == 3);
        if (t != Tramo::Cambiado) return t == Tramo::Hecho;
    }
}

AumentoFacAuto::Tramo AumentoFacAuto::aumentarTramo(const QStringList& cuentas, ResultadoAumento& r, bool ultimo) {
    Session& s = session();
    db::Connection& c = s.gDB->gCnn();
    struct Linea {
        qint64 id;
        QString cuenta; // as the caller gave it
        Moneda anterior, nuevo;
        QString unidad;
    };
    QList<Linea> lineas;
    auto fallo = [&] {
        if (c.transactionLevel() > 0) c.rollbackTrans();
        r.lineasFallidas += int(lineas.size());
        r.cuentasFallidas << cuentas;
        if (r.primerError.isEmpty() && !c.errors().isEmpty()) r.primerError = c.errors().first().description;
        return Tramo::Fallido;
    };
    if (cuentas.isEmpty()) return Tramo::Hecho;
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    QHash<QString, QString> dada;
    QStringList distintas;
    QVariantList params;
    for (const QString& cuenta : cuentas) {
        const QString clave = claveCodigo(cuenta);
        if (!dada.contains(clave)) distintas << cuenta;
        dada.insert(clave, cuenta);
        params << cuenta;
    }
    c.errors().clear();
    if (!c.beginTrans()) return fallo();
    // A failure anywhere undoes the whole stretch: no account of it is left half raised.
    c.setOnFailure(db::Connection::OnFailure::UndoTransaction);
    if (!pg && !Porcentaje) {
        // A fixed amount needs nothing from the lines but their previous amounts, which the
        // update hands back: one statement reads and writes them, where a read first and an
        // update of the lines read costs the lines twice.
        int leidas = 0;
        if (fijarTramo(params, dada, r, leidas)) return Tramo::Hecho;
        r.lineasFallidas += leidas;
        return fallo();
    }
    {
        // On PostgreSQL the codes go as one array, each looked up by the lines' key: against a list
        // compared by collation the server would compare every line with every code.
        auto rs = pg ? c.executeSingle(QStringLiteral("SELECT L.\"ID\", L.\"CUENTA\", L.\"IMPORTE\", L.\"UNEGOCIO\" FROM "
                                                      "unnest(?::bpchar[]) AS k(c) CROSS JOIN LATERAL (SELECT D.\"ID\", "
                                                      "D.\"CUENTA\", D.\"IMPORTE\", H.\"UNEGOCIO\" FROM "
                                                      "\"MA_CUENTAS_AUTOCPTESDET\" D INNER JOIN \"MA_CUENTAS_AUTOCPTES\" H "
                                                      "ON H.\"CUENTA\" = D.\"CUENTA\" AND H.\"SUCURSALCUENTA\" = "
                                                      "D.\"SUCURSALCUENTA\" WHERE D.\"CUENTA\" = k.c OFFSET 0) AS L "
                                                      "ORDER BY L.\"CUENTA\", L.\"ID\""),
                                       {arregloTextosPg(distintas)}, false)
                     : c.executeBound(QStringLiteral("SELECT D.id, D.CUENTA, D.IMPORTE, H.UNEGOCIO FROM MA_CUENTAS_AUTOCPTESDET D"
                                                     " INNER JOIN MA_CUENTAS_AUTOCPTES H ON H.CUENTA = D.CUENTA"
                                                     " AND H.SUCURSALCUENTA = D.SUCURSALCUENTA"
                                                     " WHERE D.CUENTA IN (") +
                                          marcadores(cuentas.size()) + QStringLiteral(") ORDER BY D.CUENTA, D.id"),
                                      params);
        if (!c.errors().isEmpty() || !rs || !rs->isOpen()) return fallo();
        for (; !rs->eof(); rs->moveNext()) {
            const QVariant importe = rs->value(2);
            // Lines of 0 (and without an amount) stay as they are in both modes.
            if (importe.isNull() || monedaDe(importe) == 0) continue;
            const QString cuenta = dada.value(claveCodigo(s.gUtil->textOf(rs->value(1))), s.gUtil->textOf(rs->value(1)));
            lineas.append({rs->value(0).toLongLong(), cuenta, monedaDe(importe), 0, s.gUtil->textOf(rs->value(3))});
        }
    }
    if (lineas.isEmpty()) {
        c.commitTrans();
        return Tramo::Hecho;
    }
    QString pares, ids, antes, nuevos;
    QList<QPair<QString, QString>> textos;
    QSet<QString> conLineas;
    textos.reserve(lineas.size());
    for (Linea& l : lineas) {
        l.nuevo = Porcentaje ? ImporteAumentado(l.anterior, valor, alicuota(l.unidad), TotalSinDecimales) : valor;
        // Ids and amounts are numbers of our own making.
        const bool primera = ids.isEmpty();
        const QString anterior = literalMoneda(l.anterior);
        if (pg) {
            if (!primera) {
                antes += QLatin1Char(',');
                nuevos += QLatin1Char(',');
            }
            antes += anterior;
            nuevos += literalMoneda(l.nuevo);
        } else {
            pares += primera ? QStringLiteral("[") : QStringLiteral(",[");
            pares += QString::number(l.id);
            pares += QLatin1Char(',');
            pares += literalMoneda(l.nuevo);
            pares += QLatin1Char(']');
        }
        if (!primera) ids += QLatin1Char(',');
        ids += QString::number(l.id);
        textos.append({l.cuenta, QStringLiteral("Importe Anterior: ") + anterior});
        conLineas.insert(claveCodigo(l.cuenta));
    }
    // Each line is written only while it still holds the amount it was raised from. On a server
    // the read locks nothing, and a line another workstation changed meanwhile (the update waits
    // for that change's commit) is left out here and the stretch done again; SQLite holds the
    // whole database from BEGIN IMMEDIATE on, so there the amounts read are the amounts written over.
    // The lines go as one value (PostgreSQL: arrays; SQLite: a JSON text) joined by id: a CASE of
    // every line, tried in turn for each, costs the square of the stretch's lines.
    long n = 0;
    if (pg) {
        auto rs = c.executeSingle(
            QStringLiteral("UPDATE \"MA_CUENTAS_AUTOCPTESDET\" D SET \"IMPORTEOLD\" = D.\"IMPORTE\", "
                           "\"FECHACAMBIO\" = LOCALTIMESTAMP(3), \"IMPORTE\" = v.n FROM "
                           "unnest(?::integer[], ?::numeric[], ?::numeric[]) AS v(id, n, a) "
                           "WHERE D.\"ID\" = v.id AND D.\"IMPORTE\" = v.a"),
            {QStringLiteral("{%1}").arg(ids), QStringLiteral("{%1}").arg(nuevos), QStringLiteral("{%1}").arg(antes)}, false);
        n = c.errors().isEmpty() && rs ? rs->recordsAffected() : 0;
    } else {
        auto rs = c.executeSingle(QStringLiteral("UPDATE MA_CUENTAS_AUTOCPTESDET SET IMPORTEOLD = IMPORTE, FECHACAMBIO = "
                                                 "strftime('%Y-%m-%d %H:%M:%f','now','localtime'), IMPORTE = j.value ->> 1 "
                                                 "FROM json_each(?) j WHERE MA_CUENTAS_AUTOCPTESDET.id = j.value ->> 0"),
                                  {QStringLiteral("[%1]").arg(pares)}, false);
        n = c.errors().isEmpty() && rs ? rs->recordsAffected() : 0;
    }
    if (!c.errors().isEmpty()) return fallo();
    if (n != lineas.size()) {
        if (!ultimo) {
            c.rollbackTrans();
            return Tramo::Cambiado;
        }
        if (r.primerError.isEmpty())
            r.primerError = QStringLiteral("Los importes cambiaron en otro puesto mientras se aumentaban: esas cuentas "
                                           "quedaron como estaban.");
        return fallo();
    }
    if (!InsertarAccionesCpte(QStringLiteral("AVFA"), QString(), QStringLiteral("0"), true, false, textos)) return fallo();
    if (!c.commitTrans()) return fallo();
    r.cuentas += int(conLineas.size());
    r.lineas += int(lineas.size());
    return Tramo::Hecho;
}

bool AumentoFacAuto::fijarTramo(const QVariantList& cuentas, const QHash<QString, QString>& dada, ResultadoAumento& r,
                                int& leidas) {
    Session& s = session();
    db::Connection& c = s.gDB->gCnn();
    // The lines of the accounts that have a header of their own branch (as the read of a raise by
    // percentage joins them), but for those without a number or whose amount, to the
    // ten-thousandth as the read takes it, is 0. IMPORTEOLD comes back holding each line's amount.
    QVariantList params{literalMoneda(valor)};
    params += cuentas;
    auto rs = c.executeSingle(
        QStringLiteral("UPDATE MA_CUENTAS_AUTOCPTESDET SET IMPORTEOLD = IMPORTE, FECHACAMBIO = "
                       "strftime('%Y-%m-%d %H:%M:%f','now','localtime'), IMPORTE = ? WHERE CUENTA IN (") +
            marcadores(cuentas.size()) +
            QStringLiteral(
                ") AND typeof(IMPORTE) IN ('integer', 'real') AND round(IMPORTE, 4) <> 0 AND EXISTS (SELECT 1 FROM MA_CUENTAS_AUTOCPTES H WHERE "
                "H.CUENTA = MA_CUENTAS_AUTOCPTESDET.CUENTA AND H.SUCURSALCUENTA = "
                "MA_CUENTAS_AUTOCPTESDET.SUCURSALCUENTA) RETURNING id, CUENTA, IMPORTEOLD"),
        params, false);
    if (!c.errors().isEmpty() || !rs || !rs->isOpen()) return false;
    struct Linea {
        int lugar; // the account's place among those given
        qint64 id;
        Moneda anterior;
        QString cuenta; // as the caller gave it
    };
    QHash<QString, int> lugar;
    for (qsizetype i = 0; i < cuentas.size(); ++i) lugar.insert(claveCodigo(cuentas[i].toString()), int(i));
    std::vector<Linea> lineas;
    for (; !rs->eof(); rs->moveNext()) {
        const QString texto = s.gUtil->textOf(rs->value(1));
        const QString clave = claveCodigo(texto);
        lineas.push_back({lugar.value(clave, int(cuentas.size())), rs->value(0).toLongLong(), monedaDe(rs->value(2)),
                          dada.value(clave, texto)});
    }
    leidas = int(lineas.size());
    if (lineas.empty()) return c.commitTrans();
    // The log rows in the order of the accounts as given and, within each, of its lines.
    std::sort(lineas.begin(), lineas.end(),
              [](const Linea& a, const Linea& b) { return a.lugar != b.lugar ? a.lugar < b.lugar : a.id < b.id; });
    QList<QPair<QString, QString>> textos;
    textos.reserve(leidas);
    int conLineas = 0;
    for (size_t i = 0; i < lineas.size(); ++i) {
        if (i == 0 || lineas[i].lugar != lineas[i - 1].lugar) ++conLineas;
        textos.append({lineas[i].cuenta, QStringLiteral("Importe Anterior: ") + literalMoneda(lineas[i].anterior)});
    }
    if (!InsertarAccionesCpte(QStringLiteral("AVFA"), QString(), QStringLiteral("0"), true, false, textos)) return false;
    if (!c.commitTrans()) return false;
    r.cuentas += conLineas;
    r.lineas += int(lineas.size());
    return true;
}

} // namespace tv::facauto
