// The printing half of a voucher print: destination, printer check, the copies with their
// legends and company data, the order printer, and an order note's sections on their own printers.
#include "printing/vouchers/imprimircomprobante_p.h"
#include "printing/vouchers/verificacionimpresora.h"
#include "printing/tools/imprimeencomandera.h"
#include "printing/reports/tvprint2.h"
#include "common/store/config.h"
#include "common/text/formulas.h"
#include "common/text/comparar.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/util.h"
#include <QFileInfo>
#include <QSet>

namespace tv::ModGlobal {

namespace {

// Each list holds the three subreport names that imprimir passes on by position, so an empty
// element keeps its place: RP_CpteObs has to stay third.
const QStringList kSinSub{QString(), QString(), QString()};
const QStringList kSubCompras{QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs")};
const QStringList kSubPagos{QStringLiteral("OPGSR"), QString(), QString()};
const QStringList kSubOP{QStringLiteral("opSub"), QString(), QString()};
// Five blanks, one for each formula position of a print, for forms that take no formulas beyond
// the list already assigned.
const QStringList kVacio(5, QString());

} // namespace

// An error the clerk chooses to ignore leaves seguir true and printing goes on. A false answer
// from the check ends the whole routine, not just the current copy.
void ImpresionComprobante::verificarImpresora(const QString& texto) {
    bool seguir = true;
    paso([&] { seguir = VerificarImpresora(texto, m_p); });
    if (!seguir) throw Salida{};
}

// An empty name counts as not found. The clerk is told here, so callers just skip the print
// without a message of their own.
bool ImpresionComprobante::existe(const QString& archivo) {
    if (!archivo.trimmed().isEmpty() && QFileInfo::exists(archivo.trimmed())) return true;
    MsgBox(QStringLiteral("No se encuentra el Formulario ") + archivo, vbInformation, QStringLiteral("Atencion"));
    return false;
}

// Formulas and subreports go by position, and value() gives an empty text past the end of a short
// list. An error ignored here loses this one print and the caller goes on with the next.
void ImpresionComprobante::imprimir(const QString& archivo, const QStringList& f, const QStringList& sub,
                                    const QString& seleccion) {
    paso([&] {
        m_p.ImprimirReporte(archivo, m_orden, seleccion, session().gConexionReportes, f.value(0), f.value(1), f.value(2),
                            f.value(3), f.value(4), sub.value(0), sub.value(1), sub.value(2));
    });
}

// The company block of an electronic voucher, the copy's legend last (followed by a blank in the
// copies).
QStringList ImpresionComprobante::conjuntoElectronico(const QString& leyenda, bool blancoFinal) const {
    // The legend travels in the CodigoPostal formula, and the blank, when asked for, goes after
    // the literal, not inside it.
    const QString cp = LiteralFormula(leyenda) + (blancoFinal ? QStringLiteral(" ") : QString());
    // The names do not match their contents: Localidad carries the gross income number, Direccion
    // the start of activities, and the address goes in Encabezado. The forms read them by these
    // names, so a change here must be matched there.
    return {QStringLiteral("NombreEmpresa=") + LiteralFormula(m_empresa),
            QStringLiteral("Localidad=") + LiteralFormula(QStringLiteral("Ingresos Brutos: ") + m_ingresosBrutos),
            QStringLiteral("Direccion=") + LiteralFormula(QStringLiteral("Inicio de Actividades: ") + m_inicio),
            QStringLiteral("Encabezado=") + LiteralFormula(m_domicilio), QStringLiteral("CodigoPostal=") + cp};
}

// Third-party work orders and settlements: the company's name and the four header formulas.
QStringList ImpresionComprobante::conjuntoT3() const {
    // The four header formulas were built in the first half; the company name is read from the
    // configuration, not from the unit's data in m_empresa.
    return {QStringLiteral("Empresa=") + LiteralFormula(cfg(QStringLiteral("Nombre"))), m_hDireccion, m_hLocalidad,
            m_hCodigoPostal, m_hTelefono};
}

void ImpresionComprobante::segundaMitad() {
    // The list goes to the component before the first print, so the formulas common to all copies
    // are in place and each print adds just its own five.
    paso([&] { m_p.AsignarFormulas(m_lista, 0); });
    // Minus one asks for the type's default. "Ninguno" is shown on the screen like "Pantalla", and
    // a text that matches none of these falls to 0 below. As m_destino refers to the caller's
    // variable, the caller gets the settled code back.
    if (m_destino == -1) {
        if (igualTextoRecortado(m_destinoDefault, "Pantalla") || igualTextoRecortado(m_destinoDefault, "Ninguno"))
            m_destino = m_p.DestinoPantalla();
        else if (igualTextoRecortado(m_destinoDefault, "Impresora")) m_destino = m_p.DestinoImpresora();
        else if (igualTextoRecortado(m_destinoDefault, "E-M@ail")) m_destino = m_p.DestinoEmail();
    }
    if (m_destino == -1) m_destino = 0;
    m_p.setDestino(m_destino);
    verificarImpresora(m_impresora);
    // A stored count below one still prints the voucher once.
    if (m_copias < 1) m_copias = 1;

    // This program is never the suite's deferred-print program, so the fiscal controller's
    // vouchers are not printed here.
    if (igualTextoRecortado(m_destinoDefault, "Selectivo") || igualTextoRecortado(m_destinoDefault, "Controlador Fiscal:"))
        return;
    // The text is searched for anywhere in the default destination, and the whole of it is passed
    // on to the order printer routine. The return that follows keeps the report copies from
    // printing as well.
    if (m_destinoDefault.contains(QLatin1String("Comandera"), Qt::CaseInsensitive)) {
        paso([&] {
            // Types starting with PE are all sent as PE, with flags telling them apart: PECO sets
            // the kitchen flag, PEBA or PEBR the bar flag, and the rest set neither.
            if (m_tc.left(2).compare(QLatin1String("PE"), Qt::CaseInsensitive) == 0) {
                const bool cocina = igualTexto(m_tc, QStringLiteral("PECO"));
                const bool barra = codigoEn(m_tc, {"PEBA", "PEBR"});
                ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"), m_id, m_destinoDefault, cocina, barra);
            } else {
                ModImprimeEnComandera::ImprimeEnComandera(m_tc, m_id, m_destinoDefault, false, false);
            }
        });
        return;
    }
    if (m_archivo.trimmed().isEmpty() || igualTextoRecortado(m_archivo, "Todos")) copias();
    else impresionUnica();
}

// Prints m_copias copies, choosing for each the file, formulas and subreports. The branches are
// tried in order, so a type is handled by the first one that fits. A missing file skips that copy
// and the loop goes on.
void ImpresionComprobante::copias() {
    const QStringList t3 = conjuntoT3();
    const bool compras = codigoEn(m_tc, {"RMC", "OC", "FCC", "NCCP", "NCC", "LNCC", "NDC", "LNDC", "FPC"});
    const bool claveReporte = codigoEn(m_claveReporte.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"});
    QString leyenda, ultimo;
    int posicion = 0;
    for (int k = 1; k <= m_copias; ++k) {
        // An order note's sections make this check with other printers between copies, so each
        // copy has to name its own again.
        verificarImpresora(m_impresora);
        // There are four copy files, so later copies reuse the fourth: six copies take files 1, 2,
        // 3, 4, 4, 4.
        posicion = qMin(posicion + 1, 4);
        const QString archivo = Archivos.value(posicion - 1);
        // Tested ahead of the screen rule below, so these types print each copy even when the file
        // repeats.
        if (codigoEn(m_tc, {"T3", "LQ"})) {
            if (existe(archivo)) imprimir(archivo, t3, kSinSub, m_formula);
        } else if (!existe(archivo)) {
        } else if (m_p.Destino() == m_p.DestinoPantalla() && !ultimo.isEmpty() && ultimo == archivo) {
            // The screen shows each distinct form once.
        } else if (compras) {
            imprimir(archivo, kVacio, kSubCompras, m_formula);
        } else if (claveReporte) {
            imprimir(m_reporte, kVacio, kSinSub, m_formula);
        } else if (codigoEn(m_tc.trimmed(), {"OPG", "PG"})) {
            // The payment subreport is used only when this setting says yes; otherwise the same
            // form prints without it.
            const bool sub = CfgEsSi(cfg(QStringLiteral("ImpresionPagosConSubReporte")));
            imprimir(archivo, kVacio, sub ? kSubPagos : kSinSub, m_formula);
        } else if (!igualTexto(m_tc, QStringLiteral("OP"))) {
            // The legend is declared outside the loop, so a copy past the third sets none and
            // carries the last one set.
            if (k == 1) leyenda = QStringLiteral("ORIGINAL");
            else if (k == 2) leyenda = QStringLiteral("DUPLICADO");
            else if (k == 3) leyenda = QStringLiteral("TRIPLICADO");
            if (m_electronico) {
                imprimir(archivo, conjuntoElectronico(leyenda, true), kSinSub, m_formula);
            } else {
                imprimir(archivo,
                         {QString(), QString(), QString(), QStringLiteral("Encabezado = ") + LiteralFormula(leyenda), QString()},
                         kSinSub, m_formula);
                // Runs after each full copy, with the same form and legend, so every section gets
                // as many copies as the note itself.
                if (igualTexto(m_tc, QStringLiteral("NP"))) secciones(archivo, leyenda);
            }
        } else {
            imprimir(archivo, kVacio, kSubOP, m_formula);
        }
        // Holds the file of the copy just before, printed or not. On the screen, files A, A, B, B
        // therefore open two forms.
        ultimo = archivo;
    }
}

// Prints the caller's file once, whatever m_copias says. An electronic voucher gets its company
// block with an empty legend, as there is no original or duplicate to tell apart.
void ImpresionComprobante::impresionUnica() {
    const QString archivo = m_archivo;
    if (codigoEn(m_tc, {"T3", "LQ"})) {
        if (existe(archivo)) imprimir(archivo, conjuntoT3(), kSinSub, m_formula);
        return;
    }
    if (!existe(archivo)) return;
    if (codigoEn(m_tc, {"RMC", "OC", "FCC", "NCC", "LNCC", "LNDC", "NDC", "FPC"}))
        imprimir(archivo, kVacio, kSubCompras, m_formula);
    else if (codigoEn(m_reporte.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"}))
        imprimir(m_reporte, kVacio, kSinSub, m_formula);
    else if (m_electronico) imprimir(archivo, conjuntoElectronico(QString(), false), kSinSub, m_formula);
    else imprimir(archivo, kVacio, kSinSub, m_formula);
}

// Prints the copy again for each section, limited to that section's articles and sent to its
// printer. Sections come from configuration rules whose VALOR names the printer and whose VALORAUX
// holds "categories|units".
void ImpresionComprobante::secciones(const QString& archivo, const QString& leyenda) {
    // The rules and the voucher's lines do not change between copies: read once per print.
    if (!m_seccionesLeidas) {
        paso([&] {
            // A retry starts this step over, and sections gathered before the error would
            // otherwise be there twice.
            m_secciones.clear();
            const Util& u = *session().gUtil;
            const auto reglas = leer(QStringLiteral("SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WHERE CLAVE LIKE ?"),
                                     {QStringLiteral("NPS_IMPRESION_%")});
            for (const auto& r : reglas) {
                const QString aux = u.textOf(r.value(QStringLiteral("VALORAUX"))).trimmed();
                if (aux.isEmpty() || !aux.contains(QLatin1Char('|'))) continue;
                // Codes before the first bar filter the article's category, those after it the
                // voucher's business unit. "1,2|5" gives categories 1 and 2 and unit 5; "|5"
                // filters by unit alone.
                const qsizetype barra = aux.indexOf(QLatin1Char('|'));
                QStringList rubros, unidades;
                for (const QString& x : aux.left(barra).split(QLatin1Char(',')))
                    if (!x.trimmed().isEmpty()) rubros << u.fixedWidth(x.trimmed(), 4);
                for (const QString& x : aux.mid(barra + 1).split(QLatin1Char(',')))
                    if (!x.trimmed().isEmpty()) unidades << u.fixedWidth(x.trimmed(), 4);
                if (rubros.isEmpty() && unidades.isEmpty()) continue;
                // The values must follow the order of the question marks: type and identifier,
                // then categories, then units. For "1,2|5" that makes five values.
                QVariantList valores{m_tc, m_id};
                QStringList pr, pu;
                for (const QString& x : rubros) {
                    pr << QStringLiteral("c.idrubro = ?");
                    valores << x;
                }
                for (const QString& x : unidades) {
                    pu << QStringLiteral("a.unegocio = ?");
                    valores << x;
                }
                QString condicion;
                // Each group is bracketed because AND binds tighter than OR: without brackets the
                // second category would match lines of other vouchers.
                if (!pr.isEmpty() && !pu.isEmpty())
                    condicion = QStringLiteral("(") + pr.join(QStringLiteral(" OR ")) + QStringLiteral(") AND (") +
                                pu.join(QStringLiteral(" OR ")) + QStringLiteral(")");
                else
                    condicion = QStringLiteral("(") + (pr.isEmpty() ? pu : pr).join(QStringLiteral(" OR ")) + QStringLiteral(")");
                const auto lineas = leer(
                    QStringLiteral("SELECT b.IDARTICULO FROM V_MV_CPTE a "
                                   "LEFT JOIN V_MV_CPTEINSUMOS b ON a.TC = b.TC AND a.IDCOMPROBANTE = b.IDCOMPROBANTE "
                                   "AND a.IDCOMPLEMENTO = b.IDCOMPLEMENTO "
                                   "LEFT JOIN V_MA_ARTICULOS c ON b.IDARTICULO = c.IDARTICULO "
                                   "WHERE a.TC = ? AND a.IDCOMPROBANTE = ? AND ") +
                        condicion,
                    valores);
                Seccion s;
                s.impresora = u.textOf(r.value(QStringLiteral("VALOR")));
                QSet<QString> vistos;
                for (const auto& l : lineas) {
                    const QString codigo = u.textOf(l.value(QStringLiteral("IDARTICULO"))).trimmed();
                    // The outer joins can return a row with no article, which is dropped here.
                    // Codes differing only in letter case count as one, and the first spelling
                    // found is kept.
                    if (codigo.isEmpty() || vistos.contains(codigo.toUpper())) continue;
                    vistos.insert(codigo.toUpper());
                    s.articulos << codigo;
                }
                // A section with no matching lines is left out; it would print with an empty
                // condition between the brackets.
                if (!s.articulos.isEmpty()) m_secciones << s;
            }
            // Set last, so if the clerk ignores an error above, the next copy reads the rules
            // again.
            m_seccionesLeidas = true;
        });
    }
    for (const Seccion& s : m_secciones) {
        QStringList piezas;
        // The work table keeps a supply row's article code in Columna1.
        for (const QString& c : s.articulos)
            piezas << QStringLiteral(" {AUX_MV_CPTE.COLUMNA1}=") + LiteralFormula(c) + QStringLiteral(" ");
        const QString articulos = piezas.join(QStringLiteral(" OR "));
        // The voucher's own selection is bracketed to keep any OR inside it from escaping the
        // article filter: X with two articles becomes "(X) AND (first OR second)". m_formula
        // itself is not changed, so the next copy still prints the whole note.
        const QString seleccion = m_formula.trimmed().isEmpty() ? QStringLiteral("(") + articulos + QStringLiteral(")")
                                                                : QStringLiteral("(") + m_formula + QStringLiteral(") AND (") +
                                                                      articulos + QStringLiteral(")");
        // If the clerk cancels here, the remaining sections and copies are dropped too, since
        // Salida leaves the routine.
        verificarImpresora(s.impresora);
        imprimir(archivo, {QString(), QString(), QString(), QStringLiteral("Encabezado = ") + LiteralFormula(leyenda), QString()},
                 kSinSub, seleccion);
    }
}

} // namespace tv::ModGlobal
