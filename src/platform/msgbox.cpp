#include "platform/msgbox.h"
#include "platform/guion_p.h"
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace tv {
namespace msgbox {
namespace {
Guion<Shown, int>& guion() {
    static Guion<Shown, int> g;
    return g;
}
} // namespace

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

void scriptAnswers(const QList<int>& answers) { guion().encolar(answers); }
void setHandler(std::function<int(const Shown&)> handler) { guion().setHandler(std::move(handler)); }
void stopScripting() { guion().detener(); }
bool scripting() { return guion().activo(); }
const QList<Shown>& shown() { return guion().mostrados(); }
int unexpected() { return guion().inesperados(); }
void clearShown() { guion().olvidar(); }
} // namespace msgbox

int MsgBox(const QString& prompt, int style, const QString& title) {
    using namespace msgbox;
    if (scripting()) return guion().responder({prompt, style, title, 0}, &Shown::answer, defaultAnswer(style));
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
    static const struct {
        int answer;
        const char* text;
        QMessageBox::ButtonRole role;
    } kinds[] = {{vbOK, "Aceptar", QMessageBox::AcceptRole},
                 {vbCancel, "Cancelar", QMessageBox::RejectRole},
                 {vbAbort, "Anular", QMessageBox::RejectRole},
                 {vbRetry, "Reintentar", QMessageBox::AcceptRole},
                 {vbIgnore, "Omitir", QMessageBox::AcceptRole},
                 {vbYes, "Sí", QMessageBox::YesRole},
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
Guion<Asked, QString>& guion() {
    static Guion<Asked, QString> g;
    return g;
}
} // namespace

void scriptAnswers(const QStringList& answers) { guion().encolar(answers); }
void setHandler(std::function<QString(const Asked&)> handler) { guion().setHandler(std::move(handler)); }
void stopScripting() { guion().detener(); }
bool scripting() { return guion().activo(); }
const QList<Asked>& shown() { return guion().mostrados(); }
int unexpected() { return guion().inesperados(); }
void clearShown() { guion().olvidar(); }
} // namespace inputbox

QString InputBox(const QString& prompt, const QString& title, const QString& defecto) {
    using namespace inputbox;
    // A miss answers as a Cancel: empty.
    if (scripting()) return guion().responder({prompt, title, defecto, QString()}, &Asked::answer, QString());
    bool ok = false;
    const QString t = QInputDialog::getText(QApplication::activeWindow(),
                                            title.isEmpty() ? QApplication::applicationName() : title, prompt, QLineEdit::Normal,
                                            defecto, &ok);
    return ok ? t : QString();
}

} // namespace tv
