// The pending-vouchers window's "Reimprimir Comprobante por Pantalla" through the voucher printing
// the program installs: the voucher prepared into the work tables and previewed with its rows, or,
// when it cannot be prepared, the clerk told and nothing previewed.
#include "common/config_fixture.h"
#include "reportes_fixture.h"
#include "accounts/card/comprobantes.h"
#include "accounts/card/frmdetallesaldoanterior.h"
#include "controls/listareporte.h"
#include "app/salidacomprobantes.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "printing/reports/tvprint2.h"
#include "printing/reports/vistaprevia.h"
#include "printing/vouchers/impresoracomprobante.h"
#include "support/menuemergente.h"
#include <QTemporaryDir>

using namespace tv;

namespace {

// The account the vouchers are asked for. The other sales account in these tests ends in 2, so a
// mix-up shows in the texts.
const char* const kCuenta = "110301000001";

// A voucher form that lists the station's work-table rows of the voucher the print selects.
const char* const kFormulario = R"({ "formato": "cliepro-reporte", "titulo": "%1",
    "pagina": { "tamano": [200, 120], "margenes": [5, 5, 5, 5] },
    "datos": { "tabla": "V_MV_CPTE", "uniones": [
      { "tabla": "AUX_MV_CPTE", "tipo": "izquierda", "enlaces": [["AUX_MV_CPTE.TC", "V_MV_CPTE.TC"],
          ["AUX_MV_CPTE.IDCOMPROBANTE", "V_MV_CPTE.IDCOMPROBANTE"], ["AUX_MV_CPTE.IDCOMPLEMENTO", "V_MV_CPTE.IDCOMPLEMENTO"]] } ] },
    "secciones": { "detalle": [ { "alto": 5, "elementos": [
        { "texto": "FILA {AUX_MV_CPTE.TC} {AUX_MV_CPTE.IDCOMPROBANTE} {AUX_MV_CPTE.USUARIO}", "ancho": 190, "alto": 5 } ] } ] } })";

// A purchase voucher form: the suppliers' vouchers the print selects.
const char* const kFormularioCompra = R"({ "formato": "cliepro-reporte", "titulo": "%1",
    "pagina": { "tamano": [200, 120], "margenes": [5, 5, 5, 5] },
    "datos": { "tabla": "C_MV_CPTE" },
    "secciones": { "detalle": [ { "alto": 5, "elementos": [
        { "texto": "COMPRA {C_MV_CPTE.TC} {C_MV_CPTE.IDCOMPROBANTE} {C_MV_CPTE.CUENTA}", "ancho": 190, "alto": 5 } ] } ] } })";

} // namespace

// Each test inserts a voucher and its form, asks for the reprint, and then looks at two things:
// the previews left open and the message boxes shown. A print gives one preview and no box, a
// refusal one box and no preview. The tables and the print settings are shared, so init() puts
// them back before every data row.
class TstReimpresion : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    // Holds the forms and the exported PDFs, and is also the folder given to the print as the
    // application's path.
    QTemporaryDir m_dir;

    // Runs one bound statement and fails with its SQL and the database's message. The old errors
    // are cleared first, or an earlier one would be blamed on this statement.
    void fila(const QString& sql, const QVariantList& valores) {
        db::Connection& c = session().gDB->gCnn();
        c.errors().clear();
        c.executeBound(sql, valores);
        // The text of the check may be built even when it passes, so first() is called just when
        // the list has something in it.
        QVERIFY2(c.errors().isEmpty(),
                 qPrintable(sql + ": " + (c.errors().isEmpty() ? QString() : c.errors().first().description)));
    }
    // Makes a form available as the program finds it: a template file on disk and a TA_REPORTES
    // row that gives its path. For "FC-A" the file is fc-a.rpt, while the row and the report's
    // title keep "FC-A".
    void formulario(const QString& nombre, const char* plantilla = kFormulario) {
        const QString ruta = m_dir.filePath(nombre.toLower() + ".rpt");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The template is read as Latin-1 and written as UTF-8, so a plain ASCII literal comes out
        // the same. Its %1 receives the name.
        f.write(QString::fromLatin1(plantilla).arg(nombre).toUtf8());
        // Closed before the row is inserted, so that the file is complete on disk by the time a
        // print opens it.
        f.close();
        fila("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES (?, ?)", {nombre, ruta});
    }

private slots:
    void initTestCase() {
        QVERIFY(m_db.open());
        QVERIFY(m_dir.isValid());
        // The station key as the program makes it: the station's owner of the work-table rows.
        session().gClavePuesto = ModGlobal::UsuarioPuesto().toUpper();
    }
    // Qt Test calls this before every row of a data-driven test, so no voucher, form or message is
    // carried over from the previous one.
    void init() {
        m_db.clear({"TA_REPORTES", "TA_CONFIG_IMP_CPTE", "TA_CONFIGURACION", "V_MV_CPTE", "AUX_MV_CPTE", "AUX_MV_CPTEQR",
                    "V_TA_CPTE", "VE_CPTES_IMPAGOS", "VE_CPTES_CREDITOS_PENDIENTES", "CO_CPTES_IMPAGOS", "C_MV_CPTE"});
        ModGlobal::gImpresion().FinalizarTrabajo(30);
        ModGlobal::gImpresion().setRutaAplicacion(m_dir.path() + "/");
        // With the screen as destination the print opens a preview, which the tests can find and
        // export.
        ModGlobal::gImpresion().setDestino(ModGlobal::gImpresion().DestinoPantalla());
        // The tests count the boxes shown, so the count has to start from zero.
        msgbox::clearShown();
        // Answers every box with the default of its style; without an answer a box would wait for
        // someone to close it.
        msgbox::setHandler([](const msgbox::Shown& c) { return msgbox::defaultAnswer(c.style); });
        CliePro::instalarServiciosComprobantesImpresion();
    }
    // Runs after a failed row too. Previews left open would be counted by the next test, and the
    // installed services would outlast the test that asked for them.
    void cleanup() {
        tvtest::cerrarVistas();
        instalarServiciosComprobantes(nullptr);
        msgbox::stopScripting();
    }

    // clang-format off
    void reimpresion_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<bool>("existe");      // the voucher is in V_MV_CPTE
        QTest::addColumn<QString>("cuenta");   // the voucher's account
        QTest::addColumn<QString>("aviso");    // empty: previewed with its rows
        // The whole message is compared, so a change in the program's wording has to be repeated
        // here. Just the voucher type varies between its two uses.
        const QString otra = "El comprobante %1 A 0001-00000010 es de la cuenta 110301000002 (Ponce Hnos.), no de la cuenta "
                             "110301000001: no se imprime.";
        QTest::newRow("invoice") << "FC" << true << kCuenta << "";
        // Trailing blanks in the stored account do not make it another account, so this voucher
        // has to print.
        QTest::newRow("invoice, account with trailing blanks") << "FC" << true << "110301000001   " << "";
        QTest::newRow("invoice not there") << "FC" << false << kCuenta << "No se encontró el comprobante FC A 0001-00000010.";
        QTest::newRow("another account's invoice") << "FC" << true << "110301000002" << otra.arg("FC");
        QTest::newRow("receipt CB") << "CB" << true << kCuenta << "";
        QTest::newRow("receipt CBCT") << "CBCT" << true << kCuenta << "";
        QTest::newRow("another account's receipt") << "CB" << true << "110301000002" << otra.arg("CB");
        QTest::newRow("receipt not there") << "CB" << false << kCuenta << "No se encontró el comprobante CB A 0001-00000010.";
    }
    // clang-format on
    void reimpresion() {
        QFETCH(QString, tc);
        QFETCH(bool, existe);
        QFETCH(QString, cuenta);
        QFETCH(QString, aviso);
        // The identity in one piece: branch 0001, number 00000010, letter A. The messages show the
        // same voucher as "A 0001-00000010".
        const QString id = "000100000010A";
        // The pending row belongs to kCuenta in every case, so the window lists it even when the
        // voucher itself is another account's or does not exist. Here the identity is split over
        // three columns.
        fila("INSERT INTO VE_CPTES_IMPAGOS (CUENTA, TC, SUCURSAL, NUMERO, LETRA, FECHA, IMPORTE, PAGO, SALDO, MONEDA) "
             "VALUES (?, ?, '0001', '00000010', 'A', '2026-01-05', 1210, 0, 1210, '1')",
             {kCuenta, tc});
        if (existe)
            fila("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta, Nombre) VALUES (?, ?, 0, ?, 'Ponce Hnos.')",
                 {tc, id, cuenta});
        // The form is named by voucher type and letter, as in CBCT-A. It is registered for the
        // refused cases too, so that a refusal cannot come from having no form.
        formulario(tc + "-A");
        FrmDetalleSaldoAnterior v;
        // Set before Form_Load, which fills the list for this account.
        v.pCuenta = kCuenta;
        v.Form_Load();
        v.LvwPendientes->seleccionarFila(0);
        // The choice is prepared before the click, because the menu opens inside the mouse handler
        // called next.
        tvtest::elegirEnMenu("Reimprimir Comprobante por Pantalla");
        v.LvwPendientes_MouseDown(2, 0, 0, 0);
        const auto vistas = tvtest::vistasAbiertas();
        // A refusal must leave no preview behind and tell the clerk once, with the exact text.
        if (!aviso.isEmpty()) {
            QCOMPARE(vistas.size(), 0);
            QCOMPARE(msgbox::shown().size(), 1);
            QCOMPARE(msgbox::shown().first().prompt, aviso);
            return;
        }
        QCOMPARE(msgbox::shown().size(), 0);
        QCOMPARE(vistas.size(), 1);
        const QString pdf = m_dir.filePath("reimpresion.pdf");
        // Exports the report the preview is showing, not one built again by the test, so the text
        // checked is what the clerk sees.
        vistas.first()->reporte().exportarPdf(pdf);
        const QString texto = tvtest::textoPdf(pdf);
        // The form prints each row's identity followed by its owner. Finding them together shows
        // that the work rows were prepared, and for this station.
        QVERIFY2(texto.contains("FILA") && texto.contains(id + " " + ModGlobal::UsuarioPuesto()), qPrintable(texto));
    }

    // The card's "Ver Comprobante" of a statement row: the account's voucher shows, another
    // account's of the same number is refused with the clerk told whose it is.
    void verComprobanteDeLaCuenta_data() {
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("own") << kCuenta << "";
        QTest::newRow("another account's") << "110301000002"
                                           << "El comprobante FC B 0001-00000002 es de la cuenta 110301000002 (Ponce Hnos.), "
                                              "no de la cuenta 110301000001: no se imprime.";
    }
    // Calls the service directly, without a window. The row holds "FC" with no date, while the
    // call passes "FC  " and 02/03/2026: the padding must not matter and the date is not needed to
    // find the voucher.
    void verComprobanteDeLaCuenta() {
        QFETCH(QString, cuenta);
        QFETCH(QString, aviso);
        fila("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta, Nombre) VALUES ('FC', '000100000002B', 0, ?,"
             " 'Ponce Hnos.')",
             {cuenta});
        formulario("FC-B");
        serviciosComprobantes().ImprimirComprobanteGenerico("FC  ", "000100000002B", kCuenta, "02/03/2026");
        const auto vistas = tvtest::vistasAbiertas();
        if (!aviso.isEmpty()) {
            QCOMPARE(vistas.size(), 0);
            QCOMPARE(msgbox::shown().size(), 1);
            QCOMPARE(msgbox::shown().first().prompt, aviso);
            return;
        }
        QCOMPARE(msgbox::shown().size(), 0);
        QCOMPARE(vistas.size(), 1);
    }

    // Two suppliers' purchase vouchers of the same number (each supplier numbers its own): the
    // reprint from a supplier, from the card or from its pending vouchers, shows that supplier's,
    // from the purchase vouchers, whether or not the type is among the company's voucher types;
    // a sale of that number is never printed for it.
    void compraDelProveedor_data() {
        // desdeFicha chooses the way in: true calls the print service as the card does, false goes
        // through the pending-vouchers window and its menu.
        QTest::addColumn<QString>("tc");
        QTest::addColumn<bool>("desdeFicha");
        QTest::newRow("invoice, pending vouchers window") << "FCC" << false;
        QTest::newRow("invoice, card") << "FCC" << true;
        QTest::newRow("debit note, pending vouchers window") << "NDC" << false;
        QTest::newRow("debit note, card") << "NDC" << true;
        QTest::newRow("credit note, card") << "NCC" << true;
    }
    void compraDelProveedor() {
        QFETCH(QString, tc);
        QFETCH(bool, desdeFicha);
        // The supplier asked for is the second one inserted, so a search that took the first
        // voucher of that number would print the wrong one.
        const QString proveedor = "210101000002", id = "000300001234A";
        for (const char* cuenta : {"210101000001", "210101000002"})
            fila("INSERT INTO C_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta, Importe) VALUES (?, ?, 0, ?, 100)",
                 {tc, id, QString::fromLatin1(cuenta)});
        // A sale with the same type and number, there to be passed over: its account must not
        // appear in the PDF.
        fila("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta, Nombre) VALUES (?, ?, 0, ?, 'Venta')",
             {tc, id, QString(kCuenta)});
        // FCC is the one type registered. NDC and NCC are not, which covers printing a purchase
        // whose type the company has not listed.
        fila("INSERT INTO V_TA_CPTE (Codigo, Descripcion, SISTEMA) VALUES ('FCC', 'Factura de compra', 'Compras')", {});
        // Has to follow the insert, so that voucher types remembered from an earlier row are not
        // used in place of the ones just written.
        session().gCache->olvidar();
        formulario(tc + "-A", kFormularioCompra);
        if (desdeFicha) {
            serviciosComprobantes().ImprimirComprobanteGenerico(tc, id, proveedor, "05/01/2026");
        } else {
            // Suppliers' pending vouchers are in a table of their own, CO_CPTES_IMPAGOS, with the
            // identity split as in the customers' one.
            fila("INSERT INTO CO_CPTES_IMPAGOS (CUENTA, TC, SUCURSAL, NUMERO, LETRA, FECHA, IMPORTE, PAGO, SALDO, MONEDA) "
                 "VALUES (?, ?, '0003', '00001234', 'A', '2026-01-05', 100, 0, 100, '1')",
                 {proveedor, tc});
            FrmDetalleSaldoAnterior v;
            v.pCuenta = proveedor;
            // Tells the window to work on suppliers. Like the account, it has to be set before
            // Form_Load.
            v.pEsProveedores = true;
            v.Form_Load();
            v.LvwPendientes->seleccionarFila(0);
            tvtest::elegirEnMenu("Reimprimir Comprobante por Pantalla");
            v.LvwPendientes_MouseDown(2, 0, 0, 0);
        }
        // The texts of the boxes are gathered first so that an unexpected refusal shows its reason
        // in the test's output, not just a count.
        QStringList cajas;
        for (const auto& c : msgbox::shown()) cajas << c.prompt;
        QVERIFY2(cajas.isEmpty(), qPrintable(cajas.join("\n")));
        // In the window case the form has already been destroyed here, so the preview has to live
        // on without the window that opened it.
        const auto vistas = tvtest::vistasAbiertas();
        QCOMPARE(vistas.size(), 1);
        const QString pdf = m_dir.filePath("compra.pdf");
        vistas.first()->reporte().exportarPdf(pdf);
        const QString texto = tvtest::textoPdf(pdf);
        // The line must be this supplier's in full, and neither the other supplier nor the sale's
        // account may appear, which rules out a report that prints all the vouchers of that
        // number.
        QVERIFY2(texto.contains("COMPRA " + tc + " " + id + " " + proveedor) && !texto.contains("210101000001") &&
                     !texto.contains(kCuenta),
                 qPrintable(texto));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so the .moc include after this line is
// required.
TV_DB_TEST(TstReimpresion)
#include "tst_reimpresion.moc"
