#include "maps/listamapa.h"
#include "data/session.h"
#include <QHash>
#include <algorithm>
#include <memory>

namespace tv::maps {

namespace {
bool menor(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

constexpr quint64 kSinPrefijo = ~quint64(0);

// A text as the comparison without case sees it: every UTF-16 unit case-folded as that
// comparison folds it (`plegado`), the first four also packed into a number so that comparing
// two numbers compares those units in order (a shorter text padded with zeros). Two texts then
// compare as menor() compares them: by the numbers when they differ, else by the folded texts
// unit by unit. A text with a surrogate (a character outside the basic plane, which the
// comparison folds together with its neighbour) gets kSinPrefijo, as does the one text whose
// prefix is that number: menor() itself compares those.
quint64 prefijoDe(const QString& s, QString* plegado) {
    QString p(s.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(p.data());
    const char16_t* in = reinterpret_cast<const char16_t*>(s.utf16());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (QChar::isSurrogate(in[i])) {
            plegado->clear();
            return kSinPrefijo;
        }
        out[i] = char16_t(QChar::toCaseFolded(in[i]));
    }
    quint64 prefijo = 0;
    for (qsizetype i = 0; i < 4; ++i) prefijo = (prefijo << 16) | (i < s.size() ? out[i] : 0);
    *plegado = std::move(p);
    return prefijo;
}
} // namespace

const QStringList& ListaMapa::titulos() {
    static const QStringList t{QStringLiteral("Nombre"),   QStringLiteral("Direccion"), QStringLiteral("C Postal"),
                               QStringLiteral("Localidad"), QStringLiteral("Provincia"), QStringLiteral("Pais"),
                               QStringLiteral("Contacto"), QStringLiteral("Telefono"),  QStringLiteral("Observaciones"),
                               QStringLiteral("Zona"),     QStringLiteral("Codigo"),    QStringLiteral("Sucursal"),
                               QStringLiteral("Marcador"), QStringLiteral("Orden")};
    return t;
}

int ListaMapa::anchoEnX(int columna) {
    static const int anchos[kColumnas] = {30, 50, 10, 30, 30, 30, 30, 20, 30, 12, 10, 6, 5, 5};
    return columna >= 0 && columna < kColumnas ? anchos[columna] : 0;
}

ListaMapa::ListaMapa(QObject* parent) : QAbstractTableModel(parent) {}
ListaMapa::~ListaMapa() { qDeleteAll(m_filas); }

QString ListaMapa::textoDe(const Fila& f, int posicion, int columna) const {
    if ((columna == kOrden || columna == kMarcador) && numerada(f)) {
        const QString n = QString::number(posicion + 1);
        return columna == kOrden ? session().gUtil->fitTo(n, 4) : n;
    }
    return f.t[columna];
}

QString ListaMapa::texto(int fila, int columna) const {
    if (fila < 0 || fila >= filas() || columna < 0 || columna >= kColumnas) return {};
    return textoDe(*m_filas[size_t(fila)], fila, columna);
}

void ListaMapa::setTexto(int fila, int columna, const QString& texto) {
    if (fila < 0 || fila >= filas() || columna < 0 || columna >= kColumnas) return;
    Fila& f = *m_filas[size_t(fila)];
    if (columna == kOrden || columna == kMarcador) {
        // The row leaves the numbering: its other numbered cell keeps what it reads.
        if (numerada(f)) {
            f.t[kOrden] = textoDe(f, fila, kOrden);
            f.t[kMarcador] = textoDe(f, fila, kMarcador);
        }
        f.sello = m_reloj++;
    }
    f.t[columna] = texto;
    if (columna == m_columnaOrden) {
        m_prefijos[size_t(fila)] = prefijoDe(texto, &f.plegado);
        m_ordenada = false;
    }
    emit dataChanged(index(fila, columna), index(fila, columna));
}

void ListaMapa::fijarNumeros() {
    if (!m_hayNumeradas) return;
    for (size_t i = 0; i < m_filas.size(); ++i) {
        Fila& f = *m_filas[i];
        if (!numerada(f)) continue;
        f.t[kOrden] = textoDe(f, int(i), kOrden);
        f.t[kMarcador] = textoDe(f, int(i), kMarcador);
        f.sello = m_reloj;
    }
    ++m_reloj;
    m_hayNumeradas = false;
}

int ListaMapa::agregar(const QStringList& textos, bool numeraDespues) {
    auto f = std::make_unique<Fila>();
    for (int c = 0; c < kColumnas; ++c) f->t[c] = textos.value(c);
    f->sello = m_reloj++;
    if (!m_ordenada) {
        // The rows are out of the sort column's order (numbers written into the sort column):
        // the whole list is sorted again, as a sorted list does when a row comes.
        fijarNumeros();
        ordenar();
    }
    // Rows from the new one on move down: their numbered cells would read one more.
    const QString& clave = f->t[m_columnaOrden];
    const quint64 suPrefijo = prefijoDe(clave, &f->plegado);
    const bool columnaNumerada = m_columnaOrden == kOrden || m_columnaOrden == kMarcador;
    int lo = 0, hi = filas();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const quint64 otro = m_prefijos[size_t(mid)];
        bool antes;
        if (columnaNumerada) {
            antes = menor(clave, texto(mid, m_columnaOrden));
        } else if (suPrefijo == kSinPrefijo || otro == kSinPrefijo) {
            antes = menor(clave, m_filas[size_t(mid)]->t[m_columnaOrden]);
        } else if (suPrefijo != otro) {
            // Most steps end here, on numbers kept side by side, without reaching the row.
            antes = suPrefijo < otro;
        } else {
            antes = QString::compare(f->plegado, m_filas[size_t(mid)]->plegado, Qt::CaseSensitive) < 0;
        }
        if (antes) hi = mid;
        else lo = mid + 1;
    }
    if (!numeraDespues && lo < filas()) fijarNumeros();
    beginInsertRows({}, lo, lo);
    m_prefijos.insert(m_prefijos.begin() + lo, suPrefijo);
    m_filas.insert(m_filas.begin() + lo, f.get());
    f.release();
    endInsertRows();
    return lo;
}

void ListaMapa::quitar(int fila, bool numeraDespues) {
    if (fila < 0 || fila >= filas()) return;
    if (!numeraDespues && fila < filas() - 1) fijarNumeros();
    beginRemoveRows({}, fila, fila);
    delete m_filas[size_t(fila)];
    m_filas.erase(m_filas.begin() + fila);
    m_prefijos.erase(m_prefijos.begin() + fila);
    endRemoveRows();
}

void ListaMapa::vaciar() {
    beginResetModel();
    qDeleteAll(m_filas);
    m_filas.clear();
    m_prefijos.clear();
    m_hayNumeradas = false;
    m_ordenada = true;
    endResetModel();
}

void ListaMapa::numerar() {
    if (m_filas.empty()) return;
    m_numeracion = m_reloj++;
    m_hayNumeradas = true;
    // Numbers are texts: "Marcador" is out of text order from row 10 on, "Orden" from 10000 on.
    if (m_columnaOrden == kMarcador || (m_columnaOrden == kOrden && filas() > 9999)) m_ordenada = false;
    emit dataChanged(index(0, kMarcador), index(filas() - 1, kOrden));
}

void ListaMapa::ordenarPor(int columna) {
    if (columna < 0 || columna >= kColumnas) return;
    m_columnaOrden = columna;
    fijarNumeros();
    ordenar();
}

void ListaMapa::ordenar() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList viejos = persistentIndexList();
    std::vector<const Fila*> antes;
    antes.reserve(size_t(viejos.size()));
    for (const QModelIndex& i : viejos) antes.push_back(m_filas[size_t(i.row())]);
    const int c = m_columnaOrden;
    std::stable_sort(m_filas.begin(), m_filas.end(),
                     [c](const Fila* a, const Fila* b) { return menor(a->t[c], b->t[c]); });
    QHash<const Fila*, int> donde;
    donde.reserve(filas());
    for (int i = 0; i < filas(); ++i) donde.insert(m_filas[size_t(i)], i);
    for (size_t i = 0; i < m_filas.size(); ++i) m_prefijos[i] = prefijoDe(m_filas[i]->t[c], &m_filas[i]->plegado);
    QModelIndexList nuevos;
    for (int k = 0; k < viejos.size(); ++k) nuevos << index(donde.value(antes[size_t(k)]), viejos[k].column());
    changePersistentIndexList(viejos, nuevos);
    m_ordenada = true;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ListaMapa::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : filas(); }
int ListaMapa::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnas; }

QVariant ListaMapa::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    return texto(i.row(), i.column());
}

QVariant ListaMapa::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnas) return {};
    return titulos().at(section);
}

} // namespace tv::maps
