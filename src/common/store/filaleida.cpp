#include "common/store/filaleida.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"

namespace tv {

FilaLeida filaDeRecordset(const QString& tabla, const db::Recordset& rs) {
    FilaLeida f{tabla, rs.isOpen() && !rs.eof(), {}};
    if (f.existe)
        for (int i = 0; i < rs.fieldCount(); ++i) f.valores.insert(rs.columns().at(i).name.toUpper(), rs.value(i));
    return f;
}

std::optional<FilaLeida> leerFila(db::Connection& cn, const QString& tabla, const QString& donde, const QVariantList& valores,
                                  bool bloquear) {
    const QString condicion = QStringLiteral(" WHERE ") + donde;
    cn.errors().clear();
    // Writing a column onto itself takes the row's lock on every backend; the read after it then
    // sees the last committed row, and nobody changes it before the transaction ends. (The first
    // column named in the condition is the one written.)
    if (bloquear) {
        const QString columna = donde.section(QLatin1Char('='), 0, 0).trimmed();
        cn.executeBoundKept(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + columna + QStringLiteral(" = ") + columna +
                                condicion,
                            valores);
    }
    if (!cn.errors().isEmpty()) return std::nullopt;
    // Not kept: a column added to the table (the custom ones) would spoil a kept plan of "*".
    auto rs = cn.executeBound(QStringLiteral("SELECT * FROM ") + tabla + condicion, valores);
    if (!cn.errors().isEmpty() || !rs || !rs->isOpen()) return std::nullopt;
    return filaDeRecordset(tabla, *rs);
}

bool mismoValorLeido(const QVariant& a, const QVariant& b) {
    const bool na = !a.isValid() || isNullValue(a), nb = !b.isValid() || isNullValue(b);
    if (na || nb) return na == nb;
    if (a == b || a.toString() == b.toString()) return true;
    // An amount one read typed as a number and the other as its text: compared as numbers.
    const auto numero = [](const QVariant& v) {
        const int t = v.metaType().id();
        return t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
               t == QMetaType::ULongLong || t == QMetaType::Float;
    };
    if (!numero(a) && !numero(b)) return false;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    return okA && okB && x == y;
}

QStringList columnasCambiadas(const FilaLeida* antes, const FilaLeida* ahora, const QStringList& columnas) {
    if (!antes || !ahora) return {};
    if (antes->existe != ahora->existe) return columnas;
    QStringList cambiadas;
    if (!antes->existe) return cambiadas;
    for (const QString& c : columnas) {
        const QString k = c.trimmed().toUpper();
        if (!mismoValorLeido(antes->valores.value(k), ahora->valores.value(k))) cambiadas << c.trimmed();
    }
    return cambiadas;
}

} // namespace tv
