/*
 * Breaks a row of layout items onto lines and gives each item its rectangle. setGeometry passes
 * its rectangle to disponer, which fills the lines, shares out the width left on each and, when
 * asked to place, positions the items. The same pass with placing off answers height-for-width
 * questions, so measuring and placing cannot disagree. Items that report themselves empty, such as
 * hidden controls, take neither width nor spacing.
 */
#include "ui/layout/filaflexible.h"
#include <QWidget>
#include <algorithm>

namespace tv {

FilaFlexible::FilaFlexible(QWidget* parent, int espacio) : QLayout(parent), m_espacio(espacio) {}

// The layout owns its items, so they are deleted here; takeAt returns null once the list is empty,
// which ends the loop. Deleting an item does not delete the control it wraps.
FilaFlexible::~FilaFlexible() {
    while (QLayoutItem* i = takeAt(0)) delete i;
}

void FilaFlexible::addItem(QLayoutItem* item) { m_items << item; }

QLayoutItem* FilaFlexible::takeAt(int i) {
    if (i < 0 || i >= m_items.size()) return nullptr;
    return m_items.takeAt(i);
}

QSize FilaFlexible::minimumSize() const {
    // As narrow as the widest control: every other one can go to a line of its own.
    QSize s;
    for (QLayoutItem* i : m_items)
        if (!i->isEmpty()) s = s.expandedTo(i->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FilaFlexible::sizeHint() const {
    // All on one line.
    int ancho = 0, alto = 0, n = 0;
    for (QLayoutItem* i : m_items) {
        if (i->isEmpty()) continue;
        ancho += i->sizeHint().width();
        alto = std::max(alto, i->sizeHint().height());
        ++n;
    }
    const QMargins m = contentsMargins();
    return {ancho + std::max(0, n - 1) * m_espacio + m.left() + m.right(), alto + m.top() + m.bottom()};
}

void FilaFlexible::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    disponer(r, true);
}

int FilaFlexible::disponer(const QRect& r, bool colocar) const {
    const QRect area = r.marginsRemoved(contentsMargins());
    // Margins wider than the rectangle would leave a zero or negative width, so the lines are
    // always computed over at least 1 pixel.
    const int ancho = std::max(1, area.width());
    // Each control at its preferred width; one that does not fit at the end of a line but fits
    // there at a narrower width it accepts stays on it.
    QList<QList<QLayoutItem*>> lineas(1);
    QList<QList<int>> anchosLinea(1);
    int usado = 0;
    for (QLayoutItem* i : m_items) {
        if (i->isEmpty()) continue;
        int w = std::min(i->sizeHint().width(), ancho);
        if (!lineas.last().isEmpty()) {
            // With 300 wide, spacing 6 and two controls of 100 placed, 206 are used and 88 remain.
            // A third that prefers 120 but accepts 80 gets 88; one that needs 90 opens a new line.
            const int queda = ancho - usado - m_espacio;
            if (w > queda && i->minimumSize().width() <= queda) w = queda;
            if (w > queda) {
                lineas.append(QList<QLayoutItem*>());
                anchosLinea.append(QList<int>());
                usado = 0;
            }
        }
        usado += (lineas.last().isEmpty() ? 0 : m_espacio) + w;
        lineas.last() << i;
        anchosLinea.last() << w;
    }
    m_lineas = int(lineas.size());
    int y = area.y();
    for (int n = 0; n < lineas.size(); ++n) {
        const QList<QLayoutItem*>& linea = lineas[n];
        QList<int>& anchos = anchosLinea[n];
        int alto = 0, libre = ancho - std::max(0, int(linea.size()) - 1) * m_espacio;
        for (int k = 0; k < linea.size(); ++k) {
            libre -= anchos[k];
            alto = std::max(alto, std::clamp(linea[k]->sizeHint().height(), linea[k]->minimumSize().height(),
                                             linea[k]->maximumSize().height()));
        }
        // What is left goes to the controls that grow, up to their maximum, in turns.
        for (bool repartio = true; libre > 0 && repartio;) {
            repartio = false;
            QList<int> crecen;
            for (int k = 0; k < linea.size(); ++k)
                if ((linea[k]->expandingDirections() & Qt::Horizontal) && anchos[k] < linea[k]->maximumSize().width())
                    crecen << k;
            if (crecen.isEmpty()) break;
            // Three growing controls sharing 100 pixels get 33 each; the next turn hands the last
            // pixel to the first. Without the minimum of 1 that remainder would be shared as zero.
            const int parte = std::max(1, libre / int(crecen.size()));
            for (int k : crecen) {
                const int mas = std::min({parte, libre, linea[k]->maximumSize().width() - anchos[k]});
                if (mas <= 0) continue;
                anchos[k] += mas;
                libre -= mas;
                repartio = true;
            }
        }
        if (colocar) {
            int x = area.x();
            for (int k = 0; k < linea.size(); ++k) {
                const int h = std::clamp(alto, linea[k]->minimumSize().height(), linea[k]->maximumSize().height());
                linea[k]->setGeometry(QRect(x, y + (alto - h) / 2, anchos[k], h));
                x += anchos[k] + m_espacio;
            }
        }
        y += alto + m_espacio;
    }
    // The last line also added a spacing below it, taken off here. With no items the result is
    // just the two margins.
    return y - m_espacio - area.y() + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace tv
