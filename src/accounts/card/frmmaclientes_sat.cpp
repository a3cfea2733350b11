// The copies into the second database that saves still owe.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/propagacion.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace tv {

namespace {

// The statements that remove a copy's owed row in a transaction of their own. A server need not
// wait for that commit to reach its disk: lost in a crash, the row stays owed and the copy is
// made once more, as when the removal fails.
QList<db::Connection::Together> quitarDebida(const db::Connection& cn, const QString& codigo, bool cliente,
                                             const QString& marca) {
    QList<db::Connection::Together> s;
    if (cn.backend() == db::Backend::PostgreSQL) s.append({QStringLiteral("SET LOCAL synchronous_commit = off"), {}, true});
    s.append({QStringLiteral("DELETE FROM TV_COPIAS_SAT_PENDIENTES WHERE CODIGO = ? AND CLIENTE = ? AND "
                             "COALESCE(MARCA, '') = ?"),
              {codigo, cliente ? 1 : 0, marca}});
    return s;
}

} // namespace

void FrmMaClientes::QuitarCopiaPendienteSAT(const QString& codigo, bool cliente, const QString& marca) {
    db::Connection& cn = session().gDB->gCnn();
    cn.errors().clear();
    const QList<db::Connection::Together> s = quitarDebida(cn, codigo, cliente, marca);
    if (cn.transactionLevel() == 0 && cn.beginTransWithNext()) {
        cn.setOnFailure(db::Connection::OnFailure::UndoTransaction);
        cn.executeBoundTogether(s, true, true);
    } else {
        cn.executeBound(s.last().sql, s.last().params);
    }
    // A row that stays is only a copy made once more.
    cn.errors().clear();
}

void FrmMaClientes::PonerAlDiaSAT(const CopiaHecha* hecha) {
    if (!ConectadoSAT) return;
    db::Connection& cn = session().gDB->gCnn();
    cn.errors().clear();
    struct Debida {
        QString codigo;
        bool cliente;
        QString marca;
    };
    QList<Debida> pendientes;
    {
        const QString leer = QStringLiteral("SELECT CODIGO, CLIENTE, MARCA FROM TV_COPIAS_SAT_PENDIENTES ORDER BY FECHA, CODIGO");
        std::unique_ptr<db::Recordset> rs;
        if (hecha && cn.transactionLevel() == 0 && cn.beginTransWithNext()) {
            // The copy's owed row removed and the others read in one round trip on a server: a
            // transaction of its own (a removal that fails leaves the row, a copy made once more,
            // and the others for the next time).
            cn.setOnFailure(db::Connection::OnFailure::UndoTransaction);
            QList<db::Connection::Together> sentencias = quitarDebida(cn, hecha->codigo, hecha->cliente, hecha->marca);
            sentencias.append({leer, {}});
            auto leidas = cn.executeBoundTogether(sentencias, false, true);
            if (cn.errors().isEmpty() && leidas.size() == size_t(sentencias.size())) rs = std::move(leidas.back());
        } else {
            if (hecha) QuitarCopiaPendienteSAT(hecha->codigo, hecha->cliente, hecha->marca);
            rs = cn.executeBound(leer, {});
        }
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext())
            pendientes.append({session().gUtil->textOf(rs->value(0)), rs->value(1).toInt() != 0,
                               session().gUtil->textOf(rs->value(2)).trimmed()});
    }
    cn.errors().clear();
    PropagacionFicha& p = propagacionFicha();
    for (const Debida& d : std::as_const(pendientes)) {
        // The copy writes down why it failed; the first failure means the second database is not
        // taking copies now, and the rest wait for the next time.
        if (!(d.cliente ? p.AltaCliente(d.codigo, true, QString()) : p.AltaProveedor(d.codigo, true))) return;
        QuitarCopiaPendienteSAT(d.codigo, d.cliente, d.marca);
    }
}

} // namespace tv
