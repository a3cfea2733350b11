/*
 * Wraps a value as a formula literal, doubling its apostrophes before the outer ones go on;
 * assignments reuse that.
 */
#include "common/text/formulas.h"

namespace tv {

QString LiteralFormula(const QString& valor) {
    QString v = valor;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString AsignacionFormula(const QString& nombre, const QString& valor) {
    return nombre + QStringLiteral(" = ") + LiteralFormula(valor);
}

} // namespace tv
