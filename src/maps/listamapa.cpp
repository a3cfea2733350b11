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
    const char16_t* in = reinterpret_cast<const char16_t*>(s.constData());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = in[i];
        // ASCII folds to lower case; the rest as the comparison folds it.
        if (u < 0x80) {
            out[i] = char16_t(u - u'A') < 26 ? char16_t(u + 32) : u;
        } else if (QChar::isSurrogate(u)) {
            plegado->clear();
            return kSinPrefijo;
        } else {
            out[i] = char16_t(QChar::toCaseFolded(u));
        }
    }
    quint64 prefijo = 0;
    for (qsizetype i = 0; i < 4; ++i) prefijo = (prefijo << 16) | (i < s.size() ? out[i] : 0);
    *plegado = std::move(p);
    return prefijo;
}
} // namespace

const QStringList& ListaMapa::titulos() {
    static const QStringList t{QStringLiteral("Nombre"),    QStringLiteral("Direccion"), QStringLiteral("C Postal"),
                               QStringLiteral("Localidad"), QStringLiteral("Provincia"), QStringLiteral("Pais"),
                               QStringLiteral("Contacto"),  QStringLiteral("Telefono"),  QStringLiteral("Observaciones"),
                               QStringLiteral("Zona"),      QStringLiteral("Codigo"),    QStringLiteral("Sucursal"),
                               QStringLiteral("Marcador"),  QStringLiteral("Orden")};
    return t;
}

int ListaMapa::anchoEnX(int columna) {
    static const int anchos[kColumnas] = {30, 50, 10, 30, 30, 30, 30, 20, 30, 12, 10, 6, 5, 5};
    return columna >= 0 && columna < kColumnas ? anchos[columna] : 0;
}

// Whether row a (its sort text's prefix pa) sorts before row b, in a sort column that is not numbered.
bool ListaMapa::precede(const Fila& a, quint64 pa, const Fila& b, quint64 pb, int columna) {
    if (pa == kSinPrefijo || pb == kSinPrefijo) return menor(a.t[columna], b.t[columna]);
    // Most comparisons end here, on numbers kept side by side, without reaching the rows.
    if (pa != pb) return pa < pb;
    return QString::compare(a.plegado, b.plegado, Qt::CaseSensitive) < 0;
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

std::unique_ptr<ListaMapa::Fila> ListaMapa::filaNueva(QStringList&& textos) {
    auto f = std::make_unique<Fila>();
    f->t = std::move(textos);
    f->t.resize(kColumnas);
    f->sello = m_reloj++;
    return f;
}

int ListaMapa::agregar(QStringList textos, bool numeraDespues) {
    std::unique_ptr<Fila> f = filaNueva(std::move(textos));
    if (!m_ordenada) {
        // The rows are out of the sort column's order (numbers written into the sort column):
        // the whole list is sorted again, as a sorted list does when a row comes.
        fijarNumeros();
        ordenar();
    }
    // Rows from the new one on move down: their numbered cells would read one more.
    const QString& clave = f->t.at(m_columnaOrden);
    const quint64 suPrefijo = prefijoDe(clave, &f->plegado);
    const bool columnaNumerada = m_columnaOrden == kOrden || m_columnaOrden == kMarcador;
    int lo = 0, hi = filas();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const bool antes = columnaNumerada
                               ? menor(clave, texto(mid, m_columnaOrden))
                               : precede(*f, suPrefijo, *m_filas[size_t(mid)], m_prefijos[size_t(mid)], m_columnaOrden);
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

void ListaMapa::agregarVarias(QList<QStringList> filas, bool numeraCadaUna) {
    if (filas.isEmpty()) return;
    const int c = m_columnaOrden;
    if (c == kOrden || c == kMarcador) {
        // The sort texts are the numbers, which each numbering rewrites: every row's place depends
        // on the numbering before it.
        for (QStringList& f : filas) {
            agregar(std::move(f), numeraCadaUna);
            if (numeraCadaUna) numerar();
        }
        return;
    }
    if (!m_ordenada) {
        fijarNumeros();
        ordenar();
    }
    std::vector<std::unique_ptr<Fila>> nuevas;
    std::vector<quint64> prefijos;
    nuevas.reserve(size_t(filas.size()));
    prefijos.reserve(size_t(filas.size()));
    for (QStringList& textos : filas) {
        std::unique_ptr<Fila> f = filaNueva(std::move(textos));
        prefijos.push_back(prefijoDe(f->t.at(c), &f->plegado));
        nuevas.push_back(std::move(f));
    }
    // The new rows in their order among themselves, those that compare equal in arrival order.
    std::vector<size_t> orden(nuevas.size());
    for (size_t i = 0; i < orden.size(); ++i) orden[i] = i;
    std::stable_sort(orden.begin(), orden.end(),
                     [&](size_t a, size_t b) { return precede(*nuevas[a], prefijos[a], *nuevas[b], prefijos[b], c); });
    const size_t viejas = m_filas.size();
    // One by one, each row goes after the rows that compare equal: all of them go to the end
    // unless the first of them sorts before the last row there.
    const bool alFinal = viejas == 0 ||
                         !precede(*nuevas[orden.front()], prefijos[orden.front()], *m_filas.back(), m_prefijos.back(), c);
    if (!alFinal && !numeraCadaUna) fijarNumeros();
    beginInsertRows({}, int(viejas), int(viejas + orden.size()) - 1);
    m_filas.reserve(viejas + orden.size());
    m_prefijos.reserve(viejas + orden.size());
    for (size_t i : orden) {
        m_filas.push_back(nuevas[i].release());
        m_prefijos.push_back(prefijos[i]);
    }
    endInsertRows();
    if (!alFinal) {
        // Appended in their own order, then merged with the rows that were there.
        // Each new row's place among the old ones is searched for from the last new row's place,
        // in growing steps and then by halves, the old rows in between moved as blocks: a long
        // list takes a few rows without comparing every row, and many rows take few comparisons
        // each.
        reordenar([this, viejas, c] {
            std::vector<Fila*> f;
            std::vector<quint64> p;
            f.reserve(m_filas.size());
            p.reserve(m_filas.size());
            size_t desde = 0;
            for (size_t j = viejas; j < m_filas.size(); ++j) {
                // The old rows before lo stay ahead of the new row; it goes ahead of old row hi
                // (or hi is the end).
                size_t lo = desde, hi = desde;
                for (size_t paso = 1; hi < viejas && !precede(*m_filas[j], m_prefijos[j], *m_filas[hi], m_prefijos[hi], c);
                     paso *= 2) {
                    lo = hi + 1;
                    hi = qMin(viejas, lo + paso);
                }
                while (lo < hi) {
                    const size_t mid = (lo + hi) / 2;
                    if (precede(*m_filas[j], m_prefijos[j], *m_filas[mid], m_prefijos[mid], c)) hi = mid;
                    else lo = mid + 1;
                }
                f.insert(f.end(), m_filas.begin() + qsizetype(desde), m_filas.begin() + qsizetype(lo));
                p.insert(p.end(), m_prefijos.begin() + qsizetype(desde), m_prefijos.begin() + qsizetype(lo));
                f.push_back(m_filas[j]);
                p.push_back(m_prefijos[j]);
                desde = lo;
            }
            f.insert(f.end(), m_filas.begin() + qsizetype(desde), m_filas.begin() + qsizetype(viejas));
            p.insert(p.end(), m_prefijos.begin() + qsizetype(desde), m_prefijos.begin() + qsizetype(viejas));
            m_filas.swap(f);
            m_prefijos.swap(p);
        });
    }
    if (numeraCadaUna) numerar();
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
    const int c = m_columnaOrden;
    reordenar([this, c] {
        std::stable_sort(m_filas.begin(), m_filas.end(), [c](const Fila* a, const Fila* b) { return menor(a->t[c], b->t[c]); });
        for (size_t i = 0; i < m_filas.size(); ++i) m_prefijos[i] = prefijoDe(m_filas[i]->t.at(c), &m_filas[i]->plegado);
    });
    m_ordenada = true;
}

void ListaMapa::reordenar(const std::function<void()>& mover) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList viejos = persistentIndexList();
    std::vector<const Fila*> antes;
    antes.reserve(size_t(viejos.size()));
    for (const QModelIndex& i : viejos) antes.push_back(m_filas[size_t(i.row())]);
    mover();
    // Where each row a persistent index points at ends up; only those rows are looked for.
    QHash<const Fila*, int> donde;
    donde.reserve(qsizetype(antes.size()));
    for (const Fila* f : antes) donde.insert(f, -1);
    for (int i = 0; !donde.isEmpty() && i < filas(); ++i) {
        const auto it = donde.find(m_filas[size_t(i)]);
        if (it != donde.end()) *it = i;
    }
    QModelIndexList nuevos;
    nuevos.reserve(viejos.size());
    for (qsizetype k = 0; k < viejos.size(); ++k) nuevos << index(donde.value(antes[size_t(k)]), viejos[k].column());
    changePersistentIndexList(viejos, nuevos);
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
