/*
 * Checks how SQL Server style statements are turned into Oracle ones, and how a whole script is
 * cut up and run. The table-driven cases pair with a data slot of the same name plus _data, whose
 * rows Qt Test feeds to the slot one at a time. Single statements go through dicc, which returns
 * the new text and reports success through a flag. Scripts go through runScript, which hands its
 * pieces to the callbacks of a ScriptSink; here these record the calls instead of reaching a
 * server, so order and row counts can be compared.
 */
#include "support/tvtest.h"
#include "data/db_dll.h"
#include "data/oracle.h"

class TestOracle : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void rewriting_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("oracle");
        // A text that is just this word, in either case, is converted whole. Inside a longer text
        // the word needs a blank before it, so "LEN(X)" and "(LEN(A))" below come back unchanged.
        QTest::newRow("single word LEN") << "LEN" << "LENGTH";
        QTest::newRow("single word len") << "len" << "LENGTH";
        QTest::newRow("single word Len") << "Len" << "LENGTH";
        QTest::newRow("LEN( as one word") << "LEN(X)" << "LEN(X)";
        QTest::newRow("other single word") << "CLIENTES" << "CLIENTES";
        QTest::newRow("blank before LEN") << "SELECT LEN(A) FROM T" << "SELECT LENGTH(A) FROM T";
        QTest::newRow("blanks before the parenthesis") << "SELECT LEN    (A) FROM T" << "SELECT LENGTH(A) FROM T";
        QTest::newRow("LEN after a parenthesis stays") << "SELECT (LEN(A)) FROM T" << "SELECT (LEN(A)) FROM T";
        // Results are compared blank for blank. Taking out "TOP 10" leaves two blanks after
        // SELECT, and the limit joins the existing condition with AND, ahead of ORDER BY.
        QTest::newRow("row limit, the documented blanks")
            << "SELECT TOP 10 A FROM T WHERE X = 1 ORDER BY A"
            << "SELECT  A FROM T WHERE X = 1    AND ROWNUM <= 10  ORDER BY A";
        // With no condition to extend, the limit brings its own WHERE.
        QTest::newRow("row limit without WHERE")
            << "SELECT TOP 5 * FROM T" << "SELECT  * FROM T  WHERE ROWNUM <= 5  ";
        QTest::newRow("brackets, also inside literals")
            << "SELECT [A B] FROM T WHERE X='[1]'" << "SELECT \"A B\" FROM T WHERE X='\"1\"'";
        // Oracle treats empty text as NULL, so a comparison with '' would never hold there. The ''
        // in SET is an assignment and has to stay as it is.
        QTest::newRow("empty-text tests after WHERE only")
            << "UPDATE T SET A='' WHERE A = '' AND B=''" << "UPDATE T SET A='' WHERE A  IS NULL  AND B IS NULL ";
        // Both spellings end in one day-first mask: '2024-03-05' becomes 05/03/2024, the same day
        // that '05/03/2024' already names.
        QTest::newRow("date literals everywhere")
            << "SELECT * FROM T WHERE F >= '2024-03-05' AND G < '2024-03-05' OR H = '05/03/2024'"
            << "SELECT * FROM T WHERE F >= TO_DATE('05/03/2024','DD/MM/YYYY') AND G < "
               "TO_DATE('05/03/2024','DD/MM/YYYY') OR H = TO_DATE('05/03/2024','DD/MM/YYYY')";
        // A literal already inside TO_DATE must not be wrapped a second time.
        QTest::newRow("already converted stays single")
            << "SELECT * FROM T WHERE F = TO_DATE('05/03/2024','DD/MM/YYYY')"
            << "SELECT * FROM T WHERE F = TO_DATE('05/03/2024','DD/MM/YYYY')";
        QTest::newRow("non-date literal untouched") << "SELECT * FROM T WHERE C = '0001'"
                                                    << "SELECT * FROM T WHERE C = '0001'";
        QTest::newRow("convert with style 103")
            << "SELECT CONVERT(NVARCHAR,FECHA,103) FROM T" << "SELECT TO_CHAR(FECHA,'DD/MM/YYYY') FROM T";
        QTest::newRow("103 in another call stays") << "SELECT SUM(1103) FROM T" << "SELECT SUM(1103) FROM T";
        QTest::newRow("103 inside a TO_CHAR call changes")
            << "SELECT TO_CHAR(N1103) FROM T" << "SELECT TO_CHAR(N1'DD/MM/YYYY') FROM T";
        QTest::newRow("functions")
            << "SELECT Charindex('a',B), CONVERT(INT,C), SUBSTRING(D,1,2), ISNULL(E,0) FROM T"
            << "SELECT InStr('a',B), TO_NUMBER(C), SUBSTR(D,1,2), NVL(E,0) FROM T";
    }
    // clang-format on
    void rewriting() {
        QFETCH(QString, sql);
        QFETCH(QString, oracle);
        // Starts as false, so the check below passes only if dicc itself reports success.
        bool ok = false;
        QCOMPARE(tv::oracle::dicc(sql, &ok), oracle);
        QVERIFY(ok);
    }

    void rowLimitSplitsAtTheFirstTop() {
        // "top" inside LAPTOPS comes first: the split happens there.
        const QString r = tv::oracle::dicc("SELECT LAPTOPS.ID FROM LAPTOPS WHERE ID IN (SELECT TOP 1 ID FROM T)");
        QVERIFY(r.startsWith("SELECT LAP "));
        // LAPTOPS.ID falls apart as LAP, TOP and S.ID, and the text after TOP up to the next blank
        // is used as the count.
        QVERIFY(r.contains(" AND ROWNUM <= S.ID"));
        // GROUP BY with an ORDER BY after it moves behind the condition as one tail.
        QCOMPARE(tv::oracle::dicc("SELECT TOP 5 A, COUNT(*) FROM T GROUP BY A ORDER BY A").simplified(),
                 QString("SELECT A, COUNT(*) FROM T WHERE ROWNUM <= 5 GROUP BY A ORDER BY A"));
    }

    // clang-format off
    void malformedStatementsAreRefused_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("unpaired quote") << "SELECT * FROM T WHERE A = 'x";
        // The statement ends right after the 5, with no blank to close the count.
        QTest::newRow("top without count and blank") << "SELECT * FROM T top 5";
    }
    // clang-format on
    void malformedStatementsAreRefused() {
        QFETCH(QString, sql);
        // Starts as true, the reverse of rewriting(), so a refusal must be reported actively. The
        // returned text is ignored.
        bool ok = true;
        tv::oracle::dicc(sql, &ok);
        QVERIFY(!ok);
    }

    void onlyAnOracleConnectionIsRewritten() {
        // The object is never opened here: setting gConnString is enough to decide whether
        // ORACLE_Dicc rewrites.
        tv::DB_Dll db;
        db.gConnString = "PROVIDER=SQLOLEDB;Server=S;Database =D;";
        QCOMPARE(db.ORACLE_Dicc("SELECT TOP 1 LEN(A) FROM [T]"), QString("SELECT TOP 1 LEN(A) FROM [T]"));
        QCOMPARE(db.ORACLE_Dicc("LEN"), QString("LEN"));
        db.gConnString = "Provider=OraOLEDB.Oracle.1;Data Source=D;";
        QCOMPARE(db.ORACLE_Dicc("LEN"), QString("LENGTH"));
    }

    // An empty result means there is nothing left to send. SET NOCOUNT ON and a lone IF NOT EXISTS
    // condition vanish, while IF EXISTS is kept.
    void limpiaSentencia() {
        QString a = "set nocount on";
        QCOMPARE(tv::oracle::limpiaSentencia(a), QString());
        QString b = "IF NOT EXISTS (SELECT 1 FROM T)";
        QCOMPARE(tv::oracle::limpiaSentencia(b), QString());
        QString c = "IF EXISTS (SELECT 1 FROM T)";
        QCOMPARE(tv::oracle::limpiaSentencia(c), QString("IF EXISTS (SELECT 1 FROM T)"));
    }

    // clang-format off
    void scripts_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("calls");
        // The count starts at 5 in scripts() and each executed statement adds 2: 5 means nothing
        // ran, 7 one statement, 9 two.
        QTest::addColumn<long>("rows");
        QTest::newRow("lone SELECT runs nothing") << "SELECT * FROM T" << QStringList() << 5L;
        QTest::newRow("EXEC and DECLARE run nothing") << "DECLARE @A INT\r\nEXEC P" << QStringList() << 5L;
        // The transaction words go to their own callbacks and add no rows, so only the UPDATE
        // counts: 5 + 2 = 7.
        QTest::newRow("transaction")
            << "BEGIN TRANSACTION\r\nUPDATE T SET A=1\r\nCOMMIT TRANSACTION"
            << QStringList{"begin", "UPDATE T SET A=1", "commit"} << 7L;
        QTest::newRow("rollback") << "BEGIN TRANS\r\nDELETE FROM T\r\nROLLBACK TRANS"
                                  << QStringList{"begin", "DELETE FROM T", "rollback"} << 7L;
        // With a name after it, BEGIN TRANSACTION goes to execute as SET TRANSACTION and the begin
        // callback is not called.
        QTest::newRow("named transaction is sent as a statement")
            << "BEGIN TRANSACTION T1" << QStringList{"SET TRANSACTION T1"} << 7L;
        QTest::newRow("keyword inside a name splits")
            << "INSERT INTO T (LASTUPDATE ) VALUES (1)" << QStringList{"INSERT INTO T (LAST", "UPDATE ) VALUES (1)"}
            << 9L;
        QTest::newRow("IF NOT EXISTS loses its condition")
            << "IF NOT EXISTS (SELECT 1 FROM T WHERE A=1) INSERT INTO T VALUES (1)"
            << QStringList{"INSERT INTO T VALUES (1)"} << 7L;
        QTest::newRow("IF EXISTS is sent")
            << "IF EXISTS (SELECT 1 FROM T) DELETE FROM T"
            << QStringList{"IF EXISTS (SELECT 1 FROM T)", "DELETE FROM T"} << 9L;
        // SET NOCOUNT ON and the GO line are both dropped, which leaves two statements: 5 + 2 + 2
        // = 9.
        QTest::newRow("GO between batches")
            << "SET NOCOUNT ON\r\nUPDATE T SET A=1\r\nGO\r\nUPDATE T SET B=2"
            << QStringList{"UPDATE T SET A=1", "UPDATE T SET B=2"} << 9L;
        QTest::newRow("GO at the very end stays")
            << "UPDATE T SET A=1\r\nGO" << QStringList{"UPDATE T SET A=1 \nGO"} << 7L;
        // Pieces of a script get the same rewriting as single statements before they reach
        // execute.
        QTest::newRow("statements are rewritten")
            << "UPDATE T SET A=ISNULL(B,0) WHERE C = ''" << QStringList{"UPDATE T SET A=NVL(B,0) WHERE C  IS NULL "}
            << 7L;
    }
    // clang-format on
    void scripts() {
        QFETCH(QString, script);
        QFETCH(QStringList, calls);
        QFETCH(long, rows);
        QStringList seen;
        tv::oracle::ScriptSink sink;
        // All four callbacks write to the same list, so the comparison also proves their order
        // relative to each other.
        sink.begin = [&] {
            seen << "begin";
            return true;
        };
        sink.commit = [&] {
            seen << "commit";
            return true;
        };
        sink.rollback = [&] {
            seen << "rollback";
            return true;
        };
        sink.execute = [&](const QString& sql, long* n) {
            seen << sql;
            *n += 2;
            return true;
        };
        // A start other than zero shows that runScript adds to the caller's count instead of
        // resetting it.
        long affected = 5;
        QString text = script;
        QVERIFY(tv::oracle::runScript(text, affected, sink));
        QCOMPARE(seen, calls);
        QCOMPARE(affected, rows);
        // runScript consumes the text it is given, hence the copy above. Where no call is
        // expected, what remains of the text is not checked.
        if (!calls.isEmpty()) QVERIFY(text.isEmpty());
    }

    void failingStatementStopsTheScript() {
        QStringList seen;
        tv::oracle::ScriptSink sink;
        // The other callbacks stay unset because this script holds no transaction words.
        sink.execute = [&](const QString& sql, long*) {
            seen << sql;
            return !sql.startsWith("DELETE");
        };
        long rows = 0;
        QString text = "UPDATE T SET A=1\r\nDELETE FROM T\r\nINSERT INTO T VALUES (1)";
        QVERIFY(!tv::oracle::runScript(text, rows, sink));
        QCOMPARE(seen, (QStringList{"UPDATE T SET A=1", "DELETE FROM T"}));
        // The failing statement stays at the head of the remaining text, so a caller can tell
        // where the script stopped. The UPDATE before it is already gone, and the INSERT was never
        // sent.
        QVERIFY(text.startsWith("DELETE FROM T"));
    }
};
TV_TEST(TestOracle)
#include "tst_oracle.moc"
