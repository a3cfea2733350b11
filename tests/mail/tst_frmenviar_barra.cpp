// The mail form's contact boxes (their grey hints), leaving the Para box, the Up-arrow moves and
// the toolbar's dispatch on each page, driven offscreen.
#include "common/config_fixture.h"
#include "controls/toolbar/utillum.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "mail/transporte.h"
#include "support/consulta_guion.h"
#include "ui/registro/controles.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace tv;

namespace {

// The reference gives the same form to each caller, so what one test leaves in it is there for the
// next; init() and cleanup() unload it for that reason.
FrmEnviar& FBarra() { return frmEnviar(); }

// Delivers the event straight to the widget, so its focus handling has run by the time this
// returns. The application's real focus does not move, and the window need not be active.
void foco(QWidget* w, bool entra) {
    QFocusEvent e(entra ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// Both halves must hold: the colour recorded for the control and the one the palette really paints
// with. Text with the right record but a normal palette would not count as a hint.
bool muestraMarcador(QLineEdit* caja) {
    return colorControl(caja, "ForeColor") == 0x80000011u &&
           caja->palette().color(QPalette::Text) == caja->palette().color(QPalette::PlaceholderText);
}

} // namespace

class TstFrmEnviarBarra : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        // The folders are set before the database opens and the consult is reset, so that anything
        // reading them from then on finds the temporary folder.
        qputenv("TEMP", dir.path().toLocal8Bit());
        qputenv("TMP", dir.path().toLocal8Bit());
        qputenv("TV_INI_DIR", dir.path().toLocal8Bit());
        qputenv("TV_DATA_DIR", dir.path().toLocal8Bit());
        QVERIFY(company.open());
        ResetConsulta();
        gConsulta().gRutaMascaraConsultas = dir.path() + "/mascaras.txt";
    }
    void init() {
        // Unloading comes first and Show() last, so the form loads with the tables emptied, the
        // user set and the box handler in place.
        FBarra().Unload();
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        company.clear({"TA_CONFIGURACION", "MA_CONTACTOS", "MA_CUENTASADIC", "MA_CUENTAS"});
        instalarServiciosEnviar(nullptr);
        msgbox::stopScripting();
        // Answers each box with its default, so no box waits for a person. The list of shown boxes
        // is emptied afterwards, and barra() relies on it holding only what its own click raised.
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
        FBarra().EnvioManual = true;
        FBarra().Show(false);
    }
    void cleanup() {
        FBarra().Unload();
        // barra() installs a hook that captures its local variables by reference. It has to go
        // before another test opens a consult, or it would write to variables that no longer
        // exist. Here it is dropped even when a check ends the test early.
        Lib_ClsCons3::setAntesDeMostrar({});
    }

    // Each box with its own hint: focus clears a hint, leaving an empty box puts it back grey;
    // typed text (blanks too) stays, and the hint typed by hand counts as empty.
    // clang-format off
    void marcadores_data() {
        QTest::addColumn<int>("caja");    // 0 TxtNombre, 1 TxtCargo, 2 TxtTelefono
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("tecleado");   // null: nothing typed while focused
        QTest::addColumn<QString>("alEntrar");
        QTest::addColumn<QString>("alSalir");
        QTest::addColumn<bool>("marcador");
        QTest::newRow("nombre: entrar y salir sin escribir") << 0 << "Ingrese el Nombre" << QString() << "" << "Ingrese el Nombre" << true;
        QTest::newRow("cargo: escribir") << 1 << "Ingrese el Cargo" << "Gerente" << "" << "Gerente" << false;
        // The comparison ignores case on entry, and the box gets the hint back in its own spelling
        // on leaving.
        QTest::newRow("celular: marcador tecleado a mano") << 2 << "INGRESE EL CELULAR" << QString() << "" << "Ingrese el Celular"
                                                           << true;
        // Two blanks are not trimmed to nothing: they count as a value, so the hint does not
        // return.
        QTest::newRow("blancos quedan") << 1 << "Ingrese el Cargo" << "  " << "" << "  " << false;
        QTest::newRow("un valor queda") << 0 << "Marta" << QString() << "Marta" << "Marta" << false;
    }
    // clang-format on
    void marcadores() {
        QFETCH(int, caja);
        QFETCH(QString, antes);
        QFETCH(QString, tecleado);
        QFETCH(QString, alEntrar);
        QFETCH(QString, alSalir);
        QFETCH(bool, marcador);
        QLineEdit* c = caja == 0 ? FBarra().TxtNombre() : caja == 1 ? FBarra().TxtCargo() : FBarra().TxtTelefono();
        c->setText(antes);
        foco(c, true);
        QCOMPARE(c->text(), alEntrar);
        // The colour is checked just for rows where the focus cleared a hint. In the "Marta" row
        // the text stays, and nothing is asked of its colour at this point.
        if (alEntrar.isEmpty()) QCOMPARE(colorControl(c, "ForeColor"), vbWindowText);
        // The test is for null, not for empty, so a row could also type an empty text. For
        // "Gerente" the box goes from hint to "" to "Gerente", and keeps it on leaving.
        if (!tecleado.isNull()) c->setText(tecleado);
        foco(c, false);
        QCOMPARE(c->text(), alSalir);
        QCOMPARE(muestraMarcador(c), marcador);
    }

    // Up in Cargo goes to Nombre, in Telefono to Cargo; Nombre has no such move.
    void flechaArriba() {
        // Unlike foco(), this test reads the application's focus widget, which needs a window that
        // is really active.
        QVERIFY(QTest::qWaitForWindowActive(&FBarra().ventana()));
        const std::pair<QLineEdit*, QLineEdit*> pasos[] = {{FBarra().TxtCargo(), FBarra().TxtNombre()},
                                                           {FBarra().TxtTelefono(), FBarra().TxtCargo()},
                                                           {FBarra().TxtNombre(), FBarra().TxtNombre()}};
        for (const auto& [desde, hacia] : pasos) {
            desde->setFocus();
            // Waits for the focus to arrive before the key goes out, so the check after it cannot
            // be met by a focus left over from the previous pair.
            QTRY_COMPARE(QApplication::focusWidget(), desde);
            QTest::keyClick(desde, Qt::Key_Up);
            QCOMPARE(QApplication::focusWidget(), hacia);
        }
    }

    // Leaving Para looks the contact up; the other boxes do not.
    void salirDePara() {
        // The two rows share code '1'; the address and the contact's name are both in
        // MA_CUENTASADIC.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Alfa SA')");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL, CONTACTO) VALUES ('1', 'alfa@alfa.com', 'Marta')");
        FBarra().setTexto("Para", "alfa@alfa.com");
        // Boxes 2 and 3 are left before box 1, which is Para. Once the lookup has filled the name,
        // an empty name could no longer show that these two do nothing.
        foco(FBarra().txtFields(2), false);
        foco(FBarra().txtFields(3), false);
        QCOMPARE(FBarra().TxtNombre()->text(), QString());
        foco(FBarra().txtFields(1), false);
        QCOMPARE(FBarra().TxtNombre()->text(), QString("Marta"));
    }

    // Each item runs the command of the page on show.
    // clang-format off
    void barra_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("whatsapp");
        QTest::addColumn<QString>("efecto");
        QTest::newRow("Enviar en e-mail") << "Enviar" << false << "asunto pedido";
        // Tags are matched without regard to case; the row after next but one, "Whatsapp", adds
        // blanks around the tag as well.
        QTest::newRow("ENVIAR (ícono) en e-mail") << "ENVIAR" << false << "asunto pedido";
        QTest::newRow("Enviar en WhatsApp") << "Enviar" << true << "cmdEnviarWhatsapp";
        QTest::newRow("Consultar en e-mail") << "Consultar" << false << "consulta email";
        QTest::newRow("CONSULTAR_50 en WhatsApp") << "CONSULTAR_50" << true << "consulta celular";
        QTest::newRow("Cerrar en e-mail") << "Cerrar" << false << "cerrado";
        QTest::newRow("SALIR_50 en WhatsApp") << "SALIR_50" << true << "cerrado WhatsApp";
        QTest::newRow("Email ya tildado") << "Email" << false << "pagina 0";
        QTest::newRow("Whatsapp") << " whatsapp " << false << "pagina 1";
        QTest::newRow("otro tag") << "Nada" << false << "";
    }
    // clang-format on
    void barra() {
        QFETCH(QString, tag);
        QFETCH(bool, whatsapp);
        QFETCH(QString, efecto);
        // The visible frame is what tells the form which page is on show, so the test switches
        // pages through it.
        FBarra().frameWhatsapp()->setVisible(whatsapp);
        UtilLum& b = *FBarra().UtilLum1();
        // Both items start ticked, so an unticked one at the end can only be the work of the
        // click.
        b.SetItemChecked("Whatsapp", true);
        b.SetItemChecked("Email", true);
        QString consulta;
        // Runs just before the consult is shown, which is when CampoDevuelto tells which field the
        // consult was opened for.
        Lib_ClsCons3::setAntesDeMostrar([&](QWidget* w) {
            consulta = gConsulta().CampoDevuelto;
            tvtest::responderConsulta(*qobject_cast<Lib_FrmCons3*>(w), QString());
        });
        FBarra().UtilLum1_click(tag);

        QStringList visto;
        for (const msgbox::Shown& s : msgbox::shown()) visto << s.prompt;
        if (efecto == "asunto pedido") QCOMPARE(visto, QStringList{"Debe informar el asunto del mensaje"});
        // The WhatsApp send asks for the number first.
        else if (efecto == "cmdEnviarWhatsapp") QCOMPARE(visto, QStringList{"Debe informar el número de contacto"});
        else QVERIFY(visto.isEmpty());
        // "consulta " is nine characters long, so mid(9) turns "consulta celular" into "celular".
        if (efecto.startsWith("consulta")) QCOMPARE(consulta, efecto.mid(9));
        else QVERIFY(consulta.isEmpty());
        QCOMPARE(FBarra().cargado(), !efecto.startsWith("cerrado"));
        // SalidaWhatsapp must match the page the form was closed from: true for SALIR_50 on
        // WhatsApp, false for Cerrar on e-mail.
        if (efecto.startsWith("cerrado")) QCOMPARE(FBarra().SalidaWhatsapp, whatsapp);
        if (efecto.startsWith("pagina")) {
            // The last character is the index of the option button: "pagina 1" gives 1, the
            // WhatsApp page.
            const int pagina = efecto.right(1).toInt();
            QVERIFY(FBarra().optMetodoEnvio(pagina)->isChecked());
            // The other item is unticked.
            QVERIFY(!b.ItemChecked(pagina == 0 ? "Whatsapp" : "Email"));
        }
    }
};

TV_DB_TEST(TstFrmEnviarBarra)
#include "tst_frmenviar_barra.moc"
