#include "grid_fixture.h"
#include "support/tvtest.h"
#include "controls/grid/camposguardados.h"
#include "controls/grid/frmselcol.h"
#include "controls/lineacomando.h"
#include "controls/grid/tvdbgridm.h"
#include "controls/grid/vistapreviagrid.h"
#include "controls/propertybag.h"
#include "controls/toolbar/utillum.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>

using tv::grid::GridEngine;
using tv::grid::MSFlexGrid;
using tv::grid::TvDbGridM;

namespace {
// Column names as the backend spells them (PostgreSQL gives a view's columns in upper case).
int indice(const QStringList& l, const QString& s) {
    for (int i = 0; i < l.size(); ++i)
        if (l[i].compare(s, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
bool igualGridM(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

// The map contact picker over VT_PARA_MAPAS, set up as the maps window sets it: paging, search,
// its keys, the column chooser with the saved column set, and the HTML print preview.
class TestTvDbGridM : public QObject {
    Q_OBJECT
    gridtest::Db m_db;
    QString m_linea = QStringLiteral("@Server=srv;@DbName=demo;@Usuario=demo;@Password=s3cr3t;@Caja=1");

    // A picker loaded as the maps window loads it, pages of n rows.
    void cargar(TvDbGridM& g, int n) {
        g.ReadProperties(tv::PropertyBag());
        g.setConnection(m_db.conn.get());
        g.usuarioConexion = QStringLiteral("demo");
        g.resize(960, 400);
        g.show();
        g.setGuiaEnabled(false);
        g.setSobreEnabled(false);
        g.engine().PageSize = n;
        g.engine().PrimaryKey = QStringLiteral("Codigo");
        g.engine().setSql(QStringLiteral("Select * from VT_PARA_MAPAS "));
        g.engine().Columnas = true;
        g.AjustarColumnas();
        g.LoadTvDBGrid();
        g.AjustarColumnas();
    }

private slots:
    void initTestCase() {
        tv::msgbox::scriptAnswers({});
        tv::fijarLineaComando(&m_linea);
        QVERIFY(m_db.open());
        QVERIFY(m_db.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, IdPais) VALUES ('   1', 'Buenos Aires', '   1')"));
        for (int i = 1; i <= 25; ++i) {
            const QString code = QStringLiteral("1103010000%1").arg(i, 2, 10, QChar('0'));
            const QString name = i == 7 ? QStringLiteral("Zeta & <Hijos>") : QStringLiteral("Cliente %1").arg(i);
            QVERIFY(m_db.bound("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES (?, ?, ?)",
                               {code, name, i > 20 ? "PR" : "CL"}));
            QVERIFY(m_db.bound(
                "INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, LOCALIDAD, PROVINCIA, Zona) VALUES (?, ?, ?, ?, ?, ?)",
                {code, "Calle " + QString::number(i), QString::number(100 + i), i % 2 ? "Tandil" : "Azul", "   1", "   2"}));
        }
        // A ledger account is not a place for the map.
        QVERIFY(m_db.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('1101', 'Caja', 'CO')"));
    }
    void cleanupTestCase() {
        tv::fijarLineaComando(nullptr);
        tv::msgbox::stopScripting();
    }
    void init() { QVERIFY(m_db.exec("DELETE FROM TA_CONFIG_FORM")); }

    void pagesAndSearches() {
        TvDbGridM g;
        cargar(g, 10);
        GridEngine& e = g.engine();
        QCOMPARE(e.CantRegistros, 25);
        QCOMPARE(e.UltimaPagina, 3);
        QCOMPARE(g.lblPaginas(), QStringLiteral("        Página        1 de 3"));
        QCOMPARE(gridtest::gridColumn(e, "razonSocial").first(), QStringLiteral("Cliente 1"));
        QCOMPARE(gridtest::gridColumn(e, "Provincia").first(), QStringLiteral("Buenos Aires"));
        QCOMPARE(e.MsFlexGrid->Rows(), 11);
        e.cmdSiguiente_Click();
        QCOMPARE(gridtest::gridColumn(e, "razonSocial").first(), QStringLiteral("Cliente 11"));
        e.cmdUltimo_Click();
        QCOMPARE(gridtest::gridColumn(e, "razonSocial"),
                 (QStringList{"Cliente 21", "Cliente 22", "Cliente 23", "Cliente 24", "Cliente 25"}));

        // A search over every page, in one column, narrows the rows; a second one narrows again.
        const int col = indice(e.CboFiltroCampo, QStringLiteral("Localidad"));
        QVERIFY(col > 0);
        g.CboFiltroCampo()->setCurrentIndex(col);
        g.txtBuscar()->setText(QStringLiteral("tandil"));
        g.Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
        QCOMPARE(e.CantRegistros, 13);
        QCOMPARE(g.txtBuscar()->text(), GridEngine::kPlaceholder);
        g.CboFiltroCampo()->setCurrentIndex(indice(e.CboFiltroCampo, QStringLiteral("razonSocial")));
        g.txtBuscar()->setText(QStringLiteral("<Hij"));
        g.Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
        QCOMPARE(e.CantRegistros, 1);
        QCOMPARE(gridtest::gridColumn(e, "razonSocial"), QStringList{"Zeta & <Hijos>"});

        // F9 from anywhere in the control refreshes: the search is gone.
        QTest::keyClick(g.view(), Qt::Key_F9);
        QCOMPARE(e.CantRegistros, 25);
        QVERIFY(e.FiltroBusqueda.isEmpty());

        // A letter typed in the grid starts a search with it.
        g.view()->setFocus();
        QTest::keyClick(g.view(), Qt::Key_A);
        QCOMPARE(g.txtBuscar()->text(), QStringLiteral("A"));
    }

    // F3 raises the "NUEVO" action even while the button is hidden; the action bar's clicks go
    // to the host by their designed keys; Escape ends the program.
    void keysAndActions() {
        TvDbGridM g;
        cargar(g, 10);
        QStringList acciones;
        connect(&g, &TvDbGridM::Toolbar3Click, this, [&](const QString& k) { acciones << k; });
        g.setNuevoEnabled(false);
        QVERIFY(!g.Toolbar3()->ItemVisible("NUEVO"));
        QVERIFY(!g.Toolbar3()->ItemVisible("HOJARUTA"));
        QTest::keyClick(g.txtBuscar(), Qt::Key_F3);
        emit g.Toolbar3()->click(QStringLiteral("CONFIGURAR"));
        QCOMPARE(acciones, (QStringList{"NUEVO", "Configurar"}));

        tv::setEndProgramHandler([](int status) { throw tv::ProgramEnded{status}; });
        int terminado = -1;
        try {
            QTest::keyClick(g.CboRegistros(), Qt::Key_Escape);
        } catch (const tv::ProgramEnded& fin) {
            terminado = fin.status;
        }
        tv::setEndProgramHandler({});
        QCOMPARE(terminado, 0);
    }

    // The chooser moves an entry with its tick, applies the choice, saves it under a key
    // without the password's value, and a new picker on the same command line reads it back.
    void chooserAndSavedColumns() {
        {
            TvDbGridM g;
            cargar(g, 10);
            g.cmdColumnas_Click();
            QListWidget* lst = g.frmSelCol()->LstCampos();
            QVERIFY(g.frmSelCol()->isVisible());
            QVERIFY(igualGridM(lst->item(0)->text(), QStringLiteral("Codigo")));
            QVERIFY(igualGridM(lst->item(lst->count() - 1)->text(), QStringLiteral("TipoVista")));
            const int localidad = int(lst->row(lst->findItems("Localidad", Qt::MatchFixedString).first()));
            const int razon = int(lst->row(lst->findItems("razonSocial", Qt::MatchFixedString).first()));
            lst->item(localidad)->setCheckState(Qt::Checked);
            lst->item(razon)->setCheckState(Qt::Checked);
            // Localidad up to the top: it keeps its tick, and so does the entry it passes.
            lst->setCurrentRow(localidad);
            for (int i = 0; i < localidad; ++i) g.frmSelCol()->ImgSubir_Click();
            QVERIFY(igualGridM(lst->item(0)->text(), QStringLiteral("Localidad")));
            QCOMPARE(lst->item(0)->checkState(), Qt::Checked);
            QCOMPARE(lst->findItems("razonSocial", Qt::MatchFixedString).first()->checkState(), Qt::Checked);
            g.frmSelCol()->ImgSubir_Click(); // the first entry stays
            QVERIFY(igualGridM(lst->item(0)->text(), QStringLiteral("Localidad")));

            g.frmSelCol()->cmdAplicar()->click();
            QVERIFY(!g.frmSelCol()->isVisible());
            QVERIFY(igualGridM(g.MsFlexGrid()->TextMatrix(0, 1), QStringLiteral("Localidad")));
            QVERIFY(igualGridM(g.MsFlexGrid()->TextMatrix(0, 2), QStringLiteral("razonSocial")));
            QCOMPARE(g.engine().OrdinalSel, QStringLiteral("0|2|"));

            // Opening again lists the ticked columns first, ticked, in the chosen order.
            g.cmdColumnas_Click();
            QVERIFY(igualGridM(lst->item(0)->text(), QStringLiteral("Localidad")));
            QVERIFY(igualGridM(lst->item(1)->text(), QStringLiteral("razonSocial")));
            QCOMPARE(lst->item(1)->checkState(), Qt::Checked);
            QCOMPARE(lst->item(2)->checkState(), Qt::Unchecked);
            g.frmSelCol()->CmdCancelarSel()->click();
        }
        const QStringList formularios = m_db.column("SELECT FORMULARIO FROM TA_CONFIG_FORM");
        QCOMPARE(formularios.size(), 1);
        QVERIFY(!formularios.first().contains(QStringLiteral("s3cr3t")));
        QVERIFY(formularios.first().contains(QStringLiteral("@Password=;")));
        const QStringList valor = m_db.column("SELECT VALOR FROM TA_CONFIG_FORM");
        QCOMPARE(valor.size(), 1);
        QVERIFY2(igualGridM(valor.first(), "[Localidad]|[razonSocial]|Codigo"), qPrintable(valor.first()));

        TvDbGridM otra;
        cargar(otra, 10);
        QVERIFY(igualGridM(otra.MsFlexGrid()->TextMatrix(0, 1), QStringLiteral("Localidad")));
        QCOMPARE(otra.MsFlexGrid()->Cols(), 4);
        QCOMPARE(gridtest::gridColumn(otra.engine(), "razonSocial").first(), QStringLiteral("Cliente 1"));

        // Another command line (another cash register) finds no saved set.
        QString otraLinea = m_linea;
        otraLinea.replace("@Caja=1", "@Caja=2");
        tv::fijarLineaComando(&otraLinea);
        TvDbGridM tercera;
        cargar(tercera, 10);
        tv::fijarLineaComando(&m_linea);
        QVERIFY(tercera.MsFlexGrid()->Cols() > 10);
    }

    void savedValueKeepsBracketedBlanks() {
        QCOMPARE(tv::grid::valorGuardado(" CONVERT(NVARCHAR,[Fecha Alta],103) AS [Fecha Alta], [Razon Social], Codigo"),
                 QStringLiteral("CONVERT(NVARCHAR|[Fecha Alta]|103)AS[Fecha Alta]|[Razon Social]|Codigo"));
        QCOMPARE(tv::grid::sinPassword("@Server=a;@password = x y;@Caja=1"), QStringLiteral("@Server=a;@password =;@Caja=1"));
    }

    // The page of the preview: cell texts escaped, colours as the old page had them, the file
    // there while the preview shows and gone afterwards.
    void previewEscapesCells() {
        MSFlexGrid g;
        g.setPage({"Nombre", "Nota", "Codigo"}, {"Zeta & <Hijos>", "<b>x</b>", "1", "Ana", "", "2"}, 2);
        g.setRow(2);
        g.setCol(1);
        g.setCellBackColor(255);
        const QString html = tv::grid::htmlDeGrilla(g);
        QVERIFY(html.contains(QStringLiteral("<TD bgcolor='white' > Zeta &amp; &lt;Hijos&gt; </TD>")));
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
        QVERIFY(!html.contains(QStringLiteral("<b>x")));
        QVERIFY(html.contains(QStringLiteral("<TD bgcolor='#F2F3F1' > Nombre </TD>")));
        QVERIFY(html.contains(QStringLiteral("<TD bgcolor='#FF0000' > Ana </TD>")));
        QVERIFY(!html.contains(QStringLiteral("Codigo"))); // the key column stays out
        QCOMPARE(html.count(QStringLiteral("<TD")), 3 * 2);

        QString archivo, leido;
        tv::grid::fijarMostrarVistaPrevia([&](const QString& f) {
            archivo = f;
            QFile in(f);
            QVERIFY(in.open(QIODevice::ReadOnly));
            leido = QString::fromUtf8(in.readAll());
        });
        QVERIFY(tv::grid::VistaPreviaGrid(g));
        tv::grid::fijarMostrarVistaPrevia({});
        QVERIFY(!archivo.isEmpty());
        QVERIFY(leido.contains(QStringLiteral("Zeta &amp; &lt;Hijos&gt;")));
        QVERIFY(leido.contains(QStringLiteral("charset=utf-8")));
        QVERIFY(!QFile::exists(archivo));
    }

    // clang-format off
    void colours_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("html");
        QTest::newRow("red") << "255" << "#FF0000";
        QTest::newRow("search hit") << QString::number(MSFlexGrid::rgb(192, 232, 232)) << "#C0E8E8";
        QTest::newRow("button face") << QString::number(0x8000000FLL) << "#0F0000";
        QTest::newRow("window, negative") << "-2147483643" << "#050000";
    }
    // clang-format on
    void colours() {
        QFETCH(QString, valor);
        QFETCH(QString, html);
        QCOMPARE(tv::grid::ColorARGB(valor), html);
    }

    void stretchKeepsHiddenColumns() {
        MSFlexGrid g;
        g.setCols(4);
        const int antes[] = {300, 1000, 3000, 0};
        for (int c = 0; c < 4; ++c) g.setColWidth(c, antes[c]);
        TvDbGridM::AjustarGrid(g, 10000);
        QCOMPARE((QList<int>{g.ColWidth(0), g.ColWidth(1), g.ColWidth(2), g.ColWidth(3)}), (QList<int>{471, 1570, 4710, 0}));
        TvDbGridM::AjustarGrid(g, 6000); // already wider than the grid: unchanged
        QCOMPARE(g.ColWidth(2), 4710);
    }
};

TV_DB_TEST(TestTvDbGridM)
#include "tst_tvdbgridm.moc"
