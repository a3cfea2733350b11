// The lots of a detail row, the fixed-width numbers and codes of the QR data, and the image files
// loaded into a binary column.
#include "support/tvtest.h"
#include "common/config_fixture.h"
#include "printing/vouchers/datosimpresion.h"
#include "platform/db/recordset.h"
#include <QLocale>
#include <QTemporaryDir>

using namespace tv;

// These tests depend on the default locale, which is global to the process: init sets the
// Argentine one before each test and data row, and cleanup puts back the one saved at the start.
class TstDatosImpresion : public QObject {
    Q_OBJECT
    QLocale m_antes;

private slots:
    void initTestCase() { m_antes = QLocale(); }
    void init() {
        tv::installSession();
        // Here the comma is the decimal sign, which texts such as "0,5" and "1234,5" need in order
        // to be read as fractions.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    }
    void cleanup() { QLocale::setDefault(m_antes); }

    // clang-format off
    void listaPartida_data() {
        // Each expected list ends with an extra empty entry after the lots, so its size is the
        // number of lots plus one; a text without lots gives that entry alone.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("lista");
        QTest::newRow("items trimmed") << "L1|L2| L3 " << QStringList{"L1", "L2", "L3", ""};
        QTest::newRow("leading bar ignored") << "|A" << QStringList{"A", ""};
        // An empty item between two bars holds its position, unlike the one before a leading bar,
        // which is dropped.
        QTest::newRow("empty item kept") << "A||B" << QStringList{"A", "", "B", ""};
        QTest::newRow("trailing bar adds nothing") << "A|" << QStringList{"A", ""};
        QTest::newRow("blank after the last bar adds nothing") << "A|B|  " << QStringList{"A", "B", ""};
        QTest::newRow("one item") << " A " << QStringList{"A", ""};
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("blank") << "   " << QStringList{""};
        QTest::newRow("only a bar") << "|" << QStringList{""};
    }
    // clang-format on
    void listaPartida() {
        QFETCH(QString, texto);
        QFETCH(QStringList, lista);
        // Starts with a leftover entry to show that the call replaces the list and does not append
        // to it.
        QStringList obtenida{"resto de una llamada anterior"};
        QCOMPARE(ModGlobal::Cuenta_Series_Y_Lotes(texto, obtenida), QString());
        QCOMPARE(obtenida, lista);
    }

    // clang-format off
    void lotesAImprimir_data() {
        // Lots and values are paired by position, and a lot is printed only when its value is
        // above zero. Each printed lot is followed by a blank, the last one included.
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        const QString y = QString(QChar(0xFF));
        // A pairs with 2, B with 0 and C with 5, so B drops out and "A C " remains.
        QTest::newRow("zero value leaves its lot out") << "A|B|C" << "2|0|5" << "A C ";
        QTest::newRow("no values") << "A|B" << "" << "";
        // B and C have no value at their position, which counts the same as zero.
        QTest::newRow("more lots than values") << "A|B|C" << "1" << "A ";
        QTest::newRow("negative value") << "A|B" << "-1|1" << "B ";
        // 0,5 is enough to print the lot: the value is not cut to a whole number before it is
        // compared with zero.
        QTest::newRow("decimal value") << "A|B" << "0,5|0" << "A ";
        QTest::newRow("value not a number") << "A|B" << "x|3" << "B ";
        QTest::newRow("padding character removed") << "A|B" + y << "1|1" << "A B ";
        QTest::newRow("padding inside a lot") << "A" + y + "1|B" << "1|1" << "A1 B ";
        QTest::newRow("nothing") << "" << "" << "";
    }
    // clang-format on
    void lotesAImprimir() {
        QFETCH(QString, lote);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        // Copies, because the call takes its arguments by reference and changes the lot text; the
        // originals are still needed for the comparisons below.
        QString l = lote, v = valor;
        QCOMPARE(ModGlobal::Cuenta_Series_Lotes(l, v), esperado);
        // The caller's lot text comes back without the padding character.
        QCOMPARE(l, QString(lote).remove(QChar(0xFF)));
        QCOMPARE(v, valor);
    }

    // clang-format off
    void numeroFijo_data() {
        // The result is the whole part padded with zeros to "enteros" digits, followed by exactly
        // "decimales" digits, with no decimal sign between them.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("enteros");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("esperado");
        // 1234 padded to 13 digits is 0000000001234; the decimals 5 become 50, and together they
        // make 15 characters.
        QTest::newRow("amount of the QR") << "1234,5" << 13 << 2 << "000000000123450";
        QTest::newRow("no decimals") << "1234" << 13 << 2 << "000000000123400";
        // The whole part gives 00000 and the decimals 125 are cut to 12; rounding would show only
        // in the next row, where 0,129 would turn into 13.
        QTest::newRow("decimals cut, not rounded") << "0,125" << 5 << 2 << "0000012";
        QTest::newRow("cut even at 9") << "0,129" << 5 << 2 << "0000012";
        // The sign goes in front and takes no place in the width: five digits and two decimals
        // make eight characters here, not seven.
        QTest::newRow("negative") << "-12,3" << 5 << 2 << "-0001230";
        QTest::newRow("exchange rate") << "1,5" << 13 << 6 << "0000000000001500000";
        // The width is a minimum. A whole part that is too long is not cut, so the result can
        // exceed the expected length.
        QTest::newRow("longer than the width keeps its digits") << "123456" << 3 << 0 << "123456";
        QTest::newRow("no width") << "42,7" << 0 << 1 << "427";
        QTest::newRow("no decimals asked") << "42,789" << 4 << 0 << "0042";
        // The whole part reads "." as its point whatever the region: 12.6 rounds to 13.
        QTest::newRow("point in the whole part") << "12.6,1" << 3 << 1 << "0131";
        QTest::newRow("not a number") << "abc" << 3 << 2 << "00000";
    }
    // clang-format on
    void numeroFijo() {
        QFETCH(QString, texto);
        QFETCH(int, enteros);
        QFETCH(int, decimales);
        QFETCH(QString, esperado);
        QCOMPARE(FmtNroAS400::FormatoNumeroFijo(texto, enteros, decimales), esperado);
    }

    // Where the region writes "." for decimals, the same amount gives the same digits.
    void numeroFijoConPunto() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(FmtNroAS400::FormatoNumeroFijo("1234.5", 13, 2), QString("000000000123450"));
        QCOMPARE(FmtNroAS400::FormatoNumeroFijo("-0.129", 3, 2), QString("00012"));
    }

    void codigosAfip() {
        // The flag starts true for one call and false for the other, so a call that set it to
        // either value would fail one of the two checks.
        bool credito = true;
        QCOMPARE(Stuff10::CodigoCpteAfip("FC", "A", credito), 0);
        QVERIFY(credito);
        credito = false;
        QCOMPARE(Stuff10::CodigoCpteAfip("NC", "B", credito), 0);
        QVERIFY(!credito);
    }
};

// The QR and logo images go into a binary column of a new row of an open recordset, and must
// come back byte for byte on both backends.
class TstCargaArchivos : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    QTemporaryDir m_dir;

    QString archivo(int bytes) {
        const QString ruta = m_dir.filePath(QString("img%1.bin").arg(bytes));
        QFile f(ruta);
        // An empty path tells the caller that the file could not be created; the test checks for
        // it before loading.
        if (!f.open(QIODevice::WriteOnly)) return {};
        // The loop below fills every byte. Since 7 is odd, each run of 256 bytes inside a block
        // holds all the values. 1024 * 7 is a multiple of 256, so without i / 1024 all the blocks
        // would be alike; with it, the second starts at 1 and not at 0.
        QByteArray b(bytes, Qt::Uninitialized);
        // Every byte value, NUL included, in an order that tells the chunks apart.
        for (int i = 0; i < bytes; ++i) b[i] = char((i * 7 + i / 1024) & 0xFF);
        f.write(b);
        return ruta;
    }

    // Stores the file through the loader into a new row and reads the column back.
    QVariant guardado(int id, const QString& ruta, bool porBloques) {
        db::Connection& c = session().gDB->gCnn();
        db::Recordset rs;
        // The tests use no ID 0, so the recordset opens empty and serves only to add a row.
        // Failures are returned as a QString, which the callers tell from stored bytes by its
        // type.
        if (!rs.open("SELECT ID, IMAGEN FROM TST_IMAGENES WHERE ID = 0", &c, 1, 3)) return QString("open failed");
        rs.addNew();
        rs.field("ID").setValue(id);
        // The loader writes through this field into the row begun by addNew, so update has to come
        // after it.
        db::Field campo = rs.field("IMAGEN");
        if (porBloques) ModGlobal::CargarArchivoEnCampoPorBloques(campo, ruta);
        else ModGlobal::CargarArchivoEnCampo(campo, ruta);
        if (!rs.update()) return QString("update failed: ") + (c.errors().isEmpty() ? QString() : c.errors().first().description);
        // Reads with a query of its own, so the bytes come from the table and not from the
        // recordset that wrote them.
        auto leido = c.executeBound("SELECT IMAGEN FROM TST_IMAGENES WHERE ID = ?", {id});
        return leido && !leido->eof() ? leido->value(0) : QVariant(QString("row not found"));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_db.open());
        QVERIFY(m_db.exec("CREATE TABLE TST_IMAGENES (ID int NOT NULL PRIMARY KEY, IMAGEN image NULL)"));
    }
    void init() { QVERIFY(m_db.open()); }

    // clang-format off
    void archivos_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("porBloques");
        // An empty file, one that ends 6 bytes past a 1,024 boundary, and one that ends exactly on
        // a boundary, where a loop by blocks could lose or repeat the last one.
        for (int n : {0, 1030, 2048}) {
            QTest::addRow("whole, %d bytes", n) << n << false;
            QTest::addRow("blocks, %d bytes", n) << n << true;
        }
    }
    // clang-format on
    void archivos() {
        QFETCH(int, bytes);
        QFETCH(bool, porBloques);
        const QString ruta = archivo(bytes);
        QVERIFY(!ruta.isEmpty());
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray esperado = f.readAll();
        // Static, because the function runs again for each data row while the table keeps its
        // rows; ID is the primary key and cannot repeat.
        static int id = 0;
        const QVariant v = guardado(++id, ruta, porBloques);
        // A QString here is an error text from guardado, shown as the failure message.
        QVERIFY2(v.metaType().id() != QMetaType::QString, qPrintable(v.toString()));
        QCOMPARE(v.toByteArray().size(), esperado.size());
        QVERIFY(v.toByteArray() == esperado);
    }

    // A missing file stores no bytes and says nothing.
    void archivoFaltante() {
        // The first ID used is 101, clear of the 1 to 6 that the six rows of the previous test
        // take.
        static int id = 100;
        for (bool porBloques : {false, true}) {
            // Empties the record of shown messages, so the count at the end belongs to this load
            // alone.
            msgbox::clearShown();
            const QVariant v = guardado(++id, m_dir.filePath("no-existe.png"), porBloques);
            QVERIFY2(v.metaType().id() != QMetaType::QString, qPrintable(v.toString()));
            // Holds for a null column as well as for an empty one, since a null QVariant converts
            // to an empty QByteArray.
            QVERIFY(v.toByteArray().isEmpty());
            QCOMPARE(msgbox::shown().size(), 0);
        }
    }
};

TV_TEST(TstDatosImpresion)
TV_DB_TEST(TstCargaArchivos)
#include "tst_datosimpresion.moc"
