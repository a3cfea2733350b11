/*
 * Prints one business voucher in two halves run by ejecutar. The first half decides the kind of
 * voucher: an accounting one prints its entries and ends there, while for the others company data,
 * report formulas, printer settings and copy count are gathered into members that the second half
 * hands to the print component. Work is cut into steps run through paso, which turns a
 * RuntimeError into the clerk's choice of retry, ignore or leave, the last by throwing Salida up
 * to ejecutar. Reads go through leer, which raises failures as RuntimeError so that paso sees
 * them. Order matters, since later steps overwrite values set by earlier ones.
 */
#include "printing/vouchers/imprimircomprobante.h"
#include "printing/vouchers/imprimircomprobante_p.h"
#include "printing/vouchers/asientos.h"
#include "printing/vouchers/formadepago.h"
#include "printing/vouchers/impresoracomprobante.h"
#include "printing/vouchers/nombrereporte.h"
#include "printing/reports/tvprint2.h"
#include "common/business/fiscal.h"
#include "common/store/mostrarerror.h"
#include "common/text/formulas.h"
#include "common/text/moneda.h"
#include "common/text/comparar.h"
#include "data/cachesesion.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "platform/util.h"
#include <QGuiApplication>
#include <cmath>
#include <limits>
#include <optional>

namespace tv::ModGlobal {

namespace {
const QString kRutinaImprimir = QStringLiteral("ImprimirComprobante");
} // namespace

bool codigoEn(const QString& codigo, std::initializer_list<const char*> lista) {
    for (const char* c : lista)
        if (igualTexto(codigo, QLatin1String(c))) return true;
    return false;
}

// The reference members bind to the caller's variables, so changes to the sort fields, selection,
// destination and accounting flag reach the caller directly, and those variables must outlive the
// object. Reporte is kept twice: m_reporte may be replaced, m_claveReporte still answers which key
// was asked for.
ImpresionComprobante::ImpresionComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                                           const QString& Reporte, QStringList& CamposOrden, QString& FormulaSeleccion,
                                           const QStringList& Formulas, int& Destino, bool SoloTipo, const QString& FechaAsiento,
                                           const QString& Archivo, bool& Contable, bool UnaCopia)
    : m_tc(TC),
      m_id(IdComprobante),
      m_idComplemento(IdComplemento),
      m_orden(CamposOrden),
      m_formula(FormulaSeleccion),
      m_formulasExtra(Formulas),
      m_destino(Destino),
      m_soloTipo(SoloTipo),
      m_fechaAsiento(FechaAsiento),
      m_archivo(Archivo),
      m_contable(Contable),
      m_unaCopia(UnaCopia),
      m_reporte(Reporte),
      m_claveReporte(Reporte),
      Archivos(4),
      m_lista{QString()},
      m_p(gImpresion()) {}

// A retry runs the function again from its first statement, so whatever it changed before failing
// is still changed the second time. Only RuntimeError is caught: a Salida thrown inside f passes
// straight on to ejecutar.
void ImpresionComprobante::paso(const std::function<void()>& f) {
    for (;;) {
        try {
            f();
            return;
        } catch (const RuntimeError& e) {
            while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
            // Override cursors stack, so the loop above pops them all; one left over would keep
            // showing while the clerk answers the box.
            const short r = MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), kRutinaImprimir);
            if (r == vbRetry) continue;
            if (r == vbIgnore) return;
            throw Salida{};
        }
    }
}

void ImpresionComprobante::ejecutar() {
    bool contable = false;
    try {
        // The result is false for the accounting exit, hence the negation. If Salida interrupts
        // the call, the assignment never happens and contable stays false.
        contable = !primeraMitad();
        if (!contable) segundaMitad();
    } catch (const Salida&) {}
    // A print run left open would carry its formulas into the next voucher: it is closed whatever
    // ended it, and what printed stays printed. The accounting exit never opened one.
    if (!contable) m_p.FinalizarTrabajo(30);
}

// ---- formula list ----

void ImpresionComprobante::iniciarFormulas() { m_lista = QStringList{QString()}; }

// Fills the blank last element and appends a new blank, so the list keeps its closing empty
// element: {""} becomes {"A", ""}, then {"A", "B", ""}. The size less one is therefore the number
// of real formulas, refused beyond 32767.
void ImpresionComprobante::agregarFormula(const QString& texto) {
    // The count is a 16-bit number, as the print component's formula list is.
    if (m_lista.size() - 1 >= std::numeric_limits<short>::max()) throw RuntimeError(6, QStringLiteral("Desbordamiento"));
    m_lista.last() = texto;
    m_lista.append(QString());
}

// ---- reads ----

QList<QHash<QString, QVariant>> ImpresionComprobante::leer(const QString& sql, const QVariantList& valores) {
    db::Connection& c = session().gDB->gCnn();
    // Errors left by an earlier statement would otherwise be taken for a failure of this one,
    // because the check below looks at the whole collection.
    c.errors().clear();
    // The same few statements for every voucher printed: planned once per session.
    auto rs = c.executeBoundKept(sql, valores);
    // A recordset that opened still counts as failed if the connection reported an error. The
    // first database error is passed on with its own number; 3704 is used when the connection
    // gives no reason.
    if (!rs || !rs->isOpen() || !c.errors().isEmpty()) {
        if (!c.errors().isEmpty()) {
            const ErrorInfo e = ErrorInfo::fromDb(c.errors().first());
            throw RuntimeError(e.number, e.description);
        }
        throw RuntimeError(3704, QStringLiteral("No se pudo leer: ") + sql);
    }
    // The rows are copied out, so callers can run further statements without depending on the open
    // recordset.
    QList<QHash<QString, QVariant>> filas;
    for (; !rs->eof(); rs->moveNext()) {
        QHash<QString, QVariant> f;
        // Column names become upper case keys, so callers must look them up that way: UNegocio in
        // the SELECT is read as UNEGOCIO.
        for (int i = 0; i < rs->fieldCount(); ++i) f.insert(rs->field(i).name().toUpper(), rs->value(i));
        filas.append(std::move(f));
    }
    return filas;
}

QString ImpresionComprobante::cfg(const QString& clave) const { return session().gCache->cfg(clave); }

bool TipoDelSistema(const QString& TC, const QString& sistema) {
    const auto& filas = session().gCache->tabla(QStringLiteral("SELECT CODIGO, SISTEMA FROM V_TA_CPTE"));
    for (const auto& f : filas)
        if (igualTexto(f.value(QStringLiteral("CODIGO")).toString(), TC) &&
            igualTexto(f.value(QStringLiteral("SISTEMA")).toString(), sistema))
            return true;
    return false;
}

bool ImpresionComprobante::esDelSistema(const QString& sistema) const { return TipoDelSistema(m_tc, sistema); }

// ---- first half ----

bool ImpresionComprobante::primeraMitad() {
    paso([&] {
        // The flag is only ever raised here, so a true passed in by the caller survives for a type
        // that is not accounting.
        if (esDelSistema(QStringLiteral("CONTABLE")) || codigoEn(m_tc, {"NCPE", "RN"})) m_contable = true;
    });
    paso([&] { m_stock = esDelSistema(QStringLiteral("STOCK")); });
    if (m_contable) {
        // For accounting vouchers the file argument names no report: this one text, in any letter
        // case, asks for the cost centre variant.
        const bool ccosto = m_archivo.compare(QLatin1String("Asientos con Centro de Costo"), Qt::CaseInsensitive) == 0;
        paso([&] { ImprimirAsientosCpte(m_tc, m_id, m_fechaAsiento, ccosto); });
        // Reached also when the clerk ignored an error in the entries, so an accounting voucher
        // never falls through to the report print.
        return false;
    }

    // Stays empty for types outside the list below and for a voucher with no row; the company data
    // are then asked for with no business unit.
    QString unidad;
    if (codigoEn(m_tc, {"OT", "PR", "RM", "FC",   "FCE", "NC",   "NCFP", "ND",  "NDFP", "FP",
                        "NP", "GF", "TK", "TKFC", "CB",  "CBFP", "CBCT", "OPG", "PG",   "REC"}))
        paso([&] {
            const auto filas = leer(QStringLiteral("SELECT UNegocio FROM v_mv_cpte WHERE TC = ? AND IDCOMPROBANTE = ?"),
                                    {m_tc, m_id});
            unidad = filas.isEmpty() ? QString() : session().gUtil->textOf(filas.first().value(QStringLiteral("UNEGOCIO")));
        });
    // This step also writes m_domicilio, so it has to come before the one that replaces the
    // address.
    paso([&] {
        QString pdv;
        DatosEmpresaUnidad(unidad, m_empresa, m_cuit, m_inicio, m_ingresosBrutos, m_condIva, pdv, m_domicilio);
    });
    // The company's address line is the configured one, whatever the unit's own.
    paso([&] {
        // The separators are fixed text, so an empty setting leaves its brackets or dash in the
        // line.
        m_domicilio = cfg(QStringLiteral("CALLE")).trimmed() + QStringLiteral(" ") + cfg(QStringLiteral("NUMERO")).trimmed() +
                      QStringLiteral(" (") + cfg(QStringLiteral("CPOSTAL")).trimmed() + QStringLiteral(") ") +
                      cfg(QStringLiteral("Localidad")).trimmed() + QStringLiteral(" - ") +
                      cfg(QStringLiteral("PROVINCIA")).trimmed() + QStringLiteral(" Tel:") +
                      cfg(QStringLiteral("TELEFONO")).trimmed();
    });
    iniciarFormulas();
    paso([&] {
        // Returning from the lambda ends this step only; the routine goes on with the next one.
        if (igualTexto(m_tc, QStringLiteral("IR")) || m_stock) return;
        agregarFormula(QStringLiteral("NombreEmpresa = ") + LiteralFormula(m_empresa));
        agregarFormula(QStringLiteral("Direccion = ") + LiteralFormula(m_domicilio));
        agregarFormula(QStringLiteral("Localidad= ") + LiteralFormula(cfg(QStringLiteral("LOCALIDAD"))));
        agregarFormula(QStringLiteral("CodigoPostal= ") + LiteralFormula(cfg(QStringLiteral("CPOSTAL"))));
        agregarFormula(QStringLiteral("Telefono= ") +
                       LiteralFormula(QStringLiteral("Telefono:") + cfg(QStringLiteral("TELEFONO")).trimmed()));
        // The issuer's box of our forms, under names of their own: the formula sets of the copies
        // give Direccion and Localidad other texts on electronic vouchers.
        agregarFormula(QStringLiteral("DomicilioEmpresa= ") + LiteralFormula(m_domicilio));
        agregarFormula(QStringLiteral("IngresosBrutos= ") + LiteralFormula(QStringLiteral("Ingresos Brutos: ") + m_ingresosBrutos));
        agregarFormula(QStringLiteral("InicioActividades= ") +
                       LiteralFormula(QStringLiteral("Inicio de Actividades: ") + m_inicio));
    });
    paso([&] {
        if (m_stock) return;
        // Kept apart from the formula list because conjuntoT3 passes these four with each print of
        // its types. They stay empty for stock vouchers.
        m_hDireccion = QStringLiteral("Direccion = ") + LiteralFormula(m_domicilio);
        m_hLocalidad = QStringLiteral(" Localidad= ") + LiteralFormula(cfg(QStringLiteral("LOCALIDAD")));
        m_hCodigoPostal = QStringLiteral("CodigoPostal= ") + LiteralFormula(cfg(QStringLiteral("CPOSTAL")));
        m_hTelefono = QStringLiteral("Telefono= ") +
                      LiteralFormula(QStringLiteral("Telefono:") + cfg(QStringLiteral("TELEFONO")).trimmed());
    });
    paso([&] {
        const QString clave = m_claveReporte.trimmed();
        if (codigoEn(clave, {"STK5", "STK7", "RMC", "STK5CLIENTE"}) || codigoEn(m_tc, {"T3", "IR"}) || m_stock) return;
        QString descripcion;
        const auto& condiciones = session().gCache->tabla(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CONDIVA"));
        for (const auto& f : condiciones)
            if (f.value(QStringLiteral("CODIGO")).toString().trimmed().compare(m_condIva.trimmed(), Qt::CaseInsensitive) == 0) {
                // With no matching code the description stays empty and the form shows just
                // "IVA:".
                descripcion = session().gUtil->textOf(f.value(QStringLiteral("DESCRIPCION")));
                break;
            }
        agregarFormula(QStringLiteral("Condicion IVA= ") + LiteralFormula(QStringLiteral("IVA:") + descripcion));
        agregarFormula(QStringLiteral("CUIT= ") + LiteralFormula(QStringLiteral("CUIT:") + m_cuit));
    });
    paso([&] {
        if (m_stock) return;
        for (const QString& f : m_formulasExtra) agregarFormula(f);
    });
    // The letter is the thirteenth character, after four of branch and eight of number:
    // "000100000123A" gives "A". A shorter identifier has no letter.
    m_letra = m_id.size() >= 13 ? m_id.mid(12, 1) : QString();
    paso([&] {
        QString usuario;
        // Type PEC has no settings of its own here: it is looked up as PE.
        ObtieneImpresoraComprobante(igualTexto(m_tc, QStringLiteral("PEC")) ? QStringLiteral("PE") : m_tc, m_letra, m_impresora,
                                    m_copias, m_lineas, m_destinoDefault, usuario);
    });
    // The voucher's electronic data, read once: the report choice below takes them from here.
    std::optional<ElectronicoLeido> electronicoLeido;
    paso([&] {
        const auto filas = leer(
            QStringLiteral("SELECT Fecha_CPTE FROM V_MV_CPTE_ELECTRONICOS WHERE TC = ? AND IDCOMPROBANTE = ?"), {m_tc, m_id});
        electronicoLeido.reset();
        electronicoLeido.emplace(m_tc, m_id, !filas.isEmpty(),
                                 filas.isEmpty() ? QVariant() : filas.first().value(QStringLiteral("FECHA_CPTE")));
        // A row in the electronic table is what makes the voucher electronic. Without one, the
        // copy count from the printer settings stands.
        if (filas.isEmpty()) return;
        // Rounds to a whole number, halves to the even one in the default rounding mode: 2.5 gives
        // 2, and 0.5 gives 0, which is raised to 1 below. The range is checked before the cast
        // because a value outside it has no defined result as a short.
        const double n = std::nearbyint(session().gUtil->numberOf(cfg(QStringLiteral("copias_efactura"))));
        if (n > std::numeric_limits<short>::max() || n < std::numeric_limits<short>::min())
            throw RuntimeError(6, QStringLiteral("Desbordamiento"));
        m_copias = short(n);
        if (m_copias == 0) m_copias = 1;
        m_electronico = true;
    });
    // Placed after both sources of the copy count so that neither can override the caller's
    // request for one copy.
    if (m_unaCopia) m_copias = 1;
    seleccionPorTipo();
    if (codigoEn(m_tc, {"FC", "FP"})) paso([&] { pieDePagina(); });
    return true;
}

// Builds the PieDePagina formula from the payment descriptions and amounts plus the configured
// legend. It throws on a database error, so it must run inside paso.
void ImpresionComprobante::pieDePagina() {
    Moneda efectivo = 0, tarjeta = 0, otros = 0, cheque = 0;
    QString dEfectivo, dTarjeta, dOtros, dCheque;
    // A false result alone is not an error: if the connection reports none, the footer is built
    // from whatever values are there, zeros and empty texts included.
    if (!LeyendaFormaDePago(m_tc, m_id, efectivo, tarjeta, dEfectivo, dTarjeta, dOtros, otros, dCheque, cheque)) {
        db::Connection& c = session().gDB->gCnn();
        if (!c.errors().isEmpty()) {
            const ErrorInfo e = ErrorInfo::fromDb(c.errors().first());
            throw RuntimeError(e.number, e.description);
        }
    }
    QString prefijo = QStringLiteral("Su pago: ");
    if ((dEfectivo.trimmed() + dTarjeta.trimmed() + dOtros.trimmed() + dCheque.trimmed()).isEmpty()) prefijo.clear();
    QString leyenda = cfg(QStringLiteral("LEYENDACOMPROBANTES")).trimmed();
    if (!leyenda.isEmpty()) {
        // With some amount paid, the legend follows the payments behind an arrow and in brackets.
        // With a total of zero it is printed as configured, and "Su pago: " is dropped.
        if (efectivo + tarjeta + otros + cheque != 0)
            leyenda = QStringLiteral("                      -> (") + leyenda + QStringLiteral(")");
        else prefijo.clear();
    }
    // Zero amounts print as nothing, so unused payment means show no figure; the blanks around
    // them remain.
    auto A = [](Moneda m) { return m == 0 ? QString() : textoMoneda(m); };
    agregarFormula(QStringLiteral("PieDePagina = ") +
                   LiteralFormula(prefijo + dEfectivo + QStringLiteral(" ") + A(efectivo) + QStringLiteral(" ") + dTarjeta +
                                  QStringLiteral(" ") + A(tarjeta) + QStringLiteral(" ") + dOtros + QStringLiteral(" ") +
                                  A(otros) + dCheque + QStringLiteral(" ") + A(cheque) + leyenda));
}

// The object lives for this one statement; results reach the caller through the references it
// holds, so nothing has to be copied back.
void ImprimirComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, const QString& Reporte,
                         QStringList& CamposOrden, QString& FormulaSeleccion, const QStringList& Formulas, int& Destino,
                         bool SoloTipo, const QString& FechaAsiento, const QString& Archivo, bool& Contable, bool UnaCopia) {
    ImpresionComprobante(TC, IdComprobante, IdComplemento, Reporte, CamposOrden, FormulaSeleccion, Formulas, Destino, SoloTipo,
                         FechaAsiento, Archivo, Contable, UnaCopia)
        .ejecutar();
}

} // namespace tv::ModGlobal
