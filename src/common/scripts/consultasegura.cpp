#include "common/scripts/consultasegura.h"
#include "data/restricted_views.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/dialect_tokens.h"
#include <QSet>

namespace tv {

using db::dialect::detail::Tk;
using db::dialect::detail::Token;

namespace {

// Words that make a statement do something else than read: none of them can stand in a single
// SELECT as a keyword (a column of such a name is written in brackets and is then no word).
const QSet<QString>& palabrasProhibidas() {
    static const QSet<QString> s{
        QStringLiteral("INSERT"),   QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),   QStringLiteral("MERGE"),
        QStringLiteral("DROP"),     QStringLiteral("CREATE"),  QStringLiteral("ALTER"),    QStringLiteral("TRUNCATE"),
        QStringLiteral("EXEC"),     QStringLiteral("EXECUTE"), QStringLiteral("GRANT"),    QStringLiteral("REVOKE"),
        QStringLiteral("DENY"),     QStringLiteral("INTO"),    QStringLiteral("BEGIN"),    QStringLiteral("COMMIT"),
        QStringLiteral("ROLLBACK"), QStringLiteral("SAVE"),    QStringLiteral("DECLARE"),  QStringLiteral("SET"),
        QStringLiteral("USE"),      QStringLiteral("BACKUP"),  QStringLiteral("RESTORE"),  QStringLiteral("SHUTDOWN"),
        QStringLiteral("KILL"),     QStringLiteral("RECONFIGURE"), QStringLiteral("OPENROWSET"),
        QStringLiteral("OPENDATASOURCE"), QStringLiteral("OPENQUERY"), QStringLiteral("BULK"),
        QStringLiteral("PRAGMA"),   QStringLiteral("ATTACH"),  QStringLiteral("DETACH"),   QStringLiteral("VACUUM"),
        QStringLiteral("COPY"),     QStringLiteral("LOCK"),    QStringLiteral("WAITFOR"),  QStringLiteral("DBCC"),
    };
    return s;
}

ConsultaRevisada rechazo(const QString& motivo) {
    ConsultaRevisada r;
    r.motivo = motivo;
    return r;
}

// Index of the token that closes the parenthesis opened at i, or -1.
int cierre(const QList<Token>& t, int i) {
    int nivel = 0;
    for (int k = i; k < t.size(); ++k) {
        if (t[k].punct(u'(')) ++nivel;
        else if (t[k].punct(u')') && --nivel == 0) return k;
    }
    return -1;
}

} // namespace

ConsultaRevisada RevisarConsultaUsuario(const QString& texto) {
    // The marker is taken off first: what remains is read as any user's statement, so the
    // restricted views apply to it.
    const QString sql = restricted::withoutMarker(texto).trimmed();
    const QList<Token> t = db::dialect::detail::tokenize(sql);
    if (t.isEmpty()) return rechazo(QStringLiteral("consulta vacia"));
    int nivel = 0;
    for (const Token& k : t) {
        if (k.kind == Tk::Go) return rechazo(QStringLiteral("separador de lotes"));
        if (k.punct(u';')) return rechazo(QStringLiteral("mas de una sentencia"));
        if (k.kind == Tk::Word && palabrasProhibidas().contains(k.up)) return rechazo(QStringLiteral("palabra ") + k.up);
        if (k.punct(u'(')) ++nivel;
        else if (k.punct(u')') && --nivel < 0) return rechazo(QStringLiteral("parentesis"));
    }
    if (nivel != 0) return rechazo(QStringLiteral("parentesis"));
    int i = 0;
    if (t[0].is("WITH")) {
        // WITH name [(columns)] AS ( ... ) [, ...] SELECT
        i = 1;
        for (;;) {
            if (i >= t.size() || (t[i].kind != Tk::Word && t[i].kind != Tk::Quoted)) return rechazo(QStringLiteral("WITH"));
            ++i;
            if (i < t.size() && t[i].punct(u'(')) {
                i = cierre(t, i);
                if (i < 0) return rechazo(QStringLiteral("WITH"));
                ++i;
            }
            if (i >= t.size() || !t[i].is("AS") || i + 1 >= t.size() || !t[i + 1].punct(u'('))
                return rechazo(QStringLiteral("WITH"));
            i = cierre(t, i + 1);
            if (i < 0) return rechazo(QStringLiteral("WITH"));
            ++i;
            if (i < t.size() && t[i].punct(u',')) { ++i; continue; }
            break;
        }
    }
    if (i >= t.size() || !t[i].is("SELECT")) return rechazo(QStringLiteral("no es una consulta"));
    ConsultaRevisada r;
    r.aceptada = true;
    r.sql = sql;
    return r;
}

SoloLectura::SoloLectura(db::Connection& c, int segundos) : m_c(c) {
    if (!c.isOpen()) {
        m_error = QStringLiteral("La conexión está cerrada");
        return;
    }
    if (c.transactionLevel() > 0) {
        m_error = QStringLiteral("Hay una transacción abierta");
        return;
    }
    c.errors().clear();
    if (c.backend() == db::Backend::PostgreSQL) {
        // The session's default, set before the transaction opens: a statement inside it cannot
        // switch it back.
        c.executeNative(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        if (c.errors().isEmpty() && c.beginTrans()) m_transaccion = true;
    } else {
        c.executeNative(QStringLiteral("PRAGMA query_only = ON"));
    }
    if (!c.errors().isEmpty()) {
        m_error = c.errors().first().description;
        c.errors().clear();
        if (m_transaccion) c.rollbackTrans();
        m_transaccion = false;
        if (c.backend() == db::Backend::PostgreSQL)
            c.executeNative(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
        c.errors().clear();
        return;
    }
    m_activa = true;
    c.clearCancel();
    if (segundos > 0) {
        m_vigia = std::thread([this, segundos] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_cv.wait_for(lock, std::chrono::seconds(segundos), [this] { return m_fin; })) {
                m_vencida.store(true);
                m_c.cancel();
            }
        });
    }
}

SoloLectura::~SoloLectura() {
    if (m_vigia.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_fin = true;
        }
        m_cv.notify_all();
        m_vigia.join();
    }
    if (!m_activa) return;
    m_c.clearCancel();
    // The caller's errors stay for it to read; ours are not added.
    const db::ErrorList antes = m_c.errors();
    if (m_c.backend() == db::Backend::PostgreSQL) {
        if (m_transaccion) m_c.rollbackTrans();
        m_c.executeNative(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
    } else {
        m_c.executeNative(QStringLiteral("PRAGMA query_only = OFF"));
    }
    m_c.errors() = antes;
}

} // namespace tv
