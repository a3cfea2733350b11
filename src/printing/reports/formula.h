#pragma once
// The formula language the callers of a report write and the templates use for their visibility
// conditions: {TABLE.FIELD} (blanks around the names allowed, any case), {@Name} (a formula
// assignment), 'text' with '' for an apostrophe, numbers, = <> < <= > >=, AND, OR, NOT and
// parentheses. One reader builds a tree; the tree is either written as an SQL condition with
// every value bound, or evaluated on a row. Anything outside the language is an error that names
// the construct, never text passed on to the database.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace tv::reportes {

// A field named by a formula or a template: table and field as written (trimmed).
struct CampoRef {
    QString tabla, campo;
    // "TABLE.FIELD" in upper case: the key rows are read by.
    QString clave() const { return tabla.toUpper() + QLatin1Char('.') + campo.toUpper(); }
    bool operator==(const CampoRef& o) const { return clave() == o.clave(); }
};

// Reads "{T.F}", "T.F" or " T . F " into a field; empty names or names that are not plain
// identifiers (letters, digits, "_", inner blanks) raise the report error naming the text.
CampoRef leerCampo(const QString& texto);
// True for a plain identifier as tables and fields must be named.
bool esIdentificador(const QString& nombre);

class Formula {
public:
    Formula();
    ~Formula();
    Formula(const Formula&);
    Formula& operator=(const Formula&);

    // Reads a formula; an empty or blank text is the formula that holds for every row. A text
    // outside the language raises the report error (tv::RuntimeError) naming what was not understood.
    static Formula leer(const QString& texto);

    bool vacia() const;
    // The fields the formula names, in order of appearance.
    QList<CampoRef> campos() const;
    // The assignment names ({@Name}) it uses.
    QStringList nombresAsignados() const;

    // The SQL condition, with a "?" for every value (appended to `parametros`, in order). `columna`
    // turns a field into the quoted column the statement reads (it raises when the field is not
    // one of the report's). Empty text for the empty formula.
    QString sql(const std::function<QString(const CampoRef&)>& columna, QVariantList& parametros,
                const QHash<QString, QString>& asignaciones) const;

    // The value of the formula on one row; `valor` gives a field's value. Texts compare ignoring
    // case and trailing blanks, a null as the empty text; the empty formula is true.
    bool evaluar(const std::function<QVariant(const CampoRef&)>& valor, const QHash<QString, QString>& asignaciones) const;

    struct Nodo;

private:
    std::shared_ptr<const Nodo> m_raiz;
};

// A sort field of a caller, "+{T.F}" ascending or "-{T.F}" descending (no sign: ascending).
struct Orden {
    CampoRef campo;
    bool descendente = false;
};
// Empty texts are skipped; a text that is not a sort field raises the report error.
QList<Orden> leerOrdenes(const QStringList& textos);

// Formula assignments: "Name = 'value'", the name may hold blanks, the value is one or more
// quoted pieces joined by "&". Empty texts are skipped; anything else raises the report error.
// Names are kept in upper case (they are matched ignoring case).
QHash<QString, QString> leerAsignaciones(const QStringList& textos);

// Compares two values as the reports do: numbers as numbers, dates as dates, texts ignoring case
// and trailing blanks, a null as the empty text. <0, 0 or >0.
int comparar(const QVariant& a, const QVariant& b);

} // namespace tv::reportes
