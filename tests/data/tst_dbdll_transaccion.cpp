// Inside a transaction the data-access object never opens the main connection again: the new
// session would not carry the transaction, and the statements meant for it would commit one by
// one. The transaction fails with its connection; once it is rolled back, the next statement
// reconnects as always.
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "support/testdb.h"
#include "support/tvtest.h"
#include <functional>

using Lectura = std::function<void(tv::DB_Dll&)>;
Q_DECLARE_METATYPE(Lectura)

class TstSinReconexionEnTransaccion : public QObject {
    Q_OBJECT
    std::unique_ptr<tvtest::TestDatabase> base;
    std::unique_ptr<tv::DB_Dll> db;

    tv::db::Connection& cn() { return db->gCnn(); }
    int filas() {
        tv::db::Recordset rs;
        db->AbrirRecordset(QString("SELECT COUNT(*) AS n FROM T"), rs);
        return rs.isOpen() ? rs.value("n").toInt() : -1;
    }

private slots:
    void initTestCase() {
        tv::installSession();
        base = std::make_unique<tvtest::TestDatabase>();
        db = std::make_unique<tv::DB_Dll>();
        db->OpenServerADODB(false, 3, base->connectionText(), false, false);
        QVERIFY(db->gOpenFlag);
        QVERIFY(cn().exec("CREATE TABLE T (a INT)"));
    }
    void cleanupTestCase() {
        tv::msgbox::stopScripting();
        db.reset();
        base.reset();
    }
    void init() {
        if (cn().transactionLevel() > 0) cn().rollbackTrans();
        if (!cn().isOpen() || cn().lost()) QVERIFY(db->ReintentaConectar());
        QVERIFY(cn().exec("DELETE FROM T"));
        tv::msgbox::scriptAnswers({});
        tv::msgbox::clearShown();
    }

    void noSeReabreConUnaTransaccionAbierta() {
        QVERIFY(cn().beginTrans());
        QVERIFY(cn().exec("INSERT INTO T VALUES (1)"));
        QVERIFY(!db->ReintentaConectar());
        QVERIFY(!cn().open(base->connectionText()));
        QCOMPARE(cn().transactionLevel(), 1);
        QVERIFY(cn().exec("INSERT INTO T VALUES (2)"));
        QVERIFY(cn().rollbackTrans());
        QCOMPARE(filas(), 0);
        // Once it is over the connection opens again.
        QVERIFY(db->ReintentaConectar());
        QCOMPARE(filas(), 0);
    }

    // The session is killed inside a transaction; a read through each door of the data-access
    // object fails without reopening it (and without a box: the transaction's owner tells).
    // clang-format off
    void lecturaTrasPerderLaConexion_data() {
        QTest::addColumn<Lectura>("lectura");
        QTest::newRow("AbrirRecordset") << Lectura([](tv::DB_Dll& d) {
            tv::db::Recordset rs;
            d.AbrirRecordset(QString("SELECT a FROM T"), rs);
            QVERIFY(!rs.isOpen());
        });
        QTest::newRow("EjecutaConsultaSQL") << Lectura([](tv::DB_Dll& d) { QVERIFY(!d.EjecutaConsultaSQL("SELECT a FROM T")); });
        QTest::newRow("DatosTabla") << Lectura([](tv::DB_Dll& d) { d.DatosTabla("T", "1", "a", "a", 3); });
        QTest::newRow("ExisteEnTabla") << Lectura([](tv::DB_Dll& d) { QVERIFY(!d.ExisteEnTabla("T", "1", "a", nullptr, 3)); });
        QTest::newRow("BuscaMaximo") << Lectura([](tv::DB_Dll& d) { QVERIFY(!d.BuscaMaximo("T", "a").isValid()); });
        QTest::newRow("AsegurarConexion") << Lectura([](tv::DB_Dll& d) { d.AsegurarConexion(); });
    }
    // clang-format on
    void lecturaTrasPerderLaConexion() {
        QFETCH(Lectura, lectura);
        if (tvtest::backend() != tv::db::Backend::PostgreSQL) QSKIP("a SQLite file has no session to kill");
        auto pid = cn().execute("SELECT pg_backend_pid()");
        QVERIFY(pid && pid->isOpen());
        const int backend = pid->value(0).toInt();
        QVERIFY(cn().beginTrans());
        QVERIFY(cn().exec("INSERT INTO T VALUES (1)"));
        QVERIFY(tvtest::pgAdmin(QString("SELECT pg_terminate_backend(%1, 10000)").arg(backend)));

        lectura(*db);
        QVERIFY(tv::msgbox::shown().isEmpty());
        QCOMPARE(cn().transactionLevel(), 1);
        // The transaction's next write fails too: it never runs on its own.
        QVERIFY(!cn().exec("INSERT INTO T VALUES (2)"));
        QCOMPARE(cn().errors().first().nativeError, tv::db::nativeerr::LostConnection);
        QVERIFY(cn().lost());
        cn().rollbackTrans();
        QCOMPARE(cn().transactionLevel(), 0);

        // Outside the transaction the next statement reconnects by itself, and nothing was written.
        QCOMPARE(filas(), 0);
        QVERIFY(tv::msgbox::shown().isEmpty());
    }

    // A begin that finds the connection lost opens it again first: no transaction was open yet.
    void iniciarTransaccionReconecta() {
        if (tvtest::backend() != tv::db::Backend::PostgreSQL) QSKIP("a SQLite file has no session to kill");
        auto pid = cn().execute("SELECT pg_backend_pid()");
        QVERIFY(pid && pid->isOpen());
        QVERIFY(tvtest::pgAdmin(QString("SELECT pg_terminate_backend(%1, 10000)").arg(pid->value(0).toInt())));
        QVERIFY(db->IniciarTransaccion());
        QVERIFY(cn().exec("INSERT INTO T VALUES (3)"));
        QVERIFY(cn().commitTrans());
        QCOMPARE(filas(), 1);
        QVERIFY(tv::msgbox::shown().isEmpty());
    }
};
TV_DB_TEST(TstSinReconexionEnTransaccion)

#include "tst_dbdll_transaccion.moc"
