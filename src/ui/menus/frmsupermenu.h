#pragma once
// FrmSuperMenu: a borderless popup that draws its own content and lets the user pick a table size
// (columns by rows on a grid that grows while dragging), a colour of a 40-colour palette (with an
// automatic entry and "Más Colores..."), a font face or a text size. A host opens it under a
// button with ShowPopMenu and reads the public results once the window has hidden itself; a host
// that handles the keys itself moves the choice with SelectIndex and takes it with Acept.
//
// Modes: 0 table grid, 1 palette, 2 font list, 3 size list, 4 picture items (no layout: nothing
// is drawn and a click chooses nothing).
#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <optional>

namespace tv {

class FrmSuperMenu : public QWidget {
    Q_OBJECT
public:
    explicit FrmSuperMenu(QWidget* parent = nullptr);

    // ---- results ----
    qint32 TablaX = 0;       // columns chosen on the grid, 0 when none
    qint32 TablaY = 0;       // rows chosen on the grid, 0 when none
    qint32 ResultSize = 0;   // text size 1..7; 0 when the size list opens
    QString ResultFontName;  // face chosen; "" when the font list opens
    bool MoreColor = false;  // "Más Colores..." was chosen; false when the palette opens
    qint32 ResultColor = -1; // colour &HBBGGRR; -1 when the palette opens
    qint32 ResultSmyle = 0;  // 1-based item clicked in mode 4

    // Prepares the mode, places the window at (X, Y) twips from the owner's client origin (the
    // screen's origin without an owner) and shows it on top without taking the focus. Imagelist is
    // accepted and not used.
    void ShowPopMenu(const int& sMenuType, QWidget* hwndOwner, qint32 X, qint32 Y, const QVariant& Imagelist = {});
    // Moves the current item by New_Index (wrapping round) and redraws.
    void SelectIndex(int New_Index);
    // Takes the current item as the result, as a click would, and hides.
    void Acept();

    int TipoMenu() const { return m_tipoMenu; }
    int IndiceSel() const { return m_indiceSel; }
    // Item rectangles of the current mode, in pixels.
    const QList<QRect>& Rects() const { return m_rects; }

    // The palette, the font faces and the sizes offered.
    static const std::uint32_t kColores[40];
    static const QStringList& fuentes();
    static const QStringList& tamanos();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Form_Load();
    void Timer1_Timer();
    // Recomputes what is highlighted for a pointer position (none: only the current item) and
    // repaints.
    void redibujar(std::optional<QPoint> punto);
    void dibujarGrilla(std::optional<QPoint> punto);
    int itemEn(const QPoint& p, int ultimo) const;
    QColor fondo() const;
    QColor colorResalte() const;
    int anchoInterno() const { return width(); }
    int altoInterno() const { return height(); }

    int m_tipoMenu = 0;
    QList<QRect> m_rects;
    QStringList m_textos;
    QList<std::uint32_t> m_colores;
    int m_indiceSel = -1;
    QList<int> m_resaltados;     // items drawn highlighted
    QList<QPoint> m_celdasTabla; // mode 0: the cells drawn, and how many are highlighted
    int m_tablaColumnas = 0, m_tablaFilas = 0;
    bool m_fueActiva = false;
    QTimer Timer1;
};

// The blend of two colours: a/255 of the first and (255 - a)/255 of the second, channel by channel
// (system colours translated first), rounded to a byte halves to even.
QColor MezclaColores(const QColor& primero, const QColor& segundo, int a);

} // namespace tv
