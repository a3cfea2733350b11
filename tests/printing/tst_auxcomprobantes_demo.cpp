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

// The voucher tests work in two steps: preparar fills the auxiliary print rows and filas reads
// them back as text to compare. The balance and contract tests query the database directly, and
// the report test works on files. The session opened by initTestCase is shared by the tests that
// need data, so that slot has to succeed first.
class TstAuxComprobantesDemo : public QObject {
    Q_OBJECT
    tvtest::TestDatabase m_db;
    // Kept as a member because QTemporaryDir deletes its folder when destroyed, and the folder
    // given to the demo company has to last through all the tests.
    QTemporaryDir m_documentos;
    QLocale m_locale;

    // Each row comes back as one string with its columns joined by "|" in the order asked for. A
    // "~" cell is not the same as an empty one: the LAT020 row in facturaConInsumos expects both.
    QStringList filas(const QString& columnas) {
        return tvtest::filasAux(columnas, "1 = 1", session().gEquipo->machineName() + "|" + session().gEquipo->userName());
    }
    // Branch 0001 is fixed here, so vouchers are named by type, number and letter alone. Giving
    // tarea narrows a work order to that task.
    bool preparar(QString tc, const QString& numero, const QString& letra, const QString& tarea = {}) {
        return ModGlobal::GeneraAuxiliarComprobantes(tc, "0001", numero, letra, "0", 3, {}, {}, {}, {}, {}, {}, tarea, false);
    }

private slots:
    // The default locale is saved before the company is opened, so cleanupTestCase can put back
    // the one in force until then. Opening reports its result as text, and an empty string means
    // success.
    void initTestCase() {
        m_locale = QLocale();
        QCOMPARE(tvtest::abrirEmpresaDemo(m_db, 5, m_documentos.path()), QString());
    }
    void cleanupTestCase() { QLocale::setDefault(m_locale); }

    void factura() {
        QVERIFY(preparar("FC", "00000001", "B"));
        // The two OC amounts, 12100,00 and 3630,50, add up to 15730,50, the sum that the second
        // check expects in words. Changing a line of this voucher in the demo data means changing
        // both.
        QCOMPARE(filas("Tipo, Seccion, Columna2, Columna6, Columna7, Columna12, Columna13, PieDePagina"),
                 (QStringList{"|~|~|~|~|~|~|~", "3|~|~|~|~|~|~|~", "M|Otros Conceptos - Observaciones - Comentarios|~|~|~|~|~|~",
                              "3|~|~|~|~|~|~|~", "OC|~|Flete a obra|12100,00|10000,00|03/03/2026|V-0012|~",
                              "OC|~|Seguro de la carga|3630,50|3000,41|~|~|~",
                              "|~|~|~|~|~|~|Pago a 30 dias con cheque o transferencia"}));
        // These columns are expected to repeat on every row. Once duplicates are removed, a single
        // entry can only remain if all the rows agree, so one comparison covers them all.
        QStringList comunes = filas("Encabezado, IMPORTEENLETRAS, FormaDePago");
        comunes.removeDuplicates();
        QCOMPARE(
            comunes,
            QStringList{"Entrega en el deposito de O'Higgins 455| quince mil setecientos treinta Pesos con 50/100|"
                        "Transferencia bancaria a la cuenta corriente de Demo Comercial S.A., efectivo o cheque en la caja"});
    }

    void ordenDeTrabajo() {
        QVERIFY(preparar("OT", "00000010", "X"));
        // A task gives a row with its time and amount, and DIAG also has a rich-text row whose
        // time and amount are both 0. comprobantesSuman relies on that 0 to tell the two kinds
        // apart.
        QCOMPARE(filas("Tipo, Columna1, Columna2, Columna4, Columna6"),
                 (QStringList{"|~|~|~|~", "3|~|~|~|~", "M|~|~|~|~", "3|~|~|~|~", "TA|DIAG|Diagnostico|01:30|22500,00",
                              "TA|DIAG|{\\rtf1\\ansi Revision de valvulas y \\b presostato\\b0}|0|0",
                              "TA|REPA|Reparacion|02:30|31950,00"}));
        // The task without rows of its own prints its diary.
        QVERIFY(preparar("OT", "00000010", "X", "INST"));
        // The exact list also shows that preparing again replaces the earlier rows: no DIAG or
        // REPA row may remain from the first call.
        QCOMPARE(filas("Tipo, Columna1, Columna2, Columna4"),
                 (QStringList{"3|~|~|~", "M|~|~|~", "3|~|~|~", "TA|INST|Visita al cliente|00:45",
                              "TA|INST|{\\rtf1\\ansi Instalacion\r\n {\\rtf1\\ansi Quedo funcionando}|02:00"}));
    }

    // The authorised invoice of articles: its supplies with their batches, the batch markers and
    // summary, and its QR row.
    void facturaConInsumos() {
        QVERIFY(preparar("FC", "00000003", "B"));
        // The filter keeps supplies (IN), batch markers (XX) and the batch summary (ZZ), and drops
        // the other row types. The batch text on an IN row is cut at 50 characters, so DES010 ends
        // in 0001-00004 while its XX row carries the full 0001-00004567.
        QCOMPARE(filas("Tipo, Columna1, Columna5, Columna8, Seccion, PieDePagina").filter(QRegularExpression("^(IN|XX|ZZ)\\|")),
                 (QStringList{"IN|MAR001|8500,00|L-2403-01 /INTI/Orig.Despacho 26001IC04000123X|~|BH-500",
                              "XX|~|~|~|L-2403-01  - INTI Orig.Despacho 26001IC04000123X|~",
                              "IN|DES010|2300,00|L-2402-16 /Deposito central/Orig.Remito 0001-00004|~|ST-6",
                              "XX|~|~|~|L-2402-16  - Deposito central Orig.Remito 0001-00004567|~", "IN|LAT020|6765,59||~|",
                              "ZZ|~|~|~|L-2403-01 L-2402-16|~"}));
        // IdComprobante is branch, number and letter run together: 0001, 00000003 and B. The
        // checks below want exactly one row, holding an image that starts with the PNG signature.
        auto qr = session().gDB->gCnn().executeBound(
            "SELECT QR_AFIP FROM AUX_MV_CPTEQR WHERE TC = 'FC' AND IdComprobante = '000100000003B'", {});
        QVERIFY(qr && !qr->eof());
        QVERIFY(qr->value(0).toByteArray().startsWith("\x89PNG"));
        qr->moveNext();
        QVERIFY(qr->eof());
    }

    // Every demo voucher adds up as it prints: each line's amount is its quantity (a task's time)
    // times its printed price, and its lines (with the VAT of each rate on letter A) make the
    // stored total, with no remainder to explain. A receipt's or payment's lines are what was paid
    // and, with a payment's withholdings, make its total.
    void comprobantesSuman() {
        QStringList cptes;
        // The amount read is the total less the RG, RB, RV and RS rows, because those never appear
        // among the lines summed below. ISNULL turns the sum of a voucher without such rows into
        // 0; a null would wipe out the whole amount.
        auto rs = session().gDB->gCnn().executeBound(
            "SELECT C.TC, C.IdComprobante, C.Importe - (SELECT ISNULL(SUM(O.Importe), 0) FROM V_MV_CPTE_Observ O WHERE O.TC = C.TC"
            " AND O.IdComprobante = C.IdComprobante AND O.Tipo_Obs IN ('RG', 'RB', 'RV', 'RS')) FROM V_MV_CPTE C ORDER BY C.ID",
            {});
        for (; rs && !rs->eof(); rs->moveNext())
            cptes << rs->value(0).toString().trimmed() + "|" + rs->value(1).toString() + "|" + rs->value(2).toString();
        // A failed query leaves the list empty, and the loop below would then pass without
        // checking anything.
        QVERIFY(cptes.size() > 10);
        const QLocale es(QLocale::Spanish, QLocale::Argentina);
        // Sums are kept in whole cents so that they compare exactly: "3630,50" becomes 363050.
        // Printed cells need the Argentine decimal comma, while the stored total in k[2] is read
        // with a decimal point. Text that is not a number counts as 0.
        auto centavos = [&](const QString& t) { return qRound64(es.toDouble(t.trimmed()) * 100); };
        QStringList fallas;
        for (const QString& c : cptes) {
            const QStringList k = c.split('|');
            const QString id = k[1];
            QString tc = k[0];
            // The identifier is cut by position: 000100000003B gives 0001, 00000003 and B.
            QVERIFY(ModGlobal::GeneraAuxiliarComprobantes(tc, id.left(4), id.mid(4, 8), id.mid(12, 1), "0", 3, {}, {}, {}, {}, {},
                                                          {}, {}, false));
            // The -1 means that no net subtotal row was seen, which a subtotal of 0 could not
            // express.
            qint64 lineas = 0, iva = 0, neto = -1;
            for (const QString& f : filas("Tipo, Columna2, Columna4, Columna5, Columna6")) {
                const QStringList v = f.split('|');
                if (v[0] == "IN" || v[0] == "TA") {
                    // A task's quantity is its time, hours and minutes.
                    const double cantidad = v[0] == "TA" ? v[2].section(':', 0, 0).toDouble() + v[2].section(':', 1).toDouble() / 60
                                                         : es.toDouble(v[2]);
                    if (v[0] == "TA" && v[2] == "0") continue; // a task's rich-text description
                    // A time of 01:30 is 1.5 hours, so at 15000,00 an hour the product is 2250000
                    // cents and the row must print 22500,00. Rounding absorbs times that are not
                    // exact fractions, such as 20 minutes.
                    if (qRound64(cantidad * double(centavos(v[3]))) != centavos(v[4]))
                        fallas << c + ": " + f + " (cantidad por precio)";
                    lineas += centavos(v[4]);
                } else if (v[0] == "OC") {
                    lineas += centavos(v[4]);
                } else if (v[0] == "TT") {
                    // Only the net subtotal and the VAT rows are accepted as totals. Any other TT
                    // row is reported, since it would be an unexplained difference.
                    if (v[1] == "Subtotal neto") neto = centavos(v[4]);
                    else if (v[1].startsWith("IVA ")) iva += centavos(v[4]);
                    else fallas << c + ": " + f;
                }
            }
            const bool letraA = id.endsWith('A');
            // Letter A must print a net subtotal equal to its lines; a missing one stays at -1 and
            // is reported here. Other letters must print neither subtotal nor VAT, so for them the
            // total check below compares the lines alone.
            if (letraA && neto != lineas) fallas << c + QString(": subtotal neto %1, lineas %2").arg(neto).arg(lineas);
            if (!letraA && (neto != -1 || iva != 0)) fallas << c + ": IVA aparte en una letra que no lo discrimina";
            if (lineas + iva != qRound64(k[2].toDouble() * 100))
                fallas << c + QString(": lineas %1 + IVA %2").arg(lineas).arg(iva);
        }
        // Failures are gathered over all the vouchers and shown together, so one run lists every
        // mismatch.
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join("\n")));
    }

    // Every account's balance is the sum of its pending detail, and every pending voucher of a
    // customer exists with lines of its own.
    void saldosCoherentes() {
        auto& c = session().gDB->gCnn();
        for (const char* prefijo : {"VE", "CO"}) {
            // Both passes take balances from VE_CTACTE; only the pending tables and the account
            // prefix change. Pending credits count as negative. The LEFT JOIN keeps accounts with
            // no pending detail, whose null sum reads as 0, so their balance must be zero too.
            const QString sql =
                QString(
                    "SELECT M.CUENTA, M.SALDO, P.SALDO FROM (SELECT CUENTA, SUM(IMPORTE) AS SALDO FROM VE_CTACTE GROUP BY CUENTA) M"
                    " LEFT JOIN (SELECT CUENTA, SUM(SALDO) AS SALDO FROM (SELECT CUENTA, SALDO FROM %1_CPTES_IMPAGOS UNION ALL"
                    " SELECT CUENTA, -SALDO FROM %1_CPTES_CREDITOS_PENDIENTES) X GROUP BY CUENTA) P ON P.CUENTA = M.CUENTA"
                    " WHERE M.CUENTA LIKE ?")
                    .arg(prefijo);
            auto rs = c.executeBound(sql, {QString(prefijo) == "VE" ? "1103%" : "2101%"});
            int cuentas = 0;
            for (; rs && !rs->eof(); rs->moveNext(), ++cuentas)
                QVERIFY2(qAbs(rs->value(1).toDouble() - rs->value(2).toDouble()) < 0.005,
                         qPrintable(rs->value(0).toString() + ": " + rs->value(1).toString() + " / " + rs->value(2).toString()));
            // Without this, a failed query or a prefix that matches no account would pass
            // unnoticed.
            QVERIFY2(cuentas > 0, prefijo);
        }
        auto pendientes = c.executeBound("SELECT TC, SUCURSAL, NUMERO, LETRA FROM VE_CPTES_IMPAGOS UNION"
                                         " SELECT TC, SUCURSAL, NUMERO, LETRA FROM VE_CPTES_CREDITOS_PENDIENTES",
                                         {});
        QStringList claves;
        for (; pendientes && !pendientes->eof(); pendientes->moveNext())
            claves << pendientes->value(0).toString().trimmed() + "|" + pendientes->value(1).toString() +
                          pendientes->value(2).toString() + pendientes->value(3).toString();
        QVERIFY(claves.size() > 5);
        for (const QString& k : claves) {
            const QVariantList v{k.section('|', 0, 0), k.section('|', 1)};
            // The query has six placeholders in three pairs of type and identifier, hence the pair
            // repeated three times. The first column adds supply and observation lines, since a
            // voucher may have only one kind; the second must find the voucher exactly once.
            auto lineas = c.executeBound("SELECT (SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = ? AND IDCOMPROBANTE = ?) +"
                                         " (SELECT COUNT(*) FROM V_MV_CPTE_Observ WHERE TC = ? AND IdComprobante = ?),"
                                         " (SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = ? AND IdComprobante = ?)",
                                         v + v + v);
            QVERIFY(lineas && !lineas->eof());
            QVERIFY2(lineas->value(0).toInt() > 0 && lineas->value(1).toInt() == 1, qPrintable(k));
        }
    }

    // The contracts tab: contracts, and the Word template they are written from on disk.
    void contratos() {
        auto rs = session().gDB->gCnn().executeBound(
            "SELECT COUNT(*) FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE EsContrato = 1 AND EsPlantilla = 0", {});
        QVERIFY(rs && !rs->eof());
        QCOMPARE(rs->value(0).toInt(), 3);
        auto modelo = session().gDB->gCnn().executeBound(
            "SELECT RUTA_ARCHIVO FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE EsPlantilla = 1", {});
        QVERIFY(modelo && !modelo->eof());
        QFile f(modelo->value(0).toString());
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        // A .docx file is a ZIP archive, and those begin with the letters PK.
        QVERIFY(f.read(2) == "PK");
    }

    // The demo invoice's report files: the templates shipped with the program, copied from the
    // program folder into the report cache.
    void reportesDeLaFactura() {
        const QString entregadas = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/printing/reports/plantillas/");
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + "/tmp");
        const QByteArray tmpdir = qgetenv("TMPDIR");
        setCarpetaPrograma(entregadas);
        // TMPDIR has to be changed before NombreReporte runs, so that the cache is created inside
        // this test's own folder.
        qputenv("TMPDIR", (dir.path() + "/tmp").toLocal8Bit());
        QStringList archivos(4);
        const QString r = ModGlobal::NombreReporte("FC-B", "", &archivos, "000100000001B");
        setCarpetaPrograma(QString());
        // The environment is restored before the first check, because a failing QVERIFY leaves the
        // function at once and would keep TMPDIR pointing to a deleted folder. A null value means
        // the variable was not set, so it is removed again.
        if (tmpdir.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", tmpdir);
        const auto leer = [](const QString& ruta) {
            QFile f(ruta);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Sources pair with copies by position: the returned path first, then the four entries of
        // archivos. Both lists must keep the same length and order.
        const QStringList fuentes{"FC-B.rpt", "FC-B.rpt", "FC.RPT", "FC.RPT", "FC.RPT"};
        const QStringList copias = QStringList{r} + archivos;
        for (int i = 0; i < copias.size(); ++i) {
            QVERIFY2(copias[i].startsWith(dir.path() + "/tmp/KRX_RPT_CACHE/"), qPrintable(copias[i]));
            const QByteArray fuente = leer(entregadas + fuentes[i]);
            // leer gives an empty array when a file cannot be opened, so without this check two
            // unreadable files would compare as equal.
            QVERIFY(!fuente.isEmpty());
            QCOMPARE(leer(copias[i]), fuente);
        }
    }
};

TV_DB_TEST(TstAuxComprobantesDemo)
#include "tst_auxcomprobantes_demo.moc"
