#include "support/tvtest.h"
#include "controls/grid/gridengine.h"

using tv::grid::GridEngine;
using tv::grid::GridVariant;

// The engine's text work: the alias table of the query, the select list, the ordering clause
// and the old page query's text.
class TestGridParts : public QObject {
    Q_OBJECT

    static QStringList pairs(const GridEngine& e) {
        QStringList out;
        for (const auto& q : e.Equivalencias) out << q.Expresion + "=" + q.Alias;
        return out;
    }
    static void captions(GridEngine& e, const QStringList& c) {
        e.MsFlexGrid->setPage(c, QVector<QString>(c.size()), 1);
    }

private slots:
    void aliasTable_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two aliases") << "SELECT CODIGO as Codigo, RAZON as [Razón social] FROM X"
                                     << QStringList{"[CODIGO]=[Codigo]", "[RAZON]=[Razón social]", "="};
        QTest::newRow("function keeps its last word") << "SELECT CONVERT(NVARCHAR,FECHA,103) as Fecha FROM X"
                                                      << QStringList{"[103]=[Fecha]", "="};
        QTest::newRow("no alias") << "SELECT * FROM X" << QStringList{"="};
        QTest::newRow("capitals") << "SELECT A AS B FROM X" << QStringList{"[A]=[B]", "="};
        QTest::newRow("two blanks around as") << "SELECT A  as  B, C   AS   D FROM X" << QStringList{"[A]=[B]", "[C]=[D]", "="};
        QTest::newRow("alias is the last word") << "SELECT A as" << QStringList{"="};
        QTest::newRow("bracketed expression") << "SELECT [Nro Cta] as Cuenta FROM X" << QStringList{"[Nro Cta]=[Cuenta]", "="};
        QTest::newRow("as inside a literal") << "SELECT 'x as y' AS Z FROM X" << QStringList{"="};
    }
    void aliasTable() {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        GridEngine e(GridVariant::tvDbGrid());
        e.setSql(sql);
        e.CargarEquivalencias();
        QCOMPARE(pairs(e), expected);
    }

    void lookUpAndSelectList() {
        GridEngine e(GridVariant::tvDbGrid());
        e.setSql("SELECT CODIGO as Codigo, RAZON as [Razón social] FROM X");
        e.CargarEquivalencias();
        QCOMPARE(e.EquiCampo("[RAZÓN  social]", false), QString("[RAZON]"));
        QCOMPARE(e.EquiCampo("[CODIGO]", true), QString("[Codigo]"));
        QCOMPARE(e.EquiCampo("[Otro]", false), QString("[Otro]"));
        QString lista = "[Codigo]|[Razón social]|[OTRO]|'a|b' AS [L]";
        // An alias that differs from its column only in case needs no rewriting.
        QCOMPARE(e.ArmarListaCampos(lista), QString("[Codigo], [RAZON] as [Razón social], [OTRO], 'a|b' AS [L]"));
        QCOMPARE(lista, QString("[Codigo], [RAZON] as [Razón social], [OTRO], 'a|b' AS [L]"));
    }

    // Steps of the ordering images on a grid with the captions A, B and the alias Codigo.
    void armarOrden_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QList<int>>("directions");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single") << 1 << QList<int>{1, 2} << QList<int>{1, 2} << " Order by [B] Desc ";
        QTest::newRow("multiple, a column again moves to the end")
            << 2 << QList<int>{1, 2, 1} << QList<int>{1, 2, 2} << " Order by  [B] Desc , [A] Desc ";
        QTest::newRow("multiple, two columns") << 2 << QList<int>{1, 2} << QList<int>{1, 1} << " Order by [A] Asc , [B] Asc ";
        QTest::newRow("alias becomes its expression") << 1 << QList<int>{3} << QList<int>{1} << " Order by [CODIGO] Asc ";
        QTest::newRow("natural") << 1 << QList<int>{1} << QList<int>{0} << " Order by X ";
    }
    void armarOrden() {
        QFETCH(int, order);
        QFETCH(QList<int>, columns);
        QFETCH(QList<int>, directions);
        QFETCH(QString, expected);
        GridEngine e(GridVariant::tvDbGrid());
        e.setSql("SELECT A, B, CODIGO as Codigo FROM T Order by X");
        e.CargarEquivalencias();
        e.setOrder(qint16(order));
        captions(e, {"A", "B", "Codigo"});
        for (int i = 0; i < columns.size(); ++i) {
            e.MsFlexGrid->setCol(columns[i]);
            e.OrdenSent = qint16(directions[i]);
            e.ArmarOrden();
        }
        QCOMPARE(e.OrderBy, expected);
        QCOMPARE(e.StatusOrden, " Orden: " + expected);
        QCOMPARE(e.ColumnaOrden, columns.last());
    }

    void naturalOrderWithoutOrderBy() {
        GridEngine e(GridVariant::tvDbGrid());
        e.setSql("SELECT A FROM T");
        e.OrdenSent = 0;
        e.ArmarOrden();
        QCOMPARE(e.OrderBy, QString());
        QCOMPARE(e.StatusOrden, QString(" Orden: "));
    }

    // The old page query's text, kept for what reads it.
    void armarPaginacion() {
        GridEngine e(GridVariant::tvDbGrid());
        e.setSql("SELECT * FROM VE_CTACTE where CUENTA = 'X' ORDER BY FECHA");
        e.PageSize = 10;
        e.PaginaSeleccionada = 2;
        e.OrderBy = " ORDER BY FECHA ";
        e.PrimaryKey.clear();
        e.SepararWhereOrden();
        QCOMPARE(e.CondicionWhere, QString("where CUENTA = 'X' "));
        QCOMPARE(e.ArmarPaginacion(),
                 QString(" FROM (SELECT TOP 10 *  FROM VE_CTACTE WHERE ID NOT IN (SELECT TOP 20 ID FROM VE_CTACTE "
                         "where CUENTA = 'X'   ORDER BY FECHA )  and CUENTA = 'X'   ORDER BY FECHA ) AS Paginacion "));
        QCOMPARE(e.PrimaryKey, QString("ID"));
        e.setSql("SELECT * FROM A join B on A.X = B.X");
        QCOMPARE(e.ArmarPaginacion(), QString());
    }

    void findAndOrderMarkTheirMenus() {
        GridEngine e(GridVariant::tvDbGrid());
        e.setFind(2);
        e.setFind(2);
        QCOMPARE(e.menuBuscar, (QStringList{"Buscar en Página Actual", "» Buscar en todas las Páginas"}));
        e.setOrder(1);
        QCOMPARE(e.menuOrden, (QStringList{"» Ordemaniento Individual", "Ordenamiento Múltiple"}));
    }

    // The saved design: a missing page size reads 5 and fixed widths; a new control pages by 4000.
    void savedDesign() {
        GridEngine e(GridVariant::tvDbGrid());
        e.InitProperties();
        QCOMPARE(e.PageSize, 4000);
        tv::PropertyBag bag;
        bag.WriteProperty("sql", "SELECT 1");
        bag.WriteProperty("Find", 1);
        e.ReadProperties(bag);
        QCOMPARE(e.PageSize, 5);
        QVERIFY(e.AnchoColFijo);
        QCOMPARE(e.sql, QString("SELECT 1"));
        QCOMPARE(e.menuBuscar.value(0), QString("» Buscar en Página Actual"));
        tv::PropertyBag written;
        e.WriteProperties(written);
        QCOMPARE(written.readInteger("Find", 2), 1);
        QVERIFY(!written.contains("Order"));
        QVERIFY(!written.contains("AlignCommandBar"));
        QVERIFY(written.contains("OrdenSent"));   // written even at its default
        QCOMPARE(written.readLong("PageSize", 0), 5);
        e.setSql("SELECT 2");
        QCOMPARE(e.sql, QString("SELECT 2 "));
    }
};

TV_TEST(TestGridParts)
#include "tst_gridparts.moc"
