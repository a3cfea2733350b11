#pragma once
// Which report file prints a voucher (by its type and letter, "FC-A") or a fixed report
// ("RP_CIERRECAJA"), copy by copy: the rows of TA_REPORTES (one for a workstation user first),
// the program folder's defaults, the business unit's folder for delivery notes of letter "R" and
// the electronic-invoice folders; and the local copy of the chosen file the printer opens.
#include <QSet>
#include <QString>
#include <QStringList>

namespace tv::ModGlobal {

// The report file of a report name, resolved and cached (RutaReporte). SwitchPuesto blank: the
// row of this workstation user ("machine|user|name") is tried before the row of the name.
// Archivos, when given, gets the files of copies 1 to 4 in its elements 0 to 3 (an element a row
// leaves blank keeps what the caller put there). IdComprobante is the voucher's key (branch in its
// first four characters, letter in its last), blank for fixed reports. A missing file is told
// once per path in a call. Errors go to the error reporter as "NombreReporte$".
QString NombreReporte(const QString& NombreReporte, const QString& SwitchPuesto, QStringList* Archivos = nullptr,
                      const QString& IdComprobante = QString());

// The file to open for a configured file text (blank, a bare name, a name ending in ".rpt", or a
// path; "\" read as a separator) of a report name: blank takes the program folder's file of the
// name, or of the voucher type, or the purchases form; a missing file is told to the operator
// and the name's own file in the program folder is taken. The result is the local copy in the
// report cache, copied again when the source changed.
QString RutaReporte(const QString& Archivo, const QString& NombreReporte);
// The same inside a report choice: a missing path already told (in `avisados`) is not told again.
QString RutaReporte(const QString& Archivo, const QString& NombreReporte, QSet<QString>& avisados);

// The file a local copy of the report cache was made from; any other file is its own source.
QString OrigenReporte(const QString& archivo);

// The report cache: a folder of the user's own in the platform's temporary folder, where each
// report file is copied under its file name preceded by a key of its full path (two folders'
// files of one name are two entries). Empty when the folder is not the user's own: the files are
// then opened where they are.
QString CarpetaCacheReportes();

} // namespace tv::ModGlobal
