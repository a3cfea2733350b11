// The voucher mail of both mail forms: the template chosen for a type, the files the export leaves
// in the work folder, the attachment list, the boxes of the mail form and whether it went at once
// or was shown; the attachment button; the reads of a run.
#include "common/config_fixture.h"
#include "common/red/clientehttp.h"
#include "data/cachesesion.h"
#include "frmenviar_fixture.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "mail/frmenviaralternativo2.h"
#include "mail/transporte.h"
#include "mail/verificaemail.h"
#include "platform/db/batchobserver.h"
#include "platform/dialogoarchivos.h"
#include "printing/reportes_fixture.h"
#include "printing/reports/tvprint2.h"
#include "printing/vouchers/impresoracomprobante.h"
#include "support/servidorsmtp.h"
#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QDirIterator>
#include <QLineEdit>
#include <QTimer>

using namespace tv;

namespace {

const QString kFC = QStringLiteral("000100001234A");
const QString kPG = QStringLiteral("000100000050A");

// One form for every report name: the voucher's key, so the written files can be told apart.
const char* const kFormularioVerifica = R"({ "formato": "cliepro-reporte", "titulo": "CPTE",
    "pagina": { "tamano": [200, 60], "margenes": [5, 5, 5, 5] },
    "datos": { "tabla": "V_MV_CPTE", "uniones": [
      { "tabla": "AUX_MV_CPTE", "tipo": "izquierda", "enlaces": [["AUX_MV_CPTE.TC", "V_MV_CPTE.TC"],
          ["AUX_MV_CPTE.IDCOMPROBANTE", "V_MV_CPTE.IDCOMPROBANTE"], ["AUX_MV_CPTE.IDCOMPLEMENTO", "V_MV_CPTE.IDCOMPLEMENTO"]] } ] },
    "secciones": { "detalle": [ { "alto": 5, "elementos": [
        { "texto": "KEY {V_MV_CPTE.TC} {V_MV_CPTE.IDCOMPROBANTE}", "ancho": 190, "alto": 5 } ] } ] } })";

const char* const kCierre = R"({ "formato": "cliepro-reporte", "titulo": "CIERRE",
    "datos": { "tabla": "V_MV_CIERRECAJA" },
    "secciones": { "detalle": [ { "alto": 5, "elementos": [
        { "texto": "CIERRE {V_MV_CIERRECAJA.IDCIERRE} {@empresa}", "ancho": 190, "alto": 5 } ] } ] } })";

// What a run left: the mail form's boxes when it was shown (or when it sent), whether it sent,
// and the files of the work folder.
struct Resultado {
    bool mostrado = false, enviado = false;
    QString de, para, asunto, mensaje, adjunto, whatsapp;
    QStringList archivos; // names left in the work folders, sorted
};

} // namespace

class TstVerificaeMail : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    QTemporaryDir dir;
    tvtest::ServidorSmtp smtp; // where the mails sent at once arrive

    void sql(const QString& s, const QVariantList& v = {}) {
        db::Connection& c = session().gDB->gCnn();
        c.errors().clear();
        c.executeBound(s, v);
        QVERIFY2(c.errors().isEmpty(),
                 qPrintable(s + ": " + (c.errors().isEmpty() ? QString() : c.errors().first().description)));
    }
    void cfg(const QString& clave, const QString& valor) {
        sql("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES (?, 'DATOS', ?)", {clave, valor});
        session().gCache->olvidar();
    }
    QString carpetaEnvios() const { return dir.path() + "/E-MAILS/ENVIOS"; }
    QStringList archivosDejados() const {
        QStringList out;
        QDirIterator it(carpetaEnvios(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << QFileInfo(it.next()).fileName();
        out.sort();
        return out;
    }

    // Runs the voucher mail of one form; the modal form, when it opens, is read and closed.
    Resultado correr(bool alternativo, QString cuenta, QString tc, const QString& id, bool pantalla, bool forzar,
                     const QString& fijo = QString()) {
        Resultado r;
        FrmEnviar& f = frmEnviar();
        auto leer = [&] {
            r.de = f.texto("De");
            r.para = f.texto("Para");
            r.asunto = f.texto("Asunto");
            r.mensaje = f.texto("Mensaje");
            r.adjunto = f.txtAttach()->text();
            r.whatsapp = f.txtParaWhatsapp()->text();
        };
        QObject contexto;
        QObject::connect(&f, &FrmEnviar::descargado, &contexto, [&] {
            if (!r.mostrado && !r.enviado) leer();
        });
        // The form shown modally is read and closed as soon as it is up.
        QTimer vigia;
        vigia.setInterval(10);
        QObject::connect(&vigia, &QTimer::timeout, &contexto, [&] {
            if (!r.mostrado && f.cargado() && QApplication::activeModalWidget() == &f.ventana()) {
                r.mostrado = true;
                leer();
                f.Unload();
            }
        });
        vigia.start();
        const int antes = smtp.mensajes().size();
        if (alternativo) frmEnviarAlternativo2().VerificaeMail(cuenta, tc, id, pantalla, forzar);
        else f.VerificaeMail(cuenta, tc, id, pantalla, forzar, fijo);
        r.enviado = smtp.mensajes().size() > antes;
        QCoreApplication::processEvents();
        r.archivos = archivosDejados();
        m_cuenta = cuenta;
        m_tc = tc;
        return r;
    }
    QString m_cuenta, m_tc;

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        tvtest::entornoEnCarpeta(dir.path());
        qputenv("TV_DATA_DIR", dir.path().toLocal8Bit());
        QVERIFY(company.open());
        QFile fo(dir.filePath("cpte.rpt"));
        QVERIFY(fo.open(QIODevice::WriteOnly));
        fo.write(kFormularioVerifica);
        fo.close();
        QFile fc(dir.filePath("cierre.rpt"));
        QVERIFY(fc.open(QIODevice::WriteOnly));
        fc.write(kCierre);
        fc.close();
        QVERIFY2(smtp.iniciar(tvtest::ServidorSmtp::Tls::Starttls), "python3-aiosmtpd");
    }
    void cleanupTestCase() { red::ajustesHttp().AutoridadesAdicionales.clear(); }
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION", "TA_REPORTES", "TA_CONFIG_IMP_CPTE", "V_MA_EMAIL", "V_MV_CPTE", "AUX_MV_CPTE",
                       "MV_ASIENTOS", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CONTACTOS", "TA_USUARIOS", "V_MA_EMAILMOV"});
        session().gUsuarioLogeado = "ADMIN";
        session().gClavePuesto = "PUESTO7|ANA";
        session().gCache->olvidar();
        instalarServiciosEnviar(nullptr);
        msgbox::stopScripting();
        msgbox::clearShown();
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        eMailAux::gEnvioAutomatico = 0;
        QDir(dir.path() + "/E-MAILS").removeRecursively();
        ModGlobal::gImpresion().setRutaAplicacion(dir.path() + "/");
        cfg("NOMBRE", "Ferreteria O'Higgins");
        cfg("email_de", "envios@firma.com");
        // The company's sending account: the test's own SMTP server.
        cfg("email_server", "Otro");
        cfg("email_usuario", "envios@firma.com");
        cfg("email_password", tvtest::ServidorSmtp::clave);
        cfg("eMail_OtroServer", smtp.direccion);
        cfg("email_puerto", QString::number(smtp.puerto()));
        red::ajustesHttp().AutoridadesAdicionales = {smtp.autoridad()};
        for (const char* n : {"FC-A", "PG-A", "CB-A", "LiqOPG", "RETIBR", "RETIGAN", "RETIVA"})
            sql("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES (?, ?)", {QString(n), dir.filePath("cpte.rpt")});
        sql("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES ('RP_CIERRECAJA', ?)", {dir.filePath("cierre.rpt")});
        sql("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('C001', 'ACME SA', 'CL'), ('C002', 'Beta SRL', 'CL'), "
            "(?, 'Por id', 'CL')",
            {kFC});
        sql("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL, FAX) VALUES ('C001', 'acme@acme.com', '351 555')");
        // FC is served by a list that only contains it as part of "FCC" (first by key) and by
        // one naming it; the inactive one would serve OPG.
        sql("INSERT INTO V_MA_EMAIL (Evento, CodigoActivador, baja, SinConfirmacion, De, Para, Asunto, mensaje) VALUES "
            "('E1', 'FCC;NCC', 0, NULL, 'compras@firma.com', 'compras@x.com', 'Compra ', 'texto compra'), "
            "('E2', 'NC;FC', 0, 0, 'ventas@firma.com', 'ventas@x.com', 'Factura ', 'texto factura'), "
            "('E3', 'PG;CB;@CJA;PR', 0, 1, 'pagos@firma.com', 'pagos@cliente.com', 'Pago ', NULL), "
            "('E4', 'OPG', 1, 1, 'x@x.com', 'x@x.com', 'X', 'X')");
        for (const auto& [tc, id, cta] : {std::tuple{"FC", kFC, "C001"}, {"PG", kPG, "C001"}})
            sql("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta) VALUES (?, ?, 0, ?)",
                {QString(tc), id, QString(cta)});
        sql("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Cuenta, LIVA_Ret_IBtos, LIVA_Ret_Ganancias, LIVA_Ret_Perc) "
            "VALUES ('PG', '0001', '00000050', 'A', 'C001', 10, 0, NULL), ('PG', '0001', '00000050', 'A', 'C001', 0, 0, 5)");
        if (!session().gDB->gCnn().tableExists("V_MV_CIERRECAJA"))
            company.exec("CREATE TABLE V_MV_CIERRECAJA (IDCIERRE int NULL)");
        company.exec("DELETE FROM V_MV_CIERRECAJA");
        company.exec("INSERT INTO V_MV_CIERRECAJA (IDCIERRE) VALUES (77)");
    }
    void cleanup() {
        frmEnviar().Unload();
        frmEnviarAlternativo2().Unload();
        frmEnviar().ChkAutomatico()->setChecked(false);
        tvtest::olvidarForm();
        QCoreApplication::processEvents();
        tvtest::cerrarVistas();
    }

    // Every case of both forms: the template or the settings, the files left, the attachment
    // list, the boxes and whether the mail went at once.
    // clang-format off
    void casos_data() {
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("forzar");
        QTest::addColumn<int>("automatico");
        QTest::addColumn<QString>("adjunto");   // file names, ";" between
        QTest::addColumn<QString>("dejados");   // the work folder's files, sorted
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("asunto");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("enviado");
        QTest::addColumn<QString>("tcFinal");
        // An empty message gets the company's signature from the form (the second form leaves it).
        const QString kFirma = "\r\n\r\nFerreteria O'Higgins";

        QTest::newRow("FC: the template naming it, not the first that contains it")
            << false << "C001" << "FC" << kFC << "" << false << 0 << "C001_FC1.PDF" << "C001_FC1.PDF" << "ventas@firma.com"
            << "acme@acme.com" << "Factura (FC 000100001234A) ACME SA" << "texto factura" << false << "FC";
        QTest::newRow("FC as xls") << false << "C001" << "FC" << kFC << "xls" << false << 0 << "C001_FC1.XLS" << "C001_FC1.XLS"
                                   << "ventas@firma.com" << "acme@acme.com" << "Factura (FC 000100001234A) ACME SA"
                                   << "texto factura" << false << "FC";
        QTest::newRow("FC as a format of no code") << false << "C001" << "FC" << kFC << "DOC" << false << 0 << "C001_FC1.DOC"
                                                   << "C001_FC1.DOC" << "ventas@firma.com" << "acme@acme.com"
                                                   << "Factura (FC 000100001234A) ACME SA" << "texto factura" << false << "FC";
        QTest::newRow("PG with gross-income and VAT withholdings, sent at once")
            << false << "C001" << "PG" << kPG << "" << false << 0 << "C001_PG1.PDF;C001_IBR1.PDF;C001_IVA1.PDF"
            << "C001_IBR1.PDF;C001_IVA1.PDF;C001_PG1.PDF" << "pagos@firma.com" << "acme@acme.com"
            << "Pago (PG 000100000050A) ACME SA" << kFirma << true << "PG";
        QTest::newRow("PG without withholdings: the template's recipients when the account has none")
            << false << "C002" << "PG" << kPG << "" << false << 0 << "C002_PG1.PDF" << "C002_PG1.PDF" << "pagos@firma.com"
            << "pagos@cliente.com" << "Pago (PG 000100000050A) Beta SRL" << kFirma << true << "PG";
        QTest::newRow("@CJA: nothing printed, no attachment") << false << "C001" << "@CJA" << "77" << "" << false << 0 << ""
                                                              << "" << "pagos@firma.com" << "acme@acme.com"
                                                              << "Pago (@CJA 77) ACME SA" << kFirma << true << "@CJA";
        QTest::newRow("blank account: the voucher id names the files")
            << false << "" << "FC" << kFC << "" << false << 0 << "000100001234A_FC1.PDF" << "000100001234A_FC1.PDF"
            << "ventas@firma.com" << "ventas@x.com" << "Factura (FC 000100001234A) Por id" << "texto factura" << false << "FC";
        QTest::newRow("forced, last send automatic: sent with the settings")
            << false << "C001" << "FC" << kFC << "" << true << 1 << "C001_FC1.PDF" << "C001_FC1.PDF" << "envios@firma.com"
            << "acme@acme.com" << "FC 000100001234A ACME SA" << kFirma << true << "FC";
        QTest::newRow("forced, last send shown: shown") << false << "C001" << "FC" << kFC << "" << true << 2 << "C001_FC1.PDF"
                                                        << "C001_FC1.PDF" << "envios@firma.com" << "acme@acme.com"
                                                        << "FC 000100001234A ACME SA" << kFirma << false << "FC";

        QTest::newRow("second form FC: names without the type, no account in the subject")
            << true << "C001" << "FC" << kFC << "" << false << 0 << "C0011.PDF" << "C0011.PDF" << "ventas@firma.com"
            << "acme@acme.com" << "Factura (FC 000100001234A)" << "texto factura" << false << "FC";
        QTest::newRow("second form PG: the payment alone") << true << "C001" << "PG" << kPG << "" << false << 0 << "C0011.PDF"
                                                           << "C0011.PDF" << "pagos@firma.com" << "acme@acme.com"
                                                           << "Pago (PG 000100000050A)" << "" << true << "PG";
        QTest::newRow("second form forced never sends by itself")
            << true << "C001" << "FC" << kFC << "" << true << 1 << "C0011.PDF" << "C0011.PDF" << "envios@firma.com" << "" << ""
            << "" << false << "FC";
        QTest::newRow("second form @CJA prints the closing, then deletes it")
            << true << "C001" << "@CJA" << "77" << "" << false << 0 << "" << "" << "pagos@firma.com" << "acme@acme.com"
            << "Pago (@CJA 77)" << "" << true << "@CJA";
    }
    // clang-format on
    void casos() {
        QFETCH(bool, alt);
        QFETCH(QString, cuenta);
        QFETCH(QString, tc);
        QFETCH(QString, id);
        QFETCH(QString, formato);
        QFETCH(bool, forzar);
        QFETCH(int, automatico);
        if (!formato.isEmpty()) cfg("eMail_formatoadjunto", formato);
        eMailAux::gEnvioAutomatico = automatico;
        const Resultado r = correr(alt, cuenta, tc, id, false, forzar);
        QCOMPARE(msgbox::shown().size(), 0);
        QStringList adjuntos;
        for (const QString& a : r.adjunto.split(';', Qt::SkipEmptyParts)) {
            QVERIFY2(QFileInfo(a).isFile() && QFileInfo(a).size() > 0, qPrintable(a));
            adjuntos << QFileInfo(a).fileName();
        }
        QTEST(adjuntos.join(';'), "adjunto");
        QTEST(r.archivos.join(';'), "dejados");
        // The work folders are the user's alone.
        for (QString d = carpetaEnvios(); !r.archivos.isEmpty() && d.startsWith(dir.path() + "/E-MAILS"); d = QFileInfo(d).path())
            QCOMPARE(QFileInfo(d).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                     QFile::Permissions());
        QTEST(r.de, "de");
        QTEST(r.para, "para");
        QTEST(r.asunto, "asunto");
        QTEST(r.mensaje.trimmed().isEmpty() ? QString() : r.mensaje, "mensaje");
        QTEST(r.enviado, "enviado");
        QCOMPARE(r.mostrado, !r.enviado);
        QTEST(m_tc, "tcFinal");
        QCOMPARE(frmEnviar().TC, m_tc);
        QCOMPARE(r.whatsapp, !alt && m_cuenta == "C001" ? QString("351 555") : QString());
        if (cuenta.isEmpty()) QCOMPARE(m_cuenta, id);
    }

    // The attachment's content is the voucher printed from the work tables the mail prepared; a
    // certificate prints the payment.
    // clang-format off
    void adjuntoImpreso_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("adjuntos");
        QTest::newRow("payment and its certificates") << "PG" << kPG << 3;
        QTest::newRow("receipt") << "CB" << QStringLiteral("000100000060A") << 1;
    }
    // clang-format on
    void adjuntoImpreso() {
        QFETCH(QString, tc);
        QFETCH(QString, id);
        QFETCH(int, adjuntos);
        // The station key as the program makes it: the owner of the station's work-table rows.
        session().gClavePuesto = ModGlobal::UsuarioPuesto().toUpper();
        if (tc == "CB") sql("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta) VALUES ('CB', ?, 0, 'C001')", {id});
        const Resultado r = correr(false, "C001", tc, id, false, false);
        QCOMPARE(msgbox::shown().size(), 0);
        const QStringList a = r.adjunto.split(';');
        QCOMPARE(a.size(), adjuntos);
        for (const QString& pdf : a) QVERIFY2(tvtest::textoPdf(pdf).contains("KEY " + tc + " " + id), qPrintable(pdf));
    }

    // A voucher that is not there is not mailed as an empty form: the clerk is told which one,
    // nothing is written, shown or sent, and the form is unloaded.
    void comprobanteQueNoEsta() {
        for (bool alt : {false, true}) {
            msgbox::clearShown();
            const Resultado r = correr(alt, "C001", "FC", "000100009999A", false, false);
            QCOMPARE(msgbox::shown().size(), 1);
            QCOMPARE(msgbox::shown().first().prompt, QString("No se encontró el comprobante FC A 0001-00009999."));
            QVERIFY(!r.mostrado && !r.enviado);
            QVERIFY(r.archivos.isEmpty());
            QVERIFY(!(alt ? frmEnviarAlternativo2().cargado() : frmEnviar().cargado()));
        }
    }

    // No active template for the type: nothing is written or shown, and the form is unloaded.
    void sinPlantilla() {
        const Resultado r = correr(false, "C001", "OPG", kPG, false, false);
        QVERIFY(!r.mostrado && !r.enviado);
        QVERIFY(!QFileInfo::exists(carpetaEnvios()));
        QVERIFY(!frmEnviar().cargado());
    }

    // An account code that would leave the work folder names no file: the error box, and Abort
    // ends the run with the form unloaded.
    void cuentaQueSaleDeLaCarpeta() {
        msgbox::scriptAnswers({vbAbort});
        const Resultado r = correr(false, "../C001", "FC", kFC, false, false);
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().title.contains("Aceptar") || msgbox::shown().first().prompt.contains("Aceptar"), true);
        QVERIFY(!r.mostrado && !r.enviado);
        QVERIFY(r.archivos.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.path() + "/E-MAILS/ENVIOS/C001_FC1.PDF"));
        QVERIFY(!frmEnviar().cargado());
    }

    // On the screen: the voucher previewed, nothing written, the form not filled.
    void porPantalla() {
        for (bool alt : {false, true}) {
            const Resultado r = correr(alt, "C001", alt ? "@CJA" : "FC", alt ? "77" : kFC, true, false);
            QVERIFY(!r.mostrado && !r.enviado);
            QVERIFY(r.archivos.isEmpty());
            QCOMPARE(tvtest::vistasAbiertas().size(), 1);
            tvtest::cerrarVistas();
        }
    }

    // A budget's mail carries its link when the setting says so, and only then.
    void enlacePresupuesto() {
        sql("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES ('PR-A', ?)", {dir.filePath("cpte.rpt")});
        sql("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Cuenta) VALUES ('PR', ?, 0, 'C001')", {kFC});
        cfg("HELPDESK_URL", "ayuda.example");
        for (const char* valor : {"NO", "SI"}) {
            company.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'GeneralinkPrespuesto'");
            cfg("GeneralinkPrespuesto", valor);
            const Resultado r = correr(false, "C001", "PR", kFC, false, false);
            QCOMPARE(r.mensaje.contains(FrmEnviar::kLeyendaPresupuesto), QString(valor) == "SI");
        }
    }

    // A voucher mail reads little besides its prints: the template, the recipients, the name, the
    // mobile number.
    void lecturas() {
        QStringList lecturas;
        // The window's own load is not the voucher mail's.
        frmEnviar().ventana();
        // Shown rather than sent: the send's own statements are not the voucher mail's reads.
        sql("UPDATE V_MA_EMAIL SET SinConfirmacion = 0 WHERE Evento = 'E3'");
        db::setBatchObserver([&](const QString& q) { lecturas << q; });
        correr(false, "C001", "@CJA", "77", false, false);
        db::setBatchObserver(nullptr);
        QVERIFY2(lecturas.size() <= 8, qPrintable(lecturas.join('\n')));
    }

    // The attachment button: paths appended with ";", a cancel changes nothing and says nothing.
    // clang-format off
    void botonAdjuntar_data() {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QStringList>("elegidos");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<QString>("despues");
        QTest::newRow("empty box, one file") << "" << QStringList{"/docs/a.pdf"} << false << "/docs/a.pdf";
        QTest::newRow("two files after one") << "/x/a.txt" << QStringList{"/docs/b.pdf", "/docs/c.pdf"} << false
                                             << "/x/a.txt;/docs/b.pdf;/docs/c.pdf";
        QTest::newRow("cancelled") << "/x/a.txt" << QStringList{} << true << "/x/a.txt";
    }
    // clang-format on
    void botonAdjuntar() {
        QFETCH(QString, antes);
        QFETCH(QStringList, elegidos);
        QFETCH(bool, cancela);
        for (bool alt : {false, true}) {
            dialogoarchivos::clearShown();
            dialogoarchivos::scriptAnswers({cancela ? EleccionArchivos::cancelado() : EleccionArchivos::de(elegidos)});
            QLineEdit* caja = alt ? frmEnviarAlternativo2().txtAttach() : frmEnviar().txtAttach();
            caja->setText(antes);
            if (alt) frmEnviarAlternativo2().cmdBrowse()->click();
            else frmEnviar().cmdBrowse()->click();
            QTEST(caja->text(), "despues");
            QCOMPARE(dialogoarchivos::shown().size(), 1);
            const dialogoarchivos::Pedido p = dialogoarchivos::shown().first();
            QCOMPARE(p.tipo, dialogoarchivos::Tipo::AbrirVarios);
            QCOMPARE(p.titulo, QString("Select File Attachment(s)"));
            QCOMPARE(p.filtro, QString("All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|Images "
                                       "(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif"));
            QCOMPARE(msgbox::shown().size(), 0);
        }
        dialogoarchivos::stopScripting();
    }
};

TV_DB_TEST(TstVerificaeMail)
#include "tst_verificaemail.moc"
