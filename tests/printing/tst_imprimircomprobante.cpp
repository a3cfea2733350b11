// The voucher print: what each voucher type selects and with which report, the accounting exit,
// the copies with their legends and company data read back from the PDFs, the screen rule,
// sub-reports, a missing form, the order note's sections on CUPS queues, the order printer on a
// pseudo-terminal, and the card's launcher.
#include "common/config_fixture.h"
#include "cups_fixture.h"
#include "support/negarescrituras.h"
#include "reportes_fixture.h"
#include "printing/comandera_fixture.h"
#include "accounts/card/comprobantes.h"
#include "app/salidacomprobantes.h"
#include "printing/reports/tvprint2.h"
#include "printing/reports/vistaprevia.h"
#include "printing/tools/comanderas.h"
#include "printing/vouchers/impresoracomprobante.h"
#include "printing/vouchers/imprimircomprobante.h"
#include "printing/vouchers/imprimircomprobante_p.h"
#include "data/cachesesion.h"
#include "data/programa.h"
#include "lookup/archivos.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include <QApplication>

using namespace tv;
using namespace tv::reportes;

namespace {

// The key packs three parts with no separator: branch 0001, number 00000125 and letter A, which
// the message in sinPreparar_data() spells as "A 0001-00000125". The trailing letter is the one
// impresion() stores as LETRA and the one that ends report names such as "FC-A".
const QString kId = QStringLiteral("000100000125A");
// The neighbouring number. copias() stores it beside kId under the same station user, so that just
// the voucher condition can keep it out of the print.
const QString kOtro = QStringLiteral("000100000126A");
// initTestCase() puts this in the session as the station key. The payment selections filter the
// work table by it instead of by the station user, so work rows of an OPG must be stored under
// this value or the print finds none.
const QString kClaveImprimir = QStringLiteral("PUESTO7|ANA");

// A voucher form: its name, the legend and company formulas, the footer, and each selected row
// with its voucher and article. Main table V_MV_CPTE, as most selections name it, with the work
// table and the supplies joined.
QString formulario(const QString& marca, const QString& subreportes = QString()) {
    // Each formula stands between brackets so that an empty value can still be checked, as "L[]"
    // or "EMP[]". %1 goes both into the title, which pantalla() and lanzador() read from the open
    // preview, and into the printed text. %2 sits right after the last element of the list, so a
    // non-empty value has to begin with a comma.
    return QStringLiteral(R"({ "formato": "cliepro-reporte", "titulo": "%1",
        "pagina": { "tamano": [200, 120], "margenes": [5, 5, 5, 5] },
        "datos": { "tabla": "V_MV_CPTE", "uniones": [
          { "tabla": "AUX_MV_CPTE", "tipo": "izquierda", "enlaces": [["AUX_MV_CPTE.TC", "V_MV_CPTE.TC"],
              ["AUX_MV_CPTE.IDCOMPROBANTE", "V_MV_CPTE.IDCOMPROBANTE"], ["AUX_MV_CPTE.IDCOMPLEMENTO", "V_MV_CPTE.IDCOMPLEMENTO"]] },
          { "tabla": "V_MV_CPTEINSUMOS", "tipo": "izquierda", "enlaces": [["V_MV_CPTEINSUMOS.TC", "V_MV_CPTE.TC"],
              ["V_MV_CPTEINSUMOS.IDCOMPROBANTE", "V_MV_CPTE.IDCOMPROBANTE"]] } ] },
        "secciones": {
          "encabezadoReporte": { "alto": 24, "elementos": [
            { "texto": "FORM %1 L[{@Encabezado}] CP[{@CodigoPostal}]", "ancho": 190, "alto": 5 },
            { "texto": "EMP[{@NombreEmpresa}] LOC[{@Localidad}] DIR[{@Direccion}]", "y": 6, "ancho": 190, "alto": 5 },
            { "texto": "PIE[{@PieDePagina}]", "y": 12, "ancho": 190, "alto": 5 } %2 ] },
          "detalle": [ { "alto": 5, "elementos": [
            { "texto": "KEY {V_MV_CPTE.IDCOMPROBANTE} ART {AUX_MV_CPTE.COLUMNA1}", "ancho": 190, "alto": 5 } ] } ] } })")
        .arg(marca, subreportes);
}

// A purchase voucher's form, with the purchase sub-reports.
QString formularioCompras() {
    // It reads C_MV_CPTE alone, without the work table, so it prints without any preparation. The
    // brackets around the account let lanzador() tell "  7" from "7", and the title "FCC" is what
    // that test expects on the preview.
    return QStringLiteral(R"({ "formato": "cliepro-reporte", "titulo": "FCC",
        "pagina": { "tamano": [200, 120], "margenes": [5, 5, 5, 5] },
        "datos": { "tabla": "C_MV_CPTE" },
        "secciones": {
          "encabezadoReporte": { "alto": 20, "elementos": [ { "texto": "FORM compras", "ancho": 190, "alto": 5 },
            { "tipo": "subreporte", "nombre": "RP_CPTESER", "plantilla": "sub_ser.rpt", "y": 6, "ancho": 190, "alto": 1 },
            { "tipo": "subreporte", "nombre": "RP_CpteObs", "plantilla": "sub_obs.rpt", "y": 12, "ancho": 190, "alto": 1 } ] },
          "detalle": [ { "alto": 5, "elementos": [
            { "texto": "KEY {C_MV_CPTE.IDCOMPROBANTE} CTA[{C_MV_CPTE.CUENTA}]", "ancho": 190, "alto": 5 } ] } ] } })");
}

// The text is the mark that subreportes() looks for in the finished PDF. It stands in a header
// over V_TA_CPTE, a table that init() refills before each test.
QString subreporte(const QString& texto) {
    return QStringLiteral(R"({ "formato": "cliepro-reporte", "datos": { "tabla": "V_TA_CPTE" },
        "secciones": { "encabezadoReporte": { "alto": 6, "elementos": [ { "texto": "%1 {V_TA_CPTE.CODIGO}", "ancho": 100, "alto": 5 } ] } } })")
        .arg(texto);
}

// Begins with a comma because it is spliced in as %2 of formulario(). Both sub-reports share one
// position: no type in subreportes_data() expects the two drawn together.
const QString kSubsPagos = QStringLiteral(
    R"(, { "tipo": "subreporte", "nombre": "OPGSR", "plantilla": "sub_opg.rpt", "y": 18, "ancho": 190, "alto": 1 },
    { "tipo": "subreporte", "nombre": "opSub", "plantilla": "sub_op.rpt", "y": 18, "ancho": 190, "alto": 1 })");

} // namespace

// Drives the voucher print against a real company database and looks at what comes out. A test
// stores the voucher, its report row and its print settings, calls imprimir() or the card's
// launcher, then reads the result from one of four places: the by-reference arguments, the PDFs
// caught by the mail hook, the open previews or the message boxes recorded. The printer object and
// the session are shared by all tests, so init() has to bring both back to a known state each
// time.
class TstImprimirComprobante : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    tvtest::ErrorLogFolder m_log;
    // Holds the CUPS queues a test adds; cleanupTestCase() removes whatever is left, also when a
    // test stopped halfway.
    tvtest::ColasCups m_colas;
    // Holds the forms, the copies of mailed PDFs and the exported previews. init() also makes it
    // the program folder, where a form is looked for by its report name when no stored file
    // serves.
    QTemporaryDir m_dir;
    QStringList m_pdfs;          // what reached the mail destination, in order
    QList<long long> m_lecturas; // the connection's statements when each arrived
    QList<msgbox::Shown> m_cajas;

    // One object for the whole process: destination, formulas and an open run outlive the test
    // that set them. That is why init() closes the run and why two tests check what the next print
    // receives.
    TvPrint2& p() { return ModGlobal::gImpresion(); }
    QString archivo(const QString& nombre) const { return m_dir.filePath(nombre); }
    // A failed QVERIFY here returns from this helper alone. The test is marked as failed but its
    // caller goes on, so later failures may be mere consequences of this one.
    void escribir(const QString& nombre, const QString& texto) {
        QFile f(archivo(nombre));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }
    // Errors are cleared first so that the check speaks of this statement and not of an earlier
    // one. Values are bound, which lets a name with an apostrophe such as "O'Higgins" through
    // without quoting.
    void fila(const QString& sql, const QVariantList& valores) {
        tv::db::Connection& c = session().gDB->gCnn();
        c.errors().clear();
        c.executeBound(sql, valores);
        QVERIFY2(c.errors().isEmpty(), qPrintable(sql));
    }
    // The files belong to copies one to four in order, and a copy past the last file given uses
    // that last one: with two files and three copies the print gives A, B, B, as copias() checks.
    void reporte(const QString& nombre, const QString& a1, const QString& a2 = QString(), const QString& a3 = QString(),
                 const QString& a4 = QString()) {
        // A file not given is stored as null rather than as an empty name; a given one is stored
        // with its full path in the test folder.
        auto v = [&](const QString& a) { return a.isEmpty() ? nullValue() : QVariant(archivo(a)); };
        fila("INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES (?, ?, ?, ?, ?)",
             {nombre, v(a1), v(a2), v(a3), v(a4)});
    }
    // The printer comes last in the parameters but third in the bound values, after the letter:
    // keep both orders in step when adding a column. The user is stored as null, so the row is
    // tied to no particular station user.
    void impresion(const QString& tc, const QString& letra, const QString& copias, const QString& destino,
                   const QString& impresora = QString()) {
        fila("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CantLineas, DestinoDefault)"
             " VALUES (?, ?, NULL, ?, ?, '0', ?)",
             {tc, letra, impresora, copias, destino});
    }
    // The cache is dropped after the insert because settings are served from the session's cache;
    // without that, a value read earlier in the test would still be in use. The third argument
    // fills VALORAUX, where the order note's section rules keep their list of article groups.
    void cfg(const QString& clave, const QString& valor, const QString& aux = QString()) {
        fila("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES (?, 'DATOS', ?, ?)", {clave, valor, aux});
        session().gCache->olvidar();
    }
    // A voucher and its work-table row of one article.
    void comprobante(const QString& tc, const QString& id, const QString& usuario, const QString& articulo,
                     const QString& unidad = QString()) {
        // An empty unit is stored as null, not as an empty text.
        fila("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta, UNegocio) VALUES (?, ?, 0, '1', ?)",
             {tc, id, unidad.isEmpty() ? nullValue() : QVariant(unidad)});
        // The user passed here must be the one the type's selection filters by: the station user
        // for FC, kClaveImprimir for OPG. With the other one the form would open without this row.
        fila("INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Columna1) VALUES (?, ?, ?, 0, 'IN', ?)",
             {usuario, tc, id, articulo});
    }
    // Adds a supply line and its work-table row together, the latter under the station user. Two
    // calls with the same article give two lines, as an order listing it twice would.
    void insumo(const QString& tc, const QString& id, const QString& articulo) {
        fila("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANTIDAD) VALUES (?, ?, ?, 'x', 1)",
             {tc, id, articulo});
        fila("INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Columna1) VALUES (?, ?, ?, 0, 'IN', ?)",
             {ModGlobal::UsuarioPuesto(), tc, id, articulo});
    }

    // The arguments that ImprimirComprobante takes by reference, as they stand after the call, so
    // that a test can check what the print settled for its caller.
    struct Resultado {
        QStringList orden;
        QString formula;
        int destino = 0;
        bool contable = false;
    };
    // The defaults describe a plain print: destination -1 leaves the choice to the type's stored
    // default, which copias() sees turned into the mail destination. Any other destination is the
    // caller's own. The accounting flag goes in as false, so a true one in the result was set by
    // the print itself.
    Resultado imprimir(const QString& tc, const QString& reporte = QString(), int destino = -1,
                       const QString& formula = QString(), bool soloTipo = false, const QString& archivo = QString(),
                       QStringList orden = {QString()}, const QString& id = kId) {
        Resultado r;
        r.orden = orden;
        r.formula = formula;
        r.destino = destino;
        ModGlobal::ImprimirComprobante(tc, id, "0", reporte, r.orden, r.formula, {QString()}, r.destino, soloTipo, QString(),
                                       archivo, r.contable, false);
        return r;
    }
    // One text per mailed copy, in the order in which they arrived: index 0 is the first copy that
    // was really printed, which is not copy one if that was skipped.
    QStringList textos() {
        QStringList t;
        for (const QString& f : m_pdfs) t << tvtest::textoPdf(f);
        return t;
    }
    // Turns the recorded message boxes into the list of forms that were looked for and not found.
    // A form without a name gives an empty entry, not a missing one, so the size of the list still
    // counts it.
    QStringList formulariosFaltantes() const {
        QStringList out;
        for (const auto& c : msgbox::shown())
            if (c.prompt.startsWith("No se encuentra el Formulario ")) {
                // 30 is the length of the prefix matched above, its final blank included, so the
                // rest is the form's path. Taking just the file name keeps the temporary folder
                // out of the comparisons.
                out << QFileInfo(c.prompt.mid(30)).fileName();
                // A box with another title or icon adds a second entry, which makes the size and
                // list comparisons of the callers fail without a check of their own.
                if (c.title != "Atencion" || c.style != vbInformation) out << "(caja " + c.title + ")";
            }
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_db.open());
        QVERIFY(m_dir.isValid());
        // Set once for the whole run: the selections compared through %K and the work rows of
        // payments both rely on this value.
        session().gClavePuesto = kClaveImprimir;
        // Stands in for the mail program: each PDF is copied at the moment it is handed over and
        // the statement count is noted with it, so entry i of both lists belongs to the same copy.
        // Names restart at mail_0 because init() empties the list, and QFile::copy does not
        // overwrite, hence the removal before it.
        instalarGanchoCorreo([this](const QString& pdf, const QString&) {
            const QString copia = archivo(QString("mail_%1.pdf").arg(m_pdfs.size()));
            QFile::remove(copia);
            QFile::copy(pdf, copia);
            m_pdfs << copia;
            m_lecturas << session().gDB->gCnn().batchesRun();
        });
        escribir("fc_a.rpt", formulario("A", kSubsPagos));
        escribir("fc_b.rpt", formulario("B"));
        // No TA_REPORTES row names this form. segundaVersion() expects it to be reached by its
        // name alone, derived from fc_a.rpt.
        escribir("fc_a2.rpt", formulario("A-SEGUNDA"));
        escribir("compras.rpt", formularioCompras());
        escribir("sub_ser.rpt", subreporte("SUB series"));
        escribir("sub_obs.rpt", subreporte("SUB observaciones"));
        escribir("sub_opg.rpt", subreporte("SUB pagos"));
        escribir("sub_op.rpt", subreporte("SUB orden"));
    }
    // The hook captures this object, so it has to be taken out before the object goes.
    void cleanupTestCase() {
        instalarGanchoCorreo(nullptr);
        m_colas.quitarTodas();
    }
    void init() {
        // The tables are emptied before the cache is dropped, so that nothing read from the old
        // rows can be served to the next test. TA_CONFIG_IMP_CPTE is emptied too: without a row
        // for its type, a print makes one copy.
        m_db.clear({"TA_REPORTES", "TA_CONFIG_IMP_CPTE", "TA_CONFIGURACION", "V_MV_CPTE", "AUX_MV_CPTE", "V_TA_CPTE",
                    "V_MV_CPTE_ELECTRONICOS", "V_MV_CPTEINSUMOS", "V_MA_ARTICULOS", "C_MV_CPTE", "MV_ASIENTOS"});
        session().gCache->olvidar();
        // Closes whatever run the previous test left on the shared printer, before the folder and
        // the destination are set anew. The folder is set each time because lanzadorContable()
        // points it elsewhere.
        p().FinalizarTrabajo(30);
        p().setRutaAplicacion(m_dir.path() + "/");
        p().setDestino(p().DestinoPantalla());
        m_pdfs.clear();
        m_lecturas.clear();
        msgbox::clearShown();
        // Boxes are answered with their own default button, so no test stops waiting for a person.
        // Tests that need another answer install their handler after this one.
        msgbox::setHandler([](const msgbox::Shown& c) { return msgbox::defaultAnswer(c.style); });
        // These rows decide the branch a type takes: IR and STK5 go through the stock selection,
        // AS leaves through the accounting exit. STK7 and ZZ are absent on purpose, and
        // subreportes() adds FCC itself.
        fila("INSERT INTO V_TA_CPTE (Codigo, SISTEMA) VALUES ('IR', 'STOCK'), ('STK5', 'STOCK'), ('AS', 'CONTABLE')", {});
        // The apostrophe is deliberate: the name reaches the form as a formula value, where a
        // quote could cut the text short. copias() checks that it prints whole.
        cfg("NOMBRE", "Ferreteria O'Higgins");
        cfg("CALLE", "Mitre");
        cfg("NUMERO", "120");
        cfg("CPOSTAL", "5000");
        cfg("LOCALIDAD", "Centro");
        cfg("PROVINCIA", "Cordoba");
        cfg("TELEFONO", "555");
    }
    // Runs after a failed test as well. A preview left open would be counted by the next test that
    // looks at the open previews.
    void cleanup() {
        tvtest::cerrarVistas();
        msgbox::stopScripting();
    }

    // What each voucher type selects, its sort field and the form it looks for. %U is the station
    // user, %K the station key; no form exists, so the form looked for is told.
    // clang-format off
    void seleccion_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<bool>("soloTipo");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QString>("form");
        // The selections are compared character by character, so the leading blanks, the double
        // blanks and the letter case of the table names are part of what is checked.
        const QString fc = " {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000125A' AND "
                           "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = '%U'";
        // A condition the caller brings. The rows that pass it show the three ways it can end:
        // kept in front and joined with AND (FCC), left alone (PE, ZZ) or dropped (T3, LQ, OPG).
        const QString cuenta = "{C_MV_CPTE.CUENTA}= '  7'";
        QTest::newRow("FC") << "FC" << "" << "" << false << fc << "+{X.Y}" << "FC-A.rpt";
        QTest::newRow("FC every voucher of the type, after the caller's condition")
            << "fc" << "" << cuenta << true << cuenta + " AND  {V_MV_CPTE.TC} = 'fc'" << "+{X.Y}" << "fc-A.rpt";
        // The caller's first sort field is replaced by the supply line's Id, and the selection has
        // no user condition, unlike that of FC.
        QTest::newRow("OP") << "OP" << "" << "" << false << " {V_MV_CPTE.TC} = 'OP' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000125A' "
                            << "+{V_Mv_CpteInsumos.Id}" << "OP-A.rpt";
        QTest::newRow("PE") << "PE" << "" << cuenta << false << cuenta << "" << "ParteConsumoPE.rpt";
        // The voucher condition appears twice because two steps write it: the one for every stock
        // type, then IR's own, which joins its text to what it finds with AND. The sort field ends
        // up empty.
        QTest::newRow("IR: stock step and its own row")
            << "IR" << "" << "" << false
            << " {V_MV_STOCK.TC} = 'IR' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000125A'  AND  {V_MV_STOCK.TC} = 'IR' AND "
               "{V_MV_STOCK.IDCOMPROBANTE} = '000100000125A' "
            << "" << "IR-OC.rpt";
        // The four kitchen and bar types are not stored as such: each selects the voucher of type
        // PE with the same number and differs just in the form.
        const QString comanda = "{V_MV_CPTE.IDCOMPROBANTE} = '000100000125A' AND {V_MV_CPTE.TC} = 'PE'";
        QTest::newRow("PEC") << "PEC" << "" << "" << false << comanda << "+{X.Y}" << "COMANDA.rpt";
        QTest::newRow("PECO") << "PECO" << "" << "" << false << comanda << "+{X.Y}" << "COMANDA_COCINA.rpt";
        QTest::newRow("PEBA") << "PEBA" << "" << "" << false << comanda << "+{X.Y}" << "COMANDA_BAR.rpt";
        QTest::newRow("PEBR") << "PEBR" << "" << "" << false << comanda << "+{X.Y}" << "COMANDA_BAR2.rpt";
        QTest::newRow("T3 drops the caller's condition")
            << "T3" << "" << cuenta << false << "({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '000100000125A' )"
            << "+{X.Y}" << "RP_MV_3ros.rpt";
        QTest::newRow("LQ whatever type-only says")
            << "LQ" << "" << cuenta << true << "{V_MV_CPTE.IDCOMPROBANTE} = '000100000125A' AND {V_MV_CPTE.TC} = 'OT'" << "+{X.Y}"
            << "RP_Liq_Com.rpt";
        QTest::newRow("STK5 stock type: the type report replaces STK5CLIENTE")
            << "STK5" << "STK5CLIENTE" << "" << false
            << " {V_MV_STOCK.TC} = 'STK5' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000125A' " << "" << "STK5-A.rpt";
        // With no V_TA_CPTE row saying STOCK, the stock step is not taken: formula and sort stay
        // as passed, and the form is looked for without a name, hence the empty last column.
        QTest::newRow("STK7 not a stock type keeps STK5CLIENTE") << "STK7" << "STK5CLIENTE" << "" << false << "" << "+{X.Y}" << "";
        QTest::newRow("OPG") << "OPG" << "" << cuenta << false
                             << "{V_MV_CPTE.TC} = 'OPG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000125A' and {AUX_MV_CPTE.USUARIO} = '%K'"
                             << "+{X.Y}" << "OPG-A.rpt";
        // Compared with the plain OPG row above, the certificate drops the station key condition
        // and takes its form from the report key instead of from the type.
        QTest::newRow("OPG certificate through the report choice")
            << "OPG" << "RETSUSS" << "" << false << "{V_MV_CPTE.TC} = 'OPG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000125A'"
            << "+{X.Y}" << "RETSUSS.rpt";
        QTest::newRow("PG certificate through the report choice")
            << "PG" << "RETSUSS" << "" << false << "{V_MV_CPTE.TC} = 'PG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000125A'"
            << "+{X.Y}" << "RETSUSS.rpt";
        QTest::newRow("PGFP settlement") << "PGFP" << "" << cuenta << false
                                         << "{AUX_MV_CPTE.TC} = 'PGFP' AND {AUX_MV_CPTE.USUARIO} = '%K' AND  "
                                            "{AUX_MV_CPTE.IDCOMPROBANTE} = '000100000125A' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0"
                                         << "+{X.Y}" << "LiqOPG.rpt";
        // Type-only is passed as true and yet the number stays in the selection, in contrast with
        // the second FC row, where it leaves just the type.
        QTest::newRow("CB whatever type-only says, sort fields emptied")
            << "CB" << "" << "" << true
            << " {AUX_MV_CPTE.TC} = 'CB' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000100000125A' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND  "
               "{AUX_MV_CPTE.USUARIO} = '%K'"
            << "" << "CB-A.rpt";
        // The type is recognised in lower case and selects the voucher stored as OT.
        QTest::newRow("AutOt") << "autot" << "" << "" << false
                               << " {V_MV_CPTE.TC} = 'OT' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000125A' AND "
                                  "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = '%U'"
                               << "+{Aux_Mv_Cpte.ID}" << "AutOT.rpt";
        QTest::newRow("FCC after the caller's account")
            << "FCC" << "" << cuenta << true << cuenta + " AND {C_MV_CPTE.IDCOMPROBANTE} = '000100000125A' AND {C_MV_CPTE.TC} = 'FCC'"
            << "+{X.Y}" << "FCC-A.rpt";
        QTest::newRow("a type in no row") << "ZZ" << "" << cuenta << false << cuenta << "+{X.Y}" << "";
    }
    // clang-format on
    void seleccion() {
        QFETCH(QString, tc);
        QFETCH(QString, clave);
        QFETCH(QString, inicial);
        QFETCH(bool, soloTipo);
        QFETCH(QString, formula);
        QFETCH(QString, orden);
        QFETCH(QString, form);
        // %U and %K are filled in here, since the data function holds the text alone. The station
        // key must be the one initTestCase() stored in the session.
        formula.replace("%U", ModGlobal::UsuarioPuesto()).replace("%K", kClaveImprimir);
        const Resultado r = imprimir(tc, clave, 0, inicial, soloTipo, QString(), {"+{X.Y}", "+{Z.W}"});
        QCOMPARE(r.formula, formula);
        // value(0) gives an empty text for an empty list too, so the rows that expect no sort
        // field accept both a blanked first entry and a list without entries.
        QCOMPARE(r.orden.value(0), orden);
        QCOMPARE(r.contable, false);
        const QStringList faltan = formulariosFaltantes();
        // Exactly one: the type has no stored copy count, so one copy is tried, and its missing
        // form is told once. This also keeps first() below from being called on an empty list.
        QCOMPARE(faltan.size(), 1);
        QCOMPARE(faltan.first(), form);
    }

    // "PEC" prints to the printer only when its type's default destination says so; the word is
    // read as the other destination words are, letter case and outer blanks aside.
    // clang-format off
    void destinoComanda_data() {
        QTest::addColumn<QString>("destinoDefault");
        QTest::addColumn<int>("destino");
        QTest::newRow("Impresora") << "impresora" << 1;
        QTest::newRow("Impresora, blanks around") << "  IMPRESORA  " << 1;
        QTest::newRow("Pantalla") << "Pantalla" << 0;
    }
    // clang-format on
    void destinoComanda() {
        QFETCH(QString, destinoDefault);
        QFETCH(int, destino);
        // The row is stored under PE although PEC is printed: the destination comes from the
        // setting of the order's own type.
        impresion("PE", "A", "1", destinoDefault);
        msgbox::setHandler(
            [](const msgbox::Shown& c) { return c.style & vbYesNoCancel ? int(vbNo) : msgbox::defaultAnswer(c.style); });
        // The call passes 0, so a result of 1 can come from the stored word alone.
        QCOMPARE(imprimir("PEC", QString(), 0).destino, destino);
    }

    // Accounting vouchers print their entries and nothing else: the by-reference results stay.
    // clang-format off
    void contable_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<bool>("pasado");
        // AS is accounting through its V_TA_CPTE row, while NCPE and RN have no row there and must
        // be recognised by their code, in either letter case. The FC row shows that the caller's
        // flag is enough on its own.
        QTest::newRow("accounting type") << "AS" << false;
        QTest::newRow("NCPE always") << "NCPE" << false;
        QTest::newRow("RN always") << "rn" << false;
        QTest::newRow("any type the caller calls accounting") << "FC" << true;
    }
    // clang-format on
    void contable() {
        QFETCH(QString, tc);
        QFETCH(bool, pasado);
        // Values that no normal print would leave as they are: an FC call would rewrite the
        // formula. Finding them unchanged afterwards proves that the accounting exit comes before
        // the selection is built.
        QStringList orden{"+{X.Y}"};
        QString formula = "{A.B} = '1'";
        int destino = 5;
        bool contable = pasado;
        // Called directly and not through imprimir(), which passes the accounting flag as false
        // and gives no date.
        ModGlobal::ImprimirComprobante(tc, kId, "0", QString(), orden, formula, {QString()}, destino, false, "01/02/2026",
                                       QString(), contable, false);
        QVERIFY(contable);
        QCOMPARE(orden, QStringList{"+{X.Y}"});
        QCOMPARE(formula, QString("{A.B} = '1'"));
        QCOMPARE(destino, 5);
        QVERIFY(formulariosFaltantes().isEmpty());
        QVERIFY(m_pdfs.isEmpty());
    }

    // Three copies of an invoice with its footer: each copy its form and legend, the company
    // data, only the voucher's rows; the default destination settled.
    void copias() {
        comprobante("FC", kId, ModGlobal::UsuarioPuesto(), "ART1");
        // Same type and same station user as the voucher printed, so the check that ART9 is absent
        // fails if the selection loses the number.
        comprobante("FC", kOtro, ModGlobal::UsuarioPuesto(), "ART9");
        reporte("FC-A", "fc_a.rpt", "fc_b.rpt");
        // Prints through the mail destination because the hook hands back one PDF per copy, in
        // order, which neither the screen nor a printer queue would do as directly.
        impresion("FC", "A", "3", "E-M@ail");
        cfg("LEYENDACOMPROBANTES", "Gracias");
        const Resultado r = imprimir("FC");
        QCOMPARE(r.destino, p().DestinoEmail());
        const QStringList t = textos();
        QCOMPARE(t.size(), 3);
        // Form and legend advance separately: the third copy has no file of its own and repeats
        // the second form, but still gets its own legend.
        const char* esperado[][2] = {{"FORM A", "L[ORIGINAL]"}, {"FORM B", "L[DUPLICADO]"}, {"FORM B", "L[TRIPLICADO]"}};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(t[i].contains(esperado[i][0]) && t[i].contains(esperado[i][1]), qPrintable(t[i]));
            // The address is put together from six settings: CALLE "Mitre", NUMERO "120", CPOSTAL
            // "5000" in parentheses, LOCALIDAD "Centro", PROVINCIA "Cordoba" after a dash and
            // TELEFONO "555" after "Tel:".
            QVERIFY2(t[i].contains("EMP[Ferreteria O'Higgins]") &&
                         t[i].contains("DIR[Mitre 120 (5000) Centro - Cordoba Tel:555]"),
                     qPrintable(t[i]));
            // No payments: the legend alone, without the prefix.
            QVERIFY2(t[i].contains("PIE[ Gracias]"), qPrintable(t[i]));
            QVERIFY2(t[i].contains("KEY 000100000125A ART ART1") && !t[i].contains("ART9"), qPrintable(t[i]));
        }
        QVERIFY(formulariosFaltantes().isEmpty());
    }

    // An invoice with its footer and three copies reads little of its own before its first
    // report (settings and code tables come from the session's cache) and nothing per further
    // copy: each copy costs the report's own read only.
    void lecturas() {
        comprobante("FC", kId, ModGlobal::UsuarioPuesto(), "ART1");
        reporte("FC-A", "fc_b.rpt");
        impresion("FC", "A", "3", "E-M@ail");
        cfg("LEYENDACOMPROBANTES", "Gracias");
        // A first print to fill the session's cache, which cfg() has just emptied. Counting this
        // one would charge the settings and code tables to the voucher.
        imprimir("FC");
        // Both lists are emptied together, so that entry 0 belongs to the second print.
        m_lecturas.clear();
        m_pdfs.clear();
        const long long antes = session().gDB->gCnn().batchesRun();
        imprimir("FC");
        QCOMPARE(m_lecturas.size(), 3);
        // The count at the first delivery already includes the one statement of the report itself,
        // hence the last 1. For example, with 100 statements before and 108 at the delivery, the
        // print has spent 7 of its own, within the limit of 10.
        const long long propias = m_lecturas[0] - antes - 1;
        QVERIFY2(propias <= 10, qPrintable(QString::number(propias)));
        // The difference between neighbouring deliveries is what one more copy costs. One
        // statement is the report's read, so any setting read again per copy would show here as a
        // 2 or more.
        QCOMPARE(m_lecturas[1] - m_lecturas[0], 1LL);
        QCOMPARE(m_lecturas[2] - m_lecturas[1], 1LL);
    }

    // A stored count below one prints one copy.
    // clang-format off
    void copiasMenoresQueUno_data() {
        QTest::addColumn<QString>("copias");
        QTest::newRow("0") << "0";
        QTest::newRow("-2") << "-2";
        QTest::newRow("none") << "";
    }
    // clang-format on
    void copiasMenoresQueUno() {
        QFETCH(QString, copias);
        comprobante("FC", kId, ModGlobal::UsuarioPuesto(), "ART1");
        reporte("FC-A", "fc_a.rpt");
        impresion("FC", "A", copias, "E-M@ail");
        imprimir("FC");
        QCOMPARE(m_pdfs.size(), 1);
    }

    // The screen shows each form once when the copies follow with the same one.
    void pantalla() {
        comprobante("FC", kId, ModGlobal::UsuarioPuesto(), "ART1");
        // Four copies over three files give the sequence A, A, B, B: two runs of the same form,
        // hence two previews.
        reporte("FC-A", "fc_a.rpt", "fc_a.rpt", "fc_b.rpt");
        impresion("FC", "A", "4", "Pantalla");
        imprimir("FC");
        QStringList titulos;
        for (VistaPrevia* v : tvtest::vistasAbiertas()) titulos << v->reporte().plantilla().titulo;
        // Sorted so that the check does not depend on the order in which the open windows are
        // listed.
        titulos.sort();
        QCOMPARE(titulos, (QStringList{"A", "B"}));
    }

    // An electronic voucher: the copies the setting says, the company block and the legend in
    // formula 5.
    void electronico() {
        comprobante("FC", kId, ModGlobal::UsuarioPuesto(), "ART1");
        // This row with its CAE is what makes the voucher an electronic one; the rest is stored as
        // for any invoice.
        fila("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE) VALUES ('FC', ?, '123')", {kId});
        reporte("FC-A", "fc_a.rpt");
        // Five copies here against two in copias_efactura: the count of two checked below shows
        // which of the settings rules.
        impresion("FC", "A", "5", "E-M@ail");
        cfg("copias_efactura", "2");
        cfg("INGRESOSBRUTOS", "901-1");
        imprimir("FC");
        const QStringList t = textos();
        QCOMPARE(t.size(), 2);
        // The formulas change roles for an electronic voucher: the copy's legend goes where the
        // postal code is otherwise printed, the address takes the place of the legend, and the
        // locality carries the gross income line.
        QVERIFY2(t[0].contains("CP[ORIGINAL]") && t[1].contains("CP[DUPLICADO]"), qPrintable(t.join("\n----\n")));
        QVERIFY2(t[0].contains("L[Mitre 120 (5000) Centro - Cordoba Tel:555]") && t[0].contains("LOC[Ingresos Brutos:"),
                 qPrintable(t[0]));
    }

    // Sub-reports by type: purchases, payments with their setting, the OP; none otherwise.
    // clang-format off
    void subreportes_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("conSub");
        QTest::addColumn<QStringList>("dibujados");
        QTest::addColumn<QStringList>("ausentes");
        // An empty second column means that no setting is stored at all, which differs from the
        // stored "NO" of the third row.
        QTest::newRow("FCC") << "FCC" << "" << QStringList{"SUB series", "SUB observaciones"} << QStringList{"SUB pagos"};
        QTest::newRow("OPG with its setting") << "OPG" << "SI" << QStringList{"SUB pagos"} << QStringList{"SUB orden"};
        QTest::newRow("OPG without it") << "OPG" << "NO" << QStringList{} << QStringList{"SUB pagos", "SUB orden"};
        QTest::newRow("OP") << "OP" << "" << QStringList{"SUB orden"} << QStringList{"SUB pagos"};
        QTest::newRow("FC") << "FC" << "" << QStringList{} << QStringList{"SUB pagos", "SUB orden"};
    }
    // clang-format on
    void subreportes() {
        QFETCH(QString, tc);
        QFETCH(QString, conSub);
        QFETCH(QStringList, dibujados);
        QFETCH(QStringList, ausentes);
        // init() does not store this type. It is added before the print so that FCC takes the
        // purchase branch.
        fila("INSERT INTO V_TA_CPTE (Codigo, SISTEMA) VALUES ('FCC', 'COMPRAS')", {});
        fila("INSERT INTO C_MV_CPTE (TC, IdComprobante, Cuenta) VALUES ('FCC', ?, '  7')", {kId});
        // OPG filters the work table by the station key, the others by the station user or not at
        // all. Under the wrong user the detail would have no rows.
        comprobante(tc, kId, tc == "OPG" ? kClaveImprimir : ModGlobal::UsuarioPuesto(), "ART1");
        insumo(tc, kId, "ART1");
        // fc_a.rpt contains both payment sub-reports, so their absence for FC, or for OPG without
        // its setting, comes from the print leaving them out and not from the form lacking them.
        reporte(tc + "-A", tc == "FCC" ? "compras.rpt" : "fc_a.rpt");
        if (!conSub.isEmpty()) cfg("ImpresionPagosConSubReporte", conSub);
        impresion(tc, "A", "1", "E-M@ail");
        imprimir(tc);
        const QStringList t = textos();
        QCOMPARE(t.size(), 1);
        for (const QString& s : dibujados) QVERIFY2(t[0].contains(s), qPrintable(s + "\n" + t[0]));
        for (const QString& s : ausentes) QVERIFY2(!t[0].contains(s), qPrintable(s + "\n" + t[0]));
    }

    // A withholding certificate of a payment prints its own form on every copy, whichever the
    // payment's type: no copy is told of a form without a name.
    // clang-format off
    void certificado_data() {
        QTest::addColumn<QString>("tc");
        QTest::newRow("OPG") << "OPG";
        QTest::newRow("PG") << "PG";
    }
    // clang-format on
    void certificado() {
        QFETCH(QString, tc);
        comprobante(tc, kId, kClaveImprimir, "ART1");
        // The second file is a different form on purpose: a certificate must give FORM B on both
        // copies, where an ordinary voucher would turn to FORM A on the second.
        reporte("RETIGAN", "fc_b.rpt", "fc_a.rpt");
        impresion(tc, "A", "2", "E-M@ail");
        // The report key chooses the form, while the copy count still comes from the setting
        // stored for the payment's type.
        imprimir(tc, "RETIGAN");
        QCOMPARE(formulariosFaltantes(), QStringList());
        const QStringList t = textos();
        QCOMPARE(t.size(), 2);
        for (const QString& copia : t)
            QVERIFY2(copia.contains("FORM B") && copia.contains("KEY 000100000125A"), qPrintable(copia));
    }

    // A copy whose form is missing is told and skipped; the next copy still prints. (The report
    // choice has already fallen back to the name's own file in the program folder.)
    void formularioFaltante() {
        comprobante("FC", kId, ModGlobal::UsuarioPuesto(), "ART1");
        // The missing file sits in the middle, so the test sees both that the print goes on after
        // it and that it had been going well before.
        reporte("FC-A", "fc_a.rpt", "no_esta.rpt", "fc_b.rpt");
        impresion("FC", "A", "3", "E-M@ail");
        imprimir("FC");
        QCOMPARE(formulariosFaltantes(), QStringList{"FC-A.rpt"});
        const QStringList t = textos();
        QCOMPARE(t.size(), 2);
        // The legend follows the copy's number and not the count of copies printed: the second PDF
        // is the third copy, so it says TRIPLICADO.
        QVERIFY(t[0].contains("L[ORIGINAL]") && t[1].contains("FORM B") && t[1].contains("L[TRIPLICADO]"));
    }

    // "OT2" prints the second layout, found beside the source of the first one (the form the
    // printer opens is a local copy of it).
    void segundaVersion() {
        comprobante("FC", kId, ModGlobal::UsuarioPuesto(), "ART1");
        reporte("FC-A", "fc_a.rpt");
        impresion("FC", "A", "2", "E-M@ail");
        // The type stays FC and its stored file is fc_a.rpt; the key makes the print look for
        // fc_a2.rpt in the same folder. Both copies must come from it.
        imprimir("FC", "OT2");
        const QStringList t = textos();
        QCOMPARE(t.size(), 2);
        QVERIFY2(t[0].contains("FORM A-SEGUNDA") && t[1].contains("FORM A-SEGUNDA"), qPrintable(t.join("\n")));
    }
    // "2" goes before the extension, whatever it is.
    // clang-format off
    void segundaVersionNombre_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("segundo");
        QTest::newRow("rpt") << "/r/FC-A.rpt" << "/r/FC-A2.rpt";
        QTest::newRow("longer extension") << "/r/ot.json" << "/r/ot2.json";
        // The last dot belongs to a folder here, so it does not start an extension and the 2 goes
        // at the end. Cutting at the last dot of the whole path would give "C:\rep2.v2\OT".
        QTest::newRow("none, dotted folder") << "C:\\rep.v2\\OT" << "C:\\rep.v2\\OT2";
    }
    // clang-format on
    void segundaVersionNombre() {
        QFETCH(QString, archivo);
        QFETCH(QString, segundo);
        QCOMPARE(ModGlobal::ConSegundaVersion(archivo), segundo);
    }

    // The single print of a file: once, no legend.
    void impresionUnica() {
        comprobante("FC", kId, ModGlobal::UsuarioPuesto(), "ART1");
        impresion("FC", "A", "3", "E-M@ail");
        // The path is passed straight in, so no TA_REPORTES row is needed, and the three copies
        // stored above have no effect.
        imprimir("FC", QString(), -1, QString(), false, archivo("fc_b.rpt"));
        const QStringList t = textos();
        QCOMPARE(t.size(), 1);
        // With no legend assigned, the postal code formula keeps the company's own value, 5000.
        QVERIFY2(t[0].contains("FORM B L[] CP[5000]") && !t[0].contains("ORIGINAL"), qPrintable(t[0]));
    }

    // Types that print nothing here still close the print run.
    // clang-format off
    void sinImpresion_data() {
        QTest::addColumn<QString>("destinoDefault");
        QTest::newRow("Selectivo") << "Selectivo";
        QTest::newRow("fiscal controller") << "Controlador Fiscal:";
    }
    // clang-format on
    void sinImpresion() {
        QFETCH(QString, destinoDefault);
        comprobante("FC", kId, ModGlobal::UsuarioPuesto(), "ART1");
        reporte("FC-A", "fc_a.rpt");
        impresion("FC", "A", "1", destinoDefault);
        // The destination passed in comes back untouched, and neither a PDF nor a missing-form box
        // may appear, although a valid form is stored.
        QCOMPARE(imprimir("FC", QString(), 3).destino, 3);
        QVERIFY(m_pdfs.isEmpty());
        QVERIFY(formulariosFaltantes().isEmpty());
    }

    // An order note's sections print after each copy on their own queues, with only their
    // articles; a rule without a usable list prints nothing. Cancelled at a section's printer,
    // the rest of the print is left and the run closed.
    void seccionesNotaDePedido() {
        if (!tvtest::hayCups()) QSKIP("the test command's CUPS daemon is not running");
        const QString colaCpte = tvtest::unico("np_cpte"), colaCocina = tvtest::unico("np_cocina"),
                      colaBarra = tvtest::unico("np_barra");
        for (const QString& c : {colaCpte, colaCocina, colaBarra}) {
            QVERIFY(m_colas.agregar(c));
            // Removes an output file left under the same name, so that what is read later was
            // written by this print.
            QFile::remove(tvtest::salidaCola(c));
        }
        // The groups are stored padded with blanks while the rules below write them bare, so '
        // 1' has to match "1".
        fila("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdRubro) VALUES ('MIL', 'Milanesa', '   1'), "
             "('CER', 'Cerveza', '   2'), ('PAN', 'Pan', '   3')",
             {});
        comprobante("NP", kId, ModGlobal::UsuarioPuesto(), "-", "   1");
        // MIL appears twice to have a repeated article in the order, and PAN belongs to group 3,
        // which no rule lists: it must reach neither section.
        for (const char* a : {"MIL", "CER", "PAN", "MIL"}) insumo("NP", kId, a);
        // VALOR carries the queue and VALORAUX the groups, each closed by a bar. This rule sends
        // group 1, MIL, to the kitchen; the next one sends group 2, CER, to the bar, and its 9
        // matches no article.
        cfg("NPS_IMPRESION_COCINA", colaCocina + "|", "1|");
        cfg("NPS_IMPRESION_BARRA", colaBarra + "|", "2,9|");
        // The two unusable lists: one holds nothing but blanks and a comma, the other lacks its
        // closing bar. Both point at the bar's queue, so if the second were accepted MIL would be
        // sent there, which the check on that queue's text refuses.
        cfg("NPS_IMPRESION_VACIA", colaBarra + "|", " , |");
        cfg("NPS_IMPRESION_SINBARRA", colaBarra + "|", "1");
        reporte("NP-A", "fc_b.rpt");
        impresion("NP", "A", "2", "Impresora", colaCpte + "|");
        imprimir("NP");
        QVERIFY(formulariosFaltantes().isEmpty());
        // CUPS takes the job and writes the output later, so the file is not read before the job
        // is known to be done.
        QVERIFY(tvtest::esperarTrabajo(colaCocina));
        QVERIFY(tvtest::esperarTrabajo(colaBarra));
        const QString cocina = tvtest::textoPdf(tvtest::salidaCola(colaCocina));
        const QString barra = tvtest::textoPdf(tvtest::salidaCola(colaBarra));
        QVERIFY2(cocina.contains("ART MIL") && !cocina.contains("ART CER") && !cocina.contains("ART PAN"), qPrintable(cocina));
        QVERIFY2(barra.contains("ART CER") && !barra.contains("ART MIL") && !barra.contains("ART PAN"), qPrintable(barra));

        // The kitchen's printer is gone: cancelled there, the second copy is not printed.
        m_colas.quitar(colaCocina);
        // The outputs of the first print go, so that a file found from here on belongs to the
        // second one. The boxes are cleared below for the same reason.
        for (const QString& c : {colaCpte, colaBarra}) QFile::remove(tvtest::salidaCola(c));
        msgbox::clearShown();
        // The low three bits of a box style hold its set of buttons and the rest the icon and
        // default button, hence the mask. Only the Yes/No/Cancel question is cancelled; other
        // boxes get their default answer.
        msgbox::setHandler([](const msgbox::Shown& c) {
            return (c.style & 7) == vbYesNoCancel ? int(vbCancel) : msgbox::defaultAnswer(c.style);
        });
        // Puts a formula on the shared printer beforehand, so the run that is cut short starts
        // with something already pending.
        p().AsignarFormulas({"RESTO = 'quedo'"});
        imprimir("NP");
        QVERIFY(tvtest::esperarTrabajo(colaCpte));
        // A job that should not exist cannot be waited for. The pause gives a wrongly sent one
        // time to write its file before the absence is checked.
        QTest::qWait(500);
        QVERIFY(!QFile::exists(tvtest::salidaCola(colaBarra)));
        int preguntas = 0;
        for (const auto& c : msgbox::shown()) preguntas += (c.style & 7) == vbYesNoCancel;
        // One question means that the print stopped there. Had the second copy been printed, its
        // kitchen section would have asked again.
        QCOMPARE(preguntas, 1);
        // The run was closed: nothing of it reaches the next print.
        p().setDestino(p().DestinoEmail());
        // A bare print of the same voucher, with no formulas passed. The company and the legend
        // must come out empty; if the cancelled run had stayed open, its values would fill them.
        p().ImprimirReporte(archivo("fc_b.rpt"), {}, "{V_MV_CPTE.IDCOMPROBANTE} = '" + kId + "'", QString());
        QCOMPARE(m_pdfs.size(), 1);
        const QString t = tvtest::textoPdf(m_pdfs.first());
        QVERIFY2(t.contains("EMP[]") && t.contains("L[]"), qPrintable(t));
    }

    // Abort in the error box leaves the print and still closes the run.
    void abortarCierra() {
        comprobante("FC", kId, ModGlobal::UsuarioPuesto(), "ART1");
        escribir("roto.rpt", "{ esto no es un formulario");
        // The second file is a good form. With abort answered at the first copy it must not be
        // printed, whereas carrying on would leave one PDF.
        reporte("FC-A", "roto.rpt", "fc_a.rpt");
        impresion("FC", "A", "2", "E-M@ail");
        msgbox::setHandler([](const msgbox::Shown& c) {
            return (c.style & 7) == vbAbortRetryIgnore ? int(vbAbort) : msgbox::defaultAnswer(c.style);
        });
        imprimir("FC");
        QVERIFY(m_pdfs.isEmpty());
        p().setDestino(p().DestinoEmail());
        // Same check as after the cancelled order note: an empty company shows that the aborted
        // run left no formulas behind.
        p().ImprimirReporte(archivo("fc_b.rpt"), {}, "{V_MV_CPTE.IDCOMPROBANTE} = '" + kId + "'", QString());
        QCOMPARE(m_pdfs.size(), 1);
        QVERIFY(tvtest::textoPdf(m_pdfs.first()).contains("EMP[]"));
    }

    // An order for the kitchen goes to the order printer as a kitchen ticket.
    void comandera() {
        tvtest::PseudoTerminal impresora;
        QVERIFY(impresora.abierto());
        QTemporaryDir datos;
        // Set before RutaComanderas() is asked for, so that the printers' registry is written in
        // the temporary folder.
        setCarpetaDatos(datos.path());
        const QByteArray usuario = qgetenv("USER");
        // The station's user and the port are replaced through the environment; the old user was
        // saved above to be put back. COM3 then leads to the pseudo-terminal.
        qputenv("USER", tvtest::kUsuarioPuesto);
        qputenv("TV_PUERTO_COM3", impresora.nombre().toLocal8Bit());
        tvtest::RegistroPrueba r;
        r.impresora = "Cocina";
        // Lower case and a trailing blank, to check that the stored port still finds the variable
        // set for COM3.
        r.puerto = "com3 ";
        tvtest::escribirArchivo(RutaComanderas(), r.bytes());
        fila("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, talledefault) VALUES ('MIL', 'Milanesa', 'C')", {});
        // The order is stored as PE, although the print below is asked for as PECO.
        fila("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, transporte, Importe) VALUES ('PE', ?, 0, '12', 10)",
             {kId});
        fila("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANTIDAD, Cantidadpreparada)"
             " VALUES ('PE', ?, 'MIL', 'Milanesa', 2, 0)",
             {kId});
        // The printer is named after the colon, with blanks around it, and must match the
        // registry's "Cocina". The three copies are there to show that the ticket comes out once.
        impresion("PECO", "A", "3", "Comandera : Cocina");
        const Resultado res = imprimir("PECO");
        const QByteArray recibido = impresora.recibido();
        // Everything is put back before the first check, because a failing QCOMPARE returns at
        // once and would leave the folder, the user and the port changed for the tests that
        // follow.
        setCarpetaDatos(QString());
        qputenv("USER", usuario);
        qunsetenv("TV_PUERTO_COM3");
        QCOMPARE(res.destino, 0);
        QVERIFY2(recibido.contains("2.00  Milanesa") && recibido.contains("** COCINA **"), recibido.constData());
        QCOMPARE(recibido.count("** COCINA **"), 1);
    }

    // The card's launcher: the preparation each type needs, the report key, the account of a
    // purchase voucher and the movement's date for every branch; the screen.
    // clang-format off
    void lanzador_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("formulario");
        QTest::addColumn<bool>("filasPreparadas");
        // The trailing blanks are part of the test: the launcher trims the type in the caller's
        // own variable, and the lower-case row after this one shows that it leaves the letter case
        // alone.
        QTest::newRow("FC prepared") << "FC  " << "A" << true;
        QTest::newRow("receipt prepared before the hook") << "cbct" << "A" << true;
        QTest::newRow("payment: the settlement report") << "OPG" << "A" << true;
        QTest::newRow("purchase by account, not prepared") << "FCC" << "FCC" << false;
    }
    // clang-format on
    void lanzador() {
        QFETCH(QString, tc);
        QFETCH(QString, formulario);
        QFETCH(bool, filasPreparadas);
        // Rows and report names are stored under the clean type, while the launcher receives the
        // raw text of the data row.
        const QString tipo = tc.trimmed().toUpper();
        fila("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta, Fecha) VALUES (?, ?, 0, '  7', '2026-02-01')",
             {tipo, kId});
        // Two vouchers with the same number that differ in the blanks of the account alone. A
        // selection that trimmed it would print the wrong one or both.
        fila("INSERT INTO C_MV_CPTE (TC, IdComprobante, Cuenta) VALUES ('FCC', ?, '  7'), ('FCC', ?, '7')", {kId, kId});
        reporte(tipo + "-A", tipo == "FCC" ? "compras.rpt" : "fc_a.rpt");
        QString t = tc;
        ModImprimirGenerico::ImprimirComprobanteGenerico(t, kId, "  7", "01/02/2026");
        QCOMPARE(t, tc.trimmed());
        // This test writes no work rows itself, so any row found was put there by the launcher's
        // preparation.
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM AUX_MV_CPTE").toInt() > 0, filasPreparadas);
        const auto vistas = tvtest::vistasAbiertas();
        QCOMPARE(vistas.size(), 1);
        QCOMPARE(vistas.first()->reporte().plantilla().titulo, formulario);
        if (tipo == "FCC") {
            // The account keeps its leading blanks: only the voucher of account "  7".
            const QString pdf = archivo("fcc.pdf");
            vistas.first()->reporte().exportarPdf(pdf);
            const QString texto = tvtest::textoPdf(pdf);
            // The text read back from the PDF shows one of the two blanks, so the check looks for
            // "CTA[ 7]"; it is still enough to tell the two accounts apart.
            QVERIFY2(texto.contains("CTA[ 7]") && !texto.contains("CTA[7]"), qPrintable(texto));
        }
    }

    // A voucher the preparation could not put into the work tables is not previewed as an empty
    // form: the clerk is told which one and why, once.
    // clang-format off
    void sinPreparar_data() {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("not there") << false << "No se encontró el comprobante FC A 0001-00000125.";
        QTest::newRow("rows missing") << true << "No se pudo preparar completo el comprobante FC A 0001-00000125: no se "
                                                 "imprime ni se envía. El detalle quedó en el registro de errores.";
    }
    // clang-format on
    void sinPreparar() {
        QFETCH(bool, existe);
        QFETCH(QString, aviso);
        if (existe) fila("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta) VALUES ('FC', ?, 0, '1')", {kId});
        reporte("FC-A", "fc_a.rpt");
        // The preparation's writes of the voucher's rows are refused: its rows stay incomplete.
        db::Connection& c = session().gDB->gCnn();
        // With writes to the work table refused, the two data rows separate the causes: no voucher
        // at all, or a voucher whose rows could not be prepared. The voucher itself is stored
        // before, in another table.
        QVERIFY(tvtest::negarEscrituras(c, "AUX_MV_CPTE", true, {"INSERT", "UPDATE"}));
        QString t = "FC";
        ModImprimirGenerico::ImprimirComprobanteGenerico(t, kId, "1", "01/02/2026");
        // Allowed again before the checks: a failing one would return and leave the later tests
        // unable to store their work rows.
        QVERIFY(tvtest::negarEscrituras(c, "AUX_MV_CPTE", false, {"INSERT", "UPDATE"}));
        QCOMPARE(tvtest::vistasAbiertas().size(), 0);
        // Exactly one box: a second one, for instance about the form, would mean that the print
        // went on after the preparation failed.
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, aviso);
    }

    // Installed at start-up, the card's "Ver  Comprobante" and "Reimpresion" print.
    void instaladoEnLaFicha() {
        comprobante("FC", kId, ModGlobal::UsuarioPuesto(), "ART1");
        reporte("FC-A", "fc_a.rpt");
        CliePro::instalarServiciosComprobantesImpresion();
        ServiciosComprobantes& s = serviciosComprobantes();
        QVERIFY(s.disponible());
        s.ImprimirComprobanteGenerico("FC  ", kId, "1", "01/02/2026");
        QCOMPARE(tvtest::vistasAbiertas().size(), 1);
        // Closed so that the single preview counted at the end is the reprint's and not this first
        // one.
        tvtest::cerrarVistas();
        ServiciosComprobantes::Impresion i;
        i.TC = "FC";
        i.IdComprobante = kId;
        i.IdComplemento = "0";
        i.Ordenes = {QString()};
        i.Formulas = {QString()};
        s.ImprimirComprobante(i);
        // The services are taken out before the checks, so that a failure does not leave them
        // installed for other tests.
        instalarServiciosComprobantes(nullptr);
        const auto vistas = tvtest::vistasAbiertas();
        QCOMPARE(vistas.size(), 1);
        const QString pdf = archivo("reimpresion.pdf");
        vistas.first()->reporte().exportarPdf(pdf);
        const QString texto = tvtest::textoPdf(pdf);
        QVERIFY2(texto.contains("KEY 000100000125A"), qPrintable(texto));
    }

    // An accounting voucher launched from the card prints the entries of the movement's date.
    void lanzadorContable() {
        // Stores one line of an entry for voucher AS, with the number split into branch, number
        // and letter as kId packs them. An entry balances through two calls, one with a debit and
        // one with a credit.
        auto linea = [&](int asiento, const QDateTime& fecha, const QString& cuenta, double debe, double haber) {
            fila("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO, FECHA, "
                 "CUENTA, DETALLE, DEBE, HABER) VALUES ('AS', '0001', '00000125', 'A', ?, 7, 2026, ?, ?, 'x', ?, ?)",
                 {asiento, fecha, cuenta, debe, haber});
        };
        // Two entries of the same voucher on different days. The launcher's "01/02/2026" is read
        // day first, as 1 February, so it matches the first; both are stored at ten in the morning
        // and not at midnight.
        const QDateTime dia(QDate(2026, 2, 1), QTime(10, 0)), otroDia(QDate(2026, 3, 1), QTime(10, 0));
        linea(1, dia, "1101", 10, 0);
        linea(1, dia, "4101", 0, 10);
        linea(2, otroDia, "1101", 20, 0);
        linea(2, otroDia, "4101", 0, 20);
        // The entries are printed with the program's own report templates, so the folder points at
        // the sources for this test. init() sets it back for the next one.
        p().setRutaAplicacion(QT_TESTCASE_SOURCEDIR "/../src/printing/reports/plantillas/");
        QString t = "AS";
        ModImprimirGenerico::ImprimirComprobanteGenerico(t, kId, "  7", "01/02/2026");
        QCOMPARE(tvtest::vistasAbiertas().size(), 1);
    }
};

TV_DB_TEST(TstImprimirComprobante)
#include "tst_imprimircomprobante.moc"
