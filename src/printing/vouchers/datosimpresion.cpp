// Text helpers of the print-data preparation.
#include "printing/vouchers/datosimpresion.h"

namespace tv::ModGlobal {

QString ReemplazarAcentosRtf(QString& Texto) {
    static const char* const pares[][2] = {{"\\e1", "a"}, {"\\e9", "e"}, {"\\ed", "i"}, {"\\f3", "o"}, {"\\fa", "u"}};
    for (const auto& p : pares) Texto.replace(QLatin1String(p[0]), QLatin1String(p[1]), Qt::CaseInsensitive);
    return Texto;
}

bool TieneApostrofe(const QString& Texto) {
    return Texto.contains(QLatin1Char('\''));
}

} // namespace tv::ModGlobal
