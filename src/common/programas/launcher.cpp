#include "common/programas/launcher.h"
#include "data/programa.h"
#include "data/session.h"
#include "data/sessiontext.h"
#include "common/text/helpers.h"
#include "common/store/mostrarerror.h"
#include "platform/msgbox.h"
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tv {

namespace {

AbridorModuloWeb& abridorWeb() {
    static AbridorModuloWeb a;
    return a;
}

// "File not found", as the platform numbered it.
constexpr std::uint32_t kArchivoNoEncontrado = 53;

// The host of the session's server for the suite's local web service.
QString hostDelServidor(const QString& servidor) {
    const QString s = servidor.trimmed();
    if (s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) return QStringLiteral("localhost");
    if (s.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive)) {
        QString h = s.mid(3);
        const int p = h.lastIndexOf(QLatin1Char(':'));
        if (p >= 0) h = h.left(p);
        // A socket folder is this machine.
        return h.isEmpty() || h.startsWith(QLatin1Char('/')) ? QStringLiteral("localhost") : h;
    }
    QString h = s;
    const int barra = h.indexOf(QLatin1Char('/'));
    if (barra >= 0) h = h.left(barra);
    const int invertida = h.indexOf(QLatin1Char('\\'));
    if (invertida >= 0) h = h.left(invertida);
    return h;
}

// The program a command line starts: its first word, taken from the folder given when there is
// one. A program written with the Windows ".exe" is also found without it.
QString programaDe(const QString& carpeta, const QString& lineaComando) {
    const QStringList partes = QProcess::splitCommand(lineaComando.trimmed());
    if (partes.isEmpty()) return QString();
    QString programa = carpeta + partes.first();
    if (!QFileInfo::exists(programa) && programa.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        const QString sinExe = programa.left(programa.size() - 4);
        if (QFileInfo::exists(sinExe)) programa = sinExe;
    }
    return programa;
}

// Starts a command line (its program as programaDe finds it) followed by the session text, given
// to the program as one argument so that nothing in it is read by a shell. The process id, or 0
// with *error when it cannot be started.
qint64 iniciar(const QString& carpeta, const QString& lineaComando, const QString& textoSesion, ErrorInfo* error) {
    QStringList partes = QProcess::splitCommand(lineaComando.trimmed());
    if (partes.isEmpty()) {
        *error = ErrorInfo::make(kArchivoNoEncontrado, QStringLiteral("No se encontró el archivo: ") + lineaComando);
        return 0;
    }
    const QString programa = programaDe(carpeta, lineaComando);
    partes.removeFirst();
    partes << textoSesion;
    qint64 pid = 0;
    if (!QProcess::startDetached(programa, partes, QString(), &pid) || pid == 0) {
        *error = ErrorInfo::make(kArchivoNoEncontrado, QStringLiteral("No se encontró el archivo: ") + programa);
        return 0;
    }
    return pid;
}

// Tells the operator that a program of the suite could not be started, and plainly that it is not
// installed on this workstation when its file is not there (Retry would change nothing).
void avisarNoIniciado(const QString& programa) {
    const bool falta = !QFileInfo::exists(programa);
    MsgBox(QStringLiteral("No se pudo iniciar el programa ") + programa + QStringLiteral("\r\n") +
               (falta ? QStringLiteral("No está instalado en este equipo: verifique que esté instalado en la carpeta del sistema.")
                      : QStringLiteral("Verifique que esté instalado en la carpeta del sistema.")),
           vbCritical, QStringLiteral("Atencion"));
}

} // namespace

bool IniciarProgramaSuite(const QString& Programa, const QString& Argumento) {
    ErrorInfo err;
    if (iniciar(carpetaPrograma(), Programa, Argumento, &err) != 0) return true;
    const QString programa = programaDe(carpetaPrograma(), Programa);
    avisarNoIniciado(programa.isEmpty() ? carpetaPrograma() + Programa : programa);
    return false;
}

void setAbridorModuloWeb(AbridorModuloWeb abridor) { abridorWeb() = std::move(abridor); }

QString RutaEdge() {
    for (const char* nombre : {"microsoft-edge", "microsoft-edge-stable", "msedge"}) {
        const QString r = QStandardPaths::findExecutable(QString::fromLatin1(nombre));
        if (!r.isEmpty()) return r;
    }
    for (const char* ruta : {"/opt/microsoft/msedge/msedge", "/usr/bin/microsoft-edge"}) {
        if (QFileInfo(QString::fromLatin1(ruta)).isExecutable()) return QString::fromLatin1(ruta);
    }
    return {};
}

bool AbrirEnEdge(const QString& texto) {
    const QString t = texto.trimmed();
    QStringList argumentos;
    if (t.left(7).compare(QLatin1String("msedge "), Qt::CaseInsensitive) == 0) argumentos = QProcess::splitCommand(t.mid(7));
    const QString edge = RutaEdge();
    if (edge.isEmpty()) return false;
    return QProcess::startDetached(edge, argumentos);
}

void MenuExes(QString& Comando, QString& ParametroAdicional, qint64& Resultado) {
    Session& s = session();
    DB_Dll& db = *s.gDB;
    // 1. Only the code after a word and a blank goes on.
    const int blanco = ParametroAdicional.indexOf(QLatin1Char(' '));
    if (blanco >= 0) ParametroAdicional = ParametroAdicional.mid(blanco + 1);
    // 2. The session, already validated: the started program takes the user's stored password
    // (the marker), so no password travels on a command line.
    const QString textoSesion = armarTextoSesion(db.gServidor, db.gDBName, s.gUsuarioLogeado, marcaPasswordGuardada(),
                                                 ParametroAdicional, s.gUsuarioLogeado, s.gCaja);
    // 3. Working copy without "shell:".
    QString copia = Comando.trimmed();
    if (copia.left(6).compare(QLatin1String("shell:"), Qt::CaseInsensitive) == 0) copia = copia.mid(6).trimmed();

    // 4. Edge, or a web module of the suite through it.
    if (copia.left(7).compare(QLatin1String("msedge "), Qt::CaseInsensitive) == 0 ||
        copia.compare(QLatin1String("msedge"), Qt::CaseInsensitive) == 0) {
        if ((abridorWeb() && abridorWeb()(copia, true)) || AbrirEnEdge(copia)) {
            Resultado = 1;
            return;
        }
        MsgBox(QStringLiteral("No se pudo abrir Microsoft Edge.") + QStringLiteral("\r\n") + copia, vbCritical,
               QStringLiteral("Atencion"));
        return;
    }

    // The command as received from here on. A program that is not installed here is said so, and
    // nothing more is done; one that is there but cannot be started goes to the error reporter:
    // Retry starts it again, Ignore goes on, Abort leaves.
    auto conSinPrefijo = [](const QString& c) {
        return c.left(6).compare(QLatin1String("shell:"), Qt::CaseInsensitive) == 0 ? c.mid(6) : c;
    };
    auto arrancar = [&](const QString& carpeta, const QString& linea) -> bool {
        const QString programa = programaDe(carpeta, linea);
        if (!programa.isEmpty() && !QFileInfo::exists(programa)) {
            avisarNoIniciado(programa);
            return false;
        }
        for (;;) {
            ErrorInfo err;
            const qint64 pid = iniciar(carpeta, linea, textoSesion, &err);
            if (pid != 0) {
                Resultado = pid;
                return true;
            }
            const int r = MostrarError(err, QVariant(), QStringLiteral("MenuExes"));
            if (r == vbRetry) continue;
            return r == vbIgnore;
        }
    };

    bool seguir = true;
    const bool rutaCompleta = Comando.contains(QLatin1Char('\\')) ||
                              (Comando.contains(QLatin1Char('/')) && !Comando.contains(QLatin1String("://")));
    if (rutaCompleta) {
        // 5. A program given with its path.
        seguir = arrancar(QString(), conSinPrefijo(Comando.trimmed()));
    } else if (Comando.contains(QLatin1String("http://localhost:5055/"), Qt::CaseInsensitive)) {
        // 7. A page of the suite's local web service, on the database server's host.
        Comando.replace(QLatin1String("shell:"), QString(), Qt::CaseInsensitive);
        Comando.replace(QLatin1String("localhost"), hostDelServidor(db.gServidor), Qt::CaseInsensitive);
        AbrirURL(Comando.trimmed());
        Resultado = 1;
    } else if (!Comando.contains(QLatin1String("SHELL"), Qt::CaseInsensitive)) {
        // 8. A program of the program's folder.
        seguir = arrancar(carpetaPrograma(), Comando.trimmed());
    } else {
        // 9. "SHELL:" and a program of the program's folder.
        seguir = arrancar(carpetaPrograma(), Comando.trimmed().mid(6));
    }
    if (!seguir) return;
    // 10.
    if (Resultado == 0)
        MsgBox(QStringLiteral("Opcion no Implementada!") + QStringLiteral("\r") +
                   QStringLiteral("Comuniquese con su proveedor de sistemas"),
               vbCritical, QStringLiteral("Atencion"));
}

} // namespace tv
