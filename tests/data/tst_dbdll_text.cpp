/*
 * Checks the text side of the data-access object: how values become SQL literals, how field type
 * codes are grouped, how table names are cut and rewritten, and how connection texts, logins and
 * the error log are built. Most tests are tables of rows, each run through one static helper or a
 * fresh DB_Dll that is never opened. The few that try to open one expect the attempt to fail and
 * look at the fields and boxes it leaves. Session, message-box script, login dialog and
 * environment variables are shared by the whole process, so tests set them before the call under
 * test.
 */
#include "support/tvtest.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "platform/variant.h"
#include "data/db_dll.h"
#include "data/session.h"
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Rename both together, and keep the addColumn names and types equal to those in
// QFETCH. Because the class sits in a .cpp file, its moc output has to be included below it.
class TestDbDllText : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every data row, not once per function, so the session is installed
    // before a row writes to tv::session().
    void init() { tv::installSession(); }
    // Also runs after a row that stopped at a failed check, so scripted answers do not stay active
    // for the next row.
    void cleanup() { tv::msgbox::stopScripting(); }

    // clang-format off
    void sqlValue_data() {
        // The kind chooses the form of the literal: an apostrophe gives quoted text, "@" gives a
        // number, and the empty kind or another letter gives the bare value.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("literal");
        QTest::newRow("null quoted") << tv::nullValue() << "'" << "NULL";
        // A null under "@" turns into 0, while the quoted and bare kinds give NULL, so a numeric
        // literal cannot tell a null from a zero.
        QTest::newRow("null number") << tv::nullValue() << "@" << "0";
        QTest::newRow("null bare") << tv::nullValue() << "" << "NULL";
        QTest::newRow("empty text") << QVariant(QString("")) << "'" << "''";
        // An invalid QVariant is not the same as nullValue(): it is written as empty text, not as
        // NULL.
        QTest::newRow("absent value") << QVariant() << "'" << "''";
        QTest::newRow("apostrophe doubled") << QVariant("O'Brien") << "'" << "'O''Brien'";
        // Each of the two apostrophes is doubled, which makes four, and the enclosing pair brings
        // the literal to six.
        QTest::newRow("only apostrophes") << QVariant("''") << "'" << "''''''";
        QTest::newRow("number with point") << QVariant(1234.5) << "@" << "1234.5";
        QTest::newRow("text with decimal comma") << QVariant("1234,5") << "@" << "1234.5";
        // The value is rounded, not cut: 0.123456 has 56 after its fourth decimal, so 0.1234 goes
        // up to 0.1235.
        QTest::newRow("at most four decimals") << QVariant(0.123456) << "@" << "0.1235";
        QTest::newRow("blank number text") << QVariant(" ") << "@" << "0";
        // With both separators present the point is dropped as a thousands mark and the comma
        // becomes the decimal point: -1.234,5 gives -1234.5.
        QTest::newRow("thousands and decimal comma") << QVariant("-1.234,5") << "@" << "-1234.5";
        QTest::newRow("boolean as number") << QVariant(true) << "@" << "1";
        QTest::newRow("integer quoted") << QVariant(7) << "'" << "'7'";
        QTest::newRow("date ISO") << QVariant(QDate(2024, 3, 5)) << "'" << "'2024-03-05'";
        QTest::newRow("date and time ISO")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5))) << "'" << "'2024-03-05 14:30:05'";
        // A time of exactly 00:00 is left out, so a QDateTime at midnight gives the same literal
        // as a plain QDate.
        QTest::newRow("midnight is a date") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "'"
                                            << "'2024-03-05'";
        QTest::newRow("other kind bare") << QVariant(5) << "x" << "5";
        QTest::newRow("bare number text") << QVariant(" -12.5 ") << "" << "-12.5";
        QTest::newRow("bare exponent") << QVariant("1e3") << "" << "1e3";
    }
    // clang-format on
    void sqlValue() {
        QFETCH(QVariant, value);
        QFETCH(QString, kind);
        QFETCH(QString, literal);
        QCOMPARE(tv::DB_Dll::SQLValue(value, kind), literal);
        // SQLValue2 has to give the same literal as SQLValue on every row, so a change to one of
        // them must be made in both.
        QCOMPARE(tv::DB_Dll::SQLValue2(value, kind), literal);
    }

    // The number kinds take numbers only: anything else is an error, never SQL in the statement.
    // clang-format off
    void sqlValueRefusesWhatIsNotANumber_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("kind");
        QTest::newRow("letters") << QVariant("abc") << "@";
        QTest::newRow("number then SQL") << QVariant("1; DELETE FROM MA_CUENTAS") << "@";
        QTest::newRow("a date") << QVariant(QDate(2024, 3, 5)) << "@";
        QTest::newRow("bare expression") << QVariant("GETDATE()") << "";
        QTest::newRow("bare number then SQL") << QVariant("1 OR 1=1") << "";
        // The bare kind is stricter than "@". A decimal comma is an error here although "@" turns
        // 1234,5 into 1234.5, and empty text is an error although "@" reads a blank as 0.
        QTest::newRow("bare decimal comma") << QVariant("1,5") << "";
        QTest::newRow("bare empty") << QVariant("") << "";
        QTest::newRow("other kind with SQL") << QVariant("0) OR (1=1") << "x";
    }
    // clang-format on
    void sqlValueRefusesWhatIsNotANumber() {
        QFETCH(QVariant, value);
        QFETCH(QString, kind);
        // Getting any literal back is the failure: QFAIL records it and leaves the function. A row
        // passes only when a RuntimeError with number 13 is thrown.
        try {
            const QString literal = tv::DB_Dll::SQLValue(value, kind);
            QFAIL(qPrintable("accepted as " + literal));
        } catch (const tv::RuntimeError& e) {
            QCOMPARE(e.number, 13);
        }
    }

    // clang-format off
    void typeTests_data() {
        QTest::addColumn<QVariant>("code");
        // A row carries one letter at most, and typeTests asks all five predicates, so a code must
        // be accepted by its own group and refused by the other four. An empty text means that no
        // group takes it.
        QTest::addColumn<QString>("kinds");   // d date, t text, n numeric, c currency, b boolean
        QTest::newRow("adDate") << QVariant(7) << "d";
        QTest::newRow("adDBTimeStamp") << QVariant(135) << "d";
        QTest::newRow("adFileTime") << QVariant(64) << "d";
        QTest::newRow("adBSTR") << QVariant(8) << "t";
        QTest::newRow("adVarWChar") << QVariant(202) << "t";
        QTest::newRow("code as text") << QVariant("200") << "t";
        QTest::newRow("adInteger") << QVariant(3) << "n";
        QTest::newRow("adNumeric") << QVariant(131) << "n";
        QTest::newRow("adUnsignedBigInt") << QVariant(21) << "n";
        QTest::newRow("adCurrency is not numeric") << QVariant(6) << "c";
        QTest::newRow("adBoolean alone") << QVariant(11) << "b";
        QTest::newRow("GUID in no list") << QVariant(72) << "";
        QTest::newRow("binary in no list") << QVariant(128) << "";
        // Text that is not a number, like the null below, must make each predicate answer false
        // instead of raising an error.
        QTest::newRow("apostrophe is no code") << QVariant("'") << "";
        QTest::newRow("null") << tv::nullValue() << "";
    }
    // clang-format on
    void typeTests() {
        QFETCH(QVariant, code);
        QFETCH(QString, kinds);
        QCOMPARE(tv::DB_Dll::adodate(code), kinds.contains('d'));
        QCOMPARE(tv::DB_Dll::ADOText(code), kinds.contains('t'));
        QCOMPARE(tv::DB_Dll::ADONumeric(code), kinds.contains('n'));
        QCOMPARE(tv::DB_Dll::ADOCurrency(code), kinds.contains('c'));
        QCOMPARE(tv::DB_Dll::ADOBoolean(code), kinds.contains('b'));
        // The quote follows from the group: dates and texts get an apostrophe, the rest get an
        // empty string. Code 202 gives an apostrophe, code 6 gives nothing.
        QCOMPARE(tv::DB_Dll::ADOComilla(code), kinds.contains('d') || kinds.contains('t') ? QString("'") : QString());
    }

    // clang-format off
    void nameHelpers_data() {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("result");
        // Some helpers take their argument by reference and shorten it. This column holds what the
        // argument must be after the call; an empty value means that it is not compared.
        QTest::addColumn<QString>("argumentAfter");
        QTest::newRow("stSTF owner") << "stSTF0" << "dbo.CLIENTES" << "dbo" << "dbo.CLIENTES";
        QTest::newRow("stSTF table") << "stSTF1" << "dbo.CLIENTES" << "CLIENTES" << "dbo.CLIENTES";
        QTest::newRow("stSTF no dot") << "stSTF1" << "CLIENTES" << "CLIENTES" << "CLIENTES";
        // With three parts the index makes no difference: 0 and 1 both return dbo.CLIENTES, and
        // the argument itself loses BASE. With two parts the argument stays whole and the index
        // picks the owner or the table.
        QTest::newRow("stSTF three parts, owner asked") << "stSTF0" << "BASE.dbo.CLIENTES" << "dbo.CLIENTES"
                                                         << "dbo.CLIENTES";
        QTest::newRow("stSTF three parts, table asked") << "stSTF1" << "BASE.dbo.CLIENTES" << "dbo.CLIENTES"
                                                         << "dbo.CLIENTES";
        // Unlike stSTF with two parts, StripOwner also changes the argument, so the caller's
        // variable holds CLIENTES after the call.
        QTest::newRow("StripOwner") << "StripOwner" << "dbo.CLIENTES" << "CLIENTES" << "CLIENTES";
        QTest::newRow("StripOwner no dot") << "StripOwner" << "CLIENTES" << "CLIENTES" << "CLIENTES";
        QTest::newRow("AddBrackets blank") << "AddBrackets" << "Mi Tabla" << "[Mi Tabla]" << "";
        QTest::newRow("AddBrackets bracketed") << "AddBrackets" << "[Mi Tabla]" << "[Mi Tabla]" << "";
        QTest::newRow("AddBrackets hyphen") << "AddBrackets" << "Mi-Tabla" << "Mi-Tabla" << "";
        QTest::newRow("StripBrackets") << "StripBrackets" << "[Mi Tabla]" << "Mi Tabla" << "";
        QTest::newRow("StripBrackets plain") << "StripBrackets" << "Tabla]" << "Tabla]" << "";
        QTest::newRow("StripConnect arrow") << "StripConnect" << "CLIENTES ->BASE1" << "CLIENTES" << "";
        QTest::newRow("StripConnect none") << "StripConnect" << "CLIENTES" << "CLIENTES" << "";
        QTest::newRow("StripConnect arrow first") << "StripConnect" << "->BASE1" << "" << "";
        QTest::newRow("StripFileName") << "StripFileName" << "C:\\Datos\\Emp\\base.mdb" << "C:\\Datos\\Emp" << "";
        // The cut is made at the last separator, so a path ending in one loses only that
        // character. With no separator, as in the bare row, the result is empty.
        QTest::newRow("StripFileName trailing") << "StripFileName" << "C:\\Datos\\" << "C:\\Datos" << "";
        QTest::newRow("StripFileName slash") << "StripFileName" << "/datos/emp/base.mdb" << "/datos/emp" << "";
        QTest::newRow("StripFileName bare") << "StripFileName" << "base.mdb" << "" << "";
    }
    // clang-format on
    void nameHelpers() {
        QFETCH(QString, helper);
        QFETCH(QString, input);
        QFETCH(QString, result);
        QFETCH(QString, argumentAfter);
        // The helpers may write to what they are given, so they work on a copy that can be
        // compared afterwards.
        QString arg = input;
        QString got;
        // A new helper name in the rows needs its own branch here; without one, got stays empty.
        if (helper == "stSTF0") got = tv::DB_Dll::stSTF(arg, 0);
        else if (helper == "stSTF1") got = tv::DB_Dll::stSTF(arg, 1);
        else if (helper == "StripOwner") got = tv::DB_Dll::StripOwner(arg);
        else if (helper == "AddBrackets") got = tv::DB_Dll::AddBrackets(arg);
        else if (helper == "StripBrackets") got = tv::DB_Dll::StripBrackets(arg);
        else if (helper == "StripConnect") got = tv::DB_Dll::StripConnect(arg);
        else if (helper == "StripFileName") got = tv::DB_Dll::StripFileName(arg);
        QCOMPARE(got, result);
        if (!argumentAfter.isEmpty()) QCOMPARE(arg, argumentAfter);
    }

    void consultaMembersDoNothing() {
        tv::DB_Dll db;
        // The starting value is arbitrary but not zero, so a call that cleared or filled rsp would
        // show.
        double rsp = 42;
        db.QConsulta("MA_CUENTAS", rsp, "a", "b");
        QCOMPARE(rsp, 42.0);
        db.QGridConsulta("SELECT 1", "a", "x");
    }

    // clang-format off
    void restrictedViews_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("confidencialidad");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rewritten");
        // The @Admin_ marker is an instruction to the rewriting and not part of the name, so it is
        // taken out even for an administrator, whose tables otherwise keep their names.
        QTest::newRow("admin: marker removed only")
            << true << true << "SELECT * FROM @Admin_MA_CUENTAS WHERE X = 1" << "SELECT * FROM MA_CUENTAS WHERE X = 1";
        QTest::newRow("admin: tables kept")
            << true << true << "select * from ma_cuentas where a=1" << "select * from ma_cuentas where a=1";
        // Names are matched without regard to case, but the replacement is written in upper case:
        // ma_cuentas becomes SS_MA_CUENTAS, while the words around it keep the case they had.
        QTest::newRow("lower case table, rest keeps its case")
            << false << true << "select * from ma_cuentas where codigo='x'"
            << "select * from SS_MA_CUENTAS where codigo='x'";
        QTest::newRow("start, end, comma lists")
            << false << true << "MA_CUENTAS,V_TA_CAJAS" << "SS_MA_CUENTAS,SS_V_TA_CAJAS";
        QTest::newRow("at the end") << false << true << "SELECT * FROM MA_CUENTAS" << "SELECT * FROM SS_MA_CUENTAS";
        QTest::newRow("tab and closing parenthesis")
            << false << true << "SELECT * FROM MA_CUENTAS\tWHERE (SELECT 1 FROM V_TA_CAJAS)"
            << "SELECT * FROM SS_MA_CUENTAS\tWHERE (SELECT 1 FROM SS_V_TA_CAJAS)";
        QTest::newRow("line breaks")
            << false << true << "SELECT *\r\nFROM\nMA_CUENTAS\r\nWHERE 1=1" << "SELECT *\r\nFROM\nSS_MA_CUENTAS\r\nWHERE 1=1";
        QTest::newRow("comma before, blank after")
            << false << true << "SELECT * FROM A,MA_CUENTAS WHERE 1=1" << "SELECT * FROM A,SS_MA_CUENTAS WHERE 1=1";
        QTest::newRow("dotted column references")
            << false << true << "SELECT MA_CUENTAS.CODIGO,V_TA_CAJAS.X FROM (MA_CUENTAS.Y"
            << "SELECT SS_MA_CUENTAS.CODIGO,SS_V_TA_CAJAS.X FROM (SS_MA_CUENTAS.Y";
        QTest::newRow("braces")
            << false << true << "SELECT {MA_CUENTAS.CODIGO}, {V_TA_CAJAS.CODIGO}"
            << "SELECT {SS_MA_CUENTAS.CODIGO}, {SS_V_TA_CAJAS.CODIGO}";
        // The single blank both ends the first name and starts the second. A search that used it
        // up with the first match would miss the second name.
        QTest::newRow("two occurrences one blank apart")
            << false << true << "X MA_CUENTAS MA_CUENTAS Y" << "X SS_MA_CUENTAS SS_MA_CUENTAS Y";
        QTest::newRow("brackets and quotes keep their delimiters")
            << false << true << "SELECT * FROM [ma_cuentas] JOIN \"V_TA_CAJAS\" ON 1=1"
            << "SELECT * FROM [SS_MA_CUENTAS] JOIN \"SS_V_TA_CAJAS\" ON 1=1";
        QTest::newRow("owner and database in front")
            << false << true << "SELECT * FROM dbo.MA_CUENTAS, [dbo].[V_TA_CAJAS], EMP..V_TA_FAMILIAS, EMP.dbo.MV_ASIENTOS"
            << "SELECT * FROM dbo.SS_MA_CUENTAS, [dbo].[SS_V_TA_CAJAS], EMP..SS_V_TA_FAMILIAS, EMP.dbo.SS_MV_ASIENTOS";
        QTest::newRow("every statement kind")
            << false << true
            << "INSERT INTO MA_CUENTAS(CODIGO) VALUES ('1');UPDATE V_TA_CAJAS SET X=1;DELETE FROM V_TA_DEPOSITO;"
               "DELETE V_TA_FAMILIAS WHERE 1=0"
            << "INSERT INTO SS_MA_CUENTAS(CODIGO) VALUES ('1');UPDATE SS_V_TA_CAJAS SET X=1;DELETE FROM SS_V_TA_DEPOSITO;"
               "DELETE SS_V_TA_FAMILIAS WHERE 1=0";
        // The expected text equals the input. A table name counts only as a whole identifier in
        // code: inside a literal or a comment, or as part of MA_CUENTAS_ADIC or X_MA_CUENTAS, it
        // must stay as it is.
        QTest::newRow("literals, comments and longer names untouched")
            << false << true
            << "SELECT 'MA_CUENTAS ', N' @Admin_X' FROM MA_CUENTAS_ADIC /* MA_CUENTAS */ -- V_TA_CAJAS\nWHERE X_MA_CUENTAS = 1"
            << "SELECT 'MA_CUENTAS ', N' @Admin_X' FROM MA_CUENTAS_ADIC /* MA_CUENTAS */ -- V_TA_CAJAS\nWHERE X_MA_CUENTAS = 1";
        // A name that already has the prefix must not get it twice, as SS_SS_MA_CUENTAS would be.
        QTest::newRow("a view named by the caller stays")
            << false << true << "SELECT * FROM SS_V_TA_CAJAS JOIN SS_MA_CUENTAS ON 1=1"
            << "SELECT * FROM SS_V_TA_CAJAS JOIN SS_MA_CUENTAS ON 1=1";
        // The marker is found in any case, inside brackets, before them or after an owner. Here it
        // protects just the table it is attached to: the unmarked V_TA_CAJAS at the end still
        // becomes SS_V_TA_CAJAS.
        QTest::newRow("marker in brackets, before brackets, behind the owner")
            << false << true
            << "SELECT * FROM [@Admin_V_TA_CAJAS] JOIN @ADMIN_[V_TA_DEPOSITO] ON 1=1 JOIN dbo.@admin_V_TA_FAMILIAS ON 1=1 "
               "JOIN V_TA_CAJAS ON 1=1"
            << "SELECT * FROM [V_TA_CAJAS] JOIN [V_TA_DEPOSITO] ON 1=1 JOIN dbo.V_TA_FAMILIAS ON 1=1 JOIN SS_V_TA_CAJAS ON 1=1";
        // The marker in this statement is by itself enough to keep MA_CUENTAS plain, as the row
        // about a marker anywhere shows. MV_ASIENTOS is the table to compare with the next row,
        // where the flag is on.
        QTest::newRow("entries without confidentiality: markers only")
            << false << false << "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1 JOIN @Admin_V_TA_CAJAS K ON 1=1"
            << "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1 JOIN V_TA_CAJAS K ON 1=1";
        QTest::newRow("entries with confidentiality")
            << false << true << "SELECT * FROM MV_ASIENTOS A" << "SELECT * FROM SS_MV_ASIENTOS A";
        // One marker, even on another table, turns off the rewriting of MA_CUENTAS for the whole
        // statement and also takes SS_MA_CUENTAS back to MA_CUENTAS. Other tables are still judged
        // one by one, so V_TA_CAJAS gets its prefix.
        QTest::newRow("a marker anywhere lifts the accounts rewriting")
            << false << true
            << "SELECT * FROM MA_CUENTAS M JOIN V_TA_CAJAS C ON 1=1 JOIN @Admin_V_TA_DEPOSITO D ON 1=1 JOIN SS_MA_CUENTAS S ON 1=1"
            << "SELECT * FROM MA_CUENTAS M JOIN SS_V_TA_CAJAS C ON 1=1 JOIN V_TA_DEPOSITO D ON 1=1 JOIN MA_CUENTAS S ON 1=1";
        QTest::newRow("marked accounts")
            << false << true << "SELECT * FROM @admin_MA_CUENTAS WHERE 1=1" << "SELECT * FROM MA_CUENTAS WHERE 1=1";
        // This view is not named by adding the prefix: SS_AC_CUENTAS_DIARIO_CCOSTO has one more
        // underscore. AC_CUENTASDIARIO is also the beginning of the longer name, so the two must
        // be told apart as whole names.
        QTest::newRow("cost-centre view has its own name")
            << false << true << "SELECT * FROM AC_CUENTASDIARIO_CCOSTO WHERE 1=1 UNION SELECT * FROM AC_CUENTASDIARIO WHERE 1=1"
            << "SELECT * FROM SS_AC_CUENTAS_DIARIO_CCOSTO WHERE 1=1 UNION SELECT * FROM SS_AC_CUENTASDIARIO WHERE 1=1";
        QTest::newRow("families and deposits")
            << false << true << "SELECT * FROM (V_TA_FAMILIAS F JOIN V_TA_DEPOSITO D ON 1=1)"
            << "SELECT * FROM (SS_V_TA_FAMILIAS F JOIN SS_V_TA_DEPOSITO D ON 1=1)";
    }
    // clang-format on
    void restrictedViews() {
        QFETCH(bool, admin);
        QFETCH(bool, confidencialidad);
        QFETCH(QString, sql);
        QFETCH(QString, rewritten);
        // The rewriting depends on two flags in different places: confidentiality belongs to the
        // shared session, gEsAdmin to the object. Both have to be set before SS_TSinonimos is
        // called.
        tv::session().gConfidencialidad = confidencialidad;
        tv::DB_Dll db;
        db.gEsAdmin = admin;
        QCOMPARE(db.SS_TSinonimos(sql), rewritten);
    }

    // clang-format off
    void errorBoxAndLog_data() {
        QTest::addColumn<QVariant>("routine");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("title");
        // What the log line holds after its date and time, starting with the blank that separates
        // them.
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("with routine, retry")
            << QVariant("CierraRecordset") << int(tv::vbRetry) << "cliepro - CierraRecordset Aviso al operador!!! - 5 "
            << " Rutina: - CierraRecordset Mensaje Ha ocurrido el Siguiente Error (3704) Objeto cerrado Respondió : Reintentar";
        QTest::newRow("without routine, yes")
            << QVariant() << int(tv::vbYes) << "cliepro Aviso al operador!!! - 5 "
            << " Rutina:  Mensaje Ha ocurrido el Siguiente Error (3704) Objeto cerrado Respondió : Sí";
        // The answer is still returned to the caller, but for OK the log line ends right after the
        // colon and its blank.
        QTest::newRow("OK writes no word")
            << QVariant("VerificaCampos") << int(tv::vbOK) << "cliepro - VerificaCampos Aviso al operador!!! - 5 "
            << " Rutina: - VerificaCampos Mensaje Ha ocurrido el Siguiente Error (3704) Objeto cerrado Respondió : ";
    }
    // clang-format on
    void errorBoxAndLog() {
        QFETCH(QVariant, routine);
        QFETCH(int, answer);
        QFETCH(QString, title);
        QFETCH(QString, lineEnd);
        QTemporaryDir dir;
        tv::DB_Dll db;
        db.setArchivoErrores(dir.path() + "/TVERR.LOG");
        QCOMPARE(db.ArchivoErrores().toString(), dir.path() + "/TVERR.LOG");
        tv::msgbox::scriptAnswers({answer});
        // The blanks around the message are deliberate: the box and the log must both show it
        // trimmed.
        const tv::ErrorInfo e = tv::ErrorInfo::make(3704, "  Objeto cerrado ", "cliepro");
        QCOMPARE(db.TratamientoErrores(e, QVariant(), routine), answer);
        const auto& box = tv::msgbox::shown().last();
        QCOMPARE(box.title, title);
        QCOMPARE(box.style, 18);
        QCOMPARE(box.prompt, QString("Ha ocurrido el Siguiente Error (3704) Objeto cerrado"));
        QFile f(db.rutaLogErrores());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        // The log is read as Latin-1, where the accented letters of the answer take one byte each;
        // the two bytes removed are the line end checked above.
        const QString line = QString::fromLatin1(bytes.chopped(2));
        QVERIFY(QRegularExpression("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d ").match(line).hasMatch());
        // The date takes 10 characters, the blank 1 and the time 8, so position 19 is the first
        // one after the time stamp. The changing part is checked only by its shape, the rest
        // exactly.
        QCOMPARE(line.mid(19), lineEnd);
    }

    // A default ErrorInfo means that no error happened: the result is 0, no box appears and the
    // log file is not even created.
    void errorNumberZeroShowsAndWritesNothing() {
        QTemporaryDir dir;
        tv::DB_Dll db;
        db.gLogErr = dir.path() + "/TVERR.LOG";
        tv::msgbox::scriptAnswers({});
        QCOMPARE(db.TratamientoErrores(tv::ErrorInfo{}, 16, "x"), 0);
        QVERIFY(tv::msgbox::shown().isEmpty());
        QVERIFY(!QFile::exists(db.gLogErr));
    }

    void logNeverHoldsAPassword() {
        QTemporaryDir dir;
        tv::DB_Dll db;
        db.gLogErr = dir.path() + "/TVERR.LOG";
        tv::msgbox::scriptAnswers({tv::vbCancel});
        db.TratamientoErrores(tv::ErrorInfo::make(5, "Fallo con Server=s;Pwd=Secreto1;Database =d", "x"), 5, "r");
        QFile f(db.gLogErr);
        // The file has to exist and open first; otherwise the search for the password would prove
        // nothing.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("Secreto1"));
        QVERIFY(!tv::msgbox::shown().last().prompt.contains("Secreto1"));
    }

    // By default the log is the user's own, in a folder and a file nobody else can read.
    void logLivesInTheUsersFolderByDefault() {
        QTemporaryDir dir;
        // The old value is kept because the environment belongs to the whole process, and the
        // temporary folder is deleted when this test ends.
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", dir.path().toLocal8Bit());
        tv::DB_Dll db;
        QCOMPARE(db.rutaLogErrores(), dir.path() + "/cliepro/TVERR.LOG");
        tv::msgbox::scriptAnswers({tv::vbCancel});
        db.TratamientoErrores(tv::ErrorInfo::make(5, "Fallo", "x"), 5, "r");
        constexpr auto kOtros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                QFileDevice::WriteOther;
        QVERIFY(QFile::exists(db.rutaLogErrores()));
        QCOMPARE(QFile::permissions(db.rutaLogErrores()) & kOtros, QFileDevice::Permissions());
        // For a folder the execute bits matter too, since they let others enter it, so they join
        // the mask here.
        QCOMPARE(QFile::permissions(dir.path() + "/cliepro") & (kOtros | QFileDevice::ExeOther | QFileDevice::ExeGroup),
                 QFileDevice::Permissions());
        // A null array means that the variable was not set before. It is removed then, because
        // setting it to empty text would leave it defined.
        if (oldCache.isNull()) qunsetenv("XDG_CACHE_HOME");
        else qputenv("XDG_CACHE_HOME", oldCache);
    }

    // clang-format off
    void connectionText_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("extended");
        QTest::addColumn<QString>("text");
        QTest::newRow("SQL Server")
            << "SRV1" << "Application Name=cliepro;"
            << "PROVIDER=SQLOLEDB;Server=SRV1;Database =EMP;UId=EMP;Pwd=EMP;Connect Timeout=5;Application Name=cliepro;";
        // A # at either end of the server name selects the Oracle form. That text uses the
        // database name as Data Source and leaves out both the server name and the extended part,
        // so X=1; does not appear.
        QTest::newRow("Oracle marker in front")
            << "#SRV1" << "X=1;" << "Provider=OraOLEDB.Oracle.1;Data Source=EMP;User Id=EMP;Password=EMP;";
        QTest::newRow("Oracle marker behind")
            << "SRV1#" << "" << "Provider=OraOLEDB.Oracle.1;Data Source=EMP;User Id=EMP;Password=EMP;";
        // A pg: server keeps the SQL Server form of the text, with the prefix and the port left
        // inside the Server value.
        QTest::newRow("PostgreSQL")
            << "pg:localhost:5432" << ""
            << "PROVIDER=SQLOLEDB;Server=pg:localhost:5432;Database =EMP;UId=EMP;Pwd=EMP;Connect Timeout=5;";
    }
    // clang-format on
    void connectionText() {
        QFETCH(QString, server);
        QFETCH(QString, extended);
        QFETCH(QString, text);
        tv::DB_Dll db;
        db.gServidor = server;
        db.gDBName = db.gUsuario = db.gUserPassWord = "EMP";
        db.gExtended = extended;
        QCOMPARE(db.textoConexion(), text);
        // The data layer reads the same text.
        const auto t = tv::db::ConnectionTarget::parse(text);
        // The Oracle text does not contain the server name, so only the other rows are parsed
        // back. The parser must also accept the blank in "Database =".
        if (!server.contains('#')) {
            QCOMPARE(t.server, server);
            QCOMPARE(t.database, QString("EMP"));
        }
    }

    void providers() {
        QCOMPARE(tv::DB_Dll::pJETOLEDB40(), QString("Microsoft.Jet.OLEDB.4.0"));
        QCOMPARE(tv::DB_Dll::pJETOLEDB35(), QString("Microsoft.Jet.OLEDB.3.51"));
        QCOMPARE(tv::DB_Dll::pSQLOLEDB(), QString("SQLOLEDB"));
    }

    // A SQL Server or Oracle server cannot be reached from here: the open fails with a clear
    // connection error and the object reports itself closed.
    // clang-format off
    void unreachableServerLeavesTheObjectClosed_data() {
        QTest::addColumn<QString>("server");
        QTest::newRow("SQL Server") << "SRV1";
        QTest::newRow("Oracle") << "#ORA1";
    }
    // clang-format on
    void unreachableServerLeavesTheObjectClosed() {
        QFETCH(QString, server);
        tv::DB_Dll db;
        db.gServidor = server;
        db.gDBName = db.gUsuario = db.gUserPassWord = "EMP";
        // With the last argument false the failed open must stay silent, so no answer is prepared.
        // The second open passes true and gets one scripted No, which has to end the attempts
        // after a single box.
        tv::msgbox::scriptAnswers({});
        db.OpenServerADODB(false, 3, "", true, false);
        QVERIFY(!db.gOpenFlag);
        QVERIFY(tv::msgbox::shown().isEmpty());
        QCOMPARE(db.gProveedor, QString("SQLOLEDB"));

        tv::msgbox::scriptAnswers({tv::vbNo});
        db.OpenServerADODB(false, 3, "", true, true);
        QVERIFY(!db.gOpenFlag);
        QCOMPARE(tv::msgbox::shown().size(), 1);
        const auto& box = tv::msgbox::shown().first();
        QCOMPARE(box.title, QString(" Error de Conexion a Base de Datos"));
        QCOMPARE(box.style, int(tv::vbYesNo | tv::vbCritical));
        QVERIFY(box.prompt.startsWith(" Estado de Sql: "));
        QVERIFY(box.prompt.contains("\\ORVOLUM\r\n"));
        QVERIFY(box.prompt.endsWith(" - Desea Intentarlo Nuevamente??? "));
        QVERIFY(!box.prompt.contains("Pwd=EMP"));
    }

    void givenConnectionTextIsUsedUnchanged() {
        tv::DB_Dll db;
        db.gServidor = "SRV1";
        tv::msgbox::scriptAnswers({});
        db.OpenServerADODB(false, 3, "Provider=SQLOLEDB;Data Source=X;", false, false);
        // A text passed in wins over the fields: SRV1 does not show up in it. It is kept in
        // gConnString even though the open fails.
        QCOMPARE(db.gConnString, QString("Provider=SQLOLEDB;Data Source=X;"));
    }

    void loginDialogFillsTheFields() {
        tv::DB_Dll db;
        db.gServidor = "SRV1";
        tv::session().gUsuarioLogeado = "JUAN";
        tv::LoginDialogInput seen;
        // The callback is static to DB_Dll and holds a reference to the local variable seen, so it
        // must be cleared before this test returns.
        tv::DB_Dll::setLoginDialog([&seen](const tv::LoginDialogInput& in) {
            seen = in;
            tv::LoginDialogResult r;
            r.aceptar = true;
            r.dbName = "EMPRESA2";
            r.servidor = "ORA1";
            r.oracle = true;
            return r;
        });
        // Cleared so that user and password come out as the chosen database name, EMPRESA2;
        // databaseLoginComesFromTheSettings shows these variables taking precedence over it.
        qunsetenv("TV_DB_USER");
        qunsetenv("TV_DB_PASSWORD");
        tv::msgbox::scriptAnswers({});
        db.OpenServerADODB(true, 3, "Provider=SQLOLEDB;Data Source=X;", false, false);
        tv::DB_Dll::setLoginDialog({});
        QCOMPARE(seen.servidor, QString("SRV1"));
        QCOMPARE(seen.usuarioLogeado, QString("JUAN"));
        // The dialog returns the plain name and a flag; the object stores them together as #ORA1,
        // the marked form that textoConexion understands.
        QCOMPARE(db.gServidor, QString("#ORA1"));
        QCOMPARE(db.gProveedor, QString("OraOLEDB.Oracle.1"));
        QCOMPARE(db.gUsuario, QString("EMPRESA2"));
        QCOMPARE(db.gUserPassWord, QString("EMPRESA2"));
        // After the dialog the connection text is built again from the fields, so the one passed
        // to the call is not used.
        QCOMPARE(db.gConnString, QString("Provider=OraOLEDB.Oracle.1;Data Source=EMPRESA2;User Id=EMPRESA2;Password=EMPRESA2;"));
        QVERIFY(!db.gOpenFlag);

        // Cancelled: nothing is opened.
        db.OpenServerADODB(true, 3, "", false, false);
        QVERIFY(!db.gOpenFlag);
    }

    // Walks through the sources of the login from weakest to strongest: the database name as user
    // and password, then the INI file, then the environment. The steps build on each other, so
    // their order matters.
    void databaseLoginComesFromTheSettings() {
        qunsetenv("TV_DB_USER");
        qunsetenv("TV_DB_PASSWORD");
        QTemporaryDir dir;
        qputenv("TV_INI_DIR", dir.path().toLocal8Bit());
        qputenv("TV_KEY_FILE", (dir.path() + "/key").toLocal8Bit());
        QCOMPARE(tv::DbLogin::forDatabase("EMP").usuario, QString("EMP"));
        QCOMPARE(tv::DbLogin::forDatabase("EMP").password, QString("EMP"));
        {
            // The inner block closes the file, and so writes it out, before forDatabase reads it.
            QFile f(dir.path() + "/ZK412qm.INI");
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The password is enciphered after TV_KEY_FILE is set, because reading it back depends
            // on the same key file.
            f.write("[BaseDeDatos]\r\nUsuario=app\r\nPassword=" +
                    tv::Util().encipher("s3creta", tv::kCampoPasswordIni).toLatin1() + "\r\n");
        }
        QCOMPARE(tv::DbLogin::forDatabase("EMP").usuario, QString("app"));
        QCOMPARE(tv::DbLogin::forDatabase("EMP").password, QString("s3creta"));
        // Without the company key the password cannot be read: the operator is told why, and no
        // new key is made behind his back.
        tv::msgbox::scriptAnswers({tv::vbOK});
        qputenv("TV_KEY_FILE", (dir.path() + "/otra/key").toLocal8Bit());
        // Only the unreadable password falls back to the database name; the failure is reported in
        // one box and does not stop the call.
        QCOMPARE(tv::DbLogin::forDatabase("EMP").password, QString("EMP"));
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QVERIFY(tv::msgbox::shown().first().prompt.contains("No se encuentra el archivo de clave"));
        QVERIFY(!QFile::exists(dir.path() + "/otra/key"));
        qputenv("TV_KEY_FILE", (dir.path() + "/key").toLocal8Bit());
        qputenv("TV_DB_USER", "envuser");
        qputenv("TV_DB_PASSWORD", "envpass");
        // The INI file still holds its own user and password and the key path is valid again, so
        // these values show that the environment wins over the file.
        QCOMPARE(tv::DbLogin::forDatabase("EMP").usuario, QString("envuser"));
        QCOMPARE(tv::DbLogin::forDatabase("EMP").password, QString("envpass"));
        qunsetenv("TV_DB_USER");
        qunsetenv("TV_DB_PASSWORD");
        qunsetenv("TV_INI_DIR");
        qunsetenv("TV_KEY_FILE");
    }
};
TV_TEST(TestDbDllText)
#include "tst_dbdll_text.moc"
