// The budget link in the mail body (refreshed for the recipient, or made from the voucher, put on
// the web and registered), the WhatsApp page's switch and send, and its pictures. The uploads go
// to a real FTP server on loopback whose folder a loopback HTTPS server serves; the browser is a
// URL handler that records the address.
#include "common/config_fixture.h"
#include "common/red/clientehttp.h"
#include "common/store/config.h"
#include "data/db_dll.h"
#include "platform/db/connection.h"
#include "data/programa.h"
#include "mail/frmenviar.h"
#include "platform/runtimeerror.h"
#include "mail/frmenviar_fixture.h"
#include "mail/transporte.h"
#include "platform/dialogoarchivos.h"
#include "platform/util.h"
#include "printing/reportes_fixture.h"
#include "printing/reports/tvprint2.h"
#include "support/servidorftp.h"
#include "support/servidorhttp.h"
#include <QClipboard>
#include <QDialog>
#include <QRadioButton>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QUrlQuery>

using namespace tv;

namespace {

using tvtest::F;
using tvtest::olvidarForm;

// The WhatsApp box as the mail routines read boxes of several lines: CR LF line ends.
QString textoWhatsapp() { return F().txtMensajeWhatsapp()->toPlainText().replace('\n', "\r\n"); }

// A budget form: the voucher's key and account, enough to tell the printed files apart.
const char* kFormulario = R"({ "formato": "cliepro-reporte", "titulo": "PR",
    "pagina": { "tamano": [150, 60], "margenes": [5, 5, 5, 5] },
    "datos": { "tabla": "V_MV_CPTE", "uniones": [
      { "tabla": "AUX_MV_CPTE", "tipo": "izquierda", "enlaces": [["AUX_MV_CPTE.TC", "V_MV_CPTE.TC"],
          ["AUX_MV_CPTE.IDCOMPROBANTE", "V_MV_CPTE.IDCOMPROBANTE"], ["AUX_MV_CPTE.IDCOMPLEMENTO", "V_MV_CPTE.IDCOMPLEMENTO"]] } ] },
    "secciones": { "detalle": [ { "alto": 8, "elementos": [
        { "texto": "PRESUPUESTO {V_MV_CPTE.IDCOMPROBANTE} CUENTA {V_MV_CPTE.CUENTA}", "ancho": 140, "alto": 6 } ] } ] } })";

} // namespace

// Records the addresses the program asks the desktop to open.
class Navegador : public QObject {
    Q_OBJECT
public:
    // Collects one entry per opened address. init() empties it, so a test can demand exactly one
    // entry and read it with first().
    QList<QUrl> abiertas;
public slots:
    // The desktop handler is registered with the text "abrir" and looks the slot up by that name
    // at run time. Renaming the slot still compiles, but the address would no longer arrive here.
    void abrir(const QUrl& url) { abiertas << url; }
};

// The folder, the two servers and the browser recorder live for the whole run, while init() resets
// tables, uploads, form and recorded boxes before each data row. A new test can therefore count
// rows and files from zero, but must insert its own vouchers, contacts and report entries.
class TstEnlacesWhatsapp : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Declared ahead of the servers, so it is destroyed after them; its destructor deletes the
    // INI, the certificate, the report form and the attachments written there.
    QTemporaryDir dir;
    tvtest::ServidorFtp ftp;
    tvtest::ServidorHttp https;
    Navegador navegador;

    // The FTP account of the suite INI, the web site serving the FTP folder, the customer code.
    void cuentaFtp() {
        // Rewritten before each test. The port and the web address come from the running servers,
        // so both have to be started before this runs.
        QFile ini(dir.filePath("ZK412qm.INI"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The second argument of encipher spells out the file, section and key the value is stored
        // under. If one of them is renamed, change it in both places.
        ini.write(("[FTP]\r\nServidor=127.0.0.1\r\nUsuario=tv\r\nPuerto=" + ftp.puertoTexto() + "\r\nWeb=" + https.base() +
                   "\r\nPassword=" + Util().encipher("clave", "ZK412qm.INI/FTP/Password") + "\r\n")
                      .toUtf8());
        // This code is the 77 in the paths that enWeb() and link() build; the three must change
        // together.
        company.cfg("FTP_CODIGOCTA", "77");
    }
    // The place on disk of a file whose public address is given by link() for the same folder: the
    // FTP root and the web root are one directory.
    QString enWeb(const QString& carpeta) const { return ftp.raiz() + "/Clientes/77/" + carpeta; }
    // Sorting by name is what lets cambioAWhatsapp pair the i-th upload with the i-th expected
    // name. A folder that was never created gives an empty list, which the tests read as nothing
    // uploaded.
    QStringList subidos(const QString& carpeta) const { return QDir(enWeb(carpeta)).entryList(QDir::Files, QDir::Name); }
    QString link(const QString& carpeta, const QString& nombre) const {
        return https.base() + "/Clientes/77/" + carpeta + "/" + nombre;
    }
    void escribir(const QString& ruta, const QByteArray& datos) {
        QFile f(ruta);
        // QVERIFY returns from this helper only. The calling test is marked as failed but carries
        // on, so later checks may report follow-on failures.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(datos);
    }
    void fila(const QString& sql, const QVariantList& valores) {
        db::Connection& c = session().gDB->gCnn();
        // Errors left by earlier statements are dropped first, so the check below speaks for this
        // insert alone.
        c.errors().clear();
        c.executeBound(sql, valores);
        QVERIFY2(c.errors().isEmpty(), qPrintable(sql));
    }
    // The id given here comes back as the idc value of the budget link, for example 41 gives
    // idc=41.
    void contacto(int id, const QString& mail) {
        fila("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, email) VALUES (?, 'Ana', ?)", {id, mail});
    }

private slots:
    void initTestCase() {
        tvtest::entornoEnCarpeta(dir.path());
        setCarpetaDatos(dir.path() + "/datos");
        QVERIFY(company.open());
        QVERIFY2(ftp.iniciar(), "python3-pyftpdlib");
        // Has to come before the certificate is handed to the HTTP client below, which would
        // otherwise receive nothing to trust.
        QVERIFY(https.crearCertificado(dir.path()));
        QVERIFY(https.listen(QHostAddress::LocalHost));
        // The certificate is made on the spot and no system authority vouches for it, so the
        // client must be told to accept it or its HTTPS requests to the loopback site would fail.
        red::ajustesHttp().AutoridadesAdicionales = {https.certificado};
        // The web site serves what reached the FTP folder.
        https.guion = [this](const tvtest::PeticionHttp& p) {
            tvtest::RespuestaHttp r;
            // The path is decoded before the lookup because the disk holds the plain name. A file
            // not yet uploaded answers 404, so an address is only good once the FTP transfer has
            // put the file in place.
            r.status = QFile::exists(ftp.raiz() + QUrl::fromPercentEncoding(p.ruta)) ? 200 : 404;
            return r;
        };
        // Written once for the run; a test that prints points its TA_REPORTES row at this file.
        escribir(dir.filePath("pr.rpt"), kFormulario);
        // Only the https scheme is diverted to the recorder. An address with another scheme would
        // reach the real desktop.
        QDesktopServices::setUrlHandler("https", &navegador, "abrir");
    }
    void cleanupTestCase() {
        olvidarForm();
        // The handler holds a pointer to a member of this object, so it is withdrawn before the
        // object goes away.
        QDesktopServices::unsetUrlHandler("https");
        setCarpetaDatos(QString());
    }
    void init() {
        // Drops the form of the previous row, so the next F() starts with empty boxes and without
        // the memory of notices already given.
        olvidarForm();
        QVERIFY(company.open());
        DB_Dll& tv = *session().gDBEstadisticas;
        // The statistics connection is opened on the same company database the fixture fills, so
        // code that reads through either one sees the same rows.
        tv.OpenServerADODB(false, 3, company.connectionText(), false, false);
        QVERIFY(tv.gOpenFlag);
        session().gUsuarioLogeado = "ADMIN";
        company.clear({"TA_CONFIGURACION", "V_MA_EMAILMOV", "MA_CONTACTOS", "MA_CUENTAS_ARCHIVOS_RELACIONADOS", "TA_REPORTES",
                       "V_MV_CPTE", "AUX_MV_CPTE"});
        // The settings table has just been emptied, so cached values from the previous test must
        // go too. This stands before the new settings are written below.
        session().gCache.reset();
        cuentaFtp();
        company.cfg("HELPDESK_URL", "ayuda.example");
        QDir(ftp.raiz() + "/Clientes").removeRecursively();
        navegador.abiertas.clear();
        instalarServiciosEnviar(nullptr);
        msgbox::stopScripting();
        // Boxes are answered with their default button instead of waiting for a person. They are
        // still recorded, which is how the tests count and read the notices.
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
        dialogoarchivos::stopScripting();
        dialogoarchivos::clearShown();
    }
    void cleanup() { olvidarForm(); }

    // ---- the budget link ----

    // Leaving the Para box writes the anchor again for the recipient's contact: the old one is cut
    // only when its closing piece follows its opening one.
    // clang-format off
    void refresco_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("ajuste");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("antes");   // what stands before the new anchor; "=" the body unchanged
        // The old anchor has upper-case tags while the program writes lower-case ones, so finding
        // it requires a search that ignores case.
        const QString viejo = "<A HREF='https://x/ac/budget_file?id=1'> 'LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI' </A>.";
        QTest::newRow("not a budget") << "FC" << "SI" << "Hola " + viejo << "=";
        QTest::newRow("link off") << "PR" << "NO" << "Hola " + viejo << "=";
        // Cutting the anchor leaves a line end in its place: " Hola " and " chau " are joined by
        // CR LF, then another CR LF precedes the new anchor. The lower-case "pr" and "si" show
        // that type and setting are compared without regard to case.
        QTest::newRow("anchor found") << "pr" << "si" << " Hola " + viejo + " chau " << " Hola \r\n chau \r\n";
        // Both pieces are present but in the wrong order, so nothing may be cut. The body stays
        // whole and only a line end and the new anchor are added.
        QTest::newRow("closing piece first") << "PR" << "SI" << "a' </a>. b <a href='c" << "a' </a>. b <a href='c\r\n";
        // The anchor starts at position 40000, beyond the 32767 a 16-bit integer can hold, so
        // positions must be kept in a wider type. Two line ends remain, one where the anchor was
        // and one before the new one.
        QTest::newRow("anchor far into a long body") << "PR" << "SI" << QString(40000, 'x') + viejo << QString(40000, 'x') + "\r\n\r\n";
        QTest::newRow("no anchor") << "PR" << "SI" << "Saludos" << "Saludos\r\n";
        QTest::newRow("empty body") << "PR" << "SI" << "" << "\r\n";
    }
    // clang-format on
    void refresco() {
        QFETCH(QString, tc);
        QFETCH(QString, ajuste);
        QFETCH(QString, cuerpo);
        QFETCH(QString, antes);
        company.cfg("GeneralinkPrespuesto", ajuste);
        contacto(41, "ana@cliente.com");
        F().TC = tc;
        F().Cuenta = "C001";
        F().setTexto("Para", "ana@cliente.com");
        F().setTexto("Mensaje", cuerpo);
        // Index 1 is the Para box. The call stands for the focus leaving it, without needing a
        // visible window.
        F().txtFields_LostFocus(1);
        const QString resultado = F().texto("Mensaje");
        if (antes == "=") {
            QCOMPARE(resultado, cuerpo);
            return;
        }
        QVERIFY2(resultado.startsWith(antes), qPrintable(resultado));
        // What follows the expected prefix must be the anchor and nothing more, since the pattern
        // below is tied to both ends.
        const QString ancla = resultado.mid(antes.size());
        const QRegularExpression forma("^<a href='https://www\\.ayuda\\.example/ac/budget_file\\?id=[0-9A-Z]{12}&ib=106&idc=41'> "
                                       "'LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI' </a>\\.$");
        QVERIFY2(forma.match(ancla).hasMatch(), qPrintable(ancla));
        // A second leave replaces the anchor, it does not pile up.
        if (antes.contains("</a>")) return;
        // The row whose body keeps its own "<a href" has already returned above, as it would
        // rightly count more than one.
        F().txtFields_LostFocus(1);
        QCOMPARE(F().texto("Mensaje").count("<a href="), 1);
    }

    // Document mode prints the budget, puts its PDF in the account's budget folder and registers
    // it once; the mail keeps its configured attachment format.
    // clang-format off
    void documento_data() {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("ajuste");
        QTest::addColumn<QString>("adjunto");   // the attachment's extension
        QTest::addColumn<QString>("leyenda");
        QTest::newRow("PDF") << "" << "SI" << "PDF" << "LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI";
        // With the setting off, document mode still writes an anchor, only with an empty caption.
        // The attachment turns into XLS while the uploaded file remains a PDF.
        QTest::newRow("XLS, link off") << "xls" << "NO" << "XLS" << "";
    }
    // clang-format on
    void documento() {
        QFETCH(QString, formato);
        QFETCH(QString, ajuste);
        QFETCH(QString, adjunto);
        QFETCH(QString, leyenda);
        // The key is branch, number and letter run together: 0001, 00000042 and A give
        // 000100000042A. The pieces passed to ObtenerLink must match it.
        const QString id = "000100000042A";
        company.cfg("GeneralinkPrespuesto", ajuste);
        if (!formato.isEmpty()) company.cfg("eMail_formatoadjunto", formato);
        // The apostrophe in the account is deliberate: it has to survive the database lookups, the
        // work file names and the registration, where an unescaped quote would end an SQL text
        // early.
        fila("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta) VALUES ('PR', ?, 0, ?)", {id, "O'Neil"});
        fila("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES ('PR-A', ?)", {dir.filePath("pr.rpt")});
        ModGlobal::gImpresion().setRutaAplicacion(dir.path() + "/");
        contacto(9, "o@neil.com");
        F().TC = "PR";
        F().IdComprobante = id;
        F().Cuenta = "O'Neil";
        F().setTexto("Para", "o@neil.com");
        F().setTexto("Mensaje", "texto anterior");
        // The second round runs over the results of the first. It must leave one uploaded file,
        // one registered row and one anchor in the body.
        for (int vez = 0; vez < 2; ++vez) {
            QString suc = "0001", nro = "00000042", letra = "A", archivo, archivoAdjunto;
            F().ObtenerLink(suc, nro, letra, false, archivo, archivoAdjunto);
            // The call hands back the path of a page named after the account, yet no such file may
            // remain on disk afterwards.
            QVERIFY2(archivo.endsWith("/O'Neil.htm"), qPrintable(archivo));
            QVERIFY(!QFile::exists(archivo));
            QCOMPARE(QFileInfo(archivoAdjunto).fileName(), "O'Neil1." + adjunto);
            // The size of a missing file is 0, so this also proves that the attachment exists.
            QVERIFY(QFileInfo(archivoAdjunto).size() > 0);
            QCOMPARE(F().txtAttach()->text(), archivoAdjunto);
            QVERIFY(F().MostrarAntes);
            QVERIFY(!F().WebBrowser1()->isVisibleTo(&F().ventana()));
            // Tied to both ends, the pattern also shows that "texto anterior" has been replaced
            // rather than extended, and that the second round did not add a second anchor. The 9
            // is the contact inserted above.
            const QRegularExpression forma(
                "^<a href='https://www\\.ayuda\\.example/ac/budget_file\\?id=[0-9A-Za-z%]+&ib=106&idc=9'> '" +
                QRegularExpression::escape(leyenda) + "' </a>\\.$");
            QVERIFY2(forma.match(F().texto("Mensaje")).hasMatch(), qPrintable(F().texto("Mensaje")));
        }
        // The web holds the voucher's PDF under its key, whatever the mail attaches.
        QCOMPARE(subidos("PRESUPUESTOS"), QStringList{id + ".PDF"});
        QVERIFY(tvtest::textoPdf(enWeb("PRESUPUESTOS") + "/" + id + ".PDF").contains("PRESUPUESTO " + id));
        const auto filas = company.rows("SELECT CUENTA, RUTA_ARCHIVO, OBSERVACIONES, EsPresupuesto, NroPresupuesto "
                                        "FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS");
        // Two rounds, one row: registering the same voucher again must not add another.
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][0].toString(), QString("O'Neil"));
        QCOMPARE(filas[0][1].toString(), id + ".PDF");
        QCOMPARE(filas[0][2].toString(), id + ".PDF");
        // The setting changes this flag only; path, remarks and number are the same in both data
        // rows.
        QCOMPARE(filas[0][3].toInt(), ajuste == "SI" ? 1 : 0);
        QCOMPARE(filas[0][4].toString(), id);
    }

    // Without the help-desk site no anchor leading nowhere goes into the body, on leaving Para nor
    // in document mode; the clerk is told once while the form is up.
    void sinSitio() {
        // init() has just written this setting, so it is removed here, and the cache is emptied so
        // that the old value cannot be served.
        company.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'HELPDESK_URL'");
        session().gCache.reset();
        company.cfg("GeneralinkPrespuesto", "SI");
        const QString id = "000100000044A";
        fila("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta) VALUES ('PR', ?, 0, 'C001')", {id});
        fila("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES ('PR-A', ?)", {dir.filePath("pr.rpt")});
        ModGlobal::gImpresion().setRutaAplicacion(dir.path() + "/");
        contacto(41, "ana@cliente.com");
        F().TC = "PR";
        F().IdComprobante = id;
        F().Cuenta = "C001";
        F().setTexto("Para", "ana@cliente.com");
        F().setTexto("Mensaje", "Saludos");
        F().txtFields_LostFocus(1);
        // Together with the ObtenerLink call below this makes three attempts at a link on one
        // form, against the single notice expected further down.
        F().txtFields_LostFocus(1);
        QCOMPARE(F().texto("Mensaje"), QString("Saludos"));
        QString suc = "0001", nro = "00000044", letra = "A", archivo, archivoAdjunto;
        F().ObtenerLink(suc, nro, letra, false, archivo, archivoAdjunto);
        QCOMPARE(F().texto("Mensaje"), QString("Saludos"));
        // The missing site costs only the anchor; the document is still printed and attached.
        QVERIFY(QFileInfo(archivoAdjunto).size() > 0);
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, "No está configurada la dirección del sitio de ayuda (clave HELPDESK_URL).");
        // A new showing of the form tells again.
        olvidarForm();
        F().TC = "PR";
        F().Cuenta = "C001";
        F().setTexto("Para", "ana@cliente.com");
        F().txtFields_LostFocus(1);
        // The recorded boxes are not cleared in between, so 2 means the earlier notice plus
        // exactly one from the new form.
        QCOMPARE(msgbox::shown().size(), 2);
        QVERIFY(!F().texto("Mensaje").contains("<a href", Qt::CaseInsensitive));
    }

    // An account code that would leave the work folder prints and uploads nothing.
    void documentoCuentaFueraDeCarpeta() {
        const QString id = "000100000043A";
        F().TC = "PR";
        F().IdComprobante = id;
        // Used as a file name, this would climb to the parent of the work folder.
        F().Cuenta = "../fuera";
        QString suc = "0001", nro = "00000043", letra = "A", archivo, archivoAdjunto;
        bool rechazado = false;
        try {
            F().ObtenerLink(suc, nro, letra, false, archivo, archivoAdjunto);
        } catch (const RuntimeError& e) {
            // Another error number leaves the flag false and fails the test, so the refusal must
            // be this specific one and not some later printing or upload error.
            rechazado = e.number == 52;
        }
        QVERIFY(rechazado);
        QVERIFY(archivoAdjunto.isEmpty());
        QVERIFY(subidos("PRESUPUESTOS").isEmpty());
        QCOMPARE(company.rows("SELECT CUENTA FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS").size(), 0);
    }

    // clang-format off
    void getStringFile_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("decodificado");
        QTest::addColumn<QString>("resultado");
        // With force the plus becomes a space, %20 a space, %25 a percent sign and the slash a
        // backslash, giving "a b c%d\e". The returned value differs only in having underscores for
        // the spaces.
        QTest::newRow("escapes and slashes") << "a+b%20c%25d/e" << true << "a b c%d\\e" << "a_b_c%d\\e";
        QTest::newRow("plus kept without force") << "a+b" << false << "a+b" << "a+b";
        // The escape f1 is a single Windows code page byte for ñ; read as UTF-8 it would not be a
        // valid character.
        QTest::newRow("lower-case hex, code page") << "Pe%f1a%2fX" << false << QString::fromUtf8("Peña\\X") << QString::fromUtf8("Peña\\X");
        // A percent sign counts as an escape only with two hex digits after it. "% r" and the
        // final "%2" lack them and stay as typed.
        QTest::newRow("percent without digits") << "100% real%2" << false << "100% real%2" << "100%_real%2";
        // Decoding is a single pass: %25 yields a percent sign, and the resulting %41 is not
        // decoded again into A.
        QTest::newRow("escaped escape stays") << "%2541" << false << "%41" << "%41";
        QTest::newRow("percent at the end") << "x%" << true << "x%" << "x%";
    }
    // clang-format on
    void getStringFile() {
        QFETCH(QString, valor);
        QFETCH(bool, force);
        QFETCH(QString, decodificado);
        QFETCH(QString, resultado);
        // The call also rewrites its argument with the decoded text, so it must run before the
        // comparison of valor below.
        QCOMPARE(FrmEnviar::GetStringFile(valor, force), resultado);
        QCOMPARE(valor, decodificado);
    }

    void nombreDeUnaDireccion() {
        // The part after the last slash is decoded with the plus taken as a space, and spaces end
        // up as underscores. Without a slash the result is an invalid variant, not an empty text.
        QCOMPARE(FrmEnviar::GetFileNameFromURL("https://h/x/Mi+Presupuesto%201.pdf"), QVariant("Mi_Presupuesto_1.pdf"));
        QVERIFY(!FrmEnviar::GetFileNameFromURL("sin-barra").isValid());
    }

    // ---- the switch ----

    // The WhatsApp page uploads the attachments under the names the receiver sees and composes
    // the text from the mail; %L(n) stands for the link of the n-th upload in name order.
    // clang-format off
    void cambioAWhatsapp_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("asunto");
        QTest::addColumn<QStringList>("archivos");   // written in the work folder; "" an empty entry
        QTest::addColumn<QStringList>("nombres");    // uploaded names, the time stamp as *
        QTest::addColumn<QString>("texto");
        const QString hoy = QDate::currentDate().toString("yyyyMMdd");
        const QString ancla = "<a href='https://h/ac/budget_file?id=1'> 'LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI' </a>.";
        QTest::newRow("budget anchor")
            << "" << "Estimado:\r\n" + ancla << "Presupuesto" << QStringList() << QStringList()
            << "Estimado:\r\nhttps://h/ac/budget_file?id=1\r\nLINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI\r\n \r\n\r\nPresupuesto\r\n";
        // This body text is dropped and only the subject goes out, trimmed of its surrounding
        // spaces.
        QTest::newRow("cash balance") << "" << "saldo consolidado de caja al dia" << " Caja " << QStringList() << QStringList()
                                      << "\r\nCaja\r\n";
        QTest::newRow("nothing at all") << "" << "" << "" << QStringList() << QStringList() << "\r\n\r\n";
        // Files get an index after the date, and the links are listed from the last to the first,
        // hence %L1 above %L0.
        QTest::newRow("two attachments, reverse order")
            << "" << "Hola" << "Docs" << QStringList{"a.pdf", "b.pdf"} << QStringList{hoy + "_0_*.PDF", hoy + "_1_*.PDF"}
            << "Hola\r\n \r\n\r\nDocs\r\n\r\nLink del documento : \r\n%L1\r\n%L0\r\n\r\n\r\n";
        // The style sheet is uploaded under its own name but gets no link. Digits sort before
        // letters, so the PDF stays upload 0.
        QTest::newRow("style sheet left out")
            << "" << "" << "Docs" << QStringList{"a.pdf", "Style_DuzaZURI.css"} << QStringList{hoy + "_0_*.PDF", "Style_DuzaZURI.css"}
            << "\r\nDocs\r\n\r\nLink del documento : \r\n%L0\r\n\r\n\r\n";
        QTest::newRow("trailing separator")
            << "" << "" << "Docs" << QStringList{"a.pdf", ""} << QStringList{hoy + "_0_*.PDF"}
            << "\r\nDocs\r\n\r\nLink del documento : \r\n%L0\r\n\r\n\r\n";
        // A single file with a voucher is named after type and key, FC plus 000100000001A, and its
        // link stays on the caption's line instead of a list below it.
        QTest::newRow("one voucher") << "FC" << "" << "Factura" << QStringList{"f.pdf"} << QStringList{"FC000100000001A_*.PDF"}
                                     << "\r\nFactura\r\n\r\nLink del documento : %L0\r\n";
        // Without a voucher the name starts with the date, and a single file carries no index. The
        // htm page is stored with the extension HTML.
        QTest::newRow("one page") << "" << "" << "Info" << QStringList{"p.htm"} << QStringList{hoy + "_*.HTML"}
                                  << "\r\nInfo\r\n\r\nLink del documento : %L0\r\n";
    }
    // clang-format on
    void cambioAWhatsapp() {
        QFETCH(QString, tc);
        QFETCH(QString, cuerpo);
        QFETCH(QString, asunto);
        QFETCH(QStringList, archivos);
        QFETCH(QStringList, nombres);
        QFETCH(QString, texto);
        QStringList rutas;
        for (const QString& a : archivos) {
            if (!a.isEmpty()) escribir(dir.filePath(a), "contenido de " + a.toUtf8());
            // The empty entry is kept so that joining gives "a.pdf;" with its trailing separator,
            // the case that row is about.
            rutas << (a.isEmpty() ? QString() : dir.filePath(a));
        }
        F().TC = tc;
        F().IdComprobante = tc.isEmpty() ? QString() : "000100000001A";
        F().setTexto("Asunto", asunto);
        F().setTexto("Mensaje", cuerpo);
        F().txtAttach()->setText(rutas.join(';'));
        // isVisible() is true only when the parent windows are shown as well, so the form must be
        // up before the visibility checks below.
        F().Show(false);
        F().Image1_Click();

        QCOMPARE(F().ventana().windowTitle(), QString("Formulario Envio de Whatsapp"));
        QVERIFY(F().frameWhatsapp()->isVisible());
        QVERIFY(!F().txtAttach()->isVisible());
        QVERIFY(!F().frmEspera()->isVisible());
        QCOMPARE(F().archAdjunto, rutas.join(';'));
        const QString mes = QDate::currentDate().toString("yyyyMM");
        const QStringList subidas = subidos(mes);
        // Comparing the counts first also keeps subidas[i] within range in the loop.
        QCOMPARE(subidas.size(), nombres.size());
        for (int i = 0; i < nombres.size(); ++i) {
            // The converted wildcard is tied to both ends, so the whole name must fit and only the
            // time part is left open.
            const QRegularExpression patron(QRegularExpression::wildcardToRegularExpression(nombres[i]));
            QVERIFY2(patron.match(subidas[i]).hasMatch(), qPrintable(subidas[i]));
            // The real link can be filled in only now, since the name holds the time of upload.
            // Placeholders work for one-digit indexes; with ten files or more, replacing %L1 would
            // also hit the start of %L10.
            texto.replace(QString("%L%1").arg(i), link(mes, subidas[i]));
        }
        QCOMPARE(textoWhatsapp(), texto);
        // Back to e-mail: the mail boxes return, the WhatsApp text stays.
        F().Image2_Click();
        QCOMPARE(F().ventana().windowTitle(), QString("Formulario Envio de eMail"));
        QVERIFY(!F().frameWhatsapp()->isVisible());
        QVERIFY(F().txtAttach()->isVisible());
        QCOMPARE(textoWhatsapp(), texto);
    }

    // ---- the send ----

    // clang-format off
    void envio_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("telefono");   // sent; "" nothing opened
        QTest::addColumn<QString>("aviso");
        // Blanks and dashes are removed and +549 is put in front: 1144445555 becomes
        // +5491144445555.
        QTest::newRow("area code and number") << "11 4444-5555" << "Hola" << "+5491144445555" << "";
        QTest::newRow("full international") << "+54 9 11 4444 5555" << "Hola" << "+5491144445555" << "";
        // The number already starts with 54, so only the 9 is inserted after it; adding the whole
        // prefix would repeat the country code.
        QTest::newRow("country code without the 9") << "54 11 4444-5555" << "Hola" << "+5491144445555" << "";
        QTest::newRow("brackets and slash") << "(0351) 444/5555" << "Hola" << "+54903514445555" << "";
        // Left unescaped, # would end the query, & would start another parameter and % would read
        // as an escape. The text has to come back from the address unchanged.
        QTest::newRow("text that breaks an address")
            << "3514445555" << QString::fromUtf8("Cuota #3 & 4: 1+1 = 2 ñandú 100%\nLínea 2") << "+5493514445555" << "";
        QTest::newRow("no number") << "   " << "Hola" << "" << QString::fromUtf8("Debe informar el número de contacto");
        QTest::newRow("no text") << "3514445555" << " \n " << "" << "Debe informar el mensaje a enviar";
    }
    // clang-format on
    void envio() {
        QFETCH(QString, numero);
        QFETCH(QString, texto);
        QFETCH(QString, telefono);
        QFETCH(QString, aviso);
        // The trailing slash must not be doubled: the path checked below is exactly /send.
        company.cfg("WHATSAPP_WEB", "https://wa.example/");
        F().TC = "FC";
        F().Cuenta = "C001";
        F().optMetodoEnvio(1)->setChecked(true);
        F().txtParaWhatsapp()->setText(numero);
        F().txtMensajeWhatsapp()->setPlainText(texto);
        // The F2 key is used instead of the button handler, so the form's shortcut is covered too.
        QTest::keyClick(F().txtParaWhatsapp(), Qt::Key_F2);
        if (!aviso.isEmpty()) {
            QCOMPARE(msgbox::shown().size(), 1);
            QCOMPARE(msgbox::shown().first().prompt, aviso);
            QVERIFY(navegador.abiertas.isEmpty());
            QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV").toInt(), 0);
            return;
        }
        QCOMPARE(msgbox::shown().size(), 0);
        QCOMPARE(navegador.abiertas.size(), 1);
        const QUrl url = navegador.abiertas.first();
        QCOMPARE(url.host(), QString("wa.example"));
        QCOMPARE(url.path(), QString("/send"));
        const QUrlQuery q(url);
        // An ampersand left bare in the text would show up here as a third parameter.
        QCOMPARE(q.queryItems(QUrl::FullyDecoded).size(), 2);
        QCOMPARE(q.queryItems().first().first, QString("phone"));
        QCOMPARE(q.queryItemValue("phone", QUrl::FullyDecoded), telefono);
        QCOMPARE(q.queryItemValue("text", QUrl::FullyDecoded), texto);
        // Compares two yes-or-no answers: the line end must be escaped when the text has one, and
        // no such escape may appear when it has none.
        QVERIFY(url.toEncoded().contains("%0A") == texto.contains('\n'));
        const auto filas = company.rows("SELECT Para, Asunto, mensaje, STATUS, CuentaEmail, TC, Cuenta FROM V_MA_EMAILMOV");
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][1].toString(), QString("Enviado Via Whatsapp"));
        QCOMPARE(filas[0][2].toString(), texto);
        QCOMPARE(filas[0][3].toString(), QString("OK"));
        QCOMPARE(filas[0][4].toString(), QString("Whatsapp"));
        // A send leaves the form loaded and sets pSalir.
        QVERIFY(F().cargado());
        QVERIFY(F().pSalir);
    }

    // With no browser to open the page, the clerk is told and the log keeps the reason.
    void envioSinNavegador() {
        QObject nadie;
        // The receiver has no slot of this name, so Qt cannot deliver the address and opening
        // fails as it would without a browser.
        QDesktopServices::setUrlHandler("https", &nadie, "noExiste");
        F().optMetodoEnvio(1)->setChecked(true);
        F().txtParaWhatsapp()->setText("3514445555");
        F().txtMensajeWhatsapp()->setPlainText("Hola");
        // Qt warns about the missing slot by name. The expectation works both ways: the warning is
        // swallowed, and the test fails if it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*noExiste.*"));
        F().cmdEnviarWhatsapp_Click();
        // Put back before the checks, because a failed check returns at once and the following
        // tests would then be left with a handler pointing at a destroyed local object.
        QDesktopServices::setUrlHandler("https", &navegador, "abrir");
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY(msgbox::shown().first().prompt.startsWith("No se pudo abrir el navegador"));
        const QString status = company.scalar("SELECT STATUS FROM V_MA_EMAILMOV").toString();
        QVERIFY2(status.startsWith("No se pudo abrir el navegador"), qPrintable(status));
    }

    // ---- pictures ----

    void pegarSinImagen() {
        QApplication::clipboard()->setText("solo texto");
        F().txtMensajeWhatsapp()->setPlainText("Hola");
        F().cmdPegar_Click();
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, QString::fromUtf8("Imagen no válida"));
        QCOMPARE(msgbox::shown().first().title, QString("Aviso"));
        QCOMPARE(textoWhatsapp(), QString("Hola"));
        QVERIFY(!F().frmEspera()->isVisible());
    }

    // A picture chosen in the dialog is shown, reduced, uploaded, and its link added once; a
    // second picture of the same second gets a name of its own.
    void imagenElegida() {
        // Larger than the upload size on purpose: 2200 by 1000 must come out as 1100 by 500, half
        // of each side with the proportions kept.
        QImage grande(2200, 1000, QImage::Format_RGB32);
        grande.fill(Qt::darkGreen);
        QVERIFY(grande.save(dir.filePath("foto.jpg"), "JPG"));
        F().Show(false);
        F().Image1_Click();
        F().txtMensajeWhatsapp()->setPlainText("Hola");
        // One answer for each of the two clicks on CmdBuscar_Click below, both choosing the same
        // file.
        dialogoarchivos::scriptAnswers(
            {EleccionArchivos::de({dir.filePath("foto.jpg")}), EleccionArchivos::de({dir.filePath("foto.jpg")})});
        F().CmdBuscar_Click();
        QCOMPARE(dialogoarchivos::shown().size(), 1);
        QCOMPARE(dialogoarchivos::shown().first().titulo, QString("Buscar Archivos"));
        QCOMPARE(dialogoarchivos::shown().first().filtro, QString("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico"));
        QCOMPARE(msgbox::shown().size(), 0);
        const QString mes = QDate::currentDate().toString("yyyyMM");
        QStringList subidas = subidos(mes);
        QCOMPARE(subidas.size(), 1);
        // The chosen file is a JPG but the picture is uploaded as a bmp under a generated name, so
        // the original name never shows in the link.
        QVERIFY2(subidas.first().startsWith("DOCUMENTO_IMAGEN_") && subidas.first().endsWith(".bmp"),
                 qPrintable(subidas.first()));
        QCOMPARE(textoWhatsapp(), "Hola\r\nLink del documento : " + link(mes, subidas.first()));
        // The RutaImagen box holds the path of the reduced copy, not of the file the user picked.
        const QString thumb = F().texto("RutaImagen");
        QVERIFY2(thumb.startsWith(FrmEnviar::carpetaImagenes() + "thumbs5/"), qPrintable(thumb));
        QCOMPARE(QImage(thumb).size(), QSize(1100, 500));
        // Work files with the TMP_ prefix must be gone once the picture has been handled.
        QCOMPARE(QDir(FrmEnviar::carpetaImagenes()).entryList({"TMP_*"}, QDir::Files), QStringList());
        QVERIFY(!F().PicLogo()->pixmap().isNull());

        F().CmdBuscar_Click();
        // Counts the whole folder: two copies mean the second did not overwrite the first. Another
        // test leaving a picture there would upset this number.
        QCOMPARE(QDir(FrmEnviar::carpetaImagenes() + "thumbs5").entryList(QDir::Files).size(), 2);
        QCOMPARE(textoWhatsapp().count("Link del documento : "), 2);
    }

    // A cancelled dialog must change neither the message nor the stored picture path.
    void imagenCancelada() {
        F().txtMensajeWhatsapp()->setPlainText("Hola");
        dialogoarchivos::scriptAnswers({EleccionArchivos::cancelado()});
        F().CmdBuscar_Click();
        QCOMPARE(textoWhatsapp(), QString("Hola"));
        QCOMPARE(F().texto("RutaImagen"), QString());
    }
};
// The classes with Q_OBJECT are declared in this source file and not in a header, so the generated
// moc code has to be included below, after their definitions.
TV_DB_TEST(TstEnlacesWhatsapp)
#include "tst_enlaceswhatsapp.moc"
