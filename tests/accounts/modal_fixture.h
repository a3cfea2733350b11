#pragma once
// A modal window of the test's kind, reached from inside the event loop of its exec: `accion` runs
// on it as soon as it shows, and `cerrar` closes it when the action left it open.
#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace tvtest {

template <class Ventana>
void alMostrarModal(std::function<void(Ventana&)> accion, std::function<void(Ventana&)> cerrar) {
    auto* t = new QTimer;
    auto intentos = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, [t, accion, cerrar, intentos] {
        auto* w = qobject_cast<Ventana*>(QApplication::activeModalWidget());
        if (!w && ++*intentos < 500) return;
        t->stop();
        t->deleteLater();
        if (!w) {
            qWarning("the modal window is not shown");
            return;
        }
        accion(*w);
        if (w->isVisible()) cerrar(*w);
    });
    t->start(10);
}

} // namespace tvtest
