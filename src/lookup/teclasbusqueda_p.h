#pragma once
// The keys of a consult window's search box, the same in the list and the tree windows: F5
// narrows the search, the arrow and page keys go to the list, Enter accepts, Escape cancels.
#include <functional>

class QKeyEvent;
class QWidget;

namespace tv {

struct TeclasBusqueda {
    std::function<void()> refinar; // F5
    QWidget* lista = nullptr;      // takes the focus on the arrow and page keys
    std::function<void()> aceptar;
    std::function<void()> cancelar;
};

// True when the key was one of the search box's (it goes no further).
bool atenderTeclaBusqueda(const QKeyEvent* k, const TeclasBusqueda& t);

} // namespace tv
