/*
 * Looks up how a voucher type and letter are printed at this workstation, in a single table row.
 * The lookup completes a blank user key, runs the bound statement on the session's connection and
 * turns the stored texts into trimmed strings and bounded counts. Success is judged by the
 * connection's error list as well as by the result. A failed read is shown to the operator, whose
 * answer decides whether it runs again.
 */
#include "printing/vouchers/impresoracomprobante.h"
#include "common/store/mostrarerror.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include <QGuiApplication>
#include <cmath>
#include <limits>

namespace tv::ModGlobal {

QString UsuarioPuesto() {
    Session& s = session();
    return s.gEquipo->machineName() + QLatin1Char('|') + s.gEquipo->userName();
}

short NumeroConfigurado(const QString& texto) {
    // The default rounding mode rounds halves to even: 2.5 gives 2, 3.5 gives 4.
    const double n = std::nearbyint(val(texto));
    // The bounds are applied before the cast, because converting a double outside the range of
    // short is undefined. "40000" gives 32767.
    return short(qBound(double(std::numeric_limits<short>::min()), n, double(std::numeric_limits<short>::max())));
}

// The caller binds the three values and reads the four columns by position, so their order must
// match ObtieneImpresoraComprobante.
QString SqlImpresoraComprobante() {
    // The station's row sorts before the row of every station; among rows of one kind the first
    // written wins.
    return QStringLiteral("SELECT TOP 1 Impresora, CantCopias, CantLineas, DestinoDefault FROM TA_CONFIG_IMP_CPTE "
                          "WHERE TC = ? AND LETRA = ? AND (USUARIO = ? OR USUARIO IS NULL) "
                          "ORDER BY CASE WHEN USUARIO IS NULL THEN 1 ELSE 0 END, ID");
}

void ObtieneImpresoraComprobante(const QString& TC, const QString& Letra, QString& Impresora, short& CantCopias,
                                 short& CantLineas, QString& DestinoDefault, QString& Usuario) {
    if (Usuario.trimmed().isEmpty()) Usuario = UsuarioPuesto();
    static const QString sql = SqlImpresoraComprobante();
    Session& s = session();
    db::Connection& c = s.gDB->gCnn();
    for (;;) {
        // Errors left by an earlier statement or try would make a good read look failed.
        c.errors().clear();
        auto rs = c.executeBoundKept(sql, {TC, Letra, Usuario}); // once per voucher printed
        if (rs && rs->isOpen() && c.errors().isEmpty()) {
            if (rs->eof()) {
                Impresora.clear();
                CantCopias = 0;
                return;
            }
            const Util& u = *s.gUtil;
            Impresora = u.textOf(rs->value(0)).trimmed();
            CantCopias = NumeroConfigurado(u.textOf(rs->value(1)));
            CantLineas = NumeroConfigurado(u.textOf(rs->value(2)));
            DestinoDefault = u.textOf(rs->value(3)).trimmed();
            return;
        }
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
        // Error 5 stands in when the read failed but the connection recorded nothing.
        const ErrorInfo e = c.errors().isEmpty()
                                ? ErrorInfo::make(5, QStringLiteral("No se pudo leer la configuracion de impresion"))
                                : ErrorInfo::fromDb(c.errors().first());
        // Answer 4 reads again; any other returns with only Usuario possibly changed.
        if (MostrarError(e, QVariant(), QStringLiteral("ObtieneImpresoraComprobante")) != 4) return;
    }
}

} // namespace tv::ModGlobal
