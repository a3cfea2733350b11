#pragma once
// The small routines the print-data preparation runs over single values of a voucher before they
// reach the print work tables: the total in words, the accent escapes of a row's description,
// the lots of a detail row, the fixed-width numbers and the tax agency's codes of the QR data,
// and the image files of the QR table.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tv::db { class Field; }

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
