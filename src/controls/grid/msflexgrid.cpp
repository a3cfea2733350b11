/*
 * Keeps a grid as one flat block of texts, row after row, with colours and bold held in separate
 * hashes, and serves it to a Qt view as a table model. Hosts' reads and writes of cells first run
 * completar, so a pending page is finished before they see it; data and headerData go through
 * texto, fondo and frente instead and take what is there. A page comes in through setPage,
 * setPageLaidOut or setPageDeferred, which all meet in colocarPagina; a deferred page and its row
 * numbers get their texts on first read. While Redraw is off, changes only set m_dirty, and
 * setRedraw(true) then tells the view once.
 */
#include "controls/grid/msflexgrid.h"
#include <QColor>
#include <QFont>

namespace tv::grid {

MSFlexGrid::MSFlexGrid(QObject* parent) : QAbstractTableModel(parent) {
    m_cells.resize(m_rows * m_cols);
    // 7 pixels a character at 15 twips a pixel: 10 characters give 1050 twips.
    anchoX = [](int n) { return n * 7 * 15; };
}

void MSFlexGrid::changed() {
    if (!m_redraw) {
        m_dirty = true;
        return;
    }
    beginResetModel();
    endResetModel();
}

// Takes grid coordinates, with the fixed row and column counted in. A fixed cell has no model
// index, so its whole header band is announced; a data cell is shifted by the fixed counts, so
// grid cell (3, 2) with one fixed row and column is model index (2, 1).
void MSFlexGrid::cellChanged(int r, int c) {
    if (!m_redraw) {
        m_dirty = true;
        return;
    }
    if (r < m_fixedRows || c < m_fixedCols) {
        emit headerDataChanged(r < m_fixedRows ? Qt::Horizontal : Qt::Vertical, 0,
                               r < m_fixedRows ? qMax(0, columnCount() - 1) : qMax(0, rowCount() - 1));
        return;
    }
    const QModelIndex i = index(r - m_fixedRows, c - m_fixedCols);
    emit dataChanged(i, i);
}

void MSFlexGrid::setRows(int n) {
    // Before m_rows is looked at, since finishing the pending page may change the shape.
    completar();
    n = qMax(0, n);
    if (n == m_rows) return;
    // Rows lie one after the other: rows added or taken away at the end leave the others be.
    m_cells.resize(qsizetype(n) * m_cols);
    m_rows = n;
    // Row 0 is the captions, so n rows leave at most n - 1 data rows: with 50 deferred rows,
    // setRows(31) keeps 30. m_hechas may stay longer than needed, as its positions depend on the
    // column count and not on the rows. Rows added later are not covered by the source or the
    // numbering.
    if (m_filasDiferidas > n - 1) m_filasDiferidas = qMax(0, n - 1);
    if (m_filasNumeradas > n - 1) m_filasNumeradas = qMax(0, n - 1);
    if (m_filasDiferidas == 0 && m_filasNumeradas == 0) soltarDiferidos();
    m_fixedRows = qMin(m_fixedRows, n);
    if (m_row >= n) m_row = qMax(0, n - 1);
    changed();
}

void MSFlexGrid::setCols(int n) {
    completar();
    n = qMax(0, n);
    if (n == m_cols) return;
    // A cell's position in m_cells and in m_hechas depends on the column count, so each waiting
    // text and number is made under the old count first. celdasCompletas then gives room to the
    // rows that had none, because the copy below reads m_rows * m_cols cells.
    hacerTodas();
    celdasCompletas();
    QVector<QString> cells(m_rows * n);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < qMin(n, m_cols); ++c) cells[r * n + c] = m_cells[r * m_cols + c];
    m_cells = std::move(cells);
    m_cols = n;
    m_fixedCols = qMin(m_fixedCols, n);
    if (m_col >= n) m_col = qMax(0, n - 1);
    changed();
}

void MSFlexGrid::setRow(int r) {
    completar();
    // A row outside the grid is ignored and raises nothing; a valid one raises the signal even
    // when it is already the current row.
    if (r < 0 || r >= m_rows) return;
    m_row = r;
    emit currentCellChanged(m_row, m_col);
}

void MSFlexGrid::setCol(int c) {
    completar();
    if (c < 0 || c >= m_cols) return;
    m_col = c;
    emit currentCellChanged(m_row, m_col);
}

QString MSFlexGrid::TextMatrix(int r, int c) const {
    completar();
    return texto(r, c);
}

qsizetype MSFlexGrid::LargoMaximo(int c) const {
    completar();
    if (c < 0 || c >= m_cols) return 0;
    // The page's source measures the column's cells at once while none of them has been made
    // (or written) yet; any other cell is measured on its own.
    bool deUnaVez = m_diferidos && c >= 1 && c <= m_colsDiferidas && m_filasDiferidas > 0;
    for (int r = 1; deUnaVez && r <= m_filasDiferidas; ++r) deUnaVez = diferida(r, c);
    qsizetype largo = deUnaVez ? m_diferidos->largoMaximo(m_filasDiferidas, c - 1) : 0;
    // Row 0 is measured by itself, as the source does not know the caption. With 50 rows measured
    // at once, r then goes from 0 straight to 51; otherwise it visits each row.
    for (int r = 0; r < m_rows; r = r == 0 && deUnaVez ? m_filasDiferidas + 1 : r + 1) largo = qMax(largo, TextLength(r, c));
    return largo;
}

void MSFlexGrid::setTextMatrix(int r, int c, const QString& text) {
    completar();
    if (r < 0 || c < 0 || r >= m_rows || c >= m_cols) return;
    // Marked as made before the write, otherwise the next read would fetch the source's text, or
    // the row's number, over the one written here.
    if (diferida(r, c)) m_hechas[size_t(r - 1) * size_t(m_colsDiferidas) + size_t(c - 1)] = 1;
    if (numeroDiferido(r, c)) m_numeradas[size_t(r - 1)] = 1;
    // Rows past those given room by setPageDeferred have no cells yet; the first write to one
    // makes room for the whole grid.
    if (qsizetype(r) * m_cols + c >= m_cells.size()) celdasCompletas();
    m_cells[r * m_cols + c] = text;
    cellChanged(r, c);
}

int MSFlexGrid::ColWidth(int c) const {
    completar();
    return m_widths.value(c, -1);
}

void MSFlexGrid::setColWidth(int c, int twips) {
    completar();
    if (c < 0 || c >= m_cols) return;
    // Stored widths are 0 or more, so -1 from ColWidth means only that none was set. Widths belong
    // to the column number and outlive a new page, Clear and setCols.
    m_widths[c] = qMax(0, twips);
    emit colWidthChanged(c, m_widths[c]);
}

// The cell's own colour comes first, then the run painted over its row, then a near-white default.
// Unlike backColorAt, it never answers that there is no colour.
quint32 MSFlexGrid::CellBackColor() const {
    completar();
    const auto it = m_format.constFind(key(m_row, m_col));
    if (it != m_format.constEnd() && it->back >= 0) return quint32(it->back);
    const qint64 fila = rowBackAt(m_row, m_col);
    return fila >= 0 ? quint32(fila) : rgb(250, 250, 250);
}

void MSFlexGrid::setCellBackColor(quint32 color) {
    completar();
    m_format[key(m_row, m_col)].back = color;
    cellChanged(m_row, m_col);
}

void MSFlexGrid::setCellForeColor(quint32 color) {
    completar();
    m_format[key(m_row, m_col)].fore = color;
    cellChanged(m_row, m_col);
}

bool MSFlexGrid::CellFontBold() const {
    completar();
    return m_format.value(key(m_row, m_col)).bold;
}

void MSFlexGrid::setCellFontBold(bool bold) {
    completar();
    m_format[key(m_row, m_col)].bold = bold;
    cellChanged(m_row, m_col);
}

qint64 MSFlexGrid::backColorAt(int r, int c) const {
    completar();
    return fondo(r, c);
}

// Does not call completar, so headerData can ask for a colour while the page is still pending.
qint64 MSFlexGrid::fondo(int r, int c) const {
    const auto it = m_format.constFind(key(r, c));
    return it != m_format.constEnd() && it->back >= 0 ? it->back : rowBackAt(r, c);
}

void MSFlexGrid::setRedraw(bool on) {
    completar();
    m_redraw = on;
    // However many changes came while Redraw was off, the view gets one reset; with none it gets
    // nothing.
    if (on && m_dirty) {
        m_dirty = false;
        beginResetModel();
        endResetModel();
    }
}

void MSFlexGrid::Clear() {
    completar();
    // Without this, cells not yet read would still take their text from the source, and rows their
    // number, after being emptied. The captions in row 0 are emptied too.
    soltarDiferidos();
    for (QString& s : m_cells) s.clear();
    m_format.clear();
    m_rowBack.clear();
    changed();
}

// Needs at least dataRows * captions.size() cells. Each moves one row down and one column right:
// with 3 captions the grid has 4 columns, and cells[2], the third of the first data row, lands at
// 1 * 4 + 3 = 7.
void MSFlexGrid::setPage(const QStringList& captions, QVector<QString> cells, int dataRows) {
    completar();
    const qsizetype cols = captions.size() + 1;
    QVector<QString> laidOut(qsizetype(dataRows + 1) * cols);
    for (int r = 0; r < dataRows; ++r)
        for (int c = 0; c < captions.size(); ++c) laidOut[(r + 1) * cols + c + 1] = std::move(cells[r * captions.size() + c]);
    setPageLaidOut(captions, std::move(laidOut), dataRows);
}

void MSFlexGrid::setPageLaidOut(const QStringList& captions, QVector<QString> cells, int dataRows) {
    completar();
    colocarPagina(captions, std::move(cells), dataRows);
    changed();
}

void MSFlexGrid::colocarPagina(const QStringList& captions, QVector<QString> cells, int dataRows, int filasConCeldas) {
    m_cols = int(captions.size()) + 1;
    m_rows = dataRows + 1;
    m_fixedRows = 1;
    m_fixedCols = 1;
    // The page before is kept as the block the next page is written into.
    m_spare = std::move(m_cells);
    m_cells = std::move(cells);
    m_cells.resize(qsizetype(filasConCeldas < 0 ? m_rows : qMin(m_rows, filasConCeldas + 1)) * m_cols);
    // Drops the state of the page before, so setPageDeferred has to set its own source after this
    // call, not before.
    soltarDiferidos();
    m_cells[0] = QString();
    for (int c = 0; c < captions.size(); ++c) m_cells[c + 1] = captions[c];
    m_format.clear();
    m_rowBack.clear();
    // The current cell goes to the first data row, or to the captions' row when the page is empty;
    // the column is kept as far as the new page has it.
    m_row = qMin(1, m_rows - 1);
    m_col = qMin(m_col, m_cols - 1);
}

// With page 1 replaced by page 2, the block handed out for page 3 is the one of page 1. It leaves
// m_spare empty, so a second call before another page is placed starts from a new block.
QVector<QString> MSFlexGrid::pageBlock(qsizetype n) {
    completar();
    QVector<QString> block = std::move(m_spare);
    m_spare = QVector<QString>();
    block.resize(n);
    return block;
}

void MSFlexGrid::setPageDeferred(const QStringList& captions, std::shared_ptr<const TextosDiferidos> textos, int filasFuente,
                                 int dataRows) {
    completar();
    const qsizetype cols = captions.size() + 1;
    // The cells stay empty until read: the deferred ones take their texts then. Rows past those
    // the source covers get their room when first written: the first screenful of a page is
    // painted without laying out the thousands of empty cells below it.
    const int filasConCeldas = textos && !captions.isEmpty() ? qBound(0, filasFuente, dataRows) : dataRows;
    QVector<QString> block = pageBlock(qsizetype(filasConCeldas + 1) * cols);
    for (QString& s : block) s.clear();
    colocarPagina(captions, std::move(block), dataRows, filasConCeldas);
    if (textos && filasFuente > 0 && !captions.isEmpty()) {
        m_diferidos = std::move(textos);
        m_filasDiferidas = qMin(filasFuente, dataRows);
        m_colsDiferidas = int(captions.size());
        m_hechas.assign(size_t(m_filasDiferidas) * size_t(m_colsDiferidas), 0);
    }
    changed();
}

int MSFlexGrid::rehacerColumna(int c) {
    completar();
    if (!m_diferidos || c < 1 || c > m_colsDiferidas) return 0;
    // Every covered row goes back to waiting, so a text a host wrote into the column is replaced
    // by the source's as well.
    for (int r = 1; r <= m_filasDiferidas; ++r) m_hechas[size_t(r - 1) * size_t(m_colsDiferidas) + size_t(c - 1)] = 0;
    if (!m_redraw) m_dirty = true;
    else emit dataChanged(index(0, c - m_fixedCols), index(m_filasDiferidas - 1, c - m_fixedCols));
    return m_filasDiferidas;
}

void MSFlexGrid::hacerTodas() {
    for (int r = 1; r <= m_filasNumeradas; ++r)
        if (numeroDiferido(r, 0)) numerar(r);
    for (int r = 1; r <= m_filasDiferidas; ++r)
        for (int c = 1; c <= m_colsDiferidas; ++c)
            if (diferida(r, c)) hacer(r, c);
    soltarDiferidos();
}

void MSFlexGrid::soltarDiferidos() {
    m_diferidos.reset();
    m_hechas.clear();
    m_filasDiferidas = m_colsDiferidas = 0;
    m_numeradas.clear();
    m_filasNumeradas = 0;
}

void MSFlexGrid::numerarFilas(int filas, qint64 base, const QString& marca) {
    completar();
    // Only rows that have their cells: those past them get theirs when written.
    const int conCeldas = m_cols > 0 ? int(m_cells.size() / m_cols) - 1 : 0;
    m_filasNumeradas = qBound(0, qMin(filas, conCeldas), m_rows - 1);
    m_numeroBase = base;
    m_marca = marca;
    m_numeradas.assign(size_t(m_filasNumeradas), 0);
    // One call is enough, since cellChanged announces the whole row header for a cell of the fixed
    // column.
    if (m_filasNumeradas > 0) cellChanged(1, 0);
}

void MSFlexGrid::reserveFormats(qsizetype n) { m_format.reserve(n); }

void MSFlexGrid::setRowBackColor(int r, int c1, int c2, quint32 color) {
    completar();
    tramoFila(r, c1, c2, color, -1);
}

void MSFlexGrid::setRowColors(int r, int c1, int c2, quint32 back, quint32 fore) {
    completar();
    tramoFila(r, c1, c2, back, fore);
}

// c1 and c2 are both included and are cut to the grid; a run that falls wholly outside does
// nothing.
void MSFlexGrid::tramoFila(int r, int c1, int c2, quint32 color, qint64 fore) {
    if (r < 0 || r >= m_rows) return;
    c1 = qMax(0, c1);
    c2 = qMin(c2, m_cols - 1);
    if (c1 > c2) return;
    // The run replaces what the row's cells had: their own colours give way to it.
    for (int c = c1; c <= c2; ++c) {
        const auto it = m_format.find(key(r, c));
        if (it == m_format.end()) continue;
        // A cell's own colour goes before the run's when read, so it has to be cleared for the run
        // to show. Bold stays, and so does the own fore colour when the run brings none.
        it->back = -1;
        if (fore >= 0) it->fore = -1;
    }
    const auto old = m_rowBack.constFind(r);
    if (old != m_rowBack.constEnd() && old->color != color && (old->c1 < c1 || old->c2 > c2)) {
        // Cells of an earlier run outside this one keep its colour as their own.
        for (int c = old->c1; c <= old->c2; ++c)
            if (c < c1 || c > c2) m_format[key(r, c)].back = old->color;
    }
    m_rowBack.insert(r, RowBack{c1, c2, color, fore});
    if (!m_redraw) {
        m_dirty = true;
        return;
    }
    if (fore < 0 || r < m_fixedRows) {
        for (int c = c1; c <= c2; ++c) cellChanged(r, c);
        return;
    }
    // A host's highlight: one change for the run.
    const int a = qMax(c1, m_fixedCols);
    if (a <= c2) emit dataChanged(index(r - m_fixedRows, a - m_fixedCols), index(r - m_fixedRows, c2 - m_fixedCols));
}

qint64 MSFlexGrid::foreColorAt(int r, int c) const {
    completar();
    return frente(r, c);
}

qint64 MSFlexGrid::frente(int r, int c) const {
    const auto it = m_format.constFind(key(r, c));
    if (it != m_format.constEnd() && it->fore >= 0) return it->fore;
    const auto f = m_rowBack.constFind(r);
    // The run's fore is itself -1 when it was painted with a back colour only, which reads as no
    // colour.
    return f != m_rowBack.constEnd() && c >= f->c1 && c <= f->c2 ? f->fore : -1;
}

void MSFlexGrid::setHighLight(int v) {
    m_highLight = v;
    emit selectionLookChanged();
}

void MSFlexGrid::setFocusRect(int v) {
    m_focusRect = v;
    emit selectionLookChanged();
}

// A table's cells have no children, so a valid parent counts 0. Fixed rows are left out: 2001 rows
// with one fixed are 2000 for the view.
int MSFlexGrid::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : qMax(0, m_rows - m_fixedRows); }
int MSFlexGrid::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : qMax(0, m_cols - m_fixedCols); }

QColor MSFlexGrid::color(quint32 vb) {
    // Tested first because its low byte alone would be read as a red of 15, nearly black. Ordinary
    // values have red lowest: 0x00FF8000 is red 0, green 128, blue 255.
    if (vb == 0x8000000F) return QColor(240, 240, 240); // button face
    return QColor(int(vb & 0xff), int((vb >> 8) & 0xff), int((vb >> 16) & 0xff));
}

QVariant MSFlexGrid::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row() + m_fixedRows, c = index.column() + m_fixedCols;
    switch (role) {
    case Qt::DisplayRole:
    // Reading a deferred cell here makes and stores its text, so only the cells the view asks for
    // cost anything.
    case Qt::ToolTipRole: return texto(r, c);
    case Qt::BackgroundRole: {
        const auto it = m_format.constFind(key(r, c));
        if (it != m_format.constEnd() && it->back >= 0) return color(quint32(it->back));
        const qint64 fila = rowBackAt(r, c);
        if (fila >= 0) return color(quint32(fila));
        return {};
    }
    case Qt::ForegroundRole: {
        const qint64 f = frente(r, c);
        if (f >= 0) return color(quint32(f));
        return {};
    }
    case Qt::FontRole: {
        const auto it = m_format.constFind(key(r, c));
        if (it != m_format.constEnd() && it->bold) return negrita();
        return {};
    }
    default: return {};
    }
}

// Built from the application's default font at each call, so a change of that font is picked up,
// while the stored object is replaced only when the result differs.
const QFont& MSFlexGrid::negrita() const {
    QFont f;
    f.setBold(true);
    // A new font object for every question had the view look its font up again each time.
    if (f != m_negrita || f.resolveMask() != m_negrita.resolveMask()) m_negrita = f;
    return m_negrita;
}

QVariant MSFlexGrid::headerData(int section, Qt::Orientation o, int role) const {
    // A column header is a cell of grid row 0 and a row header one of grid column 0; the section
    // is shifted by the fixed count on the other axis.
    const int r = o == Qt::Horizontal ? 0 : section + m_fixedRows;
    const int c = o == Qt::Horizontal ? section + m_fixedCols : 0;
    switch (role) {
    case Qt::DisplayRole: return texto(r, c);
    case Qt::BackgroundRole: {
        const qint64 b = fondo(r, c);
        return b >= 0 ? QVariant(color(quint32(b))) : QVariant(QColor(230, 230, 230));
    }
    case Qt::FontRole:
        if (o == Qt::Horizontal) return negrita();
        return {};
    default: return {};
    }
}

} // namespace tv::grid
