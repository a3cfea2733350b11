/*
 * Keeps at most one notice and one progress window, each built on first request and held by a
 * pointer that empties itself when the window is destroyed. MostrarNotificacion places and shows a
 * window, or closes it. For the notice it also sets the height, top and step that the
 * constructor's timer then works through tick by tick, with cerrando giving the direction. The
 * timer needs the GUI thread's running event loop.
 */
#include "mail/notificacion.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tv {

namespace {

constexpr int twipsPorPixel = 15;
// Rounds up, so a size that is no multiple of 15 gets a whole pixel for its remainder: 1830 twips
// give 122 pixels, 1831 give 123.
int px(int twips) { return (twips + twipsPorPixel - 1) / twipsPorPixel; }

QLabel* etiquetaAviso(QWidget* padre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

QPointer<FrmNotificacionRecepcioon>& notificacion() {
    static QPointer<FrmNotificacionRecepcioon> p;
    return p;
}

QPointer<FrmMsg>& msg() {
    static QPointer<FrmMsg> p;
    return p;
}

} // namespace

FrmNotificacionRecepcioon::FrmNotificacionRecepcioon()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Recepcionando..."));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 2, 4, 4);
    v->setSpacing(2);
    LblTitulo = etiquetaAviso(this, QStringLiteral("Recepcionando información de Puntos de Venta"));
    QFont f = LblTitulo->font();
    f.setBold(true);
    LblTitulo->setFont(f);
    LblInfo = etiquetaAviso(this, QStringLiteral("..."));
    LblProgreso = etiquetaAviso(this, QStringLiteral("."));
    pb = new QProgressBar(this);
    pb->setTextVisible(false);
    v->addWidget(LblTitulo);
    v->addWidget(LblInfo, 1);
    v->addWidget(LblProgreso);
    v->addWidget(pb);
    resize(px(6285), px(1830));
    animacion = new QTimer(this);
    animacion->setInterval(2);
    QObject::connect(animacion, &QTimer::timeout, this, [this] {
        // One step of the grow or the shrink; the lower edge stays put unless the panel is on top.
        if (cerrando) {
            // The height is counted in twips and not read back from the window, because a step of
            // 5 is a third of a pixel and would be lost in rounding. From 1830 with step 5, 263
            // ticks bring it to 515, and the next one closes the notice.
            if (alturaTw < 520) {
                animacion->stop();
                close();
                return;
            }
            alturaTw -= pasoTw;
            if (!bordeArriba) arribaTw += pasoTw;
        } else {
            if (alturaTw > 1515) {
                animacion->stop();
                return;
            }
            alturaTw += pasoTw;
            if (!bordeArriba) arribaTw -= pasoTw;
        }
        setGeometry(x(), arribaTw / twipsPorPixel, width(), qMax(1, alturaTw / twipsPorPixel));
    });
}

FrmNotificacionRecepcioon& frmNotificacionRecepcioon() {
    if (!notificacion()) notificacion() = new FrmNotificacionRecepcioon;
    return *notificacion();
}

// Still true for a moment after close(), since Qt deletes the window only once control is back in
// the event loop.
bool notificacionCargada() { return !notificacion().isNull(); }

FrmMsg::FrmMsg() : QDialog(nullptr, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("FPT-Lum"));
    auto* v = new QVBoxLayout(this);
    lbllinea1 = etiquetaAviso(this, QStringLiteral("..."));
    lblArchivo = etiquetaAviso(this, QStringLiteral("..."));
    pbTotal = new QProgressBar(this);
    v->addWidget(lbllinea1);
    v->addWidget(lblArchivo);
    v->addWidget(pbTotal);
    resize(px(6585), px(2100));
}

FrmMsg& frmMsg() {
    // FrmMsg does not set WA_DeleteOnClose: closing it only hides it, and the same object comes
    // back here with its old texts.
    if (!msg()) msg() = new FrmMsg;
    return *msg();
}

bool frmMsgCargado() { return !msg().isNull(); }

namespace ModNotificacion {

QPoint posicionNotificacion(const QRect& pantalla, const QRect& disponible, const QSize& ventana) {
    if (disponible == pantalla || !pantalla.contains(disponible))
        return {pantalla.right() - ventana.width() + 1, pantalla.bottom() - ventana.height() + 1};
    // The panel is where the available area stops short of the screen's edge.
    const bool izquierda = disponible.left() > pantalla.left();
    const bool arriba = disponible.top() > pantalla.top() && disponible.bottom() == pantalla.bottom();
    // QRect's right() and bottom() are the last pixel inside, hence the + 1. On a 1920x1080 screen
    // with a 40 pixel panel below, a 419x122 window goes to x = 1919 - 419 + 1 = 1501 and y = 1039
    // - 122 + 1 = 918.
    const int x = izquierda ? disponible.left() : disponible.right() - ventana.width() + 1;
    const int y = arriba ? disponible.top() : disponible.bottom() - ventana.height() + 1;
    return {x, y};
}

void MostrarNotificacion(QWidget* Formulario, int Cerrar, int Opacidad, int Paso, int Ancho, int Alto) {
    auto* f = dynamic_cast<FrmNotificacionRecepcioon*>(Formulario);
    if (!Formulario) return;
    Formulario->setWindowOpacity(qBound(0, Opacidad, 255) / 255.0);
    if (Cerrar != 0) {
        if (!f) {
            Formulario->close();
            return;
        }
        f->cerrando = true;
        // At least 1: with a zero or negative step the height would not get to its limit and the
        // timer would run on.
        f->pasoTw = qMax(1, Paso);
        f->alturaTw = Formulario->height() * twipsPorPixel;
        f->arribaTw = Formulario->y() * twipsPorPixel;
        if (!f->isVisible()) {
            // Never shown: nothing to animate.
            f->close();
            return;
        }
        f->animacion->start();
        return;
    }
    QScreen* s = QGuiApplication::primaryScreen();
    const QRect pantalla = s ? s->geometry() : QRect(0, 0, 1024, 768);
    const QRect disponible = s ? s->availableGeometry() : pantalla;
    Formulario->resize(px(Ancho), px(Alto));
    Formulario->move(posicionNotificacion(pantalla, disponible, Formulario->size()));
    Formulario->show();
    Formulario->raise();
    if (f) {
        // Turns round a shrink still under way. Above 1515 twips the timer is not started, and one
        // still running stops at its next tick.
        f->cerrando = false;
        f->pasoTw = qMax(1, Paso);
        f->alturaTw = Formulario->height() * twipsPorPixel;
        f->arribaTw = Formulario->y() * twipsPorPixel;
        f->bordeArriba = disponible.top() > pantalla.top() && disponible.bottom() == pantalla.bottom();
        if (f->alturaTw <= 1515) f->animacion->start();
    }
}

} // namespace ModNotificacion
} // namespace tv
