#include "common/scripts/consultasegura.h"
#include "data/restricted_views.h"
#include "data/rolconsulta.h"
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
        QStringLiteral("INSERT"),         QStringLiteral("UPDATE"),      QStringLiteral("DELETE"),
        QStringLiteral("MERGE"),          QStringLiteral("DROP"),        QStringLiteral("CREATE"),
        QStringLiteral("ALTER"),          QStringLiteral("TRUNCATE"),    QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"),        QStringLiteral("GRANT"),       QStringLiteral("REVOKE"),
        QStringLiteral("DENY"),           QStringLiteral("INTO"),        QStringLiteral("BEGIN"),
        QStringLiteral("COMMIT"),         QStringLiteral("ROLLBACK"),    QStringLiteral("SAVE"),
        QStringLiteral("DECLARE"),        QStringLiteral("SET"),         QStringLiteral("USE"),
        QStringLiteral("BACKUP"),         QStringLiteral("RESTORE"),     QStringLiteral("SHUTDOWN"),
        QStringLiteral("KILL"),           QStringLiteral("RECONFIGURE"), QStringLiteral("OPENROWSET"),
        QStringLiteral("OPENDATASOURCE"), QStringLiteral("OPENQUERY"),   QStringLiteral("BULK"),
        QStringLiteral("PRAGMA"),         QStringLiteral("ATTACH"),      QStringLiteral("DETACH"),
        QStringLiteral("VACUUM"),         QStringLiteral("COPY"),        QStringLiteral("LOCK"),
        QStringLiteral("WAITFOR"),        QStringLiteral("DBCC"),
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

// The check reads the text as SQL Server does; the backend that runs it has lexical forms of its
// own, and where they differ a ";" or a write could stand inside what the check took for a literal.
// Whatever the backends could read otherwise is refused rather than guessed at:
// - "$": PostgreSQL's dollar-quoted strings ($$...$$, $tag$...$tag$) and parameters ($1);
// - a letter or digit glued to a string (E'...', B'...', X'...', U&'...'): E'' strings take
//   backslash escapes, so \' does not close them where '' closes the check's literal;
// - backquotes (SQLite's quoted names) and "?" (a parameter mark);
// - a string, bracketed or quoted name, or comment left open: the check would close it where
//   the backend reads on;
// - control characters other than line breaks and tabs (NUL ends the text for the backend).
QString formaIlegible(const QString& sql, const QList<Token>& t) {
    for (const QChar ch : sql) {
        if (ch == u'`') return QStringLiteral("comilla invertida");
        if (ch.category() == QChar::Other_Control && ch != u'\n' && ch != u'\r' && ch != u'\t')
            return QStringLiteral("caracter de control");
    }
    for (int i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.kind == Tk::Punct && (k.text == QLatin1String("$") || k.text == QLatin1String("?")))
            return QStringLiteral("caracter ") + k.text;
        if (k.kind == Tk::Number && k.text.contains(u'$')) return QStringLiteral("caracter $");
        if (k.kind == Tk::String) {
            // The token runs to its closing quote; an unterminated one was closed by the tokenizer.
            if (k.len < 2 || sql.at(k.pos + k.len - 1) != u'\'') return QStringLiteral("literal sin cerrar");
            const bool prefijoN = sql.at(k.pos) != u'\'';
            if (i > 0 && k.ws.isEmpty() && !prefijoN &&
                (t[i - 1].kind == Tk::Word || t[i - 1].kind == Tk::Number || t[i - 1].kind == Tk::Var || t[i - 1].punct(u'&')))
                return QStringLiteral("prefijo de literal");
        }
        if (k.kind == Tk::Quoted) {
            const QChar abre = sql.at(k.pos);
            const QChar cierra = abre == u'[' ? u']' : abre;
            if (k.len < 2 || sql.at(k.pos + k.len - 1) != cierra) return QStringLiteral("nombre sin cerrar");
        }
    }
    // A block comment left open swallows the rest for the check; one inside another ends at the
    // first "*/" for SQLite.
    int profundidad = 0;
    bool enLiteral = false, enLinea = false;
    QChar cierreNombre;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i), d = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (enLinea) {
            if (c == u'\n') enLinea = false;
            continue;
        }
        if (profundidad > 0) {
            if (c == u'/' && d == u'*') return QStringLiteral("comentario anidado");
            else if (c == u'*' && d == u'/') {
                --profundidad;
                ++i;
            }
            continue;
        }
        if (enLiteral) {
            if (c == u'\'') enLiteral = false;
            continue;
        }
        if (!cierreNombre.isNull()) {
            if (c == cierreNombre) cierreNombre = QChar();
            continue;
        }
        if (c == u'\'') enLiteral = true;
        else if (c == u'[') cierreNombre = u']';
        else if (c == u'"') cierreNombre = u'"';
        else if (c == u'-' && d == u'-') enLinea = true;
        else if (c == u'/' && d == u'*') {
            profundidad = 1;
            ++i;
        }
    }
    if (profundidad > 0) return QStringLiteral("comentario sin cerrar");
    return {};
}

} // namespace

ConsultaRevisada RevisarConsultaUsuario(const QString& texto) {
    // The marker is taken off first: what remains is read as any user's statement, so the
    // restricted views apply to it.
    const QString sql = restricted::withoutMarker(texto).trimmed();
    const QList<Token> t = db::dialect::detail::tokenize(sql);
    if (t.isEmpty()) return rechazo(QStringLiteral("consulta vacia"));
    const QString ilegible = formaIlegible(sql, t);
    if (!ilegible.isEmpty()) return rechazo(ilegible);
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
            if (i < t.size() && t[i].punct(u',')) {
                ++i;
                continue;
            }
            break;
        }
    }
    if (i >= t.size() || !t[i].is("SELECT")) return rechazo(QStringLiteral("no es una consulta"));
    ConsultaRevisada r;
    r.aceptada = true;
    r.sql = sql;
    return r;
}

QList<db::Error> erroresDeConsulta(const db::ErrorList& errores) {
    // The server names the table it refused, whatever its language; a server function the role
    // may not run keeps the server's words, a SQLite function refused to typed text is named.
    QList<db::Error> out = errores.items();
    const QLatin1String funcionNegada("not authorized to use function:");
    for (db::Error& e : out) {
        // SQLite's words for a function refused to typed text (platform/db/dialect.h).
        if (e.description.startsWith(funcionNegada)) {
            e.description = QStringLiteral("La consulta usa la función %1, que no se puede usar en una consulta")
                                .arg(e.description.mid(funcionNegada.size()).trimmed());
            continue;
        }
        if (e.nativeError != db::nativeerr::PermissionDenied) continue;
        for (const auto& s : db::secretColumns())
            if (e.description.contains(s.first, Qt::CaseInsensitive)) e.description = mensajeDatoReservado();
        if (e.description.contains(db::secretSettingsTable(), Qt::CaseInsensitive)) e.description = mensajeDatoReservado();
    }
    return out;
}

namespace {

// The read-only role's session beside c, opened on first use and kept with c. A session that
// cannot be opened (a password changed, the role missing) gets the role mended once.
db::Connection* sesionDeConsulta(db::Connection& c, QString* error) {
    if (db::Connection* u = c.companion(); u && u->isOpen()) return u;
    for (int intento = 0; intento < 2; ++intento) {
        QString texto = db::queryRoleConnectionText(c, error);
        if (!texto.isEmpty()) {
            auto u = std::make_unique<db::Connection>();
            u->commandTimeout = c.commandTimeout;
            if (u->open(texto)) {
                c.setCompanion(std::move(u));
                return c.companion();
            }
            if (error) *error = u->errors().isEmpty() ? QString() : u->errors().first().description;
        }
        if (intento == 0 && !db::ensureQueryRole(c, error)) break;
    }
    c.errors().clear();
    return nullptr;
}

} // namespace

SoloLectura::SoloLectura(db::Connection& c, int segundos, qint64 largoMaximo) : m_c(c) {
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
        // A session that was ended (by the server, or by another workstation's query) is made again.
        for (int intento = 0; intento < 2 && !m_u; ++intento) {
            db::Connection* u = sesionDeConsulta(c, &m_error);
            if (!u) {
                m_error = QStringLiteral("No se pudo abrir la sesión de consultas: ") + m_error;
                return;
            }
            u->errors().clear();
            // The session's default, set before the transaction opens: a statement inside it
            // cannot switch it back (and the role could write nothing anyway).
            u->executeNative(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
            if (u->errors().isEmpty() && u->beginTrans()) {
                m_transaccion = true;
                m_u = u;
            } else {
                m_error = u->errors().isEmpty() ? QString() : u->errors().first().description;
                c.setCompanion(nullptr);
            }
        }
        if (!m_u) return;
    } else {
        if (!db::hideSecretSettings(c, &m_error)) return;
        c.executeNative(QStringLiteral("PRAGMA query_only = ON"));
        if (!c.errors().isEmpty()) {
            m_error = c.errors().first().description;
            c.errors().clear();
            db::showSecretSettings(c);
            return;
        }
        // The settings table itself is not read: its copy without the secret rows stands in front.
        QList<QPair<QString, QString>> negadas = db::secretColumns();
        negadas.append({db::secretSettingsTable(), QStringLiteral("*")});
        c.setUnreadableColumns(negadas);
        m_largoAnterior = c.setValueLimit(largoMaximo);
        m_u = &c;
    }
    m_error.clear();
    m_activa = true;
    c.clearCancel();
    if (segundos > 0) {
        // The cancel request of c reaches the read-only session as well.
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
    const db::ErrorList antes = m_u->errors();
    if (m_c.backend() == db::Backend::PostgreSQL) {
        if (m_transaccion) m_u->rollbackTrans();
        // A session advisory lock outlives the transaction: the idle session would keep it.
        // (The role may take none where the login could forbid it; elsewhere this ends them.)
        m_u->executeNative(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    } else {
        m_u->setUnreadableColumns({});
        m_u->setValueLimit(m_largoAnterior);
        m_u->executeNative(QStringLiteral("PRAGMA query_only = OFF"));
        db::showSecretSettings(*m_u);
    }
    m_u->errors() = antes;
}

} // namespace tv
