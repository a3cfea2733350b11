/*
 * Lays out a column chooser as a child frame: a list, two arrows and three buttons, placed at
 * fixed positions. The arrows reorder the list directly, while the buttons only raise signals, so
 * whoever owns the frame fills the list, shows the frame and acts on the answer. The list itself
 * is the only state: order and ticks live in its items until entradas() reads them.
 */
#include "controls/grid/frmselcol.h"
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace tv::grid {

namespace {
// Places in twips as the frame was designed (15 a pixel).
QRect tw(int x, int y, int w, int h) { return QRect(x / 15, y / 15, w / 15, h / 15); }
} // namespace

FrmSelCol::FrmSelCol(QWidget* parent) : QFrame(parent) {
    // The style sheet below selects by this name, which keeps the border off the child widgets.
    setObjectName(QStringLiteral("FrmSelCol"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#FrmSelCol { background: rgb(240,240,240); border: 1px solid rgb(150,150,150); }"));
    setGeometry(tw(960, 720, 5415, 4935));

    m_titulo = new QLabel(QStringLiteral("Seleccionar Columnas"), this);
    QFont f = m_titulo->font();
    f.setItalic(true);
    m_titulo->setFont(f);
    m_titulo->setAlignment(Qt::AlignCenter);
    m_titulo->setGeometry(tw(120, 240, 4680, 390));

    m_lst = new QListWidget(this);
    m_lst->setObjectName(QStringLiteral("LstCampos"));
    m_lst->setGeometry(tw(120, 750, 4710, 3435));

    // Held down, an arrow moves again every 100 milliseconds after a first wait of 100.
    m_subir = new QToolButton(this);
    m_subir->setArrowType(Qt::UpArrow);
    m_subir->setToolTip(QStringLiteral("Subir"));
    m_bajar = new QToolButton(this);
    m_bajar->setArrowType(Qt::DownArrow);
    m_bajar->setToolTip(QStringLiteral("Bajar"));
    for (QToolButton* b : {m_subir, m_bajar}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(100);
        b->setAutoRepeatInterval(100);
    }
    m_subir->setGeometry(tw(4920, 1800, 360, 360));
    m_bajar->setGeometry(tw(4920, 2280, 360, 360));

    m_todos = new QPushButton(QStringLiteral("&Todas"), this);
    m_aplicar = new QPushButton(QStringLiteral("&Aplicar Seleccón"), this);
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_todos->setGeometry(tw(240, 4320, 1200, 375));
    m_aplicar->setGeometry(tw(1560, 4320, 1890, 375));
    m_cancelar->setGeometry(tw(3600, 4320, 1230, 375));

    connect(m_subir, &QToolButton::clicked, this, &FrmSelCol::ImgSubir_Click);
    connect(m_bajar, &QToolButton::clicked, this, &FrmSelCol::ImgBajar_Click);
    connect(m_todos, &QPushButton::clicked, this, [this] {
        // Ticks first, then signals, so a directly connected slot that calls entradas() already
        // finds every entry ticked.
        tildarTodas();
        emit todas();
    });
    connect(m_aplicar, &QPushButton::clicked, this, &FrmSelCol::aplicar);
    connect(m_cancelar, &QPushButton::clicked, this, &FrmSelCol::cancelar);
    // Hidden explicitly, so showing the parent does not bring the frame up.
    hide();
}

void FrmSelCol::mover(int paso) {
    const int i = m_lst->currentRow();
    const int j = i + paso;
    // No current row gives -1. With five entries, row 4 moved down gives 5 and stops here.
    if (i < 0 || j < 0 || j >= m_lst->count()) return;
    // The entry itself moves, so its tick goes with it.
    QListWidgetItem* it = m_lst->takeItem(i);
    // takeItem handed over ownership and this gives it back. Index j needs no correction after the
    // removal: moving row 1 down, the old row 2 slides to 1 and the entry lands at 2.
    m_lst->insertItem(j, it);
    // Keeps the moved entry current, so a held arrow goes on moving the same one.
    m_lst->setCurrentRow(j);
}

void FrmSelCol::ImgSubir_Click() { mover(-1); }
void FrmSelCol::ImgBajar_Click() { mover(1); }

void FrmSelCol::tildarTodas() {
    for (int i = 0; i < m_lst->count(); ++i) m_lst->item(i)->setCheckState(Qt::Checked);
}

QList<QPair<QString, bool>> FrmSelCol::entradas() const {
    QList<QPair<QString, bool>> out;
    // An item never given a check state reads as unticked.
    for (int i = 0; i < m_lst->count(); ++i) out.append({m_lst->item(i)->text(), m_lst->item(i)->checkState() == Qt::Checked});
    return out;
}

} // namespace tv::grid
