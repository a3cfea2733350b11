#pragma once
// The print component every report print of the program goes through: it keeps the destination,
// the printer and the file options of the prints that follow, and hands each report with its
// selection, sort fields, formulas and sub-reports to the report renderer, which reads the data on
// the session's connection and draws it. One instance, gImpresion(), made on first use.
//
//   TvPrint2& p = ModGlobal::gImpresion();
//   p.setDestino(p.DestinoArchivo());
//   p.PropiedadReporte("PrintFileName", "/tmp/sobre.pdf");
//   p.PropiedadReporte("PrintFileType", 31);
//   p.ImprimirReporte("SobreEmpresa", {"+{vt_clientes.razon_social}"}, "{vt_clientes.Codigo} = '1'",
//                     session().gConexionReportes);
//
// Every failure (a report that is not there, a formula outside the language, a printer that is
// not installed, a file that cannot be written) raises the report error (errorreporte.h).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace tv {
class ListaImpresoras;
}

namespace tv::reportes {

// File formats of the file destination ("PrintFileType").
inline constexpr int kArchivoRtf = 15;
inline constexpr int kArchivoHtml = 22;
inline constexpr int kArchivoXlsx = 25;
inline constexpr int kArchivoPdf = 31;
// The saved-report format of the suite's old runtime: nothing here reads it, so a PDF is written.
inline constexpr int kArchivoReporte = 7;

class TvPrint2 {
public:
    TvPrint2();
    ~TvPrint2();
    TvPrint2(const TvPrint2&) = delete;
    TvPrint2& operator=(const TvPrint2&) = delete;

    // ---- destination codes ----
    int DestinoPantalla() const { return 0; }
    int DestinoImpresora() const { return 1; }
    int DestinoArchivo() const { return 2; }
    int DestinoEmail() const { return 3; }

    int Destino() const { return m_destino; }
    void setDestino(int destino) { m_destino = destino; }

    // The program folder: bare report names are looked for there first.
    void setRutaAplicacion(const QString& ruta) { m_rutaAplicacion = ruta; }
    const QString& RutaAplicacion() const { return m_rutaAplicacion; }

    // Set by the entry print before its report. The preview always offers to print, so nothing
    // else depends on it.
    void setOpcionImpresion(bool opcion) { m_opcionImpresion = opcion; }
    bool OpcionImpresion() const { return m_opcionImpresion; }

    // ---- printer of the next prints ----
    // The device name (a queue's name or its description; empty: the default printer) and the
    // port the station configured. Impresora and ImpresoraDispositivo name the same device.
    void setImpresora(const QString& nombre) { m_impresora = nombre; }
    void setImpresoraDispositivo(const QString& nombre) { m_dispositivo = nombre; }
    void setPuertoImpresora(const QString& puerto) { m_puerto = puerto; }
    const QString& Impresora() const { return m_impresora; }
    const QString& ImpresoraDispositivo() const { return m_dispositivo; }
    const QString& PuertoImpresora() const { return m_puerto; }

    // ---- file destination ----
    // "PrintFileName": the path to write; "PrintFileType": one of the format codes above. Any
    // other option name or format code raises the report error.
    void PropiedadReporte(const QString& opcion, const QVariant& valor);
    const QString& ArchivoSalida() const { return m_archivo; }
    int TipoArchivo() const { return m_tipoArchivo; }

    // Formula assignments ("NAME = 'value'") for the prints that follow, until FinalizarTrabajo;
    // empty elements are skipped. `modo` is accepted as callers pass it (0).
    void AsignarFormulas(const QStringList& formulas, int modo = 0);

    // One report to the current destination, before the call returns: `reporte` is a template
    // file or a bare report name ("Asientos"); `ordenes` sort fields ("+{VIEW.FIELD}", empty
    // elements skipped); `seleccion` the record-selection formula; `conexion` the report
    // connection text, which is neither read nor kept (it holds the database password: the data
    // is read on the session's connection); up to five formula assignments besides the assigned
    // ones (empty: none); up to three sub-report names to draw (empty: none).
    void ImprimirReporte(const QString& reporte, const QStringList& ordenes, const QString& seleccion, const QString& conexion,
                         const QString& formula1 = QString(), const QString& formula2 = QString(),
                         const QString& formula3 = QString(), const QString& formula4 = QString(),
                         const QString& formula5 = QString(), const QString& subreporte1 = QString(),
                         const QString& subreporte2 = QString(), const QString& subreporte3 = QString());

    // Closing call of a print run (30 after a voucher, 10 after an accounting entry): the formulas
    // assigned for the run and the print option are forgotten; destination, printer and file
    // options stay for the next run.
    void FinalizarTrabajo(int tipo);

    // The installed printers, read once for a print run (one request to the print server) and
    // forgotten by FinalizarTrabajo; the printer check reads them again when the clerk retries.
    ListaImpresoras& Impresoras() { return *m_impresoras; }

private:
    int m_destino = 0;
    QString m_rutaAplicacion;
    bool m_opcionImpresion = false;
    QString m_impresora, m_dispositivo, m_puerto;
    QString m_archivo;
    int m_tipoArchivo = kArchivoPdf;
    QStringList m_formulas;
    std::unique_ptr<ListaImpresoras> m_impresoras;
};

// The e-mail destination: the PDF written for a report, handed to whoever sends mail (the mail
// room, installed at start-up). `reporte` is the report's name as the caller gave it. Until one is
// installed, the clerk is told that sending by mail is not available.
using GanchoCorreo = std::function<void(const QString& archivoPdf, const QString& reporte)>;
void instalarGanchoCorreo(GanchoCorreo gancho);
bool ganchoCorreoInstalado();

} // namespace tv::reportes

namespace tv::ModGlobal {

// The program's one print component, made on first use.
reportes::TvPrint2& gImpresion();

} // namespace tv::ModGlobal
