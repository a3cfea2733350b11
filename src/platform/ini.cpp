#include "platform/ini.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace tv {

namespace {
QString findIn(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return QString();
    QDir dir(folder);
    if (!dir.exists()) return QString();
    if (dir.exists(name)) return dir.filePath(name);
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return QString();
}

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
        return s;
    }
    return QString::fromLatin1(bytes);
}
} // namespace

QString IniReader::locate(const QString& file) {
    if (file.contains('/') || file.contains('\\')) {
        QString native = file;
        native.replace('\\', '/');
        if (QFileInfo::exists(native)) return native;
        const QFileInfo fi(native);
        return findIn(fi.absolutePath(), fi.fileName());
    }
    QStringList folders;
    const QByteArray env = qgetenv("TV_INI_DIR");
    if (!env.isEmpty()) folders << QString::fromLocal8Bit(env);
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    folders << (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : QString::fromLocal8Bit(xdg))
                   + QStringLiteral("/cliepro");
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
    for (const QString& f : folders) {
        const QString found = findIn(f, file);
        if (!found.isEmpty()) return found;
    }
    return QString();
}

QString IniReader::readValue(const QString& file, const QString& section, const QString& key,
                             const QString& defaultValue) const {
    const QString path = locate(file);
    if (path.isEmpty()) return defaultValue;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return defaultValue;
    const QString text = decode(f.readAll());
    const QString wantSection = section.trimmed();
    const QString wantKey = key.trimmed();
    bool inSection = false;
    const auto lines = text.split('\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            const QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            inSection = name.compare(wantSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const int eq = line.indexOf('=');
        if (eq < 0) continue;
        if (line.left(eq).trimmed().compare(wantKey, Qt::CaseInsensitive) != 0) continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && ((value.startsWith('"') && value.endsWith('"'))
                                  || (value.startsWith('\'') && value.endsWith('\''))))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return defaultValue;
}

} // namespace tv
