#include "accounts/card/lecturaficha.h"
#include "common/business/cuit.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QHash>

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

// The card's reads are a fixed set of texts: each one is made ready for the session's rights
// (SS_TSinonimos, which reads the whole text) once, not on every read. One table for each pair
// of the rights' switches, so that a read looks its text up as it comes, without a key built
// for it every time.
QString textoListo(DB_Dll& d, const QString& sql) {
    static QHash<QString, QString> listos[4];
    QHash<QString, QString>& tabla = listos[(d.gEsAdmin ? 2 : 0) + (session().gConfidencialidad ? 1 : 0)];
    auto it = tabla.constFind(sql);
    if (it == tabla.constEnd()) {
        if (tabla.size() >= 256) tabla.clear();
        it = tabla.insert(sql, d.SS_TSinonimos(sql));
    }
    return *it;
}

// Whether the connection goes to an Oracle server: its text searched again only when it is
// another text (a reconnection), not on every read.
bool conexionOracle(const db::Connection& c) {
    static QString texto;
    static bool oracle = false;
    const QString actual = c.connectionString();
    if (!actual.isSharedWith(texto)) {
        oracle = actual.contains(QLatin1String("ORACLE"), Qt::CaseInsensitive);
        texto = actual;
    }
    return oracle;
}

} // namespace

std::unique_ptr<db::Recordset> lecturaFicha(const QString& sql, const QVariantList& valores, int cursor, int bloqueo) {
    DB_Dll& d = *session().gDB;
    db::Connection& c = d.gCnn();
    if (c.isOpen() && !conexionOracle(c)) {
        std::unique_ptr<db::Recordset> rs = c.executeBoundKept(textoListo(d, sql), valores);
        if (rs && rs->isOpen() && c.errors().isEmpty()) return rs;
    }
    auto rs = std::make_unique<db::Recordset>();
    d.AbrirRecordset(conValores(sql, valores), *rs, nullptr, cursor, bloqueo, -1, true);
    return rs;
}

std::optional<CacheSesion::Fila> filaDeCodigo(const QString& sql, const QString& columna, const QString& codigo,
                                              const std::function<bool(const CacheSesion::Fila&)>& ademas) {
    const QList<CacheSesion::Fila>* filas = session().gCache->filasTabla(sql);
    if (!filas) return std::nullopt;
    const Util& u = *session().gUtil;
    const QString clave = columna.toUpper();
    const QStringList buscado{codigo};
    bool igual = false;
    for (const CacheSesion::Fila& f : *filas)
        if (u.inList(u.textOf(f.value(clave)), buscado, igual) && (!ademas || ademas(f))) return f;
    return CacheSesion::Fila{};
}

bool cuitValidoFicha(const QString& numero, const QString& tipoDocumento) {
    const QVariant tipo(tipoDocumento);
    if (!hasValue(tipo)) return true;
    const QList<CacheSesion::Fila>* tipos = session().gCache->filasTabla(
        QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_TIPODOCUMENTO"));
    if (!tipos) return ValidaCuit(numero, tipo);
    // The type is looked up by its code without blanks around it, stored or typed.
    const Util& u = *session().gUtil;
    const QString buscado = tipoDocumento.trimmed();
    for (const CacheSesion::Fila& f : *tipos)
        if (u.textOf(f.value(QStringLiteral("CODIGO"))).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return !EsNombreDocumentoCUIT(u.textOf(f.value(QStringLiteral("DESCRIPCION")))) || CuitValido(numero);
    return true;
}

} // namespace tv
