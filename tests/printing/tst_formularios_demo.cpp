// The forms shipped with the program print the demo company's vouchers as a reprint from the
// card does: the work table prepared, the report chosen by type, each copy's PDF read back.
#include "support/tvtest.h"
#include "support/testdb.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "printing/reports/tvprint2.h"
#include "printing/vouchers/auxcomprobantes.h"
#include "printing/vouchers/imprimircomprobante.h"
#include "printing/reportes_fixture.h"
#include "printing/demo_fixture.h"
#include <QCoreApplication>
#include <QLocale>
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

private slots:
    void initTestCase() {
        m_locale = QLocale();
        QCOMPARE(tvtest::abrirEmpresaDemo(m_db), QString());
        // The station's key, as the start-up sets it: payments select their work rows by it.
        session().gClavePuesto = session().gEquipo->machineName().toUpper() + '|' + session().gEquipo->userName().toUpper();
        // Every voucher type to the mail destination, one copy: each print leaves one PDF here.
        QVERIFY(sql("DELETE FROM TA_CONFIG_IMP_CPTE"));
        for (const char* tc : {"FC", "OT", "NP", "PR", "TK", "PE", "CB", "OPG", "PG"})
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
        QTest::newRow("invoice B") << "FC" << "000100000001B" << "" << QStringList{"FACTURA", "COD. 06", "Flete a obra"} << QStringList{};
        QTest::newRow("invoice A") << "FC" << "000100000002A" << "" << QStringList{"FACTURA", "COD. 01", "Asesoramiento tecnico"}
                                   << QStringList{};
        QTest::newRow("work order") << "OT" << "000100000010X" << "" << QStringList{"ORDEN DE TRABAJO", "Diagnostico", "Reparacion"}
                                    << QStringList{};
        QTest::newRow("order note") << "NP" << "000100000040X" << ""
                                    << QStringList{"NOTA DE PEDIDO", "Martillo carpintero 500 g", "Destornillador plano 6 mm"}
                                    << QStringList{"Latex"};
        QTest::newRow("budget") << "PR" << "000100000050X" << "" << QStringList{"PRESUPUESTO", "Latex interior blanco 20 l"}
                                << QStringList{"Destornillador"};
        QTest::newRow("ticket") << "TK" << "000100000060B" << "" << QStringList{"TIQUE", "Destornillador plano 6 mm"}
                                << QStringList{"Martillo"};
        QTest::newRow("order") << "PE" << "000100000070X" << "" << QStringList{"PEDIDO", "Latex interior blanco 20 l", "Demo Comercial S.A."}
                               << QStringList{"Martillo"};
        QTest::newRow("payment order") << "OPG" << "000100000030X" << "" << QStringList{"ORDEN DE PAGO", "Cancela FCC A 0003-00001234"}
                                       << QStringList{};
        QTest::newRow("payment") << "PG" << "000100000031X" << "" << QStringList{"PAGO", "Pago a cuenta"} << QStringList{"Cancela"};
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
        m_pdfs.clear();
        msgbox::clearShown();
        msgbox::setHandler([](const msgbox::Shown& c) { return msgbox::defaultAnswer(c.style); });
        QString tipo = tc;
        QVERIFY(ModGlobal::GeneraAuxiliarComprobantes(tipo, id.left(4), id.mid(4, 8), id.right(1), "0", 3, {}, {}, {}, {}, {}, {},
                                                      {}, false));
        QStringList orden{QString()};
        QString formula;
        int destino = -1;
        bool contable = false;
        ModGlobal::ImprimirComprobante(tc, id, "0", clave, orden, formula, {QString()}, destino, false, QString(), QString(),
                                       contable, false);
        QStringList cajas;
        for (const auto& c : msgbox::shown()) cajas << c.prompt;
        QVERIFY2(cajas.isEmpty(), qPrintable(cajas.join("\n")));
        QVERIFY(!m_pdfs.isEmpty());
        const QString t = tvtest::textoPdf(m_pdfs.first());
        for (const QString& s : textos) QVERIFY2(t.contains(s), qPrintable(s + " no esta en:\n" + t));
        for (const QString& s : ausentes) QVERIFY2(!t.contains(s), qPrintable(s + " esta en:\n" + t));
    }
};

TV_DB_TEST(TstFormulariosDemo)
#include "tst_formularios_demo.moc"
