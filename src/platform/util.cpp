/*
 * Turns values into text and back, shapes fields and paths, enciphers stored values, hashes
 * passwords and shows errors. numberOf settles the separators and leaves the reading to val;
 * textOf writes its floating-point numbers through numberText. Enciphering and deciphering share
 * one key file, whose place is worked out again at each call; enciphering makes the file when it
 * is missing, deciphering does not. Password hashes do not depend on that key and carry their own
 * salt and iteration count. Cipher failures come back as an empty text, with a message when the
 * caller gave a place for it.
 */
#include "platform/util.h"
#include "platform/db/errors.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace tv {

ErrorInfo ErrorInfo::fromDb(const db::Error& e) { return make(e.number, e.description, e.source); }

ErrorInfo ErrorInfo::make(std::uint32_t number, const QString& description, const QString& source) {
    ErrorInfo i;
    // The 32 bits are kept and read as signed, so a code such as 0x80040E14 becomes -2147217900,
    // the form in which callers compare it and errorBox prints it.
    i.number = static_cast<std::int32_t>(number);
    i.description = description;
    i.source = source;
    return i;
}

namespace {
// texto in one letter case written into clave, reusing its storage for a plain-letter text; any
// other made as QString makes it (beyond plain letters the length may change).
template <char16_t Desde, char16_t Hasta, QString (QString::*Convertir)() const &>
const QString& cambiarCasoEn(QStringView texto, QString& clave) {
    // One character beyond ASCII sends the whole text to QString's own conversion, since there a
    // letter may become two ("ß" in capitals is "SS") and the in-place loop below needs equal
    // lengths.
    for (const QChar c : texto)
        if (c.unicode() >= 0x80) {
            const QString t = texto.toString();
            clave = (t.*Convertir)();
            return clave;
        }
    clave.resize(texto.size());
    char16_t* d = reinterpret_cast<char16_t*>(clave.data());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        // Only the 26 letters from Desde are shifted; digits, signs and letters already in the
        // wanted case are copied as they are.
        d[i] = c >= Desde && c <= Desde + 25 ? char16_t(c - Desde + Hasta) : c;
    }
    return clave;
}
} // namespace

// The result is clave itself, so it lasts only as long as the caller's buffer and changes with the
// next call that uses the same one.
const QString& mayusculasEn(QStringView texto, QString& clave) {
    return cambiarCasoEn<u'a', u'A', &QString::toUpper>(texto, clave);
}

const QString& minusculasEn(QStringView texto, QString& clave) {
    return cambiarCasoEn<u'A', u'a', &QString::toLower>(texto, clave);
}

// Reads the number at the start of a text and ignores what follows: "12abc" gives 12, "1 234"
// gives 1234 because blanks are skipped between digits too, and "12,5" gives 12 because a comma
// ends the number. The accepted characters are gathered in digits and converted once at the end. A
// text without a number gives 0, never an error.
double val(const QString& text) {
    QString digits;
    bool seenDigit = false, seenPoint = false, seenExp = false, expDigit = false;
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text.at(i) == ' ' || text.at(i) == '\t' || text.at(i) == '\n' || text.at(i) == '\r')) ++i;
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
            if (seenExp) expDigit = true;
            else seenDigit = true;
        } else if (c == '.' && !seenPoint && !seenExp) {
            digits += c;
            seenPoint = true;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && seenDigit && !seenExp) {
            // an exponent counts only when digits follow it
            int j = i + 1;
            while (j < n && text.at(j) == ' ') ++j;
            if (j < n && (text.at(j) == '-' || text.at(j) == '+')) ++j;
            while (j < n && text.at(j) == ' ') ++j;
            // Looks ahead without moving i, so that in "12 each" the "e" ends the number and 12
            // remains, instead of spoiling the conversion.
            if (j >= n || !text.at(j).isDigit()) break;
            digits += 'e';
            seenExp = true;
            ++i;
            while (i < n && text.at(i) == ' ') ++i;
            // A sign is consumed here and the loop's ++i steps past it. Without one, i goes back a
            // place so that the same ++i lands on the first exponent digit rather than after it.
            if (text.at(i) == '-' || text.at(i) == '+') digits += text.at(i);
            else --i;
        } else {
            break;
        }
    }
    // A sign or a point alone, as in "-" or ".", leaves characters in digits but no number. A
    // point before the first digit is fine: ".5" gives 0.5.
    if (!seenDigit) return 0.0;
    if (seenExp && !expDigit) digits.chop(1);
    bool ok = false;
    const double d = digits.toDouble(&ok);
    return ok ? d : 0.0;
}

// Writes a number with a point, at most the given decimals and no trailing zeros: 2.50 with 2
// decimals gives "2.5". Infinity and NaN become "0", so the result can always be read back as a
// number.
QString numberText(double value, int decimals) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    // A whole number (most amounts and quantities read) is its digits, whatever the decimals.
    if (decimals >= 0 && value == std::trunc(value) && std::fabs(value) < 1e15) {
        // Below 1e15 a double holds whole numbers exactly and they fit in a qlonglong, so the cast
        // loses nothing.
        const qlonglong entero = qlonglong(value);
        return QString::number(entero); // -0.0 reads as 0
    }
    const double scale = std::pow(10.0, decimals);
    // std::round takes halves away from zero: 1.25 with 1 decimal is scaled to 12.5, rounded to 13
    // and gives 1.3; -1.25 gives -1.3.
    double rounded = std::round(value * scale) / scale;
    // Negative zero compares equal to zero, so this replaces it by the positive one: -0.001 with 2
    // decimals would otherwise print as "-0".
    if (rounded == 0.0) rounded = 0.0; // no "-0"
    QString s = QString::number(rounded, 'f', decimals);
    // The zeros are cut only after a point was seen; without this test a number written with no
    // decimals, such as 100, would lose its own zeros.
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    return s;
}

// Gives the text form of a database or field value: dates in ISO form, booleans as 1 or 0, and
// numbers with a point whatever the locale. A missing value gives an empty string that is not
// null, and so does a null string, so callers need not tell the two apart.
QString Util::textOf(const QVariant& v) const {
    if (!hasValue(v)) return QStringLiteral("");
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return numberText(v.toDouble(), 15);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is taken as no time at all, and only the date is written.
        if (dt.time() == QTime(0, 0)) return dt.date().toString(Qt::ISODate);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: break;
    }
    QString s = v.toString();
    return s.isNull() ? QStringLiteral("") : s;
}

double Util::numberOf(const QString& text) const {
    QString t = text.trimmed();
    const int lastComma = t.lastIndexOf(',');
    const int lastPoint = t.lastIndexOf('.');
    // With both signs present the last one is the decimal mark and the other groups thousands:
    // "1.234,5" and "1,234.5" both give 1234.5. A comma alone counts as decimal, so "1,234" gives
    // 1.234, and a point alone is decimal as well.
    if (lastComma >= 0 && lastPoint >= 0) {
        if (lastComma > lastPoint) { // 1.234,5
            t.remove('.');
            t.replace(',', '.');
        } else { // 1,234.5
            t.remove(',');
        }
    } else if (lastComma >= 0) {
        t.replace(',', '.');
    }
    const double d = val(t);
    // Results are held to four decimals: 1.23456 becomes 1.2346.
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

// The lower bound matters because QString::left returns the whole text for a negative count; here
// a negative maximum gives an empty text.
QString Util::cutTo(const QString& text, int maximum) const { return text.left(qMax(0, maximum)); }

QString Util::withoutFill(const QString& field) const {
    int n = field.size();
    while (n > 0) {
        const ushort c = field.at(n - 1).unicode();
        if (c != ' ' && c != 0 && c != 255) break;
        --n;
    }
    return field.left(n);
}

// A negative maximum means no limit, unlike in cutTo, where it leaves nothing.
QString Util::displayText(const QVariant& value, int maximum) const {
    const QString t = textOf(value);
    return maximum >= 0 ? t.left(maximum) : t;
}

QString Util::cleanText(const QString& text) const {
    QString out;
    out.reserve(text.size());
    // Line breaks are dropped and not turned into blanks, so the words around one are joined:
    // "a\nb" becomes "ab". Tabs survive inside the text, though the final trim takes them from its
    // ends.
    for (const QChar c : text)
        if (c.unicode() >= 32 || c == '\t') out += c;
    return out.trimmed();
}

void Util::setUpWindow(QObject*, bool) const {}

// Pads on the left, so the text ends at the right edge: "42" at width 5 gets three blanks in
// front. A longer text comes back whole; fitLeft, by contrast, cuts it.
QString Util::fitTo(const QString& text, int width) const {
    if (text.size() >= width) return text;
    return QString(width - text.size(), ' ') + text;
}

// A code made of digits alone is trimmed and set to the right, so such codes sort by value as
// text. Other texts, and digits too long for the width, keep their own blanks and are only cut,
// never padded.
QString Util::fixedWidth(const QString& text, int width) const {
    const QString code = text.trimmed();
    bool digits = !code.isEmpty();
    for (const QChar c : code) digits = digits && c.isDigit();
    if (digits && code.size() <= width) return fitTo(code, width);
    return text.left(qMax(0, width));
}

// Compares without regard to letter case or trailing blanks, as for values coming from fixed-width
// columns: "ab  " matches "AB", but " ab" does not. The answer is given twice, in found and as the
// result; found is reset first, so its earlier value has no effect.
bool Util::inList(const QString& value, const QStringList& texts, bool& found) const {
    auto sinCola = [](const QString& t) {
        int n = t.size();
        while (n > 0 && t.at(n - 1) == QLatin1Char(' ')) --n;
        return t.left(n);
    };
    const QString v = sinCola(value);
    found = false;
    for (const QString& t : texts)
        if (sinCola(t).compare(v, Qt::CaseInsensitive) == 0) found = true;
    return found;
}

void Util::prepareError(bool flag, QVariant& state) const {
    // The outside component cleared its own error state here; ours keeps none.
    Q_UNUSED(flag);
    state = QVariant();
}

QString Util::fitLeft(const QString& text, int width) const {
    if (width <= 0) return QString();
    if (text.size() >= width) return text.left(width);
    return text + QString(width - text.size(), ' ');
}

QString Util::zeroFill(const QString& text, int width) const {
    if (text.size() >= width) return text;
    return QString(width - text.size(), '0') + text;
}

int Util::countWords(const QString& text) const { return int(text.split(' ', Qt::SkipEmptyParts).size()); }

PathParts Util::splitPath(const QString& path) const {
    PathParts p;
    // Either kind of slash may be the last separator, since a path can come in Windows form or in
    // the local one.
    const int sep = qMax(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    QString file = path;
    if (sep >= 0) {
        p.folder = path.left(sep);
        file = path.mid(sep + 1);
    }
    const int dot = file.lastIndexOf('.');
    // A dot in first place does not start an extension: ".profile" is all name. Only the last dot
    // splits, so "a.tar.gz" gives "a.tar" and "gz".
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
    // A path written only with backslashes goes on with a backslash; mixed paths and those without
    // a separator get the platform's own.
    if (path.contains('\\') && !path.contains('/')) return path + '\\';
    return path + QDir::separator();
}

// ---- cipher ----

namespace {
constexpr int kKeyLen = 32, kNonceLen = 12, kTagLen = 16;
const char kPrefixLegacy[] = "TV1:";
const char kPrefix[] = "TV2:";

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

QString keySettingsHint() {
    return QStringLiteral("La ubicacion se indica con la variable TV_KEY_FILE o con la clave ArchivoClave de la "
                          "seccion [Seguridad] de ZK412qm.INI.");
}

// Reads the key file. With create, a missing file is made: a temporary file of the same folder,
// written with permissions 0600 and then linked under the final name, which fails when another
// program made the key in the meantime (that key is then read). An existing key that others may
// read is refused: it is the company's secret.
bool loadKey(QByteArray* key, bool create, QString* error) {
    const QString path = Util::keyFilePath();
    const QByteArray native = QFile::encodeName(path);
    // The second round serves one case: link found that another program had made the key in
    // between. The file then exists, and the new round checks and reads it like any other.
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat st {};
        if (::stat(native.constData(), &st) == 0) {
            // Any permission for the group or for others is enough to refuse, write and execute
            // included; 0600 and 0400 pass.
            if (st.st_mode & (S_IRWXG | S_IRWXO)) {
                setError(error, QStringLiteral("El archivo de clave %1 puede ser leido por otros usuarios: se "
                                               "rechaza. Dejelo legible solo por su dueño (chmod 600).")
                                    .arg(path));
                return false;
            }
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                setError(error, QStringLiteral("No se puede leer el archivo de clave %1: %2").arg(path, f.errorString()));
                return false;
            }
            *key = f.readAll();
            if (key->size() != kKeyLen) {
                setError(error, QStringLiteral("El archivo de clave %1 no es una clave valida.").arg(path));
                return false;
            }
            return true;
        }
        if (!create) {
            setError(error, QStringLiteral("No se encuentra el archivo de clave %1: los datos cifrados no se pueden "
                                           "leer. Copie alli el archivo de clave de la empresa. ")
                                    .arg(path) +
                                keySettingsHint());
            return false;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        QByteArray k(kKeyLen, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), kKeyLen) != 1) {
            setError(error, QStringLiteral("No se pudo generar la clave de cifrado."));
            return false;
        }
        QByteArray tmp = native + ".XXXXXX";
        // The temporary file lies beside the final one because link cannot join names across file
        // systems.
        const int fd = ::mkstemp(tmp.data()); // mode 0600
        if (fd < 0) {
            setError(error, QStringLiteral("No se puede crear el archivo de clave %1: %2")
                                .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
        // The key reaches the disk before it gets its final name, so a program that finds the file
        // never reads half a key.
        const bool written = ::write(fd, k.constData(), kKeyLen) == kKeyLen && ::fsync(fd) == 0;
        ::close(fd);
        // link() is the rename that never replaces: two programs starting together keep one key.
        const bool linked = written && ::link(tmp.constData(), native.constData()) == 0;
        // Kept at once, because unlink may change errno, and the choice between a retry and a
        // failure depends on it.
        const int linkErr = errno;
        ::unlink(tmp.constData());
        if (linked) {
            *key = k;
            return true;
        }
        // Only EEXIST leads to another round. When the write failed link was never tried, so
        // linkErr says nothing about the cause and the message carries the general input/output
        // error.
        if (!written || linkErr != EEXIST) {
            setError(error, QStringLiteral("No se puede crear el archivo de clave %1: %2")
                                .arg(path, QString::fromLocal8Bit(std::strerror(written ? linkErr : EIO))));
            return false;
        }
    }
    setError(error, QStringLiteral("No se puede leer el archivo de clave %1.").arg(path));
    return false;
}

// One pass of AES-256-GCM in either direction. Enciphering fills *tag; deciphering needs the
// 16-byte tag in it beforehand. The additional data aad is not stored anywhere, so the same bytes
// must be given on both sides. On failure *out is left empty.
bool gcm(bool encrypt, const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& in,
         QByteArray* out, QByteArray* tag) {
    out->resize(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    const auto u = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    auto* o = reinterpret_cast<unsigned char*>(out->data());
    int len = 0, total = 0;
    // The order is fixed by OpenSSL: first the cipher, then the nonce length, and only then the
    // key and the nonce, which are read according to that length.
    bool ok = (encrypt ? EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr)
                       : EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1 &&
              (encrypt ? EVP_EncryptInit_ex(ctx, nullptr, nullptr, u(key), u(nonce))
                       : EVP_DecryptInit_ex(ctx, nullptr, nullptr, u(key), u(nonce))) == 1;
    // A null output tells OpenSSL that these bytes are only authenticated, not enciphered; they
    // must go in before the body.
    if (ok && !aad.isEmpty())
        ok = (encrypt ? EVP_EncryptUpdate(ctx, nullptr, &len, u(aad), int(aad.size()))
                      : EVP_DecryptUpdate(ctx, nullptr, &len, u(aad), int(aad.size()))) == 1;
    ok = ok && (encrypt ? EVP_EncryptUpdate(ctx, o, &len, u(in), int(in.size()))
                        : EVP_DecryptUpdate(ctx, o, &len, u(in), int(in.size()))) == 1;
    total = len;
    if (ok && !encrypt) ok = EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagLen, tag->data()) == 1;
    // When deciphering, this is the call that checks the tag. Until it succeeds the bytes in out
    // are unverified, which is why a failure truncates them to nothing below.
    ok = ok && (encrypt ? EVP_EncryptFinal_ex(ctx, o + total, &len) : EVP_DecryptFinal_ex(ctx, o + total, &len)) == 1;
    total += len;
    if (ok && encrypt) {
        tag->resize(kTagLen);
        ok = EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagLen, tag->data()) == 1;
    }
    EVP_CIPHER_CTX_free(ctx);
    out->truncate(ok ? total : 0);
    return ok;
}

// The body of an enciphered text: nonce, ciphertext, tag. Null when the text is not of that form.
bool splitCipherText(const QString& text, const char* prefix, QByteArray* nonce, QByteArray* body, QByteArray* tag) {
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1String(prefix))) return false;
    const auto decoded = QByteArray::fromBase64Encoding(t.mid(int(std::strlen(prefix))).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // An empty text enciphers to nonce and tag alone, 28 bytes, so that is the least accepted.
    // Five bytes of text make 33 bytes, or 44 characters of base64 after the prefix.
    if (!decoded || decoded.decoded.size() < kNonceLen + kTagLen) return false;
    const QByteArray& raw = decoded.decoded;
    *nonce = raw.left(kNonceLen);
    *tag = raw.right(kTagLen);
    *body = raw.mid(kNonceLen, raw.size() - kNonceLen - kTagLen);
    return true;
}

QString decipherWith(const QString& text, const char* prefix, const QByteArray& aad, const QString& field, QString* error) {
    QByteArray nonce, body, tag;
    if (!splitCipherText(text, prefix, &nonce, &body, &tag)) {
        setError(error, QStringLiteral("El valor de %1 no esta cifrado.").arg(field));
        return QString();
    }
    QByteArray key;
    // No key is made here: a new one could not open a value enciphered with the old.
    if (!loadKey(&key, false, error)) return QString();
    QByteArray out;
    if (!gcm(false, key, nonce, aad, body, &out, &tag)) {
        setError(error, QStringLiteral("El valor cifrado de %1 no corresponde a la clave %2 (fue cifrado con otra "
                                       "clave, para otro dato, o fue alterado).")
                            .arg(field, Util::keyFilePath()));
        return QString();
    }
    return QString::fromUtf8(out);
}
} // namespace

// The first place that gives a value wins: the environment variable, then the INI entry, then the
// user's configuration folder. Only the INI path is cleaned and has its separators converted.
QString Util::keyFilePath() {
    const QByteArray env = qgetenv("TV_KEY_FILE");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString fromIni = IniReader()
                                .readValue(QStringLiteral("ZK412qm.INI"), QStringLiteral("Seguridad"),
                                           QStringLiteral("ArchivoClave"))
                                .trimmed();
    if (!fromIni.isEmpty()) return QDir::cleanPath(QDir::fromNativeSeparators(fromIni));
    const QByteArray base = qgetenv("XDG_CONFIG_HOME");
    const QString dir = base.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : QString::fromLocal8Bit(base);
    return dir + QStringLiteral("/cliepro/key");
}

bool Util::keyExists() { return QFileInfo::exists(keyFilePath()); }

// Looks only at the form, with either prefix; the key is not read, so true does not mean that the
// value can be deciphered.
bool Util::isEnciphered(const QString& text) {
    QByteArray n, b, t;
    return splitCipherText(text, kPrefix, &n, &b, &t) || splitCipherText(text, kPrefixLegacy, &n, &b, &t);
}

// The field name goes in as authenticated data, so the result opens only under the same name: a
// value moved to another field, or a field renamed later, fails in decipher. The first call on a
// machine without a key file creates it.
QString Util::encipher(const QString& text, const QString& field, QString* error) const {
    QByteArray key;
    if (!loadKey(&key, true, error)) return QString();
    QByteArray nonce(kNonceLen, '\0');
    // Each value needs a fresh nonce, since repeating one under the same key breaks GCM. The same
    // text therefore enciphers differently every time, and enciphered values cannot be compared to
    // find equal texts.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceLen) != 1) {
        setError(error, QStringLiteral("No se pudo cifrar %1.").arg(field));
        return QString();
    }
    QByteArray out, tag;
    if (!gcm(true, key, nonce, field.toUtf8(), text.toUtf8(), &out, &tag)) {
        setError(error, QStringLiteral("No se pudo cifrar %1.").arg(field));
        return QString();
    }
    return QString::fromLatin1(kPrefix) + QString::fromLatin1((nonce + out + tag).toBase64());
}

// Selects the cipher with no key and discards the context. What remains is OpenSSL's own start-up
// work, which the first real use then finds done; a failure here is ignored.
void Util::prepareCipher() {
    if (EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new()) {
        EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
        EVP_CIPHER_CTX_free(ctx);
    }
}

QString Util::decipher(const QString& text, const QString& field, QString* error) const {
    return decipherWith(text, kPrefix, field.toUtf8(), field, error);
}

// Values with the older prefix carry no field name, hence the empty additional data. Failures give
// an empty text without a message.
QString Util::decipherLegacy(const QString& text) const {
    return decipherWith(text, kPrefixLegacy, QByteArray(), QString(), nullptr);
}

// ---- users' passwords ----

namespace {
const char kHashPrefix[] = "PBKDF2-SHA512$";
// The count is written into each hash, so changing it affects new hashes only and the stored ones
// still verify.
constexpr int kHashIterations = 210000, kSaltLen = 16, kHashLen = 32;

bool pbkdf2(const QString& password, const QByteArray& salt, int iterations, int length, QByteArray* out) {
    const QByteArray p = password.toUtf8();
    out->resize(length);
    return PKCS5_PBKDF2_HMAC(p.constData(), int(p.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                             int(salt.size()), iterations, EVP_sha512(), length,
                             reinterpret_cast<unsigned char*>(out->data())) == 1;
}

struct HashParts {
    int iterations = 0;
    QByteArray salt, hash;
};

bool splitHash(const QString& stored, HashParts* parts) {
    const QString t = stored.trimmed();
    if (!t.startsWith(QLatin1String(kHashPrefix))) return false;
    const QStringList items = t.mid(int(std::strlen(kHashPrefix))).split(QLatin1Char('$'));
    // Count, salt and hash, in that order; base64 never contains "$", so the split is unambiguous.
    if (items.size() != 3) return false;
    bool ok = false;
    parts->iterations = items[0].toInt(&ok);
    if (!ok || parts->iterations < 1) return false;
    const auto salt = QByteArray::fromBase64Encoding(items[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(items[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() < 16) return false;
    parts->salt = salt.decoded;
    parts->hash = hash.decoded;
    return true;
}
} // namespace

// Returns the prefix, the count, the salt and the hash in one text, 90 characters with the present
// constants, which a column must hold uncut. A null text means that the random source or the
// derivation failed and must not be stored.
QString Util::hashPassword(const QString& password) {
    QByteArray salt(kSaltLen, '\0'), hash;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltLen) != 1) return QString();
    if (!pbkdf2(password, salt, kHashIterations, kHashLen, &hash)) return QString();
    return QString::fromLatin1(kHashPrefix) + QString::number(kHashIterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool Util::isPasswordHash(const QString& stored) {
    HashParts p;
    return splitHash(stored, &p);
}

bool Util::verifyPassword(const QString& password, const QString& stored) {
    HashParts p;
    if (!splitHash(stored, &p)) return false;
    QByteArray hash;
    // Derives with the count, salt and length found in the stored text, not with today's
    // constants, so both buffers compared next have the same size.
    if (!pbkdf2(password, p.salt, p.iterations, int(p.hash.size()), &hash)) return false;
    // Takes the same time wherever the first difference lies, so the duration tells nothing about
    // the stored hash.
    return CRYPTO_memcmp(hash.constData(), p.hash.constData(), size_t(hash.size())) == 0;
}

// ---- files named after record codes ----

QString archivoEnCarpeta(const QString& carpeta, const QString& nombre) {
    // A refused name gives a null path, which callers must test before opening anything.
    // Separators, colons and control characters are refused too, so the result stays directly
    // inside the folder.
    if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String("..")) return QString();
    for (QChar c : nombre)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            return QString();
    // Without a folder the bare name is returned; adding a separator to an empty folder would
    // point at the root.
    if (carpeta.isEmpty()) return nombre;
    return Util().withTrailingSeparator(carpeta) + nombre;
}

// ---- error box ----

int Util::errorBox(const ErrorInfo& error, int buttons, const QString& routine) const {
    // Number 0 means no error: no box is shown and 0 comes back in place of a button.
    if (error.number == 0) return 0;
    const QString prompt = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.number) +
                           QStringLiteral(") ") + error.description.trimmed();
    QString title = error.source;
    if (!routine.isEmpty()) title += QStringLiteral(" - ") + routine;
    title += QStringLiteral(" Aviso al operador!!! ");
    return MsgBox(prompt, buttons, title.trimmed());
}

} // namespace tv
