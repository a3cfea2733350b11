#pragma once
// The reads begun on sessions beside a connection (Connection::startSideRead) and their answers.
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include <future>
#include <list>
#include <memory>
#include <vector>

namespace tv::db {

// What statements run together on a side session answered (see Connection::SideReads::Tanda).
struct RespuestasAparte {
    std::vector<void*> resultados;
    std::vector<Driver::KnownColumn> columnas;
};

struct Connection::SideReads {
    // A read and what its decoding made of its rows (a QList<QStringList> of the rows as read, for
    // startSideRead without a decoding: `filas`); taken only as what it was begun as.
    struct Decodificada {
        QString sql;
        bool filas = false;
        std::future<std::shared_ptr<void>> hecho;
    };
    std::list<Decodificada> decodificadas;
    // Statements run together on one side session: their results (PGresult, null when one
    // failed) in order, each taken at most once; those never taken are freed with these. With
    // them, the names of the columns of the database's own tables they read, handed to the
    // connection's driver with the first result taken.
    struct Tanda {
        std::future<RespuestasAparte> futuro;
        RespuestasAparte respuestas;
        bool leida = false;
    };
    struct Consulta {
        QString clave; // text and values
        std::shared_ptr<Tanda> tanda;
        size_t indice = 0;
    };
    std::list<Consulta> consultas;
    SideReads() = default;
    SideReads(const SideReads&) = delete;
    SideReads& operator=(const SideReads&) = delete;
    ~SideReads();
};

// Any comparison under the suite's collation loads it into a session; one that fails (a database
// the suite's set-up has not reached yet) costs nothing later.
inline constexpr const char* kCargaColacion = "SELECT 1 WHERE 'a' = 'A' COLLATE tvci";

// The opening openAhead began: its text and target, and the driver's open on its thread (with the
// collation loaded after it when readCatalogueAside asked for it).
struct Connection::Ahead {
    QString text;
    ConnectionTarget target;
    int timeout = 0;
    bool collation = false;
    QStringList warm; // run after the session is made (warmAhead)
    Error error;
    std::future<bool> made;
    ~Ahead() {
        if (made.valid()) made.wait();
    }
};

} // namespace tv::db
