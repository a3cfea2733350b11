#pragma once
// FrmMaClientes, the account card: one customer or supplier on one window. pClientes and
// DesdePlanilla are set before the card is first touched; touching one of its controls (or
// showing it) loads it, and the load reads both. The text boxes form the array txtFields (0..74),
// the check boxes ChkFields (0..10), each bound to a column of the account by its "DataField";
// the routines find a box by that column (Dll_Texto::ClsID). A card opened on its own (not from
// the list) establishes the session again on loading, and closing it ends the program.
#include "accounts/card/lecturaficha.h"
#include "common/business/costos.h"
#include "common/text/moneda.h"
#include "platform/db/recordset.h"
#include "ui/fields/dll_texto.h"
#include "ui/registro/controles.h"
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QMainWindow>
#include <QString>
#include <QVariant>
#include <optional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTextDocument;
class QTextEdit;
class QToolBar;
class QTreeWidget;
class UtilLum;

namespace tv {

class BarraEstado;
class BusquedaCodigo;
class GrabacionCuenta;
struct PlanCajasGrabacion;

// A copy into the second database made: its account and the mark of the save whose owed row it
// answers.
struct CopiaSatHecha {
    QString codigo;
    bool cliente = false;
    QString marca;
};
struct CuentaLeida;
struct FilaLeida;
struct VisitasLeidas;
struct PiezasFicha;
namespace grid {
class TvDbGrid;
}
namespace db {
class ErrorList;
}

// One related document of the account (path and remarks).
struct ArchivoRelacionado {
    QString Ruta;
    QString Observaciones;
    QVariant Id; // the stored row's Id; none for an entry added since the list was read
};

class FrmMaClientes : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMaClientes(QWidget* parent = nullptr);
    ~FrmMaClientes() override;

    // ---- public members ----
    bool DesdePlanilla = false; // opened from the account list
    bool pClientes = false;     // true customers, false suppliers
    bool Editando = false;      // a code has been accepted and the card is being edited

    // ---- the card's state ----
    QString VistaCuentas;    // view or table of the card's recordset
    QString TipoLista;       // "V" customers, "C" suppliers
    QString CarpetaImagenes; // folder of the pictures of the mode (relative)
    bool ModoAlta = false, ModoBaja = false, ModoModificacion = false;
    bool ErrorValidacion = false;
    bool ValidandoFicha = false;
    int IndiceFoco = 0;
    int FilaCpteAuto = 0;
    bool RespetarMKUP = false;
    Moneda DtoAnterior1 = 0, DtoAnterior2 = 0, DtoAnterior3 = 0; // the supplier's discounts as loaded
    QList<ArchivoRelacionado> ArchivosRelacionados;
    bool ConectadoSAT = false;

    // ---- controls ----
    ArregloControles txtFields() const;
    ArregloControles ChkFields() const;
    ArregloControles lblDetalle() const;
    QWidget* txt(int index) const;             // txtFields(index)
    QWidget* caja(const QString& campo) const; // the txtFields box bound to a column (nullptr: none)
    QCheckBox* chkDe(const QString& campo) const;
    QString texto(int index) const;
    void setTexto(int index, const QString& t);

    UtilLum* UtilLum1 = nullptr;
    BusquedaCodigo* BusquedaCodigo1 = nullptr; // the type-ahead list of the coded boxes (hidden)
    UtilLum* UtilLum2 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTabWidget* SSTab3 = nullptr;
    QLabel* LblCodigo = nullptr;
    QLineEdit* TxtSucursal = nullptr;
    QLineEdit* txtImputacion = nullptr;
    QLabel* DescImputacion = nullptr;
    QCheckBox* ChkVerEnCpte = nullptr;
    QCheckBox* ChkLiberar = nullptr;
    QCheckBox* ChkEfc = nullptr;
    QComboBox* CmbMoneda = nullptr;
    QLabel* LblMoneda = nullptr;
    QComboBox* CmbConcepto = nullptr;
    QRadioButton *Opt00 = nullptr, *Opt01 = nullptr, *Opt02 = nullptr, *OptSi = nullptr, *OptNo = nullptr;
    QTextEdit* RtxtObsNota = nullptr;
    QGroupBox* frmObs = nullptr;
    QGroupBox* FrmVendedores = nullptr;
    QLabel *LblPago = nullptr, *lblMotivo = nullptr, *lblCondCpraVta = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr; // discounts per purchase condition
    QTableWidget* MSFlexGrid2 = nullptr; // alerts
    QTableWidget* MSFlexGrid3 = nullptr; // automatic-invoicing lines
    QTableWidget* MSFlexGrid5 = nullptr; // custom fields
    QLineEdit* TxtEdit = nullptr;
    QLineEdit* txtEdit2 = nullptr;
    grid::TvDbGrid* TvDbGrid3 = nullptr;
    QTreeWidget* LstContactos = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QTreeWidget* LvwContratos = nullptr;
    QLabel* lblnrocontrato = nullptr;
    // contracts tab (customers only)
    QLabel* lblResultadoContrato = nullptr;
    QCheckBox* ChkRenovacion = nullptr;
    QLineEdit* txtLinkArchivo = nullptr;
    QPushButton* CmdReimprimir = nullptr;
    QPushButton* cmdAsiganarOrden = nullptr;
    QPlainTextEdit* txtObservaciones = nullptr;
    QList<QCheckBox*> chkDia;
    // automatic invoicing
    QComboBox* cboTC = nullptr;
    QComboBox* cboPeriodicidad = nullptr;
    QLineEdit *TxtUltimoMov = nullptr, *txtDetalle = nullptr, *txtImporte = nullptr, *TxtCuota = nullptr, *TxtTotCuotas = nullptr;
    QCheckBox* chkActivo = nullptr;
    BarraEstado* sbStatusBar = nullptr;

    // ---- routines ----
    // Before the program ends from another window: a card with a load in progress asks as its
    // own "Cancelar" does. "Yes" leaves the load (the card then closes without asking again);
    // "No" keeps the card, and what it holds, as it is.
    bool AbandonarCarga();
    void asegurarCarga(); // loads the window when it is not loaded yet
    void CampoValida(QWidget* texto);
    void LimpiarFicha(int Desde = 0);
    void SSTab1_Click();
    void UtilLum1_click(const QString& tag);
    QString UltimoClienteProveedor(const QString& Titulo);

    // ---- command bar, keys and saving ----
    void Form_KeyDown(int KeyCode, int Shift);
    void Toolbar2_ButtonClick(const QString& Key);
    void GrabarCuenta();
    void ObtieneVistaRangoVto(const QString& Cuenta, QString* Rango, QString* Vista, QString& TipoVista,
                              bool* PideVencimiento = nullptr);
    bool ValidaRangoVistas(const QString& Cuenta, const QString& Vista);
    QString Rangos_Adicionales();
    bool ActualizarCostosProveedor();
    // Reads the article's VAT rate and exemption, and "piva" when the price needs it and the
    // article has no rate; *error names "piva" when it is not a number (the result is then 0).
    Moneda CalPorcUtilidad(const QString& IdArticulo, Moneda pBase, Moneda pUtilidad, Moneda pFinal, bool pCalUtilidad,
                           bool VentaCIVA, QString* error = nullptr);

    // ---- field editing: events of the boxes, rules, descriptions, look-ups ----
    // Every box validated before a save; true when none failed. An open grid editor is committed
    // first, so the save reads what the user typed.
    bool ValidarCampos();
    // Gives the focus to a box, switching every tab that holds it to its page first. False when
    // the box is hidden or disabled on the card (its own flags, not the tab it lies on).
    bool enfocarCaja(QWidget* w);

    // ---- second command bar ----
    QString FiltroMapa; // batch name of the card's last rows for the map program
    void UtilLum2_click(const QString& BTag);
    // Replaces the user's rows for the map program by the account on the card; false (error shown) when it failed.
    bool CrearAux();
    QString textoDe(const QString& campo) const; // text of the box bound to a column ("" when none)
    void ponerTexto(const QString& campo, const QString& valor);

    // ---- the hidden bars of outside look-ups and outputs ----
    // TbarCRM: the CRM or purchases program, the quick entry with the taxpayer register, the
    // central bank and the province look-ups; the keys and the second bar's items come here.
    QToolBar* TbarCRM = nullptr;
    // The account and its branch on the map window, which builds the page.
    void MostrarEnMapa();
    // ---- contracts ----
    QLineEdit* contrato(int Index) const;
    // 0 new, 1 save, 2 delete; false when a save was refused or failed.
    bool CmdContrato_Click(int Index);
    // Keys of a contract box, as the contracts tab's event filter and the look-up command give them.
    void TxtContrato_KeyDown(int Index, int KeyCode, int Shift);
    void CmdPlantilla_Click(int Index);
    void cmdGenerarLinkArchivo_Click();
    void cmdCopiarLinkArchivo_Click();
    void CmdEnviarContrato_Click();
    // The document's name for an account and period: code, "_", from, "_", to (dates as yyyy-mm-dd).
    static QString NombreDocumentoContrato(const QString& codigo, const QString& desde, const QString& hasta);
    // ---- balances tab ----
    // Reads every figure of the tab again; run whenever the tab becomes current.
    void CargaTabSaldos();
    void TvDbGrid3_MsFlexGridClick();
    void CmdReimprimir_Click();
    void CmdConsultaCptesPendientes_Click();
    void CmdConsultaChequesPendientes_Click();

    // ---- notes ----
    QToolBar* Toolbar1 = nullptr;
    void Toolbar1_ButtonClick(const QString& Key);

    // ---- alerts ----
    QPlainTextEdit* txtAlert = nullptr;
    QCheckBox* chkActiva = nullptr;
    QString IdAlerta; // the alert being edited ("": the box holds a new one)
    void MSFlexGrid2_Click();
    void cmdGuardar_Click();

    // ---- visit days and route order ----
    void cmdAsiganarOrden_Click();

    // ---- automatic-invoicing lines ----
    void imgAgregar_Click();
    void imgEliminar_Click();
    void MSFlexGrid3_DblClick();
    void txtImporte_LostFocus();

    // ---- contacts and related documents ----
    void LstContactos_DblClick();
    void TbarDoc2_ButtonClick(int Index);

signals:
    // An account written and committed (saved, added or deleted), its trimmed code: a list that
    // shows it reads its rows again.
    void CuentaGrabada(const QString& Codigo);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // What only the card's own files use, under the same headings as above.
    // ---- the card's state ----
    db::Recordset RsCuenta; // the current account's row
    QString CodigoInicial;  // code given after the mode character; used once
    QString CodigoComando;  // the command line's "@CLIENTE" account
    QString ClaseDePrecioDefault;
    bool ModificaCPrecio = false;
    QString DepositoEntregaOCDefault;
    bool ConservarDetalle = false;
    int CampoActual = 0;
    bool AlertasCargadas = false, NotasCargadas = false, ContratosCargados = false;
    bool CptesAutoInicializado = false;
    int CantidadDecimales = 2;
    QString DocumentosCuenta;   // the account whose stored documents the working copy holds (empty: unread)
    QString NroConstanciaNueva; // a new gross-income certificate number waiting for the save (empty: none)
    // The stored rows of the account shown, as read when it was shown or last saved: the save
    // writes nothing over a change another workstation made since (none: a new account).
    std::shared_ptr<const CuentaLeida> m_cuentaLeida;
    // The same, read just before the read that fills the card, waiting for the boxes to be filled.
    std::shared_ptr<const CuentaLeida> m_cuentaPorMostrar;
    // The state of the boxes the save writes from, as the account was shown or last saved
    // (empty: nothing shown, every box counts as typed).
    QHash<const QWidget*, QString> m_mostrado;
    // The save button clears the card once it saved: what the card shows of the saved account is
    // then taken only if the card is kept after all (m_mostradoDebido: not taken yet).
    bool m_limpiaAlGrabar = false, m_mostradoDebido = false;
    // What the save finds of each box alike on every save (frmmaclientes_grabar.cpp).
    std::shared_ptr<PlanCajasGrabacion> m_planCajas;
    void tomarLoMostradoDebido();
    // The related documents as read, by their row's id: the path and the comment.
    QHash<qlonglong, QPair<QString, QString>> m_documentosLeidos;
    // ---- controls ----
    ArregloControles LblRet() const;
    QCheckBox* chk(int index) const; // ChkFields(index)
    QFrame* Frame14 = nullptr;
    QLabel* LblClasificacion = nullptr; // the classification's colour (the field rules paint it)
    QLabel* LblDesClase = nullptr;      // the price class's name
    QLineEdit* txtConcepto = nullptr;   // the automatic invoicing's concept
    QComboBox* cboUnegocio = nullptr;
    QLabel* Label26 = nullptr;
    QGroupBox* FrmDomicilioFiscal = nullptr;
    QLabel *Label1_3 = nullptr, *lblVendedor0 = nullptr, *LblLista = nullptr, *lblClase = nullptr, *LblLiquidacion = nullptr,
           *lblDepositoEntrega = nullptr, *lblCodOpt = nullptr;
    QPushButton *cmdGenerarLinkArchivo = nullptr, *cmdCopiarLinkArchivo = nullptr, *CmdEnviarContrato = nullptr;
    // picture panel
    QWidget* panelImagen = nullptr;
    QLabel* LblMensaje = nullptr;
    QLabel* PicLogo = nullptr;
    QImage imglogo;
    QString imglogoToolTip;
    QPushButton *cmdPegar = nullptr, *CmdBuscar = nullptr, *CmdAbrir = nullptr, *CmdGoogle = nullptr, *cmdQuitar = nullptr;
    // ---- routines ----
    bool cargada() const { return m_cargada; }
    void AsignarDatos();
    // The copy of the account's rows the save compares with, read just before the read that
    // fills the boxes (a change arriving in between is then reported, never undone).
    void leerCuentaPorMostrar(const QString& codigo, long sucursal, bool enSucursal, bool adelantar = false);
    std::optional<LecturaFicha> lecturaLiberacion(const QString& codigo) const;
    // The user's row whose rights a supplier's card applies (AplicarPermisosUsuario).
    static LecturaFicha lecturaDerechos(const QString& usuario);
    // On a server, the reads of other rows the checks of a save make, sent together before them.
    void adelantarLecturasValidacion();
    // What the card showed (frmmaclientes_mostrado.cpp).
    QList<QWidget*> cajasMostradas() const;
    void tomarLoMostrado();
    bool sinTocar(std::initializer_list<const QWidget*> cajas) const; // every one as shown
    QString tituloDeColumna(const QString& tabla, const QString& columna) const;
    // The display of an account (AsignarDatos), a part of the card at a time in the order it runs.
    void mostrarListaMonedaYClase(const db::Recordset& rs, const db::Recordset& comp, bool hayAdic);
    void mostrarCasillas(const db::Recordset& rs);
    void mostrarDescuentosProveedor(const db::Recordset& rs, const QString& codigo);
    void mostrarImputacionYObservaciones(const db::Recordset& comp, bool hayAdic);
    void mostrarSituacionIB(const db::Recordset& comp);
    void mostrarFacturacionAutomatica();
    void mostrarCabeceraCptesAuto(const FilaLeida& au);
    void agregarLineaCptesAuto(const FilaLeida& au, const QVariant& idLinea);
    void mostrarFoto(const QString& codigo);
    void InicializaDetalle();
    void DetalleOn(bool Off);
    void InicializaGrids();
    void AsignarPersonalizados(QTableWidget* grilla, db::Recordset& LRCS, bool ConValores);
    void CargarContactos();
    short FacturarCptesImpagos();
    void Escalar_Imagen(const QImage& Img1, QLabel* Destino);
    void AsignarFoto(const QString& Imagen);
    void CargarUnidadesNegocio(bool Todas);
    void CargarMonedas(QComboBox* Combo);
    void AbrirCuenta(const QString& Vista);
    void InicializarCptesAutomaticos();
    void AgregarCpteAuto();
    void CargarTema();
    void CargarIconos();
    void ChkFields_Click(int Index);
    void cmdPegar_Click();
    void cmdQuitar_Click();
    // ---- customer-portal invitation ----
    // Invites the account on the card (its code and e-mail as they stand in the boxes).
    void EnviarInvitacionPortal();
    bool LongitudCtaCli_Pro_Valida(const QString& Cuenta);
    void DisplayErrorLongitud(const QString& Titulo);
    // ---- command bar, keys and saving ----
    void ComandoGrabar();
    void ComandoBorrar();
    void CargarComprobantesRelacionados();
    // The repricing's arithmetic as the card's own members (frmmaclientes_costos.cpp): the cost of
    // one row, the cost formula, and the sale price from cost and mark-up or the reverse.
    Moneda CalcularCostoArticulo(const costos::FilaCosto& fila, int clase, Moneda d1, Moneda d2, Moneda d3, int decimales,
                                 Moneda& costoActual) const;
    Moneda EvaluarFormulaCosto(const QString& formula, const std::array<Moneda, 8>& precios, Moneda costoActual) const;
    // ---- field editing: events of the boxes, rules, descriptions, look-ups ----
    bool ValidaLimitesVendedores();
    // A box left empty or holding a code that was refused shows no description of the code it held.
    void LimpiarDescripcion(const QString& Campo);
    friend struct ContextoRegla; // the field rules (frmmaclientes_reglas.cpp)
    void txtFields_GotFocus(int Index);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    void txtFields_KeyPress(int Index, qint16& KeyAscii);
    void txtFields_KeyUp(int Index, int KeyCode, int Shift);
    void txtFields_LostFocus(int Index);
    void txtFields_MouseDown(int Index);
    void txtFields_Validate(int Index, bool& Cancel);
    void txtImputacion_GotFocus();
    void txtImputacion_KeyDown(int KeyCode, int Shift);
    void TxtSucursal_GotFocus();
    void TxtSucursal_KeyDown(int KeyCode, int Shift);
    void TxtSucursal_LostFocus();
    void BusquedaCodigo1_LostFocus();
    void BusquedaCodigo1_CodigoSeleccionado(const QString& codigo);
    // Without `avisar` a missing code only leaves "..." beside its box: no message, no refusal
    // (the account just read is shown as it is stored).
    // `etiquetas`, when given, are the description labels that can answer the box (the others
    // would do nothing for it), in their array's order; otherwise every one is looked at.
    void MostrarDescripcion(const QString& Campo, QString& Mensaje, bool avisar = true,
                            const QList<QWidget*>* etiquetas = nullptr);
    // The description beside every coded box of the account just shown.
    void MostrarDescripciones();
    void BuscarCampo();
    void AplicarPermisosUsuario(const QString& usuario);
    void NavegarRegistro(const QString& accion);
    // The box that last had the focus (CampoActual / IndiceFoco) as the look-up and events use it.
    QWidget* cajaActual() const;
    // Whether the box is shown on the card: itself and its containers, a tab page counting as shown.
    bool visibleEnFicha(const QWidget* w) const;
    QWidget* ControlActual = nullptr;
    // ---- the grids' overlay editors ----
    void TextPropiedades(QLineEdit* texto, int Columna);
    void MsflexGridEdt(QTableWidget* MsFlexGrid, QLineEdit* Edt, int KeyAscii);
    void EditKeyCode(QTableWidget* MsFlexGrid, QLineEdit* Edt, int KeyCode, int Shift);
    void MsflexKey(QTableWidget* MsFlexGrid, int KeyCode);
    // Writes an open editor's text into the cell it covers and hides it (false: none was open).
    bool CerrarEditorGrilla(QTableWidget* MsFlexGrid, QLineEdit* Edt);
    void CerrarEditoresGrillas();
    // ---- the hidden bars of outside look-ups and outputs ----
    void TbarCRM_ButtonClick(const QString& Key);
    // Toolbar3: the account's outputs (envelope, guide, map program, message), as the second bar's.
    QToolBar* Toolbar3 = nullptr;
    void Toolbar3_ButtonClick(const QString& Key);
    // ---- contracts ----
    // Boxes 0..10: period from/to, amounts 1..3, template, document, signer's name, e-mail, phone,
    // contact code. Buttons CmdContrato 0..2 (new, save, delete) and CmdPlantilla 0..6.
    ArregloControles TxtContrato() const;
    // The contract boxes' focus and typed characters and the list's keys, as the contracts tab's
    // event filter hands them on.
    void TxtContrato_GotFocus(int Index);
    void TxtContrato_KeyPress(int Index, qint16& KeyAscii);
    void TxtContrato_LostFocus(int Index);
    void LvwContratos_KeyDown(int KeyCode);
    friend class FiltroContratos;
    void CargaLvwContratos();
    void AsignarDatosContrato(long id);
    void CampoValidaContrato(QWidget* texto);
    bool DatosValidosContacto();
    // Writes the contract shown (or a new one) and the account's template row, as one transaction.
    // True when written or when nothing changed; false (told to the user) otherwise.
    bool ActualizarDatosContrato();
    void inicializacontratos();
    // The contract's checks before the card is saved (each shows its message); false refuses the save.
    bool ValidarContrato();
    void LvwContratos_Click();
    void LvwContratos_BeforeLabelEdit(bool& Cancel);
    // The PDF ruta + NuevoNombre + ".pdf" from the template ruta + Plantilla; false when none was written.
    bool generar_word(const QString& ruta, const QString& Plantilla, const QString& NuevoNombre);
    // ---- balances tab ----
    QPushButton* CmdConsultaCptesPendientes = nullptr;   // "..." beside the unpaid vouchers
    QPushButton* CmdConsultaChequesPendientes = nullptr; // "..." beside the cheques in portfolio
    QLabel* Image2 = nullptr;
    // ---- notes ----
    void CorregirOrtografiaNota();
    // The pasted picture waiting for the save (removed when the card is cleared or closed).
    QString imagenPegada() const { return m_imagenPegada; }
    // Fitting of a picture size into a frame, proportions kept, never enlarged.
    static void AjustarProporcion(float W, float H, float MW, float MH, float& AnchoFinal, float& AltoFinal);
    // ---- alerts ----
    QPushButton *cmdNuevo = nullptr, *cmdGuardar = nullptr;
    QLabel* Label8 = nullptr;
    void CargarAlertas();
    void CmdNuevo_Click();
    // The alert being edited, written inside a transaction the caller holds: a new one only with a
    // text, a selected one only when its text or flag changed. False when a statement failed.
    bool GrabarAlerta();
    // ---- visit days and route order ----
    void CargarVisitas();
    // The days and the observation, inside the card's transaction: only when the user changed
    // them, under the salesman and account they were read for, compared with that read. False
    // when the write failed, or (the clerk's message in *cambioAjeno) when another workstation
    // changed them since.
    bool GrabarVisitas(QString* cambioAjeno = nullptr);
    std::shared_ptr<const VisitasLeidas> m_visitasLeidas; // as the tab showed them
    // ---- automatic-invoicing lines ----
    // The boxes of the tab: the line's four boxes are cyan while edited, Enter goes on to the next
    // one (in the count box it ends the line); the last-movement date box takes the card's colours.
    void txtDetalle_GotFocus();
    void txtDetalle_KeyDown(int KeyCode);
    void txtDetalle_LostFocus();
    void txtImporte_GotFocus();
    void txtImporte_KeyDown(int KeyCode);
    void txtCuota_GotFocus();
    void txtCuota_KeyDown(int KeyCode);
    void txtCuota_LostFocus();
    void TxtTotCuotas_GotFocus();
    void TxtTotCuotas_KeyDown(int KeyCode);
    void TxtTotCuotas_LostFocus();
    void TxtUltimoMov_GotFocus();
    void TxtUltimoMov_KeyDown(int KeyCode);
    void TxtUltimoMov_KeyPress(qint16& KeyAscii);
    void TxtUltimoMov_LostFocus();
    // ---- contacts and related documents ----
    QToolBar* Toolbar2 = nullptr;
    QToolBar* TbarDoc2 = nullptr;
    void LstContactos_KeyPress(int KeyAscii);
    void QuitarContacto();
    // ---- the second database ----
    // The copies into the second database owed by earlier saves (the program ended after the
    // save, the copy failed), made now in the order of their saves; each one made is no longer
    // owed. Nothing without the second database connected.
    void PonerAlDiaSAT();
    // The copies made whose owed rows are still there. They go with the card's next save, in its
    // transaction (which writes that table anyway), or when the card closes: left meanwhile, a
    // row only means its copy is made once more, as after a removal that failed. Each removes
    // its row only while it holds that save's mark: a save of the account since owes a copy of
    // its own.
    QList<CopiaSatHecha> m_copiasSatHechas;
    // What the save sends with its commit for the second database: the removals above and, when
    // it copies the account after the commit, the read of the other copies still owed.
    void satAlConfirmar(GrabacionCuenta& g);
    // The copies still owed that the save's read found (but its own).
    void satConfirmada(GrabacionCuenta& g, db::Recordset* debidas);
    // Each copy made is added to m_copiasSatHechas; the first that fails ends them (the second
    // database is not taking copies now, and the rest wait for the next time).
    void hacerCopiasDebidas(const QList<CopiaSatHecha>& debidas);
    // The removals of m_copiasSatHechas, now, in a transaction of their own.
    void QuitarCopiasHechasSAT();

    friend void OcultarBusquedaCodigo(FrmMaClientes& ficha);
    friend struct BusquedaCampoFicha; // the look-up command's parts (frmmaclientes_edicion.cpp)
    // The window's building, a place at a time, in the order its controls are made (the order
    // the focus goes through them).
    void construir();
    QFrame* construirBanda(QWidget* central);
    void construirCajas(QWidget* central, PiezasFicha& p);
    void construirPestanaDatos(QWidget* pagina, PiezasFicha& p);
    void construirDatosGenerales(PiezasFicha& p);
    void construirMasDatos(PiezasFicha& p);
    void construirCondicionesVenta(PiezasFicha& p);
    void construirDatosContactos();
    void construirDocumentosRelacionados();
    void construirPestanaDescuentos();
    void construirPestanaSaldos();
    void construirPestanaNotas(PiezasFicha& p);
    void construirPestanaAlertas();
    void construirPestanaCptesAuto();
    QWidget* construirPanelImagen(QWidget* central, QWidget* rutaImagen);
    void construirEdicion();
    void construirNotas();
    void construirBusqueda();
    void construirBarrasOcultas();
    void construirPestanasEdicion(); // alerts, visits, lines, contacts, documents
    bool filtroPestanasEdicion(QObject* o, QEvent* e);
    // Contacts, visit days and related documents of the account shown, read once after each clearing.
    void cargarPestanaNotas();
    QString m_alertaOriginal; // text and flag of the selected alert when it was selected
    bool m_alertaActivaOriginal = false;
    void construirContratos(QWidget* pagina);
    // The contract as it would be written (null dates and numbers when empty); false, with the
    // date message shown, when a period box holds no date.
    bool valoresContrato(QVariantList& valores);
    bool hayDatosContrato() const;
    long numeroContrato() const;
    void generarLink();
    QVariantList m_contratoLeido;                    // the contract shown as read (empty: none shown)
    std::shared_ptr<const FilaLeida> m_contratoFila; // its stored row as read, for the save to compare
    QString m_plantillaLeida;                        // the account's stored template path
    void completarSaldos(QHBoxLayout* fila);
    QLabel* etiquetaSaldos(const char* nombre) const;
    void quitarBusqueda();
    int ReglaCampo(QWidget* texto, const QString& campo, const QString& valor, QString& mensaje);
    bool filtroEdicion(QObject* o, QEvent* e);
    bool preguntarAbandono();
    bool filtroGrillas(QObject* o, QEvent* e);
    bool m_validandoSalida = false;
    bool m_ocultandoBusqueda = false;
    QMetaObject::Connection m_focoBusqueda;
    bool m_navegacionAbierta = false;
    void Form_Load();
    // The load's steps (Form_Load) that stand on their own, in the order it runs them.
    void tomarModo();
    void prepararCarpetaImagenes();
    void adaptarAClientes();
    void adaptarAProveedores();
    void prepararRetenciones();
    void mostrarPestanasYCasillas();
    void ajustarControlesDelModo();
    // The window's size from what its content needs, within the screen less a window frame.
    void tomarTamano();
    void ponerValoresLimpios(bool cajasEnBlanco = false);
    void cargarNiveles();
    void borrarImagenPegada();
    void cerrarEditoresDeCelda();
    // The account's picture stored under its code, or removed, after a save.
    void grabarImagen(const QString& codigo);
    // The save's steps (GrabarCuenta), in the order they run; the writes inside one transaction,
    // each false when it failed (the failure kept in the GrabacionCuenta).
    bool documentosCaben();
    void leerAntesDeGrabar(GrabacionCuenta& g);
    bool grabarEnTransaccion(GrabacionCuenta& g);
    bool confirmadaSinRespuesta(GrabacionCuenta& g);
    bool conexionParaGrabar();
    // A save stopped by a typed value: told naming its box (the column `campo`, or the one the
    // engine's words name) and what it takes; the focus goes there.
    void avisarValorNoAdmitido(const QString& campo, const QString& admite, const db::ErrorList& errores);
    int filaPersonalizada(const QString& columna) const; // the custom fields' grid row of a "P_" column
    bool escribirGrabacion(GrabacionCuenta& g);
    bool grabarBaja(GrabacionCuenta& g);
    void ponerValoresPorDefecto(GrabacionCuenta& g);
    bool comprobarCuentaLeida(GrabacionCuenta& g);
    bool confirmarYReleer(GrabacionCuenta& g);
    bool grabarRegistroPrincipal(GrabacionCuenta& g);
    bool grabarRegistroAdicional(GrabacionCuenta& g);
    bool grabarIngresosBrutos(GrabacionCuenta& g);
    bool grabarCondicionesCompra(GrabacionCuenta& g);
    bool heredarGruposUsuarios(GrabacionCuenta& g);
    bool actualizarCostosGrabando(GrabacionCuenta& g);
    bool grabarFacturacionAutomatica(GrabacionCuenta& g);
    bool grabarCabeceraCptesAuto(GrabacionCuenta& g, bool& hayCabecera, bool& cabeceraNueva);
    bool grabarLineasCptesAuto(GrabacionCuenta& g, bool cabeceraNueva);
    bool tabCptesUsado() const; // the automatic-invoicing tab holds more than its cleared state
    bool registrarAcciones(GrabacionCuenta& g);
    bool grabarConfigEfc(GrabacionCuenta& g);
    bool grabarDocumentos(GrabacionCuenta& g);
    bool deberCopias(GrabacionCuenta& g);
    bool grabarPestanasAbiertas(GrabacionCuenta& g);
    bool repetirTrasFallo(GrabacionCuenta& g); // after a failure: true to try again
    void tomarLoGrabado(GrabacionCuenta& g);
    void entregarLoGrabado(GrabacionCuenta& g);
    void mostrarCaja(const QString& campo, bool visible);
    QString cfg(const QString& clave) const;
    bool m_cargada = false;
    bool m_tamanoAlMostrar = false; // the size made good once the window first shows
    bool m_cargando = false;
    QString m_imagenPegada;
    // While the whole card is checked before a save no box is made or removed: the arrays and the
    // boxes by column are looked up once for the pass, not by walking every widget of the window
    // for each box (see ArreglosFijos in the rules).
    // Once the card is loaded they are kept between passes too, found again only when a control
    // has been registered, bound or tagged since (generacionRegistro).
    int m_arreglosFijos = 0;
    mutable QHash<QString, ArregloControles> m_arreglos;
    mutable QHash<QString, QPointer<QWidget>> m_cajas;
    mutable bool m_cajasLeidas = false;
    mutable quint64 m_generacionFijos = 0;
    // The boxes and description labels a clearing blanks, found once as the arrays are.
    mutable std::unique_ptr<CajasEnBlanco> m_enBlanco;
    // The controls a supplier's rights switch on or off (AplicarPermisosUsuario), found as above.
    mutable std::optional<QList<QPointer<QWidget>>> m_conDerechos;
    // The boxes MostrarDescripciones describes, each with its column and the labels its
    // description may go to, found as above.
    struct CajaDescrita {
        QPointer<QWidget> caja;
        QString campo;
        QList<QPointer<QWidget>> etiquetas;
    };
    mutable std::optional<QList<CajaDescrita>> m_descritas;
    QList<CajaDescrita> cajasDescritas() const;
    // The check boxes mostrarCasillas fills, each with how its column is shown, and where the
    // columns stand in the account's row, found as above.
    enum class FormaCasilla : quint8 { SinOC, SobresPorOP, Local, Compartido, Objetivo, General };
    struct Casillas {
        QList<QPair<QPointer<QCheckBox>, FormaCasilla>> lista;
        db::PosicionesColumnas columnas;
    };
    mutable std::optional<Casillas> m_casillas;
    Casillas casillasMostradas() const;
    // The table and connection the boxes' lengths were last taken from, as above (empty: none).
    mutable QString m_limitadas;
    bool fijosVigentes() const; // whether the kept arrays stand (forgetting them when they do not)
    // Blanks the boxes from index Desde and the description labels (Dll_Texto::ClsInicializa),
    // but for those in salvo while the kept arrays stand (the caller writes them next).
    void blanquearCajas(int Desde, const QSet<const QWidget*>& salvo = {});
    ArregloControles arregloFicha(const QString& nombre) const;
    // The boxes of txtFields with the column each one shows, as an account fills them: made once
    // per card and made again only when a box or the column it is bound to changes.
    EnlaceCajas m_enlaceCampos;
    QList<QPointer<QWidget>> m_enlaceCajas;
    QStringList m_enlaceColumnas;
    mutable bool m_enlaceVigente = false; // found again since the kept arrays were last found
    const EnlaceCajas& enlaceCampos();
    friend struct ArreglosFijos;
    friend class GrabacionCuenta; // the save reads what the card showed and its captions
    // The user's rights over suppliers as last read (they belong to the user, not the account):
    // read again on every supplier opened; the check before a save applies these.
    struct DerechosProveedor {
        QString usuario;
        bool hay = false, general = true, condiciones = true;
    };
    std::optional<DerechosProveedor> m_derechos;
};

// The program's one card window, created on first use (not yet loaded).
FrmMaClientes& frmMaClientes();
bool frmMaClientesCreada();
void descargarFrmMaClientes();

// Whether the account exists in the view (a branch above 0 looks in the branches). Codigo comes
// back as the main code when the account was found by its optional code; LRCS holds the rows of
// the last query.
// The lines "code,description" of the bank-branches file as one statement of constant rows, every
// value a quoted literal. False, with the line number from 1, when a line lacks its description.
bool SentenciaSucursalesBanco(const QString& contenido, QString& sql, int& lineaMala);

// The colours of a data box of the card that takes (true) or loses the focus.
void coloresCaja(QWidget* w, bool foco);

bool ExisteCliPro(const QString& Vista, QString& Codigo, db::Recordset& LRCS, bool SoloLectura, long Sucursal = 0);
// The read by which ExisteCliPro finds an account by its code first (not a branch's).
QString lecturaCuentaPorCodigo(const QString& Vista);

} // namespace tv
