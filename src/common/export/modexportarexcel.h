#pragma once
// The program's spreadsheet exports: a query's rows, a list view and a grid, each into a new
// workbook (.xlsx) that opens in the desktop's spreadsheet program (or is saved under a name).
// One export runs at a time: they share the workbook being written and its titles.
#include "common/export/exportacion.h"
#include <QString>
#include <QStringList>
#include <QList>
#include <memory>

namespace tv::ModExportarExcel {

// Shared state of the exports.
extern std::unique_ptr<exportar::Libro> AppExcel; // the workbook being written
extern QString TituloHoja;                        // first title of the sheet ("" none)
extern QString TituloHoja2;                       // second title ("" none)
extern double FilaEncabezado;                     // sheet row of the header row

// A new workbook of cantHojas sheets (0 means 2, written back) in AppExcel.
void CrearExcel(int& cantHojas);
// Title block, header row and column widths of the workbook's first sheet; sets FilaEncabezado.
// Nombres and Anchos start at element 1 (element 0 is not used); Anchos are ninetieths of a
// character (-1: the default width). nColumnas is the number of header columns plus one.
void TituloExcel(int& nColumnas, const QStringList& Nombres, const QList<int>& Anchos);
// Column letters of a 0-based column: 0 "A", 25 "Z", 26 "AA", 51 "AZ", 52 "BA"...; "" past the
// sheet's last column.
QString LetraColumnaExcel(int Indice);

// Runs the query and writes its rows: field names as the header (a field named "ID" is left
// out, header and data alike), a cell type per field type ("FhUltimoCosto" a date), shaded odd
// rows, a row of =SUM under the fields named in CamposTotaliza (comma-separated). Progress on the banner (with a cancel
// button) or, when PicMsg is given, on that picture box. Ends in the spreadsheet program with
// Preview, else saved as ElNombre when given, else in the spreadsheet program. cantHojas is
// accepted and not used (two sheets).
exportar::Resultado ExportarRecordsetExcel(QString& sql, bool Preview, const QString& ElTitulo, const QString& ElTitulo1,
                                           const QString& ElNombre, CuadroAvance* PicMsg, int cantHojas,
                                           const QString& CamposTotaliza);

// A list view as shown: its visible columns in screen order, its rows (only the ticked ones with
// SoloChequeados); ColFecha1..3 are sheet columns (1-based; negative none) formatted as dates.
// No titles; landscape pages with Preview. Ends in the spreadsheet program.
exportar::Resultado ExportarListViewExcel(const exportar::TablaExportable& Lista, bool Preview, bool SoloChequeados,
                                          int ColFecha1, int ColFecha2, int ColFecha3);

// A grid as shown: its visible columns in order (a default-width column included), every data
// row, under the titles ElTitulo and ElTitulo1 ("" none). Ends in the spreadsheet program.
exportar::Resultado ExportarGrillaExcel(const exportar::TablaExportable& Grilla, bool Preview, const QString& ElTitulo,
                                        const QString& ElTitulo1, int ColFecha1, int ColFecha2, int ColFecha3);

} // namespace tv::ModExportarExcel
