#pragma once
// The saved properties of a user control: a small typed key-value store that a host fills with
// the values it keeps for each of its controls and hands to the control when it loads (and that
// the control fills when the host saves it). Names ignore letter case; a value written equal to
// the default given with it is not stored; a name that is missing reads as the default given
// with the read. Shared by the toolbar and the grid controls.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QPair>

namespace tv {

class PropertyBag {
public:
    // The stored value of the name, converted to the type of the default when it can be; the
    // default when the name is not stored.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = {}) const;
    // Stores the value under the name; when it equals the default the name is dropped instead.
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue);
    // Stores the value under the name whatever it is.
    void WriteProperty(const QString& name, const QVariant& value);

    bool contains(const QString& name) const;
    void remove(const QString& name);
    void clear() { m_values.clear(); }
    int count() const { return int(m_values.size()); }
    // The stored names in lower case, in the order they were first written.
    QStringList names() const;

    // Typed reads for the common cases.
    bool readBool(const QString& name, bool defaultValue) const;
    double readSingle(const QString& name, double defaultValue) const;
    int readInteger(const QString& name, int defaultValue) const;
    qint32 readLong(const QString& name, qint32 defaultValue) const;
    QString readText(const QString& name, const QString& defaultValue) const;

    // Whether two stored values count as equal (numbers by value, texts exactly, booleans as
    // booleans); used for the "not written when equal to its default" rule.
    static bool sameValue(const QVariant& a, const QVariant& b);

private:
    int find(const QString& name) const;
    QList<QPair<QString, QVariant>> m_values; // name in lower case, value
};

} // namespace tv
