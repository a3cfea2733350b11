#pragma once
// An SMTP server on 127.0.0.1 for the tests of the program's mail sender: Debian's aiosmtpd run by
// Debian's own python3. It speaks STARTTLS, implicit TLS or plain SMTP, asks for a login (any user,
// the password `clave`), refuses recipients whose address begins with "rechazo", and keeps every
// message it receives (envelope, login, whether TLS was on, and the raw message) for the test to
// read. Its throwaway certificate for 127.0.0.1 and localhost is its own authority: a test trusts
// it by adding `autoridad()` to the program's extra authorities.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tvtest {

struct MensajeSmtp {
    QString de;       // MAIL FROM
    QStringList para; // RCPT TO, in order
    QString login;    // the user that logged in (empty: none)
    bool tls = false; // the message came over an encrypted connection
    QByteArray crudo; // the message as received (CR LF line ends)
    // A header of the message (its first line), or empty.
    QByteArray cabecera(const QByteArray& nombre) const;
    // The decoded content of the first part whose headers hold `marca` (a content type, a file
    // name), or a text saying there is none.
    QByteArray parte(const QByteArray& marca) const;
    // The subject as read: its encoded words decoded.
    QString asunto() const;
};

class ServidorSmtp {
public:
    enum class Tls { Starttls, Implicito, Ninguno };
    static constexpr const char* clave = "clave";
    // The address it listens on; a test of a host that is not loopback sets this machine's own.
    QString direccion = QStringLiteral("127.0.0.1");
    ~ServidorSmtp();
    // Starts the server (false: python3, aiosmtpd or openssl missing, or it did not start, as when
    // a port below 1024 is asked without the rights for it). `loginSinTls`: in plain mode the login
    // is offered without encryption (a relay on the same machine). `puerto` 0: any free port.
    bool iniciar(Tls modo, bool loginSinTls = false, int puerto = 0);
    // An address of the loopback range other than 127.0.0.1 (a test that listens on a fixed port
    // such as 465 or 25 takes one of its own, clear of other tests running at the same time).
    static QString direccionLoopbackAzar();
    void detener();
    int puerto() const { return m_puerto; }
    // The authority that issued the server's certificate (made once per object).
    QSslCertificate autoridad() const { return m_autoridad; }
    // The messages received so far, oldest first.
    QList<MensajeSmtp> mensajes() const;
    // How many logins the server saw attempted in clear (a password sent without TLS).
    int loginsSinTls() const;

private:
    bool crearCertificado();
    QTemporaryDir m_dir;
    QProcess m_proceso;
    QSslCertificate m_autoridad;
    QString m_certDireccion;
    int m_puerto = 0;
};

} // namespace tvtest
