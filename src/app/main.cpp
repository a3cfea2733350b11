#include "app/cliepro_main.h"
#include "app/traduccionesqt.h"
#include "platform/process.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <thread>

namespace {

// With TV_MARCA_PRIMER_PINTADO set, the program writes one line on stderr once a table view has
// painted rows (the start-up benchmark waits for it). Off, nothing is watched.
class MarcaPrimerPintado : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !m_hecho) {
            auto* vista = o->parent() ? qobject_cast<QAbstractItemView*>(o->parent()) : nullptr;
            if (vista && vista->viewport() == o && vista->model() && vista->model()->rowCount() > 0) {
                m_hecho = true;
                // After this paint has been drawn and flushed.
                QTimer::singleShot(0, this, [this] {
                    std::fprintf(stderr, "tv-primer-pintado %lld\n", static_cast<long long>(m_reloj.elapsed()));
                    std::fflush(stderr);
                    QCoreApplication::instance()->removeEventFilter(this);
                });
            }
        }
        return false;
    }
    QElapsedTimer m_reloj;
    bool m_hecho = false;
};

} // namespace

int main(int argc, char** argv) {
    // The system's font configuration takes several milliseconds to load and every window's
    // first text needs it: it loads beside the toolkit's own start instead of after it, and the
    // program waits for it before its first window (the toolkit then finds it loaded). Asked for
    // while it still loads, the toolkit would load a whole second one beside it, which on a busy
    // machine cost the start more than the overlap saved.
    std::thread fuentes([] { FcInit(); });
    QApplication app(argc, argv);
    // The session text is read once, here (without the toolkit's own options); then its password
    // leaves the process's arguments, where every local user could read it (ps) for the whole
    // session. The rest of the command line stays for those who read it later.
    const QString textoSesion = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    tv::borrarClaveDeArgumentos(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cliepro"));
    tv::CliePro::instalarIdiomaQt(app);
    if (qEnvironmentVariableIsSet("TV_MARCA_PRIMER_PINTADO")) {
        auto* marca = new MarcaPrimerPintado(&app);
        marca->m_reloj.start();
        app.installEventFilter(marca);
    }
    // The program's end closes its windows first, so that their unload handling runs; then
    // the process ends as before.
    tv::setEndProgramHandler([](int) {
        static bool cerrando = false;
        if (cerrando) return;
        cerrando = true;
        QApplication::closeAllWindows();
    });
    fuentes.join();
    tv::CliePro::Main(textoSesion);
    return app.exec();
}
