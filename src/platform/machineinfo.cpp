#include "platform/machineinfo.h"
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QUrl>
#include <pwd.h>
#include <unistd.h>

namespace tv {

QString MachineInfo::machineName() const {
    return QHostInfo::localHostName();
}

QString MachineInfo::userName() const {
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        const QByteArray v = qgetenv(var);
        if (!v.isEmpty()) return QString::fromLocal8Bit(v);
    }
    if (const passwd* pw = ::getpwuid(::getuid())) return QString::fromLocal8Bit(pw->pw_name);
    return QString();
}

QString MachineInfo::tempFolder() const {
    return QDir::tempPath();
}

bool MachineInfo::openWithAssociated(void*, const QString&, const QString& file, const QString&,
                                     const QString& folder, int) const {
    if (file.isEmpty()) return false;
    QUrl url = QUrl(file);
    if (url.scheme().size() <= 1) {  // a path (a one-letter scheme is a drive letter)
        QFileInfo fi(file);
        if (fi.isRelative() && !folder.isEmpty()) fi = QFileInfo(QDir(folder), file);
        url = QUrl::fromLocalFile(fi.absoluteFilePath());
    }
    return QDesktopServices::openUrl(url);
}

} // namespace tv
