#include "support/tvtest.h"
#include "platform/msgbox.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

class TestUtil : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    tv::Util u;
private slots:
    void initTestCase() { qputenv("TV_KEY_FILE", (m_dir.path() + "/conf/key").toLocal8Bit()); }
    void cleanupTestCase() { qunsetenv("TV_KEY_FILE"); }
    void cleanup() { tv::msgbox::stopScripting(); }

    void val_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("blanks inside") << " 1 2 3" << 123.0;
        QTest::newRow("stops at letter") << "3 abc" << 3.0;
        QTest::newRow("decimal point") << "5.50" << 5.5;
        QTest::newRow("comma stops") << "5,50" << 5.0;
        QTest::newRow("negative") << "-12.25x" << -12.25;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("e without digits") << "2e" << 2.0;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
    }
    void val() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(tv::val(text), number);
    }

    void numberOf_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("point") << "1234.5" << 1234.5;
        QTest::newRow("comma") << "1234,5" << 1234.5;
        QTest::newRow("thousands point, decimal comma") << "1.234,5" << 1234.5;
        QTest::newRow("thousands comma, decimal point") << "1,234.5" << 1234.5;
        QTest::newRow("four decimals kept, fifth rounded") << "0.12345" << 0.1235;
        QTest::newRow("nothing") << "" << 0.0;
    }
    void numberOf() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(u.numberOf(text), number);
    }

    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 1234.5 << "1234.5";
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("four decimals") << 0.12344 << "0.1234";
        QTest::newRow("negative zero") << -0.00001 << "0";
        QTest::newRow("large") << 12345678901.25 << "12345678901.25";
    }
    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(tv::numberText(value), text);
    }

    void textOperations() {
        QCOMPARE(u.textOf(tv::nullValue()), QString(""));
        QVERIFY(!u.textOf(QVariant()).isNull());
        QCOMPARE(u.textOf(QDate(2024, 3, 5)), QString("2024-03-05"));
        QCOMPARE(u.textOf(2.5), QString("2.5"));
        QCOMPARE(u.removeChars("20-12.345/678-9", "-", "/", "."), QString("20123456789"));
        QCOMPARE(u.removeChars("a=b", "="), QString("ab"));
        QCOMPARE(u.replace("1,5", ",", "."), QString("1.5"));
        QCOMPARE(u.cutTo("abcdef", 3), QString("abc"));
        QCOMPARE(u.fitTo("1", 4), QString("   1"));
        QCOMPARE(u.fitTo("12345", 3), QString("12345"));
        QCOMPARE(u.zeroFill("42", 5), QString("00042"));
        QCOMPARE(u.countWords("  SELECT   *  FROM t "), 4);
        QCOMPARE(u.countWords("LEN"), 1);
        QCOMPARE(u.countWords("   "), 0);
        const tv::PathParts p = u.splitPath("/fotos/cli/0001.jpg");
        QCOMPARE(p.folder, QString("/fotos/cli"));
        QCOMPARE(p.name, QString("0001"));
        QCOMPARE(p.extension, QString("jpg"));
        QCOMPARE(u.withTrailingSeparator("/tmp"), QString("/tmp/"));
        QCOMPARE(u.withTrailingSeparator("/tmp/"), QString("/tmp/"));
        QCOMPARE(u.withTrailingSeparator("C:\\temp"), QString("C:\\temp\\"));
    }

    void cipherRoundTripsAndAuthenticates() {
        const QString secret = QStringLiteral("contraseña O'Brien");
        const QString a = u.encipher(secret);
        const QString b = u.encipher(secret);
        QVERIFY(a.startsWith("TV1:"));
        QVERIFY(!a.contains(secret));
        QVERIFY(a != b);  // random nonce
        QCOMPARE(u.decipher(a), secret);
        QCOMPARE(u.decipher(u.encipher("")), QString(""));
        // Tampering is detected, and a text that was never enciphered gives nothing back.
        QString tampered = a;
        tampered[tampered.size() - 3] = tampered.at(tampered.size() - 3) == 'A' ? 'B' : 'A';
        QCOMPARE(u.decipher(tampered), QString());
        QCOMPARE(u.decipher(secret), QString());
    }

    void keyFileIsPrivateAndNeededToDecipher() {
        const QString keyFile = tv::Util::keyFilePath();
        const QString enciphered = u.encipher("clave");
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QCOMPARE(QFile(keyFile).size(), qint64(32));
        // Another workstation's key cannot read it.
        qputenv("TV_KEY_FILE", (m_dir.path() + "/other/key").toLocal8Bit());
        QCOMPARE(u.decipher(enciphered), QString());
        qputenv("TV_KEY_FILE", keyFile.toLocal8Bit());
        QCOMPARE(u.decipher(enciphered), QString("clave"));
    }

    void errorBox() {
        tv::msgbox::scriptAnswers({tv::vbRetry});
        tv::ErrorInfo e = tv::ErrorInfo::make(0x80040E14u, "  Sintaxis incorrecta  ", "cliepro");
        QCOMPARE(u.errorBox(e, 18, "AbrirRecordset"), int(tv::vbRetry));
        const auto& shown = tv::msgbox::shown().last();
        QCOMPARE(shown.style, 18);
        QCOMPARE(shown.prompt, QString("Ha ocurrido el Siguiente Error (-2147217900) Sintaxis incorrecta"));
        QVERIFY(shown.title.contains("AbrirRecordset"));
        tv::msgbox::clearShown();
        QCOMPARE(u.errorBox(tv::ErrorInfo{}, 18, "x"), 0);
        QVERIFY(tv::msgbox::shown().isEmpty());
    }
};
TV_TEST(TestUtil)
#include "tst_util.moc"
