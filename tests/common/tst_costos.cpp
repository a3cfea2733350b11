/*
 * Checks the cost and price arithmetic with tables of worked cases, without a database or the
 * system clock. Amounts enter as text, become Moneda values and are compared as text again, so the
 * expected figures are exact decimals. The first class prices a whole article row and checks the
 * formula text and the price class number; the second evaluates formula texts of that same shape;
 * the third goes from cost to sale price and back to the mark-up.
 */
#include "common/business/costos.h"
#include <QtTest/QtTest>
#include "support/tvtest.h"

using tv::Moneda;
using namespace tv::costos;

namespace {
Moneda m(const char* t) { return tv::monedaDeTexto(QString::fromLatin1(t)); }
// A fixed day handed to the calculation as today, so the dated cases give the same result whenever
// they run.
const QDate kHoy(2026, 3, 10);
// Day relative to kHoy in ISO form: dia(-1) is "2026-03-09" and dia(1) is "2026-03-11".
QString dia(int desplazamiento) { return kHoy.addDays(desplazamiento).toString(Qt::ISODate); }
} // namespace

// The cost of one row: the chain of discounts and surcharges on the class price, the dated
// discounts, the fixed additions and the rounding to the article decimals.
class TestCostoArticulo : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void costo_data() {
        QTest::addColumn<int>("clase");
        QTest::addColumn<QStringList>("d123");        // the supplier's discounts
        QTest::addColumn<QStringList>("dto49");       // Dto4..Dto9
        QTest::addColumn<QStringList>("rec");         // Rec1..Rec3
        QTest::addColumn<QStringList>("precios");     // precio1..precio3 (the rest 0)
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QString>("seguro");
        QTest::addColumn<QString>("impuestos");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("esperado");
        const QStringList sin{"0", "0", "0"}, sin6{"0", "0", "0", "0", "0", "0"};
        // Only Dto4 is set, a discount that depends on the dates: 95 means it applied and 100 that
        // it did not.
        const QStringList dto4{"5", "0", "0", "0", "0", "0"};
        // 100 + 5 + 2 = 107; the second price is a fixed addition here, not an alternative price.
        QTest::newRow("no steps: class price + P2 + taxes") << 1 << sin << sin6 << sin << QStringList{"100", "5", "0"} << ""
                                                            << "" << "0" << "2" << 2 << "107";
        // With a class price of 0 the discount and the insurance have nothing to work on, which
        // leaves 5 + 2 = 7.
        QTest::newRow("class price zero: P2 + taxes only") << 1 << QStringList{"10", "0", "0"} << sin6 << sin
                                                           << QStringList{"0", "5", "0"} << "" << "" << "10" << "2" << 2 << "7";
        // Each discount works on what the one before left: 100, 90, 81. Adding the percentages
        // would give 80.
        QTest::newRow("10 and 10 on 100 compound to 81") << 1 << QStringList{"10", "10", "0"} << sin6 << sin
                                                         << QStringList{"100", "0", "0"} << "" << "" << "0" << "0" << 2 << "81";
        // The surcharge is taken on the discounted 81, so 81 + 8.1 = 89.1.
        QTest::newRow("surcharge after the discounts, on 81") << 1 << QStringList{"10", "10", "0"} << sin6 << QStringList{"10", "0", "0"}
                                                              << QStringList{"100", "0", "0"} << "" << "" << "0" << "0" << 2 << "89.1";
        // The base is the third price, 50, less 20 percent; the 1 in the first price must not
        // enter.
        QTest::newRow("class 3 is priced like the others") << 3 << QStringList{"0", "0", "20"} << sin6 << sin
                                                           << QStringList{"1", "0", "50"} << "" << "" << "0" << "0" << 2 << "40";
        // Both ends of the period are inclusive.
        QTest::newRow("dated: today to today applies") << 1 << sin << dto4 << sin << QStringList{"100", "0", "0"} << dia(0) << dia(0)
                                                       << "0" << "0" << 2 << "95";
        QTest::newRow("dated: with a time of day at midnight") << 1 << sin << dto4 << sin << QStringList{"100", "0", "0"}
                                                               << dia(0) + " 00:00:00" << dia(0) + " 00:00:00" << "0" << "0" << 2 << "95";
        QTest::newRow("dated: ended yesterday") << 1 << sin << dto4 << sin << QStringList{"100", "0", "0"} << dia(-5) << dia(-1)
                                                << "0" << "0" << 2 << "100";
        QTest::newRow("dated: starts tomorrow") << 1 << sin << dto4 << sin << QStringList{"100", "0", "0"} << dia(1) << dia(5)
                                                << "0" << "0" << 2 << "100";
        // A blank counts as empty, and a period with neither end is always in force.
        QTest::newRow("dated: both ends empty applies") << 1 << sin << dto4 << sin << QStringList{"100", "0", "0"} << " " << ""
                                                        << "0" << "0" << 2 << "95";
        // A period with a single end is not read as open-ended: the discount is left out.
        QTest::newRow("dated: one end only") << 1 << sin << dto4 << sin << QStringList{"100", "0", "0"} << dia(-1) << ""
                                             << "0" << "0" << 2 << "100";
        QTest::newRow("dated: not a date") << 1 << sin << dto4 << sin << QStringList{"100", "0", "0"} << dia(-1) << "abc"
                                           << "0" << "0" << 2 << "100";
        // The ends are not swapped, so a period running from tomorrow to yesterday contains no
        // day.
        QTest::newRow("dated: ends reversed around today") << 1 << sin << dto4 << sin << QStringList{"100", "0", "0"} << dia(1)
                                                           << dia(-1) << "0" << "0" << 2 << "100";
        // The fourth entry is Dto7. It applies although the period ended yesterday.
        QTest::newRow("Dto7..Dto9 ignore the dates") << 1 << sin << QStringList{"0", "0", "0", "5", "0", "0"} << sin
                                                     << QStringList{"100", "0", "0"} << dia(-5) << dia(-1) << "0" << "0" << 2 << "95";
        // The dates are empty, so Dto5 is in force and only its sign keeps it out; taken as a step
        // it would raise the cost to 105.
        QTest::newRow("negative discount and surcharge add no step") << 1 << sin << QStringList{"0", "-5", "0", "0", "0", "0"}
                                                                     << QStringList{"0", "-3", "0"} << QStringList{"100", "0", "0"}
                                                                     << "" << "" << "0" << "0" << 2 << "100";
        // Insurance is 2 percent of the full 150, which is 3, added to the discounted 75. Taken on
        // the 75 it would give 76.5.
        QTest::newRow("insurance 2% of 150 whatever the discounts") << 1 << QStringList{"50", "0", "0"} << sin6 << sin
                                                                    << QStringList{"150", "0", "0"} << "" << "" << "2" << "0" << 2 << "78";
        // One percent of 10.0025 is 0.100025, which is cut back to 0.1 before it is added.
        QTest::newRow("insurance to three decimals") << 1 << sin << sin6 << sin << QStringList{"10.0025", "0", "0"} << "" << ""
                                                     << "1" << "0" << 4 << "10.1025";
        // 10.565 lies exactly halfway and goes to the even 10.56; rounding halves up would give
        // 10.57.
        QTest::newRow("decimals: halves to even") << 1 << sin << sin6 << sin << QStringList{"10.565", "0", "0"} << "" << ""
                                                  << "0" << "0" << 2 << "10.56";
        // Taken literally, 0 decimals would give 11.
        QTest::newRow("decimals 0 mean 2") << 1 << sin << sin6 << sin << QStringList{"10.5551", "0", "0"} << "" << ""
                                           << "0" << "0" << 0 << "10.56";
        // 3 percent of 10.01 is 0.3003, leaving 9.7097, which is 9.710 to three decimals and
        // prints without the final zero.
        QTest::newRow("decimals 3") << 1 << QStringList{"3", "0", "0"} << sin6 << sin << QStringList{"10.01", "0", "0"} << "" << ""
                                    << "0" << "0" << 3 << "9.71";
    }
    // clang-format on
    void costo() {
        QFETCH(int, clase);
        QFETCH(QStringList, d123);
        QFETCH(QStringList, dto49);
        QFETCH(QStringList, rec);
        QFETCH(QStringList, precios);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QString, seguro);
        QFETCH(QString, impuestos);
        QFETCH(int, decimales);
        QFETCH(QString, esperado);
        FilaCosto f;
        f.FhDtoDesde = desde;
        f.FhDtoHasta = hasta;
        // Index 0 is Dto4 and index 5 is Dto9; the supplier's three discounts are not part of the
        // row and are passed as separate arguments.
        for (int i = 0; i < 6; ++i) f.Dto[size_t(i)] = tv::monedaDeTexto(dto49[i]);
        for (int i = 0; i < 3; ++i) f.Rec[size_t(i)] = tv::monedaDeTexto(rec[i]);
        for (int i = 0; i < 3; ++i) f.Precio[size_t(i)] = tv::monedaDeTexto(precios[i]);
        f.PorcSeguro = tv::monedaDeTexto(seguro);
        f.Impuestos = tv::monedaDeTexto(impuestos);
        // A figure that no case expects, so the last check can pass only if the call replaced it.
        Moneda actual = m("999");
        const Moneda costo = CalcularCostoArticulo(f, clase, tv::monedaDeTexto(d123[0]), tv::monedaDeTexto(d123[1]),
                                                   tv::monedaDeTexto(d123[2]), decimales, actual, kHoy);
        QCOMPARE(tv::literalMoneda(costo), esperado);
        QCOMPARE(actual, costo); // the run's current cost moves on to this row's
    }

    // The formula text that a row's steps make (plain numbers, "." decimals, one blank after each).
    void formula() {
        // Discounts are written as %- and surcharges as %+, in that order, and a zero makes no
        // step. The trailing blank belongs to the expected text.
        QCOMPARE(FormulaCosto(1, {m("10"), m("5"), 0, 0, 0, 0, 0, 0, 0}, {m("3"), 0, 0}), QString("<CLASE1>%-10 %-5 %+3 "));
        // The last of the nine discounts follows the first directly, since the zeros between them
        // leave no gap.
        QCOMPARE(FormulaCosto(2, {m("2.5"), 0, 0, 0, 0, 0, 0, 0, m("1.25")}, {0, 0, 0}), QString("<CLASE2>%-2.5 %-1.25 "));
        // Without steps only the start name remains, with no blank after it.
        QCOMPARE(FormulaCosto(4, {}, {}), QString("<CLASE4>"));
    }

    // clang-format off
    void clase_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("clase");
        // Only the whole numbers 1 to 8 are classes; 0 is the answer for everything else in this
        // table.
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("8 with blanks") << " 8 " << 8;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("9") << "9" << 0;
        // One blank is what Cfg returns for a missing key, so that result can be passed on without
        // a test.
        QTest::newRow("missing setting (one blank)") << " " << 0;
        QTest::newRow("not a number") << "A" << 0;
        // Refused instead of being rounded to 1 or 2.
        QTest::newRow("decimal") << "1.5" << 0;
    }
    // clang-format on
    void clase() {
        QFETCH(QString, texto);
        QFETCH(int, clase);
        QCOMPARE(ClaseDePrecio(texto), clase);
    }
};
TV_TEST(TestCostoArticulo)

// The formula evaluator's operators, start names and roundings.
class TestEvaluarFormulaCosto : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void evaluar_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("plus") << "<CLASE1>+5" << "105";
        // (100 - 5) * 2 = 190; the usual precedence would give 90.
        QTest::newRow("left to right, no precedence, blanks and case") << "< clase1 > - 5 * 2" << "190";
        QTest::newRow("divide to four decimals") << "<CLASE1>/3" << "33.3333";
        // Both operands are rounded to whole numbers first, halves to even: 10.5 becomes 10 and
        // 2.5 becomes 2, so the quotient is 5. Dividing the unrounded values would give 4.
        QTest::newRow("whole quotient of rounded operands") << "<CLASE4>\\2.5" << "5";
        // Each percentage is of the running value: 100 - 10 = 90, then 90 + 9 = 99.
        QTest::newRow("discount then surcharge") << "<CLASE1>%-10%+10" << "99";
        // Half of 0.0003 is 0.00015, which rounds to 0.0002 at four decimals, so 0.0001 is left.
        QTest::newRow("step amount halves to even") << "<CLASE3>%-50" << "0.0001";
        QTest::newRow("currency product") << "<CLASE1>*1.5" << "150";
        QTest::newRow("a name as operand") << "<CLASE1>+<clase2>" << "107";
        QTest::newRow("COSTO is the run's last cost") << "<COSTO>%-10" << "45";
        // An unknown name ends in 0, not in 5: the steps are not applied to it.
        QTest::newRow("unknown start name") << "<CLASE9>+5" << "0";
        QTest::newRow("no angle brackets") << "CLASE1+5" << "0";
        // CLASE5 is a known name with the value 0, and the result is again 0 and not 5.
        QTest::newRow("start value zero skips the steps") << "<CLASE5>+5" << "0";
        QTest::newRow("trailing zero operand ends") << "<CLASE1>+0" << "100";
        QTest::newRow("no steps") << "<CLASE2>" << "7";
        // The second sign belongs to the number, so this adds -5.
        QTest::newRow("negative operand") << "<CLASE1>+-5" << "95";
    }
    // clang-format on
    void evaluar() {
        QFETCH(QString, formula);
        QFETCH(QString, esperado);
        // Values of CLASE1 to CLASE8 in order; the 50 passed below is what COSTO stands for.
        const std::array<Moneda, 8> p{m("100"), m("7"), m("0.0003"), m("10.5"), 0, 0, 0, 0};
        QCOMPARE(tv::literalMoneda(EvaluarFormulaCosto(formula, p, m("50"))), esperado);
    }
};
TV_TEST(TestEvaluarFormulaCosto)

// The sale price from a cost and a mark-up, and the mark-up a final price means.
class TestCalPorcUtilidad : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void utilidad_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("utilidad");
        QTest::addColumn<QString>("final");
        // Chooses the direction: false gives a price from base and mark-up, true gives the mark-up
        // percentage that a final price means.
        QTest::addColumn<bool>("calUtilidad");
        QTest::addColumn<bool>("conIva");
        QTest::addColumn<QString>("tasa");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("esperado");
        // The rate of 21 is ignored because conIva is false.
        QTest::newRow("price, no VAT") << "100" << "30" << "0" << false << false << "21" << 2 << "130";
        // 100 plus 30 percent is 130, and 130 * 1.21 = 157.3.
        QTest::newRow("price with VAT 21") << "100" << "30" << "0" << false << true << "21" << 2 << "157.3";
        // A mark-up of 0 returns the cost before VAT is considered, so the result is 100 and not
        // 121.
        QTest::newRow("utility 0 is the cost, VAT or not") << "100" << "0" << "0" << false << true << "21" << 2 << "100";
        QTest::newRow("negative utility") << "100" << "-10" << "0" << false << false << "0" << 2 << "90";
        // 33.3333 * 1.1 = 36.66663 keeps four decimals: the decimals argument of 2 does not round
        // the price.
        QTest::newRow("price to four decimals") << "33.3333" << "10" << "0" << false << false << "0" << 2 << "36.6666";
        // The gain of 20 is measured against the base: 20 / 80 is 25 percent, not 20 percent of
        // the price.
        QTest::newRow("utility, no VAT") << "80" << "0" << "100" << true << false << "0" << 2 << "25";
        // 121 without its VAT is 100, the same as the base, so no mark-up remains.
        QTest::newRow("utility, VAT 21") << "100" << "0" << "121" << true << true << "21" << 2 << "0";
        // A base of 0 cannot be divided by, so a price above it counts as 100 percent; the next
        // case shows 0 when the price is 0 too.
        QTest::newRow("utility, base 0, final 50") << "0" << "0" << "50" << true << false << "0" << 2 << "100";
        QTest::newRow("utility, base 0, final 0") << "0" << "0" << "0" << true << false << "0" << 2 << "0";
        // The net price is rounded before the comparison: 100 / 1.21 becomes 82.64, which is 17.36
        // percent below 100.
        QTest::newRow("utility, net to 2 decimals") << "100" << "0" << "100" << true << true << "21" << 2 << "-17.36";
        QTest::newRow("utility, decimals 0 mean 2") << "100" << "0" << "100" << true << true << "21" << 0 << "-17.36";
        // With four decimals the net price is 82.6446, hence -17.3554; here the decimals argument
        // does change the result.
        QTest::newRow("utility, net to 4 decimals") << "100" << "0" << "100" << true << true << "21" << 4 << "-17.3554";
    }
    // clang-format on
    void utilidad() {
        QFETCH(QString, base);
        QFETCH(QString, utilidad);
        QFETCH(QString, final);
        QFETCH(bool, calUtilidad);
        QFETCH(bool, conIva);
        QFETCH(QString, tasa);
        QFETCH(int, decimales);
        QFETCH(QString, esperado);
        const Moneda r = CalPorcUtilidad(tv::monedaDeTexto(base), tv::monedaDeTexto(utilidad), tv::monedaDeTexto(final),
                                         calUtilidad, conIva, tv::monedaDeTexto(tasa), decimales);
        QCOMPARE(tv::literalMoneda(r), esperado);
    }
};
TV_TEST(TestCalPorcUtilidad)

#include "tst_costos.moc"
