#pragma once
// The page model under the grids' table view, reached through the members the old flex grid
// had: Rows, Cols, Row, Col, TextMatrix, ColWidth (twips), cell colours and fonts of the current
// cell, fixed rows and columns, Clear and Redraw. Hosts read and paint cells through it.
// Row 0 (fixed) holds the captions and column 0 (fixed) the row numbers: the view shows them as
// its headers. Extra rows (totals) are rows like any other.
#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace tv::grid {

// The texts of a page's data cells, made the first time a cell is read: the view paints a few
// dozen cells of a page of thousands, and a host reads only what it needs. Rows and columns count
// from 0 over the data cells (the captions' row and the row numbers' column left out).
class TextosDiferidos {
public:
    virtual ~TextosDiferidos() = default;
    virtual QString texto(qsizetype fila, int columna) const = 0;
    // The length of that text, without making it when the source can tell it otherwise.
    virtual qsizetype largo(qsizetype fila, int columna) const { return texto(fila, columna).size(); }
    // The longest of the texts of rows [0, filas) of the column.
    virtual qsizetype largoMaximo(qsizetype filas, int columna) const {
        qsizetype n = 0;
        for (qsizetype f = 0; f < filas; ++f) n = qMax(n, largo(f, columna));
        return n;
    }
};

class MSFlexGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MSFlexGrid(QObject* parent = nullptr);

    int Rows() const {
        completar();
        return m_rows;
    }
    void setRows(int n);
    int Cols() const {
        completar();
        return m_cols;
    }
    void setCols(int n);
    int FixedRows() const {
        completar();
        return m_fixedRows;
    }
    int FixedCols() const {
        completar();
        return m_fixedCols;
    }
    int Row() const {
        completar();
        return m_row;
    }
    void setRow(int r);
    int Col() const {
        completar();
        return m_col;
    }
    void setCol(int c);

    QString TextMatrix(int r, int c) const;
    // The length of a cell's text, without copying it (0 outside the grid).
    qsizetype TextLength(int r, int c) const {
        completar();
        if (r < 0 || c < 0 || r >= m_rows || c >= m_cols) return 0;
        if (diferida(r, c)) return m_diferidos->largo(r - 1, c - 1);
        if (numeroDiferido(r, c)) return m_marca.isNull() ? QString::number(m_numeroBase + r).size() : m_marca.size();
        const qsizetype i = qsizetype(r) * m_cols + c;
        return i < m_cells.size() ? m_cells[i].size() : 0;
    }
    // The longest TextLength of a column, its cells not made yet measured by their source at once.
    qsizetype LargoMaximo(int c) const;
    void setTextMatrix(int r, int c, const QString& text);
    // The first `filas` data rows numbered in the fixed column from base + 1 on (or each marked
    // with `marca` when given), each number made when its cell is first read (a page of
    // thousands of rows shows a few dozen of them); writing the cell overrides its number.
    // Until the next page or change of shape.
    void numerarFilas(int filas, qint64 base, const QString& marca = QString());

    // Column width in twips (15 a pixel); -1 until set.
    int ColWidth(int c) const;
    void setColWidth(int c, int twips);

    // Colours as the old controls held them: &HBBGGRR (red in the low byte).
    quint32 CellBackColor() const;
    void setCellBackColor(quint32 color);
    void setCellForeColor(quint32 color);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);
    // The colours of a cell by address, for painting (absent: -1).
    qint64 backColorAt(int r, int c) const;

    bool Redraw() const {
        completar();
        return m_redraw;
    }
    void setRedraw(bool on);
    // Empties every cell and its format; rows and columns stay.
    void Clear();

    // The rows of a page in one step: captions, then cells row after row (data columns only,
    // column 0 left for the row numbers).
    void setPage(const QStringList& captions, QVector<QString> cells, int dataRows);
    // The same, with the cells already laid out as the grid keeps them: (dataRows + 1) rows of
    // captions.size() + 1, the captions' row and column 0 left empty. The block is taken over,
    // not copied.
    void setPageLaidOut(const QStringList& captions, QVector<QString> cells, int dataRows);
    // A block of n cells to lay the next page out in (the one the page before last used, so a
    // page does not cost fresh memory); its cells hold old texts until written.
    QVector<QString> pageBlock(qsizetype n);
    // A page whose first `filasFuente` data rows (of dataRows) take their texts from `textos` as
    // they are read; the rest are empty. Reads and writes through every member above behave as
    // if the texts had been written by setPage.
    void setPageDeferred(const QStringList& captions, std::shared_ptr<const TextosDiferidos> textos, int filasFuente,
                         int dataRows);
    // The source of the deferred page on view (none once every text is made or the page changed).
    const TextosDiferidos* textosDiferidos() const { return m_diferidos.get(); }
    // The deferred cells of column c made again from the source the next time they are read (the
    // source now gives that column other texts): the rows it covers, 0 when it covers none.
    int rehacerColumna(int c);
    // Room for n cell formats, ahead of painting a page.
    void reserveFormats(qsizetype n);
    // The back colour of cells c1..c2 of row r, without moving the current cell.
    void setRowBackColor(int r, int c1, int c2, quint32 color);
    // Back and fore colour of cells c1..c2 of row r at once (a host's row highlight), without
    // moving the current cell.
    void setRowColors(int r, int c1, int c2, quint32 back, quint32 fore);
    // The fore colour of a cell by address (absent: -1).
    qint64 foreColorAt(int r, int c) const;

    // ---- the grid's own colours and selection settings, as hosts set and read them ----
    // Normal and selection colours of the cells (&HBBGGRR), as the grid's look paints them.
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 c) { m_backColor = c; }
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 c) { m_foreColor = c; }
    quint32 BackColorSel() const { return m_backColorSel; }
    void setBackColorSel(quint32 c) { m_backColorSel = c; }
    quint32 ForeColorSel() const { return m_foreColorSel; }
    void setForeColorSel(quint32 c) { m_foreColorSel = c; }
    // 1 the grid paints its selection always, 2 only with the focus, 0 never (a host paints it).
    int HighLight() const { return m_highLight; }
    void setHighLight(int v);
    // 0 no focus rectangle on the current cell.
    int FocusRect() const { return m_focusRect; }
    void setFocusRect(int v);
    // Kept for the hosts that set them; the grid's view selects one cell at a time.
    int FillStyle = 0;
    int SelectionMode = 0;
    bool AllowBigSelection = true;
    int AllowUserResizing = 0;
    // The far corner of the selection: the current cell, the view selecting one cell.
    int RowSel() const { return Row(); }
    int ColSel() const { return Col(); }

    // A page shown before all its rows were read (the first screenful at start-up): the first
    // read or change through the members above has the rest of the page read first, so that a
    // host never sees part of a page. The view's own reads (rowCount, data, headerData) take what
    // is there, which is what lets the first rows be painted before the rest is read.
    void setPendiente(std::function<void()> completarPagina) { m_pendiente = std::move(completarPagina); }
    bool pendiente() const { return bool(m_pendiente); }

    // The width in twips of a text of n "X" in the grid's font; set by the widget, estimated
    // (7 pixels a character) without one.
    std::function<int(int)> anchoX;

    // QAbstractTableModel: fixed rows and columns are header sections.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    static QColor color(quint32 vb);
    static quint32 rgb(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }

signals:
    void colWidthChanged(int col, int twips);
    // HighLight or FocusRect changed: the view repaints.
    void selectionLookChanged();
    void currentCellChanged(int row, int col);

private:
    struct Format {
        qint64 back = -1, fore = -1;
        bool bold = false;
    };
    qint64 key(int r, int c) const { return (qint64(r) << 20) | c; }
    void completar() const {
        if (!m_pendiente) return;
        const auto f = std::move(m_pendiente);
        m_pendiente = nullptr;
        f();
    }
    QString texto(int r, int c) const {
        if (r < 0 || c < 0 || r >= m_rows || c >= m_cols) return QString();
        if (diferida(r, c)) hacer(r, c);
        if (numeroDiferido(r, c)) numerar(r);
        const qsizetype i = qsizetype(r) * m_cols + c;
        return i < m_cells.size() ? m_cells[i] : QString();
    }
    // Every cell given its room (a page shown before all its rows were read has room for the
    // rows read so far: the others are empty and cost nothing until written).
    void celdasCompletas() {
        const qsizetype n = qsizetype(m_rows) * m_cols;
        if (m_cells.size() < n) m_cells.resize(n);
    }
    // A data cell of the deferred page whose text is not made yet.
    bool diferida(int r, int c) const {
        return m_diferidos && r >= 1 && c >= 1 && r <= m_filasDiferidas && c <= m_colsDiferidas &&
               !m_hechas[size_t(r - 1) * size_t(m_colsDiferidas) + size_t(c - 1)];
    }
    bool numeroDiferido(int r, int c) const { return c == 0 && r >= 1 && r <= m_filasNumeradas && !m_numeradas[size_t(r - 1)]; }
    void numerar(int r) const {
        m_cells[qsizetype(r) * m_cols] = m_marca.isNull() ? QString::number(m_numeroBase + r) : m_marca;
        m_numeradas[size_t(r - 1)] = 1;
    }
    void hacer(int r, int c) const {
        m_cells[qsizetype(r) * m_cols + c] = m_diferidos->texto(r - 1, c - 1);
        m_hechas[size_t(r - 1) * size_t(m_colsDiferidas) + size_t(c - 1)] = 1;
    }
    // Every text of the deferred page made, and the page an ordinary one from then on (before a
    // change of its shape).
    void hacerTodas();
    void soltarDiferidos();
    // The page's cells and captions put in place, without telling the view.
    // filasConCeldas: the data rows given room (all when negative).
    void colocarPagina(const QStringList& captions, QVector<QString> cells, int dataRows, int filasConCeldas = -1);
    qint64 fondo(int r, int c) const;
    qint64 frente(int r, int c) const;
    mutable std::function<void()> m_pendiente;
    // The bold font of bold cells and of the column captions, as the application's font makes it
    // now: one font, so that the view's many questions about it find the font it loaded.
    const QFont& negrita() const;
    mutable QFont m_negrita;
    void changed();
    void cellChanged(int r, int c);
    // Colours of a run of a row's cells (fore -1: the cells keep their own fore colours).
    void tramoFila(int r, int c1, int c2, quint32 color, qint64 fore);

    int m_rows = 2, m_cols = 2, m_fixedRows = 1, m_fixedCols = 1, m_row = 1, m_col = 1;
    mutable QVector<QString> m_cells; // m_rows * m_cols, or the first rows of them (see celdasCompletas)
    // The deferred page: its source, the rows and columns it covers (from row 1 and column 1),
    // and which of those cells already hold their text.
    std::shared_ptr<const TextosDiferidos> m_diferidos;
    int m_filasDiferidas = 0, m_colsDiferidas = 0;
    mutable std::vector<quint8> m_hechas;
    // The rows numbered as they are read (numerarFilas), and which of them hold their number.
    int m_filasNumeradas = 0;
    qint64 m_numeroBase = 0;
    QString m_marca;
    mutable std::vector<quint8> m_numeradas;
    QVector<QString> m_spare; // the block of the page before, for the next one
    QHash<qint64, Format> m_format;
    // A background given to a run of a row's cells at once (the alternate rows' shade): one entry
    // a row instead of one a cell. A cell's own colour goes before it.
    struct RowBack {
        int c1 = 0, c2 = -1;
        quint32 color = 0;
        qint64 fore = -1;
    };
    QHash<int, RowBack> m_rowBack;
    qint64 rowBackAt(int r, int c) const {
        const auto it = m_rowBack.constFind(r);
        return it != m_rowBack.constEnd() && c >= it->c1 && c <= it->c2 ? qint64(it->color) : -1;
    }
    QHash<int, int> m_widths;
    bool m_redraw = true, m_dirty = false;
    quint32 m_backColor = rgb(250, 250, 250), m_foreColor = 0, m_backColorSel = rgb(200, 220, 255), m_foreColorSel = 0;
    int m_highLight = 1, m_focusRect = 1;
};

} // namespace tv::grid
