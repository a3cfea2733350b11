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

// The points' rows locked until the transaction ends, in their codes' order: a save recording
// owed rows and the replication settling them take them in turn (a flag is never lowered while
// a save that owes it has not committed). SQLite's writers already go one at a time.
bool bloquearPuntos(const QVariantList& codigos) {
    db::Connection& c = principal();
    if (c.backend() != db::Backend::PostgreSQL || codigos.isEmpty()) return true;
    c.errors().clear();
    c.executeSingle(db::dialect::detail::pgLockingSelect(QStringLiteral("1"), QStringLiteral("V_TA_TPV"),
                                                         {{QStringLiteral("CODIGO"), int(codigos.size())}}),
                    codigos, false);
    return c.errors().isEmpty();
}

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
    // The points' rows stay locked until the save commits: the replication lowering a flag
    // waits for it and then sees its owed rows (see saldarCopiasDebidas). In the points' order,
    // as every save takes them. SQLite's save already holds the only write lock.
    if (!bloquearPuntos(codigos)) return false;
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
                                                "VALOR6, CONDICION, PENDIENTE FROM TV_COPIAS_TPV_PENDIENTES ORDER BY ID"),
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
        d.pendiente = u.textOf(rs->value(11)).trimmed();
        debidas << d;
    }
    return true;
}

bool saldarCopiasDebidas(const QList<CopiaDebida>& hechas) {
    if (hechas.isEmpty()) return true;
    db::Connection& c = principal();
    QList<db::Connection::Together> sentencias;
    QStringList puntos, marcasPuntos, columnas, marcasColumnas;
    for (const CopiaDebida& d : hechas) {
        if (!puntos.contains(d.tpv)) {
            puntos << d.tpv;
            marcasPuntos << QStringLiteral("?");
        }
        // Only the pending flags of the points' table are ever recorded.
        if (d.pendiente.startsWith(QLatin1String("PEND_"), Qt::CaseInsensitive) &&
            !columnas.contains(d.pendiente, Qt::CaseInsensitive)) {
            columnas << d.pendiente;
            marcasColumnas << QStringLiteral("?");
        }
    }
    const QVariantList valoresPuntos(puntos.cbegin(), puntos.cend());
    const QString enPuntos = QStringLiteral("(") + marcasPuntos.join(QLatin1Char(',')) + QStringLiteral(")");
    // Exactly the rows that were read and sent: a row another save recorded meanwhile, even under
    // a smaller id it drew before this read and committed after it, stays owed.
    constexpr qsizetype kPorSentencia = 500;
    for (qsizetype i = 0; i < hechas.size(); i += kPorSentencia) {
        QStringList marcas;
        QVariantList ids;
        for (qsizetype k = i; k < qMin(hechas.size(), i + kPorSentencia); ++k) {
            marcas << QStringLiteral("?");
            ids << hechas.at(k).id;
        }
        sentencias.append({QStringLiteral("DELETE FROM TV_COPIAS_TPV_PENDIENTES WHERE ID IN (") + marcas.join(QLatin1Char(',')) +
                               QStringLiteral(")"),
                           ids});
    }
    // A flag goes down where this table raised it and no owed row keeps it up; the rows removed
    // are the only ones that can have let it go, so their points and flags are the ones looked at.
    for (const QString& col : std::as_const(columnas))
        sentencias.append({QStringLiteral("UPDATE V_TA_TPV SET ") + db::dialect::detail::quoteName(col) +
                               QStringLiteral(" = 0 WHERE CODIGO IN ") + enPuntos +
                               QStringLiteral(" AND CODIGO IN (SELECT p.TPV FROM TV_TPV_PENDIENTES_PROPIOS p WHERE "
                                              "p.COLUMNA = ? AND NOT EXISTS (SELECT 1 FROM TV_COPIAS_TPV_PENDIENTES c WHERE "
                                              "c.TPV = p.TPV AND c.PENDIENTE = p.COLUMNA))"),
                           valoresPuntos + QVariantList{col}});
    if (!columnas.isEmpty())
        sentencias.append(
            {QStringLiteral("DELETE FROM TV_TPV_PENDIENTES_PROPIOS WHERE TPV IN ") + enPuntos +
                 QStringLiteral(" AND COLUMNA IN (") + marcasColumnas.join(QLatin1Char(',')) +
                 QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM TV_COPIAS_TPV_PENDIENTES c WHERE c.TPV = "
                                "TV_TPV_PENDIENTES_PROPIOS.TPV AND c.PENDIENTE = TV_TPV_PENDIENTES_PROPIOS.COLUMNA)"),
             valoresPuntos + QVariantList(columnas.cbegin(), columnas.cend())});
    c.errors().clear();
    // Removing the rows and lowering the flags go together: a flag down while rows stay would
    // hide them from the suite's resync. Inside a caller's transaction they go with it; in one of
    // their own, on a server, in one round trip with its BEGIN and COMMIT.
    // A save that records owed rows for these points holds their rows locked until it commits
    // (see anotarCopiasDebidas): taken here first, the checks below see its rows once it has
    // committed instead of missing them while it has not.
    if (c.transactionLevel() != 0) {
        if (!bloquearPuntos(valoresPuntos)) return false;
        for (const auto& s : std::as_const(sentencias))
            if (!ejecutar(s.sql, s.params)) return false;
        return true;
    }
    if (!c.beginTransWithNext()) return false;
    c.setOnFailure(db::Connection::OnFailure::UndoTransaction);
    if (!bloquearPuntos(valoresPuntos)) {
        c.rollbackTrans();
        return false;
    }
    c.executeBoundTogether(sentencias, true, true);
    return c.errors().isEmpty();
}

} // namespace tv::ModGruposEmp
