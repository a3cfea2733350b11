// Table look-ups and schema checks of the data-access object.
#include "data/db_dll.h"
#include "data/oracle.h"
#include "platform/db/errors.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/variant.h"
#include <QDate>

namespace tv {

namespace {
// Builds look-up statements from a table, a key and a type code, runs them on the shared gCnn()
// connection and hands back a flag, a value or a number. The type code picks how the key is
// written: text, date, number or, for other codes, a quoted literal. Existence tests and
// DatosTabla send their failures to lookupFailure, which reconnects or asks the operator and
// answers with a button code that the caller's loop obeys. The maximum and minimum searches show
// no box and return an invalid QVariant instead. The schema checks read the catalogue, and
// VerCampoDB combines them with AddField to add a column.
constexpr Qt::CaseSensitivity CIbusca = Qt::CaseInsensitive;
const QString kCrLfBusca = QStringLiteral("\r\n");

// The number form of a key: the number at its start, written back with "." as the decimal point.
QString numberForm(const QString& valor) { return numberText(val(valor), 10); }

// A text key inside a quoted literal: its apostrophes doubled.
QString quoted(const QString& valor) {
    QString v = valor;
    // Doubling keeps an apostrophe from ending the literal early: O'Brien becomes O''Brien, which
    // the server reads back as O'Brien.
    return v.replace('\'', QLatin1String("''"));
}

// A date key as an ISO literal when it reads as a date; otherwise the text quoted, for the server
// to judge. Either way the value stays a literal.
// Callers may hand the date already between apostrophes, as a literal of their own.
QString dateLiteral(const QString& valor) {
    QString v = valor.trimmed();
    // The length test keeps a lone apostrophe from counting as both the opening and the closing
    // one. Doubled apostrophes inside are made single again because quoted() doubles them further
    // down; without this they would end up fourfold.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        v = v.mid(1, v.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    QDate d;
    // '2024-01-31' handed over with its apostrophes loses them above, reads as a date and leaves
    // here as the same literal, with one pair of apostrophes and not two.
    if (oracle::readsAsDate(v, &d)) return QStringLiteral("'") + d.toString(Qt::ISODate) + QStringLiteral("'");
    return QStringLiteral("'") + quoted(v) + QStringLiteral("'");
}

// A key of any other kind: quoted, the server converting it to the column's type.
QString otherLiteral(const QString& valor) { return QStringLiteral("'") + quoted(valor) + QStringLiteral("'"); }

// Narrower than ADONumeric: codes such as 2 or 131 are not in this list, so their keys are written
// as quoted literals, as is a missing type, which tipoDato turns into 0.
bool isNumberCode(int tipo) { return tipo == 3 || tipo == 4 || tipo == 5; }

// Opens rs and, on false, leaves the reason in err; on true err is untouched. The first error of
// the connection wins, and a closed-object error stands in when the connection reports none, so a
// caller that gets false has a description to show.
bool openChecked(db::Recordset& rs, const QString& sql, db::Connection& c, int cursorType, int lockType, ErrorInfo* err) {
    if (rs.open(sql, &c, cursorType, lockType)) return true;
    if (!c.errors().isEmpty()) {
        *err = ErrorInfo::fromDb(c.errors().first());
        return false;
    }
    // The statement ran but gave no rows to read.
    *err = ErrorInfo::make(db::adoerr::ObjectClosed,
                           QStringLiteral("No se permite realizar esta operación si el objeto está cerrado."),
                           QStringLiteral("DB_Dll"));
    return false;
}
} // namespace

// Turns a failed look-up into the next move: vbRetry to run it again, vbAbort to give up, or the
// button pressed in the error box. The caller owns retries and must keep the same variable for the
// whole look-up, since it is what limits the automatic repeats.
int DB_Dll::lookupFailure(const ErrorInfo& err, int& retries) {
    // Inside a transaction a lost connection is left to the transaction's owner (see
    // ReintentaConectar): no reconnection, no box.
    if (conexionPerdida() && transaccionAbierta()) return vbAbort;
    if (conexionPerdida()) {
        // One attempt is made here and another inside the loop before the operator is asked
        // anything; after that, each Yes leads to one more attempt. gOpenFlag is read as the
        // outcome of each.
        ReintentaConectar();
        for (;;) {
            if (gOpenFlag) {
                // Starting from 0, the first and second reconnections give 1 and 2 and return
                // vbRetry. The third gives 3, so the loop is left for the error box below: a
                // statement that keeps losing the connection cannot repeat unattended for ever.
                if (++retries < 3) return vbRetry;
                break;
            }
            ReintentaConectar();
            if (gOpenFlag) {
                if (++retries < 3) return vbRetry;
                break;
            }
            const QString text = kCrLfBusca + kCrLfBusca + kCrLfBusca +
                                 QStringLiteral("Se perdio la conexion con la base de datos ") + gDBName + kCrLfBusca +
                                 QStringLiteral(" Servidor ") + gServidor + kCrLfBusca + kCrLfBusca +
                                 QStringLiteral("Elija SI para reintentar conectarse") + kCrLfBusca +
                                 QStringLiteral("Elija NO para cerrar la aplicacion") + kCrLfBusca + kCrLfBusca + kCrLfBusca;
            // Any answer other than Yes, not just No, ends the program.
            if (MsgBox(text, vbYesNo | vbCritical, QStringLiteral("AVISO AL OPERADOR")) != vbYes) {
                requestEndProgram(kFinConexionPerdida); // kept going: the look-up gives up
                return vbAbort;
            }
        }
    }
    // Reached when the connection is still there, or when the third reconnection has used up the
    // automatic repeats. A Retry chosen here does not raise the counter.
    return MsgBox(err.description, vbAbortRetryIgnore | vbCritical, QStringLiteral("Aviso al Operador"));
}

// ---- existence ---------------------------------------------------------------------------------

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, db::Recordset* LRCS,
                           const QVariant& Tipodato, const QString& Condicion, bool SoloLectura) {
    const int tipo = tipoDato(Tipodato);
    QString sql;
    // A condition replaces the key search altogether: ValorBuscado, Campo and the type then have
    // no part in the statement.
    if (Condicion.isEmpty()) {
        // Both sides are trimmed, so a column value padded with blanks still matches the key.
        if (tipo == 8)
            sql = QStringLiteral("SELECT TOP 1  * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo +
                  QStringLiteral(")) ='") + quoted(ValorBuscado.trimmed()) + QStringLiteral("'");
        else if (tipo == 7)
            sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ") + Campo +
                  QStringLiteral(" = ") + dateLiteral(ValorBuscado) + QStringLiteral(" ");
        else if (isNumberCode(tipo))
            sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ") + Campo +
                  QStringLiteral(" = ") + numberForm(ValorBuscado);
        else
            sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ") + Campo +
                  QStringLiteral(" = ") + otherLiteral(ValorBuscado);
    } else {
        // A condition holding " WHERE ", with a blank on each side and in any case, is taken to
        // bring its own clause. Otherwise the word is put before it: "a = 1" becomes "... WHERE a
        // = 1".
        sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock) ") +
              (Condicion.contains(QLatin1String(" WHERE "), CIbusca) ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) +
              Condicion;
    }
    // The restricted-view rewrite comes first. The last argument then asks for the Oracle
    // dictionary rewrite, which existeConsulta applies only when the caller gave no recordset.
    return existeConsulta(SS_TSinonimos(sql), LRCS, SoloLectura, true);
}

// Works like ExisteEnTabla, with three differences: text keys are compared untrimmed, the
// statement has no TOP 1, so a caller's recordset can hold several rows, and the SQL runs without
// the restricted-view or Oracle rewrite.
bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, db::Recordset* LRCS,
                             const QVariant& Tipodato, const QString& Condicion, bool SoloLectura) {
    const int tipo = tipoDato(Tipodato);
    const QString prefix = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)   WHERE ");
    QString sql;
    if (Condicion.isEmpty()) {
        if (tipo == 8) sql = prefix + Campo + QStringLiteral(" ='") + quoted(ValorBuscado) + QStringLiteral("'");
        else if (tipo == 7) sql = prefix + Campo + QStringLiteral(" = ") + dateLiteral(ValorBuscado) + QStringLiteral(" ");
        else if (isNumberCode(tipo)) sql = prefix + Campo + QStringLiteral(" = ") + numberForm(ValorBuscado);
        else sql = prefix + Campo + QStringLiteral(" = ") + otherLiteral(ValorBuscado);
    } else {
        sql = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ") +
              (Condicion.contains(QLatin1String(" WHERE "), CIbusca) ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) +
              Condicion;
    }
    return existeConsulta(sql, LRCS, SoloLectura, false);
}

// Runs an existence query: true when it yields a row. With a recordset of the caller's, the row
// stays open in it (updatable unless read-only is asked). Failures go through the look-up error
// box, whose Retry runs the query again.
bool DB_Dll::existeConsulta(const QString& sql, db::Recordset* LRCS, bool SoloLectura, bool oracleSinRecordset) {
    db::Connection& c = gCnn();
    bool result = false;
    int retries = 0;
    for (;;) {
        ErrorInfo err;
        bool ok;
        if (LRCS) {
            // The caller's recordset may still be open from earlier use, and must be closed before
            // it can be opened again.
            if (LRCS->state() != 0) LRCS->close();
            // An updatable row is opened keyset-optimistic.
            ok = openChecked(*LRCS, sql, c, SoloLectura ? 0 : 1, SoloLectura ? 1 : 3, &err);
            // Just after opening, bof() is true only when there are no rows, so no move is needed
            // to test for one.
            if (ok) result = !LRCS->bof();
        } else {
            db::Recordset rs;
            ok = openChecked(rs, oracleSinRecordset ? ORACLE_Dicc(sql) : sql, c, 0, 1, &err);
            if (ok) result = !rs.bof();
            rs.close();
        }
        if (ok) return result;
        // Ignore and Abort both end the loop with result still false. A false answer therefore
        // means either no row or a query that failed.
        if (lookupFailure(err, retries) == vbRetry) continue;
        return result;
    }
}

// ---- one column of one row ----------------------------------------------------------------------

QVariant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto, const QString& Campo,
                            const QVariant& Tipodato, const QString& Condicion, bool UsaTrim, bool IgnoraError) {
    // The copy keeps the caller's type code unchanged and, being a non-const lvalue, selects the
    // overload below. Passing Tipodato itself would call this same method again without end.
    QVariant tipo = Tipodato;
    return DatosTabla(Tabla, ValorBuscado, CampoDevuelto, Campo, tipo, Condicion, UsaTrim, IgnoraError);
}

// Returns the column as text from the first matching row. An empty string means no row, or a
// failure when IgnoraError is set; otherwise a failure gives an invalid QVariant.
QVariant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto, const QString& Campo,
                            QVariant& Tipodato, const QString& Condicion, bool UsaTrim, bool IgnoraError) {
    // The apostrophe is accepted as a mark for text and written back as 8, so the caller's
    // variable changes too. Left as it is, tipoDato would look for a number in it and the key
    // would miss the text branches.
    if (Tipodato.metaType().id() == QMetaType::QString && Tipodato.toString() == QLatin1String("'")) Tipodato = 8;
    const int tipo = tipoDato(Tipodato);
    // Unlike in ExisteEnTabla, the condition is added to the key test, so it must come without
    // WHERE or a leading AND: "b = 2" gives "a = 1 AND b = 2".
    const QString joiner = Condicion.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ");
    const QString prefix = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ");
    QString sql;
    // A text key is bound (outside Oracle, whose dictionary rewrite reads literals): one statement
    // for every value asked, prepared once, as the literal compared.
    QVariantList valores;
    const bool ligar = !isOracle();
    if (tipo == 8 && UsaTrim && ligar) {
        sql = prefix + QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) = ? ") + joiner + Condicion;
        // One value for the single "?" above. The list stays empty in the other branches, and that
        // is how the open below knows whether to bind.
        valores << ValorBuscado.trimmed();
    } else if (tipo == 8 && UsaTrim) {
        sql = prefix + QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) ='") + quoted(ValorBuscado.trimmed()) +
              QStringLiteral("' ") + joiner + Condicion;
    } else if (tipo == 8) {
        sql = prefix + Campo + QStringLiteral(" ='") + quoted(ValorBuscado) + QStringLiteral("' ") + joiner + Condicion;
    } else if (tipo == 7) {
        // A date key is written as an ISO literal (the server reads no other form reliably).
        sql = prefix + Campo + QStringLiteral(" = ") + dateLiteral(ValorBuscado) + QStringLiteral(" ") + joiner + Condicion;
    } else if (isNumberCode(tipo)) {
        sql = prefix + Campo + QStringLiteral(" = ") + numberForm(ValorBuscado) + joiner + Condicion;
    } else {
        sql = prefix + Campo + QStringLiteral(" = ") + otherLiteral(ValorBuscado) + joiner + Condicion;
    }

    QVariant result;
    int retries = 0;
    db::Recordset rs;
    // Steps run in order: 3 opens, 4 checks the connection, 5 reads the column, 6 closes and
    // returns. A step that does not fail moves on to the next.
    int step = 3;
    while (step <= 6) {
        ErrorInfo err;
        bool failed = false;
        switch (step) {
        case 3:
            // Without IgnoraError a failed open is not handled here: it goes on to steps 4 and 5,
            // which find the connection down or the recordset closed.
            if (!abrirRecordset(sql, rs, nullptr, 0, 1, true, IgnoraError, valores.isEmpty() ? nullptr : &valores)) {
                if (IgnoraError) return QStringLiteral("");
            }
            break;
        case 4:
            if (!gOpenFlag) return QVariant();
            break;
        case 5:
            if (!rs.isOpen()) {
                failed = true;
                err = ErrorInfo::make(db::adoerr::ObjectClosed,
                                      QStringLiteral("No se permite realizar esta operación si el objeto está cerrado."),
                                      QStringLiteral("DB_Dll"));
            } else if (!rs.bof()) {
                // The column is looked up by name before it is read, so a wrong CampoDevuelto
                // becomes an ordinary look-up error with its own message.
                if (rs.fieldIndex(CampoDevuelto) < 0) {
                    failed = true;
                    err = ErrorInfo::make(db::adoerr::NotFoundInCollection,
                                          QStringLiteral("No se encontró el elemento en la colección que corresponde "
                                                         "con el nombre o el ordinal solicitado."),
                                          QStringLiteral("DB_Dll"));
                } else {
                    result = util().textOf(rs.value(CampoDevuelto));
                }
            } else {
                result = QStringLiteral("");
            }
            break;
        case 6: rs.close(); return result;
        }
        if (!failed) {
            ++step;
            continue;
        }
        if (IgnoraError) return QStringLiteral("");
        const int a = lookupFailure(err, retries);
        // Retry repeats the step on the recordset as it stands, without opening it again. Ignore
        // goes on to step 6, which closes it and returns the result still unset.
        if (a == vbRetry) continue;
        if (a == vbIgnore) {
            ++step;
            continue;
        }
        return result;
    }
    return result;
}

// ---- highest and lowest ------------------------------------------------------------------------

QVariant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo, const QString& Condicion) {
    // The pointer overload may extend the condition; the copy keeps that from reaching this
    // caller.
    QString cond = Condicion;
    return BuscaMaximo(QueTabla, QueCampo, Tipo, &cond);
}

// A null Condicion means no WHERE clause. When the leading-zero rule applies, the extended
// condition is written back through the pointer, so the caller can reuse the same filter.
QVariant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo, QString* Condicion) {
    bool passed = Condicion != nullptr;
    QString cond = passed ? *Condicion : QString();
    bool leadingZeroRuleApplied = false;
    db::Connection& c = gCnn();
    for (;;) {
        QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
        if (passed) sql += QStringLiteral(" WHERE ") + cond.trimmed();
        db::Recordset rs;
        // A failed open returns an invalid QVariant with no message and no retry, so callers
        // should test isValid() before using the number.
        if (!rs.open(sql, &c, 0, 1) || rs.bof()) return QVariant();
        const QString mayor = util().textOf(rs.value(QStringLiteral("MAYOR")));
        // Article codes that begin with a zero are not numbered: the highest other code counts.
        // The rule applies once per call, so a column it does not filter cannot make it loop.
        if (!leadingZeroRuleApplied && QueTabla.compare(QLatin1String("V_MA_ARTICULOS"), CIbusca) == 0 &&
            mayor.trimmed().startsWith('0')) {
            if (!passed || cond.isEmpty()) cond = QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
            else cond += QStringLiteral(" and substring(ltrim(idarticulo),1,1)<>'0'");
            // A call that began without a condition has one now; without this the second round
            // would leave out the WHERE and read the same code again.
            passed = true;
            if (Condicion) *Condicion = cond;
            leadingZeroRuleApplied = true;
            continue;
        }
        // A date maximum is returned as text, because val() would keep only the number at its
        // start.
        if (Tipo.isValid() && tipoDato(Tipo) == 7) return mayor;
        return val(mayor);
    }
}

// The type argument is unnamed and has no effect: the minimum comes back as a number, even for a
// date column. An invalid Condicion means no WHERE clause.
QVariant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant&, const QVariant& Condicion) {
    QString sql = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla +
                  QStringLiteral("  with(nolock) ");
    if (Condicion.isValid()) sql += QStringLiteral(" WHERE ") + util().textOf(Condicion).trimmed();
    db::Recordset rs;
    if (!rs.open(sql, &gCnn(), 0, 1) || rs.bof()) return QVariant();
    const double r = val(util().textOf(rs.value(QStringLiteral("MENOR"))));
    rs.close();
    return r;
}

// Returns the highest code in use, not the next free one. It does not apply the leading-zero rule
// of BuscaMaximo, and a blank condition leaves the WHERE out.
QVariant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant&, const QString& Condicion) {
    QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!Condicion.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + Condicion;
    db::Recordset rs;
    if (!rs.open(sql, &gCnn(), 0, 1) || rs.bof()) return QVariant();
    const double r = val(util().textOf(rs.value(QStringLiteral("MAYOR"))));
    rs.close();
    return r;
}

// ---- schema ------------------------------------------------------------------------------------

bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    db::Connection& c = gCnn();
    for (;;) {
        // Errors left by an earlier statement would make a good listing look like a failed one.
        c.errors().clear();
        const QStringList tables = c.tables(true);
        // The list counts only if the connection is open and reported no error; otherwise an empty
        // list from a failed read would pass for a missing table.
        if (c.errors().isEmpty() && c.state() == 1) {
            for (const QString& t : tables)
                if (t.trimmed().compare(Tabla.trimmed(), CIbusca) == 0) return true;
            return false;
        }
        const ErrorInfo err = lastError(c, db::adoerr::ConnectionClosed, QStringLiteral("La conexión está cerrada"));
        const int a = TratamientoErrores(err, QVariant(), QStringLiteral("VerificaCampos"));
        // Any answer but Retry returns false, so false can also mean that the catalogue could not
        // be read.
        if (a == vbRetry) continue;
        return false;
    }
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    // On Oracle the column is reported as present without looking, so VerCampoDB does not try to
    // add it there.
    if (gProveedor.contains(QLatin1String("ORACLE"), CIbusca)) return true;
    db::Connection& c = gCnn();
    for (;;) {
        c.errors().clear();
        const QList<db::ColumnInfo> cols = c.columns(Tabla.trimmed());
        if (c.errors().isEmpty() && c.state() == 1) {
            for (const db::ColumnInfo& col : cols)
                if (col.name.trimmed().compare(Campo.trimmed(), CIbusca) == 0) return true;
            return false;
        }
        const ErrorInfo err = lastError(c, db::adoerr::ConnectionClosed, QStringLiteral("La conexión está cerrada"));
        const int a = TratamientoErrores(err, QVariant(), QStringLiteral("VerificaCampos"));
        if (a == vbRetry) continue;
        return false;
    }
}

// Table T, column C, type int, no nulls and default 0 give "ALTER TABLE dbo.T ADD C int Not Null
// CONSTRAINT DF_T_C DEFAULT (0)". Tabla must come without an owner, as dbo. is put before it. The
// default is inserted as SQL, so a text default needs its own apostrophes. SQL Server refuses a
// Not Null column without a default on a table that has rows.
void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const QVariant& ValorDefault) {
    const QString nulls = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
    QString def;
    if (ValorDefault.isValid())
        def = QStringLiteral(" CONSTRAINT DF_") + Tabla.trimmed() + '_' + Campo.trimmed() + QStringLiteral(" DEFAULT (") +
              util().textOf(ValorDefault) + ')';
    QString sql = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo + ' ' + Tipo + nulls + def;
    long ra = 0;
    EjecutaConsultaSQL(sql, ra);
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo, bool PermiteNulos,
                        const QVariant& ValorDefault) {
    // A missing table ends the check before any ALTER TABLE is tried on it. Both exits return
    // true, so the result does not tell whether the column exists or was added.
    if (!ExisteTablaDB(Tabla)) return true;
    if (!ExisteCampoDB(Tabla, Campo) && Agregar) AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}

} // namespace tv
