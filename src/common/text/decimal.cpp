#include "common/text/decimal.h"
#include <QVariant>
#include <cmath>

namespace tv {
namespace {
using u128 = unsigned __int128;
constexpr u128 kMax96 = (u128(1) << 96) - 1;
constexpr int kMaxEscala = 28;
constexpr int kMaxDigitos = 29; // 10^29 - 1 still fits in 128 bits with room to spare

// Divides by 10, rounding half to even as the platform's decimal type does.
u128 dividirRedondeando(u128 m) {
    // An exact half goes to the even neighbour: 25 gives 2 and 35 gives 4.
    const u128 q = m / 10;
    const unsigned r = unsigned(m % 10);
    if (r > 5 || (r == 5 && (q & 1))) return q + 1;
    return q;
}
} // namespace

Decimal Decimal::fromString(QStringView t, Lectura* resultado) {
    auto fallo = [&](Lectura l) {
        if (resultado) *resultado = l;
        return Decimal();
    };
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negativo = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) negativo = (t[i++] == u'-');

    QString digitos;         // significant digits, without leading zeros
    long long exponente = 0; // value = digitos * 10^exponente
    bool hayDigitos = false, punto = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            hayDigitos = true;
            // Counted before leading zeros are skipped, since those after the point still set the
            // scale: "0.05" ends as digits "5" with exponent -2.
            if (punto) --exponente;
            if (digitos.isEmpty() && c == u'0') continue;
            // One digit more than the mantissa keeps is stored, to decide the rounding.
            if (digitos.size() < kMaxDigitos + 1) digitos.append(c);
            else ++exponente; // a digit past what is kept still scales the number by ten
        } else if (c == u'.' && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    if (!hayDigitos) return fallo(Lectura::NoEsNumero);
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNeg = false;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) expNeg = (t[i++] == u'-');
        if (i >= n) return fallo(Lectura::NoEsNumero);
        long long e = 0;
        for (; i < n; ++i) {
            const QChar c = t[i];
            if (c.unicode() < '0' || c.unicode() > '9') break;
            // The exponent stops growing past a million, so a long run of digits cannot overflow
            // it, yet each digit is still consumed.
            if (e < 1000000) e = e * 10 + (c.unicode() - '0');
        }
        exponente += expNeg ? -e : e;
    }
    // Anything left over, a blank included, makes the whole text no number.
    if (i != n) return fallo(Lectura::NoEsNumero);

    Decimal d;
    d.m_negativo = negativo;
    if (digitos.isEmpty()) {
        if (resultado) *resultado = Lectura::Ok;
        return d;
    }
    // keep at most 29 significant digits, rounding the first dropped one
    u128 m = 0;
    const int guardados = int(qMin<qsizetype>(digitos.size(), kMaxDigitos));
    for (int k = 0; k < guardados; ++k) m = m * 10 + (digitos[k].unicode() - '0');
    if (digitos.size() > guardados) {
        m = m * 10 + (digitos[guardados].unicode() - '0');
        m = dividirRedondeando(m);
        exponente += digitos.size() - guardados;
    }
    if (exponente > 0) {
        // The mantissa is at least 1 here, so an exponent above 29 cannot fit in 96 bits; the test
        // also keeps the loop short.
        if (exponente > kMaxDigitos) return fallo(Lectura::Desbordamiento);
        for (long long k = 0; k < exponente; ++k) {
            m *= 10;
            if (m > kMax96) return fallo(Lectura::Desbordamiento);
        }
        exponente = 0;
    }
    long long escala = -exponente;
    // Gives up one decimal per turn until scale and mantissa both fit. "1e-30" starts as 1 with
    // scale 30, rounds to 0 on the first turn and ends as plain zero.
    while (escala > 0 && (escala > kMaxEscala || m > kMax96)) {
        if (m == 0) {
            escala = 0;
            break;
        }
        m = dividirRedondeando(m);
        --escala;
    }
    if (m > kMax96) return fallo(Lectura::Desbordamiento);
    d.m_mantisa = m;
    d.m_escala = int(escala);
    if (resultado) *resultado = Lectura::Ok;
    return d;
}

QString Decimal::toString() const {
    QString digitos;
    u128 m = m_mantisa;
    do {
        digitos.prepend(QChar(u'0' + unsigned(m % 10)));
        m /= 10;
    } while (m != 0);
    // Zeros go in front until a digit stands before the point: mantissa 5 with scale 2 becomes
    // "005", then "0.05".
    if (m_escala > 0) {
        while (digitos.size() <= m_escala) digitos.prepend(u'0');
        digitos.insert(digitos.size() - m_escala, u'.');
        while (digitos.endsWith(u'0')) digitos.chop(1);
        if (digitos.endsWith(u'.')) digitos.chop(1);
    }
    if (isNegative() && digitos != QLatin1String("0")) digitos.prepend(u'-');
    return digitos;
}

double Decimal::toDouble() const {
    // through the text so that 1.1 gives the double nearest to 1.1
    return toString().toDouble();
}

// Compared as text because the same value can have different scales: 1.5 and 1.50 are equal.
bool Decimal::operator==(const Decimal& o) const {
    if (m_mantisa == 0 && o.m_mantisa == 0) return true;
    return toString() == o.toString();
}

void Decimal::registrarConversiones() {
    static const bool hecho = [] {
        QMetaType::registerConverter<Decimal, double>([](const Decimal& d) { return d.toDouble(); });
        QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.toString(); });
        return true;
    }();
    (void)hecho;
}

} // namespace tv
