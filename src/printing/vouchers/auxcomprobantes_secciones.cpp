// The sections of the voucher print preparation: what each writes into AUX_MV_CPTE for the
// voucher in hand. Every value is bound, so texts reach the table as written, apostrophes
// included, in a single write (no apostrophe test, TieneApostrofe, and no second write through a
// keyed recordset are needed).
#include "printing/vouchers/preparacioncomprobantes_p.h"
#include "printing/vouchers/auxcomprobantes.h"
#include "printing/vouchers/datosimpresion.h"
#include "common/store/config.h"
#include "common/text/helpers.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include "platform/variant.h"
#include "ui/rtf/lectorrtf.h"
#include <QDateTime>
#include <cmath>

namespace tv::ModGlobal {

double valorNumerico(const QVariant& v) {
    if (!hasValue(v)) return 0;
    bool ok = false;
    const double n = v.toDouble(&ok);
    if (ok) return n;
    return session().gUtil->numberOf(v.toString());
}

// An amount as the reports print it: the configured decimals (read once a run), no thousands
// separators.
QString importe(const QVariant& v, int decimales) { return FmtMoneda(valorNumerico(v), decimales, false, 0); }

namespace {

// A date as the clerks read it.
QVariant fechaTexto(const QVariant& v) {
    if (!hasValue(v)) return nullValue();
    QDateTime dt = v.toDateTime();
    if (!dt.isValid()) return session().gUtil->textOf(v);
    if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

const QString kInsertDetalle = QStringLiteral(
    "INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Columna1, Columna2, Columna3,"
    " Columna4, Columna5, Columna6, Columna7) VALUES ");
const QString kFilaTarea = QStringLiteral("(?, ?, ?, ?, 'TA', ?, ?, ?, ?, ?, ?, ?)");

const QString kFiltroFilas = QStringLiteral(" WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?");

} // namespace

void PreparacionComprobantes::valoresComprobante(db::Recordset& rs) {
    const Util& u = m_util;
    cpte.clear();
    const auto& columnas = rs.columns();
    for (int i = 0; i < columnas.size(); ++i) cpte.insert(columnas[i].name.toUpper(), rs.value(i));
    auto texto = [&](const char* columna) { return u.textOf(cpte.value(QLatin1String(columna))); };

    // The authorisation code of an electronic invoice or note.
    const QString clave = texto("IDCOMPROBANTE").trimmed();
    CAE.clear();
    if (igualTexto(tipo, "FC") || igualTexto(tipo, "NC") || igualTexto(tipo, "ND")) {
        auto e = leer(QStringLiteral("SELECT TOP 1 CAE FROM V_MV_CPTE_ELECTRONICOS WHERE TC = ? AND IDCOMPROBANTE = ?"),
                      {tipo, clave});
        if (e && !e->eof()) CAE = u.textOf(e->value(0));
    }
    static const QList<qlonglong> creditos{201, 202, 203, 206, 207, 208, 211, 212, 213};
    creditoFce = creditos.contains(qlonglong(val(texto("CODCPTEAFIP"))));
    const QString moneda = texto("MONEDA");
    codigoMoneda = moneda.trimmed().isEmpty() ? QStringLiteral("1") : moneda;

    // The total in words, with the currency's name when it is a foreign one.
    QString palabraMoneda = QStringLiteral("Pesos");
    if (u.numberOf(moneda) > 1) {
        palabraMoneda.clear();
        const QString codigo = u.fixedWidth(moneda, 4).trimmed();
        for (const auto& fila : session().gCache->tabla(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_MONEDAS")))
            if (u.textOf(fila.value(QStringLiteral("CODIGO"))).trimmed().compare(codigo, Qt::CaseInsensitive) == 0) {
                palabraMoneda = u.textOf(fila.value(QStringLiteral("DESCRIPCION")));
                break;
            }
    }
    // The amount as the program writes a number: the regional decimal separator, no grouping.
    QString total = numberText(valorNumerico(cpte.value(QStringLiteral("IMPORTE"))), 4);
    total.replace(QLatin1Char('.'), SeparadorDecimal());
    importeEnLetras = ImporteEnLetras(total, QVariant(), palabraMoneda, QStringLiteral("Centavos"));

    sucursal = clave.mid(0, 4);
    numero = clave.mid(4, 8);
    letra = clave.mid(12, 1);
    idComprobante = sucursal + numero + letra;
    idComplemento = texto("IDCOMPLEMENTO");
    complemento = qlonglong(val(idComplemento));
    unidadNegocio = texto("UNEGOCIO");
}

void PreparacionComprobantes::leerObservaciones() {
    observaciones.clear();
    auto rs = leer(QStringLiteral("SELECT Tipo_Obs, Observacion, IdComprobante, Importe, Importe_S_IVA, fechavj, NroViaje"
                                  " FROM V_MV_CPTE_Observ") +
                       condicion() + QStringLiteral(" ORDER BY ID"),
                   valoresCondicion());
    for (; rs && !rs->eof(); rs->moveNext())
        observaciones << Observacion{m_util.textOf(rs->value(0)).trimmed(),
                                     m_util.textOf(rs->value(1)),
                                     m_util.textOf(rs->value(2)),
                                     rs->value(3),
                                     rs->value(4),
                                     rs->value(5),
                                     rs->value(6)};
}

// ---- header row ----

void PreparacionComprobantes::EscribirFilaEncabezado() {
    insertarFila(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Encabezado)"
                                " VALUES "),
                 QStringLiteral("(?, ?, ?, ?, '', ?)"), claveFila() << encabezado());
}

// ---- heading blocks ----

void PreparacionComprobantes::EscribirBloqueTitulo() {
    const int medio = FilasTitulo / 2;
    int contador = 0;
    do {
        if (contador == medio)
            insertarFila(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Seccion)"
                                        " VALUES "),
                         QStringLiteral("(?, ?, ?, ?, 'M', ?)"), claveFila() << TituloSeccion);
        else EscribirFilaSeparadora();
        ++contador;
    } while (contador < FilasTitulo);
}

void PreparacionComprobantes::EscribirFilaSeparadora() {
    insertarFila(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo) VALUES "),
                 QStringLiteral("(?, ?, ?, ?, '3')"), claveFila());
}

// ---- work-order tasks and diary ----

namespace {
QString tituloTareas(const QString& tipo) {
    const QString t = tipo.trimmed();
    return igualTexto(t, "PR") || igualTexto(t, "OT") ? QStringLiteral("Detalles de Tareas a Realizar")
                                                      : QStringLiteral("Detalles de Tareas Realizadas");
}
} // namespace

QString PreparacionComprobantes::tiempo(const QVariant& minutos) const {
    // Work orders may hide their times; the type is compared as the run holds it.
    if (igualTexto(tipo, "OT") && noMostrarImportesEnOT) return QStringLiteral("      ");
    return FmtMinutosHora(minutos);
}

void PreparacionComprobantes::EscribirTareas() {
    QString sql = QStringLiteral("SELECT * FROM V_MV_CPTETAREAS") + condicion();
    QVariantList valores = valoresCondicion();
    if (!IdTarea.isEmpty()) {
        sql += QStringLiteral(" AND IDTAREA = ?");
        valores << IdTarea;
    }
    auto rs = leer(sql + QStringLiteral(" ORDER BY ID"), valores);
    if (!rs) return;
    if (rs->eof()) {
        EscribirDiario();
        return;
    }
    TituloSeccion = tituloTareas(tipo);
    EscribirBloqueTitulo();
    for (; !rs->eof(); rs->moveNext()) escribirFilaTarea(*rs, false);
}

void PreparacionComprobantes::EscribirDiario() {
    if (IdTarea.isEmpty()) return;
    auto rs = leer(QStringLiteral("SELECT * FROM V_MV_DIARIOS") + condicion() + QStringLiteral(" AND IDTAREA = ? ORDER BY ID"),
                   valoresCondicion() << IdTarea);
    // The heading stands even when the task's diary is empty.
    TituloSeccion = tituloTareas(tipo);
    EscribirBloqueTitulo();
    for (; rs && !rs->eof(); rs->moveNext()) escribirFilaTarea(*rs, true);
}

void PreparacionComprobantes::escribirFilaTarea(db::Recordset& rs, bool diario) {
    const Util& u = m_util;
    const QString idTarea = u.textOf(rs.value(QStringLiteral("IDTAREA"))).trimmed();
    const QString descripcion = u.textOf(rs.value(QStringLiteral("Descripcion"))).trimmed();
    QVariantList valores = claveFila();
    if (!diario) {
        // The hour's price as it prints (net on a voucher that shows VAT apart) and the task's
        // amount as its time and that price make; the rate is what the two prices tell.
        const Moneda conIva = monedaDe(rs.value(QStringLiteral("valorhora")));
        const Moneda sinIva = monedaDe(rs.value(QStringLiteral("valorHora_S_Iva")));
        const Moneda precio = precioImpreso(discriminaIva() ? sinIva : conIva);
        const Moneda minutos = monedaDe(rs.value(QStringLiteral("Horas")));
        Moneda monto = redondearMoneda(dividirPar(__int128(minutos) * precio, __int128(60) * kMonedaUnidad), 2);
        // A task without a time is a charge of its own: its stored amount (net where VAT shows apart).
        if (minutos == 0) {
            const Moneda total = monedaDe(rs.value(QStringLiteral("Total")));
            monto = precioImpreso(discriminaIva() && conIva != 0 ? dividirPar(__int128(total) * sinIva, conIva) : total);
        }
        sumarLinea(monto, alicuotaDe(conIva, sinIva));
        valores << idTarea << descripcion << QStringLiteral(" ") << tiempo(rs.value(QStringLiteral("Horas")))
                << importe(dobleDe(precio), decimales) << importe(dobleDe(monto), decimales)
                << importe(rs.value(QStringLiteral("valorHora_S_Iva")), decimales);
        insertarFila(kInsertDetalle, kFilaTarea, valores);
        // A rich-text additional description follows its task in a row of its own.
        QString adicional = u.textOf(rs.value(QStringLiteral("descripcionadicional")));
        const QString marca = adicional.trimmed();
        if (!marca.contains(QLatin1String("{\\rtf1\\ansi"), Qt::CaseInsensitive) &&
            !marca.contains(QLatin1String("{\\rtf1\\fbidis"), Qt::CaseInsensitive))
            return;
        // The escapes of accented vowels the reports do not show are made plain vowels
        // (the clean-up the suite calls QuitarAcentosRtf).
        insertarFila(kInsertDetalle, kFilaTarea,
                     claveFila() << idTarea << ReemplazarAcentosRtf(adicional) << QStringLiteral("") << QStringLiteral("0")
                                 << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0"),
                     true);
        return;
    }
    // A diary entry: its description, and its observation below it as rich text when it holds
    // anything readable.
    const QString observaciones = u.textOf(rs.value(QStringLiteral("Observaciones")));
    QString columna2 = descripcion;
    if (!TextoPlano(observaciones.trimmed()).trimmed().isEmpty())
        columna2 = QStringLiteral("{\\rtf1\\ansi ") + descripcion + QStringLiteral("\r\n ") + observaciones;
    valores << idTarea << columna2 << QStringLiteral(" ") << tiempo(rs.value(QStringLiteral("Minutos"))) << QStringLiteral("0")
            << QStringLiteral("0") << QStringLiteral("0");
    insertarFila(kInsertDetalle, kFilaTarea, valores);
}

// ---- other concepts ----

void PreparacionComprobantes::EscribirOtrosConceptos() {
    if (!IdTarea.isEmpty()) return;
    const bool ignoraCeros = CfgEsSi(cfg(QStringLiteral("IgnoraImportesCeroEnOC")));
    QList<const Observacion*> conceptos;
    for (const Observacion& o : observaciones)
        if (igualTexto(o.tipo, "OC")) conceptos << &o;
    if (conceptos.isEmpty()) return;
    TituloSeccion = QStringLiteral("Otros Conceptos - Observaciones - Comentarios");
    EscribirBloqueTitulo();
    auto monto = [&](const QVariant& v) {
        return ignoraCeros && valorNumerico(v) == 0 ? QString(QStringLiteral("")) : importe(v, decimales);
    };
    for (const Observacion* o : conceptos) {
        // Vouchers that show VAT apart show amounts without it.
        const bool neto = discriminaIva();
        const QVariant& impreso = neto ? o->importeSinIva : o->importe;
        sumarLinea(precioImpreso(monedaDe(impreso)), alicuotaDe(monedaDe(o->importe), monedaDe(o->importeSinIva)));
        QVariantList valores = claveFila();
        valores << o->texto.trimmed() << monto(dobleDe(precioImpreso(monedaDe(impreso)))) << monto(o->importeSinIva)
                << fechaTexto(o->fechavj) << (hasValue(o->nroViaje) ? QVariant(m_util.textOf(o->nroViaje)) : nullValue());
        insertarFila(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Columna1,"
                                    " Columna2, Columna3, Columna4, Columna5, Columna6, Columna7, Columna8, Columna12,"
                                    " Columna13) VALUES "),
                     QStringLiteral("(?, ?, ?, ?, 'OC', '', ?, '0', '0', '0', ?, ?, '0', ?, ?)"), valores);
    }
}

// ---- footer and the values every row of the voucher carries ----

void PreparacionComprobantes::EscribirPieDePagina() {
    if (!IdTarea.isEmpty()) return;
    for (const Observacion& o : observaciones)
        if (igualTexto(o.tipo, "PP")) {
            insertarFila(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo,"
                                        " PieDePagina) VALUES "),
                         QStringLiteral("(?, ?, ?, ?, '', ?)"), claveFila() << o.texto);
            return;
        }
}

QString PreparacionComprobantes::encabezado() const {
    for (const Observacion& o : observaciones)
        if (igualTexto(o.tipo, "EN")) return o.texto;
    return QStringLiteral(".");
}

QString PreparacionComprobantes::leyendaFormaDePago() const {
    if (unidadNegocio.trimmed().isEmpty()) return {};
    // The legend of the voucher's business unit, kept in the auxiliary value of its setting.
    const QString clave = QStringLiteral("FormaDePago_UN_") + unidadNegocio.trimmed();
    return m_util.cutTo(session().gCache->cfgAux(clave).trimmed(), 250);
}

QList<QPair<QString, QVariant>> PreparacionComprobantes::valoresComunes() const {
    QList<QPair<QString, QVariant>> v{{QStringLiteral("IMPORTEENLETRAS"), QString(QStringLiteral(" ") + importeEnLetras)}};
    if (IdTarea.isEmpty()) v.append({QStringLiteral("Encabezado"), encabezado()});
    const QString leyenda = leyendaFormaDePago();
    if (!leyenda.isEmpty()) v.append({QStringLiteral("FormaDePago"), leyenda});
    return v;
}

void PreparacionComprobantes::comunesAlEscribir(bool ConservarFilas) {
    m_comunes.clear();
    // Rows of this voucher kept from before, or written earlier in this run for a voucher of the
    // same key, take the values only through the updates.
    const QString clave = idComprobante.trimmed().toUpper() + QLatin1Char('|') + QString::number(complemento);
    const bool yaEscrito = m_escritos.contains(clave);
    m_escritos.insert(clave);
    if (ConservarFilas || yaEscrito) return;
    // A total in words longer than its column fails alone in its update, as ever, not with every row.
    constexpr int kLargoImporteEnLetras = 500;
    QString letras = QStringLiteral(" ") + importeEnLetras;
    while (letras.endsWith(QLatin1Char(' '))) letras.chop(1);
    if (letras.size() > kLargoImporteEnLetras) return;
    m_comunes = valoresComunes();
}

void PreparacionComprobantes::ActualizarImporteEnLetras() {
    ejecutarSql(QStringLiteral("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = ?") + kFiltroFilas,
                {QStringLiteral(" ") + importeEnLetras, usuario.trimmed(), tipo, idComprobante, complemento});
}

void PreparacionComprobantes::ActualizarEncabezado() {
    if (!IdTarea.isEmpty()) return;
    // Every row of the voucher, also when the heading holds an apostrophe.
    ejecutarSql(QStringLiteral("UPDATE AUX_MV_CPTE SET Encabezado = ?") + kFiltroFilas,
                {encabezado(), usuario.trimmed(), tipo, idComprobante, complemento});
}

void PreparacionComprobantes::ActualizarFormaDePago() {
    const QString leyenda = leyendaFormaDePago();
    if (leyenda.isEmpty()) return;
    ejecutarSql(QStringLiteral("UPDATE AUX_MV_CPTE SET FormaDePago = ?") + kFiltroFilas,
                {leyenda, usuario.trimmed(), tipo, idComprobante, complemento});
}

} // namespace tv::ModGlobal
