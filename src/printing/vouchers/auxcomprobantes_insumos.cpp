// The supplies of a voucher in its print rows: one 'IN' row per supply under its heading, the
// batches completed with their dispatch data, one 'XX' marker per batch and a 'ZZ' summary; and
// the supplies of a delivery note's sales order still waiting to be prepared.
//
// Every row of these sections goes through the same insert, so that a voucher's supplies and
// markers, which alternate, still travel many rows to a statement. The dispatch data of the
// batches, the suppliers' article codes and the voucher's markers are read once a voucher.
#include "printing/vouchers/preparacioncomprobantes_p.h"
#include "printing/vouchers/datosimpresion.h"
#include "common/store/config.h"
#include "common/text/moneda.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include "platform/variant.h"
#include "ui/rtf/lectorrtf.h"
#include <cmath>
#include <array>

namespace tv::ModGlobal {

namespace {

const QString kInsertInsumo = QStringLiteral(
    "INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Seccion, Columna1, Columna2, Columna3,"
    " Columna4, Columna5, Columna6, Columna7, Columna8, Columna9, Columna10, Columna11, Columna12, Columna13, Columna14,"
    " Columna15, CANTIDAD_ORIGEN, Columna16, COLUMNA17, PieDePagina) VALUES ");
const QString kFilaInsumo = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// Columns after the key and the kind: Seccion, Columna1 to Columna15, CANTIDAD_ORIGEN, Columna16,
// COLUMNA17 and PieDePagina.
constexpr int kColumnasInsumo = 20;

// How the database tells codes and batches apart: letter case and surrounding blanks ignored.
QString clave(const QString& t) { return t.trimmed().toUpper(); }

// A number as the statement gets it (NULL and unreadable values: 0); whole numbers as such, so
// that a text column keeps "21", not "21.0".
QVariant literalNumero(const QVariant& v) {
    const double n = valorNumerico(v);
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 9e15) return QVariant(qlonglong(n));
    return QVariant(n);
}

// The readable text of a batch or serial text. Only a rich text needs the reader; a plain one is
// its own (a voucher has a thousand of them).
QString textoPlano(const QString& t) {
    return t.trimmed().startsWith(QLatin1String("{\\rtf"), Qt::CaseInsensitive) ? TextoPlano(t) : t;
}

// The columns of a supply the sections read.
enum Col {
    IDARTICULO,
    DESCRIPCION,
    ENTREGADOMOSTRADOR,
    IDUNIDAD,
    CANTIDAD,
    TC,
    IDCOMPROBANTE,
    IMPORTE,
    IMPORTE_S_IVA,
    ALICIVA,
    TOTAL,
    NRO_LOTE,
    NRO_SERIE,
    PORCDTO,
    IMPUESTOS,
    CONTROLADOPOR,
    CANTIDADUD,
    IDUNIDADBASE,
    EQUIV_UDBASE,
    CANTIDAD_ORIGEN,
    UD_PR,
    IMPORTE_UD,
    kColumnas
};
const char* const kNombres[kColumnas] = {"IDARTICULO",    "DESCRIPCION",     "ENTREGADOMOSTRADOR",
                                         "IDUNIDAD",      "CANTIDAD",        "TC",
                                         "IDCOMPROBANTE", "IMPORTE",         "IMPORTE_S_IVA",
                                         "ALICIVA",       "TOTAL",           "NRO_LOTE",
                                         "NRO_SERIE",     "PORCDTO",         "IMPUESTOS",
                                         "CONTROLADOPOR", "CANTIDADUD",      "IDUNIDADBASE",
                                         "EQUIV_UDBASE",  "CANTIDAD_ORIGEN", "UD_PR",
                                         "IMPORTE_UD"};

// One supply of the query: the columns above (a column the query lacks reads as NULL).
class Fila {
public:
    Fila(const std::array<int, kColumnas>& indices, db::Recordset& rs) {
        for (int c = 0; c < kColumnas; ++c) m_v[c] = indices[c] < 0 ? nullValue() : rs.value(indices[c]);
    }
    const QVariant& valor(Col c) const { return m_v[c]; }
    QString texto(Col c) const { return session().gUtil->textOf(m_v[c]); }

private:
    std::array<QVariant, kColumnas> m_v;
};

std::vector<Fila> leerFilas(std::unique_ptr<db::Recordset> rs) {
    std::vector<Fila> filas;
    if (!rs) return filas;
    std::array<int, kColumnas> indices;
    for (int c = 0; c < kColumnas; ++c) indices[c] = rs->fieldIndex(QLatin1String(kNombres[c]));
    for (; !rs->eof(); rs->moveNext()) filas.emplace_back(indices, *rs);
    return filas;
}

// The columns of an 'IN' row both supply sections write alike: Columna9 to Columna15.
void columnasComunes(QVariantList& v, const Fila& f, const QString& serie) {
    const Util& u = *session().gUtil;
    v << textoPlano(u.removeChars(serie, QStringLiteral("|"))) << f.texto(PORCDTO) << f.texto(IMPUESTOS)
      << textoMoneda(monedaDe(u.numberOf(f.texto(CONTROLADOPOR)))) << f.texto(CANTIDADUD) << f.texto(IDUNIDADBASE)
      << f.texto(EQUIV_UDBASE);
}

// A supply of a voucher of letter B (invoice or credit note) stored without VAT, or a proforma of a
// registered taxpayer when the company asks for it, prints its prices with VAT.
bool conIva(const Fila& f, bool robaIva, const QString& condicionIva) {
    const QString tc = f.texto(TC).trimmed();
    const Moneda importe = monedaDe(f.valor(IMPORTE)), sinIva = monedaDe(f.valor(IMPORTE_S_IVA));
    const bool sinIvaAgregado = importe == sinIva && monedaDe(f.valor(ALICIVA)) > 0;
    bool flag = robaIva;
    if (flag) flag = igualTexto(tc, "FP") || igualTexto(tc, "NCFP") || igualTexto(tc, "NDFP");
    if (flag) flag = condicionIva.trimmed() == QLatin1String("1");
    if (flag) flag = sinIvaAgregado;
    if (!flag) {
        flag = (igualTexto(tc, "FC") || igualTexto(tc, "NC")) &&
               f.texto(IDCOMPROBANTE).trimmed().endsWith(QLatin1Char('B'), Qt::CaseInsensitive);
        if (flag) flag = sinIvaAgregado;
    }
    return flag;
}

// A line's net price: as stored, or (when it was stored without one) its price less its VAT.
QVariant precioNeto(const Fila& f) {
    if (hasValue(f.valor(IMPORTE_S_IVA))) return f.valor(IMPORTE_S_IVA);
    const Moneda alicuota = monedaDe(f.valor(ALICIVA));
    return dobleDe(dividirPar(__int128(monedaDe(f.valor(IMPORTE))) * 100 * kMonedaUnidad, __int128(100) * kMonedaUnidad + alicuota));
}

// The amount with its VAT added, in ten-thousandths.
QVariant masIva(const QVariant& monto, const QVariant& alicuota) {
    const Moneda m = monedaDe(monto);
    const Moneda iva = dividirPar(__int128(m) * monedaDe(alicuota), __int128(100) * kMonedaUnidad);
    return dobleDe(m + iva);
}

} // namespace

// ---- supplies ----

void PreparacionComprobantes::EscribirInsumos() {
    if (!IdTarea.isEmpty()) return;
    const Util& u = m_util;
    QString resumen;
    const std::vector<Fila> insumos = leerFilas(leer(
        QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS") + condicion() + QStringLiteral(" ORDER BY ID"), valoresCondicion()));
    if (!insumos.empty()) {
        TituloSeccion = igualTexto(tipo.trimmed(), "PR") || igualTexto(tipo.trimmed(), "OT")
                            ? QStringLiteral("Insumos - Materiales a Utilizar - Productos")
                            : QStringLiteral("Insumos - Materiales Utilizados - Productos");
        EscribirBloqueTitulo();

        // The batch texts of every supply first, so that their dispatch data are read at once.
        struct Lotes {
            QString imprimible, referencia;
            bool completar = false; // a printable batch, which its dispatch data may complete
        };
        std::vector<Lotes> lotes;
        QStringList buscados;
        // Supplies of one batch share its printable text: worked out once.
        QHash<QString, QString> imprimibles;
        for (const Fila& f : insumos) {
            const QString lote = f.texto(NRO_LOTE), serie = f.texto(NRO_SERIE);
            const QString par = lote + QChar(0) + serie;
            auto hecho = imprimibles.constFind(par);
            if (hecho == imprimibles.constEnd()) {
                QString l = lote, s = serie;
                hecho = imprimibles.insert(par, Cuenta_Series_Lotes(l, s));
            }
            Lotes l;
            l.imprimible = *hecho;
            l.referencia = l.imprimible;
            // Credit notes sum up the batches as they were stored.
            if (igualTexto(tipo, "NC")) l.imprimible = u.replace(f.texto(NRO_LOTE), QString(QChar(0xFF)), QStringLiteral("|"));
            if (l.imprimible.trimmed().size() > 50) l.imprimible = u.cutTo(l.imprimible.trimmed(), 50);
            l.completar = !l.referencia.trimmed().isEmpty();
            if (!l.completar) l.referencia = f.texto(NRO_LOTE);
            if (!l.referencia.trimmed().isEmpty()) buscados << l.referencia.trimmed();
            lotes.push_back(l);
        }
        leerDespachos(buscados);
        lotesMarcados.clear();
        if (!despachos.isEmpty()) leerMarcasLote();

        // The suppliers' codes of the voucher's articles.
        QHash<QString, QString> codigosProveedor;
        if (!session().gMaderera) {
            auto rs = leer(QStringLiteral("SELECT A.IDARTICULO, A.CodigoArtProveedor FROM V_MA_ARTICULOS A WHERE A.IDARTICULO IN"
                                          " (SELECT I.IDARTICULO FROM V_MV_CPTEINSUMOS I WHERE I.TC = ? AND I.IDCOMPROBANTE = ?"
                                          " AND I.IDCOMPLEMENTO = ?)"),
                           valoresCondicion());
            for (; rs && !rs->eof(); rs->moveNext()) {
                const QString k = clave(u.textOf(rs->value(0)));
                if (!codigosProveedor.contains(k)) codigosProveedor.insert(k, u.textOf(rs->value(1)));
            }
        }

        const QString condicionIva = u.textOf(cpte.value(QStringLiteral("CONDICIONIVA")));
        for (size_t i = 0; i < insumos.size(); ++i) {
            const Fila& f = insumos[i];
            QVariantList v = claveFila();
            v.reserve(kColumnasInsumo + 5);
            v << QStringLiteral("IN") << nullValue() << f.texto(IDARTICULO).trimmed();
            QString descripcion = f.texto(DESCRIPCION).trimmed();
            if (entregadoMostrador && u.numberOf(f.texto(ENTREGADOMOSTRADOR)) > 0)
                descripcion += QStringLiteral(" *** ENTREGADO : ") + numberText(valorNumerico(f.valor(ENTREGADOMOSTRADOR))) +
                               QStringLiteral(" ***");
            v << descripcion << f.texto(IDUNIDAD) << f.texto(CANTIDAD);
            // The printed price: net on a voucher that shows VAT apart; else with its VAT (added
            // here when the line was stored without it). The setting is read for every row (from
            // the session's cache): a change shows from the next one.
            QVariant precio = f.valor(IMPORTE);
            if (conIva(f, CfgEsSi(cfg(QStringLiteral("RobaIvaProforma"))), condicionIva))
                precio = masIva(f.valor(IMPORTE), f.valor(ALICIVA));
            else if (discriminaIva()) precio = precioNeto(f);
            // The line's amount is what its quantity and printed price make, less its discount.
            const Moneda impreso = precioImpreso(monedaDe(precio));
            const Moneda monto = importeLinea(monedaDe(f.valor(CANTIDAD)), impreso, monedaDe(f.valor(PORCDTO)));
            sumarLinea(monto, monedaDe(f.valor(ALICIVA)));
            v << importe(dobleDe(impreso), decimales) << importe(dobleDe(monto), decimales);
            v << importe(f.valor(IMPORTE_S_IVA), decimales);

            // The stored batch, before its dispatch data complete it, is what the marker looks up.
            QString referencia = lotes[i].referencia;
            const QString guardado = referencia.trimmed() == QLatin1String("|") ? QString() : referencia;
            if (lotes[i].completar) CompletarLoteDespacho(referencia);
            resumen += QLatin1Char(' ') + lotes[i].imprimible.trimmed();
            v << u.cutTo(referencia.trimmed(), 50);
            columnasComunes(v, f, f.texto(NRO_SERIE));
            v << literalNumero(f.valor(CANTIDAD_ORIGEN));
            if (session().gMaderera) v << f.texto(UD_PR) << literalNumero(f.valor(IMPORTE_UD)) << nullValue();
            else
                v << u.cutTo(f.texto(DESCRIPCION).trimmed(), 50) << literalNumero(f.valor(ALICIVA))
                  << codigosProveedor.value(clave(f.texto(IDARTICULO))).trimmed();
            insertarFila(kInsertInsumo, kFilaInsumo, v, false, true);
            if (!guardado.isEmpty()) EscribirMarcaLote(guardado);
        }
    }
    resumen = resumen.trimmed();
    if (!resumen.isEmpty()) EscribirResumenLotes(resumen);
}

// ---- batches ----

void PreparacionComprobantes::leerDespachos(const QStringList& lotes) {
    despachos.clear();
    QStringList distintos;
    QSet<QString> vistos;
    for (const QString& l : lotes)
        if (!vistos.contains(clave(l))) {
            vistos.insert(clave(l));
            distintos << l.trimmed();
        }
    // A few hundred batches a statement; the first row of a batch is the one that counts.
    constexpr int kPorSentencia = 500;
    for (qsizetype desde = 0; desde < distintos.size(); desde += kPorSentencia) {
        const QStringList parte = distintos.mid(desde, kPorSentencia);
        QStringList marcas;
        QVariantList valores;
        for (const QString& l : parte) {
            marcas << QStringLiteral("?");
            valores << l;
        }
        auto rs = leer(QStringLiteral("SELECT NroLote, ControladoPor, Descripcion FROM stk_despachos"
                                      " WHERE LTRIM(RTRIM(NroLote)) IN (") +
                           marcas.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY ID"),
                       valores);
        for (; rs && !rs->eof(); rs->moveNext()) {
            const QString k = clave(m_util.textOf(rs->value(0)));
            if (!despachos.contains(k)) despachos.insert(k, Despacho{rs->value(1), rs->value(2)});
        }
    }
}

void PreparacionComprobantes::leerMarcasLote() {
    marcasLote.clear();
    auto rs = leer(QStringLiteral("SELECT SECCION FROM AUX_MV_CPTE WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ?"
                                  " AND IDCOMPLEMENTO = ? AND TIPO = 'XX'"),
                   claveFila());
    for (; rs && !rs->eof(); rs->moveNext()) marcasLote.insert(clave(m_util.textOf(rs->value(0))));
}

void PreparacionComprobantes::CompletarLoteDespacho(QString& lote) {
    const auto d = despachos.constFind(clave(lote));
    if (d == despachos.constEnd()) return;
    lote = lote.trimmed();
    const QString controlador = m_util.textOf(d->controladoPor).trimmed();
    if (!controlador.isEmpty()) lote = lote.trimmed() + QStringLiteral(" /") + controlador;
    const QString origen = m_util.textOf(d->descripcion).trimmed();
    if (!origen.isEmpty()) lote = lote.trimmed() + QStringLiteral("/Orig.") + origen;
    lote = textoPlano(lote);
}

void PreparacionComprobantes::EscribirMarcaLote(const QString& lote) {
    // Supplies of one batch repeat its text: the marker was settled by the first of them.
    if (lotesMarcados.contains(lote)) return;
    lotesMarcados.insert(lote);
    const auto d = despachos.constFind(clave(lote));
    if (d == despachos.constEnd()) return;
    const QString texto = textoPlano(lote + QStringLiteral(" - ") + m_util.textOf(d->controladoPor).trimmed() +
                                     QStringLiteral(" Orig.") + m_util.textOf(d->descripcion).trimmed());
    // One marker a text and voucher, as the voucher's rows already hold it or this run wrote it.
    QString k = texto;
    while (k.endsWith(QLatin1Char(' '))) k.chop(1);
    k = k.toUpper();
    if (marcasLote.contains(k)) return;
    marcasLote.insert(k);
    QVariantList v = claveFila();
    v << QStringLiteral("XX") << texto;
    for (int i = 1; i < kColumnasInsumo; ++i) v << nullValue();
    insertarFila(kInsertInsumo, kFilaInsumo, v);
}

void PreparacionComprobantes::EscribirResumenLotes(const QString& resumen) {
    QVariantList v = claveFila();
    v << QStringLiteral("ZZ") << resumen;
    for (int i = 1; i < kColumnasInsumo; ++i) v << nullValue();
    insertarFila(kInsertInsumo, kFilaInsumo, v);
}

// ---- pending supplies of the sales order a delivery note comes from ----

void PreparacionComprobantes::EscribirInsumosPendientesNP() {
    const Util& u = m_util;
    const QVariant origen = cpte.value(QStringLiteral("COMPROBANTEORIGEN"));
    if (!hasValue(origen)) return;
    if (!igualTexto(u.textOf(cpte.value(QStringLiteral("TCORIGEN"))).trimmed(), "NP")) return;
    const std::vector<Fila> insumos = leerFilas(
        leer(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IDCOMPROBANTE = ? ORDER BY ID"), {origen}));
    if (insumos.empty()) return;
    // The heading stands as soon as the order has supplies, even when all of them are prepared.
    TituloSeccion = QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparacion)");
    EscribirBloqueTitulo();
    QSet<QString> pendientes;
    auto rs = leer(QStringLiteral("SELECT IDARTICULO FROM VT_V_MV_Insumos_NPPendiente WHERE TC = 'NP' AND IDCOMPROBANTE = ?"),
                   {origen});
    for (; rs && !rs->eof(); rs->moveNext()) pendientes.insert(clave(u.textOf(rs->value(0))));
    for (const Fila& f : insumos) {
        // Pending is told by article: every line of a pending article prints.
        if (!pendientes.contains(clave(f.texto(IDARTICULO)))) continue;
        QVariantList v = claveFila();
        v << QStringLiteral("IN") << nullValue() << f.texto(IDARTICULO).trimmed() << f.texto(DESCRIPCION).trimmed()
          << f.texto(IDUNIDAD) << QStringLiteral("0") << importe(f.valor(IMPORTE), decimales)
          << importe(f.valor(TOTAL), decimales) << importe(f.valor(IMPORTE_S_IVA), decimales)
          << textoPlano(u.removeChars(f.texto(NRO_LOTE), QStringLiteral("|"))).trimmed();
        columnasComunes(v, f, f.texto(NRO_SERIE));
        v << literalNumero(f.valor(CANTIDAD)) << nullValue() << nullValue() << nullValue();
        insertarFila(kInsertInsumo, kFilaInsumo, v);
    }
}

} // namespace tv::ModGlobal
