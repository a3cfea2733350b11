#pragma once
// Saved views in the database: their rows in the configuration store, the SELECT of a view, its
// database view "VTP_..." (made by a script run through the script runner), saving and deleting a
// view as one transaction, running a saved view, and the outside configurator of the general view.
// Everything runs on the session's main connection. None of it needs the list grid itself: the grid
// hands in what it holds (process key, base table, criteria typed in the editor, order, key column).
//
// Values never enter SQL as typed: rows are written with bound parameters, criteria become typed
// literals through the quoting helper, and every name (table, column) is checked against the
// database's own list before it is written into a statement.
#include "controls/grid/vistas/definicionvista.h"
#include "platform/db/types.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace tv::vistas {

// ---- configuration rows (VALOR and GRUPO hold the process key) ----
// The configuration table: the session's setting, "TA_CONFIGURACION" when blank.
QString tablaConfiguracion();
// Writes (or, with Borrar, deletes) the row CLAVE = Campo of the process; ValorAux is written when
// not empty. Returns false with the database's text in *error when a statement failed; *filas gets
// the rows deleted.
bool GrabaCfgEsp(const QString& Campo, const QString& Proceso, const QString& ValorAux, bool Borrar, QString* error = nullptr,
                 long* filas = nullptr);
// "General" and the names of the saved views of the process (favourite marks skipped), in the order
// the rows come.
QStringList CargarFiltros(const QString& Proceso);
// VALOR of the row Campo of the process (its VALORAUX in *ValorAux); one blank when there is none.
QString CfgEspecial(const QString& Campo, const QString& Proceso, QString* ValorAux = nullptr);
// VALORAUX of the row Campo of the process; one blank when there is none.
QString CfgAuxEsp(const QString& Campo, const QString& Proceso);
// The favourite view of the process (the last mark read), or empty.
QString VistaFavorita(const QString& Proceso);

// ---- SQL of a view ----
// The columns of a table or view as the database lists them (empty when it has none or is unknown).
QList<db::ColumnInfo> ColumnasDe(const QString& tabla);
// The WHERE clause of criteria over those columns: " where ... " or two blanks without criteria.
// Each value becomes a literal of its column's kind (numbers checked, dates read as the clerks
// write them and sent in ISO form, yes/no as 1/0, texts quoted); "Like" on a number or a date
// compares its text. The last criterion's connector is not used. AND binds before OR, as the
// database decides. Empty with *error set when a field is unknown, an operator is not one of the
// list, or a value does not fit its column.
QString ObtieneWhere(const QList<CriterioVista>& criterios, const QList<db::ColumnInfo>& columnas, QString* error);
// " order by  <field>  asc|desc", or empty when the field is blank or not a column.
QString ObtieneOrderBy(const QString& campo, bool descendente, const QList<db::ColumnInfo>& columnas);
// The SELECT of a view built in the editor (chosen columns of the base table and its criteria);
// empty with *error when a name is unknown or a criterion does not fit.
QString CreaSQL(const DefinicionVista& def, QString* error);
// The script that drops the database view N.
QString ScriptVista(const QString& N);
// The one statement that creates the database view N over the SELECT.
QString SentenciaVista(const QString& N, const QString& select);
// Creates (again) the database view N over the SELECT: the dropping script goes into a temporary
// file run by the script runner, removed afterwards; the view is made by its one statement, run as
// a user's statement is (Connection::executeSingle). False with the first failure in *error.
bool VTP_CrearVista(const QString& N, const QString& select, QString* error = nullptr);

// ---- saving and deleting ----
struct VistaAGrabar {
    QString Nombre; // as typed in the editor (trimmed here)
    QString Proceso;
    bool Favorito = false;
    DefinicionVista def;          // the editor's choices; def.Campos gets the columns the writer adds
    QString CamposObligatorios;   // separated by "¦"
    bool GrabarYEjecutar = false; // no "Grabado correctamente" while set
};
struct Guardado {
    bool grabado = false;   // everything was written
    bool prohibida = false; // the free query was refused (nothing written)
    QString error;          // why nothing was written
};
// Saves a view: its favourite mark, its definition and its database view, in one transaction (all
// or nothing), after the name, the free query and the SELECT have been checked. The operator is told
// the outcome ("Grabado correctamente", the refusal, or the failure). A blank name does nothing.
Guardado ActualizarDatos(VistaAGrabar& v);
// Deletes a view: its favourite mark, its definition and its database view, in one transaction.
// Says so when there was nothing to delete. True when something was deleted.
bool BorrarVista(const QString& Nombre, const QString& Proceso);

// ---- running a saved view ----
struct ConsultaVista {
    QString sql;           // the SELECT that runs the view (empty: nothing to run)
    bool editable = false; // an editable free query: show it in the query editor instead
    QString sqlEditable;
    bool pideFiltros = false; // the view asks for its filters before it runs
    QString nombreVista, where, orderBy;
    QString clavePrimaria; // the grid's key column (the view's first column when the key is not in it)
    QString error;         // a criterion that does not fit, said to the operator already
};
// The SELECT of the saved view NombreConsulta of the process, with the criteria and order standing
// in the editor (normally none: the saved criteria are inside the database view).
ConsultaVista VTP_Sql(const QString& NombreConsulta, const QString& Proceso, const QList<CriterioVista>& criterios,
                      const QString& campoOrden, bool descendente, const QString& PrimaryKey);

// ---- the general view's outside configurator ----
// The entity the configurator is started for, by the base table ("CLIENTES", "PROVEEDORES",
// "ARTICULOS", "CONTACTOS", "VEHICULOS"), or empty.
QString EntidadGeneral(const QString& tabla);
// The argument list the configurator gets: the session text (with the hand-off marker in place of
// a password) as one argument.
QStringList argumentosConfigurador(const QString& entidad);
// Starts the program with the arguments and waits for it to end while the windows keep repainting
// (a local event loop; input to other windows is the caller's to block). False, after a clear
// message, when it cannot be started.
bool EjecutarYEsperar(const QString& programa, const QStringList& argumentos);
// Runs "CFGConsTVN" of the program's folder for the entity. False when it could not be started.
bool AbrirConfiguradorGeneral(const QString& entidad);
// Runs the query configurator "CFGConsTVN" of the program's folder on the session (server,
// database, login, the hand-off marker where the password would go, the additional parameter, the
// logged user and the cash register, in one argument) and waits for it. A program that is not
// there is said ("Opcion no Implementada!"). False when it did not run.
bool EjecutarConfiguradorSesion(const QString& parametroAdicional);

// ---- possible values of a field ----
// The distinct values of a column of the table, as the value list shows them (yes/no as 1/0;
// blanks skipped). Empty when the field is not a column.
QStringList ListaPosiblesValores(const QString& campo, const QString& tabla);

// The operator's short notice: the timed message window, or the scripted message box in tests.
void AvisoTemporal(const QString& mensaje, int estilo, const QString& titulo, int espera);

} // namespace tv::vistas
