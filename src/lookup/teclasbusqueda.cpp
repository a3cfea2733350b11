/*
 * Turns a key press in the search box into one window action and reports whether it was consumed;
 * modifiers are not looked at, so Shift+Enter accepts too.
 */
#include "lookup/teclasbusqueda_p.h"
#include <QKeyEvent>
#include <QWidget>

namespace tv {

bool atenderTeclaBusqueda(const QKeyEvent* k, const TeclasBusqueda& t) {
    switch (k->key()) {
    case Qt::Key_F5: t.refinar(); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: t.lista->setFocus(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: t.aceptar(); return true;
    case Qt::Key_Escape: t.cancelar(); return true;
    default: return false;
    }
}

} // namespace tv
