// The type-ahead router on a host window: which keys and tags open the look-up, where it goes
// and how big it gets.
#include "lookup/busqueda_fixture.h"
#include <QFrame>

using namespace tv;

// Each test builds a fresh HostBusqueda, puts a tagged text box on its form and releases a key on
// it through h.soltar. It then reads the look-up control h.b: hidden or open, position, size,
// listed rows. The rows of V_TA_VENDEDORES are rebuilt before every test, data rows included. The
// modos test calls the router directly, and teclasDeQt checks only the translation from Qt keys to
// the numeric codes used elsewhere.
class TstRtBusquedaCodigo : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

    // Expected geometry is written in twips and converted with the control's own ratio, rounded to
    // the nearest pixel, so the numbers do not depend on the screen's resolution.
    int px(const BusquedaCodigo& b, double twips) { return int(std::lround(twips / b.twipsPorPixel())); }

private slots:
    void init() {
        QVERIFY(company.open());
        // The table is emptied first, so the three rows below are the only ones a search can find.
        // Two names start with Gomez and one with Perez, which lets the tests tell a filtered list
        // from a full one.
        company.clear({"V_TA_VENDEDORES"});
        QVERIFY(company.exec("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'Gomez Juan'), "
                             "('   2', 'Perez Ana'), ('   3', 'Gomez Luisa')"));
        msgbox::stopScripting();
        msgbox::scriptAnswers({});
        msgbox::clearShown();
    }
    void cleanup() {
        // A message box shown during a test fails it here, even when the test's own checks passed.
        QCOMPARE(msgbox::shown().size(), 0);
        msgbox::stopScripting();
    }

    // clang-format off
    void teclas_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("abre");
        const QList<QPair<int, bool>> casos = {
            {8, true}, {32, true}, {46, true}, {48, true}, {57, true}, {65, true}, {90, true}, {96, true},
            {111, true}, {112, true}, {116, true}, {122, true},
            {9, false}, {13, false}, {16, false}, {27, false}, {37, false}, {38, false}, {40, false},
            {123, false}, {190, false}, {188, false}};
        // The key code doubles as the row's name, so a failure names the key.
        for (const auto& [t, abre] : casos) QTest::addRow("%d", t) << t << abre;
    }
    // clang-format on
    void teclas() {
        QFETCH(int, tecla);
        QFETCH(bool, abre);
        tvtest::HostBusqueda h;
        h.form->show();
        QLineEdit* t = h.caja("V_TA_Vendedores");
        // Lower case on purpose: the search must still find both Gomez rows.
        t->setText("gom");
        h.soltar(t, qint16(tecla));
        QCOMPARE(!h.b->isHidden(), abre);
        if (abre) {
            // The rows are read only after the search has finished; before that the list may not
            // hold them yet.
            h.b->esperarBusqueda();
            QCOMPARE(h.lineas(), QStringList({"Gomez Juan", "Gomez Luisa"}));
            QCOMPARE(t->text(), QString("gom"));
            QCOMPARE(h.b->CodigoAnt, QString("gom"));
        }
    }

    // clang-format off
    void tagsSinBusqueda_data() {
        QTest::addColumn<QString>("tag");
        // Separates two ways of staying closed: false when the tag is rejected before the control
        // receives it, true when the control receives it and still does not open.
        QTest::addColumn<bool>("preguntado");
        QTest::newRow("zona con blanco") << "zona " << false;
        QTest::newRow("codigos postales") << " ta_codigospostales" << false;
        QTest::newRow("sucursales") << "MA_CUENTASSUC" << false;
        QTest::newRow("calles") << "vt_mapinfo_calles" << false;
        QTest::newRow("precios con blanco") << "V_MA_PRECIOSCAB " << true;
        QTest::newRow("sin regla") << "RETPER" << true;
    }
    // clang-format on
    void tagsSinBusqueda() {
        QFETCH(QString, tag);
        QFETCH(bool, preguntado);
        tvtest::HostBusqueda h;
        h.form->show();
        QLineEdit* t = h.caja(tag);
        t->setText("abc");
        // A marker that no row uses as its tag, so the comparison below can tell whether the
        // router wrote the control's tag.
        setTagControl(h.b->TxtBusqueda, "nada");
        h.soltar(t, 65);
        // The control is asked about the table (it takes the tag) only when the tag is not excluded.
        QCOMPARE(tagControl(h.b->TxtBusqueda) == tag, preguntado);
        QVERIFY(h.b->isHidden());
        // The box keeps its tag exactly, blanks and letter case included.
        QCOMPARE(tagControl(t), tag);
    }

    void tagComprobantesSeRestaura() {
        tvtest::HostBusqueda h;
        h.form->show();
        QLineEdit* t = h.caja("vt_ta_cpte");
        h.soltar(t, 65);
        // The control works under its own spelling of the tag, while the box must end with the one
        // it had.
        QCOMPARE(tagControl(h.b->TxtBusqueda), QString("V_TA_Cpte"));
        QCOMPARE(tagControl(t), QString("vt_ta_cpte"));
    }

    // The box in a frame on a tab control: the control goes over the box in the window's
    // coordinates, 20 twips higher.
    void ubicacionDentroDeContenedores() {
        tvtest::HostBusqueda h;
        auto* tab = new QFrame(h.form.get());
        setTipoControl(tab, tipo::SSTab);
        tab->setGeometry(px(*h.b, 120), px(*h.b, 480), 600, 400);
        auto* marco = new QFrame(tab);
        setTipoControl(marco, tipo::Frame);
        marco->setGeometry(px(*h.b, 240), px(*h.b, 1320), 400, 200);
        QLineEdit* t = h.caja("V_TA_VENDEDORES", marco, QRect(px(*h.b, 960), px(*h.b, 240), 120, 19));
        // The window is moved off the origin so that a position computed in screen coordinates
        // would miss the expected one.
        h.form->move(200, 100);
        h.form->show();
        h.soltar(t, 71);
        // The offsets add up along the parents: 120 + 240 + 960 = 1320 across, and 480 + 1320 +
        // 240 - 20 = 2020 down.
        QCOMPARE(h.b->pos(), QPoint(px(*h.b, 1320), px(*h.b, 2020)));
        QCOMPARE(h.b->height(), 190);
        // Deeper than five containers it still lands on the box.
        QWidget* padre = h.form.get();
        for (int i = 0; i < 7; ++i) {
            auto* f = new QFrame(padre);
            setTipoControl(f, tipo::Frame);
            f->setGeometry(3, 5, 500, 300);
            padre = f;
        }
        QLineEdit* honda = h.caja("V_TA_VENDEDORES", padre, QRect(10, 10, 100, 19));
        h.form->show();
        // The control is still open from the first half, where a letter would only refresh it. F5
        // (116) makes it take its place again over the new box.
        h.soltar(honda, 116);
        QCOMPARE(h.b->x(), 7 * 3 + 10);
        QCOMPARE(h.b->y(), 7 * 5 + 10 - 1);
    }

    // Near the window's foot the control rises until it fits, list included; in a window lower
    // than the control it takes the window's height.
    // clang-format off
    void alPieDeLaVentana_data() {
        QTest::addColumn<int>("altoVentana");
        QTest::addColumn<int>("yCaja");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("alto");
        QTest::newRow("room below") << 560 << 100 << 99 << 190;
        // Over the box the control would run from 519 to 709, past the foot at 560, so it rises to
        // 560 - 190 = 370.
        QTest::newRow("at the foot") << 560 << 520 << 560 - 190 << 190;
        QTest::newRow("window lower than the control") << 150 << 120 << 0 << 150;
    }
    // clang-format on
    void alPieDeLaVentana() {
        QFETCH(int, altoVentana);
        QFETCH(int, yCaja);
        QFETCH(int, y);
        QFETCH(int, alto);
        tvtest::HostBusqueda h;
        h.form->resize(700, altoVentana);
        h.form->show();
        QLineEdit* t = h.caja("V_TA_VENDEDORES", nullptr, QRect(64, yCaja, 120, 19));
        h.soltar(t, 71);
        QCOMPARE(h.b->y(), y);
        QCOMPARE(h.b->height(), alto);
        // QRect::bottom() is the last row inside the rectangle, so a list that exactly fills the
        // control gives height - 1 and still passes.
        QVERIFY(h.b->LstBusqueda->geometry().bottom() < h.b->height());
    }

    // clang-format off
    void modos_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QPoint>("lugar");
        QTest::newRow("0") << "0" << QPoint(64, 15);
        QTest::newRow("1") << "1" << QPoint(64, 15);
        // Any mode but "0" and "1" is expected to leave the control at the origin instead of over
        // the box.
        QTest::newRow("otro") << "2" << QPoint(0, 0);
    }
    // clang-format on
    void modos() {
        QFETCH(QString, modo);
        QFETCH(QPoint, lugar);
        tvtest::HostBusqueda h;
        h.form->show();
        QLineEdit* t = h.caja("V_TA_VENDEDORES");
        qint16 tecla = 65;
        // The router is called here without h.soltar, so the control is given the session's
        // connection string first.
        h.b->setGConnString(session().gDB->gConnString);
        Rt_BusquedaCodigo::BuscarCodigoEnTexto(*h.b, t, tecla, modo);
        QCOMPARE(h.b->pos(), lugar);
    }

    // clang-format off
    void anchos_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<double>("anchoCaja");
        QTest::addColumn<double>("anchoControl");
        QTest::newRow("ancha") << "V_TA_VENDEDORES" << 4410.0 << 4410.0;
        // 3900 twips is the least width for a list: a box of 990 gets 3900, while one of 4410
        // passes its own width on.
        QTest::newRow("angosta") << "V_TA_VENDEDORES" << 990.0 << 3900.0;
        QTest::newRow("justa") << "V_TA_VENDEDORES" << 3900.0 << 3900.0;
        // A date box: the calendar sizes the control to itself, whatever the router gave it.
        QTest::newRow("fecha") << "FECHA" << 990.0 << 2775.0;
    }
    // clang-format on
    void anchos() {
        QFETCH(QString, tag);
        QFETCH(double, anchoCaja);
        QFETCH(double, anchoControl);
        tvtest::HostBusqueda h;
        h.form->show();
        QLineEdit* t = h.caja(tag, nullptr, QRect(10, 40, px(*h.b, anchoCaja), 19));
        h.soltar(t, 49);
        QCOMPARE(h.b->width(), px(*h.b, anchoControl));
    }

    void abiertoSoloRefresca() {
        tvtest::HostBusqueda h;
        h.form->show();
        QLineEdit* t = h.caja("V_TA_VENDEDORES");
        t->setText("go");
        h.soltar(t, 71);
        h.b->esperarBusqueda();
        // Moved away by hand, so that any repositioning by the next key would show.
        h.b->move(300, 300);
        t->setText("per");
        h.soltar(t, 82);
        h.b->esperarBusqueda();
        QCOMPARE(h.b->pos(), QPoint(300, 300));
        // The refreshed list follows the new text although the control stayed where it was.
        QCOMPARE(h.lineas(), QStringList({"Perez Ana"}));
        // F5 opens it again over the box.
        h.soltar(t, 116);
        QCOMPARE(h.b->pos(), QPoint(64, 15));
        // A table without a look-up leaves an open control as it is.
        tv::setTagControl(t, "RETPER");
        h.b->move(300, 300);
        h.soltar(t, 65);
        // RETPER has no look-up, yet the key neither closes nor moves the control already open.
        QVERIFY(!h.b->isHidden());
        QCOMPARE(h.b->pos(), QPoint(300, 300));
    }

    void tablaDerivadaDelTag() {
        tvtest::HostBusqueda h;
        h.form->show();
        QLineEdit* t = h.caja("FIS_TA_PAISES");
        h.soltar(t, 65);
        // The table searched is the tag without its leading FIS_.
        QCOMPARE(h.b->Tabla(), QString("TA_PAISES"));
    }

    // clang-format off
    void teclasDeQt_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("vk");
        QTest::newRow("a") << int(Qt::Key_A) << 0 << 65;
        QTest::newRow("7") << int(Qt::Key_7) << 0 << 55;
        // Qt reports the same key for both sevens; only the keypad modifier separates 103 from 55.
        QTest::newRow("teclado 7") << int(Qt::Key_7) << int(Qt::KeypadModifier) << 103;
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << 116;
        QTest::newRow("punto") << int(Qt::Key_Period) << 0 << 190;
        QTest::newRow("suprimir") << int(Qt::Key_Delete) << 0 << 46;
        QTest::newRow("abajo") << int(Qt::Key_Down) << 0 << 40;
    }
    // clang-format on
    void teclasDeQt() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(int, vk);
        QKeyEvent e(QEvent::KeyRelease, key, Qt::KeyboardModifiers(mods));
        // These are the codes that the teclas rows use: 65, 116 and 46 open the look-up there, 190
        // and 40 do not.
        QCOMPARE(int(codigoTecla(&e)), vk);
    }
};

TV_DB_TEST(TstRtBusquedaCodigo)
#include "tst_rt_busquedacodigo.moc"
