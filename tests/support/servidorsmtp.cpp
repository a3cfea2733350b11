/*
 * Runs an aiosmtpd script in a python3 child process and learns what it received through files.
 * iniciar() prepares the certificates, starts the script and takes the port from the first line it
 * prints. The script writes one JSON file per message into the "mensajes" folder, and mensajes()
 * reads them afresh on each call. detener() removes that folder, so messages have to be read
 * before it, or before another iniciar(), which calls it first.
 */
#include "support/servidorsmtp.h"
#include "support/certificadoprueba.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace tvtest {

namespace {

// sys.argv[1:9] takes the eight arguments in the order iniciar() passes them, so both must change
// together. A message is written as ".tmp" and then renamed, so that mensajes(), which lists only
// *.json, does not meet a half-written file. In implicit mode the listening socket itself does the
// TLS and not STARTTLS, which is why cifrado() looks at the mode as well.
const char* guionSmtp = R"(
import sys, os, ssl, json, base64, asyncio, logging
from aiosmtpd.smtp import SMTP, AuthResult
logging.basicConfig(level=logging.CRITICAL)
carpeta, modo, cert, clave_pem, clave, login_sin_tls, direccion, puerto = sys.argv[1:9]
ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
ctx.load_cert_chain(cert, clave_pem)
implicito = modo == 'implicito'
cuenta = [0]

def cifrado(servidor):
    return implicito or servidor._tls_protocol is not None

class Manejador:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith('rechazo'):
            return '550 5.1.1 Destinatario rechazado por prueba'
        envelope.rcpt_tos.append(address)
        return '250 OK'
    async def handle_DATA(self, server, session, envelope):
        cuenta[0] += 1
        login = getattr(session.auth_data, 'login', None)
        if isinstance(login, (bytes, bytearray)):
            login = login.decode('utf-8', 'replace')
        datos = {'de': envelope.mail_from, 'para': envelope.rcpt_tos, 'login': login or '',
                 'tls': cifrado(server), 'crudo': base64.b64encode(envelope.original_content).decode()}
        ruta = os.path.join(carpeta, '%06d.json' % cuenta[0])
        with open(ruta + '.tmp', 'w') as f:
            json.dump(datos, f)
        os.rename(ruta + '.tmp', ruta)
        return '250 Message accepted for delivery'

def autenticar(server, session, envelope, mechanism, auth_data):
    ok = auth_data.password.decode('utf-8', 'replace') == clave
    return AuthResult(success=ok, handled=False, auth_data=auth_data)

class Smtp(SMTP):
    async def smtp_AUTH(self, arg):
        if not cifrado(self):
            with open(os.path.join(carpeta, 'logins_sin_tls'), 'a') as f:
                f.write('x\n')
        return await super().smtp_AUTH(arg)

def fabrica():
    return Smtp(Manejador(), hostname='prueba.local',
                tls_context=ctx if modo == 'starttls' else None,
                require_starttls=(modo == 'starttls'),
                auth_required=True,
                auth_require_tls=(modo == 'starttls' or login_sin_tls != '1'),
                authenticator=autenticar)

async def principal():
    loop = asyncio.get_running_loop()
    servidor = await loop.create_server(fabrica, direccion, int(puerto), ssl=ctx if implicito else None)
    print(servidor.sockets[0].getsockname()[1], flush=True)
    await servidor.serve_forever()

asyncio.run(principal())
)";

} // namespace

QByteArray MensajeSmtp::cabecera(const QByteArray& nombre) const {
    const qsizetype fin = crudo.indexOf("\r\n\r\n");
    // Only the lines before the first blank one are searched, so body text that looks like a
    // header is not matched. The ": " in the comparison keeps "To" from matching a longer name
    // such as "To-Other", and trimmed() drops the CR that splitting at LF leaves.
    for (const QByteArray& l : crudo.left(fin).split('\n'))
        if (l.toLower().startsWith(nombre.toLower() + ": ")) return l.mid(nombre.size() + 2).trimmed();
    return {};
}

QByteArray MensajeSmtp::parte(const QByteArray& marca) const {
    const qsizetype i = crudo.indexOf(marca);
    if (i < 0) return "<sin parte " + marca + ">";
    // The content runs from the blank line after the marker to the next line starting with "--",
    // the part's boundary. It is decoded as base64 whatever the part declares, so this suits only
    // parts sent that way.
    const qsizetype inicio = crudo.indexOf("\r\n\r\n", i) + 4;
    const qsizetype fin = crudo.indexOf("\r\n--", inicio);
    return QByteArray::fromBase64(crudo.mid(inicio, fin - inicio));
}

QString MensajeSmtp::asunto() const {
    // Continuation lines of a folded header belong to it.
    const qsizetype fin = crudo.indexOf("\r\n\r\n");
    const QList<QByteArray> lineas = crudo.left(fin).split('\n');
    QByteArray valor;
    bool dentro = false;
    for (const QByteArray& l : lineas) {
        if (l.startsWith("Subject: ")) {
            valor = l.mid(9).trimmed();
            dentro = true;
        } else if (dentro && (l.startsWith(' ') || l.startsWith('\t'))) {
            // The fold becomes one space, so that the split below sees the encoded words of each
            // line separately.
            valor += ' ' + l.trimmed();
        } else {
            dentro = false;
        }
    }
    QString r;
    for (const QByteArray& palabra : valor.split(' ')) {
        // The opening mark takes 10 characters and the closing one 2: "=?UTF-8?B?SG9sYQ==?=" has
        // 20, which leaves the 8 of "SG9sYQ==", read as "Hola". Two encoded words in a row are
        // joined with nothing between them, since the space there only separates them.
        if (palabra.startsWith("=?UTF-8?B?") && palabra.endsWith("?="))
            r += QString::fromUtf8(QByteArray::fromBase64(palabra.mid(10, palabra.size() - 12)));
        else r += (r.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8(palabra);
    }
    return r;
}

ServidorSmtp::~ServidorSmtp() { detener(); }

bool ServidorSmtp::crearCertificado() {
    if (m_autoridad.isNull()) {
        m_autoridad = autoridadDePrueba(m_dir.path());
        if (m_autoridad.isNull()) return false;
    }
    // A restart on the same address keeps the certificate; a changed direccion gets a new one from
    // the same authority, so a test that already trusts autoridad() needs no change.
    if (m_certDireccion == direccion) return true;
    // The server's own certificate, issued by the authority for the address it listens on.
    if (!emitirCertificadoDePrueba(m_dir.path(), direccion)) return false;
    m_certDireccion = direccion;
    return true;
}

QString ServidorSmtp::direccionLoopbackAzar() {
    const quint32 n = QRandomGenerator::global()->bounded(1u, 0xFFFFFEu);
    return QStringLiteral("127.%1.%2.%3").arg((n >> 16) & 0xFF).arg((n >> 8) & 0xFF).arg(qMax(1u, n & 0xFF));
}

bool ServidorSmtp::iniciar(Tls modo, bool loginSinTls, int puerto) {
    // Stops an earlier run and drops its messages; the folder is then made again below, because
    // the script writes into it without creating it.
    detener();
    if (!m_dir.isValid() || !crearCertificado()) return false;
    QDir(m_dir.path()).mkpath(QStringLiteral("mensajes"));
    const QString nombreModo = modo == Tls::Starttls    ? QStringLiteral("starttls")
                               : modo == Tls::Implicito ? QStringLiteral("implicito")
                                                        : QStringLiteral("ninguno");
    // Python's warnings go to stderr and must not mix with the port line on stdout.
    m_proceso.setProcessChannelMode(QProcess::SeparateChannels);
    m_proceso.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromUtf8(guionSmtp), m_dir.filePath(QStringLiteral("mensajes")), nombreModo,
                     m_dir.filePath(QStringLiteral("cert.pem")), m_dir.filePath(QStringLiteral("key.pem")),
                     QString::fromLatin1(clave), loginSinTls ? QStringLiteral("1") : QStringLiteral("0"), direccion,
                     QString::number(puerto)});
    if (!m_proceso.waitForStarted(5000)) return false;
    // The server prints its port once it listens.
    while (!m_proceso.canReadLine()) {
        // Also false when the script ends before printing, for instance when aiosmtpd is missing
        // or the port is taken; its error output then goes to the test log.
        if (!m_proceso.waitForReadyRead(10000)) {
            qWarning("servidor SMTP: %s", m_proceso.readAllStandardError().constData());
            return false;
        }
    }
    m_puerto = m_proceso.readLine().trimmed().toInt();
    return m_puerto > 0;
}

// Does no harm when nothing is running, as iniciar() and the destructor both call it without
// asking.
void ServidorSmtp::detener() {
    if (m_proceso.state() != QProcess::NotRunning) {
        m_proceso.kill();
        m_proceso.waitForFinished(5000);
    }
    m_puerto = 0;
    QDir(m_dir.filePath(QStringLiteral("mensajes"))).removeRecursively();
}

QList<MensajeSmtp> ServidorSmtp::mensajes() const {
    QList<MensajeSmtp> r;
    const QDir d(m_dir.filePath(QStringLiteral("mensajes")));
    // File names are numbered with six digits, so order by name is order of arrival. Once
    // detener() has removed the folder the list is empty.
    for (const QString& n : d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(n));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        MensajeSmtp m;
        m.de = o.value(QStringLiteral("de")).toString();
        for (const QJsonValue& p : o.value(QStringLiteral("para")).toArray()) m.para << p.toString();
        m.login = o.value(QStringLiteral("login")).toString();
        m.tls = o.value(QStringLiteral("tls")).toBool();
        // The raw message travels as base64 because a JSON string cannot carry arbitrary bytes.
        m.crudo = QByteArray::fromBase64(o.value(QStringLiteral("crudo")).toString().toLatin1());
        r << m;
    }
    return r;
}

int ServidorSmtp::loginsSinTls() const {
    QFile f(m_dir.filePath(QStringLiteral("mensajes/logins_sin_tls")));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The script adds one line per AUTH command outside TLS, before judging it, so refused
    // attempts count too. No file means there were none.
    return int(f.readAll().count('\n'));
}

} // namespace tvtest
