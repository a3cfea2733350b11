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
#include <algorithm>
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

// The banner a run shows while it writes: opened for each pass, its bar counting rows 1 to 31 then
// again from 1. It is drawn (and the window's events let through) at most every 40 ms: drawing
// each of thousands of rows would cost more than the rows themselves, and the eye sees no
// difference.
class Avance {
public:
    ~Avance() { cerrar(); }
    void abrir(const QString& titulo) {
        gCartel().CartelInicio(titulo, 0);
        m_abierto = true;
    }
    void cerrar() {
        if (m_abierto) gCartel().CartelCerrar();
        m_abierto = false;
    }
    void mostrar(const QVariant& id) {
        if (m_contador > 30) m_contador = 0;
        ++m_contador;
        if (m_reloj.isValid() && m_reloj.elapsed() < 40) return;
        m_reloj.start();
        bool cancelado = false;
        // The code without the blanks that right-align it in storage, so that it stands centred.
        gCartel().CartelMostrar(cancelado, QStringLiteral("Espere un Momento Por Favor"), session().gUtil->textOf(id).trimmed(),
                                QString(m_contador, QLatin1Char('|')));
    }

private:
    bool m_abierto = false;
    int m_contador = 0;
    QElapsedTimer m_reloj;
};

// One run over a supplier: the settings checked before anything is written, the three reads (the
// articles, their sale-list rows, the cost-list rows with their article), then the writes, once
// per article or list row. Each step answers false with the error's text kept.
class Repreciado {
public:
    Repreciado(const RepreciosProveedor& p, db::Connection& c)
        : m_p(p), m_c(c), d1(dobleDe(p.d1)), d2(dobleDe(p.d2)), d3(dobleDe(p.d3)) {}

    const QString& error() const { return m_error; }
    const ConteoRepreciado& cuenta() const { return m_cuenta; }

    bool leerAjustes() {
        m_clase = costos::ClaseDePrecio(Cfg(QStringLiteral("ClasePrecioListaProv")));
        if (m_clase == 0)
            return falla(QStringLiteral("La configuración \"ClasePrecioListaProv\" no es una clase de precio de 1 a 8."));
        m_decimales = int(session().gUtil->numberOf(Cfg(QStringLiteral("CantidadDecimalesArticulos"))));
        m_hoy = QDate::currentDate();
        m_ahora = FechaServidor();
        m_obs = QStringLiteral("Modificacion Dto.proveedor %1 %2 %3")
                    .arg(literalMoneda(m_p.d1), literalMoneda(m_p.d2), literalMoneda(m_p.d3));
        return true;
    }

    bool leerFilas() {
        {
            auto rs = leerBloqueando(QStringLiteral("SELECT A.IdUnidad, A.PorcSeguro, A.Impuestos, ") +
                                         columnasCosto(QStringLiteral("A")) +
                                         QStringLiteral(" FROM V_MA_ARTICULOS A WHERE A.CUENTAPROVEEDOR = ?"));
            if (refusado() || !rs) return errorBase();
            for (; rs->isOpen() && !rs->eof(); rs->moveNext())
                m_articulos.push_back({rs->value(kIdArticulo), rs->value(kPropia), filaDe(*rs)});
        }
        if (m_p.respetarMKUP) {
            auto rs = leerBloqueando(
                QStringLiteral("SELECT P.IdArticulo, P.idlista, P.Utilidad, P.PRECIO4, P.CONIVA, A.TasaIVA, A.Exento"
                               " FROM V_MA_Precios P INNER JOIN V_MA_ARTICULOS A ON A.IDARTICULO = P.IdArticulo"
                               " WHERE A.CUENTAPROVEEDOR = ? AND P.TIPOLISTA = 'V'"));
            if (refusado() || !rs) return errorBase();
            const Util& u = *session().gUtil;
            for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
                Venta v{rs->value(1),           monedaDe(rs->value(2)), monedaDe(rs->value(3)),
                        monedaDe(rs->value(5)), rs->value(4).toBool(),  rs->value(6).toBool()};
                m_ventas[u.textOf(rs->value(0))].append(v);
            }
        }
        {
            // (The article's columns by their own reads: a row lock cannot take a missing article.)
            auto rs = leerBloqueando(
                QStringLiteral("SELECT P.idlista, (SELECT A.PorcSeguro FROM V_MA_ARTICULOS A WHERE A.IDARTICULO = P.IdArticulo), "
                               "(SELECT A.Impuestos FROM V_MA_ARTICULOS A WHERE A.IDARTICULO = P.IdArticulo), ") +
                columnasCosto(QStringLiteral("P")) +
                QStringLiteral(" FROM V_MA_Precios P WHERE P.CUENTAPROVEEDOR = ? AND P.TIPOLISTA = 'C'"));
            if (refusado() || !rs) return errorBase();
            for (; rs->isOpen() && !rs->eof(); rs->moveNext())
                m_listas.push_back({rs->value(kIdArticulo), rs->value(kPropia), filaDe(*rs)});
        }
        return true;
    }

    // Each article's cost and discounts, its history row, and its sale lists moved to the new cost
    // plus their mark-up where the price changes by more than a unit. The costs are worked out
    // here, row by row in the order read (the cost arithmetic carries a value from one row to the
    // next); the writes go in sets of rows, a few statements for the whole supplier. The class
    // price the cost comes from is not written: under the reads' locks it is still as read.
    bool grabarArticulos() {
        if (m_articulos.empty()) return true;
        m_avance.abrir(QStringLiteral("Actualizando costos por descuento en proveedor"));
        std::vector<Escrito> articulos, ventas;
        articulos.reserve(m_articulos.size());
        for (const Articulo& a : m_articulos) {
            const Moneda costo = costos::CalcularCostoArticulo(a.fila, m_clase, m_p.d1, m_p.d2, m_p.d3, m_decimales, m_actual,
                                                               m_hoy);
            articulos.push_back({a.id, {}, costo});
            for (const Venta& v : m_ventas.value(session().gUtil->textOf(a.id))) {
                if (v.utilidad <= 0) continue;
                const bool aplicaIva = v.conIva && !v.exento;
                Moneda tasa = v.tasa;
                if (aplicaIva && tasa == 0) {
                    if (!leerTasaGeneral()) return false;
                    tasa = m_piva;
                }
                const Moneda precio = costos::CalPorcUtilidad(costo, v.utilidad, v.precio4, false, aplicaIva, tasa, 0);
                const Moneda diferencia = precio > v.precio4 ? precio - v.precio4 : v.precio4 - precio;
                if (diferencia <= kMonedaUnidad || precio <= 0) continue;
                ventas.push_back({a.id, v.lista, precio});
            }
        }
        const QVariantList dtos{d1, d2, d3};
        const bool ok =
            porTandas(articulos, false,
                      QStringLiteral("UPDATE V_MA_ARTICULOS SET COSTO = v.c, dto1 = ?, dto2 = ?, dto3 = ? FROM (%1) v "
                                     "WHERE V_MA_ARTICULOS.IDARTICULO = v.id"),
                      dtos, {}, m_cuenta.articulos) &&
            porCodigos(articulos,
                       QStringLiteral("INSERT INTO V_MV_PRECIOSHIS (FECHAHORA, IDARTICULO, IDUNIDAD, COSTO, USUARIO, OBSERVACIONES) "
                                      "SELECT ?, IDARTICULO, IdUnidad, COSTO, ?, ? FROM V_MA_ARTICULOS WHERE IDARTICULO IN (%1)"),
                       {m_ahora, session().gUsuarioLogeado, m_obs}, m_cuenta.historicos) &&
            porTandas(ventas, true,
                      QStringLiteral("UPDATE V_MA_Precios SET DESDETRIGGER = 1, PRECIO4 = v.c FROM (%1) v "
                                     "WHERE V_MA_Precios.IdArticulo = v.id AND V_MA_Precios.TIPOLISTA = 'V' "
                                     "AND V_MA_Precios.idlista = v.l"),
                      {}, {}, m_cuenta.preciosVenta);
        m_avance.cerrar();
        return ok;
    }

    // The supplier's cost-list rows, each re-costed on the new discounts.
    bool grabarListas() {
        if (m_listas.empty()) return true;
        m_avance.abrir(QStringLiteral("Actualizando Datos"));
        std::vector<Escrito> listas;
        listas.reserve(m_listas.size());
        for (const FilaLista& l : m_listas)
            listas.push_back({l.id, l.lista,
                              costos::CalcularCostoArticulo(l.fila, m_clase, m_p.d1, m_p.d2, m_p.d3, m_decimales, m_actual,
                                                            m_hoy)});
        const bool ok = porTandas(listas, true,
                                  QStringLiteral("UPDATE V_MA_Precios SET COSTO = v.c, dto1 = ?, dto2 = ?, dto3 = ? FROM (%1) v "
                                                 "WHERE V_MA_Precios.IdArticulo = v.id AND V_MA_Precios.idlista = v.l "
                                                 "AND V_MA_Precios.CUENTAPROVEEDOR = ? AND V_MA_Precios.TIPOLISTA = 'C'"),
                                  {d1, d2, d3}, {m_p.proveedor}, m_cuenta.listasCosto);
        m_avance.cerrar();
        return ok;
    }

private:
    struct Articulo {
        QVariant id, unidad;
        FilaCosto fila;
    };
    // One row to write: its article, its list (cost and sale lists) and its new amount.
    struct Escrito {
        QVariant id, lista;
        Moneda importe = 0;
    };
    // The rows a set statement writes at most: SQLite joins at most 500 selects in one compound.
    static constexpr size_t kTanda = 500;

    // On PostgreSQL the rows a run reads stay locked until the caller's transaction ends: what the
    // run writes back from them is not changed by another workstation in between. (SQLite writes
    // one transaction at a time: the caller's save already holds the database, and a read made
    // before another's commit cannot be written after it.)
    // (The statement is the backend's once rewritten, with the lock clause the rewriter has no word for.)
    std::unique_ptr<db::Recordset> leerBloqueando(const QString& sql) {
        m_c.errors().clear();
        if (m_c.backend() != db::Backend::PostgreSQL) return m_c.executeBound(sql, {m_p.proveedor});
        const QStringList nativo = m_c.rewrite(sql);
        if (nativo.size() != 1) {
            db::Error e;
            e.description = QStringLiteral("No se pudo preparar la lectura de costos.");
            m_c.errors().add(e);
            return nullptr;
        }
        return m_c.executeSingle(nativo.first() + QStringLiteral(" FOR UPDATE"), {m_p.proveedor}, false);
    }

    // The rows in sets, one statement a set: `sql`'s %1 becomes the set as a derived table v with
    // the columns id, l (with `conLista`) and c, its values bound after `antes` and before `despues`.
    bool porTandas(const std::vector<Escrito>& filas, bool conLista, const QString& sql, const QVariantList& antes,
                   const QVariantList& despues, int& escritas) {
        const QString primera = conLista ? QStringLiteral("SELECT CAST(? AS VARCHAR(25)) AS id, CAST(? AS VARCHAR(4)) AS l, "
                                                          "CAST(? AS DECIMAL(19,4)) AS c")
                                         : QStringLiteral("SELECT CAST(? AS VARCHAR(25)) AS id, CAST(? AS DECIMAL(19,4)) AS c");
        const QString otra = conLista ? QStringLiteral(" UNION ALL SELECT ?, ?, ?") : QStringLiteral(" UNION ALL SELECT ?, ?");
        for (size_t desde = 0; desde < filas.size(); desde += kTanda) {
            const size_t hasta = std::min(filas.size(), desde + kTanda);
            QString tabla = primera;
            QVariantList valores = antes;
            for (size_t i = desde; i < hasta; ++i) {
                if (i > desde) tabla += otra;
                valores << filas[i].id;
                if (conLista) valores << filas[i].lista;
                valores << literalMoneda(filas[i].importe);
            }
            valores << despues;
            if (!escribir(sql.arg(tabla), valores, filas[hasta - 1].id, escritas)) return false;
        }
        return true;
    }

    // The same for a statement that needs only the articles' codes: %1 becomes their list.
    bool porCodigos(const std::vector<Escrito>& filas, const QString& sql, const QVariantList& antes, int& escritas) {
        for (size_t desde = 0; desde < filas.size(); desde += kTanda) {
            const size_t hasta = std::min(filas.size(), desde + kTanda);
            QVariantList valores = antes;
            for (size_t i = desde; i < hasta; ++i) valores << filas[i].id;
            QString marcas = QStringLiteral("?");
            marcas += QStringLiteral(", ?").repeated(qsizetype(hasta - desde - 1));
            if (!escribir(sql.arg(marcas), valores, filas[hasta - 1].id, escritas)) return false;
        }
        return true;
    }

    // One set statement; the rows it wrote are counted and the banner shows the last one's article.
    bool escribir(const QString& sql, const QVariantList& valores, const QVariant& ultimo, int& escritas) {
        m_avance.mostrar(ultimo);
        long n = 0;
        m_c.executeBoundKept(sql, valores, &n);
        if (refusado()) return errorBase();
        escritas += int(n);
        return true;
    }
    struct FilaLista {
        QVariant id, lista;
        FilaCosto fila;
    };

    bool falla(const QString& texto) {
        m_error = texto;
        return false;
    }
    bool refusado() const { return !m_c.errors().isEmpty(); }
    bool errorBase() { return falla(m_c.errors().first().description); }
    QString precioClase() const { return QStringLiteral("PRECIO%1").arg(m_clase); }
    // The general VAT rate, read the first time a sale list needs it.
    bool leerTasaGeneral() {
        if (m_pivaLeido) return true;
        if (!costos::TasaGeneral(Cfg(QStringLiteral("piva")), m_piva))
            return falla(QStringLiteral("La configuración \"piva\" no es un número."));
        m_pivaLeido = true;
        return true;
    }

    const RepreciosProveedor& m_p;
    db::Connection& m_c;
    const QVariant d1, d2, d3;
    QString m_error;
    ConteoRepreciado m_cuenta;
    int m_clase = 0, m_decimales = 0;
    QDate m_hoy;
    QDateTime m_ahora;
    QString m_obs;
    bool m_pivaLeido = false;
    Moneda m_piva = 0;
    Moneda m_actual = 0; // carried from one cost to the next, as the cost arithmetic keeps it
    std::vector<Articulo> m_articulos;
    QHash<QString, QList<Venta>> m_ventas;
    std::vector<FilaLista> m_listas;
    Avance m_avance;
};

} // namespace

bool RepreciarProveedor(const RepreciosProveedor& p, QString* error, ConteoRepreciado* conteo) {
    db::Connection& c = session().gDB->gCnn();
    // Any refusal ends the run with false and the caller undoes its whole transaction: no
    // statement here needs undoing alone, so none pays for a savepoint of its own (PostgreSQL).
    // The caller's own way comes back with the run's end.
    struct Deshacer {
        db::Connection& c;
        db::Connection::OnFailure antes;
        ~Deshacer() { c.setOnFailure(antes); }
    } deshacer{c, c.setOnFailure(db::Connection::OnFailure::UndoTransaction)};
    Repreciado r(p, c);
    const bool ok = r.leerAjustes() && r.leerFilas() && r.grabarArticulos() && r.grabarListas();
    if (!ok && error) *error = r.error();
    if (conteo) *conteo = r.cuenta();
    return ok;
}

} // namespace tv
