#pragma once
// The progress banner: a small please-wait window that long operations show while they run.
// Not modal: the caller keeps working and updates it between steps; each update lets pending
// window events run, which is also how a click on its cancel button gets through.
//   gCartel().CartelInicio(title, allowCancel);
//   loop: gCartel().CartelMostrar(cancelled, line1, line2, line3); if (cancelled) stop;
//   gCartel().CartelCerrar();   // also on the caller's error paths
#include <QString>
#include <QVariant>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace tv {

// The banner window: three centred lines, a busy animation and an optional cancel button.
class Lbf_CtrlDisplay : public QWidget {
    Q_OBJECT
public:
    explicit Lbf_CtrlDisplay(QWidget* parent = nullptr);
    QLabel* LblCtrol[3] = {};
    QPushButton* CmdDisplayCancelar = nullptr;
    QTimer* Timer1 = nullptr;
    int frame() const { return m_frame; }
protected:
    void paintEvent(QPaintEvent* e) override;
private:
    void tick();
    QWidget* m_image = nullptr;
    int m_frame = 0;
    friend class BusyImage;
};

// One line of the banner as a caller passes it: left out (keeps its text), a null (empty line)
// or any value (shown as text).
struct LineaCartel {
    bool dada = false;
    QVariant valor;
    LineaCartel() = default;
    LineaCartel(const QVariant& v) : dada(true), valor(v) {}
    LineaCartel(const QString& v) : dada(true), valor(v) {}
    LineaCartel(const char* v) : dada(true), valor(QString::fromUtf8(v)) {}
    LineaCartel(int v) : dada(true), valor(v) {}
    LineaCartel(qint64 v) : dada(true), valor(v) {}
    LineaCartel(double v) : dada(true), valor(v) {}
};

class Dll_Display {
public:
    ~Dll_Display();
    // Opens the banner with the title (not drawn: the window has no title bar) and, when
    // PermiteCancelar is not 0, the cancel button.
    void CartelInicio(const QString& Titulo, int PermiteCancelar);
    // Sets the lines given, repaints, reports in Cancelado whether cancel was asked (a click still
    // waiting in the queue is reported by the next call), then lets pending window events run.
    void CartelMostrar(bool& Cancelado, const LineaCartel& L1 = {}, const LineaCartel& l2 = {}, const LineaCartel& l3 = {});
    // Whether cancel was asked, without repainting or letting events run: for a loop that
    // refreshes the banner less often than it checks.
    bool CancelPedido() const;
    // Stops and closes the banner; the next use starts with a fresh window.
    void CartelCerrar();
    // True keeps the banner above all ordinary windows.
    void Siempre_Visible(bool vNewValue);

    // The window, when there is one (for tests and for callers that place windows beside it).
    Lbf_CtrlDisplay* ventana() const { return m_ventana; }

private:
    Lbf_CtrlDisplay& ventanaCreada();
    static QString ValorTexto(const QVariant& v);
    QPointer<Lbf_CtrlDisplay> m_ventana;
};

// The program's one banner.
Dll_Display& gCartel();

} // namespace tv
