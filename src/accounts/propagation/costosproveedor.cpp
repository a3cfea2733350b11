#include "accounts/propagation/costosproveedor.h"
#include "common/business/costos.h"
#include "common/store/config.h"
#include "common/text/fechas.h"
#include "common/windows/dll_display.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <vector>

namespace tv {

namespace {

using costos::FilaCosto;

// Both cost reads list their columns alike: one of their own, PorcSeguro, Impuestos, then
// columnasCosto() (the code first).
enum ColumnaCosto { kPropia = 0, kPorcSeguro = 1, kImpuestos = 2, kIdArticulo = 3, kPrimeraCosto = 4 };

// A row's cost columns (nulls as 0 and empty texts), read by position: a run reads thousands of
// rows, and a look-up of each of their 19 columns by name cost more than the row's arithmetic.
FilaCosto filaDe(const db::Recordset& rs) {
    const Util& u = *session().gUtil;
    FilaCosto f;
    int i = kPrimeraCosto;
    f.FhDtoDesde = u.textOf(rs.value(i++));
    f.FhDtoHasta = u.textOf(rs.value(i++));
    for (Moneda& d : f.Dto) d = monedaDe(rs.value(i++));
    for (Moneda& r : f.Rec) r = monedaDe(rs.value(i++));
    for (Moneda& p : f.Precio) p = monedaDe(rs.value(i++));
    f.PorcSeguro = monedaDe(rs.value(kPorcSeguro));
    f.Impuestos = monedaDe(rs.value(kImpuestos));
    return f;
}

struct Venta {
    QVariant lista;
    Moneda utilidad = 0, precio4 = 0, tasa = 0;
    bool conIva = false, exento = false;
};

QString columnasCosto(const QString& alias) {
    QStringList c{QStringLiteral("IdArticulo"), QStringLiteral("FhDtoDesde"), QStringLiteral("FhDtoHasta")};
    for (int i = 4; i <= 9; ++i) c << QStringLiteral("Dto%1").arg(i);
    for (int i = 1; i <= 3; ++i) c << QStringLiteral("Rec%1").arg(i);
    for (int i = 1; i <= 8; ++i) c << QStringLiteral("PRECIO%1").arg(i);
    for (QString& s : c) s = alias + QLatin1Char('.') + s;
    return c.join(QStringLiteral(", "));
}

} // namespace

bool RepreciarProveedor(const RepreciosProveedor& p, QString* error, ConteoRepreciado* conteo) {
    ConteoRepreciado cuenta;
    db::Connection& c = session().gDB->gCnn();
    auto falla = [&](const QString& texto) {
        if (error) *error = texto;
        if (conteo) *conteo = cuenta;
        return false;
    };
    auto refusado = [&]() { return !c.errors().isEmpty(); };
    // Any refusal ends the run with false and the caller undoes its whole transaction: no
    // statement here needs undoing alone, so none pays for a savepoint of its own (PostgreSQL).
    // The caller's own way comes back with the run's end.
    struct Deshacer {
        db::Connection& c;
        db::Connection::OnFailure antes;
        ~Deshacer() { c.setOnFailure(antes); }
    } deshacer{c, c.setOnFailure(db::Connection::OnFailure::UndoTransaction)};
    auto errorBase = [&]() { return falla(c.errors().first().description); };

    // The settings are checked before anything is written.
    const int clase = costos::ClaseDePrecio(Cfg(QStringLiteral("ClasePrecioListaProv")));
    if (clase == 0)
        return falla(QStringLiteral("La configuración \"ClasePrecioListaProv\" no es una clase de precio de 1 a 8."));
    const int decimales = int(session().gUtil->numberOf(Cfg(QStringLiteral("CantidadDecimalesArticulos"))));
    const QString precioClase = QStringLiteral("PRECIO%1").arg(clase);
    bool pivaLeido = false;
    Moneda piva = 0;
    const QDate hoy = QDate::currentDate();
    const QDateTime ahora = FechaServidor();
    const QString obs = QStringLiteral("Modificacion Dto.proveedor %1 %2 %3")
                            .arg(literalMoneda(p.d1), literalMoneda(p.d2), literalMoneda(p.d3));
    const QVariant d1 = dobleDe(p.d1), d2 = dobleDe(p.d2), d3 = dobleDe(p.d3);

    // The three reads: the articles, their sale-list rows, the cost-list rows with their article.
    struct Articulo {
        QVariant id, unidad;
        FilaCosto fila;
    };
    std::vector<Articulo> articulos;
    {
        auto rs = c.executeBound(QStringLiteral("SELECT A.IdUnidad, A.PorcSeguro, A.Impuestos, ") + columnasCosto(QStringLiteral("A")) +
                                     QStringLiteral(" FROM V_MA_ARTICULOS A WHERE A.CUENTAPROVEEDOR = ?"),
                                 {p.proveedor});
        if (refusado() || !rs) return errorBase();
        for (; rs->isOpen() && !rs->eof(); rs->moveNext())
            articulos.push_back({rs->value(kIdArticulo), rs->value(kPropia), filaDe(*rs)});
    }
    QHash<QString, QList<Venta>> ventas;
    if (p.respetarMKUP) {
        auto rs = c.executeBound(QStringLiteral("SELECT P.IdArticulo, P.idlista, P.Utilidad, P.PRECIO4, P.CONIVA, A.TasaIVA, A.Exento"
                                                " FROM V_MA_Precios P INNER JOIN V_MA_ARTICULOS A ON A.IDARTICULO = P.IdArticulo"
                                                " WHERE A.CUENTAPROVEEDOR = ? AND P.TIPOLISTA = 'V'"),
                                 {p.proveedor});
        if (refusado() || !rs) return errorBase();
        const Util& u = *session().gUtil;
        for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
            Venta v{rs->value(1), monedaDe(rs->value(2)), monedaDe(rs->value(3)), monedaDe(rs->value(5)),
                    rs->value(4).toBool(), rs->value(6).toBool()};
            ventas[u.textOf(rs->value(0))].append(v);
        }
    }
    struct FilaLista {
        QVariant id, lista;
        FilaCosto fila;
    };
    std::vector<FilaLista> listas;
    {
        auto rs = c.executeBound(QStringLiteral("SELECT P.idlista, A.PorcSeguro, A.Impuestos, ") + columnasCosto(QStringLiteral("P")) +
                                     QStringLiteral(" FROM V_MA_Precios P LEFT JOIN V_MA_ARTICULOS A ON A.IDARTICULO = P.IdArticulo"
                                                    " WHERE P.CUENTAPROVEEDOR = ? AND P.TIPOLISTA = 'C'"),
                                 {p.proveedor});
        if (refusado() || !rs) return errorBase();
        for (; rs->isOpen() && !rs->eof(); rs->moveNext())
            listas.push_back({rs->value(kIdArticulo), rs->value(kPropia), filaDe(*rs)});
    }

    // The writes go once per article or list row: each is planned once for the session.
    const QString sqlArticulo = QStringLiteral("UPDATE V_MA_ARTICULOS SET COSTO = ?, ") + precioClase +
                                QStringLiteral(" = ?, dto1 = ?, dto2 = ?, dto3 = ? WHERE IDARTICULO = ?");
    const QString sqlHistorico = QStringLiteral("INSERT INTO V_MV_PRECIOSHIS (FECHAHORA, IDARTICULO, IDUNIDAD, COSTO, USUARIO,"
                                                " OBSERVACIONES) VALUES (?, ?, ?, ?, ?, ?)");
    const QString sqlVenta = QStringLiteral("UPDATE V_MA_Precios SET DESDETRIGGER = 1, PRECIO4 = ?"
                                            " WHERE IdArticulo = ? AND TIPOLISTA = 'V' AND idlista = ?");
    const QString sqlLista = QStringLiteral("UPDATE V_MA_Precios SET COSTO = ?, ") + precioClase +
                             QStringLiteral(" = ?, dto1 = ?, dto2 = ?, dto3 = ?"
                                            " WHERE IdArticulo = ? AND idlista = ? AND CUENTAPROVEEDOR = ? AND TIPOLISTA = 'C'");

    // The banner's bar counts rows across both passes, 1 to 31 then again from 1. It is drawn (and
    // the window's events let through) at most every 40 ms: drawing each of thousands of rows
    // would cost more than the rows themselves, and the eye sees no difference.
    int contador = 0;
    QElapsedTimer reloj;
    auto mostrar = [&](const QVariant& id) {
        if (contador > 30) contador = 0;
        ++contador;
        if (reloj.isValid() && reloj.elapsed() < 40) return;
        reloj.start();
        bool cancelado = false;
        // The code without the blanks that right-align it in storage, so that it stands centred.
        gCartel().CartelMostrar(cancelado, QStringLiteral("Espere un Momento Por Favor"), session().gUtil->textOf(id).trimmed(),
                                QString(contador, QLatin1Char('|')));
    };
    struct Cartel {
        bool abierto = false;
        void abrir(const QString& titulo) {
            gCartel().CartelInicio(titulo, 0);
            abierto = true;
        }
        void cerrar() {
            if (abierto) gCartel().CartelCerrar();
            abierto = false;
        }
        ~Cartel() { cerrar(); }
    } cartel;

    Moneda actual = 0;
    if (!articulos.empty()) cartel.abrir(QStringLiteral("Actualizando costos por descuento en proveedor"));
    for (const Articulo& a : articulos) {
        mostrar(a.id);
        const Moneda costo = costos::CalcularCostoArticulo(a.fila, clase, p.d1, p.d2, p.d3, decimales, actual, hoy);
        const QVariant pc = dobleDe(a.fila.Precio[size_t(clase - 1)]);
        c.executeBoundKept(sqlArticulo, {dobleDe(costo), pc, d1, d2, d3, a.id});
        if (refusado()) return errorBase();
        ++cuenta.articulos;
        c.executeBoundKept(sqlHistorico, {ahora, a.id, a.unidad, dobleDe(costo), session().gUsuarioLogeado, obs});
        if (refusado()) return errorBase();
        ++cuenta.historicos;
        for (const Venta& v : ventas.value(session().gUtil->textOf(a.id))) {
            if (v.utilidad <= 0) continue;
            const bool aplicaIva = v.conIva && !v.exento;
            Moneda tasa = v.tasa;
            if (aplicaIva && tasa == 0) {
                if (!pivaLeido) {
                    if (!costos::TasaGeneral(Cfg(QStringLiteral("piva")), piva))
                        return falla(QStringLiteral("La configuración \"piva\" no es un número."));
                    pivaLeido = true;
                }
                tasa = piva;
            }
            const Moneda precio = costos::CalPorcUtilidad(costo, v.utilidad, v.precio4, false, aplicaIva, tasa, 0);
            const Moneda diferencia = precio > v.precio4 ? precio - v.precio4 : v.precio4 - precio;
            if (diferencia <= kMonedaUnidad || precio <= 0) continue;
            c.executeBoundKept(sqlVenta, {dobleDe(precio), a.id, v.lista});
            if (refusado()) return errorBase();
            ++cuenta.preciosVenta;
        }
    }
    cartel.cerrar();
    if (!listas.empty()) cartel.abrir(QStringLiteral("Actualizando Datos"));
    for (const FilaLista& l : listas) {
        mostrar(l.id);
        const Moneda costo = costos::CalcularCostoArticulo(l.fila, clase, p.d1, p.d2, p.d3, decimales, actual, hoy);
        c.executeBoundKept(sqlLista, {dobleDe(costo), dobleDe(l.fila.Precio[size_t(clase - 1)]), d1, d2, d3, l.id, l.lista,
                                  p.proveedor});
        if (refusado()) return errorBase();
        ++cuenta.listasCosto;
    }
    if (conteo) *conteo = cuenta;
    return true;
}

} // namespace tv
