#pragma once
// The INI reader (gIni): reads one key of a Windows-style INI file. Section and key names ignore
// letter case, blanks around names and values are dropped, lines starting with ";" are comments,
// a value between double quotes loses them. The file is read as UTF-8 when it is valid UTF-8,
// otherwise as the Windows code page the suite writes (Latin-1 / cp1252).
#include <QString>

namespace tv {

class IniReader {
public:
    // The value of the key in that section of the file; the default when the file, the section or
    // the key is missing. A file given by name alone is looked up (name compared ignoring case) in
    // $TV_INI_DIR, then $XDG_CONFIG_HOME/cliepro (~/.config/cliepro), then the program's folder.
    QString readValue(const QString& file, const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Writes the value of the key in that section, by the same name rules as readValue: an existing
    // key's line is replaced, a missing key goes at the end of its section, a missing section at
    // the end of the file. The rest of the file stays as it was, in its own encoding (UTF-8, with
    // its byte-order mark if it had one, or the Windows code page) and line ends. A file given by
    // name alone that does not exist yet is created in the first folder of the search ($TV_INI_DIR,
    // else the user's configuration folder). False when the file cannot be written.
    bool writeValue(const QString& file, const QString& section, const QString& key, const QString& value) const;
    // Where a file given by name alone is found; empty when it is not found.
    static QString locate(const QString& file);
};

} // namespace tv
