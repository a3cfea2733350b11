/*
 * Traces a result's columns back to their tables and turns the server's text into typed values.
 * relacionesDe gathers the table oids of a result, lecturaColumnas makes the catalogue query for
 * them, and columnasLeidas reads that query's rows by position. Apart from this, adTypeFromOid
 * chooses the caller's type of a column, and cell takes that type together with the oid to convert
 * one value.
 */
#include "platform/db/pgfilas_p.h"
#include "platform/variant.h"
#include <QDateTime>
#include <charconv>
#include <cmath>

namespace tv::db::pgfilas {

// The list must hold at least one oid, since IN () is not valid SQL. The order of the five
// selected columns is what columnasLeidas relies on.
QByteArray lecturaColumnas(const QList<Oid>& relaciones) {
    QByteArray lista;
    for (const Oid o : relaciones) lista += (lista.isEmpty() ? "" : ", ") + QByteArray::number(o);
    // A view's column comment that is its name in other letter case is the spelling its creation
    // gave it (see the rewriter's CREATE VIEW).
    return "SELECT c.oid, c.relname, a.attnum, a.attname, CASE WHEN c.relkind = 'v' THEN col_description(c.oid, a.attnum) "
           "END FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid WHERE c.oid IN (" +
           lista + ") AND a.attnum > 0 AND NOT a.attisdropped";
}

QList<Oid> relacionesDe(const PGresult* r) {
    QList<Oid> out;
    for (int c = 0; c < PQnfields(r); ++c) {
        const Oid o = PQftable(r, c);
        // A computed column has table oid 0 and so falls below the limit: oids 16400, 16400, 0 and
        // 1259 give just 16400.
        if (o >= kPrimerObjetoPropio && PQftablecol(r, c) > 0 && !out.contains(o)) out.append(o);
    }
    return out;
}

std::vector<Driver::KnownColumn> columnasLeidas(const PGresult* r) {
    std::vector<Driver::KnownColumn> out;
    // A null, failed or differently shaped result gives an empty list, not an error.
    if (!r || PQresultStatus(r) != PGRES_TUPLES_OK || PQnfields(r) != 5) return out;
    out.reserve(size_t(PQntuples(r)));
    for (int i = 0; i < PQntuples(r); ++i) {
        Driver::KnownColumn k;
        k.relation = Oid(QByteArray(PQgetvalue(r, i, 0)).toUInt());
        k.table = QString::fromUtf8(PQgetvalue(r, i, 1));
        k.number = QByteArray(PQgetvalue(r, i, 2)).toInt();
        k.name = QString::fromUtf8(PQgetvalue(r, i, 3));
        // NULL, as for a column of a plain table, arrives as an empty string.
        k.comment = QString::fromUtf8(PQgetvalue(r, i, 4));
        out.push_back(std::move(k));
    }
    return out;
}

int adTypeFromOid(Oid oid, int typmod, int* size) {
    *size = 0;
    switch (oid) {
    case BOOLOID: return adtype::Boolean;
    case BYTEAOID: return adtype::LongVarBinary;
    case INT8OID: return adtype::BigInt;
    case INT2OID: return adtype::SmallInt;
    case INT4OID:
    case OIDOID: return adtype::Integer;
    case TEXTOID: return adtype::LongVarChar;
    case NAMEOID: return adtype::VarChar;
    case FLOAT4OID: return adtype::Single;
    case FLOAT8OID: return adtype::Double;
    case BPCHAROID:
    case VARCHAROID:
        // The modifier of a text is its length plus 4: varchar(50) has 54 and gives 50. Without a
        // length it is -1, and the size stays 0.
        if (typmod > 4) *size = typmod - 4;
        return adtype::VarChar;
    case DATEOID: return adtype::DBDate;
    case TIMEOID: return adtype::DBTime;
    case TIMESTAMPOID:
    case TIMESTAMPTZOID: return adtype::DBTimeStamp;
    case NUMERICOID: {
        // numeric(19,4) is how money columns are stored: report them as currency.
        if (typmod >= 4) {
            // Precision sits in the high 16 bits and scale in the low ones, plus 4: numeric(19,4)
            // comes as 1245192, that is 19 * 65536 + 4 + 4.
            const int precision = ((typmod - 4) >> 16) & 0xffff, scale = (typmod - 4) & 0xffff;
            if (precision == 19 && scale == 4) return adtype::Currency;
        }
        return adtype::Numeric;
    }
    default: return adtype::VarChar;
    }
}

QVariant cell(Oid oid, int adType, const char* p, int len) {
    // A column of another type that the caller reads as Boolean is false only for the exact text
    // 0. NULL must be sorted out before the call, as PgRows::value does.
    if (adType == adtype::Boolean && oid != BOOLOID) return QVariant(!(len == 1 && p[0] == '0'));
    switch (oid) {
    case BOOLOID: return QVariant(p[0] == 't');
    // Numbers are read in place (no copy of the server's text for each cell).
    case INT2OID:
    case INT4OID:
    case OIDOID: return makeValue(QByteArrayView(p, len).toInt());
    case INT8OID: return makeValue(qlonglong(QByteArrayView(p, len).toLongLong()));
    case FLOAT4OID:
    case FLOAT8OID:
    case NUMERICOID: {
        // The server's plain decimal text read in place; anything else (NaN, Infinity) as Qt
        // reads it. Both round correctly, so they give the same double.
        double d = 0;
        const auto r = std::from_chars(p, p + len, d);
        if (r.ec == std::errc() && r.ptr == p + len && std::isfinite(d)) return makeValue(d);
        return makeValue(QByteArrayView(p, len).toDouble());
    }
    case DATEOID:
    case TIMESTAMPOID:
    case TIMESTAMPTZOID: {
        const QString text = QString::fromLatin1(p, len);
        const QDateTime dt = parseDateTime(text);
        return dt.isValid() ? QVariant(dt) : makeValue(text);
    }
    // The first eight characters drop any fraction of a second: 13:45:10.25 gives 13:45:10.
    case TIMEOID: return QVariant(QTime::fromString(QString::fromLatin1(p, len).left(8), "HH:mm:ss"));
    case BYTEAOID: {
        size_t n = 0;
        // libpq allocates the decoded bytes, so they are copied into the QByteArray before being
        // freed. The input is read up to its terminating zero, not by len.
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &n);
        QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return QVariant(b);
    }
    // The types that end here must stay the ones textCell calls text, as PgRows decodes those
    // itself.
    default: Q_UNUSED(adType); return makeValue(QString::fromUtf8(p, len));
    }
}

} // namespace tv::db::pgfilas
