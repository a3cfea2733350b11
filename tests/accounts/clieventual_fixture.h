#pragma once
// The quick entry window a test works on: one at a time, made standalone in the mode asked,
// loaded and shown; released by the next one or by the test's own cleanup.
#include "accounts/contacts/frmclieventual.h"
#include <memory>

class VentanaCliEventual {
public:
    tv::FrmCliEventual& abrir(bool cliente) {
        m_ventana = std::make_unique<tv::FrmCliEventual>();
        m_ventana->esCliente = cliente;
        m_ventana->txtFields();
        m_ventana->show();
        return *m_ventana;
    }
    void cerrar() { m_ventana.reset(); }

private:
    std::unique_ptr<tv::FrmCliEventual> m_ventana;
};
