#pragma once
// A host window for the look-up control on a fresh company database: a form with the control
// and coded boxes, wired as the data-entry windows wire it (key release: the router; a code
// picked: written back into the box and the control hidden).
#include "common/config_fixture.h"
#include "lookup/busqueda/busquedacodigo.h"
#include "lookup/busqueda/rt_busquedacodigo.h"
#include "ui/registro/controles.h"
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <memory>

namespace tvtest {

struct HostBusqueda {
    std::unique_ptr<QWidget> form;
    tv::BusquedaCodigo* b = nullptr;
    QList<QString> elegidos; // every code reported

    HostBusqueda() {
        form = std::make_unique<QWidget>();
        form->resize(700, 560);
        b = new tv::BusquedaCodigo(form.get());
        QObject::connect(b, &tv::BusquedaCodigo::CodigoSeleccionado, form.get(), [this] {
            elegidos << b->codigo;
            b->hide();
        });
    }
    QLineEdit* caja(const QString& tag, QWidget* padre = nullptr, QRect r = QRect(64, 16, 120, 19)) {
        auto* t = new QLineEdit(padre ? padre : form.get());
        tv::setTagControl(t, tag);
        t->setGeometry(r);
        return t;
    }
    // What the host's key-release handler does.
    void soltar(QLineEdit* t, qint16 tecla) {
        b->setGConnString(tv::session().gDB->gConnString);
        b->Buscar = t->text();
        tv::Rt_BusquedaCodigo::BuscarCodigoEnTexto(*b, t, tecla, QStringLiteral("0"));
    }
    QStringList lineas() const {
        QStringList l;
        for (int i = 0; i < b->LstBusqueda->count(); ++i) l << tv::BusquedaCodigo::descripcionDeLinea(b->LstBusqueda->item(i));
        return l;
    }
    QStringList codigos() const {
        QStringList l;
        for (int i = 0; i < b->LstBusqueda->count(); ++i) l << tv::BusquedaCodigo::codigoDeLinea(b->LstBusqueda->item(i));
        return l;
    }
    // Types into the control's own box and waits for the rows of the search.
    void tipear(const QString& texto) {
        b->TxtBusqueda->setText(texto);
        b->esperarBusqueda();
    }
};

} // namespace tvtest
