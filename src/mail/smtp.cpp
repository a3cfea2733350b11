/*
 * Builds a mail as a tree of MIME parts and delivers it to an SMTP server through libcurl. A
 * caller runs Conectar to store the account and Crear to empty the message, then fills the public
 * fields and adds recipients and files. Enviar checks the addresses, has MensajeMime write the
 * whole message in memory and feeds it to libcurl in pieces. Account, message and error buffer
 * live in the object, so calls on one object must not overlap. Conectar and Enviar share
 * prepararConexion for the options and resultado for the outcome.
 */
#include "mail/smtp.h"
#include "common/red/clientehttp.h"
#include "mail/tlscurl_p.h"
#include "platform/runtimeerror.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <curl/curl.h>
#include <memory>

namespace tv {

namespace {

// curl_global_init has to run before the first handle is made. The static local runs it once, at
// the first RaVedir built, even when two threads build one at the same time.
void iniciarCurl() {
    static const bool iniciado = (curl_global_init(CURL_GLOBAL_DEFAULT), true);
    Q_UNUSED(iniciado);
}

// Frees the handles that last for one call; the kept handle m_sesion is a plain pointer and is
// freed by the destructor of RaVedir.
struct LiberarCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Curl = std::unique_ptr<CURL, LiberarCurl>;

struct LiberarLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Lista = std::unique_ptr<curl_slist, LiberarLista>;

// CR and LF count as not ASCII here. That sends a text holding them down the encoding path of
// textoCabecera or parametroNombre, so a line break in a subject or a file name cannot start a new
// header line.
bool esAscii(const QByteArray& b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n') return false;
    return true;
}

// A header text as RFC 2047 encoded words when it is not plain ASCII; each word carries whole
// characters and stays within the line length.
QByteArray textoCabecera(const QString& texto) {
    const QByteArray u = texto.toUtf8();
    if (esAscii(u)) return u;
    QList<QByteArray> palabras;
    QByteArray trozo;
    for (qsizetype i = 0; i < texto.size();) {
        // A surrogate pair is taken as one unit: cut in two, neither half would convert to valid
        // UTF-8.
        const qsizetype n = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QByteArray car = texto.mid(i, n).toUtf8();
        // 42 bytes become 56 base64 characters, and with the 12 of "=?UTF-8?B?" and "?=" the word
        // measures 68, under the 75 that RFC 2047 allows. A character has at most 4 bytes, so an
        // empty piece is never stored.
        if (trozo.size() + car.size() > 42) {
            palabras << trozo;
            trozo.clear();
        }
        trozo += car;
        i += n;
    }
    if (!trozo.isEmpty()) palabras << trozo;
    QByteArray r;
    for (const QByteArray& p : palabras) {
        if (!r.isEmpty()) r += "\r\n ";
        r += "=?UTF-8?B?" + p.toBase64() + "?=";
    }
    return r;
}

// A plain value goes in quotes with backslash and quote escaped. Any other takes the extended form
// with its charset: "año.pdf" as filename gives filename*=UTF-8''a%C3%B1o.pdf.
QByteArray parametroNombre(const char* nombre, const QString& valor) {
    const QByteArray u = valor.toUtf8();
    if (esAscii(u)) {
        QByteArray q = u;
        q.replace('\\', "\\\\").replace('"', "\\\"");
        return QByteArray(nombre) + "=\"" + q + '"';
    }
    return QByteArray(nombre) + "*=UTF-8''" + u.toPercentEncoding();
}

// Every line end (CR LF, a lone CR or a lone LF) as CR LF, in one pass: a page sent to many
// addresses is converted once per message.
QByteArray lineasCrLf(const QString& texto) {
    const QByteArray u = texto.toUtf8();
    QByteArray r;
    r.reserve(u.size() + u.size() / 16 + 2);
    const char* p = u.constData();
    const char* const fin = p + u.size();
    while (p < fin) {
        const char* q = p;
        while (q < fin && *q != '\r' && *q != '\n') ++q;
        r.append(p, q - p);
        if (q == fin) break;
        r.append("\r\n", 2);
        // CR LF is skipped as one line end, anything else as a single character: "a\rb\r\nc"
        // becomes "a\r\nb\r\nc". A text without a final line end gains none.
        p = q + (*q == '\r' && q + 1 < fin && q[1] == '\n' ? 2 : 1);
    }
    return r;
}

// The boundary must not occur inside the parts it separates. Base64 has no "_", so "=_tv_" cannot
// appear in an encoded body, and the 128 random bits keep nested multiparts apart.
QByteArray limite() {
    return "=_tv_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

struct LecturaSmtp {
    QByteArray datos;
    qsizetype pos = 0;
};

// libcurl calls this until the message is used up; each call copies what fits and moves pos on.
// For 100 bytes left and a buffer of 64, the calls return 64, then 36, then 0, which means the end
// of the data.
size_t leerMensaje(char* destino, size_t tam, size_t n, void* usuario) {
    auto* l = static_cast<LecturaSmtp*>(usuario);
    const size_t quedan = size_t(l->datos.size() - l->pos);
    const size_t k = std::min(tam * n, quedan);
    memcpy(destino, l->datos.constData() + l->pos, k);
    l->pos += qsizetype(k);
    return k;
}

} // namespace

namespace {

// A character of a name or a local part written bare: letters and digits of any script (an
// address may be international), and the signs RFC 5322 allows in an atom.
bool caracterDeAtomo(QChar c) {
    // Beyond ASCII, combining marks pass too, since some scripts write letters with them;
    // invisible format characters do not.
    if (c.unicode() >= 0x80) return c.isLetterOrNumber() || c.isMark();
    return c.isLetterOrNumber() || QStringView(u"!#$%&'*+-/=?^_`{|}~.").contains(c);
}

// A local part in quotes: any visible character or blank, a quote or backslash only escaped.
bool localEntreComillas(QStringView local) {
    // The opening quote was already seen by direccionValida; a lone quote fails here because it
    // cannot be both opening and closing.
    if (local.size() < 2 || local.back() != u'"') return false;
    for (qsizetype i = 1; i + 1 < local.size(); ++i) {
        const QChar c = local[i];
        if (c != u' ' && (c.isSpace() || c.category() == QChar::Other_Format)) return false;
        if (c == u'\\') {
            // Steps over the escaped character, which must not be the closing quote: in "a\" the
            // backslash is at 2, the last quote at 3, and 3 + 1 reaches the size 4, so the text is
            // refused as unclosed.
            if (++i + 1 >= local.size()) return false;
        } else if (c == u'"') {
            return false;
        }
    }
    return true;
}

// A host name (labels of letters, digits, "-" and "_") or an address literal in brackets.
bool dominioValido(QStringView dominio) {
    if (dominio.isEmpty()) return false;
    if (dominio.front() == u'[') {
        if (dominio.size() < 3 || dominio.back() != u']') return false;
        for (const QChar c : dominio.mid(1, dominio.size() - 2))
            if (!(c.isDigit() || (c.unicode() < 0x80 && c.isLetter()) || c == u'.' || c == u':')) return false;
        return true;
    }
    for (const QChar c : dominio) {
        const bool signo = c == u'.' || c == u'-' || c == u'_';
        if (!signo && !c.isLetterOrNumber() && !(c.unicode() >= 0x80 && c.isMark())) return false;
    }
    return true;
}

} // namespace

bool direccionValida(const QString& direccion) {
    // Blanks and line ends around the address are removed before the checks, so a true result
    // vouches for the trimmed text only. Code that puts the address in a command must trim it too,
    // as Enviar does with Remitente.
    const QString d = direccion.trimmed();
    if (d.isEmpty()) return true;
    // "<" and ">" close or open the address on the command line, wherever they stand: after one,
    // the rest would go to the server as parameters of the command (NOTIFY=, ORCPT=, SIZE=).
    for (const QChar c : d)
        if (c.category() == QChar::Other_Control || c == u'<' || c == u'>') return false;
    qsizetype arroba = -1;
    if (d.front() == u'"') {
        // the quoted local part ends at the last quote
        const qsizetype cierre = d.lastIndexOf(u'"');
        // In "a b"@x.com the last quote is at 4 and the "@" must be at 5; the domain is then read
        // from 6. An "@" inside the quotes is thus not taken for the separator.
        if (cierre <= 0 || cierre + 1 >= d.size() || d[cierre + 1] != u'@') return false;
        if (!localEntreComillas(QStringView(d).left(cierre + 1))) return false;
        arroba = cierre + 1;
    } else {
        // The first "@" splits a bare address. A second one lands in the domain, where
        // dominioValido refuses it, and "@x.com" fails for its empty local part.
        arroba = d.indexOf(u'@');
        const QStringView local = QStringView(d).left(arroba < 0 ? d.size() : arroba);
        if (local.isEmpty()) return false;
        for (const QChar c : local)
            if (!caracterDeAtomo(c)) return false;
    }
    // A mailbox of the server itself ("postmaster") has no domain.
    return arroba < 0 || dominioValido(QStringView(d).mid(arroba + 1));
}

QString direccionVisible(const QString& direccion) {
    // Plain letters: any font shows them, where the symbols for control characters often are missing.
    QString r;
    for (const QChar c : direccion) {
        const char16_t u = c.unicode();
        if (u == '\r') r += QStringLiteral("[CR]");
        else if (u == '\n') r += QStringLiteral("[LF]");
        else if (u == '\t') r += QStringLiteral("[TAB]");
        else if (u == 0) r += QStringLiteral("[NUL]");
        else if (c.category() == QChar::Other_Control) r += QStringLiteral("[%1]").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else r += c;
    }
    return r;
}

namespace {

// The part appended to `r`: the children are written in place, not copied up from buffers of
// their own, and the body's lines are appended without a copy each.
void escribirParte(const ParteMime& p, QByteArray& r) {
    // A multipart writes its headers, a blank line and each child after a "--" boundary line,
    // closing with "--" at both ends. Its own cuerpo is not written. The CR LF after a child
    // belongs to the next boundary line.
    if (p.esMultiparte()) {
        const QByteArray b = limite();
        r += "Content-Type: " + p.tipo + "; boundary=\"" + b + "\"\r\n";
        for (const QByteArray& c : p.cabeceras) r += c + "\r\n";
        r += "\r\n";
        for (const ParteMime& h : p.hijos) {
            r += "--" + b + "\r\n";
            escribirParte(h, r);
            r += "\r\n";
        }
        r += "--" + b + "--\r\n";
        return;
    }
    r += "Content-Type: " + p.tipo + "\r\nContent-Transfer-Encoding: base64\r\n";
    for (const QByteArray& c : p.cabeceras) r += c + "\r\n";
    r += "\r\n";
    // Text bodies are base64 too, so whatever they hold travels as short ASCII lines. 100 bytes
    // give 136 characters, written as lines of 76 and 60; an empty body writes no line.
    const QByteArray b64 = p.cuerpo.toBase64();
    r.reserve(r.size() + b64.size() + (b64.size() / 76 + 1) * 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        r.append(QByteArrayView(b64).sliced(i, qMin<qsizetype>(76, b64.size() - i)));
        r.append("\r\n", 2);
    }
}

} // namespace

QByteArray ParteMime::escribir() const {
    QByteArray r;
    escribirParte(*this, r);
    return r;
}

RaVedir::RaVedir() {
    iniciarCurl();
    // libcurl writes its error text into this buffer, so it needs the full CURL_ERROR_SIZE and
    // must keep its size while a handle points to it.
    m_errorCurl.fill('\0', CURL_ERROR_SIZE + 1);
}

RaVedir::~RaVedir() {
    if (m_sesion) curl_easy_cleanup(static_cast<CURL*>(m_sesion));
}

// Must run for every exchange, also on the kept handle, because curl_easy_reset wipes all the
// options set here.
void RaVedir::prepararConexion(void* curl) {
    CURL* c = static_cast<CURL*>(curl);
    const bool implicito = m_puerto == 465;
    const bool loopback = red::esLoopback(m_host);
    QString host = m_host;
    // An IPv6 address needs brackets in a URL, or its colons would be read as the start of the
    // port: ::1 becomes [::1].
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))) host = QLatin1Char('[') + host + QLatin1Char(']');
    QString url = (implicito ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + host;
    if (m_puerto > 0) url += QLatin1Char(':') + QString::number(m_puerto);
    curl_easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // "*" bypasses any proxy, including one set in the environment.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(SegundosConexion));
    // Less than 1 byte per second during 60 seconds aborts the exchange. There is no limit on the
    // total time, so a large attachment may take as long as it keeps moving.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorCurl.data());
    // Emptied so that resultado cannot report the text of an earlier exchange.
    m_errorCurl.fill('\0');
    // STARTTLS is required towards any other host: without it the login is not attempted.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(implicito || !loopback ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    verificarCertificadosCurl(c);
    curl_easy_setopt(c, CURLOPT_USERNAME, m_usuario.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_clave.toUtf8().constData());
}

// UltimoCodigo and UltimoError are set before anything is raised, so a caller that catches the
// error can still read them. A success leaves UltimoError alone; Conectar and Enviar clear it at
// their start.
bool RaVedir::resultado(int codigo, const char* etapa) {
    UltimoCodigo = codigo;
    if (codigo == CURLE_OK) return true;
    const QString detalle = QString::fromUtf8(m_errorCurl.constData()).trimmed();
    UltimoError = QString::fromLatin1(etapa) + QStringLiteral(": ") +
                  (detalle.isEmpty() ? QString::fromUtf8(curl_easy_strerror(CURLcode(codigo))) : detalle);
    // A timeout is raised as no connection even when it comes from a stalled transfer after the
    // connection was made.
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        throw RuntimeError(ErrSinConexion, QStringLiteral("No se puede conectar con el servidor SMTP ") + m_host +
                                               QStringLiteral(": ") + UltimoError);
    default: return false;
    }
}

bool RaVedir::Conectar(const QString& host, const QString& usuario, const QString& clave, qint32 puerto) {
    // Lowered first, so that a raised error or a false result leaves Enviar refusing to send.
    m_conectado = false;
    UltimoError.clear();
    if (host.trimmed().isEmpty() || usuario.trimmed().isEmpty())
        throw RuntimeError(ErrFaltanDatos, QStringLiteral("Faltan el servidor o el usuario de la cuenta de correo."));
    m_host = host.trimmed();
    m_usuario = usuario.trimmed();
    m_clave = clave;
    m_puerto = puerto;
    if (MantenerConexion) {
        // The login is proven by the first message, on the connection the others reuse.
        m_conectado = true;
        return true;
    }
    // This handle serves the login test only; it is freed on return, and Enviar opens a connection
    // of its own.
    Curl c(curl_easy_init());
    if (!c) {
        UltimoError = QStringLiteral("Conectar: no se pudo iniciar la conexión");
        return false;
    }
    prepararConexion(c.get());
    // Greeting, STARTTLS and login, then nothing more: the account is proven.
    curl_easy_setopt(c.get(), CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode r = curl_easy_perform(c.get());
    if (!resultado(r, "Conectar")) return false;
    m_conectado = true;
    return true;
}

// Call it before filling in the message, since it empties every field of it. The account and the
// connected state stay, so one Conectar serves several messages.
bool RaVedir::Crear() {
    Remitente.clear();
    ResponderA.clear();
    Motivo.clear();
    MensajeTexto.clear();
    MensajeHTML.clear();
    m_destinatarios.clear();
    // Without this, one refused address would keep blocking the messages that follow.
    m_rechazadas.clear();
    m_adjuntos.clear();
    m_relacionadas.clear();
    NombreRemitente.clear();
    return true;
}

bool RaVedir::AgregarDestinatario(const QString& direccion) {
    const QString d = direccion.trimmed();
    // A blank address is skipped without a reason in UltimoError and does not block the message,
    // unlike an invalid one, which is kept in m_rechazadas and stops Enviar.
    if (d.isEmpty()) return false;
    if (!direccionValida(d)) {
        m_rechazadas << d;
        UltimoError = QStringLiteral("AgregarDestinatario: la dirección ") + direccionVisible(d) +
                      QStringLiteral(" no es válida");
        return false;
    }
    m_destinatarios << d;
    return true;
}

QString RaVedir::DireccionNoValida() const {
    // Both are public fields written without a check, so they are examined here. An empty one
    // passes.
    for (const QString& d : {Remitente, ResponderA})
        if (!direccionValida(d)) return d.trimmed();
    return m_rechazadas.isEmpty() ? QString() : m_rechazadas.first();
}

bool RaVedir::Adjuntar(const QString& ruta) {
    QFile f(ruta);
    if (ruta.trimmed().isEmpty() || !QFileInfo(ruta).isFile() || !f.open(QIODevice::ReadOnly)) {
        UltimoError = QStringLiteral("Adjuntar: no se puede leer ") + ruta;
        return false;
    }
    Adjunto a;
    a.datos = f.readAll();
    a.nombre = QFileInfo(ruta).fileName();
    a.tipo = QMimeDatabase().mimeTypeForFile(ruta).name().toLatin1();
    m_adjuntos << a;
    return true;
}

bool RaVedir::Relacionar(const QString& ruta, const QString& contentId) {
    QFile f(ruta);
    if (contentId.trimmed().isEmpty() || !QFileInfo(ruta).isFile() || !f.open(QIODevice::ReadOnly)) {
        UltimoError = QStringLiteral("Relacionar: no se puede leer ") + ruta;
        return false;
    }
    m_relacionadas << Adjunto{contentId.trimmed(), QMimeDatabase().mimeTypeForFile(ruta).name().toLatin1(), f.readAll()};
    return true;
}

ParteMime RaVedir::ParteCuerpo() const {
    ParteMime texto{"text/plain; charset=UTF-8", {}, lineasCrLf(MensajeTexto), {}};
    // Without HTML the text goes alone, and pictures given to Relacionar are left out.
    if (MensajeHTML.isEmpty()) return texto;
    ParteMime html{"text/html; charset=UTF-8", {}, lineasCrLf(MensajeHTML), {}};
    if (!m_relacionadas.isEmpty()) {
        // The pictures go with the HTML that refers to them, not as attachments.
        ParteMime relacionada{"multipart/related; type=\"text/html\"", {}, {}, {html}};
        for (const Adjunto& r : m_relacionadas)
            relacionada.hijos << ParteMime{
                r.tipo, {"Content-ID: <" + r.nombre.toUtf8() + ">", "Content-Disposition: inline"}, r.datos, {}};
        html = relacionada;
    }
    // The order matters: a mail reader shows the last alternative it can handle, so the HTML comes
    // after the text.
    return ParteMime{"multipart/alternative", {}, {}, {texto, html}};
}

// Each call takes a new date, Message-ID and boundaries, so two calls give different bytes. With
// HTML, a picture and an attachment the tree is mixed(alternative(text, related(html, picture)),
// attachment).
QByteArray RaVedir::MensajeMime() const {
    ParteMime raiz = ParteCuerpo();
    if (!m_adjuntos.isEmpty()) {
        ParteMime mixta{"multipart/mixed", {}, {}, {raiz}};
        for (const Adjunto& a : m_adjuntos) {
            mixta.hijos << ParteMime{a.tipo + "; " + parametroNombre("name", a.nombre),
                                     {"Content-Disposition: attachment; " + parametroNombre("filename", a.nombre)},
                                     a.datos,
                                     {}};
        }
        raiz = mixta;
    }
    QByteArray m;
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    if (NombreRemitente.trimmed().isEmpty()) m += "From: " + textoCabecera(Remitente) + "\r\n";
    else m += "From: " + textoCabecera(NombreRemitente.trimmed()) + " <" + Remitente.trimmed().toUtf8() + ">\r\n";
    if (!ResponderA.trimmed().isEmpty()) m += "Reply-To: " + textoCabecera(ResponderA.trimmed()) + "\r\n";
    m += "To: " + textoCabecera(m_destinatarios.join(QStringLiteral(", "))) + "\r\n";
    m += "Subject: " + textoCabecera(Motivo) + "\r\n";
    const QString dominio = Remitente.contains(QLatin1Char('@')) ? Remitente.section(QLatin1Char('@'), -1).trimmed()
                                                                 : QStringLiteral("localhost");
    m += "Message-ID: <" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '.' +
         QByteArray::number(QRandomGenerator::global()->generate64(), 16) + '@' + dominio.toUtf8() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    // The root part's headers continue the block above, and escribirParte adds the blank line that
    // ends it; one written here would cut off the Content-Type.
    escribirParte(raiz, m);
    return m;
}

bool RaVedir::Enviar() {
    UltimoError.clear();
    if (!m_conectado) {
        UltimoError = QStringLiteral("Enviar: sin conexión con el servidor");
        return false;
    }
    if (const QString mala = DireccionNoValida(); !mala.isEmpty()) {
        // Not one message goes while an address could rewrite the conversation.
        UltimoError = QStringLiteral("Enviar: la dirección ") + direccionVisible(mala) + QStringLiteral(" no es válida");
        return false;
    }
    if (m_destinatarios.isEmpty()) {
        UltimoError = QStringLiteral("Enviar: el correo no tiene destinatarios");
        return false;
    }
    Curl propio;
    CURL* h = nullptr;
    if (MantenerConexion) {
        // Reset keeps the handle's live connection: the next message goes on it.
        if (!m_sesion) m_sesion = curl_easy_init();
        else curl_easy_reset(static_cast<CURL*>(m_sesion));
        h = static_cast<CURL*>(m_sesion);
    } else {
        propio.reset(curl_easy_init());
        h = propio.get();
    }
    if (!h) return false;
    // Has to come after the reset above, which would erase these options.
    prepararConexion(h);
    const QByteArray de = "<" + Remitente.trimmed().toUtf8() + ">";
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, de.constData());
    curl_slist* lista = nullptr;
    for (const QString& d : std::as_const(m_destinatarios))
        lista = curl_slist_append(lista, ("<" + d.toUtf8() + ">").constData());
    // libcurl keeps the pointer to the list without copying it, so the list must live until the
    // exchange ends; the same holds for l below.
    Lista rcpt(lista);
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
    LecturaSmtp l{MensajeMime()};
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(l.datos.size()));
    curl_easy_setopt(h, CURLOPT_READFUNCTION, leerMensaje);
    curl_easy_setopt(h, CURLOPT_READDATA, &l);
    const CURLcode r = curl_easy_perform(h);
    long nuevas = 0;
    // Counts the new connections of this exchange: three messages over one kept connection add 1,
    // 0 and 0.
    if (curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &nuevas) == CURLE_OK) ConexionesAbiertas += nuevas;
    return resultado(r, "Enviar");
}

} // namespace tv
