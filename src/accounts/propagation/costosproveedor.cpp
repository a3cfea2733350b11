#include "accounts/propagation/costosproveedor.h"
#include "common/business/costos.h"
#include "common/store/config.h"
#include "common/text/fechas.h"
#include "common/windows/dll_display.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <vector>

namespace tv {

namespace {

using costos::FilaCosto;

// Both cost reads list their columns alike: one of their own, PorcSeguro, Impuestos, then
// columnasCosto() (the code first), then on PostgreSQL the row's address (kDireccion).
enum ColumnaCosto { kPropia = 0, kPorcSeguro = 1, kImpuestos = 2, kIdArticulo = 3, kPrimeraCosto = 4, kDireccion = 23 };
// The sale-list read: its seven columns, then on PostgreSQL the row's address.
constexpr int kDireccionVenta = 7;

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
    QVariant lista, direccion;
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

// The banner a run shows while it writes: opened for each pass, its bar moved by each statement
// (1 to 31, then again from 1) and the last article written shown. It is drawn (and the window's
// events let through) at most every 40 ms.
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
// articles, their sale-list rows, the cost-list rows with their article), then the writes, one
// set statement for each kind of row. Each step answers false with the error's text kept.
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
                                         QStringLiteral(" FROM V_MA_ARTICULOS A WHERE A.CUENTAPROVEEDOR = ?"),
                                     QStringLiteral("A"));
            if (refusado() || !rs) return errorBase();
            for (; rs->isOpen() && !rs->eof(); rs->moveNext())
                m_articulos.push_back({rs->value(kIdArticulo), rs->value(kPropia), direccion(*rs, kDireccion), filaDe(*rs)});
        }
        if (m_p.respetarMKUP) {
            auto rs = leerBloqueando(
                QStringLiteral("SELECT P.IdArticulo, P.idlista, P.Utilidad, P.PRECIO4, P.CONIVA, A.TasaIVA, A.Exento"
                               " FROM V_MA_Precios P INNER JOIN V_MA_ARTICULOS A ON A.IDARTICULO = P.IdArticulo"
                               " WHERE A.CUENTAPROVEEDOR = ? AND P.TIPOLISTA = 'V'"),
                QStringLiteral("P"));
            if (refusado() || !rs) return errorBase();
            const Util& u = *session().gUtil;
            for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
                Venta v{rs->value(1),           direccion(*rs, kDireccionVenta), monedaDe(rs->value(2)), monedaDe(rs->value(3)),
                        monedaDe(rs->value(5)), rs->value(4).toBool(),           rs->value(6).toBool()};
                m_ventas[u.textOf(rs->value(0))].append(v);
            }
        }
        {
            // (A list row whose article is missing is still read, without the article's columns:
            // only the list rows are locked.)
            auto rs = leerBloqueando(QStringLiteral("SELECT P.idlista, A.PorcSeguro, A.Impuestos, ") +
                                         columnasCosto(QStringLiteral("P")) +
                                         QStringLiteral(" FROM V_MA_Precios P LEFT JOIN V_MA_ARTICULOS A ON A.IDARTICULO = "
                                                        "P.IdArticulo WHERE P.CUENTAPROVEEDOR = ? AND P.TIPOLISTA = 'C'"),
                                     QStringLiteral("P"));
            if (refusado() || !rs) return errorBase();
            for (; rs->isOpen() && !rs->eof(); rs->moveNext())
                m_listas.push_back({rs->value(kIdArticulo), rs->value(kPropia), direccion(*rs, kDireccion), filaDe(*rs)});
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
            articulos.push_back({a.id, a.unidad, a.direccion, costo});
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
                ventas.push_back({a.id, v.lista, v.direccion, precio});
            }
        }
        const bool ok = escribir(Escritura::Articulos, articulos) && escribir(Escritura::Historicos, articulos) &&
                        escribir(Escritura::Ventas, ventas);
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
            listas.push_back(
                {l.id, l.lista, l.direccion,
                 costos::CalcularCostoArticulo(l.fila, m_clase, m_p.d1, m_p.d2, m_p.d3, m_decimales, m_actual, m_hoy)});
        const bool ok = escribir(Escritura::Listas, listas);
        m_avance.cerrar();
        return ok;
    }

private:
    struct Articulo {
        QVariant id, unidad, direccion;
        FilaCosto fila;
    };
    struct FilaLista {
        QVariant id, lista, direccion;
        FilaCosto fila;
    };
    // One row to write: its article, its list (sale and cost lists; the unit for the history), the
    // address of the row read (PostgreSQL) and its new amount.
    struct Escrito {
        QVariant id, lista, direccion;
        Moneda importe = 0;
    };

    // The address PostgreSQL gives a row read (its ctid); none on SQLite.
    QVariant direccion(const db::Recordset& rs, int columna) const {
        return m_c.backend() == db::Backend::PostgreSQL ? rs.value(columna) : QVariant();
    }

    // On PostgreSQL the rows a run reads stay locked until the caller's transaction ends: what the
    // run writes back from them is not changed by another workstation in between. (SQLite writes
    // one transaction at a time: the caller's save already holds the database, and a read made
    // before another's commit cannot be written after it.)
    // Each row read there also brings its address, the ctid of the table `alias` names, as its last
    // column, and only that table's rows are locked (the sale-list read's articles are the run's
    // own, locked by the read before it): a locked row keeps its address until the transaction
    // ends, so the writes find their rows by it instead of comparing codes (by collation) again. (The statement is the backend's once
    // rewritten, with the address and the lock clause the rewriter has no word for; the address
    // goes before the statement's own FROM, the last one: its columns may hold sub-reads.)
    std::unique_ptr<db::Recordset> leerBloqueando(const QString& sql, const QString& alias) {
        m_c.errors().clear();
        if (m_c.backend() != db::Backend::PostgreSQL) return m_c.executeBound(sql, {m_p.proveedor});
        const QStringList nativo = m_c.rewrite(sql);
        const qsizetype desde = nativo.size() == 1 ? nativo.first().lastIndexOf(QLatin1String(" FROM ")) : -1;
        if (desde < 0) {
            db::Error e;
            e.description = QStringLiteral("No se pudo preparar la lectura de costos.");
            m_c.errors().add(e);
            return nullptr;
        }
        const QString texto = nativo.first().left(desde) + QStringLiteral(", ") +
                              db::dialect::detail::quoteNativeName(alias.toUpper()) + QStringLiteral(".ctid") +
                              nativo.first().mid(desde) + QStringLiteral(" FOR UPDATE OF ") +
                              db::dialect::detail::quoteNativeName(alias.toUpper());
        return m_c.executeSingle(texto, {m_p.proveedor}, false);
    }

    // The run's writes: one statement of each kind for all its rows, the rows handed over whole
    // as one bound value (PostgreSQL unnests arrays, SQLite walks a JSON text). Thousands of
    // statements of one row each cost a server round trip and a plan each. PostgreSQL's updates
    // find their rows by the addresses the locked reads gave (leerBloqueando).
    enum class Escritura { Articulos, Historicos, Ventas, Listas };

    static QString sentencia(Escritura e, bool pg) {
        switch (e) {
        case Escritura::Articulos:
            return pg ? QStringLiteral("UPDATE \"V_MA_ARTICULOS\" a SET \"COSTO\" = v.c, \"DTO1\" = ?, \"DTO2\" = ?, "
                                       "\"DTO3\" = ? FROM unnest(?::tid[], ?::text[], ?::numeric[]) AS v(t, l, c) "
                                       "WHERE a.ctid = v.t")
                      : QStringLiteral("UPDATE V_MA_ARTICULOS SET COSTO = j.value ->> 2, dto1 = ?, dto2 = ?, dto3 = ? "
                                       "FROM json_each(?) j WHERE IDARTICULO = j.value ->> 0");
        case Escritura::Historicos:
            return pg ? QStringLiteral("INSERT INTO \"V_MV_PRECIOSHIS\" (\"FECHAHORA\", \"IDARTICULO\", \"IDUNIDAD\", "
                                       "\"COSTO\", \"USUARIO\", \"OBSERVACIONES\") SELECT CAST(? AS timestamp(3)), v.id, v.l, "
                                       "v.c, ?, ? FROM unnest(?::text[], ?::text[], ?::numeric[]) AS v(id, l, c)")
                      : QStringLiteral("INSERT INTO V_MV_PRECIOSHIS (FECHAHORA, IDARTICULO, IDUNIDAD, COSTO, USUARIO, "
                                       "OBSERVACIONES) SELECT ?, j.value ->> 0, j.value ->> 1, j.value ->> 2, ?, ? "
                                       "FROM json_each(?) j");
        case Escritura::Ventas:
            return pg ? QStringLiteral("UPDATE \"V_MA_PRECIOS\" p SET \"DESDETRIGGER\" = 1, \"PRECIO4\" = v.c "
                                       "FROM unnest(?::tid[], ?::text[], ?::numeric[]) AS v(t, l, c) "
                                       "WHERE p.ctid = v.t AND p.\"TIPOLISTA\" = 'V'")
                      : QStringLiteral("UPDATE V_MA_Precios SET DESDETRIGGER = 1, PRECIO4 = j.value ->> 2 FROM json_each(?) j "
                                       "WHERE idlista = j.value ->> 1 AND IdArticulo = j.value ->> 0 AND TIPOLISTA = 'V'");
        case Escritura::Listas:
            return pg ? QStringLiteral("UPDATE \"V_MA_PRECIOS\" p SET \"COSTO\" = v.c, \"DTO1\" = ?, \"DTO2\" = ?, "
                                       "\"DTO3\" = ? FROM unnest(?::tid[], ?::text[], ?::numeric[]) AS v(t, l, c) "
                                       "WHERE p.ctid = v.t AND p.\"TIPOLISTA\" = 'C' AND p.\"CUENTAPROVEEDOR\" = ?")
                      : QStringLiteral("UPDATE V_MA_Precios SET COSTO = j.value ->> 2, dto1 = ?, dto2 = ?, dto3 = ? "
                                       "FROM json_each(?) j WHERE idlista = j.value ->> 1 AND IdArticulo = j.value ->> 0 "
                                       "AND TIPOLISTA = 'C' AND CUENTAPROVEEDOR = ?");
        }
        return {};
    }

    // A text as an element of a PostgreSQL array or a JSON string: quoted, its quotes and
    // backslashes escaped (and, for JSON, the control characters).
    static void citar(QString& out, const QString& texto, bool json) {
        out += QLatin1Char('"');
        for (const QChar ch : texto) {
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\\')) out += QLatin1Char('\\');
            if (json && ch.unicode() < 0x20) {
                out += QStringLiteral("\\u%1").arg(int(ch.unicode()), 4, 16, QLatin1Char('0'));
                continue;
            }
            out += ch;
        }
        out += QLatin1Char('"');
    }

    // One set write of the rows; the rows it wrote are counted. Nothing to write, nothing sent.
    bool escribir(Escritura e, const std::vector<Escrito>& filas) {
        if (filas.empty()) return true;
        const bool pg = m_c.backend() == db::Backend::PostgreSQL;
        const Util& u = *session().gUtil;
        QString ids, listas, importes, json;
        for (const Escrito& f : filas) {
            const QString importe = literalMoneda(f.importe);
            if (pg) {
                if (!ids.isEmpty()) ids += QLatin1Char(','), listas += QLatin1Char(','), importes += QLatin1Char(',');
                citar(ids, u.textOf(e == Escritura::Historicos ? f.id : f.direccion), false);
                if (isNullValue(f.lista)) listas += QStringLiteral("NULL");
                else citar(listas, u.textOf(f.lista), false);
                importes += importe;
            } else {
                json += json.isEmpty() ? QStringLiteral("[[") : QStringLiteral(",[");
                citar(json, u.textOf(f.id), true);
                json += QLatin1Char(',');
                if (isNullValue(f.lista)) json += QStringLiteral("null");
                else citar(json, u.textOf(f.lista), true);
                json += QLatin1Char(',') + importe + QLatin1Char(']');
            }
        }
        QVariantList filasLigadas;
        if (pg)
            filasLigadas = {QLatin1Char('{') + ids + QLatin1Char('}'), QLatin1Char('{') + listas + QLatin1Char('}'),
                            QLatin1Char('{') + importes + QLatin1Char('}')};
        else filasLigadas = {json + QLatin1Char(']')};
        QVariantList valores;
        int* escritas = nullptr;
        switch (e) {
        case Escritura::Articulos: valores = QVariantList{d1, d2, d3} + filasLigadas, escritas = &m_cuenta.articulos; break;
        case Escritura::Historicos:
            valores = QVariantList{m_ahora, session().gUsuarioLogeado, m_obs} + filasLigadas;
            escritas = &m_cuenta.historicos;
            break;
        case Escritura::Ventas: valores = filasLigadas, escritas = &m_cuenta.preciosVenta; break;
        case Escritura::Listas:
            valores = QVariantList{d1, d2, d3} + filasLigadas + QVariantList{m_p.proveedor};
            escritas = &m_cuenta.listasCosto;
            break;
        }
        m_avance.mostrar(filas.back().id);
        m_c.errors().clear();
        const auto rs = m_c.executeSingle(sentencia(e, pg), valores, false);
        if (refusado()) return errorBase();
        *escritas += int(rs ? rs->recordsAffected() : 0);
        return true;
    }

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
