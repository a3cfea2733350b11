#include "data/busquedacuentas.h"
#include "data/schema.h"
#include <algorithm>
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
    // The view's columns the indexes hold: the name and the code (twice) of the account, the
    // text columns of its additional data (the view names them as the table does).
    bool enCuentas = false;
    QStringList adicionales;
    static const QRegularExpression nombre(QStringLiteral("^\\s*[\\[\"]?(\\w+)[\\]\"]?\\s*$"));
    static const QStringList indexadas = columnasBusquedaAdicionales();
    for (const QString& c : columnas) {
        const QString n = nombre.match(c).captured(1);
        if (n.compare(QLatin1String("RAZON_SOCIAL"), Qt::CaseInsensitive) == 0 ||
            n.compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0 ||
            n.compare(QLatin1String("CTACODIGO"), Qt::CaseInsensitive) == 0) {
            enCuentas = true;
            continue;
        }
        const auto it = std::find_if(indexadas.begin(), indexadas.end(),
                                     [&](const QString& x) { return !n.isEmpty() && x.compare(n, Qt::CaseInsensitive) == 0; });
        if (it == indexadas.end()) return false;
        if (!adicionales.contains(*it)) adicionales << *it;
    }
    const QString trigramas = textoTrigramas(texto);
    if (trigramas.isEmpty()) return false;
    QStringList partes;
    if (motor == Backend::PostgreSQL) {
        // The trigram indexes' own expressions, the pattern the search itself binds.
        const QString patron = QLatin1Char('%') + texto + QLatin1Char('%');
        if (enCuentas) {
            partes << QStringLiteral(
                "SELECT CODIGO FROM MA_CUENTAS WHERE lower(DESCRIPCION) LIKE lower(?) OR lower(CODIGO) LIKE lower(?)");
            valores << patron << patron;
        }
        if (!adicionales.isEmpty()) {
            QStringList pruebas;
            for (const QString& c : adicionales) {
                pruebas << QStringLiteral("lower(%1) LIKE lower(?)").arg(c);
                valores << patron;
            }
            partes << QStringLiteral("SELECT CODIGO FROM MA_CUENTASADIC WHERE ") + pruebas.join(QStringLiteral(" OR "));
        }
    } else {
        // The trigram tables' rows are their tables' rows (same row number).
        if (enCuentas) {
            partes << QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE rowid IN "
                                     "(SELECT rowid FROM MA_CUENTAS_BUSQUEDA WHERE MA_CUENTAS_BUSQUEDA MATCH ?)");
            valores << trigramas;
        }
        if (!adicionales.isEmpty()) {
            // Only in the columns searched: a locality's name is also a street's.
            partes << QStringLiteral("SELECT CODIGO FROM MA_CUENTASADIC WHERE rowid IN "
                                     "(SELECT rowid FROM MA_CUENTASADIC_BUSQUEDA WHERE MA_CUENTASADIC_BUSQUEDA MATCH ?)");
            valores << QStringLiteral("{") + adicionales.join(QLatin1Char(' ')) + QStringLiteral("} : (") + trigramas +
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
