// The demo company's vouchers, prepared for printing as the program does it.
#include "support/tvtest.h"
#include "support/testdb.h"
#include "printing/filas_aux.h"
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
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        const QString demogen = QCoreApplication::applicationDirPath() + "/../tools/demogen/demogen";
        QVERIFY2(QFile::exists(demogen), qPrintable("build demogen first: " + demogen));
        QProcess p;
        p.start(demogen, {"--database", m_db.connectionText(), "--accounts", "5"});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        installSession();
        session().gDB->OpenServerADODB(false, 3, m_db.connectionText(), false, false);
        QVERIFY(session().gDB->gOpenFlag);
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

    // The demo invoice's report files, from the program folder into the report cache.
    void reportesDeLaFactura() {
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + "/prog");
        QDir().mkpath(dir.path() + "/tmp");
        for (const QString& n : {"FC-B", "FC-B-DUPLICADO"}) {
            QFile f(dir.path() + "/prog/" + n + ".rpt");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(n.toUtf8());
        }
        const QByteArray tmpdir = qgetenv("TMPDIR");
        setCarpetaPrograma(dir.path() + "/prog/");
        qputenv("TMPDIR", (dir.path() + "/tmp").toLocal8Bit());
        QStringList archivos(4);
        const QString r = ModGlobal::NombreReporte("FC-B", "", &archivos, "000100000001B");
        setCarpetaPrograma(QString());
        if (tmpdir.isNull()) qunsetenv("TMPDIR"); else qputenv("TMPDIR", tmpdir);
        QStringList contenidos;
        for (const QString& a : QStringList{r} + archivos) {
            QVERIFY2(a.startsWith(dir.path() + "/tmp/KRX_RPT_CACHE/"), qPrintable(a));
            QFile f(a);
            QVERIFY(f.open(QIODevice::ReadOnly));
            contenidos << QString::fromUtf8(f.readAll());
        }
        QCOMPARE(contenidos, (QStringList{"FC-B", "FC-B", "FC-B-DUPLICADO", "FC-B-DUPLICADO", "FC-B-DUPLICADO"}));
    }
};

TV_DB_TEST(TstAuxComprobantesDemo)
#include "tst_auxcomprobantes_demo.moc"
