#pragma once
// Whether the database of a point of sale can be reached, on session().gDBPuntoVenta, with the
// outcome kept in the main database's `V_TA_TPV`; with no server, the remote statistics server of
// the statistics database's settings instead.
#include <QString>
#include <QStringList>

namespace tv {

// True when session().gDBPuntoVenta is left open on the wanted database (command time-out 360 s).
//  - Puerto "3306" (blanks and case ignored) is never tried: false, nothing touched.
//  - Given server: the point of sale logs in as the main connection does for that database
//    (DbLogin::forDatabase) unless Usuario names another login; with a Codigo, `V_TA_TPV` gets
//    CONECTADO = 1, or on failure as MarcarPuntoVentaInalcanzable marks it.
//  - Blank server: the statistics settings "grServer", "grdbname", "gruser", "grpass", then the
//    fallback set "grServer1" ... "grpass1", each tried as stored; `V_TA_TPV` is not touched.
// A failing statement on the main connection goes to the error reporter ("Conexion Base
// Remota", Retry or Cancel; Cancel gives false). The last argument is for the callers' shape and
// changes nothing.
bool ConexionBaseRemota(const QString& Servidor, const QString& BaseDeDatos, const QString& Usuario, const QString& Password,
                        const QString& Codigo, const QString& Puerto, bool Reservado = false);

// Marks the point of sale out of reach in `V_TA_TPV` as a failed test does: CONECTADO = 0, the
// server's time in ULTIMA_DETECCION and this program's pending flags, which the owed copies'
// record (ModGruposEmp::AnotarCopiasDebidas) then no longer lowers.
void MarcarPuntoVentaInalcanzable(const QString& Codigo);

// The pending flags a failed test sets for a program of the suite (by executable name, case
// ignored); this program's are PEND_CLIENTES and PEND_PROVEEDORES, whatever its file is called.
QStringList PendientesPrograma(const QString& programa);

} // namespace tv
