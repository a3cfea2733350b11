#include "platform/navegadorweb.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <unistd.h>

// The application's shared drawing context, which the engine draws through (exported by Qt's GUI
// library for this use; the engine makes it itself only when it is linked into the program).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace tv {

namespace {

// Made here, on the first use of the browser, and not at start-up (Qt::AA_ShareOpenGLContexts):
// on a machine drawing in software it costs about a second. Where there is no OpenGL (offscreen)
// the engine draws in software without it.
void contextoCompartido() {
    if (qt_gl_global_share_context() || QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) return;
    auto* contexto = new QOpenGLContext(QCoreApplication::instance());
    if (contexto->create()) qt_gl_set_global_share_context(contexto);
    else delete contexto;
}

const char* const kArchivoPlugin = "libcliepro_navegadorweb.so";

QStringList carpetasPlugin() {
    QStringList c;
    const QString propia = qEnvironmentVariable("TV_PLUGINS_DIR");
    if (!propia.isEmpty()) c << propia;
    const QString programa = QCoreApplication::applicationDirPath();
    c << programa + QStringLiteral("/plugins") << programa + QStringLiteral("/../lib/cliepro");
#ifdef TV_PLUGINS_COMPILACION
    // A program or a test run from the build tree.
    c << QStringLiteral(TV_PLUGINS_COMPILACION);
#endif
    return c;
}

struct Cargado {
    bool intentado = false;
    FabricaNavegadorWeb* fabrica = nullptr;
    QString error;
};

Cargado& cargado() {
    static Cargado c;
    return c;
}

} // namespace

FabricaNavegadorWeb* fabricaNavegadorWeb(QString* error) {
    Cargado& c = cargado();
    if (!c.intentado) {
        c.intentado = true;
        // The engine's sandbox cannot run under the superuser (the engine would end the process):
        // a session of root, as on a build machine, runs it without.
        if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        contextoCompartido();
        QString ruta;
        for (const QString& carpeta : carpetasPlugin()) {
            const QFileInfo f(QDir(carpeta).filePath(QLatin1String(kArchivoPlugin)));
            if (f.exists()) {
                ruta = f.absoluteFilePath();
                break;
            }
        }
        if (ruta.isEmpty()) {
            c.error = QStringLiteral("No se encontro el navegador incorporado (") + QLatin1String(kArchivoPlugin) +
                      QStringLiteral(") en: ") + carpetasPlugin().join(QStringLiteral(", "));
        } else {
            QPluginLoader cargador(ruta);
            QObject* raiz = cargador.instance();
            c.fabrica = raiz ? qobject_cast<FabricaNavegadorWeb*>(raiz) : nullptr;
            if (!c.fabrica) c.error = QStringLiteral("No se pudo cargar el navegador incorporado: ") + cargador.errorString();
        }
    }
    if (error) *error = c.error;
    return c.fabrica;
}

} // namespace tv
