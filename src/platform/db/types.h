#pragma once
#include <QString>

namespace tv::db {

enum class Backend { None, SQLite, PostgreSQL };

// ADO data-type codes, as the callers test them.
namespace adtype {
inline constexpr int Empty = 0, SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6, Date = 7, BSTR = 8, Boolean = 11,
                     Variant = 12, Decimal = 14, TinyInt = 16, UnsignedTinyInt = 17, UnsignedSmallInt = 18, UnsignedInt = 19,
                     BigInt = 20, UnsignedBigInt = 21, FileTime = 64, Binary = 128, Char = 129, WChar = 130, Numeric = 131,
                     DBDate = 133, DBTime = 134, DBTimeStamp = 135, DBFileTime = 137, VarChar = 200, LongVarChar = 201,
                     VarWChar = 202, LongVarWChar = 203, VarBinary = 204, LongVarBinary = 205;
}

struct ColumnInfo {
    QString table;
    QString name;
    int type = adtype::VarChar; // ADO type code
    int definedSize = 0;        // characters for texts, digits for decimal numbers; 0 when unbounded
    int scale = 0;              // digits after the point of a decimal number
    bool nullable = true;
    int ordinal = 0; // 1-based
};

} // namespace tv::db
