#include "mail/frmenviarventana.h"
#include "controls/toolbar/utillum.h"
#include "mail/controlesventana_p.h"
#include "mail/frmenviar.h"
#include "ui/registro/controles.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tv {

namespace {

using mail::controles::boton;
using mail::controles::caja;
using mail::controles::etiqueta;

// Windows key code of a Qt key, for the form's key-down.
int codigoTecla(int k) {
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    if (k == Qt::Key_Escape) return 27;
    if (k == Qt::Key_Up) return 38;
    if (k == Qt::Key_Down) return 40;
    return k;
}

} // namespace

FrmEnviarVentana::FrmEnviarVentana(FrmEnviar& f) : QDialog(nullptr), m_f(f) {
    setObjectName(QStringLiteral("FrmEnviar"));
    setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // 12045 x 10185 twips at 15 twips a pixel; the layout may ask for a little more.
    resize(803, 679);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 4, 8, 8);

    construirCabecera(raiz);
    construirEmail(raiz);
    construirMensaje(raiz);
    construirWhatsapp(raiz);
    construirEspera(raiz);
    construirEstado(raiz);
    registrarCajas();

    // The window sees every key before the focused control; the Para box's loss of focus and the
    // contact boxes' focus are its events too.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    conectar();
}

// The toolbar and the sending method.
void FrmEnviarVentana::construirCabecera(QVBoxLayout* raiz) {
    auto* cab = new QHBoxLayout;
    UtilLum1 = new UtilLum(this);
    UtilLum1->setObjectName(QStringLiteral("UtilLum1"));
    UtilLum1->InitProperties();
    UtilLum1->setMinimumHeight(57);
    UtilLum1->setMaximumHeight(64);
    cab->addWidget(UtilLum1, 1);
    Frame1 = new QGroupBox(QStringLiteral("Método de envío"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFlat(true);
    auto* lf1 = new QHBoxLayout(Frame1);
    ChkAutomatico = new QCheckBox(QStringLiteral("ENVIO AUTOMATICO"), Frame1);
    ChkAutomatico->setObjectName(QStringLiteral("ChkAutomatico"));
    ChkAutomatico->setToolTip(QStringLiteral("No pide confirmacion"));
    lf1->addWidget(ChkAutomatico);
    optMetodoEnvio[0] = new QRadioButton(QStringLiteral("Email"), Frame1);
    optMetodoEnvio[1] = new QRadioButton(QStringLiteral("Whatsapp"), Frame1);
    for (int i = 0; i < 2; ++i) {
        registrarElemento(optMetodoEnvio[i], QStringLiteral("optMetodoEnvio"), qint16(i));
        optMetodoEnvio[i]->hide();
        lf1->addWidget(optMetodoEnvio[i]);
    }
    optMetodoEnvio[0]->setChecked(true);
    lblinfo2 = etiqueta(Frame1, QStringLiteral("USA OUTLOOK "), "lblinfo2");
    lblinfo2->hide();
    lf1->addWidget(lblinfo2);
    Image2 = etiqueta(Frame1, QString(), "Image2");
    Image2->setToolTip(QStringLiteral("Email"));
    Image2->hide();
    Image1 = etiqueta(Frame1, QString(), "Image1");
    Image1->setToolTip(QStringLiteral("Whatsapp"));
    Image1->hide();
    lf1->addWidget(Image2);
    lf1->addWidget(Image1);
    cab->addWidget(Frame1);
    raiz->addLayout(cab);
    LblMailWSapp = etiqueta(this, QStringLiteral("..."), "LblMailWSapp");
    raiz->addWidget(LblMailWSapp);
}

// The e-mail page: sender, recipient and contact.
void FrmEnviarVentana::construirEmail(QVBoxLayout* raiz) {
    Frame5 = new QGroupBox(QStringLiteral("Datos de email"), this);
    Frame5->setObjectName(QStringLiteral("Frame5(0)"));
    auto* g5 = new QGridLayout(Frame5);
    De = caja(Frame5, "De", 150);
    Para = caja(Frame5, "Para", 150);
    De->setObjectName(QString());
    Para->setObjectName(QString());
    // The sender box is grey: the sending account proposes it.
    fijarColor(De, "BackColor", vbRGB(224, 224, 224));
    g5->addWidget(etiqueta(Frame5, QStringLiteral("De")), 0, 0);
    g5->addWidget(De, 0, 1, 1, 3);
    g5->addWidget(etiqueta(Frame5, QStringLiteral("Para")), 1, 0);
    g5->addWidget(Para, 1, 1, 1, 3);
    TxtNombre = caja(Frame5, "TxtNombre");
    TxtNombre->setToolTip(QStringLiteral("Nombre del contacto"));
    TxtCargo = caja(Frame5, "TxtCargo");
    TxtCargo->setToolTip(QStringLiteral("Cargo"));
    TxtTelefono = caja(Frame5, "TxtTelefono");
    TxtTelefono->setToolTip(QStringLiteral("Telefono"));
    g5->addWidget(etiqueta(Frame5, QStringLiteral("Contacto")), 2, 0);
    g5->addWidget(TxtNombre, 2, 1);
    g5->addWidget(TxtCargo, 2, 2);
    g5->addWidget(TxtTelefono, 2, 3);
    g5->setColumnStretch(1, 2);
    g5->setColumnStretch(2, 1);
    g5->setColumnStretch(3, 1);
    raiz->addWidget(Frame5);
    CmdConsultar = boton(this, "CmdConsultar", QStringLiteral("[F5] Consultar"));
    cmdExit = boton(this, "cmdExit", QStringLiteral("[ESC] Salir"));
    cmdSend = boton(this, "cmdSend", QStringLiteral("[F2] Enviar Email"));
    for (QPushButton* b : {CmdConsultar, cmdExit, cmdSend}) b->hide();
}

// The message: subject, attachment and text.
void FrmEnviarVentana::construirMensaje(QVBoxLayout* raiz) {
    Frame3 = new QGroupBox(QStringLiteral("Mensaje"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* v3 = new QVBoxLayout(Frame3);
    auto* g3 = new QGridLayout;
    Asunto = caja(Frame3, "Asunto", 250);
    Asunto->setObjectName(QString());
    g3->addWidget(etiqueta(Frame3, QStringLiteral("Asunto")), 0, 0);
    g3->addWidget(Asunto, 0, 1, 1, 3);
    txtAttach = caja(Frame3, "txtAttach");
    txtAttach->setProperty("DataField", QStringLiteral("Adjunto"));
    fijarColor(txtAttach, "BackColor", vbRGB(192, 255, 192));
    cmdBrowse = boton(Frame3, "cmdBrowse", QStringLiteral("Agregar"), QStringLiteral("Buscar"));
    CmdAbrir = boton(Frame3, "CmdAbrir", QStringLiteral("Abrir"), QStringLiteral("Abrir"));
    g3->addWidget(etiqueta(Frame3, QStringLiteral("Adjunto")), 1, 0);
    g3->addWidget(txtAttach, 1, 1);
    g3->addWidget(cmdBrowse, 1, 2);
    g3->addWidget(CmdAbrir, 1, 3);
    g3->setColumnStretch(1, 1);
    v3->addLayout(g3);
    WebBrowser1 = new QTextBrowser(Frame3);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setAcceptDrops(false);
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->hide();
    v3->addWidget(WebBrowser1, 3);
    Mensaje = new QPlainTextEdit(Frame3);
    Mensaje->setFont(QFont(QStringLiteral("Arial"), 8));
    Mensaje->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v3->addWidget(Mensaje, 1);
    raiz->addWidget(Frame3, 1);
}

// The WhatsApp page (shown instead of the e-mail boxes).
void FrmEnviarVentana::construirWhatsapp(QVBoxLayout* raiz) {
    frameWhatsapp = new QGroupBox(QStringLiteral("Datos de Whatsapp"), this);
    frameWhatsapp->setObjectName(QStringLiteral("frameWhatsapp"));
    auto* gw = new QGridLayout(frameWhatsapp);
    txtParaWhatsapp = caja(frameWhatsapp, "txtParaWhatsapp", 150);
    gw->addWidget(etiqueta(frameWhatsapp, QStringLiteral("Para")), 0, 0);
    gw->addWidget(txtParaWhatsapp, 0, 1, 1, 2);
    txtMensajeWhatsapp = new QPlainTextEdit(frameWhatsapp);
    txtMensajeWhatsapp->setObjectName(QStringLiteral("txtMensajeWhatsapp"));
    txtMensajeWhatsapp->setProperty("MaxLength", 10000);
    gw->addWidget(txtMensajeWhatsapp, 1, 0, 1, 3);
    CmdCopiar = boton(frameWhatsapp, "CmdCopiar", QStringLiteral("Copiar mensaje"),
                      QStringLiteral("copiar el mensaje a memoria"));
    lblAviso = etiqueta(frameWhatsapp, QStringLiteral("COPIADO"), "lblAviso");
    fijarColor(lblAviso, "ForeColor", vbWhite);
    fijarColor(lblAviso, "BackColor", vbRGB(255, 128, 128));
    setBackStyle(lblAviso, 1);
    lblAviso->hide();
    gw->addWidget(CmdCopiar, 2, 0);
    gw->addWidget(lblAviso, 2, 1);
    RutaImagen = caja(frameWhatsapp, "RutaImagen");
    RutaImagen->setObjectName(QString());
    RutaImagen->hide();
    imglogo = etiqueta(frameWhatsapp, QString(), "imglogo");
    imglogo->hide();
    PicLogo = etiqueta(frameWhatsapp, QString(), "PicLogo");
    // A fixed box: the picture is drawn once at this size, fitted and centred.
    PicLogo->setFixedSize(360, 150);
    PicLogo->setFrameShape(QFrame::Box);
    cmdAbrirImg = boton(frameWhatsapp, "cmdAbrirImg", QStringLiteral("Abrir"), QStringLiteral("Abrir URL"));
    cmdPegar = boton(frameWhatsapp, "cmdPegar", QStringLiteral("Pegar imagen"));
    CmdBuscar = boton(frameWhatsapp, "CmdBuscar", QStringLiteral("Buscar"));
    auto* hImg = new QHBoxLayout;
    hImg->addWidget(PicLogo);
    auto* lado = new QVBoxLayout;
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdAbrirImg);
    botones->addWidget(cmdPegar);
    botones->addWidget(CmdBuscar);
    botones->addStretch(1);
    lado->addLayout(botones);
    for (const QString& aviso : {QStringLiteral("Si lo desea, puede pegar una imagen."),
                                 QStringLiteral("Al pegar o buscar una imagen, se adjuntara automáticamente al mensaje.")}) {
        QLabel* l = etiqueta(frameWhatsapp, aviso);
        l->setWordWrap(true);
        lado->addWidget(l);
    }
    lado->addStretch(1);
    hImg->addLayout(lado, 1);
    gw->addLayout(hImg, 3, 0, 1, 3);
    gw->setRowStretch(1, 1);
    cmdEnviarWhatsapp = boton(frameWhatsapp, "cmdEnviarWhatsapp", QStringLiteral("[F2] Enviar Mensaje"));
    cmdConsultarContacto = boton(frameWhatsapp, "cmdConsultarContacto", QStringLiteral("[F5] Consultar"));
    cmdSalir = boton(frameWhatsapp, "cmdSalir", QStringLiteral("[ESC] Salir"));
    for (QPushButton* b : {cmdEnviarWhatsapp, cmdConsultarContacto, cmdSalir}) b->hide();
    frameWhatsapp->hide();
    raiz->addWidget(frameWhatsapp, 1);
}

// The notice shown while a file goes up.
void FrmEnviarVentana::construirEspera(QVBoxLayout* raiz) {
    frmEspera = new QGroupBox(this);
    frmEspera->setObjectName(QStringLiteral("frmEspera"));
    fijarColor(frmEspera, "BackColor", vbRGB(255, 255, 192));
    auto* ve = new QVBoxLayout(frmEspera);
    ve->addWidget(etiqueta(frmEspera, QStringLiteral("SUBIENDO ARCHIVO")));
    ve->addWidget(etiqueta(frmEspera, QStringLiteral("Aguarde por favor")));
    ve->addWidget(etiqueta(frmEspera, QStringLiteral("Al enviar mensaje, el sistema pedirá que tenga abierto WhatsApp Web")));
    frmEspera->hide();
    raiz->addWidget(frmEspera);
}

// The status: progress and the list of what was done.
void FrmEnviarVentana::construirEstado(QVBoxLayout* raiz) {
    Frame4 = new QGroupBox(QStringLiteral("Estado"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto* h4 = new QHBoxLayout(Frame4);
    lblProgress = etiqueta(Frame4, QStringLiteral("%"), "lblProgress");
    lblProgress->setMinimumWidth(40);
    lstStatus = new QListWidget(Frame4);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    lstStatus->setMaximumHeight(48);
    h4->addWidget(lblProgress);
    h4->addWidget(lstStatus, 1);
    raiz->addWidget(Frame4);
}

// The boxes the routines find by their column.
void FrmEnviarVentana::registrarCajas() {
    QWidget* cajas[] = {De, Para, Asunto, Mensaje, RutaImagen};
    const char* campos[] = {"De", "Para", "Asunto", "Mensaje", "RutaImagen"};
    for (int i = 0; i < 5; ++i) {
        cajas[i]->setObjectName(QString());
        registrarElemento(cajas[i], QStringLiteral("txtFields"), qint16(i));
        cajas[i]->setProperty("DataField", QLatin1String(campos[i]));
    }
}

// The controls' events, handed to the form.
void FrmEnviarVentana::conectar() {
    connect(UtilLum1, &UtilLum::click, this, [this](const QString& t) { m_f.UtilLum1_click(t); });
    connect(CmdAbrir, &QPushButton::clicked, this, [this] { m_f.CmdAbrir_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { m_f.cmdBrowse_Click(); });
    connect(CmdCopiar, &QPushButton::clicked, this, [this] { m_f.CmdCopiar_Click(); });
    connect(cmdAbrirImg, &QPushButton::clicked, this, [this] { m_f.cmdAbrirImg_Click(); });
    connect(cmdSend, &QPushButton::clicked, this, [this] { m_f.cmdSend_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { m_f.cmdExit_Click(); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] { m_f.cmdSalir_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { m_f.CmdConsultar_Click(); });
    connect(cmdEnviarWhatsapp, &QPushButton::clicked, this, [this] { m_f.cmdEnviarWhatsapp_Click(); });
    connect(cmdPegar, &QPushButton::clicked, this, [this] { m_f.cmdPegar_Click(); });
    connect(CmdBuscar, &QPushButton::clicked, this, [this] { m_f.CmdBuscar_Click(); });
    connect(cmdConsultarContacto, &QPushButton::clicked, this, [this] { m_f.cmdConsultarContacto_Click(); });
}

FrmEnviarVentana::~FrmEnviarVentana() = default;

bool FrmEnviarVentana::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int codigo = codigoTecla(k->key());
        if (codigo == 113 || codigo == 116 || codigo == 27) {
            m_f.Form_KeyDown(codigo, int(k->modifiers() >> 25));
            return true;
        }
        if (codigo == 38 && (o == TxtCargo || o == TxtTelefono)) {
            (o == TxtCargo ? TxtNombre : TxtCargo)->setFocus();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && o == Para) {
        m_f.txtFields_LostFocus(1);
    } else if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
               (o == TxtNombre || o == TxtCargo || o == TxtTelefono)) {
        m_f.contactoFoco(static_cast<QLineEdit*>(o), e->type() == QEvent::FocusIn);
    }
    return QDialog::eventFilter(o, e);
}

void FrmEnviarVentana::keyPressEvent(QKeyEvent* e) {
    const int codigo = codigoTecla(e->key());
    if (codigo == 113 || codigo == 116 || codigo == 27) {
        m_f.Form_KeyDown(codigo, 0);
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmEnviarVentana::closeEvent(QCloseEvent* e) {
    // Unloading is never cancelled.
    m_f.Form_Unload();
    e->accept();
    QDialog::closeEvent(e);
}

} // namespace tv
