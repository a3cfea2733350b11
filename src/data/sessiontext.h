#pragma once
// The session text: how the suite's menu (and this program, when it starts a sibling) hands the
// session to a program on its command line. Items "@name=value" separated by ";", names in any
// case, blanks around "=" allowed, free order. The writer puts an end marker "orvo@" after
// "@ParametroAdicional"; the reader ignores it.
#include <QString>
#include <QStringList>

namespace tv {

// The items as read. An item that is absent keeps its "absent" default; an item written last
// without a ";" after it reads as empty (except "@ParametroAdicional", see leerTextoSesion).
struct TextoSesion {
    QString parametroAdicional; // mode character and optional account code
    QString menu;               // read, not used
    QString servidor;
    QString dbName;
    QString usuario;
    QString usuarioLogeado;   // the "@Usuario" value when absent or blank
    QString password;         // "" when absent
    bool hayPassword = false; // "@Password" was present (the session password is replaced)
    QString caja;             // "1" when absent
    // Items written without a ";" after them (they read as empty). The start-up closes its
    // progress banner when there is one.
    QStringList sinSeparador;

    // What the session keeps as the application password: the marker "* *" (take the password
    // stored for the user) when "@Password" equals "@DbName" ignoring case, else the value.
    QString passwordSesion() const;
};

// Reads the items. For each name, the first occurrence anywhere in the text counts (so "@Usuario"
// also matches the start of "@UsuarioLogeado" when no "@Usuario" comes before it); the value runs
// to the first ";" after the name, loses every "=" and is trimmed. "@ParametroAdicional" without
// a ";" after it takes the (at most) 19 characters that follow the name.
TextoSesion leerTextoSesion(const QString& texto);

// The text handed to a started program, beginning with a blank so it can follow a program path:
//  " ; @server=S; @dbname=D; @usuario=U; @Password=P; @ParametroAdicional=A; orvo@ ; @UsuarioLogeado = L; @Caja=C;"
QString armarTextoSesion(const QString& servidor, const QString& dbName, const QString& usuario, const QString& password,
                         const QString& parametroAdicional, const QString& usuarioLogeado, const QString& caja);

// The password marker: the password stored for the user in TA_USUARIOS is to be used.
inline QString marcaPasswordGuardada() { return QStringLiteral("* *"); }

// A server name normalised: the text after the first "/" (when there is one), then the text
// before the first ":" of what remains (when there is one). Server names of our own notation
// ("sqlite:<folder>", "pg:<host>[:<port>]") are returned unchanged: their ":" and "/" belong
// to them.
QString ObtieneIP(const QString& servidor);

} // namespace tv
