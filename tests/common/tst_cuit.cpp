/*
 * Table-driven checks of two helpers for Argentine tax numbers: tv::CuitValido, which judges a
 * typed number, and tv::EsNombreDocumentoCUIT, which judges a document type's name. Qt Test runs
 * each slot once per row of its matching _data slot, so a new case needs only a new row. The rows
 * share no state and can run in any order.
 */
#include "support/tvtest.h"
#include "common/business/cuit.h"

class TestCuit : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void checkDigit_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valid");
        // valid numbers, as clerks type them
        QTest::newRow("person with hyphens") << "20-12345678-6" << true;
        // Weights 5,4,3,2,7,6,5,4,3,2 over the first ten digits give 148; 148 mod 11 is 5, and 11
        // - 5 gives the final 6.
        QTest::newRow("person bare") << "20123456786" << true;
        QTest::newRow("woman") << "27-28033514-8" << true;
        QTest::newRow("company") << "30-50001091-2" << true;
        QTest::newRow("company slashes") << "30/71234567/1" << true;
        QTest::newRow("dots and blanks") << "33.70000000.7" << true;
        QTest::newRow("blanks around and inside") << "  20 40378325 1 " << true;
        QTest::newRow("check digit zero") << "23-99999999-9" << true;
        // wrong check digit
        QTest::newRow("off by one") << "20-12345678-7" << false;
        // The swap raises the weighted sum to 149, remainder 6, so the last digit would have to be
        // 5.
        QTest::newRow("digits swapped") << "20-21345678-6" << false;
        QTest::newRow("company wrong") << "30-50001091-3" << false;
        // The sum is 10 + 2 = 12, remainder 1, and 11 - 1 = 10 does not fit in one digit.
        QTest::newRow("no digit fits (remainder 1)") << "20-00000001-0" << false;
        // wrong length
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("ten digits") << "2012345678" << false;
        QTest::newRow("twelve digits") << "201234567860" << false;
        QTest::newRow("fourteen digits") << "20123456786000" << false;
        QTest::newRow("document number only") << "12345678" << false;
        // ten digits plus two letters: thirteen characters but only ten digits
        QTest::newRow("ten digits and letters") << "2012345678AB" << false;
        // letters and other marks
        QTest::newRow("eleven digits and letters") << "20123456786AB" << false;
        QTest::newRow("letter O for zero") << "2O-12345678-6" << false;
        // Same digits as the first valid row, so only the separator can cause the refusal.
        QTest::newRow("underscores") << "20_12345678_6" << false;
        QTest::newRow("all zeros") << "00-00000000-0" << true;  // the arithmetic holds; the card rejects it elsewhere
    }
    // clang-format on
    void checkDigit() {
        QFETCH(QString, numero);
        QFETCH(bool, valid);
        QCOMPARE(tv::CuitValido(numero), valid);
    }

    // clang-format off
    void documentTypeNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isCuit");
        for (const char* n : {"CUIT.", "CUIT", "C.U.I.T.", "C.U.I.T", "CUIL.", "CUIL", "C.U.I.L.", "C.U.I.L"})
            QTest::newRow(n) << QString(n) << true;
        QTest::newRow("lower case and blanks") << "  c.u.i.t. " << true;
        QTest::newRow("DNI") << "DNI" << false;
        // The whole name must match; starting with CUIT is not enough.
        QTest::newRow("CUIT with text") << "CUIT EXTRANJERO" << false;
        QTest::newRow("CDI") << "CDI" << false;
        QTest::newRow("empty") << "" << false;
    }
    // clang-format on
    void documentTypeNames() {
        QFETCH(QString, name);
        QFETCH(bool, isCuit);
        QCOMPARE(tv::EsNombreDocumentoCUIT(name), isCuit);
    }
};
TV_TEST(TestCuit)

#include "tst_cuit.moc"
