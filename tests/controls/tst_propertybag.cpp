/*
 * Exercises a store of named values in which a value equal to its default takes no entry.
 * WriteProperty decides whether to keep, replace or drop an entry, and ReadProperty and the typed
 * readers return the entry or the default given at the read. Each test works on its own bag, so no
 * state passes between them.
 */
#include "support/tvtest.h"
#include "controls/propertybag.h"

using tv::PropertyBag;

class TestPropertyBag : public QObject {
    Q_OBJECT
private slots:
    void namesIgnoreCase() {
        PropertyBag bag;
        bag.WriteProperty("ItemHeight", 150.0f, 520.0f);
        QVERIFY(bag.contains("itemheight"));
        // The default given when reading, 600, plays no part once an entry exists; nor does the
        // 520 given when writing.
        QCOMPARE(bag.readSingle("ITEMHEIGHT", 600), 150.0);
        bag.WriteProperty("ITEMHEIGHT", 200.0f, 520.0f); // the same entry, not a second one
        QCOMPARE(bag.count(), 1);
        // Names are listed in lower case, whatever case they were written in.
        QCOMPARE(bag.names(), QStringList{"itemheight"});
    }
    // clang-format off
    void valueEqualToDefaultIsNotWritten_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("def");
        QTest::addColumn<bool>("stored");
        QTest::newRow("single equal") << QVariant(520.0f) << QVariant(520.0f) << false;
        // The comparison is by value across numeric types, so a float 520 equals an int 520 and is
        // not stored.
        QTest::newRow("single vs int") << QVariant(520.0f) << QVariant(520) << false;
        QTest::newRow("single differs") << QVariant(150.0f) << QVariant(520.0f) << true;
        QTest::newRow("bool equal") << QVariant(true) << QVariant(true) << false;
        QTest::newRow("bool differs") << QVariant(false) << QVariant(true) << true;
        QTest::newRow("text equal") << QVariant(QString()) << QVariant(QString()) << false;
        QTest::newRow("text case differs") << QVariant(QString("a")) << QVariant(QString("A")) << true;
        QTest::newRow("short equal") << QVariant(short(32)) << QVariant(short(32)) << false;
        QTest::newRow("colour differs") << QVariant(qint32(0x7A7A7A)) << QVariant(qint32(0x343434)) << true;
    }
    // clang-format on
    void valueEqualToDefaultIsNotWritten() {
        QFETCH(QVariant, value);
        QFETCH(QVariant, def);
        QFETCH(bool, stored);
        PropertyBag bag;
        bag.WriteProperty("Name", value, def);
        QCOMPARE(bag.contains("name"), stored);
    }
    void writingTheDefaultDropsAnEarlierValue() {
        PropertyBag bag;
        bag.WriteProperty("GroupGap", 300.0f, 0.0f);
        // 0 equals the default, so the 300 stored just before has to be removed; merely skipping
        // the write would let a later read return 300.
        bag.WriteProperty("GroupGap", 0.0f, 0.0f);
        QVERIFY(!bag.contains("GroupGap"));
    }
    void missingNameReadsTheReadDefault() {
        PropertyBag bag;
        QCOMPARE(bag.ReadProperty("ItemHeight", 600.0f).toFloat(), 600.0f);
        QCOMPARE(bag.readBool("Enabled", true), true);
        QCOMPARE(bag.readText("ImageFolder", "x"), QString("x"));
        // With no default to fall back on, a missing name yields an invalid QVariant.
        QVERIFY(!bag.ReadProperty("nothing").isValid());
    }
    void storedValueTakesTheTypeOfTheDefault() {
        PropertyBag bag;
        bag.WriteProperty("IconPx", QString("42"));
        // The stored text "42" comes back as a short because the default is one; without that
        // conversion callers would receive a string.
        QCOMPARE(bag.ReadProperty("IconPx", QVariant::fromValue(short(32))).typeId(), int(QMetaType::Short));
        QCOMPARE(bag.readInteger("IconPx", 32), 42);
        bag.WriteProperty("Flag", 1);
        QCOMPARE(bag.readBool("Flag", false), true);
    }
    void writeWithoutDefaultAlwaysStores() {
        PropertyBag bag;
        bag.WriteProperty("NuevoEnabled", true);
        QVERIFY(bag.contains("nuevoenabled"));
        bag.WriteProperty("  ", true); // no name, nothing stored
        QCOMPARE(bag.count(), 1);
    }
};
TV_TEST(TestPropertyBag)
#include "tst_propertybag.moc"
