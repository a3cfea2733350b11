/*
 * Turns a query, a list view or a grid into a workbook through one shared path. The column list is
 * settled first, then nuevoLibro creates AppExcel and writes titles and headers, volcarFilas pours
 * in the rows below FilaEncabezado, and terminar ends the export according to how the rows
 * finished. The workbook, its titles and the header row are namespace globals, so g_ocupado is
 * handed to every export to keep two from overlapping. AppExcel is released once the result has
 * been obtained.
 */
#include "common/export/modexportarexcel.h"
#include "common/text/fechas.h"
#include "platform/db/recordset.h"
#include <algorithm>

namespace tv::ModExportarExcel {

std::unique_ptr<exportar::Libro> AppExcel;
QString TituloHoja;
QString TituloHoja2;
double FilaEncabezado = 1;

namespace {

// Shared by the three exports, because a second one would replace AppExcel and the titles under
// the first.
bool g_ocupado = false;

// A new workbook with the title rows and the exported columns' headers (the lists' element 0
// unused).
void nuevoLibro(const QList<exportar::Columna>& cols) {
    // The dummy first element keeps real columns starting at 1, as TituloExcel expects; three
    // columns give lists of four and n = 4.
    QStringList nombres{QString()};
    QList<int> anchos{0};
    for (const auto& c : cols) {
        nombres << c.titulo;
        // Widths travel as whole ninetieths, rounded to nearest: a 100-twip column arrives as
        // 1.11, becomes 100 here, and TituloExcel divides it by 90 again. Negative means default
        // width and must skip the rounding.
        anchos << (c.ancho < 0 ? -1 : int(c.ancho * 90.0 + 0.5));
    }
    // Zero asks CrearExcel for its default, which it writes back, hence a variable and not a
    // literal.
    int hojas = 0;
    CrearExcel(hojas);
    int n = int(nombres.size());
    TituloExcel(n, nombres, anchos);
}

// The date columns asked for by number (1-based sheet columns; others name none).
void columnasFecha(QList<exportar::Columna>& cols, const QString& formato, std::initializer_list<int> numeros) {
    // Needs AppExcel to exist already, and must run before the rows are written, since it changes
    // the types in cols that volcarFilas receives.
    for (int n : numeros) {
        if (n < 1 || n > cols.size()) continue;
        AppExcel->formatoColumna(n, formato);
        exportar::Columna& c = cols[n - 1];
        // Columns with a definite type such as Importe keep it and only receive the column format;
        // untyped or text ones are switched to dates.
        if (c.tipo == exportar::Tipo::Auto || c.tipo == exportar::Tipo::Texto) c.tipo = exportar::Tipo::Fecha;
    }
}

// The columns of an on-screen table that are exported: visible and wider than 50 twips (a
// grid's default width, -1, counts as wide).
QList<exportar::Columna> columnasDeTabla(const exportar::TablaExportable& t, bool anchoNormalCuenta) {
    QList<exportar::Columna> cols;
    for (int c = 0; c < t.Columnas(); ++c) {
        const int ancho = t.Ancho(c);
        // The limit is strict: 50 is left out and 51 goes in. A width of -1 passes only when the
        // caller counts default widths.
        if (t.Oculta(c) || !(ancho > 50 || (anchoNormalCuenta && ancho == -1))) continue;
        exportar::Columna k;
        // Remembers the table's own column index, since skipped or reordered columns make the
        // position in cols differ from it.
        k.origen = c;
        k.titulo = t.Titulo(c);
        k.ancho = ancho < 0 ? -1 : double(ancho) / 90.0;
        k.tipo = t.Tipo(c) ? exportar::tipoDeCampo(t.Tipo(c)) : exportar::Tipo::Auto;
        cols << k;
    }
    return cols;
}

} // namespace

void CrearExcel(int& cantHojas) {
    if (cantHojas == 0) cantHojas = 2;
    AppExcel = std::make_unique<exportar::Libro>(cantHojas);
}

void TituloExcel(int& nColumnas, const QStringList& Nombres, const QList<int>& Anchos) {
    if (!AppExcel) return;
    // Drops the unused element 0 and caps the list at nColumnas - 1 names; qMax keeps the length
    // from going negative, which mid would take as "all the rest".
    QStringList nombres = Nombres.mid(1, qMax(0, nColumnas - 1));
    QList<double> anchos;
    for (int i = 1; i < Anchos.size() && i < nColumnas; ++i) anchos << (Anchos.at(i) < 0 ? -1.0 : Anchos.at(i) / 90.0);
    // The server's date is asked for only when there is a first title to accompany it.
    const QString fecha = TituloHoja.isEmpty() ? QString() : FechaServidor().toString(QStringLiteral("dd/MM"));
    FilaEncabezado = AppExcel->encabezado(TituloHoja, TituloHoja2, fecha, nombres, anchos);
}

QString LetraColumnaExcel(int Indice) { return exportar::Libro::letras(Indice); }

exportar::Resultado ExportarRecordsetExcel(QString& sql, bool Preview, const QString& ElTitulo, const QString& ElTitulo1,
                                           const QString& ElNombre, CuadroAvance* PicMsg, int, const QString& CamposTotaliza) {
    return exportar::exportarConsulta(g_ocupado, sql, ElNombre, [&](db::Recordset& rs, const QList<exportar::Columna>& cols) {
        TituloHoja = ElTitulo;
        TituloHoja2 = ElTitulo1;
        FilaEncabezado = 1;
        nuevoLibro(cols);
        AppExcel->sombrearFilasImpares(true);

        exportar::AvanceCartel cartel(true);
        exportar::AvanceCuadro cuadro(PicMsg, ElTitulo);
        // The cast gives both branches the base type, so the reference binds to the chosen object
        // itself and not to a copy.
        exportar::Avance& avance = PicMsg ? static_cast<exportar::Avance&>(cuadro) : cartel;
        exportar::FilasRecordset filas(rs);
        const int primera = int(FilaEncabezado) + 1;
        // Starts one below primera, so an export without rows describes an empty range: with the
        // header in row 1, primera is 2 and ultima 1.
        int ultima = primera - 1;
        const exportar::FinFilas fin = exportar::volcarFilas(*AppExcel, primera, cols, filas, avance, {}, &ultima);
        // Sums are added only after a complete run, and before terminar closes the export.
        if (fin == exportar::FinFilas::Completo) exportar::escribirTotales(*AppExcel, cols, CamposTotaliza, primera, ultima);

        exportar::Resultado r = exportar::terminar(*AppExcel, fin, Preview, ElNombre);
        AppExcel.reset();
        return r;
    });
}

exportar::Resultado ExportarListViewExcel(const exportar::TablaExportable& Lista, bool Preview, bool SoloChequeados,
                                          int ColFecha1, int ColFecha2, int ColFecha3) {
    // The turn is taken before any shared title is touched, so a refused call leaves the running
    // export's state alone.
    exportar::UnaALaVez turno(g_ocupado);
    if (!turno.libre()) return {exportar::Estado::Ocupado, {}};
    TituloHoja.clear();
    TituloHoja2.clear();

    QList<exportar::Columna> cols = columnasDeTabla(Lista, false);
    // The first column is the item's own text: never read as a number or a date.
    if (!cols.isEmpty() && cols.first().origen == 0 && !Lista.Tipo(0)) cols.first().tipo = exportar::Tipo::Texto;
    // Columns the user dragged elsewhere go where the screen shows them.
    std::stable_sort(cols.begin(), cols.end(), [&](const exportar::Columna& a, const exportar::Columna& b) {
        // Positions are looked up through origen, as the elements move while sorting; equal
        // positions keep table order.
        return Lista.Posicion(a.origen) < Lista.Posicion(b.origen);
    });
    // Comes after the sort because headers are written in the order of cols. ColFecha1..3
    // therefore count exported columns as they appear on screen, hidden ones excluded.
    nuevoLibro(cols);
    columnasFecha(cols, QStringLiteral("dd/mm/yyyy"), {ColFecha1, ColFecha2, ColFecha3});

    exportar::AvanceCartel cartel(false);
    exportar::FilasTabla filas(Lista, SoloChequeados);
    exportar::ReglaTexto regla;
    regla.importeConFormato = true;
    const exportar::FinFilas fin = exportar::volcarFilas(*AppExcel, int(FilaEncabezado) + 1, cols, filas, cartel, regla);
    if (Preview) AppExcel->apaisado();
    // Preview has only chosen landscape pages by now; terminar gets a fixed true and no file name.
    exportar::Resultado r = exportar::terminar(*AppExcel, fin, true, QString());
    AppExcel.reset();
    return r;
}

exportar::Resultado ExportarGrillaExcel(const exportar::TablaExportable& Grilla, bool, const QString& ElTitulo,
                                        const QString& ElTitulo1, int ColFecha1, int ColFecha2, int ColFecha3) {
    exportar::UnaALaVez turno(g_ocupado);
    if (!turno.libre()) return {exportar::Estado::Ocupado, {}};
    TituloHoja = ElTitulo;
    TituloHoja2 = ElTitulo1;
    FilaEncabezado = 1;

    QList<exportar::Columna> cols = columnasDeTabla(Grilla, true);
    nuevoLibro(cols);
    // Numbers refer to exported columns: if the grid's second column is hidden, 2 means its third.
    columnasFecha(cols, QStringLiteral("d/m/yyyy;@"), {ColFecha1, ColFecha2, ColFecha3});

    exportar::AvanceCartel cartel(false);
    exportar::FilasTabla filas(Grilla, false);
    // No text rule is passed, unlike the list view, so numbers read from texts do not get the
    // "#,##0.00" format.
    const exportar::FinFilas fin = exportar::volcarFilas(*AppExcel, int(FilaEncabezado) + 1, cols, filas, cartel);
    exportar::Resultado r = exportar::terminar(*AppExcel, fin, true, QString());
    AppExcel.reset();
    return r;
}

} // namespace tv::ModExportarExcel
