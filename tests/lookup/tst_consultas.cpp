// The consult service, its windows and the look-up query builders on a company database.
#include "common/config_fixture.h"
#include "data/programa.h"
#include "lookup/archivos.h"
#include "lookup/consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/lib_frmcons3tree.h"
#include "common/store/config.h"
#include "platform/db/batchobserver.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>

using namespace tv;

namespace {

// What the test does with the window the service shows (the window is answered before it would
// wait for a person).
struct Respuesta {
    // Runs inside the service's hook, before the window waits for input, so the calls in it act on
    // a window that is not yet on screen. Skipped when enPantalla is set.
    std::function<void(Lib_FrmCons3&)> lista;
    // Run once the list window is up on the screen, the clerk's keys reaching it as typed.
    std::function<void(Lib_FrmCons3&)> enPantalla;
    // The same for the tree window. Left empty, the hook simply cancels that window, which is how
    // the cancel cases are written.
    std::function<void(Lib_FrmCons3Tree&)> arbol;
    // The query of each window as it was first handed over, in order of appearance. An empty list
    // therefore proves that no window was shown.
    QStringList sqlVistas;
};

// Sees only the rows read so far: on a paged result that is the first page until leerPagina() or
// leerTodo() brings more.
QStringList filas(QTreeWidget* t, int col = 0) {
    QStringList out;
    for (int i = 0; i < t->topLevelItemCount(); ++i) out << t->topLevelItem(i)->text(col);
    return out;
}

// Sets both the current row and the selection. The row must already be in the list, because a
// number past its end gives a null item and the next use of it crashes.
void elegir(Lib_FrmCons3& f, int fila) {
    QTreeWidgetItem* it = f.ListView1->topLevelItem(fila);
    f.ListView1->setCurrentItem(it);
    it->setSelected(true);
}

// The key column of every row, as a set: a page read twice or skipped shows here.
QSet<QString> claves(QTreeWidget* t, int col) {
    // Rows with equal text collapse into one entry, so the set is as large as the row count only
    // when no key came twice. Pass a column whose values are unique.
    QSet<QString> out;
    for (int i = 0; i < t->topLevelItemCount(); ++i) out.insert(t->topLevelItem(i)->text(col));
    return out;
}

// Exact, case-sensitive match on the rows read so far. It gives nullptr when there is none, and
// the callers use the result directly, so they ask only for rows already loaded.
QTreeWidgetItem* fila(QTreeWidget* t, const QString& texto, int col = 0) {
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        if (t->topLevelItem(i)->text(col) == texto) return t->topLevelItem(i);
    return nullptr;
}

} // namespace

// Each test stores its answer to the window in resp and then calls the service. The service calls
// the hook set in initTestCase(), the hook runs that answer, and the test checks the values left
// behind once the call returns. Checks inside an answer leave only the answer when they fail, so
// the hook must still close the window.
class TestConsultas : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // TV_DATA_DIR points here for the whole run. newRecordProgramNotInstalled() also uses it as a
    // program folder that holds no program.
    QTemporaryDir dir;
    // Read by the hook at the moment a window appears, so a test may replace lista or enPantalla
    // between two searches. init() puts back an empty one.
    Respuesta resp;

    // Deletes before inserting, so a key has one row however often it is set. The key is put into
    // the DELETE as literal text and must hold no apostrophe; the value is bound and may hold
    // anything.
    void put(const QString& clave, const QString& valor) {
        company.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + clave + "'");
        session().gDB->gCnn().executeBound(
            "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, PoliticaNegocio) VALUES (?, 'DATOS', ?, '', 0)",
            {clave, valor});
    }

private slots:
    // Installed once for all the tests: the hook captures this object and looks resp up on each
    // call, so nothing has to be installed again per test.
    void initTestCase() {
        qputenv("TV_DATA_DIR", dir.path().toLocal8Bit());
        Lib_ClsCons3::setAntesDeMostrar([this](QWidget* w) {
            if (auto* l = qobject_cast<Lib_FrmCons3*>(w)) {
                // Recorded before any answer runs, so a later F5 or new search in the same window
                // does not change what the tests see here.
                resp.sqlVistas << l->sql;
                if (resp.enPantalla) {
                    // Queued, not called: it runs when the window's own event loop starts. The
                    // window is the timer's context, so nothing fires if it is destroyed first,
                    // and the function is copied so that resp may change meanwhile.
                    QTimer::singleShot(0, l, [l, f = resp.enPantalla] {
                        if (QTest::qWaitForWindowActive(l)) f(*l);
                        else QTest::qFail("the consult window did not come up", __FILE__, __LINE__);
                        if (!l->respondida()) l->CmdCancelar_Click();
                    });
                    // The cancel below must not be reached here, or the window would be answered
                    // before it ever came up on screen.
                    return;
                }
                if (resp.lista) resp.lista(*l);
                if (!l->respondida()) l->CmdCancelar_Click(); // also after a failed check
            } else if (auto* t = qobject_cast<Lib_FrmCons3Tree*>(w)) {
                // The tree window follows the same steps, without an on-screen variant.
                resp.sqlVistas << t->sql;
                if (resp.arbol) resp.arbol(*t);
                if (!t->respondida()) t->CmdCancelar_Click();
            }
        });
    }
    // The hook holds a pointer to this object, so it must be gone before the object is.
    void cleanupTestCase() { Lib_ClsCons3::setAntesDeMostrar({}); }
    // Runs before each test and before each row of a data-driven one, so no case depends on what
    // an earlier one stored. The order matters: tables first, then the files and the service, then
    // the window answers and the message handler.
    void init() {
        QVERIFY(company.open());
        // These are the tables the tests fill. Rows left from a previous test would upset the
        // exact counts, such as the three sellers or the single missing-stock report.
        company.clear({"TA_CONFIGURACION", "V_TA_FAMILIAS", "TA_CCOSTO", "MA_CUENTAS", "V_TA_VENDEDORES", "V_MA_ARTICULOS",
                       "Stk_Stock_UDKG", "V_MV_FALTANTES", "ta_codigospostales", "MA_DESTINATARIOS"});
        // Keys are padded to four characters and the tests compare them with their blanks. Key
        // order and name order differ on purpose of the checks: sorted by name the keys come out
        // as 2, 3, 1.
        company.exec(
            "INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'Martin Gomez'), ('   2', 'Laura Perez'), ('   3', 'Lucas O''Brien')");
        // LAT020 has a null price and is suspended: the first serves the null cell test, the
        // second means that a query with SUSPENDIDO = 0 leaves it out.
        company.exec("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, PRECIO1, SUSPENDIDO, PuntoPedido) VALUES "
                     "('MAR001', 'Martillo 500 g', 8500, 0, 10), ('DES010', 'Destornillador plano', 2300, 0, 0), "
                     "('LAT020', 'Latex blanco', NULL, 1, 5)");
        company.exec(
            "INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD) VALUES ('MAR001', '   1', 25), ('LAT020', '   2', 8)");
        // Masks and column widths live in files, not in the company tables, so clearing the tables
        // would leave a mask or width saved by an earlier test in force.
        QFile::remove(RutaMascaraConsultas());
        QFile::remove(RutaAnchosConsultas());
        // The reset comes before the assignments, so that the path and the mask switch are set on
        // the service the test will use. routes() repeats the same order after its own reset.
        ResetConsulta();
        gConsulta().gRutaMascaraConsultas = RutaMascaraConsultas();
        gConsulta().gUsarMascarasConsultas = true;
        // Provides the masks that the expected texts rely on, such as RAZON_SOCIAL, CODIGO and
        // CONTACTO for VT_CLIENTES. Tests of the case without a mask file delete it afterwards.
        CrearConsultasDefault();
        // Answers of the previous test may hold references to its local variables, which no longer
        // exist; keeping one would make the next window run it.
        resp = Respuesta();
        // A statement the backend refuses (some routes build texts for columns this database
        // lacks) is reported; the test answers Ignore.
        msgbox::setHandler([](const msgbox::Shown&) { return int(vbIgnore); });
        msgbox::clearShown();
    }
    // Takes off the handler that init() set, also after a failed test.
    void cleanup() { msgbox::stopScripting(); }

    // ---- the service's routes ----
    // clang-format off
    void routes_data() {
        // Either a whole SELECT or just a table name; which of the two it is decides the route.
        QTest::addColumn<QString>("sql");
        // In and out: the service rewrites the caller's text into the fragment it added, and
        // whereDespues holds what must come back.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<bool>("mascaras");
        // Value stored under TopConsArt before the call. Empty means that no row is stored, which
        // must give the default of 1000.
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("whereDespues");
        // The text has no WHERE, so the condition is wrapped in parentheses and gets the keyword
        // in front. Without stock in the text V_MA_ARTICULOS becomes VT_MA_ARTICULOS.
        QTest::newRow("sql text, articles view renamed") << "SELECT CODIGO FROM V_MA_ARTICULOS" << "A=1" << "" << true << ""
            << "SELECT CODIGO FROM VT_MA_ARTICULOS WHERE  (A=1) " << " WHERE  (A=1) ";
        // Naming Stk_Stock_UDKG in the text is what keeps V_MA_ARTICULOS unrenamed. With no
        // condition the text passes through unchanged.
        QTest::newRow("sql text with stock kept") << "SELECT X FROM V_MA_ARTICULOS JOIN Stk_Stock_UDKG" << "" << "" << true << ""
            << "SELECT X FROM V_MA_ARTICULOS JOIN Stk_Stock_UDKG" << "";
        // The condition has to land between the existing filter and the ORDER BY; appended at the
        // end it would not be valid SQL.
        QTest::newRow("sql text that filters gets AND before its order") << "SELECT NOMBRE FROM V_TA_VENDEDORES WHERE 1=1 ORDER BY NOMBRE"
            << "IDVENDEDOR = '   1'" << "" << true << ""
            << "SELECT NOMBRE FROM V_TA_VENDEDORES WHERE 1=1  AND  (IDVENDEDOR = '   1')  ORDER BY NOMBRE" << " AND  (IDVENDEDOR = '   1') ";
        // With no condition from the caller the mask's own filter applies, here Dada_De_Baja = 0,
        // and the returned condition stays empty.
        QTest::newRow("mask, customers default filter") << "VT_CLIENTES" << "" << "" << true << ""
            << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL" << "";
        // The caller's condition replaces the mask's filter instead of joining it, and comes back
        // without the word WHERE. The stored 250 becomes the row limit.
        QTest::newRow("mask, caller's condition") << "VT_CLIENTES" << "TIPO = 1" << "" << true << "250"
            << "SELECT TOP 250 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE  (TIPO = 1)  ORDER BY RAZON_SOCIAL" << " (TIPO = 1) ";
        // A limit that is not a number falls back to 1000, and the table name is changed to the
        // VT_ view here too.
        QTest::newRow("mask, articles") << "V_MA_ARTICULOS" << "" << "" << true << "abc"
            << "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION" << "";
        // A limit of 0 also counts as none and gives 1000. With masks off this table has its own
        // column list and order.
        QTest::newRow("fixed set") << "V_TA_STATUS" << "" << "" << false << "0"
            << "SELECT TOP 1000 Descripcion,Tipo,CodigoEstado FROM V_TA_STATUS  ORDER BY CodigoEstado" << "";
        // Masks are off and the column list comes from the table itself, with the name first and
        // the key after it.
        QTest::newRow("probe") << "V_TA_VENDEDORES" << "" << "" << false << ""
            << "SELECT TOP 1000 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  ORDER BY NOMBRE" << "";
        // A statement passed by the caller wins over the table name and runs as it is, without a
        // row limit or an order added.
        QTest::newRow("optional statement") << "V_TA_VENDEDORES" << "" << "SELECT X FROM Y" << false << ""
            << "SELECT X FROM Y" << "";
        // Masks are on, but init() leaves no record for this table, so the columns are again taken
        // from the table, with the limit and order added.
        QTest::newRow("no mask record: default builder") << "V_TA_Rubros" << "" << "" << true << ""
            << "SELECT TOP 1000 pesable,DESCRIPCION,IDRubro FROM V_TA_Rubros  ORDER BY DESCRIPCION" << "";
    }
    // clang-format on
    void routes() {
        QFETCH(QString, sql);
        QFETCH(QString, where);
        QFETCH(QString, sentencia);
        QFETCH(bool, mascaras);
        QFETCH(QString, top);
        QFETCH(QString, esperado);
        QFETCH(QString, whereDespues);
        // An empty value is not stored, so those rows test the setting being absent, not the
        // setting being blank.
        if (!top.isEmpty()) put("TopConsArt", top);
        ResetConsulta();
        Lib_ClsCons3& c = gConsulta();
        c.gRutaMascaraConsultas = RutaMascaraConsultas();
        c.gUsarMascarasConsultas = mascaras;
        QString busqueda;
        // No answer is set in resp, so the hook cancels the window. The query and the rewritten
        // condition must be there even so.
        c.ConsultaSearch(sql, nullptr, QString(), &busqueda, &where, sentencia);
        // Probed column names come back in the backend's letter case.
        QCOMPARE(c.ultimaSql().toUpper(), esperado.toUpper());
        // value(0) gives an empty text if no window came, so that case fails the comparison
        // instead of reading past the list.
        QCOMPARE(resp.sqlVistas.value(0).toUpper(), esperado.toUpper() + " "); // the window adds its blank
        // The call received a pointer to this variable, so it now holds the rewritten text, not
        // the fetched one.
        QCOMPARE(where, whereDespues);
    }

    void oneColumnMaskAsksForConfiguration() {
        RegistroConsulta r;
        r.Tabla = "MA_UNA";
        // Bars separate the columns of a mask; this one has a single column, which the service
        // must refuse to consult.
        r.Campos = "|CODIGO|";
        QVERIFY(AgregarMascara(RutaMascaraConsultas(), r));
        // Set before the call because the message appears during it, and the answer has to be
        // waiting.
        msgbox::scriptAnswers({vbOK});
        gConsulta().ConsultaSearch("MA_UNA");
        // The message replaces the window: the search must end before anything is shown.
        QVERIFY(resp.sqlVistas.isEmpty());
        QCOMPARE(msgbox::shown().value(0).prompt, QString("Debe configurar la consulta para esta tabla"));
    }

    // ---- the list window, answered by the test ----
    void chooseReturnsColumnsAndResetsTheCall() {
        Lib_ClsCons3& c = gConsulta();
        resp.lista = [](Lib_FrmCons3& f) {
            QCOMPARE(f.ListView1->topLevelItemCount(), 3);
            // Setting the text of the box over column 0 is enough to trigger the search; no key
            // press is needed, so this works before the window is on screen.
            f.CmbSearch.at(0)->setEditText("lau"); // type-ahead positions the list
            QCOMPARE(f.ListView1->currentItem()->text(0), QString("Laura Perez"));
            f.CmdAceptar_Click();
        };
        c.CampoDevuelto = "IDVENDEDOR";
        // Two names are asked for and the second is no column of the query, to see that the list
        // of values keeps one place per name.
        c.CmpsDevueltos << "NOMBRE"
                        << "NO_EXISTE";
        // The list passed here is the service's own member, so it must be read before the reset at
        // the end of the call empties it. The values come back in c.Valores.
        c.ConsultaSearch("SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES", &c.CmpsDevueltos);
        QCOMPARE(c.ValorDevuelto.toString(), QString("   2"));
        // A column the list lacks gives an empty value, not the previous one.
        QCOMPARE(*c.Valores, (QStringList{"Laura Perez", ""}));
        // The requests last for one call only. That is why the tests that search twice set
        // CampoDevuelto again before the second search.
        QVERIFY(c.CampoDevuelto.isEmpty());
        QVERIFY(c.CmpsDevueltos.isEmpty());
        QVERIFY(!c.Checks);
    }

    // The window opens on its rows: the arrows move the choice, a typed letter goes to the search
    // box and finds, Enter takes the row.
    void opensOnItsRows() {
        Lib_ClsCons3& c = gConsulta();
        // Needs the window really active, as it checks focus and sends keys through the focused
        // widget.
        resp.enPantalla = [](Lib_FrmCons3& f) {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.ListView1));
            QCOMPARE(f.ListView1->currentItem()->text(0), QString("Laura Perez"));
            // The focused widget is asked for again at each key, because a typed letter goes to
            // the search box and the target may have changed since the last key.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(f.ListView1->selectedItems().value(0)->text(0), QString("Lucas O'Brien"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_M);
            QCOMPARE(f.ListView1->selectedItems().value(0)->text(0), QString("Martin Gomez"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        c.CampoDevuelto = "IDVENDEDOR";
        c.ConsultaSearch("SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE");
        // By name the keys run 2, 3, 1: the window opens on 2, Down goes to 3, and the letter M
        // finds the name of 1, which Enter returns.
        QCOMPARE(c.ValorDevuelto.toString(), QString("   1"));
    }

    // A name beyond the rows the query brings (its TOP) is not in the list: the search selects
    // nothing, never the row an earlier text found. Enter then asks the server as F5 does: one
    // row found is taken, several stay listed with the first chosen, none is told and the window
    // stays as it was, the text kept for the clerk to correct.
    void searchBeyondTheListAsksTheServer() {
        vendedoresDePaginas();
        // One name outside the repeated pattern, and last in name order, so a search for it can
        // find exactly one row and only on the server.
        QVERIFY(company.exec("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('V300', 'Vendedor 200 Ponce')"));
        Lib_ClsCons3& c = gConsulta();
        // Names come in pairs, so 150 rows by name cover 000 to 074. Vendedor 070 is therefore in
        // the list, and Vendedor 079 exists in the table but is beyond the limit.
        const QString sql = "SELECT TOP 150 NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE";
        resp.enPantalla = [](Lib_FrmCons3& f) {
            QTest::keyClicks(QApplication::focusWidget(), "vendedor 07");
            QCOMPARE(f.ListView1->currentItem()->text(0), QString("Vendedor 070"));
            QTest::keyClicks(QApplication::focusWidget(), "9");
            // To know that the text matches nothing, the search has to read every page, up to the
            // limit of 150.
            QCOMPARE(f.ListView1->topLevelItemCount(), 150); // the whole result is in the list
            QVERIFY(!f.ListView1->currentItem());
            QVERIFY(f.ListView1->selectedItems().isEmpty());
            // The first Enter asks the server and must not accept, since two rows match: V079 and
            // V204, because 204 % 125 is also 79.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(f.isVisible());
            QCOMPARE(filas(f.ListView1), (QStringList{"Vendedor 079", "Vendedor 079"}));
            QCOMPARE(f.ListView1->selectedItems().value(0), f.ListView1->topLevelItem(0));
            // Focus moves back to the rows, so the second Enter accepts the chosen row instead of
            // repeating the search.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.ListView1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        c.CampoDevuelto = "IDVENDEDOR";
        c.ConsultaSearch(sql);
        QCOMPARE(c.ValorDevuelto.toString(), QString("V079"));

        // One match closes the window on Enter, so nothing may touch the window after that key.
        // The argument is left unnamed for that reason.
        resp.enPantalla = [](Lib_FrmCons3&) {
            QTest::keyClicks(QApplication::focusWidget(), "vendedor 200");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        c.CampoDevuelto = "IDVENDEDOR";
        c.ConsultaSearch(sql);
        QCOMPARE(c.ValorDevuelto.toString(), QString("V300"));
        QCOMPARE(msgbox::shown().size(), 0);

        resp.enPantalla = [](Lib_FrmCons3& f) {
            // Names carry three digits, so none begins with "vendedor 7": 070 to 079 begin with
            // "vendedor 0".
            QTest::keyClicks(QApplication::focusWidget(), "vendedor 7");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(f.isVisible());
            // The count is exactly one because the messages are cleared just before this third
            // search.
            QCOMPARE(msgbox::shown().size(), 1);
            QCOMPARE(msgbox::shown().first().prompt, QString("No se encontró \"vendedor 7\" en la consulta."));
            QCOMPARE(filas(f.ListView1).value(0), QString("Vendedor 000")); // the query it had
            QCOMPARE(f.CmbSearch.at(0)->currentText(), QString("vendedor 7"));
            QVERIFY(f.ListView1->selectedItems().isEmpty());
            // A corrected text finds on the server, from the query the window had.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            // Backspace removed the 7 and left "vendedor " with its blank, so the text is now
            // "vendedor 200", which has the single match V300.
            QTest::keyClicks(QApplication::focusWidget(), "200");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        c.CampoDevuelto = "IDVENDEDOR";
        msgbox::clearShown();
        c.ConsultaSearch(sql);
        QCOMPARE(c.ValorDevuelto.toString(), QString("V300"));
    }

    // "Nuevo" starts the program that keeps the table; one not installed here is said so plainly.
    void newRecordProgramNotInstalled() {
        setCarpetaPrograma(dir.path());
        // A failed check returns from the test at once; the guard puts the program folder back on
        // that path as well.
        auto volver = qScopeGuard([] { setCarpetaPrograma(QString()); });
        // The click leaves the window unanswered, so the hook then cancels it and the search ends.
        resp.lista = [](Lib_FrmCons3& f) { f.CmdNuevo_Click(); };
        gConsulta().ConsultaSearch("SELECT RAZON_SOCIAL, CODIGO FROM VT_CLIENTES");
        // Exactly one message: neither the query nor the cancelling of the window may add another.
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt,
                 "No se pudo iniciar el programa " + QDir(dir.path()).filePath("TORBANEX") +
                     "\r\nNo está instalado en este equipo: verifique que esté instalado en la carpeta del sistema.");
        QCOMPARE(msgbox::shown().first().title, QString("Atencion"));
    }

    void cancelLeavesNoValues() {
        Lib_ClsCons3& c = gConsulta();
        c.CampoDevuelto = "IDVENDEDOR";
        c.ConsultaSearch("SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES");
        QCOMPARE(c.ValorDevuelto.toString(), QString());
        // Cancelled is told apart from accepted by Valores having no value at all. Code that
        // dereferences it must know the window was accepted.
        QVERIFY(!c.Valores.has_value());
        QVERIFY(c.Cantidades.has_value());
    }

    void f5NarrowsAndNewSearchGoesBack() {
        Lib_ClsCons3& c = gConsulta();
        // Copied out while the window is open, because only the window knows the narrowed query.
        // The call is synchronous, so the reference held by the answer stays valid.
        QString f5;
        resp.lista = [&](Lib_FrmCons3& f) {
            // Lower case on purpose of the match ignoring case, and with an apostrophe that must
            // be doubled in the query.
            f.CmbSearch.at(0)->setEditText("lucas o'b");
            f.NuevaBusquedaF5(0);
            f5 = f.sql;
            QCOMPARE(filas(f.ListView1), QStringList{"Lucas O'Brien"});
            // Goes back to the query the window opened with, so all three rows must be there
            // again.
            f.CmdNueva_Click();
            QCOMPARE(f.ListView1->topLevelItemCount(), 3);
            elegir(f, 0);
            f.CmdAceptar_Click();
        };
        c.CampoDevuelto = "NOMBRE";
        c.ConsultaSearch("SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE");
        // The filter is placed before the ORDER BY. The two blanks at the end are part of the
        // expected text, so changing how the window joins its pieces breaks this comparison.
        QCOMPARE(f5,
                 QString("SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES  where NOMBRE like 'lucas o''b%' ORDER BY NOMBRE  "));
        QCOMPARE(c.ValorDevuelto.toString(), QString("Laura Perez")); // the query's own order is kept
    }

    void marksAndChecks() {
        Lib_ClsCons3& c = gConsulta();
        resp.lista = [](Lib_FrmCons3& f) {
            // The service unticks what the defaults ticked before the window shows.
            for (int i = 0; i < 3; ++i) QCOMPARE(f.ListView1->topLevelItem(i)->checkState(0), Qt::Unchecked);
            f.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
            // Row 0 was ticked by hand, so the inversion leaves it clear and ticks the other two,
            // which gives the keys 2 and 3.
            f.CmdTodos_Click(); // inverts every tick
            f.CmdAceptar_Click();
        };
        c.Checks = true;
        c.CampoDevuelto = "IDVENDEDOR";
        // The last argument names the rows to be ticked by default; key 1 is passed to show that
        // the window nevertheless opens with nothing ticked.
        c.ConsultaSearch("SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY IDVENDEDOR", nullptr, QString(), nullptr,
                         nullptr, QString(), false, "   1");
        QCOMPARE(*c.Valores, (QStringList{"   2", "   3"}));
        QVERIFY(!c.Checks);
    }

    void nullCellsShowEmptyAndKeysTypeAsTyped() {
        resp.lista = [](Lib_FrmCons3& f) {
            QCOMPARE(msgbox::shown().size(), 0); // no error box per null cell
            // IndiceColumna() counts columns from 1 while text() counts from 0, hence the minus
            // one when the cell is read.
            const int precio = f.IndiceColumna("PRECIO1");
            // The query is plain text, so no suspended filter is added and LAT020 is listed. By
            // code it comes second, after DES010.
            QCOMPARE(f.ListView1->topLevelItem(1)->text(0), QString("LAT020"));
            QCOMPARE(f.ListView1->topLevelItem(1)->text(precio - 1), QString());
            // This answer runs before the window is up, so the keys are sent straight to the list
            // instead of to whatever has the focus.
            f.ListView1->setFocus();
            // The keypad modifier must not turn the digit into something else: both keys have to
            // end up in the search box as typed, in order.
            QTest::keyClick(f.ListView1, Qt::Key_1, Qt::KeypadModifier);
            QTest::keyClick(f.ListView1, Qt::Key_A);
            QCOMPARE(f.CmbSearch.at(0)->currentText(), QString("1a"));
            f.CmdCancelar_Click();
        };
        gConsulta().ConsultaSearch("SELECT IDARTICULO, DESCRIPCION, PRECIO1 FROM VT_MA_ARTICULOS ORDER BY IDARTICULO");
    }

    void missingStockReportIsBound() {
        resp.lista = [](Lib_FrmCons3& f) {
            // By code the first article is DES010, the one the stored report must name.
            elegir(f, 0);
            // The cell is changed to a text with an apostrophe. If it reached the INSERT as part
            // of the statement, the quote would end the literal and the report would fail.
            f.ListView1->currentItem()->setText(1, "Martillo 5'");
            // The report asks before it writes, so the Yes has to be prepared first.
            msgbox::scriptAnswers({vbYes});
            QVERIFY(f.ReportarFaltante());
            f.CmdCancelar_Click();
        };
        // Set before the search, because the report stores the logged-in user in its Usuario
        // column.
        session().gUsuarioLogeado = "ADMIN";
        gConsulta().ConsultaSearch("SELECT IDARTICULO, DESCRIPCION FROM VT_MA_ARTICULOS ORDER BY IDARTICULO");
        const auto r = company.rows("SELECT IdArticulo, Descripcion, Usuario FROM V_MV_FALTANTES");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().value(0).toString(), QString("DES010"));
        QCOMPARE(r.first().value(1).toString(), QString("Martillo 5'"));
        QCOMPARE(r.first().value(2).toString(), QString("ADMIN"));
    }

    void savedWidthsAreApplied() {
        // Saved under the table name in lower case and found for a query that writes it in upper
        // case. Fifteen saved units make one pixel: 1500 gives 100 and 3000 gives 200.
        QVERIFY(GrabarAnchosColumnas("v_ta_vendedores", "1500|3000|"));
        resp.lista = [](Lib_FrmCons3& f) {
            QCOMPARE(f.ListView1->columnWidth(0), 100);
            QCOMPARE(f.ListView1->columnWidth(1), 200);
            f.CmdCancelar_Click();
        };
        gConsulta().ConsultaSearch("SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES");
    }

    // ---- the list window reads its rows a page at a time ----
    // 250 salespeople V001..V250, whose names repeat in pairs ("Vendedor 000".."Vendedor 124"), so
    // an order by name has ties at the page ends.
    void vendedoresDePaginas() {
        // Replaces the three sellers from init(), which would otherwise add to the totals and come
        // first by key.
        company.clear({"V_TA_VENDEDORES"});
        QStringList valores;
        // The name number is i % 125, so V001 and V126 share Vendedor 001, while V125 and V250
        // both get 000. That makes 125 names with two rows each.
        for (int i = 1; i <= 250; ++i)
            valores << QString("('V%1', 'Vendedor %2')").arg(i, 3, 10, QChar('0')).arg(i % 125, 3, 10, QChar('0'));
        QVERIFY(company.exec("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES " + valores.join(",")));
    }

    // clang-format off
    void pagedLoad_data() {
        QTest::addColumn<QString>("sql");
        // Must be unique in the result. For the queries that start with the name it is column 1,
        // as column 0 repeats each text.
        QTest::addColumn<int>("clave");        // column that tells the rows apart
        // A page is 100 rows, so this is the smaller of 100 and the total, except where the query
        // cannot be paged.
        QTest::addColumn<int>("alCargar");     // rows right after the load
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("primero");  // first and last row of the whole list, column 0
        QTest::addColumn<QString>("ultimo");
        QTest::newRow("own order") << "SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES ORDER BY IDVENDEDOR DESC"
                                   << 0 << 100 << 250 << "V250" << "V001";
        // An order by name alone does not fix which row of a pair comes first; paging still has to
        // bring each row exactly once.
        QTest::newRow("own order with ties") << "SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES with(nolock) ORDER BY NOMBRE"
                                             << 1 << 100 << 250 << "Vendedor 000" << "Vendedor 124";
        // Without an ORDER BY the rows come sorted by the first column, and the pages have to
        // follow that same sort.
        QTest::newRow("the list's sort") << "SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES WHERE IDVENDEDOR <> ''"
                                         << 1 << 100 << 250 << "Vendedor 000" << "Vendedor 124";
        // The limit applies to the whole result, not to each page: 100 rows first, then only 50
        // more.
        QTest::newRow("row limit across pages") << "SELECT TOP 150 IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY IDVENDEDOR"
                                                << 0 << 100 << 150 << "V001" << "V150";
        // The limit is smaller than a page, so the first read already brings everything and
        // nothing may be reported as left.
        QTest::newRow("row limit of one page") << "SELECT TOP 30 IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY IDVENDEDOR"
                                               << 0 << 30 << 30 << "V001" << "V030";
        // Grouping turns 250 rows into 125, read as 100 and 25. Paging has to work on the grouped
        // rows, not on those of the table.
        QTest::newRow("distinct grouped") << "SELECT DISTINCT NOMBRE, COUNT(*) AS N FROM V_TA_VENDEDORES GROUP BY NOMBRE ORDER BY NOMBRE DESC"
                                          << 0 << 100 << 125 << "Vendedor 124" << "Vendedor 000";
        QTest::newRow("a union is read whole")
            << "SELECT IDVENDEDOR FROM V_TA_VENDEDORES WHERE IDVENDEDOR < 'V200' UNION SELECT IDVENDEDOR FROM V_TA_VENDEDORES WHERE IDVENDEDOR >= 'V200'"
            << 0 << 250 << 250 << "V001" << "V250";
    }
    // clang-format on
    void pagedLoad() {
        QFETCH(QString, sql);
        QFETCH(int, clave);
        QFETCH(int, alCargar);
        QFETCH(int, total);
        QFETCH(QString, primero);
        QFETCH(QString, ultimo);
        vendedoresDePaginas();
        // The checks are inside the answer; if the window never appeared they would all be
        // skipped, and this flag makes that a failure.
        bool visto = false;
        // The load reads its first page once (a sort of the whole result on a large table).
        QStringList paginas;
        // Counts reads of the first page only. A FETCH NEXT 0 brings no rows, so it is not counted
        // as a read.
        db::setBatchObserver([&](const QString& q) {
            if (q.contains(" OFFSET 0 ROWS FETCH NEXT ") && !q.contains(" FETCH NEXT 0 ")) paginas << q;
        });
        resp.lista = [&](Lib_FrmCons3& f) {
            visto = true;
            // Taken off before the rest of the pages are read, so that only the load is counted.
            db::setBatchObserver({});
            // At most one, not exactly one, because a result that is read whole sends no page
            // query.
            QVERIFY2(paginas.size() <= 1, qPrintable(paginas.join("\n")));
            QCOMPARE(f.ListView1->topLevelItemCount(), alCargar);
            // Rows must be reported as left precisely when the load brought fewer than the total.
            // A full first page with nothing behind it would not count.
            QCOMPARE(f.quedanFilas(), alCargar < total);
            f.leerTodo();
            QCOMPARE(f.ListView1->topLevelItemCount(), total);
            // Together with the row count this rules out both a repeated and a skipped row, since
            // one would hide the other in the count alone.
            QCOMPARE(claves(f.ListView1, clave).size(), total);
            QCOMPARE(f.ListView1->topLevelItem(0)->text(0), primero);
            QCOMPARE(f.ListView1->topLevelItem(total - 1)->text(0), ultimo);
            f.CmdCancelar_Click();
        };
        gConsulta().ConsultaSearch(sql);
        // Repeated for the case where no window came: the observer refers to a local list and must
        // not outlive this test.
        db::setBatchObserver({});
        QVERIFY(visto);
        QCOMPARE(msgbox::shown().size(), 0);
    }

    void pagedChooseMarksAndNarrow() {
        vendedoresDePaginas();
        Lib_ClsCons3& c = gConsulta();
        const QString sql = "SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES ORDER BY IDVENDEDOR";

        // A row beyond the first page: the type-ahead reads on until it finds it.
        resp.lista = [](Lib_FrmCons3& f) {
            QCOMPARE(f.ListView1->topLevelItemCount(), 100);
            // V150 is on the second page, so the search reads one more page and stops there, with
            // 200 of the 250 rows loaded.
            f.CmbSearch.at(0)->setEditText("v15");
            QCOMPARE(f.ListView1->currentItem()->text(0), QString("V150"));
            QCOMPARE(f.ListView1->topLevelItemCount(), 200); // the third page is not needed for it
            f.CmdAceptar_Click();
        };
        c.CampoDevuelto = "NOMBRE";
        c.ConsultaSearch(sql);
        // 150 % 125 is 25, so the row chosen by its key brings back the name with 025.
        QCOMPARE(c.ValorDevuelto.toString(), QString("Vendedor 025"));

        // Ticks stay on rows of earlier pages, and rows read later do not come ticked by the
        // defaults the service took back.
        resp.lista = [](Lib_FrmCons3& f) {
            fila(f.ListView1, "V001")->setCheckState(0, Qt::Checked);
            // Brings rows 101 to 200. V180, named as a default tick in the call, is among them and
            // must arrive clear, as the defaults were taken back before the window showed.
            QVERIFY(f.leerPagina());
            QCOMPARE(fila(f.ListView1, "V180")->checkState(0), Qt::Unchecked);
            fila(f.ListView1, "V150")->setCheckState(0, Qt::Checked);
            f.leerTodo();
            QCOMPARE(fila(f.ListView1, "V001")->checkState(0), Qt::Checked);
            f.CmdAceptar_Click();
        };
        c.Checks = true;
        c.CampoDevuelto = "IDVENDEDOR";
        c.ConsultaSearch(sql, nullptr, QString(), nullptr, nullptr, QString(), false, "V180");
        // One tick was set on each of the first two pages; both survive the later reads and come
        // back in list order.
        QCOMPARE(*c.Valores, (QStringList{"V001", "V150"}));

        // "&Marcar" inverts every row of the result, also those not read yet.
        resp.lista = [](Lib_FrmCons3& f) {
            QVERIFY(f.quedanFilas());
            fila(f.ListView1, "V002")->setCheckState(0, Qt::Checked);
            // Inverting has to read the remaining pages first. With V002 ticked beforehand the
            // result is 250 less one, and V250 as the last value shows that the final page was
            // included.
            f.CmdTodos_Click();
            f.CmdAceptar_Click();
        };
        c.Checks = true;
        c.CampoDevuelto = "IDVENDEDOR";
        c.ConsultaSearch(sql);
        QCOMPARE(c.Valores->size(), 249);
        QVERIFY(!c.Valores->contains("V002"));
        QCOMPARE(c.Valores->last(), QString("V250"));

        // F5 narrows to a result that is paged again; a new search goes back to the first query.
        resp.lista = [](Lib_FrmCons3& f) {
            // Box 1 belongs to the second column, the name, so both narrowed searches filter on
            // NOMBRE.
            f.CmbSearch.at(1)->setEditText("vendedor 0");
            f.NuevaBusquedaF5(1);
            QCOMPARE(f.ListView1->topLevelItemCount(), 100);
            f.leerTodo();
            QCOMPARE(f.ListView1->topLevelItemCount(), 200); // names 000 to 099, two rows each
            QCOMPARE(claves(f.ListView1, 0).size(), 200);
            f.CmbSearch.at(1)->setEditText("vendedor 01");
            f.NuevaBusquedaF5(1);
            // Names 010 to 019 with two rows each give 20, which fits in one page.
            QCOMPARE(filas(f.ListView1).size(), 20);
            QVERIFY(!f.quedanFilas());
            // Two searches were made by now, and a single click returns to the original query, not
            // to the one before.
            f.CmdNueva_Click();
            QCOMPARE(f.ListView1->topLevelItemCount(), 100);
            QVERIFY(f.quedanFilas());
            f.CmdCancelar_Click();
        };
        c.ConsultaSearch(sql);
    }

    void pagedSortByHeaderReadsEveryRow() {
        vendedoresDePaginas();
        resp.lista = [](Lib_FrmCons3& f) {
            // Sorting only the 100 loaded rows would put V100 on top. V250 comes first only if
            // every page is read before the sort.
            f.ListView1_ColumnClick(0); // ascending was the order: the first click sorts descending
            QCOMPARE(f.ListView1->topLevelItemCount(), 250);
            QCOMPARE(f.ListView1->topLevelItem(0)->text(0), QString("V250"));
            f.CmdCancelar_Click();
        };
        gConsulta().ConsultaSearch("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES");
    }

    // F5 in the list window narrows the accounts by the start of a name or a code; on a large
    // company that test must seek an index (case ignored) on both backends, not read every account.
    // clang-format off
    void prefixSearchOnAccountsReadsIndex_data() {
        // Number of the search box, which is also the column of the customers mask: 0 is the name,
        // 1 the code.
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("columna");   // the table column the range must seek
        QTest::newRow("name") << 0 << "DESCRIPCION";
        QTest::newRow("code") << 1 << "CODIGO";
    }
    // clang-format on
    void prefixSearchOnAccountsReadsIndex() {
        QFETCH(int, caja);
        QFETCH(QString, columna);
        QString narrowed;
        resp.lista = [&](Lib_FrmCons3& f) {
            f.CmbSearch.at(caja)->setEditText("Ab");
            f.NuevaBusquedaF5(caja);
            // Kept before the window closes, since the plan is asked for outside it, on the same
            // text the clerk's F5 would run.
            narrowed = f.sql;
            f.CmdCancelar_Click();
        };
        gConsulta().ConsultaSearch("VT_CLIENTES");
        QVERIFY(narrowed.contains(" like 'Ab%'"));
        db::Connection& cn = session().gDB->gCnn();
        const bool pg = cn.backend() == db::Backend::PostgreSQL;
        // On a table this small PostgreSQL would prefer to read it whole even with a usable index.
        // With that choice discouraged, the plan shows whether the index can serve the search.
        if (pg) cn.executeNative("SET enable_seqscan = off");
        // The plan must be asked for the translated statement, because executeNative() sends its
        // text to the backend as given.
        const QString native = cn.rewrite(narrowed).value(0);
        auto rs = cn.executeNative((pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + native);
        QStringList plan;
        // The plan text is in the last column on both: SQLite puts its detail there, and
        // PostgreSQL returns a single column.
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) plan << rs->value(rs->fieldCount() - 1).toString();
        // The connection is the session's own, so the setting would otherwise stay on for the
        // statements that follow.
        if (pg) cn.executeNative("RESET enable_seqscan");
        bool busca = false;
        // One line of the plan must show a range with a lower bound on the column. Merely naming
        // an index is not enough, since an index can also be read from end to end.
        for (const QString& l : plan) {
            if (pg) busca |= l.contains("Index Cond") && l.contains(columna) && l.contains(">=");
            else busca |= l.contains("INDEX") && l.contains(columna + ">?");
        }
        QVERIFY2(busca, qPrintable(native + "\n" + plan.join("\n")));
    }

    // Ticking a node ticks its whole branch, however deep.
    void treeTickReachesDeepNodes() {
        // Each code extends the one before by one digit, giving a branch eight levels deep, with 2
        // as a separate branch that must stay clear.
        company.exec("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('1','a'),('12','b'),('123','c'),('1234','d'),"
                     "('12345','e'),('123456','f'),('1234567','g'),('12345678','h'),('2','i')");
        resp.arbol = [](Lib_FrmCons3Tree& t) {
            QCOMPARE(t.nodo("12345678")->parent(), t.nodo("1234567"));
            t.nodo("1")->setCheckState(0, Qt::Checked);
            QCOMPARE(t.nodo("12345678")->checkState(0), Qt::Checked);
            QCOMPARE(t.nodo("2")->checkState(0), Qt::Unchecked);
            // Clearing a node goes down its branch but not up, so 1 stays ticked while everything
            // from 12 on is cleared. Only 1 is returned.
            t.nodo("12")->setCheckState(0, Qt::Unchecked);
            QCOMPARE(t.nodo("12345678")->checkState(0), Qt::Unchecked);
            QCOMPARE(t.nodo("1")->checkState(0), Qt::Checked);
            t.CmdAceptar_Click();
        };
        Lib_ClsCons3& c = gConsulta();
        c.Checks = true;
        c.CampoDevuelto = "CODIGO";
        // The argument true after the empty statement asks for the tree window in place of the
        // list.
        c.ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO", nullptr, QString(), nullptr, nullptr,
                         QString(), true);
        QCOMPARE(*c.Valores, QStringList{"1"});
    }

    void menuOptions() {
        resp.lista = [](Lib_FrmCons3& f) {
            QCOMPARE(f.ListView1->headerItem()->text(0), QString("Elegir"));
            QCOMPARE(filas(f.ListView1), (QStringList{"Uno", "Dos", "Tres"}));
            // The options do not come from a query, so there is nothing to search anew and the
            // button is hidden.
            QVERIFY(f.CmdNueva->isHidden());
            elegir(f, 1);
            f.CmdAceptar_Click();
        };
        QCOMPARE(gConsulta().MenuOpciones("Elegir", {"Uno", "Dos", "Tres"}), QString("Dos"));
        resp.lista = [](Lib_FrmCons3& f) { f.CmdAceptar_Click(); };
        // The first character of each option is its starting tick, 1 or 0, and is not part of the
        // text: accepting at once returns Uno.
        gConsulta().CheckOpciones("Marcar", nullptr, {"1Uno", "0Dos"});
        QCOMPARE(*gConsulta().Valores, QStringList{"Uno"});
        // A text no option begins with and Enter: nothing chosen, and no query to ask.
        resp.lista = [](Lib_FrmCons3& f) {
            f.CmbSearch.at(0)->setEditText("x");
            // Does what Enter does in the search box. In a consult it would ask the server, but
            // here there is no query, so the window has to end without a choice or a message.
            f.AceptarBusqueda(0);
        };
        QCOMPARE(gConsulta().MenuOpciones("Elegir", {"Uno", "Dos"}), QString());
        QCOMPARE(msgbox::shown().size(), 0);
    }

    // ---- the tree window ----
    void familiesTree() {
        // Each level adds two digits, so the parent of 010101 is found by its leading 0101.
        company.exec("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('01','Herramientas'),('0101','Manuales'),"
                     "('010101','Martillos'),('02','Pinturas'),('0201','Latex')");
        resp.arbol = [](Lib_FrmCons3Tree& t) {
            // The only top-level item is a heading, not a record; the families hang from it, and
            // it does not appear among the returned values.
            QCOMPARE(t.TreeV->topLevelItemCount(), 1);
            QTreeWidgetItem* raiz = t.TreeV->topLevelItem(0);
            QCOMPARE(raiz->text(0), QString("Consulta..."));
            QCOMPARE(raiz->childCount(), 2);
            QCOMPARE(t.nodo("010101")->parent(), t.nodo("0101"));
            QCOMPARE(t.nodo("0101")->parent(), t.nodo("01"));
            QCOMPARE(t.nodo("0201")->parent(), t.nodo("02"));
            // Ticking a node ticks its whole branch.
            t.nodo("01")->setCheckState(0, Qt::Checked);
            QCOMPARE(t.nodo("010101")->checkState(0), Qt::Checked);
            t.CmdAceptar_Click();
        };
        Lib_ClsCons3& c = gConsulta();
        c.Checks = true;
        c.CampoDevuelto = "IDFAMILIA";
        c.ConsultaSearch("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS", nullptr, QString(), nullptr, nullptr, QString(),
                         true);
        // Ticking 01 reaches its child and grandchild, and the values come in tree order. Nothing
        // from branch 02 may appear.
        QCOMPARE(*c.Valores, (QStringList{"01", "0101", "010101"}));
    }

    void codeTreeAndLookup() {
        company.exec(
            "INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('1','Adm'),('11','Conta'),('12','Sist'),('2','Com'),('21','Ventas')");
        // Code 9 has no shorter code to hang from, so its node goes directly under the heading.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo, PideVencimiento) VALUES ('9','Solo cuenta',0,0)");
        resp.arbol = [](Lib_FrmCons3Tree& t) {
            QCOMPARE(t.nodo("11")->parent(), t.nodo("1"));
            QCOMPARE(t.nodo("12")->parent(), t.nodo("1"));
            QCOMPARE(t.nodo("21")->parent(), t.nodo("2"));
            QCOMPARE(t.nodo("9")->parent(), t.TreeV->topLevelItem(0));
            // The search compares the start of the description, ignoring case: "vent" finds
            // Ventas, whose code is 21.
            t.BuscarNodo("vent");
            QCOMPARE(t.TreeV->currentItem(), t.nodo("21"));
            // Without ticks the current node is the choice, so this replaces the one the search
            // left.
            t.TreeV->setCurrentItem(t.nodo("9"));
            t.CmdAceptar_Click();
        };
        Lib_ClsCons3& c = gConsulta();
        c.CampoDevuelto = "CODIGO";
        c.ConsultaSearch(
            "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO UNION ALL SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY 1", nullptr,
            QString(), nullptr, nullptr, QString(), true);
        QCOMPARE(c.ValorDevuelto.toString(), QString("9")); // found among the accounts

        // A text no node begins with leaves no node chosen: Accept takes nothing.
        resp.arbol = [](Lib_FrmCons3Tree& t) {
            t.BuscarNodo("vent");
            // The earlier search left node 21 current. A failed search has to clear that, or
            // Accept would return a record the text does not match.
            t.BuscarNodo("ventanas");
            QVERIFY(!t.TreeV->currentItem());
            t.CmdAceptar_Click();
        };
        c.CampoDevuelto = "CODIGO";
        c.ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY 1", nullptr, QString(), nullptr, nullptr,
                         QString(), true);
        QCOMPARE(c.ValorDevuelto.toString(), QString());
    }

    // ---- builders ----
    // clang-format off
    void tableLookupRules_data() {
        // The four texts are passed by reference and filled by the call; the table name too may be
        // replaced, which is why it has its own expected column.
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("tablaDespues");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("extra");
        QTest::newRow("banks upper case") << "V_TA_BANCOS" << "V_TA_BANCOS" << "DESCRIPCION" << "IDBANCO" << "";
        // The key names follow no single rule: Cajas keeps its final S in IDCajas, while Tecnicos
        // loses it in IDTecnico. A general rule for plurals would break one of them.
        QTest::newRow("tills") << "V_TA_Cajas" << "V_TA_Cajas" << "DESCRIPCION" << "IDCajas" << "";
        QTest::newRow("technicians") << "V_TA_Tecnicos" << "V_TA_Tecnicos" << "NOMBRE" << "IDTecnico" << "";
        QTest::newRow("areas keep S") << "P_TA_Areas" << "P_TA_Areas" << "Descripcion" << "IDAreas" << "";
        QTest::newRow("groups") << "P_TA_Grupos" << "P_TA_Grupos" << "Descripcion" << "IDGrupo" << "";
        QTest::newRow("functions") << "P_TA_Funciones" << "P_TA_Funciones" << "DESCRIPCION" << "IDFunciones" << "";
        // Here the table itself changes: the caller gets VT_TA_Cpte back and must use that name
        // from then on.
        QTest::newRow("vouchers") << "TA_COMPROBANTES" << "VT_TA_Cpte" << "Descripcion" << "Codigo" << "";
        QTest::newRow("customers master") << "MA_CLIENTES" << "MA_CLIENTES" << "Razon_Social" << "Codigo" << "Codigo_sucursal";
        QTest::newRow("contacts master") << "MA_CONTACTOS" << "MA_CONTACTOS" << "Razon_Social" << "Codigo" << "Razon_Social";
        QTest::newRow("accounts") << "MA_CUENTAS" << "MA_CUENTAS" << "Descripcion" << "Codigo" << "Descripcion";
        QTest::newRow("kinds") << "TA_TipoArticulo" << "TA_TipoArticulo" << "DESCRIPCION" << "IDTIPO" << "";
        QTest::newRow("articles") << "V_MA_ARTICULOS" << "V_MA_ARTICULOS" << "DESCRIPCION" << "IDARTICULO" << "DESCRIPCION";
        QTest::newRow("postal codes") << "ta_codigospostales" << "ta_codigospostales" << "LOCALIDAD" << "cp" << "LOCALIDAD";
        // A SELECT in place of a table name has no entry to look up, so the three names stay as
        // the caller passed them.
        QTest::newRow("a select keeps the caller's") << "SELECT ZONA FROM X" << "SELECT ZONA FROM X" << "d" << "k" << "e";
    }
    // clang-format on
    void tableLookupRules() {
        QFETCH(QString, tabla);
        QFETCH(QString, tablaDespues);
        QFETCH(QString, desc);
        QFETCH(QString, clave);
        QFETCH(QString, extra);
        QFile::remove(RutaMascaraConsultas()); // without the file and without asking: names only
        // Marker values, so that a name the call left alone can be told from one it emptied: most
        // rows expect the third to come back blank.
        QString d = "d", k = "k", e = "e", cond;
        ConsultaTabla(tabla, d, k, e, false, cond);
        QCOMPARE(tabla, tablaDespues);
        QCOMPARE(d, desc);
        QCOMPARE(k, clave);
        QCOMPARE(e, extra);
        QVERIFY(resp.sqlVistas.isEmpty());
    }

    void tableLookupConsults() {
        company.exec("INSERT INTO ta_codigospostales (cp, Localidad, idProvincia) VALUES ('1828', 'Banfield', '   1')");
        resp.lista = [](Lib_FrmCons3& f) {
            elegir(f, 0);
            f.CmdAceptar_Click();
        };
        QString t = "ta_codigospostales", d, k, e, cond;
        ConsultaTabla(t, d, k, e, true, cond);
        // With asking turned on, the same arguments come back holding the chosen row's values, not
        // the names of its columns.
        QCOMPARE(k, QString("1828"));
        QCOMPARE(e, QString("Banfield"));
        // Cancelled: empty texts.
        resp.lista = {};
        // The arguments still hold the values of the first call. Cancelling must empty them, or
        // the caller would take the old row for a new choice.
        ConsultaTabla(t, d, k, e, true, cond);
        QCOMPARE(k, QString());
        QCOMPARE(e, QString());
    }

    // clang-format off
    void quickSearchTexts_data() {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("esperado");
        // Customers are searched by name or document number. The parentheses keep the OR together,
        // or the filter added after it would bind only to the second half.
        QTest::newRow("customers") << "VT_CLIENTES" << "ab" << ""
            << "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)  WHERE (RAZON_SOCIAL LIKE '%ab%' OR NUMERO_DOCUMENTO LIKE '%ab%')  AND Dada_De_Baja = 0";
        // An empty text adds no LIKE. The zone joins the Dada_De_Baja filter here, unlike in the
        // suppliers' row below.
        QTest::newRow("customers with zone") << "VT_CLIENTES" << "" << "Zona = '3'"
            << "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)   WHERE Zona = '3' and Dada_De_Baja = 0";
        // For suppliers the caller's condition takes the place of the Dada_De_Baja filter, which
        // appears only when no condition is given.
        QTest::newRow("suppliers keep the condition") << "VT_PROVEEDORES" << "x" << "Zona = '3'"
            << "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock) WHERE RAZON_SOCIAL LIKE '%x%' AND Zona = '3'";
        QTest::newRow("apostrophe doubled") << "VT_PROVEEDORES" << "O'Brien" << ""
            << "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock) WHERE RAZON_SOCIAL LIKE '%O''Brien%' AND Dada_De_Baja = 0";
        // Articles match from the start of the description, where customers, suppliers and sellers
        // match anywhere in it.
        QTest::newRow("articles at the start") << "V_MA_ARTICULOS" << "tor" << ""
            << "SELECT top 1000 VT_MA_ARTICULOS.DESCRIPCION,VT_MA_ARTICULOS.IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE VT_MA_ARTICULOS.DESCRIPCION LIKE 'tor%' ";
        // The deposit condition goes into the join and not into the WHERE. In the WHERE it would
        // drop the articles that have no stock row in that deposit.
        QTest::newRow("stock query") << "STK_MA_ARTICULOS" << "mar" << "(DEPOSITO = '   1')"
            << "SELECT TOP 1000 A.DESCRIPCION,A.IDARTICULO,S.IdDeposito AS Deposito FROM V_MA_ARTICULOS A WITH(NOLOCK)  LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo AND (S.IdDeposito = '   1') WHERE A.DESCRIPCION LIKE 'mar%'";
        QTest::newRow("sellers") << "V_TA_VENDEDORES" << "lu" << ""
            << "SELECT top 1000 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES with(nolock)    WHERE NOMBRE LIKE '%lu%'";
    }
    // clang-format on
    void quickSearchTexts() {
        QFETCH(QString, tabla);
        QFETCH(QString, texto);
        QFETCH(QString, where);
        QFETCH(QString, esperado);
        session().gTituloClientes = "110301";
        // A leftover value, to show that cancelling empties the result and does not just leave it
        // untouched.
        QString resultado = "previo";
        const QString antes = tabla;
        SubConsultaLike(tabla, texto, resultado, false, false, where);
        // What the window got (the service renames the article view in a text without stock).
        QCOMPARE(gConsulta().ultimaSql(), esperado);
        QCOMPARE(resultado, QString()); // cancelled
        // The service uses another view name for articles inside the query, but the caller's
        // variable must keep the name it came with.
        QCOMPARE(tabla, antes);
        // The text ran on this backend.
        QVERIFY2(session().gDB->gCnn().errors().isEmpty(),
                 qPrintable(session().gDB->gCnn().errors().isEmpty() ? QString()
                                                                     : session().gDB->gCnn().errors().first().description));
    }

    // The contains-match follows the setting as the session loaded it at start-up, whatever the
    // store says by now; the list window is handed the same value for its F5.
    // clang-format off
    void likeSearchFollowsTheLoadedSetting_data() {
        // The loaded and the stored value are opposite in both rows, so reading the wrong one
        // fails either way.
        QTest::addColumn<bool>("cargado");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("like");
        QTest::addColumn<QString>("textoDespues");
        // With the setting on, blanks become wildcards and the match may start anywhere: "tor roj"
        // turns into '%tor%roj%', and the caller's text is changed as well.
        QTest::newRow("loaded on, store says NO") << true << "NO" << "LIKE '%tor%roj%'" << "tor%roj";
        QTest::newRow("loaded off, store says SI") << false << "SI" << "LIKE 'tor roj%'" << "tor roj";
    }
    // clang-format on
    void likeSearchFollowsTheLoadedSetting() {
        QFETCH(bool, cargado);
        QFETCH(QString, guardado);
        QFETCH(QString, like);
        QFETCH(QString, textoDespues);
        put("UsaConsultaLIKE", guardado);
        session().gUsaConsultaLike = cargado;
        // The session is shared by the tests, so the flag must go back to false even when a check
        // below fails.
        const auto restaurar = qScopeGuard([] { session().gUsaConsultaLike = false; });
        ResetConsulta();
        // Optional, so that a window that never came is not mistaken for one that was handed
        // false.
        std::optional<bool> ventana; // what the list window was handed for its F5
        resp.lista = [&](Lib_FrmCons3& f) { ventana = f.CfgUsaConsultaLIKE; };
        QString tabla = "V_MA_ARTICULOS", texto = "tor roj", resultado;
        SubConsultaLike(tabla, texto, resultado, false, false, QString());
        QVERIFY2(gConsulta().ultimaSql().contains(like), qPrintable(gConsulta().ultimaSql()));
        QCOMPARE(texto, textoDespues);
        QVERIFY(ventana.has_value());
        QCOMPARE(*ventana, cargado);
    }

    void quickSearchChoosesAndSplitsRecipients() {
        company.exec("INSERT INTO MA_DESTINATARIOS (Cliente, Codigo, Sucursal, Nombre, Domicilio) VALUES "
                     "('0001', 'A15             ', '000002', 'Deposito Barracas', 'Iriarte 2300')");
        // The text "barr" is in the middle of the name, so this row is listed only because
        // recipients are matched anywhere in it.
        resp.lista = [](Lib_FrmCons3& f) {
            QCOMPARE(f.ListView1->topLevelItemCount(), 1);
            elegir(f, 0);
            f.CmdAceptar_Click();
        };
        // The three extra results start as "x" so that each must be written: the second is
        // expected back empty, not unchanged.
        QString t = "MA_DESTINATARIOS", texto = "barr", r, d1 = "x", d2 = "x", d3 = "x";
        SubConsultaLike(t, texto, r, false, false, QString(), &d1, &d2, &d3);
        // Placed after the search, so the query and the window are still exercised on both
        // backends and only the comparison of the split parts is skipped.
        if (tvtest::backend() == db::Backend::PostgreSQL)
            QSKIP("the key is split by position and PostgreSQL drops the code's trailing blanks when it joins the texts");
        QCOMPARE(r, QString("A15"));
        QCOMPARE(d1, QString("000002"));
        QCOMPARE(d2, QString());
        QCOMPARE(d3, QString("0001"));
    }

    // clang-format off
    void gridQuery_data() {
        QTest::addColumn<bool>("archivo");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("vistaDespues");
        // Without the mask file there is nothing to build from, and the view's name comes back as
        // the query.
        QTest::newRow("no mask file") << false << "VT_CLIENTES" << "CtaCodigo" << "VT_CLIENTES" << "VT_CLIENTES";
        // The key is not among the mask's columns, so it is added at the end, and it also replaces
        // the mask's order.
        QTest::newRow("customers") << true << "VT_CLIENTES" << "CtaCodigo"
            << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO,CtaCodigo FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY CtaCodigo" << "VT_CLIENTES";
        // The key is already in the list, in other letter case, so it is not added again; the
        // order still uses the name as the caller wrote it.
        QTest::newRow("key inside the list") << true << "VT_CLIENTES" << "Codigo"
            << "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY Codigo" << "VT_CLIENTES";
        // With an empty key the column ID is added and no ORDER BY is written. The caller's view
        // name is replaced as well, which vistaDespues checks.
        QTest::newRow("articles") << true << "v_ma_articulos" << ""
            << "SELECT TOP 1000 DESCRIPCION,IDARTICULO,ID FROM VT_MA_ARTICULOS with(nolock)  WHERE SUSPENDIDO = 0" << "VT_MA_ARTICULOS";
        QTest::newRow("probe") << true << "V_TA_Rubros" << ""
            << "SELECT TOP 1000 IDRubro,DESCRIPCION,pesable,DESCRIPCION FROM V_TA_Rubros ORDER BY DESCRIPCION" << "V_TA_Rubros";
        // This mask has no filter, so the text ends after the table hint with no WHERE.
        QTest::newRow("mask without key") << true << "V_TA_VENDEDORES" << ""
            << "SELECT TOP 1000 NOMBRE,IDVENDEDOR,ID FROM V_TA_VENDEDORES with(nolock) " << "V_TA_VENDEDORES";
    }
    // clang-format on
    void gridQuery() {
        QFETCH(bool, archivo);
        QFETCH(QString, vista);
        QFETCH(QString, clave);
        QFETCH(QString, esperado);
        QFETCH(QString, vistaDespues);
        // init() has just written the file, so it is deleted here for the row that needs it
        // absent.
        if (!archivo) QFile::remove(RutaMascaraConsultas());
        QCOMPARE(ArmarConsultaGrilla(vista, clave).toUpper(), esperado.toUpper());
        QCOMPARE(vista, vistaDespues);
    }
};

TV_DB_TEST(TestConsultas)

// The article query with stock: pure text.
class TestConsultaArticulos : public QObject {
    Q_OBJECT
private slots:
    void pieces() {
        // The table name is accepted with blanks around it and in any letter case.
        QVERIFY(UsaConsultaStock(" stk_ma_articulos ", "A,B"));
        // A request for DescMarca rules the stock query out even though the table is the right
        // one.
        QVERIFY(!UsaConsultaStock("STK_MA_ARTICULOS", "DESCRIPCION,DescMarca"));
        // Empty entries between commas are dropped, and a bare name gets the alias A. Names with a
        // table in front and function calls stay as they are, as the next check shows.
        QCOMPARE(CamposConsultaArticulos(",,Codigo"), QString("A.Codigo"));
        QCOMPARE(CamposConsultaArticulos("V_MA_PRECIOS.PRECIO,SUM(x)"), QString("V_MA_PRECIOS.PRECIO,SUM(x)"));
        // The deposit part is taken out of the condition and rewritten for the join, with its own
        // leading AND; the rest is left to QuitarCondicionDeposito().
        QCOMPARE(CondicionDeposito("IdRubro = 5 AND (Deposito = 2)"), QString(" AND (S.IdDeposito = 2)"));
        // The AND that joined the removed part goes too, or the remaining condition would end in a
        // loose AND.
        QCOMPARE(QuitarCondicionDeposito("IdRubro = 5 AND (Deposito = 2)"), QString("IdRubro = 5"));
        QCOMPARE(QuitarCondicionDeposito("(deposito = 2)"), QString());
        // With no closing parenthesis the end of the deposit part cannot be found, so the result
        // is empty and not a broken fragment.
        QCOMPARE(CondicionDeposito("(DEPOSITO = 2"), QString());
    }
    // clang-format off
    void wholeQuery_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("cualquierParte");
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<QString>("esperado");
        const QString campos = "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido";
        // Start shared by all the expected texts. The join follows without a WHERE, so each row
        // can add either a deposit condition to the join or the filter directly.
        const QString cabeza = "SELECT TOP 1000 A.DESCRIPCION,A.IDARTICULO,S.IdDeposito AS Deposito,"
                               "ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock,A.PuntoPedido AS PuntoPedido "
                               "FROM V_MA_ARTICULOS A WITH(NOLOCK)  LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo";
        // The condition is split in two: the deposit goes to the join as S.IdDeposito, and IdRubro
        // stays behind the LIKE in the WHERE.
        QTest::newRow("example") << "tor" << true << "(DEPOSITO = 3) AND IdRubro = 5"
            << cabeza + " AND (S.IdDeposito = 3) WHERE A.DESCRIPCION LIKE '%tor%' AND IdRubro = 5";
        // Matching anywhere also turns the blank into a wildcard. The next row has the same text
        // with the option off, and its blank stays a blank.
        QTest::newRow("no condition") << "tor roj" << true << "" << cabeza + " WHERE A.DESCRIPCION LIKE '%tor%roj%'";
        QTest::newRow("at the start") << "tor roj" << false << "" << cabeza + " WHERE A.DESCRIPCION LIKE 'tor roj%'";
        QTest::newRow("apostrophe") << "tor'roj" << false << "" << cabeza + " WHERE A.DESCRIPCION LIKE 'tor''roj%'";
    }
    // clang-format on
    void wholeQuery() {
        QFETCH(QString, texto);
        QFETCH(bool, cualquierParte);
        QFETCH(QString, condicion);
        QFETCH(QString, esperado);
        // The columns arrive with the STK_MA_ARTICULOS prefix and must leave with the alias A, in
        // the list and in the LIKE alike.
        QCOMPARE(ArmarConsultaArticulos(1000,
                                        "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido", "",
                                        "STK_MA_ARTICULOS.DESCRIPCION", texto, condicion, cualquierParte),
                 esperado);
    }
};

TV_TEST(TestConsultaArticulos)
#include "tst_consultas.moc"
