// The connection text: its items (quoted as the suite's programs write them) and the target a
// text names (backend, server, database, login).
#include "platform/db/connection.h"
#include <QDir>
#include <QRegularExpression>

namespace tv::db {

namespace conntext {

// Writes and reads connection text made of key=value; items, and turns such text into a
// ConnectionTarget. quote() and item() build the text, while items() scans it back, undoing the
// same quoting, so the two sides must change together. value() searches that list, and
// ConnectionTarget::parse() makes all its lookups through it before reading the backend, host,
// port or file path out of the server item.
QString quote(const QString& value) {
    bool plain = !value.isEmpty() && !value.front().isSpace() && !value.back().isSpace();
    for (qsizetype i = 0; plain && i < value.size(); ++i) {
        const QChar c = value.at(i);
        plain = c != u';' && c != u'=' && c != u'"' && c != u'\'';
    }
    // An empty value stays bare, giving key=; which items() reads back as an empty value.
    if (plain || value.isEmpty()) return value;
    QString q = value;
    // Only the double quote needs doubling, as it is the mark put around the value: a"b becomes
    // "a""b". An apostrophe inside goes unchanged, because items() closes a value only on the mark
    // that opened it.
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

QString item(const QString& key, const QString& value) { return key + u'=' + quote(value) + u';'; }

QList<QPair<QString, QString>> items(const QString& text) {
    QList<QPair<QString, QString>> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (text.at(i).isSpace() || text.at(i) == u';')) ++i;
        if (i >= n) break;
        const qsizetype keyStart = i;
        while (i < n && text.at(i) != u'=' && text.at(i) != u';') ++i;
        if (i >= n || text.at(i) == u';') continue; // a word without "=": no item
        const QString key = text.mid(keyStart, i - keyStart).trimmed();
        ++i; // '='
        while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t')) ++i;
        QString value;
        if (i < n && (text.at(i) == u'"' || text.at(i) == u'\'')) {
            const QChar q = text.at(i++);
            while (i < n) {
                if (text.at(i) == q) {
                    // A doubled mark stands for one character of the value; a single one closes
                    // it. Without a closing mark the value runs to the end of the text.
                    if (i + 1 < n && text.at(i + 1) == q) {
                        value += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            while (i < n && text.at(i) != u';') ++i; // blanks after the closing quote
        } else {
            // An unquoted value ends at the next semicolon and may hold "=", so A=b=c gives b=c.
            // It is trimmed, which is why quote() wraps values with blanks at either end.
            const qsizetype from = i;
            while (i < n && text.at(i) != u';') ++i;
            value = text.mid(from, i - from).trimmed();
        }
        if (!key.isEmpty()) out.append({key, value});
    }
    return out;
}

// The first match wins when a key is repeated. A missing key and an empty value look the same to
// the caller.
QString value(const QString& text, const QString& key) {
    for (const auto& kv : items(text))
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0) return kv.second;
    return {};
}

} // namespace conntext

QString ConnectionTarget::item(const QString& text, const QString& key) { return conntext::value(text, key); }

// Returns the message to show, or an empty string when the name is accepted. parse() can use the
// name as a file name inside a folder, where a separator or ".." would point elsewhere.
QString ConnectionTarget::badDatabaseName(const QString& database) {
    if (database.contains(u'/') || database.contains(u'\\') || database.contains(QLatin1String("..")))
        return QStringLiteral("El nombre de la base de datos \"%1\" no es válido: no puede llevar \"/\", \"\\\" ni \"..\"")
            .arg(database);
    return {};
}

ConnectionTarget ConnectionTarget::parse(const QString& text) {
    ConnectionTarget t;
    t.provider = item(text, "Provider");
    t.server = item(text, "Data Source");
    // The second spelling is tried also when the first is present but empty.
    if (t.server.isEmpty()) t.server = item(text, "Server");
    t.database = item(text, "Initial Catalog");
    if (t.database.isEmpty()) t.database = item(text, "Database");
    t.user = item(text, "User ID");
    if (t.user.isEmpty()) t.user = item(text, "UID");
    t.password = item(text, "Password");
    if (t.password.isEmpty()) t.password = item(text, "PWD");
    // Missing or non-numeric text gives 0.
    t.connectTimeout = item(text, "Connect Timeout").toInt();

    const QString s = t.server;
    if (s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        t.backend = Backend::SQLite;
        QString path = s.mid(7);
        // mid(1) keeps the slash, so ~/datos becomes the home path plus /datos.
        if (path.startsWith(QLatin1String("~/"))) path = QDir::homePath() + path.mid(1);
        // A path with either ending is the database file itself. Any other is a folder:
        // sqlite:/datos with database Ventas gives /datos/Ventas.sqlite, and an empty path means
        // the current folder. With no database name either, filePath stays unset.
        if (path.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive) ||
            path.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            t.filePath = path;
        else if (!t.database.isEmpty())
            t.filePath = QDir(path.isEmpty() ? QStringLiteral(".") : path).filePath(t.database + ".sqlite");
    } else if (s.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive)) {
        t.backend = Backend::PostgreSQL;
        QString rest = s.mid(3);
        static const QRegularExpression portRe(QStringLiteral(":(\\d+)$"));
        const auto m = portRe.match(rest);
        if (m.hasMatch()) {
            t.port = m.captured(1).toInt();
            // The match includes the colon: pg:host:5433 gives port 5433 and leaves host. Without
            // a port, t.port keeps its initial value.
            rest.chop(m.capturedLength());
        }
        t.host = rest;
    }
    return t;
}

} // namespace tv::db
