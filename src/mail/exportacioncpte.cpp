/*
 * Appends each requested budget link, its four values joined by "|", to one process-wide list; the
 * form goes unused.
 */
#include "mail/exportacioncpte.h"

namespace tv {

QStringList& enlacesPedidos() {
    static QStringList l;
    return l;
}

void EnlacePresupuestoCpte(FrmEnviar&, const QString& Suc, const QString& Nro, const QString& Letra,
                           const QString& ArchivoAdjunto) {
    enlacesPedidos() << QStringList{Suc, Nro, Letra, ArchivoAdjunto}.join(QLatin1Char('|'));
}

} // namespace tv
