#pragma once
// frmMA_CONTACTOS: the contact card. A modal window over one contact (a person of one or more
// customers and suppliers): its data, the three mail flags, the accounts it is linked to and a
// list of documents that lives only while the window is open. The account card opens it to edit
// a listed contact (CuentaRel and Contacto, then CargarText) or to enter a new one for the account
// (CuentaRel and the proposed number in the code box), and reloads its own list afterwards.
//
// The save writes the contact, its links and CuentaRel in one transaction and hands every write
// to the replicas only after the commit; a failed save keeps the card as typed.
#include "accounts/card/propagacion.h"
#include "data/filaleida.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include "ui/registro/controles.h"
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QVBoxLayout;
class UtilLum;

namespace tv {

class BusquedaCodigo;

class frmMA_CONTACTOS : public QDialog {
    Q_OBJECT
public:
    explicit frmMA_CONTACTOS(QWidget* parent = nullptr);
    ~frmMA_CONTACTOS() override;

    // ---- public variables ----
    bool DesdePlanilla = false; // CERRAR only hides the window
    QString CuentaRel;          // the account that opened the window; empty when none
    QString Contacto;           // the contact to load; empty for a new one

    // ---- public operations ----
    void CargarText();
    void CargarList();
    void inicializa();
    void Encolumnar();
    void CargarCliente(const QString& codigo);
    void TxtFields_KeyDown(int Index, int KeyCode, int Shift);
    void UtilLum1_click(const QString& BTag);
    void GrabarClientesRelacionados();
    void InicializaDetalle();
    void CampoValida(QWidget* texto);
    bool ValidaRangoVistas(const QString& Cuenta, const QString& Vista);
    void DetalleOn(bool Off);

    // The two small toolbars: the related accounts (by key) and the documents (by number).
    void Toolbar2_ButtonClick(const QString& Key);
    void Toolbar1_ButtonClick(int Index);

    // The boxes (the first use loads the window) and one of them by its data field.
    ArregloControles txtFields();
    QWidget* caja(const QString& campo);
    ArregloControles ChkFields() const;
    QCheckBox* chk(int i) const;
    QLabel* lblDetalle(int i) const;

    // State the account card and the tests look at.
    bool Nuevo = false;
    bool Modificando = false;
    bool Borrando = false;
    bool ErrorCampo = false;
    bool ValidandoTodo = false;
    bool CuentaRelQuitada = false;
    int IndiceActual = 0;
    QString NombreTabla = QStringLiteral("MA_CONTACTOS");

    UtilLum* UtilLum1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTreeWidget* LstClientes = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;
    BusquedaCodigo* BusquedaCodigo1 = nullptr;

    // Closes the window as its unload does (the opener deletes it after the modal show).
    void Form_Unload();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void construir();
    // The window's parts, built top to bottom.
    QWidget* nuevaCaja(int n, QWidget* padre);
    void construirBarra(QVBoxLayout* raiz);
    void construirCodigo(QVBoxLayout* raiz);
    QWidget* construirDatos();
    void construirCajasDatos(QGridLayout* g, QWidget* datos);
    QGroupBox* construirRecibeMail(QWidget* datos);
    QVBoxLayout* construirCuentas(QWidget* datos);
    QWidget* construirNotas();
    void construirDocumentos(QVBoxLayout* raiz);
    void construirBusqueda();
    void Form_Load();
    void Form_KeyDown(int KeyCode);
    void AsignarDatos();
    bool ValidarCampos();
    void MostrarDescripcion(const QString& columna, QString& mensaje);
    void BuscarCampo();
    void GrabarRegistro();
    bool borrarContacto(qlonglong id);
    bool escribirContacto(qlonglong id);
    bool ofrecerVinculo(qlonglong id);
    bool escrituraFallida(const QString& campo = QString());
    void propagar(const QList<LlamadaPropagacion>& llamadas);
    void txtFields_GotFocus(QWidget* t);
    void txtFields_LostFocus(QWidget* t);
    void txtFields_KeyUp(QWidget* t, int KeyCode);
    void BusquedaCodigo1_CodigoSeleccionado();
    void CmdOtros_Click(int Index);

    bool m_cargada = false;
    QString m_idEnPantalla;        // the contact the boxes show (loaded or begun), by its number
    QPointer<QWidget> TextoActual; // the box whose consult list runs
    std::unique_ptr<db::Recordset> rsDatos;
    // The stored contact as it was read when the boxes were filled: the save compares it with the
    // row under lock, and writes only the columns the user changed.
    std::optional<FilaLeida> m_leido;
    // One save in progress: the write that failed (and its box), the replication calls for after
    // the commit, and whether the user accepted the link to the opening account.
    // A new contact whose number another workstation took meanwhile is saved under the next free
    // one (m_numeroTomado), told after the commit.
    struct FalloGrabacion {
        ErrorInfo error;
        QString campo;
        bool cambioAjeno = false; // another workstation changed the contact since it was read
    };
    std::optional<FalloGrabacion> m_fallo;
    QList<LlamadaPropagacion> m_propagar;
    bool m_vincular = false;
    qlonglong m_numeroTomado = 0;
};

// The extra contact data: a small window that nothing shows yet.
class FrmMA_ContactosAdic : public QDialog {
    Q_OBJECT
public:
    explicit FrmMA_ContactosAdic(QWidget* parent = nullptr);
    QString pTipo;
    qint32 IdContacto = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_cargada = false;
};

} // namespace tv
