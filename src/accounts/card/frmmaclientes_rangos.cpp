// The account kinds of the code ranges: the range and additional view a code falls in, the view
// type it takes, and the ranges as a condition on the code.
#include "accounts/card/frmmaclientes.h"
#include "common/text/comparar.h"
#include "common/text/helpers.h"
#include "data/cachesesion.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/util.h"

namespace tv {

namespace {
// Does the range of the row hold the code (bounds compared as texts, case ignored)?
bool enRango(const CacheSesion::Fila& f, const QString& cuenta) {
    const QString desde = utilSesion().textOf(f.value(QStringLiteral("CUENTA-DESDE"))).trimmed();
    const QString hasta = utilSesion().textOf(f.value(QStringLiteral("CUENTA-HASTA"))).trimmed();
    const QString c = cuenta.trimmed();
    // Both bounds are inclusive and the order is that of text, not of numbers: "1125" lies between
    // "112" and "1130", but "2" is outside "1" to "10" because "2" sorts after "10".
    return c.compare(desde, Qt::CaseInsensitive) >= 0 && c.compare(hasta, Qt::CaseInsensitive) <= 0;
}
} // namespace

// Looks first for the code's range and the type of that range's view, then falls back on the
// configured account prefixes. Rango, Vista and PideVencimiento may be null. TipoVista is also an
// input: a value the caller brings stays when the ranges give none, and it stops the fallback.
void FrmMaClientes::ObtieneVistaRangoVto(const QString& Cuenta, QString* Rango, QString* Vista, QString& TipoVista,
                                         bool* PideVencimiento) {
    // Ranges and views are small tables kept by the session.
    CacheSesion& cache = *session().gCache;
    // The order matters because the first match wins: with ranges "112" to "1129" and "1125" to
    // "1130", code "1126" takes the one starting at "112".
    const auto& rangos = cache.tabla(QStringLiteral("SELECT * FROM TA_RANGOS_DATOS_ADIC  with(nolock) ORDER BY [CUENTA-DESDE]"));
    if (!rangos.isEmpty()) {
        bool hallado = false;
        QString descripcion, vista;
        bool pide = false;
        for (const auto& f : rangos)
            if (enRango(f, Cuenta)) {
                hallado = true;
                descripcion = utilSesion().textOf(f.value(QStringLiteral("DESCRIPCION"))).trimmed();
                vista = utilSesion().textOf(f.value(QStringLiteral("VISTA"))).trimmed();
                pide = TextoABooleano(utilSesion().textOf(f.value(QStringLiteral("PIDEVENCIMIENTO"))), false);
                break;
            }
        // With ranges defined but none holding the code, these outputs are cleared; with an empty
        // range table they keep the caller's values.
        if (Rango) *Rango = descripcion;
        if (Vista) *Vista = vista;
        if (PideVencimiento) *PideVencimiento = pide;
        if (hallado && vista.isEmpty()) {
            // A range without a view still settles the type: "NN" is not empty, so the prefixes
            // below are not tried.
            TipoVista = QStringLiteral("NN");
        } else {
            for (const auto& f : cache.tabla(QStringLiteral("SELECT NOMBRE, TipoVista FROM TA_VISTAS  with(nolock) ")))
                if (igualTexto(utilSesion().textOf(f.value(QStringLiteral("NOMBRE"))).trimmed(), vista)) {
                    TipoVista = utilSesion().textOf(f.value(QStringLiteral("TIPOVISTA"))).trimmed();
                    break;
                }
        }
    }
    if (!TipoVista.trimmed().isEmpty()) return;
    const char* const titulos[][2] = {{"TituloClientes", "CL"},
                                      {"TituloProveedores", "PR"},
                                      {"TituloBancos", "BC"},
                                      {"TituloBancosDiferido", "BC"},
                                      {"TITULOPERSONAL", "PE"}};
    for (const auto& t : titulos) {
        const QString valor = cfg(QLatin1String(t[0]));
        // An empty prefix would equal the first zero characters of any code and so match every
        // account.
        if (valor.isEmpty() || valor.trimmed().isEmpty()) continue;
        // With a prefix of "112", code "11205" gives "112" and matches. The titles are tried in
        // the order listed, so customers win over a later kind with an overlapping prefix.
        if (Cuenta.left(valor.size()).compare(valor, Qt::CaseInsensitive) == 0) {
            TipoVista = QLatin1String(t[1]);
            return;
        }
    }
}

// The first range found to hold the code decides, and a code in no range is refused. The rows are
// read in no set order, so the answer is well defined only while ranges do not overlap.
bool FrmMaClientes::ValidaRangoVistas(const QString& Cuenta, const QString& Vista) {
    for (const auto& f : session().gCache->tabla(QStringLiteral("SELECT * FROM TA_RANGOS_DATOS_ADIC with(nolock) ")))
        if (enRango(f, Cuenta))
            return igualTexto(Vista.trimmed(), utilSesion().textOf(f.value(QStringLiteral("VISTA"))).trimmed());
    return false;
}

// Joins one bracketed condition per range with OR. The whole has no outer brackets, so a caller
// combining it with AND must add them; with no ranges the result is empty and cannot stand as a
// condition.
QString FrmMaClientes::Rangos_Adicionales() {
    QString r;
    for (const auto& f :
         session().gCache->tabla(QStringLiteral("SELECT * FROM TA_RANGOS_DATOS_ADIC with(nolock) ORDER BY DESCRIPCION"))) {
        if (!r.isEmpty()) r += QStringLiteral(" OR ");
        r += QStringLiteral(" (TRIM(CODIGO)>= ") +
             DB_Dll::SQLValue(utilSesion().textOf(f.value(QStringLiteral("CUENTA-DESDE"))).trimmed()) +
             QStringLiteral(" AND TRIM(CODIGO)<= ") +
             DB_Dll::SQLValue(utilSesion().textOf(f.value(QStringLiteral("CUENTA-HASTA"))).trimmed()) + QStringLiteral(") ");
    }
    return r;
}

} // namespace tv
