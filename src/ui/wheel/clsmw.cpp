#include "ui/wheel/clsmw.h"
#include "ui/registro/controles.h"
#include "platform/msgbox.h"
#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace tv {

clsMW::clsMW(QObject* parent) : QObject(parent) {}

clsMW::~clsMW() {
    for (const Intercepcion& i : std::as_const(m_ventanas)) {
        QWidget* w = i.ventana.data();
        if (!w) continue;
        w->removeEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->removeEventFilter(this);
    }
}

QString clsMW::clave(const QWidget* w) { return QString::number(quintptr(w)) + QLatin1Char('h'); }

void clsMW::zError(const QString& rutina, const QString& mensaje) {
    MsgBox(mensaje + QLatin1Char('.'), vbExclamation, QStringLiteral("Error in clsMW.") + rutina);
}

qint16 clsMW::InitMouseWheel(QWidget* lhWnd) {
    if (ssc_Subclass(lhWnd)) zAddMsg(lhWnd, QEvent::Wheel, 1);
    return 0;
}

bool clsMW::ssc_Subclass(QWidget* lhWnd) {
    if (!lhWnd) {
        zError(QStringLiteral("ssc_Subclass"), QStringLiteral("Invalid window handle"));
        return false;
    }
    const QString k = clave(lhWnd);
    auto it = m_ventanas.find(k);
    if (it != m_ventanas.end() && it->ventana) {
        zError(QStringLiteral("ssc_Subclass"), QStringLiteral("Window handle is already subclassed"));
        return false;
    }
    m_ventanas.insert(k, Intercepcion{lhWnd, {}, {}});
    lhWnd->installEventFilter(this);
    // A scroll area gets its wheel on the viewport first.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(lhWnd)) area->viewport()->installEventFilter(this);
    return true;
}

bool clsMW::zAddMsg(QWidget* lhWnd, int uMsg, int When) {
    auto it = m_ventanas.find(clave(lhWnd));
    if (it == m_ventanas.end()) return false;
    for (QList<int>* tabla : {(When & 1) ? &it->antes : nullptr, (When & 2) ? &it->despues : nullptr}) {
        if (!tabla || tabla->contains(uMsg) || tabla->contains(kTodos)) continue;
        if (uMsg == kTodos) {
            *tabla = {kTodos};
            continue;
        }
        if (tabla->size() >= kEntradas) {
            zError(QStringLiteral("zAddMsg"), QStringLiteral("Message table overflow. Either increase the value of "
                                                             "Const MSG_ENTRIES or use ALL_MESSAGES instead of "
                                                             "specific message values"));
            return false;
        }
        tabla->append(uMsg);
    }
    return true;
}

bool clsMW::zDelMsg(QWidget* lhWnd, int uMsg, int When) {
    auto it = m_ventanas.find(clave(lhWnd));
    if (it == m_ventanas.end()) return false;
    for (QList<int>* tabla : {(When & 1) ? &it->antes : nullptr, (When & 2) ? &it->despues : nullptr}) {
        if (!tabla) continue;
        if (uMsg == kTodos) {
            tabla->clear();
        } else if (!tabla->removeOne(uMsg)) {
            zError(QStringLiteral("zDelMsg"),
                   QStringLiteral("Message &H%1 not found in table").arg(QString::number(uMsg, 16).toUpper()));
            return false;
        }
    }
    return true;
}

bool clsMW::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::Wheel) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    auto it = m_ventanas.constFind(clave(w));
    if (it == m_ventanas.constEnd() && w->parentWidget()) {
        // The viewport of a served scroll area.
        auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (area && area->viewport() == w) {
            w = area;
            it = m_ventanas.constFind(clave(w));
        }
    }
    if (it == m_ventanas.constEnd()) return false;
    if (!it->antes.contains(int(QEvent::Wheel)) && !it->antes.contains(kTodos)) return false;
    const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
    if (delta == 0) return false; // a sideways tilt is not the wheel
    return RuedaMouse(w, delta);
}

bool clsMW::RuedaMouse(QWidget* w, int delta) {
    QScrollBar* barra = qobject_cast<QScrollBar*>(w);
    if (!barra && (esTipo(w, tipo::MSFlexGrid) || esTipo(w, QStringLiteral("MSHFlexGrid")))) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) barra = area->verticalScrollBar();
    }
    if (!barra) return false;
    barra->triggerAction(delta < 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    return true;
}

} // namespace tv
