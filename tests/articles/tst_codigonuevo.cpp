// A new article's code: the free-code search over the stored codes, and two stations saving new
// articles at the same time on one company.
#include "articulos_fixture.h"
#include "accounts/card/propagacion.h"
#include "data/db_dll.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <cstdio>

using namespace tv;
using tvtest::fit;

namespace {

// The second station is this test program run again on the same company: the connection text
// travels in this variable, and the function estacion() is what it runs.
const char* const kEstacion = "TV_TEST_ESTACION_ARTICULOS";
constexpr int kAltasPorEstacion = 25;

QString barraDe(int estacion, int i) { return QString::number(7790000000000LL + estacion * 100000LL + i); }

// Saves the station's articles one after another; each new code is written to `codigos`.
// The first failure ends the run with its messages.
bool grabarEstacion(FrmArtAlta& f, int estacion, QStringList& codigos, QString& error) {
    for (int i = 0; i < kAltasPorEstacion; ++i) {
        f.inicializa();
        f.caja("Codigo")->setText(barraDe(estacion, i));
        f.caja("Descripcion")->setText(QString("Estacion %1 articulo %2").arg(estacion).arg(i));
        f.caja("Precio")->setText("10");
        f.caja("IdUnidad")->setText("UN");
        f.AltaArticulos();
        if (f.HayError) {
            for (const auto& m : msgbox::shown()) error += m.prompt + '\n';
            return false;
        }
        codigos << f.CodArtNuevo;
    }
    return true;
}

} // namespace

class TstCodigoNuevo : public QObject {
    Q_OBJECT
    tvtest::EmpresaArticulos e;
    const bool hija = qEnvironmentVariableIsSet(kEstacion);

private slots:
    void initTestCase() { QVERIFY(e.initTestCase()); }
    void init() {
        if (hija) return;
        QVERIFY(e.init());
        instalarServiciosArticulo(nullptr);
        instalarPropagacionFicha(std::make_unique<PropagacionFicha>());
    }
    void cleanup() {
        if (hija) return;
        instalarPropagacionFicha(nullptr);
        e.cleanup();
    }

    // The search walks the blank-first codes above 1 in the table's order: the number after the
    // last one that its successor follows.
    // clang-format off
    void codigoLibre_data() {
        QTest::addColumn<QStringList>("codigos");   // stored as written
        QTest::addColumn<QString>("barraDe10");     // the barcode of the article "10", when it has one
        QTest::addColumn<QString>("columna");       // the barcode's column
        QTest::addColumn<QString>("libre");         // the code the search gives for an incoming "77"
        auto f25 = [](const QStringList& l) {
            QStringList out;
            for (const QString& c : l) out << fit(c, 25);
            return out;
        };
        QTest::newRow("no codes: the incoming code stays") << QStringList{} << "" << "" << "77";
        QTest::newRow("only 1 is not listed") << f25({"1"}) << "" << "" << "77";
        QTest::newRow("only letters: nothing numbered") << f25({"MAR001", "LAT004"}) << "" << "" << "77";
        QTest::newRow("no gap: after the last") << f25({"1", "2", "3", "4"}) << "" << "" << "5";
        QTest::newRow("a gap") << f25({"2", "3", "5", "6"}) << "" << "" << "4";
        QTest::newRow("counting starts at the lowest") << f25({"5", "6", "9"}) << "" << "" << "7";
        QTest::newRow("letter codes between are passed by") << f25({"28", "29", "2A", "30", "32"}) << "" << "" << "31";
        QTest::newRow("zero-filled codes count as numbers") << f25({"0002", "0003", "0005"}) << "" << "" << "4";
        QTest::newRow("a left-aligned code is not listed but takes its number: highest plus 1")
            << f25({"2", "3"}) + QStringList{"4"} << "" << "" << "5";
        QTest::newRow("a number another article answers to as barcode: highest plus 1")
            << f25({"2", "3", "10"}) << fit("4", 25) << "CodigoBarra" << "11";
        QTest::newRow("as carton barcode") << f25({"2", "3", "10"}) << fit("4", 25) << "CODIGOBARRADUN" << "11";
        QTest::newRow("as a unit's barcode") << f25({"2", "3", "10"}) << fit("4", 25) << "CODIGOBARRA3" << "11";
        QTest::newRow("a barcode stored left-aligned is another code") << f25({"2", "3", "10"}) << "4" << "CodigoBarra" << "4";
        // Where the walk stops: it pairs each code with the next one in the table's order, so a
        // gap anywhere, the first of several, or none at all each give their own answer.
        QTest::newRow("1 missing below the lowest is no gap") << f25({"1", "3", "4"}) << "" << "" << "5";
        QTest::newRow("the first of several gaps") << f25({"2", "4", "6", "7"}) << "" << "" << "3";
        QTest::newRow("a gap just before the last") << f25({"2", "3", "4", "6"}) << "" << "" << "5";
        QStringList largo;
        for (int n = 2; n <= 300; ++n)
            if (n != 250) largo << QString::number(n);
        QTest::newRow("a gap after a long run") << f25(largo) << "" << "" << "250";
        QTest::newRow("a lettered code in the gap does not fill it") << f25({"2", "3", "A4", "5"}) << "" << "" << "4";
        QTest::newRow("lettered codes after the last number") << f25({"2", "3", "A1", "B2"}) << "" << "" << "4";
        QTest::newRow("a number too long to count is passed by") << f25({"1234567890123456789"}) << "" << "" << "77";
        QTest::newRow("a code with fewer blanks sorts after the wide ones")
            << f25({"2", "3"}) + QStringList{"   9"} << "" << "" << "4";
    }
    // clang-format on
    void codigoLibre() {
        if (hija) QSKIP("second station");
        QFETCH(QStringList, codigos);
        QFETCH(QString, barraDe10);
        QFETCH(QString, columna);
        QFETCH(QString, libre);
        QVERIFY(e.company.exec("DELETE FROM V_MA_ARTICULOS"));
        for (const QString& c : codigos) {
            const QString barra = c.trimmed() == "10" && !barraDe10.isEmpty() ? "'" + barraDe10 + "'" : "NULL";
            QVERIFY(e.company.exec(QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, %3) VALUES ('%1', 'x', %2)")
                                       .arg(c, barra, columna.isEmpty() ? QString("CodigoBarra") : columna)));
        }
        QString codigo = "77";
        frmArtAlta().BuscarCodigoLibre(codigo);
        QCOMPARE(codigo, libre);
        QVERIFY2(e.mensajes().isEmpty(), qPrintable(e.mensajes().join('\n')));
    }

    // The next code: the highest number plus 1 at its own width, or the free-code search's answer
    // when some code (in any form) is that number already.
    // clang-format off
    void codigoNuevo_data() {
        QTest::addColumn<QStringList>("codigos");   // stored as written
        QTest::addColumn<QString>("nuevo");
        QTest::newRow("no codes") << QStringList{} << "1";
        QTest::newRow("only letters") << QStringList{fit("MAR001", 25)} << "1";
        QTest::newRow("after the highest") << QStringList{fit("1", 25), fit("2", 25), fit("3", 25)} << "4";
        QTest::newRow("zero-filled") << QStringList{fit("00123", 25)} << "00124";
        QTest::newRow("one digit more") << QStringList{fit("999", 25)} << "1000";
        QTest::newRow("a letter code above is passed by") << QStringList{fit("7", 25), fit("A8", 25)} << "8";
        QTest::newRow("several non-numbers above are passed by")
            << QStringList{fit("7", 25), fit("12X", 25), fit("A8", 25), fit("b9", 25), "-3", fit("-4", 25)} << "8";
        QTest::newRow("the next number taken by a left-aligned code") << QStringList{fit("5", 25), "6"} << "7";
        QTest::newRow("the next number taken, with a gap below")
            << QStringList{fit("2", 25), fit("4", 25), "5"} << "3";
    }
    // clang-format on
    void codigoNuevo() {
        if (hija) QSKIP("second station");
        QFETCH(QStringList, codigos);
        QFETCH(QString, nuevo);
        QVERIFY(e.company.exec("DELETE FROM V_MA_ARTICULOS"));
        for (const QString& c : codigos)
            QVERIFY(e.company.exec(QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('%1', 'x')").arg(c)));
        QCOMPARE(frmArtAlta().codigoNuevo(), fit(nuevo, 25));
        QVERIFY2(e.mensajes().isEmpty(), qPrintable(e.mensajes().join('\n')));
    }

    // The highest number is read from the index that holds only the numbered codes: its last
    // entry, not a walk past every lettered code nor (on a planner that cannot tell how many
    // codes are numbers) a read of the whole table. An engine uses that index only for the
    // condition it was made with, so a change to either text shows here.
    void elMaximoSaleDelIndice() {
        if (hija) QSKIP("second station");
        QVERIFY(e.company.exec("DELETE FROM V_MA_ARTICULOS"));
        for (const QString& c : {fit("7", 25), fit("8", 25), fit("A9", 25), QString("12")})
            QVERIFY(e.company.exec(QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('%1', 'x')").arg(c)));
        db::Connection& c = session().gDB->gCnn();
        QStringList lecturas;
        // (The window sends its statements already written for the backend.)
        db::setBatchObserverWithValues([&](const QString& sql, const QVariantList&, bool nativa) {
            if (sql.contains("V_MA_ARTICULOS")) lecturas << (nativa ? sql : c.rewrite(sql).join(';'));
        });
        const QString nuevo = frmArtAlta().codigoNuevo();
        db::setBatchObserverWithValues({});
        QCOMPARE(nuevo, fit("9", 25));
        QVERIFY(!lecturas.isEmpty());
        const bool pg = c.backend() == db::Backend::PostgreSQL;
        // (A table of four rows is read whole on PostgreSQL unless told not to.)
        if (pg) c.executeNative("SET enable_seqscan = off");
        auto rs = c.executeNative((pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + lecturas.first());
        QStringList plan;
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) plan << rs->value(rs->fieldCount() - 1).toString();
        if (pg) c.executeNative("RESET enable_seqscan");
        QVERIFY2(plan.join('\n').contains("IX_V_MA_ARTICULOS_NUMERADOS"), qPrintable(lecturas.first() + "\n" + plan.join('\n')));
    }

    // Two stations save new articles at once: every save succeeds, no code is given twice, and
    // each code holds the article its station saved under it.
    void dosEstaciones() {
        if (hija) QSKIP("second station");
        QVERIFY(e.company.exec("DELETE FROM V_MA_ARTICULOS"));
        QVERIFY(e.company.exec(
            QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('%1', 'Base')").arg(fit("100", 25))));
        QProcess otra;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kEstacion, e.company.connectionText());
        otra.setProcessEnvironment(env);
        otra.start(QCoreApplication::applicationFilePath(), {"-class", "TstCodigoNuevo", "estacion"});
        QVERIFY(otra.waitForStarted());
        struct Fin {
            QProcess& p;
            ~Fin() {
                if (p.state() != QProcess::NotRunning) p.kill(), p.waitForFinished();
            }
        } fin{otra};
        // The other station has its window open: both start together.
        QByteArray linea;
        while (linea != "lista" && (otra.canReadLine() || otra.state() == QProcess::Running)) {
            if (otra.canReadLine()) linea = otra.readLine().trimmed();
            else otra.waitForReadyRead(100);
        }
        QCOMPARE(linea, QByteArray("lista"));
        FrmArtAlta& f = e.ventana();
        otra.write("ya\n");
        QStringList aqui;
        QString error;
        const bool ok = grabarEstacion(f, 1, aqui, error);
        QVERIFY(otra.state() == QProcess::NotRunning || otra.waitForFinished(120000));
        const QString salida = QString::fromUtf8(otra.readAllStandardOutput());
        QVERIFY2(ok, qPrintable(error));
        QVERIFY2(otra.exitCode() == 0, qPrintable(salida + QString::fromUtf8(otra.readAllStandardError())));
        QStringList alla;
        for (const QString& l : salida.split('\n'))
            if (l.startsWith("codigo:")) alla << l.mid(7);
        QCOMPARE(alla.size(), kAltasPorEstacion);

        QSet<QString> todos;
        const QList<QPair<int, QStringList>> estaciones{{1, aqui}, {2, alla}};
        for (const auto& [estacion, codigos] : estaciones) {
            for (int i = 0; i < codigos.size(); ++i) {
                const QString c = codigos[i];
                QVERIFY2(!c.trimmed().isEmpty(), "an empty code");
                QVERIFY2(!todos.contains(c), qPrintable("given twice: " + c));
                todos.insert(c);
                QCOMPARE(
                    e.company.scalar(QString("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(c)).toString(),
                    QString("Estacion %1 articulo %2").arg(estacion).arg(i));
            }
        }
        QCOMPARE(e.company.scalar("SELECT COUNT(*) FROM V_MA_ARTICULOS").toLongLong(), 2 * kAltasPorEstacion + 1);
        // The numbering went on from the highest code without holes.
        QCOMPARE(e.company.scalar("SELECT MAX(IDARTICULO) FROM V_MA_ARTICULOS").toString(),
                 fit(QString::number(100 + 2 * kAltasPorEstacion), 25));
    }

    // The second station (run by dosEstaciones in a process of its own).
    void estacion() {
        if (!hija) QSKIP("run by dosEstaciones as the second station");
        installSession();
        DB_Dll& db = *session().gDB;
        db.OpenServerADODB(false, 3, qEnvironmentVariable(kEstacion), false, false);
        QVERIFY(db.gOpenFlag);
        db.gEsAdmin = true;
        session().gUsuarioLogeado = "ADMIN";
        session().gClavePuesto = "PC2|LUIS";
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        instalarServiciosArticulo(nullptr);
        instalarPropagacionFicha(std::make_unique<PropagacionFicha>());
        FrmArtAlta& f = e.ventana();
        std::printf("lista\n");
        std::fflush(stdout);
        char linea[16];
        QVERIFY(std::fgets(linea, sizeof linea, stdin));
        QStringList codigos;
        QString error;
        const bool ok = grabarEstacion(f, 2, codigos, error);
        for (const QString& c : std::as_const(codigos)) std::printf("codigo:%s\n", qPrintable(c));
        std::fflush(stdout);
        QVERIFY2(ok, qPrintable(error));
        descargarFrmArtAlta();
    }
};
TV_DB_TEST(TstCodigoNuevo)

#include "tst_codigonuevo.moc"
