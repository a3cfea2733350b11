#pragma once
// A save's COMMIT that the connection lost: the server may have written it before the link went
// or not. The program finds out by asking the server about the transaction once it is reached
// again, instead of guessing either way.
#include <QString>
#include <QVariant>

namespace tv {

class DB_Dll;
namespace db {
class Connection;
} // namespace db

// The open transaction's number on the server, taken before its COMMIT (PostgreSQL); null where
// a COMMIT cannot be lost on the way (a SQLite file) or when it could not be read.
QVariant numeroDeTransaccion(db::Connection& cn);

enum class Desenlace { Grabada, NoGrabada, Desconocido };

// What became of the transaction `numero` whose COMMIT failed with the connection's errors as they
// stand: a failure the server answered did not commit; a lost connection is opened again (quietly,
// no transaction is open) and the server asked. Desconocido when it cannot be reached.
Desenlace desenlaceDeConfirmacion(DB_Dll& bd, const QVariant& numero, bool conexionPerdida);

// What the clerk is told once the outcome is known to be a save written, or is not known.
QString mensajeConfirmadaTrasPerderConexion();
QString mensajeConfirmacionDesconocida();

} // namespace tv
