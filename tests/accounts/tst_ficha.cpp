// The account card: opening by code, display of an account and its companion tables, clearing
// between accounts, the per-mode layout, and the RTF reader of the notes.
#include "accounts/card/frmmaclientes.h"
#include "common/config_fixture.h"
#include "platform/msgbox.h"
#include "ui/rtf/lectorrtf.h"
#include "ui/fields/dll_texto.h"
#include "common/windows/formlook.h"
#include "ui/theme/aplicarestilo.h"
#include "ui/theme/barraestado.h"
#include <QGridLayout>
#include <QGroupBox>
#include "support/tvtest.h"
#include "support/ficha_fixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

using namespace tv;

namespace {
// The rows of the grid of captions and boxes a box stands in: the places each row has taken, and
// whether a box across the whole row takes them. A hidden box counts as a hole.
struct FilaRejilla {
    // Counts the grid items that start in a box column, so a wide box adds just one place here;
    // that is why ancha is kept apart and accepted in place of a full count.
    int lugares = 0;
    // Set when an item starting in a box column spans more than two grid columns.
    bool ancha = false;
    // Set by a hidden widget anywhere in the row, caption or box, since either would leave a gap.
    bool oculta = false;
};
// Reads the grid of the box's parent and gathers its items by row number. The result is in
// ascending row order, but a grid row without a box or a hidden widget gets no entry, so an index
// in the list is not always the grid's row number. A parent laid out by something other than a
// grid gives an empty list, which the caller must refuse or its loop would check nothing.
QList<FilaRejilla> filasDeRejilla(QWidget* caja) {
    auto* g = qobject_cast<QGridLayout*>(caja->parentWidget()->layout());
    if (!g) return {};
    QMap<int, FilaRejilla> filas;
    for (int i = 0; i < g->count(); ++i) {
        int r, c, rs, cs;
        g->getItemPosition(i, &r, &c, &rs, &cs);
        QWidget* w = g->itemAt(i)->widget();
        // Runs before the column filter, so that a hidden caption is noticed too. isHidden tells
        // whether the widget itself was hidden, which still works while its tab is not the current
        // one.
        if (w && w->isHidden()) filas[r].oculta = true;
        // Columns go in groups of three with the box in the middle one: 1, 4 and 7 pass, while 0,
        // 2, 3 and 5 are skipped.
        if (c % 3 != 1) continue;
        ++filas[r].lugares;
        if (cs > 2) filas[r].ancha = true;
    }
    return filas.values();
}
} // namespace

class TstLectorRtf : public QObject {
    Q_OBJECT
private slots:
    // One fixture holds the reader's cases together: code page escapes, half-point sizes, a colour
    // index, Unicode escapes with their substitute character, and bullets. It has four \par marks
    // and must give four blocks, so the last \par opens no empty fifth one.
    void fixtureConAcentos() {
        const QString rtf = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
            "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\qc\\f1\\fs28 Se\\'f1or \\b Mu\\'f1oz\\b0 \\par"
            "\\pard\\f0\\fs20 Entreg\\'e1 \\i dep\\'f3sito\\i0  \\ul \\cf1 urgente\\cf0\\ulnone  \\'80 100\\par"
            "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}\\fi-360\\li360 primer \\u8364? punto\\par"
            "{\\pntext\\'B7\\tab}segundo punto\\par}");
        QTextDocument doc;
        QVERIFY(LeerRtf(rtf, doc));
        QCOMPARE(doc.blockCount(), 4);
        const QTextBlock b0 = doc.begin();
        QCOMPARE(b0.text(), QString::fromUtf8("Señor Muñoz"));
        QCOMPARE(b0.blockFormat().alignment(), Qt::AlignHCenter);
        QTextCursor c(b0);
        // charFormat describes the character before the cursor. The name starts at index 6 of the
        // text, so position 7 reads the format of its first letter.
        c.setPosition(b0.position() + 7);
        QVERIFY(c.charFormat().fontWeight() == QFont::Bold);
        QCOMPARE(c.charFormat().fontFamilies().toStringList().value(0), QString("Times New Roman"));
        // RTF gives sizes in half points: \fs28 is 14 points.
        QCOMPARE(c.charFormat().fontPointSize(), 14.0);
        const QTextBlock b1 = b0.next();
        // The blank that ends a control word belongs to it, so of the two blanks after \i0 just
        // one reaches the text. The byte 80 is the euro sign in code page 1252.
        QCOMPARE(b1.text(), QString::fromUtf8("Entregá depósito urgente € 100"));
        // The \pard that opens the second paragraph drops the centring of the first.
        QCOMPARE(b1.blockFormat().alignment(), Qt::AlignLeft);
        c.setPosition(b1.position() + int(QString::fromUtf8("Entregá dep").size()));
        QVERIFY(c.charFormat().fontItalic());
        c.setPosition(b1.position() + int(QString::fromUtf8("Entregá depósito ur").size()));
        QVERIFY(c.charFormat().fontUnderline());
        // The colour table opens with an empty entry, the automatic colour, so \cf1 is the red
        // that follows it.
        QCOMPARE(c.charFormat().foreground().color(), QColor(255, 0, 0));
        const QTextBlock b2 = b1.next();
        QCOMPARE(b2.text(), QString::fromUtf8("primer € punto"));
        QVERIFY(b2.textList());
        QCOMPARE(b2.textList()->format().style(), QTextListFormat::ListDisc);
        // Both bullets belong to the same list object, not to two lists of one item each.
        QCOMPARE(b2.next().textList(), b2.textList());
    }
    // A false return says the text was not RTF, not that nothing was loaded: the document still
    // receives the text as it came, so older plain notes can be shown.
    void textoQueNoEsRtf() {
        QTextDocument doc;
        QVERIFY(!LeerRtf("nota simple", doc));
        QCOMPARE(doc.toPlainText(), QString("nota simple"));
    }
};
TV_TEST(TstLectorRtf)

class TstFicha : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Used in two ways: the dot reaches the fixture, which opens, types into and closes the card,
    // and the arrow reaches the card it holds.
    tvtest::FichaPrueba ficha;

    // Adds one account with at most one further column, given as COLUMN=value. The part before the
    // first equals sign goes to the column list and the rest goes into the values as raw SQL, so
    // Titulo=1 works as it is but a text needs its own quotes, as in CODIGOOPCIONAL='ALFA'.
    void cuenta(const QString& c, const QString& nombre, const char* tipo, const QString& extra = {}) {
        company.exec(QString("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista%1) VALUES ('%2', '%3', '%4'%5)")
                         .arg(extra.isEmpty() ? "" : ", " + extra.section('=', 0, 0), c, nombre, tipo,
                              extra.isEmpty() ? "" : ", " + extra.section('=', 1)));
    }
    FrmMaClientes& abrir(bool clientes) {
        ficha.abrir(clientes);
        return *ficha;
    }
    void escribir(const QString& codigo) { ficha.escribir(codigo); }
    // Returns the prompts shown since the last call and forgets them, so two calls in a row never
    // report the same message. Each prompt is cut to 40 characters, which is why the expected
    // texts of codigoTecleado_data stop in mid sentence.
    QStringList mensajes() {
        QStringList m;
        for (const auto& s : msgbox::shown()) m << s.prompt.left(40);
        msgbox::clearShown();
        return m;
    }

private slots:
    // Runs before each test and before each data row, so every row starts from the same accounts.
    // 110301000001 has a row in each companion table a customer uses here, while 110301000002 has
    // just its account row; cuentaAYLuegoB depends on that contrast.
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS", "MA_CUENTAS_AUTOCPTES",
                       "MA_CUENTAS_AUTOCPTESDET", "C_PROVEEDORES_CCOMPRA", "V_TA_CPRA_VTA", "VT_TA_CPTE", "MA_CUENTAS_LIBERADAS",
                       "TA_USUARIOS"});
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        company.cfg("FacturaAutomatica", "SI");
        // The setting's key carries the account code, so it exists for the first customer alone.
        company.cfg("AutoEfc_110301000001", "1");
        cuenta("110301000001", "Alfa SA", "CL", "CODIGOOPCIONAL='ALFA'");
        cuenta("110301000002", "Beta SRL", "CL");
        // The title and the deleted account take the numbers 9 and 8, which puts the highest
        // customer code at 110301000009; siguienteCodigoLibre counts on it.
        cuenta("110301000009", "Titulo", "CL", "Titulo=1");
        cuenta("110301000008", "Baja SA", "CL", "Dada_De_Baja=1");
        cuenta("210101000005", "Proveedor Uno", "PR");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, OBSERVACIONES, ExentoIVAServicios, OBJETIVO, P_Rubro, Dto2) "
                     "VALUES ('110301000001', 'Mitre', '*Ver horario', 1, 1, 'Ferreteria', 5)");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, Dto2, FCC_Sin_OC) VALUES ('210101000005', 7.5, 1)");
        // The doubled quote is SQL's way to write one, so the stored note holds the RTF escape
        // \'e1, an accented a.
        company.exec("INSERT INTO MA_CUENTASOBS (codigo, Sucursal, NOTA, concepto, situacionib, convenio) VALUES "
                     "('110301000001', 0, '{\\rtf1\\ansi Nota \\''e1\\par}', '03', '00', '1')");
        company.exec("INSERT INTO VT_TA_CPTE (CODIGO, Descripcion) VALUES ('FC', 'Factura'), ('RM', 'Remito')");
        company.exec("INSERT INTO MA_CUENTAS_AUTOCPTES (CUENTA, SUCURSALCUENTA, TC, CONCEPTO, PERIODICIDAD, ACTIVO) "
                     "VALUES ('110301000001', 0, 'RM', 'Abono', 'Trimestral', 1)");
        company.exec("INSERT INTO MA_CUENTAS_AUTOCPTESDET (CUENTA, SUCURSALCUENTA, DETALLE, IMPORTE, NroUltimaCuota, Cuotas) "
                     "VALUES ('110301000001', 0, 'Abono <PERIODO>', 1500.5, 1, 12)");
        company.exec("INSERT INTO MA_CUENTAS_LIBERADAS (CUENTA) VALUES ('110301000001')");
        // The last column says who may use a condition: empty for both sides, C for purchases, V
        // for sales. The codes are stored right-aligned in four characters.
        company.exec("INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, Descripcion, CantidadDias, HABILITADOPARA) VALUES "
                     "('   1', 'Contado', 0, ''), ('   2', 'A 30 dias', 30, 'C'), ('   3', 'Tarjeta', 10, 'V')");
        // Just the second condition has discounts for this supplier; the first one must still be
        // listed, with empty cells.
        company.exec("INSERT INTO C_PROVEEDORES_CCOMPRA (IDPROVEEDOR, IDCOND_CPRA_VTA, PORDTO1, PORDTO2) "
                     "VALUES ('210101000005', '   2', 10, 2.5)");
        msgbox::stopScripting();
        // Answers each box with the default button of its style, so no test waits for a person. A
        // test that needs another answer sets its own handler, and the next init puts this one
        // back.
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
    }
    void cleanup() {
        ficha.cerrar();
        msgbox::stopScripting();
    }

    // clang-format off
    void codigoTecleado_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensaje");
        // Both modes false means the code was refused and the card is neither adding nor editing.
        QTest::addColumn<bool>("alta");
        QTest::addColumn<bool>("modificacion");
        QTest::addColumn<QString>("queda");
        QTest::newRow("existing") << "110301000002" << "" << false << true << "110301000002";
        // The optional code is found whatever its letter case, and the box then shows the
        // account's real code in place of what was typed.
        QTest::newRow("optional code") << "alfa" << "" << false << true << "110301000001";
        QTest::newRow("new code") << "110301000050" << "" << true << false << "110301000050";
        QTest::newRow("title account") << "110301000009" << "No puede utilizar una cuenta titulo, ver" << false << false
                                       << "110301000009";
        QTest::newRow("used in the chart") << "210101000005" << " El Codigo informado ya fue utilizado en" << false << false
                                           << "210101000005";
        QTest::newRow("deleted: opened after the warning") << "110301000008" << "La Cuenta Fue dada de Baja... " << false
                                                           << true << "110301000008";
        // The message is shown, yet the card stays in new-account mode with the eight characters
        // as typed.
        QTest::newRow("wrong length") << "11030100" << "El formato de la Cuenta del Cliente debe" << true << false
                                      << "11030100";
        QTest::newRow("empty") << "" << "" << false << false << "";
    }
    // clang-format on
    void codigoTecleado() {
        QFETCH(QString, codigo);
        QFETCH(QString, mensaje);
        QFETCH(bool, alta);
        QFETCH(bool, modificacion);
        QFETCH(QString, queda);
        abrir(true);
        QCOMPARE(ficha->texto(0), QString("110301")); // the title of the mode, waiting for the rest
        QCOMPARE(mensajes(), QStringList());
        escribir(codigo);
        // Compares the whole list, so a second message fails the row as much as a different one.
        QCOMPARE(mensajes(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        QCOMPARE(ficha->ModoAlta, alta);
        QCOMPARE(ficha->ModoModificacion, modificacion);
        QCOMPARE(ficha->texto(0), queda);
    }

    // The proposal is the highest code plus one, not the first gap: 110301000003 is unused, but
    // 110301000009 exists and gives 110301000010. The title account counts as taken.
    void siguienteCodigoLibre() {
        abrir(true);
        QCOMPARE(ficha->UltimoClienteProveedor("110301"), QString("110301000010"));
        abrir(false);
        QCOMPARE(ficha->UltimoClienteProveedor("210101"), QString("210101000006"));
    }

    // Account A then account B: nothing of A stays on the card.
    void cuentaAYLuegoB() {
        // Opens the second account over the first, without closing the card. The second has no
        // companion rows, so whatever it shows in those boxes comes from the clearing and the
        // defaults, not from a read that happens to overwrite them.
        abrir(true);
        escribir("110301000001");
        QCOMPARE(ficha->texto(1), QString("Alfa SA"));
        QCOMPARE(textoControl(ficha->caja("CALLE")), QString("Mitre"));
        QCOMPARE(ficha->caja("OBSERVACIONES") ? ficha->ChkVerEnCpte->isChecked() : false, true);
        QVERIFY(ficha->chkDe("ExentoIVAServicios")->isChecked());
        // The caption of this box follows its state, so a clearing that unticks it must change the
        // text as well.
        QCOMPARE(ficha->chkDe("OBJETIVO")->text(), QString("OBJETIVO"));
        QCOMPARE(ficha->RtxtObsNota->toPlainText(), QString::fromUtf8("Nota á"));
        QCOMPARE(ficha->CmbConcepto->currentText().left(2), QString("03"));
        QVERIFY(ficha->Opt00->isChecked());
        QVERIFY(ficha->OptSi->isChecked());
        QCOMPARE(ficha->cboTC->currentData().toString(), QString("RM"));
        QCOMPARE(ficha->cboPeriodicidad->currentText(), QString("Trimestral"));
        QVERIFY(ficha->chkActivo->isChecked());
        // Row 0 is the header, so one stored detail gives two rows, and an account without details
        // leaves one.
        QCOMPARE(ficha->MSFlexGrid3->rowCount(), 2);
        QCOMPARE(ficha->MSFlexGrid3->item(1, 0)->text(), QString("Abono <PERIODO>"));
        QVERIFY(ficha->ChkLiberar->isChecked());
        QVERIFY(ficha->ChkEfc->isChecked());
        QCOMPARE(ficha->MSFlexGrid5->item(1, 0)->text().toUpper(), QString("RUBRO")); // names keep the backend's case
        QCOMPARE(ficha->MSFlexGrid5->item(1, 1)->text(), QString("Ferreteria"));

        escribir("110301000002");
        QCOMPARE(ficha->texto(1), QString("Beta SRL"));
        QCOMPARE(textoControl(ficha->caja("CALLE")), QString());
        QCOMPARE(textoControl(ficha->caja("OBSERVACIONES")), QString());
        QVERIFY(!ficha->ChkVerEnCpte->isChecked());
        QVERIFY(!ficha->chkDe("ExentoIVAServicios")->isChecked());
        QCOMPARE(ficha->chkDe("OBJETIVO")->text(), QString("NO OBJETIVO"));
        QCOMPARE(ficha->RtxtObsNota->toPlainText(), QString());
        // An account without stored notes falls back to fixed choices, not to blanks: concept 00,
        // Opt02, no agreement and a monthly period.
        QCOMPARE(ficha->CmbConcepto->currentText(), QString("00-Ninguno"));
        QVERIFY(ficha->Opt02->isChecked());
        QVERIFY(ficha->OptNo->isChecked());
        QCOMPARE(ficha->cboPeriodicidad->currentText(), QString("Mensual"));
        QVERIFY(!ficha->chkActivo->isChecked());
        QCOMPARE(ficha->MSFlexGrid3->rowCount(), 1);
        QVERIFY(!ficha->ChkLiberar->isChecked());
        QVERIFY(!ficha->ChkEfc->isChecked()); // a missing key reads 0
        QCOMPARE(ficha->MSFlexGrid5->item(1, 1) ? ficha->MSFlexGrid5->item(1, 1)->text() : QString(), QString());
        QCOMPARE(textoControl(ficha->caja("RutaImagen")), QString());
        QCOMPARE(mensajes(), QStringList());
    }

    void proveedorConCondiciones() {
        abrir(false);
        escribir("210101000005");
        QCOMPARE(mensajes(), QStringList());
        QVERIFY(ficha->ModoModificacion);
        QTableWidget* g = ficha->MSFlexGrid1;
        QCOMPARE(g->rowCount(), 3); // header, "Contado" and "A 30 dias": the sales-only one is left out
        QCOMPARE(g->item(1, 1)->text(), QString("Contado"));
        QCOMPARE(g->item(1, 3) ? g->item(1, 3)->text() : QString(), QString()); // no row: empty, no error
        // The code is stored with leading blanks and shown without them.
        QCOMPARE(g->item(2, 0)->text(), QString("2"));
        QCOMPARE(g->item(2, 3)->text().toDouble(), 10.0);
        QCOMPARE(g->item(2, 4)->text().toDouble(), 2.5);
        QCOMPARE(ficha->DtoAnterior2, tv::monedaDe(7.5)); // currency: 7.5 exactly
        QVERIFY(ficha->chkDe("FCC_Sin_OC")->isChecked());
        QVERIFY(!ficha->ChkLiberar->isVisible());
    }

    // When the table cannot be read the card still opens, but the box is left unticked and
    // disabled, so an unknown state cannot be changed by hand.
    void liberacionIlegible() {
        abrir(true);
        company.exec("DROP TABLE MA_CUENTAS_LIBERADAS");
        // The failed read shows an error box; answering Ignore lets the opening go on to its end.
        msgbox::setHandler([](const msgbox::Shown&) { return int(vbIgnore); });
        escribir("110301000001");
        msgbox::clearShown();
        QVERIFY(!ficha->ChkLiberar->isChecked());
        QVERIFY(!ficha->ChkLiberar->isEnabled());
        // The table goes back because init clears it by name before the next test.
        company.exec("CREATE TABLE MA_CUENTAS_LIBERADAS (CUENTA varchar(30) NOT NULL PRIMARY KEY, HASTA datetime NULL, "
                     "USUARIO varchar(30) NULL)");
    }

    // clang-format off
    void disposicionPorModo_data() {
        // Shared with sinBarrasEn1024x768_data, so a row added here also runs the layout check on
        // the small screen.
        QTest::addColumn<bool>("clientes");
        QTest::newRow("customers") << true;
        QTest::newRow("suppliers") << false;
    }
    // clang-format on
    void disposicionPorModo() {
        QFETCH(bool, clientes);
        abrir(clientes);
        FrmMaClientes& f = *ficha;
        QCOMPARE(f.windowTitle(), clientes ? QString("Archivo Maestro de Clientes") : QString("Archivo Maestro de Proveedores"));
        QCOMPARE(f.LblCodigo->text(), clientes ? QString("Cliente") : QString("Proveedor"));
        QCOMPARE(f.SSTab1->isTabVisible(1), !clientes);
        QCOMPARE(f.SSTab1->isTabVisible(5), clientes);
        QCOMPARE(f.SSTab1->isTabVisible(6), clientes);
        QCOMPARE(f.SSTab3->tabText(2), clientes ? QString("Condición de Venta") : QString("Condición de Compra"));
        QCOMPARE(f.VistaCuentas, clientes ? QString("vt_Clientes") : QString("vt_Proveedores"));
        QCOMPARE(f.TipoLista, clientes ? QString("V") : QString("C"));
        // The same box serves both modes: the mode binds it to another column and gives it another
        // look-up table, and the two must change together.
        QCOMPARE(dataField(f.txt(22)), clientes ? QString("IdMotivoVta") : QString("IdMotivoCpra"));
        QCOMPARE(tagControl(f.txt(22)), clientes ? QString("V_TA_MotivoVta") : QString("V_Ta_MotivoCpra"));
        QCOMPARE(f.lblMotivo->text(), clientes ? QString("Motivo Venta") : QString("Motivo Compra"));
        QCOMPARE(f.lblCondCpraVta->text(), clientes ? QString("Condición de Venta") : QString("Cond.Compra"));
        QCOMPARE(f.LblPago->text(), clientes ? QString("Datos Cobranza") : QString("Datos para el Pago"));
        // The negated isHidden is used because isVisible would also be false for a shown widget on
        // a tab that is not current.
        QCOMPARE(!f.FrmVendedores->isHidden(), clientes);
        QCOMPARE(!f.frmObs->isHidden(), !clientes);
        QCOMPARE(!f.ChkLiberar->isHidden(), clientes);
        QCOMPARE(!f.ChkEfc->isHidden(), clientes);
        // One stored column has a different meaning in each mode, so its caption must be set by
        // the mode.
        QCOMPARE(f.chkDe("FCC_Sin_OC")->text(),
                 clientes ? QString("INCLUIR EN REPARTO") : QString("Permite Facturas sin Orden de Compra"));
        QCOMPARE(!f.chkDe("OCCambiaCosto")->isHidden(), !clientes);
        QCOMPARE(!f.chkDe("ExentoIVAServicios")->isHidden(), clientes);
        QCOMPARE(!f.caja("clave")->isHidden(), clientes);
        QCOMPARE(!f.caja("Dto2")->isHidden(), !clientes);
        // The boxes the mode hides leave no hole: every row is full but the last one and one
        // before a box across the row.
        for (auto [caja, porFila] : {std::pair{f.caja("LugarEntrega"), 2}, std::pair{f.caja("IDCOND_Cpra_Vta"), 3}}) {
            const QList<FilaRejilla> filas = filasDeRejilla(caja);
            QVERIFY(!filas.isEmpty());
            for (int r = 0; r < filas.size(); ++r) {
                QVERIFY(!filas[r].oculta);
                const bool llena = filas[r].ancha || filas[r].lugares == porFila;
                // The order of the tests keeps the index in range, since the next row is read just
                // when there is one. With three places per row, counts of 3, 3, 1 pass, 3, 1, 3
                // fail at the second row, and 3, 1 followed by a wide box pass.
                QVERIFY2(llena || r + 1 == filas.size() || filas[r + 1].ancha,
                         qPrintable(QString("row %1 beside %2").arg(r).arg(dataField(caja))));
            }
        }
        QCOMPARE(f.LblMoneda->isHidden(), f.CmbMoneda->isHidden()); // no caption without its box
        QCOMPARE(f.CmbConcepto->count(), 12);
        // Opening a mode sets its own title in the session and leaves the other one empty.
        QCOMPARE(session().gTituloClientes, clientes ? QString("110301") : QString());
        QCOMPARE(session().gTituloProveedores, clientes ? QString() : QString("210101"));
        // The totals are the same in both modes because boxes a mode does not use are hidden, not
        // removed. A box added to the card has to be counted here.
        QCOMPARE(f.txtFields().count(), 75);
        QCOMPARE(f.ChkFields().count(), 11);
    }

    // On a 1024x768 screen the card, in the program's look, needs no scrolling in either mode:
    // its body fits the largest window there (the screen less a window frame) beside its command
    // band and status bar, no tab asks for more (a height for the width counted over all the
    // pages once showed a bar), and a window sized before the mode and the look grows to what the
    // body needs when it first shows.
    // clang-format off
    void sinBarrasEn1024x768_data() { disposicionPorModo_data(); }
    // clang-format on
    void sinBarrasEn1024x768() {
        QFETCH(bool, clientes);
        instalarEstilo();
        abrir(clientes);
        setAplicarEstiloHook({});
        FrmMaClientes& f = *ficha;
        auto* area = f.findChild<QScrollArea*>("AreaFicha");
        QVERIFY(area && area->widget());
        // Sized before the first show and too low on purpose, so that the next check proves the
        // card grows by itself.
        f.resize(1008, 500);
        f.show();
        QVERIFY(f.height() > 500);
        // Leaves 1008 by 728 for the window once the frame is taken off.
        f.resize(QSize(1024, 768) - QSize(16, 40));
        // Lays the window out at once, so the sizes read next belong to the new size and not to
        // the one before.
        f.centralWidget()->layout()->activate();
        // maximumViewportSize is the room with no scroll bars shown, so a bar that is already
        // there does not shrink the room it is judged by.
        const QSize cuerpo = area->widget()->minimumSizeHint(), lugar = area->maximumViewportSize();
        QVERIFY2(
            cuerpo.width() <= lugar.width() && cuerpo.height() <= lugar.height(),
            qPrintable(
                QString("body %1x%2 in %3x%4").arg(cuerpo.width()).arg(cuerpo.height()).arg(lugar.width()).arg(lugar.height())));
        for (int i = 0; i < f.SSTab1->count(); ++i) {
            if (!f.SSTab1->isTabVisible(i)) continue;
            f.SSTab1->setCurrentIndex(i);
            // The first tab holds a second set of tabs, and each of its pages is visited; the
            // other tabs have a single page to look at.
            for (int j = 0; j < (i == 0 ? f.SSTab3->count() : 1); ++j) {
                if (i == 0) f.SSTab3->setCurrentIndex(j);
                // Scroll bars appear when the pending layout events run, so these must be handled
                // before looking.
                QCoreApplication::processEvents();
                QVERIFY2(!area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible(),
                         qPrintable(QString("tab %1.%2").arg(i).arg(j)));
            }
        }
    }
};
TV_DB_TEST(TstFicha)

#include "tst_ficha.moc"
