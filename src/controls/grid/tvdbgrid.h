#pragma once
// TvDbGrid: the paged grid control of the account card's movements. The engine does the work;
// this is its face: the filter bar (page size, search box, search field, the toolbar items,
// "Cancelar carga..." and the progress), the grid, the command bar (page buttons, page label,
// page selector, ordering, "Columnas", the row count) and the status bar. The control's events
// are the signals below, numbered as in the variant's table (EventoRaised carries the number).
#include "common/export/exportaciongrilla.h"
#include "controls/grid/grillacontrol.h"
#include <memory>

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
class QDialog;

namespace tv::grid {

// The grid lends its export its stop button, progress bar and stop request, and offers the page
// on view as a table to the exports of grids.
class TvDbGrid : public GrillaControl, public tv::exportar::ControlesGrilla, public tv::exportar::TablaExportable {
    Q_OBJECT
public:
    explicit TvDbGrid(QWidget* parent = nullptr);
    ~TvDbGrid() override;

    void LoadTvDBGrid() { m_engine->LoadTvDBGrid(); }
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
    // The "Columnas" button: the column chooser, then the grid with the chosen columns.
    void cmdColumnas_Click();
    void LeerCampos() { m_engine->LeerCampos(); }
    bool GrabaCampos() { return m_engine->GrabaCampos(); }
    void AjustarColumnas() {
        m_engine->AjustarColumnas();
        aplicarAnchos();
    }

    // The grid's own export of a query: every page into a workbook, progress in PicMsg.
    tv::exportar::Resultado ExportarExcelPorRsOSCX(QString& sql, bool Preview, const QString& ElTitulo, const QString& ElTitulo1,
                                                   const QString& ElNombre, tv::CuadroAvance* PicMsg, int cantHojas,
                                                   const QString& CamposTotaliza);
    void ProgressBar(tv::CuadroAvance* picture, double Percent, long Color, const QString& mensaje);
    tv::CuadroAvance* PicMsg() const { return m_picMsg; }
    // Programs that take the grid's own export (the rest use the shared one), compared ignoring case.
    static const QStringList& ProgramasExportacionPropia();

    // ControlesGrilla
    QWidget* CmdCancel() override;
    QWidget* Pbar() override;
    bool& CancelarCarga() override { return m_engine->CancelarCarga; }
    // TablaExportable: the data columns and rows of the page on view.
    int Columnas() const override;
    QString Titulo(int col) const override;
    int Ancho(int col) const override;
    int Filas() const override;
    QString Texto(int fila, int col) const override;

signals:
    // The chooser is about to be shown modally (tests answer it from here).
    void columnasAbiertas(QDialog* chooser);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The last step of creating the control: the modern look, disabled until loaded.
    void UserControl_Initialize();
    void focoEditor(bool entra) override;
    void crearHerramientas(QWidget* barra);
    void refrescar();
    void aplicarAnchos() override;
    void buscar();

    QFrame* m_filtros;
    QFrame* m_comandos;
    QLineEdit* m_txtBuscar;
    QProgressBar* m_pbar;
    QLabel* m_lblTotalReg;
    tv::CuadroAvance* m_picMsg = nullptr;
    std::unique_ptr<tv::ExportacionGrilla> m_exportacion;
    UtilLum* m_toolbar1 = nullptr;
    QToolButton* m_buscarMenu = nullptr;
};

} // namespace tv::grid
