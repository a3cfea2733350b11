// The card's hidden bars: the check of the CUIT an accepted quick entry brings back (refused
// number, a new account whose number another account has), and what each button of the two bars
// starts on the account shown.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/salidas.h"
#include "accounts/card/ventanas.h"
#include "common/config_fixture.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "support/servicios_grabados.h"
#include "support/tvtest.h"
#include "ui/fields/dll_texto.h"
#include "ventanaweb_fixture.h"
#include "support/ficha_fixture.h"
#include <QAction>
#include <QLineEdit>
#include <QToolBar>

using namespace tv;

namespace {

// The quick entry as a user answers it: accepted with the number the register gave, or cancelled.
class CliEventualRespuesta : public ServiciosVentanas {
public:
    bool aceptar = false;
    QString numero;
    QString tipo; // the document type box, empty: left blank
    QString calle; // the address box as accepted; null: left as it came
    QString calleVista; // the address box as it came from the card
    bool FrmCliEventual(bool, bool, CajasVentana& txtFields) override {
        calleVista = txtFields.value("CALLE");
        if (!calle.isNull()) txtFields["CALLE"] = calle;
        if (!aceptar) return false;
        txtFields["CONTACTO"] = "Padron SA";
        txtFields["NUMERO_DOCUMENTO"] = numero;
        txtFields["DOCUMENTOTIPO"] = tipo;
        return true;
    }
};

} // namespace

class TstBarraCRM : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    tvtest::FichaPrueba ficha;
    CliEventualRespuesta* ventanas = nullptr;
    tvtest::SalidasGrabadas* salidasPedidas = nullptr; // the outputs the command bar asked for
    PaginasAgencias paginas;

    FrmMaClientes& abrir() {
        ficha.abrir();
        ficha->ponerTexto("CODIGO", "110301000009");
        ficha->ponerTexto("RAZON_SOCIAL", "Nueva SA");
        ficha->ponerTexto("NUMERO_DOCUMENTO", "20-1");
        ficha->ponerTexto("DOCUMENTO_TIPO", "80");
        return *ficha;
    }
    static QStringList mensajes() {
        QStringList out;
        for (const auto& m : msgbox::shown()) out << QString::number(m.style) + "|" + m.title + "|" + m.prompt;
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(paginas.iniciar()); }
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC", "TA_TIPODOCUMENTO", "aux_Maps", "TA_ESTADOS"});
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000001', 'Alfa O''Neill', 'CL'), "
                     "('110301000002', 'Beta', 'CL')");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, NUMERO_DOCUMENTO) VALUES ('110301000001', '20.12345678/6'), "
                     "('110301000002', 'O''1')");
        session().gCache->olvidar();
        session().gUsuarioLogeado = "ANA";
        salidasPedidas = tvtest::instalar<tvtest::SalidasGrabadas>(instalarServiciosSalidas);
        auto v = std::make_unique<CliEventualRespuesta>();
        ventanas = v.get();
        instalarServiciosVentanas(std::move(v));
        msgbox::stopScripting();
        msgbox::setHandler([](const msgbox::Shown& m) { return msgbox::defaultAnswer(m.style); });
        msgbox::clearShown();
        paginas.abiertas.clear();
    }
    void cleanup() {
        ficha.cerrar();
        instalarServiciosVentanas(nullptr);
        instalarServiciosSalidas(nullptr);
        msgbox::stopScripting();
    }

    // After the quick entry: a number that does not hold for the document type it comes with
    // (the quick entry's, "1" when left blank) is refused and nothing is copied; while the card
    // enters a new account, one already given to another account (written with other separators)
    // is said and the copy goes on; an account being modified is not warned.
    // clang-format off
    void cuitDevuelto_data() {
        QTest::addColumn<QString>("tipoUno");       // the name of document type "1"
        QTest::addColumn<QString>("tipoVentana");   // the quick entry's document type
        QTest::addColumn<QString>("tipoCopiado");   // the card's afterwards, when copied
        QTest::addColumn<bool>("aceptar");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("alta");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<bool>("copiado");
        const QString noDisponible = QString::number(vbInformation) +
            "|Aviso|La opción \"Toma Datos Const. de Inscrip. Arca\" todavía no está disponible en este programa.";
        const QString repetido = QString::number(vbQuestion) +
            "|Aviso al operador|Atención el N° de CUIT informado ya esta dado de alta Cta: (110301000001) - Alfa O'Neill, "
            "Esto es solo una advertencia, podrá consultar la constancia";
        const QString invalido = QString::number(vbCritical) + "|Aviso al operador!!!|El Cuit Informado no es válido!!!";
        QTest::newRow("valid, not used") << "C.U.I.T." << "" << "1" << true << "20-12345679-4" << true << QStringList{noDisponible} << true;
        QTest::newRow("check digit wrong") << "C.U.I.T." << "" << "1" << true << "20-12345678-7" << true << QStringList{noDisponible, invalido}
                                           << false;
        QTest::newRow("used by another account, new account: warned, copied")
            << "C.U.I.T." << "" << "1" << true << "20 12345678-6" << true << QStringList{noDisponible, repetido} << true;
        QTest::newRow("used by another account, account being modified") << "C.U.I.T." << "" << "1" << true << "20123456786" << false
                                                                          << QStringList{noDisponible} << true;
        QTest::newRow("a number with an apostrophe is no CUIT")
            << "C.U.I.T." << "" << "1" << true << "20'12345678-6" << true << QStringList{noDisponible, invalido} << false;
        QTest::newRow("another document type: not checked, an apostrophe is looked up as a value")
            << "DNI" << "" << "1" << true << "O' 1" << true
            << QStringList{noDisponible, QString(repetido).replace("110301000001) - Alfa O'Neill", "110301000002) - Beta")}
            << true;
        QTest::newRow("cancelled: no check") << "C.U.I.T." << "" << "1" << false << "20-12345678-7" << true << QStringList{noDisponible} << false;
        // The quick entry's own type goes back with the number: a DNI is no CUIT.
        QTest::newRow("DNI of the quick entry: copied with its type")
            << "C.U.I.T." << "80" << "80" << true << "12345678" << true << QStringList{noDisponible} << true;
        QTest::newRow("CUIT type of the quick entry: checked")
            << "DNI" << "7" << "" << true << "20-12345678-7" << true << QStringList{noDisponible, invalido} << false;
        QTest::newRow("CUIT type of the quick entry, right number")
            << "DNI" << "7" << "7" << true << "20-12345679-4" << true << QStringList{noDisponible} << true;
    }
    // clang-format on
    void cuitDevuelto() {
        QFETCH(QString, tipoUno);
        QFETCH(QString, tipoVentana);
        QFETCH(QString, tipoCopiado);
        QFETCH(bool, aceptar);
        QFETCH(QString, numero);
        QFETCH(bool, alta);
        QFETCH(QStringList, avisos);
        QFETCH(bool, copiado);
        company.exec("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('1', '" + tipoUno +
                     "'), ('80', 'DNI'), ('7', 'CUIT')");
        session().gCache->olvidar();
        ventanas->aceptar = aceptar;
        ventanas->numero = numero;
        ventanas->tipo = tipoVentana;
        FrmMaClientes& f = abrir();
        f.ModoAlta = alta;
        msgbox::clearShown();
        emit f.TbarCRM->findChild<QAction*>("TomaDatosInscripcion")->trigger();
        QCOMPARE(mensajes(), avisos);
        QCOMPARE(f.textoDe("NUMERO_DOCUMENTO"), copiado ? numero : QString("20-1"));
        QCOMPARE(f.textoDe("RAZON_SOCIAL"), QString(copiado ? "Padron SA" : "Nueva SA"));
        QCOMPARE(f.textoDe("DOCUMENTO_TIPO"), copiado ? tipoCopiado : QString("80"));
    }

    // The quick entry has one address box: the card's street and number go into it together and
    // come back apart; an address the quick entry left alone comes back as it was.
    // clang-format off
    void domicilioIdaYVuelta_data() {
        QTest::addColumn<QString>("devuelto");   // null: left as it came
        QTest::addColumn<QString>("calle");
        QTest::addColumn<QString>("numero");
        QTest::newRow("left alone") << QString() << "Colón" << "4770";
        QTest::newRow("the register's address") << "AV SIEMPRE VIVA 742" << "AV SIEMPRE VIVA" << "742";
        QTest::newRow("a number with a letter") << "Mitre 1250B" << "Mitre" << "1250B";
        QTest::newRow("without a number") << "Ruta Provincial S/N" << "Ruta Provincial S/N" << "";
        QTest::newRow("a long last word stays in the street") << "Ruta 2 Km 40500000" << "Ruta 2 Km 40500000" << "";
    }
    // clang-format on
    void domicilioIdaYVuelta() {
        QFETCH(QString, devuelto);
        QFETCH(QString, calle);
        QFETCH(QString, numero);
        company.exec("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('1', 'CUIT')");
        ventanas->aceptar = true;
        ventanas->numero = "20-12345679-4";
        ventanas->tipo = "1";
        ventanas->calle = devuelto;
        FrmMaClientes& f = abrir();
        f.ponerTexto("CALLE", "Colón");
        f.ponerTexto("NUMERO", "4770");
        emit f.TbarCRM->findChild<QAction*>("TomaDatosInscripcion")->trigger();
        QCOMPARE(ventanas->calleVista, QString("Colón 4770"));
        QCOMPARE(f.textoDe("CALLE"), calle);
        QCOMPARE(f.textoDe("NUMERO"), numero);
    }

    // Each button of the hidden bars, with the tool tip it shows: what it starts.
    // clang-format off
    void botones_data() {
        QTest::addColumn<QString>("barra");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QStringList>("salidas");
        QTest::addColumn<QStringList>("web");
        QTest::addColumn<int>("filasMapa");
        const QString pagina = "https://" + ajustesConsultaWeb().HostBCRA + "/BCRAyVos/Situacion_Crediticia.asp";
        QTest::newRow("central bank") << "TbarCRM" << "RiesgoCrediticioBCRA" << "Riesgo Crediticio BCRA  (SHIFT + F5)"
                                      << QStringList() << QStringList{pagina} << 0;
        QTest::newRow("province") << "TbarCRM" << "ConsultaARBA" << "Consulta ARBA  (SHIFT + F6)" << QStringList()
                                  << QStringList{"Consulta Contribuyentes ARBA|/Aplicaciones/EstadoDeuda.asp?cuit=201"} << 0;
        QTest::newRow("envelope") << "Toolbar3" << "PRINTSobre" << "Imprimir Sobre"
                                  << QStringList{"ImprimirReporte"} << QStringList() << 0;
        QTest::newRow("guide") << "Toolbar3" << "GUIA" << "Guia de Transporte" << QStringList{"FrmGuiaPrint"}
                               << QStringList() << 0;
        QTest::newRow("map program: the account's rows") << "Toolbar3" << "GMAPS" << "Google Maps" << QStringList()
                                                         << QStringList() << 1;
        QTest::newRow("message") << "Toolbar3" << "EMAIL" << "Enviar Mensaje" << QStringList{"FrmEnviar"}
                                 << QStringList() << 0;
    }
    // clang-format on
    void botones() {
        QFETCH(QString, barra);
        QFETCH(QString, clave);
        QFETCH(QString, tip);
        QFETCH(QStringList, salidas);
        QFETCH(QStringList, web);
        QFETCH(int, filasMapa);
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('1', 'Buenos Aires')");
        FrmMaClientes& f = abrir();
        f.ponerTexto("CODIGO", "110301000001");
        f.ponerTexto("PROVINCIA", "1");
        company.exec("UPDATE MA_CUENTASADIC SET PROVINCIA = '1', CALLE = 'Sarmiento 1' WHERE CODIGO = '110301000001'");
        QToolBar* b = f.findChild<QToolBar*>(barra);
        QVERIFY(b);
        QVERIFY(!b->isVisibleTo(&f));
        QAction* a = b->findChild<QAction*>(clave);
        QVERIFY(a);
        QCOMPARE(a->toolTip(), tip);
        a->trigger();
        QStringList pedidas;
        for (const auto& p : salidasPedidas->pedidos()) pedidas << p.llamada;
        QCOMPARE(pedidas, salidas);
        QCOMPARE(paginas.abiertas, web);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM aux_Maps WHERE USUARIO = 'ANA'").toInt(), filasMapa);
    }

    // The account and its branch go to the map window, which then builds its page.
    void mostrarEnMapa() {
        FrmMaClientes& f = abrir();
        f.TxtSucursal->setText("2");
        f.MostrarEnMapa();
        QCOMPARE(salidasPedidas->renglones(), (QStringList{"AgregaCuenta|110301000009|2", "CmdGenera"}));
    }
};
TV_DB_TEST(TstBarraCRM)

#include "tst_barracrm.moc"
