#pragma once
// Acts once when the banner shows up for a wait: the test's stand-in for the clerk, driven by
// the banner's own events, never by the clock.
#include "common/windows/dll_display.h"
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace tvtest {

class AlVerElCartel : public QObject {
public:
    std::function<void(tv::Lbf_CtrlDisplay*)> accion;
    int vecesVisto = 0;
    AlVerElCartel() { qApp->installEventFilter(this); }
    ~AlVerElCartel() override { qApp->removeEventFilter(this); }
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* w = qobject_cast<tv::Lbf_CtrlDisplay*>(o);
                w && w->windowModality() == Qt::ApplicationModal && !m_vistos.contains(w)) {
                m_vistos << w;
                ++vecesVisto;
                // On the banner's next pass of events, as a click would come.
                QTimer::singleShot(0, w, [this, w] {
                    if (accion) accion(w);
                });
            }
        return false;
    }
private:
    QList<QPointer<tv::Lbf_CtrlDisplay>> m_vistos;
};

} // namespace tvtest
