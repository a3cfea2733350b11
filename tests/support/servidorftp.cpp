/*
 * Runs a pyftpdlib server in a child Python process, on a free loopback port, and controls it from
 * Qt. Starting writes the served content to a work folder, passes the settings as a JSON argument
 * and takes the port from the first line the script prints. The script logs the commands it
 * receives to a file in that folder, which can be read while the server runs and after it stops.
 * Content, password, listing and the TLS choice are read at start, so they must be set before it.
 */
#include "support/servidorftp.h"

#include "support/certificadoprueba.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tvtest {

namespace {

// Takes the account's folder, the number of uploads to refuse and the JSON settings. With a
// listing, MLSD reports those names and SIZE and RETR use the one content file whatever name is
// asked for; without it the folder itself is served. The refusals are counted on the class, not on
// the connection, so with 2 the first two STOR commands get a 451 even from different sessions,
// and the third goes through.
const char* guion = R"(
import sys, os, json, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler, TLS_DTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(level=logging.CRITICAL)
raiz, rechazos, ajustes = sys.argv[1], int(sys.argv[2]), json.loads(sys.argv[3])
listado = ajustes.get('listado')
contenido = ajustes['contenido']
registro = ajustes['registro']
autorizador = DummyAuthorizer()
autorizador.add_user('tv', ajustes['clave'], raiz, perm='elradfmwMT')
Base = TLS_FTPHandler if ajustes.get('cert') else FTPHandler
class DatosTls(TLS_DTPHandler):
    # libcurl opens a passive data connection's TLS at once, before the transfer command;
    # pyftpdlib 1.5 takes those early bytes for a closed connection. The handshake is let through.
    def readable(self):
        if self._ssl_accepting:
            return True
        if self._ssl_established and not self.receive and not self._initialized:
            return False
        return TLS_DTPHandler.readable(self)
class Manejador(Base):
    rechazos = 0
    def pre_process_command(self, line, cmd, arg):
        cifrada = getattr(self, '_ssl_established', False)
        with open(registro, 'a') as r:
            r.write(cmd + (' tls' if cifrada else '') + '\n')
        return Base.pre_process_command(self, line, cmd, arg)
    def ftp_STOR(self, file, mode='w'):
        if Manejador.rechazos > 0:
            Manejador.rechazos -= 1
            self.respond('451 Subida rechazada por prueba.')
            return
        return Base.ftp_STOR(self, file, mode)
    def ftp_MLSD(self, path):
        if listado is None:
            return Base.ftp_MLSD(self, path)
        lineas = ''.join('type=file;size=%d;modify=20240305090703; %s\r\n' % (os.path.getsize(contenido), n)
                         for n in listado)
        self.push_dtp_data(lineas.encode('utf-8'), cmd='MLSD')
        return path
    def ftp_SIZE(self, path):
        return Base.ftp_SIZE(self, contenido if listado is not None else path)
    def ftp_RETR(self, file):
        return Base.ftp_RETR(self, contenido if listado is not None else file)
if ajustes.get('cert'):
    Manejador.certfile = ajustes['cert']
    Manejador.keyfile = ajustes['key']
    Manejador.dtp_handler = DatosTls
Manejador.authorizer = autorizador
Manejador.rechazos = rechazos
servidor = FTPServer(('127.0.0.1', 0), Manejador)
print(servidor.address[1], flush=True)
servidor.serve_forever()
)";

} // namespace

ServidorFtp::~ServidorFtp() { detener(); }

bool ServidorFtp::iniciar(int subidasRechazadas) {
    // A second start replaces the running server: the command log begins again and the port may
    // change, while files in the account's folder stay.
    detener();
    if (!m_raiz.isValid() || !m_trabajo.isValid()) return false;
    const QDir trabajo(m_trabajo.path());
    QJsonObject ajustes;
    ajustes[QStringLiteral("registro")] = trabajo.filePath(QStringLiteral("ordenes"));
    QFile::remove(trabajo.filePath(QStringLiteral("ordenes")));
    // The served content lives outside the account's folder: listings and the folder stay the test's.
    QFile c(trabajo.filePath(QStringLiteral("contenido")));
    if (!c.open(QIODevice::WriteOnly | QIODevice::Truncate) || c.write(contenido) != contenido.size()) return false;
    // Closing flushes the buffered bytes, so the script finds the whole file when it measures and
    // sends it.
    c.close();
    ajustes[QStringLiteral("contenido")] = c.fileName();
    ajustes[QStringLiteral("clave")] = contrasena;
    // An empty list is not the same as none: it still replaces the folder's listing, with no
    // entries.
    if (listado) ajustes[QStringLiteral("listado")] = QJsonArray::fromStringList(*listado);
    if (tls) {
        if (!emitirCertificadoDePrueba(m_trabajo.path(), QStringLiteral("127.0.0.1"))) return false;
        // The call above has already made or found the authority, so this reads the very ca.pem
        // that signed the server's certificate.
        m_autoridad = autoridadDePrueba(m_trabajo.path());
        ajustes[QStringLiteral("cert")] = trabajo.filePath(QStringLiteral("cert.pem"));
        ajustes[QStringLiteral("key")] = trabajo.filePath(QStringLiteral("key.pem"));
    }
    // Standard output must carry the port line alone; with the channels merged, a Python warning
    // could be read as the port.
    m_proceso.setProcessChannelMode(QProcess::SeparateChannels);
    m_proceso.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromUtf8(guion), m_raiz.path(), QString::number(subidasRechazadas),
                     QString::fromUtf8(QJsonDocument(ajustes).toJson(QJsonDocument::Compact))});
    if (!m_proceso.waitForStarted(5000)) return false;
    // The server prints its port once it listens.
    while (!m_proceso.canReadLine()) {
        // The limit is ten seconds for each wait, not in total. If the script ends early, for
        // instance because pyftpdlib is not installed, the wait fails and Python's message goes
        // into the warning.
        if (!m_proceso.waitForReadyRead(10000)) {
            qWarning("servidor FTP: %s", m_proceso.readAllStandardError().constData());
            return false;
        }
    }
    m_puerto = m_proceso.readLine().trimmed().toInt();
    // toInt gives 0 for a line that is not a number, which counts as a failed start.
    return m_puerto > 0;
}

void ServidorFtp::detener() {
    if (m_proceso.state() != QProcess::NotRunning) {
        // The script serves forever, so it has to be killed; the wait lets the process end before
        // m_proceso is started again.
        m_proceso.kill();
        m_proceso.waitForFinished(5000);
    }
    m_puerto = 0;
}

QStringList ServidorFtp::ordenes() const {
    // Lines hold the command without its argument, with " tls" added once the control connection
    // is encrypted, as in "STOR tls". They are written before the command is handled, so refused
    // uploads are there too. With no log file yet, the list is empty.
    QFile f(QDir(m_trabajo.path()).filePath(QStringLiteral("ordenes")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace tvtest
