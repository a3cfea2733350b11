/*
 * Fills the grid through the engine and then dresses the result: column widths, totals rows, and
 * the labels and boxes around it. The cells live in the engine's MsFlexGrid; the Qt widgets only
 * mirror them, so widths and texts are set there first and copied outwards. Both totals methods
 * append rows at the end of that grid and rely on valoresPagina() to tell data rows from totals
 * rows already added. Amounts are summed as whole ten-thousandths, which keeps binary rounding out
 * of the sums.
 */
#include "controls/grid/tvdbgridcfiltros.h"
#include "common/text/comparar.h"
#include "controls/grid/tvdbgridcfiltros_p.h"
#include "common/text/helpers.h"
#include "data/session.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <cmath>

namespace tv::grid {

using namespace cfiltros;

// ---- loading ---------------------------------------------------------------------------------

void TvDbGridCFiltros::LoadTvDBGrid() {
    // The session's connection is a fallback, taken only when neither the control nor the engine's
    // runner has one yet.
    if (!m_conn && !m_engine->runner().connection()) m_engine->setConnection(&tv::session().gDB->gCnn());
    setEnabled(true);
    ConfigurarFlexGridModern();
    m_engine->LoadTvDBGrid();
    // Its first rows only: the widths were fitted to them, and are fitted again to the whole page.
    if (m_engine->paginaParcial()) return;
    AjustarColumnas();
}

void TvDbGridCFiltros::AjustarColumnas() {
    m_engine->AjustarColumnas();
    // Column 0 holds the checks and gets its width after the engine's fitting, which would
    // otherwise have the last word. With only the heading row it is left as fitted.
    if (pCheckList && m_engine->MsFlexGrid->Rows() > 1) m_engine->MsFlexGrid->setColWidth(0, 400);
    aplicarAnchos();
}

// Gives the first column whose heading in row 0 matches, or -1, which callers must test before
// using it as an index.
int TvDbGridCFiltros::IndexColGrid(const QString& Titulo) const {
    const MSFlexGrid& g = *m_engine->MsFlexGrid;
    for (int c = 0; c < g.Cols(); ++c)
        if (igualTextoRecortado(g.TextMatrix(0, c), Titulo)) return c;
    return -1;
}

namespace {
// An amount in ten-thousandths from a cell's text (thousands "," and decimal "."); blank is 0.
bool leerCelda(const QString& t, qint64* out) {
    QString s = t.trimmed();
    if (s.isEmpty()) {
        *out = 0;
        return true;
    }
    // "1,234.5" becomes "1234.5" and is given back as 12345000. Text that is not a number returns
    // false and leaves *out untouched.
    s.remove(QLatin1Char(','));
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok) return false;
    *out = qint64(std::llround(d * 10000.0));
    return true;
}
QString importe(qint64 diezMil, int decimales) { return tv::FmtMoneda(double(diezMil) / 10000.0, decimales, true); }
} // namespace

// The fields to add up come from gCamposSum, else pCamposTotalizar, else the single name
// "Importe". If none of them is a heading of the grid, no row is added.
void TvDbGridCFiltros::TotalizadorFinal() {
    MSFlexGrid& g = *m_engine->MsFlexGrid;
    QString fuente = !gCamposSum.trimmed().isEmpty() ? gCamposSum : pCamposTotalizar;
    QStringList nombres;
    for (const QString& n : fuente.split(QLatin1Char(',')))
        if (!n.trimmed().isEmpty()) nombres << n.trimmed();
    if (nombres.isEmpty()) nombres << QStringLiteral("Importe");
    QList<int> columnas;
    // Going through the grid's columns on the outside puts the list in grid order, so first()
    // below is the leftmost totalled column whatever order the names came in.
    for (int c = 0; c < g.Cols(); ++c)
        for (const QString& n : nombres)
            if (igualTextoRecortado(g.TextMatrix(0, c), n) && !columnas.contains(c)) columnas << c;
    if (columnas.isEmpty()) return;
    // Zero means no colour was set, so pure black cannot be asked for. The defaults stay in the
    // members for later calls.
    if (gColorTot == 0) gColorTot = MSFlexGrid::rgb(180, 230, 230);
    if (gLeyendaTot.isEmpty()) gLeyendaTot = QStringLiteral("Total");
    // The sums of the page's data rows, from their values (never a totals row summed again).
    const ValoresPagina& valores = m_engine->valoresPagina();
    const int fila = g.Rows();
    g.setRows(fila + 1);
    for (int c : columnas) {
        qint64 suma = 0;
        for (int r = 1; r <= valores.size() && r < fila; ++r) {
            qint64 v = 0;
            if (leerCelda(g.TextMatrix(r, c), &v)) suma += v;
        }
        g.setTextMatrix(fila, c, importe(suma, -1));
    }
    const int f = columnas.first();
    // The caption goes just left of the first total, but never in column 0: a first total in
    // column 4 puts it in 3, one in column 1 puts it in 2.
    const int leyenda = f <= 1 ? f + 1 : f - 1;
    if (leyenda < g.Cols()) g.setTextMatrix(fila, leyenda, gLeyendaTot);
    g.setRow(fila);
    QList<int> pintar = columnas;
    if (gPintarFila) {
        pintar.clear();
        for (int c = 0; c < g.Cols(); ++c) pintar << c;
    } else if (leyenda < g.Cols()) pintar << leyenda;
    for (int c : pintar) {
        g.setCol(c);
        g.setCellBackColor(gColorTot);
    }
}

// A group is a run of neighbouring rows with the same text, so the rows must come ordered by
// CampoGrupo; a value that returns later starts a second group. The group rows and the grand total
// all go after the last row, not between the groups.
void TvDbGridCFiltros::TotalizarPorGrupo() {
    MSFlexGrid& g = *m_engine->MsFlexGrid;
    if (CampoGrupo.trimmed().isEmpty() || CantTotales() == 0 || g.Rows() < 2) return;
    const int cg = IndexColGrid(CampoGrupo);
    if (cg < 0) return;
    QList<int> cols;
    // A heading not found stays in the list as -1, so that index i means the same total in cols,
    // FuncionesTotal and montos.
    for (const QString& t : CamposTotal) cols << IndexColGrid(t);
    struct Grupo {
        QString texto;
        QList<qint64> montos;
    };
    QList<Grupo> grupos;
    QList<qint64> general(CantTotales(), 0);
    // The data rows only: the totals rows the page fill added are not a group.
    const int filas = qMin(g.Rows() - 1, int(m_engine->valoresPagina().size()));
    QString anterior;
    for (int r = 1; r <= filas; ++r) {
        const QString texto = g.TextMatrix(r, cg);
        // The first row opens a group without comparing: a blank text could equal the still empty
        // anterior, and grupos.last() would then have no group to give.
        if (r == 1 || !igualTexto(texto, anterior)) grupos.append({texto, QList<qint64>(CantTotales(), 0)});
        anterior = texto;
        for (int i = 0; i < CantTotales(); ++i) {
            if (cols[i] < 0) continue;
            // Function 1 adds amounts and 2 counts rows; a missing entry is taken as 1, and
            // another number leaves its total blank.
            const int f = FuncionesTotal.value(i, 1);
            qint64 v = 0;
            if (f == 1) {
                if (!leerCelda(g.TextMatrix(r, cols[i]), &v)) v = 0;
            } else if (f == 2) {
                v = 1;
            } else {
                continue;
            }
            grupos.last().montos[i] += v;
            general[i] += v;
        }
    }
    // Counts are kept as plain units, not ten-thousandths, so they must not pass through
    // importe(): 3 rows would print as 0.0003 before rounding.
    auto texto = [this](int i, qint64 v) { return FuncionesTotal.value(i, 1) == 2 ? QString::number(v) : importe(v, -1); };
    auto fila = [&](const QString& etiqueta, const QList<qint64>& montos, quint32 color) {
        const int r = g.Rows();
        g.setRows(r + 1);
        for (int c = 0; c < g.Cols(); ++c) g.setTextMatrix(r, c, QString());
        g.setTextMatrix(r, cg, etiqueta);
        for (int i = 0; i < CantTotales(); ++i)
            if (cols[i] >= 0 && (FuncionesTotal.value(i, 1) == 1 || FuncionesTotal.value(i, 1) == 2))
                g.setTextMatrix(r, cols[i], texto(i, montos[i]));
        g.setRow(r);
        for (int c = 0; c < g.Cols(); ++c) {
            g.setCol(c);
            g.setCellBackColor(color);
        }
    };
    for (const Grupo& gr : grupos)
        fila(QStringLiteral("TOTAL ") + CampoGrupo + QStringLiteral(": ") + gr.texto, gr.montos, MSFlexGrid::rgb(0, 255, 255));
    fila(QStringLiteral("TOTAL GENERAL"), general, MSFlexGrid::rgb(255, 255, 0));
}

// The check column's rows are 400 twips high; the others 300.
int TvDbGridCFiltros::altoFilaTwips() const { return pCheckList ? 400 : 300; }

void TvDbGridCFiltros::aplicarAnchos() {
    const MSFlexGrid& g = *m_engine->MsFlexGrid;
    if (g.ColWidth(0) > 0) m_grid->verticalHeader()->setFixedWidth(qMax(20, g.ColWidth(0) / kTwipsPorPixel));
    aplicarAnchosDatos();
}

// m_actualizando stays up while the widgets are written and is lowered on the last line; a return
// added in between would leave it up.
void TvDbGridCFiltros::refrescar() {
    m_actualizando = true;
    GridEngine& e = *m_engine;
    m_lblPaginas->setText(e.lblPaginas);
    if (e.PaginaSeleccionada >= 0 && e.PaginaSeleccionada < m_cboPagSelect->count())
        m_cboPagSelect->setCurrentIndex(e.PaginaSeleccionada);
    // A box the user is typing in is not overwritten, here and for the search box below.
    if (!m_cboRegistros->lineEdit()->hasFocus() && e.UltimaPagina > 0) {
        e.EvitarRecarga = true;
        m_cboRegistros->setEditText(QString::number(e.PageSize));
        e.EvitarRecarga = false;
    }
    refrescarCamposBusqueda();
    m_status->setText(e.StatusOrden);
    m_lblTotalReg->setText(e.LblTotalReg.isEmpty() ? QStringLiteral("Total Reg: ") : e.LblTotalReg);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ordenAsc, m_ordenDesc, m_ordenN, m_toolbar2})
        w->setVisible(!e.OcultarOrdenar);
    for (int i = 0; i < 2; ++i) m_menuOrden->actions()[i]->setText(e.menuOrden[i]);
    if (!m_txtBuscar->hasFocus()) mostrarBusqueda();
    m_actualizando = false;
}

// The hint is real text in the box, so it is turned into an empty search before the engine sees
// it.
void TvDbGridCFiltros::buscar() {
    QString texto = m_txtBuscar->text();
    if (texto == GridEngine::kPlaceholder) texto.clear();
    m_engine->BuscarTexto(texto, m_cboFiltroCampo->currentIndex());
    m_grid->setFocus();
    mostrarBusqueda();
}

void TvDbGridCFiltros::mostrarBusqueda() {
    const QString& t = m_engine->txtBuscar;
    if (t.isEmpty() || t == GridEngine::kPlaceholder) {
        ponerIndicacion(m_txtBuscar);
        return;
    }
    m_txtBuscar->setText(t);
    m_txtBuscar->setCursorPosition(0);
}

} // namespace tv::grid
