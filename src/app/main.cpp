#include "app/cliepro_main.h"
#include "app/traduccionesqt.h"
#include "data/sessiontext.h"
#include "platform/db/connection.h"
#include "platform/process.h"
#include "platform/util.h"
#include "startup/verificaconexion.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <atomic>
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

// Who loads the system's font configuration: nobody yet (0), the thread started for it (1) or
// the main thread itself (2).
std::atomic<int> g_cargaFuentes{0};

} // namespace

int main(int argc, char** argv) {
    // The system's font configuration takes several milliseconds to load and every window's
    // first text needs it: a thread loads it beside the toolkit's own start instead of after it.
    // Asked for while that load runs, the toolkit would make a whole second one beside it, which
    // on a busy machine cost the start more than the overlap saved: see the first window below.
    std::thread fuentes([] {
        int nadie = 0;
        if (g_cargaFuentes.compare_exchange_strong(nadie, 1)) FcInit();
    });
    // A session on PostgreSQL needs the client library (and the dozen libraries it brings) before
    // its connection or any read beside it can begin: a thread loads it beside the toolkit's own
    // start. Loaded later, beside the start's first steps, it held up each of them that needed
    // the loader (a thread begun, a library's thread-local data) until it was done, and took
    // longer itself. (The session text is read from the arguments as they are; the toolkit's own
    // options, taken out of it below, do not name a server.)
    {
        QStringList argumentos;
        for (int i = 1; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
        const QString servidor = tv::leerTextoSesion(argumentos.join(QLatin1Char(' '))).servidor.trimmed();
        if (servidor.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive))
            std::thread([] {
                tv::db::precargarClientePostgres();
                // The query role's password, read at every start there, is deciphered before the
                // first window.
                tv::Util::prepareCipher();
            }).detach();
    }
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
    // Before the first window: a load the thread has begun is waited for; one it has not begun
    // (a busy machine has not given it a processor yet) is made here, and the thread, when it
    // starts, leaves it alone. The start-up asks for it once it has begun making its connection,
    // which is made while the load runs.
    tv::setAntesDeLaPrimeraVentana([&fuentes] {
        int nadie = 0;
        if (g_cargaFuentes.compare_exchange_strong(nadie, 2)) {
            fuentes.detach();
            FcInit();
        } else {
            fuentes.join();
        }
    });
    tv::CliePro::Main(textoSesion);
    tv::antesDeLaPrimeraVentana();
    return app.exec();
}
