#include "data/busquedacuentas.h"
#include "data/schema.h"
#include <QHash>
#include <QRegularExpression>

namespace tv::db {

namespace {

// A LIKE wildcard or set opener: such a text is matched as a pattern, which the narrowing does not
// take apart.
bool tieneComodin(const QString& texto) {
    static const QRegularExpression comodines(QStringLiteral("[%_\\[]"));
    return texto.contains(comodines);
}

} // namespace

QString textoTrigramas(const QString& texto) {
    if (tieneComodin(texto)) return {};
    QStringList partes;
    for (const QString& w : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (w.toUcs4().size() < 3) continue;
        partes << QLatin1Char('"') + QString(w).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    }
    return partes.join(QLatin1Char(' '));
}

bool acotarBusquedaCuentas(Backend motor, const QString& vista, const QStringList& columnas, const QString& texto,
                           QString& condicion, QVariantList& valores) {
    static const QRegularExpression deCuentas(
        QStringLiteral("^\\[?(VT_CLIENTES|VT_PROVEEDORES)\\]?(?:\\s+with\\s*\\(\\s*nolock\\s*\\))?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (motor == Backend::None || columnas.isEmpty() || !deCuentas.match(vista.trimmed()).hasMatch()) return false;
    // The view's columns the indexes hold, by index: the view names the columns as their tables
    // do, but for the account's name and its code shown a second time.
    static const QRegularExpression nombre(QStringLiteral("^\\s*[\\[\"]?(\\w+)[\\]\"]?\\s*$"));
    const QList<IndiceBusqueda>& indices = indicesBusqueda();
    QList<QStringList> buscadas(indices.size());
    for (const QString& c : columnas) {
        QString n = nombre.match(c).captured(1);
        if (n.compare(QLatin1String("RAZON_SOCIAL"), Qt::CaseInsensitive) == 0) n = QStringLiteral("DESCRIPCION");
        else if (n.compare(QLatin1String("CTACODIGO"), Qt::CaseInsensitive) == 0) n = QStringLiteral("CODIGO");
        bool indexada = false;
        for (qsizetype i = 0; i < indices.size() && !indexada && !n.isEmpty(); ++i) {
            for (const QString& col : indices[i].columnas) {
                if (col.compare(n, Qt::CaseInsensitive) != 0) continue;
                indexada = true;
                if (!buscadas[i].contains(col)) buscadas[i] << col;
            }
        }
        if (!indexada) return false;
    }
    const QString trigramas = textoTrigramas(texto);
    if (trigramas.isEmpty()) return false;
    QStringList partes;
    if (motor == Backend::PostgreSQL) {
        // The trigram indexes' own expressions, the pattern the search itself binds: one test of
        // each table for its columns with an index of their own, one of the texts table per
        // other column (its index holds that column's rows alone).
        const QString patron = QLatin1Char('%') + texto + QLatin1Char('%');
        QStringList tablas;
        QHash<QString, QStringList> pruebas;
        for (qsizetype i = 0; i < indices.size(); ++i) {
            for (const QString& col : buscadas[i]) {
                if (const int n = columnaTextosCuentas(indices[i].tabla, col)) {
                    partes << QStringLiteral("SELECT CODIGO FROM TV_CUENTAS_TEXTOS WHERE COLUMNA = %1 AND "
                                             "lower(TEXTO) LIKE lower(?)")
                                  .arg(n);
                    valores << patron;
                    continue;
                }
                if (!tablas.contains(indices[i].tabla)) tablas << indices[i].tabla;
                pruebas[indices[i].tabla] << QStringLiteral("lower(%1) LIKE lower(?)").arg(col);
            }
        }
        for (const QString& t : tablas) {
            partes << QStringLiteral("SELECT CODIGO FROM %1 WHERE ").arg(t) + pruebas[t].join(QStringLiteral(" OR "));
            for (qsizetype k = 0; k < pruebas[t].size(); ++k) valores << patron;
        }
    } else {
        // The trigram tables' rows are their tables' rows (same row number); only the columns
        // searched are asked for (a locality's name is also a street's).
        for (qsizetype i = 0; i < indices.size(); ++i) {
            if (buscadas[i].isEmpty()) continue;
            partes << QStringLiteral("SELECT CODIGO FROM %1 WHERE rowid IN (SELECT rowid FROM %2 WHERE %2 MATCH ?)")
                          .arg(indices[i].tabla, indices[i].nombre);
            valores << QStringLiteral("{") + buscadas[i].join(QLatin1Char(' ')) + QStringLiteral("} : (") + trigramas +
                           QLatin1Char(')');
        }
    }
    // PostgreSQL takes the accounts found as a list it seeks one by one: as a set to join with,
    // it read every account of the view to match them (three times slower on a million).
    if (motor == Backend::PostgreSQL)
        condicion = QStringLiteral("CODIGO = ANY(ARRAY(") + partes.join(QStringLiteral(" UNION ")) + QStringLiteral("))");
    else condicion = QStringLiteral("CODIGO IN (") + partes.join(QStringLiteral(" UNION ")) + QLatin1Char(')');
    return true;
}

} // namespace tv::db
