#pragma once
// The reads begun on sessions beside a connection (Connection::startSideRead) and their answers.
#include "platform/db/connection.h"
#include <future>
#include <list>

namespace tv::db {

struct Connection::SideReads {
    struct Lectura {
        QString sql;
        std::future<std::optional<QList<QStringList>>> filas;
    };
    std::list<Lectura> lecturas;
};

} // namespace tv::db
