/*
 * Posts one local file to a web address as a multipart form and reports the outcome as true or
 * false, with a message box on each failure. The file is read whole into memory and wrapped
 * between boundary lines, while the destination path travels in the query string, escaped by the
 * encoder above the upload. The time limits are set on the request itself, not on the client's
 * shared settings.
 */
#include "common/red/clientehttp.h"
#include "lookup/archivos.h"
#include "mail/frmenviar.h"
#include "platform/msgbox.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

namespace tv {

namespace {

// Letters the users' collation sorts among "a" to "z": the accented forms of the Latin letters
// and the few written as two ("ß", "æ", "œ") or with a stroke ("ø").
bool letraLatina(QChar c) {
    if (!c.isLetter()) return false;
    static const QString ligadas = QStringLiteral("ßæÆœŒøØ");
    if (ligadas.contains(c)) return true;
    // Plain ASCII letters have no decomposition and give false here; the caller accepts them by
    // range before asking.
    if (c.decompositionTag() != QChar::Canonical) return false;
    const QChar base = c.decomposition().at(0);
    return base.unicode() < 0x80 && base.isLetter();
}

// 27 hyphens and random digits: a boundary that no two uploads share.
QByteArray nuevoLimite() {
    return QByteArray(27, '-') + QByteArray::number(QRandomGenerator::system()->generate64(), 16).toUpper();
}

} // namespace

// Escapes through one Windows-1252 byte per character, not UTF-8, and leaves accented Latin
// letters as they are: "año 1/2" becomes "año+1%2F2".
QString FrmEnviar::URLEncode(const QString& str) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(str.size() * 3);
    for (const QChar c : str) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'-' || u == u'_' ||
            u == u'.' || u == u'!' || letraLatina(c)) {
            out += c;
        } else if (u == u' ') {
            out += QLatin1Char('+');
        } else {
            const unsigned char b = static_cast<unsigned char>(aWindows1252(QString(c)).at(0));
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    }
    return out;
}

bool FrmEnviar::SubirArchivoHTTPS(const QString& sURL, const QString& sRutaArchivo, const QString& sRutaDestino) {
    const QFileInfo info(sRutaArchivo);
    if (!info.isFile()) {
        MsgBox(QStringLiteral("Error: El archivo especificado no existe: ") + sRutaArchivo, vbCritical, QStringLiteral("Error"));
        return false;
    }
    auto fallo = [](const QString& descripcion) {
        MsgBox(QStringLiteral("Se produjo un error: ") + descripcion, vbCritical, QStringLiteral("Error"));
        return false;
    };
    QFile archivo(sRutaArchivo);
    if (!archivo.open(QIODevice::ReadOnly)) return fallo(archivo.errorString());
    const QByteArray datos = archivo.readAll();
    // A failed read also returns bytes, perhaps none, so only the error state tells it from an
    // empty file, which is sent.
    if (archivo.error() != QFileDevice::NoError) return fallo(archivo.errorString());

    const QByteArray limite = nuevoLimite();
    // Each delimiter in the body is the boundary with "--" before it, and the last also has "--"
    // after it; the header carries the bare boundary. The line break before the closing delimiter
    // is not part of the file's data.
    const QByteArray cuerpo = "--" + limite + "\r\n" + "Content-Disposition: form-data; name=\"archivo\"; filename=\"" +
                              aWindows1252(info.fileName()) + "\"\r\n" + "Content-Type: application/octet-stream\r\n" + "\r\n" +
                              datos + "\r\n--" + limite + "--\r\n";

    red::SolicitudHttp s;
    s.metodo = "POST";
    // The query is opened here, so sURL must come without one.
    s.url = QUrl(sURL + QStringLiteral("?ruta_destino=") + URLEncode(sRutaDestino));
    s.cuerpo = cuerpo;
    s.cabeceras = {{"Content-Type", "multipart/form-data; boundary=" + limite}, {"Cache-Control", "no-cache"}};
    // The limits the upload always had: a minute to connect, half a minute to send and to answer.
    s.ConectarMs = 60000;
    s.EnviarMs = 30000;
    s.RecibirMs = 30000;
    const red::RespuestaHttp r = red::EnviarSolicitud(s);
    if (!r.respondio()) return fallo(r.Error);
    // Only 200 counts as success; another 2xx, such as 201, ends in the message below.
    if (r.Status == 200) return true;
    MsgBox(QStringLiteral("Error en la subida: ") + QString::number(r.Status) + QStringLiteral(" - ") + r.Texto, vbCritical,
           QStringLiteral("Error"));
    return false;
}

} // namespace tv
