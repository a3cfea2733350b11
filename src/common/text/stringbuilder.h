#pragma once
// Collects a long text piece by piece: the buffer is larger than the text and grows by whole
// chunks, so a long run of small appends does not rebuild the text each time.
// Sizes are reported in characters; Insert/Remove count from 0, Find from 1.
#include <QString>

class cStringBuilder {
public:
    cStringBuilder() = default;

    int Length() const { return m_usado; }
    int Capacity() const { return m_capacidad; }
    int ChunkSize() const { return m_chunk; }
    // A chunk size of 0 or less would stop the buffer from growing: such a value is ignored.
    void setChunkSize(int iChunkSize);

    QString toString() const;
    void setTheString(const QString& sThis);
    void Clear();

    void AppendNL(const QString& sThis);
    void Append(const QString& sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    // Both raise error 9 (tv::RuntimeError) for a position outside the text; nothing changes then.
    void Insert(int iIndex, const QString& sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, sThis); }
    void Remove(int iIndex, int lLen);

    // compare: 0 exact, 1 ignoring letter case. Returns the 1-based position, or 0.
    int Find(const QString& sToFind, int lStartIndex = 1, int compare = 1) const;
    void HeapMinimize();

private:
    void crecerHasta(qint64 necesario);

    QString m_buffer;    // the text followed by spare characters up to the capacity
    int m_chunk = 8192;  // characters
    int m_usado = 0;     // characters of the buffer that hold the text
    int m_capacidad = 0; // characters in the buffer
};
