/*
 * Turns a PostgreSQL failure into the Error the callers test, and builds the text libpq opens a
 * connection with. mapState starts from an unspecified error holding the server's own state and
 * message, then lets the first matching row of kEstados set the numbers. lostConnection goes
 * through the same table with a fixed state, so a lost session reads the same whichever way it is
 * noticed.
 */
#include "platform/db/pgerrores_p.h"
#include <cstdint>

namespace tv::db {
namespace pgerrores {
namespace {

// How a server state reads to the callers: the SQL Server native code and the ADO number they
// test. A row of two characters stands for the whole class; rows are tried in order, so a state
// of its own comes before its class.
struct Estado {
    const char* estado;
    int nativo;
    std::uint32_t numero;
};
constexpr Estado kEstados[] = {
    {"23505", nativeerr::DuplicateKey, adoerr::Integrity},
    {"23502", nativeerr::NotNull, adoerr::Integrity},
    {"22001", nativeerr::Truncation, adoerr::Truncated},
    {"23", nativeerr::Constraint, adoerr::Integrity},
    {"42703", nativeerr::UnknownColumn, adoerr::CommandText},
    {"42P01", nativeerr::UnknownTable, adoerr::NoSuchTable},
    {"42883", nativeerr::UnknownFunction, adoerr::CommandText},
    {"42P07", nativeerr::AlreadyExists, adoerr::CommandText},
    {"42710", nativeerr::AlreadyExists, adoerr::CommandText},
    {"42701", nativeerr::DuplicateColumn, adoerr::CommandText},
    {"42601", nativeerr::Syntax, adoerr::CommandText},
    {"42501", nativeerr::PermissionDenied, adoerr::PermissionDenied},
    {"42", 0, adoerr::CommandText},
    {"22P02", nativeerr::Conversion, adoerr::Conversion},
    {"22007", nativeerr::Conversion, adoerr::Conversion},
    {"22008", nativeerr::Conversion, adoerr::Conversion},
    {"22003", nativeerr::Overflow, adoerr::Conversion},
    {"57014", nativeerr::Timeout, adoerr::Timeout},
    {"40P01", nativeerr::Deadlock, adoerr::Unspecified},
    {"55P03", nativeerr::LockTimeout, adoerr::Unspecified},
    {"08", nativeerr::LostConnection, adoerr::Unspecified},
    {"57P01", nativeerr::LostConnection, adoerr::Unspecified},
    {"57P02", nativeerr::LostConnection, adoerr::Unspecified},
    {"57P03", nativeerr::LostConnection, adoerr::Unspecified},
    {"3D000", nativeerr::CannotOpen, adoerr::Unspecified},
};

} // namespace

Error mapState(const QString& state, const QString& message, const QString& constraint) {
    Error e;
    e.source = QStringLiteral("PostgreSQL");
    e.sqlState = state;
    e.description = message;
    e.number = adoerr::Unspecified;
    // A length check of ours (tvlen_*) stands for SQL Server's truncation error.
    if (state == "23514" && constraint.startsWith(QLatin1String("tvlen_"), Qt::CaseInsensitive)) {
        // Returns before the table is tried: there 23514 would match the 23 row and become a plain
        // constraint error.
        e.nativeError = nativeerr::Truncation;
        e.number = adoerr::Truncated;
        e.sqlState = "22001";
        e.description = QStringLiteral("Los datos de cadena o binarios se truncarían (") + constraint + ")";
        return e;
    }
    for (const Estado& f : kEstados) {
        const QLatin1String clave(f.estado);
        // A two-character row matches by prefix, a longer one only exactly: 23503 passes 23505 and
        // 23502 and stops at 23, while 40001 matches nothing and stays Unspecified.
        if (clave.size() == 2 ? !state.startsWith(clave) : state != clave) continue;
        e.nativeError = f.nativo;
        e.number = f.numero;
        // The callers know a lost connection by SQL Server's state.
        if (f.nativo == nativeerr::LostConnection) e.sqlState = QStringLiteral("08S01");
        break;
    }
    return e;
}

Error lostConnection(PGconn* c) {
    // 08006 falls under the 08 row, which gives LostConnection and state 08S01. libpq ends its
    // messages with a newline, hence the trimming before the test for empty.
    Error e = mapState("08006", QString::fromUtf8(c ? PQerrorMessage(c) : "").trimmed(), {});
    if (e.description.isEmpty()) e.description = QStringLiteral("Se perdió la conexión con el servidor");
    return e;
}

} // namespace pgerrores

namespace {

QString quoteConnValue(const QString& v) {
    QString q = v;
    // Backslashes are doubled first; otherwise those added before quotes would be doubled too. An
    // empty value still gives a pair of quotes.
    q.replace('\\', "\\\\").replace('\'', "\\'");
    return "'" + q + "'";
}

} // namespace

QByteArray pgConnectionInfo(const ConnectionTarget& t, int connectTimeout) {
    // One arg call fills all three places, so a %2 inside a value is not taken for a placeholder.
    // libpq waits without limit on a timeout of zero, which the floor of 2 rules out.
    QString cs = QString("host=%1 dbname=%2 connect_timeout=%3 client_encoding=UTF8 application_name=cliepro")
                     .arg(quoteConnValue(t.host.isEmpty() ? QStringLiteral("localhost") : t.host), quoteConnValue(t.database),
                          QString::number(qMax(2, connectTimeout)));
    // Port, user and password are left out when not set, so that libpq applies its own defaults.
    if (t.port > 0) cs += QString(" port=%1").arg(t.port);
    if (!t.user.isEmpty()) cs += " user=" + quoteConnValue(t.user);
    if (!t.password.isEmpty()) cs += " password=" + quoteConnValue(t.password);
    return cs.toUtf8();
}

} // namespace tv::db
