#include "data/busquedacuentas.h"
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
    // contact of its additional data.
    bool enCuentas = false, enContacto = false;
    static const QRegularExpression nombre(QStringLiteral("^\\s*[\\[\"]?(\\w+)[\\]\"]?\\s*$"));
    for (const QString& c : columnas) {
        const QString n = nombre.match(c).captured(1).toUpper();
        if (n == QLatin1String("RAZON_SOCIAL") || n == QLatin1String("CODIGO") || n == QLatin1String("CTACODIGO"))
            enCuentas = true;
        else if (n == QLatin1String("CONTACTO")) enContacto = true;
        else return false;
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
        if (enContacto) {
            partes << QStringLiteral("SELECT CODIGO FROM MA_CUENTASADIC WHERE lower(CONTACTO) LIKE lower(?)");
            valores << patron;
        }
    } else {
        // The trigram tables' rows are their tables' rows (same row number).
        if (enCuentas) {
            partes << QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE rowid IN "
                                     "(SELECT rowid FROM MA_CUENTAS_BUSQUEDA WHERE MA_CUENTAS_BUSQUEDA MATCH ?)");
            valores << trigramas;
        }
        if (enContacto) {
            partes << QStringLiteral("SELECT CODIGO FROM MA_CUENTASADIC WHERE rowid IN "
                                     "(SELECT rowid FROM MA_CUENTASADIC_BUSQUEDA WHERE MA_CUENTASADIC_BUSQUEDA MATCH ?)");
            valores << trigramas;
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
