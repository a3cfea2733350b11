#pragma once
// The look-up masks the grids and look-ups read, written afresh for a test class: a data folder
// of the class becomes the user's, with the suite's default masks in it. The data folder goes
// with the fixture, and the setting that named it too.
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include <QFile>
#include <QTemporaryDir>

namespace tvtest {

class ConsultasPrueba {
public:
    ConsultasPrueba() = default;
    ConsultasPrueba(const ConsultasPrueba&) = delete;
    ConsultasPrueba& operator=(const ConsultasPrueba&) = delete;
    ~ConsultasPrueba() {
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

private:
    QTemporaryDir m_datos;
    bool m_datosPuestos = false;
};

} // namespace tvtest
