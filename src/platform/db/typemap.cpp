#include "platform/db/driver.h"
#include "platform/variant.h"
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace tv::db {

int adTypeFromDeclared(const QString& declared, int* size) {
    const QString d = declared.trimmed().toUpper();
    if (size) {
        *size = 0;
        static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)"));
        const auto m = re.match(d);
        if (m.hasMatch()) *size = m.captured(1).toInt();
    }
    if (d.isEmpty()) return adtype::Variant;
    if (d.startsWith("NVARCHAR") || d.startsWith("NCHAR")) return d.startsWith("NCHAR") ? adtype::WChar : adtype::VarWChar;
    if (d.startsWith("NTEXT")) return adtype::LongVarWChar;
    if (d.startsWith("CHAR") && !d.contains("VARYING") && !d.startsWith("CHARACTER VARYING")) return adtype::Char;
    if (d.contains("CHAR") || d == "BPCHAR") return adtype::VarChar;
    if (d.startsWith("TEXT") || d.contains("CLOB")) return adtype::LongVarChar;
    if (d == "BIT" || d == "TVBIT" || d.startsWith("BOOL")) return adtype::Boolean;
    if (d.startsWith("BIGINT") || d == "INT8") return adtype::BigInt;
    if (d.startsWith("SMALLINT") || d == "INT2") return adtype::SmallInt;
    if (d.startsWith("TINYINT")) return adtype::UnsignedTinyInt;
    if (d.startsWith("INT") || d == "INTEGER") return adtype::Integer;
    if (d.startsWith("MONEY") || d.startsWith("SMALLMONEY")) return adtype::Currency;
    if (d.startsWith("DECIMAL") || d.startsWith("NUMERIC")) return adtype::Numeric;
    if (d.startsWith("FLOAT") || d.startsWith("DOUBLE")) return adtype::Double;
    if (d.startsWith("REAL")) return adtype::Single;
    if (d.startsWith("SMALLDATETIME") || d.startsWith("DATETIME") || d.startsWith("TIMESTAMP")) return adtype::DBTimeStamp;
    if (d == "DATE") return adtype::DBDate;
    if (d == "TIME") return adtype::DBTime;
    if (d.startsWith("VARBINARY")) return adtype::VarBinary;
    if (d.startsWith("BLOB") || d.startsWith("IMAGE") || d.startsWith("BYTEA")) return adtype::LongVarBinary;
    if (d.startsWith("BINARY")) return adtype::Binary;
    return adtype::VarChar;
}

bool isTextType(int t) {
    return t == adtype::BSTR || t == adtype::Char || t == adtype::WChar || t == adtype::VarChar || t == adtype::LongVarChar ||
           t == adtype::VarWChar || t == adtype::LongVarWChar;
}

bool isDateType(int t) { return t == adtype::Date || t == adtype::DBDate || t == adtype::DBTime || t == adtype::DBTimeStamp; }

namespace {
// A local date and time. Making one asks the C library for the zone's offset, and with TZ unset
// glibc looks at the zone file again on every call: a small cache of the last values read (a
// page of a list holds few distinct dates) keeps that off the path of every date cell, without
// touching the process's TZ (a list of thousands of vouchers holds a few thousand days). The
// values hold the wall-clock fields only: a later change of zone reads them in the new zone, as a
// fresh value would.
QDateTime localDateTime(const QDate& date, const QTime& time) {
    // Four places for each hash, the oldest one replaced: with one place two days that shared a
    // hash pushed each other out on every row of a list that held both.
    struct Slot {
        qint64 key = -1;
        QDateTime value;
    };
    constexpr int kSets = 1024, kWays = 4;
    thread_local Slot recent[kSets][kWays];
    thread_local quint8 siguiente[kSets];
    const qint64 key = date.toJulianDay() * 86400000 + time.msecsSinceStartOfDay();
    const quint64 h = quint64(key) * 0x9E3779B97F4A7C15ull;
    const int set = int(h >> 54); // the top 10 bits of the mixed key
    Slot* ways = recent[set];
    for (int w = 0; w < kWays; ++w)
        if (ways[w].key == key) return ways[w].value;
    Slot& slot = ways[siguiente[set]++ % kWays];
    slot.value = QDateTime(date, time);
    slot.key = key;
    return slot.value;
}
} // namespace

// Dates arrive as "YYYY-MM-DD[ HH:MM:SS[.fff]]" (a "T" may stand for the blank; PostgreSQL may
// add a zone, which is dropped: the suite keeps wall-clock times). Read by hand: this runs for
// every date cell of every result.
QDateTime parseDateTime(const QString& text) {
    const QChar* p = text.constData();
    qsizetype n = text.size();
    while (n > 0 && p[n - 1].isSpace()) --n;
    auto digits = [&](qsizetype from, int count, bool* ok) {
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const QChar ch = from + i < n ? p[from + i] : QChar();
            if (ch < u'0' || ch > u'9') {
                *ok = false;
                return 0;
            }
            v = v * 10 + (ch.unicode() - u'0');
        }
        return v;
    };
    bool ok = n >= 10 && p[4] == u'-' && p[7] == u'-';
    const int y = digits(0, 4, &ok), mo = digits(5, 2, &ok), d = digits(8, 2, &ok);
    if (!ok) return {};
    const QDate date(y, mo, d);
    if (!date.isValid()) return {};
    if (n == 10) return localDateTime(date, QTime(0, 0));
    if (n < 16 || (p[10] != u' ' && p[10] != u'T') || p[13] != u':') return {};
    const int h = digits(11, 2, &ok), mi = digits(14, 2, &ok);
    int sec = 0, ms = 0;
    if (n >= 19 && p[16] == u':') {
        sec = digits(17, 2, &ok);
        if (n > 20 && p[19] == u'.') {
            int scale = 100;
            for (qsizetype i = 20; i < n && p[i].isDigit() && scale > 0; ++i, scale /= 10) ms += (p[i].unicode() - u'0') * scale;
        }
    }
    if (!ok) return {};
    const QTime time(h, mi, sec, ms);
    return time.isValid() ? localDateTime(date, time) : QDateTime();
}

QString parameterText(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time().msec() ? dt.toString("yyyy-MM-dd HH:mm:ss.zzz") : dt.toString("yyyy-MM-dd HH:mm:ss");
    }
    case QMetaType::QDate: return v.toDate().toString("yyyy-MM-dd");
    case QMetaType::QTime: return v.toTime().toString("HH:mm:ss");
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        // A whole amount (most prices, costs and rates) is its digits, as 'g' with 17 digits writes
        // it, without the slow way that format takes for some values (negative zero keeps its sign).
        const double d = v.toDouble();
        if (d == std::trunc(d) && std::fabs(d) < 1e15 && !(d == 0 && std::signbit(d))) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    default: return v.toString();
    }
}

Error Driver::cancelledError(const QString& source) {
    return Error{adoerr::Cancelled, QStringLiteral("HY008"), nativeerr::Cancelled,
                 QStringLiteral("Operación cancelada por el usuario"), source};
}

} // namespace tv::db
