#pragma once
// The toolkit's own texts (file and print dialogs, standard buttons, context menus of the boxes)
// in Spanish, as the rest of the program speaks, and its dates and numbers in the Argentine form,
// whatever the machine's own settings are.
#include <QString>

class QTranslator;
class QCoreApplication;

namespace tv::CliePro {

// Loads the toolkit's Spanish catalogue from `carpeta` (the toolkit's translations folder when
// empty) and installs it on the application, which owns it; the few texts the catalogue lacks
// are given by the program. Null when the catalogue is not there: the dialogs then keep their
// English texts and the program goes on.
QTranslator* instalarTraduccionesQt(QCoreApplication& app, const QString& carpeta = QString());

// What the program does at its start: the Argentine locale for every date and number the
// toolkit writes (calendars, file dates, amounts read as the clerk types them), and the catalogue.
QTranslator* instalarIdiomaQt(QCoreApplication& app, const QString& carpeta = QString());

} // namespace tv::CliePro
