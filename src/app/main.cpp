#include "app/cliepro_main.h"
#include "platform/process.h"
#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The session text is read once, here (without the toolkit's own options); then its password
    // leaves the process's arguments, where every local user could read it (ps) for the whole
    // session. The rest of the command line stays for those who read it later.
    const QString textoSesion = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    tv::borrarClaveDeArgumentos(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cliepro"));
    // The program's end closes its windows first, so that their unload handling runs; then
    // the process ends as before.
    tv::setEndProgramHandler([](int) {
        static bool cerrando = false;
        if (cerrando) return;
        cerrando = true;
        QApplication::closeAllWindows();
    });
    tv::CliePro::Main(textoSesion);
    return app.exec();
}
