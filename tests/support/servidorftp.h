#pragma once
// An FTP server on 127.0.0.1 for the tests of the program's FTP client: Debian's pyftpdlib run by
// Debian's own python3, serving a temporary folder to one account ("tv" / "clave" unless the test
// gives another password). It can refuse the first uploads it receives, for the tests of a retry;
// list names of the test's choosing in place of the folder's (every file it is then asked for is
// served with one same content); speak explicit TLS (AUTH TLS) with a certificate issued by an
// authority of the test's own; and it keeps the commands it received, in order.
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace tvtest {

class ServidorFtp {
public:
    static constexpr const char* usuario = "tv";
    static constexpr const char* clave = "clave";

    // Set before iniciar. Listing: the names every listing gives (files of `contenido`'s size),
    // whatever the folder holds; every SIZE and RETR is answered with `contenido`.
    std::optional<QStringList> listado;
    QByteArray contenido = "contenido servido";
    QString contrasena = QString::fromLatin1(clave); // the account's password
    bool tls = false;                                // offers AUTH TLS (a certificate for 127.0.0.1, see autoridad())

    ~ServidorFtp();
    // Starts the server (false: python3 or pyftpdlib missing, openssl failed, or it did not start).
    // `subidasRechazadas` first uploads are answered "451".
    bool iniciar(int subidasRechazadas = 0);
    void detener();
    int puerto() const { return m_puerto; }
    QString puertoTexto() const { return QString::number(m_puerto); }
    // The served folder (the account's root).
    QString raiz() const { return m_raiz.path(); }
    // The authority that issued the server's certificate (null without TLS).
    QSslCertificate autoridad() const { return m_autoridad; }
    // The commands received so far, each as its verb and whether the control connection was
    // encrypted then ("USER", "PASS tls", ...).
    QStringList ordenes() const;

private:
    QTemporaryDir m_raiz, m_trabajo;
    QProcess m_proceso;
    int m_puerto = 0;
    QSslCertificate m_autoridad;
};

} // namespace tvtest
