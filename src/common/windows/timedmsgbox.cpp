/*
 * Shows a short notice in a fixed-size modal window that can take itself away after a set number
 * of seconds. MostrarMensajeTemporal fills the fields first and then runs the dialog. The first
 * showing copies the texts in and centres the window, and showing or activation starts the
 * countdown. The single-shot timer and the start time in m_desde are set together, so restanteMs
 * can still tell how much of the wait is left once the window is gone.
 */
#include "common/windows/timedmsgbox.h"
#include "common/windows/formlook.h"
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace tv {

namespace {
constexpr double kTwipAviso = 15.0;
// At 15 twips to the pixel, the window's 6720 by 2010 twips become 448 by 134 pixels.
int pxAviso(int twips) { return qRound(twips / kTwipAviso); }
} // namespace

FrmMsgBox::FrmMsgBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmMsgBox"));
    setWindowTitle(QStringLiteral("Aviso al operador"));
    setFixedSize(pxAviso(6720), pxAviso(2010));
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));

    LblMensaje = new QLabel(QStringLiteral("Atencion!"), this);
    LblMensaje->setObjectName(QStringLiteral("LblMensaje"));
    LblMensaje->setAlignment(Qt::AlignCenter);
    LblMensaje->setWordWrap(true);
    LblMensaje->setGeometry(pxAviso(1440), pxAviso(120), pxAviso(4935), pxAviso(1095));

    const QStyle::StandardPixmap iconos[4] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation,
                                              QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning};
    // The five slots lie on the same spot, so only one may be visible at a time. Slot 4 has no
    // picture and stands for "no icon".
    for (int i = 0; i < 5; ++i) {
        Image1[i] = new QLabel(this);
        Image1[i]->setObjectName(QStringLiteral("Image1_%1").arg(i));
        Image1[i]->setGeometry(pxAviso(120), pxAviso(240), pxAviso(1020), pxAviso(900));
        Image1[i]->setAlignment(Qt::AlignCenter);
        if (i < 4) Image1[i]->setPixmap(style()->standardIcon(iconos[i]).pixmap(48, 48));
        Image1[i]->setVisible(i == 4);
    }

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    linea->setGeometry(pxAviso(1320), pxAviso(1320), pxAviso(6480) - pxAviso(1320), 2);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(pxAviso(2040), pxAviso(1440), pxAviso(3375), pxAviso(495));
    CmdAceptar->setDefault(true);
    CmdAceptar->setAutoDefault(true);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    m_espera = new QTimer(this);
    m_espera->setSingleShot(true);
    // Hiding a dialog also ends its exec() loop, so the timeout needs no done() call.
    connect(m_espera, &QTimer::timeout, this, [this] { hide(); });
}

void FrmMsgBox::ActualizarLeyenda() {
    setWindowTitle(Titulo);
    LblMensaje->setText(mensaje);
    // Paints at once, so the new text appears even if the caller stays busy and does not return to
    // the event loop.
    LblMensaje->repaint();
}

void FrmMsgBox::MostrarIcono(int estilo) {
    int slot = 4;
    // The style must match exactly: 48 picks slot 3, the warning icon, while 49 falls to the blank
    // slot 4.
    switch (estilo) {
    case 16: slot = 0; break;
    case 64: slot = 1; break;
    case 32: slot = 2; break;
    case 48: slot = 3; break;
    default: break;
    }
    for (int i = 0; i < 5; ++i) Image1[i]->setVisible(i == slot);
}

void FrmMsgBox::cargar() {
    // Runs once per window, so texts changed after the first showing need ActualizarLeyenda.
    if (m_cargada) return;
    m_cargada = true;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
    setWindowTitle(Titulo);
    LblMensaje->setText(mensaje);
    aplicarEstiloHook(*this);
}

void FrmMsgBox::showEvent(QShowEvent* e) {
    cargar();
    QDialog::showEvent(e);
    // Some window systems (and the offscreen one of the tests) may not report an activation for
    // a fresh window; the wait then counts from the showing.
    if (!m_espera->isActive()) armarEspera();
}

bool FrmMsgBox::event(QEvent* e) {
    // Each activation restarts the full wait, not just what was left of it.
    if (e->type() == QEvent::WindowActivate) armarEspera();
    return QDialog::event(e);
}

void FrmMsgBox::armarEspera() {
    // Leaving here keeps m_plazoMs at 0, which restanteMs reports as nothing left to wait.
    if (Espera <= 0) return;
    m_plazoMs = qint64(Espera) * 1000;
    m_desde.start();
    m_espera->start(int(m_plazoMs));
}

qint64 FrmMsgBox::restanteMs() const {
    if (m_plazoMs <= 0 || !m_desde.isValid()) return 0;
    // With Espera 5 and the window closed after 2 seconds, 5000 - 2000 leaves 3000 ms.
    return qMax<qint64>(0, m_plazoMs - m_desde.elapsed());
}

void MostrarMensajeTemporal(const QString& Mensaje, int Estilo, const QString& Titulo, int Espera) {
    FrmMsgBox w;
    w.mensaje = Mensaje;
    w.Titulo = Titulo;
    // Clamped before narrowing: 40000 becomes 32767, where a plain cast would wrap to -25536 and
    // switch the timed close off.
    w.Espera = qint16(qBound(-32768, Espera, 32767));
    w.MostrarIcono(Estilo);
    w.exec();
    // A timed close that was running still runs to its moment, letting events run meanwhile.
    const qint64 resta = w.restanteMs();
    if (resta > 0) {
        QEventLoop loop;
        QTimer::singleShot(int(resta), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace tv
