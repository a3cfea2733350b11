#pragma once
// How the PostgreSQL driver reads a result: the types of its columns as the callers know them and
// its rows kept as the server sent them, each cell made a value when it is read.
#include "platform/db/driver.h"
#include "platform/db/textblocks_p.h"
#include "platform/variant.h"
#include <QList>
#include <libpq-fe.h>
#include <vector>

namespace tv::db::pgfilas {

// PostgreSQL type oids the program meets.
enum : Oid {
    BOOLOID = 16,
    BYTEAOID = 17,
    INT8OID = 20,
    INT2OID = 21,
    INT4OID = 23,
    TEXTOID = 25,
    OIDOID = 26,
    FLOAT4OID = 700,
    FLOAT8OID = 701,
    BPCHAROID = 1042,
    VARCHAROID = 1043,
    DATEOID = 1082,
    TIMEOID = 1083,
    TIMESTAMPOID = 1114,
    TIMESTAMPTZOID = 1184,
    NUMERICOID = 1700,
    NAMEOID = 19
};

// The first object number PostgreSQL gives an object made in a database (below it, its own: the
// server's catalogues, read by this layer only, whose column names are not looked up).
inline constexpr Oid kPrimerObjetoPropio = 16384;
// The statement that reads the relations' names and column names (name, number, column name, a
// view's column comment) by which a result's columns are traced to their table's.
QByteArray lecturaColumnas(const QList<Oid>& relaciones);
// The relations of the database's own that the result's columns come from, each once.
QList<Oid> relacionesDe(const PGresult* r);
// lecturaColumnas' rows as the driver takes them beside its own look-ups (knowColumns).
std::vector<Driver::KnownColumn> columnasLeidas(const PGresult* r);

// The caller's type of a column of that type (and modifier); *size the defined length of a text.
int adTypeFromOid(Oid oid, int typmod, int* size);
// A cell of the server's text as a value of the column's type.
QVariant cell(Oid oid, int adType, const char* p, int len);
// Whether a column of that type is read as a text (what cell() does by default). Asked for every
// cell a page measures: kept inline.
inline bool textCell(Oid oid, int adType) {
    if (adType == adtype::Boolean && oid != BOOLOID) return false;
    switch (oid) {
    case BOOLOID:
    case INT2OID:
    case INT4OID:
    case OIDOID:
    case INT8OID:
    case FLOAT4OID:
    case FLOAT8OID:
    case NUMERICOID:
    case DATEOID:
    case TIMESTAMPOID:
    case TIMESTAMPTZOID:
    case TIMEOID:
    case BYTEAOID: return false;
    default: return true;
    }
}

// The rows of one result stay in libpq's result, as the server's text; a cell becomes a value
// when it is read. A text cell is decoded once, the first time it is read, into blocks shared by
// the result's texts: a page of texts costs a few allocations, not one a cell, and so does
// letting it go.
class PgRows final : public RowSource {
public:
    PgRows(PGresult* r, QList<Oid> oids) : m_r(r), m_oids(std::move(oids)), m_cols(int(m_oids.size())) {}
    ~PgRows() override { PQclear(m_r); }
    QVariant value(qsizetype row, int c, const ResultColumn& col) const override {
        if (PQgetisnull(m_r, int(row), c)) return nullValue();
        const char* p = PQgetvalue(m_r, int(row), c);
        const int len = PQgetlength(m_r, int(row), c);
        if (!textCell(m_oids[c], col.type)) return cell(m_oids[c], col.type, p, len);
        const Slot& slot = decodificada(row, c, p, len);
        return makeValue(m_texts.text(slot.block, slot.offset, slot.length));
    }
    // A text of ASCII and two-byte letters is measured from its bytes; anything else is decoded
    // (once: its value is then ready) and measured as decoded.
    qsizetype textLength(qsizetype row, int c, const ResultColumn& col) const override {
        const int len = PQgetlength(m_r, int(row), c);
        if (!textCell(m_oids[c], col.type)) return len == 0 && PQgetisnull(m_r, int(row), c) ? 0 : -1;
        // NULL and the empty text both have no bytes.
        if (len == 0) return 0;
        if (!m_slots.empty() && m_slots[size_t(row) * size_t(m_cols) + size_t(c)].block >= 0)
            return m_slots[size_t(row) * size_t(m_cols) + size_t(c)].length;
        const char* p = PQgetvalue(m_r, int(row), c);
        const qsizetype units = detail::largoUtf16(p, len);
        return units >= 0 ? units : decodificada(row, c, p, len).length;
    }
    // A cell no longer in bytes than the longest so far is no longer in units either: only the
    // longer ones are measured.
    qsizetype longestText(qsizetype from, qsizetype to, int c, const ResultColumn& col) const override {
        if (!textCell(m_oids[c], col.type)) return -1;
        qsizetype longest = 0;
        for (qsizetype r = from; r < to; ++r)
            if (PQgetlength(m_r, int(r), c) > longest) longest = qMax(longest, textLength(r, c, col));
        return longest;
    }
    // Decimals and floats are compared by the server's own text: a binary double does not
    // always give the same decimal back.
    QVariant comparable(qsizetype row, int c, const ResultColumn& col) const override {
        const Oid oid = m_oids[c];
        if ((oid == NUMERICOID || oid == FLOAT4OID || oid == FLOAT8OID) && !PQgetisnull(m_r, int(row), c))
            return QVariant(QString::fromLatin1(PQgetvalue(m_r, int(row), c), PQgetlength(m_r, int(row), c)));
        return value(row, c, col);
    }
private:
    struct Slot {
        qint32 block = -1, offset = 0, length = 0;
    };
    // Where the text cell lies decoded, decoding it the first time.
    const Slot& decodificada(qsizetype row, int c, const char* p, int len) const {
        if (m_slots.empty()) m_slots.assign(size_t(PQntuples(m_r)) * size_t(m_cols), Slot{});
        Slot& slot = m_slots[size_t(row) * size_t(m_cols) + size_t(c)];
        if (slot.block < 0) {
            char16_t* out = m_texts.reserve(len, &slot.block, &slot.offset);
            slot.length = qint32(detail::decodeUtf8(p, len, out, m_decoder));
            m_texts.commit(slot.length);
        }
        return slot;
    }
    PGresult* m_r;
    QList<Oid> m_oids;
    int m_cols;
    mutable std::vector<Slot> m_slots; // where each text cell read so far was decoded
    mutable detail::TextBlocks m_texts;
    mutable QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

} // namespace tv::db::pgfilas
