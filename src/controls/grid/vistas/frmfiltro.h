#pragma once
// The view editor of the account list ("Configurar Filtros"): a four-step wizard on tabs where the
// clerk creates, changes, deletes and applies saved views (name and options, fields shown,
// criteria, order, group and totals, the query text), and the query editor ("Editar Consulta")
// where an editable free query is shown, coloured, and run. The list grid owns both and tells them
// what they need through FrmFiltro::Anfitrion; they never touch the grid's class.
#include "controls/grid/vistas/definicionvista.h"
#include <QSyntaxHighlighter>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QGroupBox;
class UtilLum;

namespace tv::vistas {

// SQL colouring: keywords blue (also inside longer words, as the suite's editor does), comments
// from "--" to the line end green.
class ResaltadorSQL : public QSyntaxHighlighter {
public:
    explicit ResaltadorSQL(QTextDocument* doc);
protected:
    void highlightBlock(const QString& text) override;
};
// Every line break of the text, of any kind, becomes CR LF (also in the caller's variable).
QString NormalizarSaltosDeLinea(QString& texto);

// The query editor frame "Editar Consulta".
class FrmEditarConsulta : public QWidget {
    Q_OBJECT
public:
    explicit FrmEditarConsulta(QWidget* parent = nullptr);
    QTextEdit* txtSql = nullptr;
    UtilLum* UtilLum4 = nullptr;
    QPushButton* cmdEjecutarSql = nullptr;
    // Shows the query, coloured.
    void MostrarConsulta(const QString& sql);
signals:
    // "Ejecutar": the text to run (already checked: one SELECT); the frame hides itself.
    void ejecutar(const QString& sql);
private:
    void cmdEjecutarSql_Click();
};

class FrmFiltro : public QWidget {
    Q_OBJECT
public:
    // What the list grid gives the editor.
    struct Anfitrion {
        QString Tabla;                                            // base view of the list
        QString Proceso;                                          // owner key of the saved views
        QString CamposObligatorios;                               // separated by "¦"
        std::function<QString()> sqlActual;                       // the grid's current query
        std::function<void(const QString& nombre)> ejecutarVista; // show the saved view in the grid
        std::function<void(const QString& sql)> ejecutarConsulta; // load a checked user query
    };
    explicit FrmFiltro(QWidget* parent = nullptr);
    Anfitrion anfitrion;

    // ---- controls (names of the suite's form) ----
    QLabel *lblTitulo = nullptr, *LBLAVANZADO = nullptr, *LblInfo = nullptr, *LblTabla = nullptr, *lblobligatorios = nullptr;
    UtilLum* UtilLum3 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QPushButton *cmdAnteriorFiltro = nullptr, *cmdSiguienteFiltro = nullptr, *cmdOK = nullptr, *CmdEjecutar = nullptr;
    QComboBox *cboFiltros = nullptr, *cboTablas = nullptr, *cboField = nullptr, *cboOperator = nullptr, *cboValue = nullptr,
              *CboFuncion = nullptr;
    QPushButton *CmdNueva = nullptr, *cmdBorrar = nullptr, *CmdAgregarCampo = nullptr, *cmdTodosCampos = nullptr,
                *cmdEliminarCampo = nullptr, *cmdEliminarTodos = nullptr, *cmdSubir = nullptr, *cmdBajar = nullptr,
                *cmdGetValues = nullptr, *CmdAgregar = nullptr, *CmdBorraCriterio = nullptr, *CmdModificaFiltro = nullptr,
                *cmdGeneraConsulta = nullptr;
    QCheckBox *chkfavorito = nullptr, *ChkPideFiltros = nullptr, *chkAvanzada = nullptr;
    QListWidget *LstVistas = nullptr, *lstTodos = nullptr, *lstSeleccionados = nullptr, *lstFields = nullptr, *LstGrupo = nullptr,
                *lstTotalizar = nullptr;
    QPlainTextEdit *TxtComentario = nullptr, *TxtConsulta = nullptr;
    QRadioButton* optyo[2] = {};
    QRadioButton* OptOrden[2] = {};
    QTreeWidget* wndReportControl = nullptr;

    // ---- state ----
    QString CampoOrden, SentidoOrden, CampoGrupo;
    bool GrabarYEjecutar = false;   // no "Grabado correctamente" while set
    bool ConsultaProhibida = false; // the last save refused its free query
    bool CambiosSinGrabar = false;

    // ---- routines ----
    void InicializaFiltro();
    void EditarVista(const QString& nombre);
    void CargarTablas();
    void CargarFiltros();
    void CargarCamposFiltros();
    void VerObligatorios();
    void CompararList();
    void QuitarSeleccionados();
    void CargarFiltrosCampos();
    void VerSeleccionados();
    void CargarCamposTotalizar();
    void CargarOperadores();
    void optVisible();
    void detalleonoff();
    void RepCtrl_Cargar() { RepCtrl_BorrarTodos(); }
    void RepCtrl_BorrarTodos();
    void RepCtrl_VerUltimo();
    void AsignarDatos();
    bool ActualizarDatos();
    void GeneraConsulta();
    static int IndiceEnLista(QListWidget* lista, const QString& texto);
    // The editor's choices as a definition; the criteria standing in the list.
    DefinicionVista definicionActual() const;
    QList<CriterioVista> criterios() const;
    // The ticked totals fields joined by ",".
    QString camposTotalizar() const;

signals:
    void cerrado();

private:
    // Building the window, part by part.
    void crearMarco();
    void crearTabVistas(QWidget* tab);
    void crearTabCampos(QWidget* tab);
    void crearTabFiltros(QWidget* tab);
    void crearTabAvanzado(QWidget* tab);
    void conectarNavegacion();
    void conectarCampos();
    void conectarFiltros();

    void cmdBorrar_Click();
    void cmdOK_Click();
    void CmdEjecutar_Click();
    void cboFiltros_Click();
    void SSTab1_Click(int tab);
    void agregarCriterio(bool modificar);
    void cmdGetValues_Click();
    bool m_tablasCargadas = false;
};

} // namespace tv::vistas
