#pragma once
// The form state store: a user's last values of a window's controls, and the window's position and
// size, kept in TA_CONFIG_FORM so the window opens again as it was left.
//
// A saved state is the pair (FORMULARIO, USUARIO): the window's name followed by the caller's
// suffix, and the logged user; a suffix holding "@" anywhere makes the rows shared (empty user),
// which is how the suite's templates are kept ("@" + family + "@" + template name). Within a state
// a value is found by the control's kind, name, data field (or array index, or column caption) and
// property; rows with the same four texts form a list in insertion order.
//
// The windows' controls are walked through the control registry (ui/registro/controles.h), in the
// order the window created them. Kinds saved: TextBox, CheckBox, OptionButton, ComboBox, ListBox
// (only on request, and never restored), ListView and TvDbGrid.
//
// TvDbGrid is a control of a room above this one; it is reached by name at run time. A control of
// that kind offers
//   properties  "PageSize" (int) and "CamposSel" (QString),
//   invokable   int Cols(), int ColWidth(int col) and void setColWidth(int col, int twips)
//               for the columns of its inner grid (widths in twips).
// A control that lacks one of them simply has that value neither saved nor restored.
//
// Every key text is fitted to its column (100 characters for FORMULARIO, 50 for the others) the
// same way when rows are written, deleted and read, and every text reaches the SQL quoted.
#include <QString>

class QWidget;

namespace tv {

// Saves the window's state and answers whether it was kept. The old rows of the state (or, with a
// Nombre, the old rows of that control or kind) are deleted and the new ones inserted in one
// transaction: when anything fails the old state stays as it was and the failure is written to
// the error table (nobody is shown anything).
//   OtrosParametros  suffix of FORMULARIO; empty = the plain per-user state, the only one that
//                    also keeps the window's position and size
//   Nombre           empty = every control; else only the controls whose name or kind is this
//                    (the window's own name: only its position and size)
//   Valor            list boxes are saved too (their items and selection)
bool GrabaUltimosValoresDB(QWidget& Form, const QString& OtrosParametros = QString(), const QString& Nombre = QString(),
                           bool Valor = false);

// What one restore did.
struct ResumenRecupera {
    int Controles = 0;        // controls visited
    int Consultas = 0;        // look-ups made
    int Valores = 0;          // look-ups that found a value
    int Errores = 0;          // controls that refused a stored value (the walk goes on)
    int FilasPrecargadas = 0; // rows read
    bool errorFinal = false;  // a stored position or size was no number: the geometry stopped there
};

// Restores the window's state (the oldest value of each key wins). With an empty suffix the
// position and size come back too, and the window is then kept on the screen and at least 3500
// twips wide and high, whether or not anything was stored. OnlyObjectName: only the controls of
// that name (the geometry is not limited by it). Nothing is shown to the user.
void RecuperaUltimosValoresDB(QWidget& Form, const QString& OtrosParametros = QString(),
                              const QString& OnlyObjectName = QString(), ResumenRecupera* resumen = nullptr);

// Restores the shared template named by the window's "CboPlantilla" combo box, of the family
// Clave ("Clientes", "Proveedores"): the state "@" + Clave + "@" + the combo's text. A window
// without that combo box restores nothing.
void RecuperaValoresPlantilla(const QString& Clave, QWidget& Form);

// The colour step of a restore: windows keep no colours, so there is nothing to do.
void RecuperaColorDB(QWidget& Form, const QString& OtrosParametros);

// The name a window is stored under: its objectName, else its class name without namespaces.
QString nombreVentana(const QWidget& Form);

} // namespace tv
