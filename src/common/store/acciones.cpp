/*
 * Writes two logs: the actions done on documents, in V_MV_CPTEACCIONES, and SQL errors, in
 * AUX_ERR. RegistrarAccionCpte builds its statement as text and reports nothing back, while the
 * Insertar functions bind their values and return whether the rows went in or were accepted for
 * later. The writers take the user, the machine and the connection from the session, which must be
 * set up before a call. The action writers apply the same widths to the same columns, so a change
 * to one belongs in the others.
 */
#include "common/store/acciones.h"
#include "common/store/arreglos.h"
#include "common/store/camposql.h"
#include "common/text/fechas.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/runtimeerror.h"
#include "data/session.h"
#include <QCoreApplication>
#include <QFileInfo>

namespace tv {

QString NombreEjecutable() {
    // completeBaseName drops only the last suffix, so Suite.v2.exe gives Suite.v2. The fixed name
    // used before the application object exists is not stored, so a later call can still get the
    // real one.
    if (!QCoreApplication::instance()) return QStringLiteral("CliePro");
    // The running file keeps its name while it runs; every settings read asks for it.
    static const QString nombre = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return nombre;
}

void RegistrarAccionCpte(const QString& TC, const QString& IdComprobante, QString& IdComplemento, bool EsAlta,
                         bool EsModificacion, bool EsBaja, const QString& TextoAccion, const QString& Cuenta, bool EsError) {
    Q_UNUSED(EsBaja); // a deletion is whatever is neither an addition nor a change
    // This changes the caller's own variable, not just the logged value.
    if (IdComplemento.isEmpty()) IdComplemento = QStringLiteral("0");
    Session& s = session();
    DB_Dll& db = *s.gDB;
    const Util& u = *s.gUtil;
    // The first flag that is set wins, in the order error, addition, change: EsError with EsAlta
    // gives ER. With none of them the row is a B, whatever EsBaja says.
    const QString tipo = EsError          ? QStringLiteral("ER")
                         : EsAlta         ? QStringLiteral("A")
                         : EsModificacion ? QStringLiteral("M")
                                          : QStringLiteral("B");
    // The server's clock when it answers; the row is written in any case.
    const QDateTime cuando = FechaServidor();
    // The log row is written in any case: a complement that is no number is logged as 0.
    QString complemento = QStringLiteral("0");
    try {
        complemento = db.SQLValue(IdComplemento, QStringLiteral("@"));
    } catch (const RuntimeError&) {}
    // A list of its own: the row can be logged while another writer is filling gCamposSQL.
    ListaCampos campos{
        {QStringLiteral("TC"), db.SQLValue(u.fitTo(TC.trimmed(), 4))},
        {QStringLiteral("IdComprobante"), db.SQLValue(IdComprobante)},
        {QStringLiteral("IdComplemento"), complemento},
        {QStringLiteral("Tipo_accion"), db.SQLValue(tipo)},
        {QStringLiteral("FECHAHORA"), db.SQLValue(cuando)},
        {QStringLiteral("Usuario"), db.SQLValue(s.gUsuarioLogeado)},
        {QStringLiteral("PC"), db.SQLValue(s.gEquipo->machineName())},
        {QStringLiteral("SYSTEMUSER"), db.SQLValue(u.cutTo(TextoAccion, 255).trimmed())},
        {QStringLiteral("Proceso"),
         db.SQLValue(u.cutTo(NombreEjecutable().trimmed() + QLatin1Char(' ') + s.gParametroAdicional, 255))},
        {QStringLiteral("ProcesoLote"), QStringLiteral("''")},
        {QStringLiteral("Cuenta"), db.SQLValue(u.cutTo(Cuenta.trimmed(), 15).trimmed())},
    };
    QString sql = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    ArmarInsertSQL(sql, campos, true);
    db.EjecutaConsultaSQL(sql);
}

// Taken when the caller's complement is const or a temporary: the 0 for an empty one goes into a
// copy.
void RegistrarAccionCpte(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, bool EsAlta,
                         bool EsModificacion, bool EsBaja, const QString& TextoAccion, const QString& Cuenta, bool EsError) {
    QString complemento = IdComplemento;
    RegistrarAccionCpte(TC, IdComprobante, complemento, EsAlta, EsModificacion, EsBaja, TextoAccion, Cuenta, EsError);
}

// Adds the row through a recordset and stays silent on failure: when AUX_ERR cannot be opened
// nothing is logged and the caller is not told. An empty Programa is filled in for the caller too.
void RegistrarErrorAux(const QString& SentenciaSQL, QString& Programa, qint32 NumeroError, const QString& DescripcionError) {
    if (Programa.isEmpty()) Programa = NombreEjecutable();
    Session& s = session();
    DB_Dll& db = *s.gDB;
    db::Recordset rs;
    // One row at most is fetched, to have the table's columns at hand; addNew then adds a row and
    // leaves that one alone.
    QString sql = QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ");
    db.AbrirRecordset(sql, rs, nullptr, 2, 3, -1, true);
    if (!rs.isOpen()) return;
    if (rs.addNew()) {
        rs.field(QStringLiteral("Proceso")).setValue(Programa);
        rs.field(QStringLiteral("fecha")).setValue(QDateTime::currentDateTime());
        rs.field(QStringLiteral("Error")).setValue(NumeroError);
        rs.field(QStringLiteral("Descripcion")).setValue(DescripcionError.left(250));
        rs.field(QStringLiteral("sql")).setValue(SentenciaSQL);
        rs.field(QStringLiteral("PC")).setValue(s.gEquipo->machineName());
        rs.field(QStringLiteral("Usuario")).setValue(s.gUsuarioLogeado);
        // A refused row is dropped before the recordset is closed, so that no pending edit is
        // left.
        if (!rs.update()) rs.cancelUpdate();
    }
    db.CierraRecordset(rs);
}

void RegistrarErrorAux(const QString& SentenciaSQL, const QString& Programa, qint32 NumeroError,
                       const QString& DescripcionError) {
    QString programa = Programa;
    RegistrarErrorAux(SentenciaSQL, programa, NumeroError, DescripcionError);
}

} // namespace tv

namespace tv {

// Binds its values and takes no error flag, so the type is A, M or B. Inside a transaction true
// can mean only that executeBoundLater accepted the row, to go with a later statement; outside one
// it means that one row was inserted.
bool InsertarAccionCpte(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, bool EsAlta,
                        bool EsModificacion, bool EsBaja, const QString& TextoAccion, const QString& Cuenta) {
    Q_UNUSED(EsBaja);
    Session& s = session();
    const Util& u = *s.gUtil;
    db::Connection& c = s.gDB->gCnn();
    bool ok = false;
    // Text that is not a number, the empty one included, is logged as 0: 12 stays 12, while 12a
    // sets ok to false.
    const double complemento = IdComplemento.trimmed().toDouble(&ok);
    const QVariantList params{
        u.fitTo(TC.trimmed(), 4),
        IdComprobante,
        ok ? complemento : 0.0,
        EsAlta           ? QStringLiteral("A")
        : EsModificacion ? QStringLiteral("M")
                         : QStringLiteral("B"),
        s.gUsuarioLogeado,
        s.gEquipo->machineName(),
        u.cutTo(TextoAccion, 255).trimmed(),
        u.cutTo(NombreEjecutable().trimmed() + QLatin1Char(' ') + s.gParametroAdicional, 255),
        QString(),
        u.cutTo(Cuenta.trimmed(), 15).trimmed(),
    };
    const QString sql = QStringLiteral("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion,"
                                       " FECHAHORA, Usuario, PC, SYSTEMUSER, Proceso, ProcesoLote, Cuenta)"
                                       " VALUES (?, ?, ?, ?, GETDATE(), ?, ?, ?, ?, ?, ?)");
    // Inside a transaction the line may wait to go with the transaction's next statement (one
    // that a failure undoes whole: the line's failure is then the transaction's).
    if (c.transactionLevel() > 0) return c.executeBoundLater(sql, params, true) > 0;
    long n = 0;
    c.executeBound(sql, params, &n);
    return n == 1;
}

bool InsertarAccionesCpte(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, bool EsAlta,
                          bool EsModificacion, const QStringList& TextosAccion, const QString& Cuenta) {
    QList<QPair<QString, QString>> filas;
    filas.reserve(TextosAccion.size());
    for (const QString& t : TextosAccion) filas.append({Cuenta, t});
    return InsertarAccionesCpte(TC, IdComprobante, IdComplemento, EsAlta, EsModificacion, filas);
}

// Inserts a row for each pair with a single statement; just the text and the account differ
// between rows. An empty list is a success and sends nothing. Otherwise true needs an error-free
// statement and as many rows affected as there are pairs.
bool InsertarAccionesCpte(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, bool EsAlta,
                          bool EsModificacion, const QList<QPair<QString, QString>>& CuentaYTexto) {
    if (CuentaYTexto.isEmpty()) return true;
    Session& s = session();
    const Util& u = *s.gUtil;
    db::Connection& c = s.gDB->gCnn();
    bool ok = false;
    const double complemento = IdComplemento.trimmed().toDouble(&ok);
    const QString tc = u.fitTo(TC.trimmed(), 4);
    const QString tipo = EsAlta ? QStringLiteral("A") : EsModificacion ? QStringLiteral("M") : QStringLiteral("B");
    const QString proceso = u.cutTo(NombreEjecutable().trimmed() + QLatin1Char(' ') + s.gParametroAdicional, 255);
    const QString pc = s.gEquipo->machineName();
    // The rows go to one statement as one bound value or two (PostgreSQL: an array of their texts
    // and one of their accounts; SQLite: a JSON array of [text, account] pairs): a marker per value
    // costs a parameter to parse and type for each of thousands.
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    QStringList textos, cuentas;
    QString pares = QStringLiteral("[");
    if (!pg) pares.reserve(CuentaYTexto.size() * 48);
    for (const auto& [cuenta, texto] : CuentaYTexto) {
        textos << u.cutTo(texto, 255).trimmed();
        cuentas << u.cutTo(cuenta.trimmed(), 15).trimmed();
        if (pg) continue;
        // For the first row pares holds just its opening bracket, size 1, so no comma is written.
        // Alta on account 100 and Baja on 200 give [["Alta","100"],["Baja","200"]].
        pares += pares.size() > 1 ? QStringLiteral(",[") : QStringLiteral("[");
        agregarTextoJson(pares, textos.last());
        pares += QLatin1Char(',');
        agregarTextoJson(pares, cuentas.last());
        pares += QLatin1Char(']');
    }
    pares += QLatin1Char(']');
    // The first eight values are the same for both backends and in marker order; the text and the
    // account have no marker among them, since they come from the arrays or the JSON pairs, which
    // are bound last. Ordering by o or by the array index inserts the rows in the caller's order.
    // On PostgreSQL LOCALTIMESTAMP is the start of the transaction, so all rows carry one time.
    auto rs = c.executeSingle(
        pg ? QStringLiteral("INSERT INTO \"V_MV_CPTEACCIONES\" (\"TC\", \"IDCOMPROBANTE\", \"IDCOMPLEMENTO\", "
                            "\"TIPO_ACCION\", \"FECHAHORA\", \"USUARIO\", \"PC\", \"SYSTEMUSER\", \"PROCESO\", "
                            "\"PROCESOLOTE\", \"CUENTA\") SELECT ?, ?, CAST(? AS integer), ?, LOCALTIMESTAMP(3), ?, ?, v.t, "
                            "?, ?, v.c FROM unnest(?::text[], ?::text[]) WITH ORDINALITY AS v(t, c, o) ORDER BY v.o")
           : QStringLiteral("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, "
                            "Usuario, PC, SYSTEMUSER, Proceso, ProcesoLote, Cuenta) SELECT ?, ?, ?, ?, "
                            "strftime('%Y-%m-%d %H:%M:%f','now','localtime'), ?, ?, j.value ->> 0, ?, ?, j.value ->> 1 "
                            "FROM json_each(?) j ORDER BY j.key"),
        pg ? QVariantList{tc, IdComprobante, ok ? complemento : 0.0, tipo, s.gUsuarioLogeado, pc, proceso, QString(),
                          arregloTextosPg(textos), arregloTextosPg(cuentas)}
           : QVariantList{tc, IdComprobante, ok ? complemento : 0.0, tipo, s.gUsuarioLogeado, pc, proceso, QString(), pares},
        false);
    return c.errors().isEmpty() && rs && rs->recordsAffected() == CuentaYTexto.size();
}

} // namespace tv
