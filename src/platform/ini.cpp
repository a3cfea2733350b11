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
    folders << (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : QString::fromLocal8Bit(xdg)) +
                   QStringLiteral("/cliepro");
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
    for (const QString& f : folders) {
        const QString found = findIn(f, file);
        if (!found.isEmpty()) return found;
    }
    return QString();
}

QString IniReader::readValue(const QString& file, const QString& section, const QString& key, const QString& defaultValue) const {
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
        if (value.size() >= 2 &&
            ((value.startsWith('"') && value.endsWith('"')) || (value.startsWith('\'') && value.endsWith('\''))))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return defaultValue;
}

bool IniReader::writeValue(const QString& file, const QString& section, const QString& key, const QString& value) const {
    QString path = locate(file);
    if (path.isEmpty()) {
        if (file.contains('/') || file.contains('\\')) {
            path = file;
            path.replace('\\', '/');
        } else {
            const QByteArray env = qgetenv("TV_INI_DIR");
            const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
            const QString folder = !env.isEmpty() ? QString::fromLocal8Bit(env)
                                                  : (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config")
                                                                   : QString::fromLocal8Bit(xdg)) +
                                                        QStringLiteral("/cliepro");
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
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(encoded) == encoded.size();
}

} // namespace tv
