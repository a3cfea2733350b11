#pragma once
// The central error reporter: every routine that traps an error hands it here. The operator
// sees it in a box and chooses abort, retry or ignore; each report adds one line to the user's
// error log "TVERR.LOG" in the user's own working folder.
#include <QFile>
#include <QString>
#include <QVariant>
#include <QDateTime>
#include "platform/util.h"

namespace tv {

// Shows the error (buttons and icon default to abort/retry/ignore with the stop icon), writes its
// line to the error log and returns the answer (3 abort, 4 retry, 5 ignore, ...). An error number
// 0 shows nothing and returns 0. Buttons that are not a number show no box (result 0); the line is
// still written.
short MostrarError(const ErrorInfo& CodErr, const QVariant& Botones = QVariant(), const QVariant& Rutina = QVariant());

namespace errorlog {

// The folder of the user's error log, ending in a separator: TMP when TEMP is set (TEMP is only
// tested), otherwise the user's own working folder (MachineInfo::tempFolder, owner-only).
QString carpetaTemporal();
// Full path of the central error log.
QString rutaLog();
// Opens a log of the user's for appending, readable and writable by its owner alone (0600).
bool abrirParaAgregar(QFile& f);
// The word written for an answer: "Reintentar", "Ignorar", "Abortar", "Cancelar", "Si", "No" or "".
QString palabraRespuesta(int answer);
// One line of the log, without its line end:
//   MM-dd-yyyy hh:mm:ss Rutina: - <rutina> Mensaje <mensaje> Respondio : <word>
QString lineaLog(const QDateTime& when, const QString& rutina, const QString& mensaje, int answer);
// Appends a line (CR LF ended) to the log; false when the file cannot be written.
bool escribirLinea(const QString& rutina, const QString& mensaje, int answer = 0);

} // namespace errorlog
} // namespace tv
