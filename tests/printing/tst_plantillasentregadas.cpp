// The templates shipped with the program: the voucher family over the print work tables (fixture
// tables of this test, shaped as the print preparation fills them) and the account envelopes over
// the suite's own account views.
#include "common/config_fixture.h"
#include "printing/reports/vistaprevia.h"
#include "reportes_fixture.h"
#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QStandardPaths>

using namespace tv::reportes;

namespace {

// The path starts from the tests' source directory, so these tests read the templates in the
// source tree and a template edited there is tested without being copied anywhere.
QString carpetaPlantillas() { return QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/printing/reports/plantillas"); }
// Encodes the picture in memory, ready to be bound to an image column. The buffer writes straight
// into b, so b has to be declared first and outlive it.
QByteArray png(const QImage& img) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}
// A file that cannot be opened gives an empty array and no error here. If the QR fixture were not
// found, the row would be stored without its picture and the test would fail later, when the QR is
// read back.
QByteArray archivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text that datos/qr_afip.png must give when zbarimg reads it off the printed page. Picture
// and constant go together: replace one and the other has to follow.
const char* kUrlQr = "https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjEsImN1aXQiOjMwNzEyMzQ1Njc4fQ==";

} // namespace

// All the data is inserted once by initTestCase and the tests just read it, each through a report
// of its own over the connection in b. A test that changed these rows would alter the row count
// and the texts that comprobante() expects.
class TstComprobanteImpreso : public QObject {
    Q_OBJECT
    tvtest::BaseReportes b;

    // Inserts one work-table row: eight columns with the same values for the whole voucher, then
    // the ones the caller adds. With {"Seccion", "REPUESTOS"} the statement has nine names, nine
    // marks and nine values. The added names go into the SQL as they are, so they must be real
    // columns not among the first eight, since an INSERT cannot name a column twice.
    void fila(const QString& usuario, const QString& tipo, const QVariantMap& columnas) {
        QStringList nombres{"Usuario",         "TC",          "IdComprobante", "IdComplemento", "Tipo",
                            "IMPORTEENLETRAS", "FormaDePago", "Encabezado"};
        // Paired with nombres by position, so a column added to one list needs its value at the
        // same place in the other.
        QVariantList valores{usuario,
                             "FC  ",
                             "0001000001230",
                             0,
                             tipo,
                             " SON PESOS MIL DOSCIENTOS CON 00/100",
                             "Contado efectivo",
                             "Entrega en deposito central"};
        // One mark for each fixed column; the loop below adds to the three lists in step so that
        // marks and bound values stay equal in number.
        QStringList marcas(nombres.size(), "?");
        // A QVariantMap is walked in key order, which puts Columna10 before Columna2. That does no
        // harm because name and value are appended together.
        for (auto it = columnas.begin(); it != columnas.end(); ++it) {
            nombres << it.key();
            valores << it.value();
            marcas << "?";
        }
        // A check that fails here leaves fila() and not its caller: the test is recorded as
        // failed, but initTestCase goes on with the next row.
        QVERIFY(b.insertar("INSERT INTO AUX_MV_CPTE (" + nombres.join(", ") + ") VALUES (" + marcas.join(", ") + ")", valores));
    }

    // Builds the voucher's report and reads its rows, so the caller can export or preview it at
    // once. The user goes into the formula between quotes and so must not contain an apostrophe.
    // The pointer is shared because MostrarVistaPrevia takes the report that way.
    std::shared_ptr<Reporte> comprobante(const QString& usuario) {
        auto r = std::make_shared<Reporte>(cargarPlantilla("FC-A", {carpetaPlantillas()}));
        // The formula writes the fields in upper case while the table declares them as
        // IdComprobante and so on; the report has to match them whatever the letter case.
        r->setSeleccion("{AUX_MV_CPTE.TC} = 'FC  ' AND {AUX_MV_CPTE.USUARIO} = '" + usuario +
                        "' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '0001000001230' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0");
        // ID is an identity column, so this sort prints the rows in the order initTestCase
        // inserted them. The checks on which text comes first depend on it.
        r->setOrdenes({"+{Aux_Mv_Cpte.ID}"});
        // The issuer's data, as the voucher print hands them over.
        r->setAsignaciones({"NombreEmpresa = 'Demo Comercial S.A.'", "DomicilioEmpresa = 'Av. Rivadavia 4520 (1424) Caballito'",
                            "Condicion IVA= 'IVA:Responsable Inscripto'", "CUIT= 'CUIT:30-71234567-9'",
                            "IngresosBrutos= 'Ingresos Brutos: 901-712345-6'",
                            "InicioActividades= 'Inicio de Actividades: 01/03/2012'"});
        // Comes last because the selection, the sort and the assignments have to be in place when
        // the rows are read.
        r->leer(b.cn());
        return r;
    }

private slots:
    // Creates the tables, then the lookup rows, then the voucher with its work rows and pictures.
    // The codes in the lookup tables have to match those in the voucher and in its account, or the
    // descriptions would not print.
    void initTestCase() {
        QVERIFY(b.abrir());
        QVERIFY(b.exec(
            "CREATE TABLE V_MV_CPTE (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, TC varchar(4) NOT NULL, IdComprobante varchar(13) NOT NULL, "
            "IdComplemento int NOT NULL, Fecha datetime NULL, Cuenta varchar(15) NULL, Nombre varchar(100) NULL, "
            "Moneda varchar(4) NULL, Importe money NULL, documentotipo varchar(4) NULL, documentonumero varchar(13) NULL)"));
        // What the form shows of the customer (its account's address and VAT condition, the
        // voucher's document), of the authorisation and of the VAT.
        QVERIFY(b.exec("CREATE TABLE MA_CUENTASADIC (CODIGO varchar(15) NOT NULL, CALLE varchar(30) NULL, NUMERO varchar(6) NULL, "
                       "CPOSTAL varchar(10) NULL, LOCALIDAD varchar(30) NULL, PROVINCIA varchar(4) NULL, IVA varchar(4) NULL)"));
        QVERIFY(b.exec("CREATE TABLE TA_CONDIVA (CODIGO varchar(4) NOT NULL, DESCRIPCION varchar(50) NULL)"));
        QVERIFY(b.exec("CREATE TABLE TA_ESTADOS (CODIGO varchar(4) NOT NULL, DESCRIPCION varchar(50) NULL)"));
        QVERIFY(b.exec("CREATE TABLE TA_TIPODOCUMENTO (Codigo varchar(4) NOT NULL, Descripcion varchar(50) NULL)"));
        QVERIFY(b.exec("CREATE TABLE V_MV_CPTE_ELECTRONICOS (TC varchar(4) NOT NULL, IDCOMPROBANTE varchar(13) NOT NULL, "
                       "CAE varchar(20) NULL, VtoCAE datetime NULL)"));
        QVERIFY(b.exec("CREATE TABLE TA_MONEDAS (CODIGO varchar(4) NOT NULL, DESCRIPCION varchar(50) NULL, Simbolo varchar(5) NULL)"));
        // Codes such as '   1' are four characters wide with the blanks in front. SQL Server
        // ignores trailing blanks in a comparison but not leading ones, so the code needs the same
        // padding in every table that shares it.
        QVERIFY(b.insertar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION, Simbolo) VALUES ('   1', 'Pesos', '$')", {}));
        // Together with the name in TA_ESTADOS, this row has to print as "Domicilio: Belgrano 250
        // - (7000) Tandil - Buenos Aires"; the last part is reached through the province code '
        // 1'.
        QVERIFY(b.insertar("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA, IVA) "
                           "VALUES ('C00123', 'Belgrano', '250', '7000', 'Tandil', '   1', '   1')",
                           {}));
        QVERIFY(b.insertar("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('   1', 'Responsable Inscripto')", {}));
        QVERIFY(b.insertar("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   1', 'Buenos Aires')", {}));
        QVERIFY(b.insertar("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('   1', 'CUIT')", {}));
        // The type is "FC" here and "FC  " in the voucher. They compare equal because trailing
        // blanks do not count, and so the CAE and its date, 19/07/2024, reach the print.
        QVERIFY(b.insertar("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE, VtoCAE) VALUES (?, ?, ?, ?)",
                           {"FC", "0001000001230", "71234567890123", QDate(2024, 7, 19)}));
        // The ColumnaN columns created are the ones the rows below fill. A template that starts to
        // use another one needs it added here too, or its SELECT would name a column the table
        // lacks.
        QVERIFY(b.exec(
            "CREATE TABLE AUX_MV_CPTE (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Usuario varchar(100) NULL, TC varchar(4) NULL, "
            "IdComprobante varchar(13) NULL, IdComplemento int NULL, Tipo varchar(2) NULL, Seccion text NULL, "
            "Encabezado text NULL, PieDePagina text NULL, FormaDePago varchar(250) NULL, IMPORTEENLETRAS varchar(500) NULL, "
            "Columna1 varchar(50) NULL, Columna2 text NULL, Columna3 varchar(50) NULL, Columna4 varchar(50) NULL, "
            "Columna5 varchar(50) NULL, Columna6 varchar(50) NULL, Columna8 varchar(100) NULL, Columna10 varchar(100) NULL, "
            "Columna12 varchar(50) NULL, Columna13 varchar(50) NULL)"));
        QVERIFY(b.exec(
            "CREATE TABLE AUX_MV_CPTEQR (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, Usuario varchar(50) NULL, TC varchar(4) NULL, "
            "IdComprobante varchar(13) NULL, muestra_logo varchar(2) NULL, QR_AFIP image NULL, IMG_AFIP image NULL, "
            "LOGO_EMPRESA image NULL)"));
        // The amount, 1200.0, has to print as "1.200,00", and equals the two total rows added
        // below: 991,74 plus 208,26.
        QVERIFY(b.insertar(
            "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha, Cuenta, Nombre, Moneda, Importe, documentotipo,"
            " documentonumero) VALUES (?, ?, ?, ?, ?, ?, '   1', ?, ?, ?)",
            {"FC  ", "0001000001230", 0, QDate(2024, 7, 9), "C00123", "Ferreteria Norte SA", 1200.0, "   1", "30712345678"}));
        // The owner in lower case. The picture row and the selection in comprobante() write it in
        // upper case, so these tests need a database that compares text without regard to case.
        const QString yo = "pc1|juan";
        // From here on, thirteen rows for this user, inserted in the order in which they are to
        // print. comprobante() checks that number, so a row added or removed here changes it.
        fila(yo, "", {});
        fila(yo, "M", {{"Seccion", "REPUESTOS"}});
        fila(yo, "3", {});
        // The first line of a batch, the second with a discount and that batch.
        for (int i = 1; i <= 3; ++i)
            fila(yo, "IN",
                 {{"Columna1", QString("ART%1").arg(i)},
                  {"Columna2", QString("Tornillo %1 mm").arg(i * 10)},
                  {"Columna3", "UN"},
                  {"Columna4", "2,00"},
                  {"Columna5", "100,00"},
                  {"Columna6", i == 2 ? "180,00" : "200,00"},
                  {"Columna8", i < 3 ? "L-77 /RG" : ""},
                  {"Columna10", i == 2 ? "10" : "0"}});
        // The text of this XX row must not reach the paper: the test looks for "controlado por RG"
        // and fails if it finds it.
        fila(yo, "XX", {{"Seccion", "Lote L-77 controlado por RG"}});
        // The rich text leaves its outer brace open and has a second {\rtf1 group inside. It still
        // has to print as plain "Cambio de junta revisada".
        fila(yo, "TA",
             {{"Columna1", "T1"},
              {"Columna2", R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Cambio de {\b junta} {\rtf1\ansi revisada})"},
              {"Columna4", "1:30"},
              {"Columna6", "600,00"}});
        // The last two columns have to come out joined, as "Viaje V-9 del 10/07/2024". The date is
        // already text in the work table, so no date format applies to it.
        fila(yo, "OC",
             {{"Columna1", "FLETE"},
              {"Columna2", "Flete a obra"},
              {"Columna6", "0,00"},
              {"Columna12", "10/07/2024"},
              {"Columna13", "V-9"}});
        // Another row that must stay off the paper, since the batch already shows under its own
        // lines.
        fila(yo, "ZZ", {{"Seccion", "Lotes: L-77"}});
        // The totals come as finished text, label and amount, and are expected on the paper just
        // as they are written here.
        fila(yo, "TT", {{"Columna2", "Subtotal neto"}, {"Columna6", "991,74"}});
        fila(yo, "TT", {{"Columna2", "IVA 21 %"}, {"Columna6", "208,26"}});
        fila(yo, "", {{"PieDePagina", "Plan de pagos: 3 cuotas"}});
        // The same voucher prepared by another user: never part of this user's print.
        fila("pc2|ana", "IN", {{"Columna1", "AJENO"}, {"Columna2", "Fila de otro usuario"}});
        // A plain picture is enough for the logo and the AFIP image, because the test reads back
        // just the QR.
        QImage logo(120, 40, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        // The picture row belongs to the station key: the same owner in upper case.
        QVERIFY(
            b.insertar("INSERT INTO AUX_MV_CPTEQR (Usuario, TC, IdComprobante, muestra_logo, QR_AFIP, IMG_AFIP, LOGO_EMPRESA) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {"PC1|JUAN", "FC  ", "0001000001230", "IZ", archivo(QT_TESTCASE_SOURCEDIR "/printing/datos/qr_afip.png"),
                        png(logo), png(logo)}));
    }

    // Loads each shipped template by its full path, so the list of search folders can be empty.
    // The failure message carries the file's name, which tells which template broke.
    void todasLasPlantillasSeLeen() {
        // Without a flag for subfolders the iterator stays in this folder. No extension is
        // filtered, so any other file left here would be loaded as a template too.
        QDirIterator it(carpetaPlantillas(), QDir::Files);
        int n = 0;
        while (it.hasNext()) {
            const QString f = it.next();
            const QString e = tvtest::errorDe([&] { cargarPlantilla(f, {}); });
            QVERIFY2(e.isEmpty(), qPrintable(f + ": " + e));
            ++n;
        }
        // A wrong or empty folder would run the loop zero times and pass unnoticed; this floor
        // stops that. New templates do not upset it, but taking some away may.
        QVERIFY(n >= 17);
    }

    // Asks for the voucher as "PC1|JUAN" although its rows are stored as "pc1|juan", then checks
    // the PDF twice: as text, and as an image for the QR.
    void comprobante() {
        auto r = comprobante("PC1|JUAN");
        // Thirteen rows: three before the articles, three articles, one each of XX, TA, OC and ZZ,
        // two totals and the footer. The row of the other user would make fourteen.
        QCOMPARE(r->datos().filas.size(), 13);
        const QString ruta = b.pdf(*r, "fc.pdf");
        QCOMPARE(tvtest::paginasPdf(ruta), 1);
        const QString t = tvtest::textoPdf(ruta);
        // Several texts are built from the stored values. The identity 0001000001230 prints as
        // "0001-00000123", that is, its first four digits, the next eight, and the last one left
        // out; whole, it must not appear at all.
        for (const char* s :
             {"FACTURA", "COD. 01", "N° 0001-00000123", "09/07/2024", "Moneda: Pesos ($)", "Ferreteria Norte SA",
              "Entrega en deposito central", "REPUESTOS", "ART1 Tornillo 10 mm UN 2,00 100,00 200,00", "ART3",
              "Lote: L-77 /RG", "Bonificacion 10 %", "Cambio de junta revisada", "Flete a obra", "Viaje V-9 del 10/07/2024",
              "Plan de pagos: 3 cuotas", "SON PESOS MIL DOSCIENTOS", "Contado efectivo", "TOTAL $", "1.200,00", "Pagina 1 de 1",
              // The issuer's box.
              "Demo Comercial S.A.", "Av. Rivadavia 4520 (1424) Caballito", "IVA:Responsable Inscripto", "CUIT:30-71234567-9",
              "Ingresos Brutos: 901-712345-6", "Inicio de Actividades: 01/03/2012",
              // The customer's.
              "Señor(es): Ferreteria Norte SA", "Domicilio: Belgrano 250 - (7000) Tandil - Buenos Aires",
              "IVA: Responsable Inscripto", "CUIT: 30712345678",
              // The VAT of a voucher of letter A, and its authorisation.
              "Subtotal neto", "991,74", "IVA 21 %", "208,26", "CAE: 71234567890123", "19/07/2024"})
            QVERIFY2(t.contains(s), qPrintable(QString(s) + " no esta en:\n" + t));
        // The batch prints under each line of it, not once more after the last line.
        QVERIFY2(!t.contains("AJENO") && !t.contains("rtf1") && !t.contains("Lotes: L-77") && !t.contains("controlado por RG") &&
                     !t.contains("0001000001230"),
                 qPrintable(t));
        // Articles 1 and 2 carry the batch and article 3 has none, hence two.
        QCOMPARE(t.count("Lote: L-77 /RG"), 2);
        QVERIFY(t.indexOf("REPUESTOS") < t.indexOf("ART1") && t.indexOf("ART3") < t.indexOf("Plan de pagos"));
        // The batch has to stand between the first two articles, that is, under the line it
        // belongs to.
        QVERIFY(t.indexOf("ART1") < t.indexOf("Lote: L-77") && t.indexOf("Lote: L-77") < t.indexOf("ART2"));

        // The QR printed is the one stored, readable from the page's image.
        if (QStandardPaths::findExecutable("zbarimg").isEmpty()) QSKIP("zbarimg is not installed");
        // Draws the first page at 200 dots per inch. pdftoppm adds the page number to the name it
        // is given, so the file is looked up by pattern below.
        tvtest::ejecutarPrograma("pdftoppm", {"-r", "200", "-png", "-f", "1", "-l", "1", ruta, b.archivo("pagina")});
        QDir d(b.carpeta());
        const QStringList imagenes = d.entryList({"pagina*.png"});
        QCOMPARE(imagenes.size(), 1);
        // With --raw the program prints the content alone, without the kind of code in front;
        // trimmed() takes off the final line break.
        QCOMPARE(tvtest::ejecutarPrograma("zbarimg", {"-q", "--raw", d.filePath(imagenes.first())}).trimmed(), QString(kUrlQr));
    }

    // The same voucher in the preview, this time asked for with the owner in lower case. The page
    // count is waited for, since the preview may need the event loop before it has its pages.
    void vistaPrevia() {
        auto r = comprobante("pc1|juan");
        VistaPrevia* v = MostrarVistaPrevia(r);
        QTRY_COMPARE(v->paginas(), 1);
        v->close();
    }
};

// The envelopes the card and the list print, on the suite's own account views.
class TstSobres : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    // Receives the PDFs and is deleted with its content when the test object goes.
    QTemporaryDir m_dir;

private slots:
    // Puts one customer and one supplier in the account tables and lets the views pick them up, so
    // the envelopes read accounts as the program does.
    void initTestCase() {
        QVERIFY(m_db.open());
        m_db.clear({"MA_CUENTASADIC", "MA_CUENTAS"});
        auto& c = tv::session().gDB->gCnn();
        // Clears the error list first, so that what it returns belongs to this statement: the
        // first error's description, or an empty string. Comparing with QString() then shows the
        // database's own message on failure.
        auto fila = [&](const char* sql, const QVariantList& v) {
            c.errors().clear();
            c.executeBound(sql, v);
            return c.errors().isEmpty() ? QString() : c.errors().first().description;
        };
        const char* cuenta = "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES (?, ?, ?)";
        const char* adic =
            "INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA) VALUES (?, ?, ?, ?, ?, ?)";
        // The two blanks in front belong to the code, and the selection formula has to repeat
        // them. The apostrophe in the name checks that it passes through the insert and the print
        // unchanged.
        QCOMPARE(fila(cuenta, {"  C1", "Almacen O'Higgins", "CL"}), QString());
        QCOMPARE(fila(cuenta, {"P1", "Proveedora Sur", "PR"}), QString());
        QCOMPARE(fila(adic, {"  C1", "Belgrano", "1450", "5000", "Cordoba", "X"}), QString());
        QCOMPARE(fila(adic, {"P1", "Mitre", "20", "8000", "Bahia Blanca", "B"}), QString());
    }

    // The selection formulas as the card and the list write them.
    // clang-format off
    void sobres_data() {
        // One row per envelope: the template's name, the selection, the sort, and the texts its
        // PDF must contain.
        QTest::addColumn<QString>("reporte");
        QTest::addColumn<QString>("seleccion");
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("ficha de clientes") << "SobreEmpresa" << "{vt_clientes.Codigo} = '  C1'" << "+{vt_clientes.razon_social}"
                                           << QStringList{"Almacen O'Higgins", "Belgrano 1450", "(5000) Cordoba"};
        // This template's selection names vt_clientes although P1 was inserted with the supplier's
        // type, PR. The account has to be found all the same.
        QTest::newRow("ficha de proveedores") << "SobreEmpresap" << "{vt_clientes.Codigo} = 'P1'" << "+{vt_clientes.razon_social}"
                                              << QStringList{"Proveedora Sur", "Mitre 20", "(8000) Bahia Blanca"};
        QTest::newRow("lista de proveedores") << "SobreEmpresaProv" << "{vt_proveedores.Codigo} = 'P1'" << "+{vt_proveedores.razon_social}"
                                              << QStringList{"Proveedora Sur", "Mitre 20"};
    }
    // clang-format on
    void sobres() {
        QFETCH(QString, reporte);
        QFETCH(QString, seleccion);
        QFETCH(QString, orden);
        QFETCH(QStringList, textos);
        Reporte r(cargarPlantilla(reporte, {carpetaPlantillas()}));
        r.setSeleccion(seleccion);
        // The second sort is an empty string, and the report has to read its rows in spite of it.
        r.setOrdenes({orden, QString()});
        r.setAsignaciones({"Empresa = 'Mi Empresa SRL'"});
        r.leer(tv::session().gDB->gCnn());
        // Both accounts are in the tables, so exactly one row shows that the selection was
        // applied.
        QCOMPARE(r.datos().filas.size(), 1);
        // Named after the template, and since the three names differ no case overwrites another's
        // PDF.
        const QString ruta = m_dir.filePath(reporte + ".pdf");
        r.exportarPdf(ruta);
        QCOMPARE(tvtest::paginasPdf(ruta), 1);
        const QString t = tvtest::textoPdf(ruta);
        for (const QString& s : textos) QVERIFY2(t.contains(s), qPrintable(s + " no esta en:\n" + t));
        QVERIFY(t.contains("Mi Empresa SRL"));
    }
};

// Both classes declare Q_OBJECT inside a .cpp, so the .moc include that closes the file is needed
// for them to build.
TV_DB_TEST(TstComprobanteImpreso)
TV_DB_TEST(TstSobres)
#include "tst_plantillasentregadas.moc"
