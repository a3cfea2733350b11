/*
 * Keeps a set of page images and shows one at a time, scaled, in a scrolling viewport, or sends
 * them all to the default printer. A caller paints into each page box's drawing; that drawing
 * reaches the screen or the paper only after it is copied to the box's picture, which happens when
 * the page is shown and again before printing. Tab, zoom and activation handlers end in
 * PictureShow, which sizes the label, then sets the scroll ranges and the label's position. Pages
 * need a size before anyone paints on them, because a box starts with a null image.
 */
#include "printing/tools/frmpreview.h"
#include "platform/msgbox.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <cmath>

namespace tv {

namespace {

// Sizes are kept in twips, as callers give them; the screen shows 15 twips to a pixel.
constexpr int kTwipsPixel = 15;
// Rounds to the nearest pixel, so 100 twips (6.67 pixels) become 7 and 240 become 16.
int px(double twips) { return int(std::lround(twips / kTwipsPixel)); }
int twips(int pixeles) { return pixeles * kTwipsPixel; }

const QString kErrorImpresora = QStringLiteral(
    "Make sure that you have a printer installed.  If a printer is installed, go into your printer properties "
    "look under the Setup tab, and make sure the ICM checkbox is checked and try printing again.");

} // namespace

// The explicit hide() matters: Qt shows a window's children along with it unless they were hidden
// by a call, and the boxes only store images. No image exists until Dimensionar makes one.
CajaPagina::CajaPagina(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    hide();
}

// Filling a null image does nothing, so a box must be sized before it is cleared.
void CajaPagina::Limpiar() {
    m_dibujo.fill(Qt::white);
    m_picture = QImage();
}

void CajaPagina::Dimensionar(int anchoTwips, int altoTwips) {
    m_ancho = anchoTwips;
    m_alto = altoTwips;
    // At least one pixel each way, since a QImage with a zero side is null and cannot be painted
    // on.
    QImage nuevo(std::max(1, px(anchoTwips)), std::max(1, px(altoTwips)), QImage::Format_RGB32);
    nuevo.fill(Qt::white);
    // The old drawing is copied unscaled to the top left corner: growth leaves white on the right
    // and below, shrinking crops. The kept picture stays as it was until the next GuardarDibujo.
    if (!m_dibujo.isNull()) {
        QPainter p(&nuevo);
        p.drawImage(0, 0, m_dibujo);
    }
    m_dibujo = nuevo;
    setGeometry(0, 0, px(anchoTwips), px(altoTwips));
}

frmPreview::frmPreview(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    m_cargando = true;
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    // Closing only hides the dialog, so its pages survive and it can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    picToolbar = new QWidget(this);
    picToolbar->setObjectName(QStringLiteral("picToolbar"));
    setTipoControl(picToolbar, tipo::PictureBox);
    auto* barra = new QHBoxLayout(picToolbar);
    barra->setContentsMargins(8, 6, 8, 6);
    const char* textos[3] = {"Imprimir", "+", "--"};
    for (int i = 0; i < 3; ++i) {
        m_btn[i] = new QPushButton(QString::fromLatin1(textos[i]), picToolbar);
        registrarElemento(m_btn[i], QStringLiteral("btnPreview"), qint16(i));
        if (i > 0) m_btn[i]->setFixedWidth(40);
        barra->addWidget(m_btn[i]);
        connect(m_btn[i], &QPushButton::clicked, this, [this, i] { btnPreview_Click(i); });
    }
    cboPercent = new QComboBox(picToolbar);
    cboPercent->setObjectName(QStringLiteral("cboPercent"));
    barra->addWidget(cboPercent);
    cmdClose = new QPushButton(QStringLiteral("Cerrar"), picToolbar);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    barra->addWidget(cmdClose);
    barra->addStretch();
    connect(cmdClose, &QPushButton::clicked, this, &frmPreview::cmdClose_Click);

    picParent = new QFrame(this);
    picParent->setObjectName(QStringLiteral("picParent"));
    static_cast<QFrame*>(picParent)->setFrameShape(QFrame::StyledPanel);
    setTipoControl(picParent, tipo::PictureBox);
    picParent->setAutoFillBackground(true);
    QPalette gris = picParent->palette();
    gris.setColor(QPalette::Window, QColor(128, 128, 128));
    picParent->setPalette(gris);
    // The viewport's own resize is what lays out the scroll bars, through eventFilter.
    picParent->installEventFilter(this);
    picChild = new QLabel(picParent);
    picChild->setObjectName(QStringLiteral("picChild"));
    picChild->setScaledContents(true);
    hscPreview = new QScrollBar(Qt::Horizontal, picParent);
    hscPreview->setObjectName(QStringLiteral("hscPreview"));
    vscPreview = new QScrollBar(Qt::Vertical, picParent);
    vscPreview->setObjectName(QStringLiteral("vscPreview"));
    // Bar values are twips: a single step of 500 moves the page about 33 pixels. FijarBarras
    // replaces the page step whenever it shows a bar.
    for (QScrollBar* b : {hscPreview, vscPreview}) {
        b->setSingleStep(500);
        b->setPageStep(2000);
        connect(b, &QScrollBar::valueChanged, this, &frmPreview::Desplazar);
    }
    imgCorner = new QWidget(picParent);
    imgCorner->setObjectName(QStringLiteral("imgCorner"));
    imgCorner->setAutoFillBackground(true);
    imgCorner->setFixedSize(px(240), px(240));
    imgCorner->hide();

    tabPreview = new QTabBar(this);
    tabPreview->setObjectName(QStringLiteral("tabPreview"));
    tabPreview->setExpanding(false);
    tabPreview->addTab(QStringLiteral("Pág 1"));
    connect(tabPreview, &QTabBar::currentChanged, this, [this] { tabPreview_Click(); });

    auto* primera = new CajaPagina(this);
    registrarElemento(primera, QStringLiteral("picPreview"), 0);
    m_paginas << primera;

    // The list runs downwards, 200% at index 0 and 100% at index 10, so zooming in means a lower
    // index.
    for (int z = 200; z >= 30; z -= 10) cboPercent->addItem(QString::number(z) + QLatin1Char('%'));
    cboPercent->setCurrentIndex(cboPercent->findText(QStringLiteral("100%")));
    connect(cboPercent, &QComboBox::currentIndexChanged, this, [this] { cboPercent_Click(); });
    m_zoom = 100;
    // The whole screen even where no window manager maximises it.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) setGeometry(pantalla->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    m_cargando = false;
    AplicarEstilo(*this, true, -1);
}

// The controls and page boxes are children of the dialog, so Qt deletes them with it.
frmPreview::~frmPreview() = default;

// PageNumber counts from 1 and the list from 0, so page 3 goes to index 2. Numbers skipped on the
// way get null entries, which is why the loops over the pages test each pointer. The new box takes
// the first page's current size.
void frmPreview::AddPage(int& PageNumber) {
    if (PageNumber < 2) return;
    auto* caja = new CajaPagina(this);
    registrarElemento(caja, QStringLiteral("picPreview"), qint16(PageNumber - 1));
    if (!m_paginas.isEmpty()) caja->Dimensionar(m_paginas.first()->AnchoTwips(), m_paginas.first()->AltoTwips());
    caja->Limpiar();
    while (m_paginas.size() < PageNumber - 1) m_paginas << nullptr;
    if (m_paginas.size() == PageNumber - 1) m_paginas << caja;
    else m_paginas[PageNumber - 1] = caja;
    // Signals are held so that inserting a tab cannot switch the shown page in the middle of
    // AddPage.
    const QSignalBlocker b(tabPreview);
    tabPreview->insertTab(std::min(PageNumber - 1, tabPreview->count()), QStringLiteral("Pág ") + QString::number(PageNumber));
}

// Sizes the label at 100 per cent whatever the zoom; the next PictureShow applies m_zoom again.
void frmPreview::SizePreview(int& lWidth, int& lHeight) {
    for (CajaPagina* c : m_paginas)
        if (c) c->Dimensionar(lWidth, lHeight);
    picChild->setGeometry(0, 0, px(lWidth), px(lHeight));
}

// Each time the window comes back to the front it shows again the page its tab strip marks.
void frmPreview::Form_Activate() { Mostrar(std::max(0, tabPreview->currentIndex())); }

// Copying the drawing first makes anything painted since the last showing visible. An index
// without a box leaves the current page in place. The move to 0, 0 is provisional, since
// PictureShow ends in Desplazar, which places the label by the bars.
void frmPreview::Mostrar(int indice) {
    CajaPagina* caja = picPreview(indice);
    if (!caja) return;
    caja->GuardarDibujo();
    m_mostrada = indice;
    picChild->move(0, 0);
    picChild->setPixmap(QPixmap::fromImage(caja->Picture()));
    PictureShow();
}

void frmPreview::PictureShow() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The size always follows the first page's box (every box has the same size).
    const CajaPagina* uno = m_paginas.first();
    // Dividing by 100.0 keeps the fraction: at 50 per cent a 12240 twip width gives 6120 twips, or
    // 408 pixels.
    picChild->resize(px(m_zoom / 100.0 * uno->AnchoTwips()), px(m_zoom / 100.0 * uno->AltoTwips()));
    FijarBarras();
    QApplication::restoreOverrideCursor();
}

// The ranges are in twips, as wide as the zoomed page needs (not held to 16 bits).
void frmPreview::FijarBarras() {
    const QRect interior = picParent->contentsRect();
    const int altoHijo = twips(picChild->height()), anchoHijo = twips(picChild->width());
    if (altoHijo > twips(picParent->height())) {
        vscPreview->setMinimum(0);
        // The maximum is the part of the page that does not fit: a 1000 pixel page in a 600 pixel
        // interior gives 15000 - 9000 = 6000 twips, and scrolling there lifts the page 400 pixels.
        vscPreview->setMaximum(altoHijo - twips(interior.height()));
        vscPreview->setPageStep(std::max(1, altoHijo - twips(picParent->height())));
        vscPreview->show();
    } else {
        vscPreview->hide();
    }
    if (anchoHijo > twips(picParent->width())) {
        hscPreview->setMinimum(0);
        hscPreview->setMaximum(anchoHijo - twips(interior.width()));
        hscPreview->setPageStep(std::max(1, anchoHijo - twips(interior.width())));
        hscPreview->show();
    } else {
        hscPreview->hide();
    }
    // The corner follows the horizontal bar alone, because that bar always stops short of the
    // vertical bar's column.
    imgCorner->setVisible(!hscPreview->isHidden());
    Desplazar();
}

// A hidden bar keeps its old value, so it must count as 0 or a page that now fits would stay
// shifted. isHidden() asks about the bar's own state, which holds even while the dialog is off
// screen.
void frmPreview::Desplazar() {
    const int x = hscPreview->isHidden() ? 0 : hscPreview->value();
    const int y = vscPreview->isHidden() ? 0 : vscPreview->value();
    picChild->move(picParent->contentsRect().left() - px(x), picParent->contentsRect().top() - px(y));
}

void frmPreview::cboPercent_Click() {
    if (m_cargando) return;
    QString t = cboPercent->currentText();
    // Drops the percent sign, so "150%" reads as 150.
    t.chop(1);
    m_zoom = t.toInt();
    PictureShow();
}

// The zoom buttons only move the combo's index; its change signal runs cboPercent_Click, which
// does the zooming. At either end of the list nothing happens. Printing closes the window whatever
// its outcome.
void frmPreview::btnPreview_Click(int Index) {
    switch (Index) {
    case 0:
        ImprimirPaginas();
        close();
        break;
    case 1:
        if (cboPercent->currentIndex() > 0) cboPercent->setCurrentIndex(cboPercent->currentIndex() - 1);
        break;
    case 2:
        if (cboPercent->currentIndex() < cboPercent->count() - 1) cboPercent->setCurrentIndex(cboPercent->currentIndex() + 1);
        break;
    default: break;
    }
}

void frmPreview::tabPreview_Click() { Mostrar(tabPreview->currentIndex()); }

void frmPreview::cmdClose_Click() { close(); }

// Every page, once per copy, each copy a print job of its own on the default printer.
void frmPreview::ImprimirPaginas() {
    // Pages whose tab was never opened have not had their drawing kept yet; without this they
    // would print without it.
    for (CajaPagina* c : m_paginas)
        if (c) c->GuardarDibujo();
    const QPrinterInfo destino = QPrinterInfo::defaultPrinter();
    if (destino.isNull()) {
        MsgBox(kErrorImpresora, vbOKOnly, QStringLiteral("Printer Error"));
        return;
    }
    int copias = Copias;
    // A negative Copias asks the printer for its count, while 0 prints nothing.
    if (copias < 0) copias = QPrinter(destino).copyCount();
    if (copias < 1) return;
    for (int copia = 1; copia <= copias; ++copia) {
        QPrinter impresora(destino, QPrinter::HighResolution);
        impresora.setDocName(windowTitle());
        impresora.setFullPage(true);
        QPainter p;
        // A job that cannot start ends the whole run, while one that fails at its end is reported
        // and the next copy still goes ahead.
        if (!p.begin(&impresora)) {
            MsgBox(kErrorImpresora, vbOKOnly, QStringLiteral("Printer Error"));
            return;
        }
        bool primera = true;
        for (CajaPagina* c : m_paginas) {
            if (!c) continue;
            // begin() already opened the first sheet, so a new one is needed only between pages.
            if (!primera) impresora.newPage();
            primera = false;
            // An inch is 1440 twips, so at 600 dots per inch a 12240 twip width covers 5100 dots.
            // The screen zoom plays no part.
            const double escala = impresora.resolution() / 1440.0;
            p.drawImage(QRectF(0, 0, c->AnchoTwips() * escala, c->AltoTwips() * escala), c->Picture());
        }
        if (!p.end() || impresora.printerState() == QPrinter::Error)
            MsgBox(QStringLiteral("482 No se pudo terminar la copia %1 en la impresora %2").arg(copia).arg(destino.printerName()),
                   vbOKOnly, QStringLiteral("Preview - Printing"));
    }
}

// Activation also picks up what the caller painted before showing the window.
bool frmPreview::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

void frmPreview::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (isMinimized()) return;
    const int margen = px(100);
    picToolbar->setGeometry(0, 0, width(), picToolbar->sizeHint().height());
    const int altoTabs = tabPreview->sizeHint().height();
    tabPreview->setGeometry(margen, height() - altoTabs - margen, width() - 2 * margen, altoTabs);
    // Fills the space from one margin below the toolbar down to the top of the tabs. The resize
    // this causes leads on to DisponerVisor.
    picParent->setGeometry(margen, picToolbar->height() + margen, width() - 2 * margen,
                           height() - altoTabs - picToolbar->height() - 2 * margen);
}

bool frmPreview::eventFilter(QObject* o, QEvent* e) {
    if (o == picParent && e->type() == QEvent::Resize) DisponerVisor();
    return QDialog::eventFilter(o, e);
}

// The scroll bars along the viewport's right and bottom edges, the corner square where they meet.
void frmPreview::DisponerVisor() {
    const QRect r = picParent->contentsRect();
    const int anchoV = vscPreview->sizeHint().width(), altoH = hscPreview->sizeHint().height();
    vscPreview->setGeometry(r.left() + r.width() - anchoV, r.top(), anchoV, r.height() - altoH);
    hscPreview->setGeometry(r.left(), r.top() + r.height() - altoH, r.width() - anchoV, altoH);
    imgCorner->move(vscPreview->x(), hscPreview->y());
    // The page label is a sibling that can reach under the bars, so they are kept on top of it.
    vscPreview->raise();
    hscPreview->raise();
    imgCorner->raise();
    // A new viewport size changes what fits, so ranges and visibility are worked out again.
    FijarBarras();
}

} // namespace tv
