#include "data/rolconsulta.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/dialect_tokens.h"
#include "platform/util.h"
#include <QRandomGenerator>
#include <functional>
#include <libpq-fe.h>

namespace tv::db {

namespace {

QString nombrePg(const QString& n) { return dialect::detail::quoteNativeName(n); }

QString literal(const QString& v) { return dialect::detail::quoteLiteral(v); }

// The role's password is kept enciphered with the company key, as the other passwords the program
// reads back; a workstation without that key cannot read it and mends the role with its own.
const QString kCampoClave = QStringLiteral("tv_interno.rol_consulta.clave");

QString ultimoError(Connection& c, const QString& siNada) {
    return c.errors().isEmpty() ? siNada : c.errors().items().last().description;
}

// One text value of the backend's own query, or empty.
QString valor(Connection& c, const QString& sql) {
    auto rs = c.executeNative(sql);
    if (!rs || !rs->isOpen() || rs->eof()) return {};
    return rs->value(0).toString();
}

// The rights the role is given now: a role made with fewer (a database of an earlier version of
// the program) is mended at the next start.
constexpr int kDerechos = 5;

// The row rules of the settings table: every row for everybody, and for the role none that holds
// a secret (a restrictive rule narrows what the permissive one gives). The table's owner, the
// program's login, is bound by neither.
const QLatin1String kReglaTodas("tv_todas"), kReglaSinClaves("tv_sin_claves");

// Server functions every login may run and the role must not: a session advisory lock outlives the
// read-only transaction, and the idle query session would keep it (the article save's lock would
// then wait on every workstation); signals reach the role's own sessions, i.e. other workstations'
// typed queries; large objects and notifications are writes of their own. Releasing one's own
// advisory locks harms nobody: the query session does it after every query.
const char* const kFuncionesNegadas =
    "SELECT string_agg(p.oid::regprocedure::text, ', ') FROM pg_proc p "
    "WHERE p.pronamespace = 'pg_catalog'::regnamespace "
    "AND (p.proname ~ '^pg_(try_)?advisory_(xact_)?lock' OR p.proname LIKE 'lo\\_%' "
    "OR p.proname IN ('loread', 'lowrite', 'pg_cancel_backend', 'pg_terminate_backend', 'pg_notify')) "
    // only those every login may run: one kept for superusers (reading the server's files) is
    // given to nobody
    "AND (p.proacl IS NULL OR EXISTS (SELECT 1 FROM aclexplode(p.proacl) x WHERE x.grantee = 0 "
    "AND x.privilege_type = 'EXECUTE'))";

// The server functions of kFuncionesNegadas taken from all (PUBLIC) in the connection's database
// and given to `destino` alone. Only a superuser may change the rights on the server's functions.
bool negarFunciones(Connection& c, const QString& destino, const std::function<bool(const QString&)>& correr, QString* error) {
    const QString lista = valor(c, QString::fromLatin1(kFuncionesNegadas));
    if (!c.errors().isEmpty()) {
        *error = ultimoError(c, {});
        return false;
    }
    if (!lista.isEmpty() && (!correr(QStringLiteral("REVOKE EXECUTE ON FUNCTION ") + lista + QStringLiteral(" FROM PUBLIC")) ||
                             !correr(QStringLiteral("GRANT EXECUTE ON FUNCTION ") + lista + QStringLiteral(" TO ") + destino))) {
        *error = ultimoError(c, {});
        return false;
    }
    return true;
}

// What every login may do in the database and the role must not, taken from all (PUBLIC) and
// given back to the login: only a superuser may change the rights on the server's functions
// (serverFunctionsForLogin lets one do it for an ordinary login), and only the database's owner
// those on the database (temporary tables, which would outlive the query's transaction). A login
// that may not keeps them for all; the query session then still releases its advisory locks and
// rolls back after each query.
bool negarAlRol(Connection& login, const std::function<bool(const QString&)>& correr, QString* error) {
    const QString yo = nombrePg(valor(login, QStringLiteral("SELECT current_user")));
    const QString base = valor(login, QStringLiteral("SELECT current_database()"));
    auto puede = login.executeNative(QStringLiteral("SELECT r.rolsuper, r.rolsuper OR pg_has_role(d.datdba, 'MEMBER') "
                                                    "FROM pg_roles r, pg_database d WHERE r.rolname = current_user "
                                                    "AND d.datname = current_database()"));
    if (yo.size() <= 2 || base.isEmpty() || !puede || !puede->isOpen() || puede->eof()) {
        *error = ultimoError(login, QStringLiteral("No se pudieron leer los derechos del usuario"));
        return false;
    }
    const bool funciones = puede->value(0).toBool(), duenio = puede->value(1).toBool();
    if (funciones && !negarFunciones(login, yo, correr, error)) return false;
    if (duenio && (!correr(QStringLiteral("REVOKE TEMPORARY ON DATABASE ") + nombrePg(base) + QStringLiteral(" FROM PUBLIC")) ||
                   !correr(QStringLiteral("GRANT TEMPORARY ON DATABASE ") + nombrePg(base) + QStringLiteral(" TO ") + yo))) {
        *error = ultimoError(login, {});
        return false;
    }
    return true;
}

// The tables holding secret columns, as the schema spells them, each with the columns the role may
// read: all but the secret ones. Empty when none of them is there.
QList<QPair<QString, QStringList>> tablasConSecretos(Connection& login) {
    QStringList tablas;
    for (const auto& s : secretColumns())
        if (!tablas.contains(s.first.toUpper())) tablas << s.first.toUpper();
    QStringList lista;
    for (const QString& t : tablas) lista << literal(t);
    auto rs = login.executeNative(
        QStringLiteral(
            "SELECT c.relname, a.attname FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
            "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND c.relkind = 'r' AND upper(c.relname) IN (") +
        lista.join(u',') + QStringLiteral(") AND a.attnum > 0 AND NOT a.attisdropped ORDER BY c.relname, a.attnum"));
    QList<QPair<QString, QStringList>> out;
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        const QString tabla = rs->value(0).toString(), columna = rs->value(1).toString();
        if (out.isEmpty() || out.last().first != tabla) out.append({tabla, {}});
        bool secreta = false;
        for (const auto& s : secretColumns())
            secreta = secreta ||
                      (s.first.compare(tabla, Qt::CaseInsensitive) == 0 && s.second.compare(columna, Qt::CaseInsensitive) == 0);
        if (!secreta) out.last().second << columna;
    }
    return out;
}

// The settings table's name and its key column's, as the schema spells them; empty when missing.
QPair<QString, QString> tablaAjustes(Connection& login) {
    auto rs = login.executeNative(
        QStringLiteral("SELECT c.relname, a.attname FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                       "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
                       "AND c.relkind = 'r' AND upper(c.relname) = ") +
        literal(secretSettingsTable()) + QStringLiteral(" AND upper(a.attname) = 'CLAVE' AND NOT a.attisdropped"));
    if (!rs || !rs->isOpen() || rs->eof()) return {};
    return {rs->value(0).toString(), rs->value(1).toString()};
}

// The settings table's row rules for the role (made again each time: the role may be new).
bool reglasDeAjustes(Connection& login, const QString& rol, const std::function<bool(const QString&)>& correr) {
    const auto [tabla, clave] = tablaAjustes(login);
    if (!login.errors().isEmpty()) return false;
    if (tabla.isEmpty()) return true;
    const QString t = nombrePg(tabla);
    return correr(QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ENABLE ROW LEVEL SECURITY")) &&
           correr(QStringLiteral("DROP POLICY IF EXISTS ") + kReglaTodas + QStringLiteral(" ON ") + t) &&
           correr(QStringLiteral("CREATE POLICY ") + kReglaTodas + QStringLiteral(" ON ") + t +
                  QStringLiteral(" USING (true) WITH CHECK (true)")) &&
           correr(QStringLiteral("DROP POLICY IF EXISTS ") + kReglaSinClaves + QStringLiteral(" ON ") + t) &&
           correr(QStringLiteral("CREATE POLICY ") + kReglaSinClaves + QStringLiteral(" ON ") + t +
                  QStringLiteral(" AS RESTRICTIVE FOR SELECT TO ") + rol + QStringLiteral(" USING (NOT (") +
                  secretSettingCondition(nombrePg(clave)) + QStringLiteral("))"));
}

} // namespace

QString secretSettingsTable() { return QStringLiteral("TA_CONFIGURACION"); }

QString secretSettingCondition(const QString& keyColumn) {
    // Keys are matched as the program reads them: case and surrounding blanks ignored. "grpass"
    // is followed by the number of its fallback set (its first letters compared, not LIKE: the
    // column's collation on PostgreSQL ignores case, and LIKE refuses such collations).
    const QString k = QStringLiteral("upper(trim(") + keyColumn + QStringLiteral("))");
    return k + QStringLiteral(" IN ('EMAIL_PASSWORD', 'SAT_PASSWORD', 'WS_PRODUCTINFO_API_KEY') OR substr(") + k +
           QStringLiteral(", 1, 6) = 'GRPASS'");
}

bool hideSecretSettings(Connection& c, QString* error) {
    if (c.backend() != Backend::SQLite) return true;
    c.errors().clear();
    showSecretSettings(c);
    // The copy is declared as the table is (its declared types are what the columns report).
    const QString tabla = nombrePg(secretSettingsTable());
    auto rs = c.executeNative(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ") +
                              literal(secretSettingsTable()) + QStringLiteral(" COLLATE NOCASE"));
    const QString crear = rs && rs->isOpen() && !rs->eof() ? rs->value(0).toString() : QString();
    bool ok = c.errors().isEmpty();
    if (ok && !crear.isEmpty()) {
        auto correr = [&](const QString& sql) {
            c.executeNative(sql);
            return c.errors().isEmpty();
        };
        ok = crear.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive) &&
             correr(QStringLiteral("CREATE TEMP TABLE") + crear.mid(12)) &&
             correr(QStringLiteral("INSERT INTO temp.") + tabla + QStringLiteral(" SELECT * FROM main.") + tabla +
                    QStringLiteral(" WHERE NOT (") + secretSettingCondition(QStringLiteral("\"CLAVE\"")) + u')');
    }
    if (!ok) {
        if (error) *error = ultimoError(c, QStringLiteral("No se pudo preparar la tabla de ajustes para la consulta"));
        showSecretSettings(c);
        c.errors().clear();
    }
    return ok;
}

void showSecretSettings(Connection& c) {
    if (c.backend() != Backend::SQLite) return;
    const ErrorList antes = c.errors();
    c.executeNative(QStringLiteral("DROP TABLE IF EXISTS temp.") + nombrePg(secretSettingsTable()));
    c.errors() = antes;
}

const QList<QPair<QString, QString>>& secretColumns() {
    static const QList<QPair<QString, QString>> columnas{
        {QStringLiteral("TA_USUARIOS"), QStringLiteral("Password")},
        {QStringLiteral("TA_USUARIOS"), QStringLiteral("email_Password")},
    };
    return columnas;
}

QString queryRoleName(Connection& login) {
    // Names longer than the server's 63 bytes would be cut by it: cut here the same way.
    QByteArray n = (QStringLiteral("tv_consulta_") + valor(login, QStringLiteral("SELECT current_database()"))).toUtf8();
    if (n.size() > 63) n.truncate(63);
    while (!n.isEmpty() && (uchar(n.back()) & 0xC0) == 0x80) n.chop(1); // no half character
    if (!n.isEmpty() && uchar(n.back()) >= 0xC0) n.chop(1);
    return QString::fromUtf8(n);
}

bool ensureQueryRole(Connection& login, QString* error) {
    auto fallo = [&](const QString& que) {
        if (error) *error = que;
        if (login.transactionLevel() > 0) login.rollbackTrans();
        return false;
    };
    if (login.backend() != Backend::PostgreSQL) return true;
    if (login.transactionLevel() > 0) return fallo(QStringLiteral("Hay una transacción abierta"));
    login.errors().clear();
    const QString rol = queryRoleName(login);
    const QString esquema = valor(login, QStringLiteral("SELECT current_schema()"));
    if (rol.size() <= 12 || esquema.isEmpty())
        return fallo(ultimoError(login, QStringLiteral("No se pudo leer la base de datos")));

    QString clave;
    static const char letras[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    for (int i = 0; i < 40; ++i) clave += QLatin1Char(letras[QRandomGenerator::system()->bounded(int(sizeof letras - 1))]);
    // The server gets the password's verifier, never the password: statement logs keep nothing usable.
    PGconn* pg = static_cast<PGconn*>(login.nativeHandle());
    char* cifrada = pg ? PQencryptPasswordConn(pg, clave.toUtf8().constData(), rol.toUtf8().constData(), nullptr) : nullptr;
    if (!cifrada) return fallo(QStringLiteral("No se pudo preparar la clave del rol de consultas"));
    const QString verificador = QString::fromUtf8(cifrada);
    PQfreemem(cifrada);
    QString porque;
    const QString guardada = Util().encipher(clave, kCampoClave, &porque);
    if (guardada.isNull()) return fallo(QStringLiteral("No se pudo cifrar la clave del rol de consultas: ") + porque);

    if (!login.beginTrans()) return fallo(ultimoError(login, QStringLiteral("No se pudo iniciar la transacción")));
    auto correr = [&](const QString& sql) {
        login.errors().clear();
        login.executeNative(sql);
        return login.errors().isEmpty();
    };
    // Workstations that start together make the role one after the other.
    if (!correr(QStringLiteral("SELECT pg_advisory_xact_lock(7354061)"))) return fallo(ultimoError(login, {}));
    auto existe = login.executeNative(
        QStringLiteral("SELECT rolsuper OR rolbypassrls OR rolreplication FROM pg_roles WHERE rolname = ") + literal(rol));
    if (!existe || !existe->isOpen()) return fallo(ultimoError(login, {}));
    const bool hay = !existe->eof();
    if (hay && existe->value(0).toBool())
        return fallo(
            QStringLiteral("El rol %1 tiene atributos de administrador: no sirve para las consultas de los usuarios").arg(rol));
    const QString atributos = QStringLiteral(" LOGIN NOINHERIT NOCREATEDB NOCREATEROLE PASSWORD ") + literal(verificador);
    if (!correr((hay ? QStringLiteral("ALTER ROLE ") : QStringLiteral("CREATE ROLE ")) + nombrePg(rol) + atributos))
        return fallo(ultimoError(login, {}));
    // It is a member of no role: whatever it was given, it is taken back.
    auto grupos = login.executeNative(
        QStringLiteral("SELECT b.rolname FROM pg_auth_members m JOIN pg_roles a ON a.oid = m.member "
                       "JOIN pg_roles b ON b.oid = m.roleid WHERE a.rolname = ") +
        literal(rol));
    if (!grupos || !grupos->isOpen()) return fallo(ultimoError(login, {}));
    QStringList de;
    for (; !grupos->eof(); grupos->moveNext()) de << grupos->value(0).toString();
    for (const QString& g : de)
        if (!correr(QStringLiteral("REVOKE ") + nombrePg(g) + QStringLiteral(" FROM ") + nombrePg(rol)))
            return fallo(ultimoError(login, {}));
    const QString s = nombrePg(esquema), r = nombrePg(rol);
    if (!correr(QStringLiteral("GRANT USAGE ON SCHEMA ") + s + QStringLiteral(" TO ") + r) ||
        !correr(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA ") + s + QStringLiteral(" TO ") + r) ||
        // the views saved later, made by this login, are readable as well
        !correr(QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA ") + s + QStringLiteral(" GRANT SELECT ON TABLES TO ") + r) ||
        !correr(QStringLiteral("CREATE SCHEMA IF NOT EXISTS tv_interno")) ||
        !correr(QStringLiteral("REVOKE ALL ON SCHEMA tv_interno FROM PUBLIC")) ||
        !correr(QStringLiteral("CREATE TABLE IF NOT EXISTS tv_interno.rol_consulta (rol text NOT NULL, clave text NOT NULL)")) ||
        !correr(
            QStringLiteral("ALTER TABLE tv_interno.rol_consulta ADD COLUMN IF NOT EXISTS derechos integer NOT NULL DEFAULT 0")) ||
        !correr(QStringLiteral("REVOKE ALL ON tv_interno.rol_consulta FROM PUBLIC")) ||
        !correr(QStringLiteral("DELETE FROM tv_interno.rol_consulta")) ||
        !correr(QStringLiteral("INSERT INTO tv_interno.rol_consulta (rol, clave, derechos) VALUES (") + literal(rol) +
                QStringLiteral(", ") + literal(guardada) + QStringLiteral(", ") + QString::number(kDerechos) +
                QStringLiteral(")")))
        return fallo(ultimoError(login, {}));
    // The tables holding secrets: every column but those.
    login.errors().clear();
    const auto conSecretos = tablasConSecretos(login);
    if (!login.errors().isEmpty()) return fallo(ultimoError(login, {}));
    for (const auto& [tabla, legibles] : conSecretos) {
        QStringList columnas;
        for (const QString& c : legibles) columnas << nombrePg(c);
        if (!correr(QStringLiteral("REVOKE SELECT ON ") + nombrePg(tabla) + QStringLiteral(" FROM ") + r) ||
            (!columnas.isEmpty() && !correr(QStringLiteral("GRANT SELECT (") + columnas.join(QStringLiteral(", ")) +
                                            QStringLiteral(") ON ") + nombrePg(tabla) + QStringLiteral(" TO ") + r)))
            return fallo(ultimoError(login, {}));
    }
    login.errors().clear();
    if (!reglasDeAjustes(login, r, correr)) return fallo(ultimoError(login, {}));
    QString porqueNo;
    if (!negarAlRol(login, correr, &porqueNo)) return fallo(porqueNo);
    if (!login.commitTrans()) return fallo(ultimoError(login, QStringLiteral("No se pudo confirmar la transacción")));
    login.errors().clear();
    return true;
}

bool serverFunctionsForLogin(Connection& superuser, const QString& login, QString* error) {
    QString nada;
    if (!error) error = &nada;
    if (superuser.backend() != Backend::PostgreSQL) return true;
    superuser.errors().clear();
    auto rs = superuser.executeNative(QStringLiteral("SELECT r.rolsuper, EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ") +
                                      literal(login) + QStringLiteral(") FROM pg_roles r WHERE r.rolname = current_user"));
    if (!rs || !rs->isOpen() || rs->eof()) {
        *error = ultimoError(superuser, QStringLiteral("No se pudieron leer los derechos del usuario"));
        return false;
    }
    if (!rs->value(0).toBool()) {
        *error = QStringLiteral("Solo un superusuario del servidor puede cambiar los derechos de sus funciones");
        return false;
    }
    if (!rs->value(1).toBool()) {
        *error = QStringLiteral("No existe el usuario %1 en el servidor").arg(login);
        return false;
    }
    auto correr = [&](const QString& sql) {
        superuser.errors().clear();
        superuser.executeNative(sql);
        return superuser.errors().isEmpty();
    };
    if (!superuser.beginTrans()) {
        *error = ultimoError(superuser, QStringLiteral("No se pudo iniciar la transacción"));
        return false;
    }
    if (!negarFunciones(superuser, nombrePg(login), correr, error)) {
        superuser.rollbackTrans();
        return false;
    }
    if (!superuser.commitTrans()) {
        *error = ultimoError(superuser, QStringLiteral("No se pudo confirmar la transacción"));
        return false;
    }
    return true;
}

namespace {

// The statement queryRoleCurrent asks.
QString lecturaDerechos() {
    QStringList tablas, secretas;
    for (const auto& s : secretColumns()) {
        tablas << literal(s.first.toUpper());
        secretas << literal(s.first.toUpper() + u'.' + s.second.toUpper());
    }
    // One statement, asked at every start: the role's rights as recorded; the columns of the
    // tables holding secrets whose reading by the role is not what it should be (a column the
    // schema's catch-up added to such a table is not the role's yet; a secret it may read was
    // given to it by hand); and the settings table, where it is, without its row rules.
    return QStringLiteral(
            "SELECT r.derechos, (SELECT count(*) FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
            "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND c.relkind = 'r' "
            "AND upper(c.relname) IN (%1) AND a.attnum > 0 AND NOT a.attisdropped "
            "AND has_column_privilege(r.rol::name, c.oid, a.attnum, 'SELECT') = "
            "(upper(c.relname) || '.' || upper(a.attname) IN (%2))), "
            "(SELECT count(*) FROM pg_class c "
            "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
            "AND c.relkind = 'r' AND upper(c.relname) = %3 AND NOT (c.relrowsecurity "
            "AND EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid AND p.polname = '%4' AND p.polpermissive) "
            "AND EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid AND p.polname = '%5' AND NOT p.polpermissive))) "
            "FROM (SELECT rol, derechos FROM tv_interno.rol_consulta LIMIT 1) r")
            .arg(tablas.join(u','), secretas.join(u','), literal(secretSettingsTable()), kReglaTodas, kReglaSinClaves);
}

const char* const kLecturaRol = "SELECT rol, clave FROM tv_interno.rol_consulta";

} // namespace

bool queryRoleCurrent(Connection& login) {
    if (login.backend() != Backend::PostgreSQL) return true;
    login.errors().clear();
    auto rs = login.executeNative(lecturaDerechos());
    const bool alDia = rs && rs->isOpen() && !rs->eof() && login.errors().isEmpty() && rs->value(0).toInt() == kDerechos &&
                       rs->value(1).toLongLong() == 0 && rs->value(2).toLongLong() == 0;
    login.errors().clear();
    return alDia;
}

QString queryRoleConnectionText(Connection& login, QString* error) {
    login.errors().clear();
    auto rs = login.executeNative(QString::fromLatin1(kLecturaRol));
    if (!rs || !rs->isOpen() || rs->eof()) {
        if (error) *error = QStringLiteral("La base de datos no tiene el rol de consultas");
        login.errors().clear();
        return {};
    }
    const QString rol = rs->value(0).toString();
    QString porque;
    const QString clave = Util().decipher(rs->value(1).toString(), kCampoClave, &porque);
    if (clave.isNull()) {
        if (error) *error = QStringLiteral("No se pudo leer la clave del rol de consultas: ") + porque;
        login.errors().clear();
        return {};
    }
    QString texto;
    for (const auto& kv : conntext::items(login.connectionString())) {
        const QString k = kv.first.trimmed();
        if (k.compare(QLatin1String("User ID"), Qt::CaseInsensitive) == 0 ||
            k.compare(QLatin1String("UID"), Qt::CaseInsensitive) == 0 ||
            k.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
            k.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0)
            continue;
        texto += conntext::item(kv.first, kv.second);
    }
    return texto + conntext::item(QStringLiteral("User ID"), rol) + conntext::item(QStringLiteral("Password"), clave);
}

void anticiparRolConsulta(Connection& login) {
    if (login.backend() != Backend::PostgreSQL) return;
    login.startSideQueries({{lecturaDerechos(), {}}, {QString::fromLatin1(kLecturaRol), {}}});
}

} // namespace tv::db
