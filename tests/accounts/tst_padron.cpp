// The taxpayer-register look-up of the quick entry against a loopback HTTPS peer that plays the
// agency's authentication and register services. The test makes its own certificate authority,
// the firm's certificate and key and the server's certificate with openssl; the peer checks the
// CMS signature of each login request against the firm's certificate before it hands out a ticket.
#include "accounts/clieventual_fixture.h"
#include "accounts/contacts/frmclieventual.h"
#include "accounts/contacts/modcuitafip.h"
#include "accounts/contacts/wsaa.h"
#include "common/config_fixture.h"
#include "data/db_dll.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "support/servidorhttp.h"
#include "support/tvtest.h"
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tv;

namespace {

// Runs one openssl command inside carpeta, so the bare file names in args refer to that folder.
// False covers a program that cannot start, 30 seconds without finishing, a crash and a non-zero
// exit code; the command and its error text go to the test log, as callers only pass the result
// on.
bool openssl(const QString& carpeta, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("openssl %s: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// A key and a certificate signed by the test's authority.
bool emitir(const QString& carpeta, const QString& nombre, const QString& sujeto, const QString& extension = QString()) {
    // These arguments are prepared first but run last: the return below first makes nombre.key and
    // the request nombre.csr, and && skips the signing if that failed. ca.crt and ca.key must
    // already be in carpeta. The certificate lasts two days, so it has to be made anew for each
    // run.
    QStringList firma{"x509",          "-req",   "-in",    nombre + ".csr",   "-CA",
                      "ca.crt",        "-CAkey", "ca.key", "-CAcreateserial", "-out",
                      nombre + ".crt", "-days",  "2"};
    // openssl x509 takes extensions for the new certificate from a file. The file is closed before
    // openssl runs, so the text is on disk by the time it is read.
    if (!extension.isEmpty()) {
        QFile f(carpeta + "/" + nombre + ".ext");
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(extension.toUtf8());
        f.close();
        firma << "-extfile" << nombre + ".ext";
    }
    return openssl(carpeta, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                             nombre + ".key", "-out", nombre + ".csr", "-subj", sujeto}) &&
           openssl(carpeta, firma);
}

// A file that cannot be opened reads as empty, from which QSslCertificate builds a null
// certificate; login and initTestCase both test for that.
QByteArray leerPadron(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QFile::copy refuses to replace a file, so the old one is removed first; the result of that is
// ignored because there may be none. The permissions are set at the end, on the copy, whatever the
// source had.
bool copiar(const QString& de, const QString& a, QFileDevice::Permissions permisos) {
    QFile::remove(a);
    return QFile::copy(de, a) && QFile::setPermissions(a, permisos);
}

// The mode the look-up accepts for the private key. The case "clave legible" adds read access for
// others and expects a refusal.
const QFileDevice::Permissions kSoloDueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The body goes in as it is, so text that holds markup must be escaped by the caller, as login
// does with the ticket.
QByteArray sobre(const QByteArray& cuerpo) {
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" + cuerpo +
           "</soap:Body></soap:Envelope>";
}

// A SOAP fault travels with HTTP status 500, so the client has to read the body of a failed
// response to find the reason. texto comes back in what the user is told, as in the case of a
// number the register does not hold.
tvtest::RespuestaHttp falla(const QByteArray& texto) {
    return {500, sobre("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" + texto + "</faultstring></soap:Fault>"),
            "text/xml; charset=utf-8", false};
}

// Takes the text of the first element of that name, with or without a namespace prefix: for "in0",
// both <in0>abc</in0> and <x:in0>abc</x:in0> give abc. An opening tag with attributes or an
// element with children does not match, and no match gives an empty string.
QString entre(const QByteArray& cuerpo, const QString& elemento) {
    const QRegularExpression re("<(?:\\w+:)?" + elemento + ">([^<]*)</");
    return re.match(QString::fromUtf8(cuerpo)).captured(1);
}

// The register's answers, by CUIT: the persona's elements, or "RAW:" and a body sent as it is.
const QMap<QString, QByteArray> kPersonas = {
    {"20123456786",
     "<datosGenerales><domicilioFiscal><codPostal>1842</codPostal><descripcionProvincia>BUENOS AIRES</descripcionProvincia>"
     "<direccion>AV SIEMPRE VIVA 742</direccion><idProvincia>1</idProvincia><localidad>MONTE GRANDE</localidad>"
     "</domicilioFiscal><razonSocial>ACME SA</razonSocial><tipoPersona>JURIDICA</tipoPersona></datosGenerales>"
     "<datosRegimenGeneral><impuesto><idImpuesto>30</idImpuesto></impuesto></datosRegimenGeneral>"},
    {"12345678",
     "<datosGenerales><apellido>PEREZ</apellido><nombre>JUAN</nombre><domicilioFiscal><codPostal>5000</codPostal>"
     "<descripcionProvincia>Cordoba</descripcionProvincia><direccion>SAN MARTIN 5</direccion><localidad>CORDOBA</localidad>"
     "</domicilioFiscal></datosGenerales><datosMonotributo><categoriaMonotributo><idCategoria>1</idCategoria>"
     "</categoriaMonotributo><impuesto><idImpuesto>20</idImpuesto></impuesto></datosMonotributo>"},
    {"30500000003", "<datosGenerales><domicilioFiscal><codPostal>1842</codPostal><direccion>RUTA 2 KM 40</direccion>"
                    "<idProvincia>4</idProvincia></domicilioFiscal><razonSocial>COOP LTDA</razonSocial></datosGenerales>"
                    "<datosRegimenGeneral><impuesto><idImpuesto>32</idImpuesto></impuesto></datosRegimenGeneral>"},
    {"30700000008", "RAW:esto no es una respuesta"},
};

// The agency's two services on one loopback HTTPS server.
class Agencia : public tvtest::ServidorHttp {
public:
    // The folder with the authority and the issued certificates. It must be set before the first
    // login, which also writes its working files there.
    QString carpeta;
    // Counts login requests, refused ones included, and numbers the tickets: the first is TOKEN-1.
    // padron accepts only the number of the latest, so resetting this without forgetting stored
    // tickets makes them invalid.
    int logins = 0;
    int vigenciaSegundos = 12 * 3600;
    bool padronCaido = false;
    QStringList consultas; // "<CUIT asked> por <firm>"

    Agencia() {
        // A path that ends in LoginCms goes to login and everything else to padron. The function
        // keeps this pointer, so the object must stay where it was built.
        guion = [this](const tvtest::PeticionHttp& p) { return p.ruta.endsWith("/ws/services/LoginCms") ? login(p) : padron(p); };
    }

private:
    tvtest::RespuestaHttp login(const tvtest::PeticionHttp& p) {
        ++logins;
        QFile der(carpeta + "/pedido.der");
        if (!der.open(QIODevice::WriteOnly)) return falla("sin disco");
        // The request carries the signed message as base64 in the element in0. It is decoded to
        // DER because openssl reads it from a file.
        der.write(QByteArray::fromBase64(entre(p.cuerpo, "in0").toLatin1()));
        der.close();
        // A signer left from an earlier login would still be there if this verification failed to
        // write one, so it is removed first.
        QFile::remove(carpeta + "/firmante.pem");
        // Checks the signature and the chain up to the test's authority, writes the signer's
        // certificate to firmante.pem and the signed content to pedido.xml. "-purpose any" is
        // needed because cms otherwise expects a certificate fit for e-mail signing.
        const bool valida = openssl(carpeta, {"cms", "-verify", "-inform", "DER", "-in", "pedido.der", "-CAfile", "ca.crt",
                                              "-purpose", "any", "-signer", "firmante.pem", "-out", "pedido.xml"});
        const QSslCertificate firmante(leerPadron(carpeta + "/firmante.pem"));
        // Chaining to the authority is not enough, since it issued several certificates: the
        // signer must be the one firma() last put in place. The null test matters because two
        // unreadable files would give two null certificates that compare equal.
        const bool deLaFirma = !firmante.isNull() && firmante == QSslCertificate(leerPadron(carpeta + "/Certificado.crt"));
        if (!valida || !deLaFirma) return falla("cms.sign.invalid");
        // The signed content has to name the register's service, so a ticket request for another
        // service is refused even when its signature is good.
        if (!leerPadron(carpeta + "/pedido.xml").contains("<service>ws_sr_constancia_inscripcion</service>"))
            return falla("coe.notAuthorized");
        // Local time alone prints without an offset in ISO format, so the expiry is converted to
        // an offset time below and reads the same in whatever zone the client parses it.
        const QDateTime ahora = QDateTime::currentDateTime();
        const QString ticket =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><loginTicketResponse version=\"1.0\"><header><expirationTime>" +
            ahora.addSecs(vigenciaSegundos).toOffsetFromUtc(ahora.offsetFromUtc()).toString(Qt::ISODate) +
            "</expirationTime></header><credentials><token>TOKEN-" + QString::number(logins) + "</token><sign>SIGN-" +
            QString::number(logins) + "</sign></credentials></loginTicketResponse>";
        // The ticket is an XML document carried as text inside the SOAP answer, so its markup is
        // escaped; left as it is, it would become child elements of loginCmsReturn.
        return {200,
                sobre("<loginCmsResponse><loginCmsReturn>" + ticket.toHtmlEscaped().toUtf8() +
                      "</loginCmsReturn></loginCmsResponse>"),
                "text/xml; charset=utf-8", false};
    }

    tvtest::RespuestaHttp padron(const tvtest::PeticionHttp& p) {
        // The availability question is answered before anything else and is not noted in
        // consultas, so the cases count only real look-ups.
        if (p.cuerpo.contains("dummy")) {
            if (padronCaido) return {503, "fuera de servicio", "text/plain", false};
            return {200, sobre("<dummyResponse><return><appserver>OK</appserver></return><dummyReturn/></dummyResponse>"),
                    "text/xml; charset=utf-8", false};
        }
        const QString id = entre(p.cuerpo, "idPersona");
        // Noted before the token and the number are checked, so a question the service refuses
        // still shows in the list.
        consultas << id + " por " + entre(p.cuerpo, "cuitRepresentada");
        // Only the latest ticket counts: after a second login TOKEN-1 is refused and TOKEN-2
        // accepted.
        if (entre(p.cuerpo, "token") != "TOKEN-" + QString::number(logins)) return falla("token invalido");
        if (!kPersonas.contains(id)) return falla("No existe persona con ese Id");
        const QByteArray persona = kPersonas.value(id);
        // mid(4) drops the mark "RAW:" and sends the rest without an envelope, with status 200, so
        // the client meets a successful answer that it cannot parse.
        if (persona.startsWith("RAW:")) return {200, persona.mid(4), "text/xml", false};
        return {200, sobre("<getPersona_v2Response><personaReturn>" + persona + "</personaReturn></getPersona_v2Response>"),
                "text/xml; charset=utf-8", false};
    }
};

// The boxes a case compares, in this order.
const char* const kCajas[] = {"CONTACTO",  "FANTASIA", "CALLE",         "LOCALIDAD",       "CPOSTAL",
                              "PROVINCIA", "IVA",      "DOCUMENTOTIPO", "NUMERO_DOCUMENTO"};

const QString kSinCertificado = "La ruta informada del certificado (.crt) es incorrecta, verifiquelo y vuelva a intentarlo";

} // namespace

// Types numbers into the quick-entry window and checks the boxes, the messages and the requests
// that reach a local HTTPS server. initTestCase makes the certificates, starts the server and
// points the data folder at a temporary one. init then restores the tables, the firm's files and
// the server's counters before each case, and forgets tickets in memory and on disk. A look-up
// goes from the window to login for a ticket and on to padron for the data; agencia records both
// steps, so a case can tell a refusal made locally from one made by the service.
class TstPadron : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    QTemporaryDir dir; // the user's data folder: the firm's files, the ticket
    QTemporaryDir pki; // the test's authority and the certificates it issued
    Agencia agencia;
    VentanaCliEventual ventana;
    QStringList abiertas;

    QString datos(const QString& archivo) const { return dir.filePath(archivo); }
    // Installs one certificate and its key as the firm's. The third copy goes to the folder where
    // Agencia::login reads the certificate it expects; without it the server would refuse the new
    // signer. A failed QVERIFY here leaves only this helper, though the case is already marked as
    // failed.
    void firma(const QString& nombre) {
        QVERIFY(copiar(pki.filePath(nombre + ".crt"), datos("Certificado.crt"), kSoloDueno));
        QVERIFY(copiar(pki.filePath(nombre + ".key"), datos("CPrivada.key"), kSoloDueno));
        QVERIFY(copiar(pki.filePath(nombre + ".crt"), pki.filePath("Certificado.crt"), kSoloDueno));
    }
    FrmCliEventual& abrir(bool cliente) { return ventana.abrir(cliente); }
    // F7 with the number typed in the document box.
    void f7(FrmCliEventual& w, const QString& numero) {
        w.caja("NUMERO_DOCUMENTO")->setText(numero);
        // The key goes to the box itself, so the window's own key handling starts the look-up.
        QTest::keyClick(w.caja("NUMERO_DOCUMENTO"), Qt::Key_F7);
    }
    // One line per message as style|title|prompt, and an empty string when nothing was said, so
    // one comparison covers the number of messages, their order and their text.
    static QString dichos() {
        QStringList out;
        for (const auto& m : msgbox::shown()) out << QString::number(m.style) + "|" + m.title + "|" + m.prompt;
        return out.join('\n');
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid() && pki.isValid());
        const QString p = pki.path();
        // The authority must exist before any emitir call, because each one signs with ca.key.
        QVERIFY(openssl(p, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                            "ca.key", "-out", "ca.crt", "-days", "2", "-subj", "/CN=Autoridad de prueba"}));
        // The subject carries a CUIT, which the look-up falls back on when CuitSistemas is blank.
        // The next certificate has none, for the case where no CUIT can be found at all.
        QVERIFY(emitir(p, "firma", "/O=Prueba SA/CN=prueba/serialNumber=CUIT 30111111118"));
        QVERIFY(emitir(p, "sincuit", "/O=Prueba SA/CN=sin cuit"));
        // TLS clients match the address they connect to with the subjectAltName, so the server's
        // certificate has to list the loopback address there and not just in its CN.
        QVERIFY(emitir(p, "servidor", "/CN=127.0.0.1", "subjectAltName=IP:127.0.0.1"));
        agencia.carpeta = p;
        agencia.certificado = QSslCertificate(leerPadron(pki.filePath("servidor.crt")));
        // QSslKey has to be told the algorithm of the key; read as RSA, this elliptic-curve key
        // would come out null and the next check would fail.
        agencia.clave = QSslKey(leerPadron(pki.filePath("servidor.key")), QSsl::Ec);
        QVERIFY(!agencia.certificado.isNull() && !agencia.clave.isNull());
        // No port is given here, so the settings in init take the address from agencia.base() and
        // can only be written once the server listens.
        QVERIFY(agencia.listen(QHostAddress::LocalHost));
        setCarpetaDatos(dir.path());
        // Sends every https address the program opens to abrirUrl, so no browser starts and
        // constancia can read what was asked for.
        QDesktopServices::setUrlHandler("https", this, "abrirUrl");
    }
    void cleanupTestCase() {
        // The handler points at this object, so it is removed before the object goes away.
        QDesktopServices::unsetUrlHandler("https");
        setCarpetaDatos(QString());
    }
    void init() {
        QVERIFY(company.open());
        // The statistics store (CuitSistemas) is the company's own table here.
        DB_Dll& tv = *session().gDBEstadisticas;
        tv.OpenServerADODB(false, 3, company.connectionText(), false, false);
        QVERIFY(tv.gOpenFlag);
        // The settings, document types, VAT conditions and provinces below are written after this,
        // as their tables are emptied here.
        company.clear({"TA_CONFIGURACION", "MA_CUENTAS", "MA_CUENTASADIC", "TA_ESTADOS", "TA_CONDIVA", "TA_TIPODOCUMENTO",
                       "ta_codigospostales"});
        company.cfg("URL_WSAA", agencia.base() + "/ws/services/LoginCms");
        company.cfg("URL_PADRON_A5", agencia.base() + "/sr-padron/webservices/personaServiceA5");
        // Stored with dashes on purpose of the checks: the server must see the same CUIT as bare
        // digits, 30700000008.
        company.cfg("CuitSistemas", "30-70000000-8");
        company.exec("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('1', 'C.U.I.T.'), ('3', 'D.N.I.')");
        company.exec("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('1', 'Responsable Inscripto'), "
                     "('2', 'No Inscripto'), ('3', 'Consumidor Final'), ('4', 'Exento'), ('5', 'Monotributo')");
        // The codes are stored in mixed forms, blank-padded "   1", "4", zero-padded "05", so that
        // the province look-up has to match the value and not the exact text.
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   1', 'Buenos Aires'), ('4', 'Cordoba'), "
                     "('05', 'Corrientes'), ('15', 'Salta'), ('0', 'Capital Federal')");
        // Gives the locality for the register's answer that brings postal code 1842 and no
        // locality of its own.
        company.exec("INSERT INTO ta_codigospostales (cp, Localidad, idProvincia) VALUES ('1842', 'Monte Grande', '1')");
        firma("firma");
        QVERIFY(copiar(pki.filePath("ca.crt"), datos("afip_ca_info.crt"), kSoloDueno));
        // Both copies of the ticket must go, memory and file. logins starts again from 0 below, so
        // a ticket kept from an earlier case would spare the login and then be refused by padron
        // for its number.
        WSAA::OlvidarTicketsEnMemoria();
        QFile::remove(WSAA::ArchivoTicket(ModCuitAFIP::kServicio));
        agencia.logins = 0;
        agencia.vigenciaSegundos = 12 * 3600;
        agencia.padronCaido = false;
        agencia.consultas.clear();
        abiertas.clear();
        msgbox::stopScripting();
        msgbox::setHandler([](const msgbox::Shown& m) { return msgbox::defaultAnswer(m.style); });
        msgbox::clearShown();
    }
    void cleanup() {
        ventana.cerrar();
        msgbox::stopScripting();
    }

    // One look-up per case, by F7: what the boxes hold afterwards, what the user was told, what
    // the register was asked.
    // clang-format off
    void consulta_data() {
        QTest::addColumn<QString>("preparar");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QStringList>("cajas");       // kCajas, in order
        QTest::addColumn<QString>("iva");             // the VAT condition's description
        QTest::addColumn<QString>("mensajes");        // style|title|prompt, a final "*" a prefix
        QTest::addColumn<QString>("proceso");
        QTest::addColumn<QStringList>("consultas");
        QTest::addColumn<int>("logins");
        QTest::addColumn<QString>("codigo");          // gCodigo afterwards

        // The boxes as they stand when nothing was filled in, in the order of kCajas. The case
        // types the contact, street, locality and number; the two "1" values, VAT and document
        // type, are already set in the window when it opens.
        auto tecleadas = [](const QString& numero) {
            return QStringList{"Escrito", "", "Calle 1", "Lugar", "", "", "1", "1", numero};
        };
        const QString atencion = "64|Atencion|";
        // A look-up that fails leaves the boxes as typed, each description naming its code.
        const QString ri = "Responsable Inscripto";
        // The register's name takes the contact box and the name typed there, "Escrito", moves to
        // FANTASIA. Tax 30 in the answer gives VAT condition 1, and province 1 is found although
        // stored with blanks.
        const QStringList acme{"ACME SA", "Escrito", "AV SIEMPRE VIVA 742", "MONTE GRANDE", "1842", "1", "1", "1", "20123456786"};

        QTest::newRow("no certificate") << "sin Certificado.crt" << true << "20-12345678-6" << tecleadas("20-12345678-6")
                                        << ri << atencion + kSinCertificado << kSinCertificado
                                        << QStringList() << 0 << "";
        const QString sinClave = "La ruta de la clave privada (.key) informada es incorrecta, verifiquelo y vuelva a intentarlo";
        QTest::newRow("no key") << "sin CPrivada.key" << true << "20-12345678-6" << tecleadas("20-12345678-6")
                                << ri << atencion + sinClave << sinClave << QStringList() << 0 << "";
        const QString sinCa = "La ruta informada del certificado de la autoridad certificante(.crt) es incorrecta, verifiquelo "
                              "y vuelva a intentarlo";
        QTest::newRow("no authority (default file)") << "sin afip_ca_info.crt" << true << "20-12345678-6"
                                                     << tecleadas("20-12345678-6") << ri
                                                     << atencion + sinCa << sinCa << QStringList() << 0 << "";
        QTest::newRow("authority setting names a missing file")
            << "rutaCertificadoAutCertificanteFE" << true << "20-12345678-6" << tecleadas("20-12345678-6")
            << ri << atencion + sinCa << sinCa << QStringList() << 0 << "";
        // Style 18 is the critical icon, 16, plus the abort, retry and ignore buttons, 2. The key
        // is refused before any request goes out, hence no login.
        QTest::newRow("key others may read")
            << "clave legible" << true << "20-12345678-6" << tecleadas("20-12345678-6") << ri
            << "18| - consultaPadronContribuyentesAFIP Aviso al operador!!! - 2 |Ha ocurrido el Siguiente Error (70) El archivo "
               "de clave privada*"
            << "No se pudo consultar el padrón ARCA." << QStringList() << 0 << "";
        const QString sinCuit = "No está configurado el CUIT de la empresa (CuitSistemas) y el certificado no nombra uno: "
                                "configurelo y vuelva a intentarlo";
        QTest::newRow("no firm CUIT anywhere") << "sin cuit" << true << "20-12345678-6" << tecleadas("20-12345678-6")
                                               << ri << atencion + sinCuit << sinCuit << QStringList()
                                               << 0 << "";
        // The weighted sum of 2012345678 is 148, which leaves 5 over 11, so the check digit is 11
        // - 5 = 6 and a final 0 is wrong. That is said only in the window's progress label, with
        // no message box and no request.
        QTest::newRow("bad check digit") << "" << true << "20-12345678-0" << tecleadas("20-12345678-0")
                                         << "Responsable Inscripto" << "" << "El Cuit Informado no es válido!"
                                         << QStringList() << 0 << "";
        QTest::newRow("CUIT with dashes fills the boxes")
            << "" << true << "20-12345678-6" << acme << "Responsable Inscripto" << "" << "..."
            << QStringList{"20123456786 por 30700000008"} << 1 << "";
        // With the setting blank, the firm asking is 30111111118, the CUIT in the certificate's
        // subject.
        QTest::newRow("the certificate's CUIT when none is configured")
            << "CuitSistemas vacio" << true << "20123456786" << acme << "Responsable Inscripto" << "" << "..."
            << QStringList{"20123456786 por 30111111118"} << 1 << "";
        // The surname and name are joined for the contact, the dots leave the number, and tax 20
        // gives condition 5. The answer has no province code, so its name "Cordoba" is looked up
        // and gives 4.
        QTest::newRow("DNI, simplified regime, province by name")
            << "" << true << "12.345.678"
            << QStringList{"PEREZ JUAN", "Escrito", "SAN MARTIN 5", "CORDOBA", "5000", "4", "5", "1", "12345678"}
            << "Monotributo" << "" << "..." << QStringList{"12345678 por 30700000008"} << 1 << "";
        // The register's province 4 is stored as "05" in the table, and "4" there is another
        // province, so the box must hold "05". The locality comes from postal code 1842, and tax
        // 32 gives condition 4.
        QTest::newRow("exempt, locality from the postal code, province 05")
            << "" << true << "30-50000000-3"
            << QStringList{"COOP LTDA", "Escrito", "RUTA 2 KM 40", "Monte Grande", "1842", "05", "4", "1", "30500000003"}
            << "Exento" << "" << "..." << QStringList{"30500000003 por 30700000008"} << 1 << "";
        const QString noExiste = "ARCA no pudo consultar el CUIT: No existe persona con ese Id";
        // The ticket is granted and the question asked, so logins and consultas both show one;
        // only the answer is a fault, and its text ends the message.
        QTest::newRow("not in the register: the boxes stay as typed")
            << "" << true << "27-11111111-7" << tecleadas("27-11111111-7") << ri << "16||" + noExiste << noExiste
            << QStringList{"27111111117 por 30700000008"} << 1 << "";
        QTest::newRow("malformed answer") << "" << true << "30-70000000-8" << tecleadas("30-70000000-8") << ri
                                          << "16||ARCA no pudo consultar el CUIT: La respuesta del padrón no es válida*"
                                          << "ARCA no pudo consultar el CUIT: La respuesta del padrón no es válida*"
                                          << QStringList{"30700000008 por 30700000008"} << 1 << "";
        // The login comes before the availability question, hence one login and no look-up noted.
        QTest::newRow("register down") << "padron caido" << true << "20-12345678-6" << tecleadas("20-12345678-6") << ri
                                       << "16||No se pudo conectar al padrón ARCA." << "No se pudo conectar al padrón ARCA."
                                       << QStringList() << 1 << "";
        // The number is stored for a supplier and a customer alike; in suppliers mode only the
        // supplier's code may be taken.
        QTest::newRow("supplier already stored") << "proveedor" << false << "20123456786" << acme << "Responsable Inscripto"
                                                 << "" << "..." << QStringList{"20123456786 por 30700000008"} << 1
                                                 << "21010004";
    }
    // clang-format on
    void consulta() {
        QFETCH(QString, preparar);
        QFETCH(bool, cliente);
        QFETCH(QString, tecleado);
        QFETCH(QStringList, cajas);
        QFETCH(QString, iva);
        QFETCH(QString, mensajes);
        QFETCH(QString, proceso);
        QFETCH(QStringList, consultas);
        QFETCH(int, logins);
        QFETCH(QString, codigo);
        // The name of the file to remove follows "sin ", so mid(4) turns "sin CPrivada.key" into
        // "CPrivada.key". The test for a dot keeps "sin cuit" out, which names no file.
        if (preparar.startsWith("sin ") && preparar.contains('.')) QVERIFY(QFile::remove(datos(preparar.mid(4))));
        // The setting points at a file that does not exist while the default authority file is in
        // place, so the expected refusal shows that the look-up does not fall back on the default.
        if (preparar == "rutaCertificadoAutCertificanteFE") company.cfg(preparar, datos("otra_ca.crt"));
        if (preparar == "clave legible")
            QVERIFY(QFile::setPermissions(datos("CPrivada.key"), kSoloDueno | QFileDevice::ReadOther));
        // Both cases blank the setting; "sin cuit" then also installs the certificate whose
        // subject has no CUIT, which removes the last source.
        if (preparar == "sin cuit" || preparar == "CuitSistemas vacio")
            company.exec("UPDATE TA_CONFIGURACION SET VALOR = ' ' WHERE CLAVE = 'CuitSistemas'");
        if (preparar == "sin cuit") firma("sincuit");
        agencia.padronCaido = preparar == "padron caido";
        if (preparar == "proveedor") {
            company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('21010004', 'Acme', 'PR'), "
                         "('11030004', 'Acme cliente', 'CL')");
            // The supplier's number has dashes and the customer's has none, so the match has to
            // ignore the separators and still respect the kind of account.
            company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, NUMERO_DOCUMENTO) VALUES ('21010004', '20-12345678-6'), "
                         "('11030004', '20123456786')");
        }

        FrmCliEventual& w = abrir(cliente);
        w.caja("CONTACTO")->setText("Escrito");
        w.caja("CALLE")->setText("Calle 1");
        w.caja("LOCALIDAD")->setText("Lugar");
        // Drops whatever opening the window may have said, so that only the look-up's own messages
        // are compared.
        msgbox::clearShown();
        f7(w, tecleado);

        QStringList vistas;
        // Read in the order of kCajas, which is the order the expected lists are written in.
        for (const char* c : kCajas) vistas << w.caja(c)->text();
        QCOMPARE(vistas, cajas);
        QCOMPARE(w.lblDetalle(3)->text(), iva);
        const QString vistos = dichos();
        // A final "*" in the table asks for a prefix only, for texts whose ending is not fixed by
        // the case.
        if (mensajes.endsWith('*')) QVERIFY2(vistos.startsWith(mensajes.chopped(1)), qPrintable(vistos));
        else QCOMPARE(vistos, mensajes);
        if (proceso.endsWith('*'))
            QVERIFY2(w.LblProceso->text().startsWith(proceso.chopped(1)), qPrintable(w.LblProceso->text()));
        else QCOMPARE(w.LblProceso->text(), proceso);
        QCOMPARE(agencia.consultas, consultas);
        QCOMPARE(agencia.logins, logins);
        QCOMPARE(w.gCodigo, codigo);
    }

    // The agency refuses a new ticket while one is valid: it is asked once and reused, by this run
    // and by the next (its file, enciphered, owner-only), until it is about to expire.
    void ticketHastaQueVence() {
        FrmCliEventual& w = abrir(true);
        f7(w, "20-12345678-6");
        f7(w, "30-50000000-3");
        // Two look-ups and one login: the second reuses the ticket held in memory.
        QCOMPARE(agencia.logins, 1);
        QCOMPARE(agencia.consultas.size(), 2);
        QCOMPARE(w.caja("CONTACTO")->text(), QString("COOP LTDA"));

        const QString archivo = WSAA::ArchivoTicket(ModCuitAFIP::kServicio);
        QVERIFY(QFile::exists(archivo));
        // Qt also reports what the current user may do with the file, so those two flags are taken
        // out before comparing. Any group or other bit would remain and fail the check.
        QCOMPARE(QFile::permissions(archivo) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), kSoloDueno);
        const QByteArray guardado = leerPadron(archivo);
        // The ticket's token and sign begin with these words, so finding either one would mean
        // that the file holds them in the clear.
        QVERIFY(!guardado.contains("TOKEN") && !guardado.contains("SIGN"));

        // Forgetting the tickets in memory is how the case plays a new run of the program: the
        // next look-up has only the file, and logins must stay at 1.
        WSAA::OlvidarTicketsEnMemoria();
        f7(w, "20-12345678-6");
        QCOMPARE(agencia.logins, 1);
        QCOMPARE(w.caja("CONTACTO")->text(), QString("ACME SA"));

        // Another firm's certificate does not use that ticket.
        firma("sincuit");
        WSAA::OlvidarTicketsEnMemoria();
        f7(w, "20-12345678-6");
        // The file still holds the ticket of the first certificate, so the new one needs its own
        // login. CuitSistemas is still configured, so the missing CUIT in this certificate does
        // not stop the look-up.
        QCOMPARE(agencia.logins, 2);

        // A ticket about to expire is not used again.
        agencia.vigenciaSegundos = 60;
        WSAA::OlvidarTicketsEnMemoria();
        // The ticket on file was granted for twelve hours and would be reused, so it is deleted
        // for the 60-second one to be asked for.
        QFile::remove(archivo);
        f7(w, "20-12345678-6");
        f7(w, "20-12345678-6");
        // With 60 seconds left, each ticket already counts as about to expire: both look-ups log
        // in, and 2 + 2 makes 4.
        QCOMPARE(agencia.logins, 4);
        QCOMPARE(msgbox::shown().size(), 0);
    }

    // A document box left with a value runs the look-up, and in suppliers mode a stored supplier
    // leaves only ACEPTAR.
    void alSalirDeLaCaja() {
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('21010004', 'Acme', 'PR')");
        // The stored number uses a comma and an underscore as separators and must still match
        // 20-12345678-6.
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, NUMERO_DOCUMENTO) VALUES ('21010004', '20,12345678_6')");
        FrmCliEventual& w = abrir(false);
        w.caja("NUMERO_DOCUMENTO")->setText("20-12345678-6");
        // Calls the box's validation directly, the step that leaving the box would run, so the
        // case does not depend on window focus.
        w.CampoValida(w.caja("NUMERO_DOCUMENTO"));
        QCOMPARE(w.caja("CONTACTO")->text(), QString("ACME SA"));
        QCOMPARE(w.gCodigo, QString("21010004"));
        QVERIFY(w.CmdSoloAceptar->isVisible());
        QVERIFY(!w.cmdAceptar->isVisible());
    }

    // The supplier match by name and the province look-up bind what they are given.
    void busquedasLigadas() {
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('21010007', 'O''Brien Hnos', 'PR')");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, CALLE, NUMERO, LOCALIDAD, CPOSTAL, "
                     "PROVINCIA, IVA) VALUES ('21010007', '   1', '30-70000000-8', 'Mitre ', '12', 'Lanus ', '1824', '   1', "
                     "'   1')");
        FrmCliEventual& w = abrir(false);
        // m starts as "x" so that the empty string expected below proves the call cleared it.
        QString n, t, d, dir, loc, cp, prov, iva, m = "x";
        // Part of the name is enough: "O'Brien" finds "O'Brien Hnos". The apostrophe would break a
        // statement built by joining texts.
        QCOMPARE(w.BuscarCodigoProveedor("O'Brien", "", n, t, d, dir, loc, cp, prov, iva, m), QString("21010007"));
        // The document type loses its blanks, and the street and number are joined as "Mitre 12",
        // but province and VAT condition keep their padding, "   1". A caller that compares them
        // has to allow for that.
        QCOMPARE(
            QStringList({n, t, d, dir, loc, cp, prov, iva, m, w.gCodigo}),
            QStringList({"O'Brien Hnos", "1", "30-70000000-8", "Mitre 12", "Lanus", "1824", "   1", "   1", "", "21010007"}));
        QCOMPARE(w.BuscarCodigoProveedor("D'Angelo", "", n, t, d, dir, loc, cp, prov, iva, m), QString());
        QCOMPARE(w.CodProvincia("O'Higgins"), QString());
        // A search that finds nothing and one that failed in SQL both return an empty string, so
        // the connection's error list is what tells them apart.
        QVERIFY(session().gDB->gCnn().errors().isEmpty());
    }

    // clang-format off
    void codProvincia_data() {
        QTest::addColumn<QString>("prov");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("register code 1, stored with blanks") << "1" << "1";
        // Code 15 exists in the table, for Salta, yet gives nothing: a number is read as the
        // register's code and not as ours.
        QTest::newRow("15 is no register code") << "15" << "";
        // The register's 9 becomes our 15, the code that the description "Salta" gives in the next
        // row.
        QTest::newRow("register code 9 is ours 15") << "9" << "15";
        QTest::newRow("a description of the table") << "Salta" << "15";
        QTest::newRow("a description in another case") << "CORRIENTES" << "05";
        // The table also has a "4", which is Cordoba; the register's 4 must be translated to 5
        // first and then found as "05".
        QTest::newRow("one digit found as 05") << "4" << "05";
        // The accented name differs from the table's "Cordoba", so it goes through the register's
        // own names to reach code 4.
        QTest::newRow("a register name") << "Córdoba" << "4";
        // The name is known, but init inserts no such province, so there is no code to return.
        QTest::newRow("mapped but not in the table") << "Tierra del Fuego" << "";
        QTest::newRow("unknown name") << "Atlantida" << "";
    }
    // clang-format on
    void codProvincia() {
        QFETCH(QString, prov);
        QFETCH(QString, codigo);
        QCOMPARE(abrir(true).CodProvincia(prov), codigo);
    }

    // clang-format off
    void condicionIva_data() {
        QTest::addColumn<QString>("imp_iva");
        QTest::addColumn<QString>("monotributo");
        QTest::addColumn<QString>("condicion");
        QTest::newRow("AC") << "AC" << "S" << "1";
        QTest::newRow("s") << "s" << "N" << "1";
        // Case is ignored in both values. NI or N gives 2 only when the second value is N or NI as
        // well; with S or nothing there it gives 5.
        QTest::newRow("NI with N") << "NI" << "N" << "2";
        QTest::newRow("n with ni") << "n" << "ni" << "2";
        QTest::newRow("NI with S") << "NI" << "S" << "5";
        QTest::newRow("N with nothing") << "N" << "" << "5";
        // The exempt mark decides alone, even with S in the second value.
        QTest::newRow("EX") << "ex" << "S" << "4";
        // Values that match none of the rules end in 1, the same as AC, so an unknown or empty
        // mark is not reported.
        QTest::newRow("anything else") << "XX" << "N" << "1";
        QTest::newRow("nothing") << "" << "" << "1";
    }
    // clang-format on
    void condicionIva() {
        QFETCH(QString, imp_iva);
        QFETCH(QString, monotributo);
        QFETCH(QString, condicion);
        QCOMPARE(ModCuitAFIP::CondicionIva(imp_iva, monotributo), condicion);
    }

    // The registration certificate's page receives the CUIT's digits, nothing else of the box.
    void constancia() {
        FrmCliEventual& w = abrir(true);
        // The "#" would begin a fragment in a web address and cut off the rest of the number, so
        // the box's text cannot be passed on as typed: 20#12345678-6 must arrive as 20123456786.
        w.caja("NUMERO_DOCUMENTO")->setText("20#12345678-6");
        w.CmdConstancia->click();
        const QString pagina = "https://seti.afip.gob.ar/padron-puc-constancia-internet/ConsultaConstanciaAction.do?20123456786";
        QCOMPARE(abiertas, QStringList{pagina});
        QVERIFY(msgbox::shown().isEmpty());

        // Without a program for web pages the clerk is told which page to open, as with the map.
        QDesktopServices::unsetUrlHandler("https");
        w.CmdConstancia->click();
        // Put back before the checks, because a failed QCOMPARE returns at once and would leave
        // the handler unset for what follows.
        QDesktopServices::setUrlHandler("https", this, "abrirUrl");
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, "No hay un programa para abrir la página " + pagina + ". Ábrala con un navegador.");
        // 0x30 covers the two bits that make up the exclamation icon, 48; the critical icon would
        // give 16 here.
        QCOMPARE(msgbox::shown().first().style & 0x30, int(vbExclamation));
    }

public slots:
    // Kept among the public slots because Qt Test runs private slots as cases, while the URL
    // handler needs a slot it can call by name.
    void abrirUrl(const QUrl& u) { abiertas << u.toString(); }
};

TV_DB_TEST(TstPadron)
#include "tst_padron.moc"
