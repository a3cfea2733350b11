// The contact card: saving a contact with its accounts against the stored rows and the calls handed
// to the replicas, removing a link, deleting a contact, the failures that must keep the card, the
// box checks, the states of the window and the account card's two openings.
#include "accounts/card/propagacion.h"
#include "accounts/contacts/aperturacontactos.h"
#include "accounts/contacts/frmma_contactos.h"
#include "common/config_fixture.h"
#include "controls/toolbar/utillum.h"
#include "data/session.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "platform/db/connection.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include "modal_fixture.h"
#include "support/negarescrituras.h"
#include "support/servicios_grabados.h"
#include "support/tvtest.h"
#include "ui/fields/dll_texto.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace tv;

namespace {

// The replication calls as "table operation key|key", in order.
using Llamadas = QStringList;

// Builds one expected call in the form hechas() gives the recorded ones, so both sides compare as
// plain text: table MA_CONTACTOS_CUENTAS, operation 1 and keys 1 and 'C0001' give
// "MA_CONTACTOS_CUENTAS 1 1|'C0001'". An account key is written with its SQL quotes, because that
// is how the calls are recorded; a number has none.
QString ll(const QString& tabla, int op, const QStringList& claves) {
    return tabla + " " + QString::number(op) + " " + claves.join('|');
}

// The replication double each test installs.
tvtest::PropagacionGrabada* propagada = nullptr;

// Turns what the double recorded into comparable text, keeping the order of the calls. It reads
// propagada without a check, so it may run only between init() and cleanup().
Llamadas hechas() {
    Llamadas l;
    for (const LlamadaPropagacion& c : propagada->llamadas()) {
        // The usual routine is left out to keep the expected rows short. A call to another routine
        // keeps its name in front and so cannot pass for an expected one.
        l << (c.rutina == "ActualizaGEmpresas" ? QString() : c.rutina + " ") + ll(c.tabla, c.operacion, c.claves);
    }
    return l;
}

// Runs `accion` on the modal contact card as soon as it shows.
void alMostrar(std::function<void(frmMA_CONTACTOS&)> accion) {
    // Must be called before the code that opens the card, because a modal opening does not return
    // until the card closes. The second function gives the helper the card's own way out, its
    // CERRAR command.
    tvtest::alMostrarModal<frmMA_CONTACTOS>(std::move(accion), [](frmMA_CONTACTOS& w) { w.UtilLum1_click("CERRAR"); });
}

} // namespace

// Drives the real card against a test company database. A test fills the tables, opens the card
// through abrir(), acts on it by box name and toolbar key, and then compares three things: the
// stored rows, the calls recorded for the replicas and the messages shown. init() and cleanup()
// run around each data row, so rows do not depend on one another.
class TstContactos : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    tvtest::ErrorLogFolder log;
    // Owned by the fixture: abrir() deletes the previous card before making another, and cleanup()
    // deletes the last. A reference kept from an earlier abrir() is dead after the next one.
    frmMA_CONTACTOS* ventana = nullptr;
    // The (table, event) pairs refused by rechazo(). They are kept here so that cleanup() can lift
    // them even when a failed check leaves the test early; otherwise the refusal would spill over
    // into the following tests.
    QList<std::pair<QString, QString>> triggers;

    // The card as the account card opens it: for a stored contact, or (contacto empty) for a new
    // one with the number typed and confirmed with Enter.
    frmMA_CONTACTOS& abrir(const QString& cuenta, const QString& contacto, const QString& nuevo = QString()) {
        // A second abrir() in one test gets a fresh card, so what it shows comes from the stored
        // rows and not from boxes left filled.
        delete ventana;
        ventana = new frmMA_CONTACTOS;
        // The account and the contact are the card's input, so they are set before CargarText()
        // runs.
        ventana->CuentaRel = cuenta;
        ventana->Contacto = contacto;
        ventana->CargarText();
        ventana->show();
        // The card is already shown at this point, which the focus and the key press need. Without
        // the Enter the detail boxes stay disabled, as estados() checks.
        if (!nuevo.isEmpty()) {
            QWidget* codigo = ventana->caja("idcontacto");
            setTextoControl(codigo, nuevo);
            codigo->setFocus();
            QTest::keyClick(codigo, Qt::Key_Return);
        }
        return *ventana;
    }
    // Sets a box's text without pressing a key, so a code put here counts as typed but not
    // confirmed with Enter; otroCodigoAntesDeGrabar() depends on that difference.
    void poner(const QString& campo, const QString& valor) { setTextoControl(ventana->caja(campo), valor); }
    QString caja(const QString& campo) { return textoControl(ventana->caja(campo)); }
    // The accounts on the screen, by code and in list order. Compare with vinculos(), which reads
    // the stored links: the two differ between adding an account and saving.
    QStringList listadas() {
        QStringList l;
        for (int i = 0; i < ventana->LstClientes->topLevelItemCount(); ++i) l << ventana->LstClientes->topLevelItem(i)->text(0);
        return l;
    }
    // The links as stored, sorted by account so that the comparison does not depend on the order
    // in which they were written.
    QStringList vinculos(int id) {
        QStringList l;
        for (const auto& r :
             company.rows(QString("SELECT CUENTA FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = %1 ORDER BY CUENTA").arg(id)))
            l << r.first().toString();
        return l;
    }
    // The messages as "title: prompt", oldest first. Questions are included, so a test that
    // expects a single notice also proves that nothing was asked.
    QStringList avisos() {
        QStringList l;
        for (const auto& s : msgbox::shown()) l << s.title + ": " + s.prompt;
        return l;
    }
    // The account must be in the list, and the answer to the confirmation must be scripted
    // beforehand. A failed QVERIFY in a helper marks the test as failed but returns only from the
    // helper, so the caller carries on.
    void quitar(const QString& cuenta) {
        const auto items = ventana->LstClientes->findItems(cuenta, Qt::MatchExactly, 0);
        QVERIFY(!items.isEmpty());
        // QUITAR works on the current row; with none it shows a notice instead, see
        // quitarSinSeleccion().
        ventana->LstClientes->setCurrentItem(items.first());
        ventana->Toolbar2_ButtonClick("QUITAR");
    }
    // The database refuses one kind of write on the table until the test ends.
    void rechazo(const QString& tabla, const QString& evento) {
        // Call this after the test's own rows are inserted, or the refusal would hit the setup as
        // well.
        QVERIFY(tvtest::negarEscrituras(session().gDB->gCnn(), tabla, true, {evento}));
        triggers << std::make_pair(tabla, evento);
    }

private slots:
    void initTestCase() { QVERIFY(company.open()); }
    // Leaves the same starting point for each data row: emptied tables, four accounts, two
    // provinces, a new replication recorder and no messages pending.
    void init() {
        QVERIFY(company.open());
        company.clear({"MA_CONTACTOS", "MA_CONTACTOS_CUENTAS", "MA_CUENTAS", "TA_ESTADOS", "TA_RANGOS_DATOS_ADIC"});
        // Three accounts carry the view CL and one PR, so both kinds that the card may link are
        // present. D'1, with an apostrophe in its code and in its name, shows up any statement
        // built without doubling the quotes.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('C0001', 'Ferreteria Sur', 'CL'), "
                     "('C0002', 'Bulonera Norte', 'CL'), ('P0001', 'Aceros SA', 'PR'), ('D''1', 'O''Higgins SRL', 'CL')");
        // Province codes are stored right-aligned in four positions. mensajesDeLasCajas() types
        // "1" and expects the box to find "   1".
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   1', 'Buenos Aires'), ('   2', 'Cordoba')");
        propagada = tvtest::instalar<tvtest::PropagacionGrabada>(instalarPropagacionFicha);
        msgbox::stopScripting();
        // A box without a scripted answer gets the default button of its style, so an unforeseen
        // message is recorded and does not leave the test waiting.
        msgbox::setHandler([](const msgbox::Shown& m) { return msgbox::defaultAnswer(m.style); });
        msgbox::clearShown();
    }
    // Also runs after a failed test, so everything a test may leave behind is undone here: the
    // card, the recorder, the refused writes, the scripts and the look-up hook.
    void cleanup() {
        // The card goes first, while the recorder is still installed.
        delete ventana;
        ventana = nullptr;
        instalarPropagacionFicha(nullptr);
        // Cleared together with the installation, so that no later code reads the recorder of a
        // finished test.
        propagada = nullptr;
        // A pair that the test has already lifted itself, as grabacionFallida() does, is lifted
        // here again.
        for (const auto& t : std::as_const(triggers)) tvtest::negarEscrituras(session().gDB->gCnn(), t.first, false, {t.second});
        triggers.clear();
        msgbox::stopScripting();
        dialogoarchivos::stopScripting();
        // The hook set by agregarCuenta() refers to local variables of that test. If a check fails
        // there before its own reset, this line keeps the hook from being used after those
        // variables are gone.
        Lib_ClsCons3::setAntesDeMostrar({});
    }

    // ---- saving: the contact, its links, CuentaRel and the replicas ---------------------------------

    // clang-format off
    void grabar_data() {
        QTest::addColumn<QString>("previo");       // stored before the card opens
        QTest::addColumn<QString>("cuentaRel");    // the account that opens the card
        QTest::addColumn<QString>("contacto");     // a stored contact opened, or empty
        QTest::addColumn<QString>("nuevo");        // the number of a new contact
        QTest::addColumn<QStringList>("pasos");    // "+code" AGREGAR, "-code" QUITAR
        QTest::addColumn<QList<int>>("respuestas");
        QTest::addColumn<QStringList>("vinculos"); // the contact's links afterwards
        QTest::addColumn<QString>("cuentaRelFinal");
        QTest::addColumn<Llamadas>("llamadas");
        QTest::addColumn<QStringList>("preguntas");

        // Two statements in one text; grabar() cuts them at "; ", so no value inside may contain a
        // semicolon followed by a blank.
        const QString guardado = "INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, CuentaRel) VALUES (5, 'Ana', 'C0001'); "
                                 "INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (5, 'C0001')";
        // With no account listed, the card offers to link the one it was opened from. Accepting
        // stores the link, yet CuentaRel is expected to stay empty: in these rows it is filled by
        // accounts added with AGREGAR.
        QTest::newRow("nuevo desde una cuenta, acepta el vinculo")
            << "" << "C0001" << "" << "1" << QStringList() << QList<int>{vbYes} << QStringList{"C0001"} << ""
            << Llamadas{ll("MA_CONTACTOS", 1, {"1"}), ll("MA_CONTACTOS_CUENTAS", 1, {"1", "'C0001'"})}
            << QStringList{"Aviso al operador: ¿Desea agregar el contacto Ana al cliente Ferreteria Sur ?"};
        // Refusing the link does not refuse the save: the contact is stored and handed on alone.
        QTest::newRow("nuevo desde una cuenta, rechaza el vinculo")
            << "" << "C0001" << "" << "1" << QStringList() << QList<int>{vbNo} << QStringList() << ""
            << Llamadas{ll("MA_CONTACTOS", 1, {"1"})}
            << QStringList{"Aviso al operador: ¿Desea agregar el contacto Ana al cliente Ferreteria Sur ?"};
        // Shows the operations of a link: 2 for C0001, which was already stored, and 1 for C0002,
        // which is new. The contact itself goes out with 1 although it existed. CuentaRel moves
        // from C0001 to C0002, the last account listed.
        QTest::newRow("existente con A y luego B") << guardado << "C0001" << "5" << "" << QStringList{"+C0002"} << QList<int>()
                                                   << QStringList{"C0001", "C0002"} << "C0002"
                                                   << Llamadas{ll("MA_CONTACTOS", 1, {"5"}),
                                                               ll("MA_CONTACTOS_CUENTAS", 2, {"5", "'C0001'"}),
                                                               ll("MA_CONTACTOS_CUENTAS", 1, {"5", "'C0002'"})}
                                                   << QStringList();
        // The second listing finds the link that the first one stored: one row remains, and the
        // replicas get operation 1 followed by 2 for the same keys.
        QTest::newRow("una cuenta listada dos veces")
            << "" << "" << "" << "3" << QStringList{"+P0001", "+P0001"} << QList<int>() << QStringList{"P0001"} << "P0001"
            << Llamadas{ll("MA_CONTACTOS", 1, {"3"}), ll("MA_CONTACTOS_CUENTAS", 1, {"3", "'P0001'"}),
                        ll("MA_CONTACTOS_CUENTAS", 2, {"3", "'P0001'"})}
            << QStringList();
        // QUITAR deletes and hands on at once, so operation 3 comes before the contact's call from
        // GRABAR. The single expected question is the removal's: having taken out C0001, the clerk
        // is not asked on saving to link it again.
        QTest::newRow("quitar la cuenta de apertura y grabar")
            << guardado << "C0001" << "5" << "" << QStringList{"-C0001"} << QList<int>{vbYes} << QStringList() << ""
            << Llamadas{ll("MA_CONTACTOS_CUENTAS", 3, {"5", "'C0001'"}), ll("MA_CONTACTOS", 1, {"5"})}
            << QStringList{"Aviso al operador!!!: ¿Realmente desea eliminar el contacto Ferreteria Sur...?"};
        // The opening account is already listed, so no question comes. The link and CuentaRel hold
        // D'1 as it is, while the replica's key is SQL text and doubles the apostrophe.
        QTest::newRow("una cuenta con apostrofo")
            << "" << "D'1" << "" << "2" << QStringList{"+D'1"} << QList<int>() << QStringList{"D'1"} << "D'1"
            << Llamadas{ll("MA_CONTACTOS", 1, {"2"}), ll("MA_CONTACTOS_CUENTAS", 1, {"2", "'D''1'"})} << QStringList();
    }
    // clang-format on
    void grabar() {
        QFETCH(QString, previo);
        QFETCH(QString, cuentaRel);
        QFETCH(QString, contacto);
        QFETCH(QString, nuevo);
        QFETCH(QStringList, pasos);
        QFETCH(QList<int>, respuestas);
        // An empty text gives no statements, because empty parts are skipped; that is how the rows
        // without stored data pass through.
        for (const QString& s : previo.split("; ", Qt::SkipEmptyParts)) QVERIFY(company.exec(s));
        abrir(cuentaRel, contacto, nuevo);
        // For a new contact the Enter inside abrir() must have enabled GRABAR; UtilLum1_click() is
        // called directly below and would not show that.
        QVERIFY(nuevo.isEmpty() || ventana->UtilLum1->GrabarEnabled().toBool());
        // A new contact needs a name to be saved. The stored one is already called Ana, so the
        // check after reopening is the same for both.
        if (!nuevo.isEmpty()) poner("Nombre_y_Apellido", "Ana");
        // The answers are scripted after the card is open, so they go to the steps and the save,
        // in that order.
        msgbox::stopScripting();
        msgbox::scriptAnswers(respuestas);
        for (const QString& p : pasos) {
            if (p.startsWith('+')) ventana->CargarCliente(p.mid(1));
            else quitar(p.mid(1));
        }
        ventana->UtilLum1_click("GRABAR");
        QVERIFY(!ventana->ErrorCampo);
        // A row gives either a stored contact or a new number, never both; the one that is filled
        // is the id to look up.
        const int id = (contacto.isEmpty() ? nuevo : contacto).toInt();
        QTEST(vinculos(id), "vinculos");
        QTEST(company.scalar(QString("SELECT CuentaRel FROM MA_CONTACTOS WHERE idContacto = %1").arg(id)).toString(),
              "cuentaRelFinal");
        QTEST(hechas(), "llamadas");
        QTEST(avisos(), "preguntas");
        QCOMPARE(msgbox::unexpected(), 0);
        // A saved card is emptied for the next entry; the links are there when it opens again.
        QVERIFY(caja("idcontacto").isEmpty());
        // Reads the contact back through a new card, which proves that the links can be loaded and
        // not just that the rows exist.
        abrir(cuentaRel, QString::number(id));
        QCOMPARE(caja("Nombre_y_Apellido"), QString("Ana"));
        QTEST(listadas(), "vinculos");
    }

    // Every box keeps what was typed, apostrophes included, and the flags their checks.
    void grabarTextos() {
        // A new contact under number 4, confirmed with Enter so that its boxes accept text.
        abrir("", "", "4");
        // The order matters: the SELECT below names its columns in the same order, and
        // Observaciones must stay last because the loops leave out the last entry.
        const QStringList campos = {"Nombre_y_Apellido", "Domicilio", "Localidad", "C_Postal", "NroDocumento", "Telefono", "Fax",
                                    "Celular",           "email",     "WebSite",   "Cargo",    "Observaciones"};
        // Each value is the first three letters of its field plus 'x, such as Dom'x for Domicilio.
        // The twelve beginnings differ, so a value saved in the wrong column is noticed.
        for (const QString& c : campos) poner(c, c.left(3) + "'x");
        // Replaces the value from the loop, since this box must also keep a line break.
        poner("Observaciones", "linea 'uno'\nlinea dos");
        // The first and the third check are set and the middle one is left off, so two flags
        // swapped with the middle one would show.
        ventana->chk(0)->setChecked(true);
        ventana->chk(2)->setChecked(true);
        ventana->UtilLum1_click("GRABAR");
        QVERIFY(!ventana->ErrorCampo);
        // Columns 0 to 11 follow the list of fields; 12 to 14 are the flags, expected as 1, 0, 1.
        const auto fila = company.rows("SELECT Nombre_y_Apellido, Domicilio, Localidad, C_Postal, NroDocumento, Telefono, Fax, "
                                       "Celular, email, WebSite, Cargo, Observaciones, mailPGCB, mailOC, mailOT "
                                       "FROM MA_CONTACTOS WHERE idContacto = 4");
        QCOMPARE(fila.size(), 1);
        for (int i = 0; i < campos.size() - 1; ++i) QCOMPARE(fila[0][i].toString(), campos[i].left(3) + "'x");
        QCOMPARE(fila[0][11].toString(), QString("linea 'uno'\nlinea dos"));
        QCOMPARE((QList<int>{fila[0][12].toInt(), fila[0][13].toInt(), fila[0][14].toInt()}), (QList<int>{1, 0, 1}));
        abrir("", "4");
        for (const QString& c : campos.mid(0, campos.size() - 1)) QCOMPARE(caja(c), c.left(3) + "'x");
        QCOMPARE((QList<bool>{ventana->chk(0)->isChecked(), ventana->chk(1)->isChecked(), ventana->chk(2)->isChecked()}),
                 (QList<bool>{true, false, true}));
    }

    // ---- failures that keep the card and the replicas as they were ------------------------------------

    // A write refused at any step leaves nothing of the save (the row, the links and CuentaRel are
    // one transaction) and hands nothing on; the card keeps what was typed and saves once it can.
    // clang-format off
    void grabacionFallida_data() {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("evento");
        // Contact 5 is already stored, so its save is an UPDATE, and refusing it stops the save at
        // the contact's row.
        QTest::newRow("el contacto") << "MA_CONTACTOS" << "UPDATE";
        // Here the contact's row is written before the new link fails, so the old name can be
        // found afterwards only if that write was undone.
        QTest::newRow("un vinculo, despues del contacto") << "MA_CONTACTOS_CUENTAS" << "INSERT";
    }
    // clang-format on
    void grabacionFallida() {
        QFETCH(QString, tabla);
        QFETCH(QString, evento);
        company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, CuentaRel) VALUES (5, 'Ana', 'C0001')");
        company.exec("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (5, 'C0001')");
        abrir("", "5");
        // Comes after the inserts above, which the refusal would otherwise block in the second
        // case.
        rechazo(tabla, evento);
        poner("Nombre_y_Apellido", "Ana Maria");
        // C0002 is not linked yet, so saving has to insert a link; without it the second case
        // would have nothing to refuse.
        ventana->CargarCliente("C0002");
        ventana->UtilLum1_click("GRABAR");
        QVERIFY(ventana->ErrorCampo);
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY(msgbox::shown().first().prompt.contains("negado"));
        // Both the name and CuentaRel must be the old ones: the save would have changed them to
        // Ana Maria and C0002.
        QCOMPARE(company.rows("SELECT Nombre_y_Apellido, CuentaRel FROM MA_CONTACTOS WHERE idContacto = 5"),
                 (QList<QVariantList>{{"Ana", "C0001"}}));
        QCOMPARE(vinculos(5), QStringList{"C0001"});
        QCOMPARE(hechas(), Llamadas());
        QCOMPARE(caja("idcontacto"), QString("5"));
        QCOMPARE(caja("Nombre_y_Apellido"), QString("Ana Maria"));
        QCOMPARE(listadas(), (QStringList{"C0001", "C0002"}));
        // With the refusal lifted, the same card is saved without typing anything again, which
        // proves that the failure left it in a usable state.
        tvtest::negarEscrituras(session().gDB->gCnn(), tabla, false, {evento});
        ventana->UtilLum1_click("GRABAR");
        QVERIFY(!ventana->ErrorCampo);
        QCOMPARE(company.rows("SELECT Nombre_y_Apellido, CuentaRel FROM MA_CONTACTOS WHERE idContacto = 5"),
                 (QList<QVariantList>{{"Ana Maria", "C0002"}}));
        QCOMPARE(vinculos(5), (QStringList{"C0001", "C0002"}));
    }

    // ---- another workstation between the read and the save ------------------------------------------

    // Both workstations press "Nuevo" and get the next number; the other one saves first. This
    // contact is inserted under the next free number and the clerk is told; the other's contact,
    // its data and its links stay as it saved them.
    // clang-format off
    void nuevoConNumeroTomado_data() {
        QTest::addColumn<bool>("tomado");
        QTest::addColumn<bool>("conEnter"); // the number confirmed with Enter, or left as proposed
        QTest::newRow("el numero sigue libre") << false << true;
        QTest::newRow("otro puesto lo tomo") << true << true;
        QTest::newRow("otro puesto lo tomo, sin Enter en el codigo") << true << false;
    }
    // clang-format on
    void nuevoConNumeroTomado() {
        QFETCH(bool, tomado);
        QFETCH(bool, conEnter);
        // The highest stored number is 179, so NUEVO proposes 180.
        QVERIFY(company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido) VALUES (179, 'Previo')"));
        abrir("C0001", "");
        ventana->UtilLum1_click("NUEVO");
        QCOMPARE(caja("idcontacto"), QString("180"));
        // The second way opens the detail directly, with the number not confirmed. The save must
        // then cope with a taken number that no Enter ever looked up.
        if (conEnter) QTest::keyClick(ventana->caja("idcontacto"), Qt::Key_Return);
        else ventana->DetalleOn(true);
        poner("Nombre_y_Apellido", "CONTACTO DE A");
        // The other workstation's rows arrive after 180 was proposed and before this card saves,
        // which is the moment the case is about.
        if (tomado) {
            QVERIFY(company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, email, Telefono) "
                                 "VALUES (180, 'CONTACTO DE B', 'b@x.com', '4444')"));
            QVERIFY(company.exec("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (180, 'C0002')"));
        }
        msgbox::stopScripting();
        // The Yes answers the offer to link C0001, the account that opened the card.
        msgbox::scriptAnswers({vbYes});
        ventana->UtilLum1_click("GRABAR");
        QVERIFY(!ventana->ErrorCampo);
        // With 180 taken the next free number is 181; otherwise the proposed one is kept.
        const int suyo = tomado ? 181 : 180;
        QStringList contactos;
        for (const auto& r : company.rows("SELECT idContacto, Nombre_y_Apellido, email, Telefono FROM MA_CONTACTOS "
                                          "ORDER BY idContacto"))
            contactos << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()}.join('|');
        // The blank ends are the e-mail and the telephone, which were not filled: a null reads as
        // an empty text here.
        QStringList esperados{"179|Previo||"};
        if (tomado) esperados << "180|CONTACTO DE B|b@x.com|4444";
        esperados << QString::number(suyo) + "|CONTACTO DE A||";
        QCOMPARE(contactos, esperados);
        // If the number was taken, 180 must still have the other workstation's link alone. If it
        // was free, this line and the next look at the same contact.
        QCOMPARE(vinculos(180), QStringList{tomado ? "C0002" : "C0001"});
        QCOMPARE(vinculos(suyo), QStringList{"C0001"});
        // The replicas must receive the number finally stored and not the one first proposed.
        QCOMPARE(hechas(), (Llamadas{ll("MA_CONTACTOS", 1, {QString::number(suyo)}),
                                     ll("MA_CONTACTOS_CUENTAS", 1, {QString::number(suyo), "'C0001'"})}));
        const QStringList a = avisos();
        // The link question is the first message. The notice about the new number is added when
        // the number was taken, and it comes last.
        QCOMPARE(a.size(), tomado ? 2 : 1);
        if (tomado)
            QCOMPARE(a.last(), QString::fromUtf8("Aviso al Operador: Otra estación de trabajo grabó un contacto con el número 180 "
                                                 "mientras se cargaba este. El contacto se grabó con el número 181."));
    }

    // A stored contact edited while another workstation changed or deleted it: the save says so,
    // writes nothing and keeps what was typed. With nobody else's change only the boxes the user
    // changed are written: a stored value left alone stays exactly as stored (an empty text stays
    // an empty text).
    // clang-format off
    void edicionConOtroPuesto_data() {
        // What the other workstation runs after this card has read the contact; empty when nobody
        // else writes.
        QTest::addColumn<QString>("alla");
        QTest::addColumn<QString>("aviso");        // the start of the message; empty: saved
        QTest::addColumn<QStringList>("esperado"); // Nombre|Telefono|email|Cargo|Fax afterwards
        // The empty e-mail and the null Fax are both expected back as they were: saving the
        // untouched boxes would risk turning one into the other.
        QTest::newRow("nadie mas: solo el cargo") << "" << "" << QStringList{"Ana|111||Gerente|NULL"};
        // The message names the two fields changed elsewhere. Cargo stays Jefe, so the typed
        // Gerente was not written even though nobody else had touched that field.
        QTest::newRow("otro puesto cambio telefono y mail")
            << "UPDATE MA_CONTACTOS SET Telefono = '222', email = 'b@x.com' WHERE idContacto = 5"
            << QString::fromUtf8("Aviso al Operador: Otra estación de trabajo modificó este contacto desde que se leyó en esta "
                                 "ventana (Telefono, email).")
            << QStringList{"Ana|222|b@x.com|Jefe|NULL"};
        // No row is expected: saving must not bring back a contact that was deleted elsewhere.
        QTest::newRow("otro puesto lo borro") << "DELETE FROM MA_CONTACTOS WHERE idContacto = 5"
                                              << "El contacto 5 ya no está grabado: otro puesto lo borró." << QStringList();
    }
    // clang-format on
    void edicionConOtroPuesto() {
        QFETCH(QString, alla);
        QFETCH(QString, aviso);
        db::Connection& cn = session().gDB->gCnn();
        // Old errors are dropped first, so that the check below speaks only of this insert.
        cn.errors().clear();
        // The notes are passed as a bound value to store the carriage return, the line feed and
        // the final blank exactly; the comparison further down depends on those characters.
        cn.executeBound("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, Telefono, email, Cargo, Observaciones) "
                        "VALUES (5, 'Ana', '111', '', 'Jefe', ?)",
                        {QString("linea uno\r\nlinea dos ")});
        QVERIFY(cn.errors().isEmpty());
        abrir("", "5");
        // Has to run after abrir(), so that the card holds the values from before the change.
        if (!alla.isEmpty()) QVERIFY(company.exec(alla));
        poner("Cargo", "Gerente");
        ventana->UtilLum1_click("GRABAR");
        QCOMPARE(ventana->ErrorCampo, !aviso.isEmpty());
        QStringList filas;
        for (const auto& r :
             company.rows("SELECT Nombre_y_Apellido, Telefono, email, Cargo, Fax FROM MA_CONTACTOS WHERE idContacto = 5")) {
            QStringList c;
            // Writes NULL out in words so that it differs from an empty text:
            // "Ana|111||Gerente|NULL" has an empty e-mail and a null Fax.
            for (const QVariant& v : r) c << (isNullValue(v) || v.isNull() ? QString("NULL") : v.toString());
            filas << c.join('|');
        }
        QTEST(filas, "esperado");
        // The notes, untouched, keep their stored line breaks and blanks.
        if (!filas.isEmpty())
            QCOMPARE(company.scalar("SELECT Observaciones FROM MA_CONTACTOS WHERE idContacto = 5").toString(),
                     QString("linea uno\r\nlinea dos "));
        // A save without a conflict ends here; the checks below concern a refused one.
        if (aviso.isEmpty()) return;
        QCOMPARE(msgbox::shown().size(), 1);
        // The expected text may begin with the title, as in the row about the changed telephone,
        // or be part of the prompt alone, as in the row about the deleted contact; either match is
        // enough.
        QVERIFY2((msgbox::shown().first().title + ": " + msgbox::shown().first().prompt).startsWith(aviso) ||
                     msgbox::shown().first().prompt.contains(aviso),
                 qPrintable(msgbox::shown().first().prompt));
        QCOMPARE(caja("Cargo"), QString("Gerente"));
        QCOMPARE(caja("idcontacto"), QString("5"));
        QCOMPARE(hechas(), Llamadas());
    }

    // A link whose delete fails stays, here and in the replicas, and is still offered to the account.
    void quitarFallido() {
        company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido) VALUES (5, 'Ana')");
        company.exec("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (5, 'C0001')");
        abrir("C0001", "5");
        // Set after the link is stored and the card is open, so that the removal is the first
        // write refused.
        rechazo("MA_CONTACTOS_CUENTAS", "DELETE");
        msgbox::stopScripting();
        // Yes confirms the removal and OK closes the message about its failure.
        msgbox::scriptAnswers({vbYes, vbOK});
        quitar("C0001");
        QCOMPARE(msgbox::shown().size(), 2);
        QCOMPARE(msgbox::shown().last().title, QString("Aviso al operador!!!"));
        // This flag must stay off after a failed removal. Were it on, the card would take the
        // opening account as removed and stop offering it on saving, although its link is still
        // stored.
        QVERIFY(!ventana->CuentaRelQuitada);
        QCOMPARE(vinculos(5), QStringList{"C0001"});
        QCOMPARE(listadas(), QStringList{"C0001"});
        QCOMPARE(hechas(), Llamadas());
    }

    // The contact has no links, so the list is empty and there is no current row. A single notice
    // is expected, without the confirmation question.
    void quitarSinSeleccion() {
        company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido) VALUES (5, 'Ana')");
        abrir("", "5");
        ventana->Toolbar2_ButtonClick("QUITAR");
        QCOMPARE(avisos(), QStringList{"Aviso al operador!!!: Debe selecionar un dato para eliminar"});
    }

    // AGREGAR lists the account chosen among customers and suppliers; a cancelled list adds nothing.
    void agregarCuenta() {
        // An account of a third view, BA, which the list must leave out.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('B0001', 'Banco Uno', 'BA')");
        abrir("", "", "3");
        // The hook below refers to these variables and runs inside the AGREGAR clicks, so they
        // must outlive both clicks.
        QStringList consultas, mostradas;
        bool cancelar = false;
        // The look-up is modal, so the test cannot act on it after the click. This hook makes the
        // choice just before the list shows.
        Lib_ClsCons3::setAntesDeMostrar([&](QWidget* d) {
            auto* l = qobject_cast<Lib_FrmCons3*>(d);
            if (!l) return;
            // One entry for each opening. The count of two at the end proves that the cancelled
            // click did open the list.
            consultas << l->sql;
            for (int i = 0; i < l->ListView1->topLevelItemCount(); ++i) mostradas << l->ListView1->topLevelItem(i)->text(0);
            // The look-up shows the description in its first column, while the card's own list has
            // the code there and the description second.
            const auto it = l->ListView1->findItems("Aceros SA", Qt::MatchExactly, 0);
            // A missing supplier also cancels, so the test fails on the comparison below and does
            // not stay inside the dialog.
            if (cancelar || it.isEmpty()) {
                l->CmdCancelar_Click();
                return;
            }
            // The row is made both current and selected before accepting.
            l->ListView1->setCurrentItem(it.first());
            it.first()->setSelected(true);
            l->CmdAceptar_Click();
        });
        ventana->Toolbar2_ButtonClick("AGREGAR");
        QCOMPARE(listadas(), QStringList{"P0001"});
        QCOMPARE(ventana->LstClientes->topLevelItem(0)->text(1), QString("Aceros SA"));
        QVERIFY(!mostradas.contains("Banco Uno"));
        QVERIFY(mostradas.contains("O'Higgins SRL"));
        cancelar = true;
        ventana->Toolbar2_ButtonClick("AGREGAR");
        QCOMPARE(listadas(), QStringList{"P0001"});
        QCOMPARE(consultas.size(), 2);
        // Taken out before the variables it refers to go out of scope.
        Lib_ClsCons3::setAntesDeMostrar({});
    }

    // ---- deleting -----------------------------------------------------------------------------------

    // clang-format off
    void borrar_data() {
        QTest::addColumn<bool>("guardado");
        QTest::addColumn<QString>("cuentaRel");
        QTest::addColumn<Llamadas>("llamadas");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("abierta");   // the window afterwards
        // The links go out before the contact, in account order. As the card was opened from an
        // account, it closes once the deletion succeeds.
        QTest::newRow("con vinculos, abierto desde una cuenta")
            << true << "C0001"
            << Llamadas{ll("MA_CONTACTOS_CUENTAS", 3, {"7", "'C0001'"}), ll("MA_CONTACTOS_CUENTAS", 3, {"7", "'P0001'"}),
                        ll("MA_CONTACTOS", 3, {"7"})}
            << false << false;
        // The same deletion and calls, but with no opening account the window stays open for the
        // next contact.
        QTest::newRow("con vinculos, sin cuenta")
            << true << ""
            << Llamadas{ll("MA_CONTACTOS_CUENTAS", 3, {"7", "'C0001'"}), ll("MA_CONTACTOS_CUENTAS", 3, {"7", "'P0001'"}),
                        ll("MA_CONTACTOS", 3, {"7"})}
            << false << true;
        // The number was confirmed but never saved: the deletion reports an error, hands nothing
        // on and leaves the window open.
        QTest::newRow("nunca grabado") << false << "C0001" << Llamadas() << true << true;
    }
    // clang-format on
    void borrar() {
        QFETCH(bool, guardado);
        QFETCH(QString, cuentaRel);
        QFETCH(bool, error);
        if (guardado) {
            company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido) VALUES (7, 'Beto')");
            company.exec("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (7, 'C0001'), (7, 'P0001')");
            abrir(cuentaRel, "7");
        } else {
            // Number 7 is typed as a new contact, so the card has a code with no row behind it.
            abrir(cuentaRel, "", "7");
        }
        msgbox::stopScripting();
        // Yes confirms the deletion; Abort is there for the second message, which appears only for
        // the contact that was never saved.
        msgbox::scriptAnswers({vbYes, vbAbort});
        ventana->UtilLum1_click("BORRAR");
        QCOMPARE(msgbox::shown().first().prompt, QString("Confirma la baja de este registro?"));
        QCOMPARE(msgbox::shown().first().title, QString("Atención!"));
        // The second button, No, is the default, so a hasty Enter does not delete.
        QCOMPARE(msgbox::shown().first().style, int(vbYesNo | vbExclamation | vbDefaultButton2));
        QCOMPARE(msgbox::shown().size(), error ? 2 : 1);
        QCOMPARE(ventana->ErrorCampo, error);
        QTEST(hechas(), "llamadas");
        QTEST(ventana->isVisible(), "abierta");
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM MA_CONTACTOS").toInt(), 0);
        // Links left behind would show up in the next contact to get number 7, which is what the
        // reopening below checks on the card.
        QCOMPARE(vinculos(7), QStringList());
        // The number is free again, and a new contact under it starts with no accounts.
        if (!guardado) return;
        abrir("", "", "7");
        QCOMPARE(listadas(), QStringList());
    }

    // ---- the code box ---------------------------------------------------------------------------------

    // GRABAR with another number typed (no Enter): a stored one is refused, a free one is a new contact.
    // clang-format off
    void otroCodigoAntesDeGrabar_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("rechazado");
        QTest::newRow("de otro contacto grabado") << "6" << true;
        QTest::newRow("libre") << "8" << false;
    }
    // clang-format on
    void otroCodigoAntesDeGrabar() {
        QFETCH(QString, codigo);
        QFETCH(bool, rechazado);
        company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido) VALUES (5, 'Ana'), (6, 'Beto')");
        abrir("", "5");
        poner("Nombre_y_Apellido", "Carla");
        // Replaces the 5 without an Enter, so the card still holds the data of contact 5 when
        // GRABAR comes.
        poner("idcontacto", codigo);
        ventana->UtilLum1_click("GRABAR");
        QCOMPARE(ventana->ErrorCampo, rechazado);
        // Contact 5 keeps its name in both cases: saving under 8 makes another contact and neither
        // renames nor renumbers the one that was open.
        QCOMPARE(company.scalar("SELECT Nombre_y_Apellido FROM MA_CONTACTOS WHERE idContacto = 5").toString(), QString("Ana"));
        QCOMPARE(company.scalar("SELECT Nombre_y_Apellido FROM MA_CONTACTOS WHERE idContacto = 6").toString(), QString("Beto"));
        // With no such row the scalar reads as an empty text, which is the expected result when
        // the number is refused.
        QCOMPARE(company.scalar("SELECT Nombre_y_Apellido FROM MA_CONTACTOS WHERE idContacto = 8").toString(),
                 rechazado ? QString() : QString("Carla"));
        if (rechazado) {
            QCOMPARE(msgbox::shown().size(), 1);
            QCOMPARE(msgbox::shown().first().title, QString("Aviso al operador..."));
            // The clerk is taken back to the code, the box to be corrected.
            QCOMPARE(ventana->focusWidget(), ventana->caja("idcontacto"));
            QCOMPARE(hechas(), Llamadas());
        }
    }

    // clang-format off
    void mensajesDeLasCajas_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("aviso");     // empty: accepted
        QTest::addColumn<QString>("guardado");  // what the box holds afterwards
        QTest::addColumn<QString>("detalle");   // the province's description
        // The three dots are what the label shows while no province is described.
        QTest::newRow("codigo vacio") << "idcontacto" << "" << "Ingrese un codigo" << "" << "...";
        QTest::newRow("codigo que no es un numero") << "idcontacto" << "x1" << "El valor ingresado es incorrecto" << "x1" << "...";
        // The typed 1 is padded to "   1", the stored form, and the description is found with it.
        QTest::newRow("provincia en su forma de cuatro") << "Provincia" << "1" << "" << "   1" << "Buenos Aires";
        // A refused value stays as it was typed, without padding, so that the clerk can correct
        // it.
        QTest::newRow("provincia que no existe") << "Provincia" << "9" << "El valor ingresado es incorrecto" << "9" << "...";
        // The province is optional: blank gives no message, unlike the code box in the first row.
        QTest::newRow("provincia en blanco") << "Provincia" << "" << "" << "" << "...";
    }
    // clang-format on
    void mensajesDeLasCajas() {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, aviso);
        // Number 3 is confirmed first, because the province box belongs to the detail and could
        // not take the focus while disabled.
        abrir("", "", "3");
        msgbox::clearShown();
        QWidget* t = ventana->caja(campo);
        setTextoControl(t, valor);
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Return);
        QCOMPARE(avisos(), aviso.isEmpty() ? QStringList() : QStringList{"Aviso al operador...: " + aviso});
        QCOMPARE(ventana->ErrorCampo, !aviso.isEmpty());
        // A refused box keeps the focus in spite of the Enter.
        if (!aviso.isEmpty()) QCOMPARE(ventana->focusWidget(), t);
        QTEST(textoControl(t), "guardado");
        QTEST(ventana->lblDetalle(0)->text(), "detalle");
    }

    // The name is required at GRABAR; nothing is written and the focus goes to it.
    void nombreRequerido() {
        // The card is opened from an account on purpose: a single message is expected, so the
        // missing name is found before the offer to link C0001.
        abrir("C0001", "", "3");
        ventana->UtilLum1_click("GRABAR");
        QCOMPARE(avisos(), QStringList{"Aviso al operador...: Debe informar un nombre"});
        QCOMPARE(ventana->focusWidget(), ventana->caja("Nombre_y_Apellido"));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM MA_CONTACTOS").toInt(), 0);
    }

    // ---- the window's states -----------------------------------------------------------------------

    void estados() {
        company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido) VALUES (41, 'Ana')");
        abrir("C0001", "");
        // The order is NUEVO, BORRAR, GRABAR, CANCELAR, CERRAR, the name box and the code box; the
        // two lists below are read by position.
        auto habilitados = [this] {
            UtilLum* b = ventana->UtilLum1;
            return QList<bool>{b->NuevoEnabled().toBool(),
                               b->BorrarEnabled().toBool(),
                               b->GrabarEnabled().toBool(),
                               b->CancelarEnabled().toBool(),
                               b->CerrarEnabled().toBool(),
                               ventana->caja("Nombre_y_Apellido")->isEnabled(),
                               ventana->caja("idcontacto")->isEnabled()};
        };
        // The code box is enabled in both states, while the name box stands for the whole detail.
        const QList<bool> vacio{true, false, false, false, true, false, true},
            detalle{false, true, true, true, false, true, true};
        QCOMPARE(habilitados(), vacio);
        QVERIFY(!ventana->UtilLum1->PlanillaVisible().toBool());
        QCOMPARE(ventana->windowTitle(), QString("Contactos"));
        // NUEVO proposes the next number and leaves the detail off until Enter.
        QTest::keyClick(ventana->caja("idcontacto"), Qt::Key_F3);
        // F3 works as NUEVO does: the highest stored number is 41, so 42 is proposed.
        QCOMPARE(caja("idcontacto"), QString("42"));
        QCOMPARE(habilitados(), vacio);
        QTest::keyClick(ventana->caja("idcontacto"), Qt::Key_Return);
        QVERIFY(ventana->Nuevo);
        QCOMPARE(habilitados(), detalle);
        QCOMPARE(caja("CuentaRel"), QString("C0001"));
        // Documents are listed for the window's life only.
        dialogoarchivos::scriptAnswers({EleccionArchivos::de({"/tmp/nota.pdf"}), EleccionArchivos::cancelado()});
        // The first click adds the chosen file and the second is cancelled, hence one entry in the
        // list.
        ventana->Toolbar1_ButtonClick(1);
        ventana->Toolbar1_ButtonClick(1);
        QCOMPARE(ventana->ListView1->topLevelItemCount(), 1);
        QCOMPARE(ventana->ListView1->headerItem()->text(0), QString("Archivo"));
        QCOMPARE(dialogoarchivos::shown().first().filtro, QString("*.* (Todos los Archivos)|*.*"));
        // CANCELAR asks (No by default) and, on Yes, empties the card.
        msgbox::stopScripting();
        // The No comes first, to show that the card stays as it was; the Yes then empties it.
        msgbox::scriptAnswers({vbNo, vbYes});
        ventana->UtilLum1_click("CANCELAR");
        QCOMPARE(habilitados(), detalle);
        ventana->UtilLum1_click("CANCELAR");
        QCOMPARE(avisos().last(), QString("Aviso al Operador: ¿Realmente desea abandonar la carga de datos?"));
        QCOMPARE(msgbox::shown().last().style, int(vbYesNo | vbQuestion | vbDefaultButton2));
        QCOMPARE(habilitados(), vacio);
        QCOMPARE(caja("idcontacto"), QString());
        // The document list is emptied with the rest, so the next contact does not inherit it.
        QCOMPARE(ventana->ListView1->topLevelItemCount(), 0);
        // A stored number loads the contact.
        poner("idcontacto", "41");
        QTest::keyClick(ventana->caja("idcontacto"), Qt::Key_Return);
        // A stored number is opened for modification, whereas 42 above set Nuevo; the buttons are
        // the same in both cases.
        QVERIFY(ventana->Modificando);
        QCOMPARE(caja("Nombre_y_Apellido"), QString("Ana"));
        QCOMPARE(habilitados(), detalle);
    }

    // ---- the account card's openings --------------------------------------------------------------------

    void aperturas() {
        company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido) VALUES (9, 'Ana')");
        company.exec("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (9, 'C0002')");
        // Texts rather than a flag: if the action never ran they would stay empty and match
        // neither expected value.
        QString codigo, habilitado;
        // Registered before the opening, which is modal and returns once the card is closed.
        alMostrar([&](frmMA_CONTACTOS& w) {
            codigo = textoControl(w.caja("idcontacto"));
            habilitado = w.caja("Nombre_y_Apellido")->isEnabled() ? "si" : "no";
        });
        AgregarContactoCuenta(nullptr, "C0001");
        // The highest stored number is 9, so the card for a new contact proposes 10 by itself.
        QCOMPARE(codigo, QString("10"));
        // The number is only proposed; the detail waits for the Enter, as after NUEVO.
        QCOMPARE(habilitado, QString("no"));
        QStringList cuentas;
        alMostrar([&](frmMA_CONTACTOS& w) {
            // The variable is used again, this time for the contact's name.
            codigo = textoControl(w.caja("Nombre_y_Apellido"));
            for (int i = 0; i < w.LstClientes->topLevelItemCount(); ++i)
                cuentas << w.LstClientes->topLevelItem(i)->text(0) + "|" + w.LstClientes->topLevelItem(i)->text(1);
        });
        AbrirContactoCuenta(nullptr, "C0001", "9");
        QCOMPARE(codigo, QString("Ana"));
        // Only the stored link is listed. C0001, the account the card was opened from, is not
        // added just by opening it.
        QCOMPARE(cuentas, QStringList{"C0002|Bulonera Norte"});
        // Both modal cards must be closed by now; one left open would get in the way of the
        // following tests.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // ---- account ranges per view ------------------------------------------------------------------------

    // clang-format off
    void validaRangoVistas_data() {
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<bool>("cubierta");
        QTest::newRow("primer rango") << "1103" << "CL" << true;
        // The blanks around the account and after the view, and the small letters, must not
        // matter: " 2101 " with "pr " falls in 2100 to 2199 for PR.
        QTest::newRow("segundo rango, letras y blancos") << " 2101 " << "pr " << true;
        // 1103 lies in a range, but that range belongs to CL; the account and the view must match
        // in the same row.
        QTest::newRow("en rango, otra vista") << "1103" << "PR" << false;
        // 1500 is above 1199 and below 2100, so neither range covers it.
        QTest::newRow("entre los rangos") << "1500" << "CL" << false;
        // The upper limit belongs to the range.
        QTest::newRow("borde superior") << "1199" << "CL" << true;
    }
    // clang-format on
    void validaRangoVistas() {
        QFETCH(QString, cuenta);
        QFETCH(QString, vista);
        company.exec("INSERT INTO TA_RANGOS_DATOS_ADIC ([CUENTA-DESDE], [CUENTA-HASTA], Descripcion, Vista) VALUES "
                     "('1100', '1199', 'Clientes', 'CL'), ('2100', '2199', 'Proveedores', 'PR')");
        // No contact is needed; the card is opened because the range check is one of its methods.
        abrir("", "");
        QTEST(ventana->ValidaRangoVistas(cuenta, vista), "cubierta");
    }
};

TV_DB_TEST(TstContactos)
#include "tst_contactos.moc"
