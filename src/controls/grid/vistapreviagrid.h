#pragma once
// The map grid's print preview: the rows on screen written as an HTML table into a file of its
// own in the temporary folder (UTF-8, every cell's text escaped), shown in a print preview and
// removed when the preview closes.
#include "common/text/helpers.h"
#include <QString>
#include <functional>

namespace tv::grid {

class MSFlexGrid;

// The HTML colour of a colour value given as its decimal text (common/text/helpers.h).
using ::tv::ColorARGB;
// The page's head and, without frames, the opening of its body.
QString getCabeceraHTML(const QString& Titulo, bool blnWithFrames);
// The whole page of a grid: header row and data rows, columns 1 to the second-last (the row
// numbers and the key column are left out), each cell on its back colour. The grid's current
// cell is the last cell written afterwards, as the old preview left it.
QString htmlDeGrilla(MSFlexGrid& Grid);

// Writes the page, shows it and removes the file. False when the file could not be written
// (reported through the error box).
bool VistaPreviaGrid(MSFlexGrid& Grid);
// The print preview of a written page (a modal dialog).
void PreviaFinal(const QString& archivo);

// Tests: what shows the written page instead of the dialog (empty: the dialog).
void fijarMostrarVistaPrevia(std::function<void(const QString& archivo)> mostrar);

} // namespace tv::grid
