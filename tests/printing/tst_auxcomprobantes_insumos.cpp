// The supplies of a voucher in its print rows: the 'IN' rows with their prices and batches, the
// batch markers and summary, and the pending supplies of a delivery note's sales order, read back
// from AUX_MV_CPTE for small vouchers made per case.
#include "support/tvtest.h"
#include "common/config_fixture.h"
#include "printing/filas_aux.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include "printing/vouchers/auxcomprobantes.h"
#include <QLocale>

using namespace tv;

namespace {

// Voucher keys have thirteen characters, which preparar() cuts by position: four, then eight, then
// the letter. "000100000123B" becomes "0001", "00000123" and "B", so a new key must keep these
// widths.
const QString kB = "000100000123B", kA = "000100000124A", kOT = "000200000050X";
const QChar k255(0xFF);

// A supply: the columns a case sets over the usual line (article A1, two units at 100 plus 21% VAT).
QVariantMap insumo(const QVariantMap& cambios = {}) {
    // The price is stored net: IMPORTE equals IMPORTE_S_IVA, and Total is 2 x 100 without the 21%.
    // The map's keys are used as column names by insumos(), so each must be a real column of
    // V_MV_CPTEINSUMOS.
    QVariantMap m{{"IDARTICULO", "A1"}, {"DESCRIPCION", "Tornillo"}, {"IdUnidad", "UN"}, {"CANTIDAD", 2},
                  {"IMPORTE", 100},     {"IMPORTE_S_IVA", 100},      {"AlicIVA", 21},    {"Total", 200}};
    // insert() replaces the value under an equal key, and keys compare by case. An override must
    // spell the column as above ("CANTIDAD", not "Cantidad"); otherwise the map holds both and the
    // INSERT names the column twice.
    for (auto it = cambios.begin(); it != cambios.end(); ++it) m.insert(it.key(), it.value());
    return m;
}

} // namespace

// Each case follows the same path: init() empties the tables, cpte() writes the voucher's header,
// insumos() its lines, preparar() runs the procedure under test, and filas() reads the rows it
// left for this owner. Settings and header have to be in place before preparar(). Cases reuse the
// same few keys, so they depend on the clearing done by init().
class TstAuxInsumos : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    tvtest::EntornoGuardado m_entorno;

    db::Connection& cnn() { return session().gDB->gCnn(); }
    static bool exec(const QString& sql, const QVariantList& v = {}) { return tvtest::ejecutar(sql, v); }
    static void cfg(const QString& clave, const QString& valor) { tvtest::ajuste(clave, valor); }
    // The stored total is a fixed 100 that need not match the lines. The tests that leave it so
    // select row types other than 'TT', while totales() overwrites it. Without the last two
    // arguments the voucher has no origin.
    void cpte(const QString& tc, const QString& clave, const QVariant& condicionIva = "1", const QVariant& tcOrigen = nullValue(),
              const QVariant& origen = nullValue()) {
        exec("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha, Importe, CondicionIva, TcOrigen,"
             " ComprobanteOrigen) VALUES (?, ?, 0, ?, 100, ?, ?, ?)",
             {tc, clave, QDateTime(QDate(2026, 3, 5), QTime(0, 0)), condicionIva, tcOrigen, origen});
    }
    // Inserts the lines one by one in the order given. Column names go into the statement's text
    // and values are bound; keys() and values() of a map run in the same key order, which is what
    // pairs each value with its column.
    void insumos(const QString& tc, const QString& clave, const QVariantList& lineas) {
        for (const QVariant& l : lineas) {
            QVariantMap m = l.toMap();
            m.insert("TC", tc);
            m.insert("IDCOMPROBANTE", clave);
            // One placeholder per column, counted after TC and IDCOMPROBANTE have joined the map:
            // the plain supply has 8 columns and gets 10 marks.
            QStringList marcas(m.size(), "?");
            exec("INSERT INTO V_MV_CPTEINSUMOS (" + m.keys().join(", ") + ") VALUES (" + marcas.join(", ") + ")", m.values());
        }
    }
    // Machine and user as they are, without a change of case. USER is read at each call, so it
    // must hold the same value when the rows are written and when they are read back.
    QString owner() const { return session().gEquipo->machineName() + "|" + qEnvironmentVariable("USER"); }
    // The type comes by value, so the call below gets a modifiable string of its own and the
    // caller's stays as it was; lotes() still builds a query with its tc afterwards.
    bool preparar(QString tc, const QString& clave, const QString& tarea = {}) {
        // The closing false starts the run without keeping earlier rows; marcasPorComprobante()
        // passes true there to add to them.
        return ModGlobal::GeneraAuxiliarComprobantes(tc, clave.left(4), clave.mid(4, 8), clave.mid(12, 1), "0", 3, {}, {}, {}, {},
                                                     {}, {}, tarea, false);
    }
    // Each row comes back as one string with its columns joined by '|'. In the expected lists "~"
    // stands for a null column, and nothing between two bars for an empty text.
    QStringList filas(const QString& columnas, const QString& donde) { return tvtest::filasAux(columnas, donde, owner()); }

private slots:
    void initTestCase() { QVERIFY(m_db.open()); }
    void cleanupTestCase() { msgbox::stopScripting(); }
    void init() {
        // The expected amounts depend on this locale: "121,00" has a decimal comma. Plain
        // quantities and rates such as "2.5" are expected with a point even so.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        qputenv("USER", "cajero1");
        QVERIFY(m_db.open());
        // Clearing TA_CONFIGURACION also undoes the settings of the case before; otherwise
        // "delivered, setting off" would still find entregado_mostrador=SI.
        m_db.clear({"V_MV_CPTE", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTE_Observ", "AUX_MV_CPTE", "AUX_MV_CPTEQR",
                    "AUX_ERR", "TA_CONFIGURACION", "stk_despachos", "V_MA_ARTICULOS"});
        // The blanks around the code are deliberate: columnas() expects "PRV-77" without them.
        exec("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoArtProveedor) VALUES ('A1', 'Tornillo', ' PRV-77 ')");
        exec("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoArtProveedor) VALUES ('A2', 'Tuerca', NULL)");
        // Two rows share batch L1. The expected texts name ANMAT and "Despacho 24001", so the
        // first row has to win and the batch must not print twice.
        exec("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES ('L1', 'ANMAT', 'Despacho 24001')");
        exec("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES ('L1', 'OTRO', 'Segunda fila')");
        // Stored with leading blanks, yet a line's "L2" must find it. The null controller and the
        // empty description leave the gaps seen in "L2  -  Orig.".
        exec("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES ('  L2', NULL, '')");
        // columnas() switches this on, and a failed check there returns before its own reset, so
        // it is put back here for the next case.
        session().gMaderera = false;
        msgbox::stopScripting();
        // insumoRechazado() counts the boxes shown, so one left by an earlier case would spoil its
        // count.
        msgbox::clearShown();
    }

    // ---- prices, descriptions and the heading ----

    // clang-format off
    void importes_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("condicionIva");
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QVariantList>("lineas");
        QTest::addColumn<QStringList>("esperado");   // Tipo|Seccion|Columna1|Columna2|Columna5|Columna6|Columna7
        const QString usados = "M|Insumos - Materiales Utilizados - Productos|~|~|~|~|~";
        const QString blanco = "3|~|~|~|~|~|~";
        // The heading takes three rows, the title between two blank ones, and comes before the
        // supplies.
        auto bloque = [&](const QString& titulo, const QStringList& filas) {
            return QStringList{blanco, titulo, blanco} + filas;
        };
        // Without supplies the heading is left out too, not printed over an empty list.
        QTest::newRow("no supplies") << "FC" << kB << "1" << QStringList{} << QVariantList{} << QStringList{};
        // Letter B prints with VAT: 100 x 1.21 = 121,00 per unit and 242,00 for two. Columna7
        // keeps the net 100,00.
        QTest::newRow("letter B stored without VAT")
            << "FC" << kB << "1" << QStringList{} << QVariantList{insumo()}
            << bloque(usados, {"IN|~|A1|Tornillo|121,00|242,00|100,00"});
        QTest::newRow("letter A")
            << "FC" << kA << "1" << QStringList{} << QVariantList{insumo()}
            << bloque(usados, {"IN|~|A1|Tornillo|100,00|200,00|100,00"});
        // Here IMPORTE (121) already exceeds IMPORTE_S_IVA (100) by the VAT, which must not be
        // added again: a second 21% would give 146,41.
        QTest::newRow("letter B, price already with VAT")
            << "NC" << kB << "1" << QStringList{} << QVariantList{insumo({{"IMPORTE", 121}, {"Total", 242}})}
            << bloque(usados, {"IN|~|A1|Tornillo|121,00|242,00|100,00"});
        QTest::newRow("letter B, no VAT rate")
            << "FC" << kB << "1" << QStringList{} << QVariantList{insumo({{"AlicIVA", 0}})}
            << bloque(usados, {"IN|~|A1|Tornillo|100,00|200,00|100,00"});
        // A letter A voucher that prints with VAT: 100 x 1.105 = 110,50, twice 221,00. The blanks
        // around the condition and the lower-case "si" check that both are compared loosely. The
        // next two proforma cases take away the setting and then the condition, and each alone
        // brings back the net price.
        QTest::newRow("proforma credit note of a registered taxpayer, VAT taken")
            << "NCFP" << kA << " 1 " << QStringList{"RobaIvaProforma=si"} << QVariantList{insumo({{"AlicIVA", 10.5}})}
            << bloque(usados, {"IN|~|A1|Tornillo|110,50|221,00|100,00"});
        // Letter A prints net prices even when the lines were stored with their VAT.
        QTest::newRow("letter A stored with VAT")
            << "NC" << kA << "1" << QStringList{} << QVariantList{insumo({{"IMPORTE", 121}, {"Total", 242}})}
            << bloque(usados, {"IN|~|A1|Tornillo|100,00|200,00|100,00"});
        QTest::newRow("proforma credit note without the setting")
            << "NCFP" << kA << "1" << QStringList{} << QVariantList{insumo()}
            << bloque(usados, {"IN|~|A1|Tornillo|100,00|200,00|100,00"});
        QTest::newRow("proforma credit note of another condition")
            << "NCFP" << kA << "2" << QStringList{"RobaIvaProforma=SI"} << QVariantList{insumo()}
            << bloque(usados, {"IN|~|A1|Tornillo|100,00|200,00|100,00"});
        // The type is stored and passed as " ot ", and must still be recognised as a work order,
        // which changes the title to "a Utilizar".
        QTest::newRow("work order written in lower case with blanks")
            << " ot " << kOT << "1" << QStringList{} << QVariantList{insumo()}
            << bloque("M|Insumos - Materiales a Utilizar - Productos|~|~|~|~|~", {"IN|~|A1|Tornillo|100,00|200,00|100,00"});
        // The quantities try a whole number, a fraction, one below 1 that keeps its leading zero,
        // and zero, which prints no mark. The last line never sets the column; its description
        // loses the outer blanks but keeps the quote and the apostrophe.
        const QVariantList entregados{insumo({{"EntregadoMOstrador", 2}}), insumo({{"EntregadoMOstrador", 1.5}}),
                                      insumo({{"EntregadoMOstrador", 0.5}}), insumo({{"EntregadoMOstrador", 0}}),
                                      insumo({{"DESCRIPCION", "  Llave 1/2\" de O'Brien "}})};
        QTest::newRow("delivered at the counter, apostrophes kept")
            << "FC" << kA << "1" << QStringList{"entregado_mostrador=SI"} << entregados
            << bloque(usados, {"IN|~|A1|Tornillo *** ENTREGADO : 2 ***|100,00|200,00|100,00",
                               "IN|~|A1|Tornillo *** ENTREGADO : 1.5 ***|100,00|200,00|100,00",
                               "IN|~|A1|Tornillo *** ENTREGADO : 0.5 ***|100,00|200,00|100,00",
                               "IN|~|A1|Tornillo|100,00|200,00|100,00", "IN|~|A1|Llave 1/2\" de O'Brien|100,00|200,00|100,00"});
        QTest::newRow("delivered, setting off")
            << "FC" << kA << "1" << QStringList{} << QVariantList{insumo({{"EntregadoMOstrador", 2}})}
            << bloque(usados, {"IN|~|A1|Tornillo|100,00|200,00|100,00"});
    }
    // clang-format on
    void importes() {
        QFETCH(QString, tc);
        QFETCH(QString, clave);
        QFETCH(QString, condicionIva);
        QFETCH(QStringList, ajustes);
        QFETCH(QVariantList, lineas);
        QFETCH(QStringList, esperado);
        // The name is the part before the first '=' and the value everything after it, so a value
        // may itself contain '='.
        for (const QString& a : ajustes) cfg(a.section('=', 0, 0), a.section('=', 1));
        cpte(tc, clave, condicionIva);
        insumos(tc, clave, lineas);
        QVERIFY(preparar(tc, clave));
        QCOMPARE(filas("Tipo, Seccion, Columna1, Columna2, Columna5, Columna6, Columna7", "Tipo IN ('M', '3', 'IN')"), esperado);
    }

    // What a voucher's lines add up to: each line its quantity times its printed price less its
    // discount; letter A adds the VAT of each rate to the net subtotal; what the stored total holds
    // beyond that prints as one figure that claims nothing more; a voucher whose lines make its
    // total gets no rows.
    // clang-format off
    void totales_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<double>("total");
        QTest::addColumn<QVariantList>("lineas");
        QTest::addColumn<QStringList>("esperado");   // the 'IN' amounts, then Columna2|Columna6 of the 'TT' rows
        // The second rate: 50 net plus 10.5% is 55.25, and three units make 165.75 with VAT. On
        // letter A it prints as 3 x 50 = 150,00 and adds 15,75 of VAT.
        const QVariantMap mitad{{"AlicIVA", 10.5}, {"IMPORTE", 55.25}, {"IMPORTE_S_IVA", 50}, {"CANTIDAD", 3}, {"Total", 165.75}};
        QTest::newRow("letter B that adds up") << kB << 242.0 << QVariantList{insumo()} << QStringList{"242,00"};
        QTest::newRow("letter B with more in its total")
            << kB << 250.0 << QVariantList{insumo()} << QStringList{"242,00", "Subtotal|242,00", "Otros importes|8,00"};
        // The unit price is rounded to cents before it is multiplied: 7024.79 x 1.21 = 8499.9959,
        // printed as 8500,00, and two make 17000,00. Rounding at the end would give 16999,99,
        // which would miss the stored total and bring up the totals rows.
        QTest::newRow("price with VAT to the cent")
            << kB << 17000.0 << QVariantList{insumo({{"IMPORTE", 7024.79}, {"IMPORTE_S_IVA", 7024.79}, {"Total", 14049.58}})}
            << QStringList{"17000,00"};
        // 350 + 15.75 + 42 = 407.75, so no remainder row follows. The rates print from lowest to
        // highest although the 21% line comes first.
        QTest::newRow("letter A, two rates")
            << kA << 407.75 << QVariantList{insumo(), insumo(mitad)}
            << QStringList{"200,00", "150,00", "Subtotal neto|350,00", "IVA 10,5 %|15,75", "IVA 21 %|42,00"};
        QTest::newRow("letter A with a perception")
            << kA << 420.25 << QVariantList{insumo(), insumo(mitad)}
            << QStringList{"200,00", "150,00", "Subtotal neto|350,00", "IVA 10,5 %|15,75", "IVA 21 %|42,00", "Otros importes|12,50"};
        // The line's Total still says 200, so 180,00 has to come from 2 x 100 less 10%. VAT is
        // taken on the reduced amount: 180 x 0.21 = 37,80.
        QTest::newRow("letter A, a line's discount")
            << kA << 217.8 << QVariantList{insumo({{"PorcDto", 10}})}
            << QStringList{"180,00", "Subtotal neto|180,00", "IVA 21 %|37,80"};
        // The header's total is lower but no line carries the discount. VAT stays on the full 200,
        // and the remainder is negative: 217.80 - 242 = -24,20.
        QTest::newRow("letter A, a voucher's discount")
            << kA << 217.8 << QVariantList{insumo()}
            << QStringList{"200,00", "Subtotal neto|200,00", "IVA 21 %|42,00", "Otros importes|-24,20"};
    }
    // clang-format on
    void totales() {
        QFETCH(QString, clave);
        QFETCH(double, total);
        QFETCH(QVariantList, lineas);
        QFETCH(QStringList, esperado);
        cpte("FC", clave);
        // No WHERE is needed because init() emptied the table and cpte() added a single voucher.
        exec("UPDATE V_MV_CPTE SET Importe = ?", {total});
        insumos("FC", clave, lineas);
        QVERIFY(preparar("FC", clave));
        QCOMPARE(filas("Columna6", "Tipo = 'IN'") + filas("Columna2, Columna6", "Tipo = 'TT'"), esperado);
    }

    // The same work order without a task would print its supplies. The line has a known batch so
    // that marker and summary rows would show up here as well if supplies were still read.
    void unaTareaNoTraeInsumos() {
        cpte("OT", kOT);
        insumos("OT", kOT, {insumo({{"Nro_Lote", "L1"}})});
        exec(
            "INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento, IDTAREA, Descripcion) VALUES ('OT', ?, 0, 'T1', 'x')",
            {kOT});
        QVERIFY(preparar("OT", kOT, "T1"));
        QCOMPARE(filas("Tipo", "Tipo IN ('IN', 'XX', 'ZZ')"), QStringList{});
    }

    // ---- the remaining columns, by the timber setting ----

    // clang-format off
    void columnas_data() {
        QTest::addColumn<bool>("maderera");
        QTest::addColumn<QVariantMap>("linea");
        QTest::addColumn<QString>("esperado");
        // Columna3|Columna4|Columna9|Columna10|Columna11|Columna12|Columna13|Columna14|Columna15|CANTIDAD_ORIGEN|
        // Columna16|COLUMNA17|PieDePagina
        const QVariantMap completa{{"CANTIDAD", 2.5}, {"Nro_Serie", "S|1|2"}, {"PorcDto", 5}, {"Impuestos", 3.25},
                                   {"ControladoPor", "2"}, {"CantidadUd", 25}, {"IdUnidadBase", "KG"},
                                   {"Equiv_UDBase", 10}, {"CANTIDAD_ORIGEN", 2.5}, {"Ud_Pr", "M3"}, {"Importe_Ud", 12.5},
                                   {"DESCRIPCION", QString("Tabla de pino ").repeated(5)}};
        // The description has 70 characters with a blank at the end; it is trimmed first and then
        // cut to 50. The serial text "S|1|2" loses its bars and prints as "S12".
        QTest::newRow("timber off: description cut, VAT rate, supplier's code")
            << false << insumo(completa)
            << "UN|2.5|S12|5|3.25|2|25|KG|10|2.5|" + QString("Tabla de pino ").repeated(5).trimmed().left(50) + "|21|PRV-77";
        // With timber on, the same two columns hold the price unit and the amount per unit in
        // place of the description and the VAT rate, and PieDePagina stays null.
        QTest::newRow("timber on: price unit and amount per unit")
            << true << insumo(completa) << "UN|2.5|S12|5|3.25|2|25|KG|10|2.5|M3|12.5|~";
        // A line whose article is not in V_MA_ARTICULOS still prints. Of the columns the case
        // leaves unset, Columna12 and CANTIDAD_ORIGEN come out as 0 and the others as empty text,
        // not null.
        QTest::newRow("article missing: no supplier's code")
            << false << insumo({{"IDARTICULO", "ZZ9"}}) << "UN|2||||0||||0|Tornillo|21|";
        QTest::newRow("article without a supplier's code")
            << false << insumo({{"IDARTICULO", "A2"}, {"AlicIVA", 10.5}}) << "UN|2||||0||||0|Tornillo|10.5|";
    }
    // clang-format on
    void columnas() {
        QFETCH(bool, maderera);
        QFETCH(QVariantMap, linea);
        QFETCH(QString, esperado);
        session().gMaderera = maderera;
        cpte("FC", kA);
        insumos("FC", kA, {linea});
        QVERIFY(preparar("FC", kA));
        // Put back before the comparison, because a failing QCOMPARE leaves the function at once.
        session().gMaderera = false;
        QCOMPARE(filas("Columna3, Columna4, Columna9, Columna10, Columna11, Columna12, Columna13, Columna14, Columna15,"
                       " CANTIDAD_ORIGEN, Columna16, COLUMNA17, PieDePagina",
                       "Tipo = 'IN'"),
                 QStringList{esperado});
    }

    // ---- batches: the printed text, the markers and the summary ----

    // clang-format off
    void lotes_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QVariantList>("lineas");
        QTest::addColumn<QStringList>("esperado");   // Tipo|Columna8|Seccion of 'IN', 'XX' and 'ZZ' rows
        // 84 characters, to be cut to 50. The literal "%1" has to come through untouched, which it
        // would not if the text were used as a pattern for QString::arg().
        const QString largo = QString("LOTE-%1").repeated(12);
        QTest::newRow("no batches: no summary")
            << "FC" << QVariantList{insumo(), insumo()} << QStringList{"IN||~", "IN||~"};
        // "l1 " is the same batch as "L1" for the lookup and the marker, so one 'XX' row follows
        // the first line that uses it. The summary works on the printed texts and lists both
        // spellings.
        QTest::newRow("batch with its dispatch data: completed, marked once, summed up")
            << "FC"
            << QVariantList{insumo({{"Nro_Lote", "L1"}, {"Nro_Serie", "2"}}), insumo({{"Nro_Lote", "l1 "}, {"Nro_Serie", "1"}}),
                            insumo()}
            << QStringList{"IN|L1 /ANMAT/Orig.Despacho 24001|~", "XX|~|L1  - ANMAT Orig.Despacho 24001",
                           "IN|l1 /ANMAT/Orig.Despacho 24001|~", "IN||~", "ZZ|~|L1 l1"};
        QTest::newRow("batch found without controller nor origin")
            << "FC" << QVariantList{insumo({{"Nro_Lote", "L2"}, {"Nro_Serie", "1"}})}
            << QStringList{"IN|L2|~", "XX|~|L2  -  Orig.", "ZZ|~|L2"};
        QTest::newRow("unknown batch: as it is, no marker")
            << "FC" << QVariantList{insumo({{"Nro_Lote", "X9"}, {"Nro_Serie", "1"}})} << QStringList{"IN|X9|~", "ZZ|~|X9"};
        // Batches and quantities pair up by position: X9 has quantity 0 and drops out. With
        // several batches in a line neither the dispatch data nor a marker is added, even though
        // L1 and L2 are both known.
        QTest::newRow("two batches of a line with their quantities")
            << "FC" << QVariantList{insumo({{"Nro_Lote", "L1|X9|L2"}, {"Nro_Serie", "1|0|3"}})}
            << QStringList{"IN|L1 L2|~", "ZZ|~|L1 L2"};
        // With a single batch of quantity 0 the stored text prints without its dispatch data, the
        // marker has one blank before the dash where the other cases have two, and there is no
        // summary row.
        QTest::newRow("no quantity to print: the stored batch, marked")
            << "FC" << QVariantList{insumo({{"Nro_Lote", "L1"}, {"Nro_Serie", "0"}})}
            << QStringList{"IN|L1|~", "XX|~|L1 - ANMAT Orig.Despacho 24001"};
        QTest::newRow("padding of other programs")
            << "FC" << QVariantList{insumo({{"Nro_Lote", "X9" + QString(k255) + QString(k255)}, {"Nro_Serie", "1"}})}
            << QStringList{"IN|X9|~", "ZZ|~|X9"};
        QTest::newRow("batch text over 50")
            << "FC" << QVariantList{insumo({{"Nro_Lote", largo}, {"Nro_Serie", "1"}})}
            << QStringList{"IN|" + largo.left(50) + "|~", "ZZ|~|" + largo.left(50)};
        // For credit notes the summary keeps the bars of the stored list: "L1|X9| L2", where an
        // invoice would join the printed texts with blanks. The lower-case type must take this
        // path too.
        QTest::newRow("credit notes sum up the stored lists")
            << "nc"
            << QVariantList{insumo({{"Nro_Lote", "L1|X9" + QString(k255)}, {"Nro_Serie", "1|1"}}),
                            insumo({{"Nro_Lote", "L2"}, {"Nro_Serie", "3"}})}
            << QStringList{"IN|L1 X9|~", "IN|L2|~", "XX|~|L2  -  Orig.", "ZZ|~|L1|X9| L2"};
    }
    // clang-format on
    void lotes() {
        QFETCH(QString, tc);
        QFETCH(QVariantList, lineas);
        QFETCH(QStringList, esperado);
        cpte(tc, kA);
        insumos(tc, kA, lineas);
        QVERIFY(preparar(tc, kA));
        QCOMPARE(filas("Tipo, Columna8, Seccion", "Tipo IN ('IN', 'XX', 'ZZ')"), esperado);
        // Marker and summary rows carry the voucher's key like every other row.
        QCOMPARE(filas("IdComplemento", "Tipo IN ('XX', 'ZZ') AND (TC <> '" + tc + "' OR IdComprobante <> '" + kA + "')"),
                 QStringList{});
    }

    // Each voucher of a run gets its own marker of a batch they share, and a marker kept from an
    // earlier run of the voucher is not written twice.
    void marcasPorComprobante() {
        cpte("FC", kA);
        cpte("FC", kB);
        insumos("FC", kA, {insumo({{"Nro_Lote", "L1"}})});
        insumos("FC", kB, {insumo({{"Nro_Lote", "L1"}})});
        QString tc = "FC";
        // The key parts stay empty here; the vouchers are chosen by the quoted list of keys
        // instead.
        QVERIFY(ModGlobal::GeneraAuxiliarComprobantes(tc, {}, {}, {}, "0", 3, {}, {}, {}, {}, {}, "'" + kA + "','" + kB + "'", {},
                                                      false));
        QCOMPARE(filas("IdComprobante", "Tipo = 'XX'"), (QStringList{kA, kB}));
        // The closing true keeps the rows of the first run. The third 'IN' row checked below shows
        // that this run did write, so the unchanged 'XX' rows mean the marker was recognised as
        // already there.
        QVERIFY(ModGlobal::GeneraAuxiliarComprobantes(tc, {}, {}, {}, "0", 3, {}, {}, {}, {}, {}, "'" + kA + "'", {}, true));
        QCOMPARE(filas("IdComprobante", "Tipo = 'XX'"), (QStringList{kA, kB}));
        QCOMPARE(filas("IdComprobante", "Tipo = 'IN'"), (QStringList{kA, kB, kA}));
    }

    // A supply the database refuses is reported to the clerk with the database's message; the
    // supplies after it are written.
    void insumoRechazado() {
        cpte("FC", kA);
        insumos("FC", kA, {insumo({{"IDARTICULO", "A1"}}), insumo({{"IDARTICULO", "RECHAZO"}}), insumo({{"IDARTICULO", "A2"}})});
        // The PostgreSQL trigger quotes the table's name, and quoted names are case-sensitive
        // there, so the spelling the database really uses is looked up first.
        QString tabla = "AUX_MV_CPTE";
        for (const QString& t : cnn().tables(false))
            if (t.compare(tabla, Qt::CaseInsensitive) == 0) tabla = t;
        const bool pg = tvtest::backend() == db::Backend::PostgreSQL;
        if (pg) {
            // The trigger raises an error for the article RECHAZO alone. RETURN NEW lets other
            // rows through; a BEFORE trigger that returned null would silently skip them.
            cnn().executeNative("CREATE OR REPLACE FUNCTION tv_niega_insumo() RETURNS trigger AS $$ BEGIN IF NEW.\"COLUMNA1\" ="
                                " 'RECHAZO' THEN RAISE EXCEPTION 'insumo negado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            cnn().executeNative("CREATE TRIGGER tv_niega_insumo BEFORE INSERT ON \"" + tabla +
                                "\" FOR EACH ROW EXECUTE FUNCTION tv_niega_insumo()");
        } else {
            cnn().executeNative("CREATE TRIGGER tv_niega_insumo BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.Columna1 = 'RECHAZO'"
                                " BEGIN SELECT RAISE(ABORT, 'insumo negado'); END");
        }
        // Confirms that the trigger was accepted before the voucher is prepared, so a setup error
        // is not taken for the refusal under test.
        QVERIFY(cnn().errors().isEmpty());
        msgbox::scriptAnswers({vbOK});
        const bool ok = preparar("FC", kA);
        // The result is kept and the trigger dropped before any check, since a failing check
        // returns at once and would leave the trigger in place for later tests.
        cnn().executeNative(pg ? "DROP TRIGGER tv_niega_insumo ON \"" + tabla + "\"" : QString("DROP TRIGGER tv_niega_insumo"));
        // One refused line makes the whole call report failure, even though A1 and A2 are written.
        QVERIFY(!ok);
        QCOMPARE(filas("Columna1", "Tipo = 'IN'"), (QStringList{"A1", "A2"}));
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY2(msgbox::shown().first().prompt.contains("insumo negado"), qPrintable(msgbox::shown().first().prompt));
        QCOMPARE(msgbox::shown().first().style, int(vbOKOnly));
        QCOMPARE(msgbox::unexpected(), 0);
    }

    // ---- pending supplies of the sales order a retail delivery note comes from ----

    // clang-format off
    void pendientes_data() {
        QTest::addColumn<QString>("retail");
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("tcOrigen");
        QTest::addColumn<QVariant>("origen");
        QTest::addColumn<QStringList>("esperado");
        // Tipo|TC|IdComprobante|Seccion|Columna1|Columna4|Columna8|Columna9|CANTIDAD_ORIGEN
        const QString titulo = "M|RM|" + kA + "|Insumos - Materiales Utilizados - Productos (Sin Preparacion)|~|~|~|~|~";
        const QString blanco = "3|RM|" + kA + "|~|~|~|~|~|~";
        const QString np = "000900000077X";
        // Of the order's three lines A2 is already prepared and left out. For the first A1, "L1|
        // L2|" prints as "L1 L2", and "| S 9 |" loses its bars but keeps its blanks. Columna4 is 0
        // and the ordered 2.5 goes to CANTIDAD_ORIGEN; the second A1 has a null quantity, which
        // becomes 0.
        QTest::newRow("pending lines of the order, by article")
            << "SI" << "RM" << "NP" << QVariant(np)
            << QStringList{blanco, titulo, blanco, "IN|RM|" + kA + "|~|A1|0|L1 L2| S 9 |2.5", "IN|RM|" + kA + "|~|A1|0|||0"};
        // The comparisons ignore case, but the rows carry the type as the voucher writes it: "rm",
        // not "RM".
        QTest::newRow("retail written in lower case, origin type too")
            << "si" << "rm" << "np" << QVariant(np)
            << QStringList{"3|rm|" + kA + "|~|~|~|~|~|~",
                           "M|rm|" + kA + "|Insumos - Materiales Utilizados - Productos (Sin Preparacion)|~|~|~|~|~",
                           "3|rm|" + kA + "|~|~|~|~|~|~", "IN|rm|" + kA + "|~|A1|0|L1 L2| S 9 |2.5",
                           "IN|rm|" + kA + "|~|A1|0|||0"};
        // The heading depends on the order having supplies, not on any of them being pending; the
        // next case, an order with none, gets no heading.
        QTest::newRow("an order whose supplies are all prepared: the heading alone")
            << "SI" << "RM" << "NP" << QVariant("000900000078X") << QStringList{blanco, titulo, blanco};
        QTest::newRow("an order without supplies") << "SI" << "RM" << "NP" << QVariant("000900000079X") << QStringList{};
        // From here on each case breaks one condition and leaves the others met, so each condition
        // is shown to be needed by itself.
        QTest::newRow("not retail") << "NO" << "RM" << "NP" << QVariant(np) << QStringList{};
        QTest::newRow("another voucher type") << "SI" << "FC" << "NP" << QVariant(np) << QStringList{};
        QTest::newRow("origin not a sales order") << "SI" << "RM" << "PR" << QVariant(np) << QStringList{};
        QTest::newRow("no origin") << "SI" << "RM" << "NP" << nullValue() << QStringList{};
    }
    // clang-format on
    void pendientes() {
        QFETCH(QString, retail);
        QFETCH(QString, tc);
        QFETCH(QString, tcOrigen);
        QFETCH(QVariant, origen);
        QFETCH(QStringList, esperado);
        cfg("RETAIL", retail);
        // The delivery note gets no supplies of its own, so the rows expected here can come only
        // from the order it names as origin.
        cpte(tc, kA, "1", tcOrigen, origen);
        // The order: article A1 twice, not yet prepared; A2 prepared. Another order fully prepared.
        insumos("NP", "000900000077X",
                {insumo({{"Nro_Lote", "L1| L2|"}, {"Nro_Serie", "| S 9 |"}, {"CANTIDAD", 2.5}, {"Cantidadpreparada", 0}}),
                 insumo({{"IDARTICULO", "A2"}, {"Cantidadpreparada", 2}}), insumo({{"CANTIDAD", nullValue()}})});
        insumos("NP", "000900000078X", {insumo({{"Cantidadpreparada", 2}})});
        QVERIFY(preparar(tc, kA));
        QCOMPARE(
            filas(
                "Tipo, TC, IdComprobante, Seccion, Columna1, Columna4, Columna8, Columna9, CANTIDAD_ORIGEN",
                "Tipo IN ('M', '3', 'IN') AND (Seccion IS NULL OR Seccion NOT LIKE 'Insumos - Materiales Utilizados - Productos')"),
            esperado);
    }
};

TV_DB_TEST(TstAuxInsumos)
#include "tst_auxcomprobantes_insumos.moc"
