// Demo rows for the report choice: the voucher types with their systems, the report files of a
// few names (the invoice of letter B prints its second copy on the type's general form, both
// shipped with the program), the unit that issues electronic invoices and the printer settings of
// a few voucher types.
#include "demodata.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"

namespace tv::demo {

bool fillReportes(tv::db::Connection& conn, QString* error) {
    auto run = [&](const QString& sql, const QVariantList& values) {
        conn.errors().clear();
        conn.executeBound(sql, values);
        if (conn.errors().isEmpty()) return true;
        if (error) *error = conn.errors().first().description;
        return false;
    };
    const QList<QVariantList> tipos{{"FC", "Factura", "Ventas"},
                                    {"NC", "Nota de credito", "Ventas"},
                                    {"ND", "Nota de debito", "Ventas"},
                                    {"RM", "Remito", "Ventas"},
                                    {"OT", "Orden de trabajo", "Ventas"},
                                    {"PR", "Presupuesto", "Ventas"},
                                    {"FCC", "Factura de compra", "Compras"},
                                    {"NDC", "Nota de debito de compra", "Compras"},
                                    {"NCC", "Nota de credito de compra", "Compras"},
                                    {"OC", "Orden de compra", "Compras"}};
    for (const QVariantList& t : tipos)
        if (!run("INSERT INTO V_TA_CPTE (Codigo, Descripcion, SISTEMA) VALUES (?, ?, ?)", t)) return false;
    const QList<QVariantList> reportes{{"FC-A", "Factura A", "FC-A", "FC-A", "FC-A", "FC-A"},
                                       {"FC-B", "Factura B", "FC-B", "FC", nullValue(), nullValue()},
                                       {"OT-X", "Orden de trabajo", "OT", nullValue(), nullValue(), nullValue()}};
    for (const QVariantList& r : reportes)
        if (!run("INSERT INTO TA_REPORTES (NOMBRE, Descripcion, Archivo, Archivo2, Archivo3, Archivo4) VALUES (?, ?, ?, ?, ?, ?)",
                 r))
            return false;
    // Printer settings for every station: invoices of letter A twice on the default printer,
    // letter B on screen, delivery notes on the printer.
    const QList<QVariantList> impresoras{
        {"FC", "A", "|", "2", "0", "Impresora"}, {"FC", "B", "|", "1", "0", "Pantalla"}, {"RM", "R", "|", "1", "0", "Impresora"}};
    for (const QVariantList& i : impresoras)
        if (!run("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, Impresora, CantCopias, CantLineas, DestinoDefault) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 i))
            return false;
    return run("UPDATE TA_UNIDADNEGOCIO SET usaefc = 1 WHERE codigo = ?", {QStringLiteral("   1")});
}

} // namespace tv::demo
