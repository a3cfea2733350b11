/*
 * Calls tv::MostrarError with scripted answers and checks what comes of it: the answer returned,
 * the box recorded and the line added to the error log. ErrorLogFolder gives a case a log of its
 * own, read back through lines() or path(). The remaining cases choose the log's place through
 * TEMP, TMP and XDG_CACHE_HOME. Those variables belong to the whole process, so their old values
 * are read first and put back at the end.
 */
#include "config_fixture.h"
#include "common/store/mostrarerror.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

class TestMostrarError : public QObject {
    Q_OBJECT
private slots:
    // Runs after each case and each data row, so the answers scripted for one do not stay in force
    // for the next.
    void cleanup() { tv::msgbox::stopScripting(); }

    // clang-format off
    void answersAndTheirLogLines_data() {
        // A QVariant lets a row leave the buttons out, give them as a number or give them as text.
        QTest::addColumn<QVariant>("buttons");
        QTest::addColumn<QVariant>("routine");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tail");
        // With no buttons given the style is 18: 2 for Abort/Retry/Ignore plus 16 for the critical
        // icon. The "- 2 " in the title is the same in every row, whatever the buttons.
        QTest::newRow("retry on the default box") << QVariant() << QVariant("Cfg") << int(tv::vbRetry) << 18
                                                  << "ADO - Cfg Aviso al operador!!! - 2 "
                                                  << " Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (3021) "
                                                     "No hay registro actual. Respondio : Reintentar";
        QTest::newRow("abort") << QVariant() << QVariant("ExisteCuenta") << int(tv::vbAbort) << 18
                               << "ADO - ExisteCuenta Aviso al operador!!! - 2 "
                               << " Rutina: - ExisteCuenta Mensaje Ha ocurrido el Siguiente Error (3021) "
                                  "No hay registro actual. Respondio : Abortar";
        // Without a routine the title loses its " - name" part, while the log line keeps the label
        // and so has two blanks after "Rutina:".
        QTest::newRow("ignore without routine") << QVariant() << QVariant() << int(tv::vbIgnore) << 18
                                                << "ADO Aviso al operador!!! - 2 "
                                                << " Rutina:  Mensaje Ha ocurrido el Siguiente Error (3021) "
                                                   "No hay registro actual. Respondio : Ignorar";
        QTest::newRow("retry/cancel cancelled") << QVariant(5) << QVariant("Conexion Base Remota") << int(tv::vbCancel)
                                                << 5 << "ADO - Conexion Base Remota Aviso al operador!!! - 2 "
                                                << " Respondio : Cancelar";
        // OK has no word in the log, so the line ends in the blank after the colon.
        QTest::newRow("OK only has no word") << QVariant(0) << QVariant("x") << int(tv::vbOK) << 0
                                             << "ADO - x Aviso al operador!!! - 2 " << " Respondio : ";
        // 36 is 4 for Yes/No plus 32 for the question icon.
        QTest::newRow("yes") << QVariant(36) << QVariant("x") << int(tv::vbYes) << 36
                             << "ADO - x Aviso al operador!!! - 2 " << " Respondio : Si";
        // The same 36 given as text must be converted and lead to the same box.
        QTest::newRow("no") << QVariant("36") << QVariant("x") << int(tv::vbNo) << 36
                            << "ADO - x Aviso al operador!!! - 2 " << " Respondio : No";
    }
    // clang-format on
    void answersAndTheirLogLines() {
        QFETCH(QVariant, buttons);
        QFETCH(QVariant, routine);
        QFETCH(int, answer);
        QFETCH(int, style);
        QFETCH(QString, title);
        QFETCH(QString, tail);
        tvtest::ErrorLogFolder log;
        tv::msgbox::scriptAnswers({answer});
        // The description has blanks at both ends, and the prompt expected below has none: they
        // must be trimmed before the text is put together.
        const tv::ErrorInfo err{3021, "  No hay registro actual.  ", "ADO"};
        QCOMPARE(int(tv::MostrarError(err, buttons, routine)), answer);
        QCOMPARE(tv::msgbox::shown().size(), 1);
        const auto& box = tv::msgbox::shown().first();
        QCOMPARE(box.prompt, QString("Ha ocurrido el Siguiente Error (3021) No hay registro actual."));
        QCOMPARE(box.style, style);
        QCOMPARE(box.title, title);
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 1);
        // This only checks the form of the date and time that open the line; the comparison with
        // today's date further down settles the order of month and day.
        static const QRegularExpression stamp("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d ");
        QVERIFY2(stamp.match(lines.first()).hasMatch(), qPrintable(lines.first()));
        QVERIFY2(lines.first().endsWith(tail), qPrintable(lines.first()));
        // month first, whatever the regional settings
        QCOMPARE(lines.first().left(10), QDate::currentDate().toString("MM-dd-yyyy"));
    }

    void linesAreAppendedWithCrLf() {
        tvtest::ErrorLogFolder log;
        tv::msgbox::scriptAnswers({tv::vbIgnore, tv::vbAbort});
        tv::MostrarError({-2147217900, "Sintaxis incorrecta", "Microsoft OLE DB Provider for SQL Server"}, {}, "A");
        tv::MostrarError({13, "No coinciden los tipos", "CliePro"}, {}, "B");
        // Opened without the text flag, so the bytes come exactly as written and the CR of each
        // line end can be counted. Two calls must give two line ends, the second closing the file.
        QFile f(log.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        QCOMPARE(all.count("\r\n"), 2);
        QVERIFY(all.endsWith("\r\n"));
        // Provider errors are negative 32-bit numbers and must reach the log with their sign.
        QVERIFY(all.contains("(-2147217900) Sintaxis incorrecta"));
    }

    // Error number 0 means that nothing happened: the result is 0 and no box appears, yet the log
    // file must exist afterwards with a length of zero.
    void errorZeroShowsNothingButCreatesTheLog() {
        tvtest::ErrorLogFolder log;
        tv::msgbox::scriptAnswers({});
        QCOMPARE(int(tv::MostrarError({0, "", ""}, {}, "Cfg")), 0);
        QCOMPARE(tv::msgbox::shown().size(), 0);
        QVERIFY(QFile::exists(log.path()));
        QCOMPARE(QFileInfo(log.path()).size(), 0);
    }

    // Unlike the text "36", "muchos" cannot be read as a number. The call returns 0 without
    // asking, but the error still gets its log line, with nothing after "Respondio : ".
    void buttonsThatAreNoNumberShowNoBox() {
        tvtest::ErrorLogFolder log;
        tv::msgbox::scriptAnswers({});
        QCOMPARE(int(tv::MostrarError({5, "Llamada incorrecta", "CliePro"}, "muchos", "Cfg")), 0);
        QCOMPARE(tv::msgbox::shown().size(), 0);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().endsWith(" Respondio : "));
    }

    void folderOfTheLog() {
        QTemporaryDir tmp;
        // qgetenv returns a null array for a variable that is not set and an empty one for a
        // variable set to nothing. The isNull() tests at the end rely on this to unset the first
        // kind instead of leaving it empty.
        const QByteArray oldTemp = qgetenv("TEMP"), oldTmp = qgetenv("TMP");
        // TEMP only tells whether TMP is used
        qputenv("TEMP", "x");
        qputenv("TMP", (tmp.path() + "/").toLocal8Bit());
        QCOMPARE(tv::errorlog::rutaLog(), tmp.path() + "/TVERR.LOG");
        // TMP now has blanks around it and no slash at the end, where before it had the slash.
        // Both forms must give the same path, with a single slash before the file name.
        qputenv("TMP", ("  " + tmp.path() + "  ").toLocal8Bit());
        QCOMPARE(tv::errorlog::rutaLog(), tmp.path() + "/TVERR.LOG");
        // Otherwise the user's own folder, never the shared temporary one.
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", (tmp.path() + "/cache").toLocal8Bit());
        qunsetenv("TMP");
        QCOMPARE(tv::errorlog::carpetaTemporal(), tmp.path() + "/cache/cliepro/");
        // The opposite case: TMP names a good folder, but with TEMP missing it is not looked at
        // and the user's cache folder is used again.
        qunsetenv("TEMP");
        qputenv("TMP", tmp.path().toLocal8Bit());
        QCOMPARE(tv::errorlog::carpetaTemporal(), tmp.path() + "/cache/cliepro/");
        if (oldTemp.isNull()) qunsetenv("TEMP");
        else qputenv("TEMP", oldTemp);
        if (oldTmp.isNull()) qunsetenv("TMP");
        else qputenv("TMP", oldTmp);
        if (oldCache.isNull()) qunsetenv("XDG_CACHE_HOME");
        else qputenv("XDG_CACHE_HOME", oldCache);
    }

    // The folder and the log are the user's alone (0700, 0600), a log left open to others too.
    void logIsOwnerOnly() {
        QTemporaryDir tmp;
        const QByteArray oldTemp = qgetenv("TEMP"), oldCache = qgetenv("XDG_CACHE_HOME");
        // With TEMP unset TMP is ignored, so the log goes under XDG_CACHE_HOME and TMP need not be
        // touched or restored.
        qunsetenv("TEMP");
        qputenv("XDG_CACHE_HOME", (tmp.path() + "/cache").toLocal8Bit());
        // The six permission bits of group and others. Masked with them, 0600 gives nothing, while
        // 0644 leaves the two read bits and fails the comparison.
        constexpr auto kOtros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The first round lets escribirLinea create the log; the second gives it a file that group
        // and others can read, whose permissions it must narrow.
        for (bool previo : {false, true}) {
            QFile::remove(tv::errorlog::rutaLog());
            if (previo) {
                // Declared inside the block so that it is closed before escribirLinea opens the
                // same log.
                QFile f(tv::errorlog::rutaLog());
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.setPermissions(f.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
            }
            QVERIFY(tv::errorlog::escribirLinea("r", "m"));
            QCOMPARE(QFile::permissions(tv::errorlog::rutaLog()) & kOtros, QFileDevice::Permissions());
            QCOMPARE(QFile::permissions(tmp.path() + "/cache/cliepro") & kOtros, QFileDevice::Permissions());
        }
        if (oldTemp.isNull()) qunsetenv("TEMP");
        else qputenv("TEMP", oldTemp);
        if (oldCache.isNull()) qunsetenv("XDG_CACHE_HOME");
        else qputenv("XDG_CACHE_HOME", oldCache);
    }

    void unwritableLogStillShowsTheBox() {
        const QByteArray oldTemp = qgetenv("TEMP"), oldTmp = qgetenv("TMP");
        qputenv("TEMP", "x");
        // No folder can be created under /proc, so writing the log must fail. That failure may
        // neither hide the box nor change the answer returned.
        qputenv("TMP", "/proc/no/such/folder");
        tv::msgbox::scriptAnswers({tv::vbRetry});
        QCOMPARE(int(tv::MostrarError({3021, "x", "ADO"})), int(tv::vbRetry));
        QCOMPARE(tv::msgbox::shown().size(), 1);
        if (oldTemp.isNull()) qunsetenv("TEMP");
        else qputenv("TEMP", oldTemp);
        if (oldTmp.isNull()) qunsetenv("TMP");
        else qputenv("TMP", oldTmp);
    }
};
TV_TEST(TestMostrarError)

#include "tst_mostrarerror.moc"
