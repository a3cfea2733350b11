// The send log: one row of V_MA_EMAILMOV for every mail or WhatsApp message sent or failed, and
// the routines with which the form ends a send.
#include "common/store/mostrarerror.h"
#include "common/windows/timedmsgbox.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "mail/frmenviarventana.h"
#include "mail/nucleocorreo_p.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tv {

// Builds the row that logs a send and hands it to GrabarFilaEnvio, and closes a send on the form.
// EnvioExitoso and ErrorEnvio are the two endings, and both log through RegistrarEnvio;
// EnvioFallido is ErrorEnvio with a fixed text. The values are matched by position: five that
// differ between mail and WhatsApp, then eight shared ones. ActualizaContestado stands apart and
// marks the received message that was answered.
void FrmEnviar::RegistrarEnvio(bool& HayError, QString& TextoError, QString& CodigoActivador, const QVariant& esWhatsapp) {
    Q_UNUSED(TextoError);
    Session& s = session();
    const bool whatsapp = esWhatsapp.isValid() && !esWhatsapp.isNull() && esWhatsapp.toBool();
    const QString usuario = s.gUsuarioLogeado;
    // Copied before the default below can overwrite CodigoActivador, which is a reference: the row
    // keeps the code as the caller passed it, while the status column gets the default.
    const QString codigoRecibido = CodigoActivador;
    QVariantList v;
    QString status;
    if (whatsapp) {
        QString numero = txtParaWhatsapp()->text();
        for (const char* c : {" ", "-", "/"}) numero.remove(QLatin1String(c), Qt::CaseInsensitive);
        v << usuario << s.gUtil->cleanText(numero) << QStringLiteral("Enviado Via Whatsapp")
          << txtMensajeWhatsapp()->toPlainText() << QString();
        // A failed WhatsApp send has its reason in the code: cmdEnviarWhatsapp_Click puts the
        // browser error there.
        status = HayError ? CodigoActivador : QStringLiteral("OK");
    } else {
        v << texto(QStringLiteral("De")) << texto(QStringLiteral("Para")) << texto(QStringLiteral("Asunto"))
          << texto(QStringLiteral("Mensaje")) << txtAttach()->text();
        if (HayError) {
            if (CodigoActivador.isEmpty()) CodigoActivador = QStringLiteral("ERROR AL ENVIAR: ");
            status = CodigoActivador;
        } else {
            status = QStringLiteral("OK");
        }
    }
    v << codigoRecibido << usuario << TC << IdComprobante << status << Cuenta
      << (whatsapp ? QStringLiteral("Whatsapp") : MailUsuario) << QStringLiteral("E");
    GrabarFilaEnvio(v);
}

// A blank UIDL returns before the database is touched, so a mail that answers nothing changes no
// row.
void FrmEnviar::ActualizaContestado(const QString& Usuario, const QString& UIDL, const QString& CuentaEmail) {
    Q_UNUSED(CuentaEmail);
    if (UIDL.trimmed().isEmpty()) return;
    db::Connection& c = session().gDB->gCnn();
    c.executeBound(QStringLiteral("UPDATE V_MA_EMAILMOV SET STATUS = 'HTML', contestadopor = ? WHERE uidl = ?"),
                   {Usuario.trimmed(), UIDL});
    if (!c.errors().isEmpty())
        MostrarError(ErrorInfo::fromDb(c.errors().first()), QVariant(), QStringLiteral("ActualizaContestado"));
}

// Two separate try blocks: an exception while logging must not keep the window from being tidied
// up.
void FrmEnviar::EnvioExitoso() {
    try {
        bool no = false;
        QString vacio, codigo;
        RegistrarEnvio(no, vacio, codigo, false);
    } catch (...) {}
    try {
        if (!IdEvento.isEmpty()) {
            lblProgress()->clear();
            if (m_ventana) m_ventana->hide();
            return;
        }
        // The list starts with one blank element, hence the minus one: three elements are two
        // addresses and skip the notice, two elements are one address and go on to it.
        if (eMailAux::gDestinatarios.size() - 1 > 1) {
            lblProgress()->clear();
            return;
        }
        if (!pSilencioso)
            MostrarMensajeTemporal(QStringLiteral("Mensaje Enviado correctamente"), 0, QStringLiteral("Aviso del mail"), 2);
        lblProgress()->clear();
    } catch (...) {}
}

void FrmEnviar::EnvioFallido() {
    QString texto = QStringLiteral("No se pudo enviar el correo, verifique la configuracion de la cuenta");
    ErrorEnvio(texto);
}

// The box comes first, while the button is still disabled; then the form is usable again, and the
// row is written last. The empty code makes RegistrarEnvio store "ERROR AL ENVIAR: " as the
// status; TextoError is only shown.
void FrmEnviar::ErrorEnvio(QString& TextoError) {
    if (MostrarAntes && !pSilencioso)
        MsgBox(QStringLiteral("El envío del Email falló por las posibles razones:: ") + QStringLiteral("\r\n") + TextoError,
               vbOKOnly);
    lblProgress()->clear();
    QApplication::restoreOverrideCursor();
    cmdSend()->setEnabled(true);
    bool si = true;
    QString codigo;
    RegistrarEnvio(si, TextoError, codigo, false);
}

void FrmEnviar::MostrarPorcentaje(int& n) { lblProgress()->setText(QString::number(n) + QLatin1Char('%')); }

void FrmEnviar::AgregarEstado(QString& Texto) {
    QListWidget* l = lstStatus();
    l->addItem(Texto);
    // Scrolled to the last line when the window's events next run: a scroll lays out every line,
    // and a send to many addresses adds one line per address.
    QMetaObject::invokeMethod(l, &QListWidget::scrollToBottom, Qt::QueuedConnection);
    // Row -1 leaves no line current, so the newest state is not shown as a selection.
    l->setCurrentRow(-1);
}

} // namespace tv
