// Demo rows the type-ahead look-up of the data-entry boxes reads besides the plain code tables:
// the accounts of each reason of sale and purchase, and the rights to add new rows from the
// look-up.
#include "demodata.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include <QStringList>
#include <QVariant>

namespace tv::demo {

namespace {

bool insertar(tv::db::Connection& conn, const QString& tabla, const QStringList& columnas, const QList<QVariantList>& filas,
              QString* error) {
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tabla, columnas.join(','),
                                 QStringList(QList<QString>(columnas.size(), QStringLiteral("?"))).join(','));
    for (const QVariantList& f : filas) {
        conn.executeBound(sql, f);
        if (!conn.errors().isEmpty()) {
            if (error) *error = tabla + ": " + conn.errors().first().description;
            return false;
        }
    }
    return true;
}

QString codigo(int n) { return tv::Util().fitTo(QString::number(n), 4); }

} // namespace

bool fillTypeAheadTables(tv::db::Connection& conn, QString* error) {
    // The plain code tables (conditions, categories, sellers, banks, reasons) come with the other
    // code tables; these are the accounts per reason of sale or purchase and tax condition.
    QList<QVariantList> v, c;
    for (int m = 1; m <= 2; ++m)
        for (int iva = 1; iva <= 8; ++iva) {
            v.append({codigo(m), codigo(iva), "4110" + QString::number(m), "4120" + QString::number(m),
                      "4130" + QString::number(m), "211101", "211102"});
            c.append({codigo(m), codigo(iva), "5110" + QString::number(m), "5120" + QString::number(m),
                      "5130" + QString::number(m), "114101", "114102"});
        }
    return insertar(conn, "V_TA_Input_Ventas",
                    {"IdMotivoVta", "CondIva", "Repuestos", "Servicios", "Otros", "DFI_IVARI", "DFI_IVARNI"}, v, error) &&
           insertar(conn, "V_TA_Input_Compras",
                    {"IdMotivoCpra", "CondIva", "Repuestos", "Servicios", "Otros", "CFI_IVARI", "CFI_IVARNI"}, c, error) &&
           // The administrator may add code rows, sellers and maintenance rows from the look-up.
           insertar(conn, "TA_TAREAS", {"USUARIO", "TAREA"}, {{"ADMIN", "D010301"}, {"ADMIN", "D010160"}, {"ADMIN", "D010180"}},
                    error);
}

} // namespace tv::demo
