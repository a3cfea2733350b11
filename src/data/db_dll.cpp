#include "data/db_dll.h"
#include "data/rolconsulta.h"
#include "platform/machineinfo.h"
#include "data/oracle.h"
#include "data/schema.h"
#include "data/restricted_views.h"
#include "data/session.h"
#include "data/sessiontext.h"
#include "platform/db/errors.h"
#include "platform/db/dialect_tokens.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>

namespace tv {

namespace {
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;
const QString kCrLf = QStringLiteral("\r\n");

DB_Dll::LoginDialog& loginDialogHook() {
    static DB_Dll::LoginDialog hook;
    return hook;
}

DB_Dll::ReconnectWindowFactory& reconnectWindowHook() {
    static DB_Dll::ReconnectWindowFactory hook;
    return hook;
}

// Without a window nobody can answer: the attempts simply wait between them.
class SilentReconnectWindow : public ReconnectWindow {
public:
    void startCycle(const QString&) override {}
    void showAttempt(int, bool) override {}
    void wait(int ms) override {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    bool cancelled() const override { return false; }
    bool retryRequested() const override { return false; }
    void finish() override {}
};

QString programName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

// Passwords never reach the log or a box: "Pwd=..." and "Password=..." items are masked, a quoted
// value (which may hold ';') as a whole.
QString withoutPasswords(QString text) {
    static const QRegularExpression re(
        QStringLiteral("\\b(pwd|password)(\\s*=)(\\s*\"(?:[^\"]|\"\")*(?:\"|$)|\\s*'(?:[^']|'')*(?:'|$)|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    return text.replace(re, QStringLiteral("\\1\\2***"));
}
// Whether a connection text names that item (read as the connection reads it: a value that
// merely holds the words does not count).
bool hasItem(const QString& text, const QString& key) {
    for (const auto& kv : db::conntext::items(text))
        if (kv.first.compare(key, CI) == 0) return true;
    return false;
}
} // namespace

// ---- login ------------------------------------------------------------------------------------

DbLogin DbLogin::forDatabase(const QString& dbName, bool avisar) {
    DbLogin l{dbName, dbName};
    const QByteArray user = qgetenv("TV_DB_USER");
    const QByteArray password = qgetenv("TV_DB_PASSWORD");
    if (!user.isEmpty()) {
        l.usuario = QString::fromLocal8Bit(user);
    } else {
        const QString u = session().gIni->readValue(QStringLiteral("ZK412qm.INI"), QStringLiteral("BaseDeDatos"),
                                                    QStringLiteral("Usuario"));
        if (!u.isEmpty()) l.usuario = u;
    }
    if (!password.isEmpty()) {
        l.password = QString::fromLocal8Bit(password);
    } else {
        const QString p = session().gIni->readValue(QStringLiteral("ZK412qm.INI"), QStringLiteral("BaseDeDatos"),
                                                    QStringLiteral("Password"));
        if (!p.isEmpty()) {
            // A password that cannot be read (no company key on this workstation, another key) is
            // said plainly: the login would otherwise fail for no reason the operator can see.
            QString error;
            const QString claro = session().gUtil->decipher(p, QString::fromLatin1(kCampoPasswordIni), &error);
            if (claro.isNull() && avisar)
                MsgBox(QStringLiteral("No se puede leer la clave de la base de datos de ZK412qm.INI.\r\n") + error,
                       vbOKOnly | vbCritical, QStringLiteral("Aviso al operador"));
            else if (!claro.isNull()) l.password = claro;
        }
    }
    return l;
}

// ---- object -----------------------------------------------------------------------------------

DB_Dll::DB_Dll() = default;
DB_Dll::~DB_Dll() = default;

db::Connection& DB_Dll::gCnn() {
    if (!m_cnn) m_cnn = std::make_unique<db::Connection>();
    return *m_cnn;
}

Util& DB_Dll::util() {
    if (!m_util) m_util = std::make_unique<Util>();
    return *m_util;
}

void DB_Dll::setLoginDialog(LoginDialog dialog) { loginDialogHook() = std::move(dialog); }

namespace {
DB_Dll::LecturasAlAbrir& lecturasAlAbrir() {
    static DB_Dll::LecturasAlAbrir hook;
    return hook;
}
} // namespace

void DB_Dll::setLecturasAlAbrir(LecturasAlAbrir lecturas) { lecturasAlAbrir() = std::move(lecturas); }

void DB_Dll::setReconnectWindow(ReconnectWindowFactory factory) { reconnectWindowHook() = std::move(factory); }

ErrorInfo DB_Dll::lastError(db::Connection& c, std::uint32_t fallback, const QString& text) const {
    if (!c.errors().isEmpty()) return ErrorInfo::fromDb(c.errors().first());
    return ErrorInfo::make(fallback, text, QStringLiteral("cliepro"));
}

bool DB_Dll::conexionPerdida() {
    db::Connection& c = gCnn();
    // One this session never reached was not lost: there is nothing to reconnect to.
    if (!m_abiertaEnLaSesion || c.errors().isEmpty()) return false;
    const db::Error& e = c.errors().first();
    // A connection left closed by a failed reconnection is as lost as one the server dropped.
    return e.nativeError == db::nativeerr::LostConnection || (e.number == db::adoerr::ConnectionClosed && c.state() != 1);
}

bool DB_Dll::transaccionAbierta() const { return m_cnn && m_cnn->transactionLevel() > 0; }

bool DB_Dll::IniciarTransaccion(const QString& Rutina, bool conLaSiguiente) {
    db::Connection& c = gCnn();
    if (c.transactionLevel() > 0) return c.beginTrans(); // a nested level: a savepoint
    int repeats = 0;
    for (;;) {
        c.errors().clear();
        if (c.state() == 1 && !c.lost()) {
            if (conLaSiguiente ? c.beginTransWithNext() : c.beginTrans()) return true;
            if (!conexionPerdida()) return false;
        }
        // The server went away (a restart, the session ended): no transaction is open yet, so the
        // connection is opened again the usual way before it begins.
        const int a = ManejarErrorConexion(db::adoerr::Unspecified, IntentosAsegurarConexion, Rutina);
        if (a == 1 && ++repeats <= 3) continue;
        if (a == 2) requestEndProgram(kFinConexionPerdida); // kept going: the transaction does not begin
        if (c.errors().isEmpty())
            c.errors().add(db::Error{db::adoerr::ConnectionClosed, "08003", db::nativeerr::LostConnection,
                                     QStringLiteral("No hay conexión con el servidor"), "DB_Dll"});
        return false;
    }
}

bool DB_Dll::ConexionDisponible(const QString& Rutina, bool primeraLecturaComprueba) {
    db::Connection& c = gCnn();
    if (c.transactionLevel() > 0) return true; // the transaction's owner tells its own failures
    int repeats = 0;
    for (;;) {
        c.errors().clear();
        if (c.state() == 1 && !c.lost()) {
            // A file is not lost; a server may be gone without the connection knowing yet, which
            // the caller's first read finds out as well as a statement of its own would.
            if (c.backend() != db::Backend::PostgreSQL || primeraLecturaComprueba) return true;
            c.executeBoundKept(QStringLiteral("SELECT 1"), {});
            if (c.errors().isEmpty() || !conexionPerdida()) {
                c.errors().clear();
                return true;
            }
        }
        const int a = ManejarErrorConexion(db::adoerr::Unspecified, IntentosAsegurarConexion, Rutina);
        if (a == 1 && ++repeats <= 3) continue;
        if (a == 2) requestEndProgram(kFinConexionPerdida); // kept going: the command stops here
        return false;
    }
}

bool DB_Dll::isOracle() const { return gConnString.contains(QLatin1String("ORACLE"), CI); }

// ---- opening ----------------------------------------------------------------------------------

namespace {

// The connection text of a server, database and login (SQL Server, or Oracle when the server
// holds "#"), with the connection's extra items.
QString textoDe(const QString& servidor, const QString& base, const QString& usuario, const QString& clave,
                const QString& extendido) {
    using db::conntext::item;
    if (servidor.contains('#')) {
        return item(QStringLiteral("Provider"), QStringLiteral("OraOLEDB.Oracle.1")) + item(QStringLiteral("Data Source"), base) +
               item(QStringLiteral("User Id"), usuario) + item(QStringLiteral("Password"), clave);
    }
    QString t = item(QStringLiteral("PROVIDER"), DB_Dll::pSQLOLEDB()) + item(QStringLiteral("Server"), servidor) +
                item(QStringLiteral("Database "), base) + item(QStringLiteral("UId"), usuario) + item(QStringLiteral("Pwd"), clave);
    if (!hasItem(t, QStringLiteral("Connect Timeout"))) t += item(QStringLiteral("Connect Timeout"), QStringLiteral("5"));
    return t + extendido;
}

// The main connection's time to connect, as OpenServerADODB opens it.
constexpr int kEsperaApertura = 3;

// What a start that reads aside begins on side sessions while its connection opens.
void lecturasAparte(db::Connection& abriendo) {
    db::anticiparMarcaEsquema(abriendo);
    db::anticiparRolConsulta(abriendo);
    // The settings table: the start's first statements on its own session read it.
    abriendo.warmAhead(QStringLiteral("SELECT * FROM %1 LIMIT 0")
                           .arg(db::dialect::detail::quoteNativeName(QStringLiteral("TA_CONFIGURACION"))));
    if (const DB_Dll::LecturasAlAbrir& lecturas = lecturasAlAbrir()) lecturas(abriendo);
    abriendo.readCatalogueAside();
}

} // namespace

QString DB_Dll::textoConexion() const { return textoDe(gServidor, gDBName, gUsuario, gUserPassWord, gExtended); }

void DB_Dll::abrirAntes(const QString& servidor, const QString& base) {
    if (gOpenFlag || !servidor.trimmed().startsWith(QLatin1String("pg:"), Qt::CaseInsensitive)) return;
    const DbLogin login = DbLogin::forDatabase(base, false);
    db::Connection& c = gCnn();
    c.connectionTimeout = kEsperaApertura;
    c.whileOpening = lecturasAparte;
    c.openAhead(textoDe(ObtieneIP(servidor.trimmed()), base, login.usuario, login.password, gExtended));
    c.whileOpening = nullptr;
}

bool DB_Dll::runLoginDialog() {
    LoginDialogInput in;
    in.dbName = gDBName;
    in.servidor = gServidor;
    in.usuarioLogeado = session().gUsuarioLogeado;
    in.passwordUsuario = session().gPasswordUsuario;
    LoginDialogResult r;
    if (loginDialogHook()) r = loginDialogHook()(in);
    if (!r.aceptar) {
        gOpenFlag = false;
        return false;
    }
    gOpenFlag = true;
    gDBName = r.dbName;
    gServidor = r.servidor;
    // The dialog's user and password are the application login; the database login follows the
    // database (or the configured login).
    const DbLogin login = DbLogin::forDatabase(r.dbName);
    gUsuario = login.usuario;
    gUserPassWord = login.password;
    if (r.oracle) {
        gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
        if (!gServidor.contains('#')) gServidor = '#' + gServidor;
    } else {
        gProveedor = QStringLiteral("SQLOLEDB");
    }
    return true;
}

void DB_Dll::NoEstaEnElServidor() {
    if (gCnn().state() != 0) gCnn().close();
    gOpenFlag = false;
    m_abiertaEnLaSesion = false;
    if (gProveedor.isEmpty()) gProveedor = QStringLiteral("SQLOLEDB");
    gConnString = textoConexion();
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, int lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError) {
    Q_UNUSED(lCursor);             // our recordsets are always client-side
    db::registerSuiteProcedures(); // the suite's procedures answer EXEC on every connection
    gOpenFlag = true;
    m_abiertaEnLaSesion = false;
    if (gProveedor.isEmpty()) gProveedor = QStringLiteral("SQLOLEDB");
    gConnString = ConnString.trimmed().isEmpty() ? textoConexion() : ConnString;
    if (PideParametrosSQL) {
        if (!runLoginDialog()) return;
        gConnString = textoConexion();
    }
    db::Connection& c = gCnn();
    int step = 4;
    while (step <= 5) {
        bool failed = false;
        if (step == 4) {
            c.connectionTimeout = kEsperaApertura;
            if (c.state() != 0) c.close(); // opening again: the open connection is closed first
            // The side reads make their sessions while this one is made.
            if (gLecturasAparte) c.whileOpening = lecturasAparte;
            failed = !c.open(gConnString);
            c.whileOpening = nullptr;
            if (!failed && gLecturasAparte) c.readCatalogueAside();
        } else {
            if (!ValidaAdmin) {
                gEsAdmin = true;
            } else if (!gDBName.trimmed().isEmpty()) {
                c.defaultDatabase = gDBName;
                if (ExisteTablaDB(QStringLiteral("TA_USUARIOS"))) {
                    if (MuestraError) {
                        const QVariant v = DatosTabla(QStringLiteral("ta_usuarios"), session().gUsuarioLogeado,
                                                      QStringLiteral("Administrador"), QStringLiteral("nombre"), 8, QString(),
                                                      true, false);
                        gEsAdmin = val(util().textOf(v)) == 1.0;
                    } else {
                        gEsAdmin = true;
                    }
                }
            }
        }
        if (!failed) {
            if (step == 4) m_abiertaEnLaSesion = true;
            ++step;
            continue;
        }
        if (!MuestraError) {
            gOpenFlag = false;
            return;
        }
        if (!c.errors().isEmpty() && c.errors().first().nativeError == db::nativeerr::ReadOnlyDatabase) {
            // No user, password or server to check: the files' permissions are the matter.
            MsgBox(c.errors().first().description, vbOKOnly | vbCritical, QStringLiteral("Empresa de solo lectura"));
            gOpenFlag = false;
            return;
        }
        if (!c.errors().isEmpty()) {
            const db::Error& e = c.errors().first();
            const QString cr = QStringLiteral("\r");
            const QString text = QStringLiteral(" Estado de Sql: ") + e.sqlState + cr + QStringLiteral("Numero de Error: ") +
                                 QString::number(static_cast<std::int32_t>(e.number)) + cr + QStringLiteral("Descripcion: ") +
                                 withoutPasswords(e.description) + cr + QStringLiteral("Codigo Nativo: ") +
                                 QString::number(e.nativeError) + cr + kCrLf + QStringLiteral("Nombre de Proceso: ") +
                                 programName() + cr + kCrLf + kCrLf +
                                 QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + kCrLf +
                                 QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                                                "instancia, por ejemplo : ") +
                                 gServidor + QStringLiteral("\\ORVOLUM") + kCrLf +
                                 QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + gUsuario +
                                 QStringLiteral(" existe") + kCrLf + kCrLf + kCrLf +
                                 QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
            if (MsgBox(text, vbYesNo | vbCritical, QStringLiteral(" Error de Conexion a Base de Datos")) == vbYes) {
                c.errors().clear();
                if (!runLoginDialog()) return;
                gConnString = textoConexion();
                continue; // the failed step again
            }
            gOpenFlag = false;
            return;
        }
        // A failure the connection did not describe: shown, and the connection counts as not open.
        MsgBox(QStringLiteral("No se pudo abrir la conexión con la base de datos."), vbOKOnly, QString());
        gOpenFlag = false;
        return;
    }
}

// ---- errors and lost connections --------------------------------------------------------------

QString DB_Dll::rutaLogErrores() const {
    if (!gLogErr.isEmpty()) return gLogErr;
    // The user's own working folder: the program's folder may be shared or not writable.
    return MachineInfo().tempFolder() + QStringLiteral("/TVERR.LOG");
}

int DB_Dll::TratamientoErrores(const ErrorInfo& CodErr, const QVariant& Botones, const QVariant& Rutina) {
    const QString path = rutaLogErrores();
    const QString message = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.number).trimmed() +
                            QStringLiteral(") ") + withoutPasswords(CodErr.description.trimmed());
    const QString routinePart = Rutina.isValid() ? QStringLiteral(" - ") + Rutina.toString() : QString();
    const QString title = CodErr.source + routinePart + QStringLiteral(" Aviso al operador!!! - 5 ");
    const int buttons = Botones.isValid() ? Botones.toInt() : 18;
    if (CodErr.number == 0) return 0;
    const int answer = MsgBox(message, buttons, title);
    QString word;
    switch (answer) {
    case vbRetry: word = QStringLiteral("Reintentar"); break;
    case vbIgnore: word = QStringLiteral("Ignorar"); break;
    case vbAbort: word = QStringLiteral("Abortar"); break;
    case vbCancel: word = QStringLiteral("Cancelar"); break;
    case vbYes: word = QStringLiteral("Sí"); break;
    case vbNo: word = QStringLiteral("No"); break;
    default: break;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = now.toString(QStringLiteral("MM-dd-yyyy")) + ' ' + now.toString(QStringLiteral("HH:mm:ss")) +
                         QStringLiteral(" Rutina: ") + routinePart.trimmed() + QStringLiteral(" Mensaje ") + message.trimmed() +
                         QStringLiteral(" Respondió : ") + word;
    QFile f(path);
    if (f.open(QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // The suite's logs are in the Windows code page; the few accented letters are Latin-1.
        f.write(line.toLatin1() + "\r\n");
        f.close();
    }
    return answer;
}

bool DB_Dll::AsegurarConexion() {
    db::Connection& c = gCnn();
    int repeats = 0;
    for (;;) {
        if (c.state() == 1 || c.open(gConnString)) {
            gOpenFlag = c.state() == 1;
            m_abiertaEnLaSesion = m_abiertaEnLaSesion || gOpenFlag;
            return gOpenFlag;
        }
        const ErrorInfo err = lastError(c, db::adoerr::ConnectionClosed, QStringLiteral("La conexión está cerrada"));
        const int a = ManejarErrorConexion(static_cast<std::uint32_t>(err.number), IntentosAsegurarConexion,
                                           QStringLiteral("AsegurarConexion"));
        if (a == 1 && ++repeats <= 3) continue;
        if (a == 2) {
            // The operator kept the work not saved: the connection stays closed, nothing more asked.
            requestEndProgram(kFinConexionPerdida);
            gOpenFlag = false;
            return false;
        }
        if (util().errorBox(err, 18, QStringLiteral("AsegurarConexion")) == vbRetry) continue;
        gOpenFlag = c.state() == 1;
        return false;
    }
}

bool DB_Dll::ReintentaConectar() {
    db::Connection& c = gCnn();
    // A new session would not carry the open transaction: the statements meant for it would
    // commit one by one. It fails with the connection; its owner rolls it back and tells the user.
    if (c.transactionLevel() > 0) return false;
    gOpenFlag = false;
    QString text = gConnString;
    if (c.state() != 0) c.close();
    if (text.isEmpty()) text = c.connectionString();
    if (text.isEmpty()) return false;
    if (!hasItem(text, QStringLiteral("Connect Timeout"))) text += QStringLiteral(";Connect Timeout=5");
    // The short command time-out holds while reconnecting only; later statements keep the
    // session's own.
    const int sessionTimeout = c.commandTimeout;
    c.connectionTimeout = 5;
    c.commandTimeout = 10;
    c.open(text);
    c.commandTimeout = sessionTimeout;
    gOpenFlag = c.state() == 1;
    m_abiertaEnLaSesion = m_abiertaEnLaSesion || gOpenFlag;
    return gOpenFlag;
}

int DB_Dll::ManejarErrorConexion(std::uint32_t numero, qint16& intentos, const QString& rutina) {
    if (numero != db::adoerr::ObjectClosed && numero != db::adoerr::ConnectionClosed && numero != db::adoerr::Unspecified)
        return 0;
    if (!m_abiertaEnLaSesion) return 0; // never reached, so not lost: the caller's own error
    if (transaccionAbierta()) return 0; // never inside a transaction: see ReintentaConectar
    if (numero == db::adoerr::Unspecified) {
        // E_FAIL also stands for ordinary failures: only a connection that is really gone
        // (closed, or the server reported the link lost) is reopened.
        db::Connection& c = gCnn();
        const bool lost = c.state() != 1 || c.lost() ||
                          (!c.errors().isEmpty() && c.errors().first().nativeError == db::nativeerr::LostConnection);
        if (!lost) return 0;
    }
    if (intentos < 2) {
        ++intentos;
        if (ReintentaConectar()) {
            intentos = 0;
            return 1;
        }
    }
    if (PreguntaReconexionAbierta) return 0;
    PreguntaReconexionAbierta = true;
    const int answer = MsgBox(QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (") + gServidor + QStringLiteral(") ") +
                                  kCrLf + kCrLf + QStringLiteral("¿Querés que intentemos reconectar (Sí) ") + kCrLf +
                                  QStringLiteral("o cerrar la aplicación (No)?"),
                              vbYesNo | vbCritical, QStringLiteral("Conexión a la base de datos"));
    PreguntaReconexionAbierta = false;
    if (answer != vbYes) return 2;
    if (BucleReconexion(10, rutina)) {
        intentos = 0;
        return 1;
    }
    return 2;
}

bool DB_Dll::BucleReconexion(qint16 intentosPorCiclo, const QString& rutina) {
    std::unique_ptr<ReconnectWindow> w;
    if (reconnectWindowHook()) w = reconnectWindowHook()();
    // Nobody can give up without a window: then one cycle is all.
    const bool canAnswer = w != nullptr;
    if (!w) w = std::make_unique<SilentReconnectWindow>();
    bool result = false;
    for (;;) {
        w->startCycle(QStringLiteral("Intentando reconectar con el servidor...") + kCrLf + rutina);
        QCoreApplication::processEvents();
        for (int i = 1; i <= intentosPorCiclo; ++i) {
            if (w->cancelled() || w->retryRequested()) break;
            w->showAttempt(int(std::lrint(double(i) * 100.0 / intentosPorCiclo)), i == intentosPorCiclo);
            QCoreApplication::processEvents();
            if (ReintentaConectar()) {
                result = true;
                break;
            }
            w->wait(500);
        }
        if (w->cancelled()) break;
        if (!gOpenFlag && canAnswer) {
            intentosPorCiclo = 10;
            continue;
        }
        break;
    }
    w->finish();
    return result;
}

// ---- statements and recordsets ----------------------------------------------------------------

void DB_Dll::CierraRecordset(db::Recordset& LrcsTemp) {
    if (LrcsTemp.state() == 0) return;
    // A pending edit is cancelled so that the close never fails.
    if (LrcsTemp.editMode() != 0) LrcsTemp.cancelUpdate();
    LrcsTemp.close();
}

bool DB_Dll::abrirRecordset(QString& sql, db::Recordset& rs, db::Connection* conn, int cursorType, int lockType, bool convOracle,
                            bool quiet, const QVariantList* valores) {
    int step = 1;
    int repeats = 0;
    bool ok = true;
    db::Connection& target = conn ? *conn : gCnn();
    while (step <= 6) {
        bool failed = false;
        ErrorInfo err;
        switch (step) {
        case 1: CierraRecordset(rs); break;
        case 2: break; // our recordsets are always client-side
        case 3: sql = SS_TSinonimos(sql); break;
        case 4:
            if (!AsegurarConexion()) {
                failed = true;
                // With the reason it could not be opened (the server is down, the login was
                // refused): a Retry that fails again says why.
                QString texto = QStringLiteral("No hay conexión con la base de datos.");
                if (!gCnn().errors().isEmpty()) texto += QLatin1Char(' ') + gCnn().errors().first().description.trimmed();
                err = ErrorInfo::make(0x80040001u, texto, QStringLiteral("DB_Dll"));
            }
            break;
        case 5: {
            QString text = sql;
            bool rewritten = true;
            if (convOracle && isOracle() && target.connectionString().indexOf(QLatin1String("ORACLE"), 0, CI) > 0)
                text = oracle::dicc(sql, &rewritten);
            if (!rewritten) {
                failed = true;
                err = ErrorInfo::make(5, QStringLiteral("Llamada a procedimiento o argumento no válido"),
                                      QStringLiteral("DB_Dll"));
            } else if (valores) {
                std::unique_ptr<db::Recordset> leido = target.executeBound(text, *valores);
                if (!target.errors().isEmpty()) {
                    failed = true;
                    err = ErrorInfo::fromDb(target.errors().first());
                } else if (leido) {
                    rs = std::move(*leido);
                }
            } else if (!rs.open(text, &target, cursorType, lockType) && !target.errors().isEmpty()) {
                failed = true;
                err = ErrorInfo::fromDb(target.errors().first());
            }
            break;
        }
        case 6: QCoreApplication::processEvents(); break;
        }
        if (!failed) {
            ++step;
            continue;
        }
        ok = false;
        if (quiet) return false;
        // Inside a transaction a lost connection is not reopened, and a Retry here could only
        // fail again: the transaction's owner reads the error and tells the user.
        if (&target == m_cnn.get() && transaccionAbierta() && conexionPerdida()) return false;
        const int a = ManejarErrorConexion(static_cast<std::uint32_t>(err.number), IntentosAbrirRecordset,
                                           QStringLiteral("AbrirRecordset"));
        if (a == 1 && ++repeats <= 3) {
            ok = true;
            continue;
        }
        if (a == 2) {
            requestEndProgram(kFinConexionPerdida); // kept going: the recordset stays closed
            return false;
        }
        const int b = util().errorBox(err, 18, QStringLiteral("AbrirRecordset"));
        if (b == vbRetry) {
            ok = true;
            continue;
        }
        if (b == vbIgnore) {
            ++step;
            continue;
        }
        return false;
    }
    return ok;
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, db::Recordset& LRCS, db::Connection* Conexionactiva, int CursorType,
                            int LockType, int, bool ConvOracle) {
    abrirRecordset(SentenciaSQL, LRCS, Conexionactiva, CursorType, LockType, ConvOracle, false);
}

void DB_Dll::AbrirRecordset(const QString& SentenciaSQL, db::Recordset& LRCS, db::Connection* Conexionactiva, int CursorType,
                            int LockType, int Options, bool ConvOracle) {
    QString sql = SentenciaSQL;
    AbrirRecordset(sql, LRCS, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

bool DB_Dll::ejecuta(QString& sql, long& ra, std::unique_ptr<db::Recordset>* lrcs, bool asegurar) {
    // The administrative marker goes; only scripts that rebuild objects (CREATE and DROP, no
    // DELETE, no marker) get the restricted views. The words are read as words of the statement.
    const restricted::Shape shape = restricted::shape(sql);
    if (shape.create && shape.drop && !shape.del && !shape.marker) sql = SS_TSinonimos(sql);
    else sql = restricted::withoutMarker(sql);
    db::Connection& c = gCnn();
    const bool transaction = sql.contains(QLatin1String("TRANS"), CI);
    if (asegurar && !isOracle() && !AsegurarConexion()) {
        MsgBox(QStringLiteral("No hay conexión con el servidor. Intentá de nuevo en unos segundos."), vbExclamation, QString());
        return false;
    }
    int counter = 0;
    for (;;) {
        bool failed;
        if (c.connectionString().contains(QLatin1String("ORACLE"), CI)) {
            QString script = sql;
            failed = !EjecutaScriptOracle(script, ra);
        } else {
            c.errors().clear();
            long affected = -1;
            std::unique_ptr<db::Recordset> rs = c.execute(sql, &affected);
            ra = affected;
            failed = !c.errors().isEmpty();
            if (!failed && lrcs) *lrcs = std::move(rs);
        }
        if (!failed) return true;
        // Nothing described, or inside the caller's transaction: the caller reads the error list.
        if (c.errors().isEmpty() || transaction) return false;
        const db::Error first = c.errors().first();
        if (asegurar) {
            // No reconnection here; a failure outside the expected kinds is shown.
            if (first.nativeError != db::nativeerr::Truncation && first.number != db::adoerr::Unspecified &&
                first.number != db::adoerr::CommandText && first.number != db::adoerr::NoSuchTable &&
                first.number != db::adoerr::Integrity)
                MsgBox(withoutPasswords(first.description), vbCritical, QStringLiteral("Aviso al operador!!!"));
            return false;
        }
        if (!conexionPerdida()) return false;   // a text too long included: the error stays for the caller
        if (transaccionAbierta()) return false; // the transaction's owner tells the user
        // The server went away.
        if (ReintentaConectar()) {
            if (++counter < 3) continue;
            return false;
        }
        bool reopened = false;
        for (;;) {
            if (ReintentaConectar()) {
                reopened = true;
                break;
            }
            if (++counter < 3) continue;
            const QString text = kCrLf + kCrLf + kCrLf + QStringLiteral("Se perdio la conexion con la base de datos ") + gDBName +
                                 kCrLf + QStringLiteral(" Servidor ") + gServidor + kCrLf + kCrLf +
                                 QStringLiteral("Elija SI para reintentar conectarse") + kCrLf +
                                 QStringLiteral("Elija NO para cerrar la aplicacion") + kCrLf + kCrLf + kCrLf;
            for (;;) {
                if (MsgBox(text, vbYesNo | vbCritical, QStringLiteral("AVISO AL OPERADOR")) != vbYes) {
                    requestEndProgram(kFinConexionPerdida); // kept going: the statement did not run
                    return false;
                }
                if (ReintentaConectar()) {
                    reopened = true;
                    break;
                }
            }
            break;
        }
        if (reopened) continue;
    }
}

bool DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected, std::unique_ptr<db::Recordset>* LRCS) {
    return ejecuta(SentenciaSQL, RecordsAffected, LRCS, false);
}

bool DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL, std::unique_ptr<db::Recordset>* LRCS) {
    QString sql = SentenciaSQL;
    long ra = 0;
    return ejecuta(sql, ra, LRCS, false);
}

bool DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long& RecordsAffected, std::unique_ptr<db::Recordset>* LRCS) {
    return ejecuta(SentenciaSQL, RecordsAffected, LRCS, true);
}

// ---- Oracle -----------------------------------------------------------------------------------

QString DB_Dll::ORACLE_Dicc(const QString& valor) {
    if (!isOracle()) return valor;
    return oracle::dicc(valor);
}

QString DB_Dll::LimpiaSentenciaOracle(QString& sentencia) { return oracle::limpiaSentencia(sentencia); }

bool DB_Dll::EjecutaScriptOracle(QString& script, long& RecordsAffected) {
    db::Connection& c = gCnn();
    oracle::ScriptSink sink;
    sink.begin = [&c] { return c.beginTrans(); };
    sink.commit = [&c] { return c.commitTrans(); };
    sink.rollback = [&c] { return c.rollbackTrans(); };
    sink.execute = [&c](const QString& sql, long* rows) {
        long n = 0;
        const bool ok = c.exec(sql, &n);
        if (ok && n > 0) *rows += n;
        return ok;
    };
    const bool ok = oracle::runScript(script, RecordsAffected, sink);
    if (c.errors().count() == 1 && c.errors().first().number == 265929u) c.errors().clear();
    return ok;
}

} // namespace tv
