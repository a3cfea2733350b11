#include "app/cliepro_main.h"
#include "platform/process.h"
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cliepro"));
    // The program's end closes its windows first, so that their unload handling runs; then
    // the process ends as before.
    tv::setEndProgramHandler([](int) {
        static bool cerrando = false;
        if (cerrando) return;
        cerrando = true;
        QApplication::closeAllWindows();
    });
    tv::CliePro::Main();
    return app.exec();
}
