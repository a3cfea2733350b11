/*
 * Turns a table name, a mask entry or a ready SELECT into the statement of a look-up window, runs
 * that window modally and copies the user's choice into the shared Lib_ClsCons3 object.
 * ConsultaSearch settles the text first and then loads either the list or the tree window with it.
 * Callers set CampoDevuelto and Checks beforehand and read ValorDevuelto and Valores afterwards; a
 * search that reaches its window clears those two inputs, so they must be set again for the next
 * one. The plain choosers reuse the list window with one column, no SQL and rows added by hand.
 */
#include "lookup/lib_clscons3.h"
#include "lookup/archivos.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/lib_frmcons3tree.h"
#include "common/store/config.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>
#include <QTreeWidget>
#include <QComboBox>
#include <QPushButton>
#include <cmath>

namespace tv {

namespace {

// Holds null until gConsulta first needs the object, so its settings are not read before then.
std::unique_ptr<Lib_ClsCons3>& compartida() {
    static std::unique_ptr<Lib_ClsCons3> c;
    return c;
}

// One hook serves both window classes; while it is empty it tests false and the windows simply
// run.
Lib_ClsCons3::AntesDeMostrar& antesDeMostrar() {
    static Lib_ClsCons3::AntesDeMostrar f;
    return f;
}

// Runs a window modally unless the hook before it already answered it.
template <class W>
void mostrarModal(W& w) {
    // The hook receives a window that is already loaded. If it leaves respondida() true, exec is
    // skipped and the caller reads the result fields just as after a real session.
    if (antesDeMostrar()) antesDeMostrar()(&w);
    if (!w.respondida()) w.exec();
}

} // namespace

// The condition must bring its own leading space and WHERE or AND. With "SELECT a FROM t ORDER BY
// a" and " WHERE b=1" it lands between t and ORDER BY. A closing bracket after the last ORDER BY
// is taken to mean that the clause sits inside brackets, so the condition then goes at the very
// end.
QString AgregarCondicion(const QString& texto, const QString& condicion) {
    const int orden = texto.lastIndexOf(QLatin1String("ORDER BY"), -1, Qt::CaseInsensitive);
    if (orden < 0 || texto.indexOf(QLatin1Char(')'), orden) >= 0) return texto + condicion;
    return texto.left(orden) + condicion + QLatin1Char(' ') + texto.mid(orden);
}

Lib_ClsCons3& gConsulta() {
    if (!compartida()) compartida() = std::make_unique<Lib_ClsCons3>();
    return *compartida();
}

// References obtained from gConsulta dangle after this. The next gConsulta call builds a new
// object, which reads the settings again and starts without earlier results.
void ResetConsulta() { compartida().reset(); }

void Lib_ClsCons3::setAntesDeMostrar(AntesDeMostrar f) { antesDeMostrar() = std::move(f); }

// A setting that rounds to 0 gives 1000 rows: 0.5 rounds to the even 0 and so becomes 1000, while
// 1.5 becomes 2.
int LimiteConsultas() {
    const double v = val(Cfg(QStringLiteral("TopConsArt"), QStringLiteral("DATOS")));
    const long n = std::lrint(v); // half to even under the default rounding mode
    return n == 0 ? 1000 : int(n);
}

// The values are read back by position, so the order of the names here must match the indexes used
// below.
Lib_ClsCons3::Lib_ClsCons3() {
    // Made at every start: its five settings in one read.
    const QStringList valores = CfgVarias({QStringLiteral("MostrarStockenConsultas"), QStringLiteral("Stk_Nivel1"),
                                           QStringLiteral("Stk_Nivel2"), QStringLiteral("Stk_Nivel3"),
                                           QStringLiteral("Stk_Nivel4")});
    MuestraStock = valores.value(0);
    // Level i comes from entry i + 1, because entry 0 is MuestraStock. A missing or empty entry
    // becomes the number 0; the others stay as text.
    QVariant* niveles[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
    for (int i = 0; i < 4; ++i) {
        const QString t = valores.value(i + 1);
        *niveles[i] = t.isEmpty() ? QVariant(0) : QVariant(t);
    }
    // Copied once at construction, so a later change in the session does not reach this object by
    // itself.
    CfgUsaConsultaLIKE = session().gUsaConsultaLike;
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

// One routine from the caller's arguments to the filled window: the preparation settles the
// statement (a text of the caller's or a mask file's), and every later step reads the fields it
// set, in the order the window reads them.
void Lib_ClsCons3::ConsultaSearch(const QString& sqlArg, QStringList* CmpsDevueltosArg, const QString& Clave,
                                  QString* CampoBusquedaArg, QString* WhereArg, const QString& SentenciaOpcional, bool TreeView,
                                  const QString& ValoresDefault) {
    Session& s = session();
    Util& u = *s.gUtil;
    QString campoLocal, whereLocal;
    // A null pointer falls back to a local, so the steps below can write freely. With a real
    // pointer the caller sees the changes: the brackets and keyword added to Where, and the order
    // column chosen for CampoBusqueda.
    QString& CampoBusqueda = CampoBusquedaArg ? *CampoBusquedaArg : campoLocal;
    // The brackets added next keep an OR together once the condition is joined with AND: "a=1 OR
    // b=2" becomes " (a=1 OR b=2) ".
    QString& Where = WhereArg ? *WhereArg : whereLocal;

    // Preparation.
    if (Where.trimmed().size() > 1 && !Where.startsWith(QLatin1Char('(')))
        Where = QStringLiteral(" (") + Where + QStringLiteral(") ");
    // Applies to the statements built here; a caller's SELECT or SentenciaOpcional runs without
    // this limit.
    const int n = LimiteConsultas();
    QString texto;
    if (contieneTexto(sqlArg, QStringLiteral("SELECT"))) {
        texto = sqlArg;
        // VT_MA_ARTICULOS does not contain the text V_MA_ARTICULOS, so a statement that already
        // uses it is not altered again.
        if (contieneTexto(texto, QStringLiteral("V_MA_ARTICULOS")) && !contieneTexto(texto, QStringLiteral("Stk_Stock_UDKG")))
            texto.replace(QLatin1String("V_MA_ARTICULOS"), QLatin1String("VT_MA_ARTICULOS"), Qt::CaseInsensitive);
        if (!Where.trimmed().isEmpty()) {
            // A text that already filters gets the condition joined with AND, before its ORDER BY.
            if (!contieneTexto(Where, QStringLiteral("WHERE")))
                Where = (contieneTexto(texto, QStringLiteral("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
                        Where;
            texto = AgregarCondicion(texto, Where);
        }
    } else {
        // Stays false when masks are off or no entry matches, which sends the name on to the
        // default builder.
        bool resuelto = false;
        if (gUsarMascarasConsultas) {
            // Without a mask file the argument itself becomes the statement and the default
            // builder is skipped.
            if (!QFile::exists(gRutaMascaraConsultas)) {
                texto = sqlArg;
                resuelto = true;
            } else {
                RegistroConsulta reg;
                if (BuscarMascara(gRutaMascaraConsultas, sqlArg, reg)) {
                    QString tabla = reg.tablaLimpia();
                    QString campos = reg.Campos;
                    // The mask separates fields with bars: "|Codigo|Nombre|" becomes
                    // ",Codigo,Nombre," and then "Codigo,Nombre". One comma is dropped at each
                    // end, and an empty list becomes *.
                    campos = u.replace(campos, QStringLiteral("|"), QStringLiteral(",")).trimmed();
                    if (campos.startsWith(QLatin1Char(','))) campos.remove(0, 1);
                    if (campos.endsWith(QLatin1Char(','))) campos.chop(1);
                    if (campos.isEmpty()) campos = QStringLiteral("*");
                    if (CampoBusqueda.isEmpty()) {
                        // A single column or * has no comma to cut at. The search then ends here,
                        // before any window opens, leaving the result fields, Checks and
                        // CampoDevuelto as they were.
                        if (!campos.contains(QLatin1Char(','))) {
                            MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), vbInformation,
                                   QStringLiteral("Aviso al operador"));
                            return;
                        }
                        CampoBusqueda = campos.left(campos.indexOf(QLatin1Char(',')));
                    }
                    QString cond = u.removeChars(reg.Condicion, QString(QChar(0)), QString(QChar(255))).trimmed();
                    // The mask's condition takes precedence; the caller's Where replaces it when
                    // it is empty, and the two are not combined.
                    if (cond.isEmpty() && !Where.trimmed().isEmpty()) cond = Where;
                    QString from = tabla;
                    // These defaults apply when neither the mask nor the caller gave a condition.
                    // VT_CLIENTES with fields Codigo,Nombre and a limit of 1000 ends as SELECT TOP
                    // 1000 Codigo,Nombre FROM VT_CLIENTES with(nolock) WHERE Dada_De_Baja = 0
                    // ORDER BY Codigo.
                    if (igualTexto(tabla, "VT_CLIENTES") || igualTexto(tabla, "VT_PROVEEDORES")) {
                        if (cond.isEmpty()) cond = QStringLiteral("Dada_De_Baja = 0");
                    } else if (igualTexto(tabla, "V_MA_ARTICULOS")) {
                        from = QStringLiteral("VT_MA_ARTICULOS");
                        if (cond.isEmpty()) cond = QStringLiteral("SUSPENDIDO = 0");
                    }
                    const QString W = cond.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ");
                    if (!CampoBusqueda.isEmpty())
                        texto = QStringLiteral("SELECT TOP %1 ").arg(n) + campos + QStringLiteral(" FROM ") + from +
                                QStringLiteral("  with(nolock) ") + W + cond + QStringLiteral(" ORDER BY ") + CampoBusqueda;
                    else
                        texto = QStringLiteral("SELECT TOP %1 ").arg(n) + campos + QStringLiteral(" FROM ") + from +
                                QStringLiteral(" with(nolock) ") + W + cond;
                    resuelto = true;
                }
            }
        }
        if (!resuelto) {
            // The default builder.
            if (!SentenciaOpcional.isEmpty()) {
                // Taken as it stands: Where is not added to it.
                texto = SentenciaOpcional;
            } else {
                // Every branch leaves a trailing comma, which is chopped once the list is
                // complete.
                QString columnas;
                // These three tables have fixed columns and overwrite the caller's CampoBusqueda,
                // without a query to learn their names.
                if (igualTexto(sqlArg, "V_TA_Unidad")) {
                    columnas = QStringLiteral("Descripcion,IdUnidad,");
                    CampoBusqueda = QStringLiteral("IdUnidad");
                } else if (igualTexto(sqlArg, "V_TA_DEPOSITO")) {
                    columnas = QStringLiteral("Descripcion,Unidad,IdDeposito,");
                    CampoBusqueda = QStringLiteral("IdDeposito");
                } else if (igualTexto(sqlArg, "V_TA_STATUS")) {
                    columnas = QStringLiteral("Descripcion,Tipo,CodigoEstado,");
                    CampoBusqueda = QStringLiteral("CodigoEstado");
                } else {
                    // One row is enough, since just the column names are used.
                    db::Recordset rs;
                    s.gDB->AbrirRecordset(QStringLiteral("select top 1 * from ") + sqlArg, rs, nullptr, 0, 1, -1, true);
                    // For these two tables the ID and timestamp columns are kept and become the
                    // order field instead of being skipped.
                    const bool tomaId = igualTexto(sqlArg, "v_mv_mutuales") || igualTexto(sqlArg, "V_MV_TROPA_STOCK");
                    if (rs.isOpen()) {
                        // Columns are put in front, so the list runs backwards: Codigo,
                        // Descripcion, Tipo gives "Tipo,Descripcion,Codigo,". The first column
                        // kept is the provisional order field until a descriptive one replaces it,
                        // here Descripcion; with several, the last wins.
                        for (const db::ResultColumn& c : rs.columns()) {
                            const QString F = c.name;
                            if (igualTexto(F, "ID") || igualTexto(F, "FECHAHORA_MODIFICACION") ||
                                igualTexto(F, "FECHAHORA_GRABACION")) {
                                if (tomaId) {
                                    columnas = F + QLatin1Char(',') + columnas;
                                    CampoBusqueda = F;
                                }
                            } else if (igualTexto(F, "DESCRIPCION") || igualTexto(F, "NOMBRE") || igualTexto(F, "DETALLE")) {
                                columnas = F + QLatin1Char(',') + columnas;
                                CampoBusqueda = F;
                            } else if (columnas.isEmpty()) {
                                columnas = F + QLatin1Char(',');
                                CampoBusqueda = F;
                            } else {
                                columnas = F + QLatin1Char(',') + columnas;
                            }
                        }
                    }
                    s.gDB->CierraRecordset(rs);
                }
                // Reached with no columns when the table did not open or had nothing but skipped
                // ones.
                if (columnas.isEmpty()) columnas = QStringLiteral(" * ");
                else columnas.chop(1);
                const QString cond = QLatin1Char(' ') + Where;
                const QString W = cond.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ");
                texto = QStringLiteral("SELECT TOP %1 ").arg(n) + columnas + QStringLiteral(" FROM ") + sqlArg + W + cond +
                        QStringLiteral(" ORDER BY ") + CampoBusqueda;
            }
        }
    }
    // Stored before the window loads, so the statement can already be read while the window is
    // open.
    m_ultimaSql = texto;

    if (!TreeView) {
        Lib_FrmCons3 frm;
        frm.StkNivel1 = StkNivel1;
        frm.StkNivel2 = StkNivel2;
        frm.StkNivel3 = StkNivel3;
        frm.StkNivel4 = StkNivel4;
        frm.MuestraStock = MuestraStock;
        frm.CfgUsaConsultaLIKE = CfgUsaConsultaLIKE;
        frm.OrdenarPorLwv = !contieneTexto(texto, QStringLiteral("ORDER BY"));
        frm.FiltroInicial = Clave;
        frm.CampoBusqueda = CampoBusqueda;
        // A connection string set earlier is kept; otherwise the session's is taken and stays for
        // later searches.
        if (gConnString.isEmpty()) gConnString = s.gDB->gConnString;
        frm.sql = texto;
        frm.gConnString = gConnString;
        frm.CampoDevuelto = CampoDevuelto;
        frm.CheckBoxes = Checks;
        frm.UsaCantidades = UsaCantidades;
        frm.ValoresDefault = ValoresDefault;
        // Dropped before the window opens, so code running meanwhile does not find the previous
        // search's results.
        Valores.reset();
        Cantidades.reset();
        // The window works on a copy. A null pointer leaves the field unset, which differs from an
        // empty list.
        if (CmpsDevueltosArg) frm.CmpsDevueltos = *CmpsDevueltosArg;
        else frm.CmpsDevueltos.reset();
        frm.Form_Load();
        if (Checks) frm.quitarMarcasIniciales();
        mostrarModal(frm);
        // Checks holds for one search; a caller wanting boxes again must set it again.
        Checks = false;
        // The window is a local, so its results must be copied out before it is unloaded and
        // destroyed.
        Valores = frm.Valores;
        Cantidades = frm.Cantidades;
        ValorDevuelto = frm.ValorDevuelto;
        frm.CampoDevuelto.clear();
        frm.Form_Unload();
    } else {
        // The tree takes neither the initial filter, the default values nor the returned field
        // list, and Cantidades keeps what it held before.
        Lib_FrmCons3Tree frm;
        frm.sql = texto;
        frm.CampoDevuelto = CampoDevuelto;
        frm.CheckBoxes = Checks;
        Valores.reset();
        frm.Form_Load();
        mostrarModal(frm);
        ValorDevuelto = frm.ValorDevuelto;
        Valores = frm.Valores;
        Checks = false;
    }
    CampoDevuelto.clear();
    // The caller's list is emptied in both modes, so it has to be refilled before another search.
    if (CmpsDevueltosArg) CmpsDevueltosArg->clear();
}

// ---------------------------------------------------------------------------------------------
// The window as a plain chooser

namespace {

// Loads the window before shaping it, so the title, single column and widths are set on controls
// that already exist. The caller adds its rows afterwards and then calls ajustarChooser.
void prepararChooser(Lib_FrmCons3& frm, const QString& Titulo, bool checks) {
    frm.Form_Load();
    frm.setWindowTitle(Titulo);
    frm.CmdNueva->setVisible(false);
    frm.OrdenarPorLwv = true;
    frm.sql.clear();
    frm.gConnString.clear();
    frm.CampoDevuelto = Titulo;
    frm.CheckBoxes = checks;
    frm.CmbSearch.at(0)->resize(frm.ListView1->width(), frm.CmbSearch.at(0)->height());
    frm.ListView1->setColumnCount(1);
    frm.ListView1->setHeaderLabels({Titulo});
    frm.ListView1->setColumnWidth(0, frm.ListView1->width());
}

// Allows 120 twips per character of the longest text. At 15 twips per pixel, 40 characters would
// give 320 pixels and the floor below would be 3990 / 15 = 266. The floor is applied after the
// screen limit, so it wins if they conflict.
void ajustarChooser(Lib_FrmCons3& frm, int masLargo) {
    int ancho = int(std::lround(120.0 * masLargo / Lib_FrmCons3::kTwipsPorPixel));
    const QScreen* sc = frm.screen() ? frm.screen() : QGuiApplication::primaryScreen();
    const int pantalla = sc ? sc->availableGeometry().width() : 1920;
    if (ancho >= pantalla) ancho = pantalla;
    // Never narrower than its two buttons.
    ancho = qMax(ancho, int(std::lround((2 * 1695 + 600) / Lib_FrmCons3::kTwipsPorPixel)));
    frm.resize(ancho, frm.height());
    // The column is widened if needed but not narrowed.
    frm.ListView1->setColumnWidth(0, qMax(frm.ListView1->columnWidth(0), ancho - 40));
}

} // namespace

// Returns the chosen value as text, empty if the window set none. The object's own Valores and
// ValorDevuelto are left alone.
QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc) {
    Lib_FrmCons3 frm;
    prepararChooser(frm, Titulo, false);
    int largo = Titulo.size();
    for (const QString& o : Opc) {
        auto* it = new QTreeWidgetItem(QStringList{o});
        // The list takes ownership of the item, which is freed with the window.
        frm.ListView1->addTopLevelItem(it);
        largo = qMax(largo, int(o.size()));
    }
    ajustarChooser(frm, largo);
    mostrarModal(frm);
    return frm.ValorDevuelto.toString();
}

// The answer is left in Valores; the returned string is always empty and the list argument is
// ignored.
QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, QStringList*, const QStringList& Opc) {
    Lib_FrmCons3 frm;
    prepararChooser(frm, Titulo, true);
    int largo = Titulo.size();
    for (const QString& o : Opc) {
        // The first character is the initial mark, not part of the label: "1Lunes" shows Lunes
        // checked and "0Martes" shows Martes unchecked.
        auto* it = new QTreeWidgetItem(QStringList{o.mid(1)});
        it->setCheckState(0, o.startsWith(QLatin1Char('1')) ? Qt::Checked : Qt::Unchecked);
        frm.ListView1->addTopLevelItem(it);
        largo = qMax(largo, int(o.size()));
    }
    ajustarChooser(frm, largo);
    mostrarModal(frm);
    Valores = frm.Valores;
    return QString();
}

// Quotes are stripped from the path before it is opened. A missing file gives a message and an
// empty string; one that exists but cannot be opened still shows the chooser, without rows.
QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString&) {
    QString ruta = QueArchivo;
    ruta.remove(QLatin1Char('"'));
    QFile f(ruta);
    if (!f.exists()) {
        MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo + QStringLiteral(" que desea consultar consulta "));
        return QString();
    }
    Lib_FrmCons3 frm;
    prepararChooser(frm, Titulo, false);
    int largo = Titulo.size();
    if (f.open(QIODevice::ReadOnly)) {
        const QString todo = deWindows1252(f.readAll());
        QStringList lineas = todo.split(QLatin1Char('\n'));
        // A final line break leaves an empty last piece, which is dropped: "a\r\nb\r\n" gives the
        // rows a and b. Blank lines in the middle stay as rows.
        if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
        for (QString l : lineas) {
            if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
            frm.ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{l}));
            largo = qMax(largo, int(l.size()));
        }
    }
    ajustarChooser(frm, largo);
    mostrarModal(frm);
    return frm.ValorDevuelto.toString();
}

} // namespace tv
