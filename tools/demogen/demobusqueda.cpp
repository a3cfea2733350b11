// Demo rows of the code tables the type-ahead look-up of the data-entry boxes reads: sale
// conditions, categories, sellers, banks, reasons of sale and purchase with their accounts,
// and the rights to add new rows from the look-up.
#include "demodata.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include <QStringList>
#include <QVariant>

namespace tv::demo {

namespace {

bool insertar(tv::db::Connection& conn, const QString& tabla, const QStringList& columnas,
              const QList<QVariantList>& filas, QString* error) {
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tabla, columnas.join(','), QStringList(QList<QString>(columnas.size(), QStringLiteral("?"))).join(','));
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

bool fillLookupTables(tv::db::Connection& conn, QString* error) {
    QList<QVariantList> filas;
    const QStringList condiciones = {"Contado", "Cuenta corriente 30 dias", "Cuenta corriente 60 dias", "Cheque diferido"};
    const int dias[] = {0, 30, 60, 45};
    for (int i = 0; i < condiciones.size(); ++i)
        filas.append({codigo(i + 1), condiciones[i], dias[i], QStringLiteral("VC"), 100});
    if (!insertar(conn, "V_TA_CPRA_VTA", {"IDCOND_CPRA_VTA", "DESCRIPCION", "CantidadDias", "HabilitadoPara", "DtoMaximo"},
                  filas, error))
        return false;
    auto simples = [&](const QString& tabla, const QString& clave, const QString& nombre, const QStringList& textos) {
        QList<QVariantList> f;
        for (int i = 0; i < textos.size(); ++i) f.append({codigo(i + 1), textos[i]});
        return insertar(conn, tabla, {clave, nombre}, f, error);
    };
    return simples("V_TA_CATEGORIA", "IDCATEGORIA", "DESCRIPCION", {"Categoria A", "Categoria B", "Categoria C"}) &&
           simples("V_TA_VENDEDORES", "IDVENDEDOR", "NOMBRE",
                   {"Gomez, Juan", "Fernandez, Laura", "Rodriguez, Pablo", "Sosa, Marta", "Alvarez, Diego",
                    "Romero, Lucia", "Diaz, Martin", "Torres, Paula", "Ruiz, Sergio"}) &&
           simples("V_TA_BANCOS", "IDBANCO", "DESCRIPCION",
                   {"Banco de la Nacion Argentina", "Banco de la Provincia de Buenos Aires", "Banco Galicia",
                    "Banco Santander", "Banco Macro"}) &&
           simples("V_TA_MOTIVOVTA", "IDMOTIVOVTA", "DESCRIPCION", {"Venta de mercaderia", "Servicios"}) &&
           simples("V_TA_MOTIVOCPRA", "IDMOTIVOCPRA", "DESCRIPCION", {"Compra de mercaderia", "Gastos generales"}) &&
           [&] {
               QList<QVariantList> v, c;
               for (int m = 1; m <= 2; ++m)
                   for (int iva = 1; iva <= 8; ++iva) {
                       v.append({codigo(m), codigo(iva), "4110" + QString::number(m), "4120" + QString::number(m),
                                 "4130" + QString::number(m), "211101", "211102"});
                       c.append({codigo(m), codigo(iva), "5110" + QString::number(m), "5120" + QString::number(m),
                                 "5130" + QString::number(m), "114101", "114102"});
                   }
               return insertar(conn, "V_TA_Input_Ventas", {"IdMotivoVta", "CondIva", "Repuestos", "Servicios", "Otros",
                               "DFI_IVARI", "DFI_IVARNI"}, v, error) &&
                      insertar(conn, "V_TA_Input_Compras", {"IdMotivoCpra", "CondIva", "Repuestos", "Servicios", "Otros",
                               "CFI_IVARI", "CFI_IVARNI"}, c, error);
           }() &&
           // The administrator may add code rows, sellers and maintenance rows from the look-up.
           insertar(conn, "TA_TAREAS", {"USUARIO", "TAREA"},
                    {{"ADMIN", "D010301"}, {"ADMIN", "D010160"}, {"ADMIN", "D010180"}}, error);
}

} // namespace tv::demo
