// Collations and functions that SQLite needs for the rewritten text to behave as the suite's
// SQL Server does (case-insensitive, accent-sensitive texts; trailing blanks ignored; dates kept
// as ISO text but compared as dates).
#include "platform/db/dialect.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/dialect_sqlite_p.h"
#include <QChar>
#include <QDateTime>
#include <sqlite3.h>
#include <QHash>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

namespace tv::db::dialect {

namespace {

// ------------------------------------------------------------------------------ characters
inline uint32_t decodeUtf8(const unsigned char*& p, const unsigned char* end) {
    // Reads one character and leaves p just after it; p must be below end on entry, since the
    // first byte is read unchecked. ñ arrives as C3 B1: the lead gives 3, and 3 << 6 | 0x31 is
    // 0xF1.
    const unsigned c = *p++;
    if (c < 0x80) return c;
    // Takes the next byte only if it lies before end and is a continuation byte. Otherwise six
    // zero bits go in and p stays put, so a text cut in mid-character is not read past its end and
    // the next byte starts a character of its own.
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
    // The base letter times 4, which leaves room between two letters for one that sorts on its own
    // (ñ).
    uint32_t primary;
    uint32_t secondary;
};

// Weights for the code points below 0x250, computed once so that comparing two texts costs a
// lookup per character rather than a Unicode decomposition.
struct WeightTable {
    std::array<Weight, 0x250> w{};
    WeightTable() {
        for (uint32_t cp = 0; cp < w.size(); ++cp) {
            uint32_t f = QChar::toCaseFolded(char32_t(cp));
            uint32_t base = f;
            // Canonical decompositions alone are reduced to their first unit: Á folds to á (0xE1),
            // which decomposes to a plus an accent, so its base is a (0x61) and its primary 388. A
            // compatibility form keeps its own code as base.
            if (QChar::decompositionTag(char32_t(f)) == QChar::Canonical) {
                const QString d = QChar::decomposition(char32_t(f));
                if (!d.isEmpty()) base = QChar::toCaseFolded(char32_t(d.at(0).unicode()));
            }
            uint32_t primary = base * 4;
            // n is 110 and o is 111, so their primaries are 440 and 444 and ñ gets 442, between
            // them. Without this line its decomposition would give it n's weight and ñ would
            // differ from n as a mere accent.
            if (f == 0xF1) primary = uint32_t(u'n') * 4 + 2; // ñ: a letter of its own after n
            w[cp] = Weight{primary, f};
        }
    }
};

// The table is built at the first call, and C++ guarantees a single initialisation even when
// several threads arrive together. A code point beyond it is case-folded but not decomposed, so
// its accent stays in the primary weight.
inline Weight weightOf(uint32_t cp) {
    static const WeightTable table;
    if (cp < table.w.size()) return table.w[cp];
    const uint32_t f = QChar::toCaseFolded(char32_t(cp));
    return Weight{f * 4, f};
}

// Must agree with weightOf for ASCII: compareTvci orders a plain prefix by this value and the rest
// by weights, and both have to give the same order.
inline uint32_t foldAscii(unsigned c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Orders two UTF-8 texts: trailing blanks go first, then a byte loop covers the common ASCII
// prefix, and the first non-ASCII byte hands the rest to the weights. Indexes built with the
// collation are stored in this order, so a change here leaves existing ones out of order until
// they are rebuilt.
int compareTvci(int xlen, const unsigned char* x, int ylen, const unsigned char* y) {
    while (xlen > 0 && x[xlen - 1] == ' ') --xlen;
    while (ylen > 0 && y[ylen - 1] == ' ') --ylen;
    const int n = xlen < ylen ? xlen : ylen;
    int i = 0;
    for (; i < n; ++i) {
        const unsigned a = x[i], b = y[i];
        // The bytes before i are ASCII in both texts, so i is the start of a character in each and
        // decoding can begin there.
        if ((a | b) >= 0x80) break;
        if (a != b) {
            const uint32_t fa = foldAscii(a), fb = foldAscii(b);
            if (fa != fb) return fa < fb ? -1 : 1;
        }
    }
    // One text is a prefix of the other, or they are equal but for case: the shorter sorts first.
    // 'N ' and 'n' reach this point with length 1 each and compare equal.
    if (i == n) return xlen == ylen ? 0 : (xlen < ylen ? -1 : 1);
    const unsigned char* px = x + i;
    const unsigned char* py = y + i;
    const unsigned char* ex = x + xlen;
    const unsigned char* ey = y + ylen;
    // Holds the first accent difference, which counts only if letters and lengths turn out equal.
    // 'Álvarez A' sorts before 'Alvarez B' because A and B differ in primary weight, though Á is
    // above A in the secondary.
    int secondary = 0;
    while (px < ex && py < ey) {
        const Weight a = weightOf(decodeUtf8(px, ex));
        const Weight b = weightOf(decodeUtf8(py, ey));
        if (a.primary != b.primary) return a.primary < b.primary ? -1 : 1;
        if (!secondary && a.secondary != b.secondary) secondary = a.secondary < b.secondary ? -1 : 1;
    }
    // A longer text sorts after its prefix whatever the accents said, so the lengths are looked at
    // before secondary.
    if (px < ex) return 1;
    if (py < ey) return -1;
    return secondary;
}

// SQLite passes lengths in bytes and texts that need not end in a null, so the comparison works
// with the lengths alone.
int tvciCollation(void*, int xlen, const void* x, int ylen, const void* y) {
    return compareTvci(xlen, static_cast<const unsigned char*>(x), ylen, static_cast<const unsigned char*>(y));
}

// Latin1_General_CI_AI: letters compare without case and without accents (ñ as n).
int tvciaiCollation(void*, int xlen, const void* xv, int ylen, const void* yv) {
    const auto* x = static_cast<const unsigned char*>(xv);
    const auto* y = static_cast<const unsigned char*>(yv);
    while (xlen > 0 && x[xlen - 1] == ' ') --xlen;
    while (ylen > 0 && y[ylen - 1] == ' ') --ylen;
    const unsigned char* px = x;
    const unsigned char* py = y;
    const unsigned char* ex = x + xlen;
    const unsigned char* ey = y + ylen;
    while (px < ex && py < ey) {
        // The shift undoes the factor of 4 and drops the 2 that sets ñ apart: 442 >> 2 is 110, the
        // same as n's 440 >> 2. No secondary weight is kept, so á and a are equal here.
        const uint32_t a = weightOf(decodeUtf8(px, ex)).primary >> 2;
        const uint32_t b = weightOf(decodeUtf8(py, ey)).primary >> 2;
        if (a != b) return a < b ? -1 : 1;
    }
    if (px < ex) return 1;
    if (py < ey) return -1;
    return 0;
}

// --------------------------------------------------------------------------------- dates
// 'YYYY-MM-DD[( |T)HH:MM[:SS[.fff]]]' written out as 'YYYY-MM-DD HH:MM:SS.fff'; false for any
// other text.
bool normalizeDate(const unsigned char* s, int len, char out[23]) {
    while (len > 0 && s[len - 1] == ' ') --len;
    while (len > 0 && *s == ' ') {
        ++s;
        --len;
    }
    // Checks the bound before the byte, so the tests below may ask for positions past the end and
    // simply get false.
    auto digit = [&](int i) { return i < len && s[i] >= '0' && s[i] <= '9'; };
    // Only the shape is tested: '2024-02-30' passes here, and readDate is what turns it down. The
    // length test comes first because s[4] and s[7] are read directly.
    if (len < 10 || !digit(0) || !digit(1) || !digit(2) || !digit(3) || s[4] != '-' || !digit(5) || !digit(6) || s[7] != '-' ||
        !digit(8) || !digit(9))
        return false;
    // Fields the text lacks keep these zeros, so '2024-05-01' and '2024-05-01T00:00' come out
    // identical. The 23 bytes carry no terminating null: compare or read them by length.
    std::memcpy(out, "0000-00-00 00:00:00.000", 23);
    std::memcpy(out, s, 10);
    if (len == 10) return true;
    if (s[10] != ' ' && s[10] != 'T') return false;
    int i = 11;
    if (!digit(i) || !digit(i + 1)) return false;
    out[11] = char(s[i]);
    out[12] = char(s[i + 1]);
    i += 2;
    // The time may stop after the hours, the minutes or the seconds; '2024-05-01 10' is ten
    // o'clock.
    if (i >= len) return true;
    if (s[i] != ':' || !digit(i + 1) || !digit(i + 2)) return false;
    out[14] = char(s[i + 1]);
    out[15] = char(s[i + 2]);
    i += 3;
    if (i >= len) return true;
    if (s[i] != ':' || !digit(i + 1) || !digit(i + 2)) return false;
    out[17] = char(s[i + 1]);
    out[18] = char(s[i + 2]);
    i += 3;
    if (i >= len) return true;
    if (s[i] != '.') return false;
    ++i;
    // Three digits of the fraction are kept and the rest skipped without rounding: '.1234567'
    // gives 123. Digits fill from the left, so '.5' is 500 milliseconds.
    for (int k = 0; k < 3 && digit(i); ++k, ++i) out[20 + k] = char(s[i]);
    while (digit(i)) ++i;
    return i == len;
}

// Normalized dates have fixed-width fields from year down to millisecond, so their byte order is
// their order in time, and a date without a time equals the same day at midnight. If either text
// is not a date, both are compared as raw bytes, case and blanks included.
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
bool likeMatch(const std::u32string& p, const std::u32string& s, uint32_t esc, detail::Tope& tope) {
    // Walks text and pattern together and remembers only the latest '%'. On a mismatch that '%'
    // swallows one more character and the match resumes after it; earlier ones need no second
    // look, since a later '%' can absorb whatever they would have.
    size_t pi = 0, si = 0;
    size_t starP = std::u32string::npos, starS = 0;
    auto setEnd = [&](size_t at) -> size_t { // index of the ']' closing the set opened at 'at'
        size_t j = at + 1;
        if (j < p.size() && p[j] == U'^') ++j;
        if (j < p.size() && p[j] == U']') ++j; // a ']' right after '[' is a member
        while (j < p.size() && p[j] != U']') ++j;
        return j < p.size() ? j : std::u32string::npos;
    };
    // Tells whether c belongs to the set between open and close, exclusive. Members and limits are
    // compared as folded code points, because both pattern and text went through foldInto.
    auto inSet = [&](size_t open, size_t close, uint32_t c) {
        size_t j = open + 1;
        bool negate = false;
        if (j < close && p[j] == U'^') {
            negate = true;
            ++j;
        }
        bool found = false;
        for (; j < close; ++j) {
            // A '-' makes a range only with a member on each side inside the set: [a-c] holds b,
            // while in [a-] the '-' is a plain member.
            if (j + 2 < close && p[j + 1] == U'-') {
                if (c >= p[j] && c <= p[j + 2]) found = true;
                j += 2;
            } else if (p[j] == c) found = true;
        }
        return found != negate;
    };
    // A pattern of many "%" over a long text goes back often: the statement's bounds are looked at.
    while (si < s.size()) {
        tope.paso();
        if (pi < p.size()) {
            const uint32_t c = p[pi];
            // An escaped character matches itself alone: with '\' as escape, '50\%' accepts '50%'
            // and not '505'. On a mismatch control falls to the retry below, never to the wildcard
            // branches. An escape that ends the pattern has nothing to protect and is read as an
            // ordinary character.
            if (esc && c == esc && pi + 1 < p.size()) {
                if (p[pi + 1] == s[si]) {
                    pi += 2;
                    ++si;
                    continue;
                }
            } else if (c == U'%') {
                starP = pi++;
                starS = si;
                continue;
            } else if (c == U'_') {
                ++pi;
                ++si;
                continue;
            } else if (c == U'[') {
                const size_t close = setEnd(pi);
                // A '[' with no closing ']' opens no set and is compared as itself.
                if (close != std::u32string::npos) {
                    if (inSet(pi, close, s[si])) {
                        pi = close + 1;
                        ++si;
                        continue;
                    }
                } else if (s[si] == c) {
                    ++pi;
                    ++si;
                    continue;
                }
            } else if (c == s[si]) {
                ++pi;
                ++si;
                continue;
            }
        }
        // With no '%' behind, a mismatch is final. Otherwise, for '%ab' over 'aab', the first a
        // matches, b fails against the second a, starS moves to 1 and 'ab' matches from there.
        if (starP == std::u32string::npos) return false;
        pi = starP + 1;
        si = ++starS;
    }
    while (pi < p.size() && p[pi] == U'%') ++pi;
    // The text is used up; what remains of the pattern may only be '%', which matches nothing at
    // all.
    return pi == p.size();
}

// Writes one element per character, so '_' stands for ñ just as for n although ñ takes two bytes.
// The secondary weight drops case and keeps accents, which is what LIKE compares.
void foldInto(const unsigned char* t, int len, std::u32string& out) {
    out.clear();
    const unsigned char* e = t + len;
    while (t < e) {
        const unsigned c = *t;
        if (c < 0x80) {
            out.push_back(foldAscii(c));
            ++t;
            continue;
        }
        out.push_back(weightOf(decodeUtf8(t, e)).secondary);
    }
}

// SQLite turns X LIKE Y ESCAPE Z into like(Y, X, Z): the pattern comes first, the text second. A
// NULL in any of them makes the result NULL.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    detail::Tope tope(ctx);
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    // Kept per thread so that their storage is reused from row to row; foldInto empties them
    // before filling.
    thread_local std::u32string patron, str, esc;
    const auto* s = sqlite3_value_text(argv[1]);
    const int slen = sqlite3_value_bytes(argv[1]);
    // The pattern is the same for every row of a statement (a literal or a bound value): folded
    // once and kept with the statement while it stays the same.
    const std::u32string* pat = static_cast<const std::u32string*>(sqlite3_get_auxdata(ctx, 0));
    // SQLite may drop the stored copy as soon as it gets it, so this row matches against the local
    // buffer. Later rows need the copy, because another LIKE on the same thread overwrites the
    // buffer.
    if (!pat) {
        foldInto(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), patron);
        sqlite3_set_auxdata(ctx, 0, new std::u32string(patron), [](void* x) { delete static_cast<std::u32string*>(x); });
        pat = &patron;
    }
    foldInto(s, slen, str);
    uint32_t e = 0;
    if (argc == 3) {
        foldInto(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]), esc);
        // Counted after decoding, so a single accented letter is valid though it takes two bytes.
        // Being folded like the pattern, it still matches there whatever its case.
        if (esc.size() != 1) {
            sqlite3_result_error(ctx, "La expresión ESCAPE debe ser un solo carácter", -1);
            return;
        }
        e = esc[0];
    }
    sqlite3_result_int(ctx, likeMatch(*pat, str, e, tope) ? 1 : 0);
}

// ------------------------------------------------------------------------------ functions
using detail::anyNull;
using detail::resultText;
using detail::textArg;

// CONVERT(varchar, date, style): the server's numbered date styles.
QString dateStyle(const QDateTime& d, int style) {
    // Fixed English abbreviations, independent of the machine's locale. They are indexed by month
    // - 1, so d must be a valid date; readDate delivers no other.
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
    case 8:
    case 108: return hms;
    case 10: return two(day.month()) + u'-' + two(day.day()) + u'-' + y2;
    case 110: return two(day.month()) + u'-' + two(day.day()) + u'-' + y4;
    case 11: return y2 + u'/' + two(day.month()) + u'/' + two(day.day());
    case 111: return y4 + u'/' + two(day.month()) + u'/' + two(day.day());
    case 12: return y2 + two(day.month()) + two(day.day());
    case 112: return y4 + two(day.month()) + two(day.day());
    case 20:
    case 120: return y4 + u'-' + two(day.month()) + u'-' + two(day.day()) + u' ' + hms;
    case 21:
    case 121: return y4 + u'-' + two(day.month()) + u'-' + two(day.day()) + u' ' + hms + u'.' + ms;
    case 23: return y4 + u'-' + two(day.month()) + u'-' + two(day.day());
    case 126: return y4 + u'-' + two(day.month()) + u'-' + two(day.day()) + u'T' + hms + u'.' + ms;
    default: {
        // 0 / 100: "May  1 2024 12:00AM"
        int h = t.hour() % 12;
        // Hours 0 and 12 both show as 12, and 13 as 1; AM or PM comes from the full hour.
        if (h == 0) h = 12;
        // Day and hour are padded with a blank, not a zero, to keep the columns fixed. A style
        // with no case above ends here too.
        return QLatin1String(months[day.month() - 1]) + u' ' + QString::number(day.day()).rightJustified(2, u' ') + u' ' + y4 +
               u' ' + QString::number(h).rightJustified(2, u' ') + u':' + two(t.minute()) +
               (t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    }
    }
}

// Accepts text values only: a number is never a date, which lets addDaysFunction tell its operands
// apart. On false, *out is left as it was.
bool readDate(sqlite3_value* v, QDateTime* out) {
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    char n[23];
    if (!normalizeDate(sqlite3_value_text(v), sqlite3_value_bytes(v), n)) return false;
    // The normalized text has its fields at fixed places; read them as digits (a format parse
    // per value made a page of dates cost more than reading it). The server's date-times carry
    // no time zone, so none is applied.
    auto num = [&](int at, int len) {
        int v = 0;
        for (int i = at; i < at + len; ++i) {
            if (n[i] < '0' || n[i] > '9') return -1;
            v = v * 10 + (n[i] - '0');
        }
        return v;
    };
    const QDate day(num(0, 4), num(5, 2), num(8, 2));
    const QTime time(num(11, 2), num(14, 2), num(17, 2), num(20, 3));
    // Turns down what has the shape of a date but is none, such as 30 February or hour 25.
    if (!day.isValid() || !time.isValid()) return false;
    *out = QDateTime(day, time, Qt::UTC);
    return true;
}

// A text that is not a date is returned as text, unformatted, rather than raising an error. With
// one argument the style is 0.
void dateStyleFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime d;
    if (!readDate(argv[0], &d)) {
        resultText(ctx, textArg(argv[0]));
        return;
    }
    resultText(ctx, dateStyle(d, argc >= 2 ? sqlite3_value_int(argv[1]) : 0));
}
// Brings a date to one spelling: '2024-05-01T10:30' becomes '2024-05-01 10:30:00', with
// milliseconds only when they are not zero. A value that is not a date goes back unchanged, its
// storage type included.
void dateFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime d;
    if (!readDate(argv[0], &d)) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    resultText(ctx,
               d.toString(d.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// date + n, n + date, date - n: n days (a fraction moves the time too).
void addDaysFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime d;
    sqlite3_value* days = argv[1];
    // Either operand may be the date; the first is tried first and the other becomes the number of
    // days. There is no minus here, so a subtraction has to arrive as a negative number. With no
    // date on either side the result is NULL.
    if (!readDate(argv[0], &d)) {
        if (!readDate(argv[1], &d)) {
            sqlite3_result_null(ctx);
            return;
        }
        days = argv[0];
    }
    const QDateTime utc(d.date(), d.time(), Qt::UTC); // no daylight-saving jumps in the sum
    // A day is 86,400,000 milliseconds, so 1.5 moves the date by 129,600,000, a day and twelve
    // hours. Rounding to the nearest millisecond absorbs the error of a fraction that has no exact
    // double.
    const QDateTime r = utc.addMSecs(qint64(std::llround(sqlite3_value_double(days) * 86400000.0)));
    resultText(ctx,
               r.toString(r.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString dateText(const QDateTime& r) {
    return r.toString(r.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// DATEADD(unit, n, date): n whole units (a fraction is cut, as the server does); months and
// years stop at the last day of a shorter month (31 January + 1 month is 28 or 29 February).
void dateAddFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(3, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime d;
    if (!readDate(argv[2], &d)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray unit(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    // The integer read cuts toward zero: 1.9 adds 1 and -1.9 takes away 1.
    const qint64 n = sqlite3_value_int64(argv[1]);
    const QDateTime utc(d.date(), d.time(), Qt::UTC);
    QDateTime r;
    // Unit names are compared exactly, in lower case, and one without a branch here is added as
    // days. Years, quarters and months go through the calendar date and put the time back
    // untouched; the shorter units may carry from the time into the date.
    if (unit == "year") r = QDateTime(utc.date().addYears(int(n)), utc.time(), Qt::UTC);
    else if (unit == "quarter") r = QDateTime(utc.date().addMonths(int(n * 3)), utc.time(), Qt::UTC);
    else if (unit == "month") r = QDateTime(utc.date().addMonths(int(n)), utc.time(), Qt::UTC);
    else if (unit == "week") r = utc.addDays(n * 7);
    else if (unit == "hour") r = utc.addSecs(n * 3600);
    else if (unit == "minute") r = utc.addSecs(n * 60);
    else if (unit == "second") r = utc.addSecs(n);
    else if (unit == "millisecond") r = utc.addMSecs(n);
    else r = utc.addDays(n);
    if (!r.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, dateText(r));
}

// DATEDIFF(unit, a, b): the boundaries of the unit crossed from a to b (Sundays for weeks).
void dateDiffFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(3, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime a, b;
    if (!readDate(argv[1], &a) || !readDate(argv[2], &b)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray unit(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    // Numbers the unit that x falls in on one continuous scale, so subtracting two numbers counts
    // the boundaries between them, not the time elapsed. From 10:59 to 11:00 is one hour; the last
    // quarter of 2023 is 8095 and the first of 2024 is 8096, one apart.
    auto count = [&](const QDateTime& x) -> qint64 {
        const QDate day = x.date();
        const qint64 jd = day.toJulianDay();
        const qint64 ms = x.time().msecsSinceStartOfDay();
        if (unit == "quarter") return qint64(day.year()) * 4 + (day.month() - 1) / 3;
        // dayOfWeek is 7 on Sunday, so a Sunday takes away 0 and a Saturday 6. The seven days of a
        // week thus land on the same Sunday, and from a Saturday to the next day is one week.
        if (unit == "week") return (jd - day.dayOfWeek() % 7) / 7; // the Sunday that begins its week
        if (unit == "hour") return jd * 24 + ms / 3600000;
        if (unit == "minute") return jd * 1440 + ms / 60000;
        if (unit == "second") return jd * 86400 + ms / 1000;
        if (unit == "millisecond") return jd * 86400000 + ms;
        return jd;
    };
    sqlite3_result_int64(ctx, count(b) - count(a));
}

// A decimal quotient cut at a scale, as the server's division of decimals and money gives it.
// The operands are doubles that stand for decimals: a quotient a hair under a cut (0.3 / 0.1)
// is read as the decimal it stands for before the digits past the scale go.
double cutDouble(double v, int scale) {
    // The nudge is one part in 10^12, away from zero on either side. 0.3 / 0.1 is
    // 2.9999999999999996 as a double and becomes 3 at scale 0, while 2 / 3 at scale 2 is 66.67
    // before the cut and still gives 0.66.
    const double f = std::pow(10.0, scale);
    const double x = v * f;
    const double cut = std::trunc(x + (x >= 0 ? 1 : -1) * std::fabs(x) * 1e-12);
    return cut / f;
}
void divideFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const double b = sqlite3_value_double(argv[1]);
    // The NULL test above comes first, so NULL divided by zero is NULL; any other division by zero
    // stops the statement with an error, where SQLite's own operator would give NULL.
    if (b == 0) {
        sqlite3_result_error(ctx, "Error de división entre cero.", -1);
        return;
    }
    sqlite3_result_double(ctx, cutDouble(sqlite3_value_double(argv[0]) / b, sqlite3_value_int(argv[2])));
}
void truncFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(1, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, cutDouble(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1])));
}

// CONVERT(varchar, number): the server's text. decimals >= 0: that many, rounded half away from
// zero (money 2, a decimal its scale); -1: float, six significant digits ("1.23457e+006").
void numberTextFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Text and blobs pass through untouched, since only a stored number needs the server's
    // spelling.
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const int decimals = sqlite3_value_int(argv[1]);
    const double v = sqlite3_value_double(argv[0]);
    if (decimals < 0) {
        QString g = QString::number(v, 'g', 6);
        const qsizetype e = g.indexOf(u'e');
        // Qt writes at least two digits of exponent: '1.23457e+06' is split after the sign and
        // '06' padded to '006'.
        if (e >= 0) g = g.left(e + 2) + g.mid(e + 2).rightJustified(3, u'0'); // exponent of three digits
        resultText(ctx, g);
        return;
    }
    // the stored value to four more places first, so 1.005 stays 1.005 before it is rounded
    const int work = qMin(decimals + 4, 15);
    QString exact = QString::number(v, 'f', work);
    // The sign is set aside so that the rounding below works on the magnitude, which is what takes
    // a half away from zero for negatives too.
    const bool negative = exact.startsWith(u'-');
    if (negative) exact.remove(0, 1);
    QString digits = exact;
    digits.remove(u'.');
    // round half away from zero at "decimals" places
    const int drop = work - decimals;
    // Looks at the first digit to be dropped. 1.005 at 2 decimals is '1.005000': without the point
    // '1005000', four digits to drop, the first of them 5, so '100' goes up to '101' and the
    // result is 1.01.
    const bool up = drop > 0 && digits.at(digits.size() - drop) >= u'5';
    digits.chop(drop);
    if (up) {
        // Carries through trailing nines: 9.999 at 2 decimals leaves '999', which turns to '000'
        // and gains a leading 1, giving 10.00.
        int k = int(digits.size()) - 1;
        while (k >= 0) {
            if (digits[k] == u'9') {
                digits[k] = u'0';
                --k;
                continue;
            }
            digits[k] = QChar(digits[k].unicode() + 1);
            break;
        }
        if (k < 0) digits.prepend(u'1');
    }
    QString out = decimals > 0 ? digits.left(digits.size() - decimals) + u'.' + digits.right(decimals) : digits;
    if (out.startsWith(u'.')) out.prepend(u'0');
    // A value that rounds to zero loses its sign: -0.001 at 2 decimals is '0.00', not '-0.00'.
    bool zero = true;
    for (QChar c : out)
        if (c != u'0' && c != u'.') {
            zero = false;
            break;
        }
    resultText(ctx, (negative && !zero ? QStringLiteral("-") : QString()) + out);
}

// Rows written through views by their triggers, per handle: the backend counts none.
std::mutex g_viewRowsMutex;
// Keyed by connection and shared by all threads, so g_viewRowsMutex must be held for any access.
// viewRowFunction adds to it and takeSqliteViewRows reads and removes the entry.
QHash<sqlite3*, long> g_viewRows;
// The triggers built by sqliteViewTriggers call this after their write, and SQLite fires them once
// per row, so each call is one row of the view. Its NULL result is of no use to anyone.
void viewRowFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    std::lock_guard<std::mutex> lock(g_viewRowsMutex);
    ++g_viewRows[sqlite3_context_db_handle(ctx)];
    sqlite3_result_null(ctx);
}

void systemUserFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    // The session pointer given at registration; it has to live as long as the function can be
    // called. SQLite copies the name, so the result does not depend on the session afterwards.
    const auto* sesion = static_cast<const detail::SesionSqlite*>(sqlite3_user_data(ctx));
    sqlite3_result_text(ctx, sesion->usuario.constData(), int(sesion->usuario.size()), SQLITE_TRANSIENT);
}

} // namespace

// Ignores case, as SQLite does when it looks up a function name. A null name answers false.
bool sqliteFunctionDenied(const char* name) {
    return name && (qstricmp(name, "load_extension") == 0 || qstricmp(name, "fts3_tokenizer") == 0 || qstricmp(name, "glob") == 0);
}

// Prepares one connection. Collations and functions belong to the handle, so each new one needs
// this call before it runs rewritten SQL or touches a table whose columns name these collations.
void registerSqliteFunctions(sqlite3* db, const QString& systemUser, bool (*parar)(void*), void* datos) {
    if (!db) return;
    // The Bloom filter a join builds over its inner table hashes a text by its length, which
    // our collation does not keep: 'N ' never met 'N' (trailing blanks are ignored, as on the
    // server). The join goes without it; its index seeks still compare through the collation.
    constexpr int kBloomFilter = 0x00080000, kBloomPulldown = 0x00100000; // the library's optimisation bits
    // The bits passed are the optimisations to switch off, for this handle alone.
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kBloomFilter | kBloomPulldown);
    sqlite3_create_collation_v2(db, "TVCI", SQLITE_UTF8, nullptr, tvciCollation, nullptr);
    sqlite3_create_collation_v2(db, "TVDATE", SQLITE_UTF8, nullptr, tvdateCollation, nullptr);
    sqlite3_create_collation_v2(db, "TVCIAI", SQLITE_UTF8, nullptr, tvciaiCollation, nullptr);
    // Every function of ours shares the session: each is guarded (dialect_sqlite_p.h). The session
    // goes with the handle, freed with the one function registered to free it.
    auto* s = new detail::SesionSqlite{(systemUser.isEmpty() ? QStringLiteral("dbo") : systemUser).toUtf8(), parar, datos};
    using detail::registrar;
    registrar<addDaysFunction>(db, "tv_adddays", 2, s);
    registrar<numberTextFunction>(db, "tv_numtext", 2, s);
    registrar<dateAddFunction>(db, "tv_dateadd", 3, s);
    registrar<dateDiffFunction>(db, "tv_datediff", 3, s);
    registrar<divideFunction>(db, "tv_divide", 3, s);
    registrar<truncFunction>(db, "tv_trunc", 2, s);
    // Registered without the deterministic flag because it has a side effect: SQLite may evaluate
    // a deterministic call with constant arguments once and reuse the result, and rows would go
    // uncounted.
    sqlite3_create_function_v2(db, "tv_view_row", 0, SQLITE_UTF8, s, &detail::protegida<viewRowFunction>, nullptr, nullptr,
                               nullptr);
    // A new handle can get the address of one already closed; this drops any count left under it.
    takeSqliteViewRows(db);
    // SQLite's LIKE operator calls the function named like, so replacing both forms, without and
    // with ESCAPE, changes the operator itself.
    registrar<likeFunction>(db, "like", 2, s);
    registrar<likeFunction>(db, "like", 3, s);
    detail::registrarFuncionesTexto(db, s);
    registrar<dateStyleFunction>(db, "tvdatestyle", 2, s);
    registrar<dateStyleFunction>(db, "tvdatestyle", 1, s);
    registrar<dateFunction>(db, "tvdate", 1, s);
    // SQLite runs this destructor when the handle closes, and also if the function is registered
    // again under the same name and signature. The other functions hold the same pointer, so
    // tv_system_user must not be replaced while they are in use.
    sqlite3_create_function_v2(db, "tv_system_user", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, s,
                               &detail::protegida<systemUserFunction>, nullptr, nullptr,
                               [](void* p) { delete static_cast<detail::SesionSqlite*>(p); });
}

} // namespace tv::db::dialect

namespace tv::db::dialect {

// Reading also resets: the result counts the rows since the previous call, and 0 is returned for a
// handle with no entry.
long takeSqliteViewRows(sqlite3* db) {
    std::lock_guard<std::mutex> lock(g_viewRowsMutex);
    return g_viewRows.take(db);
}

namespace {
// Runs a query with one text parameter and returns its rows as text. A statement that fails to
// prepare gives an empty list, the same as no rows; a NULL column becomes an empty string.
QList<QStringList> rowsOf(sqlite3* db, const char* sql, const QString& arg) {
    QList<QStringList> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return out;
    const QByteArray a = arg.toUtf8();
    sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            row << (text ? QString::fromUtf8(text) : QString());
        }
        out << row;
    }
    sqlite3_finalize(st);
    return out;
}
QString q(const QString& name) { return detail::quoteNativeName(name); }
// Doubles the single quotes so the text stays one SQL literal: O'Hara becomes 'O''Hara'.
QString literal(const QString& text) {
    QString n = text;
    n.replace(u'\'', QLatin1String("''"));
    return u'\'' + n + u'\'';
}
} // namespace

// Builds the three triggers that let a simple view be written to, and returns them as text without
// running them. An empty list means the view is unknown, not simple, not directly over a table, or
// its columns could not be paired with the table's.
QStringList sqliteViewTriggers(sqlite3* db, const QString& view) {
    const auto def = rowsOf(db, "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE", view);
    if (def.isEmpty()) return {};
    const ViewShape shape = viewShape(def.first().first());
    if (!shape.simple) return {};
    const auto viewCols = rowsOf(db, "SELECT name FROM pragma_table_info(?1)", view);
    const auto tableCols = rowsOf(db,
                                  "SELECT p.name, p.dflt_value, p.pk FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                                  "WHERE m.type = 'table' AND m.name = ?1 COLLATE NOCASE",
                                  shape.table);
    if (viewCols.isEmpty() || tableCols.isEmpty()) return {};
    // each view column and the table column behind it (empty: computed)
    struct Pair {
        // An empty base marks a column the view computes: it can be read but has nowhere to be
        // stored. dflt is the SQL text of the table's default, empty if there is none.
        QString view, base, dflt;
        bool key = false;
    };
    QList<Pair> pairs;
    // Returns a pointer into tableCols, valid while that list stands unchanged, or null when the
    // table has no such column.
    auto baseRow = [&](const QString& column) -> const QStringList* {
        for (const QStringList& r : tableCols)
            if (r[0].compare(column, Qt::CaseInsensitive) == 0) return &r;
        return nullptr;
    };
    // Position in the view's real column list. The parsed columns are matched to it by order,
    // since the view may rename them, and '*' counts as one per table column.
    int pos = 0;
    for (const ViewShape::Column& c : shape.columns) {
        const QList<QString> bases = c.name == QLatin1String("*")
            ? [&] { QList<QString> all; for (const QStringList& r : tableCols) all << r[0]; return all; }()
            : QList<QString>{c.column};
        for (const QString& b : bases) {
            // Running out of columns here, or having some left after the loop, means the parsed
            // definition does not match what SQLite reports; no triggers are better than ones that
            // write to the wrong column.
            if (pos >= viewCols.size()) return {};
            Pair p;
            p.view = viewCols[pos++][0];
            if (const QStringList* r = b.isEmpty() ? nullptr : baseRow(b)) {
                p.base = r->at(0);
                p.dflt = r->at(1);
                p.key = r->at(2).toInt() > 0;
            }
            pairs << p;
        }
    }
    if (pos != viewCols.size()) return {};
    int keys = 0, keysShown = 0;
    for (const QStringList& r : tableCols)
        if (r[2].toInt() > 0) ++keys;
    for (const Pair& p : pairs)
        if (p.key) ++keysShown;
    // The key identifies a row only if the view shows all of it. With a key on two columns and one
    // of them shown, rows are matched on every shown table column instead.
    const bool byKey = keys > 0 && keysShown == keys;

    QStringList cols, values, sets, match, computedNew, computedChanged;
    for (const Pair& p : pairs) {
        const QString nv = QStringLiteral("NEW.") + q(p.view);
        const QString ov = QStringLiteral("OLD.") + q(p.view);
        if (p.base.isEmpty()) {
            // An INSERT that leaves a computed column out gives it NULL in NEW, so any other value
            // means someone tried to write it. For an UPDATE the test is a change from OLD, with
            // IS NOT so that NULL to NULL counts as none.
            computedNew << nv + QStringLiteral(" IS NOT NULL");
            computedChanged << nv + QStringLiteral(" IS NOT ") + ov;
            continue;
        }
        // A table column the view shows twice is written once, from its first appearance.
        if (cols.contains(q(p.base))) continue;
        cols << q(p.base);
        // The trigger sees NULL for a column the INSERT left out, and writing that NULL would keep
        // the table's own default from applying. An explicit NULL looks the same, so it takes the
        // default too.
        values << (p.dflt.isEmpty() ? nv : QStringLiteral("COALESCE(%1, %2)").arg(nv, p.dflt));
        sets << q(p.base) + QStringLiteral(" = ") + nv;
        // Without a key the compared columns may hold NULL, and NULL = NULL is not true; IS
        // matches them.
        if (!byKey || p.key) match << q(p.base) + (byKey ? QStringLiteral(" = ") : QStringLiteral(" IS ")) + ov;
    }
    if (cols.isEmpty()) return {};
    // Matching by values could reach table rows the view hides, so its own condition is added. The
    // parentheses keep an OR inside it from breaking the chain of ANDs.
    if (!byKey && !shape.where.isEmpty()) match << u'(' + shape.where + u')';
    // Joined, not substituted: a "%2" in the view's name would take the condition inside the message.
    const QString refuseHead =
        QStringLiteral("SELECT RAISE(ABORT, ") +
        literal(QStringLiteral("La vista ") + view + QStringLiteral(" tiene columnas calculadas que no se pueden escribir")) +
        QStringLiteral(") WHERE ");
    // Gives a SELECT that yields a row, and so raises the error, only if one of the conditions
    // holds. It goes ahead of the write in the trigger body; with no computed columns it is empty.
    const auto refuse = [&](const QStringList& computed) {
        return computed.isEmpty() ? QString() : refuseHead + computed.join(QStringLiteral(" OR ")) + QStringLiteral("; ");
    };
    const QString v = q(view), table = q(shape.table), where = match.join(QStringLiteral(" AND "));
    // Double quotes are taken out of the view's name before it becomes part of a trigger name.
    const QString name = QString(view).replace(u'"', QString());
    QStringList out;
    // The values go in through a single arg call, which replaces all the marks at once. Chained
    // calls would also replace a '%1' that came inside a column name or a default. IF NOT EXISTS
    // keeps a trigger already there.
    out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 INSTEAD OF INSERT ON %2 BEGIN %3INSERT INTO %4 (%5) VALUES (%6); "
                          "SELECT tv_view_row(); END")
               .arg(q(QStringLiteral("tv_ins_") + name), v,
                    refuse(computedNew), table,
                    cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    // The row is found by its OLD values, so an UPDATE may change the key itself.
    out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 INSTEAD OF UPDATE ON %2 BEGIN %3UPDATE %4 SET %5 WHERE %6; "
                          "SELECT tv_view_row(); END")
               .arg(q(QStringLiteral("tv_upd_") + name), v,
                    refuse(computedChanged), table,
                    sets.join(QStringLiteral(", ")), where);
    // Needs no test of computed columns, since a DELETE writes none.
    out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 INSTEAD OF DELETE ON %2 BEGIN DELETE FROM %3 WHERE %4; "
                          "SELECT tv_view_row(); END")
               .arg(q(QStringLiteral("tv_del_") + name), v, table, where);
    return out;
}

} // namespace tv::db::dialect
