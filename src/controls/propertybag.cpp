/*
 * Keeps name and value pairs in a plain list and finds a name by scanning for its trimmed,
 * lower-case form. The typed reads go through ReadProperty, which converts the stored value to the
 * type of the default it is given, and then narrow the result. The write that takes a default asks
 * sameValue first and removes the entry on a match, so a later read gets that value back only when
 * it is given the same default.
 */
#include "controls/propertybag.h"
#include <cmath>

namespace tv {

namespace {
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}
} // namespace

int PropertyBag::find(const QString& name) const {
    const QString key = name.trimmed().toLower();
    for (int i = 0; i < m_values.size(); ++i)
        if (m_values.at(i).first == key) return i;
    return -1;
}

bool PropertyBag::sameValue(const QVariant& a, const QVariant& b) {
    // An invalid value equals only another invalid one, so an invalid default never causes a valid
    // value to be dropped.
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    // A boolean against a number compares by truth, so true equals 5 and false equals 0; against a
    // text or another type it is unequal.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        if ((a.typeId() == QMetaType::Bool || isNumber(a)) && (b.typeId() == QMetaType::Bool || isNumber(b)))
            return a.toBool() == b.toBool();
        return false;
    }
    if (isNumber(a) && isNumber(b)) {
        // Single-precision properties compare as singles: 520 written as a double equals 520.0f.
        return float(a.toDouble()) == float(b.toDouble());
    }
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) return a.toString() == b.toString();
    return a == b;
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const {
    const int i = find(name);
    if (i < 0) return defaultValue;
    QVariant v = m_values.at(i).second;
    if (defaultValue.isValid() && v.typeId() != defaultValue.typeId()) {
        // The conversion works on a copy, because a failed convert() leaves the variant without
        // its value; the stored value is then returned in its own type.
        QVariant c = v;
        if (c.convert(defaultValue.metaType())) return c;
    }
    return v;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue) {
    if (sameValue(value, defaultValue)) {
        remove(name);
        return;
    }
    WriteProperty(name, value);
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value) {
    const QString key = name.trimmed().toLower();
    // A blank name is not stored, so names() never lists an empty one.
    if (key.isEmpty()) return;
    const int i = find(key);
    if (i >= 0) m_values[i].second = value;
    else m_values.append({key, value});
}

bool PropertyBag::contains(const QString& name) const { return find(name) >= 0; }

void PropertyBag::remove(const QString& name) {
    const int i = find(name);
    if (i >= 0) m_values.removeAt(i);
}

QStringList PropertyBag::names() const {
    QStringList out;
    for (const auto& p : m_values) out << p.first;
    return out;
}

bool PropertyBag::readBool(const QString& name, bool defaultValue) const { return ReadProperty(name, defaultValue).toBool(); }

double PropertyBag::readSingle(const QString& name, double defaultValue) const {
    // Passing through float gives the single-precision value: a stored 0.1 reads as about
    // 0.100000001.
    return double(float(ReadProperty(name, defaultValue).toDouble()));
}

int PropertyBag::readInteger(const QString& name, int defaultValue) const {
    const double d = ReadProperty(name, defaultValue).toDouble();
    return int(std::nearbyint(d));
}

qint32 PropertyBag::readLong(const QString& name, qint32 defaultValue) const {
    return qint32(ReadProperty(name, defaultValue).toLongLong());
}

QString PropertyBag::readText(const QString& name, const QString& defaultValue) const {
    return ReadProperty(name, defaultValue).toString();
}

} // namespace tv
