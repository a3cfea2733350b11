/*
 * Checks the platform helpers for numbers, texts, file names, ciphered values, password hashes and
 * the error box. TV_KEY_FILE is pointed into a temporary folder before the first test, so the key
 * the cipher tests use is made there and not in the user's own settings. Those tests share that
 * key file, and the ones that change the variable or the file's mode set it back for the tests
 * that follow. Failures of the cipher are told by a null string plus an error text, which is why
 * null and empty results are checked apart.
 */
#include "support/tvtest.h"
#include "support/legacycipher.h"
#include "platform/msgbox.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

class TestUtil : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    tv::Util u;
private slots:
    // The conf folder is not made here, so encipher has to create the folder as well as the key.
    void initTestCase() { qputenv("TV_KEY_FILE", (m_dir.path() + "/conf/key").toLocal8Bit()); }
    void cleanupTestCase() { qunsetenv("TV_KEY_FILE"); }
    // Runs after a failed test too, so answers scripted for one test do not reach the next.
    void cleanup() { tv::msgbox::stopScripting(); }

    // clang-format off
    void val_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        // Blanks are skipped even between digits, so " 1 2 3" reads as 123.
        QTest::newRow("blanks inside") << " 1 2 3" << 123.0;
        QTest::newRow("stops at letter") << "3 abc" << 3.0;
        QTest::newRow("decimal point") << "5.50" << 5.5;
        // Only a point is decimal here: "5,50" ends at the comma and gives 5, whereas numberOf
        // takes a comma as decimal.
        QTest::newRow("comma stops") << "5,50" << 5.0;
        QTest::newRow("negative") << "-12.25x" << -12.25;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // An e counts as an exponent when digits follow it; "2e" is just 2, while "1e3" is 1000.
        QTest::newRow("e without digits") << "2e" << 2.0;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
    }
    // clang-format on
    void val() {
        QFETCH(QString, text);
        QFETCH(double, number);
        // QCOMPARE allows doubles a tiny relative difference, but an expected 0.0 matches nothing
        // except zero.
        QCOMPARE(tv::val(text), number);
    }

    // clang-format off
    void numberOf_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("point") << "1234.5" << 1234.5;
        QTest::newRow("comma") << "1234,5" << 1234.5;
        // When both marks appear, the later one is the decimal mark and the earlier is dropped, so
        // this row and the next both give 1234.5.
        QTest::newRow("thousands point, decimal comma") << "1.234,5" << 1234.5;
        QTest::newRow("thousands comma, decimal point") << "1,234.5" << 1234.5;
        // The result is rounded to four decimals, with the half going up: 0.12345 becomes 0.1235.
        QTest::newRow("four decimals kept, fifth rounded") << "0.12345" << 0.1235;
        QTest::newRow("nothing") << "" << 0.0;
    }
    // clang-format on
    void numberOf() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(u.numberOf(text), number);
    }

    // clang-format off
    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 1234.5 << "1234.5";
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("four decimals") << 0.12344 << "0.1234";
        // Rounded to four decimals this is zero with a minus sign, and the sign must not reach the
        // text.
        QTest::newRow("negative zero") << -0.00001 << "0";
        // Must come out in full: Qt's default number format keeps six significant digits and would
        // write an exponent here.
        QTest::newRow("large") << 12345678901.25 << "12345678901.25";
    }
    // clang-format on
    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(tv::numberText(value), text);
    }

    // clang-format off
    void caseIntoKeptString_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("plain letters") << "Razon_Social1";
        // Longer than the PRIOR already held, so the kept string has to grow.
        QTest::newRow("longer than the last") << "fechahora_grabacion_de_la_cuenta";
        // Nothing of the earlier PRIOR may remain.
        QTest::newRow("empty") << "";
        QTest::newRow("accented") << "Dirección";
        // The upper case is STRASSE, seven letters from six, so converting letter by letter in
        // place would not do.
        QTest::newRow("longer in upper case") << "Straße";
    }
    // clang-format on
    // Written into one string used for the look-ups before, as QString's own upper and lower case
    // make it, and never into a copy of that string kept elsewhere (a key already in a hash).
    void caseIntoKeptString() {
        QFETCH(QString, texto);
        // A QStringLiteral points to constant data, so the first write has to move the string to
        // storage of its own.
        QString kept = QStringLiteral("Codigo");
        tv::mayusculasEn(QStringLiteral("prior"), kept);
        // QString copies share one buffer until one of them is changed. Writing into kept without
        // detaching it would turn key into the new text as well.
        const QString key = kept;
        QCOMPARE(tv::mayusculasEn(texto, kept), texto.toUpper());
        QCOMPARE(key, QStringLiteral("PRIOR"));
        // The same check for the lower-case function: this copy must still hold the upper-case
        // text afterwards.
        const QString other = kept;
        QCOMPARE(tv::minusculasEn(texto, kept), texto.toLower());
        QCOMPARE(other, texto.toUpper());
    }

    void textOperations() {
        QCOMPARE(u.textOf(tv::nullValue()), QString(""));
        // QCOMPARE takes a null and an empty QString as equal, so this needs a check of its own.
        QVERIFY(!u.textOf(QVariant()).isNull());
        QCOMPARE(u.textOf(QDate(2024, 3, 5)), QString("2024-03-05"));
        QCOMPARE(u.textOf(2.5), QString("2.5"));
        QCOMPARE(u.removeChars("20-12.345/678-9", "-", "/", "."), QString("20123456789"));
        QCOMPARE(u.removeChars("a=b", "="), QString("ab"));
        QCOMPARE(u.replace("1,5", ",", "."), QString("1.5"));
        QCOMPARE(u.cutTo("abcdef", 3), QString("abc"));
        QCOMPARE(u.fitTo("1", 4), QString("   1"));
        // fitTo pads on the left but does not cut: five characters in a width of three stay whole.
        // cutTo and fixedWidth do cut.
        QCOMPARE(u.fitTo("12345", 3), QString("12345"));
        QCOMPARE(u.zeroFill("42", 5), QString("00042"));
        // A run of blanks separates once, and blanks at either end add no word, so this counts
        // four.
        QCOMPARE(u.countWords("  SELECT   *  FROM t "), 4);
        QCOMPARE(u.countWords("LEN"), 1);
        QCOMPARE(u.countWords("   "), 0);
        // The folder comes back without its last separator and the extension without its point.
        const tv::PathParts p = u.splitPath("/fotos/cli/0001.jpg");
        QCOMPARE(p.folder, QString("/fotos/cli"));
        QCOMPARE(p.name, QString("0001"));
        QCOMPARE(p.extension, QString("jpg"));
        QCOMPARE(u.withTrailingSeparator("/tmp"), QString("/tmp/"));
        QCOMPARE(u.withTrailingSeparator("/tmp/"), QString("/tmp/"));
        // The separator added follows the one the path already uses.
        QCOMPARE(u.withTrailingSeparator("C:\\temp"), QString("C:\\temp\\"));
    }

    // Keys in the suite's fixed-width form: digit codes right-aligned, voucher types unchanged
    // (not padded as fitTo pads them), longer texts cut.
    // clang-format off
    void fixedWidth_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("form");
        QTest::newRow("digit code") << "1" << 4 << "   1";
        QTest::newRow("digit code already aligned") << "   1" << 4 << "   1";
        // Outer blanks are removed before aligning: " 12 " becomes "12" and then gets two blanks
        // on its left.
        QTest::newRow("digit code with blanks around") << " 12 " << 4 << "  12";
        QTest::newRow("two-letter type") << "FC" << 4 << "FC";
        QTest::newRow("four-letter type") << "NCFP" << 4 << "NCFP";
        QTest::newRow("lower-case type") << "fc" << 4 << "fc";
        QTest::newRow("longer text cut") << "FACTURA" << 4 << "FACT";
        // The cut keeps the first characters, for digits as for letters, so 12345 becomes 1234.
        QTest::newRow("longer digits cut") << "12345" << 4 << "1234";
        // Empty stays empty and does not become four blanks, so a missing code does not turn into
        // a key.
        QTest::newRow("empty") << "" << 4 << "";
    }
    // clang-format on
    void fixedWidth() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, form);
        QCOMPARE(u.fixedWidth(text, width), form);
    }

    void listTestIgnoresCaseAndTrailingBlanks() {
        // The answer comes both as the return value and in found. The miss below has to overwrite
        // the true left by the hit, not leave it as it was.
        bool found = true;
        QVERIFY(u.inList("fc ", {"FC", "NC"}, found));
        QVERIFY(found);
        QVERIFY(!u.inList(" FC", {"FC", "NC"}, found)); // a leading blank is part of a code
        QVERIFY(!found);
        // The whole code must match; beginning with FC is not enough.
        QVERIFY(!u.inList("FCE", {"FC", "NC"}, found));
    }

    // The second argument names the field a value belongs to. It is bound into the enciphered
    // text, so deciphering needs the same name again.
    void cipherRoundTripsAndAuthenticates() {
        const QString secret = QStringLiteral("contraseña O'Brien");
        const QString a = u.encipher(secret, "BASES.TXT/Password");
        const QString b = u.encipher(secret, "BASES.TXT/Password");
        QVERIFY(a.startsWith("TV2:"));
        QVERIFY(!a.contains(secret));
        QVERIFY(a != b); // random nonce
        QVERIFY(tv::Util::isEnciphered(a));
        QCOMPARE(u.decipher(a, "BASES.TXT/Password"), secret);
        QCOMPARE(u.decipher(u.encipher("", "f"), "f"), QString(""));
        // An empty secret comes back empty but not null, because null is how decipher reports a
        // failure.
        QVERIFY(!u.decipher(u.encipher("", "f"), "f").isNull());
        // Tampering is detected, a value moved to another field does not decipher, and a text
        // that was never enciphered gives nothing back: each with its reason.
        QString tampered = a;
        // Swaps in a letter that surely differs: an A becomes B, and anything else becomes A.
        tampered[tampered.size() - 3] = tampered.at(tampered.size() - 3) == 'A' ? 'B' : 'A';
        QString error;
        QVERIFY(u.decipher(tampered, "BASES.TXT/Password", &error).isNull());
        // Changed text gives the same message as a wrong key, since the failed check cannot tell
        // one from the other.
        QVERIFY(error.contains("no corresponde a la clave"));
        QVERIFY(u.decipher(a, "ZK412qm.INI/BaseDeDatos/Password", &error).isNull());
        QVERIFY(error.contains("ZK412qm.INI/BaseDeDatos/Password"));
        QVERIFY(u.decipher(secret, "f", &error).isNull());
        QVERIFY(error.contains("no esta cifrado"));
        QVERIFY(!tv::Util::isEnciphered(secret));
    }

    void keyFileIsPrivateAndNeededToDecipher() {
        const QString keyFile = tv::Util::keyFilePath();
        // Makes the key file if there is none yet, so it has to come before the file is examined.
        const QString enciphered = u.encipher("clave", "f");
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
        // The mask drops the file type bits that stat returns with the mode, leaving the
        // permissions: read and write for the owner alone.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QCOMPARE(QFile(keyFile).size(), qint64(32));
        QCOMPARE(QDir(QFileInfo(keyFile).path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
        // Another workstation's key cannot read it, and deciphering never makes a key.
        const QString other = m_dir.path() + "/other/key";
        // The variable is read again at each use, so the change takes effect at once, without a
        // new Util.
        qputenv("TV_KEY_FILE", other.toLocal8Bit());
        QString error;
        QVERIFY(u.decipher(enciphered, "f", &error).isNull());
        QVERIFY2(error.contains("No se encuentra el archivo de clave " + other), qPrintable(error));
        QVERIFY(!QFile::exists(other));
        QVERIFY(!tv::Util::keyExists());
        // A different key: a clear error, not a value.
        QVERIFY(!u.encipher("x", "f").isNull());
        // The encipher above has just made a key at the other path, so this fails because the key
        // differs and no longer because the file is missing.
        QVERIFY(u.decipher(enciphered, "f", &error).isNull());
        QVERIFY(error.contains("no corresponde a la clave"));
        qputenv("TV_KEY_FILE", keyFile.toLocal8Bit());
        QCOMPARE(u.decipher(enciphered, "f"), QString("clave"));
    }

    // clang-format off
    void keyReadableByOthersIsRefused_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("group may read") << 0640;
        QTest::newRow("anyone may read") << 0604;
        // A write bit alone is refused too, with the same message as the read bits.
        QTest::newRow("group may write") << 0620;
    }
    // clang-format on
    void keyReadableByOthersIsRefused() {
        QFETCH(int, mode);
        const QString keyFile = tv::Util::keyFilePath();
        // Done while the mode is still right, so there is a key file to change and a good text to
        // try against it.
        const QString enciphered = u.encipher("clave", "f");
        QVERIFY(!enciphered.isNull());
        QCOMPARE(::chmod(QFile::encodeName(keyFile).constData(), mode_t(mode)), 0);
        QString error;
        QVERIFY(u.decipher(enciphered, "f", &error).isNull());
        QVERIFY2(error.contains("puede ser leido por otros usuarios"), qPrintable(error));
        // Enciphering is refused as well, and must not replace the key with a new one: the text
        // made earlier has to decipher again at the end.
        QVERIFY(u.encipher("otra", "f", &error).isNull());
        // The next row and the later tests use this same file.
        QCOMPARE(::chmod(QFile::encodeName(keyFile).constData(), 0600), 0);
        QCOMPARE(u.decipher(enciphered, "f"), QString("clave"));
    }

    void keyFileFoundThroughTheSettings() {
        // The variable first, then the INI file's [Seguridad] ArchivoClave, then the user's folder.
        QTemporaryDir ini;
        qputenv("TV_INI_DIR", QFile::encodeName(ini.path()));
        const QByteArray env = qgetenv("TV_KEY_FILE");
        qunsetenv("TV_KEY_FILE");
        // There is no INI file in the folder yet, so the user's folder is what remains.
        // XDG_CONFIG_HOME must be set when the test runs, as the expected path is built from it.
        QCOMPARE(tv::Util::keyFilePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/cliepro/key");
        {
            // The inner block destroys the QFile, which flushes and closes it before keyFilePath
            // reads the INI.
            QFile f(ini.filePath("ZK412qm.INI"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Seguridad]\r\nArchivoClave=" + QFile::encodeName(ini.filePath("empresa/clave")) + "\r\n");
        }
        QCOMPARE(tv::Util::keyFilePath(), ini.filePath("empresa/clave"));
        qputenv("TV_KEY_FILE", env);
        // The INI still names its own file, which shows that the variable goes before it.
        QCOMPARE(tv::Util::keyFilePath(), QString::fromLocal8Bit(env));
        qunsetenv("TV_INI_DIR");
    }

    void legacyValuesStillRead() {
        const QString old = tvtest::legacyEncipher("vieja");
        QVERIFY(old.startsWith("TV1:"));
        // Both forms count as enciphered, so a caller still has to choose between decipher and
        // decipherLegacy.
        QVERIFY(tv::Util::isEnciphered(old));
        QCOMPARE(u.decipherLegacy(old), QString("vieja"));
        // The new form is not read as the old one, nor the old as the new.
        QVERIFY(u.decipherLegacy(u.encipher("nueva", "")).isNull());
        QVERIFY(u.decipher(old, "").isNull());
    }

    void passwordHash() {
        const QString h = tv::Util::hashPassword("Clave Ñandú");
        QVERIFY(h.startsWith("PBKDF2-SHA512$210000$"));
        QVERIFY(tv::Util::isPasswordHash(h));
        QVERIFY(h != tv::Util::hashPassword("Clave Ñandú")); // salted
        QVERIFY(tv::Util::verifyPassword("Clave Ñandú", h));
        QVERIFY(!tv::Util::verifyPassword("clave ñandú", h)); // letter case counts
        QVERIFY(!tv::Util::verifyPassword("Clave Ñandú ", h));
        QVERIFY(!tv::Util::verifyPassword("", h));
        // An empty password is a password like others: it matches its own hash but, as checked
        // above, not that of another one.
        QVERIFY(tv::Util::verifyPassword("", tv::Util::hashPassword("")));
        // Texts that are not the form match nothing.
        for (const QString& bad :
             {QString("Clave Ñandú"), QString("PBKDF2-SHA512$x$abc$def"), QString("PBKDF2-SHA512$1$$"), h.section('$', 0, 2)}) {
            // The four texts are a plain password, letters where the number belongs, empty parts,
            // and a real hash without its last part. The first equals the password tried below, so
            // a stored plain text must not match even itself.
            QVERIFY2(!tv::Util::isPasswordHash(bad), qPrintable(bad));
            QVERIFY(!tv::Util::verifyPassword("Clave Ñandú", bad));
        }
    }

    // clang-format off
    void fileNamedAfterACode_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // An expected path of "" means the name is refused; otherwise the folder and name are
        // joined unchanged, with a separator added where the folder lacks one.
        QTest::newRow("plain code") << "/img/" << "C00123.jpg" << "/img/C00123.jpg";
        QTest::newRow("backslash folder kept") << "Imagenes\\" << "C1.bmp" << "Imagenes\\C1.bmp";
        QTest::newRow("folder without separator") << "/img" << "C1.bmp" << "/img/C1.bmp";
        // Two points are refused as a whole name, not as part of a longer one.
        QTest::newRow("dots inside are a name") << "/img/" << "A..B.jpg" << "/img/A..B.jpg";
        QTest::newRow("leading blank kept") << "/img/" << " C1.jpg" << "/img/ C1.jpg";
        QTest::newRow("slash") << "/img/" << "../etc/passwd" << "";
        QTest::newRow("backslash") << "/img/" << "..\\x.jpg" << "";
        QTest::newRow("parent") << "/img/" << ".." << "";
        QTest::newRow("itself") << "/img/" << "." << "";
        QTest::newRow("empty") << "/img/" << "" << "";
        QTest::newRow("drive") << "/img/" << "C:x.jpg" << "";
        QTest::newRow("control character") << "/img/" << QString("a\nb") << "";
        // The length is given because fromUtf16 would otherwise stop at the NUL and leave just
        // "a".
        QTest::newRow("NUL") << "/img/" << QString::fromUtf16(u"a\u0000b", 3) << "";
        // The literal is split in two because the b would otherwise be read as another digit of
        // the hexadecimal escape.
        QTest::newRow("DEL") << "/img/" << QString("a\x7f""b") << "";
        QTest::newRow("C1 control") << "/img/" << QString::fromUtf16(u"a\u0085b") << "";
    }
    // clang-format on
    void fileNamedAfterACode() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(tv::archivoEnCarpeta(folder, name), path);
    }

    void errorBox() {
        tv::msgbox::scriptAnswers({tv::vbRetry});
        // The prompt shows this code as a signed 32-bit number: 0x80040E14 is 2147749396, and less
        // 4294967296 that gives -2147217900. The blanks around the description are trimmed.
        tv::ErrorInfo e = tv::ErrorInfo::make(0x80040E14u, "  Sintaxis incorrecta  ", "cliepro");
        QCOMPARE(u.errorBox(e, 18, "AbrirRecordset"), int(tv::vbRetry));
        const auto& shown = tv::msgbox::shown().last();
        QCOMPARE(shown.style, 18);
        QCOMPARE(shown.prompt, QString("Ha ocurrido el Siguiente Error (-2147217900) Sintaxis incorrecta"));
        QVERIFY(shown.title.contains("AbrirRecordset"));
        // Emptied first, so the last check speaks of the second call alone: an empty ErrorInfo
        // shows no box and returns 0.
        tv::msgbox::clearShown();
        QCOMPARE(u.errorBox(tv::ErrorInfo{}, 18, "x"), 0);
        QVERIFY(tv::msgbox::shown().isEmpty());
    }
};
TV_TEST(TestUtil)
#include "tst_util.moc"
