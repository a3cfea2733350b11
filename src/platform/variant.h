#pragma once
// Values that may be absent travel as QVariant with three states kept apart:
//   empty   - no value at all (an invalid QVariant)
//   null    - the database's NULL (a QVariant holding std::nullptr_t)
//   a value - anything else, the empty text included
#include <QVariant>
#include <cstddef>

namespace tv {

inline QVariant nullValue() { return QVariant::fromValue(nullptr); }
inline bool isEmptyValue(const QVariant& v) { return !v.isValid(); }
inline bool isNullValue(const QVariant& v) {
    return v.isValid() && v.metaType().id() == QMetaType::Nullptr;
}
// True for a value, false for empty and null.
inline bool hasValue(const QVariant& v) { return v.isValid() && !isNullValue(v); }

} // namespace tv
