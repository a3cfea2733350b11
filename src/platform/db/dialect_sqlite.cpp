// Collations and functions that SQLite needs for the rewritten text to behave as the suite's
// SQL Server does (case-insensitive, accent-sensitive texts; trailing blanks ignored; dates kept
// as ISO text but compared as dates).
#include "platform/db/dialect.h"
#include <QChar>
#include <QDateTime>
#include <sqlite3.h>
#include <array>
#include <cstring>
#include <string>

namespace tv::db::dialect {

namespace {

// ------------------------------------------------------------------------------ characters
inline uint32_t decodeUtf8(const unsigned char*& p, const unsigned char* end) {
    const unsigned c = *p++;
    if (c < 0x80) return c;
    auto cont = [&](uint32_t v) -> uint32_t {
        if (p < end && (*p & 0xC0) == 0x80) return (v << 6) | (*p++ & 0x3F);
        return v << 6;
    };
    if (c < 0xE0) return cont(c & 0x1F);
    if (c < 0xF0) return cont(cont(c & 0x0F));
    return cont(cont(cont(c & 0x07)));
}

// The sort key of one character: the primary weight is its letter without case and accents
// (so Álvarez sorts next to Alvarez, and ñ comes after n), the secondary weight its case-folded
// self, so that accents still tell texts apart.
struct Weight {
    uint32_t primary;
    uint32_t secondary;
};

struct WeightTable {
    std::array<Weight, 0x250> w{};
    WeightTable() {
        for (uint32_t cp = 0; cp < w.size(); ++cp) {
            uint32_t f = QChar::toCaseFolded(char32_t(cp));
            uint32_t base = f;
            if (QChar::decompositionTag(char32_t(f)) == QChar::Canonical) {
                const QString d = QChar::decomposition(char32_t(f));
                if (!d.isEmpty()) base = QChar::toCaseFolded(char32_t(d.at(0).unicode()));
            }
            uint32_t primary = base * 4;
            if (f == 0xF1) primary = uint32_t(u'n') * 4 + 2;   // ñ: a letter of its own after n
            w[cp] = Weight{primary, f};
        }
    }
};

inline Weight weightOf(uint32_t cp) {
    static const WeightTable table;
    if (cp < table.w.size()) return table.w[cp];
    const uint32_t f = QChar::toCaseFolded(char32_t(cp));
    return Weight{f * 4, f};
}

inline uint32_t foldAscii(unsigned c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

int compareTvci(int xlen, const unsigned char* x, int ylen, const unsigned char* y) {
    while (xlen > 0 && x[xlen - 1] == ' ') --xlen;
    while (ylen > 0 && y[ylen - 1] == ' ') --ylen;
    const int n = xlen < ylen ? xlen : ylen;
    int i = 0;
    for (; i < n; ++i) {
        const unsigned a = x[i], b = y[i];
        if ((a | b) >= 0x80) break;
        if (a != b) {
            const uint32_t fa = foldAscii(a), fb = foldAscii(b);
            if (fa != fb) return fa < fb ? -1 : 1;
        }
    }
    if (i == n) return xlen == ylen ? 0 : (xlen < ylen ? -1 : 1);
    const unsigned char* px = x + i;
    const unsigned char* py = y + i;
    const unsigned char* ex = x + xlen;
    const unsigned char* ey = y + ylen;
    int secondary = 0;
    while (px < ex && py < ey) {
        const Weight a = weightOf(decodeUtf8(px, ex));
        const Weight b = weightOf(decodeUtf8(py, ey));
        if (a.primary != b.primary) return a.primary < b.primary ? -1 : 1;
        if (!secondary && a.secondary != b.secondary) secondary = a.secondary < b.secondary ? -1 : 1;
    }
    if (px < ex) return 1;
    if (py < ey) return -1;
    return secondary;
}

int tvciCollation(void*, int xlen, const void* x, int ylen, const void* y) {
    return compareTvci(xlen, static_cast<const unsigned char*>(x), ylen, static_cast<const unsigned char*>(y));
}

// --------------------------------------------------------------------------------- dates
// 'YYYY-MM-DD[( |T)HH:MM[:SS[.fff]]]' written out as 'YYYY-MM-DD HH:MM:SS.fff'; false for any
// other text.
bool normalizeDate(const unsigned char* s, int len, char out[23]) {
    while (len > 0 && s[len - 1] == ' ') --len;
    while (len > 0 && *s == ' ') { ++s; --len; }
    auto digit = [&](int i) { return i < len && s[i] >= '0' && s[i] <= '9'; };
    if (len < 10 || !digit(0) || !digit(1) || !digit(2) || !digit(3) || s[4] != '-' || !digit(5) || !digit(6) ||
        s[7] != '-' || !digit(8) || !digit(9))
        return false;
    std::memcpy(out, "0000-00-00 00:00:00.000", 23);
    std::memcpy(out, s, 10);
    if (len == 10) return true;
    if (s[10] != ' ' && s[10] != 'T') return false;
    int i = 11;
    if (!digit(i) || !digit(i + 1)) return false;
    out[11] = char(s[i]); out[12] = char(s[i + 1]);
    i += 2;
    if (i >= len) return true;
    if (s[i] != ':' || !digit(i + 1) || !digit(i + 2)) return false;
    out[14] = char(s[i + 1]); out[15] = char(s[i + 2]);
    i += 3;
    if (i >= len) return true;
    if (s[i] != ':' || !digit(i + 1) || !digit(i + 2)) return false;
    out[17] = char(s[i + 1]); out[18] = char(s[i + 2]);
    i += 3;
    if (i >= len) return true;
    if (s[i] != '.') return false;
    ++i;
    for (int k = 0; k < 3 && digit(i); ++k, ++i) out[20 + k] = char(s[i]);
    while (digit(i)) ++i;
    return i == len;
}

int tvdateCollation(void*, int xlen, const void* x, int ylen, const void* y) {
    char a[23], b[23];
    const auto* px = static_cast<const unsigned char*>(x);
    const auto* py = static_cast<const unsigned char*>(y);
    if (normalizeDate(px, xlen, a) && normalizeDate(py, ylen, b)) return std::memcmp(a, b, 23);
    const int n = xlen < ylen ? xlen : ylen;
    const int c = std::memcmp(px, py, size_t(n));
    if (c) return c;
    return xlen == ylen ? 0 : (xlen < ylen ? -1 : 1);
}

// ---------------------------------------------------------------------------------- LIKE
// SQL Server's LIKE: % and _ wildcards, [abc] / [a-z] / [^...] sets, letters compared ignoring
// case (accents count), an optional escape character.
bool likeMatch(const std::u32string& p, const std::u32string& s, uint32_t esc) {
    size_t pi = 0, si = 0;
    size_t starP = std::u32string::npos, starS = 0;
    auto setEnd = [&](size_t at) -> size_t {   // index of the ']' closing the set opened at 'at'
        size_t j = at + 1;
        if (j < p.size() && p[j] == U'^') ++j;
        if (j < p.size() && p[j] == U']') ++j;   // a ']' right after '[' is a member
        while (j < p.size() && p[j] != U']') ++j;
        return j < p.size() ? j : std::u32string::npos;
    };
    auto inSet = [&](size_t open, size_t close, uint32_t c) {
        size_t j = open + 1;
        bool negate = false;
        if (j < close && p[j] == U'^') { negate = true; ++j; }
        bool found = false;
        for (; j < close; ++j) {
            if (j + 2 < close && p[j + 1] == U'-') {
                if (c >= p[j] && c <= p[j + 2]) found = true;
                j += 2;
            } else if (p[j] == c) found = true;
        }
        return found != negate;
    };
    while (si < s.size()) {
        if (pi < p.size()) {
            const uint32_t c = p[pi];
            if (esc && c == esc && pi + 1 < p.size()) {
                if (p[pi + 1] == s[si]) { pi += 2; ++si; continue; }
            } else if (c == U'%') {
                starP = pi++;
                starS = si;
                continue;
            } else if (c == U'_') {
                ++pi; ++si;
                continue;
            } else if (c == U'[') {
                const size_t close = setEnd(pi);
                if (close != std::u32string::npos) {
                    if (inSet(pi, close, s[si])) { pi = close + 1; ++si; continue; }
                } else if (s[si] == c) { ++pi; ++si; continue; }
            } else if (c == s[si]) {
                ++pi; ++si;
                continue;
            }
        }
        if (starP == std::u32string::npos) return false;
        pi = starP + 1;
        si = ++starS;
    }
    while (pi < p.size() && p[pi] == U'%') ++pi;
    return pi == p.size();
}

void foldInto(const unsigned char* t, int len, std::u32string& out) {
    out.clear();
    const unsigned char* e = t + len;
    while (t < e) {
        const unsigned c = *t;
        if (c < 0x80) { out.push_back(foldAscii(c)); ++t; continue; }
        out.push_back(weightOf(decodeUtf8(t, e)).secondary);
    }
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    thread_local std::u32string pat, str, esc;
    const auto* p = sqlite3_value_text(argv[0]);
    const int plen = sqlite3_value_bytes(argv[0]);
    const auto* s = sqlite3_value_text(argv[1]);
    const int slen = sqlite3_value_bytes(argv[1]);
    foldInto(p, plen, pat);
    foldInto(s, slen, str);
    uint32_t e = 0;
    if (argc == 3) {
        foldInto(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]), esc);
        if (esc.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        e = esc[0];
    }
    sqlite3_result_int(ctx, likeMatch(pat, str, e) ? 1 : 0);
}

// ------------------------------------------------------------------------------ functions
QString textArg(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}
void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}
bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

void upperFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    resultText(ctx, textArg(argv[0]).toUpper());
}
void lowerFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    resultText(ctx, textArg(argv[0]).toLower());
}

// REPLACE and CHARINDEX find their text ignoring case, as under the server's collation.
void replaceFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    const QString from = textArg(argv[1]);
    if (from.isEmpty()) { sqlite3_result_value(ctx, argv[0]); return; }
    QString s = textArg(argv[0]);
    s.replace(from, textArg(argv[2]), Qt::CaseInsensitive);
    resultText(ctx, s);
}
void charindexFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    const QString needle = textArg(argv[0]);
    const QString hay = textArg(argv[1]);
    qsizetype start = argc >= 3 ? sqlite3_value_int64(argv[2]) : 1;
    if (start < 1) start = 1;
    if (needle.isEmpty()) { sqlite3_result_int(ctx, 0); return; }
    const qsizetype at = hay.indexOf(needle, start - 1, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}
void replicateFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0) { sqlite3_result_null(ctx); return; }
    resultText(ctx, textArg(argv[0]).repeated(qsizetype(qMin<qint64>(n, 1 << 20))));
}
void rightFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0) { sqlite3_result_null(ctx); return; }
    resultText(ctx, textArg(argv[0]).right(qsizetype(n)));
}

// CONVERT(varchar, date, style): the server's numbered date styles.
QString dateStyle(const QDateTime& d, int style) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate day = d.date();
    const QTime t = d.time();
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    const QString y4 = QString::number(day.year()).rightJustified(4, u'0');
    const QString y2 = two(day.year() % 100);
    const QString hms = two(t.hour()) + u':' + two(t.minute()) + u':' + two(t.second());
    const QString ms = QString::number(t.msec()).rightJustified(3, u'0');
    switch (style) {
    case 1: return two(day.month()) + u'/' + two(day.day()) + u'/' + y2;
    case 101: return two(day.month()) + u'/' + two(day.day()) + u'/' + y4;
    case 3: return two(day.day()) + u'/' + two(day.month()) + u'/' + y2;
    case 103: return two(day.day()) + u'/' + two(day.month()) + u'/' + y4;
    case 4: return two(day.day()) + u'.' + two(day.month()) + u'.' + y2;
    case 104: return two(day.day()) + u'.' + two(day.month()) + u'.' + y4;
    case 5: return two(day.day()) + u'-' + two(day.month()) + u'-' + y2;
    case 105: return two(day.day()) + u'-' + two(day.month()) + u'-' + y4;
    case 106: return two(day.day()) + u' ' + QLatin1String(months[day.month() - 1]) + u' ' + y4;
    case 8: case 108: return hms;
    case 10: return two(day.month()) + u'-' + two(day.day()) + u'-' + y2;
    case 110: return two(day.month()) + u'-' + two(day.day()) + u'-' + y4;
    case 11: return y2 + u'/' + two(day.month()) + u'/' + two(day.day());
    case 111: return y4 + u'/' + two(day.month()) + u'/' + two(day.day());
    case 12: return y2 + two(day.month()) + two(day.day());
    case 112: return y4 + two(day.month()) + two(day.day());
    case 20: case 120: return y4 + u'-' + two(day.month()) + u'-' + two(day.day()) + u' ' + hms;
    case 21: case 121: return y4 + u'-' + two(day.month()) + u'-' + two(day.day()) + u' ' + hms + u'.' + ms;
    case 23: return y4 + u'-' + two(day.month()) + u'-' + two(day.day());
    case 126: return y4 + u'-' + two(day.month()) + u'-' + two(day.day()) + u'T' + hms + u'.' + ms;
    default: {
        // 0 / 100: "May  1 2024 12:00AM"
        int h = t.hour() % 12;
        if (h == 0) h = 12;
        return QLatin1String(months[day.month() - 1]) + u' ' + QString::number(day.day()).rightJustified(2, u' ') + u' ' +
               y4 + u' ' + QString::number(h).rightJustified(2, u' ') + u':' + two(t.minute()) +
               (t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    }
    }
}

bool readDate(sqlite3_value* v, QDateTime* out) {
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    char n[23];
    if (!normalizeDate(sqlite3_value_text(v), sqlite3_value_bytes(v), n)) return false;
    *out = QDateTime::fromString(QString::fromLatin1(n, 23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return out->isValid();
}

void dateStyleFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    QDateTime d;
    if (!readDate(argv[0], &d)) { resultText(ctx, textArg(argv[0])); return; }
    resultText(ctx, dateStyle(d, argc >= 2 ? sqlite3_value_int(argv[1]) : 0));
}
void dateFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    QDateTime d;
    if (!readDate(argv[0], &d)) { sqlite3_result_value(ctx, argv[0]); return; }
    resultText(ctx, d.toString(d.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                               : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void systemUserFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto* user = static_cast<const QByteArray*>(sqlite3_user_data(ctx));
    sqlite3_result_text(ctx, user->constData(), int(user->size()), SQLITE_TRANSIENT);
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
void add(sqlite3* db, const char* name, int args, Fn fn, void* data = nullptr, void (*destroy)(void*) = nullptr) {
    sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, data, fn, nullptr,
                               nullptr, destroy);
}

} // namespace

void registerSqliteFunctions(sqlite3* db, const QString& systemUser) {
    if (!db) return;
    sqlite3_create_collation_v2(db, "TVCI", SQLITE_UTF8, nullptr, tvciCollation, nullptr);
    sqlite3_create_collation_v2(db, "TVDATE", SQLITE_UTF8, nullptr, tvdateCollation, nullptr);
    add(db, "like", 2, likeFunction);
    add(db, "like", 3, likeFunction);
    add(db, "upper", 1, upperFunction);
    add(db, "lower", 1, lowerFunction);
    add(db, "replace", 3, replaceFunction);
    add(db, "charindex", 2, charindexFunction);
    add(db, "charindex", 3, charindexFunction);
    add(db, "replicate", 2, replicateFunction);
    add(db, "tv_right", 2, rightFunction);
    add(db, "tvdatestyle", 2, dateStyleFunction);
    add(db, "tvdatestyle", 1, dateStyleFunction);
    add(db, "tvdate", 1, dateFunction);
    auto* user = new QByteArray((systemUser.isEmpty() ? QStringLiteral("dbo") : systemUser).toUtf8());
    add(db, "tv_system_user", 0, systemUserFunction, user, [](void* p) { delete static_cast<QByteArray*>(p); });
}

} // namespace tv::db::dialect
