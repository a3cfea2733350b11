/*
 * Checks the string builder by its observable results: the text, the length in use, the allocated
 * capacity and the chunk size. Each test makes its own builders, so no state passes between tests.
 * The rule behind most of the numbers is that Length counts characters in use while Capacity grows
 * in whole chunks, and removing text leaves the capacity alone until HeapMinimize is called. Slots
 * with a matching _data method run once per row of that table.
 */
#include "support/tvtest.h"
#include "platform/runtimeerror.h"
#include "common/text/stringbuilder.h"

class TestStringBuilder : public QObject {
    Q_OBJECT
private slots:
    void nuevoVacio() {
        cStringBuilder sb;
        QCOMPARE(sb.Length(), 0);
        QCOMPARE(sb.Capacity(), 0);
        QCOMPARE(sb.ChunkSize(), 8192);
        QCOMPARE(sb.toString(), QString());
    }

    void creceDeAChunks() {
        cStringBuilder sb;
        sb.Append("ab");
        QCOMPARE(sb.Length(), 2);
        QCOMPARE(sb.Capacity(), 8192);
        cStringBuilder grande;
        grande.Append(QString(10000, 'x'));
        // 10000 characters do not fit in one chunk of 8192, so the capacity is rounded up to two:
        // 2 * 8192 = 16384.
        QCOMPARE(grande.Capacity(), 16384);
        QCOMPARE(grande.Length(), 10000);
        // many small appends keep every piece in order
        cStringBuilder muchos;
        QString esperado;
        // The digits of 0 to 4999 add up to 10 + 180 + 2700 + 16000 = 18890 characters, so the
        // buffer has to grow past two chunks while earlier pieces are already in it.
        for (int i = 0; i < 5000; ++i) {
            muchos.AppendByVal(QString::number(i));
            esperado += QString::number(i);
        }
        QCOMPARE(muchos.toString(), esperado);
        QCOMPARE(muchos.Capacity() % 8192, 0);
    }

    void appendNL() {
        cStringBuilder sb;
        sb.AppendNL("x");
        QCOMPARE(sb.toString(), QString("x\r\n"));
        QCOMPARE(sb.Length(), 3);
        // A null string adds nothing: the length stays at 3, the "x" plus CR and LF.
        sb.Append(QString());
        QCOMPARE(sb.Length(), 3);
    }

    // clang-format off
    void insertar_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("falla");
        QTest::newRow("al principio") << 0 << "xab" << false;
        // Index 2 equals the length of "ab" and is still valid, meaning insert at the end; 3 is
        // the first index refused.
        QTest::newRow("al final") << 2 << "abx" << false;
        QTest::newRow("pasado el final") << 3 << "ab" << true;
        QTest::newRow("negativo") << -1 << "ab" << true;
    }
    // clang-format on
    void insertar() {
        QFETCH(int, indice);
        QFETCH(QString, esperado);
        QFETCH(bool, falla);
        cStringBuilder sb;
        sb.Append("ab");
        try {
            sb.Insert(indice, "x");
            QVERIFY(!falla);
        } catch (const tv::RuntimeError& e) {
            // falla is checked on both paths, so a row fails on a missing error as well as on an
            // unexpected one. The text check after the catch then shows that a refused insert
            // changes nothing.
            QVERIFY(falla);
            QCOMPARE(e.number, 9);
        }
        QCOMPARE(sb.toString(), esperado);
    }

    void insertarCreceAlLlenarse() {
        cStringBuilder sb;
        sb.setChunkSize(4);
        sb.Append("abcd");
        QCOMPARE(sb.Capacity(), 4);
        // "abcd" fills the chunk of 4 exactly, so six characters need a second chunk, and the tail
        // "cd" must survive both the growth and the shift.
        sb.InsertByVal(2, "XY");
        QCOMPARE(sb.toString(), QString("abXYcd"));
        QCOMPARE(sb.Capacity(), 8);
    }

    // clang-format off
    void quitar_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<int>("largo");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("falla");
        QTest::newRow("el primero") << 0 << 1 << "bc" << false;
        QTest::newRow("el del medio") << 1 << 1 << "ac" << false;
        QTest::newRow("todo") << 0 << 3 << "" << false;
        // Start 2 plus length 2 gives 4, past the 3 characters of "abc". The call is refused
        // whole, not cut down to what is there.
        QTest::newRow("pasa el final") << 2 << 2 << "abc" << true;
        // The start is checked even when there is nothing to remove.
        QTest::newRow("desde afuera") << 4 << 0 << "abc" << true;
        QTest::newRow("largo negativo") << 1 << -1 << "abc" << true;
    }
    // clang-format on
    void quitar() {
        QFETCH(int, indice);
        QFETCH(int, largo);
        QFETCH(QString, esperado);
        QFETCH(bool, falla);
        cStringBuilder sb;
        sb.Append("abc");
        const int capacidad = sb.Capacity();
        try {
            sb.Remove(indice, largo);
            QVERIFY(!falla);
        } catch (const tv::RuntimeError& e) {
            QVERIFY(falla);
            QCOMPARE(e.number, 9);
        }
        QCOMPARE(sb.toString(), esperado);
        QCOMPARE(sb.Capacity(), capacidad);
    }

    // clang-format off
    void buscar_data() {
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("esperado");
        // Positions count from 1, so "c" in "abc" is found at 3, and 0 means not found. Mode 1
        // ignores letter case and mode 0 does not, as the two "B" rows show.
        QTest::newRow("c") << "c" << 1 << 1 << 3;
        QTest::newRow("B sin distinguir") << "B" << 1 << 1 << 2;
        QTest::newRow("B exacto") << "B" << 1 << 0 << 0;
        QTest::newRow("desde 0 es desde 1") << "a" << 0 << 1 << 1;
        QTest::newRow("desde despues") << "a" << 2 << 1 << 0;
        QTest::newRow("pasado el texto") << "cd" << 1 << 1 << 0;
    }
    // clang-format on
    void buscar() {
        QFETCH(QString, buscado);
        QFETCH(int, desde);
        QFETCH(int, modo);
        QFETCH(int, esperado);
        cStringBuilder sb;
        sb.Append("abcd");
        sb.Remove(3, 1); // "abc", with the "d" left as spare content after it
        QCOMPARE(sb.Find(buscado, desde, modo), esperado);
    }

    void reemplazarTexto() {
        cStringBuilder sb;
        sb.Append("hola mundo");
        sb.setTheString("xy");
        QCOMPARE(sb.toString(), QString("xy"));
        QCOMPARE(sb.Capacity(), 8192);
        // A null text gives the buffer back, so the next assignment has to allocate again from
        // nothing.
        sb.setTheString(QString());
        QCOMPARE(sb.Capacity(), 0);
        QCOMPARE(sb.toString(), QString());
        sb.setTheString(QString(9000, 'z'));
        QCOMPARE(sb.Capacity(), 16384);
        QCOMPARE(sb.Length(), 9000);
    }

    void limpiarConservaChunk() {
        cStringBuilder sb;
        sb.setChunkSize(100);
        sb.Append("abc");
        sb.Clear();
        QCOMPARE(sb.Length(), 0);
        QCOMPARE(sb.Capacity(), 0);
        QCOMPARE(sb.ChunkSize(), 100);
        sb.setChunkSize(0); // would stop the buffer from growing: ignored
        QCOMPARE(sb.ChunkSize(), 100);
    }

    void heapMinimize() {
        cStringBuilder sb;
        sb.setTheString(QString(20000, 'a')); // three chunks
        sb.Remove(10, 19990);
        QCOMPARE(sb.Capacity(), 3 * 8192);
        // Ten characters need one chunk, so two of the three are given back. The append that
        // follows proves the shrunken buffer can still be written to.
        sb.HeapMinimize();
        QCOMPARE(sb.Capacity(), 8192);
        QCOMPARE(sb.toString(), QString(10, 'a'));
        sb.Append("b");
        QCOMPARE(sb.toString(), QString(10, 'a') + "b");

        cStringBuilder dos; // exactly two chunks of spare end in one
        dos.setChunkSize(10);
        dos.Append(QString(25, 'x'));
        QCOMPARE(dos.Capacity(), 30);
        dos.Remove(0, 15);
        // 10 of 30 characters are in use, leaving 20 spare. Only one chunk is given back, so the
        // result is 20 and not 10.
        dos.HeapMinimize();
        QCOMPARE(dos.Capacity(), 20);
    }
};

TV_TEST(TestStringBuilder)
#include "tst_stringbuilder.moc"
