/*
 * Reads dates by pattern and asks the database server for its clock. FechaServidor queries through
 * the session's connection and passes a reply that is not already a date-time to LeerFecha. If the
 * query does not open, it logs the failure and uses the local time; if it opens but gives no valid
 * date, it tries the configured date and then the local time.
 */
#include "common/text/fechas.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include "data/session.h"
#include <QRegularExpression>

namespace tv {

QString FmtFechaHora() { return QStringLiteral("dd/MM/yy HH:mm"); }
QString FmtFecha() { return QStringLiteral("dd/MM/yy"); }
QString FmtHora() { return QStringLiteral("HH:mm"); }

namespace {

// The argument first is the capture group of the hour, with minutes and seconds in the next two. A
// missing time is midnight and counts as valid; one such as 25:00 clears *ok.
QTime horaDe(const QRegularExpressionMatch& m, int first, bool* ok) {
    *ok = true;
    if (m.captured(first).isEmpty()) return QTime(0, 0);
    const QTime t(m.captured(first).toInt(), m.captured(first + 1).toInt(),
                  m.captured(first + 2).isEmpty() ? 0 : m.captured(first + 2).toInt());
    *ok = t.isValid();
    return t;
}

} // namespace

QDateTime LeerFecha(const QString& texto) {
    const QString t = texto.trimmed();
    // The first group takes at most two digits, so "2024-05-01" fails here and falls to the ISO
    // pattern. Both patterns keep the hour in group 4, which lets one horaDe call serve them.
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2})(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    QRegularExpressionMatch m = dmy.match(t);
    int y = 0, mo = 0, d = 0;
    if (m.hasMatch()) {
        d = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        y = m.captured(3).toInt();
        // Two-digit years: 00-29 are this century, 30-99 the last one.
        if (m.captured(3).size() == 2) y += y < 30 ? 2000 : 1900;
    } else {
        m = iso.match(t);
        if (!m.hasMatch()) return QDateTime();
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
    }
    // The patterns check only the shape; a date such as 31/02/2024 is rejected by QDate's
    // validity.
    const QDate date(y, mo, d);
    bool ok = false;
    const QTime time = horaDe(m, 4, &ok);
    if (!date.isValid() || !ok) return QDateTime();
    return QDateTime(date, time);
}

QDateTime FechaServidor(bool* ok) {
    if (ok) *ok = true;
    Session& s = session();
    DB_Dll& db = *s.gDB;
    // Old errors are cleared first so that the one logged below belongs to this query.
    db.gCnn().errors().clear();
    db::Recordset rs;
    QString sql = QStringLiteral("select  getDate() as fecha");
    db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    if (!rs.isOpen()) {
        // No answer from the server: say so instead of handing out a made-up date.
        const QString detalle = db.gCnn().errors().isEmpty() ? QStringLiteral("no hay conexion con la base de datos")
                                                             : db.gCnn().errors().first().description.trimmed();
        errorlog::escribirLinea(QStringLiteral("FechaServidor"),
                                QStringLiteral("No se pudo leer la fecha del servidor, se usa la fecha local: ") + detalle);
        if (ok) *ok = false;
        return QDateTime::currentDateTime();
    }
    QDateTime result;
    if (!rs.eof()) {
        const QVariant v = rs.value(QStringLiteral("fecha"));
        result = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime() : LeerFecha(v.toString());
        if (result.isValid()) {
            // Milliseconds are dropped to keep the result in whole seconds.
            const QTime t = result.time();
            result.setTime(QTime(t.hour(), t.minute(), t.second()));
        }
    }
    db.CierraRecordset(rs);
    if (result.isValid()) return result;
    // Reached when the query opened but gave no usable date; *ok stays true in this case.
    if (s.gUtilizarFechaDia) {
        const QDateTime hasta = LeerFecha(Cfg(QStringLiteral("FECHAOPERHASTA")));
        if (hasta.isValid()) return hasta;
    }
    return QDateTime::currentDateTime();
}

} // namespace tv
