// Automatic invoicing from the account list: the raise of the lines (percentage, fixed amount,
// rounding, scope, cancel, log rows, a failing account) and the new concept.
#include "accounts/list/facturacionaut.h"
#include "accounts/list/frmaumento.h"
#include "accounts/list/frmconceptofacauto.h"
#include "accounts/list/frmprincipalclinew.h"
#include "common/config_fixture.h"
#include "common/windows/dll_display.h"
#include "common/windows/timedmsgbox.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "data/session.h"
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "support/tvtest.h"
#include "support/lista_fixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace tv;

namespace {
const QString A = "110301000001", B = "110301000002", C = "110301000003", D = "110301000004", E = "110301000005";
const char* kAumentar = "Aumentar Valores de Facturacion automatica";
} // namespace

class TstFacAuto : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    tvtest::ListaPrueba lista;
    QTimer responder;
    // What the modal windows are given when they open (set by each test).
    std::function<void(QWidget*)> alAbrir;
    QStringList temporales; // texts of the timed message boxes

    void cabecera(const QString& cuenta, int suc, int activo, const QString& unidad) {
        company.exec(
            QString("INSERT INTO MA_CUENTAS_AUTOCPTES (CUENTA, SUCURSALCUENTA, ACTIVO, UNEGOCIO) VALUES ('%1', %2, %3, '%4')")
                .arg(cuenta)
                .arg(suc)
                .arg(activo)
                .arg(unidad));
    }
    void linea(const QString& cuenta, int suc, const QString& detalle, const QString& importe) {
        company.exec(
            QString("INSERT INTO MA_CUENTAS_AUTOCPTESDET (CUENTA, SUCURSALCUENTA, DETALLE, IMPORTE) VALUES ('%1', %2, '%3', %4)")
                .arg(cuenta)
                .arg(suc)
                .arg(detalle, importe));
    }
    static QString monto(const QVariant& v) { return facauto::literalMoneda(facauto::monedaDe(v)); }
    // Every line as "account/branch/detail=amount", in id order.
    QStringList lineas() {
        QStringList out;
        for (const auto& r :
             company.rows("SELECT CUENTA, SUCURSALCUENTA, DETALLE, IMPORTE FROM MA_CUENTAS_AUTOCPTESDET ORDER BY Id"))
            out << QString("%1/%2/%3=%4")
                       .arg(r[0].toString().right(1))
                       .arg(r[1].toInt())
                       .arg(r[2].toString().trimmed(), monto(r[3]));
        return out;
    }
    FrmPrincipalCliNew& abrir() { return lista.abrir(); }
    int fila(FrmPrincipalCliNew& l, const QString& codigo) {
        const grid::MSFlexGrid& m = *l.TvDbGridA1()->MsFlexGrid();
        const int c = FrmPrincipalCliNew::IndexColGrid1("CODIGO", m);
        for (int r = 1; r < m.Rows(); ++r)
            if (m.TextMatrix(r, c).trimmed() == codigo) return r;
        return -1;
    }
    void marcar(FrmPrincipalCliNew& l, const QStringList& codigos) {
        for (const QString& c : codigos) l.TvDbGridA1()->MsFlexGrid()->setTextMatrix(fila(l, c), 0, QString::fromUtf8("þ"));
    }
    // The raise's dialog answered: scope (all accounts or ticked), kind, text, whole total.
    void responderAumento(bool todas, bool porcentaje, const QString& valor, bool sinDecimales,
                          bool* preseleccionTildadas = nullptr) {
        alAbrir = [=](QWidget* w) {
            auto* d = qobject_cast<FrmAumento*>(w);
            if (!d) return;
            if (preseleccionTildadas) *preseleccionTildadas = d->opttipo[1]->isChecked();
            d->opttipo[todas ? 0 : 1]->setChecked(true);
            d->Option1[porcentaje ? 0 : 1]->setChecked(true);
            (porcentaje ? d->TxtUtilidad : d->txtAumento)->setText(valor);
            d->ChkTotalSinDecimales->setChecked(sinDecimales);
            d->cmdAceptar->click();
            if (d->isVisible()) d->cmdSalir->click(); // never hang the test
        };
    }
    // The fixture's lines as lineas() gives them.
    static QStringList lineasIniciales() {
        return {"1/0/Abono <PERIODO>=100", "1/0/Sin cargo=0",        "1/0/Soporte=50", "2/0/Mantenimiento=125",
                "3/0/Hosting=89",          "3/1/Abono <PERIODO>=40", "4/0/Viejo=10"};
    }
    static QStringList avisos() {
        QStringList out;
        for (const auto& s : msgbox::shown()) out << s.prompt;
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(lista.prepararConsultas());
        // Modal windows are answered as they open: the dialogs by the test's script, the timed
        // message by its button.
        responder.setInterval(5);
        connect(&responder, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            if (auto* m = qobject_cast<FrmMsgBox*>(w)) {
                temporales << m->mensaje;
                m->CmdAceptar->click();
                return;
            }
            if (alAbrir) {
                auto f = alAbrir;
                alAbrir = nullptr;
                f(w);
            }
        });
        responder.start();
    }
    void init() {
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        company.clear({"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTAS_AUTOCPTES", "MA_CUENTAS_AUTOCPTESDET",
                       "V_MV_CPTEACCIONES", "TA_UNIDADNEGOCIO"});
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("CONDIVAEMPRESA", "1");
        company.cfg("PIVA", "21");
        company.cfg("PIVAREC", "10.5");
        // Unit 2 has a tax number of its own and does not charge VAT; unit 1 has none and takes
        // the company's condition.
        company.cfg("CONDICIONIVA_UN_2", "5");
        company.exec("INSERT INTO TA_UNIDADNEGOCIO (codigo, Descripcion, Cuit) VALUES ('   1', 'Central', NULL), "
                     "('   2', 'Exenta', '30-11111111-1')");
        for (const QString& c : {A, B, C, D, E})
            company.exec(QString("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('%1', 'Cliente %2', 'CL')")
                             .arg(c, c.right(1)));
        for (const QString& c : {A, B, C, D, E})
            company.exec(QString("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE) VALUES ('%1', 'Mitre')").arg(c));
        // A: active, unit 1 (21 %): a fee, a line of 0 and a support line.
        cabecera(A, 0, 1, "   1");
        linea(A, 0, "Abono <PERIODO>", "100");
        linea(A, 0, "Sin cargo", "0");
        linea(A, 0, "  Soporte ", "50");
        // B: active, unit 2 (no VAT), no fee line.
        cabecera(B, 0, 1, "   2");
        linea(B, 0, "Mantenimiento", "125");
        // C: branch 0 inactive, branch 1 active (the fee only on branch 1), unit 2.
        cabecera(C, 0, 0, "   2");
        cabecera(C, 1, 1, "   2");
        linea(C, 0, "Hosting", "89");
        linea(C, 1, "Abono <PERIODO>", "40");
        // D: only an inactive header. E: no automatic invoicing.
        cabecera(D, 0, 0, "   1");
        linea(D, 0, "Viejo", "10");
        msgbox::stopScripting();
        msgbox::setHandler(
            [](const msgbox::Shown& s) { return (s.style & 7) == vbYesNo ? int(vbYes) : msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
        temporales.clear();
        alAbrir = nullptr;
    }
    void cleanup() {
        lista.cerrar();
        gCartel().CartelCerrar();
        msgbox::stopScripting();
    }

    // The net amount after a raise; with the whole-total box the total with VAT is rounded
    // (halves to even) and the net worked back from it. Amounts in ten-thousandths.
    // clang-format off
    void importeAumentado_data() {
        QTest::addColumn<qint64>("importe");
        QTest::addColumn<qint64>("porcentaje");
        QTest::addColumn<qint64>("alicuota");
        QTest::addColumn<bool>("entero");
        QTest::addColumn<qint64>("esperado");
        QTest::newRow("10% of 100, total 133.10 not stored") << 1000000LL << 100000LL << 210000LL << false << 1100000LL;
        QTest::newRow("whole total 133.10 -> 133 -> 109.9174") << 1000000LL << 100000LL << 210000LL << true << 1099174LL;
        QTest::newRow("total 132.50 -> 132") << 1250000LL << 60000LL << 0LL << true << 1320000LL;
        QTest::newRow("total 133.50 -> 134") << 890000LL << 500000LL << 0LL << true << 1340000LL;
        QTest::newRow("raise of 0.00015 -> 0.0002") << 15LL << 100000LL << 0LL << false << 17LL;
        QTest::newRow("raise of 0.00025 -> 0.0002") << 25LL << 100000LL << 0LL << false << 27LL;
        QTest::newRow("negative percentage lowers") << 1000000LL << -100000LL << 210000LL << false << 900000LL;
        QTest::newRow("negative total rounds to even") << -1250000LL << 60000LL << 0LL << true << -1320000LL;
    }
    // clang-format on
    void importeAumentado() {
        QFETCH(qint64, importe);
        QFETCH(qint64, porcentaje);
        QFETCH(qint64, alicuota);
        QFETCH(bool, entero);
        QFETCH(qint64, esperado);
        QCOMPARE(facauto::ImporteAumentado(importe, porcentaje, alicuota, entero), esperado);
    }

    // The raise through the list: scope, kind, rates by business unit, lines of 0 left alone,
    // repeated codes raised once, the question naming scope and count, and the closing summary.
    // clang-format off
    void raise_data() {
        QTest::addColumn<QStringList>("marcadas");
        QTest::addColumn<bool>("todas");
        QTest::addColumn<bool>("porcentaje");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("entero");
        QTest::addColumn<QString>("pregunta");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<int>("cuantas");
        const QStringList inicial = lineasIniciales();
        auto con = [&](QList<QPair<int, QString>> cambios) {
            QStringList l = inicial;
            for (const auto& c : cambios) l[c.first] = l[c.first].section('=', 0, 0) + "=" + c.second;
            return l;
        };
        QTest::newRow("10% to ticked A and B")
            << QStringList{A, B} << false << true << "10" << false << "del 10 % a los importes de facturacion automatica de 2 cuentas seleccionadas"
            << con({{0, "110"}, {2, "55"}, {3, "137.5"}}) << 3;
        QTest::newRow("10% with whole totals at 21%")
            << QStringList{A} << false << true << "10" << true << "de 1 cuentas seleccionadas"
            << con({{0, "109.9174"}, {2, "55.3719"}}) << 2;
        QTest::newRow("whole totals without VAT, halves to even")
            << QStringList{C} << false << true << "50" << true << "del 50 %"
            << con({{4, "134"}, {5, "60"}}) << 2;
        QTest::newRow("fixed amount to every active account")
            << QStringList{B} << true << false << "250" << false
            << "Esta por Asignar un valor fijo de 250 $ a los importes de facturacion automatica de 3 cuentas (todos los clientes"
            << con({{0, "250"}, {2, "250"}, {3, "250"}, {4, "250"}, {5, "250"}}) << 5;
        QTest::newRow("the same account twice is raised once")
            << QStringList{A, A.toLower() + "  ", " "} << false << true << "10" << false << "de 1 cuentas seleccionadas"
            << con({{0, "110"}, {2, "55"}}) << 2;
        QTest::newRow("a ticked account without lines")
            << QStringList{E} << false << true << "10" << false << "de 1 cuentas seleccionadas" << inicial << 0;
    }
    // clang-format on
    void raise() {
        QFETCH(QStringList, marcadas);
        QFETCH(bool, todas);
        QFETCH(bool, porcentaje);
        QFETCH(QString, valor);
        QFETCH(bool, entero);
        QFETCH(QString, pregunta);
        QFETCH(QStringList, esperado);
        QFETCH(int, cuantas);
        FrmPrincipalCliNew& l = abrir();
        bool preseleccion = false;
        responderAumento(todas, porcentaje, valor, entero, &preseleccion);
        l.AumentarValoresFacAuto(marcadas);
        QVERIFY(preseleccion); // with ticked accounts, "only ticked" comes preselected
        QCOMPARE(lineas(), esperado);
        const QStringList a = avisos();
        QVERIFY2(a.size() == 2 && a[0].contains(pregunta), qPrintable(a.join(" | ")));
        QVERIFY2(a[1].contains(QString("Lineas modificadas: %1 ").arg(cuantas)) && a[1].contains("Lineas con error: 0"),
                 qPrintable(a[1]));
        // One "AVFA" row per raised line, with the amount before the change; the line keeps it too.
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE TC = 'AVFA' AND Tipo_accion = 'A'").toInt(),
                 cuantas);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM MA_CUENTAS_AUTOCPTESDET WHERE FECHACAMBIO IS NOT NULL").toInt(), cuantas);
        if (esperado[0] != lineasIniciales()[0]) {
            QCOMPARE(company.scalar("SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES WHERE Cuenta = '" + A + "' ORDER BY Id").toString(),
                     QString("Importe Anterior: 100"));
            QCOMPARE(
                monto(company.scalar(
                    "SELECT IMPORTEOLD FROM MA_CUENTAS_AUTOCPTESDET WHERE DETALLE = 'Abono <PERIODO>' AND CUENTA = '" + A + "'")),
                QString("100"));
        }
    }

    // The list's action reaches the raise with its ticked rows; the ticks go when the run ends.
    void raiseFromTheActionCombo() {
        FrmPrincipalCliNew& l = abrir();
        marcar(l, {A, B});
        responderAumento(false, false, "1500.5", false);
        QString accion = kAumentar;
        l.TvDbGridA1_cmbAccionClick(accion);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM MA_CUENTAS_AUTOCPTESDET WHERE IMPORTE = 1500.5").toInt(), 3);
        QVERIFY(l.CuentasMarcadas().isEmpty());
    }

    // The dialog's cancel and an answer that is no number change nothing.
    // clang-format off
    void raiseCancelledInTheDialog_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("Salir") << "" << "";
        QTest::newRow("fixed amount 0 is the cancel value") << "0" << "";
        QTest::newRow("no number") << "diez" << "Ingrese un valor numerico";
    }
    // clang-format on
    void raiseCancelledInTheDialog() {
        QFETCH(QString, valor);
        QFETCH(QString, aviso);
        FrmPrincipalCliNew& l = abrir();
        const QStringList antes = lineas();
        alAbrir = [=](QWidget* w) {
            auto* d = qobject_cast<FrmAumento*>(w);
            if (!d) return;
            d->Option1[1]->setChecked(true);
            d->txtAumento->setText(valor);
            if (!valor.isEmpty()) d->cmdAceptar->click();
            if (d->isVisible()) d->cmdSalir->click();
        };
        l.AumentarValoresFacAuto({A});
        QCOMPARE(lineas(), antes);
        QCOMPARE(avisos(), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(l.frmAumento().valor, qint64(0));
    }

    // Cancel through the banner between accounts: Yes keeps the accounts written so far whole and
    // touches no other (ticks stay); No goes on to the end.
    // clang-format off
    void raiseCancelledBetweenAccounts_data() {
        QTest::addColumn<bool>("si");
        QTest::addColumn<QStringList>("cambiadas");
        QTest::newRow("yes") << true << QStringList{"1/0/Abono <PERIODO>=110", "1/0/Soporte=55"};
        QTest::newRow("no") << false << QStringList{"1/0/Abono <PERIODO>=110", "1/0/Soporte=55", "2/0/Mantenimiento=137.5"};
    }
    // clang-format on
    void raiseCancelledBetweenAccounts() {
        QFETCH(bool, si);
        QFETCH(QStringList, cambiadas);
        FrmPrincipalCliNew& l = abrir();
        marcar(l, {A, B});
        responderAumento(false, true, "10", false);
        msgbox::setHandler([si](const msgbox::Shown& s) {
            if (s.prompt.startsWith("Esta por aplicar")) // the banner's cancel is pressed during the first account
                QTimer::singleShot(0, [] {
                    if (gCartel().ventana()) gCartel().ventana()->CmdDisplayCancelar->click();
                });
            if (s.prompt.startsWith("Ya se aplicaron")) return si ? int(vbYes) : int(vbNo);
            return (s.style & 7) == vbYesNo ? int(vbYes) : msgbox::defaultAnswer(s.style);
        });
        QString accion = kAumentar;
        l.TvDbGridA1_cmbAccionClick(accion);
        QStringList cambios;
        for (const QString& x : lineas())
            if (x.contains("=110") || x.contains("=55") || x.contains("=137.5")) cambios << x;
        QCOMPARE(cambios, cambiadas);
        const QStringList a = avisos();
        QVERIFY(a.contains("Ya se aplicaron 1 cambios, -Esta seguro de cancelar?"));
        QVERIFY2(a.last().startsWith(si ? "Proceso cancelado." : "Proceso finalizado."), qPrintable(a.last()));
        QCOMPARE(l.CuentasMarcadas().size(), si ? 2 : 0);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE TC = 'AVFA'").toInt(), cambiadas.size());
    }

    // An account whose write fails is undone whole (amounts and log rows) and counted in the
    // summary as failed lines, never as raised: a fixed amount too, whose write is not preceded
    // by a read of the lines on every backend.
    // clang-format off
    void raiseFailureUndoesTheAccount_data() {
        QTest::addColumn<bool>("porcentaje");
        QTest::addColumn<QString>("valor");
        QTest::newRow("percentage") << true << "10";
        QTest::newRow("fixed amount") << false << "250";
    }
    // clang-format on
    void raiseFailureUndoesTheAccount() {
        QFETCH(bool, porcentaje);
        QFETCH(QString, valor);
        FrmPrincipalCliNew& l = abrir();
        const QStringList antes = lineas();
        db::Connection& c = session().gDB->gCnn();
        c.executeNative("ALTER TABLE \"V_MV_CPTEACCIONES\" RENAME TO \"V_MV_CPTEACCIONES_X\"");
        QVERIFY2(c.errors().isEmpty(), qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
        responderAumento(false, porcentaje, valor, false);
        l.AumentarValoresFacAuto({A, B});
        c.executeNative("ALTER TABLE \"V_MV_CPTEACCIONES_X\" RENAME TO \"V_MV_CPTEACCIONES\"");
        QCOMPARE(lineas(), antes);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM MA_CUENTAS_AUTOCPTESDET WHERE IMPORTEOLD IS NOT NULL").toInt(), 0);
        const QString resumen = avisos().last();
        QVERIFY2(resumen.contains("Lineas modificadas: 0 ") && resumen.contains("Lineas con error: 3"), qPrintable(resumen));
        QCOMPARE(msgbox::shown().last().style & 0x70, int(vbExclamation));
    }

    // Another workstation changes a line between the raise's read and its write: the line is raised
    // from the amount it holds then, never written back from the older one (on a server the write
    // waits for that change and the stretch is read again). SQLite holds the whole company from the
    // read on, so there the other workstation's change cannot slip in: it waits and is refused.
    void raiseKeepsAnAmountChangedElsewhere() {
        FrmPrincipalCliNew& l = abrir();
        db::Connection otro;
        otro.commandTimeout = 1;
        QVERIFY(otro.open(company.connectionText()));
        const QString idSoporte = company.scalar("SELECT Id FROM MA_CUENTAS_AUTOCPTESDET WHERE IMPORTE = 50").toString();
        bool cambiado = false, hecho = false;
        db::setBatchObserver([&](const QString& sql) {
            // The raise's write, in whichever spelling the backend is sent.
            if (hecho || !sql.startsWith("UPDATE") || !sql.contains("IMPORTEOLD")) return;
            hecho = true;
            long n = 0;
            cambiado = otro.exec("UPDATE MA_CUENTAS_AUTOCPTESDET SET IMPORTE = 200 WHERE Id = " + idSoporte, &n) && n == 1;
        });
        responderAumento(false, true, "10", false);
        l.AumentarValoresFacAuto({A});
        db::setBatchObserver({});
        QVERIFY(hecho);
        QCOMPARE(cambiado, tvtest::backend() == db::Backend::PostgreSQL);
        const QString soporte = "SELECT %1 FROM MA_CUENTAS_AUTOCPTESDET WHERE CUENTA = '" + A + "' AND Id = " + idSoporte;
        QCOMPARE(monto(company.scalar(soporte.arg("IMPORTE"))), QString(cambiado ? "220" : "55"));
        QCOMPARE(monto(company.scalar(soporte.arg("IMPORTEOLD"))), QString(cambiado ? "200" : "50"));
        QCOMPARE(company
                     .scalar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE TC = 'AVFA' AND SYSTEMUSER = 'Importe Anterior: " +
                             QString(cambiado ? "200" : "50") + "'")
                     .toInt(),
                 1);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE TC = 'AVFA'").toInt(), 2);
        QVERIFY2(avisos().last().contains("Lineas modificadas: 2 "), qPrintable(avisos().last()));
    }

    // The concept's amount as clerks type it.
    // clang-format off
    void leerImporte_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("esperado");
        QTest::newRow("1.234,56") << "1.234,56" << 12345600LL;
        QTest::newRow("1,234.56") << "1,234.56" << 12345600LL;
        QTest::newRow("1.234.567") << "1.234.567" << 12345670000LL;
        QTest::newRow("12,5") << "12,5" << 125000LL;
        QTest::newRow("dollar and blank") << "$ 10" << 100000LL;
        QTest::newRow("1.500") << "1.500" << 15000LL;
        QTest::newRow("empty") << " " << 0LL;
    }
    // clang-format on
    void leerImporte() {
        QFETCH(QString, texto);
        QFETCH(qint64, esperado);
        QCOMPARE(FrmConceptoFacAuto::LeerImporte(texto), esperado);
    }

    // The concept dialog's checks, in order; the first failure is said and the dialog stays.
    // clang-format off
    void conceptDialog_data() {
        QTest::addColumn<bool>("porcentaje");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("cuota");
        QTest::addColumn<QString>("cuotas");
        QTest::addColumn<QString>("aviso");   // empty: accepted
        QTest::addColumn<int>("cuotaLeida");
        QTest::newRow("no detail") << false << " ' " << "10" << "" << "" << "Ingrese el detalle del concepto." << 0;
        QTest::newRow("no amount") << false << "X" << "diez" << "" << "" << "Ingrese un importe valido." << 0;
        QTest::newRow("percentage 1000") << true << "X" << "1000" << "" << "" << "" << 0;
        QTest::newRow("percentage 1000.01") << true << "X" << "1000,01" << "" << "" << "Ingrese un porcentaje valido (por ejemplo 10 para un 10%)." << 0;
        QTest::newRow("percentage 0") << true << "X" << "0" << "" << "" << "Ingrese un porcentaje valido (por ejemplo 10 para un 10%)." << 0;
        QTest::newRow("negative fixed amount") << false << "X" << "-5" << "" << "" << "" << 0;
        QTest::newRow("cuotas 0 keeps cuota") << false << "X" << "5" << "5" << "0" << "" << 5;
        QTest::newRow("cuota 0 of 3 becomes 1") << false << "X" << "5" << "0" << "3" << "" << 1;
        QTest::newRow("cuota over cuotas") << false << "X" << "5" << "4" << "3" << "La cuota no puede ser mayor que la cantidad de cuotas." << 4;
    }
    // clang-format on
    void conceptDialog() {
        QFETCH(bool, porcentaje);
        QFETCH(QString, detalle);
        QFETCH(QString, importe);
        QFETCH(QString, cuota);
        QFETCH(QString, cuotas);
        QFETCH(QString, aviso);
        QFETCH(int, cuotaLeida);
        FrmConceptoFacAuto d;
        d.Preparar(3);
        QVERIFY(d.lblInfo->text().startsWith(
            "Se agregara este concepto a la facturacion automatica de las 3 cuentas seleccionadas.\r\n"));
        (porcentaje ? d.optPorcentaje : d.optFijo)->setChecked(true);
        QCOMPARE(d.lblImporte->text(), porcentaje ? QString("% del abono") : QString("Importe"));
        d.txtDetalle->setText(detalle);
        d.txtImporte->setText(importe);
        d.txtCuota->setText(cuota);
        d.txtCuotas->setText(cuotas);
        d.cmdAgregar_Click();
        QCOMPARE(d.Aceptado, aviso.isEmpty());
        QCOMPARE(avisos(), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        if (!aviso.isEmpty()) QCOMPARE(msgbox::shown().last().title, QString("Facturacion automatica"));
        if (d.Aceptado || d.Cuotas > 0) QCOMPARE(d.Cuota, cuotaLeida);
    }

    // The new concept: one line per header of the ticked accounts that qualify, the question
    // naming those left out, a detail already present (blanks around ignored) not repeated.
    // clang-format off
    void newConcept_data() {
        QTest::addColumn<QStringList>("marcadas");
        QTest::addColumn<bool>("porcentaje");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("cuotas");
        QTest::addColumn<QStringList>("nuevas");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("fixed amount, apostrophe, left out")
            << QStringList{A, B, E} << false << "Bono O'Brien" << "500" << "3"
            << QStringList{"1/0/Bono O Brien=500", "2/0/Bono O Brien=500"}
            << "Bono O Brien  -  Importe: 500" + QLocale().decimalPoint() + "00  -  Cuota 1 de 3\r\n\r\na 2 cuentas con facturacion automatica.\r\n\r\n"
               "No se modifican (no tienen facturacion automatica): " + E + "\r\n\r\nConfirma?";
        QTest::newRow("percentage of the monthly fee")
            << QStringList{A, B, C} << true << "Ajuste" << "10" << ""
            << QStringList{"1/0/Ajuste=10", "3/1/Ajuste=4"}
            << "Importe: 10% del abono mensual de cada cliente\r\n\r\na 2 cuentas con facturacion automatica.\r\n\r\n"
               "No se modifican (no tienen facturacion automatica o linea de abono <PERIODO>): " + B;
        QTest::newRow("every branch, inactive ones too")
            << QStringList{C} << false << "Extra" << "7,5" << ""
            << QStringList{"3/0/Extra=7.5", "3/1/Extra=7.5"} << "a 1 cuentas con facturacion automatica.\r\n\r\nConfirma?";
        QTest::newRow("detail already there is not repeated")
            << QStringList{A, B} << false << "soporte" << "1" << ""
            << QStringList{"2/0/soporte=1"} << "a 2 cuentas";
        QTest::newRow("none qualifies")
            << QStringList{E} << false << "X" << "1" << "" << QStringList()
            << "Ninguna de las cuentas seleccionadas tiene facturacion automatica configurada.\r\n"
               "Configurela primero en la solapa Cptes-Automaticos de la ficha.";
    }
    // clang-format on
    void newConcept() {
        QFETCH(QStringList, marcadas);
        QFETCH(bool, porcentaje);
        QFETCH(QString, detalle);
        QFETCH(QString, importe);
        QFETCH(QString, cuotas);
        QFETCH(QStringList, nuevas);
        QFETCH(QString, aviso);
        FrmPrincipalCliNew& l = abrir();
        const QStringList antes = lineas();
        alAbrir = [=](QWidget* w) {
            auto* d = qobject_cast<FrmConceptoFacAuto*>(w);
            if (!d) return;
            (porcentaje ? d->optPorcentaje : d->optFijo)->setChecked(true);
            d->txtDetalle->setText(detalle);
            d->txtImporte->setText(importe);
            d->txtCuotas->setText(cuotas);
            d->cmdAgregar->click();
            if (d->isVisible()) d->cmdCancelar->click();
        };
        l.AgregarConceptoFacAuto(marcadas);
        QStringList despues = lineas(), esperadas = antes + nuevas;
        despues.sort();
        esperadas.sort();
        QCOMPARE(despues, esperadas);
        const QStringList a = avisos();
        QVERIFY2(!a.isEmpty() && a.first().contains(aviso), qPrintable(a.join(" | ")));
        QCOMPARE(temporales, nuevas.isEmpty() ? QStringList() : QStringList{"proceso finalizado"});
        if (!cuotas.isEmpty())
            QCOMPARE(
                company
                    .scalar("SELECT NroUltimaCuota FROM MA_CUENTAS_AUTOCPTESDET WHERE DETALLE = 'Bono O Brien' AND CUENTA = '" +
                            A + "'")
                    .toInt(),
                1);
        // No log rows for a new concept.
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES").toInt(), 0);
    }

    // More ticked codes than SQLite binds in one statement (32,766): the concept still reaches
    // the accounts that qualify, the last ones of the list among them, and the question names
    // only a few of those left out.
    void newConceptOverManyCodes() {
        QStringList marcadas;
        for (int i = 0; i < 33000; ++i) marcadas << QString("9%1").arg(i, 11, 10, QChar('0'));
        marcadas << A << B;
        FrmPrincipalCliNew& l = abrir();
        const QStringList antes = lineas();
        alAbrir = [](QWidget* w) {
            auto* d = qobject_cast<FrmConceptoFacAuto*>(w);
            if (!d) return;
            d->optFijo->setChecked(true);
            d->txtDetalle->setText("Lote");
            d->txtImporte->setText("3");
            d->cmdAgregar->click();
            if (d->isVisible()) d->cmdCancelar->click();
        };
        l.AgregarConceptoFacAuto(marcadas);
        QStringList despues = lineas(), esperadas = antes + QStringList{"1/0/Lote=3", "2/0/Lote=3"};
        despues.sort();
        esperadas.sort();
        QCOMPARE(despues, esperadas);
        const QStringList a = avisos();
        QVERIFY2(!a.isEmpty() && a.first().contains("a 2 cuentas con facturacion automatica."), qPrintable(a.join(" | ")));
        QVERIFY2(a.first().size() < 2000, qPrintable(a.first().left(300)));
        QCOMPARE(temporales, QStringList{"proceso finalizado"});
    }

    // Answering No to the question adds nothing.
    void newConceptNotConfirmed() {
        FrmPrincipalCliNew& l = abrir();
        const QStringList antes = lineas();
        msgbox::setHandler(
            [](const msgbox::Shown& s) { return (s.style & 7) == vbYesNo ? int(vbNo) : msgbox::defaultAnswer(s.style); });
        alAbrir = [](QWidget* w) {
            auto* d = qobject_cast<FrmConceptoFacAuto*>(w);
            if (!d) return;
            d->txtDetalle->setText("Nuevo");
            d->txtImporte->setText("1");
            d->cmdAgregar->click();
        };
        l.AgregarConceptoFacAuto({A});
        QCOMPARE(lineas(), antes);
        QVERIFY(temporales.isEmpty());
    }
};

TV_DB_TEST(TstFacAuto)
#include "tst_facauto.moc"
