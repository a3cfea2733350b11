#pragma once
// The mail and WhatsApp composer. One object for the whole run (frmEnviar()): its variables keep
// their values when the window closes, so each caller sets every variable it relies on. The
// window itself (its boxes, buttons and toolbar) is made by the first touch of a control and the
// load runs then, before the caller writes its own values; closing the window destroys it and
// the next touch makes a fresh one with empty boxes.
//
// Callers open it in this order: EnvioManual = true, fill the boxes (the first touch loads the
// window), ArchivoWeb empty, WebBrowser1 hidden, show. F2 or the toolbar's "Enviar" checks the
// subject and hands the mail to the installed transport (mail/transporte.h).
#include <QImage>
#include <QObject>
#include "mail/ventanacorreo.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QCheckBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProcess;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class QWidget;

class UtilLum;

namespace tv {

class FrmEnviarVentana;
class RaVedir;

class FrmEnviar : public QObject {
    Q_OBJECT
public:
    FrmEnviar();
    ~FrmEnviar() override;

    // ---- public variables (set by callers) ----
    bool EnvioManual = false;
    QString ArchivoWeb;
    bool MostrarAntes = false;
    QString archAdjunto;
    QString TC, IdComprobante, Cuenta;
    QString IdEvento;
    bool pSalir = false;
    bool pSilencioso = false;

    // ---- form-level state ----
    QString GeneraLinkPresupuesto;
    bool SalidaWhatsapp = false;
    // The sending account, reloaded at every load.
    QString MailServidor, MailUsuario, MailPassword, MailServidorOtro, MailDe;
    // The https link of the last uploaded document, or the upload's error line.
    QString LinkWeb;

    // ---- the window ----
    // True while the window exists (loaded and not yet unloaded).
    bool cargado() const;
    // The window, made and loaded when it is not there (the first touch of a control).
    QDialog& ventana();
    void Show(bool modal = false);
    // Closes the window as its close box does (the unload runs).
    void Unload();

    // ---- controls (each one a touch: it loads the window) ----
    UtilLum* UtilLum1();
    QCheckBox* ChkAutomatico();
    QRadioButton* optMetodoEnvio(int Index);
    QLabel* lblinfo2();
    QLabel* Image1();
    QLabel* Image2();
    QLabel* LblMailWSapp();
    // The boxes De (0), Para (1), Asunto (2), Mensaje (3, several lines) and RutaImagen (4).
    QWidget* txtFields(int Index);
    QLineEdit* TxtNombre();
    QLineEdit* TxtCargo();
    QLineEdit* TxtTelefono();
    QPushButton* CmdConsultar();
    QPushButton* cmdExit();
    QPushButton* cmdSend();
    QLineEdit* txtAttach();
    QPushButton* cmdBrowse();
    QPushButton* CmdAbrir();
    QTextBrowser* WebBrowser1();
    QLabel* lblProgress();
    QListWidget* lstStatus();
    QGroupBox* frameWhatsapp();
    QLineEdit* txtParaWhatsapp();
    QPlainTextEdit* txtMensajeWhatsapp();
    QPushButton* CmdCopiar();
    QLabel* lblAviso();
    QPushButton* cmdEnviarWhatsapp();
    QPushButton* cmdConsultarContacto();
    QPushButton* cmdSalir();
    QLabel* imglogo();
    QLabel* PicLogo();
    QPushButton* cmdAbrirImg();
    QPushButton* cmdPegar();
    QPushButton* CmdBuscar();
    QGroupBox* frmEspera();

    // The text of a box found by its DataField ("De", "Para", "Asunto", "Mensaje", "RutaImagen").
    QString texto(const QString& DataField);
    void setTexto(const QString& DataField, const QString& valor);

    // ---- opening, loading and sending ----
    // Puts the user's saved body, or the signature, into an empty message box.
    void CargaMensaje();
    // Checks the subject and hands the mail to the transport.
    void cmdSend_Click();
    void cmdExit_Click();
    void cmdSalir_Click();
    void CmdAbrir_Click();
    void AbrirAdjunto(const QString& QueArchivo, const QVariant& MostrarVentana);
    void CmdCopiar_Click();
    void Image1_Click();
    void Image2_Click();
    void imglogo_DblClick();
    void cmdAbrirImg_Click();
    // "#RRGGBB" of a colour number (red in the low byte).
    static QString ColorARGB(const QString& Color);
    // Opens the window on an HTML page for an account; a page that cannot be read is reported.
    // `UsuarioRemitente` names the ta_usuarios row whose address goes into De (empty: the logged user).
    void EnviarMail_Especial(const QString& Cuenta, const QString& Arch, const QString& UsuarioRemitente = QString());
    // No effect: the window deletes no temporary page.
    void Rtf_Html_EliminarTemp(const QString& ruta);
    // The form's key-down (Windows key codes: 113 F2, 116 F5, 27 Esc).
    void Form_KeyDown(int KeyCode, int Shift = 0);
    // The toolbar's click, by tag.
    void UtilLum1_click(const QString& BTag);
    // The loss of focus of a box of txtFields.
    void txtFields_LostFocus(int Index);
    // The addresses the mail goes to: the addresses chosen in the multi-select consult when the
    // Para box says "Seleccion Multiple", else the Para box split on ";" (blanks dropped).
    QStringList destinatarios();

    // ---- the voucher mail and the attachment button (frmenviar_verificaemail.cpp) ----
    // One voucher of the account exported as the attachment, the form filled from the type's
    // template (or the settings when ForzarEnvio), then sent at once or shown modally.
    void VerificaeMail(QString& Cuenta, QString& TC, const QVariant& IdComprobante, bool& PorPantalla, bool& ForzarEnvio,
                       const QString& eMailFijo = QString());
    void cmdBrowse_Click();

    // ---- the send log ----
    void RegistrarEnvio(bool& HayError, QString& TextoError, QString& CodigoActivador, const QVariant& esWhatsapp);
    void ActualizaContestado(const QString& Usuario, const QString& UIDL, const QString& CuentaEmail);
    void EnvioExitoso();
    void EnvioFallido();
    void ErrorEnvio(QString& TextoError);
    void MostrarPorcentaje(int& n);
    void AgregarEstado(QString& Texto);

    // ---- the recipient's contact ----
    void VerificarContacto();
    void GrabarContacto(QString& EMail, QString& Cuenta, QString& NombreCuenta);
    qint32 ObtenerIdContacto(const QVariant& EMail);
    void CmdConsultar_Click();
    void cmdConsultarContacto_Click();

    // ---- files and processes ----
    static QString GetWindowsTempFolder();
    static QString TempFilePath(const QString& prefix, QString Ext);
    // Raise RuntimeError when the file cannot be written.
    static void SaveUtf8(const QString& FilePath, const QString& txt);
    static void AppendLogFile(const QString& logPath, const QString& s);
    // Appends to `salida` and `errores` the complete lines the program wrote since the last call,
    // each with CR LF; never waits: a silent program returns at once. Once the program has ended,
    // a last line without its break is read too.
    static void LeerSalidaProceso(QProcess& proceso, QString& salida, QString& errores);

    // ---- the document upload to the web server (frmenviar_ftp.cpp) ----
    // Publishes a document by FTP and leaves its https link (or an error line) in LinkWeb. Writes
    // back "DOCUMENTO_TMP" into an empty name, the extension without dots, true into MantenerNombre
    // for a contract. Its result is always empty.
    QString uploadAdjuntoWeb(QString& archivoOriginal, QString& nombreArchivo, QString& Ext, bool& MantenerNombre,
                             bool EsContrato, bool EsPresupuesto);
    // Whether a HEAD request for the address answers 2xx.
    static bool ExisteArchivoHTTPS(const QString& sURL);
    // Writes one line (CR LF) into a text file, emptied first when NoAgrega; errors are ignored.
    static QVariant crearArchivo(const QString& ruta, const QString& dato, bool NoAgrega);

    // ---- the budget link (frmenviar_enlaces.cpp) ----
    // The caption of the budget link.
    static const QString kLeyendaPresupuesto;
    // CambiarLink true: the budget anchor of the body is written again for the recipient's
    // contact (only for a "PR" voucher with "GeneralinkPrespuesto" "SI"; otherwise the body stays
    // as it is). False: the voucher is printed into files (when Archivo is empty; both paths come
    // back; a voucher that cannot be prepared stops everything, the clerk told), its PDF uploaded
    // to the account's budget folder and registered once per account and budget, and the body
    // becomes the anchor alone with the attachment shown. Without the
    // help-desk site no anchor is written (the body stays) and the clerk is told once a showing.
    void ObtenerLink(QString& Suc, QString& Nro, QString& Letra, bool CambiarLink, QString& Archivo, QString& ArchivoAdjunto);
    // A file name from a web address decoded: "+" a blank when Force, "%XX" the Windows code
    // page's character ("%" without two hexadecimal digits stays), "/" a backslash; Value gets
    // that text, the result has "_" for blanks.
    static QString GetStringFile(QString& Value, bool Force);
    // The decoded name after the last "/", or no value when there is none.
    static QVariant GetFileNameFromURL(const QString& url);

    // ---- the WhatsApp page (frmenviar_whatsapp.cpp) ----
    // 1 WhatsApp (uploads the attachments and composes the WhatsApp text), anything else e-mail.
    void optMetodoEnvio_Click(int Index);
    // Opens the WhatsApp web client's send page in the browser and logs the send.
    void cmdEnviarWhatsapp_Click();
    void CmdBuscar_Click();
    void cmdPegar_Click();
    void AsignarFoto(const QString& Imagen);
    void Escalar_Imagen(const QImage& Img1, QLabel* Destino);
    // Makes the thumbnail of the saved picture and uploads it; Tmp comes back as the thumbnail.
    void GeneraThumb(QString& Tmp, const QString& id);
    // Where the WhatsApp pictures are kept: "IMAGENES" in the user's data folder.
    static QString carpetaImagenes();

    // ---- the send (frmenviar_envio.cpp, frmenviar_outlook.cpp) ----
    // Sends what the form holds through the sending account's SMTP server, or the Outlook bridge
    // program when "eMail_Outlook" says "SI". Always false (nobody reads it).
    bool EnviarPyMail();
    // The SMTP sender of one send (null when it cannot be made).
    static std::unique_ptr<RaVedir> getPyMail();
    // The success routine under the name the send routines use.
    void EnvioCorrecto() { EnvioExitoso(); }
    // The text in double quotes, its own double quotes doubled (a value on the bridge's log line).
    static QString EntreComillas(const QString& texto);
    // The body with the first existing style sheet of the attachment list (";" or "," between
    // files) copied into it; unchanged without one. An unreadable sheet raises RuntimeError.
    static QString IncrustarEstilos(const QString& cuerpo, const QString& adjuntos);
    // The report classes of the suite's HTML written as inline styles, and "&nbsp" completed.
    static QString ClasesAEstilos(const QString& cuerpo);
    // The whole file read as UTF-8; raises RuntimeError when it cannot be read.
    static QString LeerArchivoUtf8(const QString& ruta);
    // The longest wait for the bridge program, in ms.
    int EsperaOutlookMs = 60000;

    // ---- the HTTPS upload (frmenviar_https.cpp) ----
    // Sends one file as a multipart form upload to sURL with the destination path in the query.
    // True when the server answered 200; otherwise the user was told why.
    bool SubirArchivoHTTPS(const QString& sURL, const QString& sRutaArchivo, const QString& sRutaDestino);
    // The text as a query value: letters (accented ones too), digits and "-_.!" as they are, a
    // blank "+", anything else "%" and the two hex digits of its Windows-1252 code.
    static QString URLEncode(const QString& str);

signals:
    // The window is being unloaded (closed by any road): its boxes can still be read.
    void descargado();

private:
    friend class FrmEnviarVentana;
    struct DestinoSmtp {
        QString host;
        qint32 puerto = 0;
    };
    // Host and port by the account's server kind and the key "email_puerto".
    DestinoSmtp destinoSmtp() const;
    // What the sending account lacks, naming the setting that supplies it; empty when nothing.
    QString ajusteFaltante() const;
    void EnviarDesdeOutLook();
    bool m_enviando = false;
    void Form_Load();
    void Form_Unload();
    void CargarCuentaMail();
    void prepararVista();
    // A placeholder shown in grey, or a value in the window-text colour.
    void mostrarContacto(QLineEdit* caja, const QString& valor, const QString& marcador);
    static QString valorContacto(const QLineEdit* caja, const QString& marcador);
    void contactoFoco(QLineEdit* caja, bool entra);
    // The contact boxes that show their placeholder, drawn grey again.
    void marcadoresEnGris();
    void ObtenerLinkRefresco();
    bool linkPresupuestoHabilitado() const;
    // The budget anchor for the contact; empty (the clerk told) when no link can be made.
    QString anclaPresupuesto(const QString& idContacto);
    bool m_avisoSinSitio = false; // told already, this showing, that the link has no site
    void AjustarProporcion(float w, float h, float W, float H, float& anchoFinal, float& altoFinal);
    void ReducirLado(float& lado, float& otroLado, float cantidad);
    void agregarLinkImagen();
    void mostrarImagen(const QString& ruta);

    bool m_cargando = false;
    QImage m_imagen; // the picture the hidden image holds
    // Last, so that the window goes before the rest of the form.
    VentanaCorreo<FrmEnviarVentana> m_ventana;
};

// The one instance, made on first use.
FrmEnviar& frmEnviar();

} // namespace tv
