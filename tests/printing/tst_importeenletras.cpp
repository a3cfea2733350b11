// The total in words of a printed voucher, and the text clean-ups of its rows.
#include "support/tvtest.h"
#include "printing/vouchers/datosimpresion.h"
#include <QLocale>

using namespace tv;

// Feeds amounts and row texts to the ModGlobal helpers and compares the spelled or cleaned result
// with a literal. Amounts are read through the default QLocale, so init sets es_AR before each row
// and cleanup puts back the locale that initTestCase stored; a test may therefore change the
// default without affecting the next. The tables pair a _data slot with the slot of the same name,
// and their values are streamed in the order of the columns.
class TstImporteEnLetras : public QObject {
    Q_OBJECT
    QLocale m_antes;

private slots:
    void initTestCase() { m_antes = QLocale(); }
    void init() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    void cleanup() { QLocale::setDefault(m_antes); }

    // clang-format off
    void importes_data() {
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<QString>("esperado");
        const QString p = "Pesos";
        // A single decimal digit counts tenths: ",5" is 50 cents, not 05.
        QTest::newRow("cents of one digit") << "1234,5" << p << "un mil doscientos treinta y cuatro Pesos con 50/100";
        QTest::newRow("no decimals") << "1234" << p << "un mil doscientos treinta y cuatro Pesos con 00/100";
        QTest::newRow("zero cents") << "1234,00" << p << "un mil doscientos treinta y cuatro Pesos con 00/100";
        // Cents come from rounding to two places: 1234,004 becomes 1234,00.
        QTest::newRow("third decimal below half") << "1234,004" << p << "un mil doscientos treinta y cuatro Pesos con 00/100";
        // The printed figure reads 1.234,57: the words must not say 56.
        QTest::newRow("third decimal rounds up") << "1234,567" << p << "un mil doscientos treinta y cuatro Pesos con 57/100";
        // Rounding has to happen before the whole part is split off: 1234,995 becomes 1235,00, so
        // "cuatro" turns into "cinco" and the cents into 00.
        QTest::newRow("rounding carries into the whole part") << "1234,995" << p
                                                               << "un mil doscientos treinta y cinco Pesos con 00/100";
        // -0,999 rounds to -1,00; the whole part is no longer zero, so "menos" is written.
        QTest::newRow("negative rounds away from zero") << "-0,999" << p << "menos un Pesos con 00/100";
        QTest::newRow("only cents") << "0,05" << p << "cero Pesos con 05/100";
        QTest::newRow("negative") << "-80,25" << p << "menos ochenta Pesos con 25/100";
        // The sign is spelled with the whole part. Here that is 0, which reads "cero" without
        // "menos", while -80,25 keeps it.
        QTest::newRow("negative above -1 loses its sign") << "-0,50" << p << "cero Pesos con 50/100";
        // Without a currency word a single blank separates the number from "con"; no gap is left
        // where the word would go.
        QTest::newRow("no currency word") << "15" << QString() << "quince con 00/100";
        QTest::newRow("no currency word with cents") << "15,5" << QString() << "quince con 50/100";
        // Blanks inside the amount are dropped too: " 2 000,10 " is read as 2000,10.
        QTest::newRow("currency word trimmed, blanks in the amount") << " 2 000,10 " << "  Dolares " << "dos mil Dolares con 10/100";
    }
    // clang-format on
    void importes() {
        QFETCH(QString, importe);
        QFETCH(QString, moneda);
        QFETCH(QString, esperado);
        // Width and cents word change nothing.
        QCOMPARE(ModGlobal::ImporteEnLetras(importe, QVariant(), moneda), esperado);
        QCOMPARE(ModGlobal::ImporteEnLetras(importe, 80, moneda, "Centavos"), esperado);
    }

    // Where the region writes "." for decimals, "," is no separator of the amount.
    void separadorRegional() {
        // Replaces the es_AR default set by init; cleanup restores the stored one even if a
        // comparison fails.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(ModGlobal::ImporteEnLetras("1234.5", QVariant(), "Pesos"),
                 QString("un mil doscientos treinta y cuatro Pesos con 50/100"));
        // The cents keep their leading zero: 05/100, not 5/100.
        QCOMPARE(ModGlobal::ImporteEnLetras("21.05", QVariant(), "Pesos"), QString("veintiun Pesos con 05/100"));
    }

    // clang-format off
    void enteros_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("esperado");
        // Number and words, grouped by what changes: irregular teens, "cien" against "ciento",
        // thousands, then "millon" against "millones". One thousand keeps its "un", and a thousand
        // million is spelled as thousands of millions: 1000000000 is "un mil millones".
        const char* casos[][2] = {
            {"1", "un"}, {"10", "diez"}, {"11", "once"}, {"15", "quince"}, {"16", "dieciseis"},
            {"20", "veinte"}, {"21", "veintiun"}, {"30", "treinta"}, {"31", "treinta y un"}, {"99", "noventa y nueve"},
            {"100", "cien"}, {"101", "ciento un"}, {"110", "ciento diez"}, {"200", "doscientos"},
            {"555", "quinientos cincuenta y cinco"},
            {"1000", "un mil"}, {"1001", "un mil un"}, {"1100", "un mil cien"}, {"2000", "dos mil"},
            {"21000", "veintiun mil"}, {"100000", "cien mil"}, {"200100", "doscientos mil cien"},
            {"1000000", "un millon"}, {"1001000", "un millon un mil"}, {"1500000", "un millon quinientos mil"},
            {"2000000", "dos millones"}, {"2000001", "dos millones un"},
            {"1000000000", "un mil millones"}, {"2500000000", "dos mil quinientos millones"},
            {"0", "cero"}, {"-0", "cero"}, {"-5", "menos cinco"},
            // Beyond the range only the last twelve digits are spelled.
            {"7000000000015", "quince"},
        };
        // The number serves as row name and as input, so a failure names the case. Qt Test turns
        // the const char* values into the QString the columns declare.
        for (const auto& c : casos) QTest::newRow(c[0]) << c[0] << c[1];
    }
    // clang-format on
    void enteros() {
        QFETCH(QString, numero);
        QFETCH(QString, esperado);
        QCOMPARE(ModGlobal::EnteroEnLetras(numero), esperado);
    }

    // clang-format off
    void acentosRtf_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // The hexadecimal digits match in either case: \F3 and \f3 both give a plain "o".
        QTest::newRow("upper-case escape") << "Descripci\\F3n" << "Descripcion";
        QTest::newRow("the five vowels") << "\\e1\\E9\\ed\\f3\\FA" << "aeiou";
        QTest::newRow("nothing to change") << "Tornillo 3/8 x 2\"" << "Tornillo 3/8 x 2\"";
        // The quoted escapes are the card's, not these: they stay.
        QTest::newRow("quoted escape untouched") << "Cami\\'f3n" << "Cami\\'f3n";
    }
    // clang-format on
    void acentosRtf() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        // The function takes its argument by reference and rewrites it besides returning it, so it
        // gets a copy, and both results are compared.
        QString argumento = texto;
        QCOMPARE(ModGlobal::ReemplazarAcentosRtf(argumento), esperado);
        QCOMPARE(argumento, esperado);
    }

    void apostrofe() {
        QVERIFY(ModGlobal::TieneApostrofe("O'Brien"));
        // An apostrophe at position 0 counts as found; a search tested with "> 0" would miss it.
        QVERIFY(ModGlobal::TieneApostrofe("'"));
        QVERIFY(!ModGlobal::TieneApostrofe("OBrien"));
        QVERIFY(!ModGlobal::TieneApostrofe(""));
    }
};

TV_TEST(TstImporteEnLetras)
#include "tst_importeenletras.moc"
