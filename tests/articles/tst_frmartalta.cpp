// The article window itself: what its load reads and where the option boxes are kept, the
// toolbar and the keys, the save and cancel commands, F7, PonerCodigo and the temporary folder.
#include "articulos_fixture.h"
#include "controls/toolbar/utillum.h"
#include "platform/ini.h"
#include "lookup/lib_frmcons3.h"
#include "support/consulta_guion.h"
#include <QDir>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace tv;

namespace tv {

class TstFrmArtAlta : public QObject {
    Q_OBJECT
    tvtest::EmpresaArticulos e;

    QString ini(const QString& seccion = "PC1|ANALimpiarPantallaDeArticulos") {
        return session().gIni->readValue("ZK412qm.INI", seccion, "Valor", "(nada)");
    }
    QString guardado(const QString& control) {
        const auto filas = e.company.rows("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmArtAlta' AND NOMBRE = '" +
                                          control + "' ORDER BY ID");
        return filas.isEmpty() ? QString() : filas.last().value(0).toString();
    }

private slots:
    void initTestCase() { QVERIFY(e.initTestCase()); }
    void init() { QVERIFY(e.init()); }
    void cleanup() { e.cleanup(); }

    // The scale barcode's length: one digit per "C" of the setting, 5 without any.
    // clang-format off
    void largoCodigo_data() {
        QTest::addColumn<QString>("tipoEan");
        QTest::addColumn<int>("largo");
        QTest::newRow("eight") << "CCCCCCCC" << 8;
        QTest::newRow("letter case ignored") << "cCc" << 3;
        QTest::newRow("mixed with other letters") << " 2PPCCCCC " << 5;
        QTest::newRow("no C") << "PPPP" << 5;
        QTest::newRow("blank") << " " << 5;
    }
    // clang-format on
    void largoCodigo() {
        QFETCH(QString, tipoEan);
        QFETCH(int, largo);
        e.cfgs({{"TIPOEAN", tipoEan}});
        QCOMPARE(frmArtAlta().LargoCodigo, largo);
    }

    void largoCodigoWithoutTheSetting() { QCOMPARE(frmArtAlta().LargoCodigo, 5); }

    // The master service box starts checked while the service is configured, whatever the operator
    // stored; without it the operator's stored value comes back once the window is active.
    // clang-format off
    void baseMaestra_data() {
        QTest::addColumn<QString>("ws");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<bool>("marcado");
        QTest::newRow("service set, operator had it unchecked") << "https://ws.example/articulos" << "0" << true;
        QTest::newRow("service blank, operator had it checked") << "" << "1" << true;
        QTest::newRow("service blank, nothing stored") << "" << "" << false;
    }
    // clang-format on
    void baseMaestra() {
        QFETCH(QString, ws);
        QFETCH(QString, guardado);
        QFETCH(bool, marcado);
        if (!ws.isEmpty()) e.cfgs({{"WSArticulos", ws}});
        if (!guardado.isEmpty()) {
            // The operator's choice, made in an earlier window.
            frmArtAlta().ChkBaseMaestra->setChecked(guardado == "1");
            descargarFrmArtAlta();
        }
        FrmArtAlta& f = e.ventana();
        QCOMPARE(f.ChkBaseMaestra->isChecked(), marcado);
        if (!ws.isEmpty()) QCOMPARE(this->guardado("ChkBaseMaestra"), QString("1"));
    }

    // "Mantener valores al grabar" is the station's, in the suite INI file; a station without a
    // value gets "0" written at once.
    // clang-format off
    void limpiarPorPuesto_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("marcado");
        QTest::addColumn<QString>("escrito");
        QTest::newRow("nothing stored") << "" << false << "0";
        QTest::newRow("stored 1") << "1" << true << "1";
        QTest::newRow("stored 0") << "0" << false << "0";
    }
    // clang-format on
    void limpiarPorPuesto() {
        QFETCH(QString, valor);
        QFETCH(bool, marcado);
        QFETCH(QString, escrito);
        if (!valor.isEmpty())
            QVERIFY(session().gIni->writeValue("ZK412qm.INI", "PC1|ANALimpiarPantallaDeArticulos", "Valor", valor));
        FrmArtAlta& f = frmArtAlta();
        QCOMPARE(f.ChkLimpiar->isChecked(), marcado);
        QCOMPARE(ini(), escrito);
        // Another station's section is not touched.
        QCOMPARE(ini("PC2|LUISLimpiarPantallaDeArticulos"), QString("(nada)"));
        f.ChkLimpiar->click();
        QCOMPARE(ini(), marcado ? QString("0") : QString("1"));
    }

    // Escape: nothing accepted, the window unloaded, the operator's choices stored.
    void escapeUnloadsAndStores() {
        FrmArtAlta& f = e.ventana();
        f.pAceptar = true;
        f.ChkOrdenDP->setChecked(true);
        f.ChkLimpiar->setChecked(true);
        QPointer<FrmArtAlta> p(&f);
        QTest::keyClick(f.txtField(8), Qt::Key_Escape);
        QVERIFY(!frmArtAltaCargada());
        QCOMPARE(guardado("ChkOrdenDP"), QString("1"));
        QCOMPARE(ini(), QString("1"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p.isNull());
    }

    // The bar shows exactly its three items, and its tags reach the commands in any letter case.
    void toolbar() {
        FrmArtAlta& f = e.ventana();
        for (const char* tag : {"CONSULTAR", "CANCELAR", "GRABAR"}) QVERIFY2(f.UtilLum1->ItemVisible(tag), tag);
        for (const char* tag : {"NUEVO", "BORRAR", "REPORTE", "CERRAR"}) QVERIFY2(!f.UtilLum1->ItemVisible(tag), tag);
        f.txtField(1)->setText("Tornillo");
        emit f.UtilLum1->click("otra");
        QCOMPARE(e.servicios->altas, 0);
        QVERIFY(f.isVisible());
        f.UtilLum1_click("grabar");
        QCOMPARE(e.servicios->altas, 1);
    }

    // F2, Escape, F7 and F5 act whatever Shift, Ctrl or Alt say.
    // clang-format off
    void keys_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("hecho");
        QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << "alta";
        QTest::newRow("Shift+F2") << int(Qt::Key_F2) << int(Qt::ShiftModifier) << "alta";
        QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << int(Qt::ControlModifier) << "alta";
        QTest::newRow("Ctrl+F7") << int(Qt::Key_F7) << int(Qt::ControlModifier) << "maestra";
        QTest::newRow("Shift+Escape") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << "descargada";
        QTest::newRow("F5 in the barcode box") << int(Qt::Key_F5) << int(Qt::AltModifier) << "consulta";
    }
    // clang-format on
    void keys() {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(QString, hecho);
        FrmArtAlta& f = e.ventana();
        f.txtField(1)->setText("Tornillo");
        f.txtField(8)->setText("123");
        f.txtField(8)->setFocus();
        bool consultado = false;
        Lib_ClsCons3::setAntesDeMostrar([&](QWidget* w) {
            consultado = true;
            if (auto* l = qobject_cast<Lib_FrmCons3*>(w)) tvtest::responderConsulta(*l, QString());
        });
        QTest::keyClick(f.txtField(8), Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
        if (hecho == "alta") QCOMPARE(e.servicios->altas, 1);
        else QCOMPARE(e.servicios->altas, 0);
        QCOMPARE(!frmArtAltaCargada(), hecho == "descargada");
        if (hecho == "maestra") QCOMPARE(e.servicios->maestra, QStringList{"123"});
        QCOMPARE(consultado, hecho == "consulta");
    }

    // F2: a save that worked resets the window, says so and hides it; an empty description saves
    // nothing; a save that failed keeps the window and what was typed, and nothing is accepted.
    // clang-format off
    void save_data() {
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<bool>("falla");
        QTest::addColumn<bool>("desdeConsulta");
        QTest::addColumn<int>("altas");
        QTest::addColumn<bool>("aceptado");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("proceso");
        QTest::addColumn<QString>("descripcionDespues");
        QTest::newRow("saved, hides") << "Tornillo" << false << false << 1 << true << false
                                      << "Se ha grabado correctamente el articulo NUEVO1" << "";
        QTest::newRow("saved, from a look-up it stays") << "Tornillo" << false << true << 1 << true << true
                                                        << "Se ha grabado correctamente el articulo NUEVO1" << "";
        QTest::newRow("blank description") << "   " << false << false << 0 << true << false << "" << "   ";
        QTest::newRow("failed save keeps the window") << "Tornillo" << true << false << 1 << false << true << "" << "Tornillo";
    }
    // clang-format on
    void save() {
        QFETCH(QString, descripcion);
        QFETCH(bool, falla);
        QFETCH(bool, desdeConsulta);
        QFETCH(int, altas);
        QFETCH(bool, aceptado);
        QFETCH(bool, visible);
        QFETCH(QString, proceso);
        QFETCH(QString, descripcionDespues);
        FrmArtAlta& f = e.ventana();
        f.DesdeConsulta = desdeConsulta;
        e.servicios->altaFalla = falla;
        f.txtField(1)->setText(descripcion);
        f.txtField(7)->setText("100");
        f.CmdAlta_Click();
        QCOMPARE(e.servicios->altas, altas);
        QCOMPARE(f.pAceptar, aceptado);
        QCOMPARE(f.isVisible(), visible);
        QCOMPARE(f.LblProceso->text(), proceso);
        QCOMPARE(f.txtField(1)->text(), descripcionDespues);
        // The caller reads the barcode last sent to the product-information fill: none here.
        QCOMPARE(f.CodArtNuevo, QString());
        QVERIFY(e.mensajes().isEmpty());
    }

    // After a failed save the clerk corrects the entry: a new utility gives the price again.
    void failedSaveRecomputesThePrice() {
        FrmArtAlta& f = e.ventana();
        f.DesdeConsulta = false;
        e.servicios->altaFalla = true;
        f.txtField(1)->setText("Tornillo");
        f.CmdAlta_Click();
        QVERIFY(f.HayError);
        QVERIFY(f.isVisible());
        f.MaestroConIva = false;
        f.caja("Costo")->setText("100");
        f.caja("TasaIva")->setText("21");
        f.caja("Precio")->clear();
        f.caja("Utl_P1")->setText("30");
        f.CampoValida(f.caja("Utl_P1"));
        QCOMPARE(f.caja("Precio")->text(), QString("130.00"));
    }

    // With the real save installed, the window's save writes the article and is accepted.
    void saveWritesTheArticle() {
        instalarServiciosArticulo(nullptr);
        FrmArtAlta& f = e.ventana();
        f.txtField(1)->setText("Tornillo");
        f.CmdAlta_Click();
        QVERIFY2(!f.HayError, qPrintable(e.mensajes().join('\n')));
        QVERIFY(f.pAceptar);
        QVERIFY(!f.isVisible());
        QCOMPARE(e.company.scalar("SELECT COUNT(*) FROM V_MA_ARTICULOS").toInt(), 3);
    }

    // F7 resets the window and validates the same barcode again.
    void maestroKeepsTheBarcode() {
        FrmArtAlta& f = e.ventana();
        f.txtField(8)->setText(" 7790001000017");
        f.txtField(1)->setText("otra cosa");
        f.CmdMaestro_Click();
        QCOMPARE(f.txtField(8)->text(), QString(" 7790001000017"));
        QCOMPARE(f.txtField(1)->text(), QString("Martillo carpintero"));
        QVERIFY(f.Modificando);
    }

    void ponerCodigo() {
        FrmArtAlta& f = e.ventana();
        f.CodArtNuevo = "  7790001000017 ";
        QVERIFY(!f.PonerCodigo().isValid());
        QCOMPARE(f.txtField(8)->text(), QString("7790001000017"));
        QCOMPARE(f.CodArtNuevo, QString());
        QVERIFY(!f.Modificando); // not validated
    }

    // The temporary folder: "Temp" as it is, else a folder in the user's data folder, never the
    // program's folder.
    void carpetaTemporal() {
        FrmArtAlta& f = frmArtAlta();
        const QByteArray antes = qgetenv("Temp");
        qputenv("Temp", "/tmp/algo");
        QCOMPARE(f.CarpetaTemporal(), QString("/tmp/algo"));
        qunsetenv("Temp");
        const QString carpeta = f.CarpetaTemporal();
        QCOMPARE(carpeta, carpetaDatos() + ".temp");
        QVERIFY(QDir(carpeta).exists());
        QVERIFY(!carpeta.startsWith(carpetaPrograma()));
        QCOMPARE(f.CarpetaTemporal(), carpeta);
        if (!antes.isNull()) qputenv("Temp", antes);
    }

    // The first reset already knows whether master prices include VAT; the list in use is named.
    void firstReset() {
        e.cfgs({{"MaestroArticuloConIva", "si"}});
        FrmArtAlta& f = e.ventana();
        QVERIFY(f.lblPreciosIva->isVisible());
        QCOMPARE(f.LblLista->text(), QString("Lista: 1 Mostrador"));
        QCOMPARE(f.txtField(9)->text(), QString("21"));
        QCOMPARE(f.pIdLista, QString("1"));
        QVERIFY(f.txtField(8)->hasFocus());
        QVERIFY(!f.GetProductInfo("779"));
        QCOMPARE(f.GetCommerceIconIndex(*std::make_unique<QString>("Dshop")), 0);
    }
};

} // namespace tv

TV_DB_TEST(TstFrmArtAlta)

#include "tst_frmartalta.moc"
