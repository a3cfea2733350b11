/*
 * Turns typed text into numbers. leerImporte drops blanks and the dollar sign, takes off the sign,
 * splits the rest into whole and decimal digits and joins them with integer arithmetic, so no
 * floating-point error enters an amount. validGrouping settles what the second separator means,
 * and allDigits then refuses anything but plain digits.
 */
#include "common/text/texto.h"
#include "platform/util.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace tv::texto {

// nearbyint follows the current rounding mode, which is ties to even unless the program changes
// it.
qint64 ValEntero(const QString& s) { return static_cast<qint64>(std::nearbyint(tv::val(s))); }

namespace {

// Looks at group lengths only; allDigits checks the characters later. "1234.5" fails on its
// four-character first group and "0.125" on its lone zero, so the caller reads both as decimals.
bool validGrouping(const QString& intPart, QChar sep) {
    const QStringList groups = intPart.split(sep);
    if (groups.size() < 2) return false;
    const QString& first = groups.first();
    if (first.isEmpty() || first.size() > 3 || first == QLatin1String("0")) return false;
    for (int i = 1; i < groups.size(); ++i)
        if (groups.at(i).size() != 3) return false;
    return true;
}

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (!(c.isDigit() && c.unicode() < 128)) return false;
    return true;
}

} // namespace

bool leerImporte(const QString& text, qint64* out) {
    if (out) *out = 0;
    const QLocale loc;
    const QChar dp = loc.decimalPoint().isEmpty() ? QLatin1Char('.') : loc.decimalPoint().at(0);
    QChar gp = loc.groupSeparator().isEmpty() ? QChar() : loc.groupSeparator().at(0);
    // Blanks are stripped below, so a blank separator could never be found; the other one of comma
    // and period takes its place.
    if (gp.isNull() || gp == dp || gp.isSpace()) gp = dp == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');

    QString t;
    for (QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('$')) continue;
        t += c;
    }
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    else if (t.endsWith(QLatin1Char('-'))) {
        negative = !negative;
        t.chop(1);
    }
    if (t.isEmpty()) return false;

    QString intPart, fracPart;
    const int dpCount = int(t.count(dp));
    if (dpCount > 1) return false;
    if (dpCount == 1) {
        const int at = int(t.indexOf(dp));
        intPart = t.left(at);
        fracPart = t.mid(at + 1);
        if (intPart.contains(gp)) {
            if (!validGrouping(intPart, gp)) return false;
            intPart.remove(gp);
        }
    } else if (t.contains(gp)) {
        if (validGrouping(t, gp)) {
            intPart = t;
            intPart.remove(gp);
        } else if (t.count(gp) == 1) {
            const int at = int(t.indexOf(gp));
            intPart = t.left(at);
            fracPart = t.mid(at + 1);
        } else {
            return false;
        }
    } else {
        intPart = t;
    }
    if (intPart.isEmpty() && fracPart.isEmpty()) return false;
    // An empty part passes, which is what lets ".5" or "5." through.
    if (!allDigits(intPart) || !allDigits(fracPart)) return false;
    // Leading zeros carry nothing; beyond fifteen whole digits the amount does not fit.
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0'))) intPart.remove(0, 1);
    if (intPart.size() > 15) return false;

    qint64 whole = intPart.isEmpty() ? 0 : intPart.toLongLong();
    const QString four = (fracPart + QStringLiteral("0000")).left(4);
    qint64 frac = four.toLongLong();
    // Ties to even on the fifth decimal and beyond.
    const QString rest = fracPart.mid(4);
    if (!rest.isEmpty()) {
        const int first = rest.at(0).digitValue();
        const bool moreAfter = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        // "0.12345" stays at 1234 (even), "0.12355" goes from 1235 to 1236, and "0.123451" goes up
        // because a digit follows the 5.
        if (first > 5 || (first == 5 && (moreAfter || (frac % 2) == 1))) ++frac;
    }
    // A rounded frac of 10000 carries by itself: "1.99996" gives 10000 + 10000 = 20000.
    qint64 v = whole * 10000 + frac;
    if (negative) v = -v;
    if (out) *out = v;
    return true;
}

} // namespace tv::texto
