// The article window's boxes: the validation of each data field (messages, focus, flags), an
// article loaded by barcode and by F5 (list price, VAT rate, descriptions, picture), and one
// validation at a time.
#include "articulos_fixture.h"
#include "lookup/lib_frmcons3.h"
#include "platform/dialogoarchivos.h"
#include "support/consulta_guion.h"
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

using namespace tv;

class TstCampoValidaArticulo : public QObject {
    Q_OBJECT
    tvtest::EmpresaArticulos e;

    // Enter in the box, as the operator confirms it (coming from a barcode box already confirmed:
    // leaving an unconfirmed one would validate it and send the focus to the price).
    static void confirmar(FrmArtAlta& f, int i, const QString& texto) {
        QLineEdit* t = f.txtField(i);
        if (QApplication::focusWidget() == f.txtField(8) && i != 8) FrmArtAlta::setCausesValidation(f.txtField(8), false);
        t->setFocus();
        t->setText(texto);
        QTest::keyClick(t, Qt::Key_Return);
    }
    static QString enfocado(FrmArtAlta&) {
        QWidget* w = QApplication::focusWidget();
        return w ? nombreControl(w) + "(" + QString::number(indiceControl(w)) + ")" : QString();
    }

private slots:
    void initTestCase() { QVERIFY(e.initTestCase()); }
    void init() { QVERIFY(e.init()); }
    void cleanup() { e.cleanup(); }

    // The barcode box: an article's barcode loads it; any other starts a new article, with the
    // master description or, when "Mantener valores" is ticked and there is none, a notice.
    // clang-format off
    void barcode_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("limpiar");
        QTest::addColumn<QString>("maestra");
        QTest::addColumn<bool>("modificando");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("idArticulo");
        QTest::addColumn<QStringList>("mensajes");
        QTest::addColumn<QStringList>("preguntados");
        QTest::newRow("article") << "7790001000017" << false << "" << true << "Martillo carpintero" << "MAR001" << QStringList()
                                 << QStringList();
        QTest::newRow("article, typed with blanks") << "  7790001000017 " << true << "" << true << "Martillo carpintero"
                                                    << "MAR001" << QStringList() << QStringList();
        QTest::newRow("new, values not kept") << "123" << false << "" << false << "" << "X9" << QStringList() << QStringList{"123"};
        QTest::newRow("new, values kept, no master description")
            << "123" << true << "" << false << "prev" << ""
            << QStringList{"Atenciòn: El producto no existe, complete la descripcion para darlo de alta!"} << QStringList{"123"};
        QTest::newRow("new, values kept, master description") << "123" << true << "Tornillo" << false << "Tornillo" << "X9"
                                                              << QStringList() << QStringList{"123"};
        QTest::newRow("empty") << "  " << true << "" << false << "prev" << "X9" << QStringList() << QStringList();
        QTest::newRow("an apostrophe is a character") << "1' OR '1'='1" << false << "" << false << "" << "X9"
                                                      << QStringList() << QStringList{"1' OR '1'='1"};
    }
    // clang-format on
    void barcode() {
        QFETCH(QString, codigo);
        QFETCH(bool, limpiar);
        QFETCH(QString, maestra);
        QFETCH(bool, modificando);
        QFETCH(QString, descripcion);
        QFETCH(QString, idArticulo);
        QFETCH(QStringList, mensajes);
        QFETCH(QStringList, preguntados);
        FrmArtAlta& f = e.ventana();
        f.ChkLimpiar->setChecked(limpiar);
        e.servicios->descMaestra = maestra;
        f.txtField(1)->setText("prev");
        f.txtField(0)->setText("X9");
        confirmar(f, 8, codigo);
        QCOMPARE(f.Modificando, modificando);
        QCOMPARE(f.Modificando, modificando);
        QCOMPARE(f.EsNuevo.toBool(), !modificando);
        QVERIFY(!f.HayError);
        QCOMPARE(f.txtField(1)->text(), descripcion);
        QCOMPARE(f.txtField(0)->text().trimmed(), idArticulo);
        QCOMPARE(e.mensajes(), mensajes);
        // Asked once: the focus move to the price box does not validate the barcode again.
        QCOMPARE(e.servicios->maestra, preguntados);
        QCOMPARE(enfocado(f), QString("txtFields(2)"));
    }

    // With "Descargar imagen " ticked and no picture shown, a validated barcode downloads one.
    void barcodeDownloadsAPicture() {
        FrmArtAlta& f = e.ventana();
        confirmar(f, 8, "123");
        QCOMPARE(e.servicios->descargas, 0);
        f.ChkBuscarImagen->setChecked(true);
        confirmar(f, 8, "124");
        QCOMPARE(e.servicios->descargas, 1);
    }

    // Cost, price, utility and VAT rate: the checks' messages (one box at the end, critical icon)
    // and the recomputations they still make.
    // clang-format off
    void numbers_data() {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("grabando");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("utilidad");
        const QString t = "Aviso al operador...: ";
        // Cost 100, utility 30, price 130 before each row; VAT not included.
        QTest::newRow("VAT 0: no check") << 9 << "0" << false << "" << "130" << "30";
        QTest::newRow("VAT empty: no check") << 9 << "" << false << "" << "130" << "30";
        QTest::newRow("VAT 21 configured") << 9 << "21" << false << "" << "130" << "30";
        QTest::newRow("VAT 10.5 of another key") << 9 << "10,5" << false << "" << "130" << "30";
        QTest::newRow("VAT 10.1 configured") << 9 << "10.1" << false << "" << "130" << "30";
        QTest::newRow("VAT not configured") << 9 << "27" << false << t + "Alicuota de IVA no habilitada en configuración" << "130" << "30";
        QTest::newRow("VAT 100 passes the range") << 9 << "100" << false << t + "Alicuota de IVA no habilitada en configuración" << "130" << "30";
        QTest::newRow("VAT above 100") << 9 << "100.5" << false
                                       << t + "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100" << "130" << "30";
        QTest::newRow("VAT below 0") << 9 << "-1" << false
                                     << t + "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100" << "130" << "30";
        QTest::newRow("cost of 10 characters") << 7 << "200.000000" << false << "" << "260.00" << "30";
        QTest::newRow("cost of 11: recomputed, then told") << 7 << "200.0000000" << false
                                                           << t + "Verifique el campo COSTO, limite 10 caracteres" << "260.00" << "30";
        QTest::newRow("cost while saving: told, not recomputed") << 7 << "200.0000000" << true
                                                                 << t + "Verifique el campo COSTO, limite 10 caracteres" << "130" << "30";
        QTest::newRow("cost unchanged") << 7 << "100" << false << "" << "130" << "30";
        QTest::newRow("price gives the utility") << 2 << "150" << false << "" << "150" << "50";
        QTest::newRow("price under cost") << 2 << "90" << false << "" << "90" << "0";
        QTest::newRow("price of 11") << 2 << "150.0000000" << false << t + "Verifique el campo precio, limite 10 caracteres"
                                     << "150.0000000" << "50";
        QTest::newRow("utility gives the price") << 10 << "40" << false << "" << "140.00" << "40";
        QTest::newRow("utility while saving") << 10 << "40" << true << "" << "130" << "40";
    }
    // clang-format on
    void numbers() {
        QFETCH(int, caja);
        QFETCH(QString, texto);
        QFETCH(bool, grabando);
        QFETCH(QString, mensaje);
        QFETCH(QString, precio);
        QFETCH(QString, utilidad);
        FrmArtAlta& f = e.ventana();
        f.txtField(7)->setText("100");
        f.txtField(10)->setText("30");
        f.txtField(2)->setText("130");
        f.CostoAnterior = 100 * kMonedaUnidad;
        f.PrecioAnterior = 130 * kMonedaUnidad;
        f.Grabando = grabando;
        confirmar(f, caja, texto);
        QCOMPARE(e.mensajes(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        if (!mensaje.isEmpty()) QCOMPARE(tv::msgbox::shown().first().style, int(vbCritical));
        QCOMPARE(f.HayError, !mensaje.isEmpty());
        QCOMPARE(f.txtField(2)->text(), precio);
        QCOMPARE(f.txtField(10)->text(), utilidad);
        // A failed check keeps the focus in the box; a passed one moves on.
        QCoreApplication::processEvents();
        QCOMPARE(enfocado(f) == "txtFields(" + QString::number(caja) + ")", !mensaje.isEmpty());
    }

    // Unit, brand and rubro codes show their descriptions; an unknown code sends the operator to
    // the description box; the rubro says whether the article is sold by weight.
    // clang-format off
    void codes_data() {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("elemento");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<bool>("pesable");
        QTest::addColumn<QString>("foco");
        QTest::newRow("unit") << 3 << "UN" << 2 << "Unidad" << false << "txtFields(4)";
        QTest::newRow("brand") << 5 << "7" << 1 << "Bahco" << false << "txtFields(12)";
        QTest::newRow("rubro") << 4 << "1" << 0 << "Ferreteria" << false << "txtFields(5)";
        QTest::newRow("rubro sold by weight") << 4 << "2" << 0 << "Fiambreria" << true << "txtFields(5)";
        QTest::newRow("rubro typed in its stored form") << 4 << "   2" << 0 << "Fiambreria" << true << "txtFields(5)";
        QTest::newRow("unknown unit") << 3 << "ZZ" << 2 << "" << false << "TxtDesc(2)";
        QTest::newRow("unknown rubro") << 4 << "9" << 0 << "" << false << "TxtDesc(0)";
    }
    // clang-format on
    void codes() {
        QFETCH(int, caja);
        QFETCH(QString, codigo);
        QFETCH(int, elemento);
        QFETCH(QString, descripcion);
        QFETCH(bool, pesable);
        QFETCH(QString, foco);
        FrmArtAlta& f = e.ventana();
        confirmar(f, caja, codigo);
        QCOMPARE(f.TxtDesc(elemento)->text(), descripcion);
        if (!descripcion.isEmpty()) QCOMPARE(f.lblDesc(elemento)->text(), descripcion);
        QCOMPARE(f.chkCampo("Pesable")->isChecked(), pesable);
        QVERIFY(e.mensajes().isEmpty());
        QCoreApplication::processEvents(); // the Tab the framework queued
        QCOMPARE(enfocado(f), foco);
    }

    // The supplier: its stored code and name, or why it is refused; the supplier's article code
    // already used is a notice while creating, nothing while editing.
    // clang-format off
    void supplier_data() {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("editando");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QStringList>("mensajes");
        QTest::newRow("supplier") << 12 << "210101000005" << false << "210101000005" << "Proveedor Uno" << QStringList();
        QTest::newRow("a customer passes") << 12 << "110301000001" << false << "110301000001" << "Alfa SA" << QStringList();
        QTest::newRow("no such account") << 12 << "999" << false << "999" << "..."
                                         << QStringList{"Aviso al operador...: El Codigo Ingresado es inexistente!!!"};
        QTest::newRow("not a supplier") << 12 << "510101000001" << false << "510101000001" << "..."
                                        << QStringList{"Aviso al operador...: El Codigo Ingresado no Corresponde a un Proveedor "};
        QTest::newRow("supplier's code in use, new article")
            << 11 << "BH-500" << false << "BH-500" << "..."
            << QStringList{"Atencion: El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede continuar"};
        QTest::newRow("supplier's code in use, editing") << 11 << "BH-500" << true << "BH-500" << "..." << QStringList();
        QTest::newRow("supplier's code free") << 11 << "XX-1" << false << "XX-1" << "..." << QStringList();
    }
    // clang-format on
    void supplier() {
        QFETCH(int, caja);
        QFETCH(QString, texto);
        QFETCH(bool, editando);
        QFETCH(QString, queda);
        QFETCH(QString, nombre);
        QFETCH(QStringList, mensajes);
        FrmArtAlta& f = e.ventana();
        FrmArtAlta::setCausesValidation(f.txtField(8), false);
        f.txtField(caja)->setFocus();
        if (caja == 11) f.txtField(12)->setText("210101000005");
        f.Modificando = editando;
        confirmar(f, caja, texto);
        QCOMPARE(f.txtField(caja)->text(), queda);
        if (caja == 12) QCOMPARE(f.lblDesc(4)->text(), nombre);
        QCOMPARE(e.mensajes(), mensajes);
    }

    // The boxes without a check confirm without a message.
    // clang-format off
    void unchecked_data() {
        QTest::addColumn<int>("caja");
        QTest::newRow("article code") << 0;
        QTest::newRow("description") << 1;
        QTest::newRow("picture path") << 13;
    }
    // clang-format on
    void unchecked() {
        QFETCH(int, caja);
        FrmArtAlta& f = e.ventana();
        f.txtField(caja)->setText("algo");
        f.CampoValida(f.txtField(caja));
        QVERIFY(!f.HayError);
        QVERIFY(e.mensajes().isEmpty());
    }

    // An article loaded by barcode: the price of the sale list in use (the setting "1" finds the
    // rows of list "   1"), its VAT rate or the configured one, descriptions, the utility, and the
    // product-information fill asked only for the reference prices.
    // clang-format off
    void loadedByBarcode_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("utilidad");
        QTest::addColumn<QStringList>("descripciones");
        QTest::addColumn<bool>("exento");
        QTest::addColumn<bool>("pesable");
        QTest::newRow("list price") << "7790001000017" << "1" << "13310" << "21" << "166.2"
                                    << QStringList{"Ferreteria", "Bahco", "Unidad"} << false << false;
        QTest::newRow("list in its stored form") << "7790001000017" << "   1" << "13310" << "21" << "166.2"
                                                 << QStringList{"Ferreteria", "Bahco", "Unidad"} << false << false;
        QTest::newRow("not in the list: as the row gave it") << "7790002000023" << "1" << "990" << "21" << "23.75"
                                                        << QStringList{"", "", "Unidad"} << true << true;
        QTest::newRow("no list: the price of its class") << "7790001000017" << "" << "8500" << "21" << "70"
                                                << QStringList{"Ferreteria", "Bahco", "Unidad"} << false << false;
    }
    // clang-format on
    void loadedByBarcode() {
        QFETCH(QString, codigo);
        QFETCH(QString, lista);
        QFETCH(QString, precio);
        QFETCH(QString, iva);
        QFETCH(QString, utilidad);
        QFETCH(QStringList, descripciones);
        QFETCH(bool, exento);
        QFETCH(bool, pesable);
        e.company.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'Zirk_ListaPR'");
        e.cfgs({{"Zirk_ListaPR", lista}});
        FrmArtAlta& f = e.ventana();
        confirmar(f, 8, codigo);
        QCOMPARE(f.txtField(2)->text(), precio);
        QCOMPARE(f.txtField(9)->text(), iva);
        QCOMPARE(f.TasaIvaGeneral, monedaDeTexto(iva));
        QCOMPARE(f.PrecioAnterior, monedaDeTexto(precio));
        QCOMPARE(f.txtField(10)->text(), utilidad);
        QCOMPARE((QStringList{f.TxtDesc(0)->text(), f.TxtDesc(1)->text(), f.TxtDesc(2)->text()}), descripciones);
        QCOMPARE(f.chkCampo("Exento")->isChecked(), exento);
        QCOMPARE(f.chkCampo("Pesable")->isChecked(), pesable);
        QCOMPARE(f.LblProceso->text(), QString("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
        QCOMPARE(f.ClasePrecio, QString("1"));
        QCOMPARE(e.servicios->maestra2025, (QList<QPair<QString, bool>>{{codigo, true}}));
        QVERIFY(e.servicios->maestra.isEmpty());
    }

    // A scanner loads one article after another: each shows its own price, utility, cost and
    // descriptions, whichever way the one before got them.
    void loadsOneAfterAnother() {
        FrmArtAlta& f = e.ventana();
        const struct {
            const char* codigo;
            const char* precio;
            const char* utilidad;
            const char* costo;
            QStringList descripciones;
        } cargas[] = {
            {"7790002000023", "990", "23.75", "800", {"", "", "Unidad"}},
            {"7790001000017", "13310", "166.2", "5000", {"Ferreteria", "Bahco", "Unidad"}},
            {"7790001000017", "13310", "166.2", "5000", {"Ferreteria", "Bahco", "Unidad"}},
            {"7790002000023", "990", "23.75", "800", {"", "", "Unidad"}},
        };
        for (const auto& c : cargas) {
            confirmar(f, 8, c.codigo);
            QCOMPARE(f.txtField(2)->text(), QString(c.precio));
            QCOMPARE(f.txtField(10)->text(), QString(c.utilidad));
            QCOMPARE(f.txtField(7)->text(), QString(c.costo));
            QCOMPARE((QStringList{f.TxtDesc(0)->text(), f.TxtDesc(1)->text(), f.TxtDesc(2)->text()}), c.descripciones);
        }
        QVERIFY(e.mensajes().isEmpty());
    }

    // The sale list's setting changes between two loads of the window (another workstation, a
    // clerk in the settings): the next load shows the price of the list the settings now name.
    // clang-format off
    void listChangedBetweenLoads_data() {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("despues");
        QTest::addColumn<QString>("precioAntes");
        QTest::addColumn<QString>("precioDespues");
        QTest::newRow("list dropped: the price of its class") << "1" << "" << "13310" << "8500";
        QTest::newRow("list named: its price") << "" << "1" << "8500" << "13310";
        QTest::newRow("no such list: as the row gave it") << "1" << "9" << "13310" << "8400";
    }
    // clang-format on
    void listChangedBetweenLoads() {
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        QFETCH(QString, precioAntes);
        QFETCH(QString, precioDespues);
        FrmArtAlta& f = e.ventana();
        for (const auto& [lista, precio] : {std::pair{antes, precioAntes}, std::pair{despues, precioDespues}}) {
            e.company.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'Zirk_ListaPR'");
            e.cfgs({{"Zirk_ListaPR", lista}});
            for (int vez = 0; vez < 2; ++vez) {
                confirmar(f, 8, "7790001000017");
                QCOMPARE(f.txtField(2)->text(), precio);
            }
        }
        QVERIFY(e.mensajes().isEmpty());
    }

    // The supplier's name beside a loaded article, whatever the supplier's row holds, and the
    // reads a load makes once the code tables are held: the article with the settings, its list
    // price and supplier's name (a code no account has as stored is looked for again by itself).
    // clang-format off
    void supplierOfALoadedArticle_data() {
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("nombreGuardado");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("lecturas");
        QTest::newRow("supplier") << "210101000005" << "Proveedor Uno" << "Proveedor Uno" << 1;
        QTest::newRow("stored with blanks around: looked for again") << " 210101000005  " << "Proveedor Uno" << "Proveedor Uno" << 2;
        QTest::newRow("an account without a name") << "210101000005" << QString() << "" << 1;
        QTest::newRow("no such account") << "999" << "Proveedor Uno" << "" << 3;
        QTest::newRow("no supplier") << QString() << "Proveedor Uno" << "..." << 1;
    }
    // clang-format on
    void supplierOfALoadedArticle() {
        QFETCH(QString, cuenta);
        QFETCH(QString, nombreGuardado);
        QFETCH(QString, nombre);
        QFETCH(int, lecturas);
        db::Connection& c = session().gDB->gCnn();
        c.executeBound("UPDATE V_MA_ARTICULOS SET CUENTAPROVEEDOR = ? WHERE IDARTICULO = ?",
                       {cuenta.isNull() ? QVariant() : QVariant(cuenta), tvtest::fit("MAR001", 25)});
        c.executeBound("UPDATE MA_CUENTAS SET DESCRIPCION = ? WHERE CODIGO = '210101000005'",
                       {nombreGuardado.isNull() ? QVariant() : QVariant(nombreGuardado)});
        QVERIFY(c.errors().isEmpty());
        FrmArtAlta& f = e.ventana();
        confirmar(f, 8, "7790001000017");
        const long long antes = c.batchesRun();
        confirmar(f, 8, "7790001000017");
        QCOMPARE(c.batchesRun() - antes, lecturas);
        QCOMPARE(f.txtField(12)->text(), cuenta.trimmed());
        QCOMPARE(f.lblDesc(4)->text(), nombre);
        QCOMPARE(f.txtField(2)->text(), QString("13310"));
        QVERIFY(e.mensajes().isEmpty());
    }

    // A barcode stored as the window stores it is found in one read; one stored in another form
    // (not right-aligned) is found all the same, by a second read of the trimmed barcodes.
    void barcodeStoredInAnotherForm() {
        db::Connection& c = session().gDB->gCnn();
        c.executeBound("UPDATE V_MA_ARTICULOS SET CodigoBarra = ? WHERE IDARTICULO = ?",
                       {QString("7790001000017 "), tvtest::fit("MAR001", 25)});
        QVERIFY(c.errors().isEmpty());
        FrmArtAlta& f = e.ventana();
        confirmar(f, 8, "7790001000017");
        const long long antes = c.batchesRun();
        confirmar(f, 8, "7790001000017");
        QCOMPARE(c.batchesRun() - antes, 2);
        QVERIFY(f.Modificando);
        QCOMPARE(f.caja("IdArticulo")->text(), QString("MAR001"));
    }

    // The list price cannot be read (the price table is out of the way): the error is told while
    // the boxes show the row's price and utility, and the price stays the row's.
    void listPriceUnreadable() {
        QVERIFY(e.company.exec(
            QString("UPDATE V_MA_ARTICULOS SET Utl_P1 = 12 WHERE IDARTICULO = '%1'").arg(tvtest::fit("MAR001", 25))));
        // Renamed in each engine's own words (the suite's dialect has no renaming), by the name as
        // both engines store it.
        const auto renombrar = [](const char* de, const char* a) {
            db::Connection& c = session().gDB->gCnn();
            c.errors().clear();
            c.executeNative(QString("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(de, a));
            return c.errors().isEmpty() ? QString() : c.errors().first().description;
        };
        const QString fallo = renombrar("V_MA_PRECIOS", "V_MA_PRECIOS_APARTE");
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        const struct Devolver {
            decltype(renombrar)& r;
            ~Devolver() { r("V_MA_PRECIOS_APARTE", "V_MA_PRECIOS"); }
        } devolver{renombrar};
        FrmArtAlta& f = e.ventana();
        QStringList alMostrar;
        msgbox::setHandler([&](const msgbox::Shown& m) {
            alMostrar << f.txtField(2)->text() << f.txtField(10)->text();
            return msgbox::defaultAnswer(m.style);
        });
        confirmar(f, 8, "7790001000017");
        QCOMPARE(e.mensajes().size(), 1);
        QCOMPARE(alMostrar, (QStringList{"8400", "12"}));
        QCOMPARE(f.txtField(2)->text(), QString("8400"));
        QCOMPARE(f.PrecioAnterior, monedaDeTexto("8400"));
        QCOMPARE(f.txtField(10)->text(), QString("68"));
    }

    // F5 in the barcode box: the article chosen in the search is loaded without an Enter.
    void loadedByLookup() {
        FrmArtAlta& f = e.ventana();
        f.txtField(8)->setFocus();
        Lib_ClsCons3::setAntesDeMostrar([](QWidget* w) {
            if (auto* l = qobject_cast<Lib_FrmCons3*>(w)) tvtest::responderConsulta(*l, "MAR001");
        });
        QTest::keyClick(f.txtField(8), Qt::Key_F5);
        QCOMPARE(f.txtField(8)->text(), QString("7790001000017"));
        QCOMPARE(f.txtField(1)->text(), QString("Martillo carpintero"));
        QCOMPARE(f.txtField(2)->text(), QString("13310"));
        QCOMPARE(f.TxtDesc(1)->text(), QString("Bahco"));
        QVERIFY(f.Modificando);
        QVERIFY(!f.EsNuevo.toBool());
    }

    // F5 in a code box writes the chosen code and confirms it; in a box without a table nothing.
    void lookupOfACode() {
        FrmArtAlta& f = e.ventana();
        f.txtField(1)->setFocus();
        bool mostrada = false;
        Lib_ClsCons3::setAntesDeMostrar([&](QWidget*) { mostrada = true; });
        f.Consultar();
        QVERIFY(!mostrada);
        f.txtField(5)->setFocus();
        Lib_ClsCons3::setAntesDeMostrar([](QWidget* w) {
            if (auto* l = qobject_cast<Lib_FrmCons3*>(w)) tvtest::responderConsulta(*l, "7");
        });
        f.Consultar();
        QCOMPARE(f.txtField(5)->text(), QString("7"));
        QCOMPARE(f.TxtDesc(1)->text(), QString("Bahco"));
    }

    // The picture of a loaded article: its thumbnail when the article keeps a picture, else the
    // picture in the image folder (.bmp before .jpg), else none.
    // clang-format off
    void picture_data() {
        QTest::addColumn<QString>("rutaImagen");
        QTest::addColumn<QStringList>("archivos");
        QTest::addColumn<QString>("mostrada");
        QTest::addColumn<QString>("cajaRuta");
        QTest::newRow("thumbnail bmp") << "x" << QStringList{"thumbs4/MAR001.bmp", "thumbs4/MAR001.jpg", "MAR001.bmp"}
                                       << "thumbs4\\MAR001.bmp" << "x";
        QTest::newRow("thumbnail jpg") << "x" << QStringList{"thumbs4/MAR001.jpg", "MAR001.bmp"} << "thumbs4\\MAR001.jpg" << "x";
        QTest::newRow("kept picture without thumbnail: the folder's") << "x" << QStringList{"MAR001.jpg"} << "MAR001.jpg"
                                                                      << "MAR001.jpg";
        QTest::newRow("no kept picture: bmp first") << "" << QStringList{"MAR001.jpg", "MAR001.bmp", "thumbs4/MAR001.bmp"}
                                                    << "MAR001.bmp" << "MAR001.bmp";
        QTest::newRow("nothing") << "" << QStringList{} << "" << "";
    }
    // clang-format on
    void picture() {
        QFETCH(QString, rutaImagen);
        QFETCH(QStringList, archivos);
        QFETCH(QString, mostrada);
        QFETCH(QString, cajaRuta);
        QTemporaryDir fotos;
        QDir().mkpath(fotos.path() + "/thumbs4");
        for (const QString& a : archivos) {
            QImage img(40, 20, QImage::Format_RGB32);
            img.fill(Qt::red);
            QVERIFY(img.save(fotos.path() + "/" + a, a.endsWith("bmp") ? "BMP" : "JPG"));
        }
        e.company.exec("UPDATE V_MA_ARTICULOS SET RutaImagen = " + QString(rutaImagen.isEmpty() ? "NULL" : "'x'"));
        e.cfgs({{"RutaImagenes", fotos.path()}});
        FrmArtAlta& f = e.ventana();
        confirmar(f, 8, "7790001000017");
        const QString carpeta = fotos.path() + "/";
        if (mostrada.isEmpty()) {
            QVERIFY(f.PicLogo->pixmap().isNull());
            QVERIFY(!f.imagenLogo());
        } else {
            QVERIFY(!f.PicLogo->pixmap().isNull());
            QCOMPARE(f.imglogo->toolTip(), carpeta + mostrada);
        }
        QCOMPARE(f.txtField(13)->text(), cajaRuta == "x" || cajaRuta.isEmpty() ? cajaRuta : carpeta + cajaRuta);
    }

    // A file that is no picture: told, the held picture emptied, the shown one kept.
    void pictureThatIsNoPicture() {
        QTemporaryDir fotos;
        QFile f1(fotos.path() + "/roto.jpg");
        QVERIFY(f1.open(QIODevice::WriteOnly));
        f1.write("no es una imagen");
        f1.close();
        FrmArtAlta& f = e.ventana();
        QString ruta = fotos.path() + "/roto.jpg";
        f.AsignarFoto(ruta);
        QCOMPARE(e.mensajes(), QStringList{"Aviso al operador!!!: Imagen no válida"});
        QVERIFY(!f.imagenLogo());
        QString falta = fotos.path() + "/falta.jpg";
        f.AsignarFoto(falta);
        QCOMPARE(f.imglogo->toolTip(), QString("No existe el archivo..."));
    }

    // "Buscar" picks the picture through the file dialog and shows it.
    void buscarPicture() {
        QTemporaryDir fotos;
        QImage img(30, 30, QImage::Format_RGB32);
        img.fill(Qt::blue);
        const QString ruta = fotos.path() + "/elegida.png";
        QVERIFY(img.save(ruta, "PNG"));
        dialogoarchivos::scriptAnswers({EleccionArchivos::de({" " + ruta + " "})});
        FrmArtAlta& f = e.ventana();
        f.CmdBuscar1->click();
        QCOMPARE(dialogoarchivos::shown().last().titulo, QString("Buscar Archivos"));
        QCOMPARE(dialogoarchivos::shown().last().filtro, QString("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico"));
        QCOMPARE(f.txtField(13)->text(), ruta);
        QVERIFY(!f.PicLogo->pixmap().isNull());
        dialogoarchivos::stopScripting();
    }
};
TV_DB_TEST(TstCampoValidaArticulo)

#include "tst_campovalida.moc"
