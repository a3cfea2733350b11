#include "platform/db/recordset.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/variant.h"

namespace tv::db {

// ---- Field -----------------------------------------------------------------------------------

QString Field::name() const { return m_rs ? m_rs->m_data->columns.at(m_index).name : QString(); }
int Field::type() const { return m_rs ? m_rs->m_data->columns.at(m_index).type : adtype::Empty; }
int Field::definedSize() const { return m_rs ? m_rs->m_data->columns.at(m_index).definedSize : 0; }
QVariant Field::value() const { return m_rs ? m_rs->value(m_index) : QVariant(); }

bool Field::setValue(const QVariant& v) {
    if (!m_rs) return false;
    Recordset& rs = *m_rs;
    if (rs.m_editMode == 0) {
        if (rs.bof() || rs.eof()) { rs.recordError(adoerr::NoCurrentRecord, QStringLiteral("No hay registro actual")); return false; }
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

Recordset::Recordset(std::unique_ptr<ResultSet> data, Connection* conn, const QString& source)
    : m_data(std::move(data)), m_conn(conn), m_source(source) {
    m_open = m_data && m_data->hasRows;
    m_pos = 0;
}

bool Recordset::open(const QString& sql, Connection* conn, int, int lockType) {
    close();
    m_conn = conn;
    m_source = sql;
    m_lockType = lockType;
    if (!conn) { recordError(adoerr::ConnectionClosed, QStringLiteral("No hay conexión")); return false; }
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
    m_editMode = 0;
    m_editRow.clear();
    m_dirty.clear();
}

bool Recordset::bof() const { return !m_open || m_data->rowCount == 0 || m_pos < 0; }
bool Recordset::eof() const { return !m_open || m_data->rowCount == 0 || m_pos >= m_data->rowCount; }
void Recordset::moveFirst() { if (m_open) m_pos = 0; }
void Recordset::moveLast() { if (m_open) m_pos = m_data->rowCount - 1; }
void Recordset::moveNext() {
    if (!m_open) return;
    if (m_pos >= m_data->rowCount) { recordError(adoerr::NoCurrentRecord, QStringLiteral("BOF o EOF es True")); return; }
    ++m_pos;
}
void Recordset::movePrevious() {
    if (!m_open) return;
    if (m_pos < 0) { recordError(adoerr::NoCurrentRecord, QStringLiteral("BOF o EOF es True")); return; }
    --m_pos;
}
long Recordset::recordCount() const { return m_open ? long(m_data->rowCount) : -1; }
long Recordset::absolutePosition() const { return (bof() || eof()) ? -1 : m_pos + 1; }
void Recordset::setAbsolutePosition(long pos) {
    if (m_open && pos >= 1 && pos <= m_data->rowCount) m_pos = pos - 1;
}

int Recordset::fieldCount() const { return m_data ? int(m_data->columns.size()) : 0; }
const QList<ResultColumn>& Recordset::columns() const {
    static const QList<ResultColumn> none;
    return m_data ? m_data->columns : none;
}

int Recordset::fieldIndex(const QString& name) const {
    if (!m_data) return -1;
    const QList<ResultColumn>& cols = m_data->columns;
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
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
        recordError(adoerr::NotFoundInCollection,
                    QStringLiteral("No se encontró el elemento en la colección: ") + name);
        return Field(nullptr, -1);
    }
    return Field(this, i);
}

QVariant Recordset::value(int index) const {
    if (!m_data || index < 0 || index >= m_data->columns.size()) return {};
    if (m_editMode != 0) return m_editRow.value(index);
    if (bof() || eof()) return {};
    return m_data->at(m_pos, index);
}

QVariant Recordset::value(const QString& name) const { return value(fieldIndex(name)); }

long Recordset::recordsAffected() const { return m_data ? m_data->recordsAffected : -1; }

bool Recordset::addNew() {
    if (!m_open) { recordError(adoerr::ObjectClosed, QStringLiteral("El objeto está cerrado")); return false; }
    if (m_lockType < 2) { recordError(adoerr::NotInContext, QStringLiteral("El recordset es de sólo lectura")); return false; }
    m_editRow = QVariantList(m_data->columns.size(), nullValue());
    m_dirty = QList<bool>(m_data->columns.size(), false);
    m_editMode = 2;
    return true;
}

void Recordset::cancelUpdate() {
    m_editMode = 0;
    m_editRow.clear();
    m_dirty.clear();
}

// Writes the edited row to its table: an INSERT after AddNew, an UPDATE of the row that holds
// the original values otherwise. Values travel as bound parameters.
bool Recordset::update() {
    if (m_editMode == 0) return true;
    if (!m_conn) { recordError(adoerr::ConnectionClosed, QStringLiteral("No hay conexión")); return false; }
    QString table;
    for (const auto& c : m_data->columns) if (!c.baseTable.isEmpty()) { table = c.baseTable; break; }
    if (table.isEmpty()) {
        recordError(adoerr::NotInContext, QStringLiteral("No se puede actualizar: el origen no es una tabla"));
        return false;
    }
    auto colName = [&](int i) {
        const ResultColumn& c = m_data->columns.at(i);
        return "[" + (c.baseColumn.isEmpty() ? c.name : c.baseColumn) + "]";
    };
    QString sql;
    QVariantList params;
    if (m_editMode == 2) {
        QStringList names, marks;
        for (int i = 0; i < m_dirty.size(); ++i) {
            if (!m_dirty.at(i) || m_data->columns.at(i).baseTable.isEmpty()) continue;
            names << colName(i);
            marks << "?";
            params << m_editRow.at(i);
        }
        sql = QString("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", "));
    } else {
        QStringList sets, where;
        QVariantList whereParams;
        const QVariantList orig = m_data->row(m_pos);
        for (int i = 0; i < m_dirty.size(); ++i) {
            if (m_data->columns.at(i).baseTable.isEmpty()) continue;
            if (m_dirty.at(i)) { sets << colName(i) + " = ?"; params << m_editRow.at(i); }
            // Fractional numbers do not travel back exactly (decimal text vs binary double):
            // the other columns tell the row.
            const int t = m_data->columns.at(i).type;
            if (t == adtype::Double || t == adtype::Single || t == adtype::Currency || t == adtype::Numeric ||
                t == adtype::Decimal) continue;
            if (isNullValue(orig.at(i))) where << colName(i) + " IS NULL";
            else { where << colName(i) + " = ?"; whereParams << orig.at(i); }
        }
        if (sets.isEmpty()) { cancelUpdate(); return true; }
        params += whereParams;
        sql = QString("UPDATE [%1] SET %2 WHERE %3").arg(table, sets.join(", "), where.join(" AND "));
    }
    long affected = -1;
    m_conn->executeBound(sql, params, &affected);
    if (!m_conn->errors().isEmpty()) return false;
    if (m_editMode == 1 && affected == 0) {
        // Nothing was written: the row changed or went since it was read. Say so, never success.
        recordError(adoerr::RowNotFound, QStringLiteral("No se encuentra la fila para actualizar: "
                                                         "algunos valores cambiaron desde la última lectura"));
        return false;
    }
    if (m_editMode == 2) {
        m_data->appendRow(m_editRow);
        m_pos = m_data->rowCount - 1;
    } else {
        m_data->setRow(m_pos, m_editRow);
    }
    cancelUpdate();
    return true;
}

void Recordset::recordError(std::uint32_t number, const QString& text) {
    if (m_conn) m_conn->errors().add(Error{number, "HY000", 0, text, "cliepro"});
}

} // namespace tv::db
