/*
 * Runs the please-wait banner. Dll_Display builds the window when it is first needed and feeds it
 * text, while the window owns the timer, the animation and the cancel button. A cancel request is
 * stored nowhere but in the button's text, which a click changes to "Abortado" and which
 * CartelMostrar and CancelPedido compare. Clicks and timer ticks arrive only when events run, so a
 * working loop has to keep calling CartelMostrar. CartelCerrar deletes the window, and with it the
 * cancel request.
 */
#include "common/windows/dll_display.h"
#include "common/windows/formlook.h"
#include "platform/variant.h"
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtMath>

namespace tv {

// The busy animation: twelve spokes, the one of the current frame drawn darkest.
class BusyImage : public QWidget {
public:
    BusyImage(Lbf_CtrlDisplay* owner) : QWidget(owner), m_owner(owner) {}
    // Counts from 1 to 12, as tick() sets it.
    int shown = 1;
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        const qreal r = qMin(width(), height()) / 2.0 - 4;
        for (int i = 0; i < 12; ++i) {
            // With shown = 1, spoke 0 has age 0, spoke 11 age 1 and spoke 1 age 11, so the tail
            // fades behind the turning spoke. Adding 12 keeps the remainder from going negative.
            const int age = (shown - 1 - i + 12) % 12; // 0 = the current frame
            QColor col(35, 95, 185);
            // Runs from 255 for the current spoke down to 57 for the oldest.
            col.setAlpha(255 - age * 18);
            p.setPen(QPen(col, 4, Qt::SolidLine, Qt::RoundCap));
            // The -90 puts spoke 0 at the top; since y grows downwards, the following spokes go
            // clockwise.
            const qreal a = qDegreesToRadians(i * 30.0 - 90.0);
            p.drawLine(c + QPointF(qCos(a), qSin(a)) * r * 0.45, c + QPointF(qCos(a), qSin(a)) * r);
        }
    }
private:
    Lbf_CtrlDisplay* m_owner;
};

namespace {
constexpr double kTwip = 15.0; // twips per pixel at the usual 96 dpi
// The window's 7845 x 2790 twips become 523 x 186 pixels.
int px(int twips) { return qRound(twips / kTwip); }
} // namespace

Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    setWindowTitle(QStringLiteral("Procesando Datos"));
    // Keeps the keyboard focus in the caller's window when the banner appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(px(7845), px(2790));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    QFont f(QStringLiteral("Sans Serif"), 12);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    const int tops[3] = {120, 480, 840};
    for (int i = 0; i < 3; ++i) {
        LblCtrol[i] = new QLabel(this);
        LblCtrol[i]->setObjectName(QStringLiteral("LblCtrol%1").arg(i));
        LblCtrol[i]->setAlignment(Qt::AlignCenter);
        LblCtrol[i]->setFont(f);
        LblCtrol[i]->setGeometry(0, px(tops[i]), px(7815), px(290) + 4);
    }
    auto* img = new BusyImage(this);
    img->setObjectName(QStringLiteral("Image1"));
    img->setGeometry(px(3480), px(1320) - 4, px(1095), px(975) - 8);
    m_image = img;

    CmdDisplayCancelar = new QPushButton(QStringLiteral("&Cancelar "), this);
    CmdDisplayCancelar->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    CmdDisplayCancelar->setGeometry(px(3120), px(2400) - 4, px(1695), px(375));
    // This text is the cancel state itself: changing the word here means changing it in both
    // comparisons below.
    connect(CmdDisplayCancelar, &QPushButton::clicked, this, [this] { CmdDisplayCancelar->setText(QStringLiteral("Abortado")); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { tick(); });

    // Load: centred on the screen, a fresh cancel state, first frame, translucent.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        // The available area need not start at 0,0 (a task bar, a second screen), so its corner is
        // added.
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
    CmdDisplayCancelar->setText(QStringLiteral("&Cancelar"));
    img->shown = 1;
    setWindowOpacity(200.0 / 255.0);
    aplicarEstiloHook(*this);
}

// The counter goes back to 0 after frame 12 has been handed over, so the next tick shows 1, and
// frame() reads 0 while spoke twelve is the dark one.
void Lbf_CtrlDisplay::tick() {
    ++m_frame;
    static_cast<BusyImage*>(m_image)->shown = m_frame;
    m_image->update();
    if (m_frame == 12) m_frame = 0;
}

void Lbf_CtrlDisplay::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setPen(QColor(35, 95, 185));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height; without the
    // -1 the right and bottom edges would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- Dll_Display -------------------------------------------------------------------------------

Dll_Display::~Dll_Display() {
    // The program's banner outlives the application object at exit: a window can only go while
    // the application still exists.
    if (QCoreApplication::instance()) delete m_ventana.data();
}

// The QPointer turns null if the window is destroyed elsewhere, and a new one is then built. The
// window has no parent, so this class has to delete it.
Lbf_CtrlDisplay& Dll_Display::ventanaCreada() {
    if (!m_ventana) m_ventana = new Lbf_CtrlDisplay;
    return *m_ventana;
}

void Dll_Display::CartelInicio(const QString& Titulo, int PermiteCancelar) {
    Lbf_CtrlDisplay& w = ventanaCreada();
    w.Timer1->setInterval(100);
    w.Timer1->start();
    w.setWindowTitle(Titulo);
    // The button's text is not reset here: a banner that is still open keeps an earlier
    // "Abortado".
    w.CmdDisplayCancelar->setVisible(PermiteCancelar != 0);
    w.show();
}

void Dll_Display::CartelMostrar(bool& Cancelado, const LineaCartel& L1, const LineaCartel& l2, const LineaCartel& l3) {
    Lbf_CtrlDisplay& w = ventanaCreada();
    const LineaCartel* lineas[3] = {&L1, &l2, &l3};
    bool cambio = false;
    for (int i = 0; i < 3; ++i) {
        // A line left out keeps its text, while a null value comes back from ValorTexto as empty
        // and clears it.
        if (!lineas[i]->dada) continue;
        const QString texto = ValorTexto(lineas[i]->valor);
        if (texto == w.LblCtrol[i]->text()) continue;
        w.LblCtrol[i]->setText(texto);
        cambio = true;
    }
    // Painted at once only when a line changed: a call that only asks whether the clerk cancelled
    // (a loop's every turn) leaves the banner to the events below, which also run its animation.
    if (cambio && w.isVisible()) w.repaint();
    Cancelado = w.CmdDisplayCancelar->text() == QLatin1String("Abortado");
    // Nothing may use w after this call, because a handler that runs here could close the banner
    // and delete the window.
    QCoreApplication::processEvents();
}

bool Dll_Display::CancelPedido() const { return m_ventana && m_ventana->CmdDisplayCancelar->text() == QLatin1String("Abortado"); }

// Deletes the window at once, so pointers obtained from ventana() die here, and it must not be
// called from a handler of the window's own button or timer. With no banner open, it builds one
// just to delete it.
void Dll_Display::CartelCerrar() {
    Lbf_CtrlDisplay& w = ventanaCreada();
    w.Timer1->setInterval(0);
    w.Timer1->stop();
    w.hide();
    delete m_ventana.data();
    m_ventana.clear();
}

void Dll_Display::Siempre_Visible(bool vNewValue) {
    Lbf_CtrlDisplay& w = ventanaCreada();
    const bool visible = w.isVisible();
    w.setWindowFlag(Qt::WindowStaysOnTopHint, vNewValue);
    if (visible) w.show(); // changing the flags hides a shown window
}

QString Dll_Display::ValorTexto(const QVariant& v) {
    if (!v.isValid() || isNullValue(v)) return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
    // Fifteen digits hide binary noise: 0.1 + 0.2 shows as 0.3, with the locale's decimal
    // separator.
    case QMetaType::Float: return QLocale().toString(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: return QLocale().toString(v.toDateTime(), QLocale::ShortFormat);
    default: break;
    }
    // Whole numbers and texts end up here and are shown without locale formatting.
    if (v.canConvert<QString>()) return v.toString();
    return {};
}

Dll_Display& gCartel() {
    static Dll_Display cartel;
    return cartel;
}

} // namespace tv
