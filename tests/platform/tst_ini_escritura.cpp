// Writing one key of the suite INI file: the rest of the file, its encoding and its line ends stay
// as they were, and names are matched as the reader matches them.
#include "support/tvtest.h"
#include "platform/ini.h"
#include <QFile>
#include <QTemporaryDir>

// Compares whole files byte for byte before and after IniReader::writeValue, then reads the value
// back through the same reader. Each case writes its own starting content into a temporary folder,
// which TV_INI_DIR names for the length of the class so that bare file names resolve there.
class TstIniEscritura : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    tv::IniReader ini;
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        // A file that cannot be opened reads as empty, which differs from every expected content
        // here.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
private slots:
    void initTestCase() { qputenv("TV_INI_DIR", m_dir.path().toLocal8Bit()); }
    void cleanupTestCase() { qunsetenv("TV_INI_DIR"); }

    // clang-format off
    void writeValue_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // One section name is the beginning of another, and Valor also appears in [Otra]: matching
        // by prefix, or by key alone, would change the wrong line.
        const QByteArray suite = "; puesto\r\n[PC1|ANA]\r\nFlat=0\r\n\r\n[PC1|ANALimpiarPantallaDeArticulos]\r\n Valor = 0 \r\n"
                                 "[Otra]\r\nValor=9\r\n";
        // The whole line is rewritten with the caller's spelling and no padding, " Valor = 0 "
        // becoming "VALOR=1", while the section header keeps its own case.
        QTest::newRow("existing key replaced, names ignore case, CR LF kept")
            << suite << "pc1|analimpiarpantalladearticulos" << "VALOR" << "1"
            << QByteArray("; puesto\r\n[PC1|ANA]\r\nFlat=0\r\n\r\n[PC1|ANALimpiarPantallaDeArticulos]\r\nVALOR=1\r\n"
                          "[Otra]\r\nValor=9\r\n");
        QTest::newRow("missing key goes at the end of its section, before the blank line")
            << suite << "PC1|ANA" << "Valor" << "1"
            << QByteArray("; puesto\r\n[PC1|ANA]\r\nFlat=0\r\nValor=1\r\n\r\n[PC1|ANALimpiarPantallaDeArticulos]\r\n Valor = 0 \r\n"
                          "[Otra]\r\nValor=9\r\n");
        // The text already ends in CR LF, so the added one makes a blank line before the new
        // section.
        QTest::newRow("missing section at the end")
            << suite << "PC2|LUIS" << "Valor" << "0" << suite + "\r\n[PC2|LUIS]\r\nValor=0\r\n";
        // The lone F1 byte is not valid UTF-8 and must come back unchanged. The literal is split
        // because the hex escape would otherwise take in the "a".
        QTest::newRow("windows code page kept")
            << QByteArray("[S]\nNombre=Pe\xf1" "a\nValor=0\n") << "S" << "Valor" << "1"
            << QByteArray("[S]\nNombre=Pe\xf1" "a\nValor=1\n");
        // The mark sits right before [S]; if it hid that header, a second [S] would be appended.
        QTest::newRow("utf-8 with its byte-order mark kept")
            << QByteArray("\xEF\xBB\xBF[S]\r\nNombre=Pe\xC3\xB1" "a\r\n") << "S" << "Valor" << "1"
            << QByteArray("\xEF\xBB\xBF[S]\r\nNombre=Pe\xC3\xB1" "a\r\nValor=1\r\n");
    }
    // clang-format on
    void writeValue() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        // WriteOnly truncates, so nothing is left from the previous row.
        write("ZK412qm.INI", before);
        // The name differs in case from the file on disk; a second file created under it would
        // leave the one read next unchanged.
        QVERIFY(ini.writeValue("zk412qm.ini", section, key, value));
        QCOMPARE(read("ZK412qm.INI"), after);
        QCOMPARE(ini.readValue("ZK412qm.INI", section, key), value);
    }

    // A station that never wrote the file gets one where the reader finds it.
    void writeValueCreatesTheFile() {
        QFile::remove(path("nuevo.ini"));
        QVERIFY(ini.writeValue("nuevo.ini", "PC1|ANALimpiarPantallaDeArticulos", "Valor", "0"));
        QCOMPARE(read("nuevo.ini"), QByteArray("[PC1|ANALimpiarPantallaDeArticulos]\r\nValor=0\r\n"));
    }
};
TV_TEST(TstIniEscritura)

#include "tst_ini_escritura.moc"
