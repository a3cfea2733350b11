#pragma once
// The session: the values the program keeps for the whole run (the main and secondary database
// objects, the logged-in user, the station, the shared outside components). One object, reached
// through tv::session(); tests install a fresh one with tv::installSession().
#include "data/cachesesion.h"
#include "data/db_dll.h"
#include "platform/util.h"
#include "platform/machineinfo.h"
#include "platform/ini.h"
#include <QString>
#include <QVariant>
#include <QHash>
#include <QStringList>
#include <memory>

namespace tv {

// A member created the first time it is used.
template <class T>
class OnFirstUse {
public:
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }
    T& get() const {
        if (!m_p) m_p = std::make_unique<T>();
        return *m_p;
    }
    bool created() const { return m_p != nullptr; }
    void reset() { m_p.reset(); }
    // The object handed over (still open, if it was); the next use makes a fresh one.
    std::unique_ptr<T> take() { return std::move(m_p); }
private:
    mutable std::unique_ptr<T> m_p;
};

class Session {
public:
    // Database objects.
    OnFirstUse<DB_Dll> gDB;             // the company database
    OnFirstUse<DB_Dll> gDBEstadisticas; // the statistics database
    OnFirstUse<DB_Dll> gDBSAT;
    OnFirstUse<DB_Dll> gDBPuntoVenta;
    OnFirstUse<DB_Dll> gDBEmpresasGrupo; // the group companies' databases

    // The session's user, station and parameters.
    QString gUsuarioLogeado;
    QString gPasswordUsuario; // "* *": the password stored for the user in TA_USUARIOS
    QString gCaja;
    QString gParametroAdicional;
    QString gClavePuesto;
    int gTimeOut = 45;         // command time-out of the main connection, seconds
    QString gConexionReportes; // holds a password: never written to a log
    int gEstiloBarras = 1;
    QVariant gModoClientes; // Boolean; stays unassigned (invalid) for an unknown mode

    // Settings, users and small code tables read once per session.
    OnFirstUse<CacheSesion> gCache;

    // Outside components.
    OnFirstUse<Util> gUtil;
    OnFirstUse<MachineInfo> gEquipo;
    OnFirstUse<IniReader> gIni;

    // Start-up settings (loaded by the configuration store)
    bool gConfidencialidad = false; // "SS_CONFIDENCIALIDAD" of group "DATOS" is "SI"
    QString gTablaConfiguracion;    // the configuration table; blank = "TA_CONFIGURACION"
    bool gMostrarStockEnConsultas = false;
    QString gTituloClientes;    // ledger title of the customers
    QString gTituloProveedores; // ledger title of the suppliers
    QString gArchivoDocTareas;
    bool gExigeClaveConsultaLike = false;
    bool gUsaConsultaLike = false; // look-ups search the typed words anywhere, not at the start
    QString gCantidadDecimales;    // "CantidadDecimales" as read (one blank when missing)
    bool gUsaMultiplesMonedas = false;
    bool gUsaFacturaProforma = false;
    bool gUsaCCosto = false;
    bool gUsaStockUDKG = false;
    QString gUnidadNegocio; // the user's business unit, "   1" by default
    QString gClasesPrecioUsuario;
    QString gUnidadMedidaM3, gUnidadMedidaBL, gUnidadMedidaKG;
    int gPeriodo = 0;
    bool gRazonSocialPorUneg = false;
    bool gValidaCodigoBarra = false;
    long gColorFondo = 0xFFFFFF; // focused text box background (red + 256 green + 65536 blue)
    long gColorLetra = 0;        // focused text box text colour
    bool gModuloOrdenTrabajo = false;
    bool gVModificaCPrecio = false, gCModificaCPrecio = false;
    bool gMaderera = false;
    QString gMadTiras, gMadP2, gMadML, gMadM2, gMadHojas, gMadMLP2, gMadM2P2, gMadMLM2;
    QString gCuentaCtroDist;
    double gMaxDto = 0, gMaxDtoProforma = 0;
    bool gPideClaveStockNeg = false, gPideClaveMarkUpBase = false, gPideClaveLimiteCredito = false;
    bool gBloqueoActivo = false;
    bool gUtilizarFechaDia = false; // FechaServidor falls back to "FECHAOPERHASTA"
    bool gAsignaLoteIng = false, gAsignaLoteIngOP = false;
    short gCondIvaEmpresa = 0; // the company's VAT condition code
    QString gCondIvaEmpresaTexto;
    QString gTopDefault;
    bool gCacheCfgPrecargada = false; // the configuration cache (active only in sales programs)
    std::unique_ptr<QHash<QString, QStringList>> gCacheCfg;
    // Chart-of-accounts levels (module ast): digits of each level and where each ends in a code.
    short gDigitosCapitulo = 0, gDigitosSubCapitulo = 0, gDigitosRubro = 0, gDigitosSubRubro = 0, gDigitosCuenta = 0,
          gDigitosSubCuenta = 0;
    short gFinCapitulo = 0, gFinSubCapitulo = 0, gFinRubro = 0, gFinSubRubro = 0, gFinCuenta = 0, gFinSubCuenta = 0;
    // End of start-up settings
};

// The current session, created on first use.
Session& session();
// The session's utility object and company database (and its connection), the members nearly
// every window reaches.
inline Util& utilSesion() { return *session().gUtil; }
inline DB_Dll& bdSesion() { return *session().gDB; }
inline db::Connection& cnnSesion() { return session().gDB->gCnn(); }
// Replaces the current session (a fresh one when none is given); returns the previous one.
std::unique_ptr<Session> installSession(std::unique_ptr<Session> s = nullptr);

} // namespace tv
