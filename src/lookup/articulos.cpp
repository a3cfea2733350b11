/*
 * Builds the SQL Server SELECT that lists articles together with their stock. Articles are read
 * under alias A and stock rows under alias S, so every text taken from a mask (columns, price
 * join, search column, condition) is first rewritten to those aliases. ArmarConsultaArticulos
 * joins the pieces: the depot test goes into the stock join and the rest of the condition into the
 * WHERE. The functions share no state and only return text.
 */
#include "lookup/consultas.h"
#include <QStringList>

namespace tv {

bool UsaConsultaStock(const QString& tabla, const QString& campos) {
    if (tabla.trimmed().compare(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive) != 0) return false;
    // Found as plain substrings, so a qualified or aliased column containing one of these names
    // also rules the stock query out.
    for (const char* d : {"DescFamilia", "DescRubro", "DescMarca", "DescProveedor"})
        if (campos.contains(QLatin1String(d), Qt::CaseInsensitive)) return false;
    return true;
}

// SQL Server needs these session settings to use an indexed view, which the NOEXPAND hint on the
// stock source demands. They must be in force on the connection that runs the SELECT.
QString OpcionesSetStock() {
    return QStringLiteral("SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; SET ANSI_PADDING ON; SET ANSI_WARNINGS ON; "
                          "SET ARITHABORT ON; SET CONCAT_NULL_YIELDS_NULL ON; SET NUMERIC_ROUNDABORT OFF; ");
}

QString AliasArticulos(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1String("STK_MA_ARTICULOS."), QLatin1String("A."), Qt::CaseInsensitive);
    t.replace(QLatin1String("V_MA_ARTICULOS."), QLatin1String("A."), Qt::CaseInsensitive);
    return t;
}

QString DuplicarComillas(const QString& texto) {
    QString t = texto;
    return t.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString CamposConsultaArticulos(const QString& campos) {
    QStringList out;
    for (const QString& item : campos.split(QLatin1Char(','))) {
        QString c = AliasArticulos(item.trimmed());
        if (c.isEmpty()) continue;
        const QString u = c.toUpper();
        // A bare name gets the prefix A., because a column such as IDArticulo exists on both sides
        // of the join; names with a dot or parenthesis stay as written. Stock turns null into 0
        // for articles without a stock row.
        if (u == QLatin1String("DEPOSITO")) c = QStringLiteral("S.IdDeposito AS Deposito");
        else if (u == QLatin1String("STOCK")) c = QStringLiteral("ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock");
        else if (u == QLatin1String("PUNTOPEDIDO")) c = QStringLiteral("A.PuntoPedido AS PuntoPedido");
        else if (!c.contains(QLatin1Char('(')) && !c.contains(QLatin1Char('.'))) c = QStringLiteral("A.") + c;
        out << c;
    }
    return out.join(QLatin1Char(','));
}

// Returns only the depot clause, up to its first closing parenthesis: "(Deposito = 1) AND Activo =
// 1" gives " AND (S.IdDeposito = 1)". Without such a clause the result is empty and the join is
// unrestricted.
QString CondicionDeposito(const QString& condicion) {
    const int p = condicion.indexOf(QLatin1String("(DEPOSITO"), 0, Qt::CaseInsensitive);
    if (p < 0) return QString();
    const int c = condicion.indexOf(QLatin1Char(')'), p);
    if (c < 0) return QString();
    QString clausula = condicion.mid(p, c - p + 1);
    clausula.replace(QLatin1String("Deposito"), QLatin1String("S.IdDeposito"), Qt::CaseInsensitive);
    return QStringLiteral(" AND ") + clausula;
}

QString QuitarCondicionDeposito(const QString& condicion) {
    QString t = condicion;
    const int p = t.indexOf(QLatin1String("(DEPOSITO"), 0, Qt::CaseInsensitive);
    if (p >= 0) {
        const int c = t.indexOf(QLatin1Char(')'), p);
        if (c >= 0) t = (t.left(p) + t.mid(c + 1)).trimmed();
        // Cutting out a leading or trailing clause leaves a loose AND: the same example leaves
        // "AND Activo = 1", which becomes "Activo = 1".
        if (t.startsWith(QLatin1String("AND "), Qt::CaseInsensitive)) t = t.mid(4).trimmed();
        if (t.endsWith(QLatin1String(" AND"), Qt::CaseInsensitive)) t = t.left(t.size() - 4).trimmed();
    }
    return AliasArticulos(t);
}

QString ArmarConsultaArticulos(int n, const QString& campos, const QString& joinPrecios, const QString& campoBusqueda,
                               const QString& texto, const QString& condicion, bool buscarEnCualquierParte) {
    const QString L = CamposConsultaArticulos(campos);
    const QString J = AliasArticulos(joinPrecios);
    const QString R = QuitarCondicionDeposito(condicion);
    const QString D = CondicionDeposito(condicion);
    // The text ends up inside a quoted literal, so its quotes are doubled: O'Hara becomes O''Hara.
    QString t = DuplicarComillas(texto.trimmed());
    QString col = AliasArticulos(campoBusqueda);
    if (!col.contains(QLatin1Char('.'))) col = QStringLiteral("A.") + col;
    QString Q;
    // Blanks become wildcards here, so "pan dulce" searches '%pan%dulce%'; the other branch
    // matches the start of the column, blanks included.
    if (buscarEnCualquierParte)
        Q = col + QStringLiteral(" LIKE '%") + t.replace(QLatin1Char(' '), QLatin1Char('%')) + QStringLiteral("%'");
    else Q = col + QStringLiteral(" LIKE '") + t + QStringLiteral("%'");
    // With the depot test in the LEFT JOIN, articles without stock in that depot stay listed; in
    // the WHERE it would drop them.
    QString s = QStringLiteral("SELECT TOP %1 ").arg(n) + L + QStringLiteral(" FROM V_MA_ARTICULOS A WITH(NOLOCK) ") + J +
                QStringLiteral(" LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo") + D +
                QStringLiteral(" WHERE ") + Q;
    if (!R.trimmed().isEmpty()) s += QStringLiteral(" AND ") + R;
    return s;
}

} // namespace tv
