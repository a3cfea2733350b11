/*
 * Checks the amount, text comparison and file helpers, mostly against tables of expected results.
 * Each _data method fills the rows that the test of the same name fetches by column name, so
 * column names, types and the order of the streamed values must agree. Tests that need a locale
 * open a LocaleScope before calling the helper, because QLocale's default and the C library's
 * locale are shared by the whole process. The file tests work in a temporary folder and divert
 * opened URLs to a catcher object.
 */
#include "support/tvtest.h"
#include "common/text/helpers.h"
#include "common/text/comparar.h"
#include "common/text/texto.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include <QDesktopServices>
#include <QLocale>
#include <QTemporaryDir>
#include <QUrl>
#include <clocale>

namespace {
// Runs a block under a locale, for QLocale() and for the C library alike.
struct LocaleScope {
    // Initialised before the constructor body runs, so it holds the default locale that was in
    // force until then.
    QLocale before;
    explicit LocaleScope(const QString& name) {
        QLocale::setDefault(QLocale(name));
        // LC_ALL has to be in place before setlocale, since an empty name there makes the C
        // library take its locale from the environment. "es_AR" becomes "es_AR.UTF-8", while "C"
        // is passed without a suffix.
        qputenv("LC_ALL", name == "C" ? QByteArray("C") : (name + ".UTF-8").toUtf8());
        std::setlocale(LC_ALL, "");
    }
    ~LocaleScope() {
        // QLocale gets its earlier value back, but the C library goes to "C" and LC_ALL is removed
        // whatever they held before. After a nested scope ends, the outer one therefore keeps only
        // its QLocale half.
        QLocale::setDefault(before);
        qunsetenv("LC_ALL");
        std::setlocale(LC_ALL, "C");
    }
};

// Receiver for QDesktopServices::setUrlHandler, which finds the slot by its name as a string.
// Renaming the slot or changing its parameter compiles but breaks the registration.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};
} // namespace

// Amounts in both directions: a text or number formatted for display, and a text read into a
// scaled integer or a whole number.
class TestFmtMoneda : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void formats_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("valor");
        // A positive value asks for that many decimals. In these rows 0 and -1 both give two, -2
        // gives none, and -3 returns the text untouched.
        QTest::addColumn<int>("decimales");
        QTest::addColumn<bool>("separadores");
        QTest::addColumn<QString>("expected");
        // An Argentine clerk writes and reads "1.234,50".
        QTest::newRow("ar grouped") << "es_AR" << "1234,5" << 2 << true << "1.234,50";
        QTest::newRow("ar plain") << "es_AR" << "1234,5" << 2 << false << "1234,50";
        QTest::newRow("ar typed grouped") << "es_AR" << "1.234,5" << 2 << true << "1.234,50";
        // One digit after the point cannot be a thousands group, so the point counts as the
        // decimal sign even in es_AR. In the next row three digits follow it and the text reads as
        // 1234.
        QTest::newRow("ar point as decimal") << "es_AR" << "1234.5" << 2 << true << "1.234,50";
        QTest::newRow("ar point groups thousands") << "es_AR" << "1.234" << 2 << true << "1.234,00";
        QTest::newRow("ar millions") << "es_AR" << "1234567,891" << 2 << true << "1.234.567,89";
        // 1234,5 lies halfway between 1234 and 1235 and goes to the even one; in the next row
        // 1235,5 goes to 1236 by the same rule.
        QTest::newRow("ar no decimals tie to even") << "es_AR" << "1234,5" << -2 << true << "1.234";
        QTest::newRow("ar no decimals odd rounds up") << "es_AR" << "1235,5" << -2 << false << "1236";
        QTest::newRow("ar regional digits") << "es_AR" << "7" << 0 << true << "7,00";
        QTest::newRow("ar configured digits missing") << "es_AR" << "1234,5" << -1 << true << "1.234,50";
        // The tie rule also holds at the last decimal: 0,125 goes down to 0,12 and 0,135 up to
        // 0,14, both ending in an even digit.
        QTest::newRow("ar tie down") << "es_AR" << "0,125" << 2 << true << "0,12";
        QTest::newRow("ar tie up") << "es_AR" << "0,135" << 2 << true << "0,14";
        QTest::newRow("ar negative") << "es_AR" << "-1234,5" << 2 << true << "-1.234,50";
        QTest::newRow("ar currency sign") << "es_AR" << "$ 1.234,56" << 2 << true << "1.234,56";
        QTest::newRow("ar four decimals") << "es_AR" << "3,14159" << 4 << true << "3,1416";
        QTest::newRow("ar six decimals") << "es_AR" << "3,5" << 6 << true << "3,500000";
        // Formatting has no failure result: a text that cannot be read as an amount, or an empty
        // one, comes out as a formatted zero.
        QTest::newRow("ar unreadable is zero") << "es_AR" << "abc" << 2 << true << "0,00";
        QTest::newRow("ar empty is zero") << "es_AR" << "" << 2 << true << "0,00";
        // Even the outer blanks and the stray letter must survive here, so this mode cannot read
        // the text as a number first and format it back.
        QTest::newRow("ar as typed") << "es_AR" << " 12,3x " << -3 << true << " 12,3x ";
        QTest::newRow("c grouped") << "C" << "1234.5" << 2 << true << "1,234.50";
        QTest::newRow("c plain") << "C" << "1234.5" << 2 << false << "1234.50";
        // The mirror image of the es_AR point: under C the comma groups thousands, but with a
        // single digit after it, it is taken as the decimal sign.
        QTest::newRow("c comma as decimal") << "C" << "1234,5" << 2 << false << "1234.50";
        QTest::newRow("c comma groups") << "C" << "1,234,567.5" << 2 << true << "1,234,567.50";
        QTest::newRow("c no decimals") << "C" << "1234.5" << -2 << true << "1,234";
        QTest::newRow("c regional digits") << "C" << "7" << 0 << false << "7.00";
    }
    // clang-format on
    void formats() {
        QFETCH(QString, locale);
        QFETCH(QString, valor);
        QFETCH(int, decimales);
        QFETCH(bool, separadores);
        QFETCH(QString, expected);
        // A failing QCOMPARE leaves the function at once; the destructor still puts the locale
        // back, so one bad row does not disturb the next.
        LocaleScope scope(locale);
        QCOMPARE(tv::FmtMoneda(valor, decimales, separadores), expected);
    }

    void numberOverloadDoesNotGoThroughText() {
        LocaleScope scope("es_AR");
        QCOMPARE(tv::FmtMoneda(1234.5, 2, true), QString("1.234,50"));
        QCOMPARE(tv::FmtMoneda(0.135, 2, true), QString("0,14"));
        // Opened while the es_AR scope is still alive. The two are destroyed in reverse order, so
        // the default locale ends up as it was before the test.
        LocaleScope c("C");
        QCOMPARE(tv::FmtMoneda(-1234.5, 2, true), QString("-1,234.50"));
    }

    void zeroFillIsCappedAt25() {
        LocaleScope scope("es_AR");
        int used = 0;
        // The fourth argument is the width to fill with zeros on the left, and the last receives
        // the width really used. Asking for 40 gives 25: twenty zeros before the five characters
        // of "12,50". Asking for 8 gives three zeros.
        const QString s = tv::FmtMoneda("12,5", 2, false, 40, &used);
        QCOMPARE(used, 25);
        QCOMPARE(s, QString(20, '0') + "12,50");
        QCOMPARE(tv::FmtMoneda("12,5", 2, false, 8, &used), QString("00012,50"));
        QCOMPARE(used, 8);
    }

    // clang-format off
    void readsAmounts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // Amounts are integers with four implied decimals, so 1234,56 is 12345600 and the
        // comparison is exact. Rows that must be rejected expect 0 here.
        QTest::addColumn<qint64>("tenThousandths");
        QTest::newRow("ar decimal comma") << "es_AR" << "1234,56" << true << qint64(12345600);
        QTest::newRow("ar grouped") << "es_AR" << "12.345.678,9" << true << qint64(123456789000);
        QTest::newRow("ar ungrouped point") << "es_AR" << "0.125" << true << qint64(1250);
        QTest::newRow("ar bad grouping") << "es_AR" << "1.23.4" << false << qint64(0);
        QTest::newRow("ar two commas") << "es_AR" << "1,2,3" << false << qint64(0);
        // Parentheses and a trailing minus both mean a negative amount: (15,5) is -15.5, stored as
        // -155000.
        QTest::newRow("ar parentheses") << "es_AR" << "(15,5)" << true << qint64(-155000);
        QTest::newRow("ar trailing minus") << "es_AR" << "15-" << true << qint64(-150000);
        // 0,00005 is half of the smallest unit, between 0 and 1, and goes to the even 0. In the
        // next row 0,00015 is one and a half units and goes to 2.
        QTest::newRow("ar fifth decimal tie to even") << "es_AR" << "0,00005" << true << qint64(0);
        QTest::newRow("ar fifth decimal up") << "es_AR" << "0,00015" << true << qint64(2);
        QTest::newRow("ar letters") << "es_AR" << "12a" << false << qint64(0);
        QTest::newRow("c thousands") << "C" << "1,234" << true << qint64(12340000);
        QTest::newRow("c decimal") << "C" << "1.5" << true << qint64(15000);
        // Sixteen digits would fit in a qint64, but not after scaling by 10000, which gives about
        // 1.2e19 against a limit near 9.2e18.
        QTest::newRow("too large") << "C" << "1234567890123456" << false << qint64(0);
    }
    // clang-format on
    void readsAmounts() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, tenThousandths);
        LocaleScope scope(locale);
        // Starts at a value no row expects, so the rejected rows also prove that leerImporte
        // writes 0 on failure instead of leaving the variable alone.
        qint64 v = -1;
        QCOMPARE(tv::texto::leerImporte(text, &v), ok);
        QCOMPARE(v, tenThousandths);
    }

    void decimalSeparatorFollowsLocale() {
        {
            LocaleScope s("es_AR");
            QCOMPARE(tv::SeparadorDecimal(), QString(","));
        }
        {
            LocaleScope s("C");
            QCOMPARE(tv::SeparadorDecimal(), QString("."));
        }
    }

    // clang-format off
    void wholeNumbersTieToEven_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("blank") << " " << qint64(0);
        QTest::newRow("two and a half") << "2.5" << qint64(2);
        QTest::newRow("three and a half") << "3.5" << qint64(4);
        // Reading stops at the comma, so this 2 comes from dropping the rest of the text and not
        // from rounding a tie.
        QTest::newRow("comma stops") << "2,5" << qint64(2);
        QTest::newRow("word after") << "3 digitos" << qint64(3);
    }
    // clang-format on
    void wholeNumbersTieToEven() {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(tv::texto::ValEntero(text), expected);
    }
};
TV_TEST(TestFmtMoneda)

class TestTextoABooleano : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void reads_data() {
        QTest::addColumn<QString>("text");
        // The default decides only for words that are neither a yes nor a no: "quizas" follows it,
        // while "no" and "FALSO" give false although the default is true.
        QTest::addColumn<bool>("porDefecto");
        QTest::addColumn<bool>("expected");
        QTest::newRow("si default false") << "si" << false << true;
        QTest::newRow("S") << "S" << false << true;
        QTest::newRow("minus one") << "-1" << false << true;
        QTest::newRow("verdadero") << "Verdadero" << false << true;
        QTest::newRow("blank before SI is not trimmed") << " SI" << false << false;
        QTest::newRow("other word default false") << "quizas" << false << false;
        QTest::newRow("other word default true") << "quizas" << true << true;
        QTest::newRow("no default true") << "no" << true << false;
        QTest::newRow("falso default true") << "FALSO" << true << false;
        QTest::newRow("N default true") << "n" << true << false;
        QTest::newRow("x default true") << "x" << true << true;
    }
    // clang-format on
    void reads() {
        QFETCH(QString, text);
        QFETCH(bool, porDefecto);
        QFETCH(bool, expected);
        QCOMPARE(tv::TextoABooleano(text, porDefecto), expected);
    }

    void emptyTextBecomesZero() {
        QString t;
        // The text is passed by reference and an empty one is rewritten to "0", so the call needs
        // a named variable. The result is false even though the default is true.
        QCOMPARE(tv::TextoABooleano(t, true), false);
        QCOMPARE(t, QString("0"));
        QString u;
        QCOMPARE(tv::TextoABooleano(u, tv::nullValue()), false);
        QCOMPARE(u, QString("0"));
    }
};
TV_TEST(TestTextoABooleano)

// The two text comparisons every window uses: the server's (codes) and the trimmed one (typed words).
class TestIgualTexto : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void compares_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("igual");
        // igual is the answer expected from igualTexto, which ignores letter case and trailing
        // blanks. recortado is the one from igualTextoRecortado, which ignores leading blanks as
        // well.
        QTest::addColumn<bool>("recortado");
        QTest::newRow("same") << "VT_CLIENTES" << "VT_CLIENTES" << true << true;
        QTest::newRow("letter case") << "vt_Clientes" << "VT_CLIENTES" << true << true;
        QTest::newRow("accented letter case") << "ñandú" << "ÑANDÚ" << true << true;
        QTest::newRow("trailing blanks, stored char column") << "PR   " << "PR" << true << true;
        QTest::newRow("trailing blanks on both sides") << "PR " << "pr  " << true << true;
        QTest::newRow("leading blanks are part of a code") << "   1" << "1" << false << true;
        QTest::newRow("same code with its leading blanks") << "   1 " << "   1" << true << true;
        // igualTexto drops trailing spaces only, so the tab makes the texts differ; the trimmed
        // comparison removes it like other white space.
        QTest::newRow("trailing tab is no blank to the server") << "PR\t" << "PR" << false << true;
        QTest::newRow("inner blank counts") << "P R" << "PR" << false << false;
        QTest::newRow("prefix is not equal") << "PRE" << "PR" << false << false;
        QTest::newRow("empty and blanks") << "" << "   " << true << true;
        QTest::newRow("null and empty") << QString() << "" << true << true;
    }
    // clang-format on
    void compares() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, igual);
        QFETCH(bool, recortado);
        QCOMPARE(tv::igualTexto(a, b), igual);
        // Both functions must be symmetric, so each pair is also tried the other way round and the
        // table needs it in one order only.
        QCOMPARE(tv::igualTexto(b, a), igual);
        QCOMPARE(tv::igualTextoRecortado(a, b), recortado);
        QCOMPARE(tv::igualTextoRecortado(b, a), recortado);
        // A literal on the right answers as a text does.
        const QByteArray l = b.toLatin1();
        QCOMPARE(tv::igualTexto(a, l.constData()), igual);
        QCOMPARE(tv::igualTextoRecortado(a, l.constData()), recortado);
    }
    // A statement's text naming a table or a clause, whatever its case.
    // clang-format off
    void contains_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<bool>("contiene");
        QTest::newRow("clause in another case") << "SELECT * FROM T order by 1" << "ORDER BY" << true;
        // The texts share "_MA_ARTICULOS", but a K stands before it in the statement where the
        // word has a v, so the match must fail.
        QTest::newRow("another table") << "SELECT * FROM STK_MA_ARTICULOS" << "v_ma_articulos" << false;
        QTest::newRow("accented letters") << "VENCIMIENTO ÚLTIMO" << "último" << true;
        QTest::newRow("blanks count") << "ORDERBY" << "order by" << false;
        QTest::newRow("empty word") << "abc" << "" << true;
    }
    // clang-format on
    void contains() {
        QFETCH(QString, texto);
        QFETCH(QString, buscado);
        QFETCH(bool, contiene);
        QCOMPARE(tv::contieneTexto(texto, buscado), contiene);
        const QByteArray l = buscado.toLatin1();
        // The literal form is tried only if the word survives the trip through Latin-1; otherwise
        // the search would be for a different word.
        if (QString::fromLatin1(l) == buscado) QCOMPARE(tv::contieneTexto(texto, l.constData()), contiene);
    }
};
TV_TEST(TestIgualTexto)

class TestArchivos : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The QFile is closed by its destructor on return, so the bytes are written out before the
    // caller uses the path. The folder belongs to the test object and its files stay there between
    // tests.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString p = dir.filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }
private slots:
    // Qt Test calls this after each test function and each data row, including failed ones, so
    // message box scripting does not carry over into the next.
    void cleanup() { tv::msgbox::stopScripting(); }

    void existence() {
        const QString p = write("con blanco.txt", "x");
        QVERIFY(tv::ExisteArch(p));
        // ExisteArchivo accepts a path wrapped in double quotes. ExisteArch takes the quotes as
        // part of the name and finds nothing.
        QVERIFY(tv::ExisteArchivo('"' + p + '"'));
        QVERIFY(!tv::ExisteArch('"' + p + '"'));
        QVERIFY(!tv::ExisteArchivo(dir.filePath("falta.txt")));
    }

    // clang-format off
    void copies_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("under one block") << 100;
        QTest::newRow("40000 bytes") << 40000;
        // 65536 divides evenly by every smaller power of two, so a copy made in such blocks ends
        // without a short last piece.
        QTest::newRow("exact blocks") << 65536;
    }
    // clang-format on
    void copies() {
        QFETCH(int, size);
        QByteArray bytes(size, Qt::Uninitialized);
        // The pattern repeats every 251 bytes, a prime, so it does not line up with power-of-two
        // blocks and a repeated or misplaced block shows as a difference. It starts 0, 138, 25.
        for (int i = 0; i < size; ++i) bytes[i] = char((i * 7919) % 251);
        const QString src = write("origen.bin", bytes);
        const QString dst = write("destino.bin", QByteArray(100000, 'z')); // longer: must be truncated
        QVERIFY(tv::CopiarArchivo(src, dst));
        QFile f(dst);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    void copyOntoItselfKeepsTheFile() {
        const QString src = write("mismo.bin", "contenido");
        // "/./" names the same file with a different string, so comparing the two paths as text
        // would not notice it. Truncating the destination before reading would then empty the
        // source.
        QVERIFY(tv::CopiarArchivo(src, dir.path() + "/./mismo.bin"));
        QFile f(src);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("contenido"));
    }

    void copyOfMissingSourceFails() {
        QVERIFY(!tv::CopiarArchivo(dir.filePath("no.bin"), dir.filePath("x.bin")));
        // A failed copy must not leave an empty destination behind, so the source has to be opened
        // before the target is created.
        QVERIFY(!QFile::exists(dir.filePath("x.bin")));
        const QString src = write("a.bin", "abc");
        QVERIFY(!tv::CopiarArchivo(src, dir.filePath("no/such/folder/x.bin")));
    }

    void urls() {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        tv::msgbox::scriptAnswers({});
        tv::AbrirURL("   ");
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QCOMPARE(tv::msgbox::shown().at(0).prompt, QString("URL vacia"));
        QCOMPARE(tv::msgbox::shown().at(0).style, int(tv::vbExclamation));
        tv::AbrirURL("  https://www.afip.gob.ar/ ");
        // One URL after two calls: the blank text opened nothing, and the second was trimmed at
        // both ends before opening.
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.at(0).toString(), QString("https://www.afip.gob.ar/"));
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QDesktopServices::unsetUrlHandler("https");
    }

    void associatedFileTakesTheBarePath() {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        const QString p = write("Mis Documentos a.pdf", "%PDF");
        tv::AbrirArchivoAsociado('"' + p + '"', true);
        tv::AbrirArchivoAsociado(p, false);
        // Removed before the first check, because a failing check returns early and would
        // otherwise skip this line.
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.urls.size(), 2);
        // Quoted or not, and with either value of the second argument, the handler must get the
        // same local path, blanks included.
        QCOMPARE(catcher.urls.at(0).toLocalFile(), p);
        QCOMPARE(catcher.urls.at(1).toLocalFile(), p);
    }
};
TV_TEST(TestArchivos)

#include "tst_helpers.moc"
