#include "platform/machineinfo.h"
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QStandardPaths>
#include <QUrl>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

QString MachineInfo::machineName() const { return QHostInfo::localHostName(); }

QString MachineInfo::userName() const {
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        const QByteArray v = qgetenv(var);
        if (!v.isEmpty()) return QString::fromLocal8Bit(v);
    }
    if (const passwd* pw = ::getpwuid(::getuid())) return QString::fromLocal8Bit(pw->pw_name);
    return QString();
}

namespace {

// The folder, made when missing, kept to its owner (0700). False when it is not a folder of this
// user's: then nothing goes into it.
bool carpetaDelUsuario(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QByteArray path = QFile::encodeName(folder);
    QFileInfo fi(folder);
    if (!fi.exists()) {
        QDir().mkpath(fi.absolutePath());
        if (::mkdir(path.constData(), 0700) != 0 && !QFileInfo(folder).isDir()) return false;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    if ((st.st_mode & 0777) != 0700) ::chmod(path.constData(), 0700);
    return true;
}

} // namespace

bool MachineInfo::ownFolder(const QString& folder) { return carpetaDelUsuario(folder); }

QString MachineInfo::tempFolder() const {
    // The program's working files (the error log, scripts and their logs, files on their way to
    // another program) may hold a customer's data or a server's answer: they go to a folder of
    // the user's own that nobody else can read, never to fixed names in the shared temporary
    // folder. The cache survives a log-out, so an error log is still there to be read.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && carpetaDelUsuario(cache + QStringLiteral("/cliepro"))) return cache + QStringLiteral("/cliepro");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && carpetaDelUsuario(runtime + QStringLiteral("/cliepro")))
        return runtime + QStringLiteral("/cliepro");
    const QString propia = QDir::tempPath() + QStringLiteral("/cliepro-") + QString::number(::getuid());
    if (carpetaDelUsuario(propia)) return propia;
    return QDir::tempPath();
}

bool MachineInfo::openWithAssociated(void*, const QString&, const QString& file, const QString&, const QString& folder,
                                     int) const {
    if (file.isEmpty()) return false;
    QUrl url = QUrl(file);
    if (url.scheme().size() <= 1) { // a path (a one-letter scheme is a drive letter)
        QFileInfo fi(file);
        if (fi.isRelative() && !folder.isEmpty()) fi = QFileInfo(QDir(folder), file);
        url = QUrl::fromLocalFile(fi.absoluteFilePath());
    }
    return QDesktopServices::openUrl(url);
}

} // namespace tv
