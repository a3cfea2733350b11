#pragma once
// The electronic-invoice QR picture and the path rule of the company pictures.
#include <QString>
#include <QVariant>

namespace tv {

// The QR picture of an electronic voucher: the tax agency's QR address carrying the voucher's
// data, drawn into a PNG file. crearArchivo names the file (a new one for each component);
// GenerarImagen fills it.
class PyQR {
public:
    // The path of the PNG the picture goes into: a unique file in the temporary folder, made empty
    // so that no other program takes the name. The caller removes it once read.
    QString crearArchivo();
    // Draws the QR of the thirteen values into the file crearArchivo named. The amount and the rate
    // come as fixed-width digits (13 whole digits and 2 or 6 decimals, no separator); the rate may
    // also be 1. Returns the file's path, or an empty text when no picture was made (no file
    // named, a text the code cannot hold, a file that cannot be written).
    QString GenerarImagen(QVariant& version, QString& fecha, QString& cuit, long& puntoVenta, long& tipoComprobante, long& numero,
                          QString& importe, QString& moneda, QVariant& cotizacion, int& tipoDocumento, QString& numeroDocumento,
                          QString& tipoAutorizacion, QString& autorizacion);
    // What the picture encodes for those values: the agency's address and the data in base64.
    static QString texto(const QVariant& version, const QString& fecha, const QString& cuit, long puntoVenta,
                         long tipoComprobante, long numero, const QString& importe, const QString& moneda,
                         const QVariant& cotizacion, int tipoDocumento, const QString& numeroDocumento,
                         const QString& tipoAutorizacion, const QString& autorizacion);

private:
    QString m_archivo;
};

namespace ModGlobal {

// A configured path made absolute. Shorter than 3 characters: empty. A text without "." or that
// begins with "." is a folder: under the program folder unless it is absolute ("/", "\\" or a
// drive letter and ":"), always with a trailing separator. Any other text is a file: unchanged
// when absolute, else under the program folder.
QString RutaAbsoluta(const QString& Ruta);

} // namespace ModGlobal

} // namespace tv
