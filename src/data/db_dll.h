#pragma once
// DB_Dll: the data-access object. One instance owns one database connection and everything needed
// to open it again; every statement of the program runs through an instance. The instance handles
// its own errors and lost connections and raises nothing to its caller: callers look at gOpenFlag,
// at the results, and at gCnn().errors() when they must know whether a statement ran.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace tv {

// Exit status of the program when it ends because the connection was lost and the operator chose
// to close it ("No" to the reconnection question, "Cerrar Sistema"). The start-up's own statuses
// (1 to 3) are in startup/verificaconexion.h. That end is asked for like any other
// (requestEndProgram): a window with work not saved asks first, and when the operator keeps the
// work the program goes on and the operation that met the lost connection fails.
inline constexpr int kFinConexionPerdida = 4;

// The window shown while a lost connection is being reopened: the progress of a cycle of
// attempts, a "retry now" and a "give up" answer. The window itself lives with the start-up
// windows (they take the form look), which install it with DB_Dll::setReconnectWindow; without
// one, the attempts run with nobody to answer.
class ReconnectWindow {
public:
    virtual ~ReconnectWindow() = default;
    // A new cycle: answers cleared, progress at zero, the message shown.
    virtual void startCycle(const QString& mensaje) = 0;
    // Before attempt i of a cycle: progress in percent; "retry now" offered on the last attempt.
    virtual void showAttempt(int percent, bool canRetry) = 0;
    // Waits up to ms, less when the operator answers.
    virtual void wait(int ms) = 0;
    virtual bool cancelled() const = 0;      // the operator gave up
    virtual bool retryRequested() const = 0; // the operator asked for a new cycle at once
    virtual void finish() = 0;               // hides the window
};

// What the connection dialog is given and what it answers (the dialog itself lives with the
// connection dialog's code, which installs it with DB_Dll::setLoginDialog).
// The dialog opens on its first platform.
struct LoginDialogInput {
    QString dbName, servidor, usuarioLogeado, passwordUsuario;
};
struct LoginDialogResult {
    bool aceptar = false;
    QString dbName, servidor; // servidor in the data layer's notation ("sqlite:...", "pg:...")
    bool oracle = false;      // an Oracle platform was chosen: "#" goes in front of the server
};

// The database login of a database: TV_DB_USER / TV_DB_PASSWORD when set, else the keys "Usuario"
// and "Password" (enciphered with the company key for the field kCampoPasswordIni) of the section
// "BaseDeDatos" of the suite INI file "ZK412qm.INI", else the database name for both. A password
// that cannot be deciphered is reported in a message box and the database name is used.
// The field name the INI password is enciphered for (bound into the cipher).
inline constexpr const char* kCampoPasswordIni = "ZK412qm.INI/BaseDeDatos/Password";
struct DbLogin {
    QString usuario, password;
    // `avisar` false: a password the INI holds that cannot be read is left unsaid (the login
    // then is the default one, as after the message).
    static DbLogin forDatabase(const QString& dbName, bool avisar = true);
};

class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // ---- state ----
    bool gOpenFlag = false;
    // Set by a start-up that checks the suite's schema right after OpenServerADODB: the schema's
    // mark and the catalogue are read on sessions of their own beside the opening's own reads
    // (anticiparMarcaEsquema, Connection::readCatalogueAside).
    bool gLecturasAparte = false;
    // The connection was opened since OpenServerADODB last named its database. A database the
    // session never reached (the statistics database of a company that has none) is not a lost
    // connection: its errors are ordinary ones, never the reconnection question.
    bool abiertaEnLaSesion() const { return m_abiertaEnLaSesion; }
    QVariant gIgnoraPassWord;
    db::Connection& gCnn(); // created the first time it is touched
    db::Recordset glrcs;    // spare recordset
    QVariant gCursorLocation;
    QString gProveedor;
    QString gDsn;
    QString gServidor; // "sqlite:<folder>", "pg:<host>[:<port>]", a SQL Server name; "#" = Oracle
    QString gDBName;
    QString gUsuario;
    bool gEsAdmin = false;
    QString gUserPassWord;
    QString gConnString;
    QString gExtended;
    QString gLogErr; // error log path; empty = "TVERR.LOG" in the user's own working folder
    bool ParametrosSQL = false;

    // ---- highest / lowest values ----
    // Absent (invalid) when nothing came back or the statement failed (errors stay in gCnn().errors()).
    // Condicion: not passed (nullptr) or the caller's variable, which the leading-zero rule extends.
    QVariant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = QVariant(),
                         QString* Condicion = nullptr);
    QVariant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo, const QString& Condicion);
    QVariant BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = QVariant(),
                         const QVariant& Condicion = QVariant());
    QVariant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = 8,
                               const QString& Condicion = QString());

    // ---- opening ----
    void OpenServerADODB(bool PideParametrosSQL, int lCursor, const QString& ConnString, bool ValidaAdmin, bool MuestraError);
    // What OpenServerADODB without its messages leaves when the database named is not on the
    // server, for a caller that asked the server so instead of trying: closed, never reached.
    void NoEstaEnElServidor();
    // The connection text OpenServerADODB builds from the fields (SQL Server, or Oracle when the
    // server holds "#").
    QString textoConexion() const;
    // A start's main connection to `base` on the PostgreSQL server `servidor` (as the session
    // text names them) begun ahead, with the side reads of gLecturasAparte, while the start makes
    // its banner and reads its settings: the OpenServerADODB that follows with the same server,
    // database and login takes it over (db::Connection::openAhead). Nothing on another server or
    // on an open connection.
    void abrirAntes(const QString& servidor, const QString& base);
    static QString pJETOLEDB40() { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    static QString pJETOLEDB35() { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    static QString pSQLOLEDB() { return QStringLiteral("SQLOLEDB"); }
    using LoginDialog = std::function<LoginDialogResult(const LoginDialogInput&)>;
    static void setLoginDialog(LoginDialog dialog);
    using ReconnectWindowFactory = std::function<std::unique_ptr<ReconnectWindow>()>;
    static void setReconnectWindow(ReconnectWindowFactory factory);
    // What a start that reads aside (gLecturasAparte) also reads on side sessions, begun while
    // its connection opens: the program knows which window its first statements serve.
    using LecturasAlAbrir = std::function<void(db::Connection&)>;
    static void setLecturasAlAbrir(LecturasAlAbrir lecturas);

    // ---- look-ups ----
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                       db::Recordset* LRCS = nullptr, const QVariant& Tipodato = 8, const QString& Condicion = QString(),
                       bool SoloLectura = true);
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                         db::Recordset* LRCS = nullptr, const QVariant& Tipodato = 8, const QString& Condicion = QString(),
                         bool SoloLectura = false);
    // Absent when the connection is closed after the attempt, else the column's text ("" when no row).
    // The form with a QVariant& Tipodato writes 8 back into a caller's "'".
    QVariant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                        const QString& Campo = QStringLiteral("Codigo"), const QVariant& Tipodato = 8,
                        const QString& Condicion = QString(), bool UsaTrim = true, bool IgnoraError = false);
    QVariant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto, const QString& Campo,
                        QVariant& Tipodato, const QString& Condicion = QString(), bool UsaTrim = true, bool IgnoraError = false);

    // ---- type tests ----
    static bool adodate(const QVariant& Qtype);
    static bool ADOText(const QVariant& Qtype);
    static bool ADONumeric(const QVariant& Qtype);
    static bool ADOCurrency(const QVariant& Qtype);
    static bool ADOBoolean(const QVariant& Qtype);
    static QString ADOComilla(const QVariant& Qtype);

    // ---- statements and recordsets ----
    void CierraRecordset(db::Recordset& LrcsTemp);
    // Returns true when the statement ran; on false the callers read why from the error list.
    bool EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected, std::unique_ptr<db::Recordset>* LRCS = nullptr);
    bool EjecutaConsultaSQL(const QString& SentenciaSQL, std::unique_ptr<db::Recordset>* LRCS = nullptr);
    bool EjecutaConsultaRSQL(QString& SentenciaSQL, long& RecordsAffected, std::unique_ptr<db::Recordset>* LRCS = nullptr);
    void AbrirRecordset(QString& SentenciaSQL, db::Recordset& LRCS, db::Connection* Conexionactiva = nullptr, int CursorType = 0,
                        int LockType = 1, int Options = -1, bool ConvOracle = true);
    void AbrirRecordset(const QString& SentenciaSQL, db::Recordset& LRCS, db::Connection* Conexionactiva = nullptr,
                        int CursorType = 0, int LockType = 1, int Options = -1, bool ConvOracle = true);

    // ---- literals and names ----
    // Pure text: callable without an instance.
    // SQLValue: "'" a quoted literal (apostrophes doubled), "@" a number with "." as the decimal
    // point (null and blank give 0), any other kind a bare number. Under a number kind a value
    // that is not a number raises tv::RuntimeError 13 (platform/runtimeerror.h): it never
    // reaches the statement as SQL.
    static QString SQLValue(const QVariant& valor, const QString& Tipo = QStringLiteral("'"));
    static QString SQLValue2(const QVariant& valor, const QString& Tipo = QStringLiteral("'"));
    void QConsulta(const QString& TB, double& Rsp, const QString& Cl1, const QString& Cl2,
                   const QString& CmpDisplay = QStringLiteral("Codigo"), const QVariant& SQLWHERE = QVariant());
    void QGridConsulta(const QString& Sentencia, const QString& CampoDevuelto1, const QString& gCnnString,
                       const QVariant& CampoDevuelto2 = QVariant(), const QVariant& CampoDevuelto3 = QVariant());
    static QString stSTF(QString& rsName, int rnPart);
    static QString AddBrackets(const QString& rObjName);
    static QString StripConnect(const QString& rsTblName);
    static QString StripBrackets(const QString& rsObjName);
    static QString StripOwner(QString& rsTblName);
    static QString StripFileName(const QString& rsFileName);

    // ---- Oracle ----
    // The statement rewritten for Oracle when gConnString names ORACLE; unchanged otherwise.
    QString ORACLE_Dicc(const QString& valor);

    // ---- schema ----
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const QVariant& ValorDefault = QVariant());
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar = true, const QString& Tipo = QString(),
                    bool PermiteNulos = false, const QVariant& ValorDefault = QVariant());

    // ---- restricted views ----
    QString SS_TSinonimos(const QString& sql) const;

    // ---- errors and lost connections ----
    QVariant ArchivoErrores() const { return gLogErr; }
    void setArchivoErrores(const QVariant& v) { gLogErr = v.toString(); }
    // Box + log line; returns the button (0 when the error number is 0).
    int TratamientoErrores(const ErrorInfo& CodErr, const QVariant& Botones = QVariant(), const QVariant& Rutina = QVariant());
    bool AsegurarConexion();
    // Opens the main connection again (a short connect time-out). Refused, false, while a
    // transaction is open on it: the server has already undone the transaction with its session,
    // and the statements meant for it would run one by one on the new one.
    bool ReintentaConectar();
    // Begins a transaction on the main connection (a nested one takes a savepoint). A connection
    // found lost before it begins (a restart, the session ended) is opened again first, as any
    // other statement would (silent attempts, then the question and the reconnection window), so
    // that a write retried after a lost connection works. False, with the errors in gCnn(), when
    // it could not begin. conLaSiguiente: on a server the BEGIN goes out with the transaction's
    // first statement, in its round trip; a session that ended unnoticed is then found by that
    // statement, inside the transaction (its failure, told by its caller): for a caller whose
    // statements have just gone through (a save right after its checks).
    bool IniciarTransaccion(const QString& Rutina = QString(), bool conLaSiguiente = false);
    // A transaction is open on the main connection.
    bool transaccionAbierta() const;
    // Before a command whose reads would take a missing answer for missing data (a card's
    // checks and save): the main connection answers, opened again without asking when the server
    // is back (a restart), or the operator is asked once, as any statement asks. False when it
    // is not there after that (the operator kept the work): the command stops before it reads.
    // primeraLecturaComprueba: the command's first statement is a read through this object's
    // reconnection (a silent attempt, then the question), after which the command stops when the
    // connection is still not there: a connection not known lost is then taken as it is, with
    // nothing sent to find out.
    bool ConexionDisponible(const QString& Rutina, bool primeraLecturaComprueba = false);

    // The error log file TratamientoErrores writes to.
    QString rutaLogErrores() const;

private:
    QString LimpiaSentenciaOracle(QString& sentencia);
    bool EjecutaScriptOracle(QString& script, long& RecordsAffected);
    bool BucleReconexion(qint16 intentosPorCiclo, const QString& rutina);
    int ManejarErrorConexion(std::uint32_t numero, qint16& intentos, const QString& rutina);

    // valores: the '?' of sql bound to them (a read-only, forward-only read), or none.
    bool abrirRecordset(QString& sql, db::Recordset& rs, db::Connection* conn, int cursorType, int lockType, bool convOracle,
                        bool quiet, const QVariantList* valores = nullptr);
    bool ejecuta(QString& sql, long& ra, std::unique_ptr<db::Recordset>* lrcs, bool asegurar);
    bool runLoginDialog();
    int preguntaConexionPerdida();
    ErrorInfo lastError(db::Connection& c, std::uint32_t fallback, const QString& text) const;
    // The general box of the look-ups; also drives their lost-connection path. Returns the answer.
    int lookupFailure(const ErrorInfo& err, int& retries);
    bool existeConsulta(const QString& sql, db::Recordset* LRCS, bool SoloLectura, bool oracleSinRecordset);
    bool isOracle() const;
    // The connection is gone: the server reported the link lost, or it is closed.
    bool conexionPerdida();
    Util& util();

    std::unique_ptr<db::Connection> m_cnn;
    std::unique_ptr<Util> m_util;
    qint16 IntentosAbrirRecordset = 0;
    qint16 IntentosAsegurarConexion = 0;
    bool PreguntaReconexionAbierta = false;
    bool m_abiertaEnLaSesion = false;
};

// Codes compared as numbers: a type code held as text counts by its numeric value.
int tipoDato(const QVariant& code);

} // namespace tv
