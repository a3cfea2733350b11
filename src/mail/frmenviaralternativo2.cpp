#include "mail/frmenviaralternativo2.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "common/windows/dll_display.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "mail/nucleocorreo_p.h"
#include "mail/paginahtml.h"
#include "mail/smtp.h"
#include "mail/verificaemail.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "ui/fields/dll_texto.h"
#include "mail/controlesventana_p.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tv {

namespace {

// The fields of the text boxes, in the order of their array.
constexpr int kCajas = 4;
constexpr QLatin1StringView kCampos[kCajas] = {QLatin1StringView("De"), QLatin1StringView("Para"), QLatin1StringView("Asunto"),
                                               QLatin1StringView("Mensaje")};

} // namespace

// ---- the window ----

class FrmEnviarAlternativo2Ventana : public QDialog {
public:
    explicit FrmEnviarAlternativo2Ventana(FrmEnviarAlternativo2& f);

    FrmEnviarAlternativo2& m_f;
    QGroupBox* Frame5 = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdExit = nullptr;
    QLineEdit* De = nullptr;
    QLineEdit* Para = nullptr;
    QLineEdit* txtServer = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblTo = nullptr;
    QLabel* lblFrom = nullptr;
    QGroupBox* Frame3 = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QPlainTextEdit* Mensaje = nullptr;
    QLineEdit* Asunto = nullptr;
    QLineEdit* txtAttach = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* CmdAbrir = nullptr;
    QLabel* lblAttach = nullptr;
    QLabel* lblMsg = nullptr;
    QLabel* lblSubject = nullptr;
    QGroupBox* Frame4 = nullptr;
    QListWidget* lstStatus = nullptr;
    QLabel* lblProgress = nullptr;
    QLabel* lblServer = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

namespace {

using mail::controles::boton;
using mail::controles::caja;
using mail::controles::etiqueta;

} // namespace

FrmEnviarAlternativo2Ventana::FrmEnviarAlternativo2Ventana(FrmEnviarAlternativo2& f) : QDialog(nullptr), m_f(f) {
    setObjectName(QStringLiteral("FrmEnviarAlternativo2"));
    setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* raiz = new QVBoxLayout(this);

    Frame5 = new QGroupBox(QStringLiteral("Datos de email"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    auto* g5 = new QGridLayout(Frame5);
    lblFrom = etiqueta(Frame5, QStringLiteral(" De:"), "lblFrom");
    lblTo = etiqueta(Frame5, QStringLiteral("Para:"), "lblTo");
    De = caja(Frame5, nullptr, 150);
    Para = caja(Frame5, nullptr, 150);
    CmdConsultar = boton(Frame5, "CmdConsultar", QStringLiteral("[F5] Consultar"));
    cmdSend = boton(Frame5, "cmdSend", QStringLiteral("[F2] Enviar Email"));
    cmdExit = boton(Frame5, "cmdExit", QStringLiteral("[ESC] Salir"));
    txtServer = caja(Frame5);
    txtServer->setObjectName(QStringLiteral("txtServer"));
    txtServer->hide();
    Label1 = etiqueta(Frame5, QStringLiteral("SMTP"), "Label1");
    Label1->hide();
    g5->addWidget(lblFrom, 0, 0);
    g5->addWidget(De, 0, 1);
    g5->addWidget(lblTo, 1, 0);
    g5->addWidget(Para, 1, 1);
    auto* botones = new QVBoxLayout;
    botones->addWidget(CmdConsultar);
    botones->addWidget(cmdSend);
    botones->addWidget(cmdExit);
    g5->addLayout(botones, 0, 2, 2, 1);
    g5->setColumnStretch(1, 1);
    raiz->addWidget(Frame5);

    Frame3 = new QGroupBox(QStringLiteral("Mensaje"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* g3 = new QGridLayout(Frame3);
    lblSubject = etiqueta(Frame3, QStringLiteral("Asunto:"), "lblSubject");
    Asunto = caja(Frame3, nullptr, 150);
    WebBrowser1 = new QTextBrowser(Frame3);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setMinimumHeight(220);
    lblMsg = etiqueta(Frame3, QStringLiteral("Mensaje"), "lblMsg");
    Mensaje = new QPlainTextEdit(Frame3);
    Mensaje->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Mensaje->setMinimumHeight(120);
    lblAttach = etiqueta(Frame3, QStringLiteral("Adjunto"), "lblAttach");
    txtAttach = caja(Frame3);
    txtAttach->setObjectName(QStringLiteral("txtAttach"));
    txtAttach->setProperty("DataField", QStringLiteral("Adjunto"));
    cmdBrowse = boton(Frame3, "cmdBrowse", QStringLiteral("..."), QStringLiteral("Buscar"));
    CmdAbrir = boton(Frame3, "CmdAbrir", QStringLiteral("Abrir"));
    g3->addWidget(lblSubject, 0, 0);
    g3->addWidget(Asunto, 0, 1, 1, 3);
    g3->addWidget(WebBrowser1, 1, 0, 1, 4);
    g3->addWidget(lblMsg, 2, 0, Qt::AlignTop);
    g3->addWidget(Mensaje, 2, 1, 1, 3);
    g3->addWidget(lblAttach, 3, 0);
    g3->addWidget(txtAttach, 3, 1);
    g3->addWidget(cmdBrowse, 3, 2);
    g3->addWidget(CmdAbrir, 3, 3);
    g3->setColumnStretch(1, 1);
    g3->setRowStretch(1, 1);
    raiz->addWidget(Frame3, 1);

    Frame4 = new QGroupBox(QStringLiteral("Estado"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto* h4 = new QHBoxLayout(Frame4);
    lblServer = etiqueta(Frame4, QStringLiteral("Servidor SMTP"), "lblServer");
    lblProgress = etiqueta(Frame4, QStringLiteral("%"), "lblProgress");
    lstStatus = new QListWidget(Frame4);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    lstStatus->setMaximumHeight(60);
    h4->addWidget(lblServer);
    h4->addWidget(lblProgress);
    h4->addWidget(lstStatus, 1);
    raiz->addWidget(Frame4);

    QWidget* const cajas[] = {De, Para, Asunto, Mensaje};
    for (int i = 0; i < kCajas; ++i) {
        registrarElemento(cajas[i], QStringLiteral("TxtFields"), qint16(i));
        cajas[i]->setProperty("DataField", kCampos[i]);
    }

    connect(CmdConsultar, &QPushButton::clicked, this, [this] { m_f.CmdConsultar_Click(); });
    connect(cmdSend, &QPushButton::clicked, this, [this] { m_f.cmdSend_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { m_f.cmdExit_Click(); });
    connect(CmdAbrir, &QPushButton::clicked, this, [this] { m_f.CmdAbrir_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { m_f.cmdBrowse_Click(); });
    // Fixed size, as the window was drawn; it fits a 1024 x 768 screen.
    resize(760, 620);
    setFixedSize(size());
}

void FrmEnviarAlternativo2Ventana::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) {
        m_f.Form_KeyDown(113, 0);
        return;
    }
    // Escape has no key handling here: only the exit button closes the window.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

void FrmEnviarAlternativo2Ventana::closeEvent(QCloseEvent* e) {
    m_f.Form_Unload();
    e->accept();
    QDialog::closeEvent(e);
}

// ---- the object ----

FrmEnviarAlternativo2::FrmEnviarAlternativo2()
    : m_ventana([this] { return new FrmEnviarAlternativo2Ventana(*this); }, [this] { Form_Load(); }) {}

FrmEnviarAlternativo2::~FrmEnviarAlternativo2() = default;

FrmEnviarAlternativo2& frmEnviarAlternativo2() {
    static FrmEnviarAlternativo2* f = new FrmEnviarAlternativo2;
    return *f;
}

bool FrmEnviarAlternativo2::cargado() const { return m_ventana.cargada(); }
QDialog& FrmEnviarAlternativo2::ventana() { return m_ventana.obtener(); }
void FrmEnviarAlternativo2::Show(bool modal) { m_ventana.mostrar(modal); }
void FrmEnviarAlternativo2::Unload() { m_ventana.cerrar(); }

#define TV_CONTROL(tipo, nombre)            \
    tipo* FrmEnviarAlternativo2::nombre() { \
        ventana();                          \
        return m_ventana->nombre;           \
    }
TV_CONTROL(QPushButton, CmdConsultar)
TV_CONTROL(QPushButton, cmdSend)
TV_CONTROL(QPushButton, cmdExit)
TV_CONTROL(QLineEdit, txtServer)
TV_CONTROL(QLabel, Label1)
TV_CONTROL(QGroupBox, Frame3)
TV_CONTROL(QTextBrowser, WebBrowser1)
TV_CONTROL(QLineEdit, txtAttach)
TV_CONTROL(QPushButton, cmdBrowse)
TV_CONTROL(QPushButton, CmdAbrir)
TV_CONTROL(QLabel, lblAttach)
TV_CONTROL(QLabel, lblMsg)
TV_CONTROL(QLabel, lblSubject)
TV_CONTROL(QGroupBox, Frame4)
TV_CONTROL(QListWidget, lstStatus)
TV_CONTROL(QLabel, lblProgress)
TV_CONTROL(QLabel, lblServer)
#undef TV_CONTROL

QGroupBox* FrmEnviarAlternativo2::Frame5(int Index) {
    ventana();
    return Index == 0 ? m_ventana->Frame5 : nullptr;
}
QLabel* FrmEnviarAlternativo2::lblTo(int Index) {
    ventana();
    return Index == 0 ? m_ventana->lblTo : nullptr;
}
QLabel* FrmEnviarAlternativo2::lblFrom(int Index) {
    ventana();
    return Index == 0 ? m_ventana->lblFrom : nullptr;
}

QWidget* FrmEnviarAlternativo2::TxtFields(int Index) {
    ventana();
    return arreglo(m_ventana, QStringLiteral("TxtFields")).elemento(qint16(Index));
}

QWidget* FrmEnviarAlternativo2::cajaDeCampo(const QString& DataField) {
    ventana();
    // The window's own boxes are matched by their field directly: a send to many addresses reads
    // and writes them several times per message, and a look-up through the control array walks
    // every control of the window each time. Any other field takes that look-up and its notice.
    QWidget* const propias[] = {m_ventana->De, m_ventana->Para, m_ventana->Asunto, m_ventana->Mensaje};
    for (int i = 0; i < kCajas; ++i)
        if (QStringView(DataField).compare(kCampos[i], Qt::CaseInsensitive) == 0) return propias[i];
    const ArregloControles cajas = arreglo(m_ventana, QStringLiteral("TxtFields"));
    return cajas.elemento(gTextos().ClsID(DataField, cajas));
}

QString FrmEnviarAlternativo2::texto(const QString& DataField) {
    QWidget* w = cajaDeCampo(DataField);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QString();
}

void FrmEnviarAlternativo2::setTexto(const QString& DataField, const QString& valor) {
    QWidget* w = cajaDeCampo(DataField);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(valor);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(valor);
}

// ---- load and unload ----

void FrmEnviarAlternativo2::Form_Load() {
    try {
        CargarCuentaMail();
    } catch (const RuntimeError& e) {
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), QStringLiteral("CargarCuentaMail"));
    }
    AplicarEstilo(*m_ventana, true, -1);
}

void FrmEnviarAlternativo2::CargarCuentaMail() {
    // Each load reads the account afresh: the object outlives its window, and a window opened
    // after the user or the settings changed must not send with the previous account.
    const QList<ValorCuentaCorreo> valores = {{&MailServidor, "eMail_Server", "email_server"},
                                              {&MailUsuario, "email_usuario", "email_usuario"},
                                              {&MailPassword, "email_Password", "email_password", true},
                                              {&MailNombre, "Email_Nombre", "email_nombre"},
                                              {&MailServidorOtro, "email_ServerOtro", "eMail_OtroServer"},
                                              {&MailPuerto, nullptr, "email_puerto"}};
    if (LeerCuentaDelUsuario(valores)) {
        // The port by the kind of server the user's row names; the configured one only without it.
        if (igualTexto(MailServidor, QStringLiteral("OTRO"))) MailPuerto = QStringLiteral("25");
        else if (igualTexto(MailServidor, QStringLiteral("Gmail"))) MailPuerto = QStringLiteral("465");
        else if (igualTexto(MailServidor.trimmed(), QStringLiteral("Hotmail"))) MailPuerto = QStringLiteral("25");
    }
    // As the store returns them: a missing key reads as one blank.
    CompletarCuentaConAjustes(valores, false);
    Session& s = session();
    FrmEnviarAlternativo2Ventana& v = *m_ventana;
    s.gUtil->setUpWindow(&v, false);
    eMailAux::gDestinatarios = QStringList{QString()};
    v.WebBrowser1->setAcceptDrops(false);
    if (MostrarAntes) {
        v.WebBrowser1->setVisible(true);
        const QUrl url = QUrl::fromUserInput(ArchivoWeb, QString(), QUrl::AssumeLocalFile);
        if (!ArchivoWeb.isEmpty()) v.WebBrowser1->setSource(url);
    }
    if (EnvioManual) {
        v.WebBrowser1->setVisible(false);
        v.Mensaje->setVisible(true);
        v.lblMsg->setVisible(true);
    } else {
        v.Mensaje->setVisible(false);
        v.lblMsg->setVisible(false);
    }
}

void FrmEnviarAlternativo2::Form_Unload() {
    EnvioManual = false;
    m_ventana.soltar();
}

// ---- copied procedures: the main form's routines ----

QString FrmEnviarAlternativo2::ColorARGB(const QString& Color) { return FrmEnviar::ColorARGB(Color); }

void FrmEnviarAlternativo2::EnviarMail_Especial(const QString& Cuenta, const QString& Arch) {
    // The main form is filled and shown; the sender is the database login's account.
    frmEnviar().EnviarMail_Especial(Cuenta, Arch, session().gDB->gUsuario);
}

void FrmEnviarAlternativo2::AbrirAdjunto(const QString& QueArchivo, const QVariant& MostrarVentana) {
    frmEnviar().AbrirAdjunto(QueArchivo, MostrarVentana);
}

void FrmEnviarAlternativo2::CmdAbrir_Click() { AbrirAdjunto(txtAttach()->text(), 2); }

void FrmEnviarAlternativo2::CmdConsultar_Click() { setTexto(QStringLiteral("Para"), ConsultarDestinatarios()); }

void FrmEnviarAlternativo2::cmdBrowse_Click() {
    QLineEdit* c = txtAttach();
    c->setText(AgregarAdjuntosElegidos(c->text()));
}

void FrmEnviarAlternativo2::cmdExit_Click() {
    EnvioManual = false;
    Unload();
}

void FrmEnviarAlternativo2::Form_KeyDown(int KeyCode, int) {
    if (KeyCode == 113) cmdSend_Click();
}

void FrmEnviarAlternativo2::MostrarPorcentaje(int n) { lblProgress()->setText(QString::number(n) + QLatin1Char('%')); }

void FrmEnviarAlternativo2::AgregarEstado(const QString& Texto) {
    QListWidget* l = lstStatus();
    l->addItem(Texto);
    // Scrolled to the last line when the window's events next run: a scroll lays out every line,
    // and a send to many addresses adds one line per address.
    QMetaObject::invokeMethod(l, &QListWidget::scrollToBottom, Qt::QueuedConnection);
    l->setCurrentRow(-1);
}

void FrmEnviarAlternativo2::ActualizaContestado(const QString& Usuario, const QString& UIDL, const QString& CuentaEmail) {
    frmEnviar().ActualizaContestado(Usuario, UIDL, CuentaEmail);
}

void FrmEnviarAlternativo2::RegistrarEnvio(bool HayError, const QString& TextoError, const QString& CodigoActivador) {
    Q_UNUSED(TextoError);
    // A failure reads as the main form's failures do.
    const QString status = !HayError ? QStringLiteral("OK")
                                     : (CodigoActivador.isEmpty() ? QStringLiteral("ERROR AL ENVIAR: ") : CodigoActivador);
    GrabarFilaEnvio({texto(QStringLiteral("De")), texto(QStringLiteral("Para")), texto(QStringLiteral("Asunto")),
                     texto(QStringLiteral("Mensaje")), txtAttach()->text(), CodigoActivador, session().gUsuarioLogeado, TC,
                     IdComprobante, status, Cuenta, MailUsuario, QStringLiteral("E")});
}

void FrmEnviarAlternativo2::VerificaeMail(QString& Cuenta, QString& TC, const QVariant& IdComprobante, bool& PorPantalla,
                                          bool& ForzarEnvio) {
    OpcionesVerificaeMail o = OpcionesVerificaeMail::alternativo();
    o.navegador = [this] { return WebBrowser1(); };
    o.descargar = [this] { Unload(); };
    VerificaeMailCpte(frmEnviar(), o, Cuenta, TC, IdComprobante, PorPantalla, ForzarEnvio, QString());
}

QString FrmEnviarAlternativo2::GetStringFile(QString& Value, bool Force) { return FrmEnviar::GetStringFile(Value, Force); }

QString FrmEnviarAlternativo2::GetFileNameFromURL(const QString& url) { return FrmEnviar::GetFileNameFromURL(url).toString(); }

// ---- the send ----

void FrmEnviarAlternativo2::EnvioExitoso() {
    RegistrarEnvio(false, QString(), QString());
    if (!IdEvento.isEmpty()) {
        lblProgress()->clear();
        if (m_ventana) m_ventana->hide();
        return;
    }
    if (eMailAux::gDestinatarios.size() - 1 < 2 && MostrarAntes)
        MsgBox(QStringLiteral("Mensaje enviado correctamente"), vbInformation, QStringLiteral("Estado de envío"));
    lblProgress()->clear();
}

void FrmEnviarAlternativo2::ErrorEnvio(const QString& TextoError) {
    if (MostrarAntes)
        MsgBox(QStringLiteral("El envío del Email falló por las posibles razones:: ") + QStringLiteral("\r\n") + TextoError,
               vbOKOnly);
    lblProgress()->clear();
    QApplication::restoreOverrideCursor();
    cmdSend()->setEnabled(true);
    RegistrarEnvio(true, TextoError, QString());
}

void FrmEnviarAlternativo2::cmdSend_Click() {
    ventana();
    if (texto(QStringLiteral("Para")).trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe informar la cuenta del destinatario"), vbCritical, QStringLiteral("Aviso al Operador"));
        return;
    }
    const bool multiple = igualTexto(texto(QStringLiteral("Para")).trimmed(), QStringLiteral("Seleccion Multiple"));
    {
        // Every address of the send is looked at before the first message goes: one holding a line
        // break, a ">" or a blank would rewrite the server conversation.
        QStringList direcciones{MailUsuario.isEmpty() ? texto(QStringLiteral("De")) : MailUsuario};
        direcciones << (multiple ? eMailAux::gDestinatarios : texto(QStringLiteral("Para")).split(QLatin1Char(';')));
        for (const QString& d : std::as_const(direcciones))
            if (!direccionValida(d)) {
                MsgBox(AvisoDireccionNoValida(d.trimmed()), vbCritical, QStringLiteral("Aviso al Operador"));
                return;
            }
    }
    m_pagina = PaginaEnvio{};
    Dll_Display& cartel = gCartel();
    cartel.CartelInicio(QStringLiteral("Enviando Mensaje"), 0);
    bool cancelado = false;
    cartel.CartelMostrar(cancelado, LineaCartel(QStringLiteral("Enviando...")));
    bool seguir = true;
    // Every message of this send goes over one connection to the server.
    RaVedir correo;
    correo.MantenerConexion = true;
    if (!multiple) {
        seguir = enviarMensaje(correo);
    } else {
        // One message per chosen address. The message box's text is kept in a temporary page
        // while the sends run; it is deleted at the end, after an Abort too.
        QString ext = QStringLiteral("htm"), ruta;
        const QStringList lista = eMailAux::gDestinatarios;
        for (const QString& d : lista) {
            setTexto(QStringLiteral("Para"), d);
            ruta.clear();
            GenTmp(1, texto(QStringLiteral("Mensaje")), ext, ruta);
            if (!d.trimmed().isEmpty()) seguir = enviarMensaje(correo);
            GenTmp(4, QString(), ext, ruta);
            if (!seguir) break;
        }
    }
    ConexionesUltimoEnvio = correo.ConexionesAbiertas;
    EnvioManual = false;
    if (m_ventana) m_ventana->cmdSend->setEnabled(true);
    cartel.CartelCerrar();
    if (seguir && MostrarAntes) Unload();
}

namespace {

// Abort chosen in the error box of a send.
struct Abortado {};

// The server did not take the message, or the login: numbers of the error table.
constexpr int kErrNoEnviado = int(0x80040217u);
constexpr int kErrLogin = int(0x80040211u);
// libcurl's code for a login the server refused.
constexpr int kCurlLoginRechazado = 67;

int numeroDe(const RuntimeError& e) { return e.number; }

// The page of the browser as text, and where its relative sources are found (empty: not a
// local page, whose pictures are not embedded).
QString textoPagina(QTextBrowser* b, QString& carpeta) {
    const QUrl fuente = b->source();
    if (fuente.isLocalFile()) {
        QFile f(fuente.toLocalFile());
        if (f.open(QIODevice::ReadOnly)) {
            carpeta = QFileInfo(f.fileName()).absolutePath();
            return QString::fromUtf8(f.readAll());
        }
    }
    carpeta.clear();
    return b->toHtml();
}

// A picture file of the page's own folder (or one below it) that the page refers to by a relative
// path; empty for anything else: a web address, a file:// address, an absolute path, a path
// through "..", a link that leads out of the folder, or a file that does not decode as a picture.
// A page only shows its pictures: it never picks the user's other files to travel with the mail.
QString pictureLocal(const QString& carpeta, const QString& fuente) {
    if (carpeta.isEmpty() || fuente.trimmed().isEmpty()) return QString();
    const QUrl u(fuente);
    if (!u.scheme().isEmpty()) return QString(); // a web address, file://, or a drive letter
    const QString relativa = QUrl::fromPercentEncoding(fuente.toUtf8());
    if (relativa.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(relativa)) return QString();
    for (const QString& parte : relativa.split(QLatin1Char('/')))
        if (parte == QLatin1String("..")) return QString();
    const QString ruta = QDir(carpeta).absoluteFilePath(relativa);
    // The file itself, links followed, must be inside the folder.
    const QString raiz = QFileInfo(carpeta).canonicalFilePath(), real = QFileInfo(ruta).canonicalFilePath();
    if (raiz.isEmpty() || !real.startsWith(raiz + QLatin1Char('/'))) return QString();
    QImageReader lector(ruta);
    return QFileInfo(ruta).isFile() && lector.canRead() ? ruta : QString();
}

} // namespace

QString FrmEnviarAlternativo2::ajusteFaltante() const {
    if (MailUsuario.trimmed().isEmpty()) return FaltaUsuarioCorreo();
    if (igualTexto(MailServidor, QStringLiteral("Otro"))) return FaltaServidorCorreo(QStringLiteral("eMail_OtroServer"));
    if (igualTexto(MailServidor, QStringLiteral("Hotmail")) || igualTexto(MailServidor, QStringLiteral("Gmail")))
        return QString();
    return QStringLiteral("Falta el tipo de servidor de correo (Gmail, Hotmail u Otro): configúrelo en su usuario o en "
                          "el ajuste email_server.");
}

bool FrmEnviarAlternativo2::enviarMensaje(RaVedir& correo) {
    FrmEnviarAlternativo2Ventana& v = *m_ventana;
    v.cmdSend->setEnabled(false);
    v.lstStatus->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        const QString para = texto(QStringLiteral("Para")).trimmed();
        if (para.endsWith(QLatin1Char(';'))) setTexto(QStringLiteral("Para"), para.chopped(1).trimmed());
    }
    bool enviado = false;
    QString descripcion;
    // One step of the send; a failure shows its message and the error box: Retry runs the step
    // again, Ignore goes on, Abort leaves the send.
    auto paso = [&](auto&& f) -> bool {
        for (;;) {
            try {
                f();
                return true;
            } catch (const RuntimeError& e) {
                gCartel().CartelCerrar();
                const int n = numeroDe(e);
                if (n == 3749)
                    MsgBox(
                        QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta"),
                        vbCritical, QStringLiteral("Aviso al Operador"));
                else if (n == RaVedir::ErrSinConexion)
                    MsgBox(QStringLiteral(" No hay conexión a internet. Proceso cancelado."), vbCritical,
                           QStringLiteral("Error al enviar correo"));
                else if (n == RaVedir::ErrFaltanDatos)
                    MsgBox(AvisoFaltanDatos(ajusteFaltante()), vbCritical, QStringLiteral("Error al enviar correo"));
                else if (n == kErrLogin)
                    MsgBox(QStringLiteral("La dirección de correo y/o la contraseña") + QStringLiteral("\r\n") +
                               QStringLiteral("no son correctas."),
                           vbCritical, QStringLiteral(" No se envió el correo "));
                else MsgBox(e.description, vbCritical, QStringLiteral(" No se envió el correo. "));
                QApplication::restoreOverrideCursor();
                descripcion = e.description;
                const int r = MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description));
                if (r == vbRetry) {
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                    continue;
                }
                if (r == vbIgnore) return false;
                throw Abortado{};
            }
        }
    };
    try {
        // Host, port and encryption: the kind's preset, the port setting first when there is one.
        QString host, puerto = MailPuerto;
        const bool conPuerto = !MailPuerto.trimmed().isEmpty();
        if (igualTexto(MailServidor, QStringLiteral("Hotmail"))) {
            host = HostServicioPublico(MailServidor);
            if (!conPuerto) puerto = QStringLiteral("25");
        } else if (igualTexto(MailServidor, QStringLiteral("Gmail"))) {
            host = HostServicioPublico(MailServidor);
            if (!conPuerto) puerto = QStringLiteral("465");
        } else if (igualTexto(MailServidor, QStringLiteral("Otro"))) {
            host = MailServidorOtro;
            if (!conPuerto) puerto = QStringLiteral("25");
        }
        QString html, carpeta;
        paso([&] {
            // The account; the first message proves the login.
            if (!correo.Conectar(host, MailUsuario, MailPassword, qint32(puerto.trimmed().toInt())))
                throw RuntimeError(kErrLogin, correo.UltimoError);
        });
        paso([&] {
            correo.Crear();
            for (const QString& d : texto(QStringLiteral("Para")).split(QLatin1Char(';'))) correo.AgregarDestinatario(d);
            if (!MailUsuario.isEmpty()) {
                correo.Remitente = DireccionRemitente(MailUsuario, texto(QStringLiteral("De")));
                correo.NombreRemitente = MailNombre;
            } else {
                correo.Remitente = texto(QStringLiteral("De")).trimmed();
            }
            correo.Motivo = texto(QStringLiteral("Asunto"));
        });
        paso([&] {
            // The page as it is sent: local pictures point to their parts; the browser keeps
            // showing the page from its files. The page is the same for every address of a send,
            // so it is read and its pictures looked up once.
            const QString texto = textoPagina(v.WebBrowser1, carpeta);
            if (!m_pagina.lista || m_pagina.texto != texto || m_pagina.carpeta != carpeta) {
                m_pagina = PaginaEnvio{texto, carpeta, QString(), {}, true};
                PaginaHtml pagina(texto);
                const QString ruta = pictureLocal(carpeta, pagina.fondo());
                if (!ruta.isEmpty()) m_pagina.partes.append({-1, ruta, QStringLiteral("BackGround")});
                for (int i = 0; i < pagina.imagenes(); ++i) {
                    const QString r = pictureLocal(carpeta, pagina.src(i));
                    if (r.isEmpty()) continue;
                    const QString nombre = GetFileNameFromURL(QUrl::fromLocalFile(r).toString(QUrl::FullyEncoded));
                    if (!nombre.isEmpty()) m_pagina.partes.append({i, r, nombre + QString::number(i)});
                }
                for (const PaginaEnvio::Parte& p : std::as_const(m_pagina.partes)) {
                    if (p.imagen < 0) pagina.setFondo(QStringLiteral("cid:BackGround"));
                    else pagina.setSrc(p.imagen, QStringLiteral("cid:") + p.cid);
                }
                m_pagina.html = pagina.html();
            }
            // A picture that does not join this message keeps its own address in the page.
            QList<bool> unidas;
            for (const PaginaEnvio::Parte& p : std::as_const(m_pagina.partes)) unidas << correo.Relacionar(p.ruta, p.cid);
            if (!unidas.contains(false)) {
                html = m_pagina.html;
            } else {
                PaginaHtml pagina(texto);
                for (int k = 0; k < m_pagina.partes.size(); ++k) {
                    if (!unidas[k]) continue;
                    const PaginaEnvio::Parte& p = m_pagina.partes[k];
                    if (p.imagen < 0) pagina.setFondo(QStringLiteral("cid:BackGround"));
                    else pagina.setSrc(p.imagen, QStringLiteral("cid:") + p.cid);
                }
                html = pagina.html();
            }
            correo.MensajeHTML = html;
        });
        paso([&] {
            const QString adjuntos = v.txtAttach->text();
            if (adjuntos.isEmpty()) return;
            for (const QString& a : adjuntos.split(QLatin1Char(';'))) {
                if (a.trimmed().isEmpty()) continue;
                if (!correo.Adjuntar(a.trimmed())) throw RuntimeError(53, correo.UltimoError);
            }
        });
        enviado = paso([&] {
            if (!correo.Enviar())
                throw RuntimeError(correo.UltimoCodigo == kCurlLoginRechazado ? kErrLogin : kErrNoEnviado, correo.UltimoError);
        });
        QApplication::restoreOverrideCursor();
        if (enviado) {
            v.lstStatus->clear();
            AgregarEstado(QStringLiteral("Mensaje enviado!"));
            ActualizaContestado(session().gDB->gUsuario, eMailAux::gUIDL, eMailAux::gCuentaEmail);
            seEnvio = true;
            EnvioExitoso();
        } else {
            seEnvio = false;
            MsgBox(descripcion, vbCritical, QStringLiteral(" Error al enviar el amil "));
            ErrorEnvio(descripcion);
        }
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const Abortado&) {
        QApplication::restoreOverrideCursor();
        return false;
    }
}

} // namespace tv
