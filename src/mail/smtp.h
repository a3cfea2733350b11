#pragma once
// The program's one SMTP sender (libcurl underneath), with the members the mail form's send step
// calls in order: Conectar, Crear, Remitente, ResponderA, AgregarDestinatario, Motivo,
// MensajeTexto, MensajeHTML, Adjuntar, Enviar.
//
// The connection is encrypted by its port: implicit TLS on 465, STARTTLS anywhere else, and the
// server's certificate is always checked against the system's authorities and the extra ones of
// the program's HTTP client (red::ajustesHttp().AutoridadesAdicionales, where tests put their
// throwaway authority). A password never travels in clear: without STARTTLS the login is refused,
// except towards a loopback host (a relay on the same machine).
//
// Conectar proves the account (connects, logs in and leaves); Enviar makes the one exchange that
// carries the mail. Failures that the send step tells apart by number are raised as RuntimeError
// (no connection 0x80040213, missing host or user 0x8004020D); any other failure is a false result
// with its reason in UltimoError.
//
// The message is a tree of MIME parts: the two bodies as one multipart/alternative, inside a
// multipart/mixed when files are attached. A caller that needs more (pictures the HTML refers to
// by Content-ID) adds its parts to the tree that ParteCuerpo() returns.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tv {

// An address fit for the SMTP conversation, taken trimmed: a local part (bare, or in quotes, where
// blanks may stand) and, after "@", a host name or an address literal in brackets; letters of any
// script. Nothing else is let through: a CR or LF would end the command the address travels in
// and start one of the address's choosing (a forged recipient, a second message), and a ">" or a
// blank would end the address and hand the rest to the server as the command's parameters. An
// empty text is no address and is not refused here.
bool direccionValida(const QString& direccion);
// The address as a message shows it to the user: each control character named in brackets
// ("[CR]", "[LF]", "[TAB]", "[NUL]", or its code: "[1B]").
QString direccionVisible(const QString& direccion);

// One MIME part: its headers (without the final blank line) and either a body already encoded
// for the wire or, for a multipart, its children.
struct ParteMime {
    QByteArray tipo;             // "text/plain; charset=UTF-8", "multipart/alternative", ...
    QList<QByteArray> cabeceras; // further header lines ("Content-Disposition: ...")
    QByteArray cuerpo;           // content, raw; encoded base64 when written
    QList<ParteMime> hijos;      // the parts of a multipart
    bool esMultiparte() const { return tipo.startsWith("multipart/"); }
    // The part as it goes on the wire (CR LF line ends).
    QByteArray escribir() const;
};

class RaVedir {
public:
    // The send step's error numbers.
    static constexpr int ErrSinConexion = int(0x80040213u);
    static constexpr int ErrFaltanDatos = int(0x8004020Du);

    RaVedir();
    ~RaVedir();
    RaVedir(const RaVedir&) = delete;
    RaVedir& operator=(const RaVedir&) = delete;

    // Connects and logs in. True once the server accepted the login. Port 0: the SMTP default.
    bool Conectar(const QString& host, const QString& usuario, const QString& clave, qint32 puerto);
    // Starts a new message (the addresses, texts and attachments of the previous one forgotten).
    bool Crear();
    // Written by the caller: the envelope sender and From, the Reply-To, the subject and the two bodies.
    QString Remitente;
    // The sender's display name in From (encoded when it is not plain ASCII); empty: the address alone.
    QString NombreRemitente;
    QString ResponderA;
    QString Motivo;
    QString MensajeTexto;
    QString MensajeHTML;
    // False for a blank address and for one that is not an address (direccionValida: kept aside,
    // never sent); the address is taken trimmed.
    bool AgregarDestinatario(const QString& direccion);
    // The first address of this message that is not an address: the sender, the reply-to or a
    // recipient offered (refused or not); empty when there is none. Enviar sends nothing while
    // there is one.
    QString DireccionNoValida() const;
    // False when the file cannot be read; its content is taken now.
    bool Adjuntar(const QString& ruta);
    // A picture the HTML body shows as "cid:" + contentId: it travels beside the HTML as an inline
    // part of one multipart/related. False when the file cannot be read.
    bool Relacionar(const QString& ruta, const QString& contentId);
    // Sends the message; false when the server did not take it (reason in UltimoError).
    bool Enviar();

    QString UltimoError;
    // libcurl's code of the last failed exchange (67: the login was refused); 0 after a success.
    int UltimoCodigo = 0;
    // Several messages over one connection: Conectar only takes the account (the first Enviar
    // proves it) and every Enviar reuses the connection the previous one left open.
    bool MantenerConexion = false;
    // Connections the messages of this object opened, counted by libcurl.
    long ConexionesAbiertas = 0;
    // Seconds for the connection to be made; tests of an unreachable host shorten it.
    int SegundosConexion = 15;

    // The bodies as the message carries them: the alternative of text and HTML.
    ParteMime ParteCuerpo() const;
    // The whole message as Enviar hands it to the server.
    QByteArray MensajeMime() const;
    const QStringList& destinatarios() const { return m_destinatarios; }

private:
    struct Adjunto {
        QString nombre;
        QByteArray tipo;
        QByteArray datos;
    };
    // Sets the options of one exchange on a fresh handle.
    void prepararConexion(void* curl);
    // Turns a failed exchange into a raised error, a false result or nothing.
    bool resultado(int codigo, const char* etapa);

    QString m_host, m_usuario, m_clave;
    qint32 m_puerto = 0;
    bool m_conectado = false;
    QStringList m_destinatarios;
    QStringList m_rechazadas; // recipients refused for their control characters
    QList<Adjunto> m_adjuntos;
    QList<Adjunto> m_relacionadas; // nombre holds the Content-ID
    QByteArray m_errorCurl;
    QByteArray m_idMensaje;
    void* m_sesion = nullptr; // the kept handle (MantenerConexion)
};

} // namespace tv
