#pragma once
// The one message box of the program, with the platform's button, icon and answer codes.
// Tests script the answers (no person, no waiting): every scripted box is recorded.
#include <QString>
#include <QList>
#include <QStringList>
#include <functional>

namespace tv {

// Buttons (low bits), icons and default button flags, as the callers combine them.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
// Answers.
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Shows a modal box and returns the answer. An empty title shows the program's name.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

namespace msgbox {

struct Shown {
    QString prompt;
    int style = 0;
    QString title;
    int answer = 0;
};

// The answers a button set can give, in the order of its buttons.
QList<int> answersFor(int style);
// The answer given when the box is closed with its default button.
int defaultAnswer(int style);

// Scripting for tests: once answers are queued (or a handler is set), boxes are not shown;
// each takes the next queued answer, or the handler's. With an empty queue and no handler
// the box answers its default button and the miss is recorded in unexpected().
void scriptAnswers(const QList<int>& answers);
void setHandler(std::function<int(const Shown&)> handler);
void stopScripting();
bool scripting();
const QList<Shown>& shown();
int unexpected();
void clearShown();

} // namespace msgbox

// Asks the user for one line of text, modally. Returns the text as typed, or an empty text when
// the user cancels (the caller cannot tell the two apart, nor needs to). An empty title shows the
// program's name.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defecto = QString());

namespace inputbox {

struct Asked {
    QString prompt;
    QString title;
    QString defecto;
    QString answer;
};

// Scripting for tests, as for the message box: once answers are queued (or a handler is set),
// boxes are not shown; each takes the next queued answer, or the handler's. With an empty queue
// and no handler the box answers as a Cancel (empty) and the miss is recorded in unexpected().
void scriptAnswers(const QStringList& answers);
void setHandler(std::function<QString(const Asked&)> handler);
void stopScripting();
bool scripting();
const QList<Asked>& shown();
int unexpected();
void clearShown();

} // namespace inputbox
} // namespace tv
