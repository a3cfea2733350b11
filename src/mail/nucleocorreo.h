#pragma once
// What both mail forms do alike: the sending account's password, the send log's row, the
// multi-select consult of recipients, the refusal of an address holding control characters.
#include <QString>
#include <QVariantList>

namespace tv {

// A stored password as clear text: enciphered ones are deciphered, older clear ones pass as they
// are. One that cannot be read is noted in the error log (never the value) and reads empty.
// `campo` names where it was stored ("TA_USUARIOS/email_Password").
QString ClaveLegible(const QString& guardada, const QString& campo);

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

// The message that refuses an address holding line breaks or other control characters, the
// address shown with those characters made visible.
QString AvisoDireccionNoValida(const QString& direccion);

} // namespace tv
