/*
 * Gathers the issuing company's fiscal data in two layers. The business unit's row and its own
 * settings come first, and then every field still empty, except the point of sale PDV, is filled
 * from the company-wide settings in the session cache. The resulting VAT condition is left in the
 * session as text and, when it converts, as a number.
 */
#include "common/business/fiscal.h"
#include "common/store/config.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include <cmath>

namespace tv {

// A decimal comma is read as a point, and a fraction is rounded rather than refused, ties going to
// the even number: "2,5" gives 2 and "3,5" gives 4. valor may be null when only the test matters.
bool enteroDeTexto(const QString& texto, int* valor) {
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d < -32768.5 || d > 32767.5) return false;
    if (valor) *valor = int(std::nearbyint(d));
    return true;
}

bool DatosEmpresaUnidad(const QString& Unidad, QString& RazonSocial, QString& Cuit, QString& InicioActividades,
                        QString& IngresosBrutos, QString& CondicionIva, QString& PDV, QString& Domicilio) {
    Session& s = session();
    const Util& u = *s.gUtil;
    if (!Unidad.isEmpty()) {
        DB_Dll& db = *s.gDB;
        db::Recordset rs;
        const QString codigo = u.fitTo(Unidad, 4);
        // A voucher print asks for its unit on every voucher: the code bound into one statement
        // whose plan the session keeps, compared blanks aside as the table look-up compares.
        db::Connection& c = db.gCnn();
        // The failure test below takes any entry in this list as a failed read, so an error left
        // by an earlier statement would send a good read to the slower look-up.
        c.errors().clear();
        std::unique_ptr<db::Recordset> leida = c.executeBoundKept(
            QStringLiteral("SELECT TOP 1 razon_social, Cuit, PDV FROM v_ta_unidadNegocio WHERE LTRIM(RTRIM(codigo)) = ?"),
            {codigo.trimmed()});
        const bool fallo = !leida || !leida->isOpen() || !c.errors().isEmpty();
        // Dropping the failed result makes fila below refer to rs, the recordset that the table
        // look-up fills.
        if (fallo) leida.reset();
        // A failed read is looked up again by the table look-up, whose box offers Retry and Ignore.
        const bool hallada = fallo ? db.ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), codigo, QStringLiteral("codigo"), &rs,
                                                      8, QString(), true)
                                   : !leida->eof();
        const db::Recordset& fila = leida ? *leida : rs;
        if (hallada) {
            RazonSocial = u.textOf(fila.value(QStringLiteral("razon_social")));
            Cuit = u.textOf(fila.value(QStringLiteral("Cuit")));
            // The setting names carry the unit as passed, only trimmed, not the fitted code used
            // for the row.
            const QString un = Unidad.trimmed();
            if (!Cuit.isEmpty()) {
                // The unit's four settings in one read.
                const QStringList v = CfgVarias({QStringLiteral("INICIO_ACTIVIDADES_UN_") + un,
                                                 QStringLiteral("INGRESOS_BRUTOS_UN_") + un,
                                                 QStringLiteral("CONDICIONIVA_UN_") + un, QStringLiteral("DOMICILIO_UN_") + un});
                // The indexes follow the order of the names requested above. Trimming turns a
                // blank setting into an empty text, which the company-wide value then replaces.
                InicioActividades = v.value(0).trimmed();
                IngresosBrutos = v.value(1).trimmed();
                CondicionIva = v.value(2).trimmed();
                Domicilio = v.value(3).trimmed();
            } else {
                // A unit without a CUIT issues under the company's identity: clearing the other
                // fields too keeps the unit's name from being paired with the company's CUIT. PDV
                // is still taken from the unit.
                RazonSocial.clear();
                InicioActividades.clear();
                IngresosBrutos.clear();
                CondicionIva.clear();
                Domicilio.clear();
            }
            PDV = u.textOf(fila.value(QStringLiteral("PDV"))).trimmed();
        }
        db.CierraRecordset(rs);
    }
    // The company-wide values from the session's settings cache: a voucher print asks for them
    // on every voucher.
    CacheSesion& c = *s.gCache;
    if (RazonSocial.isEmpty()) RazonSocial = c.cfg(QStringLiteral("NOMBRE"));
    if (Cuit.isEmpty()) Cuit = c.cfg(QStringLiteral("cuit"));
    if (CondicionIva.isEmpty()) CondicionIva = c.cfg(QStringLiteral("CONDIVAEMPRESA"));
    if (InicioActividades.isEmpty()) InicioActividades = c.cfg(QStringLiteral("INICIOACTIVIDADES")).trimmed();
    if (IngresosBrutos.isEmpty()) IngresosBrutos = c.cfg(QStringLiteral("NROINGRESOSBRUTOS")).trimmed();
    if (Domicilio.isEmpty())
        Domicilio = c.cfg(QStringLiteral("CALLE")) + QLatin1Char(' ') + c.cfg(QStringLiteral("NUMERO")) + QStringLiteral("  ") +
                    c.cfg(QStringLiteral("PISO")) + QLatin1Char(' ') + c.cfg(QStringLiteral("Departamento"));
    // The text is stored before the conversion, so when that fails the session holds the new text
    // beside the previous number.
    s.gCondIvaEmpresaTexto = CondicionIva;
    int condicion = 0;
    if (!enteroDeTexto(CondicionIva, &condicion)) return false;
    s.gCondIvaEmpresa = short(condicion);
    return true;
}

} // namespace tv
