#pragma once
// Values that may be absent travel as QVariant with three states kept apart:
//   empty   - no value at all (an invalid QVariant)
//   null    - the database's NULL (a QVariant holding std::nullptr_t)
//   a value - anything else, the empty text included
#include <QVariant>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace tv {

// NULL holds no data, so a copy of the variant's bytes is its copy: cheaper than QVariant's own
// construction, and made for every NULL cell a result gives.
inline QVariant nullValue() {
    static const QVariant null = QVariant::fromValue(nullptr);
    QVariant v;
    v.data_ptr() = null.data_ptr();
    return v;
}
// The tests below run for every cell a result gives: they read the type straight from the
// variant's inline data instead of going through the out-of-line QVariant/QMetaType calls.
inline bool isEmptyValue(const QVariant& v) { return v.data_ptr().typeInterface() == nullptr; }
inline bool isNullValue(const QVariant& v) { return v.data_ptr().typeId() == QMetaType::Nullptr; }
// True for a value, false for empty and null.
inline bool hasValue(const QVariant& v) {
    const int id = v.data_ptr().typeId();
    return id != QMetaType::UnknownType && id != QMetaType::Nullptr;
}

// A variant holding `value`, built in place: what QVariant's own constructors make, without their
// out-of-line call and, for a text, the extra reference count of the copy. For the small types
// that QVariant keeps inside itself (texts, numbers, dates), which is every cell of a result.
template <typename T>
QVariant makeValue(T&& value) {
    using U = std::decay_t<T>;
    static_assert(QVariant::Private::CanUseInternalSpace<U>, "only for types QVariant stores inline");
    QVariant v;
    QVariant::Private& d = v.data_ptr();
    d = QVariant::Private(QMetaType::fromType<U>());
    new (&d.data.data) U(std::forward<T>(value));
    return v;
}

// A value of one of the built-in number kinds: integers of every width and floating point.
// Booleans are not among them; a caller that takes them as numbers (VB's True is -1) says so.
inline bool esTipoNumerico(const QVariant& v) {
    switch (v.data_ptr().typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return true;
    default: return false;
    }
}

} // namespace tv
