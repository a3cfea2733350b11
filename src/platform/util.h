#pragma once
// The suite's utility object (gUtil): small text and number operations every part of the program
// leans on, the cipher pair that holds stored passwords, and the error box.
#include <QString>
#include <QVariant>
#include <cstdint>

class QObject;

namespace tv {

namespace db { struct Error; }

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
    QString folder;     // without the closing separator
    QString name;       // without the extension
    QString extension;  // without the dot
};

class Util {
public:
    // Text of a value: null and empty give "", never a null text.
    QString textOf(const QVariant& v) const;
    // The number a text holds, with currency precision (four decimals). Accepts "." or "," as the
    // decimal point (when both appear, the last one is the decimal point); 0 when there is none.
    double numberOf(const QString& text) const;
    // Every occurrence of each character removed; empty arguments are skipped.
    QString removeChars(const QString& text, const QString& c1, const QString& c2 = {},
                        const QString& c3 = {}) const;
    QString replace(const QString& text, const QString& search, const QString& replacement) const;
    QString cutTo(const QString& text, int maximum) const;
    // Right-aligned in the width, filled with blanks ("1" in 4 gives "   1"); longer texts unchanged.
    QString fitTo(const QString& text, int width) const;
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

    // Authenticated encryption (AES-256-GCM, random nonce). The result is "TV1:" + base64 of
    // nonce, ciphertext and tag. The key lives in a file outside the database and the repository:
    // $TV_KEY_FILE, else $XDG_CONFIG_HOME/cliepro/key (~/.config/cliepro/key), created with
    // permissions 0600 on first use. decipher gives "" for a text it cannot authenticate.
    QString encipher(const QString& text) const;
    QString decipher(const QString& text) const;
    static QString keyFilePath();

    // Shows the error and returns the button pressed (4 retry, 5 ignore, anything else abort).
    // Buttons default to 18: abort/retry/ignore with the critical icon. 0 when the number is 0.
    int errorBox(const ErrorInfo& error, int buttons = 18, const QString& routine = {}) const;
};

// The number at the start of a text, as the platform's Val reads it: blanks anywhere are skipped,
// "." is the decimal point, reading stops at the first character that cannot continue the number.
double val(const QString& text);
// A number written with "." as the decimal point, no thousands separator and at most `decimals`
// decimals (trailing zeros dropped).
QString numberText(double value, int decimals = 4);

} // namespace tv
