#pragma once
// Whether an application user may use the program: the user's row in TA_USUARIOS (of this
// suite's program family) and the password stored in it. Passwords are stored as a salted one-way
// hash (Util::hashPassword) and only ever checked; a row still holding the enciphered form of an
// earlier version is accepted once with the right password and rewritten in the one-way form.
#include <QString>

namespace tv {

// True when the user has a row and the password matches the stored one (exactly: letter case
// counts). The name is looked up trimmed; with a row, the session's logged user becomes the name
// as passed. The administrator flag of the main connection follows the validated user's row; a
// user that is not validated is no administrator.
// With claveGuardada the suite's menu has validated the session already (the "* *" hand-off):
// the user is valid when the row exists and holds a password in a form this program reads.
bool UsuarioValido(const QString& Usuario, const QString& Password, bool claveGuardada = false);

// How a TA_USUARIOS password text compares with a password.
enum class ClaveGuardada {
    Hash,     // the one-way form
    Anterior, // the enciphered form of an earlier version (deciphers with this station's key)
    Vacia,    // blank: the user has no password
    Ilegible, // anything else: matches no password
};
ClaveGuardada formaClaveGuardada(const QString& textoGuardado);
// True when the password matches the stored text (exactly). *reescribir becomes true when the
// stored text is in the earlier form and should be replaced by the one-way form.
bool claveCoincide(const QString& textoGuardado, const QString& password, bool* reescribir = nullptr);

// The users' password change: stores the one-way form of the password for the user (rows of this
// program family). False (with *error) when the statement fails or no row was changed.
bool GrabarClaveUsuario(const QString& Usuario, const QString& Password, QString* error = nullptr);

} // namespace tv
