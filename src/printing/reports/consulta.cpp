/*
 * Turns a report template and the caller's selection into one SELECT and reads its rows into
 * memory. sentencia writes the text and collects the bound values; leerDatos runs it and builds
 * the index by which Conjunto::valor finds a field's column. Names are quoted and their table must
 * be one the template lists, while values travel as "?" marks. The marks are matched by position,
 * so the list of values has to grow in the order the marks appear in the text. Failures leave
 * through fallo.
 */
#include "printing/reports/consulta.h"
#include "printing/reports/errorreporte.h"
#include "platform/db/connection.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/recordset.h"

namespace tv::reportes {

using db::dialect::detail::quoteName;

namespace {

// The names fields and formulas may use (upper case) -> the name the statement writes.
QHash<QString, QString> tablasDe(const Plantilla& p) {
    QHash<QString, QString> t;
    // An alias replaces the table's own name: a table CLIENTES with alias C is known as "C" alone,
    // and a field written {CLIENTES.X} is then refused by columna in sentencia.
    auto agregar = [&](const QString& tabla, const QString& alias) {
        const QString n = alias.isEmpty() ? tabla : alias;
        t.insert(n.toUpper(), n);
    };
    agregar(p.datos.tabla, p.datos.alias);
    for (const Union& u : p.datos.uniones) agregar(u.tabla, u.alias);
    return t;
}

// A table in FROM or JOIN, with its alias when it has one.
QString origen(const QString& tabla, const QString& alias) {
    return quoteName(tabla) + (alias.isEmpty() ? QString() : QStringLiteral(" AS ") + quoteName(alias));
}

} // namespace

// The field is looked up before the row is checked, so an unknown field raises the error even on
// an empty set.
QVariant Conjunto::valor(int fila, const CampoRef& c) const {
    const auto it = indice.constFind(c.clave());
    if (it == indice.constEnd()) fallo(QStringLiteral("El campo {%1.%2} no es parte del reporte").arg(c.tabla, c.campo));
    if (fila < 0 || fila >= filas.size()) return QVariant();
    return filas.at(fila).at(*it);
}

QString sentencia(const Plantilla& p, const Consulta& c, QVariantList& parametros, QList<CampoRef>* columnas) {
    const QHash<QString, QString> tablas = tablasDe(p);
    auto columna = [&](const CampoRef& f) {
        if (!tablas.contains(f.tabla.toUpper()))
            fallo(QStringLiteral("La tabla %1 de {%1.%2} no es parte del reporte %3").arg(f.tabla, f.campo, p.nombre));
        return quoteName(tablas.value(f.tabla.toUpper())) + QLatin1Char('.') + quoteName(f.campo);
    };
    // The position of a field in this list is its column in the result and the number in its "AS
    // c0", "AS c1" name. The template's fields come first, then those that only the selection or
    // the caller's sort fields use, without repeating one already listed.
    QList<CampoRef> campos = p.camposUsados();
    for (const CampoRef& f : c.seleccion.campos())
        if (!campos.contains(f)) campos << f;
    for (const Orden& o : c.ordenes)
        if (!campos.contains(o.campo)) campos << o.campo;
    if (campos.isEmpty()) fallo(QStringLiteral("El reporte %1 no lee ningun campo").arg(p.nombre));

    QStringList lista;
    for (int i = 0; i < campos.size(); ++i) lista << columna(campos[i]) + QStringLiteral(" AS c") + QString::number(i);
    QString sql = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  origen(p.datos.tabla, p.datos.alias);
    // Joins are written before the selection because their marks stand earlier in the text: with
    // one assigned join value and one selection value, the list must be join value first,
    // selection value second.
    for (const Union& u : p.datos.uniones) {
        QStringList on;
        for (const auto& e : u.enlaces) on << columna(e.first) + QStringLiteral(" = ") + columna(e.second);
        for (const auto& a : u.asignados) {
            const auto valor = c.asignaciones.constFind(a.second);
            if (valor == c.asignaciones.constEnd())
                fallo(QStringLiteral("La formula {@%1} no tiene valor asignado").arg(a.second));
            // A value the print hands over is a code as a window shows it (trimmed, "1") while the
            // table keeps it fitted ("   1"): both compare without their surrounding blanks, as the
            // windows' own look-ups of a typed code do.
            on << QStringLiteral("LTRIM(RTRIM(") + columna(a.first) + QStringLiteral(")) = ?");
            parametros << valor->trimmed();
        }
        sql += (u.izquierda ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" INNER JOIN ")) + origen(u.tabla, u.alias) +
               QStringLiteral(" ON ") + on.join(QStringLiteral(" AND "));
    }
    QStringList donde;
    // Appends the selection's values to parametros; the link values below must follow them, as
    // their marks do.
    const QString f = c.seleccion.sql(columna, parametros, c.asignaciones);
    if (!f.isEmpty()) donde << f;
    if (!c.valoresEnlace.isEmpty()) {
        QStringList marcas;
        for (const QVariant& v : c.valoresEnlace) {
            marcas << QStringLiteral("?");
            parametros << v;
        }
        donde << columna(c.campoEnlace) + QStringLiteral(" IN (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (!donde.isEmpty()) sql += QStringLiteral(" WHERE ") + donde.join(QStringLiteral(" AND "));
    QStringList orden;
    // Groups lead the ORDER BY so that the rows of a group arrive together. The caller's sort
    // fields then order rows inside the groups, and the template's own order settles what is still
    // equal.
    for (const Grupo& g : p.grupos) orden << columna(g.campo) + (g.descendente ? QStringLiteral(" DESC") : QString());
    for (const Orden& o : c.ordenes) orden << columna(o.campo) + (o.descendente ? QStringLiteral(" DESC") : QString());
    for (const Orden& o : p.orden) orden << columna(o.campo) + (o.descendente ? QStringLiteral(" DESC") : QString());
    if (!orden.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "));
    if (columnas) *columnas = campos;
    return sql;
}

Conjunto leerDatos(db::Connection& cn, const Plantilla& p, const Consulta& c) {
    Conjunto r;
    QVariantList parametros;
    const QString sql = sentencia(p, c, parametros, &r.campos);
    for (int i = 0; i < r.campos.size(); ++i) r.indice.insert(r.campos[i].clave(), i);
    // Cleared first, so that an error found after the call belongs to this statement.
    cn.errors().clear();
    auto rs = cn.executeBound(sql, parametros);
    if (!rs || !rs->isOpen()) {
        const QString detalle = cn.errors().isEmpty() ? QString() : cn.errors().first().description;
        fallo(QStringLiteral("No se pudieron leer los datos del reporte %1: %2").arg(p.nombre, detalle));
    }
    const int n = int(r.campos.size());
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList fila;
        fila.reserve(n);
        for (int i = 0; i < n; ++i) fila << rs->value(i);
        r.filas << fila;
    }
    return r;
}

} // namespace tv::reportes
