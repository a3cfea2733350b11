#pragma once
// What turns texts into codes for articles: a description into the code of a code table (the row
// made when there is none), and a typed or scanned text into an article, scale labels included.
#include "common/text/moneda.h"
#include "platform/db/recordset.h"
#include <QString>
#include <functional>
#include <memory>

namespace tv {

class DB_Dll;

// ---- the suite's programs --------------------------------------------------------------------

// What the running program is to the code resolution: the article master program does not take
// quantity and batch prefixes apart; the sales programs check the article's business unit.
enum class RolPrograma { Otro, MantenimientoArticulos, Ventas };
struct ProgramaSuite {
    const char* ejecutable; // without folder and extension, compared ignoring case
    RolPrograma rol;
};
// This program and the suite's other programs whose role matters here, in one place.
extern const ProgramaSuite kProgramasSuite[];
extern const int kCantidadProgramasSuite;
// The role of an executable's name (Otro for any name not in the table).
RolPrograma rolDePrograma(const QString& ejecutable);
// The role of the running program (or of the one a test pretends to be).
RolPrograma rolPrograma();
// Tests run as another program of the suite; an empty name goes back to the real one.
void fingirPrograma(const QString& ejecutable);
// The running program's executable name (or the one a test pretends to be).
QString programaEnCurso();

// ---- codes by description --------------------------------------------------------------------

// The code of a description in a code table, the colour and size series or the gender words; Tabla
// picks the branch ("v_ta_tipoarticulo", "v_ta_rubros", "v_ta_familias", "v_ta_Unidad", "Color",
// "Talle", "Sexo", any case) and is the table name the statements carry. valor comes back cleaned
// of apostrophes, double quotes and commas (for a family path: the last level, trimmed). A missing
// row is made with the next free code, inside the caller's transaction when one is open (else in
// one of its own), so that two stations never take the same code. Raised (RuntimeError), with
// nothing written by the call: a failed statement, a race lost after a few new tries, a table
// with no free code left. An empty brand, rubro or unit description gives an empty code.
QString codigoPorDescripcion(DB_Dll& db, const QString& Tabla, QString& valor);

// The next code of a brand, rubro or unit table from the highest code of each series (keyed by
// the series' first character, letter case ignored): the blank series while it has room, then
// 1000-9999, A001-Z999, a001-z999. Empty when every series is used up.
QString siguienteCodigoTabla(const std::function<QString(QChar)>& maximoDeSerie);

// Error number of a code table without a free code (the platform's "overflow").
inline constexpr int kErrSinCodigosLibres = 6;

// ---- scale labels ----------------------------------------------------------------------------

// The labels' layout (one of the eighteen layout names, any case) and the decimals of their
// quantities and totals (0 to 4). Nothing in this program sets them: labels are then only told
// apart and their sign taken. A decimals value outside 0 to 4 decodes nothing.
extern QString gFormatoBalanza;
extern QString gDecimalesBalanza;

// Takes a scale label apart by the configured layout (gFormatoBalanza and gDecimalesBalanza): the
// article code into Codigo, the weight or quantity into Cantidad, the total into Importe. Returns
// whether the text was taken as a label; Signo is -1 when a "-" was typed before it. Candidato
// false (a quantity prefix was taken): not a label.
bool DecodificarCodigoBalanza(QString& Codigo, bool Candidato, double& Cantidad, Moneda& Importe, int& Signo);
// After the look-up of a label's article: a weighed layout read for an article not sold by the
// kilogram gives the grams, a quantity layout one unit per label.
void AjustarCantidadBalanza(const QString& Unidad, int Signo, double& Cantidad);

// ---- code resolution -------------------------------------------------------------------------

// The article a typed or scanned text names: its code, barcodes (main, DUN, 1 to 4), a supplier's
// code, or a scale label, with an optional quantity prefix ("3*") and batch prefix ("12A").
// Rs comes back with the last query's result (the article's row when found). True when found and
// not refused for its business unit.
bool BuscarArticuloCodigo(QString& Codigo, std::unique_ptr<db::Recordset>& Rs, const bool& SoloLectura, bool& BuscarPrimero,
                          QString& Descripcion, const QString& CuentaProveedor, QString& Unidad, const QString& ListaPrecios,
                          double& Cantidad, Moneda& Importe, QString& Lote, const QString& TipoComprobante,
                          int& AvisoUnidadNegocio);

// "Este articulo pertenece a una unidad de negocio distinta a la seleccionada"
extern const char* const kMsgUnidadNegocioDistinta;

} // namespace tv
