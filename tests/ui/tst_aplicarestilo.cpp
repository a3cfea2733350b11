// The form look: palettes, tints, button kinds, and a window styled from the suite INI.
#include "support/tvtest.h"
#include "controls/toolbar/utillum.h"
#include "data/session.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace tv;

// Checks how a window gets its look: first the functions that choose palette, tint, darkness and
// button kind, then AplicarEstilo on real widgets. The window tests build controls, mostly write
// an INI into a temporary folder, style the window without showing it and read the result back
// from stored properties, fonts and palette. The environment is set once, but the session is
// installed anew and the INI removed before each test and data row, so a test that writes no INI
// runs on the defaults. The last tests cover the control registry that finds controls and control
// arrays.
Q_DECLARE_METATYPE(std::uint32_t)

class TstAplicarEstilo : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Replaces the whole INI: three sections with one key each. If the file can't be opened,
    // QVERIFY marks the test as failed but returns from this helper alone, and the caller goes on
    // with its next line.
    void escribirIni(const QString& tema, const QString& tamano = "9", const QString& cara = "Segoe UI") {
        QFile f(m_dir.filePath("zk412qm.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The section prefix is the user and the database name in capitals, joined by an
        // underscore: USER=ana from initTestCase and Empresa1 from init give ANA_EMPRESA1. The
        // three places must change together, or the sections written here no longer belong to the
        // session under test.
        const QByteArray s = "ANA_EMPRESA1";
        // Values go in exactly as passed, blanks included, so a caller can check how padded text
        // such as "3 " is read.
        f.write("[" + s + "Font]\r\nFont=" + cara.toUtf8() + "\r\n[" + s + "FontSize]\r\nFontSize=" + tamano.toUtf8() + "\r\n[" +
                s + "Styles]\r\nStyles=" + tema.toUtf8() + "\r\n");
    }

private slots:
    void initTestCase() {
        // Both variables must be set before the first AplicarEstilo: one leads to the temporary
        // folder, the other gives the first half of the section prefix.
        qputenv("TV_INI_DIR", QFile::encodeName(m_dir.path()));
        qputenv("USER", "ana");
    }
    void init() {
        installSession();
        session().gDB->gDBName = "Empresa1";
        // Without this, temaDelLlamadorYValoresPorDefecto would find the INI that ventanaConBarra
        // wrote just before it and not the defaults.
        QFile::remove(m_dir.filePath("zk412qm.ini"));
    }

    // clang-format off
    void paletasPorTema_data() {
        // Colours are numbers with red in the low byte, so 0xFAF5EF means red 239, green 245, blue
        // 250. The last column is the toolbar style that goes with the theme.
        QTest::addColumn<int>("tema");
        QTest::addColumn<std::uint32_t>("ventana");
        QTest::addColumn<std::uint32_t>("texto");
        QTest::addColumn<std::uint32_t>("cara");
        QTest::addColumn<int>("barra");
        QTest::newRow("0") << 0 << 0xFAF5EFu << 0x3E3022u << 0xF2E5D8u << 1;
        QTest::newRow("1") << 1 << 0xD3D0CDu << 0x000000u << 0xDEDCDAu << 2;
        QTest::newRow("2") << 2 << 0xE1F1F2u << 0x2E383Au << 0xCDDDE0u << 3;
        QTest::newRow("3") << 3 << 0xF4EEEEu << 0x3E3030u << 0xE8DCDCu << 4;
        QTest::newRow("4") << 4 << 0xEEECEBu << 0x2E2C2Au << 0xE0DDDAu << 5;
        // Themes 0 to 4 have a row of their own. A number outside them, above or below, must give
        // the fallback row and never index past the table; its toolbar style, 2, is the one theme
        // 1 also has.
        QTest::newRow("7 takes the last row") << 7 << 0xF7F5F4u << 0x2E2A26u << 0xEAE5E0u << 2;
        QTest::newRow("-3 takes the last row") << -3 << 0xF7F5F4u << 0x2E2A26u << 0xEAE5E0u << 2;
    }
    // clang-format on
    void paletasPorTema() {
        QFETCH(int, tema);
        QFETCH(std::uint32_t, ventana);
        QFETCH(std::uint32_t, texto);
        QFETCH(std::uint32_t, cara);
        QFETCH(int, barra);
        // Three palette slots stand for the row: 0 is the window background, 3 the text and 5 the
        // button face, as ventanaConBarra shows on real controls.
        QCOMPARE(paletaTema(tema)[0], ventana);
        QCOMPARE(paletaTema(tema)[3], texto);
        QCOMPARE(paletaTema(tema)[5], cara);
        QCOMPARE(int(TemaBarra(tema)), barra);
    }

    // clang-format off
    void tintesPorTema_data() {
        QTest::addColumn<int>("tema");
        QTest::addColumn<std::uint32_t>("aceptar");
        QTest::addColumn<std::uint32_t>("cancelar");
        QTest::newRow("0") << 0 << vbRGB(122, 191, 146) << vbRGB(205, 134, 140);
        QTest::newRow("1") << 1 << vbRGB(123, 187, 137) << vbRGB(206, 130, 131);
        QTest::newRow("2") << 2 << vbRGB(126, 187, 129) << vbRGB(209, 131, 124);
        QTest::newRow("3") << 3 << vbRGB(124, 187, 141) << vbRGB(207, 130, 136);
        QTest::newRow("4") << 4 << vbRGB(123, 187, 138) << vbRGB(206, 131, 132);
        // Theme 9 has no row in the palette, so its tints are mixed from the button face of the
        // fallback row.
        QTest::newRow("other") << 9 << vbRGB(126, 191, 142) << vbRGB(209, 134, 137);
    }
    // clang-format on
    void tintesPorTema() {
        QFETCH(int, tema);
        QFETCH(std::uint32_t, aceptar);
        QFETCH(std::uint32_t, cancelar);
        // The face is an input to the mix, which is why the same two tints come out slightly
        // different in each theme. Changing slot 5 of a palette row means new expected values in
        // this table as well.
        const std::uint32_t cara = paletaTema(tema)[5];
        QCOMPARE(MezclarColor(cara, kTinteAceptar, kFactorTinte), aceptar);
        QCOMPARE(MezclarColor(cara, kTinteCancelar, kFactorTinte), cancelar);
        for (std::uint32_t c : {cara, aceptar, cancelar}) QVERIFY(!EsColorOscuro(c)); // black text everywhere
    }

    // The limit is a luminance of 140, and below it a colour counts as dark. Taking one step of
    // red from the grey 140, 140, 140 lowers the luminance by about 0.3, enough to cross the
    // limit.
    void colorOscuro() {
        QVERIFY(EsColorOscuro(0));
        QVERIFY(!EsColorOscuro(vbWhite));
        QVERIFY(EsColorOscuro(vbRGB(139, 140, 140)));  // luminance 139.7
        QVERIFY(!EsColorOscuro(vbRGB(140, 140, 140))); // 140 itself is light
        QVERIFY(EsColorOscuro(vbButtonFace));          // read as stored (red 15), not as the light face it names
    }

    // clang-format off
    void tipoBoton_data() {
        // The result is 0 for a plain button, 1 for accept and 2 for cancel. The Cancel flag is
        // looked at before the caption, and the caption is compared without its access key mark
        // and without regard to case.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("def");
        QTest::addColumn<int>("tipo");
        QTest::newRow("Cancel wins over an accept caption") << "Aceptar" << true << false << 2;
        QTest::newRow("Default") << "Nada" << false << true << 1;
        // The caption holds a word of both kinds; the accept word decides, so the result is 1 and
        // not 2.
        QTest::newRow("accept words first") << "Grabar y Salir" << false << false << 1;
        QTest::newRow("access key") << "&Cerrar" << false << false << 2;
        QTest::newRow("lower case") << "conectar" << false << false << 1;
        QTest::newRow("plain") << "Registrar" << false << false << 0;
    }
    // clang-format on
    void tipoBoton() {
        QFETCH(QString, caption);
        QFETCH(bool, cancel);
        QFETCH(bool, def);
        QFETCH(int, tipo);
        QPushButton b(caption);
        setCancelControl(&b, cancel);
        // The Default flag is written only in the row that needs it, so the other rows show a
        // button on which it was never set.
        if (def) setDefaultControl(&b, true);
        QCOMPARE(TipoBoton(&b), tipo);
    }

    // clang-format off
    void numeroInicial_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        // Reading stops at the first character that can't continue the number, and the decimal
        // sign is a point whatever the locale: "10,5" gives 10, and text that starts with no
        // number gives 0.
        QTest::newRow("decimal point") << "10.5" << 10.5;
        QTest::newRow("comma stops") << "10,5" << 10.0;
        QTest::newRow("leading blanks") << "  2.5x" << 2.5;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    // clang-format on
    void numeroInicial() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        // The qualifier is needed: inside the class the plain name finds this test method first
        // and hides the function under test.
        QCOMPARE(tv::numeroInicial(texto), valor);
    }

    // A window with the controls the rules tell apart, and a toolbar.
    void ventanaConBarra() {
        escribirIni("1", "10.5", "  Liberation Sans ");
        QWidget w;
        auto* barra = new UtilLum(&w);
        auto* etiqueta = new QLabel("Codigo", &w);
        auto* grande = new QLabel("Titulo", &w);
        QFont f = grande->font();
        f.setPointSizeF(14);
        // The size is set before styling, because the rule under test looks at the font a label
        // already has: 14 points must survive the 10.5 of the INI.
        grande->setFont(f);
        auto* flecha = new QLabel("6", &w);
        flecha->setFont(QFont("Marlett", 9));
        auto* total = new QLabel("0,00", &w);
        // The name makes the difference for this label: it takes the INI font, but its text colour
        // must not be written at all.
        total->setObjectName("LblTotal");
        auto* blancaTransparente = new QLabel("x", &w);
        fijarColor(blancaTransparente, "ForeColor", vbWhite);
        // White text on a transparent label would vanish on a light window, so the label is
        // expected to turn opaque with a black background and keep its white text.
        setBackStyle(blancaTransparente, 0);
        auto* blancaSobreClaro = new QLabel("y", &w);
        fijarColor(blancaSobreClaro, "ForeColor", vbWhite);
        setBackStyle(blancaSobreClaro, 1);
        // An opaque light background stays, so this time the white text has to change, to black.
        fijarColor(blancaSobreClaro, "BackColor", vbRGB(250, 250, 250));
        auto* caja = new QLineEdit(&w);
        auto* cajaBlanca = new QLineEdit(&w);
        fijarColor(cajaBlanca, "BackColor", vbWhite);
        auto* grabar = new QPushButton("&Grabar", &w);
        auto* salir = new QPushButton("Salir", &w);
        auto* otro = new QPushButton("Ver", &w);
        auto* solapas = new QTabWidget(&w);
        auto* pagina = new QWidget;
        // addTab makes the page a child of the tab widget, so it is destroyed with the window
        // although it was created without a parent.
        solapas->addTab(pagina, "General");
        auto* marco = new QGroupBox("Datos", pagina);
        auto* enSolapa = new QCheckBox("Activo", marco);
        auto* fuera = new QCheckBox("Baja", &w);

        // Theme -1 leaves the choice to the INI, which says 1. The controls are complete at this
        // point, as styling works on those the window has when it is called.
        AplicarEstilo(w, true, -1);
        const PaletaTema& p = paletaTema(1);
        QCOMPARE(temaActual(), qint16(1));
        QCOMPARE(colorControl(&w, "BackColor"), p[0]);
        // The toolbar gets the theme's style.
        QCOMPARE(barra->Estilo(), 2);
        // Fonts: the INI face trimmed and its size; large and symbol fonts kept.
        QCOMPARE(etiqueta->font().family(), QString("Liberation Sans"));
        QCOMPARE(etiqueta->font().pointSizeF(), 10.5);
        QCOMPARE(grande->font().pointSizeF(), 14.0);
        QCOMPARE(flecha->font().family(), QString("Marlett"));
        QCOMPARE(total->font().pointSizeF(), 10.5);
        // Labels.
        QCOMPARE(colorControl(etiqueta, "ForeColor"), p[3]);
        QCOMPARE(backStyle(etiqueta), 0);
        QCOMPARE(colorControl(grande, "ForeColor"), p[3]);
        // An invalid property proves that no colour was written, which comparing with a default
        // colour would not.
        QVERIFY(!total->property("ForeColor").isValid());
        QCOMPARE(colorControl(blancaTransparente, "BackColor"), 0u);
        QCOMPARE(backStyle(blancaTransparente), 1);
        QCOMPARE(colorControl(blancaTransparente, "ForeColor"), vbWhite);
        QCOMPARE(colorControl(blancaSobreClaro, "ForeColor"), 0u);
        // Text boxes: an explicitly white one keeps its colours but still gets the flat border.
        QCOMPARE(colorControl(caja, "BackColor"), p[2]);
        QCOMPARE(colorControl(cajaBlanca, "BackColor"), vbWhite);
        QVERIFY(!cajaBlanca->property("ForeColor").isValid());
        QCOMPARE(propiedadEntera(cajaBlanca, "BorderStyle"), 1);
        QCOMPARE(propiedadEntera(cajaBlanca, "Appearance"), 0);
        // Buttons: accept and cancel tints, the plain face otherwise, black text, on the screen too.
        QCOMPARE(colorControl(grabar, "BackColor"), MezclarColor(p[5], kTinteAceptar, kFactorTinte));
        QCOMPARE(colorControl(salir, "BackColor"), MezclarColor(p[5], kTinteCancelar, kFactorTinte));
        QCOMPARE(colorControl(otro, "BackColor"), p[5]);
        QCOMPARE(colorControl(otro, "ForeColor"), 0u);
        // The stored number alone would not show that the widget is painted with it, so the Qt
        // palette is compared too.
        QCOMPARE(grabar->palette().color(QPalette::Button), colorDeNumero(colorControl(grabar, "BackColor")));
        // Check boxes: the button face on a tabbed dialog, slot 1 on the window.
        QCOMPARE(colorControl(enSolapa, "BackColor"), vbButtonFace);
        QCOMPARE(colorControl(fuera, "BackColor"), p[0]);
        QCOMPARE(colorControl(marco, "BackColor"), vbButtonFace);
        QCOMPARE(colorControl(solapas, "BackColor"), vbButtonFace);
    }

    void temaDelLlamadorYValoresPorDefecto() {
        // No INI: Segoe UI 9 and theme 4 (toolbar style 5); a theme passed by the caller wins.
        QWidget w;
        auto* barra = new UtilLum(&w);
        auto* l = new QLabel("a", &w);
        AplicarEstilo(w);
        QCOMPARE(temaActual(), qint16(4));
        QCOMPARE(barra->Estilo(), 5);
        QCOMPARE(l->font().family(), QString("Segoe UI"));
        QCOMPARE(l->font().pointSizeF(), 9.0);
        // Styling the same window again must override the first pass: the label already carries
        // the text colour of theme 4 and has to end with that of theme 0.
        AplicarEstilo(w, true, 0);
        QCOMPARE(barra->Estilo(), 1);
        QCOMPARE(colorControl(l, "ForeColor"), paletaTema(0)[3]);
    }

    void elIniSeLeeDeNuevoCuandoCambia() {
        QWidget w;
        // 2.5 lies halfway between 2 and 3 and goes to the even one, theme 2.
        escribirIni("2.5"); // halves round to even
        AplicarEstilo(w);
        QCOMPARE(temaActual(), qint16(2));
        escribirIni("3 ");
        QFile f(m_dir.filePath("zk412qm.ini"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Both versions may be written within one tick of the file clock. Moving the time 5
        // seconds ahead gives the second one a different time for certain. ReadWrite opens the
        // file without emptying it, so the new text stays.
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        f.close();
        AplicarEstilo(w);
        QCOMPARE(temaActual(), qint16(3));
    }

    void arreglosYControles() {
        QWidget w;
        auto* combo = new QComboBox(&w);
        combo->setEditable(true); // its inner line edit is no control of the window
        QLineEdit* cajas[3];
        // Indices 0, 1 and 3 are stored in places 0, 1 and 2 of cajas, which leaves index 2 of the
        // control array empty.
        for (int i : {0, 1, 3}) {
            cajas[i == 3 ? 2 : i] = new QLineEdit(&w);
            registrarElemento(cajas[i == 3 ? 2 : i], "txtFields", qint16(i));
        }
        auto* propio = new QFrame(&w);
        setTipoControl(propio, tipo::Frame);
        auto* dentro = new QLabel("x", propio);
        const QList<QWidget*> c = controles(&w);
        // Six are the combo, three text boxes, the frame and the label inside it. A seventh would
        // be the combo's inner line edit.
        QCOMPARE(c.size(), 6);
        QVERIFY(c.contains(dentro));
        QCOMPARE(tipoControl(combo), tipo::ComboBox);
        QCOMPARE(contenedor(dentro), propio);
        // The array name is found without regard to case. The upper bound is the highest index, 3,
        // and not the number of elements, so a loop up to it must ask existe first.
        const ArregloControles a = arreglo(&w, "TXTFIELDS");
        QCOMPARE(a.lbound(), 0);
        QCOMPARE(a.ubound(), 3);
        QVERIFY(!a.existe(2));
        QCOMPARE(a.elemento(3), cajas[2]);
        QCOMPARE(nombreControl(cajas[1]), QString("txtFields"));
        QCOMPARE(cajas[1]->objectName(), QString("txtFields(1)"));
        // A length of 0 means no limit, which for QLineEdit is its default of 32767.
        setMaxLength(cajas[0], 0);
        QCOMPARE(cajas[0]->maxLength(), 32767);
        setMaxLength(cajas[0], 60);
        QCOMPARE(maxLength(cajas[0]), 60);
        QCOMPARE(cajas[0]->maxLength(), 60);
    }

    // An array always holds the widgets that are in the window now, whenever they were registered.
    void arregloSigueALosWidgets() {
        QWidget w, otra;
        auto* suelta = new QLineEdit; // registered before it has a parent
        registrarElemento(suelta, "txtFields", 0);
        auto* ajena = new QLineEdit(&otra);
        registrarElemento(ajena, "txtFields", 1);
        // Neither box counts for w yet: one has no parent and the other sits in another window,
        // though both are registered under the name.
        QVERIFY(arreglo(&w, "txtFields").vacio());
        auto* pagina = new QWidget; // a page filled first, put on the window later
        suelta->setParent(pagina);
        pagina->setParent(&w);
        QCOMPARE(arreglo(&w, "txtFields").elemento(0), suelta);
        QCOMPARE(arreglo(&w, "txtFields").count(), 1);
        ajena->setParent(pagina);
        QCOMPARE(arreglo(&w, "txtFields").elemento(1), ajena);
        QVERIFY(arreglo(&otra, "txtFields").vacio());
        // Registering again moves the widget: it leaves index 1 of txtFields and appears as index
        // 4 of lblDetalle.
        registrarElemento(ajena, "lblDetalle", 4); // moved to another array
        QVERIFY(!arreglo(&w, "txtFields").existe(1));
        QCOMPARE(arreglo(&w, "LBLDETALLE").elemento(4), ajena);
        delete suelta;
        QVERIFY(arreglo(&w, "txtFields").vacio());
        // Two widgets under one index: the first in the window's order keeps it.
        auto* segunda = new QLineEdit(&w);
        // The page was put on the window before segunda was created, so its contents come first in
        // the window's order. primera therefore wins index 7 although it was created and
        // registered later.
        auto* primera = new QLineEdit(pagina);
        registrarElemento(segunda, "txtFields", 7);
        registrarElemento(primera, "txtFields", 7);
        QCOMPARE(arreglo(&w, "txtFields").elemento(7), primera);
    }
};

// Registration happens while static objects are built, before main, and the class needs a default
// constructor for the factory.
TV_TEST(TstAplicarEstilo)
#include "tst_aplicarestilo.moc"
