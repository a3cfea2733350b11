#pragma once
// The second mail window: one HTML page (the one its browser shows) sent straight to the user's
// SMTP server with the pictures of the page's own folder embedded and the attachment box's files
// attached, once, or once per address chosen in the consult ("Seleccion Multiple"). Every send
// leaves a row in the send log. One object for the whole run (frmEnviarAlternativo2()); its window
// is made by the first touch of a control, as the main mail form's.
//
// Its consult, attachment button, log row, AbrirAdjunto, GetStringFile and voucher mail are the
// main form's routines; EnviarMail_Especial and VerificaeMail fill and show the main form.
#include <QObject>
#include "mail/ventanacorreo.h"
#include <QString>
#include <QVariant>

class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QWidget;

namespace tv {

class FrmEnviarAlternativo2Ventana;
class RaVedir;

class FrmEnviarAlternativo2 : public QObject {
    Q_OBJECT
public:
    FrmEnviarAlternativo2();
    ~FrmEnviarAlternativo2() override;

    // ---- public variables ----
    QString IdEvento;
    bool desdeTablero = false;
    QString NroOT;
    bool seEnvio = false;
    bool MostrarAntes = false;
    QString ArchivoWeb;
    QString TC, IdComprobante, Cuenta;
    bool EnvioManual = false;
    // The connections to the server the last send opened (one for all its messages).
    long ConexionesUltimoEnvio = 0;

    // ---- the sending account, read at load ----
    QString MailServidor, MailUsuario, MailPassword, MailNombre, MailServidorOtro, MailPuerto;

    // ---- the window ----
    bool cargado() const;
    QDialog& ventana();
    void Show(bool modal = false);
    void Unload();

    QGroupBox* Frame5(int Index = 0);
    QPushButton* CmdConsultar();
    QPushButton* cmdSend();
    QPushButton* cmdExit();
    // The boxes De (0), Para (1), Asunto (2) and Mensaje (3, several lines).
    QWidget* TxtFields(int Index);
    QLineEdit* txtServer();
    QLabel* Label1();
    QLabel* lblTo(int Index = 0);
    QLabel* lblFrom(int Index = 0);
    QGroupBox* Frame3();
    QTextBrowser* WebBrowser1();
    QLineEdit* txtAttach();
    QPushButton* cmdBrowse();
    QPushButton* CmdAbrir();
    QLabel* lblAttach();
    QLabel* lblMsg();
    QLabel* lblSubject();
    QGroupBox* Frame4();
    QListWidget* lstStatus();
    QLabel* lblProgress();
    QLabel* lblServer();

    // The text of a box by its DataField ("De", "Para", "Asunto", "Mensaje").
    QString texto(const QString& DataField);
    void setTexto(const QString& DataField, const QString& valor);

    // ---- public procedures ----
    static QString ColorARGB(const QString& Color);
    void EnviarMail_Especial(const QString& Cuenta, const QString& Arch);
    void AbrirAdjunto(const QString& QueArchivo, const QVariant& MostrarVentana);
    void cmdSend_Click();
    void ActualizaContestado(const QString& Usuario, const QString& UIDL, const QString& CuentaEmail);
    void RegistrarEnvio(bool HayError, const QString& TextoError, const QString& CodigoActivador);
    void VerificaeMail(QString& Cuenta, QString& TC, const QVariant& IdComprobante, bool& PorPantalla, bool& ForzarEnvio);
    static QString GetStringFile(QString& Value, bool Force);

    // ---- handlers ----
    void CmdAbrir_Click();
    void CmdConsultar_Click();
    void cmdExit_Click();
    void cmdBrowse_Click();
    // Windows key codes: only 113 (F2) does something.
    void Form_KeyDown(int KeyCode, int Shift = 0);
    void MostrarPorcentaje(int n);
    void AgregarEstado(const QString& Texto);

    // The file name at the end of an address, decoded, blanks as "_"; empty without a "/".
    static QString GetFileNameFromURL(const QString& url);

private:
    friend class FrmEnviarAlternativo2Ventana;
    void Form_Load();
    void Form_Unload();
    void CargarCuentaMail();
    // What the sending account lacks, naming the setting that supplies it; empty when nothing.
    QString ajusteFaltante() const;
    // The text box of a field: De, Para, Asunto or Mensaje.
    QWidget* cajaDeCampo(const QString& DataField);
    // One message to what the Para box holds, on the send's one connection; false when Abort was
    // chosen in the error box.
    bool enviarMensaje(RaVedir& correo);
    void EnvioExitoso();
    void ErrorEnvio(const QString& TextoError);

    // The page of the send being made, read once for all its addresses: its text and folder, the
    // local pictures found for it (path and part name; the background's name is empty) and the
    // page as sent when every one of them travels.
    struct PaginaEnvio {
        QString texto, carpeta, html;
        struct Parte {
            int imagen; // -1: the background
            QString ruta, cid;
        };
        QList<Parte> partes;
        bool lista = false;
    };
    PaginaEnvio m_pagina;

    VentanaCorreo<FrmEnviarAlternativo2Ventana> m_ventana;
};

FrmEnviarAlternativo2& frmEnviarAlternativo2();

} // namespace tv
