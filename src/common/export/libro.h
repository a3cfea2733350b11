#pragma once
// The workbook that every spreadsheet export writes: a real .xlsx file, streamed row by row in
// constant memory (rows go to a temporary file as they are written, whatever their number).
// The file takes its final name only when it is complete, so a cancelled or failed export never
// leaves half a workbook behind.
//
//   Libro libro(2);                          // two sheets, the first one written
//   int h = libro.encabezado(...);           // title block and header row
//   libro.escribir(h + 1, 0, valor, tipo);   // cells, row after row
//   libro.total(...);                        // =SUM under a column
//   libro.guardar(destino) / libro.descartar();
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QDate>
#include <QHash>
#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace tv::exportar {

// What a cell holds. The column's type decides it; Auto reads it from the value itself (for
// computed columns whose type the backend does not tell, and for the texts of on-screen tables).
enum class Tipo { Auto, Texto, Entero, Importe, Numero, Fecha, FechaHora, Hora, Logico };

// The cell type for an ADO field type.
Tipo tipoDeCampo(int adoType);

// How a text whose type is not known is written (the cells of on-screen lists and grids).
struct ReglaTexto {
    bool importeConFormato = false; // a number read from a text gets "#,##0.00"
};

class Libro {
public:
    // A new workbook of `hojas` sheets (at least one); the first one is written.
    explicit Libro(int hojas);
    ~Libro();
    Libro(const Libro&) = delete;
    Libro& operator=(const Libro&) = delete;

    // False once a step failed; error() tells why.
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Title block and header row. With a first title: the title in column 2 and `fecha`
    // ("DD/MM") in the last header column (never over the title), both red, 16 points, bold;
    // with a second title: it in column 1, same font. Then the header row: blue fill, white bold
    // text, thin borders. `anchos` are widths in characters (negative: the default width).
    // Returns the header row (1-based).
    int encabezado(const QString& titulo, const QString& titulo2, const QString& fecha, const QStringList& nombres,
                   const QList<double>& anchos);
    // Light grey fill on the data cells of odd sheet rows.
    void sombrearFilasImpares(bool si) { m_sombrear = si; }
    // The number format of a whole column (1-based sheet column): empty cells take it, and so do
    // the dates written in it.
    void formatoColumna(int columna, const QString& formato);
    // Landscape pages (print preview of lists).
    void apaisado();

    // Writes one cell (1-based row, 0-based column). Rows must come in order; cells of one row in
    // any order. A null or empty value leaves the cell blank (with its fill and format).
    bool escribir(int fila, int columna, const QVariant& valor, Tipo tipo, const ReglaTexto& regla = {});
    // A bold =SUM of the column over rows desde..hasta (1-based, inclusive), at `fila`; its value
    // is worked out here too, so programs that do not recalculate on opening show it right.
    bool total(int fila, int columna, int desde, int hasta);

    // Writes the file and gives it its final name (an existing file of that name is replaced).
    bool guardar(const QString& destino);
    // Drops the workbook; nothing is left on disk.
    void descartar();

    // Column letters of a 0-based column: 0 "A", 25 "Z", 26 "AA", 16383 "XFD"; "" past it.
    static QString letras(int indice);

private:
    enum Clase { cGeneral, cTexto, cImporte, cFecha, cFechaHora, cHora, cClases };
    lxw_format* formato(Clase c, bool sombra, bool negrita = false);
    void fallo(const QString& que, int codigo);
    void anotarAncho(int columna, int caracteres);
    bool numero(int fila, int columna, double v, Clase c, bool sombra);
    bool fechaHora(int fila, int columna, const QDateTime& dt, Clase c, bool sombra);
    void cerrar();

    lxw_workbook* m_wb = nullptr;
    lxw_worksheet* m_ws = nullptr;
    QString m_tmp; // where libxlsxwriter writes the file
    QString m_error;
    bool m_sombrear = false;
    int m_filaEncabezado = 0;
    lxw_format* m_formatos[cClases][2][2] = {};
    lxw_format* m_titulo = nullptr;
    lxw_format* m_cabecera = nullptr;
    QList<double> m_anchos;                      // given widths, per column
    QList<int> m_contenido;                      // widest content seen, per column (characters)
    QList<double> m_sumas;                       // running sums of the numbers under the header, per column
    QList<QString> m_formatosColumna;            // per column, for set_column
    QHash<QString, lxw_format*> m_formatosFecha; // a column's own date format, plain and shaded
};

} // namespace tv::exportar
