/*
 * Turns column/value pairs into INSERT and UPDATE text, runs lists of statements as one
 * transaction, and stores typed text into recordset fields. Pairs gather in one program-wide list;
 * a builder joins them into a statement and resets the list unless told to keep it, and the batch
 * runner sends the statements it is given between a BEGIN and a COMMIT. Values become literals
 * when their pair is added, so the builders join finished text and quote nothing. The runner
 * judges success by the connection's error list as well as by the call's result.
 */
#include "common/store/camposql.h"
#include "common/text/helpers.h"
#include "common/text/fechas.h"
#include "common/text/texto.h"
#include "common/store/mostrarerror.h"
#include "common/store/acciones.h"
#include "platform/db/recordset.h"
#include "platform/db/types.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include "data/session.h"
#include "data/db_dll.h"

namespace tv {

ListaCampos& gCamposSQL() {
    static ListaCampos list;
    return list;
}

namespace {

void nuevoPar(bool Nuevo) {
    ListaCampos& l = gCamposSQL();
    // ArmarSentenciaSQL leaves one empty pair behind, so the first pair of the next statement must
    // come with Nuevo: appended instead, it would follow a column without a name.
    if (Nuevo) l = ListaCampos{CampoValor{}};
    else l.append(CampoValor{});
}

QString joined(const ListaCampos& Campos, bool columns) {
    QStringList parts;
    parts.reserve(Campos.size());
    for (const CampoValor& c : Campos) parts << (columns ? c.Campo : c.Valor);
    return parts.join(QLatin1Char(','));
}

} // namespace

void AgregarCampoSQL(const QString& Campo, const QString& Valor, const QString& Tipo, bool Nuevo) {
    nuevoPar(Nuevo);
    // Taken after nuevoPar, because adding to the list can move its elements.
    CampoValor& last = gCamposSQL().last();
    last.Campo = Campo;
    // The text is compared untrimmed: "null" gives Null, while " null " goes on to SQLValue as an
    // ordinary value.
    if (Valor.toUpper() == QLatin1String("NULL")) {
        last.Valor = QStringLiteral("Null");
        return;
    }
    last.Valor = DB_Dll::SQLValue(Valor, Tipo);
}

void AgregarCampoSQL(const QString& Campo, const QVariant& Valor, const QString& Tipo, bool Nuevo) {
    // Strings go through the text overload, so that the word NULL means the same whichever way the
    // value comes in.
    if (Valor.metaType().id() == QMetaType::QString) {
        AgregarCampoSQL(Campo, Valor.toString(), Tipo, Nuevo);
        return;
    }
    nuevoPar(Nuevo);
    CampoValor& last = gCamposSQL().last();
    last.Campo = Campo;
    last.Valor = hasValue(Valor) ? DB_Dll::SQLValue(Valor, Tipo) : QStringLiteral("Null");
}

void ArmarSentenciaSQL(ListaCampos& Campos, QStringList& Sentencias, const QString& Tabla, bool EsUpdate, QString& Condicion,
                       bool Preservar) {
    QString sentencia;
    if (EsUpdate) {
        QStringList asignaciones;
        for (const CampoValor& c : Campos) asignaciones << c.Campo + QStringLiteral(" = ") + c.Valor;
        // The caller's own variable is changed: "CODIGO = 5" comes back as " WHERE CODIGO = 5".
        // The word is looked for anywhere in the text, in any case.
        if (!Condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive)) Condicion = QStringLiteral(" WHERE ") + Condicion;
        sentencia = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + asignaciones.join(QLatin1Char(',')) +
                    QLatin1Char(' ') + Condicion;
    } else {
        sentencia = QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + joined(Campos, true) +
                    QStringLiteral(") VALUES (") + joined(Campos, false) + QLatin1Char(')');
    }
    Sentencias.append(sentencia);
    // The empty element adds nothing to a batch, as GActualizarDatoScript skips blank ones, but it
    // counts in the list's size: two statements make four elements.
    Sentencias.append(QString());
    if (!Preservar) Campos = ListaCampos{CampoValor{}};
}

void ArmarSentenciaSQL(ListaCampos& Campos, QStringList& Sentencias, const QString& Tabla, bool EsUpdate,
                       const QString& Condicion, bool Preservar) {
    QString c = Condicion;
    ArmarSentenciaSQL(Campos, Sentencias, Tabla, EsUpdate, c, Preservar);
}

void ArmarInsertSQL(QString& Texto, ListaCampos& Campos, bool Limpiar) {
    // Texto must already hold the start of the statement, INSERT INTO and the table, since nothing
    // here adds it.
    Texto += QLatin1Char('(') + joined(Campos, true) + QStringLiteral(") VALUES (") + joined(Campos, false) + QLatin1Char(')');
    if (Limpiar) Campos.clear();
}

QString AdaptarSQLOracle(const QString& Texto, const QString& connectionText) {
    if (!connectionText.contains(QLatin1String("oracle"), Qt::CaseInsensitive)) return Texto;
    // More than one word is taken as a statement, a single word as a function name.
    if (Util().countWords(Texto) > 1) {
        if (!Texto.contains(QLatin1String("top "), Qt::CaseInsensitive)) return Texto;
        const qsizetype p = Texto.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
        const qsizetype star = Texto.indexOf(QLatin1Char('*'), p + 3);
        if (star < 0) return Texto;
        // "SELECT TOP 5 * FROM t" has top at 7 and the star at 13: the 3 characters between them,
        // " 5 ", move to the end, giving SELECT * FROM t WHERE ROWNUM <= 5 (apart from blanks).
        return Texto.left(p) + QStringLiteral(" * ") + Texto.mid(star + 1) + QStringLiteral(" WHERE ROWNUM <= ") +
               Texto.mid(p + 3, star - p - 3);
    }
    if (Texto.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0) return QStringLiteral("LENGTH");
    return Texto;
}

} // namespace tv

namespace tv {

QString AdaptarSQLOracle(const QString& Texto) { return AdaptarSQLOracle(Texto, session().gDB->gConnString); }

void GActualizarDatoScript(const QStringList& Sentencias, bool& Fallo, qint32& ErrorNativo, bool IgnoraClaveDuplicada,
                           bool IgnoraRestriccion, QString* TextoSQL, QString* Mensaje, bool MostrarMensaje) {
    Fallo = false;
    QString cuerpo;
    for (const QString& s : Sentencias)
        if (!s.trimmed().isEmpty()) cuerpo += QLatin1Char('\r') + s;
    // With nothing to run, Fallo is false and ErrorNativo, TextoSQL and Mensaje keep what the
    // caller had in them.
    if (cuerpo.isEmpty()) return;

    const QString lote = QStringLiteral("BEGIN TRANSACTION \r\r") + cuerpo + QLatin1Char('\r');
    if (TextoSQL) *TextoSQL = lote;

    DB_Dll& db = *session().gDB;
    db::Connection& cnn = db.gCnn();
    // Errors left by an earlier, unrelated statement must not fail this batch.
    cnn.errors().clear();
    QString ejecutado = lote;
    long afectados = 0;
    bool corrio = db.EjecutaConsultaSQL(ejecutado, afectados);
    // Copied after the run, so the AUX_ERR row holds the text in the form the call left it.
    const QString copia = ejecutado;

    // Ends the transaction either way. A call that returns true but leaves an error in the list
    // counts as failed.
    auto terminar = [&](const QString& sql) {
        QString t = sql;
        long n = 0;
        bool ok = db.EjecutaConsultaSQL(t, n);
        return ok && cnn.errors().isEmpty();
    };

    if (corrio && cnn.errors().isEmpty()) {
        // The batch ran: it is kept only if the commit succeeds too.
        if (terminar(QStringLiteral("COMMIT TRANSACTION"))) {
            ErrorNativo = 0;
            return;
        }
        corrio = false;
    }

    // The batch failed: compose the provider's message.
    qint32 nativo = 0;
    QString compuesto, mensaje;
    // Here nativo stays 0 although the batch failed, so callers must test Fallo and not
    // ErrorNativo.
    if (cnn.errors().isEmpty()) {
        compuesto = QStringLiteral("No se pudo ejecutar la actualizacion: no hay conexion con la base de datos.\r\n");
        mensaje = compuesto;
    } else {
        const db::ErrorList& errs = cnn.errors();
        nativo = errs.first().nativeError;
        // Of several errors the last is left out of the message: three errors list the first two,
        // a single one is listed itself.
        const int n = errs.count() == 1 ? 1 : errs.count() - 1;
        for (int i = 0; i < n; ++i)
            compuesto += QString::number(errs.item(i).nativeError) + QStringLiteral(" : ") + errs.item(i).description +
                         QStringLiteral("\r\n");
        mensaje = compuesto;
        // An ignored error is still a failure: the batch is rolled back and Fallo is true.
        // Emptying compuesto is what keeps the message box away; the AUX_ERR row is then written
        // without a description.
        if ((IgnoraClaveDuplicada && nativo == db::nativeerr::DuplicateKey) ||
            (IgnoraRestriccion && nativo == db::nativeerr::Constraint)) {
            mensaje = errs.first().description;
            compuesto.clear();
        }
    }
    cnn.errors().clear();
    Fallo = true;
    if (Mensaje) *Mensaje = mensaje;

    // The rollback comes before the AUX_ERR row, so it cannot undo that row, and before the
    // message box, so the transaction does not wait for the operator. Errors of the rollback
    // itself are dropped.
    terminar(QStringLiteral("ROLLBACK TRANSACTION"));
    cnn.errors().clear();
    RegistrarErrorAux(copia, NombreEjecutable(), nativo, compuesto);
    if (!compuesto.trimmed().isEmpty() && MostrarMensaje)
        MsgBox(compuesto, vbCritical | vbOKOnly, QStringLiteral("Aviso al Operador!"));
    ErrorNativo = nativo;
}

namespace {

// The kind and width of a field as its table declares them: a result column does not always
// carry them (PostgreSQL reports text columns without their width and yes/no columns as small
// integers).
void tipoDeCampo(db::Recordset& rs, const QString& campo, int* tipo, int* ancho) {
    // The result column's own kind and width are the starting values; they stand when the column
    // is computed or is not found in its table.
    db::Field f = rs.field(campo);
    *tipo = f.type();
    *ancho = f.definedSize();
    const int i = rs.fieldIndex(campo);
    if (i < 0) return;
    const db::ResultColumn& rc = rs.columns().at(i);
    if (rc.baseTable.isEmpty()) return;
    const QString columna = rc.baseColumn.isEmpty() ? rc.name : rc.baseColumn;
    for (const db::ColumnInfo& c : session().gDB->gCnn().columns(rc.baseTable)) {
        if (c.name.compare(columna, Qt::CaseInsensitive) != 0) continue;
        // A declared kind replaces the result's one when it belongs to a family AsignarCampo can
        // tell apart.
        if (DB_Dll::ADOText(c.type) || DB_Dll::ADONumeric(c.type) || DB_Dll::ADOBoolean(c.type) || DB_Dll::ADOCurrency(c.type) ||
            DB_Dll::adodate(c.type))
            *tipo = c.type;
        if (c.definedSize > 0) *ancho = c.definedSize;
        return;
    }
}

} // namespace

void AsignarCampo(db::Recordset& LRCS, QString& Campo, const QString& Texto) {
    Campo.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    db::Field f = LRCS.field(Campo);
    int tipo = 0, ancho = 0;
    tipoDeCampo(LRCS, Campo, &tipo, &ancho);
    const Util& u = *session().gUtil;
    if (DB_Dll::ADOText(tipo)) {
        // Widths from 1 to 29 are fitted to the column; an unknown width, or one of 30 and more,
        // is trimmed and not cut here.
        const QString v = ancho > 0 && ancho < 30 ? u.fitTo(Texto, ancho) : Texto.trimmed();
        // Trimming serves the blank test alone: the value is stored as fitTo returned it.
        f.setValue(v.trimmed().isEmpty() ? nullValue() : QVariant(v));
    } else if (DB_Dll::ADONumeric(tipo) || DB_Dll::ADOCurrency(tipo)) {
        f.setValue(u.numberOf(Texto));
    } else if (DB_Dll::ADOBoolean(tipo)) {
        f.setValue(TextoABooleano(Texto, true));
    } else if (!DB_Dll::adodate(tipo)) {
        f.setValue(Texto);
    } else {
        const QDateTime d = LeerFecha(Texto);
        // Midnight counts as no time given, so a date typed alone is stored as a date without a
        // time.
        if (!d.isValid()) f.setValue(nullValue());
        else if (d.time() == QTime(0, 0)) f.setValue(d.date());
        else f.setValue(d);
    }
}

short MensajeErrorDatos(const ErrorInfo& CodErr, const QString& Campo) {
    const QString crlf = QStringLiteral("\r\n");
    const QString conversion = QStringLiteral("Verifique las siguientes opciones: ") + crlf + crlf +
                               QStringLiteral("1) Ha ingresado letras donde debe ingresar numeros") + crlf + crlf +
                               QStringLiteral("2) Debe ingresar una fecha y el formato es incorrecto") + crlf + crlf +
                               QStringLiteral("En el campo: ") + Campo;
    // Checked before the connection's errors, which may be empty when the value was refused on the
    // client side.
    if (CodErr.number == std::int32_t(db::adoerr::WrongType)) {
        MsgBox(conversion, vbCritical, QStringLiteral("Error en conversion de datos"));
        return 0;
    }
    db::ErrorList& errs = session().gDB->gCnn().errors();
    if (!errs.isEmpty()) {
        // Copied, because the list is cleared below once the message has been shown.
        const db::Error e = errs.first();
        const QString descripcion = QStringLiteral("Descripcion del Error: ") + QString::number(e.nativeError) +
                                    QStringLiteral(" - ") + e.description;
        bool shown = true;
        switch (e.nativeError) {
        case db::nativeerr::ValueNotConverted: MsgBox(conversion, vbCritical, QStringLiteral("Error en conversion de datos ")); break;
        case 515: MsgBox(descripcion, vbCritical, QStringLiteral("Error en conversion de datos - NULOS NO PERMITIDO")); break;
        case db::nativeerr::DuplicateKey:
            MsgBox(descripcion + crlf + crlf +
                       QStringLiteral("La grabacion se ha cancelado... Cambie el campo principal e intente grabar nuevamente"),
                   vbCritical, QStringLiteral("Clave Duplicada"));
            break;
        default: shown = false;
        }
        // A reported error leaves the list, so that a later check does not take it for a new one;
        // an error not handled here stays there for MostrarError.
        if (shown) {
            errs.clear();
            return 0;
        }
    }
    const short r = MostrarError(CodErr, QVariant(), QStringLiteral("Actualizar Datos"));
    // Any answer other than retry, ignore or abort becomes 0, the same result as for a message
    // shown here.
    return r == vbRetry || r == vbIgnore || r == vbAbort ? r : 0;
}

} // namespace tv
