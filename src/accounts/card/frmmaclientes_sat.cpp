// The copies into the second database that saves still owe.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/grabacioncuenta_p.h"
#include "accounts/card/propagacion.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/recordset.h"

namespace tv {

namespace {

QString leerDebidas() {
    return QStringLiteral("SELECT CODIGO, CLIENTE, MARCA FROM TV_COPIAS_SAT_PENDIENTES ORDER BY FECHA, CODIGO");
}

// The owed row of a copy made, removed only while it holds the mark of the save the copy
// answered. On a server a row another transaction holds is left as it is: a save of the account
// about to replace it, or another card removing it too. Waiting for it inside this card's save
// could deadlock with that save (each holding an owed row the other removes); left, it is only a
// copy made once more.
db::Connection::Together quitarDebida(const db::Connection& cn, const CopiaSatHecha& h) {
    const QVariantList valores{h.codigo, h.cliente ? 1 : 0, h.marca};
    if (cn.backend() != db::Backend::PostgreSQL)
        return {QStringLiteral("DELETE FROM TV_COPIAS_SAT_PENDIENTES WHERE CODIGO = ? AND CLIENTE = ? AND "
                               "COALESCE(MARCA, '') = ?"),
                valores};
    using db::dialect::detail::quoteNativeName;
    const QString tabla = quoteNativeName(QStringLiteral("TV_COPIAS_SAT_PENDIENTES"));
    return {QStringLiteral("DELETE FROM %1 WHERE ctid = ANY (ARRAY(SELECT ctid FROM %1 WHERE %2 = $1 AND %3 = $2 AND "
                           "COALESCE(%4, '') = $3 FOR UPDATE SKIP LOCKED))")
                .arg(tabla, quoteNativeName(QStringLiteral("CODIGO")), quoteNativeName(QStringLiteral("CLIENTE")),
                     quoteNativeName(QStringLiteral("MARCA"))),
            valores, true};
}

// The copies owed as a read of them found them, but the one of the save marked `salvo`.
QList<CopiaSatHecha> debidasDe(db::Recordset* rs, const QString& salvo) {
    QList<CopiaSatHecha> debidas;
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        CopiaSatHecha d{session().gUtil->textOf(rs->value(0)), rs->value(1).toInt() != 0,
                                    session().gUtil->textOf(rs->value(2)).trimmed()};
        if (salvo.isEmpty() || d.marca != salvo) debidas << d;
    }
    return debidas;
}

} // namespace

void FrmMaClientes::satAlConfirmar(GrabacionCuenta& g) {
    g.alConfirmar.clear();
    g.copiasQuitadas = m_copiasSatHechas.size();
    for (const CopiaSatHecha& h : std::as_const(m_copiasSatHechas)) g.alConfirmar << quitarDebida(g.cn, h);
    // Read under the save's transaction, before its own copy: the others are made right after it.
    g.leerDebidas = !ModoBaja && ConectadoSAT;
    if (g.leerDebidas) g.alConfirmar.append({leerDebidas(), {}});
    // They keep their plans, as the save's own re-reads do (made afresh for every save that owes
    // a copy, they cost more than the statements). The read goes only with a save that has just
    // written its own owed row, so the table is held against a change of its columns, and it
    // names what it reads; the removals return no rows, so no change of a column fails a plan
    // of theirs.
    for (db::Connection::Together& t : g.alConfirmar) t.kept = true;
}

void FrmMaClientes::satConfirmada(GrabacionCuenta& g, db::Recordset* debidas) {
    g.copiasDebidas = g.leerDebidas ? debidasDe(debidas, g.marcaSat) : QList<CopiaSatHecha>();
}

void FrmMaClientes::hacerCopiasDebidas(const QList<CopiaSatHecha>& debidas) {
    PropagacionFicha& p = propagacionFicha();
    for (const CopiaSatHecha& d : debidas) {
        // The copy writes down why it failed.
        if (!(d.cliente ? p.AltaCliente(d.codigo, true, QString()) : p.AltaProveedor(d.codigo, true))) return;
        m_copiasSatHechas.append(d);
    }
}

void FrmMaClientes::QuitarCopiasHechasSAT() {
    if (m_copiasSatHechas.isEmpty()) return;
    db::Connection& cn = session().gDB->gCnn();
    QList<db::Connection::Together> s;
    // A server need not wait for this commit to reach its disk: lost in a crash, the rows stay
    // owed and their copies are made once more, as when the removal fails.
    if (cn.backend() == db::Backend::PostgreSQL) s.append({QStringLiteral("SET LOCAL synchronous_commit = off"), {}, true});
    for (const CopiaSatHecha& h : std::as_const(m_copiasSatHechas)) s << quitarDebida(cn, h);
    m_copiasSatHechas.clear();
    cn.errors().clear();
    if (!cn.isOpen() || cn.transactionLevel() != 0 || !cn.beginTransWithNext()) return;
    cn.setOnFailure(db::Connection::OnFailure::UndoTransaction);
    cn.executeBoundTogether(s, true, true);
    // A row that stays is only a copy made once more.
    cn.errors().clear();
}

void FrmMaClientes::PonerAlDiaSAT() {
    if (!ConectadoSAT) return;
    db::Connection& cn = session().gDB->gCnn();
    cn.errors().clear();
    std::unique_ptr<db::Recordset> rs = cn.executeBound(leerDebidas(), {});
    const QList<CopiaSatHecha> debidas = debidasDe(cn.errors().isEmpty() ? rs.get() : nullptr, QString());
    rs.reset();
    cn.errors().clear();
    hacerCopiasDebidas(debidas);
    QuitarCopiasHechasSAT();
}

} // namespace tv
