#pragma once
// A read begun on a session beside a connection (Connection::startSideRead) and its answer.
#include "platform/db/connection.h"
#include <future>

namespace tv::db {

struct Connection::SideRead {
    QString sql;
    std::future<std::optional<QStringList>> fila;
};

} // namespace tv::db
