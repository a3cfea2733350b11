// The tabs edited on the account card and saved with it, checked against the stored rows: the
// alerts (and the box that shows the active ones), the visit days and the route program's start,
// the editing of the automatic-invoicing lines, the removal of a contact and the related
// documents.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/propagacion.h"
#include "accounts/card/servicios.h"
#include "common/config_fixture.h"
#include "common/business/cuit.h"
#include "common/text/fechas.h"
#include "controls/toolbar/utillum.h"
#include "data/programa.h"
#include "data/sessiontext.h"
#include "platform/db/connection.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"
#include "support/servicios_grabados.h"
#include "support/tvtest.h"
#include "support/negarescrituras.h"
#include "support/ficha_fixture.h"
#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <functional>

using namespace tv;

namespace {

// Both codes start with 110301, the TituloClientes value init() configures. Their last eight
// digits also feed the tax numbers grabar() tries, so a change of length or prefix touches more
// than these two strings.
const QString kCuentaA = "110301000001", kCuentaB = "110301000002";

// Records the contact card's openings instead of showing it.
class ServiciosContactos : public ServiciosFicha {
public:
    QStringList abiertos;
    void AbrirContacto(FrmMaClientes&, const QString& cuenta, const QString& contacto) override {
        // The account is trimmed before it is recorded, so the expected "account|contact" entries
        // need no padding.
        abiertos << cuenta.trimmed() + "|" + contacto;
    }
};

// Collects the addresses that would otherwise go to the desktop. QDesktopServices::setUrlHandler
// calls its receiver by slot name, so the class has to be a QObject with a slot called open that
// takes one QUrl. Being declared in a .cpp file, it also depends on the .moc include at the end.
class Escritorio : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& u) { urls << u; }
};

} // namespace

// QtTest runs the private slots as tests, apart from the reserved initTestCase, init and cleanup
// and the _data functions that supply rows. The helpers are therefore kept out of that section.
// Many rows carry a lambda that receives this object and works the card through those helpers,
// while the test function of the same name does the setup and the comparisons.
class TstFichaPestanas : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // One folder serves the whole run, and init() writes its path into each test's configuration
    // as RutaImagenes.
    QTemporaryDir carpeta;
    tvtest::FichaPrueba ficha;
    tvtest::PropagacionGrabada* propagacion = nullptr; // what the saves hand on
    // The message handler set in init() reads this when a yes/no box appears, so a test may change
    // it at any moment before that box. init() puts it back to Yes for the next test.
    int respuestaSiNo = vbYes;
    QString negada; // "table|statement" a trigger refuses

public:
    void abrir(const QString& codigo) { ficha.abrirCuenta(codigo); }
    // A tab widget emits no change signal when the index asked for is already current. In that
    // case the click handler is called directly, so the tab's code runs either way.
    void pestana(int i) {
        if (ficha->SSTab1->currentIndex() == i) ficha->SSTab1_Click();
        else ficha->SSTab1->setCurrentIndex(i);
    }
    // Saves as the clerk would (F2), with the boxes the card requires filled.
    void grabar() {
        const QString codigo = ficha->texto(0).trimmed();
        // Tries the ten possible last digits until CuitValido accepts one. For account
        // 110301000001 the candidates run from 20010000010 to 20010000019.
        for (int d = 0; d <= 9; ++d) {
            const QString cuit = "20" + codigo.right(8) + QString::number(d);
            if (CuitValido(cuit)) {
                // Only an empty box is filled. The accounts init() creates already have a document
                // number, and overwriting it would turn every save into an edit of that field too.
                if (QWidget* w = ficha->caja("NUMERO_DOCUMENTO"); w && textoControl(w).trimmed().isEmpty())
                    setTextoControl(w, cuit);
                break;
            }
        }
        ficha->UtilLum1_click("GRABAR");
    }
    // Rows as text, nulls as NULL, numbers alike on both backends, texts as stored.
    QStringList filas(const QString& sql) {
        // Each row becomes one string with its columns joined by "|", in the order of the SELECT,
        // so whole results can be compared with literal lists. Without an ORDER BY the order of
        // the rows is up to the database, which is why queries expecting several rows name one.
        QStringList out;
        for (const auto& r : company.rows(sql)) {
            QStringList c;
            for (const QVariant& v : r) {
                // Nulls have to be caught first: a null number would otherwise convert to 0 and
                // look like a stored zero.
                if (v.isNull()) c << "NULL";
                else if (v.typeId() == QMetaType::Bool) c << QString::number(v.toBool() ? 1 : 0);
                else if (v.typeId() != QMetaType::QString && v.canConvert<double>()) c << QString::number(v.toDouble());
                else c << v.toString();
            }
            out << c.join('|');
        }
        return out;
    }
    // Returns the prompts shown since the last clearShown(), in order. With no title it returns
    // the boxes of every title, which lets a test state that nothing at all was said.
    QStringList mensajes(const QString& titulo = QString()) {
        QStringList m;
        for (const auto& s : msgbox::shown())
            if (titulo.isEmpty() || s.title == titulo) m << s.prompt;
        return m;
    }
    // A trigger that refuses one kind of statement (INSERT, UPDATE or DELETE) on a table.
    void negar(const QString& tabla, const QString& operacion) {
        // The trigger lives in the database and outlasts the card, so the refusal is noted in
        // negada for cleanup() to lift. If creating it fails, QVERIFY2 leaves this helper before
        // that note is made and there is nothing to undo.
        db::Connection& c = session().gDB->gCnn();
        QVERIFY2(tvtest::negarEscrituras(c, tabla, true, {operacion}),
                 qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
        negada = tabla + "|" + operacion;
    }
    // The row of the alerts grid holding a message.
    void seleccionarAlerta(const QString& mensaje) {
        QTableWidget* g = ficha->MSFlexGrid2;
        // Row 0 holds the headings, so the search starts at 1. Column 2 is the message.
        for (int r = 1; r < g->rowCount(); ++r)
            if (g->item(r, 2) && g->item(r, 2)->text() == mensaje) {
                g->setCurrentCell(r, 2);
                // Selecting a cell from code is not a click, so the handler that loads the alert
                // into the edit boxes is called by hand.
                ficha->MSFlexGrid2_Click();
                return;
            }
        // QFAIL marks the test as failed but returns only from this helper. Callers that must not
        // go on check QTest::currentTestFailed() themselves.
        QFAIL(qPrintable("no alert " + mensaje));
    }
    // The last argument picks among items with equal text, counting from 1. It is decremented only
    // when the text matches, because && stops at the first false operand: with 2, the first
    // "/docs/a.pdf" lowers it to 1 and is passed over, and the second lowers it to 0 and is
    // selected.
    void seleccionar(QTreeWidget* l, const QString& texto, int cual = 1) {
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            if (l->topLevelItem(i)->text(0) == texto && --cual == 0) {
                l->setCurrentItem(l->topLevelItem(i));
                return;
            }
        QFAIL(qPrintable("no item " + texto));
    }

private slots:
    void initTestCase() { QVERIFY(carpeta.isValid()); }
    // Rebuilds the whole starting state before each test and each data row, so no test may lean on
    // what another one stored.
    void init() {
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        // Rows survive between tests unless their table is listed here. A new test that writes to
        // another table should add it, or its rows will show up in later counts.
        company.clear({"TA_CONFIGURACION",     "TA_PAISES",
                       "TA_ESTADOS",           "MA_CUENTAS",
                       "MA_CUENTASADIC",       "MA_CUENTASOBS",
                       "MA_CUENTAS_AUTOCPTES", "MA_CUENTAS_AUTOCPTESDET",
                       "VT_TA_CPTE",           "MA_CUENTAS_ARCHIVOS_RELACIONADOS",
                       "V_MV_CPTEACCIONES",    "MV_ALERTA",
                       "V_TA_FRECUENCIA_VDOR", "V_TA_VENDEDORES",
                       "MA_CONTACTOS",         "MA_CONTACTOS_CUENTAS",
                       "TA_USUARIOS",          "MA_CUENTAS_USUARIOS",
                       "TA_RANGOS_DATOS_ADIC", "TA_VISTAS"});
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("FacturaAutomatica", "SI");
        company.cfg("RutaImagenes", carpeta.path() + "/");
        company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('   1', 'Argentina')");
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, IdPais) VALUES ('   1', 'Buenos Aires', '   1')");
        // Salesman codes are stored right-aligned in four characters. The visit rows and the
        // expected strings use the same "   7", since filas() returns texts with their padding.
        company.exec("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   7', 'Siete')");
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('" + kCuentaA + "', 'Alfa SA', 'CL'), ('" +
                     kCuentaB + "', 'Beta SRL', 'CL')");
        // Alfa has salesman 7, under whom the visit tests store their rows, while Beta has none.
        // Both have the address and document boxes filled, so a save does not stop on a required
        // field.
        company.exec(
            "INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD, PROVINCIA, PAIS, NUMERO_DOCUMENTO, IDVendedor) VALUES "
            "('" +
            kCuentaA +
            "', 'Mitre', 'Lanus', '   1', '   1', '20301000015', '   7'), "
            "('" +
            kCuentaB + "', 'Sarmiento', 'Lanus', '   1', '   1', '20301000023', NULL)");
        company.exec("INSERT INTO VT_TA_CPTE (CODIGO, Descripcion) VALUES ('FC', 'Factura')");
        propagacion = tvtest::instalar<tvtest::PropagacionGrabada>(instalarPropagacionFicha);
        instalarServiciosFicha(nullptr);
        respuestaSiNo = vbYes;
        msgbox::stopScripting();
        // The low three bits of the style are the button set and the higher ones the icon and
        // options. A yes/no box with a question icon is 4 + 32 = 36, and 36 & 7 is 4 again, so it
        // is recognised whatever its icon. Any other box gets its default answer, so no test waits
        // for a click.
        msgbox::setHandler(
            [this](const msgbox::Shown& s) { return (s.style & 7) == vbYesNo ? respuestaSiNo : msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
        inputbox::stopScripting();
        inputbox::clearShown();
    }
    // Also runs after a failed test. The card is closed first, while the services and the message
    // handler it may still call are in place; only then are they taken away.
    void cleanup() {
        ficha.cerrar();
        if (!negada.isEmpty()) {
            // Splits "MV_ALERTA|INSERT" back into table and statement and removes that trigger.
            // Left in place, it would refuse the same statement in the tests that follow.
            tvtest::negarEscrituras(session().gDB->gCnn(), negada.section('|', 0, 0), false, {negada.section('|', 1)});
            negada.clear();
        }
        instalarServiciosFicha(nullptr);
        instalarPropagacionFicha(nullptr);
        // The recorder goes with the uninstall above, so the pointer is cleared rather than left
        // for the next test to read.
        propagacion = nullptr;
        dialogoarchivos::stopScripting();
        msgbox::stopScripting();
        inputbox::stopScripting();
        // programaDeRuta() points this at a temporary folder that is deleted when the test
        // returns, so the setting must not carry over.
        setCarpetaPrograma(QString());
    }

    // ---- alerts ----
    // clang-format off
    void alertas_data() {
        QTest::addColumn<QString>("previas");   // "message|active|user" separated by ";"
        // Rows wrap their lambda in F because QtTest compares the type of each value with the type
        // of its column, and a bare lambda has a type of its own.
        QTest::addColumn<std::function<void(TstFichaPestanas*)>>("accion");
        QTest::addColumn<QStringList>("esperado");   // message|active|user, by id
        QTest::addColumn<QString>("primera");        // the grid's first alert afterwards ("" not looked at)
        using F = std::function<void(TstFichaPestanas*)>;
        // An account keeps one active alert: saving a ticked one clears the flag of the other. The
        // old row keeps its user OTRO, so being deactivated does not count as an edit. The new
        // text is stored without its outer spaces, and its apostrophe must get through the SQL
        // intact.
        QTest::newRow("new ticked alert over another active one")
            << "vieja|1|OTRO" << F([](TstFichaPestanas* t) {
                   t->ficha->txtAlert->setPlainText("  Paga con cheque O'Brien  ");
                   t->ficha->chkActiva->setChecked(true);
                   t->ficha->cmdGuardar_Click();
               })
            << QStringList{"vieja|0|OTRO", "Paga con cheque O'Brien|1|ADMIN"} << "Paga con cheque O'Brien|cyan";
        // The ticked box matters here: if the flags were cleared before the text was checked,
        // "vieja" would lose its flag with nothing to replace it.
        QTest::newRow("blank new alert is never inserted, the active one stays")
            << "vieja|1|OTRO" << F([](TstFichaPestanas* t) {
                   t->ficha->txtAlert->setPlainText("   ");
                   t->ficha->chkActiva->setChecked(true);
                   t->ficha->cmdGuardar_Click();
               })
            << QStringList{"vieja|1|OTRO"} << "vieja|cyan";
        // Turning the active alert off promotes no other one. "vieja" takes the user ADMIN because
        // the clerk edited it, and "otra" is not written.
        QTest::newRow("active one unticked leaves none active")
            << "otra|0|OTRO;vieja|1|OTRO" << F([](TstFichaPestanas* t) {
                   t->seleccionarAlerta("vieja");
                   QVERIFY(t->ficha->chkActiva->isChecked());
                   t->ficha->chkActiva->setChecked(false);
                   t->ficha->cmdGuardar_Click();
               })
            << QStringList{"otra|0|OTRO", "vieja|0|ADMIN"} << "";
        // The grid shows the newest alert first, so "segunda" is on top before the edit. It must
        // still be there afterwards: rewriting "primera" changes its text and user but does not
        // move it up.
        QTest::newRow("edit takes the user, keeps its place")
            << "primera|0|OTRO;segunda|0|OTRO" << F([](TstFichaPestanas* t) {
                   t->seleccionarAlerta("primera");
                   t->ficha->txtAlert->setPlainText("primera corregida");
                   t->ficha->cmdGuardar_Click();
               })
            << QStringList{"primera corregida|0|ADMIN", "segunda|0|OTRO"} << "segunda|";
        // The user is the evidence. Any write of the alert would replace OTRO with ADMIN, so
        // finding OTRO shows that the card save skipped the row.
        QTest::newRow("card save leaves a selected, unchanged alert alone")
            << "vieja|1|OTRO" << F([](TstFichaPestanas* t) {
                   t->seleccionarAlerta("vieja");
                   t->grabar();
               })
            << QStringList{"vieja|1|OTRO"} << "";
        QTest::newRow("card save writes a changed flag of the selected alert")
            << "vieja|1|OTRO" << F([](TstFichaPestanas* t) {
                   t->seleccionarAlerta("vieja");
                   t->ficha->chkActiva->setChecked(false);
                   t->grabar();
               })
            << QStringList{"vieja|0|ADMIN"} << "";
        QTest::newRow("card save with an empty box adds no alert")
            << "" << F([](TstFichaPestanas* t) { t->grabar(); }) << QStringList{} << "";
        // Saves twice in a row without leaving the card. The first save has to clear the typed
        // text or remember that it was stored, otherwise the second would insert "nueva" again.
        QTest::newRow("card save adds the alert typed, once")
            << "vieja|1|OTRO" << F([](TstFichaPestanas* t) {
                   t->ficha->txtAlert->setPlainText("nueva");
                   t->ficha->chkActiva->setChecked(true);
                   t->ficha->GrabarCuenta();
                   QVERIFY(!t->ficha->ErrorValidacion);
                   t->ficha->GrabarCuenta();
               })
            << QStringList{"vieja|0|OTRO", "nueva|1|ADMIN"} << "nueva|cyan";
        // Saving a new active alert takes two writes, clearing the old flag and inserting the row.
        // When the insert is refused both must be undone, or the account would be left with no
        // active alert. The typed text stays in its box so the clerk can try again.
        QTest::newRow("refused insert undoes the deactivation")
            << "vieja|1|OTRO" << F([](TstFichaPestanas* t) {
                   t->negar("MV_ALERTA", "INSERT");
                   t->ficha->txtAlert->setPlainText("nueva");
                   t->ficha->chkActiva->setChecked(true);
                   t->ficha->cmdGuardar_Click();
                   QCOMPARE(t->mensajes("Aviso al Usuario").size(), 1);
                   QCOMPARE(t->ficha->txtAlert->toPlainText(), QString("nueva"));
               })
            << QStringList{"vieja|1|OTRO"} << "";
    }
    // clang-format on
    void alertas() {
        QFETCH(QString, previas);
        QFETCH(std::function<void(TstFichaPestanas*)>, accion);
        QFETCH(QStringList, esperado);
        QFETCH(QString, primera);
        int minuto = 0;
        for (const QString& p : previas.split(';', Qt::SkipEmptyParts)) {
            const QStringList c = p.split('|');
            // The counter fills the day, so the first alert is dated 2024-05-01 and the second
            // 2024-05-02. That gives the grid a fixed order and leaves room for nine alerts per
            // row. The remaining places are filled by a single arg() call, so a percent sign in a
            // message would not be taken for another place.
            company.exec(QString("INSERT INTO MV_ALERTA (FECHAHORA, USUARIO, MENSAJE, ACTIVO, CUENTA) VALUES "
                                 "('2024-05-0%1 10:00:00', '%2', '%3', %4, '%5')")
                             .arg(++minuto)
                             .arg(c[2], c[0], c[1], kCuentaA));
        }
        abrir(kCuentaA);
        pestana(4);
        // Opening an account with an active alert already shows a box. It is dropped here so the
        // action's own messages are counted from zero.
        msgbox::clearShown();
        accion(this);
        // A failed check inside the lambda returns only from the lambda. Without this line the
        // comparisons below would add misleading failures to the real one.
        if (QTest::currentTestFailed()) return;
        QCOMPARE(filas("SELECT MENSAJE, ACTIVO, USUARIO FROM MV_ALERTA ORDER BY ID"), esperado);
        if (!primera.isEmpty()) {
            QTableWidget* g = ficha->MSFlexGrid2;
            // Cyan is how the grid marks the active alert, so colour and text together show that
            // the grid was refreshed after the write.
            const bool cyan = g->item(1, 0)->background().color() == QColor(0, 255, 255);
            QCOMPARE(g->item(1, 2)->text() + "|" + (cyan ? "cyan" : ""), primera);
            // Both must be empty: a leftover IdAlerta would keep the saved alert loaded while the
            // clerk types the next one.
            QVERIFY(ficha->txtAlert->toPlainText().isEmpty() && ficha->IdAlerta.isEmpty());
        }
    }

    // A new alert's date is the server's, stored as a date.
    void alertaFechadaPorElServidor() {
        abrir(kCuentaA);
        pestana(4);
        ficha->txtAlert->setPlainText("hoy");
        ficha->cmdGuardar_Click();
        const QVariant v = company.scalar("SELECT FECHAHORA FROM MV_ALERTA");
        // Backends differ in how they hand the column over. One that returns text goes through
        // LeerFecha, so the checks below work on a real date in both cases.
        const QDateTime d = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : LeerFecha(v.toString());
        QVERIFY2(d.isValid(), qPrintable(v.toString()));
        // The slack of a day (86400 seconds) allows for a server clock in another time zone.
        QVERIFY(qAbs(d.secsTo(QDateTime::currentDateTime())) < 24 * 3600);
        // Here the database does the comparing, not the test. A date stored in a form that sorts
        // before the year 2000 would be counted even if it could be read back as today.
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM MV_ALERTA WHERE FECHAHORA < '2000-01-01'").toInt(), 0);
    }

    // The box of active alerts when an account is shown; the edit state does not travel with it.
    // clang-format off
    void avisoAlMostrar_data() {
        QTest::addColumn<QString>("alertas");   // "message|active" separated by ";"
        QTest::addColumn<QStringList>("cajas");
        QTest::newRow("one active") << "Cobrar antes de entregar|1;vieja|0"
                                    << QStringList{"El cliente tiene alertas : \r\nCobrar antes de entregar"};
        QTest::newRow("only inactive ones") << "vieja|0" << QStringList{};
        // The message is a single space. The alert is active, but it has nothing to say and must
        // not bring up a box with only the heading.
        QTest::newRow("blank active message") << " |1" << QStringList{};
        QTest::newRow("none") << "" << QStringList{};
    }
    // clang-format on
    void avisoAlMostrar() {
        QFETCH(QString, alertas);
        QFETCH(QStringList, cajas);
        for (const QString& p : alertas.split(';', Qt::SkipEmptyParts)) {
            const QStringList c = p.split('|');
            company.exec(QString("INSERT INTO MV_ALERTA (FECHAHORA, USUARIO, MENSAJE, ACTIVO, CUENTA) VALUES "
                                 "(GETDATE(), 'X', '%1', %2, '%3')")
                             .arg(c[0], c[1], kCuentaA));
        }
        // Starts on the account without alerts and leaves one half typed, then moves the same card
        // to the other account as the clerk would, by entering the code and leaving the field.
        // That is the route on which old edit state could survive.
        abrir(kCuentaB);
        pestana(4);
        ficha->txtAlert->setPlainText("a medio escribir");
        msgbox::clearShown();
        ficha->setTexto(0, kCuentaA);
        ficha->CampoValida(ficha->txt(0));
        QCOMPARE(mensajes("Aviso"), cajas);
        // If the half-typed text stayed, the next save would store it as an alert of the wrong
        // account.
        QVERIFY(ficha->txtAlert->toPlainText().isEmpty());
    }
    void avisoConDosActivas() {
        company.exec("INSERT INTO MV_ALERTA (FECHAHORA, USUARIO, MENSAJE, ACTIVO, CUENTA) VALUES "
                     "(GETDATE(), 'X', 'uno', 1, '" +
                     kCuentaA + "'), (GETDATE(), 'X', 'dos', 1, '" + kCuentaA + "')");
        abrir(kCuentaA);
        const QStringList m = mensajes("Aviso");
        QCOMPARE(m.size(), 1);
        QStringList lineas = m.first().split("\r\n");
        QCOMPARE(lineas.takeFirst(), QString("El cliente tiene alertas : "));
        // The two rows have practically the same date, so the order of their lines is left open.
        // The test asks only for one box holding both.
        lineas.sort();
        QCOMPARE(lineas, (QStringList{"dos", "uno"}));
    }

    // ---- visit days ----
    // clang-format off
    void visitas_data() {
        QTest::addColumn<QString>("guardada");   // "frecuencia|observaciones" ("" no row, NULL a null)
        QTest::addColumn<bool>("abrirNotas");
        QTest::addColumn<std::function<void(TstFichaPestanas*)>>("accion");
        QTest::addColumn<QString>("marcas");     // the boxes after the load, Monday first
        QTest::addColumn<QStringList>("esperado");
        using F = std::function<void(TstFichaPestanas*)>;
        // For rows where the clerk only opens the tab, or not even that, and then saves the card.
        const F nada = [](TstFichaPestanas*) {};
        // Boxes 0 and 4 are ticked, so the text stored is 1000100. The marks in this column are
        // read before the action runs, which is why they are still all zero.
        QTest::newRow("no row: blank, the save inserts the frame")
            << "" << true << F([](TstFichaPestanas* t) {
                   t->ficha->chkDia[0]->setChecked(true);
                   t->ficha->chkDia[4]->setChecked(true);
                   t->ficha->txtObservaciones->setPlainText("Pasa O'Brien\r\npor la tarde");
               })
            << "0000000" << QStringList{"   7|" + kCuentaA + "|1000100|Pasa O'Brien\npor la tarde"};
        QTest::newRow("stored days shown, rewritten unchanged")
            << "1010100|Martes" << true << nada << "1010100" << QStringList{"   7|" + kCuentaA + "|1010100|Martes"};
        // Untouched visits are not written: what is stored stays exactly as it was.
        QTest::newRow("short text, untouched") << "1|x" << true << nada << "1000000" << QStringList{"   7|" + kCuentaA + "|1|x"};
        QTest::newRow("null text, untouched") << "NULL|x" << true << nada << "0000000" << QStringList{"   7|" + kCuentaA + "|NULL|x"};
        // Only the character 1 ticks a box, and positions past the end count as blank: x, 1, a, 1,
        // 9 gives 01010, shown as 0101000.
        QTest::newRow("odd characters, untouched")
            << "x1a19|" << true << nada << "0101000" << QStringList{"   7|" + kCuentaA + "|x1a19|"};
        // Ticking a day rewrites the whole text from the seven boxes. The stored x1a19 was shown
        // as 0101000, the seventh box is added, and the result is 0101001 with the odd characters
        // gone.
        QTest::newRow("odd characters, a day ticked") << "x1a19|" << true << F([](TstFichaPestanas* t) {
                   t->ficha->chkDia[6]->setChecked(true);
               }) << "0101000" << QStringList{"   7|" + kCuentaA + "|0101001|"};
        // Days and observation are judged separately. Writing both because one changed would turn
        // x1a19 into 0101000 although the clerk never touched a day.
        QTest::newRow("only the observation changed: the odd days stay")
            << "x1a19|" << true << F([](TstFichaPestanas* t) { t->ficha->txtObservaciones->setPlainText("nueva"); })
            << "0101000" << QStringList{"   7|" + kCuentaA + "|x1a19|nueva"};
        QTest::newRow("no row, nothing touched: none written") << "" << true << nada << "0000000" << QStringList();
        // The boxes are not loaded until the tab is opened. A save that trusted them here would
        // wipe the seven stored days. The marks are not compared in this row.
        QTest::newRow("tab never opened: nothing written")
            << "1111111|a" << false << nada << "" << QStringList{"   7|" + kCuentaA + "|1111111|a"};
    }
    // clang-format on
    void visitas() {
        QFETCH(QString, guardada);
        QFETCH(bool, abrirNotas);
        QFETCH(std::function<void(TstFichaPestanas*)>, accion);
        QFETCH(QString, marcas);
        QFETCH(QStringList, esperado);
        if (!guardada.isEmpty()) {
            const QStringList c = guardada.split('|');
            // NULL goes in without quotes and any other value with them, so the row can tell a
            // null from a text.
            company.exec(QString("INSERT INTO V_TA_FRECUENCIA_VDOR (IdVendedor, Cliente, frecuencia, observaciones) VALUES "
                                 "('   7', '%1', %2, '%3')")
                             .arg(kCuentaA, c[0] == "NULL" ? "NULL" : "'" + c[0] + "'", c[1]));
        }
        abrir(kCuentaA);
        if (abrirNotas) {
            pestana(3);
            QString vistas;
            for (QCheckBox* d : ficha->chkDia) vistas += d->isChecked() ? '1' : '0';
            QCOMPARE(vistas, marcas);
            QVERIFY(ficha->cmdAsiganarOrden->isEnabled());
        }
        accion(this);
        grabar();
        QVERIFY(!ficha->ErrorValidacion);
        // Line ends are reduced to "\n" before comparing, so the test does not depend on which
        // form was stored.
        QCOMPARE(filas("SELECT IdVendedor, Cliente, frecuencia, observaciones FROM V_TA_FRECUENCIA_VDOR")
                     .replaceInStrings("\r\n", "\n"),
                 esperado);
    }

    // Visits changed by another workstation after the tab was read, or a card whose salesman
    // changed: what is not the clerk's change stays as stored; a change of the clerk's over
    // another's is refused, said, and nothing of the card is saved.
    // clang-format off
    void visitasDeOtroPuesto_data() {
        QTest::addColumn<QString>("alla");       // what another workstation writes after the tab was read
        QTest::addColumn<std::function<void(TstFichaPestanas*)>>("accion");
        QTest::addColumn<bool>("rechazada");
        QTest::addColumn<QStringList>("esperado"); // the visits rows afterwards
        using F = std::function<void(TstFichaPestanas*)>;
        // Changes both columns of salesman 7's row, so either one surviving from the card's
        // earlier reading would show in the result.
        const QString suya = "UPDATE V_TA_FRECUENCIA_VDOR SET frecuencia = '0000011', observaciones = 'otra' "
                             "WHERE IdVendedor = '   7'";
        const F calle = [](TstFichaPestanas* t) { setTextoControl(t->ficha->caja("CALLE"), "Belgrano"); };
        const F vendedor8 = [](TstFichaPestanas* t) { setTextoControl(t->ficha->caja("idvendedor"), "8"); };
        QTest::newRow("a street edit keeps the other's days")
            << suya << calle << false << QStringList{"   7|" + kCuentaA + "|0000011|otra", "   8|" + kCuentaA + "|0000001|ocho"};
        // The visits on the tab were read for salesman 7. Changing the salesman alone must neither
        // copy them over the row salesman 8 already has nor remove them from 7.
        QTest::newRow("a new salesman gets no days of the old one")
            << QString() << vendedor8 << false
            << QStringList{"   7|" + kCuentaA + "|1000000|siete", "   8|" + kCuentaA + "|0000001|ocho"};
        // The salesman is changed before the day is ticked, yet the day belongs to the row that
        // was on screen: salesman 7 goes from 1000000 to 1100000 and salesman 8 keeps 0000001.
        QTest::newRow("days ticked go to the salesman they were read for")
            << QString() << F([vendedor8](TstFichaPestanas* t) { vendedor8(t); t->ficha->chkDia[1]->setChecked(true); })
            << false << QStringList{"   7|" + kCuentaA + "|1100000|siete", "   8|" + kCuentaA + "|0000001|ocho"};
        QTest::newRow("days ticked over the other's change")
            << suya << F([](TstFichaPestanas* t) { t->ficha->chkDia[1]->setChecked(true); }) << true
            << QStringList{"   7|" + kCuentaA + "|0000011|otra", "   8|" + kCuentaA + "|0000001|ocho"};
        // A row that has disappeared counts as changed by another. The save is refused and does
        // not bring the deleted row back.
        QTest::newRow("days ticked, the row deleted meanwhile")
            << "DELETE FROM V_TA_FRECUENCIA_VDOR WHERE IdVendedor = '   7'"
            << F([](TstFichaPestanas* t) { t->ficha->txtObservaciones->setPlainText("x"); }) << true
            << QStringList{"   8|" + kCuentaA + "|0000001|ocho"};
    }
    // clang-format on
    void visitasDeOtroPuesto() {
        QFETCH(QString, alla);
        QFETCH(std::function<void(TstFichaPestanas*)>, accion);
        QFETCH(bool, rechazada);
        QFETCH(QStringList, esperado);
        QVERIFY(company.exec("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   8', 'Ocho')"));
        QVERIFY(company.exec("INSERT INTO V_TA_FRECUENCIA_VDOR (IdVendedor, Cliente, frecuencia, observaciones) VALUES "
                             "('   7', '" + kCuentaA + "', '1000000', 'siete'), ('   8', '" + kCuentaA + "', '0000001', 'ocho')"));
        abrir(kCuentaA);
        pestana(3);
        // Must come after the tab is opened and before the save. Run earlier, the card would
        // simply read the new values and there would be no conflict to detect.
        if (!alla.isEmpty()) QVERIFY(company.exec(alla));
        accion(this);
        grabar();
        QCOMPARE(ficha->ErrorValidacion, rechazada);
        QCOMPARE(filas("SELECT IdVendedor, Cliente, frecuencia, observaciones FROM V_TA_FRECUENCIA_VDOR ORDER BY IdVendedor"),
                 esperado);
        const QStringList avisos = mensajes("Aviso al Operador");
        QCOMPARE(avisos.size(), rechazada ? 1 : 0);
        if (rechazada) {
            QVERIFY2(avisos.first().startsWith(QString::fromUtf8("Otra estación de trabajo modificó el registro de visitas")),
                     qPrintable(avisos.first()));
            // Nothing of the card was saved with it.
            QCOMPARE(filas("SELECT IDVendedor FROM MA_CUENTASADIC WHERE CODIGO = '" + kCuentaA + "'"), QStringList{"   7"});
        }
    }

    // The route program gets the account and the salesman, and the session without a password.
    void programaDeRuta() {
        QTemporaryDir dir;
        setCarpetaPrograma(dir.path());
        QFile f(dir.filePath("Orvo_Preventa"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A shell script takes the program's name and writes each argument it receives on its own
        // line, in a file beside itself. Arguments containing spaces stay whole, so one line in
        // that file means the card passed exactly one argument.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argumentos.txt\"\n");
        f.close();
        // The file is created without execute permission and could not be started otherwise.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        // Both places where the session holds a password get the same recognisable word, so the
        // search in the argument finds it whichever of them leaked.
        session().gDB->gUserPassWord = "secreta";
        session().gPasswordUsuario = "secreta";
        abrir(kCuentaA);
        pestana(3);
        QTest::mouseClick(ficha->cmdAsiganarOrden, Qt::LeftButton);
        QFile args(dir.filePath("argumentos.txt"));
        // The program runs on its own, so the test polls for its output. The shell creates the
        // file before anything is written to it, hence the check on the size as well.
        QTRY_VERIFY(args.exists() && args.size() > 0);
        QVERIFY(args.open(QIODevice::ReadOnly));
        const QStringList lineas = QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 1);
        const QString a = lineas.first();
        QVERIFY(!a.contains("secreta"));
        QVERIFY(a.endsWith("; orvo@"));
        const TextoSesion t = leerTextoSesion(a);
        // The salesman is sent exactly as his box shows him, spaces included. The line after this
        // one checks the same code trimmed, so an empty box cannot satisfy both.
        QCOMPARE(t.parametroAdicional, "ASIGNARORDEN |C " + kCuentaA + " |V" + textoControl(ficha->caja("idvendedor")));
        QVERIFY(textoControl(ficha->caja("idvendedor")).trimmed() == "7");
        QCOMPARE(t.passwordSesion(), marcaPasswordGuardada());
        QCOMPARE(t.servidor, session().gDB->gServidor);
        QCOMPARE(t.dbName, session().gDB->gDBName);
        QCOMPARE(mensajes(), QStringList{});

        // Without the program the clerk is told which one is missing.
        QFile::remove(dir.filePath("Orvo_Preventa"));
        ficha->cmdAsiganarOrden_Click();
        // No box had been shown before this point, as the comparison with an empty list above
        // confirms, so the single message found here belongs to the failed start.
        const QStringList m = mensajes();
        QCOMPARE(m.size(), 1);
        QVERIFY(m.first().startsWith("No se pudo iniciar el programa ") && m.first().contains("Orvo_Preventa"));
    }

    // ---- automatic-invoicing lines ----
    // clang-format off
    void lineas_data() {
        // Steps are written as short words: D=, I=, C= and T= fill the detail, amount, installment
        // and total boxes, "salir" leaves the amount, "enter" presses Return in the total,
        // "agregar" and "eliminar" use the buttons, and "doble=n" double-clicks grid row n.
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("grilla");
        QTest::addColumn<QStringList>("avisos");
        // The grid row of the line being edited, counted from 1 because row 0 holds the headings;
        // 0 means no line is being edited.
        QTest::addColumn<int>("fila");
        const QString numerico = "Debe ingresar un valor numérico!!!";
        QTest::newRow("the usual flow")
            << QStringList{"D=Abono <PERIODO>", "I=1500,50", "salir", "C=1", "T=12", "enter"}
            << QStringList{"Abono <PERIODO>|1500,50|1|12"} << QStringList{} << 0;
        // Two steps but a single warning. The line is in the grid even without an amount, and it
        // stays the one being edited so the clerk can correct it.
        QTest::newRow("empty amount refused, the line stays as typed")
            << QStringList{"D=Extra", "salir", "agregar"} << QStringList{"Extra|||"} << QStringList{numerico} << 1;
        // The total is the digit 1 followed by a capital letter O. Nothing of the installment or
        // the total reaches the grid, while the detail and amount written earlier remain.
        QTest::newRow("count that is not a whole number refused")
            << QStringList{"D=Extra", "I=10", "salir", "C=1", "T=1O", "enter"} << QStringList{"Extra|10||"}
            << QStringList{numerico} << 1;
        QTest::newRow("installment with decimals refused")
            << QStringList{"D=Extra", "I=10", "salir", "C=1.5", "T=3", "agregar"} << QStringList{"Extra|10||"}
            << QStringList{numerico} << 1;
        QTest::newRow("no count given is no limit")
            << QStringList{"D=Extra", "I=10", "salir", "agregar"} << QStringList{"Extra|10||"} << QStringList{} << 0;
        QTest::newRow("remove with no line edited")
            << QStringList{"eliminar"} << QStringList{} << QStringList{"No seleccionó ningún item para eliminar!!!"} << 0;
        QTest::newRow("the only line removed")
            << QStringList{"D=a", "I=1", "enterEnCuotas", "doble=1", "eliminar"} << QStringList{} << QStringList{} << 0;
        // The line after the removed one moves up, so "c" ends directly below "a" without a gap.
        QTest::newRow("middle of three removed")
            << QStringList{"D=a", "I=1", "agregar", "D=b", "I=2", "agregar", "D=c", "I=3", "agregar", "doble=2", "eliminar"}
            << QStringList{"a|1||", "c|3||"} << QStringList{} << 0;
        QTest::newRow("edited line rewritten on leaving the amount, another taken up")
            << QStringList{"D=a", "I=1", "agregar", "D=b", "I=2", "agregar", "doble=1", "I=5", "salir", "doble=2"}
            << QStringList{"a|5||", "b|2||"} << QStringList{} << 2;
    }
    // clang-format on
    void lineas() {
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, grilla);
        QFETCH(QStringList, avisos);
        QFETCH(int, fila);
        // This account has no stored lines, so what the grid holds at the end comes from the steps
        // alone.
        abrir(kCuentaB);
        pestana(5);
        msgbox::clearShown();
        FrmMaClientes& f = *ficha;
        for (const QString& p : pasos) {
            const QString v = p.section('=', 1);
            if (p.startsWith("D=")) f.txtDetalle->setText(v);
            else if (p.startsWith("I=")) f.txtImporte->setText(v);
            else if (p.startsWith("C=")) f.TxtCuota->setText(v);
            else if (p.startsWith("T=")) f.TxtTotCuotas->setText(v);
            else if (p == "salir") f.txtImporte_LostFocus();
            else if (p == "enter" || p == "enterEnCuotas") QTest::keyClick(f.TxtTotCuotas, Qt::Key_Return);
            else if (p == "agregar") f.imgAgregar_Click();
            else if (p == "eliminar") f.imgEliminar_Click();
            else if (p.startsWith("doble=")) {
                f.MSFlexGrid3->setCurrentCell(v.toInt(), 0);
                f.MSFlexGrid3_DblClick();
            }
        }
        QStringList vistas;
        for (int r = 1; r < f.MSFlexGrid3->rowCount(); ++r) {
            QStringList c;
            for (int k = 0; k < 4; ++k) c << (f.MSFlexGrid3->item(r, k) ? f.MSFlexGrid3->item(r, k)->text() : QString());
            vistas << c.join('|');
        }
        QCOMPARE(vistas, grilla);
        QCOMPARE(mensajes("Aviso al Usuario"), avisos);
        QCOMPARE(f.FilaCpteAuto, fila);
        // Once a line is accepted or removed the boxes must be empty, or the next line would start
        // with leftovers of the last one.
        if (fila == 0 && avisos.isEmpty()) QVERIFY(f.txtDetalle->text().isEmpty() && f.txtImporte->text().isEmpty());
    }

    // Removing and editing lines keeps the stored rows of the others: the save updates them in
    // place, their raise history with them.
    void lineasConservanSuFila() {
        company.exec("INSERT INTO MA_CUENTAS_AUTOCPTES (CUENTA, SUCURSALCUENTA, TC, CONCEPTO, PERIODICIDAD, ACTIVO) "
                     "VALUES ('" +
                     kCuentaA + "', 0, 'FC', 'Abono', 'Mensual', 1)");
        company.exec(
            "INSERT INTO MA_CUENTAS_AUTOCPTESDET (CUENTA, SUCURSALCUENTA, DETALLE, IMPORTE, NroUltimaCuota, Cuotas, IMPORTEOLD) "
            "VALUES ('" +
            kCuentaA + "', 0, 'Abono', 1500, 1, 12, 1000), ('" + kCuentaA + "', 0, 'Extra', 200, 1, 1, 150)");
        // The Id is read before the card touches anything; it is what tells an updated row from
        // one deleted and inserted again.
        const QString idExtra = company.scalar("SELECT Id FROM MA_CUENTAS_AUTOCPTESDET WHERE DETALLE = 'Extra'").toString();
        abrir(kCuentaA);
        pestana(5);
        QCOMPARE(ficha->MSFlexGrid3->rowCount(), 3);
        ficha->MSFlexGrid3->setCurrentCell(1, 0);
        ficha->MSFlexGrid3_DblClick();
        ficha->imgEliminar_Click();
        // Row 1 again: with the first line gone, "Extra" has moved up into its place. The check on
        // the detail text below confirms that the right line was loaded.
        ficha->MSFlexGrid3->setCurrentCell(1, 0);
        ficha->MSFlexGrid3_DblClick();
        QCOMPARE(ficha->txtDetalle->text(), QString("Extra"));
        ficha->txtImporte->setText("250");
        QTest::keyClick(ficha->TxtTotCuotas, Qt::Key_Return);
        grabar();
        QVERIFY(!ficha->ErrorValidacion);
        // The Id is the same, the amount has gone from 200 to 250 and IMPORTEOLD is still 150.
        // Deleting the lines and inserting them afresh would give a new Id and lose that earlier
        // amount.
        QCOMPARE(filas("SELECT Id, DETALLE, IMPORTE, IMPORTEOLD FROM MA_CUENTAS_AUTOCPTESDET"),
                 QStringList{idExtra + "|Extra|250|150"});
    }

    // ---- contacts ----
    // clang-format off
    void quitarContacto_data() {
        QTest::addColumn<QString>("seleccion");   // "" nothing selected, " " the blank item
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<bool>("negarBorrado");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<QStringList>("vinculos");   // account|contact name
        QTest::addColumn<QStringList>("replicado");  // "#" stands for the contact's number
        const QStringList todos{kCuentaA + "|Ana", kCuentaA + "|Juan O'Brien", kCuentaB + "|Juan O'Brien"};
        // Juan is linked to both accounts, so removing him here must leave Beta's link alone. The
        // change handed on names the table, the contact and the account, which arrives already in
        // quotes.
        QTest::newRow("removed from this account only, then replicated")
            << "Juan O'Brien" << int(vbYes) << false
            << QStringList{"¿Realmente desea eliminar el contacto Juan O'Brien...?"}
            << QStringList{kCuentaA + "|Ana", kCuentaB + "|Juan O'Brien"} << QStringList{"ma_contactos_cuentas|3|#|'" + kCuentaA + "'"};
        QTest::newRow("answered No") << "Juan O'Brien" << int(vbNo) << false
                                     << QStringList{"¿Realmente desea eliminar el contacto Juan O'Brien...?"} << todos
                                     << QStringList{};
        QTest::newRow("blank item: nothing asked") << " " << int(vbYes) << false
                                                   << QStringList{"Debe selecionar un dato para eliminar"} << todos
                                                   << QStringList{};
        QTest::newRow("nothing selected") << "" << int(vbYes) << false << QStringList{"Debe selecionar un dato para eliminar"}
                                          << todos << QStringList{};
        // The question is asked and answered Yes before the database refuses, so two boxes are
        // expected. Handing the removal on anyway would delete elsewhere a link that still exists
        // here.
        QTest::newRow("refused delete: told, not replicated")
            << "Juan O'Brien" << int(vbYes) << true
            << QStringList{"¿Realmente desea eliminar el contacto Juan O'Brien...?", "No se pudo quitar"} << todos
            << QStringList{};
    }
    // clang-format on
    void quitarContacto() {
        QFETCH(QString, seleccion);
        QFETCH(int, respuesta);
        QFETCH(bool, negarBorrado);
        QFETCH(QStringList, avisos);
        QFETCH(QStringList, vinculos);
        QFETCH(QStringList, replicado);
        company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, Cargo) VALUES (7, 'Juan O''Brien', 'Gerente'), "
                     "(8, 'Ana', 'Compras')");
        // The numbers are read back instead of assuming 7 and 8, so the test also works where the
        // table assigns its own. Cargo is used for the search to keep the apostrophe of the name
        // out of it.
        const QString juan = company.scalar("SELECT idContacto FROM MA_CONTACTOS WHERE Cargo = 'Gerente'").toString();
        const QString ana = company.scalar("SELECT idContacto FROM MA_CONTACTOS WHERE Cargo = 'Compras'").toString();
        company.exec(QString("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (%1, '%3'), (%2, '%3'), (%1, '%4')")
                         .arg(juan, ana, kCuentaA, kCuentaB));
        if (negarBorrado) negar("MA_CONTACTOS_CUENTAS", "DELETE");
        abrir(kCuentaA);
        pestana(3);
        // Two contacts plus the blank item the list always carries in this test.
        QCOMPARE(ficha->LstContactos->topLevelItemCount(), 3);
        if (!seleccion.isEmpty()) seleccionar(ficha->LstContactos, seleccion);
        respuestaSiNo = respuesta;
        msgbox::clearShown();
        ficha->Toolbar2_ButtonClick("QUITAR");
        const QStringList m = mensajes("Aviso al operador!!!");
        QCOMPARE(m.size(), avisos.size());
        // Only the start is compared, because a refusal may be followed by details from the
        // database.
        for (int i = 0; i < m.size(); ++i) QVERIFY2(m[i].startsWith(avisos[i]), qPrintable(m[i]));
        QCOMPARE(filas("SELECT B.CUENTA, A.Nombre_y_Apellido FROM MA_CONTACTOS_CUENTAS B INNER JOIN MA_CONTACTOS A "
                       "ON A.idContacto = B.IDCONTACTO ORDER BY B.CUENTA, A.Nombre_y_Apellido"),
                 vinculos);
        // Only the link to the account is removed; the contact itself stays, as other accounts may
        // use it.
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM MA_CONTACTOS").toInt(), 2);
        QStringList r;
        for (const LlamadaPropagacion& l : propagacion->llamadas())
            r << l.tabla + "|" + QString::number(l.operacion) + "|" + l.claves.join('|');
        QCOMPARE(r, QStringList(replicado).replaceInStrings("#", juan));
        // The list shows what is stored.
        QCOMPARE(ficha->LstContactos->topLevelItemCount(), 1 + vinculos.filter(kCuentaA).size());
    }

    // A listed contact opens in the contact card by double-click or Enter; the blank item does not.
    void abrirContacto() {
        auto s = std::make_unique<ServiciosContactos>();
        // The ownership moves away on the next line, so a plain pointer is kept to read the
        // record. It is valid until cleanup() uninstalls the services.
        ServiciosContactos* sv = s.get();
        instalarServiciosFicha(std::move(s));
        company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, Cargo) VALUES (8, 'Ana', 'Compras')");
        const QString ana = company.scalar("SELECT idContacto FROM MA_CONTACTOS").toString();
        company.exec("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (" + ana + ", '" + kCuentaA + "')");
        abrir(kCuentaA);
        pestana(3);
        // First with nothing selected, then with the blank item: neither may open a card.
        ficha->LstContactos_DblClick();
        seleccionar(ficha->LstContactos, " ");
        ficha->LstContactos_DblClick();
        QCOMPARE(sv->abiertos, QStringList{});
        seleccionar(ficha->LstContactos, "Ana");
        ficha->LstContactos_DblClick();
        // The list is read again after the contact card closes.
        seleccionar(ficha->LstContactos, "Ana");
        // Return must take the same route as the double-click, so the record ends with two equal
        // entries.
        QTest::keyClick(ficha->LstContactos, Qt::Key_Return);
        QCOMPARE(sv->abiertos, (QStringList{kCuentaA + "|" + ana, kCuentaA + "|" + ana}));
    }

    // ---- related documents ----
    // clang-format off
    void documentos_data() {
        QTest::addColumn<QString>("elegido");     // the picker's answer
        QTest::addColumn<QString>("respuesta");   // the comment question's answer
        QTest::addColumn<std::function<void(TstFichaPestanas*)>>("accion");
        QTest::addColumn<QStringList>("esperado");   // #n: the n-th stored row's id, "new" a new one
        using F = std::function<void(TstFichaPestanas*)>;
        // Two rows share the same path on purpose. A card that found documents by path instead of
        // by row would change or remove the wrong one.
        const QStringList guardados{"#1|/docs/a.pdf|uno|0|NULL", "#2|/docs/a.pdf|dos|0|NULL", "#3|/docs/presupuesto 12.pdf|NULL|1|P-0001-00000012"};
        QTest::newRow("added through the picker")
            << "/docs/nuevo O'Brien.pdf" << "" << F([](TstFichaPestanas* t) { t->ficha->TbarDoc2_ButtonClick(1); })
            << guardados + QStringList{"new|/docs/nuevo O'Brien.pdf|NULL|0|NULL"};
        QTest::newRow("picker cancelled") << "" << "" << F([](TstFichaPestanas* t) {
                                                    t->ficha->TbarDoc2_ButtonClick(1);
                                                    QCOMPARE(t->ficha->ListView1->topLevelItemCount(), 3);
                                                })
                                          << guardados;
        QTest::newRow("the second of two equal paths removed")
            << "" << "" << F([](TstFichaPestanas* t) {
                   t->seleccionar(t->ficha->ListView1, "/docs/a.pdf", 2);
                   t->ficha->TbarDoc2_ButtonClick(2);
                   QCOMPARE(t->ficha->ListView1->topLevelItemCount(), 2);
               })
            << QStringList{guardados[0], guardados[2]};
        // Only "dos" may become "tres". An update by account and path would change both rows.
        QTest::newRow("the second of two equal paths commented")
            << "" << "tres" << F([](TstFichaPestanas* t) {
                   t->seleccionar(t->ficha->ListView1, "/docs/a.pdf", 2);
                   t->ficha->TbarDoc2_ButtonClick(4);
               })
            << QStringList{guardados[0], "#2|/docs/a.pdf|tres|0|NULL", guardados[2]};
        // The comment box knows nothing of budgets, so a save that rebuilt the row from the
        // visible columns would lose the mark and the number.
        QTest::newRow("a comment on a budget keeps it a budget")
            << "" << "Aprobado" << F([](TstFichaPestanas* t) {
                   t->seleccionar(t->ficha->ListView1, "/docs/presupuesto 12.pdf");
                   t->ficha->TbarDoc2_ButtonClick(4);
               })
            << QStringList{guardados[0], guardados[1], "#3|/docs/presupuesto 12.pdf|Aprobado|1|P-0001-00000012"};
        QTest::newRow("a blank comment changes nothing")
            << "" << "   " << F([](TstFichaPestanas* t) {
                   t->seleccionar(t->ficha->ListView1, "/docs/a.pdf");
                   t->ficha->TbarDoc2_ButtonClick(4);
               })
            << guardados;
        // An answer is scripted but must go unused: with no file selected the comment question may
        // not even appear.
        QTest::newRow("nothing selected: nothing removed or asked")
            << "" << "x" << F([](TstFichaPestanas* t) {
                   t->ficha->TbarDoc2_ButtonClick(2);
                   t->ficha->TbarDoc2_ButtonClick(4);
                   QCOMPARE(inputbox::shown().size(), 0);
               })
            << guardados;
    }
    // clang-format on
    void documentos() {
        QFETCH(QString, elegido);
        QFETCH(QString, respuesta);
        QFETCH(std::function<void(TstFichaPestanas*)>, accion);
        QFETCH(QStringList, esperado);
        // The fourth row is marked as a contract. It belongs to the same account and table but
        // must not be listed, so the tab shows three documents, and the save must leave it where
        // it is.
        company.exec(
            "INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, OBSERVACIONES, ESCONTRATO, EsPresupuesto, "
            "NroPresupuesto) VALUES ('" +
            kCuentaA + "', '/docs/a.pdf', 'uno', 0, 0, NULL), ('" + kCuentaA +
            "', '/docs/a.pdf', 'dos', 0, 0, NULL), "
            "('" +
            kCuentaA + "', '/docs/presupuesto 12.pdf', NULL, 0, 1, 'P-0001-00000012'), ('" + kCuentaA +
            "', '/docs/contrato.docx', NULL, 1, 0, NULL)");
        QStringList ids;
        for (const auto& r : company.rows("SELECT Id FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS ORDER BY Id"))
            ids << r.first().toString();
        QStringList preguntas;
        // The handler refers to local variables of this test, so it must not be called once the
        // test has returned; cleanup() removes it. An empty choice is answered as a cancelled
        // picker.
        dialogoarchivos::setHandler([&](const dialogoarchivos::Pedido& p) {
            preguntas << p.filtro + "|" + p.titulo;
            return elegido.isEmpty() ? EleccionArchivos::cancelado() : EleccionArchivos::de({elegido});
        });
        inputbox::scriptAnswers({respuesta});
        abrir(kCuentaA);
        pestana(3);
        QCOMPARE(ficha->ListView1->topLevelItemCount(), 3);
        accion(this);
        if (QTest::currentTestFailed()) return;
        grabar();
        QVERIFY(!ficha->ErrorValidacion);
        QStringList vistas;
        for (QString f : filas("SELECT Id, RUTA_ARCHIVO, OBSERVACIONES, EsPresupuesto, NroPresupuesto FROM "
                               "MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE ESCONTRATO = 0 ORDER BY Id")) {
            const QString id = f.section('|', 0, 0);
            const int i = ids.indexOf(id);
            // Ids are turned into positions so the expected rows need no real numbers. With stored
            // ids 41, 42, 43 and 44, the row "42|..." becomes "#2|...", and an id that was not
            // there before becomes "new".
            vistas << (i >= 0 ? "#" + QString::number(i + 1) : QString("new")) + "|" + f.section('|', 1);
        }
        QCOMPARE(vistas, esperado);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE ESCONTRATO = 1").toInt(), 1);
        // Rows that never open the picker leave this list empty. Where it is opened, the
        // comparison also shows that it was asked only once.
        if (!preguntas.isEmpty()) QCOMPARE(preguntas, QStringList{"Todos los archivos|*.*|Buscar Archivos"});
        for (const auto& a : inputbox::shown()) {
            QCOMPARE(a.title, QString("Comentarios"));
            QCOMPARE(a.prompt, QString("Ingrese los comentarios que desee hacer acerca del archivo relacionado"));
        }
    }

    // "Ejecutar Documento" opens the selected file with the desktop's program for it.
    void ejecutarDocumento() {
        company.exec("INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, OBSERVACIONES, ESCONTRATO) VALUES "
                     "('" +
                     kCuentaA + "', '/docs/a b.pdf', NULL, 0), ('" + kCuentaA + "', '/docs/c.odt', NULL, 0)");
        Escritorio escritorio;
        // Takes over the file scheme for the whole process, so the request reaches the recorder
        // and no viewer is started.
        QDesktopServices::setUrlHandler("file", &escritorio, "open");
        abrir(kCuentaA);
        pestana(3);
        // Nothing is selected yet, so this click must open nothing; only the second one may add an
        // address.
        ficha->TbarDoc2_ButtonClick(3);
        seleccionar(ficha->ListView1, "/docs/c.odt");
        ficha->TbarDoc2_ButtonClick(3);
        // Released before the checks, since a failing check returns at once and the handler would
        // then point to a local object that no longer exists.
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(escritorio.urls.size(), 1);
        QCOMPARE(escritorio.urls.first().toLocalFile(), QString("/docs/c.odt"));
        QCOMPARE(mensajes(), QStringList{});
    }
};

TV_DB_TEST(TstFichaPestanas)
#include "tst_fichapestanas.moc"
