/*
 * Finds the toolbar's style number in an INI file. ObtenerEstiloBarra settles the user and
 * database names, has SeccionEstiloCandidata pick a section, reads its "Styles" value, turns to
 * the workstation user's section when that gives nothing, and passes the number through
 * MapearEstilo. Every read resolves the path with RutaArchivoIni and then goes through iniLeido,
 * which keeps parsed files in a cache shared by the whole process. The cache takes no lock, so
 * calls must come from one thread.
 */
#include "controls/toolbar/modutillumbar.h"
#include "controls/lineacomando.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/ini.h"
#include "platform/util.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostInfo>
#include <QStringDecoder>
#include <QStringList>
#include <cmath>

namespace tv::ModUtilLumBar {

namespace {

QString entorno(const char* name) { return QString::fromLocal8Bit(qgetenv(name)).trimmed(); }

// The upper half of Windows-1252 (0x80-0x9F), where it differs from Latin-1.
const char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The bytes are tried as UTF-8 first; one invalid sequence makes the whole text be read again,
// byte by byte, as Windows-1252. A lone 0xF1 followed by "o" is not valid UTF-8, so it becomes
// U+00F1, and 0x80 becomes U+20AC through the table.
QString decodificar(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError()) {
        // A byte order mark left in front would keep a "[" on the first line from being seen as a
        // section header.
        if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
        return s;
    }
    s.resize(bytes.size());
    for (int i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes.at(i));
        s[i] = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252[c - 0x80]) : QChar(c);
    }
    return s;
}

// One INI file as last read: its sections in file order and their keys (first one wins, as the
// platform's profile reader does).
struct IniLeido {
    qint64 tamano = -1;
    QDateTime modificado;
    QStringList seccionesStyles;                     // "[...]" lines, in order (see PrimeraSeccionStyles)
    QHash<QString, QHash<QString, QString>> valores; // section upper -> key upper -> value
};

// iniLeido returns pointers into this hash, so they hold only until the next insertion or removal;
// callers must finish with one before reading another file.
QHash<QString, IniLeido>& cacheIni() {
    static QHash<QString, IniLeido> c;
    return c;
}

int& lecturas() {
    static int n = 0;
    return n;
}

// The file as parsed, read again only when its size or modification time changed. Null when the
// file cannot be read.
const IniLeido* iniLeido(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) {
        // Dropping the entry makes a file that comes back later be parsed afresh.
        cacheIni().remove(path);
        return nullptr;
    }
    auto it = cacheIni().find(path);
    if (it != cacheIni().end() && it->tamano == fi.size() && it->modificado == fi.lastModified()) return &*it;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    ++lecturas();
    IniLeido ini;
    ini.tamano = fi.size();
    ini.modificado = fi.lastModified();
    const QString text = decodificar(f.readAll());
    QString seccion;
    bool primeraVez = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // This list keeps the name's case and its repeats, and takes only lines that end in "]".
        // "[Ana] x" is therefore not listed here, though it opens the section "ANA" below. "[]" is
        // too short to count.
        if (line.size() >= 3 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            ini.seccionesStyles << line.mid(1, line.size() - 2);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            // The name ends at the first "]", or at the end of the line when there is none: "[ Ana
            // ] x" gives "ANA".
            seccion = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toUpper();
            // While this is false, key lines are skipped. It starts false, so keys above the first
            // header are ignored too.
            primeraVez = !ini.valores.contains(seccion);
            if (primeraVez) ini.valores.insert(seccion, {});
            continue;
        }
        if (!primeraVez) continue; // a repeated section: the first one answers
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed().toUpper();
        auto& claves = ini.valores[seccion];
        // The first key wins even when its value is empty: "Styles=" followed by "Styles=3" reads
        // as missing.
        if (claves.contains(key)) continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) ||
                                  (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        claves.insert(key, value.left(1023)); // the profile reader's buffer holds 1023 characters
    }
    return &*cacheIni().insert(path, ini);
}

} // namespace

int LecturasIni() { return lecturas(); }

long long NumeroInicial(const QString& text, bool* fits) {
    const double d = std::nearbyint(val(text)); // default rounding: halves to even
    // The range is tested after rounding, so 32767.4 fits as 32767, while 32767.5 rounds to 32768
    // and does not.
    const bool ok = std::isfinite(d) && d >= -32768.0 && d <= 32767.0;
    if (fits) *fits = ok;
    // A number that does not fit returns 0, which a caller that passes no `fits` cannot tell from
    // a real 0.
    return ok ? (long long)d : 0;
}

QString ConBarraFinal(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return t;
    if (t.endsWith(QLatin1Char('\\')) || t.endsWith(QLatin1Char('/'))) return t;
    return t + QLatin1Char('/');
}

QString RutaArchivoIni(const QString& file) {
    const QString f = file.trimmed();
    if (f.isEmpty()) return f;
    if (!f.contains(QLatin1Char('/')) && !f.contains(QLatin1Char('\\'))) {
        // When the file is found nowhere, a path in the program folder is still returned; iniLeido
        // then gives null for it and the reads answer with their defaults.
        const QString found = IniReader::locate(f);
        return found.isEmpty() ? ConBarraFinal(carpetaPrograma()) + f : found;
    }
    QString native = f;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return native;
}

QString LeerIni(const QString& file, const QString& section, const QString& key, const QString& defaultValue) {
    const QString f = RutaArchivoIni(file);
    if (f.isEmpty()) return defaultValue;
    const IniLeido* ini = iniLeido(f);
    if (!ini) return defaultValue;
    const auto s = ini->valores.constFind(section.trimmed().toUpper());
    if (s == ini->valores.constEnd()) return defaultValue;
    const auto k = s->constFind(key.trimmed().toUpper());
    if (k == s->constEnd() || k->isEmpty()) return defaultValue;
    return *k;
}

QString PrimeraSeccionStyles(const QString& file) {
    const QString f = RutaArchivoIni(file);
    if (f.isEmpty()) return QString();
    const IniLeido* ini = iniLeido(f);
    if (!ini) return QString();
    // The name is returned as written in the file; LeerIni upper-cases it again for its lookup.
    for (const QString& s : ini->seccionesStyles)
        if (s.right(6).compare(QLatin1String("STYLES"), Qt::CaseInsensitive) == 0) return s;
    return QString();
}

short MapearEstilo(short n) {
    switch (n) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return 2;
    }
}

QString UsuarioContexto() {
    QString u = entorno("USERNAME");
    // session().gEquipo must be set by the time this runs without a "USERNAME" in the environment.
    if (u.isEmpty()) u = session().gEquipo->userName().trimmed();
    return u.isEmpty() ? QStringLiteral("DEFAULT") : u;
}

QString EquipoContexto() {
    QString pc = entorno("COMPUTERNAME");
    if (pc.isEmpty()) pc = QHostInfo::localHostName().trimmed();
    return pc.toUpper();
}

QString ValorParametroComando(const QString& name, const QString& commandLine) {
    const QString c = commandLine.trimmed();
    const QString n = name.trimmed().toUpper();
    if (c.isEmpty() || n.isEmpty()) return QString();
    // Only the first place where the name occurs is looked at, and "=" must follow it, blanks
    // aside: "@DbName = Ventas; x" gives "Ventas".
    const int at = c.indexOf(n, 0, Qt::CaseInsensitive);
    if (at < 0) return QString();
    const QString resto = c.mid(at + n.size()).trimmed();
    if (!resto.startsWith(QLatin1Char('='))) return QString();
    QString v = resto.mid(1);
    // The value is cut at the semicolon before its quotes are removed, so even a quoted value
    // cannot hold one.
    const int fin = v.indexOf(QLatin1Char(';'));
    if (fin >= 0) v = v.left(fin);
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) v = v.mid(1, v.size() - 2);
    return v.trimmed();
}

QString ValorParametroComando(const QString& name) { return ValorParametroComando(name, lineaComando()); }

QString BaseContexto() {
    QString d = ValorParametroComando(QStringLiteral("@dbname"));
    if (d.isEmpty()) d = ValorParametroComando(QStringLiteral("@DbName"));
    if (!d.isEmpty()) return d;
    for (const char* var : {"KRX_DBNAME", "GDBNAME", "DBNAME"}) {
        const QString v = entorno(var);
        if (!v.isEmpty()) return v;
    }
    return QStringLiteral("DEFAULT");
}

short LeerNumeroEstilo(const QString& file, const QString& section) {
    if (section.trimmed().isEmpty()) return -1;
    const QString v = LeerIni(file, section, QStringLiteral("Styles"), QString()).trimmed();
    if (v.isEmpty()) return -1;
    bool fits = true;
    const long long n = NumeroInicial(v, &fits);
    // The fit test comes before the range test: 40000 gives -2 and stops the candidate search,
    // while 100 gives -1 and lets it go on.
    if (!fits) return -2;
    if (n < 0 || n >= 100) return -1;
    return short(n);
}

QString SeccionEstiloCandidata(const QString& file, const QString& U, const QString& D) {
    const QString PC = EquipoContexto();
    // The order decides which section wins. For user ANA, database VENTAS and computer PC1 it is
    // "ANAStyles", "PC1|ANAStyles", "ANA_VENTASStyles", "PC1|ANA_VENTASStyles",
    // "VENTAS_VENTASStyles", so the user's plain section beats the more specific ones. A blank
    // part leaves out the names that need it.
    QStringList candidatas;
    if (!U.isEmpty()) candidatas << U + QStringLiteral("Styles");
    if (!U.isEmpty() && !PC.isEmpty()) candidatas << PC + QLatin1Char('|') + U + QStringLiteral("Styles");
    if (!U.isEmpty() && !D.isEmpty()) candidatas << U + QLatin1Char('_') + D + QStringLiteral("Styles");
    if (!U.isEmpty() && !D.isEmpty() && !PC.isEmpty())
        candidatas << PC + QLatin1Char('|') + U + QLatin1Char('_') + D + QStringLiteral("Styles");
    if (!D.isEmpty()) candidatas << D + QLatin1Char('_') + D + QStringLiteral("Styles");
    for (const QString& s : candidatas) {
        const short n = LeerNumeroEstilo(file, s);
        if (n == -2) return QString(); // a number out of range ends the search with no section
        if (n != -1) return s;
    }
    // Reached only when each candidate gave -1, that is, had no usable number.
    return PrimeraSeccionStyles(file);
}

short ObtenerEstiloBarra(const QString& user, const QString& database) {
    const QString file = QString::fromLatin1(kArchivoIni);
    QString U = user.trimmed().toUpper();
    if (U.isEmpty()) U = UsuarioContexto().toUpper();
    QString D = database.trimmed().toUpper();
    if (D.isEmpty()) D = BaseContexto().toUpper();
    const QString S = SeccionEstiloCandidata(file, U, D);
    QString v;
    if (!S.isEmpty()) v = LeerIni(file, S, QStringLiteral("Styles"), QString()).trimmed();
    // Empty here when no section was chosen, as after a number out of range, or when the section
    // chosen by its name ending holds no "Styles" value.
    if (v.isEmpty()) {
        // The suite's own reader, asked for the workstation user's section; it answers "0" when
        // the file has nothing for that user.
        const QString W = session().gEquipo->userName().trimmed().toUpper();
        // With nothing stored for that user the value is "0", which MapearEstilo turns into style
        // 1.
        v = LeerIni(file, W + QStringLiteral("Styles"), QStringLiteral("Styles"), QStringLiteral("0"));
    }
    if (v.isEmpty()) v = LeerIni(file, QStringLiteral("UtilLumBar_") + D, QStringLiteral("Estilo"), QString()).trimmed();
    if (v.isEmpty()) v = QStringLiteral("4");
    return MapearEstilo(short(NumeroInicial(v)));
}

} // namespace tv::ModUtilLumBar
