// The print component: a report to a file of each format, to the screen, to the mail, and to a
// printer queue of the private CUPS daemon after the voucher's printer check.
#include "common/config_fixture.h"
#include "cups_fixture.h"
#include "reportes_fixture.h"
#include "accounts/card/salidas.h"
#include "app/salidaimpresion.h"
#include "common/text/formulas.h"
#include "platform/impresoras.h"
#include "platform/msgbox.h"
#include "printing/reports/errorreporte.h"
#include "printing/reports/tvprint2.h"
#include "printing/reports/vistaprevia.h"
#include "printing/vouchers/verificacionimpresora.h"
#include <QApplication>

using namespace tv;
using namespace tv::reportes;

namespace {

using tvtest::cerrarVistas;
// Drives the print component and then reads back what it produced: the bytes or PDF text of a
// file, the open previews, or the output file of a print queue. Both test classes work on the one
// object ModGlobal::gImpresion() returns, so a destination, file name or printer set by one test
// is still there for the next. TstTvPrint2 therefore resets it in init() and calls it directly
// with a small template of its own. TstSobreImpreso sets the destination in each test and goes
// mostly through serviciosSalidas(), which needs the output installed in its initTestCase.
QList<VistaPrevia*> vistasPrint() { return tvtest::vistasAbiertas(); }

// A file that cannot be opened gives an empty array, so the check on its first bytes fails in the
// test instead of here.
QByteArray leerPrint(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using tvtest::esperarTrabajo;

} // namespace

// Runs on a table of two customers, C'1 and C. The second code is what remains of the first when
// it is cut at the apostrophe, so a selection that loses the quote would print "Otra Cuenta", and
// the tests look for that name as the sign of it.
class TstTvPrint2 : public QObject {
    Q_OBJECT
    tvtest::BaseReportes b;
    tvtest::ColasCups m_colas;

    TvPrint2& p() { return ModGlobal::gImpresion(); }
    // The customer "C'1": an apostrophe in the code, as the selection must take it.
    QString seleccion() const { return "{RP_CLIENTE.CODIGO} = " + LiteralFormula("C'1"); }
    // Prints the customer of seleccion() to whatever destination p() holds at that moment, so a
    // test sets the destination and its properties first. formula1 carries a formula assignment
    // for this print and is empty by default.
    void imprimir(const QString& formula1 = QString()) {
        p().ImprimirReporte("cliente", {"+{RP_CLIENTE.NOMBRE}", QString()}, seleccion(), tv::session().gConexionReportes,
                            formula1);
    }

private slots:
    void initTestCase() {
        QVERIFY(b.abrir());
        QVERIFY(b.exec("CREATE TABLE RP_CLIENTE (CODIGO varchar(10) NOT NULL, NOMBRE varchar(60) NULL)"));
        QVERIFY(b.insertar("INSERT INTO RP_CLIENTE (CODIGO, NOMBRE) VALUES (?, ?)", {"C'1", "Ferreteria Norte"}));
        QVERIFY(b.insertar("INSERT INTO RP_CLIENTE (CODIGO, NOMBRE) VALUES (?, ?)", {"C", "Otra Cuenta"}));
        // The header prints the formula {@Empresa}, while the tests assign it as EMPRESA: formula
        // names match without regard to case. The detail prints the customer's name, which tells
        // the two rows apart in the output.
        b.plantilla("cliente.rpt", R"({ "formato": "cliepro-reporte", "titulo": "Cliente",
            "pagina": { "tamano": [150, 100], "margenes": [10, 10, 10, 10] },
            "datos": { "tabla": "RP_CLIENTE" },
            "secciones": {
              "encabezadoReporte": { "alto": 10, "elementos": [ { "texto": "Empresa: {@Empresa}", "ancho": 120, "alto": 6 } ] },
              "detalle": [ { "alto": 10, "elementos": [
                { "tipo": "campo", "campo": "RP_CLIENTE.NOMBRE", "ancho": 100, "alto": 8 } ] } ] } })");
        // The text carries a password on purpose: errores() searches the error messages for it.
        tv::session().gConexionReportes = "DSN=EMPRESA; UID=empresa; PWD=Secreto123";
    }
    void init() {
        // Drops the formulas an earlier test assigned; formulasDelTrabajo() shows that this call
        // does so.
        p().FinalizarTrabajo(30);
        p().setRutaAplicacion(b.carpeta() + "\\");
        p().setDestino(p().DestinoPantalla());
        // The three printer fields start empty because VerificarImpresora fills them, and
        // sinImpresora() takes an empty device as proof that no check ran.
        p().setImpresora(QString());
        p().setImpresoraDispositivo(QString());
        p().setPuertoImpresora(QString());
        // The tests count boxes from zero, as in shown().size() being 1 after a first box.
        msgbox::clearShown();
    }
    void cleanup() {
        cerrarVistas();
        msgbox::stopScripting();
        // The hook of correo() holds references to that test's local variables, so it has to be
        // gone before another print to the mail could call it. This runs after a failed test too.
        instalarGanchoCorreo(nullptr);
    }
    void cleanupTestCase() { m_colas.quitarTodas(); }

    // The file destination writes the format asked; the old runtime's report format is a PDF.
    // clang-format off
    void archivo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("comienzo");
        QTest::newRow("PDF") << 31 << "pdf" << QByteArray("%PDF");
        // The type picks the format, not the file name: type 7 writes a PDF into salida.rpt.
        QTest::newRow("reporte guardado: PDF") << 7 << "rpt" << QByteArray("%PDF");
        QTest::newRow("HTML") << 22 << "html" << QByteArray("<!DOCTYPE");
        QTest::newRow("RTF") << 15 << "rtf" << QByteArray("{\\rtf");
        // A workbook is a ZIP package, and those begin with the letters PK.
        QTest::newRow("planilla") << 25 << "xlsx" << QByteArray("PK");
    }
    // clang-format on
    void archivo() {
        QFETCH(int, tipo);
        QFETCH(QString, extension);
        QFETCH(QByteArray, comienzo);
        const QString ruta = b.archivo("salida." + extension);
        // Without this, a file left by an earlier run could pass for the new one.
        QFile::remove(ruta);
        p().setDestino(p().DestinoArchivo());
        p().PropiedadReporte("PrintFileName", ruta);
        p().PropiedadReporte("PrintFileType", tipo);
        // The apostrophe in D'Angelo has to survive the trip through the formula text: the PDF
        // must show it once, as typed.
        imprimir(AsignacionFormula("EMPRESA", "D'Angelo SRL"));
        const QByteArray bytes = leerPrint(ruta);
        QVERIFY2(bytes.startsWith(comienzo), bytes.left(40).constData());
        // Each format is read in its own way. A PDF goes through textoPdf, HTML and RTF hold the
        // names as plain bytes, and the workbook is compressed, so type 25 is judged by its
        // signature alone.
        if (comienzo == "%PDF") {
            const QString t = tvtest::textoPdf(ruta);
            QVERIFY2(t.contains("Empresa: D'Angelo SRL") && t.contains("Ferreteria Norte") && !t.contains("Otra Cuenta"),
                     qPrintable(t));
        } else if (tipo != 25) {
            QVERIFY(bytes.contains("Ferreteria Norte"));
            QVERIFY(!bytes.contains("Otra Cuenta"));
        }
    }

    // Formulas assigned for a run serve its prints and are gone after its closing call.
    void formulasDelTrabajo() {
        const QString ruta = b.archivo("trabajo.pdf");
        p().setDestino(p().DestinoArchivo());
        p().PropiedadReporte("PrintFileName", ruta);
        p().PropiedadReporte("PrintFileType", kArchivoPdf);
        p().AsignarFormulas({"EMPRESA = 'Mi Empresa'", QString()}, 0);
        imprimir();
        QVERIFY(tvtest::textoPdf(ruta).contains("Empresa: Mi Empresa"));
        p().FinalizarTrabajo(30);
        // Destination, file name and type are not set again: closing the job drops the formulas
        // and keeps those. The print replaces the same file, so finding "Mi Empresa" in it would
        // mean either a surviving formula or a print that did not happen.
        imprimir();
        const QString t = tvtest::textoPdf(ruta);
        QVERIFY2(!t.contains("Mi Empresa") && t.contains("Ferreteria Norte"), qPrintable(t));
    }

    void pantalla() {
        imprimir();
        QCOMPARE(vistasPrint().size(), 1);
        // One row in the preview's data shows that the selection was applied to the query: the
        // table holds two.
        QCOMPARE(vistasPrint().first()->reporte().datos().filas.size(), 1);
    }

    // What cannot be done raises the report error; the report connection text (it holds the
    // database password) shows in none of them.
    void errores() {
        QStringList textos;
        // Runs a call that should fail and keeps its message in textos as well, so the loop at the
        // end checks the messages of all these cases for prefix and password.
        auto error = [&](const std::function<void()>& f) {
            const QString e = tvtest::errorDe(f);
            textos << e;
            return e;
        };
        QVERIFY(error([&] { p().PropiedadReporte("PrintCopies", 2); }).contains("PrintCopies"));
        QVERIFY(error([&] { p().PropiedadReporte("PrintFileType", 99); }).contains("99"));
        p().setDestino(p().DestinoArchivo());
        // An empty file name is accepted here and refused at print time; the same goes for
        // destination 7 below. That is why the setting stands outside error() and the print
        // inside.
        p().PropiedadReporte("PrintFileName", QString());
        QVERIFY(error([&] { imprimir(); }).contains("archivo"));
        p().setDestino(7);
        QVERIFY(error([&] { imprimir(); }).contains("7"));
        p().setDestino(p().DestinoPantalla());
        QVERIFY(error([&] { p().ImprimirReporte("NoEsta", {}, QString(), tv::session().gConexionReportes); }).contains("NoEsta"));
        // The bare apostrophe closes the literal after C and leaves 1' dangling, so the selection
        // cannot be parsed. The wording of the error is left open; it just may not be empty.
        QVERIFY(!error([&] {
                     p().ImprimirReporte("cliente", {}, "{RP_CLIENTE.CODIGO} = 'C'1'", tv::session().gConexionReportes);
                 }).isEmpty());
        for (const QString& e : textos) {
            // Callers can tell a report error by its number, which opens the message.
            QVERIFY2(e.startsWith(QString::number(kErrorReporte)), qPrintable(e));
            QVERIFY2(!e.contains("Secreto123"), qPrintable(e));
        }
        // The last two failures were aimed at the screen, and neither may leave a preview behind.
        QCOMPARE(vistasPrint().size(), 0);
    }

    // The mail gets the PDF through the installed hook; without one the clerk is told.
    void correo() {
        p().setDestino(p().DestinoEmail());
        // With no hook installed the print raises a box, and the scripted OK answers it so that
        // the test does not wait for a person.
        msgbox::scriptAnswers({vbOK});
        imprimir();
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY(msgbox::shown().first().prompt.contains("\"Enviar por E-mail\""));

        QString archivo, reporte;
        instalarGanchoCorreo([&](const QString& a, const QString& r) {
            archivo = a;
            reporte = r;
        });
        imprimir();
        // The hook gets the report's name without the .rpt extension, next to the path of a PDF
        // that can already be read.
        QCOMPARE(reporte, QString("cliente"));
        QVERIFY2(tvtest::textoPdf(archivo).contains("Ferreteria Norte"), qPrintable(archivo));
        // Still the one box from the first print: with a hook in place nothing is shown.
        QCOMPARE(msgbox::shown().size(), 1);
    }

    // A station names the printer as a remote desktop shows it; the job lands in the queue
    // behind that description.
    void impresoraRedirigida() {
        if (!tvtest::hayCups()) QSKIP("no private CUPS daemon (scripts/cups.sh starts it)");
        // The process id goes into the printer's description as well, so that runs side by side on
        // one daemon do not find each other's queues.
        const QString cola = tvtest::unico("caja"), pid = QString::number(QCoreApplication::applicationPid());
        QVERIFY(m_colas.agregar(cola, "Caja " + pid + " (redireccionado 2)"));
        QFile::remove(tvtest::salidaCola(cola));
        p().setDestino(p().DestinoImpresora());
        // The configured value is name and port joined by a bar. It asks for "(redireccionado 5)"
        // while the queue says "(redireccionado 2)"; the number changes between remote sessions,
        // so the match has to do without it.
        QVERIFY(ModGlobal::VerificarImpresora("Caja " + pid + " (redireccionado 5)|TS005", p()));
        QCOMPARE(msgbox::shown().size(), 0);
        QCOMPARE(p().ImpresoraDispositivo(), "Caja " + pid + " (redireccionado 2)");
        QCOMPARE(p().Impresora(), p().ImpresoraDispositivo());
        // The port comes from the queue that was found, not the TS005 of the configured value.
        QCOMPARE(p().PuertoImpresora(), "file:" + tvtest::salidaCola(cola));
        imprimir();
        // Printing returns before the daemon has finished, so the output file is read after this
        // wait.
        QVERIFY(esperarTrabajo(cola));
        const QString t = tvtest::textoPdf(tvtest::salidaCola(cola));
        QVERIFY2(t.contains("Ferreteria Norte") && !t.contains("Otra Cuenta"), qPrintable(t));
    }

    // The box of a missing printer: Yes once the queue is there prints to it, No shows the
    // voucher on screen, Cancel ends the voucher print. The list is asked once a run and again
    // on a retry.
    // clang-format off
    void impresoraFaltante_data() {
        QTest::addColumn<int>("respuesta");
        QTest::newRow("Si, tras agregar la cola") << int(vbYes);
        QTest::newRow("No: en pantalla") << int(vbNo);
        QTest::newRow("Cancelar") << int(vbCancel);
    }
    // clang-format on
    void impresoraFaltante() {
        if (!tvtest::hayCups()) QSKIP("no private CUPS daemon (scripts/cups.sh starts it)");
        QFETCH(int, respuesta);
        const QString cola = tvtest::unico("nueva");
        const QString nombre = "Nueva " + QString::number(QCoreApplication::applicationPid());
        // The printer must be missing at the first look, or no box would appear.
        m_colas.quitar(cola);
        QFile::remove(tvtest::salidaCola(cola));
        // The queue is added while the box is open, so with Yes the first look misses it and the
        // retry finds it. With No or Cancel it stays missing.
        msgbox::setHandler([&](const msgbox::Shown&) {
            if (respuesta == vbYes) m_colas.agregar(cola, nombre);
            return respuesta;
        });
        p().setDestino(p().DestinoImpresora());
        // The counter runs on across tests, so the checks below use the difference from this
        // point.
        const int lecturas = p().Impresoras().lecturas();
        const bool sigue = ModGlobal::VerificarImpresora(nombre + "|LPT1:", p());
        QCOMPARE(msgbox::shown().size(), 1);
        const msgbox::Shown box = msgbox::shown().first();
        QCOMPARE(box.title, QString("No se pudo imprimir el comprobante"));
        // 51 is vbYesNoCancel (3) plus vbExclamation (48).
        QCOMPARE(box.style, 51);
        QCOMPARE(box.prompt, "La impresora configurada para este comprobante no esta disponible:\r\n" + nombre +
                                 "\r\n\r\nDebe reconfigurarse desde Utilidades > Configuracion de impresion de comprobantes "
                                 "(lo debe hacer un administrador).\r\n\r\nSi = Reintentar\r\nNo = Ver el comprobante en "
                                 "pantalla\r\nCancelar = No imprimir");
        // False tells the caller not to print at all. No returns true, since the voucher still
        // goes to the screen.
        QCOMPARE(sigue, respuesta != vbCancel);
        // One reading for the first look and, after Yes, one more for the retry: 2 against 1.
        QCOMPARE(p().Impresoras().lecturas() - lecturas, respuesta == vbYes ? 2 : 1);
        if (respuesta == vbCancel) {
            // Cancel leaves the destination at the printer; stopping is up to the caller, who has
            // the false result.
            QCOMPARE(p().Destino(), p().DestinoImpresora());
            return;
        }
        QCOMPARE(p().ImpresoraDispositivo(), nombre);
        // Here the port stays as configured, even when Yes found a queue; in impresoraRedirigida()
        // it was replaced by the queue's own.
        QCOMPARE(p().PuertoImpresora(), QString("LPT1:"));
        // A second check of the same run: no box, no new request.
        QVERIFY(ModGlobal::VerificarImpresora(nombre + "|LPT1:", p()));
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(p().Impresoras().lecturas() - lecturas, respuesta == vbYes ? 2 : 1);
        imprimir();
        if (respuesta == vbYes) {
            QCOMPARE(p().Destino(), p().DestinoImpresora());
            QVERIFY(esperarTrabajo(cola));
            QVERIFY(tvtest::textoPdf(tvtest::salidaCola(cola)).contains("Ferreteria Norte"));
        } else {
            QCOMPARE(p().Destino(), p().DestinoPantalla());
            // No has switched the destination to the screen, so the same print call opens a
            // preview.
            QCOMPARE(vistasPrint().size(), 1);
        }
    }

    // Not at the printer: no check at all.
    void sinImpresora() {
        p().setDestino(p().DestinoArchivo());
        QVERIFY(ModGlobal::VerificarImpresora("No Instalada|LPT9:", p()));
        QCOMPARE(msgbox::shown().size(), 0);
        // Still empty from init(): the missing printer was neither looked up nor stored.
        QCOMPARE(p().ImpresoraDispositivo(), QString());
    }
};

// The envelope the card and the list print, through the output installed at start-up: to a
// queue and to a PDF. Nobody passes the envelope the company's name: the template takes it from
// the settings; the province prints its name.
class TstSobreImpreso : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    QTemporaryDir m_dir;
    tvtest::ColasCups m_colas;

    TvPrint2& p() { return ModGlobal::gImpresion(); }
    // Prints the envelope of customer C'1 to the current destination through the installed output,
    // the way the card does, without naming the company.
    void sobre() {
        serviciosSalidas().ImprimirReporte("SobreEmpresa", {"+{vt_clientes.razon_social}", QString()},
                                           "{vt_clientes.Codigo} = " + LiteralFormula("C'1"));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_db.open());
        m_db.clear({"MA_CUENTASADIC", "MA_CUENTAS", "TA_ESTADOS", "TA_CONFIGURACION"});
        auto& c = tv::session().gDB->gCnn();
        // Emptied first, so that the check after the inserts speaks of those inserts alone.
        c.errors().clear();
        c.executeBound("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES (?, ?, ?)",
                       {"C'1", "Almacen O'Higgins", "CL"});
        c.executeBound("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES (?, ?, ?)", {"C", "Otra Cuenta", "CL"});
        c.executeBound("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES (?, ?, ?)",
                       {"P1", "Proveedora Sur", "PR"});
        c.executeBound("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES (?, ?, ?)",
                       {"P2", "Proveedora Norte", "PR"});
        const char* adic =
            "INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA) VALUES (?, ?, ?, ?, ?, ?)";
        // The province is a code padded with blanks to four places, "   6", and has to equal the
        // code in TA_ESTADOS exactly as stored there.
        c.executeBound(adic, {"C'1", "Belgrano", "1450", "5000", "Cordoba", "   6"});
        c.executeBound(adic, {"P1", "Mitre", "20", "8000", "Bahia Blanca", "   1"});
        // SAL has no row in TA_ESTADOS, for the case where the code itself is printed.
        c.executeBound(adic, {"P2", "Colon", "9", "4400", "Salta", "SAL"});
        c.executeBound("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES (?, ?), (?, ?), (?, ?)",
                       {"   1", "Buenos Aires", "   6", "Córdoba", "   4", "Chaco"});
        c.executeBound("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('NOMBRE', 'DATOS', ?)",
                       {"Ferreteria O'Brien  "});
        QVERIFY(c.errors().isEmpty());
        // Has to come before the first print through serviciosSalidas(); cleanupTestCase takes it
        // out again.
        CliePro::instalarSalidaImpresionReportes();
        // These are the program's own templates from the source tree, so a change to an envelope
        // there is tested here.
        p().setRutaAplicacion(QT_TESTCASE_SOURCEDIR "/../src/printing/reports/plantillas/");
        p().FinalizarTrabajo(30);
    }
    void cleanupTestCase() {
        instalarSalidaImpresion(nullptr);
        m_colas.quitarTodas();
    }

    // The card's envelopes (both modes on the customers' view name) and the list's suppliers'
    // one; a province code without a row prints as stored.
    // clang-format off
    void aPdf_data() {
        QTest::addColumn<QString>("reporte");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("textos");
        // The city is stored as "Cordoba" and the province as "Córdoba", so the accented text can
        // come from nowhere but the province's row.
        QTest::newRow("card, customers") << "SobreEmpresa" << "vt_clientes" << "C'1"
                                         << QStringList{"Almacen O'Higgins", "Belgrano 1450", "(5000) Cordoba", "Córdoba"};
        // The card names its view vt_clientes for a supplier too, so this template has to find P1
        // under that name.
        QTest::newRow("card, suppliers") << "SobreEmpresap" << "vt_clientes" << "P1"
                                         << QStringList{"Proveedora Sur", "Mitre 20", "Buenos Aires"};
        QTest::newRow("list, suppliers") << "SobreEmpresaProv" << "vt_proveedores" << "P1"
                                         << QStringList{"Proveedora Sur", "Buenos Aires"};
        // The comparison minds case, so the city "Salta" does not pass for the code SAL.
        QTest::newRow("province without a row") << "SobreEmpresaProv" << "vt_proveedores" << "P2"
                                                << QStringList{"Proveedora Norte", "SAL"};
    }
    // clang-format on
    void aPdf() {
        QFETCH(QString, reporte);
        QFETCH(QString, vista);
        QFETCH(QString, codigo);
        QFETCH(QStringList, textos);
        // Report and code together give each row its own file, for example SobreEmpresaProvP2.pdf,
        // so no row reads another's output.
        const QString ruta = m_dir.filePath(reporte + codigo + ".pdf");
        p().setDestino(p().DestinoArchivo());
        p().PropiedadReporte("PrintFileName", ruta);
        p().PropiedadReporte("PrintFileType", kArchivoPdf);
        serviciosSalidas().ImprimirReporte(reporte, {"+{" + vista + ".razon_social}", QString()},
                                           "{" + vista + ".Codigo} = " + LiteralFormula(codigo));
        const QString t = tvtest::textoPdf(ruta);
        for (const QString& s : textos) QVERIFY2(t.contains(s), qPrintable(s + " no esta en:\n" + t));
        QVERIFY2(t.contains("Ferreteria O'Brien") && !t.contains("Otra Cuenta"), qPrintable(t));
        // A padded code in the text would mean the province was printed as stored although its
        // name is known.
        QVERIFY2(!t.contains("   1") && !t.contains("   6"), qPrintable(t));
    }

    // A caller's own name for the company wins over the setting.
    void nombreAsignado() {
        const QString ruta = m_dir.filePath("asignado.pdf");
        p().setDestino(p().DestinoArchivo());
        p().PropiedadReporte("PrintFileName", ruta);
        // The apostrophe is doubled by hand here, 'C''1', and the connection text is left empty.
        // The company's name comes as the formula of this one print.
        p().ImprimirReporte("SobreEmpresa", {QString()}, "{vt_clientes.Codigo} = 'C''1'", QString(),
                            "Empresa = 'Sucursal Norte'");
        const QString t = tvtest::textoPdf(ruta);
        QVERIFY2(t.contains("Sucursal Norte") && !t.contains("Ferreteria O'Brien"), qPrintable(t));
    }

    void aUnaCola() {
        if (!tvtest::hayCups()) QSKIP("no private CUPS daemon (scripts/cups.sh starts it)");
        const QString cola = tvtest::unico("sobres");
        QVERIFY(m_colas.agregar(cola));
        QFile::remove(tvtest::salidaCola(cola));
        ServiciosSalidas& s = serviciosSalidas();
        s.setDestino(s.DestinoImpresora());
        // The destination set on the services reaches the print component: 1 is the printer and,
        // at the end of this test, 0 the screen.
        QCOMPARE(p().Destino(), 1);
        // The queue was added without a description, so its own name serves as the device. No
        // printer check runs before this print, which is why the device is set by hand.
        p().setImpresoraDispositivo(cola);
        sobre();
        QVERIFY(esperarTrabajo(cola));
        const QString t = tvtest::textoPdf(tvtest::salidaCola(cola));
        QVERIFY2(t.contains("Almacen O'Higgins") && !t.contains("Otra Cuenta"), qPrintable(t));
        s.setDestino(s.DestinoPantalla());
        QCOMPARE(p().Destino(), 0);
    }
};

TV_DB_TEST(TstTvPrint2)
TV_DB_TEST(TstSobreImpreso)
#include "tst_tvprint2.moc"
