// Saving the account card: every kind of save checked against the stored rows, a refused write
// at each table leaving the account exactly as it was, the hand-off to propagation after the
// commit only, the account kind from the code ranges, and the real window saved with F2.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/propagacion.h"
#include "accounts/propagation/propagacioncuentas.h"
#include "support/servicios_grabados.h"
#include "common/text/moneda.h"
#include "common/config_fixture.h"
#include "controls/toolbar/utillum.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"
#include "ui/rtf/lectorrtf.h"
#include "support/negarescrituras.h"
#include "support/tvtest.h"
#include "common/business/cuit.h"
#include "support/ficha_fixture.h"
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

using namespace tv;

namespace {

// Records, with each call, whether a transaction was still open.
class PropagacionVista : public tvtest::PropagacionGrabada {
public:
    // One entry for each ActualizaGEmpresas call, in call order, so the list lines up with the
    // calls recorded by the base class. A 0 means the call came with no transaction open on the
    // company connection.
    QList<int> niveles;
    // The level is read before delegating, so it is the one in force when the card made the call.
    // The recording itself stays with the base class, which keeps llamadas() complete.
    bool ActualizaGEmpresas(const QString& t, int op, const QStringList& k) override {
        niveles << session().gDB->gCnn().transactionLevel();
        return PropagacionGrabada::ActualizaGEmpresas(t, op, k);
    }
};

// Sets the text of a grid cell, creating the item first because item() returns null for a cell
// never filled. The grid takes ownership of the new item. The row must already exist: setItem
// ignores a cell outside the grid, and the next line would then go through a null pointer. That is
// why a test adding a line calls setRowCount first.
void celda(QTableWidget* g, int f, int c, const QString& t) {
    if (!g->item(f, c)) g->setItem(f, c, new QTableWidgetItem);
    g->item(f, c)->setText(t);
}

} // namespace

class TstGrabar : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Lives as long as the test object, so its folder is shared by the tests and is removed with
    // the object. init hands its path to the card as RutaImagenes.
    QTemporaryDir imagenes;
    tvtest::FichaPrueba ficha;
    // Not owned here: init passes the object to instalarPropagacionFicha and keeps this pointer to
    // read the calls. It is null in the test that installs the real propagation instead.
    PropagacionVista* propagacion = nullptr;

    // True opens the customers' card and false the suppliers' one, which also decides the prefix
    // the code box returns to after a save: 110301 or 210101.
    FrmMaClientes& abrir(bool clientes) {
        ficha.abrir(clientes);
        return *ficha;
    }
    void escribir(const QString& codigo) { ficha.escribir(codigo); }
    // Sets the text directly in the box of the given field, without keystrokes. That lets
    // nulEnUnaCajaSeRechaza put in a text that the same box refuses when it is inserted.
    void poner(const char* campo, const QString& v) { setTextoControl(ficha->caja(campo), v); }
    // One value as trimmed text. The trimming hides the leading blanks of padded codes, so a check
    // on the stored form has to read company.scalar itself.
    QString uno(const QString& sql) { return company.scalar(sql).toString().trimmed(); }
    // Turns each row into one string, its columns in query order and joined by a bar, so whole
    // results compare as a QStringList. An SQL null prints as NULL and stays distinct from an
    // empty text.
    QStringList filas(const QString& sql) {
        QStringList out;
        for (const auto& r : company.rows(sql)) {
            QStringList c;
            for (const QVariant& v : r) {
                // Numbers print alike on both backends.
                bool ok = false;
                const double d = v.toString().toDouble(&ok);
                // Booleans are handled before the rest because their text is "true" or "false",
                // which does not convert to a number. They print as 1 or 0, the same as a backend
                // that returns the flag as an integer.
                if (v.typeId() == QMetaType::Bool) {
                    c << QString::number(v.toBool() ? 1 : 0);
                    continue;
                }
                // Numeric types go through QString::number, so 12.50 and 12.5 both print 12.5. It
                // keeps six significant digits, so an expected value needing more would come out
                // rounded. Text columns stay text even when they look like numbers, but lose their
                // outer blanks: the code '   1' prints as 1.
                c << (v.isNull()                               ? QString("NULL")
                      : ok && v.typeId() != QMetaType::QString ? QString::number(d)
                                                               : v.toString().trimmed());
            }
            out << c.join('|');
        }
        return out;
    }
    // Every row of the account in every table the save writes.
    QStringList volcado(const QString& c) {
        QStringList d;
        const QString w = "'" + c + "'";
        // Tables that may hold several rows for an account are ordered, so two dumps differ only
        // when the data does. V_MV_CPTEACCIONES is counted whole, without a filter by account, so
        // a single row left behind by a refused save shows up.
        for (const QString& q :
             {"SELECT * FROM MA_CUENTAS WHERE CODIGO = " + w, "SELECT * FROM MA_CUENTASADIC WHERE CODIGO = " + w,
              "SELECT * FROM MA_CUENTASSUC WHERE CODIGO = " + w, "SELECT * FROM MA_CUENTASOBS WHERE codigo = " + w,
              "SELECT * FROM C_PROVEEDORES_CCOMPRA WHERE IDPROVEEDOR = " + w + " ORDER BY IDCOND_CPRA_VTA",
              "SELECT * FROM MA_CUENTAS_USUARIOS WHERE CUENTA = " + w + " ORDER BY GRUPOUSER",
              "SELECT * FROM MA_CUENTAS_AUTOCPTES WHERE CUENTA = " + w,
              "SELECT * FROM MA_CUENTAS_AUTOCPTESDET WHERE CUENTA = " + w + " ORDER BY Id",
              QString("SELECT COUNT(*) FROM V_MV_CPTEACCIONES"), "SELECT * FROM MA_CLAVEPIN WHERE Cuenta = " + w,
              "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'AUTOEFC_" + c + "'",
              "SELECT * FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE CUENTA = " + w + " ORDER BY Id"})
            d << q << filas(q);
        return d;
    }
    // Saves as the clerk would, with the boxes the card requires filled where a case leaves them
    // empty (a tax number of its own per account, with its check digit).
    void grabar() {
        // Fills a box only if the card has it and it is blank, so neither what a case typed nor
        // what was loaded is replaced. A case that set CALLE to Belgrano still saves Belgrano, not
        // Mitre.
        auto completar = [&](const char* campo, const QString& v) {
            if (QWidget* w = ficha->caja(campo); w && textoControl(w).trimmed().isEmpty()) setTextoControl(w, v);
        };
        completar("CALLE", "Mitre");
        completar("LOCALIDAD", "Lanus");
        // Province and country use the stored code form, three blanks and the digit, matching the
        // rows init puts in TA_ESTADOS and TA_PAISES.
        completar("PROVINCIA", "   1");
        completar("PAIS", "   1");
        const QString codigo = ficha->texto(0).trimmed();
        // Builds the number from 20, the last eight characters of the account code and a check
        // digit found by trying 0 to 9. For 110301000050 the candidates are 2001000050 followed by
        // each digit. Taking it from the code keeps two test accounts with different endings from
        // sharing a number. If no digit passes, the box stays as it was.
        for (int d = 0; d <= 9; ++d) {
            const QString cuit = "20" + codigo.right(8) + QString::number(d);
            if (CuitValido(cuit)) {
                completar("NUMERO_DOCUMENTO", cuit);
                break;
            }
        }
        // Goes through the toolbar handler, as a click would, so validation and the clearing of
        // the card take part. The outcome is not returned: callers read ErrorValidacion and the
        // messages shown.
        ficha->UtilLum1_click("GRABAR");
    }
    // A trigger that refuses every write to the table.
    void negar(const QString& tabla, bool activo) {
        db::Connection& c = session().gDB->gCnn();
        // A failure here is recorded, but QVERIFY2 returns only from this helper, so the calling
        // test carries on. The error list is checked for being empty before its first entry is
        // read.
        QVERIFY2(tvtest::negarEscrituras(c, tabla, activo),
                 qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
    }

private slots:
    // Runs before each test function and each data row, so every case starts from the same rows
    // whatever the previous one saved.
    void init() {
        QVERIFY(company.open());
        // The logged user ends up in stored data: the release case expects ADMIN in the Usuario
        // column of MA_CLAVEPIN.
        session().gUsuarioLogeado = "ADMIN";
        // Emptied before any seeding, since the settings and accounts below go into these same
        // tables. The article and price tables are not in the list; the tests that use them clear
        // them on their own.
        company.clear({"TA_CONFIGURACION",
                       "TA_PAISES",
                       "TA_ESTADOS",
                       "MA_CUENTAS",
                       "MA_CUENTASADIC",
                       "MA_CUENTASSUC",
                       "MA_CUENTASOBS",
                       "MA_CUENTAS_AUTOCPTES",
                       "MA_CUENTAS_AUTOCPTESDET",
                       "C_PROVEEDORES_CCOMPRA",
                       "V_TA_CPRA_VTA",
                       "VT_TA_CPTE",
                       "MA_CUENTAS_LIBERADAS",
                       "TA_USUARIOS",
                       "MA_CUENTAS_USUARIOS",
                       "MA_CLAVEPIN",
                       "MA_CUENTAS_ARCHIVOS_RELACIONADOS",
                       "V_MV_CPTEACCIONES",
                       "TA_RANGOS_DATOS_ADIC",
                       "TA_VISTAS"});
        company.digitosPlan();
        // The two titles are the code prefixes that tell customers from suppliers. They decide the
        // kind of an account when no range does, and are what the code box shows again after a
        // save.
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        company.cfg("FacturaAutomatica", "SI");
        company.cfg("UsaSucursalCliente", "SI");
        company.cfg("RutaImagenes", imagenes.path() + "/");
        // Two customers and a supplier. Beta SRL has no row in the notes, invoicing or documents
        // tables, which makes it the account for cases where something is created for the first
        // time or must not be created.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000001', 'Alfa SA', 'CL'), "
                     "('110301000002', 'Beta SRL', 'CL'), ('210101000005', 'Proveedor Uno', 'PR')");
        // The boxes the card requires before a save: street, town, province and country.
        company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('   1', 'Argentina')");
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, IdPais) VALUES ('   1', 'Buenos Aires', '   1')");
        // Three values here matter later: the asterisk in front of Alfa's remarks, the null
        // remarks of Beta, and the supplier's second discount of 7.5, which takes part in the cost
        // worked out when repricing.
        company.exec(
            "INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD, PROVINCIA, PAIS, NUMERO_DOCUMENTO, OBSERVACIONES, Dto2) VALUES "
            "('110301000001', 'Mitre', 'Lanus', '   1', '   1', '20301000015', '*Ver horario', 0), "
            "('110301000002', 'Sarmiento', 'Lanus', '   1', '   1', '20301000023', NULL, 0), "
            "('210101000005', 'Alsina', 'Lanus', '   1', '   1', '30210100055', NULL, 7.5)");
        company.exec("INSERT INTO MA_CUENTASOBS (codigo, Sucursal, NOTA, concepto, situacionib, convenio) VALUES "
                     "('110301000001', 0, 'nota', '03', '00', '1'), ('210101000005', 0, 'vieja', '01', '02', '0')");
        company.exec("INSERT INTO VT_TA_CPTE (CODIGO, Descripcion) VALUES ('FC', 'Factura'), ('RM', 'Remito')");
        company.exec("INSERT INTO MA_CUENTAS_AUTOCPTES (CUENTA, SUCURSALCUENTA, TC, CONCEPTO, PERIODICIDAD, ACTIVO) "
                     "VALUES ('110301000001', 0, 'RM', 'Abono', 'Trimestral', 1)");
        // IMPORTEOLD and FECHACAMBIO are filled in so that a test can tell a line updated in
        // place, which keeps both, from one deleted and inserted again, which would lose them.
        company.exec(
            "INSERT INTO MA_CUENTAS_AUTOCPTESDET (CUENTA, SUCURSALCUENTA, DETALLE, IMPORTE, NroUltimaCuota, Cuotas, IMPORTEOLD, "
            "FECHACAMBIO) VALUES ('110301000001', 0, 'Abono', 1500, 1, 12, 1000, '2024-03-01')");
        company.exec("INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, Descripcion, CantidadDias, HABILITADOPARA) VALUES "
                     "('   1', 'Contado', 0, ''), ('   2', 'A 30 dias', 30, 'C')");
        // The supplier starts with a discount for the second condition alone, so the conditions
        // case covers both a row to add and a row to change.
        company.exec(
            "INSERT INTO C_PROVEEDORES_CCOMPRA (IDPROVEEDOR, IDCOND_CPRA_VTA, PORDTO1) VALUES ('210101000005', '   2', 10)");
        // Groups are attached to prefixes, not to full codes. A new 110301000060 falls under 1103
        // and 110301 but not under 2101, so it should receive VENTAS and ADMIN and not OTRO.
        company.exec("INSERT INTO MA_CUENTAS_USUARIOS (GRUPOUSER, CUENTA) VALUES ('VENTAS', '1103'), ('ADMIN', '110301'), "
                     "('OTRO', '2101')");
        // Two ordinary documents and one marked as the contract. The card's list is expected to
        // show two of the three, while a save must leave the contract in place.
        company.exec("INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, OBSERVACIONES, ESCONTRATO) VALUES "
                     "('110301000001', '/docs/a.pdf', 'uno', 0), ('110301000001', '/docs/b.pdf', 'dos', 0), "
                     "('110301000001', '/docs/contrato.docx', NULL, 1)");
        auto p = std::make_unique<PropagacionVista>();
        // The raw pointer is taken before the move, because p is null afterwards.
        propagacion = p.get();
        instalarPropagacionFicha(std::move(p));
        msgbox::stopScripting();
        // Every message is answered with the default button of its style, so no test stops at a
        // dialog waiting for a click. Tests needing another answer script it themselves.
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
    }
    void cleanup() {
        // The card is closed before the recorder is uninstalled, so no open card is left that
        // could still call it. QtTest also runs this after a failed test.
        ficha.cerrar();
        instalarPropagacionFicha(nullptr);
        msgbox::stopScripting();
    }

    // clang-format off
    void casosDeGrabacion_data() {
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QString>("codigo");
        // The edit runs once the card has loaded the account and before the save. It takes the
        // test object as a parameter, since the data function builds it before any card is open.
        QTest::addColumn<std::function<void(TstGrabar*)>>("editar");
        QTest::addColumn<QString>("consulta");
        // Rows in the form filas gives: trimmed columns joined by a bar, with NULL for a null.
        QTest::addColumn<QStringList>("esperado");
        using F = std::function<void(TstGrabar*)>;
        // Only the name is typed; the rest comes from the card or from the blanks grabar fills.
        // Read in column order, the expected row is kind CL, not a title, asks for a due date, in
        // the sales VAT book and not in the purchases one, then IVA, Clase and the country code '
        // 1' trimmed.
        QTest::newRow("new customer with its defaults")
            << true << "110301000050" << F([](TstGrabar* t) { t->poner("Razon_Social", "Nuevo SA"); })
            << "SELECT C.DESCRIPCION, C.TipoVista, C.Titulo, C.PideVencimiento, C.Libro_IVA_Ventas, C.Libro_IVA_Compras, A.IVA, "
               "A.Clase, A.PAIS FROM MA_CUENTAS C JOIN MA_CUENTASADIC A ON A.CODIGO = C.CODIGO WHERE C.CODIGO = '110301000050'"
            << QStringList{"Nuevo SA|CL|0|1|1|0|1|1|1"};
        // Changing the street alone rewrites the row that also holds the remarks, so the asterisk
        // in front of them must survive being loaded and saved again.
        QTest::newRow("changed customer keeps its mark and main row")
            << true << "110301000001" << F([](TstGrabar* t) { t->poner("CALLE", "Belgrano"); })
            << "SELECT A.CALLE, A.OBSERVACIONES, C.TipoVista, C.Dada_De_Baja FROM MA_CUENTAS C JOIN MA_CUENTASADIC A "
               "ON A.CODIGO = C.CODIGO WHERE C.CODIGO = '110301000001'"
            << QStringList{"Belgrano|*Ver horario|CL|0"};
        QTest::newRow("branch row, main account untouched")
            << true << "110301000002" << F([](TstGrabar* t) {
                   t->ficha->TxtSucursal->setText("2");
                   // setText does not validate the box, so the check that would follow leaving it
                   // is called directly. From then on the name typed belongs to branch 2: it must
                   // land in MA_CUENTASSUC, with Beta SRL still in MA_CUENTAS.
                   t->ficha->CampoValida(t->ficha->TxtSucursal);
                   t->poner("Razon_Social", "Beta Sucursal");
               })
            << "SELECT S.SUCURSAL, S.Razon_Social, C.DESCRIPCION FROM MA_CUENTASSUC S JOIN MA_CUENTAS C ON C.CODIGO = S.CODIGO "
               "WHERE S.CODIGO = '110301000002'"
            << QStringList{"2|Beta Sucursal|Beta SRL"};
        QTest::newRow("supplier conditions") << false << "210101000005" << F([](TstGrabar* t) {
            // Grid columns 3 and 4 hold the first and second discount, and rows 1 and 2 the two
            // conditions. Condition 1 had no stored row and gets 5 with the blank second discount
            // saved as 0. The values 12,5 and 2.25 show that comma and point are both read as the
            // decimal mark.
            celda(t->ficha->MSFlexGrid1, 1, 3, "5");
            celda(t->ficha->MSFlexGrid1, 2, 3, "12,5");
            celda(t->ficha->MSFlexGrid1, 2, 4, "2.25");
        }) << "SELECT IDCOND_CPRA_VTA, PORDTO1, PORDTO2 FROM C_PROVEEDORES_CCOMPRA ORDER BY IDCOND_CPRA_VTA"
           << QStringList{"1|5|0", "2|12.5|2.25"};
        QTest::newRow("new account inherits the groups of its prefixes")
            << true << "110301000060" << F([](TstGrabar* t) { t->poner("Razon_Social", "Con grupos"); })
            << "SELECT GRUPOUSER FROM MA_CUENTAS_USUARIOS WHERE CUENTA = '110301000060' ORDER BY GRUPOUSER"
            << QStringList{"ADMIN", "VENTAS"};
        // The count proves that the existing note was replaced, not joined by a second row. What
        // the note says after the round trip is checked in notaConAcentosSeLeeIgual.
        QTest::newRow("supplier note with accents and apostrophes")
            << false << "210101000005" << F([](TstGrabar* t) { t->ficha->RtxtObsNota->setPlainText(QString::fromUtf8("Señor O'Brien")); })
            << "SELECT COUNT(*) FROM MA_CUENTASOBS WHERE codigo = '210101000005'" << QStringList{"1"};
        QTest::newRow("invoicing line changed in place, one added")
            << true << "110301000001" << F([](TstGrabar* t) {
                   celda(t->ficha->MSFlexGrid3, 1, 1, "1600");
                   // The row has to be there before celda can create items in it. The expected
                   // rows then show the first line at 1600 with its IMPORTEOLD of 1000 and its
                   // date untouched, while the added line has neither.
                   t->ficha->MSFlexGrid3->setRowCount(3);
                   for (int c = 0; c < 4; ++c) celda(t->ficha->MSFlexGrid3, 2, c, QStringList{"Extra", "10", "0", "1"}[c]);
               })
            << "SELECT DETALLE, IMPORTE, IMPORTEOLD, FECHACAMBIO IS NOT NULL FROM MA_CUENTAS_AUTOCPTESDET ORDER BY Id"
            << QStringList{"Abono|1600|1000|1", "Extra|10|NULL|0"};
        // An emptied date must reach the table as a null, not as an empty text or a zero date, and
        // the concept and voucher type of the same row must not be lost with it.
        QTest::newRow("empty last movement is null, header kept")
            << true << "110301000001" << F([](TstGrabar* t) { t->ficha->TxtUltimoMov->clear(); })
            << "SELECT CONCEPTO, TC, FechaUltMov FROM MA_CUENTAS_AUTOCPTES" << QStringList{"Abono|RM|NULL"};
        // The account has no invoicing row and the edit touches nothing about invoicing, so an
        // ordinary save must not leave a header behind.
        QTest::newRow("customer never set up gets no invoicing header")
            << true << "110301000002" << F([](TstGrabar* t) { t->poner("CALLE", "Otra"); })
            << "SELECT COUNT(*) FROM MA_CUENTAS_AUTOCPTES WHERE CUENTA = '110301000002'" << QStringList{"0"};
        // A release is open while its Fecha is null, hence the 1 in the third column.
        // propagacionEnOrdenTrasElCommit closes one and expects the date filled in.
        QTest::newRow("release granted") << true << "110301000002" << F([](TstGrabar* t) { t->ficha->ChkLiberar->setChecked(true); })
                                         << "SELECT Cuenta, Motivo, Fecha IS NULL, Usuario FROM MA_CLAVEPIN"
                                         << QStringList{"110301000002|10|1|ADMIN"};
        QTest::newRow("documents read: removed and added by difference")
            << true << "110301000001" << F([](TstGrabar* t) {
                   t->ficha->SSTab1->setCurrentIndex(3);
                   // The handler is called directly so that the documents are read from the table
                   // before the edit touches the list. The comparison that follows confirms two
                   // were listed, leaving out the contract.
                   t->ficha->SSTab1_Click();
                   QCOMPARE(t->ficha->ListView1->topLevelItemCount(), 2);
                   // A document is removed by emptying its path, not by taking the entry out of
                   // the list. The expected rows show that entry 1 was /docs/a.pdf. The one added
                   // has an apostrophe in its path, which the save must quote.
                   t->ficha->ArchivosRelacionados[1].Ruta.clear();
                   t->ficha->ArchivosRelacionados << ArchivoRelacionado{"/docs/c'd.txt", "tres", QVariant()};
               })
            << "SELECT RUTA_ARCHIVO, OBSERVACIONES, ESCONTRATO FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS ORDER BY RUTA_ARCHIVO"
            << QStringList{"/docs/b.pdf|dos|0", "/docs/c'd.txt|tres|0", "/docs/contrato.docx|NULL|1"};
        // The tab is never opened, so the list in memory does not stand for what is stored.
        // Working out the difference against it anyway would delete all three rows.
        QTest::newRow("documents never read are left as they are")
            << true << "110301000001" << F([](TstGrabar* t) { t->poner("CALLE", "Belgrano"); })
            << "SELECT COUNT(*) FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS" << QStringList{"3"};
        QTest::newRow("automatic-invoicing setting only when changed")
            << true << "110301000002" << F([](TstGrabar* t) { t->ficha->ChkEfc->setChecked(true); })
            << "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'AUTOEFC_110301000002'" << QStringList{"1"};
    }
    // clang-format on
    void casosDeGrabacion() {
        QFETCH(bool, clientes);
        QFETCH(QString, codigo);
        QFETCH(std::function<void(TstGrabar*)>, editar);
        QFETCH(QString, consulta);
        QFETCH(QStringList, esperado);
        abrir(clientes);
        escribir(codigo);
        // The code typed must have put the card into adding or changing an account. Without this
        // check a case could edit a card that loaded nothing and fail later for an unclear reason.
        QVERIFY(ficha->ModoAlta || ficha->ModoModificacion);
        editar(this);
        // Every successful save must add at least one row to V_MV_CPTEACCIONES, so the count is
        // taken just before saving and compared afterwards.
        const long long antes = company.scalar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES").toLongLong();
        grabar();
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(msgbox::shown().isEmpty() ? QString() : msgbox::shown().last().prompt));
        QCOMPARE(filas(consulta), esperado);
        QVERIFY(company.scalar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES").toLongLong() > antes);
        // Just one of the two pieces is non-empty: a customers' card gives 110301 plus nothing, a
        // suppliers' card nothing plus 210101.
        QCOMPARE(ficha->texto(0), QString("110301").left(clientes ? 6 : 0) + QString("210101").left(clientes ? 0 : 6)); // cleared
    }

    // A free text is stored as typed, trimmed (a prefix search finds it, other readers print it
    // as is); a box of a code table keeps the code form with its leading blanks.
    // clang-format off
    void formaGuardadaDeTextosYCodigos_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tipeado");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("prefijo");
        // The leading blank is typed on purpose. Stored as typed it would defeat the search for
        // (011) 4%, which is how a stray blank would be noticed in practice.
        QTest::newRow("phone") << "TELEFONO" << " (011) 4444-5555 " << "(011) 4444-5555" << "(011) 4%";
        QTest::newRow("postal code") << "CPOSTAL" << "1425" << "1425" << "14%";
        QTest::newRow("street number") << "NUMERO" << "12" << "12" << "1%";
        QTest::newRow("mail") << "MAIL" << "ventas@alfa.com.ar " << "ventas@alfa.com.ar" << "ventas@%";
        // The opposite rule holds for a code: 1 is stored as '   1', so the prefix to search for
        // carries the blanks too.
        QTest::newRow("province code") << "PROVINCIA" << "1" << "   1" << "   1%";
    }
    // clang-format on
    void formaGuardadaDeTextosYCodigos() {
        QFETCH(QString, campo);
        QFETCH(QString, tipeado);
        QFETCH(QString, guardado);
        QFETCH(QString, prefijo);
        abrir(true);
        escribir("110301000002");
        poner(qPrintable(campo), tipeado);
        grabar();
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(msgbox::shown().isEmpty() ? QString() : msgbox::shown().last().prompt));
        // Read with company.scalar and not with uno, whose trimming would make 1 and '   1' look
        // the same.
        QCOMPARE(company.scalar("SELECT " + campo + " FROM MA_CUENTASADIC WHERE CODIGO = '110301000002'").toString(), guardado);
        QCOMPARE(uno("SELECT CODIGO FROM MA_CUENTASADIC WHERE CODIGO = '110301000002' AND " + campo + " LIKE '" + prefijo + "'"),
                 QString("110301000002"));
        // Read back into the card as it was typed.
        escribir("110301000002");
        // The expected text is trimmed because the card shows a code without its padding: '   1'
        // in the table is 1 in the box.
        QCOMPARE(textoControl(ficha->caja(qPrintable(campo))), guardado.trimmed());
    }

    // Every box takes no more than its column holds; Observaciones, a box of several lines, too.
    // When the mark that shows it in the vouchers makes it too long, the save says which field.
    void cajasDelLargoDeSuColumna() {
        abrir(true);
        escribir("110301000002");
        // Counts the boxes compared, so the loops cannot pass by matching nothing. The test asks
        // for more than 20 further down.
        int vistas = 0;
        for (const db::ColumnInfo& c : session().gDB->gCnn().columns("MA_CUENTASADIC")) {
            // Leaves out columns that are not text and those whose declared size is missing or
            // over 50000, which set no practical limit for a box.
            if (!DB_Dll::ADOText(c.type) || c.definedSize <= 0 || c.definedSize > 50000) continue;
            // Kept in a local so that the collection outlives the loop over its elements.
            const ArregloControles cajas = ficha->txtFields();
            for (QWidget* w : cajas.elementos()) {
                if (dataField(w).compare(c.name, Qt::CaseInsensitive) != 0) continue;
                QVERIFY2(maxLength(w) == c.definedSize,
                         qPrintable(QString("%1: %2 for %3").arg(c.name).arg(maxLength(w)).arg(c.definedSize)));
                ++vistas;
            }
        }
        QVERIFY(vistas > 20);
        // A QPlainTextEdit has no maximum length of its own, unlike a QLineEdit, so the limit on
        // this box depends on the card's own code and is tried by pasting and by typing.
        auto* obs = qobject_cast<QPlainTextEdit*>(ficha->caja("OBSERVACIONES"));
        QVERIFY(obs);
        obs->setFocus();
        obs->insertPlainText(QString(300, 'x'));
        QCOMPARE(obs->toPlainText(), QString(50, 'x'));
        // Typing at the start of a full box tells refusal apart from cutting: if the text were cut
        // at the end instead, it would begin with ab and lose two x.
        obs->moveCursor(QTextCursor::Start);
        QTest::keyClicks(obs, "ab");
        QCOMPARE(obs->toPlainText(), QString(50, 'x')); // full: what is typed is refused
        // The box is full at 50, so the mark added on saving takes the text past what the column
        // holds. The box cannot catch this, since the mark is not part of what was typed.
        ficha->ChkVerEnCpte->setChecked(true);
        msgbox::clearShown();
        grabar();
        QVERIFY(ficha->ErrorValidacion || !msgbox::shown().isEmpty());
        QVERIFY(!msgbox::shown().isEmpty());
        // Named by its caption, with what it takes.
        QVERIFY2(msgbox::shown().last().prompt.contains(QString::fromUtf8("«Observaciones»")) &&
                     msgbox::shown().last().prompt.contains("hasta 50 caracteres"),
                 qPrintable(msgbox::shown().last().prompt));
        QCOMPARE(obs->toPlainText(), QString(50, 'x')); // the card keeps what was typed
        // The remarks were null in the seeded row, so a null here means that not even a shortened
        // text was written.
        QVERIFY(isNullValue(company.scalar("SELECT OBSERVACIONES FROM MA_CUENTASADIC WHERE CODIGO = '110301000002'")));
    }

    // A NUL is refused by the box as it is typed or pasted; one that reaches the save all the
    // same is refused there with its own message, and nothing is written.
    void nulEnUnaCajaSeRechaza() {
        abrir(true);
        escribir("110301000002");
        auto* contacto = qobject_cast<QLineEdit*>(ficha->caja("CONTACTO"));
        QVERIFY(contacto);
        // The NUL is added as a QChar because a C string literal would end at it. The insertion is
        // refused whole: the box stays empty and does not keep Ana.
        contacto->insert(QString("Ana") + QChar(0) + "Paz");
        QCOMPARE(contacto->text(), QString());
        // Setting the text directly gets past the refusal above, which is how the check made by
        // the save itself is reached.
        poner("CONTACTO", QString("Ana") + QChar(0) + "Paz");
        msgbox::clearShown();
        grabar();
        QVERIFY(!msgbox::shown().isEmpty());
        QVERIFY2(msgbox::shown().last().prompt.contains("carácter nulo"), qPrintable(msgbox::shown().last().prompt));
        QVERIFY(isNullValue(company.scalar("SELECT CONTACTO FROM MA_CUENTASADIC WHERE CODIGO = '110301000002'")));
    }

    void notaConAcentosSeLeeIgual() {
        abrir(false);
        escribir("210101000005");
        // Each odd character tries something different: braces and the backslash are RTF syntax,
        // the accented letter and the euro sign are outside ASCII, and the apostrophe has to get
        // through the SQL text.
        ficha->RtxtObsNota->setPlainText(QString::fromUtf8("Señor O'Brien {pago} \\ 50€"));
        grabar();
        QVERIFY(!ficha->ErrorValidacion);
        QTextDocument doc;
        // The stored note is RTF, so it is parsed back into a document and compared as plain text.
        // Comparing the raw column would tie the test to one way of writing the escapes.
        QVERIFY(LeerRtf(company.scalar("SELECT NOTA FROM MA_CUENTASOBS WHERE codigo = '210101000005'").toString(), doc));
        QCOMPARE(doc.toPlainText(), QString::fromUtf8("Señor O'Brien {pago} \\ 50€"));
    }

    void borrado() {
        abrir(true);
        escribir("110301000002");
        // Answering No must leave both the row and the card as they were, with the code still in
        // its box.
        msgbox::scriptAnswers({vbNo});
        ficha->UtilLum1_click("BORRAR");
        QCOMPARE(uno("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '110301000002' AND Dada_De_Baja = 1"), QString("0"));
        QCOMPARE(ficha->texto(0), QString("110301000002"));
        msgbox::scriptAnswers({vbYes});
        ficha->UtilLum1_click("BORRAR");
        // Deleting an account marks Dada_De_Baja and keeps the row. That is why the hand-off
        // expected below carries operation 2, the one used for a change, and not a removal. The
        // key arrives already quoted for SQL.
        QCOMPARE(uno("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '110301000002' AND Dada_De_Baja = 1"), QString("1"));
        QCOMPARE(ficha->texto(0), QString("110301"));
        QCOMPARE(propagacion->llamadas(),
                 (QList<LlamadaPropagacion>{{"ActualizaGEmpresas", "MA_CUENTAS", 2, {"'110301000002'"}}}));

        // A code never saved: the card is only cleared, nothing is written or handed on.
        propagacion->olvidarLlamadas();
        escribir("110301000070");
        // The whole table is counted, so a row inserted for the unknown code would show as well as
        // one removed.
        const long long cuentas = company.scalar("SELECT COUNT(*) FROM MA_CUENTAS").toLongLong();
        msgbox::scriptAnswers({vbYes});
        ficha->UtilLum1_click("BORRAR");
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM MA_CUENTAS").toLongLong(), cuentas);
        QVERIFY(propagacion->llamadas().isEmpty());
        QCOMPARE(ficha->texto(0), QString("110301"));
    }

    void imagenGuardadaYQuitada() {
        const QString origen = imagenes.filePath("origen.png");
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(origen));
        abrir(true);
        escribir("110301000001");
        poner("RutaImagen", origen);
        grabar();
        QVERIFY(!ficha->ErrorValidacion);
        // The picture is kept under the account code with a jpg extension, although the source is
        // a png with another name.
        const QString guardada = ficha->CarpetaImagenes + "/110301000001.jpg";
        // The folder may come with backslashes, so they are turned into slashes before asking the
        // file system. A copy is converted because replace changes the string it is called on.
        QVERIFY2(QFileInfo::exists(QString(guardada).replace('\\', '/')), qPrintable(guardada));
        escribir("110301000001");
        // An empty path is the order to remove the picture: the save must delete the file, not
        // merely forget its name.
        poner("RutaImagen", "");
        grabar();
        QVERIFY(!QFileInfo::exists(QString(guardada).replace('\\', '/')));
    }

    // Any write refused leaves the account's rows exactly as they were, hands nothing on, and the
    // card keeps what was typed. The clerk changes something in every table, so that each one is
    // written (the save writes only what changed, and its lock writes nothing).
    // clang-format off
    void fallaEnCadaPasoNoDejaNada_data() {
        QTest::addColumn<QString>("tabla");
        // One case for each table written by this edit. With the first the save fails at the main
        // record, and with the others some of its writes may already have gone through and must be
        // undone.
        for (const char* t : {"MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS", "MA_CUENTAS_AUTOCPTES", "MA_CUENTAS_AUTOCPTESDET",
                              "V_MV_CPTEACCIONES", "MA_CLAVEPIN", "TA_CONFIGURACION", "MA_CUENTAS_ARCHIVOS_RELACIONADOS"})
            QTest::newRow(t) << QString(t);
    }
    // clang-format on
    void fallaEnCadaPasoNoDejaNada() {
        QFETCH(QString, tabla);
        abrir(true);
        escribir("110301000001");
        // Taken before the edits and before the table starts refusing, so it is the state a failed
        // save has to come back to.
        const QStringList antes = volcado("110301000001");
        poner("Razon_Social", "Razon cambiada"); // the main record
        poner("CALLE", "Belgrano");
        ficha->Opt01->setChecked(true); // gross-income situation
        // This edit changes the invoicing header and the cell below its detail line. The two check
        // boxes then bring in the AUTOEFC_ setting and the release, so that each of those tables
        // has something to write.
        ficha->findChild<QLineEdit*>("txtConcepto")->setText("Abono nuevo");
        celda(ficha->MSFlexGrid3, 1, 1, "1600");
        ficha->ChkEfc->setChecked(true);
        ficha->ChkLiberar->setChecked(true);
        ficha->SSTab1->setCurrentIndex(3);
        // The documents have to be read before one is added, because a list never read is not
        // saved.
        ficha->SSTab1_Click();
        ficha->ArchivosRelacionados << ArchivoRelacionado{"/docs/nuevo.txt", "", QVariant()};
        negar(tabla, true);
        msgbox::clearShown();
        grabar();
        // Lifted right after the attempt, before any check can end the test, so a failed
        // comparison does not leave the table refusing writes for the cases that follow.
        negar(tabla, false);
        QVERIFY(ficha->ErrorValidacion);
        QVERIFY(!msgbox::shown().isEmpty());
        // Compares every listed table, not just the one that refused, which is what shows that the
        // writes made before the failure were undone.
        QCOMPARE(volcado("110301000001"), antes);
        QVERIFY(propagacion->llamadas().isEmpty());
        QCOMPARE(textoControl(ficha->caja("CALLE")), QString("Belgrano"));
        QCOMPARE(ficha->texto(0), QString("110301000001"));
        // The same save goes through once the table takes writes again.
        grabar();
        QVERIFY(!ficha->ErrorValidacion);
        QCOMPARE(uno("SELECT CALLE FROM MA_CUENTASADIC WHERE CODIGO = '110301000001'"), QString("Belgrano"));
    }

    // Only an existing supplier saved with other discounts than it was loaded with is repriced.
    // clang-format off
    void reprecioDelProveedor_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("reprecia");
        QTest::newRow("existing, discounts unchanged") << "210101000005" << "CALLE" << "Mitre" << false;
        // The supplier is loaded with 7.5 in the second discount. Changing the third alone must
        // count as a change, so the comparison has to cover more than the first one.
        QTest::newRow("existing, only d3 changed") << "210101000005" << "Dto3" << "4" << true;
        QTest::newRow("existing, d1 changed") << "210101000005" << "dto1" << "2.5" << true;
        // A new supplier was loaded with no discounts, so any value typed differs from that. It
        // still must not be repriced: being new rules it out.
        QTest::newRow("new supplier with discounts") << "210101000077" << "dto1" << "10" << false;
    }
    // clang-format on
    void reprecioDelProveedor() {
        QFETCH(QString, codigo);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(bool, reprecia);
        abrir(false);
        escribir(codigo);
        poner("Razon_Social", "Proveedor");
        poner(qPrintable(campo), valor);
        propagacion->olvidarLlamadas();
        grabar();
        QVERIFY(!ficha->ErrorValidacion);
        bool llamada = false;
        // Looks for the routine anywhere in the list, since the same save also makes other calls
        // whose number and order are not this test's concern.
        for (const LlamadaPropagacion& l : propagacion->llamadas()) llamada |= l.rutina == "ActualizarCostosProveedor";
        QCOMPARE(llamada, reprecia);
    }

    void propagacionEnOrdenTrasElCommit() {
        abrir(true);
        escribir("110301000060");
        poner("Razon_Social", "Nueva");
        ficha->ChkLiberar->setChecked(true);
        grabar();
        QVERIFY(!ficha->ErrorValidacion);
        // The date comes from the stored release and not from the clock, so a run that crosses
        // midnight does not fail. It is formatted with SQLValue because the keys are handed on as
        // SQL literals.
        const QString hoy = DB_Dll::SQLValue(QVariant(company.scalar("SELECT FechaSolicitud FROM MA_CLAVEPIN").toDate()));
        // The order is part of the check: main record, additional data, one call for each
        // inherited group in alphabetical order, and the release last. Operation 1 goes with rows
        // that are new.
        QCOMPARE(propagacion->llamadas(),
                 (QList<LlamadaPropagacion>{{"ActualizaGEmpresas", "MA_CUENTAS", 1, {"'110301000060'"}},
                                            {"ActualizaGEmpresas", "MA_CUENTASADIC", 1, {"'110301000060'"}},
                                            {"ActualizaGEmpresas", "MA_CUENTAS_USUARIOS", 1, {"'ADMIN'", "'110301000060'"}},
                                            {"ActualizaGEmpresas", "MA_CUENTAS_USUARIOS", 1, {"'VENTAS'", "'110301000060'"}},
                                            {"ActualizaGEmpresas", "MA_CLAVEPIN", 1, {"'110301000060'", "'10'", hoy}}}));
        // Five calls, each at transaction level 0: none was made while the save could still be
        // undone.
        QCOMPARE(propagacion->niveles, QList<int>(5, 0));
        // Withdrawn on the next save: the open release is closed and handed on as a change.
        propagacion->olvidarLlamadas();
        escribir("110301000060");
        QVERIFY(ficha->ChkLiberar->isChecked());
        ficha->ChkLiberar->setChecked(false);
        grabar();
        // Withdrawing a release fills in its Fecha and keeps the row, so it is handed on with
        // operation 2.
        QCOMPARE(uno("SELECT COUNT(*) FROM MA_CLAVEPIN WHERE Fecha IS NOT NULL"), QString("1"));
        QCOMPARE(propagacion->llamadas().last().tabla, QString("MA_CLAVEPIN"));
        QCOMPARE(propagacion->llamadas().last().operacion, 2);
    }

    void validacionRechazaYNoGraba() {
        abrir(true);
        escribir("110301000050");
        // The code is still free at this point, so the card is adding an account. The check made
        // when the code was typed is out of date by the time of the save, which has to look again.
        poner("Razon_Social", "Repetido");
        // Another station takes the code meanwhile.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000050', 'Otro', 'CL')");
        grabar();
        QVERIFY(ficha->ErrorValidacion);
        // The other station's row must be intact, and the name typed must still be on the card for
        // the clerk to use.
        QCOMPARE(uno("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '110301000050'"), QString("Otro"));
        QCOMPARE(ficha->texto(1), QString("Repetido"));
        QVERIFY(propagacion->llamadas().isEmpty());
    }

    // clang-format off
    void tipoDeCuentaPorRangos_data() {
        QTest::addColumn<QString>("rangos");   // desde,hasta,vista;...
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("no ranges: the title decides") << "" << "110301000001" << "CL";
        QTest::newRow("no ranges, supplier title") << "" << "210101000001" << "PR";
        // Bounds compare as text: 100 sorts between 1 and 2 and so is inside, although as a number
        // it is not. In the next case 3 sorts after 2 and is outside, giving an empty kind.
        QTest::newRow("range without view") << "1,2,;" << "100" << "NN";
        QTest::newRow("bounds are texts") << "1,2,;" << "3" << "";
        QTest::newRow("range with a known view") << "5,6,VT_BANCOS;" << "51" << "BC";
        // VT_X has no row in TA_VISTAS, so the range cannot give a kind and the prefix 110301
        // decides: CL.
        QTest::newRow("view not in the views: titles") << "1,2,VT_X;" << "110301000001" << "CL";
        // The code 3 lies in both ranges. The one from 1 to 9 is inserted second and still wins,
        // so the result must not depend on the order of the rows.
        QTest::newRow("smallest lower bound wins") << "2,9,;1,9,VT_BANCOS;" << "3" << "BC";
    }
    // clang-format on
    void tipoDeCuentaPorRangos() {
        QFETCH(QString, rangos);
        QFETCH(QString, codigo);
        QFETCH(QString, tipo);
        company.exec("INSERT INTO TA_VISTAS (NOMBRE, TipoVista) VALUES ('VT_BANCOS', 'BC')");
        // Skipping empty parts makes an empty text insert no range at all and ignores what follows
        // the last semicolon. The inner split keeps empty parts, so 1,2, still yields three
        // pieces, the last being an empty view.
        for (const QString& r : rangos.split(';', Qt::SkipEmptyParts)) {
            const QStringList p = r.split(',');
            company.exec(QString("INSERT INTO TA_RANGOS_DATOS_ADIC ([CUENTA-DESDE], [CUENTA-HASTA], Descripcion, Vista) "
                                 "VALUES ('%1', '%2', 'r', '%3')")
                             .arg(p[0], p[1], p[2]));
        }
        abrir(true);
        QString t;
        ficha->ObtieneVistaRangoVto(codigo, nullptr, nullptr, t);
        QCOMPARE(t, tipo);
    }

    void rangosComoCondicion() {
        // One bound contains an apostrophe. Read from the table it is single, so it has to be
        // doubled again in the condition the card builds, as the expected text shows.
        company.exec("INSERT INTO TA_RANGOS_DATOS_ADIC ([CUENTA-DESDE], [CUENTA-HASTA], Descripcion, Vista) VALUES "
                     "('100', '199', 'a', 'VT_A'), ('2''0', '299', 'b', '')");
        abrir(true);
        QCOMPARE(
            ficha->Rangos_Adicionales(),
            QString(" (TRIM(CODIGO)>= '100' AND TRIM(CODIGO)<= '199')  OR  (TRIM(CODIGO)>= '2''0' AND TRIM(CODIGO)<= '299') "));
        // The view name matches whatever its case. The next two calls fail for different reasons:
        // 150 is in a range with another view, and 900 is in no range.
        QVERIFY(ficha->ValidaRangoVistas("150", "vt_a"));
        QVERIFY(!ficha->ValidaRangoVistas("150", "VT_B"));
        QVERIFY(!ficha->ValidaRangoVistas("900", "VT_A"));
    }

    // The real window: open an account, change it, save it with F2, open it again.
    void deExtremoAExtremo() {
        abrir(true);
        ficha->show();
        // Keystrokes and focus need the window to be on screen, so the test waits for that before
        // sending any.
        QVERIFY(QTest::qWaitForWindowExposed(ficha.get()));
        auto* codigo = qobject_cast<QLineEdit*>(ficha->txt(0));
        QVERIFY(codigo);
        codigo->setFocus();
        // Selects what the box already holds, so that the code typed replaces it and is not added
        // to it.
        codigo->selectAll();
        QTest::keyClicks(codigo, "110301000002");
        QTest::keyClick(codigo, Qt::Key_Return);
        QCOMPARE(ficha->texto(1), QString("Beta SRL"));
        auto* calle = qobject_cast<QLineEdit*>(ficha->caja("CALLE"));
        QVERIFY(calle && calle->isEnabled());
        calle->setFocus();
        calle->selectAll();
        QTest::keyClicks(calle, "Rivadavia");
        // F2 is sent to the street box while it still has the focus, so the save must take in an
        // edit that the box has not yet left.
        QTest::keyClick(calle, Qt::Key_F2);
        QVERIFY(!ficha->ErrorValidacion);
        QCOMPARE(ficha->texto(0), QString("110301"));
        // Closing the card and opening a new one makes sure the street is read from the table and
        // is not text left over in the first window.
        ficha.cerrar();
        abrir(true);
        ficha->show();
        escribir("110301000002");
        QCOMPARE(textoControl(ficha->caja("CALLE")), QString("Rivadavia"));
    }

    // The repricing runs inside the card's save: while it runs the card takes no command, and a
    // failure part way undoes the whole save, the card keeping what was typed.
    // clang-format off
    void reprecioDentroDeLaGrabacion_data() {
        QTest::addColumn<bool>("historialNegado");
        QTest::newRow("completes") << false;
        QTest::newRow("history refused after the first article") << true;
    }
    // clang-format on
    void reprecioDentroDeLaGrabacion() {
        QFETCH(bool, historialNegado);
        company.clear({"V_MA_ARTICULOS", "V_MA_Precios", "V_MV_PRECIOSHIS"});
        company.cfg("ClasePrecioListaProv", "1");
        company.cfg("CantidadDecimalesArticulos", "2");
        company.cfg("RespetarMKUP", "SI");
        // Article codes are stored padded with blanks on the left to 25 characters.
        const QString a1 = QString("A1").rightJustified(25), a2 = QString("A2").rightJustified(25);
        // The costs start at 1, a value the calculation cannot give for prices of 100 and 200, so
        // a cost that was never updated or was rolled back is easy to tell.
        company.exec("INSERT INTO V_MA_ARTICULOS (IDARTICULO, CUENTAPROVEEDOR, IdUnidad, PRECIO1, COSTO, TasaIVA) VALUES "
                     "('" +
                     a1 + "', '210101000005', '  UN', 100, 1, 21), ('" + a2 + "', '210101000005', '  UN', 200, 1, 21)");
        company.exec("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA, Utilidad, PRECIO4, CONIVA) VALUES "
                     "('" +
                     a1 + "', '   1', 'V', 30, 0, 0)");
        instalarPropagacionFicha(std::make_unique<PropagacionCuentas>());
        // The recorder has just been replaced, so the pointer is cleared to keep it from referring
        // to an object this test no longer uses.
        propagacion = nullptr;
        abrir(false);
        escribir("210101000005");
        poner("CALLE", "Belgrano");
        poner("dto1", "10");
        if (historialNegado) negar("V_MV_PRECIOSHIS", true);
        // What the card looks like each time the run's banner lets events through.
        QList<bool> habilitadaDurante;
        QTimer mirar;
        connect(&mirar, &QTimer::timeout, [&] {
            // A timer at zero fires each time events are processed, including before and after the
            // run. Sampling only while a transaction is open limits the list to moments inside the
            // save.
            if (session().gDB->gCnn().transactionLevel() > 0) habilitadaDurante << ficha->isEnabled();
        });
        mirar.start(0);
        msgbox::clearShown();
        grabar();
        mirar.stop();
        if (historialNegado) negar("V_MV_PRECIOSHIS", false);
        // Without at least one sample the next check would pass for an empty list and prove
        // nothing.
        QVERIFY(!habilitadaDurante.isEmpty());
        QVERIFY(!habilitadaDurante.contains(true));
        QVERIFY(ficha->isEnabled());
        const QStringList costos = filas("SELECT IDARTICULO, COSTO FROM V_MA_ARTICULOS ORDER BY IDARTICULO");
        if (!historialNegado) {
            QVERIFY(!ficha->ErrorValidacion);
            // The supplier's other discount (7.5) stays in the chain.
            QCOMPARE(costos, (QStringList{"A1|83.25", "A2|166.5"}));
            // The sale price is the new cost plus its 30% mark-up: 83.25 x 1.30 = 108.225. No tax
            // is added because the list has CONIVA at 0.
            QCOMPARE(filas("SELECT PRECIO4, DESDETRIGGER FROM V_MA_Precios"), QStringList{"108.225|1"});
            QCOMPARE(uno("SELECT COUNT(*) FROM V_MV_PRECIOSHIS"), QString("2"));
            QCOMPARE(uno("SELECT CALLE FROM MA_CUENTASADIC WHERE CODIGO = '210101000005'"), QString("Belgrano"));
            QCOMPARE(monedaDe(company.scalar("SELECT dto1 FROM MA_CUENTASADIC WHERE CODIGO = '210101000005'")),
                     10 * kMonedaUnidad);
        } else {
            QVERIFY(ficha->ErrorValidacion);
            QVERIFY(!msgbox::shown().isEmpty());
            // Both costs are back at 1, including that of the article handled before the history
            // was refused. The street is undone too, since the repricing shares the card's
            // transaction.
            QCOMPARE(costos, (QStringList{"A1|1", "A2|1"}));
            QCOMPARE(filas("SELECT PRECIO4, DESDETRIGGER FROM V_MA_Precios"), QStringList{"0|NULL"});
            QCOMPARE(uno("SELECT CALLE FROM MA_CUENTASADIC WHERE CODIGO = '210101000005'"), QString("Alsina"));
            QCOMPARE(textoControl(ficha->caja("dto1")), QString("10"));
            QCOMPARE(textoControl(ficha->caja("CALLE")), QString("Belgrano"));
        }
    }

    // The card's sale price from cost and mark-up reads the article's VAT, or the general rate.
    // clang-format off
    void calPorcUtilidadDeLaFicha_data() {
        QTest::addColumn<QString>("tasa");
        QTest::addColumn<int>("exento");
        QTest::addColumn<bool>("conIva");
        QTest::addColumn<QString>("esperado");
        // A cost of 100 with a 30% mark-up gives 130. With VAT, 21% makes it 157.3 and the general
        // 10.5% makes it 143.65. An exempt article stays at 130 even though it has a rate of its
        // own.
        QTest::newRow("list without VAT") << "21" << 0 << false << "130";
        QTest::newRow("article rate") << "21" << 0 << true << "157.3";
        QTest::newRow("exempt") << "21" << 1 << true << "130";
        QTest::newRow("no rate: the general one") << "0" << 0 << true << "143.65";
        QTest::newRow("null rate: the general one") << "NULL" << 0 << true << "143.65";
    }
    // clang-format on
    void calPorcUtilidadDeLaFicha() {
        QFETCH(QString, tasa);
        QFETCH(int, exento);
        QFETCH(bool, conIva);
        QFETCH(QString, esperado);
        company.clear({"V_MA_ARTICULOS"});
        company.cfg("piva", "10.5");
        // The rate goes into the statement without quotes, so the text NULL in the last case
        // becomes a real null and not a string.
        company.exec(QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, TasaIVA, Exento) VALUES ('%1', %2, %3)")
                         .arg(QString("A1").rightJustified(25), tasa)
                         .arg(exento));
        abrir(false);
        QString error;
        // Amounts are passed multiplied by kMonedaUnidad, the scale of Moneda. The article is
        // given as A1 without padding, although it is stored padded to 25. The same function
        // called with its flag true and this price must return the 30 it started from.
        const Moneda precio = ficha->CalPorcUtilidad("A1", 100 * kMonedaUnidad, 30 * kMonedaUnidad, 0, false, conIva, &error);
        QVERIFY(error.isEmpty());
        QCOMPARE(literalMoneda(precio), esperado);
        // and back: the mark-up that price means
        QCOMPARE(literalMoneda(ficha->CalPorcUtilidad("A1", 100 * kMonedaUnidad, 1, precio, true, conIva)), QString("30"));
    }
};
TV_DB_TEST(TstGrabar)

#include "tst_grabar.moc"
