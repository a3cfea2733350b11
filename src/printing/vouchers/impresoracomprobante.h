#pragma once
// The print settings a voucher type and letter have at this station: printer, copies, lines and
// default destination, read from TA_CONFIG_IMP_CPTE (written by other programs of the suite). A
// row of the station (machine name, "|", Windows user) wins over the row of every station (USUARIO
// NULL).
#include <QString>

namespace tv::ModGlobal {

// Printer text "device|port" (trimmed), copies and lines (the stored text's leading number,
// rounded half to even), default destination (trimmed). Without any row: printer "", copies 0,
// lines and destination as the caller passed them. A blank Usuario becomes the station's key and
// is returned so. A failing read goes to the error reporter as "ObtieneImpresoraComprobante"
// (retry reads again; otherwise the outputs stay as they are).
void ObtieneImpresoraComprobante(const QString& TC, const QString& Letra, QString& Impresora, short& CantCopias,
                                 short& CantLineas, QString& DestinoDefault, QString& Usuario);

// The one read of the settings: values type, letter and user key; the station's row first.
QString SqlImpresoraComprobante();

// The station's key of the printer settings and the work tables: machine name, "|", Windows user,
// as the machine information gives them (no trimming, no change of case).
QString UsuarioPuesto();

// The stored number of copies or lines: the leading number of the text, to the nearest integer
// (halves to even); 0 when there is none.
short NumeroConfigurado(const QString& texto);

} // namespace tv::ModGlobal
