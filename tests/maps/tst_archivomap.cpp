// The outside address source: the connection by file kind and its table lists, the preview, the
// statement generator, the saved "Mapas_" keys and the map window's import through them. The
// files are made by the test (text files, a SQLite file, a workbook written by xlwt, dBase III and
// Visual FoxPro tables written by the dbf module). No Debian tool writes an Access file: that kind
// is checked by its connection text and by refusing a file that is not one.
#include "mapas_fixture.h"
#include "maps/frmarchivomap.h"
#include "controls/grid/msflexgrid.h"
#include "common/store/config.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/conexionarchivo.h"
#include "platform/db/recordset.h"
#include "platform/dialogoarchivos.h"
#include "ui/fields/dll_texto.h"
#include <QComboBox>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <sqlite3.h>

using namespace tv;

namespace {

const char* kFixtures = R"PY(
import sys, os, sqlite3, dbf, xlwt
d = sys.argv[1]
os.makedirs(d + '/texto'); os.makedirs(d + '/dbf')
def csv(name, text, enc='cp1252'):
    with open(d + '/texto/' + name, 'wb') as f: f.write(text.encode(enc))
csv('clientes.csv', 'Nombre,Domicilio,Localidad,Tipo\r\n"Peña, Hnos",Mitre 123,Lanús,COMPLETO\r\nBeta SRL,Alsina 9,,  COMUN \r\nGamma,"Calle ""A"" 1",Morón,comun\r\n')
csv('padron.2024.csv', 'Nombre,Domicilio\n' + ''.join('Socio %03d,Calle %d\n' % (i, i) for i in range(1, 251)))
csv('utf.csv', '\ufeffNombre,Domicilio\nÑandú,Güemes 1\n', 'utf-8')
csv('doce.csv', ','.join('c%02d' % i for i in range(1, 13)) + '\n' + ','.join(str(i) for i in range(1, 13)) + '\n')
csv('vacia.csv', 'Nombre,Domicilio\n')
os.makedirs(d + '/texto/porcentaje'); csv('porcentaje/porcentaje.csv', 'Nombre,Descuento %1,Recargo %2\nUno,10,5\n')
csv('MAYUS.CSV', 'Nombre\nUno\n')
os.makedirs(d + '/texto/largo'); csv('largo/largo.csv', 'Nombre,Domicilio\nLargo,' + 'x' * 9000 + '\nCorto,Mitre 1\n')
os.makedirs(d + '/texto/anchas'); csv('anchas/anchas.csv', ','.join('c%d' % i for i in range(300)) + '\n' + ','.join('1' * 300) + '\n')
os.makedirs(d + '/texto/comillas'); csv('comillas/comillas.csv', 'Nom"bre,"Dom""icilio",a]b\nUno,Mitre 1,x\n')
db = sqlite3.connect(d + '/base.db')
db.execute('CREATE TABLE Clientes (Nombre TEXT, Direccion TEXT)')
db.execute("INSERT INTO Clientes VALUES ('Delta', 'Roca 5')")
db.commit(); db.close()
db = sqlite3.connect(d + '/trampa.db')
db.execute('CREATE TABLE Clientes (Nombre TEXT, Direccion TEXT)')
db.execute("INSERT INTO Clientes VALUES ('Delta', 'Roca 5')")
db.execute('CREATE VIEW Sinfin AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT count(*) AS n FROM r')
db.execute('CREATE VIEW Enorme AS SELECT Nombre, randomblob(50000000) AS Foto FROM Clientes')
db.commit(); db.close()
db = sqlite3.connect(d + '/empresa.db')
db.execute('CREATE TABLE Cuentas (Codigo TEXT, Nombre TEXT)')
db.executemany('INSERT INTO Cuentas VALUES (?, ?)', [('000001', 'Uno'), ('000002', 'Dos')])
db.commit(); db.close()
w = xlwt.Workbook(); s = w.add_sheet('Clientes')
for c, h in enumerate(['RazonSocial', 'Domicilio', 'Localidad', 'CP']): s.write(0, c, h)
s.write(1, 0, 'Ñandú SRL'); s.write(1, 1, 'Rivadavia 100'); s.write(1, 2, 'Morón'); s.write(1, 3, 1708)
w.add_sheet('Otra'); w.save(d + '/libro.xls')
t = dbf.Table(d + '/dbf/clientes.dbf', 'razonsoc C(40); calle C(30); numero C(6)', dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE); t.append(('Peña SA', 'Mitre', '123')); t.append(('Beta', 'Alsina', '9')); t.close()
t = dbf.Table(d + '/dbf/fox.dbf', 'razonsoc C(40); numero N(6,0); alta D', dbf_type='vfp', codepage='cp1252')
t.open(dbf.READ_WRITE); t.append(('Gómez', 55, dbf.Date(2024, 5, 1))); t.close()
import shutil; shutil.copy(d + '/libro.xls', d + '/MAYUS.XLS')
for name in ('falso.mdb', 'libro.xlsx', 'base.accdb'):
    with open(d + '/' + name, 'w') as f: f.write('no es lo que dice')
)PY";

// The text driver is given a folder, not a file: callers append the folder and a semicolon, and
// each file in it is then a table.
const QString kTexto = QStringLiteral("DRIVER={Microsoft Text Driver (*.txt; *.csv)};DBQ=");

// Keeps the combo's own order, so a comparison checks the order of the items as well as their
// names.
QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// The prompts come in the order the boxes were shown since the last clearShown.
QStringList avisos() {
    QStringList out;
    for (const auto& s : msgbox::shown()) out << s.prompt;
    return out;
}

} // namespace

// Each test drives the real dialog or map window and reads back its boxes, lists and saved keys.
// The database is refilled before every test, but the files are made once and shared by all of
// them, so a test that changed one would disturb those that follow.
class TstArchivoMap : public QObject {
    Q_OBJECT
    tvtest::EmpresaMapas e;
    // Holds the generated files for the life of the test object; QTemporaryDir removes the folder
    // when it is destroyed.
    QTemporaryDir dir;
    // The handler set in init reads this member when a box appears, so a test may change it at any
    // point before the error.
    int respuestaError = vbIgnore; // how the operator answers the error box

    QString ruta(const QString& r) const { return dir.filePath(r); }
    FrmArchivoMap& dialogo() { return frmArchivoMap(); }
    // An empty name must stay empty. Passed through ruta it would become the temporary folder's
    // own path, and the case without a file would not be tested.
    void archivo(const QString& r) { setTextoControl(dialogo().txtfields(0), r.isEmpty() ? QString() : ruta(r)); }
    // With noCerrar false the connection is closed again once the tables are listed; true leaves
    // gCnnOrigen open so that a test can run a statement on it.
    void conectar(bool noCerrar = false, bool otra = false) { dialogo().ConectarProveedor(noCerrar, otra); }
    // Clearing box 2 makes the preview read the whole table instead of a statement left there by
    // an earlier call.
    void previa(const QString& r, const QString& tabla) {
        archivo(r);
        dialogo().cmbTabla()->setEditText(tabla);
        setTextoControl(dialogo().txtfields(2), QString());
        dialogo().CmdProbarLectura_Click();
    }
    // Sets all seven combos each time. QStringList::value gives an empty string past the end of
    // the list, so a call with two names blanks the other five.
    void campos(const QStringList& t) {
        for (int i = 0; i < 7; ++i) dialogo().CmbCampos(i)->setEditText(t.value(i));
    }
    // Answers the dialog once the import shows it modally.
    void alMostrarse(std::function<void(FrmArchivoMap&)> accion) {
        // The import blocks in the modal dialog, so this has to be called before CmdLeer_Click.
        // The timer then fires inside the dialog's own event loop, every 5 ms, until the form is
        // both loaded and visible. The loaded check comes first because frmArchivoMap() would
        // itself create the form. The timer is stopped before the action runs, so an action that
        // handles events cannot be started twice.
        auto* t = new QTimer(this);
        t->setInterval(5);
        connect(t, &QTimer::timeout, this, [t, accion] {
            if (!frmArchivoMapCargada() || !frmArchivoMap().isVisible()) return;
            t->deleteLater();
            t->stop();
            accion(frmArchivoMap());
        });
        t->start();
    }
    // Keys as the dialog saves them: the statement as the auxiliary value.
    void guardarOrigen(const QString& r, const QString& sql) {
        // The statement goes in the third argument, the auxiliary value, and the main value stays
        // empty; configuracion checks that the dialog saves the key in the same shape.
        GrabaDfg("Mapas_Arch", ruta(r));
        GrabaDfg("Mapas_sql", QString(), sql);
    }

private slots:
    // The script holds accented text, so it must reach Python through fromUtf8. If Python fails,
    // its error output becomes the test's message; -W ignore keeps library warnings out of it.
    void initTestCase() {
        QVERIFY(e.initTestCase());
        QProcess py;
        py.start("/usr/bin/python3", {"-W", "ignore", "-c", QString::fromUtf8(kFixtures), dir.path()});
        QVERIFY(py.waitForFinished(60000));
        QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    }
    void init() {
        QVERIFY(e.init());
        respuestaError = vbIgnore;
        // Installed after e.init, which sets a handler of its own that would otherwise replace
        // this one. The low three bits of a style are its button set and the higher ones icons and
        // options: 18 is 16 plus 2, and 18 & 7 gives 2, the Abort, Retry, Ignore set. Such a box
        // gets respuestaError, the others their default button.
        msgbox::setHandler([this](const msgbox::Shown& s) {
            return (s.style & 7) == vbAbortRetryIgnore ? respuestaError : msgbox::defaultAnswer(s.style);
        });
        dialogoarchivos::stopScripting();
        dialogoarchivos::clearShown();
        // A static member outlives the form, so unloading the dialog in cleanup does not reset it
        // and a value left by one test would reach the next.
        FrmArchivoMap::MostrarAviso = false;
    }
    // The dialog goes before the connection it works with, and the map windows last. Dropping the
    // connection matters to the import tests: importar expects exactly one read and
    // importarCancelado an empty connection string, which a connection used by an earlier test
    // would not give.
    void cleanup() {
        descargarFrmArchivoMap();
        descartarCnnOrigen();
        e.cleanup();
    }

    // Each kind of file: the connection text written back, the tables offered, what the user is told.
    // clang-format off
    void conexionPorTipo_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("cadena");   // "=": the box keeps what it held
        QTest::addColumn<QStringList>("tablas");
        QTest::addColumn<QStringList>("mensajes");
        const QString carpetaTexto = dir.filePath("texto");
        // A text table is named after its file with the last dot written as #, so padron.2024.csv
        // is padron.2024#csv. The order ignores case, which puts MAYUS between doce and padron,
        // and files in subfolders are not listed.
        const QStringList deTexto{"clientes#csv", "doce#csv", "MAYUS#CSV", "padron.2024#csv", "utf#csv", "vacia#csv"};
        QTest::newRow("csv en mayusculas") << "texto/MAYUS.CSV" << kTexto + carpetaTexto + ";"
                                           << deTexto + QStringList{"MAYUS"} << QStringList{};
        // Besides the folder's tables the list ends with the chosen file's base name, cut at the
        // first dot: padron.2024.csv adds padron, not padron.2024.
        QTest::newRow("nombre con dos puntos") << "texto/padron.2024.csv" << kTexto + carpetaTexto + ";"
                                               << deTexto + QStringList{"padron"} << QStringList{};
        QTest::newRow("sqlite") << "base.db"
                                << "DRIVER=SQLite3 ODBC Driver;Database=" + ruta("base.db") +
                                       ";LongNames=0;Timeout=1000;NoTXN=0;SyncPragma=NORMAL;StepAPI=0;"
                                << QStringList{"Clientes"} << QStringList{"Conectado con exito"};
        // The upper-case extension is still recognised as a workbook. Sheets are offered with a
        // trailing $, the empty sheet Otra included.
        QTest::newRow("libro en mayusculas, solo hojas") << "MAYUS.XLS"
                                           << "Driver={Microsoft Excel Driver (*.xls)};DriverId=790;Dbq=" + ruta("MAYUS.XLS") +
                                                  ";DefaultDir=" + dir.path() + ";"
                                           << QStringList{"Clientes$", "Otra$"} << QStringList{"Conectado con exito"};
        // Here the list is added to rather than replaced, so previa survives. Only the chosen
        // file's table is offered, although fox.dbf lies in the same folder, and the data source
        // is that folder with a closing slash.
        QTest::newRow("dbase") << "dbf/clientes.dbf"
                               << "Provider=vfpoledb.1;Data Source=" + dir.filePath("dbf") + "/;Collating Sequence=general"
                               << QStringList{"previa", "clientes"} << QStringList{"Se ha conectado con exito"};
        // A kind that is not opened leaves the connection box and the table list alone and shows
        // no message, just as an empty file name does.
        QTest::newRow("xlsx no se abre") << "libro.xlsx" << "=" << QStringList{"previa"} << QStringList{};
        QTest::newRow("accdb no se abre") << "base.accdb" << "=" << QStringList{"previa"} << QStringList{};
        QTest::newRow("archivo vacio") << "" << "=" << QStringList{"previa"} << QStringList{};
        // The failure is told in two boxes, and the expected texts are fragments that each prompt
        // must contain.
        QTest::newRow("mdb que no es Access") << "falso.mdb" << "=" << QStringList{"previa"}
                                              << QStringList{"no es una base de Access", "no es una base de Access"};
        QTest::newRow("libro que no existe") << "no existe.xls" << "=" << QStringList{"previa"}
                                             << QStringList{"No se encuentra", "No se encuentra"};
    }
    // clang-format on
    void conexionPorTipo() {
        QFETCH(QString, archivo);
        QFETCH(QString, cadena);
        QFETCH(QStringList, tablas);
        QFETCH(QStringList, mensajes);
        FrmArchivoMap& d = dialogo();
        // The value antes and the item previa are marks: a case that must change nothing has to
        // leave both in place, and a case that connects has to replace the first.
        setTextoControl(d.txtfields(1), "antes");
        d.cmbTabla()->addItem("previa");
        // Qt makes the first item added to an empty combo the current one, so the text is cleared
        // afterwards; otherwise it would read previa and the check below would fail.
        d.cmbTabla()->setEditText("");
        this->archivo(archivo);
        // Success messages appear only while this is on. Rows that connect and still expect no
        // message, the text files, are therefore tested with messages allowed.
        FrmArchivoMap::MostrarAviso = true;
        conectar();
        QCOMPARE(textoControl(d.txtfields(1)), cadena == "=" ? QString("antes") : cadena);
        QCOMPARE(items(d.cmbTabla()), tablas);
        QCOMPARE(d.cmbTabla()->currentText(), QString()); // the combo's text stays
        const QStringList vistos = avisos();
        QCOMPARE(vistos.size(), mensajes.size());
        for (int i = 0; i < mensajes.size(); ++i) QVERIFY2(vistos[i].contains(mensajes[i]), qPrintable(vistos[i]));
        // Listing the tables must not keep the user's file open.
        QCOMPARE(gCnnOrigen().State(), 0);
    }

    // The other option switches a workbook to Jet and back; the preview goes through ODBC again.
    void otraOpcion() {
        FrmArchivoMap& d = dialogo();
        archivo("libro.xls");
        conectar();
        const QString odbc = textoControl(d.txtfields(1));
        QVERIFY(odbc.startsWith("Driver={Microsoft Excel Driver"));
        // Each click turns over the way the workbook is opened: the first gives the Jet text, the
        // second must give back exactly the ODBC text kept in odbc.
        d.CmdCambiarODBC_Click();
        QCOMPARE(textoControl(d.txtfields(1)), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ruta("libro.xls") +
                                                   ";Extended Properties='Excel 8.0;HDR=Yes;IMEX=1;MaxScanRows=0';");
        QCOMPARE(items(d.cmbTabla()), (QStringList{"Clientes$", "Otra$"}));
        d.CmdCambiarODBC_Click();
        QCOMPARE(textoControl(d.txtfields(1)), odbc);
        // The third click leaves the form on Jet, so the ODBC text found after the preview can
        // only have been written by the preview itself.
        d.CmdCambiarODBC_Click();
        d.cmbTabla()->setEditText("Clientes$");
        setTextoControl(d.txtfields(2), "");
        d.CmdProbarLectura_Click();
        QCOMPARE(textoControl(d.txtfields(1)), odbc);
        QCOMPARE(d.MSFlexGrid2()->TextMatrix(1, 1), QString("Ñandú SRL"));
        // The sheet holds 1708 as a number and it must come back without decimals. CP is the
        // fourth field but grid column 4, because column 0 holds the row number.
        QCOMPARE(d.MSFlexGrid2()->TextMatrix(1, 4), QString("1708"));
        QVERIFY(msgbox::shown().isEmpty());
    }

    // clang-format off
    void previa_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("sentencia");   // typed in the preview box; empty: none
        QTest::addColumn<int>("filas");           // of the grid; 0: left as it was
        QTest::addColumn<int>("columnas");
        QTest::addColumn<QStringList>("celdas");  // "row,col=text"
        // The grid holds a header, at most 99 records and a blank last row. With 250 records that
        // is 1 + 99 + 1 = 101 rows, so row 99 is Socio 099 and row 100 is empty. Two fields plus
        // the number column make 3 columns.
        QTest::newRow("250 filas") << "texto/padron.2024.csv" << "padron.2024#csv" << "" << 101 << 3
                                   << QStringList{"99,0=99", "99,1=Socio 099", "100,1=", "0,2=Domicilio"};
        // Three records give 1 + 3 + 1 = 5 rows. The quoted comma stays inside the name, the
        // doubled quotes become single ones, and the missing Localidad shows as an empty cell.
        QTest::newRow("3 filas, acentos y nulos") << "texto/clientes.csv" << "clientes#csv" << "" << 5 << 5
                                                  << QStringList{"1,1=Peña, Hnos", "1,3=Lanús", "2,3=", "3,2=Calle \"A\" 1",
                                                                 "4,1="};
        // The short name cut at the first dot, as the table list offers it, must read the same
        // file as padron.2024#csv.
        QTest::newRow("por nombre base") << "texto/padron.2024.csv" << "padron" << "" << 101 << 3 << QStringList{"1,1=Socio 001"};
        // This file opens with a byte order mark and is UTF-8, while the others are cp1252; both
        // must give correct accents.
        QTest::newRow("utf-8") << "texto/utf.csv" << "utf#csv" << "" << 3 << 3 << QStringList{"1,1=Ñandú", "1,2=Güemes 1"};
        QTest::newRow("12 columnas") << "texto/doce.csv" << "doce#csv" << "" << 3 << 13 << QStringList{"0,12=c12", "1,12=12"};
        // Headers come from the user, so %1 and %2 must reach the grid as they stand. Text built
        // with chained QString::arg calls would take them for places to fill.
        QTest::newRow("encabezados con %1 y %2") << "texto/porcentaje/porcentaje.csv" << "porcentaje#csv" << "" << 3 << 4
                                                  << QStringList{"0,2=Descuento %1", "0,3=Recargo %2", "1,2=10", "1,3=5"};
        // A table without records changes neither the grid nor the combos; 0 tells the test to
        // look for the marks it left there.
        QTest::newRow("tabla vacia") << "texto/vacia.csv" << "vacia#csv" << "" << 0 << 0 << QStringList{};
        // The typed statement wins over the chosen table and may name the file with its real dot.
        // Only Beta SRL begins with B, which gives 1 + 1 + 1 = 3 rows, and its single field gives
        // 2 columns.
        QTest::newRow("sentencia escrita") << "texto/clientes.csv" << "clientes#csv"
                                           << "SELECT Nombre FROM [clientes.csv] WHERE Nombre LIKE 'B%'" << 3 << 2
                                           << QStringList{"1,1=Beta SRL"};
        QTest::newRow("sqlite") << "base.db" << "Clientes" << "" << 3 << 3 << QStringList{"1,2=Roca 5"};
        // Field names come in upper case whatever the script wrote, the number without padding and
        // the date as year, month and day.
        QTest::newRow("visual foxpro") << "dbf/fox.dbf" << "fox" << "" << 3 << 4
                                       << QStringList{"0,1=RAZONSOC", "1,1=Gómez", "1,2=55", "1,3=2024-05-01"};
    }
    // clang-format on
    void previa() {
        QFETCH(QString, archivo);
        QFETCH(QString, tabla);
        QFETCH(QString, sentencia);
        QFETCH(int, filas);
        QFETCH(int, columnas);
        QFETCH(QStringList, celdas);
        FrmArchivoMap& d = dialogo();
        // Saved when the dialog is already loaded, so the check on CmbCampos(0) proves that the
        // preview reads the saved assignments again. The name need not be among the file's
        // columns: the 12 column file has no Nombre and still shows it.
        GrabaDfg("Mapas_Nombre", "Nombre");
        // Seven rows and the item antes are marks that only an empty table may leave standing.
        d.MSFlexGrid2()->setRows(7);
        d.CmbCampos(3)->addItem("antes");
        this->archivo(archivo);
        d.cmbTabla()->setEditText(tabla);
        setTextoControl(d.txtfields(2), sentencia);
        d.CmdProbarLectura_Click();
        QVERIFY2(msgbox::shown().isEmpty(), qPrintable(avisos().join('\n')));
        QCOMPARE(gCnnOrigen().State(), 0);
        if (filas == 0) {
            QCOMPARE(d.MSFlexGrid2()->Rows(), 7);
            QCOMPARE(items(d.CmbCampos(3)), QStringList{"antes"});
            return;
        }
        grid::MSFlexGrid& g = *d.MSFlexGrid2();
        QCOMPARE(g.Rows(), filas);
        QCOMPARE(g.Cols(), columnas);
        for (const QString& c : celdas) {
            // Splits on the first comma and the first equals sign only, so the expected text may
            // hold either. From "1,1=Peña, Hnos" r takes 1, the rest is "1=Peña, Hnos", k takes 1
            // and the text compared is "Peña, Hnos".
            const int r = c.section(',', 0, 0).toInt(), k = c.section(',', 1).section('=', 0, 0).toInt();
            QCOMPARE(g.TextMatrix(r, k), c.section('=', 1));
        }
        for (int i = 0; i < 7; ++i) {
            // The count equals the grid's columns because Seleccionar takes one place here as the
            // row number does there: four fields give 5 in both.
            QCOMPARE(d.CmbCampos(i)->count(), columnas);
            QCOMPARE(d.CmbCampos(i)->itemText(0), QString("Seleccionar"));
        }
        QCOMPARE(d.CmbCampos(0)->currentText(), QString("Nombre")); // the saved assignment
        // The box shows the chosen table's statement again, whatever was typed.
        QString previa = textoControl(d.txtfields(2));
        // The two spellings are deliberate expectations: the statement for a dBase or FoxPro table
        // begins with Select and those for the other kinds with SELECT.
        if (archivo.endsWith(".dbf")) QCOMPARE(previa, "Select * from [" + tabla + "]");
        else QCOMPARE(previa, "SELECT * FROM [" + tabla + "]");
    }

    void previaSinTabla() {
        // A table name made only of blanks counts as no name, and the user is told before any file
        // is opened.
        dialogo().cmbTabla()->setEditText("  ");
        dialogo().CmdProbarLectura_Click();
        QCOMPARE(avisos(), QStringList{"Debe informar el nombre de la tabla a leer"});
        QCOMPARE(msgbox::shown().first().title, QString("Aviso al Operador"));
    }

    // clang-format off
    void generador_data() {
        QTest::addColumn<QString>("cadena");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QString>("sentencia");
        const QString odbc = "Driver={Microsoft Excel Driver (*.xls)};DriverId=790;Dbq=x.xls;";
        const QString vfp = "Provider=vfpoledb.1;Data Source=/d/;Collating Sequence=general";
        // One entry per combo, in their order. Seleccionar means that no column is assigned, so
        // four of the seven add nothing to the statement.
        const QStringList ejemplo{"RazonSocial", "Domicilio", "Seleccionar", "Localidad", "Seleccionar", "Seleccionar", "Seleccionar"};
        // A column gets an alias only when its name differs from the one the map expects:
        // RazonSocial becomes Nombre, while Localidad already matches and stands alone. A bare \r
        // separates the columns and \r\n surrounds the inner select.
        QTest::newRow("ejemplo") << odbc << "Clientes$" << ejemplo
                                 << "select * from (\r\n Select [RazonSocial] as Nombre,\r[Domicilio] as Direccion,\r"
                                    "[Localidad] from [Clientes$]\r\n) a   ";
        // For FoxPro the same assignments are written without brackets around columns and table.
        QTest::newRow("dbase sin corchetes") << vfp << "clientes" << ejemplo
                                             << "select * from (\r\n Select RazonSocial as Nombre,\rDomicilio as Direccion,\r"
                                                "Localidad from clientes\r\n) a   ";
        // Blanks and case do not matter when Seleccionar is recognised. With nothing assigned and
        // no table the text is still put together, only with its places empty.
        QTest::newRow("nada asignado, tabla vacia") << odbc << "" << QStringList{" ", "", " seleccionar ", "SELECCIONAR"}
                                                    << "select * from (\r\n Select  from []\r\n) a   ";
        // NOMBRE equals Nombre apart from case and needs no alias. A leading blank is part of a
        // column's name, so [ Direccion] is another column and does get one.
        QTest::newRow("mismo nombre, blancos") << odbc << "T" << QStringList{"NOMBRE", " Direccion", "", "", "", "Pais", "Tipo"}
                                               << "select * from (\r\n Select [NOMBRE],\r[ Direccion] as Direccion,\r[Pais],\r"
                                                  "[Tipo] as Mantenimiento from [T]\r\n) a   ";
        // For FoxPro a joined expression is rewritten, each & as + and the single-quoted blank
        // with double quotes.
        QTest::newRow("dbase concatena") << vfp << "clientes" << QStringList{"", "CALLE & ' ' & NUMERO"}
                                         << "select * from (\r\n Select CALLE + \" \" + NUMERO as Direccion from clientes\r\n) a   ";
        // Over ODBC the same text is taken as the name of one column and bracketed whole.
        QTest::newRow("odbc no concatena") << odbc << "h$" << QStringList{"", "CALLE & ' ' & NUMERO"}
                                           << "select * from (\r\n Select [CALLE & ' ' & NUMERO] as Direccion from [h$]\r\n) a   ";
    }
    // clang-format on
    void generador() {
        QFETCH(QString, cadena);
        QFETCH(QString, tabla);
        QFETCH(QStringList, campos);
        QFETCH(QString, sentencia);
        // The generator chooses its dialect from the connection text in box 1, so these cases need
        // no file and no open connection.
        setTextoControl(dialogo().txtfields(1), cadena);
        dialogo().cmbTabla()->setEditText(tabla);
        this->campos(campos);
        dialogo().CmdGenerarSQL_Click();
        QCOMPARE(dialogo().texto(3), sentencia);
    }

    // The generated statement over a dBase table runs: FoxPro's plus and double-quoted blank.
    void dbaseConcatena() {
        FrmArchivoMap& d = dialogo();
        archivo("dbf/clientes.dbf");
        // Fills box 1 with the FoxPro connection text, without which the generator would put the
        // expression in brackets. This call closes the connection again, so the statement needs
        // the second one, with noCerrar, to run.
        conectar();
        d.cmbTabla()->setEditText("clientes");
        campos({"RAZONSOC", "CALLE & ' ' & NUMERO"});
        d.CmdGenerarSQL_Click();
        conectar(true);
        auto rs = gCnnOrigen().Execute(d.texto(3));
        QVERIFY2(rs, qPrintable(gCnnOrigen().errorEjecucion().description));
        QCOMPARE(rs->value(QString("Nombre")).toString(), QString("Peña SA"));
        // CALLE is 30 characters wide in the table, yet the result is Mitre 123 with a single
        // blank: the field's padding must not come through.
        QCOMPARE(rs->value(QString("Direccion")).toString(), QString("Mitre 123"));
    }

    // Save and read back, first use included.
    void configuracion() {
        FrmArchivoMap& d = dialogo();
        // With no saved keys the boxes hold one blank, not an empty text; only the statement box
        // starts empty. The configuration table was cleared by init, so this is a true first use.
        for (int i = 0; i < 3; ++i) QCOMPARE(textoControl(d.txtfields(i)), QString(" "));
        QCOMPARE(textoControl(d.txtfields(3)), QString());
        QCOMPARE(d.cmbTabla()->currentText(), QString(" "));
        for (int i = 0; i < 7; ++i) QCOMPARE(d.CmbCampos(i)->currentText(), QString(" "));

        setTextoControl(d.txtfields(0), "/datos/c.csv");
        setTextoControl(d.txtfields(1), "cadena");
        setTextoControl(d.txtfields(2), "SELECT * FROM [c#csv]");
        d.setTexto(3, "select * from (\r\n Select [A] as Nombre from [c#csv]\r\n) a   ");
        d.cmbTabla()->setEditText("c#csv");
        campos({"A", "B", "C", "D", "E", "F", "G"});
        d.CmdAceptar_Click();
        QCOMPARE(FrmArchivoMap::Aceptar, QVariant(true));
        // Accepting hides the form without unloading it, so its caller can still read it.
        QVERIFY(d.isHidden());
        // The statement lives in the auxiliary value and the main one stays empty. The three
        // blanks that end the generated text are trimmed on saving, and so are missing when it is
        // read back.
        QCOMPARE(Cfg("Mapas_sql"), QString());
        QCOMPARE(CfgAux("Mapas_sql"), QString("select * from (\r\n Select [A] as Nombre from [c#csv]\r\n) a"));
        QCOMPARE(Cfg("Mapas_Mantenimiento"), QString("G"));

        // The form has to be unloaded here: the next dialogo() then builds a new one, whose
        // contents can only come from the saved keys.
        descargarFrmArchivoMap();
        FrmArchivoMap& otra = dialogo();
        QCOMPARE(textoControl(otra.txtfields(0)), QString("/datos/c.csv"));
        QCOMPARE(textoControl(otra.txtfields(2)), QString("SELECT * FROM [c#csv]"));
        QCOMPARE(otra.texto(3), QString("select * from (\r\n Select [A] as Nombre from [c#csv]\r\n) a"));
        QCOMPARE(otra.cmbTabla()->currentText(), QString("c#csv"));
        QCOMPARE(otra.CmbCampos(1)->currentText(), QString("B"));
        // An empty statement box keeps the statement saved before.
        setTextoControl(otra.txtfields(3), "");
        // Cancel answers false but leaves the form loaded with its boxes as they are, so the
        // accept that follows works on the emptied statement box.
        otra.cmdCancelar_Click();
        QCOMPARE(FrmArchivoMap::Aceptar, QVariant(false));
        otra.CmdAceptar_Click();
        QVERIFY(CfgAux("Mapas_sql").startsWith("select * from ("));
    }

    // The twelve keys are saved together: one that cannot be written (a text with a NUL, which
    // no database column takes) leaves every key as it was, the ones before it included.
    void configuracionTodaONada() {
        FrmArchivoMap& d = dialogo();
        // A first complete save gives every key a known value, which makes any key changed by the
        // failed save stand out.
        setTextoControl(d.txtfields(0), "/datos/c.csv");
        d.setTexto(3, "select 1");
        campos({"A", "B", "C", "D", "E", "F", "G"});
        d.CmdAceptar_Click();
        QCOMPARE(Cfg("Mapas_Arch"), QString("/datos/c.csv"));

        setTextoControl(d.txtfields(0), "/datos/otro.csv");
        d.setTexto(3, "select 2");
        // Only the last combo holds the NUL. The other values are valid, so a save made key by key
        // would have stored A2 to F2 before failing.
        campos({"A2", "B2", "C2", "D2", "E2", "F2", QString("G") + QChar(0)});
        d.CmdAceptar_Click();
        QCOMPARE(Cfg("Mapas_Arch"), QString("/datos/c.csv"));
        QCOMPARE(CfgAux("Mapas_sql"), QString("select 1"));
        QCOMPARE(Cfg("Mapas_Pais"), QString("F"));
        QCOMPARE(Cfg("Mapas_Mantenimiento"), QString("G"));
        // A transaction left open would take in whatever the program wrote next, so the failed
        // save has to end its own.
        QVERIFY(!session().gDB->transaccionAbierta());
        // Nothing half-done stays behind: the next save writes as any other.
        campos({"A3", "B3", "C3", "D3", "E3", "F3", "G3"});
        // Only the combos were filled again. Box 0 still holds otro.csv from the refused attempt,
        // and that is why this save stores it.
        d.CmdAceptar_Click();
        QCOMPARE(Cfg("Mapas_Arch"), QString("/datos/otro.csv"));
        QCOMPARE(Cfg("Mapas_Mantenimiento"), QString("G3"));
    }

    // Escape answers as the cancel button; the close box only hides the window.
    void escapeYCierre() {
        FrmArchivoMap& d = dialogo();
        // Starts from true because closing must leave the last answer alone; starting from false,
        // a close that wrote false would go unnoticed.
        FrmArchivoMap::Aceptar = true;
        d.show();
        d.close();
        QVERIFY(d.isHidden());
        QCOMPARE(FrmArchivoMap::Aceptar, QVariant(true));
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isHidden());
        QCOMPARE(FrmArchivoMap::Aceptar, QVariant(false));
    }

    // The import: one row per record, the marker table, the statement saved by the dialog.
    // clang-format off
    void importar_data() {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<bool>("sinNumerar");
        QTest::addColumn<QStringList>("filas");   // Nombre|Marcador|Orden
        // The form in which the dialog saves it: trimmed, with the aliases Direccion and
        // Mantenimiento that the import looks for.
        const QString con = "select * from (\r\n Select [Nombre],\r[Domicilio] as Direccion,\r[Tipo] as Mantenimiento "
                            "from [clientes#csv]\r\n) a";
        // The rows come out by name, not in the file's order, where Peña is first. Marcador takes
        // the running number and Orden the same number padded to four places.
        QTest::newRow("con mantenimiento") << con << false
                                           << QStringList{"Beta SRL|1|   1", "Gamma|2|   2", "Peña, Hnos|3|   3"};
        // Without numbering Marcador is a letter taken from Mantenimiento and Orden stays empty.
        // From the file's values, COMPLETO gives T, the padded COMUN gives C and the lower-case
        // comun gives I.
        QTest::newRow("letras sin numerar") << con << true << QStringList{"Beta SRL|C|", "Gamma|I|", "Peña, Hnos|T|"};
        // When the statement brings no Mantenimiento column, the marker is the word Marcador
        // itself.
        QTest::newRow("sin mantenimiento") << "SELECT Nombre FROM [clientes#csv] WHERE Nombre LIKE 'G%'" << true
                                           << QStringList{"Gamma|Marcador|"};
        // A result without records leaves the list as it was: the row Previa, put there by the
        // test, keeps its place and number.
        QTest::newRow("resultado vacio") << "SELECT Nombre FROM [vacia#csv]" << false << QStringList{"Previa|1|   1"};
    }
    // clang-format on
    void importar() {
        QFETCH(QString, sentencia);
        QFETCH(bool, sinNumerar);
        QFETCH(QStringList, filas);
        guardarOrigen("texto/clientes.csv", sentencia);
        FrmMapa& m = frmMapa();
        m.noAsignaOrdinal = sinNumerar;
        if (filas.first().startsWith("Previa")) m.AgregaCuenta("", "", "", "x", "Previa", "", "", "", "");
        // Accepts the dialog just as it loads, so what runs is the statement saved by
        // guardarOrigen.
        alMostrarse([](FrmArchivoMap& d) { d.CmdAceptar_Click(); });
        m.CmdLeer_Click();
        QCOMPARE(tvtest::filasMapa(m), filas);
        // An import that ends well unloads the dialog, unlike the aborted one further down.
        QVERIFY(!frmArchivoMapCargada());
        QVERIFY(msgbox::shown().isEmpty());
        QCOMPARE(gCnnOrigen().lecturas(), 1); // the file was read once
    }

    void importarDireccion() {
        guardarOrigen("texto/clientes.csv", "SELECT Nombre, Domicilio AS Direccion, Localidad FROM [clientes#csv]");
        FrmMapa& m = frmMapa();
        alMostrarse([](FrmArchivoMap& d) { d.CmdAceptar_Click(); });
        m.CmdLeer_Click();
        const maps::ListaMapa& l = m.lista();
        // Rows are looked up in name order: 0 is Beta SRL and 2 is Peña, Hnos. Beta's empty
        // Localidad must arrive as an empty text and not stop the import.
        QCOMPARE(l.texto(0, m.IndiceColumna("Direccion")), QString("Alsina 9"));
        QCOMPARE(l.texto(0, m.IndiceColumna("Localidad")), QString());
        QCOMPARE(l.texto(2, m.IndiceColumna("Localidad")), QString("Lanús"));
    }

    // A field longer than any column the server declares still comes in whole, its record with it.
    void importarTextoLargo() {
        guardarOrigen("texto/largo/largo.csv", "SELECT Nombre, Domicilio AS Direccion FROM [largo#csv]");
        FrmMapa& m = frmMapa();
        alMostrarse([](FrmArchivoMap& d) { d.CmdAceptar_Click(); });
        m.CmdLeer_Click();
        QVERIFY2(msgbox::shown().isEmpty(), qPrintable(avisos().join('|')));
        QCOMPARE(m.lista().filas(), 2);
        // Corto sorts before Largo, so the long address is in row 1. All 9000 characters are
        // compared, which a shortened value would fail.
        QCOMPARE(m.lista().texto(1, m.IndiceColumna("Direccion")), QString(9000, QChar('x')));
    }

    void importarCancelado() {
        // A valid file and statement are saved, so an empty list can only be the effect of
        // cancelling.
        guardarOrigen("texto/clientes.csv", "SELECT Nombre FROM [clientes#csv]");
        FrmMapa& m = frmMapa();
        alMostrarse([](FrmArchivoMap& d) { d.cmdCancelar_Click(); });
        m.CmdLeer_Click();
        QCOMPARE(m.lista().filas(), 0);
        QCOMPARE(gCnnOrigen().State(), 0);
        QCOMPARE(gCnnOrigen().ConnectionString(), QString()); // never opened
        QVERIFY(!frmArchivoMapCargada());
    }

    // A statement the source rejects goes to the error box; Abort leaves the dialog loaded.
    void importarAbortado() {
        guardarOrigen("texto/clientes.csv", "SELECT Nada FROM [clientes#csv]");
        // The handler gives this answer to the error box; the default of the other tests is
        // Ignore.
        respuestaError = vbAbort;
        FrmMapa& m = frmMapa();
        alMostrarse([](FrmArchivoMap& d) { d.CmdAceptar_Click(); });
        m.CmdLeer_Click();
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY(msgbox::shown().first().title.contains("importar"));
        QCOMPARE(m.lista().filas(), 0);
        // The form stays loaded after Abort, and cleanup unloads it.
        QVERIFY(frmArchivoMapCargada());
    }

    // Cancelling the file dialog changes nothing: no connection, no statement, no preview.
    void buscarCancelado() {
        FrmArchivoMap& d = dialogo();
        archivo("texto/clientes.csv");
        // The earlier statement and table are put in place first, so any step that ran after the
        // cancelled choice would overwrite something that is checked below.
        setTextoControl(d.txtfields(3), "la de antes");
        d.cmbTabla()->setEditText("clientes#csv");
        dialogoarchivos::scriptAnswers({EleccionArchivos::cancelado()});
        d.CmdBuscar_Click();
        QCOMPARE(dialogoarchivos::shown().size(), 1);
        QCOMPARE(dialogoarchivos::shown().first().titulo, QString("Selección del Archivo "));
        QCOMPARE(textoControl(d.txtfields(0)), ruta("texto/clientes.csv"));
        QCOMPARE(textoControl(d.txtfields(3)), QString("la de antes"));
        QCOMPARE(d.MSFlexGrid2()->Rows(), 2);
        QVERIFY(msgbox::shown().isEmpty());
    }

    // The file choice: connect, generate, preview in one go; one success message.
    void buscar() {
        GrabaDfg("Mapas_Nombre", "RazonSocial");
        FrmArchivoMap& d = dialogo();
        // The table is named before the file is chosen. Together with the saved Nombre assignment
        // it gives the generator what it needs, so a single click can connect, generate and
        // preview.
        d.cmbTabla()->setEditText("Clientes$");
        dialogoarchivos::scriptAnswers({EleccionArchivos::de({ruta("libro.xls")})});
        d.CmdBuscar_Click();
        // Exactly one message, even though init left MostrarAviso off: the file choice turns it on
        // for its own connection. It must be off again at the end, or later connections would
        // report too.
        QCOMPARE(avisos(), QStringList{"Conectado con exito"});
        QCOMPARE(d.texto(3), QString("select * from (\r\n Select [RazonSocial] as Nombre from [Clientes$]\r\n) a   "));
        QCOMPARE(d.MSFlexGrid2()->TextMatrix(1, 3), QString("Morón"));
        QVERIFY(!FrmArchivoMap::MostrarAviso);
    }

    // While a preview reads, neither another preview nor a file choice starts.
    void nadaDuranteLaPrevia() {
        FrmArchivoMap& d = dialogo();
        archivo("texto/padron.2024.csv");
        d.cmbTabla()->setEditText("padron.2024#csv");
        // An answer is ready in case the file dialog should open, so a failure shows up as an
        // entry in shown().
        dialogoarchivos::scriptAnswers({EleccionArchivos::de({ruta("texto/utf.csv")})});
        bool leyendo = false;
        // A timer of zero fires the next time events are handled, which happens inside the preview
        // started below. If the preview handled none, leyendo would stay false and the test would
        // fail. The reentrant clicks must do nothing, and the 99 records must still belong to
        // padron.
        QTimer::singleShot(0, [&] {
            leyendo = d.leyendoPrevia();
            d.CmdProbarLectura_Click();
            d.CmdBuscar_Click();
        });
        d.CmdProbarLectura_Click();
        QVERIFY(leyendo);
        QVERIFY(dialogoarchivos::shown().isEmpty());
        QCOMPARE(d.MSFlexGrid2()->Rows(), 101);
        QCOMPARE(d.MSFlexGrid2()->TextMatrix(99, 1), QString("Socio 099"));
        QCOMPARE(gCnnOrigen().State(), 0);
    }

    // Only read: a typed statement cannot change the user's file.
    void soloLectura() {
        // An ordinary preview of the same file runs first, so the two refusals that follow are due
        // to the statements and not to the file.
        previa("base.db", "Clientes");
        msgbox::clearShown();
        for (const char* sql : {"DELETE FROM Clientes", "UPDATE Clientes SET Nombre = 'x'"}) {
            archivo("base.db");
            dialogo().cmbTabla()->setEditText("Clientes");
            setTextoControl(dialogo().txtfields(2), QString::fromLatin1(sql));
            dialogo().CmdProbarLectura_Click();
        }
        QCOMPARE(msgbox::shown().size(), 2); // both refused through the error box
        // The file is opened directly with sqlite3, apart from the program's own connection, to
        // see what is really stored: one row, still called Delta.
        sqlite3* h = nullptr;
        QCOMPARE(sqlite3_open_v2(ruta("base.db").toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT count(*), max(Nombre) FROM Clientes", -1, &st, nullptr);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(st, 0), 1);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))), QByteArray("Delta"));
        sqlite3_finalize(st);
        sqlite3_close(h);
    }

    // Column names are the file's, whatever they hold: a quote or a bracket in the header still
    // reads, by the preview and by the import.
    void encabezadoConComillas() {
        previa("texto/comillas/comillas.csv", "comillas#csv");
        QVERIFY2(msgbox::shown().isEmpty(), qPrintable(avisos().join('|')));
        QCOMPARE(dialogo().MSFlexGrid2()->TextMatrix(0, 1), QString("Nom\"bre"));
        // The header writes the quote twice inside a quoted field, which stands for one quote in
        // the name. In the first column a lone quote inside an unquoted field is kept as it is.
        QCOMPARE(dialogo().MSFlexGrid2()->TextMatrix(0, 2), QString("Dom\"icilio"));
        QCOMPARE(dialogo().MSFlexGrid2()->TextMatrix(1, 3), QString("x"));
        // Between brackets a column's name is written with its quote as it stands, without
        // doubling it.
        guardarOrigen("texto/comillas/comillas.csv",
                      "SELECT [Nom\"bre] AS Nombre, [Dom\"icilio] AS Direccion FROM [comillas#csv]");
        FrmMapa& m = frmMapa();
        alMostrarse([](FrmArchivoMap& d) { d.CmdAceptar_Click(); });
        m.CmdLeer_Click();
        QVERIFY2(msgbox::shown().isEmpty(), qPrintable(avisos().join('|')));
        QCOMPARE(m.lista().filas(), 1);
        QCOMPARE(m.lista().texto(0, m.IndiceColumna("Direccion")), QString("Mitre 1"));
    }

    // Whatever the statement says, the source is only read: no file written from the statement, no
    // other database reached. Each case goes through the import (as saved) and through a bare
    // connection that has no text check, where the engine alone must refuse it.
    // clang-format off
    void nadaSeEscribe_data() {
        QTest::addColumn<QStringList>("sentencias");   // run in order; {copia} and {empresa} are paths
        QTest::newRow("vacuum into") << QStringList{"VACUUM INTO '{copia}'"};
        QTest::newRow("vacuum en un select") << QStringList{"SELECT 1 FROM [clientes#csv]; VACUUM INTO '{copia}'"};
        QTest::newRow("pragma, attach y delete")
            << QStringList{"PRAGMA query_only=OFF", "ATTACH '{empresa}' AS e", "DELETE FROM e.Cuentas"};
        QTest::newRow("attach y copia") << QStringList{"ATTACH '{copia}' AS c", "CREATE TABLE c.t AS SELECT * FROM [clientes#csv]"};
        QTest::newRow("tabla propia") << QStringList{"CREATE TABLE x AS SELECT * FROM [clientes#csv]", "DELETE FROM [clientes#csv]"};
        QTest::newRow("extension") << QStringList{"SELECT load_extension('{copia}')"};
        QTest::newRow("tokenizador fts3") << QStringList{"SELECT fts3_tokenizer('simple')"};
    }
    // clang-format on
    void nadaSeEscribe() {
        QFETCH(QStringList, sentencias);
        const QString copia = ruta("copia.db"), empresa = ruta("empresa.db");
        // Counts on a handle of its own. It gives -1 when the table cannot be read, so a damaged
        // database fails the comparison with 2 just as a missing row does.
        auto cuentas = [&] {
            sqlite3* h = nullptr;
            sqlite3_open_v2(empresa.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, "SELECT count(*) FROM Cuentas", -1, &st, nullptr);
            const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
            sqlite3_finalize(st);
            sqlite3_close(h);
            return n;
        };
        respuestaError = vbIgnore;
        // Opened once over the same folder and kept through the whole sequence, so an effect of
        // one statement would still be there for the next.
        db::ConexionArchivo sinRevision;
        QVERIFY(sinRevision.Open(kTexto + dir.filePath("texto") + ";"));
        // The loop takes each statement by value because the paths are written into it.
        for (QString sql : sentencias) {
            sql.replace("{copia}", copia).replace("{empresa}", empresa);
            guardarOrigen("texto/clientes.csv", sql);
            FrmMapa& m = frmMapa();
            // Cleared on each turn, since exactly one box is expected for each statement.
            msgbox::clearShown();
            alMostrarse([](FrmArchivoMap& d) { d.CmdAceptar_Click(); });
            m.CmdLeer_Click();
            QCOMPARE(m.lista().filas(), 0);
            QCOMPARE(msgbox::shown().size(), 1); // refused through the error box
            QVERIFY2(!sinRevision.Execute(sql), qPrintable(sql));
            // Looked for after every statement, because attaching or copying would leave a file
            // under this name.
            QVERIFY(!QFile::exists(copia));
            QCOMPARE(cuentas(), 2);
        }
        // Still a reader: the rows of the file are all there.
        auto rs = sinRevision.Execute("SELECT count(*) FROM [clientes#csv]");
        QVERIFY(rs);
        QCOMPARE(rs->value(0).toInt(), 3);
    }

    // A statement that never ends, or that gives more than the program may hold, is stopped at
    // its bound and the file reported as one that cannot be read; the connection goes on reading.
    // The statement is the saved one (a shared setting) or a view of the file itself. Whatever the
    // engine refuses is said in Spanish, naming the user's file (the text file the statement
    // reads, not the folder).
    // clang-format off
    void limitesDeLaSentencia_data() {
        QTest::addColumn<QString>("archivo");   // a SQLite file, or a text folder
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("nombrado");  // the file the message names
        const QString sinFin = "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT count(*) FROM r";
        QStringList unos;
        // Both marks are %1, so one arg call fills the two: 0 gives "0 AS c0", and the list ends
        // with "299 AS c299".
        for (int i = 0; i < 300; ++i) unos << QString("%1 AS c%1").arg(i);
        QTest::newRow("vista sin fin") << "trampa.db" << "SELECT * FROM Sinfin" << "tarda más de" << "trampa.db";
        QTest::newRow("sentencia sin fin") << "trampa.db" << sinFin << "tarda más de" << "trampa.db";
        // This statement reads no text file, so the message can name only the folder; the cases
        // that read clientes#csv name the file.
        QTest::newRow("sentencia sin fin, texto") << "texto" << sinFin << "tarda más de" << "texto";
        // The view gives one value of 50,000,000 bytes, well past the bound of 16,777,216 set in
        // the test.
        QTest::newRow("valor enorme en una vista") << "trampa.db" << "SELECT * FROM Enorme" << "devuelve más de" << "trampa.db";
        QTest::newRow("valor enorme") << "texto" << "SELECT randomblob(300000000)" << "devuelve más de" << "texto";
        QTest::newRow("valor enorme de una función de texto") << "texto"
            << "SELECT REPLACE(REPLICATE('0', 600000), '0', '00') FROM [clientes#csv]" << "devuelve más de" << "texto/clientes.csv";
        // No single row is too big here: 400,000 bytes are 800,000 hexadecimal characters. The 200
        // rows together are 160 million, so the bound has to count the whole result and not each
        // value.
        QTest::newRow("muchas filas") << "trampa.db"
            << "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < 200) "
               "SELECT x, hex(randomblob(400000)) FROM r" << "devuelve más de" << "trampa.db";
        QTest::newRow("tokenizador en el archivo") << "trampa.db"
            << "SELECT fts3_tokenizer('tv', X'4141414141414141')" << "hace algo más que leer" << "trampa.db";
        QTest::newRow("tabla virtual de pragma") << "trampa.db"
            << "SELECT * FROM pragma_table_info('Clientes')" << "hace algo más que leer" << "trampa.db";
        // The file itself has four columns and only the result is too wide; in the next case the
        // file is what passes 256.
        QTest::newRow("300 columnas en el resultado") << "texto"
            << "SELECT " + unos.join(", ") + " FROM [clientes#csv]" << "pasa de 256 columnas" << "texto/clientes.csv";
        QTest::newRow("archivo de 300 columnas") << "texto/anchas" << "SELECT * FROM [anchas#csv]"
            << "tiene más de 256 columnas" << "texto/anchas/anchas.csv";
        QTest::newRow("columna que no tiene") << "texto" << "SELECT Nada FROM [clientes#csv]" << "no tiene la columna Nada"
                                              << "texto/clientes.csv";
    }
    // clang-format on
    void limitesDeLaSentencia() {
        QFETCH(QString, archivo);
        QFETCH(QString, sql);
        QFETCH(QString, error);
        QFETCH(QString, nombrado);
        db::ConexionArchivo c;
        // Bounds small enough to keep the test short. The first limits the time and the second the
        // size, 16 shifted left by 20 bits, which is 16,777,216.
        c.setLimites({1500, qint64(16) << 20});
        const bool texto = archivo.startsWith("texto");
        QVERIFY(c.Open(texto ? kTexto + ruta(archivo) + ";" : "DRIVER=SQLite3 ODBC Driver;Database=" + ruta(archivo) + ";"));
        QVERIFY(!c.Execute(sql));
        QVERIFY(c.Errors().count() > 0);
        const QString mensaje = c.Errors().first().description;
        QVERIFY2(mensaje.contains(error), qPrintable(mensaje));
        // The message must begin with the full path of the file it blames, so the user knows which
        // one to look at.
        QVERIFY2(mensaje.startsWith("No se puede leer \"" + ruta(nombrado) + "\": "), qPrintable(mensaje));
        // That folder has no clientes.csv, so the query below would have nothing to read.
        if (archivo == "texto/anchas") return;
        // Being stopped must not spoil the connection: the next statement has to read normally, 3
        // records from the text file or 1 from the SQLite table.
        auto rs = c.Execute(texto ? "SELECT count(*) FROM [clientes#csv]" : "SELECT count(*) FROM Clientes");
        QVERIFY(rs);
        QCOMPARE(rs->value(0).toInt(), texto ? 3 : 1);
    }

    // The connection answers as the callers test it: 3705 open, 3704 closed, the error list.
    void estadosDeLaConexion() {
        db::ConexionArchivo c;
        // On a connection that was never opened both calls fail, but with different numbers: Close
        // reports a closed object and Execute a closed connection.
        QVERIFY(!c.Close());
        QCOMPARE(c.errorEjecucion().number, db::adoerr::ObjectClosed);
        QVERIFY(!c.Execute("SELECT 1"));
        QCOMPARE(c.errorEjecucion().number, db::adoerr::ConnectionClosed);
        QVERIFY(c.Open(kTexto + dir.filePath("texto") + ";"));
        QCOMPARE(c.State(), 1);
        QVERIFY(c.Errors().isEmpty());
        // Opening again without closing is refused even with the same text, and the first opening
        // stays usable: the next statement fails only for its missing table, and Close then
        // succeeds.
        QVERIFY(!c.Open(kTexto + dir.filePath("texto") + ";"));
        QCOMPARE(c.errorEjecucion().number, db::adoerr::ObjectOpen);
        QVERIFY(!c.Execute("SELECT * FROM [no_esta#csv]"));
        QVERIFY(c.Errors().count() > 0);
        QVERIFY(c.Errors().first().nativeError != 0);
        QVERIFY(c.Close());
        // The same object can be opened again after Close. A file that is not an Access base
        // leaves it closed, with the reason in the error list.
        QVERIFY(!c.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ruta("falso.mdb") + ";Jet OLEDB:Database Password=;"));
        QCOMPARE(c.State(), 0);
        QVERIFY(c.Errors().first().nativeError != 0);
    }
};
TV_DB_TEST(TstArchivoMap)

#include "tst_archivomap.moc"
