// artaltahost: opens the program's session as the program does (same session text on the command
// line), shows the article window, confirms a barcode in it as a clerk would and saves a picture
// of the window and of the screen, for looking at the window. Message boxes are answered with
// their default button.
//   ARTALTAHOST_DIR=/tmp/artalta artaltahost "@Server=...;@ParametroAdicional=1;" [barcode]
// Files: <dir>/vacia.png (after the load), articulo.png (the barcode loaded), pantalla.png.
#include "app/cliepro_main.h"
#include "articles/frmartalta.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cliepro"));
    const QString dir = qEnvironmentVariable("ARTALTAHOST_DIR", QStringLiteral("/tmp/artalta"));
    QDir().mkpath(dir);
    const QString codigo = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("7790001000017");
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) {
        std::printf("MsgBox: %s\n", qPrintable(s.prompt));
        return tv::msgbox::defaultAnswer(s.style);
    });
    tv::CliePro::Main();
    auto guardar = [&](QWidget& w, const QString& nombre) {
        QApplication::processEvents();
        w.grab().save(dir + QLatin1Char('/') + nombre + QStringLiteral(".png"));
        std::printf("%s/%s.png\n", qPrintable(dir), qPrintable(nombre));
        std::fflush(stdout);
    };
    QTimer::singleShot(1500, &app, [&] {
        tv::FrmArtAlta& f = tv::frmArtAlta();
        f.show();
        f.activateWindow();
        QApplication::processEvents();
        guardar(f, QStringLiteral("vacia"));
        QLineEdit* barra = f.txtField(8);
        barra->setFocus();
        QTest::keyClicks(barra, codigo);
        QTest::keyClick(barra, Qt::Key_Return);
        guardar(f, QStringLiteral("articulo"));
        QApplication::processEvents();
        f.screen()->grabWindow(0).save(dir + QStringLiteral("/pantalla.png"));
        std::printf("%s/pantalla.png\n", qPrintable(dir));
        std::printf("size %dx%d\n", f.width(), f.height());
        std::fflush(stdout);
        std::_Exit(0);
    });
    return app.exec();
}
