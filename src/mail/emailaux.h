#pragma once
// What every mail routine shares: the state a send leaves for the voucher mail, the addresses of
// the multi-select consult, temporary names, the report export, the HTML style sheet and body,
// the footer page and the temporary export file.
#include <QString>
#include <QStringList>

namespace tv {

namespace eMailAux {

// 1 after a send with "ENVIO AUTOMATICO" ticked, 0 without it, 2 after the e-mail exit.
extern int gEnvioAutomatico;
// Element 0 empty, then the addresses chosen in the last multi-select consult.
extern QStringList gDestinatarios;
// The received message being answered (its unique id) and its mail account; nothing in this
// program answers a received message, so both stay empty.
extern QString gUIDL;
extern QString gCuentaEmail;

// The folder of the mail routines' temporary files, ending in a separator: TMP when TEMP is set,
// else the user's own working folder (the error log's rule).
QString carpetaTemporal();
// A temporary path in that folder: `nombre` + extension, or a time-stamp name (hhmmss) made unique
// by a suffix when that name is taken. Deletes only a file this routine itself handed out before.
QString ArchivoTemporal(const QString& nombre, QString& Extension);
// Exports a report to a disk file in the format of the code (31 PDF, 22 HTML, 15 RTF, 25 XLS, 7
// report). A missing report shows "No se encontró el Reporte: ". ExportarArchivo also shows the
// exporter's failure and lets the user retry.
void ExportarReporte(const QString& reporte, const QString& destino, int formato);
void ExportarArchivo(const QString& reporte, const QString& destino, int formato);
// Writes "Style_DuzaZURI.css" into the folder (the fixed lines and one line per classification
// with a colour), Windows-1252 with CR LF.
void GenerarEstiloCSS(const QString& carpeta);
// The path of the style sheet last written.
QString rutaEstiloCSS();
// CR becomes "<BR>" (in the argument too); the result is wrapped in HTML and BODY.
QString TextoAHtml(QString& texto);
// "#RRGGBB" of a colour number (red in the low byte); a text that is not a number raises.
QString ColorAHtml(const QString& Color);

} // namespace eMailAux

// The footer page "PiePag.htm" with the company's name; returns its path ("" when abandoned).
QString GeneraArchivoPie();
// The temporary export file: 1 create (and write the line when not blank), 2 write a line, 3 close
// and open it, 4 close and delete, 5 close. `Extension` gains its leading "."; `RutaArchivo` in:
// the wanted path or empty, out: the current path.
void GenTmp(qint16 Operacion, const QString& Linea, QString& Extension, QString& RutaArchivo);

} // namespace tv
