#pragma once
// A voucher put into files for a mail: its work folder, and the export pass that prints the
// voucher through voucher printing into an HTML copy and the attachment in the mail's configured
// format, and, when asked (or when that format is PDF), into a PDF through the print component.
// The budget link and the voucher mails both go through it.
#include <QString>
#include <functional>

namespace tv::eMailAux {

// The mail's attachment format: "eMail_formatoadjunto" trimmed and in capitals, "PDF" when blank.
QString FormatoAdjunto();
// The print component's file type of a format: HTML/HTM 22, RTF 15, XLS 25, PDF 31, RPT 7, any
// other 0 (the caller keeps the type it had).
int CodigoFormato(const QString& formato);

// The work folder of this moment: the temporary folder, "E-MAILS", "ENVIOS", the date
// (dd-MM-yyyy) and the time (hh.mm.ss), each level made when missing; with a trailing separator.
// Vouchers exported in different seconds never share a folder. Empty when it cannot be made.
QString CarpetaEnvio();

struct ArchivosComprobante {
    QString html;    // the HTML copy
    QString adjunto; // the attachment, in the configured format
    QString pdf;     // the voucher as a PDF (the attachment itself when the format is PDF); empty when not asked
};

// One export pass of a voucher already prepared in the print work tables. `imprimir` prints it
// once through voucher printing to the destination it is given (the print component's file
// destination), as its family needs; the pass sets the file name and type before each print:
//   base + ".htm" (HTML), base + "1." + format (the configured one; a PDF is printed straight as
//   PDF: the print component writes PDF itself), and, with conPdf and another format,
//   base + "1.PDF".
// The print component's destination and file options are given back as they were. A file that
// a print could not write is simply missing afterwards (the print has told the user why).
ArchivosComprobante ExportarComprobante(const QString& base, const std::function<void(int& destino)>& imprimir, bool conPdf);

} // namespace tv::eMailAux
