// The mail form's send: what the user composed goes to the sending account's SMTP server through
// the program's one SMTP sender, or to the Outlook bridge program when the company works that way.
// A stop before the send leaves the window open to correct and send again; a send that was tried
// (well or not) is in the send log and closes the window.
#include "common/store/config.h"
#include "common/text/comparar.h"
#include "data/programa.h"
#include "data/session.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "mail/frmenviarventana.h"
#include "mail/nucleocorreo_p.h"
#include "mail/smtp.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "platform/util.h"
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace tv {

namespace {

const QString kAviso = QStringLiteral("Aviso al operador");

// The suite's automatic-invoicing program sends many mails unattended: the user's last message
// is not its business.
const QString kFacturacionAutomatica = QStringLiteral("FacturacionAutomatica");

// The installation's mail settings outside the database (suite INI, section [Email]): the
// built-in sender's account and a second address sent alike.
QString ajusteCorreo(const char* clave) {
    return session().gIni->readValue(QStringLiteral("ZK412qm.INI"), QStringLiteral("Email"), QLatin1String(clave)).trimmed();
}

// The subject as mails of the suite carry it: lower case, its first character upper case.
QString comoMotivo(const QString& asunto) {
    QString m = asunto.toLower();
    if (!m.isEmpty()) m[0] = m.at(0).toUpper();
    return m;
}

// The port of the key "email_puerto": its number rounded, 0 when missing or not a number.
qint32 puertoConfigurado() {
    const double n = std::nearbyint(val(Cfg(QStringLiteral("email_puerto")).trimmed()));
    if (!std::isfinite(n) || n < 0 || n > std::numeric_limits<qint32>::max()) return 0;
    return qint32(n);
}

// The message pointer of a send: shown once, given back once whichever way the send ends.
class Espera {
public:
    void mostrar() {
        if (m_activa) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_activa = true;
    }
    void quitar() {
        if (!m_activa) return;
        QApplication::restoreOverrideCursor();
        m_activa = false;
    }
    ~Espera() { quitar(); }

private:
    bool m_activa = false;
};

// The lines of a text, whatever ends them: CR LF, or a lone LF or CR (a body a caller or another
// program of the suite wrote).
QStringList lineas(const QString& texto) {
    static const QRegularExpression fin(QStringLiteral("\r\n|\r|\n"));
    return texto.split(fin);
}

// Cleans a text line by line: the control characters go, the line breaks stay, as CR LF (a
// plain-text body flattened to one line would be unreadable).
QString limpiarLineas(const Util& u, const QString& texto) {
    QStringList l = lineas(texto);
    for (QString& x : l) x = u.cleanText(x);
    return l.join(QStringLiteral("\r\n"));
}

} // namespace

std::unique_ptr<RaVedir> FrmEnviar::getPyMail() {
    try {
        return std::make_unique<RaVedir>();
    } catch (...) {
        return nullptr;
    }
}

FrmEnviar::DestinoSmtp FrmEnviar::destinoSmtp() const {
    DestinoSmtp r;
    const qint32 puerto = puertoConfigurado();
    const QString usuario = MailUsuario.trimmed();
    const QString remitente = ajusteCorreo("Remitente"), alternativo = ajusteCorreo("RemitenteAlternativo");
    if (igualTexto(MailServidor, QStringLiteral("Hotmail"))) {
        r.host = HostServicioPublico(MailServidor);
        r.puerto = puerto == 0 ? 25 : puerto;
    } else if (igualTexto(MailServidor, QStringLiteral("Gmail"))) {
        r.host = HostServicioPublico(MailServidor);
        r.puerto = puerto == 0 ? 465 : puerto;
    } else if (!usuario.isEmpty() && (igualTexto(usuario, remitente) || igualTexto(usuario, alternativo))) {
        r.host = ajusteCorreo("Servidor");
        r.puerto = 465;
    } else {
        r.host = MailServidorOtro;
        r.puerto = puerto;
    }
    return r;
}

QString FrmEnviar::ajusteFaltante() const {
    if (MailUsuario.trimmed().isEmpty()) return FaltaUsuarioCorreo();
    const QString usuario = MailUsuario.trimmed();
    if (!destinoSmtp().host.trimmed().isEmpty()) return QString();
    // The built-in sender's host is the installation's, in the suite INI.
    if (igualTexto(usuario, ajusteCorreo("Remitente")) || igualTexto(usuario, ajusteCorreo("RemitenteAlternativo")))
        return QStringLiteral("Falta el servidor de correo saliente: configúrelo en ZK412qm.INI, sección [Email], clave "
                              "Servidor.");
    return FaltaServidorCorreo(QStringLiteral("eMail_OtroServer"));
}

// One routine for the whole send: every check may stop it with the window left open for
// corrections or end it with the window closed, and both ends must undo what the steps before
// set up (the wait notice, the send button, the guard against a second send).
bool FrmEnviar::EnviarPyMail() {
    ventana();
    // The wait for the bridge program keeps the window alive: F2 meanwhile starts nothing.
    if (m_enviando) return false;
    m_enviando = true;
    struct Fin {
        bool& b;
        ~Fin() { b = false; }
    } fin{m_enviando};

    Session& s = session();
    Espera espera;
    const auto avisar = [&](const QString& texto, int estilo, const QString& titulo = kAviso) {
        if (!pSilencioso) MsgBox(texto, estilo, titulo);
    };
    // The stops that leave the window open for the user to correct the fields.
    const auto abierta = [&] {
        espera.quitar();
        if (m_ventana) m_ventana->cmdSend->setEnabled(true);
    };
    // The end of every road that tried a send: the window closes.
    const auto cerrar = [&] {
        EnvioManual = false;
        if (m_ventana) m_ventana->cmdSend->setEnabled(true);
        pSalir = true;
        const QString de = m_ventana ? texto(QStringLiteral("De")).trimmed() : QString();
        if (MostrarAntes && !de.isEmpty() && Cfg(QStringLiteral("email_de")).trimmed().isEmpty())
            GrabaDfg(QStringLiteral("email_de"), de, QString(), false, QStringLiteral("DATOS"), true, false);
        espera.quitar();
        Unload();
    };

    try {
        const QString mensaje = texto(QStringLiteral("Mensaje"));
        if (!igualTexto(nombreEjecutable().trimmed(), kFacturacionAutomatica))
            GrabaDfg(QStringLiteral("UM_") + s.gUsuarioLogeado.trimmed() + nombreEjecutable().trimmed(), QString(), mensaje,
                     false, QStringLiteral("DATOS"), true, false);
        {
            QString e, c, n;
            GrabarContacto(e, c, n);
        }
        // The account as its settings stand now: one changed while the window was open (after a
        // stop for a missing one, say) counts for this send.
        CargarCuentaMail();
        const DestinoSmtp servidor = destinoSmtp();

        if (CfgEsSi(Cfg(QStringLiteral("eMail_Outlook")))) {
            EnviarDesdeOutLook();
            cerrar();
            return false;
        }

        std::unique_ptr<RaVedir> correo = getPyMail();
        if (!correo) {
            avisar(QStringLiteral("No se encuentra la biblioteca RaVedir.DLL o la misma no esta registrada correctamente, "
                                  "verifiquelo y vuelva a intentarlo"),
                   vbCritical);
            return false;
        }
        if (!correo->Conectar(servidor.host, MailUsuario, MailPassword, servidor.puerto)) {
            avisar(QStringLiteral("No se ha podido autenticar en el server SMTP con los parametros indicados\r\n"
                                  "Verifique los puertos habituales son: 587 465 25 verifique tambien usuario y contraseña\r\n"
                                  "y vuelva a intentarlo"),
                   vbCritical);
            return false;
        }

        m_ventana->cmdSend->setEnabled(false);
        m_ventana->lstStatus->clear();
        espera.mostrar();
        if (!correo->Crear()) {
            avisar(
                QStringLiteral("No se ha podido crear el correo con los parametros indicados, verifiquelo y vuelva a intentarlo"),
                vbCritical);
            cerrar();
            return false;
        }

        const QString de = texto(QStringLiteral("De"));
        const QString deConfigurado = Cfg(QStringLiteral("email_de")).trimmed();
        if (de.contains(QLatin1Char('@'))) {
            correo->Remitente = DireccionRemitente(MailUsuario, de);
            correo->ResponderA = de;
        } else if (!deConfigurado.isEmpty()) {
            correo->Remitente = DireccionRemitente(MailUsuario, deConfigurado);
            correo->ResponderA = deConfigurado;
        } else {
            avisar(QStringLiteral("Por favor escriba el Email De, y vuelva a intentar"), vbInformation);
            m_ventana->De->setFocus();
            abierta();
            return false;
        }

        const QString para = texto(QStringLiteral("Para"));
        bool agregados = true;
        if (igualTexto(para.trimmed(), QStringLiteral("Seleccion Multiple"))) {
            // The addresses chosen in the consult behind that marker; none chosen is a refusal.
            bool alguna = false;
            for (const QString& d : eMailAux::gDestinatarios.mid(1)) alguna = correo->AgregarDestinatario(d) || alguna;
            agregados = alguna;
        } else if (para.trimmed().contains(QLatin1Char(';'))) {
            for (const QString& d : para.split(QLatin1Char(';'))) correo->AgregarDestinatario(d);
        } else {
            agregados = correo->AgregarDestinatario(para);
        }
        // An address with a line break or another control character would rewrite the server
        // conversation: the mail does not go, to that address or to any other.
        if (const QString mala = correo->DireccionNoValida(); !mala.isEmpty()) {
            avisar(AvisoDireccionNoValida(mala), vbCritical);
            abierta();
            return false;
        }
        if (!agregados) {
            avisar(QStringLiteral("No se ha podido agregar los destinatarios el correo con los parametros indicados, "
                                  "verifiquelo y vuelva a intentarlo"),
                   vbCritical);
            abierta();
            return false;
        }

        correo->Motivo = comoMotivo(texto(QStringLiteral("Asunto")));
        // Every line break as CR LF, so that each one becomes a <BR> of the HTML body.
        QString copia = lineas(mensaje).join(QStringLiteral("\r\n"));
        QString html = eMailAux::TextoAHtml(copia);
        const std::pair<const char*, const char*> vocales[] = {{"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}};
        for (const auto& [acento, vocal] : vocales)
            html.replace(QString::fromUtf8(acento), QLatin1String(vocal), Qt::CaseInsensitive);
        const Util& u = *s.gUtil;
        const QString textoLimpio = limpiarLineas(u, mensaje), htmlLimpio = u.cleanText(html);
        const QString adjuntos = txtAttach()->text().trimmed();
        if (!m_ventana->Mensaje->isHidden()) {
            correo->MensajeTexto = textoLimpio;
            correo->MensajeHTML = htmlLimpio;
        } else if (const QString suite = ajusteCorreo("Servidor");
                   !igualTexto(MailServidor, QStringLiteral("Otro")) && (suite.isEmpty() || !igualTexto(MailServidor, suite))) {
            correo->MensajeTexto = mensaje;
            correo->MensajeHTML = mensaje;
        } else {
            // A body the recipient does not see: the documents go as links on the web server.
            const QStringList piezas = adjuntos.split(QLatin1Char(';'));
            if (piezas.size() >= 2) {
                const PathParts segundo = u.splitPath(piezas.at(1));
                QString archivo = piezas.at(1), nombre = segundo.name.section(QLatin1Char('.'), 0, 0), ext = segundo.extension;
                bool mantener = true;
                uploadAdjuntoWeb(archivo, nombre, ext, mantener, false, false);
                // The extension is the file's own: a dot in a folder name is not one.
                QString primero = piezas.at(0), nombreFecha = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
                        extPrimero = u.splitPath(piezas.at(0)).extension;
                mantener = false;
                uploadAdjuntoWeb(primero, nombreFecha, extPrimero, mantener, false, false);
            }
            if (!LinkWeb.trimmed().isEmpty()) {
                correo->MensajeTexto = QStringLiteral("Adjunto link con la informacion: ") + LinkWeb;
                correo->MensajeHTML = correo->MensajeTexto;
            } else {
                correo->MensajeTexto = textoLimpio;
                correo->MensajeHTML = htmlLimpio;
            }
        }

        if (!adjuntos.isEmpty()) {
            // Every file of the list goes, or the mail does not: one that cannot be attached stops
            // the send (a blank piece of a trailing ";" is no file).
            for (const QString& p : adjuntos.split(QLatin1Char(';'))) {
                if (p.trimmed().isEmpty() || correo->Adjuntar(p.trimmed())) continue;
                avisar(QStringLiteral("No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y vuelva a "
                                      "intentarlo"),
                       vbCritical);
                cerrar();
                return false;
            }
        }
        if (correo->Enviar()) EnvioCorrecto();
        else EnvioFallido();
        cerrar();
        return false;
    } catch (const RuntimeError& e) {
        QString titulo, texto;
        switch (e.number) {
        case RaVedir::ErrSinConexion:
            titulo = QStringLiteral("Error al enviar correo");
            texto = QStringLiteral(" No hay conexión a internet. Proceso cancelado.");
            break;
        case RaVedir::ErrFaltanDatos:
            titulo = QStringLiteral("Error al enviar correo");
            texto = AvisoFaltanDatos(ajusteFaltante());
            break;
        case int(0x80040211u):
            titulo = QStringLiteral(" No se envió el correo ");
            texto = QStringLiteral("La direccion de correo y/o la contraseña\r\nno son correctas.");
            break;
        case 3749:
            titulo = QStringLiteral("Aviso al Operador");
            texto = QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la configuracion de su Cuenta");
            break;
        default:
            titulo = QStringLiteral(" No se enviar el correo. ");
            texto = e.description;
            break;
        }
        avisar(texto, vbCritical, titulo);
        abierta();
        return false;
    }
}

} // namespace tv
