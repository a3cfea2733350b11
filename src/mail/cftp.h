#pragma once
// The program's FTP client: one object holds at most one connection (a logged-in control
// connection kept by libcurl between calls) and tracks the remote current folder itself, so every
// command goes out with an absolute path. Every failure leaves a text in GetLastErrorMessage
// ("label error code: n Message: text", or the server's own reply when the server refused the
// command) and makes the member answer false, nothing, an empty text or a negative size.
//
// The connection is encrypted (explicit TLS, "AUTH TLS") whenever the server offers it, and the
// server's certificate is then always checked (see tlscurl_p.h). The setting FTP_EXIGIR_TLS
// ("SI"/"NO", the suite's configuration store) makes it required: a server without TLS is left
// before the user name and password are sent.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace tv {

// One entry of a remote listing.
struct cDirItem {
    bool ReadOnly = false, Hidden = false, System = false, Directory = false, Archive = false, Normal = false, Temporary = false,
         Compressed = false, Offline = false;
    QDateTime CreationTime, LastAccessTime, LastWriteTime; // local time
    qint64 FileSize = 0;
    QString Filename;
};

// The entries of a listing in the server's order, positions from 1. Looking an entry up by name
// ignores letter case; when two names differ only in case both are kept and the exact spelling
// wins the look-up.
class cDirList {
public:
    void Add(int lAttrib, const QDateTime& dtCreationTime, const QDateTime& dtLastAccessTime, const QDateTime& dtLastWriteTime,
             qint64 lFileSize, const QString& sFilename);
    void Clear() { m_items.clear(); }
    const cDirItem* Item(int posicion) const;
    const cDirItem* Item(const QString& clave) const;
    int Count() const { return int(m_items.size()); }
    QList<cDirItem>::const_iterator begin() const { return m_items.begin(); }
    QList<cDirItem>::const_iterator end() const { return m_items.end(); }

private:
    QList<cDirItem> m_items;
};

namespace modFTP {
// A file time (100-ns ticks since 1601-01-01, UTC) as a local date-time.
QDateTime FileTimeAFecha(qint64 fileTime);
} // namespace modFTP

class cFTP : public QObject {
    Q_OBJECT
public:
    explicit cFTP(QObject* parent = nullptr);
    ~cFTP() override;

    // Kept for the callers that set them; the connection does not use a proxy.
    QString pProxyName, pProxyPass;
    // True: transfers drive the corner notice's bar and size line. False: a server's refusal is
    // also written into the progress window's file line.
    bool OcultarMsg = false;

    const cDirList& Directory() const { return m_lista; }
    QString GetLastErrorMessage() const { return m_ultimoError; }

    bool OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword, const QString& sPort);
    void CloseConnection();
    bool conectado() const { return m_curl != nullptr; }

    bool FTPUploadFile(const QString& sLocal, const QString& sRemote);
    bool FTPDownloadFile(const QString& sLocal, const QString& sRemote);
    bool SimpleFTPPutFile(const QString& sLocal, const QString& sRemote);
    bool SimpleFTPGetFile(const QString& sLocal, const QString& sRemote);
    bool RenameFTPFile(const QString& sExisting, const QString& sNewName);
    bool CreateFTPDirectory(const QString& sDirectory);
    bool RemoveFTPDirectory(const QString& sDirectory);
    bool DeleteFTPFile(const QString& sRemote);
    QString GetFTPDirectory();
    bool SetFTPDirectory(const QString& sDir);
    void FtpCreaArbolDirectorios(const QString& sDir);
    // The size of a remote file; -1 when there is none (no error text), -2 on any other failure.
    qint64 GetFTPFileSize(const QString& sFile);
    // Lists the current folder (entries matching the pattern) into Directory(); false when the
    // listing failed or is empty.
    bool GetDirectoryListing(const QString& sFilter);

    void SetTransferASCII() { m_ascii = true; }
    void SetTransferBinary() { m_ascii = false; }
    // The mode takes effect at the next OpenConnection.
    void SetModeActive() { m_pasivoPedido = false; }
    void SetModePassive() { m_pasivoPedido = true; }
    bool modoPasivo() const { return m_pasivoPedido; }
    bool transferenciaAscii() const { return m_ascii; }

    // The setting FTP_EXIGIR_TLS says "SI".
    static bool tlsExigido();

    // "1,23 de 4,56 MB"
    static QString MuestraMB(qint64 suma, qint64 tamano);

    // Whether anyone listens to the progress events (a transfer nobody watches only counts them).
    bool progresoEscuchado() const;

signals:
    // One per 255 bytes moved, and a last one with the whole size.
    void FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);

private:
    struct Ejecucion;
    QString ruta(const QString& nombre) const;
    QString url(const QString& rutaAbsoluta, bool carpeta = false) const;
    void prepararCurl();
    bool comandos(const QStringList& cmds, const QString& etiqueta);
    bool transferir(bool subir, const QString& sLocal, const QString& sRemote, bool conEventos, const QString& etiquetaAbrir,
                    const QString& etiquetaMover);
    void GuardarUltimoError(int codigo, const QString& etiqueta);
    int codigoDe(int curlCode) const;
    // Runs the request prepared on m_curl; libcurl's result code.
    int ejecutar();

    void* m_curl = nullptr;
    void* m_multi = nullptr; // the loop m_curl runs in; its cache keeps the control connection
    QString m_servidor, m_usuario, m_clave;
    int m_puerto = 21;
    bool m_pasivoPedido = false, m_pasivo = false, m_ascii = true, m_tlsExigido = false;
    QString m_dir = QStringLiteral("/");
    QString m_ultimoError;
    QStringList m_respuestas; // the server's replies to the last exchange
    cDirList m_lista;
};

} // namespace tv
