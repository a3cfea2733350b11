// The sending account of the mail form: the logged user's own account, else the company's
// settings, else the suite's built-in sender, which lives outside the database (the suite INI's
// section "Email", its password enciphered with the company key) and never in the program.
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "mail/frmenviar.h"
#include "mail/nucleocorreo.h"
#include "platform/db/recordset.h"

namespace tv {

void FrmEnviar::CargarCuentaMail() {
    MailServidor.clear();
    MailUsuario.clear();
    MailPassword.clear();
    MailServidorOtro.clear();
    MailDe.clear();
    Session& s = session();
    DB_Dll& db = *s.gDB;
    {
        db::Recordset rs;
        if (db.ExisteEnTabla(QStringLiteral("ta_usuarios"), s.gUsuarioLogeado, QStringLiteral("nombre"), &rs)) {
            // Copied as stored: only the emptiness tests below trim.
            MailServidor = s.gUtil->textOf(rs.value(QStringLiteral("eMail_Server")));
            MailUsuario = s.gUtil->textOf(rs.value(QStringLiteral("email_usuario")));
            MailPassword = ClaveLegible(s.gUtil->textOf(rs.value(QStringLiteral("email_Password"))),
                                        QStringLiteral("TA_USUARIOS/email_Password"));
            MailServidorOtro = s.gUtil->textOf(rs.value(QStringLiteral("email_ServerOtro")));
            MailDe = s.gUtil->textOf(rs.value(QStringLiteral("email_de")));
        }
        db.CierraRecordset(rs);
    }
    const struct {
        QString* valor;
        const char* clave;
    } porClave[] = {{&MailServidor, "email_server"},
                    {&MailUsuario, "email_usuario"},
                    {&MailPassword, "email_password"},
                    {&MailServidorOtro, "eMail_OtroServer"}};
    for (const auto& c : porClave) {
        if (!c.valor->trimmed().isEmpty()) continue;
        const QString leido = Cfg(QLatin1String(c.clave)).trimmed();
        *c.valor = c.valor == &MailPassword ? ClaveLegible(leido, QStringLiteral("TA_CONFIGURACION/email_password")) : leido;
    }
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
    if (MailDe.trimmed().isEmpty()) MailDe = Cfg(QStringLiteral("eMail_De")).trimmed();
}

} // namespace tv
