// The type-ahead router: opens, refreshes or leaves alone the look-up control of a host window
// after a key release in one of its coded boxes.
#include "lookup/busqueda/rt_busquedacodigo.h"
#include "common/text/comparar.h"
#include "lookup/busqueda/busquedacodigo.h"
#include "ui/registro/controles.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

namespace tv {

namespace Rt_BusquedaCodigo {

namespace {

constexpr double kSeparacion = 20; // twips between the box's top and the control's

// Opening: placement, size, hand-over of the text and the first search.
void abrir(BusquedaCodigo& b, QLineEdit* t, const QString& modo) {
    const double tpp = b.twipsPorPixel();
    auto px = [tpp](double twips) { return int(std::lround(twips / tpp)); };
    double left = 0, top = 0;
    if (modo == QLatin1String("0")) {
        // The box's place in the coordinates of the window the control sits on, every frame and
        // tab in between added, however deep the box lies.
        QWidget* destino = b.parentWidget();
        QPoint p = t->pos();
        if (destino && destino->isAncestorOf(t)) p = t->mapTo(destino, QPoint(0, 0));
        else if (destino) p = destino->mapFromGlobal(t->mapToGlobal(QPoint(0, 0)));
        left = p.x() * tpp;
        top = p.y() * tpp - kSeparacion;
    } else if (modo == QLatin1String("1")) {
        left = t->x() * tpp;
        top = t->y() * tpp - kSeparacion;
    }
    b.setSelStartInicial(t->cursorPosition());
    b.move(px(left), px(top));
    const QString tag = tagControl(t);
    const double anchoCaja = t->width() * tpp;
    const double ancho = anchoCaja > 3900 ? anchoCaja : igualTexto(tag, "FECHA") ? 2295 : 3900;
    b.resize(px(ancho), b.height());
    b.CodigoAnt = t->text();
    b.CodigoNoConfirmado = t->text();
    b.resize(b.width(), px(10 * t->height() * tpp));
    // The list stays within the window it sits on: near the window's foot the control rises
    // until it fits (it keeps its own box for the text), and it is never taller than the window.
    if (QWidget* ventana = b.parentWidget()) {
        if (b.height() > ventana->height()) b.resize(b.width(), ventana->height());
        if (b.y() + b.height() > ventana->height()) b.move(b.x(), ventana->height() - b.height());
    }
    b.setVisible(true);
    b.raise();
    b.setFocus();
    b.TxtBusqueda->setFocus();
    if (b.Tabla().isEmpty()) {
        if (tag.contains(QLatin1String("FIS_"), Qt::CaseInsensitive)) b.setTabla(tag.mid(4));
        else b.setTabla(tag);
    }
    b.Buscar = t->text();
    b.Busqueda();
    if (!igualTexto(tag, "FECHA")) t->setText(b.CodigoAnt);
    b.setVisible(true);
}

} // namespace

bool tagExcluido(const QString& tag) {
    const QString recortado = tag.trimmed();
    if (igualTexto(recortado, "TA_CODIGOSPOSTALES") || igualTexto(recortado, "ZONA")) return true;
    for (const char* n : {"V_MA_PRECIOSCAB", "CLASEPR", "VT_MAPINFO_CALLES", "MAPINFO_LOCALIDADES", "MAPINFO_LOCALIDADESCP",
                          "AP_COMPROBANTES", "NROPRCOSTO", "REC", "OT_E", "MA_CUENTASSUC"})
        if (tag.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true; // a trailing blank keeps the look-up
    return false;
}

bool teclaBusca(int k) {
    return k == 8 || k == 32 || k == 46 || (k >= 48 && k <= 57) || (k >= 65 && k <= 90) || (k >= 96 && k <= 122);
}

void BuscarCodigoEnTexto(BusquedaCodigo& Buscador, QLineEdit* Texto, qint16& KeyCode, const QString& Modo) {
    if (!Texto) return;
    const QString guardado = tagControl(Texto);
    if (tagExcluido(guardado)) return;
    if (igualTexto(guardado, "Vt_TA_Cpte")) setTagControl(Texto, QStringLiteral("V_TA_Cpte"));
    if (teclaBusca(KeyCode) && Buscador.BusquedaDisponible(tagControl(Texto))) {
        if (KeyCode == 116 || Buscador.isHidden()) {
            abrir(Buscador, Texto, Modo);
        } else {
            Buscador.Buscar = Texto->text();
            Buscador.Busqueda();
        }
    }
    setTagControl(Texto, guardado);
}

} // namespace Rt_BusquedaCodigo

qint16 codigoTecla(const QKeyEvent* e) {
    const int k = e->key();
    const bool teclado = e->modifiers() & Qt::KeypadModifier;
    if (teclado) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return qint16(96 + (k - Qt::Key_0));
        switch (k) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        case Qt::Key_Enter: return 13;
        default: break;
        }
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return qint16(k);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return qint16(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return qint16(112 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Ntilde: return 192;
    default: return 0;
    }
}

} // namespace tv
