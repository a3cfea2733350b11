/*
 * Tries the column chooser first as a bare dialog and then through a real grid on a table of
 * twelve rows, checking what is shown, what is stored in TA_CONFIG_FORM and what reaches the
 * exported workbooks. Grids are set up by cargar, while entradas and titulos turn the dialog and
 * the headings into lists to compare. The table lasts for the whole class; saved choices and the
 * record of opened files are emptied before each test. File URLs go to escritorio instead of the
 * desktop.
 */
#include "common/config_fixture.h"
#include "support/escritorio.h"
#include "common/xlsx_leido.h"
#include "common/store/mostrarerror.h"
#include "controls/grid/frmcampos.h"
#include "controls/grid/tvdbgrid.h"
#include <QDesktopServices>
#include <QListWidget>
#include <QTemporaryDir>
#include <QUrl>

using tv::grid::FrmCampos;
using tv::grid::GridEngine;
using tv::grid::TvDbGrid;

namespace {
using tvtest::Escritorio;

// One text per list entry, in list order, with "+" for ticked and "-" for unticked, so a single
// comparison covers names, order and ticks.
QStringList entradas(const FrmCampos& f) {
    QStringList out;
    for (int i = 0; i < f.lista()->count(); ++i)
        out << (f.lista()->item(i)->checkState() == Qt::Checked ? "+" : "-") + f.lista()->item(i)->text();
    return out;
}
} // namespace

// The column chooser, the user's saved columns and the grid's export, on the session's database.
class TestGridColumnas : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    QTemporaryDir tmp;
    // A null value means the variable was not set, which differs from set but empty;
    // cleanupTestCase relies on that to unset it again.
    QHash<QByteArray, QByteArray> entornoAnterior;
    Escritorio escritorio;

    // The engine gets its connection, key, page size and statement before the load that uses them.
    // With 10 rows a page, the twelve rows need two pages, so a count of 12 shows that the whole
    // query is counted.
    void cargar(TvDbGrid& g, const QString& sql) {
        g.engine().setConnection(&tv::session().gDB->gCnn());
        g.engine().PrimaryKey = "ID";
        g.engine().PageSize = 10;
        g.engine().Columnas = true;
        g.engine().setSql(sql);
        g.LoadTvDBGrid();
    }
    static QStringList titulos(const TvDbGrid& g) {
        QStringList out;
        // Row 0 holds the headings; column 0 is left out.
        for (int c = 1; c < g.MsFlexGrid()->Cols(); ++c) out << g.MsFlexGrid()->TextMatrix(0, c);
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        for (const char* v : {"TMPDIR", "TEMP", "TMP"}) entornoAnterior[v] = qgetenv(v);
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        qputenv("TEMP", "1");
        qputenv("TMP", QFile::encodeName(tmp.path()));
        // From here on QDesktopServices calls the open slot of escritorio for file URLs, so an
        // export starts no spreadsheet program and its path can be read from abiertos.
        QDesktopServices::setUrlHandler("file", &escritorio, "open");
        tv::msgbox::scriptAnswers({});
        QVERIFY(company.open());
        // Clears a table left by an interrupted run. The result is not checked because normally
        // there is none to drop.
        company.exec("DROP TABLE T_COLS");
        QVERIFY(company.exec("CREATE TABLE T_COLS (ID int NOT NULL PRIMARY KEY, Cod varchar(10) NULL, Codigo varchar(10) NULL, "
                             "[Razon Social] varchar(40) NULL, ALTA datetime NULL, IMPORTE numeric(14,2) NULL)"));
        // Row 3 becomes (3, 'c3', 'C103', 'O'Brien 3', '2024-03-03', 3.5). The quote in the name
        // and the blank in the column's name are there to test quoting.
        for (int i = 1; i <= 12; ++i)
            QVERIFY(company.exec(QString("INSERT INTO T_COLS VALUES (%1, 'c%1', 'C%2', 'O''Brien %1', '2024-03-%3', %1.5)")
                                     .arg(i)
                                     .arg(100 + i)
                                     .arg(i, 2, 10, QChar('0'))));
    }
    void cleanupTestCase() {
        company.exec("DROP TABLE T_COLS");
        // The temporary folder goes with this class: later classes get the environment back.
        for (auto it = entornoAnterior.cbegin(); it != entornoAnterior.cend(); ++it) {
            if (it.value().isNull()) qunsetenv(it.key().constData());
            else qputenv(it.key().constData(), it.value());
        }
        // The handler points to a member of this object, so it must be removed before the object
        // goes.
        QDesktopServices::unsetUrlHandler("file");
        tv::msgbox::stopScripting();
    }
    // A choice left in the table would be read back by a later grid with the same key and change
    // its columns; a path left in abiertos would upset the count in the export test.
    void init() {
        company.clear({"TA_CONFIG_FORM"});
        escritorio.abiertos.clear();
    }

    // What the chooser lists from what the grid hands it, and what it answers.
    // clang-format off
    void chooserLists_data() {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("sel");
        QTest::addColumn<QString>("ordinal");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("marcar");   // names to tick, as the grid hands them
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("first opening: all unticked, no key")
            << "[Cod]|[Codigo]|[Nombre]|[ID]|" << "" << "" << "ID" << "" << QStringList{"-Cod", "-Codigo", "-Nombre"};
        // The ordinals go with the chosen names without the key: Nombre is 1 and Cod is 2. Codigo
        // follows unticked, and ID is never listed.
        QTest::newRow("reopened: chosen first, in their order")
            << "[Cod]|[Codigo]|[Nombre]|[ID]|" << "[Nombre], [Cod], ID" << "1|2|" << "ID" << "" << QStringList{"+Nombre", "+Cod", "-Codigo"};
        // A search for Cod as plain text would also find it inside Codigo.
        QTest::newRow("whole names: Cod stays when Codigo is ticked")
            << "[Cod]|[Codigo]|[ID]|" << "[Codigo], ID" << "1|" << "ID" << "" << QStringList{"+Codigo", "-Cod"};
        QTest::newRow("key found by name, not by place")
            << "[ID]|[Cod]|[Nombre]|" << "" << "" << "ID" << "" << QStringList{"-Cod", "-Nombre"};
        // Names to tick set the ticks alone and leave the order as it was, unlike a previous
        // choice, which moves its names to the front.
        QTest::newRow("names to tick: letter case and blanks around them do not count")
            << "[Cod]|[Codigo]|[Nombre]|[ID]|" << "" << "" << "ID" << "nombre, COD" << QStringList{"+Cod", "-Codigo", "+Nombre"};
        // The choice may also come separated by bars and without ordinals; its own order is then
        // kept.
        QTest::newRow("plain form") << "[A]|[B]|[C]|[ID]|" << "[C]|[A]|[ID]|" << "" << "ID" << "" << QStringList{"+C", "+A", "-B"};
    }
    // clang-format on
    void chooserLists() {
        QFETCH(QString, campos);
        QFETCH(QString, sel);
        QFETCH(QString, ordinal);
        QFETCH(QString, clave);
        QFETCH(QString, marcar);
        QFETCH(QStringList, esperado);
        FrmCampos f;
        f.gCampos = campos;
        f.gCamposSel = sel;
        f.gOrdinalSel = ordinal;
        f.gClave = clave;
        f.gCamposCheck = marcar;
        // Form_Load builds the list from the fields set above, so they must be filled first. It
        // empties gCampos, as the last check shows.
        f.Form_Load();
        QCOMPARE(entradas(f), esperado);
        QCOMPARE(f.clave(), clave);
        QVERIFY(f.gCampos.isEmpty());
    }

    // The answers: apply, nothing ticked, "Todos", the close image and the arrows at the ends.
    void chooserAnswers() {
        auto nuevo = [](FrmCampos& f) {
            f.gCampos = "[A]|[B]|[C]|[ID]|";
            f.gClave = "ID";
            f.Form_Load();
        };
        {
            FrmCampos f;
            nuevo(f);
            // C starts at row 2. Two moves up take it to row 0, with its tick, and the list
            // becomes C, A, B.
            f.lista()->item(2)->setCheckState(Qt::Checked);
            f.lista()->setCurrentRow(2);
            f.ImgSube_Click();
            f.ImgSube_Click();
            f.ImgSube_Click(); // already first: nothing
            QCOMPARE(entradas(f), (QStringList{"+C", "-A", "-B"}));
            f.lista()->setCurrentRow(2);
            f.ImgBaja_Click(); // already last: nothing
            f.CmdAplica_Click();
            QVERIFY(!f.Cancelar);
            // The key is added after the ticked names but gets no ordinal, and gCamposOrden also
            // carries the unticked ones.
            QCOMPARE(f.gCamposSel, QString("[C], [ID]"));
            QCOMPARE(f.gOrdinalSel, QString("1|"));
            QCOMPARE(f.gCamposOrden, QString("[C], [A], [B], [ID]"));
        }
        {
            FrmCampos f;
            nuevo(f);
            f.CmdAplica_Click();
            // With nothing ticked the choice is empty, not the key alone.
            QCOMPARE(f.gCamposSel, QString());
            QCOMPARE(f.gOrdinalSel, QString());
            QCOMPARE(f.gCamposOrden, QString("[A], [B], [C], [ID]"));
        }
        {
            FrmCampos f;
            nuevo(f);
            f.CmdAll_Click();
            QCOMPARE(f.gCamposSel, QString("[A], [B], [C], [ID]"));
            QCOMPARE(f.gOrdinalSel, QString("1|2|3|"));
        }
        {
            FrmCampos f;
            nuevo(f);
            f.gCamposSel = "antes";
            f.ImgCancelar_Click();
            QVERIFY(f.Cancelar);
            QCOMPARE(f.gCamposSel, QString("antes"));
        }
    }

    // Choosing columns: the grid shows them (key last), the choice is saved keyed without the
    // password's value, with quotes and bracketed blanks intact, and a new grid reads it back.
    void choiceRoundTrip() {
        TvDbGrid g;
        cargar(g, "SELECT ID, Cod, Codigo, [Razon Social], ALTA, IMPORTE FROM T_COLS ORDER BY ID");
        QCOMPARE(g.engine().CantRegistros, 12);
        // The signal hands over the open dialog, so the lambda plays the user; the answer is
        // already applied when cmdColumnas_Click returns.
        connect(&g, &TvDbGrid::columnasAbiertas, this, [](QDialog* d) {
            auto* f = static_cast<FrmCampos*>(d);
            // Names as the backend gives them.
            QCOMPARE(entradas(*f).join(",").toUpper(), QString("-COD,-CODIGO,-RAZON SOCIAL,-ALTA,-IMPORTE"));
            // The key is not listed, so rows 2 and 3 are Razon Social and ALTA.
            f->lista()->item(2)->setCheckState(Qt::Checked);
            f->lista()->item(3)->setCheckState(Qt::Checked);
            f->CmdAplica_Click();
        });
        g.cmdColumnas_Click();
        QCOMPARE(titulos(g).join(",").toUpper(), QString("RAZON SOCIAL,ALTA,ID"));
        QCOMPARE(g.MsFlexGrid()->TextMatrix(1, 1), QString("O'Brien 1"));
        QCOMPARE(g.MsFlexGrid()->TextMatrix(1, 2), QString("01/03/2024"));

        const auto filas = company.rows("SELECT FORMULARIO, USUARIO, NOMBRE, PROPIEDAD, VALOR FROM TA_CONFIG_FORM");
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][2].toString().trimmed(), QString("@TVDBGRID"));
        QCOMPARE(filas[0][3].toString().trimmed(), QString("CamposSel"));
        // Stored with bars for commas and without the blanks outside brackets, while the one
        // inside [Razon Social] stays. The date column is kept as its whole CONVERT expression.
        QCOMPARE(filas[0][4].toString().toUpper(), QString("[RAZON SOCIAL]|CONVERT(NVARCHAR|[ALTA]|103)AS[ALTA]|ID"));

        // Saved again: still one row.
        QVERIFY(g.GrabaCampos());
        QCOMPARE(company.rows("SELECT ID FROM TA_CONFIG_FORM").size(), 1);

        // No chooser is opened on this grid, so its three headings can come from nowhere but the
        // saved row.
        TvDbGrid otro;
        cargar(otro, "SELECT ID, Cod, Codigo, [Razon Social], ALTA, IMPORTE FROM T_COLS ORDER BY ID");
        QCOMPARE(titulos(otro).join(",").toUpper(), QString("RAZON SOCIAL,ALTA,ID"));
        QCOMPARE(otro.engine().CantRegistros, 12);
    }

    // The key of the saved choice: the program and its command line, never the password's value.
    // clang-format off
    void keyWithoutPassword_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("clave");
        QTest::newRow("password") << " ; @dbname=X; @Password=secreto; @Caja=2;" << " ; @dbname=X; @Password=; @Caja=2;";
        // The value runs up to the semicolon, blanks included; the name keeps its case and the
        // blank before the equals sign.
        QTest::newRow("any case, blanks") << "@PASSWORD = s e;@usuario=U;" << "@PASSWORD =;@usuario=U;";
        QTest::newRow("last item without ;") << "@usuario=U; @Password=x" << "@usuario=U; @Password=";
        QTest::newRow("none") << "@dbname=X; @Caja=1;" << "@dbname=X; @Caja=1;";
    }
    // clang-format on
    void keyWithoutPassword() {
        QFETCH(QString, linea);
        QFETCH(QString, clave);
        QCOMPARE(GridEngine::SinPassword(linea), clave);
        GridEngine e(tv::grid::GridVariant::tvDbGrid());
        // The engine is not given linea; its own key measures 100 characters on every data row.
        QCOMPARE(e.FormularioCampos().size(), 100);
    }

    // A choice that cannot be saved is logged and not reported as kept; the old row stays.
    void failedSaveIsLogged() {
        TvDbGrid g;
        cargar(g, "SELECT ID, Cod, Codigo FROM T_COLS ORDER BY ID");
        g.engine().CamposSel = "[Cod], ID";
        QVERIFY(g.GrabaCampos());
        // The first save worked, so with the log removed any mention of GrabaCampos found later
        // comes from the failed one.
        QFile::remove(tv::errorlog::rutaLog());
        // The database goes away before the save.
        tv::session().gDB->gCnn().close();
        g.engine().CamposSel = "[Codigo], ID";
        QVERIFY(!g.GrabaCampos());
        // The connection is needed again to read the table, here and in the tests that follow.
        QVERIFY(company.open());
        QFile log(tv::errorlog::rutaLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromLatin1(log.readAll()).contains("GrabaCampos"));
        const auto filas = company.rows("SELECT VALOR FROM TA_CONFIG_FORM");
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][0].toString(), QString("[Cod]|ID"));
    }

    // The toolbar's "Excel": the whole searched query (every page) through the shared export;
    // the grid's own export draws its progress in its picture box.
    void excelExportsTheQuery() {
        TvDbGrid g;
        cargar(g, "SELECT ID, Codigo, [Razon Social], ALTA, IMPORTE FROM T_COLS ORDER BY ID");
        int campo = -1;
        for (int i = 0; i < g.engine().CboFiltroCampo.size(); ++i)
            if (g.engine().CboFiltroCampo.at(i).compare("Razon Social", Qt::CaseInsensitive) == 0) campo = i;
        // Rejects -1, the value when no filter field has that name, and also position 0.
        QVERIFY(campo > 0);
        g.engine().BuscarTexto("O'Brien 1", campo);
        QCOMPARE(g.engine().CantRegistros, 4); // 1, 10, 11, 12
        g.Toolbar1_ButtonClick("EXCEL");
        QCOMPARE(escritorio.abiertos.size(), 1);
        tvtest::XlsxLeido x;
        QVERIFY(x.abrir(escritorio.abiertos.last()));
        QCOMPARE(x.texto("A1").toUpper(), QString("CODIGO"));
        QCOMPARE(x.texto("B1").toUpper(), QString("RAZON SOCIAL"));
        QStringList nombres;
        for (int r = 2; r <= 5; ++r) nombres << x.texto(QString("B%1").arg(r));
        // Sorted because this check is about which rows are exported, not their order.
        nombres.sort();
        QCOMPARE(nombres, (QStringList{"O'Brien 1", "O'Brien 10", "O'Brien 11", "O'Brien 12"}));
        // One heading row and four data rows end at row 5.
        QVERIFY(!x.celdas.contains("B6"));

        const QString archivo = tmp.filePath("propia.xlsx");
        QString sql = g.engine().SqlExportarTexto();
        const auto r = g.ExportarExcelPorRsOSCX(sql, false, "Movimientos", "", archivo, g.PicMsg(), 0, "IMPORTE");
        QCOMPARE(int(r.estado), int(tv::exportar::Estado::Hecho));
        QVERIFY(g.PicMsg()->texto().contains("Leidos: 4 DE 4"));
        QVERIFY(g.PicMsg()->minimumWidth() >= g.PicMsg()->fontMetrics().horizontalAdvance(g.PicMsg()->texto()));
        tvtest::XlsxLeido y;
        QVERIFY(y.abrir(archivo));
        QCOMPARE(y.texto("B1"), QString("Movimientos"));
        // This export puts a title above the headings, so the four data rows are 3 to 6 and the
        // total falls in row 7. IMPORTE is in column D because ID is not exported.
        QCOMPARE(y.celdas.value("D7").formula, QString("SUM(D3:D6)"));
    }

    // The pause ends, also at a second or more, and lets window events run meanwhile.
    void esperarEnds() {
        bool corrio = false;
        // A timer of 0 ms fires only when events are processed, so corrio stays false if the pause
        // blocks the thread.
        QTimer::singleShot(0, this, [&] { corrio = true; });
        QElapsedTimer t;
        t.start();
        tv::EsperarMilisegundos(1000);
        QVERIFY(corrio);
        // Allows 10 ms less than the second asked for, as timers are not exact.
        QVERIFY(t.elapsed() >= 990);
    }
};

TV_DB_TEST(TestGridColumnas)
#include "tst_gridcolumnas.moc"
