#pragma once
// Opens one of the suite's web modules for the logged user without a second login: a one-time
// ticket is asked of the suite's central web application (OrvoCore) with the session's database
// connection and the user's credentials, and its hand-off address is opened in a browser
// application window. The suite launcher hands it browser menu commands (installed at start-up);
// it answers true for every command it takes as a direct web-module command, opened or not, and
// tells the user its own failures.
//
// The credentials travel only over HTTPS with checked certificates (plain http only to this
// machine), through the program's one HTTP(S) client and its settings (time-outs per phase, extra
// authorities).
#include <QString>

namespace tv::ModOrvoCore {

// The launcher's entry: the trimmed command (without "shell:"); mostrarErrores shows failures.
bool AbrirModuloWeb(const QString& comando, bool mostrarErrores);

// The address after "--app=" (quoted or up to the next blank), or "".
QString ExtraerUrlApp(const QString& comando);
// Scheme, host and port: the address up to the first "/" after "://"; "" without "://".
QString ObtenerUrlBase(const QString& url);
// The path after the base, without its first "/", query and fragment; "" when there is none.
QString ObtenerModulo(const QString& url);
// Whether the base address names the central application's host (the host of the central
// service address, "ORVOCORE_URL"; never when that is not configured).
bool EsServidorCentral(const QString& baseUrl);
// Asks the user for this database's id in the central administration and saves it
// ("ORVOCORE_IDBASE"). True with idBase set when a valid id was typed; a save that fails is told
// and the id is still used for this call.
bool PedirIdBase(QString& idBase);
// Asks for a ticket and opens the module with it. necesitaIdBase: the application asked for the
// central id (status 428). mensaje: why it was not opened.
bool AbrirModulo(const QString& baseUrl, const QString& modulo, const QString& servidor, const QString& baseDatos,
                 const QString& usuarioSql, const QString& passwordSql, const QString& usuarioSistema,
                 const QString& passwordSistema, const QString& nombreSesion, const QString& idBaseCentral, bool& necesitaIdBase,
                 QString& mensaje);
// The ticket, or "" with the reason in mensaje.
QString SolicitarTicket(const QString& baseUrl, const QString& modulo, const QString& servidor, const QString& baseDatos,
                        const QString& usuarioSql, const QString& passwordSql, const QString& usuarioSistema,
                        const QString& passwordSistema, const QString& nombreSesion, const QString& idBaseCentral,
                        bool& necesitaIdBase, QString& mensaje);
// The message of a refused ticket request, with a hint by status.
QString MensajeErrorTicket(int status, const QString& urlLlamada, const QString& baseUrl, const QString& modulo,
                           const QString& servidor, const QString& baseDatos, const QString& usuarioSistema,
                           const QString& respuesta);
// UTF-8 percent-encoding for query values: letters, digits and "-._~" as they are, a blank "%20".
QString CodificarUtf8(const QString& texto);
// Opens the address in a browser application window: Edge when installed, else Chromium.
// Greater than 32 when it was started; 2 when neither browser is there.
int AbrirEnModoApp(const QString& url);

} // namespace tv::ModOrvoCore
