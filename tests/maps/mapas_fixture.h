/*
 * Fills a test company's tables with four accounts and gives tests their setup and teardown. A
 * test class holds an EmpresaMapas, prepares it once with initTestCase, then runs init before each
 * test, which empties and refills the tables and lets message boxes take their default answer, and
 * cleanup after it, which unloads the map windows. filasMapa turns a window's list into strings
 * that a test can compare in one step.
 */
#pragma once
// A company with a few accounts that can go on a map, shared by the map windows' tests.
#include "common/config_fixture.h"
#include "support/consulta_guion.h"
#include "support/consultas_fixture.h"
#include "lookup/lib_clscons3.h"
#include "maps/frmmapa.h"
#include "maps/frmprincipalmapas.h"
#include "maps/listamapa.h"
#include "platform/msgbox.h"

namespace tvtest {

struct EmpresaMapas {
    CompanyDb company;
    ConsultasPrueba consultas;

    bool initTestCase() { return consultas.prepararConsultas(); }
    bool init() {
        if (!company.open()) return false;
        tv::session().gUsuarioLogeado = "ADMIN";
        company.clear({"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC", "TA_ESTADOS", "TA_CONFIG_FORM"});
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('B', 'Buenos Aires'), ('X', 'Cordoba')");
        // Two gaps matter to the tests: 110301000009 gets no row in MA_CUENTASADIC, and
        // 110301000002 is given province Q, which TA_ESTADOS does not hold.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES "
                     "('110301000001', 'Alfa SA', 'CL'), ('110301000002', 'Beta SRL', 'CL'), "
                     "('210101000005', 'Proveedor Uno', 'PR'), ('110301000009', 'Sin Datos', 'CL')");
        // The blanks around Mitre, 123 and Lanus are stored as written, so a window reading this
        // account meets untrimmed values.
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA, PAIS, CONTACTO, "
                     "TELEFONO, OBSERVACIONES, Zona) VALUES "
                     "('110301000001', ' Mitre ', '123 ', '1824', 'Lanus ', 'B', NULL, 'Ana', '4241-0000', 'Timbre', 'Sur'), "
                     "('110301000002', 'Sarmiento', '55', '1870', 'Avellaneda', 'Q', NULL, NULL, NULL, NULL, NULL), "
                     "('210101000005', 'Alsina', '9', '1000', 'CABA', 'X', NULL, NULL, NULL, NULL, NULL)");
        tv::msgbox::stopScripting();
        tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
        tv::msgbox::clearShown();
        return true;
    }
    void cleanup() {
        tv::descargarFrmPrincipalMapas();
        tv::descargarFrmMapa();
        tv::Lib_ClsCons3::setAntesDeMostrar({});
    }
};

// The rows of the map list as "Nombre|Marcador|Orden".
inline QStringList filasMapa(const tv::FrmMapa& m) {
    const tv::maps::ListaMapa& l = m.lista();
    QStringList out;
    for (int r = 0; r < l.filas(); ++r)
        out << l.texto(r, m.IndiceColumna("Nombre")) + "|" + l.texto(r, m.IndiceColumna("Marcador")) + "|" +
                   l.texto(r, m.IndiceColumna("Orden"));
    return out;
}

} // namespace tvtest
