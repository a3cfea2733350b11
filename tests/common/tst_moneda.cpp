#include "common/text/moneda.h"
#include <QtTest/QtTest>
#include "support/tvtest.h"

// The amount of a number text: the plain forms a box holds are read digit by digit, the rest as a
// double; both must give the same amount for what either reads.
class TestMonedaDeTexto : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void lectura_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("whole number") << "1234" << "1234";
        QTest::newRow("comma decimal, blanks around") << "  12,5 " << "12.5";
        QTest::newRow("signs") << "-0.75" << "-0.75";
        QTest::newRow("plus sign") << "+3" << "3";
        QTest::newRow("point only at the end") << "7." << "7";
        QTest::newRow("no whole part") << ".5" << "0.5";
        QTest::newRow("leading zeros") << "00012" << "12";
        QTest::newRow("four decimals kept") << "1.2345" << "1.2345";
        QTest::newRow("a fifth decimal rounds") << "1.23456" << "1.2346";
        QTest::newRow("exponent") << "1e3" << "1000";
        QTest::newRow("fifteen digits") << "12345678901.2345" << "12345678901.2345";
        QTest::newRow("more digits than fifteen") << "0000000000000012.5" << "12.5";
        QTest::newRow("two separators") << "1,234.5" << "0";
        QTest::newRow("sign alone") << "-" << "0";
        QTest::newRow("point alone") << "." << "0";
        QTest::newRow("blank") << "   " << "0";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("letters") << "12a" << "0";
        QTest::newRow("thousands with blank") << "1 234" << "0";
    }
    // clang-format on
    void lectura() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(tv::literalMoneda(tv::monedaDeTexto(texto)), esperado);
    }
};
TV_TEST(TestMonedaDeTexto)

#include "tst_moneda.moc"
