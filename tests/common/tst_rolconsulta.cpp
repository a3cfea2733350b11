// The session users' typed queries run on: what it may not do, on the pass's backend.
#include "config_fixture.h"
#include "common/scripts/consultasegura.h"
#include "data/rolconsulta.h"
#include "data/schema.h"
#include "support/testdb.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

class TestRolConsulta : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

    static bool pg() { return tv::session().gDB->gCnn().backend() == tv::db::Backend::PostgreSQL; }

private slots:
    void init() { QVERIFY(company.open()); }

    // The role typed queries run under may take nothing that would outlive a query's read-only
    // transaction and reach no other session, whatever the transaction: each of these fails on a
    // session of the role, and another workstation's query session lives on.
    // clang-format off
    void nadaQueDureNiAlcanceOtraSesion_data() {
        QTest::addColumn<QString>("sql");   // the server's own text; $OTRA: another query session's process
        QTest::newRow("session advisory lock") << "SELECT pg_advisory_lock(1)";
        QTest::newRow("shared advisory lock, two keys") << "SELECT pg_advisory_lock_shared(1, 2)";
        QTest::newRow("advisory lock tried") << "SELECT pg_try_advisory_lock(1)";
        QTest::newRow("transaction advisory lock") << "SELECT pg_advisory_xact_lock(1)";
        QTest::newRow("end another workstation's query") << "SELECT pg_terminate_backend($OTRA)";
        QTest::newRow("cancel another workstation's query") << "SELECT pg_cancel_backend($OTRA)";
        QTest::newRow("large object from bytes") << "SELECT lo_from_bytea(0, '\\x41'::bytea)";
        QTest::newRow("large object created") << "SELECT lo_create(0)";
        QTest::newRow("notification") << "SELECT pg_notify('tv', 'x')";
        QTest::newRow("temporary table") << "CREATE TEMP TABLE tv_temporal (a int)";
    }
    // clang-format on
    void nadaQueDureNiAlcanceOtraSesion() {
        QFETCH(QString, sql);
        if (!pg()) QSKIP("the server's functions and rights: PostgreSQL only");
        tv::db::Connection& c = tv::session().gDB->gCnn();
        QString error;
        const QString texto = tv::db::queryRoleConnectionText(c, &error);
        QVERIFY2(!texto.isEmpty(), qPrintable(error));
        tv::db::Connection u, otra;
        QVERIFY(u.open(texto) && otra.open(texto));
        auto pid = otra.executeNative("SELECT pg_backend_pid()");
        QVERIFY(pid && pid->isOpen() && !pid->eof());
        sql.replace("$OTRA", pid->value(0).toString());
        u.errors().clear();
        u.executeNative(sql);
        QVERIFY2(!u.errors().isEmpty(), "the role could do it");
        otra.errors().clear();
        auto vive = otra.executeNative("SELECT 1");
        QVERIFY2(vive && vive->isOpen() && otra.errors().isEmpty(), "the other query session was ended or stopped");
    }

    // Functions that load code or hand out pointers are refused to a typed query on either
    // backend: SQLite's full-text tokenizer gives a library's address with one argument and, with
    // two, installs a pointer the statement supplies (PostgreSQL has neither function).
    // clang-format off
    void funcionesDeCodigoNoSeLlaman_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("tokenizer's address") << "SELECT fts3_tokenizer('simple')";
        QTest::newRow("tokenizer installed") << "SELECT fts3_tokenizer('tv', X'4141414141414141')";
        QTest::newRow("extension loaded") << "SELECT load_extension('/nada/libnada.so')";
    }
    // clang-format on
    void funcionesDeCodigoNoSeLlaman() {
        QFETCH(QString, sql);
        tv::db::Connection& c = tv::session().gDB->gCnn();
        c.errors().clear();
        tv::SoloLectura guardia(c, 30);
        QVERIFY2(guardia.activa(), qPrintable(guardia.error()));
        tv::db::Connection& u = guardia.conexion();
        u.errors().clear();
        auto rs = u.executeSingle(sql, {}, false);
        QVERIFY2(!u.errors().isEmpty(), "the function ran");
        u.errors().clear();
    }

    // A typed query stays within its bounds, on either backend: a function over a long text takes
    // time in proportion to it (a REPLACE that doubles four million characters ends well inside
    // its limit), one that cannot end in time stops at it (a LIKE that goes back at every
    // character), and no value passes the length the query may make (SQLite; the server keeps a
    // bound of its own). Afterwards the program's own statements make longer values again.
    // clang-format off
    void consultaDentroDeSusLimites_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<QString>("resultado");   // empty: refused
        QTest::addColumn<QString>("error");       // part of the message; "tiempo": the time limit passed
        QTest::addColumn<bool>("soloSqlite");
        QTest::newRow("replace over a long text")
            << "SELECT LEN(REPLACE(REPLICATE(REPLICATE('0', 1000), 4000), '0', '00'))" << 5 << "8000000" << "" << false;
        QTest::newRow("like that goes back at every character")
            << "SELECT CASE WHEN REPLICATE(REPLICATE('a', 1000), 4000) LIKE '%' + REPLICATE('a', 2000) + 'b' THEN 1 ELSE 0 END"
            << 1 << "" << "tiempo" << false;
        QTest::newRow("instr of a needle that nearly matches everywhere")
            << "SELECT INSTR(REPLICATE(REPLICATE('a', 1000), 8000), REPLICATE(REPLICATE('a', 1000), 4000) + 'b')"
            << 5 << "0" << "" << true;
        QTest::newRow("glob") << "SELECT CASE WHEN 'ab' GLOB '*b' THEN 1 ELSE 0 END" << 5 << "" << "no se puede usar" << true;
        QTest::newRow("replicate past the length")
            << "SELECT LEN(REPLICATE(REPLICATE('0', 1200), 1000000))" << 20 << "" << "pasaría de 16 MB" << true;
        QTest::newRow("replace past the length")
            << "SELECT LEN(REPLACE(REPLICATE(REPLICATE('0', 1000), 9000), '0', '00'))" << 20 << "" << "pasaría de 16 MB" << true;
        QTest::newRow("the engine's own function past the length")
            << "SELECT LEN(REPLICATE('0', 1000) + REPLICATE(REPLICATE('0', 1000), 17000))" << 20 << "" << "pasaría de 16 MB" << true;
    }
    // clang-format on
    void consultaDentroDeSusLimites() {
        QFETCH(QString, sql);
        QFETCH(int, segundos);
        QFETCH(QString, resultado);
        QFETCH(QString, error);
        QFETCH(bool, soloSqlite);
        if (soloSqlite && pg()) QSKIP("the length a SQLite session may make; the server keeps its own");
        tv::db::Connection& c = tv::session().gDB->gCnn();
        c.errors().clear();
        {
            tv::SoloLectura guardia(c, segundos);
            QVERIFY2(guardia.activa(), qPrintable(guardia.error()));
            tv::db::Connection& u = guardia.conexion();
            u.errors().clear();
            auto rs = u.executeSingle(sql);
            const QList<tv::db::Error> errores = tv::erroresDeConsulta(u.errors());
            u.errors().clear();
            if (resultado.isEmpty()) {
                QVERIFY2(!errores.isEmpty(), "the query ran to its end");
                if (error == "tiempo") QVERIFY(guardia.vencida());
                else QVERIFY2(errores.first().description.contains(error), qPrintable(errores.first().description));
            } else {
                QVERIFY2(errores.isEmpty() && rs && rs->isOpen() && !rs->eof(),
                         qPrintable(errores.isEmpty() ? QString() : errores.first().description));
                QCOMPARE(rs->value(0).toString(), resultado);
                QVERIFY(!guardia.vencida());
            }
        }
        c.errors().clear();
        auto rs = c.execute("SELECT LEN(REPLICATE(REPLICATE('0', 1000), 17000))");
        QVERIFY2(rs && rs->isOpen() && !rs->eof(), qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
        QCOMPARE(rs->value(0).toInt(), 17000000);
    }

    // Stored secrets are read by no typed query nor saved view, on either backend; the other
    // columns of their tables still are. A statement the program itself ran with the same text
    // just before (kept prepared by the session) does not let the typed query past either.
    // clang-format off
    void clavesGuardadasNoSeLeen_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("leida");
        QTest::newRow("user's password hash") << "SELECT Password FROM TA_USUARIOS" << false;
        QTest::newRow("user's mail password") << "SELECT email_Password FROM TA_USUARIOS" << false;
        QTest::newRow("every column") << "SELECT * FROM TA_USUARIOS" << false;
        QTest::newRow("in a condition only") << "SELECT NOMBRE FROM TA_USUARIOS WHERE Password LIKE 'a%'" << false;
        QTest::newRow("through a derived table")
            << "SELECT x FROM (SELECT LOWER(EMAIL_PASSWORD) AS x FROM ta_usuarios) t" << false;
        QTest::newRow("name in brackets, any case") << "SELECT [password] FROM [ta_usuarios]" << false;
        QTest::newRow("ordinary columns") << "SELECT NOMBRE, NombreCompleto, Email, eMail_Server FROM TA_USUARIOS" << true;
        QTest::newRow("counting rows") << "SELECT COUNT(*) FROM TA_USUARIOS" << true;
    }
    // clang-format on
    void clavesGuardadasNoSeLeen() {
        QFETCH(QString, sql);
        QFETCH(bool, leida);
        QVERIFY(company.exec("DELETE FROM TA_USUARIOS"));
        QVERIFY(company.exec("INSERT INTO TA_USUARIOS (NOMBRE, Password, email_Password, Email) "
                             "VALUES ('ANA', 'hash-de-ana', 'cifrada-de-ana', 'ana@x.com')"));
        tv::db::Connection& c = tv::session().gDB->gCnn();
        QVERIFY(c.execute(sql)); // the program's own login reads it all
        c.errors().clear();
        {
            tv::SoloLectura guardia(c, 30);
            QVERIFY2(guardia.activa(), qPrintable(guardia.error()));
            tv::db::Connection& u = guardia.conexion();
            u.errors().clear();
            auto rs = u.executeSingle(sql);
            const QList<tv::db::Error> errores = tv::erroresDeConsulta(u.errors());
            u.errors().clear();
            if (leida) {
                QVERIFY2(errores.isEmpty() && rs && rs->isOpen() && !rs->eof(),
                         qPrintable(errores.isEmpty() ? QString() : errores.first().description));
            } else {
                QVERIFY2(!errores.isEmpty(), "the secret was read");
                QCOMPARE(errores.first().nativeError, tv::db::nativeerr::PermissionDenied);
                QCOMPARE(errores.first().description, tv::mensajeDatoReservado());
            }
        }
        // Afterwards the program reads them again.
        auto rs = c.execute("SELECT Password FROM TA_USUARIOS");
        QVERIFY(rs && rs->isOpen() && !rs->eof());
        QCOMPARE(rs->value(0).toString().trimmed(), QString("hash-de-ana"));
    }

    // The settings rows holding secrets (the mail login's, the second database's and the statistics
    // server's passwords, the product information service's key) are read by no typed query nor saved view, on either backend, however
    // the key is written; every other row still is, and the program's own reads see them all.
    // clang-format off
    void ajustesSecretosNoSeLeen_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("filas");      // the rows read, "a;b"
        QTest::addColumn<bool>("rechazable");    // may be refused instead, as a read of secrets
        QTest::newRow("every row") << "SELECT VALOR FROM TA_CONFIGURACION ORDER BY VALOR" << "smtp.ejemplo.com;stats.ejemplo.com" << false;
        QTest::newRow("by key") << "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'email_password'" << "" << false;
        QTest::newRow("in a condition only") << "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE VALOR LIKE 'secreto%'" << "0" << false;
        QTest::newRow("counting rows") << "SELECT COUNT(*) FROM TA_CONFIGURACION" << "2" << false;
        QTest::newRow("owner, brackets, alias, any case")
            << "SELECT c.CLAVE FROM [dbo].[ta_configuracion] c WHERE c.VALOR LIKE '%ejemplo%' ORDER BY c.CLAVE"
            << "email_server;grServer" << false;
        QTest::newRow("through a derived table")
            << "SELECT MAX(x) FROM (SELECT UPPER(VALOR) AS x FROM TA_CONFIGURACION) t" << "STATS.EJEMPLO.COM" << false;
        QTest::newRow("through a common table expression")
            << "WITH a AS (SELECT VALOR FROM TA_CONFIGURACION) SELECT COUNT(*) FROM a" << "2" << false;
        QTest::newRow("the database's own table, named with its schema")
            << "SELECT VALOR FROM main.TA_CONFIGURACION WHERE VALOR LIKE 'secreto%'" << "" << true;
        QTest::newRow("a saved view") << "SELECT VALOR FROM TV_VISTA_AJUSTES ORDER BY VALOR"
                                      << "smtp.ejemplo.com;stats.ejemplo.com" << true;
    }
    // clang-format on
    void ajustesSecretosNoSeLeen() {
        QFETCH(QString, sql);
        QFETCH(QString, filas);
        QFETCH(bool, rechazable);
        if (pg() && sql.contains("main.")) QSKIP("SQLite's own name of the database's schema");
        QVERIFY(company.exec("DELETE FROM TA_CONFIGURACION"));
        for (const char* fila : {"'email_password', 'secreto-1'", "'SAT_Password', 'secreto-2'", "'grpass', 'secreto-3'",
                                 "'GRPASS1 ', 'secreto-4'", "' Email_Password', 'secreto-5'", "'ws_productinfo_api_key', 'secreto-6'",
                                 "'email_server', 'smtp.ejemplo.com'",
                                 "'grServer', 'stats.ejemplo.com'"})
            QVERIFY(company.exec(QString("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES (") + fila + ", 'DATOS')"));
        tv::db::Connection& c = tv::session().gDB->gCnn();
        c.errors().clear();
        c.exec("DROP VIEW TV_VISTA_AJUSTES");
        c.errors().clear();
        QVERIFY(company.exec("CREATE VIEW TV_VISTA_AJUSTES AS SELECT CLAVE, VALOR FROM TA_CONFIGURACION"));
        // saved views are read with the rights of who reads them
        if (pg()) {
            c.executeNative("ALTER VIEW \"TV_VISTA_AJUSTES\" SET (security_invoker = true)");
            QVERIFY2(c.errors().isEmpty(), qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
        }
        {
            tv::SoloLectura guardia(c, 30);
            QVERIFY2(guardia.activa(), qPrintable(guardia.error()));
            tv::db::Connection& u = guardia.conexion();
            u.errors().clear();
            auto rs = u.executeSingle(sql);
            const QList<tv::db::Error> errores = tv::erroresDeConsulta(u.errors());
            u.errors().clear();
            if (!errores.isEmpty()) {
                QVERIFY2(rechazable, qPrintable(errores.first().description));
                QCOMPARE(errores.first().description, tv::mensajeDatoReservado());
            } else {
                QVERIFY(rs && rs->isOpen());
                QStringList leidas;
                for (; !rs->eof(); rs->moveNext()) leidas << rs->value(0).toString().trimmed();
                QCOMPARE(leidas.join(';'), filas);
            }
        }
        // Afterwards the program reads them all again, on the same connection.
        auto rs = c.execute("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'SAT_Password'");
        QVERIFY(rs && rs->isOpen() && !rs->eof());
        QCOMPARE(rs->value(0).toString(), QString("secreto-2"));
        auto todas = c.execute("SELECT COUNT(*) FROM TA_CONFIGURACION");
        QVERIFY(todas && todas->isOpen() && !todas->eof());
        QCOMPARE(todas->value(0).toInt(), 8);
        QVERIFY(company.exec("DROP VIEW TV_VISTA_AJUSTES"));
    }

    // A role of an earlier version, or one given more by hand, is mended at the next start: the
    // schema's catch-up takes back what it may not do or read.
    void rolAnteriorSeEnmiendaAlIniciar() {
        if (!pg()) QSKIP("the server's rights: PostgreSQL only");
        tv::db::Connection& c = tv::session().gDB->gCnn();
        const QString rol = tv::db::dialect::detail::quoteNativeName(tv::db::queryRoleName(c));
        for (const QString& sql : {"GRANT SELECT ON \"TA_USUARIOS\" TO " + rol,
                                   QString("GRANT EXECUTE ON FUNCTION pg_advisory_lock(bigint) TO PUBLIC"),
                                   QString("DROP POLICY tv_sin_claves ON \"TA_CONFIGURACION\""),
                                   QString("UPDATE tv_interno.rol_consulta SET derechos = 0")}) {
            c.errors().clear();
            c.executeNative(sql);
            QVERIFY2(c.errors().isEmpty(), qPrintable(sql));
        }
        QVERIFY(!tv::db::queryRoleCurrent(c));
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        QVERIFY(tv::db::queryRoleCurrent(c));
        tv::db::Connection u;
        QVERIFY(u.open(tv::db::queryRoleConnectionText(c)));
        for (const char* sql : {"SELECT \"PASSWORD\" FROM \"TA_USUARIOS\"", "SELECT pg_advisory_lock(1)"}) {
            u.errors().clear();
            u.executeNative(sql);
            QVERIFY2(!u.errors().isEmpty(), sql);
        }
        QVERIFY(company.exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('grpass', 'secreto')"));
        auto rs = u.executeNative("SELECT count(*) FROM \"TA_CONFIGURACION\" WHERE upper(\"CLAVE\") = 'GRPASS'");
        QVERIFY(rs && rs->isOpen() && !rs->eof());
        QCOMPARE(rs->value(0).toInt(), 0);
    }

    // Each way a role falls behind is seen on its own by the start's check, and mended.
    void rolAnteriorSeVeCadaFalta() {
        if (!pg()) QSKIP("the server's rights: PostgreSQL only");
        tv::db::Connection& c = tv::session().gDB->gCnn();
        const QString rol = tv::db::dialect::detail::quoteNativeName(tv::db::queryRoleName(c));
        for (const QString& sql : {"GRANT SELECT ON \"TA_USUARIOS\" TO " + rol, "REVOKE SELECT ON \"TA_USUARIOS\" FROM " + rol,
                                   QString("DROP POLICY tv_sin_claves ON \"TA_CONFIGURACION\""),
                                   QString("ALTER TABLE \"TA_CONFIGURACION\" DISABLE ROW LEVEL SECURITY"),
                                   QString("UPDATE tv_interno.rol_consulta SET derechos = 0")}) {
            QVERIFY(tv::db::queryRoleCurrent(c));
            c.errors().clear();
            c.executeNative(sql);
            QVERIFY2(c.errors().isEmpty(), qPrintable(sql));
            QVERIFY2(!tv::db::queryRoleCurrent(c), qPrintable(sql));
            QString error;
            QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
            QVERIFY2(tv::db::queryRoleCurrent(c), qPrintable(sql));
        }
    }

    // A company whose login is an ordinary role (as the README sets one up) cannot take the
    // server's functions from all; its superuser does it once for the login, and from then on the
    // query role reaches no other session while the login keeps the locks the article save takes.
    void loginOrdinarioRecibeLasFuncionesDelSuperusuario() {
        if (!pg()) QSKIP("the server's rights: PostgreSQL only");
        const QString login = "tv_login_ordinario", base = "tv_base_login_ordinario";
        tvtest::pgAdmin("DROP DATABASE IF EXISTS " + base);
        tvtest::pgAdmin("DROP ROLE IF EXISTS tv_consulta_" + base);
        tvtest::pgAdmin("DROP ROLE IF EXISTS " + login);
        QString error;
        QVERIFY2(tvtest::pgAdmin("CREATE ROLE " + login + " LOGIN CREATEROLE", &error), qPrintable(error));
        QVERIFY2(tvtest::pgAdmin("CREATE DATABASE " + base + " OWNER " + login, &error), qPrintable(error));
        const QString servidor =
            QString("pg:%1:%2").arg(tvtest::pgHost().isEmpty() ? QString("localhost") : tvtest::pgHost()).arg(tvtest::pgPort());
        using tv::db::conntext::item;
        const QString comun = item("Provider", "SQLOLEDB") + item("Data Source", servidor) + item("Initial Catalog", base);
        tv::db::Connection propia, su;
        QVERIFY(propia.open(comun + item("User ID", login)));
        QVERIFY2(tv::db::ensureSuiteSchema(propia, &error), qPrintable(error));
        QVERIFY(!tv::db::serverFunctionsForLogin(propia, login, &error)); // not a superuser
        QVERIFY(su.open(comun + item("User ID", tvtest::pgUser())));
        QVERIFY2(tv::db::serverFunctionsForLogin(su, login, &error), qPrintable(error));
        const QString texto = tv::db::queryRoleConnectionText(propia, &error);
        QVERIFY2(!texto.isEmpty(), qPrintable(error));
        tv::db::Connection u, otra;
        QVERIFY(u.open(texto) && otra.open(texto));
        auto pid = otra.executeNative("SELECT pg_backend_pid()");
        QVERIFY(pid && pid->isOpen() && !pid->eof());
        for (const QString& sql : {"SELECT pg_terminate_backend(" + pid->value(0).toString() + ")",
                                   QString("SELECT pg_advisory_lock(1)"), QString("SELECT lo_create(0)")}) {
            u.errors().clear();
            u.executeNative(sql);
            QVERIFY2(!u.errors().isEmpty(), qPrintable(sql));
        }
        QVERIFY(propia.beginTrans());
        propia.errors().clear();
        propia.executeNative("SELECT pg_advisory_xact_lock(hashtext('V_MA_ARTICULOS ALTA'))");
        QVERIFY2(propia.errors().isEmpty(), "the login lost its own lock");
        propia.rollbackTrans();
        u.close();
        otra.close();
        propia.close();
        su.close();
        tvtest::pgAdmin("DROP DATABASE IF EXISTS " + base);
        tvtest::pgAdmin("DROP ROLE IF EXISTS tv_consulta_" + base);
        tvtest::pgAdmin("DROP ROLE IF EXISTS " + login);
    }
};

TV_DB_TEST(TestRolConsulta)
#include "tst_rolconsulta.moc"
