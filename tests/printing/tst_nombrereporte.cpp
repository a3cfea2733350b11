// The report files of a voucher: the choice among TA_REPORTES, the program folder, the business
// unit's and the electronic-invoice folders, and the local copies in the report cache. Every file
// lives in the test's own folders; each holds its own place ("prog/FC-A.rpt") so a result tells
// where it came from.
#include "support/tvtest.h"
#include "common/config_fixture.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include "printing/vouchers/nombrereporte.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

using namespace tv;

namespace {

// One row of eleccion_data: the arguments of NombreReporte and the data it finds. The defaults
// describe the plainest call, an invoice name with no station switch and no voucher id, so a row
// sets only what differs.
struct Eleccion {
    QString nombre = "FC-A";
    QString puesto; // the station switch
    QString id;
    QStringList preparar; // what the case needs, one item a line (see TstNombreReporte::preparar)
};

} // namespace

// QTest::addColumn and QFETCH need the type known to Qt's meta-type system. The macro has to stand
// at global scope, after the type and before its first use.
Q_DECLARE_METATYPE(Eleccion)

class TstNombreReporte : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    // Replaced in init(), so every test and every data row gets its own root; dropping the old
    // object removes its folder from disk.
    std::unique_ptr<QTemporaryDir> m_raiz;
    // The environment as it was before the tests, put back in cleanupTestCase. A null value means
    // the variable was not set, which differs from set but empty.
    QByteArray m_tmpdir, m_user, m_username;
    QString m_base; // the temporary folder before the tests point it into their own folders

    db::Connection& cnn() { return session().gDB->gCnn(); }
    QString raiz() const { return m_raiz->path(); }
    // Follows the TMPDIR that init() sets. describir() recognises a copy by this prefix, so the
    // folder name here must match the one the report code uses.
    QString cache() const { return raiz() + "/tmp/KRX_RPT_CACHE"; }
    QString maquina() const { return session().gEquipo->machineName(); }

    // The errors are cleared first so that those read afterwards belong to this statement. A
    // refused statement gives a warning and false but does not stop the test; when a case ends
    // with an odd result, look for that warning.
    bool exec(const QString& sql, const QVariantList& v) {
        cnn().errors().clear();
        cnn().executeBound(sql, v);
        if (!cnn().errors().isEmpty()) qWarning("%s: %s", qPrintable(sql), qPrintable(cnn().errors().first().description));
        return cnn().errors().isEmpty();
    }
    // Takes its text by value because QString::replace changes it in place. With the root /tmp/r,
    // "@/un1" becomes "/tmp/r/un1".
    QString ruta(QString t) const { return t.replace("@", raiz()).replace("%M", maquina()); }
    // A report file that holds its own place.
    void archivo(const QString& lugar, const QString& contenido = {}) {
        // Without a given content the file holds its own relative place, which describir() reads
        // back. Missing folders are made on the way, and a second call for the same place replaces
        // the content.
        const QString p = raiz() + "/" + lugar;
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((contenido.isEmpty() ? lugar : contenido).toUtf8());
    }
    // An empty field is stored as a database null, not as an empty text. Since c.value() gives an
    // empty text past the end of the list, "rep FC-A;UNO;DOS" leaves Archivo3 and Archivo4 null.
    QVariant nulo(const QString& t) const { return t.isEmpty() ? nullValue() : QVariant(ruta(t)); }
    // "rep NOMBRE;Archivo;Archivo2;Archivo3;Archivo4", "file prog/X.rpt", "cfg CLAVE=valor",
    // "efc TC;IDCOMPROBANTE;yyyy-MM-dd", "un CODIGO;PDV;usaefc;ruta_reporte", "cpte TC;IDCOMPROBANTE;UNegocio",
    // "tipo Codigo;SISTEMA"; "@" is the test's root folder, "%M" the machine's name.
    void preparar(const QStringList& items) {
        // Items are applied in the order written, so that order is also the order in which rows
        // are inserted.
        for (const QString& item : items) {
            // Only the first blank separates the kind from the rest; further blanks belong to the
            // data. "un    1;0001;1;@/un1" therefore stores the code as "   1", four characters
            // wide, and "rep fc-a  ;NOMBRE" keeps the trailing blanks of the name.
            const QString que = item.section(' ', 0, 0), resto = item.section(' ', 1);
            const QStringList c = resto.split(';');
            if (que == "rep")
                exec("INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES (?, ?, ?, ?, ?)",
                     {ruta(c.value(0)), nulo(c.value(1)), nulo(c.value(2)), nulo(c.value(3)), nulo(c.value(4))});
            else if (que == "file") archivo(resto);
            else if (que == "cfg") {
                // The key is expanded as well as the value, so that "%M_RUTA_FORMULARIOS_EFACTURA"
                // becomes a key that starts with the machine's name.
                exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES (?, 'DATOS', ?)",
                     {ruta(resto.section('=', 0, 0)), ruta(resto.section('=', 1))});
                // The session keeps settings in memory; without this a value read earlier would
                // hide the row just inserted.
                session().gCache->olvidarCfg();
            } else if (que == "efc")
                exec("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, Fecha_CPTE) VALUES (?, ?, ?)",
                     {c[0], c[1], QDateTime(QDate::fromString(c[2], Qt::ISODate), QTime(0, 0))});
            else if (que == "un")
                exec("INSERT INTO TA_UNIDADNEGOCIO (codigo, Descripcion, PDV, usaefc, ruta_reporte) VALUES (?, ?, ?, ?, ?)",
                     {c[0], "Unidad", c[1], c[2].toInt(), nulo(c[3])});
            else if (que == "cpte")
                exec("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, UNegocio) VALUES (?, ?, 0, ?)",
                     {c[0], c[1], c[2]});
            else if (que == "tipo")
                exec("INSERT INTO V_TA_CPTE (Codigo, Descripcion, SISTEMA) VALUES (?, 'Tipo', ?)", {c[0], c[1]});
            else QFAIL(qPrintable("unknown item " + item));
        }
    }
    // Where a resolved file came from: "copia:<place>" for a copy in the report cache,
    // "archivo:<place>" for the file itself, "falta:<path>" for a path with no file.
    QString describir(const QString& p) const {
        // The path tells whether the file is a cache copy, the content tells which original it
        // came from. A cache file holding "prog/FC-A.rpt" gives "copia:prog/FC-A.rpt". For a path
        // with no file the random root is cut off, so that expected texts can be constant.
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly)) return "falta:" + QString(p).replace(raiz() + "/", "");
        const QString contenido = QString::fromUtf8(f.readAll());
        return (p.startsWith(cache() + "/") ? "copia:" : "archivo:") + contenido;
    }

private slots:
    void initTestCase() {
        // Everything here is read before the first init() changes the environment. m_base above
        // all: once TMPDIR points into a test's root, QDir::tempPath() would name a folder that
        // goes away with that root.
        m_tmpdir = qgetenv("TMPDIR");
        m_base = QDir::tempPath();
        m_user = qgetenv("USER");
        m_username = qgetenv("USERNAME");
        QVERIFY(m_db.open());
    }
    void cleanupTestCase() {
        // A variable that was not set before is removed again rather than left behind with an
        // empty value.
        auto restore = [](const char* n, const QByteArray& v) {
            if (v.isNull()) qunsetenv(n);
            else qputenv(n, v);
        };
        restore("TMPDIR", m_tmpdir);
        restore("USER", m_user);
        restore("USERNAME", m_username);
        // The program folder last set lies inside m_raiz, which is removed with this object.
        setCarpetaPrograma(QString());
        msgbox::stopScripting();
    }
    void init() {
        // The new root is made under m_base, not under the current TMPDIR, which still points into
        // the previous root; that one is deleted by this very assignment.
        m_raiz = std::make_unique<QTemporaryDir>(m_base + "/tv_reportes_XXXXXX");
        QDir().mkpath(raiz() + "/prog");
        QDir().mkpath(raiz() + "/tmp");
        setCarpetaPrograma(raiz() + "/prog/");
        // The cache lives under the temporary folder, so a fresh TMPDIR means each case starts
        // without copies from the one before.
        qputenv("TMPDIR", (raiz() + "/tmp").toLocal8Bit());
        // The station rows in the cases are keyed "%M|cajero1|..." and are found only while this
        // is the user.
        qputenv("USER", "cajero1");
        QVERIFY(m_db.open());
        m_db.clear({"TA_REPORTES", "V_TA_CPTE", "V_MV_CPTE_ELECTRONICOS", "V_MV_CPTE", "TA_UNIDADNEGOCIO", "TA_CONFIGURACION"});
        // Emptying the tables is not enough: what the session remembers of them from the previous
        // case must go too.
        session().gCache->olvidar();
        // The cases compare the exact number of boxes, so the list starts empty. The handler
        // answers OK at once, so no box waits for an operator.
        msgbox::clearShown();
        msgbox::setHandler([](const msgbox::Shown&) { return int(vbOK); });
    }

    // ---- the choice of the files ----

    // clang-format off
    void eleccion_data() {
        QTest::addColumn<Eleccion>("e");
        QTest::addColumn<QStringList>("esperado");   // result, copies 1 to 4, then the boxes shown
        const QString estacion = "copia:prog/ESTACION.rpt", nombre = "copia:prog/NOMBRE.rpt";
        // The first key joins machine, user and report name; the second is the name alone. Both
        // files exist, so the result shows which row was chosen and not merely which file was
        // there.
        const QStringList filasPuesto{"rep %M|cajero1|FC-A;ESTACION", "rep FC-A;NOMBRE", "file prog/ESTACION.rpt",
                                      "file prog/NOMBRE.rpt"};
        // One variable serves all rows, and each "<< e" stores a copy of its state at that moment.
        // Between two "e = {}" the name, switch and id carry over to the following rows, so a row
        // inserted in between inherits them.
        Eleccion e;
        e.preparar = filasPuesto;
        QTest::newRow("station row over name row") << e << QStringList{estacion, estacion, "c2", "c3", "c4", "0"};
        // Both rows come in one read: the station's wins whatever order they come in, and a name
        // stored in other letters or with trailing blanks is still the name's row.
        e.preparar = {"rep fc-a  ;NOMBRE", "rep %M|CAJERO1|FC-A ;ESTACION", "file prog/ESTACION.rpt", "file prog/NOMBRE.rpt"};
        QTest::newRow("station row stored after the name row") << e << QStringList{estacion, estacion, "c2", "c3", "c4", "0"};
        e.preparar = {"rep fc-a  ;NOMBRE", "file prog/NOMBRE.rpt"};
        // Compare with the station switch row below: here the name row is the second look-up, and
        // the copies it leaves blank are filled with its file instead of staying "c2" to "c4".
        QTest::newRow("name row in other letters and trailing blanks")
            << e << QStringList{nombre, nombre, nombre, nombre, nombre, "0"};
        e.preparar = filasPuesto;
        e.puesto = "EQUIPO|USUARIO";
        // The name is then the first look-up: a copy its row leaves blank keeps the caller's file.
        QTest::newRow("station switch: the name row only") << e << QStringList{nombre, nombre, "c2", "c3", "c4", "0"};
        e = {};
        e.preparar = {"rep FC-A;UNO;DOS", "file prog/UNO.rpt", "file prog/DOS.rpt"};
        // Blank copies of a name row repeat the last file given: UNO;DOS gives UNO for the result
        // and copy 1, then DOS for copies 2, 3 and 4.
        QTest::newRow("copies from a name row") << e
            << QStringList{"copia:prog/UNO.rpt", "copia:prog/UNO.rpt", "copia:prog/DOS.rpt", "copia:prog/DOS.rpt",
                           "copia:prog/DOS.rpt", "0"};
        e.preparar = {"rep %M|cajero1|FC-A;UNO;;TRES", "file prog/UNO.rpt", "file prog/TRES.rpt"};
        // A station row leaves its gaps alone: in UNO;;TRES copies 2 and 4 keep what the caller
        // passed, and TRES goes to copy 3 only.
        QTest::newRow("copies from a station row") << e
            << QStringList{"copia:prog/UNO.rpt", "copia:prog/UNO.rpt", "c2", "copia:prog/TRES.rpt", "c4", "0"};
        e = {};
        e.nombre = "EEFC-E";
        e.id = "000100000001E";
        // The electronic row is stored under EEFC while the form found is eFC-E.RPT. The id starts
        // with the unit's PDV, 0001. NORMAL.rpt exists too, so the case also shows that the
        // electronic form replaces the table's choice in all copies.
        e.preparar = {"rep FC-E;NORMAL", "file prog/NORMAL.rpt", "efc EEFC;000100000001E;2026-03-05", "un    1;0001;1;@/un1",
                      "file un1/eFC-E.RPT"};
        const QString efce = "copia:un1/eFC-E.RPT";
        QTest::newRow("EEFC-E: searched as FC-E, its electronic form") << e << QStringList{efce, efce, efce, efce, efce, "0"};
        e = {};
        e.nombre = "EEFC-A";
        e.preparar = {"file prog/EEFC-A.rpt"};
        const QString eefca = "copia:prog/EEFC-A.rpt";
        QTest::newRow("EEFC-A keeps its letters") << e << QStringList{eefca, eefca, eefca, eefca, eefca, "0"};
        e = {};
        e.nombre = "LiqOPG";
        // PG-X is there as the row that must not be taken, though its name is contained in OPG-X.
        // Copies 3 and 4, blank in the row, take the program folder's LiqOpg.rpt.
        e.preparar = {"rep PG-X;PAGO", "rep OPG-X;ORDEN;ORDEN2", "file prog/PAGO.rpt", "file prog/ORDEN.rpt",
                      "file prog/ORDEN2.rpt", "file prog/LiqOpg.rpt"};
        QTest::newRow("LiqOPG: the payment orders' row") << e
            << QStringList{"copia:prog/ORDEN.rpt", "copia:prog/ORDEN.rpt", "copia:prog/ORDEN2.rpt",
                           "copia:prog/LiqOpg.rpt", "copia:prog/LiqOpg.rpt", "0"};
        e = {};
        e.nombre = "ZZ-Q";
        const QString falta = "falta:prog/ZZ-Q.rpt";
        // The path is returned even though no file is there, and the operator sees one box, not
        // one for each copy.
        QTest::newRow("no row and no file: told once") << e << QStringList{falta, falta, falta, falta, falta, "1"};
        e = {};
        e.nombre = "RM-R";
        e.id = "000200000005R";
        const QStringList remito{"rep RM-R;REMITO", "file prog/REMITO.rpt", "cpte RM;000200000005R;2"};
        // The unit comes from the voucher's UNegocio, "2", against a unit code stored as "   2".
        // The result stays the table's file while the four copies take the unit's form, opened in
        // its own folder and not through the cache.
        e.preparar = remito + QStringList{"un    2;0002;0;@/un2", "file un2/RM-R.rpt"};
        const QString rmr = "archivo:un2/RM-R.rpt", remitoCopia = "copia:prog/REMITO.rpt";
        QTest::newRow("delivery note R: the unit's form") << e << QStringList{remitoCopia, rmr, rmr, rmr, rmr, "0"};
        // The unit names a folder that lacks the form. The configured folder does have one, but it
        // is not used: the table's choice stays, without a box.
        e.preparar = remito + QStringList{"un    2;0002;0;@/un2", "cfg RUTA_FORMULARIOS_EFACTURA=@/efac", "file efac/RM-R.rpt"};
        QTest::newRow("delivery note R: the unit without its form")
            << e << QStringList{remitoCopia, remitoCopia, remitoCopia, remitoCopia, remitoCopia, "0"};
        // Here the unit's folder is null, and only then does the configured folder count. Unlike
        // the case with the unit's form, the result itself changes too.
        e.preparar = remito + QStringList{"un    2;0002;0;", "cfg RUTA_FORMULARIOS_EFACTURA=@/efac", "file efac/RM-R.rpt"};
        const QString rmEfac = "archivo:efac/RM-R.rpt";
        QTest::newRow("delivery note R: the configured folder") << e << QStringList{rmEfac, rmEfac, rmEfac, rmEfac, rmEfac, "0"};
        e = {};
        e.id = "000100000009A";
        // The unit has both forms, with and without QR, and FC-A.rpt is present as well, so the
        // date alone decides among the following rows. The day of the limit, 2021-03-01, already
        // takes the QR form.
        const QStringList efc{"un    1;0001;1;@/un1", "file un1/eFC-A.RPT", "file un1/eFC-A_SINQR.RPT", "file prog/FC-A.rpt"};
        const QString conQr = "copia:un1/eFC-A.RPT", sinQr = "copia:un1/eFC-A_SINQR.RPT";
        e.preparar = efc + QStringList{"efc FC;000100000009A;2021-02-28"};
        QTest::newRow("electronic before the QR date") << e << QStringList{sinQr, sinQr, sinQr, sinQr, sinQr, "0"};
        e.preparar = efc + QStringList{"efc FC;000100000009A;2021-03-01"};
        QTest::newRow("electronic on the QR date") << e << QStringList{conQr, conQr, conQr, conQr, conQr, "0"};
        // The setting is read day first, as 1 June 2021, so 31 May comes before it and takes the
        // form without QR. Were the setting ignored, or read as 6 January, the QR form would come
        // out.
        e.preparar = efc + QStringList{"efc FC;000100000009A;2021-05-31", "cfg FechaInicioeFacQR=01/06/2021"};
        QTest::newRow("QR date from the setting") << e << QStringList{sinQr, sinQr, sinQr, sinQr, sinQr, "0"};
        // The unit's folder does hold the form, but usaefc is 0, so the unit is passed over for
        // the configured folder.
        e.preparar = {"efc FC;000100000009A;2026-01-01", "un    1;0001;0;@/un1", "file un1/eFC-A.RPT", "file prog/FC-A.rpt",
                      "cfg RUTA_FORMULARIOS_EFACTURA=@/efac", "file efac/eFC-A.RPT"};
        const QString efac = "copia:efac/eFC-A.RPT";
        QTest::newRow("unit without electronic invoices: the configured folder")
            << e << QStringList{efac, efac, efac, efac, efac, "0"};
        // No unit has PDV 0001 here. With a station row the table's choice stands and the
        // configured folder is ignored; the next case drops that row and the folder is used.
        e.preparar = {"efc FC;000100000009A;2026-01-01", "rep %M|cajero1|FC-A;ESTACION", "file prog/ESTACION.rpt",
                      "cfg RUTA_FORMULARIOS_EFACTURA=@/efac", "file efac/eFC-A.RPT"};
        QTest::newRow("point of sale without unit, after a station row: the table's choice")
            << e << QStringList{estacion, estacion, "c2", "c3", "c4", "0"};
        e.preparar = {"efc FC;000100000009A;2026-01-01", "file prog/FC-A.rpt", "cfg RUTA_FORMULARIOS_EFACTURA=@/efac",
                      "file efac/eFC-A.RPT"};
        QTest::newRow("point of sale without unit: the configured folder") << e << QStringList{efac, efac, efac, efac, efac, "0"};
        e.preparar = {"efc FC;000100000009A;2026-01-01", "cfg %M_RUTA_FORMULARIOS_EFACTURA=@/un2", "file un2/eFC-A.RPT",
                      "file prog/FC-A.rpt",
                      "cfg RUTA_FORMULARIOS_EFACTURA=@/efac", "file efac/eFC-A.RPT"};
        const QString propia = "copia:un2/eFC-A.RPT";
        QTest::newRow("the workstation's folder first") << e << QStringList{propia, propia, propia, propia, propia, "0"};
        const QString fca = "copia:prog/FC-A.rpt";
        e.preparar = {"efc FC;000100000009A;2026-01-01", "file prog/FC-A.rpt"};
        QTest::newRow("electronic without any folder") << e << QStringList{fca, fca, fca, fca, fca, "0"};
        // The only difference from the case before is a unit that names a folder without the form:
        // the same file results, but now the operator is told.
        e.preparar = {"efc FC;000100000009A;2026-01-01", "file prog/FC-A.rpt", "un    1;0001;1;@/un1"};
        QTest::newRow("electronic form missing: told, the default taken") << e << QStringList{fca, fca, fca, fca, fca, "1"};
    }
    // clang-format on
    void eleccion() {
        QFETCH(Eleccion, e);
        QFETCH(QStringList, esperado);
        preparar(e.preparar);
        // Two-letter marks show which copies NombreReporte leaves untouched: below, an entry of
        // size 2 is reported as it is, while a longer one is taken as a path and described.
        QStringList archivos{"c1", "c2", "c3", "c4"};
        const QString r = ModGlobal::NombreReporte(e.nombre, e.puesto, &archivos, e.id);
        QStringList obtenido{describir(r)};
        for (const QString& a : archivos) obtenido << (a.size() == 2 ? a : describir(a));
        obtenido << QString::number(msgbox::shown().size());
        QCOMPARE(obtenido, esperado);
    }

    void usuarioEnBlancoTomaElDelEntorno() {
        // A user of blanks only counts as no user, and USERNAME is asked instead. init() sets USER
        // again for the next case; USERNAME keeps this value until cleanupTestCase.
        qputenv("USER", "   ");
        qputenv("USERNAME", "cajero2");
        preparar({"rep %M|cajero2|FC-A;ESTACION", "file prog/ESTACION.rpt"});
        QCOMPARE(describir(ModGlobal::NombreReporte("FC-A", "", nullptr, "")), QString("copia:prog/ESTACION.rpt"));
    }

    void unaImpresionLeePocoYNoCopiaLoVigente() {
        // A full row of four files plus an electronic voucher and its unit, so one call passes
        // through the table, the electronic row and the unit.
        preparar({"rep FC-A;UNO;DOS;TRES;CUATRO", "file prog/UNO.rpt", "file prog/DOS.rpt", "file prog/TRES.rpt",
                  "file prog/CUATRO.rpt", "efc FC;000100000009A;2026-01-01", "un    1;0001;1;@/un1", "file un1/eFC-A.RPT"});
        QStringList archivos(4);
        ModGlobal::NombreReporte("FC-A", "", &archivos, "000100000009A");
        struct stat antes {};
        QCOMPARE(::stat(QFile::encodeName(archivos[0]).constData(), &antes), 0);
        // Counted after a first call, so that neither settings loaded then nor the making of the
        // copies weighs on the second one.
        const long long lecturas = cnn().batchesRun();
        QStringList otra(4);
        const QString r = ModGlobal::NombreReporte("FC-A", "", &otra, "000100000009A");
        // The station's and the name's rows in one read, the electronic row and the unit row.
        QCOMPARE(cnn().batchesRun() - lecturas, 3LL);
        QCOMPARE(otra, archivos);
        struct stat despues {};
        QCOMPARE(::stat(QFile::encodeName(r).constData(), &despues), 0);
        QCOMPARE(despues.st_ino, antes.st_ino); // the same copy, not a new one
    }

    // ---- the path of one file ----

    // clang-format off
    void ruta_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QStringList>("preparativos");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("aviso");   // the missing path told, or empty
        QTest::newRow("the name's file") << "" << "FC-A" << QStringList{"file prog/FC-A.rpt", "file prog/FC.RPT"}
                                         << "copia:prog/FC-A.rpt" << "";
        QTest::newRow("the type's file") << "" << "FC-A" << QStringList{"file prog/FC.RPT"} << "copia:prog/FC.RPT" << "";
        // The type is whatever stands before the dash, not a fixed number of letters.
        QTest::newRow("the type's file, four letters") << "" << "NCFP-A" << QStringList{"file prog/NCFP.RPT"}
                                                       << "copia:prog/NCFP.RPT" << "";
        QTest::newRow("name of another case on disk") << "" << "FC-A" << QStringList{"file prog/fc-a.RPT"}
                                                      << "copia:prog/fc-a.RPT" << "";
        QTest::newRow("purchases form by type") << "" << "FCC-A" << QStringList{"tipo FCC;Compras", "file prog/CpteCompras.RPT"}
                                                << "copia:prog/CpteCompras.RPT" << "";
        // The name has no dash, so the whole of it is looked up as the type. SISTEMA is stored as
        // "compras ", which must still match in spite of case and trailing blank.
        QTest::newRow("purchases form by name") << "" << "OCP" << QStringList{"tipo OCP;compras ", "file prog/CpteCompras.RPT"}
                                                << "copia:prog/CpteCompras.RPT" << "";
        // With no file given, the box names the program folder plus an empty name plus ".rpt",
        // while the path returned is the default for the report's name.
        QTest::newRow("nothing found") << "" << "FC-A" << QStringList{} << "falta:prog/FC-A.rpt" << "@/prog/.rpt";
        QTest::newRow("bare name") << "FACTURA" << "FC-A" << QStringList{"file prog/FACTURA.rpt"} << "copia:prog/FACTURA.rpt" << "";
        QTest::newRow("full path") << "@/un1/Mio.RPT" << "FC-A" << QStringList{"file un1/Mio.RPT"} << "copia:un1/Mio.RPT" << "";
        QTest::newRow("full path with backslashes") << "\\@\\un1\\Mio.rpt" << "FC-A" << QStringList{"file un1/Mio.rpt"}
                                                    << "copia:un1/Mio.rpt" << "";
        // Without the .rpt ending even a full path is handled as a bare name: the program folder
        // goes before it and ".rpt" after it. That joined path is the one told, although un1/Mio
        // exists.
        QTest::newRow("path without ending") << "@/un1/Mio" << "FC-A" << QStringList{"file un1/Mio", "file prog/FC-A.rpt"}
                                             << "copia:prog/FC-A.rpt" << "@/prog/@/un1/Mio.rpt";
        // A path that cannot exist here is told exactly as configured, with its backslashes,
        // before the default is taken.
        QTest::newRow("a drive of another machine") << "C:\\Reportes\\FC.RPT" << "FC-A" << QStringList{"file prog/FC-A.rpt"}
                                                    << "copia:prog/FC-A.rpt" << "C:\\Reportes\\FC.RPT";
        QTest::newRow("a server share") << "\\\\servidor\\rep\\FC.RPT" << "FC-A" << QStringList{"file prog/FC-A.rpt"}
                                        << "copia:prog/FC-A.rpt" << "\\\\servidor\\rep\\FC.RPT";
    }
    // clang-format on
    void ruta() {
        QFETCH(QString, archivo);
        QFETCH(QString, nombre);
        QFETCH(QStringList, preparativos);
        QFETCH(QString, esperado);
        QFETCH(QString, aviso);
        preparar(preparativos);
        const QString texto = archivo.startsWith("\\@") ? ruta(archivo.mid(1)).replace('/', '\\') : ruta(archivo);
        QCOMPARE(describir(ModGlobal::RutaReporte(texto, nombre)), esperado);
        if (aviso.isEmpty()) {
            QCOMPARE(msgbox::shown().size(), 0);
        } else {
            QCOMPARE(msgbox::shown().size(), 1);
            const msgbox::Shown& s = msgbox::shown().first();
            // The text names the missing path first and the default last; the default is named
            // even when it does not exist either.
            QCOMPARE(s.prompt, "No se encuentra el Archivo " + ruta(aviso) + " (" + nombre + ")" +
                                   " por favor verifique la configuracion de Reportes\r\n Se tomara en su lugar el formulario " +
                                   raiz() + "/prog/" + nombre + ".rpt");
            QCOMPARE(s.title, QString("Aviso al Operador"));
            QCOMPARE(s.style, int(vbCritical | vbOKOnly));
        }
    }

    // ---- the report cache ----

    void mismoNombreEnDosCarpetas() {
        // Two units' forms of one name and size; the second one older than the first one's copy.
        archivo("un1/eFC-A.RPT", "UNIDAD1");
        archivo("un2/eFC-A.RPT", "UNIDAD2");
        {
            QFile f(raiz() + "/un2/eFC-A.RPT");
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Ten days back makes this source older than the copy of the first. With equal names
            // and sizes, a check of size and date alone would take UNIDAD1's copy for this one.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-10), QFileDevice::FileModificationTime));
        }
        QCOMPARE(describir(ModGlobal::RutaReporte(raiz() + "/un1/eFC-A.RPT", "FC-A")), QString("copia:UNIDAD1"));
        QCOMPARE(describir(ModGlobal::RutaReporte(raiz() + "/un2/eFC-A.RPT", "FC-A")), QString("copia:UNIDAD2"));
        // Going back to the first folder shows that the second call did not leave its content in
        // place of the first copy.
        QCOMPARE(describir(ModGlobal::RutaReporte(raiz() + "/un1/eFC-A.RPT", "FC-A")), QString("copia:UNIDAD1"));
    }

    void copiaVigenteNoSeCopiaDeNuevo() {
        archivo("prog/FC-A.rpt", "ORIGINAL");
        const QString copia = ModGlobal::RutaReporte("", "FC-A");
        QCOMPARE(describir(copia), QString("copia:ORIGINAL"));
        // Same size, not older than its source: it stays as it is.
        {
            QFile f(copia);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // ReadWrite does not truncate, and INTACTA! has the 8 bytes of ORIGINAL, so the size
            // stays equal. The changed content reveals whether the file is copied again. The
            // source's own time is then set on it, as an equal time still counts as current.
            f.write("INTACTA!");
            QVERIFY(f.setFileTime(QFileInfo(raiz() + "/prog/FC-A.rpt").lastModified(), QFileDevice::FileModificationTime));
        }
        QCOMPARE(describir(ModGlobal::RutaReporte("", "FC-A")), QString("copia:INTACTA!"));
        // A newer source is copied again.
        {
            QFile f(raiz() + "/prog/FC-A.rpt");
            QVERIFY(f.open(QIODevice::ReadWrite));
            // A minute ahead, so that the source is newer than the copy however quickly the test
            // runs.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        }
        QCOMPARE(describir(ModGlobal::RutaReporte("", "FC-A")), QString("copia:ORIGINAL"));
        // A copy that cannot be made leaves the older copy in use.
        archivo("prog/FC-A.rpt", "MAS LARGO");
        // The source now has 9 bytes against the copy's 8, so a new copy is due. A folder named
        // like the copy plus "." and the process number occupies the name needed for writing it,
        // which makes the copying fail even for root.
        QVERIFY(QDir().mkpath(copia + "." + QString::number(::getpid())));
        QCOMPARE(describir(ModGlobal::RutaReporte("", "FC-A")), QString("copia:ORIGINAL"));
    }

    void carpetaDeLaCacheEsDelUsuario() {
        archivo("prog/FC-A.rpt");
        QVERIFY(describir(ModGlobal::RutaReporte("", "FC-A")).startsWith("copia:"));
        struct stat st {};
        // lstat looks at the entry itself and does not follow a link. The mask leaves the
        // permission bits, which must give access to the owner alone.
        QCOMPARE(::lstat(QFile::encodeName(cache()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(st.st_uid, ::getuid());

        // A link in its place, or a folder of someone else's: the file itself is opened.
        QVERIFY(QDir(cache()).removeRecursively());
        QVERIFY(QDir().mkpath(raiz() + "/otra"));
        QVERIFY(QFile::link(raiz() + "/otra", cache()));
        QCOMPARE(describir(ModGlobal::RutaReporte("", "FC-A")), QString("archivo:prog/FC-A.rpt"));
        // The link's target is still empty: nothing was written through it.
        QVERIFY(QDir(raiz() + "/otra").isEmpty());
        // Only root can give a folder to another user, so this part runs only then. Removing the
        // link does not touch its target. Root could write into the foreign folder, so its being
        // empty afterwards shows that the owner was checked and not just the access.
        if (::getuid() == 0) {
            QVERIFY(QFile::remove(cache()));
            QVERIFY(QDir().mkdir(cache()));
            QCOMPARE(::chown(QFile::encodeName(cache()).constData(), 65534, 65534), 0);
            QCOMPARE(describir(ModGlobal::RutaReporte("", "FC-A")), QString("archivo:prog/FC-A.rpt"));
            QVERIFY(QDir(cache()).isEmpty());
        }
    }
};

TV_DB_TEST(TstNombreReporte)
#include "tst_nombrereporte.moc"
