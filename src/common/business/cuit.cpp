/*
 * Decides whether a document number has to pass the CUIT check and carries that check out.
 * ValidaCuit first has the document type's description read from TA_TIPODOCUMENTO and compared
 * with the known spellings, and only a match leads on to the digit check. The look-up needs the
 * session's database; the spelling and digit checks work on their argument alone.
 */
#include "common/business/cuit.h"
#include "platform/util.h"
#include "platform/variant.h"
#include "data/session.h"

namespace tv {

bool EsNombreDocumentoCUIT(const QString& descripcion) {
    static const QStringList nombres{QStringLiteral("CUIT."),    QStringLiteral("CUIT"),   QStringLiteral("C.U.I.T."),
                                     QStringLiteral("C.U.I.T"),  QStringLiteral("CUIL."),  QStringLiteral("CUIL"),
                                     QStringLiteral("C.U.I.L."), QStringLiteral("C.U.I.L")};
    return nombres.contains(descripcion.trimmed().toUpper());
}

bool CuitValido(const QString& Numero) {
    static const char pesos[] = "54327654321";
    int digits = 0, sum = 0;
    for (QChar c : Numero) {
        if (c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.') || c.isSpace()) continue;
        // Letters or other marks mean the number was mistyped, not that they may be skipped.
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) return false;
        // Digits past the eleventh are counted but not weighted, which keeps the index inside
        // pesos. Example: 20-12345678-6 sums to 148 + 6 = 154 = 14 * 11, so it passes.
        if (digits < 11) sum += (c.unicode() - '0') * (pesos[digits] - '0');
        ++digits;
    }
    return digits == 11 && sum % 11 == 0;
}

bool EsDocumentoCUIT(const QVariant& TipoDocumento) {
    // A missing type counts as not CUIT, so ValidaCuit accepts its number unchecked.
    if (!hasValue(TipoDocumento)) return false;
    DB_Dll& db = *session().gDB;
    const QVariant nombre = db.DatosTabla(QStringLiteral("TA_TIPODOCUMENTO"), session().gUtil->textOf(TipoDocumento),
                                          QStringLiteral("Descripcion"), QStringLiteral("Codigo"), 8, QString(), true, false);
    return hasValue(nombre) && EsNombreDocumentoCUIT(nombre.toString());
}

bool ValidaCuit(const QString& Numero, const QVariant& TipoDocumento) {
    if (!EsDocumentoCUIT(TipoDocumento)) return true;
    return CuitValido(Numero);
}

} // namespace tv
