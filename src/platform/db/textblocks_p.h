#pragma once
// Texts of a result decoded once into a few shared blocks; used by the drivers' row sources.
#include <QString>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <cstring>
#include <vector>

namespace tv::db::detail {

// The texts of one result, decoded to UTF-16 as they are fetched, one after the other (each
// followed by a NUL, as QString keeps its own) in a few shared blocks. A text read from the
// result is a QString over its part of a block: the block's reference count keeps it alive, so
// reading a text cell allocates nothing and decodes nothing. A text that is changed afterwards
// is copied first, as any shared QString is. Blocks are bounded so that a text kept long after
// its result holds on to little more than itself.
class TextBlocks {
public:
    // Where the next text of up to `units` UTF-16 units goes; the caller writes it and then
    // calls commit() with the units written.
    char16_t* reserve(qsizetype units, qint32* block, qint32* offset) {
        if (m_blocks.empty() || m_used + units + 1 > m_blocks.back().constAllocatedCapacity()) {
            const qsizetype next = m_blocks.empty() ? (m_first > 0 ? m_first : kFirst)
                                                    : qMin(kLargest, qMax(kFirst, m_blocks.back().constAllocatedCapacity() * 2));
            m_blocks.emplace_back(QTypedArrayData<char16_t>::allocate(qMax(next, units + 1)));
            m_used = 0;
        }
        *block = qint32(m_blocks.size() - 1);
        *offset = qint32(m_used);
        return m_blocks.back().data() + m_used;
    }
    // The texts to come take about `units` UTF-16 units with their NULs (a driver that sees the
    // first row's byte lengths says so): the first block is made that size. A one-row result, a
    // statement sent for row after row, then takes one small allocation instead of a default
    // block, which the allocator serves from its slow path and which every text kept from the
    // row would hold on to.
    void prever(qsizetype units) {
        if (m_blocks.empty()) m_first = qMin(units, kLargest);
    }
    void commit(qsizetype units) {
        char16_t* p = m_blocks.back().data() + m_used;
        p[units] = u'\0';
        m_used += units + 1;
    }
    // The text at that place, sharing its block.
    QString text(qint32 block, qint32 offset, qint32 length) const {
        QString::DataPointer& b = m_blocks[block];
        b.d_ptr()->ref();
        return QString(QString::DataPointer(b.d_ptr(), b.data() + offset, length));
    }
private:
    static constexpr qsizetype kFirst = 512, kLargest = 16384;
    // text() takes a reference on a block. Most results need one or two, kept here.
    mutable QVarLengthArray<QString::DataPointer, 2> m_blocks;
    qsizetype m_used = 0;                               // units taken in the last block
    qsizetype m_first = 0;                              // the first block's size when foreseen
};

// The UTF-16 units of a UTF-8 text of ASCII and two-byte letters, counted from its bytes; -1 for
// a text with anything else, which only decoding measures as QString::fromUtf8 would. A text all
// ASCII (most codes and names, padded to their column's width) is told so eight bytes at a time.
inline qsizetype largoUtf16(const char* in, qsizetype n) {
    const auto* s = reinterpret_cast<const uchar*>(in);
    quint64 altos = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 ocho;
        std::memcpy(&ocho, s + i, 8);
        altos |= ocho;
    }
    uchar resto = 0;
    for (; i < n; ++i) resto |= s[i];
    if (!(altos & 0x8080808080808080ULL) && !(resto & 0x80)) return n;
    qsizetype units = 0;
    for (i = 0; i < n; ++units) {
        const uchar b = s[i];
        if (b < 0x80) ++i;
        else if (b >= 0xc2 && b <= 0xdf && i + 1 < n && (s[i + 1] & 0xc0) == 0x80) i += 2;
        else return -1;
    }
    return units;
}

// UTF-8 to UTF-16, as QString::fromUtf8 decodes it; `out` has room for n units (never more
// than the bytes). Returns the units written. Most texts are ASCII or Spanish letters (two
// bytes each): those are done here, anything else by Qt's decoder from there on.
inline qsizetype decodeUtf8(const char* in, qsizetype n, char16_t* out, QStringDecoder& decoder) {
    const auto* s = reinterpret_cast<const uchar*>(in);
    qsizetype i = 0, o = 0;
    if (n >= 3 && s[0] == 0xef && s[1] == 0xbb && s[2] == 0xbf) i = 3; // a leading byte order mark is dropped
    while (i < n) {
        if (i + 8 <= n) {
            // Eight ASCII bytes (most of a name or an address) go at once.
            quint64 ocho;
            std::memcpy(&ocho, s + i, 8);
            if (!(ocho & 0x8080808080808080ULL)) {
                for (int k = 0; k < 8; ++k) out[o + k] = s[i + k];
                i += 8;
                o += 8;
                continue;
            }
        }
        const uchar b = s[i];
        if (b < 0x80) {
            out[o++] = b;
            ++i;
        } else if (b >= 0xc2 && b <= 0xdf && i + 1 < n && (s[i + 1] & 0xc0) == 0x80) {
            out[o++] = char16_t(((b & 0x1f) << 6) | (s[i + 1] & 0x3f));
            i += 2;
        } else {
            QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(out + o), QByteArrayView(in + i, n - i));
            return end - reinterpret_cast<QChar*>(out);
        }
    }
    return o;
}

} // namespace tv::db::detail
