// The web look-up window on the embedded browser against pages of a loopback server: the page of
// each kind and what it receives, the central bank's form filled and not sent, the waits that give
// up, a page that closes its window, printing, and the central bank's page in the default browser.
#include "accounts/card/frmriesgocrediticiobcra.h"
#include "common/config_fixture.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/navegadorweb.h"
#include "support/servidorhttp.h"
#include "support/tvtest.h"
#include <QDesktopServices>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrlQuery>

using namespace tv;

namespace {

const QString kSinConexion =
    "No se puede conectar con la pagina del BCRA, o la misma a cambiado la forma de validar los datos consultelo con "
    "soporte y vuelva a intentarlo";

// What the agencies' paths answer in a case.
enum class Pagina { Eco, Formulario, Nunca, Cierra };

QString mensajes() {
    QStringList out;
    for (const auto& m : msgbox::shown()) out << QString::number(m.style) + "|" + m.title + "|" + m.prompt;
    return out.join('\n');
}

} // namespace

class TstConsultaWeb : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    tvtest::ServidorHttp servidor;
    QTemporaryDir dir;
    Pagina pagina = Pagina::Eco;
    QStringList abiertas;

    QStringList rutas() const {
        QStringList out;
        for (const auto& p : servidor.recibidas)
            if (!p.ruta.endsWith("favicon.ico")) out << QString::fromLatin1(p.ruta);
        return out;
    }
    static QVariant script(NavegadorWeb* n, const QString& js) {
        QVariant r;
        bool listo = false;
        n->ejecutarScript(js, [&](const QVariant& v) {
            r = v;
            listo = true;
        });
        if (!QTest::qWaitFor([&] { return listo; }, 10000)) return QStringLiteral("<no answer>");
        return r;
    }

public slots:
    void abrir(const QUrl& u) { abiertas << u.toString(); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        servidor.guion = [this](const tvtest::PeticionHttp& p) {
            tvtest::RespuestaHttp r{200, QByteArray(), "text/html; charset=utf-8", false};
            if (p.ruta.endsWith("favicon.ico")) r.status = 404;
            else if (pagina == Pagina::Nunca) r.muda = true;
            else if (pagina == Pagina::Formulario)
                r.cuerpo = "<html><body><form name=\"FrontPage_Form1\" action=\"/enviado\"><input name=\"Cuit\">"
                           "<input type=\"submit\"></form></body></html>";
            else if (pagina == Pagina::Cierra)
                r.cuerpo = "<html><body>Cerrando<script>setTimeout(function () { window.close(); }, 300);</script>"
                           "</body></html>";
            else r.cuerpo = "<html><body><pre>" + QString::fromLatin1(p.ruta).toHtmlEscaped().toUtf8() + "</pre></body></html>";
            return r;
        };
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        const QString host = "127.0.0.1:" + QString::number(servidor.serverPort());
        // The loopback server speaks plain http.
        ajustesConsultaWeb() = {host, host, "http"};
        QDesktopServices::setUrlHandler("https", this, "abrir");
        QString error;
        QVERIFY2(fabricaNavegadorWeb(&error), qPrintable(error));
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler("https");
        FrmRiesgoCrediticioBCRA::ElegirImpresora() = nullptr;
    }
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION"});
        session().gCache->olvidar();
        servidor.recibidas.clear();
        abiertas.clear();
        pagina = Pagina::Eco;
        msgbox::stopScripting();
        msgbox::setHandler([](const msgbox::Shown& m) { return msgbox::defaultAnswer(m.style); });
        msgbox::clearShown();
    }
    void cleanup() { servidor.cerrarConexiones(); }

    // Each kind: the caption, what the agency's server was asked, the central bank's input as the
    // page holds it afterwards, and the message of a wait that gave up.
    // clang-format off
    void paginas_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("cuit");
        QTest::addColumn<int>("servida");   // Pagina
        QTest::addColumn<int>("limiteMs");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("pedidas");
        QTest::addColumn<QString>("enFormulario");   // the input's value read back ("" not read)
        QTest::addColumn<QString>("mensaje");
        const QString bcra = "/BCRAyVos/Situacion_Crediticia.asp";
        const QString aviso = QString::number(vbQuestion) + "|Aviso al operdor!!!|" + kSinConexion;
        QTest::newRow("central bank: the CUIT typed into the form, not sent")
            << 1 << "20'1\"2\\3</script>" << int(Pagina::Formulario) << 25000 << "Consulta de Riesgo Crediticio BCRA"
            << QStringList{bcra} << "20'1\"2\\3</script>" << "";
        QTest::newRow("province: a CUIT holding & and = stays one value")
            << 2 << "20&x=1 +" << int(Pagina::Eco) << 25000 << "Consulta Contribuyentes ARBA"
            << QStringList{"/Aplicaciones/EstadoDeuda.asp?cuit=20%26x%3D1%20%2B"} << "" << "";
        QTest::newRow("province: an empty CUIT asks with an empty value")
            << 2 << "" << int(Pagina::Eco) << 25000 << "Consulta Contribuyentes ARBA"
            << QStringList{"/Aplicaciones/EstadoDeuda.asp?cuit="} << "" << "";
        QTest::newRow("another kind: design caption, no page")
            << 3 << "20123456786" << int(Pagina::Eco) << 25000 << "Consulta de Riesgo crediticio BCRA" << QStringList()
            << "" << "";
        QTest::newRow("a page that never finishes loading")
            << 2 << "20123456786" << int(Pagina::Nunca) << 1500 << "Consulta Contribuyentes ARBA"
            << QStringList{"/Aplicaciones/EstadoDeuda.asp?cuit=20123456786"} << "" << aviso;
        QTest::newRow("central bank's page without the form")
            << 1 << "20123456786" << int(Pagina::Eco) << 1500 << "Consulta de Riesgo Crediticio BCRA" << QStringList{bcra}
            << "" << aviso;
    }
    // clang-format on
    void paginas() {
        QFETCH(int, tipo);
        QFETCH(QString, cuit);
        QFETCH(int, servida);
        QFETCH(int, limiteMs);
        QFETCH(QString, titulo);
        QFETCH(QStringList, pedidas);
        QFETCH(QString, enFormulario);
        QFETCH(QString, mensaje);
        pagina = Pagina(servida);
        FrmRiesgoCrediticioBCRA w;
        w.TipoFormulario = tipo;
        w.pCuit = cuit;
        w.LimiteEsperaMs = limiteMs;
        QVERIFY(w.WebBrowser1);
        QElapsedTimer reloj;
        reloj.start();
        QCOMPARE(w.Form_Load(), mensaje.isEmpty());
        QCOMPARE(w.windowTitle(), titulo);
        QCOMPARE(rutas(), pedidas);
        QCOMPARE(mensajes(), mensaje);
        if (!mensaje.isEmpty()) QVERIFY2(reloj.elapsed() < limiteMs + 5000, qPrintable(QString::number(reloj.elapsed())));
        if (!enFormulario.isEmpty()) {
            QCOMPARE(script(w.WebBrowser1, "document.forms['FrontPage_Form1'].elements['Cuit'].value").toString(), enFormulario);
            QTest::qWait(200);
            QCOMPARE(rutas(), pedidas); // nothing was submitted
        }
        if (tipo == 2 && mensaje.isEmpty()) {
            // The page got the CUIT back as one value.
            const QUrlQuery q(QUrl(pedidas.first()).query(QUrl::FullyEncoded));
            QCOMPARE(q.queryItems(QUrl::FullyDecoded).size(), 1);
            QCOMPARE(q.queryItemValue("cuit", QUrl::FullyDecoded), cuit);
        }
    }

    // The agencies' own sites are asked over https, the CUIT encoded as one value; another kind
    // has no page.
    // clang-format off
    void direcciones_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("cuit");
        QTest::addColumn<QString>("direccion");
        QTest::newRow("central bank") << 1 << "20123456786" << "https://www.bcra.gob.ar/BCRAyVos/Situacion_Crediticia.asp";
        QTest::newRow("province") << 2 << "20123456786" << "https://www.arba.gov.ar/Aplicaciones/EstadoDeuda.asp?cuit=20123456786";
        QTest::newRow("province, & and = in the CUIT")
            << 2 << "20&x=1" << "https://www.arba.gov.ar/Aplicaciones/EstadoDeuda.asp?cuit=20%26x%3D1";
        QTest::newRow("another kind") << 3 << "20123456786" << "";
    }
    // clang-format on
    void direcciones() {
        QFETCH(int, tipo);
        QFETCH(QString, cuit);
        QFETCH(QString, direccion);
        const AjustesConsultaWeb prueba = ajustesConsultaWeb();
        ajustesConsultaWeb() = {"www.bcra.gob.ar", "www.arba.gov.ar"}; // as an installation leaves them
        const QUrl u = FrmRiesgoCrediticioBCRA::Direccion(tipo, cuit);
        ajustesConsultaWeb() = prueba;
        QCOMPARE(u.toString(QUrl::FullyEncoded), direccion);
    }

    // A page whose script closes its window closes the look-up window.
    void paginaQueCierra() {
        pagina = Pagina::Cierra;
        FrmRiesgoCrediticioBCRA w;
        w.TipoFormulario = 2;
        w.pCuit = "20123456786";
        bool vista = false;
        QTimer vigia;
        connect(&vigia, &QTimer::timeout, &w, [&] { vista = vista || w.isVisible(); });
        vigia.start(20);
        QTimer::singleShot(15000, &w, [&] { w.done(99); }); // a window left open ends the test
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QVERIFY(vista); // shown, then closed by the page
        QCOMPARE(rutas().size(), 1);
        QCOMPARE(mensajes(), QString());
    }

    // Either button prints the page on the printer the user chose; a cancelled dialog prints nothing.
    // clang-format off
    void imprime_data() {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("acepta");
        QTest::newRow("Tomar Datos y Cerrar prints") << "TOMARDATOS" << true;
        QTest::newRow("Imprimir") << "IMPRIMIR" << true;
        QTest::newRow("dialog cancelled") << "IMPRIMIR" << false;
    }
    // clang-format on
    void imprime() {
        QFETCH(QString, boton);
        QFETCH(bool, acepta);
        const QString pdf = dir.filePath(boton + (acepta ? "1" : "0") + ".pdf");
        FrmRiesgoCrediticioBCRA::ElegirImpresora() = [&](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return acepta;
        };
        FrmRiesgoCrediticioBCRA w;
        w.TipoFormulario = 2;
        w.pCuit = "20123456786";
        QVERIFY(w.Form_Load());
        QAction* a = w.TbarUtil->findChild<QAction*>(boton);
        QVERIFY(a);
        a->trigger();
        QFile f(pdf);
        QCOMPARE(f.exists(), acepta);
        if (acepta) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.size() > 500);
            QCOMPARE(f.read(5), QByteArray("%PDF-"));
        }
    }

    // The central bank's page in the default browser: the configured page when set, else the TLS
    // address; a browser that cannot be opened is said.
    // clang-format off
    void mostrar_data() {
        QTest::addColumn<QString>("paginaBCRA");   // "-": no such key
        QTest::addColumn<QStringList>("abiertas");
        QTest::addColumn<QString>("mensaje");
        const QString propia = "https://" + ajustesConsultaWeb().HostBCRA + "/BCRAyVos/Situacion_Crediticia.asp";
        QTest::newRow("not configured") << "-" << QStringList{propia} << "";
        QTest::newRow("blanks count as not configured") << "   " << QStringList{propia} << "";
        QTest::newRow("configured, trimmed") << " https://intranet.example/bcra?x=1 "
                                             << QStringList{"https://intranet.example/bcra?x=1"} << "";
        QTest::newRow("no program opens it")
            << "sinprograma:consulta" << QStringList()
            << QString::number(vbCritical) + "||No se pudo abrir la URL: sinprograma:consulta\r\nCodigo: 0";
    }
    // clang-format on
    void mostrar() {
        QFETCH(QString, paginaBCRA);
        QFETCH(QStringList, abiertas);
        QFETCH(QString, mensaje);
        if (paginaBCRA != "-") company.cfg("PaginaBCRA", paginaBCRA);
        FrmRiesgoCrediticioBCRA::Mostrar();
        QCOMPARE(this->abiertas, abiertas);
        QCOMPARE(mensajes(), mensaje);
    }
};
TV_DB_TEST(TstConsultaWeb)

#include "tst_consultaweb.moc"
