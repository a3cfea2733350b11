// The demo company's vouchers, prepared for printing as the program does it.
#include "support/tvtest.h"
#include "support/testdb.h"
#include "printing/filas_aux.h"
#include "printing/demo_fixture.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include "printing/vouchers/auxcomprobantes.h"
#include "printing/vouchers/nombrereporte.h"
#include "data/programa.h"
#include <QDir>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

using namespace tv;

class TstAuxComprobantesDemo : public QObject {
    Q_OBJECT
    tvtest::TestDatabase m_db;
    QLocale m_locale;

    QStringList filas(const QString& columnas) {
        return tvtest::filasAux(columnas, "1 = 1", session().gEquipo->machineName() + "|" + session().gEquipo->userName());
    }
    bool preparar(QString tc, const QString& numero, const QString& letra, const QString& tarea = {}) {
        return ModGlobal::GeneraAuxiliarComprobantes(tc, "0001", numero, letra, "0", 3, {}, {}, {}, {}, {}, {}, tarea, false);
    }

private slots:
    void initTestCase() {
        m_locale = QLocale();
        QCOMPARE(tvtest::abrirEmpresaDemo(m_db), QString());
    }
    void cleanupTestCase() { QLocale::setDefault(m_locale); }

    void factura() {
        QVERIFY(preparar("FC", "00000001", "B"));
        QCOMPARE(filas("Tipo, Seccion, Columna2, Columna6, Columna7, Columna12, Columna13, PieDePagina"),
                 (QStringList{"|~|~|~|~|~|~|~", "3|~|~|~|~|~|~|~",
                              "M|Otros Conceptos - Observaciones - Comentarios|~|~|~|~|~|~", "3|~|~|~|~|~|~|~",
                              "OC|~|Flete a obra|12100,00|10000,00|03/03/2026|V-0012|~",
                              "OC|~|Seguro de la carga|3630,50|3000,41|~|~|~",
                              "|~|~|~|~|~|~|Pago a 30 dias con cheque o transferencia"}));
        QStringList comunes = filas("Encabezado, IMPORTEENLETRAS, FormaDePago");
        comunes.removeDuplicates();
        QCOMPARE(comunes, QStringList{"Entrega en el deposito de O'Higgins 455| quince mil setecientos treinta Pesos con 50/100|"
                                      "Transferencia bancaria a la cuenta corriente de Demo Comercial S.A., efectivo o cheque en la caja"});
    }

    void ordenDeTrabajo() {
        QVERIFY(preparar("OT", "00000010", "X"));
        QCOMPARE(filas("Tipo, Columna1, Columna2, Columna4, Columna6"),
                 (QStringList{"|~|~|~|~", "3|~|~|~|~", "M|~|~|~|~", "3|~|~|~|~", "TA|DIAG|Diagnostico|01:30|22500,00",
                              "TA|DIAG|{\\rtf1\\ansi Revision de valvulas y \\b presostato\\b0}|0|0",
                              "TA|REPA|Reparacion|02:30|31950,00"}));
        // The task without rows of its own prints its diary.
        QVERIFY(preparar("OT", "00000010", "X", "INST"));
        QCOMPARE(filas("Tipo, Columna1, Columna2, Columna4"),
                 (QStringList{"3|~|~|~", "M|~|~|~", "3|~|~|~", "TA|INST|Visita al cliente|00:45",
                              "TA|INST|{\\rtf1\\ansi Instalacion\r\n {\\rtf1\\ansi Quedo funcionando}|02:00"}));
    }

    // The authorised invoice of articles: its supplies with their batches, the batch markers and
    // summary, and its QR row.
    void facturaConInsumos() {
        QVERIFY(preparar("FC", "00000003", "B"));
        QCOMPARE(filas("Tipo, Columna1, Columna5, Columna8, Seccion, PieDePagina").filter(QRegularExpression("^(IN|XX|ZZ)\\|")),
                 (QStringList{"IN|MAR001|8500,00|L-2403-01 /INTI/Orig.Despacho 26001IC04000123X|~|BH-500",
                              "XX|~|~|~|L-2403-01  - INTI Orig.Despacho 26001IC04000123X|~",
                              "IN|DES010|2300,00|L-2402-16 /Deposito central/Orig.Remito 0001-00004|~|ST-6",
                              "XX|~|~|~|L-2402-16  - Deposito central Orig.Remito 0001-00004567|~",
                              "IN|LAT020|6765,59||~|", "ZZ|~|~|~|L-2403-01 L-2402-16|~"}));
        auto qr = session().gDB->gCnn().executeBound(
            "SELECT QR_AFIP FROM AUX_MV_CPTEQR WHERE TC = 'FC' AND IdComprobante = '000100000003B'", {});
        QVERIFY(qr && !qr->eof());
        QVERIFY(qr->value(0).toByteArray().startsWith("\x89PNG"));
        qr->moveNext();
        QVERIFY(qr->eof());
    }

    // The demo invoice's report files: the templates shipped with the program, copied from the
    // program folder into the report cache.
    void reportesDeLaFactura() {
        const QString entregadas = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/printing/reports/plantillas/");
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + "/tmp");
        const QByteArray tmpdir = qgetenv("TMPDIR");
        setCarpetaPrograma(entregadas);
        qputenv("TMPDIR", (dir.path() + "/tmp").toLocal8Bit());
        QStringList archivos(4);
        const QString r = ModGlobal::NombreReporte("FC-B", "", &archivos, "000100000001B");
        setCarpetaPrograma(QString());
        if (tmpdir.isNull()) qunsetenv("TMPDIR"); else qputenv("TMPDIR", tmpdir);
        const auto leer = [](const QString& ruta) {
            QFile f(ruta);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QStringList fuentes{"FC-B.rpt", "FC-B.rpt", "FC.RPT", "FC.RPT", "FC.RPT"};
        const QStringList copias = QStringList{r} + archivos;
        for (int i = 0; i < copias.size(); ++i) {
            QVERIFY2(copias[i].startsWith(dir.path() + "/tmp/KRX_RPT_CACHE/"), qPrintable(copias[i]));
            const QByteArray fuente = leer(entregadas + fuentes[i]);
            QVERIFY(!fuente.isEmpty());
            QCOMPARE(leer(copias[i]), fuente);
        }
    }
};

TV_DB_TEST(TstAuxComprobantesDemo)
#include "tst_auxcomprobantes_demo.moc"
