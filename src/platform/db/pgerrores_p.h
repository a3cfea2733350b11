#pragma once
// How the PostgreSQL driver reads the server's errors (the connection text, made here too, is
// declared with the drivers).
#include "platform/db/driver.h"
#include "platform/db/errors.h"
#include <QString>
#include <libpq-fe.h>

namespace tv::db::pgerrores {

// A server state (SQLSTATE) and its message as the callers read an error: SQL Server's native
// number and state, and the ADO number they test.
Error mapState(const QString& state, const QString& message, const QString& constraint);
// The error of a session whose connection is gone (its last message, when it has one).
Error lostConnection(PGconn* c);

} // namespace tv::db::pgerrores
