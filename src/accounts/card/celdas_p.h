#pragma once
// Reading and writing a cell of the card's flex grids by row and column, row 0 the header.
#include <QString>
#include <QTableWidget>

namespace tv {

// The cell's text ("" when it was never written).
inline QString celda(const QTableWidget* g, int f, int c) {
    const QTableWidgetItem* it = g->item(f, c);
    return it ? it->text() : QString();
}

// Writes a cell of the grid's current size (a place outside it is ignored), keeping what else the
// cell carries.
inline void ponerCelda(QTableWidget* g, int f, int c, const QString& t) {
    if (!g || f < 0 || c < 0 || f >= g->rowCount() || c >= g->columnCount()) return;
    QTableWidgetItem* it = g->item(f, c);
    if (!it) g->setItem(f, c, it = new QTableWidgetItem);
    it->setText(t);
}

// The title row (row 0) in bold on the buttons' colour, no column narrower than its title.
void fijarFilaTitulo(QTableWidget* g);

} // namespace tv
