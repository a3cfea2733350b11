#include "platform/ini.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <sys/stat.h>
#include <utility>

namespace tv {

namespace {
// The user's configuration folder for the suite ($XDG_CONFIG_HOME/cliepro, else ~/.config/cliepro).
// The home folder is looked up once: the start-up reads many keys and each would ask again.
QString userConfigFolder() {
    static const QString home = QDir::homePath();
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    return (xdg.isEmpty() ? home + QStringLiteral("/.config") : QString::fromLocal8Bit(xdg)) + QStringLiteral("/cliepro");
}

QString decode(const QByteArray& bytes, bool* utf8Out = nullptr) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (utf8Out) *utf8Out = !utf8.hasError();
    if (!utf8.hasError()) {
        if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
        return s;
    }
    return QString::fromLatin1(bytes);
}

// The section name of a "[name]" line; null when the line is no section line.
QString sectionOf(const QString& trimmedLine) {
    if (!trimmedLine.startsWith('[')) return QString();
    const int close = trimmedLine.indexOf(']');
    const QString name = (close < 0 ? trimmedLine.mid(1) : trimmedLine.mid(1, close - 1)).trimmed();
    return name.isNull() ? QStringLiteral("") : name;
}
// What tells one version of a file from another: another program of the suite may rewrite it while
// this one runs, so a read file is used again only while these stay the same.
struct Stamp {
    qint64 size = -1, inode = -1, mtimeSec = -1, mtimeNsec = -1, ctimeSec = -1, ctimeNsec = -1;
    bool operator==(const Stamp&) const = default;
};

bool stampOf(const QString& path, Stamp* out) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *out = {qint64(st.st_size),         qint64(st.st_ino),         qint64(st.st_mtim.tv_sec),
            qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
    return true;
}

// What was made of a file or a folder (its keys, its listing), by path, used again while the
// path's stamp stays the same. What is made is not kept when the path changed while it was made,
// nor while its stamp is so recent that another change within the same tick of the file system's
// clock could leave it as it is.
template <typename T>
class PorSello {
public:
    // *out: the kept value, or what hacer(out) made; false when hacer made nothing (nothing kept).
    template <typename Hacer>
    bool valor(const QString& path, T* out, Hacer hacer) {
        Stamp before;
        const bool stamped = stampOf(path, &before);
        {
            QMutexLocker lock(&m_mutex);
            const auto it = m_hechos.constFind(path);
            if (stamped && it != m_hechos.cend() && it->first == before) {
                *out = it->second;
                return true;
            }
        }
        if (!hacer(out)) return false;
        Stamp after;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QMutexLocker lock(&m_mutex);
        if (stamped && stampOf(path, &after) && after == before && before.mtimeSec < now - 1 && before.ctimeSec < now - 1)
            m_hechos.insert(path, {before, *out});
        else m_hechos.remove(path);
        return true;
    }

    void olvidar(const QString& path) {
        QMutexLocker lock(&m_mutex);
        m_hechos.remove(path);
    }

private:
    QMutex m_mutex;
    QHash<QString, std::pair<Stamp, T>> m_hechos;
};

// A folder's files as last listed: a start asks for the same INI files dozens of times, most of
// them in folders that do not hold them, and each such look-up listed the folder again (most of
// the INI reading's time). Adding, removing or renaming a file in a folder moves its times.
QStringList filesOf(const QString& folder) {
    static PorSello<QStringList> listados;
    QStringList files;
    listados.valor(folder, &files, [&](QStringList* out) {
        *out = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        return true;
    });
    return files;
}

QString findIn(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return QString();
    QDir dir(folder);
    if (!dir.exists()) return QString();
    if (dir.exists(name)) return dir.filePath(name);
    for (const QString& e : filesOf(folder))
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return QString();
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
    folders << userConfigFolder();
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
    for (const QString& f : folders) {
        const QString found = findIn(f, file);
        if (!found.isEmpty()) return found;
    }
    return QString();
}

namespace {
// A file's keys as read: section and key names case-folded, the first occurrence of a key in the
// file winning (as a reading from the top would find it).
using Keys = QHash<QString, QHash<QString, QString>>;

Keys parse(const QString& text) {
    Keys keys;
    QHash<QString, QString>* current = nullptr;
    const auto lines = text.split('\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            const QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            current = &keys[name.toCaseFolded()];
            continue;
        }
        if (!current) continue;
        const int eq = line.indexOf('=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed().toCaseFolded();
        if (current->contains(key)) continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 &&
            ((value.startsWith('"') && value.endsWith('"')) || (value.startsWith('\'') && value.endsWith('\''))))
            value = value.mid(1, value.size() - 2);
        current->insert(key, value);
    }
    return keys;
}

// The files read, by path: the start-up alone reads a dozen keys of the same file.
PorSello<Keys>& cache() {
    static PorSello<Keys> files;
    return files;
}
} // namespace

QString IniReader::readValue(const QString& file, const QString& section, const QString& key, const QString& defaultValue) const {
    const QString path = locate(file);
    if (path.isEmpty()) return defaultValue;
    const QString wantSection = section.trimmed().toCaseFolded();
    const QString wantKey = key.trimmed().toCaseFolded();
    Keys keys;
    const bool leido = cache().valor(path, &keys, [&](Keys* out) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        *out = parse(decode(f.readAll()));
        return true;
    });
    if (!leido) return defaultValue;
    const auto sec = keys.constFind(wantSection);
    if (sec == keys.cend()) return defaultValue;
    const auto val = sec->constFind(wantKey);
    return val == sec->cend() ? defaultValue : *val;
}

bool IniReader::writeValue(const QString& file, const QString& section, const QString& key, const QString& value) const {
    QString path = locate(file);
    if (path.isEmpty()) {
        if (file.contains('/') || file.contains('\\')) {
            path = file;
            path.replace('\\', '/');
        } else {
            const QByteArray env = qgetenv("TV_INI_DIR");
            const QString folder = !env.isEmpty() ? QString::fromLocal8Bit(env) : userConfigFolder();
            QDir().mkpath(folder);
            path = folder + '/' + file;
        }
    }
    QByteArray bytes;
    {
        QFile in(path);
        if (in.exists() && !in.open(QIODevice::ReadOnly)) return false;
        if (in.isOpen()) bytes = in.readAll();
    }
    bool utf8 = true;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QString text = decode(bytes, &utf8);
    // New lines take the file's own line end (a file the suite wrote ends its lines with CR LF).
    const QString eol = text.contains(QStringLiteral("\r\n")) || text.isEmpty() ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = text.isEmpty() ? QStringList() : text.split('\n');
    const bool endsWithEol = text.endsWith('\n');
    if (endsWithEol) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    const QString wantSection = section.trimmed();
    const QString wantKey = key.trimmed();
    const QString newLine = wantKey + '=' + value;
    int sectionStart = -1, sectionEnd = -1; // the section's heading and its last non-blank line
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        const QString t = lines[i].trimmed();
        const QString name = sectionOf(t);
        if (!name.isNull()) {
            if (sectionStart >= 0) break; // past our section
            if (name.compare(wantSection, Qt::CaseInsensitive) == 0) sectionStart = sectionEnd = i;
            continue;
        }
        if (sectionStart < 0 || t.isEmpty() || t.startsWith(';')) continue;
        sectionEnd = i;
        const int eq = t.indexOf('=');
        if (eq >= 0 && t.left(eq).trimmed().compare(wantKey, Qt::CaseInsensitive) == 0) {
            lines[i] = newLine;
            done = true;
        }
    }
    if (!done) {
        if (sectionStart >= 0) {
            lines.insert(sectionEnd + 1, newLine);
        } else {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
            lines << '[' + wantSection + ']' << newLine;
        }
    }
    QString out = lines.join(eol);
    if (endsWithEol || !done) out += eol;
    QByteArray encoded = utf8 ? out.toUtf8() : out.toLatin1();
    if (utf8 && bom) encoded.prepend("\xEF\xBB\xBF");
    // Kept as Latin-1 only while every character fits; otherwise the file becomes UTF-8.
    if (!utf8 && QString::fromLatin1(encoded) != out) encoded = out.toUtf8();
    // The next read of this path reads the file again, whatever its time stamp's resolution.
    cache().olvidar(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool ok = f.write(encoded) == encoded.size();
    f.close();
    cache().olvidar(path);
    return ok;
}

} // namespace tv
