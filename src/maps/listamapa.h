#pragma once
// The rows of the map window's list of stops: fourteen text columns, always kept in the order of
// one sort column (texts compared without case), numbered by position in "Orden" and "Marcador".
//
// Numbering writes two cells of every row, and the list is numbered after every addition: done
// cell by cell, adding n rows would cost n² writes. So a numbering only records the moment it
// happened, and the two cells of every row not touched since then read as the row's position.
// Before rows change places without a numbering after them (a sort, or any change while the
// window does not number), those cells are written down as they read, so nothing shown changes.
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tv::maps {

class ListaMapa : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnas = 14;
    static constexpr int kNombre = 0;
    static constexpr int kMarcador = 12;
    static constexpr int kOrden = 13;
    // The captions, which are the columns' keys ("C Postal" with its blank).
    static const QStringList& titulos();
    // The width of each column in capital "X" of the window's font.
    static int anchoEnX(int columna);

    explicit ListaMapa(QObject* parent = nullptr);
    ~ListaMapa() override;

    int filas() const { return int(m_filas.size()); }
    QString texto(int fila, int columna) const;
    void setTexto(int fila, int columna, const QString& texto);

    // Adds a row of 14 texts where the sort order puts it (after the rows that compare equal);
    // returns its position. numeraDespues: the caller numbers the list right after, so the rows
    // that move need not keep the numbers they read before. The row keeps the list it is given
    // (missing texts empty): a caller done with its list hands it over instead of copying it.
    int agregar(QStringList textos, bool numeraDespues);
    // As agregar() for each row in turn, with the list numbered after each one when numeraCadaUna:
    // the rows sorted among themselves once and merged into the list in one pass, where one by
    // one every addition in the middle of a long list would shift all the rows after it.
    void agregarVarias(QList<QStringList> filas, bool numeraCadaUna);
    void quitar(int fila, bool numeraDespues);
    void vaciar();
    // "Orden" = the position (1 at the top) fitted right-aligned into 4 characters, "Marcador" =
    // the position, for every row.
    void numerar();
    // Makes the column the sort column and sorts (stable: rows that compare equal keep their order).
    void ordenarPor(int columna);
    int columnaOrden() const { return m_columnaOrden; }
    // Writes the numbered cells down as they read now: rows are about to move without a numbering.
    void fijarNumeros();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    struct Fila {
        QStringList t;     // always kColumnas texts
        quint64 sello = 0; // when "Orden" and "Marcador" were last written; older than m_numeracion: numbered
        QString plegado;   // the text of the sort column case-folded (see prefijoDe() in the source)
    };
    bool numerada(const Fila& f) const { return f.sello < m_numeracion; }
    static bool precede(const Fila& a, quint64 pa, const Fila& b, quint64 pb, int columna);
    std::unique_ptr<Fila> filaNueva(QStringList&& textos);
    QString textoDe(const Fila& f, int posicion, int columna) const;
    void ordenar();
    // Puts the rows in another order (mover() rearranges m_filas and m_prefijos together); the
    // persistent indexes (the selection, the current row) follow their rows.
    void reordenar(const std::function<void()>& mover);

    // Owned here (deleted on removal, clearing and destruction). Plain pointers, because a row added
    // in the middle of a long list shifts every row after it: pointers move as one block of
    // memory, where owning wrappers would be moved one by one.
    std::vector<Fila*> m_filas;
    // For each row, in the same order, the prefix of its text in the sort column (see prefijoDe()
    // in the source): the search for a new row's place compares these first.
    std::vector<quint64> m_prefijos;
    int m_columnaOrden = kNombre;
    quint64 m_reloj = 1;      // counts every writing of the numbered cells
    quint64 m_numeracion = 0; // the clock at the last numbering
    bool m_hayNumeradas = false;
    bool m_ordenada = true; // the rows are known to be in the sort column's order
};

} // namespace tv::maps
