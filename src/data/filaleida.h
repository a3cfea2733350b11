#pragma once
// One stored row as a window read it when it was filled, and the same row read again by the save
// inside its transaction, holding the row's write lock: the columns another workstation changed in
// between are found by comparing the two, so that a save never writes over them unseen.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace tv {

namespace db {
class Connection;
class Recordset;
} // namespace db

// One row by its key: whether it was there and its columns' values (names in upper case). A row
// of a table that holds several per account carries its own key in id (upper case when a text).
struct FilaLeida {
    QString tabla;
    QStringList columnasClave;
    QVariantList clave;
    bool existe = false;
    QHash<QString, QVariant> valores;
    QVariant id;

    QVariant valor(const QString& columna) const { return valores.value(columna.trimmed().toUpper()); }
};

// The current row of an open recordset (none at its end) as a row of `tabla`.
FilaLeida filaDeRecordset(const QString& tabla, const db::Recordset& rs);

// Reads the row of the table whose key columns hold the values; bloquear first takes its write
// lock (inside a transaction: nobody else changes the row until it ends, and the read sees the
// last committed row). Nothing on a failure, the connection's errors telling why.
std::optional<FilaLeida> leerFila(db::Connection& cn, const QString& tabla, const QStringList& columnasClave,
                                  const QVariantList& clave, bool bloquear);
// The same row read again, by the key it was read by.
std::optional<FilaLeida> releerFila(db::Connection& cn, const FilaLeida& leida, bool bloquear);

// Two stored values alike: null and missing alike; otherwise the value, or its text when the two
// reads typed it apart, or its number when one read typed an amount as a number and the other as
// its text.
bool mismoValorLeido(const QVariant& a, const QVariant& b);

// Of the columns named, those whose stored value differs between two reads of a row; every one
// named when the row was there in one read and not in the other.
QStringList columnasCambiadas(const FilaLeida* antes, const FilaLeida* ahora, const QStringList& columnas);

// The columns as the clerk is told them: the first few, then an ellipsis; empty for none.
QString columnasNombradas(const QStringList& columnas);

// What the clerk is told when another workstation changed (or deleted) what a window shows since
// it was read: que names it ("este contacto"), columnas says what changed.
QString mensajeCambioAjeno(const QString& que, const QStringList& columnas);

} // namespace tv
