/*
 * Builds the window shown while a lost connection is reopened, and adapts it to the interface the
 * data layer drives it through. A cycle clears the two answer flags and shows the window, each
 * attempt moves the bar, and wait runs events until time is up or a button answers. The buttons
 * only set a flag and emit answered, so the driver has to read the flags after each wait.
 */
#include "startup/frmreconectar.h"
#include "data/db_dll.h"
#include "ui/theme/aplicarestilo.h"
#include <QEventLoop>
#include <QTimer>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace tv {

namespace {
// The window is laid out in twips at 15 twips a pixel.
QRect tw(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }
} // namespace

QString FrmReconectar::caption() { return QStringLiteral("Intentando reconectar con el servidor\u2026"); }

FrmReconectar::FrmReconectar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmReconectar"));
    setWindowTitle(caption());
    setModal(false);
    // Whole-pixel division: 4560 x 1905 twips give 304 x 127 pixels.
    const QRect area = tw(0, 0, 4560, 1905);
    setFixedSize(area.size());

    lblMensaje = new QLabel(caption(), this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje->setAlignment(Qt::AlignCenter);
    lblMensaje->setWordWrap(true);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSizeF(9.75);
    lblMensaje->setFont(f);
    lblMensaje->setGeometry(tw(120, 120, 4215, 615));

    prgIntentos = new QProgressBar(this);
    prgIntentos->setObjectName(QStringLiteral("prgIntentos"));
    prgIntentos->setRange(0, 100);
    prgIntentos->setValue(0);
    prgIntentos->setGeometry(tw(0, 960, 4575, 375));

    CmdReintentar = new QPushButton(QStringLiteral("Reintentar"), this);
    CmdReintentar->setObjectName(QStringLiteral("CmdReintentar"));
    CmdReintentar->setEnabled(false);
    // Without auto-default on either button, Enter pressed by chance answers nothing.
    CmdReintentar->setAutoDefault(false);
    CmdReintentar->setGeometry(tw(600, 1440, 1455, 375));

    cmdCancelar = new QPushButton(QStringLiteral("Cerrar Sistema"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);
    cmdCancelar->setGeometry(tw(2400, 1440, 1455, 375));

    connect(CmdReintentar, &QPushButton::clicked, this, [this] {
        // Set before the signal, which ends the loop in wait at once; the flag must already hold
        // when that returns.
        Reintentar = true;
        emit answered();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        Cancelar = true;
        emit answered();
    });

    // Centred on the screen, as whole pixels.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    Cancelar = false;
    AplicarEstilo(*this, true, -1);
    ajustarBotonesAlTexto(*this);
}

// QDialog sends close requests here as well as Esc, so the window stays until finish hides it.
void FrmReconectar::reject() {}

namespace {
class FrmReconectarHook : public ReconnectWindow {
public:
    void startCycle(const QString& mensaje) override {
        // An answer left from the previous cycle would otherwise count for this one.
        w.Cancelar = false;
        w.Reintentar = false;
        w.lblMensaje->setText(mensaje);
        w.prgIntentos->setValue(0);
        w.show();
        w.update();
    }
    void showAttempt(int percent, bool canRetry) override {
        w.prgIntentos->setValue(percent);
        w.CmdReintentar->setEnabled(canRetry);
    }
    void wait(int ms) override {
        QEventLoop loop;
        // Timer and connection are both tied to the local loop, so after an early answer neither
        // outlives this call. A click made between waits ends no loop, but its flag stays set.
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        QObject::connect(&w, &FrmReconectar::answered, &loop, &QEventLoop::quit);
        loop.exec();
    }
    bool cancelled() const override { return w.Cancelar; }
    bool retryRequested() const override { return w.Reintentar; }
    void finish() override { w.hide(); }
private:
    FrmReconectar w;
};
} // namespace

void FrmReconectar::instalarEnDB_Dll() {
    // Only a factory is stored; no widget exists until it is called, and the window dies with the
    // hook returned.
    DB_Dll::setReconnectWindow([] { return std::make_unique<FrmReconectarHook>(); });
}

} // namespace tv
