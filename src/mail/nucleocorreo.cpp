/*
 * Gathers what a mail send needs and records what was sent. An account is loaded in two steps over
 * a list of fields: LeerCuentaDelUsuario empties them and fills them from the user's row, then
 * CompletarCuentaConAjustes fills those still blank from the settings. The order matters, as the
 * first step would wipe what the second wrote. Both pass stored passwords through ClaveLegible.
 * The other functions write the log row, run the recipient consult, choose a host or sender
 * address and build messages.
 */
#include "mail/nucleocorreo_p.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "lookup/lib_clscons3.h"
#include "mail/emailaux.h"
#include "mail/smtp.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"

namespace tv {

QString ClaveLegible(const QString& guardada, const QString& campo) {
    if (!Util::isEnciphered(guardada)) return guardada;
    QString error;
    const QString clara = session().gUtil->decipher(guardada, campo, &error);
    // Only a null result counts as a failure; an empty but non-null one is handed back as the
    // password.
    if (clara.isNull()) {
        errorlog::escribirLinea(QStringLiteral("CargarCuentaMail"),
                                QStringLiteral("No se puede leer la clave guardada en ") + campo + QStringLiteral(": ") + error);
        return QString();
    }
    return clara;
}

bool LeerCuentaDelUsuario(const QList<ValorCuentaCorreo>& valores) {
    // Emptied first, through the pointers, so nothing of an earlier account survives when the user
    // has no row or an entry has no column.
    for (const ValorCuentaCorreo& v : valores) v.valor->clear();
    Session& s = session();
    DB_Dll& db = *s.gDB;
    db::Recordset rs;
    const bool hay = db.ExisteEnTabla(QStringLiteral("ta_usuarios"), s.gUsuarioLogeado, QStringLiteral("nombre"), &rs);
    if (hay) {
        for (const ValorCuentaCorreo& v : valores) {
            if (!v.columna) continue;
            const QString leido = s.gUtil->textOf(rs.value(QLatin1String(v.columna)));
            *v.valor = v.esClave ? ClaveLegible(leido, QStringLiteral("TA_USUARIOS/") + QLatin1String(v.columna)) : leido;
        }
    }
    db.CierraRecordset(rs);
    return hay;
}

void CompletarCuentaConAjustes(const QList<ValorCuentaCorreo>& valores, bool recortar) {
    for (const ValorCuentaCorreo& v : valores) {
        // Blanks alone count as missing. A password from the user's row that could not be read is
        // empty too, so the setting's password takes its place when the entry names one.
        if (!v.clave || !v.valor->trimmed().isEmpty()) continue;
        QString leido = Cfg(QLatin1String(v.clave));
        if (recortar) leido = leido.trimmed();
        *v.valor = v.esClave ? ClaveLegible(leido, QStringLiteral("TA_CONFIGURACION/") + QLatin1String(v.clave)) : leido;
    }
}

void GrabarFilaEnvio(const QVariantList& valores) {
    // One statement with every value bound: the row is whole or not there at all. A send to many
    // addresses writes one row per message: the statement is rewritten and planned once.
    const QString sql = QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (De, Para, Asunto, mensaje, Adjunto, CodigoActivador, FechaHora, Usuario, TC, "
        "IdComprobante, STATUS, Cuenta, CuentaEmail, Tipo) VALUES (?, ?, ?, ?, ?, ?, GETDATE(), ?, ?, ?, ?, ?, ?, ?)");
    for (;;) {
        db::Connection& c = session().gDB->gCnn();
        // An error left from earlier work would make a good insert look failed, and Retry would
        // then write the row twice.
        c.errors().clear();
        // Thirteen values serve fourteen columns: GETDATE() fills FechaHora, so the seventh value
        // is Usuario.
        c.executeBoundKept(sql, valores);
        if (c.errors().isEmpty()) return;
        const int r = MostrarError(ErrorInfo::fromDb(c.errors().first()), QVariant(), QStringLiteral("RegistrarEnvio"));
        if (r != vbRetry) return;
    }
}

QString ConsultarDestinatarios() {
    Lib_ClsCons3& q = gConsulta();
    q.Checks = true;
    q.CampoDevuelto = QStringLiteral("email");
    q.ConsultaSearch(QStringLiteral("Select * from vt_e_mail order by razonsocial"));
    const QStringList valores = q.Valores.value_or(QStringList());
    // Nothing chosen leaves gDestinatarios as it was, so a caller must go by the empty result and
    // not by the list. Two picks give a list of three, with the addresses from index 1.
    if (valores.isEmpty()) return QString();
    eMailAux::gDestinatarios = QStringList{QString()} + valores;
    return valores.size() == 1 ? valores.first() : QStringLiteral("Seleccion Multiple");
}

QString HostServicioPublico(const QString& tipo) {
    const bool hotmail = tipo.compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0;
    const bool gmail = tipo.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0;
    if (!hotmail && !gmail) return QString();
    const QString v = session()
                          .gIni
                          ->readValue(QStringLiteral("ZK412qm.INI"), QStringLiteral("Email"),
                                      hotmail ? QStringLiteral("ServidorHotmail") : QStringLiteral("ServidorGmail"))
                          .trimmed();
    if (!v.isEmpty()) return v;
    return hotmail ? QStringLiteral("smtp-mail.outlook.com") : QStringLiteral("smtp.gmail.com");
}

QString AvisoFaltanDatos(const QString& falta) {
    const QString aviso = QStringLiteral("Faltan Datos. Verifique su Configuracion");
    return falta.isEmpty() ? aviso : aviso + QStringLiteral("\r\n") + falta;
}

QString FaltaUsuarioCorreo() {
    return QStringLiteral("Falta el usuario de la cuenta de correo: configúrelo en su usuario o en el ajuste email_usuario.");
}

QString FaltaServidorCorreo(const QString& ajuste) {
    return QStringLiteral("Falta el servidor de correo saliente: configúrelo en su usuario o en el ajuste ") + ajuste +
           QLatin1Char('.');
}

// A user name holding an @ is itself taken as the sender, ahead of direccion; one such as "ventas"
// gives way to it. Nothing is validated here, and the result is empty when direccion is blank too.
QString DireccionRemitente(const QString& usuario, const QString& direccion) {
    return usuario.contains(QLatin1Char('@')) ? usuario.trimmed() : direccion.trimmed();
}

QString AvisoDireccionNoValida(const QString& direccion) {
    return QStringLiteral("La dirección de correo \"") + direccionVisible(direccion) +
           QStringLiteral("\" no es válida: tiene caracteres que una dirección no admite (saltos de línea, blancos, "
                          "< o >, entre otros). Corríjala y vuelva a intentarlo");
}

} // namespace tv
