#pragma once
// Date formats of the program, a reader for dates typed by the user, and the server's date.
#include <QString>
#include <QDateTime>

namespace tv {

// Date-time patterns for QDateTime::toString / QDate::toString.
QString FmtFechaHora(); // "dd/MM/yy HH:mm"
QString FmtFecha();     // "dd/MM/yy"
QString FmtHora();      // "HH:mm"

// A date (and optional time) as a user writes it: day/month/year with "/", "-" or "." (two- or
// four-digit year), or ISO 8601. An invalid QDateTime when the text is no date.
QDateTime LeerFecha(const QString& texto);

// The database server's current date and time (whole seconds). When the server gives no row,
// the "FECHAOPERHASTA" setting when the day's date is configured, else the local time.
// When the server cannot be asked at all the failure is written to the error log, *ok becomes
// false and the local time is returned.
QDateTime FechaServidor(bool* ok = nullptr);

} // namespace tv
