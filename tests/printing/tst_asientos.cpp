// A voucher printed as its accounting entries: one screen preview per entry on the date, on the
// entry reports shipped with the program.
#include "common/config_fixture.h"
#include "reportes_fixture.h"
#include "printing/reports/tvprint2.h"
#include "printing/reports/vistaprevia.h"
#include "printing/vouchers/asientos.h"
#include <QApplication>
#include <algorithm>

using namespace tv;
using namespace tv::reportes;

namespace {

QList<VistaPrevia*> vistas() { return tvtest::vistasAbiertas(); }

// The rows each preview shows, smallest first, and the templates they show.
QString filasVistas() {
    // The previews come from the application's list of top-level widgets, whose order is not
    // fixed, so the counts are sorted before joining: entries of 3 and 2 lines give "2,3"
    // whichever opened first. With no preview open the result is an empty string.
    QList<int> n;
    for (VistaPrevia* v : vistas()) n << int(v->reporte().datos().filas.size());
    std::sort(n.begin(), n.end());
    QStringList t;
    for (int x : n) t << QString::number(x);
    return t.join(',');
}

// Several previews on one template count as a single name, so a case can state one template for
// two or three previews; with none open the list is empty.
QStringList plantillasVistas() {
    QStringList t;
    for (VistaPrevia* v : vistas()) t << v->reporte().plantilla().nombre;
    t.removeDuplicates();
    return t;
}

} // namespace

// The vouchers are inserted once and the tests only read them. What a test leaves behind is its
// open previews, which cleanup() closes.
class TstAsientos : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    QTemporaryDir m_dir;

    // Inserts one line of an entry, always in operating month 7. The period is a QVariant so that
    // a voucher can also be stored with a null one.
    void linea(const QString& tc, const QString& suc, const QString& num, const QString& letra, int asiento,
               const QVariant& periodo, const QDateTime& fecha, const QString& cuenta, double debe, double haber) {
        auto& c = session().gDB->gCnn();
        c.errors().clear();
        c.executeBound("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO, FECHA, "
                       "CUENTA, DETALLE, DEBE, HABER) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {tc, suc, num, letra, asiento, 7, periodo, fecha, cuenta, "Linea " + cuenta, debe, haber});
        // The message expression may be evaluated even when the check passes, so first() is
        // guarded against an empty error list.
        QVERIFY2(c.errors().isEmpty(), qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_db.open());
        m_db.clear({"MV_ASIENTOS", "AC_CUENTASDIARIO_CCOSTO", "TA_CONFIGURACION"});
        m_db.cfg("NOMBRE", "D'Angelo SA");
        // Two times on 9 July and one on 10 July: asking for 09/07/2024 has to find the entries of
        // 10:00 and 15:30 alike, so the match is by day and not by exact moment.
        const QDateTime dia(QDate(2024, 7, 9), QTime(10, 0)), tarde(QDate(2024, 7, 9), QTime(15, 30)),
            otroDia(QDate(2024, 7, 10), QTime(9, 0));
        // Voucher 1234 has 7 lines: entry 10 with 2 and entry 11 with 3 on 9 July, entry 12 with 2
        // on the next day.
        linea("FC", "0001", "00001234", "A", 10, 2024, dia, "1101", 100, 0);
        linea("FC", "0001", "00001234", "A", 10, 2024, dia, "4101", 0, 100);
        linea("FC", "0001", "00001234", "A", 11, 2024, tarde, "1101", 50, 0);
        linea("FC", "0001", "00001234", "A", 11, 2024, tarde, "2101", 0, 30);
        linea("FC", "0001", "00001234", "A", 11, 2024, tarde, "2102", 0, 20);
        linea("FC", "0001", "00001234", "A", 12, 2024, otroDia, "1101", 5, 0);
        linea("FC", "0001", "00001234", "A", 12, 2024, otroDia, "4101", 0, 5);
        // A neighbouring voucher of the same type, branch, letter and day. Its 2 lines would raise
        // the counts if the number were not part of the selection.
        linea("FC", "0001", "00001235", "A", 13, 2024, dia, "1101", 7, 0);
        linea("FC", "0001", "00001235", "A", 13, 2024, dia, "4101", 0, 7);
        // With period 0 an entry is not told apart from its voucher: entries 20 and 21 have 2
        // lines each, yet both previews show all 4.
        linea("ND", "0002", "00000077", "B", 20, 0, dia, "1101", 1, 0);
        linea("ND", "0002", "00000077", "B", 20, 0, dia, "4101", 0, 1);
        linea("ND", "0002", "00000077", "B", 21, 0, dia, "1101", 2, 0);
        linea("ND", "0002", "00000077", "B", 21, 0, dia, "4101", 0, 2);
        // Entries 30 and 31 have one line each and a null period, so "2,2" in the cases shows that
        // null widens the selection as 0 does.
        linea("NC", "0003", "00000001", "C", 30, QVariant(), dia, "1101", 3, 0);
        linea("NC", "0003", "00000001", "C", 31, QVariant(), dia, "4101", 0, 3);
        auto& c = session().gDB->gCnn();
        // Belongs to account 4101 on the day of entry 10 with the same credit of 100; contenido()
        // looks for its cost centre in the printed text.
        c.executeBound("INSERT INTO AC_CUENTASDIARIO_CCOSTO (CUENTA, CCOSTO, FECHA, DEBE, HABER) VALUES (?, ?, ?, ?, ?)",
                       {"4101", "VENTAS-01", dia, 0, 100});
        QVERIFY(c.errors().isEmpty());
        ModGlobal::gImpresion().setRutaAplicacion(QT_TESTCASE_SOURCEDIR "/../src/printing/reports/plantillas/");
    }
    // Previews outlive the print call, so those left open would be counted by the next case.
    void cleanup() { tvtest::cerrarVistas(); }

    // clang-format off
    void entradas_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<bool>("ccosto");
        QTest::addColumn<QString>("filas");   // rows of each preview, smallest first
        QTest::addColumn<QString>("plantilla");
        QTest::newRow("dos asientos en la fecha") << "FC" << "000100001234A" << "09/07/2024" << false << "2,3" << "Asientos.rpt";
        QTest::newRow("fecha ISO") << "FC" << "000100001234A" << "2024-07-09" << false << "2,3" << "Asientos.rpt";
        QTest::newRow("ninguno en la fecha") << "FC" << "000100001234A" << "11/07/2024" << false << "" << "";
        QTest::newRow("sin fecha: los de todas las fechas") << "FC" << "000100001234A" << "" << false << "2,2,3" << "Asientos.rpt";
        QTest::newRow("periodo 0: cada uno muestra el comprobante entero")
            << "ND" << "000200000077B" << "09/07/2024" << false << "4,4" << "Asientos.rpt";
        QTest::newRow("periodo vacio cuenta como 0") << "NC" << "000300000001C" << "09/07/2024" << false << "2,2" << "Asientos.rpt";
        // The row counts stay at "2,3" with cost centres on: they change the template, not the
        // number of entry lines.
        QTest::newRow("centro de costo") << "FC" << "000100001234A" << "09/07/2024" << true << "2,3" << "AsientoCCosto.rpt";
    }
    // clang-format on
    void entradas() {
        QFETCH(QString, tc);
        QFETCH(QString, id);
        QFETCH(QString, fecha);
        QFETCH(bool, ccosto);
        QFETCH(QString, filas);
        QFETCH(QString, plantilla);
        ModGlobal::ImprimirAsientosCpte(tc, id, fecha, ccosto);
        QCOMPARE(filasVistas(), filas);
        // No preview means an empty list, not a list holding an empty name, hence the separate
        // branch.
        QCOMPARE(plantillasVistas(), plantilla.isEmpty() ? QStringList() : QStringList{plantilla});
        QCOMPARE(ModGlobal::gImpresion().Destino(), ModGlobal::gImpresion().DestinoPantalla());
    }

    // What the previews show: the company, the entry's lines and, on the cost-centre layout,
    // the cost centres of its accounts.
    void contenido() {
        ModGlobal::ImprimirAsientosCpte("FC", "000100001234A", "09/07/2024", true);
        QCOMPARE(vistas().size(), 2);
        for (VistaPrevia* v : vistas()) {
            // Of the two previews only the one with 2 rows is entry 10; entry 11 has 3 and is
            // passed over. The text must then lack "Asiento 11", which proves that a preview holds
            // its own entry alone.
            if (v->reporte().datos().filas.size() != 2) continue;
            const QString pdf = m_dir.filePath("asiento.pdf");
            v->reporte().exportarPdf(pdf);
            const QString t = tvtest::textoPdf(pdf);
            QVERIFY2(t.contains("D'Angelo SA") && t.contains("Asiento 10") && t.contains("Linea 4101") &&
                         t.contains("C. Costo VENTAS-01") && !t.contains("Asiento 11"),
                     qPrintable(t));
        }
    }

    // The narrow layout, and the period as the caller hands it.
    // clang-format off
    void unAsiento_data() {
        QTest::addColumn<QVariant>("periodo");
        QTest::addColumn<bool>("ccosto");
        QTest::addColumn<bool>("angosto");
        QTest::addColumn<int>("filas");
        QTest::addColumn<QString>("plantilla");
        QTest::newRow("papel de 80 mm") << QVariant("2024") << false << true << 3 << "Asientos_80mm.rpt";
        // When both layouts are asked for, the cost-centre one wins over the narrow one.
        QTest::newRow("centro de costo antes que 80 mm") << QVariant("2024") << true << true << 3 << "AsientoCCosto.rpt";
        // Without a usable period the entry number no longer limits the rows: 2 + 3 + 2 = 7, the
        // lines of entries 10, 11 and 12.
        QTest::newRow("periodo no numerico: todo el comprobante") << QVariant("abc") << false << false << 7 << "Asientos.rpt";
        QTest::newRow("periodo nulo: todo el comprobante") << QVariant() << false << false << 7 << "Asientos.rpt";
    }
    // clang-format on
    void unAsiento() {
        QFETCH(QVariant, periodo);
        QFETCH(bool, ccosto);
        QFETCH(bool, angosto);
        QFETCH(int, filas);
        QFETCH(QString, plantilla);
        // The blanks around 11 are deliberate: the entry is still found, and the numeric period
        // 2024 narrows the rows to its 3 lines.
        ast::ImprimirAsiento("FC", "0001", "00001234", "A", "7", " 11 ", periodo, ccosto, true, angosto);
        QCOMPARE(vistas().size(), 1);
        QCOMPARE(int(vistas().first()->reporte().datos().filas.size()), filas);
        QCOMPARE(vistas().first()->reporte().plantilla().nombre, plantilla);
    }

    void fechaInvalida() {
        // February has no day 31, so the call raises error 13 with the offending text in its
        // description, and does so before a preview opens.
        const QString e = tvtest::errorDe([] { ModGlobal::ImprimirAsientosCpte("FC", "000100001234A", "31/02/2024", false); });
        QVERIFY2(e.startsWith("13: ") && e.contains("31/02/2024"), qPrintable(e));
        QCOMPARE(vistas().size(), 0);
    }
};

TV_DB_TEST(TstAsientos)
#include "tst_asientos.moc"
