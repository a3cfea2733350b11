/*
 * Shows a public agency's page for one CUIT in a modal window around an embedded browser. The
 * caller sets the kind and the CUIT and calls exec, which starts the page and holds in a nested
 * event loop until it has loaded; for kind 1 it then polls by script until the form is there and
 * the CUIT typed. Browser callbacks are turned into blocking calls by one shared wait, which
 * printing uses too. A flag set when the page closes its own window links the load, the form
 * search and exec. Without a browser the toolbar still works, but there is nothing to load or
 * print.
 */
#include "accounts/card/frmriesgocrediticiobcra.h"
#include "common/text/helpers.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/navegadorweb.h"
#include "ui/theme/aplicarestilo.h"
#include <QAction>
#include <QEventLoop>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <memory>

namespace tv {

namespace {

const char* const kRutaBCRA = "/BCRAyVos/Situacion_Crediticia.asp";
const char* const kRutaARBA = "/Aplicaciones/EstadoDeuda.asp";

QString sinConexion() {
    return QStringLiteral("No se puede conectar con la pagina del BCRA, o la misma a cambiado la forma de validar los "
                          "datos consultelo con soporte y vuelva a intentarlo");
}

// A variable that is unset, empty or only blanks gives the default, so the address never ends up
// without a host.
QString host(const char* variable, const char* porDefecto) {
    const QString v = qEnvironmentVariable(variable).trimmed();
    return v.isEmpty() ? QString::fromLatin1(porDefecto) : v;
}

// A text as a JavaScript string literal (JSON's quoting): the page's script gets it as a value.
QString literalJs(const QString& texto) {
    // Qt's JSON writer takes a whole document, so the text goes in as a one-element array and the
    // brackets are cut off: 20-1 becomes ["20-1"] and then "20-1", quotes included. Quotes and
    // backslashes in the text come out escaped and cannot end the literal early.
    const QByteArray a = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

} // namespace

AjustesConsultaWeb& ajustesConsultaWeb() {
    // Built on the first call, so the environment must be set before then. The reference is
    // writable: a later change to the hosts or scheme holds for the addresses built after it.
    static AjustesConsultaWeb a{host("TV_HOST_BCRA", "www.bcra.gob.ar"), host("TV_HOST_ARBA", "www.arba.gov.ar")};
    return a;
}

FrmRiesgoCrediticioBCRA::FrmRiesgoCrediticioBCRA(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmRiesgoCrediticioBCRA"));
    setWindowTitle(QStringLiteral("Consulta de Riesgo crediticio BCRA"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setSizeGripEnabled(true);
    resize(752, 597);

    TbarUtil = new QToolBar(this);
    TbarUtil->setObjectName(QStringLiteral("TbarUtil"));
    TbarUtil->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TbarUtil->setMovable(false);
    const struct {
        const char* clave;
        const char* texto;
        QIcon icono;
    } botones[] = {
        {"TOMARDATOS", "Tomar Datos y Cerrar",
         QIcon::fromTheme(QStringLiteral("document-save"), style()->standardIcon(QStyle::SP_DialogApplyButton))},
        {"IMPRIMIR", "Imprimir",
         QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileDialogDetailedView))}};
    for (const auto& b : botones) {
        QAction* a = TbarUtil->addAction(b.icono, QString::fromUtf8(b.texto));
        a->setObjectName(QLatin1String(b.clave));
        a->setToolTip(QString::fromUtf8(b.texto));
        // The action's object name doubles as the button key handed to the click handler.
        connect(a, &QAction::triggered, this, [this, a] { TbarUtil_ButtonClick(a->objectName()); });
    }

    // With no factory WebBrowser1 stays null, and each method that uses the browser has to allow
    // for that.
    if (FabricaNavegadorWeb* f = fabricaNavegadorWeb()) {
        WebBrowser1 = f->crear(this);
        WebBrowser1->widget()->setObjectName(QStringLiteral("WebBrowser1"));
        WebBrowser1->alCerrarVentana = [this] { WebBrowser1_WindowClosing(); };
    }
    AplicarEstilo(*this, true);
    // Comes after the toolbar and browser exist, as it places both.
    Redimensiona();
}

FrmRiesgoCrediticioBCRA::~FrmRiesgoCrediticioBCRA() { Form_Unload(); }

// Both callbacks can reach objects that go away with the window, so they are cleared before the
// browser, a child widget, is destroyed after the destructor's body.
void FrmRiesgoCrediticioBCRA::Form_Unload() {
    if (!WebBrowser1) return;
    WebBrowser1->alCargar = nullptr;
    WebBrowser1->alCerrarVentana = nullptr;
}

// Kind 2 with CUIT 20-1 gives the ARBA path followed by ?cuit=20-1. Kind 1 carries no CUIT, since
// it is typed into the form later. Another kind gives an empty address, which Form_Load takes as
// nothing to load.
QUrl FrmRiesgoCrediticioBCRA::Direccion(long tipo, const QString& cuit) {
    const AjustesConsultaWeb& a = ajustesConsultaWeb();
    const QString esquema = a.Esquema + QStringLiteral("://");
    if (tipo == 1) return QUrl(esquema + a.HostBCRA + QLatin1String(kRutaBCRA));
    if (tipo != 2) return QUrl();
    QUrl u(esquema + a.HostARBA + QLatin1String(kRutaARBA));
    // Encoded whole: a "&" or "=" in the number stays inside the one value.
    u.setQuery(QStringLiteral("cuit=") + QString::fromLatin1(QUrl::toPercentEncoding(cuit)), QUrl::StrictMode);
    return u;
}

void FrmRiesgoCrediticioBCRA::Mostrar() {
    QString pagina = session().gCache->cfg(QStringLiteral("PaginaBCRA")).trimmed();
    if (pagina.isEmpty()) pagina = QStringLiteral("https://") + ajustesConsultaWeb().HostBCRA + QLatin1String(kRutaBCRA);
    AbrirURL(pagina);
}

std::function<bool(QPrinter&, QWidget*)>& FrmRiesgoCrediticioBCRA::ElegirImpresora() {
    static std::function<bool(QPrinter&, QWidget*)> f = [](QPrinter& impresora, QWidget* padre) {
        QPrintDialog dialogo(&impresora, padre);
        return dialogo.exec() == QDialog::Accepted;
    };
    return f;
}

// Runs a nested event loop, so the window's other events go on being handled during the wait. The
// result tells whether the callback came, not whether the work succeeded.
bool FrmRiesgoCrediticioBCRA::esperar(const std::function<void(std::function<void()>)>& empezar, int limiteMs) {
    QEventLoop lazo;
    // Shared with the callback, which may outlive this call: after a timeout the pointer inside is
    // null, and a late callback then leaves the destroyed loop alone.
    auto lazoVivo = std::make_shared<QEventLoop*>(&lazo);
    auto hecho = std::make_shared<bool>(false);
    QTimer limite;
    limite.setSingleShot(true);
    connect(&limite, &QTimer::timeout, &lazo, &QEventLoop::quit);
    empezar([lazoVivo, hecho] {
        *hecho = true;
        if (*lazoVivo) (*lazoVivo)->quit();
    });
    // If the callback already came while starting, the loop must not be entered: a quit given
    // before exec is lost and the wait would run to its limit, or forever without one.
    if (!*hecho) {
        if (limiteMs >= 0) limite.start(limiteMs);
        lazo.exec();
    }
    *lazoVivo = nullptr;
    return *hecho;
}

bool FrmRiesgoCrediticioBCRA::esperarFormulario() {
    // Looks for the form and its input; when both are there types the CUIT (nothing is submitted).
    const QString script = QStringLiteral("(function (cuit) { var f = document.forms['FrontPage_Form1'];"
                                          " var c = f && f.elements['Cuit']; if (!c) return false;"
                                          " c.value = cuit; return true; })(") +
                           literalJs(pCuit) + QLatin1Char(')');
    // Script answers arrive later and can come after the wait has ended; once this is false they
    // are ignored.
    auto activo = std::make_shared<bool>(true);
    QTimer otraVez;
    otraVez.setInterval(100);
    NavegadorWeb* navegador = WebBrowser1;
    const bool ok = esperar(
        [&](std::function<void()> fin) {
            auto buscar = [navegador, script, activo, fin] {
                navegador->ejecutarScript(script, [activo, fin](const QVariant& r) {
                    if (*activo && r.toBool()) fin();
                });
            };
            connect(&otraVez, &QTimer::timeout, this, buscar);
            otraVez.start();
            // The first search runs at once; the timer repeats it every 100 ms, because the form
            // may appear after the page reports its load.
            buscar();
        },
        LimiteEsperaMs);
    *activo = false;
    return ok;
}

bool FrmRiesgoCrediticioBCRA::Form_Load() {
    if (TipoFormulario == 1) setWindowTitle(QStringLiteral("Consulta de Riesgo Crediticio BCRA"));
    else if (TipoFormulario == 2) setWindowTitle(QStringLiteral("Consulta Contribuyentes ARBA"));
    pOK = false;
    const QUrl direccion = Direccion(TipoFormulario, pCuit);
    if (direccion.isEmpty()) return true;
    if (!WebBrowser1) {
        QString error;
        // Asked again only to obtain the error text for the message.
        fabricaNavegadorWeb(&error);
        MsgBox(error, vbCritical, windowTitle());
        return false;
    }
    NavegadorWeb* navegador = WebBrowser1;
    const bool cargada = esperar(
        [navegador, direccion](std::function<void()> fin) {
            // Set before navigating so that an early report is not missed. Its success flag is not
            // looked at: the end of the load, good or bad, ends the wait.
            navegador->alCargar = [fin](bool) { fin(); };
            navegador->navegar(direccion);
        },
        LimiteEsperaMs);
    navegador->alCargar = nullptr;
    // The form is sought only for kind 1, and not once the page has closed the window. Each of the
    // two waits has its own full limit.
    if (!cargada || (TipoFormulario == 1 && !m_cerrada && !esperarFormulario())) {
        MsgBox(sinConexion(), vbQuestion, QStringLiteral("Aviso al operdor!!!"));
        return false;
    }
    return true;
}

int FrmRiesgoCrediticioBCRA::exec() {
    // The result is not used: after a failed load the message has been shown and the window still
    // opens, unless the page closed it.
    Form_Load();
    if (m_cerrada) return QDialog::Rejected;
    return QDialog::exec();
}

// With a toolbar 30 high in a 752 by 597 window, the browser starts at 8, 34 and measures 736 by
// 555, leaving a margin of 8 at the sides and bottom. The lower bound of 0 keeps a tiny window
// from giving negative sizes.
void FrmRiesgoCrediticioBCRA::Redimensiona() {
    const int arriba = TbarUtil->sizeHint().height();
    TbarUtil->setGeometry(0, 0, width(), arriba);
    if (WebBrowser1)
        WebBrowser1->widget()->setGeometry(8, arriba + 4, std::max(0, width() - 16), std::max(0, height() - arriba - 12));
}

void FrmRiesgoCrediticioBCRA::Form_Resize() { Redimensiona(); }

void FrmRiesgoCrediticioBCRA::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}

void FrmRiesgoCrediticioBCRA::TbarUtil_ButtonClick(const QString&) {
    // Both buttons print the page as it stands.
    if (!WebBrowser1) return;
    // Shared with the completion callback, so the printer lives until the engine has finished with
    // it.
    auto impresora = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (!ElegirImpresora()(*impresora, this)) return;
    NavegadorWeb* navegador = WebBrowser1;
    // The engine always says when it has printed, and the window must not go while it paints
    // into the printer (closing it then ended the program): the wait has no limit.
    esperar([navegador,
             impresora](std::function<void()> fin) { navegador->imprimir(impresora.get(), [impresora, fin](bool) { fin(); }); },
            -1);
}

void FrmRiesgoCrediticioBCRA::WebBrowser1_WindowClosing() {
    m_cerrada = true;
    // The close is queued so the dialog does not end inside the browser's own callback. Before the
    // window is visible there is no dialog to reject, and exec reads the flag instead.
    if (isVisible()) QTimer::singleShot(0, this, [this] { reject(); });
}

} // namespace tv
