#pragma once
// Before a voucher goes to a printer: is the printer configured for it installed here? A printer
// that a remote desktop brings in under a redirected name ("HP LaserJet (redireccionado 7)")
// still counts as the configured one. When it is missing the clerk retries, looks at the voucher
// on screen instead, or does not print it.
#include <QString>

namespace tv {
class ListaImpresoras;
}
namespace tv::reportes {
class TvPrint2;
}

namespace tv::ModGlobal {

// The name without a trailing redirected part: the text from the last "(" whose lower case holds
// "redir" is dropped; the result is trimmed.
QString NombreImpresoraSinRedir(const QString& Nombre);

// True when the printer is installed. First by name as configured (device name found: the name
// looked for, port untouched); then by names without their redirected part (device name found
// and port: the installed printer's). A blank name is available when any printer is installed.
// `instaladas` is the list held for the print run.
bool ImpresoraDisponible(const QString& NombreBuscado, QString& NombreEncontrado, QString& Puerto, ListaImpresoras& instaladas);
// The same on a list read for this call.
bool ImpresoraDisponible(const QString& NombreBuscado, QString& NombreEncontrado, QString& Puerto);

// A printer text "device name|port" split at its first "|", both trimmed. A text without "|" is
// the device name with an empty port.
void SepararImpresora(const QString& Texto, QString& Dispositivo, QString& Puerto);

// The printer check of a voucher print, while the component's destination is the printer:
// finds the configured printer (asking the clerk while it is missing) and sets it on the
// component; answered "No", the destination becomes the screen. False when the clerk cancels
// the voucher print.
bool VerificarImpresora(const QString& TextoImpresora, reportes::TvPrint2& Impresion);

} // namespace tv::ModGlobal
