/*
 * Keeps a query's rows in memory behind a movable cursor and writes edits of one row back to the
 * tables its columns come from. Field::setValue and addNew collect changes in m_editRow, with
 * m_dirty marking the columns set and m_editMode telling the state: 0 for none, 1 for a changed
 * row, 2 for a new one. update() turns them into INSERT or UPDATE statements and alters the rows
 * in memory only after the database accepted them; deleteCurrent() works likewise. Failures go to
 * the connection's error list, which both clear first because the write helpers judge success by
 * it.
 */
#include "platform/db/recordset.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/errors.h"
#include "platform/variant.h"

namespace tv::db {

// ---- Field -----------------------------------------------------------------------------------

QString Field::name() const { return m_rs ? m_rs->m_data->columns.at(m_index).name : QString(); }
// A field without a recordset, which Recordset::field returns for an unknown column, reads as
// Empty, size 0 and an invalid value instead of failing.
int Field::type() const { return m_rs ? m_rs->m_data->columns.at(m_index).type : adtype::Empty; }
int Field::definedSize() const { return m_rs ? m_rs->m_data->columns.at(m_index).definedSize : 0; }
QVariant Field::value() const { return m_rs ? m_rs->value(m_index) : QVariant(); }

// Changes only the edit buffer; nothing reaches the database or the rows in memory before
// update().
bool Field::setValue(const QVariant& v) {
    if (!m_rs) return false;
    Recordset& rs = *m_rs;
    // The first change to an existing row opens the edit and needs a current row. After addNew the
    // mode is already 2, so this is skipped and fields can be set even when the recordset has no
    // rows.
    if (rs.m_editMode == 0) {
        if (rs.bof() || rs.eof() || rs.m_deletedCurrent) {
            rs.recordError(adoerr::NoCurrentRecord, QStringLiteral("No hay registro actual"));
            return false;
        }
        // The whole row is copied, not just the changed column, because update() later stores the
        // buffer over the row.
        rs.m_editRow = rs.m_data->row(rs.m_pos);
        rs.m_dirty = QList<bool>(rs.m_editRow.size(), false);
        rs.m_editMode = 1;
    }
    rs.m_editRow[m_index] = v;
    rs.m_dirty[m_index] = true;
    return true;
}

// ---- Recordset -------------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

// Relies on the assignment below for everything, so a new member has to be added only there.
Recordset::Recordset(Recordset&& other) noexcept { *this = std::move(other); }

Recordset& Recordset::operator=(Recordset&& other) noexcept {
    if (this == &other) return *this;
    m_data = std::move(other.m_data);
    m_conn = other.m_conn;
    m_source = std::move(other.m_source);
    m_open = other.m_open;
    m_pos = other.m_pos;
    m_editMode = other.m_editMode;
    m_lockType = other.m_lockType;
    m_editRow = std::move(other.m_editRow);
    m_dirty = std::move(other.m_dirty);
    m_deletedCurrent = other.m_deletedCurrent;
    // Leaves the source closed with its cursor and edit state reset. With m_open false, its cursor
    // methods return before they touch the m_data that was moved away.
    other.close();
    return *this;
}

Recordset::Recordset(std::unique_ptr<ResultSet> data, Connection* conn, const QString& source)
    : m_data(std::move(data)), m_conn(conn), m_source(source) {
    // A result without hasRows leaves the recordset closed, but its data is kept here, so
    // recordsAffected() can still be read. open() drops such a result instead.
    m_open = m_data && m_data->hasRows;
    m_pos = 0;
}

bool Recordset::open(const QString& sql, Connection* conn, int, int lockType) {
    // Any edit in progress is discarded together with the old rows, even if the new query then
    // fails.
    close();
    m_conn = conn;
    m_source = sql;
    m_lockType = lockType;
    if (!conn) {
        recordError(adoerr::ConnectionClosed, QStringLiteral("No hay conexión"));
        return false;
    }
    m_data = conn->runSteps(sql, true, nullptr, nullptr);
    m_open = m_data && m_data->hasRows;
    if (m_data && !m_data->hasRows) m_data.reset();
    m_pos = 0;
    return m_open;
}

void Recordset::close() {
    m_open = false;
    m_data.reset();
    m_pos = 0;
    m_deletedCurrent = false;
    m_editMode = 0;
    m_editRow.clear();
    m_dirty.clear();
}

// m_pos runs from -1 to rowCount: with 3 rows, bof is at -1, eof at 3, and 0 to 2 are rows. A
// closed or empty recordset is at both ends at once. m_open is tested first because m_data may be
// null when it is false.
bool Recordset::bof() const { return !m_open || m_data->rowCount == 0 || m_pos < 0; }
bool Recordset::eof() const { return !m_open || m_data->rowCount == 0 || m_pos >= m_data->rowCount; }
void Recordset::moveFirst() {
    if (m_open) {
        m_pos = 0;
        m_deletedCurrent = false;
    }
}
void Recordset::moveLast() {
    if (m_open) {
        m_pos = m_data->rowCount - 1;
        m_deletedCurrent = false;
    }
}
void Recordset::moveNext() {
    if (!m_open) return;
    // Removing a row pulls the following ones down. With rows A, B, C and B deleted at position 1,
    // C is now at 1, so this move only clears the flag; advancing would skip C.
    if (m_deletedCurrent) {
        m_deletedCurrent = false;
        return;
    } // the next row already sits there
    if (m_pos >= m_data->rowCount) {
        recordError(adoerr::NoCurrentRecord, QStringLiteral("BOF o EOF es True"));
        return;
    }
    ++m_pos;
}
void Recordset::movePrevious() {
    if (!m_open) return;
    // Backwards a deletion needs no such care: from the place of the deleted B, one step down
    // reaches A at 0.
    m_deletedCurrent = false;
    if (m_pos < 0) {
        recordError(adoerr::NoCurrentRecord, QStringLiteral("BOF o EOF es True"));
        return;
    }
    --m_pos;
}
long Recordset::recordCount() const { return m_open ? long(m_data->rowCount) : -1; }
// Positions are 1-based for callers and 0-based in m_pos, with -1 when no row is current.
long Recordset::absolutePosition() const { return (bof() || eof()) ? -1 : m_pos + 1; }
void Recordset::setAbsolutePosition(long pos) {
    // A position outside 1 to rowCount is ignored without an error and the cursor stays where it
    // was.
    if (m_open && pos >= 1 && pos <= m_data->rowCount) {
        m_pos = pos - 1;
        m_deletedCurrent = false;
    }
}

int Recordset::fieldCount() const { return m_data ? int(m_data->columns.size()) : 0; }
const QList<ResultColumn>& Recordset::columns() const {
    // The function returns a reference, so the empty list has to outlive the call.
    static const QList<ResultColumn> none;
    return m_data ? m_data->columns : none;
}

int Recordset::fieldIndex(const QString& name) const {
    if (!m_data) return -1;
    const QList<ResultColumn>& cols = m_data->columns;
    // Names that match with letter case aside are of one length: the length rules out most of a
    // wide row's columns before any comparison.
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).name.size() == name.size() && cols.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field Recordset::field(int index) {
    if (!m_data || index < 0 || index >= m_data->columns.size()) {
        recordError(adoerr::NotFoundInCollection, QStringLiteral("No se encontró el elemento en la colección"));
        return Field(nullptr, -1);
    }
    return Field(this, index);
}

Field Recordset::field(const QString& name) {
    const int i = fieldIndex(name);
    if (i < 0) {
        recordError(adoerr::NotFoundInCollection, QStringLiteral("No se encontró el elemento en la colección: ") + name);
        return Field(nullptr, -1);
    }
    return Field(this, i);
}

QVariant Recordset::value(const QString& name) const { return value(fieldIndex(name)); }

long Recordset::recordsAffected() const { return m_data ? m_data->recordsAffected : -1; }

bool Recordset::addNew() {
    // An edit already in progress is replaced, not written. The cursor stays on its row until
    // update() has stored the new one.
    if (!m_open) {
        recordError(adoerr::ObjectClosed, QStringLiteral("El objeto está cerrado"));
        return false;
    }
    if (m_lockType < 2) {
        recordError(adoerr::NotInContext, QStringLiteral("El recordset es de sólo lectura"));
        return false;
    }
    // Unset columns are null in the buffer but not dirty, so insertRow leaves them out of the
    // statement and the database can apply its own defaults.
    m_editRow = QVariantList(m_data->columns.size(), nullValue());
    m_dirty = QList<bool>(m_data->columns.size(), false);
    m_editMode = 2;
    return true;
}

void Recordset::cancelUpdate() {
    // Also the last step of a successful update() and part of deleteCurrent(), so it must only
    // drop the buffer and never touch the rows.
    m_editMode = 0;
    m_editRow.clear();
    m_dirty.clear();
}

namespace {

// Doubling inner quotes keeps the name one identifier: a"b becomes "a""b".
QString quotedName(QString name) { return '"' + name.replace('"', "\"\"") + '"'; }

// findRow does not test the old values of these types: rounding on the way to and from the
// database could make an unchanged row look different.
bool isFractional(int t) {
    return t == adtype::Double || t == adtype::Single || t == adtype::Currency || t == adtype::Numeric || t == adtype::Decimal;
}
bool isBinary(int t) { return t == adtype::Binary || t == adtype::VarBinary || t == adtype::LongVarBinary; }

const QString kNoRow = QStringLiteral("No se encuentra la fila para actualizar: algunos valores cambiaron "
                                      "desde la última lectura");

} // namespace

// Where the row of one table is: a condition with its parameters, in the backend's own SQL.
struct Recordset::RowMatch {
    // The "?" marks in where and the entries of params must stay in the same order; updateRow puts
    // its SET values in front of them.
    QString where;
    QVariantList params;
};

// The condition that finds the current row in `table`. With the primary key among the columns,
// the key's values, plus the read values of the columns about to change (so that a row changed
// by someone else since it was read is not overwritten). Otherwise the row's identity, found by
// every column of the table that the recordset holds and only when exactly one row has them.
bool Recordset::findRow(const QString& table, const QList<int>& changed, RowMatch* match) {
    const Connection::RowKey key = m_conn->rowKey(table);
    if (!key.exists) {
        recordError(adoerr::NotInContext, QStringLiteral("No se puede actualizar: no se encuentra la tabla ") + table);
        return false;
    }
    const bool pg = m_conn->backend() == Backend::PostgreSQL;
    const QList<ResultColumn>& cols = m_data->columns;
    // Matches the table's own column name and not the name shown in the result, so an aliased
    // column is still found.
    auto columnOf = [&](const QString& base) {
        for (int i = 0; i < cols.size(); ++i)
            if (cols.at(i).baseTable.compare(table, Qt::CaseInsensitive) == 0 &&
                cols.at(i).baseColumn.compare(base, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    auto condition = [&](int i, bool exact, QStringList* where, QVariantList* params) {
        const ResultColumn& c = cols.at(i);
        // The value comes from m_data, which holds the row as it was read; the new values are only
        // in m_editRow until the write succeeds.
        const QVariant v = m_data->comparable(m_pos, i);
        QString name = quotedName(c.baseColumn);
        // In SQL "= NULL" is never true, so a null has to be tested with IS NULL and binds
        // nothing.
        if (isNullValue(v)) {
            *where << name + " IS NULL";
            return;
        }
        // An exact text match compares bytes, so that "ana" and "ANA" count as different rows even
        // where the column's collation ignores case.
        if (exact && isTextType(c.type)) {
            *where << (pg ? name + " COLLATE \"C\" = ?" : name + " = ? COLLATE BINARY");
        } else {
            *where << name + " = ?";
        }
        *params << v;
    };

    QList<int> keyColumns;
    // One key column missing from the result or null makes the whole key useless. The list is
    // emptied, so its size no longer equals the key's and the search falls through to the row's
    // identity.
    for (const QString& k : key.columns) {
        const int i = columnOf(k);
        if (i < 0 || isNullValue(m_data->at(m_pos, i))) {
            keyColumns.clear();
            break;
        }
        keyColumns << i;
    }
    QStringList where;
    if (!key.columns.isEmpty() && keyColumns.size() == key.columns.size()) {
        // With key ID = 7 and NAME changed from "A" to "B", the condition is "ID" = ? AND "NAME" =
        // ? with 7 and "A". If NAME is no longer "A" in the table, no row matches and writeRow
        // reports it.
        for (int i : keyColumns) condition(i, false, &where, &match->params);
        for (int i : changed)
            if (!keyColumns.contains(i) && !isFractional(cols.at(i).type) && !isBinary(cols.at(i).type))
                condition(i, false, &where, &match->params);
        match->where = where.join(" AND ");
        return true;
    }
    // Without a usable key or an identity to select, no condition could be tied to one row, so the
    // write is refused.
    if (key.identity.isEmpty()) {
        recordError(adoerr::NotInContext,
                    QStringLiteral("No se puede actualizar %1: el registro no incluye su clave principal").arg(table));
        return false;
    }
    QStringList seen;
    QVariantList params;
    for (int i = 0; i < cols.size(); ++i) {
        const ResultColumn& c = cols.at(i);
        // Columns of other tables, computed columns and binary ones cannot serve in the
        // comparison; a column selected twice is tested once.
        if (c.baseTable.compare(table, Qt::CaseInsensitive) != 0 || c.baseColumn.isEmpty() || isBinary(c.type)) continue;
        if (seen.contains(c.baseColumn, Qt::CaseInsensitive)) continue;
        seen << c.baseColumn;
        condition(i, true, &where, &params);
    }
    const QString all = where.join(" AND ");
    // LIMIT 2 is enough to tell no row, one row and several apart without reading all the matches.
    long ignored = -1;
    auto ids = m_conn->runSteps("SELECT " + key.identity + " FROM " + quotedName(table) + " WHERE " + all + " LIMIT 2", false,
                                &params, &ignored);
    if (!ids) return false;
    if (ids->rowCount != 1) {
        recordError(adoerr::RowNotFound, ids->rowCount == 0
                                             ? kNoRow
                                             : QStringLiteral("No se puede actualizar: hay en %1 más de una fila con los "
                                                              "mismos valores y la tabla no tiene clave principal")
                                                   .arg(table));
        return false;
    }
    // The values are tested again next to the identity, so a row that changed after the SELECT
    // above is not written. The identity comes first in both the text and the parameters.
    match->where = key.identity + " = ? AND " + all;
    match->params << ids->at(0, 0);
    match->params += params;
    return true;
}

// Runs one write that must change exactly one row, undone when it changes another count.
bool Recordset::writeRow(const QString& sql, const QVariantList& params) {
    // Must run inside the caller's transaction: this only returns false, and the rollback in
    // updateRow or deleteCurrent undoes the change. The error list must have been empty
    // beforehand, or an old error would count as a failure of this write.
    long affected = -1;
    m_conn->runSteps(sql, false, &params, &affected);
    if (!m_conn->errors().isEmpty()) return false;
    if (affected == 1) return true;
    recordError(adoerr::RowNotFound,
                affected == 0 ? kNoRow : QStringLiteral("La actualización cambiaría %1 filas en lugar de una").arg(affected));
    return false;
}

bool Recordset::insertRow() {
    QString table;
    QStringList names, marks;
    QVariantList params;
    for (int i = 0; i < m_dirty.size(); ++i) {
        if (!m_dirty.at(i)) continue;
        const ResultColumn& c = m_data->columns.at(i);
        if (c.baseTable.isEmpty() || c.baseColumn.isEmpty()) {
            recordError(
                adoerr::NotInContext,
                QStringLiteral("No se puede agregar: la columna %1 no corresponde a una columna de una tabla").arg(c.name));
            return false;
        }
        // The first changed column fixes the table. One INSERT can fill only one table, so a
        // changed column of another ends the attempt before anything is sent.
        if (table.isEmpty()) table = c.baseTable;
        else if (table.compare(c.baseTable, Qt::CaseInsensitive) != 0) {
            recordError(adoerr::NotInContext,
                        QStringLiteral("No se puede agregar: las columnas cambiadas son de más de una tabla (%1, %2)")
                            .arg(table, c.baseTable));
            return false;
        }
        names << quotedName(c.baseColumn);
        marks << "?";
        params << m_editRow.at(i);
    }
    // After addNew with no field set, the row goes to the table of the first column that has one,
    // through DEFAULT VALUES.
    if (table.isEmpty()) {
        for (const auto& c : m_data->columns)
            if (!c.baseTable.isEmpty()) {
                table = c.baseTable;
                break;
            }
        if (table.isEmpty()) {
            recordError(adoerr::NotInContext, QStringLiteral("No se puede agregar: el origen no es una tabla"));
            return false;
        }
    }
    const QString sql =
        names.isEmpty() ? QString("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(table))
                        : QString("INSERT INTO %1 (%2) VALUES (%3)").arg(quotedName(table), names.join(", "), marks.join(", "));
    long affected = -1;
    m_conn->runSteps(sql, false, &params, &affected);
    // Success is read from the error list alone, which works because update() cleared it.
    return m_conn->errors().isEmpty();
}

bool Recordset::updateRow() {
    // The changed columns by the table they belong to.
    QStringList tables;
    // Runs parallel to tables: changed[t] holds the column indexes of tables[t]. Changes to
    // columns 0 and 3 of A and 2 of B give the tables A, B and the lists {0, 3}, {2}.
    QList<QList<int>> changed;
    for (int i = 0; i < m_dirty.size(); ++i) {
        if (!m_dirty.at(i)) continue;
        const ResultColumn& c = m_data->columns.at(i);
        if (c.baseTable.isEmpty() || c.baseColumn.isEmpty()) {
            recordError(
                adoerr::NotInContext,
                QStringLiteral("No se puede actualizar: la columna %1 no corresponde a una columna de una tabla").arg(c.name));
            return false;
        }
        qsizetype t = 0;
        while (t < tables.size() && tables.at(t).compare(c.baseTable, Qt::CaseInsensitive) != 0) ++t;
        if (t == tables.size()) {
            tables << c.baseTable;
            changed.append(QList<int>());
        }
        changed[t] << i;
    }
    if (tables.isEmpty()) return true;
    // One transaction: every table's row changes, or none does.
    if (!m_conn->beginTrans()) return false;
    bool ok = true;
    for (qsizetype t = 0; ok && t < tables.size(); ++t) {
        RowMatch match;
        ok = findRow(tables.at(t), changed.at(t), &match);
        if (!ok) break;
        QStringList sets;
        QVariantList params;
        for (int i : changed.at(t)) {
            sets << quotedName(m_data->columns.at(i).baseColumn) + " = ?";
            params << m_editRow.at(i);
        }
        // Parameters are bound by position, so the SET values go before those of the WHERE
        // condition.
        params += match.params;
        ok = writeRow(QString("UPDATE %1 SET %2 WHERE %3").arg(quotedName(tables.at(t)), sets.join(", "), match.where), params);
    }
    if (ok) return m_conn->commitTrans();
    // The errors are saved and put back around the rollback, so that the caller sees why the write
    // failed whatever the rollback does to the list.
    const ErrorList errors = m_conn->errors();
    m_conn->rollbackTrans();
    m_conn->errors() = errors;
    return false;
}

// Writes the edited row to its table: an INSERT after AddNew, an UPDATE of the row it was read
// from otherwise. Values travel as bound parameters.
bool Recordset::update() {
    // With no edit open there is nothing to write, and that counts as success even without a
    // connection.
    if (m_editMode == 0) return true;
    if (!m_conn) {
        recordError(adoerr::ConnectionClosed, QStringLiteral("No hay conexión"));
        return false;
    }
    m_conn->errors().clear();
    const bool ok = m_editMode == 2 ? insertRow() : updateRow();
    // On failure the buffer and the edit mode stay as they are, so the caller can correct a field
    // and call again, or call cancelUpdate().
    if (!ok) return false;
    if (m_editMode == 2) {
        // The stored row is the buffer itself and is not read back, so a column the database
        // filled in remains null in memory.
        m_data->appendRow(m_editRow);
        m_pos = m_data->rowCount - 1;
        m_deletedCurrent = false;
    } else {
        m_data->setRow(m_pos, m_editRow);
    }
    cancelUpdate();
    return true;
}

bool Recordset::deleteCurrent() {
    if (!m_conn) {
        recordError(adoerr::ConnectionClosed, QStringLiteral("No hay conexión"));
        return false;
    }
    // Cleared before the checks, so the list afterwards holds only the errors of this call.
    m_conn->errors().clear();
    if (!m_open) {
        recordError(adoerr::ObjectClosed, QStringLiteral("El objeto está cerrado"));
        return false;
    }
    if (m_lockType < 2) {
        recordError(adoerr::NotInContext, QStringLiteral("El recordset es de sólo lectura"));
        return false;
    }
    if (bof() || eof() || m_deletedCurrent) {
        recordError(adoerr::NoCurrentRecord, QStringLiteral("No hay registro actual"));
        return false;
    }
    // An unwritten edit of the row, or a pending new row, is dropped before the deletion and is
    // not restored if that fails.
    cancelUpdate();
    QString table;
    // Every column with a table counts here, not only changed ones: for a joined row it would be
    // unclear which table should lose its row. Computed columns are skipped.
    for (const auto& c : m_data->columns) {
        if (c.baseTable.isEmpty()) continue;
        if (table.isEmpty()) table = c.baseTable;
        else if (table.compare(c.baseTable, Qt::CaseInsensitive) != 0) {
            recordError(adoerr::NotInContext,
                        QStringLiteral("No se puede eliminar: el registro combina filas de más de una tabla (%1, %2)")
                            .arg(table, c.baseTable));
            return false;
        }
    }
    if (table.isEmpty()) {
        recordError(adoerr::NotInContext, QStringLiteral("No se puede eliminar: el origen no es una tabla"));
        return false;
    }
    if (!m_conn->beginTrans()) return false;
    RowMatch match;
    // With no changed columns passed, a row found by its key is matched by the key alone; without
    // a key, all the compared values must still match.
    bool ok = findRow(table, {}, &match) &&
              writeRow(QString("DELETE FROM %1 WHERE %2").arg(quotedName(table), match.where), match.params);
    if (ok) ok = m_conn->commitTrans();
    else {
        const ErrorList errors = m_conn->errors();
        m_conn->rollbackTrans();
        m_conn->errors() = errors;
    }
    if (!ok) return false;
    m_data->removeRow(m_pos);
    // m_pos stays where it was. Until the cursor moves, the flag makes setValue and a second
    // delete refuse, since the row now at that position is the next one.
    m_deletedCurrent = true;
    return true;
}

void Recordset::recordError(std::uint32_t number, const QString& text) {
    // Without a connection there is no list to add to, so the caller learns of the failure only
    // from the return value.
    if (m_conn) m_conn->errors().add(Error{number, "HY000", 0, text, "cliepro"});
}

} // namespace tv::db
