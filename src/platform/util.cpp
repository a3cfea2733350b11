#include "platform/util.h"
#include "platform/db/errors.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace tv {

ErrorInfo ErrorInfo::fromDb(const db::Error& e) {
    return make(e.number, e.description, e.source);
}

ErrorInfo ErrorInfo::make(std::uint32_t number, const QString& description, const QString& source) {
    ErrorInfo i;
    i.number = static_cast<std::int32_t>(number);
    i.description = description;
    i.source = source;
    return i;
}

double val(const QString& text) {
    QString digits;
    bool seenDigit = false, seenPoint = false, seenExp = false, expDigit = false;
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text.at(i) == ' ' || text.at(i) == '\t' || text.at(i) == '\n' || text.at(i) == '\r'))
            ++i;
    };
    skipBlanks();
    if (i < n && (text.at(i) == '-' || text.at(i) == '+')) {
        digits += text.at(i);
        ++i;
    }
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            if (seenExp) expDigit = true; else seenDigit = true;
        } else if (c == '.' && !seenPoint && !seenExp) {
            digits += c;
            seenPoint = true;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && seenDigit && !seenExp) {
            // an exponent counts only when digits follow it
            int j = i + 1;
            while (j < n && text.at(j) == ' ') ++j;
            if (j < n && (text.at(j) == '-' || text.at(j) == '+')) ++j;
            while (j < n && text.at(j) == ' ') ++j;
            if (j >= n || !text.at(j).isDigit()) break;
            digits += 'e';
            seenExp = true;
            ++i;
            while (i < n && text.at(i) == ' ') ++i;
            if (text.at(i) == '-' || text.at(i) == '+') digits += text.at(i); else --i;
        } else {
            break;
        }
    }
    if (!seenDigit) return 0.0;
    if (seenExp && !expDigit) digits.chop(1);
    bool ok = false;
    const double d = digits.toDouble(&ok);
    return ok ? d : 0.0;
}

QString numberText(double value, int decimals) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    QString s = QString::number(rounded, 'f', decimals);
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    return s;
}

QString Util::textOf(const QVariant& v) const {
    if (!hasValue(v)) return QStringLiteral("");
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(v.toDouble(), 15);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0)) return dt.date().toString(Qt::ISODate);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        break;
    }
    QString s = v.toString();
    return s.isNull() ? QStringLiteral("") : s;
}

double Util::numberOf(const QString& text) const {
    QString t = text.trimmed();
    const int lastComma = t.lastIndexOf(',');
    const int lastPoint = t.lastIndexOf('.');
    if (lastComma >= 0 && lastPoint >= 0) {
        if (lastComma > lastPoint) {  // 1.234,5
            t.remove('.');
            t.replace(',', '.');
        } else {                      // 1,234.5
            t.remove(',');
        }
    } else if (lastComma >= 0) {
        t.replace(',', '.');
    }
    const double d = val(t);
    return std::round(d * 10000.0) / 10000.0;
}

QString Util::removeChars(const QString& text, const QString& c1, const QString& c2, const QString& c3) const {
    QString r = text;
    for (const QString* c : {&c1, &c2, &c3})
        if (!c->isEmpty()) r.remove(*c);
    return r;
}

QString Util::replace(const QString& text, const QString& search, const QString& replacement) const {
    if (search.isEmpty()) return text;
    QString r = text;
    return r.replace(search, replacement);
}

QString Util::cutTo(const QString& text, int maximum) const {
    return text.left(qMax(0, maximum));
}

QString Util::withoutFill(const QString& field) const {
    int n = field.size();
    while (n > 0) {
        const ushort c = field.at(n - 1).unicode();
        if (c != ' ' && c != 0 && c != 255) break;
        --n;
    }
    return field.left(n);
}

QString Util::displayText(const QVariant& value, int maximum) const {
    const QString t = textOf(value);
    return maximum >= 0 ? t.left(maximum) : t;
}

QString Util::cleanText(const QString& text) const {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 32 || c == '\t') out += c;
    return out.trimmed();
}

void Util::setUpWindow(QObject*, bool) const {}

QString Util::fitTo(const QString& text, int width) const {
    if (text.size() >= width) return text;
    return QString(width - text.size(), ' ') + text;
}

QString Util::zeroFill(const QString& text, int width) const {
    if (text.size() >= width) return text;
    return QString(width - text.size(), '0') + text;
}

int Util::countWords(const QString& text) const {
    return int(text.split(' ', Qt::SkipEmptyParts).size());
}

PathParts Util::splitPath(const QString& path) const {
    PathParts p;
    const int sep = qMax(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    QString file = path;
    if (sep >= 0) {
        p.folder = path.left(sep);
        file = path.mid(sep + 1);
    }
    const int dot = file.lastIndexOf('.');
    if (dot > 0) {
        p.name = file.left(dot);
        p.extension = file.mid(dot + 1);
    } else {
        p.name = file;
    }
    return p;
}

QString Util::withTrailingSeparator(const QString& path) const {
    if (path.endsWith('/') || path.endsWith('\\')) return path;
    if (path.contains('\\') && !path.contains('/')) return path + '\\';
    return path + QDir::separator();
}

// ---- cipher ----

namespace {
constexpr int kKeyLen = 32, kNonceLen = 12, kTagLen = 16;
const char kPrefix[] = "TV1:";

bool loadKey(QByteArray* key) {
    const QString path = Util::keyFilePath();
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) return false;
        *key = f.readAll();
        return key->size() == kKeyLen;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray k(kKeyLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), kKeyLen) != 1) return false;
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL: two programs starting together must not overwrite each other's key.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        if (!f.open(QIODevice::ReadOnly)) return false;
        *key = f.readAll();
        return key->size() == kKeyLen;
    }
    const bool ok = ::write(fd, k.constData(), kKeyLen) == kKeyLen;
    ::close(fd);
    if (!ok) return false;
    *key = k;
    return true;
}
} // namespace

QString Util::keyFilePath() {
    const QByteArray env = qgetenv("TV_KEY_FILE");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    QByteArray base = qgetenv("XDG_CONFIG_HOME");
    QString dir = base.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : QString::fromLocal8Bit(base);
    return dir + QStringLiteral("/cliepro/key");
}

QString Util::encipher(const QString& text) const {
    QByteArray key;
    if (!loadKey(&key)) return QString();
    const QByteArray plain = text.toUtf8();
    QByteArray nonce(kNonceLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceLen) != 1) return QString();
    QByteArray out(plain.size() + 16, '\0');
    QByteArray tag(kTagLen, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, total = 0;
    bool ok = ctx
        && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1
        && EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData())) == 1
        && EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                             reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &len) == 1;
    total += len;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return QString();
    out.truncate(total);
    return QString::fromLatin1(kPrefix) + QString::fromLatin1((nonce + out + tag).toBase64());
}

QString Util::decipher(const QString& text) const {
    if (!text.startsWith(QLatin1String(kPrefix))) return QString();
    const QByteArray raw = QByteArray::fromBase64(text.mid(int(sizeof(kPrefix)) - 1).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (raw.size() < kNonceLen + kTagLen) return QString();
    QByteArray key;
    if (!loadKey(&key)) return QString();
    const QByteArray nonce = raw.left(kNonceLen);
    const QByteArray tag = raw.right(kTagLen);
    const QByteArray body = raw.mid(kNonceLen, raw.size() - kNonceLen - kTagLen);
    QByteArray out(body.size() + 16, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, total = 0;
    bool ok = ctx
        && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1
        && EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData())) == 1
        && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                             reinterpret_cast<const unsigned char*>(body.constData()), int(body.size())) == 1;
    total = len;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagLen, const_cast<char*>(tag.constData())) == 1;
    ok = ok && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &len) == 1;
    total += len;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return QString();
    out.truncate(total);
    return QString::fromUtf8(out);
}

// ---- error box ----

int Util::errorBox(const ErrorInfo& error, int buttons, const QString& routine) const {
    if (error.number == 0) return 0;
    const QString prompt = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.number)
        + QStringLiteral(") ") + error.description.trimmed();
    QString title = error.source;
    if (!routine.isEmpty()) title += QStringLiteral(" - ") + routine;
    title += QStringLiteral(" Aviso al operador!!! ");
    return MsgBox(prompt, buttons, title.trimmed());
}

} // namespace tv
