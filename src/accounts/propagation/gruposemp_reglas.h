#pragma once
// What the replication of a saved row needs to know about a table: whether a point of sale takes
// it (by the table's group and the point of sale's exclusion flag), whether the group's shared
// database takes it, and which columns pick one of its rows. Table names compare without case.
#include <QString>
#include <QStringList>

namespace tv::ModGruposEmp {

// The name without any "@ADMIN_" marker (any case).
QString SinMarcaAdmin(const QString& Tabla);

// The points-of-sale filter. A table of one of the four groups goes to a point of sale unless its
// `V_TA_TPV` row sets that group's flag (returned here: "OL_ExceptoArticulos", "OL_ExceptoPrecios",
// "OL_ExceptoCuentas" or "OL_ExceptoTablas"); TA_CONFIGURACION goes to every point of sale;
// every other table to none.
enum class DestinoPuntoVenta { Ninguno, Siempre, SegunMarca };
DestinoPuntoVenta GrupoPuntoVenta(const QString& Tabla, QString* marca = nullptr);

// True when a change of the table goes to the group's shared database: group replication on
// ("GRP_Deshabilitado" exactly "0"), the table in the "GRP_Tablas" list (or a voucher-status
// table while the list holds anything, or a contact-account or account-service link always),
// and for the account tables the per-mode switch of "GRP_CHECKS". `grupo`, when given, gets
// "GRP_Tipos", "GRP_Server", "GRP_Base" and "GRP_User" from the same read of the settings.
bool TablaSeReplica(const QString& Tabla, QStringList* grupo = nullptr);
// The group's settings TablaSeReplica reads, read once for several tables.
struct AjustesGrupo {
    QStringList valores; // "GRP_Deshabilitado", "GRP_CHECKS", then the group's target as *grupo above
    QString tablas;      // "GRP_Tablas"
};
AjustesGrupo LeerAjustesGrupo();
bool TablaSeReplica(const QString& Tabla, const AjustesGrupo& ajustes);

// The key columns of the table, always eight entries (empty past the last key), in key order.
// Names built from the table name keep the caller's letter case.
QStringList CamposClaveTabla(const QString& Tabla);

} // namespace tv::ModGruposEmp
