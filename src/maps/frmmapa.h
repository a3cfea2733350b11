#pragma once
// The map window: the list of stops the map pages are written from (lvwDB), the entry panel of a
// typed stop, the single-address and route boxes, and the account look-up that fills them. Other
// windows feed the list through AgregaCuenta; columns are always found by caption (IndiceColumna).
// One instance: the first reference loads it hidden, and its rows stay until "Quitar Todo" or the
// window is unloaded (Escape, "[ESC] Salir" or closing it).
#include <QMainWindow>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <vector>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

namespace tv {

class BarraEstado;
namespace maps {
class ListaMapa;
class PaginaMapa;
} // namespace maps

class FrmMapa : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMapa(QWidget* parent = nullptr);
    ~FrmMapa() override;

    // ---- the list ----
    // One row: with an empty Cta the row of the given texts, otherwise the row of VT_PARA_MAPAS
    // for that code and branch (nothing when the view has none). The list is numbered afterwards
    // unless noAsignaOrdinal.
    void AgregaCuenta(const QString& Cta, const QString& Suc, QString marcador, const QString& Direccion, const QString& Nombre,
                      const QString& CodPostal, const QString& Localidad, const QString& Provincia, const QString& Pais);
    void AsignarOrdinal();
    // A sender of many accounts reads them ahead, thousands to a statement: AgregaCuenta then
    // takes each account sent in the same order from what was read (nothing when the view had no
    // row for it) until olvidarPrecarga; an account sent out of that order is read by itself. A
    // read that fails leaves each account to a read of its own.
    void precargarCuentas(const QList<QPair<QString, QString>>& cuentas);
    void olvidarPrecarga();
    // A sender of many rows (the contact picker, the import) holds them back while nothing can
    // see the list: with retener, the rows AgregaCuenta makes wait; without, the waiting rows go
    // into the list together, ending as if added (and numbered) one by one. The sender lets them
    // go before every trip through the event loop and at its end.
    void retenerFilas(bool retener);
    // Report and sorted mode, the 14 headers with their widths, no rows; the sort column stays.
    void InicializaListView();
    // Nothing in the program sets it; while true the numbering columns are left as they are.
    bool noAsignaOrdinal = false;
    // The position of the first column whose trimmed caption equals the trimmed text (case
    // counts); 0 when none.
    int IndiceColumna(const QString& titulo) const;
    // Swaps the "Orden" text of the selected row with its neighbour's: 38 the one above, 40 the
    // one below (then sorts by "Orden" and selects the row at the selected position).
    void IntercambiarOrden(int KeyCode);

    // ---- the list's buttons ----
    void cmdSubir_Click();
    void cmdBajar_Click();
    void CmdQuita_Click();
    void CmdLimpiar_Click();
    void CmdExcel_Click();
    // The import of stops from an outside file the user picks and maps (frmmapa_leer.cpp).
    void CmdLeer_Click();
    void CmdSalir_Click();
    void lvwDB_ColumnClick(int columna);

    // ---- the map pages ----
    // Pages are written in the user's data folder (the program's folder is read-only once
    // installed) and opened with the desktop's program for them; the last one written goes when
    // the window unloads. A failing step goes to the error reporter (abort, retry, ignore).
    // "Generar Marcadores": the marker page "GMaps.html" from the template "Modelo01.html" (looked
    // for in the data folder, then in the program's folder), one call per row of the list.
    void CmdGenera_Click();
    // "Generar Maoa": the single-address page "GMaps.htm" (the address box, or the list).
    void CmdGeneraUno_Click();
    // "Generar Ruta": the route page "GMapsRecorrido.htm" from the origin and destination boxes.
    void CmdGeneraRuta_Click();
    void GenerarMapaDelModelo();
    // The address calls into the open page: one for the address box when it holds text, else
    // one per row of the list, top to bottom.
    void AgregaDirecciones();
    void GenerarMapa();
    // Traps nothing: its failures reach the caller as RuntimeError.
    void GenerarMapaRuta();
    // The credit footer into the open page.
    void AgregarMarcaRegistrada();
    // The older marker page at RutaPagina (appended; no command offers it): the map's own
    // geocoder, the controls of the four check boxes, pictures from the suite's site.
    void GenerarMapaOLD();
    void AgregaDireccionesOLD();
    // The page file the writers above write into while a page is open.
    maps::PaginaMapa& Pagina() const { return *m_pagina; }
    QCheckBox* ChkRecorrido() const { return m_chkRecorrido; }
    QCheckBox* Chkctm() const { return m_chkctm; }
    QCheckBox* Chkcbc() const { return m_chkcbc; }
    QCheckBox* Chkce() const { return m_chkce; }
    QCheckBox* Chkcm() const { return m_chkcm; }
    QPushButton* CmdGeneraUno() const { return m_cmdGeneraUno; }
    QPushButton* CmdGeneraRuta() const { return m_cmdGeneraRuta; }

    // ---- the entry panel ----
    // The look-up on the box that last had the focus (none yet: nothing happens).
    void CmdConsultar();
    void CmdBuscar_Click() { CmdConsultar(); }
    // Appends the stop of the entry boxes.
    void imgAgregar_Click();
    void txtDetalle_KeyPress(int& KeyAscii);

    // ---- reading the list (the page writers and tests) ----
    maps::ListaMapa& lista() const { return *m_lista; }
    QTreeView* lvwDB() const { return m_lvwDB; }
    // The selected row's position (0 based), -1 when none.
    int filaSeleccionada() const;
    void seleccionarFila(int fila);
    QWidget* cajaRecordada() const { return m_recordada; }

    QLineEdit* txtDetalle() const { return m_txtDetalle; }
    QLineEdit* TxtMensaje() const { return m_txtMensaje; }
    QComboBox* CmbIcono() const { return m_cmbIcono; }
    QLabel* imgAgregar() const { return m_imgAgregar; }
    QLineEdit* TxtDireccion() const { return m_txtDireccion; }
    QLineEdit* TxtOrigen() const { return m_txtOrigen; }
    QLineEdit* TxtDestino() const { return m_txtDestino; }
    QPushButton* CmdBuscar() const { return m_cmdBuscar; }
    QToolButton* cmdSubir() const { return m_cmdSubir; }
    QToolButton* cmdBajar() const { return m_cmdBajar; }
    QToolButton* CmdQuita() const { return m_cmdQuita; }
    QToolButton* CmdLimpiar() const { return m_cmdLimpiar; }
    QToolButton* CmdExcel() const { return m_cmdExcel; }
    QToolButton* CmdLeer() const { return m_cmdLeer; }
    QPushButton* CmdSalir() const { return m_cmdSalir; }
    QPushButton* CmdGenera() const { return m_cmdGenera; }
    BarraEstado* StatusBar1() const { return m_sb; }

    // The screen's size in pixels, kept at loading for the page writers.
    int altoPantalla() const { return m_altoPantalla; }
    int anchoPantalla() const { return m_anchoPantalla; }

    // What makes sure the session's connection is up when the window loads: installed by the
    // program's start (it lives in a room this one does not reach); none in tests.
    static void setVerificarConexion(std::function<void()> f);

    // The last map page written (deleted when the window unloads).
    QString RutaPagina;
    // The template of the marker page and the error companion of the pages, as the last command set them.
    QString RutaModelo;
    QString RutaErr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The window's parts, built in the order they were made in; the constructor lays them out.
    QGroupBox* construirEntrada(QWidget* central);
    QGroupBox* construirUnaDireccion(QWidget* central);
    QGroupBox* construirRuta(QWidget* central);
    QHBoxLayout* construirLista(QWidget* central);
    QHBoxLayout* construirPie(QWidget* central);
    QHBoxLayout* construirOpciones(QWidget* central);
    void conectar();
    void Form_Load();
    void anchosColumnas();
    void numerarSiCorresponde();
    // The stored address of an account (empty when it has no row), read by code.
    bool direccionCuenta(const QString& codigo, QString& direccion);

    maps::ListaMapa* m_lista;
    bool m_retener = false;
    QList<QStringList> m_retenidas;
    // The accounts read ahead, in the order the sender gave them, each with the list row the view
    // gave for it (empty: none); m_siguiente is the one the sender is expected to send next.
    struct Precargada {
        QString codigo, sucursal;
        QStringList fila;
    };
    std::vector<Precargada> m_precargadas;
    size_t m_siguiente = 0;
    QTreeView* m_lvwDB;
    QLineEdit* m_txtDetalle;
    QLineEdit* m_txtMensaje;
    QComboBox* m_cmbIcono;
    QLabel* m_imgAgregar;
    QLineEdit* m_txtDireccion;
    QLineEdit* m_txtOrigen;
    QLineEdit* m_txtDestino;
    QCheckBox* m_chkRecorrido;
    QPushButton* m_cmdBuscar;
    QPushButton* m_cmdGeneraUno;
    QPushButton* m_cmdGeneraRuta;
    QPushButton* m_cmdGenera;
    QToolButton* m_cmdSubir;
    QToolButton* m_cmdBajar;
    QToolButton* m_cmdQuita;
    QToolButton* m_cmdLimpiar;
    QToolButton* m_cmdExcel;
    QToolButton* m_cmdLeer;
    QPushButton* m_cmdSalir;
    BarraEstado* m_sb;
    QWidget* m_recordada = nullptr;
    int m_altoPantalla = 0, m_anchoPantalla = 0;
    QCheckBox* m_chkctm;
    QCheckBox* m_chkcbc;
    QCheckBox* m_chkce;
    QCheckBox* m_chkcm;
    // The page being written.
    std::unique_ptr<maps::PaginaMapa> m_pagina;
    // Where the page commands write (ends in a separator).
    QString carpetaPaginas() const;
    // Steps shared by the three page commands.
    bool borrarAnteriores(const QString& pagina);
};

// The one instance: loaded (hidden) on first use.
FrmMapa& frmMapa();
bool frmMapaCargada();
// Unloads it now (its rows go with it).
void descargarFrmMapa();

} // namespace tv
