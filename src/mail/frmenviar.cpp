/*
 * Drives the composer window from load to close. A touch of a control goes through ventana(),
 * which creates the window and runs Form_Load; that load converts attachments, reads the account,
 * prepares the page view, the body and the toolbar, and themes the result. The form object
 * outlives its window, so its public variables have to be set before the first touch if the load
 * is to see them. The send button, the toolbar keys and the exits end in handlers here that either
 * hand over to EnviarPyMail or set the exit flags and unload. Form_Unload tells listeners first
 * and releases the window last.
 */
#include "mail/frmenviar.h"
#include "common/red/clientehttp.h"
#include "common/store/config.h"
#include "common/text/helpers.h"
#include "common/text/comparar.h"
#include "controls/toolbar/utillum.h"
#include "data/db_dll.h"
#include "data/programa.h"
#include "data/session.h"
#include "mail/emailaux.h"
#include "mail/frmenviarventana.h"
#include "mail/transporte.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace tv {

namespace {

// Each step of the load, the send and the unload stands alone: a failing one is skipped.
template <class F>
void paso(F&& f) {
    // What the step did before the exception stays done; only the rest of its body is lost, so
    // statements that depend on each other belong in one step.
    try {
        f();
    } catch (...) {}
}

// A box of several lines reads with CR LF line ends, as the suite's mail routines (the log, the
// HTML body) expect of it; the editor itself keeps bare line feeds.
QString textoCaja(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // A null pointer lands here too, because qobject_cast gives null for null; a box that was not
    // found therefore reads as empty.
    return QString();
}

// Text that came from textoCaja can go straight back: the editor takes a CR LF pair as one line
// break, so lines are not doubled. A null or another kind of widget is left alone.
void fijarTextoCaja(QWidget* w, const QString& v) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(v);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(v);
}

} // namespace

FrmEnviar::FrmEnviar()
    : m_ventana([this] { return new FrmEnviarVentana(*this); },
                [this] {
                    // The flag is true just for the span of Form_Load. Both lambdas are stored in
                    // the window holder, so constructing the form makes no window.
                    m_cargando = true;
                    Form_Load();
                    m_cargando = false;
                }) {}

FrmEnviar::~FrmEnviar() = default;

// The instance is never deleted, so no widget is destroyed during static teardown, when the
// QApplication may already be gone.
FrmEnviar& frmEnviar() {
    static FrmEnviar* f = new FrmEnviar;
    return *f;
}

// Asking this makes no window, unlike ventana() and the control accessors; use it to test before
// touching a box.
bool FrmEnviar::cargado() const { return m_ventana.cargada(); }
QDialog& FrmEnviar::ventana() { return m_ventana.obtener(); }
void FrmEnviar::Show(bool modal) { m_ventana.mostrar(modal); }
void FrmEnviar::Unload() { m_ventana.cerrar(); }

// ---- controls ----

#define TV_CONTROL(tipo, nombre)  \
    tipo* FrmEnviar::nombre() {   \
        ventana();                \
        return m_ventana->nombre; \
    }
// The call to ventana() must come before the member is read, since there may be no window yet. The
// pointer returned lives only as long as the window: fetch it again after an unload instead of
// keeping it.
TV_CONTROL(UtilLum, UtilLum1)
TV_CONTROL(QCheckBox, ChkAutomatico)
TV_CONTROL(QLabel, lblinfo2)
TV_CONTROL(QLabel, Image1)
TV_CONTROL(QLabel, Image2)
TV_CONTROL(QLabel, LblMailWSapp)
TV_CONTROL(QLineEdit, TxtNombre)
TV_CONTROL(QLineEdit, TxtCargo)
TV_CONTROL(QLineEdit, TxtTelefono)
TV_CONTROL(QPushButton, CmdConsultar)
TV_CONTROL(QPushButton, cmdExit)
TV_CONTROL(QPushButton, cmdSend)
TV_CONTROL(QLineEdit, txtAttach)
TV_CONTROL(QPushButton, cmdBrowse)
TV_CONTROL(QPushButton, CmdAbrir)
TV_CONTROL(QTextBrowser, WebBrowser1)
TV_CONTROL(QLabel, lblProgress)
TV_CONTROL(QListWidget, lstStatus)
TV_CONTROL(QGroupBox, frameWhatsapp)
TV_CONTROL(QLineEdit, txtParaWhatsapp)
TV_CONTROL(QPlainTextEdit, txtMensajeWhatsapp)
TV_CONTROL(QPushButton, CmdCopiar)
TV_CONTROL(QLabel, lblAviso)
TV_CONTROL(QPushButton, cmdEnviarWhatsapp)
TV_CONTROL(QPushButton, cmdConsultarContacto)
TV_CONTROL(QPushButton, cmdSalir)
TV_CONTROL(QLabel, imglogo)
TV_CONTROL(QLabel, PicLogo)
TV_CONTROL(QPushButton, cmdAbrirImg)
TV_CONTROL(QPushButton, cmdPegar)
TV_CONTROL(QPushButton, CmdBuscar)
TV_CONTROL(QGroupBox, frmEspera)
#undef TV_CONTROL

QRadioButton* FrmEnviar::optMetodoEnvio(int Index) {
    ventana();
    // 0 is e-mail and 1 is WhatsApp. Another index gives null instead of reading past the array,
    // so a caller with a computed index has to check.
    return (Index == 0 || Index == 1) ? m_ventana->optMetodoEnvio[Index] : nullptr;
}

QWidget* FrmEnviar::txtFields(int Index) {
    ventana();
    return arreglo(m_ventana, QStringLiteral("txtFields")).elemento(qint16(Index));
}

QString FrmEnviar::texto(const QString& DataField) {
    ventana();
    const ArregloControles cajas = arreglo(m_ventana, QStringLiteral("txtFields"));
    return textoCaja(cajas.elemento(gTextos().ClsID(DataField, cajas)));
}

void FrmEnviar::setTexto(const QString& DataField, const QString& valor) {
    ventana();
    const ArregloControles cajas = arreglo(m_ventana, QStringLiteral("txtFields"));
    fijarTextoCaja(cajas.elemento(gTextos().ClsID(DataField, cajas)), valor);
}

// ---- load ----

void FrmEnviar::Form_Load() {
    FrmEnviarVentana& v = *m_ventana;
    Session& s = session();
    // A WhatsApp exit holds only for the close it caused: every load starts on the e-mail page.
    SalidaWhatsapp = false;
    m_avisoSinSitio = false;
    paso([&] {
        if (pSilencioso) v.setWindowState(v.windowState() | Qt::WindowMinimized);
    });
    paso([&] {
        // Only a report file is exported, each path of the list on its own; a path that is not
        // written, or written empty, keeps the attachment as it was.
        const QStringList rutas = archAdjunto.split(QLatin1Char(';'));
        // The attachment box is rewritten only when at least one report was exported. For
        // "a.rpt;b.pdf" the first entry becomes the temporary PDF and the second passes through
        // unchanged, giving "<temporary>;b.pdf". An empty list splits into one empty entry and
        // changes nothing.
        bool cambio = false;
        QStringList nuevas;
        for (const QString& r : rutas) {
            const QString ruta = r.trimmed();
            if (ruta.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive)) {
                QString ext = QStringLiteral("PDF");
                const QString pdf = eMailAux::ArchivoTemporal(QString(), ext);
                eMailAux::ExportarReporte(ruta, pdf, 31);
                // An empty file is no document: mailing it would send the recipient nothing.
                const QFileInfo escrito(pdf);
                if (escrito.isFile() && escrito.size() > 0) {
                    nuevas << pdf;
                    cambio = true;
                    continue;
                }
                // Drops the empty leftover, then falls through so that the original report path
                // stays in the list at its own position.
                QFile::remove(pdf);
            }
            nuevas << r;
        }
        if (cambio) {
            archAdjunto = nuevas.join(QLatin1Char(';'));
            v.txtAttach->setText(archAdjunto);
        }
    });
    paso([&] { v.lblinfo2->setVisible(CfgEsSi(Cfg(QStringLiteral("eMail_Outlook")))); });
    // frameWhatsapp and frmEspera take the place of the e-mail boxes in the layout.
    paso([&] { GeneraLinkPresupuesto = Cfg(QStringLiteral("GeneralinkPrespuesto")); });
    // Both calls share one step: if the account load throws, the view is not prepared either.
    paso([&] {
        CargarCuentaMail();
        prepararVista();
    });
    // CargaMensaje calls ventana() again while this load is still running, so the window holder
    // has to count the window as present before it starts the load; otherwise the load would start
    // itself again.
    paso([&] { CargaMensaje(); });
    paso([&] {
        // The account's address fills a blank sender only, and it must come after
        // CargarCuentaMail, which reloads the account.
        if (v.De->text().trimmed().isEmpty()) v.De->setText(MailDe);
    });
    paso([&] { v.Mensaje->setVisible(true); });
    paso([&] { VerificarContacto(); });
    paso([&] {
        UtilLum& b = *v.UtilLum1;
        b.setNuevoVisible(false);
        b.setBorrarVisible(false);
        b.setReporteVisible(false);
        b.setCancelarVisible(false);
        b.setGrabarVisible(false);
        // Items are emptied before they are added so that none appears twice. The first argument
        // of AddItem is the key that SetItemEnabled and SetItemChecked use below, so a renamed key
        // must change in both places.
        b.ClearItems();
        b.LoadIconsFromFolder(s.gUtil->withTrailingSeparator(carpetaPrograma()) + QStringLiteral("img_menu/"));
        b.AddItem(QStringLiteral("ENVIAR"), QStringLiteral("Enviar"), QStringLiteral("Enviar"));
        b.AddItem(QStringLiteral("CONSULTAR_50"), QStringLiteral("Consultar"), QStringLiteral("Consultar"));
        b.AddItem(QStringLiteral("SALIR_50"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar"));
        b.AddItem(QStringLiteral("Email"), QStringLiteral("Email"), QStringLiteral("Email"), true);
        b.AddItem(QStringLiteral("Whatsapp"), QStringLiteral("Whatsapp"), QStringLiteral("Whatsapp"), true);
        for (const char* t : {"ENVIAR", "CONSULTAR_50", "SALIR_50"}) b.SetItemEnabled(QLatin1String(t), true);
        b.SetItemChecked(QStringLiteral("Email"), true);
        b.setTopOffset(90);
    });
    paso([&] {
        // The settings section is per user and database: user "ana" on database "ventas" reads
        // "ANA_VENTASStyles".
        const QString seccion = s.gEquipo->userName().toUpper() + QLatin1Char('_') + s.gDB->gDBName.toUpper() +
                                QStringLiteral("Styles");
        const QString estilo = s.gIni->readValue(QStringLiteral("zk412qm.ini"), seccion, QStringLiteral("Styles"),
                                                 QStringLiteral("1"));
        // The stored number is one less than the style applied: the default "1" gives style 2. A
        // fraction is rounded after the addition, halves to the even number, so "1.5" becomes 2.5
        // and then 2.
        v.UtilLum1->setEstilo(int(std::nearbyint(val(estilo) + 1)));
    });
    paso([&] { AplicarEstilo(v, true, -1); });
    // The theme paints every box in its text colour: placeholders go back to grey.
    paso([&] { marcadoresEnGris(); });
}

// The view half of the account load: the HTML page of the body, when there is one to show.
void FrmEnviar::prepararVista() {
    FrmEnviarVentana& v = *m_ventana;
    session().gUtil->setUpWindow(&v, false);
    // Slot 0 is a filler: destinatarios() reads from index 1, so a list reset to this single empty
    // entry means that nobody is selected.
    eMailAux::gDestinatarios = QStringList{QString()};
    v.WebBrowser1->setAcceptDrops(false);
    // A manual send hides the page at once: it is not fetched for nothing.
    if (!ArchivoWeb.isEmpty() && MostrarAntes && !EnvioManual) {
        v.WebBrowser1->setVisible(true);
        const QUrl url = QUrl::fromUserInput(ArchivoWeb, QString(), QUrl::AssumeLocalFile);
        if (url.isLocalFile()) {
            v.WebBrowser1->setSource(url);
        } else {
            // A web page is fetched once and shown as it came; its links and pictures are not
            // followed (the view is a preview of the body, not a browser).
            red::SolicitudHttp pedido;
            pedido.url = url;
            // Plain http is permitted only when the address itself asks for it; an https address
            // does not turn it on.
            pedido.permitirHttp = url.scheme() == QLatin1String("http");
            const red::RespuestaHttp r = red::EnviarSolicitud(pedido);
            // A failed fetch does not stop the load: the view shows the reason instead, "Respuesta
            // 404" when the server answered with that status, or the transport's error text when
            // it did not answer.
            if (r.status2xx()) v.WebBrowser1->setHtml(r.Texto);
            else
                v.WebBrowser1->setPlainText(QStringLiteral("No se pudo cargar la página ") + ArchivoWeb + QStringLiteral("\r\n") +
                                            (r.respondio() ? QStringLiteral("Respuesta ") + QString::number(r.Status) : r.Error));
        }
    }
    // With a page set, EnvioManual false and MostrarAntes false, neither test touches the view,
    // and it keeps the visibility the window gave it.
    if (ArchivoWeb.isEmpty() || EnvioManual) v.WebBrowser1->setVisible(false);
    v.Mensaje->setVisible(true);
    // 1260 twips beside a page, 5460 alone.
    v.Mensaje->setMinimumHeight(v.WebBrowser1->isVisibleTo(&v) ? 84 : 200);
}

void FrmEnviar::CargaMensaje() {
    ventana();
    FrmEnviarVentana& v = *m_ventana;
    Session& s = session();
    if (v.Mensaje->toPlainText().trimmed().isEmpty()) {
        // The key joins user and program name without a separator: "ana" and "ventas" give
        // "UM_anaventas". Whatever writes the saved body must build it the same way.
        const QString clave = QStringLiteral("UM_") + s.gUsuarioLogeado.trimmed() + nombreEjecutable().trimmed();
        QString cuerpo;
        Cfg(clave, cuerpo, QStringLiteral("DATOS"));
        // A saved body with a plain "http:" address is discarded whole. "https:" does not contain
        // that text, so a body with only such links is kept.
        if (cuerpo.contains(QLatin1String("http:"), Qt::CaseInsensitive)) cuerpo.clear();
        v.Mensaje->setPlainText(cuerpo);
    }
    // Tested again because the saved body may be missing, blank or just discarded. The two leading
    // breaks put the signature on the third line, leaving room to write above it.
    if (s.gUtil->cleanText(v.Mensaje->toPlainText()).trimmed().isEmpty())
        v.Mensaje->setPlainText(QStringLiteral("\r\n\r\n") + Cfg(QStringLiteral("Nombre")).trimmed());
}

// ---- send and exits ----

void FrmEnviar::cmdSend_Click() {
    ventana();
    FrmEnviarVentana& v = *m_ventana;
    // The global takes three values: 1 or 0 from the check box on a send, and 2 when cmdExit_Click
    // leaves without sending.
    paso([&] { eMailAux::gEnvioAutomatico = v.ChkAutomatico->isChecked() ? 1 : 0; });
    if (texto(QStringLiteral("Asunto")).trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe informar el asunto del mensaje"), vbInformation, QStringLiteral("Aviso al operador!"));
        paso([&] { v.Asunto->setFocus(); });
        return;
    }
    // The return value says nothing about success, so it is not tested; an exception from the send
    // ends here and the window stays open.
    paso([&] { EnviarPyMail(); });
}

void FrmEnviar::cmdExit_Click() {
    // The flags are set before Unload because closing emits descargado, and a listener may read
    // them at that moment.
    eMailAux::gEnvioAutomatico = 2;
    EnvioManual = false;
    pSalir = true;
    Unload();
}

void FrmEnviar::cmdSalir_Click() {
    pSalir = true;
    // Must be set before Unload: Form_Unload reads it to skip the e-mail cleanup. gEnvioAutomatico
    // keeps its earlier value on this exit.
    SalidaWhatsapp = true;
    EnvioManual = false;
    Unload();
}

void FrmEnviar::Form_Unload() {
    // Set here as well as in the exit buttons, so that closing by the window's own close box also
    // counts as leaving.
    paso([&] { pSalir = true; });
    paso([&] {
        if (!SalidaWhatsapp) {
            Rtf_Html_EliminarTemp(ArchivoWeb);
            EnvioManual = false;
        }
    });
    // Listeners read the boxes one last time before the window goes.
    emit descargado();
    // Has to follow the signal: a control touched after this creates a new window and reads its
    // fresh boxes. For the same reason a listener must be connected directly, not queued.
    m_ventana.soltar();
}

void FrmEnviar::Rtf_Html_EliminarTemp(const QString&) {}

void FrmEnviar::Form_KeyDown(int KeyCode, int) {
    ventana();
    const bool whatsapp = m_ventana->optMetodoEnvio[1]->isChecked();
    switch (KeyCode) {
    case 113:
        if (whatsapp) cmdEnviarWhatsapp_Click();
        else cmdSend_Click();
        break;
    case 116:
        if (whatsapp) cmdConsultarContacto_Click();
        else CmdConsultar_Click();
        break;
    case 27:
        // On the WhatsApp page Esc does nothing here.
        if (!whatsapp) cmdExit_Click();
        break;
    default: break;
    }
}

void FrmEnviar::txtFields_LostFocus(int Index) {
    // Only the recipient box matters, as the contact and the budget link depend on it. The contact
    // is checked first, then the link is refreshed.
    if (Index != 1) return;
    VerificarContacto();
    ObtenerLinkRefresco();
}

// ---- small handlers ----

void FrmEnviar::CmdAbrir_Click() { AbrirAdjunto(txtAttach()->text(), 2); }

// MostrarVentana may be a number or a boolean. The 2 that CmdAbrir_Click passes counts as true; 0,
// false or text that is not a number counts as false.
void FrmEnviar::AbrirAdjunto(const QString& QueArchivo, const QVariant& MostrarVentana) {
    // The desktop takes the bare path (quotes around blanks are a command line's business).
    const bool mostrar = MostrarVentana.toInt() != 0 || (MostrarVentana.typeId() == QMetaType::Bool && MostrarVentana.toBool());
    if (!AbrirArchivoAsociado(QueArchivo, mostrar))
        MsgBox(QStringLiteral("No se pudo abrir el archivo: ") + QueArchivo, vbExclamation, QStringLiteral("Aviso al operador!"));
}

void FrmEnviar::CmdCopiar_Click() {
    try {
        QClipboard* c = QGuiApplication::clipboard();
        c->clear();
        c->setText(txtMensajeWhatsapp()->toPlainText());
        // The label is also the timer's context object, so if the window is closed within that
        // second the callback is dropped and no deleted label is touched.
        QLabel* aviso = lblAviso();
        aviso->show();
        // The label goes by itself; the window stays usable meanwhile.
        QTimer::singleShot(1000, aviso, [aviso] { aviso->hide(); });
    } catch (...) {}
}

void FrmEnviar::Image1_Click() {
    // setChecked does not emit clicked, so the handler that switches the page is called by hand.
    optMetodoEnvio(1)->setChecked(true);
    optMetodoEnvio_Click(1);
}

void FrmEnviar::Image2_Click() {
    optMetodoEnvio(0)->setChecked(true);
    optMetodoEnvio_Click(0);
}

void FrmEnviar::imglogo_DblClick() {
    const QString ruta = texto(QStringLiteral("RutaImagen"));
    if (!ruta.isEmpty()) mostrarImagen(ruta);
}

void FrmEnviar::cmdAbrirImg_Click() { imglogo_DblClick(); }

QString FrmEnviar::ColorARGB(const QString& Color) { return eMailAux::ColorAHtml(Color); }

void FrmEnviar::EnviarMail_Especial(const QString& Cuenta, const QString& Arch, const QString& UsuarioRemitente) {
    const QString carpeta = session().gUtil->withTrailingSeparator(session().gEquipo->tempFolder());
    // These two are set before any box is touched, because the first touch loads the window and
    // prepararVista reads them there. EnvioManual is left as the caller had it, and while it is
    // true the page is not shown.
    MostrarAntes = true;
    ArchivoWeb = Arch;
    Session& s = session();
    DB_Dll& db = *s.gDB;
    QString mail;
    {
        db::Recordset rs;
        if (db.ExisteEnTabla(QStringLiteral("MA_CUENTASADIC"), Cuenta, QStringLiteral("CODIGO"), &rs))
            mail = s.gUtil->textOf(rs.value(QStringLiteral("Mail")));
        db.CierraRecordset(rs);
    }
    {
        db::Recordset rs;
        const QString usuario = UsuarioRemitente.isEmpty() ? s.gUsuarioLogeado : UsuarioRemitente;
        if (db.ExisteEnTabla(QStringLiteral("ta_usuarios"), usuario, QStringLiteral("nombre"), &rs))
            setTexto(QStringLiteral("De"), s.gUtil->textOf(rs.value(QStringLiteral("email_usuario"))));
        db.CierraRecordset(rs);
    }
    // By now the sender may already be filled and the window loaded, but without a page this
    // method does not show it.
    if (Arch.isEmpty()) return;
    // The page's lines keep their breaks; a page that cannot be read is said, and nothing is shown.
    QFile f(Arch);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        MsgBox(QStringLiteral("No se puede leer la página ") + Arch + QStringLiteral("\r\n") + f.errorString(), vbExclamation,
               QStringLiteral("Aviso al operador!"));
        return;
    }
    QTextStream in(&f);
    QStringList lineas;
    while (!in.atEnd()) lineas << in.readLine();
    eMailAux::GenerarEstiloCSS(carpeta);
    // txtAttach() loads the window if needed before the text is set, so the attachment, body and
    // recipient written from here on replace what the load put in the boxes.
    txtAttach()->setText(Arch + QLatin1Char(';'));
    setTexto(QStringLiteral("Mensaje"), lineas.join(QStringLiteral("\r\n")));
    setTexto(QStringLiteral("Para"), mail);
    Show(false);
}

QStringList FrmEnviar::destinatarios() {
    const QString para = texto(QStringLiteral("Para")).trimmed();
    QStringList out;
    if (igualTexto(para, QStringLiteral("Seleccion Multiple"))) {
        // Starts at 1 to pass over the filler entry that prepararVista puts first.
        for (int i = 1; i < eMailAux::gDestinatarios.size(); ++i)
            if (!eMailAux::gDestinatarios[i].trimmed().isEmpty()) out << eMailAux::gDestinatarios[i].trimmed();
        return out;
    }
    // SkipEmptyParts drops the gap in "uno;;dos", and the trimmed test drops the one in "uno;
    // ;dos"; both give two addresses. Repeated addresses are kept, and an empty box gives an empty
    // list.
    for (const QString& d : para.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!d.trimmed().isEmpty()) out << d.trimmed();
    return out;
}

} // namespace tv
