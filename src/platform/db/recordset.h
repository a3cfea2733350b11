#pragma once
// Our stand-in for the ADO recordset: client-side, every row of the result held in memory,
// so RecordCount and moving back are always available whatever cursor the caller asked for.
#include "platform/db/types.h"
#include <QString>
#include <QVariant>
#include <QList>
#include <QStringList>
#include <memory>

namespace tv::db {

class Connection;

struct ResultColumn {
    QString name;
    int type = adtype::VarChar;
    int definedSize = 0;
    QString baseTable;    // table the column comes from, when the backend knows it
    QString baseColumn;
};

// Rows as the backend gave them, cell after cell in one list (one allocation for the whole
// result, not one per row); NULL is tv::nullValue().
struct ResultSet {
    QList<ResultColumn> columns;
    QVariantList cells;
    qsizetype rowCount = 0;
    const QVariant& at(qsizetype row, qsizetype column) const { return cells.at(row * columns.size() + column); }
    QVariantList row(qsizetype r) const { return cells.mid(r * columns.size(), columns.size()); }
    void appendRow(const QVariantList& values) { cells += values; ++rowCount; }
    void setRow(qsizetype r, const QVariantList& values) {
        for (qsizetype c = 0; c < columns.size(); ++c) cells[r * columns.size() + c] = values.at(c);
    }
    long recordsAffected = -1;
    bool hasRows = false;  // the statement yields rows (possibly none)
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
    long absolutePosition() const;   // 1-based; -1 when BOF/EOF
    void setAbsolutePosition(long pos);

    int fieldCount() const;
    Field field(int index);
    Field field(const QString& name);       // names compared ignoring case
    int fieldIndex(const QString& name) const;  // -1 when absent
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    const QList<ResultColumn>& columns() const;

    // Editing (updatable recordsets opened with lock type 2, 3 or 4).
    bool addNew();
    bool update();
    void cancelUpdate();
    int editMode() const { return m_editMode; }   // 0 none, 1 in progress, 2 adding

    QString source() const { return m_source; }
    long recordsAffected() const;

private:
    friend class Field;
    std::unique_ptr<ResultSet> m_data;
    Connection* m_conn = nullptr;
    QString m_source;
    bool m_open = false;
    long m_pos = 0;              // 0-based row; == rowCount at EOF; -1 at BOF
    int m_editMode = 0;
    int m_lockType = 1;
    QVariantList m_editRow;
    QList<bool> m_dirty;
    void recordError(std::uint32_t number, const QString& text);
};

} // namespace tv::db
