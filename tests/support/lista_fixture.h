#pragma once
// The account list as the tests open it, one window at a time (the one before it closed), in
// customers or suppliers mode; and the look-up masks its grids read, written afresh in a data
// folder of the class. The data folder goes with the fixture, and the setting that named it too.
#include "accounts/list/frmprincipalclinew.h"
#include "data/session.h"
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include "support/ventana_prueba.h"
#include <QFile>
#include <QTemporaryDir>

namespace tvtest {

class ListaPrueba : public VentanaPrueba<tv::FrmPrincipalCliNew> {
public:
    ~ListaPrueba() {
        cerrar();
        if (m_datosPuestos) qunsetenv("TV_DATA_DIR");
    }
    // The class's data folder as the user's, and the suite's default look-up masks in it.
    bool prepararConsultas() {
        if (!m_datos.isValid()) return false;
        qputenv("TV_DATA_DIR", QFile::encodeName(m_datos.path()));
        m_datosPuestos = true;
        tv::gConsulta().gRutaMascaraConsultas = tv::RutaMascaraConsultas();
        QFile::remove(tv::gConsulta().gRutaMascaraConsultas);
        tv::CrearConsultasDefault();
        return true;
    }
    QString carpetaDatos() const { return m_datos.path(); }

    tv::FrmPrincipalCliNew& abrir(bool clientes = true, bool mostrar = true) {
        cerrar();
        tv::session().gModoClientes = clientes;
        tv::FrmPrincipalCliNew& l = nueva();
        if (mostrar) l.show();
        return l;
    }

private:
    QTemporaryDir m_datos;
    bool m_datosPuestos = false;
};

} // namespace tvtest
