#include "platform/db/driver.h"
#include "platform/variant.h"
#include <QDateTime>
#include <QRegularExpression>

namespace tv::db {

int adTypeFromDeclared(const QString& declared, int* size) {
    const QString d = declared.trimmed().toUpper();
    if (size) {
        *size = 0;
        static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)"));
        const auto m = re.match(d);
        if (m.hasMatch()) *size = m.captured(1).toInt();
    }
    if (d.isEmpty()) return adtype::Variant;
    if (d.startsWith("NVARCHAR") || d.startsWith("NCHAR") ) return d.startsWith("NCHAR") ? adtype::WChar : adtype::VarWChar;
    if (d.startsWith("NTEXT")) return adtype::LongVarWChar;
    if (d.startsWith("CHAR") && !d.contains("VARYING") && !d.startsWith("CHARACTER VARYING")) return adtype::Char;
    if (d.contains("CHAR") || d == "BPCHAR") return adtype::VarChar;
    if (d.startsWith("TEXT") || d.contains("CLOB")) return adtype::LongVarChar;
    if (d == "BIT" || d == "TVBIT" || d.startsWith("BOOL")) return adtype::Boolean;
    if (d.startsWith("BIGINT") || d == "INT8") return adtype::BigInt;
    if (d.startsWith("SMALLINT") || d == "INT2") return adtype::SmallInt;
    if (d.startsWith("TINYINT")) return adtype::UnsignedTinyInt;
    if (d.startsWith("INT") || d == "INTEGER") return adtype::Integer;
    if (d.startsWith("MONEY") || d.startsWith("SMALLMONEY")) return adtype::Currency;
    if (d.startsWith("DECIMAL") || d.startsWith("NUMERIC")) return adtype::Numeric;
    if (d.startsWith("FLOAT") || d.startsWith("DOUBLE")) return adtype::Double;
    if (d.startsWith("REAL")) return adtype::Single;
    if (d.startsWith("SMALLDATETIME") || d.startsWith("DATETIME") || d.startsWith("TIMESTAMP")) return adtype::DBTimeStamp;
    if (d == "DATE") return adtype::DBDate;
    if (d == "TIME") return adtype::DBTime;
    if (d.startsWith("VARBINARY")) return adtype::VarBinary;
    if (d.startsWith("BLOB") || d.startsWith("IMAGE") || d.startsWith("BYTEA")) return adtype::LongVarBinary;
    if (d.startsWith("BINARY")) return adtype::Binary;
    return adtype::VarChar;
}

bool isTextType(int t) {
    return t == adtype::BSTR || t == adtype::Char || t == adtype::WChar || t == adtype::VarChar ||
           t == adtype::LongVarChar || t == adtype::VarWChar || t == adtype::LongVarWChar;
}

bool isDateType(int t) {
    return t == adtype::Date || t == adtype::DBDate || t == adtype::DBTime || t == adtype::DBTimeStamp;
}

QDateTime parseDateTime(const QString& text) {
    QString s = text.trimmed();
    if (s.size() >= 10 && s.at(4) == '-' && s.at(7) == '-') {
        if (s.size() == 10) return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        s[10] = 'T';
        const int plus = s.indexOf('+', 11);   // PostgreSQL time zone suffix: keep local wall time
        if (plus > 0) s.truncate(plus);
        QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
        return dt;
    }
    return {};
}

QString parameterText(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time().msec() ? dt.toString("yyyy-MM-dd HH:mm:ss.zzz") : dt.toString("yyyy-MM-dd HH:mm:ss");
    }
    case QMetaType::QDate: return v.toDate().toString("yyyy-MM-dd");
    case QMetaType::QTime: return v.toTime().toString("HH:mm:ss");
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 17);
    default: return v.toString();
    }
}

} // namespace tv::db
