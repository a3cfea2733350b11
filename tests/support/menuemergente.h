#pragma once
// Answers the next popup menu as a clerk does: once it is open, a click on the item with the
// caption given (the test fails when the menu or the item is not there).
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace tvtest {

inline void elegirEnMenu(const QString& caption) {
    QTimer::singleShot(0, [caption] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(m);
        for (QAction* a : m->actions())
            if (a->text() == caption) {
                QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
                return;
            }
        QFAIL(qPrintable("no item " + caption));
    });
}

} // namespace tvtest
