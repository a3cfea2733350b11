// Finding out what became of a save whose COMMIT the connection lost.
#include "accounts/card/confirmacion_p.h"
#include "data/db_dll.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace tv {

QVariant numeroDeTransaccion(db::Connection& cn) {
    if (cn.backend() != db::Backend::PostgreSQL) return {};
    // Read as text: the number is a 64-bit count that the server's status function takes back.
    auto rs = cn.executeNative(QStringLiteral("SELECT txid_current()::text"));
    if (!cn.errors().isEmpty() || !rs || !rs->isOpen() || rs->eof()) {
        cn.errors().clear();
        return {};
    }
    return rs->value(0).toString();
}

Desenlace desenlaceDeConfirmacion(DB_Dll& bd, const QVariant& numero, bool conexionPerdida) {
    if (!conexionPerdida) return Desenlace::NoGrabada;
    // Its number could not be read: the link was already gone before the COMMIT went out, and a
    // session the server lost ends its transaction undone.
    if (!numero.isValid() || numero.isNull()) return Desenlace::NoGrabada;
    db::Connection& cn = bd.gCnn();
    // A few quick tries: the server that dropped the link during a COMMIT is often back at once
    // (a restart), and nothing is asked here; the clerk is asked once the outcome is told.
    for (int intento = 0; intento < 3; ++intento) {
        if ((cn.isOpen() && !cn.lost()) || bd.ReintentaConectar()) {
            cn.errors().clear();
            auto rs = cn.executeBound(QStringLiteral("SELECT txid_status(CAST(? AS bigint))"), {numero});
            if (cn.errors().isEmpty() && rs && rs->isOpen() && !rs->eof()) {
                const QString estado = rs->value(0).toString().trimmed();
                if (estado == QLatin1String("committed")) return Desenlace::Grabada;
                if (estado == QLatin1String("aborted")) return Desenlace::NoGrabada;
            }
            cn.errors().clear();
        }
    }
    return Desenlace::Desconocido;
}

QString mensajeConfirmadaTrasPerderConexion() {
    return QStringLiteral("Se perdió la conexión con el servidor mientras terminaba la grabación. Se volvió a conectar "
                          "y se comprobó que la cuenta quedó grabada.");
}

QString mensajeConfirmacionDesconocida() {
    return QStringLiteral("Se perdió la conexión con el servidor mientras terminaba la grabación y no se pudo volver a "
                          "conectar para saber si la cuenta quedó grabada. Los datos siguen en la ficha; Reintentar "
                          "vuelve a conectar, lo comprueba y graba solo si no quedó grabada.");
}

} // namespace tv
