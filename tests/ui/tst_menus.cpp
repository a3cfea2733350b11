// The popup-menu holder, the owner-drawn picker and the mouse-wheel helper.
#include "support/tvtest.h"
#include "platform/msgbox.h"
#include "ui/menus/frmmenus.h"
#include "ui/menus/frmsupermenu.h"
#include "ui/wheel/clsmw.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

using namespace tv;

namespace {

// Once the popup is open: clicks the item with that caption, or presses Escape when none.
void alAbrirse(const QString& caption) {
    // The menu's exec blocks in its own event loop, so the zero timer has to be queued before the
    // menu is opened; it then fires inside that loop, when the popup already exists.
    QTimer::singleShot(0, [caption] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(m);
        if (caption.isEmpty()) {
            QTest::keyClick(m, Qt::Key_Escape);
            return;
        }
        for (QAction* a : m->actions())
            if (a->text() == caption) {
                // The click lands on the centre of the item's rectangle, so the choice passes
                // through the menu's own mouse handling and closes the popup, which a direct
                // trigger() would not do.
                QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
                return;
            }
        QFAIL(qPrintable("no item " + caption));
    });
}

// Builds the event by hand and delivers it synchronously, so the real pointer stays where it is.
// boton is the button that caused the event and botones those still held, which is why a move
// passes NoButton for the first and a release NoButton for the second.
void raton(QWidget* w, QEvent::Type tipo, QPoint p, Qt::MouseButton boton, Qt::MouseButtons botones) {
    QMouseEvent e(tipo, p, w->mapToGlobal(p), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void mover(QWidget* w, QPoint p, Qt::MouseButtons botones = Qt::NoButton) {
    raton(w, QEvent::MouseMove, p, Qt::NoButton, botones);
}
void soltar(QWidget* w, QPoint p) { raton(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

// Turns the wheel by delta, where 120 is one notch and a negative value scrolls down. The result
// tells whether the event was accepted, either by the widget or by a filter on it.
bool rueda(QWidget* w, int delta) {
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

} // namespace

// The menu tests share the form that frmMenus() returns, so its answer, its visibility and the
// elements added to it outlast a single test. The picker and wheel tests build their own objects.
class TstMenus : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. Emptying the record of shown boxes lets
    // ruedaUnaLinea count its own messages exactly.
    void init() {
        msgbox::stopScripting();
        msgbox::scriptAnswers({});
        msgbox::clearShown();
    }
    void cleanup() { msgbox::stopScripting(); }

    // A host pops the menu up through the helper: a choice answers its keyword, an Escape an
    // empty text even right after a choice.
    void menuPorElAyudante() {
        FrmMenus& f = frmMenus();
        QVERIFY(!f.isVisible());
        alAbrirse("Reimprimir Comprobante por Pantalla");
        QCOMPARE(MostrarMenu("mnu_crm", QPoint(50, 50)), QString("Reimpresion"));
        alAbrirse(QString());
        QCOMPARE(MostrarMenu("MNU_CRM", QPoint(50, 50)), QString());
        alAbrirse("Cancelar");
        // The stale answer is planted on purpose: an empty result then proves that the helper does
        // not hand back what was left from before.
        f.PRespuesta = "Reimpresion";
        QCOMPARE(MostrarMenu("MNU_CRM", QPoint(50, 50)), QString());

        // Shown without the helper, a closed popup leaves the previous answer in place.
        f.PRespuesta = "Reimpresion";
        alAbrirse(QString());
        // exec is called directly here, so nothing resets the answer first; code that opens a menu
        // this way has to clear PRespuesta itself.
        f.menu("MNU_CRM")->exec(QPoint(50, 50));
        QCOMPARE(f.PRespuesta, QString("Reimpresion"));
        // A menu the form does not hold answers nothing.
        QCOMPARE(MostrarMenu("NO_EXISTE", QPoint(50, 50)), QString());
    }

    // clang-format off
    void respuestasDeLosItems_data() {
        QTest::addColumn<QString>("item");
        // Starting from "antes" separates two outcomes that would otherwise look alike: an empty
        // text means the item cleared the answer, while "antes" means it left it untouched.
        QTest::addColumn<QString>("esperado");   // from a previous answer "antes"
        QTest::addColumn<bool>("ocultaElForm");
        QTest::newRow("fixed keyword") << "MNU_EmergenteXIV_Red" << "Red" << false;
        QTest::newRow("keyword and hide") << "MNU_EmergenteII_Reimprimir" << "Reimprimir" << true;
        QTest::newRow("cancel clears") << "MNU_Emergente_Cancelar" << "" << true;
        QTest::newRow("cancel only hides") << "MNU_EmergenteII_Cancelar" << "antes" << true;
        QTest::newRow("cancel with its word") << "MNU_EmergenteXXVI_Cancelar" << "Cancelar" << false;
        QTest::newRow("order cancel") << "mnu_emergenteXXXII_Cancelar" << "NP_Cancelar" << false;
        QTest::newRow("no handler") << "MNU_EmergenteXXXIRechazar" << "antes" << false;
        QTest::newRow("submenu item") << "MNU_View_Icono_Pequeno" << "IconosPequeños" << false;
        QTest::newRow("case of the name ignored") << "mnu_crm_reimpresion" << "Reimpresion" << false;
        QTest::newRow("blanks after the name ignored") << "MNU_EmergenteXIV_Red  " << "Red" << false;
    }
    // clang-format on
    void respuestasDeLosItems() {
        QFETCH(QString, item);
        QFETCH(QString, esperado);
        QFETCH(bool, ocultaElForm);
        FrmMenus& f = frmMenus();
        // The form must be visible before the trigger, or an item that hides it could not be told
        // from one that does not.
        f.show();
        f.PRespuesta = "antes";
        QAction* a = f.item(item);
        QVERIFY(a);
        a->trigger();
        QCOMPARE(f.PRespuesta, esperado);
        QCOMPARE(f.isVisible(), !ocultaElForm);
        // Hidden again for the next user of the shared form; menuPorElAyudante begins by requiring
        // it not to be visible.
        f.hide();
    }

    void arreglosYMarcas() {
        FrmMenus& f = frmMenus();
        // Elements added at run time answer their own tag; technicians their trimmed caption.
        QAction* campo = f.agregarElemento("MNU_CAMPO", 1, "Razón social", "[Razon Social]");
        QVERIFY(campo);
        QCOMPARE(f.item("Mnu_Campo", 1), campo);
        // Two actions are element 0, which the menu already had, and the one just added.
        QCOMPARE(f.menu("MNU_EmergenteXIII")->findChild<QMenu*>("Mnu_Campos")->actions().size(), 2);
        campo->trigger();
        QCOMPARE(f.PRespuesta, QString("[Razon Social]"));
        // Element 0 carries no tag, so its answer is empty and replaces the previous one.
        f.item("Mnu_Campo", 0)->trigger();
        QCOMPARE(f.PRespuesta, QString());
        QAction* tecnico = f.agregarElemento("MNU_EmergenteIII_Tecnicos", 1, "  Pérez Juan  ");
        tecnico->trigger();
        QCOMPARE(f.PRespuesta, QString("Pérez Juan"));
        // The cancel item stays after the technicians.
        const QList<QAction*> acciones = f.menu("MNU_EmergenteIII")->actions();
        QCOMPARE(acciones.last()->objectName(), QString("MNU_EmergenteIII_Cancelar"));
        QCOMPARE(acciones.at(1), tecnico);

        QAction* aprobar = f.item("MNU_EmergenteVIAprobar");
        QVERIFY(aprobar->isChecked());
        // A plain checkable action would lose its mark when triggered; this one has to keep it and
        // still give its answer.
        aprobar->trigger();
        QVERIFY(aprobar->isChecked());
        QCOMPARE(f.PRespuesta, QString("Aprobar"));
        QVERIFY(!f.item("MNU_Emergente_XV_VerAsiento")->isVisible());
        QCOMPARE(f.menus().size(), 36);
    }

    // ---- the owner-drawn picker ----

    void tablaDelPicker() {
        FrmSuperMenu m;
        QWidget dueno;
        dueno.move(100, 100);
        dueno.show();
        // The offsets 300 and 150 come out as 20 and 10 pixels from the owner's corner, 15 units
        // to the pixel.
        m.ShowPopMenu(0, &dueno, 300, 150);
        QVERIFY(m.isVisible());
        QCOMPARE(m.size(), QSize(154, 140));
        QCOMPARE(m.pos(), dueno.mapToGlobal(QPoint(20, 10)));
        // Cells measure 30 pixels and count from 1: x = 70 falls in the third column and y = 40 in
        // the second row.
        mover(&m, QPoint(70, 40));
        QCOMPARE(m.TablaX, 3);
        QCOMPARE(m.TablaY, 2);
        // Dragging right of the window widens it to the next step of 30 pixels.
        mover(&m, QPoint(200, 40), Qt::LeftButton);
        // 154 pixels hold five columns plus 4 of margin. Reaching x = 200 needs the seventh
        // column, so the width grows by two steps to 7 * 30 + 4 = 214.
        QCOMPARE(m.width(), 214);
        QCOMPARE(m.TablaX, 7);
        soltar(&m, QPoint(200, 40));
        QVERIFY(!m.isVisible());
        QCOMPARE(m.TablaX, 7);
        QCOMPARE(m.TablaY, 2);
        // A press on the caption band cancels.
        m.ShowPopMenu(0, nullptr, 0, 0);
        // The window is 140 pixels high, so y = 130 lies in the band under the table.
        raton(&m, QEvent::MouseButtonPress, QPoint(70, 130), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!m.isVisible());
        QCOMPARE(m.TablaX, 0);
    }

    // clang-format off
    void clicsDelPicker_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QPoint>("punto");
        QTest::addColumn<bool>("cierra");
        QTest::addColumn<QString>("resultado");   // ResultColor/MoreColor, ResultFontName or ResultSize
        QTest::newRow("automatic") << 1 << QPoint(100, 14) << true << "0/false";
        QTest::newRow("more colours") << 1 << QPoint(100, 134) << true << "-1/true";
        // The point is (114, 54), column 5 and row 1 counting from 0. The colour number keeps blue
        // in the high byte: 255 * 65536 = 16711680.
        QTest::newRow("blue cell") << 1 << QPoint(20 * 5 + 14, 20 * 1 + 34) << true << "16711680/false";
        // A release that hits no cell leaves the palette open with the colour still at -1. The
        // "more colours" row also gives -1, so MoreColor is what tells them apart.
        QTest::newRow("between cells") << 1 << QPoint(166, 60) << false << "-1/false";
        // Rows of the font list are 30 pixels high, so y = 190 is in the row with index 6.
        QTest::newRow("font Tahoma") << 2 << QPoint(50, 30 * 6 + 10) << true << "Tahoma";
        QTest::newRow("size 4") << 3 << QPoint(50, 60) << true << "4";
        QTest::newRow("picture items: nothing") << 4 << QPoint(10, 10) << false << "0";
    }
    // clang-format on
    void clicsDelPicker() {
        QFETCH(int, modo);
        QFETCH(QPoint, punto);
        QFETCH(bool, cierra);
        QFETCH(QString, resultado);
        FrmSuperMenu m;
        m.ShowPopMenu(modo, nullptr, 0, 0);
        // The move goes first, as a real pointer would reach the point before the button is
        // released there.
        mover(&m, punto);
        soltar(&m, punto);
        QCOMPARE(m.isVisible(), !cierra);
        QString leido;
        if (modo == 1) leido = QString::number(m.ResultColor) + (m.MoreColor ? "/true" : "/false");
        else if (modo == 2) leido = m.ResultFontName;
        else if (modo == 3) leido = QString::number(m.ResultSize);
        else leido = QString::number(m.ResultSmyle);
        QCOMPARE(leido, resultado);
    }

    void tecladoDelPicker() {
        FrmSuperMenu m;
        // No current item: the palette stays open, the lists close without a result.
        m.ShowPopMenu(1, nullptr, 0, 0);
        m.Acept();
        QVERIFY(m.isVisible());
        m.ShowPopMenu(2, nullptr, 0, 0);
        m.Acept();
        QVERIFY(!m.isVisible());
        QCOMPARE(m.ResultFontName, QString());
        // Going back from nothing reaches the last entry.
        const int ultimos[3] = {42, 8, 6};
        for (int modo = 1; modo <= 3; ++modo) {
            m.ShowPopMenu(modo, nullptr, 0, 0);
            // SelectIndex takes a step, not a position. The list wraps both ways: -1 from no
            // selection gives the last entry, +1 from there gives 0, and -1 from 0 gives the last
            // again.
            m.SelectIndex(-1);
            QCOMPARE(m.IndiceSel(), ultimos[modo - 1]);
            m.SelectIndex(1);
            QCOMPARE(m.IndiceSel(), 0);
            m.SelectIndex(-1);
        }
        // The loop ends in mode 3 on index 6, and the size is the index plus one, hence 7.
        m.Acept();
        QCOMPARE(m.ResultSize, 7);
        m.ShowPopMenu(1, nullptr, 0, 0);
        m.SelectIndex(-1);
        m.Acept();
        // Index 42 gives the same result as a click on the automatic entry: colour 0 with
        // MoreColor false.
        QCOMPARE(m.ResultColor, 0);
        QVERIFY(!m.MoreColor);
    }

    void mezclaDeColores() {
        // The third argument is the weight of the first colour out of 255: red is 255 * 120 / 255
        // = 120 and blue 255 * 135 / 255 = 135.
        QCOMPARE(MezclaColores(QColor(255, 0, 0), QColor(0, 0, 255), 120), QColor(120, 0, 135));
        // 200 * 1 / 255 is about 0.78, so a result of 1 shows that the mix rounds instead of
        // truncating.
        QCOMPARE(MezclaColores(QColor(200, 200, 200), QColor(0, 0, 0), 1).red(), 1);
        QCOMPARE(MezclaColores(QColor(0, 0, 0), QColor(255, 1, 3), 0), QColor(255, 1, 3));
    }

    // ---- the wheel ----

    void ruedaUnaLinea() {
        QTableWidget grilla(100, 3);
        grilla.resize(300, 200);
        grilla.show();
        QScrollBar* barra = grilla.verticalScrollBar();
        QVERIFY(barra->maximum() > 10);
        QLineEdit texto;
        QScrollBar suelta(Qt::Vertical);
        suelta.setRange(0, 50);
        suelta.setSingleStep(2);
        {
            // The inner block limits the life of mw, so that its destruction can be observed
            // afterwards on the same grid.
            clsMW mw;
            QCOMPARE(mw.InitMouseWheel(&grilla), qint16(0));
            mw.InitMouseWheel(&suelta);
            mw.InitMouseWheel(&texto);
            QVERIFY(rueda(grilla.viewport(), -120));
            QCOMPARE(barra->value(), 1);
            rueda(grilla.viewport(), -360); // however far the wheel turns
            QCOMPARE(barra->value(), 2);
            rueda(grilla.viewport(), 120);
            QCOMPARE(barra->value(), 1);
            rueda(&suelta, -120);
            // One notch moves a bar by its single step, which is 2 here.
            QCOMPARE(suelta.value(), 2);
            QVERIFY(!rueda(&texto, -120)); // passed on to the control, which ignores it

            // A second registration returns 0 just as the first did, so the return value does not
            // reveal the refusal; the message box does.
            QCOMPARE(mw.InitMouseWheel(&grilla), qint16(0));
            mw.InitMouseWheel(nullptr);
            QCOMPARE(msgbox::shown().size(), 2);
            QCOMPARE(msgbox::shown().at(0).prompt, QString("Window handle is already subclassed."));
            QCOMPARE(msgbox::shown().at(0).title, QString("Error in clsMW.ssc_Subclass"));
            QCOMPARE(msgbox::shown().at(1).prompt, QString("Invalid window handle."));
        }
        // Once the instance is gone the grid scrolls by its own rule again.
        barra->setValue(0);
        // Starting from 0, the value equals the rows moved in one notch, now the application's
        // setting instead of the single line that mw imposed.
        rueda(grilla.viewport(), -120);
        QCOMPARE(barra->value(), QApplication::wheelScrollLines());
    }
};

// The moc include has to follow the class, because a Q_OBJECT class declared in a source file gets
// its meta-object code compiled in that same file.
TV_TEST(TstMenus)
#include "tst_menus.moc"
