#pragma once
// The replication of saved rows of a master or code table: after its caller committed them to
// the main database, the rows go to every active point of sale (`V_TA_TPV`, in `CODIGO` order)
// that takes the table, then to the group's shared database when the group takes it. At each
// target a row is probed by its key and inserted, updated in the columns that differ, or
// deleted; a target's probes and writes are one transaction of that target. Server targets are
// served side by side (their round trips overlap); what the clerk is told comes in the targets'
// order. Nothing is rolled back across targets: a target that got the change keeps it when
// another fails.
#include "accounts/propagation/gruposemp_reglas.h"
#include <QString>
#include <QStringList>

namespace tv {
class DB_Dll;
namespace db {
class Recordset;
}
}

namespace tv::ModGruposEmp {

// Operacion 1 or 2 copies the row, 3 deletes it, anything else only connects the targets.
// Valor1..Valor6 are the key values as SQL literals ('text' with doubled apostrophes, or a bare
// number), an empty one leaves its key column out; Condicion is an extra condition (with or
// without its WHERE). The caller's Tabla loses any "@ADMIN_". Each target's failure is shown and
// the next target is served; false only when the operator chose Abort in an error box, which
// leaves the later targets without the change.
bool ActualizaGEmpresas(QString& Tabla, qint32& Operacion, QString& Valor1, QString& Valor2, QString& Valor3, QString& Valor4,
                        QString& Valor5, QString& Valor6, QString& Condicion, QString& Reservado, bool& Reservado2);

// One row for ActualizaGEmpresasVarias, as ActualizaGEmpresas takes it.
struct Fila {
    QString tabla;
    qint32 operacion = 0;
    QStringList valores; // Valor1..Valor6
    QString condicion;
};
// The rows of one save, in order, as ActualizaGEmpresas would take them one after another, but
// each target takes the rows it gets as one transaction of its own: their probes together, then
// their writes with the commit (on a server, two round trips a target instead of two a row). A
// write the target refuses undoes there the save's other rows too. A row that repeats one
// written earlier in the list goes in a later transaction, after the earlier one at every target.
// With puntosAnotados the caller recorded the rows for the points of sale (AnotarCopiasDebidas):
// the points take what they owe (PonerAlDiaPuntos) and only the group takes the rows from here.
bool ActualizaGEmpresasVarias(const QList<Fila>& filas, bool puntosAnotados = false);

// Records, on the main connection and inside the caller's transaction, what each active point of
// sale that takes them owes of the rows (TV_COPIAS_TPV_PENDIENTES), and raises the point's flag
// `pendiente` (PEND_CLIENTES, PEND_PROVEEDORES...) in `V_TA_TPV` so that the suite's resync sees
// it too. A copy cut short (the program ended, the point out of reach, a refused write) is then
// not lost. False with the error on the main connection: the caller's save fails.
// puntosLeidos: the rows of lecturaPuntos() read in this transaction (nullptr: read here).
bool AnotarCopiasDebidas(const QList<Fila>& filas, const QString& pendiente, db::Recordset* puntosLeidos = nullptr);
// The read of the active points of sale, in CODIGO order.
QString lecturaPuntos();

// The points of sale given what they owe, in the order it was recorded; each point's rows leave
// the record, and the flags only they raised go down, once the point's copy is committed. A
// point out of reach or refusing a write keeps them (and its flag) for the next time. False only
// when the operator chose Abort.
bool PonerAlDiaPuntos();

// The connection of the target being served (created on first use).
DB_Dll& gDBGrupo();

// Points gDBGrupo() at a target; empty arguments are filled, in the caller's variables, from
// "GRP_Server", "GRP_Base" and "GRP_User". Server names of this build ("sqlite:<folder>",
// "pg:host[:port]") are kept whole; a plain server name loses what follows its first ":". The
// login is the main connection's rule for that database. Each target's connection is opened
// once and kept for the session.
void ConectarGrupo(QString& Servidor, QString& Base, QString& Usuario);

// The target table's columns less the Excluir names (case ignored), joined by ",", in the
// target's order; empty when the table is not there. Kept per target and table for the session.
QString VerificaCampos(const QString& Tabla, DB_Dll& Db, const QStringList& Excluir);

// Statements sent and connections opened to targets since the start (for measuring).
struct Contadores {
    long sentencias = 0;
    long conexiones = 0;
};
Contadores contadores();

// Closes the targets' connections and forgets the cached column lists (a new session).
void olvidar();

} // namespace tv::ModGruposEmp
