#pragma once
// ListaReporte: a read-only list in report view (headers, column widths, rows of texts, each row
// with its key, its colour and its tool tip), as the detail windows of the card show vouchers and
// cheques. The rows are held as plain values in a model of its own, so that a list of tens of
// thousands of rows fills and sorts at once; a click on a header sorts by that column's text.
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTreeView>
#include <QVector>

namespace tv {

class ModeloLista : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Fila {
        QStringList textos;
        QString clave;
        QColor color;                  // invalid: the list's own
        bool colorSoloPrimera = false; // the colour on the row's first text only
        QString tip;
    };
    using QAbstractTableModel::QAbstractTableModel;

    // Empties the list and sets its headers; `derecha` lists the columns aligned to the right.
    void setColumnas(const QStringList& titulos, const QList<int>& derecha = {});
    void setFilas(QVector<Fila> filas);
    const QVector<Fila>& filas() const { return m_filas; }
    int columnaOrden() const { return m_orden; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_filas.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_titulos.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // By the column's text, rows of equal text in the order they were.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QStringList m_titulos;
    QList<int> m_derecha;
    QVector<Fila> m_filas;
    int m_orden = -1;
};

class ListaReporte : public QTreeView {
    Q_OBJECT
public:
    explicit ListaReporte(QWidget* parent = nullptr);
    ModeloLista& modelo() { return *m_modelo; }
    const ModeloLista& modelo() const { return *m_modelo; }
    // The selected row, -1 when none.
    int filaSeleccionada() const;
    void seleccionarFila(int fila);
    // Sorts by the column's text, ascending, and keeps the list sorted by it.
    void ordenarPor(int columna);

private:
    ModeloLista* m_modelo;
};

} // namespace tv
