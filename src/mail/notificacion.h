#pragma once
// The corner notice the FTP runs show beside the desktop panel, and the small progress window
// the FTP client writes a server's refusal into. Both are loaded by their first use and stay one
// instance each until unloaded.
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace tv {

class FrmNotificacionRecepcioon : public QWidget {
public:
    FrmNotificacionRecepcioon();
    QLabel* LblTitulo;
    QLabel* LblInfo;
    QLabel* LblProgreso;
    QProgressBar* pb;
    // The running grow or shrink, in twips.
    QTimer* animacion = nullptr;
    int alturaTw = 0, arribaTw = 0, pasoTw = 5;
    bool bordeArriba = false, cerrando = false;
};
// The notice, loaded when it is not there.
FrmNotificacionRecepcioon& frmNotificacionRecepcioon();
// Whether the notice is loaded (between its first use and its unload).
bool notificacionCargada();

class FrmMsg : public QDialog {
public:
    FrmMsg();
    QLabel* lbllinea1;
    QLabel* lblArchivo;
    QProgressBar* pbTotal;
};
FrmMsg& frmMsg();
bool frmMsgCargado();

namespace ModNotificacion {

// Cerrar 0 shows the window beside the panel (topmost, without taking the focus, at the given
// opacity 0..255) and grows it to Alto; any other value shrinks it by Paso and unloads it. Sizes and
// the step are in twips (15 to a pixel). The animation runs on a short timer and returns at once.
void MostrarNotificacion(QWidget* Formulario, int Cerrar, int Opacidad, int Paso, int Ancho, int Alto);

// Where a window of that size goes: the corner of the available area beside the panel (the side
// where the screen and its available area differ); with no panel, the screen's bottom right.
QPoint posicionNotificacion(const QRect& pantalla, const QRect& disponible, const QSize& ventana);

} // namespace ModNotificacion
} // namespace tv
