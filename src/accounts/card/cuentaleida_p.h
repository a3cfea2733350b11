#pragma once
// The stored rows of the account on the card, as the card read them when it showed the account.
// The save reads them again inside its transaction, holding their write locks, and compares the
// columns it writes: a change another workstation saved in between is never written over.
#include "common/store/filaleida.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tv {

namespace db {
class Connection;
class ErrorList;
} // namespace db
struct ErrorInfo;

// The rows of one account the card shows and its save writes: the main, additional and
// gross-income rows, or for a branch the branch row and its gross-income row.
struct CuentaLeida {
    QString codigo; // trimmed
    long sucursal = 0;
    bool enSucursal = false;
    QList<FilaLeida> filas;

    const FilaLeida* fila(const QString& tabla) const;
    bool esDe(const QString& codigo, long sucursal, bool enSucursal) const;
};

// Reads the account's rows on the connection; bloquear first takes each row's write lock (inside
// a transaction: nobody else changes the row until it ends). Nothing on a failure, the
// connection's errors telling why.
std::optional<CuentaLeida> leerCuenta(db::Connection& cn, const QString& codigo, long sucursal, bool enSucursal, bool bloquear);

// What the clerk is told when another workstation changed the account since the card read it.
QString mensajeCuentaCambiada(const QStringList& columnas);
// ... and when a new account's code was taken by another account meanwhile.
QString mensajeCodigoUsado();
// ... and, plainly, when the database itself refused or broke off the save (the connection lost,
// the wait cancelled, the engine refusing the write: a full disk, a read-only database): the
// account was not saved and nothing was half written, the engine's own text as detail. Empty for
// a failure the value typed explains, told naming its box.
QString mensajeGrabacionRechazada(const ErrorInfo& error, const db::ErrorList& errores);

} // namespace tv
