/*
 * Works out an article's cost and converts between margin and final price, in amounts of four
 * decimals. CalcularCostoArticulo gathers discounts and surcharges, FormulaCosto writes them as a
 * text formula that starts from the class price, and EvaluarFormulaCosto reads that text back.
 * Nothing is kept between calls; the running cost travels in costoActual, which the calculation
 * overwrites.
 */
#include "common/business/costos.h"
#include "common/text/fechas.h"
#include <QDateTime>
#include <cmath>

namespace tv::costos {

namespace {

// A double as the old platform's currency conversion takes it: through its 15-digit text.
Moneda monedaPorTexto(double v) {
    // An infinite or NaN result becomes 0 instead of reaching the text conversion.
    if (!std::isfinite(v)) return 0;
    return monedaDeTexto(QString::number(v, 'g', 15));
}

// Zero or less means two decimals; more than four is cut to the four an amount can hold.
int decimalesEfectivos(int decimales) {
    if (decimales <= 0) return 2;
    return decimales > 4 ? 4 : decimales;
}

struct Operador {
    qsizetype pos = -1;
    QString texto;
};

// The leftmost operator of `t` at or after `desde` (a "%" counts only as "%+" or "%-").
Operador primerOperador(const QString& t, qsizetype desde) {
    for (qsizetype i = desde; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('%')) {
            if (i + 1 < t.size() && (t.at(i + 1) == QLatin1Char('+') || t.at(i + 1) == QLatin1Char('-'))) return {i, t.mid(i, 2)};
            continue;
        }
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/') ||
            c == QLatin1Char('\\'))
            return {i, QString(c)};
    }
    return {};
}

// The value of a start name; names other than COSTO and CLASE1..CLASE8 are worth 0.
bool valorDeNombre(const QString& nombre, const std::array<Moneda, 8>& precios, Moneda costoActual, Moneda& valor) {
    // The comparison is case-sensitive, so callers pass the name in upper case. When it returns
    // false, valor keeps what it held.
    if (nombre == QLatin1String("COSTO")) {
        valor = costoActual;
        return true;
    }
    if (nombre.size() == 6 && nombre.startsWith(QLatin1String("CLASE"))) {
        const int n = nombre.at(5).digitValue();
        if (n >= 1 && n <= 8) {
            valor = precios[size_t(n - 1)];
            return true;
        }
    }
    return false;
}

Moneda aplicar(const QString& op, Moneda a, Moneda b) {
    if (op == QLatin1String("+")) return a + b;
    if (op == QLatin1String("-")) return a - b;
    if (op == QLatin1String("*")) return productoMoneda(a, b);
    if (op == QLatin1String("/")) return b == 0 ? 0 : monedaDe(dobleDe(a) / dobleDe(b));
    if (op == QLatin1String("\\")) {
        const Moneda ea = dividirPar(a, kMonedaUnidad), eb = dividirPar(b, kMonedaUnidad);
        return eb == 0 ? 0 : (ea / eb) * kMonedaUnidad;
    }
    // %+ and %-: the step amount is A x B over 100, to four decimals.
    const Moneda paso = dividirPar(productoMoneda(a, b), 100);
    return op == QLatin1String("%+") ? a + paso : a - paso;
}

} // namespace

int ClaseDePrecio(const QString& texto) {
    bool ok = false;
    const int c = texto.trimmed().toInt(&ok);
    return ok && c >= 1 && c <= 8 ? c : 0;
}

// With two readable dates, today's midnight must lie between them, both ends included. Two blank
// texts mean no time limit, while a single date or an unreadable one turns the discounts off.
bool AplicanDtosFechados(const QString& desde, const QString& hasta, const QDate& hoy) {
    const QDateTime d = LeerFecha(desde.trimmed()), h = LeerFecha(hasta.trimmed());
    if (d.isValid() && h.isValid()) {
        const QDateTime hoy0(hoy, QTime(0, 0));
        return h >= d && d <= hoy0 && h >= hoy0;
    }
    return desde.trimmed().isEmpty() && hasta.trimmed().isEmpty();
}

// The steps chain, each on the result of the one before: 100 with discounts of 10 and 5 goes to 90
// and then 85.5. Amounts of zero or less add no step.
QString FormulaCosto(int clase, const std::array<Moneda, 9>& descuentos, const std::array<Moneda, 3>& recargos) {
    QString f = QStringLiteral("<CLASE%1>").arg(clase);
    for (Moneda d : descuentos)
        if (d > 0) f += QStringLiteral("%-") + literalMoneda(d) + QLatin1Char(' ');
    for (Moneda r : recargos)
        if (r > 0) f += QStringLiteral("%+") + literalMoneda(r) + QLatin1Char(' ');
    return f;
}

Moneda EvaluarFormulaCosto(const QString& formula, const std::array<Moneda, 8>& precios, Moneda costoActual) {
    QString t = formula;
    t.remove(QLatin1Char(' '));
    const qsizetype abre = t.indexOf(QLatin1Char('<')), cierra = t.indexOf(QLatin1Char('>'));
    if (abre < 0 || cierra < 0) return 0;
    Moneda valor = 0;
    valorDeNombre(t.mid(abre + 1, cierra - abre - 1).trimmed().toUpper(), precios, costoActual, valor);
    // A start worth 0, whether from an unknown name or an empty price, ends here, so later
    // additions cannot give a cost by themselves.
    if (valor == 0) return 0;

    QString resto = t.mid(cierra + 1);
    // Strictly left to right, with no precedence: <CLASE1>+10*2 at a price of 100 gives 110 and
    // then 220.
    for (;;) {
        const Operador op = primerOperador(resto, 0);
        if (op.pos < 0) return valor;
        const QString oper = op.texto.toUpper();
        resto = resto.mid(op.pos + op.texto.size());

        // An operand may itself be a name in angle brackets: it stands for that name's value.
        if (resto.startsWith(QLatin1Char('<'))) {
            const qsizetype fin = resto.indexOf(QLatin1Char('>'), 2);
            if (fin > 0) {
                const QString nombre = resto.left(fin + 1);
                Moneda v = 0;
                // The replacement covers every later occurrence of the same name in the rest of
                // the formula too.
                if (valorDeNombre(nombre.mid(1, nombre.size() - 2).toUpper(), precios, costoActual, v))
                    resto.replace(nombre, literalMoneda(v), Qt::CaseInsensitive);
            }
        }

        // A sign that opens the operand belongs to it.
        const Operador sig = primerOperador(resto, 1);
        const QString operando = sig.pos < 0 ? resto : resto.left(sig.pos);
        const Moneda b = monedaDeTexto(operando);
        // A last operand that reads as 0 leaves the value as it stands, so a trailing operator
        // does no harm.
        if (sig.pos < 0 && b == 0) return valor;
        valor = aplicar(oper, valor, b);
        resto = sig.pos < 0 ? QString() : resto.mid(sig.pos);
    }
}

// clase must be 1 to 8 because it indexes the prices unchecked; the 0 ClaseDePrecio gives for bad
// text has to be stopped by the caller.
Moneda CalcularCostoArticulo(const FilaCosto& fila, int clase, Moneda d1, Moneda d2, Moneda d3, int decimales,
                             Moneda& costoActual, const QDate& hoy) {
    const bool fechados = AplicanDtosFechados(fila.FhDtoDesde, fila.FhDtoHasta, hoy);
    std::array<Moneda, 9> dtos{d1, d2, d3};
    // The row's discounts follow the three passed in, and its first three count only while the
    // dates apply.
    for (size_t i = 0; i < fila.Dto.size(); ++i) dtos[i + 3] = (i < 3 && !fechados) ? 0 : fila.Dto[i];

    const Moneda pc = fila.Precio[size_t(clase - 1)];
    const Moneda v = EvaluarFormulaCosto(FormulaCosto(clase, dtos, fila.Rec), fila.Precio, costoActual);
    // Insurance is a share of the class price itself, to three decimals.
    Moneda seguro = 0;
    // Two four-decimal factors are multiplied, so the wide type keeps the product from
    // overflowing. The division leaves thousandths and the final 10 restores four decimals: 50 at
    // 2% is 1000 thousandths, that is 1.
    if (fila.PorcSeguro > 0) seguro = dividirPar(__int128(pc) * fila.PorcSeguro, __int128(100) * 100000) * 10;
    costoActual = redondearMoneda(v + fila.Precio[1] + seguro + fila.Impuestos, decimalesEfectivos(decimales));
    return costoActual;
}

// pCalUtilidad picks the direction: true gets the margin from pFinal, false the price from
// pUtilidad. With VAT at 21, a base of 100 and a margin of 30 give 157.3, and 157.3 gives back 30.
Moneda CalPorcUtilidad(Moneda pBase, Moneda pUtilidad, Moneda pFinal, bool pCalUtilidad, bool conIva, Moneda tasa,
                       int cantidadDecimales) {
    const double iva = conIva ? 1.0 + dobleDe(tasa) / 100.0 : 1.0;
    if (!pCalUtilidad) {
        if (pUtilidad == 0) return pBase;
        return monedaPorTexto(dobleDe(pBase) * (1.0 + dobleDe(pUtilidad) / 100.0) * iva);
    }
    // Without a positive base there is nothing to divide by, so the margin is set at 100 for a
    // positive price and 0 otherwise.
    if (pBase <= 0) return pFinal > 0 ? 100 * kMonedaUnidad : 0;
    if (!conIva) return monedaPorTexto((dobleDe(pFinal) / dobleDe(pBase) - 1.0) * 100.0);
    // The net price is rounded before the margin is taken, so cantidadDecimales can change the
    // resulting percentage.
    const Moneda neto = redondearMoneda(monedaPorTexto(dobleDe(pFinal) / iva), decimalesEfectivos(cantidadDecimales));
    return monedaPorTexto((dobleDe(neto) / dobleDe(pBase) - 1.0) * 100.0);
}

bool TasaGeneral(const QString& texto, Moneda& tasa) {
    QString t = texto.trimmed();
    // A comma counts as the decimal sign, so "10,5" reads as 10.5, but "1.234,5" ends up with two
    // points and fails. On failure tasa is left as it was.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valor = t.toDouble(&ok);
    if (ok) tasa = monedaDe(valor);
    return ok;
}

} // namespace tv::costos
