/*
 * Builds a paged grid out of three stacked parts, a filter bar, the table and a command bar, and
 * keeps them in step with an engine that holds the query, pages, widths and texts. User actions go
 * down to the engine as calls; its signals come back and lead to refrescar, which refills the
 * controls from engine state. The control starts disabled and is enabled when the engine reports a
 * finished load. Two exports start from here, and the page on view can also be read as a plain
 * table with zero-based rows and columns.
 */
#include "controls/grid/tvdbgrid.h"
#include "common/export/modexportarexcel.h"
#include "controls/grid/frmcampos.h"
#include "controls/toolbar/utillum.h"
#include "platform/msgbox.h"
#include "ui/theme/aplicarestilo.h"
#include "ui/layout/filaflexible.h"
#include <QApplication>
#include <QFileInfo>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <array>

namespace tv::grid {

// The order matters: each widget is made before the layout, event filter or connection that uses
// it, and refrescar runs last because it writes to the page size box and the count label. Widgets
// are parented to this control or to one of its bars, so Qt deletes them with it.
TvDbGrid::TvDbGrid(QWidget* parent) : GrillaControl(GridVariant::tvDbGrid(), "TvDbGrid", parent) {
    const QFont ui(QStringLiteral("Segoe UI"), 9);

    // Filter bar.
    m_filtros = new QFrame(this);
    // One line when there is room; in a narrow window (the card's balances tab on a small
    // screen) it breaks rather than widen the window.
    auto* fl = new tv::FilaFlexible(m_filtros, 6);
    fl->setContentsMargins(4, 2, 4, 2);
    auto* label1 = new QLabel(QStringLiteral("Registros:"), m_filtros);
    QFont negrita(QStringLiteral("Segoe UI"), 8);
    negrita.setBold(true);
    label1->setFont(negrita);
    label1->setStyleSheet(QStringLiteral("color: #404040"));
    // Creates m_cboRegistros, so it has to come before the lines that size it and lay it out.
    crearCboRegistros(m_filtros);
    m_cboRegistros->setMinimumWidth(70);
    m_txtBuscar = new QLineEdit(m_filtros);
    m_txtBuscar->setFont(ui);
    m_txtBuscar->setMinimumWidth(180);
    m_txtBuscar->setPlaceholderText(GridEngine::kPlaceholder);
    m_cboFiltroCampo = new QComboBox(m_filtros);
    m_cboFiltroCampo->setStyleSheet(QStringLiteral("QComboBox { background: #FFE0C0; }"));
    m_cboFiltroCampo->setMinimumWidth(110);
    m_cmdCancel = new QPushButton(m_engine->variant().textoCancelar, m_filtros);
    m_cmdCancel->hide();
    m_pbar = new QProgressBar(m_filtros);
    m_pbar->setRange(0, 100);
    m_pbar->setMaximumHeight(16);
    m_pbar->setTextVisible(false);
    m_pbar->hide();
    fl->addWidget(label1);
    fl->addWidget(m_cboRegistros);
    fl->addWidget(m_txtBuscar);
    fl->addWidget(m_cboFiltroCampo);
    // Adds its widgets to this bar's layout by itself, so the place of the call sets their place
    // in the row: after the search field and before the stop button and progress.
    crearHerramientas(m_filtros);
    // The export's progress line shares the progress bar's place; wide enough for its text.
    m_picMsg = new tv::CuadroAvance(m_filtros);
    m_picMsg->setFont(QFont(QStringLiteral("Calibri"), 9));
    m_picMsg->setMinimumWidth(
        QFontMetrics(m_picMsg->font()).horizontalAdvance(QStringLiteral(" Leidos: 1000000 DE 1000000 Avance: 100% ")) + 12);
    m_picMsg->setFixedHeight(18);
    m_picMsg->hide();
    fl->addWidget(m_cmdCancel);
    fl->addWidget(m_pbar);
    fl->addWidget(m_picMsg);

    // The grid and its cell editor.
    crearGrilla(QString());
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->installEventFilter(this);
    // An item view gets its mouse events on the viewport and its keys on the view itself, so both
    // are watched.
    m_grid->viewport()->installEventFilter(this);
    m_txtEdit->installEventFilter(this);

    // Command bar.
    m_comandos = new QFrame(this);
    auto* cl = new QHBoxLayout(m_comandos);
    cl->setContentsMargins(4, 2, 4, 2);
    QFont etiqueta(QStringLiteral("Segoe UI"), 9);
    etiqueta.setBold(true);
    auto* lblPagSelect = crearControlesPaginado(
        m_comandos,
        {etiqueta, 130, QStringLiteral("QLabel { background: white; border: 2px solid black; padding: 2px 6px; }"), 80, 0, &ui});
    m_lblPaginas->setText(QStringLiteral("Página 1 de 1"));
    m_cmdColumnas = new QPushButton(QStringLiteral("Columnas"), m_comandos);
    m_cmdColumnas->hide();
    m_lblTotalReg = new QLabel(QStringLiteral("Total Reg: "), m_comandos);
    m_lblTotalReg->setFont(ui);
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdPrimero, m_cmdAnterior, m_lblPaginas, m_cmdSiguiente, m_cmdUltimo,
                                                      lblPagSelect, m_cboPagSelect, m_toolbar2, m_ordenAsc, m_ordenDesc, m_ordenN,
                                                      m_cmdColumnas, m_lblTotalReg})
        cl->addWidget(w);
    cl->addStretch(1);

    crearEstado(QString(), 17);
    apilar(m_filtros, m_comandos, m_status);

    // Wiring.
    m_pintaCeldaActual = true;
    conectarGrillaYEditor();
    connect(m_engine, &GridEngine::controlesCambiados, this, &TvDbGrid::refrescar);
    // The stop button appears and goes with the progress bar, so a load can be cancelled just
    // while it reports progress.
    connect(m_engine, &GridEngine::progreso, this, [this](bool visible, int valor) {
        m_pbar->setVisible(visible);
        m_cmdCancel->setVisible(visible);
        m_pbar->setValue(valor);
    });
    // Passes the engine's signal on twice, as the named event and as this control's own signal.
    // Toolbar1_ButtonClick relies on this when it emits the engine's signal.
    connect(m_engine, &GridEngine::ColumnasAjustadas, this, [this] {
        raise("ColumnasAjustadas");
        emit ColumnasAjustadas();
    });
    seguirAnchos(false);
    conectarPaginado();
    m_cboRegistros->lineEdit()->installEventFilter(this);
    connect(m_txtBuscar, &QLineEdit::returnPressed, this, [this] {
        buscar();
        m_txtBuscar->setFocus();
    });
    connect(m_cmdColumnas, &QPushButton::clicked, this, &TvDbGrid::cmdColumnas_Click);

    // Takes this control itself, through which the export can reach the stop button, the progress
    // bar and the CancelarCarga flag; it is therefore made once those widgets exist.
    m_exportacion = std::make_unique<tv::ExportacionGrilla>(*this, tv::ExportacionGrilla::deTvDbGrid());

    UserControl_Initialize();
    connect(m_engine, &GridEngine::cargaTerminada, this, [this] { setEnabled(true); });
    refrescar();
}

TvDbGrid::~TvDbGrid() = default;

// Disabling the control also disables its child widgets, so the bars take no input until the
// constructor's cargaTerminada connection enables it again.
void TvDbGrid::UserControl_Initialize() {
    ConfigurarFlexGridModern();
    setEnabled(false);
}

void TvDbGrid::crearHerramientas(QWidget* barra) {
    // Toolbar1: the suite's toolbar control with the filter bar's four commands as captions in
    // one row. The search button's modes are its drop-down: the arrow in front of the bar and a
    // right click on the bar open them.
    QLayout* lay = barra->layout();
    m_menuBuscar = new QMenu(this);
    for (int i = 0; i < 2; ++i) m_menuBuscar->addAction(m_engine->menuBuscar[i]);
    // Positions in the menu count from 0 and Toolbar1_ButtonMenuClick counts from 1, so the second
    // action, at index 1, is sent as 2.
    connect(m_menuBuscar, &QMenu::triggered, this,
            [this](QAction* a) { Toolbar1_ButtonMenuClick(int(m_menuBuscar->actions().indexOf(a)) + 1); });
    m_buscarMenu = new QToolButton(barra);
    m_buscarMenu->setObjectName(QStringLiteral("BUSCAR_MENU"));
    m_buscarMenu->setArrowType(Qt::DownArrow);
    m_buscarMenu->setToolTip(QStringLiteral("Buscar"));
    m_buscarMenu->setAutoRaise(true);
    m_buscarMenu->setMenu(m_menuBuscar);
    m_buscarMenu->setPopupMode(QToolButton::InstantPopup);
    m_buscarMenu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_buscarMenu->setFixedWidth(18);

    m_toolbar1 = new UtilLum(barra);
    m_toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    tv::PropertyBag diseno;
    diseno.WriteProperty(QStringLiteral("SoloTitulo"), true);
    diseno.WriteProperty(QStringLiteral("Horizontal"), true);
    diseno.WriteProperty(QStringLiteral("AutoOrientacion"), false);
    diseno.WriteProperty(QStringLiteral("ItemHeight"), 600.0);
    m_toolbar1->ReadProperties(diseno);
    // Emptied after the design is read, so the bar holds just the four items added below.
    m_toolbar1->ClearItems();
    const QList<std::array<QString, 3>> items = {
        {QStringLiteral("BUSCAR"), QStringLiteral("Buscar"), QStringLiteral("Buscar")},
        {QStringLiteral("ACTUALIZAR"), QStringLiteral("Actualizar"), QStringLiteral("Actualizar")},
        {QStringLiteral("AJUSTACOL"), QStringLiteral("Ajustar Columnas"), QStringLiteral("Ajustar Columnas")},
        {QStringLiteral("Excel"), QStringLiteral("Excel"), QStringLiteral("Exportar a Excel")}};
    // The bar draws each caption in a box of its text plus 420 twips (at least 780), 90 twips
    // apart: its width is set from the same measures so nothing is cut.
    const QFontMetrics fm(QFont(QStringLiteral("Segoe UI"), 11)); // titles are drawn two points up
    // Running width in twips, starting with the left gap. A caption whose text measures 300 twips
    // gives 720, is raised to 780 and adds 870 with its gap; four of those come to 90 + 4 * 870 =
    // 3570.
    int ancho = 90;
    for (const auto& it : items) {
        m_toolbar1->AddItem(it[0], it[1], it[2]);
        ancho += qMax(fm.horizontalAdvance(it[1]) * kTwipsPorPixel + 420, 780) + 90;
    }
    // The bar wraps an item that would pass its width less 90 twips.
    m_toolbar1->setFixedSize((ancho + 180) / kTwipsPorPixel + 6, 26);
    m_toolbar1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolbar1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_menuBuscar->popup(m_toolbar1->mapToGlobal(p)); });
    connect(m_toolbar1, &UtilLum::click, this, [this](const QString& tag) { Toolbar1_ButtonClick(tag); });
    lay->addWidget(m_buscarMenu);
    lay->addWidget(m_toolbar1);
}

// Items count from 1 and the engine's menuBuscar from 0. The range is tested first, so an item of
// 0 or 3 returns before the array is read.
void TvDbGrid::Toolbar1_ButtonMenuClick(int item) {
    // An item already marked does nothing; the other one loses its mark.
    if (item < 1 || item > 2 || m_engine->menuBuscar[item - 1].contains(QStringLiteral("»"))) return;
    m_engine->setFind(qint16(item));
    refrescar();
}

// Keys are compared ignoring case, and an unknown key does nothing.
void TvDbGrid::Toolbar1_ButtonClick(const QString& key) {
    if (key.compare(QLatin1String("BUSCAR"), Qt::CaseInsensitive) == 0) buscar();
    else if (key.compare(QLatin1String("ACTUALIZAR"), Qt::CaseInsensitive) == 0) m_engine->Actualizar();
    else if (key.compare(QLatin1String("AJUSTACOL"), Qt::CaseInsensitive) == 0) {
        // The engine works out the widths, aplicarAnchos copies them to the view, and the signal
        // comes last so that listeners find the new widths already on screen.
        m_engine->AjustarColumnas();
        aplicarAnchos();
        emit m_engine->ColumnasAjustadas();
    } else if (key.compare(QLatin1String("Excel"), Qt::CaseInsensitive) == 0) {
        // The whole query the last count ran (every page, the search in force), with a preview.
        if (m_engine->SqlExportar.isEmpty()) return;
        // A local copy, because the grid's own export takes the text by non-const reference.
        QString sql = m_engine->SqlExportarTexto();
        // The program's file name without folder or last extension: "torbanex.exe" gives
        // "torbanex", which matches the listed name since case is ignored.
        const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        bool propia = false;
        for (const QString& p : ProgramasExportacionPropia()) propia = propia || p.compare(programa, Qt::CaseInsensitive) == 0;
        // The grid's own export writes its progress in m_picMsg; the shared one is given no
        // progress box.
        if (propia) ExportarExcelPorRsOSCX(sql, true, QString(), QString(), QString(), m_picMsg, 0, QString());
        else tv::ModExportarExcel::ExportarRecordsetExcel(sql, true, QString(), QString(), QString(), nullptr, 0, QString());
    }
}

const QStringList& TvDbGrid::ProgramasExportacionPropia() {
    // The suite's schedule program is not part of this build: only the name known here.
    static const QStringList programas{QStringLiteral("TORBANEX")};
    return programas;
}

tv::exportar::Resultado TvDbGrid::ExportarExcelPorRsOSCX(QString& sql, bool Preview, const QString& ElTitulo,
                                                         const QString& ElTitulo1, const QString& ElNombre,
                                                         tv::CuadroAvance* PicMsg, int cantHojas, const QString& CamposTotaliza) {
    return m_exportacion->ExportarExcelPorRsOSCX(sql, Preview, ElTitulo, ElTitulo1, ElNombre, PicMsg, cantHojas, CamposTotaliza);
}

void TvDbGrid::ProgressBar(tv::CuadroAvance* picture, double Percent, long Color, const QString& mensaje) {
    m_exportacion->ProgressBar(picture, Percent, Color, mensaje);
}

QWidget* TvDbGrid::CmdCancel() { return m_cmdCancel; }
QWidget* TvDbGrid::Pbar() { return m_pbar; }

// Column 0 of the engine's grid is left out, so 6 grid columns give 5 here, and column 0 of this
// table is grid column 1. Titles come from grid row 0. The readers below do not check their
// indexes: callers stay under Columnas() and Filas().
int TvDbGrid::Columnas() const { return qMax(0, m_engine->MsFlexGrid->Cols() - 1); }
QString TvDbGrid::Titulo(int col) const { return m_engine->MsFlexGrid->TextMatrix(0, col + 1); }
// In twips as the engine keeps it, not in pixels; aplicarAnchos does the conversion for the view.
int TvDbGrid::Ancho(int col) const { return m_engine->MsFlexGrid->ColWidth(col + 1); }
int TvDbGrid::Filas() const {
    // Data rows only: the totals rows the page adds under them are not data.
    const MSFlexGrid& g = *m_engine->MsFlexGrid;
    // Starts at the last grid row and steps back while column 0 is blank. With 8 grid rows and the
    // last two blank there, n goes from 7 to 5, so 5 data rows. A blank one higher up still
    // counts, as the walk stops at the first filled row. With no rows at all n is -1, and the
    // result is held at 0.
    int n = g.Rows() - 1;
    while (n > 0 && g.TextMatrix(n, 0).trimmed().isEmpty()) --n;
    return qMax(0, n);
}
QString TvDbGrid::Texto(int fila, int col) const { return m_engine->MsFlexGrid->TextMatrix(fila + 1, col + 1); }

// The engine takes the saved values first; the controls are then refilled from it, as they keep no
// copy of their own.
void TvDbGrid::ReadProperties(const tv::PropertyBag& PropBag) {
    m_engine->ReadProperties(PropBag);
    refrescar();
}

void TvDbGrid::InitProperties() {
    m_engine->InitProperties();
    refrescar();
}

void TvDbGrid::inicializa() {
    GrillaControl::inicializa();
    tv::AplicarEstilo(*this);
}

// Hands the chooser the query's fields and the present selection, and gives the engine the new
// selection unless the chooser was cancelled.
void TvDbGrid::cmdColumnas_Click() {
    GridEngine& e = *m_engine;
    FrmCampos frm(window());
    QString campos = e.CamposConsulta;
    // Comma followed by a space is replaced first, or the space would stay at the front of the
    // next name. "ID, Nombre,Fecha" becomes "ID|Nombre|Fecha", and the next line closes the list
    // with a final bar.
    campos.replace(QStringLiteral(", "), QStringLiteral("|")).replace(QLatin1Char(','), QLatin1Char('|'));
    frm.gCampos = campos + QLatin1Char('|');
    frm.gOrdinalSel = e.OrdinalSel;
    frm.gCamposSel = e.gCamposSelNombres;
    frm.gClave = e.PrimaryKey.isEmpty() ? QStringLiteral("ID") : e.PrimaryKey;
    frm.Form_Load();
    emit columnasAbiertas(&frm);
    // Rejected is also the result of a dialog not yet run. If a listener of columnasAbiertas has
    // already accepted or cancelled the chooser, it is not shown; otherwise it runs modally here.
    if (frm.result() == QDialog::Rejected && !frm.Cancelar) frm.exec();
    if (frm.Cancelar) return;
    e.AplicarColumnas(frm.gCamposSel, frm.gOrdinalSel);
}

// Blank text and the placeholder are not searched for. The text goes to the engine untrimmed, with
// the position of the chosen field, which is -1 when the combo has none; the box is then emptied
// for the next search.
void TvDbGrid::buscar() {
    QString texto = m_txtBuscar->text();
    if (texto.trimmed().isEmpty() || texto == GridEngine::kPlaceholder) return;
    m_engine->BuscarTexto(texto, m_cboFiltroCampo->currentIndex());
    m_txtBuscar->clear();
}

void TvDbGrid::aplicarAnchos() {
    const MSFlexGrid& g = *m_engine->MsFlexGrid;
    // Grid column c is view column c - 1, because column 0 has no column in the view. A negative
    // width is skipped, leaving the view's column as it was.
    for (int c = 1; c < g.Cols(); ++c)
        if (g.ColWidth(c) >= 0) m_grid->setColumnWidth(c - 1, g.ColWidth(c) / kTwipsPorPixel);
}

void TvDbGrid::refrescar() {
    m_actualizando = true;
    GridEngine& e = *m_engine;
    // While the user is in the page size box its text is left alone, so a refresh during a load
    // does not wipe out a number half typed.
    if (!m_cboRegistros->lineEdit()->hasFocus()) m_cboRegistros->setEditText(QString::number(e.PageSize));
    m_lblTotalReg->setText(e.LblTotalReg.isEmpty() ? QStringLiteral("Total Reg: ") : e.LblTotalReg);
    refrescarComun();
    m_actualizando = false;
}

// On entry the current cell turns plain white and the editor takes the highlight, cyan and bold.
// On leaving, just the editor is restyled; the cell is not repainted here.
void TvDbGrid::focoEditor(bool entra) {
    if (entra) {
        MSFlexGrid& g = *m_engine->MsFlexGrid;
        g.setCellFontBold(false);
        g.setCellBackColor(0xFFFFFF);
        m_txtEdit->setStyleSheet(QStringLiteral("background: cyan; font-weight: bold;"));
    } else {
        m_txtEdit->setStyleSheet(QStringLiteral("background: white; font-weight: normal;"));
    }
}

bool TvDbGrid::eventFilter(QObject* o, QEvent* ev) {
    // Tests whether the shared filter gave an answer, not what the answer was: a returned false is
    // final too and lets the event go on to its object. Without an answer, QWidget decides.
    if (auto r = filtrarEventoGrilla(o, ev)) return *r;
    return QWidget::eventFilter(o, ev);
}

} // namespace tv::grid
