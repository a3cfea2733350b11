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

// The reads sent ahead, with the connection and its count of batches when their rows came.
struct Adelantadas {
    const db::Connection* conexion = nullptr;
    long long lotes = -1;
    QList<LecturaFicha> lecturas;
    std::vector<std::unique_ptr<db::Recordset>> filas;
};

Adelantadas& adelantadas() {
    static Adelantadas a;
    return a;
}

// The rows of the read sent ahead with this text and values, taken; null when there are none.
std::unique_ptr<db::Recordset> tomarAdelantada(const db::Connection& c, const QString& texto, const QVariantList& valores) {
    Adelantadas& a = adelantadas();
    if (a.lecturas.isEmpty()) return nullptr;
    // Anything sent since may have changed what they read: they are read again.
    if (a.conexion != &c || a.lotes != c.batchesRun()) {
        a = Adelantadas{};
        return nullptr;
    }
    for (qsizetype i = 0; i < a.lecturas.size(); ++i) {
        if (a.lecturas.at(i).sql != texto || a.lecturas.at(i).valores != valores) continue;
        std::unique_ptr<db::Recordset> rs = std::move(a.filas[size_t(i)]);
        a.lecturas.removeAt(i);
        a.filas.erase(a.filas.begin() + i);
        return rs;
    }
    return nullptr;
}

} // namespace

QList<LecturaFicha> lecturasAdelantables(const QList<LecturaFicha>& lecturas) {
    DB_Dll& d = *session().gDB;
    if (!d.gCnn().isOpen() || conexionOracle(d.gCnn())) return {};
    QList<LecturaFicha> l;
    for (const LecturaFicha& x : lecturas) l.append({textoListo(d, x.sql), x.valores});
    return l;
}

void guardarAdelantadas(const QList<LecturaFicha>& lecturas, std::vector<std::unique_ptr<db::Recordset>> filas) {
    Adelantadas& a = adelantadas();
    a = Adelantadas{};
    if (filas.size() != size_t(lecturas.size())) return;
    for (const auto& rs : filas)
        if (!rs || !rs->isOpen()) return;
    a.conexion = &session().gDB->gCnn();
    a.lotes = a.conexion->batchesRun();
    a.lecturas = lecturas;
    a.filas = std::move(filas);
}

void olvidarAdelantadas() { adelantadas() = Adelantadas{}; }

std::unique_ptr<db::Recordset> lecturaFicha(const QString& sql, const QVariantList& valores, int cursor, int bloqueo) {
    DB_Dll& d = *session().gDB;
    db::Connection& c = d.gCnn();
    if (c.isOpen() && !conexionOracle(c)) {
        const QString texto = textoListo(d, sql);
        if (std::unique_ptr<db::Recordset> rs = tomarAdelantada(c, texto, valores)) return rs;
        std::unique_ptr<db::Recordset> rs = c.executeBoundKept(texto, valores);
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
