#include "support/tvtest.h"
#include "controls/grid/auxmaps.h"
#include "controls/grid/gridengine.h"
#include "controls/grid/msflexgrid.h"
#include "controls/grid/tvdbgrid.h"
#include "platform/runtimeerror.h"
#include <QApplication>
#include <QMimeData>
#include <QTableView>
#include <functional>
#include <memory>

using tv::grid::GridEngine;
using tv::grid::GridVariant;

// The engine's text work: the alias table of the query, the select list, the ordering clause
// and the old page query's text; and the grids' small handlers that need no database.
class TestGridParts : public QObject {
    Q_OBJECT

    static QStringList pairs(const GridEngine& e) {
        QStringList out;
        for (const auto& q : e.Equivalencias) out << q.Expresion + "=" + q.Alias;
        return out;
    }
    static void captions(GridEngine& e, const QStringList& c) { e.MsFlexGrid->setPage(c, QVector<QString>(c.size()), 1); }

private slots:
    // Each case gives what it observed as a text.
    // clang-format off
    void handlers_data() {
        using F = std::function<QString()>;
        QTest::addColumn<F>("caso");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("a draw from 1 to 99 stays within and reaches both ends") << F([] {
            int menor = 1000, mayor = -1000;
            for (int i = 0; i < 3000; ++i) {
                const int n = tv::grid::NumeroAlAzar(1, 99);
                menor = qMin(menor, n);
                mayor = qMax(mayor, n);
            }
            return QString("%1 %2").arg(menor).arg(mayor);
        }) << "1 99";
        QTest::newRow("equal bounds give the bound") << F([] { return QString::number(tv::grid::NumeroAlAzar(-7, -7)); }) << "-7";
        QTest::newRow("a range past 16 bits overflows") << F([] {
            try {
                tv::grid::NumeroAlAzar(-32768, 32767);
            } catch (const tv::RuntimeError& e) {
                return QString::number(e.number);
            }
            return QString("no error");
        }) << "6";
        QTest::newRow("a drag over the grid shrinks the selection to the current cell, and drops nothing") << F([] {
            tv::grid::TvDbGrid g;
            g.MsFlexGrid()->setPage({"A", "B"}, QVector<QString>(6), 3);
            g.setEnabled(true);   // as a loaded grid is
            QTableView& v = *g.view();
            v.setCurrentIndex(v.model()->index(0, 0));
            v.selectionModel()->select(v.model()->index(2, 1), QItemSelectionModel::Select);
            QMimeData datos;
            datos.setText("x");
            QDragEnterEvent entra(QPoint(5, 5), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(v.viewport(), &entra);
            QDragMoveEvent e(QPoint(5, 5), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(v.viewport(), &e);
            QDragLeaveEvent sale;
            QApplication::sendEvent(v.viewport(), &sale);
            QStringList sel;
            for (const QModelIndex& i : v.selectionModel()->selectedIndexes()) sel << QString("%1,%2").arg(i.row()).arg(i.column());
            return sel.join(' ') + (e.isAccepted() ? " dropped" : "");
        }) << "0,0";
    }
    // clang-format on
    void handlers() {
        QFETCH(std::function<QString()>, caso);
        QFETCH(QString, esperado);
        QCOMPARE(caso(), esperado);
    }

    // clang-format off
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
    // clang-format on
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
    // clang-format off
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
        // The first column (marks, row numbers) is no field: the order stays as it was.
        QTest::newRow("the first column, nothing before") << 1 << QList<int>{0} << QList<int>{2} << " Order by X ";
        QTest::newRow("the first column after another") << 1 << QList<int>{1, 0} << QList<int>{1, 2} << " Order by [A] Asc ";
    }
    // clang-format on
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
        QVERIFY(written.contains("OrdenSent")); // written even at its default
        QCOMPARE(written.readLong("PageSize", 0), 5);
        e.setSql("SELECT 2");
        QCOMPARE(e.sql, QString("SELECT 2 "));
    }

    // A page shown before all its rows were read: the rows below those read are empty to the view
    // and to a host, and a host may write there, widen or lengthen the grid as on any page.
    void partPageTakesWritesBelowItsRows() {
        struct Textos : tv::grid::TextosDiferidos {
            QString texto(qsizetype fila, int columna) const override { return QString("%1.%2").arg(fila).arg(columna); }
        };
        tv::grid::MSFlexGrid g;
        g.setPageDeferred({"A", "B"}, std::make_shared<Textos>(), 2, 50);
        QCOMPARE(g.rowCount(), 50);
        QCOMPARE(g.data(g.index(1, 1), Qt::DisplayRole).toString(), QString("1.1"));
        QCOMPARE(g.data(g.index(40, 1), Qt::DisplayRole).toString(), QString());
        QCOMPARE(g.TextMatrix(50, 2), QString());
        QCOMPARE(g.TextLength(30, 1), 0);
        g.setTextMatrix(50, 2, "fin");
        QCOMPARE(g.TextMatrix(50, 2), QString("fin"));
        QCOMPARE(g.TextMatrix(2, 1), QString("1.0"));
        g.setCols(4);
        QCOMPARE(g.TextMatrix(50, 2), QString("fin"));
        QCOMPARE(g.TextMatrix(1, 2), QString("0.1"));
        QCOMPARE(g.TextMatrix(50, 3), QString());
        g.setRows(60);
        QCOMPARE(g.TextMatrix(59, 1), QString());
        QCOMPARE(g.TextMatrix(50, 2), QString("fin"));
    }

    // Row numbers (or a check list's marks) made as they are read: the number is the page's, a
    // host's own text in the cell wins over it, and the numbers go with their rows through a
    // change of shape but not into the next page.
    void rowNumbersMadeWhenRead() {
        struct Textos : tv::grid::TextosDiferidos {
            QString texto(qsizetype fila, int) const override { return QString::number(fila); }
        };
        tv::grid::MSFlexGrid g;
        g.setPageDeferred({"A"}, std::make_shared<Textos>(), 5, 5);
        g.numerarFilas(4, 1998);
        QCOMPARE(g.TextLength(3, 0), 4);
        g.setTextMatrix(2, 0, "*");
        QCOMPARE(g.TextMatrix(1, 0), QString("1999"));
        QCOMPARE(g.TextMatrix(2, 0), QString("*"));
        QCOMPARE(g.headerData(3, Qt::Vertical, Qt::DisplayRole).toString(), g.TextMatrix(4, 0));
        QCOMPARE(g.TextMatrix(4, 0), QString("2002"));
        QCOMPARE(g.TextMatrix(5, 0), QString()); // past the rows numbered
        g.setRows(4);
        g.setCols(3);
        QCOMPARE(g.TextMatrix(3, 0), QString("2001"));
        QCOMPARE(g.TextMatrix(2, 0), QString("*"));
        g.setRows(6);
        QCOMPARE(g.TextMatrix(4, 0), QString());
        g.setPageDeferred({"A"}, std::make_shared<Textos>(), 5, 5);
        QCOMPARE(g.TextMatrix(1, 0), QString());
        // A check list marks its rows in place of their numbers.
        g.numerarFilas(2, 0, "q");
        QCOMPARE(g.TextLength(2, 0), 1);
        QCOMPARE(g.TextMatrix(1, 0), QString("q"));
        QCOMPARE(g.TextMatrix(3, 0), QString());
    }
};

TV_TEST(TestGridParts)
#include "tst_gridparts.moc"
