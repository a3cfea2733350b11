#include "common/config_fixture.h"
#include "support/escritorio.h"
#include "common/xlsx_leido.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "controls/grid/vistas/frmfiltro.h"
#include "controls/grid/vistas/vistasdb.h"
#include "controls/propertybag.h"
#include "platform/runtimeerror.h"
#include "utillum_probe.h"
#include "data/programa.h"
#include "data/busquedacuentas.h"
#include "common/text/helpers.h"
#include <QLineEdit>
#include <QTableView>
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include <QComboBox>
#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QPushButton>
#include <QTextEdit>

using tv::grid::MSFlexGrid;
using tv::grid::TvDbGridCFiltros;

namespace {
QStringList entradas(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}
QStringList columna0(const MSFlexGrid& g) {
    QStringList out;
    for (int r = 0; r < g.Rows(); ++r) out << g.TextMatrix(r, 0);
    return out;
}
using tvtest::Escritorio;
} // namespace

// The account list's grid set up as the account list sets it: the general list, the two
// automatic-invoicing lists, the marks, the bars and actions, the map batch and the group totals.
class TestTvDbGridCFiltros : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    QTemporaryDir m_dir;

    void cuenta(const QString& codigo, const QString& nombre, const QString& tipo, const QString& calle, const QString& localidad,
                const QString& provincia, double limite, int baja = 0) {
        tv::db::Connection& c = tv::session().gDB->gCnn();
        c.executeBound("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, Dada_De_Baja) VALUES (?, ?, ?, ?)",
                       {codigo, nombre, tipo, baja});
        c.executeBound(
            "INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD, CPOSTAL, PROVINCIA, LIMITE_CREDITO) VALUES (?, ?, ?, ?, ?, ?)",
            {codigo, calle.isNull() ? tv::nullValue() : QVariant(calle), localidad, "7000",
             provincia.isEmpty() ? tv::nullValue() : QVariant(provincia), limite});
        QVERIFY2(c.errors().isEmpty(), qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
    }

    // The list as the account list opens it.
    void abrir(TvDbGridCFiltros& g, bool clientes = true) {
        g.ReadProperties(tv::PropertyBag());
        g.Tabla = clientes ? "VT_CLIENTES" : "VT_PROVEEDORES";
        g.Cliente = clientes;
        g.Proveedor = !clientes;
        g.ClavePrimaria = "CODIGO";
        g.engine().PrimaryKey = "CODIGO";
        g.setNuevoVisible(true);
        g.setEditarVisible(true);
        g.setBorrarVisible(false);
        g.pCheckList = true;
        g.resize(1400, 600);
        g.show();
        g.CargarVista();
        g.CargarDatos();
    }
    void elegir(TvDbGridCFiltros& g, const QString& vista) {
        g.cboVista()->setEditText(vista);
        g.ProcesaFiltros();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("TV_DATA_DIR", m_dir.path().toLocal8Bit());
        tv::msgbox::scriptAnswers({});
        QVERIFY(m_db.open());
        m_db.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   1', 'Buenos Aires')");
        cuenta("110301000001", "D'Angelo Hnos", "CL", "Av. Colon 120", "Tandil", "   1", 1000);
        cuenta("110301000002", "Sin Provincia SA", "CL", QString(), "Azul", QString(), 2500.5);
        cuenta("110301000003", "Cliente Tres", "CL", "Belgrano 5", "Tandil", "   1", 300);
        cuenta("110301000004", "Dado de Baja", "CL", "Mitre 1", "Azul", "   1", 10, 1);
        cuenta("210101000001", "Proveedor Uno", "PR", "Sarmiento 9", "Olavarria", "   1", 0);
        m_db.exec("INSERT INTO MA_CUENTAS_AUTOCPTES (CUENTA, SUCURSALCUENTA, CONCEPTO, PERIODICIDAD, TC, ACTIVO) VALUES "
                  "('110301000001', 0, 'Abono', 'Mensual', 'FC', 1), ('110301000003', 0, 'Abono', 'Mensual', 'FC', 1)");
        m_db.exec(
            "INSERT INTO MA_CUENTAS_AUTOCPTESDET (CUENTA, SUCURSALCUENTA, DETALLE, IMPORTE, IMPORTEOLD, NroUltimaCuota, Cuotas) VALUES "
            "('110301000001', 0, 'Abono <PERIODO>', 1000, 900, 0, 0), ('110301000001', 0, 'Cuota equipo', 250.25, 250.25, 2, 6), "
            "('110301000003', 0, 'Abono <PERIODO>', 500, 500, 0, 0)");
        tv::gConsulta().gRutaMascaraConsultas = tv::RutaMascaraConsultas();
        QFile::remove(tv::gConsulta().gRutaMascaraConsultas);
        tv::CrearConsultasDefault();
        tv::session().gUsuarioLogeado = "ANA";
    }
    void cleanupTestCase() { tv::msgbox::stopScripting(); }

    void generalListBarsAndActions() {
        tv::msgbox::clearShown();
        TvDbGridCFiltros g;
        QSignalSpy imagen(&g, &TvDbGridCFiltros::ImagenClick);
        abrir(g);
        QCOMPARE(entradas(g.cboVista()), (QStringList{"General", "Datos de Facturacion Automatica",
                                                      "Facturacion Automatica por Cliente", "CONFIGURAR VISTA"}));
        QCOMPARE(g.cboVista()->currentText(), QString("General"));
        QCOMPARE(g.Proceso, QString("TORBANEX_C"));
        // The general definition row is made once.
        g.CargarVista();
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'CC_GENERAL'").toInt(), 1);

        const MSFlexGrid& m = *g.MsFlexGrid();
        QCOMPARE(m.Rows(), 4); // the captions and the three customers in use
        QVERIFY(g.engine().sql.contains("CtaCodigo") && !g.engine().sql.contains("TOP 1000", Qt::CaseInsensitive));
        QCOMPARE(m.TextMatrix(1, g.IndexColGrid("RAZON_SOCIAL")), QString("D'Angelo Hnos"));
        QCOMPARE(columna0(m), QStringList(4, "q"));
        QCOMPARE(m.ColWidth(0), 400);
        QCOMPARE(g.LblTotalReg()->text(), QString("Total Reg: 3"));
        QCOMPARE(g.lblPaginas(), QString("Página 1 de 1"));
        QCOMPARE(g.IndexColGrid("no existe"), -1);
        QVERIFY(g.isEnabled());

        // Actions by mode.
        QCOMPARE(g.cmbAccion()->count(), 11);
        QCOMPARE(g.cmbAccion()->itemText(0), QString());
        QCOMPARE(g.cmbAccion()->itemText(1), QString("Enviar invitacion al Portal"));
        QCOMPARE(g.cmbAccion()->itemText(10), QString("Lugar De Entrega"));
        QString elegida = "x";
        connect(&g, &TvDbGridCFiltros::cmbAccionClick, this, [&](QString& c) { elegida = c; });
        emit g.cmbAccion()->activated(2);
        QCOMPARE(elegida, QString("Ver Mapa"));
        emit g.cmbAccion()->activated(0);
        QCOMPARE(elegida, QString());
        g.setAccionVisible(false);
        QVERIFY(g.cmbAccion()->isHidden() && g.LblAccion()->isHidden());
        bool tipo = false;
        try {
            g.setMapsVisible(QString("quizas"));
        } catch (const tv::RuntimeError& e) {
            tipo = e.number == 13;
        }
        QVERIFY(tipo);

        // Bars: the first with its eight items, "Eliminar" hidden by the host; the others once.
        QCOMPARE(UtilLumProbe::count(*g.UtilLum1()), 8);
        QVERIFY(!g.UtilLum1()->ItemVisible("Eliminar"));
        QVERIFY(g.UtilLum1()->ItemVisible("Mapa"));
        QCOMPARE(UtilLumProbe::count(*g.UtilLum2()), 1);
        QCOMPARE(UtilLumProbe::count(*g.UtilLum5()), 1);
        QCOMPARE(UtilLumProbe::count(*g.UtilLum3()), 1); // the view editor's own "Cerrar"
        g.UtilLum1_click(" Nuevo ");
        g.UtilLum1_click("Eliminar");
        QCOMPARE(imagen.count(), 2);
        QCOMPARE(imagen.at(0).at(0).toString(), QString(" Nuevo "));
        emit g.UtilLum2()->click("Ajustes1");
        QVERIFY(g.frmFiltro()->isVisible());
        QCOMPARE(g.cboVista()->currentText(), QString("CONFIGURAR VISTA"));
        emit g.UtilLum2()->click("Ajustes1");
        QCOMPARE(UtilLumProbe::count(*g.UtilLum3()), 1);
        emit g.UtilLum3()->click("Cerrar1");
        QVERIFY(!g.frmFiltro()->isVisible());
        QCOMPARE(tv::msgbox::unexpected(), 0);
    }

    // A long view name is read whole in the list the combo drops, however narrow the box.
    void longViewNamesWhole() {
        using namespace tv::vistas;
        DefinicionVista d;
        d.Tabla = "VT_CLIENTES";
        d.Campos = {"CODIGO", "RAZON_SOCIAL"};
        const QString largo = "Clientes de la zona sur con facturacion mensual y saldo vencido";
        VistaAGrabar v{largo, "TORBANEX_C", false, d, QString(), true};
        QVERIFY(ActualizarDatos(v).grabado);
        TvDbGridCFiltros g;
        abrir(g);
        QVERIFY(entradas(g.cboVista()).contains(largo));
        QAbstractItemView* lista = g.cboVista()->view();
        QVERIFY(g.cboVista()->width() < lista->fontMetrics().horizontalAdvance(largo));
        const int minimo = lista->minimumWidth();
        QVERIFY(BorrarVista(largo, "TORBANEX_C"));
        QVERIFY2(minimo > lista->fontMetrics().horizontalAdvance(largo), qPrintable(QString::number(minimo)));
    }

    // A view saved by the editor is offered in the combo, chosen and shown; a query a user types
    // runs read-only, and a refused one changes nothing.
    void savedViewsAndUserQueries() {
        using namespace tv::vistas;
        tv::msgbox::clearShown();
        DefinicionVista d;
        d.Tabla = "VT_CLIENTES";
        d.Campos = {"CODIGO", "RAZON_SOCIAL", "LOCALIDAD"};
        d.Criterios = {CriterioVista{"LOCALIDAD", "=", "Tandil", ""}};
        VistaAGrabar v{"De Tandil", "TORBANEX_C", false, d, QString(), true};
        QVERIFY(ActualizarDatos(v).grabado);

        TvDbGridCFiltros g;
        abrir(g);
        QCOMPARE(entradas(g.cboVista()), (QStringList{"General", "Datos de Facturacion Automatica",
                                                      "Facturacion Automatica por Cliente", "De Tandil", "CONFIGURAR VISTA"}));
        const MSFlexGrid& m = *g.MsFlexGrid();
        elegir(g, "De Tandil");
        QCOMPARE(m.Rows(), 3);
        const int razon = g.IndexColGrid("RAZON_SOCIAL");
        QVERIFY(razon > 0 && g.IndexColGrid("LOCALIDAD") > 0);
        QStringList nombres{m.TextMatrix(1, razon), m.TextMatrix(2, razon)};
        nombres.sort();
        QCOMPARE(nombres, (QStringList{"Cliente Tres", "D'Angelo Hnos"}));
        QCOMPARE(g.LblTotalReg()->text(), QString("Total Reg: 2"));
        // a saved view reads what a user wrote: its pages run as a typed query's do
        QVERIFY(g.engine().runner().soloLectura());

        // The editor runs a view through the grid: open it, pick the view, "Ejecutar".
        elegir(g, "CONFIGURAR VISTA");
        QVERIFY(g.frmFiltro()->isVisible());
        g.EditarVista(); // the combo still says "CONFIGURAR VISTA": nothing to edit
        g.frmFiltro()->EditarVista("De Tandil");
        g.frmFiltro()->CmdEjecutar->click();
        QVERIFY(!g.frmFiltro()->isVisible());
        QCOMPARE(g.cboVista()->currentText(), QString("De Tandil"));
        QCOMPARE(m.Rows(), 3);

        // A refused query: nothing loads, nothing is written.
        const QString antes = g.engine().sql;
        tv::msgbox::scriptAnswers({tv::vbOK, tv::vbOK}); // the refusal, then the guard's refusal below
        g.frmEditar()->MostrarConsulta("DELETE FROM MA_CUENTAS");
        g.cmdEjecutarSql_Click();
        QCOMPARE(tv::msgbox::shown().last().prompt, QString("No se puede ejecutar esta consulta"));
        QCOMPARE(g.engine().sql, antes);
        QCOMPARE(m.Rows(), 3);
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM MA_CUENTAS").toInt(), 5);

        // An accepted one is shown, its count and pages run read-only.
        g.frmEditar()->MostrarConsulta("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE TipoVista = 'PR'");
        g.cmdEjecutarSql_Click();
        QVERIFY(!g.frmEditar()->isVisible());
        QCOMPARE(m.Rows(), 2);
        QCOMPARE(m.TextMatrix(1, g.IndexColGrid("DESCRIPCION")), QString("Proveedor Uno"));
        QVERIFY(g.engine().runner().soloLectura());
        // While it is shown nothing the grid runs can write.
        bool fallo = false;
        g.engine().runner().run({"INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   9', 'Nuevo')", {}, false},
                                [&](tv::grid::GridResult r) { fallo = !r.errors.isEmpty(); });
        QVERIFY(fallo);
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM TA_ESTADOS WHERE CODIGO = '   9'").toInt(), 0);

        // With a transaction open the guard cannot start: the query is not run.
        tv::db::Connection& c = tv::session().gDB->gCnn();
        QVERIFY(c.beginTrans());
        const int vistos = int(tv::msgbox::shown().size());
        g.loadUserQuery("SELECT CODIGO FROM MA_CUENTAS");
        c.rollbackTrans();
        QCOMPARE(int(tv::msgbox::shown().size()), vistos + 1);
        QCOMPARE(tv::msgbox::shown().last().prompt, QString("Hay una transacción abierta"));
        QCOMPARE(m.Rows(), 2);

        // Back on the general list the statements are the program's own again.
        elegir(g, "General");
        QCOMPARE(m.Rows(), 4);
        QVERIFY(!g.engine().runner().soloLectura());
        QVERIFY(BorrarVista("De Tandil", "TORBANEX_C"));
        QCOMPARE(tv::msgbox::unexpected(), 0);
    }

    void suppliersList() {
        TvDbGridCFiltros g;
        abrir(g, false);
        QCOMPARE(entradas(g.cboVista()), (QStringList{"General", "CONFIGURAR VISTA"}));
        QCOMPARE(g.cmbAccion()->count(), 10);
        QCOMPARE(g.cmbAccion()->itemText(1), QString("Ver Mapa"));
        QCOMPARE(g.MsFlexGrid()->Rows(), 2);
        QCOMPARE(g.MsFlexGrid()->TextMatrix(1, g.IndexColGrid("RAZON_SOCIAL")), QString("Proveedor Uno"));
    }

    // The two invoicing lists with their column totals; the count says data rows only.
    void invoicingLists() {
        TvDbGridCFiltros g;
        abrir(g);
        elegir(g, "Datos de Facturacion Automatica");
        const MSFlexGrid& m = *g.MsFlexGrid();
        QCOMPARE(g.pCamposTotalizar, QString("importe,importeanterior"));
        QCOMPARE(m.Rows(), 5); // three lines and the totals row
        const int imp = g.IndexColGrid("IMPORTE"), ant = g.IndexColGrid("IMPORTEANTERIOR");
        QVERIFY(imp > 0 && ant > 0);
        QCOMPARE(m.TextMatrix(4, imp).trimmed(), QString("1,750.25"));
        QCOMPARE(m.TextMatrix(4, ant).trimmed(), QString("1,650.25"));
        QCOMPARE(m.backColorAt(4, imp), qint64(0xFFFF));
        QCOMPARE(g.LblTotalReg()->text(), QString("Total Reg: 3"));
        // Ordered descending by a column of this view before the next one is chosen.
        g.MsFlexGrid()->setCol(imp);
        QWidget* desc = g.findChild<QWidget*>("ImgOrdenDesc");
        QVERIFY(desc);
        QTest::mouseClick(desc, Qt::LeftButton);

        elegir(g, "Facturacion Automatica por Cliente");
        QCOMPARE(g.pCamposTotalizar, QString("abono,otros,total"));
        // The order line names a field of the view, never the marks' column.
        for (const QLabel* l : g.findChildren<QLabel*>())
            if (l->text().startsWith(" Orden:")) QVERIFY2(!l->text().contains("[q]"), qPrintable(l->text()));
        QCOMPARE(m.Rows(), 4); // two customers and the totals row
        const int total = g.IndexColGrid("TOTAL"), abono = g.IndexColGrid("ABONO"), otros = g.IndexColGrid("OTROS");
        QVERIFY(total > 0 && abono > 0 && otros > 0);
        QCOMPARE(m.TextMatrix(3, total).trimmed(), QString("1,750.25"));
        QCOMPARE(m.TextMatrix(3, abono).trimmed(), QString("1,500.00"));
        QCOMPARE(m.TextMatrix(3, otros).trimmed(), QString("250.25"));
        // A second grid finds the view in place.
        TvDbGridCFiltros h;
        abrir(h);
        elegir(h, "Facturacion Automatica por Cliente");
        QCOMPARE(h.MsFlexGrid()->Rows(), 4);
    }

    // Clicks in the check column; the corner flips the data rows only, never a totals row.
    void marks() {
        TvDbGridCFiltros g;
        abrir(g);
        elegir(g, "Datos de Facturacion Automatica");
        MSFlexGrid& m = *g.MsFlexGrid();
        m.setRow(2);
        g.MSFlexGrid1_Click(2, 0);
        QCOMPARE(columna0(m), (QStringList{"q", "q", "þ", "q", "q"}));
        QCOMPARE(g.prevRow, 2);
        QCOMPARE(m.backColorAt(2, 1), qint64(MSFlexGrid::rgb(192, 192, 192)));
        m.setRow(0);
        g.MSFlexGrid1_Click(0, 0);
        QCOMPARE(columna0(m), (QStringList{"q", "þ", "q", "þ", "q"}));
        QCOMPARE(g.prevRow, 2);
        m.setRow(4);
        g.MSFlexGrid1_Click(4, 0); // the totals row
        QCOMPARE(m.TextMatrix(4, 0), QString("q"));
        QCOMPARE(m.backColorAt(2, 1), qint64(MSFlexGrid::rgb(255, 255, 255)));
        QVERIFY(TvDbGridCFiltros::marcada("Þ"));
        g.cmdMarcarDesmarcar_Click();
        QCOMPARE(columna0(m), (QStringList{"q", "q", "þ", "q", "q"}));
        // A reload writes the empty boxes again.
        g.UtilLum1_click("RECARGAR");
        QCOMPARE(columna0(m), QStringList(5, "q"));
    }

    // The ticked accounts into aux_Maps as bound values in one step, the map program started with
    // its arguments; nothing ticked: said, nothing deleted, nothing started.
    void mapBatch() {
        QTemporaryDir programa;
        const QString registro = programa.path() + "/args.txt";
        {
            QFile stub(programa.path() + "/Orvo_Lum_Maps");
            QVERIFY(stub.open(QIODevice::WriteOnly));
            stub.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + registro +
                               ".part'\n"
                               "mv '" +
                               registro + ".part' '" + registro + "'\n")
                           .toUtf8());
            stub.close();
            stub.setPermissions(stub.permissions() | QFile::ExeOwner);
        }
        tv::setCarpetaPrograma(programa.path());
        tv::session().gDB->gServidor = "srv";
        tv::session().gDB->gDBName = "demo";
        m_db.exec("DELETE FROM aux_Maps");
        m_db.exec(
            "INSERT INTO aux_Maps (RAZON_SOCIAL, Contenido, USUARIO, Nombre) VALUES ('Vieja', 'x', 'ANA', '1'), ('Otro', 'y', 'LUIS', '2')");

        TvDbGridCFiltros g;
        abrir(g);
        MSFlexGrid& m = *g.MsFlexGrid();
        tv::msgbox::clearShown();
        tv::msgbox::scriptAnswers({tv::vbOK});
        g.UtilLum1_click("Mapa");
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM aux_Maps").toInt(), 2);
        QTest::qWait(0);
        QVERIFY(!QFile::exists(registro));

        m.setTextMatrix(1, 0, "þ"); // D'Angelo
        m.setTextMatrix(2, 0, "þ"); // no province
        g.UtilLum1_click("Mapa");
        const QString lote = g.loteMapa();
        QVERIFY(lote.size() >= 13);
        const auto filas = m_db.rows(
            "SELECT RAZON_SOCIAL, Contenido, Nombre FROM aux_Maps WHERE USUARIO = 'ANA' ORDER BY RAZON_SOCIAL");
        // The account without a province sends no row.
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][0].toString(), QString("D'Angelo Hnos"));
        QCOMPARE(filas[0][1].toString(), QString("Av. Colon 120 Tandil 7000 Buenos Aires"));
        QCOMPARE(filas[0][2].toString(), lote);
        QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM aux_Maps WHERE USUARIO = 'LUIS'").toInt(), 1);
        QTRY_VERIFY(QFile::exists(registro));
        QFile f(registro);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(args, (QStringList{"--server", "srv", "--database", "demo", "--user", tv::DbLogin::forDatabase("demo").usuario,
                                    "--password", "* *", "--appuser", "ANA", "--CampoFiltrar", lote, "--fromAux", "=", "true"}));

        // A missing program is said, the program goes on.
        QFile::remove(programa.path() + "/Orvo_Lum_Maps");
        tv::msgbox::clearShown();
        tv::msgbox::scriptAnswers({tv::vbOK});
        QVERIFY(!g.IniciarMapa());
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QVERIFY(tv::msgbox::shown().first().prompt.contains("Orvo_Lum_Maps"));
        tv::setCarpetaPrograma(QString());
    }

    // Group rows under the totals flag: runs of equal text, then the grand total.
    void groupTotals() {
        TvDbGridCFiltros g;
        abrir(g);
        g.gTotalFinal = true;
        g.CampoGrupo = "LOCALIDAD";
        g.CamposTotal = {"LIMITE_CREDITO", "CODIGO", "NO_EXISTE"};
        g.FuncionesTotal = {1, 2, 1};
        g.pCamposTotalizar.clear();
        g.engine().sql =
            "SELECT CODIGO, LOCALIDAD, LIMITE_CREDITO FROM VT_CLIENTES WHERE Dada_De_Baja = 0 ORDER BY LOCALIDAD, CODIGO";
        g.LoadTvDBGrid();
        const MSFlexGrid& m = *g.MsFlexGrid();
        const int loc = g.IndexColGrid("LOCALIDAD"), lim = g.IndexColGrid("LIMITE_CREDITO"), cod = g.IndexColGrid("CODIGO");
        QCOMPARE(m.Rows(), 7); // three rows, Azul, Tandil, general
        QCOMPARE(m.TextMatrix(4, loc), QString("TOTAL LOCALIDAD: Azul"));
        QCOMPARE(m.TextMatrix(4, lim), tv::FmtMoneda(2500.5, -1, true));
        QCOMPARE(m.TextMatrix(5, loc), QString("TOTAL LOCALIDAD: Tandil"));
        QCOMPARE(m.TextMatrix(5, cod), QString("2"));
        QCOMPARE(m.TextMatrix(6, loc), QString("TOTAL GENERAL"));
        QCOMPARE(m.TextMatrix(6, lim), tv::FmtMoneda(3800.5, -1, true));
        QCOMPARE(m.backColorAt(6, 0), qint64(MSFlexGrid::rgb(255, 255, 0)));
        QCOMPARE(m.backColorAt(4, 0), qint64(MSFlexGrid::rgb(0, 255, 255)));
        QCOMPARE(g.LblTotalReg()->text(), QString("Total Reg: 3"));

        // A run is one text as the server compares it: letter case and blanks after the text do
        // not start a new group.
        m_db.exec("UPDATE MA_CUENTASADIC SET LOCALIDAD = 'TANDIL  ' WHERE CODIGO = '110301000003'");
        g.LoadTvDBGrid();
        m_db.exec("UPDATE MA_CUENTASADIC SET LOCALIDAD = 'Tandil' WHERE CODIGO = '110301000003'");
        QCOMPARE(m.Rows(), 7);
        QCOMPARE(m.TextMatrix(5, cod), QString("2"));

        // Without a group: one row of plain sums, its caption beside the first total column.
        g.CampoGrupo.clear();
        g.gCamposSum = "LIMITE_CREDITO, no_existe";
        g.LoadTvDBGrid();
        QCOMPARE(m.Rows(), 5);
        QCOMPARE(m.TextMatrix(4, lim), tv::FmtMoneda(3800.5, -1, true));
        QCOMPARE(m.TextMatrix(4, lim - 1), QString("Total"));
        QCOMPARE(m.backColorAt(4, lim), qint64(MSFlexGrid::rgb(180, 230, 230)));
    }

    // A search in a column a view of the list shows, narrowed by the search indexes as the list
    // installs them: the rows the search alone finds, also after the accounts change (the
    // indexes kept in step with them).
    void searchInAViewsColumnIsNarrowed() {
        TvDbGridCFiltros g;
        abrir(g);
        g.engine().sql = "SELECT RAZON_SOCIAL, CODIGO, CONTACTO, LOCALIDAD, CALLE, CtaCodigo FROM VT_CLIENTES with(nolock) "
                         "WHERE Dada_De_Baja = 0 ORDER BY CtaCodigo";
        g.LoadTvDBGrid();
        auto buscar = [&](bool acotada, const QString& columna, const QString& texto) {
            g.engine().acotarBusqueda = acotada ? tv::db::acotarBusquedaCuentas : nullptr;
            g.engine().BuscarTexto(QString(), 0);
            g.engine().BuscarTexto(texto, columna.isEmpty() ? 0 : int(g.engine().CboFiltroCampo.indexOf(columna)));
            const bool porIndice = g.engine().ultimaConsulta().sql.contains("_BUSQUEDA") ||
                                   g.engine().ultimaConsulta().sql.contains("ANY(ARRAY", Qt::CaseInsensitive);
            QStringList nombres;
            const MSFlexGrid& m = *g.MsFlexGrid();
            for (int r = 1; r < m.Rows(); ++r) nombres << m.TextMatrix(r, g.IndexColGrid("RAZON_SOCIAL")).trimmed();
            return QString(acotada && !porIndice ? "sin acotar: " : "") + nombres.join('|');
        };
        struct Caso {
            const char *columna, *texto, *nombres;
        };
        const Caso casos[] = {
            {"LOCALIDAD", "tandil", "D'Angelo Hnos|Cliente Tres"},
            {"LOCALIDAD", "AZUL", "Sin Provincia SA"},
            {"LOCALIDAD", "Olavarria", ""}, // a supplier's
            {"LOCALIDAD", "Colon", ""},     // a street's
            {"CALLE", "colon", "D'Angelo Hnos"},
            {"", "belgrano", "Cliente Tres"},
            {"", "ndil", "D'Angelo Hnos|Cliente Tres"},
        };
        for (const Caso& k : casos) {
            QCOMPARE(buscar(true, k.columna, k.texto), QString(k.nombres));
            QCOMPARE(buscar(false, k.columna, k.texto), QString(k.nombres));
        }
        m_db.exec("UPDATE MA_CUENTASADIC SET LOCALIDAD = 'Azul' WHERE CODIGO = '110301000003'");
        QCOMPARE(buscar(true, "LOCALIDAD", "azul"), QString("Sin Provincia SA|Cliente Tres"));
        QCOMPARE(buscar(true, "LOCALIDAD", "tandil"), QString("D'Angelo Hnos"));
        m_db.exec("UPDATE MA_CUENTASADIC SET LOCALIDAD = 'Tandil' WHERE CODIGO = '110301000003'");
        QCOMPARE(buscar(true, "LOCALIDAD", "tandil"), QString("D'Angelo Hnos|Cliente Tres"));
    }

    // The search box keeps the text searched, also once the focus leaves it (a text typed and
    // not searched gives way to the one in force); "Recargar" drops the search and its text.
    // The load's banner (the cancel button, the message, the progress) comes and goes while the
    // list is on screen: the list never asks for more width because of it.
    void loadBannerNeverWidens() {
        TvDbGridCFiltros g;
        abrir(g);
        const int ancho = g.minimumSizeHint().width();
        emit g.engine().progreso(true, 50);
        QVERIFY(g.findChild<QWidget*>("CmdCancel")->isVisibleTo(&g));
        QVERIFY(g.findChild<QWidget*>("Pbar")->isVisibleTo(&g));
        QCOMPARE(g.minimumSizeHint().width(), ancho);
        emit g.engine().progreso(false, 0);
        QVERIFY(!g.findChild<QWidget*>("CmdCancel")->isVisibleTo(&g));
        QCOMPARE(g.minimumSizeHint().width(), ancho);
    }

    void searchTextStays() {
        TvDbGridCFiltros g;
        abrir(g);
        QLineEdit* caja = g.txtBuscar();
        auto foco = [caja](QEvent::Type t) {
            QFocusEvent e(t);
            QApplication::sendEvent(caja, &e);
        };
        foco(QEvent::FocusIn);
        QCOMPARE(caja->text(), QString());
        caja->setText("e"); // D'Angelo Hnos, Cliente Tres
        QTest::keyClick(caja, Qt::Key_Return);
        QCOMPARE(g.LblTotalReg()->text(), QString("Total Reg: 2"));
        QCOMPARE(caja->text(), QString("e"));
        foco(QEvent::FocusIn);
        caja->setText("Sin");
        foco(QEvent::FocusOut);
        QCOMPARE(caja->text(), QString("e"));
        QCOMPARE(g.LblTotalReg()->text(), QString("Total Reg: 2"));
        g.UtilLum1_click("Recargar");
        QCOMPARE(g.LblTotalReg()->text(), QString("Total Reg: 3"));
        QCOMPARE(caja->text(), tv::grid::GridEngine::kPlaceholder);
    }

    // The list answers the clerk with the search's first page: enabled, the page on view, the pager
    // waiting; the count follows.
    void windowAnswersBeforeTheCount() {
        TvDbGridCFiltros g;
        abrir(g);
        g.engine().cuentaAparte = true;
        g.engine().CboRegistros_Click("1");
        QSignalSpy contadas(&g.engine(), &tv::grid::GridEngine::paginasContadas);
        QLineEdit* caja = g.txtBuscar();
        caja->setText("e"); // D'Angelo Hnos, Cliente Tres
        QTest::keyClick(caja, Qt::Key_Return);
        QVERIFY(g.isEnabled());
        QVERIFY(g.engine().contando());
        QCOMPARE(g.MsFlexGrid()->Rows(), 2);
        QCOMPARE(g.MsFlexGrid()->TextMatrix(1, g.IndexColGrid("RAZON_SOCIAL")).trimmed(), QString("D'Angelo Hnos"));
        QCOMPARE(g.lblPaginas(), QString("Página 1 de ..."));
        QVERIFY(contadas.wait(10000));
        QCOMPARE(g.lblPaginas(), QString("Página 1 de 2"));
        QVERIFY(g.isEnabled());
    }

    // The export writes the rows in the order the list shows them, the search in force included.
    // clang-format off
    void exportFollowsSort_data() {
        QTest::addColumn<QString>("columna");
        QTest::addColumn<bool>("descendente");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QStringList>("nombres");
        QTest::newRow("name descending") << "RAZON_SOCIAL" << true << ""
                                         << QStringList{"Sin Provincia SA", "D'Angelo Hnos", "Cliente Tres"};
        QTest::newRow("name ascending") << "RAZON_SOCIAL" << false << ""
                                        << QStringList{"Cliente Tres", "D'Angelo Hnos", "Sin Provincia SA"};
        QTest::newRow("code descending within a search") << "CODIGO" << true << "e"
                                                         << QStringList{"Cliente Tres", "D'Angelo Hnos"};
    }
    // clang-format on
    void exportFollowsSort() {
        QFETCH(QString, columna);
        QFETCH(bool, descendente);
        QFETCH(QString, busqueda);
        QFETCH(QStringList, nombres);
        Escritorio escritorio;
        QDesktopServices::setUrlHandler("file", &escritorio, "open");
        TvDbGridCFiltros g;
        abrir(g);
        if (!busqueda.isEmpty()) {
            g.txtBuscar()->setText(busqueda);
            QTest::keyClick(g.txtBuscar(), Qt::Key_Return);
        }
        g.MsFlexGrid()->setCol(g.IndexColGrid(columna));
        (descendente ? g.ImgOrdenDesc() : g.ImgOrdenAsc())->click();
        const int nombre = g.IndexColGrid("RAZON_SOCIAL");
        QStringList enLista;
        for (int r = 1; r <= int(g.engine().valoresPagina().size()); ++r) enLista << g.MsFlexGrid()->TextMatrix(r, nombre);
        QCOMPARE(enLista, nombres);

        g.UtilLum1_click("excel");
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(escritorio.abiertos.size(), 1);
        tvtest::XlsxLeido x;
        QVERIFY(x.abrir(escritorio.abiertos.last()));
        QString letra;
        for (QChar c = 'A'; c <= 'Z' && letra.isEmpty(); c = QChar(c.unicode() + 1))
            if (x.texto(QString(c) + "1").compare("RAZON_SOCIAL", Qt::CaseInsensitive) == 0) letra = c;
        QVERIFY(!letra.isEmpty());
        QStringList exportados;
        for (int r = 2; !x.texto(letra + QString::number(r)).isEmpty(); ++r) exportados << x.texto(letra + QString::number(r));
        QCOMPARE(exportados, nombres);
    }

    // F3 and F9 reach nothing; Home and End reach the host with their key codes; Escape ends
    // the program.
    void keys() {
        TvDbGridCFiltros g;
        abrir(g);
        QList<int> teclas;
        connect(&g, &TvDbGridCFiltros::MSFlexGridKeyDown, this, [&](int& k, int&) { teclas << k; });
        QTest::keyClick(g.view(), Qt::Key_F9);
        QTest::keyClick(g.view(), Qt::Key_F3);
        QTest::keyClick(g.view(), Qt::Key_F5);
        QTest::keyClick(g.view(), Qt::Key_Home);
        QTest::keyClick(g.view(), Qt::Key_End);
        QCOMPARE(teclas, (QList<int>{116, 36, 35}));
        tv::setEndProgramHandler([](int status) { throw tv::ProgramEnded{status}; });
        int terminado = -1;
        try {
            QTest::keyClick(g.txtBuscar(), Qt::Key_Escape);
        } catch (const tv::ProgramEnded& fin) {
            terminado = fin.status;
        }
        tv::setEndProgramHandler({});
        QCOMPARE(terminado, 0);
    }
};

TV_DB_TEST(TestTvDbGridCFiltros)
#include "tst_tvdbgridcfiltros.moc"
