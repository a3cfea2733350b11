// Codes by description (code tables, families, colours, sizes, gender words), the resolution of a
// typed or scanned text into an article, and the scale labels.
#include "articulos_fixture.h"
#include "articles/codigosarticulo.h"
#include "data/db_dll.h"
#include "platform/runtimeerror.h"
#include "platform/variant.h"
#include <QThread>
#include <atomic>

using namespace tv;

namespace {

// Forwards to the article form's ElCodigo. valor goes in by non-const reference because the call
// rewrites it (cleaned, or cut down to the last family level), so each test passes a named
// variable and can check it afterwards.
QString elCodigo(const QString& tabla, QString& valor) { return frmArtAlta().ElCodigo(tabla, valor); }

// Separator between the levels of a family path. U+00FF has U+0178 as its upper-case form, which
// is why one families row joins its levels with that character instead.
const QChar kSep(0xFF);

} // namespace

// Tests the search for a code by description and the creation of a new one when none is found. The
// cases pin down the exact code handed back, what the caller's text becomes and how many rows the
// tables hold afterwards. Qt runs init and cleanup around each test and each data row, so a case
// starts from the fixture's data and not from what the previous one wrote.
class TstCodigosPorDescripcion : public QObject {
    Q_OBJECT
    tvtest::EmpresaArticulos e;

    int filas(const QString& sql) { return e.company.scalar(sql).toInt(); }

private slots:
    void initTestCase() { QVERIFY(e.initTestCase()); }
    void init() {
        QVERIFY(e.init());
        // The expected family codes are counted from an empty table: "0101" is right only if
        // nothing but the row's own families is there.
        e.company.clear({"V_TA_FAMILIAS"});
    }
    void cleanup() { e.cleanup(); }

    // The next brand code from the codes a table already holds.
    // clang-format off
    void numeracion_data() {
        QTest::addColumn<QStringList>("existentes");
        QTest::addColumn<QString>("esperado");
        // A code is one series character and three digits, and 999 closes a series. This list
        // closes the blank series and the series 1 to 9: " 999", "1999" up to "9999".
        QStringList digitosLlenos{" 999"};
        for (int d = 1; d <= 9; ++d) digitosLlenos << QString::number(d) + "999";
        // Adds A999 to Z999, so all 36 series (blank, nine digits, 26 letters) are closed and no
        // code is left.
        QStringList letrasLlenas = digitosLlenos;
        for (char16_t l = u'A'; l <= u'Z'; ++l) letrasLlenas << QString(QChar(l)) + "999";
        // With no row at all the numbering starts at series 1 with 000, not in the blank series.
        QTest::newRow("empty table") << QStringList{} << "1000";
        // A blank series that has begun and is not full goes first: 041 gives 042, even though
        // 1500 is also stored.
        QTest::newRow("blank series continues") << QStringList{" 041", "1500"} << " 042";
        QTest::newRow("blank series full") << QStringList{" 999"} << "1000";
        // The highest number of the series counts, not the last row or the first gap: 1234 gives
        // 1235 although 1001 is free.
        QTest::newRow("digit series") << QStringList{"1234", "1000"} << "1235";
        QTest::newRow("series 1 full") << QStringList{" 999", "1999"} << "2000";
        // Letter series start at 001, while a digit series starts at 000 ("1000", "2000").
        QTest::newRow("digits used up") << digitosLlenos << "A001";
        QTest::newRow("letter series") << digitosLlenos + QStringList{"A041"} << "A042";
        QTest::newRow("letter series full") << digitosLlenos + QStringList{"A999"} << "B001";
        // The empty expected code stands for the error case; the test branches on it.
        QTest::newRow("every series used") << letrasLlenas << "";
    }
    // clang-format on
    void numeracion() {
        QFETCH(QStringList, existentes);
        QFETCH(QString, esperado);
        // Removes the fixture's own brands, so the next code depends only on the rows listed in
        // the case.
        QVERIFY(e.company.exec("DELETE FROM V_TA_TipoArticulo"));
        // Each row is described as "d" and its code, so none of them can match "Nueva marca" and
        // the call has to make a new one.
        for (const QString& c : existentes)
            QVERIFY(e.company.exec(QString("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('%1', 'd%1')").arg(c)));
        QString valor = "Nueva marca";
        if (esperado.isEmpty()) {
            // No free code: the table is named and nothing is written.
            try {
                elCodigo("V_TA_TipoArticulo", valor);
                QFAIL("a code came back from a full table");
            } catch (const RuntimeError& err) {
                QCOMPARE(err.number, kErrSinCodigosLibres);
                QVERIFY(err.description.contains("V_TA_TipoArticulo"));
            }
            // The failed search for a free code must leave the table with exactly the rows the
            // case put there.
            QCOMPARE(filas("SELECT COUNT(*) FROM V_TA_TipoArticulo"), existentes.size());
            return;
        }
        QCOMPARE(elCodigo("V_TA_TipoArticulo", valor), esperado);
        // The code returned must also be the one stored. A right return value with another code in
        // the row would otherwise go unnoticed.
        QCOMPARE(e.company.scalar("SELECT IdTipo FROM V_TA_TipoArticulo WHERE Descripcion = 'Nueva marca'").toString(), esperado);
        // Asked again: found, nothing new.
        QCOMPARE(elCodigo("V_TA_TipoArticulo", valor), esperado);
        // One row more than at the start, after two calls: the second call found the row of the
        // first.
        QCOMPARE(filas("SELECT COUNT(*) FROM V_TA_TipoArticulo"), existentes.size() + 1);
    }

    void tablasDeCodigos() {
        // Found as stored; the case of the selector does not matter.
        QString marca = "bahco";
        // The code comes back with its leading blanks, four characters wide. Trimming it would
        // break comparisons with the stored key.
        QCOMPARE(elCodigo("v_ta_TIPOARTICULO", marca), QString("   7"));
        // A rubro and a unit: the next code fitted to four.
        // A rubro and a unit: codes right-aligned in four ("   2", "  UN") are the blank series.
        QString rubro = "Pintureria";
        // The highest rubro, "   2", gives 3, written as the blank series character and three
        // digits: " 003".
        QCOMPARE(elCodigo("v_ta_rubros", rubro), QString(" 003"));
        QString unidad = "Caja";
        // "  UN" puts the table in the blank series but holds no number to go on from, so the
        // first code is " 001" and not the "1000" of an empty table.
        QCOMPARE(elCodigo("v_ta_unidad", unidad), QString(" 001"));
        QCOMPARE(e.company.scalar("SELECT Descripcion FROM V_TA_Unidad WHERE IdUnidad = ' 001'").toString(), QString("Caja"));
        // Cleaned before anything else: the caller's variable keeps the cleaned text.
        QString limpio = "Martillo \"O'Neill\", grande";
        // Double quotes, the apostrophe and the comma are dropped and the blanks stay. The stored
        // description must equal the cleaned text, or the next search for it would not find the
        // row.
        const QString codigo = elCodigo("V_TA_TipoArticulo", limpio);
        QCOMPARE(limpio, QString("Martillo ONeill grande"));
        QCOMPARE(
            e.company.scalar(QString("SELECT Descripcion FROM V_TA_TipoArticulo WHERE IdTipo = '%1'").arg(codigo)).toString(),
            limpio);
        // A table of no branch: nothing read or written, the text still cleaned.
        QString otro = "a,b";
        // An unknown table name gives an empty code and no error, so a caller has to check for the
        // empty string itself.
        QCOMPARE(elCodigo("V_TA_Bancos", otro), QString());
        QCOMPARE(otro, QString("ab"));
    }

    // clang-format off
    void descripcionVaciaNoEscribe_data() {
        QTest::addColumn<QString>("tabla");
        QTest::newRow("brand") << "V_TA_TipoArticulo";
        QTest::newRow("rubro") << "v_ta_rubros";
        QTest::newRow("unit") << "v_ta_unidad";
    }
    // clang-format on
    void descripcionVaciaNoEscribe() {
        QFETCH(QString, tabla);
        // Stores a row with an empty description and picks the key column by the table's name. A
        // search that let an empty text through would match this row and hand back "  99".
        QVERIFY(e.company.exec("INSERT INTO " + tabla + " (" +
                               (tabla.contains("Tipo")    ? "IdTipo"
                                : tabla.contains("rubro") ? "IDRubro"
                                                          : "IdUnidad") +
                               ", Descripcion) VALUES ('  99', '')"));
        const int antes = filas("SELECT COUNT(*) FROM " + tabla);
        // Null, only blanks, and a text that becomes empty once its commas and apostrophe are
        // cleaned away. The loop variable is a copy because the call changes it.
        for (QString v : {QString(), QString("  "), QString("','")}) {
            QCOMPARE(elCodigo(tabla, v), QString());
            QCOMPARE(filas("SELECT COUNT(*) FROM " + tabla), antes);
        }
    }

    // A write the database refuses is raised, not handed back as a code; nothing stays written.
    void insercionFallidaSeEleva() {
        // The test relies on the description column refusing 80 characters, so the insert fails in
        // the database and not in a check on the text.
        QString larga = QString(80, 'x');
        // Set only in the catch block, so the test also fails when the call returns without
        // raising anything.
        bool elevado = false;
        try {
            elCodigo("V_TA_TipoArticulo", larga);
        } catch (const RuntimeError& err) {
            elevado = true;
            QVERIFY(!err.description.isEmpty());
        }
        QVERIFY(elevado);
        // Only the fixture's one brand is left.
        QCOMPARE(filas("SELECT COUNT(*) FROM V_TA_TipoArticulo"), 1);
        // Inside the caller's transaction: the caller's own rows stay for it to decide.
        DB_Dll& db = *session().gDB;
        // The same failure is now provoked with a transaction already open, which the called code
        // must neither commit nor roll back.
        QVERIFY(db.IniciarTransaccion());
        QVERIFY(e.company.exec("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('   9', 'Del llamador')"));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, elCodigo("v_ta_rubros", larga));
        // Level 1 means that the caller's transaction is still open after the error and that
        // whatever the call opened itself is closed again.
        QCOMPARE(db.gCnn().transactionLevel(), 1);
        QVERIFY(db.gCnn().commitTrans());
        QCOMPARE(filas("SELECT COUNT(*) FROM V_TA_Rubros WHERE IDRubro = '   9'"), 1);
        // The fixture's two rubros and the caller's one; the refused row is not among them.
        QCOMPARE(filas("SELECT COUNT(*) FROM V_TA_Rubros"), 3);
    }

    // What the session read of the table is read again after a new row.
    void cacheOlvida() {
        const QString sql = "SELECT IDRubro, DESCRIPCION FROM V_TA_Rubros";
        // This first read fills the cache. Without it the later count of 3 would prove nothing,
        // since the table would be read for the first time then.
        QCOMPARE(session().gCache->tabla(sql).size(), 2);
        QString rubro = "Bazar";
        elCodigo("v_ta_rubros", rubro);
        QCOMPARE(session().gCache->tabla(sql).size(), 3);
        // A missing setting reads as a single blank. Asking before the colour exists makes the
        // cache see the key as absent, so the last check fails if that answer is kept.
        QCOMPARE(session().gCache->cfg("COLOR_ART_Rojo"), QString(" "));
        QString color = "Rojo";
        elCodigo("Color", color);
        QCOMPARE(session().gCache->cfg("COLOR_ART_Rojo"), QString("Rojo"));
    }

    // clang-format off
    void familias_data() {
        // A family code has two digits for each level, and a child's code begins with its
        // parent's: "0801" is child 01 of family 08. A path is walked from left to right, and each
        // level is found or made before the next.
        QTest::addColumn<QStringList>("existentes");   // code=description
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("ultimo");           // valor after the call
        QTest::addColumn<QStringList>("nuevas");       // rows made, code=description
        QTest::newRow("empty table") << QStringList{} << QString("A") + kSep + "B" << "0101" << "B"
                                     << QStringList{"01=A", "0101=B"};
        // Levels are trimmed before the search, so " B " finds "B", and the caller's variable ends
        // up with the trimmed text of the last level.
        QTest::newRow("found again") << QStringList{"01=A", "0101=B"} << QString("A") + kSep + " B " << "0101" << "B"
                                     << QStringList{};
        // Numbers go on from the highest at their own level and under their own parent. 07 gives
        // 08 for A, but B starts at 01 because 0107 belongs to another parent.
        QTest::newRow("next at each level") << QStringList{"07=X", "0107=Y"} << QString("A") + kSep + "B" << "0801" << "B"
                                            << QStringList{"08=A", "0801=B"};
        // A level is searched by its description among codes of the same length, not only under
        // the parent just found. B exists as 0201 under C, so a path through A returns 0201 and
        // makes nothing.
        QTest::newRow("same level under another parent") << QStringList{"01=A", "02=C", "0201=B"} << QString("A") + kSep + "B"
                                                         << "0201" << "B" << QStringList{};
        // A blank first level gets no row of its own but takes the place "00", so its child
        // becomes 0001.
        QTest::newRow("empty first level") << QStringList{} << QString(" ") + kSep + "B" << "0001" << "B"
                                           << QStringList{"0001=B"};
        // The stored code "01  " has to lose its padding before two digits are added; otherwise
        // the search for children would miss 0105 and the new code would not be 0106.
        QTest::newRow("found code trimmed as a parent") << QStringList{"01  =A", "0105=Z"} << QString("A") + kSep + "B"
                                                        << "0106" << "B" << QStringList{"0106=B"};
        QTest::newRow("separator in either case") << QStringList{} << QString("A") + QChar(0x178) + "B" << "0101" << "B"
                                                  << QStringList{"01=A", "0101=B"};
        QTest::newRow("every level empty") << QStringList{} << QString(" ") + kSep << "" << "" << QStringList{};
    }
    // clang-format on
    void familias() {
        QFETCH(QStringList, existentes);
        QFETCH(QString, camino);
        QFETCH(QString, esperado);
        QFETCH(QString, ultimo);
        QFETCH(QStringList, nuevas);
        // The part before the equals sign is the code, blanks included, and the rest is the
        // description.
        for (const QString& f : existentes)
            QVERIFY(e.company.exec(QString("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('%1', '%2')")
                                       .arg(f.section('=', 0, 0), f.section('=', 1))));
        QString valor = camino;
        QCOMPARE(elCodigo("v_ta_familias", valor), esperado);
        QCOMPARE(valor, ultimo);
        // The total also catches rows made beyond the expected ones, which the loop below would
        // not notice.
        QCOMPARE(filas("SELECT COUNT(*) FROM V_TA_FAMILIAS"), existentes.size() + nuevas.size());
        for (const QString& f : nuevas)
            QCOMPARE(
                e.company
                    .scalar(QString("SELECT Descripcion FROM V_TA_FAMILIAS WHERE IdFamilia = '%1'").arg(f.section('=', 0, 0)))
                    .toString(),
                f.section('=', 1));
    }

    // A level past 99 makes nothing.
    void familiaSinLugar() {
        // A is found as 01 and its highest child is 99. The next would be 100, which does not fit
        // the two digits of a level.
        QVERIFY(e.company.exec("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('01', 'A'), ('0199', 'Q')"));
        QString valor = QString("A") + kSep + "B";
        try {
            elCodigo("v_ta_familias", valor);
            QFAIL("a code past 99");
        } catch (const RuntimeError& err) {
            QCOMPARE(err.number, kErrSinCodigosLibres);
            QVERIFY(err.description.contains("v_ta_familias"));
        }
        QCOMPARE(filas("SELECT COUNT(*) FROM V_TA_FAMILIAS"), 2);
        // A later level refused by the database takes back the level made before it.
        QString largo = QString("Nueva") + kSep + QString(80, 'x');
        // "Nueva" would become 02 before its child is refused. The count of 2 shows that this
        // first insert was undone with the second.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, elCodigo("v_ta_familias", largo));
        QCOMPARE(filas("SELECT COUNT(*) FROM V_TA_FAMILIAS"), 2);
        // A level skipped in the middle: the child takes the parent's code and two digits.
        QString salto = QString("Nueva") + kSep + " " + kSep + "C";
        // "Nueva" takes 02, the blank middle level adds no digits, and C becomes the first child:
        // 0201. This differs from a blank first level, which does put "00" in the code.
        QCOMPARE(elCodigo("v_ta_familias", salto), QString("0201"));
    }

    void coloresYTalles() {
        QString blanco = "   ";
        // A blank text gives no code and leaves no setting behind, as the count below confirms.
        QCOMPARE(elCodigo("Color", blanco), QString());
        QCOMPARE(filas("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'COLOR_ART_%'"), 0);
        struct Caso {
            const char* tabla;
            const char* valor;
            int numero;
        };
        // The cases run in order on the same data. Colours and sizes are numbered apart, so Azul
        // is colour 2 and XL after it is size 1; asking for Rojo or XL again gives back number 1.
        const Caso casos[] = {{"Color", " Rojo", 1}, {"COLOR", "Azul", 2},
                              {"Talle", " XL ", 1},  {"color", "Rojo", 1} /* typed with a blank before */,
                              {"talle", "M", 2},     {"Talle", "XL", 1}};
        for (const Caso& c : casos) {
            QString v = c.valor;
            // The number comes back as text fitted to 25 characters, so it is compared in that
            // width and not as a plain "1".
            QCOMPARE(elCodigo(c.tabla, v), tvtest::fit(QString::number(c.numero), 25));
        }
        // Six calls leave two colours and two sizes: the repeated ones made no second row.
        QCOMPARE(filas("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'COLOR_ART_%'"), 2);
        QCOMPARE(filas("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'TALLE_ART_%'"), 2);
        // A colour keeps its value as typed, a size trimmed; both keyed by the trimmed text.
        const auto fila = [&](const QString& clave) {
            return e.company.rows(
                QString("SELECT GRUPO, VALOR, DESCRIPCION FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        };
        // The first index is the row and the second the column in the order selected: 0 is GRUPO,
        // 1 is VALOR.
        QCOMPARE(fila("COLOR_ART_Rojo").value(0).value(1).toString(), QString(" Rojo"));
        QCOMPARE(fila("TALLE_ART_XL").value(0).value(1).toString(), QString("XL"));
        QCOMPARE(fila("TALLE_ART_XL").value(0).value(0).toString(), QString("DATOS"));
    }

    // clang-format off
    void sexo_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("letra");
        // Case does not matter. An empty word counts as F, and an unrecognised one as U. The text
        // is not trimmed, so " M" with its leading blank falls to U.
        const char* casos[][2] = {{"m", "M"}, {"Masculino", "M"}, {"MEN", "M"}, {"man", "M"}, {"female", "F"}, {"", "F"},
                                  {"Femenino", "F"}, {"derecha", "D"}, {"DERECHO", "D"}, {"i", "I"}, {"Izquierda", "I"},
                                  {" M", "U"}, {"unisex", "U"}};
        for (const auto& c : casos) QTest::newRow(c[0]) << c[0] << c[1];
    }
    // clang-format on
    void sexo() {
        QFETCH(QString, valor);
        QFETCH(QString, letra);
        QCOMPARE(elCodigo("Sexo", valor), letra);
    }

    // Two stations make a brand at the same moment: each gets its own code.
    void dosPuestosALaVez() {
        // An empty table makes 1000 the first code for either station, which is what sets up the
        // clash.
        QVERIFY(e.company.exec("DELETE FROM V_TA_TipoArticulo"));
        DB_Dll& a = *session().gDB;
        const QString texto = e.company.connectionText();
        // Keeps the first station's row uncommitted while the second asks, so the second cannot
        // yet see that 1000 is taken.
        QVERIFY(a.IniciarTransaccion());
        QString alfa = "Alfa";
        QCOMPARE(elCodigo("V_TA_TipoArticulo", alfa), QString("1000"));
        // Written by the other thread and polled by this one, hence atomic.
        std::atomic<bool> empezado{false};
        QString codigoB, errorB;
        QThread* otro = QThread::create([&] {
            // The second station needs a connection of its own; on the shared one it would be
            // inside the first station's transaction and there would be no clash.
            DB_Dll b;
            b.OpenServerADODB(false, 3, texto, false, false);
            if (!b.gOpenFlag) {
                errorB = "not open";
                return;
            }
            // Set once the connection is open and before the code is asked for, so it tells only
            // that the request is about to start, not that it is already waiting.
            empezado = true;
            QString beta = "Beta";
            try {
                // Calls the function under the form directly, because it takes the connection as a
                // parameter and the form helper does not.
                codigoB = codigoPorDescripcion(b, "V_TA_TipoArticulo", beta);
            } catch (const RuntimeError& err) {
                // An exception that left the thread's function would end the whole test program,
                // so its text is carried out in a variable and compared after the thread has
                // finished.
                errorB = err.description;
            }
        });
        otro->start();
        // Also stops waiting when the station could not open, so that failure does not have to run
        // into the ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(empezado.load() || !errorB.isEmpty(), 10000);
        // Only PostgreSQL has pg_locks to ask. With another backend the commit follows at once,
        // and only the final codes are checked.
        if (tvtest::backend() == db::Backend::PostgreSQL) {
            // The other station's insert waits for this transaction's row (seen from a third
            // session, outside this transaction).
            db::Connection mirador;
            QVERIFY(mirador.open(texto));
            QTRY_VERIFY_WITH_TIMEOUT(
                mirador.executeNative("SELECT COUNT(*) FROM pg_locks WHERE NOT granted")->value(0).toInt() > 0, 10000);
        }
        // Ends the wait of the other station. Even if it had worked out 1000 from the table it
        // saw, it must now end with 1001.
        QVERIFY(a.gCnn().commitTrans());
        // The thread must have ended before its object is deleted, since destroying a running
        // QThread aborts the program. Its results are read only after this too.
        QVERIFY(otro->wait(20000));
        delete otro;
        // Compared before the code, so that a failure shows the error's text and not just an empty
        // code.
        QCOMPARE(errorB, QString());
        QCOMPARE(codigoB, QString("1001"));
        QCOMPARE(e.company.scalar("SELECT IdTipo FROM V_TA_TipoArticulo WHERE Descripcion = 'Beta'").toString(), QString("1001"));
        QCOMPARE(filas("SELECT COUNT(*) FROM V_TA_TipoArticulo"), 2);
    }
};
TV_DB_TEST(TstCodigosPorDescripcion)

class TstBuscarArticuloCodigo : public QObject {
    Q_OBJECT
    tvtest::EmpresaArticulos e;

private slots:
    void initTestCase() { QVERIFY(e.initTestCase()); }
    void init() {
        QVERIFY(e.init());
        using tvtest::fit;
        // A third article with every barcode, and a supplier code kept as typed.
        QVERIFY(e.company.exec(QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoBarra, CODIGOBARRADUN, "
                                       "CODIGOBARRA1, CODIGOBARRA2, UMCB2, UD_TTE, IdUnidad, idTipo, CUENTAPROVEEDOR, "
                                       "CodigoArtProveedor) VALUES ('%1', 'Tornillo', '%2', '%3', '%4', '%5', 'CAJ', 'PAL', "
                                       "'  KG', '   1', '210101000005', 'AB.12')")
                                   .arg(fit("TOR010", 25), fit("7790003000001", 25), fit("17790003000008", 25), fit("555001", 25),
                                        fit("555002", 25))));
        // LAT004 is reachable by supplier code PX-9 through price list 2. BORRADO has a price row
        // but no article, for the case where the price matches and the article is missing.
        QVERIFY(e.company.exec(QString("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA, IDARTICULOPROVEEDOR, Idunidad) "
                                       "VALUES ('%1', '   2', 'C', '%2', 'LT'), ('%3', '   2', 'C', '%4', 'GL')")
                                   .arg(fit("LAT004", 25), fit("PX-9", 25), fit("BORRADO", 25), fit("PX-0", 25))));
        // These settings and the scale layout outlive a single test, so each one starts with
        // batches, the business unit check and label decoding switched off.
        session().gAsignaLoteIng = false;
        session().gRazonSocialPorUneg = false;
        session().gUnidadNegocio = "   1";
        gFormatoBalanza.clear();
        gDecimalesBalanza.clear();
    }
    void cleanup() {
        // Gives up any pretended program name; otherwise a later test would still run as the sales
        // or the article program.
        fingirPrograma(QString());
        e.cleanup();
    }

    // clang-format off
    void resolucion_data() {
        // The columns up to lotes are what goes in, the others what must come out. A quantity of 7
        // and a batch of "-" are the starting values, so they mean that the call left them alone.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("primero");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<bool>("lotes");
        QTest::addColumn<bool>("hallado");
        QTest::addColumn<QString>("codigo");     // trimmed
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QString>("ultima");      // the last column of the result, when the query adds one
        QTest::addColumn<bool>("primeroDespues");
        const QString prov = "210101000005";
        // A blank text is turned away before anything is touched: even the unit and BuscarPrimero
        // stay as they were.
        QTest::newRow("blank") << "   " << true << "" << "" << false << false << "   " << 7.0 << "-" << "-" << "" << true;
        QTest::newRow("article code") << "MAR001" << true << "" << "" << false << true << "MAR001" << 7.0 << "-" << "  UN" << ""
                                      << true;
        QTest::newRow("barcode") << "7790001000017" << false << "" << "" << false << true << "MAR001" << 7.0 << "-" << "  UN"
                                 << "" << false;
        // The number before the asterisk replaces the quantity, and only the rest is searched.
        QTest::newRow("quantity prefix") << "3*7790001000017" << false << "" << "" << false << true << "MAR001" << 3.0 << "-"
                                         << "  UN" << "" << false;
        // A zero before the asterisk finds nothing. The quantity is already 0 by then, while the
        // text comes back whole.
        QTest::newRow("zero quantity") << "0*123" << false << "" << "" << false << false << "0*123" << 0.0 << "-" << "" << ""
                                       << false;
        // The text matches nothing, and BuscarPrimero comes back false, although it stays true
        // when the article is found.
        QTest::newRow("short text") << "12" << true << "" << "" << false << false << "12" << 7.0 << "-" << "" << "" << false;
        // A match by one of these other barcodes adds a last column with the unit that belongs to
        // it: UD_TTE for the DUN code, UMCB2 for barcode 2, the base unit for barcode 1. Unidad
        // itself still gets the article's own unit.
        QTest::newRow("DUN barcode") << "17790003000008" << false << "" << "" << false << true << "TOR010" << 7.0 << "-"
                                     << "  KG" << "PAL" << false;
        QTest::newRow("barcode 1, its unit the base one") << "555001" << false << "" << "" << false << true << "TOR010" << 7.0
                                                          << "-" << "  KG" << "  KG" << false;
        QTest::newRow("barcode 2") << "555002" << true << "" << "" << false << true << "TOR010" << 7.0 << "-" << "  KG"
                                   << "CAJ" << true;
        QTest::newRow("supplier code") << "BH-500" << false << prov << "" << false << true << "MAR001" << 7.0 << "-" << "  UN"
                                       << "" << false;
        // The code exists, but under another supplier's account, so the account is part of the
        // match.
        QTest::newRow("supplier code of another supplier") << "BH-500" << false << "210101000099" << "" << false << false
                                                           << "BH-500" << 7.0 << "-" << "" << "" << false;
        QTest::newRow("supplier code with a point") << "AB.12" << false << prov << "" << false << true << "TOR010" << 7.0
                                                    << "-" << "  KG" << "" << false;
        // The price row says LT, but once the article is found its own unit, "  UN", is what comes
        // back.
        QTest::newRow("price list") << "PX-9" << false << prov << "2" << false << true << "LAT004" << 7.0 << "-" << "  UN"
                                    << "" << false;
        // Not found, yet the outputs have changed: the code is the price row's article and the
        // unit its GL. A caller must go by the return value and not by whether the code changed.
        QTest::newRow("price row, article missing") << "PX-0" << false << prov << "2" << false << false << "BORRADO" << 7.0
                                                    << "-" << "GL" << "" << false;
        // The digits before the letter A are the batch and the rest is searched as the code: 15
        // and 7790002000023.
        QTest::newRow("batch prefix") << "15A7790002000023" << false << "" << "" << true << true << "LAT004" << 7.0 << "15"
                                      << "  UN" << "" << false;
        // With nothing before the letter, the batch is set to an empty text instead of keeping its
        // old value.
        QTest::newRow("batch separator first") << "A7790002000023" << false << "" << "" << true << true << "LAT004" << 7.0
                                               << "" << "  UN" << "" << false;
        // The rest, "B", leads to no article, so the split is dropped: the text comes back whole
        // and the batch keeps its "-".
        QTest::newRow("not a batch") << "15AB" << false << "" << "" << true << false << "15AB" << 7.0 << "-" << "" << ""
                                     << false;
        QTest::newRow("batch setting off") << "15A7790002000023" << false << "" << "" << false << false << "15A7790002000023"
                                           << 7.0 << "-" << "" << "" << false;
        // The quantity is taken off first and the batch from what remains: 3, then 12, then the
        // barcode.
        QTest::newRow("quantity then batch") << "3*12A7790002000023" << false << "" << "" << true << true << "LAT004" << 3.0
                                             << "12" << "  UN" << "" << false;
        // With no layout set, only the sign is removed. It stays removed although no article is
        // found.
        QTest::newRow("signed label") << "-012345678901" << false << "" << "" << false << false << "012345678901" << 7.0
                                      << "-" << "" << "" << false;
    }
    // clang-format on
    void resolucion() {
        QFETCH(QString, texto);
        QFETCH(bool, primero);
        QFETCH(QString, cuenta);
        QFETCH(QString, lista);
        QFETCH(bool, lotes);
        QFETCH(bool, hallado);
        QFETCH(QString, codigo);
        QFETCH(double, cantidad);
        QFETCH(QString, lote);
        QFETCH(QString, unidad);
        QFETCH(QString, ultima);
        QFETCH(bool, primeroDespues);
        session().gAsignaLoteIng = lotes;
        // The scanner's read-only look-up and the updatable one answer alike.
        for (const bool soloLectura : {true, false}) {
            // The outputs start with values no case would produce by chance, so a variable left
            // alone can be told from one that was cleared.
            QString Codigo = texto, Descripcion = "-", Unidad = "-", Lote = "-";
            std::unique_ptr<db::Recordset> Rs;
            bool BuscarPrimero = primero;
            double Cantidad = 7;
            Moneda Importe = 5;
            int Aviso = 0;
            const bool r = BuscarArticuloCodigo(Codigo, Rs, soloLectura, BuscarPrimero, Descripcion, cuenta, Unidad, lista,
                                                Cantidad, Importe, Lote, QString(), Aviso);
            QCOMPARE(r, hallado);
            QCOMPARE(Codigo.trimmed(), codigo.trimmed());
            // A found code comes back in the full 25 characters of the key, not as it was typed.
            if (hallado) QCOMPARE(Codigo, tvtest::fit(codigo, 25));
            QCOMPARE(Cantidad, cantidad);
            QCOMPARE(Importe, Moneda(5));
            QCOMPARE(Lote, lote);
            // Only a blank text leaves the unit as it was; any other text that finds nothing
            // clears it.
            if (texto.trimmed().isEmpty()) QCOMPARE(Unidad, QString("-"));
            else QCOMPARE(Unidad, unidad == "-" ? QString() : unidad);
            QCOMPARE(BuscarPrimero, primeroDespues);
            if (hallado) {
                QVERIFY(Rs && !Rs->eof());
                QCOMPARE(Descripcion, Rs->value("Descripcion").toString());
                // The added unit column is read by its position, as the last field of the result.
                if (!ultima.isEmpty()) QCOMPARE(Rs->value(Rs->fieldCount() - 1).toString(), ultima);
            } else {
                QCOMPARE(Descripcion, QString("-"));
            }
        }
    }

    // A text one article has in one column and another article in another: the column the chain
    // asks first decides, whichever article was stored first. (The article asked later is stored
    // first, so that an order of the rows, not of the chain, would give the other one.)
    // clang-format off
    void ordenDeLaCadena_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("primero");
        QTest::addColumn<QString>("codigo");
        // ORD1 is one article's own code and also barcode 4 of ORDA, which is stored earlier.
        QTest::newRow("article code before barcode 4") << "ORD1" << false << "ORD1";
        QTest::newRow("barcode before DUN barcode") << "9001" << false << "ORDB";
        QTest::newRow("barcode 1 before barcode 2") << "9002" << false << "ORDB";
        // Here the rival is ORDC, which has 9003 as barcode 4 and is stored before ORDB.
        QTest::newRow("barcode 3 before barcode 4") << "9003" << false << "ORDB";
    }
    // clang-format on
    void ordenDeLaCadena() {
        QFETCH(QString, texto);
        QFETCH(bool, primero);
        QFETCH(QString, codigo);
        using tvtest::fit;
        const QString sql = "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoBarra, CODIGOBARRADUN, CODIGOBARRA1, "
                            "CODIGOBARRA2, CODIGOBARRA3, CODIGOBARRA4) VALUES ('%1', 'Orden', %2, %3, %4, %5, %6, %7)";
        // Gives a quoted, fitted value or a bare NULL, which is why the placeholders after the
        // first have no quotes in the SQL.
        const auto t = [&](const char* v) { return v ? "'" + fit(v, 25) + "'" : QString("NULL"); };
        QVERIFY(e.company.exec(sql.arg(fit("ORDA", 25), t(nullptr), t("9001"), t(nullptr), t("9002"), t(nullptr), t("ORD1"))));
        QVERIFY(e.company.exec(sql.arg(fit("ORDC", 25), t(nullptr), t(nullptr), t(nullptr), t(nullptr), t(nullptr), t("9003"))));
        QVERIFY(e.company.exec(sql.arg(fit("ORDB", 25), t("9001"), t(nullptr), t("9002"), t(nullptr), t("9003"), t(nullptr))));
        QVERIFY(e.company.exec(sql.arg(fit("ORD1", 25), t(nullptr), t(nullptr), t(nullptr), t(nullptr), t(nullptr), t(nullptr))));
        QString Codigo = texto, Descripcion, Unidad, Lote;
        std::unique_ptr<db::Recordset> Rs;
        bool BuscarPrimero = primero;
        double Cantidad = 0;
        Moneda Importe = 0;
        int Aviso = 0;
        QVERIFY(BuscarArticuloCodigo(Codigo, Rs, true, BuscarPrimero, Descripcion, QString(), Unidad, QString(), Cantidad,
                                     Importe, Lote, QString(), Aviso));
        QCOMPARE(Codigo.trimmed(), codigo);
    }

    // The business unit is checked only where sales are entered.
    // clang-format off
    void unidadDeNegocio_data() {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("comprobante");
        QTest::addColumn<int>("aviso");
        QTest::addColumn<bool>("hallado");
        QTest::addColumn<int>("avisoDespues");
        QTest::addColumn<bool>("mensaje");
        // MAR001 belongs to another business unit than the session's, yet under this program's own
        // name it is accepted without a message.
        QTest::newRow("this program") << "" << "MAR001" << "FC" << 0 << true << 0 << false;
        // The notice state goes in and out through aviso. With 0 the article is refused and a
        // message appears; with 1 it is accepted and the state moves on to 2; with 2 it is
        // accepted and the state stays. The program's name is matched in any case.
        QTest::newRow("sales: other unit refused") << "ventas" << "MAR001" << "FC" << 0 << false << 0 << true;
        QTest::newRow("sales: told once") << "Ventas" << "MAR001" << "FC" << 1 << true << 2 << false;
        QTest::newRow("sales: no action") << "VENTAS" << "MAR001" << "FC" << 2 << true << 2 << false;
        // The voucher type alone lifts the check, whatever its case, and the notice state stays at
        // 0.
        QTest::newRow("sales: exempt voucher") << "ventas" << "MAR001" << "ncfp" << 0 << true << 0 << false;
        QTest::newRow("sales: same unit") << "ventas" << "TOR010" << "FC" << 0 << true << 0 << false;
        QTest::newRow("sales: no unit") << "ventas" << "LAT004" << "FC" << 0 << true << 0 << false;
    }
    // clang-format on
    void unidadDeNegocio() {
        QFETCH(QString, programa);
        QFETCH(QString, texto);
        QFETCH(QString, comprobante);
        QFETCH(int, aviso);
        QFETCH(bool, hallado);
        QFETCH(int, avisoDespues);
        QFETCH(bool, mensaje);
        fingirPrograma(programa);
        // The check also depends on this setting, which init switches off; without it even the
        // sales rows would be accepted.
        session().gRazonSocialPorUneg = true;
        QString Codigo = texto, Descripcion, Unidad, Lote;
        std::unique_ptr<db::Recordset> Rs;
        bool BuscarPrimero = false;
        double Cantidad = 0;
        Moneda Importe = 0;
        const bool r = BuscarArticuloCodigo(Codigo, Rs, true, BuscarPrimero, Descripcion, QString(), Unidad, QString(), Cantidad,
                                            Importe, Lote, comprobante, aviso);
        QCOMPARE(r, hallado);
        QCOMPARE(aviso, avisoDespues);
        QCOMPARE(e.mensajes().size(), mensaje ? 1 : 0);
        if (mensaje) {
            QCOMPARE(msgbox::shown().first().prompt, QString(kMsgUnidadNegocioDistinta));
            // Refused, but the article found is handed back.
            QCOMPARE(Codigo, tvtest::fit(texto, 25));
            // The description is filled in on a refusal too, so a filled output does not mean that
            // the article was accepted.
            QCOMPARE(Descripcion, QString("Martillo carpintero"));
        }
    }

    // The article master program takes no prefix apart.
    void mantenimientoSinPrefijos() {
        fingirPrograma("Articulos");
        // Batches are switched on as well, so it is the program's name, and not a setting, that
        // keeps the text in one piece.
        session().gAsignaLoteIng = true;
        QString Codigo = "3*MAR001", Descripcion, Unidad, Lote = "-";
        std::unique_ptr<db::Recordset> Rs;
        bool BuscarPrimero = false;
        double Cantidad = 7;
        Moneda Importe = 0;
        int Aviso = 0;
        QVERIFY(!BuscarArticuloCodigo(Codigo, Rs, true, BuscarPrimero, Descripcion, QString(), Unidad, QString(), Cantidad,
                                      Importe, Lote, QString(), Aviso));
        QCOMPARE(Cantidad, 7.0);
        QCOMPARE(Codigo, QString("3*MAR001"));
    }

    // Not read-only: the found row can be changed through the result.
    void resultadoEditable() {
        QString Codigo = "MAR001", Descripcion, Unidad, Lote;
        std::unique_ptr<db::Recordset> Rs;
        bool BuscarPrimero = true;
        double Cantidad = 0;
        Moneda Importe = 0;
        int Aviso = 0;
        QVERIFY(BuscarArticuloCodigo(Codigo, Rs, false, BuscarPrimero, Descripcion, QString(), Unidad, QString(), Cantidad,
                                     Importe, Lote, QString(), Aviso));
        QVERIFY(Rs->field("DESCRIPCION").setValue("Martillo de bola"));
        QVERIFY(Rs->update());
        // Read back with a separate query, so the change must have reached the table and not only
        // the open result.
        QCOMPARE(
            e.company
                .scalar(QString("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'").arg(tvtest::fit("MAR001", 25)))
                .toString(),
            QString("Martillo de bola"));
    }

    // A scale label's article under a layout: the code cut out, the quantity corrected by its unit.
    void etiquetaDeBalanza() {
        // On "2012345012507" the layout starts after the leading 2: a filler 0, the code 12345,
        // the quantity 01250 and a last digit left out. With three decimals, 01250 is 1.25.
        gFormatoBalanza = "0CCCCCQQQQQ";
        gDecimalesBalanza = "3";
        session().gUnidadMedidaKG = "  KG";
        QVERIFY(e.company.exec(
            QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdUnidad) VALUES ('%1', 'Queso', '  KG'), "
                    "('%2', 'Salame', '  UN')")
                .arg(tvtest::fit("12345", 25), tvtest::fit("54321", 25))));
        struct Caso {
            const char* texto;
            const char* codigo;
            double cantidad;
        };
        // Queso is sold by the kilogram and keeps 1.25. Salame is not, so its label counts as one
        // piece. A minus before the label carries over to either result.
        for (const Caso& c : {Caso{"2012345012507", "12345", 1.25}, Caso{"-2012345012507", "12345", -1.25},
                              Caso{"2054321012507", "54321", 1}, Caso{"-2054321012507", "54321", -1}}) {
            QString Codigo = c.texto, Descripcion, Unidad, Lote;
            std::unique_ptr<db::Recordset> Rs;
            bool BuscarPrimero = false;
            double Cantidad = 0;
            Moneda Importe = 0;
            int Aviso = 0;
            QVERIFY(BuscarArticuloCodigo(Codigo, Rs, true, BuscarPrimero, Descripcion, QString(), Unidad, QString(), Cantidad,
                                         Importe, Lote, QString(), Aviso));
            QCOMPARE(Codigo.trimmed(), QString(c.codigo));
            QCOMPARE(Cantidad, c.cantidad);
        }
    }
};
TV_DB_TEST(TstBuscarArticuloCodigo)

class TstBalanza : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // These tests need a session for the kilogram unit but no company database, so there is no
        // fixture here.
        installSession();
        session().gUnidadMedidaKG = "  KG";
    }
    void cleanup() {
        // The layout and its decimals are globals; left set, they would make later look-ups read
        // long numbers as scale labels.
        gFormatoBalanza.clear();
        gDecimalesBalanza.clear();
    }

    // clang-format off
    void decodificar_data() {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("decimales");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("etiqueta");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<double>("cantidad");   // 9 and 9: left as they were
        QTest::addColumn<double>("importe");
        const QString L = "2012345012507";
        // One row of expected results; the tests' starting value of 9 marks an output the layout
        // does not fill.
        struct Fila { const char* formato; const char* codigo; double cantidad; double importe; };
        // Every layout on the same label, two decimals.
        const Fila filas[] = {
            {"2CCCCCTTTTTT0", "01234", 1, 5012.5}, {"0CCCCCPPPPPP", "01234", 501.25, 9}, {"0CCCCCTTTTT", "12345", 1, 12.5},
            {"CCCCCTTTTTT", "01234", 1, 12.5},     {"CCCC0TTTTTT", "0123", 1, 9},          {"CCCCCCTTTTT", "012345", 1, 12.5},
            {"CCCCC0PPPPP", "0123", 9, 9},         {"CCCCC0QQQQQ", "01234", 9, 9},         {"CCCCCCPPPPP", "012345", 1.25, 9},
            {"CCCCCTTTTT", "12345", 1, 12.5},      {"CCCCTTTTT", "2345", 1, 12.5},         {"CCCCCCQQQQQ", "12345", 12.5, 9},
            {"00CCCCPPPPP", "2345", 1.25, 9},      {"00CCCCQQQQQ", "2345", 12.5, 9},       {"0CCCCCPPPPP", "12345", 1.25, 9},
            {"0cccccqqqqq", "12345", 12.5, 9},     {"7CCCPPPPPP", "123", 1.25, 9},         {"CCCCCPPPPPP", "12345", 1.25, 9},
        };
        // The layout also serves as the row's name. C marks the code. Q and T divide by the
        // decimals setting, here 100, and P by 1000: the same 01250 is 12.5 as a quantity and 1.25
        // as a weight. T layouts set the quantity to 1.
        for (const Fila& f : filas) QTest::newRow(f.formato) << f.formato << "2" << L << true << f.codigo << f.cantidad << f.importe;
        QTest::newRow("quantity, 3 decimals") << "0CCCCCQQQQQ" << "3" << L << true << "12345" << 1.25 << 9.0;
        // The minus is taken off before the label is cut up, so the positions do not shift, and is
        // then put on the quantity.
        QTest::newRow("signed quantity") << "0CCCCCQQQQQ" << "3" << "-" + L << true << "12345" << -1.25 << 9.0;
        // Cut as 2, 12345, 001250 and 8: the total is 1250 hundredths, 12.50.
        QTest::newRow("total, 13 digits") << "2CCCCCTTTTTT0" << "2" << "2123450012508" << true << "12345" << 1.0 << 12.5;
        // The same label without its leading 2 gives the same code and total, so the positions
        // must follow the length of the text.
        QTest::newRow("total, 12 digits") << "2CCCCCTTTTTT0" << "2" << "123450012508" << true << "12345" << 1.0 << 12.5;
        QTest::newRow("signed total") << "2CCCCCTTTTTT0" << "2" << "-2123450012508" << true << "12345" << -1.0 << -12.5;
        // Cut as 2, 001234, 00003 and 5. This layout drops the code's leading zeros, while the
        // six-digit weight and total layouts keep them.
        QTest::newRow("code's zeros dropped") << "CCCCCCQQQQQ" << "0" << "2001234000035" << true << "1234" << 3.0 << 9.0;
        // Twelve characters pass as a label without being digits. The code is cut by position, and
        // the letters where the quantity should be count as 0.
        QTest::newRow("12 characters with letters") << "0CCCCCQQQQQ" << "" << "ABCDEFGHIJKL" << true << "BCDEF" << 0.0 << 9.0;
        QTest::newRow("no layout: sign only") << "" << "" << "-012345678901" << true << "012345678901" << 9.0 << 9.0;
        // The text still counts as a label, but with a layout that is not known nothing is cut out
        // and the numbers stay at 9.
        QTest::newRow("unknown layout") << "XYZ" << "2" << L << true << L << 9.0 << 9.0;
        // Decimals outside the accepted range leave the label undecoded, like an unknown layout,
        // even for a weight, whose division does not use them.
        QTest::newRow("decimals past 4") << "0CCCCCQQQQQ" << "5" << L << true << L << 9.0 << 9.0;
        QTest::newRow("negative decimals") << "0CCCCCPPPPP" << "-1" << L << true << L << 9.0 << 9.0;
        // Thirteen digits are not enough to be a label: this one is an ordinary barcode by its
        // first two digits, and the text must stay whole for the article search.
        QTest::newRow("begins with 77") << "0CCCCCQQQQQ" << "2" << "7790001234567" << false << "7790001234567" << 9.0 << 9.0;
        QTest::newRow("a point") << "0CCCCCQQQQQ" << "2" << "12.34" << false << "12.34" << 9.0 << 9.0;
        // A dash counts as a sign only at the very start.
        QTest::newRow("a dash inside") << "0CCCCCQQQQQ" << "2" << "201234-012507" << false << "201234-012507" << 9.0 << 9.0;
        QTest::newRow("13 digits beginning with 1") << "0CCCCCQQQQQ" << "2" << "1012345012507" << false << "1012345012507" << 9.0
                                                    << 9.0;
    }
    // clang-format on
    void decodificar() {
        QFETCH(QString, formato);
        QFETCH(QString, decimales);
        QFETCH(QString, texto);
        QFETCH(bool, etiqueta);
        QFETCH(QString, codigo);
        QFETCH(double, cantidad);
        QFETCH(double, importe);
        gFormatoBalanza = formato;
        gDecimalesBalanza = decimales;
        QString Codigo = texto;
        double Cantidad = 9;
        Moneda Importe = monedaDe(9.0);
        int Signo = 0;
        // The result says whether the text was taken for a label, not whether a code was cut out
        // of it; the rows with an unknown layout return true with the text unchanged.
        QCOMPARE(DecodificarCodigoBalanza(Codigo, true, Cantidad, Importe, Signo), etiqueta);
        QCOMPARE(Codigo, codigo);
        QCOMPARE(Cantidad, cantidad);
        QCOMPARE(Importe, monedaDe(importe));
        // Not a candidate (a quantity prefix was taken): nothing happens.
        QString otro = texto;
        // With the flag false, the same text that decoded above must come back whole.
        QVERIFY(!DecodificarCodigoBalanza(otro, false, Cantidad, Importe, Signo));
        QCOMPARE(otro, texto);
    }

    // clang-format off
    void ajustar_data() {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<int>("signo");
        QTest::addColumn<double>("antes");
        QTest::addColumn<double>("despues");
        // The label's weight is in kilograms, so for an article kept in another unit it is
        // multiplied by 1000: 1.25 becomes 1250.
        QTest::newRow("weight, not kilograms") << "0CCCCCPPPPP" << "  UN" << 1 << 1.25 << 1250.0;
        // "KG" equals the session's "  KG", so blanks around the unit do not count.
        QTest::newRow("weight, kilograms") << "0CCCCCPPPPP" << "KG" << 1 << 1.25 << 1.25;
        // An empty unit is not kilograms either. The quantity already has its sign and signo is
        // not applied again: -0.5 gives -500, not 500.
        QTest::newRow("six-digit weight") << "0CCCCCPPPPPP" << "" << -1 << -0.5 << -500.0;
        // For a quantity layout and a unit other than kilograms the decoded number is discarded
        // and the sign alone remains: -1.25 becomes -1.
        QTest::newRow("quantity: one per label") << "0CCCCCQQQQQ" << "  UN" << -1 << -1.25 << -1.0;
        // This layout also holds a weight, but only the two weight layouts above are converted, so
        // 1.25 stays.
        QTest::newRow("other layout") << "00CCCCPPPPP" << "  UN" << 1 << 1.25 << 1.25;
        QTest::newRow("no layout") << "" << "  UN" << 1 << 1.25 << 1.25;
    }
    // clang-format on
    void ajustar() {
        QFETCH(QString, formato);
        QFETCH(QString, unidad);
        QFETCH(int, signo);
        QFETCH(double, antes);
        QFETCH(double, despues);
        gFormatoBalanza = formato;
        gDecimalesBalanza = "3";
        double c = antes;
        AjustarCantidadBalanza(unidad, signo, c);
        QCOMPARE(c, despues);
    }
};
TV_TEST(TstBalanza)

#include "tst_codigosarticulo.moc"
