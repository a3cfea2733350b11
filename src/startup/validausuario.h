#pragma once
// Whether an application user may use the program: the user's row in TA_USUARIOS (of this
// suite's program family) and the password stored in it, enciphered with the utility object's
// cipher.
#include <QString>

namespace tv {

// True when the user has a row and the password matches the stored one (letter case ignored).
// The name is looked up trimmed; with a row, the session's logged user becomes the name as passed.
// The administrator flag of the main connection follows the validated user's row; a user that
// is not validated is no administrator.
bool UsuarioValido(const QString& Usuario, const QString& Password);

// The password stored in a TA_USUARIOS text, deciphered. False when the text is not blank and
// cannot be deciphered (another cipher, another key, or altered): such a password matches nothing.
bool passwordGuardada(const QString& textoGuardado, QString* password);

} // namespace tv
