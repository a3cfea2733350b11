#pragma once
// What each point of sale still owes: the rows a save recorded for it in the main database
// (TV_COPIAS_TPV_PENDIENTES), with the point's pending flag raised in `V_TA_TPV` so that the
// suite's resync knows too. The replication removes them once the point's copy is committed and
// lowers the flags they alone raised.
#include "accounts/propagation/gruposemp.h"
#include <QList>
#include <QPair>
#include <QString>

namespace tv::ModGruposEmp {

struct CopiaDebida {
    qint64 id = 0;
    QString tpv;       // the point's CODIGO as stored
    QString pendiente; // the flag it raised (a `V_TA_TPV` column)
    Fila fila;
};

// The rows each point (its code) owes, written on the main connection inside the caller's
// transaction, with the point's flag `pendiente` (a `V_TA_TPV` column) raised where it was down.
// False with the error on the main connection.
bool anotarCopiasDebidas(const QList<QPair<QString, QList<Fila>>>& porPunto, const QString& pendiente);

// Every owed row, in the order they were recorded. False when they could not be read.
bool leerCopiasDebidas(QList<CopiaDebida>& debidas);

// The owed rows that were read and sent, made: removed by their ids, and of their flags those
// that only owed rows raised and none now keeps up lowered, as one transaction of the main
// database. False when it failed (the rows stay, and are only sent once more).
bool saldarCopiasDebidas(const QList<CopiaDebida>& hechas);

} // namespace tv::ModGruposEmp
