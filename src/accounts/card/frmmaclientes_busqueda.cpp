// The card's type-ahead look-up: one hidden BusquedaCodigo on the window, opened under the coded
// box being typed in by the router, answered through the card's handlers.
#include "accounts/card/busquedacodigo_host.h"
#include "accounts/card/frmmaclientes.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "lookup/busqueda/busquedacodigo.h"
#include "lookup/busqueda/rt_busquedacodigo.h"
#include <QApplication>
#include <QLineEdit>
#include <utility>

namespace tv {

void FrmMaClientes::construirBusqueda() {
    BusquedaCodigo1 = new BusquedaCodigo(this);
    BusquedaCodigo1->setObjectName(QStringLiteral("BusquedaCodigo1"));
    BusquedaCodigo1->hide();
    connect(BusquedaCodigo1, &BusquedaCodigo::CodigoSeleccionado, this,
            [this] { BusquedaCodigo1_CodigoSeleccionado(BusquedaCodigo1->codigo); });
    // The control's LostFocus: the focus went from inside it to another control of the card. A
    // message box or another window taking the focus is not a loss (the control may be asking).
    m_focoBusqueda = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
        if (!BusquedaCodigo1 || m_ocultandoBusqueda || BusquedaCodigo1->isHidden() || !antes || !ahora) return;
        auto dentro = [this](QWidget* w) { return w == BusquedaCodigo1 || BusquedaCodigo1->isAncestorOf(w); };
        if (dentro(antes) && !dentro(ahora) && ahora->window() == this) BusquedaCodigo1_LostFocus();
    });
}

void FrmMaClientes::quitarBusqueda() {
    // Before the window's children go: the focus moving while they are deleted must not reach a
    // half-destroyed card.
    disconnect(m_focoBusqueda);
    delete BusquedaCodigo1;
    BusquedaCodigo1 = nullptr;
}

void AnotarCodigoAnterior(FrmMaClientes& ficha, const QString& texto) {
    if (ficha.BusquedaCodigo1) ficha.BusquedaCodigo1->CodigoAnt = texto;
}

void AbrirBusquedaCodigo(FrmMaClientes& ficha, QLineEdit* caja, int KeyCode) {
    BusquedaCodigo* b = ficha.BusquedaCodigo1;
    if (!b || !caja) return;
    b->setGConnString(session().gDB->gConnString);
    b->Buscar = caja->text();
    qint16 tecla = qint16(KeyCode);
    Rt_BusquedaCodigo::BuscarCodigoEnTexto(*b, caja, tecla, QStringLiteral("0"));
}

void OcultarBusquedaCodigo(FrmMaClientes& ficha) {
    BusquedaCodigo* b = ficha.BusquedaCodigo1;
    if (!b || b->isHidden()) return;
    // Hiding moves the focus out of the control; that move is not a second loss of focus.
    const bool antes = std::exchange(ficha.m_ocultandoBusqueda, true);
    b->hide();
    ficha.m_ocultandoBusqueda = antes;
}

} // namespace tv
