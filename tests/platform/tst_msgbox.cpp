/*
 * Exercises MsgBox without a user. With an empty script it must return the default button of the
 * style and count the box as unexpected; with queued answers it must return them in order and
 * record what was shown. The script lives outside the test object, so cleanup() ends it after each
 * test function.
 */
#include "support/tvtest.h"
#include "platform/msgbox.h"

class TestMsgBox : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { tv::msgbox::stopScripting(); }

    // clang-format off
    void defaults_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("answer");
        QTest::newRow("ok") << int(tv::vbOKOnly) << int(tv::vbOK);
        QTest::newRow("abort/retry/ignore") << int(tv::vbAbortRetryIgnore | tv::vbCritical) << int(tv::vbAbort);
        // vbDefaultButton2 selects the second of Yes and No, hence vbNo; the rows without such a
        // flag expect the first button.
        QTest::newRow("yes/no second") << int(tv::vbYesNo | tv::vbDefaultButton2) << int(tv::vbNo);
        QTest::newRow("retry/cancel") << int(tv::vbRetryCancel) << int(tv::vbRetry);
        QTest::newRow("yes/no/cancel third") << int(tv::vbYesNoCancel | tv::vbDefaultButton3) << int(tv::vbCancel);
    }
    // clang-format on
    void defaults() {
        QFETCH(int, style);
        QFETCH(int, answer);
        tv::msgbox::scriptAnswers({});
        QCOMPARE(tv::MsgBox("x", style, "t"), answer);
        QCOMPARE(tv::msgbox::unexpected(), 1);
    }

    void scriptedAnswersAreTakenInOrderAndRecorded() {
        tv::msgbox::scriptAnswers({tv::vbRetry, tv::vbIgnore});
        QCOMPARE(tv::MsgBox("first", tv::vbAbortRetryIgnore, "Atencion"), int(tv::vbRetry));
        QCOMPARE(tv::MsgBox("second", tv::vbAbortRetryIgnore), int(tv::vbIgnore));
        QCOMPARE(tv::msgbox::shown().size(), 2);
        QCOMPARE(tv::msgbox::shown().at(0).title, QString("Atencion"));
        QCOMPARE(tv::msgbox::unexpected(), 0);
    }
};
TV_TEST(TestMsgBox)
#include "tst_msgbox.moc"
