/*
 * Keeps the clerk's saved grid views, each as a row of the configuration table plus a real
 * database view, and builds the SQL that reads them. ActualizarDatos checks a definition, tries
 * its query read-only, then writes the rows and recreates the view between one beginTrans and
 * commitTrans; BorrarVista removes them the same way. VTP_Sql goes the other way, from the saved
 * text and the current criteria to the statement for the list. The shared session connection
 * signals failure through its error list, so code clears leftovers before a step it judges that
 * way. The last functions launch the external configurator and list a column's values.
 */
#include "controls/grid/vistas/vistasdb.h"
#include "common/text/comparar.h"
#include "common/scripts/consultasegura.h"
#include "common/scripts/lbm_common.h"
#include "common/scripts/stuff3.h"
#include "common/text/fechas.h"
#include "common/windows/timedmsgbox.h"
#include "data/programa.h"
#include "data/session.h"
#include "data/sessiontext.h"
#include "platform/db/connection.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include <QApplication>
#include <algorithm>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace tv::vistas {

namespace {

const QString kCrLfVistas = QStringLiteral("\r\n");

// Gives the first entry of the connection's error list, or empty text when there is none, so it
// must be read before that list is cleared.
QString primerError(db::Connection& c) { return c.errors().isEmpty() ? QString() : c.errors().first().description; }

// Accepts one ASCII identifier or two joined by a dot, neither starting with a digit:
// "dbo.VT_Clientes" passes, "Razon Social" and "2024" do not. Names that pass are written bare
// into statements, so loosening the pattern changes what can reach the SQL text.
bool nombreSeguro(const QString& n) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(n).hasMatch();
}

// A column name as written into a statement: bare when it is a plain name, else in brackets.
QString nombreColumna(const QString& n) { return nombreSeguro(n) ? n : db::dialect::detail::quoteName(n); }

// A column name a saved view may keep: "]" would close the brackets the grid writes it in, and
// control characters have no place in a caption.
bool nombreDeColumnaValido(const QString& n) {
    // An empty name passes, since the loop finds nothing to object to.
    for (const QChar ch : n)
        if (ch == u']' || ch.category() == QChar::Other_Control) return false;
    return true;
}
QString motivoNombreDeColumna(const QString& n) {
    // Control characters are stripped from the name before it is quoted, because the message box
    // would otherwise show the very characters being refused.
    return QStringLiteral("El nombre de columna \"") + QString(n).remove(QRegularExpression(QStringLiteral("\\p{Cc}"))) +
           QStringLiteral("\" no puede contener el caracter ] ni caracteres de control");
}

// A view's query is tried, read-only and without rows, where the list will run it (the typed
// queries' session) before anything is written: what it may not read there (a stored password)
// refuses the save; the names of its columns are what the grid will write in brackets. The
// reason, or empty.
QString probarConsulta(const QString& select) {
    // The guard supplies the connection and must outlive every use of u below. If it did not
    // become active, its own error is returned as the reason and the query is not run at all.
    SoloLectura guardia(cnnSesion(), 60);
    if (!guardia.activa()) return guardia.error();
    db::Connection& u = guardia.conexion();
    u.errors().clear();
    // Wrapping the text as a derived table with a condition that is never true makes the server
    // resolve tables, columns and permissions while returning no rows. The column list still comes
    // back, and the loop below needs it.
    auto rs = u.executeSingle(QStringLiteral("SELECT * FROM (") + select + QStringLiteral(") tvprueba WHERE 1 = 0"));
    // The errors are taken into a local list first because the next line empties the connection's
    // own, which later steps test for their own failures.
    const QList<db::Error> errores = erroresDeConsulta(u.errors());
    u.errors().clear();
    if (!errores.isEmpty()) return errores.first().description;
    if (rs && rs->isOpen())
        for (const auto& col : rs->columns())
            if (!nombreDeColumnaValido(col.name)) return motivoNombreDeColumna(col.name);
    return {};
}

// Finds a column by name, trimming only the requested one, and returns null when nothing matches.
// The pointer aims into the caller's list, so that list must stay alive and unchanged while the
// result is used. Callers write the name from the catalogue into SQL, not the text they were
// given.
const db::ColumnInfo* buscarColumna(const QList<db::ColumnInfo>& cols, const QString& campo) {
    for (const db::ColumnInfo& c : cols)
        if (igualTexto(c.name, campo.trimmed())) return &c;
    return nullptr;
}

// Currency columns count as numbers, so their values go through the numeric check and are written
// in the same form as other numbers.
bool esNumero(int t) { return DB_Dll::ADONumeric(t) || DB_Dll::ADOCurrency(t); }

// A date as the clerks write it (day first) or in ISO form, with an optional time.
bool leerFecha(const QString& texto, QDateTime* fecha, bool* conHora) {
    // Formats with a time are tried first, then those with a date alone, and the whole text must
    // fit one of them. "03/04/2024" is read day first, as 3 April. The two outputs are set only
    // when the function returns true.
    const QString t = texto.trimmed();
    static const char* const formatos[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm",
                                           "dd/MM/yyyy HH:mm:ss", "d/M/yyyy HH:mm:ss",   "dd/MM/yyyy HH:mm",
                                           "d/M/yyyy HH:mm"};
    for (const char* f : formatos) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            *fecha = d;
            *conHora = true;
            return true;
        }
    }
    static const char* const soloFecha[] = {"yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy",
                                            "d-M-yyyy",   "dd/MM/yy",   "d/M/yy"};
    // Qt places two-digit years in the 1900s, so the "/yy" formats move years before 1950 up a
    // century: "05/03/24" parses as 1924 and becomes 2024, while "05/03/75" stays 1975. Four-digit
    // formats do not end in "/yy", so a typed 1924 is kept.
    for (const char* f : soloFecha) {
        QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            if (QString::fromLatin1(f).endsWith(QLatin1String("/yy")) && d.year() < 1950) d = d.addYears(100);
            *fecha = QDateTime(d, QTime(0, 0));
            *conHora = false;
            return true;
        }
    }
    return false;
}

// The literal of a criterion's value for its column, or empty with *error.
QString literal(const db::ColumnInfo& col, const QString& valor, bool like, QString* columnaSql, QString* error) {
    // The column's type decides how the value is checked and written. An empty return means
    // failure to ObtieneWhere, with the reason in *error; *columnaSql is the left side of the
    // comparison and may come back wrapped in a CAST.
    const int tipo = col.type;
    *columnaSql = nombreColumna(col.name);
    QString motivo;
    if (!ValidarValorCriterio(valor, &motivo)) {
        *error = motivo;
        return {};
    }
    if (like) {
        // A pattern on a number or a date compares the value's text.
        if (esNumero(tipo) || DB_Dll::adodate(tipo) || DB_Dll::ADOBoolean(tipo))
            *columnaSql = QStringLiteral("CAST(") + *columnaSql + QStringLiteral(" AS varchar(100))");
        // The value is matched anywhere in the text: "ana" becomes the pattern %ana%. This branch
        // returns before the type checks, so part of a number or a date is a valid pattern even
        // though it would be refused with another operator.
        return DB_Dll::SQLValue(QLatin1Char('%') + valor + QLatin1Char('%'), QStringLiteral("'"));
    }
    if (esNumero(tipo)) {
        if (valor.trimmed().isEmpty()) {
            *error = QStringLiteral("Falta el valor numerico del campo ") + col.name;
            return {};
        }
        // SQLValue reports text that is not a number by throwing. Catching it here turns that into
        // the same empty result and message as the other failures, so ObtieneWhere has a single
        // way to detect them.
        try {
            return DB_Dll::SQLValue(valor.trimmed(), QStringLiteral("@"));
        } catch (const RuntimeError&) {
            *error = QStringLiteral("El valor ") + valor + QStringLiteral(" no es un numero (campo ") + col.name + u')';
            return {};
        }
    }
    if (DB_Dll::adodate(tipo)) {
        QDateTime f;
        bool hora = false;
        if (!leerFecha(valor, &f, &hora)) {
            *error = QStringLiteral("El valor ") + valor + QStringLiteral(" no es una fecha (campo ") + col.name + u')';
            return {};
        }
        // The date is rewritten in year-first form whatever way it was typed, so "3/4/2024"
        // becomes 2024-04-03. The time is added only if the clerk gave one.
        return DB_Dll::SQLValue(f.toString(hora ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd")),
                                QStringLiteral("'"));
    }
    if (DB_Dll::ADOBoolean(tipo)) {
        // Besides the words in Spanish and English, -1 is accepted because Visual Basic writes
        // True that way. Any spelling of yes becomes 1 and of no becomes 0; other text is refused
        // instead of being taken as false.
        const QString v = valor.trimmed().toUpper();
        if (v == QLatin1String("1") || v == QLatin1String("-1") || v == QLatin1String("SI") || v == QLatin1String("VERDADERO") ||
            v == QLatin1String("TRUE"))
            return QStringLiteral("1");
        if (v == QLatin1String("0") || v == QLatin1String("NO") || v == QLatin1String("FALSO") || v == QLatin1String("FALSE"))
            return QStringLiteral("0");
        *error = QStringLiteral("El valor ") + valor + QStringLiteral(" no es Si/No (campo ") + col.name + u')';
        return {};
    }
    return DB_Dll::SQLValue(valor, QStringLiteral("'"));
}

QString nombreTablaConfig() {
    // The table name is set per session and is concatenated into every statement on the
    // configuration, so a blank one or one that is not a plain identifier falls back to
    // TA_CONFIGURACION.
    const QString t = session().gTablaConfiguracion.trimmed();
    return t.isEmpty() || !nombreSeguro(t) ? QStringLiteral("TA_CONFIGURACION") : t;
}

} // namespace

void AvisoTemporal(const QString& mensaje, int estilo, const QString& titulo, int espera) {
    // A scripted run goes through MsgBox, and there the waiting time in espera is not used.
    if (msgbox::scripting()) MsgBox(mensaje, estilo, titulo);
    else MostrarMensajeTemporal(mensaje, estilo, titulo, espera);
}

QString tablaConfiguracion() { return nombreTablaConfig(); }

bool GrabaCfgEsp(const QString& Campo, const QString& Proceso, const QString& ValorAux, bool Borrar, QString* error,
                 long* filas) {
    // A row is identified by CLAVE and GRUPO together, and VALOR repeats the Proceso, which is why
    // the readers below filter on it too. The function opens no transaction: ActualizarDatos and
    // BorrarVista call it inside theirs and roll back when it returns false.
    db::Connection& c = cnnSesion();
    const QString T = nombreTablaConfig();
    const QString donde = QStringLiteral(" WHERE CLAVE = ? AND GRUPO = ?");
    // Old errors must go first, because falla treats anything in the list as a failure of the
    // statement just run.
    c.errors().clear();
    auto falla = [&]() {
        if (c.errors().isEmpty()) return false;
        if (error) *error = primerError(c);
        return true;
    };
    auto rs = c.executeBound(QStringLiteral("SELECT COUNT(*) FROM ") + T + donde, {Campo, Proceso});
    if (falla()) return false;
    // The count chooses between INSERT and UPDATE on a save. On a deletion, a missing row skips
    // the DELETE and still counts as success with zero rows.
    const bool existe = rs && rs->isOpen() && !rs->eof() && rs->value(0).toLongLong() > 0;
    long afectadas = 0;
    if (Borrar) {
        if (existe) c.executeBound(QStringLiteral("DELETE FROM ") + T + donde, {Campo, Proceso}, &afectadas);
        // A negative row count is raised to zero, because BorrarVista adds two of these counts and
        // compares the sum with zero to learn whether there was anything to delete.
        if (filas) *filas = qMax(0L, afectadas);
        return !falla();
    }
    if (!existe)
        c.executeBound(QStringLiteral("INSERT INTO ") + T +
                           QStringLiteral(" (CLAVE, VALOR, PoliticaNegocio, GRUPO) VALUES (?, ?, 0, ?)"),
                       {Campo, Proceso, Proceso});
    else c.executeBound(QStringLiteral("UPDATE ") + T + QStringLiteral(" SET VALOR = ?") + donde, {Proceso, Campo, Proceso});
    if (falla()) return false;
    // An empty ValorAux leaves the stored one as it was and does not blank it. The favourite mark
    // is saved this way, since its key alone carries the information.
    if (!ValorAux.isEmpty()) {
        c.executeBound(QStringLiteral("UPDATE ") + T + QStringLiteral(" SET VALORAUX = ?") + donde, {ValorAux, Campo, Proceso});
        if (falla()) return false;
    }
    return true;
}

QStringList CargarFiltros(const QString& Proceso) {
    // "General" heads the list even when the query fails or finds nothing, so callers never
    // receive an empty list.
    QStringList l{QStringLiteral("General")};
    db::Connection& c = cnnSesion();
    auto rs = c.executeBound(QStringLiteral("SELECT CLAVE FROM ") + nombreTablaConfig() +
                                 QStringLiteral(" WHERE CLAVE LIKE 'CC_%' AND VALOR = ? AND GRUPO = ?"),
                             {Proceso, Proceso});
    c.errors().clear();
    if (!rs || !rs->isOpen()) return l;
    for (; !rs->eof(); rs->moveNext()) {
        // The key holds the name after a three-character prefix: "CC_Ventas" gives "Ventas". Keys
        // starting with CC_FAV are skipped as favourite marks, which would otherwise appear as
        // views of their own.
        const QString k = rs->value(0).toString();
        if (k.left(6).compare(QLatin1String("CC_FAV"), Qt::CaseInsensitive) == 0) continue;
        // A name the list already holds in another letter case ("GENERAL" beside "General") is
        // the same view to the clerk: it is listed once.
        const QString nombre = k.trimmed().mid(3);
        if (std::none_of(l.cbegin(), l.cend(), [&](const QString& n) { return igualTextoRecortado(n, nombre); }))
            l << nombre;
    }
    return l;
}

QString VistaFavorita(const QString& Proceso) {
    QString f;
    db::Connection& c = cnnSesion();
    auto rs = c.executeBound(QStringLiteral("SELECT CLAVE FROM ") + nombreTablaConfig() +
                                 QStringLiteral(" WHERE CLAVE LIKE 'CC_FAV_%' AND VALOR = ? AND GRUPO = ?"),
                             {Proceso, Proceso});
    c.errors().clear();
    if (!rs || !rs->isOpen()) return f;
    // Seven characters are the prefix, so "CC_FAV_Ventas" gives "Ventas". If there are several
    // marks, the last row read wins; if there are none, the result is empty.
    for (; !rs->eof(); rs->moveNext()) f = rs->value(0).toString().trimmed().mid(7);
    return f;
}

QString CfgEspecial(const QString& Campo, const QString& Proceso, QString* ValorAux) {
    // Three outcomes must be told apart: empty text when the database is not open, a single space
    // when there is no such row, and otherwise VALOR. ValorAux is cleared at once, so it never
    // keeps an earlier value after a failed lookup.
    if (ValorAux) ValorAux->clear();
    if (!session().gDB->gOpenFlag) return {};
    db::Connection& c = cnnSesion();
    auto rs = c.executeBound(QStringLiteral("SELECT VALOR, VALORAUX FROM ") + nombreTablaConfig() +
                                 QStringLiteral(" WHERE CLAVE = ? AND VALOR = ?"),
                             {Campo.trimmed(), Proceso});
    c.errors().clear();
    if (!rs || !rs->isOpen() || rs->eof()) return QStringLiteral(" ");
    if (ValorAux) *ValorAux = rs->value(1).toString();
    return rs->value(0).toString();
}

QString CfgAuxEsp(const QString& Campo, const QString& Proceso) {
    db::Connection& c = cnnSesion();
    auto rs = c.executeBound(QStringLiteral("SELECT VALOR, VALORAUX FROM ") + nombreTablaConfig() +
                                 QStringLiteral(" WHERE CLAVE = ? AND VALOR = ? AND GRUPO = ?"),
                             {Campo.trimmed(), Proceso, Proceso});
    c.errors().clear();
    // A single space means that the row does not exist, while a row whose VALORAUX is null gives
    // empty text. Testing the result with isEmpty alone would mix up the two.
    if (!rs || !rs->isOpen() || rs->eof()) return QStringLiteral(" ");
    return rs->value(1).isNull() ? QString() : rs->value(1).toString();
}

QList<db::ColumnInfo> ColumnasDe(const QString& tabla) {
    const QString t = tabla.trimmed();
    // Other functions here rely on this check: a name that is not one or two plain identifiers
    // yields no columns, and CreaSQL and ListaPosiblesValores stop on that before they join the
    // table name into a statement.
    if (!nombreSeguro(t)) return {};
    // Without a dot indexOf gives -1, so mid starts at 0 and keeps the whole name;
    // "dbo.VT_Clientes" becomes "VT_Clientes".
    QString sinDueno = t.mid(t.indexOf(QLatin1Char('.')) + 1);
    QList<db::ColumnInfo> cols = cnnSesion().columns(sinDueno);
    cnnSesion().errors().clear();
    // The order matters to VTP_Sql, which takes the first column as the key when the requested one
    // is not in the view.
    std::sort(cols.begin(), cols.end(), [](const db::ColumnInfo& a, const db::ColumnInfo& b) { return a.ordinal < b.ordinal; });
    return cols;
}

QString ObtieneWhere(const QList<CriterioVista>& criterios, const QList<db::ColumnInfo>& columnas, QString* error) {
    // No criteria gives two spaces, not empty text, because callers read an empty result as an
    // error. The blanks can be joined to a statement without effect.
    if (criterios.isEmpty()) return QStringLiteral("  ");
    QString w = QStringLiteral(" ");
    for (int i = 0; i < criterios.size(); ++i) {
        // One bad criterion, through its field, operator or value, fails the whole clause.
        // Skipping it would silently show rows the clerk meant to exclude.
        const CriterioVista& c = criterios.at(i);
        const db::ColumnInfo* col = buscarColumna(columnas, c.Campo);
        if (!col) {
            if (error) *error = QStringLiteral("El campo ") + c.Campo + QStringLiteral(" no existe en la vista");
            return {};
        }
        const QString op = operadorSql(c.Operador);
        if (op.isEmpty()) {
            if (error) *error = QStringLiteral("Operador desconocido: ") + c.Operador;
            return {};
        }
        QString columna, err;
        const QString lit = literal(*col, c.Valor, op == QLatin1String(" like "), &columna, &err);
        if (lit.isEmpty()) {
            if (error) *error = err;
            return {};
        }
        w += QLatin1Char(' ') + columna + op + lit;
        // The last criterion joins nothing.
        const QString con = c.Conector.trimmed().left(1).toUpper();
        // Only the first letter of the connector counts, and anything other than Y or O joins with
        // AND. No parentheses are added, so SQL precedence applies: A with O, B with Y, then C
        // reads as A OR (B AND C).
        if (i + 1 < criterios.size() && con == QLatin1String("Y")) w += QStringLiteral(" AND ");
        else if (i + 1 < criterios.size() && con == QLatin1String("O")) w += QStringLiteral(" OR ");
        else if (i + 1 < criterios.size()) w += QStringLiteral(" AND ");
        else w += QStringLiteral("  ");
    }
    return QStringLiteral(" where ") + w + QLatin1Char(' ');
}

QString ObtieneOrderBy(const QString& campo, bool descendente, const QList<db::ColumnInfo>& columnas) {
    if (campo.trimmed().isEmpty()) return {};
    const db::ColumnInfo* col = buscarColumna(columnas, campo);
    // An unknown field gives no ordering and no error, unlike ObtieneWhere: a lost order changes
    // only the sequence of the rows, not which rows are shown.
    if (!col) return {};
    return QStringLiteral(" order by  ") + nombreColumna(col->name) + QLatin1Char(' ') +
           (descendente ? QStringLiteral(" desc") : QStringLiteral(" asc"));
}

QString CreaSQL(const DefinicionVista& def, QString* error) {
    // Line breaks are removed from the table name before it is looked up, and the cleaned name is
    // also the one written after "from".
    const QString tabla = QString(def.Tabla).remove(kCrLfVistas).trimmed();
    const QList<db::ColumnInfo> cols = ColumnasDe(tabla);
    if (cols.isEmpty()) {
        if (error) *error = QStringLiteral("La tabla ") + tabla + QStringLiteral(" no existe");
        return {};
    }
    QStringList elegidas;
    for (const QString& c : def.Campos) {
        if (c.trimmed().isEmpty()) continue;
        // Blank entries are skipped, but a field the table does not have stops the build, so a
        // view is never saved with fewer columns than were chosen. Fields A and B give "SELECT A ,
        // B  from T", with a line break after each field.
        const db::ColumnInfo* col = buscarColumna(cols, c);
        if (!col) {
            if (error) *error = QStringLiteral("El campo ") + c.trimmed() + QStringLiteral(" no existe en la tabla ") + tabla;
            return {};
        }
        elegidas << nombreColumna(col->name);
    }
    if (elegidas.isEmpty()) {
        if (error) *error = QStringLiteral("No hay campos seleccionados");
        return {};
    }
    QString s = QStringLiteral("SELECT ") + kCrLfVistas;
    for (int k = 0; k < elegidas.size(); ++k)
        s += elegidas.at(k) + (k + 1 < elegidas.size() ? QStringLiteral(" , ") : QStringLiteral(" ")) + kCrLfVistas;
    s += QStringLiteral(" from ") + tabla + QLatin1Char(' ');
    QString err;
    // The criteria are checked against all columns of the table, so a view may filter on a field
    // it does not show. The order field is not written here; VTP_Sql adds it when the view is
    // read.
    const QString where = ObtieneWhere(def.Criterios, cols, &err);
    if (where.isEmpty()) {
        if (error) *error = err;
        return {};
    }
    return s + kCrLfVistas + where + kCrLfVistas;
}

QString ScriptVista(const QString& N) {
    // The drop runs only for an existing object that is a view. A first save therefore meets no
    // error, and an object of another kind with that name is left in place.
    QStringList l{QStringLiteral("SET QUOTED_IDENTIFIER ON "),
                  QStringLiteral("GO"),
                  QStringLiteral("SET ANSI_NULLS ON "),
                  QStringLiteral("GO"),
                  QStringLiteral("if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[") + N +
                      QStringLiteral("]') and OBJECTPROPERTY(id, N'IsView') = 1) "),
                  QStringLiteral("drop view [dbo].[") + N + QStringLiteral("]"),
                  QStringLiteral("GO"),
                  QStringLiteral("SET QUOTED_IDENTIFIER OFF"),
                  QStringLiteral("GO"),
                  QStringLiteral("SET ANSI_NULLS ON"),
                  QStringLiteral("GO"),
                  QStringLiteral(" ")};
    return l.join(kCrLfVistas) + kCrLfVistas;
}

QString SentenciaVista(const QString& N, const QString& select) {
    return QStringLiteral("CREATE VIEW [dbo].") + db::dialect::detail::quoteName(N) + kCrLfVistas + QStringLiteral("AS") +
           kCrLfVistas + QStringLiteral(" ") + kCrLfVistas + select + QStringLiteral(" ") + kCrLfVistas;
}

bool VTP_CrearVista(const QString& N, const QString& select, QString* error) {
    // The script drops the old view; the view itself is made by one statement of its own, never
    // a batch of the script: the script runner splits its text at lines that read "GO" wherever
    // they stand (inside a literal of the user's query as well), and the user's text must run as
    // the one statement it was checked as.
    const QString archivo = EscribirArchivoTemporal(ScriptVista(N));
    if (archivo.isEmpty()) {
        if (error) *error = QStringLiteral("No se pudo escribir el archivo temporal del script");
        return false;
    }
    bool clave = false;
    const stuff3::Resultado r = stuff3::Ejecutar(archivo, nullptr, QString(), clave, false);
    // The file is removed before the outcome is examined, so both the failing and the successful
    // path leave nothing behind.
    QFile::remove(archivo);
    // Our own script expects no failure at all: an object of that name that is no view ("already
    // exists", which the runner does not log) fails the save as well.
    const bool ok = r.ok() && r.erroresIgnorados == 0;
    if (!ok && error) {
        *error = !r.primerError.isEmpty()           ? r.primerError
                 : !r.primerErrorIgnorado.isEmpty() ? r.primerErrorIgnorado
                                                    : QStringLiteral("No se pudo crear la vista ") + N;
        return false;
    }
    // Reached when the script failed and the caller passed no error pointer; without it the CREATE
    // would still run.
    if (!ok) return false;
    db::Connection& c = cnnSesion();
    // The success of the CREATE is judged by the error list alone, so entries left by earlier work
    // would make a good view look like a failure.
    c.errors().clear();
    c.executeSingle(SentenciaVista(N, select));
    if (!c.errors().isEmpty()) {
        if (error) *error = primerError(c);
        c.errors().clear();
        return false;
    }
    if (c.backend() == db::Backend::PostgreSQL) {
        // Read with the rights of whoever reads it (the read-only role), never the login's that
        // made it. Servers before 15 lack the option: their views keep the owner's rights, and
        // the save's trial under the role has already shown that the role may read what it reads.
        c.executeNative(QStringLiteral("ALTER VIEW ") + db::dialect::detail::quoteNativeName(N.toUpper()) +
                        QStringLiteral(" SET (security_invoker = true)"));
        c.errors().clear();
    }
    return true;
}

Guardado ActualizarDatos(VistaAGrabar& v) {
    // Grabado starts unset and becomes true only after the commit. A blank name returns at once
    // without a message or an error text, so callers must test grabado and not the error.
    Guardado g;
    const QString nombre = v.Nombre.trimmed();
    if (nombre.isEmpty()) return g;
    QString motivo;
    if (!ValidarNombreVista(nombre, &motivo)) {
        g.error = motivo;
        MsgBox(motivo, vbExclamation, QStringLiteral("Atencion"));
        return g;
    }
    for (const QString& campo : v.def.Campos) {
        if (!nombreDeColumnaValido(campo)) {
            g.error = motivoNombreDeColumna(campo);
            MsgBox(g.error, vbExclamation, QStringLiteral("Atencion"));
            return g;
        }
    }
    for (const CriterioVista& c : v.def.Criterios) {
        // The value check may fill in its own reason; when motivo is empty, the refusal came from
        // the ¦ character and the message says so.
        if (!ValidarValorCriterio(c.Valor, &motivo) || c.Campo.contains(QChar(0x00A6)) || c.Valor.contains(QChar(0x00A6))) {
            g.error = motivo.isEmpty() ? QStringLiteral("Un filtro no puede contener el caracter ") + QChar(0x00A6) : motivo;
            MsgBox(g.error, vbExclamation, QStringLiteral("Atencion"));
            return g;
        }
    }
    // Everything is checked before a row is written.
    QString select;
    if (v.def.Avanzada) {
        // A free query replaces the field list and criteria as the body of the view. A refusal
        // sets prohibida, so the caller can tell it from the other failures.
        const ConsultaRevisada q = RevisarConsultaUsuario(v.def.ConsultaSql);
        if (!q.aceptada) {
            g.prohibida = true;
            g.error = mensajeConsultaRechazada();
            AvisoTemporal(mensajeConsultaRechazada(), 0, QStringLiteral("ATENCION"), 0);
            return g;
        }
        // The definition takes over the text returned by the check, so the trial, the database
        // view and the stored row all hold the same statement. The caller's v changes too.
        v.def.ConsultaSql = q.sql;
        select = q.sql;
    } else {
        QString err;
        select = CreaSQL(v.def, &err);
        if (select.isEmpty()) {
            g.error = err;
            MsgBox(QStringLiteral("No se pudo grabar la vista ") + nombre + QStringLiteral(": ") + err, vbExclamation,
                   QStringLiteral("Atencion"));
            return g;
        }
    }
    // This runs before beginTrans, so a query the server rejects leaves both the configuration
    // rows and the previous view untouched.
    if (const QString err = probarConsulta(select); !err.isEmpty()) {
        g.error = err;
        MsgBox(QStringLiteral("No se pudo grabar la vista ") + nombre + QStringLiteral(": ") + err, vbCritical,
               QStringLiteral("Atencion"));
        return g;
    }
    const QString fecha = FechaServidor().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QString texto = CrearValorAux(v.def, v.CamposObligatorios, fecha, session().gUsuarioLogeado);
    db::Connection& c = cnnSesion();
    c.errors().clear();
    if (!c.beginTrans()) {
        g.error = primerError(c);
    } else {
        QString err;
        bool ok = true;
        // Each step runs only if the one before it succeeded, and err keeps the reason of the one
        // that failed. The view comes last, so its old version is not dropped until the rows have
        // been written.
        if (v.Favorito) ok = GrabaCfgEsp(QStringLiteral("CC_FAV_") + nombre, v.Proceso, QString(), false, &err);
        if (ok) ok = GrabaCfgEsp(QStringLiteral("CC_") + nombre, v.Proceso, texto, false, &err);
        if (ok) ok = VTP_CrearVista(VTP_Nombre(nombre, v.Proceso), select, &err);
        c.errors().clear();
        if (ok && c.commitTrans()) {
            g.grabado = true;
        } else {
            // If ok is still true here, the three steps worked and the commit itself failed, so
            // its reason is read now, before the rollback and the clearing that follow.
            if (ok) err = primerError(c);
            c.rollbackTrans();
            c.errors().clear();
            g.error = err.isEmpty() ? QStringLiteral("error desconocido") : err;
        }
    }
    if (!g.grabado) {
        MsgBox(QStringLiteral("No se pudo grabar la vista ") + nombre + QStringLiteral(": ") + g.error, vbCritical,
               QStringLiteral("Atencion"));
        return g;
    }
    if (!v.GrabarYEjecutar) AvisoTemporal(QStringLiteral("Grabado correctamente"), 0, QStringLiteral("ATENCION"), 1);
    return g;
}

bool BorrarVista(const QString& Nombre, const QString& Proceso) {
    const QString nombre = Nombre.trimmed();
    const QString N = VTP_Nombre(nombre, Proceso);
    db::Connection& c = cnnSesion();
    // Existence is looked up before the transaction so that the DROP is attempted only for a view
    // that is there; rows without a view, or a view without rows, can still be deleted.
    const bool hayVista = nombreSeguro(N) && c.tableExists(N);
    c.errors().clear();
    QString err;
    long fav = 0, def = 0;
    bool ok = c.beginTrans();
    if (ok) ok = GrabaCfgEsp(QStringLiteral("CC_FAV_") + nombre, Proceso, QString(), true, &err, &fav);
    if (ok) ok = GrabaCfgEsp(QStringLiteral("CC_") + nombre, Proceso, QString(), true, &err, &def);
    if (ok && hayVista) {
        ok = session().gDB->EjecutaConsultaSQL(QStringLiteral("DROP VIEW ") + N);
        // Both signals are checked, because the call's return value and the connection's error
        // list are separate; either one undoes the deletion of the rows.
        if (!ok || !c.errors().isEmpty()) {
            ok = false;
            err = primerError(c);
        }
    }
    if (ok) ok = c.commitTrans();
    if (!ok) {
        if (err.isEmpty()) err = primerError(c);
        c.rollbackTrans();
        c.errors().clear();
        MsgBox(QStringLiteral("No se pudo eliminar la consulta ") + nombre + QStringLiteral(": ") + err, vbCritical,
               QStringLiteral("Aviso al operador"));
        return false;
    }
    // Deleting something that does not exist passes every step and commits an empty transaction,
    // so the counts tell it apart. With fav = 0, def = 0 and no view, the clerk is told and the
    // result is false.
    if (fav + def == 0 && !hayVista) {
        MsgBox(QStringLiteral("No existe la consulta ") + nombre + QStringLiteral(": no habia nada para eliminar"), vbInformation,
               QStringLiteral("Aviso al operador"));
        return false;
    }
    return true;
}

ConsultaVista VTP_Sql(const QString& NombreConsulta, const QString& Proceso, const QList<CriterioVista>& criterios,
                      const QString& campoOrden, bool descendente, const QString& PrimaryKey) {
    ConsultaVista r;
    r.clavePrimaria = PrimaryKey;
    const QString nombre = NombreConsulta.trimmed();
    // The saved text decides the route. An editable query is handed back in sqlEditable with sql
    // left empty, and the criteria and order passed in are not applied to it; callers must look at
    // editable first.
    const QString D = CfgAuxEsp(QStringLiteral("CC_") + nombre, Proceso);
    if (esEditable(D)) {
        r.editable = true;
        r.sqlEditable = consultaEditable(D);
        return r;
    }
    r.pideFiltros = LeerDefinicion(D).PideFiltros;
    r.nombreVista = VTP_Nombre(nombre, Proceso);
    // The criteria are matched with the columns of the saved view, not of its base table, so a
    // field the view does not show is refused here even if the table has it.
    const QList<db::ColumnInfo> cols = ColumnasDe(r.nombreVista);
    QString err;
    r.where = ObtieneWhere(criterios, cols, &err);
    if (r.where.isEmpty()) {
        r.error = err;
        MsgBox(err, vbExclamation, QStringLiteral("Atencion"));
        return r;
    }
    r.orderBy = ObtieneOrderBy(campoOrden, descendente, cols);
    r.sql = QStringLiteral("SELECT * FROM ") + r.nombreVista + r.where + r.orderBy;
    // When the view leaves out the requested key, its first column takes that place. With no
    // columns known, the caller's key stays as it was.
    if (!cols.isEmpty() && !buscarColumna(cols, PrimaryKey)) r.clavePrimaria = cols.first().name;
    return r;
}

QString EntidadGeneral(const QString& tabla) {
    static const char* const pares[][2] = {{"VT_Clientes", "CLIENTES"},
                                           {"VT_Proveedores", "PROVEEDORES"},
                                           {"V_MA_ARTICULOS", "ARTICULOS"},
                                           {"MA_CONTACTOS", "CONTACTOS"},
                                           {"MA_VEHICULOS", "VEHICULOS"}};
    for (const auto& p : pares)
        if (igualTextoRecortado(tabla, p[0])) return QString::fromLatin1(p[1]);
    return {};
}

QStringList argumentosConfigurador(const QString& entidad) {
    const DB_Dll& db = *session().gDB;
    // The session is handed over validated: the marker stands where a password would.
    return {armarTextoSesion(db.gServidor, db.gDBName, db.gDBName, marcaPasswordGuardada(), entidad, db.gUsuario,
                             QStringLiteral("1"))};
}

bool EjecutarYEsperar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    QEventLoop bucle;
    bool fallo = false;
    // Both signals are connected before start, because a failed launch may be reported while start
    // is still running. Quitting a loop that has not begun has no effect, so the flag fallo
    // carries that news to the test below.
    QObject::connect(&p, &QProcess::finished, &bucle, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &bucle, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            fallo = true;
            bucle.quit();
        }
    });
    // The loop is entered only while the process is starting or running. Entering it after the
    // process had already ended would wait for a signal that has passed. True means that the
    // program was launched and finished, whatever its exit code.
    p.start(programa, argumentos);
    // The list keeps repainting while the configurator runs; the wait has no time limit.
    if (!fallo && p.state() != QProcess::NotRunning) bucle.exec();
    else if (p.state() == QProcess::NotRunning && p.error() == QProcess::FailedToStart) fallo = true;
    if (fallo) {
        MsgBox(QStringLiteral("No se pudo ejecutar el programa ") + programa + QStringLiteral(": ") + p.errorString(), vbCritical,
               QStringLiteral("Atencion"));
        return false;
    }
    return true;
}

bool AbrirConfiguradorGeneral(const QString& entidad) {
    QString programa = carpetaPrograma() + QStringLiteral("CFGConsTVN");
    // The name without an extension is preferred, and ".exe" is added only when the bare file is
    // missing, so the same code finds the program on Windows and elsewhere.
    if (!QFileInfo::exists(programa) && QFileInfo::exists(programa + QStringLiteral(".exe"))) programa += QStringLiteral(".exe");
    if (!QFileInfo::exists(programa)) {
        MsgBox(QStringLiteral("No se encontró el configurador de vistas ") + programa +
                   QStringLiteral(". Consulte a su proveedor de sistemas."),
               vbCritical, QStringLiteral("Atencion"));
        return false;
    }
    return EjecutarYEsperar(programa, argumentosConfigurador(entidad));
}

bool EjecutarConfiguradorSesion(const QString& parametroAdicional) {
    QString programa = carpetaPrograma() + QStringLiteral("CFGConsTVN");
    // Here the file must be executable and not merely present, so a file without that permission
    // leads to the message instead of a failed launch.
    if (!QFileInfo(programa).isExecutable() && QFileInfo(programa + QStringLiteral(".exe")).isExecutable())
        programa += QStringLiteral(".exe");
    if (!QFileInfo(programa).isExecutable()) {
        MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"), vbCritical,
               QStringLiteral("Atención"));
        return false;
    }
    const DB_Dll& db = *session().gDB;
    // The session is handed over validated: the marker stands where the password would.
    return EjecutarYEsperar(programa, {armarTextoSesion(db.gServidor, db.gDBName, db.gUsuario, marcaPasswordGuardada(),
                                                        parametroAdicional, session().gUsuarioLogeado, session().gCaja)});
}

QStringList ListaPosiblesValores(const QString& campo, const QString& tabla) {
    const QList<db::ColumnInfo> cols = ColumnasDe(tabla);
    const db::ColumnInfo* col = buscarColumna(cols, campo);
    // The field must exist in the table, and its catalogue name is what goes into the statement.
    // An unknown field or table gives an empty list without a message.
    if (!col) return {};
    db::Connection& c = cnnSesion();
    auto rs = c.execute(QStringLiteral("SELECT DISTINCT ") + nombreColumna(col->name) + QStringLiteral(" FROM ") +
                        tabla.trimmed());
    c.errors().clear();
    QStringList l;
    if (!rs || !rs->isOpen()) return l;
    for (; !rs->eof(); rs->moveNext()) {
        const QVariant v = rs->value(0);
        if (v.isNull() || v.toString().trimmed().isEmpty()) continue;
        // Booleans are listed as 1 or 0, the forms that the criterion check accepts, so a picked
        // value can be used as it stands. Nulls and blanks were left out above.
        if (DB_Dll::ADOBoolean(col->type)) l << (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        else l << v.toString();
    }
    // The values are sorted as text, numbers included, so "10" comes before "9".
    l.sort(Qt::CaseInsensitive);
    return l;
}

} // namespace tv::vistas
