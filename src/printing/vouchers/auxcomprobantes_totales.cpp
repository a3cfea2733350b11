// What a voucher's printed lines add up to: each line's amount is its quantity times its printed
// price (to the cent), and the rows after the lines take the reader from their sum to the stored
// total. A voucher of letter A or M shows its net subtotal and the VAT of each rate; whatever else
// the stored total holds (a perception, a discount on the whole voucher, a rounding) is not told
// apart by the stored data, so it prints as one figure under a caption that claims nothing more.
#include "printing/vouchers/preparacioncomprobantes_p.h"
#include "printing/vouchers/imprimircomprobante_p.h"
#include "common/store/config.h"
#include "common/text/comparar.h"
#include "platform/util.h"

namespace tv::ModGlobal {

namespace {

const QString kInsertTotal = QStringLiteral(
    "INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Columna2, Columna6) VALUES ");
const QString kFilaTotal = QStringLiteral("(?, ?, ?, ?, 'TT', ?, ?)");

// A rate as the vouchers print it, whatever the workstation's region: "21", "10,5".
QString textoAlicuota(Moneda alicuota) {
    QString t = QString::number(dobleDe(redondearMoneda(alicuota, 2)), 'f', 2);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

Moneda precioImpreso(Moneda precio) { return redondearMoneda(precio, 2); }

Moneda importeLinea(Moneda cantidad, Moneda precio, Moneda porcentajeDescuento) {
    const __int128 cien = __int128(100) * kMonedaUnidad;
    // Quantity and price in ten-thousandths, the discount in ten-thousandths of a percent: one
    // division, one rounding to the cent.
    const __int128 bruto = __int128(cantidad) * precioImpreso(precio) * (cien - porcentajeDescuento);
    return redondearMoneda(dividirPar(bruto, __int128(kMonedaUnidad) * cien), 2);
}

Moneda alicuotaDe(Moneda conIva, Moneda sinIva) {
    if (sinIva < 0) {
        conIva = -conIva;
        sinIva = -sinIva;
    }
    if (sinIva == 0 || conIva <= sinIva) return 0;
    return redondearMoneda(dividirPar(__int128(conIva - sinIva) * 100 * kMonedaUnidad, sinIva), 1);
}

bool PreparacionComprobantes::discriminaIva() const {
    if (!igualTexto(letra, "A") && !igualTexto(letra, "M")) return false;
    // A registered taxpayer's proforma prints its prices with VAT when the company asks for it.
    const bool proforma = codigoEn(tipo.trimmed(), {"FP", "NCFP", "NDFP"});
    return !(proforma && CfgEsSi(cfg(QStringLiteral("RobaIvaProforma"))) &&
             m_util.textOf(cpte.value(QStringLiteral("CONDICIONIVA"))).trimmed() == QLatin1String("1"));
}

void PreparacionComprobantes::sumarLinea(Moneda importeLinea, Moneda alicuota) {
    lineasPorAlicuota[alicuota] += importeLinea;
    hayLineas = true;
}

void PreparacionComprobantes::EscribirTotales() {
    if (!IdTarea.isEmpty() || !hayLineas) return;
    // A receipt's or payment's lines say what it settles and how it was paid: none adds to it.
    if (codigoEn(tipo.trimmed(), {"CB", "CBCT", "CBFP", "PG", "PGFP", "OPG"})) return;
    QList<QPair<QString, Moneda>> filas;
    Moneda suma = 0;
    for (const Moneda m : std::as_const(lineasPorAlicuota)) suma += m;
    const bool discrimina = discriminaIva();
    filas.append({discrimina ? QStringLiteral("Subtotal neto") : QStringLiteral("Subtotal"), suma});
    if (discrimina)
        for (auto it = lineasPorAlicuota.cbegin(); it != lineasPorAlicuota.cend(); ++it) {
            if (it.key() == 0) continue;
            const Moneda iva =
                redondearMoneda(dividirPar(__int128(it.value()) * it.key(), __int128(100) * kMonedaUnidad), 2);
            filas.append({QStringLiteral("IVA ") + textoAlicuota(it.key()) + QStringLiteral(" %"), iva});
            suma += iva;
        }
    const Moneda resto = monedaDe(cpte.value(QStringLiteral("IMPORTE"))) - suma;
    if (resto != 0) filas.append({QStringLiteral("Otros importes"), resto});
    // Prices with VAT that make the total need no subtotal repeating it.
    else if (!discrimina) return;
    for (const auto& [rotulo, monto] : std::as_const(filas))
        insertarFila(kInsertTotal, kFilaTotal, claveFila() << rotulo << importe(dobleDe(monto), decimales));
}

} // namespace tv::ModGlobal
