/*
 * Turns a stored password into clear text, enciphered or not; on failure it logs the field and
 * reason and leaves the caller's output unchanged.
 */
#include "accounts/propagation/claveguardada_p.h"
#include "common/store/mostrarerror.h"
#include "data/session.h"

namespace tv {

bool claveGuardada(const QString& guardada, const QString& campo, const QString& rutina, QString* clara) {
    if (!Util::isEnciphered(guardada)) {
        *clara = guardada;
        return true;
    }
    QString error;
    const QString c = session().gUtil->decipher(guardada, campo, &error);
    // Only a null result means failure; an empty, non-null one is accepted as a blank password.
    if (c.isNull()) {
        errorlog::escribirLinea(rutina,
                                QStringLiteral("No se puede leer la clave guardada en ") + campo + QStringLiteral(": ") + error);
        return false;
    }
    *clara = c;
    return true;
}

} // namespace tv
