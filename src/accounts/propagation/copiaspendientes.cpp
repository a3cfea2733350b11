#include "accounts/propagation/copiaspendientes_p.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/recordset.h"
#include <QDateTime>

namespace tv::ModGruposEmp {

namespace {

db::Connection& principal() { return session().gDB->gCnn(); }

bool ejecutar(const QString& sql, const QVariantList& valores) {
    db::Connection& c = principal();
    c.errors().clear();
    c.executeBound(sql, valores);
    return c.errors().isEmpty();
}

QVariant textoONulo(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

} // namespace

bool anotarCopiasDebidas(const QList<QPair<QString, QList<Fila>>>& porPunto, const QString& pendiente) {
    QStringList filas, marcas;
    QVariantList valores, codigos;
    const QDateTime ahora = QDateTime::currentDateTime();
    for (const auto& [tpv, lista] : porPunto) {
        if (lista.isEmpty()) continue;
        codigos << tpv;
        marcas << QStringLiteral("?");
        for (const Fila& f : lista) {
            filas << QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?)");
            valores << tpv << pendiente << f.tabla << f.operacion;
            for (int i = 0; i < 6; ++i) valores << textoONulo(f.valores.value(i));
            valores << textoONulo(f.condicion) << ahora;
        }
    }
    if (codigos.isEmpty()) return true;
    const QString columna = db::dialect::detail::quoteName(pendiente);
    const QString enPuntos = QStringLiteral("CODIGO IN (") + marcas.join(QLatin1Char(',')) + QStringLiteral(") AND ") + columna +
                             QStringLiteral(" = 0");
    // The flag is this table's to lower only where it was down: one already up (a failed
    // reachability test, another workstation's owed rows) is left as it is.
    return ejecutar(QStringLiteral("INSERT INTO TV_COPIAS_TPV_PENDIENTES (TPV, PENDIENTE, TABLA, OPERACION, VALOR1, VALOR2, "
                                   "VALOR3, VALOR4, VALOR5, VALOR6, CONDICION, FECHA) VALUES ") +
                        filas.join(QLatin1Char(',')),
                    valores) &&
           ejecutar(QStringLiteral("INSERT INTO TV_TPV_PENDIENTES_PROPIOS (TPV, COLUMNA) SELECT CODIGO, ? FROM V_TA_TPV WHERE ") +
                        enPuntos +
                        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM TV_TPV_PENDIENTES_PROPIOS p WHERE p.TPV = "
                                       "V_TA_TPV.CODIGO AND p.COLUMNA = ?)"),
                    QVariantList{pendiente} + codigos + QVariantList{pendiente}) &&
           ejecutar(QStringLiteral("UPDATE V_TA_TPV SET ") + columna + QStringLiteral(" = 1 WHERE ") + enPuntos, codigos);
}

bool leerCopiasDebidas(QList<CopiaDebida>& debidas) {
    db::Connection& c = principal();
    c.errors().clear();
    // Read at every save: planned once for the session.
    auto rs = c.executeBoundKept(QStringLiteral("SELECT ID, TPV, TABLA, OPERACION, VALOR1, VALOR2, VALOR3, VALOR4, VALOR5, "
                                                "VALOR6, CONDICION FROM TV_COPIAS_TPV_PENDIENTES ORDER BY ID"),
                                 {});
    if (!c.errors().isEmpty()) return false;
    Util& u = utilSesion();
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        CopiaDebida d;
        d.id = rs->value(0).toLongLong();
        d.tpv = u.textOf(rs->value(1));
        d.fila.tabla = u.textOf(rs->value(2));
        d.fila.operacion = rs->value(3).toInt();
        for (int i = 0; i < 6; ++i) d.fila.valores << u.textOf(rs->value(4 + i));
        d.fila.condicion = u.textOf(rs->value(10));
        debidas << d;
    }
    return true;
}

bool saldarCopiasDebidas(const QList<QPair<QString, qint64>>& hechas) {
    if (hechas.isEmpty()) return true;
    db::Connection& c = principal();
    c.errors().clear();
    // Removing the rows and lowering the flags go together: a flag down while rows stay would
    // hide them from the suite's resync. Inside a caller's transaction they go with it.
    const bool propia = c.transactionLevel() == 0;
    if (propia && !c.beginTrans()) return false;
    QStringList cuales;
    QVariantList valores;
    for (const auto& [tpv, hasta] : hechas) {
        cuales << QStringLiteral("(TPV = ? AND ID <= ?)");
        valores << tpv << hasta;
    }
    bool ok = ejecutar(QStringLiteral("DELETE FROM TV_COPIAS_TPV_PENDIENTES WHERE ") + cuales.join(QStringLiteral(" OR ")), valores);
    QStringList columnas;
    if (ok) {
        c.errors().clear();
        auto rs = c.executeBoundKept(QStringLiteral("SELECT DISTINCT COLUMNA FROM TV_TPV_PENDIENTES_PROPIOS"), {});
        ok = c.errors().isEmpty();
        for (; ok && rs && rs->isOpen() && !rs->eof(); rs->moveNext()) columnas << rs->value(0).toString().trimmed();
    }
    const QString sinFilas = QStringLiteral("NOT EXISTS (SELECT 1 FROM TV_COPIAS_TPV_PENDIENTES c WHERE c.TPV = p.TPV AND "
                                            "c.PENDIENTE = p.COLUMNA)");
    for (const QString& col : std::as_const(columnas)) {
        // Only the pending flags of the points' table are ever listed there.
        if (!ok || !col.startsWith(QLatin1String("PEND_"), Qt::CaseInsensitive)) continue;
        ok = ejecutar(QStringLiteral("UPDATE V_TA_TPV SET ") + db::dialect::detail::quoteName(col) +
                          QStringLiteral(" = 0 WHERE CODIGO IN (SELECT p.TPV FROM TV_TPV_PENDIENTES_PROPIOS p WHERE "
                                         "p.COLUMNA = ? AND ") +
                          sinFilas + QLatin1Char(')'),
                      {col});
    }
    if (ok && !columnas.isEmpty())
        ok = ejecutar(QStringLiteral("DELETE FROM TV_TPV_PENDIENTES_PROPIOS WHERE NOT EXISTS (SELECT 1 FROM "
                                     "TV_COPIAS_TPV_PENDIENTES c WHERE c.TPV = TV_TPV_PENDIENTES_PROPIOS.TPV AND "
                                     "c.PENDIENTE = TV_TPV_PENDIENTES_PROPIOS.COLUMNA)"),
                      {});
    if (!propia) return ok;
    if (!ok) {
        const db::ErrorList errores = c.errors();
        c.rollbackTrans();
        c.errors() = errores;
        return false;
    }
    return c.commitTrans();
}

} // namespace tv::ModGruposEmp
