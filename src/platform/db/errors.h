#pragma once
#include <QString>
#include <QList>
#include <cstdint>

namespace tv::db {

// Error numbers as the callers test them: ADO's own codes and the HRESULTs it raises
// (stored as the unsigned 32-bit value, e.g. 0x80040E14).
namespace adoerr {
inline constexpr std::uint32_t Unspecified = 0x80004005; // E_FAIL: lost connection, generic failure
inline constexpr std::uint32_t CommandText = 0x80040E14; // syntax error, unknown column, truncation
inline constexpr std::uint32_t NoSuchTable = 0x80040E37;
inline constexpr std::uint32_t Integrity = 0x80040E2F;        // duplicate key, constraint
inline constexpr std::uint32_t Truncated = 0x80040E57;        // text too long for its column
inline constexpr std::uint32_t Timeout = 0x80040E31;          // command time-out
inline constexpr std::uint32_t Conversion = 0x80040E07;       // a value that does not convert
inline constexpr std::uint32_t RowNotFound = 0x80040E38;      // the row to update is not there any more
inline constexpr std::uint32_t NoTransaction = 0x8004D00E;    // commit or rollback without a transaction
inline constexpr std::uint32_t ObjectClosed = 3704;           // operation not allowed when the object is closed
inline constexpr std::uint32_t ObjectOpen = 3705;             // operation not allowed when the object is open
inline constexpr std::uint32_t ConnectionClosed = 3709;       // connection closed or invalid
inline constexpr std::uint32_t NotInContext = 3219;           // operation not allowed in this context
inline constexpr std::uint32_t NoCurrentRecord = 3021;        // BOF or EOF
inline constexpr std::uint32_t NotFoundInCollection = 3265;   // item not found (unknown field name)
inline constexpr std::uint32_t Cancelled = 3712;              // operation cancelled by the user
inline constexpr std::uint32_t PermissionDenied = 0x80040E09; // the login may not read or do that
inline constexpr std::uint32_t WrongType = 3421;             // a value of the wrong type for the operation
} // namespace adoerr

// Native codes of the suite's SQL Server, mapped from each backend's own errors.
namespace nativeerr {
inline constexpr int LostConnection = 11;
inline constexpr int Truncation = 8152;
inline constexpr int DuplicateKey = 2627;
inline constexpr int Constraint = 547;
inline constexpr int UnknownColumn = 207;
inline constexpr int UnknownTable = 208;
inline constexpr int Syntax = 102;
inline constexpr int Conversion = 245;
inline constexpr int Deadlock = 1205;
inline constexpr int Timeout = -2;
inline constexpr int NotNull = 515;
inline constexpr int UnknownFunction = 195;
inline constexpr int AlreadyExists = 2714;
inline constexpr int DuplicateColumn = 2705;
inline constexpr int LockTimeout = 1222;
inline constexpr int CannotOpen = 4060;
inline constexpr int ReadOnlyDatabase = 3906; // the database can be read, not written
inline constexpr int Overflow = 8115;
inline constexpr int Cancelled = 3617; // the statement was stopped by a cancel request
inline constexpr int UnknownProcedure = 2812;
inline constexpr int OtherDatabase = 40515;  // a name that reaches into another database
inline constexpr int PermissionDenied = 229; // the login has no right to a table, column or function
inline constexpr int OutOfMemory = 701;      // a value or a result larger than the session may hold
inline constexpr int ValueNotConverted = 1010; // a typed value the engine could not take (told as a conversion)
} // namespace nativeerr

struct Error {
    std::uint32_t number = 0; // ADO number (see adoerr)
    QString sqlState;         // five-character state, as the backend gave it
    int nativeError = 0;      // SQL Server native code (see nativeerr), 0 when none applies
    QString description;
    QString source; // backend name
};

// The connection's error list: filled by the last failing call, cleared by the caller.
class ErrorList {
public:
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const Error& item(int i) const { return m_items.at(i); }
    const Error& first() const { return m_items.first(); }
    void clear() { m_items.clear(); }
    void add(const Error& e) { m_items.append(e); }
    const QList<Error>& items() const { return m_items; }
private:
    QList<Error> m_items;
};

} // namespace tv::db
