#include "accounts/propagation/conexionremota.h"
#include "accounts/propagation/claveguardada_p.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "data/session.h"
#include "data/sessiontext.h"
#include "platform/db/errors.h"
#include "platform/msgbox.h"
#include <QCoreApplication>

namespace tv {

namespace {

const QString kRutina = QStringLiteral("Conexion Base Remota");

// One statement on the main connection. A failure goes to the reporter: Retry runs it again,
// Cancel gives false; an operation on a closed object passes without a word.
bool ejecutarPrincipal(const QString& sql, const QVariantList& valores) {
    db::Connection& c = session().gDB->gCnn();
    for (;;) {
        c.errors().clear();
        c.executeBound(sql, valores);
        if (c.errors().isEmpty()) return true;
        const ErrorInfo e = ErrorInfo::fromDb(c.errors().first());
        if (e.number == static_cast<std::int32_t>(db::adoerr::ObjectClosed)) return true;
        if (MostrarError(e, vbRetryCancel, kRutina) == vbRetry) continue;
        return false;
    }
}

// One attempt on the point-of-sale object: false when it did not open (nothing shown). A point of
// sale's connection serves the replication's few rows at a time (pocasFilas), the statistics
// server's its reports.
bool abrir(const QString& servidor, const QString& base, const QString& usuario, const QString& clave, bool pocasFilas) {
    DB_Dll& pv = *session().gDBPuntoVenta;
    pv.gCnn().fewRowsAtATime = pocasFilas;
    pv.gProveedor = DB_Dll::pSQLOLEDB();
    pv.gServidor = ObtieneIP(servidor.trimmed());
    pv.gDBName = base.trimmed();
    pv.gUsuario = usuario.trimmed();
    pv.gUserPassWord = clave.trimmed();
    // Other handlers may run here: the attempt can take up to the connect time-out.
    QCoreApplication::processEvents();
    // A point of sale is not asked for its users: the check would cost a statement and, without
    // messages, grants the same.
    pv.OpenServerADODB(false, 3, QString(), false, false);
    if (!pv.gOpenFlag) return false;
    pv.gCnn().defaultDatabase = pv.gDBName;
    pv.gCnn().commandTimeout = 360;
    return true;
}

// The remote statistics server: the first set of settings, then the fallback set, each as stored.
// A set without a server or a database is not tried. The deployment may name old host names that
// "grServer" still holds and the address that replaces them (stored back), and a host for a
// fallback set that names none (suite INI, section "Estadisticas").
bool estadisticas() {
    Session& s = session();
    const QString ini = QStringLiteral("ZK412qm.INI"), seccion = QStringLiteral("Estadisticas");
    for (const QString& sufijo : {QString(), QStringLiteral("1")}) {
        QString servidor = CfgTV(QStringLiteral("grServer") + sufijo).trimmed();
        if (sufijo.isEmpty()) {
            const QString nuevo = s.gIni->readValue(ini, seccion, QStringLiteral("ServidorNuevo")).trimmed();
            const QStringList viejos = s.gIni->readValue(ini, seccion, QStringLiteral("ServidoresAnteriores"))
                                           .split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString& v : viejos)
                if (!nuevo.isEmpty() && servidor.compare(v.trimmed(), Qt::CaseInsensitive) == 0) {
                    servidor = nuevo;
                    GrabaCfgTV(QStringLiteral("grServer"), servidor);
                    break;
                }
        } else if (servidor.isEmpty()) {
            servidor = s.gIni->readValue(ini, seccion, QStringLiteral("ServidorAlternativo")).trimmed();
        }
        const QString base = CfgTV(QStringLiteral("grdbname") + sufijo).trimmed();
        const QString usuario = CfgTV(QStringLiteral("gruser") + sufijo).trimmed();
        QString clave;
        if (!claveGuardada(CfgTV(QStringLiteral("grpass") + sufijo).trimmed(), QStringLiteral("TA_CONFIGURACION/grpass") + sufijo,
                           kRutina, &clave))
            continue;
        if (servidor.isEmpty() || base.isEmpty()) continue;
        s.gDBPuntoVenta->gCnn().commandTimeout = s.gTimeOut;
        if (abrir(servidor, base, usuario, clave, false)) return true;
    }
    return false;
}

} // namespace

QStringList PendientesPrograma(const QString& programa) {
    // The suite's programs whose data a point of sale keeps a copy of.
    static const struct {
        const char* programa;
        const char* columnas;
    } tabla[] = {
        {"TABLAS", "PEND_TABLAS"},
        {"VENDEDORES", "PEND_TABLAS"},
        {"ARTICULOS", "PEND_ARTICULOS,PEND_PRECIOS"},
        {"ARTICULOSNEW", "PEND_ARTICULOS,PEND_PRECIOS"},
        {"PLANILLAARTICULOS", "PEND_ARTICULOS,PEND_PRECIOS"},
        {"PLANILLAPRECIOS", "PEND_ARTICULOS,PEND_PRECIOS"},
    };
    for (const auto& f : tabla)
        if (programa.trimmed().compare(QLatin1String(f.programa), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(f.columnas).split(QLatin1Char(','));
    return {};
}

bool ConexionBaseRemota(const QString& Servidor, const QString& BaseDeDatos, const QString& Usuario, const QString& Password,
                        const QString& Codigo, const QString& Puerto, bool) {
    if (Puerto.trimmed().compare(QLatin1String("3306"), Qt::CaseInsensitive) == 0) return false;
    Session& s = session();
    DB_Dll& pv = *s.gDBPuntoVenta;
    if (pv.gOpenFlag) pv.gCnn().close(); // the caller may have closed it already
    pv.gOpenFlag = false;
    if (Servidor.isEmpty()) return estadisticas();

    // The point of sale's database logs in as the main one would; a login of its own when named.
    QString usuario = Usuario.trimmed(), clave = Password;
    if (usuario.isEmpty() || usuario.compare(BaseDeDatos.trimmed(), Qt::CaseInsensitive) == 0) {
        const DbLogin login = DbLogin::forDatabase(BaseDeDatos.trimmed());
        usuario = login.usuario;
        clave = login.password;
    }
    const bool abierta = abrir(Servidor, BaseDeDatos, usuario, clave, true);
    if (Codigo.isEmpty()) return abierta;
    const QString codigo = s.gUtil->fitTo(Codigo.trimmed(), 4);
    if (abierta) return ejecutarPrincipal(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = ?"), {codigo});
    MarcarPuntoVentaInalcanzable(Codigo);
    return false;
}

void MarcarPuntoVentaInalcanzable(const QString& Codigo) {
    const QString codigo = session().gUtil->fitTo(Codigo.trimmed(), 4);
    // The point now owes the suite's whole resync: the flags raised below are no longer the owed
    // rows' to lower once those are sent (cleared first, so that a failure here leaves them down).
    ejecutarPrincipal(QStringLiteral("DELETE FROM TV_TPV_PENDIENTES_PROPIOS WHERE TPV = ?"), {codigo});
    // When it was found out, by the server's clock, and what now waits for it.
    QString sql = QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = GETDATE()");
    for (const char* c : {"PEND_CLIENTES", "PEND_PROVEEDORES"}) sql += QStringLiteral(", %1 = 1").arg(QLatin1String(c));
    ejecutarPrincipal(sql + QStringLiteral(" WHERE CODIGO = ?"), {codigo});
}

} // namespace tv
