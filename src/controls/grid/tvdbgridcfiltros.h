#pragma once
// TvDbGridCFiltros: the account list's grid. The engine does the paging, search and ordering;
// this is its face and its view side: the filter bar (view chooser "VISTA " with "Ejecutar", the
// command bars UtilLum1, UtilLum2 and UtilLum5, the search box and field, the action combo), the
// grid with its check column, the paging bar (page size, page buttons and label, page selector,
// ordering, "Total Reg: ", "Cancelar" and the progress), the status bar, and the two editor frames
// ("Configurar Filtros" with UtilLum3, "Editar Consulta" with UtilLum4: the saved views' editor and
// query editor).
//
// The host sets Tabla, Cliente/Proveedor, ClavePrimaria, Proceso and pCheckList, then calls
// CargarVista() and CargarDatos(). Ticked rows ("þ" in column 0) are what the bulk actions and
// the map command work on. The control sees every key first: F3 and F9 are swallowed, Escape
// ends the program through its orderly end (tv::endProgram).
#include "controls/grid/grillacontrol.h"
#include <QPoint>
#include <QVariant>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTableView;
class QToolButton;
class UtilLum;

namespace tv {
class PropertyBag;
}
namespace tv::db {
class Connection;
}
namespace tv::vistas {
class FrmEditarConsulta;
class FrmFiltro;
} // namespace tv::vistas

namespace tv::grid {

class TvDbGridCFiltros : public GrillaControl {
    Q_OBJECT
    Q_PROPERTY(QVariant NuevoVisible READ NuevoVisible WRITE setNuevoVisible)
    Q_PROPERTY(QVariant EditarVisible READ EditarVisible WRITE setEditarVisible)
    Q_PROPERTY(QVariant BorrarVisible READ BorrarVisible WRITE setBorrarVisible)
    Q_PROPERTY(QVariant MapsVisible READ MapsVisible WRITE setMapsVisible)
    Q_PROPERTY(QVariant CerrarVisible READ CerrarVisible WRITE setCerrarVisible)
    Q_PROPERTY(QVariant AccionVisible READ AccionVisible WRITE setAccionVisible)
public:
    explicit TvDbGridCFiltros(QWidget* parent = nullptr);
    ~TvDbGridCFiltros() override;

    // Without a connection set (setConnection) the grid runs on the session's main connection.

    // ---- public variables the host sets ----
    QString Tabla;                                    // base view of the list ("VT_CLIENTES", "VT_PROVEEDORES")
    QString Proceso;                                  // owner of the saved views ("<program>_C" / "_P")
    QString ClavePrimaria = QStringLiteral("CODIGO"); // key column the map command reads
    bool Cliente = false, Proveedor = false;
    QString CamposObligatorios;
    bool& pCheckList;
    QString& pCamposTotalizar;
    bool& gTotalFinal;
    QString& gCamposSum;
    QString& gLeyendaTot;
    quint32& gColorTot;
    bool& gPintarFila;
    bool& pColorIntercalado;
    int& prevRow;

    // ---- the current view's grouping (set by the saved-view loader) ----
    QString CampoGrupo;
    QStringList CamposTotal;   // caption of each totals entry
    QList<int> FuncionesTotal; // 1 sum, 2 count, per entry
    int CantTotales() const { return int(CamposTotal.size()); }

    // ---- what the saved views leave ----
    QString retSql, retWhere, retOrderBy, retNombreVista, retGroupBy;
    // The view editor's chosen columns (CargarVistaGeneral fills it with the general list's).
    QListWidget* lstSeleccionados() const;

    // ---- life ----
    void InitProperties();
    void ReadProperties(const tv::PropertyBag& bag);
    void WriteProperties(tv::PropertyBag& bag);

    // ---- views ----
    // Choosing a view in the combo loads nothing: "Ejecutar" does.
    void cboVista_Click() {}
    void VerificarProceso();
    void CargarVista(const QString& Vista = QString());
    void ProcesaFiltros();
    void CargarDatos();
    // The catalogue questions CargarDatos's first load of the customers' (or the suppliers')
    // default view asks before its first page, as texts and values to ask beforehand on a side
    // session (Connection::startSideQueries); none but on PostgreSQL.
    static QList<std::pair<QString, QStringList>> preguntasDeCuentas(tv::db::Backend b, bool clientes);
    void CrearVistaGeneral();
    void CargarVistaGeneral();
    // Opens the view editor on the view chosen in the combo.
    void EditarVista();
    // Shows a query a user typed (already checked to be one SELECT); it runs read-only with a
    // time-out, its count and pages too.
    void loadUserQuery(const QString& consulta);

    // ---- loading ----
    void LoadTvDBGrid();
    void CargarGrid() { m_engine->CargarGrid(); }
    // The page on view read again where it stands (rows, order, search, current row and scroll):
    // the host calls it when it changed the rows the list shows.
    void RecargarPagina();
    void AjustarColumnas();
    // The column whose caption (row 0) equals Titulo, both trimmed, ignoring case; -1 when none.
    int IndexColGrid(const QString& Titulo) const;
    void TotalizadorFinal();
    void TotalizarPorGrupo();
    void TotalizadorGrupos() { TotalizarPorGrupo(); }

    // ---- command bars ----
    UtilLum* UtilLum1() const { return m_utilLum[0]; }
    UtilLum* UtilLum2() const { return m_utilLum[1]; }
    UtilLum* UtilLum3() const;
    UtilLum* UtilLum4() const;
    UtilLum* UtilLum5() const { return m_utilLum[4]; }
    void CargarUtillum();
    void PrepararUtilLum(int indice);
    void ajustarBarraATitulos(UtilLum* b);
    void AcomodarBotones(const QString& Tag, bool valor);
    void ImagenMouse(int) {}
    void UtilLum1_click(const QString& BTag);
    void UtilLum2_click(const QString& BTag);
    void UtilLum3_click(const QString& BTag);
    void UtilLum4_click(const QString& BTag);
    void Image1_Click();
    void cmdEjecutarSql_Click();

    QVariant NuevoVisible() { return leerVisible(0); }
    void setNuevoVisible(const QVariant& v) { fijarVisible(0, v); }
    QVariant EditarVisible() { return leerVisible(1); }
    void setEditarVisible(const QVariant& v) { fijarVisible(1, v); }
    QVariant BorrarVisible() { return leerVisible(2); }
    void setBorrarVisible(const QVariant& v) { fijarVisible(2, v); }
    QVariant MapsVisible() { return leerVisible(3); }
    void setMapsVisible(const QVariant& v) { fijarVisible(3, v); }
    QVariant CerrarVisible() { return leerVisible(4); }
    void setCerrarVisible(const QVariant& v) { fijarVisible(4, v); }
    QVariant AccionVisible() { return leerVisible(5); }
    void setAccionVisible(const QVariant& v) { fijarVisible(5, v); }

    // ---- actions and marks ----
    void CargarCombo();
    int queCol(const QString& Nombre) const;
    // Writes the ticked accounts into aux_Maps under a new batch; false (and nothing changed)
    // when no row is ticked or the write failed.
    bool CrearAux();
    QString loteMapa() const { return m_lote; }
    // Starts the map program on the last batch; false with a message when it cannot.
    bool IniciarMapa();
    QPushButton* cmdMarcarDesmarcar() const { return m_cmdMarcarDesmarcar; }
    void cmdMarcarDesmarcar_Click();
    // A click on the grid: mouseRow/mouseCol under the pointer (row 0 the captions, column 0
    // the check column); the grid's current row is read from the grid.
    void MSFlexGrid1_Click(int mouseRow, int mouseCol);
    void PintarFila(int fila) { m_engine->PintarFila(fila); }
    void DespintarFila(int fila) { m_engine->DespintarFila(fila); }
    static bool marcada(const QString& celda) { return celda.compare(QStringLiteral("þ"), Qt::CaseInsensitive) == 0; }

    // The picture scaled into a box, centred, never enlarged.
    static void Escalar_Imagen(const QPixmap& Img1, QLabel* Destino);
    static void AjustarProporcion(float w, float h, float W, float H, float& anchoFinal, float& altoFinal);

    // ---- widgets (for the host and tests) ----
    QComboBox* cboVista() const { return m_cboVista; }
    QComboBox* cmbAccion() const { return m_cmbAccion; }
    QLabel* LblAccion() const { return m_lblAccion; }
    QLineEdit* txtBuscar() const { return m_txtBuscar; }
    QComboBox* CboFiltroCampo() const { return m_cboFiltroCampo; }
    QLabel* LblTotalReg() const { return m_lblTotalReg; }
    QPushButton* CmdCancel() const { return m_cmdCancel; }
    // The two editor frames are made the first time anything reaches them: a list that is only
    // read opens without building them.
    tv::vistas::FrmFiltro* frmFiltro() const;
    tv::vistas::FrmEditarConsulta* frmEditar() const;
    QTextEdit* txtSql() const;
    QString lblPaginas() const;

    // The map program: the program folder's "Orvo_Lum_Maps.exe" (found also without ".exe").
    static QString programaMapas();

signals:
    void Toolbar3Click(const QString& Button); // kept in the list; nothing raises it
    void ImagenClick(const QString& Boton);
    void cmbAccionClick(QString& Cual);
    void PropertyChanged(const QString& nombre);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The face's parts: the filter bar, the command bar with the paging controls and the load's
    // banner, and the wiring of their widgets to the engine and the handlers.
    void crearFiltros();
    void crearComandos();
    void conectar();
    // The last step of creating the control: page 1, no chosen columns, the bars, the prompt,
    // the page-size box empty, disabled until loaded.
    void UserControl_Initialize();
    // The search box out of focus: the text of the search in force, or the prompt without one.
    void mostrarBusqueda();
    void focoEditor(bool entra) override;
    void trasTeclaGrilla(int code) override;
    void clicGrilla(QMouseEvent* m) override;
    int altoFilaTwips() const override;
    void refrescar();
    void aplicarAnchos() override;
    QVariant leerVisible(int i);
    void fijarVisible(int i, const QVariant& v);
    void aplicarVisible(int i);
    void configurarBarra(UtilLum* b);
    void colorTema();
    void buscar();
    void quitarTop(QString& q, int limite) const;
    void CrearVistaFacturacionAutCli();
    // Runs a handler; an error it did not trap is reported and the program goes on.
    void protegido(const char* rutina, const std::function<void()>& f);
    tv::db::Connection& conexion() const;

    QFrame* m_filtros;
    QFrame* m_comandos;
    QLabel* m_label2;
    QComboBox* m_cboVista;
    QToolButton* m_cmdProcesaFiltro;
    UtilLum* m_utilLum[5];
    bool m_barraLista[5] = {true, false, false, false, false};
    QLineEdit* m_txtBuscar;
    QLabel* m_lblAccion;
    QComboBox* m_cmbAccion;
    QPushButton* m_cmdMarcarDesmarcar;
    QLabel* m_lblTotalReg;
    QLabel* m_picMsg;
    QProgressBar* m_pbar;
    mutable tv::vistas::FrmFiltro* m_frmFiltro = nullptr;
    mutable tv::vistas::FrmEditarConsulta* m_frmEditar = nullptr;
    // The list the view editor works for (CargarVista's), kept here until the editor exists.
    QString m_editorTabla, m_editorProceso, m_editorObligatorios;
    bool m_visibles[6] = {true, true, true, true, true, true};
    bool m_vistaFacturacionAutCliLista = false;
    QString m_lote;
    std::optional<QPoint> m_desplazamiento; // the scroll RecargarPagina puts back
    bool m_ajustarAlCompletar = false;      // the page on view is its first rows: fit the widths again when whole
};

} // namespace tv::grid
