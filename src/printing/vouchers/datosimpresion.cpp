// Text helpers of the print-data preparation.
#include "printing/vouchers/datosimpresion.h"
#include "common/text/helpers.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QFile>
#include <QHash>
#include <cmath>

namespace tv::ModGlobal {

namespace {

// Runs one step of a lot routine. A run-time error goes to the operator under the routine's
// name: retry runs the step again, ignore goes on with the next one; any other answer leaves the
// routine (false).
template <class Paso>
bool paso(const char* rutina, Paso&& f) {
    // Each pass runs the step from its beginning, so a retried step must be able to start again
    // after stopping halfway. Only RuntimeError is caught here; anything else leaves through the
    // caller.
    for (;;) {
        try {
            f();
            return true;
        } catch (const RuntimeError& e) {
            const int r = session().gDB->TratamientoErrores(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(),
                                                            QString::fromLatin1(rutina));
            if (r == vbRetry) continue;
            return r == vbIgnore;
        }
    }
}

} // namespace

QString ReemplazarAcentosRtf(QString& Texto) {
    // The escapes are the backslash, a letter and a digit, or two letters, with no apostrophe
    // between. Since the match ignores case, "\E9" also becomes a small "e".
    static const char* const pares[][2] = {{"\\e1", "a"}, {"\\e9", "e"}, {"\\ed", "i"}, {"\\f3", "o"}, {"\\fa", "u"}};
    for (const auto& p : pares) Texto.replace(QLatin1String(p[0]), QLatin1String(p[1]), Qt::CaseInsensitive);
    return Texto;
}

bool TieneApostrofe(const QString& Texto) { return Texto.contains(QLatin1Char('\'')); }

QString Cuenta_Series_Y_Lotes(const QString& Texto, QStringList& Lista) {
    const char* const rutina = "Cuenta_Series_Y_Lotes%";
    QString resto;
    // The list starts with one empty slot, so the later steps can write into last() without
    // checking for an empty list.
    if (!paso(rutina, [&] { Lista = QStringList{QString()}; })) return {};
    if (!paso(rutina, [&] {
            resto = Texto.trimmed();
            if (resto.startsWith(QLatin1Char('|'))) resto.remove(0, 1);
        }))
        return {};
    // Without a separator left, the whole text is a single item. Blank text adds none and leaves
    // just the empty slot.
    if (!resto.contains(QLatin1Char('|'))) {
        if (!resto.trimmed().isEmpty())
            paso(rutina, [&] {
                Lista.last() = resto.trimmed();
                Lista.append(QString());
            });
        return {};
    }
    for (;;) {
        bool fin = false;
        if (!paso(rutina, [&] {
                const int p = resto.indexOf(QLatin1Char('|'));
                // Fills the open slot and then opens the next one, which is how the closing empty
                // element arises. "|A1| B2 |" gives "A1", "B2" and "". A blank item between two
                // bars is kept, so later items hold their place.
                Lista.last() = (p < 0 ? resto : resto.left(p)).trimmed();
                Lista.append(QString());
                resto = p < 0 ? QString() : resto.mid(p + 1);
                // Blank text after a bar ends the list here, before it could become an item.
                fin = resto.trimmed().isEmpty();
            }))
            return {};
        if (fin) return {};
    }
}

QString Cuenta_Series_Lotes(QString& Lote, QString& Valor) {
    const char* const rutina = "Cuenta_Series_Lotes";
    QStringList lotes, valores;
    QString resultado;
    if (!paso(rutina, [&] { Lote = session().gUtil->removeChars(Lote, QString(QChar(0xFF))); })) return {};
    // The nested call handles its run-time errors in its own steps, under its own name. Its result
    // is always empty; the items come back through the list.
    if (!paso(rutina, [&] { Cuenta_Series_Y_Lotes(Valor, valores); })) return {};
    if (!paso(rutina, [&] { Cuenta_Series_Y_Lotes(Lote, lotes); })) return {};
    if (!paso(rutina, [&] {
            // Without a value text, each lot is given an empty value, so both lists have the same
            // length.
            if (Valor.isEmpty() && !Lote.isEmpty()) valores = QStringList(lotes.size(), QString());
        }))
        return {};
    for (qsizetype i = 0; i < lotes.size(); ++i) {
        if (!paso(rutina, [&] {
                // The index is tested before at(i), so lots beyond the end of the value list are
                // skipped. Lots "A|B|C" with values "1|0|2" give "A C ".
                if (i < valores.size() && session().gUtil->numberOf(valores.at(i)) > 0)
                    resultado += lotes.at(i) + QLatin1Char(' ');
            }))
            return {};
    }
    return resultado;
}

void CargarArchivoEnCampo(db::Field& Campo, const QString& Ruta) {
    // A missing file reads as one of no bytes: the QR and logo images are optional.
    QFile f(Ruta);
    QByteArray bytes;
    // When nothing is read, bytes stays empty and is still stored below, replacing what the field
    // held.
    if (f.open(QIODevice::ReadOnly) && f.size() > 0) bytes = f.readAll();
    f.close();
    Campo.setValue(bytes);
}

void CargarArchivoEnCampoPorBloques(db::Field& Campo, const QString& Ruta) {
    constexpr qint64 kBloque = 1024;
    QFile f(Ruta);
    // Unlike the whole-file routine, a file that cannot be opened leaves the field as it was.
    if (!f.open(QIODevice::ReadOnly)) return;
    const qint64 n = f.size();
    auto agregar = [&](qint64 cuantos) {
        const QByteArray trozo = f.read(cuantos);
        if (trozo.isEmpty()) return;
        // The piece goes after whatever the field already holds, including content from before
        // this call.
        const QVariant antes = Campo.value();
        Campo.setValue(hasValue(antes) ? antes.toByteArray() + trozo : trozo);
    };
    // 2500 bytes are read as 452 and then two blocks of 1024. The reads follow one another in the
    // file, so the bytes keep their order.
    if (n % kBloque != 0) agregar(n % kBloque);
    for (qint64 i = 0; i < n / kBloque; ++i) agregar(kBloque);
    f.close();
}

} // namespace tv::ModGlobal

namespace tv::FmtNroAS400 {

QString FormatoNumeroFijo(QString Texto, int Enteros, int Decimales) {
    const QString separador = SeparadorDecimal();
    const int p = Texto.indexOf(separador);
    // The whole part reads with "." as the point whatever the region (the separator split it off).
    const double numero = std::round(val(p < 0 ? Texto : Texto.left(p)));
    // Zeros are padded onto the absolute value and the sign is put in front afterwards, so a
    // negative number is one character longer than Enteros.
    QString entero = QString::number(std::fabs(numero), 'f', 0);
    if (entero.size() < Enteros) entero.prepend(QString(Enteros - entero.size(), QLatin1Char('0')));
    if (numero < 0) entero.prepend(QLatin1Char('-'));

    QString decimales;
    // Without the regional separator there are no decimals to copy. Where the separator is ",",
    // "12.7" with 5 and 2 is rounded to 13 and gives "0001300".
    if (p < 0) {
        decimales = QString(qMax(0, Decimales), QLatin1Char('0'));
    } else {
        decimales = Texto.mid(p + separador.size()).trimmed();
        // Digits are handled as text: "1,999" with 1 and 2 gives "199". The clamp below matters
        // because left() with a negative count returns the entire string.
        if (decimales.size() < Decimales) decimales += QString(Decimales - decimales.size(), QLatin1Char('0'));
        else decimales = decimales.left(qMax(0, Decimales));
    }
    return (entero + decimales).trimmed();
}

} // namespace tv::FmtNroAS400

namespace tv::Stuff10 {

int CodigoCpteAfip(const QString& TipoCpte, const QString& Letra, bool& FacturaCredito) {
    // No argument is read or written, so FacturaCredito keeps the caller's value.
    Q_UNUSED(TipoCpte)
    Q_UNUSED(Letra)
    Q_UNUSED(FacturaCredito)
    return 0;
}

int CodigoDocumentoAfip(const QString& TipoDocumento) {
    // The company names its document types as it likes (TA_TIPODOCUMENTO): the name tells which
    // of the agency's types it is, written with or without dots and blanks.
    constexpr int kSinDocumento = 99;
    // A blank type is answered without reading the table.
    if (TipoDocumento.trimmed().isEmpty()) return kSinDocumento;
    const QVariant nombre = session().gDB->DatosTabla(QStringLiteral("TA_TIPODOCUMENTO"), TipoDocumento,
                                                      QStringLiteral("Descripcion"), QStringLiteral("Codigo"), 8, QString(),
                                                      true, true);
    QString n = session().gUtil->textOf(nombre).toUpper();
    // "C.I. Extranjera" becomes "CIEXTRANJERA" and gives 91. The whole name must match, so one
    // with further words falls to 99.
    n.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    static const QHash<QString, int> codigos{{QStringLiteral("CUIT"), 80},      {QStringLiteral("CUIL"), 86},
                                             {QStringLiteral("CDI"), 87},       {QStringLiteral("LE"), 89},
                                             {QStringLiteral("LC"), 90},        {QStringLiteral("CIEXTRANJERA"), 91},
                                             {QStringLiteral("PASAPORTE"), 94}, {QStringLiteral("DNI"), 96}};
    return codigos.value(n, kSinDocumento);
}

} // namespace tv::Stuff10
