// The mail routines' shared files: the style sheet, the footer, temporary names, the temporary
// export file, HTML bodies and colours, and the Outlook route's files and process reading.
#include "common/config_fixture.h"
#include "lookup/archivos.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "platform/runtimeerror.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

using namespace tv;

namespace {

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

} // namespace

class TstEmailAux : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        // Every temporary file of the mail routines lands in TMP when TEMP is set.
        qputenv("TEMP", dir.path().toLocal8Bit());
        qputenv("TMP", dir.path().toLocal8Bit());
        QVERIFY(company.open());
    }
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION", "TA_CLASIFICACIONES"});
        msgbox::stopScripting();
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
    }

    // The session goes with this class's company (its database is dropped after the class).
    void cleanupTestCase() { installSession(); }

    void carpetaTemporalEsTmp() {
        QCOMPARE(eMailAux::carpetaTemporal(), QDir(dir.path()).absolutePath() + "/");
        QCOMPARE(FrmEnviar::GetWindowsTempFolder(), eMailAux::carpetaTemporal());
    }

    // The fixed lines, one line per classification with a colour (none for a null colour), in the
    // suite's code page with CR LF.
    void estiloCSS() {
        company.exec("INSERT INTO TA_CLASIFICACIONES (CODIGO, DESCRIPCION, Color) VALUES "
                     "('3', 'Rojo', 255), ('VIP', 'Azul', 16711680), ('N', 'Sin color', NULL)");
        QTemporaryDir destino;
        eMailAux::GenerarEstiloCSS(destino.path());
        const QString ruta = destino.path() + "/Style_DuzaZURI.css";
        QCOMPARE(eMailAux::rutaEstiloCSS(), ruta);
        const QString esperado = QString::fromUtf8(leer(QStringLiteral(TV_FIXTURES_MAIL "/estilo_clasificaciones.css")));
        QStringList lineas = esperado.split('\n');
        if (lineas.last().isEmpty()) lineas.removeLast();
        QCOMPARE(lineas.size(), 35);
        const QByteArray bytes = leer(ruta);
        QCOMPARE(bytes, aWindows1252(lineas.join("\r\n") + "\r\n"));
        // "página" and "navegación" take one byte per letter.
        QVERIFY(bytes.contains("p\xE1gina"));
    }
    void estiloSinClasificaciones() {
        QTemporaryDir destino;
        eMailAux::GenerarEstiloCSS(destino.path() + "/");
        QCOMPARE(leer(destino.path() + "/Style_DuzaZURI.css").count("\r\n"), 33);
    }
    // The sheet closes the temporary export file (and nothing else): the export is complete on
    // disk afterwards.
    void estiloCierraElArchivoTemporal() {
        QString ext = "txt", ruta;
        GenTmp(1, "primera", ext, ruta);
        QTemporaryDir destino;
        eMailAux::GenerarEstiloCSS(destino.path());
        QCOMPARE(leer(ruta), QByteArray("primera\r\r\n"));
        GenTmp(2, "tarde", ext, ruta); // nothing open any more: nothing written
        QCOMPARE(leer(ruta), QByteArray("primera\r\r\n"));
    }

    // clang-format off
    void colorAHtml_data() {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("html");
        QTest::newRow("negro") << "0" << "#000000";
        QTest::newRow("rojo") << "255" << "#FF0000";
        QTest::newRow("verde") << "65280" << "#00FF00";
        QTest::newRow("azul") << "16711680" << "#0000FF";
        QTest::newRow("blanco") << "16777215" << "#FFFFFF";
        QTest::newRow("256") << "256" << "#000100";
        QTest::newRow("mas de seis cifras") << "285212927" << "#FF0000";
    }
    // clang-format on
    void colorAHtml() {
        QFETCH(QString, color);
        QFETCH(QString, html);
        QCOMPARE(eMailAux::ColorAHtml(color), html);
        QCOMPARE(FrmEnviar::ColorARGB(color), html);
    }
    void colorQueNoEsNumero() { QVERIFY_THROWS_EXCEPTION(RuntimeError, eMailAux::ColorAHtml("rojo")); }

    void textoAHtml() {
        QString t = "Hola\r\nmundo\r\n";
        QCOMPARE(eMailAux::TextoAHtml(t), QString("<HTML><BODY>Hola<BR>\nmundo<BR>\n</BODY></HTML>"));
        QCOMPARE(t, QString("Hola<BR>\nmundo<BR>\n"));
        // A second pass finds no CR left, and wraps again.
        QCOMPARE(eMailAux::TextoAHtml(t), QString("<HTML><BODY>Hola<BR>\nmundo<BR>\n</BODY></HTML>"));
        // The body may carry a link on purpose: markup passes untouched.
        QString enlace = "<a href='x'>aqui</a>";
        QVERIFY(eMailAux::TextoAHtml(enlace).contains("<a href='x'>aqui</a>"));
    }

    // clang-format off
    void pieDePagina_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("linea6");
        QTest::newRow("sin nombre") << QString() << "<B> </B><BR>";
        QTest::newRow("con marcas") << "Perez & Hijos <SRL>" << "<B>Perez &amp; Hijos &lt;SRL&gt;</B><BR>";
        QTest::newRow("acento") << "Distribuidora Córdoba" << "<B>Distribuidora Córdoba</B><BR>";
    }
    // clang-format on
    void pieDePagina() {
        QFETCH(QString, nombre);
        QFETCH(QString, linea6);
        if (!nombre.isNull()) company.cfg("NOMBRE", nombre);
        const QString ruta = GeneraArchivoPie();
        QCOMPARE(ruta, eMailAux::carpetaTemporal() + "PiePag.htm");
        const QStringList esperado = {"<HTML>", "<HEAD>", "</HEAD>", "<BODY>",  "<BR>",
                                      linea6,   "<BR>",   "<BR>",    "</BODY>", "</HTML>"};
        QCOMPARE(leer(ruta), aWindows1252(esperado.join("\r\n") + "\r\n"));
    }

    // Time-stamp names keep their hhmmss and never repeat; a file of someone else's is never
    // deleted, one handed out before is.
    void archivoTemporal() {
        QString a = "PDF", b = ".PDF";
        const QString r1 = eMailAux::ArchivoTemporal(QString(), a);
        const QString r2 = eMailAux::ArchivoTemporal(QString(), b);
        QCOMPARE(a, QString(".PDF"));
        QVERIFY(r1 != r2);
        const QRegularExpression forma("/\\d{6}(_\\d+)?\\.PDF$");
        QVERIFY2(forma.match(r1).hasMatch(), qPrintable(r1));
        QVERIFY2(forma.match(r2).hasMatch(), qPrintable(r2));

        QString ext = "txt";
        const QString ajeno = eMailAux::carpetaTemporal() + "ajeno.txt";
        {
            QFile f(ajeno);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("de otro");
        }
        const QString r3 = eMailAux::ArchivoTemporal("ajeno", ext);
        QVERIFY(r3 != ajeno);
        QCOMPARE(leer(ajeno), QByteArray("de otro"));

        const QString propio = eMailAux::ArchivoTemporal("propio", ext);
        {
            QFile f(propio);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("viejo");
        }
        QCOMPARE(eMailAux::ArchivoTemporal("propio", ext), propio);
        QVERIFY(!QFile::exists(propio));
    }

    // Line ends by kind of file, the operations' order, and nothing left open behind.
    // clang-format off
    void genTmp_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QByteArray>("fin");
        QTest::newRow("texto") << "export.txt" << QByteArray("\r\r\n");
        QTest::newRow("planilla") << "export.XLS" << QByteArray("\r\n");
    }
    // clang-format on
    void genTmp() {
        QFETCH(QString, ruta);
        QFETCH(QByteArray, fin);
        QString ext = "csv", r = dir.path() + "/" + ruta;
        GenTmp(1, "uno", ext, r);
        QCOMPARE(ext, QString(".csv"));
        QCOMPARE(r, dir.path() + "/" + ruta);
        GenTmp(2, "dos", ext, r);
        GenTmp(5, QString(), ext, r);
        QCOMPARE(leer(r), "uno" + fin + "dos" + fin);
        QString actual;
        GenTmp(6, QString(), ext, actual);
        QCOMPARE(actual, r);
        GenTmp(4, QString(), ext, r);
        QVERIFY(!QFile::exists(r));
    }
    void genTmpSinArchivoAbierto() {
        QString ext = "txt", r = "como estaba";
        GenTmp(2, "nada", ext, r);
        QCOMPARE(r, QString("como estaba"));
    }
    void genTmpCrearDosVeces() {
        QString ext = "txt", primero, segundo;
        GenTmp(1, "   ", ext, primero);
        QCOMPARE(leer(primero), QByteArray());
        GenTmp(2, "linea", ext, primero);
        GenTmp(1, "otro", ext, segundo);
        QVERIFY(primero != segundo);
        QVERIFY2(QFileInfo(primero).fileName().contains(QRegularExpression("^\\d{6}")), qPrintable(primero));
        // The first file was closed, complete, when the second was made.
        QCOMPARE(leer(primero), QByteArray("linea\r\r\n"));
        GenTmp(5, QString(), ext, segundo);
    }

    void tempFilePath() {
        const QString a = FrmEnviar::TempFilePath("orvolum_outlook_send", "log");
        const QString b = FrmEnviar::TempFilePath("orvolum_outlook_send", ".log");
        const QRegularExpression forma("^" + QRegularExpression::escape(eMailAux::carpetaTemporal()) +
                                       "orvolum_outlook_send_\\d{8}_\\d{6}_\\d{1,7}\\.log$");
        QVERIFY2(forma.match(a).hasMatch(), qPrintable(a));
        QVERIFY2(forma.match(b).hasMatch(), qPrintable(b));
    }
    void archivosDelOutlook() {
        const QString cuerpo = dir.path() + "/cuerpo.html";
        FrmEnviar::SaveUtf8(cuerpo, "viejo contenido largo");
        FrmEnviar::SaveUtf8(cuerpo, "Señor\r\nlínea");
        QCOMPARE(leer(cuerpo), QByteArray("\xEF\xBB\xBF") + QString("Señor\r\nlínea").toUtf8());
        const QString log = dir.path() + "/nuevo.log";
        FrmEnviar::AppendLogFile(log, "OK - enviado.");
        FrmEnviar::AppendLogFile(log, "otra");
        const QList<QByteArray> lineas = leer(log).split('\n');
        QCOMPARE(lineas.size(), 3);
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| OK - enviado\\.\r$")
                    .match(QString::fromLatin1(lineas[0]))
                    .hasMatch());
        QVERIFY_THROWS_EXCEPTION(RuntimeError, FrmEnviar::SaveUtf8(dir.path() + "/no/existe/x.html", "x"));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, FrmEnviar::AppendLogFile(dir.path() + "/no/existe/x.log", "x"));
    }

    // A silent program does not hold the call; once it ends, a last line without its break is
    // read too, and what each stream wrote goes to its own text.
    void leerSalidaProceso() {
        QProcess p;
        p.start("/bin/sh", {"-c", "printf 'uno\\n'; printf 'error\\n' >&2; read x; printf 'dos\\ntres'"});
        QVERIFY(p.waitForStarted());
        QString salida = "antes\r\n", errores;
        QTRY_VERIFY_WITH_TIMEOUT((FrmEnviar::LeerSalidaProceso(p, salida, errores), salida.contains("uno")), 10000);
        QElapsedTimer t;
        t.start();
        FrmEnviar::LeerSalidaProceso(p, salida, errores); // the program waits on its input: nothing new
        QVERIFY2(t.elapsed() < 2000, "the call waited for a silent program");
        QCOMPARE(salida, QString("antes\r\nuno\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT((FrmEnviar::LeerSalidaProceso(p, salida, errores), errores), QString("error\r\n"), 10000);
        p.write("\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(10000));
        FrmEnviar::LeerSalidaProceso(p, salida, errores);
        QCOMPARE(salida, QString("antes\r\nuno\r\ndos\r\ntres\r\n"));
        QCOMPARE(errores, QString("error\r\n"));
    }
    void leerSalidaDeProgramaMudo() {
        QProcess p;
        p.start("/bin/sh", {"-c", "exit 0"});
        QVERIFY(p.waitForFinished(10000));
        QString salida, errores;
        FrmEnviar::LeerSalidaProceso(p, salida, errores);
        QCOMPARE(salida, QString());
        QCOMPARE(errores, QString());
    }
};
TV_DB_TEST(TstEmailAux)
#include "tst_emailaux.moc"
