// Customer-portal invitations for the ticked accounts: progress in the list's portal frame, the
// accounts without a usable e-mail listed there (a double-click opens the card on one), and one
// closing summary with the accounts that failed and why.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/portal.h"
#include "accounts/list/frmprincipalclinew.h"
#include "controls/grid/vistas/vistasdb.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>

namespace tv {

namespace {

const QString kCrLfPortal = QStringLiteral("\r\n");

// Repaints the frame and lets the window catch up between requests.
void refrescar(QWidget* w) {
    // repaint() draws at once instead of waiting for the event loop. User input is left out of the
    // events processed, so clicks and keys wait in the queue and cannot act in the middle of a
    // run.
    w->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A NULL column and a blank one both come back as an empty string, so the caller has one case to
// test.
QString campoTexto(const db::Recordset& rs, const QString& nombre) {
    const QVariant v = rs.value(nombre);
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

// Settles the portal's identifiers once, then handles the accounts one at a time: read name and
// e-mail, send, note the outcome. Reasons for failure gather in detalle, which also decides the
// form of the closing message.
void FrmPrincipalCliNew::EnviarInvitacionesPortal(const QStringList& Codigos) {
    const int n = int(Codigos.size());
    if (n < 1) return;
    // A run waits on the service with the window painting: a second one must not start inside it.
    static bool enCurso = false;
    if (enCurso) return;
    enCurso = true;

    m_lstSinEmail->clear();
    m_fraInvitacion->show();
    m_fraInvitacion->raise();
    refrescar(m_fraInvitacion);

    QString detalle;
    int enviadas = 0;
    // The work sits in a lambda called on the spot so that its early returns still reach the
    // closing steps below. Leaving the method from here instead would keep enCurso true and block
    // later runs until the program ends.
    [&] {
        portal::ConfigPortal cfg = portal::LeerConfiguracion();
        if (cfg.idWeb.isEmpty() || cfg.idBase.isEmpty()) {
            m_lblInvitacion->setText(QStringLiteral("Obteniendo datos de OrvoCore..."));
            refrescar(m_fraInvitacion);
            const portal::ResultadoConsulta c = portal::ConsultarDatosFirma(cfg);
            // Anything but a correct answer ends the run before an invitation is sent, since the
            // requests need these identifiers.
            switch (c.estado) {
            case portal::ResultadoConsulta::Correcta: break;
            case portal::ResultadoConsulta::FalloRed:
                detalle += kCrLfPortal + QStringLiteral("Error: ") + c.respuesta.Error;
                return;
            case portal::ResultadoConsulta::FalloHttp:
                detalle = QStringLiteral("No se pudieron obtener los datos de OrvoCore. HTTP ") +
                          QString::number(c.respuesta.Status);
                return;
            case portal::ResultadoConsulta::Invalida:
                detalle = QStringLiteral("OrvoCore devolvio una respuesta invalida.");
                return;
            case portal::ResultadoConsulta::Rechazada: detalle = c.mensaje; return;
            }
        }
        // Tested again because an answer counted as correct does not by itself show that both
        // identifiers are now present.
        if (cfg.idWeb.isEmpty() || cfg.idBase.isEmpty()) {
            detalle = QStringLiteral("No se pudieron obtener idWeb e idBase.");
            return;
        }
        if (!portal::IdBaseValido(cfg.idBase)) {
            detalle = QStringLiteral("El idBase de OrvoCore no es un número: ") + cfg.idBase;
            return;
        }

        db::Connection& cn = session().gDB->gCnn();
        // k counts from 1 for the progress text. A blank code is passed over without a note, yet n
        // still includes it in "k de n" and in the totals.
        for (int k = 1; k <= n; ++k) {
            const QString codigo = Codigos.at(k - 1).trimmed();
            if (codigo.isEmpty()) continue;
            m_lblInvitacion->setText(QStringLiteral("Enviando invitacion a: ") + codigo);
            m_lblProgreso->setText(QStringLiteral("Enviando ") + QString::number(k) + QStringLiteral(" de ") +
                                   QString::number(n));
            refrescar(m_fraInvitacion);

            // Numeric codes are stored with leading blanks: only the trailing ones go.
            QString clave = Codigos.at(k - 1);
            while (clave.endsWith(QLatin1Char(' '))) clave.chop(1);
            // Emptied for each account, so that a description shown below comes from this read and
            // not from an earlier one.
            cn.errors().clear();
            std::unique_ptr<db::Recordset> rs = cn.executeBound(
                QStringLiteral("SELECT TOP 1 CODIGO, RAZON_SOCIAL, mail as EMAIL FROM VT_CLIENTES WITH(NOLOCK) "
                               "WHERE CODIGO = ?"),
                {clave});
            // A read that fails ends the whole run, while a code that is simply not found gets its
            // own note and the loop goes on.
            if (!rs || !rs->isOpen()) {
                detalle += kCrLfPortal + QStringLiteral("Error: ") +
                           (cn.errors().isEmpty() ? QStringLiteral("no se pudo leer la cuenta ") + codigo
                                                  : cn.errors().first().description);
                return;
            }
            if (rs->eof()) {
                detalle += kCrLfPortal + codigo + QStringLiteral(": cliente no encontrado.");
                continue;
            }
            const QString nombre = campoTexto(*rs, QStringLiteral("RAZON_SOCIAL"));
            const QString email = campoTexto(*rs, QStringLiteral("EMAIL"));
            // Name and e-mail are already copied, so the recordset is released before the wait on
            // the network.
            rs.reset();
            m_lblInvitacion->setText(QStringLiteral("Enviando invitacion a: ") + nombre);
            refrescar(m_fraInvitacion);
            if (!portal::EmailUsable(email)) {
                // The double-click handler takes the code back out of this text, so the code must
                // stay first and be followed by " - ".
                m_lstSinEmail->addItem(codigo + QStringLiteral(" - ") + nombre);
                detalle += kCrLfPortal + nombre + QStringLiteral(": email invalido.");
                continue;
            }
            const portal::ResultadoInvitacion r = portal::EnviarInvitacion(cfg, codigo, email);
            // A network failure stops the run and the remaining accounts are not tried. An HTTP
            // error, a rejection or an unconfirmed answer is noted against the account and the
            // loop continues. Only Enviada adds to the count.
            switch (r.estado) {
            case portal::ResultadoInvitacion::Enviada: ++enviadas; break;
            case portal::ResultadoInvitacion::FalloRed:
                detalle += kCrLfPortal + QStringLiteral("Error: ") + r.respuesta.Error;
                return;
            case portal::ResultadoInvitacion::FalloHttp:
                detalle += kCrLfPortal + nombre + QStringLiteral(": HTTP ") + QString::number(r.respuesta.Status) +
                           (r.mensaje.isEmpty() ? QString() : QStringLiteral(" - ") + r.mensaje);
                break;
            case portal::ResultadoInvitacion::Rechazada:
                detalle += kCrLfPortal + nombre + QStringLiteral(": ") +
                           (r.mensaje.isEmpty() ? QStringLiteral("OrvoCore rechazo la invitacion.") : r.mensaje);
                break;
            case portal::ResultadoInvitacion::NoConfirmada:
                detalle += kCrLfPortal + nombre + QStringLiteral(": OrvoCore respondio: ") + r.respuesta.Texto.trimmed();
                break;
            }
        }
    }();

    // With accounts listed the frame stays open as a list of e-mails to complete; otherwise it was
    // just a progress display and is hidden.
    if (m_lstSinEmail->count() > 0) {
        m_lblInvitacion->setText(QStringLiteral("Proceso finalizado"));
        m_lblProgreso->setText(QStringLiteral("Doble clic en un cliente para editar su email"));
        m_fraInvitacion->show();
        m_fraInvitacion->raise();
    } else {
        m_fraInvitacion->hide();
    }
    enCurso = false;
    // An empty detalle gives the short notice; any text in it turns the message into a warning
    // that carries the reasons.
    if (detalle.isEmpty())
        vistas::AvisoTemporal(QStringLiteral("Se enviaron correctamente ") + QString::number(enviadas) + QStringLiteral(" de ") +
                                  QString::number(n) + QStringLiteral(" invitaciones."),
                              vbInformation, QStringLiteral("Invitaciones al portal"), 0);
    else
        vistas::AvisoTemporal(QStringLiteral("Proceso finalizado. Enviadas: ") + QString::number(enviadas) +
                                  QStringLiteral(" de ") + QString::number(n) + QStringLiteral(".") + kCrLfPortal +
                                  QStringLiteral("Detalle:") + detalle,
                              vbExclamation, QStringLiteral("Invitaciones al portal"), 0);
}

void FrmPrincipalCliNew::lstInvitacionSinEmail_DblClick() {
    QListWidgetItem* item = m_lstSinEmail->currentItem();
    // Qt can keep a current item that is not selected, so both are tested before acting on the
    // row.
    if (!item || !item->isSelected()) return;
    const QString linea = item->text();
    // The first separator ends the code: "1042 - Sur - Norte" gives position 4 and the code
    // "1042", whatever the name contains. A position of 0 or less means there is no code to open.
    const int p = int(linea.indexOf(QStringLiteral(" - "), 0, Qt::CaseInsensitive));
    if (p <= 0) return;
    const QString codigo = linea.left(p);
    FrmMaClientes& card = fichaDesdeLista();
    // Invitations are for customers only.
    card.pClientes = true;
    // The card's mode and origin are set before asegurarCarga(), so they are already in place if
    // that call has to load it.
    card.DesdePlanilla = true;
    card.asegurarCarga();
    card.show();
    card.raise();
    card.activateWindow();
    QWidget* caja = card.caja(QStringLiteral("CODIGO"));
    if (!caja) return;
    // The code is put into its box first and the card's validation is run on that box afterwards,
    // as it works on the box's content.
    setTextoControl(caja, codigo);
    card.CampoValida(caja);
    // Focus goes to the e-mail last, after the code has been handled, so the clerk ends on the
    // field to correct. A card without that box stays open on the account.
    if (QWidget* mail = card.caja(QStringLiteral("MAIL"))) card.enfocarCaja(mail);
}

} // namespace tv
