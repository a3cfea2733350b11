/*
 * Lets the user tick and reorder the columns of a grid in a small frameless modal window. The g...
 * strings carry the data both ways: the first exec() has Form_Load turn them into list rows, and
 * applying writes the result back into them. The row order in LstLista is the column order, so the
 * arrows only move rows. The key column is never listed, but is added at the end of the results
 * when they are written. Cancelar tells whether the window was left without applying.
 */
#include "controls/grid/frmcampos.h"
#include "common/text/comparar.h"
#include "platform/db/dialect_tokens.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace tv::grid {

namespace {
// Whole-number division: 3645 by 6420 twips give a window of 243 by 428 pixels.
constexpr int kTwips = 15;

// Removes every bracket, not just the outer pair, so a whole list such as "[A],[B]" becomes "A,B".
// Form_Load relies on this for gCamposCheck.
QString sinCorchetes(QString s) { return s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed(); }

QToolButton* flecha(Qt::ArrowType t, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(t);
    b->setAutoRaise(true);
    // Clicking an arrow leaves the keyboard focus where it was, for example on the list.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

FrmCampos::FrmCampos(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmCampos"));
    setModal(true);
    // The size must be set before the controls are placed, because their positions are worked out
    // from width() and height().
    setFixedSize(3645 / kTwips, 6420 / kTwips);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setStyleSheet(QStringLiteral("QDialog#FrmCampos { background: white; border: 1px solid #A0A0A0; }"));

    Label1 = new QLabel(QStringLiteral("Seleccionar Columnas"), this);
    QFont titulo = Label1->font();
    titulo.setItalic(true);
    titulo.setPointSize(10);
    Label1->setFont(titulo);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(8, 8, width() - 40, 22);
    // Without tracking, the label would report mouse moves only while a button is held, and
    // eventFilter uses them to clear the grey square.
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);

    // Created before ImgCancelar so that it lies beneath it, as later siblings are stacked on top.
    Shape1 = new QFrame(this);
    Shape1->setGeometry(width() - 28, 6, 22, 22);
    Shape1->setStyleSheet(QStringLiteral("background: transparent;"));
    ImgCancelar = new QToolButton(this);
    ImgCancelar->setText(QStringLiteral("✕"));
    ImgCancelar->setToolTip(QStringLiteral("Cerrar"));
    ImgCancelar->setAutoRaise(true);
    ImgCancelar->setFocusPolicy(Qt::NoFocus);
    ImgCancelar->setGeometry(width() - 28, 6, 22, 22);
    ImgCancelar->installEventFilter(this);

    LstLista = new QListWidget(this);
    LstLista->setGeometry(8, 36, width() - 16, height() - 36 - 76);

    ImgSube = flecha(Qt::UpArrow, this);
    ImgBaja = flecha(Qt::DownArrow, this);
    ImgSube->setGeometry(width() / 2 - 26, height() - 72, 24, 22);
    ImgBaja->setGeometry(width() / 2 + 2, height() - 72, 24, 22);

    CmdAll = new QPushButton(QStringLiteral("Todos"), this);
    CmdAplica = new QPushButton(QStringLiteral("Aplicar"), this);
    // With a width of 243 each button gets (243 - 24) / 2 = 109 pixels, with gaps of 8 between
    // them and at the left edge.
    const int bw = (width() - 24) / 2;
    CmdAll->setGeometry(8, height() - 42, bw, 32);
    CmdAplica->setGeometry(16 + bw, height() - 42, bw, 32);
    CmdAplica->setDefault(true);

    // The older selection set lies outside the visible area; only its buttons' access keys reach it.
    LstCampos = new QListWidget(this);
    LstCampos->setSelectionMode(QAbstractItemView::MultiSelection);
    LstCampos->setGeometry(width() + 20, 0, 100, 100);
    cmdAplicar = new QPushButton(QStringLiteral("&Aplicar Seleccón"), this);
    cmdAplicar->setGeometry(width() + 20, 110, 100, 24);
    cmdAplicar->setFocusPolicy(Qt::NoFocus);
    cmdTodos = new QPushButton(QStringLiteral("&Todas"), this);
    cmdTodos->setGeometry(width() + 20, 140, 100, 24);
    cmdTodos->setFocusPolicy(Qt::NoFocus);
    ImgSubir = flecha(Qt::UpArrow, this);
    ImgBajar = flecha(Qt::DownArrow, this);
    ImgSubir->setGeometry(width() + 20, 170, 20, 20);
    ImgBajar->setGeometry(width() + 44, 170, 20, 20);

    setMouseTracking(true);
    connect(CmdAplica, &QPushButton::clicked, this, &FrmCampos::CmdAplica_Click);
    connect(CmdAll, &QPushButton::clicked, this, &FrmCampos::CmdAll_Click);
    connect(ImgCancelar, &QToolButton::clicked, this, &FrmCampos::ImgCancelar_Click);
    connect(ImgSube, &QToolButton::clicked, this, &FrmCampos::ImgSube_Click);
    connect(ImgBaja, &QToolButton::clicked, this, &FrmCampos::ImgBaja_Click);
    connect(cmdAplicar, &QPushButton::clicked, this, &FrmCampos::cmdAplicar_Click);
    connect(cmdTodos, &QPushButton::clicked, this, &FrmCampos::CmdTodos_Click);
    connect(ImgSubir, &QToolButton::clicked, this, &FrmCampos::ImgSube_Click);
    // Moves the row down like ImgBaja_Click but leaves no row current, so another click does
    // nothing until a row is picked.
    connect(ImgBajar, &QToolButton::clicked, this, [this] {
        const int i = LstLista->currentRow();
        if (i >= 0 && i + 1 < LstLista->count()) mover(i, i + 1, false);
    });
}

int FrmCampos::exec() {
    // The list is built on the first call. While m_cargado stays set, later calls show the rows
    // and ticks as they were left.
    if (!m_cargado) Form_Load();
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    return QDialog::exec();
}

// Builds the list with the ticked columns first, in their chosen order, and then the rest in query
// order.
void FrmCampos::Form_Load() {
    m_cargado = true;
    Cancelar = false;
    LstLista->clear();
    // The key column is found by its name (the grid's key), never by its place in the lists.
    QStringList todas;
    for (const QString& t : gCampos.split(QLatin1Char('|')))
        if (!sinCorchetes(t).isEmpty()) todas << sinCorchetes(t);
    // Without gClave the last name of gCampos is the key: "Cod|Nombre|ID" gives ID. An empty list
    // gives an empty key.
    m_clave = !sinCorchetes(gClave).isEmpty() ? sinCorchetes(gClave) : todas.value(todas.size() - 1);

    QStringList marcadas;
    // Skips blanks, the key column and names already ticked, so a repeated entry in the saved
    // selection appears once.
    auto agregar = [&](const QString& nombre, bool marcada) {
        if (nombre.isEmpty() || igualTexto(nombre, m_clave)) return;
        for (const QString& m : marcadas)
            if (igualTexto(m, nombre)) return;
        auto* it = new QListWidgetItem(nombre, LstLista);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
        if (marcada) marcadas << nombre;
    };
    if (!gCamposSel.trimmed().isEmpty()) {
        if (!gOrdinalSel.trimmed().isEmpty()) {
            // As many ticked columns as positions were kept, in their chosen order.
            const QStringList ord = gOrdinalSel.split(QLatin1Char('|'), Qt::SkipEmptyParts);
            const QStringList sel = gCamposSel.split(QLatin1Char(','));
            for (int i = 0; i < ord.size() && i < sel.size(); ++i) agregar(sinCorchetes(sel.at(i)), true);
        } else {
            // Without positions the selection is separated by "|" and its last piece is dropped:
            // "Nombre|Cod|ID" ticks Nombre and Cod.
            const QStringList sel = gCamposSel.split(QLatin1Char('|'));
            for (int i = 0; i + 1 < sel.size(); ++i) agregar(sinCorchetes(sel.at(i)), true);
        }
    }
    // The other columns, unticked, in the query's order: a column is left out only when a ticked
    // entry has exactly its name ("Cod" stays when "Codigo" is ticked).
    for (const QString& n : todas) {
        bool esta = false;
        for (const QString& m : marcadas) esta = esta || igualTexto(m, n);
        if (!esta) agregar(n, false);
    }
    // The names now live in the list rows, and gCampos is empty from here on.
    gCampos.clear();
    if (!gCamposCheck.isEmpty()) {
        const QStringList nombres = sinCorchetes(gCamposCheck).split(QLatin1Char(','));
        // Needs at least two names: "A,B" ticks both columns, while "A" alone changes nothing.
        // Ticks are only added here, never removed.
        if (nombres.size() >= 2)
            for (int i = 0; i < LstLista->count(); ++i)
                for (const QString& n : nombres)
                    if (igualTextoRecortado(LstLista->item(i)->text(), n)) LstLista->item(i)->setCheckState(Qt::Checked);
    }
    tv::AplicarEstilo(*this);
}

// Writes the list back as text. With Nombre and Cod ticked, Calle unticked between them and ID as
// key, gCamposSel names Nombre, Cod and ID, and gOrdinalSel is "1|3|". gCamposOrden receives all
// the rows in order, ticked or not, followed by the key.
void FrmCampos::CmdAplica_Click() {
    Cancelar = false;
    gCamposSel.clear();
    gOrdinalSel.clear();
    for (int i = 0; i < LstLista->count(); ++i) {
        const QString t = tv::db::dialect::detail::quoteName(LstLista->item(i)->text());
        if (LstLista->item(i)->checkState() == Qt::Checked) {
            gCamposSel += (gCamposSel.isEmpty() ? QString() : QStringLiteral(", ")) + t;
            gOrdinalSel += (gOrdinalSel.isEmpty() ? QString() : QStringLiteral("|")) + QString::number(i + 1);
        }
        gCamposOrden += (gCamposOrden.isEmpty() ? QString() : QStringLiteral(", ")) + t;
    }
    const QString clave = tv::db::dialect::detail::quoteName(m_clave);
    // With nothing ticked the key is not added either, so an empty gCamposSel means that no column
    // was chosen.
    if (!gCamposSel.trimmed().isEmpty()) gCamposSel += QStringLiteral(", ") + clave;
    gCamposOrden += (gCamposOrden.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
    if (!gOrdinalSel.isEmpty()) gOrdinalSel += QLatin1Char('|');
    hide();
    // Sets the result that exec() returns. The dialog's loop regains control only after this
    // handler ends, so hiding first does not lose it.
    accept();
}

// Ticks every row and applies at once, so the window closes without a further click on CmdAplica.
void FrmCampos::CmdAll_Click() {
    for (int i = 0; i < LstLista->count(); ++i) LstLista->item(i)->setCheckState(Qt::Checked);
    CmdAplica_Click();
}

// Leaves gCamposSel, gOrdinalSel and gCamposOrden as they are, so the caller keeps the earlier
// selection.
void FrmCampos::ImgCancelar_Click() {
    Cancelar = true;
    hide();
    reject();
}

// Both indexes must be valid, which the callers check. hasta counts after the row has been taken
// out: moving row 2 to 3 puts it just behind its former neighbour. takeItem hands the item over
// and insertItem gives it back to the list.
void FrmCampos::mover(int desde, int hasta, bool seleccionar) {
    // The moved entry keeps its tick: the user moved a column, not its choice.
    QListWidgetItem* it = LstLista->takeItem(desde);
    LstLista->insertItem(hasta, it);
    if (seleccionar) LstLista->setCurrentRow(hasta);
    else LstLista->setCurrentRow(-1);
}

void FrmCampos::ImgSube_Click() {
    const int i = LstLista->currentRow();
    // Covers both the first row and the -1 that means no current row.
    if (i > 0) mover(i, i - 1, true);
}

void FrmCampos::ImgBaja_Click() {
    const int i = LstLista->currentRow();
    if (i >= 0 && i + 1 < LstLista->count()) mover(i, i + 1, true);
}

// Does the work of CmdAplica_Click on LstCampos, using the selected rows instead of ticks.
// Positions count from 0 here, so the first and third rows give "0|2|". Form_Load accepts either
// base because it only counts the positions.
void FrmCampos::cmdAplicar_Click() {
    Cancelar = false;
    gCamposSel.clear();
    gOrdinalSel.clear();
    for (int i = 0; i < LstCampos->count(); ++i) {
        const QString t = tv::db::dialect::detail::quoteName(LstCampos->item(i)->text());
        if (LstCampos->item(i)->isSelected()) {
            gCamposSel += (gCamposSel.isEmpty() ? QString() : QStringLiteral(", ")) + t;
            gOrdinalSel += (gOrdinalSel.isEmpty() ? QString() : QStringLiteral("|")) + QString::number(i);
        }
        gCamposOrden += (gCamposOrden.isEmpty() ? QString() : QStringLiteral(", ")) + t;
    }
    const QString clave = tv::db::dialect::detail::quoteName(m_clave);
    if (!gCamposSel.trimmed().isEmpty()) gCamposSel += QStringLiteral(", ") + clave;
    gCamposOrden += (gCamposOrden.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
    if (!gOrdinalSel.isEmpty()) gOrdinalSel += QLatin1Char('|');
    hide();
    accept();
}

void FrmCampos::CmdTodos_Click() {
    // Selecting several rows at once works because the constructor put this list in
    // multi-selection mode.
    for (int i = 0; i < LstCampos->count(); ++i) LstCampos->item(i)->setSelected(true);
    cmdAplicar_Click();
}

bool FrmCampos::eventFilter(QObject* o, QEvent* e) {
    // Pointer feedback: the grey square behind the close image while the pointer is over it.
    if (o == ImgCancelar && e->type() == QEvent::Enter) Shape1->setStyleSheet(QStringLiteral("background: #C8C8C8;"));
    // A move over the title also clears the square, as a second way besides the pointer leaving
    // the button.
    if ((o == ImgCancelar && e->type() == QEvent::Leave) || (o == Label1 && e->type() == QEvent::MouseMove))
        Shape1->setStyleSheet(QStringLiteral("background: transparent;"));
    // The event is passed on, so the button and label still react as usual.
    return QDialog::eventFilter(o, e);
}

} // namespace tv::grid

namespace tv {

// Waits without freezing the program: a nested event loop keeps handling clicks, timers and
// repaints. Other code can therefore run before this returns, and callers must allow for state
// changing meanwhile.
void EsperarMilisegundos(qint16 n) {
    // Qt's timers run on the monotonic clock.
    QEventLoop espera;
    // A negative wait counts as 0, which ends the loop as soon as the timer is handled.
    QTimer::singleShot(qMax<int>(0, n), Qt::PreciseTimer, &espera, &QEventLoop::quit);
    espera.exec();
}

} // namespace tv
