// The card's envelope through the print component installed at start-up: to a PDF and to a
// printer queue of the private CUPS daemon, with no notice that the option is missing.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/salidas.h"
#include "app/salidaimpresion.h"
#include "common/config_fixture.h"
#include "printing/cups_fixture.h"
#include "printing/reportes_fixture.h"
#include "platform/msgbox.h"
#include "printing/reports/tvprint2.h"
#include "support/tvtest.h"
#include "ui/fields/dll_texto.h"
#include "support/ficha_fixture.h"
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tv;

using tvtest::textoPdf;

// Opens the customer card on an account, triggers its envelope command and reads back the text of
// what was printed. Both tests share one company database, one card and one print component:
// initTestCase seeds the rows and installs the output services, then each test points the
// component at its own destination before calling imprimirSobre. The destination stays set between
// tests, so it has to be chosen before every print.
class TstSobreFicha : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    QTemporaryDir m_dir;
    tvtest::FichaPrueba ficha;
    tvtest::ColasCups m_colas;

    reportes::TvPrint2& p() { return ModGlobal::gImpresion(); }
    void imprimirSobre() {
        ficha.abrir();
        setTextoControl(ficha->caja("CODIGO"), "C'OBRIEN");
        // Forgets any box shown while the card was opening, so the count below covers the print
        // command alone.
        msgbox::clearShown();
        ficha->UtilLum2_click("ImprimirSobre");
        QCOMPARE(msgbox::shown().size(), 0);
    }

private slots:
    void initTestCase() {
        QVERIFY(company.open());
        company.clear({"MA_CUENTAS", "MA_CUENTASADIC", "TA_ESTADOS", "TA_CONFIGURACION"});
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('  21', 'Santa Fe')");
        company.exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('NOMBRE', 'DATOS', 'Demo Comercial S.A.')");
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('C''OBRIEN', 'Almacen O''Brien', 'CL')");
        // The decoy: its code is what remains of C'OBRIEN when cut at the apostrophe. A lookup
        // that lost the rest of the code would print "Otra Cuenta", which both tests reject.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('C', 'Otra Cuenta', 'CL')");
        company.exec(
            "INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, LOCALIDAD) VALUES ('C''OBRIEN', 'Mitre', '20', 'Tandil')");
        // The same padded form as the TA_ESTADOS row, two blanks and then 21, so that the
        // province's name can be found from the code.
        company.exec("UPDATE MA_CUENTASADIC SET PROVINCIA = '  21' WHERE CODIGO = 'C''OBRIEN'");
        instalarServiciosSalidas(nullptr);
        CliePro::instalarSalidaImpresionReportes();
        // Taken from the source tree at compile time, so the templates do not depend on the
        // directory the test is run from.
        p().setRutaAplicacion(QT_TESTCASE_SOURCEDIR "/../src/printing/reports/plantillas/");
        msgbox::scriptAnswers({});
    }
    void cleanupTestCase() {
        ficha.cerrar();
        instalarSalidaImpresion(nullptr);
        msgbox::stopScripting();
        m_colas.quitarTodas();
    }

    void aPdf() {
        const QString ruta = m_dir.filePath("sobre.pdf");
        p().setDestino(p().DestinoArchivo());
        p().PropiedadReporte("PrintFileName", ruta);
        p().PropiedadReporte("PrintFileType", 31);
        imprimirSobre();
        const QString t = textoPdf(ruta);
        QVERIFY2(t.contains("Almacen O'Brien") && t.contains("Mitre 20") && !t.contains("Otra Cuenta"), qPrintable(t));
        // The sender is the company's name and the province its name, not its code.
        QVERIFY2(t.contains("Demo Comercial S.A.") && t.contains("Santa Fe") && !t.contains("  21"), qPrintable(t));
    }

    void aUnaCola() {
        if (!tvtest::hayCups()) QSKIP("no private CUPS daemon (scripts/cups.sh starts it)");
        const QString cola = tvtest::unico("ficha");
        QVERIFY(m_colas.agregar(cola));
        // Removes earlier output under this name, so the text read below can only come from this
        // job.
        QFile::remove(tvtest::salidaCola(cola));
        p().setDestino(p().DestinoImpresora());
        p().setImpresoraDispositivo(cola);
        imprimirSobre();
        // The queue handles the job in another process; its output is read only after this wait.
        QVERIFY(tvtest::esperarTrabajo(cola));
        const QString t = textoPdf(tvtest::salidaCola(cola));
        QVERIFY2(t.contains("Almacen O'Brien") && !t.contains("Otra Cuenta"), qPrintable(t));
    }
};

TV_DB_TEST(TstSobreFicha)
#include "tst_sobreficha.moc"
