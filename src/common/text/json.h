#pragma once
// Lenient reader of JSON replies: single quotes, unquoted keys, missing commas, comments and
// parentheses are accepted. It never raises: every problem becomes a line of an error text that
// the caller may read afterwards with JsonErrores().
//
// Values: an object gives a Diccionario, an array a Coleccion (both travel inside a QVariant as a
// shared reference, as objects do), a string a QString, a number a tv::Decimal, true/false a bool,
// null tv::nullValue(); a malformed null or a number cut by the end of the text the empty value.
#include "common/text/decimal.h"
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace JSON {

// Text keys compared exactly (letter case counts), entries kept in the order they were added.
class Diccionario {
public:
    int Count() const { return int(m_claves.size()); }
    bool Exists(const QString& clave) const { return m_valores.contains(clave); }
    // Reading a key that is absent adds it with the empty value, as the scripting dictionary does.
    QVariant Item(const QString& clave);
    // Reading without adding.
    QVariant value(const QString& clave) const { return m_valores.value(clave); }
    // Raises error 457 (tv::RuntimeError) when the key is already present.
    void Add(const QString& clave, const QVariant& valor);
    // Replaces the value of a present key, adds an absent one.
    void setItem(const QString& clave, const QVariant& valor);
    const QStringList& Keys() const { return m_claves; }

private:
    QStringList m_claves;
    QHash<QString, QVariant> m_valores;
};

// An ordered list, positions counted from 1.
class Coleccion {
public:
    int Count() const { return int(m_items.size()); }
    // Raises error 9 (tv::RuntimeError) outside 1..Count().
    QVariant Item(int posicion) const;
    void Add(const QVariant& valor) { m_items.append(valor); }
    const QVariantList& items() const { return m_items; }

private:
    QVariantList m_items;
};

using DiccionarioPtr = std::shared_ptr<Diccionario>;
using ColeccionPtr = std::shared_ptr<Coleccion>;

QVariant deDiccionario(DiccionarioPtr d);
QVariant deColeccion(ColeccionPtr c);
// Null pointers for a value of another kind.
DiccionarioPtr comoDiccionario(const QVariant& v);
ColeccionPtr comoColeccion(const QVariant& v);

// The Diccionario or Coleccion of the first value of the text; the empty QVariant ("nothing") when
// the text does not start, after blanks and comments, with "{" or "[". Text after it is ignored.
QVariant JsonParse(const QString& texto);
// The error text of the last JsonParse: one line per problem, each ended by CR LF, or
// "Invalid JSON" alone; empty when all went well.
QString JsonErrores();

// How deep objects and arrays may nest before the read stops with an error.
inline constexpr int kMaxAnidamiento = 200;

} // namespace JSON

Q_DECLARE_METATYPE(JSON::DiccionarioPtr)
Q_DECLARE_METATYPE(JSON::ColeccionPtr)
