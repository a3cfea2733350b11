// The pending-vouchers window's "Reimprimir Comprobante por Pantalla" through the voucher printing
// the program installs: the voucher prepared into the work tables and previewed with its rows, or,
// when it cannot be prepared, the clerk told and nothing previewed.
#include "common/config_fixture.h"
#include "reportes_fixture.h"
#include "accounts/card/comprobantes.h"
#include "accounts/card/frmdetallesaldoanterior.h"
#include "controls/listareporte.h"
#include "app/salidacomprobantes.h"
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

const char* const kCuenta = "110301000001";

// A voucher form that lists the station's work-table rows of the voucher the print selects.
const char* const kFormulario = R"({ "formato": "cliepro-reporte", "titulo": "%1",
    "pagina": { "tamano": [200, 120], "margenes": [5, 5, 5, 5] },
    "datos": { "tabla": "V_MV_CPTE", "uniones": [
      { "tabla": "AUX_MV_CPTE", "tipo": "izquierda", "enlaces": [["AUX_MV_CPTE.TC", "V_MV_CPTE.TC"],
          ["AUX_MV_CPTE.IDCOMPROBANTE", "V_MV_CPTE.IDCOMPROBANTE"], ["AUX_MV_CPTE.IDCOMPLEMENTO", "V_MV_CPTE.IDCOMPLEMENTO"]] } ] },
    "secciones": { "detalle": [ { "alto": 5, "elementos": [
        { "texto": "FILA {AUX_MV_CPTE.TC} {AUX_MV_CPTE.IDCOMPROBANTE} {AUX_MV_CPTE.USUARIO}", "ancho": 190, "alto": 5 } ] } ] } })";

} // namespace

class TstReimpresion : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    QTemporaryDir m_dir;

    void fila(const QString& sql, const QVariantList& valores) {
        db::Connection& c = session().gDB->gCnn();
        c.errors().clear();
        c.executeBound(sql, valores);
        QVERIFY2(c.errors().isEmpty(),
                 qPrintable(sql + ": " + (c.errors().isEmpty() ? QString() : c.errors().first().description)));
    }
    void formulario(const QString& nombre) {
        const QString ruta = m_dir.filePath(nombre.toLower() + ".rpt");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString::fromLatin1(kFormulario).arg(nombre).toUtf8());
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
    void init() {
        m_db.clear({"TA_REPORTES", "TA_CONFIG_IMP_CPTE", "TA_CONFIGURACION", "V_MV_CPTE", "AUX_MV_CPTE", "AUX_MV_CPTEQR",
                    "V_TA_CPTE", "VE_CPTES_IMPAGOS", "VE_CPTES_CREDITOS_PENDIENTES"});
        ModGlobal::gImpresion().FinalizarTrabajo(30);
        ModGlobal::gImpresion().setRutaAplicacion(m_dir.path() + "/");
        ModGlobal::gImpresion().setDestino(ModGlobal::gImpresion().DestinoPantalla());
        msgbox::clearShown();
        msgbox::setHandler([](const msgbox::Shown& c) { return msgbox::defaultAnswer(c.style); });
        CliePro::instalarServiciosComprobantesImpresion();
    }
    void cleanup() {
        tvtest::cerrarVistas();
        instalarServiciosComprobantes(nullptr);
        msgbox::stopScripting();
    }

    // clang-format off
    void reimpresion_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<bool>("existe");      // the voucher is in V_MV_CPTE
        QTest::addColumn<QString>("aviso");    // empty: previewed with its rows
        QTest::newRow("invoice") << "FC" << true << "";
        QTest::newRow("invoice not there") << "FC" << false << "No se encontró el comprobante FC A 0001-00000010.";
        QTest::newRow("receipt CB") << "CB" << true << "";
        QTest::newRow("receipt CBCT") << "CBCT" << true << "";
        QTest::newRow("receipt not there") << "CB" << false << "No se encontró el comprobante CB A 0001-00000010.";
    }
    // clang-format on
    void reimpresion() {
        QFETCH(QString, tc);
        QFETCH(bool, existe);
        QFETCH(QString, aviso);
        const QString id = "000100000010A";
        fila("INSERT INTO VE_CPTES_IMPAGOS (CUENTA, TC, SUCURSAL, NUMERO, LETRA, FECHA, IMPORTE, PAGO, SALDO, MONEDA) "
             "VALUES (?, ?, '0001', '00000010', 'A', '2026-01-05', 1210, 0, 1210, '1')",
             {kCuenta, tc});
        if (existe)
            fila("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta) VALUES (?, ?, 0, ?)", {tc, id, kCuenta});
        formulario(tc + "-A");
        FrmDetalleSaldoAnterior v;
        v.pCuenta = kCuenta;
        v.Form_Load();
        v.LvwPendientes->seleccionarFila(0);
        tvtest::elegirEnMenu("Reimprimir Comprobante por Pantalla");
        v.LvwPendientes_MouseDown(2, 0, 0, 0);
        const auto vistas = tvtest::vistasAbiertas();
        if (!aviso.isEmpty()) {
            QCOMPARE(vistas.size(), 0);
            QCOMPARE(msgbox::shown().size(), 1);
            QCOMPARE(msgbox::shown().first().prompt, aviso);
            return;
        }
        QCOMPARE(msgbox::shown().size(), 0);
        QCOMPARE(vistas.size(), 1);
        const QString pdf = m_dir.filePath("reimpresion.pdf");
        vistas.first()->reporte().exportarPdf(pdf);
        const QString texto = tvtest::textoPdf(pdf);
        QVERIFY2(texto.contains("FILA") && texto.contains(id + " " + ModGlobal::UsuarioPuesto()), qPrintable(texto));
    }
};

TV_DB_TEST(TstReimpresion)
#include "tst_reimpresion.moc"
