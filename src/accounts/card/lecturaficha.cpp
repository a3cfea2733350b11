#include "accounts/card/lecturaficha.h"
#include "common/business/cuit.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QHash>

namespace tv {

namespace {

// The text as the backend gets it, per backend, database and the user's restricted views (the
// three things the rewriting depends on besides the text); empty when it is not one statement.
QString& textoNativo(const QString& sql) {
    static QHash<QString, QString> textos;
    Session& s = session();
    db::Connection& c = s.gDB->gCnn();
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const QString clave = (pg ? QStringLiteral("pg|") : QStringLiteral("lite|")) + c.target().database + c.target().filePath + QLatin1Char('|') +
                          QLatin1Char(s.gDB->gEsAdmin ? '1' : '0') + QLatin1Char(s.gConfidencialidad ? '1' : '0') +
                          QLatin1Char('|') + sql;
    auto it = textos.find(clave);
    if (it != textos.end()) return *it;
    const QStringList pasos = c.rewrite(s.gDB->SS_TSinonimos(sql));
    QString nativo;
    if (pasos.size() == 1) nativo = db::dialect::numberedMarks(pasos.first(), c.backend());
    return *textos.insert(clave, nativo);
}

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
        const QString& nativo = textoNativo(sql);
        if (!nativo.isEmpty()) {
            std::unique_ptr<db::Recordset> rs = c.executeKept(nativo, valores);
            if (rs && rs->isOpen() && c.errors().isEmpty()) return rs;
        }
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
    const QString& nativo = textoNativo(QStringLiteral("SELECT TOP 1 Descripcion FROM TA_TIPODOCUMENTO with(nolock) "
                                                       "WHERE LTRIM(RTRIM(Codigo)) = ?"));
    std::unique_ptr<db::Recordset> rs = nativo.isEmpty() ? nullptr : c.executeKept(nativo, {tipoDocumento.trimmed()});
    if (!rs || !rs->isOpen() || !c.errors().isEmpty()) return ValidaCuit(numero, tipo);
    if (rs->eof() || !EsNombreDocumentoCUIT(session().gUtil->textOf(rs->value(0)))) return true;
    return CuitValido(numero);
}

} // namespace tv
