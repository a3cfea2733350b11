#include "support/tvtest.h"
#include "toolbar_fixture.h"
#include "utillum_probe.h"
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <memory>
#include <stdexcept>

using P = UtilLumProbe;

namespace {

const QStringList kVisiblesEstandar = {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"};

// A bar as a host window gets it: created, sized, then given its (empty) saved values.
std::unique_ptr<UtilLum> barra(int widthTwips = 9585, int heightTwips = 4830) {
    auto b = std::make_unique<UtilLum>();
    b->resize(widthTwips / 15, heightTwips / 15);
    b->ReadProperties(tv::PropertyBag());
    return b;
}

// A bar newly placed on a window (the designer's defaults, ItemHeight 520).
std::unique_ptr<UtilLum> barraNueva(int widthTwips = 9585, int heightTwips = 4830) {
    auto b = std::make_unique<UtilLum>();
    b->resize(widthTwips / 15, heightTwips / 15);
    b->InitProperties();
    return b;
}

QStringList visibles(const UtilLum& b) {
    QStringList out;
    for (int i = 0; i < P::count(b); ++i)
        if (P::visible(b, i)) out << P::tag(b, i);
    return out;
}

void png(const QString& path, int w, int h, QColor c = Qt::red) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, w, h / 2), c);
    p.end();
    QVERIFY(img.save(path));
}

} // namespace

class TestUtilLum : public QObject {
    Q_OBJECT
    std::unique_ptr<ToolbarEnv> env;
private slots:
    void init() { env = std::make_unique<ToolbarEnv>(); }
    void cleanup() { env.reset(); }

    void newBarShowsTheSevenStandardItems() {
        auto b = barraNueva();
        QCOMPARE(P::count(*b), 19);
        QCOMPARE(visibles(*b), kVisiblesEstandar);
        QCOMPARE(b->ItemHeight(), 520.0);
        QCOMPARE(b->IconPx(), 42);
    }

    // clang-format off
    void keyMap_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Esc") << 27 << "" << "CANCELAR";
        QTest::newRow("Esc, cancel hidden") << 27 << "CANCELAR" << "CERRAR";
        QTest::newRow("Esc, both hidden") << 27 << "CANCELAR,CERRAR" << "";
        QTest::newRow("F2") << 113 << "" << "GRABAR";
        QTest::newRow("F3") << 114 << "" << "NUEVO";
        QTest::newRow("F4") << 115 << "" << "REPORTE";
        QTest::newRow("F5") << 116 << "" << "CONSULTAR";
        QTest::newRow("F6, sheet hidden in the standard set") << 117 << "" << "";
        QTest::newRow("F10") << 121 << "" << "BORRAR";
        QTest::newRow("F10, delete hidden") << 121 << "BORRAR" << "";
        QTest::newRow("F9 is no command") << 120 << "" << "";
        QTest::newRow("Qt F2") << int(Qt::Key_F2) << "" << "GRABAR";
        QTest::newRow("Qt Escape") << int(Qt::Key_Escape) << "" << "CANCELAR";
    }
    // clang-format on
    void keyMap() {
        QFETCH(int, key);
        QFETCH(QString, hidden);
        QFETCH(QString, expected);
        auto b = barra();
        for (const QString& t : hidden.split(',', Qt::SkipEmptyParts)) b->SetItemVisible(t, false);
        QSignalSpy spy(b.get(), &UtilLum::click);
        b->KeyAnalisis(key);
        QCOMPARE(spy.size(), expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty()) QCOMPARE(spy.at(0).at(0).toString(), expected);
    }
    void keysFireOnlyForEnabledItemsButWithTheBarDisabled() {
        auto b = barra();
        QSignalSpy spy(b.get(), &UtilLum::click);
        b->SetItemEnabled("GRABAR", false);
        b->KeyAnalisis(113);
        QCOMPARE(spy.size(), 0);
        b->setEnabled(false); // the bar's own Enabled: pointer off, keys on
        b->KeyAnalisis(116);
        QCOMPARE(spy.size(), 1);
        P::pulsar(*b, 3);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(P::active(*b), -1); // the keyboard path changes no active item
    }

    // clang-format off
    void baseIconAliases_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("number");
        QTest::newRow("unidad de negocio") << " unidad de negocio " << 12;
        QTest::newRow("change") << "change" << 12;
        QTest::newRow("caja") << "caja" << 11;
        QTest::newRow("cajero") << "CAJERO" << 11;
        QTest::newRow("procesar") << "Procesar con I.A." << 14;
        QTest::newRow("ajustes") << "AJUSTES" << 18;
        QTest::newRow("caus") << "CAUS" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    // clang-format on
    void baseIconAliases() {
        QFETCH(QString, tag);
        QFETCH(int, number);
        QCOMPARE(P::indiceIconoBase(tag), number);
    }

    void addItem() {
        auto b = barra();
        // A known tag in another case updates that item.
        b->SetItemEnabled("NUEVO", false);
        QVERIFY(b->AddItem("  nuevo ", "Alta"));
        QCOMPARE(P::count(*b), 19);
        QCOMPARE(P::tag(*b, 0), QString("nuevo"));
        QCOMPARE(P::caption(*b, 0), QString("Alta"));
        QCOMPARE(P::toolTip(*b, 0), QString("Alta")); // no tooltip: the caption
        QVERIFY(!b->ItemEnabled("NUEVO"));            // an existing item keeps its state
        b->SetItemEnabled("NUEVO", true);
        QSignalSpy spy(b.get(), &UtilLum::click);
        P::pulsar(*b, 0);
        QCOMPARE(spy.at(0).at(0).toString(), QString("NUEVO"));
        // Blank tags are refused; aliases do not find items.
        QVERIFY(!b->AddItem(" ", "|"));
        QCOMPARE(P::count(*b), 19);
        b->SetItemEnabled("CAJA", false);
        QVERIFY(b->ItemEnabled("CAJERO"));
        // A new item is visible and enabled, with the tooltip given.
        QVERIFY(b->AddItem("Email", "Enviar", "Enviar invitacion al portal"));
        QCOMPARE(P::count(*b), 20);
        QVERIFY(b->ItemVisible("EMAIL") && b->ItemEnabled("email"));
        QCOMPARE(P::toolTip(*b, 19), QString("Enviar invitacion al portal"));
        // The printer's checkable state lives in the bar's properties.
        QVERIFY(b->ImpresoraCheckable());
        b->AddItem("IMPRESORA", "Impresora");
        QVERIFY(!b->ImpresoraCheckable());
        QVERIFY(!b->ImpresoraChecked());
    }

    void badgesAttentionAndChecks() {
        auto b = barra();
        b->SetItemBadge("NUEVO", -5);
        QCOMPARE(P::badge(*b, 0), 0);
        b->SetItemAttention("NUEVO", true);
        QCOMPARE(P::attentionColor(*b, 0), 220 + 256 * 64 + 65536 * 64);
        b->SetItemAviso("NUEVO", true, 0x00FF00);
        QVERIFY(b->ItemAviso("NUEVO"));
        b->ClearItems();
        b->AddItem("NUEVO", "Nuevo");
        QCOMPARE(P::attentionColor(*b, 0), 220 + 256 * 64 + 65536 * 64);
        QVERIFY(!b->ItemAttention("NUEVO"));
        QVERIFY(!b->SetItemIcon("NUEVO", "/tmp/x.png"));

        b->AddItem("Whatsapp", "Whatsapp", QString(), true);
        b->SetItemChecked("NUEVO", true); // not checkable: unchanged
        QVERIFY(!b->ItemChecked("NUEVO"));
        QSignalSpy check(b.get(), &UtilLum::CheckClick);
        QSignalSpy click(b.get(), &UtilLum::click);
        QList<QString> orden;
        connect(b.get(), &UtilLum::CheckClick, this, [&] { orden << "check"; });
        connect(b.get(), &UtilLum::click, this, [&] { orden << "click"; });
        P::pulsar(*b, 1);
        QCOMPARE(check.at(0).at(0).toString(), QString("Whatsapp"));
        QCOMPARE(check.at(0).at(1).toBool(), true);
        QCOMPARE(click.at(0).at(0).toString(), QString("WHATSAPP"));
        QCOMPARE(orden, (QList<QString>{"check", "click"}));
        QVERIFY(b->ItemChecked("whatsapp"));
        QCOMPARE(P::active(*b), 1);
        b->SetItemChecked("Whatsapp", false); // no event
        QCOMPARE(check.size(), 1);
        b->SetItemChecked("Whatsapp", true);
        b->SetItemCheckable("Whatsapp", false);
        QVERIFY(!b->ItemChecked("Whatsapp"));
        // The printer item: the property holds the state, not the item's own flag.
        b->LoadDefaultItemsReportes();
        b->setImpresoraCheckable(true);
        QVERIFY(P::checkableDeIndice(*b, 1));
        P::fijarChecked(*b, 1, true);
        QVERIFY(b->ImpresoraChecked());
        QVERIFY(!P::checkedOwn(*b, 1));
    }

    void failingHandlerLeavesTheBarUsable() {
        auto b = barra();
        int calls = 0;
        connect(b.get(), &UtilLum::click, this, [&](const QString&) {
            ++calls;
            throw std::runtime_error("host failed");
        });
        P::pulsar(*b, 0);
        b->KeyAnalisis(113);
        QCOMPARE(calls, 2);
        QCOMPARE(P::active(*b), 0);
    }

    void defaultSets() {
        auto b = barra();
        b->LoadDefaultItemsReportes();
        QCOMPARE(P::count(*b), 5);
        QCOMPARE(visibles(*b), (QStringList{"PANTALLA", "IMPRESORA", "CONSULTAR", "COMPARTIR", "CERRAR"}));
        b->LoadDefaultItems(); // the item boxes remember the captions the report set gave them
        QCOMPARE(P::caption(*b, 0), QString("Pantalla"));
        QCOMPARE(P::caption(*b, 5), QString("Cancelar"));
        QVERIFY(!b->NuevoEnabled().isNull());
        b->ClearItems();
        QCOMPARE(b->NuevoEnabled().toBool(), true); // reading a pair loads the standard set again
        QCOMPARE(P::count(*b), 19);
        QSignalSpy changed(b.get(), &UtilLum::PropertyChanged);
        b->setCajaEnabled(false); // no item "CAJA" in the standard set: only the notification
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString("CajaEnabled"));
        QVERIFY(b->ItemEnabled("CAJERO"));
        b->setPlanillaVisible(true);
        QVERIFY(b->ItemVisible("PLANILLA"));
        b->LoadVSCodeSample();
        QCOMPARE(P::count(*b), 6);
        QCOMPARE(P::tag(*b, 2), QString("GIT"));
    }

    void capacityAndUpdateBracket() {
        auto b = barra();
        QCOMPARE(P::capacity(*b), 18);
        P::asegurarCapacidad(*b, 5);
        QCOMPARE(P::capacity(*b), 18);
        P::asegurarCapacidad(*b, 19);
        QCOMPARE(P::capacity(*b), 37);
        P::asegurarCapacidad(*b, 100);
        QCOMPARE(P::capacity(*b), 151);
        QCOMPARE(P::tag(*b, 6), QString("GRABAR")); // contents kept across growth
        for (int k = 0; k < 40; ++k) QVERIFY(b->AddItem(QString("X%1").arg(k), "x"));
        QCOMPARE(P::count(*b), 59);

        const int antes = P::layouts(*b);
        P::iniciar(*b);
        P::iniciar(*b);
        P::iniciar(*b);
        for (int k = 0; k < 10; ++k) P::redisponer(*b);
        P::terminar(*b);
        P::terminar(*b);
        QCOMPARE(P::layouts(*b), antes);
        P::terminar(*b);
        QCOMPARE(P::layouts(*b), antes + 1);
        P::terminar(*b);
        QCOMPARE(P::depth(*b), 0);
    }

    // A default set loaded inside an update gets its icons when the update ends, the same as one
    // loaded outside it; a set replaced within the update leaves the new items their own icons.
    void defaultSetInsideAnUpdate() {
        auto fuera = barraNueva();
        auto dentro = std::make_unique<UtilLum>();
        dentro->resize(fuera->size());
        P::iniciar(*dentro);
        dentro->InitProperties();
        P::terminar(*dentro);
        QCOMPARE(visibles(*dentro), kVisiblesEstandar);
        int dibujados = 0;
        for (int i = 0; i < P::count(*fuera); ++i) {
            QCOMPARE(P::iconoDibujado(*dentro, i), P::iconoDibujado(*fuera, i));
            QCOMPARE(P::iconoPropio(*dentro, i), P::iconoPropio(*fuera, i));
            if (!P::iconoDibujado(*fuera, i).isNull()) ++dibujados;
        }
        QVERIFY(dibujados > 0);

        auto reemplazada = std::make_unique<UtilLum>();
        reemplazada->resize(fuera->size());
        P::iniciar(*reemplazada);
        reemplazada->InitProperties();
        reemplazada->ClearItems();
        reemplazada->AddItem("GRABAR", "Grabar");
        P::terminar(*reemplazada);
        auto sola = barraNueva();
        sola->ClearItems();
        sola->AddItem("GRABAR", "Grabar");
        QCOMPARE(P::count(*reemplazada), 1);
        QCOMPARE(P::iconoDibujado(*reemplazada, 0), P::iconoDibujado(*sola, 0));
        QCOMPARE(P::iconoPropio(*reemplazada, 0), P::iconoPropio(*sola, 0));
    }

    void savedValues() {
        // Written defaults and read defaults differ: 520 is not stored and comes back as 600.
        auto b = barraNueva();
        tv::PropertyBag bag;
        b->WriteProperties(bag);
        QVERIFY(!bag.contains("itemheight"));
        QVERIFY(bag.contains("NuevoEnabled") && bag.contains("consultarvisible") && bag.contains("CausVisible"));
        QCOMPARE(bag.readBool("PlanillaVisible", true), false);
        auto c = std::make_unique<UtilLum>();
        c->ReadProperties(bag);
        QCOMPARE(c->ItemHeight(), 600.0);
        QCOMPARE(visibles(*c), kVisiblesEstandar);

        // A stored value is taken as read; the setter raises it to 480.
        tv::PropertyBag h;
        h.WriteProperty("ItemHeight", 150.0f);
        c->ReadProperties(h);
        QCOMPARE(c->ItemHeight(), 150.0);
        c->setItemHeight(150);
        QCOMPARE(c->ItemHeight(), 480.0);

        // The consult item is written as "consultar" and read as "Consultar".
        b->SetItemVisible("CONSULTAR", false);
        tv::PropertyBag q;
        b->WriteProperties(q);
        c->ReadProperties(q);
        QVERIFY(!c->ItemVisible("CONSULTAR"));
        QVERIFY(!c->ConsultaVisible().toBool());
    }

    // clang-format off
    void gapAndIconSizeFromSavedValues_data() {
        QTest::addColumn<QVariantMap>("saved");
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("iconPx");
        QTest::newRow("nothing saved") << QVariantMap{} << 0.0 << 32;  // 480 twips
        QTest::newRow("only ItemGap 30") << QVariantMap{{"ItemGap", 30}} << 0.0 << 32;
        QTest::newRow("all three 30") << QVariantMap{{"ItemGap", 30}, {"ButtonGap", 30}, {"SeparacionBotones", 30}} << 30.0 << 32;
        QTest::newRow("SeparacionBotones -50") << QVariantMap{{"SeparacionBotones", -50}} << -50.0 << 32;
        QTest::newRow("below the limit") << QVariantMap{{"ButtonGap", -400}} << -300.0 << 32;
        QTest::newRow("IconSize 630") << QVariantMap{{"IconSize", 630}} << 0.0 << 42;
        QTest::newRow("IconPx 0") << QVariantMap{{"IconPx", 0}} << 0.0 << 42;
        QTest::newRow("TamanoIcono wins") << QVariantMap{{"IconPx", 20}, {"TamanoIcono", 45}} << 0.0 << 45;
    }
    // clang-format on
    void gapAndIconSizeFromSavedValues() {
        QFETCH(QVariantMap, saved);
        QFETCH(double, gap);
        QFETCH(int, iconPx);
        tv::PropertyBag bag;
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) bag.WriteProperty(it.key(), it.value());
        UtilLum b;
        b.ReadProperties(bag);
        QCOMPARE(b.ItemGap(), gap);
        QCOMPARE(b.IconPx(), iconPx);
        QCOMPARE(b.IconSize(), iconPx * 15.0);
    }

    void propertySetters() {
        auto b = barra();
        QSignalSpy changed(b.get(), &UtilLum::PropertyChanged);
        b->setImpresoraCheckable(false);
        changed.clear();
        b->setImpresoraChecked(true); // not checkable: nothing, no notification
        QVERIFY(!b->ImpresoraChecked());
        QCOMPARE(changed.size(), 0);
        b->setIconSize(0);
        QCOMPARE(changed.size(), 0);
        b->setIconPx(0);
        QCOMPARE(b->IconPx(), 42);
        b->setHorizontal(true);
        QVERIFY(!b->AutoOrientacion());
        b->setSeparacionBotones(-20);
        QCOMPARE(b->ItemGap(), -20.0);
        QCOMPARE(changed.last().at(0).toString(), QString("SeparacionBotones"));
        b->setGroupBreakTag(" consultar ");
        QCOMPARE(b->GroupBreakAfterTag(), QString("CONSULTAR"));
        // Estilo applies its value; Theme applies the INI's style again.
        env->ini("[ANAStyles]\nStyles=2\n");
        b->setEstilo(5);
        QCOMPARE(b->Theme(), 5);
        QCOMPARE(b->NormalBackColor(), 0x7A7A7A);
        b->setEstilo(9);
        QCOMPARE(b->Estilo(), 2);
        b->setTheme(5);
        QCOMPARE(b->Estilo(), 3);
        b->ApplyColorStyle(1);
        QCOMPARE(b->NormalBackColor(), 0xCC8A60);
        b->AplicarEstiloVSCode(false, 64);
        QCOMPARE(b->IconPx(), 42);
        QCOMPARE(b->ItemHeight(), 600.0);
        QCOMPARE(b->NormalBackColor(), 0x343434);
        // Reached by name, as the form look does.
        QVERIFY(b->setProperty("Theme", 1));
        QVERIFY(QMetaObject::invokeMethod(b.get(), "ApplyColorStyle", Q_ARG(int, 4)));
        QCOMPARE(b->property("Estilo").toInt(), 4);
        QCOMPARE(QString(b->metaObject()->className()), QString("UtilLum"));
        QCOMPARE(b->property("tvKind").toString(), QString("UtilLum"));
    }

    void colours() {
        QVERIFY(!UtilLum::EsColorClaro(0xCCCCCC));
        QVERIFY(UtilLum::EsColorClaro(0xCDCDCD));
        QVERIFY(!UtilLum::EsColorClaro(0x343434));
        QCOMPARE(UtilLum::AjustarColor(0xF0F0F0, 28), 0xFFFFFF);
        QCOMPARE(UtilLum::AjustarColor(0x101010, -20), 0);
        auto b = barra();
        b->ApplyColorStyle(3);
        b->setNormalBackColor(0xFFFFFF);
        QCOMPARE(P::fondo(*b), 0xFFFFFF);
        b->setSoloTitulo(true);
        QCOMPARE(P::fondo(*b), 0x879BA0);
    }

    void horizontalRow() {
        auto b = barraNueva(); // 9585 x 4830: wider than high
        const QList<double> xs = {120, 1080, 2040, 3000, 3960, 4920, 5880};
        for (int k = 0; k < 7; ++k) {
            const int i = k < 4 ? k : k + 1; // the sheet item (4) is hidden
            QCOMPARE(P::caja(*b, i), QRectF(xs.at(k), -50, 840, 520));
        }
        QVERIFY(!P::cajaVisible(*b, 4));
        // A group break after the consult item.
        b->setGroupGap(300);
        b->setGroupBreakAfterTag("consultar");
        QCOMPARE(P::caja(*b, 5).left() - P::caja(*b, 3).right(), 420.0);
        b->setGroupGap(0);
        QCOMPARE(P::caja(*b, 5).left() - P::caja(*b, 3).right(), 120.0);
        // Hiding the first item closes the gap.
        b->SetItemVisible("NUEVO", false);
        QCOMPARE(P::caja(*b, 1).left(), 120.0);
        // A caption under an item with its own icon.
        QVERIFY(P::iconoPropio(*b, 1));
        QCOMPARE(P::titulo(*b, 1).top(), -50 + 520 + 10.0);
    }

    void verticalColumn() {
        auto b = barraNueva(900, 4830);
        QCOMPARE(P::caja(*b, 0), QRectF(120, 90, 840, 520));
        // Seven items of 520 + 400 for the caption do not fit 4830: the 20-twip gaps go first.
        QCOMPARE(P::caja(*b, 1).top(), 90 + 520 + 400.0);
        b->resize(900 / 15, 9000 / 15); // a hidden widget gets its resize event when shown
        P::redisponer(*b);
        QCOMPARE(P::caja(*b, 1).top(), 90 + 520 + 20 + 400.0);
        b->setShowCaptions(false);
        QCOMPARE(P::caja(*b, 1).top(), 90 + 520.0);
        // AutoOrientacion decides over Horizontal; assigning Horizontal turns it off.
        b->setAutoOrientacion(true);
        QCOMPARE(P::caja(*b, 0).left(), 120.0);
        b->setHorizontal(true);
        QCOMPARE(P::caja(*b, 1).left(), 1080.0);
    }

    void titleOnly() {
        auto b = barra(3000, 600);
        b->ClearItems();
        for (int k = 0; k < 4; ++k) b->AddItem(QString("T%1").arg(k), ""); // empty captions: width 780
        b->setItemHeight(600);
        b->setSoloTitulo(true);
        QCOMPARE(P::titulo(*b, 0), QRectF(90, 45, 780, 300));
        QCOMPARE(P::titulo(*b, 1).left(), 960.0);
        QCOMPARE(P::titulo(*b, 2).left(), 1830.0);
        QCOMPARE(P::titulo(*b, 3).topLeft(), QPointF(90, 375));
        QVERIFY(!P::cajaVisible(*b, 0));
    }

    // A bar of titles is one dark box taller than its caption lines: a click anywhere in it,
    // above or below a caption, is that caption's command; between captions it is none.
    // clang-format off
    void titleBarAnswersInItsWholeHeight_data() {
        QTest::addColumn<int>("item");   // the column clicked; -1: right of the last item
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("tag");
        QTest::newRow("on the caption") << 0 << 12 << "AJUSTES1";
        QTest::newRow("below the caption") << 0 << 48 << "AJUSTES1";
        QTest::newRow("second item, foot") << 1 << 50 << "EXCEL";
        QTest::newRow("second item, top") << 1 << 0 << "EXCEL";
        QTest::newRow("past the last item") << -1 << 48 << "";
    }
    // clang-format on
    void titleBarAnswersInItsWholeHeight() {
        QFETCH(int, item);
        QFETCH(int, y);
        QFETCH(QString, tag);
        auto b = barraNueva(3300, 780);
        b->ClearItems();
        b->AddItem("Ajustes1", "Ajustes");
        b->AddItem("excel", "Exportar");
        b->setItemHeight(570);
        b->resize(240, 52);
        b->setSoloTitulo(true);
        b->show();
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
        const QRectF t = P::titulo(*b, item < 0 ? 1 : item);
        QVERIFY(t.bottom() / 15 < 40); // the caption line is well above the bar's foot
        const int x = item < 0 ? int(t.right() / 15) + 5 : int(t.center().x() / 15);
        QVERIFY(x < b->width());
        QSignalSpy spy(b.get(), &UtilLum::click);
        QTest::mouseClick(b.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        QCOMPARE(spy.size(), tag.isEmpty() ? 0 : 1);
        if (!tag.isEmpty()) QCOMPARE(spy.at(0).at(0).toString(), tag);
    }

    void captionsCutToFit() {
        auto b = barra();
        const QString largo = "Procesar con I.A.";
        const QString corto = P::ajustar(*b, 0, largo, 600);
        QVERIFY(corto.endsWith("...") && largo.startsWith(corto.chopped(3)));
        QVERIFY(P::ajustar(*b, 0, largo, 5000) == largo);
        QCOMPARE(P::ajustar(*b, 0, "Uno\r\nDos", 5000), QString("Uno  Dos"));
        QCOMPARE(P::ajustar(*b, 0, largo, 1), QString("..."));
        b->AddItem("PROCESARIA", "I A");
        QCOMPARE(P::textoTitulo(*b, 14), QString("I") + QChar(0xA0) + "A"); // spaces made non-breaking
    }

    // A host sizes a bar of titles with AnchoParaFilas: at that width the captions flow into the
    // rows asked for, every one whole; a pixel less needs another row.
    void widthForTitleRows() {
        auto b = barra();
        b->ClearItems();
        for (const char* c : {"Imprimir Sobre", "Guia de Transporte", "Google Maps", "Enviar Mensaje",
                              "Toma Datos Const. de Inscrip. Arca  (SHIFT + F3)", "Consulta ARBA  (SHIFT + F6)"})
            b->AddItem(QString::fromLatin1(c).left(6), QString::fromLatin1(c));
        b->setItemHeight(600);
        b->setSoloTitulo(true);
        auto filas = [&](int px) {
            b->resize(px, 100);
            b->setSoloTitulo(true); // lays the bar out again at that width
            QSet<double> tops;
            for (int i = 0; i < 6; ++i) {
                tops.insert(P::titulo(*b, i).top());
                if (P::textoTitulo(*b, i).endsWith("...")) return -1; // a caption cut
            }
            return int(tops.size());
        };
        for (int n : {1, 2, 3}) {
            const int w = b->AnchoParaFilas(n);
            QCOMPARE(filas(w), n);
            QVERIFY(filas(w - 1) > n || filas(w - 1) == -1);
        }
        // Hidden items take no room.
        const int tres = b->AnchoParaFilas(3);
        b->SetItemVisible("Toma D", false);
        QVERIFY(b->AnchoParaFilas(3) < tres);
    }

    void itemLookByState() {
        auto b = barra();
        b->ApplyColorStyle(5);
        const int N = 0x7A7A7A;
        b->SetItemEnabled("BORRAR", false);
        QCOMPARE(P::colorCaja(*b, 1), UtilLum::AjustarColor(N, -6));
        QCOMPARE(P::colorTitulo(*b, 1), 138 + 256 * 138 + 65536 * 138);
        P::pulsar(*b, 0);
        QCOMPARE(P::colorCaja(*b, 0), UtilLum::AjustarColor(N, -20)); // style 5 darkens the active item
        P::fijarHover(*b, 2);
        QCOMPARE(P::colorCaja(*b, 2), N);
        QCOMPARE(P::hover(*b), 2);
        P::fijarHover(*b, 1); // onto a disabled item: the previous one is repainted normal
        b->setEnabled(false);
        QCOMPARE(P::hover(*b), -1);
        P::fijarHover(*b, 2);
        QCOMPARE(P::hover(*b), -1);
        b->setEnabled(true);
        P::salirFoco(*b);
        QCOMPARE(P::active(*b), -1);
    }

    // clang-format off
    void iconsFittedWithoutEnlarging_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QRectF>("drawn");  // pixels inside the 56 x 40 icon box
        QTest::newRow("64x64 fitted to 42") << 64 << 64 << QRectF(7, 0, 42, 42);
        QTest::newRow("16x16 kept") << 16 << 16 << QRectF(20, 12, 16, 16);
        QTest::newRow("100x50 to 42x21") << 100 << 50 << QRectF(7, 9, 42, 21);
    }
    // clang-format on
    void iconsFittedWithoutEnlarging() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QRectF, drawn);
        QTemporaryDir dir;
        png(dir.filePath("GRABAR.png"), w, h);
        auto b = barra(); // ItemHeight 600: a box of 56 x 40 pixels
        b->setIconPx(42);
        b->LoadIconsFromFolder(dir.path());
        QCOMPARE(P::archivoIcono(*b, 6), dir.filePath("GRABAR.png"));
        QCOMPARE(P::iconoDibujado(*b, 6), drawn);
    }

    void iconFilesByState() {
        QTemporaryDir dir;
        png(dir.filePath("NUEVO.png"), 32, 32);
        png(dir.filePath("NUEVO_over.png"), 32, 32);
        auto b = barra();
        b->ImageFolder();
        b->setImageFolder(dir.path());
        QCOMPARE(P::archivoSegunEstado(*b, 0), dir.filePath("NUEVO.png"));
        P::fijarHover(*b, 0);
        QCOMPARE(P::archivoSegunEstado(*b, 0), dir.filePath("NUEVO_over.png"));
        b->SetItemEnabled("NUEVO", false); // no disabled file: the normal one
        QCOMPARE(P::archivoSegunEstado(*b, 0), dir.filePath("NUEVO.png"));
        // Items the folder has no file for use the program's own icons, variants included.
        QCOMPARE(P::archivoIcono(*b, 1), QString(":/utillum/img_menu/BORRAR.png"));
        b->SetItemEnabled("BORRAR", false);
        QCOMPARE(P::archivoSegunEstado(*b, 1), QString(":/utillum/img_menu/BORRAR_dis.png"));
        // A tag without any icon shows its caption alone.
        b->AddItem("ARBA", "Consulta ARBA");
        QVERIFY(!P::iconoPropio(*b, 19));
        // Files are remembered for the bar's life.
        QFile::remove(dir.filePath("NUEVO.png"));
        b->RefreshIcons();
        QCOMPARE(P::archivoIcono(*b, 0), dir.filePath("NUEVO.png"));
    }

    void paintedBarShowsIconsAndCaptions() {
        QTemporaryDir dir;
        png(dir.filePath("GRABAR.png"), 32, 32, QColor(0, 255, 0)); // top half green
        auto b = barra(9585, 1500);
        b->ApplyColorStyle(2); // dark grey
        b->LoadIconsFromFolder(dir.path());
        const QImage img = b->grab().toImage();
        QCOMPARE(img.size(), QSize(639, 100));
        // GRABAR (index 6, sixth shown) stands at x = 120 + 5 * 960 twips = 328 px, top -50 twips.
        const QRect box(328, -3, 56, 40);
        const QRect icon(box.left() + 12, box.top() + 4, 32, 32);
        QCOMPARE(img.pixelColor(icon.center().x(), icon.top() + 5), QColor(0, 255, 0));
        QCOMPARE(img.pixelColor(icon.center().x(), icon.bottom() - 3), QColor(0x2A, 0x2A, 0x2A));
        // Its caption under the box: some light pixels on the dark bar.
        int claros = 0;
        for (int y = box.bottom() + 1; y < box.bottom() + 27; ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (img.pixelColor(x, y).lightness() > 200) ++claros;
        QVERIFY2(claros > 15, qPrintable(QString::number(claros)));
        // The standard items carry the program's own icons: NUEVO's green plus.
        int verdes = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 8; x < 64; ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.green() > 120 && c.red() < 100 && c.blue() < 120) ++verdes;
            }
        QVERIFY(verdes > 20);
        // The band below y = 975 twips (65 px).
        QCOMPARE(img.pixelColor(5, 90), QColor(0x2A + 28, 0x2A + 28, 0x2A + 28));
    }
};
TV_TEST(TestUtilLum)
#include "tst_utillum.moc"
