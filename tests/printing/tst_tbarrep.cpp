// The report toolbar: its commands by pointer and by key under the eleven switches, the switches
// kept by the host, the bar's edge and the icon strip the Windows user's style picks.
#include "support/tvtest.h"
#include "controls/propertybag.h"
#include "controls/toolbar/utillum.h"
#include "platform/machineinfo.h"
#include "printing/tools/tbarrep.h"
#include <QTemporaryDir>

using namespace tv;

// Builds a fresh TBarRep in each test, moves its switches through the setters and compares what
// comes out: the texts its click signal emits, or what its getters answer. accion turns one press
// into the list of emitted texts, so silence is an empty list and a double signal would show as
// two entries. escribirIni prepares the style file in a temporary folder, which initTestCase names
// in TV_INI_DIR before any bar exists. That folder is what the tests share.
class TstTBarRep : public QObject {
    Q_OBJECT
    QTemporaryDir m_ini;

    // What the bar raises for one action: a button's click (comando > 0) or a key (tecla > 0).
    static QStringList accion(TBarRep& b, int comando, int tecla) {
        QStringList dados;
        QObject::connect(&b, &TBarRep::click, &b, [&](QString& t) { dados << t; });
        // comando is looked at first, so a key row has to leave it at 0: the F10 row passes 0 and
        // 121 and reaches KeyAnalisis(121).
        if (comando > 0) b.PulsarBoton(comando);
        else b.KeyAnalisis(tecla);
        return dados;
    }

    void escribirIni(const QString* estilo) {
        // The old file goes first, so a null estilo leaves no INI at all instead of the previous
        // row's.
        QFile::remove(m_ini.filePath("zk412qm.ini"));
        if (!estilo) return;
        QFile f(m_ini.filePath("zk412qm.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Another section comes first with style 3, so a reader that ignored the section name
        // would pick the wrong strip. For a user "ana" and style 2 the second section is
        // [ANAStyles] with Styles=2.
        f.write(QString("[OTRAStyles]\r\nStyles=3\r\n[%1Styles]\r\nStyles=%2\r\n")
                    .arg(MachineInfo().userName().toUpper(), *estilo)
                    .toUtf8());
    }

private slots:
    void initTestCase() { qputenv("TV_INI_DIR", m_ini.path().toUtf8()); }
    void cleanupTestCase() { qunsetenv("TV_INI_DIR"); }

    // clang-format off
    void comandos_data() {
        QTest::addColumn<QString>("apagado");   // a switch set False first (empty: none)
        QTest::addColumn<int>("comando");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QStringList>("dados");
        const QStringList nada;
        QTest::newRow("Pantalla click") << "" << int(TBarRep::kPantalla) << 0 << QStringList{"PANTALLA"};
        QTest::newRow("Impresora click") << "" << int(TBarRep::kImpresora) << 0 << QStringList{"IMPRESORA"};
        QTest::newRow("Consultar click") << "" << int(TBarRep::kConsultar) << 0 << QStringList{"CONSULTAR"};
        QTest::newRow("Mensaje click") << "" << int(TBarRep::kMensaje) << 0 << QStringList{"MENSAJE"};
        QTest::newRow("Cerrar click") << "" << int(TBarRep::kCerrar) << 0 << QStringList{"CERRAR"};
        // Keys are Windows virtual-key codes, not Qt::Key values: 121 is F10, 115 is F4, 27 is
        // Esc.
        QTest::newRow("F10") << "" << 0 << 121 << QStringList{"PANTALLA"};
        QTest::newRow("F4") << "" << 0 << 115 << QStringList{"IMPRESORA"};
        QTest::newRow("F5") << "" << 0 << 116 << QStringList{"CONSULTAR"};
        // Button and key differ here: the click emits MENSAJE and F3 emits MENSAJES, so a listener
        // has to know both.
        QTest::newRow("F3 is the plural") << "" << 0 << 114 << QStringList{"MENSAJES"};
        QTest::newRow("Esc") << "" << 0 << 27 << QStringList{"CERRAR"};
        QTest::newRow("other key") << "" << 0 << 113 << nada;
        QTest::newRow("F3 with Mensaje off") << "MensajeEnabled" << 0 << 114 << nada;
        QTest::newRow("click with Impresora off") << "ImpresoraEnabled" << int(TBarRep::kImpresora) << 0 << nada;
        QTest::newRow("Esc with the master off") << "Enabled" << 0 << 27 << nada;
        QTest::newRow("click with the master off") << "Enabled" << int(TBarRep::kPantalla) << 0 << nada;
        // Hiding a button does not silence its key; that takes an Enabled switch.
        QTest::newRow("hidden button still keyed") << "PantallaVisible" << 0 << 121 << QStringList{"PANTALLA"};
        QTest::newRow("Consultar hidden, F5") << "consultarVisible" << 0 << 116 << QStringList{"CONSULTAR"};
        QTest::newRow("Cerrar off, Esc") << "CerrarEnabled" << 0 << 27 << nada;
        QTest::newRow("Consulta off, F5") << "ConsultaEnabled" << 0 << 116 << nada;
    }
    // clang-format on
    void comandos() {
        QFETCH(QString, apagado);
        QFETCH(int, comando);
        QFETCH(int, tecla);
        QFETCH(QStringList, dados);
        TBarRep b;
        QStringList cambios;
        connect(&b, &TBarRep::PropertyChanged, &b, [&](const QString& n) { cambios << n; });
        // A row names its switch as text and this map finds the setter. A name missing here would
        // yield a null member pointer, so a row with a new switch needs its entry.
        const QMap<QString, void (TBarRep::*)(const QVariant&)> setters{{"MensajeEnabled", &TBarRep::setMensajeEnabled},
                                                                        {"ImpresoraEnabled", &TBarRep::setImpresoraEnabled},
                                                                        {"Enabled", &TBarRep::setEnabled},
                                                                        {"PantallaVisible", &TBarRep::setPantallaVisible},
                                                                        {"consultarVisible", &TBarRep::setconsultarVisible},
                                                                        {"CerrarEnabled", &TBarRep::setCerrarEnabled},
                                                                        {"ConsultaEnabled", &TBarRep::setConsultaEnabled}};
        if (!apagado.isEmpty()) {
            (b.*setters.value(apagado))(false);
            // Exactly one notice, in the switch's own spelling, such as consultarVisible with a
            // small c.
            QCOMPARE(cambios, QStringList{apagado});
        }
        QCOMPARE(accion(b, comando, tecla), dados);
    }

    // The master switch disables every button and hides none.
    void maestro() {
        TBarRep b;
        b.setEnabled(false);
        b.setMensajesVisible(false);
        for (int c = 1; c <= 5; ++c) {
            QVERIFY(!b.BotonHabilitado(c));
            // False is expected for kMensaje, hidden by its own switch above, and true for the
            // other codes.
            QCOMPARE(b.BotonVisible(c), c != TBarRep::kMensaje);
        }
    }

    // clang-format off
    void theme_data() {
        QTest::addColumn<int>("dado");
        QTest::addColumn<int>("leido");
        QTest::newRow("2") << 2 << 2;
        // An out-of-range value is not brought to the nearest good one: 3 reads back as 0, not as
        // 2.
        QTest::newRow("3") << 3 << 0;
        QTest::newRow("-1") << -1 << 0;
    }
    // clang-format on
    void theme() {
        QFETCH(int, dado);
        QFETCH(int, leido);
        TBarRep b;
        b.setTheme(dado);
        QCOMPARE(b.Theme(), leido);
    }

    void guardarYLeer() {
        // A host that has saved nothing yet hands over an empty bag, which must leave the five
        // buttons enabled and visible.
        PropertyBag vacia;
        TBarRep nueva;
        nueva.ReadProperties(vacia);
        for (int c = 1; c <= 5; ++c) QVERIFY(nueva.BotonHabilitado(c) && nueva.BotonVisible(c));

        TBarRep b;
        b.setEnabled(false);
        b.setconsultarVisible(false);
        PropertyBag bolsa;
        b.WriteProperties(bolsa);
        // True is the default and is not written out.
        QCOMPARE(bolsa.names(), (QStringList{"enabled", "consultarvisible"}));
        // names() lists this key in small letters, yet the mixed-case name finds it: the lookup
        // ignores case.
        QVERIFY(bolsa.contains("ConsultarVisible"));
        TBarRep otra;
        otra.ReadProperties(bolsa);
        QCOMPARE(otra.Enabled(), QVariant(false));
        QCOMPARE(otra.consultarVisible(), QVariant(false));
        // Absent from the bag, so it reads as the default True.
        QCOMPARE(otra.PantallaEnabled(), QVariant(true));
        // The switch of kCerrar was not touched; the restored master alone disables it.
        QVERIFY(!otra.BotonHabilitado(TBarRep::kCerrar));
        QVERIFY(!otra.BotonVisible(TBarRep::kConsultar));
    }

    // clang-format off
    void borde_data() {
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<bool>("arriba");
        QTest::newRow("wide") << QSize(500, 60) << true;
        // The width must exceed the height for a bar at the top, so the equal 80 by 80 already
        // counts as not.
        QTest::newRow("square") << QSize(80, 80) << false;
        QTest::newRow("tall") << QSize(80, 400) << false;
    }
    // clang-format on
    void borde() {
        QFETCH(QSize, tamano);
        QFETCH(bool, arriba);
        QWidget host;
        TBarRep b(&host);
        b.setGeometry(QRect(QPoint(0, 0), tamano));
        host.resize(600, 500);
        // The bar is sized while hidden. Showing the host shows its child too and delivers the
        // pending resize before BarraArriba is asked.
        host.show();
        QCOMPARE(b.BarraArriba(), arriba);
    }

    // clang-format off
    void tira_data() {
        QTest::addColumn<bool>("conIni");
        QTest::addColumn<QString>("estilo");
        QTest::addColumn<QString>("archivo");
        QTest::newRow("no INI") << false << "" << "REPORTEB.bmp";
        QTest::newRow("1") << true << "1" << "REPORTEB.bmp";
        QTest::newRow("2") << true << "2" << "REPORTEM.bmp";
        QTest::newRow("3") << true << "3" << "REPORTEV.bmp";
        QTest::newRow("4") << true << "4" << "REPORTEi.bmp";
        // The value is not trimmed to 2, which would give REPORTEM.bmp; it gets the same strip as
        // the unknown 7.
        QTest::newRow("blank before 2") << true << "\" 2\"" << "REPORTE.bmp";
        QTest::newRow("other") << true << "7" << "REPORTE.bmp";
    }
    // clang-format on
    void tira() {
        QFETCH(bool, conIni);
        QFETCH(QString, estilo);
        QFETCH(QString, archivo);
        escribirIni(conIni ? &estilo : nullptr);
        TBarRep b;
        QCOMPARE(b.ArchivoIconos(), archivo);
        // The program's folder has no strips here: the built-in one of that name stands in, and
        // every button gets its picture from it.
        QCOMPARE(b.OrigenIconos(), ":/tbarrep/" + archivo);
        // The tag is appended with nothing in between, so ImageFolder() has to end in its
        // separator.
        for (const char* tag : {"PANTALLA", "IMPRESORA", "CONSULTAR", "MENSAJE", "CERRAR"})
            QVERIFY(QFile::exists(b.barra()->ImageFolder() + tag + ".png"));
    }
};

TV_TEST(TstTBarRep)
#include "tst_tbarrep.moc"
