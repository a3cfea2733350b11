// The session users' typed queries run on: what it may not do, on the pass's backend.
#include "config_fixture.h"
#include "common/scripts/consultasegura.h"
#include "data/rolconsulta.h"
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
};

TV_DB_TEST(TestRolConsulta)
#include "tst_rolconsulta.moc"
