/*
 * Draws a popup menu and turns pointer or key input into one of several public results.
 * ShowPopMenu sets the mode, fills parallel lists of rectangles, texts and colours for it, and
 * shows the window; paintEvent then draws from that state alone. Pointer moves and SelectIndex go
 * through redibujar or dibujarGrilla, which recompute the highlight and ask for a repaint. A
 * button release or Acept stores the choice and hides the window, after which the host reads the
 * result. A short timer clears the highlight once the pointer has gone elsewhere.
 */
#include "ui/menus/frmsupermenu.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include "ui/theme/barraestado.h"
#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <cmath>

namespace tv {

namespace {

const QColor kBorde(0x8F, 0x8F, 0x73); // &H738F8F

// Rounding as the platform's conversion does it: halves to the even neighbour.
int redondeo(double v) { return int(std::nearbyint(v)); }

// A rectangle given by its edges (right and bottom outside it).
QRect rectangulo(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }

QPalette paleta() { return QApplication::palette(); }

} // namespace

// The position is the item index, laid out eight to a row by ShowPopMenu. The count of 40 is also
// written into its loop and into paintEvent, where index 40 is the first text entry, so a longer
// palette means changing those too.
const std::uint32_t FrmSuperMenu::kColores[40] = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333, 0x000080, 0x0066FF,
    0x008080, 0x808080, 0x808000, 0xFF0000, 0x996666, 0x808080, 0x0000FF, 0x0099FF, 0x00CC99, 0x669933,
    0xCCCC33, 0xFF6633, 0x800080, 0x999999, 0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00,
    0x663399, 0xC0C0C0, 0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
};

// The order gives the row of each face. mouseReleaseEvent accepts rows 0 to 8 only, so a tenth
// face would be drawn but could not be clicked until that limit is raised.
const QStringList& FrmSuperMenu::fuentes() {
    static const QStringList l{"Arial",  "Bookman Old Style", "Courier", "Garamond", "Lucida Console", "Symbol",
                               "Tahoma", "Times New Roman",   "Verdana"};
    return l;
}

// These are point sizes used for drawing; the result is the position, not the size. Choosing "14",
// at index 3, gives ResultSize 4. The row table in ShowPopMenu has one entry for each of them.
const QStringList& FrmSuperMenu::tamanos() {
    static const QStringList l{"7", "8", "10", "14", "18", "24", "38"};
    return l;
}

QColor MezclaColores(const QColor& primero, const QColor& segundo, int a) {
    // With a = 120, a channel of 0 over one of 252 gives 135 * 252 / 255 = 133.4, hence 133. The
    // bounds keep the channel a valid byte even when a lies outside 0..255.
    auto canal = [a](int x, int y) { return qBound(0, redondeo((a * x + (255 - a) * y) / 255.0), 255); };
    return QColor(canal(primero.red(), segundo.red()), canal(primero.green(), segundo.green()),
                  canal(primero.blue(), segundo.blue()));
}

FrmSuperMenu::FrmSuperMenu(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmSuperMenu"));
    setWindowTitle(QStringLiteral("Form2"));
    // The owner keeps the keyboard focus, which is why a host can handle the keys and call
    // SelectIndex and Acept.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without tracking, Qt sends moves only while a button is held, and nothing would light up
    // under a hovering pointer.
    setMouseTracking(true);
    const double tpp = BarraEstado::twipsPorPixel(this);
    resize(redondeo(4680 / tpp), redondeo(3090 / tpp));
    Timer1.setInterval(100);
    // Each move starts the timer again, so it fires once, 100 ms after the last one.
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &FrmSuperMenu::Timer1_Timer);
    Form_Load();
}

void FrmSuperMenu::Form_Load() {
    // fondo() reads this property back, so it is the source of the window's background and of the
    // blended highlight.
    fijarColor(this, "BackColor", vbRGB(0xFC, 0xFC, 0xF9));
    AplicarEstilo(*this, true, -1);
}

QColor FrmSuperMenu::fondo() const { return colorDeNumero(colorControl(this, "BackColor")); }

QColor FrmSuperMenu::colorResalte() const { return MezclaColores(paleta().color(QPalette::Highlight), fondo(), 120); }

// Only the results of the mode being opened are emptied; those of the other modes keep their
// earlier values, so a host should read just the ones that belong to the mode it asked for.
void FrmSuperMenu::ShowPopMenu(const int& sMenuType, QWidget* hwndOwner, qint32 X, qint32 Y, const QVariant&) {
    m_tipoMenu = sMenuType;
    m_indiceSel = -1;
    m_resaltados.clear();
    const QPoint origen = hwndOwner ? hwndOwner->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    const double tpp = BarraEstado::twipsPorPixel(hwndOwner ? hwndOwner : this);
    // The offset is in twips and the origin in pixels: at 15 twips to a pixel, X = 1500 moves the
    // window 100 pixels right of the owner's edge.
    move(origen + QPoint(redondeo(X / tpp), redondeo(Y / tpp)));
    auto tamTwips = [&](int w, int h) { resize(redondeo(w / tpp), redondeo(h / tpp)); };

    // The lists share one index, so they are emptied together; items left from another mode would
    // still be hit by clicks.
    m_rects.clear();
    m_textos.clear();
    m_colores.clear();
    switch (m_tipoMenu) {
    case 0:
        resize(154, 140);
        setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
        dibujarGrilla(std::nullopt);
        break;
    case 1: {
        tamTwips(2520, 2205);
        MoreColor = false;
        ResultColor = -1;
        QFont f = font();
        f.setPointSize(12);
        setFont(f);
        for (int j = 0; j < 40; ++j) {
            // Cell 10 has c = 2 and r = 1, so it starts at (44, 44) and is 20 pixels wide and
            // high. The 24 pixels above the first row leave room for the automatic entry.
            const int c = j % 8, r = j / 8;
            m_rects << rectangulo(20 * c + 4, 20 * r + 24, 20 * c + 24, 20 * r + 44);
            m_colores << kColores[j];
            m_textos << QString();
        }
        // These become items 40, 41 and 42, numbers the other methods rely on. The swatch, 42,
        // lies inside entry 40, and pointer searches stop at 41, so a click on it counts as the
        // automatic entry.
        m_rects << rectangulo(4, 4, 165, 24) << rectangulo(4, 124, 165, 144) << rectangulo(7, 7, 21, 21);
        m_colores << 0 << 0 << 0;
        m_textos << QStringLiteral("Automático") << QStringLiteral("Más Colores...") << QString();
        redibujar(std::nullopt);
        break;
    }
    case 2: {
        tamTwips(3525, 4080);
        ResultFontName.clear();
        m_textos = fuentes();
        // The width is read from the window, so the resize has to come first. Rows repeat every 30
        // pixels and are 28 high: row 1 runs from 32 to 60.
        for (int i = 0; i < m_textos.size(); ++i) m_rects << rectangulo(2, 30 * i + 2, anchoInterno() - 2, 30 * i + 30);
        redibujar(std::nullopt);
        break;
    }
    case 3: {
        tamTwips(3255, 2970);
        ResultSize = 0;
        setFont(QFont(QStringLiteral("Times New Roman")));
        m_textos = tamanos();
        // Top and bottom of each row, in pixels; the rows grow taller with the text size they
        // show.
        const int filas[7][2] = {{2, 14}, {16, 30}, {32, 48}, {50, 72}, {74, 100}, {102, 138}, {140, 196}};
        for (const auto& f : filas) m_rects << rectangulo(2, f[0], anchoInterno() - 2, f[1]);
        redibujar(std::nullopt);
        break;
    }
    default:
        // Picture items have no layout: nothing to draw, nothing to click.
        update();
        break;
    }
    show();
}

// ---- drawing ----

void FrmSuperMenu::dibujarGrilla(std::optional<QPoint> punto) {
    TablaX = TablaY = 0;
    // These are the last indices drawn, not counts. A window of 154 by 140 gives 5 and 3: rows 0
    // to 3 end at y = 120, above the caption, while column 5 starts at x = 154, just outside the
    // window.
    m_tablaColumnas = redondeo(anchoInterno() / 30.0);
    m_tablaFilas = redondeo((altoInterno() - 50) / 30.0);
    if (punto) {
        for (int c = 0; c <= m_tablaColumnas; ++c)
            for (int r = 0; r <= m_tablaFilas; ++r)
                if (punto->x() > 30 * c + 2 && punto->y() > 30 * r + 2) {
                    // The counts are one more than the furthest cell reached. A pointer at (40,
                    // 70) passes the column edges 2 and 32 and the row edges 2, 32 and 62, giving
                    // 2 columns by 3 rows.
                    TablaX = qMax(TablaX, c + 1);
                    TablaY = qMax(TablaY, r + 1);
                }
    }
    update();
}

void FrmSuperMenu::redibujar(std::optional<QPoint> punto) {
    if (m_tipoMenu == 0) {
        dibujarGrilla(punto);
        return;
    }
    if (m_tipoMenu < 1 || m_tipoMenu > 3) return;
    // Items that can be highlighted: the palette's cells and its two text entries, every row of
    // the lists. The one under the point and the current one both light up; the later one in
    // order stays current.
    const int ultimo = m_tipoMenu == 1 ? 41 : int(m_rects.size()) - 1;
    m_resaltados.clear();
    int nuevo = -1;
    for (int i = 0; i <= ultimo && i < m_rects.size(); ++i) {
        if ((punto && m_rects[i].contains(*punto)) || i == m_indiceSel) {
            m_resaltados << i;
            nuevo = i;
        }
    }
    // The loop ends at 41 and would drop this index to -1; stepping back with SelectIndex(-1)
    // would then land on 42 again each time instead of going on to 41.
    if (m_indiceSel == 42 && m_tipoMenu == 1) nuevo = 42; // the swatch, reached only by the keys
    m_indiceSel = nuevo;
    update();
}

void FrmSuperMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = paleta();
    const QColor resalte = colorResalte();
    p.setPen(kBorde);
    p.setBrush(fondo());
    // A one-pixel outline is drawn on the right and bottom edges of the rectangle given, so
    // without the reduction those two sides would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    auto caja = [&](const QRect& r, bool resaltada, const QColor& relleno) {
        p.setPen(resaltada ? pal.color(QPalette::Highlight) : kBorde);
        p.setBrush(resaltada ? resalte : relleno);
        p.drawRect(r);
    };

    switch (m_tipoMenu) {
    case 0: {
        for (int c = 0; c <= m_tablaColumnas; ++c)
            for (int r = 0; r <= m_tablaFilas; ++r)
                caja(rectangulo(30 * c + 4, 30 * r + 4, 30 * c + 30, 30 * r + 30), c < TablaX && r < TablaY, Qt::white);
        p.setPen(pal.color(QPalette::WindowText));
        const QString texto = TablaX == 0 && TablaY == 0 ? QStringLiteral("Cancelar")
                                                         : QStringLiteral("%1 por %2 Tabla").arg(TablaX).arg(TablaY);
        p.drawText(QRect(0, altoInterno() - 18, anchoInterno(), 18), Qt::AlignCenter, texto);
        break;
    }
    case 1: {
        for (int i = 0; i <= 41 && i < m_rects.size(); ++i) {
            const bool res = m_resaltados.contains(i);
            if (res) caja(m_rects[i], true, resalte);
            if (i < 40) {
                p.setPen(kBorde);
                p.setBrush(colorDeNumero(m_colores[i]));
                // The square is inset by 3 pixels so that the highlight box drawn before it stays
                // visible as a frame.
                p.drawRect(m_rects[i].adjusted(3, 3, -3, -3));
            } else {
                p.setPen(pal.color(res ? QPalette::HighlightedText : QPalette::WindowText));
                p.drawText(m_rects[i], Qt::AlignCenter, m_textos[i]);
            }
        }
        // Drawn after the loop because the highlight of entry 40 would otherwise cover it.
        if (m_rects.size() > 42) {
            p.setPen(kBorde);
            p.setBrush(colorDeNumero(m_colores[0]));
            p.drawRect(m_rects[42]);
        }
        break;
    }
    case 2: {
        QFont cara = font();
        for (int i = 0; i < m_rects.size(); ++i) {
            const bool res = m_resaltados.contains(i);
            caja(m_rects[i], res, fondo());
            // A face missing on this machine keeps the previous one.
            if (QFontDatabase::hasFamily(m_textos[i])) cara = QFont(m_textos[i]);
            cara.setPointSize(16);
            p.setFont(cara);
            p.setPen(pal.color(res ? QPalette::HighlightedText : QPalette::WindowText));
            p.drawText(m_rects[i], Qt::AlignCenter, m_textos[i]);
        }
        break;
    }
    case 3: {
        for (int i = 0; i < m_rects.size(); ++i) {
            const bool res = m_resaltados.contains(i);
            caja(m_rects[i], res, fondo());
            QFont f = font();
            // The caption is drawn in the size it stands for, while its number is the value that
            // ResultSize will take.
            f.setPointSize(m_textos[i].toInt());
            p.setFont(f);
            p.setPen(pal.color(res ? QPalette::HighlightedText : QPalette::WindowText));
            p.drawText(m_rects[i], Qt::AlignCenter, QStringLiteral("Tamaño %1").arg(i + 1));
        }
        break;
    }
    default: break;
    }
}

// ---- pointer and timer ----

int FrmSuperMenu::itemEn(const QPoint& p, int ultimo) const {
    for (int i = 0; i <= ultimo && i < m_rects.size(); ++i)
        if (m_rects[i].contains(p)) return i;
    return -1;
}

void FrmSuperMenu::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (m_tipoMenu == 0) {
        if (e->buttons() & Qt::LeftButton) {
            // A drag may leave the window, and the timer would then clear the very counts being
            // chosen.
            Timer1.stop();
            // Growth snaps to whole cells: x = 200 gives round(6.67) = 7, so the width becomes
            // 214, while x = 155 in a window 154 wide leaves it as it is.
            if (pt.x() > anchoInterno()) resize(redondeo(pt.x() / 30.0) * 30 + 4, height());
            if (pt.y() > altoInterno() - 15) resize(width(), redondeo(pt.y() / 30.0) * 30 + 50);
        } else {
            Timer1.start();
        }
        if (pt.y() < altoInterno() - 20) dibujarGrilla(pt);
    } else if (m_tipoMenu >= 1 && m_tipoMenu <= 3) {
        redibujar(pt);
        Timer1.start();
    }
}

void FrmSuperMenu::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (m_tipoMenu == 0 && e->position().y() > altoInterno() - 20) hide(); // the band cancels
}

void FrmSuperMenu::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    switch (m_tipoMenu) {
    // The counts from the last recount stay in TablaX and TablaY as the answer.
    case 0: hide(); break;
    case 1: {
        const int i = itemEn(pt, 41);
        // A release between items keeps the popup open, so the user can try again.
        if (i < 0) return;
        // ResultColor stays at -1 here; the host has to look at MoreColor to tell this choice from
        // a closed popup.
        if (i == 41) MoreColor = true;
        else ResultColor = qint32(m_colores[i]);
        hide();
        break;
    }
    case 2: {
        const int i = itemEn(pt, 8);
        if (i < 0) return;
        ResultFontName = m_textos[i];
        hide();
        break;
    }
    case 3: {
        const int i = itemEn(pt, 6);
        if (i < 0) return;
        ResultSize = i + 1;
        hide();
        break;
    }
    case 4: {
        const int i = itemEn(pt, int(m_rects.size()) - 1);
        if (i < 0) return;
        ResultSmyle = i + 1;
        hide();
        break;
    }
    default: break;
    }
}

void FrmSuperMenu::Timer1_Timer() {
    Timer1.stop();
    if (m_tipoMenu == 0) {
        // The pointer is asked for its present position, since no move events arrive once it is
        // outside the window.
        const QPoint pt = mapFromGlobal(QCursor::pos());
        if (pt.x() > anchoInterno() || pt.y() > altoInterno() - 20 || pt.x() < 0 || pt.y() < 0) dibujarGrilla(std::nullopt);
    } else if (m_tipoMenu >= 1 && m_tipoMenu <= 3) {
        if (QApplication::widgetAt(QCursor::pos()) != this) {
            // The current item has to be forgotten first, because redibujar lights it even without
            // a pointer position.
            m_indiceSel = -1;
            redibujar(std::nullopt);
        }
    }
}

void FrmSuperMenu::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    // Being shown without activation, the window may never have been active; it hides on losing
    // activation only after having had it, so it does not close itself on opening.
    if (isActiveWindow()) {
        m_fueActiva = true;
    } else if (m_fueActiva) {
        m_fueActiva = false;
        hide();
    }
}

// ---- keys ----

void FrmSuperMenu::SelectIndex(int New_Index) {
    if (m_rects.isEmpty()) return;
    const int ultimo = int(m_rects.size()) - 1;
    // Starting from -1, a step of 1 reaches item 0 and a step of -1 gives -2, which wraps to the
    // last item. A larger step that overshoots lands on the opposite end; the excess is not
    // carried over.
    m_indiceSel += New_Index;
    if (m_indiceSel > ultimo) m_indiceSel = 0;
    if (m_indiceSel < 0) m_indiceSel = ultimo;
    redibujar(std::nullopt);
}

void FrmSuperMenu::Acept() {
    switch (m_tipoMenu) {
    case 1:
        // The palette stays open when nothing is current, whereas the two lists close with their
        // result still empty.
        if (m_indiceSel < 0) return;
        if (m_indiceSel == 41) MoreColor = true;
        else ResultColor = qint32(m_colores.value(m_indiceSel));
        hide();
        break;
    case 2:
        if (m_indiceSel >= 0) ResultFontName = m_textos.value(m_indiceSel);
        hide();
        break;
    case 3:
        if (m_indiceSel >= 0) ResultSize = m_indiceSel + 1;
        hide();
        break;
    default: break;
    }
}

} // namespace tv
