/*
 * Builds the widget face of a paged grid over a GridEngine, which holds the data, the paging and
 * the chosen columns. Clicks, keys and menu picks arrive in the handlers here, which hand the work
 * to the engine or raise a signal for the host; the engine answers with its own signals, and
 * refrescar then brings the widgets in line. The column chooser works on copies of the engine's
 * lists, and cmdAplicar_Click writes them back once a probe query has succeeded. The control
 * starts disabled, so LoadTvDBGrid or a finished load has to enable it before the user can act.
 */
#include "controls/grid/tvdbgridm.h"
#include "common/text/comparar.h"
#include "platform/db/dialect_tokens.h"
#include "controls/grid/camposguardados.h"
#include "controls/grid/frmselcol.h"
#include "controls/grid/vistapreviagrid.h"
#include "controls/propertybag.h"
#include "controls/toolbar/utillum.h"
#include "common/export/modexportarexcel.h"
#include "common/store/mostrarerror.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/process.h"
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <cmath>

namespace tv::grid {

namespace {
// The action bar's buttons: key as designed, caption, tooltip; the six first have a visibility
// property, "SALIR" always shows.
struct Accion {
    const char* key;
    const char* caption;
    const char* tip;
    // Null for "SALIR", so code that reads this field has to stop at the sixth entry.
    const char* propiedad;
};
// The order is fixed: the position of the first six entries is the index into m_botones and the
// number the property accessors pass to leerBoton and fijarBoton. Moving an entry would tie a
// property to another button.
const Accion kAcciones[] = {
    {"NUEVO", "Nuevo", "Altas", "NuevoEnabled"},
    {"MAPA", "Agregar al Mapa", "Agregar al Mapa", "MapaEnabled"},
    {"MAIL", "Mail", "Enviar Email", "MailEnabled"},
    {"HOJARUTA", "Guia", "Imprimir Guia de Transporte", "GuiaEnabled"},
    {"SOBRE", "Sobre", "Imprimir Sobre", "SobreEnabled"},
    {"Configurar", "Config", "Configurar consulta", "ConfigEnabled"},
    {"SALIR", "Salir", "Salir", nullptr},
};

// The grid on screen as the spreadsheet export reads it: the columns from 1 (the row numbers
// stay out), a column of width 0 hidden, every row below the captions.
// The cells as the flex grid's settings ask: without the grid's own selection when HighLight is
// 0 (the host paints the current row), without the focus rectangle when FocusRect is 0.
class DelegadoCeldas : public QStyledItemDelegate {
public:
    DelegadoCeldas(const tv::grid::MSFlexGrid& g, QObject* parent) : QStyledItemDelegate(parent), m_g(g) {}
protected:
    // The settings are read again each time a cell is drawn, so a change shows at the next
    // repaint; the constructor ties selectionLookChanged to a viewport update for that reason.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        if (m_g.HighLight() == 0) o->state &= ~QStyle::State_Selected;
        if (m_g.FocusRect() == 0) o->state &= ~QStyle::State_HasFocus;
    }
private:
    const tv::grid::MSFlexGrid& m_g;
};

// Shifts the indexes by one in both directions: a grid of 4 columns and 11 rows is exported as 3
// columns and 10 rows, and Texto(0, 0) reads cell (1, 1). The qMax calls keep an empty grid at 0
// instead of -1. It holds a reference, so the grid must outlive it.
class GrillaExportable : public tv::exportar::TablaExportable {
public:
    explicit GrillaExportable(const MSFlexGrid& g) : m_g(g) {}
    int Columnas() const override { return qMax(0, m_g.Cols() - 1); }
    QString Titulo(int col) const override { return m_g.TextMatrix(0, col + 1); }
    int Ancho(int col) const override { return m_g.ColWidth(col + 1); }
    bool Oculta(int col) const override { return m_g.ColWidth(col + 1) == 0; }
    int Filas() const override { return qMax(0, m_g.Rows() - 1); }
    QString Texto(int fila, int col) const override { return m_g.TextMatrix(fila + 1, col + 1); }
private:
    const MSFlexGrid& m_g;
};

// A UtilLum of text items in one row, as wide as its captions.
UtilLum* barraDeTitulos(QWidget* parent) {
    auto* b = new UtilLum(parent);
    b->InitProperties();
    b->ClearItems();
    b->setSoloTitulo(true);
    b->setItemHeight(600);
    b->setFixedHeight(36);
    return b;
}
// Each caption takes its text width plus 40, at least 52, and 8 more as a gap. A caption 10 pixels
// wide gives 52 + 8 = 60, one of 30 gives 70 + 8 = 78; both together make 6 + 60 + 78 + 12 = 156.
void ajustarAncho(UtilLum* b, const QStringList& captions) {
    const QFontMetrics fm(QFont(QStringLiteral("Segoe UI"), 9));
    int w = 6;
    for (const QString& c : captions) w += qMax(52, fm.horizontalAdvance(c) + 40) + 8;
    b->setFixedWidth(w + 12);
}
} // namespace

TvDbGridM::TvDbGridM(QWidget* parent) : GrillaControl(GridVariant::tvDbGridM(), "TvDbGridM", parent) {
    m_keypadAparte = true; // keypad digits do not start a search
    const QFont ui(QStringLiteral("Segoe UI"), 9);

    // Comes first because the later steps use what it creates: the status line takes m_toolbar3,
    // and the wiring needs m_txtBuscar, m_menuBuscar and both toolbars.
    crearFiltros(ui);

    // ---- grid and cell editor ----
    crearGrilla(QStringLiteral("MsFlexGrid1"));
    // The view does not own its delegate, so the grid is also given as its parent to have it
    // deleted.
    m_grid->setItemDelegate(new DelegadoCeldas(*m_engine->MsFlexGrid, m_grid));
    connect(m_engine->MsFlexGrid, &MSFlexGrid::selectionLookChanged, m_grid->viewport(),
            [this] { m_grid->viewport()->update(); });

    // ---- paging bar ----
    m_comandos = new QFrame(this);
    m_comandos->setObjectName(QStringLiteral("FrmComandos"));
    auto* cl = new QHBoxLayout(m_comandos);
    cl->setContentsMargins(4, 2, 4, 2);
    QFont negrita = ui;
    negrita.setBold(true);
    auto* lblPagSelect = crearControlesPaginado(
        m_comandos, {negrita, 170, QStringLiteral("QLabel { background: white; border: 1px solid black; padding: 2px 4px; }"), 70,
                     64, &ui, 30});
    m_cmdColumnas = new QPushButton(QStringLiteral("Columnas"), m_comandos);
    // Hidden by default; whether it is visible also decides, in cmdAplicar_Click, if the chosen
    // columns are saved.
    m_cmdColumnas->hide();
    m_cmdCancel = new QPushButton(m_engine->variant().textoCancelar, m_comandos);
    m_cmdCancel->hide();
    m_pbar = new QProgressBar(m_comandos);
    m_pbar->setRange(0, 100);
    m_pbar->setFixedSize(2880 / kTwipsPorPixel, 285 / kTwipsPorPixel);
    m_pbar->setTextVisible(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_cmdPrimero, m_cmdAnterior, m_lblPaginas, m_cmdSiguiente, m_cmdUltimo, lblPagSelect,
                                         m_cboPagSelect, m_toolbar2, m_ordenAsc, m_ordenDesc, m_ordenN, m_cmdColumnas})
        cl->addWidget(w);
    cl->addStretch(1);

    crearEstado(QStringLiteral("StatusBar1"), 19);
    // The status line carries the load's progress and its cancel button at its right.
    auto* estado = new QWidget(this);
    auto* sl = new QHBoxLayout(estado);
    sl->setContentsMargins(0, 0, 4, 0);
    // The action bar sits on that line too: the filter bar has no room for it.
    sl->addWidget(m_status, 1);
    sl->addWidget(m_toolbar3);
    sl->addWidget(m_cmdCancel);
    sl->addWidget(m_pbar);
    m_cmdCancel->setParent(estado);
    m_pbar->setParent(estado);
    m_toolbar3->setParent(estado);

    apilar(m_filtros, m_comandos, estado);

    m_frmSelCol = new FrmSelCol(this);

    // ---- wiring ----
    conectarGrillaYEditor();
    // The engine calls back through these two hooks: the first stretches the columns after its own
    // fitting, the second lets it ask for the saved column set, which is read on this control's
    // connection.
    m_engine->trasAjustarColumnas = [this] { AjustarGrid(); };
    m_engine->leerCamposHost = [this] { LeerCampos(); };
    connect(m_engine, &GridEngine::controlesCambiados, this, &TvDbGridM::refrescar);
    // The progress bar stays on the control's face; the cancel button shows while a load runs.
    connect(m_engine, &GridEngine::progreso, this, [this](bool visible, int valor) {
        m_cmdCancel->setVisible(visible);
        m_pbar->setValue(valor);
    });
    seguirAnchos(true);
    conectarPaginado();
    connect(m_cmdColumnas, &QPushButton::clicked, this, &TvDbGridM::cmdColumnas_Click);
    // A new style sheet replaces the whole old one, so the background has to be given again along
    // with the text colour, by whether the box has the focus at that moment.
    connect(m_txtBuscar, &QLineEdit::textChanged, this, [this](const QString& t) {
        const bool pista = t.isEmpty() || t == GridEngine::kPlaceholder;
        m_txtBuscar->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; }")
                                       .arg(pista ? QStringLiteral("rgb(2,0,0)") : QStringLiteral("black"),
                                            m_txtBuscar->hasFocus() ? QStringLiteral("yellow") : QStringLiteral("white")));
    });
    connect(m_txtBuscar, &QLineEdit::returnPressed, this, [this] {
        BuscarTexto();
        m_grid->setFocus();
    });
    connect(m_menuBuscar, &QMenu::triggered, this, [this](QAction* a) {
        // An entry whose text holds "»" is ignored. Of the others, the first in the menu sets the
        // search scope to 1 and the second to 2, so the order in which crearFiltros adds them
        // matters.
        if (a->text().contains(QStringLiteral("»"))) return;
        m_engine->setFind(m_menuBuscar->actions().indexOf(a) == 0 ? 1 : 2);
        refrescar();
    });
    connect(m_toolbar1, &UtilLum::click, this, &TvDbGridM::Toolbar1_ButtonClick);
    connect(m_toolbar3, &UtilLum::click, this, &TvDbGridM::Toolbar3_ButtonClick);
    // The connection belongs to the selection model the view has now; a later setModel on the view
    // would give it a new one and this signal would fall silent. Selection changes made by
    // refrescar are held back by m_actualizando, so the host hears of the others only.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_actualizando) return;
        raise("MsFlexGridSelChange");
        emit MsFlexGridSelChange();
    });
    // Both signals run the same slot, which reads the ticks from the frame itself; nothing here
    // tells the two apart.
    connect(m_frmSelCol, &FrmSelCol::todas, this, &TvDbGridM::cmdAplicar_Click);
    connect(m_frmSelCol, &FrmSelCol::aplicar, this, &TvDbGridM::cmdAplicar_Click);
    connect(m_frmSelCol, &FrmSelCol::cancelar, m_frmSelCol, &QWidget::hide);

    // Leaves the control disabled; the connection after it enables the control again when a load
    // ends.
    UserControl_Initialize();
    connect(m_engine, &GridEngine::cargaTerminada, this, [this] { setEnabled(true); });
    refrescar();

    // Comes after the children above have been created and filled, so the filter does not see the
    // events of their construction.
    vigilarHijos();
}

TvDbGridM::~TvDbGridM() = default;

void TvDbGridM::crearFiltros(const QFont& ui) {
    m_filtros = new QFrame(this);
    m_filtros->setObjectName(QStringLiteral("FrmFiltros"));
    auto* fl = new QHBoxLayout(m_filtros);
    fl->setContentsMargins(4, 2, 4, 2);
    fl->setSpacing(4);
    crearCboRegistros(m_filtros);
    m_cboRegistros->setToolTip(QStringLiteral("Registros por pagina"));
    m_cboRegistros->setFixedWidth(73);
    // The search picture: a magnifier, drawn.
    auto* image1 = new QLabel(m_filtros);
    {
        QPixmap lupa(22, 22);
        lupa.fill(Qt::transparent);
        QPainter p(&lupa);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(70, 70, 70), 2));
        p.drawEllipse(QRectF(3, 3, 11, 11));
        p.setPen(QPen(QColor(70, 70, 70), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 13), QPointF(19, 19));
        image1->setPixmap(lupa);
    }
    m_txtBuscar = new QLineEdit(m_filtros);
    m_txtBuscar->setFont(ui);
    m_txtBuscar->setMinimumWidth(170);
    m_cboFiltroCampo = new QComboBox(m_filtros);
    m_cboFiltroCampo->setStyleSheet(QStringLiteral("QComboBox { background: #FFE0C0; }"));
    m_cboFiltroCampo->setFixedWidth(102);
    // The search scope: the drop-down part of the "Buscar" command.
    m_alcance = boton(QStringLiteral("▾"), QStringLiteral("Buscar en..."), m_filtros, 30);
    m_alcance->setMinimumSize(18, 30);
    m_menuBuscar = new QMenu(m_alcance);
    for (int i = 0; i < 2; ++i) m_menuBuscar->addAction(m_engine->menuBuscar[i]);
    m_alcance->setMenu(m_menuBuscar);
    m_alcance->setPopupMode(QToolButton::InstantPopup);
    m_alcance->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    m_toolbar1 = barraDeTitulos(m_filtros);
    m_toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // The keys must match those tested in Toolbar1_ButtonClick, though not in upper and lower
    // case, as the comparison ignores it.
    m_toolbar1->AddItem(QStringLiteral("BUSCAR"), QStringLiteral("Buscar"), QStringLiteral("Buscar"));
    m_toolbar1->AddItem(QStringLiteral("ACTUALIZAR"), QStringLiteral("F9-Act"), QStringLiteral("Actualizar [F9]"));
    m_toolbar1->AddItem(QStringLiteral("AJUSTACOL"), QStringLiteral("Col"), QStringLiteral("Ajustar Columnas"));
    m_toolbar1->AddItem(QStringLiteral("Excel"), QStringLiteral("Excel"), QStringLiteral("Exportar a Excel"));
    m_toolbar1->AddItem(QStringLiteral("ViSTAPREVIA"), QStringLiteral("V. Prev."), QStringLiteral("Vista Previa"));
    // The captions are repeated here to measure the bar: an item added above without its caption
    // in this list would not have room.
    ajustarAncho(m_toolbar1, {"Buscar", "F9-Act", "Col", "Excel", "V. Prev."});

    m_toolbar3 = barraDeTitulos(m_filtros);
    m_toolbar3->setObjectName(QStringLiteral("Toolbar3"));
    for (const Accion& a : kAcciones)
        m_toolbar3->AddItem(QString::fromLatin1(a.key), QString::fromLatin1(a.caption), QString::fromLatin1(a.tip));
    // Needs the items in place, since it asks the toolbar which of them are visible.
    anchoAcciones();

    fl->addWidget(m_cboRegistros);
    fl->addWidget(image1);
    fl->addWidget(m_txtBuscar, 1);
    fl->addWidget(m_cboFiltroCampo);
    fl->addWidget(m_toolbar1);
    fl->addWidget(m_alcance);
}

void TvDbGridM::UserControl_Initialize() {
    m_engine->PaginaActual = 1;
    m_engine->CamposSel.clear();
    m_cboRegistros->setEditText(QString());
    mostrarPista();
    ConfigurarFlexGridModern();
    // Disables the children too, so neither the search box nor the buttons take input until
    // something enables the control.
    setEnabled(false);
}

QString TvDbGridM::lblPaginas() const { return m_lblPaginas->text(); }

// ---- life ------------------------------------------------------------------------------------

void TvDbGridM::InitProperties() {
    m_engine->InitProperties();
    // The six button flags stay False and the buttons as designed (all shown).
    for (bool& b : m_botones) b = false;
    refrescar();
}

// A flag the bag does not hold is read as true. The loop ends at the sixth entry because "SALIR"
// has no property name to look up.
void TvDbGridM::ReadProperties(const tv::PropertyBag& bag) {
    m_engine->ReadProperties(bag);
    // Into the flags only: the buttons change when a property is set or read.
    for (int i = 0; i < 6; ++i) m_botones[i] = bag.readBool(QString::fromLatin1(kAcciones[i].propiedad), true);
    refrescar();
}

void TvDbGridM::WriteProperties(tv::PropertyBag& bag) const {
    // The button flags are not kept with the host.
    m_engine->WriteProperties(bag);
}

// Has to follow each change of visibility: the bar has a fixed width, so a button shown again
// would lack room and a hidden one would leave a gap.
void TvDbGridM::anchoAcciones() {
    QStringList visibles;
    for (const Accion& a : kAcciones)
        if (m_toolbar3->ItemVisible(QString::fromLatin1(a.key))) visibles << QString::fromLatin1(a.caption);
    ajustarAncho(m_toolbar3, visibles);
}

// Reading has an effect: it puts the stored flag on the button before returning it. After
// InitProperties the flags are false while the buttons still show, so the first read of
// NuevoEnabled hides "Nuevo".
QVariant TvDbGridM::leerBoton(int i) {
    m_toolbar3->SetItemVisible(QString::fromLatin1(kAcciones[i].key), m_botones[i]);
    anchoAcciones();
    return m_botones[i];
}

// The flag is stored before the signal, so a slot that reads the property back gets the new value.
// The signal goes out even when the value is the same as before.
void TvDbGridM::fijarBoton(int i, const QVariant& v) {
    m_botones[i] = v.toBool();
    emit PropertyChanged(QString::fromLatin1(kAcciones[i].propiedad));
    m_toolbar3->SetItemVisible(QString::fromLatin1(kAcciones[i].key), m_botones[i]);
    anchoAcciones();
}

// ---- loading ---------------------------------------------------------------------------------

void TvDbGridM::LoadTvDBGrid() {
    // Enabled before the load starts, because a disabled parent would also keep the cancel button
    // from taking clicks while it runs.
    setEnabled(true);
    m_engine->LoadTvDBGrid();
}

void TvDbGridM::AjustarColumnas() {
    m_engine->AjustarColumnas(); // "ID" hidden, then AjustarGrid through the engine's hook
    // The engine changes the widths in its own grid model; this step carries them over to the
    // view.
    aplicarAnchos();
}

// The viewport is measured in pixels and the column widths in twips; widening to 64 bits before
// the product keeps it from overflowing.
void TvDbGridM::AjustarGrid() { AjustarGrid(*m_engine->MsFlexGrid, qint64(m_grid->viewport()->width()) * kTwipsPorPixel); }

// Only grows columns: with no free space, or no visible column, the widths stay as they are. For a
// width of 10000 and columns adding up to 8000, P is 20, so a column of 2000 becomes 2400 and the
// total 9600. The growth stays short of the full width, rounding aside, and hidden columns (width
// 0) stay hidden.
void TvDbGridM::AjustarGrid(MSFlexGrid& g, qint64 ancho) {
    qint64 T = 0;
    for (int c = 0; c < g.Cols(); ++c)
        if (g.ColWidth(c) > 0) T += g.ColWidth(c);
    if (!(ancho > T && T > 0)) return;
    const float P = 100.0f - float(T) * 100.0f / float(ancho);
    for (int c = 0; c < g.Cols(); ++c) {
        const int w = g.ColWidth(c);
        if (w > 0) g.setColWidth(c, int(std::nearbyint(P * float(w) / 100.0f + float(w))));
    }
}

void TvDbGridM::aplicarAnchos() { aplicarAnchosDatos(); }

// Copies the engine's state to the widgets. The flag marks the changes as the program's own, so
// the selection handler does not report them to the host.
void TvDbGridM::refrescar() {
    m_actualizando = true;
    GridEngine& e = *m_engine;
    // Leaves the page size alone while the user is typing in the box, and leaves it empty until
    // the engine has at least one page.
    if (!m_cboRegistros->lineEdit()->hasFocus() && e.UltimaPagina > 0) m_cboRegistros->setEditText(QString::number(e.PageSize));
    refrescarComun();
    m_actualizando = false;
}

// ---- commands --------------------------------------------------------------------------------

void TvDbGridM::mostrarPista() { m_txtBuscar->setText(GridEngine::kPlaceholder); }

// Searches for the text in the box; when that is empty or still the hint, it asks for one, naming
// the selected field. A cancelled dialog does not stop the search: the engine is called with an
// empty text. The hint goes back into the box in each case.
void TvDbGridM::BuscarTexto() {
    QString texto = m_txtBuscar->text().trimmed();
    if (texto.isEmpty() || texto == GridEngine::kPlaceholder) {
        const QString campo = m_cboFiltroCampo->currentText();
        bool ok = false;
        texto = QInputDialog::getText(this, QString(),
                                      QStringLiteral("Campo seleccionado: ") + campo + QLatin1Char('\n') +
                                          QStringLiteral("Ingrese el texto que desea buscar para el campo seleccionado: "),
                                      QLineEdit::Normal, QString(), &ok)
                    .trimmed();
        if (!ok) texto.clear();
    }
    m_engine->BuscarTexto(texto, m_cboFiltroCampo->currentIndex());
    mostrarPista();
}

// Also the entry for F9, which passes "ACTUALIZAR" as if the button had been clicked. A key that
// matches no branch does nothing.
void TvDbGridM::Toolbar1_ButtonClick(const QString& key) {
    auto es = [&key](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    if (es("BUSCAR")) {
        BuscarTexto();
    } else if (es("ACTUALIZAR")) {
        m_engine->Actualizar();
    } else if (es("AJUSTACOL")) {
        AjustarColumnas();
        raise("ColumnasAjustadas");
        emit ColumnasAjustadas();
    } else if (es("Excel")) {
        // Lives only within this branch and reads the live grid cell by cell, so the export gets
        // what the grid holds now, with no copy made first.
        GrillaExportable tabla(*m_engine->MsFlexGrid);
        tv::ModExportarExcel::ExportarGrillaExcel(tabla, true, QString(), QString(), -1, -1, -1);
    } else if (es("ViSTAPREVIA")) {
        VistaPreviaGrid();
    }
}

// Does no work of its own, not even for "SALIR": the host acts on the signal. It gets the key as
// spelled in the table, whatever case came in, and an unknown key raises nothing.
void TvDbGridM::Toolbar3_ButtonClick(const QString& key) {
    for (const Accion& a : kAcciones)
        if (key.compare(QLatin1String(a.key), Qt::CaseInsensitive) == 0) {
            raise("Toolbar3Click");
            emit Toolbar3Click(QString::fromLatin1(a.key));
            return;
        }
}

// The namespace is needed: inside the class the bare name finds this member, which takes no grid.
void TvDbGridM::VistaPreviaGrid() { tv::grid::VistaPreviaGrid(*m_engine->MsFlexGrid); }

// ---- saved column set ------------------------------------------------------------------------

void TvDbGridM::LeerCampos() {
    if (!m_conn) return;
    // Must choose the user exactly as GrabaCampos does, because the user is part of the key;
    // otherwise a saved set would not be found again. With usuarioConexion empty, the session's
    // gDB has to be set.
    const QString usuario = usuarioConexion.isEmpty() ? tv::session().gDB->gUsuario : usuarioConexion;
    tv::grid::LeerCampos(*m_conn, claveCampos(usuario), m_engine->CamposSel);
}

void TvDbGridM::GrabaCampos() {
    // Without a connection nothing is saved and no message is shown; the engine keeps the chosen
    // columns for this run.
    if (!m_conn) return;
    const QString usuario = usuarioConexion.isEmpty() ? tv::session().gDB->gUsuario : usuarioConexion;
    tv::grid::GrabaCampos(*m_conn, claveCampos(usuario), m_engine->CamposSel);
}

// ---- column chooser --------------------------------------------------------------------------

void TvDbGridM::cmdColumnas_Click() {
    gCampos = m_engine->CamposConsulta;
    // The pair with the space is replaced first: "Nombre, Alta,ID" becomes "Nombre|Alta|ID", while
    // the other order would leave a space before "Alta". CargarCamposSel relies on the key column
    // being the last part.
    gCampos.replace(QStringLiteral(", "), QStringLiteral("|")).replace(QLatin1Char(','), QLatin1Char('|'));
    gCampos += QLatin1Char('|');
    gOrdinalSel = m_engine->OrdinalSel;
    gCamposSel = m_engine->CamposElegidos;
    m_frmSelCol->show();
    m_frmSelCol->raise();
    CargarCamposSel();
}

// Fills the chooser with the ticked columns first, then the rest. With gOrdinalSel "0|2|",
// gCamposSel "[Nombre], [Alta], ID" and gCampos "Nombre|Tel|Alta|ID|", the list gets Nombre and
// Alta ticked, then Tel and ID unticked; ID is taken off again and kept as PrimaryKey.
void TvDbGridM::CargarCamposSel() {
    Cancelar = false;
    QListWidget* lst = m_frmSelCol->LstCampos();
    lst->clear();
    auto limpio = [](QString s) { return s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed(); };
    auto agregar = [lst](const QString& texto, bool tildado, int fila) {
        auto* it = new QListWidgetItem(texto);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(tildado ? Qt::Checked : Qt::Unchecked);
        if (fila < 0) lst->addItem(it);
        else lst->insertItem(fila, it);
    };
    // Ticked entries: one per ordinal, in the chosen order; what is left of the chosen list is
    // the key column.
    QString resto;
    if (!gCamposSel.trimmed().isEmpty()) {
        QStringList ordinales = gOrdinalSel.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        QStringList elegidos = gCamposSel.split(QLatin1Char(','));
        int k = 0;
        while (!ordinales.isEmpty() && !elegidos.isEmpty()) {
            // Only how many ordinals there are counts here; their values are not read. The names
            // come from the chosen list.
            ordinales.removeFirst();
            agregar(limpio(elegidos.takeFirst()), true, k++);
        }
        resto = elegidos.join(QLatin1Char(',')).trimmed();
    }
    // The other columns, unticked, in query order (the key column included: it comes last).
    const QStringList partes = gCampos.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // The parts are already copied out, and gCampos is used up: cmdColumnas_Click has to fill it
    // again before the next call.
    gCampos.clear();
    for (const QString& p : partes) {
        if (!contieneTexto(gCamposSel, p) || igualTextoRecortado(p, resto)) agregar(limpio(p), false, -1);
    }
    // The key column is not offered.
    if (lst->count() > 0) {
        // takeItem hands the item over to the caller, so it is deleted here, after its text has
        // been read.
        QListWidgetItem* ultimo = lst->takeItem(lst->count() - 1);
        m_engine->PrimaryKey = ultimo->text();
        delete ultimo;
    }
    lst->setCurrentRow(lst->count() > 0 ? 0 : -1);
}

// Works in three steps: builds the lists from the ticks, runs them as a one-row query, then
// rebuilds the engine's lists from the columns that came back and reloads. Until the query
// succeeds the engine's column lists are not assigned.
void TvDbGridM::cmdAplicar_Click() {
    GridEngine& e = *m_engine;
    Cancelar = false;
    gCamposSel.clear();
    gOrdinalSel.clear();
    gCamposOrden.clear();
    const auto entradas = m_frmSelCol->entradas();
    for (int i = 0; i < entradas.size(); ++i) {
        const QString item = tv::db::dialect::detail::quoteName(entradas[i].first);
        if (entradas[i].second) {
            gCamposSel += (gCamposSel.isEmpty() ? QString() : QStringLiteral(", ")) + item;
            // The ordinal is the row in the chooser, not the column's place in the query. With
            // rows 0 and 2 ticked the list ends as "0|2|", and gCamposOrden still takes every row,
            // ticked or not.
            gOrdinalSel += (gOrdinalSel.isEmpty() ? QString() : QStringLiteral("|")) + QString::number(i);
        }
        gCamposOrden += (gCamposOrden.isEmpty() ? QString() : QStringLiteral(", ")) + item;
    }
    const QString clave = tv::db::dialect::detail::quoteName(e.PrimaryKey);
    // With nothing ticked the list stays empty, without even the key, and the probe then asks for
    // "*".
    if (!gCamposSel.trimmed().isEmpty()) gCamposSel += QStringLiteral(", ") + clave;
    gCamposOrden += (gCamposOrden.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
    if (!gOrdinalSel.isEmpty()) gOrdinalSel += QLatin1Char('|');

    // The probe learns the chosen columns and their types; when it fails the choice is not
    // applied and the frame stays open, the grid as it was.
    QString lista = gCamposSel.isEmpty() ? QStringLiteral("*") : gCamposSel;
    if (lista != QLatin1String("*")) e.ArmarListaCampos(lista);
    std::unique_ptr<tv::db::Recordset> rs;
    if (m_conn) rs = m_conn->execute(QStringLiteral("SELECT TOP 1 ") + lista + QStringLiteral(" FROM ") + e.TablaConsulta);
    // Also reached without a connection, when no query ran; there is then no error to show. The
    // shown errors are cleared so that the first one in the list next time belongs to that query.
    if (!rs || !rs->isOpen()) {
        if (m_conn && !m_conn->errors().isEmpty()) {
            tv::MostrarError(tv::ErrorInfo::fromDb(m_conn->errors().first()), static_cast<int>(tv::vbOKOnly | tv::vbCritical));
            m_conn->errors().clear();
        }
        return;
    }
    m_frmSelCol->hide();
    if (gCamposSel.isEmpty()) gCamposSel = QStringLiteral("*");
    QString sel, elegidos;
    const auto columnas = rs->columns();
    // Stops before the last column, which is the key and is added below as K: of 3 columns it
    // handles 0 and 1.
    for (int i = 0; i + 1 < columnas.size(); ++i) {
        const QString n = columnas.at(i).name;
        const QString item = tv::db::dialect::detail::quoteName(n);
        if (columnas.at(i).type == tv::db::adtype::DBTimeStamp) {
            // The chosen list keeps the plain name, without CONVERT, because CargarCamposSel
            // splits it at commas. The query text converts the date in the style FormatDate and
            // names the result after the column, so its title stays the same.
            elegidos += (elegidos.isEmpty() ? QString() : QStringLiteral(",")) + item;
            sel += (sel.isEmpty() ? QStringLiteral(" CONVERT(NVARCHAR,") : QStringLiteral(", CONVERT(NVARCHAR,")) +
                   tv::db::dialect::detail::quoteName(n) + QLatin1Char(',') + QString::number(e.FormatDate) +
                   QStringLiteral(") AS ") + tv::db::dialect::detail::quoteName(n);
        } else {
            elegidos += (elegidos.isEmpty() ? QString() : QStringLiteral(", ")) + item;
            sel += (sel.isEmpty() ? QString() : QStringLiteral(", ")) + item;
        }
    }
    // Lets go of the probe's result before the engine runs its own queries.
    rs.reset();
    const QString K = e.PrimaryKey.isEmpty() ? QStringLiteral("ID") : e.PrimaryKey;
    // The key goes last in both lists, where CargarCamposSel looks for it; with no other column it
    // stands alone, without a leading comma.
    e.CamposSel = sel + (sel.isEmpty() ? QString() : QStringLiteral(", ")) + K;
    e.CamposElegidos = elegidos + (elegidos.isEmpty() ? QString() : QStringLiteral(", ")) + K;
    e.OrdinalSel = gOrdinalSel;
    e.Campos = gCamposOrden;
    e.CargarCampos();
    if (m_cmdColumnas->isVisible() || e.Columnas) GrabaCampos();
    // Reset before the reload, so the new columns are not loaded with the earlier ordering
    // direction.
    e.OrdenSent = 0;
    e.CargarGrid();
}

// ---- keys ------------------------------------------------------------------------------------

bool TvDbGridM::teclaControl(QObject*, QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_F9: Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR")); return true;
    case Qt::Key_F3:
        // Raised also while "Nuevo" is hidden.
        Toolbar3_ButtonClick(QStringLiteral("NUEVO"));
        return true;
    case Qt::Key_Escape:
        if (EscapeCierraVentana) {
            window()->close();
            return true;
        }
        // The program's end, which closes its windows in order; a window with work not saved may
        // ask first and keep the program going.
        tv::requestEndProgram(0);
        return true;
    default: return false;
    }
}

// Checks in a fixed order: the control's keys, then the search box, then the grid. While
// m_vigilando is false it looks at nothing, which keeps it off child pointers that are not set
// yet.
bool TvDbGridM::eventFilter(QObject* o, QEvent* ev) {
    if (!m_vigilando || vigilarAgregado(ev)) return false;
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // The control's keys are taken where they arrive, so they never go on to a parent.
        if (teclaControl(o, k)) return true;
    }
    if (o == m_txtBuscar) {
        if (ev->type() == QEvent::FocusIn) {
            // Removes the hint when the user enters the box, but keeps a real text. The style is
            // set separately because textChanged does not fire when the text stays the same.
            if (m_txtBuscar->text() == GridEngine::kPlaceholder) m_txtBuscar->clear();
            m_txtBuscar->setStyleSheet(QStringLiteral("QLineEdit { color: black; background: yellow; }"));
        } else if (ev->type() == QEvent::FocusOut) {
            const bool pista = m_txtBuscar->text().isEmpty() || m_txtBuscar->text() == GridEngine::kPlaceholder;
            m_txtBuscar->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: white; }")
                                           .arg(pista ? QStringLiteral("rgb(2,0,0)") : QStringLiteral("black")));
        }
        // The search box still has to handle the event itself, so its cursor and focus work as
        // usual.
        return false;
    }
    // An empty result means the grid's filter had no interest in the event; otherwise its answer,
    // true or false, is final.
    if (auto r = filtrarEventoGrilla(o, ev)) return *r;
    return QWidget::eventFilter(o, ev);
}

// Accepts the codes of 0 to 9 and A to Z: 65 puts "A" in the box, with the cursor after it so that
// typing goes on from there. Other codes return false and stay with the grid.
bool TvDbGridM::teclaGrillaTomada(int code) {
    if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90)) {
        // Typing in the grid starts a search with that character.
        m_txtBuscar->setFocus();
        m_txtBuscar->setText(QString(QChar(code)));
        m_txtBuscar->setCursorPosition(1);
        m_txtBuscar->setStyleSheet(QStringLiteral("QLineEdit { color: black; background: yellow; }"));
        return true;
    }
    return false;
}

} // namespace tv::grid
