#pragma once
// The configuration store: settings as rows of TA_CONFIGURACION (key, group, value, auxiliary
// value), read and written on the main connection, and the same table in the statistics database.
// Rules every reader follows: a key without a row reads as one blank (" "); a null value reads as
// ""; yes/no settings hold "SI" or "NO"; the group "DATOS" (any case) means the key alone decides.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace tv {

namespace db {
class Recordset;
}

// The value of a key (ValorAux receives the auxiliary value). Not connected: "" and ValorAux left
// as it was.
QString Cfg(const QString& Campo, QString& ValorAux, const QString& Grupo = QStringLiteral("DATOS"));
QString Cfg(const QString& Campo, const QString& Grupo = QStringLiteral("DATOS"));
// The values of several keys (group "DATOS") in one read, in the order asked, each as Cfg reads
// it; for a routine that needs a few settings at once. Not connected or not read: "" each.
QStringList CfgVarias(const QStringList& Campos);
// CfgVarias in two halves, for a caller that sends the read with its own statements in one round
// trip: the statement and its bound keys (nothing when the keys are not read in one statement, as
// in the sales programs, which keep their settings cached: the caller then calls CfgVarias)...
struct LecturaCfgVarias {
    QString sql;
    QVariantList claves;
};
std::optional<LecturaCfgVarias> lecturaCfgVarias(const QStringList& Campos);
// ... and the values of the keys from that statement's rows, as CfgVarias gives them.
QStringList valoresCfgVarias(const QStringList& Campos, db::Recordset& rs);
// A key's value read inside another statement, for a read that wants a few settings without a
// round trip of their own: a scalar subquery of the store for one key, written in as a literal
// (the reading statement's text stays the same from one run to the next; the key's first row, as
// Cfg reads it; null when the key has none), and the value CfgVarias gives for what it read.
// The sales programs keep their settings cached and read them with CfgVarias.
QString CfgSubconsulta(const QString& Campo);
QString CfgValorLeido(const QString& Campo, const QVariant& Leido);
// The auxiliary value of a key (of the row that also holds Valor, when given).
QString CfgAux(const QString& Campo, const QString& Valor = QString());
// Whether a yes/no setting's value says "SI". Readers differ in how strictly they read the word,
// and the suite's other programs read each setting the same way, so each reader keeps its own:
// - CfgEsSi: letter case ignored, blanks count (a stored "SI " is no);
// - CfgEsSiRecortado: letter case and blanks on either side ignored;
// - CfgEsSiExacto: "SI" in capitals and nothing else.
bool CfgEsSi(const QString& Valor);
bool CfgEsSiRecortado(const QString& Valor);
bool CfgEsSiExacto(const QString& Valor);
// Writes a key: the first row found for it is updated (key stored trimmed and upper-cased, the
// group as passed), or a row is added. Delete removes the key's rows. Failures are not shown:
// they are written to the error log.
void GrabaDfg(const QString& Campo, const QVariant& Valor, const QString& ValorAux = QString(), bool EsPolitica = false,
              const QString& Grupo = QStringLiteral("DATOS"), bool UsaTrim = true, bool Delete = false);
// The statistics database's store (always TA_CONFIGURACION, key alone).
QString CfgTV(const QString& Campo, QString& ValorAux);
QString CfgTV(const QString& Campo);
void GrabaCfgTV(const QString& Campo, const QVariant& Valor, const QString& ValorAux = QString(), bool EsPolitica = false,
                const QString& Grupo = QStringLiteral("DATOS"), bool UsaTrim = true);

// The configuration cache, active only in the suite's sales programs (never in this one).
bool EsProgramaVentas();
bool EsProgramaVentas(const QString& nombreEjecutable);
QString ClaveCacheCfg(const QString& Campo, const QString& Grupo);
void CrearCacheCfg();
bool CacheCfgObtener(const QString& Campo, QString& Valor, QString& ValorAux, const QString& Grupo);
void CacheCfgGuardar(const QString& Campo, const QString& Valor, const QString& ValorAux, const QString& Grupo);
void CacheCfgQuitar(const QString& Campo, const QString& Grupo);
void CfgCachePrecargarConfiguracion(bool Forzar);

} // namespace tv
