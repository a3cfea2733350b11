#pragma once
// The one spreadsheet export that every list and grid of the program uses. The routines under
// their own names (ModExportarExcel, and the grids' own copies) only choose its options: where
// the rows come from, which columns go, how progress shows, what the title date is and how the
// export ends. Everything else (cell types, formats, totals, the file) is done here once.
#include "common/export/libro.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QElapsedTimer>
#include <functional>
#include <optional>

namespace tv::db {
class Recordset;
}

namespace tv {

// The picture box that the grids draw their progress line on: a text centred over a bar that
// fills from the left; the bar inverts what lies under it so the text stays readable.
class CuadroAvance : public QWidget {
    Q_OBJECT
public:
    explicit CuadroAvance(QWidget* parent = nullptr);
    void dibujar(double porcentaje, QColor color, const QString& texto);
    QString texto() const { return m_texto; }
    double porcentaje() const { return m_porcentaje; }
    QSize sizeHint() const override;
protected:
    void paintEvent(QPaintEvent*) override;
private:
    double m_porcentaje = 0;
    QColor m_color = Qt::red;
    QString m_texto;
};

// Draws the progress line: Texto, a blank, the percentage as a whole number (nothing for 0) and
// "%", over a bar of Porcentaje hundredths of the width in Color (0xBBGGRR, as the callers give
// it). Repaints at once.
void DibujarAvanceTexto(CuadroAvance* Pic, double Porcentaje, long Color, const QString& Texto);

namespace exportar {

// ---- where the rows come from ----

// An on-screen table as the lists and grids offer it to the export (the grids implement it):
// columns in the control's own order, each with its caption, its width in twips and its place on
// screen; data rows (captions and totals rows not counted) with the text each cell shows and,
// where the control holds it, the typed value and the column's type.
class TablaExportable {
public:
    virtual ~TablaExportable() = default;
    virtual int Columnas() const = 0;
    virtual QString Titulo(int col) const = 0;
    // Width in twips; -1 the control's default width.
    virtual int Ancho(int col) const = 0;
    // Hidden by the user or the program (such a column is never exported).
    virtual bool Oculta(int col) const {
        Q_UNUSED(col);
        return false;
    }
    // 1-based place on screen, for columns the user dragged elsewhere.
    virtual int Posicion(int col) const { return col + 1; }
    virtual int Filas() const = 0;
    virtual QString Texto(int fila, int col) const = 0;
    // The typed value behind the cell, when the control keeps it (empty QVariant: only the text).
    virtual QVariant Valor(int fila, int col) const {
        Q_UNUSED(fila);
        Q_UNUSED(col);
        return {};
    }
    // ADO type of the column, when known (0: unknown, the text decides).
    virtual int Tipo(int col) const {
        Q_UNUSED(col);
        return 0;
    }
    // The row's check box is ticked.
    virtual bool Marcada(int fila) const {
        Q_UNUSED(fila);
        return false;
    }
};

// What a grid control lends its own export while it runs (the grids implement it): its stop
// button, its page-load progress bar (hidden during an export) and its stop request.
class ControlesGrilla {
public:
    virtual ~ControlesGrilla() = default;
    virtual QWidget* CmdCancel() = 0;
    virtual QWidget* Pbar() = 0;
    virtual bool& CancelarCarga() = 0;
};

// ---- progress ----

class Avance {
public:
    virtual ~Avance() = default;
    virtual void inicio(qint64 total) { Q_UNUSED(total); }
    // Called for every row written (hechas of total); true asks to stop. `ultimo` is the call
    // after the last row, which every display must honour (a cancel pressed at the very end).
    virtual bool paso(qint64 hechas, qint64 total, bool ultimo) = 0;
    virtual void fin(bool cancelado) { Q_UNUSED(cancelado); }
};

// Shows the steps a few times a second at most, not per row: each refresh lets window events run.
class Frecuencia {
public:
    bool toca(bool forzar);
private:
    QElapsedTimer m_reloj;
};

// The program's banner: "Exportando a Excel", "Espere Por Favor" and "n de total".
class AvanceCartel : public Avance {
public:
    explicit AvanceCartel(bool permiteCancelar) : m_cancelar(permiteCancelar) {}
    void inicio(qint64 total) override;
    bool paso(qint64 hechas, qint64 total, bool ultimo) override;
    void fin(bool cancelado) override;
private:
    bool m_cancelar;
    Frecuencia m_frecuencia;
};

// A picture box: "<titulo> Leidos: n DE total Avance: nn%"; with a stop request (a grid's),
// " *** CANCELADO *** " after the title when it is used.
class AvanceCuadro : public Avance {
public:
    AvanceCuadro(CuadroAvance* pic, const QString& titulo, std::function<bool()> cancelar = {})
        : m_pic(pic), m_titulo(titulo), m_cancelar(std::move(cancelar)) {}
    bool paso(qint64 hechas, qint64 total, bool ultimo) override;
private:
    QPointer<CuadroAvance> m_pic;
    QString m_titulo;
    std::function<bool()> m_cancelar;
    double m_porcentaje = 0;
    Frecuencia m_frecuencia;
};

class SinAvance : public Avance {
public:
    bool paso(qint64, qint64, bool) override { return false; }
};

// ---- the export ----

// One exported column: where its values come from, its caption, width and cell type.
struct Columna {
    int origen = 0; // field index (recordset) or column index (table)
    QString titulo;
    double ancho = -1; // characters; negative: the default width
    Tipo tipo = Tipo::Auto;
};

// The rows, one at a time.
class FuenteFilas {
public:
    virtual ~FuenteFilas() = default;
    virtual qint64 total() const = 0;
    // Fills the values of the next row, one per column; false when there are no more.
    virtual bool siguiente(const QList<Columna>& columnas, QVariantList& valores) = 0;
};

// The records of an open recordset, from the current one to the end.
class FilasRecordset : public FuenteFilas {
public:
    explicit FilasRecordset(db::Recordset& rs) : m_rs(rs) {}
    qint64 total() const override;
    bool siguiente(const QList<Columna>& columnas, QVariantList& valores) override;
private:
    db::Recordset& m_rs;
    bool m_primera = true;
};

// The rows of an on-screen table (only the ticked ones when asked). A typed value is used where
// the control holds one and knows the column's type; otherwise the shown text.
class FilasTabla : public FuenteFilas {
public:
    FilasTabla(const TablaExportable& t, bool soloMarcadas) : m_t(t), m_soloMarcadas(soloMarcadas) {}
    qint64 total() const override { return m_t.Filas(); }
    bool siguiente(const QList<Columna>& columnas, QVariantList& valores) override;
private:
    const TablaExportable& m_t;
    bool m_soloMarcadas;
    int m_fila = 0;
};

// The columns of a recordset's fields, in field order: each field's name, width from its
// defined size (at least 500 units, 90 units a character) and type. `omitir` names a field that
// is left out altogether, header and data alike ("ID"; empty: none); `soloFecha` names a
// date-time field written as a date. Names are compared as the database does, ignoring case.
QList<Columna> columnasDeRecordset(const db::Recordset& rs, const QString& omitir, const QString& soloFecha);

// How the rows went.
enum class FinFilas { Completo, Cancelado, Fallo };

// Writes the rows from `desde` (1-based sheet row) on, one sheet row each; `ultima` receives the
// last sheet row written (desde - 1 when none).
FinFilas volcarFilas(Libro& libro, int desde, const QList<Columna>& columnas, FuenteFilas& filas, Avance& avance,
                     const ReglaTexto& regla = {}, int* ultima = nullptr);

// Totals under the columns named in `campos` (comma-separated; blanks around a name and letter
// case do not count): =SUM over exactly the data rows.
void escribirTotales(Libro& libro, const QList<Columna>& columnas, const QString& campos, int primeraFila, int ultimaFila);

// The outcome of an export.
enum class Estado { Hecho, SinFilas, Cancelado, Fallo, Ocupado };
struct Resultado {
    Estado estado = Estado::Fallo;
    QString archivo; // the file written (empty when none)
};

// The end of an export. With `vistaPrevia` (or with no file name) the workbook is written (to
// `archivo`, or to a new file in the temporary folder) and opened with the desktop's spreadsheet
// program; when there is none, the file's path is shown. Without it, the workbook is saved
// under `archivo`. A cancelled or failed export writes nothing; a failure is reported.
Resultado terminar(Libro& libro, FinFilas fin, bool vistaPrevia, const QString& archivo);

// Reports a failed export to the operator.
void informarFallo(const QString& detalle);

// Removes a file named by the caller before an export starts (so a failed or cancelled export
// never leaves an older file under the name asked for). Quotes around the name are ignored.
void borrarAnterior(const QString& archivo);

// A guard for "one export at a time": refuses (and says so) while another one runs.
class UnaALaVez {
public:
    explicit UnaALaVez(bool& ocupado);
    ~UnaALaVez();
    bool libre() const { return m_libre; }
private:
    bool& m_ocupado;
    bool m_libre;
};

// An export of a query, one at a time for each exporter (`ocupado` its flag; meanwhile another
// is Ocupado). The file `archivo` an earlier export left goes; sql is opened on the session's
// database, and `escribir` writes the workbook from the open rows and the columns they export
// ("ID" left out, "FhUltimoCosto" written as a date). SinFilas, with nothing written, when the
// query failed (the data layer said so) or gave no rows. The rows are closed after.
Resultado exportarConsulta(bool& ocupado, const QString& sql, const QString& archivo,
                           const std::function<Resultado(db::Recordset& rs, const QList<Columna>& columnas)>& escribir);

} // namespace exportar
} // namespace tv
