#pragma once
// TvDbGrid: the paged grid control of the account card's movements. The engine does the work;
// this is its face: the filter bar (page size, search box, search field, the toolbar items,
// "Cancelar carga..." and the progress), the grid, the command bar (page buttons, page label,
// page selector, ordering, "Columnas", the row count) and the status bar. The control's events
// are the signals below, numbered as in the variant's table (EventoRaised carries the number).
#include "controls/grid/gridengine.h"
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class QFrame;
class QMenu;
class UtilLum;

namespace tv::grid {

class TvDbGrid : public QWidget {
    Q_OBJECT
public:
    explicit TvDbGrid(QWidget* parent = nullptr);
    ~TvDbGrid() override;

    GridEngine& engine() { return *m_engine; }
    MSFlexGrid* MsFlexGrid() const { return m_engine->MsFlexGrid; }
    QLineEdit* TxtEdit() const { return m_txtEdit; }
    QTableView* view() const { return m_grid; }
    void LoadTvDBGrid() { m_engine->LoadTvDBGrid(); }
    void ConfigurarFlexGridModern();
    // The toolbar command of a key ("BUSCAR", "ACTUALIZAR", "AJUSTACOL", "Excel").
    void Toolbar1_ButtonClick(const QString& key);
    // An item of the search button's menu (1 the page in view, 2 all pages).
    void Toolbar1_ButtonMenuClick(int item);
    UtilLum* Toolbar1() const { return m_toolbar1; }
    // The saved design (the engine's property set) and a newly placed control's values.
    void ReadProperties(const tv::PropertyBag& PropBag);
    void WriteProperties(tv::PropertyBag& PropBag) const { m_engine->WriteProperties(PropBag); }
    void InitProperties();
    // Back to an empty, disabled grid, with the form look.
    void inicializa();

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
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void raise(const char* nombre);
    void crearHerramientas(QWidget* barra);
    void refrescar();
    void aplicarAnchos();
    void buscar();

    GridEngine* m_engine;
    QFrame* m_filtros;
    QFrame* m_comandos;
    QComboBox* m_cboRegistros;
    QLineEdit* m_txtBuscar;
    QComboBox* m_cboFiltroCampo;
    QPushButton* m_cmdCancel;
    QProgressBar* m_pbar;
    QTableView* m_grid;
    QLineEdit* m_txtEdit;
    QLabel* m_lblPaginas;
    QComboBox* m_cboPagSelect;
    QToolButton* m_cmdPrimero;
    QToolButton* m_cmdAnterior;
    QToolButton* m_cmdSiguiente;
    QToolButton* m_cmdUltimo;
    QToolButton* m_toolbar2 = nullptr;
    QToolButton* m_ordenAsc;
    QToolButton* m_ordenDesc;
    QToolButton* m_ordenN;
    QPushButton* m_cmdColumnas;
    QLabel* m_lblTotalReg;
    QLabel* m_status;
    QMenu* m_menuBuscar = nullptr;
    UtilLum* m_toolbar1 = nullptr;
    QToolButton* m_buscarMenu = nullptr;
    QMenu* m_menuOrden = nullptr;
    bool m_actualizando = false;
};

} // namespace tv::grid
