#pragma once
// A stored row as a window read it when it showed it, read again by the save inside its
// transaction under the row's write lock, and the columns that another workstation changed in
// between. Every window whose save writes back what it showed compares this way.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace tv {

namespace db {
class Connection;
class Recordset;
} // namespace db

// One row by its key: whether it was there and its columns' values (names in upper case).
struct FilaLeida {
    QString tabla;
    bool existe = false;
    QHash<QString, QVariant> valores;
};

// The current row of an open recordset (none at its end) as a row of `tabla`.
FilaLeida filaDeRecordset(const QString& tabla, const db::Recordset& rs);

// The row of `tabla` that `donde` (a condition with marks, without WHERE) names with `valores`;
// bloquear first takes its write lock (inside a transaction: nobody else changes the row until it
// ends). Nothing on a failure, the connection's errors telling why.
std::optional<FilaLeida> leerFila(db::Connection& cn, const QString& tabla, const QString& donde, const QVariantList& valores,
                                  bool bloquear);

// Null and missing read alike; otherwise the value, or its text when the two reads typed it apart.
bool mismoValorLeido(const QVariant& a, const QVariant& b);

// Of the columns named, those whose stored value differs between two reads of a row; every one
// named when the row was there in one read and not in the other.
QStringList columnasCambiadas(const FilaLeida* antes, const FilaLeida* ahora, const QStringList& columnas);

} // namespace tv
