#include "config_fixture.h"
#include "support/escritorio.h"
#include "xlsx_leido.h"
#include "common/export/exportaciongrilla.h"
#include "common/export/modexportarexcel.h"
#include "common/windows/dll_display.h"
#include <QDesktopServices>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

using namespace tv;
using exportar::Estado;

namespace {

using tvtest::Escritorio;

// An on-screen table as a list view or a grid would offer it.
struct Tabla : exportar::TablaExportable {
    QStringList titulos;
    QList<int> anchos, posiciones;
    QList<QStringList> filas;
    QList<bool> marcas;
    int Columnas() const override { return int(titulos.size()); }
    QString Titulo(int c) const override { return titulos.at(c); }
    int Ancho(int c) const override { return anchos.at(c); }
    int Posicion(int c) const override { return posiciones.isEmpty() ? c + 1 : posiciones.at(c); }
    int Filas() const override { return int(filas.size()); }
    QString Texto(int f, int c) const override { return filas.at(f).at(c); }
    bool Marcada(int f) const override { return marcas.value(f); }
};

// A grid's stop button, progress bar and stop request. The request turns on by itself at the
// n-th time it is looked at (0: never), as if the operator pressed the button then.
struct Controles : exportar::ControlesGrilla {
    QPushButton cancelar;
    QWidget pbar;
    bool pedido = false;
    int vistas = 0, cancelarEn = 0;
    QWidget* CmdCancel() override { return &cancelar; }
    QWidget* Pbar() override { return &pbar; }
    bool& CancelarCarga() override {
        if (++vistas == cancelarEn) pedido = true;
        return pedido;
    }
};

// Days since the spreadsheet's epoch, as the cells hold dates.
double serial(const QDateTime& dt) {
    return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

// Spreadsheet exports of queries, grids and lists, read back from the written files.
class TestExportar : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    QTemporaryDir tmp;
    QByteArray tmpdirAnterior;
    Escritorio escritorio;
    QHash<QString, tvtest::XlsxLeido> porParte;

    QString ruta(const QString& n) const { return tmp.filePath(n); }
    // Work files of the writer left in the temporary folder.
    QStringList restos() const { return QDir(tmp.path()).entryList({"cliepro-*"}, QDir::Files); }

    tvtest::XlsxLeido leer(const QString& archivo) {
        tvtest::XlsxLeido x;
        if (!x.abrir(archivo)) qWarning("cannot read %s", qPrintable(archivo));
        return x;
    }
    // The file the last export handed to the desktop.
    tvtest::XlsxLeido abierto() { return escritorio.abiertos.isEmpty() ? tvtest::XlsxLeido{} : leer(escritorio.abiertos.last()); }

    static Tabla lista() {
        Tabla t;
        t.titulos = {"Codigo", "Nombre", "Importe", "Fecha", "Ciudad"};
        t.anchos = {1000, 40, 1200, 1000, 1000}; // "Nombre" too narrow to go
        t.posiciones = {1, 5, 4, 3, 2};          // dragged: Codigo, Ciudad, Fecha, Importe
        t.filas = {{"123", "x", "1234,50", "05/03/2024", "Rosario"},
                   {"007", "y", "-5", "06/03/2024", "Salta"},
                   {"A1", "z", "0", "15/03/2024 10:30", "Cordoba"}};
        t.marcas = {true, false, true};
        return t;
    }
    static Tabla grilla() {
        Tabla t;
        t.titulos = {"", "Codigo", "Oculta", "Saldo", "Fecha"};
        t.anchos = {30, -1, 50, 1500, 1200}; // row numbers and "Oculta" do not go
        t.filas = {{"1", "C1", "x", "1234,50", "5/3/2024"},
                   {"2", "C2", "y", "-5", "15/03/2024"},
                   {"3", "1.1.3.01", "z", "1.234.567,50", "01/01/2024"}};
        return t;
    }

    // Each routine once on its fixture; the case table reads the results.
    tvtest::XlsxLeido exportarParte(const QString& parte) {
        escritorio.abiertos.clear();
        QString sql = "SELECT id, CODIGO, IMPORTE, FHULTIMOCOSTO FROM EXP_DIF ORDER BY CODIGO";
        if (parte == "recordset") {
            ModExportarExcel::ExportarRecordsetExcel(sql, true, "", "", "", nullptr, 0, "importe");
        } else if (parte == "tvdbgrid" || parte == "cfiltros") {
            Controles c;
            CuadroAvance pic;
            ExportacionGrilla e(c,
                                parte == "tvdbgrid" ? ExportacionGrilla::deTvDbGrid() : ExportacionGrilla::deTvDbGridCFiltros());
            e.ExportarExcelPorRsOSCX(sql, true, "", "", "", &pic, 0, "importe");
        } else if (parte == "lista") {
            const Tabla t = lista();
            ModExportarExcel::ExportarListViewExcel(t, true, true, 3, -1, -1);
        } else if (parte == "grilla") {
            const Tabla t = grilla();
            ModExportarExcel::ExportarGrillaExcel(t, true, "Mapa", "", -1, 3, -1);
        }
        return abierto();
    }

private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        tmpdirAnterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        QDesktopServices::setUrlHandler("file", &escritorio, "open");
        QVERIFY(company.open());
        company.exec("DROP TABLE EXP_MOV");
        company.exec("DROP TABLE EXP_DIF");
        QVERIFY(company.exec("CREATE TABLE EXP_MOV (ID int NOT NULL, CODIGO varchar(10) NULL, NOMBRE varchar(60) NULL, "
                             "CANTIDAD int NULL, IMPORTE numeric(14,2) NULL, FECHA datetime NULL, ACTIVO bit NULL, "
                             "FhUltimoCosto datetime NULL)"));
        QVERIFY(company.exec("INSERT INTO EXP_MOV VALUES (1, '00123', 'Ferreteria \"El Tornillo\" de Lopez', 3, 1234.5, "
                             "'2024-03-15 10:30:00', 1, '2024-03-15 10:30:00')"));
        QVERIFY(company.exec("INSERT INTO EXP_MOV VALUES (2, 'A12', '  Lopez   ', 0, -20.25, '2024-03-16 00:00:00', 0, NULL)"));
        QVERIFY(company.exec("INSERT INTO EXP_MOV VALUES (3, '   7', NULL, NULL, 0, NULL, NULL, '2024-01-02 00:00:00')"));
        QVERIFY(company.exec("CREATE TABLE EXP_DIF (id int NOT NULL, CODIGO varchar(10) NULL, IMPORTE numeric(14,2) NULL, "
                             "FHULTIMOCOSTO datetime NULL)"));
        QVERIFY(company.exec("INSERT INTO EXP_DIF VALUES (1, 'C1', 10.5, '2024-03-15 10:30:00')"));
        QVERIFY(company.exec("INSERT INTO EXP_DIF VALUES (2, 'C2', 4.5, '2024-03-16 08:00:00')"));
    }
    void cleanupTestCase() {
        company.exec("DROP TABLE EXP_MOV");
        company.exec("DROP TABLE EXP_DIF");
        QDesktopServices::unsetUrlHandler("file");
        if (tmpdirAnterior.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", tmpdirAnterior);
    }
    void init() {
        escritorio.abiertos.clear();
        tv::msgbox::scriptAnswers({});
    }
    void cleanup() {
        QCOMPARE(tv::msgbox::unexpected(), 0);
        tv::msgbox::stopScripting();
        tv::msgbox::clearShown();
        QVERIFY2(restos().isEmpty(), qPrintable(restos().join(", ")));
    }

    // A query with two titles, saved under a name: every kind of cell, shading and totals.
    void cellsOfAQuery() {
        QString sql = "SELECT ID, CODIGO, NOMBRE, CANTIDAD, IMPORTE, FECHA, ACTIVO, FhUltimoCosto FROM EXP_MOV ORDER BY ID";
        const QString archivo = ruta("movimientos.xlsx");
        const auto r = ModExportarExcel::ExportarRecordsetExcel(sql, false, "Movimientos", "Cliente 1", archivo, nullptr, 0,
                                                                "IMPORTE,CANTIDAD");
        QCOMPARE(int(r.estado), int(Estado::Hecho));
        QCOMPARE(r.archivo, archivo);
        QVERIFY(escritorio.abiertos.isEmpty()); // saved, not opened
        const tvtest::XlsxLeido x = leer(archivo);

        QCOMPARE(x.hojas, QStringList({"Hoja1", "Hoja2"}));
        // Titles: first in B1 with the date over the last column, second in A1 of the next row.
        QCOMPARE(x.texto("B1"), QString("Movimientos"));
        QCOMPARE(x.estilo("B1").colorLetra, QString("FFFF0000"));
        QCOMPARE(x.estilo("B1").tamano, 16.0);
        QVERIFY(x.estilo("B1").negrita);
        QVERIFY(QRegularExpression("^\\d\\d/\\d\\d$").match(x.texto("G1")).hasMatch());
        QCOMPARE(x.texto("A2"), QString("Cliente 1"));
        // Header in row 3, without the ID field; white bold on blue with borders.
        const QStringList cabecera = {"CODIGO", "NOMBRE", "CANTIDAD", "IMPORTE", "FECHA", "ACTIVO", "FhUltimoCosto"};
        for (int i = 0; i < cabecera.size(); ++i) // names as the backend gives them
            QCOMPARE(x.texto(QString(QChar('A' + i)) + "3").toUpper(), cabecera.at(i).toUpper());
        QVERIFY(!x.celdas.contains("H3"));
        const tvtest::XlsxEstilo h = x.estilo("A3");
        QVERIFY(h.negrita && h.borde);
        QCOMPARE(h.colorLetra, QString("FFFFFFFF"));
        QCOMPARE(h.relleno, QString("FF0000FF"));

        // A bit column is a yes/no cell where the backend reports it as one (PostgreSQL reports
        // the small integer behind it).
        const auto rs = tv::session().gDB->gCnn().execute(sql);
        const char* logico = rs && rs->columns().value(6).type == tv::db::adtype::Boolean ? "b" : "n";
        struct Esperada {
            const char* ref;
            const char* tipo;
            QString valor;
            const char* formato;
        };
        const QList<Esperada> celdas = {
            {"A4", "s", "00123", "@"},   // a code keeps its zeros
            {"A6", "s", "   7", "@"},    // and its leading blanks
            {"B5", "s", "  Lopez", "@"}, // padding blanks go
            {"C4", "n", "3", "General"},
            {"C5", "n", "0", "General"}, // zero is a number too
            {"D4", "n", "1234.5", "#,##0.00"},
            {"D5", "n", "-20.25", "#,##0.00"},
            {"E4", "n", QString::number(serial(QDateTime(QDate(2024, 3, 15), QTime(10, 30))), 'g', 15), "dd/mm/yyyy hh:mm:ss"},
            {"E5", "n", QString::number(serial(QDateTime(QDate(2024, 3, 16), QTime(0, 0))), 'g', 15), "dd/mm/yyyy"},
            {"F4", logico, "1", "General"},
            {"F5", logico, "0", "General"},
            {"G4", "n", QString::number(serial(QDateTime(QDate(2024, 3, 15), QTime(10, 30))), 'g', 15), "dd/mm/yyyy"},
        };
        for (const Esperada& e : celdas) {
            const tvtest::XlsxCelda c = x.celda(e.ref);
            QVERIFY2(c.tipo == e.tipo, e.ref);
            if (c.tipo == "n") QVERIFY2(qFuzzyCompare(c.valor.toDouble() + 1, e.valor.toDouble() + 1), e.ref);
            else QVERIFY2(c.valor == e.valor, e.ref);
            QVERIFY2(x.estilo(e.ref).formato == e.formato, e.ref);
        }
        QVERIFY(x.celda("B6").valor.isEmpty()); // NULL: no value
        // Odd rows grey, even rows plain.
        QCOMPARE(x.estilo("A5").relleno, QString("FFC0C0C0"));
        QCOMPARE(x.estilo("C5").relleno, QString("FFC0C0C0"));
        QCOMPARE(x.estilo("B6").relleno, QString());
        QCOMPARE(x.estilo("A4").relleno, QString());
        // Totals over exactly the data rows, in bold, with their value worked out.
        QCOMPARE(x.celda("D7").formula, QString("SUM(D4:D6)"));
        QCOMPARE(x.celda("D7").valor.toDouble(), 1214.25);
        QVERIFY(x.estilo("D7").negrita);
        QCOMPARE(x.celda("C7").formula, QString("SUM(C4:C6)"));
        QCOMPARE(x.celda("C7").valor.toDouble(), 3.0);
        QCOMPARE(x.ultimaFila, 7);
        // Widths follow the content where it is wider.
        QVERIFY(x.anchos.value(2) >= QString("Ferreteria \"El Tornillo\" de Lopez").size());
    }

    // What each routine does differently, on the same kind of data.
    // clang-format off
    void differencesBetweenRoutines_data() {
        QTest::addColumn<QString>("parte");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("formato");
        const QString fecha0515 = QString::number(serial(QDateTime(QDate(2024, 3, 15), QTime(10, 30))), 'g', 15);
        const QString fecha0305 = QString::number(serial(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), 'g', 15);
        // a query's rows, by the shared export and by the grids' own: the same sheet ("ID" and
        // names compared ignoring case, as the database does)
        for (const char* parte : {"recordset", "tvdbgrid", "cfiltros"}) {
            const QString p = parte;
            QTest::addRow("%s: id left out", parte) << p << "A1" << "s" << "CODIGO" << "General";
            QTest::addRow("%s: FhUltimoCosto in any case is a date", parte) << p << "C2" << "n" << fecha0515 << "dd/mm/yyyy";
            QTest::addRow("%s: totals importe", parte) << p << "B4" << "n" << "15" << "#,##0.00";
            QTest::addRow("%s: odd rows shaded", parte) << p << "A3" << "s" << "C2" << "@";
        }
        // list view: ticked rows, screen order, first column text, amounts formatted
        QTest::newRow("list view: first column stays text") << "lista" << "A2" << "s" << "123" << "@";
        QTest::newRow("list view: screen order") << "lista" << "B1" << "s" << "Ciudad" << "General";
        QTest::newRow("list view: amount formatted") << "lista" << "D2" << "n" << "1234.5" << "#,##0.00";
        QTest::newRow("list view: date column") << "lista" << "C2" << "n" << fecha0305 << "dd/mm/yyyy";
        QTest::newRow("list view: only ticked rows") << "lista" << "A3" << "s" << "A1" << "@";
        QTest::newRow("list view: zero amount") << "lista" << "D3" << "n" << "0" << "#,##0.00";
        QTest::newRow("list view: narrow column left out") << "lista" << "E1" << "" << "" << "General";
        // grid: titles, amounts plain, default-width column kept, its own date format
        QTest::newRow("grid: title") << "grilla" << "B1" << "s" << "Mapa" << "General";
        QTest::newRow("grid: default-width column goes first") << "grilla" << "A2" << "s" << "Codigo" << "General";
        QTest::newRow("grid: amount plain") << "grilla" << "B3" << "n" << "1234.5" << "General";
        QTest::newRow("grid: negative amount") << "grilla" << "B4" << "n" << "-5" << "General";
        QTest::newRow("grid: thousands separators") << "grilla" << "B5" << "n" << "1234567.5" << "General";
        QTest::newRow("grid: an account code stays text") << "grilla" << "A5" << "s" << "1.1.3.01" << "@";
        QTest::newRow("grid: date column") << "grilla" << "C3" << "n" << fecha0305 << "d/m/yyyy;@";
        QTest::newRow("grid: no shading") << "grilla" << "A3" << "s" << "C1" << "@";
    }
    // clang-format on
    void differencesBetweenRoutines() {
        QFETCH(QString, parte);
        QFETCH(QString, ref);
        QFETCH(QString, tipo);
        QFETCH(QString, valor);
        QFETCH(QString, formato);
        if (!porParte.contains(parte)) porParte.insert(parte, exportarParte(parte));
        const tvtest::XlsxLeido& x = porParte[parte];
        QVERIFY(!x.hojas.isEmpty());
        const tvtest::XlsxCelda c = x.celda(ref);
        QCOMPARE(c.tipo, tipo);
        if (tipo == "n") QVERIFY(qFuzzyCompare(c.valor.toDouble() + 1, valor.toDouble() + 1));
        else QCOMPARE(c.valor, valor);
        if (!tipo.isEmpty() && c.formula.isEmpty()) QCOMPARE(x.estilo(ref).formato, formato);
        const bool sombreada = parte != "lista" && parte != "grilla" && ref.mid(1).toInt() % 2 == 1;
        const bool datos = !tipo.isEmpty() && c.formula.isEmpty() && !x.estilo(ref).negrita; // not a title or header
        if (datos) QCOMPARE(!x.estilo(ref).relleno.isEmpty(), sombreada);
        QCOMPARE(x.apaisado, parte == "lista");
    }

    // Where the title block puts things, and so where the header and data rows start.
    // clang-format off
    void titleLayouts_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("titulo2");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<QString>("tituloEn");
        QTest::addColumn<QString>("fechaEn");
        QTest::addColumn<int>("cabecera");
        QTest::newRow("none") << "" << "" << 3 << "" << "" << 1;
        QTest::newRow("second only") << "" << "Sub" << 3 << "A1" << "" << 2;
        QTest::newRow("both") << "Tit" << "Sub" << 3 << "B1" << "C1" << 3;
        QTest::newRow("two columns: the date does not cover the title") << "Tit" << "" << 2 << "B1" << "C1" << 2;
    }
    // clang-format on
    void titleLayouts() {
        QFETCH(QString, titulo);
        QFETCH(QString, titulo2);
        QFETCH(int, columnas);
        QFETCH(QString, tituloEn);
        QFETCH(QString, fechaEn);
        QFETCH(int, cabecera);
        Tabla t;
        t.titulos = QStringList({"Codigo", "Saldo", "Zona"}).mid(0, columnas);
        t.anchos = QList<int>({900, 900, 900}).mid(0, columnas);
        t.filas = {QStringList({"C1", "5", "Norte"}).mid(0, columnas)};
        QCOMPARE(int(ModExportarExcel::ExportarGrillaExcel(t, true, titulo, titulo2, -1, -1, -1).estado), int(Estado::Hecho));
        const tvtest::XlsxLeido x = abierto();
        if (!tituloEn.isEmpty()) QCOMPARE(x.texto(tituloEn), titulo.isEmpty() ? titulo2 : titulo);
        if (!fechaEn.isEmpty()) QVERIFY(QRegularExpression("^\\d\\d/\\d\\d$").match(x.texto(fechaEn)).hasMatch());
        QCOMPARE(x.texto("A" + QString::number(cabecera)), QString("Codigo"));
        QCOMPARE(x.texto("A" + QString::number(cabecera + 1)), QString("C1"));
        QCOMPARE(ModExportarExcel::FilaEncabezado, double(cabecera));
    }

    // clang-format off
    void columnLetters_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("letras");
        QTest::newRow("first") << 0 << "A";
        QTest::newRow("Z") << 25 << "Z";
        QTest::newRow("AA") << 26 << "AA";
        QTest::newRow("AZ") << 51 << "AZ";
        QTest::newRow("past AZ") << 52 << "BA";
        QTest::newRow("ZZ") << 701 << "ZZ";
        QTest::newRow("AAA") << 702 << "AAA";
        QTest::newRow("last column") << 16383 << "XFD";
        QTest::newRow("past the sheet") << 16384 << "";
        QTest::newRow("negative") << -1 << "";
    }
    // clang-format on
    void columnLetters() {
        QFETCH(int, indice);
        QFETCH(QString, letras);
        QCOMPARE(ModExportarExcel::LetraColumnaExcel(indice), letras);
    }

    // A total in a column past "AZ" keeps its letters.
    void totalBeyondAZ() {
        QStringList campos;
        for (int i = 1; i < 55; ++i) campos << QString("CODIGO AS C%1").arg(i);
        campos << "IMPORTE AS C55";
        QString sql = "SELECT " + campos.join(", ") + " FROM EXP_DIF ORDER BY CODIGO";
        QCOMPARE(int(ModExportarExcel::ExportarRecordsetExcel(sql, true, "", "", "", nullptr, 0, "C55").estado),
                 int(Estado::Hecho));
        const tvtest::XlsxLeido x = abierto();
        QCOMPARE(x.celda("BC4").formula, QString("SUM(BC2:BC3)"));
        QCOMPARE(x.celda("BC4").valor.toDouble(), 15.0);
    }

    // No rows: nothing written, nothing opened, and an older file of the name asked for is gone.
    void queryWithoutRows() {
        const QString archivo = ruta("vacio.xlsx");
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString sql = "SELECT CODIGO FROM EXP_DIF WHERE CODIGO = 'NINGUNO'";
        QCOMPARE(int(ModExportarExcel::ExportarRecordsetExcel(sql, false, "", "", archivo, nullptr, 0, "").estado),
                 int(Estado::SinFilas));
        QVERIFY(!QFile::exists(archivo));
        QVERIFY(escritorio.abiertos.isEmpty());
    }

    // The grid's stop button pressed in the middle: no file, the box says so, the request is
    // cleared; a request left from before does not stop the export at its start.
    void gridCancelLeavesNoFile() {
        const QString archivo = ruta("cancelada.xlsx");
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Controles c;
        c.pedido = true;  // left over from an earlier export
        c.cancelarEn = 3; // cleared (1), first row (2), second row (3)
        CuadroAvance pic;
        ExportacionGrilla e(c, ExportacionGrilla::deTvDbGrid());
        QString sql = "SELECT ID, CODIGO, IMPORTE FROM EXP_MOV ORDER BY ID";
        const auto r = e.ExportarExcelPorRsOSCX(sql, false, "Movimientos", "", archivo, &pic, 0, "IMPORTE");
        QCOMPARE(int(r.estado), int(Estado::Cancelado));
        QVERIFY(!QFile::exists(archivo));
        QVERIFY(escritorio.abiertos.isEmpty());
        QCOMPARE(pic.texto(), QString("Movimientos *** CANCELADO ***  %1%").arg(67));
        QVERIFY(!pic.isHidden());
        QVERIFY(c.cancelar.isHidden());
        QVERIFY(!c.pedido);
        QVERIFY(!e.AppExcel);

        // The same export again runs to the end.
        c.cancelarEn = 0;
        QCOMPARE(int(e.ExportarExcelPorRsOSCX(sql, false, "Movimientos", "", archivo, &pic, 0, "IMPORTE").estado),
                 int(Estado::Hecho));
        QCOMPARE(leer(archivo).celda("B6").formula, QString("SUM(B3:B5)"));
        QVERIFY(pic.isHidden());
    }

    // The banner's cancel button pressed while the query is written: no file.
    void bannerCancelLeavesNoFile() {
        QTimer boton;
        boton.setInterval(0);
        connect(&boton, &QTimer::timeout, this, [&] {
            Lbf_CtrlDisplay* w = gCartel().ventana();
            if (w && w->isVisible() && w->CmdDisplayCancelar->isVisible()) {
                w->CmdDisplayCancelar->click();
                boton.stop();
            }
        });
        boton.start();
        const QStringList antes = QDir(tmp.path()).entryList({"*.xlsx"}, QDir::Files);
        QString sql = "SELECT CODIGO, IMPORTE FROM EXP_MOV ORDER BY ID";
        const auto r = ModExportarExcel::ExportarRecordsetExcel(sql, true, "", "", "", nullptr, 0, "");
        QCOMPARE(int(r.estado), int(Estado::Cancelado));
        QVERIFY(escritorio.abiertos.isEmpty());
        QCOMPARE(QDir(tmp.path()).entryList({"*.xlsx"}, QDir::Files), antes);
        QVERIFY(!ModExportarExcel::AppExcel);
    }

    // A file that cannot be written is reported and leaves nothing behind.
    void failureIsReported() {
        tv::msgbox::scriptAnswers({tv::vbOK});
        QString sql = "SELECT CODIGO FROM EXP_MOV";
        const QString archivo = ruta("no/existe/planilla.xlsx");
        QCOMPARE(int(ModExportarExcel::ExportarRecordsetExcel(sql, false, "", "", archivo, nullptr, 0, "").estado),
                 int(Estado::Fallo));
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QVERIFY(tv::msgbox::shown().first().prompt.contains(archivo));
        QVERIFY(tv::msgbox::shown().first().style & tv::vbCritical);
        QVERIFY(!QFile::exists(archivo));
    }

    // With no program for spreadsheets, the operator is told where the file is.
    void noSpreadsheetProgram() {
        QDesktopServices::unsetUrlHandler("file");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        tv::msgbox::scriptAnswers({tv::vbOK});
        const Tabla t = grilla();
        const auto r = ModExportarExcel::ExportarGrillaExcel(t, true, "", "", -1, -1, -1);
        qputenv("PATH", path);
        QDesktopServices::setUrlHandler("file", &escritorio, "open");
        QCOMPARE(int(r.estado), int(Estado::Hecho));
        QVERIFY(QFile::exists(r.archivo));
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QVERIFY(tv::msgbox::shown().first().prompt.contains(QDir::toNativeSeparators(r.archivo)));
    }
};

TV_DB_TEST(TestExportar)
#include "tst_exportar.moc"
