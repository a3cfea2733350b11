// Restricted views on a real database: a user who is not an administrator reads the narrowed
// rows of the views however the statement spells the table, and the marker reaches the table.
#include "support/testdb.h"
#include "support/tvtest.h"
#include "platform/msgbox.h"
#include "data/db_dll.h"
#include "data/session.h"

using tv::DB_Dll;

class TestRestringidas : public QObject {
    Q_OBJECT
    std::unique_ptr<tvtest::TestDatabase> m_db;
    std::unique_ptr<DB_Dll> db;

    void run(const QString& sql) {
        QVERIFY2(db->gCnn().exec(sql),
                 qPrintable(sql + ": " + (db->gCnn().errors().isEmpty() ? QString() : db->gCnn().errors().first().description)));
    }
    int count(QString sql) {
        tv::db::Recordset rs;
        db->AbrirRecordset(sql, rs);
        return rs.isOpen() && !rs.eof() ? rs.value(0).toInt() : -1;
    }

private slots:
    void initTestCase() {
        tv::installSession();
        tv::msgbox::scriptAnswers({});
        m_db = std::make_unique<tvtest::TestDatabase>();
        db = std::make_unique<DB_Dll>();
        db->gServidor = m_db->server();
        db->gDBName = m_db->name();
        db->gUsuario = m_db->user();
        db->gUserPassWord = m_db->password();
        db->OpenServerADODB(false, 3, "", false, false);
        QVERIFY(db->gOpenFlag);
        // Three rows in each table; the views show the two of business unit A.
        for (const char* t : {"MA_CUENTAS", "V_TA_CAJAS"}) {
            run(QString("CREATE TABLE %1 (CODIGO varchar(10) NOT NULL PRIMARY KEY, UNegocio varchar(4) NULL)").arg(t));
            run(QString("INSERT INTO %1 (CODIGO, UNegocio) VALUES ('1', 'A')").arg(t));
            run(QString("INSERT INTO %1 (CODIGO, UNegocio) VALUES ('2', 'A')").arg(t));
            run(QString("INSERT INTO %1 (CODIGO, UNegocio) VALUES ('3', 'B')").arg(t));
            run(QString("CREATE VIEW SS_%1 AS SELECT * FROM %1 WHERE UNegocio = 'A'").arg(t));
        }
        run("CREATE VIEW V_MIAS AS SELECT CODIGO FROM V_TA_CAJAS");
    }
    void cleanupTestCase() {
        tv::msgbox::stopScripting();
        db.reset();
        tv::installSession();
        m_db.reset();
    }
    void init() {
        tv::session().gConfidencialidad = true;
        db->gEsAdmin = false;
    }

    // clang-format off
    void everySpellingReadsTheView_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows");
        QTest::newRow("at the end") << "SELECT COUNT(*) FROM MA_CUENTAS" << 2;
        QTest::newRow("lower case, where") << "select count(*) from ma_cuentas where 1=1" << 2;
        QTest::newRow("brackets") << "SELECT COUNT(*) FROM [MA_CUENTAS]" << 2;
        QTest::newRow("owner") << "SELECT COUNT(*) FROM dbo.MA_CUENTAS" << 2;
        QTest::newRow("owner in brackets") << "SELECT COUNT(*) FROM [dbo].[v_ta_cajas]" << 2;
        QTest::newRow("line breaks and tabs") << "SELECT COUNT(*)\r\nFROM\tMA_CUENTAS\r\n" << 2;
        QTest::newRow("in parentheses") << "SELECT COUNT(*) FROM (SELECT * FROM V_TA_CAJAS) X" << 2;
        QTest::newRow("comma list, qualified columns")
            << "SELECT COUNT(*) FROM MA_CUENTAS,V_TA_CAJAS WHERE MA_CUENTAS.CODIGO=V_TA_CAJAS.CODIGO" << 2;
        QTest::newRow("in a sub-query of the condition")
            << "SELECT COUNT(*) FROM V_MIAS WHERE CODIGO IN (SELECT CODIGO FROM MA_CUENTAS)" << 2;
        QTest::newRow("marked: the table") << "SELECT COUNT(*) FROM @Admin_MA_CUENTAS" << 3;
        QTest::newRow("marked in brackets") << "SELECT COUNT(*) FROM [@ADMIN_V_TA_CAJAS]" << 3;
        QTest::newRow("marked, the other name still narrowed")
            << "SELECT COUNT(*) FROM @Admin_V_TA_CAJAS C JOIN V_TA_CAJAS D ON C.CODIGO = D.CODIGO" << 2;
    }
    // clang-format on
    void everySpellingReadsTheView() {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        QCOMPARE(count(sql), rows);
        db->gEsAdmin = true;
        QCOMPARE(count(sql), 3); // an administrator reads the tables
    }

    // The look-ups go through the same substitution.
    // clang-format off
    void lookUpsReadTheView_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("visible");   // the row of unit B
        QTest::newRow("plain") << "MA_CUENTAS" << false;
        QTest::newRow("owner, brackets") << "[dbo].[MA_CUENTAS]" << false;
        QTest::newRow("other table, owner") << "dbo.V_TA_CAJAS" << false;
        QTest::newRow("marked") << "@Admin_MA_CUENTAS" << true;
    }
    // clang-format on
    void lookUpsReadTheView() {
        QFETCH(QString, table);
        QFETCH(bool, visible);
        QCOMPARE(db->ExisteEnTabla(table, "3"), visible);
        QCOMPARE(db->DatosTabla(table, "3", "UNegocio").toString(), visible ? QString("B") : QString());
        QCOMPARE(db->DatosTabla(table, "1", "UNegocio").toString(), QString("A"));
    }

    // A script that rebuilds an object gets the views; the keywords count as words of the
    // statement only (a column whose name holds DELETE does not stop the substitution).
    // clang-format off
    void rebuildScriptsGetTheViews_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("rows");
        QTest::newRow("plain") << "SELECT CODIGO FROM V_TA_CAJAS" << 2;
        QTest::newRow("a column named like a keyword") << "SELECT CODIGO AS DELETED FROM V_TA_CAJAS" << 2;
        QTest::newRow("marked") << "SELECT CODIGO FROM @Admin_V_TA_CAJAS" << 3;
    }
    // clang-format on
    void rebuildScriptsGetTheViews() {
        QFETCH(QString, body);
        QFETCH(int, rows);
        QString sql = "DROP VIEW V_MIAS\nGO\nCREATE VIEW V_MIAS AS " + body;
        QVERIFY2(db->EjecutaConsultaSQL(sql), qPrintable(sql));
        db->gEsAdmin = true;
        QCOMPARE(count("SELECT COUNT(*) FROM V_MIAS"), rows);
        // An ordinary statement only loses its marker.
        db->gEsAdmin = false;
        QVERIFY(db->EjecutaConsultaSQL("UPDATE V_TA_CAJAS SET UNegocio = UNegocio WHERE CODIGO = '3'"));
        long n = 0;
        QString update = "UPDATE V_TA_CAJAS SET UNegocio = 'B' WHERE CODIGO = '3'";
        QVERIFY(db->EjecutaConsultaSQL(update, n));
        QCOMPARE(n, 1L);
    }
};
TV_DB_TEST(TestRestringidas)
#include "tst_restringidas.moc"
