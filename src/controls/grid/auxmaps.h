#pragma once
// The hand-over to the suite's map program: the work table aux_Maps, where each user keeps the
// accounts of the last map asked for under a batch name, and the start of the program on that
// batch. The account list's grid and the account card both use it.
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace tv::db {
class Connection;
}

namespace tv::grid {

// A whole number drawn from Minimo to Maximo, both included (the random part of the batch names).
// A range wider than the suite's 16-bit integers raises the overflow error (6).
int NumeroAlAzar(int Minimo, int Maximo);

// A new batch name: the date and time "MMddyyyyHHmmss" read as one number plus NumeroAlAzar(1, 99)
// (a month before October loses its leading zero, so the name has 13 or 14 digits).
QString NuevoLoteMapa(const QDateTime& ahora = QDateTime::currentDateTime());

// Replaces the user's rows of aux_Maps by the name and address of the accounts (codes of
// `tabla`, a view or table of accounts named by the program, never by the user) under `lote`, in
// one transaction. Only accounts whose province is known are written: the map program looks the
// place up by province, and an address without one would be put in the wrong place. False
// when a statement failed: the error is shown (routine "CrearAux") and the user's earlier rows stay.
bool LlenarAuxMaps(db::Connection& c, const QString& tabla, const QVariantList& codigos, const QString& usuario,
                   const QString& lote);

// The map program of the program's folder (with or without the Windows ".exe").
QString ProgramaMapas();

// Starts the map program on a batch, without waiting: server, database, the database login, the
// hand-off marker where the password would go (no password travels on a command line), the
// application user and the batch. False with a message when the program is missing or does not start.
bool IniciarProgramaMapas(const QString& lote);

} // namespace tv::grid
