#pragma once
// The stored rows of the account on the card, as the card read them when it showed the account.
// The save reads them again inside its transaction, holding their write locks, and compares the
// columns it writes: a change another workstation saved in between is never written over.
#include "data/filaleida.h"
#include "platform/db/connection.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace tv {

struct ErrorInfo;

// The rows of one account the card shows and its save writes: the main, additional and
// gross-income rows, or for a branch the branch row and its gross-income row; with either, the
// automatic-invoicing header and lines, the supplier's discounts per purchase condition and the
// account's automatic-invoicing voucher setting.
struct CuentaLeida {
    QString codigo; // trimmed
    long sucursal = 0;
    bool enSucursal = false;
    QList<FilaLeida> filas;

    // The row of a table of one row per account (one that was not there: existe false).
    const FilaLeida* fila(const QString& tabla) const;
    // A row of a table of several rows per account, by its key; null when it was not there.
    const FilaLeida* fila(const QString& tabla, const QVariant& id) const;
    // Every row read of a table of several rows per account.
    QList<const FilaLeida*> filasDe(const QString& tabla) const;
    bool esDe(const QString& codigo, long sucursal, bool enSucursal) const;
};

// Reads the account's rows on the connection, those a customer's card (clientes) or a
// supplier's shows; bloquear first takes each row's write lock (inside a transaction: nobody else
// changes the row until it ends). soloTablas, when given, limits the read to those tables; with
// numeroTransaccion a locking read on a server also gives the transaction's number. Nothing on a
// failure, the connection's errors telling why. On a server the reads of `ademas` go in the same
// round trip, their rows in *leidosAdemas (left empty when they did not go or one failed: outside a
// transaction the account's rows are then read alone; inside one, nothing is read, as for a
// failure of the account's own reads).
std::optional<CuentaLeida> leerCuenta(db::Connection& cn, const QString& codigo, long sucursal, bool enSucursal, bool clientes,
                                      bool bloquear, const QStringList& soloTablas = {}, QVariant* numeroTransaccion = nullptr,
                                      const QList<db::Connection::Together>& ademas = {},
                                      std::vector<std::unique_ptr<db::Recordset>>* leidosAdemas = nullptr);
// Whether a read failed because a table it reads changed its columns since its plan was made (the
// plan is given up: the read goes well when sent again, in a transaction that is not spoilt).
bool columnasCambiaron(const db::Connection& cn);

// The same reads again (on a server the locking ones, whose rows the transaction holds), inside a
// transaction that undoes itself whole, sent with its COMMIT after them: on a server in one round trip, with the
// statements the transaction left waiting ahead of them (Connection::executeBoundLater). The
// transaction is over when this returns; *confirmada tells whether it committed. The account as
// the reads found it when they went well (the commit may still have failed); nothing when a
// read or a waiting statement failed, the connection's errors telling why. `ademas`: statements of
// the transaction that go after the reads, in the same round trip; their results in *leidasAdemas.
std::optional<CuentaLeida> releerYConfirmar(db::Connection& cn, const QString& codigo, long sucursal, bool enSucursal,
                                            bool clientes, const QStringList& soloTablas, bool* confirmada,
                                            const QList<db::Connection::Together>& ademas = {},
                                            std::vector<std::unique_ptr<db::Recordset>>* leidasAdemas = nullptr);

// Whether two reads of a row hold the same values in the columns named.
bool mismasColumnas(const FilaLeida* antes, const FilaLeida* ahora, const QStringList& columnas);

// What the clerk is told when another workstation changed the account since the card read it,
// naming the fields by the card's captions.
QString mensajeCuentaCambiada(const QStringList& campos);
// ... and when another program removed the account since the card read it.
QString mensajeCuentaBorrada();
// ... and when a new account's code was taken by another account meanwhile.
QString mensajeCodigoUsado();
// ... and, plainly, when the database itself refused or broke off the save (the connection lost,
// the wait cancelled, the engine refusing the write: a full disk, a read-only database): the
// account was not saved and nothing was half written, the engine's own text as detail. Empty for
// a failure the value typed explains, told naming its box.
QString mensajeGrabacionRechazada(const ErrorInfo& error, const db::ErrorList& errores);

} // namespace tv
