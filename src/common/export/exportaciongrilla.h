#pragma once
// The export that a paged grid control carries for its own query: every page of it into a new
// workbook, its progress line drawn in the grid's picture box, its stop button live while it
// runs. The movements grid and the list grid each hold one (they differ only in the date of the
// title: the workstation's for the movements grid, the server's for the list grid).
#include "common/export/exportacion.h"
#include <QString>
#include <QStringList>
#include <QList>
#include <memory>

namespace tv {

class ExportacionGrilla {
public:
    struct Opciones {
        bool fechaDelServidor = false; // title date: the database server's, else the workstation's
    };
    // The movements grid's (TvDbGrid) and the list grid's (TvDbGridCFiltros) exports.
    static Opciones deTvDbGrid() { return {false}; }
    static Opciones deTvDbGridCFiltros() { return {true}; }

    ExportacionGrilla(exportar::ControlesGrilla& controles, Opciones opciones) : m_controles(controles), m_opciones(opciones) {}

    // Runs sql and writes its rows as the recordset export does (ModExportarExcel), with the
    // progress in PicMsg and the grid's stop button. The stop request is cleared when
    // the export starts and when it ends. Ends as the recordset export does (see ModExportarExcel).
    exportar::Resultado ExportarExcelPorRsOSCX(QString& sql, bool Preview, const QString& ElTitulo, const QString& ElTitulo1,
                                               const QString& ElNombre, CuadroAvance* PicMsg, int cantHojas,
                                               const QString& CamposTotaliza);
    // A new workbook of n sheets (0 means 2, written back); true when there is one.
    bool CrearExcel(int& n);
    // Title block, header row and widths (ColumnasExport and AnchosExport from element 1; widths
    // in ninetieths of a character); sets FilaEncabezado. False when the workbook failed.
    bool FormatearHojaExcel(const QStringList& ColumnasExport, const QList<int>& AnchosExport);
    // The progress line in the picture box.
    void ProgressBar(CuadroAvance* picture, double Percent, long Color, const QString& mensaje);

    // State of the running export.
    std::unique_ptr<exportar::Libro> AppExcel;
    QString TituloExport;
    QString SubtituloExport;
    double FilaEncabezado = 1;

private:
    exportar::ControlesGrilla& m_controles;
    Opciones m_opciones;
    bool m_ocupado = false;
};

} // namespace tv
