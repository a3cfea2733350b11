// Customer-portal invitations against a real HTTPS server of the test's own (a throwaway
// certificate made by openssl at test time): from the list (progress frame, accounts without
// e-mail, the closing summary) and from the card (banner and message boxes).
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/portal.h"
#include "accounts/list/frmprincipalclinew.h"
#include "common/config_fixture.h"
#include "common/windows/dll_display.h"
#include "controls/toolbar/utillum.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include "platform/msgbox.h"
#include "support/servidorhttp.h"
#include "support/tvtest.h"
#include "ui/fields/dll_texto.h"
#include "support/lista_fixture.h"
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

using namespace tv;

namespace {

// What the server does with a request.
struct Guion {
    // A script left at its defaults answers 200 with an empty body, which is the state init() puts
    // both scripts in before a test sets its own.
    int status = 200;
    QByteArray cuerpo;
    bool muda = false; // reads the request and never answers
};

using Peticion = tvtest::PeticionHttp;

// HTTPS on 127.0.0.1: the look-up and the invitation, each answered as the test scripts it.
class ServidorHttps : public tvtest::ServidorHttp {
public:
    // The two scripts are plain fields, so a test assigns them just before it acts and the next
    // request is answered accordingly.
    Guion consulta, invitacion;
    ServidorHttps() {
        // The lambda captures the server itself and reads the scripts when a request arrives, not
        // when it is built. That is why assigning consulta or invitacion later still takes effect.
        guion = [this](const Peticion& p) {
            // The path decides the script: one that starts with "/api/datos-cliente", whatever its
            // query, gets the look-up's answer, and any other path gets the invitation's.
            const Guion& g = p.ruta.startsWith("/api/datos-cliente") ? consulta : invitacion;
            return tvtest::RespuestaHttp{g.status, g.cuerpo, "application/json", g.muda};
        };
    }
};

// Besides building the expected summaries, this beginning tells desdeLaLista() which box style to
// expect: information with it, exclamation otherwise.
const QString kOk = "Se enviaron correctamente ";
const QString kFin = "Proceso finalizado. Enviadas: ";

} // namespace

// One server, one company database and one list window serve all the rows. The server's
// certificate and port are set up once; data, settings, scripts and records are rebuilt by init()
// before every row, so rows don't depend on each other's order.
class TstPortal : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Holds the files of the throwaway certificate and removes them when the test object goes
    // away.
    QTemporaryDir dir;
    ServidorHttps servidor;
    tvtest::ListaPrueba lista;
    QList<bool> cartelVisible; // whether the banner was up when each box was shown

    // Deletes before inserting, so the key ends with exactly one row whether or not init() had
    // already written it. Both texts are pasted into the SQL as they are, so they must not contain
    // an apostrophe.
    void cfg(const QString& k, const QString& v) {
        company.exec(QString("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(k));
        company.exec(QString("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('%1', 'DATOS', '%2')").arg(k, v));
    }
    // Gives the requests of one method in the order they arrived: for GET the path with its query,
    // since that is where its data travels, and for the others the body read as UTF-8.
    QStringList cuerpos(const QByteArray& metodo) const {
        QStringList out;
        for (const Peticion& p : servidor.recibidas)
            if (p.metodo == metodo) out << QString::fromUtf8(metodo == "GET" ? p.ruta : p.cuerpo);
        return out;
    }
    // Builds an account code by padding n to two digits: c(1) is 110301000001 and c(99) is
    // 110301000099. A larger n would make the code one digit too long.
    static QString c(int n) { return QString("1103010000%1").arg(n, 2, 10, QChar('0')); }

private slots:
    void initTestCase() {
        // The look-up's settings below are read from the company: it is open before them, whatever
        // the class that ran before left.
        QVERIFY(company.open());
        QVERIFY(dir.isValid());
        QVERIFY(lista.prepararConsultas());
        // The certificate has to exist before the server takes connections; init() also hands it
        // to the portal's settings as an accepted authority.
        QVERIFY(servidor.crearCertificado(dir.path()));
        // No port is named, so the system picks a free one; init() reads it back with serverPort()
        // when it writes the service's address.
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
    }
    // Runs before each test function and each data row, so a row may change settings, scripts or
    // tables without undoing them.
    void init() {
        QVERIFY(company.open());
        // The statistics store is the company's own table here.
        DB_Dll& tv = *session().gDBEstadisticas;
        tv.OpenServerADODB(false, 3, company.connectionText(), false, false);
        QVERIFY(tv.gOpenFlag);
        session().gUsuarioLogeado = "ADMIN";
        // Emptied first, so the keys and accounts written below are the whole content a run can
        // find.
        company.clear({"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC"});
        company.digitosPlan();
        cfg("TituloClientes", "110301");
        // The address ends in a slash, yet the look-up is expected to arrive as
        // "/api/datos-cliente" with a single one, so the joining of the two is covered as well.
        cfg("ORVOCORE_URL", QString("https://127.0.0.1:%1/").arg(servidor.serverPort()));
        // The blank, the slash and the ñ are there to exercise the query encoding: the look-up
        // must carry this value as ACME+SA%2F%F1.
        cfg("FTP_CODIGOCTA", "ACME SA/ñ");
        cfg("LICENCIAPRINCIPAL", "L-1");
        // Four customers under the 110301 heading. The third name holds an apostrophe, doubled for
        // SQL, and double quotes.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('110301000001', 'Alfa SA', 'CL'), "
                     "('110301000002', 'Beta SRL', 'CL'), ('110301000003', 'O''Brien \"Hnos\"', 'CL'), "
                     "('110301000004', 'Delta', 'CL')");
        // One e-mail per case: usable once trimmed, blank, written with a backslash before the @
        // (the C++ literal doubles it), and without any @. The first and third can be invited, the
        // second and fourth cannot.
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('110301000001', ' alfa@x.com '), "
                     "('110301000002', '  '), ('110301000003', 'ob\\@mail.com'), ('110301000004', 'sinarroba')");
        // The reset comes before the certificate is added; the other way round it would wipe the
        // authority and every connection would be refused.
        portal::ajustesPortal() = portal::AjustesPortal();
        portal::ajustesPortal().AutoridadesAdicionales = {servidor.certificado};
        servidor.sinTls = false;
        servidor.consulta = servidor.invitacion = Guion();
        servidor.recibidas.clear();
        cartelVisible.clear();
        msgbox::stopScripting();
        // Answers every box with its default button so that no run waits for a person, and notes
        // whether the banner was visible at that moment. The banner's window may not exist yet,
        // hence the null test first.
        msgbox::setHandler([this](const msgbox::Shown& s) {
            cartelVisible << (gCartel().ventana() && gCartel().ventana()->isVisible());
            return msgbox::defaultAnswer(s.style);
        });
        msgbox::clearShown();
    }
    // Also runs after a row that failed, so windows, banner, settings and message handler don't
    // reach the next row or the next test class.
    void cleanup() {
        lista.cerrar();
        descargarFrmMaClientes();
        gCartel().CartelCerrar();
        session().gTituloClientes.clear();
        // Drops the extra authority and any shortened time limits.
        portal::ajustesPortal() = portal::AjustesPortal();
        msgbox::stopScripting();
    }

    // The two text forms the service reads: JSON members escaped only where JSON needs it (a tab
    // passes), query values as Latin-1 bytes (not UTF-8).
    // clang-format off
    void textos_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "Ab-9_." << "Ab-9_." << "Ab-9_.";
        QTest::newRow("quote and backslash") << "a\"b\\c" << "a\\\"b\\\\c" << "a%22b%5Cc";
        // In JSON a CR LF pair, a lone CR and a lone LF each become one \n, so four characters of
        // line break give three escapes. The query form keeps them all, byte by byte.
        QTest::newRow("line breaks") << "a\r\nb\rc\nd" << "a\\nb\\nc\\nd" << "a%0D%0Ab%0Dc%0Ad";
        QTest::newRow("tab") << "a\tb" << "a\tb" << "a%09b";
        // The ñ stays as it is in JSON, whose body travels as UTF-8, but becomes the single byte
        // F1 in the query.
        QTest::newRow("blank, slash, n tilde") << "ACME SA/ñ" << "ACME SA/ñ" << "ACME+SA%2F%F1";
        // U+20AC does not fit in Latin-1, so its low byte, AC, is what the query carries.
        QTest::newRow("above latin-1: low byte") << QString(QChar(0x20AC)) << QString(QChar(0x20AC)) << "%AC";
    }
    // clang-format on
    void textos() {
        QFETCH(QString, texto);
        QFETCH(QString, json);
        QFETCH(QString, url);
        QCOMPARE(portal::EscaparJson(texto), json);
        QCOMPARE(portal::CodificarUrl(texto), url);
    }

    // A list run over the ticked accounts: what reaches the service, the summary, and the frame
    // with the accounts that have no usable e-mail.
    // clang-format off
    void desdeLaLista_data() {
        // An empty idWeb or idBase is stored as an empty setting, and one of them being empty is
        // enough to make the run ask the service for both.
        QTest::addColumn<QString>("idWeb");
        QTest::addColumn<QString>("idBase");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<int>("statusInvitacion");
        QTest::addColumn<QByteArray>("respuestaInvitacion");
        QTest::addColumn<QByteArray>("respuestaConsulta");
        QTest::addColumn<QString>("falla");   // "", "muda", "sinTls", "sinCa"
        // A lone "*" asks for exactly one look-up without comparing its text; "{base}" stands for
        // the company's database name, known only at run time.
        QTest::addColumn<QStringList>("consultas");
        QTest::addColumn<QStringList>("invitaciones");
        QTest::addColumn<QString>("resumen");   // a trailing "*" compares the beginning only
        QTest::addColumn<QStringList>("sinEmail");
        QTest::addColumn<QStringList>("progreso");   // the frame's count at each invitation

        const QByteArray ok = "{\"ok\":true}";
        const QString alfa = "{\"idWeb\":\"W1\",\"idBase\":7,\"idCliente\":\"110301000001\",\"email\":\"alfa@x.com\"}";
        // The blank piece takes a place in the count but is neither sent nor reported: the frame
        // goes from 1 to 3, and 2 of 3 are sent. With no detail to show, the summary keeps its
        // success wording.
        QTest::newRow("sent; an empty piece counts, \\@ becomes @")
            << "W1" << "7" << QStringList{c(1), " ", c(3)} << 200 << ok << QByteArray() << "" << QStringList()
            << QStringList{alfa, "{\"idWeb\":\"W1\",\"idBase\":7,\"idCliente\":\"110301000003\",\"email\":\"ob@mail.com\"}"}
            << kOk + "2 de 3 invitaciones." << QStringList() << QStringList{"Enviando 1 de 3", "Enviando 3 de 3"};
        // The body must carry W9 and 12, the identifiers from the look-up's reply, not the empty
        // settings.
        QTest::newRow("identifiers looked up first")
            << "" << "" << QStringList{c(1)} << 200 << ok << QByteArray("{\"ok\":true,\"idWeb\":\"W9\",\"idBase\":12}") << ""
            << QStringList{"/api/datos-cliente?idCliente=ACME+SA%2F%F1&licenciaPrincipal=L-1&nombreBase={base}"}
            << QStringList{"{\"idWeb\":\"W9\",\"idBase\":12,\"idCliente\":\"110301000001\",\"email\":\"alfa@x.com\"}"}
            << kOk + "1 de 1 invitaciones." << QStringList() << QStringList{"Enviando 1 de 1"};
        // idWeb is set here and idBase is not, and the look-up is still made. Its refusal ends the
        // run before any invitation, and the message follows "Detalle:" directly, where account
        // details start on a new line.
        QTest::newRow("look-up refused: its message is the detail, nothing sent")
            << "W1" << "" << QStringList{c(1)} << 200 << ok << QByteArray("{\"ok\":false,\"mensaje\":\"Licencia vencida\"}")
            << "" << QStringList{"*"} << QStringList() << kFin + "0 de 1.\r\nDetalle:Licencia vencida" << QStringList() << QStringList();
        // A reply with ok true but no identifiers counts as a failure, so nothing is sent with
        // empty ones.
        QTest::newRow("look-up without the identifiers")
            << "" << "" << QStringList{c(1)} << 200 << ok << QByteArray("{\"ok\":true}") << "" << QStringList{"*"}
            << QStringList() << kFin + "0 de 1.\r\nDetalle:No se pudieron obtener idWeb e idBase." << QStringList()
            << QStringList();
        // For a status outside 2xx the detail joins the account's name, the status and the message
        // taken from the reply.
        QTest::newRow("already invited")
            << "W1" << "7" << QStringList{c(1)} << 409
            << QByteArray("{\"ok\":false,\"mensaje\":\"El cliente ya fue invitado\"}") << QByteArray() << ""
            << QStringList() << QStringList{alfa} << kFin + "0 de 1.\r\nDetalle:\r\nAlfa SA: HTTP 409 - El cliente ya fue invitado"
            << QStringList() << QStringList{"Enviando 1 de 1"};
        // The status is 200, so the message stands alone, without an HTTP number.
        QTest::newRow("2xx with ok false is not sent")
            << "W1" << "7" << QStringList{c(1)} << 200 << QByteArray("{\"ok\":false,\"mensaje\":\"Email rechazado\"}")
            << QByteArray() << "" << QStringList() << QStringList{alfa} << kFin + "0 de 1.\r\nDetalle:\r\nAlfa SA: Email rechazado"
            << QStringList() << QStringList{"Enviando 1 de 1"};
        // The body is not JSON, so it cannot confirm anything; it is quoted as received and the
        // account is not counted as sent.
        QTest::newRow("2xx that does not confirm")
            << "W1" << "7" << QStringList{c(1)} << 202 << QByteArray("recibido") << QByteArray() << "" << QStringList()
            << QStringList{alfa} << kFin + "0 de 1.\r\nDetalle:\r\nAlfa SA: OrvoCore respondio: recibido" << QStringList()
            << QStringList{"Enviando 1 de 1"};
        // The three bad codes make no request, so the frame is first sampled at the fourth piece.
        // The unknown code appears in the summary but not in the list of accounts without e-mail,
        // as there is no account to edit.
        QTest::newRow("no e-mail, bad e-mail, unknown code")
            << "W1" << "7" << QStringList{c(2), c(4), c(99), c(1)} << 200 << ok << QByteArray() << "" << QStringList()
            << QStringList{alfa}
            << kFin + "1 de 4.\r\nDetalle:\r\nBeta SRL: email invalido.\r\nDelta: email invalido.\r\n110301000099: cliente no encontrado."
            << QStringList{c(2) + " - Beta SRL", c(4) + " - Delta"} << QStringList{"Enviando 4 de 4"};
        // Two accounts are ticked but one invitation arrives: a transport error stops the loop
        // instead of moving on to the next account, and its line says "Error:" rather than a
        // customer's name.
        QTest::newRow("time-out waiting for the reply ends the run")
            << "W1" << "7" << QStringList{c(1), c(3)} << 200 << ok << QByteArray() << "muda" << QStringList()
            << QStringList{alfa} << kFin + "0 de 2.\r\nDetalle:\r\nError: Se agotó el tiempo de espera esperando la respuesta (300 ms)."
            << QStringList() << QStringList{"Enviando 1 de 2"};
        // The connection is never completed, so the server records no request and the frame is
        // never sampled.
        QTest::newRow("time-out connecting")
            << "W1" << "7" << QStringList{c(1)} << 200 << ok << QByteArray() << "sinTls" << QStringList() << QStringList()
            << kFin + "0 de 1.\r\nDetalle:\r\nError: Se agotó el tiempo de espera al conectar con el servidor (300 ms)."
            << QStringList() << QStringList();
        // With the authority list emptied the test's own certificate is rejected before anything
        // is sent. The reason after the colon comes from the TLS side, so the trailing "*" leaves
        // it out of the comparison.
        QTest::newRow("certificate of an unknown authority")
            << "W1" << "7" << QStringList{c(1)} << 200 << ok << QByteArray() << "sinCa" << QStringList() << QStringList()
            << kFin + "0 de 1.\r\nDetalle:\r\nError: El certificado de 127.0.0.1 no es válido: *" << QStringList() << QStringList();
    }
    // clang-format on
    void desdeLaLista() {
        QFETCH(QString, idWeb);
        QFETCH(QString, idBase);
        QFETCH(QStringList, codigos);
        QFETCH(int, statusInvitacion);
        QFETCH(QByteArray, respuestaInvitacion);
        QFETCH(QByteArray, respuestaConsulta);
        QFETCH(QString, falla);
        QFETCH(QStringList, consultas);
        QFETCH(QStringList, invitaciones);
        QFETCH(QString, resumen);
        QFETCH(QStringList, sinEmail);
        QFETCH(QStringList, progreso);
        cfg("DATABASE_ID_WEB", idWeb);
        cfg("ORVOCORE_IDBASE", idBase);
        servidor.invitacion = {statusInvitacion, respuestaInvitacion, falla == "muda"};
        servidor.consulta = {200, respuestaConsulta, false};
        servidor.sinTls = falla == "sinTls";
        // A reference to the live settings, so these changes act on the coming run; cleanup() puts
        // the defaults back.
        portal::AjustesPortal& a = portal::ajustesPortal();
        // Short limits only where a time-out is the case: elsewhere a busy machine must not fail it.
        if (falla == "muda" || falla == "sinTls") a.ResolverMs = a.ConectarMs = a.EnviarMs = a.RecibirMs = 300;
        if (falla == "sinCa") a.AutoridadesAdicionales.clear();

        lista.abrir();
        // The frame is in front while the run goes, counting the pieces.
        QStringList vistos;
        // Called while EnviarInvitacionesPortal() is still running, which is the one moment the
        // progress can be seen. A frame that is not visible adds "hidden: " to the text, so the
        // later comparison fails and shows why.
        servidor.alRecibir = [&] {
            if (servidor.recibidas.last().metodo == "POST")
                vistos << (lista->fraInvitacionPortal()->isVisible() ? "" : "hidden: ") +
                              lista->lblInvitacionPortalProgreso()->text();
        };
        lista->EnviarInvitacionesPortal(codigos);
        // The callback holds references to this function's locals. It is removed before the first
        // QCOMPARE, since a failed check returns at once and would leave it pointing at variables
        // that are gone.
        servidor.alRecibir = nullptr;
        QCOMPARE(vistos, progreso);

        const QStringList gets = cuerpos("GET");
        // The name goes through the same encoder as the request; textos() checks that encoder
        // against fixed texts.
        consultas.replaceInStrings("{base}", portal::CodificarUrl(session().gDB->gDBName.trimmed()));
        if (consultas == QStringList{"*"}) QCOMPARE(gets.size(), 1);
        else QCOMPARE(gets, consultas);
        QCOMPARE(cuerpos("POST"), invitaciones);
        for (const Peticion& p : servidor.recibidas)
            if (p.metodo == "POST") QCOMPARE(p.tipo, QByteArray("application/json; charset=utf-8"));

        // However many accounts fail, the run ends in a single box that gathers all the details.
        QCOMPARE(msgbox::shown().size(), 1);
        const msgbox::Shown& m = msgbox::shown().first();
        QCOMPARE(m.title, QString("Invitaciones al portal"));
        if (resumen.endsWith('*')) QVERIFY2(m.prompt.startsWith(resumen.chopped(1)), qPrintable(m.prompt));
        else QCOMPARE(m.prompt, resumen);
        QCOMPARE(m.style, resumen.startsWith(kOk) ? int(vbInformation) : int(vbExclamation));

        QStringList items;
        for (int i = 0; i < lista->lstInvitacionSinEmail()->count(); ++i)
            items << lista->lstInvitacionSinEmail()->item(i)->text();
        QCOMPARE(items, sinEmail);
        // The frame stays open after the run only when it has accounts to offer for editing;
        // otherwise it must be hidden again.
        QCOMPARE(lista->fraInvitacionPortal()->isVisible(), !sinEmail.isEmpty());
        if (!sinEmail.isEmpty()) {
            QCOMPARE(lista->lblInvitacionPortal()->text(), QString("Proceso finalizado"));
            QCOMPARE(lista->lblInvitacionPortalProgreso()->text(), QString("Doble clic en un cliente para editar su email"));
        }
    }

    // A double-click on an account without e-mail opens the card on it, in its e-mail box; a new
    // run empties the list.
    void dobleClicSinEmail() {
        cfg("DATABASE_ID_WEB", "W1");
        cfg("ORVOCORE_IDBASE", "7");
        lista.abrir();
        // Account 2 has a blank e-mail, so this run sends nothing and leaves that account alone in
        // the list.
        lista->EnviarInvitacionesPortal({c(2)});
        QListWidget& l = *lista->lstInvitacionSinEmail();
        QCOMPARE(l.count(), 1);
        lista->lstInvitacionSinEmail_DblClick(); // nothing chosen: nothing opens
        // The card may not have been created at all, or may exist but be hidden; the order of the
        // test means it is asked for its visibility only once it exists.
        QVERIFY(!frmMaClientesCreada() || !frmMaClientes().isVisible());
        // The double-click handler works on the list's current row, so choosing one is what makes
        // the second call open the card.
        l.setCurrentRow(0);
        lista->lstInvitacionSinEmail_DblClick();
        FrmMaClientes& f = frmMaClientes();
        QVERIFY(f.isVisible());
        QCOMPARE(textoControl(f.caja("CODIGO")).trimmed(), c(2));
        QCOMPARE(textoControl(f.caja("RAZON_SOCIAL")).trimmed(), QString("Beta SRL"));
        // The focus must already be in the e-mail box, so the missing address can be typed
        // straight away.
        QCOMPARE(f.focusWidget(), f.caja("MAIL"));

        // The second run uses an account with a good e-mail and a confirming reply, so nothing new
        // enters the list and the old entry must be gone.
        servidor.invitacion = {200, "{\"ok\":true}", false};
        lista->EnviarInvitacionesPortal({c(1)});
        QCOMPARE(l.count(), 0);
        QVERIFY(!lista->fraInvitacionPortal()->isVisible());
    }

    // The card's "Enviar": one box for the outcome, shown while the banner is still up.
    // clang-format off
    void desdeLaFicha_data() {
        QTest::addColumn<QString>("idBase");
        QTest::addColumn<QString>("licencia");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("statusConsulta");
        QTest::addColumn<int>("statusInvitacion");
        // Serves as the invitation's reply and, when the look-up's status is 200, as the look-up's
        // reply too.
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<bool>("muda");
        QTest::addColumn<int>("invitaciones");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("estilo");

        const QByteArray ok = "{\"ok\":true}";
        QTest::newRow("sent") << "7" << "L-1" << "ob\\@mail.com" << 200 << 200 << ok << false << 1
                              << "La invitacion fue enviada correctamente." << int(vbInformation);
        QTest::newRow("ok false shows its message")
            << "7" << "L-1" << "a@b.com" << 200 << 200 << QByteArray("{\"ok\":false,\"mensaje\":\"El cliente ya fue invitado\"}")
            << false << 1 << "El cliente ya fue invitado" << int(vbExclamation);
        QTest::newRow("2xx that does not confirm") << "7" << "L-1" << "a@b.com" << 200 << 200 << QByteArray("Recibido")
                                                   << false << 1 << "OrvoCore respondio: Recibido" << int(vbExclamation);
        QTest::newRow("refused with a status") << "7" << "L-1" << "a@b.com" << 200 << 500 << QByteArray("boom") << false << 1
                                               << "No se pudo enviar la invitacion.\r\nHTTP 500: boom" << int(vbExclamation);
        // Checked before any request: with idBase set there is no look-up either, and the box is
        // informative, not a warning.
        QTest::newRow("no e-mail") << "7" << "L-1" << "sinarroba" << 200 << 200 << ok << false << 0
                                   << "El cliente no tiene un email valido." << int(vbInformation);
        // idBase is empty, so the look-up runs first and supplies 3; the missing licence is
        // reported after it and no invitation goes out.
        QTest::newRow("no licence, after the look-up") << "" << "" << "a@b.com" << 200 << 200
                                                       << QByteArray("{\"ok\":true,\"idBase\":3}") << false << 0
                                                       << "Falta el codigo FTP o la licencia principal." << int(vbInformation);
        QTest::newRow("look-up failed") << "" << "L-1" << "a@b.com" << 503 << 200 << QByteArray("caido") << false << 0
                                        << "No se pudieron obtener los datos de OrvoCore.\r\nHTTP 503: caido"
                                        << int(vbExclamation);
        // One invitation is still expected, because the server reads the request before it stays
        // silent.
        QTest::newRow("time-out") << "7" << "L-1" << "a@b.com" << 200 << 200 << ok << true << 1
                                  << "Error al enviar la invitacion: Se agotó el tiempo de espera esperando la respuesta (300 ms)."
                                  << int(vbExclamation);
    }
    // clang-format on
    void desdeLaFicha() {
        QFETCH(QString, idBase);
        QFETCH(QString, licencia);
        QFETCH(QString, email);
        QFETCH(int, statusConsulta);
        QFETCH(int, statusInvitacion);
        QFETCH(QByteArray, respuesta);
        QFETCH(bool, muda);
        QFETCH(int, invitaciones);
        QFETCH(QString, mensaje);
        QFETCH(int, estilo);
        cfg("DATABASE_ID_WEB", "W1");
        cfg("ORVOCORE_IDBASE", idBase);
        cfg("LICENCIAPRINCIPAL", licencia);
        // A failing look-up always answers "caido", whatever the row's reply, so the text in the
        // box can be traced to the look-up.
        servidor.consulta = {statusConsulta, statusConsulta == 200 ? respuesta : QByteArray("caido"), false};
        servidor.invitacion = {statusInvitacion, respuesta, muda};
        // Only the wait for the reply is shortened; the time-out row's message quotes this same
        // figure.
        portal::ajustesPortal().RecibirMs = 300;

        FrmMaClientes& f = frmMaClientes();
        // Both flags are set before asegurarCarga() and show(), so the card already has them while
        // it loads.
        f.pClientes = true;
        f.DesdePlanilla = true;
        f.asegurarCarga();
        f.show();
        // Whatever opening the card showed is discarded, so the counts below cover the click
        // alone.
        msgbox::clearShown();
        cartelVisible.clear();
        // Unsaved boxes are what is sent.
        setTextoControl(f.caja("CODIGO"), " 110301000007 ");
        // Account 7 is not in the tables and its code was typed with blanks around it; the body
        // checked below must have the trimmed code and this e-mail, both taken from the boxes.
        setTextoControl(f.caja("MAIL"), email);
        f.UtilLum1_click("Email");

        // A look-up happens exactly when idBase is empty; with both identifiers configured the
        // card goes straight to the invitation.
        QCOMPARE(cuerpos("GET").size(), idBase.isEmpty() ? 1 : 0);
        const QStringList posts = cuerpos("POST");
        QCOMPARE(posts.size(), invitaciones);
        // The guard keeps first() off an empty list. The replacement works on a copy, because
        // QString::replace changes the string it is called on.
        if (invitaciones)
            QCOMPARE(posts.first(), QString("{\"idWeb\":\"W1\",\"idBase\":7,\"idCliente\":\"110301000007\",\"email\":\"%1\"}")
                                        .arg(QString(email).replace("\\@", "@")));
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, mensaje);
        QCOMPARE(msgbox::shown().first().style, estilo);
        QCOMPARE(msgbox::shown().first().title, QString("Invitacion al portal"));
        // The handler adds one entry per box, so this checks both that there was a single box and
        // that the banner was still visible behind it.
        QCOMPARE(cartelVisible, QList<bool>{true});
        // Once the click has returned the banner must be down, whether its window was destroyed or
        // just hidden.
        QVERIFY(!gCartel().ventana() || !gCartel().ventana()->isVisible());
    }
};
TV_DB_TEST(TstPortal)

#include "tst_portal.moc"
