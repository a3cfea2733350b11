// The installed printers as the print server lists them, and the printer a voucher is configured
// for found among them: by its name, or by the name a remote desktop gives it.
#include "cups_fixture.h"
#include "support/tvtest.h"
#include "platform/impresoras.h"
#include "printing/vouchers/verificacionimpresora.h"

using namespace tv;

// Checks how a configured printer text such as "name|port" leads to an installed printer. This
// class covers the two string steps, removing the redirection suffix and splitting at the bar, and
// needs no print server. TstImpresoraDisponible then creates queues on the private CUPS daemon,
// reads the list back and runs split and search together. Its queue names carry the process id
// because other test processes may use the same daemon.
class TstNombreImpresora : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void sinRedireccion_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("reducido");
        QTest::newRow("redireccionado") << "HP LaserJet (redireccionado 3)" << "HP LaserJet";
        QTest::newRow("redirected") << "HP LaserJet (redirected 2)" << "HP LaserJet";
        // "redir" in any case is enough to recognise the suffix; the full word is not required.
        QTest::newRow("mayusculas") << "Laser (REDIR)" << "Laser";
        // CUPS queue names cannot hold blanks, so underscores stand in their place. Unlike a
        // blank, the one before the parenthesis is not trimmed and stays in the result.
        QTest::newRow("cola sin blancos") << "HP_LaserJet_(redireccionado_7)" << "HP_LaserJet_";
        QTest::newRow("solo el ultimo parentesis") << "Zebra (de PC1) (redirected 12)" << "Zebra (de PC1)";
        // A parenthesis without "redir" belongs to the name; removing it would make "Epson (Caja
        // 2)" and "Epson (Caja 3)" the same printer.
        QTest::newRow("parentesis sin redir") << "Epson (Caja 2)" << "Epson (Caja 2)";
        QTest::newRow("sin parentesis") << "  Laser  " << "Laser";
        QTest::newRow("vacio") << "" << "";
    }
    // clang-format on
    void sinRedireccion() {
        QFETCH(QString, nombre);
        QFETCH(QString, reducido);
        QCOMPARE(ModGlobal::NombreImpresoraSinRedir(nombre), reducido);
    }

    // clang-format off
    void separar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("dispositivo");
        QTest::addColumn<QString>("puerto");
        QTest::newRow("nombre y puerto") << " HP LaserJet (redireccionado 3) | TS003 " << "HP LaserJet (redireccionado 3)" << "TS003";
        QTest::newRow("solo puerto") << "|LPT1:" << "" << "LPT1:";
        QTest::newRow("sin barra: el nombre, sin puerto") << "Laser" << "Laser" << "";
        // The split is at the first bar; later ones stay in the port.
        QTest::newRow("la primera barra") << "a|b|c" << "a" << "b|c";
        QTest::newRow("vacio") << "  " << "" << "";
    }
    // clang-format on
    void separar() {
        QFETCH(QString, texto);
        QFETCH(QString, dispositivo);
        QFETCH(QString, puerto);
        // Filled beforehand to prove that both outputs are overwritten, also when the result is
        // empty.
        QString d = "x", p = "y";
        ModGlobal::SepararImpresora(texto, d, p);
        QCOMPARE(d, dispositivo);
        QCOMPARE(p, puerto);
    }
};

class TstImpresoraDisponible : public QObject {
    Q_OBJECT
    tvtest::ColasCups m_colas;
    QString m_pid;

    // Takes its text by value because replace changes it in place.
    QString n(QString s) const { return s.replace("%1", m_pid); }

private slots:
    void initTestCase() {
        if (!tvtest::hayCups()) QSKIP("no private CUPS daemon (scripts/cups.sh starts it)");
        m_pid = QString::number(QCoreApplication::applicationPid());
        // Underscored queue without a description; the next one has the blank-separated name as
        // its description, so name and description are matched by different queues.
        QVERIFY(m_colas.agregar(n("HP_LaserJet_%1_(redireccionado_7)")));
        QVERIFY(m_colas.agregar(n("cola_%1_a"), n("HP LaserJet %1 (redireccionado 7)")));
        QVERIFY(m_colas.agregar(n("cola_%1_b"), n("Laser %1")));
        QVERIFY(m_colas.agregar(n("Epson_%1_(Caja_3)")));
    }
    void cleanupTestCase() { m_colas.quitarTodas(); }

    // Each queue under its name and its description, its device URI as the port.
    void lista() {
        ListaImpresoras l;
        QString puerto;
        int vistas = 0;
        for (const ImpresoraInstalada& i : l.lista()) {
            // The daemon may hold queues of other processes, so the rest are ignored.
            if (i.cola != n("cola_%1_a")) continue;
            ++vistas;
            QVERIFY(i.dispositivo == n("cola_%1_a") || i.dispositivo == n("HP LaserJet %1 (redireccionado 7)"));
            QCOMPARE(i.puerto, "file:" + tvtest::salidaCola(n("cola_%1_a")));
        }
        // One queue gives two entries, its name and its description, both with the same port.
        QCOMPARE(vistas, 2);
        // The lookup trims, ignores case and accepts a description, but returns the queue's own
        // name.
        QCOMPARE(l.cola(n("  hp laserjet %1 (REDIRECCIONADO 7) ")), n("cola_%1_a"));
        QCOMPARE(l.cola(n("cola_%1_b")), n("cola_%1_b"));
        QCOMPARE(l.cola(n("No esta %1")), QString());
        // The listing and the four lookups above share a single reading of the server.
        QCOMPARE(l.lecturas(), 1);
    }

    // clang-format off
    void disponible_data() {
        QTest::addColumn<QString>("configurada");
        QTest::addColumn<bool>("esta");
        QTest::addColumn<QString>("dispositivo");
        QTest::addColumn<QString>("puerto");   // "<cola>": the device URI of that queue
        // The redirection number differs, 3 configured against 7 installed, so the match is made
        // on the names without suffix. The installed name is returned, and TS003 gives way to that
        // queue's port.
        QTest::newRow("cola redirigida con otro numero") << "HP_LaserJet_%1_(redireccionado_3)|TS003" << true
                                                         << "HP_LaserJet_%1_(redireccionado_7)" << "<HP_LaserJet_%1_(redireccionado_7)>";
        QTest::newRow("descripcion redirigida con otro numero") << "HP LaserJet %1 (redireccionado 3)|TS003" << true
                                                                << "HP LaserJet %1 (redireccionado 7)" << "<cola_%1_a>";
        QTest::newRow("sin redirigir, instalada redirigida") << "HP LaserJet %1|LPT1:" << true
                                                             << "HP LaserJet %1 (redireccionado 7)" << "<cola_%1_a>";
        // A match on the full name, ignoring case, comes first and changes neither the configured
        // spelling nor the port; "laser" stays in lower case.
        QTest::newRow("primera pasada: lo configurado queda") << "laser %1|LPT1:" << true << "laser %1" << "LPT1:";
        // "(Caja_2)" is not a redirection suffix, so the installed "(Caja_3)" is a different
        // printer. On failure the outputs still hold the configured name and port.
        QTest::newRow("parentesis sin redir") << "Epson_%1_(Caja_2)|LPT1:" << false << "Epson_%1_(Caja_2)" << "LPT1:";
        QTest::newRow("sin nombre: cualquier impresora") << "|LPT1:" << true << "" << "LPT1:";
        QTest::newRow("sin barra") << "Laser %1" << true << "Laser %1" << "";
        QTest::newRow("no instalada") << "Otra %1 (redirected 2)|LPT2:" << false << "Otra %1 (redirected 2)" << "LPT2:";
    }
    // clang-format on
    void disponible() {
        QFETCH(QString, configurada);
        QFETCH(bool, esta);
        QFETCH(QString, dispositivo);
        QFETCH(QString, puerto);
        QString d, p;
        // The port obtained here is passed on to ImpresoraDisponible, which may replace it.
        ModGlobal::SepararImpresora(n(configurada), d, p);
        QString encontrado;
        QCOMPARE(ModGlobal::ImpresoraDisponible(d, encontrado, p), esta);
        QCOMPARE(encontrado, n(dispositivo));
        // Strips the angle brackets: "<cola_%1_a>" leaves "cola_%1_a", whose %1 is filled in by
        // n() in the comparison below.
        if (puerto.startsWith('<')) puerto = "file:" + tvtest::salidaCola(puerto.mid(1, puerto.size() - 2));
        QCOMPARE(p, n(puerto));
    }
};

TV_TEST(TstNombreImpresora)
TV_TEST(TstImpresoraDisponible)
#include "tst_impresoras.moc"
