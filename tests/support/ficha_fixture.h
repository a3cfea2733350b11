#pragma once
// The account card as the list opens it, one at a time: a new window (the one before it closed),
// loaded in customers or suppliers mode, optionally showing an account typed into its code box.
#include "accounts/card/frmmaclientes.h"
#include "support/ventana_prueba.h"

namespace tvtest {

class FichaPrueba : public VentanaPrueba<tv::FrmMaClientes> {
public:
    tv::FrmMaClientes& abrir(bool clientes = true) {
        tv::FrmMaClientes& f = nueva();
        f.DesdePlanilla = true;
        f.pClientes = clientes;
        f.asegurarCarga();
        return f;
    }
    // Named apart from abrir(): a quoted code would turn into its bool.
    tv::FrmMaClientes& abrirCuenta(const QString& codigo, bool clientes = true) {
        abrir(clientes);
        escribir(codigo);
        return **this;
    }
    // The code typed into the open card's code box and validated, as the clerk leaving the box.
    void escribir(const QString& codigo) {
        (*this)->setTexto(0, codigo);
        (*this)->CampoValida((*this)->txt(0));
    }
};

} // namespace tvtest
