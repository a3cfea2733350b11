/*
 * Keeps a text at the front of a larger buffer: m_usado marks where the text ends and m_capacidad
 * how long the buffer is. Methods that add text first let crecerHasta make room, then overwrite or
 * shift characters in place. Each edit has to leave the buffer exactly m_capacidad long, because
 * the next one trusts that number and does not measure the buffer.
 */
#include "common/text/stringbuilder.h"
#include "common/text/runerr.h"
#include <limits>

void cStringBuilder::setChunkSize(int iChunkSize) {
    if (iChunkSize > 0) m_chunk = iChunkSize;
}

void cStringBuilder::crecerHasta(qint64 necesario) {
    if (necesario <= m_capacidad) return;
    // Whole chunks only: from 0, a need of 10000 with chunks of 8192 gives 16384.
    qint64 nueva = m_capacidad;
    while (nueva < necesario) nueva += m_chunk;
    // Thrown before the buffer or the fields change, so the old text survives.
    if (nueva > std::numeric_limits<int>::max() / 2) throw std::bad_alloc();
    m_buffer.append(QString(int(nueva - m_capacidad), QLatin1Char(' ')));
    m_capacidad = int(nueva);
}

QString cStringBuilder::toString() const {
    if (m_usado <= 0) return QString();
    return m_buffer.left(m_usado);
}

void cStringBuilder::setTheString(const QString& sThis) {
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    crecerHasta(sThis.size());
    m_buffer.replace(0, sThis.size(), sThis);
    m_usado = int(sThis.size());
}

void cStringBuilder::Clear() {
    m_buffer.clear();
    m_usado = 0;
    m_capacidad = 0;
}

void cStringBuilder::AppendNL(const QString& sThis) {
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::Append(const QString& sThis) {
    if (sThis.isEmpty()) return;
    crecerHasta(qint64(m_usado) + sThis.size());
    m_buffer.replace(m_usado, sThis.size(), sThis);
    m_usado += int(sThis.size());
}

void cStringBuilder::Insert(int iIndex, const QString& sThis) {
    // An index equal to m_usado is allowed and appends.
    if (iIndex < 0 || iIndex > m_usado) tv::runerr::raise(tv::runerr::SubscriptOutOfRange);
    if (sThis.isEmpty()) return;
    const int n = int(sThis.size());
    crecerHasta(qint64(m_usado) + n);
    // move the tail in place, then drop the same number of spare characters at the end
    m_buffer.insert(iIndex, sThis);
    m_buffer.truncate(m_capacidad);
    m_usado += n;
}

void cStringBuilder::Remove(int iIndex, int lLen) {
    if (iIndex < 0 || lLen < 0 || iIndex > m_usado || qint64(iIndex) + lLen > m_usado)
        tv::runerr::raise(tv::runerr::SubscriptOutOfRange);
    if (lLen == 0) return;
    // the tail moves down; the freed characters stay as spare content
    const QString resto = m_buffer.mid(iIndex + lLen, m_usado - iIndex - lLen);
    // Remove(1, 2) on "abcdef" writes "def" at 1, giving "adefef"; the new length 4 leaves "adef".
    m_buffer.replace(iIndex, resto.size(), resto);
    m_usado -= lLen;
}

int cStringBuilder::Find(const QString& sToFind, int lStartIndex, int compare) const {
    if (lStartIndex <= 0) lStartIndex = 1;
    if (lStartIndex > m_usado) return 0;
    // Limited to the text, so spare characters or remains of removed text never match.
    const QStringView texto = QStringView(m_buffer).left(m_usado);
    const qsizetype p = texto.indexOf(sToFind, lStartIndex - 1, compare == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return p < 0 ? 0 : int(p) + 1;
}

void cStringBuilder::HeapMinimize() {
    // At most one chunk stays spare: 5000 used of 24576 shrinks to 8192.
    if (m_capacidad - m_usado <= m_chunk) return;
    while (m_capacidad - m_usado > m_chunk) m_capacidad -= m_chunk;
    m_buffer.truncate(m_capacidad);
    m_buffer.squeeze();
}
