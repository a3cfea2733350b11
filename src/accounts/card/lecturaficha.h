#pragma once
// The reads the card repeats for every account it opens and every save it checks, with their
// values bound instead of written into the text.
#include <QString>
#include <QVariantList>
#include <memory>

namespace tv {

namespace db { class Recordset; }

// The rows of one read (SQL Server dialect, a "?" for each value). The text is made ready for the
// backend once per session and the backend keeps its plan, so a read costs what the backend's own
// seek costs. When that way cannot run (no connection, a failure of any kind) the same read runs
// again with its values written in through DB_Dll::AbrirRecordset, with that path's messages,
// retries and reconnection: the user meets exactly what an ordinary read gives. Never null; a
// closed recordset when the read failed.
std::unique_ptr<db::Recordset> lecturaFicha(const QString& sql, const QVariantList& valores, int cursor = 0,
                                            int bloqueo = 1);

// ValidaCuit with its document type read through lecturaFicha (on a failure, ValidaCuit itself).
bool cuitValidoFicha(const QString& numero, const QString& tipoDocumento);

} // namespace tv
