// The card's balances tab and its two detail windows (pending vouchers, cheques in portfolio):
// the figures per mode and per kind of account, the statement's order and its row's voucher,
// the lists' rows, keys, colours, order and totals, and the reprint offered on a right click.
#include "accounts/card/comprobantes.h"
#include "accounts/card/frmconsultachequesencartera.h"
#include "accounts/card/frmdetallesaldoanterior.h"
#include "accounts/card/frmmaclientes.h"
#include "controls/listareporte.h"
#include "common/config_fixture.h"
#include "common/windows/dll_display.h"
#include "common/windows/formlook.h"
#include "controls/grid/tvdbgrid.h"
#include "data/session.h"
#include "platform/machineinfo.h"
#include "platform/msgbox.h"
#include "support/menuemergente.h"
#include "support/servicios_grabados.h"
#include "support/tvtest.h"
#include "support/ficha_fixture.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace tv;

namespace {

using tvtest::elegirEnMenu;

// The customer codes begin with 110301 and the supplier's with 210101, the two headings that init
// writes to the configuration, so the code and the kind of card opened must agree.
const char* const kCliente = "110301000001";   // a bit of everything
const char* const kSaldoCero = "110301000002"; // movements that cancel out, nothing unpaid
const char* const kNulos = "110301000003";     // one unpaid voucher with its figures missing
const char* const kProveedor = "210101000005";

// Due dates are counted from today so that an overdue, a due and a future cheque keep those states
// whenever the tests run. The ISO form is for the SQL text; the lists are expected to show
// dd/MM/yyyy.
QString fecha(int desdeHoy) { return QDate::currentDate().addDays(desdeHoy).toString("yyyy-MM-dd"); }

// Every column of a list's rows, row after row, in the order shown.
QList<QStringList> filas(ListaReporte* l) {
    QList<QStringList> out;
    for (const ModeloLista::Fila& f : l->modelo().filas()) out << f.textos;
    return out;
}
// What a list shows of one cell: its colour (invalid: the list's own) and its tool tip.
QColor colorCelda(ListaReporte* l, int fila, int columna) {
    // A cell with no colour of its own gives an empty variant, which turns into a default brush
    // and so into a real colour. Use colorPropio to test for the absence of one.
    return l->modelo().data(l->modelo().index(fila, columna), Qt::ForegroundRole).value<QBrush>().color();
}
bool colorPropio(ListaReporte* l, int fila, int columna) {
    return !l->modelo().data(l->modelo().index(fila, columna), Qt::ForegroundRole).isValid();
}

} // namespace

// Each test starts from the rows that init writes, so the expected figures are sums over those
// rows and a change there moves several tests at once. The tab tests open the card through the
// fixture, set an account and come back to the tab; the window tests build a detail window, give
// it the account and call Form_Load directly. Messages and print requests are recorded instead of
// reaching a person or a printer, and are compared afterwards.
class TstSaldos : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Holds the one card under test. It is opened by abrir and closed by cleanup, so pointers
    // taken from it must not outlive the test.
    tvtest::FichaPrueba ficha;
    tvtest::ComprobantesGrabados* comprobantes = nullptr; // the voucher printing the tab asks
    QLocale antes;

    // True opens the customer card and false the supplier one. What the card reads on opening,
    // such as the user's right to the tab, must be in the database before this call.
    FrmMaClientes& abrir(bool clientes) {
        ficha.abrir(clientes);
        return *ficha;
    }
    // Looks the label up by object name and gives null when there is none, so a renamed label
    // breaks the callers at once.
    QLabel* etiqueta(const char* n) { return ficha->findChild<QLabel*>(n); }
    // The balances tab made current again, as the clerk does by choosing it.
    void mostrarSaldos(const QString& codigo) {
        // The code goes in before the tab changes. Qt signals nothing when the index set is
        // already the current one, so passing through tab 0 guarantees a real change to tab 2
        // whichever was showing.
        ficha->setTexto(0, codigo);
        ficha->SSTab1->setCurrentIndex(0);
        ficha->SSTab1->setCurrentIndex(2);
    }
    // A running count for the session's connection. Tests take it before and after a load and
    // compare the difference, so earlier reads do not matter.
    long long lecturas() { return session().gDB->gCnn().batchesRun(); }
    // The values are raw SQL for the ten columns from TC to MONEDA, in that order: texts bring
    // their own quotes and NULL can be given. The account is quoted here, with its apostrophes
    // doubled. The three-argument arg replaces all the markers in one pass, so a percent sign
    // inside a value is not taken for a marker.
    void impago(const QString& cuenta, const QString& valores, bool proveedor = false) {
        company.exec(
            QString("INSERT INTO %1 (CUENTA, TC, SUCURSAL, NUMERO, LETRA, FECHA, IMPORTE, PAGO, SALDO, VENCIMIENTO, MONEDA) "
                    "VALUES ('%2', %3)")
                .arg(proveedor ? "CO_CPTES_IMPAGOS" : "VE_CPTES_IMPAGOS", QString(cuenta).replace("'", "''"), valores));
    }
    // Takes raw SQL for the six columns from TC to SALDO. The account goes in as it is, so it must
    // have no apostrophe.
    void credito(const QString& cuenta, const QString& valores, bool proveedor = false) {
        company.exec(QString("INSERT INTO %1 (CUENTA, TC, SUCURSAL, NUMERO, LETRA, FECHA, SALDO) VALUES ('%2', %3)")
                         .arg(proveedor ? "CO_CPTES_CREDITOS_PENDIENTES" : "VE_CPTES_CREDITOS_PENDIENTES", cuenta, valores));
    }
    // A positive amount raises the debt and a negative one lowers it. The voucher text is the
    // branch in four digits, the number in eight and the letter, as in 000100000010A.
    void movimiento(const QString& cuenta, const QString& dia, const char* tc, const char* numero, const char* importe) {
        company.exec(
            QString(
                "INSERT INTO VE_CTACTE (CUENTA, FECHA, TC, COMPROBANTE, IMPORTE, DETALLE) VALUES ('%1', '%2', '%3', '%4', %5, 'x')")
                .arg(QString(cuenta).replace("'", "''"), dia, tc, numero, importe));
    }
    // The bank is placed without quotes so that a caller can pass NULL; a real code must bring its
    // own, as in '7'.
    void cheque(const QString& cuenta, const QString& dia, const QString& vence, const char* banco, const char* numero,
                const char* importe) {
        company.exec(
            QString("INSERT INTO V_CHEQUESENCARTERA (CUENTAORIGEN, FECHA, VENCIMIENTO, IDBANCO, NROCOMPROBANTEBANCARIO, IMPORTE) "
                    "VALUES ('%1', '%2', '%3', %4, '%5', %6)")
                .arg(QString(cuenta).replace("'", "''"), dia, vence, banco, numero, importe));
    }

private slots:
    // Runs before each test function and again before each of its data rows, so no row sees what
    // another one left.
    void init() {
        antes = QLocale();
        // The expected figures have a comma for thousands and a point for decimals, which must not
        // depend on the machine's settings. cleanup puts the saved locale back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(company.open());
        // The tables are emptied first because the rows below would otherwise pile up on those of
        // the previous test and change the sums and counts.
        company.clear({"TA_CONFIGURACION", "MA_CUENTAS", "TA_USUARIOS", "VE_CTACTE", "VE_CPTES_IMPAGOS", "CO_CPTES_IMPAGOS",
                       "VE_CPTES_CREDITOS_PENDIENTES", "CO_CPTES_CREDITOS_PENDIENTES", "V_CHEQUESENCARTERA", "V_TA_Bancos",
                       "TA_MONEDAS"});
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        session().gUsuarioLogeado = "ANA";
        // This right makes the balances tab visible. pestanaSegunElPermiso replaces the row to try
        // the other cases.
        company.exec("INSERT INTO TA_USUARIOS (NOMBRE, V_ConsultaHistorica) VALUES ('ANA', 1)");
        // Currency 1 is treated as the local one; a voucher in 2 is marked in the detail window.
        company.exec("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('1', 'Pesos'), ('2', 'Dolar')");
        company.exec("INSERT INTO V_TA_Bancos (IDBanco, DESCRIPCION) VALUES ('7', 'Banco Nacion')");

        const QString c = kCliente;
        // The letter is lower case here and upper case in the later due date of the same voucher.
        // The detail window must still join them: 1210 + 200 = 1410, on this row and with this
        // letter.
        impago(c, "'FC', '0001', '00000010', 'a', '2026-01-05', 1210, 0, 1210, '2026-02-04', '1'");
        // The number is stored without zeros, so it sorts as text after 00000031, and the key pads
        // it with blanks to eight places. The second currency makes the row red.
        impago(c, "'FC', '0002', '9', 'B', '2026-02-10', 500, 0, 500, NULL, '2'");
        // A second due date of the first voucher, read after another one.
        impago(c, "'FC', '0001', '00000010', 'A', '2026-02-15', 300, 100, 200, '2026-03-16', ' 1 '");
        // All its parts are missing except type, date and currency, so the list must show blanks
        // and 0.00. The empty number sorts first.
        impago(c, "'ND', NULL, NULL, NULL, '2026-03-01', NULL, NULL, NULL, NULL, '1'");
        // This row and the next have a zero balance but still count as unpaid: the tab counts six
        // rows, and the window shows five because two are joined.
        impago(c, "'CB', '0001', '00000030', 'X', '2026-03-02', 0, 0, 0, NULL, '1'");
        impago(c, "'CBFP', '0001', '00000031', 'X', '2026-03-03', 0, 0, 0, NULL, '1'");
        // The same credit twice, with different dates. Unlike the unpaid vouchers, credits are not
        // joined, so each keeps its own row and the three add up to 250.
        credito(c, "'NC', '0001', '00000020', 'A', '2026-01-07', 100");
        credito(c, "'NC', '0001', '00000020', 'A', '2026-01-08', 100");
        credito(c, "'RC', '0001', '00000021', 'X', '2026-01-09', 50");
        // The balance is 1210 + 300 - 275.5 = 1234.5. The last two movements share a day, so their
        // order in the statement can come only from the order in which they were written.
        movimiento(c, "2026-01-05", "FC", "000100000010A", "1210");
        movimiento(c, "2026-01-20", "FC", "000100000011A", "300");
        movimiento(c, "2026-01-20", "RC", "000100000001X", "-275.5");
        // The three cheques expired yesterday, expire in ten days and expire today. Their sum is
        // 1850.5.
        cheque(c, "2026-01-02", fecha(-1), "'7'", "123", "1500.5");
        cheque(c, "2026-01-03", fecha(10), "NULL", "456", "250"); // no bank: the list goes on after it
        cheque(c, "2026-01-04", fecha(0), "'7'", "124", "100");

        movimiento(kSaldoCero, "2026-01-01", "FC", "000100000050A", "100");
        movimiento(kSaldoCero, "2026-01-02", "RC", "000100000051X", "-100");
        impago(kNulos, "'ND', NULL, NULL, NULL, '2026-03-01', NULL, NULL, NULL, NULL, NULL");
        // Half a unit shows the difference in formats: the balance is written .5, without the
        // zero, and the other amounts 0.50.
        impago("O'BRIEN", "'FC', '0009', '00000001', 'A', '2026-05-05', 0.5, 0, 0.5, NULL, '1'");
        movimiento("O'BRIEN", "2026-05-05", "FC", "000900000001A", "0.5");
        cheque("O'BRIEN", "2026-05-05", fecha(5), "'7'", "900", "10");

        // The supplier's vouchers live in tables of their own, while its movements share the
        // customers' one. Debts of 800 less credits of 1000 leave -200 in the window; the tab's
        // balance comes from the movement of -2000.
        impago(kProveedor, "'FC', '0003', '00000077', 'C', '2026-04-01', 800, 0, 800, NULL, '1'", true);
        credito(kProveedor, "'NC', '0003', '00000078', 'C', '2026-04-02', 1000", true);
        movimiento(kProveedor, "2026-04-01", "FC", "000300000077C", "-2000");

        // Leftover scripted answers are dropped, and any message gets its default answer, since a
        // real dialog would wait for a person. The list of messages shown also starts empty,
        // because tests count them.
        msgbox::stopScripting();
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
        // From here the voucher services are a recorder: requests are kept with their data for
        // comparison. It is new for each test, so it starts with no requests.
        comprobantes = tvtest::instalar<tvtest::ComprobantesGrabados>(instalarServiciosComprobantes);
    }
    // Runs after failed tests too. The card is closed while the recorder is still installed, and
    // the pointer to the recorder is cleared when the services are removed.
    void cleanup() {
        ficha.cerrar();
        instalarServiciosComprobantes(nullptr);
        comprobantes = nullptr;
        msgbox::stopScripting();
        QLocale::setDefault(antes);
    }

    // clang-format off
    void figurasDeLaPestana_data() {
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("esperado");   // balance, oldest, its date, amount, owed, count, cheques
        // The oldest voucher is the one of 5 January. Its letter is stored as a and shown here as
        // A, though the detail window keeps it as stored. The count of 6.00 is of rows, so both
        // due dates of that voucher count.
        QTest::newRow("customer, debtor") << true << kCliente
                                          << QStringList{"Saldo  Deudor : 1,234.5", "FC 0001-00000010-A", "05/01/2026",
                                                         "1,210.00", "1,210.00", "6.00", "1,850.50"};
        // The sign becomes the word Acreedor and the amount is shown positive. A whole balance
        // keeps its decimal point, hence 2,000. with nothing after it.
        QTest::newRow("supplier, creditor") << false << kProveedor
                                            << QStringList{"Saldo  Acreedor : 2,000.", "FC 0003-00000077-C", "01/04/2026",
                                                           "800.00", "800.00", "1.00", "(hidden)"};
        // A zero balance has its own wording and format, and with no unpaid voucher the text says
        // so while its date and amounts stay empty.
        QTest::newRow("movements that cancel out") << true << kSaldoCero
                                                   << QStringList{"Saldo Actual 0.00", "<NO REGISTRA>", "", "", "", "0.00", " 0.00"};
        // Missing branch, number and letter leave just their separators, and missing amounts read
        // as 0.00. The account has no movements, so its balance is zero.
        QTest::newRow("missing figures in the oldest") << true << kNulos
                                                       << QStringList{"Saldo Actual 0.00", "ND --", "01/03/2026", "0.00",
                                                                      "0.00", "1.00", " 0.00"};
        QTest::newRow("apostrophe in the code") << true << "O'BRIEN"
                                                << QStringList{"Saldo  Deudor : .5", "FC 0009-00000001-A", "05/05/2026",
                                                               "0.50", "0.50", "1.00", "10.00"};
        // With no code the balance label is not written, so the mark set before the tab was shown
        // must survive, while the other figures are still cleared.
        QTest::newRow("empty code: the balance is left alone")
            << true << "" << QStringList{"(before)", "<NO REGISTRA>", "", "", "", "0.00", " 0.00"};
    }
    // clang-format on
    void figurasDeLaPestana() {
        QFETCH(bool, clientes);
        QFETCH(QString, codigo);
        QFETCH(QStringList, esperado);
        abrir(clientes);
        QVERIFY(ficha->SSTab1->isTabVisible(2));
        // A mark that no load writes, to tell a label left alone from one rewritten with the same
        // value.
        etiqueta("LblSaldoActual")->setText("(before)");
        mostrarSaldos(codigo);
        // isHidden reports an explicit hide, even if the window itself is not on screen. The
        // supplier's card is expected to hide this figure.
        QLabel* valores = etiqueta("LblValores");
        const QStringList visto{etiqueta("LblSaldoActual")->text(),
                                etiqueta("lblOperacionImpaga")->text(),
                                etiqueta("lblFechaOperacionImpaga")->text(),
                                etiqueta("lblImporteOperacionImpaga")->text(),
                                etiqueta("lblSaldoOperacionImpaga")->text(),
                                etiqueta("lblTotCptesImpagos")->text(),
                                valores->isHidden() ? QString("(hidden)") : valores->text()};
        QCOMPARE(visto, esperado);
        QCOMPARE(msgbox::shown().size(), 0);
        // Both "..." buttons stay, with their tip, each right after the figure it details.
        for (auto [n, figura] : {std::pair{"CmdConsultaCptesPendientes", "lblTotCptesImpagos"},
                                 std::pair{"CmdConsultaChequesPendientes", "LblValores"}}) {
            auto* b = ficha->findChild<QPushButton*>(n);
            QVERIFY(b && !b->isHidden());
            QCOMPARE(b->toolTip(), QString("Consultar Detalle"));
            QBoxLayout* fila = nullptr;
            // Finds the layout that holds the button: indexOf gives -1 in the others. The figure
            // must then stand immediately before the button in that same layout.
            for (QBoxLayout* l : b->parentWidget()->findChildren<QBoxLayout*>())
                if (l->indexOf(b) >= 0) fila = l;
            QVERIFY(fila);
            QCOMPARE(fila->indexOf(b), fila->indexOf(etiqueta(figura)) + 1);
        }
    }

    // In the program's look (its faces, and the face and size the workstation's settings name,
    // given to the window after it is built) every figure box of the tab shows its whole text on
    // the largest window of a 1024x768 screen, however long the amount.
    // clang-format off
    void cifrasEnterasConElAspectoDelPrograma_data() {
        QTest::addColumn<QString>("cara");      // empty: no settings file
        QTest::addColumn<QString>("tamano");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("saldo");
        QTest::newRow("the default face, hundreds of millions")
            << "" << "" << "-987654321.98" << "Saldo  Acreedor : 987,654,321.98";
        QTest::newRow("a wider face and size from the settings") << "DejaVu Sans" << "12" << "74406.85"
                                                                 << "Saldo  Deudor : 74,406.85";
    }
    // clang-format on
    void cifrasEnterasConElAspectoDelPrograma() {
        QFETCH(QString, cara);
        QFETCH(QString, tamano);
        QFETCH(QString, importe);
        QFETCH(QString, saldo);
        QTemporaryDir ini;
        // A null value means the variable was not set, which differs from set but empty; the guard
        // below restores either case. It hides the member of the same name, which holds the
        // locale.
        const QByteArray antes = qgetenv("TV_INI_DIR");
        qputenv("TV_INI_DIR", QFile::encodeName(ini.path()));
        // A failed check returns from the function at once, so the environment and the style hook
        // are restored by a guard and not by lines at the end.
        auto restaurar = qScopeGuard([&] {
            if (antes.isNull()) qunsetenv("TV_INI_DIR");
            else qputenv("TV_INI_DIR", antes);
            setAplicarEstiloHook({});
        });
        if (!cara.isEmpty()) {
            QFile f(ini.filePath("zk412qm.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The section names are user, underscore and database in upper case, followed by Font
            // or FontSize. User pc and database demo give [PC_DEMOFont] and [PC_DEMOFontSize].
            const QByteArray s = (session().gEquipo->userName() + "_" + session().gDB->gDBName).toUpper().toUtf8();
            f.write("[" + s + "Font]\r\nFont=" + cara.toUtf8() + "\r\n[" + s + "FontSize]\r\nFontSize=" + tamano.toUtf8() +
                    "\r\n");
        }
        // An account without rows in init, so the balance is exactly the amount of this test.
        const QString cuenta = "110301000009";
        movimiento(cuenta, "2026-06-01", "FC", "000100000090A", qPrintable(importe));
        impago(cuenta, "'FC', '0001', '00000090', 'A', '2026-06-01', " + importe + ", 0, " + importe + ", NULL, '1'");
        // The settings file and the look must be in place before the card opens, or it would be
        // measured with other fonts.
        instalarEstilo();
        abrir(true);
        ficha->resize(1008, 700);
        // Widths are final only after the window has been shown and laid out, so the test waits
        // for it to appear and lets pending events run after the figures change.
        ficha->show();
        QVERIFY(QTest::qWaitForWindowExposed(ficha.get()));
        mostrarSaldos(cuenta);
        QApplication::processEvents();
        QCOMPARE(etiqueta("LblSaldoActual")->text(), saldo);
        for (const char* n : {"LblSaldoActual", "lblTotCptesImpagos", "LblValores", "lblOperacionImpaga",
                              "lblFechaOperacionImpaga", "lblImporteOperacionImpaga", "lblSaldoOperacionImpaga"}) {
            QLabel* l = etiqueta(n);
            // Measures the text with the label's own font and compares it with the room inside its
            // frame and margins; a text exactly as wide as that room passes.
            const int necesita = QFontMetrics(l->font()).horizontalAdvance(l->text());
            QVERIFY2(
                necesita <= l->contentsRect().width(),
                qPrintable(QString("%1 \"%2\" needs %3, has %4").arg(n, l->text()).arg(necesita).arg(l->contentsRect().width())));
        }
    }

    // The tab is there only for users whose historical-consultation right is on; a user missing
    // from the users' table has it off.
    // clang-format off
    void pestanaSegunElPermiso_data() {
        // Serves as the SQL value of the right and, when empty, as the sign that the user's row is
        // not to be written.
        QTest::addColumn<QString>("fila");
        QTest::addColumn<bool>("visible");
        QTest::newRow("right on") << "1" << true;
        QTest::newRow("right off") << "0" << false;
        QTest::newRow("user missing") << "" << false;
    }
    // clang-format on
    void pestanaSegunElPermiso() {
        QFETCH(QString, fila);
        QFETCH(bool, visible);
        // Removes the row init wrote with the right on, so that the last case really has no user.
        company.exec("DELETE FROM TA_USUARIOS");
        if (!fila.isEmpty()) company.exec("INSERT INTO TA_USUARIOS (NOMBRE, V_ConsultaHistorica) VALUES ('ANA', " + fila + ")");
        abrir(true);
        QCOMPARE(ficha->SSTab1->isTabVisible(2), visible);
    }

    // Newest first; movements of one day newest written first. The clicked row's voucher is
    // shown with the row's date on every press.
    void movimientosYComprobanteDeLaFila() {
        abrir(true);
        mostrarSaldos(kCliente);
        grid::MSFlexGrid* g = ficha->TvDbGrid3->MsFlexGrid();
        QStringList orden;
        // Row 0 holds the headings. Rows without a voucher number, such as the totals, are left
        // out of the order.
        for (int r = 1; r < g->Rows(); ++r)
            if (!g->TextMatrix(r, 3).isEmpty()) orden << g->TextMatrix(r, 1) + " " + g->TextMatrix(r, 3);
        // The receipt was written after the invoice of the same day, so it comes first.
        QCOMPARE(orden, QStringList({"20/01/2026 000100000001X", "20/01/2026 000100000011A", "05/01/2026 000100000010A"}));

        // With no row clicked yet there is no voucher to reprint. The click handler enables the
        // button, and it is called directly after the row is set.
        QVERIFY(!ficha->CmdReimprimir->isEnabled());
        g->setRow(1);
        ficha->TvDbGrid3_MsFlexGridClick();
        QVERIFY(ficha->CmdReimprimir->isEnabled());
        ficha->CmdReimprimir_Click();
        // The second press checks that the first one did not use up the row's data: both requests
        // must be equal, with the type padded to four places.
        ficha->CmdReimprimir_Click();
        const tvtest::Pedido esperado{"ImprimirComprobanteGenerico", {"RC  ", "000100000001X", kCliente, "20/01/2026"}};
        QCOMPARE(comprobantes->pedidos(), QList<tvtest::Pedido>({esperado, esperado}));
        QCOMPARE(msgbox::shown().size(), 2); // not available yet, each time
        QVERIFY(msgbox::shown().first().prompt.contains("todavía no está disponible"));

        // A row without type and number (the totals) leaves nothing to show.
        int total = 0;
        // Keeps the last row with both type and number blank. Since row 0 is not looked at, a zero
        // afterwards means that none was found.
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 2).trimmed().isEmpty() && g->TextMatrix(r, 3).trimmed().isEmpty()) total = r;
        QVERIFY(total > 0);
        g->setRow(total);
        ficha->TvDbGrid3_MsFlexGridClick();
        QVERIFY(!ficha->CmdReimprimir->isEnabled());
    }

    void chequesEnCartera() {
        FrmConsultaChequesEnCartera v;
        // The account must be set before Form_Load, which reads it. The window is never shown, as
        // its list is filled by the load alone.
        v.pCuenta = kCliente;
        const long long antesDe = lecturas();
        v.Form_Load();
        QCOMPARE(lecturas() - antesDe, 2); // the cheques, the banks
        const QString ayer = QDate::currentDate().addDays(-1).toString("dd/MM/yyyy");
        const QString hoy = QDate::currentDate().toString("dd/MM/yyyy");
        const QString luego = QDate::currentDate().addDays(10).toString("dd/MM/yyyy");
        // The rows follow the cheques' dates and the amounts are not padded or rounded. Without a
        // bank just the separator is left.
        QCOMPARE(filas(v.ListView1), QList<QStringList>({{"02/01/2026", "7 - Banco Nacion", "123", ayer, "1500.5"},
                                                         {"03/01/2026", " - ", "456", luego, "250"},
                                                         {"04/01/2026", "7 - Banco Nacion", "124", hoy, "100"}}));
        QCOMPARE(colorCelda(v.ListView1, 0, 0), QColor(255, 0, 0)); // overdue
        // An overdue cheque is coloured in its first cell and not across the row. One due today is
        // not overdue yet.
        QVERIFY(colorPropio(v.ListView1, 0, 1));
        QVERIFY(colorPropio(v.ListView1, 2, 0)); // due today
        QVERIFY(!(v.ListView1->modelo().flags(v.ListView1->modelo().index(0, 0)) & Qt::ItemIsEditable));

        FrmConsultaChequesEnCartera otra;
        otra.pCuenta = kSaldoCero;
        const long long antesOtra = lecturas();
        otra.Form_Load();
        // With no cheques the banks are not read, which leaves one read. The headings must be
        // there even so.
        QCOMPARE(lecturas() - antesOtra, 1);
        QCOMPARE(otra.ListView1->modelo().rowCount(), 0);
        QCOMPARE(otra.ListView1->modelo().headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Importe"));
    }

    // The card's "..." buttons open the windows on the account shown; a supplier has no cheques window.
    void botonesDeDetalle() {
        for (bool clientes : {true, false}) {
            abrir(clientes);
            mostrarSaldos(clientes ? kCliente : kProveedor);
            for (bool cheques : {true, false}) {
                // Once the window is up (its load lets events run before it shows): what it lists, then closed.
                QStringList abiertas;
                QTimer espera;
                // The click does not return while its modal window is open, so the window is
                // inspected from a timer that fires inside its event loop. Ticks before it appears
                // find no modal window and do nothing; closing it lets the click return.
                connect(&espera, &QTimer::timeout, [&] {
                    if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                        auto* l = w->findChild<ListaReporte*>(cheques ? "ListView1" : "LvwPendientes");
                        // Object name and row count together, with -1 when the expected list is
                        // missing, so one comparison covers which window opened and for which
                        // account.
                        abiertas << w->objectName() + QString::number(l ? l->modelo().rowCount() : -1);
                        w->close();
                    }
                });
                espera.start(10);
                if (cheques) ficha->CmdConsultaChequesPendientes_Click();
                else ficha->CmdConsultaCptesPendientes_Click();
                espera.stop();
                // The customer has 3 cheques and 5 pending vouchers once the repeated one is
                // joined; the supplier has 1 voucher. An empty text means that no window opened.
                const QString esperada = cheques ? (clientes ? "FrmConsultaChequesEnCartera3" : "")
                                                 : (clientes ? "FrmDetalleSaldoAnterior5" : "FrmDetalleSaldoAnterior1");
                QCOMPARE(abiertas.join(""), esperada);
            }
        }
    }

    void comprobantesPendientes() {
        FrmDetalleSaldoAnterior v;
        v.pCuenta = kCliente;
        const long long antesDe = lecturas();
        v.Form_Load();
        QCOMPARE(lecturas() - antesDe, 3); // the vouchers, the credits, and currency "2" once
        // Sorted by the number's text; the repeated voucher added up on its first row, with its dates.
        QCOMPARE(filas(v.LvwPendientes),
                 QList<QStringList>({{"ND  ", "", "", "", "      0.00", "01/03/2026", ""},
                                     {"FC  ", "0001", "00000010", "a", "   1410.00", "05/01/2026", "04/02/2026"},
                                     {"CB  ", "0001", "00000030", "X", "      0.00", "02/03/2026", ""},
                                     {"CBFP", "0001", "00000031", "X", "      0.00", "03/03/2026", ""},
                                     {"FC  ", "0002", "9", "B", "    500.00", "10/02/2026", ""}}));
        // A key has 17 places: type in 4, branch in 4, number in 8 aligned to the right, and
        // letter in 1. Missing parts stay as blanks, so the parts can be cut out by position.
        QStringList claves;
        for (const ModeloLista::Fila& f : v.LvwPendientes->modelo().filas()) claves << f.clave;
        QCOMPARE(claves, QStringList({"ND               ", "FC  000100000010a", "CB  000100000030X", "CBFP000100000031X",
                                      "FC  0002       9B"}));
        // Row 4 is the voucher in the second currency. All seven cells are red, unlike an overdue
        // cheque.
        for (int c = 0; c < 7; ++c) QCOMPARE(colorCelda(v.LvwPendientes, 4, c), QColor(255, 0, 0));
        QCOMPARE(v.LvwPendientes->modelo().data(v.LvwPendientes->modelo().index(4, 1), Qt::ToolTipRole).toString(),
                 QString("Comprobante expresado en la siguiente moneda: Dolar"));
        QVERIFY(colorPropio(v.LvwPendientes, 1, 0)); // " 1 " is the local currency
        QCOMPARE(v.LvwPendientes->modelo().columnaOrden(), 2);

        // Credit keys add an ordinal in five places to the 17 of a voucher, which keeps the two
        // equal credits apart.
        QStringList creditos;
        for (const ModeloLista::Fila& f : v.LvwCreditos->modelo().filas()) creditos << f.clave + "|" + f.textos[4];
        QCOMPARE(creditos, QStringList({"NC  000100000020A    1|    100.00", "NC  000100000020A    2|    100.00",
                                        "RC  000100000021X    3|     50.00"}));
        // Pending 1410 + 500 = 1910, credits 100 + 100 + 50 = 250, and the balance is the
        // difference, 1660.
        QCOMPARE(v.LblPendientes->text(), QString("Total Comprobantes Pendientes: 1910.00"));
        QCOMPARE(v.lblCreditosPendientes->text(), QString("Total Anticipos/Créditos Pendientes: 250.00"));
        QCOMPARE(v.LblSaldo->text(), QString("SaldoActual: 1660.00"));
        // The banner shown during the load must be gone: either it has no window or its window is
        // hidden.
        QVERIFY(!gCartel().ventana() || gCartel().ventana()->isHidden());

        // A supplier's credits beyond its debts; an account with nothing pending.
        FrmDetalleSaldoAnterior p;
        // Selects the supplier's tables, so it too must be set before the load.
        p.pEsProveedores = true;
        p.pCuenta = kProveedor;
        p.Form_Load();
        QCOMPARE(filas(p.LvwPendientes), QList<QStringList>({{"FC  ", "0003", "00000077", "C", "    800.00", "01/04/2026", ""}}));
        QCOMPARE(p.LblSaldo->text(), QString("SaldoActual: -200.00"));
        FrmDetalleSaldoAnterior vacia;
        vacia.pCuenta = kSaldoCero;
        vacia.Form_Load();
        QCOMPARE(QStringList({vacia.LblPendientes->text(), vacia.lblCreditosPendientes->text(), vacia.LblSaldo->text()}),
                 QStringList(
                     {"Total Comprobantes Pendientes: 0.00", "Total Anticipos/Créditos Pendientes: 0.00", "SaldoActual: 0.00"}));
    }

    // An aborted load closes its banner; the credits and the balance still come.
    void cargaAbortada() {
        // Without its table the read of the vouchers fails, and the scripted answer aborts at the
        // resulting message.
        company.exec("DROP TABLE VE_CPTES_IMPAGOS");
        msgbox::scriptAnswers({vbAbort});
        FrmDetalleSaldoAnterior v;
        v.pCuenta = kCliente;
        v.Form_Load();
        // The table is made again before any check, because a failed check leaves the function and
        // the next init needs the table to empty it.
        company.exec("CREATE TABLE VE_CPTES_IMPAGOS (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, CUENTA varchar(30) NOT NULL, "
                     "FECHA datetime NULL, TC varchar(4) NULL, SUCURSAL varchar(4) NULL, NUMERO varchar(8) NULL, "
                     "LETRA varchar(1) NULL, IMPORTE money NULL, PAGO money NULL, SALDO money NULL, VENCIMIENTO datetime NULL, "
                     "MONEDA varchar(4) NULL)");
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY(msgbox::shown().first().title.contains("CArgaLvwPendientes"));
        QVERIFY(!gCartel().ventana() || gCartel().ventana()->isHidden());
        QCOMPARE(v.LvwPendientes->modelo().rowCount(), 0);
        // The trailing blanks belong to the text expected after an aborted load; a completed one
        // ends right after the figure.
        QCOMPARE(v.LblPendientes->text(), QString("Total Comprobantes Pendientes: 0.00     "));
        QCOMPARE(v.LvwCreditos->modelo().rowCount(), 3);
        // No vouchers were loaded, so the balance is 0 - 250.
        QCOMPARE(v.LblSaldo->text(), QString("SaldoActual: -250.00"));
    }

    // The right click offers the reprint on screen; a collection voucher also runs the receipt hook.
    // clang-format off
    void reimpresion_data() {
        QTest::addColumn<bool>("creditos");
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("boton");
        QTest::addColumn<QString>("item");   // empty: no menu expected
        QTest::addColumn<QStringList>("llamadas");
        const QStringList vacios(7, QString());
        // Builds the text expected for a print request: the call's name, a colon and its data
        // joined by commas, as reimpresion joins what was recorded. The id is branch, number and
        // letter together.
        auto imprimir = [](const QString& tc, const QString& id) {
            return "ImprimirComprobante:" + QStringList{tc, id, "0", "", "", "", "", "0", "False", "", "", "False"}.join(",");
        };
        auto armar = [&](const QString& tc, const QString& s, const QString& n, const QString& l) {
            return "ArmarAuxCpte:" + (QStringList{tc, s, n, l, "0", "3"} + vacios + QStringList{"False"}).join(",");
        };
        // Row numbers are those of the sorted list: 1 is the joined invoice, 2 the CB and 3 the
        // CBFP.
        QTest::newRow("invoice") << false << 1 << 2 << "Reimprimir Comprobante por Pantalla"
                                 << QStringList{armar("FC", "0001", "00000010", "a"), imprimir("FC", "000100000010a")};
        QTest::newRow("CB: work tables, then the receipt hook") << false << 2 << 2 << "Reimprimir Comprobante por Pantalla"
                                          << QStringList{armar("CB", "0001", "00000030", "X"),
                                                         "CargarItemsCobranza:CB,0001,00000030,X,,,1,-1",
                                                         imprimir("CB", "000100000030X")};
        QTest::newRow("CBFP: work tables") << false << 3 << 2 << "Reimprimir Comprobante por Pantalla"
                                           << QStringList{armar("CBFP", "0001", "00000031", "X"), imprimir("CBFP", "000100000031X")};
        // The id ends at the letter: the five places of the ordinal in the credit's key must not
        // reach the printing.
        QTest::newRow("credit: ordinal left out") << true << 1 << 2 << "Reimprimir Comprobante por Pantalla"
                                                  << QStringList{armar("NC", "0001", "00000020", "A"),
                                                                 imprimir("NC", "000100000020A")};
        QTest::newRow("Cancelar") << false << 1 << 2 << "Cancelar" << QStringList{};
        QTest::newRow("left click") << false << 1 << 1 << "" << QStringList{};
    }
    // clang-format on
    void reimpresion() {
        QFETCH(bool, creditos);
        QFETCH(int, fila);
        QFETCH(int, boton);
        QFETCH(QString, item);
        QFETCH(QStringList, llamadas);
        FrmDetalleSaldoAnterior v;
        v.pCuenta = kCliente;
        v.Form_Load();
        ListaReporte* l = creditos ? v.LvwCreditos : v.LvwPendientes;
        // The handler works on the selected row, not on the coordinates, which are passed as zero.
        l->seleccionarFila(fila);
        // The choice is arranged before the handler runs, because the menu is raised inside it.
        if (!item.isEmpty()) elegirEnMenu(item);
        if (creditos) v.LvwCreditos_MouseDown(boton, 0, 0, 0);
        else v.LvwPendientes_MouseDown(boton, 0, 0, 0);
        QStringList vistas;
        for (const tvtest::Pedido& p : comprobantes->pedidos()) vistas << p.llamada + ":" + p.datos.join(",");
        QCOMPARE(vistas, llamadas);
        // One message per reprint, however many requests it made, and none when the menu was
        // cancelled or not offered.
        QCOMPARE(msgbox::shown().size(), llamadas.isEmpty() ? 0 : 1);
    }
};
TV_DB_TEST(TstSaldos)

#include "tst_saldos.moc"
