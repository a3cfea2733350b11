// The article window's save (F2): an article the window names by its barcode or description is
// updated, any other gets a new code. Everything the save writes runs in one transaction with
// bound values: a failure leaves the database as it was and the window as typed. Only after the
// commit are the picture files stored and the row handed to the replicas; neither undoes a save.
#include "accounts/card/propagacion.h"
#include "articles/codigosarticulo.h"
#include "articles/frmartalta.h"
#include "articles/frmartalta_grabar_p.h"
#include "articles/frmartalta_p.h"
#include "articles/modarticulos.h"
#include "common/business/thumbnails.h"
#include "common/store/config.h"
#include "data/filaleida.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "common/text/fechas.h"
#include "data/cachesesion.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "platform/util.h"
#include "platform/variant.h"
#include "ui/registro/controles.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <array>
#include <cmath>

namespace tv {

namespace {

// A save's writes whose answer nothing waits for before the commit go out together, in order,
// when the save next needs an answer from the server and before it commits: on a server in one
// round trip instead of one each (SQLite runs them one by one, as they were written). A write may
// leave a follow-up for the rows it wrote (a row made when the update found none), itself sent
// in turn. Only inside the save's transaction, which any failure undoes whole.
class Tanda {
public:
    using Despues = grabarticulo::Despues;
    // The write's number, to tell which one failed.
    int agregar(const QString& sql, const QVariantList& valores, Despues despues = {}) {
        m_sentencias.append({sql, valores});
        m_despues.push_back(std::move(despues));
        return m_hechas + int(m_despues.size()) - 1;
    }
    // Sends what waits (nothing when nothing does); a failure raises with the server's text and
    // fallida() is the failed write's number.
    void enviar() {
        while (!m_sentencias.isEmpty()) {
            const QList<db::Connection::Together> sentencias = std::exchange(m_sentencias, {});
            const std::vector<Despues> despues = std::exchange(m_despues, {});
            const int primera = std::exchange(m_hechas, m_hechas + int(despues.size()));
            db::Connection& c = cnnSesion();
            int fallo = -1;
            const auto rs = c.executeBoundTogether(sentencias, true, false, &fallo);
            if (!c.errors().isEmpty()) {
                m_fallida = fallo < 0 ? -1 : primera + fallo;
                throw errorDeConexion(c);
            }
            for (size_t i = 0; i < despues.size(); ++i)
                if (despues[i]) despues[i](i < rs.size() && rs[i] ? rs[i]->recordsAffected() : -1);
        }
    }
    int fallida() const { return m_fallida; }

private:
    QList<db::Connection::Together> m_sentencias;
    std::vector<Despues> m_despues;
    int m_hechas = 0, m_fallida = -1;
};

// The open save's writes waiting to go (none outside a save's transaction).
Tanda* g_tanda = nullptr;

// What waits goes before any statement that reads an answer: the statements run in the order the
// save wrote them.
void enviarPendientes() {
    if (g_tanda) g_tanda->enviar();
}

// One statement with its values bound; a failure raises with the server's text. afectadas gets
// the rows it wrote.
// The save sends the same few statements save after save: the backend keeps their plans.
std::unique_ptr<db::Recordset> ejecutar(const QString& sql, const QVariantList& valores = {}, long* afectadas = nullptr) {
    enviarPendientes();
    auto rs = sentenciaLigada(sql, valores);
    if (afectadas) *afectadas = rs ? rs->recordsAffected() : -1;
    return rs;
}

// The first column of the first row (primerValorLigado), read after what the save wrote before it.
QVariant leerUno(const QString& sql, const QVariantList& valores) {
    enviarPendientes();
    return primerValorLigado(sql, valores);
}

// The transaction's last statement, carrying its commit: on a server both go in one round trip.
// On failure (the statement's or the commit's) the transaction is already rolled back when this
// raises.
void ejecutarConfirmando(const QString& sql, const QVariantList& valores) {
    enviarPendientes();
    db::Connection& c = cnnSesion();
    c.executeBoundCommit(sql, valores, true);
    if (!c.errors().isEmpty()) throw errorDeConexion(c);
}

// A text as typed; blank is the empty text, never Null.
QVariant textoGuardado(const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

} // namespace

namespace grabarticulo {

// A write whose answer the save does not wait for: with the save's others when a save is open on
// a connection that sends statements together, at once otherwise (SQLite runs them one by one
// all the same: waiting would only cost the keeping). `despues` gets the rows it wrote.
void diferir(const QString& sql, const QVariantList& valores, Despues despues) {
    if (g_tanda && cnnSesion().sendsTogether()) {
        g_tanda->agregar(sql, valores, std::move(despues));
        return;
    }
    long n = 0;
    ejecutar(sql, valores, &n);
    if (despues) despues(n);
}

// The stored row, read after what the save wrote before it.
std::optional<FilaLeida> leerFilaAlDia(db::Connection& cn, const QString& tabla, const QStringList& claves,
                                       const QVariantList& valores, bool bloquear) {
    enviarPendientes();
    return leerFila(cn, tabla, claves, valores, bloquear);
}

// A blank code is stored as Null: it names no row of its table (no unit, brand, rubro, supplier),
// and a join or a look-up on it must find nothing. Texts that are only texts (descriptions, the
// picture path, the supplier's own article code) are stored as typed, blank included: the suite's
// other programs compare them with ''.
QVariant textoONulo(const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s); }
QString fit(const QString& s, int n) { return s.trimmed().isEmpty() ? QString() : utilSesion().fitTo(s.trimmed(), n); }


// Another workstation changed what the save would write back since the window showed it: the
// clerk is told, nothing is written and the window keeps what was typed.
[[noreturn]] void rechazarCambioAjeno(const QString& que) {
    throw Rechazo{QStringLiteral("Otra estación de trabajo modificó ") + que +
                      QStringLiteral(" desde que se mostró en la ventana.\r\n\r\nEl artículo no se grabó, para no borrar "
                                     "esos cambios; nada quedó grabado a medias. Lo escrito sigue en la ventana: vuelva a "
                                     "leer el artículo para ver sus datos actuales y repita su cambio."),
                  QStringLiteral("Aviso al operador"), vbOKOnly | vbExclamation};
}

// Whether the clerk changed a box since the load showed the article (every box counts as typed
// when the window shows no article it read).
bool cajaCambiada(FrmArtAlta& f, const ArticuloLeido* leido, const QString& campo) {
    if (!leido) return true;
    const QLineEdit* e = f.caja(campo);
    for (const auto& [caja, texto] : leido->cajas)
        if (caja == e) return e->text().trimmed() != texto;
    return true;
}

} // namespace grabarticulo

namespace {

using grabarticulo::cajaCambiada;
using grabarticulo::diferir;
using grabarticulo::fit;
using grabarticulo::leerFilaAlDia;
using grabarticulo::rechazarCambioAjeno;
using grabarticulo::Rechazo;
using grabarticulo::textoONulo;

// A price class becomes part of a column name ("PRECIO" + class): only the classes the tables
// have are taken.
QString clase(const QString& valor) {
    const QString c = valor.trimmed().isEmpty() ? QStringLiteral("1") : valor.trimmed();
    bool ok = false;
    const int n = c.toInt(&ok);
    if (!ok || n < 1 || n > 8) throw RuntimeError(5, QStringLiteral("La clase de precio configurada no es valida: ") + c);
    return QString::number(n);
}

// A statement of column/value pairs, the values bound.
// A column's value may also be an expression of ours with its own marks (the server's date, a
// value read from another table in the same statement).
struct Pares {
    QStringList columnas;
    QStringList marcas;
    QVariantList valores;
    void add(const QString& c, const QVariant& v) { agregar(c, QStringLiteral("?"), {v}); }
    void expresion(const QString& c, const QString& sql, const QVariantList& v = {}) { agregar(c, sql, v); }
    void agregar(const QString& c, const QString& marca, const QVariantList& v) {
        // A column named twice (a retail cost class equal to the sale class) keeps its first value.
        // (Names of another length are passed by without comparing their letters.)
        for (const QString& x : std::as_const(columnas))
            if (x.size() == c.size() && x.compare(c, Qt::CaseInsensitive) == 0) return;
        columnas << c;
        marcas << marca;
        valores << v;
    }
    void reservar(qsizetype n) {
        columnas.reserve(n);
        marcas.reserve(n);
        valores.reserve(n);
    }
    void quitarPrimera() {
        valores = valores.mid(marcas.first().count(QLatin1Char('?')));
        columnas.removeFirst();
        marcas.removeFirst();
    }
    QString insercion(const QString& tabla) const {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, columnas.join(','), marcas.join(','));
    }
    // `ultima`: the transaction's last statement, which commits it too.
    void insertar(const QString& tabla, bool ultima = false) const {
        if (ultima) ejecutarConfirmando(insercion(tabla), valores);
        else ejecutar(insercion(tabla), valores);
    }
    // With the save's other writes (diferir); `despues` gets the rows it wrote.
    // (The text is put together in one buffer: a save writes two such statements.)
    void actualizar(const QString& tabla, const QString& condicion, const QVariantList& claves,
                    Tanda::Despues despues = {}) const {
        qsizetype largo = tabla.size() + condicion.size() + 20;
        for (qsizetype i = 0; i < columnas.size(); ++i) largo += columnas[i].size() + marcas[i].size() + 4;
        QString sql;
        sql.reserve(largo);
        sql += QLatin1String("UPDATE ") + tabla + QLatin1String(" SET ");
        for (qsizetype i = 0; i < columnas.size(); ++i) {
            if (i > 0) sql += QLatin1Char(',');
            sql += columnas[i] + QLatin1String(" = ") + marcas[i];
        }
        sql += QLatin1String(" WHERE ") + condicion;
        QVariantList todos;
        todos.reserve(valores.size() + claves.size());
        todos << valores << claves;
        diferir(sql, todos, std::move(despues));
    }
};

// The name of a price list, read by the statement that writes it.
const char* const kNombreLista = "(SELECT MAX(Nombre) FROM V_MA_PRECIOSCAB WHERE IdLista = ?)";

} // namespace

// ---- the form's values -----------------------------------------------------------------------

namespace {

QString texto(FrmArtAlta& f, const char* campo) {
    QLineEdit* e = f.caja(QLatin1String(campo));
    return e ? e->text() : QString();
}

QString descripcionDe(FrmArtAlta& f, const QString& campo) {
    QLineEdit* d = f.descDe(campo);
    return d ? d->text() : QString();
}

// What the window holds: the boxes, read once per save (the settings come with the save's first
// read, leerAlComenzar).
ValoresArticulo leerCajas(FrmArtAlta& f) {
    ValoresArticulo v;
    v.barra = texto(f, "Codigo").trimmed();
    v.descripcion = texto(f, "Descripcion").trimmed();
    v.rubro = texto(f, "IdRubro").trimmed();
    v.tipo = texto(f, "IdTipo").trimmed();
    v.unidad = texto(f, "IdUnidad").trimmed();
    v.familia = texto(f, "IdFamilia").trimmed();
    v.proveedor = texto(f, "CuentaProveedor").trimmed();
    v.codProveedor = texto(f, "CodigoArtProveedor").trimmed();
    v.ruta = texto(f, "RutaImagen").trimmed();
    v.tasa = texto(f, "TasaIVA").trimmed();
    v.costo = utilSesion().numberOf(texto(f, "Costo").trimmed());
    v.precio = utilSesion().numberOf(texto(f, "Precio").trimmed());
    v.utilidad = utilSesion().numberOf(texto(f, "Utl_P1").trimmed());
    v.descRubro = descripcionDe(f, QStringLiteral("IdRubro"));
    v.descTipo = descripcionDe(f, QStringLiteral("IdTipo"));
    v.descUnidad = descripcionDe(f, QStringLiteral("IdUnidad"));
    if (QCheckBox* c = f.chkCampo(QStringLiteral("Exento"))) v.exento = c->checkState() != Qt::Unchecked ? 1 : 0;
    if (QCheckBox* c = f.chkCampo(QStringLiteral("Pesable"))) {
        v.pesable = c->checkState() != Qt::Unchecked ? 1 : 0;
        v.pesableMarcado = c->checkState() == Qt::Checked;
    }
    return v;
}

// The settings the save goes by.
const QStringList& clavesDeGrabacion() {
    static const QStringList claves{QStringLiteral("ClasePrecioVenta"), QStringLiteral("ClasePrecioListaProv"),
                                    QStringLiteral("Zirk_ListaPR"), QStringLiteral("CodigoBarraAutomatico")};
    return claves;
}

void tomarAjustes(FrmArtAlta& f, ValoresArticulo& v, const QStringList& ajustes) {
    v.n = clase(ajustes[0]);
    f.ClasePrecio = v.n;
    if (f.ModoRetail) v.m = clase(ajustes[1]);
    v.lista = ajustes[2];
    v.barraAutomatica = CfgEsSiRecortado(ajustes[3]);
}

// The save's first reads, inside its transaction (what they read is what the save writes over):
// the settings it goes by and, when `busqueda` is given, the look-up of the article it writes,
// whose rows this returns. On a server both go in one round trip with the transaction's BEGIN.
std::unique_ptr<db::Recordset> leerAlComenzar(FrmArtAlta& f, ValoresArticulo& v, const QString& busqueda,
                                              const QVariantList& valores) {
    const QStringList& claves = clavesDeGrabacion();
    const std::optional<LecturaCfgVarias> ajustes = lecturaCfgVarias(claves);
    if (!ajustes) {
        // (The sales programs keep their settings cached.)
        tomarAjustes(f, v, CfgVarias(claves));
        return busqueda.isEmpty() ? nullptr : ejecutar(busqueda, valores);
    }
    enviarPendientes();
    QList<db::Connection::Together> lecturas{{ajustes->sql, ajustes->claves}};
    if (!busqueda.isEmpty()) lecturas.append({busqueda, valores});
    db::Connection& c = cnnSesion();
    auto rs = c.executeBoundTogether(lecturas, true, false);
    if (!c.errors().isEmpty() || rs.empty() || !rs.front()) throw errorDeConexion(c);
    tomarAjustes(f, v, valoresCfgVarias(claves, *rs.front()));
    return busqueda.isEmpty() ? nullptr : std::move(rs.back());
}

// The article the window read is no longer there: nothing is written back, the clerk is told and
// the window keeps what was typed.
[[noreturn]] void rechazarBorrado() {
    throw Rechazo{QStringLiteral("Otra estación de trabajo borró este artículo desde que se mostró en la ventana.\r\n\r\n"
                                 "El artículo no se grabó. Lo escrito sigue en la ventana."),
                  QStringLiteral("Aviso al operador"), vbOKOnly | vbExclamation};
}

bool marcaCambiada(FrmArtAlta& f, const ArticuloLeido* leido, const QString& campo) {
    if (!leido) return true;
    const QCheckBox* c = f.chkCampo(campo);
    for (const auto& [marca, marcada] : leido->marcas)
        if (marca == c) return (c->checkState() != Qt::Unchecked) != marcada;
    return c != nullptr;
}

// A scale article without barcode carries its code, zero-filled to the configured length.
void barraDePesable(FrmArtAlta& f, ValoresArticulo& v, const QString& codigo) {
    if (!v.pesableMarcado || !v.barra.isEmpty()) return;
    const QString c = codigo.trimmed();
    v.barra = f.LargoCodigo > c.size() ? c.rightJustified(f.LargoCodigo, QLatin1Char('0')) : c;
    if (QLineEdit* e = f.caja(QStringLiteral("Codigo"))) e->setText(v.barra);
}

// "CodigoBarraAutomatico": an article without barcode gets its row number as one.
void barraAutomatica(const ValoresArticulo& v, const QString& codigo25) {
    if (!v.barraAutomatica) return;
    auto rs = ejecutar(QStringLiteral("SELECT id, CodigoBarra FROM V_MA_ARTICULOS WHERE IDARTICULO = ?"), {codigo25});
    if (!rs || rs->eof()) return;
    const QString id = utilSesion().textOf(rs->value(0)).trimmed();
    if (id.isEmpty() || !utilSesion().textOf(rs->value(1)).trimmed().isEmpty()) return;
    ejecutar(QStringLiteral("UPDATE V_MA_ARTICULOS SET CodigoBarra = ?, DesdeTrigger = 1 WHERE IDARTICULO = ?"),
             {utilSesion().fitTo(id, 25), codigo25});
}

// The article's row in a sale list, written when the article is new. Without an automatic barcode
// to write after it, it is the save's last statement and carries the commit.
void insertarPrecio(const ValoresArticulo& v, const QString& codigo25, const QString& lista, const QString& tipoLista) {
    if (lista.isEmpty()) return;
    Pares p;
    p.add(QStringLiteral("IDLISTA"), lista);
    p.add(QStringLiteral("DESDETRIGGER"), 0);
    p.add(QStringLiteral("descripcionarticulo"), textoGuardado(v.descripcion));
    p.add(QStringLiteral("IdArticulo"), codigo25);
    p.add(QStringLiteral("ConIVA"), 1);
    p.add(QStringLiteral("TipoLista"), tipoLista);
    p.expresion(QStringLiteral("Nombre"), QLatin1String(kNombreLista), {lista});
    p.add(QStringLiteral("Costo"), v.costo);
    p.add(QStringLiteral("Utilidad"), v.utilidad);
    p.add(QStringLiteral("PRECIO") + v.n, v.precio);
    p.add(QStringLiteral("PRECIO") + v.m, v.costo);
    p.add(QStringLiteral("IDMONEDA"), QStringLiteral("   1"));
    p.add(QStringLiteral("RUBRO"), textoONulo(v.rubro));
    p.add(QStringLiteral("Idunidad"), textoONulo(v.unidad));
    p.insertar(QStringLiteral("V_MA_PRECIOS"), !v.barraAutomatica);
}

// The new article's row: the codes and values typed, fitted as the table keeps them.
Pares filaNueva(const ValoresArticulo& v, const QString& codigo25) {
    Pares p;
    p.add(QStringLiteral("IdArticulo"), codigo25);
    p.add(QStringLiteral("DesdeTrigger"), 0);
    p.add(QStringLiteral("CodigoBarra"), textoONulo(fit(v.barra, 25)));
    p.add(QStringLiteral("Descripcion"), v.descripcion);
    p.add(QStringLiteral("IdUnidad"), textoONulo(v.unidad));
    p.add(QStringLiteral("UsaSerie"), 0);
    p.add(QStringLiteral("UsaLote"), 0);
    p.add(QStringLiteral("Exento"), v.exento);
    p.add(QStringLiteral("Suspendido"), 0);
    p.add(QStringLiteral("Pesable"), v.pesable);
    p.add(QStringLiteral("idTipo"), textoONulo(v.tipo));
    p.add(QStringLiteral("idRubro"), textoONulo(v.rubro));
    // The server's date and time, read by the insert itself.
    p.expresion(QStringLiteral("fhultimocosto"), QStringLiteral("GETDATE()"));
    p.expresion(QStringLiteral("fhalta"), QStringLiteral("GETDATE()"));
    p.add(QStringLiteral("Costo"), v.costo);
    p.add(QStringLiteral("precio") + v.n, v.precio);
    if (!v.m.isEmpty()) p.add(QStringLiteral("precio") + v.m, v.costo);
    p.add(QStringLiteral("TasaIVA"), v.tasa.isEmpty() ? QVariant() : QVariant(utilSesion().numberOf(v.tasa)));
    p.add(QStringLiteral("CuentaProveedor"), textoONulo(v.proveedor));
    p.add(QStringLiteral("CodigoArtProveedor"), textoGuardado(fit(v.codProveedor, 25)));
    p.add(QStringLiteral("RutaImagen"), textoGuardado(v.ruta));
    return p;
}

// The price list of this program: none in the purchases program, else the configured sale list.
QString listaDePrecios(FrmArtAlta& f, const ValoresArticulo& v) {
    if (EsProgramaCompras()) {
        f.pIdLista.clear();
        return QString();
    }
    f.pIdLista = v.lista;
    return fit(f.pIdLista, 4);
}

// What a save writes to the article's row and to its row of the sale list. For an article the
// window read: only what the clerk changed since the load, and only after the stored rows were
// compared with the copy the load took. Otherwise (a new article, or one the window names without
// having read it) every value the window holds, as typed.
class CambiosArticulo {
public:
    CambiosArticulo(FrmArtAlta& f, const ValoresArticulo& v, const ArticuloLeido* leido, bool modificando)
        : m_v(v), m_leido(leido) {
        const auto caja = [&](const char* campo) { return cajaCambiada(f, leido, QLatin1String(campo)); };
        const bool precio = caja("Precio") || (leido && leido->clase != v.n);
        const bool costo = caja("Costo");
        struct Columna {
            bool cambiada;
            QString nombre;
            QVariant valor;
        };
        const QString m = v.m.isEmpty() ? QString() : QStringLiteral("Precio") + v.m;
        const Columna columnas[] = {
            {caja("Descripcion"), QStringLiteral("Descripcion"), v.descripcion},
            {precio, QStringLiteral("Precio") + v.n, v.precio},
            {caja("IdUnidad"), QStringLiteral("IdUnidad"), textoONulo(v.unidad)},
            {caja("IdRubro"), QStringLiteral("IdRubro"), textoONulo(v.rubro)},
            {caja("IdTipo"), QStringLiteral("IdTipo"), textoONulo(v.tipo)},
            {caja("IdFamilia"), QStringLiteral("IdFamilia"), textoONulo(v.familia)},
            {costo, m, v.costo},
            {costo, QStringLiteral("Costo"), v.costo},
            // An article found by its description with no barcode typed keeps the stored one.
            {caja("Codigo") && !(modificando && v.barra.isEmpty()), QStringLiteral("CodigoBarra"), textoONulo(fit(v.barra, 25))},
            {caja("TasaIVA"), QStringLiteral("TasaIVA"), v.tasa.isEmpty() ? QVariant() : QVariant(utilSesion().numberOf(v.tasa))},
            {caja("CodigoArtProveedor"), QStringLiteral("CodigoArtProveedor"), textoGuardado(fit(v.codProveedor, 25))},
            {caja("CuentaProveedor"), QStringLiteral("CuentaProveedor"), textoONulo(v.proveedor)},
            {caja("RutaImagen"), QStringLiteral("RutaImagen"), textoGuardado(v.ruta)},
            {marcaCambiada(f, leido, QStringLiteral("Exento")), QStringLiteral("Exento"), v.exento},
            {marcaCambiada(f, leido, QStringLiteral("Pesable")), QStringLiteral("Pesable"), v.pesable},
        };
        m_comparadas.reserve(qsizetype(std::size(columnas)));
        articulo.reservar(qsizetype(std::size(columnas)) + 1);
        for (const Columna& c : columnas) {
            if (c.nombre.isEmpty()) continue;
            m_comparadas << c.nombre;
            if (c.cambiada) articulo.add(c.nombre, c.valor);
        }
        if (!articulo.columnas.isEmpty()) articulo.add(QStringLiteral("DESDETRIGGER"), 0);
        // The sale list's row: its price, the cost, mark-up, description and codes it repeats.
        if (precio) m_precio.add(QStringLiteral("PRECIO") + v.n, v.precio);
        if (costo) {
            m_precio.add(QStringLiteral("Costo"), v.costo);
            if (!m.isEmpty()) m_precio.add(m, v.costo);
        }
        if (caja("Utl_P1")) m_precio.add(QStringLiteral("UTILIDAD"), v.utilidad);
        if (caja("Descripcion")) m_precio.add(QStringLiteral("DESCRIPCIONARTICULO"), textoGuardado(v.descripcion));
        if (caja("IdRubro")) m_precio.add(QStringLiteral("RUBRO"), textoONulo(v.rubro));
        if (caja("IdUnidad")) m_precio.add(QStringLiteral("Idunidad"), textoONulo(v.unidad));
    }

    Pares articulo;

    // The article's row under its lock, as the load read it in every column the window shows;
    // otherwise the save stops, the clerk told what changed.
    void comprobarArticulo(const QString& codigo25) const {
        if (!m_leido || articulo.columnas.isEmpty()) return;
        db::Connection& cn = cnnSesion();
        const std::optional<FilaLeida> actual = leerFilaAlDia(cn, QStringLiteral("V_MA_ARTICULOS"),
                                                              {QStringLiteral("IDARTICULO")}, {codigo25}, true);
        if (!actual) throw errorDeConexion(cn);
        if (!actual->existe) rechazarBorrado();
        const FilaLeida leida = m_leido->fila();
        const QStringList cambiadas = columnasCambiadas(&leida, &*actual, m_comparadas);
        if (!cambiadas.isEmpty())
            rechazarCambioAjeno(QStringLiteral("este artículo (") + cambiadas.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }

    // The article's row of the sale list: updated, or made when the article has none there. The
    // row keeps its currency: a price row in another currency stays in it. For an article the
    // window read, the price it showed from the list is compared first.
    void escribirPrecio(const QString& codigo25, const QString& lista, const QString& tipoLista) const {
        if (m_leido && m_precio.columnas.isEmpty()) return;
        Pares pr = m_precio;
        if (!m_leido) {
            pr = {};
            pr.expresion(QStringLiteral("NOMBRE"), QLatin1String(kNombreLista), {lista});
            pr.add(QStringLiteral("PRECIO") + m_v.n, m_v.precio);
            pr.add(QStringLiteral("Costo"), m_v.costo);
            if (!m_v.m.isEmpty()) pr.add(QStringLiteral("Precio") + m_v.m, m_v.costo);
            pr.add(QStringLiteral("UTILIDAD"), m_v.utilidad);
            pr.add(QStringLiteral("DESCRIPCIONARTICULO"), textoGuardado(m_v.descripcion));
            pr.add(QStringLiteral("RUBRO"), textoONulo(m_v.rubro));
            pr.add(QStringLiteral("Idunidad"), textoONulo(m_v.unidad));
        }
        pr.add(QStringLiteral("DESDETRIGGER"), 0);
        const QString donde = QStringLiteral("IdArticulo = ? AND IDLISTA = ? AND TIPOLISTA = ?");
        const QVariantList clave{codigo25, lista, tipoLista};
        bool existe = true;
        if (m_leido) {
            db::Connection& cn = cnnSesion();
            const std::optional<FilaLeida> actual = leerFilaAlDia(
                cn, QStringLiteral("V_MA_PRECIOS"),
                {QStringLiteral("IdArticulo"), QStringLiteral("IDLISTA"), QStringLiteral("TIPOLISTA")}, clave, true);
            if (!actual) throw errorDeConexion(cn);
            existe = actual->existe;
            const QVariant ahora = existe ? actual->valores.value(QStringLiteral("PRECIO") + m_leido->clase) : QVariant();
            if (m_leido->lista == lista && tipoLista == QLatin1String("V") && !mismoValorLeido(m_leido->precioLista, ahora))
                rechazarCambioAjeno(QStringLiteral("el precio del artículo en la lista ") + lista.trimmed());
        }
        // (The row to make is put together only when the update found none; the save's values
        // are copied for it, since the update's answer may come after this object is gone.)
        const auto hacerFila = [v = m_v, codigo25, lista, tipoLista] {
            Pares nueva;
            nueva.add(QStringLiteral("IDLISTA"), lista);
            nueva.expresion(QStringLiteral("NOMBRE"), QLatin1String(kNombreLista), {lista});
            nueva.add(QStringLiteral("IDARTICULO"), codigo25);
            nueva.add(QStringLiteral("COSTO"), v.costo);
            nueva.add(QStringLiteral("PRECIO") + v.n, v.precio);
            nueva.add(QStringLiteral("UTILIDAD"), v.utilidad);
            nueva.add(QStringLiteral("IDMONEDA"), QStringLiteral("   1"));
            nueva.add(QStringLiteral("DESDETRIGGER"), 0);
            nueva.add(QStringLiteral("TIPOLISTA"), tipoLista);
            nueva.add(QStringLiteral("DESCRIPCIONARTICULO"), textoGuardado(v.descripcion));
            nueva.add(QStringLiteral("RUBRO"), textoONulo(v.rubro));
            nueva.add(QStringLiteral("Idunidad"), textoONulo(v.unidad));
            diferir(nueva.insercion(QStringLiteral("V_MA_PRECIOS")), nueva.valores);
        };
        if (!existe) hacerFila();
        else
            pr.actualizar(QStringLiteral("V_MA_PRECIOS"), donde, clave, [hacerFila](long n) {
                if (n <= 0) hacerFila();
            });
    }

private:
    const ValoresArticulo& m_v;
    const ArticuloLeido* m_leido;
    QStringList m_comparadas; // the article's columns the window shows
    Pares m_precio;
};

} // namespace

QLineEdit* FrmArtAlta::descDe(const QString& campo) const { return m_descPorCampo.value(campo.toLower()); }

// ---- the save --------------------------------------------------------------------------------

namespace {

// Nesting: a save called inside the caller's transaction becomes a savepoint of it.
// Any failure rolls the whole save back, so its statements need no savepoint each (on PostgreSQL
// one a statement cost the server more than the statements themselves).
template <class F>
void enTransaccion(F&& trabajo) {
    db::Connection& c = cnnSesion();
    const int nivel = c.transactionLevel();
    // On an open connection the BEGIN goes out with the save's first statement (on a server, one
    // round trip the fewer); one that went away is opened again the usual way first.
    c.errors().clear();
    const bool junto = nivel == 0 && c.state() == 1 && !c.lost();
    if (!(junto ? c.beginTransWithNext() : nivel == 0 ? session().gDB->IniciarTransaccion() : c.beginTrans()))
        throw errorDeConexion(c);
    c.setOnFailure(db::Connection::OnFailure::UndoTransaction);
    Tanda tanda;
    struct Abierta {
        Tanda* antes;
        ~Abierta() { g_tanda = antes; }
    } abierta{std::exchange(g_tanda, &tanda)};
    try {
        trabajo();
        tanda.enviar();
        // A work whose last statement carried the commit has ended its transaction already.
        if (c.transactionLevel() > nivel && !c.commitTrans()) throw errorDeConexion(c);
    } catch (...) {
        if (c.transactionLevel() > nivel) c.rollbackTrans();
        throw;
    }
}

bool duplicada(const RuntimeError&) {
    db::Connection& c = cnnSesion();
    return !c.errors().isEmpty() && c.errors().first().nativeError == db::nativeerr::DuplicateKey;
}

constexpr int kIntentosAlta = 5;

// A save's work: a failure (already rolled back) is reported once and leaves HayError True; a
// refusal was told already.
// The boxes the save fits or fills (codes made, fitted, allocated) get back what was typed when
// the save does not go through.
template <class F>
void informando(FrmArtAlta& f, bool& HayError, const char* rutina, F&& trabajo) {
    QList<QPair<QLineEdit*, QString>> tecleado;
    for (const char* campo : {"IdArticulo", "Codigo", "IdRubro", "IdTipo", "IdUnidad"})
        if (QLineEdit* e = f.caja(QLatin1String(campo))) tecleado << qMakePair(e, e->text());
    struct Devolver {
        bool& error;
        const QList<QPair<QLineEdit*, QString>>& cajas;
        ~Devolver() {
            if (error)
                for (const auto& [e, t] : cajas) e->setText(t);
        }
    } devolver{HayError, tecleado};
    try {
        trabajo();
    } catch (const Rechazo& r) {
        HayError = true;
        MsgBox(r.texto, r.estilo, r.titulo);
    } catch (const RuntimeError& e) {
        HayError = true;
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), vbOKOnly, QLatin1String(rutina));
    }
}

} // namespace

void FrmArtAlta::grabarAlta() {
    if (m_enGrabacion) return; // a second F2 while the first is saving
    m_enGrabacion = true;
    struct Fin {
        bool& b;
        ~Fin() { b = false; }
    } fin{m_enGrabacion};
    informando(*this, HayError, "AltaArticulos", [&] { grabarArticulo(); });
}

// What an update's writes leave for after the commit.
struct EscrituraArticulo {
    QString codigo25;
    const ArticuloLeido* leido = nullptr; // the article the window read and shows, when it is this one
    QString rutaAntes;
    bool rutaCambio = true;
    // What the save leaves stored, for the window's copy once it commits: a later save compares
    // with it, not with what this one replaced.
    std::optional<FilaLeida> grabada;
    QHash<QString, DescripcionLeida> descEscritas;
};

void FrmArtAlta::grabarArticulo() {
    HayError = true;
    const ValoresArticulo tecleados = leerCajas(*this);
    const bool ante = Modificando;
    const QVariant antesNuevo = EsNuevo;

    // An existing article: by its barcode, else (no barcode typed) by its description.
    // (The lowest code of several; its stored picture tells the update whether the picture changed.)
    // (Each look-up's text made once: the layer finds it again without putting it together.)
    static const auto consulta = [](const char* condicion) {
        return QStringLiteral("SELECT TOP 1 IDARTICULO, RutaImagen FROM V_MA_ARTICULOS WHERE %1 = ? ORDER BY IDARTICULO")
            .arg(QLatin1String(condicion));
    };
    static const QString kPorCodigo = consulta("IDARTICULO"), kPorBarra = consulta("LTRIM(RTRIM(CodigoBarra))"),
                         kPorDescripcion = consulta("LTRIM(RTRIM(DESCRIPCION))");
    // The article the window read, under the barcode it showed: found by its code, and gone when
    // another workstation deleted it meanwhile.
    const bool elLeido =
        m_leido && !tecleados.barra.isEmpty() && !cajaCambiada(*this, m_leido.get(), QStringLiteral("Codigo"));
    const QString busqueda = elLeido                         ? kPorCodigo
                             : !tecleados.barra.isEmpty()       ? kPorBarra
                             : !tecleados.descripcion.isEmpty() ? kPorDescripcion
                                                                : QString();
    const QVariantList valor{elLeido ? QVariant(utilSesion().fitTo(m_leido->codigo, 25))
                                     : QVariant(tecleados.barra.isEmpty() ? tecleados.descripcion : tecleados.barra)};

    ValoresArticulo v;
    QVariant existente;
    EscrituraArticulo escrita;
    QString codigo25;
    for (int intento = 0;; ++intento) {
        // Another station may take the code between its allocation and the insert: the insert's
        // duplicate key undoes the save's transaction, which starts over with the code allocated
        // again. (A savepoint around the insert would cost every save a subtransaction on the
        // server; starting over costs only the rare save that meets another.)
        bool tomado = false;
        v = tecleados;
        existente = QVariant();
        try {
            enTransaccion([&] {
                QString rutaGuardada;
                if (auto rs = leerAlComenzar(*this, v, busqueda, valor); rs && rs->isOpen() && !rs->eof()) {
                    existente = rs->value(0);
                    rutaGuardada = utilSesion().textOf(rs->value(1)).trimmed();
                }
                if (elLeido && !existente.isValid()) rechazarBorrado();
                if (existente.isValid()) {
                    EsNuevo = false;
                    Modificando = true;
                    if (QLineEdit* e = caja(QStringLiteral("IdArticulo")); e->text() != utilSesion().textOf(existente).trimmed())
                        e->setText(utilSesion().textOf(existente).trimmed());
                    escribirEnTransaccion(v, &rutaGuardada, escrita);
                    return;
                }
                EsNuevo = true;
                Modificando = false;
                for (bool bloquear = true;; ++intento, bloquear = false) {
                    // New codes are handed out one station at a time, up to the commit: otherwise
                    // two stations reading the same highest code would keep meeting on the same
                    // next one (SQLite's transactions already write one at a time).
                    codigo25 = codigoNuevo(bloquear);
                    if (!respondeCodigoNuevo(codigo25)) break;
                    // Another station saved an article under this code since it was found free.
                    if (intento + 1 < kIntentosAlta && codigoOcupado(codigo25)) continue;
                    throw Rechazo{QStringLiteral("Error al obtener el nuevo codigo ") + codigo25 + QStringLiteral("\r\n") +
                                      QStringLiteral("No se pudo dar de alta automaticamente"),
                                  QStringLiteral("Atención"), vbOKOnly | vbCritical};
                }
                grabarticulo::codigosDeTablas(*this, v, nullptr, m_descLeidas);
                barraDePesable(*this, v, codigo25);
                const Pares p = filaNueva(v, codigo25);
                // The row goes with the code tables' writes; only its own duplicate key means
                // the code was taken.
                const int insercion = g_tanda->agregar(p.insercion(QStringLiteral("V_MA_ARTICULOS")), p.valores);
                try {
                    g_tanda->enviar();
                } catch (const RuntimeError& e) {
                    tomado = duplicada(e) && g_tanda->fallida() == insercion;
                    throw;
                }
                caja(QStringLiteral("IdArticulo"))->setText(codigo25.trimmed());
                insertarPrecio(v, codigo25, listaDePrecios(*this, v), QStringLiteral("V"));
                barraAutomatica(v, codigo25);
            });
            break;
        } catch (...) {
            if (existente.isValid()) {
                Modificando = ante;
                EsNuevo = antesNuevo;
            }
            if (!tomado || intento + 1 >= kIntentosAlta) throw;
        }
    }
    if (existente.isValid()) {
        despuesDeEscribir(v, escrita);
        CodArtNuevo = utilSesion().fitTo(utilSesion().textOf(existente).trimmed(), 25);
        return;
    }
    HayError = false;
    CodArtNuevo = codigo25;
    despuesDeGrabar(codigo25, QString(), v.ruta, true);
}

void FrmArtAlta::ActualizarDatos() {
    informando(*this, HayError, "ActualizarDatos", [&] {
        HayError = true;
        ValoresArticulo v = leerCajas(*this);
        EscrituraArticulo escrita;
        enTransaccion([&] {
            leerAlComenzar(*this, v, QString(), {});
            escribirEnTransaccion(v, nullptr, escrita);
        });
        despuesDeEscribir(v, escrita);
    });
}

void FrmArtAlta::escribirEnTransaccion(ValoresArticulo& v, const QString* rutaGuardada, EscrituraArticulo& e) {
    e.codigo25 = utilSesion().fitTo(texto(*this, "IdArticulo").trimmed(), 25);
    const QString& codigo25 = e.codigo25;
    const bool nuevo = EsNuevo.toBool();
    const QString tipoLista = EsProgramaCompras() ? QStringLiteral("C") : QStringLiteral("V");
    const QString listaInicial = fit(pIdLista, 4);
    // The article the window read and shows: only what the clerk changed is written.
    const ArticuloLeido* leido = Modificando && m_leido && igualTexto(m_leido->codigo, codigo25.trimmed()) ? m_leido.get()
                                                                                                           : nullptr;
    e.leido = leido;
    grabarticulo::codigosDeTablas(*this, v, leido, m_descLeidas, &e.descEscritas);
    barraDePesable(*this, v, codigo25);
    if (Modificando) {
        e.rutaAntes = rutaGuardada
                          ? *rutaGuardada
                          : utilSesion()
                                .textOf(leerUno(QStringLiteral("SELECT RutaImagen FROM V_MA_ARTICULOS WHERE IDARTICULO = ?"),
                                                {codigo25}))
                                .trimmed();
        e.rutaCambio = e.rutaAntes != v.ruta;
    }
    const CambiosArticulo cambios(*this, v, leido, Modificando);
    if (leido) {
        cambios.comprobarArticulo(codigo25);
        if (!cambios.articulo.columnas.isEmpty()) {
            cambios.articulo.actualizar(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("IdArticulo = ?"), {codigo25});
            e.grabada = leerFilaAlDia(cnnSesion(), QStringLiteral("V_MA_ARTICULOS"), {QStringLiteral("IDARTICULO")}, {codigo25},
                                      false);
            if (!e.grabada) throw errorDeConexion(cnnSesion());
        }
    } else if (Modificando) {
        cambios.articulo.actualizar(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("IdArticulo = ?"), {codigo25});
    } else {
        Pares p = cambios.articulo;
        p.columnas.prepend(QStringLiteral("IdArticulo"));
        p.marcas.prepend(QStringLiteral("?"));
        p.valores.prepend(codigo25);
        diferir(p.insercion(QStringLiteral("V_MA_ARTICULOS")), p.valores);
    }

    bool precioEscrito = false;
    if (Modificando) {
        const QString lista = listaDePrecios(*this, v);
        if (!lista.isEmpty()) {
            precioEscrito = true;
            cambios.escribirPrecio(codigo25, lista, tipoLista);
        }
    }

    if (nuevo) {
        // A new article takes the general equivalences other articles hold for its unit.
        const QString unidad = v.unidad;
        auto rs = ejecutar(QStringLiteral("SELECT IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE FROM S_TA_EQUIV WHERE "
                                          "(IDARTICULO <> ? AND IDUNIDAD = ? AND PARATODOS = 1) OR "
                                          "(IDARTICULO <> ? AND IDUNIDAD_EQUIV = ? AND PARATODOS = 1) "
                                          "GROUP BY IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE"),
                           {codigo25, unidad, codigo25, unidad});
        QList<QVariantList> filas;
        for (; rs && !rs->eof(); rs->moveNext()) filas << QVariantList{rs->value(0), rs->value(1), rs->value(2)};
        for (const QVariantList& x : std::as_const(filas)) {
            diferir(QStringLiteral("DELETE FROM S_TA_EQUIV WHERE IdArticulo = ? AND IdUnidad = ? AND IDUNIDAD_EQUIV = ?"),
                    {codigo25, x[0], x[1]});
            diferir(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IdUnidad, IDUNIDAD_EQUIV, Coeficiente, PARATODOS) "
                                   "VALUES (?, ?, ?, ?, 1)"),
                    {codigo25, x[0], x[1], x[2]});
        }
        if (!precioEscrito) insertarPrecio(v, codigo25, listaInicial, tipoLista);
    }
    barraAutomatica(v, codigo25);
}

void FrmArtAlta::despuesDeEscribir(const ValoresArticulo& v, EscrituraArticulo& e) {
    HayError = false;
    for (auto it = e.descEscritas.cbegin(); it != e.descEscritas.cend(); ++it) m_descLeidas.insert(it.key(), it.value());
    if (e.leido) {
        if (e.grabada) m_leido->guardada = std::move(e.grabada);
        if (m_leido->lista == listaDePrecios(*this, v) &&
            (m_leido->clase != v.n || cajaCambiada(*this, m_leido.get(), QStringLiteral("Precio"))))
            m_leido->precioLista = v.precio;
        m_leido->clase = v.n;
        tomarLoMostrado();
    }
    despuesDeGrabar(e.codigo25, e.rutaAntes, v.ruta, e.rutaCambio);
}

// After the commit: the picture files when the picture changed, then the row to the replicas.
// Neither undoes the save; a failure offers to retry or to go on.
void FrmArtAlta::despuesDeGrabar(const QString& codigo25, const QString&, const QString& ruta, bool rutaCambio) {
    const QString codigo = codigo25.trimmed();
    const bool hayImagen = (m_imagen && !m_imagen->isNull()) || !ruta.isEmpty();
    if (rutaCambio && hayImagen) {
        try {
            if (!ruta.isEmpty()) {
                QString carpeta = RutaImagenes;
                QString final;
                if (Rt_ImgThumbs::CrearThumbs(carpeta, ruta, codigo, 0, final, true))
                    ejecutar(QStringLiteral("UPDATE V_MA_ARTICULOS SET Imagen = NULL, DesdeTrigger = 1, RutaImagen = ? "
                                            "WHERE IDARTICULO = ?"),
                             {final, codigo25});
            } else {
                Rt_ImgThumbs::BorrarImagen(RutaImagenes, codigo, 0);
            }
        } catch (const RuntimeError& e) {
            MsgBox(e.description + QStringLiteral("\r\nEl articulo ya esta grabado."), vbOKOnly | vbExclamation);
        }
    }
    PropagacionFicha& p = propagacionFicha();
    for (;;) {
        if (p.ActualizaGEmpresas(QStringLiteral("V_MA_ARTICULOS"), 2, {QStringLiteral("'") + codigo25 + QStringLiteral("'")}))
            break;
        const short r = MostrarError(
            ErrorInfo::make(5, QStringLiteral("La actualizacion de V_MA_ARTICULOS en las otras empresas: no "
                                              "se pudo completar. El articulo ya esta grabado.")),
            QVariant(), QStringLiteral("AltaArticulos"));
        if (r != vbRetry) break;
    }
}

// F2's checks that refuse: a failure shows its message, focuses the box and saves nothing.
bool FrmArtAlta::validarAntesDeGrabar() {
    for (const char* campo : {"Costo", "Precio", "TasaIVA", "CuentaProveedor"}) {
        QLineEdit* e = caja(QLatin1String(campo));
        if (!e) continue;
        CampoValida(e);
        if (HayError) {
            e->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace tv
