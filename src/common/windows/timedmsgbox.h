#pragma once
// The timed message box: a small modal window with a title, an icon, the message and an OK
// button that can close itself after some seconds, so that an unattended process is not held up.
#include <QDialog>
#include <QElapsedTimer>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

namespace tv {

class FrmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit FrmMsgBox(QWidget* parent = nullptr);

    QString Titulo;    // the window caption
    QString mensaje;   // the message
    qint16 Espera = 0; // seconds after which the window hides itself; 0 or less: no timed close
    qint16 Boton = 0;

    // Copies Titulo into the caption and mensaje into the label.
    void ActualizarLeyenda();
    // Shows the icon slot a message-box style selects (16, 64, 32, 48; any other: none).
    void MostrarIcono(int estilo);

    QLabel* LblMensaje = nullptr;
    QLabel* Image1[5] = {};
    QPushButton* CmdAceptar = nullptr;

    // Milliseconds left until the timed close (0 when none is running or it has passed).
    qint64 restanteMs() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void armarEspera();
    void cargar();
    QTimer* m_espera = nullptr;
    QElapsedTimer m_desde;
    qint64 m_plazoMs = 0;
    bool m_cargada = false;
};

// Shows the message modally (style picks the icon: 16 critical, 64 information, 32 question,
// 48 warning); with Espera above 0 the window hides itself after that many seconds. Returns when
// the window has hidden itself or has been closed, and, when a timed close was running, not
// before its moment (closing it earlier only takes the window away).
void MostrarMensajeTemporal(const QString& Mensaje, int Estilo, const QString& Titulo, int Espera);

} // namespace tv
