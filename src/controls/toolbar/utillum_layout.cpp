// The toolbar's colour styles, the layout of its items in twips, the look of each item and the
// pointer feedback, and the painting of the element records.
#include "controls/toolbar/utillum.h"
#include "controls/toolbar/modutillumbar.h"
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace Bar = tv::ModUtilLumBar;

namespace {

// Colours are whole numbers with red in the lowest byte, the reverse of the usual web order:
// 0xCC8A60 is red 96, green 138, blue 204.
struct Estilo {
    int normal, activo, barra;
};
// Styles are numbered from 1 to 5, so the index is the style less one.
const Estilo kEstilos[5] = {
    {0xCC8A60, 0xAA4E14, 0xF5CDAA}, {0x2A2A2A, 0x3B3B3B, 0xCCCCCC}, {0x879BA0, 0x697D82, 0x464646},
    {0x968587, 0x7D6769, 0x964B23}, {0x7A7A7A, 0x585858, 0xD4D4D4},
};

int RGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }

QColor color(int c) { return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255); }

// Measuring and painting both build their fonts here, which keeps the measured widths true to what
// is drawn. Qt needs a size above zero, so other values become 9 points.
QFont fuente(const QString& name, double size, bool bold, bool italic, bool underline) {
    QFont f(name);
    f.setPointSizeF(size > 0 ? size : 9);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// Swaps spaces for non-breaking ones, so that a label with word wrap cannot split a caption
// already cut to fit one line.
QString sinCortes(QString s) { return s.replace(QLatin1Char(' '), QChar(0xA0)); }

} // namespace

// --- Colours and fonts ---------------------------------------------------------------------------

int UtilLum::LimitarByte(int v) { return v < 0 ? 0 : (v >= 256 ? 255 : v); }

// Each channel is moved and limited separately, since an overflow would carry into the next
// colour. 0x343434 raised by 28 gives 0x505050, as 52 + 28 = 80.
int UtilLum::AjustarColor(int colour, int delta) {
    const int r = colour & 255, g = (colour / 256) & 255, b = (colour / 65536) & 255;
    return RGB(LimitarByte(r + delta), LimitarByte(g + delta), LimitarByte(b + delta));
}

// Weighs green most and blue least, as the eye does, on a scale from 0 to 255. 0xD4D4D4 scores 212
// and is light; 0xCCCCCC scores 204 and just misses.
bool UtilLum::EsColorClaro(int colour) {
    const int r = colour & 255, g = (colour / 256) & 255, b = (colour / 65536) & 255;
    return (587 * g + 299 * r + 114 * b) / 1000 >= 205;
}

int UtilLum::ColorBaseEstilo() const { return kEstilos[NormalizarEstilo(mStyle) - 1].normal; }

int UtilLum::ColorActivoEstilo() const { return kEstilos[NormalizarEstilo(mStyle) - 1].activo; }

// In the title-only look a light background gives way to the style's own colour, because the
// captions are written in white or near white. The stored property is left unchanged.
int UtilLum::ColorFondoEfectivo() const {
    if (EsColorClaro(m_NormalBackColor) && m_SoloTitulo) return ColorBaseEstilo();
    return m_NormalBackColor;
}

// Outside the title-only look the active item keeps the normal background. In that look the
// configured active colour is used only if it and the normal one are both dark; otherwise the
// style supplies it.
int UtilLum::ColorActivoEfectivo() const {
    if (!m_SoloTitulo) return m_NormalBackColor;
    if (!EsColorClaro(m_NormalBackColor) && !EsColorClaro(m_ActiveBackColor)) return m_ActiveBackColor;
    return ColorActivoEstilo();
}

int UtilLum::ColorFranja() const { return AjustarColor(ColorFondoEfectivo(), 28); }

void UtilLum::ApplyColorStyle(int nStyle) {
    const int s = (nStyle < 1 || nStyle > 5) ? 2 : nStyle;
    mStyle = s;
    m_NormalBackColor = kEstilos[s - 1].normal;
    m_ActiveBackColor = kEstilos[s - 1].activo;
    m_ActiveBarColor = kEstilos[s - 1].barra;
    // Set here as well as in Redisponer, which puts its work off while an update is open. It must
    // follow the colour fields that ColorFondoEfectivo reads.
    mBackColor = ColorFondoEfectivo();
    Redisponer();
}

void UtilLum::AplicarEstiloVSCode(bool MostrarTitulos, int /*TamIconoPx*/) {
    mEstiloVSCode = true;
    m_Horizontal = false;
    m_ShowCaptions = MostrarTitulos;
    m_IconPx = 42;
    // The same size again in twips, for instance 630 at 15 twips per pixel.
    m_IconSize = PixelesATwips(42);
    m_ItemHeight = m_ShowCaptions ? 520 : 600;
    m_ItemGap = 0;
    m_NormalBackColor = 0x343434;
    m_ActiveBackColor = 0x4A4A4A;
    m_ActiveBarColor = 0xFFFFFF;
    Redisponer();
}

// Only changes the font name in the loaded labels. Widths depend on it, so a new layout has to
// follow, as in ActualizarBotones.
void UtilLum::AplicarFuente() {
    const QString seccion = Bar::UsuarioContexto().toUpper() + QLatin1Char('_') + Bar::BaseContexto().toUpper() +
                            QStringLiteral("Font");
    QString nombre = Bar::LeerIni(QString::fromLatin1(Bar::kArchivoIni), seccion, QStringLiteral("Font"),
                                  QStringLiteral("Segoe UI"))
                         .trimmed();
    // A blank entry counts as no choice.
    if (nombre.isEmpty()) nombre = QStringLiteral("Segoe UI");
    for (int i = 0; i <= mLoadedMax; ++i) LblText[i].FontName = nombre;
}

// The layout comes last because it measures captions with the new font and needs to know which
// items have icons.
void UtilLum::ActualizarBotones() {
    AplicarFuente();
    RefreshIcons();
    Redisponer();
}

// --- Units and measures --------------------------------------------------------------------------

int UtilLum::ResolucionX() const {
    // Outside DibujarItem the device is asked every time. While mDibujando is above zero the first
    // answer is kept, with 0 meaning not read yet; the guard in DibujarItem resets it.
    if (mDibujando == 0) return logicalDpiX();
    if (mDpiDibujoX == 0) mDpiDibujoX = logicalDpiX();
    return mDpiDibujoX;
}

int UtilLum::ResolucionY() const {
    if (mDibujando == 0) return logicalDpiY();
    if (mDpiDibujoY == 0) mDpiDibujoY = logicalDpiY();
    return mDpiDibujoY;
}

// There are 1440 twips to the inch, so 96 dpi gives 15 and 144 dpi gives 10. The result is a whole
// number of at least 1, which lets callers divide by it; an unknown resolution counts as 15.
double UtilLum::TwipsPorPixel() const {
    const double dpi = ResolucionX();
    if (dpi <= 0) return 15;
    return std::max(1.0, std::round(1440.0 / dpi));
}

double UtilLum::PixelesATwips(double px) const { return double(float(px * TwipsPorPixel())); }

int UtilLum::TwipsAPixeles(double twips) const { return TwipsAPixeles(twips, TwipsPorPixel()); }

// Taking the resolution as an argument lets a caller that converts several sizes read it once.
// Exact halves go to the even number in the default rounding mode: 0.5 becomes 0 and 1.5 becomes
// 2.
int UtilLum::TwipsAPixeles(double twips, double twipsPorPixel) {
    if (twipsPorPixel <= 0) return 0;
    return int(std::nearbyint(twips / twipsPorPixel));
}

double UtilLum::AnchoInterno() const { return width() * TwipsPorPixel(); }

double UtilLum::AltoInterno() const { return height() * TwipsPorPixel(); }

// Returns pixels, which AnchoTexto and AltoTexto turn into twips. A height does not depend on the
// text, so its key leaves the text empty and one entry serves every caption in that font. The
// style flags are packed as bits: bold 1, italic 2, underline 4, height 8, so a bold height is 9.
double UtilLum::MedidaTexto(const Etiqueta& e, const QString& text, bool alto) const {
    // The font's size in pixels follows the device's vertical resolution.
    const ClaveMedida clave{e.FontName, alto ? QString() : text, e.FontSize,
                            int(e.Bold) | int(e.Italic) << 1 | int(e.Underline) << 2 | int(alto) << 3, ResolucionY()};
    if (const auto it = mMedidas.constFind(clave); it != mMedidas.cend()) return *it;
    // Measured for this widget's device, so that the widths agree with what paintEvent draws on
    // it.
    const QFontMetricsF fm(fuente(e.FontName, e.FontSize, e.Bold, e.Italic, e.Underline), const_cast<UtilLum*>(this));
    const double px = alto ? fm.height() : fm.horizontalAdvance(text);
    // Captions are few; texts cut to fit add a few each. Kept small all the same.
    if (mMedidas.size() >= 1024) mMedidas.clear();
    mMedidas.insert(clave, px);
    return px;
}

double UtilLum::AnchoTexto(const Etiqueta& e, const QString& text) const { return MedidaTexto(e, text, false) * TwipsPorPixel(); }

double UtilLum::AltoTexto(const Etiqueta& e, const QString&) const { return MedidaTexto(e, QString(), true) * TwipsPorPixel(); }

// --- Layout --------------------------------------------------------------------------------------

void UtilLum::CargarElementosItem(int n) {
    // A negative number asks for the standard set, elements 0 to 18. Asking for fewer than are
    // loaded changes nothing, while asking for the same number runs the reset below again.
    const int m = n < 0 ? 18 : n;
    if (m < mLoadedMax) return;
    // New elements are copies of element 0, which must therefore exist in all five lists. The size
    // of PicItem alone drives the loop, so the lists have to grow together. Rising z values put
    // each new element above the earlier ones.
    for (int k = PicItem.size(); k <= m; ++k) {
        Caja p = PicItem.at(0);
        p.Visible = false;
        p.dibujos.clear();
        p.Tag.clear();
        p.z = ++mZ;
        PicItem.append(p);
        Caja c = ImgIcon.at(0);
        c.Visible = false;
        c.dibujos.clear();
        c.z = ++mZ;
        ImgIcon.append(c);
        Etiqueta b = LblBar.at(0);
        b.Visible = false;
        b.z = ++mZ;
        LblBar.append(b);
        Etiqueta t = LblText.at(0);
        t.Visible = false;
        t.z = ++mZ;
        LblText.append(t);
        Etiqueta g = LblBadge.at(0);
        g.Visible = false;
        g.z = ++mZ;
        LblBadge.append(g);
    }
    // The reset also covers elements loaded earlier, so everything is hidden until the next layout
    // shows it.
    for (int k = 0; k <= m; ++k) {
        PicItem[k].Visible = false;
        PicItem[k].Borde = false;
        LblBar[k].Visible = false;
        LblText[k].WordWrap = false;
        LblText[k].AutoSize = false;
        LblText[k].Visible = false;
        LblBadge[k].Visible = false;
        LblBadge[k].Opaca = true;
        LblBadge[k].Alignment = 2;
        ImgIcon[k].Borde = false;
        ImgIcon[k].Visible = false;
    }
    PicItem[0].Borde = false;
    // The base size is taken once, before AplicarAspectoItem enlarges some captions. Reading it
    // from an enlarged label would make the text grow.
    if (mBaseFontSize <= 0) mBaseFontSize = LblText.at(0).FontSize;
    if (mBaseAlignment == 0) mBaseAlignment = LblText.at(0).Alignment;
    mLoadedMax = m;
}

// Places every loaded element and redraws the items. While an update is open it only leaves a note
// in mLayoutPending, so that a run of changes does not cost a layout each.
void UtilLum::Redisponer() {
    if (mUpdateDepth >= 1) {
        mLayoutPending = true;
        return;
    }
    ++mLayouts;
    mBackColor = ColorFondoEfectivo();
    update();
    if (m_SoloTitulo) {
        DisponerSoloTitulo();
        return;
    }
    // Element 0 sets the width for every item, and the loop writes the same value back to it, so
    // repeated layouts do not drift.
    double w = PicItem.at(0).Width;
    if (w <= 0) w = 540;
    double h = m_ItemHeight > 0 ? m_ItemHeight : (PicItem.at(0).Height > 0 ? PicItem.at(0).Height : 480);
    const double W = AnchoInterno(), H = AltoInterno();
    const bool horizontal = m_AutoOrientacion ? W >= H : m_Horizontal;

    double x = m_HorizontalStartPad, y = m_TopOffset + 80, paso = m_ItemGap;
    if (!horizontal && m_ShowCaptions) {
        double g = 20;
        const int k = ContarItemsVisibles();
        // Each item takes its height plus 400 twips for the caption beneath, and the gap of 20
        // shrinks when space is short. With offset 0, six items of 600 and H = 6200, it is (6200 -
        // 60 - 80 - 3600 - 2400) / 5 = 12. With a single item there is no gap to share out, and
        // the test on k avoids dividing by zero. A negative gap becomes 0, so a crowded column
        // runs past the end instead of overlapping.
        if (k > 1) g = std::min(20.0, (H - 60 - (m_TopOffset + 80) - k * h - k * 400) / (k - 1));
        if (g < 0) g = 0;
        paso = g + 400 + m_ItemGap;
    }
    const QString t = m_GroupBreakAfterTag.trimmed().toUpper();
    for (int i = 0; i <= mLoadedMax; ++i) {
        // Unused and hidden elements are switched off and take no space, since the position does
        // not advance for them.
        if (i >= mCount || !mVisible.at(i)) {
            PicItem[i].Visible = false;
            LblBar[i].Visible = false;
            LblText[i].Visible = false;
            LblBadge[i].Visible = false;
            ImgIcon[i].Visible = false;
            continue;
        }
        Caja& p = PicItem[i];
        Etiqueta& b = LblBar[i];
        p.Width = w;
        p.Height = h;
        b.Width = 60;
        b.Height = h;
        if (horizontal) {
            p.Left = x;
            p.Top = m_TopOffset - 60;
        } else {
            p.Left = 120;
            p.Top = y;
        }
        b.Left = p.Left;
        b.Top = p.Top;
        // The position comes first, then the look, then the drawing: DibujarItem reads the box's
        // place and background and measures the caption in the font chosen by AplicarAspectoItem.
        AplicarAspectoItem(i);
        DibujarItem(i);
        if (horizontal) x += w + m_HorizontalGap + m_ItemGap;
        else y += h + paso;
        // The extra gap follows the item with this tag, whatever its letter case. If that item is
        // hidden the loop has already moved on, and no gap is added.
        if (m_GroupGap > 0 && !t.isEmpty() && mTag.at(i).toUpper() == t) {
            if (horizontal) x += m_GroupGap;
            else y += m_GroupGap;
        }
    }
}

// Redraws one item inside the box that the layout gave it, without moving its neighbours. The look
// must be up to date, because the font and the background are read from the records.
void UtilLum::DibujarItem(int i) {
    if (i < 0 || i > mLoadedMax || i > mCapacity) return;
    // A hidden item keeps every element hidden, even when its badge or dot changes.
    if (i >= mCount || !mVisible.at(i)) return;
    // The resolution read once for the whole item (its text, icon and marks).
    struct Dibujando {
        UtilLum& u;
        explicit Dibujando(UtilLum& b) : u(b) { ++u.mDibujando; }
        // The destructor runs on every way out, including the early return of the title-only look.
        // The kept resolution is dropped only when the outermost drawing ends, so a move to
        // another screen is noticed next time.
        ~Dibujando() {
            if (--u.mDibujando == 0) u.mDpiDibujoX = u.mDpiDibujoY = 0;
        }
    } dibujando(*this);
    if (m_SoloTitulo) {
        DisponerTituloItem(i);
        return;
    }
    const Caja& p = PicItem.at(i);
    const double left = p.Left, top = p.Top, bw = p.Width, bh = p.Height;
    Etiqueta& t = LblText[i];
    const double ch = std::max(AltoTexto(t, QStringLiteral("Ag")) + 45, 400.0);
    // Without its own icon the caption fills the box itself and shows even when captions are
    // switched off; otherwise it goes below the box and follows m_ShowCaptions.
    if (!mHasOwnIcon.at(i)) {
        t.Left = left;
        t.Top = top;
        t.Width = bw;
        t.Height = bh;
        t.WordWrap = true;
        t.Alignment = 2;
        t.Caption = sinCortes(AjustarTextoAncho(i, mCaption.at(i), t.Width - 20));
        t.Visible = true;
    } else {
        t.Left = left;
        t.Top = top + bh + 10;
        t.Width = bw;
        t.Height = ch;
        t.WordWrap = false;
        t.Caption = sinCortes(AjustarTextoAncho(i, mCaption.at(i), t.Width - 20));
        t.Visible = m_ShowCaptions;
    }
    Etiqueta& bar = LblBar[i];
    bar.Left = left - 80;
    bar.Top = top;
    bar.Width = 60;
    // Runs from the top of the box to the bottom of the caption, so it depends on the label having
    // been placed first.
    bar.Height = t.Top + t.Height - top;
    Etiqueta& g = LblBadge[i];
    if (mAttention.at(i) && mBadge.at(i) < 1) {
        g.Left = left + bw - 210;
        g.Top = top + 60;
        g.Width = 180;
        g.Height = 180;
    } else {
        g.Left = left + bw - 315;
        g.Top = top + 75;
        g.Width = 240;
        g.Height = 225;
    }
    // The badge label is for counts only. Attention without a count is painted as a dot straight
    // onto the box by DibujarPuntoAviso.
    g.Visible = mBadge.at(i) > 0;
    Caja& ic = ImgIcon[i];
    ic.Left = left;
    ic.Top = top;
    ic.Width = bw;
    ic.Height = bh;
    // The icon box needs its size first, because the icon is centred in it. The check box and the
    // dot come after the icon so that they lie over it.
    if (mHasOwnIcon.at(i)) PintarIconoItem(i);
    const int c = PicItem.at(i).BackColor;
    DibujarCasilla(i, c);
    DibujarPuntoAviso(i, c);
    AlFrente(ic);
    AlFrente(t);
    AlFrente(g);
    AlFrente(bar);
    update();
}

// Turns line breaks into spaces, then drops characters from the end until the text with "..."
// fits, which gives the longest cut that does. If not even one character fits the result is "...",
// whatever its own width. An index with no label returns the text uncut, as there is no font to
// measure with.
QString UtilLum::AjustarTextoAncho(int i, const QString& text, double maxWidth) const {
    QString s = text;
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    s = s.trimmed();
    if (s.isEmpty()) return s;
    if (i < 0 || i > mLoadedMax) return s;
    const Etiqueta& e = LblText.at(i);
    if (AnchoTexto(e, s) <= maxWidth) return s;
    for (int n = s.size(); n >= 1; --n) {
        const QString candidato = s.left(n) + QStringLiteral("...");
        if (AnchoTexto(e, candidato) <= maxWidth) return candidato;
    }
    return QStringLiteral("...");
}

// Flows the titles from left to right and starts a new row when the next one would pass W. The
// boxes keep the same rectangle as their labels but stay hidden.
void UtilLum::DisponerSoloTitulo() {
    double rh = m_ItemHeight / 2;
    if (rh <= 0) rh = 300;
    // Half the item height, kept between 255 and 420: an item height of 600 gives rows of 300, and
    // one of 400 gives 255.
    rh = std::clamp(rh, 255.0, 420.0);
    const double gp = std::max(m_ItemGap + 90, 15.0);
    const double W = std::max(AnchoInterno() - 90, 690.0);
    double x = 90, y = 45;
    for (int i = 0; i <= mLoadedMax; ++i) {
        if (i < mCount && mVisible.at(i)) {
            AplicarAspectoItem(i);
            // Measured after AplicarAspectoItem, which makes title captions two points larger.
            const double iw = std::min(AnchoTituloItem(i), W - 90);
            // The first title of a row is never moved down, which would leave an empty row. With W
            // = 2000, a gap of 90 and three titles of 900, the second ends at 1980 and stays; the
            // third would start at 2070 and drops to the next row.
            if (x > 90 && x + iw > W) {
                x = 90;
                y += rh + 30;
            }
            Caja& p = PicItem[i];
            Etiqueta& t = LblText[i];
            p.Left = x;
            p.Top = y;
            p.Width = iw;
            p.Height = rh;
            t.Left = x;
            t.Top = y;
            t.Width = iw;
            t.Height = rh;
            t.WordWrap = false;
            t.Caption = sinCortes(AjustarTextoAncho(i, mCaption.at(i), t.Width - 30));
            t.Visible = true;
            AlFrente(t);
            LblBar[i].Visible = false;
            LblBadge[i].Visible = false;
            p.Visible = false;
            x += iw + gp;
        } else {
            PicItem[i].Visible = false;
            LblBar[i].Visible = false;
            LblText[i].Visible = false;
            LblBadge[i].Visible = false;
        }
        ImgIcon[i].Visible = false;
    }
    update();
}

double UtilLum::AnchoTituloItem(int i) const {
    if (i < 0 || i > mLoadedMax) return 780;
    // Leaves 420 twips around the caption and does not go below 780: a text of 500 gives 920,
    // while one of 300 gives 780.
    return std::max(AnchoTexto(LblText.at(i), mCaption.at(i)) + 420, 780.0);
}

// Returns the smallest width in pixels, searched upward from the widest title, at which the
// visible titles need no more than the given rows. A change to the widths or wrapping in
// DisponerSoloTitulo must be made here too.
int UtilLum::AnchoParaFilas(int filas) const {
    // The same widths and wrapping as DisponerSoloTitulo, with every caption in the font the
    // title-only look gives it (two points over the base size).
    QVector<double> anchos;
    for (int i = 0; i < mCount && i <= mLoadedMax; ++i) {
        if (!mVisible.at(i)) continue;
        // Works on a copy of the label, so asking for a width does not alter what is on screen.
        Etiqueta e = LblText.at(i);
        e.FontSize = (mBaseFontSize > 0 ? mBaseFontSize : LblText.at(0).FontSize) + 2;
        e.Bold = e.Italic = false;
        anchos << std::max(AnchoTexto(e, mCaption.at(i)) + 420, 780.0);
    }
    const double gp = std::max(m_ItemGap + 90, 15.0);
    // Counts the rows for a width without placing anything.
    auto filasCon = [&](double W) {
        double x = 90;
        int n = 1;
        for (double iw : anchos) {
            iw = std::min(iw, W - 90);
            if (x > 90 && x + iw > W) {
                x = 90;
                ++n;
            }
            x += iw + gp;
        }
        return n;
    };
    double mayor = 0;
    for (double iw : anchos) mayor = std::max(mayor, iw);
    // Pixel by pixel, as the layout reads the width (inner width less 90 twips, at least 690).
    const double tp = TwipsPorPixel();
    // Starts where the widest title fits uncut: for 1500 twips at 15 per pixel, 1680 / 15 = 112
    // pixels. The search ends because a wide enough bar holds everything in one row, and fewer
    // than one row is taken as one. With no visible titles the start value itself is returned.
    int px = int(std::ceil((mayor + 180) / tp));
    while (filasCon(std::max(px * tp - 90, 690.0)) > std::max(filas, 1)) ++px;
    return px;
}

// Refreshes a title within the width it already has. A longer caption is cut to that width until
// Redisponer shares out the row again.
void UtilLum::DisponerTituloItem(int i) {
    if (i < 0 || i >= mCount || i > mLoadedMax) return;
    Etiqueta& t = LblText[i];
    t.WordWrap = false;
    t.Caption = sinCortes(AjustarTextoAncho(i, mCaption.at(i), t.Width - 30));
    t.Visible = mVisible.at(i);
    AlFrente(t);
    LblBar[i].Visible = false;
    LblBadge[i].Visible = false;
    PicItem[i].Visible = false;
    ImgIcon[i].Visible = false;
    update();
}

// --- Look of one item ----------------------------------------------------------------------------

bool UtilLum::ItemTieneIcono(int i) const {
    // True also for a tag that has a base picture, not just for an item with its own file.
    if (i < 0 || i >= mCount) return false;
    if (mHasOwnIcon.at(i)) return true;
    return IndiceIconoBase(mTag.at(i)) >= 0;
}

int UtilLum::ContarItemsVisibles() const {
    int n = 0;
    for (int i = 0; i < mCount; ++i)
        if (mVisible.at(i)) ++n;
    return n;
}

// Sets colours, fonts, badge and visibility from the item's state, but no positions. Redisponer,
// DisponerSoloTitulo and RefrescarItem call it before they place or draw the item. It can be
// repeated freely, because the values that depend on state are worked out afresh from the base
// ones.
void UtilLum::AplicarAspectoItem(int i) {
    if (i < 0 || i > mLoadedMax || i >= mCount) return;
    bool active = i == mActiveIndex, hover = i == mHoverIndex;
    const bool enabled = mEnabled.at(i) && mBarEnabled;
    const bool checkable = CheckableDeIndice(i);
    const bool withIcon = ItemTieneIcono(i) && !m_SoloTitulo;
    const int N = ColorFondoEfectivo(), A = ColorActivoEfectivo();
    // A check item shows its state by the tick, so neither hover nor activation changes its
    // background.
    if (checkable) active = hover = false;
    int back = (active || hover) ? A : N;
    // Style 5 ignores the active colour: the active item is the normal background darkened by 20,
    // and hover leaves it unchanged.
    if (mStyle == 5) {
        if (active) back = AjustarColor(N, -20);
        else if (hover) back = N;
    }
    // Comes last so that it overrides active and hover.
    if (!enabled) back = AjustarColor(N, -6);

    Caja& p = PicItem[i];
    Etiqueta& bar = LblBar[i];
    Etiqueta& t = LblText[i];
    Etiqueta& g = LblBadge[i];
    Caja& ic = ImgIcon[i];
    p.setBackColor(back);
    bar.BackColor = m_ActiveBarColor;
    bar.Visible = false;
    p.ToolTipText = t.ToolTipText = g.ToolTipText = mToolTip.at(i);
    t.Opaca = true;
    t.BackColor = back;
    if (mBaseFontSize <= 0) mBaseFontSize = LblText.at(0).FontSize;
    // Back to the base size on each call, so that the two extra points given below to items
    // without an icon do not add up.
    t.FontSize = mBaseFontSize;
    t.Alignment = mBaseAlignment;
    if (enabled) t.ForeColor = active ? RGB(250, 250, 250) : RGB(255, 255, 255);
    else t.ForeColor = m_SoloTitulo ? RGB(155, 155, 155) : RGB(138, 138, 138);
    t.Bold = false;
    t.Italic = false;
    if (!withIcon) {
        t.FontSize = mBaseFontSize + 2;
        t.Alignment = 2;
    }
    // The badge: a count, or the attention colour behind the count, or the dot drawn apart.
    const int n = mBadge.at(i);
    // A count of 7 shows "7", 100 or more shows "99+", and zero or less leaves it empty.
    g.Caption = n >= 100 ? QStringLiteral("99+") : (n >= 1 ? QString::number(n) : QString());
    if (mAttention.at(i) && n > 0) {
        g.Opaca = true;
        g.BackColor = mAttentionColor.at(i);
        g.Width = 240;
        g.Height = 225;
    } else if (mAttention.at(i)) {
        g.Opaca = false;
        g.Caption = QString(QChar(0x2022));
        g.FontName = QStringLiteral("Arial");
        g.Bold = true;
        g.FontSize = 16;
        g.Width = 210;
        g.Height = 210;
    } else {
        g.Opaca = true;
        g.BackColor = RGB(0, 120, 215);
        g.FontName = QStringLiteral("MS Sans Serif");
        g.Bold = false;
        g.FontSize = 8.25;
        g.Width = 240;
        g.Height = 225;
    }
    p.Visible = mVisible.at(i);
    p.Enabled = enabled;
    // The border outlines items that have no picture to show, which includes every item in the
    // title-only look.
    p.Borde = !withIcon;
    g.Enabled = enabled;
    g.ForeColor = enabled ? RGB(255, 255, 255) : RGB(120, 120, 120);
    ic.setBackColor(back);
    ic.Enabled = enabled;
    ic.ToolTipText = mToolTip.at(i);
    if (m_SoloTitulo) {
        p.Visible = false;
        ic.Visible = false;
        bar.Visible = false;
    } else {
        // Only own icons use this box. A base picture is shown by PicItem, so covering it would
        // hide the picture.
        ic.Visible = mVisible.at(i) && mHasOwnIcon.at(i);
    }
    update();
}

// An own icon's box lies over PicItem, so marks drawn on PicItem would be hidden beneath it.
UtilLum::Caja& UtilLum::CajaDestino(int i) { return mHasOwnIcon.at(i) ? ImgIcon[i] : PicItem[i]; }

void UtilLum::DibujarPuntoAviso(int i, int back) {
    // A count of one or more is shown by the badge label instead, so the two do not appear
    // together.
    if (i < 0 || i >= mCount || i > mLoadedMax || !mAttention.at(i) || mBadge.at(i) >= 1) return;
    Caja& c = CajaDestino(i);
    const double W = c.Width;
    // In twips within the box: for a width of 540 the centre is at 442 and the dot spans 372 to
    // 512. The lower limit of 70 equals the radius and keeps the dot from passing the left edge.
    const double x = std::max(W - 98, 70.0), y = 98, r = 70;
    // A darker circle 10 twips down and to the right goes in first, so it shows as a shadow behind
    // the dot.
    c.dibujos.append({Dibujo::Circulo, QRectF(x + 10 - r, y + 10 - r, 2 * r, 2 * r), {}, AjustarColor(back, -45)});
    c.dibujos.append({Dibujo::Circulo, QRectF(x - r, y - r, 2 * r, 2 * r), {}, mAttentionColor.at(i)});
    update();
}

void UtilLum::DibujarCasilla(int i, int back) {
    if (i < 0 || i >= mCount || i > mLoadedMax || !CheckableDeIndice(i)) return;
    Caja& c = CajaDestino(i);
    const double W = c.Width;
    // Puts a square of 230 twips in the top right corner, 14 from the edge: for a width of 540 it
    // runs from 296 to 526. In a narrow box it starts at 0.
    const double x0 = std::max(W - 244, 0.0), y0 = 14;
    auto linea = [&](double x1, double y1, double x2, double y2, int col) {
        // The rectangle only carries the two ends of the line. A rising stroke has a negative
        // height, from 167 to 61 for instance, so it must not be normalised or the stroke would
        // slope the other way.
        c.dibujos.append({Dibujo::Linea, QRectF(QPointF(x0 + x1, y0 + y1), QPointF(x0 + x2, y0 + y2)), {}, col});
    };
    // Covers the part of the icon under the box first, so that the tick stands on a plain
    // background.
    c.dibujos.append({Dibujo::Relleno, QRectF(QPointF(x0 - 4, 10), QPointF(x0 + 234, 248)), {}, back});
    c.dibujos.append({Dibujo::Contorno, QRectF(QPointF(x0, 14), QPointF(x0 + 230, 244)), {}, RGB(238, 238, 238)});
    if (CheckedDeIndice(i)) {
        // The shadow goes first and the two white strokes over it; their offset of two twips
        // thickens the tick slightly.
        const int sombra = AjustarColor(back, -55), blanco = RGB(255, 255, 255);
        linea(45, 127, 85, 167, sombra);
        linea(85, 167, 179, 61, sombra);
        linea(44, 126, 84, 166, blanco);
        linea(84, 166, 178, 60, blanco);
        linea(46, 128, 86, 168, blanco);
        linea(86, 168, 180, 62, blanco);
    } else {
        // An unticked item still shows a faint tick, a little lighter than the background.
        const int tenue = AjustarColor(back, 34);
        linea(44, 126, 84, 166, tenue);
        linea(84, 166, 178, 60, tenue);
    }
    update();
}

// Accepts -1, so FijarHover can pass the old and the new index without testing them.
void UtilLum::RefrescarItem(int i) {
    if (i < 0 || i >= mCount || !mVisible.at(i)) return;
    AplicarAspectoItem(i);
    DibujarItem(i);
}

void UtilLum::FijarHover(int i) {
    if (!mBarEnabled || i < -1) i = -1;
    if (i >= mCount) i = -1;
    // Moves within the same item end here, which spares a redraw for every mouse event.
    if (i == mHoverIndex) return;
    const int old = mHoverIndex;
    // The index changes before the refresh, because the look and the icon file of both items are
    // chosen from it.
    mHoverIndex = i;
    RefrescarItem(old);
    RefrescarItem(i);
}

// --- Pointer and painting ------------------------------------------------------------------------

bool UtilLum::ElementoEn(const QPointF& pixel, Arreglo* arreglo, int* indice) const {
    // Finds the visible element with the highest z under the point, the one painted last there.
    // The two results are written only when something is found, so callers must look at the return
    // value first.
    const double t = TwipsPorPixel();
    const QPointF p(pixel.x() * t, pixel.y() * t);
    int mejorZ = -1;
    auto probar = [&](Arreglo a, int k, bool visible, double l, double tp, double w, double h, int z) {
        if (!visible || z <= mejorZ) return;
        // The right and bottom edges are left out, so two boxes that touch do not both claim the
        // line between them.
        if (p.x() >= l && p.x() < l + w && p.y() >= tp && p.y() < tp + h) {
            mejorZ = z;
            *arreglo = a;
            *indice = k;
        }
    };
    for (int k = 0; k <= mLoadedMax; ++k) {
        // A disabled picture box lets the pointer through to the bar beneath it.
        const Caja& pi = PicItem.at(k);
        probar(Arreglo::PicItem, k, pi.Visible && pi.Enabled, pi.Left, pi.Top, pi.Width, pi.Height, pi.z);
        const Caja& ic = ImgIcon.at(k);
        probar(Arreglo::ImgIcon, k, ic.Visible && ic.Enabled, ic.Left, ic.Top, ic.Width, ic.Height, ic.z);
        const Etiqueta& tx = LblText.at(k);
        probar(Arreglo::LblText, k, tx.Visible, tx.Left, tx.Top, tx.Width, tx.Height, tx.z);
        const Etiqueta& bg = LblBadge.at(k);
        probar(Arreglo::LblBadge, k, bg.Visible && bg.Enabled, bg.Left, bg.Top, bg.Width, bg.Height, bg.z);
        const Etiqueta& br = LblBar.at(k);
        probar(Arreglo::LblBar, k, br.Visible, br.Left, br.Top, br.Width, br.Height, br.z);
    }
    if (mejorZ < 0 && m_SoloTitulo) {
        // A bar of titles shows as one dark box taller than its caption lines: a point above or
        // below a title, in its column, belongs to the title of that column nearest to it.
        double menor = -1;
        for (int k = 0; k <= mLoadedMax; ++k) {
            const Etiqueta& tx = LblText.at(k);
            if (!tx.Visible || p.x() < tx.Left || p.x() >= tx.Left + tx.Width) continue;
            // Zero inside the title, otherwise the distance to its nearer edge. For rows at 45 and
            // 375, each 300 high, a point at y = 20 is 25 from the first and 355 from the second,
            // so the first gets it.
            const double d = p.y() < tx.Top ? tx.Top - p.y() : std::max(0.0, p.y() - (tx.Top + tx.Height));
            if (menor < 0 || d < menor) {
                menor = d;
                *arreglo = Arreglo::LblText;
                *indice = k;
            }
        }
        return menor >= 0;
    }
    return mejorZ >= 0;
}

void UtilLum::mouseMoveEvent(QMouseEvent* event) {
    Arreglo a;
    int k = -1;
    if (!ElementoEn(event->position(), &a, &k)) {
        FijarHover(-1);
        return;
    }
    // The caption of a disabled item is still found by ElementoEn, so the item's own state has to
    // be checked here.
    if (k >= mCount || !mVisible.at(k) || !mEnabled.at(k)) FijarHover(-1);
    else FijarHover(k);
}

void UtilLum::mousePressEvent(QMouseEvent* event) {
    Arreglo a;
    int k = -1;
    // Keeps the item and not the element, so a press on the icon with the release on its caption
    // is still a click. Another button or an empty spot cancels the press.
    mPressIndex = (event->button() == Qt::LeftButton && ElementoEn(event->position(), &a, &k)) ? k : -1;
}

void UtilLum::mouseReleaseEvent(QMouseEvent* event) {
    Arreglo a;
    int k = -1;
    const int pulsado = mPressIndex;
    // Cleared before the early return and before PulsarItem, so an old press cannot pair with a
    // later release.
    mPressIndex = -1;
    if (event->button() != Qt::LeftButton || !ElementoEn(event->position(), &a, &k) || k != pulsado) return;
    PulsarItem(k);
}

void UtilLum::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    ExitFocus();
}

void UtilLum::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bar's orientation and band depend on its shape, which a Qt layout settles only after
    // the host has filled the bar: lay it out again for the size it finally gets.
    Redisponer();
}

bool UtilLum::event(QEvent* event) {
    // Fonts installed or changed since measure texts otherwise.
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange) mMedidas.clear();
    if (event->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(event);
        Arreglo a;
        int k = -1;
        QString texto;
        if (ElementoEn(he->pos(), &a, &k)) {
            switch (a) {
            case Arreglo::PicItem: texto = PicItem.at(k).ToolTipText; break;
            case Arreglo::ImgIcon: texto = ImgIcon.at(k).ToolTipText; break;
            case Arreglo::LblText: texto = LblText.at(k).ToolTipText; break;
            case Arreglo::LblBadge: texto = LblBadge.at(k).ToolTipText; break;
            case Arreglo::LblBar: texto = LblBar.at(k).ToolTipText; break;
            }
        }
        // An empty text removes the tip left by the element the pointer was on before.
        if (texto.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(he->globalPos(), texto, this);
        return true;
    }
    return QWidget::event(event);
}

void UtilLum::paintEvent(QPaintEvent*) {
    QPainter pt(this);
    const double tp = TwipsPorPixel();
    // Rounds both edges rather than the width, so neighbours meet without a gap. At 15 twips per
    // pixel a box from 20 to 40 covers pixels 1 to 3, and one starting at 40 begins at 3.
    auto px = [tp](double l, double t, double w, double h) {
        const int x1 = int(std::lround(l / tp)), y1 = int(std::lround(t / tp));
        const int x2 = int(std::lround((l + w) / tp)), y2 = int(std::lround((t + h) / tp));
        return QRect(x1, y1, x2 - x1, y2 - y1);
    };
    pt.fillRect(rect(), color(mBackColor));
    // The band beyond the row or column, on bars larger than the items need.
    if (!m_SoloTitulo) {
        const double W = AnchoInterno(), H = AltoInterno();
        // Must be the same choice of direction as in Redisponer, or the band would be painted
        // across the items.
        const bool horizontal = m_AutoOrientacion ? W >= H : m_Horizontal;
        // At 15 twips per pixel the band starts 65 pixels down, or 68 pixels across for a column.
        // It goes on before the elements, so those that reach into it stay visible.
        if (horizontal && H > 975) pt.fillRect(px(0, 975, W, H - 975), color(ColorFranja()));
        if (!horizontal && W > 1020) pt.fillRect(px(1020, 0, W - 1020, H), color(ColorFranja()));
    }

    // Points at either a box or a label, with the other pointer null. The pointers refer into the
    // element lists, so those lists must not grow while a paint is under way.
    struct Pieza {
        int z;
        const Caja* caja;
        const Etiqueta* etiqueta;
    };
    QVector<Pieza> piezas;
    for (int k = 0; k <= mLoadedMax; ++k) {
        if (PicItem.at(k).Visible) piezas.append({PicItem.at(k).z, &PicItem.at(k), nullptr});
        if (ImgIcon.at(k).Visible) piezas.append({ImgIcon.at(k).z, &ImgIcon.at(k), nullptr});
        if (LblText.at(k).Visible) piezas.append({LblText.at(k).z, nullptr, &LblText.at(k)});
        if (LblBadge.at(k).Visible) piezas.append({LblBadge.at(k).z, nullptr, &LblBadge.at(k)});
        if (LblBar.at(k).Visible) piezas.append({LblBar.at(k).z, nullptr, &LblBar.at(k)});
    }
    // The lowest z is painted first, which leaves on top the same element that ElementoEn picks.
    std::sort(piezas.begin(), piezas.end(), [](const Pieza& a, const Pieza& b) { return a.z < b.z; });

    for (const Pieza& pz : piezas) {
        if (const Caja* c = pz.caja) {
            const QRect r = px(c->Left, c->Top, c->Width, c->Height);
            pt.save();
            // Cuts off drawings that reach past the box, such as a dot in a very narrow one. The
            // save and restore around it keep the clip and hints from affecting the next element.
            pt.setClipRect(r);
            pt.fillRect(r, color(c->BackColor));
            if (!c->Picture.isNull()) pt.drawPixmap(r.topLeft(), c->Picture);
            pt.setRenderHint(QPainter::Antialiasing, true);
            // In the order they were added, so marks appear over the icon.
            for (const Dibujo& d : c->dibujos) {
                switch (d.tipo) {
                case Dibujo::Imagen:
                    pt.setRenderHint(QPainter::SmoothPixmapTransform, true);
                    // The rectangle is already in pixels, so it is only moved to the box's corner.
                    // The other kinds are in twips and have to be divided.
                    pt.drawImage(d.r.translated(r.topLeft()), d.imagen);
                    break;
                case Dibujo::Relleno:
                    // The box's place is added before the rounding, so the mark's edges land on
                    // the same pixel grid as the box.
                    pt.fillRect(px(c->Left + d.r.left(), c->Top + d.r.top(), d.r.width(), d.r.height()), color(d.color));
                    break;
                case Dibujo::Contorno:
                    pt.setPen(QPen(color(d.color), 1));
                    pt.setBrush(Qt::NoBrush);
                    pt.drawRect(px(c->Left + d.r.left(), c->Top + d.r.top(), d.r.width(), d.r.height()));
                    break;
                case Dibujo::Linea:
                    pt.setPen(QPen(color(d.color), 1));
                    // The ends are not rounded, since antialiasing can place them between pixels
                    // and whole pixels would distort a tick this small.
                    pt.drawLine(QPointF((c->Left + d.r.left()) / tp, (c->Top + d.r.top()) / tp),
                                QPointF((c->Left + d.r.right()) / tp, (c->Top + d.r.bottom()) / tp));
                    break;
                case Dibujo::Circulo:
                    pt.setPen(QPen(color(d.color), 1));
                    pt.setBrush(color(d.color));
                    pt.drawEllipse(
                        QRectF((c->Left + d.r.left()) / tp, (c->Top + d.r.top()) / tp, d.r.width() / tp, d.r.height() / tp));
                    break;
                }
            }
            if (c->Borde) {
                // Without antialiasing the one-pixel border stays sharp.
                pt.setRenderHint(QPainter::Antialiasing, false);
                pt.setPen(QPen(Qt::black, 1));
                pt.setBrush(Qt::NoBrush);
                // A one-pixel pen covers one pixel more than the rectangle's size, and the clip
                // would cut the right and bottom sides: a box 36 pixels wide is drawn with 35.
                pt.drawRect(r.adjusted(0, 0, -1, -1));
            }
            pt.restore();
        } else if (const Etiqueta* e = pz.etiqueta) {
            const QRect r = px(e->Left, e->Top, e->Width, e->Height);
            pt.save();
            pt.setClipRect(r);
            if (e->Opaca) pt.fillRect(r, color(e->BackColor));
            pt.setFont(fuente(e->FontName, e->FontSize, e->Bold, e->Italic, e->Underline));
            pt.setPen(color(e->ForeColor));
            int flags = Qt::AlignTop;
            // Alignment is 2 for centred and 1 for right; other values mean left.
            flags |= e->Alignment == 2 ? Qt::AlignHCenter : (e->Alignment == 1 ? Qt::AlignRight : Qt::AlignLeft);
            if (e->WordWrap) flags |= Qt::TextWordWrap;
            pt.drawText(r, flags, e->Caption);
            pt.restore();
        }
    }
}
