#pragma once
// A pass over the whole card that makes and removes no box (opening an account, checking the card
// before a save): the card's arrays and its boxes by column are looked up once for the pass, and
// the controls' registry properties read once (PasoControles), instead of walking every widget
// of the window for each box. Nested passes share the outer one's; on the loaded card the arrays
// stay found after the pass while no control is registered anew (FrmMaClientes::fijosVigentes).
#include "accounts/card/frmmaclientes.h"
#include "ui/registro/controles.h"

namespace tv {

struct ArreglosFijos {
    const FrmMaClientes& f;
    PasoControles paso;
    explicit ArreglosFijos(const FrmMaClientes& ficha) : f(ficha) { ++const_cast<FrmMaClientes&>(f).m_arreglosFijos; }
    ~ArreglosFijos() {
        if (--const_cast<FrmMaClientes&>(f).m_arreglosFijos > 0 || (f.m_cargada && !f.m_cargando)) return;
        // Before the card is loaded what a pass found is not kept past it.
        f.m_arreglos.clear();
        f.m_cajas.clear();
        f.m_cajasLeidas = false;
        f.m_enBlanco.reset();
        f.m_conDerechos.reset();
        f.m_limitadas.clear();
    }
    ArreglosFijos(const ArreglosFijos&) = delete;
    ArreglosFijos& operator=(const ArreglosFijos&) = delete;
};

} // namespace tv
