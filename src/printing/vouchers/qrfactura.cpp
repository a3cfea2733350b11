/*
 * Turns a voucher's values into JSON, wraps that in the agency's address as base64, and draws the
 * result as a black-and-white PNG; a separate function resolves configured paths against the
 * program folder. The picture takes two calls on the same object: crearArchivo reserves the file
 * and keeps its name, then GenerarImagen draws into it and gives an empty text if no name was
 * kept. The helpers at the top clean each value so the hand-built JSON gets bare numbers and
 * quoted texts.
 */
#include "printing/vouchers/qrfactura.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QDir>
#include <QImage>
#include <QTemporaryFile>
#include <qrencode.h>
#include <cstring>
#include <memory>

namespace tv {

namespace {

// The agency's address for the QR of a voucher; the data follow in base64.
const QString kDireccionQR = QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=");

// Digits alone as a JSON number; 0 when there are none.
QString entero(const QString& texto) {
    // Separators and signs are dropped, so "00-120" becomes "120". Leading zeros go because JSON
    // does not allow them in a number, but the last digit stays, so "000" gives "0".
    QString d;
    for (const QChar c : texto)
        if (c.isDigit() && c.unicode() < 128) d += c;
    while (d.size() > 1 && d.startsWith(QLatin1Char('0'))) d.remove(0, 1);
    return d.isEmpty() ? QStringLiteral("0") : d;
}

// Fixed-width digits with `decimales` implied decimals as a JSON number ("000000000123450" with
// 2 gives 1234.5).
QString decimal(const QString& texto, int decimales) {
    // The sign is set aside first, so that the digit check and the padding see digits only.
    QString t = texto.trimmed();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo) t.remove(0, 1);
    // Any other character, a decimal point included, makes the whole value 0, since the position
    // of the decimals is implied by the width.
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return QStringLiteral("0");
    // Short texts are padded so that one whole digit remains: "5" with 2 decimals becomes "005"
    // and gives 0.05; a blank text becomes "000" and gives 0.
    if (t.size() <= decimales) t = QString(decimales - t.size() + 1, QLatin1Char('0')) + t;
    QString enteros = entero(t.left(t.size() - decimales));
    QString fraccion = t.right(decimales);
    while (fraccion.endsWith(QLatin1Char('0'))) fraccion.chop(1);
    QString r = fraccion.isEmpty() ? enteros : enteros + QLatin1Char('.') + fraccion;
    // Zero never takes the sign, so "-000" gives 0.
    if (negativo && r != QLatin1String("0")) r.prepend(QLatin1Char('-'));
    return r;
}

QString cadena(const QString& t) {
    QString r = t;
    // Backslashes are doubled before quotes are escaped; in the other order the backslashes added
    // for the quotes would be doubled too.
    r.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

} // namespace

QString PyQR::crearArchivo() {
    QTemporaryFile f(QDir::tempPath() + QStringLiteral("/cliepro_qr_XXXXXX.png"));
    // The file must outlive this local object, which would otherwise delete it on leaving the
    // function.
    f.setAutoRemove(false);
    if (!f.open()) return QString();
    // The unique name exists only once the file is open; closing it then lets the picture be saved
    // over it by name.
    m_archivo = f.fileName();
    f.close();
    return m_archivo;
}

QString PyQR::texto(const QVariant& version, const QString& fecha, const QString& cuit, long puntoVenta, long tipoComprobante,
                    long numero, const QString& importe, const QString& moneda, const QVariant& cotizacion, int tipoDocumento,
                    const QString& numeroDocumento, const QString& tipoAutorizacion, const QString& autorizacion) {
    // The rate is 1 or fixed-width digits with six decimals.
    const QString ctz = cotizacion.metaType().id() == QMetaType::QString ? decimal(cotizacion.toString(), 6)
                                                                         : entero(session().gUtil->textOf(cotizacion));
    // Keys and punctuation are literal text, so each value must already be valid JSON: entero and
    // decimal give bare numbers, cadena gives quoted texts. An amount of "000000000123450" enters
    // as 1234.5.
    const QString json = QStringLiteral("{\"ver\":") + entero(session().gUtil->textOf(version)) + QStringLiteral(",\"fecha\":") +
                         cadena(fecha) + QStringLiteral(",\"cuit\":") + entero(cuit) + QStringLiteral(",\"ptoVta\":") +
                         QString::number(puntoVenta) + QStringLiteral(",\"tipoCmp\":") + QString::number(tipoComprobante) +
                         QStringLiteral(",\"nroCmp\":") + QString::number(numero) + QStringLiteral(",\"importe\":") +
                         decimal(importe, 2) + QStringLiteral(",\"moneda\":") + cadena(moneda) + QStringLiteral(",\"ctz\":") +
                         ctz + QStringLiteral(",\"tipoDocRec\":") + QString::number(tipoDocumento) +
                         QStringLiteral(",\"nroDocRec\":") + entero(numeroDocumento) + QStringLiteral(",\"tipoCodAut\":") +
                         cadena(tipoAutorizacion) + QStringLiteral(",\"codAut\":") + entero(autorizacion) + QLatin1Char('}');
    return kDireccionQR + QString::fromLatin1(json.toUtf8().toBase64());
}

QString PyQR::GenerarImagen(QVariant& version, QString& fecha, QString& cuit, long& puntoVenta, long& tipoComprobante,
                            long& numero, QString& importe, QString& moneda, QVariant& cotizacion, int& tipoDocumento,
                            QString& numeroDocumento, QString& tipoAutorizacion, QString& autorizacion) {
    if (m_archivo.isEmpty()) return QString();
    // The code tells the agency's authorisation: a voucher it did not authorise (no CAE, or 0)
    // has nothing for a reader to check, so no picture is made.
    if (entero(autorizacion) == QLatin1String("0")) return QString();
    const QByteArray datos = texto(version, fecha, cuit, puntoVenta, tipoComprobante, numero, importe, moneda, cotizacion,
                                   tipoDocumento, numeroDocumento, tipoAutorizacion, autorizacion)
                                 .toUtf8();
    // Version 0 lets the library choose the symbol size that fits the data. A null result means it
    // could not encode them; otherwise the pointer releases the symbol on every return.
    std::unique_ptr<QRcode, void (*)(QRcode*)> qr(QRcode_encodeString8bit(datos.constData(), 0, QR_ECLEVEL_M), QRcode_free);
    if (!qr) return QString();
    // Four pixels a module and the four-module quiet zone readers need.
    constexpr int kPixeles = 4, kMargen = 4;
    // The margin counts on both sides: a symbol 57 modules wide gives (57 + 8) * 4 = 260 pixels.
    const int lado = (qr->width + 2 * kMargen) * kPixeles;
    // A picture of one bit a pixel (index 0 white, 1 black): a small file, quickly written.
    QImage img(lado, lado, QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // A new QImage holds undefined pixels; clearing them makes the margin white and lets the loop
    // set dark bits only.
    img.fill(0);
    for (int y = 0; y < qr->width; ++y) {
        uchar* linea = img.scanLine((y + kMargen) * kPixeles);
        for (int x = 0; x < qr->width; ++x) {
            // Each module is one byte whose lowest bit tells dark from light; the other bits
            // describe the symbol's structure and are masked off.
            if (!(qr->data[y * qr->width + x] & 1)) continue;
            for (int dx = 0; dx < kPixeles; ++dx) {
                const int px = (x + kMargen) * kPixeles + dx;
                // In this format the leftmost pixel is the highest bit of its byte. The first
                // module starts at pixel 16, so it sets bits 0x80 to 0x10 of byte 2.
                linea[px >> 3] |= uchar(0x80 >> (px & 7));
            }
        }
        // Only the top pixel row of a module row is drawn bit by bit; the three below are copies
        // of it.
        for (int dy = 1; dy < kPixeles; ++dy)
            std::memcpy(img.scanLine((y + kMargen) * kPixeles + dy), linea, size_t(img.bytesPerLine()));
    }
    if (!img.save(m_archivo, "PNG")) return QString();
    return m_archivo;
}

namespace ModGlobal {

namespace {
bool esAbsoluta(const QString& r) {
    // Both Windows and Unix forms are recognised whatever the platform, because the test looks at
    // the text alone.
    if (r.startsWith(QLatin1Char('/')) || r.startsWith(QLatin1String("\\\\"))) return true;
    return r.size() >= 2 && r.at(0).isLetter() && r.at(1) == QLatin1Char(':');
}
} // namespace

QString RutaAbsoluta(const QString& Ruta) {
    if (Ruta.size() < 3) return QString();
    const Util& u = *session().gUtil;
    // The text alone decides and the disk is not consulted: "logos" and "./logos" are folders,
    // "logo.png" is a file.
    const bool carpeta = !Ruta.contains(QLatin1Char('.')) || Ruta.startsWith(QLatin1Char('.'));
    if (carpeta) return u.withTrailingSeparator(esAbsoluta(Ruta) ? Ruta : carpetaPrograma() + Ruta);
    return esAbsoluta(Ruta) ? Ruta : carpetaPrograma() + Ruta;
}

} // namespace ModGlobal

} // namespace tv
