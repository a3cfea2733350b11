#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("cliepro");
    QMainWindow w;
    w.setWindowTitle(QString::fromUtf8("Actualización de Clientes"));
    w.show();
    return app.exec();
}
