// The SQL Server text the program writes, run on SQLite and on PostgreSQL through the
// connection: each construct must give the rows SQL Server gives.
#include "support/tvtest.h"
#include "support/testdb.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"

using namespace tv::db;

namespace {

// Turns one field value into the text the expected rows are written in, so that both backends are
// compared in a single form. The field's declared type is looked at before the variant's own type:
// a money or decimal value is printed as a number whatever C++ type carries it. Texts pass through
// unchanged, blanks included, because leading blanks are part of the codes under test.
QString cellText(const QVariant& v, int adType) {
    // Null is settled first, since the conversions below would turn it into 0 or an empty text and
    // a NULL could then pass for a real value.
    if (tv::isNullValue(v) || !v.isValid()) return QStringLiteral("NULL");
    // Fifteen significant digits in 'g' form drop trailing zeros: a money of 100.5000 reads as
    // 100.5 and 51.00 as 51. A row that checks the number of decimals therefore has to convert to
    // text in its SQL, as the CONVERT(NVARCHAR, SALDO) row does to get 100.50.
    if (adType == adtype::Currency || adType == adtype::Numeric || adType == adtype::Decimal || adType == adtype::Double ||
        adType == adtype::Single)
        return QString::number(v.toDouble(), 'g', 15);
    switch (v.typeId()) {
    // Midnight is written out as 00:00:00 and milliseconds are left out, so expected dates carry
    // seconds and no fraction.
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    // A bit column may arrive as a bool; writing 1 or 0 gives the same text as when it arrives as
    // an integer.
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: break;
    }
    // Texts and byte arrays also report that they can become a double, so they are excluded by
    // type. Without that, the code '   1' would be printed as 1 and a name as 0.
    if (v.canConvert<double>() && v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Rows as "a|b;c|d".
QString rowsText(Recordset* rs) {
    // Reads the recordset from its current row to the end and leaves it there, so a second call on
    // the same object gives an empty text. A caller that needs the rows again must run the query
    // again.
    QStringList rows;
    // A failed query gets its own mark. An empty text already stands for a query that ran and
    // returned no rows, as TOP 0 does.
    if (!rs || !rs->isOpen()) return QStringLiteral("<closed>");
    while (!rs->eof()) {
        QStringList cells;
        // The field's type goes along with the value because cellText chooses the numeric form by
        // it.
        for (int i = 0; i < rs->fieldCount(); ++i) cells << cellText(rs->value(i), rs->field(i).type());
        rows << cells.join(u'|');
        // The loop ends only through this step: eof() is not reached without moving.
        rs->moveNext();
    }
    // Rows are joined, not ended, by the semicolon. A result whose last row holds one empty text
    // therefore ends in a semicolon, as the NULLIF row expects for its fourth customer.
    return rows.join(u';');
}

// Gives the first error for the failure messages. An empty list is checked before first(), which
// must not be called on one; the result is then an empty text.
QString firstErrorDialect(const Connection& cn) { return cn.errors().isEmpty() ? QString() : cn.errors().first().description; }

} // namespace

// Runs SQL Server text through one open connection and compares the rows it gives. The constructs
// come from a data table; the other slots check what needs more than rows, such as error codes,
// column names, row counts and query plans. The connection and its database are shared by the
// slots, which Qt Test runs in the order they are declared, so the TV_CLI and TV_SUC rows must
// read the same after each slot as before it. Tables that stay behind need names of their own.
class TestDialect : public QObject {
    Q_OBJECT
    std::unique_ptr<tvtest::TestDatabase> db;
    // Declared after db on purpose of order: members are destroyed in reverse, so the connection
    // goes before the database it points to.
    Connection cn;

private slots:
    // Qt Test calls this once before the other slots, and a failed check here stops them from
    // running. Everything below relies on the open connection and on the rows inserted here.
    void initTestCase() {
        db = std::make_unique<tvtest::TestDatabase>();
        QVERIFY2(cn.open(db->connectionText()), qPrintable(firstErrorDialect(cn)));
        // The separators vary on purpose of coverage: GO lines after the tables, a lone CR between
        // the inserts. TV_CLI also has a comma after its last column, which SQL Server accepts,
        // and an identity column that is not the primary key. Codes sort '   1', '   2', '10',
        // 'A1'. The NULLs (CALLE and SALDO of A1, DESCUENTO of '   2', ALTA of '10'), the trailing
        // blank in 'Belgrano ' and the lower-case 'a1' in TV_SUC are each used by expected rows,
        // so changing a value here changes results far below.
        const char* fixture =
            "CREATE TABLE TV_CLI (\r\n"
            "    ID int IDENTITY(1,1) NOT NULL,\r\n"
            "    CODIGO varchar(10) NOT NULL PRIMARY KEY,\r\n"
            "    NOMBRE varchar(40) NULL,\r\n"
            "    CALLE varchar(30) NULL,\r\n"
            "    TELEFONO varchar(20) NULL,\r\n"
            "    SALDO money NULL,\r\n"
            "    DESCUENTO decimal(9,2) NULL,\r\n"
            "    ALTA datetime NULL,\r\n"
            "    ACTIVO bit NOT NULL DEFAULT 1,\r\n"
            "    ORDEN int NULL,\r\n"
            ")\r\nGO\r\n"
            "CREATE TABLE TV_SUC (CODIGO varchar(10) NOT NULL, SUCURSAL varchar(4) NOT NULL, NOMBRE varchar(30) NULL, "
            "CONSTRAINT PK_TV_SUC PRIMARY KEY CLUSTERED (CODIGO, SUCURSAL))\r\nGO\r\n"
            "CREATE TABLE TV_LOG (ID int IDENTITY(1,1) PRIMARY KEY, TEXTO varchar(20) NULL)\r\nGO\r\n"
            "CREATE TABLE TV_CFG (CLAVE varchar(30) NOT NULL, VALOR varchar(50) NULL)\r\nGO\r\n"
            "INSERT INTO TV_CLI (CODIGO, NOMBRE, CALLE, TELEFONO, SALDO, DESCUENTO, ALTA, ACTIVO, ORDEN) VALUES "
            "('   1', N'JOSÉ PÉREZ', 'Mitre', '4555-1234', 100.5, 1.5, '2024-05-01 10:30:00', 1, 3)\r"
            "INSERT INTO TV_CLI (CODIGO, NOMBRE, CALLE, TELEFONO, SALDO, DESCUENTO, ALTA, ACTIVO, ORDEN) VALUES "
            "('   2', 'O''Brien', 'Belgrano ', '(011) 4444-5555', 0, NULL, '2024-05-01', 1, 1)\r"
            "INSERT INTO TV_CLI (CODIGO, NOMBRE, CALLE, TELEFONO, SALDO, DESCUENTO, ALTA, ACTIVO, ORDEN) VALUES "
            "('A1', 'ana álvarez', NULL, 'sin datos', NULL, 2, '2023-12-31 23:59:59', 0, 2)\r"
            "INSERT INTO TV_CLI (CODIGO, NOMBRE, CALLE, TELEFONO, SALDO, DESCUENTO, ALTA, ACTIVO, ORDEN) VALUES "
            "('10', N'Ñandú SA', 'Rivadavia', '12345', 50, 0, NULL, 1, 4)\r"
            "INSERT INTO TV_SUC (CODIGO, SUCURSAL, NOMBRE) VALUES ('   1', '   1', 'Casa central'), "
            "('   1', '   2', N'Depósito'), ('a1', '   1', 'Local')\r";
        // The whole script goes in one call, so splitting it into batches and statements is part
        // of what is tested. The accents in the source are UTF-8 bytes and have to be decoded as
        // such.
        QVERIFY2(cn.exec(QString::fromUtf8(fixture)), qPrintable(firstErrorDialect(cn)));
    }
    void cleanupTestCase() {
        // The connection is closed before the object that supplied its connection text is
        // destroyed.
        cn.close();
        db.reset();
    }

    // setup: batches run first, in order (separated by "@@" lines); sql: the query whose rows
    // are compared with rows ("a|b;c|d", NULL for null, empty for no rows).
    // clang-format off
    void constructs_data() {
        // The three column names and their type must match the QFETCH lines in constructs(). The
        // text $DB in setup or sql is replaced there by the current database's name. Row titles
        // matter too: constructs() recognises one of them to allow a failing batch. The tables a
        // setup creates are not dropped, so each needs a name no other row uses.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");

        // table hints, owners, brackets
        QTest::newRow("with(nolock)") << "" << "SELECT CODIGO FROM TV_CLI with(nolock) WHERE ORDEN = 1" << "   2";
        QTest::newRow("WITH (NOLOCK)") << "" << "SELECT COUNT(*) FROM TV_CLI WITH (NOLOCK)" << "4";
        // Without the word WITH the hint looks like an argument list after the table name, yet it
        // has to vanish in the same way. Three of the four customers are active.
        QTest::newRow("(nolock) after the table") << "" << "SELECT COUNT(*) FROM TV_CLI (nolock) WHERE ACTIVO = 1" << "3";
        // Each joined table carries its own hint. The branch condition sits in ON, so the left
        // join first keeps the four customers, and WHERE then leaves the only one with a branch '
        // 2'.
        QTest::newRow("WITH(NOLOCK) on an alias, WITH(NOEXPAND)")
            << "" << "SELECT A.CODIGO FROM TV_CLI A WITH(NOLOCK)  LEFT JOIN TV_SUC S WITH(NOEXPAND) ON A.CODIGO = S.CODIGO "
                     "AND (S.SUCURSAL = '   2') WHERE S.NOMBRE IS NOT NULL" << "   1";
        // PK_X is no index of the fixture, so the statement can work only if the hint goes as a
        // whole, nested parentheses included. ORDEN values 3, 2 and 4 pass the test, hence 3.
        QTest::newRow("with (nolock, index(...))") << "" << "SELECT COUNT(*) FROM TV_CLI with (nolock, index(PK_X)) WHERE ORDEN > 1" << "3";
        QTest::newRow("[dbo].[name] and [column]") << "" << "SELECT [NOMBRE] FROM [dbo].[TV_CLI] WHERE [CODIGO] = 'A1'" << "ana álvarez";
        // The owner has to go from the column's qualifier as well as from the table after FROM, or
        // the two would no longer name the same thing.
        QTest::newRow("dbo.name") << "" << "SELECT NOMBRE FROM dbo.TV_CLI WHERE dbo.TV_CLI.CODIGO = '10'" << "Ñandú SA";
        QTest::newRow("names in any case") << "" << "select nombre from tv_cli where codigo = '10'" << "Ñandú SA";

        // TOP
        QTest::newRow("TOP n") << "" << "SELECT TOP 2 CODIGO FROM TV_CLI ORDER BY ORDEN" << "   2;A1";
        QTest::newRow("TOP (n)") << "" << "SELECT TOP (1) CODIGO FROM TV_CLI ORDER BY CODIGO DESC" << "A1";
        // The star also checks the column order, and the comparison finds 'Local' from 'local'.
        QTest::newRow("TOP 1 with two blanks") << "" << "SELECT TOP 1  * FROM TV_SUC with(nolock)  WHERE LTRIM(RTRIM(NOMBRE)) ='local'"
                                              << "a1|   1|Local";
        QTest::newRow("TOP 100 PERCENT") << "" << "SELECT     TOP 100 PERCENT CODIGO FROM TV_CLI ORDER BY CODIGO"
                                         << "   1;   2;10;A1";
        // No rows is expected, which rowsText tells apart from a query that failed to open.
        QTest::newRow("TOP 0") << "" << "SELECT TOP 0 * FROM TV_CLI" << "";
        // Both limits must stay inside their own parentheses. The inner one picks '   1' as the
        // page to skip; the outer one takes the next two codes, '   2' and '10'.
        QTest::newRow("TOP inside NOT IN (paging)")
            << "" << "SELECT A.CODIGO FROM (SELECT TOP 2 *  FROM TV_CLI WHERE CODIGO NOT IN (SELECT TOP 1 CODIGO FROM TV_CLI  "
                     "ORDER BY CODIGO) ORDER BY CODIGO) A" << "   2;10";
        // The inner limit is applied per customer. '   1' has branches '   1' and '   2', and
        // descending order takes '   2'; A1 finds the branch stored under 'a1'; the two customers
        // with no branch give NULL and not a lost row.
        QTest::newRow("TOP in a correlated subquery")
            << "" << "SELECT CODIGO, (SELECT     TOP 1 SUCURSAL FROM TV_SUC s  Where s.CODIGO = c.CODIGO ORDER BY SUCURSAL DESC) "
                     "AS [relative] FROM TV_CLI c WHERE CODIGO <> '' ORDER BY CODIGO" << "   1|   2;   2|NULL;10|NULL;A1|   1";

        // functions
        QTest::newRow("ISNULL") << "" << "SELECT ISNULL(CALLE, 'sin calle'), ISNULL(SALDO, 0) FROM TV_CLI WHERE CODIGO = 'a1'" << "sin calle|0";
        // The customer without a date does not count: a comparison with NULL is not true, which
        // leaves 3 of 4.
        QTest::newRow("GETDATE()") << "" << "SELECT COUNT(*) FROM TV_CLI WHERE ALTA < GETDATE()" << "3";
        QTest::newRow("select getDate()") << "" << "select  YEAR(getDate()) - YEAR(GETDATE()) as fecha" << "0";
        // 'Belgrano ' is stored with nine characters and counts 8, while '   2' counts 4 because
        // its blanks are at the front.
        QTest::newRow("LEN ignores trailing blanks") << "" << "SELECT LEN(CALLE), LEN(CODIGO) FROM TV_CLI WHERE CODIGO = '   2'" << "8|4";
        QTest::newRow("LEN(LTRIM(RTRIM()))") << "" << "SELECT CODIGO FROM TV_CLI WHERE LEN(LTRIM(RTRIM(CODIGO))) = 1 ORDER BY CODIGO" << "   1;   2";
        // Positions count from 1 in characters, not bytes: the surname starts at 6 although the
        // accented letter before it takes two bytes in UTF-8. A text that is not found gives 0.
        QTest::newRow("CHARINDEX ignores case") << "" << "SELECT CHARINDEX('pérez', NOMBRE), CHARINDEX('x', NOMBRE) FROM TV_CLI WHERE CODIGO = '   1'" << "6|0";
        // 'V' is found in the lower-case 'Rivadavia' of customer 10, and A1 enters through its
        // NULL street. The third argument is the position where the search starts.
        QTest::newRow("CHARINDEX(c, col, 1) > 0")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE (CALLE IS NULL OR CALLE ='' OR CHARINDEX('V',CALLE,1)>0) ORDER BY CODIGO" << "10;A1";
        QTest::newRow("SUBSTRING") << "" << "SELECT SUBSTRING(NOMBRE, 1, 4) FROM TV_CLI WHERE substring(ltrim(CODIGO),1,1) = '1' ORDER BY CODIGO" << "JOSÉ;Ñand";
        QTest::newRow("left(code, 1)") << "" << "SELECT CODIGO FROM TV_CLI where (left(CODIGO,1) = ' ' or left(CODIGO,1) = 'a') ORDER BY CODIGO" << "   1;   2;A1";
        // Works from the inside out: '(011) 4444-5555' loses the hyphen, then the blank, then the
        // opening parenthesis. The closing one is not asked for and stays.
        QTest::newRow("REPLACE nested")
            << "" << "SELECT REPLACE(REPLACE(REPLACE(TELEFONO,'-',''),' ',''),'(','') FROM TV_CLI WHERE CODIGO = '   2'" << "011)44445555";
        // The searched and the inserted texts hold characters that mean something in a regular
        // expression. In a pattern-based replace the parenthesis would open a group, and & or a
        // backslash before 011 could stand for matched text; the expected row needs them as plain
        // characters.
        QTest::newRow("REPLACE with pattern characters")
            << "" << "SELECT REPLACE(REPLACE(TELEFONO, '(', '[&\\'), ') ', '.*') FROM TV_CLI WHERE CODIGO = '   2'" << "[&\\011.*4444-5555";
        QTest::newRow("REPLACE ignores case") << "" << "SELECT REPLACE(NOMBRE, 'sa', 'S.A.') FROM TV_CLI WHERE CODIGO = '10'" << "Ñandú S.A.";
        // Matching goes on after the end of a match. In 'abAbabx' the first three characters
        // become a dot and the remaining 'babx' holds no further 'aba'; 'aaaa' is two pairs, not
        // three overlapping ones.
        QTest::newRow("REPLACE left to right, no overlap") << "" << "SELECT REPLACE('abAbabx', 'ABA', '.'), REPLACE('aaaa', 'AA', 'b')" << ".babx|bb";
        // The inserted text is not searched again, otherwise replacing 0 by 00 would not end. Each
        // of the three zeros becomes two, the last one after an accented capital whose byte length
        // differs from its character length.
        QTest::newRow("REPLACE to a longer text, every match") << "" << "SELECT REPLACE('0a0Á0', '0', '00'), REPLACE('sin', 'x', 'y')" << "00a00Á00|sin";
        // 'aaaab' has the run 'aaa' before the real match, so a search that gave up after a
        // partial match would miss position 3. Results count from the start of the text even when
        // the search begins later: the first 'a' from position 3 is at 4, and no 'na' starts at 6.
        QTest::newRow("CHARINDEX after a near match") << "" << "SELECT CHARINDEX('AAB', 'aaaab'), CHARINDEX('a', 'banana', 3), CHARINDEX('na', 'banana', 6)" << "3|4|0";
        QTest::newRow("LTRIM(RTRIM()) = value") << "" << "SELECT CODIGO FROM TV_CLI WHERE LTRIM(RTRIM(CODIGO)) = '1'" << "   1";
        // SQLite's own upper() changes ASCII letters only, so the accented Á shows whether the
        // connection supplies something more.
        QTest::newRow("UPPER of accented letters") << "" << "SELECT UPPER(NOMBRE) FROM TV_CLI WHERE CODIGO = 'A1'" << "ANA ÁLVAREZ";
        QTest::newRow("UPPER(col) LIKE") << "" << "SELECT CODIGO FROM TV_CLI WHERE UPPER(NOMBRE) LIKE '%ÁLV%'" << "A1";
        QTest::newRow("CONVERT(NVARCHAR, date, 103)") << "" << "SELECT CONVERT(NVARCHAR, ALTA, 103) FROM TV_CLI WHERE CODIGO = '   1'" << "01/05/2024";
        // Style 111 writes year/month/day, so sorting the text sorts by date. '   1' and '   2'
        // share a day once the time is gone, and the second sort key places them.
        QTest::newRow("CONVERT(NVARCHAR,[date],111) ordering")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE ALTA IS NOT NULL ORDER BY CONVERT(NVARCHAR,[ALTA],111) DESC, CODIGO"
            << "   1;   2;A1";
        // The alias equals the column's name, and the brackets appear around both.
        QTest::newRow("convert(nvarchar,[date],103) as [date]")
            << "" << "SELECT convert(nvarchar,[ALTA],103) as [ALTA] FROM TV_CLI WHERE CODIGO = 'A1'" << "31/12/2023";
        QTest::newRow("CONVERT(NVARCHAR, number) LIKE") << "" << "SELECT CODIGO FROM TV_CLI WHERE CONVERT(NVARCHAR, ORDEN) LIKE '%3%'" << "   1";
        // The sign must add: the converted value is a number although it came from a text, so
        // '121' would be wrong.
        QTest::newRow("CONVERT(INT, text) + 1 adds") << "" << "SELECT CONVERT(INT, '12') + 1" << "13";
        QTest::newRow("CONVERT(decimal(p,s), money)") << "" << "SELECT CONVERT(decimal(14,2),[SALDO]) AS [SALDO] FROM TV_CLI WHERE CODIGO = '   1'" << "100.5";
        QTest::newRow("CAST(x AS decimal(p,s))") << "" << "SELECT ISNULL(CAST(DESCUENTO AS decimal(15,2)),0) AS Stock FROM TV_CLI WHERE CODIGO = '   2'" << "0";
        QTest::newRow("DATALENGTH in CASE WHEN")
            << "" << "SELECT CASE WHEN DATALENGTH(NOMBRE) > 8000 THEN NULL ELSE NOMBRE END AS NOMBRE FROM TV_CLI WHERE CODIGO = '10'" << "Ñandú SA";
        // A street gives ' - ' plus the trimmed name. For A1 the NULL passes through the
        // concatenation and ISNULL turns it into an empty text, which is what follows the last
        // semicolon.
        QTest::newRow("NULLIF") << "" << "SELECT ISNULL(' - ' + NULLIF(LTRIM(RTRIM(CALLE)), ''), '') FROM TV_CLI ORDER BY CODIGO"
                                << " - Mitre; - Belgrano; - Rivadavia;";
        QTest::newRow("REPLICATE") << "" << "SELECT REPLICATE('0', 3) + '7'" << "0007";
        QTest::newRow("YEAR/MONTH/DAY") << "" << "SELECT YEAR(ALTA), MONTH(ALTA), DAY(ALTA) FROM TV_CLI WHERE CODIGO = '   1'" << "2024|5|1";
        QTest::newRow("DATEDIFF(day)") << "" << "SELECT DATEDIFF(day, '2024-04-01', ALTA) FROM TV_CLI WHERE CODIGO = '   2'" << "30";
        QTest::newRow("DATEADD(day)") << "" << "SELECT CONVERT(NVARCHAR, DATEADD(day, 1, ALTA), 103) FROM TV_CLI WHERE CODIGO = 'A1'" << "01/01/2024";
        // 100.5 * 7.5 / 100 is 7.5375, rounded to 7.54.
        QTest::newRow("ROUND") << "" << "SELECT ROUND(SALDO * 7.5 / 100, 2) FROM TV_CLI WHERE CODIGO = '   1'" << "7.54";
        // The NULL balance is skipped by SUM (100.5 + 0 + 50) and the NULL street by COUNT(CALLE),
        // which gives 3 where COUNT(*) would give 4.
        QTest::newRow("MAX, MIN, SUM, COUNT")
            << "" << "SELECT MAX(CODIGO) AS MAYOR, MIN(CODIGO) AS MENOR, SUM(SALDO), COUNT(CALLE) FROM TV_CLI" << "A1|   1|150.5|3";
        // The one inactive customer forms a group of its own, which HAVING removes.
        QTest::newRow("GROUP BY ... HAVING") << "" << "SELECT ACTIVO, COUNT(*) FROM TV_CLI GROUP BY ACTIVO HAVING COUNT(*) > 1" << "1|3";
        // '   1' has two branches and appears once. ORDER BY 1 names the first output column, not
        // a constant.
        QTest::newRow("DISTINCT LTRIM(RTRIM())") << "" << "SELECT DISTINCT LTRIM(RTRIM(CODIGO)) AS CUENTA FROM TV_SUC ORDER BY 1" << "1;a1";
        QTest::newRow("COUNT over a derived table")
            << "" << "SELECT COUNT(*) AS TotalRegistros FROM (SELECT CODIGO FROM TV_CLI WHERE ACTIVO = 1) AS TvConteo" << "3";
        QTest::newRow("UNION of constant rows")
            << "" << "SELECT '   1' as Sucursal,'Casa' as Descripcion  UNION SELECT '   2' as Sucursal,'Depósito' as Descripcion ORDER BY Sucursal"
            << "   1|Casa;   2|Depósito";
        // The collation name follows each side of the join, after extra blanks, and must not be
        // read as part of a column name.
        QTest::newRow("COLLATE Latin1_General_CI_AI")
            << "" << "Select S.NOMBRE from TV_CLI C inner join TV_SUC S on C.CODIGO  COLLATE Latin1_General_CI_AI = S.CODIGO  "
                     "COLLATE Latin1_General_CI_AI where C.NOMBRE = 'ANA ÁLVAREZ'" << "Local";
        QTest::newRow("SYSTEM_USER compared with a text column") << "" << "SELECT COUNT(*) FROM TV_CLI WHERE NOMBRE <> SYSTEM_USER" << "4";
        QTest::newRow("CURRENT_USER is the login, as the other user functions")
            << "" << "SELECT CASE WHEN CURRENT_USER = SYSTEM_USER AND CURRENT_USER = SUSER_SNAME() THEN 'igual' ELSE 'distinto' END, "
                     "(SELECT COUNT(*) FROM TV_CLI WHERE NOMBRE <> CURRENT_USER)" << "igual|4";

        // a value written by the user is placed once: "%1" or "%2" in it is text, not a place for
        // what the rewriter adds after it
        QTest::newRow("CONVERT to a cut text keeps %2 of the value") << "" << "SELECT CONVERT(VARCHAR(10), 'A%2B')" << "A%2B";
        // The text has six characters. If a placeholder in it were filled while the cast is put
        // together, its length would no longer be 6.
        QTest::newRow("CONVERT to a decimal keeps %1%2%3 of the value")
            << "" << "SELECT CONVERT(decimal(10,2), LEN('%1%2%3')), CAST(LEN('%1%2%3') AS decimal(10,2))" << "6|6";
        // Here the percent signs are in column names, which pass through table creation, an insert
        // without a column list and a select.
        QTest::newRow("a column named with %1 and %2 in a created table")
            << "CREATE TABLE TV_PCT ([Descuento %1] varchar(10) NULL, [Recargo %2] varchar(3) NULL)\n@@\nINSERT INTO TV_PCT VALUES ('5', 'x')"
            << "SELECT [Descuento %1], [Recargo %2] FROM TV_PCT" << "5|x";
        // The correlation and the IN list both compare 'a1' in TV_SUC with 'A1' in TV_CLI, so A1
        // is found twice over ignoring case.
        QTest::newRow("EXISTS and IN (SELECT)")
            << "" << "SELECT CODIGO FROM TV_CLI C WHERE EXISTS (SELECT 1 FROM TV_SUC S WHERE S.CODIGO = C.CODIGO) AND CODIGO IN "
                     "(SELECT CODIGO FROM TV_SUC WHERE SUCURSAL = '   1') ORDER BY CODIGO" << "   1;A1";

        // + between texts, literals
        QTest::newRow("text + text columns") << "" << "SELECT CALLE + TELEFONO FROM TV_CLI WHERE CODIGO = '10'" << "Rivadavia12345";
        QTest::newRow("col + literal + col") << "" << "SELECT CODIGO + '-' + NOMBRE AS Id FROM TV_CLI WHERE CODIGO = 'A1'" << "A1-ana álvarez";
        // The null must reach the result. A concatenation that treats NULL as empty, as
        // PostgreSQL's concat() does, would give 'x' here.
        QTest::newRow("NULL + text is NULL") << "" << "SELECT CALLE + 'x' FROM TV_CLI WHERE CODIGO = 'A1'" << "NULL";
        // The same sign stays an addition when the columns are numeric: 50 + 1 and 4 + 4.
        QTest::newRow("number + number adds") << "" << "SELECT SALDO + 1, ORDEN + ORDEN FROM TV_CLI WHERE CODIGO = '10'" << "51|8";
        QTest::newRow("LIKE '%' + text + '%'") << "" << "SELECT CODIGO FROM TV_CLI WHERE NOMBRE LIKE '%' + 'pérez' + '%'" << "   1";
        // SQLite and PostgreSQL take a row limit at the end of the statement, so it has to follow
        // the last piece of the concatenated pattern and not land inside it.
        QTest::newRow("TOP with LIKE '%' + text + '%' last") << "" << "SELECT TOP 1 CODIGO FROM TV_CLI WHERE NOMBRE LIKE '%' + 'pérez' + '%'" << "   1";
        QTest::newRow("N'' literal") << "" << "SELECT CODIGO FROM TV_CLI WHERE NOMBRE = N'Ñandú SA'" << "10";
        QTest::newRow("= N'' empty text") << "" << "SELECT CODIGO FROM TV_CLI WHERE ISNULL(CALLE, '') = N''" << "A1";
        QTest::newRow("O'Brien literal") << "" << "SELECT NOMBRE FROM TV_CLI WHERE NOMBRE = 'O''Brien'" << "O'Brien";
        // Inside quotes nothing is rewritten, although the text holds an owner in brackets, a
        // hint, TOP, a plus, a function and the comment sign. Only the plus between the two
        // literals is an operator.
        QTest::newRow("literal keeps brackets and keywords")
            << "" << "SELECT '[dbo].x with(nolock) TOP 5 + GETDATE()' + ' -- not a comment'"
            << "[dbo].x with(nolock) TOP 5 + GETDATE() -- not a comment";

        // text comparison as on the suite's server
        QTest::newRow("= ignores case of accented capitals") << "" << "SELECT CODIGO FROM TV_CLI WHERE NOMBRE = 'josé pérez'" << "   1";
        // Case is ignored but accents are not, so the unaccented spelling finds nothing. The
        // COLLATE rows further down check the opposite rule when it is asked for.
        QTest::newRow("= does not ignore accents") << "" << "SELECT CODIGO FROM TV_CLI WHERE NOMBRE = 'jose perez'" << "";
        QTest::newRow("LIKE ignores case of accented capitals") << "" << "SELECT CODIGO FROM TV_CLI WHERE NOMBRE LIKE 'josé%'" << "   1";
        QTest::newRow("LIKE does not ignore accents") << "" << "SELECT CODIGO FROM TV_CLI WHERE NOMBRE LIKE 'jose%'" << "";
        QTest::newRow("NOT LIKE") << "" << "SELECT CODIGO FROM TV_CLI WHERE NOMBRE NOT LIKE '%a%' ORDER BY CODIGO" << "   1;   2";
        // The underscore takes exactly one character, so at least two are needed; A1 has them.
        QTest::newRow("LIKE 'x_%'") << "" << "SELECT CODIGO FROM TV_CLI WHERE CODIGO LIKE 'a_%'" << "A1";
        // Only 'sin datos' has a letter. IS NOT NULL is not what removes it, as no telephone in
        // the fixture is NULL.
        QTest::newRow("LIKE with a [set]")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' ORDER BY CODIGO"
            << "   1;   2;10";
        QTest::newRow("LIKE with a [^set]") << "" << "SELECT CODIGO FROM TV_CLI WHERE CODIGO LIKE '[^ ]%' ORDER BY CODIGO" << "10;A1";
        // A reversed range holds no character: it matches nothing, never an error.
        QTest::newRow("LIKE with a reversed range") << "" << "SELECT CODIGO FROM TV_CLI WHERE NOMBRE LIKE '[z-a]%'" << "";
        // The reversed part adds no character, but the 'o' after it still counts and finds O'Brien
        // ignoring case.
        QTest::newRow("LIKE with a reversed range and a member")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE NOMBRE LIKE '[z-ao]%' ORDER BY CODIGO" << "   2";
        // A set that holds nothing makes LIKE false for each name, so NOT LIKE is true for the
        // four customers.
        QTest::newRow("NOT LIKE with a reversed range")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE NOMBRE NOT LIKE '%[9-0]%' ORDER BY CODIGO" << "   1;   2;10;A1";
        // The negation of an empty set is any one character, so the pattern means two characters
        // ending in 1. '   1' has four characters and '10' ends in 0.
        QTest::newRow("LIKE with a negated reversed range")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE CODIGO LIKE '[^z-a]1' ORDER BY CODIGO" << "A1";
        // In C++ the doubled backslash is one, so the set holds a parenthesis, a backslash and a
        // caret. The caret is not first and therefore does not negate; the telephone starting with
        // a parenthesis matches.
        QTest::newRow("LIKE with regular-expression signs in a set")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE TELEFONO LIKE '[(\\^]%' ORDER BY CODIGO" << "   2";
        QTest::newRow("= ignores trailing blanks of the column") << "" << "SELECT CODIGO FROM TV_CLI WHERE CALLE = 'BELGRANO'" << "   2";
        QTest::newRow("= ignores trailing blanks of the value") << "" << "SELECT CODIGO FROM TV_CLI WHERE CODIGO = 'a1   '" << "A1";
        // Trailing blanks are ignored in a comparison, leading ones are not: '1' is a different
        // code from '   1'.
        QTest::newRow("leading blanks count") << "" << "SELECT CODIGO FROM TV_CLI WHERE CODIGO = '1'" << "";
        // Ñ sorts between N and O, and capitals mix with small letters. Byte order would put the
        // names in upper case first and Ñandú last.
        QTest::newRow("ORDER BY text: case and accents")
            << "" << "SELECT NOMBRE FROM TV_CLI ORDER BY NOMBRE" << "ana álvarez;JOSÉ PÉREZ;Ñandú SA;O'Brien";
        // The number decides how the two are compared: the text '   2' becomes 2. Compared as
        // texts, the leading blanks would make them differ.
        QTest::newRow("text column = number") << "" << "SELECT NOMBRE FROM TV_SUC WHERE SUCURSAL = 2" << "Depósito";
        QTest::newRow("number = [text column]") << "" << "SELECT NOMBRE FROM TV_SUC WHERE 2 = [SUCURSAL]" << "Depósito";
        QTest::newRow("number column = text") << "" << "SELECT CODIGO FROM TV_CLI WHERE ORDEN = '3'" << "   1";
        // A literal without a time means midnight. '   2' was stored that way; '   1' has 10:30 on
        // the same day and is left out.
        QTest::newRow("date = date-only literal") << "" << "SELECT CODIGO FROM TV_CLI WHERE ALTA = '2024-05-01'" << "   2";
        QTest::newRow("date range") << "" << "SELECT CODIGO FROM TV_CLI WHERE ALTA >= '2024-05-01' AND ALTA < '2024-05-02' ORDER BY CODIGO"
                                    << "   1;   2";
        QTest::newRow("date with T") << "" << "SELECT CODIGO FROM TV_CLI WHERE ALTA = '2024-05-01T10:30:00'" << "   1";
        // Both ends belong to the range: A1 lies after midnight of the first day, and '   1' is
        // exactly at the upper end.
        QTest::newRow("date BETWEEN") << "" << "SELECT COUNT(*) FROM TV_CLI WHERE ALTA BETWEEN '2023-12-31' AND '2024-05-01 10:30'" << "3";
        // The hints repeat inside the subquery, and the minimum is taken over active customers, so
        // the older date of inactive A1 does not win.
        QTest::newRow("MIN(date) subquery")
            << "" << "SELECT CODIGO FROM TV_CLI WITH(NOLOCK) WHERE ACTIVO = 1 AND ALTA = (SELECT MIN(ALTA) FROM TV_CLI WITH(NOLOCK) WHERE ACTIVO = 1 )"
            << "   2";

        // statements and batches
        QTest::newRow("@@IDENTITY")
            << "INSERT INTO TV_LOG (TEXTO) VALUES ('uno')" << "SELECT TEXTO FROM TV_LOG WHERE ID = (SELECT @@IDENTITY)" << "uno";
        // The insert and the query are one batch. What comes back has to be the query's rows, and
        // the identity must be the one the insert just produced.
        QTest::newRow("SCOPE_IDENTITY() in the same batch")
            << "" << "INSERT INTO TV_LOG (TEXTO) VALUES ('dos')\r\nSELECT TEXTO FROM TV_LOG WHERE ID = SCOPE_IDENTITY()" << "dos";
        // The same batch runs twice. The first run inserts 'a' because the key is absent; the
        // second finds it and takes the ELSE, leaving one row with 'b'.
        QTest::newRow("IF NOT EXISTS ... INSERT ELSE UPDATE")
            << "IF NOT EXISTS(SELECT 1 FROM TV_CFG WHERE CLAVE = 'K1') INSERT INTO TV_CFG (CLAVE, VALOR) VALUES ('K1', 'a') "
               "ELSE UPDATE TV_CFG SET VALOR = 'b' WHERE CLAVE = 'K1'\n@@\n"
               "IF NOT EXISTS(SELECT 1 FROM TV_CFG WHERE CLAVE = 'K1') INSERT INTO TV_CFG (CLAVE, VALOR) VALUES ('K1', 'a') "
               "ELSE UPDATE TV_CFG SET VALOR = 'b' WHERE CLAVE = 'K1'"
            << "SELECT CLAVE, VALOR FROM TV_CFG WHERE CLAVE = 'k1'" << "K1|b";
        // The second run finds the row the first one wrote, so the count stays at 1. There is no
        // ELSE here: a false condition simply does nothing.
        QTest::newRow("if not exists(...) INSERT, one statement")
            << "if not exists(select CLAVE,VALOR from TV_CFG where CLAVE = 'K2' and VALOR = 'x')  INSERT INTO TV_CFG(CLAVE,VALOR) VALUES ('K2','x')\n@@\n"
               "if not exists(select CLAVE,VALOR from TV_CFG where CLAVE = 'K2' and VALOR = 'x')  INSERT INTO TV_CFG(CLAVE,VALOR) VALUES ('K2','x')"
            << "SELECT COUNT(*) FROM TV_CFG WHERE CLAVE = 'K2'" << "1";
        // Both inserts in the block belong to the condition. Values 1 and 2 show the whole block
        // ran, and the lack of 'no' shows the ELSE did not.
        QTest::newRow("IF EXISTS ... BEGIN ... END")
            << "IF EXISTS (SELECT * FROM TV_CLI WHERE CODIGO = '10')\r\nBEGIN\r\n INSERT INTO TV_CFG (CLAVE, VALOR) VALUES ('K3', '1')\r\n"
               " INSERT INTO TV_CFG (CLAVE, VALOR) VALUES ('K3', '2')\r\nEND\r\nELSE\r\n INSERT INTO TV_CFG (CLAVE, VALOR) VALUES ('K3', 'no')"
            << "SELECT VALOR FROM TV_CFG WHERE CLAVE = 'K3' ORDER BY VALOR" << "1;2";
        // The view is created from inside a quoted text, where each quote is doubled. The second
        // batch offers a view without SALDO; the final query still reads SALDO, which proves that
        // the test for an existing object held it back. Only the names with a plain A pass: Ñandú
        // SA and ana álvarez.
        QTest::newRow("IF OBJECT_ID(...) IS NULL EXEC('CREATE VIEW ...')")
            << "IF OBJECT_ID('dbo.VT_TVCLI','V') IS NULL EXEC('CREATE VIEW dbo.VT_TVCLI AS SELECT CODIGO, NOMBRE, "
               "ISNULL(SALDO,0) AS SALDO FROM dbo.TV_CLI WHERE UPPER(NOMBRE) LIKE ''%A%''')\n@@\n"
               "IF OBJECT_ID('dbo.VT_TVCLI','V') IS NULL EXEC('CREATE VIEW dbo.VT_TVCLI AS SELECT CODIGO FROM TV_CLI')"
            << "SELECT CODIGO, SALDO FROM VT_TVCLI ORDER BY CODIGO" << "10|50;A1|0";
        // This is the shape of a scripted view: options, a catalogue test, a drop, then the
        // creation in its own batch. The setup runs it twice. The first time there is nothing to
        // drop; the second time the old view goes and the new definition, for inactive customers,
        // is the one that answers with A1.
        QTest::newRow("sysobjects test, drop view, GO, CREATE VIEW")
            << "SET QUOTED_IDENTIFIER ON \r\nGO\r\nSET ANSI_NULLS ON \r\nGO\r\n"
               "if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[VT_ACT]') and OBJECTPROPERTY(id, N'IsView') = 1) \r\n"
               "drop view [dbo].[VT_ACT]\r\nGO\r\nCREATE VIEW [dbo].[VT_ACT]\r\nAS\r\n \r\nSELECT CODIGO FROM TV_CLI WHERE ACTIVO = 1\r\n \r\nGO\r\n"
               "SET QUOTED_IDENTIFIER OFF\r\nGO\r\n@@\n"
               "if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[VT_ACT]') and OBJECTPROPERTY(id, N'IsView') = 1) \r\n"
               "drop view [dbo].[VT_ACT]\r\nGO\r\nCREATE VIEW [dbo].[VT_ACT]\r\nAS\r\nSELECT CODIGO FROM TV_CLI WHERE ACTIVO = 0\r\nGO\r\n"
            << "SELECT CODIGO FROM VT_ACT" << "A1";
        // The condition does not depend on the row, so the count is 4 if the name is no longer
        // known and 0 if it still is.
        QTest::newRow("DROP VIEW") << "CREATE VIEW VT_TMP AS SELECT 1 AS UNO\n@@\nDROP VIEW VT_TMP"
                                   << "SELECT COUNT(*) FROM TV_CLI WHERE OBJECT_ID('VT_TMP') IS NULL" << "4";
        // Four statements parted by different line ends, two of them in the short forms. The
        // delete writes 'X' and removes the stored 'x'.
        QTest::newRow("DELETE without FROM, INSERT without INTO")
            << "CREATE TABLE TV_T1 (A varchar(5))\r\nINSERT INTO TV_T1 (A) VALUES ('x')\rINSERT TV_T1 (A) VALUES ('y')\rDELETE TV_T1 WHERE A = 'X'"
            << "SELECT A FROM TV_T1" << "y";
        // The transaction is opened in one exec call and committed in another, so its state has to
        // last between calls. The row changed from 1 to 2 and the new 3 are both there afterwards.
        QTest::newRow("BEGIN TRANSACTION, CR separators, COMMIT TRANSACTION")
            << "CREATE TABLE TV_T2 (A varchar(5))\n@@\nBEGIN TRANSACTION \r\r\rINSERT INTO TV_T2 (A) VALUES ('1')\rUPDATE TV_T2 SET A = '2' "
               "WHERE A = '1'\rINSERT INTO TV_T2 (A) VALUES ('3')\r\n@@\nCOMMIT TRANSACTION"
            << "SELECT A FROM TV_T2 ORDER BY A" << "2;3";
        // The table is created before the transaction and survives the rollback; only the insert
        // is undone.
        QTest::newRow("BEGIN TRANSACTION ... ROLLBACK TRANSACTION")
            << "CREATE TABLE TV_T3 (A varchar(5))\n@@\nBEGIN TRANSACTION \r\rINSERT INTO TV_T3 (A) VALUES ('1')\r\n@@\nROLLBACK TRANSACTION"
            << "SELECT COUNT(*) FROM TV_T3" << "0";
        QTest::newRow("statements on one line with ;")
            << "CREATE TABLE TV_T4 (A int); INSERT INTO TV_T4 VALUES (1); INSERT INTO TV_T4 VALUES (2);"
            << "SELECT SUM(A) FROM TV_T4" << "3";
        // The options and the query arrive as one batch, and the recordset must be the query's
        // rather than something from an option.
        QTest::newRow("SET options before a query")
            << "" << "SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; SET ANSI_PADDING ON; SET ANSI_WARNINGS ON; SET ARITHABORT ON; "
                     "SET CONCAT_NULL_YIELDS_NULL ON; SET NUMERIC_ROUNDABORT OFF; SET NOCOUNT ON\r\nSELECT COUNT(*) FROM TV_CLI"
            << "4";
        QTest::newRow("multi-row INSERT ... VALUES")
            << "CREATE TABLE TV_T5 (A varchar(5), B int)\n@@\nINSERT INTO TV_T5 (A,B) VALUES ('a',1),('b',2),('c',3)"
            << "SELECT COUNT(*), SUM(B) FROM TV_T5" << "3|6";
        // NOT EXISTS reads the very table being written. The second run finds both rows and adds
        // none, so each account is listed once.
        QTest::newRow("INSERT ... SELECT with NOT EXISTS")
            << "CREATE TABLE TV_T6 (CUENTA varchar(10), DETALLE varchar(30))\n@@\n"
               "INSERT INTO TV_T6 (CUENTA, DETALLE) SELECT C.CODIGO, 'Abono' FROM TV_CLI C WHERE C.CODIGO IN ('   1','10') "
               "AND NOT EXISTS (SELECT 1 FROM TV_T6 D WHERE D.CUENTA = C.CODIGO AND LTRIM(RTRIM(D.DETALLE)) = 'Abono')\n@@\n"
               "INSERT INTO TV_T6 (CUENTA, DETALLE) SELECT C.CODIGO, 'Abono' FROM TV_CLI C WHERE C.CODIGO IN ('   1','10') "
               "AND NOT EXISTS (SELECT 1 FROM TV_T6 D WHERE D.CUENTA = C.CODIGO AND LTRIM(RTRIM(D.DETALLE)) = 'Abono')"
            << "SELECT CUENTA FROM TV_T6 ORDER BY CUENTA" << "   1;10";
        // Assignments in an UPDATE read the values from before it, so IMPORTEOLD gets 10 although
        // IMPORTE becomes 12.5 in the same statement. The time is only tested for being present,
        // as its value changes with each run.
        QTest::newRow("UPDATE ... SET x = GETDATE()")
            << "CREATE TABLE TV_T7 (ID int, IMPORTE money, IMPORTEOLD money, FECHACAMBIO datetime)\n@@\n"
               "INSERT INTO TV_T7 VALUES (1, 10, NULL, NULL)\n@@\n"
               "UPDATE TV_T7 SET IMPORTEOLD = IMPORTE, FECHACAMBIO = GETDATE(), IMPORTE= 12.5 WHERE ID = 1"
            << "SELECT IMPORTE, IMPORTEOLD, CASE WHEN FECHACAMBIO IS NULL THEN 0 ELSE 1 END FROM TV_T7" << "12.5|10|1";
        QTest::newRow("TRUNCATE TABLE")
            << "CREATE TABLE TV_T8 (A int)\n@@\nINSERT INTO TV_T8 VALUES (1)\n@@\nTRUNCATE TABLE TV_T8" << "SELECT COUNT(*) FROM TV_T8" << "0";
        // The default is named and stands after the word Null, preceded by two blanks. The insert
        // leaves the new column out, so 'z' can come only from that default.
        QTest::newRow("ALTER TABLE dbo.T ADD col type Null CONSTRAINT DF DEFAULT")
            << "CREATE TABLE TV_T9 (A varchar(5))\n@@\nALTER TABLE dbo.TV_T9 ADD Campo varchar(10) Null  CONSTRAINT DF_TV_T9_Campo DEFAULT ('z')\n@@\n"
               "INSERT INTO TV_T9 (A) VALUES ('a')"
            << "SELECT A, Campo FROM TV_T9" << "a|z";
        // Quotes are doubled twice. Removing the outer level leaves a statement with O''Brien in
        // it, and reading that statement leaves O'Brien.
        QTest::newRow("EXEC('...') runs its text")
            << "CREATE TABLE TV_T10 (A varchar(10))\n@@\nEXEC('INSERT INTO TV_T10 (A) VALUES (''O''''Brien'')')"
            << "SELECT A FROM TV_T10" << "O'Brien";
        // The identity numbers by order of insertion, not by key: 'b' went in first and has 1.
        QTest::newRow("identity column numbers the rows")
            << "CREATE TABLE TV_T11 (ID int IDENTITY(1,1) NOT NULL, CODIGO varchar(5) NOT NULL PRIMARY KEY)\n@@\n"
               "INSERT INTO TV_T11 (CODIGO) VALUES ('b')\rINSERT INTO TV_T11 (CODIGO) VALUES ('a')"
            << "SELECT ID, CODIGO FROM TV_T11 ORDER BY ID" << "1|b;2|a";
        // date literals: every form the server reads whatever its settings, and the day-month-year
        // texts of the suite's logins, in comparisons, lists, ranges, inserts and updates
        QTest::newRow("date = 'yyyymmdd'") << "" << "SELECT CODIGO FROM TV_CLI WHERE ALTA = '20240501'" << "   2";
        QTest::newRow("date = 'yyyy-mm-ddThh:mm:ss.mmm'") << "" << "SELECT CODIGO FROM TV_CLI WHERE ALTA = '2023-12-31T23:59:59.000'" << "A1";
        // Read month first, these would be 5 January and 5 February and would find nobody. Read
        // day first, they enclose 1 May.
        QTest::newRow("date range in dd/mm/yyyy")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE ALTA >= '01/05/2024' AND ALTA < '02/05/2024' ORDER BY CODIGO" << "   1;   2";
        QTest::newRow("date = 'd/m/yyyy hh:mm'") << "" << "SELECT CODIGO FROM TV_CLI WHERE ALTA = '1/5/2024 10:30'" << "   1";
        QTest::newRow("dd/mm/yyyy on the left, aliased column")
            << "" << "SELECT C.CODIGO FROM TV_CLI C WHERE '31/12/2023 23:59:59' = C.ALTA" << "A1";
        // The upper end is midnight of 1 May, so '   1' at 10:30 is outside and the count is 2,
        // not the 3 of the earlier range that ended at 10:30.
        QTest::newRow("date BETWEEN dd/mm/yyyy") << "" << "SELECT COUNT(*) FROM TV_CLI WHERE ALTA BETWEEN '31/12/2023' AND '01/05/2024'" << "2";
        QTest::newRow("date IN (dd/mm/yyyy, ...)")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE ALTA IN ('01/05/2024', '31/12/2023 23:59:59') ORDER BY CODIGO" << "   2;A1";
        // An explicit style overrides the day-first reading: 05/01 is 1 May here.
        QTest::newRow("CONVERT(datetime, text, 101) reads month first")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE ALTA = CONVERT(datetime, '05/01/2024', 101)" << "   2";
        // The same text goes to a datetime and to a varchar column in one row. It must become a
        // date in F and stay as typed in T, so the conversion depends on the column being written,
        // not on how the text looks.
        QTest::newRow("INSERT and UPDATE with dd/mm/yyyy and yyyymmdd")
            << "CREATE TABLE TV_D1 (ID int NOT NULL, F datetime NULL, T varchar(10) NULL)\n@@\n"
               "INSERT INTO TV_D1 (ID, F, T) VALUES (1, '15/03/2024', '15/03/2024'), (2, '20240316', '20240316')\n@@\n"
               "UPDATE TV_D1 SET F = '17/03/2024 08:05:09' WHERE ID = 2"
            << "SELECT ID, F, DAY(F), MONTH(F), T FROM TV_D1 ORDER BY ID"
            << "1|2024-03-15 00:00:00|15|3|15/03/2024;2|2024-03-17 08:05:09|17|3|20240316";

        // + follows the server's type precedence, with columns looked up in the statement's tables
        QTest::newRow("number column + text column adds") << "" << "SELECT ORDEN + CODIGO FROM TV_CLI WHERE CODIGO = '10'" << "14";
        // A number on either side makes the sum numeric: '   2' is read as 2 despite its blanks,
        // giving 3.
        QTest::newRow("text column + number adds") << "" << "SELECT CODIGO + 1 FROM TV_CLI WHERE CODIGO = '   2'" << "3";
        // 50 + 12345. The telephone of this customer is all digits, which is why the row uses it.
        QTest::newRow("money + text column adds") << "" << "SELECT SALDO + TELEFONO FROM TV_CLI WHERE CODIGO = '10'" << "12395";
        // Evaluation goes from the left: 1 + '2' is already 3, so the last text is added as well.
        // The next row starts with two texts, which join to '12' before 3 is added.
        QTest::newRow("1 + '2' + '3' adds from the left") << "" << "SELECT 1 + '2' + '3'" << "6";
        QTest::newRow("'1' + '2' + 3 joins, then adds") << "" << "SELECT '1' + '2' + 3" << "15";
        // CODIGO and NOMBRE are integers in one table and texts in the other, so the sign can be
        // decided only after finding which table each name belongs to. 7 + 5 adds, A1 joins, and
        // the unqualified names in the subquery belong to the table of that subquery.
        QTest::newRow("same column names, other types in another table")
            << "CREATE TABLE TV_NUM (CODIGO int NULL, NOMBRE int NULL)\n@@\nINSERT INTO TV_NUM (CODIGO, NOMBRE) VALUES (7, 5)"
            << "SELECT N.CODIGO + N.NOMBRE, C.CODIGO + C.NOMBRE, (SELECT CODIGO + NOMBRE FROM TV_NUM) FROM TV_NUM N, TV_CLI C "
               "WHERE C.CODIGO = 'A1'"
            << "12|A1ana álvarez|12";
        QTest::newRow("bare names in a table of the statement") << "" << "SELECT CODIGO + NOMBRE FROM TV_CLI WHERE CODIGO = '10'" << "10Ñandú SA";

        // date + n, date - n: days
        QTest::newRow("date + n") << "" << "SELECT CONVERT(NVARCHAR, ALTA + 1, 103) FROM TV_CLI WHERE CODIGO = 'A1'" << "01/01/2024";
        QTest::newRow("n + date") << "" << "SELECT YEAR(1 + ALTA) FROM TV_CLI WHERE CODIGO = 'A1'" << "2024";
        // Subtracting a day moves '   1' to 30 April 10:30 and '   2' to midnight of that day,
        // both at or after the limit; A1 is from the year before.
        QTest::newRow("date - n in a condition")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE ALTA - 1 >= '2024-04-30' ORDER BY CODIGO" << "   1;   2";
        QTest::newRow("GETDATE() - n") << "" << "SELECT COUNT(*) FROM TV_CLI WHERE ALTA < GETDATE() - 1" << "3";
        // The number counts days, so half of one is twelve hours after midnight.
        QTest::newRow("date + a fraction of a day") << "" << "SELECT CONVERT(NVARCHAR, ALTA + 0.5, 120) FROM TV_CLI WHERE CODIGO = '   2'"
                                                    << "2024-05-01 12:00:00";

        // numbers read as text as the server writes them
        QTest::newRow("CONVERT(NVARCHAR, money): two decimals") << "" << "SELECT CONVERT(NVARCHAR, SALDO) FROM TV_CLI WHERE CODIGO = '   1'" << "100.50";
        // The two decimals come from the declared decimal(9,2), even for a zero. The second form
        // reaches the column through an alias, which must lead to the same declaration.
        QTest::newRow("CAST(decimal AS varchar): its scale")
            << "" << "SELECT CAST(DESCUENTO AS varchar(20)), CAST(D.DESCUENTO AS varchar) FROM TV_CLI D WHERE CODIGO = '10'" << "0.00|0.00";
        // Shows why the decimals matter: 100.50 ends in .50, while the balance of 50 reads 50.00
        // and does not. A1 enters through its discount, written 2.00.
        QTest::newRow("search over an amount as text")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE CONVERT(NVARCHAR, SALDO) LIKE '%.50' OR CONVERT(VARCHAR(10), DESCUENTO) = '2.00' ORDER BY CODIGO"
            << "   1;A1";
        // 1.005 has no exact binary form and lies slightly below, so rounding it as a double would
        // give 1.00. Decimal rounding gives 1.01. The literal 2.50 keeps the two decimals it was
        // typed with.
        QTest::newRow("money text rounds half away from zero")
            << "" << "SELECT CONVERT(varchar, CAST(1.005 AS money)), CONVERT(varchar, CAST(-0.5 AS money)), CONVERT(varchar, 2.50)"
            << "1.01|-0.50|2.50";
        // The texts follow the server's float format, with six significant digits and an exponent
        // of at least three digits. Ordering is by the number, so the smallest comes first
        // although its text looks longest.
        QTest::newRow("CONVERT(varchar, float): six digits")
            << "CREATE TABLE TV_F (X float NULL)\n@@\nINSERT INTO TV_F (X) VALUES (100.5), (1234567), (0.00001)"
            << "SELECT CONVERT(varchar, X) FROM TV_F ORDER BY X" << "1e-005;100.5;1.23457e+006";
        QTest::newRow("CONVERT(NVARCHAR, x) without a length keeps the whole text")
            << "" << "SELECT LEN(CONVERT(NVARCHAR, REPLICATE('a', 40) + 'fin')), CONVERT(NVARCHAR(4), NOMBRE) FROM TV_CLI WHERE CODIGO = '10'"
            << "43|Ñand";
        // A text column made a longer text (as the grids' search box writes its tests) is the
        // column: it still matches ignoring case, and stays cut when made shorter.
        QTest::newRow("CONVERT(NVARCHAR(4000), text column) LIKE ignores case")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE CONVERT(NVARCHAR(4000), NOMBRE) LIKE '%ÑANDÚ%' OR "
                     "CONVERT(NVARCHAR(4000),[CALLE]) LIKE '%BELGRANO%' ORDER BY CODIGO" << "   2;10";
        // A target longer than the column leaves the value alone and adds no blanks, hence the
        // length 2 for '10'; a target of two characters still cuts.
        QTest::newRow("CONVERT(NVARCHAR(4000), text column) keeps its value")
            << "" << "SELECT CONVERT(NVARCHAR(4000), NOMBRE), LEN(CONVERT(NVARCHAR(MAX), CODIGO)), CONVERT(VARCHAR(2), NOMBRE) "
                     "FROM TV_CLI WHERE CODIGO = '10'" << "Ñandú SA|2|Ña";

        // accents
        QTest::newRow("COLLATE Latin1_General_CI_AI ignores accents and case")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE NOMBRE COLLATE Latin1_General_CI_AI = 'jose perez' OR "
                     "NOMBRE COLLATE Latin1_General_CI_AI = 'NANDU SA' ORDER BY CODIGO" << "   1;10";

        // NULL sorts lowest
        QTest::newRow("NULL first going up") << "" << "SELECT CODIGO FROM TV_CLI ORDER BY DESCUENTO, CODIGO" << "   2;10;   1;A1";
        // Going down, the NULL street comes last, after Rivadavia, Mitre and Belgrano. PostgreSQL
        // by itself would put it first.
        QTest::newRow("NULL last going down") << "" << "SELECT CODIGO FROM TV_CLI ORDER BY CALLE DESC" << "10;   1;   2;A1";
        // The placing of NULL has to be settled before the limit, since it decides which row
        // survives.
        QTest::newRow("NULL first in TOP 1") << "" << "SELECT TOP 1 CODIGO FROM TV_CLI ORDER BY SALDO" << "A1";
        // The order inside OVER needs the same treatment as that of the query: the customer
        // without a date gets the last number.
        QTest::newRow("NULL order in a window")
            << "" << "SELECT CODIGO, ROW_NUMBER() OVER (ORDER BY ALTA DESC) FROM TV_CLI ORDER BY 2" << "   1|1;   2|2;A1|3;10|4";

        // texts that differ only in trailing blanks are one value
        QTest::newRow("DISTINCT, GROUP BY, UNION ignore trailing blanks")
            << "CREATE TABLE TV_TB (A varchar(10) NULL)\n@@\nINSERT INTO TV_TB (A) VALUES ('x'), ('x  '), ('X'), ('y ')"
            << "SELECT (SELECT COUNT(*) FROM (SELECT DISTINCT A FROM TV_TB) D), (SELECT COUNT(*) FROM (SELECT A FROM TV_TB "
               "GROUP BY A) G), (SELECT COUNT(*) FROM (SELECT A FROM TV_TB UNION SELECT 'y' UNION SELECT 'x   ') U)"
            << "2|2|2";
        // The first three branches differ only in case or trailing blanks and count as one row;
        // 'b' is the second. There is no column here from which a comparison rule could come, only
        // literals.
        QTest::newRow("UNION of literal rows ignores trailing blanks and case")
            << "" << "SELECT COUNT(*) FROM (SELECT 'a' AS X, '   1' AS C UNION SELECT 'a  ', '   1 ' UNION SELECT 'A', '   1' "
                     "UNION SELECT 'b', '   1') U" << "2";
        // Uses the table filled by the earlier row on DISTINCT, so it cannot run on its own. The
        // three spellings of x form one group and y the other.
        QTest::newRow("GROUP BY counts") << "" << "SELECT COUNT(*) FROM TV_TB GROUP BY A ORDER BY 1" << "1;3";

        // common table expressions, comments
        QTest::newRow("common table expression, names in any case")
            << "" << "WITH [Deudores] AS (SELECT CODIGO, SALDO FROM TV_CLI WHERE SALDO > 0) SELECT d.CODIGO AS Cuenta FROM deudores d "
                     "ORDER BY D.SALDO" << "10;   1";
        // The column names come from the list after C, not from its query, and the second
        // expression reads the first through a star. Only A1 has no balance.
        QTest::newRow("common table expression with columns")
            << "" << "WITH C (Cuenta, Importe) AS (SELECT CODIGO, SALDO FROM TV_CLI), S AS (SELECT * FROM C WHERE Importe IS NULL) "
                     "SELECT COUNT(*) FROM S" << "1";
        // PostgreSQL wants the word RECURSIVE for an expression that reads itself, and SQL Server
        // has no such word. The numbers 1 to 5 add up to 15.
        QTest::newRow("recursive common table expression")
            << "" << "WITH N (X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < 5) SELECT SUM(X) FROM N" << "15";
        // The expression stands before an UPDATE rather than a SELECT and is read from its
        // condition; only y, with 2, changes.
        QTest::newRow("common table expression feeding an UPDATE")
            << "CREATE TABLE TV_CTU (A varchar(5) NULL, B int NULL)\n@@\nINSERT INTO TV_CTU (A, B) VALUES ('x', 1), ('y', 2)\n@@\n"
               "WITH Dos AS (SELECT A FROM TV_CTU WHERE B = 2) UPDATE TV_CTU SET B = 20 WHERE A IN (SELECT A FROM Dos)"
            << "SELECT A, B FROM TV_CTU ORDER BY A" << "x|1;y|20";
        // In SQL Server comments nest, so the first closing sign ends only the inner one. SQLite
        // ends the comment there, which would leave stray text in the statement.
        QTest::newRow("nested block comments") << "" << "SELECT /* a /* b */ c */ COUNT(*) /**/ FROM TV_CLI" << "4";

        // TOP in writes, in one branch of a UNION, as a percentage
        QTest::newRow("DELETE TOP (n)")
            << "CREATE TABLE TV_TOPD (A int NULL)\n@@\nINSERT INTO TV_TOPD (A) VALUES (1), (1), (1), (2)\n@@\n"
               "DELETE TOP (2) FROM TV_TOPD WHERE A = 1"
            << "SELECT A FROM TV_TOPD ORDER BY A" << "1;2";
        // Which two of the three equal rows change is not defined, so the expected rows depend
        // only on how many did.
        QTest::newRow("UPDATE TOP (n)")
            << "CREATE TABLE TV_TOPU (A int NULL)\n@@\nINSERT INTO TV_TOPU (A) VALUES (1), (1), (1)\n@@\n"
               "UPDATE TOP (2) TV_TOPU SET A = 9 WHERE A = 1"
            << "SELECT A FROM TV_TOPU ORDER BY A" << "1;9;9";
        // The limit belongs to its branch. It keeps one of the two branches of '   1', and the
        // other query adds '   1' and '10'. Applied to the whole union it would leave a single
        // row.
        QTest::newRow("TOP in the first branch of a UNION")
            << "" << "SELECT TOP 1 CODIGO FROM TV_SUC WHERE CODIGO = '   1' UNION ALL SELECT CODIGO FROM TV_CLI WHERE ORDEN > 2 ORDER BY 1"
            << "   1;   1;10";
        QTest::newRow("TOP in the last branch of a UNION")
            << "" << "SELECT CODIGO FROM TV_CLI WHERE ORDEN > 2 UNION ALL SELECT TOP 1 CODIGO FROM TV_SUC WHERE CODIGO = '   1' ORDER BY 1"
            << "   1;   1;10";
        // 30 percent of four rows is 1.2, which becomes two rows.
        QTest::newRow("TOP n PERCENT rounds up") << "" << "SELECT TOP 30 PERCENT CODIGO FROM TV_CLI ORDER BY CODIGO" << "   1;   2";
        // Half of the three active rows is 1.5, again rounded up to two. The share is taken of the
        // rows that pass WHERE, not of the table.
        QTest::newRow("TOP 50 PERCENT in a subquery")
            << "" << "SELECT COUNT(*) FROM (SELECT TOP 50 PERCENT * FROM TV_CLI WHERE ACTIVO = 1 ORDER BY CODIGO) A" << "2";

        // a query's closing hints: loop joins on request, the others have nothing to stand for
        QTest::newRow("OPTION (LOOP JOIN) after the order")
            << "" << "SELECT A.CODIGO, S.SUCURSAL FROM TV_CLI A JOIN TV_SUC S ON A.CODIGO = S.CODIGO "
                     "ORDER BY S.SUCURSAL, A.CODIGO OPTION (LOOP JOIN)"
            << "   1|   1;A1|   1;   1|   2";
        // The closing hint stands after the order, where the row limit also has to go, and a
        // semicolon follows. The second hint in the list must not stop the first from being
        // recognised.
        QTest::newRow("OPTION (LOOP JOIN) after TOP and the order, with a ;")
            << "" << "SELECT TOP 1 CODIGO FROM TV_CLI ORDER BY ORDEN option(loop join, maxdop 1);" << "   2";
        // '   1', '10' and 'A1' contain a 1.
        QTest::newRow("OPTION (OPTIMIZE FOR UNKNOWN) with a value")
            << "" << "SELECT COUNT(*) FROM TV_CLI WHERE CODIGO LIKE '%1%' OPTION (OPTIMIZE FOR UNKNOWN)" << "3";
        QTest::newRow("OPTION (RECOMPILE) dropped") << "" << "SELECT COUNT(*) FROM TV_CLI WHERE ACTIVO = 1 OPTION (RECOMPILE)" << "3";
        // 'ABC ' is the same key as 'abc', so the second insert has to be refused and the first
        // row stays as written. constructs() finds this row by its title and lets the refusal
        // pass.
        QTest::newRow("text key unique ignoring case")
            << "CREATE TABLE TV_T12 (CODIGO varchar(5) NOT NULL PRIMARY KEY)\n@@\nINSERT INTO TV_T12 VALUES ('abc')\n@@\n"
               "INSERT INTO TV_T12 VALUES ('ABC ')"
            << "SELECT CODIGO FROM TV_T12" << "abc";

        // the shapes the card's tabs, propagation, repricing and printing write ($DB: this database)
        QTest::newRow("[db].dbo.table and db..table name this database")
            << "CREATE TABLE TV_3P (A varchar(5) NULL)\n@@\nINSERT INTO [$DB].dbo.TV_3P (A) VALUES ('x')\n@@\n"
               "UPDATE $DB..TV_3P SET A = 'y' WHERE $DB..TV_3P.A = 'X'"
            << "SELECT P.A, (SELECT COUNT(*) FROM $DB.dbo.TV_CLI) FROM [$DB].[dbo].[TV_3P] P" << "y|4";
        // Codes and zones are spelled differently in each table. a1 and c3 reach the inactive zone
        // N through 'A1 ' and 'C3', and are deleted; B2 reaches zone S and stays. Only rows of the
        // table behind the alias C go.
        QTest::newRow("DELETE through an alias and two joins, codes with trailing blanks and other case")
            << "CREATE TABLE TV_JD (CODIGO varchar(10) NOT NULL PRIMARY KEY, NOMBRE varchar(20) NULL)\n@@\n"
               "CREATE TABLE TV_JDA (CUENTA varchar(10) NOT NULL, ZONA varchar(4) NULL)\n@@\n"
               "CREATE TABLE TV_JDZ (ZONA varchar(4) NOT NULL, ACTIVA bit NOT NULL)\n@@\n"
               "INSERT INTO TV_JD (CODIGO, NOMBRE) VALUES ('a1', 'uno'), ('B2', 'dos'), ('c3', 'tres')\n@@\n"
               "INSERT INTO TV_JDA (CUENTA, ZONA) VALUES ('A1 ', 'n'), ('b2', 'S'), ('C3', 'N ')\n@@\n"
               "INSERT INTO TV_JDZ (ZONA, ACTIVA) VALUES ('N', 0), ('s  ', 1)\n@@\n"
               "DELETE C FROM TV_JD C INNER JOIN TV_JDA A ON C.CODIGO = A.CUENTA INNER JOIN TV_JDZ Z ON A.ZONA = Z.ZONA "
               "WHERE Z.ACTIVA = 0"
            << "SELECT CODIGO, NOMBRE FROM TV_JD" << "B2|dos";
        // The condition mixes both tables. The a1 row goes because its customer is inactive, the
        // second '   1' row because of its own SUC, and two rows remain. The key has two columns
        // but the join uses one.
        QTest::newRow("DELETE joined on the target's key, named by its table")
            << "CREATE TABLE TV_JK (CODIGO varchar(10) NOT NULL, SUC varchar(4) NOT NULL, CONSTRAINT PK_TV_JK PRIMARY KEY (CODIGO, SUC))\n@@\n"
               "INSERT INTO TV_JK (CODIGO, SUC) VALUES ('   1', '1'), ('   1', '2'), ('a1', '1'), ('10', '1')\n@@\n"
               "DELETE TV_JK FROM TV_JK INNER JOIN TV_CLI ON TV_JK.CODIGO = TV_CLI.CODIGO WHERE TV_CLI.ACTIVO = 0 OR TV_JK.SUC = '2'"
            << "SELECT CODIGO, SUC FROM TV_JK ORDER BY CODIGO" << "   1|1;10|1";
        // For a1: 200 * (1 - 10 / 100) is 180 and 200 + 3 is 203. For B2: 50 with no discount, and
        // 50 + 7 is 57. c3 has a zone without a match, so the inner join leaves it untouched. The
        // empty text assigned to F becomes the server's zero date.
        QTest::newRow("UPDATE of an alias with alias-qualified SET columns and two joins")
            << "CREATE TABLE TV_JU (CODIGO varchar(10) NOT NULL PRIMARY KEY, COSTO money NULL, LISTA money NULL, ZONA varchar(4) NULL, "
               "F datetime NULL)\n@@\n"
               "CREATE TABLE TV_JUA (CUENTA varchar(10) NOT NULL, PRECIO money NULL, DESCUENTO decimal(9,2) NULL)\n@@\n"
               "CREATE TABLE TV_JUZ (ZONA varchar(4) NOT NULL, RECARGO int NULL)\n@@\n"
               "INSERT INTO TV_JU (CODIGO, ZONA) VALUES ('a1', 'n'), ('B2', 'S')\n@@\n"
               "INSERT INTO TV_JU (CODIGO, COSTO, LISTA, ZONA) VALUES ('c3', 5, 5, 'x')\n@@\n"
               "INSERT INTO TV_JUA (CUENTA, PRECIO, DESCUENTO) VALUES ('A1 ', 200, 10), ('b2', 50, 0), ('c3', 9, 0)\n@@\n"
               "INSERT INTO TV_JUZ (ZONA, RECARGO) VALUES ('N ', 3), ('s', 7)\n@@\n"
               "UPDATE P SET P.COSTO = A.PRECIO * (1 - A.DESCUENTO / 100), P.LISTA = A.PRECIO + Z.RECARGO, P.F = '' "
               "FROM TV_JU P INNER JOIN TV_JUA A ON P.CODIGO = A.CUENTA INNER JOIN TV_JUZ Z ON Z.ZONA = P.ZONA WHERE A.PRECIO > 0"
            << "SELECT CODIGO, COSTO, LISTA, F FROM TV_JU ORDER BY CODIGO"
            << "a1|180|203|1900-01-01 00:00:00;B2|50|57|1900-01-01 00:00:00;c3|5|5|NULL";
        // The key stored as '10 ' joins with '10' and keeps its blank in the result. '99' joins
        // with nobody and its name stays NULL.
        QTest::newRow("UPDATE of a table named by itself, joined on its key")
            << "CREATE TABLE TV_JT (CODIGO varchar(10) NOT NULL PRIMARY KEY, NOMBRE varchar(40) NULL)\n@@\n"
               "INSERT INTO TV_JT (CODIGO) VALUES ('A1'), ('10 '), ('99')\n@@\n"
               "UPDATE TV_JT SET TV_JT.NOMBRE = C.NOMBRE FROM TV_JT INNER JOIN TV_CLI C ON TV_JT.CODIGO = C.CODIGO"
            << "SELECT CODIGO, NOMBRE FROM TV_JT ORDER BY CODIGO" << "10 |Ñandú SA;99|NULL;A1|ana álvarez";
        QTest::newRow("an empty text written to a date column is the zero date")
            << "CREATE TABLE TV_Z0 (ID int NOT NULL, F datetime NULL)\n@@\n"
               "INSERT INTO TV_Z0 (ID, F) VALUES (1, ''), (2, '2024-05-01')\n@@\nUPDATE TV_Z0 SET F = '  ' WHERE ID = 2"
            << "SELECT ID, F FROM TV_Z0 ORDER BY ID" << "1|1900-01-01 00:00:00;2|1900-01-01 00:00:00";
        // The stored 2 must not make this an integer division: that would give 0, and 1000 for the
        // second column in place of 980.
        QTest::newRow("a whole number in a decimal column divides as a decimal")
            << "" << "SELECT DESCUENTO / 100, 1000 * (1 - DESCUENTO / 100) FROM TV_CLI WHERE CODIGO = 'A1'" << "0.02|980";
        // The exact quotient 0.000167574 is cut at six decimals, the scale the server gives for
        // two decimal(38,10) operands. Money keeps four decimals, and two integers give an
        // integer.
        QTest::newRow("a quotient keeps the server's scale")
            << "" << "SELECT CAST(1.67574 AS decimal(38,10)) / CAST(10000 AS decimal(38,10)), CAST(10 AS money) / 3, 7 / 2"
            << "0.000167|3.3333|3";
        // CALLE holds 30 characters, so the replacement is cut in the middle of its last word,
        // while COALESCE returns it whole. The replacement for SALDO becomes money and rounds to
        // four decimals.
        QTest::newRow("ISNULL is of its first argument's type and length, COALESCE is not")
            << "" << "SELECT ISNULL(CALLE, 'una calle de mas de treinta caracteres'), COALESCE(CALLE, 'una calle de mas de treinta caracteres'), "
                     "ISNULL(SALDO, 1.23456) FROM TV_CLI WHERE CODIGO = 'A1'"
            << "una calle de mas de treinta ca|una calle de mas de treinta caracteres|1.2346";
        // Lengths whose stored number takes one byte, one with the high bit set, and two.
        QTest::newRow("ISNULL cuts at lengths of one and two bytes")
            << "CREATE TABLE TV_LARGOS (A varchar(127) NULL, B varchar(200) NULL, C varchar(4000) NULL)\n@@\n"
               "INSERT INTO TV_LARGOS (A, B, C) VALUES (NULL, NULL, NULL)"
            << "SELECT LEN(ISNULL(A, REPLICATE('x', 5000))), LEN(ISNULL(B, REPLICATE('x', 5000))), "
               "LEN(ISNULL(C, REPLICATE('x', 5000))) FROM TV_LARGOS"
            << "127|200|4000";
        // 1.238 takes the two decimals of DESCUENTO and becomes 1.24. For customer 10 the stored 0
        // is not null and stays, and the empty text takes the type of ALTA, the zero date.
        QTest::newRow("ISNULL of a decimal and of a date")
            << "" << "SELECT ISNULL(DESCUENTO, 1.238), ISNULL(ALTA, '') FROM TV_CLI WHERE CODIGO IN ('   2', '10') ORDER BY CODIGO"
            << "1.24|2024-05-01 00:00:00;0|1900-01-01 00:00:00";
        // The integers add up to 5 over three rows, and 5 / 3 is cut to 1. The money column gives
        // 31 / 3 with four decimals, and the decimal keeps six. The window form follows the
        // integer rule too.
        QTest::newRow("AVG keeps its argument's type")
            << "CREATE TABLE TV_AV (N int NULL, M money NULL)\n@@\nINSERT INTO TV_AV (N, M) VALUES (1, 10), (2, 10), (2, 11)"
            << "SELECT AVG(N), AVG(M), AVG(CAST(N AS decimal(5,1))), (SELECT TOP 1 AVG(N) OVER () FROM TV_AV) FROM TV_AV"
            << "1|10.3333|1.666666|1";
        // -2.7 becomes -2, towards zero, not down to -3. Only the money value rounds, 2.5 to 3.
        QTest::newRow("CONVERT and CAST to int cut decimals and floats, round money")
            << "" << "SELECT CAST(2.7 AS int), CONVERT(int, -2.7), CONVERT(int, CAST(2.7 AS float)), CAST(CAST(2.5 AS money) AS int), "
                     "CAST(1.23456 AS money)"
            << "2|-2|2|3|1.2346";
        // The text arguments have to be read as dates first. 31 January plus a month stops at the
        // 29th in 2024, 29 February plus a year at the 28th, and the time of A1 is kept.
        QTest::newRow("DATEADD gives a date and stops at the end of a shorter month")
            << "" << "SELECT DATEADD(month, 2, ALTA), DATEADD(month, 1, '2024-01-31'), DATEADD(year, 1, '2024-02-29'), "
                     "DATEADD(quarter, 1, '2023-11-30'), DATEADD(week, 1, '2024-01-31') FROM TV_CLI WHERE CODIGO = 'A1'"
            << "2024-02-29 23:59:59|2024-02-29 00:00:00|2025-02-28 00:00:00|2024-02-29 00:00:00|2024-02-07 00:00:00";
        // What counts is how many limits lie between the two moments, not the time elapsed: two
        // minutes across midnight are one day. Weeks begin on Sunday: from Saturday 2 March to
        // Sunday 10 March two Sundays are crossed, from Sunday 3 to Saturday 9 none. Going
        // backwards gives a negative count, and milliseconds are the plain difference of 200.
        QTest::newRow("DATEDIFF counts the boundaries it crosses")
            << "" << "SELECT DATEDIFF(day, '2024-01-31 23:59', '2024-02-01 00:01'), DATEDIFF(month, '2024-01-31', '2024-02-01'), "
                     "DATEDIFF(year, '2023-12-31 23:59:59', '2024-01-01'), DATEDIFF(hour, '2024-01-01 10:59', '2024-01-01 11:01'), "
                     "DATEDIFF(minute, '2024-01-01 10:59:59', '2024-01-01 11:00:00'), "
                     "DATEDIFF(second, '2024-01-01 10:00:00.900', '2024-01-01 10:00:01.100'), DATEDIFF(week, '2024-03-02', '2024-03-10'), "
                     "DATEDIFF(week, '2024-03-03', '2024-03-09'), DATEDIFF(quarter, '2024-01-01', '2024-03-31'), "
                     "DATEDIFF(quarter, '2024-03-31', '2024-04-01'), DATEDIFF(day, '2024-02-01', '2024-01-31 23:59'), "
                     "DATEDIFF(month, ALTA, '2024-02-29'), DATEDIFF(millisecond, '2024-01-01 10:00:00.900', '2024-01-01 10:00:01.100') "
                     "FROM TV_CLI WHERE CODIGO = 'A1'"
            << "1|1|1|1|1|1|2|0|0|1|-1|2|200";
        // 'n' and 'N ' both join with 'N', which counts 2, and 'S' joins with the stored 's  '.
        // Either table can hold the odd spelling.
        QTest::newRow("a join ignores trailing blanks and case on either side")
            << "CREATE TABLE TV_JB1 (ZONA varchar(4) NOT NULL)\n@@\nCREATE TABLE TV_JB2 (ZONA varchar(4) NOT NULL, NOMBRE varchar(10) NULL)\n@@\n"
               "INSERT INTO TV_JB1 (ZONA) VALUES ('n'), ('S'), ('N ')\n@@\nINSERT INTO TV_JB2 (ZONA, NOMBRE) VALUES ('N', 'norte'), ('s  ', 'sur')"
            << "SELECT B.NOMBRE, COUNT(*) FROM TV_JB1 A INNER JOIN TV_JB2 B ON A.ZONA = B.ZONA GROUP BY B.NOMBRE ORDER BY B.NOMBRE"
            << "norte|2;sur|1";
    }
    // clang-format on

    void constructs() {
        // The names read here must be the column names that constructs_data() declares.
        QFETCH(QString, setup);
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        // Filled in before the setup is split, so that a batch may use the name anywhere.
        setup.replace(QLatin1String("$DB"), cn.target().database);
        sql.replace(QLatin1String("$DB"), cn.target().database);
        // Splitting an empty text would give one empty batch, so the loop is skipped when there is
        // no setup.
        if (!setup.isEmpty()) {
            // The separator includes both line feeds. A row that wrote it differently would send
            // the @@ line to the backend as part of a batch.
            const QStringList batches = setup.split(QStringLiteral("\n@@\n"));
            for (int i = 0; i < batches.size(); ++i) {
                // Each batch is a call of its own, so whatever it does has to be in place before
                // the next one is rewritten: a later batch may depend on a table or view made by
                // an earlier one.
                const bool ok = cn.exec(batches[i]);
                // the last batch of "text key unique" is meant to fail
                if (!ok && QString(QTest::currentDataTag()) == QLatin1String("text key unique ignoring case")) continue;
                // The rewritten statements go into the message because the backend's error speaks
                // about them, not about the text in the row. Only the last two values share one
                // arg() call, so percent signs in the error or the SQL are not taken for places
                // between them.
                QVERIFY2(ok, qPrintable(QString("setup batch %1 failed: %2\n%3")
                                            .arg(i)
                                            .arg(firstErrorDialect(cn), cn.rewrite(batches[i]).join("\n"))));
            }
        }
        auto rs = cn.execute(sql);
        // Checked before the rows are read, so that a failed query reports the error and its
        // rewritten text and not just a differing result.
        QVERIFY2(rs && rs->isOpen(), qPrintable(firstErrorDialect(cn) + "\n" + cn.rewrite(sql).join("\n")));
        QCOMPARE(rowsText(rs.get()), rows);
    }

    // A table of another database cannot be reached from this session (the jobs that write there
    // open their own connection): the statement fails saying which database it named, and nothing
    // of it runs.
    // clang-format off
    void otherDatabaseIsRefused_data() {
        // One column is enough, as the slot expects the same refusal and the same error code for
        // each row.
        QTest::addColumn<QString>("sql");
        QTest::newRow("read") << "SELECT COUNT(*) FROM OTRA.dbo.TV_CLI";
        QTest::newRow("delete, db..table") << "DELETE FROM [Otra]..TV_CLI WHERE CODIGO = '10'";
        // The table written is in this database; only the joined one is not. Looking at the target
        // alone would let it through.
        QTest::newRow("update joined to it") << "UPDATE C SET C.NOMBRE = 'x' FROM TV_CLI C INNER JOIN OTRA.dbo.TV_SUC S ON S.CODIGO = C.CODIGO";
        // The foreign name appears only in the condition, which would have to be evaluated before
        // the DELETE it guards.
        QTest::newRow("condition of an IF") << "IF EXISTS (SELECT 1 FROM Otra..TV_CLI) DELETE FROM TV_CLI WHERE CODIGO = '10'";
        // The first statement is valid by itself, so this row asks for the whole batch to be
        // refused because of its second one.
        QTest::newRow("second statement of a batch")
            << "UPDATE TV_CLI SET NOMBRE = 'x' WHERE CODIGO = '10'\r\nINSERT INTO OTRA.dbo.TV_CFG (CLAVE) VALUES ('k')";
    }
    // clang-format on
    void otherDatabaseIsRefused() {
        QFETCH(QString, sql);
        // The statements run inside a transaction that is rolled back, which protects the fixture
        // shared with the other slots. The rollback must succeed, so the refusal has to leave the
        // transaction open.
        QVERIFY(cn.beginTrans());
        QVERIFY(!cn.exec(sql));
        QCOMPARE(cn.errors().first().nativeError, nativeerr::OtherDatabase);
        // The rows spell the name in different cases, so it is looked for ignoring case. The next
        // check wants the current database in the message as well.
        QVERIFY2(cn.errors().first().description.contains(QLatin1String("OTRA"), Qt::CaseInsensitive),
                 qPrintable(firstErrorDialect(cn)));
        QVERIFY2(cn.errors().first().description.contains(cn.target().database), qPrintable(firstErrorDialect(cn)));
        QVERIFY(cn.rollbackTrans());
        // Read after the rollback: the name that the update rows would have changed to 'x', and
        // the row that others would have deleted, are as the fixture left them.
        auto rs = cn.execute("SELECT NOMBRE FROM TV_CLI WHERE CODIGO = '10'");
        QCOMPARE(rowsText(rs.get()), QStringLiteral("Ñandú SA"));
    }

    // Result columns keep the names the select list gives them.
    void columnNames() {
        // Mixes the two ways of naming a column, a plain alias and one in brackets with an accent
        // and a blank. ORDER BY uses the alias in another case, which must still find it.
        auto rs = cn.execute(
            "SELECT CODIGO as Codigo, NOMBRE as [Razón social], TELEFONO FROM TV_CLI WHERE CODIGO = '10' ORDER BY codigo");
        QVERIFY2(rs && rs->isOpen(), qPrintable(firstErrorDialect(cn)));
        QCOMPARE(rs->field(0).name(), QStringLiteral("Codigo"));
        QCOMPARE(rs->field(1).name(), QStringLiteral("Razón social"));
        // A bare column's spelling is compared in upper case, so only the letters matter here, not
        // their case.
        QCOMPARE(rs->field(2).name().toUpper(), QStringLiteral("TELEFONO"));
        // Looking a value up by name ignores case as well.
        QCOMPARE(rs->value("razón SOCIAL").toString(), QStringLiteral("Ñandú SA"));

        // A view's columns come back spelled as the view names them (a bare column: as its table).
        QVERIFY2(cn.exec("CREATE VIEW TV_VCASO AS SELECT CODIGO AS Codigo, NOMBRE [Razón Social], TV_CLI.Telefono, "
                         "'x' AS Literal, ORDEN FROM TV_CLI"),
                 qPrintable(firstErrorDialect(cn)));
        // The star brings the view's names without a select list to take them from. The bracketed
        // alias was given without AS, and TV_CLI.Telefono comes back as TELEFONO, the spelling of
        // its table.
        auto v = cn.execute("SELECT * FROM TV_VCASO WHERE CODIGO = '10'");
        QVERIFY2(v && v->isOpen(), qPrintable(firstErrorDialect(cn)));
        QStringList names;
        for (int i = 0; i < v->fieldCount(); ++i) names << v->field(i).name();
        QCOMPARE(names, QStringList({"Codigo", "Razón Social", "TELEFONO", "Literal", "ORDEN"}));
        // Without an alias, codigo takes the spelling Codigo of the view; with one, ORDEN takes
        // the spelling just given.
        auto w = cn.execute("SELECT codigo, ORDEN AS Orden FROM TV_VCASO WHERE CODIGO = '10'");
        QVERIFY2(w && w->isOpen(), qPrintable(firstErrorDialect(cn)));
        QCOMPARE(w->field(0).name(), QStringLiteral("Codigo"));
        QCOMPARE(w->field(1).name(), QStringLiteral("Orden"));
        QVERIFY(cn.exec("DROP VIEW TV_VCASO"));
    }

    // A view's column is NOT NULL where the table column it reads is, also through a view over
    // the view and after the views are made again: its order then needs no NULL placing (which
    // keeps the server from following an index).
    void viewColumnsAreNotNullAsTheirTables() {
        // The table needs one column of each kind: B shows that the placing of NULL is still
        // written where it is needed, and A that it is left out.
        QVERIFY2(cn.exec("CREATE TABLE TV_NN (A int NOT NULL, B int NULL)"), qPrintable(firstErrorDialect(cn)));
        const QString sql = "SELECT A, B FROM TV_NN2 ORDER BY A, B";
        // The second pass rebuilds the views under the same names, with A now reading the nullable
        // B. Anything remembered about the first definition would then give the wrong answer.
        for (const char* a : {"A", "B AS A"}) {
            QVERIFY2(cn.exec(QStringLiteral("CREATE VIEW TV_NN1 AS SELECT %1, B AS B FROM TV_NN").arg(a)),
                     qPrintable(firstErrorDialect(cn)));
            QVERIFY2(cn.exec("CREATE VIEW TV_NN2 AS SELECT A, B FROM TV_NN1"), qPrintable(firstErrorDialect(cn)));
            const QString texto = cn.rewrite(sql).join('\n');
            // Only PostgreSQL needs NULLS FIRST going up, so only its rewritten text is examined;
            // on SQLite the loop checks that the statements run.
            if (cn.backend() == tv::db::Backend::PostgreSQL) {
                QVERIFY2(texto.contains(QStringLiteral("\"B\" NULLS FIRST")), qPrintable(texto));
                // The words are expected for A exactly when the pass is not the plain one: absent
                // while A reads the NOT NULL column, present when it reads B.
                QCOMPARE(texto.contains(QStringLiteral("\"A\" NULLS FIRST")), QByteArray(a) != "A");
            }
            QVERIFY(cn.execute(sql));
            // The outer view goes first, because PostgreSQL refuses to drop a view that another
            // one reads.
            QVERIFY(cn.exec("DROP VIEW TV_NN2"));
            QVERIFY(cn.exec("DROP VIEW TV_NN1"));
        }
        QVERIFY(cn.exec("DROP TABLE TV_NN"));
    }

    // A simple view (one table, plain columns) takes INSERT, UPDATE and DELETE as on the server,
    // whichever way it was created; a statement on it counts the rows it wrote.
    void writesThroughViews() {
        // The two views are created in different ways, one in its own batch and one from a text
        // inside an IF. They differ in shape too: the first renames a column and computes another,
        // the second takes the table's columns with a star and filters by ACTIVO.
        QVERIFY2(
            cn.exec("CREATE TABLE TV_VW (ID int IDENTITY(1,1) NOT NULL, CODIGO varchar(5) NOT NULL PRIMARY KEY, "
                    "NOMBRE varchar(20) NULL, ACTIVO bit NOT NULL DEFAULT 1)\r\nGO\r\n"
                    "CREATE VIEW V_TVVW AS SELECT CODIGO, NOMBRE AS DESCRIPCION, UPPER(NOMBRE) AS MAYUS FROM dbo.TV_VW\r\nGO\r\n"
                    "IF OBJECT_ID('V_TVVW2') IS NULL EXEC('CREATE VIEW V_TVVW2 AS SELECT * FROM TV_VW WHERE ACTIVO = 1')"),
            qPrintable(firstErrorDialect(cn)));
        // The order matters, as each count depends on the rows before it. The update finds a and
        // b, the latter stored with ACTIVO 0 but visible in the unfiltered view. The last delete
        // goes through the filtered view, so it finds nothing and b stays.
        const struct {
            const char* sql;
            long rows;
        } writes[] = {
            {"INSERT INTO V_TVVW (CODIGO, DESCRIPCION) VALUES ('a', 'uno')", 1},
            {"INSERT V_TVVW2 (CODIGO, NOMBRE, ACTIVO) VALUES ('b', 'dos', 0)", 1},
            {"INSERT INTO V_TVVW2 (CODIGO, NOMBRE) VALUES ('c', 'tres')", 1},
            {"UPDATE V_TVVW SET DESCRIPCION = DESCRIPCION + '!' WHERE CODIGO <> 'c'", 2},
            {"DELETE FROM V_TVVW2 WHERE CODIGO = 'c'", 1},
            {"DELETE V_TVVW2 WHERE CODIGO = 'b'", 0}, // not seen through the view
        };
        for (const auto& w : writes) {
            // Starts at -1, a count that no row expects, so a call that left it unset would not
            // pass for zero rows.
            long n = -1;
            QVERIFY2(cn.exec(w.sql, &n), qPrintable(QString(w.sql) + ": " + firstErrorDialect(cn)));
            QCOMPARE(n, w.rows);
        }
        // Read from the table itself. The numbering shows that the identity worked through the
        // views, a has the default 1 for ACTIVO, and c is gone.
        auto rs = cn.execute("SELECT ID, CODIGO, NOMBRE, ACTIVO FROM TV_VW ORDER BY CODIGO");
        QCOMPARE(rowsText(rs.get()), QStringLiteral("1|a|uno!|1;2|b|dos!|0"));
        // a computed column cannot be written
        QVERIFY(!cn.exec("UPDATE V_TVVW SET MAYUS = 'X' WHERE CODIGO = 'a'"));
        // The computed column still follows NOMBRE, which the update above changed to 'uno!'.
        rs = cn.execute("SELECT MAYUS FROM V_TVVW WHERE CODIGO = 'a'");
        QCOMPARE(rowsText(rs.get()), QStringLiteral("UNO!"));
        // The text of the message is checked on SQLite only. The odd view name makes sure that a
        // percent sign in it is copied into the message as it is.
        if (cn.backend() == Backend::SQLite) {
            // the refusal names the view as it is called, "%2" and all
            QVERIFY2(cn.exec("CREATE VIEW [V_TV%2] AS SELECT CODIGO, UPPER(NOMBRE) AS MAYUS FROM TV_VW"),
                     qPrintable(firstErrorDialect(cn)));
            QVERIFY(!cn.exec("UPDATE [V_TV%2] SET MAYUS = 'X' WHERE CODIGO = 'a'"));
            QVERIFY2(firstErrorDialect(cn).contains("V_TV%2 tiene columnas calculadas"), qPrintable(firstErrorDialect(cn)));
        }
    }

    // PostgreSQL: sorts that keep NULL lowest still read the index, through a view too.
    void nullOrderReadsIndex() {
        // Reads the plan rather than the rows: a wrong placing of NULL would still give right rows
        // after a sort, only without using the index.
        if (cn.backend() != Backend::PostgreSQL) QSKIP("SQLite sorts NULL lowest by itself");
        QVERIFY2(
            cn.exec(
                "CREATE TABLE TV_IX (CODIGO varchar(10) NOT NULL PRIMARY KEY, NOMBRE varchar(30) NULL)\nGO\n"
                "CREATE INDEX IX_TV_IX_NOMBRE ON TV_IX (NOMBRE, CODIGO)\nGO\n"
                "CREATE VIEW VT_IX AS SELECT I.CODIGO, I.NOMBRE AS RAZON FROM TV_IX I LEFT JOIN TV_SUC S ON S.CODIGO = I.CODIGO "
                "AND S.SUCURSAL = '   1'"),
            qPrintable(firstErrorDialect(cn)));
        // The table is empty, and PostgreSQL would prefer to read such a small table in sequence.
        // Discouraging that makes the plan show whether an index can serve the order at all.
        cn.executeNative("SET enable_seqscan = off");
        // Goes through the orders that differ: up and down on a nullable column, the key that
        // cannot be NULL, and a renamed column behind a view with a left join.
        for (const char* sql :
             {"SELECT TOP 10 CODIGO FROM TV_IX ORDER BY NOMBRE, CODIGO",
              "SELECT TOP 10 CODIGO FROM TV_IX ORDER BY NOMBRE DESC, CODIGO DESC",
              "SELECT TOP 10 CODIGO FROM TV_IX ORDER BY CODIGO", "SELECT TOP 10 CODIGO, RAZON FROM VT_IX ORDER BY RAZON, CODIGO",
              // an outer name given to an expression is not the inner query's column
              "SELECT UPPER(CODIGO) AS CODIGO FROM (SELECT TOP 10 CODIGO FROM TV_IX ORDER BY CODIGO) AS P"}) {
            // Each of these gives its query as the first rewritten statement, which is then
            // explained directly so that it is not rewritten a second time.
            const QString native = cn.rewrite(sql).value(0);
            auto rs = cn.executeNative("EXPLAIN " + native);
            QString plan;
            while (rs && !rs->eof()) {
                plan += rs->value(0).toString() + "\n";
                rs->moveNext();
            }
            // An empty plan is refused too: a failed EXPLAIN gives no lines and would otherwise
            // pass for a plan without a sort.
            QVERIFY2(!plan.isEmpty() && !plan.contains("Sort"), qPrintable(native + "\n" + plan));
        }
        cn.executeNative("RESET enable_seqscan");
    }

    // PostgreSQL takes no hints: each becomes settings for the hinted statement alone, back to
    // what they were after it, whether it worked or failed, in a transaction or not.
    void hintsArePutBack_data() {
        // The hint is put into the OPTION clause of two queries; set is a piece of text that must
        // appear in the rewritten statement.
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("set");
        QTest::newRow("loop joins") << "LOOP JOIN" << "enable_mergejoin = off";
        QTest::newRow("a plan for any value") << "OPTIMIZE FOR UNKNOWN" << "plan_cache_mode = force_generic_plan";
        QTest::newRow("both") << "LOOP JOIN, OPTIMIZE FOR UNKNOWN" << "plan_cache_mode = force_generic_plan";
    }
    void hintsArePutBack() {
        QFETCH(QString, hint);
        QFETCH(QString, set);
        if (cn.backend() != Backend::PostgreSQL) QSKIP("SQLite joins row by row and keeps no statistics a value misleads");
        // Reads the three settings as one text, 'on', 'on' and 'auto' at their usual values, hence
        // 'ononauto'. It goes around the rewriter so that reading them cannot change them. A
        // failed read gives an empty text and so fails the comparison.
        auto setting = [&] {
            auto rs = cn.executeNative("SELECT current_setting('enable_mergejoin') || current_setting('enable_hashjoin') || "
                                       "current_setting('plan_cache_mode')");
            return rs && !rs->eof() ? rs->value(0).toString() : QString();
        };
        // The value is a mark to be bound, because the second hint concerns the plan chosen for a
        // statement with parameters.
        const QString join =
            "SELECT A.CODIGO FROM TV_CLI A JOIN TV_SUC S ON A.CODIGO = S.CODIGO WHERE S.SUCURSAL = ? OPTION (" + hint + ")";
        // Settings can be tied to a transaction or to the session, so both situations are tried;
        // the pass inside a transaction has to commit at its end.
        for (bool inTransaction : {false, true}) {
            if (inTransaction) QVERIFY(cn.beginTrans());
            QVERIFY(cn.rewrite(join).join("\n").contains(set));
            // Branch '   2' exists only for customer '   1', so the bound value also has to keep
            // its leading blanks.
            auto rs = cn.executeBound(join, QVariantList{"   2"});
            QVERIFY2(rs && rs->isOpen(), qPrintable(firstErrorDialect(cn)));
            QCOMPARE(rowsText(rs.get()), QStringLiteral("   1"));
            QCOMPARE(setting(), QStringLiteral("ononauto"));
            // The column does not exist, so the statement fails after the hint was asked for. In
            // PostgreSQL an error leaves an open transaction unusable until it is rolled back;
            // that the settings can be read and the commit succeeds below means the failure was
            // contained.
            auto bad = cn.execute("SELECT A.NO_HAY FROM TV_CLI A JOIN TV_SUC S ON A.CODIGO = S.CODIGO OPTION (" + hint + ")");
            QVERIFY(!bad || !bad->isOpen());
            // The error must be the statement's own, not one from putting the settings back.
            QVERIFY(firstErrorDialect(cn).contains("NO_HAY", Qt::CaseInsensitive));
            QCOMPARE(setting(), QStringLiteral("ononauto"));
            if (inTransaction) QVERIFY2(cn.commitTrans(), qPrintable(firstErrorDialect(cn)));
        }
    }

    // A filtered index keeps its filter: a unique one refuses a repeat among the rows it
    // covers and lets the others through (options written after the filter are left out).
    // clang-format off
    void filteredIndexKeepsItsFilter_data() {
        // tipo and baja are pasted into the second insert, and admitida says whether it must
        // succeed. The code is 'A' in the first row and 'a ' in the second, so they repeat each
        // other ignoring case and trailing blanks.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("baja");
        QTest::addColumn<bool>("admitida");
        // The lower-case 'cl' has to satisfy the filter TIPO = 'CL' in the same way a query would,
        // so the row is covered and refused.
        QTest::newRow("repeat among the covered rows") << "cl" << "0" << false;
        QTest::newRow("repeat in a row taken out") << "CL" << "1" << true;
        QTest::newRow("repeat in another list") << "PR" << "0" << true;
    }
    // clang-format on
    void filteredIndexKeepsItsFilter() {
        QFETCH(QString, tipo);
        QFETCH(QString, baja);
        QFETCH(bool, admitida);
        // Created anew for each data row and dropped at the end, so the single 'CL' row is the
        // only one present when the second insert is tried.
        QVERIFY2(cn.exec("CREATE TABLE TV_FI (ID int NOT NULL PRIMARY KEY, CODIGO varchar(10) NOT NULL, TIPO varchar(2) NULL, "
                         "BAJA bit NOT NULL DEFAULT 0)\nGO\n"
                         "CREATE UNIQUE INDEX UX_TV_FI ON TV_FI (CODIGO) WHERE TIPO = 'CL' AND BAJA = 0 WITH (FILLFACTOR = 90)"),
                 qPrintable(firstErrorDialect(cn)));
        QVERIFY2(cn.exec("INSERT INTO TV_FI (ID, CODIGO, TIPO, BAJA) VALUES (1, 'A', 'CL', 0)"),
                 qPrintable(firstErrorDialect(cn)));
        // The return value is compared as it is: for the covered repeat, success would be the
        // failure.
        QCOMPARE(cn.exec("INSERT INTO TV_FI (ID, CODIGO, TIPO, BAJA) VALUES (2, 'a ', '" + tipo + "', " + baja + ")"), admitida);
        QVERIFY(cn.exec("DROP TABLE TV_FI"));
    }

    // A prefix LIKE ignores case, keeps accents and the logic around it, and seeks the column's
    // index on both backends.
    void prefixLikeReadsIndex() {
        // The names are chosen for the edges of a prefix range: 'alv' is the prefix and nothing
        // else, 'ALVEAR  ' ends in blanks, 'álvarez' differs only by its accent, and two names
        // hold a literal percent sign and underscore. Row 8 has no name, so it appears neither
        // under LIKE nor under NOT LIKE. Codes sort as texts: ' 9' first and '10' before '2'.
        QVERIFY2(cn.exec("CREATE TABLE TV_PX (CODIGO varchar(10) NOT NULL PRIMARY KEY, NOMBRE varchar(30) NULL)\nGO\n"
                         "CREATE INDEX IX_TV_PX_NOMBRE ON TV_PX (NOMBRE, CODIGO)\nGO\n"
                         "INSERT INTO TV_PX (CODIGO, NOMBRE) VALUES ('1', 'Alvarez'), ('2', N'álvarez'), ('3', 'ALVEAR  '), "
                         "('4', 'alv'), ('5', 'Albornoz'), ('6', 'Zapata'), ('7', 'O''Brien'), ('8', NULL), "
                         "(' 9', '100% Algodón'), ('10', 'Al_var')"),
                 qPrintable(firstErrorDialect(cn)));
        // Conditions are written whole, so the prefix test is also met behind NOT, beside OR and
        // inside CASE, where replacing it by a range without keeping it together would change the
        // logic. As an example, 'al_ar%' finds Alvarez but not Al_var, whose fourth character is
        // v.
        const struct {
            const char* where;
            const char* codes;
        } cases[] = {
            {"NOMBRE LIKE 'alv%'", "1;3;4"},
            {"NOMBRE LIKE 'ALV%'", "1;3;4"},
            {"NOMBRE LIKE N'álv%'", "2"},
            {"NOMBRE LIKE 'o''b%'", "7"},
            {"P.NOMBRE LIKE 'alb%'", "5"},
            {"NOT NOMBRE LIKE 'alv%'", " 9;10;2;5;6;7"},
            {"NOMBRE NOT LIKE 'alv%'", " 9;10;2;5;6;7"},
            {"CODIGO = '6' OR NOMBRE LIKE 'alv%'", "1;3;4;6"},
            {"(CASE WHEN NOMBRE LIKE 'z%' THEN 1 ELSE 0 END) = 1", "6"},
            {"NOMBRE LIKE 'alv%' AND CODIGO <> '1'", "3;4"},
            {"NOMBRE LIKE N'ÁLV%'", "2"},
            {"NOMBRE LIKE 'alvar%'", "1"},
            {"NOMBRE LIKE 'alvear%'", "3"},
            // wildcards the user typed stay wildcards
            {"NOMBRE LIKE 'al_ar%'", "1"},
            {"NOMBRE LIKE 'al_%'", "1;10;3;4;5"},
            {"NOMBRE LIKE 'al[_]%'", "10"},
            {"NOMBRE LIKE '100[%]%'", " 9"},
            {"NOMBRE LIKE '100%'", " 9"},
            // a code keeps its leading blank
            {"CODIGO LIKE ' 9%'", " 9"},
            {"CODIGO LIKE '9%'", ""},
            {"CODIGO LIKE '1%'", "1;10"},
            // no letter in the pattern: nothing for case to change
            {"CODIGO LIKE '%0'", "10"},
            {"NOMBRE LIKE '%0%'", " 9"},
            {"NOMBRE NOT LIKE '%0%'", "1;10;2;3;4;5;6;7"},
            // both sides lower-cased (as the type-ahead writes it for the trigram indexes)
            {"lower(NOMBRE) LIKE lower('%LVAR%')", "1;2"},
            {"lower(NOMBRE) NOT LIKE lower('%LVAR%')", " 9;10;3;4;5;6;7"},
        };
        for (const auto& c : cases) {
            const QString sql = QStringLiteral("SELECT P.CODIGO FROM TV_PX P WHERE %1 ORDER BY P.CODIGO").arg(c.where);
            auto rs = cn.execute(sql);
            QVERIFY2(rs && rs->isOpen(), qPrintable(sql + ": " + firstErrorDialect(cn)));
            QCOMPARE(rowsText(rs.get()), QString(c.codes));
        }
        // Rows alone do not show that the index was used, so the plan of one prefix query is read
        // as well, each backend by its own command.
        const bool pg = cn.backend() == Backend::PostgreSQL;
        if (pg) cn.executeNative("SET enable_seqscan = off");
        const QString native = cn.rewrite("SELECT CODIGO FROM TV_PX WHERE NOMBRE LIKE 'alv%'").value(0);
        auto rs = cn.executeNative((pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + native);
        QStringList plan;
        // The last field of each line is taken because SQLite puts the description there, after
        // its numeric columns, and PostgreSQL gives a single column.
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) plan << rs->value(rs->fieldCount() - 1).toString();
        if (pg) cn.executeNative("RESET enable_seqscan");
        // The index is sought by the range, not walked whole.
        bool seeks = false;
        for (const QString& l : plan)
            seeks |= pg ? l.contains("Index Cond") && l.contains("NOMBRE") && l.contains(">=")
                        : l.contains("IX_TV_PX_NOMBRE") && l.contains("NOMBRE>?");
        // PostgreSQL has to show an index condition with a lower bound on NOMBRE, and SQLite the
        // index by name with a bound. An index that is only walked in order has neither and does
        // not pass.
        QVERIFY2(seeks, qPrintable(native + "\n" + plan.join("\n")));
    }

    // A LIKE pattern means the same written into the statement as bound as a value (the
    // type-ahead, the list's search), bare or lower-cased on both sides as the type-ahead writes
    // it, with or without NOT: SQL Server's [sets] and ranges, wildcards inside a set and an
    // escape character included.
    void likePatternBoundAsWritten() {
        // Several names start with characters that are signs in a pattern or a regular expression:
        // a bracket, a closing bracket, a caret. NOMBRE cannot be NULL, so LIKE and NOT LIKE
        // divide these rows in two without a remainder.
        QVERIFY2(cn.exec("CREATE TABLE TV_LK (CODIGO varchar(10) NOT NULL PRIMARY KEY, NOMBRE varchar(30) NOT NULL)\nGO\n"
                         "INSERT INTO TV_LK (CODIGO, NOMBRE) VALUES ('1', 'abc'), ('2', 'Bcd'), ('3', 'zeta'), ('4', '[x]'), "
                         "('5', '100%'), ('6', 'a_b'), ('7', 'a-b'), ('8', ']z'), ('9', '^up'), ('A', N'Ñandú')"),
                 qPrintable(firstErrorDialect(cn)));
        // The full list in the order the query returns it; the rows expected from NOT LIKE are
        // what is left after taking out the matches. A new row in the table has to be added here
        // too.
        const QStringList every = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A"};
        // codes lists the rows that match, and an empty escape means no ESCAPE clause. In '%[!-/]'
        // the range covers the percent sign, so 100% matches. In '![x]%' the escape makes the
        // bracket a plain character, so the text [x] matches and not a set with x in it.
        const struct {
            const char* pattern;
            const char* escape;
            const char* codes;
        } cases[] = {
            // no set: the common path
            {"%c%", "", "1;2"},
            {"B%", "", "2"},
            {"%!%", "!", "5"},
            // sets and ranges ignore case as the rest of the pattern does
            {"[abc]%", "", "1;2;6;7"},
            {"[a-c]%", "", "1;2;6;7"},
            {"[A-C]%", "", "1;2;6;7"},
            {"[^a]%", "", "2;3;4;5;8;9;A"},
            {"[^a-z]%", "", "4;5;8;9;A"},
            {"[ñ]%", "", "A"},
            {"%[!-/]", "", "5"},
            {"[[]%", "", "4"},
            {"%[%]", "", "5"},
            {"a[_]b", "", "6"},
            {"a[-]b", "", "7"},
            {"[]]z", "", "8"},
            {"[%^]up", "", "9"},
            // a reversed range holds no character
            {"[z-a]%", "", ""},
            {"[^z-a]eta", "", "3"},
            {"[z-ab]%", "", "2"},
            // an unclosed bracket is a bracket
            {"[x%", "", "4"},
            {"%x]", "", "4"},
            // escape and sets together
            {"![x]%", "!", "4"},
            {"[a]!_b", "!", "6"},
        };
        const bool pg = cn.backend() == Backend::PostgreSQL;
        for (const auto& c : cases) {
            const QString pattern = QString::fromUtf8(c.pattern);
            // The clause is added only when there is a character for it, since an empty one is not
            // the same as none.
            const QString escape = *c.escape ? QStringLiteral(" ESCAPE '%1'").arg(QLatin1String(c.escape)) : QString();
            // Empty parts are skipped so that an empty list of codes means no matches and not one
            // match with an empty code.
            const QStringList matched = QString::fromUtf8(c.codes).split(u';', Qt::SkipEmptyParts);
            QStringList others;
            for (const QString& k : every)
                if (!matched.contains(k)) others << k;
            // Each pattern is tried both ways. A set translated too widely or too narrowly shows
            // up in one list and, reversed, in the other.
            for (const bool negated : {false, true}) {
                const QString op = negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ");
                // The helper makes the pattern a quoted SQL text, so that the written and the
                // bound forms start from the same characters.
                const QString literal = dialect::detail::quoteLiteral(pattern);
                // The bound pattern is the second mark: the first is a value of another test.
                const struct {
                    QString test;
                    bool bound;
                } forms[] = {
                    {"NOMBRE" + op + literal, false},
                    {"lower(NOMBRE)" + op + "lower(" + literal + ")", false},
                    {"NOMBRE" + op + "?", true},
                    {"lower(NOMBRE)" + op + "lower(?)", true},
                };
                // The four forms must agree for each pattern. In the lower-cased ones the pattern
                // itself is inside a function call, so its sets are lower-cased too.
                for (const auto& f : forms) {
                    // CODIGO <> '0' is true for the ten rows and is there only to take the first
                    // mark, so a pattern looked up in the wrong position would be noticed.
                    const QString sql = "SELECT CODIGO FROM TV_LK WHERE CODIGO <> ? AND " + f.test + escape + " ORDER BY CODIGO";
                    QVariantList values{QStringLiteral("0")};
                    // Added only for the bound forms: the number of values has to equal the number
                    // of marks.
                    if (f.bound) values << pattern;
                    auto rs = cn.executeBound(sql, values);
                    const QString what = sql + (f.bound ? " [" + pattern + "]" : QString());
                    QVERIFY2(rs && rs->isOpen(), qPrintable(what + ": " + firstErrorDialect(cn)));
                    // The message runs the query again because rowsText has already read this
                    // recordset to its end.
                    QVERIFY2(rowsText(rs.get()) == (negated ? others : matched).join(u';'),
                             qPrintable(what + " gave " + rowsText(cn.executeBound(sql, values).get()) +
                                        (pg ? "\n" + cn.rewrite(sql).join('\n') : QString())));
                }
            }
        }
        QVERIFY(cn.exec("DROP TABLE TV_LK"));
    }

    // A text longer than its column fails with the server's truncation error.
    void tooLongTextIsTruncationError() {
        // CLAVE holds 30 characters and this text has 31. SQLite does not enforce the length of a
        // varchar by itself, so the refusal has to come from what the program adds.
        QVERIFY(!cn.exec("INSERT INTO TV_CFG (CLAVE, VALOR) VALUES ('0123456789012345678901234567890', 'x')"));
        QVERIFY(!cn.errors().isEmpty());
        // The code is compared, not the message, so one check serves both backends.
        QCOMPARE(cn.errors().first().nativeError, nativeerr::Truncation);
        // trailing blanks beyond the length are not an overflow
        QVERIFY2(cn.exec("INSERT INTO TV_CFG (CLAVE, VALOR) VALUES ('012345678901234567890123456789   ', 'x')"),
                 qPrintable(firstErrorDialect(cn)));
    }
};
TV_DB_TEST(TestDialect)

// How batches become steps: no backend needed.
class TestDialectSteps : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void steps_data() {
        // A shape describes the steps in order: E a statement, D one that changes the structure,
        // B, C and R the start, commit and rollback of a transaction. A condition is
        // I(then|otherwise), with ! in front when it is negated and nothing after the bar when
        // there is no ELSE.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("shape");
        QTest::newRow("statements without separators")
            << "INSERT INTO T (A) VALUES ('x')UPDATE T SET A = 'y' WHERE A = 'x' DELETE T WHERE A = 'z' SELECT * FROM T" << "E E E E";
        QTest::newRow("CR separators in a transaction")
            << "BEGIN TRANSACTION \r\r\rINSERT INTO T (A) VALUES ('1')\rUPDATE T SET A = 2\r\nCOMMIT TRANSACTION" << "B E E C";
        // GO parts batches whatever the line end, also with a number after it. The number adds no
        // step: the three queries give three.
        QTest::newRow("GO lines") << "SELECT 1\r\nGO\r\nSELECT 2\nGO 2\nSELECT 3" << "E E E";
        // A line with GO inside quotes belongs to the text, so only the last one ends the batch.
        QTest::newRow("GO inside a literal") << "SELECT 'a\nGO\nb'\nGO" << "E";
        QTest::newRow("a column named GOTO is not GO") << "SELECT GOTO FROM T\r\nGO\r\n" << "E";
        // The second query is still within the outer comment after the inner one closes, so it
        // must not become a step; the third one does.
        QTest::newRow("nested block comment") << "SELECT 1 /* a /* b */ SELECT 2 */ SELECT 3" << "E E";
        // The SELECT after the column list and the one after UNION continue the statement,
        // although the word SELECT starts a new one elsewhere without any separator.
        QTest::newRow("INSERT ... SELECT is one statement") << "INSERT INTO T (A) SELECT B FROM U UNION SELECT C FROM V" << "E";
        // The first SET belongs to the UPDATE and the second starts an option. The option leaves
        // no step.
        QTest::newRow("UPDATE ... SET, then SET NOCOUNT") << "UPDATE T SET A = 1 SET NOCOUNT ON" << "E";
        QTest::newRow("IF ... ELSE") << "IF EXISTS (SELECT 1 FROM T) UPDATE T SET A = 1 ELSE INSERT INTO T VALUES (1)" << "I(E|E)";
        // The ELSE belongs to the CASE and not to the IF, so the part after the bar is empty.
        QTest::newRow("IF NOT EXISTS, CASE inside") << "IF NOT EXISTS (SELECT 1 FROM T) SELECT CASE WHEN A = 1 THEN 'x' ELSE 'y' END FROM T"
                                                  << "!I(E|)";
        // BEGIN here opens a block and not a transaction. The query after the last END runs
        // whatever the condition gave, so it stands outside the parentheses.
        QTest::newRow("IF ... BEGIN END ELSE BEGIN END")
            << "IF 1 = 1 BEGIN SELECT 1 SELECT 2 END ELSE BEGIN SELECT 3 END SELECT 4" << "I(E E|E) E";
        // IS NULL asks for the object to be absent, which is the negated form of the existence
        // test. The text inside EXEC is examined as well, since the step counts as one that
        // changes the structure.
        QTest::newRow("OBJECT_ID IS NULL") << "IF OBJECT_ID('dbo.V','V') IS NULL EXEC('CREATE VIEW V AS SELECT 1 AS A')" << "!I(D|)";
        QTest::newRow("OBJECT_ID IS NOT NULL") << "IF OBJECT_ID('T') IS NOT NULL DROP TABLE T" << "I(D|)";
        // The name after TRAN is taken with it in both places and does not turn into a statement.
        QTest::newRow("ROLLBACK TRAN name") << "BEGIN TRAN T1\nSELECT 1\nROLLBACK TRAN T1" << "B E R";
        // One statement becomes two steps, one per column. SQLite adds a single column in each
        // ALTER TABLE.
        QTest::newRow("ALTER TABLE ADD two columns") << "ALTER TABLE T ADD A int NULL, B varchar(5) NULL" << "D D";
        QTest::newRow("ALTER TABLE DROP COLUMN") << "ALTER TABLE T DROP COLUMN A" << "D";
        // DELETE within a column's reference is not the start of a statement, while the SELECT
        // after the closing parenthesis is.
        QTest::newRow("CREATE TABLE with ON DELETE CASCADE")
            << "CREATE TABLE T (A int REFERENCES U (A) ON DELETE CASCADE, B int) SELECT 1" << "D E";
    }
    // clang-format on
    void steps() {
        QFETCH(QString, sql);
        QFETCH(QString, shape);
        // A std::function and not a plain auto lambda, because it calls itself for the branches of
        // a condition and has to have a name and a type inside its own body.
        std::function<QString(const QList<dialect::Step>&)> describe = [&](const QList<dialect::Step>& list) {
            QStringList parts;
            for (const auto& s : list) {
                switch (s.kind) {
                // Only the flag for structure changes tells the two letters apart; both are
                // executed steps.
                case dialect::Step::Exec: parts << (s.ddl ? "D" : "E"); break;
                case dialect::Step::Begin: parts << "B"; break;
                case dialect::Step::Commit: parts << "C"; break;
                case dialect::Step::Rollback: parts << "R"; break;
                case dialect::Step::IfExists:
                    // The branches are described in the same way, so conditions within conditions
                    // would show as nested parentheses.
                    parts << QString("%1I(%2|%3)").arg(s.negate ? "!" : "", describe(s.then), describe(s.otherwise));
                    break;
                }
            }
            return parts.join(u' ');
        };
        // The same shape is expected for both backends: they may differ in the text of a step, not
        // in how the batch is divided.
        for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) QCOMPARE(describe(dialect::rewrite(sql, b)), shape);
    }

    // String literals reach the backend as written (only the N prefix goes).
    void literalsUntouched() {
        // The first literal holds a doubled quote, brackets, both comment signs, a hint and double
        // quotes. The second part has a plus inside the quotes and another between two texts,
        // which must be treated differently.
        const QString sql = "SELECT N'O''Brien [x] -- y /* z */ with(nolock) \"q\"', 'a+b' + 'c'";
        for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
            const auto steps = dialect::rewrite(sql, b);
            // A comment or a quote read wrongly inside the literal would change how the text is
            // divided, so the single step is checked first; it also makes reading steps[0]
            // possible.
            QCOMPARE(steps.size(), 1);
            QVERIFY2(steps[0].sql.contains("'O''Brien [x] -- y /* z */ with(nolock) \"q\"'"), qPrintable(steps[0].sql));
            // Only the operator becomes ||, the joining sign of both backends. The plus in 'a+b'
            // stays.
            QVERIFY2(steps[0].sql.contains("'a+b' || 'c'"), qPrintable(steps[0].sql));
        }
    }
};
TV_TEST(TestDialectSteps)

#include "tst_dialect.moc"
