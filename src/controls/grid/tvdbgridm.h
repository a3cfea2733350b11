#pragma once
// TvDbGridM: the paged grid of the maps window's contact picker. The engine does the paging,
// search and ordering; this is its face: the filter bar (page size, search box and field, the
// command bar "Buscar", "F9-Act", "Col", "Excel", "V. Prev." and the action bar whose clicks go
// to the host), the grid, the paging bar (page buttons and label, page selector, ordering,
// "Columnas") with the status bar, and the column chooser frame FrmSelCol drawn inside the
// control. The control sees every key first: F9 refreshes, F3 raises the "NUEVO" action and
// Escape ends the program (tv::endProgram, the program's orderly end) or, when the host asks,
// closes the host's window.
#include "controls/grid/grillacontrol.h"
#include <QVariant>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class UtilLum;

namespace tv {
class PropertyBag;
}
namespace tv::db {
class Connection;
}

namespace tv::grid {

class FrmSelCol;

class TvDbGridM : public GrillaControl {
    Q_OBJECT
    Q_PROPERTY(QVariant NuevoEnabled READ NuevoEnabled WRITE setNuevoEnabled)
    Q_PROPERTY(QVariant MapaEnabled READ MapaEnabled WRITE setMapaEnabled)
    Q_PROPERTY(QVariant MailEnabled READ MailEnabled WRITE setMailEnabled)
    Q_PROPERTY(QVariant GuiaEnabled READ GuiaEnabled WRITE setGuiaEnabled)
    Q_PROPERTY(QVariant SobreEnabled READ SobreEnabled WRITE setSobreEnabled)
    Q_PROPERTY(QVariant ConfigEnabled READ ConfigEnabled WRITE setConfigEnabled)
public:
    explicit TvDbGridM(QWidget* parent = nullptr);
    ~TvDbGridM() override;

    QLineEdit* txtBuscar() const { return m_txtBuscar; }
    QComboBox* CboFiltroCampo() const { return m_cboFiltroCampo; }
    QComboBox* CboRegistros() const { return m_cboRegistros; }
    QPushButton* cmdColumnas() const { return m_cmdColumnas; }
    UtilLum* Toolbar1() const { return m_toolbar1; }
    UtilLum* Toolbar3() const { return m_toolbar3; }
    FrmSelCol* frmSelCol() const { return m_frmSelCol; }
    QString lblPaginas() const;

    // ---- life (the host calls one of the first two) ----
    void InitProperties();
    void ReadProperties(const tv::PropertyBag& bag);
    void WriteProperties(tv::PropertyBag& bag) const;

    // ---- loading ----
    void LoadTvDBGrid();
    void CargarGrid() { m_engine->CargarGrid(); }
    void CargarPagina(qint32 Cual) { m_engine->CargarPagina(Cual); }
    // The fitting of the columns: "ID" hidden, then AjustarGrid.
    void AjustarColumnas();
    // Stretches the visible columns by the share of the grid's width they leave free.
    void AjustarGrid();
    // The same over a grid of the given width in twips.
    static void AjustarGrid(tv::grid::MSFlexGrid& g, qint64 anchoTwips);
    QString EquiCampo(const QString& Campo, bool Equivalencia) const { return m_engine->EquiCampo(Campo, Equivalencia); }
    static int IndexColGrid(const QString& Titulo, const tv::grid::MSFlexGrid* Grid) {
        return GridEngine::IndexColGrid(Titulo, Grid);
    }

    // ---- commands ----
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar3_ButtonClick(const QString& key);
    void ImgOrdenAsc_Click() { m_engine->ImgOrdenAsc_Click(); }
    void ImgOrdenDesc_Click() { m_engine->ImgOrdenDesc_Click(); }
    void BuscarTexto();

    // ---- saved column set (TA_CONFIG_FORM) ----
    // It and the column chooser's probe run on the connection setConnection gave itself, never on
    // the pages' own.
    void LeerCampos();
    void GrabaCampos();
    // The login the saved set is kept under; empty: the session's database login.
    QString usuarioConexion;

    // ---- column chooser (public variables of the frame) ----
    QString gCampos, gCamposSel, gOrdinalSel, gCamposOrden;
    bool Cancelar = false;
    void cmdColumnas_Click();
    void CargarCamposSel();
    void cmdAplicar_Click();

    // ---- the action bar's visibility ----
    QVariant NuevoEnabled() { return leerBoton(0); }
    void setNuevoEnabled(const QVariant& v) { fijarBoton(0, v); }
    QVariant MapaEnabled() { return leerBoton(1); }
    void setMapaEnabled(const QVariant& v) { fijarBoton(1, v); }
    QVariant MailEnabled() { return leerBoton(2); }
    void setMailEnabled(const QVariant& v) { fijarBoton(2, v); }
    QVariant GuiaEnabled() { return leerBoton(3); }
    void setGuiaEnabled(const QVariant& v) { fijarBoton(3, v); }
    QVariant SobreEnabled() { return leerBoton(4); }
    void setSobreEnabled(const QVariant& v) { fijarBoton(4, v); }
    QVariant ConfigEnabled() { return leerBoton(5); }
    void setConfigEnabled(const QVariant& v) { fijarBoton(5, v); }

    // Escape closes the control's window instead of ending the program (a host window that
    // lives beside others, whose work the end would lose).
    bool EscapeCierraVentana = false;

    // The print preview command of "V. Prev." over the grid on screen.
    void VistaPreviaGrid();

signals:
    void MsFlexGridSelChange();
    // An action button: its key as designed ("NUEVO", "MAPA", "MAIL", "HOJARUTA", "SOBRE",
    // "Configurar", "SALIR").
    void Toolbar3Click(const QString& Key);
    // A property was set (the host marks its stored values as changed).
    void PropertyChanged(const QString& nombre);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The filter bar: page size, search box and field, the command bar, the search scope.
    void crearFiltros(const QFont& ui);
    // The last step of creating the control: page 1, no chosen columns, the page-size box empty,
    // the search hint, the modern look, disabled until loaded.
    void UserControl_Initialize();
    bool teclaGrillaTomada(int code) override;
    void refrescar();
    void aplicarAnchos() override;
    bool teclaControl(QObject* o, QKeyEvent* k);
    QVariant leerBoton(int i);
    void fijarBoton(int i, const QVariant& v);
    void mostrarPista();
    void anchoAcciones();
    tv::db::Connection* conexion() const { return m_conn; }

    QFrame* m_filtros;
    QFrame* m_comandos;
    QLineEdit* m_txtBuscar;
    QToolButton* m_alcance;
    UtilLum* m_toolbar1;
    UtilLum* m_toolbar3;
    QProgressBar* m_pbar;
    FrmSelCol* m_frmSelCol;
    bool m_botones[6] = {false, false, false, false, false, false};
};

} // namespace tv::grid
