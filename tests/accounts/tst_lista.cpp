// The account list: the grid it hosts by mode, the card it opens on a row or on a new code, and
// the outside query configurator it starts.
#include "accounts/card/frmmaclientes.h"
#include "accounts/list/frmprincipalclinew.h"
#include "common/business/cuit.h"
#include "common/config_fixture.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "controls/toolbar/utillum.h"
#include "data/programa.h"
#include "data/session.h"
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "platform/msgbox.h"
#include "support/tvtest.h"
#include "support/consulta_guion.h"
#include "ui/fields/dll_texto.h"
#include "ui/theme/barraestado.h"
#include "support/lista_fixture.h"
#include <QFile>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tv;

// Drives the account list through the fixture's window and a test company database, and checks
// what a user would see: grid rows, the card that opens, message boxes. init rebuilds three
// accounts and their settings before each case, abrir opens the list in customers or suppliers
// mode, and the cases mostly emit the grid's own signals in place of mouse clicks. The card is one
// shared window reached through frmMaClientes(), so cleanup unloads it and a case can ask
// frmMaClientesCreada() whether something was opened. A handler answers the message boxes and
// msgbox keeps a record of them, which the cases read back.
class TstLista : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    tvtest::ListaPrueba lista;

    FrmPrincipalCliNew& abrir(bool clientes) { return lista.abrir(clientes); }
    // The codes of the grid's data rows.
    QStringList codigos(FrmPrincipalCliNew& l) {
        const grid::MSFlexGrid& m = *l.TvDbGridA1()->MsFlexGrid();
        const int c = FrmPrincipalCliNew::IndexColGrid1("CODIGO", m);
        QStringList out;
        // The engine's current page gives the number of rows, and data rows count from 1. A page
        // of three accounts therefore reads rows 1 to 3, and an empty page leaves the list empty.
        for (int r = 1; r <= int(l.TvDbGridA1()->engine().valoresPagina().size()); ++r) out << m.TextMatrix(r, c).trimmed();
        return out;
    }
    // indexOf counts from 0 and the data rows from 1, so the second code on the page gives row 2.
    // A code that is not on the page gives -1 + 1 = 0, which is no data row.
    int filaDe(FrmPrincipalCliNew& l, const QString& codigo) { return int(codigos(l).indexOf(codigo)) + 1; }
    QString codigoFicha() {
        FrmMaClientes& f = frmMaClientes();
        return textoControl(f.caja("CODIGO")).trimmed();
    }

private slots:
    // Runs once; when this check fails, Qt Test runs none of the cases.
    void initTestCase() { QVERIFY(lista.prepararConsultas()); }
    // Qt Test calls this before every data row as well as before every plain case, so nothing a
    // case inserts can reach the next one through these tables.
    void init() {
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        // The clearing has to come before the cfg calls, which store their keys in
        // TA_CONFIGURACION; done later it would wipe the two account titles.
        company.clear(
            {"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS", "TA_USUARIOS", "MA_CUENTAS_USUARIOS"});
        company.digitosPlan();
        // Each title is the prefix of its mode's codes: 110301 plus six digits for customers,
        // 210101 plus six for suppliers. New codes are expected to continue inside that prefix.
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        // TipoVista, CL or PR, tells the two modes apart. The only supplier is number 5, with 1 to
        // 4 free, so a new supplier code of 6 shows that numbering follows the highest code and
        // does not fill gaps.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000001', 'Alfa SA', 'CL'), "
                     "('110301000002', 'Beta SRL', 'CL'), ('210101000005', 'Proveedor Uno', 'PR')");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD) VALUES ('110301000001', 'Mitre', 'Lanus'), "
                     "('110301000002', 'Sarmiento', 'Lanus'), ('210101000005', 'Alsina', 'Lanus')");
        msgbox::stopScripting();
        // Each box is answered with the default button of its style, so an unexpected message
        // shows up as a failed check and does not leave the test waiting.
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
    }
    // Qt Test calls this after a failed case too. The session texts and the program folder outlive
    // a case, so they are emptied here; the folder that configurator sets is a temporary directory
    // already deleted by this point.
    void cleanup() {
        lista.cerrar();
        descargarFrmMaClientes();
        session().gTituloClientes.clear();
        session().gTituloProveedores.clear();
        setCarpetaPrograma(QString());
        msgbox::stopScripting();
    }

    // Each mode lists its own accounts in the filtered grid, set up as the list sets it.
    // clang-format off
    void opensByMode_data() {
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("proceso");
        QTest::addColumn<QStringList>("cuentas");
        // The expected codes are the accounts init inserts, split by TipoVista and in code order.
        QTest::newRow("customers") << true << "VT_CLIENTES" << "TORBANEX_C" << QStringList{"110301000001", "110301000002"};
        QTest::newRow("suppliers") << false << "VT_PROVEEDORES" << "TORBANEX_P" << QStringList{"210101000005"};
    }
    // clang-format on
    void opensByMode() {
        QFETCH(bool, clientes);
        QFETCH(QString, tabla);
        QFETCH(QString, proceso);
        QFETCH(QStringList, cuentas);
        FrmPrincipalCliNew& l = abrir(clientes);
        grid::TvDbGridCFiltros& g = *l.TvDbGridA1();
        QCOMPARE(l.modoClientes(), clientes);
        // The state is a set of flags, so only the maximized bit is tested.
        QVERIFY(l.windowState() & Qt::WindowMaximized);
        QCOMPARE(g.Tabla, tabla);
        QCOMPARE(g.Cliente, clientes);
        QCOMPARE(g.Proveedor, !clientes);
        QCOMPARE(g.Proceso, proceso);
        QCOMPARE(g.engine().PageSize, 2000);
        QVERIFY(g.pCheckList);
        QCOMPARE(g.BorrarVisible().toBool(), false);
        QCOMPARE(codigos(l), cuentas);
        const grid::MSFlexGrid& m = *g.MsFlexGrid();
        // Column 0 holds the tick: "q" is the unticked mark and "þ" the ticked one, which is what
        // CuentasMarcadas and LimpiarMarcas work on.
        QCOMPARE(m.TextMatrix(1, 0), QString("q"));
        QCOMPARE(l.sbStatusBar()->panel("USUARIO")->text().contains("ADMIN"), true);

        // Column search: queCol skips the tick column and trims only the caption.
        const int c = FrmPrincipalCliNew::IndexColGrid1(" codigo ", m);
        // A caption that is not found comes back as Cols(), one past the last column, so a real
        // hit must lie above the tick column 0 and below Cols().
        QVERIFY(c > 0 && c < m.Cols());
        QCOMPARE(l.queCol("CODIGO"), c);
        // The text asked for is not trimmed here, so " CODIGO " equals no caption and gives
        // Cols(), while IndexColGrid1 above accepts " codigo " in spite of blanks and case.
        QCOMPARE(l.queCol(" CODIGO "), m.Cols());
        QCOMPARE(FrmPrincipalCliNew::IndexCol("codigo", m), c);
        QCOMPARE(FrmPrincipalCliNew::IndexColGrid1("no existe", m), m.Cols());

        // Ticks are cleared on every data row.
        g.MsFlexGrid()->setTextMatrix(1, 0, QString::fromUtf8("þ"));
        l.LimpiarMarcas();
        QCOMPARE(m.TextMatrix(1, 0), QString("q"));

        // The invitations' frame starts hidden; any item of its bar hides it.
        QVERIFY(l.fraInvitacionPortal()->isHidden());
        // The frame is shown first so that the second check can only pass if the bar's click hid
        // it.
        l.fraInvitacionPortal()->show();
        emit l.UtilLum3()->click("CERRAR1");
        QVERIFY(l.fraInvitacionPortal()->isHidden());
        QCOMPARE(l.lblInvitacionPortalProgreso()->text(), QString("Enviando 0 de 0"));
    }

    // A double-click or "Editar" opens the card on the row's account; "Nuevo" on the next free
    // code of the mode; a view without the key column says so and opens nothing.
    void opensCards() {
        FrmPrincipalCliNew& l = abrir(true);
        grid::TvDbGridCFiltros& g = *l.TvDbGridA1();
        g.MsFlexGrid()->setRow(filaDe(l, "110301000002"));
        emit g.MsFlexGridDblClick();
        QVERIFY(frmMaClientesCreada());
        // The list loads each further account into this same card, so the reference stays good for
        // the next two openings and f.texto(1) must change from one name to the other. It is dead
        // once descargarFrmMaClientes() runs below.
        FrmMaClientes& f = frmMaClientes();
        QVERIFY(f.isVisible());
        QVERIFY(f.DesdePlanilla && f.pClientes && f.Editando);
        QCOMPARE(codigoFicha(), QString("110301000002"));
        QCOMPARE(f.texto(1).trimmed(), QString("Beta SRL"));

        g.MsFlexGrid()->setRow(filaDe(l, "110301000001"));
        // The button's name arrives in lower case here and as "Editar" in emptyListOpensNothing;
        // case must not matter.
        emit g.ImagenClick("editar");
        QCOMPARE(codigoFicha(), QString("110301000001"));
        QCOMPARE(f.texto(1).trimmed(), QString("Alfa SA"));

        emit g.ImagenClick("Nuevo");
        // The highest customer code is 110301000002, so the next is 110301000003. The selected
        // row, 110301000001, plays no part.
        QCOMPARE(codigoFicha(), QString("110301000003"));
        QVERIFY(f.isVisible());

        // The key column missing from the view: a message, no account read.
        descargarFrmMaClientes();
        msgbox::clearShown();
        // The list finds the account through the column the engine names as its key. With a name
        // the view lacks there is no code to read, so it must stop with one message that quotes
        // the name.
        g.engine().PrimaryKey = "NO_EXISTE";
        emit g.MsFlexGridDblClick();
        QVERIFY(!frmMaClientesCreada());
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY(msgbox::shown().last().prompt.contains("NO_EXISTE"));
    }

    // The action combo: the outputs say they are not available yet; the actions need a ticked
    // account of the loaded page, and an unknown text does nothing.
    // clang-format off
    void actions_data() {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<bool>("marcar");
        QTest::addColumn<QString>("mensaje");   // empty: no message
        QTest::newRow("blank, none ticked") << "" << false << "Debe seleccionar al menos una cuenta!";
        // With an account ticked, the blank action passes the selection check and then does
        // nothing, hence no message.
        QTest::newRow("blank, ticked") << "" << true << "";
        QTest::newRow("zone, none ticked") << "Asignar Zona" << false << "Debe seleccionar al menos una cuenta!";
        // The zone's consult window opens (and is cancelled here: nothing more is said).
        QTest::newRow("zone with blanks, ticked") << " asignar zona " << true << "";
        QTest::newRow("envelope, any case, none ticked") << "imprimir SOBRE" << false << "Debe seleccionar al menos una cuenta!";
        // An account is ticked so that the selection check cannot be what stops it: blanks around
        // the text are accepted for the zone but not for the envelope.
        QTest::newRow("envelope with blanks matches nothing") << " Imprimir Sobre " << true << "";
        // The map answers with its own message although nothing is ticked, so it does not go
        // through the selection check.
        QTest::newRow("map key") << "mapa" << false << "Ver Mapa";
    }
    // clang-format on
    void actions() {
        QFETCH(QString, accion);
        QFETCH(bool, marcar);
        QFETCH(QString, mensaje);
        FrmPrincipalCliNew& l = abrir(true);
        if (marcar) l.TvDbGridA1()->MsFlexGrid()->setTextMatrix(filaDe(l, "110301000002"), 0, QString::fromUtf8("þ"));
        // Confirms the starting point before the action runs: the tick written in column 0 is what
        // the list reads as a selected account.
        QCOMPARE(l.CuentasMarcadas(), marcar ? QStringList{"110301000002"} : QStringList());
        msgbox::clearShown();
        int ventanas = 0;
        // The hook receives the consult window before it is shown and presses its cancel button,
        // so the window does not wait for a user. It holds ventanas by reference and must be
        // emptied before this function returns; no check stands between the two calls, so no early
        // return can skip that.
        Lib_ClsCons3::setAntesDeMostrar([&](QWidget* w) {
            ++ventanas;
            if (auto* frm = qobject_cast<Lib_FrmCons3*>(w)) frm->CmdCancelar->click();
        });
        emit l.TvDbGridA1()->cmbAccionClick(accion);
        Lib_ClsCons3::setAntesDeMostrar({});
        // Only a zone action with a ticked account opens the window: " asignar zona " ticked gives
        // 1, "Asignar Zona" with none ticked gives 0.
        QCOMPARE(ventanas, marcar && accion.contains("zona", Qt::CaseInsensitive) ? 1 : 0);
        // The count is checked first because last() may not be called on an empty list; a failed
        // QCOMPARE leaves the function here.
        QCOMPARE(msgbox::shown().size(), mensaje.isEmpty() ? 0 : 1);
        if (!mensaje.isEmpty())
            QVERIFY2(msgbox::shown().last().prompt.contains(mensaje), qPrintable(msgbox::shown().last().prompt));
    }

    // A card opened from the list and saved: the list shows the saved values on the same page, in
    // the same order (sorted by code, descending, though the current cell moved to another
    // column), on the same row.
    void savedCardShowsInPlace() {
        // init does not clear these two tables, so the case empties them itself. Their codes are
        // padded to four characters, and the UPDATE further down writes province and country with
        // the same padding.
        company.exec("DELETE FROM TA_PAISES");
        company.exec("DELETE FROM TA_ESTADOS");
        company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('   1', 'Argentina')");
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, IdPais) VALUES ('   1', 'Buenos Aires', '   1')");
        for (int i = 3; i <= 7; ++i) {
            const QString c = QString("11030100000%1").arg(i);
            company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('" + c + "', 'Cuenta " +
                         QString::number(i) + "', 'CL')");
            company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD) VALUES ('" + c + "', 'Mitre', 'Lanus')");
        }
        company.exec("UPDATE MA_CUENTASADIC SET PROVINCIA = '   1', PAIS = '   1'");
        FrmPrincipalCliNew& l = abrir(true);
        grid::TvDbGridCFiltros& g = *l.TvDbGridA1();
        // Seven accounts at three per page make pages of 3, 3 and 1. Descending by code, page one
        // holds 7, 6, 5, page two 4, 3, 2 and page three 1.
        g.engine().CboRegistros_Click("3");
        // The sort button works on the column of the current cell, so the cell has to be placed on
        // the code before the click.
        g.MsFlexGrid()->setCol(g.IndexColGrid("CODIGO"));
        g.ImgOrdenDesc()->click();
        g.cmdSiguiente()->click();
        const QStringList pagina{"110301000004", "110301000003", "110301000002"};
        QCOMPARE(g.lblPaginas(), QString("Página 2 de 3"));
        QCOMPARE(codigos(l), pagina);

        const int nombre = g.IndexColGrid("RAZON_SOCIAL");
        g.MsFlexGrid()->setRow(2);
        // Moving to the name column tells a kept order from a recomputed one. If the reload sorted
        // by the current column, the renamed account would come first and page two would hold 5,
        // 4, 2 where 4, 3, 2 is expected.
        g.MsFlexGrid()->setCol(nombre);
        emit g.MsFlexGridDblClick();
        FrmMaClientes& f = frmMaClientes();
        QCOMPARE(codigoFicha(), QString("110301000003"));
        setTextoControl(f.caja("Razon_Social"), "Zeta SA");
        // Tries the ten possible check digits until CuitValido accepts one. With the usual CUIT
        // weights 2001000003 sums 10 + 2 + 6 = 18, and 22 - 18 gives the digit 4.
        for (int d = 0; d <= 9; ++d)
            if (const QString cuit = "2001000003" + QString::number(d); CuitValido(cuit)) {
                setTextoControl(f.caja("NUMERO_DOCUMENTO"), cuit);
                break;
            }
        f.UtilLum1_click("GRABAR");
        // The table is checked before the grid, so a failure tells a save that did not happen from
        // a list that was not refreshed.
        QCOMPARE(company.scalar("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '110301000003'").toString().trimmed(),
                 QString("Zeta SA"));

        QCOMPARE(g.lblPaginas(), QString("Página 2 de 3"));
        QCOMPARE(codigos(l), pagina);
        QCOMPARE(g.MsFlexGrid()->Row(), 2);
        QCOMPARE(g.MsFlexGrid()->TextMatrix(2, nombre).trimmed(), QString("Zeta SA"));
    }

    // The highest supplier code is 210101000005, so the card must offer 6 under the suppliers'
    // prefix and open in suppliers mode, whatever codes the customers have.
    void newCodeInSuppliersMode() {
        FrmPrincipalCliNew& l = abrir(false);
        emit l.TvDbGridA1()->Toolbar3Click("NUEVO");
        QCOMPARE(codigoFicha(), QString("210101000006"));
        QVERIFY(!frmMaClientes().pClientes);
    }

    // The search box finds what it found before the search indexes narrowed it: case ignored,
    // accents and apostrophes kept, names, codes and contacts, in the list's order; the indexes
    // follow the accounts' changes. Each row searches a list opened afresh (searches add up).
    // clang-format off
    void searchBox_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("columna");   // empty: every column
        QTest::addColumn<bool>("cambiar");      // after changing a name and a contact
        QTest::addColumn<QStringList>("cuentas");
        // Leaves out 110301000008, whose Dada_De_Baja is 1, and the suppliers. Both contain words
        // searched for below, so a filter lost during a search would show as an extra code.
        const QStringList todas{"110301000001", "110301000002", "110301000003", "110301000004", "110301000005", "110301000006"};
        QTest::newRow("accented, any case") << QString::fromUtf8("ferretería") << "" << false
                                            << QStringList{"110301000003", "110301000004"};
        QTest::newRow("without the accent") << "FERRETERIA" << "" << false << QStringList{"110301000005"};
        QTest::newRow("apostrophe in a name") << "o'higgins" << "" << false << QStringList{"110301000003"};
        QTest::newRow("contact") << QString::fromUtf8("PÉREZ") << "" << false << QStringList{"110301000003"};
        QTest::newRow("apostrophe in a contact") << "O'Brien" << "" << false << QStringList{"110301000006"};
        QTest::newRow("capital letter with tilde") << QString::fromUtf8("ñandú") << "" << false << QStringList{"110301000006"};
        QTest::newRow("code") << "110301000002" << "" << false << QStringList{"110301000002"};
        QTest::newRow("part of every code") << "0301000" << "" << false << todas;
        // Only "Alfa SA" matches. The second account's street is Sarmiento, so the row also shows
        // that the street is not searched.
        QTest::newRow("two letters") << "sa" << "" << false << QStringList{"110301000001"};
        QTest::newRow("words apart") << "Del Sur" << "" << false << QStringList{"110301000004"};
        // A percent sign typed in the box stands for any run of characters, as in LIKE, so
        // "fer%sur" reaches across the middle of the name.
        QTest::newRow("wildcard") << "fer%sur" << "" << false << QStringList{"110301000004"};
        QTest::newRow("nothing") << "zzz" << "" << false << QStringList{};
        QTest::newRow("contact column only") << QString::fromUtf8("pérez") << "CONTACTO" << false << QStringList{"110301000003"};
        QTest::newRow("name column only") << QString::fromUtf8("pérez") << "RAZON_SOCIAL" << false << QStringList{};
        // Account 5 takes the accented spelling in its new name and joins 3 and 4.
        QTest::newRow("renamed account") << QString::fromUtf8("ferretería") << "" << true
                                         << QStringList{"110301000003", "110301000004", "110301000005"};
        QTest::newRow("new contact") << QString::fromUtf8("gómez") << "" << true << QStringList{"110301000004"};
        QTest::newRow("contact replaced") << "Anabel" << "" << true << QStringList{};
    }
    // clang-format on
    void searchBox() {
        QFETCH(QString, texto);
        QFETCH(QString, columna);
        QFETCH(bool, cambiar);
        QFETCH(QStringList, cuentas);
        company.exec(QString::fromUtf8(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, Dada_De_Baja) VALUES "
            "('110301000003', 'O''Higgins Ferretería', 'CL', 0), ('110301000004', 'FERRETERÍA DEL SUR', 'CL', 0), "
            "('110301000005', 'ferreteria sin acento', 'CL', 0), ('110301000006', 'Librería ÑANDÚ', 'CL', 0), "
            "('210101000007', 'Ferretería Proveedora', 'PR', 0), ('110301000008', 'Ferretería de Baja', 'CL', 1)"));
        company.exec(QString::fromUtf8("INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO) VALUES ('110301000003', 'Juan Pérez'), "
                                       "('110301000004', 'Anabel'), ('110301000006', 'María O''Brien'), "
                                       "('210101000007', 'Pérez Proveedor'), ('110301000008', 'Pérez de Baja')"));
        // The changes are made with plain SQL after the inserts and before the list opens, so
        // whatever the search relies on must follow the tables without help from the card.
        if (cambiar) {
            company.exec(
                QString::fromUtf8("UPDATE MA_CUENTAS SET DESCRIPCION = 'Ferretería Nueva' WHERE CODIGO = '110301000005'"));
            company.exec(QString::fromUtf8("UPDATE MA_CUENTASADIC SET CONTACTO = 'Roberto Gómez' WHERE CODIGO = '110301000004'"));
        }
        FrmPrincipalCliNew& l = abrir(true);
        grid::TvDbGridCFiltros& g = *l.TvDbGridA1();
        if (!columna.isEmpty()) {
            const int i = g.CboFiltroCampo()->findText(columna, Qt::MatchFixedString);
            // Entry 0 is the choice left in place when columna is empty, which searches every
            // column; a named column has to be found after it, and -1 for not found fails too.
            QVERIFY(i > 0);
            g.CboFiltroCampo()->setCurrentIndex(i);
        }
        g.txtBuscar()->setText(texto);
        QTest::keyClick(g.txtBuscar(), Qt::Key_Return);
        QCOMPARE(codigos(l), cuentas);
        // The engine's count covers the whole result; it equals the rows read because six accounts
        // at most fit in one page of 2000.
        QCOMPARE(g.engine().CantRegistros, int(cuentas.size()));
    }

    // No account in the list: a double-click opens nothing.
    void emptyListOpensNothing() {
        // init has already inserted its accounts, so they are removed before the list opens and
        // the grid has no data row for the signals to act on.
        company.clear({"MA_CUENTAS", "MA_CUENTASADIC"});
        FrmPrincipalCliNew& l = abrir(true);
        QVERIFY(codigos(l).isEmpty());
        emit l.TvDbGridA1()->MsFlexGridDblClick();
        emit l.TvDbGridA1()->ImagenClick("Editar");
        QVERIFY(!frmMaClientesCreada());
        QVERIFY(msgbox::shown().isEmpty());
    }

    // The configurator gets the session text as one argument, with the hand-off marker and never
    // the password; a missing program is said clearly; either way the list reloads after it.
    void configurator() {
        QTemporaryDir prog;
        setCarpetaPrograma(prog.path() + "/");
        // The password is a word found nowhere else in the arguments, so the later check that the
        // text lacks it means something.
        session().gDB->gUsuario = "sa";
        session().gDB->gUserPassWord = "secreta";
        session().gCaja = "3";
        FrmPrincipalCliNew& l = abrir(true);
        QCOMPARE(codigos(l).size(), 2);

        // The row is inserted behind the list's back, so the count can only rise if the list
        // reloads: 2 on opening, 3 after the missing program, 4 after the one that runs.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000007', 'Gamma', 'CL')");
        QVERIFY(!l.AbrirConfigurador());
        QCOMPARE(msgbox::shown().last().prompt, QString("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"));
        QCOMPARE(msgbox::shown().last().title, QString("Atención"));
        // 0x70 keeps the icon bits of the style and drops the buttons and other flags.
        QCOMPARE(msgbox::shown().last().style & 0x70, int(vbCritical));
        QCOMPARE(codigos(l).size(), 3);

        // The program written here notes how many arguments it got on the first line and the
        // arguments after it, which is how the checks below read args.txt.
        QVERIFY(tvtest::programaQueAnota(prog.path() + "/CFGConsTVN", prog.path() + "/args.txt"));
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000008', 'Delta', 'CL')");
        msgbox::clearShown();
        // This time the toolbar starts the configurator. args.txt is read and the rows counted
        // straight after the signal, so the program must have finished and the list reloaded
        // before the emit returns.
        emit l.TvDbGridA1()->Toolbar3Click("Configurar");
        QVERIFY(msgbox::shown().isEmpty());
        QFile args(prog.path() + "/args.txt");
        QVERIFY(args.open(QIODevice::ReadOnly));
        // value() gives an empty string for a line that is not there, so a short file fails a
        // comparison and does not read out of range.
        const QStringList a = QString::fromUtf8(args.readAll()).split('\n');
        QCOMPARE(a.value(0), QString("1"));
        const QString texto = a.value(1);
        QVERIFY2(texto.startsWith(" ; @server="), qPrintable(texto));
        QVERIFY(texto.contains(
            "; @usuario=sa; @Password=* *; @ParametroAdicional=CLIENTES; orvo@ ; @UsuarioLogeado = ADMIN; @Caja=3;"));
        QVERIFY(!texto.contains("secreta"));
        QCOMPARE(codigos(l).size(), 4);
    }
};
TV_DB_TEST(TstLista)

#include "tst_lista.moc"
