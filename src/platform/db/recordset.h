#pragma once
// Our stand-in for the ADO recordset: client-side, every row of the result held in memory,
// so RecordCount and moving back are always available whatever cursor the caller asked for.
#include "platform/db/types.h"
#include <QString>
#include <QVariant>
#include <QList>
#include <QStringList>
#include <QHash>
#include <memory>

namespace tv::db {

class Connection;

struct ResultColumn {
    QString name;
    int type = adtype::VarChar;
    int definedSize = 0;
    QString baseTable; // table the column comes from, when the backend knows it
    QString baseColumn;
};

// The cells of a result as the backend gave them: each is turned into a value only when it is
// read, so a page of rows costs one copy of the backend's bytes, not one value per cell.
class RowSource {
public:
    virtual ~RowSource() = default;
    // The value of a cell; NULL is tv::nullValue().
    virtual QVariant value(qsizetype row, int column, const ResultColumn& col) const = 0;
    // The cell as the backend can compare it again exactly (a decimal's own text on PostgreSQL),
    // for finding the row it came from.
    virtual QVariant comparable(qsizetype row, int column, const ResultColumn& col) const { return value(row, column, col); }
    // The length (UTF-16 units) of a text cell's value without making the value, 0 for NULL, -1
    // for a cell the source keeps as something else than a text.
    virtual qsizetype textLength(qsizetype row, int column, const ResultColumn& col) const {
        Q_UNUSED(row);
        Q_UNUSED(column);
        Q_UNUSED(col);
        return -1;
    }
    // The longest text of the column in rows [from, to) (UTF-16 units), or -1 when a cell of them
    // is not a text: a grid fits a column to its longest text, page after page.
    virtual qsizetype longestText(qsizetype from, qsizetype to, int column, const ResultColumn& col) const {
        qsizetype longest = 0;
        for (qsizetype r = from; r < to; ++r) {
            const qsizetype n = textLength(r, column, col);
            if (n < 0) return -1;
            longest = qMax(longest, n);
        }
        return longest;
    }
};

// A result: the backend's rows, with the rows changed, added or deleted through a recordset
// kept beside them.
struct ResultSet {
    QList<ResultColumn> columns;
    std::unique_ptr<RowSource> source;
    qsizetype sourceRows = 0; // rows of source
    qsizetype rowCount = 0;   // rows as the recordset sees them
    long recordsAffected = -1;
    bool hasRows = false; // the statement yields rows (possibly none)

    QVariant at(qsizetype row, qsizetype column) const {
        if (Q_LIKELY(untouched)) return source->value(row, int(column), columns.at(column));
        return atChanged(row, column);
    }
    QVariant atChanged(qsizetype row, qsizetype column) const {
        const qsizetype p = physical(row);
        if (p >= sourceRows) return added.at(p - sourceRows).at(column);
        if (!edited.isEmpty()) {
            auto it = edited.constFind(p);
            if (it != edited.constEnd()) return it->at(column);
        }
        return source->value(p, int(column), columns.at(column));
    }
    qsizetype textLength(qsizetype row, qsizetype column) const {
        if (Q_LIKELY(untouched)) return source->textLength(row, int(column), columns.at(column));
        return -1;
    }
    qsizetype longestText(qsizetype from, qsizetype to, qsizetype column) const {
        if (Q_LIKELY(untouched)) return source->longestText(from, to, int(column), columns.at(column));
        return -1;
    }
    QVariant comparable(qsizetype row, qsizetype column) const {
        const qsizetype p = physical(row);
        if (p >= sourceRows || edited.contains(p)) return at(row, column);
        return source->comparable(p, int(column), columns.at(column));
    }
    QVariantList row(qsizetype r) const {
        QVariantList out;
        out.reserve(columns.size());
        for (qsizetype c = 0; c < columns.size(); ++c) out.append(at(r, c));
        return out;
    }
    void appendRow(const QVariantList& values) {
        untouched = false;
        if (!order.isEmpty()) order.append(sourceRows + added.size());
        added.append(values);
        ++rowCount;
    }
    void setRow(qsizetype r, const QVariantList& values) {
        untouched = false;
        const qsizetype p = physical(r);
        if (p >= sourceRows) added[p - sourceRows] = values;
        else edited.insert(p, values);
    }
    void removeRow(qsizetype r) {
        untouched = false;
        if (order.isEmpty()) {
            order.reserve(rowCount);
            for (qsizetype i = 0; i < rowCount; ++i) order.append(i);
        }
        order.removeAt(r);
        --rowCount;
    }

private:
    bool untouched = true;                 // rows as the backend gave them, nothing changed
    QHash<qsizetype, QVariantList> edited; // source row -> its values after an update
    QList<QVariantList> added;             // rows added, after the source's
    QList<qsizetype> order;                // row -> source or added row, once a row was deleted
    qsizetype physical(qsizetype r) const { return order.isEmpty() ? r : order.at(r); }
};

class Recordset;

class Field {
public:
    QString name() const;
    int type() const;
    int definedSize() const;
    // The value of the current row: null for NULL, empty (invalid) when there is no current row.
    QVariant value() const;
    // Writes into the row being edited (after AddNew, or on the current row).
    bool setValue(const QVariant& v);
    bool isValid() const { return m_rs != nullptr; }
private:
    friend class Recordset;
    Field(Recordset* rs, int index) : m_rs(rs), m_index(index) {}
    Recordset* m_rs = nullptr;
    int m_index = -1;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    explicit Recordset(std::unique_ptr<ResultSet> data, Connection* conn = nullptr, const QString& source = {});
    // Takes over the other's rows, position and edit; the other is left closed.
    Recordset(Recordset&& other) noexcept;
    Recordset& operator=(Recordset&& other) noexcept;

    // ADO's Open: runs the (SQL Server dialect) statement on the connection.
    bool open(const QString& sql, Connection* conn, int cursorType = 0, int lockType = 1);
    void close();
    int state() const { return m_open ? 1 : 0; }
    bool isOpen() const { return m_open; }

    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    long recordCount() const;
    long absolutePosition() const; // 1-based; -1 when BOF/EOF
    void setAbsolutePosition(long pos);

    int fieldCount() const;
    Field field(int index);
    Field field(const QString& name);          // names compared ignoring case
    int fieldIndex(const QString& name) const; // -1 when absent
    // Read for every cell of every page: the checks in the order that settles them soonest.
    QVariant value(int index) const {
        if (m_editMode != 0) return m_editRow.value(index);
        if (!m_open || m_deletedCurrent || m_pos < 0 || m_pos >= m_data->rowCount || index < 0 || index >= m_data->columns.size())
            return {};
        return m_data->at(m_pos, index);
    }
    QVariant value(const QString& name) const;
    // A cell of any row (0-based), without moving: empty outside the rows; for a reader that
    // keeps the result and reads its cells as they are needed.
    QVariant valueAt(long row, int index) const {
        if (!m_open || row < 0 || row >= m_data->rowCount || index < 0 || index >= m_data->columns.size()) return {};
        return m_data->at(row, index);
    }
    // The length of that cell's text when the backend gave a text (0 for NULL), without making
    // the value; -1 when it is anything else, or the cell cannot tell (read valueAt).
    qsizetype textLengthAt(long row, int index) const {
        if (!m_open || row < 0 || row >= m_data->rowCount || index < 0 || index >= m_data->columns.size()) return -1;
        return m_data->textLength(row, index);
    }
    // The longest of those lengths over rows [from, to), or -1 when a cell of them cannot tell.
    qsizetype longestTextAt(long from, long to, int index) const {
        if (!m_open || from < 0 || to > m_data->rowCount || from > to || index < 0 || index >= m_data->columns.size()) return -1;
        return m_data->longestText(from, to, index);
    }
    const QList<ResultColumn>& columns() const;

    // Editing (updatable recordsets opened with lock type 2, 3 or 4). Update and Delete find the
    // row in its table by the primary key, else by the backend's row identity, and change exactly
    // that row: a row that is not there any more, or that cannot be told from another, is an
    // error (RowNotFound) and nothing is written. Each column is written to the table and column
    // it was read from; a column that comes from no table column refuses the update.
    bool addNew();
    bool update();
    void cancelUpdate();
    // ADO's Delete of the current row. Afterwards there is no current row until the next move;
    // MoveNext goes to the row that followed the deleted one.
    bool deleteCurrent();
    int editMode() const { return m_editMode; } // 0 none, 1 in progress, 2 adding

    QString source() const { return m_source; }
    long recordsAffected() const;

private:
    friend class Field;
    std::unique_ptr<ResultSet> m_data;
    Connection* m_conn = nullptr;
    QString m_source;
    bool m_open = false;
    long m_pos = 0; // 0-based row; == rowCount at EOF; -1 at BOF
    int m_editMode = 0;
    int m_lockType = 1;
    QVariantList m_editRow;
    QList<bool> m_dirty;
    bool m_deletedCurrent = false;
    void recordError(std::uint32_t number, const QString& text);
    struct RowMatch;
    bool findRow(const QString& table, const QList<int>& changed, RowMatch* match);
    bool writeRow(const QString& sql, const QVariantList& params);
    bool insertRow();
    bool updateRow();
};

} // namespace tv::db
