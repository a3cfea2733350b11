/*
 * Exercises cJSONScript, which evaluates a JSON list of texts and commands into one output string.
 * Data tables feed a script, with the expected text or the expected tv::RuntimeError number, to a
 * fresh evaluator. Message boxes are answered and recorded by tv::msgbox, and text input goes
 * either to a callback set with setPedirTexto or to a real QInputDialog driven by a timer. Both
 * hooks outlive a single evaluator, so they are reset after each test, while script variables
 * belong to one evaluator.
 */
#include "support/tvtest.h"
#include "common/text/runerr.h"
#include "common/text/scripteval.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QInputDialog>
#include <QTimer>

class TestJSONScript : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test and data row. An input callback left in place would keep references to
    // a finished test's locals and would stop inputConElDialogo from reaching the real dialog.
    void cleanup() {
        tv::msgbox::stopScripting();
        cJSONScript::setPedirTexto({});
    }

    // clang-format off
    void salida_data() {
        QTest::addColumn<QString>("guion");
        QTest::addColumn<QString>("salida");
        QTest::newRow("variable") << "['A', {'set': {'name': 'x', 'value': 'B'}}, {'get': {'name': 'x'}}]" << "AB";
        QTest::newRow("get sin set usa el default") << "[{'get': {'name': 'nada', 'default': 'D'}}]" << "D";
        QTest::newRow("if eq sin mayusculas")
            << "[{'if': {'value1': 'a', 'value2': 'A', 'type': 'eq', 'true': 'yes', 'false': 'no'}}]" << "yes";
        // Ordering compares character codes, so 'a' (97) is greater than 'A' (65), although eq in
        // the row above treats the two as equal.
        QTest::newRow("if gt por codigo")
            << "[{'if': {'value1': 'a', 'value2': 'A', 'type': 'gt', 'true': 'yes', 'false': 'no'}}]" << "yes";
        QTest::newRow("if lt por codigo")
            << "[{'if': {'value1': 'a', 'value2': 'A', 'type': 'LT', 'true': 'yes', 'false': 'no'}}]" << "no";
        QTest::newRow("if gte iguales")
            << "[{'if': {'value1': 'b', 'value2': 'b', 'type': 'gte', 'true': 'yes', 'false': 'no'}}]" << "yes";
        QTest::newRow("if lte")
            << "[{'if': {'value1': 'b', 'value2': 'c', 'type': 'lte', 'true': 'yes', 'false': 'no'}}]" << "yes";
        QTest::newRow("if tipo desconocido")
            << "[{'if': {'value1': 'a', 'value2': 'a', 'type': 'ne', 'true': 'yes', 'false': 'no'}}]" << "no";
        // Cases match without regard to letter case and the first match wins: 'Two' takes 'two'
        // and returns 2, so the later 'TWO' entry is not used.
        QTest::newRow("switch")
            << "[{'switch': {'case': 'Two', 'default': 'none', 'items': [{'case': 'one', 'return': '1'},"
               " {'case': 'two', 'return': '2'}, {'case': 'TWO', 'return': 'otra'}]}}]" << "2";
        QTest::newRow("switch sin coincidencia")
            << "[{'switch': {'case': 'tres', 'default': 'none', 'items': [{'case': 'one', 'return': '1'}]}}]"
            << "none";
        // A name that is no known command becomes a marker: the name in upper case, then the
        // values of its parts joined by commas. The part names d and m are dropped.
        QTest::newRow("marcador con partes") << "[{'fecha': {'d': '01', 'm': '02'}}]" << "<%FECHA(01,02)%>";
        QTest::newRow("marcador con texto") << "[{'total': 'x'}]" << "<%TOTAL(x)%>";
        QTest::newRow("marcador con numero") << "[{'total': {'n': 2.5}}]" << "<%TOTAL(2.5)%>";
        QTest::newRow("return") << "[{'return': 'done'}]" << "done";
        QTest::newRow("null") << "[null, 'a']" << "nulla";
        // A list used as a value is joined into one text, where numbers and booleans are allowed:
        // "a" + "1.25" + "true".
        QTest::newRow("lista de partes") << "[{'set': {'name': 'n', 'value': ['a', 1.25, true]}}, {'get': {'name': 'n'}}]"
                                        << "a1.25true";
        QTest::newRow("objeto vacio") << "{}" << "";
        // The keys of one object run in written order. A container that sorts its keys would run
        // get before set and lose the 1.
        QTest::newRow("varios comandos en orden")
            << "[{'set': {'name': 'a', 'value': '1'}, 'get': {'name': 'a'}, 'return': '!'}]" << "1!";
    }
    // clang-format on
    void salida() {
        QFETCH(QString, guion);
        QFETCH(QString, salida);
        cJSONScript s;
        QCOMPARE(s.Eval(guion), salida);
    }

    // clang-format off
    void fallas_data() {
        QTest::addColumn<QString>("guion");
        QTest::addColumn<int>("numero");
        // A bare number is refused as an element of the script, although the same kind of value is
        // accepted inside a list given to set.
        QTest::newRow("numero suelto") << "[1]" << tv::runerr::ObjectRequired;
        QTest::newRow("booleano suelto") << "['a', true]" << tv::runerr::ObjectRequired;
        QTest::newRow("objeto arriba") << "{'a': 1}" << tv::runerr::ObjectRequired;
        QTest::newRow("comando con numero") << "[{'return': 5}]" << tv::runerr::ObjectRequired;
        // alert needs an object with its parts; a plain text is enough only for commands such as
        // return or a marker.
        QTest::newRow("alert con texto") << "[{'alert': 'hola'}]" << tv::runerr::ObjectNotSet;
        QTest::newRow("return con partes") << "[{'return': {'a': 'b'}}]" << tv::runerr::TypeMismatch;
        QTest::newRow("marcador con objeto") << "[{'x': {'a': {'b': 'c'}}}]" << tv::runerr::TypeMismatch;
        QTest::newRow("lista como partes") << "[{'x': [true, 2.5]}]" << tv::runerr::ObjectRequired;
        QTest::newRow("switch sin items") << "[{'switch': {'case': 'a'}}]" << tv::runerr::ObjectRequired;
    }
    // clang-format on
    void fallas() {
        QFETCH(QString, guion);
        QFETCH(int, numero);
        cJSONScript s;
        try {
            s.Eval(guion);
            // QFAIL returns from the function, so a script that runs through never reaches the
            // second evaluation below.
            QFAIL("the script did not fail");
        } catch (const tv::RuntimeError& e) {
            QCOMPARE(e.number, numero);
            QVERIFY(!e.description.isEmpty());
        }
        // a failure does not leave the nesting count raised
        QCOMPARE(s.Eval("[{'return': 'ok'}]"), QString("ok"));
    }

    // Text that cannot be parsed raises no exception, unlike the failures above: the user gets a
    // message box and Eval returns an empty string.
    void guionIlegibleMuestraElError() {
        tv::msgbox::scriptAnswers({tv::vbOK});
        cJSONScript s;
        QCOMPARE(s.Eval("[{'a': tru}]"), QString());
        QCOMPARE(tv::msgbox::shown().size(), 1);
        const auto& box = tv::msgbox::shown().first();
        QCOMPARE(box.title, QString("Parser Error"));
        QCOMPARE(box.style, int(tv::vbExclamation));
        // Positions count from 1: in [{'a': tru}] the t of tru is the eighth character.
        QVERIFY(box.prompt.startsWith("Invalid Boolean at position 8"));
        // Emptied so that first() below finds the box of the second script and not this one.
        tv::msgbox::clearShown();
        QCOMPARE(s.Eval("nada"), QString());
        QCOMPARE(tv::msgbox::shown().first().prompt, QString("Invalid JSON"));
    }

    void variablesDuranEntreEvaluaciones() {
        cJSONScript s;
        s.Eval("[{'set': {'name': 'cliente', 'value': 'A001'}}]");
        QCOMPARE(s.Eval("[{'get': {'name': 'cliente'}}]"), QString("A001"));
        cJSONScript otro;
        QCOMPARE(otro.Eval("[{'get': {'name': 'cliente', 'default': '-'}}]"), QString("-"));
    }

    // alert adds nothing to the output, hence "ab". Its title is itself a command, evaluated
    // before the box is shown: t was not set, so the default T is used.
    void alertMuestraElMensaje() {
        tv::msgbox::scriptAnswers({tv::vbOK});
        cJSONScript s;
        QCOMPARE(s.Eval("['a', {'alert': {'message': 'Hola', 'title': {'get': {'name': 't', 'default': 'T'}}}}, 'b']"),
                 QString("ab"));
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QCOMPARE(tv::msgbox::shown().first().prompt, QString("Hola"));
        QCOMPARE(tv::msgbox::shown().first().title, QString("T"));
        QCOMPARE(tv::msgbox::shown().first().style, int(tv::vbInformation));
    }

    // The callback receives prompt, title and default in that order, and its return value becomes
    // the command's output.
    void inputDevuelveLoEscrito() {
        QStringList pedidos;
        cJSONScript::setPedirTexto([&](const QString& p, const QString& t, const QString& d) {
            pedidos << p + '|' + t + '|' + d;
            return QStringLiteral("42");
        });
        cJSONScript s;
        QCOMPARE(s.Eval("[{'input': {'prompt': 'Cantidad', 'title': 'Pedido', 'default': '1'}}]"), QString("42"));
        QCOMPARE(pedidos, QStringList{"Cantidad|Pedido|1"});
    }

    // clang-format off
    void inputConElDialogo_data() {
        QTest::addColumn<bool>("aceptar");
        QTest::addColumn<QString>("salida");
        QTest::newRow("aceptado") << true << "7";
        // Cancelling gives an empty text, neither the default 1 nor the typed 7.
        QTest::newRow("cancelado") << false << "";
    }
    // clang-format on
    void inputConElDialogo() {
        QFETCH(bool, aceptar);
        QFETCH(QString, salida);
        QString titulo;
        // Must be queued before Eval, which blocks while the modal dialog is open; the timer then
        // fires inside the dialog's own event loop. The title is copied out because it is compared
        // after the dialog has closed.
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            titulo = dlg->windowTitle();
            QCOMPARE(dlg->textValue(), QString("1"));
            dlg->setTextValue("7");
            if (aceptar) dlg->accept();
            else dlg->reject();
        });
        cJSONScript s;
        QCOMPARE(s.Eval("[{'input': {'prompt': 'Cantidad', 'title': 'Pedido', 'default': '1'}}]"), salida);
        QCOMPARE(titulo, QString("Pedido"));
    }

    // clang-format off
    void anidamiento_data() {
        QTest::addColumn<int>("listas");
        QTest::addColumn<QString>("salida");
        // the innermost text counts as one more evaluation
        QTest::newRow("41 evaluaciones") << 40 << "x";
        // One level too deep puts the limit text in place of the value instead of failing, and the
        // evaluation goes on: the 'y' after the nested lists is still added.
        QTest::newRow("42 evaluaciones") << 41 << cJSONScript::textoAnidamientoExcedido();
    }
    // clang-format on
    void anidamiento() {
        QFETCH(int, listas);
        QFETCH(QString, salida);
        cJSONScript s;
        // With listas = 2 this builds [[['x']], 'y']. The outer list is not part of the count
        // named in the rows.
        const QString guion = QString("[") + QString(listas, '[') + "'x'" + QString(listas, ']') + ", 'y']";
        QCOMPARE(s.Eval(guion), salida + "y");
    }

    void numeroConComaRegional() {
        const QLocale antes;
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        cJSONScript s;
        const QString t = s.ExecCommand(2.5);
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the decimal comma active for later tests.
        QLocale::setDefault(antes);
        QCOMPARE(t, QString("2.5"));
        // An invalid QVariant gives an empty text, whereas a JSON null in a script gives "null".
        QCOMPARE(s.ExecCommand(QVariant()), QString());
        QCOMPARE(s.ExecCommand(true), QString("true"));
    }
};

TV_TEST(TestJSONScript)
#include "tst_scripteval.moc"
