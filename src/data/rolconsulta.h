#pragma once
// PostgreSQL: the login that queries users type run under.
//
// The program's own login owns the schema, so a user's SELECT must not run on its sessions: a
// SET ROLE on them could be undone by the SELECT itself (set_config('role', ...) only asks that
// the session's login be a member of the role named, and it always is of its own), and a server
// function runs with the rights of the login (end other workstations' sessions, and under a
// superuser read files or run programs). So user text runs on a session of its own, logged in as
// a role of its own: "tv_consulta_<database>", which may log in and read the tables and views of
// the suite's schema and nothing else. It owns nothing and is a member of no role, so no
// statement of it can take another role's rights (SET ROLE and SET SESSION AUTHORIZATION need
// membership or a superuser login, which it has not). What every login may do and it must not
// (advisory locks, signals to its own sessions, i.e. other workstations' typed queries, large
// objects, notifications, temporary tables) is taken from all and given back to the login.
//
// Its password is drawn at random when the role is made (or mended) and kept, enciphered with the
// company key, in a table of a schema of the login's own ("tv_interno"), which the role cannot
// read: every workstation logs in with the program's login and reads it from there. The server
// receives it already hashed.
#include <QList>
#include <QPair>
#include <QString>

namespace tv::db {

class Connection;

// The columns that hold secrets ("TABLE", "COLUMN"): users' password hashes and the mail
// passwords enciphered with the company key. No typed query reads them: the role has no right to
// them (PostgreSQL), and the query session refuses statements that read them (SQLite).
const QList<QPair<QString, QString>>& secretColumns();

// The settings rows that hold secrets: the mail login's password, the second database's and the
// statistics server's ("email_password", "SAT_Password", "grpass" and its fallback sets) and the
// product information service's key ("WS_PRODUCTINFO_API_KEY"). No typed
// query reads them, and the rest of the settings table reads as ever: on PostgreSQL a row rule of
// the table keeps them from the role; on SQLite the query session reads a copy of the table
// without them (hideSecretSettings) and may not read the table itself. The program's own login
// reads them all.
QString secretSettingsTable();
// A condition true for a secret row, in the SQL both backends read, on the key column named.
QString secretSettingCondition(const QString& keyColumn);

// SQLite: the settings table as the query session sees it, a temporary copy of it without the
// secret rows standing in front of it (a name without a schema finds the copy first), made before
// the session's statements run and dropped after them. Nothing is done where the table is missing.
bool hideSecretSettings(Connection& c, QString* error = nullptr);
void showSecretSettings(Connection& c);

// The role's name for the connection's database.
QString queryRoleName(Connection& login);

// Makes the role (or mends it: password, rights, memberships) on the login's connection, in a
// transaction of its own (none may be open). The login needs the CREATEROLE attribute.
bool ensureQueryRole(Connection& login, QString* error = nullptr);

// For a login that is not a superuser: the server's superuser, connected to the company's
// database, takes the functions the role must not run (advisory locks, signals, large objects,
// notifications) from all and gives them to `login`, the program's own, alone. Once per database;
// false with *error when the connection is not a superuser's or the login does not exist.
bool serverFunctionsForLogin(Connection& superuser, const QString& login, QString* error = nullptr);

// Whether the role has the rights this version of the program gives it (false as well when it
// is not set up): the schema's catch-up mends it otherwise.
bool queryRoleCurrent(Connection& login);

// The connection text of a session of the role on the login's database (host and database as
// the login's), or empty with *error when the role is not set up.
QString queryRoleConnectionText(Connection& login, QString* error = nullptr);
// PostgreSQL, for a start that asks both of the above right after opening: their statements are
// begun on a session of their own beside the connection (Connection::startSideQueries), which
// they then take their answers from. Other backends: nothing.
void anticiparRolConsulta(Connection& login);

} // namespace tv::db
