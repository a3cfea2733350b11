// The save's rows of which an account holds several: the supplier's discounts per purchase
// condition, the automatic invoicing's header and lines, the related documents. Of an account the
// card read, each is compared with the row as read, never with the row as it stands now: what
// another workstation or program changed since stays, unless the clerk changed it too.
#include "accounts/card/celdas_p.h"
#include "accounts/card/grabacioncuenta_p.h"
#include "common/text/fechas.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSet>
#include <QTableWidget>

namespace tv {

// A supplier's purchase conditions, row by row: of a row the card read, the discounts the clerk
// changed (another workstation's change of one of them stops the save, of the others stays); a
// row not there is made. An account the card did not read has its rows made again.
bool FrmMaClientes::grabarCondicionesCompra(GrabacionCuenta& g) {
    const QString tabla = QStringLiteral("C_PROVEEDORES_CCOMPRA");
    QVariantList conds, filas;
    QStringList valores;
    for (int r = 1; r < MSFlexGrid1->rowCount(); ++r) {
        const QString cond = celda(MSFlexGrid1, r, 0).trimmed();
        if (cond.isEmpty()) continue;
        const QString k = utilSesion().fitTo(cond, 4);
        QVariantList dtos;
        bool enBlanco = true;
        for (int c = 3; c <= 7; ++c) {
            dtos << utilSesion().numberOf(celda(MSFlexGrid1, r, c));
            enBlanco = enBlanco && celda(MSFlexGrid1, r, c).trimmed().isEmpty();
        }
        if (g.mostrada()) {
            const FilaLeida* antes = g.leida->fila(tabla, k);
            const FilaLeida* ahora = g.actual ? g.actual->fila(tabla, k) : nullptr;
            const QString titulo = QStringLiteral("Condiciones: ") + (celda(MSFlexGrid1, r, 1).trimmed().isEmpty()
                                                                          ? cond
                                                                          : celda(MSFlexGrid1, r, 1).trimmed());
            if (antes) {
                grabacion::Columnas cambiadas;
                for (int i = 0; i < 5; ++i) {
                    const QString columna = QStringLiteral("PORDTO%1").arg(i + 1);
                    const double leido = utilSesion().numberOf(utilSesion().textOf(antes->valores.value(columna)));
                    if (qAbs(leido - dtos[i].toDouble()) > 1e-9) cambiadas.poner(columna, dtos[i]);
                }
                if (cambiadas.nombres.isEmpty()) continue;
                if (!g.sinCambiosAjenos(tabla, k, cambiadas.nombres, titulo)) return false;
                QStringList set;
                for (const QString& c : cambiadas.nombres) set << c + QStringLiteral(" = ?");
                if (!g.ejecutar(QStringLiteral("UPDATE C_PROVEEDORES_CCOMPRA SET ") + set.join(QStringLiteral(", ")) +
                                    QStringLiteral(" WHERE IDPROVEEDOR = ? AND IDCOND_CPRA_VTA = ?"),
                                cambiadas.valores + QVariantList{g.codigo, k}, QStringLiteral("IDCOND_Cpra_Vta")))
                    return false;
                continue;
            }
            if (ahora) {
                // Made by another workstation since the card read the account: kept, unless the
                // clerk typed discounts of its own for it.
                if (enBlanco) continue;
                return g.sinCambiosAjenos(tabla, k, {}, titulo);
            }
        }
        conds << k;
        filas << g.codigo << k << dtos;
        valores << QStringLiteral("(?,?,?,?,?,?,?)");
    }
    if (!conds.isEmpty()) {
        if (!g.ejecutar(QStringLiteral("DELETE FROM C_PROVEEDORES_CCOMPRA WHERE IDPROVEEDOR = ? AND IDCOND_CPRA_VTA IN (") +
                            grabacion::marcas(int(conds.size())) + QStringLiteral(")"),
                        QVariantList{g.codigo} + conds, QStringLiteral("IDCOND_Cpra_Vta")))
            return false;
        if (!g.ejecutar(QStringLiteral("INSERT INTO C_PROVEEDORES_CCOMPRA (IdProveedor,IdCond_Cpra_Vta,PorDto1,PorDto2,"
                                       "PorDto3,PorDto4,PorDto5) VALUES ") +
                            valores.join(QLatin1Char(',')),
                        filas, QStringLiteral("IDCOND_Cpra_Vta")))
            return false;
    }
    return true;
}

namespace {

// One line of the automatic invoicing as the grid or a read holds it.
struct LineaCpteAuto {
    QString detalle;
    double importe = 0;
    long cuota = 0, cuotas = 0;
    bool operator==(const LineaCpteAuto& o) const {
        return detalle == o.detalle && qFuzzyCompare(1.0 + importe, 1.0 + o.importe) && cuota == o.cuota && cuotas == o.cuotas;
    }
};

LineaCpteAuto lineaLeida(const FilaLeida& f) {
    const Util& u = utilSesion();
    return {u.textOf(f.valores.value(QStringLiteral("DETALLE"))),
            u.numberOf(u.textOf(f.valores.value(QStringLiteral("IMPORTE")))),
            long(u.numberOf(u.textOf(f.valores.value(QStringLiteral("NROULTIMACUOTA"))))),
            long(u.numberOf(u.textOf(f.valores.value(QStringLiteral("CUOTAS")))))};
}

// A line of the grid: its id (-1 for a line typed) and what it holds.
qlonglong idLinea(const QTableWidget* grilla, int r) {
    const QVariant id = grilla->item(r, 0) ? grilla->item(r, 0)->data(Qt::UserRole) : QVariant();
    return isNullValue(id) || !id.isValid() ? -1 : id.toLongLong();
}
LineaCpteAuto lineaDeGrilla(const QTableWidget* grilla, int r) {
    const Util& u = utilSesion();
    return {celda(grilla, r, 0), u.numberOf(celda(grilla, r, 1)), long(u.numberOf(celda(grilla, r, 2))),
            long(u.numberOf(celda(grilla, r, 3)))};
}

// The grid holds the lines as they were read: none typed, changed or removed.
bool lineasComoSeLeyeron(const QTableWidget* grilla, const CuentaLeida& leida) {
    const QString tabla = QStringLiteral("MA_CUENTAS_AUTOCPTESDET");
    qsizetype vistas = 0;
    for (int r = 1; r < grilla->rowCount(); ++r) {
        if (celda(grilla, r, 0).trimmed().isEmpty()) continue;
        const FilaLeida* f = leida.fila(tabla, idLinea(grilla, r));
        if (!f || !(lineaLeida(*f) == lineaDeGrilla(grilla, r))) return false;
        ++vistas;
    }
    return vistas == leida.filasDe(tabla).size();
}

const QStringList& columnasLinea() {
    static const QStringList c{QStringLiteral("DETALLE"), QStringLiteral("IMPORTE"), QStringLiteral("NroUltimaCuota"),
                               QStringLiteral("Cuotas")};
    return c;
}

} // namespace

// A customer's automatic invoicing: the header, then the lines by difference. Of an account the
// card read, only what the clerk changed is written: the list's raise of a line, a line it added,
// the last movement the invoicing recorded stay as they are; another workstation's change of
// what the clerk changed stops the save.
bool FrmMaClientes::grabarFacturacionAutomatica(GrabacionCuenta& g) {
    bool hayCabecera = false, cabeceraNueva = false;
    return grabarCabeceraCptesAuto(g, hayCabecera, cabeceraNueva) &&
           (!hayCabecera || grabarLineasCptesAuto(g, cabeceraNueva));
}

bool FrmMaClientes::grabarCabeceraCptesAuto(GrabacionCuenta& g, bool& hayCabecera, bool& cabeceraNueva) {
    const QString tabla = QStringLiteral("MA_CUENTAS_AUTOCPTES");
    const QString un = cboUnegocio->currentText().left(4);
    Columnas k, d;
    k.poner(QStringLiteral("CUENTA"), g.codigo);
    k.poner(QStringLiteral("SUCURSALCUENTA"), qlonglong(g.nSucursal));
    d.poner(QStringLiteral("CONCEPTO"), txtConcepto->text());
    d.poner(QStringLiteral("PERIODICIDAD"), cboPeriodicidad->currentText());
    d.poner(QStringLiteral("TC"), grabacion::textoONulo(cboTC->currentData().toString().trimmed()));
    d.poner(QStringLiteral("ACTIVO"), grabacion::estadoCheck(chkActivo));
    const QDateTime ult = LeerFecha(TxtUltimoMov->text().trimmed());
    d.poner(QStringLiteral("FechaUltMov"), ult.isValid() ? QVariant(ult.date()) : nullValue());
    d.poner(QStringLiteral("UNEGOCIO"), grabacion::textoONulo(un));
    QStringList intactas;
    for (const auto& [columna, w] : std::initializer_list<std::pair<const char*, const QWidget*>>{{"CONCEPTO", txtConcepto},
                                                                                                   {"PERIODICIDAD", cboPeriodicidad},
                                                                                                   {"TC", cboTC},
                                                                                                   {"ACTIVO", chkActivo},
                                                                                                   {"FechaUltMov", TxtUltimoMov},
                                                                                                   {"UNEGOCIO", cboUnegocio}})
        if (g.intacta({w})) intactas << QLatin1String(columna);
    if (!g.sinCambiosAjenos(tabla, d.sin(intactas).nombres)) return false;
    // As it stands under the save's lock: a header nobody made is made only for a tab in use; one
    // removed elsewhere since the card read it stays removed, unless the clerk changed the tab.
    const FilaLeida* ahora = g.actual ? g.actual->fila(tabla) : nullptr;
    const FilaLeida* antes = g.mostrada() ? g.leida->fila(tabla) : nullptr;
    if (antes && antes->existe && !(ahora && ahora->existe))
        return (d.sin(intactas).nombres.isEmpty() && lineasComoSeLeyeron(MSFlexGrid3, *g.leida)) ||
               g.cambioAjeno({QStringLiteral("Cptes-Automaticos")});
    if (!(ahora && ahora->existe) && !tabCptesUsado()) return true;
    hayCabecera = true;
    return g.escribirFila(tabla, k, d, Columnas{}, QStringLiteral("UltimoMov"), &cabeceraNueva, intactas);
}


// The lines: one the card read and the clerk changed is updated in place (its raise history
// stays), one the clerk removed deleted, one typed inserted. What the card did not read (an
// account it did not show) is compared with the lines as stored now.
bool FrmMaClientes::grabarLineasCptesAuto(GrabacionCuenta& g, bool cabeceraNueva) {
    const QString tabla = QStringLiteral("MA_CUENTAS_AUTOCPTESDET");
    const QVariantList clave{g.codigo, qlonglong(g.nSucursal)};
    // The lines to compare the grid with, by id: as the card read them, or as stored now.
    QHash<qlonglong, LineaCpteAuto> base;
    if (g.mostrada()) {
        for (const FilaLeida* f : g.leida->filasDe(tabla)) base.insert(f->id.toLongLong(), lineaLeida(*f));
    } else if (!cabeceraNueva) {
        std::unique_ptr<db::Recordset> rs;
        if (!g.ejecutar(QStringLiteral("SELECT Id, DETALLE, IMPORTE, NroUltimaCuota, Cuotas FROM MA_CUENTAS_AUTOCPTESDET"
                                       " WHERE CUENTA = ? AND SUCURSALCUENTA = ?"),
                        clave, QStringLiteral("UltimoMov"), nullptr, &rs))
            return false;
        const Util& u = utilSesion();
        if (rs && rs->isOpen())
            for (; !rs->eof(); rs->moveNext())
                base.insert(rs->value(0).toLongLong(),
                            LineaCpteAuto{u.textOf(rs->value(1)), u.numberOf(u.textOf(rs->value(2))),
                                          long(u.numberOf(u.textOf(rs->value(3)))), long(u.numberOf(u.textOf(rs->value(4))))});
    }
    // A line the clerk changes or removes must be as the card read it.
    auto comoSeLeyo = [&](qlonglong id, const QString& detalle) {
        return g.sinCambiosAjenos(tabla, id, columnasLinea(), QStringLiteral("Cptes-Automaticos: ") + detalle.trimmed());
    };
    QVariantList nuevas;
    QStringList marcasNuevas;
    QSet<qlonglong> vistas;
    for (int r = 1; r < MSFlexGrid3->rowCount(); ++r) {
        const QString detalle = celda(MSFlexGrid3, r, 0);
        if (detalle.trimmed().isEmpty()) continue;
        const LineaCpteAuto l = lineaDeGrilla(MSFlexGrid3, r);
        const qlonglong nid = idLinea(MSFlexGrid3, r);
        if (nid >= 0 && base.contains(nid) && !vistas.contains(nid)) {
            vistas.insert(nid);
            if (base[nid] == l) continue;
            if (!comoSeLeyo(nid, base[nid].detalle)) return false;
            if (!g.ejecutar(QStringLiteral("UPDATE MA_CUENTAS_AUTOCPTESDET SET DETALLE = ?, IMPORTE = ?,"
                                           " NroUltimaCuota = ?, Cuotas = ? WHERE Id = ?"),
                            {l.detalle, l.importe, qlonglong(l.cuota), qlonglong(l.cuotas), nid}, QStringLiteral("UltimoMov")))
                return false;
        } else if (const FilaLeida* ahora = nid >= 0 && g.mostrada() && g.actual ? g.actual->fila(tabla, nid) : nullptr) {
            // Shown, though added after the copy was read: kept as it stands unless the clerk changed it.
            if (lineaLeida(*ahora) == l) continue;
            return g.sinCambiosAjenos(tabla, nid, columnasLinea(), QStringLiteral("Cptes-Automaticos: ") + detalle.trimmed());
        } else {
            nuevas << g.codigo << l.detalle << l.importe << qlonglong(l.cuota) << qlonglong(l.cuotas) << qlonglong(g.nSucursal);
            marcasNuevas << QStringLiteral("(?,?,?,?,?,?)");
        }
    }
    QVariantList quitar;
    for (auto it = base.cbegin(); it != base.cend(); ++it) {
        if (vistas.contains(it.key())) continue;
        if (g.mostrada()) {
            // Removed here and already gone there: nothing left to do.
            if (!g.actual || !g.actual->fila(tabla, it.key())) continue;
            if (!comoSeLeyo(it.key(), it.value().detalle)) return false;
        }
        quitar << it.key();
    }
    if (!quitar.isEmpty() && !g.ejecutar(QStringLiteral("DELETE FROM MA_CUENTAS_AUTOCPTESDET WHERE Id IN (") +
                                             grabacion::marcas(int(quitar.size())) + QStringLiteral(")"),
                                         quitar, QStringLiteral("UltimoMov")))
        return false;
    if (!nuevas.isEmpty() &&
        !g.ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS_AUTOCPTESDET (CUENTA,DETALLE,IMPORTE,NroUltimaCuota,Cuotas,"
                                   "SUCURSALCUENTA) VALUES ") +
                        marcasNuevas.join(QLatin1Char(',')),
                    nuevas, QStringLiteral("UltimoMov")))
        return false;
    return true;
}

// Related documents, only when they were read for this account: each entry keeps its stored row
// (a changed comment updates it, the budget columns stay), an entry added since the read is
// inserted, one the clerk removed deleted. A document another workstation added, changed or
// removed since the card read them stays as it left it; its change of one the clerk changed or
// removed stops the save.
bool FrmMaClientes::grabarDocumentos(GrabacionCuenta& g) {
    std::unique_ptr<db::Recordset> rs;
    if (!g.ejecutar(QStringLiteral("SELECT Id, RUTA_ARCHIVO, OBSERVACIONES FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS"
                                   " WHERE CUENTA = ? AND (ESCONTRATO = 0 AND ESPLANTILLA = 0)"),
                    {g.codigo}, QString(), nullptr, &rs))
        return false;
    QHash<qlonglong, QPair<QString, QString>> guardados;
    if (rs && rs->isOpen())
        for (; !rs->eof(); rs->moveNext())
            guardados.insert(rs->value(0).toLongLong(),
                             qMakePair(utilSesion().textOf(rs->value(1)).trimmed(), utilSesion().textOf(rs->value(2)).trimmed()));
    // A document the clerk changes or removes is as the card read it.
    auto comoSeLeyo = [&](qlonglong id) {
        if (guardados.value(id) == m_documentosLeidos.value(id) && guardados.contains(id)) return true;
        g.fallo = Fallo{ErrorInfo::make(5, mensajeCuentaCambiada({QStringLiteral("Documentos: ") +
                                                                  QFileInfo(m_documentosLeidos.value(id).first).fileName()})),
                        QString(), {}, Fallo::CuentaCambiada};
        return false;
    };
    QSet<qlonglong> vistos;
    QVariantList nuevos;
    QStringList m;
    for (int i = 1; i < ArchivosRelacionados.size(); ++i) {
        const ArchivoRelacionado& a = ArchivosRelacionados[i];
        if (a.Ruta.trimmed().isEmpty()) continue;
        const qlonglong id = a.Id.isValid() && !isNullValue(a.Id) ? a.Id.toLongLong() : -1;
        if (id >= 0 && m_documentosLeidos.contains(id) && !vistos.contains(id)) {
            vistos.insert(id);
            if (m_documentosLeidos[id] == qMakePair(a.Ruta.trimmed(), a.Observaciones.trimmed())) continue;
            if (!comoSeLeyo(id)) return false;
            if (!g.ejecutar(QStringLiteral("UPDATE MA_CUENTAS_ARCHIVOS_RELACIONADOS SET RUTA_ARCHIVO = ?,"
                                           " OBSERVACIONES = ? WHERE Id = ?"),
                            {a.Ruta.trimmed(), grabacion::textoONulo(a.Observaciones.trimmed()), id}, QString()))
                return false;
            continue;
        }
        nuevos << g.codigo << a.Ruta.trimmed() << grabacion::textoONulo(a.Observaciones.trimmed());
        m << QStringLiteral("(?,?,?)");
    }
    QVariantList ids;
    for (auto it = m_documentosLeidos.cbegin(); it != m_documentosLeidos.cend(); ++it) {
        if (vistos.contains(it.key()) || !guardados.contains(it.key())) continue; // kept, or gone already
        if (!comoSeLeyo(it.key())) return false;
        ids << it.key();
    }
    if (!ids.isEmpty() && !g.ejecutar(QStringLiteral("DELETE FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE Id IN (") +
                                          grabacion::marcas(int(ids.size())) + QStringLiteral(")"),
                                      ids, QString()))
        return false;
    if (!nuevos.isEmpty() &&
        !g.ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA,RUTA_ARCHIVO,OBSERVACIONES) VALUES ") +
                        m.join(QLatin1Char(',')),
                    nuevos, QString()))
        return false;
    return true;
}

} // namespace tv
