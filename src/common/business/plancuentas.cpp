/*
 * Loads the layout of account codes from the settings into the session, one value per level. The
 * two loaders read the same six settings independently, so neither needs the other to run first.
 * Each stops at the first value that does not fit.
 */
#include "common/business/plancuentas.h"
#include "common/store/config.h"
#include "platform/util.h"
#include "data/session.h"
#include <cmath>

namespace tv::ast {

std::optional<short> digitosDeTexto(const QString& valor) {
    const double n = std::nearbyint(val(valor));
    // Tested after rounding: 32767.4 passes as 32767, while 32767.5 rounds to 32768 and is
    // refused.
    if (n < -32768 || n > 32767) return std::nullopt;
    return short(n);
}

namespace {
// The order must match the arrays in digitos and fin, which are reached by the same index, 0 to 5.
const char* const kNiveles[] = {"Capitulo", "SubCapitulo", "Rubro", "SubRubro", "Cuenta", "SubCuenta"};

short* digitos(Session& s, int i) {
    short* v[] = {&s.gDigitosCapitulo, &s.gDigitosSubCapitulo, &s.gDigitosRubro,
                  &s.gDigitosSubRubro, &s.gDigitosCuenta,      &s.gDigitosSubCuenta};
    return v[i];
}
short* fin(Session& s, int i) {
    short* v[] = {&s.gFinCapitulo, &s.gFinSubCapitulo, &s.gFinRubro, &s.gFinSubRubro, &s.gFinCuenta, &s.gFinSubCuenta};
    return v[i];
}
} // namespace

void LeerDigitosCuenta() {
    Session& s = session();
    for (int i = 0; i < 6; ++i) {
        const auto n = digitosDeTexto(Cfg(QStringLiteral("Digitos_") + QLatin1String(kNiveles[i])));
        if (!n) return;
        *digitos(s, i) = *n;
    }
}

void LeerPosicionesCuenta() {
    Session& s = session();
    int total = 0;
    for (int i = 0; i < 6; ++i) {
        const auto n = digitosDeTexto(Cfg(QStringLiteral("DIGITOS_") + QString::fromLatin1(kNiveles[i]).toUpper()));
        if (!n) return;
        // Counts of 1, 1, 2 and 2 give the ends 1, 2, 4 and 6. The sum is kept as an int so that
        // it can be tested before it is narrowed to short.
        total += *n;
        if (total < -32768 || total > 32767) return;
        *fin(s, i) = short(total);
    }
}

} // namespace tv::ast
