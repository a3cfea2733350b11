// Printing on a queue by name: the private CUPS daemon the test command starts (CUPS_SERVER),
// with a queue that writes each job to a file, read back as the PDF the program sent.
#include "printing/reports/errorreporte.h"
#include "cups_fixture.h"
#include "reportes_fixture.h"
#include <QCoreApplication>
#include <QFileInfo>

using namespace tv::reportes;

// Prints a report on a real CUPS queue and inspects the resulting PDF. initTestCase creates the
// table and a queue whose device is a file, so what reaches the "printer" can be opened
// afterwards; cleanupTestCase deletes the queue. The print test compares the queue's job count
// before and after, then reads text, page count and page size from the file. The remaining tests
// cover an unknown queue and the reduction of a printer text to its queue name.
class TstImpresionCups : public QObject {
    Q_OBJECT
    tvtest::BaseReportes b;
    // m_cola stays empty until initTestCase names the queue, which cleanupTestCase relies on;
    // m_salida is the file the queue writes to.
    QString m_cola, m_salida;

    static QString lp(const QString& programa, const QStringList& args) { return tvtest::lpComando(programa, args); }
    // "-W all" lists finished jobs as well as pending ones, one per line, so the count does not
    // fall when a job completes.
    int trabajos() const { return int(lp("lpstat", {"-W", "all", "-o", m_cola}).split('\n', Qt::SkipEmptyParts).size()); }

private slots:
    void initTestCase() {
        // Without CUPS_SERVER the command-line tools would address the machine's default print
        // server, and the queue would be created there.
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || qEnvironmentVariableIsEmpty("TV_CUPS_PPD"))
            QSKIP("no private CUPS daemon (scripts/cups.sh starts it)");
        QVERIFY(b.abrir());
        QVERIFY(b.exec("CREATE TABLE RP_SOBRE (CODIGO varchar(10) NOT NULL, NOMBRE varchar(60) NULL)"));
        QVERIFY(b.exec("INSERT INTO RP_SOBRE (CODIGO, NOMBRE) VALUES ('1', 'Ferreteria del Centro')"));
        // A second record, so that the selection in imprimeEnLaCola has something to leave out.
        QVERIFY(b.exec("INSERT INTO RP_SOBRE (CODIGO, NOMBRE) VALUES ('2', 'Otra Cuenta')"));
        // One queue per pass and process: the passes of both backends share the daemon.
        m_cola = QStringLiteral("tv_%1_%2").arg(tvtest::backendName()).arg(QCoreApplication::applicationPid());
        m_salida = qEnvironmentVariable("CUPS_DIR") + QStringLiteral("/salida/") + m_cola + QStringLiteral(".pdf");
        // "-E" has to follow "-p": there it enables the queue and makes it accept jobs, while
        // before the name it asks for encryption instead.
        const QString r = lp("lpadmin",
                             {"-p", m_cola, "-v", "file:" + m_salida, "-P", qEnvironmentVariable("TV_CUPS_PPD"), "-E"});
        // Asks the server for the queue's device instead of relying on lpadmin's answer, which is
        // shown if the check fails.
        QVERIFY2(lp("lpstat", {"-v", m_cola}).contains(m_salida), qPrintable(r));
    }
    void cleanupTestCase() {
        // Qt Test calls this even after initTestCase was skipped; then no queue was named and
        // there is nothing to delete.
        if (!m_cola.isEmpty()) lp("lpadmin", {"-x", m_cola});
    }

    // One job per print, the port after the queue's name ignored.
    void imprimeEnLaCola() {
        b.plantilla("sobre.rpt",
                    R"({ "formato": "cliepro-reporte", "pagina": { "tamano": [220, 110], "margenes": [10, 10, 10, 10] },
            "datos": { "tabla": "RP_SOBRE" },
            "secciones": { "detalle": [ { "alto": 90, "nuevaPagina": true, "elementos": [
                { "tipo": "campo", "campo": "RP_SOBRE.NOMBRE", "x": 90, "y": 50, "ancho": 100, "alto": 8,
                  "fuente": { "nombre": "Arial", "tamano": 12 } } ] } ] } })");
        Reporte r(cargarPlantilla("sobre", {b.carpeta()}));
        // Set before leer, so that the records read are already limited to code 1.
        r.setSeleccion("{RP_SOBRE.CODIGO} = '1'");
        r.leer(b.cn());
        // Taken just before printing, so the later check measures the increase and not an absolute
        // number of jobs.
        const int antes = trabajos();
        r.imprimir(m_cola + QStringLiteral(",LPT1:"), QStringLiteral("Sobre"));
        // Printing is asynchronous. The file may already have content while the job is still
        // writing, so the wait also requires one more job in the history and none pending.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo(m_salida).size() > 0 && trabajos() == antes + 1 && lp("lpstat", {"-o", m_cola}).trimmed().isEmpty(), 20000);
        const QString t = tvtest::textoPdf(m_salida);
        QVERIFY2(t.contains("Ferreteria del Centro") && !t.contains("Otra Cuenta"), qPrintable(t));
        QCOMPARE(tvtest::paginasPdf(m_salida), 1);
        // PDF pages are measured in points: 220 mm is about 623.6 points, so the width read back
        // may be off by a fraction and is rounded.
        QCOMPARE(qRound(tvtest::tamanoPdf(m_salida).width()), 220);
    }

    void colaInexistente() {
        b.plantilla("sobre2.rpt", R"({ "formato": "cliepro-reporte", "datos": { "tabla": "RP_SOBRE" },
            "secciones": { "detalle": [ { "alto": 8, "elementos": [ { "tipo": "campo", "campo": "RP_SOBRE.NOMBRE", "ancho": 80, "alto": 6 } ] } ] } })");
        Reporte r(cargarPlantilla("sobre2", {b.carpeta()}));
        r.leer(b.cn());
        // The error must quote the queue name without its " on LPT2:" ending.
        const QString e = tvtest::errorDe([&] { r.imprimir(QStringLiteral("NoEsta on LPT2:")); });
        QVERIFY2(e.startsWith(QString::number(kErrorReporte)) && e.contains("\"NoEsta\""), qPrintable(e));
    }

    // clang-format off
    void nombreDeCola_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("cola");
        QTest::newRow("solo el nombre") << " Laser " << "Laser";
        QTest::newRow("con puerto tras coma") << "Laser,LPT1:" << "Laser";
        // The cut is made at " on ", so blanks within the name itself survive.
        QTest::newRow("con puerto tras on") << "HP LaserJet on Ne01:" << "HP LaserJet";
        QTest::newRow("vacio") << "" << "";
    }
    // clang-format on
    void nombreDeCola() {
        QFETCH(QString, texto);
        QFETCH(QString, cola);
        QCOMPARE(Reporte::nombreCola(texto), cola);
    }
};

TV_DB_TEST(TstImpresionCups)
#include "tst_impresioncups.moc"
