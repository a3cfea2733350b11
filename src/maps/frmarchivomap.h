#pragma once
// "Seleccione el Archivo Origen": where the user names the outside file the map's stops are read
// from, gets it connected, picks the table or sheet, previews it, assigns its columns to the map's
// fields and obtains the statement the import runs (saved under the "Mapas_" keys).
// One instance: loaded at its first reference; accepting and cancelling only hide it, so that the
// import can still read it; the import unloads it when done.
#include <QDialog>
#include <QVariant>
#include <memory>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tv {

namespace db {
class ConexionArchivo;
class Recordset;
} // namespace db
namespace grid {
class MSFlexGrid;
}

// The process-wide connection to the outside source: made closed on first use (or the first use
// after it was discarded), opened by FrmArchivoMap::ConectarProveedor, read by the import.
db::ConexionArchivo& gCnnOrigen();
void descartarCnnOrigen();

class FrmArchivoMap : public QDialog {
    Q_OBJECT
public:
    explicit FrmArchivoMap(QWidget* parent = nullptr);
    ~FrmArchivoMap() override;

    // ---- kept for the whole run, not with the loaded window ----
    // Empty until the first accept or cancel; then True or False.
    static QVariant Aceptar;
    // The success messages of the connection show only while it is on (the file choice's run).
    static bool MostrarAviso;
    // The preview's rows (and the dBase test read).
    static std::unique_ptr<db::Recordset> rsPrevio;
    // The open-file dialog of the file choice, over the program's one file dialog: a title, the
    // folder it starts in, and the file chosen (empty after a cancel).
    struct DialogoArchivo {
        QString DialogTitle;
        QString InitDir;
        QString FileName;
        // False when the user cancelled.
        bool ShowOpen();
    };
    static DialogoArchivo DlgArchivo;

    // Builds the connection text from the file's extension, connects, lists the tables and tells
    // how it went. NoCerrar leaves the connection as the call left it; OtraOpcionCnn makes a
    // workbook switch to its other driver. Both are left as they came.
    void ConectarProveedor(bool& NoCerrar, bool& OtraOpcionCnn);
    void GrabarConfig();
    void Leerconfig();
    void LeerConfigCampos();

    void CmdBuscar_Click();
    void CmdProbarLectura_Click();
    void CmdCambiarODBC_Click();
    void CmdGenerarSQL_Click();
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void cmbTabla_Click();

    // ---- the controls ----
    QWidget* txtfields(int i) const;
    QComboBox* cmbTabla() const { return m_cmbTabla; }
    QComboBox* CmbCampos(int i) const;
    grid::MSFlexGrid* MSFlexGrid2() const { return m_grilla; }
    QTableView* vistaGrilla() const { return m_vista; }
    QTabWidget* SSTab1() const { return m_tab; }
    QPushButton* CmdBuscar() const { return m_cmdBuscar; }
    QPushButton* CmdProbarLectura() const { return m_cmdProbar; }
    QPushButton* CmdCambiarODBC() const { return m_cmdCambiar; }
    QPushButton* CmdGenerarSQL() const { return m_cmdGenerar; }
    QPushButton* CmdAceptar() const { return m_cmdAceptar; }
    QPushButton* CmdCancelar() const { return m_cmdCancelar; }
    // The text of txtfields(i) as the program wrote it (line ends included) until the user edits it.
    QString texto(int i) const;
    void setTexto(int i, const QString& t);
    // True while the preview reads its rows.
    bool leyendoPrevia() const { return m_leyendo; }

protected:
    // Escape is the cancel button's key; the close box only hides the window.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    int cajaPorCampo(const QString& campo) const;
    bool listarTablas(const QString& extension);

    QWidget* m_txt[4] = {};
    QComboBox* m_cmbTabla;
    QComboBox* m_campos[7] = {};
    grid::MSFlexGrid* m_grilla;
    QTableView* m_vista;
    QTabWidget* m_tab;
    QPushButton* m_cmdBuscar;
    QPushButton* m_cmdProbar;
    QPushButton* m_cmdCambiar;
    QPushButton* m_cmdGenerar;
    QPushButton* m_cmdAceptar;
    QPushButton* m_cmdCancelar;
    bool m_leyendo = false;
};

// The one instance: loaded on first use.
FrmArchivoMap& frmArchivoMap();
bool frmArchivoMapCargada();
// Unloads it (its boxes go; the run's variables stay).
void descargarFrmArchivoMap();

} // namespace tv
