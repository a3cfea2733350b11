#pragma once
// The boxes, buttons and labels the mail windows are built from: named as the forms' code reaches them,
// a box keeping to its length as the suite's boxes do.
#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QVariant>

namespace tv::mail::controles {

inline QLineEdit* caja(QWidget* padre, const char* nombre = nullptr, int maximo = 0) {
    auto* e = new QLineEdit(padre);
    if (nombre) e->setObjectName(QLatin1String(nombre));
    if (maximo > 0) {
        e->setMaxLength(maximo);
        e->setProperty("MaxLength", maximo);
    }
    return e;
}

inline QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda = QString()) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    if (!ayuda.isEmpty()) b->setToolTip(ayuda);
    return b;
}

inline QLabel* etiqueta(QWidget* padre, const QString& texto, const char* nombre = nullptr) {
    auto* l = new QLabel(texto, padre);
    if (nombre) l->setObjectName(QLatin1String(nombre));
    return l;
}

} // namespace tv::mail::controles
