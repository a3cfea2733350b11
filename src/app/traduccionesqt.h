#pragma once
// The toolkit's own texts (file and print dialogs, standard buttons, context menus of the boxes)
// in Spanish, as the rest of the program speaks.
#include <QString>

class QTranslator;
class QCoreApplication;

namespace tv::CliePro {

// Loads the toolkit's Spanish catalogue from `carpeta` (the toolkit's translations folder when
// empty) and installs it on the application, which owns it. Null when the catalogue is not there:
// the dialogs then keep their English texts and the program goes on.
QTranslator* instalarTraduccionesQt(QCoreApplication& app, const QString& carpeta = QString());

} // namespace tv::CliePro
