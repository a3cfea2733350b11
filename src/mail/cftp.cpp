/*
 * Runs an FTP client over one libcurl easy handle, where each server operation is a blocking
 * request. OpenConnection has to succeed first; with no handle, server operations record error
 * 12111 and fail. A request calls prepararCurl to wipe the handle, adds its own URL and options,
 * and goes through ejecutar, which keeps the control connection for the next one. Server replies
 * gather in m_respuestas, from which codigoDe and GuardarUltimoError work out the message kept for
 * the caller. The current folder is held in m_dir, and paths are sent absolute.
 */
#include "mail/cftp.h"

#include "common/store/config.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "mail/notificacion.h"
#include "mail/tlscurl_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimeZone>
#include <QUrl>

#include <curl/curl.h>

namespace tv {

// ---------------------------------------------------------------- cDirList

void cDirList::Add(int lAttrib, const QDateTime& dtCreationTime, const QDateTime& dtLastAccessTime,
                   const QDateTime& dtLastWriteTime, qint64 lFileSize, const QString& sFilename) {
    cDirItem d;
    // The bits are the Windows file attribute values, so 17 (16 + 1) is a read-only folder.
    d.ReadOnly = lAttrib & 1;
    d.Hidden = lAttrib & 2;
    d.System = lAttrib & 4;
    d.Directory = lAttrib & 16;
    d.Archive = lAttrib & 32;
    d.Normal = lAttrib & 128;
    d.Temporary = lAttrib & 256;
    d.Compressed = lAttrib & 2048;
    d.Offline = lAttrib & 4096;
    d.CreationTime = dtCreationTime;
    d.LastAccessTime = dtLastAccessTime;
    d.LastWriteTime = dtLastWriteTime;
    d.FileSize = lFileSize;
    d.Filename = sFilename;
    m_items.append(d);
}

const cDirItem* cDirList::Item(int posicion) const {
    // Positions count from 1; 0 or anything past the end gives nullptr. The pointer leads into
    // m_items, so use it before the list changes.
    return posicion >= 1 && posicion <= m_items.size() ? &m_items[posicion - 1] : nullptr;
}

const cDirItem* cDirList::Item(const QString& clave) const {
    // An exact match wins over an earlier one that differs only in case. With "A.TXT" and "a.txt"
    // stored, "a.txt" finds the second and "A.txt", matching neither exactly, finds the first.
    const cDirItem* parecido = nullptr;
    for (const cDirItem& d : m_items) {
        if (d.Filename == clave) return &d;
        if (!parecido && d.Filename.compare(clave, Qt::CaseInsensitive) == 0) parecido = &d;
    }
    return parecido;
}

QDateTime modFTP::FileTimeAFecha(qint64 fileTime) {
    // 100-ns ticks from 1601-01-01 UTC to milliseconds since the Unix epoch.
    constexpr qint64 de1601a1970 = 11644473600000LL;
    // Example: 116444736000000000 / 10000 is 11644473600000, which less the offset is 0, midnight
    // of 1970-01-01 UTC. The division drops what is below a millisecond.
    return QDateTime::fromMSecsSinceEpoch(fileTime / 10000 - de1601a1970, Qt::UTC).toLocalTime();
}

// ---------------------------------------------------------------- errors

namespace {

// The texts of the error numbers the client records (the numbers the suite's users know from
// their FTP messages).
QString mensajeDe(int codigo) {
    // A number without a text gives an empty string, so the recorded message then ends after
    // "Message: ".
    switch (codigo) {
    case 2: return QStringLiteral("No se encuentra o no se puede leer el archivo local.");
    case 5: return QStringLiteral("No se puede escribir el archivo local.");
    case 12002: return QStringLiteral("Se agoto el tiempo de espera de la operacion.");
    case 12003: return QStringLiteral("El servidor devolvio un error extendido.");
    case 12007: return QStringLiteral("No se pudo resolver el nombre del servidor.");
    case 12013: return QStringLiteral("El nombre de usuario no es correcto.");
    case 12014: return QStringLiteral("La contraseña no es correcta.");
    case 12017: return QStringLiteral("La operacion fue cancelada.");
    case 12029: return QStringLiteral("No se pudo establecer la conexion con el servidor.");
    case 12030: return QStringLiteral("La conexion con el servidor termino en forma anormal.");
    case 12045:
        return QStringLiteral("El certificado del servidor no es valido o no es de confianza; no se envio la contraseña.");
    case 12157:
        return QStringLiteral("No se pudo establecer una conexion segura (TLS) con el servidor; no se envio la contraseña.");
    case 12111: return QStringLiteral("La conexion FTP no esta abierta.");
    default: return QString();
    }
}

// libcurl hands over one reply line per call. The full byte count has to be returned even for a
// blank line that is not kept, because any other value makes libcurl fail the request.
size_t alRecibirRespuesta(char* datos, size_t tam, size_t n, void* usuario) {
    auto* lista = static_cast<QStringList*>(usuario);
    const QString linea = QString::fromUtf8(datos, qsizetype(tam * n)).trimmed();
    if (!linea.isEmpty()) lista->append(linea);
    return tam * n;
}

// The reply the server gave to the command that failed: its last complete reply, the lines of a
// multi-line one together.
QString ultimaRespuesta(const QStringList& respuestas) {
    // Three digits and a blank mark the last line of a reply; "550-" marks a line with more to
    // follow. For "230 OK", "550-No", "550 Denied" the walk back takes the two 550 lines and stops
    // because the line before them ends another reply. No replies give an empty string.
    static const QRegularExpression fin(QStringLiteral("^\\d{3} "));
    QStringList r;
    for (int i = int(respuestas.size()) - 1; i >= 0; --i) {
        r.prepend(respuestas[i]);
        if (i == 0 || fin.match(respuestas[i - 1]).hasMatch()) break;
    }
    return r.join(QStringLiteral("\r\n"));
}

// Moves the progress events in 255-byte steps whatever sizes the network writes have: one event
// per 255-byte boundary passed, and the window's events run every few milliseconds meanwhile.
// The notice's bar and label show where the block ends: drawn once a block, not once a step. With
// nobody listening the steps are only counted.
struct Progreso {
    // movido counts the bytes moved and avisado the last 255-byte boundary announced, which stays
    // at or below both movido and total.
    cFTP* ftp = nullptr;
    qint64 total = 0, movido = 0, avisado = 0;
    bool eventos = true, notice = false, subida = false;
    QElapsedTimer reloj;
    void avanzar(qint64 n) {
        movido += n;
        if (!eventos) return;
        // With a total of 1000, a first block of 600 announces 255 and 510; a second of 400
        // announces 765 and stops, since 1020 is past the total. The closing 1000 is sent by
        // transferir.
        const qint64 hasta = qMin(movido, total);
        if (avisado + 255 <= hasta) {
            // Jumps to the last boundary at once, 510 for 600 bytes, so the loop below has no
            // signal left to emit and the bar still gets the right figure.
            if (!ftp->progresoEscuchado()) avisado += (hasta - avisado) / 255 * 255;
            while (avisado + 255 <= hasta) {
                avisado += 255;
                emit ftp->FileTransferProgress(avisado, total);
            }
            if (notice && notificacionCargada()) {
                auto& f = frmNotificacionRecepcioon();
                // Thousandths of the total: 510 of 1000 bytes sets 510. The qMax keeps a zero
                // total from dividing.
                f.pb->setValue(int(avisado * 1000 / qMax<qint64>(total, 1)));
                if (subida) f.LblProgreso->setText(cFTP::MuestraMB(avisado, total));
            }
        }
        // Window events run here in the middle of a libcurl callback. A handler reached this way
        // must not start another request on the same cFTP, because prepararCurl would reset the
        // handle in use.
        if (reloj.elapsed() > 30) {
            QCoreApplication::processEvents();
            reloj.restart();
        }
    }
};

// What leerLocal needs during an upload. falloLocal lets transferir report a disk error, which
// libcurl itself only shows as an abort by the callback.
struct Lectura {
    QFile* archivo;
    Progreso* progreso;
    bool falloLocal = false;
};

size_t leerLocal(char* destino, size_t tam, size_t n, void* usuario) {
    auto* l = static_cast<Lectura*>(usuario);
    qint64 leidos = 0;
    const qint64 pedido = qint64(tam * n);
    // A short read of the local file is completed before libcurl gets the block.
    while (leidos < pedido && !l->archivo->atEnd()) {
        const qint64 r = l->archivo->read(destino + leidos, pedido - leidos);
        // The abort code stops the upload; returning 0 instead would tell libcurl that the file
        // had ended normally.
        if (r < 0) {
            l->falloLocal = true;
            return CURL_READFUNC_ABORT;
        }
        if (r == 0) break;
        leidos += r;
    }
    l->progreso->avanzar(leidos);
    return size_t(leidos);
}

// The received blocks are gathered and reach the file in large writes: libcurl hands over a few
// kilobytes at a time, and one write of the file per block made a download far slower than the
// network it came from.
struct Escritura {
    // One write to the file per 1048576 bytes gathered.
    static constexpr qsizetype kTramo = 1 << 20;
    QSaveFile* archivo;
    Progreso* progreso;
    QByteArray pendiente = {};
    bool falloLocal = false;

    bool volcar() {
        // A short write counts as a failure, and falloLocal stays set from then on. The buffer is
        // emptied in either case.
        if (!pendiente.isEmpty() && archivo->write(pendiente) != pendiente.size()) falloLocal = true;
        pendiente.resize(0); // keeps the reserved room for the next megabyte
        return !falloLocal;
    }
};

size_t escribirLocal(char* datos, size_t tam, size_t n, void* usuario) {
    auto* e = static_cast<Escritura*>(usuario);
    const qint64 cuanto = qint64(tam * n);
    // The extra 64 KiB leaves room for the block that crosses the limit, so the buffer need not
    // grow just before it is written out.
    if (e->pendiente.capacity() < Escritura::kTramo) e->pendiente.reserve(Escritura::kTramo + 64 * 1024);
    e->pendiente.append(datos, qsizetype(cuanto));
    // Returning 0 for a block that had bytes makes libcurl stop with a write error, and falloLocal
    // tells transferir the cause. What is left under the limit at the end is written by
    // transferir.
    if (e->pendiente.size() >= Escritura::kTramo && !e->volcar()) return 0;
    e->progreso->avanzar(cuanto);
    return size_t(cuanto);
}

// Claims every byte as taken, since a smaller count would fail the request. Without a callback of
// its own libcurl would write to standard output.
size_t descartar(char*, size_t tam, size_t n, void*) { return tam * n; }

size_t juntar(char* datos, size_t tam, size_t n, void* usuario) {
    static_cast<QByteArray*>(usuario)->append(datos, qsizetype(tam * n));
    return tam * n;
}

} // namespace

bool cFTP::progresoEscuchado() const {
    // isSignalConnected is protected in QObject, so Progreso has to ask through this method.
    static const QMetaMethod senal = QMetaMethod::fromSignal(&cFTP::FileTransferProgress);
    return isSignalConnected(senal);
}

int cFTP::codigoDe(int c) const {
    // The libcurl result is looked at first, so a refused login is 12014 even though the server
    // also sent a reply. Only results not listed here are judged by the last reply, and it must be
    // done before the next prepararCurl clears the replies.
    switch (CURLcode(c)) {
    case CURLE_COULDNT_RESOLVE_HOST: return 12007;
    case CURLE_COULDNT_CONNECT: return 12029;
    case CURLE_OPERATION_TIMEDOUT: return 12002;
    case CURLE_LOGIN_DENIED: return 12014;
    case CURLE_ABORTED_BY_CALLBACK: return 12017;
    case CURLE_PEER_FAILED_VERIFICATION: return 12045;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR: return 12157;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return 12030;
    default: break;
    }
    // Any refusal the server answered with a reply of its own.
    if (!m_respuestas.isEmpty() &&
        (m_respuestas.last().startsWith(QLatin1Char('4')) || m_respuestas.last().startsWith(QLatin1Char('5'))))
        return 12003;
    return 12030;
}

void cFTP::GuardarUltimoError(int codigo, const QString& etiqueta) {
    // Gives, for example, "InternetConnect error code: 12002 Message: " followed by the text of
    // mensajeDe.
    m_ultimoError = etiqueta + QStringLiteral(" error code: ") + QString::number(codigo) + QStringLiteral(" Message: ") +
                    mensajeDe(codigo);
    if (codigo == 12003) {
        // For 12003 the server's own words replace the whole message, label and number included.
        m_ultimoError = ultimaRespuesta(m_respuestas);
        if (!OcultarMsg) {
            frmMsg().lblArchivo->setText(m_ultimoError);
            // Draws the label at once, without waiting for control to return to the event loop.
            frmMsg().lblArchivo->repaint();
        }
    }
}

// ---------------------------------------------------------------- connection

cFTP::cFTP(QObject* parent) : QObject(parent) {
    // The static initialiser runs libcurl's global setup once per process, however many clients
    // are created.
    static const bool iniciado = (curl_global_init(CURL_GLOBAL_DEFAULT), true);
    Q_UNUSED(iniciado);
}

cFTP::~cFTP() { CloseConnection(); }

// May be called again at any time, as both pointers go back to null. A null m_curl is what the
// other methods take as not connected.
void cFTP::CloseConnection() {
    // The loop first: it holds the control connection, and closing it says goodbye to the server.
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    m_multi = nullptr;
    if (m_curl) curl_easy_cleanup(static_cast<CURL*>(m_curl));
    m_curl = nullptr;
}

// libcurl's own loop (curl_easy_perform) waits up to a second at a time for its sockets, and when
// a passive transfer's data-port reply arrives together with the command's answer it has no socket
// to wait on yet: that transfer rested a whole second before it started. This loop runs the same
// request through a multi handle kept with the connection and waits a few milliseconds at most.
int cFTP::ejecutar() {
    constexpr long kEsperaMaximaMs = 10;
    auto* c = static_cast<CURL*>(m_curl);
    // The multi handle is made on the first request and kept until CloseConnection, because it
    // owns the open connections; a new one per request would mean logging in each time.
    if (!m_multi) m_multi = curl_multi_init();
    auto* m = static_cast<CURLM*>(m_multi);
    if (!m || curl_multi_add_handle(m, c) != CURLM_OK) return CURLE_FAILED_INIT;
    // Stands as the result if the loop ends without libcurl reporting the request as done.
    CURLcode r = CURLE_GOT_NOTHING;
    for (int activos = 1; activos > 0;) {
        if (curl_multi_perform(m, &activos) != CURLM_OK) {
            r = CURLE_OUT_OF_MEMORY;
            break;
        }
        if (activos == 0) break;
        long espera = -1;
        curl_multi_timeout(m, &espera);
        // libcurl answers -1 when it has no timer set. That and anything longer is cut to 10 ms,
        // while a wait of 3 stays 3; the poll returns earlier if a socket becomes ready.
        if (espera < 0 || espera > kEsperaMaximaMs) espera = kEsperaMaximaMs;
        curl_multi_poll(m, nullptr, 0, int(espera), nullptr);
    }
    int quedan = 0;
    // The result has to be read before the handle is removed, since removing it discards its
    // pending message.
    while (CURLMsg* msg = curl_multi_info_read(m, &quedan))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) r = msg->data.result;
    curl_multi_remove_handle(m, c);
    return r;
}

QString cFTP::ruta(const QString& nombre) const {
    // With m_dir "/ventas", the name "../x/./a.txt" becomes "/x/a.txt". A ".." at the root is
    // dropped, and repeated or trailing slashes disappear.
    QString r = nombre.startsWith(QLatin1Char('/')) ? nombre : m_dir + QLatin1Char('/') + nombre;
    // ".." and "." resolved here: the server sees absolute paths only.
    QStringList partes;
    for (const QString& p : r.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".")) continue;
        if (p == QLatin1String("..")) {
            if (!partes.isEmpty()) partes.removeLast();
            continue;
        }
        partes << p;
    }
    return QLatin1Char('/') + partes.join(QLatin1Char('/'));
}

QString cFTP::url(const QString& rutaAbsoluta, bool carpeta) const {
    QString u = QStringLiteral("ftp://") + m_servidor + QLatin1Char(':') + QString::number(m_puerto) + QStringLiteral("/");
    // "%2F" first: the path is taken from the root, not from the login folder.
    QStringList partes;
    // Each part is encoded on its own so that the slashes between them survive: "/a b/c.txt" ends
    // up as "%2Fa%20b/c.txt".
    for (const QString& p : rutaAbsoluta.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        partes << QString::fromLatin1(QUrl::toPercentEncoding(p));
    u += QStringLiteral("%2F") + partes.join(QLatin1Char('/'));
    // The closing slash makes libcurl treat the path as a folder and not as a file. The root needs
    // none, as "%2F" alone already names it.
    if (carpeta && !partes.isEmpty()) u += QLatin1Char('/');
    return u;
}

void cFTP::prepararCurl() {
    auto* c = static_cast<CURL*>(m_curl);
    // The reset drops every option of the previous request, including pointers to local variables
    // that no longer exist, but keeps live connections. Callers must therefore set their own URL
    // and options after this call.
    curl_easy_reset(c);
    // Replies belong to a single request; old ones left here would mislead codigoDe.
    m_respuestas.clear();
    curl_easy_setopt(c, CURLOPT_USERNAME, m_usuario.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_clave.toUtf8().constData());
    // Connecting may take 15 seconds. After that a request ends only when it moves under 1 byte a
    // second for 60 seconds, so a long transfer that keeps moving is not cut; both cases come out
    // as 12002.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Explicit TLS on the control and data connections whenever the server offers it; required,
    // the login is never sent in clear to a server that does not.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(m_tlsExigido ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    verificarCertificadosCurl(c);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, alRecibirRespuesta);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &m_respuestas);
    // What a body-less request would print (the size and date lines) goes nowhere.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, descartar);
    // Hands the server the full path in the command itself, with no folder changes beforehand,
    // which fits the absolute paths made by ruta.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    // Proxies from the environment are not used either: FTP goes straight to the server.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    // Active mode: the server connects back, and "-" lets libcurl choose the local address. Left
    // unset, the mode is passive.
    if (!m_pasivo) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, m_ascii ? 1L : 0L);
}

bool cFTP::tlsExigido() {
    // Without the suite's database (a tool, a benchmark) there is no setting to read, and the
    // reader would stop on its error box.
    DB_Dll& tv = *session().gDBEstadisticas;
    return tv.gOpenFlag && CfgEsSiRecortado(CfgTV(QStringLiteral("FTP_EXIGIR_TLS")));
}

bool cFTP::OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword, const QString& sPort) {
    // The earlier connection goes first, so it is closed even when the new port turns out to be
    // refused.
    CloseConnection();
    bool ok = false;
    const int puerto = sPort.trimmed().toInt(&ok);
    // Refuses an empty port, "21a", 0 and 65536 alike. The message is built here so that it can
    // show the text that was given.
    if (!ok || puerto < 1 || puerto > 65535) {
        m_ultimoError = QStringLiteral("InternetConnect error code: 12006 Message: El puerto no es valido: ") + sPort;
        return false;
    }
    m_servidor = sServer.trimmed();
    m_usuario = sUser;
    m_clave = sPassword;
    m_puerto = puerto;
    // The mode and the TLS setting are fixed for the whole connection; a change to either takes
    // effect at the next OpenConnection.
    m_pasivo = m_pasivoPedido;
    m_tlsExigido = tlsExigido();
    m_dir = QStringLiteral("/");
    m_curl = curl_easy_init();
    prepararCurl();
    auto* c = static_cast<CURL*>(m_curl);
    // Logging in and reading the folder proves the account; the control connection stays open.
    const QByteArray u = url(QStringLiteral("/"), true).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    const CURLcode r = CURLcode(ejecutar());
    // A failed login releases the handle, so after returning from here m_curl is set only if the
    // account was accepted.
    if (r != CURLE_OK) {
        GuardarUltimoError(codigoDe(r), QStringLiteral("InternetConnect"));
        CloseConnection();
        return false;
    }
    return true;
}

bool cFTP::comandos(const QStringList& cmds, const QString& etiqueta) {
    if (!m_curl) {
        GuardarUltimoError(12111, etiqueta);
        return false;
    }
    prepararCurl();
    auto* c = static_cast<CURL*>(m_curl);
    curl_slist* lista = nullptr;
    // curl_slist_append copies the text, so the temporary may go; the commands are sent in the
    // order of the list.
    for (const QString& s : cmds) lista = curl_slist_append(lista, s.toUtf8().constData());
    const QByteArray u = url(QStringLiteral("/"), true).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    // Quoted commands run before the body-less request for the root folder. One that the server
    // refuses stops the rest, and its 4xx or 5xx reply leads codigoDe to 12003.
    curl_easy_setopt(c, CURLOPT_QUOTE, lista);
    const CURLcode r = CURLcode(ejecutar());
    // The handle keeps only the pointer to the list, so it is detached before the list is freed.
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(lista);
    if (r != CURLE_OK) {
        GuardarUltimoError(codigoDe(r), etiqueta);
        return false;
    }
    return true;
}

bool cFTP::RenameFTPFile(const QString& sExisting, const QString& sNewName) {
    // Both commands travel in one request because RNTO is only valid straight after RNFR. The new
    // name also goes through ruta, so a bare name lands in the current folder.
    return comandos({QStringLiteral("RNFR ") + ruta(sExisting), QStringLiteral("RNTO ") + ruta(sNewName)},
                    QStringLiteral("RenameFTPFile"));
}

bool cFTP::CreateFTPDirectory(const QString& sDirectory) {
    return comandos({QStringLiteral("MKD ") + ruta(sDirectory)}, QStringLiteral("CreateFTPDirectory"));
}

bool cFTP::RemoveFTPDirectory(const QString& sDirectory) {
    return comandos({QStringLiteral("RMD ") + ruta(sDirectory)}, QStringLiteral("RemoveFTPDirectory"));
}

bool cFTP::DeleteFTPFile(const QString& sRemote) {
    return comandos({QStringLiteral("DELE ") + ruta(sRemote)}, QStringLiteral("DeleteFTPFile"));
}

bool cFTP::SetFTPDirectory(const QString& sDir) {
    const QString destino = ruta(sDir);
    // CWD serves to prove that the folder exists and can be entered. m_dir changes only on
    // success, so a failure leaves later relative names resolving as before.
    if (!comandos({QStringLiteral("CWD ") + destino}, QStringLiteral("FtpSetCurrentDirectory"))) return false;
    m_dir = destino;
    return true;
}

QString cFTP::GetFTPDirectory() {
    // Answers from m_dir without asking the server; a null string means that no connection is
    // open.
    if (!m_curl) {
        GuardarUltimoError(12111, QStringLiteral("FtpGetCurrentDirectory"));
        return QString();
    }
    return m_dir;
}

void cFTP::FtpCreaArbolDirectorios(const QString& sDir) {
    // Decides whether anything has to be created. No result is returned: a refused step only
    // leaves its message as the last error, and the walk goes on.
    const bool existe = SetFTPDirectory(sDir);
    QString nivel;
    for (const QString& parte : sDir.split(QLatin1Char('/'))) {
        if (parte.trimmed().isEmpty()) continue;
        // Levels are built from the root: "a//b" gives "/a" and then "/a/b", the empty part being
        // skipped.
        nivel += QLatin1Char('/') + parte.trimmed();
        if (existe) {
            SetFTPDirectory(nivel);
            continue;
        }
        SetFTPDirectory(nivel);
        // Creating a level that is already there is refused by the server, which does no harm
        // here, as the next call enters it anyway.
        CreateFTPDirectory(nivel);
        SetFTPDirectory(nivel);
    }
}

qint64 cFTP::GetFTPFileSize(const QString& sFile) {
    if (!m_curl) {
        GuardarUltimoError(12111, QStringLiteral("FtpFindFirstFile"));
        return -2;
    }
    prepararCurl();
    auto* c = static_cast<CURL*>(m_curl);
    const QByteArray u = url(ruta(sFile)).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    const CURLcode r = CURLcode(ejecutar());
    // A missing file gives -1 and records no error, while -2 means the question itself failed and
    // the last error says why.
    if (r == CURLE_REMOTE_FILE_NOT_FOUND) return -1;
    if (r != CURLE_OK) {
        GuardarUltimoError(codigoDe(r), QStringLiteral("FtpFindFirstFile"));
        return -2;
    }
    curl_off_t tam = -1;
    // libcurl reports -1 when the server gave no size, so an unknown size looks the same as a
    // missing file.
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tam);
    return tam < 0 ? -1 : qint64(tam);
}

QString cFTP::MuestraMB(qint64 suma, qint64 tamano) {
    const QLocale l;
    // 1572864 of 3145728 bytes reads "1.50 de 3.00 MB", with the decimal sign of the default
    // locale.
    const auto mb = [&](qint64 b) { return l.toString(double(b) / 1024.0 / 1024.0, 'f', 2); };
    return mb(suma) + QStringLiteral(" de ") + mb(tamano) + QStringLiteral(" MB");
}

// ---------------------------------------------------------------- transfers

bool cFTP::transferir(bool subir, const QString& sLocalIn, const QString& sRemoteIn, bool conEventos,
                      const QString& etiquetaAbrir, const QString& etiquetaMover) {
    const QString sLocal = sLocalIn.trimmed(), sRemote = sRemoteIn.trimmed();
    // Blank names return false and leave the last error as it was.
    if (sLocal.isEmpty() || sRemote.isEmpty()) return false;
    if (!m_curl) {
        GuardarUltimoError(12111, etiquetaAbrir);
        return false;
    }
    Progreso prog;
    prog.ftp = this;
    prog.eventos = conEventos;
    // The notice window is updated only when OcultarMsg is set and the transfer reports progress.
    prog.notice = OcultarMsg && conEventos;
    prog.subida = subir;
    prog.reloj.start();

    QFile origen(sLocal);
    // Both objects name the same local path, but only the one for the chosen direction is opened.
    QSaveFile destino(sLocal);
    if (subir) {
        // A missing or unreadable local file is refused before anything reaches the server.
        if (!QFileInfo(sLocal).isFile() || !origen.open(QIODevice::ReadOnly)) {
            GuardarUltimoError(2, etiquetaAbrir);
            return false;
        }
        prog.total = origen.size();
    } else {
        prog.total = GetFTPFileSize(sRemote);
        // A size of -2, -1 or 0 stops here, before the local file is touched, so an empty remote
        // file is not downloaded.
        if (prog.total <= 0) return false;
        // The download goes to a temporary file beside the target, renamed over it at the end:
        // an earlier, longer file is replaced whole, and a failure leaves the old one untouched.
        if (!destino.open(QIODevice::WriteOnly)) {
            GuardarUltimoError(5, etiquetaAbrir);
            return false;
        }
    }
    if (prog.notice && notificacionCargada()) {
        // The bar counts in thousandths, so sizes past 2 GiB fit it.
        auto& f = frmNotificacionRecepcioon();
        f.pb->setRange(0, 1000);
        f.pb->setValue(0);
    }

    // Has to come after GetFTPFileSize, whose body-less option would otherwise remain and no data
    // would arrive.
    prepararCurl();
    auto* c = static_cast<CURL*>(m_curl);
    const QByteArray u = url(ruta(sRemote)).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    // libcurl receives pointers to these locals. That works because ejecutar returns only when the
    // request is over, and the next prepararCurl drops them.
    Lectura lectura{&origen, &prog};
    Escritura escritura{&destino, &prog};
    if (subir) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(prog.total));
        curl_easy_setopt(c, CURLOPT_READFUNCTION, leerLocal);
        curl_easy_setopt(c, CURLOPT_READDATA, &lectura);
    } else {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, escribirLocal);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &escritura);
    }
    const CURLcode r = CURLcode(ejecutar());
    // Writes the remainder under 1 MiB. It comes before the check below so that a full disk at
    // this point is still noticed.
    if (!subir && r == CURLE_OK) escritura.volcar();
    if (r != CURLE_OK || lectura.falloLocal || escritura.falloLocal) {
        // Local failures are tested first, because libcurl's result then only says that a callback
        // stopped it. After that, refusals of the remote file carry the opening label and
        // everything else the moving one.
        if (lectura.falloLocal) GuardarUltimoError(2, etiquetaMover);
        else if (escritura.falloLocal) GuardarUltimoError(5, etiquetaMover);
        else if (r == CURLE_REMOTE_ACCESS_DENIED || r == CURLE_REMOTE_FILE_NOT_FOUND || r == CURLE_UPLOAD_FAILED ||
                 r == CURLE_FTP_COULDNT_RETR_FILE || r == CURLE_QUOTE_ERROR)
            GuardarUltimoError(codigoDe(r), etiquetaAbrir);
        else GuardarUltimoError(codigoDe(r), etiquetaMover);
        if (!subir) destino.cancelWriting();
        return false;
    }
    // The rename over the target happens in commit, so only its success makes the download count.
    if (!subir && !destino.commit()) {
        GuardarUltimoError(5, etiquetaMover);
        return false;
    }
    // Completes the count, as the 255-byte steps seldom end on the total: for 1000 bytes the last
    // step was 765.
    if (conEventos) emit FileTransferProgress(prog.total, prog.total);
    if (prog.notice && notificacionCargada()) {
        auto& f = frmNotificacionRecepcioon();
        f.pb->setValue(1000);
        if (subir) f.LblProgreso->setText(MuestraMB(prog.total, prog.total));
    }
    return true;
}

bool cFTP::FTPUploadFile(const QString& sLocal, const QString& sRemote) {
    return transferir(true, sLocal, sRemote, true, QStringLiteral("FtpOpenFile:PutFile"), QStringLiteral("InternetWriteFile"));
}

bool cFTP::FTPDownloadFile(const QString& sLocal, const QString& sRemote) {
    return transferir(false, sLocal, sRemote, true, QStringLiteral("FtpOpenFile:GetFile"), QStringLiteral("InternetReadFile"));
}

// The simple pair emits no progress and leaves the notice alone. Window events are not run either,
// so the caller's thread is held until the transfer ends.
bool cFTP::SimpleFTPPutFile(const QString& sLocal, const QString& sRemote) {
    return transferir(true, sLocal, sRemote, false, QStringLiteral("SimpleFtpPutFile"), QStringLiteral("SimpleFtpPutFile"));
}

bool cFTP::SimpleFTPGetFile(const QString& sLocal, const QString& sRemote) {
    return transferir(false, sLocal, sRemote, false, QStringLiteral("SimpleFtpGetFile"), QStringLiteral("SimpleFtpGetFile"));
}

// ---------------------------------------------------------------- listing

namespace {

// Windows-style attribute bits of one entry.
int atributos(bool carpeta, bool soloLectura, bool oculto) {
    // A hidden folder gives 18 (16 + 2) and a read-only file 129 (128 + 1).
    int a = carpeta ? 16 : 128;
    if (soloLectura) a |= 1;
    if (oculto) a |= 2;
    return a;
}

// "type=file;size=12;modify=20240305090703;perm=adfrw; name"
bool leerMlsd(const QString& linea, cDirList& lista) {
    // Only the first blank separates the facts from the name, so a name with blanks of its own
    // stays whole.
    const int blanco = int(linea.indexOf(QLatin1Char(' ')));
    if (blanco < 0) return false;
    const QString nombre = linea.mid(blanco + 1);
    QString tipo, perm;
    qint64 tam = 0;
    QDateTime mod;
    for (const QString& hecho : linea.left(blanco).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int igual = int(hecho.indexOf(QLatin1Char('=')));
        const QString k = hecho.left(igual).toLower(), v = hecho.mid(igual + 1);
        if (k == QLatin1String("type")) tipo = v.toLower();
        else if (k == QLatin1String("size")) tam = v.toLongLong();
        else if (k == QLatin1String("modify")) {
            // The first 14 characters are the date and time to the second; a fraction such as
            // ".123" is left out. The value is marked as UTC before it is converted to local time.
            mod = QDateTime::fromString(v.left(14), QStringLiteral("yyyyMMddHHmmss"));
            mod.setTimeSpec(Qt::UTC);
            mod = mod.toLocalTime();
        } else if (k == QLatin1String("perm")) perm = v;
    }
    // These entries are the listed folder itself and its parent: understood, but not added.
    if (tipo == QLatin1String("cdir") || tipo == QLatin1String("pdir")) return true;
    const bool carpeta = tipo == QLatin1String("dir");
    // A folder needs "c" and a file "w" to count as writable: "adfrw" is a writable file and "r" a
    // read-only one. Without a perm fact nothing is marked read-only.
    const bool soloLectura = !perm.isEmpty() && !perm.contains(QLatin1Char(carpeta ? 'c' : 'w'), Qt::CaseInsensitive);
    lista.Add(atributos(carpeta, soloLectura, nombre.startsWith(QLatin1Char('.'))), mod, mod, mod, carpeta ? 0 : tam, nombre);
    return true;
}

// "-rw-r--r--   1 owner group  600 Mar 05 09:07 name" (times in the server's clock).
void leerList(const QString& linea, cDirList& lista) {
    // The groups are type, permissions, size, month, day, time or year, and name. Lines of another
    // shape, such as "total 12", are skipped.
    static const QRegularExpression re(QStringLiteral(
        "^([dl-])([rwxsStT-]{9})\\s+\\d+\\s+\\S+\\s+\\S+\\s+(\\d+)\\s+(\\w{3})\\s+(\\d{1,2})\\s+(\\d{1,2}:\\d{2}|\\d{4})\\s+(.+)$"));
    const auto m = re.match(linea);
    if (!m.hasMatch()) return;
    const bool carpeta = m.captured(1) == QLatin1String("d");
    const QString nombre = m.captured(7);
    if (nombre == QLatin1String(".") || nombre == QLatin1String("..")) return;
    static const QStringList meses{"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    // Month names are expected in English; an unknown one gives 0 and so an invalid date.
    const int mes = int(meses.indexOf(m.captured(4).toLower())) + 1;
    const QString hora = m.captured(6);
    QDateTime t;
    if (hora.contains(QLatin1Char(':'))) {
        const QDate hoy = QDate::currentDate();
        QDate d(hoy.year(), mes, m.captured(5).toInt());
        // A line with a time carries no year, so the latest date not in the future is taken. On 10
        // January 2024, "Mar 05 09:07" is 2023 and "Jan 08 09:07" is 2024.
        if (d > hoy) d = d.addYears(-1);
        t = QDateTime(d, QTime::fromString(hora, QStringLiteral("H:mm")));
    } else {
        t = QDateTime(QDate(hora.toInt(), mes, m.captured(5).toInt()), QTime(0, 0));
    }
    // The second permission letter is the owner's write right, as in "rw-r--r--". The single date
    // of the line fills all three date fields.
    lista.Add(atributos(carpeta, m.captured(2).at(1) != QLatin1Char('w'), nombre.startsWith(QLatin1Char('.'))), t, t, t,
              carpeta ? 0 : m.captured(3).toLongLong(), nombre);
}

} // namespace

bool cFTP::GetDirectoryListing(const QString& sFilter) {
    // Cleared before anything can fail, so an error never leaves the entries of an earlier
    // listing.
    m_lista.Clear();
    if (!m_curl) {
        GuardarUltimoError(12111, QStringLiteral("FtpFindFirstFile"));
        return false;
    }
    const auto listar = [&](const char* orden, QByteArray& salida) {
        prepararCurl();
        auto* c = static_cast<CURL*>(m_curl);
        const QByteArray u = url(m_dir, true).toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, u.constData());
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, orden);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, juntar);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &salida);
        return CURLcode(ejecutar());
    };
    QByteArray salida;
    bool mlsd = true;
    CURLcode r = listar("MLSD", salida);
    // Only a 5xx reply, a permanent refusal, leads to a second attempt; a lost connection or a
    // timeout is reported as it is.
    if (r != CURLE_OK && !m_respuestas.isEmpty() && m_respuestas.last().startsWith(QLatin1Char('5'))) {
        // A server without MLSD: the classic listing.
        mlsd = false;
        // Anything received from the first attempt would otherwise be read as LIST lines.
        salida.clear();
        r = listar("LIST", salida);
    }
    if (r != CURLE_OK) {
        GuardarUltimoError(codigoDe(r), QStringLiteral("FtpFindFirstFile"));
        return false;
    }
    // "*.*" means everything, as on Windows; taken as a pattern it would miss names without a dot,
    // such as "LEEME".
    const bool todo = sFilter.trimmed().isEmpty() || sFilter == QLatin1String("*.*") || sFilter == QLatin1String("*");
    // The pattern has to cover the whole name and ignores case, so "*.txt" accepts "A.TXT" but not
    // "a.txt.bak".
    const QRegularExpression patron(QRegularExpression::wildcardToRegularExpression(sFilter),
                                    QRegularExpression::CaseInsensitiveOption);
    cDirList todas;
    for (const QByteArray& l : salida.split('\n')) {
        const QString linea = QString::fromUtf8(l).remove(QLatin1Char('\r'));
        if (linea.isEmpty()) continue;
        if (mlsd) leerMlsd(linea, todas);
        else leerList(linea, todas);
    }
    for (const cDirItem& d : todas) {
        if (!todo && !patron.match(d.Filename).hasMatch()) continue;
        // Rebuilds the number that Add expects from the four attributes that atributos can set.
        m_lista.Add((d.ReadOnly ? 1 : 0) | (d.Hidden ? 2 : 0) | (d.Directory ? 16 : 0) | (d.Normal ? 128 : 0), d.CreationTime,
                    d.LastAccessTime, d.LastWriteTime, d.FileSize, d.Filename);
    }
    // No entries, or none that pass the filter, also gives false, in that case with no new error
    // recorded.
    return m_lista.Count() > 0;
}

} // namespace tv
