#pragma once
// What both mail forms do alike: the read of the sending account and its password, the send
// log's row, the multi-select consult of recipients, the refusal of an address holding control
// characters.
#include <QList>
#include <QString>
#include <QVariantList>

namespace tv {

// A stored password as clear text: enciphered ones are deciphered, older clear ones pass as they
// are. One that cannot be read is noted in the error log (never the value) and reads empty.
// `campo` names where it was stored ("TA_USUARIOS/email_Password").
QString ClaveLegible(const QString& guardada, const QString& campo);

// One value of the sending account a mail form reads at each load: where the form keeps it, the
// column of the logged user's ta_usuarios row that holds it (none: the row does not keep it) and
// the setting (group "DATOS") read where the row left it blank. A password may be stored
// enciphered in either place.
struct ValorCuentaCorreo {
    QString* valor;
    const char* columna;
    const char* clave;
    bool esClave = false;
};
// Every value cleared, then taken from the logged user's row as stored; false when the user has
// no row.
bool LeerCuentaDelUsuario(const QList<ValorCuentaCorreo>& valores);
// Each value still blank taken from its setting, trimmed or as the store returns it (a missing key
// then reads as one blank).
void CompletarCuentaConAjustes(const QList<ValorCuentaCorreo>& valores, bool recortar);

// One row of V_MA_EMAILMOV, its values in this order: De, Para, Asunto, mensaje, Adjunto,
// CodigoActivador, Usuario, TC, IdComprobante, STATUS, Cuenta, CuentaEmail, Tipo; the time is the
// server's. A failure goes to the error box as "RegistrarEnvio" (Retry writes it again).
void GrabarFilaEnvio(const QVariantList& valores);

// The consult of recipients with check boxes: eMailAux::gDestinatarios gets the chosen addresses
// after its empty element 0; the result is what the Para box shows (the one address, "Seleccion
// Multiple", or empty when nothing was chosen).
QString ConsultarDestinatarios();

// The host of a public mail service ("Hotmail" or "Gmail") as the installation names it in the
// suite INI's [Email] section (ServidorHotmail, ServidorGmail), its well-known host when it names
// none; empty for any other kind.
QString HostServicioPublico(const QString& tipo);

// The stop of a send whose account lacks its server or its user: "Faltan Datos. Verifique su
// Configuracion" and, on a line of its own, what is missing and the setting that holds it.
QString AvisoFaltanDatos(const QString& falta);
// What a mail form tells of a missing user or server ("Falta ..."), naming the setting.
QString FaltaUsuarioCorreo();
QString FaltaServidorCorreo(const QString& ajuste);

// The address a message goes out from (envelope and From): the account's user when it is an
// address; a login that is none ("clerk") leaves the sender's address to `direccion` (the De box,
// the setting "email_de").
QString DireccionRemitente(const QString& usuario, const QString& direccion);

// The message that refuses an address holding line breaks or other control characters, the
// address shown with those characters made visible.
QString AvisoDireccionNoValida(const QString& direccion);

} // namespace tv
