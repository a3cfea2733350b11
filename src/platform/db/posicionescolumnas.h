#pragma once
// Where a few named columns stand among a recordset's columns, found by name (as
// Recordset::fieldIndex finds them) once and kept while the recordsets asked about bring the same
// columns: a statement sent for row after row is then read by position, not searched by name for
// every value. Recordsets with other columns have the positions found again.
#include "platform/db/recordset.h"
#include <QList>
#include <QStringList>

namespace tv::db {

class PosicionesColumnas {
public:
    PosicionesColumnas() = default;
    explicit PosicionesColumnas(QStringList nombres) : m_nombres(std::move(nombres)) {}

    // The position of each name, in the order given (-1: the recordset has no such column).
    const QList<int>& en(const Recordset& rs) {
        const QList<ResultColumn>& columnas = rs.columns();
        // The very list of columns seen last (a kept statement shares its own with every result):
        // kept here, it cannot have changed.
        if (m_halladas && !columnas.isEmpty() && columnas.constData() == m_vistas.constData() && columnas.size() == m_vistas.size())
            return m_posiciones;
        bool iguales = m_halladas && columnas.size() == m_columnas.size();
        for (qsizetype i = 0; iguales && i < columnas.size(); ++i) iguales = columnas.at(i).name == m_columnas.at(i);
        if (iguales) {
            m_vistas = columnas;
            return m_posiciones;
        }
        m_columnas.clear();
        for (const ResultColumn& c : columnas) m_columnas.append(c.name);
        m_posiciones.clear();
        for (const QString& n : std::as_const(m_nombres)) m_posiciones.append(rs.fieldIndex(n));
        m_halladas = true;
        m_vistas = columnas;
        return m_posiciones;
    }

private:
    QStringList m_nombres;
    QStringList m_columnas; // the column names the positions were found among
    QList<int> m_posiciones;
    QList<ResultColumn> m_vistas; // the columns last asked about, shared with their recordset
    bool m_halladas = false;
};

} // namespace tv::db
