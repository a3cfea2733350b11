#pragma once
// What the account list grid's files share: the saved views' names, the search box's hint and
// the check on a table name the host gave. Private to the grid room.
#include "controls/grid/tvdbgridcfiltros.h"
#include "common/text/comparar.h"
#include <QLineEdit>
#include <QRegularExpression>

namespace tv::grid::cfiltros {

// The search box's hint, read from its start (set text is otherwise scrolled to its end).
inline void ponerIndicacion(QLineEdit* t) {
    t->setText(GridEngine::kPlaceholder);
    t->setCursorPosition(0);
}

// The suite knows this program's saved views by this name ("TORBANEX_C", "TORBANEX_P").
inline const QString kProgramaVistas = QStringLiteral("TORBANEX");

inline const QString kGeneral = QStringLiteral("General");
inline const QString kFacturacionAut = QStringLiteral("Datos de Facturacion Automatica");
inline const QString kFacturacionAutCli = QStringLiteral("Facturacion Automatica por Cliente");
inline const QString kConfigurar = QStringLiteral("CONFIGURAR VISTA");

// A table name or view name the host gave (letters, digits, "_", "." and brackets): anything
// else is not put into a statement.
inline bool nombreSeguro(const QString& n) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\[\\]]*$"));
    return re.match(n.trimmed()).hasMatch();
}

} // namespace tv::grid::cfiltros
