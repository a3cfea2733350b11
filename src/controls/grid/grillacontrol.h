#pragma once
// GrillaControl: what the paged grid controls' faces share. The engine of the control's variant,
// the grid view with its cell editor, the page-size box, and the events of the grid and the
// editor raised as the signals below (EventoRaised first, with the event's number in the
// variant's table). Each control adds its own bars and commands.
#include "controls/grid/gridengine.h"
#include <QWidget>
#include <optional>

class QChildEvent;
class QComboBox;
class QInputEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPushButton;
class QTableView;
class QToolButton;

namespace tv::db {
class Connection;
}

namespace tv::grid {

class GrillaControl : public QWidget {
    Q_OBJECT
    // What the form state store keeps of a grid, reached by name (the store sits below the grids).
    Q_PROPERTY(int PageSize READ pageSizeGuardado WRITE setPageSizeGuardado)
    Q_PROPERTY(QString CamposSel READ camposSelGuardados WRITE setCamposSelGuardados)
public:
    GrillaControl(const GridVariant& variante, const char* claseClasica, QWidget* parent);
    ~GrillaControl() override;

    // Pages run on conn (threaded: on a connection of the grid's own, opened like conn).
    void setConnection(tv::db::Connection* conn, bool threaded = false);

    // Back to an empty grid, disabled until loaded, the cell editor emptied and hidden.
    void inicializa();

    GridEngine& engine() { return *m_engine; }
    MSFlexGrid* MsFlexGrid() const { return m_engine->MsFlexGrid; }
    QLineEdit* TxtEdit() const { return m_txtEdit; }
    QTableView* view() const { return m_grid; }

    // The key code and shift state a key event gives the control's events; with keypadAparte the
    // keypad digits are keys of their own (96 to 105).
    static int codigoTecla(const QKeyEvent* k, bool keypadAparte = false);
    static int estadoShift(const QInputEvent* e);

    int pageSizeGuardado() const;
    void setPageSizeGuardado(int n);
    QString camposSelGuardados() const;
    void setCamposSelGuardados(const QString& campos);
    Q_INVOKABLE int Cols() const;
    Q_INVOKABLE int ColWidth(int col) const; // twips
    Q_INVOKABLE void setColWidth(int col, int twips);

    // The grid's modern look (font, lines, header) and the engine's settings for it.
    void ConfigurarFlexGridModern();
    // The next load reads first the rows a screen holds and paints them; the rest of its page is
    // read right after (a window that opens on the grid is on screen sooner).
    void MostrarPrimeroLoVisible();

    // ---- the inner grid's handlers ----
    // Something dragged over the grid: the selection shrinks to the current cell; raises nothing.
    void MSFlexGrid1_DragOver();
    // Each raises its event (the host may change the key).
    void MSFlexGrid1_KeyUp(int& KeyCode, int& Shift);
    void MSFlexGrid1_LostFocus();
    void MSFlexGrid1_RowColChange();
    // The ordering menu's entry 1 (single ordering) or 2 (multiple); the entry already marked
    // does nothing.
    void Toolbar2_ButtonMenuClick(int item);

    // ---- the paging bar (the engine answers the buttons) ----
    QToolButton* cmdPrimero() const { return m_cmdPrimero; }
    QToolButton* cmdAnterior() const { return m_cmdAnterior; }
    QToolButton* cmdSiguiente() const { return m_cmdSiguiente; }
    QToolButton* cmdUltimo() const { return m_cmdUltimo; }
    QToolButton* Toolbar2() const { return m_toolbar2; }
    QToolButton* ImgOrdenAsc() const { return m_ordenAsc; }
    QToolButton* ImgOrdenDesc() const { return m_ordenDesc; }
    QToolButton* ImgOrdenN() const { return m_ordenN; }

signals:
    void EventoRaised(int numero);
    void GrillaCargada(int& Pagina);
    void ColumnasAjustadas();
    void MsFlexGridClick();
    void MsFlexGridDblClick();
    void MsFlexGridGotFocus();
    void MsFlexGridLostFocus();
    void MsFlexGridEnterCell();
    void MSFlexGridKeyDown(int& KeyCode, int& Shift);
    void MSFlexGridKeyPress(int& KeyAscii);
    void MSFlexGridLeaveCell();
    void MSFlexGridMouseDown(int& Button, int& Shift, float& X, float& Y);
    void MSFlexGridRowColChange();
    void MSFlexGridKeyUp(int& KeyCode, int& Shift);
    void txtEditChange();
    void txtEditClick();
    void txtEditDblClick();
    void txtEditGotFocus();
    void txtEditLostFocus();
    void txtEditKeyDown(int& KeyCode, int& Shift);
    void txtEditKeyPress(int& KeyAscii);
    void txtEditMouseDown(int& Button, int& Shift, float& X, float& Y);

protected:
    static constexpr int kTwipsPorPixel = 15;

    void raise(const char* nombre);
    // The pieces every face is built from. The grid view over the engine's grid (one cell selected
    // at a time, nothing edited in place; nombre its object name, none when empty) and the cell
    // editor inside it, hidden until a host places it.
    void crearGrilla(const QString& nombre);
    // The page-size box with the sizes offered, in `barra`.
    void crearCboRegistros(QWidget* barra);
    // The status line under the command bar.
    void crearEstado(const QString& nombre, int altoMinimo);
    // The face from top to bottom: the filter bar, the grid taking the height left, the command
    // bar and the status line.
    void apilar(QWidget* filtros, QWidget* comandos, QWidget* estado);
    // The engine's column widths (twips) reach the view as they change: column 0 is the row
    // header's; with ocultarSinAncho a column of width 0 is hidden rather than drawn 0 wide.
    void seguirAnchos(bool ocultarSinAncho);
    // The engine's widths of the data columns (from 1) onto the view's: a width of 0 hides the
    // column, a negative one leaves it as it stands.
    void aplicarAnchosDatos();
    // The search field list as the engine has it (filled again only when it changed) and its choice.
    void refrescarCamposBusqueda();
    // The control sees every key before the child that has the focus: vigilar puts its filter on
    // o and every widget inside it; once m_vigilando is set (by vigilarHijos, when the face is
    // built), on the widgets added later too.
    void vigilar(QObject* o);
    void vigilarHijos();
    void childEvent(QChildEvent* e) override;
    // In the face's event filter: a child added inside a watched widget is watched in turn; true
    // when the event was that.
    bool vigilarAgregado(QEvent* ev);
    // The wiring every face has once m_grid and m_txtEdit exist: the engine measures text in the
    // grid's font, the view's current cell and the engine's follow each other (leaving and
    // entering a cell raised), the editor's changes are raised.
    void conectarGrillaYEditor();
    // The page-size box, the grid, its viewport and the editor: their events as the control's.
    // Empty for any other object.
    std::optional<bool> filtrarEventoGrilla(QObject* o, QEvent* ev);
    // The paging bar's buttons, the page selector, the ordering buttons, the cancel button, the
    // page-size list and the search field list to the engine's commands; a loaded page gets its
    // column widths (aplicarAnchos) before GrillaCargada is raised.
    void conectarPaginado();
    virtual void aplicarAnchos() = 0;
    // The shared parts of the face from the engine's state: page label and selector, search
    // field, status line, "Columnas", ordering, the menus' marks and the current cell. The caller
    // holds m_actualizando.
    void refrescarComun();

    // What a face adds: the keypad digits as keys of their own; a key the grid took after its
    // events (true: the key goes no further); the editor's look as it gains or loses the focus.
    bool m_keypadAparte = false;
    // The current cell painted (with the engine's pPintaFilaSel) as the view's current cell moves;
    // with m_pintaTrasCambio it is painted after MSFlexGridRowColChange is raised, not before.
    bool m_pintaCeldaActual = false;
    bool m_pintaTrasCambio = false;
    // The view follows the engine's current cell only onto data cells: a face that moves the
    // engine onto the captions (a click on a check column's corner) keeps the view's cell.
    bool m_vistaSoloEnDatos = false;
    virtual bool teclaGrillaTomada(int /*code*/) { return false; }
    virtual void focoEditor(bool /*entra*/) {}
    // A key the engine has just moved by, before MSFlexGridKeyPress is raised.
    virtual void trasTeclaGrilla(int /*code*/) {}
    // A mouse button released over the grid's cells: MsFlexGridClick raised once the view has
    // moved its current cell.
    virtual void clicGrilla(QMouseEvent* m);
    // The rows' height in twips for the modern look.
    virtual int altoFilaTwips() const { return 300; }

    // The paging bar's controls every grid has (first/previous, the page caption, next/last,
    // "Página:" with its list, the ordering menu and buttons), created in `barra` with each grid's
    // own look for the caption; the returned label is "Página:". The grid lays them out.
    struct EstiloPaginado {
        QFont fuenteEtiqueta;                // the page caption's font (bold)
        int anchoEtiqueta;                   // its minimum width, pixels
        QString estiloEtiqueta;              // its style sheet
        int anchoPagSelect;                  // the page list's minimum width
        int anchoOrden = 0;                  // the ordering menu button's minimum width (0: its own)
        const QFont* fuenteTextos = nullptr; // the "Página:" label and the list, when set
        int altoBotones = 28;                // the buttons' minimum height
    };
    QLabel* crearControlesPaginado(QWidget* barra, const EstiloPaginado& e);
    static QToolButton* boton(const QString& texto, const QString& tip, QWidget* parent, int alto = 28);

    GridEngine* m_engine;
    tv::db::Connection* m_conn = nullptr;
    bool m_vigilando = false;
    QTableView* m_grid = nullptr;
    QLineEdit* m_txtEdit = nullptr;
    QComboBox* m_cboRegistros = nullptr;
    QComboBox* m_cboPagSelect = nullptr;
    QToolButton* m_cmdPrimero = nullptr;
    QToolButton* m_cmdAnterior = nullptr;
    QToolButton* m_cmdSiguiente = nullptr;
    QToolButton* m_cmdUltimo = nullptr;
    QToolButton* m_ordenAsc = nullptr;
    QToolButton* m_ordenDesc = nullptr;
    QToolButton* m_ordenN = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QLabel* m_lblPaginas = nullptr;
    QComboBox* m_cboFiltroCampo = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_cmdColumnas = nullptr;
    QToolButton* m_toolbar2 = nullptr;
    QMenu* m_menuBuscar = nullptr;
    QMenu* m_menuOrden = nullptr;
    bool m_actualizando = false;
};

} // namespace tv::grid
