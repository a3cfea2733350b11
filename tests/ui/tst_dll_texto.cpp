// The field framework: finding boxes by column, blanking, tab order, keys and the input masks.
#include "support/tvtest.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace tv;

namespace {
// Types the keys into the box as a key-press handler does: the framework first, then whatever
// it leaves for the box.
void teclear(QLineEdit* caja, const QString& teclas) {
    for (QChar c : teclas) {
        // Backspace and Enter become key codes 8 and 13; other characters pass as their Unicode
        // value.
        qint16 k = c == QLatin1Char('\b') ? 8 : c == QLatin1Char('\r') ? 13 : qint16(c.unicode());
        // The framework may change k: 0 means the key was swallowed, and another value replaces
        // the one typed, as when a period becomes a comma. That is why k is tested after the call
        // and not c.
        gTextos().ClsDatosOk(caja, k);
        // A backspace the framework leaves alone has to be carried out by the box, since inserting
        // character 8 would not delete anything.
        if (k == 8) caja->backspace();
        else if (k != 0) caja->insert(QString(QChar(ushort(k))));
    }
}
} // namespace

// Exercises the field framework on small windows built by caja, whose boxes form the control array
// txtFields. Messages go to the scripted message box, where a test can count and read them, and
// keys go through teclear. The later tests compare the framework's text writers with plain Qt
// calls on a twin widget. The default locale is part of the fixture's state, because the decimal
// sign depends on it.
class TstDllTexto : public QObject {
    Q_OBJECT
    QLocale m_antes;

    // Makes a box with index i of txtFields, owned by w. Indices may skip numbers. Tag and length
    // decide how keys are treated: a tag chooses a mask, and a box with neither tag nor length
    // gets the numeric filter.
    QLineEdit* caja(QWidget& w, const QString& campo, int i, const QString& tag = {}, int largo = 0) {
        auto* t = new QLineEdit(&w);
        registrarElemento(t, "txtFields", qint16(i));
        setDataField(t, campo);
        setTagControl(t, tag);
        setMaxLength(t, largo);
        return t;
    }

private slots:
    // A default-constructed QLocale is a copy of the current default, kept so that cleanup can put
    // it back.
    void initTestCase() { m_antes = QLocale(); }
    void init() {
        msgbox::stopScripting();
        // An empty script means no answers are prepared. Messages are still recorded, so a test
        // starts with a count of 0 and can tell an expected message from a surplus one.
        msgbox::scriptAnswers({});
        msgbox::clearShown();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    }
    // Runs after each test and row, a failed one included. The default locale belongs to the whole
    // process, which other test classes share, so it must not stay changed.
    void cleanup() {
        msgbox::stopScripting();
        QLocale::setDefault(m_antes);
    }

    void clsID() {
        QWidget w;
        caja(w, "NOMBRE", 0);
        caja(w, "CODIGO", 1);
        caja(w, "CODIGO", 2);
        caja(w, "MAIL", 5); // after a gap
        const ArregloControles a = arreglo(&w, "txtFields");
        // Two boxes have the column CODIGO, and the lower index, 1, is returned. Case makes no
        // difference.
        QCOMPARE(gTextos().ClsID("codigo", a), qint16(1));
        // The result is the control's index and not its position: MAIL is the fourth box but has
        // index 5, so the search has to pass the empty indices 3 and 4.
        QCOMPARE(gTextos().ClsID("MAIL", a), qint16(5));
        QCOMPARE(msgbox::shown().size(), 0);
        // A leading blank is part of the name, so nothing matches. The 0 returned is also the
        // index of NOMBRE, which means only the message tells a missing column from the first box.
        QCOMPARE(gTextos().ClsID(" CODIGO", a), qint16(0));
        QCOMPARE(msgbox::shown().size(), 1);
        // The double space is right: one belongs to the message and one to the name searched for.
        QCOMPARE(msgbox::shown().first().prompt, QString("ERROR NO CODIFICADO, Campo Buscado:  CODIGO"));
        QCOMPARE(msgbox::shown().first().title, QString("AVISO AL PROGRAMADOR"));
        // With false as third argument a missing column still gives 0 but shows no message, so the
        // count stays at 1.
        QCOMPARE(gTextos().ClsID("FAX", a, false), qint16(0));
        QCOMPARE(msgbox::shown().size(), 1);
        // The box of a missing column is a spare one: element 0 is not written over.
        QLineEdit* e = gTextos().ClsCaja("FAX", a, false);
        QVERIFY(e && e != a.elemento(0));
        e->setText("x");
        QCOMPARE(a.como<QLineEdit>(0)->text(), QString());
        QCOMPARE(gTextos().ClsCaja("mail", a), a.elemento(5));
    }

    // What a widget was last given is what is read, however often it was read before: a box moved
    // to another array or index, given another kind, or gone.
    void arregloYTipoVigentes() {
        QWidget w;
        QLineEdit* a = caja(w, "A", 0);
        QLineEdit* b = caja(w, "B", 1);
        // The values are read once before being changed on purpose: an answer remembered from this
        // first reading would show up as stale further down.
        QCOMPARE(tipoControl(a), tipo::TextBox);
        QCOMPARE(arreglo(&w, "txtFields").elemento(1), static_cast<QWidget*>(b));
        QCOMPARE(nombreArreglo(b), QString("txtFields"));
        QCOMPARE(indiceControl(b), 1);
        registrarElemento(b, "txtOtros", 3);
        QCOMPARE(nombreArreglo(b), QString("txtOtros"));
        QCOMPARE(indiceControl(b), 3);
        // An index without a widget gives a null pointer, here because the box moved to txtOtros
        // and below because it was deleted.
        QVERIFY(!arreglo(&w, "txtFields").elemento(1));
        QCOMPARE(arreglo(&w, "TXTOTROS").elemento(3), static_cast<QWidget*>(b));
        // A kind set explicitly wins over the one the widget's class gives.
        setTipoControl(a, tipo::Label);
        QCOMPARE(tipoControl(a), tipo::Label);
        delete b;
        QVERIFY(!arreglo(&w, "txtOtros").elemento(3));
    }

    // A window whose controls take their column and tag through the setters keeps them for the
    // widget's life: a later set is read, and only a real change counts as one.
    void columnaYTagKeptWhileSetThroughSetters() {
        QWidget w;
        // Called before the boxes exist, so that their column and tag are written with the window
        // already in this mode.
        propiedadesPorSetters(&w);
        QLineEdit* a = caja(w, "A", 0, "TA_ZONAS");
        QCOMPARE(dataField(a), QString("A"));
        QCOMPARE(tagControl(a), QString("TA_ZONAS"));
        // Taken after caja has registered the box and set its properties, so those steps don't
        // count. Writing equal values must leave the number alone; a changed value must raise it.
        const quint64 antes = generacionRegistro();
        setDataField(a, "A");
        setTagControl(a, "TA_ZONAS");
        QCOMPARE(generacionRegistro(), antes);
        setDataField(a, "B");
        setTagControl(a, "FECHA");
        QVERIFY(generacionRegistro() > antes);
        QCOMPARE(dataField(a), QString("B"));
        QCOMPARE(tagControl(a), QString("FECHA"));
        // A box of another window is read by name as always.
        QWidget otra;
        auto* b = new QLineEdit(&otra);
        QCOMPARE(dataField(b), QString());
        // Writes the property directly, without the setter. That works here because this window
        // was never passed to propiedadesPorSetters.
        b->setProperty("DataField", "C");
        QCOMPARE(dataField(b), QString("C"));
    }

    void inicializaTabEnfoque() {
        QWidget w;
        for (int i = 0; i < 7; ++i) caja(w, "C" + QString::number(i), i)->setText("v");
        auto* desc = new QLabel("Descripcion", &w);
        desc->setObjectName("lblDesc");
        auto* otra = new QLabel("Queda", &w);
        otra->setObjectName("Label1");
        auto* chk = new QCheckBox(&w);
        chk->setObjectName("chkBaja");
        chk->setChecked(true);
        // Blanking starts at index 5: box 4 keeps its "v", boxes 5 and 6 are emptied. Labels don't
        // follow the index: lblDesc is cleared and Label1 stays. The check box is left alone until
        // its name is passed, as in the next call.
        gTextos().ClsInicializa(w, 5);
        const ArregloControles a = arreglo(&w, "txtFields");
        QCOMPARE(a.como<QLineEdit>(4)->text(), QString("v"));
        QCOMPARE(a.como<QLineEdit>(5)->text(), QString());
        QCOMPARE(a.como<QLineEdit>(6)->text(), QString());
        QCOMPARE(desc->text(), QString());
        QCOMPARE(otra->text(), QString("Queda"));
        QVERIFY(chk->isChecked());
        gTextos().ClsInicializa(w, 0, "..", "chkBaja");
        QVERIFY(!chk->isChecked());
        // The same controls found once and blanked again later, by another Desde.
        const CajasEnBlanco enBlanco(w);
        for (int i = 0; i < 7; ++i) a.como<QLineEdit>(i)->setText("w");
        desc->setText("Otra");
        enBlanco.blanquear(3);
        QCOMPARE(a.como<QLineEdit>(2)->text(), QString("w"));
        QCOMPARE(a.como<QLineEdit>(3)->text(), QString());
        QCOMPARE(desc->text(), QString());
        QCOMPARE(otra->text(), QString("Queda"));
        // The list was made while box 6 existed, so blanquear must notice that it is gone and not
        // touch freed memory.
        delete a.elemento(6);
        enBlanco.blanquear(0); // a box gone meanwhile is passed over
        QCOMPARE(a.como<QLineEdit>(0)->text(), QString());

        // Tab order over a gap: 10, 11, 12.
        QWidget v;
        QLineEdit* e0 = caja(v, "A", 0);
        QLineEdit* e1 = caja(v, "B", 1);
        QLineEdit* e3 = caja(v, "C", 3);
        // Numbers are given in sequence and not added to the index: the box with index 3 gets 12
        // and not 13. The Qt focus chain has to follow the same order, so B leads straight to C.
        gTextos().ClsTabindex(arreglo(&v, "txtFields"), {}, {}, qint16(10));
        QCOMPARE(e0->property("TabIndex").toInt(), 10);
        QCOMPARE(e1->property("TabIndex").toInt(), 11);
        QCOMPARE(e3->property("TabIndex").toInt(), 12);
        QCOMPARE(e1->nextInFocusChain(), e3);

        e0->setText("  abc");
        gTextos().ClsEnfoque(e0);
        QVERIFY(!e0->hasSelectedText());
        // The selection starts at the first character and is as long as the trimmed text: "  abc"
        // has three characters without its blanks, so two blanks and the "a" are selected.
        gTextos().ClsEnfoque(e0, QVariant(true));
        QCOMPARE(e0->selectedText(), QString("  a"));
    }

    // clang-format off
    void mascaras_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("largo");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("cursor");
        // The same rows run under a comma locale and a period locale, since the masks must not
        // depend on the decimal sign. The locale in the row name keeps the names distinct.
        for (const char* loc : {"es_AR", "C"}) {
            auto fila = [loc](const char* nombre) -> QTestData& { return QTest::newRow(qPrintable(QString(loc) + ": " + nombre)); };
            fila("date typed") << loc << "FECHA" << 10 << "" << "12052024" << "12/05/2024" << 10;
            fila("date first digit") << loc << "FECHA" << 10 << "" << "1" << "1 /  /    " << 2;
            // Deleting under a mask blanks a position and doesn't shift the text: the last digit
            // turns into a space, the length stays 10 and the cursor moves to 9.
            fila("date backspace") << loc << "FECHA" << 10 << "12/05/2024" << "\b" << "12/05/202 " << 9;
            // Four backspaces blank the year and bring the cursor to 6. The fifth steps over the
            // slash at 5 and blanks the digit at 4, so the slash stays and the cursor ends at 4.
            fila("date backspaces over a slash") << loc << "FECHA" << 10 << "12/05/2024" << "\b\b\b\b\b"
                                                 << "12/0 /    " << 4;
            fila("date letter swallowed") << loc << "FECHA" << 10 << "12/05/2024" << "x" << "12/05/2024" << 10;
            // Enter checks the finished value. February has no day 31, so the box is emptied; the
            // valid date in the next row stays as it was.
            fila("date invalid on Enter") << loc << "FECHA" << 10 << "31/02/2024" << "\r" << "" << 0;
            fila("date valid on Enter") << loc << "FECHA" << 10 << "12/05/2024" << "\r" << "12/05/2024" << 10;
            fila("hour typed") << loc << "FMTHORA" << 5 << "" << "0930" << "09:30" << 5;
            fila("hour backspace") << loc << "FMTHORA" << 5 << "" << "0930\b" << "09:3 " << 4;
            fila("hour invalid on Enter") << loc << "FMTHORA" << 5 << "25:99" << "\r" << "" << 0;
            // Letters are put in capitals and the blank between the two groups is added by the
            // mask: six keys fill seven positions.
            fila("plate typed") << loc << "FMTPATENTE" << 7 << "" << "abc123" << "ABC 123" << 7;
            fila("plate incomplete on Enter") << loc << "FMTPATENTE" << 7 << "AB  123" << "\r" << "" << 0;
            // Without a tag, length 0 would mean the numeric filter, which refuses letters. The
            // tag goes first, so the letter is accepted and the other six positions are filled
            // with blanks.
            fila("plate not numeric at length 0") << loc << "FMTPATENTE" << 0 << "" << "a" << "A      " << 0;
            // With a length and no tag the letters pass through to the box, but Enter is still
            // swallowed; otherwise teclear would insert character 13.
            fila("plain box: Enter swallowed") << loc << "" << 20 << "" << "ab\r" << "ab" << 2;
        }
    }
    // clang-format on
    void mascaras() {
        QFETCH(QString, locale);
        QFETCH(QString, tag);
        QFETCH(int, largo);
        QFETCH(QString, inicial);
        QFETCH(QString, teclas);
        QFETCH(QString, texto);
        QFETCH(int, cursor);
        // Replaces the locale that init has just set, before the box gets its first key.
        QLocale::setDefault(QLocale(locale));
        QWidget w;
        QLineEdit* e = caja(w, "X", 0, tag, largo);
        // setText leaves the cursor at the end, so the backspaces of the table start from the last
        // character.
        e->setText(inicial);
        teclear(e, teclas);
        QCOMPARE(e->text(), texto);
        QCOMPARE(e->cursorPosition(), cursor);
    }

    // clang-format off
    void filtroNumerico_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("texto");
        // Period and comma both stand for the decimal sign of the locale, so either key on the
        // numeric pad or keyboard types the right one.
        QTest::newRow("es_AR: period types a comma") << "es_AR" << "12.5" << "12,5";
        // The comma is already there when the period arrives, so the period is dropped and the 3
        // follows the 2.
        QTest::newRow("es_AR: second separator swallowed") << "es_AR" << "1,2.3" << "1,23";
        // The filter doesn't check where a minus stands: the second one, after the 1, is let
        // through, and only "a" and Enter are lost.
        QTest::newRow("es_AR: minus anywhere, letters and Enter swallowed") << "es_AR" << "-1a-\r" << "-1-";
        QTest::newRow("C: comma types a period") << "C" << "3,25" << "3.25";
        QTest::newRow("backspace passes") << "C" << "12\b" << "1";
    }
    // clang-format on
    void filtroNumerico() {
        QFETCH(QString, locale);
        QFETCH(QString, teclas);
        QFETCH(QString, texto);
        QLocale::setDefault(QLocale(locale));
        QWidget w;
        // No tag and no length: this is what puts the box under the numeric filter.
        QLineEdit* e = caja(w, "IMPORTE", 0);
        teclear(e, teclas);
        QCOMPARE(e->text(), texto);
    }

    void simboloDecimal() {
        // Two locales in one test show that the sign is taken from the current default at each
        // call and not kept from the first.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(gTextos().SimboloDec(), QString("."));
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        QCOMPARE(gTextos().SimboloDec(), QString(","));
    }

    void teclasMuevenElFoco() {
        QWidget w;
        QLineEdit* a = caja(w, "A", 0);
        QLineEdit* b = caja(w, "B", 1);
        QLineEdit* c = caja(w, "C", 2);
        w.show();
        QApplication::setActiveWindow(&w);
        // A widget has the focus only in an active window, so without this wait the hasFocus
        // checks below could fail for reasons outside the framework.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        b->setFocus();
        // 13, 38 and 40 are Enter, Up and Down, the keys that move between boxes. Tab, Left and
        // Right (9, 37, 39) are refused, which leaves them to the widget.
        for (qint16 k : {13, 38, 40}) QVERIFY(gTextos().ClsValidar(k));
        for (qint16 k : {9, 37, 39}) QVERIFY(!gTextos().ClsValidar(k));
        gTextos().ClsKeyDown(40);
        QVERIFY(b->hasFocus()); // queued: the focus moves once the handler has returned
        QTRY_VERIFY(c->hasFocus());
        // Up goes back one box, from c to b; Down and Enter go forward.
        gTextos().ClsKeyDown(38);
        QTRY_VERIFY(b->hasFocus());
        gTextos().ClsKeyDown(13);
        QTRY_VERIFY(c->hasFocus());
        gTextos().ClsKeyDown(37);
        // Moves are queued, so the event loop must run once before the test can claim that Left
        // did not move the focus.
        QCoreApplication::processEvents();
        QVERIFY(c->hasFocus());
        Q_UNUSED(a);
    }

    // Writing a text leaves a box as QLineEdit::setText leaves it, whether or not the write is
    // passed over because the box already shows it: the same text, cursor, selection, undo and
    // redo steps and modified flag.
    // clang-format off
    void ponerTextoComoSetText_data() {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("preparar"); // what happened to the box after it got `antes`
        QTest::addColumn<QString>("texto");
        QTest::newRow("same text, untouched") << "Tornillo" << "" << "Tornillo";
        QTest::newRow("other text") << "Tornillo" << "" << "Tuerca";
        QTest::newRow("same text, cursor at the start") << "Tornillo" << "inicio" << "Tornillo";
        QTest::newRow("same text, part selected") << "Tornillo" << "seleccion" << "Tornillo";
        QTest::newRow("same text typed back: an undo step") << "Tornillo" << "tecleo" << "Tornillo";
        QTest::newRow("same text after an undo: a redo step") << "Tornillo" << "deshacer" << "Tornillo";
        QTest::newRow("same text, marked modified") << "Tornillo" << "modificado" << "Tornillo";
        QTest::newRow("longer than the box takes") << "Torn" << "largo" << "Tornillo";
        QTest::newRow("same text under an input mask") << "12" << "mascara" << "12";
        QTest::newRow("empty box, empty text") << "" << "" << "";
    }
    // clang-format on
    void ponerTextoComoSetText() {
        QFETCH(QString, antes);
        QFETCH(QString, preparar);
        QFETCH(QString, texto);
        QLineEdit conSetText, conPoner;
        // Both boxes get the same history, so that the difference at the end can come only from
        // the way the last text is written.
        for (QLineEdit* e : {&conSetText, &conPoner}) {
            // Mask and length are set before the text, as both change what the box accepts: with
            // length 4, writing "Tornillo" leaves "Torn", which the box already shows.
            if (preparar == "mascara") e->setInputMask("99");
            if (preparar == "largo") e->setMaxLength(4);
            e->setText(antes);
            if (preparar == "inicio") e->setCursorPosition(0);
            if (preparar == "seleccion") e->setSelection(1, 3);
            if (preparar == "tecleo" || preparar == "deshacer") {
                // Deletes the last letter and types it again: the text is "Tornillo" as before,
                // but the box now has undo steps, which setText clears. Passing over the write
                // because the texts match would leave them there.
                e->backspace();
                e->insert(antes.right(1));
            }
            // Leaves a redo step as well, another thing that a write of the text has to clear.
            if (preparar == "deshacer") e->undo();
            if (preparar == "modificado") e->setModified(true);
        }
        conSetText.setText(texto);
        ponerTextoCaja(&conPoner, texto);
        QCOMPARE(conPoner.text(), conSetText.text());
        QCOMPARE(conPoner.cursorPosition(), conSetText.cursorPosition());
        QCOMPARE(conPoner.hasSelectedText(), conSetText.hasSelectedText());
        QCOMPARE(conPoner.isUndoAvailable(), conSetText.isUndoAvailable());
        QCOMPARE(conPoner.isRedoAvailable(), conSetText.isRedoAvailable());
        QCOMPARE(conPoner.isModified(), conSetText.isModified());
        // The framework's writer goes the same way.
        setTextoControl(&conPoner, antes);
        conSetText.setText(antes);
        QCOMPARE(conPoner.text(), conSetText.text());
        QCOMPARE(conPoner.cursorPosition(), conSetText.cursorPosition());
    }

    // A box limited to a length ends as QLineEdit::setMaxLength leaves it (which writes its text
    // again), whether or not the length changes; only a box the write would leave as it is, is
    // not written.
    // clang-format off
    void limitarComoSetMaxLength_data() {
        QTest::addColumn<QString>("preparar");
        QTest::addColumn<int>("largo");
        QTest::newRow("same length, untouched") << "" << 8;
        QTest::newRow("same length, cursor at the start") << "inicio" << 8;
        QTest::newRow("same length, part selected") << "seleccion" << 8;
        QTest::newRow("same length, typed: an undo step") << "tecleo" << 8;
        QTest::newRow("same length, marked modified") << "modificado" << 8;
        QTest::newRow("shorter: the text cut") << "" << 4;
        QTest::newRow("no limit") << "tecleo" << 0;
    }
    // clang-format on
    void limitarComoSetMaxLength() {
        QFETCH(QString, preparar);
        QFETCH(int, largo);
        QLineEdit conQt, conLimite;
        for (QLineEdit* e : {&conQt, &conLimite}) {
            setMaxLength(e, 8);
            // "Tornillo" has exactly 8 characters, so it fits whole at length 8 and is cut to
            // "Torn" at length 4.
            e->setText("Tornillo");
            if (preparar == "inicio") e->setCursorPosition(0);
            if (preparar == "seleccion") e->setSelection(1, 3);
            if (preparar == "tecleo") {
                // Same text, but with undo steps: the length stays 8 in that row, and the write Qt
                // makes on setting it has to be matched all the same.
                e->backspace();
                e->insert("o");
            }
            if (preparar == "modificado") e->setModified(true);
        }
        // Translates the framework's 0 for no limit into the 32767 Qt uses, so both boxes are
        // asked for the same thing.
        conQt.setMaxLength(largo <= 0 ? 32767 : largo);
        setMaxLength(&conLimite, largo);
        // The framework's own reader returns the number it was given, 0 included, while the
        // widget's maxLength returns 32767 for it.
        QCOMPARE(maxLength(&conLimite), largo);
        QCOMPARE(conLimite.maxLength(), conQt.maxLength());
        QCOMPARE(conLimite.text(), conQt.text());
        QCOMPARE(conLimite.cursorPosition(), conQt.cursorPosition());
        QCOMPARE(conLimite.hasSelectedText(), conQt.hasSelectedText());
        QCOMPARE(conLimite.isUndoAvailable(), conQt.isUndoAvailable());
        QCOMPARE(conLimite.isModified(), conQt.isModified());
    }

    // A multi-line box blanked ends as setPlainText("") leaves it: one emptied by typing loses
    // its undo steps; an empty one untouched stays as it is.
    void blanquearMultilinea() {
        // The first pass leaves both editors untouched, the second types a character and deletes
        // it. The text is empty in both, but after the second there are undo steps to lose.
        for (const bool tecleado : {false, true}) {
            QPlainTextEdit linea;
            QTextEdit rica;
            if (tecleado) {
                linea.insertPlainText("x");
                // textCursor returns a copy, yet a copy edits the same document, so the character
                // is really deleted.
                linea.textCursor().deletePreviousChar();
                QTextCursor c = rica.textCursor();
                c.insertText("x");
                c.deletePreviousChar();
            }
            setTextoControl(&linea, QString());
            setTextoControl(&rica, QString());
            QCOMPARE(linea.toPlainText(), QString());
            QCOMPARE(rica.toPlainText(), QString());
            // Checking that the text is empty would not be enough: it was so before the write. The
            // undo state shows whether the write took place when it was needed.
            QVERIFY(!linea.document()->isUndoAvailable());
            QVERIFY(!rica.document()->isUndoAvailable());
            QVERIFY(!linea.document()->isModified());
        }
    }
};

// The class touches no SQL, so it is registered to run once and not on each database.
TV_TEST(TstDllTexto)
#include "tst_dll_texto.moc"
