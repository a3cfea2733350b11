// Editing on the account card: the field rules, the whole-card check, the grids' overlay editors
// driven by keys, the user's rights, the look-up command, the notes' RTF writer and spelling.
#include "accounts/card/frmmaclientes.h"
#include "ui/ortografia/ortografia.h"
#include "common/business/cuit.h"
#include "common/config_fixture.h"
#include "data/session.h"
#include "lookup/busqueda/busquedacodigo.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "platform/msgbox.h"
#include "support/tvtest.h"
#include "support/consulta_guion.h"
#include "ui/fields/dll_texto.h"
#include "ui/rtf/escritorrtf.h"
#include "ui/rtf/lectorrtf.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QToolBar>
#include "controls/toolbar/utillum.h"
#include "support/ficha_fixture.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTreeWidget>

using namespace tv;

// Checks that the RTF writer and reader agree with each other. It needs no database, since it
// works on bare text documents.
class TstNotasEdicion : public QObject {
    Q_OBJECT
private slots:
    // A note with accents, bold and a bullet: read, written, read again gives the same note, and
    // writing that again gives the same text.
    void rtfIdaYVuelta() {
        // Adds to the accents what a writer can easily lose: escaped braces, a percent sign given
        // as a byte, a tab, a line break inside a paragraph and Unicode escapes in decimal.
        const QString rtf = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red0\\green0\\blue255;}"
            "\\pard\\qc\\f0\\fs24 Reuni\\'f3n con \\b Mu\\'f1oz\\b0  \\{urgente\\}\\par"
            "\\pard Pag\\'f3 \\cf1 el 50\\'25\\cf0\\tab hoy\\line ma\\u241?ana \\u8364? 100\\par"
            "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}\\fi-360\\li360 \\i entregar\\i0  dep\\'f3sito\\par}");
        QTextDocument uno;
        QVERIFY(LeerRtf(rtf, uno));
        const QString escrito = EscribirRtf(uno);
        QTextDocument dos;
        QVERIFY(LeerRtf(escrito, dos));
        QCOMPARE(dos.toPlainText(), uno.toPlainText());
        // Plain text shows \line and \par alike as a new line, so three paragraphs read as four
        // lines.
        QCOMPARE(dos.toPlainText(), QString::fromUtf8("Reunión con Muñoz {urgente}\nPagó el 50%\thoy\nmañana € 100\n"
                                                      "entregar depósito"));
        // Walks the two documents side by side. A block lacking in the second fails inside the
        // loop, and an extra one would already have failed the plain text comparison above.
        for (QTextBlock a = uno.begin(), b = dos.begin(); a.isValid(); a = a.next(), b = b.next()) {
            QVERIFY(b.isValid());
            QCOMPARE(b.blockFormat().alignment(), a.blockFormat().alignment());
            QCOMPARE(bool(b.textList()), bool(a.textList()));
            // A block's length counts its closing separator, which has no text to compare, hence
            // the minus one.
            for (int i = 0; i < a.length() - 1; ++i) {
                QTextCursor ca(a), cb(b);
                // charFormat looks at the character before the cursor, so position i + 1 reads
                // character i.
                ca.setPosition(a.position() + i + 1);
                cb.setPosition(b.position() + i + 1);
                QCOMPARE(cb.charFormat().fontWeight(), ca.charFormat().fontWeight());
                QCOMPARE(cb.charFormat().fontItalic(), ca.charFormat().fontItalic());
                QCOMPARE(cb.charFormat().foreground().color(), ca.charFormat().foreground().color());
                QCOMPARE(cb.charFormat().fontPointSize(), ca.charFormat().fontPointSize());
            }
        }
        QVERIFY(dos.lastBlock().textList());
        // Compared with the first text written, not with the fixture: the writer may word the RTF
        // in its own way, but writing a note again must not alter it.
        QCOMPARE(EscribirRtf(dos), escrito);
        // Accents travel as the code page's escapes, which the suite's other programs read.
        QVERIFY(escrito.contains("Reuni\\'f3n"));
        // The character F3 is the accented o itself; it must appear just as its escape.
        QVERIFY(!escrito.contains(QChar(0xF3)));
    }
};
TV_TEST(TstNotasEdicion)

class TstFichaEdicion : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // The dot reaches the fixture and the arrow the card it holds; cleanup closes that card after
    // each test.
    tvtest::FichaPrueba ficha;

    // Opens the card on an account that already exists and drops the messages of the opening, so
    // that mensajes reports just what the test itself causes.
    FrmMaClientes& abrir(bool clientes, const QString& codigo) {
        ficha.abrirCuenta(codigo, clientes);
        msgbox::clearShown();
        return *ficha;
    }
    // Returns the full prompts shown since the last call and forgets them. Some tests call it
    // without using the result, simply to empty the list.
    QStringList mensajes() {
        QStringList m;
        for (const auto& s : msgbox::shown()) m << s.prompt;
        msgbox::clearShown();
        return m;
    }
    // A cell that was never filled has no item, and it counts as empty text here.
    static QString celda(QTableWidget* g, int f, int c) { return g->item(f, c) ? g->item(f, c)->text() : QString(); }

private slots:
    // Seeds the tables that the field rules read. The values meant to clash belong to other
    // accounts than the ones reglas opens: the document and the optional code to 110301000001, the
    // price lists to the suppliers 210101000006 and 210101000007.
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS", "C_PROVEEDORES_CCOMPRA",
                       "V_TA_CPRA_VTA", "TA_USUARIOS", "TA_CLASIFICACIONES", "ta_codigospostales", "V_TA_PERCEPCION",
                       "V_TA_RETENCIONES", "TA_TIPODOCUMENTO", "TA_ESTADOS"});
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        company.cfg("NOM_PCLASE8", "Mayorista");
        for (const char* k : {"V_ModificaCPrecio", "C_ModificaCPrecio", "UsaListasDePrecios", "UsaListasDePreciosProveedores"})
            company.cfg(k, "SI");
        // The account 410101 has no view type, so it is neither customer nor supplier and can
        // serve as a ledger account.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, CODIGOOPCIONAL) VALUES "
                     "('110301000001', 'Alfa SA', 'CL', 'ALFA'), ('110301000002', 'Beta SRL', 'CL', NULL), "
                     "('210101000005', 'Proveedor Uno', 'PR', NULL), ('210101000006', 'Proveedor Dos', 'PR', NULL), "
                     "('210101000007', 'Proveedor Tres', 'PR', NULL), "
                     "('410101', 'Ventas', NULL, NULL)");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, P_Rubro, NUMERO_DOCUMENTO) VALUES "
                     "('110301000001', 'Mitre', 'Ferreteria', '30-71234567-1'), ('110301000002', 'Sarmiento', NULL, NULL)");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, IdLista) VALUES ('210101000005', NULL), ('210101000006', '5'), "
                     "('210101000007', 'xY')");
        // Codes are stored right-aligned in four characters while the tests type them without the
        // blanks, so the look-ups have to allow for the padding.
        company.exec("INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, Descripcion, CantidadDias, HABILITADOPARA) VALUES "
                     "('   1', 'CONTADO', 0, ''), ('   2', 'A 30 dias', 30, 'C'), ('   3', 'Tarjeta', 10, 'V')");
        company.exec("INSERT INTO TA_CLASIFICACIONES (CODIGO, DESCRIPCION, Color) VALUES ('   1', 'Oro', 255)");
        company.exec("INSERT INTO ta_codigospostales (cp, Localidad, idProvincia) VALUES ('1900', 'La Plata', 'B')");
        company.exec("INSERT INTO V_TA_PERCEPCION (IDPERCEPCION, DESCRIPCION) VALUES ('   1', 'Percepcion IVA')");
        company.exec("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('80', 'CUIT'), ('96', 'DNI')");
        // Names are stored in capitals, and the card shows them with capital initials, as Buenos
        // Aires.
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('B', 'BUENOS AIRES'), ('C', 'CORDOBA')");
        msgbox::stopScripting();
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
    }
    // The two look-up hooks are global and may hold lambdas that refer to a test's local
    // variables, so they are emptied before the next test can reach them.
    void cleanup() {
        ficha.cerrar();
        Lib_ClsCons3::setAntesDeMostrar({});
        FrmOrtografia::setAntesDeMostrar({});
        msgbox::stopScripting();
    }

    // clang-format off
    void reglas_data() {
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QString>("campo");
        // A dash in the value also makes the test set the document type to CUIT; without one the
        // type is DNI.
        QTest::addColumn<QString>("valor");
        // True plays the whole-card check before a save, false a box left while typing. The street
        // is required just in the first case.
        QTest::addColumn<bool>("validandoFicha");
        QTest::addColumn<QString>("mensaje");   // its start; empty: none
        // Kept apart from the message because some rules show a warning and still let the user go
        // on.
        QTest::addColumn<bool>("error");
        QTest::newRow("street required on save") << true << "CALLE" << "" << true << "Debe ingresar el campo : Calle" << true;
        QTest::newRow("street empty while typing") << true << "CALLE" << "" << false << "" << false;
        QTest::newRow("document required") << true << "NUMERO_DOCUMENTO" << "" << false
                                           << "Debe ingresar el campo : Número de Documento" << true;
        QTest::newRow("CUIT check digit") << true << "NUMERO_DOCUMENTO" << "20-12345678-0" << false
                                          << "El Cuit es Incorrecto!!!" << true;
        // The standard weights 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 over 2012345678 add up to 148. The
        // remainder by 11 is 5, and 11 less 5 gives the check digit 6.
        QTest::newRow("CUIT right") << true << "NUMERO_DOCUMENTO" << "20-12345678-6" << false << "" << false;
        QTest::newRow("document of another account: warning only")
            << true << "NUMERO_DOCUMENTO" << "30-71234567-1" << false
            << "ES SOLO UN AVISO\r\nEl CUIT/Número de Documento informado ya se encuentra utilizado para la cuenta "
               "\r\n(110301000001) Alfa SA" << false;
        QTest::newRow("document 0 never warns") << true << "NUMERO_DOCUMENTO" << "0" << false << "" << false;
        QTest::newRow("class 8") << true << "Clase" << "8" << false << "" << false;
        QTest::newRow("class 9") << true << "Clase" << "9" << false << "Debe informar un valor entre 0 y 8" << true;
        // Text that is not a number passes without a message; the range is checked for numbers.
        QTest::newRow("class not a number") << true << "Clase" << "x" << false << "" << false;
        QTest::newRow("price list of another supplier")
            << false << "IdLista" << "5" << false << "La Lista Informada ya fue Asociada al Proveedor (210101000006 - Proveedor Dos)"
            << true;
        // The checks compare as the server does: letter case and trailing blanks ignored, the
        // separators of a document number part of it.
        QTest::newRow("price list of another supplier, other letter case")
            << false << "IdLista" << "XY" << false
            << "La Lista Informada ya fue Asociada al Proveedor (210101000007 - Proveedor Tres)" << true;
        // Without dashes the test sets the type to DNI, so the check digit plays no part and the
        // row tests the comparison with the other account alone.
        QTest::newRow("document of another account without its dashes: another number")
            << true << "NUMERO_DOCUMENTO" << "30712345671" << false << "" << false;
        QTest::newRow("perception missing, hidden box: shown, not held")
            << true << "RETIVA_IdRetencion" << "7" << false << "Codigo de Retencion Inexistente" << false;
        // The test sets a total of 1000 and gives the first seller 400, so 600 reaches the total
        // exactly and is accepted. The next row, with 601, goes one over it.
        QTest::newRow("sellers within the total") << true << "LIMITE_CREDITO2" << "600" << false << "" << false;
        QTest::newRow("sellers above the total")
            << true << "LIMITE_CREDITO2" << "601" << false
            << "La suma de los límites de crédito asignados a los vendedores es superior al límite de crédito total "
               "informado!!!.\r\nCompruebe los valores y vuelva a intentarlo." << true;
        QTest::newRow("optional code of another account")
            << true << "CodigoOpcional" << "ALFA" << false
            << "El Código Opcional ingresado se repite para la cuenta: 110301000001 Alfa SA\r\nModifique el mismo y vuelva a intentarlo."
            << true;
        QTest::newRow("optional code of another account, other letter case")
            << true << "CodigoOpcional" << "aLfA" << false << "El Código Opcional ingresado se repite para la cuenta: 110301000001"
            << true;
        QTest::newRow("classification missing") << true << "Clasificacion" << "7" << false
                                                << "La Clasificacion ingrsada no existe!!" << true;
        // The stored code has three leading blanks, so finding it by a bare 1 also proves the
        // padding is handled.
        QTest::newRow("classification found") << true << "Clasificacion" << "1" << false << "" << false;
        QTest::newRow("gross income: 7 digits outside the agreement")
            << true << "RETGAN_NROINS" << "1234567" << false
            << "Al no estar en convenio el numero de inscripción de ingresos brutos debe ser de 8 digitos, este no se grabara"
            << true;
        // Eight characters long, so it is the letter that is refused here and not the length.
        QTest::newRow("gross income: not digits outside the agreement")
            << true << "RETGAN_NROINS" << "1234567a" << false << "Al no estar en convenio" << true;
        QTest::newRow("gross income: 8 digits") << true << "RETGAN_NROINS" << "12345678" << false << "" << false;
        // Condition 2 is enabled for purchases alone: refused for a customer and accepted in the
        // next row for a supplier, which shows that the rule follows the mode of the card.
        QTest::newRow("condition for purchases only, customer")
            << true << "IDCOND_Cpra_Vta" << "2" << false << "El codigo ingresado es inexistente" << true;
        QTest::newRow("condition for purchases only, supplier") << false << "IDCOND_Cpra_Vta" << "2" << false << "" << false;
        QTest::newRow("condition for everyone") << true << "IDCOND_Cpra_Vta" << "1" << false << "" << false;
        QTest::newRow("seller condition for sales") << true << "IDCOND_Cpra_Vta_Vdor3" << "3" << false << "" << false;
    }
    // clang-format on
    void reglas() {
        QFETCH(bool, clientes);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(bool, validandoFicha);
        QFETCH(QString, mensaje);
        QFETCH(bool, error);
        // Opens an account that owns none of the clashing values, so that each duplicate found
        // belongs to another one.
        abrir(clientes, clientes ? "110301000002" : "210101000005");
        QVERIFY(ficha->ModoModificacion);
        // The type must be in place before the number is validated, since it decides whether the
        // check digit is looked at.
        setTextoControl(ficha->caja("DOCUMENTO_TIPO"), valor.contains('-') ? "80" : "96");
        setTextoControl(ficha->caja("LIMITE_CREDITO"), "1000");
        setTextoControl(ficha->caja("LIMITE_CREDITO1"), "400");
        ficha->Opt01->setChecked(true);
        QWidget* w = ficha->caja(campo);
        QVERIFY(w);
        setTextoControl(w, valor);
        // The flag is raised by hand around a single call, so one rule runs as it would in a save
        // without the other boxes being checked. It is lowered again straight after.
        ficha->ValidandoFicha = validandoFicha;
        ficha->CampoValida(w);
        ficha->ValidandoFicha = false;
        const QStringList m = mensajes();
        if (mensaje.isEmpty()) QCOMPARE(m, QStringList());
        else {
            QCOMPARE(m.size(), 1);
            // Compares the start of the message, which lets the rows give a long text in part. The
            // count before it makes sure that no second message came along.
            QVERIFY2(m[0].startsWith(mensaje), qPrintable(m[0]));
        }
        QCOMPARE(ficha->ErrorValidacion, error);
    }

    // The document type's name decides whether the number is checked as a CUIT: the card reads it
    // with the code bound and must answer as the shared check does, for codes stored with blanks
    // around them and names in any letter case.
    // clang-format off
    void cuitSegunTipoDeDocumento_data() {
        // Each row gives the type as typed, the number and whether it must be accepted. A number
        // is accepted either because its digit is right or because its type is not checked at all.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("ok");
        QTest::newRow("CUIT, dashes") << "80" << "20-12345678-6" << true;
        // The separators are ignored whatever they are: what is checked is 20123456786, as in the
        // row with dashes.
        QTest::newRow("CUIT, blanks and dots") << "80" << "20 12345678.6" << true;
        QTest::newRow("CUIT, wrong digit") << "80" << "20-12345678-7" << false;
        QTest::newRow("CUIT, a letter for a digit") << "80" << "2O-12345678-6" << false;
        QTest::newRow("type typed with blanks") << " 80 " << "20-12345678-7" << false;
        // The type is recognised by its name, here c.u.i.l. with dots and in lower case, and not
        // by a fixed code. For 2728033514 the weighted sum is 124, the remainder by 11 is 3 and
        // the right digit is 8, so the 9 must be refused.
        QTest::newRow("code stored right-aligned, name in lower case") << "86" << "27-28033514-9" << false;
        QTest::newRow("code stored with trailing blanks") << "7" << "27-28033514-9" << false;
        QTest::newRow("DNI is not checked") << "96" << "20-12345678-7" << true;
        // A type that is not in the table cannot be known to be a CUIT, so even letters pass; the
        // same goes for an empty type.
        QTest::newRow("unknown type") << "99" << "abc" << true;
        QTest::newRow("no type") << "" << "abc" << true;
    }
    // clang-format on
    void cuitSegunTipoDeDocumento() {
        QFETCH(QString, tipo);
        QFETCH(QString, numero);
        QFETCH(bool, ok);
        // Codes with blanks on either side, which a look-up by the exact typed text would not
        // match in both forms.
        company.exec("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  86', 'c.u.i.l.'), ('7   ', 'Cuit')");
        abrir(true, "110301000002");
        setTextoControl(ficha->caja("DOCUMENTO_TIPO"), tipo);
        setTextoControl(ficha->caja("NUMERO_DOCUMENTO"), numero);
        ficha->CampoValida(ficha->caja("NUMERO_DOCUMENTO"));
        QCOMPARE(mensajes(), ok ? QStringList() : QStringList{"El Cuit es Incorrecto!!!"});
        // The card and the shared function must agree on every row, so a change to one of them has
        // to be made in the other.
        QCOMPARE(ValidaCuit(numero, tipo), ok);
    }

    // A check that cannot take its quick way (the connection closed under it) reads the ordinary
    // way, which opens the connection again: the same answer, nothing shown but the rule's message.
    void chequeoConLaConexionCerrada() {
        abrir(true, "110301000002");
        // Closed after the account has loaded, so the check of the optional code is the first to
        // meet the closed connection.
        session().gDB->gCnn().close();
        setTextoControl(ficha->caja("CodigoOpcional"), "ALFA");
        ficha->CampoValida(ficha->caja("CodigoOpcional"));
        QCOMPARE(mensajes(), QStringList{"El Código Opcional ingresado se repite para la cuenta: 110301000001 Alfa SA\r\n"
                                         "Modifique el mismo y vuelva a intentarlo."});
        QVERIFY(ficha->ErrorValidacion);
        // The ordinary way of reading has to leave the connection open for whatever comes next.
        QVERIFY(session().gDB->gCnn().isOpen());
    }

    // Follows a postal code from its box to the locality and province it fills in, then checks the
    // province's own description, an unknown province, and a locality that was typed by hand.
    void descripcionesYCodigoPostal() {
        abrir(true, "110301000001");
        ficha->SSTab3->setCurrentIndex(1);
        setTextoControl(ficha->caja("CPOSTAL"), "1900");
        ficha->CampoValida(ficha->caja("CPOSTAL"));
        QCOMPARE(textoControl(ficha->caja("LOCALIDAD")), QString("La Plata"));
        // The postal code fills in the province's code; its description comes from validating the
        // province box, which the next step does.
        QCOMPARE(textoControl(ficha->caja("PROVINCIA")), QString("B"));
        ficha->CampoValida(ficha->caja("PROVINCIA"));
        QCOMPARE(ficha->lblDetalle().como<QLabel>(0)->text(), QString("Buenos Aires"));
        setTextoControl(ficha->caja("PROVINCIA"), "Z");
        ficha->CampoValida(ficha->caja("PROVINCIA"));
        // An unknown code gives two messages in this order, the first of them naming the table
        // that was searched.
        QCOMPARE(mensajes(), (QStringList{"CODIGO INCORRECTO Tabla:TA_ESTADOS", "CODIGO INCORRECTO"}));
        QVERIFY(ficha->ErrorValidacion);
        // A typed locality is not overwritten.
        setTextoControl(ficha->caja("LOCALIDAD"), "Ensenada");
        // Validates the same postal code again, now with a locality already in the box.
        ficha->CampoValida(ficha->caja("CPOSTAL"));
        QCOMPARE(textoControl(ficha->caja("LOCALIDAD")), QString("Ensenada"));
    }

    // On a 1024x768 screen the balances figures stand in sight on the balances tab, without
    // scrolling the card.
    void saldosALaVista() {
        abrir(true, "110301000001");
        ficha->resize(1008, 700);
        ficha->show();
        // Positions on the screen are reliable just after the window has really been shown.
        QVERIFY(QTest::qWaitForWindowExposed(ficha.get()));
        // The tab is looked up by its caption, shortcut mark included, so the test does not depend
        // on the order of the tabs; -1 means that it was not found.
        int saldos = -1;
        for (int i = 0; i < ficha->SSTab1->count(); ++i)
            if (ficha->SSTab1->tabText(i) == "&Saldos") saldos = i;
        QVERIFY(saldos >= 0);
        ficha->SSTab1->setCurrentIndex(saldos);
        QApplication::processEvents();
        auto* area = ficha->findChild<QScrollArea*>("AreaFicha");
        auto* cifras = ficha->findChild<QWidget*>("Frame6");
        QVERIFY(area && cifras);
        // Takes the frame's corner to the coordinates of the visible part of the scroll area. If
        // the card had to be scrolled, some of this rectangle would fall outside the viewport.
        const QRect visto = QRect(cifras->mapTo(area->viewport(), QPoint(0, 0)), cifras->size());
        QVERIFY2(area->viewport()->rect().contains(visto), qPrintable(QString("%1,%2 %3x%4 in %5x%6")
                                                                          .arg(visto.x())
                                                                          .arg(visto.y())
                                                                          .arg(visto.width())
                                                                          .arg(visto.height())
                                                                          .arg(area->viewport()->width())
                                                                          .arg(area->viewport()->height())));
    }

    // An account shown carries the descriptions of its codes at once, before any box is passed;
    // a code missing from its table shows "..." and no message.
    void descripcionesAlMostrar() {
        // These two tables are not among the ones init clears, so the test empties them before
        // adding its own rows.
        company.clear({"TA_CONDIVA", "TA_PAISES"});
        company.exec("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('1', 'RESPONSABLE INSCRIPTO')");
        company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('AR', 'ARGENTINA')");
        company.exec("UPDATE MA_CUENTASADIC SET PROVINCIA = 'C', PAIS = 'AR', DOCUMENTO_TIPO = '96', IVA = '1' "
                     "WHERE CODIGO = '110301000001'");
        // There is no province Z in the table, while the other three codes of this account are
        // good, so a single label must fall back to the dots.
        company.exec("UPDATE MA_CUENTASADIC SET PROVINCIA = 'Z', PAIS = 'AR', DOCUMENTO_TIPO = '80', IVA = '1' "
                     "WHERE CODIGO = '110301000002'");
        struct Caso {
            const char* cuenta;
            QStringList detalles;
        }; // province, country, document, VAT
        const Caso casos[] = {
            {"110301000001", {"Cordoba", "Argentina", "Dni", "Responsable Inscripto"}},
            {"110301000002", {"...", "Argentina", "Cuit", "Responsable Inscripto"}},
        };
        ficha.abrir();
        // Both accounts pass through the same open card, so a description left over from the first
        // would show up in the second.
        for (const Caso& c : casos) {
            ficha.escribir(c.cuenta);
            QCOMPARE(mensajes(), QStringList());
            QStringList vistos;
            // The labels 0 to 3 follow the order noted above: province, country, document and VAT.
            for (int i = 0; i < 4; ++i) vistos << ficha->lblDetalle().como<QLabel>(i)->text();
            QCOMPARE(vistos, c.detalles);
            QVERIFY(!ficha->ErrorValidacion);
        }
        // A code added to its table after the card showed others (its rows held in memory since)
        // is still described, not shown as missing.
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('N', 'NEUQUEN')");
        // The account was already shown once with another province, so this also makes sure that
        // its row is read afresh.
        company.exec("UPDATE MA_CUENTASADIC SET PROVINCIA = 'N' WHERE CODIGO = '110301000002'");
        ficha.escribir("110301000002");
        QCOMPARE(mensajes(), QStringList());
        QCOMPARE(ficha->lblDetalle().como<QLabel>(0)->text(), QString("Neuquen"));
    }

    // A code box emptied, or holding a code that is refused, shows no description of the code
    // it held before.
    // clang-format off
    void descripcionQueSeVa_data() {
        // Each row types a good code first and then an empty or unknown one into the same box.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valido");
        QTest::addColumn<QString>("despues");
        QTest::newRow("province emptied") << "PROVINCIA" << "B" << "";
        QTest::newRow("province refused") << "PROVINCIA" << "B" << "Z";
        // The code 7 is not seeded by init, so it counts as unknown here.
        QTest::newRow("document type refused") << "DOCUMENTO_TIPO" << "80" << "7";
        QTest::newRow("sale condition emptied") << "IDCOND_Cpra_Vta" << "1" << "";
        QTest::newRow("sale condition refused") << "IDCOND_Cpra_Vta" << "1" << "9";
        QTest::newRow("ledger account emptied") << "CodigoImputacion" << "410101" << "";
        QTest::newRow("ledger account refused") << "CodigoImputacion" << "410101" << "999999";
    }
    // clang-format on
    void descripcionQueSeVa() {
        QFETCH(QString, campo);
        QFETCH(QString, valido);
        QFETCH(QString, despues);
        abrir(true, "110301000001");
        // The ledger account has its own box and label as members of the card; the other fields
        // are found by their column.
        const bool imputacion = campo == "CodigoImputacion";
        QWidget* box = imputacion ? ficha->txtImputacion : ficha->caja(campo);
        QLabel* detalle = ficha->DescImputacion;
        // Each description label is bound to the column of the code it describes, and this finds
        // it without relying on its index.
        for (QWidget* l : ficha->lblDetalle().elementos())
            if (!imputacion && dataField(l).compare(campo, Qt::CaseInsensitive) == 0) detalle = qobject_cast<QLabel*>(l);
        QVERIFY(box && detalle);
        setTextoControl(box, valido);
        ficha->CampoValida(box);
        QCOMPARE(mensajes(), QStringList());
        // The dots are three characters long, so a longer text proves that a description was there
        // to be removed. Without this the last comparison could pass on a label that never
        // changed.
        QVERIFY2(detalle->text().size() > 3, qPrintable(detalle->text()));
        setTextoControl(box, despues);
        ficha->CampoValida(box);
        // The refused codes show messages and the emptied ones need not; this test is about the
        // label, so they are dropped.
        mensajes();
        QCOMPARE(detalle->text(), QString("..."));
    }

    // The card keeps its boxes by column and what a clearing blanks between uses: a box bound to
    // another column, or one added to the card, is found as it now stands.
    void cajasTrasCambiarElRegistro() {
        // Changes what the stored lookups were built from, first by binding a box to another
        // column and then by adding and deleting one, and asks the card again after each step.
        FrmMaClientes& f = abrir(true, "110301000001");
        QWidget* calle = f.caja("CALLE");
        QVERIFY(calle);
        QCOMPARE(textoControl(calle), QString("Mitre"));
        setDataField(calle, "CALLE_AUX");
        // Asked for in lower case: the search by column does not depend on the letter case.
        QCOMPARE(f.caja("calle_aux"), calle);
        // The old column name must stop finding the box, otherwise a value could be read from or
        // written to the wrong column.
        QVERIFY(!f.caja("CALLE"));
        setDataField(calle, "CALLE");
        QCOMPARE(f.caja("CALLE"), calle);
        auto* nueva = new QLineEdit(f.txt(1)->parentWidget());
        // Index 200 is one that no other box of the card uses, so f.txt(200) can only mean the new
        // box.
        registrarElemento(nueva, "txtFields", 200);
        nueva->setText("queda del anterior");
        QCOMPARE(f.txt(200), static_cast<QWidget*>(nueva));
        // The clearing has to blank the new box as well, though it was registered after the
        // account was shown.
        f.LimpiarFicha(0);
        QCOMPARE(nueva->text(), QString());
        QCOMPARE(textoControl(calle), QString());
        delete nueva;
        // A deleted box must give null and not the pointer that was kept for it.
        QVERIFY(!f.txt(200));
    }

    // Before a save the first failing box takes the focus, on its own tab; the ledger account
    // rule runs too.
    void validarCamposEnfocaOtraPestana() {
        // Runs the whole-card check three times: first the credit limits fail, then the ledger
        // account, and at last nothing does. Each failure is put right before the next call so
        // that the following rule is reached.
        abrir(true, "110301000001");
        // Filled with an arbitrary text so that the check gets past these boxes to the rules under
        // test.
        for (const char* c : {"LOCALIDAD", "PROVINCIA", "PAIS"}) setTextoControl(ficha->caja(c), "X");
        setTextoControl(ficha->caja("NUMERO_DOCUMENTO"), "0");
        setTextoControl(ficha->caja("LIMITE_CREDITO"), "1000");
        setTextoControl(ficha->caja("LIMITE_CREDITO1"), "1001");
        // Starts on another page, so ending on page 2 proves that the check changed the tab to
        // show the failing box.
        ficha->SSTab3->setCurrentIndex(0);
        QVERIFY(!ficha->ValidarCampos());
        QCOMPARE(mensajes().value(0).left(30), QString("La suma de los límites de créd"));
        QCOMPARE(ficha->SSTab3->currentIndex(), 2);
        // The excess was typed in the first seller's limit, 1001 against 1000, but the focus goes
        // to the box of the total.
        QCOMPARE(ficha->focusWidget(), ficha->caja("LIMITE_CREDITO"));
        setTextoControl(ficha->caja("LIMITE_CREDITO1"), "100");
        // A customer's account exists in the chart of accounts and is still refused, because of
        // its kind.
        ficha->txtImputacion->setText("110301000002");
        QVERIFY(!ficha->ValidarCampos());
        QCOMPARE(mensajes(), QStringList{"Codigo de Cuenta no habilitado para Imputaciones, La cuenta no debe ser de un "
                                         "Cliente, Proveedor o Caja y Bancos"});
        // An account that is neither customer, supplier nor cash passes, and the card is then
        // ready to be saved.
        ficha->txtImputacion->setText("410101");
        QVERIFY(ficha->ValidarCampos());
        QCOMPARE(mensajes(), QStringList());
    }

    // The discounts per purchase condition, typed through the overlay editor.
    void grillaCondicionesPorTeclas() {
        // One editor box serves the whole grid: a key opens it over the current cell, and Enter,
        // an arrow, a change of cell or a save writes its text back. Each part below checks where
        // the text lands and which cell is current afterwards.
        abrir(false, "210101000005");
        QTableWidget* g = ficha->MSFlexGrid1;
        QLineEdit* e = ficha->TxtEdit;
        QCOMPARE(g->rowCount(), 3); // header, Contado, A 30 dias
        // The decimal separator comes from the program's settings, so the expected texts are built
        // with it and no fixed sign is assumed.
        const QString sep = gTextos().SimboloDec();
        g->setCurrentCell(1, 1);
        QTest::keyClick(g, '7');
        QVERIFY(e->isHidden()); // the description opens nothing
        g->setCurrentCell(1, 3);
        // The key that opens the editor is not lost: it becomes the first character of the new
        // text.
        QTest::keyClicks(g, "1");
        QVERIFY(!e->isHidden());
        QCOMPARE(e->text(), QString("1"));
        // After the 1 already there, the 2 gives 12, the point becomes the separator, the 5 is
        // added, and the comma and the x are dropped.
        QTest::keyClicks(e, "2.5,x"); // one separator, whichever key; letters refused
        QCOMPARE(e->text(), "12" + sep + "5");
        QCOMPARE(dataField(e), QString("Descuento"));
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY(e->isHidden());
        QCOMPARE(celda(g, 1, 3), "12" + sep + "5");
        // Enter steps to the next column, from the first discount to the second.
        QCOMPARE(g->currentColumn(), 4);
        // Enter on "% 5" goes to the description of the next row; on the last row it stays there.
        g->setCurrentCell(1, 7);
        QTest::keyClick(g, '3');
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(celda(g, 1, 7), QString("3"));
        QCOMPARE(QPoint(g->currentRow(), g->currentColumn()), QPoint(2, 1));
        g->setCurrentCell(2, 7);
        // A blank opens the editor on what the cell holds, where a digit would start a new text.
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(e->text(), QString("2" + sep + "5").left(0) + celda(g, 2, 7));
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(QPoint(g->currentRow(), g->currentColumn()), QPoint(2, 1));
        // Up on the first data row does nothing; Down goes to the code of the next row.
        g->setCurrentCell(1, 5);
        QTest::keyClick(g, '4');
        QTest::keyClick(e, Qt::Key_Up);
        QCOMPARE(QPoint(g->currentRow(), g->currentColumn()), QPoint(1, 5));
        QTest::keyClick(g, '6');
        // The second text typed in the cell, 6, replaces the 4 and is stored before the move.
        QTest::keyClick(e, Qt::Key_Down);
        QCOMPARE(QPoint(g->currentRow(), g->currentColumn()), QPoint(2, 0));
        QCOMPARE(celda(g, 1, 5), QString("6"));
        // Leaving the cell while editing writes into the cell that was being edited.
        g->setCurrentCell(1, 6);
        QTest::keyClick(g, '9');
        // The current cell changes while the editor is still open over row 1, so the text must go
        // by the cell where the editing began and not by the new current one.
        g->setCurrentCell(2, 6);
        QCOMPARE(celda(g, 1, 6), QString("9"));
        QCOMPARE(celda(g, 2, 6), QString());
        // A save commits an open editor first.
        QTest::keyClick(g, '8');
        // The result of the check does not matter here; it is called for its first step, which
        // closes the editor and stores the 8.
        ficha->ValidarCampos();
        QVERIFY(e->isHidden());
        QCOMPARE(celda(g, 2, 6), QString("8"));
    }

    // The custom fields appear as rows, the name in column 0 and the value in column 1. Values can
    // be edited, while the names and the number of rows are fixed because they stand for columns
    // of the table.
    void grillaPersonalizadosPorTeclas() {
        abrir(true, "110301000001");
        QTableWidget* g = ficha->MSFlexGrid5;
        QLineEdit* e = ficha->txtEdit2;
        QCOMPARE(celda(g, 0, 0), QString("Campo"));
        // Finds the row by its name, ignoring letter case since the database decides it, and
        // starts at 1 to pass over the header.
        const int fila = [&] {
            for (int r = 1; r < g->rowCount(); ++r)
                if (celda(g, r, 0).compare("Rubro", Qt::CaseInsensitive) == 0) return r;
            return -1;
        }();
        QVERIFY(fila > 0);
        QCOMPARE(celda(g, fila, 1), QString("Ferreteria"));
        g->setCurrentCell(fila, 0);
        QTest::keyClick(g, 'a');
        QVERIFY(e->isHidden()); // the names are the columns: not editable
        g->setCurrentCell(fila, 1);
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(e->text(), QString("Ferreteria"));
        // Typed after the text already in the cell. The final point comes out as the decimal
        // separator, because this editor changes it even in plain text.
        QTest::keyClicks(e, " y Pintureria.");
        ficha->ErrorValidacion = true; // a failure left by another box does not hold the custom fields
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY(e->isHidden());
        QCOMPARE(celda(g, fila, 1), "Ferreteria y Pintureria" + gTextos().SimboloDec());
        const int ultima = g->rowCount() - 1;
        g->setCurrentCell(ultima, 1);
        QTest::keyClick(g, 'z');
        QTest::keyClick(e, Qt::Key_Return);
        // There is no row below the last one, so Enter stores the value and leaves the current
        // cell where it is.
        QCOMPARE(QPoint(g->currentRow(), g->currentColumn()), QPoint(ultima, 1));
        QCOMPARE(celda(g, ultima, 1), QString("z"));
        const int filas = g->rowCount();
        // Insert and Delete must neither add nor take away a row.
        QTest::keyClick(g, Qt::Key_Delete);
        QTest::keyClick(g, Qt::Key_Insert);
        QCOMPARE(g->rowCount(), filas);
    }

    // clang-format off
    void derechosDelUsuario_data() {
        QTest::addColumn<QString>("usuario");   // empty: no row for the user
        // The two flags are texts so that a row can write NULL; they go into the SQL statement as
        // they stand.
        QTest::addColumn<QString>("soloCondiciones");
        QTest::addColumn<QString>("bloqueaCondiciones");
        QTest::newRow("no row") << "" << "" << "";
        // Null flags restrict nothing, the same as having no row for the user at all.
        QTest::newRow("both null") << "ANA" << "NULL" << "NULL";
        QTest::newRow("confined to conditions") << "ANA" << "1" << "0";
        QTest::newRow("barred from conditions") << "ANA" << "0" << "1";
        QTest::newRow("both") << "ANA" << "1" << "1";
    }
    // clang-format on
    void derechosDelUsuario() {
        QFETCH(QString, usuario);
        QFETCH(QString, soloCondiciones);
        QFETCH(QString, bloqueaCondiciones);
        if (!usuario.isEmpty())
            company.exec(QString("INSERT INTO TA_USUARIOS (NOMBRE, ProvSoloCondCpra, provblockcondcpra) VALUES ('%1', %2, %3)")
                             .arg(usuario, soloCondiciones, bloqueaCondiciones));
        // The user has to be set before the card opens, because the rights are applied while the
        // supplier is being opened.
        session().gUsuarioLogeado = usuario.isEmpty() ? QString("NADIE") : usuario;
        abrir(false, "210101000005");
        FrmMaClientes& f = *ficha;
        // Each flag rules its own group of fields, and just a 1 takes the group away. With both
        // flags set the two groups are disabled, so a user confined to conditions may still be
        // barred from them.
        const bool general = usuario.isEmpty() || soloCondiciones != "1";
        const bool condiciones = usuario.isEmpty() || bloqueaCondiciones != "1";
        QCOMPARE(f.caja("Razon_Social")->isEnabled(), general);
        QCOMPARE(f.chkDe("ProveedorLocal")->isEnabled(), general);
        QCOMPARE(f.RtxtObsNota->isEnabled(), general);
        QCOMPARE(f.caja("Descuento")->isEnabled(), condiciones);
        QCOMPARE(f.caja("IdLista")->isEnabled(), condiciones);
        QCOMPARE(f.chkDe("OCCambiaCosto")->isEnabled(), condiciones);
        QCOMPARE(f.CmbMoneda->isEnabled(), condiciones);
        QCOMPARE(f.MSFlexGrid1->isEnabled(), condiciones);
        // The payment data stays open whatever the flags say, even with both of them set.
        QVERIFY(f.caja("DatosPago")->isEnabled());
        QCOMPARE(f.caja("Clase")->isEnabled(), condiciones); // its setting is on
        // What lets a confined user save stays usable.
        QVERIFY(f.txt(0)->isEnabled());
        QVERIFY(f.UtilLum1->isEnabled());
        // A user confined to the conditions is taken straight to their page, since the general
        // fields are of no use to them.
        if (!general) QCOMPARE(f.SSTab3->currentIndex(), 2);
        // The session outlives the card, so the name is removed to keep these rights out of the
        // tests that follow.
        session().gUsuarioLogeado.clear();
    }

    // The rights are read again for every supplier opened (on a server in the round trip of the
    // account's rows, never kept from the one before): a change made meanwhile shows on the next.
    void derechosLeidosEnCadaApertura() {
        company.exec("DELETE FROM TA_USUARIOS WHERE NOMBRE = 'ANA'");
        company.exec("INSERT INTO TA_USUARIOS (NOMBRE, ProvSoloCondCpra, provblockcondcpra) VALUES ('ANA', 0, 0)");
        session().gUsuarioLogeado = "ANA";
        // The first opening finds no restriction, which gives the later comparison its starting
        // point.
        abrir(false, "210101000005");
        QVERIFY(ficha->caja("Razon_Social")->isEnabled());
        company.exec("UPDATE TA_USUARIOS SET ProvSoloCondCpra = 1 WHERE NOMBRE = 'ANA'");
        // Another supplier is opened in the same card after the flag has changed. Rights kept from
        // the first one would leave the general fields enabled.
        ficha.escribir("210101000006");
        QVERIFY(ficha->ModoModificacion);
        QVERIFY(!ficha->caja("Razon_Social")->isEnabled());
        QVERIFY(ficha->caja("Descuento")->isEnabled());
        session().gUsuarioLogeado.clear();
    }

    // The look-up command: the list asked for by the box's tag, and where the answer goes.
    // clang-format off
    void buscarCampo_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("elige");   // the value picked in the list; empty: the list is closed
        QTest::addColumn<QString>("sql");     // part of the statement the list runs
        QTest::addColumn<QString>("queda");   // the box afterwards
        QTest::newRow("province") << "PROVINCIA" << "C" << "SELECT CODIGO,DESCRIPCION FROM TA_ESTADOS ORDER BY DESCRIPCION"
                                  << "C";
        // Closing the list without a choice must leave the box with what it had.
        QTest::newRow("province, closed") << "PROVINCIA" << "" << "TA_ESTADOS" << "B";
        // The statement is filtered by the letter of the mode, V for a customer, so purchase
        // conditions do not appear in the list.
        QTest::newRow("condition by mode") << "IDCOND_Cpra_Vta" << "1" << "CHARINDEX('V',HABILITADOPARA,1)>0" << "1";
        QTest::newRow("classification") << "Clasificacion" << "1" << "SELECT Codigo,Descripcion from TA_CLASIFICACIONES" << "1";
        QTest::newRow("account code") << "CODIGO" << "110301000002" << "VT_CLIENTES" << "110301000002";
    }
    // clang-format on
    void buscarCampo() {
        QFETCH(QString, campo);
        QFETCH(QString, elige);
        QFETCH(QString, sql);
        QFETCH(QString, queda);
        abrir(true, "110301000001");
        setTextoControl(ficha->caja("PROVINCIA"), "B");
        QString corrida;
        // The hook runs before the list is shown: it keeps the statement and answers for the user,
        // so nothing waits on an open window. If the window is of another kind the hook returns
        // early, the statement stays empty, and the check after the click fails.
        Lib_ClsCons3::setAntesDeMostrar([&](QWidget* w) {
            auto* frm = qobject_cast<Lib_FrmCons3*>(w);
            QVERIFY(frm);
            corrida = frm->sql;
            tvtest::responderConsulta(*frm, elige);
        });
        QWidget* w = ficha->caja(campo);
        // The command works on the box whose index was last recorded as focused. The test records
        // it by hand instead of moving the real focus.
        ficha->IndiceFoco = indiceControl(w);
        ficha->UtilLum1_click("CONSULTAR");
        QVERIFY2(corrida.contains(sql, Qt::CaseInsensitive), qPrintable(corrida));
        QCOMPARE(textoControl(w).trimmed(), queda);
        // Picking an account code does more than fill the box: the card goes on to load that
        // account.
        if (campo == "CODIGO") QCOMPARE(ficha->texto(1), QString("Beta SRL"));
        if (campo == "PROVINCIA" && !elige.isEmpty()) QCOMPARE(ficha->lblDetalle().como<QLabel>(0)->text(), QString("Cordoba"));
    }

    // Typing in a coded box opens the type-ahead list under it; the line picked goes into the box,
    // is validated (its description shows) and the list closes.
    void busquedaMientrasSeTipea() {
        // Goes through the whole exchange between the coded box and its list: the first key opens
        // it, the next ones narrow it, and the chosen line returns its code to the box.
        abrir(true, "110301000001");
        ficha->show();
        // Keyboard focus needs an active window, and the focus checks at the end depend on it.
        QVERIFY(QTest::qWaitForWindowActive(ficha.get()));
        ficha->SSTab3->setCurrentIndex(1);
        auto* caja = qobject_cast<QLineEdit*>(ficha->caja("PROVINCIA"));
        QVERIFY(caja);
        caja->setFocus();
        caja->clear();
        BusquedaCodigo* b = ficha->BusquedaCodigo1;
        QVERIFY(b && b->isHidden());
        QTest::keyClick(caja, Qt::Key_C);
        QVERIFY(!b->isHidden());
        QCOMPARE(b->Tabla(), QString("TA_ESTADOS"));
        // The keys after the first go to the list's own search box. Of the two provinces, just
        // Cordoba fits what has been typed.
        QTest::keyClicks(b->TxtBusqueda, "or");
        // The list is read once the search has finished; counting earlier could see the lines of a
        // previous state.
        b->esperarBusqueda();
        QCOMPARE(b->LstBusqueda->count(), 1);
        QCOMPARE(BusquedaCodigo::descripcionDeLinea(b->LstBusqueda->item(0)).trimmed(), QString("CORDOBA"));
        // Down passes from the search box to the list, and Enter there takes the line.
        QTest::keyClick(b->TxtBusqueda, Qt::Key_Down);
        QTest::keyClick(b->LstBusqueda, Qt::Key_Return);
        QVERIFY(b->isHidden());
        // The box receives the code and the label beside it the description.
        QCOMPARE(caja->text(), QString("C"));
        QCOMPARE(ficha->lblDetalle().como<QLabel>(0)->text(), QString("Cordoba"));
        QVERIFY(!ficha->ErrorValidacion);
        QCOMPARE(mensajes(), QStringList());
        // Confirmed: the focus goes on to the next box (the Tab is queued), not back into the list.
        QCoreApplication::processEvents();
        QVERIFY(ficha->focusWidget() != caja);
        QVERIFY(!b->isAncestorOf(ficha->focusWidget()));
    }

    // A new account: a whole code typed in a coded box (the look-up opens under it) and Tab take
    // the code as Enter does: its description shows and the focus goes on.
    // clang-format off
    void codigoYTabEnUnaCuentaNueva_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descripcion");
        QTest::newRow("Tipo Doc") << "DOCUMENTO_TIPO" << "80" << "Cuit";
        // The code is typed as 1 but stored with three leading blanks, and the description must be
        // found all the same.
        QTest::newRow("Cond. IVA") << "IVA" << "1" << "Responsable Inscripto";
    }
    // clang-format on
    void codigoYTabEnUnaCuentaNueva() {
        QFETCH(QString, campo);
        QFETCH(QString, codigo);
        QFETCH(QString, descripcion);
        // This table is not cleared by init, so rows left by another test are removed first.
        company.exec("DELETE FROM TA_CONDIVA");
        company.exec("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('   1', 'Responsable Inscripto')");
        ficha.abrir(true);
        ficha->show();
        QVERIFY(QTest::qWaitForWindowActive(ficha.get()));
        ficha->UtilLum1_click("NUEVO");
        ficha->CampoValida(ficha->txt(0)); // the code proposed, confirmed
        msgbox::clearShown();
        auto* caja = qobject_cast<QLineEdit*>(ficha->caja(campo));
        // The box can be typed in once the proposed code has been confirmed.
        QVERIFY(caja && caja->isEnabled());
        ficha->enfocarCaja(caja);
        // What the new card queued (its code box's focus) goes first.
        QTest::qWait(100);
        QApplication::setActiveWindow(ficha.get());
        caja->setFocus();
        // Waits for the focus instead of assuming it, because the system may grant it a moment
        // later.
        QTRY_VERIFY(caja->hasFocus());
        QLabel* detalle = nullptr;
        for (QWidget* w : ficha->lblDetalle().elementos())
            if (dataField(w).compare(campo, Qt::CaseInsensitive) == 0) detalle = qobject_cast<QLabel*>(w);
        QVERIFY(detalle);
        // Each key where the focus stands, as the clerk's keys go: the first one opens the look-up.
        for (const QChar c : codigo) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        BusquedaCodigo* b = ficha->BusquedaCodigo1;
        QVERIFY(b && !b->isHidden());
        // Sent to whichever widget holds the focus, which is where the look-up has taken it. Tab
        // has to accept the code there and not merely move on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The step to the next box is queued, so the events must run before the focus is checked.
        QCoreApplication::processEvents();
        QVERIFY(b->isHidden());
        QCOMPARE(caja->text().trimmed(), codigo);
        QCOMPARE(detalle->text(), descripcion);
        QVERIFY(ficha->focusWidget() != caja);
        QCOMPARE(mensajes(), QStringList());
    }

    // Turns a bank's branch file into one SELECT per line joined by UNION, with no database
    // involved.
    void archivoDeSucursales() {
        QString sql;
        int mala = 0;
        // Covers a line with a third field, which is ignored, an apostrophe, which is doubled for
        // SQL, and a final line break, which adds no empty branch.
        QVERIFY(SentenciaSucursalesBanco("001,Centro\r\n002,O'Higgins,extra\r\n", sql, mala));
        QCOMPARE(sql, QString("SELECT '001' as Sucursal,'Centro' as Descripcion  UNION SELECT '002' as Sucursal,"
                              "'O''Higgins' as Descripcion "));
        QVERIFY(!SentenciaSucursalesBanco("001,Centro\n002\n", sql, mala));
        // The second line has no comma and so no name. The function returns false and reports the
        // line counting from 1.
        QCOMPARE(mala, 2);
    }

    // The spelling check changes only the accepted word and keeps its look.
    void ortografiaDeLaNota() {
        if (!Corrector::espanol()) QSKIP("no Spanish dictionary installed");
        abrir(false, "210101000005");
        QTextCursor c(ficha->RtxtObsNota->document());
        QTextCharFormat negrita;
        negrita.setFontWeight(QFont::Bold);
        // Builds the note in three stretches of different weight so that the replaced word stands
        // alone in bold.
        c.insertText("Pedido ");
        c.insertText("urjente", negrita);
        QTextCharFormat normal;
        normal.setFontWeight(QFont::Normal);
        c.insertText(QString::fromUtf8(" para el depósito de Cordobaa"), normal);
        // Answers the dialog for the user: the first wrong word is replaced, and the second, the
        // misspelt city, is skipped and must stay as it was.
        FrmOrtografia::setAntesDeMostrar([](FrmOrtografia* d) {
            QCOMPARE(d->palabraActual(), QString("urjente"));
            d->Cambiar("urgente");
            d->Omitir();
        });
        ficha->Toolbar1_ButtonClick("Spell Check");
        QCOMPARE(ficha->RtxtObsNota->toPlainText(), QString::fromUtf8("Pedido urgente para el depósito de Cordobaa"));
        QTextCursor k(ficha->RtxtObsNota->document());
        // Position 9 reads the character at index 8, inside the corrected word, which fills the
        // indexes 7 to 13. Position 20 reads index 19, past the word and back in plain text.
        k.setPosition(9);
        QCOMPARE(k.charFormat().fontWeight(), int(QFont::Bold));
        k.setPosition(20);
        QCOMPARE(k.charFormat().fontWeight(), int(QFont::Normal));
    }

    // Uses the note's buttons by their names and reads the result from the document. Bold looks at
    // the whole selection: a mixed one turns bold, and just one that is wholly bold turns plain.
    void botonesDeLaNota() {
        abrir(false, "210101000005");
        QTextEdit* n = ficha->RtxtObsNota;
        n->setPlainText("uno dos");
        QTextCursor c = n->textCursor();
        c.setPosition(0);
        c.setPosition(3, QTextCursor::KeepAnchor);
        // textCursor returns a copy, so the selection takes effect when the cursor is set back on
        // the editor.
        n->setTextCursor(c);
        ficha->Toolbar1_ButtonClick("Bold");
        c.setPosition(0);
        // Selects the seven characters, of which the first three are already bold.
        c.setPosition(7, QTextCursor::KeepAnchor);
        n->setTextCursor(c);
        ficha->Toolbar1_ButtonClick("Bold"); // partly bold: all bold
        QTextCursor k(n->document());
        // Reads the middle letter of the second word, which was plain until this step.
        k.setPosition(6);
        QCOMPARE(k.charFormat().fontWeight(), int(QFont::Bold));
        ficha->Toolbar1_ButtonClick("Bold"); // all bold: all plain
        k.setPosition(2);
        QCOMPARE(k.charFormat().fontWeight(), int(QFont::Normal));
        ficha->Toolbar1_ButtonClick("Align Right");
        QCOMPARE(n->alignment(), Qt::AlignRight);
        // The same button puts the bullet on and takes it off again.
        ficha->Toolbar1_ButtonClick("Bullets");
        QVERIFY(n->textCursor().currentList());
        ficha->Toolbar1_ButtonClick("Bullets");
        QVERIFY(!n->textCursor().currentList());
        // A toolbar's actions include its separators, so adding or removing one changes this count
        // as a button would.
        QCOMPARE(ficha->Toolbar1->actions().size(), 16);
    }
};
TV_DB_TEST(TstFichaEdicion)

#include "tst_fichaedicion.moc"
