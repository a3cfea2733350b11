#include "mail/exportacioncpte.h"
#include "mail/emailaux.h"
#include "platform/runtimeerror.h"
#include <QFile>

namespace tv {

void ConvertirReporteAPdf(const QString& origen, const QString& pdf) {
    // The print component writes its saved report as a PDF already: the copy is the conversion.
    QFile f(origen);
    if (f.open(QIODevice::ReadOnly) && f.peek(5) == "%PDF-") {
        f.close();
        QFile::remove(pdf);
        if (!QFile::copy(origen, pdf)) throw RuntimeError(75, QStringLiteral("No se pudo escribir ") + pdf);
        return;
    }
    eMailAux::ExportarArchivo(origen, pdf, 31);
}

QStringList& enlacesPedidos() {
    static QStringList l;
    return l;
}

void EnlacePresupuestoCpte(FrmEnviar&, const QString& Suc, const QString& Nro, const QString& Letra,
                           const QString& ArchivoAdjunto) {
    enlacesPedidos() << QStringList{Suc, Nro, Letra, ArchivoAdjunto}.join(QLatin1Char('|'));
}

} // namespace tv
