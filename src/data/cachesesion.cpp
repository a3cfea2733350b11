/*
 * Answers settings, user and code-table look-ups from memory, going to the database through the
 * session's connection the first time each is needed. Settings and users load whole behind a flag
 * of their own; other results are held by statement text, and a second map turns a column's values
 * into row positions within them. Those positions mean something only beside the list they were
 * built from, so the two are dropped together. After a write to a cached table its copy has to be
 * forgotten, or later calls keep giving the old rows.
 */
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/util.h"

namespace tv {

namespace {

QList<CacheSesion::Fila> leerFilas(DB_Dll& db, const QString& sql, bool* leida = nullptr) {
    QList<CacheSesion::Fila> filas;
    db::Recordset rs;
    // A null connection means the session's main one. AbrirRecordset does its own reconnecting and
    // asking on failure; here only whether the set ended up open counts.
    db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    if (leida) *leida = rs.isOpen();
    if (!rs.isOpen()) return filas;
    QStringList nombres;
    for (const auto& c : rs.columns()) nombres << c.name.toUpper();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        CacheSesion::Fila f;
        // Two columns whose names differ only in letter case share one key, and the later one's
        // value stays.
        for (int i = 0; i < nombres.size(); ++i) f.insert(nombres[i], rs.value(i));
        filas << f;
    }
    db.CierraRecordset(rs);
    return filas;
}

} // namespace

QString CacheSesion::cfg(const QString& clave) {
    Session& s = session();
    // Tested ahead of the cache: a closed connection gives no setting, even one already held, and
    // a call made too early does not count as the read.
    if (!s.gDB->gOpenFlag) return QString();
    if (!m_cfgLeida) {
        const QString tabla = s.gTablaConfiguracion.trimmed().isEmpty() ? QStringLiteral("TA_CONFIGURACION")
                                                                        : s.gTablaConfiguracion.trimmed();
        const auto filas = leerFilas(*s.gDB, QStringLiteral("SELECT CLAVE, VALOR, VALORAUX FROM ") + tabla +
                                                 QStringLiteral(" with(nolock)"));
        m_cfg.clear();
        m_cfgAux.clear();
        for (const Fila& f : filas) {
            const QString k = s.gUtil->textOf(f.value(QStringLiteral("CLAVE"))).trimmed().toUpper();
            // With a repeated key the first row read wins, for the value and the auxiliary value
            // alike.
            if (m_cfg.contains(k)) continue;
            m_cfg.insert(k, s.gUtil->textOf(f.value(QStringLiteral("VALOR"))));
            m_cfgAux.insert(k, s.gUtil->textOf(f.value(QStringLiteral("VALORAUX"))));
        }
        m_cfgLeida = true;
    }
    const auto it = m_cfg.constFind(mayusculasEn(QStringView(clave).trimmed(), m_claveBuscada));
    QString v = it == m_cfg.constEnd() ? QStringLiteral(" ") : *it;
    // THEME alone has a default: a missing row, a null or blanks all give "1".
    if (clave.trimmed().compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && v.trimmed().isEmpty())
        v = QStringLiteral("1");
    return v;
}

// The THEME default does not reach here. With no connection and nothing read yet the answer is one
// blank, where cfg gives an empty text.
QString CacheSesion::cfgAux(const QString& clave) {
    cfg(clave); // reads the table the first time
    const auto it = m_cfgAux.constFind(mayusculasEn(QStringView(clave).trimmed(), m_claveBuscada));
    return it == m_cfgAux.constEnd() ? QStringLiteral(" ") : *it;
}

CacheSesion::Fila CacheSesion::usuario(const QString& nombre) {
    Session& s = session();
    if (!s.gDB->gOpenFlag) return {};
    if (!m_usuariosLeidos) {
        m_usuarios.clear();
        // Names equal once trimmed and upper-cased share one entry, and the last row read wins,
        // unlike the settings.
        for (const Fila& f : leerFilas(*s.gDB, QStringLiteral("SELECT * FROM TA_USUARIOS with(nolock)")))
            m_usuarios.insert(s.gUtil->textOf(f.value(QStringLiteral("NOMBRE"))).trimmed().toUpper(), f);
        m_usuariosLeidos = true;
    }
    return m_usuarios.value(nombre.trimmed().toUpper());
}

// The reference points into m_tablas: use it before another statement is read or this one is
// forgotten.
const QList<CacheSesion::Fila>& CacheSesion::tabla(const QString& sql) {
    static const QList<Fila> ninguna;
    const QList<Fila>* filas = filasTabla(sql);
    return filas ? *filas : ninguna;
}

// The statement's exact text is the key, so one extra blank makes a separate read and copy.
const QList<CacheSesion::Fila>* CacheSesion::filasTabla(const QString& sql) {
    auto it = m_tablas.constFind(sql);
    if (it != m_tablas.constEnd()) return &*it;
    bool leida = false;
    QList<Fila> filas = leerFilas(*session().gDB, sql, &leida);
    // A table that could not be read is not an empty table: kept, it would hide every code of
    // it for the rest of the session.
    if (!leida) return nullptr;
    return &*m_tablas.insert(sql, std::move(filas));
}

CacheSesion::Fila CacheSesion::fila(const QString& sql, const QString& columna, const QString& valor) {
    // As the windows' own look-ups compare, LTRIM(RTRIM(code)) = value on the suite's server:
    // blanks around and letter case ignored.
    auto clave = [](const QString& t) { return t.trimmed().toCaseFolded(); };
    const QList<Fila>* filas = filasTabla(sql);
    // A table that could not be read gets no index either: the next call reads it again.
    if (!filas) return Fila();
    const QPair<QString, QString> id(sql, columna.trimmed().toUpper());
    auto it = m_indices.find(id);
    if (it == m_indices.end()) {
        QHash<QString, qsizetype> indice;
        // The first row of a value wins: the rows go in from the last one up.
        for (qsizetype i = filas->size() - 1; i >= 0; --i)
            indice.insert(clave(session().gUtil->textOf(filas->at(i).value(id.second))), i);
        it = m_indices.insert(id, indice);
    }
    const auto f = it->constFind(clave(valor));
    return f == it->constEnd() ? Fila() : filas->at(*f);
}

void CacheSesion::olvidarTabla(const QString& sql) {
    m_tablas.remove(sql);
    // One statement may have an index for each column searched, so the whole map is walked; erase
    // hands back the next entry.
    for (auto it = m_indices.begin(); it != m_indices.end();) it = it.key().first == sql ? m_indices.erase(it) : std::next(it);
}

void CacheSesion::olvidarCfg() {
    m_cfgLeida = false;
    m_cfg.clear();
    m_cfgAux.clear();
}

void CacheSesion::olvidar() {
    olvidarCfg();
    m_usuariosLeidos = false;
    m_usuarios.clear();
    m_tablas.clear();
    m_indices.clear();
}

} // namespace tv
