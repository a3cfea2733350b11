#pragma once
// Saved views of the account list: the definition a view is stored as, its text form in the
// configuration store (the suite's outside view configurator reads the same rows, so the text keeps
// its "@"-marker form), the names of views and of their database views, and the editor's tables of
// operators and total functions.
//
// Definition text: entries "@" + a marker letter + the value, most ended by CR LF:
//   A base table; C a column (one each); F field¦operator¦value¦Y/O (one per criterion);
//   O field¦asc|desc; D SI/NO (ask for the filters first); G group field; T field¦function;
//   I last change (two lines); Y comment; X "Avanzado"; Z the free query (to the end of the text).
#include <QList>
#include <QString>
#include <QStringList>

namespace tv::vistas {

struct CriterioVista {
    QString Campo;
    QString Operador; // "=", "<>", ">", ">=", "<", "<=", "Like" (an editor label is read too)
    QString Valor;    // as typed
    QString Conector; // "Y", "O" or empty (joins it to the next criterion)
};

struct TotalVista {
    QString Campo;
    int Funcion = 1; // 1 SUMA, 2 COUNT, 3 AVG, 4 MAX, 5 MIN
};

struct DefinicionVista {
    QString Tabla;
    QStringList Campos;
    QList<CriterioVista> Criterios;
    QString CampoOrden;
    QString SentidoOrden; // "asc" / "desc"; empty when there is no order entry
    bool PideFiltros = false;
    QString CampoGrupo;
    QList<TotalVista> Totales;
    QString Info; // the I entry as read
    QString Comentario;
    bool Avanzada = false;
    QString ConsultaSql; // the Z entry
    bool tieneOrden = false, tieneGrupo = false, tieneEntradas = false;
};

// ---- editor tables ----
// The operator combo's entries: the label padded to 47 characters, "| " and the symbol.
QStringList textosOperadores();
// The symbol of an operator entry (the text after "| ", trimmed); the text itself when it has none.
QString simboloOperador(const QString& entrada);
// The SQL operator of a symbol or a label (" = ", " like ", ...); empty for anything else.
QString operadorSql(const QString& simboloOEtiqueta);
QString NombreFuncionTotal(int codigo);
int CodigoFuncionTotal(const QString& nombre);
QStringList nombresFunciones();

// ---- names ----
// The database view of a saved view: "VTP_" + process + "_" + name, blanks removed.
QString VTP_Nombre(const QString& NombreConsulta, const QString& ElProceso);
// A view name may not hold characters that could end or change a statement or the definition
// text (' " [ ] ; @ ¦ and control characters). False (and the operator's message in *motivo) when
// it does; blanks stay allowed (they are removed from the database view's name).
bool ValidarNombreVista(const QString& nombre, QString* motivo = nullptr);
// A criterion value may not hold a line break (it would end its entry).
bool ValidarValorCriterio(const QString& valor, QString* motivo = nullptr);

// ---- text form ----
// The definition text (the writer). Columns named by criteria and by the order that are not among
// the chosen ones are added to def.Campos (the editor shows them as chosen afterwards), as are the
// mandatory fields (separated by "¦"). FechaHora and Usuario make the I entry.
QString CrearValorAux(DefinicionVista& def, const QString& CamposObligatorios, const QString& FechaHora, const QString& Usuario);
// Reads a definition text (the reader). The F and Y entries run to their line end and Z to the end
// of the text, so an "@" inside a criterion value, a comment or the query survives a re-save.
DefinicionVista LeerDefinicion(const QString& texto);
// A definition holding "EDITABLE" (any case): written by the outside configurator, run through the
// query editor.
bool esEditable(const QString& texto);
// The query of an editable definition: the text after its first "@Z" up to two characters before
// "EDITABLE", double quotes turned into apostrophes.
QString consultaEditable(const QString& texto);

} // namespace tv::vistas
