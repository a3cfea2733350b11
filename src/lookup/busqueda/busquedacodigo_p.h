#pragma once
// What the look-up control's own files share.
#include "lookup/busqueda/busquedacodigo.h"
#include <Qt>
#include <mutex>

namespace tv {

namespace db {
class Connection;
}

// Data roles of a list line: the code and the description it stands for.
inline constexpr int kRolCodigo = Qt::UserRole;
inline constexpr int kRolDescripcion = Qt::UserRole + 1;

// The control's connection for statements on the window's thread: a search in course is
// cancelled and waited for, and the search thread stays off the connection meanwhile.
class BusquedaCodigo::UsoConexion {
public:
    explicit UsoConexion(BusquedaCodigo& b);
    ~UsoConexion();
    db::Connection& cnn();
private:
    BusquedaCodigo& m_b;
    std::unique_lock<std::mutex> m_lock;
};

} // namespace tv
