#include "support/tvtest.h"
#include "support/testdb.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/db/recordset.h"
#include "platform/db/errors.h"
#include "data/schema.h"

using tv::db::Connection;
namespace proc = tv::db::procedures;

// Calls of the suite's procedures, through a batch ("EXEC name args") and through a command with
// named parameters, on the backend of this pass.
class TestProcedures : public QObject {
    Q_OBJECT
    tvtest::TestDatabase m_db;
    Connection m_c;

    QStringList column(std::unique_ptr<tv::db::Recordset> rs, const char* name) {
        QStringList out;
        if (!rs || !rs->isOpen()) {
            out << QStringLiteral("<error: %1>").arg(m_c.errors().isEmpty() ? QString() : m_c.errors().first().description);
            return out;
        }
        for (; !rs->eof(); rs->moveNext()) out << rs->value(name).toString().trimmed();
        return out;
    }

private slots:
    void initTestCase() {
        m_c.createDatabase = true;
        QVERIFY(m_c.open(m_db.connectionText()));
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(m_c, &error), qPrintable(error));
        QVERIFY(m_c.exec(
            "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES ('Saludo', 'G', 'Hola O''Brien', 'aux')"));
        QVERIFY(proc::define("CREATE PROCEDURE dbo.[tst_Rango] (@Desde int, @Hasta int = 3, @Texto varchar(10) = 'x')\n"
                             "AS BEGIN SET NOCOUNT ON; SELECT CLAVE FROM TA_CONFIGURACION\n"
                             "WHERE @Desde <= @Hasta AND VALOR LIKE '%' + @Texto + '%' END"));
    }

    // A source of definitions is read when a procedure is first looked up, once, and before any
    // definition made after it was given: the later one wins, as if the source had been read then.
    void sourceReadOnFirstUse() {
        int lecturas = 0;
        proc::setSource([&] {
            ++lecturas;
            QVERIFY(proc::define("CREATE PROC tst_DeLaFuente AS SELECT 1"));
            QVERIFY(proc::define("CREATE PROC tst_Redefinido AS SELECT 1"));
        });
        QCOMPARE(lecturas, 0);
        QVERIFY(proc::define("CREATE PROC tst_Redefinido AS SELECT 2"));
        QCOMPARE(lecturas, 1);
        QVERIFY(proc::find("tst_DeLaFuente"));
        QCOMPARE(proc::find("tst_Redefinido")->body, QString("SELECT 2"));
        QVERIFY(proc::find("tst_Rango"));
        QCOMPARE(lecturas, 1);
    }
    // A statement calling one of the source's functions (by its owner's name, as SQL Server asks)
    // reads the source first; one naming no owner leaves it unread.
    void functionOfTheSourceExpanded() {
        int lecturas = 0;
        proc::setSource([&] {
            ++lecturas;
            QVERIFY(proc::define("CREATE FUNCTION dbo.tst_FnFuente (@a int) RETURNS int AS BEGIN RETURN @a * 2 END"));
        });
        QCOMPARE(proc::expandFunctions("SELECT a FROM T WHERE b = 1"), QString("SELECT a FROM T WHERE b = 1"));
        QCOMPARE(lecturas, 0);
        QCOMPARE(proc::expandFunctions("SELECT DBO.tst_FnFuente(3)"), QString("SELECT ((3) * 2)"));
        QCOMPARE(lecturas, 1);
    }

    // clang-format off
    void definitions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("no procedure") << "CREATE TABLE T (a int)" << false;
        QTest::newRow("no AS") << "CREATE PROCEDURE p @a int SELECT 1" << false;
        QTest::newRow("empty body") << "CREATE PROC p AS" << false;
        QTest::newRow("short form, no parameters") << "CREATE PROC p AS SELECT 1" << true;
        QTest::newRow("function of one expression")
            << "CREATE FUNCTION dbo.f (@a int) RETURNS int AS BEGIN RETURN @a + 1 END" << true;
        QTest::newRow("function without RETURN") << "CREATE FUNCTION f (@a int) RETURNS int AS BEGIN SELECT 1 END" << false;
    }
    // clang-format on
    void definitions() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(proc::define(text), ok);
    }

    // Positional and named arguments, defaults, and the DEFAULT word, as the server reads them.
    // clang-format off
    void batchCalls_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("claves");
        QTest::newRow("suite procedure, literal with an apostrophe")
            << "EXEC sp1_getCfg 'Saludo'" << QStringList{"Saludo"};
        QTest::newRow("any case, trailing semicolon") << "exec SP1_GETCFG 'saludo  ';" << QStringList{"Saludo"};
        QTest::newRow("unknown key: no row") << "EXECUTE sp1_getCfg 'NoExiste'" << QStringList{};
        QTest::newRow("defaults fill the rest") << "EXEC tst_Rango 1" << QStringList{};
        QTest::newRow("named out of order") << "EXEC tst_Rango @Texto = 'O''Brien', @Desde = 1" << QStringList{"Saludo"};
        QTest::newRow("DEFAULT word") << "EXEC tst_Rango 1, DEFAULT, 'Hola'" << QStringList{"Saludo"};
        QTest::newRow("condition fails") << "EXEC tst_Rango 5, 4, 'Hola'" << QStringList{};
    }
    // clang-format on
    void batchCalls() {
        QFETCH(QString, sql);
        QFETCH(QStringList, claves);
        const bool suite = sql.contains("getCfg", Qt::CaseInsensitive);
        QCOMPARE(column(m_c.execute(sql), suite ? "Valor" : "CLAVE").size(), claves.size());
        if (suite && !claves.isEmpty()) QCOMPARE(column(m_c.execute(sql), "Valor"), QStringList{"Hola O'Brien"});
        else if (!claves.isEmpty()) QCOMPARE(column(m_c.execute(sql), "CLAVE"), claves);
    }

    void commandWithNamedParameters() {
        auto rs = m_c.executeProcedure("sp1_getCfg", {{"@Campo", QStringLiteral("Saludo")}});
        QVERIFY(rs && rs->isOpen());
        QCOMPARE(rs->value("Valor").toString(), QString("Hola O'Brien"));
        QCOMPARE(rs->value("ValorAux").toString(), QString("aux"));
        // A value is bound, never spliced into the text.
        QCOMPARE(column(m_c.executeProcedure("tst_Rango", {{"Desde", 1}, {"Texto", "' OR 1=1 --"}}), "CLAVE"), QStringList{});
        QCOMPARE(column(m_c.executeProcedure("tst_Rango", {{"Desde", 1}, {"Texto", "O'Brien"}}), "CLAVE"), QStringList{"Saludo"});
    }

    // A scalar function's calls run its expression, with each argument's text for its parameter,
    // wherever the statement calls it; the suite's date function is one of them.
    // clang-format off
    void functionCalls_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("valor");
        QTest::newRow("owner and brackets") << "SELECT dbo.[tst_Doble](3) AS v" << "6";
        QTest::newRow("nested, any case") << "SELECT TST_DOBLE(tst_doble(1) + 1) AS v" << "6";
        QTest::newRow("in a condition") << "SELECT CLAVE AS v FROM TA_CONFIGURACION WHERE tst_Doble(2) = 4" << "Saludo";
        QTest::newRow("inside a literal: text") << "SELECT 'tst_Doble(3)' AS v" << "tst_Doble(3)";
    }
    // clang-format on
    void functionCalls() {
        QFETCH(QString, sql);
        QFETCH(QString, valor);
        QVERIFY(proc::define("CREATE FUNCTION dbo.tst_Doble (@X int) RETURNS int AS BEGIN RETURN @X * 2 END"));
        QCOMPARE(column(m_c.execute(sql), "v"), QStringList{valor});
    }

    // The suite's date function: a date and time compared by its day with a bound date.
    // clang-format off
    void soloFecha_data() {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<QStringList>("claves");
        QTest::newRow("evening of the day") << QDateTime(QDate(2024, 12, 1), QTime(18, 30)) << QStringList{"Saludo"};
        QTest::newRow("midnight") << QDateTime(QDate(2024, 12, 1), QTime(0, 0)) << QStringList{"Saludo"};
        QTest::newRow("next day") << QDateTime(QDate(2024, 12, 2), QTime(0, 0, 1)) << QStringList{};
    }
    // clang-format on
    void soloFecha() {
        QFETCH(QDateTime, momento);
        QFETCH(QStringList, claves);
        QCOMPARE(column(m_c.executeBound("SELECT CLAVE FROM TA_CONFIGURACION WHERE DBO.FN_SOLO_FECHA(?) = ?",
                                         {momento, QDateTime(QDate(2024, 12, 1), QTime(0, 0))}),
                        "CLAVE"),
                 claves);
    }

    void unknownProcedureIsTheServersError() {
        auto rs = m_c.executeProcedure("NoHay", {});
        QVERIFY(!rs->isOpen());
        QCOMPARE(m_c.errors().first().nativeError, tv::db::nativeerr::UnknownProcedure);
        QVERIFY(!m_c.exec("EXEC NoHay 1"));
    }
};
TV_DB_TEST(TestProcedures)

#include "tst_procedures.moc"
