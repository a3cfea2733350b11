/*
 * Turns a prepared voucher into files by pointing the shared print component at a path, letting
 * the caller's callback print, and repeating that for each format wanted. The configured format
 * gives both the attachment's extension and, through its numeric code, the file type of that
 * print. The component's settings outlive the export, so they are read before the first print and
 * put back after the last.
 */
#include "mail/exportacioncomprobante.h"
#include "common/store/config.h"
#include "mail/emailaux.h"
#include "platform/runtimeerror.h"
#include "printing/reports/tvprint2.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tv::eMailAux {

QString FormatoAdjunto() {
    const QString f = Cfg(QStringLiteral("eMail_formatoadjunto")).trimmed().toUpper();
    return f.isEmpty() ? QStringLiteral("PDF") : f;
}

int CodigoFormato(const QString& formato) {
    const QString f = formato.trimmed().toUpper();
    if (f == QLatin1String("HTML") || f == QLatin1String("HTM")) return reportes::kArchivoHtml;
    if (f == QLatin1String("RTF")) return reportes::kArchivoRtf;
    if (f == QLatin1String("XLS")) return reportes::kArchivoXlsx;
    if (f == QLatin1String("PDF")) return reportes::kArchivoPdf;
    if (f == QLatin1String("RPT")) return reportes::kArchivoReporte;
    return 0;
}

QString CarpetaEnvio() {
    // The clock is read once, so the date and time levels name the same instant even across
    // midnight.
    const QDateTime ahora = QDateTime::currentDateTime();
    QString ruta = carpetaTemporal();
    if (!ruta.endsWith(QLatin1Char('/')) && !ruta.endsWith(QLatin1Char('\\'))) ruta += QLatin1Char('/');
    // The folders stay writable: on this system a read-only folder would refuse the exports.
    for (const QString& nivel : {QStringLiteral("E-MAILS"), QStringLiteral("ENVIOS"),
                                 ahora.toString(QStringLiteral("dd-MM-yyyy")), ahora.toString(QStringLiteral("hh.mm.ss"))}) {
        ruta += nivel + QLatin1Char('/');
        if (!QFileInfo(ruta).isDir() && !QDir().mkpath(ruta)) return QString();
    }
    return ruta;
}

ArchivosComprobante ExportarComprobante(const QString& base, const std::function<void(int& destino)>& imprimir, bool conPdf) {
    reportes::TvPrint2& p = ModGlobal::gImpresion();
    const int destinoAntes = p.Destino();
    const QString archivoAntes = p.ArchivoSalida();
    const int tipoAntes = p.TipoArchivo();
    ArchivosComprobante a;
    // One print into one file: the file options are the print component's, set right before.
    auto pasada = [&](const QString& ruta, int tipo) {
        try {
            p.PropiedadReporte(QStringLiteral("PrintFileName"), ruta);
            // Code 0 sets no type, so a format CodigoFormato does not list prints with the type
            // the component already holds.
            if (tipo != 0) p.PropiedadReporte(QStringLiteral("PrintFileType"), tipo);
            p.setDestino(p.DestinoArchivo());
            // The callback takes its destination by reference; it gets a local copy, not the
            // component's own setting.
            int destino = p.Destino();
            imprimir(destino);
        } catch (const RuntimeError&) {
            // The print component's own failure leaves no file; the caller sees it missing.
        }
    };
    a.html = base + QStringLiteral(".htm");
    pasada(a.html, reportes::kArchivoHtml);
    const QString formato = FormatoAdjunto();
    a.adjunto = base + QStringLiteral("1.") + formato;
    pasada(a.adjunto, CodigoFormato(formato));
    // With PDF configured, the second print already is the PDF and conPdf adds nothing; with XLS
    // and conPdf true, a third print writes base + "1.PDF" beside base + "1.XLS".
    if (formato == QLatin1String("PDF")) {
        a.pdf = a.adjunto;
    } else if (conPdf) {
        a.pdf = base + QStringLiteral("1.PDF");
        pasada(a.pdf, reportes::kArchivoPdf);
    }
    try {
        p.setDestino(destinoAntes);
        if (!archivoAntes.isEmpty()) p.PropiedadReporte(QStringLiteral("PrintFileName"), archivoAntes);
        p.PropiedadReporte(QStringLiteral("PrintFileType"), tipoAntes);
    } catch (const RuntimeError&) {}
    return a;
}

} // namespace tv::eMailAux
