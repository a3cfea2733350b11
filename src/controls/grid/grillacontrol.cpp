/*
 * Joins a GridEngine, which holds the data, paging and order, to the Qt widgets that show it, and
 * turns Qt events into the events of the classic grid. The create methods must run before the
 * connect methods, which use the widgets at once. User input goes through the event filter or a
 * signal to the engine and the host; engine signals bring widths, texts and the current cell back
 * to the widgets. An event goes out twice, first as a number through raise() and then as its own
 * signal. m_actualizando is the shared guard that stops the view and the model from answering each
 * other's changes.
 */
#include "controls/grid/grillacontrol.h"
#include <QChildEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv::grid {

// The engine is a child of the control and is deleted with it. No widget exists yet after this
// constructor; the create methods make them.
GrillaControl::GrillaControl(const GridVariant& variante, const char* claseClasica, QWidget* parent)
    : QWidget(parent), m_engine(new GridEngine(variante, this)) {
    setProperty("tvKind", claseClasica); // the classic kind the form look and form state read
}

GrillaControl::~GrillaControl() = default;

// Translates a Qt key to its classic key code, or 0 when it has none. F5 gives 112 + 4 = 116. The
// switch runs before the keypad test, so keypad arrows and Enter keep their usual codes. With
// keypadAparte a keypad 7 gives 96 + 7 = 103, and other keypad keys such as "+" give 0; without it
// that 7 gives 55, like the one in the top row.
int GrillaControl::codigoTecla(const QKeyEvent* k, bool keypadAparte) {
    switch (k->key()) {
    case Qt::Key_PageDown: return 34;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_Down: return 40;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Left: return 37;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    default:
        if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12) return 112 + (k->key() - Qt::Key_F1);
        if (keypadAparte && (k->modifiers() & Qt::KeypadModifier))
            return k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9 ? 96 + (k->key() - Qt::Key_0) : 0;
        if ((k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9) || (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)) return k->key();
        return 0;
    }
}

// Packs the modifiers as bits: Shift is 1, Ctrl is 2 and Alt is 4, so Shift+Alt gives 5.
int GrillaControl::estadoShift(const QInputEvent* e) {
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= 1;
    if (e->modifiers() & Qt::ControlModifier) s |= 2;
    if (e->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}

// A name that the variant's list lacks still emits, with number 0. Callers emit the named signal
// themselves, after this one.
void GrillaControl::raise(const char* nombre) { emit EventoRaised(m_engine->variant().numeroEvento(nombre)); }

void GrillaControl::setConnection(tv::db::Connection* conn, bool threaded) {
    m_conn = conn;
    if (threaded) m_engine->setConnectionThreaded(conn);
    else m_engine->setConnection(conn);
}

// Needs crearGrilla first, since it uses the editor. The control is left disabled, and clearing an
// editor that held text also raises txtEditChange once conectarGrillaYEditor has run.
void GrillaControl::inicializa() {
    m_engine->inicializa();
    setEnabled(false);
    m_txtEdit->clear();
    m_txtEdit->hide();
}

// Must run before apilar, the width methods and conectarGrillaYEditor, which all use m_grid. The
// model is set here because setModel gives the view a new selection model, and
// conectarGrillaYEditor connects to that one.
void GrillaControl::crearGrilla(const QString& nombre) {
    m_grid = new QTableView(this);
    if (!nombre.isEmpty()) m_grid->setObjectName(nombre);
    m_grid->setModel(m_engine->MsFlexGrid);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view never opens an editor of its own; editing goes through m_txtEdit.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // A child of the viewport, so its position is in the same coordinates as the cells and it is
    // clipped with them.
    m_txtEdit = new QLineEdit(m_grid->viewport());
    m_txtEdit->setFrame(false);
    m_txtEdit->resize(885 / kTwipsPorPixel, 285 / kTwipsPorPixel);
    m_txtEdit->hide();
    m_txtEdit->setMouseTracking(true);
}

// A size can be typed as well as picked. NoInsert keeps a typed size from joining the list;
// filtrarEventoGrilla handles the typing.
void GrillaControl::crearCboRegistros(QWidget* barra) {
    m_cboRegistros = new QComboBox(barra);
    m_cboRegistros->setEditable(true);
    m_cboRegistros->addItems({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100", "500", "1000", "2000"});
    m_cboRegistros->setInsertPolicy(QComboBox::NoInsert);
}

void GrillaControl::crearEstado(const QString& nombre, int altoMinimo) {
    m_status = new QLabel(this);
    if (!nombre.isEmpty()) m_status->setObjectName(nombre);
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setMinimumHeight(altoMinimo);
}

// Just the grid has a stretch factor, so it takes the extra height when the control grows.
void GrillaControl::apilar(QWidget* filtros, QWidget* comandos, QWidget* estado) {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(2);
    main->addWidget(filtros);
    main->addWidget(m_grid, 1);
    main->addWidget(comandos);
    main->addWidget(estado);
}

// Makes the view follow width changes in the model. Model column 0 is the view's row header, so
// model column c is view column c - 1. With ocultarSinAncho, width 0 hides a column.
void GrillaControl::seguirAnchos(bool ocultarSinAncho) {
    connect(m_engine->MsFlexGrid, &MSFlexGrid::colWidthChanged, this, [this, ocultarSinAncho](int c, int twips) {
        // The row header never gets narrower than 20 pixels, even for width 0.
        if (c == 0) m_grid->verticalHeader()->setFixedWidth(qMax(20, twips / kTwipsPorPixel));
        else if (!ocultarSinAncho) m_grid->setColumnWidth(c - 1, twips / kTwipsPorPixel);
        else {
            // A negative width shows the column but leaves its size as it was.
            m_grid->setColumnHidden(c - 1, twips == 0);
            if (twips > 0) m_grid->setColumnWidth(c - 1, twips / kTwipsPorPixel);
        }
    });
}

// Applies all data column widths in one pass, for widths set before the view was following them.
// Column 0, the row header, is not touched.
void GrillaControl::aplicarAnchosDatos() {
    const MSFlexGrid& g = *m_engine->MsFlexGrid;
    for (int c = 1; c < g.Cols(); ++c) {
        // A negative width means that none was set: the view keeps both its size and its hidden
        // state.
        if (g.ColWidth(c) < 0) continue;
        m_grid->setColumnHidden(c - 1, g.ColWidth(c) == 0);
        if (g.ColWidth(c) > 0) m_grid->setColumnWidth(c - 1, g.ColWidth(c) / kTwipsPorPixel);
    }
}

// Filters the widget and, recursively, its child widgets, so that inner ones such as a viewport or
// a combo's line edit are watched too. Calling it again on the same object is harmless: Qt moves a
// filter already installed instead of adding a second.
void GrillaControl::vigilar(QObject* o) {
    o->installEventFilter(this);
    for (QObject* c : o->children())
        if (c->isWidgetType()) vigilar(c);
}

// Picks up the widgets that exist now; the flag then lets childEvent pick up those added later.
void GrillaControl::vigilarHijos() {
    for (QObject* c : children())
        if (c->isWidgetType()) vigilar(c);
    m_vigilando = true;
}

// Sees direct children of the control only; vigilarAgregado does the same for widgets added deeper
// down. At this moment the child may still be under construction, so nothing beyond its being a
// widget is relied on.
void GrillaControl::childEvent(QChildEvent* e) {
    if (m_vigilando && e->added() && e->child()->isWidgetType()) vigilar(e->child());
    QWidget::childEvent(e);
}

// Returns true for every ChildAdded event, even when the child is not a widget and nothing was
// installed.
bool GrillaControl::vigilarAgregado(QEvent* ev) {
    if (ev->type() != QEvent::ChildAdded) return false;
    auto* c = static_cast<QChildEvent*>(ev)->child();
    if (c->isWidgetType()) vigilar(c);
    return true;
}

// Keeps the view's current index and the model's Row and Col equal in both directions. Each
// direction sets m_actualizando while it writes to the other side, so a change does not come back
// as a second one.
void GrillaControl::conectarGrillaYEditor() {
    // Width in twips of n letters "X". The font is read on each call, so a later font change is
    // taken into account.
    m_engine->MsFlexGrid->anchoX = [this](int n) {
        const QFontMetrics fm(m_grid->font());
        return fm.horizontalAdvance(QString(n, QLatin1Char('X'))) * kTwipsPorPixel;
    };
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (m_actualizando) return;
                MSFlexGrid& g = *m_engine->MsFlexGrid;
                const bool pinta = m_pintaCeldaActual && m_engine->pPintaFilaSel;
                // Leaving comes before setRow and setCol: the model's current cell is still the
                // old one, so the colour and the event apply to the cell being left.
                if (before.isValid()) {
                    if (pinta) {
                        g.setCellBackColor(MSFlexGrid::rgb(255, 255, 255));
                        g.setCellFontBold(false);
                    }
                    raise("MSFlexGridLeaveCell");
                    emit MSFlexGridLeaveCell();
                }
                // With no new cell, the leave event is all that is raised.
                if (!now.isValid()) return;
                m_actualizando = true;
                // View indexes count data cells only. With one fixed row, view row 0 is model row
                // 1.
                g.setRow(now.row() + g.FixedRows());
                g.setCol(now.column() + g.FixedCols());
                m_actualizando = false;
                // Paints whatever cell is current when it is called, so it must run after setRow
                // and setCol. m_pintaTrasCambio chooses whether hosts get RowColChange before or
                // after the cell is painted; in both cases EnterCell comes last.
                auto pintar = [&g] {
                    g.setCellBackColor(MSFlexGrid::rgb(0, 255, 255));
                    g.setCellFontBold(true);
                };
                if (pinta && !m_pintaTrasCambio) pintar();
                MSFlexGrid1_RowColChange();
                if (pinta && m_pintaTrasCambio) pintar();
                raise("MsFlexGridEnterCell");
                emit MsFlexGridEnterCell();
            });
    // The model moved its cell, so the view follows. As m_actualizando is set meanwhile, the
    // handler above returns at once and this move raises no leave, change or enter events.
    connect(m_engine->MsFlexGrid, &MSFlexGrid::currentCellChanged, this, [this](int r, int c) {
        if (m_actualizando) return;
        m_actualizando = true;
        const MSFlexGrid& g = *m_engine->MsFlexGrid;
        // With m_vistaSoloEnDatos, a move to a fixed row or column leaves the view's index where
        // it is.
        if (!m_vistaSoloEnDatos || (r >= g.FixedRows() && c >= g.FixedCols()))
            m_grid->setCurrentIndex(g.index(r - g.FixedRows(), c - g.FixedCols()));
        m_actualizando = false;
    });
    // textChanged also fires when code sets the text, so hosts get this event for that as well as
    // for typing.
    connect(m_txtEdit, &QLineEdit::textChanged, this, [this] {
        raise("txtEditChange");
        emit txtEditChange();
    });
    // Drags are let in only to be seen passing (MSFlexGrid1_DragOver): nothing is dropped.
    m_grid->viewport()->setAcceptDrops(true);
}

// Selects the current cell again so that the highlight stays there during a drag. Selecting does
// not change the current index, so no cell events are raised.
void GrillaControl::MSFlexGrid1_DragOver() {
    const QModelIndex actual = m_grid->currentIndex();
    if (actual.isValid()) m_grid->selectionModel()->select(actual, QItemSelectionModel::ClearAndSelect);
    else m_grid->clearSelection();
}

void GrillaControl::MSFlexGrid1_KeyUp(int& KeyCode, int& Shift) {
    raise("MSFlexGridKeyUp");
    emit MSFlexGridKeyUp(KeyCode, Shift);
}

void GrillaControl::MSFlexGrid1_LostFocus() {
    raise("MsFlexGridLostFocus");
    emit MsFlexGridLostFocus();
}

void GrillaControl::MSFlexGrid1_RowColChange() {
    raise("MSFlexGridRowColChange");
    emit MSFlexGridRowColChange();
}

// Item 1 or 2 is an entry of the order menu. The range test comes first because item indexes the
// array. The entry that carries "»" is the order in force, so choosing it again does nothing.
void GrillaControl::Toolbar2_ButtonMenuClick(int item) {
    if (item < 1 || item > 2 || m_engine->menuOrden[item - 1].contains(QStringLiteral("»"))) return;
    m_engine->setOrder(qint16(item));
    emit m_engine->controlesCambiados(); // the menu shows the new mark
}

namespace {

// Once the view has painted the first rows of a page, the rest of it is read: after that paint
// is on screen, not before.
class TrasPrimerPintado : public QObject {
public:
    // A child of the viewport, so it goes away with the view if no paint ever comes.
    TrasPrimerPintado(QWidget* viewport, GridEngine* engine) : QObject(viewport), m_engine(engine) {
        viewport->installEventFilter(this);
    }
    // The filter sees the paint before the viewport does, so the rest of the load is put on a zero
    // timer and runs after this paint has been handled. The filter is removed first so that a
    // second paint cannot start the load again. Returning false lets the paint go on.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            o->removeEventFilter(this);
            if (m_engine) QTimer::singleShot(0, m_engine.data(), &GridEngine::completarCarga);
            deleteLater();
        }
        return false;
    }
private:
    QPointer<GridEngine> m_engine;
};

} // namespace

// Works out how many rows the engine should show ahead of the rest. It uses the height of the
// screen, not of the grid, so enlarging the window on that screen still finds rows: 1080 pixels
// with rows of 20 gives 54 + 1 = 55. The lower bound of 1 on the row height prevents a division by
// zero.
void GrillaControl::MostrarPrimeroLoVisible() {
    const QScreen* pantalla = screen();
    const int alto = pantalla ? pantalla->availableGeometry().height() : 1080;
    // The rows' height as the grid's look will set it (the load sets it), or as it stands if less.
    const int fila = qMax(1, qMin(m_grid->verticalHeader()->defaultSectionSize(), altoFilaTwips() / kTwipsPorPixel));
    m_engine->filasAnticipadas = alto / fila + 1;
}

// Every widget used here must already exist. The page and page-size combos use activated, which
// fires only on a user's choice, so refrescarComun can set the page without loading it again.
void GrillaControl::conectarPaginado() {
    connect(m_cmdPrimero, &QToolButton::clicked, m_engine, &GridEngine::cmdPrimero_Click);
    connect(m_cmdAnterior, &QToolButton::clicked, m_engine, &GridEngine::cmdAnterior_Click);
    connect(m_cmdSiguiente, &QToolButton::clicked, m_engine, &GridEngine::cmdSiguiente_Click);
    connect(m_cmdUltimo, &QToolButton::clicked, m_engine, &GridEngine::cmdUltimo_Click);
    connect(m_cmdCancel, &QPushButton::clicked, m_engine, &GridEngine::CmdCancel_Click);
    connect(m_ordenAsc, &QToolButton::clicked, m_engine, &GridEngine::ImgOrdenAsc_Click);
    connect(m_ordenDesc, &QToolButton::clicked, m_engine, &GridEngine::ImgOrdenDesc_Click);
    connect(m_ordenN, &QToolButton::clicked, m_engine, &GridEngine::ImgOrdenN_Click);
    connect(m_cboPagSelect, qOverload<int>(&QComboBox::activated), m_engine, &GridEngine::cboPagSelect_Click);
    connect(m_cboRegistros, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (m_engine->EvitarRecarga) return; // the page size being shown, not chosen
        m_engine->CboRegistros_Click(m_cboRegistros->itemText(i));
    });
    // currentIndexChanged also fires for changes made by code. While m_actualizando is set, the
    // index of -1 that clear() passes through does not reach the engine.
    connect(m_cboFiltroCampo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!m_actualizando) m_engine->CboFiltroCampoIndex = i;
    });
    // Direct, so that the widths are applied and the paint filter is in place before the engine
    // goes on and the rows are first painted.
    connect(
        m_engine, &GridEngine::filasAnticipadasMostradas, this,
        [this] {
            aplicarAnchos();
            new TrasPrimerPintado(m_grid->viewport(), m_engine);
        },
        Qt::DirectConnection);
    // Direct because p is a reference: a value the host writes into it must be back with the
    // engine when its emit returns.
    connect(
        m_engine, &GridEngine::GrillaCargada, this,
        [this](int& p) {
            aplicarAnchos();
            raise("GrillaCargada");
            emit GrillaCargada(p);
        },
        Qt::DirectConnection);
}

// Copies the engine's state into the widgets. The page is set only if the list has it, and the
// cell only if it lies in the data area, as fixed cells have no view index.
void GrillaControl::refrescarComun() {
    GridEngine& e = *m_engine;
    m_lblPaginas->setText(e.lblPaginas);
    if (e.PaginaSeleccionada >= 0 && e.PaginaSeleccionada < m_cboPagSelect->count())
        m_cboPagSelect->setCurrentIndex(e.PaginaSeleccionada);
    refrescarCamposBusqueda();
    m_status->setText(e.StatusOrden);
    m_cmdColumnas->setVisible(e.Columnas);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ordenAsc, m_ordenDesc, m_ordenN, m_toolbar2})
        w->setVisible(!e.OcultarOrdenar);
    for (int i = 0; i < 2; ++i) {
        m_menuBuscar->actions()[i]->setText(e.menuBuscar[i]);
        m_menuOrden->actions()[i]->setText(e.menuOrden[i]);
    }
    const MSFlexGrid& g = *e.MsFlexGrid;
    if (g.Row() >= g.FixedRows() && g.Col() >= g.FixedCols())
        m_grid->setCurrentIndex(g.index(g.Row() - g.FixedRows(), g.Col() - g.FixedCols()));
}

// Refills the list only when its size or its second entry differs from the engine's, so an
// ordinary refresh does not disturb the combo.
void GrillaControl::refrescarCamposBusqueda() {
    const GridEngine& e = *m_engine;
    if (m_cboFiltroCampo->count() != e.CboFiltroCampo.size() ||
        (m_cboFiltroCampo->count() > 1 && m_cboFiltroCampo->itemText(1) != e.CboFiltroCampo.value(1))) {
        m_cboFiltroCampo->clear();
        m_cboFiltroCampo->addItems(e.CboFiltroCampo);
    }
    // An index beyond the list falls back to the last entry: 7 with five fields becomes 4.
    m_cboFiltroCampo->setCurrentIndex(qBound(0, e.CboFiltroCampoIndex, m_cboFiltroCampo->count() - 1));
}

void GrillaControl::ConfigurarFlexGridModern() {
    m_grid->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setShowGrid(true);
    m_grid->setStyleSheet(
        QStringLiteral("QTableView { gridline-color: rgb(220,220,220); background: rgb(250,250,250);"
                       " selection-background-color: rgb(200,220,255); selection-color: black; }"
                       "QHeaderView::section { background: rgb(230,230,230); color: black; border: 1px solid rgb(180,180,180);"
                       " font-weight: bold; padding: 2px; }"));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The minimum equals the default, so a user cannot drag a row below its normal height.
    m_grid->verticalHeader()->setMinimumSectionSize(altoFilaTwips() / kTwipsPorPixel);
    m_grid->verticalHeader()->setDefaultSectionSize(altoFilaTwips() / kTwipsPorPixel);
    m_engine->ConfigurarFlexGridModern();
}

// An empty result means that the object is none of those handled here, true means that the event
// is consumed, and false lets the widget handle it as usual. Codes and button values go to hosts
// by reference, so the order of each raise, emit and test matters.
std::optional<bool> GrillaControl::filtrarEventoGrilla(QObject* o, QEvent* ev) {
    if (m_cboRegistros && o == m_cboRegistros->lineEdit() && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter applies the typed size. The key is consumed so that the combo does not act on
            // it as well.
            m_engine->CboRegistros_KeyDown(13, m_cboRegistros->currentText());
            m_grid->setFocus();
            return true;
        }
        // Digits only; Backspace and the other editing keys still work.
        return !k->text().isEmpty() && k->text().at(0).isPrint() && !GridEngine::CboRegistros_KeyPress(k->text().at(0));
    }
    if (o == m_grid) {
        switch (ev->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(ev);
            int code = codigoTecla(k, m_keypadAparte), shift = estadoShift(k);
            raise("MSFlexGridKeyDown");
            emit MSFlexGridKeyDown(code, shift);
            // A host cancels a key by setting its code to 0. Some keys have code 0 from the start,
            // so the key is translated again to tell the two apart: F5 changed from 116 to 0 is
            // consumed, a comma goes on.
            if (code == 0 && codigoTecla(k, m_keypadAparte) != 0) return true; // the host took the key
            // The engine gets the code as the host left it, so a host can replace one key with
            // another.
            m_engine->TeclaGrilla(code);
            trasTeclaGrilla(code);
            // KeyPress is for printable characters only; arrows and function keys raise just
            // KeyDown.
            if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
                int ascii = k->text().at(0).unicode();
                raise("MSFlexGridKeyPress");
                emit MSFlexGridKeyPress(ascii);
            }
            return teclaGrillaTomada(code);
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(ev);
            int code = codigoTecla(k, m_keypadAparte), shift = estadoShift(k);
            MSFlexGrid1_KeyUp(code, shift);
            return false;
        }
        case QEvent::FocusIn:
            raise("MsFlexGridGotFocus");
            emit MsFlexGridGotFocus();
            return false;
        case QEvent::FocusOut: MSFlexGrid1_LostFocus(); return false;
        default: return false;
        }
    }
    if (m_grid && o == m_grid->viewport()) {
        // Without accepting the enter event, Qt would send no move events for this drag.
        if (ev->type() == QEvent::DragEnter) {
            ev->accept();
            return true;
        }
        if (ev->type() == QEvent::DragMove) {
            MSFlexGrid1_DragOver();
            ev->ignore(); // no drop here
            return true;
        }
        if (ev->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(ev);
            // Left is 1, right is 2 and any other button is 4. The filter runs before the view
            // handles the press, so the current cell is still the previous one when hosts get this
            // event.
            int button = m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 4, shift = estadoShift(m);
            float x = float(m->position().x() * kTwipsPorPixel), y = float(m->position().y() * kTwipsPorPixel);
            raise("MSFlexGridMouseDown");
            emit MSFlexGridMouseDown(button, shift, x, y);
        } else if (ev->type() == QEvent::MouseButtonRelease) {
            clicGrilla(static_cast<QMouseEvent*>(ev));
        } else if (ev->type() == QEvent::MouseButtonDblClick) {
            raise("MsFlexGridDblClick");
            emit MsFlexGridDblClick();
        }
        return false;
    }
    if (o == m_txtEdit) {
        switch (ev->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(ev);
            int code = codigoTecla(k, m_keypadAparte), shift = estadoShift(k);
            raise("txtEditKeyDown");
            emit txtEditKeyDown(code, shift);
            if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
                int ascii = k->text().at(0).unicode();
                raise("txtEditKeyPress");
                emit txtEditKeyPress(ascii);
                // A host rejects a character by setting it to 0, and the editor then never sees
                // the key. Any other value lets the original character in.
                if (ascii == 0) return true;
            }
            return false;
        }
        case QEvent::FocusIn:
            focoEditor(true);
            raise("txtEditGotFocus");
            emit txtEditGotFocus();
            return false;
        case QEvent::FocusOut:
            focoEditor(false);
            raise("txtEditLostFocus");
            emit txtEditLostFocus();
            return false;
        case QEvent::MouseButtonRelease:
            raise("txtEditClick");
            emit txtEditClick();
            return false;
        case QEvent::MouseButtonDblClick:
            raise("txtEditDblClick");
            emit txtEditDblClick();
            return false;
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(ev);
            // crearGrilla turns on mouse tracking, so moves arrive with no button held, and button
            // is then 0.
            int button = int(m->buttons() & Qt::LeftButton ? 1 : 0), shift = estadoShift(m);
            float x = float(m->position().x() * kTwipsPorPixel), y = float(m->position().y() * kTwipsPorPixel);
            raise("txtEditMouseDown");
            emit txtEditMouseDown(button, shift, x, y);
            return false;
        }
        default: return false;
        }
    }
    return std::nullopt;
}

// The release is filtered before the view handles it. Queuing the click lets the view finish
// first, and a host can open a dialog from the event without stopping inside mouse handling. If
// the control is destroyed meanwhile, the call is dropped.
void GrillaControl::clicGrilla(QMouseEvent*) {
    QMetaObject::invokeMethod(
        this,
        [this] {
            raise("MsFlexGridClick");
            emit MsFlexGridClick();
        },
        Qt::QueuedConnection);
}

// The saved settings live in the engine alone; these accessors keep no copy in the control.
int GrillaControl::pageSizeGuardado() const { return m_engine->PageSize; }
void GrillaControl::setPageSizeGuardado(int n) { m_engine->PageSize = n; }
QString GrillaControl::camposSelGuardados() const { return m_engine->CamposSel; }
void GrillaControl::setCamposSelGuardados(const QString& campos) { m_engine->CamposSel = campos; }
int GrillaControl::Cols() const { return MsFlexGrid() ? MsFlexGrid()->Cols() : 0; }
int GrillaControl::ColWidth(int col) const { return MsFlexGrid() ? MsFlexGrid()->ColWidth(col) : 0; }
// Writes to the model; the view changes through colWidthChanged if seguirAnchos has connected it.
void GrillaControl::setColWidth(int col, int twips) {
    if (MsFlexGrid()) MsFlexGrid()->setColWidth(col, twips);
}

QToolButton* GrillaControl::boton(const QString& texto, const QString& tip, QWidget* parent, int alto) {
    auto* b = new QToolButton(parent);
    b->setText(texto);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setMinimumSize(30, alto);
    return b;
}

// Creates the paging and order widgets but puts them in no layout. The "Página:" label is returned
// because no member keeps it and the caller has to place it. Run it before conectarPaginado.
QLabel* GrillaControl::crearControlesPaginado(QWidget* barra, const EstiloPaginado& e) {
    m_cmdPrimero = boton(QStringLiteral("|◀"), QStringLiteral("Primer Página"), barra, e.altoBotones);
    m_cmdPrimero->setObjectName(QStringLiteral("cmdPrimero"));
    m_cmdAnterior = boton(QStringLiteral("◀"), QStringLiteral("Página Anterior"), barra, e.altoBotones);
    m_cmdAnterior->setObjectName(QStringLiteral("cmdAnterior"));
    m_lblPaginas = new QLabel(barra);
    m_lblPaginas->setFont(e.fuenteEtiqueta);
    m_lblPaginas->setAlignment(Qt::AlignCenter);
    m_lblPaginas->setMinimumWidth(e.anchoEtiqueta);
    m_lblPaginas->setStyleSheet(e.estiloEtiqueta);
    m_cmdSiguiente = boton(QStringLiteral("▶"), QStringLiteral("Página Siguiente"), barra, e.altoBotones);
    m_cmdSiguiente->setObjectName(QStringLiteral("cmdSiguiente"));
    m_cmdUltimo = boton(QStringLiteral("▶|"), QStringLiteral("Última Página"), barra, e.altoBotones);
    m_cmdUltimo->setObjectName(QStringLiteral("cmdUltimo"));
    auto* lblPagSelect = new QLabel(QStringLiteral("Página:"), barra);
    m_cboPagSelect = new QComboBox(barra);
    if (e.fuenteTextos) {
        lblPagSelect->setFont(*e.fuenteTextos);
        m_cboPagSelect->setFont(*e.fuenteTextos);
    }
    auto* lista = new QListView(m_cboPagSelect);
    lista->setUniformItemSizes(true); // 200,000 pages are listed without measuring each
    m_cboPagSelect->setView(lista);
    // The list is the engine's own model, so page entries appear here without being copied.
    m_cboPagSelect->setModel(m_engine->cboPagSelect);
    m_cboPagSelect->setMinimumWidth(e.anchoPagSelect);
    m_toolbar2 = boton(QStringLiteral("Orden"), QStringLiteral("Opciones de Ordenamiento"), barra, e.altoBotones);
    m_toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    // 0 keeps the 30 pixels set by boton().
    if (e.anchoOrden > 0) m_toolbar2->setMinimumWidth(e.anchoOrden);
    m_menuOrden = new QMenu(m_toolbar2);
    // Action i shows menuOrden[i]; refrescarComun renames the actions by the same index, so their
    // order must not change.
    for (int i = 0; i < 2; ++i) m_menuOrden->addAction(m_engine->menuOrden[i]);
    m_toolbar2->setMenu(m_menuOrden);
    m_toolbar2->setPopupMode(QToolButton::InstantPopup);
    // Index plus one gives the item number: the second action has index 1 and sends 2. An action
    // not found gives -1 + 1 = 0, which the handler ignores.
    connect(m_menuOrden, &QMenu::triggered, this,
            [this](QAction* a) { Toolbar2_ButtonMenuClick(int(m_menuOrden->actions().indexOf(a)) + 1); });
    m_ordenAsc = boton(QStringLiteral("▲"), QStringLiteral("Orden Ascendente"), barra, e.altoBotones);
    m_ordenAsc->setObjectName(QStringLiteral("ImgOrdenAsc"));
    m_ordenDesc = boton(QStringLiteral("▼"), QStringLiteral("Orden Descendente"), barra, e.altoBotones);
    m_ordenDesc->setObjectName(QStringLiteral("ImgOrdenDesc"));
    m_ordenN = boton(QStringLiteral("●"), QStringLiteral("Orden Natural"), barra, e.altoBotones);
    m_ordenN->setObjectName(QStringLiteral("ImgOrdenN"));
    return lblPagSelect;
}

} // namespace tv::grid
