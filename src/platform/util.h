#pragma once
// The suite's utility object (gUtil): small text and number operations every part of the program
// leans on, the cipher pair that holds stored passwords, and the error box.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

class QObject;

namespace tv {

namespace db {
struct Error;
}

// An error as a trapping routine hands it on: number (signed 32-bit, as the platform shows it),
// description and the component that raised it.
struct ErrorInfo {
    std::int32_t number = 0;
    QString description;
    QString source;
    static ErrorInfo fromDb(const db::Error& e);
    static ErrorInfo make(std::uint32_t number, const QString& description, const QString& source = {});
};

struct PathParts {
    QString folder;    // without the closing separator
    QString name;      // without the extension
    QString extension; // without the dot
};

class Util {
public:
    // Text of a value: null and empty give "", never a null text.
    QString textOf(const QVariant& v) const;
    // The number a text holds, with currency precision (four decimals). Accepts "." or "," as the
    // decimal point (when both appear, the last one is the decimal point); 0 when there is none.
    double numberOf(const QString& text) const;
    // Every occurrence of each character removed; empty arguments are skipped.
    QString removeChars(const QString& text, const QString& c1, const QString& c2 = {}, const QString& c3 = {}) const;
    QString replace(const QString& text, const QString& search, const QString& replacement) const;
    QString cutTo(const QString& text, int maximum) const;
    // Right-aligned in the width, filled with blanks ("1" in 4 gives "   1"); longer texts unchanged.
    QString fitTo(const QString& text, int width) const;
    // Exactly `width` characters, left-aligned: the first `width` characters of the text, or the
    // whole text filled up on the right with blanks ("ab" in 4 gives "ab  "). The input masks
    // rely on the exact width.
    QString fitLeft(const QString& text, int width) const;
    // The suite's fixed-width form of a key: a code of digits comes back right-aligned in the width
    // with blanks ("1" in 4 gives "   1", the form business units, provinces and conditions are
    // stored in), any other text of up to `width` characters unchanged (the voucher type "FC" stays
    // "FC", so the voucher queries and the reports' selection agree), a longer text cut to the width.
    QString fixedWidth(const QString& text, int width) const;
    // Whether the value is one of the texts, letter case and trailing blanks ignored (as the
    // database compares codes); the answer also goes into `found`.
    bool inList(const QString& value, const QStringList& texts, bool& found) const;
    // Set-up run first in an error handler; nothing is read from it.
    void prepareError(bool flag, QVariant& state) const;
    QString zeroFill(const QString& text, int width) const;
    // A fixed-width record field without its trailing fill (blanks and the characters of code 0
    // and 255 that other programs pad with).
    QString withoutFill(const QString& field) const;
    // The display text of a value, cut to maximum characters when maximum is 0 or more; null
    // gives "".
    QString displayText(const QVariant& value, int maximum = -1) const;
    // A text without control characters and surrounding blanks (callers test it for blank).
    QString cleanText(const QString& text) const;
    // Set-up run at the end of a window's load; nothing relies on its effect.
    void setUpWindow(QObject* window, bool flag) const;
    // Number of blank-separated words.
    int countWords(const QString& text) const;
    PathParts splitPath(const QString& path) const;
    // The path ending in a separator (the one it already uses, else the platform's).
    QString withTrailingSeparator(const QString& path) const;

    // Secrets the program must read back (registered connections, the database password of the
    // INI file, mail and FTP passwords): AES-256-GCM with a random nonce and the field's name bound
    // in as associated data, so a value copied into another field does not decipher. The result is
    // "TV2:" + base64 of nonce, ciphertext and tag.
    //
    // The company key lives in a file outside the database, shared by every workstation of the
    // company: see keyFilePath(). encipher creates it (readable by its owner only) when there is
    // none; decipher never does. Both fail (null text, the reason in *error) when the key file is
    // readable by others, has the wrong size, or (decipher) is missing or does not authenticate.
    QString encipher(const QString& text, const QString& field, QString* error = nullptr) const;
    QString decipher(const QString& text, const QString& field, QString* error = nullptr) const;
    // The cipher's first use in a process has the crypto library look up its implementations (a
    // few milliseconds of work, kept for the process): a start that deciphers early has it done
    // beforehand on a thread of its own. Nothing is read or enciphered.
    static void prepareCipher();
    // Whether a text is in the enciphered form (either generation).
    static bool isEnciphered(const QString& text);
    // A value written by the first generation of the cipher ("TV1:", no field bound, the same key
    // file): read only to carry users' passwords over to their one-way form.
    QString decipherLegacy(const QString& text) const;
    // The key file: $TV_KEY_FILE, else the key "ArchivoClave" of section [Seguridad] of
    // "ZK412qm.INI", else $XDG_CONFIG_HOME/cliepro/key (~/.config/cliepro/key).
    static QString keyFilePath();
    static bool keyExists();

    // Users' passwords are only checked, never read back: a salted PBKDF2 (HMAC-SHA-512) hash,
    // "PBKDF2-SHA512$<iterations>$<salt>$<hash>" (base64). verifyPassword compares exactly (letter
    // case counts) and in constant time; false for a text that is not in this form.
    static QString hashPassword(const QString& password);
    static bool isPasswordHash(const QString& stored);
    static bool verifyPassword(const QString& password, const QString& stored);

    // Shows the error and returns the button pressed (4 retry, 5 ignore, anything else abort).
    // Buttons default to 18: abort/retry/ignore with the critical icon. 0 when the number is 0.
    int errorBox(const ErrorInfo& error, int buttons = 18, const QString& routine = {}) const;
};

// The number at the start of a text, as the platform's Val reads it: blanks anywhere are skipped,
// "." is the decimal point, reading stops at the first character that cannot continue the number.
double val(const QString& text);
// The path of a file named after a record code (a picture, a thumbnail, any later file of a record)
// inside its folder, the folder's own separator kept. Empty when the name could leave the folder or
// name no file: empty, "." or "..", or holding a separator ("/" or "\"), a ":" or a control
// character. Callers then touch nothing.
QString archivoEnCarpeta(const QString& carpeta, const QString& nombre);
// A number written with "." as the decimal point, no thousands separator and at most `decimals`
// decimals (trailing zeros dropped).
QString numberText(double value, int decimals = 4);
// texto.toUpper() written into `clave`, a string the caller keeps between calls to look keys up
// by: a plain-letter text reuses its storage instead of making a new string each time (a save or
// a card looks a hundred names up this way). texto is never a view of clave. Returns clave.
const QString& mayusculasEn(QStringView texto, QString& clave);
// The same with texto.toLower().
const QString& minusculasEn(QStringView texto, QString& clave);

} // namespace tv
