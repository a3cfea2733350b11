#include "support/tvtest.h"
#include "platform/ini.h"
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

class TestIni : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    tv::IniReader ini;
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }
    // Written as another program would, its modification time an hour back: old enough for the
    // reader to keep what it read, so that the cases run on the kept file too.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        QVERIFY(f.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
    }
private slots:
    void initTestCase() {
        write("ZK412qm.INI",
              "; suite settings\r\n"
              "[PC01|JUAN]\r\n"
              "FlatToolbars = 0\r\n"
              "Tema=\"Azul claro\"\r\n"
              "Vacio=\r\n"
              "[Otra]\r\n"
              "FlatToolbars=7\r\n"
              "Nombre=Peña\r\n"
              "nombre=Otro\r\n"
              "[pc01|juan]\r\n"
              "Tema=Rojo\r\n"
              "Segunda=2\r\n"); // UTF-8
        write("latin.ini", QByteArray("[S]\nNombre=Pe\xf1"
                                      "a\n"));
        write("cambia.ini", "[S]\nK=uno\n");
        qputenv("TV_INI_DIR", m_dir.path().toLocal8Bit());
        // A file whose status changed this very second is read every time (a second write within
        // the same tick of the file system's clock could leave its stamp as it was); past that it is
        // kept, and the cases below are meant to run on the kept file.
        QTest::qSleep(2100);
    }
    void cleanupTestCase() { qunsetenv("TV_INI_DIR"); }

    // clang-format off
    void readValue_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("by name alone") << "ZK412qm.INI" << "PC01|JUAN" << "FlatToolbars" << "0";
        QTest::newRow("file, section and key ignore case") << "zk412qm.ini" << "pc01|juan" << "flattoolbars" << "0";
        QTest::newRow("section kept apart") << "ZK412qm.INI" << "Otra" << "FlatToolbars" << "7";
        QTest::newRow("quotes dropped") << "ZK412qm.INI" << "PC01|JUAN" << "Tema" << "Azul claro";
        QTest::newRow("empty value is a value") << "ZK412qm.INI" << "PC01|JUAN" << "Vacio" << "";
        QTest::newRow("missing key") << "ZK412qm.INI" << "PC01|JUAN" << "Nada" << "def";
        QTest::newRow("missing section") << "ZK412qm.INI" << "PC02|ANA" << "FlatToolbars" << "def";
        QTest::newRow("missing file") << "noexiste.ini" << "S" << "K" << "def";
        QTest::newRow("utf-8 file") << "ZK412qm.INI" << "Otra" << "Nombre" << QString::fromUtf8("Peña");
        QTest::newRow("first of a repeated key") << "ZK412qm.INI" << "Otra" << "NOMBRE" << QString::fromUtf8("Peña");
        QTest::newRow("repeated section, earlier key") << "ZK412qm.INI" << "PC01|JUAN" << "Tema" << "Azul claro";
        QTest::newRow("repeated section, later key") << "ZK412qm.INI" << "PC01|JUAN" << "Segunda" << "2";
        QTest::newRow("windows code page file") << "latin.ini" << "S" << "Nombre" << QString::fromUtf8("Peña");
    }
    // clang-format on
    void readValue() {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Twice: the second read may answer from the file as first read.
        QCOMPARE(ini.readValue(file, section, key, "def"), value);
        QCOMPARE(ini.readValue(file, section, key, "def"), value);
    }

    // Another program rewrites the file while this one runs, even to the same size and with the
    // same modification time, or this program writes it: the next read sees the new value.
    void aChangedFileIsReadAgain() {
        QCOMPARE(ini.readValue("cambia.ini", "S", "K"), QString("uno"));
        write("cambia.ini", "[S]\nK=dos\n");
        QCOMPARE(ini.readValue("cambia.ini", "S", "K"), QString("dos"));
        QVERIFY(ini.writeValue("cambia.ini", "S", "K", "tres"));
        QCOMPARE(ini.readValue("cambia.ini", "S", "K"), QString("tres"));
        QVERIFY(QFile::remove(path("cambia.ini")));
        QCOMPARE(ini.readValue("cambia.ini", "S", "K", "def"), QString("def"));
    }

    // A file looked for in vain is found once another program puts it there, under any case; and
    // not once it is gone (the folder's listing is kept only while the folder stays as listed).
    void aFileAddedOrRemovedLaterIsSeen() {
        QCOMPARE(ini.readValue("nuevo.ini", "S", "K", "def"), QString("def"));
        write("NUEVO.INI", "[S]\nK=hallado\n");
        QCOMPARE(ini.readValue("nuevo.ini", "S", "K", "def"), QString("hallado"));
        QVERIFY(QFile::remove(path("NUEVO.INI")));
        QCOMPARE(ini.readValue("nuevo.ini", "S", "K", "def"), QString("def"));
    }

    void fullPathIsReadAsGiven() { QCOMPARE(ini.readValue(path("latin.ini"), "S", "Nombre"), QString::fromUtf8("Peña")); }
};
TV_TEST(TestIni)
#include "tst_ini.moc"
