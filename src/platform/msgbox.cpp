#include "platform/msgbox.h"
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace tv {
namespace msgbox {
namespace {
struct State {
    bool scripting = false;
    QList<int> queue;
    std::function<int(const Shown&)> handler;
    QList<Shown> shown;
    int unexpected = 0;
};
State& st() { static State s; return s; }
}

QList<int> answersFor(int style) {
    switch (style & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int defaultAnswer(int style) {
    const QList<int> a = answersFor(style);
    const int idx = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    return a.value(idx, a.first());
}

void scriptAnswers(const QList<int>& answers) { st().scripting = true; st().queue += answers; }
void setHandler(std::function<int(const Shown&)> handler) { st().scripting = true; st().handler = std::move(handler); }
void stopScripting() { st() = State{}; }
bool scripting() { return st().scripting; }
const QList<Shown>& shown() { return st().shown; }
int unexpected() { return st().unexpected; }
void clearShown() { st().shown.clear(); st().unexpected = 0; }
} // namespace msgbox

int MsgBox(const QString& prompt, int style, const QString& title) {
    using namespace msgbox;
    Shown s{prompt, style, title, 0};
    if (scripting()) {
        auto& state = st();
        if (!state.queue.isEmpty()) s.answer = state.queue.takeFirst();
        else if (state.handler) s.answer = state.handler(s);
        else { s.answer = defaultAnswer(style); ++state.unexpected; }
        state.shown.append(s);
        return s.answer;
    }
    QMessageBox box;
    box.setText(prompt);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    static const struct { int answer; const char* text; QMessageBox::ButtonRole role; } kinds[] = {
        {vbOK, "Aceptar", QMessageBox::AcceptRole}, {vbCancel, "Cancelar", QMessageBox::RejectRole},
        {vbAbort, "Anular", QMessageBox::RejectRole}, {vbRetry, "Reintentar", QMessageBox::AcceptRole},
        {vbIgnore, "Omitir", QMessageBox::AcceptRole}, {vbYes, "Sí", QMessageBox::YesRole},
        {vbNo, "No", QMessageBox::NoRole}};
    QHash<QAbstractButton*, int> answerOf;
    const QList<int> answers = answersFor(style);
    const int def = defaultAnswer(style);
    for (int a : answers) {
        for (const auto& k : kinds) {
            if (k.answer != a) continue;
            QPushButton* b = box.addButton(QString::fromUtf8(k.text), k.role);
            answerOf.insert(b, a);
            if (a == def) box.setDefaultButton(b);
            if (a == vbCancel || (answers.size() == 1)) box.setEscapeButton(b);
        }
    }
    box.exec();
    // Only scripted boxes are recorded (for the tests that script them): the program keeps no
    // record of the boxes a clerk answered.
    return answerOf.value(box.clickedButton(), answers.contains(vbCancel) ? int(vbCancel) : def);
}

namespace inputbox {
namespace {
struct State {
    bool scripting = false;
    QStringList queue;
    std::function<QString(const Asked&)> handler;
    QList<Asked> shown;
    int unexpected = 0;
};
State& st() { static State s; return s; }
} // namespace

void scriptAnswers(const QStringList& answers) { st().scripting = true; st().queue += answers; }
void setHandler(std::function<QString(const Asked&)> handler) { st().scripting = true; st().handler = std::move(handler); }
void stopScripting() { st() = State{}; }
bool scripting() { return st().scripting; }
const QList<Asked>& shown() { return st().shown; }
int unexpected() { return st().unexpected; }
void clearShown() { st().shown.clear(); st().unexpected = 0; }
} // namespace inputbox

QString InputBox(const QString& prompt, const QString& title, const QString& defecto) {
    using namespace inputbox;
    Asked a{prompt, title, defecto, QString()};
    if (scripting()) {
        auto& state = st();
        if (!state.queue.isEmpty()) a.answer = state.queue.takeFirst();
        else if (state.handler) a.answer = state.handler(a);
        else ++state.unexpected;
        state.shown.append(a);
        return a.answer;
    }
    bool ok = false;
    const QString t = QInputDialog::getText(QApplication::activeWindow(),
                                            title.isEmpty() ? QApplication::applicationName() : title, prompt,
                                            QLineEdit::Normal, defecto, &ok);
    return ok ? t : QString();
}

} // namespace tv
