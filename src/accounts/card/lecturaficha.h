#pragma once
// The reads the card repeats for every account it opens and every save it checks, with their
// values bound instead of written into the text.
#include "data/cachesesion.h"
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tv {

namespace db {
class Recordset;
}

// The rows of one read (SQL Server dialect, a "?" for each value). The text is made ready for the
// backend once per session and the backend keeps its plan, so a read costs what the backend's own
// seek costs. When that way cannot run (no connection, a failure of any kind) the same read runs
// again with its values written in through DB_Dll::AbrirRecordset, with that path's messages,
// retries and reconnection: the user meets exactly what an ordinary read gives. Never null; a
// closed recordset when the read failed.
std::unique_ptr<db::Recordset> lecturaFicha(const QString& sql, const QVariantList& valores, int cursor = 0, int bloqueo = 1);

// Reads of the card sent ahead, in the round trip of others (lecturasAdelantables gives them as
// the connection sends them together; guardarAdelantadas keeps their rows): lecturaFicha hands
// each one over when the card asks for it with the same text and values, once, while the
// connection has sent nothing since; otherwise it reads as usual. The card sends ahead only
// reads it makes next, in the same step.
struct LecturaFicha {
    QString sql;
    QVariantList valores;
};
QList<LecturaFicha> lecturasAdelantables(const QList<LecturaFicha>& lecturas);
void guardarAdelantadas(const QList<LecturaFicha>& lecturas, std::vector<std::unique_ptr<db::Recordset>> filas);
// Those not asked for yet are let go (the card's step is over, or the clerk is about to be asked).
void olvidarAdelantadas();

// ValidaCuit with its document type taken from the session's code-table cache (when the table
// cannot be read, ValidaCuit itself).
bool cuitValidoFicha(const QString& numero, const QString& tipoDocumento);

// The first row of a small code table (the session's code-table cache holds the rows of `sql`)
// whose column `columna` equals `codigo` as the database compares texts: letter case and
// trailing blanks ignored, leading blanks kept. `ademas` narrows the rows further. An empty row
// when none matches; nullopt when the table could not be read (the caller then reads as before).
std::optional<CacheSesion::Fila> filaDeCodigo(const QString& sql, const QString& columna, const QString& codigo,
                                              const std::function<bool(const CacheSesion::Fila&)>& ademas = {});

} // namespace tv
