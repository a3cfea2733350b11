#pragma once
// The mail form's window: its controls, made afresh at every load and destroyed on unload. The
// behaviour lives in FrmEnviar; the window only hands it its events.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class QVBoxLayout;

class UtilLum;

namespace tv {

class FrmEnviar;

class FrmEnviarVentana : public QDialog {
    Q_OBJECT
public:
    explicit FrmEnviarVentana(FrmEnviar& f);
    ~FrmEnviarVentana() override;

    UtilLum* UtilLum1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* ChkAutomatico = nullptr;
    QRadioButton* optMetodoEnvio[2] = {nullptr, nullptr};
    QLabel* lblinfo2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* LblMailWSapp = nullptr;
    QGroupBox* Frame5 = nullptr;
    QLineEdit* De = nullptr;           // txtFields(0)
    QLineEdit* Para = nullptr;         // txtFields(1)
    QLineEdit* Asunto = nullptr;       // txtFields(2)
    QPlainTextEdit* Mensaje = nullptr; // txtFields(3)
    QLineEdit* RutaImagen = nullptr;   // txtFields(4)
    QLineEdit* TxtNombre = nullptr;
    QLineEdit* TxtCargo = nullptr;
    QLineEdit* TxtTelefono = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdSend = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtAttach = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* CmdAbrir = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* lblProgress = nullptr;
    QListWidget* lstStatus = nullptr;
    QGroupBox* frameWhatsapp = nullptr;
    QLineEdit* txtParaWhatsapp = nullptr;
    QPlainTextEdit* txtMensajeWhatsapp = nullptr;
    QPushButton* CmdCopiar = nullptr;
    QLabel* lblAviso = nullptr;
    QPushButton* cmdEnviarWhatsapp = nullptr;
    QPushButton* cmdConsultarContacto = nullptr;
    QPushButton* cmdSalir = nullptr;
    QLabel* imglogo = nullptr;
    QLabel* PicLogo = nullptr;
    QPushButton* cmdAbrirImg = nullptr;
    QPushButton* cmdPegar = nullptr;
    QPushButton* CmdBuscar = nullptr;
    QGroupBox* frmEspera = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Escape and the close box go through the unload like any other close.
    void reject() override { close(); }

private:
    // The window's parts, built top to bottom into the window's column.
    void construirCabecera(QVBoxLayout* raiz);
    void construirEmail(QVBoxLayout* raiz);
    void construirMensaje(QVBoxLayout* raiz);
    void construirWhatsapp(QVBoxLayout* raiz);
    void construirEspera(QVBoxLayout* raiz);
    void construirEstado(QVBoxLayout* raiz);
    void registrarCajas();
    void conectar();

    FrmEnviar& m_f;
};

} // namespace tv
