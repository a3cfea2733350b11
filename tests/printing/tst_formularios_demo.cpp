// The forms shipped with the program print the demo company's vouchers as a reprint from the
// card does: the work table prepared, the report chosen by type, each copy's PDF read back.
#include "support/tvtest.h"
#include "support/testdb.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "accounts/card/comprobantes.h"
#include "app/salidacomprobantes.h"
#include "printing/reports/tvprint2.h"
#include "printing/reports/vistaprevia.h"
#include "printing/vouchers/auxcomprobantes.h"
#include "printing/vouchers/imprimircomprobante.h"
#include "printing/reportes_fixture.h"
#include "printing/demo_fixture.h"
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QProcess>
#include <QTemporaryDir>

using namespace tv;

class TstFormulariosDemo : public QObject {
    Q_OBJECT
    tvtest::TestDatabase m_db;
    QTemporaryDir m_dir;
    QStringList m_pdfs;
    QLocale m_locale;
    QString m_ruta, m_puesto;

    static QString entregadas() { return QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/printing/reports/plantillas/"); }
    bool sql(const QString& texto, const QVariantList& valores = {}) {
        db::Connection& c = session().gDB->gCnn();
        c.errors().clear();
        c.executeBound(texto, valores);
        return c.errors().isEmpty();
    }
    // The rows of a query, each as its columns' texts joined with "|".
    static QStringList filas(const QString& texto, const QVariantList& valores = {}) {
        QStringList r;
        auto rs = session().gDB->gCnn().executeBound(texto, valores);
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
            QStringList c;
            for (int i = 0; i < rs->columns().size(); ++i) c << rs->value(i).toString();
            r << c.join('|');
        }
        return r;
    }
    // The first page of the PDF the print left, as text (empty: none left).
    QString paginaImpresa() {
        QStringList cajas;
        for (const auto& c : msgbox::shown()) cajas << c.prompt;
        if (!cajas.isEmpty()) return "AVISO: " + cajas.join("\n");
        return m_pdfs.isEmpty() ? QString() : tvtest::textoPdf(m_pdfs.first());
    }
    // A demo voucher reprinted as the card asks for it (its work tables first), every question
    // answered with its default; the PDF it leaves goes to m_pdfs. False when the tables fail.
    bool imprimir(const QString& tc, const QString& id, const QString& clave) {
        m_pdfs.clear();
        msgbox::clearShown();
        msgbox::setHandler([](const msgbox::Shown& c) { return msgbox::defaultAnswer(c.style); });
        QString tipo = tc;
        if (!ModGlobal::GeneraAuxiliarComprobantes(tipo, id.left(4), id.mid(4, 8), id.right(1), "0", 3, {}, {}, {}, {}, {}, {},
                                                   {}, false))
            return false;
        QStringList orden{QString()};
        QString formula;
        int destino = -1;
        bool contable = false;
        ModGlobal::ImprimirComprobante(tc, id, "0", clave, orden, formula, {QString()}, destino, false, QString(), QString(),
                                       contable, false);
        return true;
    }

private slots:
    void initTestCase() {
        m_locale = QLocale();
        QCOMPARE(tvtest::abrirEmpresaDemo(m_db), QString());
        // The station's key, as the start-up sets it: payments select their work rows by it.
        session().gClavePuesto = session().gEquipo->machineName().toUpper() + '|' + session().gEquipo->userName().toUpper();
        // Every voucher type to the mail destination, one copy: each print leaves one PDF here.
        QVERIFY(sql("DELETE FROM TA_CONFIG_IMP_CPTE"));
        for (const char* tc : {"FC", "NC", "ND", "OT", "NP", "PR", "TK", "PE", "CB", "OPG", "PG", "FCC"})
            for (const char* letra : {"A", "B", "X"})
                QVERIFY(sql("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, Impresora, CantCopias, CantLineas, DestinoDefault)"
                            " VALUES (?, ?, '', '1', '0', 'E-M@ail')",
                            {QString(tc), QString(letra)}));
        // The program's temporary folder is not moved here: it is read once a run, and a folder of
        // this class would be gone for the classes after it.
        m_ruta = ModGlobal::gImpresion().RutaAplicacion();
        m_puesto = session().gClavePuesto;
        setCarpetaPrograma(entregadas());
        ModGlobal::gImpresion().setRutaAplicacion(entregadas());
        reportes::instalarGanchoCorreo([this](const QString& pdf, const QString&) {
            static int n = 0;
            const QString copia = m_dir.filePath(QString("cpte_%1.pdf").arg(++n));
            QFile::copy(pdf, copia);
            m_pdfs << copia;
        });
    }
    void cleanupTestCase() {
        reportes::instalarGanchoCorreo(nullptr);
        setCarpetaPrograma(QString());
        ModGlobal::gImpresion().setRutaAplicacion(m_ruta);
        session().gClavePuesto = m_puesto;
        QLocale::setDefault(m_locale);
        msgbox::stopScripting();
    }

    // Each demo voucher with the report its reprint asks for (empty: the type's own), what the
    // page must show and what it must not.
    // clang-format off
    void reimpresion_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QStringList>("ausentes");
        // "<cliente>" and "<documento>": the name and document of the voucher's account.
        QTest::newRow("invoice B") << "FC" << "000100000001B" << ""
                                   << QStringList{"FACTURA", "COD. 06", "N° 0001-00000001", "Flete a obra", "Demo Comercial S.A.", "CUIT:",
                                                  "Ingresos Brutos: 901-712345-6", "Inicio de Actividades: 01/03/2012",
                                                  "IVA:Responsable Inscripto", "Av. Rivadavia 4520", "Señor(es): <cliente>",
                                                  "<documento>", "Domicilio: ", "CAE: 76098765432109", "12/03/2026",
                                                  "12.100,00", "15.730,50", "Transferencia bancaria"}
                                   << QStringList{"12100", "Cliente de demostracion", "Subtotal neto", "Nro.", "000100000001B",
                                                  "Otros importes"};
        // Letter A: net amounts, the VAT of each rate, the currency beside the amounts.
        QTest::newRow("invoice A in dollars")
            << "FC" << "000100000002A" << ""
            << QStringList{"FACTURA", "COD. 01", "N° 0001-00000002", "Asesoramiento tecnico", "Subtotal neto", "1.000,00",
                           "IVA 21 %", "210,00", "TOTAL U$S", "1.210,00", "Moneda: Dólares (U$S)", "Responsable Inscripto"}
            << QStringList{"CAE:", "1000.00", "1000,00", "Consumidor Final", "Otros importes"};
        // Each line its quantity times its printed price; the batch under its own line.
        QTest::newRow("invoice of articles")
            << "FC" << "000100000003B" << ""
            << QStringList{"N° 0001-00000003", "8.500,00", "17.000,00", "2.300,00", "6.900,00", "6.765,59", "TOTAL $", "30.665,59",
                           "Lote: L-2403-01 /INTI/Orig.Despacho 26001IC04000123X", "Moneda: Pesos ($)"}
            << QStringList{"16.999,99", "6.900,01", "30.665,78", "Otros importes", "Subtotal"};
        QTest::newRow("work order") << "OT" << "000100000010X" << ""
                                    << QStringList{"ORDEN DE TRABAJO", "Diagnostico", "15.000,00", "22.500,00", "Reparacion",
                                                   "12.780,00", "31.950,00", "54.450,00"}
                                    << QStringList{"Otros importes"};
        QTest::newRow("credit note A") << "NC" << "000100500200A" << ""
                                       << QStringList{"NOTA DE CREDITO", "COD. 03", "N° 0001-00500200", "Subtotal neto", "IVA 21 %",
                                                      "Responsable Inscripto"}
                                       << QStringList{"Otros importes"};
        QTest::newRow("debit note A") << "ND" << "000300002002A" << ""
                                      << QStringList{"NOTA DE DEBITO", "COD. 02", "N° 0003-00002002", "Subtotal neto", "IVA 21 %"}
                                      << QStringList{"Otros importes"};
        QTest::newRow("order note") << "NP" << "000100000040X" << ""
                                    << QStringList{"NOTA DE PEDIDO", "Martillo carpintero 500 g", "Destornillador plano 6 mm"}
                                    << QStringList{"Latex"};
        QTest::newRow("budget") << "PR" << "000100000050X" << "" << QStringList{"PRESUPUESTO", "Latex interior blanco 20 l"}
                                << QStringList{"Destornillador"};
        QTest::newRow("ticket") << "TK" << "000100000060B" << "" << QStringList{"TIQUE", "Destornillador plano 6 mm"}
                                << QStringList{"Martillo"};
        QTest::newRow("order") << "PE" << "000100000070X" << "" << QStringList{"PEDIDO", "N° 0001-00000070", "Latex interior blanco 20 l", "Demo Comercial S.A.",
                                               "45.200,00", "90.400,00", "97.300,00"}
                               << QStringList{"Martillo"};
        // A payment adds up: what it pays with and what it withholds make its total.
        QTest::newRow("payment order") << "OPG" << "000100000030X" << ""
                                       << QStringList{"ORDEN DE PAGO", "Cancela FCC A 0003-00001234", "111.520,00",
                                                      "Retencion Ganancias RG 830", "4.800,00", "Retencion Ingresos Brutos",
                                                      "2.400,00", "Retencion IVA RG 2854", "1.200,00", "Retencion SUSS RG 1784",
                                                      "80,00", "120.000,00", "Proveedor: <cliente>"}
                                       << QStringList{"111520", "Transferencia bancaria", "CAE:"};
        QTest::newRow("payment") << "PG" << "000100000031X" << "" << QStringList{"PAGO", "Pago a cuenta", "35.000,00"}
                                 << QStringList{"Cancela", "Transferencia bancaria", "Retencion"};
        QTest::newRow("receipt") << "CB" << "000100000020X" << "" << QStringList{"RECIBO", "Cancela FC B 0001-00000001", "<cliente>"}
                                 << QStringList{"Transferencia bancaria", "15730"};
        // A supplier's pending invoice: its own purchase voucher.
        QTest::newRow("supplier's invoice") << "FCC" << "000100001000A" << ""
                                            << QStringList{"COMPROBANTE DE COMPRA", "FCC N° 0001-00001000", "Proveedor: ",
                                                           "Cuenta: 210101000001", "Recibido por: Demo Comercial S.A."}
                                            << QStringList{"110301", "000100001000A"};
        QTest::newRow("income tax certificate")
            << "OPG" << "000100000030X" << "RETIGAN"
            << QStringList{"CERTIFICADO DE RETENCION", "Impuesto a las Ganancias", "Retencion Ganancias RG 830", "4.800,00",
                           "Demo Comercial S.A.", "120.000,00"}
            << QStringList{"Retencion IVA", "Cancela"};
        QTest::newRow("gross income certificate") << "OPG" << "000100000030X" << "RETIBR"
                                                  << QStringList{"Ingresos Brutos", "Retencion Ingresos Brutos Buenos Aires", "2.400,00"}
                                                  << QStringList{"Retencion Ganancias"};
        QTest::newRow("VAT certificate") << "OPG" << "000100000030X" << "RETIVA"
                                         << QStringList{"Impuesto al Valor Agregado", "Retencion IVA RG 2854", "1.200,00"}
                                         << QStringList{"Retencion SUSS"};
        QTest::newRow("social security certificate") << "OPG" << "000100000030X" << "RETSUSS"
                                                     << QStringList{"Seguridad Social", "Retencion SUSS RG 1784", "80,00"}
                                                     << QStringList{"Retencion IVA"};
    }
    // clang-format on
    void reimpresion() {
        QFETCH(QString, tc);
        QFETCH(QString, id);
        QFETCH(QString, clave);
        QFETCH(QStringList, textos);
        QFETCH(QStringList, ausentes);
        for (const QString& r : filas("SELECT M.DESCRIPCION, A.NUMERO_DOCUMENTO FROM V_MV_CPTE C JOIN MA_CUENTAS M ON M.CODIGO ="
                                      " C.Cuenta LEFT JOIN MA_CUENTASADIC A ON A.CODIGO = C.Cuenta WHERE C.TC = ? AND C.IdComprobante = ?",
                                      {tc, id})) {
            for (QStringList* l : {&textos, &ausentes}) {
                l->replaceInStrings("<cliente>", r.section('|', 0, 0));
                l->replaceInStrings("<documento>", r.section('|', 1, 1));
            }
        }
        QVERIFY(imprimir(tc, id, clave));
        QStringList cajas;
        for (const auto& c : msgbox::shown()) cajas << c.prompt;
        QVERIFY2(cajas.isEmpty(), qPrintable(cajas.join("\n")));
        QVERIFY(!m_pdfs.isEmpty());
        const QString t = tvtest::textoPdf(m_pdfs.first());
        for (const QString& s : textos) QVERIFY2(t.contains(s), qPrintable(s + " no esta en:\n" + t));
        for (const QString& s : ausentes) QVERIFY2(!t.contains(s), qPrintable(s + " esta en:\n" + t));
    }

    // The agency's QR goes on the electronic vouchers it authorised (with a CAE) only, read back
    // from the printed page.
    // clang-format off
    void qrSoloConCae_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("conQr");
        QTest::newRow("invoice B with CAE") << "FC" << "000100000001B" << true;
        QTest::newRow("invoice A without CAE") << "FC" << "000100000002A" << false;
        QTest::newRow("work order") << "OT" << "000100000010X" << false;
        QTest::newRow("order note") << "NP" << "000100000040X" << false;
        QTest::newRow("budget") << "PR" << "000100000050X" << false;
        QTest::newRow("payment order") << "OPG" << "000100000030X" << false;
        QTest::newRow("supplier's invoice") << "FCC" << "000100001000A" << false;
    }
    // clang-format on
    void qrSoloConCae() {
        QFETCH(QString, tc);
        QFETCH(QString, id);
        QFETCH(bool, conQr);
        if (QStandardPaths::findExecutable("zbarimg").isEmpty()) QSKIP("zbarimg is not installed");
        QVERIFY(imprimir(tc, id, QString()));
        QVERIFY(!m_pdfs.isEmpty());
        const QString base = m_dir.filePath("qr_" + tc + id);
        tvtest::ejecutarPrograma("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", m_pdfs.first(), base});
        const QStringList imagenes = QDir(m_dir.path()).entryList({"qr_" + tc + id + "*.png"});
        QCOMPARE(imagenes.size(), 1);
        const QString leido = tvtest::ejecutarPrograma("zbarimg", {"-q", "--raw", m_dir.filePath(imagenes.first())}).trimmed();
        QVERIFY2(leido.startsWith("https://www.afip.gob.ar/fe/qr/") == conQr, qPrintable(leido));
        // The demo's invoices of letter B go to a final consumer with a DNI: the agency's code 96.
        const QString datos = QString::fromUtf8(QByteArray::fromBase64(leido.section("?p=", 1).toLatin1()));
        if (conQr) QVERIFY2(datos.contains("\"tipoDocRec\":96,\"nroDocRec\":"), qPrintable(datos));
    }

    // Every statement row of the demo names a voucher of its own account in the shape the card
    // reads (branch, number and letter run together), so "Ver Comprobante" finds each one; a
    // supplier's vouchers are purchase vouchers of that supplier.
    void estadoDeCuenta() {
        const QStringList movimientos = filas("SELECT CUENTA, TC, COMPROBANTE FROM VE_CTACTE");
        QVERIFY(movimientos.size() > 20);
        QStringList sinComprobante;
        for (const QString& m : movimientos) {
            const QStringList c = m.split('|');
            const QString tc = c[1].trimmed();
            const bool compra = tc == "FCC" || tc == "NCC" || tc == "NDC";
            const QString tabla = compra ? "C_MV_CPTE" : "V_MV_CPTE";
            if (filas("SELECT Cuenta FROM " + tabla + " WHERE TC = ? AND IdComprobante = ? AND Cuenta = ?", {tc, c[2], c[0]})
                    .isEmpty())
                sinComprobante << m;
        }
        QVERIFY2(sinComprobante.isEmpty(), qPrintable(sinComprobante.join("\n")));
        QCOMPARE(filas("SELECT DISTINCT TC FROM CO_CPTES_IMPAGOS WHERE TC <> 'FCC' AND TC <> 'NDC'"), QStringList{});
        QCOMPARE(filas("SELECT DISTINCT TC FROM CO_CPTES_CREDITOS_PENDIENTES WHERE TC <> 'NCC' AND TC <> 'PG'"), QStringList{});
    }

    // Every row of every demo statement, customers' and suppliers', reprints its own voucher
    // from the card ("Ver Comprobante"): no warning, one preview showing the voucher's number as a
    // voucher shows it. The payment order with withholdings is among them, adding up to its total.
    void estadoDeCuentaReimprime() {
        CliePro::instalarServiciosComprobantesImpresion();
        const QStringList movimientos = filas("SELECT CUENTA, TC, COMPROBANTE FROM VE_CTACTE ORDER BY CUENTA, ID");
        QVERIFY(movimientos.size() > 20);
        QStringList fallas, tipos;
        for (const QString& m : movimientos) {
            const QStringList c = m.split('|');
            const QString tc = c[1].trimmed(), id = c[2].trimmed();
            if (!tipos.contains(tc)) tipos << tc;
            msgbox::clearShown();
            serviciosComprobantes().ImprimirComprobanteGenerico(tc.leftJustified(4), id, c[0], "01/03/2026");
            QStringList cajas;
            for (const auto& s : msgbox::shown()) cajas << s.prompt;
            const auto vistas = tvtest::vistasAbiertas();
            if (!cajas.isEmpty() || vistas.size() != 1) {
                fallas << m + ": " + cajas.join(" / ") + QString(" (%1 vistas)").arg(vistas.size());
                tvtest::cerrarVistas();
                continue;
            }
            const QString pdf = m_dir.filePath("estado.pdf");
            vistas.first()->reporte().exportarPdf(pdf);
            tvtest::cerrarVistas();
            const QString texto = tvtest::textoPdf(pdf);
            const QString numero = "N° " + id.left(4) + "-" + id.mid(4, 8);
            if (!texto.contains(numero)) fallas << m + ": " + numero + " no esta en:\n" + texto;
            if (tc == "OPG")
                for (const char* s : {"Cheque Banco Provincia 00452211", "111.520,00", "4.800,00", "2.400,00", "1.200,00", "80,00",
                                      "120.000,00"})
                    if (!texto.contains(s)) fallas << m + ": " + s + " no esta en:\n" + texto;
        }
        instalarServiciosComprobantes(nullptr);
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join("\n")));
        for (const char* tc : {"FC", "ND", "NC", "CB", "FCC", "NDC", "NCC", "PG", "OPG"})
            QVERIFY2(tipos.contains(tc), tc);
    }

    // A demo voucher names its customer as the account does: its own name and document.
    void clienteDelComprobante() {
        QCOMPARE(filas("SELECT C.TC, C.IdComprobante FROM V_MV_CPTE C JOIN MA_CUENTAS M ON M.CODIGO = C.Cuenta"
                       " LEFT JOIN MA_CUENTASADIC A ON A.CODIGO = C.Cuenta WHERE C.Nombre <> M.DESCRIPCION"
                       " OR ISNULL(C.documentonumero, '') <> ISNULL(A.NUMERO_DOCUMENTO, '')"),
                 QStringList{});
        QCOMPARE(filas("SELECT TC FROM V_MV_CPTE WHERE Nombre = 'Cliente de demostracion'"), QStringList{});
    }
};

TV_DB_TEST(TstFormulariosDemo)
#include "tst_formularios_demo.moc"
