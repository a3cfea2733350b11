#pragma once
// The session start-up: reads the session text, builds the station key, opens the main and the
// statistics connections, loads the start-up settings, validates the application user (with up
// to three attempts in the connection dialog) and writes the access-log row. When the session
// cannot be established the program ends (tv::endProgram with a non-zero status).
#include <QString>
#include <functional>

namespace tv {

// Status the program ends with when the session cannot be established.
inline constexpr int kFinSinConexion = 1;      // the main connection could not be opened
inline constexpr int kFinAccesoCancelado = 2;  // the connection dialog was cancelled
inline constexpr int kFinIntentosAgotados = 3; // three failed logins
// 4 (kFinConexionPerdida, data/db_dll.h): the connection was lost and the operator closed the program

// Flag: no effect. Texto: the session text; empty = the process command line. ConnString: in and
// out, handed to DB_Dll::OpenServerADODB (an Oracle text is built into it for a "#" server).
// lCursor: cursor location for OpenServerADODB (3, client side). On an open main connection only
// the second half runs (settings, stored-password marker, login check, one more access row).
void VerificaConexion(bool Flag, QString& Texto, QString& ConnString, int lCursor);
void VerificaConexion();

// What a start on PostgreSQL does while the server makes its session (begun ahead) and answers
// its first look at the database: work of the first window that needs neither the database nor
// the login, such as making its controls, hidden. Nothing by default; empty clears.
void setPreparacionMientrasVerifica(std::function<void()> preparacion);

// What must be done before the start-up makes its first window (the banner): run once, right
// after the session text is read and, on PostgreSQL, the main connection has begun to be made
// beside it. Nothing by default. The program loads the system's font configuration on a thread
// and waits for it here, so that the connection is made while that load runs.
void setAntesDeLaPrimeraVentana(std::function<void()> antes);
// Runs what setAntesDeLaPrimeraVentana left, when it has not run yet.
void antesDeLaPrimeraVentana();

// The statistics database on the main server: opens session().gDBEstadisticas when it can and
// takes the command time-out of the main connection from its "TimeOut" key (45 by default).
void VerificaConexionTV();

// The performance trace of the start-up: switched off, it writes nothing.
inline void LogPerf(const QString&, double, const QString& = QString()) {}

// The session text the process was started with (its arguments joined by blanks).
QString lineaDeComandos();

} // namespace tv
