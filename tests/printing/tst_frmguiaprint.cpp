// The transport guide window: its address from an open card or from the list's current row, the
// guide of one or two accounts with either address printed to a PDF and read back, the
// destination-only use through the output the program installs, and the boxes' checks.
#include "common/config_fixture.h"
#include "reportes_fixture.h"
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/salidas.h"
#include "app/salidaguia.h"
#include "controls/grid/msflexgrid.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "data/session.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "printing/reports/tvprint2.h"
#include "printing/tools/frmguiaprint.h"
#include "printing/tools/tbarrep.h"
#include "ui/fields/dll_texto.h"
#include "ui/registro/controles.h"
#include "support/ficha_fixture.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace tv;
using tvtest::textoPdf;

namespace {

const char* kCampos[20] = {"CALLE",         "NUMERO",       "PISO",          "DEPARTAMENTO",     "CPOSTAL",
                           "LOCALIDAD",     "PROVINCIA",    "PAIS",          "TELEFONO",         "FAX",
                           "CALLE_FIS",     "NUMERO_FIS",   "PISO_FIS",      "DEPARTAMENTO_FIS", "CPOSTAL_FIS",
                           "LOCALIDAD_FIS", "TELEFONO_FIS", "PROVINCIA_FIS", "FAX_FIS",          "PAIS_FIS"};

// A card as the guide reads it: its boxes bound to columns, in an order of its own.
struct Ficha : QWidget {
    Ficha() {
        setObjectName("FrmMaClientes");
        int indice = 0;
        for (int i = 19; i >= 0; --i) {
            auto* t = new QLineEdit(this);
            registrarElemento(t, "txtFields", qint16(indice++));
            setDataField(t, kCampos[i]);
            t->setText(QString::number(i));
        }
    }
    QLineEdit* caja(const QString& campo) {
        for (QWidget* w : arreglo(this, "txtFields").elementos())
            if (dataField(w) == campo) return static_cast<QLineEdit*>(w);
        return nullptr;
    }
};

// The list with its grid: headers in their own case, the current row and column set.
struct Lista : QWidget {
    grid::TvDbGridCFiltros* grilla;
    Lista() {
        setObjectName("FrmPrincipalCliNew");
        grilla = new grid::TvDbGridCFiltros(this);
        grilla->setObjectName("TvDbGridA1");
        grilla->MsFlexGrid()->setPage(
            {"Codigo", "CALLE", "numero", "Localidad", "Telefono", "Calle_Fis"},
            {"C1", "Rivadavia", "10", "Lujan", "111", "x", "C2", "Belgrano", "250", "Tandil", "4422", "Sarmiento"}, 2);
        grilla->MsFlexGrid()->setRow(2);
        grilla->MsFlexGrid()->setCol(1);
    }
};

} // namespace

class TstFrmGuiaPrint : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    QTemporaryDir m_dir;

    reportes::TvPrint2& p() { return ModGlobal::gImpresion(); }
    QString aPdf(FrmGuiaPrint& f, const QString& nombre) {
        const QString ruta = m_dir.filePath(nombre);
        p().setDestino(p().DestinoArchivo());
        p().PropiedadReporte("PrintFileName", ruta);
        p().PropiedadReporte("PrintFileType", 31);
        f.Imprimir();
        return ruta;
    }

private slots:
    void initTestCase() {
        QVERIFY(company.open());
        company.clear({"MA_CUENTAS", "MA_CUENTASADIC", "TA_ESTADOS", "TA_PAISES"});
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('C1', 'Almacen O''Brien', 'CL')");
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('C2', 'Ferreteria Sur', 'CL')");
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('C3', 'Otra Cuenta', 'CL')");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA, TELEFONO) "
                     "VALUES ('C2', 'Belgrano', '250', '7000', 'Tandil', 'B', '4422')");
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('B', 'Buenos Aires')");
        // A code kept fitted to its width, as the suite stores them.
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   7', 'Cordoba')");
        company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('AR', 'Argentina')");
        session().gModoClientes = true;
        p().setRutaAplicacion(QT_TESTCASE_SOURCEDIR "/../src/printing/reports/plantillas/");
        msgbox::scriptAnswers({});
    }
    void cleanupTestCase() {
        instalarSalidaGuia(nullptr);
        instalarServiciosSalidas(nullptr);
        msgbox::stopScripting();
    }

    void desdeFicha() {
        Ficha ficha;
        ficha.show();
        FrmGuiaPrint f;
        for (int i = 0; i < 20; ++i) QCOMPARE(f.txtFields(i)->text(), QString::number(i));
        QVERIFY(f.OptDatos(0)->isChecked());
    }

    // A card whose street is empty (or no card) gives way to the list: main boxes only, matched by
    // header without regard to case.
    void desdeLista() {
        Lista lista;
        lista.show();
        Ficha ficha;
        ficha.caja("CALLE")->clear();
        ficha.show();
        FrmGuiaPrint f;
        QCOMPARE(f.txtFields(0)->text(), QString("Belgrano"));
        QCOMPARE(f.txtFields(1)->text(), QString("250"));
        QCOMPARE(f.txtFields(5)->text(), QString("Tandil"));
        QCOMPARE(f.txtFields(8)->text(), QString("4422"));
        QCOMPARE(f.txtFields(10)->text(), QString()); // correspondence boxes stay empty
        ficha.hide();
        // The current column's header empty: nothing is copied.
        lista.grilla->MsFlexGrid()->setTextMatrix(0, 1, QString());
        FrmGuiaPrint g;
        QCOMPARE(g.txtFields(0)->text(), QString());
    }

    // The selection chains the codes; each address's formulas take the boxes as literals.
    void formulas() {
        QCOMPARE(FrmGuiaPrint::FormulaSeleccion("C1,C2"), QString("{vt_clientes.Codigo} = 'C1'or {vt_clientes.Codigo} = 'C2'"));
        FrmGuiaPrint f;
        for (int i = 0; i < 20; ++i) f.txtFields(i)->setText(QString::number(i));
        f.txtFields(10)->setText("O'Higgins");
        f.OptDatos(1)->setChecked(true);
        QCOMPARE(f.FormulasDomicilio(),
                 (QStringList{"Domiciliocli = 'O''Higgins' & ' ' & '11' & ' ' & '12' & ' ' & '13'", "cp_cli= '14' & ' ' & '15'",
                              "pciacli= '17'", "Telefono= '16' & ' ' & '18'"}));
    }

    // clang-format off
    void imprime_data() {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QStringList>("esperado");
        // A province typed with a row of its own prints its name; one without, as typed.
        QTest::newRow("main") << 0 << QStringList{"O'Higgins 120 3 B", "7000 Tandil", "Buenos Aires", "4422 15-555"};
        QTest::newRow("correspondence") << 1 << QStringList{"Colon 9 55 1 A", "1000 Capital", "CF", "4800 15-777"};
    }
    // clang-format on
    void imprime() {
        QFETCH(int, opcion);
        QFETCH(QStringList, esperado);
        FrmGuiaPrint f;
        const QStringList textos{"O'Higgins", "120", "3", "B", "7000", "Tandil",  "B",    "AR", "4422",   "15-555",
                                 "Colon 9",   "55",  "1", "A", "1000", "Capital", "4800", "CF", "15-777", "AR"};
        for (int i = 0; i < 20; ++i) f.txtFields(i)->setText(textos[i]);
        f.OptDatos(opcion)->setChecked(true);
        f.lblCodigo->setText("C1,C2");
        const QString t = textoPdf(aPdf(f, QString("guia%1.pdf").arg(opcion)));
        for (const QString& e : esperado) QVERIFY2(t.count(e) == 2, qPrintable(e + "\n" + t));
        QVERIFY2(t.contains("Almacen O'Brien") && t.contains("Ferreteria Sur") && !t.contains("Otra Cuenta"), qPrintable(t));
        QCOMPARE(tvtest::paginasPdf(m_dir.filePath(QString("guia%1.pdf").arg(opcion))), 2);
    }

    // A province code as the card shows it ("7", or typed with blanks) prints the name of the
    // province stored fitted ("   7"), the one the window shows beside the box.
    // clang-format off
    void provinciaDeCodigoAjustado_data() {
        QTest::addColumn<QString>("codigo");
        QTest::newRow("as the card shows it") << "7";
        QTest::newRow("as stored") << "   7";
        QTest::newRow("typed with a trailing blank") << "7 ";
    }
    // clang-format on
    void provinciaDeCodigoAjustado() {
        QFETCH(QString, codigo);
        FrmGuiaPrint f;
        f.txtFields(6)->setText(codigo);
        f.txtFields(0)->setText("Belgrano");
        f.OptDatos(0)->setChecked(true);
        f.lblCodigo->setText("C2");
        QTest::keyClick(f.txtFields(6), Qt::Key_Return);
        QCOMPARE(f.lblDetalle(0)->text(), QString("Cordoba"));
        const QString t = textoPdf(aPdf(f, "guia_cordoba.pdf"));
        QVERIFY2(t.contains("Cordoba"), qPrintable(t));
    }

    // After the destination-only choice the list prints its guides with no address of the
    // window: each account's own prints.
    void guiasDeLaLista() {
        FrmGuiaPrint f;
        f.SoloDestino();
        f.show();
        f.TBarRep1->PulsarBoton(TBarRep::kPantalla);
        QVERIFY(f.isHidden() && f.Pantalla);
        const QString ruta = m_dir.filePath("lista.pdf");
        p().setDestino(p().DestinoArchivo());
        p().PropiedadReporte("PrintFileName", ruta);
        p().PropiedadReporte("PrintFileType", 31);
        QCOMPARE(tvtest::errorDe([&] {
                     p().ImprimirReporte("GuiaTransporte", {"+{vt_clientes.razon_social}"}, FrmGuiaPrint::FormulaSeleccion("C2"),
                                         session().gConexionReportes);
                 }),
                 QString());
        p().FinalizarTrabajo(0);
        const QString t = textoPdf(ruta);
        QVERIFY2(t.contains("Ferreteria Sur") && t.contains("Belgrano 250") && t.contains("7000 Tandil") &&
                     t.contains("Buenos Aires"),
                 qPrintable(t));
    }

    // Destination only, through the output the program installs: the choice of each showing, the
    // window hidden after it; closing without one leaves both flags False, whatever came before.
    // clang-format off
    void soloDestino_data() {
        QTest::addColumn<int>("comando");
        QTest::addColumn<bool>("impresora");
        QTest::addColumn<bool>("pantalla");
        QTest::newRow("Impresora") << int(TBarRep::kImpresora) << true << false;
        QTest::newRow("Pantalla") << int(TBarRep::kPantalla) << false << true;
        QTest::newRow("Cerrar after a choice") << int(TBarRep::kCerrar) << false << false;
        QTest::newRow("Mensaje") << int(TBarRep::kMensaje) << false << false;
    }
    // clang-format on
    void soloDestino() {
        QFETCH(int, comando);
        QFETCH(bool, impresora);
        QFETCH(bool, pantalla);
        CliePro::instalarSalidaGuiaVentana();
        bool escondida = false, marcosOcultos = false;
        QTimer::singleShot(0, this, [&] {
            auto* f = qobject_cast<FrmGuiaPrint*>(QApplication::activeModalWidget());
            QVERIFY(f);
            marcosOcultos = f->Frame4->isHidden() && f->Frame9->isHidden();
            QVERIFY(!f->Impresora && !f->Pantalla);
            f->TBarRep1->PulsarBoton(comando);
            escondida = f->isHidden();
        });
        p().setDestino(p().DestinoPantalla());
        const EleccionGuia e = serviciosSalidas().FrmGuiaPrint(true, QString());
        QVERIFY(marcosOcultos && escondida);
        QCOMPARE(e.Impresora, impresora);
        QCOMPARE(e.Pantalla, pantalla);
        if (impresora) QCOMPARE(p().Destino(), p().DestinoImpresora());
        p().FinalizarTrabajo(0);
    }

    // The card's guide command opens the installed window on the card's account and address.
    void desdeLaFichaDelPrograma() {
        CliePro::instalarSalidaGuiaVentana();
        tvtest::FichaPrueba prueba;
        FrmMaClientes& ficha = prueba.abrir();
        setTextoControl(ficha.caja("CODIGO"), "C2");
        setTextoControl(ficha.caja("CALLE"), "Belgrano");
        ficha.show();
        QString calle, codigo;
        QTimer::singleShot(0, this, [&] {
            auto* f = qobject_cast<FrmGuiaPrint*>(QApplication::activeModalWidget());
            QVERIFY(f);
            calle = f->txtFields(0)->text();
            codigo = f->lblCodigo->text();
            f->TBarRep1->PulsarBoton(TBarRep::kCerrar);
        });
        msgbox::clearShown();
        ficha.UtilLum2_click("GUIA");
        QCOMPARE(calle, QString("Belgrano"));
        QCOMPARE(codigo, QString("C2"));
        QCOMPARE(msgbox::shown().size(), 0);
    }

    // Single account: a print per command, the window open until another command.
    void unaCuenta() {
        FrmGuiaPrint f;
        f.lblCodigo->setText("C1");
        f.show();
        tvtest::cerrarVistas();
        p().setDestino(p().DestinoArchivo());
        f.TBarRep1->PulsarBoton(TBarRep::kPantalla);
        QVERIFY(f.Pantalla && !f.Impresora && f.isVisible());
        QCOMPARE(p().Destino(), p().DestinoPantalla());
        QCOMPARE(tvtest::vistasAbiertas().size(), 1);
        tvtest::cerrarVistas();
        f.hide();
        f.show();
        QVERIFY(!f.Impresora && !f.Pantalla);
        f.TBarRep1->PulsarBoton(TBarRep::kCerrar);
        QVERIFY(f.isHidden());
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    // "Pantalla" while the window waits for its answer: the preview takes the clicks of a clerk
    // (delivered as the window system delivers them, so a blocked window gets none) and keeps the
    // guide window behind it until closed.
    void vistaSobreLaVentana() {
        CliePro::instalarSalidaGuiaVentana();
        tvtest::cerrarVistas();
        const QString pdf = m_dir.filePath("vista.pdf");
        dialogoarchivos::scriptAnswers({EleccionArchivos::de({pdf})});
        struct Visto {
            int vistas = 0;
            bool hija = false, retiene = false, dialogoImpresion = false, cerrada = false;
            double zoomAntes = 0, zoomDespues = 0;
        } visto;
        QTimer::singleShot(0, this, [&] {
            auto* f = qobject_cast<FrmGuiaPrint*>(QApplication::activeModalWidget());
            if (!f) return;
            // Whatever happens below, the guide window is closed: a failure never hangs the run.
            struct Cierre {
                FrmGuiaPrint* f;
                ~Cierre() { f->TBarRep1->PulsarBoton(TBarRep::kCerrar); }
            } cierre{f};
            f->TBarRep1->PulsarBoton(TBarRep::kPantalla);
            const QList<reportes::VistaPrevia*> vistas = tvtest::vistasAbiertas();
            visto.vistas = int(vistas.size());
            if (vistas.size() != 1) return;
            QPointer<reportes::VistaPrevia> v = vistas.first();
            if (!QTest::qWaitForWindowExposed(v)) return;
            visto.hija = v->parentWidget() == f;
            auto pulsar = [&](const char* boton) {
                if (auto* b = v ? v->findChild<QPushButton*>(boton) : nullptr)
                    QTest::mouseClick(v->windowHandle(), Qt::LeftButton, {}, b->mapTo(v, b->rect().center()));
            };
            visto.zoomAntes = v->vista()->zoomFactor();
            pulsar("cmd+");
            visto.zoomDespues = v->vista()->zoomFactor();
            pulsar("cmdExportarPDF");
            // The print dialog is answered as the clerk would, with a cancel.
            QTimer::singleShot(0, this, [&] {
                if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                    visto.dialogoImpresion = true;
                    d->reject();
                }
            });
            pulsar("cmdImprimir");
            // The guide window waits under the preview meanwhile.
            visto.retiene = QApplication::activeModalWidget() == v.data();
            pulsar("cmdCerrar");
            visto.cerrada = v.isNull() || !v->isVisible();
        });
        serviciosSalidas().FrmGuiaPrint(false, "C1");
        dialogoarchivos::stopScripting();
        p().FinalizarTrabajo(0);
        QCOMPARE(visto.vistas, 1);
        QVERIFY2(visto.zoomDespues > visto.zoomAntes,
                 qPrintable(QString("%1 -> %2").arg(visto.zoomAntes).arg(visto.zoomDespues)));
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY2(textoPdf(pdf).contains("Almacen O'Brien"), qPrintable(textoPdf(pdf)));
        QVERIFY(visto.dialogoImpresion);
        QVERIFY(visto.retiene);
        QVERIFY(visto.cerrada);
        QVERIFY(visto.hija);
    }

    // The codes copied from the card show what they stand for as the window opens, not "..."
    // until the clerk presses Enter in each box; a code the table lacks shows nothing.
    void descripcionesAlAbrir() {
        Ficha ficha;
        ficha.caja("PROVINCIA")->setText("B");
        ficha.caja("PAIS")->setText("AR");
        ficha.caja("PROVINCIA_FIS")->setText("ZZ");
        ficha.caja("PAIS_FIS")->setText("AR");
        ficha.show();
        FrmGuiaPrint f;
        QCOMPARE(f.lblDetalle(0)->text(), QString("Buenos Aires"));
        QCOMPARE(f.lblDetalle(0)->toolTip(), QString("Buenos Aires"));
        QCOMPARE(f.lblDetalle(1)->text(), QString("Argentina"));
        QCOMPARE(f.lblDetalle(23)->text(), QString());
        QCOMPARE(f.lblDetalle(24)->text(), QString("Argentina"));
    }

    // clang-format off
    void campoValida_data() {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<int>("detalle");
        QTest::addColumn<QString>("descripcion");
        QTest::newRow("empty street") << 0 << " " << "Debe ingresar el campo : Calle" << -1 << "";
        QTest::newRow("empty floor") << 2 << "" << "Debe ingresar el campo : " << -1 << "";
        QTest::newRow("province") << 6 << "b " << "" << 0 << "Buenos Aires";
        QTest::newRow("country") << 7 << "AR" << "" << 1 << "Argentina";
        QTest::newRow("corr. province") << 17 << "B" << "" << 23 << "Buenos Aires";
        QTest::newRow("corr. country") << 19 << "AR" << "" << 24 << "Argentina";
        QTest::newRow("unknown country") << 19 << "ZZ" << "" << 24 << "";
    }
    // clang-format on
    void campoValida() {
        QFETCH(int, caja);
        QFETCH(QString, texto);
        QFETCH(QString, aviso);
        QFETCH(int, detalle);
        QFETCH(QString, descripcion);
        session().gColorFondo = 0x00FFFF;
        FrmGuiaPrint f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f) || true);
        QLineEdit* t = f.txtFields(caja);
        QFocusEvent entra(QEvent::FocusIn);
        QApplication::sendEvent(t, &entra);
        QCOMPARE(colorControl(t, "BackColor"), std::uint32_t(0x00FFFF));
        t->setText(texto);
        msgbox::clearShown();
        QTest::keyClick(t, Qt::Key_Return);
        if (aviso.isEmpty()) {
            QCOMPARE(msgbox::shown().size(), 0);
        } else {
            QCOMPARE(msgbox::shown().size(), 1);
            QCOMPARE(msgbox::shown().first().prompt, aviso);
            QCOMPARE(msgbox::shown().first().title, QString("Aviso al operador"));
        }
        if (detalle >= 0) {
            QCOMPARE(f.lblDetalle(detalle)->text(), descripcion);
            QCOMPARE(f.lblDetalle(detalle)->toolTip(), descripcion);
        }
        QFocusEvent sale(QEvent::FocusOut);
        QApplication::sendEvent(t, &sale);
        QCOMPARE(colorControl(t, "BackColor"), std::uint32_t(0xFFFFFF));
    }
};

TV_DB_TEST(TstFrmGuiaPrint)
#include "tst_frmguiaprint.moc"
