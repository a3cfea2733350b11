// The card's contracts tab against the stored rows: showing, saving, deleting (from the tab and
// from the card's save), the contact check, the PDF made from a template by the real LibreOffice,
// and the mail command's prefill and remembered texts through the recording web services.
#include "accounts/card/contratoweb.h"
#include "accounts/card/frmmaclientes.h"
#include "common/config_fixture.h"
#include "common/store/config.h"
#include "common/text/helpers.h"
#include "controls/toolbar/utillum.h"
#include "platform/msgbox.h"
#include "platform/procesadortexto.h"
#include "support/servicios_grabados.h"
#include "support/tvtest.h"
#include "ui/fields/dll_texto.h"
#include "support/ficha_fixture.h"
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>

using namespace tv;

namespace {

// The account most tests work on. Its first six digits are the TituloClientes prefix that init()
// configures, and contacts 7 and 9 are linked to it. The SQL literals in this file repeat the
// code, so changing it here means changing them too.
const QString kCuenta = "110301000001";
const char* const kMsgPlantilla = "Debe seleccionar un archivo de plantilla o documento modelo, formato word";

// A contract of the account as another session stored it, with the account's template row.
const QString kGuardado =
    "INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, RUTA_COMPLETA, OBSERVACIONES, EsContrato, EsPlantilla,"
    " PeriodoDesde, PeriodoHasta, NombreFirmante, email, telefono, Importe1, Importe2, Importe3, RenovacionAutomatica,"
    " IDCONTACTO, FECHAHORACONFIRMACION, seleccion, comentarios) VALUES ('110301000001', 'c.pdf', '/docs/c.pdf', '', 1, 0,"
    " '2024-03-01', '2025-02-28', 'Ana Gomez', 'ana@alfa.com', '15-555', 1500, 2500.5, 99, 1, 7, '2024-03-05 10:30:00',"
    " 'Opcion 2', 'Conforme');"
    "INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, OBSERVACIONES, EsContrato, EsPlantilla)"
    " VALUES ('110301000001', '/modelos/modelo.docx', '', 0, 1)";
// How contratos() renders the contract inserted by kGuardado, in the column order of that method's
// SELECT. 2500.5 keeps its decimal, and the closing "7|1" is the contact and the automatic
// renewal. Tests derive other expected rows with replace() on fragments such as "|1500|", so each
// fragment must stay unique in the string.
const QString kFilaGuardada = "2024-03-01|2025-02-28|1500|2500.5|99|c.pdf|/docs/c.pdf|Ana Gomez|ana@alfa.com|15-555|7|1";

// A minimal word-processor document: one paragraph per entry, each a list of runs (a run starting
// with "*b*" is bold).
bool escribirDocx(const QString& ruta, const QList<QStringList>& parrafos) {
    // Runs are kept apart instead of being joined into one text per paragraph, because the tests
    // need a template mark that is split over several runs. For example {"**NOM", "*b*BR", "E**"}
    // gives three runs, the middle one bold, that read as one mark.
    QList<QList<tv::TramoDocx>> p;
    for (const QStringList& tramos : parrafos) {
        p.append(QList<tv::TramoDocx>());
        for (const QString& t : tramos)
            p.last().append(t.startsWith("*b*") ? tv::TramoDocx{t.mid(3), true} : tv::TramoDocx{t, false});
    }
    return tv::CrearDocx(ruta, p);
}

// Extracts the text of a PDF by running pdftotext with "-" as its output, so the text arrives on
// standard output. simplified() turns line breaks and layout padding into single blanks, which
// lets callers search for phrases without depending on the page layout. If the program can't
// start, the result is empty, so documento() looks for it first.
QString textoPdfContrato(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

// Fixture and tests in one class. Qt Test runs a _data function before init(), when no card is
// open yet, so the data rows hold lambdas taking the fixture and the test body calls them later.
// The usual order is preparar() for the stored rows, abrir() to load them, then typing and
// pressing a command, then comparing messages and rows.
class TstContratos : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Lives as long as the test object, not one test, so files written by one data row are still
    // there for the next.
    QTemporaryDir dir;
    tvtest::FichaPrueba ficha;
    // The recorder installed by init() for the current test. Its guion sets what the services
    // answer, and pedidos() lists what the card asked of them.
    tvtest::ContratoWebGrabado* web = nullptr;

public:
    // Contract box by index, as the tests use them: 0 and 1 are the period's start and end, 2 to 4
    // the three amounts, 5 the template, 6 the finished document, 7 to 9 the signer's name, e-mail
    // and phone, 10 the contact code.
    QLineEdit* c(int i) { return ficha->contrato(i); }
    // Opens the card on an account and brings the contracts tab, index 6, to the front. Stored
    // rows that the card should show must be inserted before this call.
    void abrir(const QString& codigo = kCuenta) {
        ficha.abrirCuenta(codigo);
        ficha->SSTab1->setCurrentIndex(6);
    }
    // A contract as a clerk types it, with the account's template.
    void llenar() {
        // Dates are typed day first and amounts with a decimal comma, so "1.500,00" is stored as
        // 1500 and "2500,5" as 2500.5. Boxes 4 and 6 are left alone: the third amount is expected
        // as NULL, and no document is attached yet.
        c(0)->setText("01/03/2024");
        c(1)->setText("28/02/2025");
        c(2)->setText("1.500,00");
        c(3)->setText("2500,5");
        c(5)->setText("/modelos/modelo.docx");
        c(7)->setText("Ana Gomez");
        c(8)->setText("ana@alfa.com");
        c(9)->setText("15-555");
        c(10)->setText("7");
        ficha->ChkRenovacion->setChecked(true);
    }
    // Renders each row of a query as one string, its values joined by '|', so whole tables can be
    // compared with QStringList literals. The value's type decides the format, which makes a date
    // or number look the same whether the driver returns it typed or as text.
    QStringList filas(const QString& sql) {
        QStringList out;
        for (const auto& r : company.rows(sql)) {
            QStringList t;
            for (const QVariant& v : r) {
                if (v.isNull()) t << "NULL";
                else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                    t << v.toDate().toString("yyyy-MM-dd");
                else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int ||
                         v.typeId() == QMetaType::Bool)
                    t << QString::number(v.toDouble());
                else {
                    // SQLite keeps dates as text: the day is what counts.
                    const QString s = v.toString().trimmed();
                    // Requires a blank or a T after the day, so only a date with a time is cut:
                    // "2024-03-01 00:00:00" becomes "2024-03-01". A bare date doesn't match and
                    // already has the wanted form.
                    static const QRegularExpression fecha("^\\d{4}-\\d{2}-\\d{2}[ T]");
                    // Requires a decimal point, so "2500.50" becomes "2500.5" while digit-only
                    // text such as an account code stays as it is. Without that condition the
                    // twelve digits of an account would be reduced to six significant ones. A
                    // phone such as "15-555" doesn't match either.
                    static const QRegularExpression decimal("^-?\\d+\\.\\d+$");
                    t << (fecha.match(s).hasMatch()     ? s.left(10)
                          : decimal.match(s).hasMatch() ? QString::number(s.toDouble())
                                                        : s);
                }
            }
            out << t.join('|');
        }
        return out;
    }
    // Contract rows only, so templates and other related documents never appear here. Ordering by
    // ID puts the newest contract last, the reverse of the card's list, which shows it on top.
    QStringList contratos() {
        return filas(
            "SELECT PeriodoDesde, PeriodoHasta, Importe1, Importe2, Importe3, RUTA_ARCHIVO, RUTA_COMPLETA, NombreFirmante,"
            " email, telefono, IDCONTACTO, RenovacionAutomatica FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE EsContrato = 1"
            " ORDER BY ID");
    }
    QStringList plantillas() {
        return filas("SELECT CUENTA, RUTA_ARCHIVO FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE EsPlantilla = 1 ORDER BY ID");
    }
    // The prompts shown since init() last cleared the record, in order. Comparing the whole list
    // also catches a message that was not expected.
    QStringList mensajes() {
        QStringList m;
        for (const auto& s : msgbox::shown()) m << s.prompt;
        return m;
    }
    // Runs the statements one after another. The split is on every semicolon, so no SQL literal
    // may contain one, and an empty text runs nothing. A failing QVERIFY marks the test as failed
    // but returns only from this helper, so the calling test goes on.
    void preparar(const QString& sql) {
        for (const QString& s : sql.split(';', Qt::SkipEmptyParts)) QVERIFY(company.exec(s));
    }

private slots:
    // Rebuilds the same starting data for each test: tables emptied first, then settings,
    // accounts, addresses and contacts. The card is not opened here, so a test can still add rows
    // before it loads them.
    void init() {
        QVERIFY(dir.isValid());
        QVERIFY(company.open());
        // The remembered mail texts are stored under keys ending in this name, which is why
        // correo() reads "UltimoAsuntoContrato_ADMIN".
        session().gUsuarioLogeado = "ADMIN";
        company.clear({"TA_CONFIGURACION", "TA_PAISES", "TA_ESTADOS", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASSUC",
                       "MA_CUENTASOBS", "MA_CUENTAS_AUTOCPTES", "MA_CUENTAS_AUTOCPTESDET", "MA_CUENTAS_USUARIOS", "MA_CLAVEPIN",
                       "MA_CUENTAS_ARCHIVOS_RELACIONADOS", "V_MV_CPTEACCIONES", "MA_CONTACTOS", "MA_CONTACTOS_CUENTAS",
                       "TA_USUARIOS"});
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        // The first name carries an accented letter and an ampersand on purpose of coverage:
        // documento() expects both intact in the PDF, and an ampersand has to be escaped in the
        // XML of a docx.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000001', 'Pérez & Hijos', 'CL'), "
                     "('110301000002', 'Beta SRL', 'CL')");
        // The code is padded to four characters with leading blanks, and the province and address
        // rows below use the same padded form, so the references match as text.
        company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('   1', 'Argentina')");
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, IdPais) VALUES ('   1', 'Buenos Aires', '   1')");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD, PROVINCIA, PAIS, NUMERO_DOCUMENTO, Dto2) VALUES "
                     "('110301000001', 'Mitre', 'Lanus', '   1', '   1', '20301000015', 0), "
                     "('110301000002', 'Sarmiento', 'Lanus', '   1', '   1', '20301000023', 0)");
        // Ana (mobile only) and Carla belong to the account, Beto to another one.
        company.exec(
            "INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, email, Telefono, Celular, Cargo, CuentaRel) VALUES "
            "(7, 'Ana Gomez', 'ana@alfa.com', '', '15-555', 'Compras', '110301000001'), "
            "(8, 'Beto Ruiz', 'beto@beta.com', '4444', '', 'Socio', '110301000002'), "
            "(9, 'Carla Diaz', 'carla@alfa.com', '4321-0000', '15-999', 'Gerente', '110301000001')");
        company.exec("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (7, '110301000001'), (8, '110301000002'), "
                     "(9, '110301000001')");
        web = tvtest::instalar<tvtest::ContratoWebGrabado>(instalarServiciosContratoWeb);
        // Drops any scripted answers, then answers every yes/no question with yes, which lets the
        // deletion go through. The mask 7 isolates the button set from the icon and default-button
        // bits of the style. Other boxes get their default answer.
        msgbox::stopScripting();
        msgbox::setHandler(
            [](const msgbox::Shown& s) { return (s.style & 7) == vbYesNo ? int(vbYes) : msgbox::defaultAnswer(s.style); });
        // Cleared as the last step, so nothing shown during the set-up counts as a message of the
        // test.
        msgbox::clearShown();
    }
    void cleanup() {
        // The card is closed while the web services are still installed, and only then are they
        // removed. The converter path is reset too, so that the missing program set by
        // sinConvertidorCancelarDetieneTodo() is not carried into another test.
        ficha.cerrar();
        instalarServiciosContratoWeb(nullptr);
        ConvertidorOffice::fijarPrograma(QString());
        msgbox::stopScripting();
    }

    // ---- the tab's commands ----
    // clang-format off
    void comandos_data() {
        using F = std::function<void(TstContratos*)>;
        // Each row gives the SQL to run before opening, the action on the open card, and the state
        // expected afterwards. The rows call CmdContrato_Click with 0 for a new contract, 1 to
        // save and 2 to delete.
        QTest::addColumn<QString>("previo");
        QTest::addColumn<F>("accion");
        QTest::addColumn<QStringList>("esperados");   // messages shown, in order
        QTest::addColumn<QStringList>("guardados");   // contract rows afterwards
        QTest::addColumn<QStringList>("modelos");     // template rows afterwards
        QTest::addColumn<QString>("numero");          // "#", or "ultimo": the newest contract's own ID
        const F grabar = [](TstContratos* t) { t->ficha->CmdContrato_Click(1); };
        // What llenar() produces once saved. "NULL|||Ana" reads as an untouched third amount
        // followed by an empty file name and an empty full path.
        const QString fila = "2024-03-01|2025-02-28|1500|2500.5|NULL|||Ana Gomez|ana@alfa.com|15-555|7|1";
        const QStringList modelo{kCuenta + "|/modelos/modelo.docx"};
        // A related document of the account with a higher number than any contract to come.
        const QString documento = "INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (Id, CUENTA, RUTA_ARCHIVO, EsContrato, EsPlantilla)"
                                  " VALUES (500, '110301000001', '/docs/otro.pdf', 0, 0)";
        QTest::newRow("new contract, numbered by its own row, creates the template row")
            << documento << F([](TstContratos* t) { t->llenar(); t->ficha->CmdContrato_Click(1); }) << QStringList{}
            << QStringList{fila} << modelo << "ultimo";
        // The modelos column expects a single row with the new path: changing box 5 replaces the
        // account's template and does not add a second one.
        QTest::newRow("shown contract changed is rewritten in place")
            << kGuardado << F([](TstContratos* t) {
                   t->c(2)->setText("1.800,00");
                   t->c(5)->setText("/modelos/nuevo.docx");
                   t->ficha->CmdContrato_Click(1);
               })
            << QStringList{} << QStringList{QString(kFilaGuardada).replace("|1500|", "|1800|")}
            << QStringList{kCuenta + "|/modelos/nuevo.docx"} << "ultimo";
        QTest::newRow("shown contract unchanged is not rewritten")
            << kGuardado << grabar << QStringList{} << QStringList{kFilaGuardada} << modelo << "ultimo";
        // A template alone does not make a contract. With every other box empty the save is
        // silently skipped, so there is neither a message nor a template row.
        QTest::newRow("empty tab writes nothing, not even the template")
            << QString() << F([](TstContratos* t) {
                   t->c(5)->setText("/modelos/modelo.docx");
                   t->ficha->CmdContrato_Click(1);
               })
            << QStringList{} << QStringList{} << QStringList{} << "#";
        QTest::newRow("contract without template is refused")
            << QString() << F([](TstContratos* t) {
                   t->llenar();
                   t->c(5)->clear();
                   t->ficha->CmdContrato_Click(1);
               })
            << QStringList{kMsgPlantilla} << QStringList{} << QStringList{} << "#";
        // A start date is typed after the clearing because an empty tab would not be saved. The
        // second row shows what the clearing left: dates, amounts and contact are NULL, the five
        // text columns are empty and the renewal is 0. The first contract must remain untouched.
        QTest::newRow("new keeps the template and clears every other box")
            << kGuardado << F([](TstContratos* t) {
                   t->ficha->CmdContrato_Click(0);
                   t->c(0)->setText("01/05/2024");
                   t->ficha->CmdContrato_Click(1);
               })
            << QStringList{} << QStringList{kFilaGuardada, "2024-05-01|NULL|NULL|NULL|NULL||||||NULL|0"} << modelo << "ultimo";
        QTest::newRow("deleted: no contract shown, list reloaded, template kept")
            << kGuardado << F([](TstContratos* t) { t->ficha->CmdContrato_Click(2); })
            << QStringList{"ESTA SEGURO DE BORRAR EL REGISTRO DE CONTRATO ACTUAL ? "} << QStringList{} << modelo << "#";
        // 31/02/2024 has the right shape but is no calendar day, so the check has to validate the
        // date and not just its pattern. The refusal comes before any write: neither the contract
        // nor the template is stored.
        QTest::newRow("start that is no date, without a document")
            << QString() << F([](TstContratos* t) {
                   t->llenar();
                   t->c(0)->setText("31/02/2024");
                   t->ficha->CmdContrato_Click(1);
               })
            << QStringList{"FECHA DESDE INCORRECTA"} << QStringList{} << QStringList{} << "#";
        QTest::newRow("end that is no date")
            << QString() << F([](TstContratos* t) {
                   t->llenar();
                   t->c(1)->setText("mañana");
                   t->ficha->CmdContrato_Click(1);
               })
            << QStringList{"FECHA HASTA INCORRECTA"} << QStringList{} << QStringList{} << "#";
        // Contact 8 exists but is linked to 110301000002, so the message can name its real
        // account. The expected text copies the program's wording exactly, missing blank included.
        QTest::newRow("contact of another account")
            << QString() << F([](TstContratos* t) {
                   t->llenar();
                   t->c(10)->setText("8");
                   t->ficha->CmdContrato_Click(1);
               })
            << QStringList{"El codigo de contacto 8informado no pertenece al cliente informado 110301000001 la cuenta del "
                           "contacot es 110301000002"}
            << QStringList{} << QStringList{} << "#";
        // The code is echoed in the refusal, but no owner is found for it, so the message ends
        // right after "es ". Nothing is written.
        QTest::newRow("contact code that is no number")
            << QString() << F([](TstContratos* t) {
                   t->llenar();
                   t->c(10)->setText("7 OR 1=1");
                   t->ficha->CmdContrato_Click(1);
               })
            << QStringList{"El codigo de contacto 7 OR 1=1informado no pertenece al cliente informado 110301000001 la cuenta "
                           "del contacot es "}
            << QStringList{} << QStringList{} << "#";
        // The contact becomes mandatory once box 6 names a document. The row after the next brace
        // pair is its counterpart: with no document, an empty contact is accepted and stored as
        // NULL.
        QTest::newRow("document without contact")
            << QString() << F([](TstContratos* t) {
                   t->llenar();
                   t->c(6)->setText("/docs/x.pdf");
                   t->c(10)->clear();
                   t->ficha->CmdContrato_Click(1);
               })
            << QStringList{"Es obligatorio informar el codigo del contacto asociado al cliente"} << QStringList{}
            << QStringList{} << "#";
        QTest::newRow("no document, no contact: saved without one")
            << QString() << F([](TstContratos* t) {
                   t->llenar();
                   t->c(10)->clear();
                   t->ficha->CmdContrato_Click(1);
               })
            << QStringList{} << QStringList{QString(fila).replace("|7|1", "|NULL|1")} << modelo << "ultimo";
    }
    // clang-format on
    void comandos() {
        using F = std::function<void(TstContratos*)>;
        QFETCH(QString, previo);
        QFETCH(F, accion);
        QFETCH(QStringList, esperados);
        QFETCH(QStringList, guardados);
        QFETCH(QStringList, modelos);
        QFETCH(QString, numero);
        // The rows must exist before abrir(), since the card reads the contract and the template
        // when it opens.
        preparar(previo);
        abrir();
        accion(this);
        QCOMPARE(mensajes(), esperados);
        QCOMPARE(contratos(), guardados);
        QCOMPARE(plantillas(), modelos);
        // The list must agree with the table after the action, which shows that a save or a
        // deletion reloads it.
        QCOMPARE(ficha->LvwContratos->topLevelItemCount(), guardados.size());
        if (numero == "#") {
            QCOMPARE(ficha->lblnrocontrato->text(), QString("#"));
        } else {
            // The maximum is taken over contracts only. The template row and the related document
            // with Id 500 share the table and its numbering, so an unfiltered maximum could belong
            // to one of them.
            const QString ultimo =
                company.scalar("SELECT MAX(ID) FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE EsContrato = 1").toString();
            QCOMPARE(ficha->lblnrocontrato->text(), ultimo);
            // The newest contract is the first item of the list. Its visible text is the plain
            // number, while the key kept in UserRole has an "A" in front, for example "A12" for
            // contract 12.
            QCOMPARE(ficha->LvwContratos->topLevelItem(0)->text(0), ultimo);
            QCOMPARE(ficha->LvwContratos->topLevelItem(0)->data(0, Qt::UserRole).toString(), "A" + ultimo);
        }
        // A refused contract keeps what was typed; a deleted one leaves no box filled.
        if (esperados.size() == 1 && esperados.first().startsWith("ESTA SEGURO")) {
            for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}) QVERIFY2(c(i)->text().isEmpty(), qPrintable(QString::number(i)));
            QCOMPARE(c(5)->text(), QString("/modelos/modelo.docx"));
        }
    }

    void muestraElContratoGuardado() {
        preparar(kGuardado);
        abrir();
        QCOMPARE(c(0)->text(), QString("01/03/2024"));
        QCOMPARE(c(1)->text(), QString("28/02/2025"));
        // Amounts are compared through the program's own FmtMoneda, so the test doesn't fix the
        // separators or the currency format itself.
        QCOMPARE(c(2)->text(), FmtMoneda(1500.0, 2, true));
        QCOMPARE(c(4)->text(), FmtMoneda(99.0, 2, true));
        // This path comes from the account's separate template row, not from the contract, whereas
        // box 6 shows the contract's RUTA_COMPLETA.
        QCOMPARE(c(5)->text(), QString("/modelos/modelo.docx"));
        QCOMPARE(c(6)->text(), QString("/docs/c.pdf"));
        QCOMPARE(c(10)->text(), QString("7"));
        QVERIFY(ficha->ChkRenovacion->isChecked());
        // The client's answer is put together from FECHAHORACONFIRMACION, seleccion and
        // comentarios. The stored 2024-03-05 10:30:00 appears day first and without its seconds.
        QCOMPARE(ficha->lblResultadoContrato->text(),
                 QString("Respuesta el : 05/03/2024 10:30 Seleccion: Opcion 2 Comentario: Conforme"));
        const QTreeWidgetItem* it = ficha->LvwContratos->topLevelItem(0);
        QCOMPARE(QStringList({it->text(1), it->text(2), it->text(3), it->text(4), it->text(5)}),
                 QStringList({"01/03/2024", "28/02/2025", "05/03/2024 10:30", "Ana Gomez", "Opcion 2"}));
        // The card's clearing keeps the template and nothing else of the contract.
        ficha->UtilLum1_click("NUEVO");
        QCOMPARE(ficha->lblnrocontrato->text(), QString("#"));
        QVERIFY(c(4)->text().isEmpty());
        QVERIFY(!ficha->ChkRenovacion->isChecked());
        QCOMPARE(c(5)->text(), QString("/modelos/modelo.docx"));
    }

    // ---- the contact box ----
    // clang-format off
    void contacto_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("cajas");   // name, e-mail, phone after Enter
        QTest::addColumn<bool>("rechazado");
        // Contact 7 has an empty Telefono, so its Celular fills the phone box. Contact 9 in the
        // next row has both numbers, and there Telefono wins.
        QTest::newRow("mobile when no phone") << "7" << QStringList{"Ana Gomez", "ana@alfa.com", "15-555"} << false;
        QTest::newRow("phone first") << "9" << QStringList{"Carla Diaz", "carla@alfa.com", "4321-0000"} << false;
        QTest::newRow("another account's contact keeps the boxes") << "8" << QStringList{"x", "y", "z"} << true;
        QTest::newRow("unknown contact") << "77" << QStringList{"x", "y", "z"} << true;
        // Clearing the contact is allowed at this point and does not erase the signer's details.
        // Whether a contact is required is decided when saving.
        QTest::newRow("empty code accepted, boxes kept") << "" << QStringList{"x", "y", "z"} << false;
    }
    // clang-format on
    void contacto() {
        QFETCH(QString, codigo);
        QFETCH(QStringList, cajas);
        QFETCH(bool, rechazado);
        abrir();
        // Marker values that no contact has, so a box that was left alone can be told from one
        // that was filled again.
        c(7)->setText("x");
        c(8)->setText("y");
        c(9)->setText("z");
        c(10)->setText(codigo);
        // Simulates Enter (key 13, no modifiers) in box 10, which triggers the contact lookup
        // without saving anything.
        ficha->TxtContrato_KeyDown(10, 13, 0);
        QCOMPARE(QStringList({c(7)->text(), c(8)->text(), c(9)->text()}), cajas);
        // A rejected code must both raise the card's validation flag and show exactly one message;
        // an accepted one does neither.
        QCOMPARE(ficha->ErrorValidacion, rechazado);
        QCOMPARE(msgbox::shown().size(), rechazado ? 1 : 0);
    }

    // ---- the card's save ----
    // clang-format off
    void grabacionDeLaFicha_data() {
        using F = std::function<void(TstContratos*)>;
        QTest::addColumn<QString>("previo");
        QTest::addColumn<F>("editar");
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<QStringList>("guardados");
        // Whether the card still shows the account after the save. A successful save clears the
        // card, while a refused contract must leave it open with its data.
        QTest::addColumn<bool>("fichaConservada");
        // Visiting the tab must not make the template mandatory: with nothing typed, the card
        // saves without creating a contract.
        QTest::newRow("tab opened, nothing typed: no contract") << QString() << F([](TstContratos*) {}) << QStringList{}
                                                                << QStringList{} << false;
        QTest::newRow("contract saved with the account")
            << QString() << F([](TstContratos* t) { t->llenar(); }) << QStringList{}
            << QStringList{"2024-03-01|2025-02-28|1500|2500.5|NULL|||Ana Gomez|ana@alfa.com|15-555|7|1"} << false;
        QTest::newRow("contract without template keeps the card")
            << QString() << F([](TstContratos* t) {
                   t->llenar();
                   t->c(5)->clear();
               })
            << QStringList{kMsgPlantilla} << QStringList{} << true;
        QTest::newRow("shown contract unchanged stays as stored")
            << kGuardado << F([](TstContratos*) {}) << QStringList{} << QStringList{kFilaGuardada} << false;
    }
    // clang-format on
    void grabacionDeLaFicha() {
        using F = std::function<void(TstContratos*)>;
        QFETCH(QString, previo);
        QFETCH(F, editar);
        QFETCH(QStringList, esperados);
        QFETCH(QStringList, guardados);
        QFETCH(bool, fichaConservada);
        preparar(previo);
        abrir();
        editar(this);
        ficha->UtilLum1_click("GRABAR");
        QCOMPARE(mensajes(), esperados);
        QCOMPARE(contratos(), guardados);
        QCOMPARE(ficha->texto(0).trimmed() == kCuenta, fichaConservada);
        // Neither kGuardado nor the insertion of a new contract fills UsuarioModificacion, so a
        // value here would reveal an update. This catches an unchanged contract being rewritten
        // with the same values, which the row comparison above can't see.
        QCOMPARE(company
                     .scalar("SELECT COUNT(*) FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE EsContrato = 1 AND "
                             "UsuarioModificacion IS NOT NULL")
                     .toInt(),
                 0);
    }

    // A shown contract saved after another workstation changed it is refused, said, and the boxes
    // keep what was typed; with nobody else's change only the fields the user changed are written,
    // so an amount stored with more decimals than its box shows keeps them.
    // clang-format off
    void contratoDeOtroPuesto_data() {
        // SQL that plays the other workstation. It runs after the card has read the contract, and
        // is empty when nobody else interferes.
        QTest::addColumn<QString>("alla");
        QTest::addColumn<bool>("conLaFicha"); // saved by the card's save, not the tab's own command
        QTest::addColumn<QStringList>("guardados");
        // The placeholder is the end of the period, the one field the user edits. The third amount
        // is expected as 9.8765, with all its stored decimals.
        const QString fila = "2024-03-01|%1|1500|2500.5|9.8765|c.pdf|/docs/c.pdf|Ana Gomez|ana@alfa.com|15-555|7|1";
        const QString cambio = "UPDATE MA_CUENTAS_ARCHIVOS_RELACIONADOS SET Importe1 = 1700 WHERE EsContrato = 1";
        QTest::newRow("solo el fin del periodo: los importes conservan sus decimales")
            << QString() << false << QStringList{fila.arg("2026-02-28")};
        QTest::newRow("solo el fin del periodo, con la ficha") << QString() << true << QStringList{fila.arg("2026-02-28")};
        // The other workstation changed Importe1 and the user only the end date, yet the save is
        // refused as a whole: the stored row keeps 1700 and the old end, 2025-02-28.
        QTest::newRow("otro puesto cambio un importe")
            << cambio << false << QStringList{QString(fila.arg("2025-02-28")).replace("|1500|", "|1700|")};
        QTest::newRow("otro puesto cambio un importe, con la ficha")
            << cambio << true << QStringList{QString(fila.arg("2025-02-28")).replace("|1500|", "|1700|")};
    }
    // clang-format on
    void contratoDeOtroPuesto() {
        QFETCH(QString, alla);
        QFETCH(bool, conLaFicha);
        // Swaps the third amount of the stored contract from 99 to 9.8765. The search text
        // includes the renewal flag after it, so that only this value matches.
        preparar(QString(kGuardado).replace(", 99, 1,", ", 9.8765, 1,"));
        abrir();
        // The box shows 9.88 while the table holds 9.8765. Writing the box's text back would
        // therefore change the amount even though the user never touched it.
        QCOMPARE(c(4)->text(), FmtMoneda(9.88, 2, true));
        // Must come after abrir() and before the save, so that the change falls between the card's
        // reading and its writing.
        if (!alla.isEmpty()) QVERIFY(company.exec(alla));
        c(1)->setText("28/02/2026");
        // The same edit goes through either the card's save or the tab's command. The command also
        // returns whether it saved, which is true only when nobody else changed the row.
        if (conLaFicha) ficha->UtilLum1_click("GRABAR");
        else QCOMPARE(ficha->CmdContrato_Click(1), alla.isEmpty());
        QTEST(contratos(), "guardados");
        const QStringList m = mensajes();
        if (alla.isEmpty()) {
            QCOMPARE(m, QStringList());
            return;
        }
        QVERIFY(!m.isEmpty());
        // Only the first message is compared. It names the column found changed, Importe1, and not
        // the field the user edited.
        QCOMPARE(m.first(), QString::fromUtf8("Otra estación de trabajo modificó este contrato desde que se leyó en esta "
                                              "ventana (Importe1).\r\n\r\nNo se grabó, para no borrar esos cambios; nada "
                                              "quedó grabado a medias. Lo escrito sigue en la ventana: vuelva a leer los "
                                              "datos actuales y repita su cambio."));
        QCOMPARE(c(1)->text(), QString("28/02/2026"));
        if (conLaFicha) QCOMPARE(ficha->texto(0).trimmed(), kCuenta);
    }

    // ---- the document from the template ----
    // clang-format off
    void documento_data() {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("docx") << "docx";
        QTest::newRow("doc, turned into docx first") << "doc";
    }
    // clang-format on
    void documento() {
        QFETCH(QString, tipo);
        // Needs both real programs: the converter makes the PDF and pdftotext reads it back. On a
        // machine without them the test is skipped, not failed.
        if (ConvertidorOffice::programa().isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("LibreOffice (libreoffice-writer-nogui) and pdftotext (poppler-utils) are needed");
        const QString docx = dir.filePath("Modelo Contrato.docx");
        // The marks are broken over runs, as word processors often store them: "**NOM", a bold
        // "BR" and "E**" together make **NOMBRE**. A replacement that looked at one run at a time
        // would find no mark here. "Tercero sin marca" is plain text that must come through
        // unchanged.
        QVERIFY(escribirDocx(docx, {{"Cliente: **NOM", "*b*BR", "E** firma."},
                                    {"**PERIODO**"},
                                    {"Base **BA", "SE** Full **FULL** Tercero sin marca"},
                                    {"Fecha **FECHADELDIA**"}}));
        QString plantilla = docx;
        if (tipo == "doc") {
            // The old-format template is made from the docx just written. The conversion's output
            // lies in a temporary directory that disappears at the end of this block, so it is
            // copied out first. QFile::copy doesn't overwrite, hence the removal before it.
            QTemporaryDir conv;
            QString salida, error;
            QVERIFY2(ConvertidorOffice::convertir(docx, "doc", conv.path(), &salida, &error), qPrintable(error));
            plantilla = dir.filePath("Modelo Viejo.doc");
            QFile::remove(plantilla);
            QVERIFY(QFile::copy(salida, plantilla));
        }
        web->guion.disponible = true;
        web->guion.link = "https://soporte/ac/contract_file?id=Q1&ib=106&idc=7";
        abrir();
        llenar();
        c(5)->setText(plantilla);
        ficha->CmdPlantilla_Click(3);
        QCOMPARE(mensajes(), QStringList{});
        // The PDF is expected in the template's own folder, named after the account and the two
        // dates in year-first form.
        const QString pdf = dir.filePath(kCuenta + "_2024-03-01_2025-02-28.pdf");
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(c(6)->text(), pdf);
        const QString texto = textoPdfContrato(pdf);
        // The second paragraph of the template is nothing but its mark, so the word PERIODO in the
        // expected text comes from the replacement itself. The other phrases mix fixed text with
        // replaced values, which checks that the surrounding words survive.
        for (const QString& esperado :
             {QString("Cliente: Pérez & Hijos firma."), QString("PERIODO 01/03/2024 hasta 28/02/2025"),
              "Base " + FmtMoneda(1500.0, 2, true) + " Full " + FmtMoneda(2500.5, 2, true) + " Tercero sin marca",
              "Fecha " + QDate::currentDate().toString("dd/MM/yyyy")})
            QVERIFY2(texto.contains(esperado), qPrintable(texto));
        QVERIFY(!texto.contains("**"));
        // Making the document also saves the contract, with the file name in RUTA_ARCHIVO and the
        // full path in RUTA_COMPLETA.
        QCOMPARE(contratos(), QStringList{"2024-03-01|2025-02-28|1500|2500.5|NULL|" + kCuenta + "_2024-03-01_2025-02-28.pdf|" +
                                          pdf + "|Ana Gomez|ana@alfa.com|15-555|7|1"});
        // Two requests in this order: the upload of the PDF, then the link for the account and its
        // contact. The link returned by the second ends up in the card's link box.
        QCOMPARE(web->pedidos().size(), 2);
        QCOMPARE(web->pedidos()[0].datos, QStringList({pdf, kCuenta + "_2024-03-01_2025-02-28", "PDF", "1", "1", "0"}));
        QCOMPARE(web->pedidos()[1].datos, QStringList({kCuenta, "7", ""}));
        QCOMPARE(ficha->txtLinkArchivo->text(), web->guion.link);
    }

    void sinConvertidorCancelarDetieneTodo() {
        // Hides the member of the same name. The PDF's name depends only on the account and the
        // dates, so the shared directory could already hold one from documento(), and the final
        // check that no PDF exists needs a fresh folder.
        QTemporaryDir dir;
        const QString docx = dir.filePath("modelo.docx");
        QVERIFY(escribirDocx(docx, {{"**NOMBRE**"}}));
        ConvertidorOffice::fijarPrograma(dir.filePath("no-hay/soffice"));
        web->guion.disponible = true;
        msgbox::stopScripting();
        // Answers are used in order: retry runs the conversion again, which fails the same way and
        // asks a second time, and cancel then ends it. That is why exactly two messages are
        // expected.
        msgbox::scriptAnswers({vbRetry, vbCancel});
        abrir();
        llenar();
        c(5)->setText(docx);
        ficha->CmdPlantilla_Click(3);
        QCOMPARE(msgbox::shown().size(), 2);
        for (const auto& s : msgbox::shown()) {
            QVERIFY2(s.prompt.startsWith("Error: ") && s.prompt.contains("LibreOffice"), qPrintable(s.prompt));
            QCOMPARE(s.style & 7, int(vbRetryCancel));
            QCOMPARE(s.title, QString("Atencion"));
        }
        // Cancelling stops the whole chain: the document box stays empty, no contract is stored
        // and no web service is asked, although the services were available.
        QVERIFY(c(6)->text().isEmpty());
        QCOMPARE(contratos(), QStringList{});
        QVERIFY(web->pedidos().isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(kCuenta + "_2024-03-01_2025-02-28.pdf")));
    }

    // clang-format off
    void comprobacionesAntesDeGenerar_data() {
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("blank template") << "   " << QString(kMsgPlantilla);
        QTest::newRow("missing file") << "/no/existe.docx"
                                      << "No se encuentra el archivo \n/no/existe.docx\nVerifique si existe en otra ubicacion";
        QTest::newRow("not a word document") << "modelo.rtf"
                                             << "Solo puede usar como modelo los siguientes tipos de archivo: \n|*.docx|*.doc|*.docm";
    }
    // clang-format on
    void comprobacionesAntesDeGenerar() {
        QFETCH(QString, plantilla);
        QFETCH(QString, mensaje);
        // The file really has to exist, otherwise the missing-file message would come first and
        // the check of the extension would not be reached. Its path is only known at run time, so
        // the data row gives just the name.
        if (plantilla == "modelo.rtf") {
            plantilla = dir.filePath(plantilla);
            QFile f(plantilla);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\\rtf1}");
        }
        abrir();
        llenar();
        c(5)->setText(plantilla);
        ficha->CmdPlantilla_Click(3);
        QCOMPARE(mensajes(), QStringList{mensaje.replace("/no/existe.docx", plantilla.trimmed())});
        QVERIFY(c(6)->text().isEmpty());
        QCOMPARE(contratos(), QStringList{});
    }

    // clang-format off
    void nombreDelDocumento_data() {
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QString>("nombre");
        // The dates are turned to year first, with dashes, because slashes can't be part of a file
        // name. An empty date leaves its place empty but keeps the underscore, and 1/3/24 is
        // padded and completed to 2024-03-01.
        QTest::newRow("dates") << "01/03/2024" << "28/02/2025" << "C001_2024-03-01_2025-02-28";
        QTest::newRow("empty boxes") << "" << "" << "C001__";
        QTest::newRow("two-digit year") << "1/3/24" << "" << "C001_2024-03-01_";
    }
    // clang-format on
    void nombreDelDocumento() {
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QString, nombre);
        QCOMPARE(FrmMaClientes::NombreDocumentoContrato("C001", desde, hasta), nombre);
    }

    // ---- upload and mail ----
    // clang-format off
    void correo_data() {
        using F = std::function<void(TstContratos*)>;
        QTest::addColumn<QString>("documento");
        QTest::addColumn<F>("antes");
        QTest::addColumn<QStringList>("llamadas");    // the web services asked, in order
        QTest::addColumn<QStringList>("prefijado");   // from, to, subject, message, WhatsApp, attachment
        QTest::addColumn<QStringList>("recordados");  // subject, message stored afterwards
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<int>("guardados");
        // The link as it must appear in the message: the address that correo() gives the recorder,
        // inside an anchor with fixed text. The start of the anchor also marks where the user's
        // own words end.
        const QString enlace = "<a href='https://s/ac?id=Q&idc=7'> LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI </a>.";
        const QStringList todo{"uploadAdjuntoWeb", "LinkContratoWeb", "FrmEnviar"};
        // No key written: the store reads a missing key as one blank.
        const QStringList kNadaRecordado{"", " "};
        // The usuario callback plays the person editing the mail before it goes out. It replaces
        // the text but keeps everything from "<a" on. What is remembered is the part before the
        // link: the blank line inside the text stays, the breaks just before the link go.
        QTest::newRow("first mail: default subject and message, the user's texts remembered")
            << "/docs/C1.pdf" << F([](TstContratos* t) {
                   t->web->guion.usuario = [](CorreoContrato& c) {
                       c.Asunto = "Su propuesta";
                       c.Mensaje = "Estimado cliente:\n\nle enviamos\n\n" + c.Mensaje.mid(c.Mensaje.indexOf("<a"));
                   };
               })
            << todo
            << QStringList{"ventas@firma.com", "ana@alfa.com", "Propuesta de Servicio Firma SA",
                           "Adjunto link con nuestra propuesta \n\n" + enlace, "15-555", "/docs/C1.pdf"}
            << QStringList{"Su propuesta", "Estimado cliente:\n\nle enviamos"} << QStringList{} << 1;
        // The subject is read from VALOR and the message from VALORAUX. "Hola" is shown with two
        // line breaks and the link behind it and must be stored again as "Hola"; otherwise each
        // mail would lengthen the remembered text. The upper-case extension must also pass as a
        // PDF.
        QTest::newRow("remembered texts come back, and do not grow when left alone")
            << "/docs/C1.PDF" << F([](TstContratos* t) {
                   t->company.exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES "
                                   "('ULTIMOASUNTOCONTRATO_ADMIN', 'DATOS', 'Asunto viejo', ''), "
                                   "('ULTIMOMENSAJECONTRATO_ADMIN', 'DATOS', '', 'Hola')");
               })
            << todo
            << QStringList{"ventas@firma.com", "ana@alfa.com", "Asunto viejo", "Hola\n\n" + enlace, "15-555", "/docs/C1.PDF"}
            << QStringList{"Asunto viejo", "Hola"} << QStringList{} << 1;
        // The address is looked up under the database connection's user, not under the ADMIN name
        // used for the remembered texts, and takes precedence over the email_de setting.
        QTest::newRow("the user's own address first")
            << "/docs/C1.pdf" << F([](TstContratos* t) {
                   t->company.exec("INSERT INTO TA_USUARIOS (NOMBRE, email_usuario) VALUES ('" + session().gDB->gUsuario +
                                   "', 'yo@firma.com')");
               })
            << todo
            << QStringList{"yo@firma.com", "ana@alfa.com", "Propuesta de Servicio Firma SA",
                           "Adjunto link con nuestra propuesta \n\n" + enlace, "15-555", "/docs/C1.pdf"}
            << QStringList{"Propuesta de Servicio Firma SA", "Adjunto link con nuestra propuesta"} << QStringList{} << 1;
        QTest::newRow("not a pdf: nothing saved, uploaded or mailed")
            << "/docs/C1.docx" << F([](TstContratos*) {}) << QStringList{} << QStringList{} << kNadaRecordado
            << QStringList{"Verifique el nombre del archivo de contrado, debe ser en pdf"} << 0;
        // One contract is expected because the save comes before the upload. A failed upload
        // doesn't undo it; it only stops the link and the mail, and no texts are remembered.
        QTest::newRow("failed upload: no mail")
            << "/docs/C1.pdf" << F([](TstContratos* t) { t->web->guion.subidaOk = false; })
            << QStringList{"uploadAdjuntoWeb"} << QStringList{} << kNadaRecordado
            << QStringList{"No se pudo subir el contrato /docs/C1.pdf: el mail no se prepara."} << 1;
        QTest::newRow("refused save: no upload")
            << "/docs/C1.pdf" << F([](TstContratos* t) { t->c(10)->setText("8"); }) << QStringList{} << QStringList{}
            << kNadaRecordado
            << QStringList{"El codigo de contacto 8informado no pertenece al cliente informado 110301000001 la cuenta del "
                           "contacot es 110301000002"}
            << 0;
    }
    // clang-format on
    void correo() {
        using F = std::function<void(TstContratos*)>;
        QFETCH(QString, documento);
        QFETCH(F, antes);
        QFETCH(QStringList, llamadas);
        QFETCH(QStringList, prefijado);
        QFETCH(QStringList, recordados);
        QFETCH(QStringList, esperados);
        QFETCH(int, guardados);
        // email_de is the sender when the user has no address of their own, and NOMBRE completes
        // the default subject, "Propuesta de Servicio Firma SA".
        company.cfg("email_de", "ventas@firma.com");
        company.cfg("NOMBRE", "Firma SA");
        web->guion.disponible = true;
        web->guion.link = "https://s/ac?id=Q&idc=7";
        abrir();
        llenar();
        c(6)->setText(documento);
        // Runs after the boxes are filled, so a row can overwrite one of them, as the refused save
        // does with the contact.
        antes(this);
        ficha->CmdEnviarContrato_Click();
        QCOMPARE(mensajes(), esperados);
        QStringList hechas;
        for (const auto& p : web->pedidos()) hechas << p.llamada;
        QCOMPARE(hechas, llamadas);
        // The mail is the last request. Positions 0 to 3 are sender, recipient, subject and
        // message, 4 is the WhatsApp number, and both 5 and 6 must hold the attachment's path.
        if (!prefijado.isEmpty()) {
            const QStringList d = web->pedidos().last().datos;
            QCOMPARE(d.mid(0, 4), prefijado.mid(0, 4));
            QCOMPARE(d[4], prefijado[4]);
            QCOMPARE(d[5], prefijado[5]);
            QCOMPARE(d[6], prefijado[5]);
            QCOMPARE(d.mid(7), QStringList({"", "1", "0"}));
        }
        QCOMPARE(contratos().size(), guardados);
        QCOMPARE(Cfg("UltimoAsuntoContrato_ADMIN").trimmed(), recordados[0]);
        // Stored as typed up to the link, without the line breaks that stood before it.
        QCOMPARE(CfgAux("UltimoMensajeContrato_ADMIN"), recordados[1]);
    }

    // The recorder is installed but not marked as available, so both commands only show a notice
    // naming themselves. The notice comes before the save: the filled contract is not stored.
    void sinServiciosWebSeAvisa() {
        abrir();
        llenar();
        c(6)->setText("/docs/C1.pdf");
        ficha->CmdEnviarContrato_Click();
        ficha->cmdGenerarLinkArchivo_Click();
        QCOMPARE(mensajes(), QStringList({"La opción \"Subir y enviar Contrato\" todavía no está disponible en este programa.",
                                          "La opción \"Generar link contrato\" todavía no está disponible en este programa."}));
        QVERIFY(web->pedidos().isEmpty());
        QCOMPARE(contratos(), QStringList{});
    }

    // clang-format off
    void copiaDelLink_data() {
        QTest::addColumn<QString>("link");
        QTest::newRow("link") << "https://s/ac/contract_file?id=Q&ib=106&idc=7";
        QTest::newRow("empty box") << "";
    }
    // clang-format on
    void copiaDelLink() {
        QFETCH(QString, link);
        abrir();
        // Puts a known text on the clipboard first, so the empty-link row proves that the command
        // really replaces the content with nothing and doesn't simply skip the copy.
        QGuiApplication::clipboard()->setText("otra cosa");
        ficha->txtLinkArchivo->setText(link);
        ficha->cmdCopiarLinkArchivo_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
    }
};
TV_DB_TEST(TstContratos)

#include "tst_contratos.moc"
