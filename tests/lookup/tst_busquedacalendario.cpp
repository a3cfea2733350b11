// The month calendar of date boxes: the month grids, a day picked, the typing mask.
#include "lookup/busqueda/busquedacodigo.h"
#include "platform/msgbox.h"
#include "support/tvtest.h"
#include "ui/registro/controles.h"
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

using namespace tv;

// Drives the calendar of BusquedaCodigo and reads the result from its public widgets: the 42
// OptDia cells, the month and year boxes and the text box. The month arithmetic is tested on a
// bare control, while the opening, clicking and typing tests place it on a form and start it with
// BusquedaDisponible and the date tag. From there real mouse and key events change the text, and a
// finished choice is seen in CodigoSeleccionado and codigo. The expected cells all rest on one
// rule: day d stands in the cell of day 1 plus d - 1.
class TstBusquedaCalendario : public QObject {
    Q_OBJECT

    // The captions of the 42 cells, "." outside the month.
    static QStringList celdas(const BusquedaCodigo& b) {
        QStringList l;
        // The captions keep the cell order, so an index into this list is also an index into
        // OptDia.
        for (const QPushButton* c : b.OptDia) l << c->text();
        return l;
    }
    // Gives the index of the first checked cell, not its day number, and -1 when no cell is
    // checked.
    static int marcada(const BusquedaCodigo& b) {
        for (int i = 0; i < b.OptDia.size(); ++i)
            if (b.OptDia[i]->isChecked()) return i;
        return -1;
    }

private slots:
    void init() {
        // Qt Test runs init before each test and each data row, so no scripted answer carries over
        // from the one before.
        msgbox::stopScripting();
        msgbox::scriptAnswers({});
    }

    // clang-format off
    void meses_data() {
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("anio");
        QTest::addColumn<int>("primera");   // cell of day 1
        QTest::addColumn<int>("dias");
        // Column 0 is Sunday. 1 March 2024 is a Friday, so day 1 stands in cell 5.
        QTest::newRow("marzo 2024") << 3 << 2024 << 5 << 31;
        QTest::newRow("febrero 2024") << 2 << 2024 << 4 << 29;
        QTest::newRow("febrero 2023") << 2 << 2023 << 3 << 28;
        // 2000 divides by 400 and has a 29 February; 1900 in the next row divides by 100 only and
        // has none.
        QTest::newRow("febrero 2000") << 2 << 2000 << 2 << 29;
        QTest::newRow("febrero 1900") << 2 << 1900 << 4 << 28;
        // A month that starts on a Sunday fills from cell 0, with no blank cells ahead of it.
        QTest::newRow("diciembre 2024") << 12 << 2024 << 0 << 31;
        QTest::newRow("junio 2025") << 6 << 2025 << 0 << 30;
    }
    // clang-format on
    void meses() {
        QFETCH(int, mes);
        QFETCH(int, anio);
        QFETCH(int, primera);
        QFETCH(int, dias);
        BusquedaCodigo b;
        QCOMPARE(int(BusquedaCodigo::CantidadDeDiasDelmes(mes, anio)), dias);
        b.ArmarAlmanaque(mes, anio);
        const QStringList c = celdas(b);
        for (int i = 0; i < 42; ++i) {
            // Goes to zero or below ahead of day 1 and past dias after the end. For March 2024
            // cell 4 gives 0, cell 5 gives 1, cell 35 gives 31 and cell 36 gives 32.
            const int dia = i - primera + 1;
            const bool enMes = dia >= 1 && dia <= dias;
            QCOMPARE(c[i], enMes ? QString::number(dia) : QString("."));
            QCOMPARE(b.OptDia[i]->isEnabled(), enMes);
            const std::uint32_t color = colorControl(b.OptDia[i], "ForeColor");
            // Remainder 0 is the Sunday column and 6 the Saturday column; both are red inside the
            // month, and cells outside it are black in whatever column.
            const bool finde = i % 7 == 0 || i % 7 == 6;
            QCOMPARE(color, !enMes ? vbRGB(0, 0, 0) : finde ? vbRGB(255, 0, 0) : vbRGB(0, 0, 255));
        }
        // Building a month marks no day; the mark comes from opening on a date or from typing a
        // complete one.
        QCOMPARE(marcada(b), -1);
    }

    void nombresDeMeses() {
        QCOMPARE(BusquedaCodigo::NombreMes(9), QString("Septiembre"));
        // A month number out of range gives an empty name, and an unknown name gives 0 below;
        // capitals make no difference to Nromes.
        QCOMPARE(BusquedaCodigo::NombreMes(13), QString());
        QCOMPARE(int(BusquedaCodigo::Nromes("DICIEMBRE")), 12);
        QCOMPARE(int(BusquedaCodigo::Nromes("Brumario")), 0);
    }

    void abreEnLaFechaDeLaCaja() {
        QWidget form;
        auto* b = new BusquedaCodigo(&form);
        form.show();
        b->show();
        // Has to be set before BusquedaDisponible, which opens the calendar on this date.
        b->Buscar = "05/03/2024";
        QVERIFY(b->BusquedaDisponible("FECHA"));
        QVERIFY(!b->Calendar->isHidden());
        QVERIFY(b->LstBusqueda->isHidden());
        QCOMPARE(b->CmbMes->currentText(), QString("Marzo"));
        QCOMPARE(b->CmbAño->currentText(), QString("2024"));
        // Day 1 is in cell 5, so day 5 is in cell 5 + 5 - 1 = 9.
        QCOMPARE(marcada(*b), 9);
        QCOMPARE(b->TxtBusqueda->maxLength(), 10);
        QCOMPARE(b->CmbAño->itemText(0), QString("1930"));
        QCOMPARE(b->CmbAño->itemText(b->CmbAño->count() - 1), QString("2049"));
        // The control takes the calendar's size.
        QCOMPARE(b->width(), b->Calendar->width());
        QCOMPARE(b->height(), b->Calendar->height() + b->TxtBusqueda->height());

        // A day clicked: two-digit day, the month as a number, the year.
        QTest::mouseClick(b->OptDia[9], Qt::LeftButton);
        QCOMPARE(b->TxtBusqueda->text(), QString("05/3/2024"));
        b->CmbMes->setCurrentText("Noviembre");
        // QComboBox emits activated only for a user's choice, not for setCurrentText, so the test
        // emits it; 10 is the zero-based index of November.
        emit b->CmbMes->activated(10);
        QCOMPARE(marcada(*b), -1);
        QCOMPARE(celdas(*b)[5], QString("1")); // 1 November 2024 is a Friday
        QTest::mouseClick(b->OptDia[9], Qt::LeftButton);
        QCOMPARE(b->TxtBusqueda->text(), QString("05/11/2024"));

        // A double-click hands the date back and hides the calendar.
        QSignalSpy elegido(b, &BusquedaCodigo::CodigoSeleccionado);
        QTest::mouseDClick(b->OptDia[10], Qt::LeftButton);
        QCOMPARE(elegido.size(), 1);
        // Cell 10 with day 1 in cell 5 is the 6th.
        QCOMPARE(b->codigo, QString("06/11/2024"));
        QVERIFY(b->Calendar->isHidden());
    }

    void primeraVezHoy() {
        QWidget form;
        auto* b = new BusquedaCodigo(&form);
        form.show();
        // Buscar is left empty here, so the calendar opens on today; the tag works in small
        // letters too.
        QVERIFY(b->BusquedaDisponible("fecha"));
        const QDate hoy = QDate::currentDate();
        QCOMPARE(b->CmbMes->currentText(), BusquedaCodigo::NombreMes(qint16(hoy.month())));
        QCOMPARE(b->CmbAño->currentText(), QString::number(hoy.year()));
        QCOMPARE(b->OptDia[marcada(*b)]->text(), QString::number(hoy.day()));
    }

    // Digits typed go into place around the slashes; a complete date moves the calendar.
    void mascara() {
        QWidget form;
        auto* b = new BusquedaCodigo(&form);
        form.show();
        b->show();
        QVERIFY(b->BusquedaDisponible("FECHA"));
        b->TxtBusqueda->setFocus();
        // The mask fills from the cursor, so typing has to start at the first position.
        b->TxtBusqueda->setCursorPosition(0);
        QTest::keyClicks(b->TxtBusqueda, "05032024");
        QCOMPARE(b->TxtBusqueda->text(), QString("05/03/2024"));
        QCOMPARE(b->CmbMes->currentText(), QString("Marzo"));
        QCOMPARE(marcada(*b), 9);
        // Letters are dropped; Backspace after a slash blanks the digit before it.
        b->TxtBusqueda->setCursorPosition(3);
        // From behind the first slash, Backspace steps over it and blanks the 5 at position 1. The
        // text keeps its ten characters, so the slashes stay in place.
        QTest::keyClick(b->TxtBusqueda, Qt::Key_Backspace);
        QCOMPARE(b->TxtBusqueda->text(), QString("0 /03/2024"));
        QCOMPARE(b->TxtBusqueda->cursorPosition(), 1);
        QTest::keyClicks(b->TxtBusqueda, "x");
        QCOMPARE(b->TxtBusqueda->text(), QString("0 /03/2024"));
        // Enter without quick add hands the typed date back.
        QSignalSpy elegido(b, &BusquedaCodigo::CodigoSeleccionado);
        QTest::keyClick(b->TxtBusqueda, Qt::Key_Return);
        QCOMPARE(elegido.size(), 1);
        // The blank is still in the result: Enter hands back an incomplete date as it stands.
        QCOMPARE(b->codigo, QString("0 /03/2024"));
    }
};

TV_TEST(TstBusquedaCalendario)
#include "tst_busquedacalendario.moc"
