#pragma once
// FrmCliEventual: the small modal window in which a customer or supplier is entered quickly.
// Opened from the account card (EsDesdeMaestro) it only gathers data for the card; on its own it
// creates a regular account (F2) or takes the shared occasional one (F3), whose code it leaves in
// gCodigo. The opener sets the two mode flags before it touches any box: the first access to the
// boxes loads the window, and the load reads them.
#include "accounts/contacts/altacuentas.h"
#include "ui/registro/controles.h"
#include <QDialog>
#include <QMetaObject>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

class BusquedaCodigo;

class FrmCliEventual : public QDialog {
    Q_OBJECT
public:
    explicit FrmCliEventual(QWidget* parent = nullptr);
    ~FrmCliEventual() override;

    // ---- public variables ----
    bool Aceptar = false;
    QString gCodigo;
    bool esCliente = true;
    bool EsDesdeMaestro = false;

    // ---- public operations ----
    static QString SoloDigitos(const QString& s);
    QString BuscarCodigoProveedor(const QString& razonSocial, const QString& nroDocumento, QString& Nombre, QString& TipoDoc,
                                  QString& NumeroDoc, QString& Direccion, QString& Localidad, QString& CP, QString& prov,
                                  QString& CondicionIva, QString& mensaje);
    void CampoValida(QLineEdit* texto);
    void AgregarProveedor(bool ProveedoresVarios);
    void AgregarCliente(bool ConsFinal);
    QString UltimoClienteProveedor(const QString& Titulo, bool EsProveedor);
    // The taxpayer-register look-up of the typed CUIT (F7, and leaving the document box). Without
    // `avisar` (leaving the box) a look-up that cannot run says why in the status line only: a
    // message box would take the keys the clerk goes on typing in the next box.
    void CmdValidaCuit_Click(bool avisar = true);
    QString CodProvincia(const QString& prov);
    void Consultar();

    // The descriptions of the coded boxes for what they hold, nothing else changed: the opener
    // fills the boxes after the load, and the labels would still speak of the load's values.
    void MostrarDescripciones();

    // The boxes (loads the window the first time) and one of them by its data field.
    ArregloControles txtFields();
    QLineEdit* caja(const QString& campo);

    // The actions behind the keys and the buttons.
    void cmdAceptar_Click();
    void CmdEventual_Click();
    void CmdSoloAceptar_Click();
    void cmdCancelar_Click();
    // The agency's registration-certificate page of the typed CUIT, in the browser.
    void CmdConstancia_Click();

    bool ErrorCampo = false;
    int IndiceActual = -1;

    QLabel* LblProceso = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* CmdEventual = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* CmdValidaCuit = nullptr;
    QPushButton* CmdConstancia = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* CmdSoloAceptar = nullptr;
    BusquedaCodigo* BusquedaCodigo1 = nullptr;
    QLabel* lblDetalle(int i) const;

    // Cancel (Esc, the window's close): nothing is validated, the window unloads.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Form_Load();
    void construir();
    void ocultar();
    bool tecla(int key);
    void txtFields_GotFocus(QLineEdit* t);
    void txtFields_KeyDown(QLineEdit* t, int KeyCode);
    void txtFields_KeyUp(QLineEdit* t, int KeyCode);
    void txtFields_Validate(QLineEdit* t);
    void BusquedaCodigo1_CodigoSeleccionado();
    void ocultarBusqueda();
    void reglaBotones();
    void soloEventuales();
    DatosAlta datos();
    bool crear(bool fija);
    void agregar(bool cliente, bool fija);
    bool armado(QLineEdit* t) const;
    void armar(QLineEdit* t, bool on);

    bool m_cargada = false;
    bool m_cerrando = false;
    QMetaObject::Connection m_foco;
};

} // namespace tv
