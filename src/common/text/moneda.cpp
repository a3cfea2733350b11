#include "common/text/moneda.h"
#include <QLocale>
#include <cmath>

namespace tv {

Moneda dividirPar(__int128 num, __int128 den) {
    if (den < 0) num = -num, den = -den;
    __int128 q = num / den, r = num % den;
    if (r < 0) r += den, q -= 1; // floor division: 0 <= r < den
    const __int128 doble = 2 * r;
    if (doble > den || (doble == den && (q & 1) != 0)) q += 1;
    return Moneda(q);
}

Moneda monedaDe(double valor) {
    if (!std::isfinite(valor)) return 0;
    return Moneda(std::nearbyint(valor * double(kMonedaUnidad)));
}

Moneda monedaDe(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return 0;
    bool ok = false;
    const qint64 entero = valor.toLongLong(&ok);
    if (ok && (valor.metaType().id() == QMetaType::LongLong || valor.metaType().id() == QMetaType::Int))
        return entero * kMonedaUnidad;
    return monedaDe(valor.toDouble());
}

namespace {

// "123.4500" -> integer and four decimal digits of an amount, sign apart.
void partes(Moneda m, bool& negativo, quint64& entero, QString& decimales) {
    negativo = m < 0;
    const quint64 a = negativo ? quint64(-(m + 1)) + 1 : quint64(m);
    entero = a / quint64(kMonedaUnidad);
    // The four digits written straight, the zeros at the end left out (amounts are shown on every
    // load of a window: no formatting machinery for four digits).
    quint64 resto = a % quint64(kMonedaUnidad);
    char16_t digitos[4];
    for (int i = 3; i >= 0; --i, resto /= 10) digitos[i] = char16_t(u'0' + resto % 10);
    qsizetype n = 4;
    while (n > 0 && digitos[n - 1] == u'0') --n;
    decimales = QString(reinterpret_cast<const QChar*>(digitos), n);
}

} // namespace

QString literalMoneda(Moneda m) {
    bool negativo = false;
    quint64 entero = 0;
    QString decimales;
    partes(m, negativo, entero, decimales);
    QString t = (negativo ? QStringLiteral("-") : QString()) + QString::number(entero);
    if (!decimales.isEmpty()) t += QLatin1Char('.') + decimales;
    return t;
}

QString textoMoneda(Moneda m) {
    bool negativo = false;
    quint64 entero = 0;
    QString decimales;
    partes(m, negativo, entero, decimales);
    const QLocale loc;
    QString t = negativo ? loc.negativeSign() : QString();
    t += QString::number(entero);
    if (!decimales.isEmpty()) {
        t += loc.decimalPoint();
        t += decimales;
    }
    return t;
}

namespace {

// The plain forms a box holds ("1234", "-12.5", "0,75", "7."): read digit by digit into the
// amount, exactly what the double would round to; false for anything else (an exponent, more
// decimals than an amount keeps, more digits than a double holds exactly), which the double reads.
bool monedaSimple(QStringView t, Moneda& m) {
    if (t.isEmpty()) return false;
    qsizetype i = 0;
    const bool negativo = t.front() == QLatin1Char('-');
    if (negativo || t.front() == QLatin1Char('+')) i = 1;
    qint64 valor = 0;
    int digitos = 0, decimales = 0;
    bool punto = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++digitos > 15 || (punto && ++decimales > 4)) return false;
            valor = valor * 10 + (c - u'0');
        } else if ((c == u'.' || c == u',') && !punto) {
            punto = true;
        } else {
            return false;
        }
    }
    if (digitos == 0) return false;
    for (; decimales < 4; ++decimales) valor *= 10;
    m = negativo ? -valor : valor;
    return true;
}

} // namespace

Moneda monedaDeTexto(const QString& texto) {
    // A window reads its amount boxes on every change and every load: the plain forms skip the
    // double's general parser.
    if (Moneda m = 0; monedaSimple(QStringView(texto).trimmed(), m)) return m;
    QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? monedaDe(v) : 0;
}

Moneda productoMoneda(Moneda a, Moneda b) { return dividirPar(__int128(a) * b, kMonedaUnidad); }

Moneda redondearMoneda(Moneda m, int decimales) {
    if (decimales >= 4) return m;
    if (decimales < 0) decimales = 0;
    Moneda paso = 1;
    for (int i = decimales; i < 4; ++i) paso *= 10;
    return dividirPar(m, paso) * paso;
}

} // namespace tv
