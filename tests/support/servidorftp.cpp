#include "support/servidorftp.h"

namespace tvtest {

namespace {

const char* guion = R"(
import sys, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(level=logging.CRITICAL)
raiz, rechazos = sys.argv[1], int(sys.argv[2])
autorizador = DummyAuthorizer()
autorizador.add_user('tv', 'clave', raiz, perm='elradfmwMT')
class Manejador(FTPHandler):
    rechazos = 0
    def ftp_STOR(self, file, mode='w'):
        if Manejador.rechazos > 0:
            Manejador.rechazos -= 1
            self.respond('451 Subida rechazada por prueba.')
            return
        return FTPHandler.ftp_STOR(self, file, mode)
Manejador.authorizer = autorizador
Manejador.rechazos = rechazos
servidor = FTPServer(('127.0.0.1', 0), Manejador)
print(servidor.address[1], flush=True)
servidor.serve_forever()
)";

} // namespace

ServidorFtp::~ServidorFtp() { detener(); }

bool ServidorFtp::iniciar(int subidasRechazadas) {
    detener();
    if (!m_raiz.isValid()) return false;
    m_proceso.setProcessChannelMode(QProcess::SeparateChannels);
    m_proceso.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromUtf8(guion), m_raiz.path(), QString::number(subidasRechazadas)});
    if (!m_proceso.waitForStarted(5000)) return false;
    // The server prints its port once it listens.
    while (!m_proceso.canReadLine()) {
        if (!m_proceso.waitForReadyRead(10000)) {
            qWarning("servidor FTP: %s", m_proceso.readAllStandardError().constData());
            return false;
        }
    }
    m_puerto = m_proceso.readLine().trimmed().toInt();
    return m_puerto > 0;
}

void ServidorFtp::detener() {
    if (m_proceso.state() != QProcess::NotRunning) {
        m_proceso.kill();
        m_proceso.waitForFinished(5000);
    }
    m_puerto = 0;
}

} // namespace tvtest
