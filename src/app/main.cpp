#include "app/cliepro_main.h"
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cliepro"));
    tv::CliePro::Main();
    return app.exec();
}
