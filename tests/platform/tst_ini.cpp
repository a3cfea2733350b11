#include "support/tvtest.h"
#include "platform/ini.h"
#include <QFile>
#include <QTemporaryDir>

class TestIni : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    tv::IniReader ini;
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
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
              "Nombre=Peña\r\n"); // UTF-8
        write("latin.ini", QByteArray("[S]\nNombre=Pe\xf1"
                                      "a\n"));
        qputenv("TV_INI_DIR", m_dir.path().toLocal8Bit());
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
        QTest::newRow("windows code page file") << "latin.ini" << "S" << "Nombre" << QString::fromUtf8("Peña");
    }
    // clang-format on
    void readValue() {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(ini.readValue(file, section, key, "def"), value);
    }

    void fullPathIsReadAsGiven() { QCOMPARE(ini.readValue(path("latin.ini"), "S", "Nombre"), QString::fromUtf8("Peña")); }
};
TV_TEST(TestIni)
#include "tst_ini.moc"
