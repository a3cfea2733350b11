#include "startup/verificaconexion.h"
#include "startup/accesslog.h"
#include "startup/frmacceso.h"
#include "startup/frmreconectar.h"
#include "data/programa.h"
#include "data/session.h"
#include "startup/sessiontext.h"
#include "startup/validausuario.h"
#include "common/store/acciones.h"
#include "common/store/config.h"
#include "common/windows/dll_display.h"
#include "common/windows/esperabanner.h"
#include "common/store/mostrarerror.h"
#include "common/store/settings.h"
#include "common/text/texto.h"
#include "data/schema.h"
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <optional>
#include <utility>

namespace tv {

namespace {

const char* const kBaseEstadisticas = "QX_FERNOLVAPUMI";
constexpr int kIntentosAcceso = 3;

std::function<void()>& preparacionMientrasVerifica() {
    static std::function<void()> preparacion;
    return preparacion;
}

std::function<void()>& antesDeLaVentana() {
    static std::function<void()> antes;
    return antes;
}

[[noreturn]] void terminar(int estado) {
    gCartel().CartelCerrar();
    endProgram(estado);
}

void mostrarCartel(const QString& l1, const QString& l2 = QString(), const QString& l3 = QString()) {
    bool cancelado = false;
    gCartel().CartelMostrar(cancelado, l1, l2, l3);
}

// Opens the main connection on the server and database given and readies it: statistics
// connection, time-out and the suite's tables (a new database gets them on first use).
void abrirConexionPrincipal(const QString& servidor, const QString& base, const QString& usuario, QString& ConnString,
                            int lCursor) {
    Session& s = session();
    DB_Dll& db = *s.gDB;
    const DbLogin login = DbLogin::forDatabase(base);
    db.gUsuario = login.usuario;
    db.gUserPassWord = login.password;
    db.gDBName = base;
    db.gServidor = ObtieneIP(servidor);
    mostrarCartel(QStringLiteral("Conectando Base de Datos"), base, QStringLiteral("Espere por favor"));
    db.gLecturasAparte = true;
    // A session begun ahead (on PostgreSQL) is still being made here: its server process starts,
    // loads the collation and warms the settings table, which takes longer than making the list's
    // controls (they need neither the database nor the login). They are made meanwhile, and the
    // schema's digest beside them, instead of once the session is there.
    const bool preparar = preparacionMientrasVerifica() && db.gCnn().backend() == db::Backend::PostgreSQL;
    if (preparar) db::conHuellaEsquemaAlLado(preparacionMientrasVerifica());
    // Administrator rights belong to the user validated below, not to the name the session
    // text (or the dialog) brought: the opening does not read them (a table list and a read of
    // the user's row that were thrown away at once).
    db.OpenServerADODB(servidor.trimmed().isEmpty() || usuario.trimmed().isEmpty(), lCursor, ConnString, false, true);
    db.gLecturasAparte = false;
    if (!db.gOpenFlag) terminar(kFinSinConexion);
    db.gEsAdmin = false;
    if (!db.gDBName.trimmed().isEmpty()) db.gCnn().defaultDatabase = db.gDBName;

    mostrarCartel(QStringLiteral("Verificando Base de Datos"), db.gDBName, QStringLiteral("Espere por favor"));
    // A session not begun ahead (the dialog asked for the server) is PostgreSQL only once open.
    if (!preparar && preparacionMientrasVerifica() && db.gCnn().backend() == db::Backend::PostgreSQL)
        db::conHuellaEsquemaAlLado(preparacionMientrasVerifica());
    QString error;
    if (!db::ensureSuiteSchema(db.gCnn(), &error))
        MostrarError(ErrorInfo::make(0x80004005u, error, nombreEjecutable()), vbOKOnly | vbCritical,
                     QStringLiteral("VerificaConexion"));

    VerificaConexionTV();
    db.gCnn().commandTimeout = s.gTimeOut;
}

// Whether the main connection, on PostgreSQL, finds no database of that name on its server
// (the statistics database lives on the same one). A connection attempt to a missing database
// costs the server a whole session's start before it answers no; this costs one short read.
// False when it cannot tell: the attempt is made as always.
bool baseAusenteEnElServidor(DB_Dll& db, const QString& base) {
    if (!db.gOpenFlag || db.gCnn().backend() != db::Backend::PostgreSQL) return false;
    db::Connection& c = db.gCnn();
    auto rs = c.executeSingle(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = $1"), {base}, false);
    const bool ausente = rs && rs->isOpen() && !rs->eof() && c.errors().isEmpty() && rs->value(0).toLongLong() == 0;
    c.errors().clear();
    return ausente;
}

} // namespace

void setAntesDeLaPrimeraVentana(std::function<void()> antes) { antesDeLaVentana() = std::move(antes); }

void antesDeLaPrimeraVentana() {
    if (const std::function<void()> antes = std::exchange(antesDeLaVentana(), {})) antes();
}

void setPreparacionMientrasVerifica(std::function<void()> preparacion) {
    preparacionMientrasVerifica() = std::move(preparacion);
}

QString lineaDeComandos() {
    if (!QCoreApplication::instance()) return {};
    return QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
}

void VerificaConexionTV() {
    Session& s = session();
    s.gTimeOut = 45;
    DB_Dll& tv = *s.gDBEstadisticas;
    DB_Dll& db = *s.gDB;
    if (tv.gOpenFlag) tv.gCnn().close();
    tv.gProveedor = DB_Dll::pSQLOLEDB();
    tv.gServidor = db.gServidor;
    tv.gDBName = QString::fromLatin1(kBaseEstadisticas);
    const DbLogin login = DbLogin::forDatabase(tv.gDBName);
    tv.gUsuario = login.usuario;
    tv.gUserPassWord = login.password;
    // A statistics database that is not there simply fails to open (it is never made here).
    if (baseAusenteEnElServidor(db, tv.gDBName)) tv.NoEstaEnElServidor();
    else tv.OpenServerADODB(false, 3, QString(), true, false);
    if (tv.gOpenFlag) {
        tv.gCnn().defaultDatabase = tv.gDBName;
        s.gTimeOut = int(texto::ValEntero(CfgTV(QStringLiteral("TimeOut"))));
        if (s.gTimeOut == 0) GrabaCfgTV(QStringLiteral("TimeOut"), s.gTimeOut, QString(), false, QStringLiteral("BaseDeDatos"));
    }
    if (s.gTimeOut == 0) s.gTimeOut = 45;
}

void VerificaConexion() {
    QString texto, conexion;
    VerificaConexion(false, texto, conexion, 3);
}

void VerificaConexion(bool /*Flag*/, QString& Texto, QString& ConnString, int lCursor) {
    Session& s = session();
    DB_Dll& db = *s.gDB;
    frmAcceso::instalarEnDB_Dll();
    FrmReconectar::instalarEnDB_Dll();
    instalarEsperaEnBanner();

    // The session text's items, read before the banner: a start on PostgreSQL begins making its
    // main connection (and the reads beside it) while the banner and the settings below are
    // made, and the opening at step 10 takes it over. The mode the first window's side reads go
    // by is the session's already (the other items are set at step 8).
    const QString parametros = Texto.isEmpty() ? lineaDeComandos() : Texto;
    std::optional<TextoSesion> sesion;
    if (!db.gOpenFlag) {
        sesion = leerTextoSesion(parametros);
        s.gParametroAdicional = sesion->parametroAdicional;
        if (!sesion->usuario.trimmed().isEmpty()) db.abrirAntes(sesion->servidor, sesion->dbName);
    }
    antesDeLaPrimeraVentana();

    // 1-3. Banner, program folder, colours.
    gCartel().CartelInicio(QStringLiteral("Conectando Base de Datos"), 0);
    mostrarCartel(QStringLiteral("Iniciando Aplicacion"), nombreEjecutable(), QStringLiteral("Espere por favor"));
    const QString carpeta = carpetaPrograma();
    s.gColorLetra = 0;
    s.gColorFondo = 0xFFFFFF;

    // 4-6. Session text (above), station key, toolbar style of the station.
    s.gClavePuesto = s.gEquipo->machineName().toUpper() + QLatin1Char('|') + s.gEquipo->userName().toUpper();
    if (s.gClavePuesto.trimmed().size() > 50) s.gClavePuesto = s.gClavePuesto.trimmed().left(50);
    s.gEstiloBarras = int(val(
        s.gIni->readValue(QStringLiteral("ZK412qm.INI"), s.gClavePuesto, QStringLiteral("FlatToolbars"), QStringLiteral("1"))));

    if (!db.gOpenFlag) {
        // 8. The items of the session text.
        const TextoSesion& ts = *sesion;
        if (!ts.sinSeparador.isEmpty()) gCartel().CartelCerrar();
        s.gParametroAdicional = ts.parametroAdicional;
        s.gUsuarioLogeado = ts.usuarioLogeado;
        if (ts.hayPassword) s.gPasswordUsuario = ts.passwordSesion();
        s.gCaja = ts.caja;

        // 9. A server marked "#" is an Oracle server.
        QString servidor = ts.servidor.trimmed();
        if (servidor.startsWith(QLatin1Char('#'))) {
            servidor = servidor.mid(1);
            if (ConnString.isEmpty())
                ConnString = db::conntext::item(QStringLiteral("Provider"), QStringLiteral("OraOLEDB.Oracle.1")) +
                             db::conntext::item(QStringLiteral("Data Source"), ts.dbName) +
                             db::conntext::item(QStringLiteral("User Id"), ts.usuario) +
                             db::conntext::item(QStringLiteral("Password"), ts.password);
        }
        // 10-12. The main connection.
        abrirConexionPrincipal(servidor, ts.dbName, ts.usuario, ConnString, lCursor);
    }

    // From here on the steps run again on every call, and again after the operator names another
    // database in the connection dialog. The attempts of the dialog are counted over the whole
    // start-up: naming another server or database does not start a new series.
    int intentos = 0;
    bool claveDelAlmacen = false; // the session hands over the password stored in TA_USUARIOS
    for (;;) {
        // 13. Set-up that needs the database name, and the start-up settings.
        if (!db.gDBName.isEmpty()) {
            s.gConexionReportes = QStringLiteral("DSN=") + db::conntext::quote(db.gDBName) + QStringLiteral("; UID=") +
                                  db::conntext::quote(db.gUsuario) + QStringLiteral("; PWD=") +
                                  db::conntext::quote(db.gUserPassWord);
            db.gCnn().defaultDatabase = db.gDBName;
            // The consult service and its mask file (created with the default records when
            // missing; a file that cannot be written leaves start-up going on).
            Lib_ClsCons3& consulta = gConsulta();
            consulta.gConnString = db.gConnString;
            consulta.gUsarMascarasConsultas = true;
            consulta.gRutaMascaraConsultas = RutaMascaraConsultas();
            if (!QFileInfo::exists(consulta.gRutaMascaraConsultas)) CrearConsultasDefault();
            mostrarCartel(QStringLiteral("Cargando Configuracion"), db.gDBName, QStringLiteral("Espere por favor"));
            CfgMasUsadas(carpeta);
        }
        // 14. The marker "* *": the password stored for the user. Stored passwords are one-way
        // hashes, so it is not read back: the login below takes the stored one as given when the
        // user's row holds a password in a form this program reads; otherwise the marker matches
        // no password. The login reads that row itself (the name is the table's key), so the
        // row is not read here first. A name handed over with blanks in front names no row (codes
        // keep leading blanks) while the login looks the name up trimmed: that one stays refused.
        if (s.gPasswordUsuario.compare(marcaPasswordGuardada(), Qt::CaseInsensitive) == 0) {
            const QString& nombre = s.gUsuarioLogeado;
            claveDelAlmacen = nombre.trimmed().isEmpty() || !nombre.front().isSpace();
        }
        // 15. Login.
        mostrarCartel(QStringLiteral("Validando Usuario"), s.gUsuarioLogeado, QStringLiteral("Espere por favor"));
        if (UsuarioValido(s.gUsuarioLogeado, s.gPasswordUsuario, claveDelAlmacen)) break;

        // 16. Failed login: the connection dialog, within the attempts left.
        gCartel().CartelCerrar();
        MsgBox(QStringLiteral("El usuario o clave en la base de datos es incorrecto!") + QStringLiteral("\r\n") +
                   QStringLiteral("Intentelo nuevamente"),
               vbOKOnly | vbCritical, QStringLiteral("Atencion!"));
        bool valido = false, reconectar = false;
        while (intentos < kIntentosAcceso) {
            ++intentos;
            frmAcceso dlg;
            // The marker of a stored password is never put on the screen.
            const bool marca = s.gPasswordUsuario.compare(marcaPasswordGuardada(), Qt::CaseInsensitive) == 0;
            dlg.cargar(db.gDBName, db.gServidor, s.gUsuarioLogeado, claveDelAlmacen || marca ? QString() : s.gPasswordUsuario);
            claveDelAlmacen = false;
            dlg.exec();
            if (!dlg.Aceptar) terminar(kFinAccesoCancelado);
            // "Conectar" has put the dialog's user and password into the session.
            if (!UsuarioValido(s.gUsuarioLogeado, s.gPasswordUsuario)) {
                MsgBox(QStringLiteral("Usuario o Clave incorrecta"), vbInformation, QStringLiteral("Atencion"));
                RegistrarAccionCpte(QString(), QString(), QStringLiteral("0"), true, false, false,
                                    QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
                continue;
            }
            valido = true;
            const QString base = dlg.TxtDbName->text();
            const QString servidor = dlg.servidor();
            if (base.compare(db.gDBName, Qt::CaseInsensitive) != 0 || servidor.compare(db.gServidor, Qt::CaseInsensitive) != 0) {
                // Another database or server: connect to it and go through the login there.
                reconectar = true;
                gCartel().CartelInicio(QStringLiteral("Conectando Base de Datos"), 0);
                QString sinTexto;
                abrirConexionPrincipal(servidor, base, s.gUsuarioLogeado, sinTexto, lCursor);
            }
            break;
        }
        if (reconectar) continue;
        if (valido) break;
        MsgBox(QStringLiteral("Demasiados intentos para iniciar sesion!") + QStringLiteral("\r\n") +
                   QStringLiteral("Comuniquese con el administrador de sistemas"),
               vbCritical, QStringLiteral("Atencion!"));
        terminar(kFinIntentosAgotados);
    }

    // 17-18. The access row, and the banner goes.
    RegistraIngresoTarea(QString());
    gCartel().CartelCerrar();
}

} // namespace tv
