#include "accounts/card/lecturaficha.h"
#include "common/business/cuit.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include "platform/variant.h"

namespace tv {

namespace {

// The text with its values written in through the quoting helper: the read as an ordinary one.
QString conValores(const QString& sql, const QVariantList& valores) {
    QString out;
    qsizetype k = 0;
    bool literal = false;
    for (const QChar ch : sql) {
        if (ch == QLatin1Char('\'')) literal = !literal;
        if (ch == QLatin1Char('?') && !literal && k < valores.size()) out += DB_Dll::SQLValue(valores.at(k++));
        else out += ch;
    }
    return out;
}

} // namespace

std::unique_ptr<db::Recordset> lecturaFicha(const QString& sql, const QVariantList& valores, int cursor, int bloqueo) {
    DB_Dll& d = *session().gDB;
    db::Connection& c = d.gCnn();
    if (c.isOpen() && !c.connectionString().contains(QLatin1String("ORACLE"), Qt::CaseInsensitive)) {
        std::unique_ptr<db::Recordset> rs = c.executeBoundKept(d.SS_TSinonimos(sql), valores);
        if (rs && rs->isOpen() && c.errors().isEmpty()) return rs;
    }
    auto rs = std::make_unique<db::Recordset>();
    d.AbrirRecordset(conValores(sql, valores), *rs, nullptr, cursor, bloqueo, -1, true);
    return rs;
}

bool cuitValidoFicha(const QString& numero, const QString& tipoDocumento) {
    const QVariant tipo(tipoDocumento);
    if (!hasValue(tipo)) return true;
    db::Connection& c = session().gDB->gCnn();
    if (!c.isOpen()) return ValidaCuit(numero, tipo);
    std::unique_ptr<db::Recordset> rs = c.executeBoundKept(
        session().gDB->SS_TSinonimos(QStringLiteral("SELECT TOP 1 Descripcion FROM TA_TIPODOCUMENTO with(nolock) WHERE LTRIM(RTRIM(Codigo)) = ?")),
        {tipoDocumento.trimmed()});
    if (!rs || !rs->isOpen() || !c.errors().isEmpty()) return ValidaCuit(numero, tipo);
    if (rs->eof() || !EsNombreDocumentoCUIT(session().gUtil->textOf(rs->value(0)))) return true;
    return CuitValido(numero);
}

} // namespace tv
