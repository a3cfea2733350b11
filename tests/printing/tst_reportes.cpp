// The report engine on small fixture templates, one feature each, rendered to PDF and read back.
#include "printing/reports/errorreporte.h"
#include "printing/reports/vistaprevia.h"
#include "common/xlsx_leido.h"
#include "reportes_fixture.h"
#include <QPrintPreviewWidget>
#include <QPushButton>

using namespace tv::reportes;
using tvtest::textoPdf;

namespace {

// A template over RP_ART with the given detail, more sections, more top-level keys and more data.
QString plantillaArt(const QString& detalle, const QString& secciones = QString(), const QString& extra = QString(),
                     const QString& datos = QString()) {
    // The optional pieces are pasted into the JSON as they come, so each must start with its own
    // comma, as in , "orden": [...]; left empty, they leave the JSON valid. The four texts go into
    // one arg() call, which replaces in a single pass: a %1 inside one of them is not taken for a
    // placeholder.
    return QStringLiteral(R"({ "formato": "cliepro-reporte", "titulo": "Articulos",
        "pagina": { "tamano": "A4", "margenes": [10, 10, 10, 10] },
        "datos": { "tabla": "RP_ART" %1 },
        "secciones": { "detalle": [ %2 ] %3 } %4 })")
        .arg(datos, detalle, secciones, extra);
}

// A detail with just code and name, for the tests where the layout is not what matters.
const char* kDetalleSimple = R"({ "alto": 6, "elementos": [
    { "tipo": "campo", "campo": "RP_ART.CODIGO", "x": 0, "ancho": 30, "alto": 5 },
    { "tipo": "campo", "campo": "RP_ART.NOMBRE", "x": 35, "ancho": 80, "alto": 5 } ] })";

} // namespace

// RP_GRUPO and RP_ART are filled once and then just read; tests that need other data create a
// table of their own. Templates are written to the folder of b, shared by all tests, so each test
// writes the files it is going to load. The usual path is reporte() to write and load, the
// settings, then pdf() to read and export.
class TstReportes : public QObject {
    Q_OBJECT
    tvtest::BaseReportes b;

    // Writes the template and loads it back by name, so the search for the file is exercised as
    // well. The report comes back without rows: the selection, sorts and sub-reports can still be
    // set before pdf() reads them.
    Reporte reporte(const QString& json, const QString& nombre = QStringLiteral("prueba.rpt")) {
        b.plantilla(nombre, json);
        return Reporte(cargarPlantilla(nombre, {b.carpeta()}));
    }
    // Reads and exports in one step, so whatever is set on the report after this call comes too
    // late for the PDF.
    QString pdf(Reporte& r) {
        r.leer(b.cn());
        return b.pdf(r);
    }

private slots:
    void initTestCase() {
        QVERIFY(b.abrir());
        QVERIFY(b.exec("CREATE TABLE RP_GRUPO (CODIGO varchar(10) NOT NULL, DESCRIPCION varchar(40) NULL)"));
        QVERIFY(b.exec("CREATE TABLE RP_ART (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, CODIGO varchar(10) NOT NULL, "
                       "NOMBRE varchar(200) NULL, GRUPO varchar(10) NULL, IMPORTE decimal(18,4) NULL, FECHA datetime NULL, "
                       "TIPO varchar(4) NULL, NOTA text NULL)"));
        // There are groups G1 and G2 but no G9, which one of the articles uses: that article tells
        // a left join from an inner one.
        QVERIFY(b.exec("INSERT INTO RP_GRUPO (CODIGO, DESCRIPCION) VALUES ('G1', 'Herramientas')"));
        QVERIFY(b.exec("INSERT INTO RP_GRUPO (CODIGO, DESCRIPCION) VALUES ('G2', 'Pinturas')"));
        // Code, name, group, amount, date and type. The group of the first two is written "G1  "
        // and "g1" on purpose of the tests: both must count as G1. The amounts are text here and
        // converted when bound.
        const char* filas[][6] = {
            {"A1", "Martillo", "G1  ", "1234.5", "2024-03-05", ""},
            {"A2", "Pinza", "g1", "10", "2024-03-06", "M"},
            {"B1", "Latex", "G2", "99.99", "2024-04-01", ""},
            {"C1", "O'Brien", "G9", "0", "2024-05-01", ""},
        };
        for (const auto& f : filas)
            QVERIFY(b.insertar("INSERT INTO RP_ART (CODIGO, NOMBRE, GRUPO, IMPORTE, FECHA, TIPO) VALUES (?, ?, ?, ?, ?, ?)",
                               {f[0], f[1], f[2], QString(f[3]).toDouble(), QDate::fromString(f[4], Qt::ISODate), f[5]}));
    }

    // One SELECT with the caller's selection (case and trailing blanks ignored), its sort, the
    // join kind and the field formats.
    // clang-format off
    void datos_data() {
        // The kind of join, the caller's selection, the texts that must appear in this order, and
        // those that must not appear.
        QTest::addColumn<QString>("tipoUnion");
        QTest::addColumn<QString>("seleccion");
        QTest::addColumn<QStringList>("esperado");   // texts in this order
        QTest::addColumn<QStringList>("ausentes");
        // The sort is by descending code, so A2 comes before A1. The amounts show the format: 10
        // prints as "10,00" and 1234.5 as "1.234,50".
        QTest::newRow("seleccion sin mayusculas ni blancos finales")
            << "izquierda" << "{rp_art.GRUPO} = 'G1'" << QStringList{"A2", "Herramientas", "10,00", "06/03/2024", "A1", "1.234,50", "05/03/2024"}
            << QStringList{"B1", "C1"};
        // Codes from 'B' on are B1 and C1. The group of C1 has no row in RP_GRUPO, and the left
        // join still has to print it, first because of the descending sort.
        QTest::newRow("union izquierda conserva filas sin pareja")
            << "izquierda" << "{RP_ART.CODIGO} >= 'B'" << QStringList{"C1", "B1", "Pinturas"} << QStringList{"A1"};
        // Same selection as the case above, but the inner join drops C1 because its group has no
        // match.
        QTest::newRow("union interna las descarta")
            << "interna" << "{RP_ART.CODIGO} >= 'B'" << QStringList{"B1", "Pinturas"} << QStringList{"C1", "A1"};
        // In the formula two apostrophes inside a literal stand for one, so this looks for
        // O'Brien.
        QTest::newRow("apostrofe ligado") << "izquierda" << "{RP_ART.NOMBRE} = 'O''Brien'" << QStringList{"C1"} << QStringList{"A1", "B1"};
        // With its doubled apostrophes read as single ones, the whole text is one literal, x' OR
        // '1'='1. No code is equal to it, so no article prints and just the footer is left.
        QTest::newRow("SQL dentro del literal no pasa") << "izquierda" << "{RP_ART.CODIGO} = 'x'' OR ''1''=''1'"
                                                        << QStringList{"FIN"} << QStringList{"A1", "B1", "C1"};
    }
    // clang-format on
    void datos() {
        QFETCH(QString, tipoUnion);
        QFETCH(QString, seleccion);
        QFETCH(QStringList, esperado);
        QFETCH(QStringList, ausentes);
        // Writes prueba.rpt, the parent that fin.rpt extends below. The join kind is filled in
        // from the data row; the report that gets read is f.
        Reporte r = reporte(plantillaArt(
            R"({ "alto": 6, "elementos": [
                { "tipo": "campo", "campo": "RP_ART.CODIGO", "x": 0, "ancho": 20, "alto": 5 },
                { "tipo": "campo", "campo": "RP_GRUPO.DESCRIPCION", "x": 25, "ancho": 40, "alto": 5 },
                { "tipo": "campo", "campo": "RP_ART.IMPORTE", "formato": "moneda", "alineacion": "derecha", "x": 70, "ancho": 30, "alto": 5 },
                { "tipo": "campo", "campo": "RP_ART.FECHA", "formato": "fecha", "x": 110, "ancho": 30, "alto": 5 } ] })",
            QString(), QString(),
            QStringLiteral(
                R"(, "uniones": [ { "tabla": "RP_GRUPO", "tipo": "%1", "enlaces": [["RP_GRUPO.CODIGO", "RP_ART.GRUPO"]] } ])")
                .arg(tipoUnion)));
        // A report footer to have something on an empty report.
        b.plantilla("fin.rpt", QStringLiteral(R"({ "formato": "cliepro-reporte", "extiende": "prueba.rpt",
            "secciones": { "pieReporte": { "alto": 6, "elementos": [ { "texto": "FIN", "ancho": 20, "alto": 5 } ] } } })"));
        Reporte f(cargarPlantilla("fin", {b.carpeta()}));
        f.setSeleccion(seleccion);
        // The minus sign asks for descending order, the plus sign used in other tests for
        // ascending.
        f.setOrdenes({"-{RP_ART.CODIGO}"});
        const long long antes = b.cn().batchesRun();
        f.leer(b.cn());
        // One batch for the articles and their groups together. A query for each row to find its
        // group would raise the number.
        QCOMPARE(b.cn().batchesRun() - antes, 1LL);
        const QString t = textoPdf(b.pdf(f));
        // Each search starts where the previous text ended, so the list checks the order and not
        // just the presence, and one piece of the page cannot serve for two expected texts.
        int desde = 0;
        for (const QString& e : esperado) {
            const int i = int(t.indexOf(e, desde));
            QVERIFY2(i >= 0, qPrintable(e + " no esta en su lugar en:\n" + t));
            desde = i + int(e.size());
        }
        for (const QString& a : ausentes) QVERIFY2(!t.contains(a), qPrintable(a + " no deberia estar en:\n" + t));
    }

    // Templates name tables and fields only; files that are not ours are refused by name.
    // clang-format off
    void rechazos_data() {
        // The file's name and content, a selection to apply, and the text the error has to
        // mention.
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("seleccion");
        QTest::addColumn<QString>("nombrado");
        QTest::newRow("reporte del otro programa") << "FC.RPT" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 resto", 16) << "" << "\"FC.RPT\"";
        // Valid JSON, but without the "formato" key that the templates carry, so it has to be
        // refused by file name.
        QTest::newRow("JSON que no es plantilla") << "otro.rpt" << QByteArray("{ \"tabla\": \"X\" }") << "" << "\"otro.rpt\"";
        // Starts from a good template and spoils just the table's name, so the refusal can be due
        // to nothing else. The error has to quote the name as written.
        QTest::newRow("tabla con SQL") << "malo.rpt"
            << plantillaArt(kDetalleSimple).replace("\"tabla\": \"RP_ART\"", "\"tabla\": \"RP_ART; DELETE FROM RP_ART\"").toUtf8()
            << "" << "RP_ART; DELETE FROM RP_ART";
        QTest::newRow("campo con SQL") << "malo2.rpt"
            << plantillaArt(kDetalleSimple).replace("RP_ART.NOMBRE", "RP_ART.NOMBRE FROM X --").toUtf8() << "" << "NOMBRE FROM X --";
        // The template is a good one here; it is the selection that names a table the report does
        // not use.
        QTest::newRow("seleccion con tabla ajena") << "bien.rpt" << plantillaArt(kDetalleSimple).toUtf8()
                                                   << "{MA_CUENTAS.CODIGO} = 'x'" << "MA_CUENTAS";
        // The file is ciclo.rpt and it extends "ciclo": the loop has to be noticed although the
        // extension is left out, and reported instead of followed for ever.
        QTest::newRow("se extiende a si misma") << "ciclo.rpt"
            << QByteArray(R"({ "formato": "cliepro-reporte", "extiende": "ciclo" })") << "" << "\"ciclo.rpt\"";
        // The error names the parent that was not found, which is what has to be looked for, and
        // not the child that asked for it.
        QTest::newRow("padre que no esta") << "hijo.rpt"
            << QByteArray(R"({ "formato": "cliepro-reporte", "extiende": "NoEsta.rpt" })") << "" << "\"NoEsta.rpt\"";
    }
    // clang-format on
    void rechazos() {
        QFETCH(QString, archivo);
        QFETCH(QByteArray, contenido);
        QFETCH(QString, seleccion);
        QFETCH(QString, nombrado);
        // Written byte by byte as the row gives it, since some of the contents are not templates,
        // and closed before it is loaded so that everything is on disk.
        QFile f(b.archivo(archivo));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        f.close();
        const long long antes = b.cn().batchesRun();
        // The refusal may come on loading, on setting the selection or on reading, so the three
        // steps run inside the same capture.
        const QString e = tvtest::errorDe([&] {
            Reporte r(cargarPlantilla(archivo, {b.carpeta()}));
            r.setSeleccion(seleccion);
            r.leer(b.cn());
        });
        // The message has to begin with the report error's number as well as mention the offending
        // name.
        QVERIFY2(e.startsWith(QString::number(kErrorReporte)) && e.contains(nombrado), qPrintable(e));
        QCOMPARE(b.cn().batchesRun(), antes); // nothing reached the database
        // A report that is not in the folder also has to be named in the error.
        QVERIFY(tvtest::errorDe([&] { cargarPlantilla("NoHay", {b.carpeta()}); }).contains("NoHay"));
    }

    // Report names as the report choice gives them: any letter case, with or without the
    // extension, with a Windows station's folder in front.
    void nombresDeReporte() {
        b.plantilla("FC-A.rpt", plantillaArt(kDetalleSimple));
        // Just the last part of a path counts, whether its separators are backslashes or slashes.
        // All four spellings must reach the one file, FC-A.rpt, with the name it has on disk.
        for (const char* n : {"FC-A", "fc-a.RPT", "C:\\Sistema\\Reportes\\FC-A.rpt", "/otra/carpeta/Fc-A.rpt"})
            QCOMPARE(QFileInfo(buscarArchivo(n, {b.carpeta()})).fileName(), QString("FC-A.rpt"));
        // Not finding a file is an empty result here, not an error; cargarPlantilla is the one
        // that raises it.
        QVERIFY(buscarArchivo("FC-B", {b.carpeta()}).isEmpty());
    }

    // A template extends another by name and overrides what it names.
    void extiende() {
        // The header elements have a "nombre" because that is how the child refers to them:
        // "titulo" will be replaced and "fijo" left alone.
        b.plantilla("base.rpt", plantillaArt(kDetalleSimple, R"(, "encabezadoPagina": { "alto": 10, "elementos": [
            { "nombre": "titulo", "texto": "TITULO BASE", "ancho": 80, "alto": 6 },
            { "nombre": "fijo", "texto": "Queda", "x": 100, "ancho": 40, "alto": 6 } ] })"));
        // Gives "titulo" nothing but a new text, and asks for the parent as "BASE" although the
        // file is base.rpt. The detail is not mentioned, so it is inherited, and "Martillo" has to
        // print.
        Reporte r = reporte(R"({ "formato": "cliepro-reporte", "extiende": "BASE", "pagina": { "tamano": "Letter" },
            "secciones": { "encabezadoPagina": { "elementos": [ { "nombre": "titulo", "texto": "TITULO HIJO" } ] } } })",
                            "hijo.rpt");
        const QString ruta = pdf(r);
        const QString t = textoPdf(ruta);
        QVERIFY2(t.contains("TITULO HIJO") && t.contains("Queda") && t.contains("Martillo"), qPrintable(t));
        // Together with the check above, this shows that the title was replaced and not printed
        // twice.
        QVERIFY(!t.contains("BASE"));
        // Letter paper is 215.9 mm wide, which rounds to 216. A page size left over from the
        // parent, A4, would give 210.
        QCOMPARE(qRound(tvtest::tamanoPdf(ruta).width()), 216);
    }

    // Pages: sections go whole to the next page, page n of m, headers and footers on each page.
    void paginas() {
        QVERIFY(b.exec("CREATE TABLE RP_LARGO (N int NOT NULL, TEXTO varchar(1000) NULL)"));
        // Forty rows, every third one with sixty words more, about 480 characters, so that it
        // wraps and its section has to grow. The marks INICIO and FIN with the row's number show
        // on which page each row starts and ends.
        for (int i = 1; i <= 40; ++i) {
            QString texto = QStringLiteral("INICIO%1 ").arg(i);
            if (i % 3 == 0) texto += QString("palabra ").repeated(60);
            texto += QStringLiteral("FIN%1").arg(i);
            QVERIFY(b.insertar("INSERT INTO RP_LARGO (N, TEXTO) VALUES (?, ?)", {i, texto}));
        }
        // The sort is in the template here, not set by the caller as in datos().
        Reporte r = reporte(R"({ "formato": "cliepro-reporte", "pagina": { "tamano": [150, 100], "margenes": [5, 5, 5, 5] },
            "datos": { "tabla": "RP_LARGO" }, "orden": ["+{RP_LARGO.N}"],
            "secciones": {
              "encabezadoPagina": { "alto": 8, "elementos": [ { "texto": "LISTADO LARGO", "ancho": 100, "alto": 6 } ] },
              "piePagina": { "alto": 6, "elementos": [ { "texto": "Pagina {Pagina} de {Paginas}", "x": 80, "ancho": 60, "alto": 5 } ] },
              "detalle": [ { "alto": 6, "crece": true, "elementos": [
                 { "tipo": "campo", "campo": "RP_LARGO.TEXTO", "ajuste": true, "ancho": 140, "alto": 5 } ] } ] } })",
                            "largo.rpt");
        const QString ruta = pdf(r);
        const int n = tvtest::paginasPdf(ruta);
        // The page is 100 mm high; less 10 of margins and 14 of header and footer, 76 are left,
        // room for twelve rows of 6 mm. Forty rows therefore need at least four pages, and the
        // rows that grow can only add to that.
        QVERIFY2(n >= 4, qPrintable(QString::number(n)));
        for (int p = 1; p <= n; ++p) {
            const QString t = textoPdf(ruta, p, p);
            QVERIFY2(t.contains("LISTADO LARGO"), qPrintable(t));
            // Every page has to show the total, so the number of pages must be known before the
            // first footer is drawn.
            QVERIFY2(t.contains(QStringLiteral("Pagina %1 de %2").arg(p).arg(n)), qPrintable(t));
            // If a page has a row's start but not its end, both comparisons are false and the
            // check fails. The blank after the number keeps INICIO1 from being found in INICIO10;
            // FIN is followed by a line break or a blank in the extracted text.
            for (int i = 1; i <= 40; ++i)
                QVERIFY2(t.contains(QStringLiteral("INICIO%1 ").arg(i)) == t.contains(QStringLiteral("FIN%1\n").arg(i)) ||
                             t.contains(QStringLiteral("FIN%1 ").arg(i)) == t.contains(QStringLiteral("INICIO%1 ").arg(i)),
                         qPrintable(QStringLiteral("fila %1 partida en la pagina %2:\n%3").arg(i).arg(p).arg(t)));
        }
        // The last row printed, so the listing was not cut short.
        QVERIFY(textoPdf(ruta).contains("FIN40"));
    }

    // Groups with their own header and footer, a new page per group; detail layouts chosen by
    // condition; an element's visibility condition.
    void gruposYDetalles() {
        // Two detail layouts, tried by condition: an article of type M takes "titulo" and the rest
        // fall to "comun", which has none. CARO shows just for amounts over 1000, which here means
        // A1 with 1234.5.
        Reporte r = reporte(plantillaArt(R"(
            { "nombre": "titulo", "condicion": "{RP_ART.TIPO} = 'M'", "alto": 6, "elementos": [
                { "texto": "== {RP_ART.NOMBRE} ==", "ancho": 80, "alto": 5, "fuente": { "negrita": true } } ] },
            { "nombre": "comun", "alto": 6, "elementos": [
                { "tipo": "campo", "campo": "RP_ART.CODIGO", "ancho": 20, "alto": 5 },
                { "tipo": "campo", "campo": "RP_ART.NOMBRE", "x": 25, "ancho": 60, "alto": 5 },
                { "texto": "CARO", "condicion": "{RP_ART.IMPORTE} > 1000", "x": 90, "ancho": 20, "alto": 5 } ] } )",
                                         QString(),
                                         R"(, "grupos": [ { "nombre": "g", "campo": "RP_ART.GRUPO", "nuevaPagina": true,
                 "encabezado": { "alto": 8, "elementos": [ { "texto": "Grupo {RP_ART.GRUPO}", "ancho": 60, "alto": 6 } ] },
                 "pie": { "alto": 8, "elementos": [ { "texto": "Fin del grupo", "ancho": 60, "alto": 6 } ] } } ],
               "orden": ["+{RP_ART.CODIGO}"])"));
        // Leaves out C1, whose group is G9, so two groups remain and with them two pages.
        r.setSeleccion("{RP_ART.GRUPO} = 'G1' OR {RP_ART.GRUPO} = 'G2'");
        const QString ruta = pdf(r);
        // "G1  " and "g1" are one group: the database and the report compare them alike.
        QCOMPARE(tvtest::paginasPdf(ruta), 2);
        // The text is taken page by page, to show that each group has its header and its rows on
        // its own page.
        const QString p1 = textoPdf(ruta, 1, 1), p2 = textoPdf(ruta, 2, 2);
        QVERIFY2(p1.contains("Grupo G1") && p1.contains("A1 Martillo CARO") && p1.contains("== Pinza ==") &&
                     p1.contains("Fin del grupo"),
                 qPrintable(p1));
        // Pinza already printed as a title; the common layout, which puts the code in front, must
        // not print it a second time.
        QVERIFY2(!p1.contains("A2 Pinza"), qPrintable(p1));
        QVERIFY2(p2.contains("Grupo G2") && p2.contains("B1 Latex") && !p2.contains("CARO"), qPrintable(p2));
    }

    // Rich text as the task rows hold it: a closing brace missing, a nested "{\rtf1" group.
    void textoRico() {
        QVERIFY(b.exec("CREATE TABLE RP_TAREA (ID int NOT NULL, NOTA text NULL)"));
        // The nested document brings its own font table, and the word "listo" comes after it: the
        // reader has to return to the outer text and keep going, even though the outer group never
        // closes.
        QVERIFY(b.insertar(
            "INSERT INTO RP_TAREA (ID, NOTA) VALUES (?, ?)",
            {1,
             R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 Cambio de {\b aceite} {\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 y filtro anidado} listo\par)"}));
        Reporte r = reporte(R"({ "formato": "cliepro-reporte", "datos": { "tabla": "RP_TAREA" },
            "secciones": { "detalle": [ { "alto": 6, "crece": true, "elementos": [
                { "tipo": "rtf", "campo": "RP_TAREA.NOTA", "ancho": 120, "alto": 5 } ] } ] } })",
                            "tarea.rpt");
        const QString t = textoPdf(pdf(r));
        QVERIFY2(t.contains("Cambio de aceite") && t.contains("filtro anidado") && t.contains("listo"), qPrintable(t));
        // No control word, backslash or font name may be left in what prints.
        QVERIFY2(!t.contains("rtf1") && !t.contains("\\") && !t.contains("Arial"), qPrintable(t));
    }

    // A sub-report is drawn only when the caller names it, from one SELECT of its own.
    void subreporte() {
        b.plantilla("articulos_grupo.rpt", plantillaArt(kDetalleSimple));
        // For each group, "enlaces" ties its code to the articles' group. The detail may grow
        // because the sub-report is declared 1 mm high and takes the room its rows need.
        const QString principal =
            R"({ "formato": "cliepro-reporte", "datos": { "tabla": "RP_GRUPO" }, "orden": ["+{RP_GRUPO.CODIGO}"],
            "secciones": { "detalle": [ { "alto": 8, "crece": true, "elementos": [
                { "tipo": "campo", "campo": "RP_GRUPO.DESCRIPCION", "ancho": 60, "alto": 6 },
                { "tipo": "subreporte", "nombre": "Articulos", "plantilla": "articulos_grupo.rpt", "x": 10, "y": 7, "ancho": 150, "alto": 1,
                  "enlaces": [["RP_GRUPO.CODIGO", "RP_ART.GRUPO"]] } ] } ] } })";
        {
            // No sub-report is named in this first run, so the groups print alone, without their
            // articles.
            Reporte r = reporte(principal, "grupos.rpt");
            const QString t = textoPdf(pdf(r));
            QVERIFY2(t.contains("Herramientas") && !t.contains("Martillo"), qPrintable(t));
        }
        Reporte r = reporte(principal, "grupos.rpt");
        // The empty entry has to be put up with, and "articulos" has to match the element called
        // "Articulos" in spite of the capital.
        r.setSubreportes({"", "articulos"});
        const long long antes = b.cn().batchesRun();
        const QString t = textoPdf(pdf(r));
        // One SELECT for the groups and one for the articles of both. Reading the articles group
        // by group would make three.
        QCOMPARE(b.cn().batchesRun() - antes, 2LL);
        const int h = int(t.indexOf("Herramientas")), p = int(t.indexOf("Pinturas"));
        QVERIFY2(h >= 0 && p > h, qPrintable(t));
        // Martillo and Pinza between the two group names and Latex after the second: the articles
        // print under their own group, including the one whose group is written "g1".
        QVERIFY2(t.indexOf("Martillo") > h && t.indexOf("Pinza") > h && t.indexOf("Martillo") < p && t.indexOf("Latex") > p,
                 qPrintable(t));
        // This article's group, G9, has no row in RP_GRUPO, so there is no place where it could be
        // drawn.
        QVERIFY(!t.contains("O'Brien"));
    }

    // Paper sizes and orientation; an 80 mm roll is as long as what is printed on it.
    // clang-format off
    void papeles_data() {
        // The "pagina" object to use and the size the PDF must have, in whole millimetres. A
        // height of 0 means that it depends on what is printed.
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QSize>("mm");
        QTest::newRow("A4") << R"({ "tamano": "A4" })" << QSize(210, 297);
        // Letter is 216 by 279 mm; horizontal paper swaps the two.
        QTest::newRow("Letter apaisada") << R"({ "tamano": "Letter", "orientacion": "horizontal" })" << QSize(279, 216);
        QTest::newRow("Legal") << R"({ "tamano": "Legal" })" << QSize(216, 356);
        QTest::newRow("medida en mm") << R"({ "tamano": [100, 50], "margenes": [2, 2, 2, 2] })" << QSize(100, 50);
        QTest::newRow("rollo") << R"({ "tamano": "Rollo80", "margenes": [2, 2, 2, 2] })" << QSize(80, 0);
    }
    // clang-format on
    void papeles() {
        QFETCH(QString, pagina);
        QFETCH(QSize, mm);
        // Replaces the page object by its exact text, so it has to be kept the same as the one in
        // plantillaArt. If they differed, nothing would be replaced and the paper would still be
        // A4.
        Reporte r = reporte(
            QString(plantillaArt(kDetalleSimple)).replace(R"({ "tamano": "A4", "margenes": [10, 10, 10, 10] })", pagina),
            "papel.rpt");
        const QString ruta = pdf(r);
        const QSizeF s = tvtest::tamanoPdf(ruta);
        // Rounded because inch sizes do not come to whole millimetres: Legal is 215.9 by 355.6.
        QCOMPARE(qRound(s.width()), mm.width());
        if (mm.height() > 0) {
            QCOMPARE(qRound(s.height()), mm.height());
        } else {
            // Four rows of 6 mm and the margins, in one page.
            QCOMPARE(tvtest::paginasPdf(ruta), 1);
            // Four rows of 6 mm make 24, plus 2 mm of margin above and below, 28; the limits leave
            // some slack around that.
            QVERIFY2(s.height() > 25 && s.height() < 35, qPrintable(QString::number(s.height())));
        }
    }

    // HTML and RTF as a flow of the same sections; the detail rows as a spreadsheet.
    void salidasDeFlujo() {
        // The elements have a "nombre" in this template because the spreadsheet uses it as the
        // column's heading.
        Reporte r = reporte(plantillaArt(
            R"({ "alto": 6, "elementos": [
                { "tipo": "campo", "nombre": "Codigo", "campo": "RP_ART.CODIGO", "ancho": 20, "alto": 5 },
                { "tipo": "campo", "nombre": "Importe", "campo": "RP_ART.IMPORTE", "formato": "moneda", "x": 30, "ancho": 30, "alto": 5 } ] })",
            R"(, "encabezadoReporte": { "alto": 8, "elementos": [ { "texto": "Lista de precios", "ancho": 80, "alto": 6 } ] })",
            R"(, "orden": ["+{RP_ART.CODIGO}"])"));
        r.leer(b.cn());
        // The three outputs come from the rows read just above, without reading again in between.
        r.exportarHtml(b.archivo("r.html"));
        r.exportarRtf(b.archivo("r.rtf"));
        r.exportarPlanilla(b.archivo("r.xlsx"));
        QFile h(b.archivo("r.html")), f(b.archivo("r.rtf"));
        QVERIFY(h.open(QIODevice::ReadOnly) && f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(h.readAll()), rtf = QString::fromLatin1(f.readAll());
        QVERIFY2(html.contains("Lista de precios") && html.contains("A1") && html.contains("1.234,50"), qPrintable(html));
        QVERIFY2(rtf.startsWith("{\\rtf1") && rtf.contains("Lista de precios") && rtf.contains("1.234,50"), qPrintable(rtf));
        tvtest::XlsxLeido x;
        QVERIFY(x.abrir(b.archivo("r.xlsx")));
        QStringList celdas;
        // The cells are gathered as address=value, both to search them and to show them all if the
        // check fails.
        for (auto it = x.celdas.begin(); it != x.celdas.end(); ++it) celdas << it.key() + "=" + it.value().valor;
        celdas.sort();
        QVERIFY2(celdas.contains("A2=Codigo") || celdas.join(' ').contains("=Codigo"), qPrintable(celdas.join(' ')));
        int filaA1 = -1;
        // Looks for the article whose code is A1, not for the cell of that address. The row is
        // what follows the column letter in the key, so for "A5" it is 5.
        for (auto it = x.celdas.begin(); it != x.celdas.end(); ++it)
            if (it.value().valor == "A1") filaA1 = it.key().mid(1).toInt();
        QVERIFY(filaA1 > 0);
        // The amount has to be in the sheet as a number, 1234.5, and not as the "1.234,50" shown
        // in the other outputs.
        QCOMPARE(x.celda(QStringLiteral("B%1").arg(filaA1)).valor.toDouble(), 1234.5);
        // Sorted by code, the articles are A1, A2, B1 and C1, so the last is three rows below the
        // first if the rows follow one another without gaps.
        QCOMPARE(x.celda(QStringLiteral("A%1").arg(filaA1 + 3)).valor, QString("C1"));
    }

    // The preview goes beside the window that opened it where the screen has room, else against
    // the edge on the side with more room; always whole on the screen.
    // clang-format off
    void lugarDeLaVistaPrevia_data() {
        // The screen, the window that opens the preview, the size wanted, and the place expected.
        // An empty QRect as opener means there is none.
        QTest::addColumn<QRect>("pantalla");
        QTest::addColumn<QRect>("abridor");
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<QRect>("lugar");
        const QRect grande(0, 0, 1600, 1000), chica(0, 0, 1024, 768);
        // To the right of the opener 1600 - 560 = 1040 are free, enough for 1000. The preview ends
        // at the screen's edge, x = 600, and keeps the opener's top, 40.
        QTest::newRow("room on the right") << grande << QRect(0, 40, 560, 700) << QSize(1000, 900)
                                           << QRect(600, 40, 1000, 900);
        // Nothing is free on the right, but the 1000 on the left hold the 900 wanted.
        QTest::newRow("room on the left") << grande << QRect(1000, 0, 600, 700) << QSize(900, 900)
                                          << QRect(0, 0, 900, 900);
        // From a top of 300 a height of 900 would end at 1200, below the screen, so the preview
        // moves up to 1000 - 900 = 100.
        QTest::newRow("too low to keep the opener's top") << grande << QRect(0, 300, 560, 600) << QSize(1000, 900)
                                                          << QRect(600, 100, 1000, 900);
        // On the right 1024 - 800 = 224 are free and on the left none, so 921 fits on neither
        // side. It goes to the right edge, x = 1024 - 921 = 103, and covers part of the opener.
        QTest::newRow("small screen: the edge with more room") << chica << QRect(0, 0, 800, 700) << QSize(921, 691)
                                                               << QRect(103, 0, 921, 691);
        // The size is cut down to the screen's, 1024 by 768.
        QTest::newRow("larger than the screen") << chica << QRect() << QSize(1200, 900) << QRect(0, 0, 1024, 768);
        // Half of what is left over on each axis: (1600 - 1000) / 2 = 300 and (1000 - 900) / 2 =
        // 50.
        QTest::newRow("no opener: centred") << grande << QRect() << QSize(1000, 900) << QRect(300, 50, 1000, 900);
        // This screen starts at x = 1600 and ends at 2624, so the preview goes at 2624 - 700 =
        // 1924. A calculation that took the width alone would place it on another screen.
        QTest::newRow("screen not at the origin") << QRect(1600, 0, 1024, 740) << QRect(1600, 0, 300, 300)
                                                  << QSize(700, 666) << QRect(1924, 0, 700, 666);
    }
    // clang-format on
    void lugarDeLaVistaPrevia() {
        QFETCH(QRect, pantalla);
        QFETCH(QRect, abridor);
        QFETCH(QSize, tamano);
        QFETCH(QRect, lugar);
        // The place is worked out from rectangles alone, so screens of any size can be tried
        // without having them or opening a window.
        QCOMPARE(lugarVistaPrevia(pantalla, abridor, tamano), lugar);
    }

    // The preview: not modal, the pages of the report.
    void vistaPrevia() {
        // Groups by code with a new page for each, so the four articles make four pages.
        // b.plantilla gives back the path it wrote, which is why no search folder is needed.
        auto r = std::make_shared<Reporte>(cargarPlantilla(
            b.plantilla("previa.rpt", plantillaArt(kDetalleSimple, QString(),
                                                   R"(, "grupos": [ { "campo": "RP_ART.CODIGO", "nuevaPagina": true } ])")),
            {}));
        r->leer(b.cn());
        VistaPrevia* v = MostrarVistaPrevia(r);
        // Becomes null when the preview is destroyed, which is how the end of the test can tell; v
        // itself must not be used after that.
        QPointer<VistaPrevia> guardia(v);
        QVERIFY(!v->isModal());
        // Waited for, as the preview may fill in its pages once events are processed.
        QTRY_COMPARE(v->paginas(), 4);
        // The PDF of the same report has to have as many pages as the preview shows.
        QCOMPARE(tvtest::paginasPdf(b.pdf(*r)), 4);
        // The buttons are looked up by object name, so renaming one in the window breaks this
        // test.
        QVERIFY(v->findChild<QPushButton*>("cmdImprimir") && v->findChild<QPushButton*>("cmdExportarPDF") &&
                v->findChild<QPushButton*>("cmdCerrar"));
        v->findChild<QPushButton*>("cmdCerrar")->click();
        // Closing has to destroy the window and not just hide it. The destruction may wait for the
        // event loop, hence the retry.
        QTRY_VERIFY(guardia.isNull());
    }
};

// As in the other tests of this folder, the class is defined in the .cpp and the .moc include
// below completes it.
TV_DB_TEST(TstReportes)
#include "tst_reportes.moc"
