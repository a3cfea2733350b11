/*
 * Runs a grid's query export by filling in the callback of exportar::exportarConsulta: new
 * workbook, heading, rows with progress and stop button, totals, ending. The running export's
 * state sits in members, so CrearExcel must come before FormatearHojaExcel, which sets the
 * FilaEncabezado that the first data row is counted from. The grid's controls are switched around
 * the row loop and the workbook is released at the end.
 */
#include "common/export/exportaciongrilla.h"
#include "common/text/fechas.h"
#include "platform/db/recordset.h"

namespace tv {

namespace {
void mostrar(QWidget* w, bool visible) {
    if (w) w->setVisible(visible);
}
} // namespace

bool ExportacionGrilla::CrearExcel(int& n) {
    if (n == 0) n = 2;
    AppExcel = std::make_unique<exportar::Libro>(n);
    return AppExcel->ok();
}

bool ExportacionGrilla::FormatearHojaExcel(const QStringList& ColumnasExport, const QList<int>& AnchosExport) {
    if (!AppExcel || !AppExcel->ok()) return false;
    QList<double> anchos;
    // Element 0 is skipped here and in the captions. A width of 1800 becomes 20 characters; a
    // negative one stays -1, the default width.
    for (int i = 1; i < AnchosExport.size(); ++i) anchos << (AnchosExport.at(i) < 0 ? -1.0 : AnchosExport.at(i) / 90.0);
    QString fecha;
    // encabezado writes the date only beside a title, so without one the server is not asked.
    if (!TituloExport.isEmpty())
        fecha = (m_opciones.fechaDelServidor ? FechaServidor() : QDateTime::currentDateTime()).toString(QStringLiteral("dd/MM"));
    FilaEncabezado = AppExcel->encabezado(TituloExport, SubtituloExport, fecha, ColumnasExport.mid(1), anchos);
    return AppExcel->ok();
}

void ExportacionGrilla::ProgressBar(CuadroAvance* picture, double Percent, long Color, const QString& mensaje) {
    DibujarAvanceTexto(picture, Percent, Color, mensaje);
}

exportar::Resultado ExportacionGrilla::ExportarExcelPorRsOSCX(QString& sql, bool Preview, const QString& ElTitulo,
                                                              const QString& ElTitulo1, const QString& ElNombre,
                                                              CuadroAvance* PicMsg, int, const QString& CamposTotaliza) {
    return exportar::exportarConsulta(m_ocupado, sql, ElNombre, [&](db::Recordset& rs, const QList<exportar::Columna>& cols) {
        TituloExport = ElTitulo;
        SubtituloExport = ElTitulo1;
        FilaEncabezado = 1;
        // Filler for element 0, which FormatearHojaExcel leaves out.
        QStringList nombres{QString()};
        QList<int> anchos{0};
        for (const auto& c : cols) {
            nombres << c.titulo;
            // Adding 0.5 before the cut undoes the loss of the division by 90: 499.9999 becomes
            // 500, not 499.
            anchos << int(c.ancho * 90.0 + 0.5);
        }
        int hojas = 2;
        CrearExcel(hojas);
        FormatearHojaExcel(nombres, anchos);
        AppExcel->sombrearFilasImpares(true);

        // A stop asked for during an earlier export must not stop this one.
        m_controles.CancelarCarga() = false;
        mostrar(m_controles.CmdCancel(), true);
        mostrar(m_controles.Pbar(), false);
        mostrar(PicMsg, true);

        exportar::AvanceCuadro avance(PicMsg, ElTitulo, [this] { return m_controles.CancelarCarga(); });
        exportar::FilasRecordset filas(rs);
        // With title and subtitle the header is on row 3, so data starts on row 4. ultima begins
        // one below primera, meaning no rows.
        const int primera = int(FilaEncabezado) + 1;
        int ultima = primera - 1;
        const exportar::FinFilas fin = exportar::volcarFilas(*AppExcel, primera, cols, filas, avance, {}, &ultima);
        if (fin == exportar::FinFilas::Completo) {
            exportar::escribirTotales(*AppExcel, cols, CamposTotaliza, primera, ultima);
            mostrar(PicMsg, false);
        }
        // After a stop the picture box keeps its " *** CANCELADO *** " line.

        exportar::Resultado r = exportar::terminar(*AppExcel, fin, Preview, ElNombre);
        AppExcel.reset();
        mostrar(m_controles.CmdCancel(), false);
        m_controles.CancelarCarga() = false;
        return r;
    });
}

} // namespace tv
