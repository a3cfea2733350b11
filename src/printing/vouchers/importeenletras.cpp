// Amounts in words, as the vouchers print their total.
#include "printing/vouchers/datosimpresion.h"
#include "common/text/helpers.h"
#include <QLocale>
#include <cmath>

namespace tv::ModGlobal {

namespace {

const char* const kUnidades[] = {"", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
const char* const kDecenas[] = {"",          "diez",    "veinte",  "treinta", "cuarenta",
                                "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
// The tens that take the units after them: "dieci" + "seis", "treinta y " + "un".
const char* const kDecenasUnidas[] = {"",           "dieci",      "veinti",     "treinta y ", "cuarenta y ", "cincuenta y ",
                                      "sesenta y ", "setenta y ", "ochenta y ", "noventa y "};
const char* const kCentenas[] = {"",           "ciento",      "doscientos",  "trescientos", "cuatrocientos",
                                 "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};
const char* const kOnceAQuince[] = {"once", "doce", "trece", "catorce", "quince"};

bool soloDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

// The words of three digits ("000" gives none).
QString palabrasGrupo(const QString& g) {
    const int c = g.at(0).digitValue(), d = g.at(1).digitValue(), u = g.at(2).digitValue();
    const QString centena = g == QLatin1String("100") ? QStringLiteral("cien") : QString::fromLatin1(kCentenas[c]);
    QString resto;
    if (u == 0) resto = QString::fromLatin1(kDecenas[d]);
    else if (d == 1 && u <= 5) resto = QString::fromLatin1(kOnceAQuince[u - 1]);
    else resto = QString::fromLatin1(kDecenasUnidas[d]) + QString::fromLatin1(kUnidades[u]);
    return centena + QLatin1Char(' ') + resto;
}

// Whether a whole number written in digits (no leading zeros) is above a limit.
bool mayorQue(const QString& digitos, qulonglong limite) {
    if (digitos.size() > 18) return true;
    return digitos.toULongLong() > limite;
}

// The digits plus one ("999" gives "1000").
QString masUno(QString digitos) {
    for (int i = digitos.size() - 1; i >= 0; --i) {
        if (digitos.at(i) != QLatin1Char('9')) {
            digitos[i] = QChar(digitos.at(i).unicode() + 1);
            return digitos;
        }
        digitos[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digitos;
}

} // namespace

QString EnteroEnLetras(QString Texto) {
    Texto.remove(QLatin1Char(' '));
    // The digits of the absolute value, without leading zeros ("" for zero), and the sign.
    bool negativo = false;
    QString digitos;
    QString sinSigno = Texto;
    if (sinSigno.startsWith(QLatin1Char('-')) || sinSigno.startsWith(QLatin1Char('+'))) {
        negativo = sinSigno.startsWith(QLatin1Char('-'));
        sinSigno.remove(0, 1);
    }
    if (soloDigitos(sinSigno)) {
        // Read digit by digit: a whole part longer than a double holds keeps its last digits.
        digitos = sinSigno;
    } else {
        bool ok = false;
        double valor = QLocale().toDouble(Texto, &ok);
        if (!ok) valor = 0;
        negativo = valor < 0;
        const double a = std::floor(std::fabs(valor));
        digitos = a >= 1 ? QString::number(a, 'f', 0) : QString();
    }
    while (digitos.startsWith(QLatin1Char('0'))) digitos.remove(0, 1);
    if (digitos.isEmpty()) return QStringLiteral("cero"); // no "menos" for -0,50 either

    const QString doce = (QString(12, QLatin1Char('0')) + digitos).right(12);
    // Group 1 the units, 2 the thousands, 3 the millions, 4 the thousands of millions.
    QString grupos[5];
    for (int g = 1; g <= 4; ++g) grupos[g] = doce.mid(12 - 3 * g, 3);
    const QLatin1String ceros("000");
    int superior = 1;
    for (int g = 4; g >= 1; --g)
        if (grupos[g] != ceros) {
            superior = g;
            break;
        }
    const bool unMillon = mayorQue(digitos, 999999) && !mayorQue(digitos, 1999999);

    QString texto;
    for (int g = 1; g <= superior; ++g) {
        // "un millon" stands for the millions group of 1,000,000 to 1,999,999.
        const QString palabras = g == 3 && unMillon ? QString() : palabrasGrupo(grupos[g]);
        texto.prepend(palabras + QLatin1Char(' '));
        if (g == 1 && grupos[2] != ceros) texto.prepend(QStringLiteral(" mil "));
        if (g == 2 && mayorQue(digitos, 999999))
            texto.prepend(unMillon ? QStringLiteral("un millon ") : QStringLiteral(" millones "));
        if (g == 3 && grupos[4] != ceros) texto.prepend(QStringLiteral(" mil "));
    }
    texto = texto.simplified();
    if (negativo) texto.prepend(QStringLiteral("menos "));
    return texto.trimmed();
}

QString ImporteEnLetras(QString Importe, const QVariant& Ancho, const QString& PalabraMoneda, const QString& PalabraCentavos) {
    Q_UNUSED(Ancho)
    Q_UNUSED(PalabraCentavos)
    Importe.remove(QLatin1Char(' '));
    const QString separador = SeparadorDecimal();
    const QString moneda = PalabraMoneda.trimmed().isEmpty() ? QStringLiteral(" ")
                                                             : QLatin1Char(' ') + PalabraMoneda.trimmed() + QLatin1Char(' ');

    QString entero = Importe;
    int centavos = 0;
    const int p = Importe.indexOf(separador);
    const bool hayDecimales = p >= 0;
    if (hayDecimales) {
        entero = Importe.left(p);
        const QString tres = (Importe.mid(p + separador.size()) + QStringLiteral("000")).left(3);
        bool ok = false;
        centavos = tres.left(2).toInt(&ok);
        if (!ok) centavos = 0;
        // Half away from zero, as the printed figure rounds: the third decimal 5 or more goes up.
        if (ok && tres.at(2).isDigit() && tres.at(2).digitValue() >= 5) ++centavos;
        if (centavos == 100) {
            centavos = 0;
            QString signo, digitos = entero;
            if (digitos.startsWith(QLatin1Char('-')) || digitos.startsWith(QLatin1Char('+'))) {
                signo = digitos.left(1);
                digitos.remove(0, 1);
            }
            if (digitos.isEmpty()) digitos = QStringLiteral("0");
            if (soloDigitos(digitos)) entero = signo + masUno(digitos);
        }
    }

    const QString palabras = EnteroEnLetras(entero);
    QString resultado;
    if (hayDecimales && centavos >= 1) {
        resultado = palabras + moneda + QStringLiteral("con ") + QStringLiteral("%1").arg(centavos, 2, 10, QLatin1Char('0')) +
                    QStringLiteral("/100");
        while (resultado.endsWith(QLatin1Char(' '))) resultado.chop(1);
    } else {
        resultado = palabras + moneda;
        while (resultado.endsWith(QLatin1Char(' '))) resultado.chop(1);
        resultado += QStringLiteral(" con 00/100");
    }
    return resultado;
}

} // namespace tv::ModGlobal
