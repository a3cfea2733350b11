// The payment footer of an invoice and the recipients of a voucher's mail.
#include "printing/vouchers/formadepago.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/util.h"

namespace tv::ModGlobal {

namespace {

// An open result, or nothing when the statement failed. The statements are the same for every
// voucher of a print run: the session keeps them planned.
std::unique_ptr<db::Recordset> leer(const QString& sql, const QVariantList& valores) {
    db::Connection& c = session().gDB->gCnn();
    c.errors().clear();
    auto rs = c.executeBoundKept(sql, valores);
    if (!rs || !rs->isOpen() || !c.errors().isEmpty()) return nullptr;
    return rs;
}

} // namespace

QString SqlAplicacionRecibo() {
    // The earliest stored application is the first.
    return QStringLiteral("SELECT TOP 1 SUCURSAL, NUMERO, LETRA FROM MV_APLICACION WHERE TC = ? AND SUCURSAL_ORIGEN = ? "
                          "AND NUMERO_ORIGEN = ? AND LETRA_ORIGEN = ? ORDER BY ID");
}

QString SqlLineasMedioDePago() {
    // The means of payment is the ledger account's. A blank code (the customer's own account)
    // is no payment either.
    return QStringLiteral("SELECT A.IMPORTE, C.MEDIODEPAGO, A.[DEBE-HABER], C.DESCRIPCION FROM MV_ASIENTOS A "
                          "INNER JOIN MA_CUENTAS C ON A.CUENTA = C.CODIGO WHERE A.TC = ? AND A.SUCURSAL = ? "
                          "AND A.NUMERO = ? AND A.LETRA = ? AND C.MEDIODEPAGO IS NOT NULL AND C.MEDIODEPAGO <> '' "
                          "ORDER BY A.ID");
}

bool LeyendaFormaDePago(const QString& TC, const QString& IdComprobante, Moneda& ImporteEfectivo, Moneda& ImporteTarjeta,
                        QString& DescEfectivo, QString& DescTarjeta, QString& DescOtros, Moneda& ImporteOtros,
                        QString& DescCheque, Moneda& ImporteCheque) {
    const QString recibo = igualTextoRecortado(TC, "FP") ? QStringLiteral("CBFP") : QStringLiteral("CBCT");
    ImporteEfectivo = ImporteTarjeta = ImporteOtros = ImporteCheque = 0;
    DescEfectivo.clear();
    DescTarjeta.clear();
    DescOtros.clear();
    DescCheque.clear();

    // Only the first receipt applied to the invoice is looked at.
    auto aplicacion = leer(SqlAplicacionRecibo(),
                           {recibo, IdComprobante.mid(0, 4), IdComprobante.mid(4, 8), IdComprobante.mid(12, 1)});
    if (!aplicacion) return false;
    if (aplicacion->eof()) return true;

    // The receipt's key as stored, untrimmed.
    auto lineas = leer(SqlLineasMedioDePago(), {recibo, aplicacion->value(0), aplicacion->value(1), aplicacion->value(2)});
    if (!lineas) return false;

    enum { Efectivo, Tarjeta, Cheque, Otros };
    static const char* const palabras[] = {"EFECTIVO", "TARJETA", "CHEQUE", "OTROS"};
    QString* descripciones[] = {&DescEfectivo, &DescTarjeta, &DescCheque, &DescOtros};
    QString primera[4];
    Moneda totales[4] = {0, 0, 0, 0};
    const Util& util = *session().gUtil;
    for (; !lineas->eof(); lineas->moveNext()) {
        const QString medio = util.textOf(lineas->value(1));
        const int clase = igualTextoRecortado(medio, "EF")   ? Efectivo
                          : igualTextoRecortado(medio, "TJ") ? Tarjeta
                          : igualTextoRecortado(medio, "CH") ? Cheque
                                                             : Otros;
        // A NULL name or amount is an empty text and 0: the footer must not stop the print.
        const QString descripcion = util.textOf(lineas->value(3));
        if (primera[clase].isEmpty()) primera[clase] = descripcion;
        *descripciones[clase] = descripcion;
        if (descripcion.trimmed().compare(primera[clase].trimmed(), Qt::CaseInsensitive) != 0)
            *descripciones[clase] = QString::fromLatin1(palabras[clase]);
        const Moneda importe = monedaDe(lineas->value(0));
        totales[clase] += igualTextoRecortado(util.textOf(lineas->value(2)), "D") ? importe : -importe;
    }
    ImporteEfectivo = totales[Efectivo];
    ImporteTarjeta = totales[Tarjeta];
    ImporteOtros = totales[Otros];
    ImporteCheque = totales[Cheque];
    return true;
}

QString MailsDestinatariosCpte(const QString& TC, const QString& Cuenta) {
    // The flag column a contact needs for this type; none: every contact with an address.
    QString bandera;
    for (const char* t : {"PG", "OPG", "PGFP", "CB", "CBFP", "CBCT"})
        if (igualTextoRecortado(TC, t)) bandera = QStringLiteral("mailPGCB");
    if (igualTextoRecortado(TC, "OT")) bandera = QStringLiteral("mailOT");
    if (igualTextoRecortado(TC, "OC")) bandera = QStringLiteral("mailOC");
    const QString condicion = bandera.isEmpty() ? QString() : QStringLiteral(" AND ") + bandera + QStringLiteral(" <> 0");
    auto contactos = leer(QStringLiteral("SELECT EMAIL FROM MA_CONTACTOS WHERE CUENTAREL = ? AND EMAIL <> ''") + condicion +
                              QStringLiteral(" ORDER BY IDCONTACTO"),
                          {Cuenta});
    if (!contactos) return {};
    const Util& util = *session().gUtil;
    QString lista;
    // Addresses as typed, blanks around them included; a repeated one stays.
    for (; !contactos->eof(); contactos->moveNext()) lista += util.textOf(contactos->value(0)) + QLatin1Char(';');
    if (lista.trimmed().isEmpty()) {
        auto propio = leer(QStringLiteral("SELECT TOP 1 MAIL FROM MA_CUENTASADIC WHERE CODIGO = ?"), {Cuenta});
        if (!propio) return {};
        lista = propio->eof() ? QString() : util.textOf(propio->value(0)).trimmed();
    }
    const QString recortada = lista.trimmed();
    if (!recortada.isEmpty() && recortada.endsWith(QLatin1Char(';'))) lista = recortada.chopped(1);
    return lista;
}

} // namespace tv::ModGlobal
