#pragma once
// The data of a report: one SELECT per data set, written here from the template's tables, joins
// and fields, the caller's selection formula and sort fields and the template's groups and order.
// Names go through the name-quoting helper after the identifier check; every value is bound.
#include "printing/reports/formula.h"
#include "printing/reports/plantilla.h"
#include <QHash>
#include <QList>
#include <QVariant>

namespace tv::db {
class Connection;
}

namespace tv::reportes {

struct Conjunto {
    QList<CampoRef> campos;     // the columns, in order
    QHash<QString, int> indice; // "T.F" (upper case) -> column
    QList<QVariantList> filas;
    // The value of a field on a row (null when the row is outside the set). A field the
    // template did not read raises the report error.
    QVariant valor(int fila, const CampoRef& c) const;
};

struct Consulta {
    Formula seleccion;
    QList<Orden> ordenes;
    QHash<QString, QString> asignaciones;
    // Sub-reports: only the rows whose field takes one of these values (compared as the
    // database compares texts); empty: no such restriction.
    CampoRef campoEnlace;
    QVariantList valoresEnlace;
};

// The statement and its bound values (kept apart so that tests can read what is sent).
QString sentencia(const Plantilla& p, const Consulta& c, QVariantList& parametros, QList<CampoRef>* columnas = nullptr);
// Runs it on the connection; a failing statement raises the report error with the database's
// text (never the connection text).
Conjunto leerDatos(db::Connection& cn, const Plantilla& p, const Consulta& c);

} // namespace tv::reportes
