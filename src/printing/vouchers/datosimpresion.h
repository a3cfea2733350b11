#pragma once
// The small routines the print-data preparation runs over single values of a voucher before they
// reach the print work tables: the total in words, the accent escapes of a row's description,
// the lots of a detail row, the fixed-width numbers and the tax agency's codes of the QR data,
// and the image files of the QR table.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tv::db {
class Field;
}

namespace tv::ModGlobal {

// The amount written in Spanish words, lower case and without accents, with the currency word and
// the cents over 100: "un mil doscientos treinta y cuatro Pesos con 50/100". Importe is the
// program's own number text (the regional decimal separator, no thousands separator). The cents
// are rounded half away from zero to two digits, so the words say what the printed figure says
// (1234,567 reads "con 57/100"; 0,999 reads "un ... con 00/100"). Without a currency word the
// words are followed by one blank. Ancho and PalabraCentavos are accepted and not used: the
// cents are always written as two digits over 100.
QString ImporteEnLetras(QString Importe, const QVariant& Ancho = QVariant(), const QString& PalabraMoneda = QString(),
                        const QString& PalabraCentavos = QString());
// The words of the whole number a text holds ("un", never "uno"; "un mil", "un millon"),
// "menos " in front of a negative one, "cero" below 1. Only the last twelve digits are spelled.
QString EnteroEnLetras(QString Texto);

// A row's description with the five bare escapes of the accented small vowels ("\e1", "\e9",
// "\ed", "\f3", "\fa", any letter case) turned into the plain vowels; cleaned in place too.
QString ReemplazarAcentosRtf(QString& Texto);
// Whether the text holds an apostrophe.
bool TieneApostrofe(const QString& Texto);

} // namespace tv::ModGlobal

namespace tv::ModGlobal {

// Fills Lista with the items of a "|"-separated list, each trimmed, plus one empty element at the
// end (an empty text gives that one element only). A leading "|" is ignored and blank text after
// the last "|" adds no item. The result is always empty.
QString Cuenta_Series_Y_Lotes(const QString& Texto, QStringList& Lista);
// The lots of a detail row to print, each followed by one blank: those whose value (the item at
// the same place of the value list) reads as a number above 0. The lot text comes back without
// the character 255 other programs pad it with.
QString Cuenta_Series_Lotes(QString& Lote, QString& Valor);

// The whole file as the value of a binary field of the row being edited. A missing or empty file
// puts no bytes into the field; nothing is reported.
void CargarArchivoEnCampo(db::Field& Campo, const QString& Ruta);
// The same, appended to the field in chunks: the remainder of 1024 first, then each block of 1024.
void CargarArchivoEnCampoPorBloques(db::Field& Campo, const QString& Ruta);

} // namespace tv::ModGlobal

namespace tv::FmtNroAS400 {

// A number as fixed-width digits without a decimal separator, for the QR data of an electronic
// invoice: the whole part (read with "." as the point whatever the region, rounded) zero-padded to
// Enteros digits, all of them kept when longer; then the decimals after the regional separator,
// padded with zeros or cut to Decimales digits, never rounded. "1234,5" with 13 and 2 gives
// "000000000123450"; "-12,3" with 5 and 2 gives "-0001230".
QString FormatoNumeroFijo(QString Texto, int Enteros, int Decimales);

} // namespace tv::FmtNroAS400

namespace tv::Stuff10 {

// The tax agency's code of the voucher type for the QR data: this system keeps none, so it is 0
// and the voucher's own code stands.
int CodigoCpteAfip(const QString& TipoCpte, const QString& Letra, bool& FacturaCredito);
// The tax agency's code of the receiver's document type (80 CUIT, 86 CUIL, 96 DNI, 94 passport,
// 89 L.E., 90 L.C....), told by the type's name in TA_TIPODOCUMENTO; 99 (no document) for a blank
// type or a name the agency does not know.
int CodigoDocumentoAfip(const QString& TipoDocumento);

} // namespace tv::Stuff10
