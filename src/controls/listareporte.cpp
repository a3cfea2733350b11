/*
 * Shows rows of text in a flat, read-only list that selects one whole row at a time and sorts by
 * column. The model owns the rows and answers the view's requests by role; setting the columns
 * empties it, so rows are loaded afterwards. Sorting reorders the stored rows themselves, so a row
 * number is good only until the next sort or load.
 */
#include "controls/listareporte.h"
#include <QBrush>
#include <QHeaderView>
#include <algorithm>

namespace tv {

void ModeloLista::setColumnas(const QStringList& titulos, const QList<int>& derecha) {
    beginResetModel();
    m_titulos = titulos;
    m_derecha = derecha;
    m_filas.clear();
    m_orden = -1;
    endResetModel();
}

// Rows appear in the order given, whatever the sort indicator shows; ordenarPor sorts them
// afterwards.
void ModeloLista::setFilas(QVector<Fila> filas) {
    beginResetModel();
    m_filas = std::move(filas);
    endResetModel();
}

QVariant ModeloLista::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_filas.size()) return {};
    const Fila& f = m_filas.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return f.textos.value(index.column());
    case Qt::ForegroundRole:
        if (f.color.isValid() && (!f.colorSoloPrimera || index.column() == 0)) return QBrush(f.color);
        return {};
    case Qt::ToolTipRole: return f.tip.isEmpty() ? QVariant() : QVariant(f.tip);
    case Qt::TextAlignmentRole:
        return m_derecha.contains(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default: return {};
    }
}

QVariant ModeloLista::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return m_titulos.value(section);
    if (role == Qt::TextAlignmentRole && m_derecha.contains(section)) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ModeloLista::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void ModeloLista::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= m_titulos.size()) return;
    emit layoutAboutToBeChanged();
    // Selection and current row are held as persistent indexes, so they are noted before the rows
    // move and remapped below.
    const QModelIndexList antes = persistentIndexList();
    QVector<int> posicion(m_filas.size());
    QVector<QStringView> textos(m_filas.size());
    for (int i = 0; i < posicion.size(); ++i) {
        posicion[i] = i;
        textos[i] = m_filas[i].textos.at(column);
    }
    // Compares as text, so "10" comes before "9". Descending swaps the operands instead of
    // negating the result, so equal texts still count as equal and keep their order.
    auto antesQue = [&](int a, int b) { return order == Qt::AscendingOrder ? textos[a] < textos[b] : textos[b] < textos[a]; };
    // Rows the statement already gave in this order stay as they are.
    if (std::is_sorted(posicion.begin(), posicion.end(), antesQue)) {
        m_orden = column;
        // The layout signal already sent needs its closing partner even when nothing moved.
        emit layoutChanged();
        return;
    }
    std::stable_sort(posicion.begin(), posicion.end(), antesQue);
    QVector<Fila> ordenadas;
    ordenadas.reserve(m_filas.size());
    QVector<int> nueva(m_filas.size());
    for (int i = 0; i < posicion.size(); ++i) {
        // Inverts the permutation, from old row to new. Texts C, A, B ascending give posicion 1,
        // 2, 0 and nueva 2, 0, 1, so old row 0 lands on row 2.
        nueva[posicion[i]] = i;
        ordenadas.append(std::move(m_filas[posicion[i]]));
    }
    m_filas = std::move(ordenadas);
    QModelIndexList despues;
    for (const QModelIndex& i : antes) despues << index(nueva.value(i.row()), i.column());
    changePersistentIndexList(antes, despues);
    m_orden = column;
    emit layoutChanged();
}

ListaReporte::ListaReporte(QWidget* parent) : QTreeView(parent), m_modelo(new ModeloLista(this)) {
    setModel(m_modelo);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setStretchLastSection(false);
}

int ListaReporte::filaSeleccionada() const {
    const QModelIndexList s = selectionModel()->selectedRows();
    return s.isEmpty() ? -1 : s.first().row();
}

void ListaReporte::seleccionarFila(int fila) { setCurrentIndex(m_modelo->index(fila, 0)); }

void ListaReporte::ordenarPor(int columna) {
    header()->setSortIndicator(columna, Qt::AscendingOrder);
    // Sorts directly because rows loaded since the last sort need it even when the indicator
    // already stands on this column.
    if (isSortingEnabled()) m_modelo->sort(columna, Qt::AscendingOrder);
    else setSortingEnabled(true); // sorts by the indicator
}

} // namespace tv
