// The sending account of the mail form: the logged user's own account, else the company's
// settings, else the suite's built-in sender, which lives outside the database (the suite INI's
// section "Email", its password enciphered with the company key) and never in the program.
#include "data/session.h"
#include "mail/frmenviar.h"
#include "mail/nucleocorreo_p.h"

namespace tv {

void FrmEnviar::CargarCuentaMail() {
    // Copied as stored from the user's row: only the emptiness tests trim; the settings trimmed.
    const QList<ValorCuentaCorreo> valores = {{&MailServidor, "eMail_Server", "email_server"},
                                              {&MailUsuario, "email_usuario", "email_usuario"},
                                              {&MailPassword, "email_Password", "email_password", true},
                                              {&MailServidorOtro, "email_ServerOtro", "eMail_OtroServer"},
                                              {&MailDe, "email_de", "eMail_De"}};
    LeerCuentaDelUsuario(valores);
    CompletarCuentaConAjustes(valores, true);
    Session& s = session();
    if (MailUsuario.trimmed().isEmpty()) {
        // The suite's own sender: all four values at once, whatever the steps above found.
        const auto ini = [&](const char* clave) {
            return s.gIni->readValue(QStringLiteral("ZK412qm.INI"), QStringLiteral("Email"), QLatin1String(clave)).trimmed();
        };
        MailUsuario = ini("Remitente");
        MailServidor = ini("Servidor");
        MailPassword = ClaveLegible(ini("Password"), QStringLiteral("ZK412qm.INI/Email/Password"));
        MailServidorOtro = ini("ServidorOtro");
    }
}

} // namespace tv
