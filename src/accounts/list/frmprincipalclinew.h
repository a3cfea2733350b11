#pragma once
// The account list: the program's main window. It hosts the filtered list grid over the accounts
// of the session's mode (customers or suppliers), opens the account card on a row or on a new
// code, starts the outside query configurator, and ends the program when it closes. Its caption
// is set by the start-up before it is shown; its loading reads the session's mode.
#include <QMainWindow>

class QFrame;
class QLabel;
class QListWidget;
class UtilLum;

namespace tv {

namespace db {
class Connection;
}
class BarraEstado;
class FrmAumento; // automatic invoicing
class FrmMaClientes;
namespace grid {
class TvDbGridCFiltros;
class MSFlexGrid;
} // namespace grid

class FrmPrincipalCliNew : public QMainWindow {
    Q_OBJECT
public:
    // `cargar` false: the controls only, without reading anything; the first
    // frmPrincipalCliNew() loads them (see prepararFrmPrincipalCliNew).
    explicit FrmPrincipalCliNew(QWidget* parent = nullptr, bool cargar = true);
    // The mode read on loading: true customers, false suppliers.
    bool modoClientes() const { return m_clientes; }

    grid::TvDbGridCFiltros* TvDbGridA1() const { return m_grid; }
    BarraEstado* sbStatusBar() const { return m_sb; }
    QFrame* fraInvitacionPortal() const { return m_fraInvitacion; }
    UtilLum* UtilLum3() const { return m_utilLum3; }
    QLabel* lblInvitacionPortal() const { return m_lblInvitacion; }
    QLabel* lblInvitacionPortalProgreso() const { return m_lblProgreso; }
    QLabel* lblInvitacionSinEmail() const { return m_lblSinEmail; }
    QListWidget* lstInvitacionSinEmail() const { return m_lstSinEmail; }

    // (Re)configures the grid (page size, column chooser, ticks) and reloads the current view.
    void CargarDatos();
    // The program's start: the list opens showing first the rows of its first screenful, the
    // rest of the page read right after they are painted. Taken by the list's first load.
    static inline bool PrimeroLoVisible = false;
    // For a start whose connection is just open: the catalogue questions the list's first load
    // asks about its view (of customers or suppliers), asked on a side session meanwhile.
    static void anticiparLecturas(db::Connection& c, bool clientes);
    // The column of the list's grid (1 and up: the tick column is skipped) whose trimmed caption
    // equals Nombre, case ignored; Cols when none.
    int queCol(const QString& Nombre) const;
    // The column (0 and up) of any grid whose caption equals Titulo, both trimmed, case ignored;
    // Cols when none.
    static int IndexColGrid1(const QString& Titulo, const grid::MSFlexGrid& Grid);
    static int IndexCol(const QString& Titulo, const grid::MSFlexGrid& Grid);
    // Unticks every data row.
    void LimpiarMarcas();

    // ---- the grid's events ----
    // The card on the current row (also the grid's "Editar").
    void TvDbGridA1_MsFlexGridDblClick();
    // "Nuevo": the card on a new code; "Editar": as the double-click; "Salir": ends the program.
    void TvDbGridA1_ImagenClick(const QString& Boton);
    // "Configurar": the query configurator; "SALIR" and "NUEVO" as the grid's commands.
    void TvDbGridA1_Toolbar3Click(const QString& Button);
    void UtilLum3_click(const QString& BTag);
    // An action chosen in the grid's action combo, run on the ticked accounts.
    void TvDbGridA1_cmbAccionClick(QString& Cual);

    // The codes of the ticked rows of the loaded page, in grid order (column "CODIGO"). Empty,
    // after saying so, when the view has no such column.
    QStringList CuentasMarcadas();

    // ---- the actions on ticked accounts ----
    // The outputs: envelopes, transport guides, the map of the loaded rows, a message to the
    // ticked accounts.
    void ImprimirSobres();
    void ImprimirGuias();
    void VerMapa();
    void EnviarMensaje();
    // One field of the ticked accounts' additional data set to one chosen value; Accion is the
    // action's text as the combo offers it.
    void AsignarCampo(const QString& Accion, const QStringList& Codigos);
    // ---- automatic invoicing ----
    void AumentarValoresFacAuto(const QStringList& Codigos);
    void AgregarConceptoFacAuto(const QStringList& Codigos);
    // The raise's dialog, made on first use and kept (hidden) with the list; the business unit
    // whose rates VerAlicIVA gives (VAT and additional VAT, ten-thousandths).
    FrmAumento& frmAumento();
    QString UNegocioAuto;
    void VerAlicIVA(qint64& gAlicIVA, qint64& gAlicIVAREC);
    // ---- customer-portal invitations ----
    void EnviarInvitacionesPortal(const QStringList& Codigos);
    // The card on the chosen account without e-mail, its e-mail box in focus.
    void lstInvitacionSinEmail_DblClick();

    // A card opened from the list saved an account: the list reads its page again where it stands.
    void FichaGrabada(const QString& Codigo);
    // The card the list opens: set for the list's mode and watched for its saves.
    FrmMaClientes& fichaDesdeLista();

    // The query configurator "CFGConsTVN" of the program's folder, waited for while the list keeps
    // repainting; the list reloads after it. False when it could not be started.
    bool AbrirConfigurador();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    friend FrmPrincipalCliNew& frmPrincipalCliNew();
    friend bool frmPrincipalCliNewCargada();
    // The load a window made without it still owes (Form_Load and the end guard).
    void cargar();
    bool m_porCargar = false;
    void Form_Load();
    void construir();
    void colorMarcoInvitacion();
    void NuevaFicha();
    bool m_clientes = false;
    bool m_esperandoConfigurador = false;
    grid::TvDbGridCFiltros* m_grid = nullptr;
    BarraEstado* m_sb = nullptr;
    QFrame* m_fraInvitacion = nullptr;
    QFrame* m_frame5 = nullptr;
    UtilLum* m_utilLum3 = nullptr;
    QLabel* m_lblInvitacion = nullptr;
    QLabel* m_lblProgreso = nullptr;
    QLabel* m_lblSinEmail = nullptr;
    QListWidget* m_lstSinEmail = nullptr;
    // ---- automatic invoicing ----
    FrmAumento* m_frmAumento = nullptr;
};

// The program's one list window, created (and loaded) on first use.
FrmPrincipalCliNew& frmPrincipalCliNew();
// The window's controls made ahead, hidden and not loaded: a start makes them while it waits for
// the server, before its login is checked (they show and grant nothing); the first
// frmPrincipalCliNew() loads them.
void prepararFrmPrincipalCliNew();
bool frmPrincipalCliNewCargada();
// Closes and drops the window (the next use loads a fresh one).
void descargarFrmPrincipalCliNew();

} // namespace tv
