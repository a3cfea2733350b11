#pragma once
// The account list as the tests open it, one window at a time (the one before it closed), in
// customers or suppliers mode; and the look-up masks its grids read, written afresh in a data
// folder of the class.
#include "accounts/list/frmprincipalclinew.h"
#include "data/session.h"
#include "support/consultas_fixture.h"
#include "support/ventana_prueba.h"

namespace tvtest {

class ListaPrueba : public VentanaPrueba<tv::FrmPrincipalCliNew>, public ConsultasPrueba {
public:
    ~ListaPrueba() { cerrar(); }

    tv::FrmPrincipalCliNew& abrir(bool clientes = true, bool mostrar = true) {
        cerrar();
        tv::session().gModoClientes = clientes;
        tv::FrmPrincipalCliNew& l = nueva();
        if (mostrar) l.show();
        return l;
    }
};

} // namespace tvtest
