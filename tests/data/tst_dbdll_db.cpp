/*
 * Runs DB_Dll against a database of the current backend and checks its results, the message boxes
 * it shows and the errors left on the connection. initTestCase opens and fills one database that
 * the whole run shares through the session, so tests depend on its rows and on the flags others
 * set back. Boxes are scripted before each test, and an unexpected one fails it in cleanup. Tests
 * that open or reconnect use a DB_Dll of their own, which leaves the shared connection alone.
 */
#include "support/testdb.h"
#include "support/tvtest.h"
#include "platform/db/errors.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/variant.h"
#include "data/db_dll.h"
#include "data/session.h"

using tv::DB_Dll;

namespace {
// Only fills in the four connection fields; the caller still has to call OpenServerADODB.
void openOn(DB_Dll& db, const tvtest::TestDatabase& t) {
    db.gServidor = t.server();
    db.gDBName = t.name();
    db.gUsuario = t.user();
    db.gUserPassWord = t.password();
}
} // namespace

// Look-ups, statements and schema checks on a fresh database of the pass's backend.
class TestDbDllDb : public QObject {
    Q_OBJECT
    std::unique_ptr<tvtest::TestDatabase> m_db;
    // Not owned here: it points at the session's object, so it must not be used once
    // cleanupTestCase has installed another session.
    DB_Dll* db = nullptr;

    // A failed QVERIFY2 returns from this helper only. The failure is recorded, but the calling
    // function carries on with its next statement.
    void run(const QString& sql) {
        QVERIFY2(db->gCnn().exec(sql),
                 qPrintable(sql + ": " + (db->gCnn().errors().isEmpty() ? QString() : db->gCnn().errors().first().description)));
    }

private slots:
    void initTestCase() {
        tv::installSession();
        m_db = std::make_unique<tvtest::TestDatabase>();
        db = &*tv::session().gDB;
        openOn(*db, *m_db);
        tv::session().gUsuarioLogeado = "JUAN";
        tv::msgbox::scriptAnswers({});
        db->OpenServerADODB(false, 3, "", false, true);
        QVERIFY(db->gOpenFlag);
        // Nota is kept to five characters so that a longer text can provoke the truncation error
        // tested further down.
        run("CREATE TABLE CLIENTES (Codigo VARCHAR(10) PRIMARY KEY, Nombre VARCHAR(30), Saldo FLOAT, "
            "Alta DATETIME, Nota VARCHAR(5) NULL)");
        // The code is stored with three blanks before the 1. Look-ups that trim find it as 1, the
        // others only as it is written here.
        run("INSERT INTO CLIENTES VALUES ('   1', 'O''Brien', 10.5, '2024-03-05', NULL)");
        run("INSERT INTO CLIENTES VALUES ('AB', 'Perez', 5, '2024-04-01', 'x')");
        run("CREATE TABLE TA_USUARIOS (nombre VARCHAR(30), Administrador INT)");
        run("INSERT INTO TA_USUARIOS VALUES ('JUAN', 1)");
        run("INSERT INTO TA_USUARIOS VALUES ('ANA', 0)");
        // The three users cover a set, a zero and a null Administrador; NADIE is left out on
        // purpose to stand for a user with no row.
        run("INSERT INTO TA_USUARIOS VALUES ('PEDRO', NULL)");
        // In idarticulo only ' 150' does not begin with a zero once its blank is removed, while
        // every value in otro does. leadingZeroArticleCodes depends on exactly this mix.
        run("CREATE TABLE V_MA_ARTICULOS (idarticulo VARCHAR(20), otro VARCHAR(20))");
        run("INSERT INTO V_MA_ARTICULOS VALUES ('0999', '0777')");
        run("INSERT INTO V_MA_ARTICULOS VALUES ('0500', '0888')");
        run("INSERT INTO V_MA_ARTICULOS VALUES (' 150', '0555')");
        // Must stay without rows: the highest-value tests expect the answer for an empty table,
        // and closingAPendingEditIsSilent checks that nothing was added.
        run("CREATE TABLE VACIA (Numero INT, Fecha DATETIME)");
        run("CREATE VIEW V_CLIENTES AS SELECT Codigo, Nombre FROM CLIENTES");
    }
    void cleanupTestCase() {
        tv::msgbox::stopScripting();
        // The session is replaced before m_db goes, so the installed session no longer refers to
        // the test database when it is released.
        tv::installSession();
        m_db.reset();
    }
    void init() {
        // An empty script means that no box is expected. Clearing the list lets a test count only
        // the boxes it caused itself.
        tv::msgbox::scriptAnswers({});
        tv::msgbox::clearShown();
    }
    // Catches a box that the test's own body does not look for.
    void cleanup() { QCOMPARE(tv::msgbox::unexpected(), 0); }

    // ---- opening ----

    // clang-format off
    void administratorFlag_data() {
        // The column decides only when validaAdmin and muestraError are both true. ANA holds 0,
        // yet the last two rows expect an administrator because one of the two is false. With the
        // check on, a null column or a missing user row gives false.
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("validaAdmin");
        QTest::addColumn<bool>("muestraError");
        QTest::addColumn<bool>("admin");
        QTest::newRow("column holds 1") << "JUAN" << true << true << true;
        QTest::newRow("column holds 0") << "ANA" << true << true << false;
        QTest::newRow("column is null") << "PEDRO" << true << true << false;
        QTest::newRow("no user row") << "NADIE" << true << true << false;
        QTest::newRow("not validated") << "ANA" << false << true << true;
        QTest::newRow("silent connections") << "ANA" << true << false << true;
    }
    // clang-format on
    void administratorFlag() {
        QFETCH(QString, user);
        QFETCH(bool, validaAdmin);
        QFETCH(bool, muestraError);
        QFETCH(bool, admin);
        DB_Dll other;
        openOn(other, *m_db);
        tv::session().gUsuarioLogeado = user;
        other.OpenServerADODB(false, 3, "", validaAdmin, muestraError);
        QVERIFY(other.gOpenFlag);
        QCOMPARE(other.gEsAdmin, admin);
        QVERIFY(tv::msgbox::shown().isEmpty());
        // The logged-in user belongs to the shared session, and emptyDatabaseNameKeepsTheFlag
        // needs JUAN, whose column holds 1.
        tv::session().gUsuarioLogeado = "JUAN";
    }

    void openingAgainReopensSilently() {
        DB_Dll other;
        openOn(other, *m_db);
        other.OpenServerADODB(false, 3, "", false, true);
        QVERIFY(other.gCnn().isOpen());
        // The second call finds the connection already open and has to end with it open again,
        // without a box.
        other.OpenServerADODB(false, 3, "", false, true);
        QVERIFY(other.gOpenFlag);
        QVERIFY(other.gCnn().isOpen());
        QVERIFY(tv::msgbox::shown().isEmpty());
    }

    // A failed open asks whether to try again; Yes shows the connection dialog and opens with
    // what the operator chose there.
    void failedOpenTriesAgainWithTheDialog() {
        DB_Dll other;
        other.gServidor = "SRV_INEXISTENTE";
        // The dialog's answer below carries a database name and a server but no user. Where the
        // backend has users, TV_DB_USER supplies it; otherwise gUsuario keeps the database name
        // given here, as the check at the end expects.
        other.gDBName = other.gUsuario = other.gUserPassWord = m_db->name();
        if (!m_db->user().isEmpty()) qputenv("TV_DB_USER", m_db->user().toLocal8Bit());
        int dialogs = 0;
        DB_Dll::setLoginDialog([&](const tv::LoginDialogInput& in) {
            ++dialogs;
            tv::LoginDialogResult r;
            r.aceptar = true;
            r.dbName = in.dbName;
            r.servidor = m_db->server();
            return r;
        });
        // One answer is enough: the first open fails and asks, and the second uses the server from
        // the dialog and succeeds. A second question would show in the count of boxes.
        tv::msgbox::scriptAnswers({tv::vbYes});
        other.OpenServerADODB(false, 3, "", false, true);
        // Removed before the first check, because a failed QVERIFY returns at once and the handler
        // holds references to this function's locals. The environment variable is unset here for
        // the same reason.
        DB_Dll::setLoginDialog({});
        qunsetenv("TV_DB_USER");
        QVERIFY(other.gOpenFlag);
        QVERIFY(other.gCnn().isOpen());
        QCOMPARE(dialogs, 1);
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QCOMPARE(other.gServidor, m_db->server());
        QCOMPARE(other.gUsuario, m_db->user().isEmpty() ? m_db->name() : m_db->user());
        QVERIFY(other.ExisteTablaDB("CLIENTES"));
    }

    void emptyDatabaseNameKeepsTheFlag() {
        DB_Dll other;
        openOn(other, *m_db);
        other.OpenServerADODB(false, 3, m_db->connectionText(), true, true);
        QVERIFY(other.gOpenFlag);
        // JUAN is an administrator, so a repeated check would turn the flag back to true. That it
        // stays false shows that a blank database name ends the call before the check.
        other.gEsAdmin = false;
        other.gDBName = "  ";
        other.OpenServerADODB(false, 3, m_db->connectionText(), true, true);
        QVERIFY(!other.gEsAdmin);
    }

    // ---- look-ups ----

    // clang-format off
    void existence_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("found");
        // Blanks are ignored at both ends of the key and of the stored code, so ' 1 ' finds '
        // 1'. Inner blanks count, so 'A B' does not find 'AB'.
        QTest::newRow("key with blanks around it") << " 1 " << "Codigo" << QVariant(8) << "" << true;
        QTest::newRow("inner blank differs") << "A B" << "Codigo" << QVariant(8) << "" << false;
        QTest::newRow("apostrophe in the key") << "O'Brien" << "Nombre" << QVariant(8) << "" << true;
        QTest::newRow("code held as text") << "O'Brien" << "Nombre" << QVariant("8") << "" << true;
        // Numeric types compare by value, so 10.50 matches 10.5. In the next row only the leading
        // number is used: '5 abc' becomes 5 and finds Perez.
        QTest::newRow("number with trailing zero") << "10.50" << "Saldo" << QVariant(5) << "" << true;
        QTest::newRow("number followed by letters") << "5 abc" << "Saldo" << QVariant(3) << "" << true;
        QTest::newRow("date written by the caller") << "'2024-03-05'" << "Alta" << QVariant(7) << "" << true;
        // There is no column Nada and no value zzz, so the row can be found only if the condition
        // takes the place of the key comparison.
        QTest::newRow("condition replaces the key") << "zzz" << "Nada" << QVariant(8) << "Saldo > 6" << true;
        QTest::newRow("condition with its own where")
            << "" << "" << QVariant(8) << "JOIN TA_USUARIOS u ON 1=1 WHERE u.nombre = 'ANA'" << true;
        QTest::newRow("condition that finds nothing") << "" << "" << QVariant(8) << "Saldo > 100" << false;
    }
    // clang-format on
    void existence() {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QFETCH(QVariant, type);
        QFETCH(QString, condition);
        QFETCH(bool, found);
        const QString table = condition.contains("JOIN") ? "CLIENTES c" : "CLIENTES";
        QCOMPARE(db->ExisteEnTabla(table, value, field, nullptr, type, condition), found);
        QVERIFY(tv::msgbox::shown().isEmpty());
    }

    // Every kind of key reaches the statement as a literal: a key that names a column (or holds
    // SQL) is compared as a value and finds nothing; a backend that cannot read it as the column's
    // type reports an error, answered here with Abort.
    // clang-format off
    void keysStayLiterals_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<bool>("found");
        QTest::newRow("other kind: a column name") << "Codigo" << "Codigo" << QVariant(0) << false;
        QTest::newRow("other kind: SQL") << "Codigo OR 1=1" << "Codigo" << QVariant(72) << false;
        QTest::newRow("other kind: the value") << "AB" << "Codigo" << QVariant(0) << true;
        QTest::newRow("date: a column name") << "Alta" << "Alta" << QVariant(7) << false;
        QTest::newRow("date: SQL") << "Alta OR 1=1" << "Alta" << QVariant(7) << false;
        // Read day first this is 5 March, O'Brien's Alta. Read month first it would be 3 May,
        // which no row holds.
        QTest::newRow("date: day-month-year") << "05/03/2024" << "Alta" << QVariant(7) << true;
        QTest::newRow("date: quoted by the caller") << "'2024-04-01'" << "Alta" << QVariant(7) << true;
        // Found because the number in front, 5, is Perez's Saldo; the text after it takes no part
        // in the comparison.
        QTest::newRow("number: SQL after the number") << "5 OR 1=1" << "Saldo" << QVariant(3) << true;
        QTest::newRow("number: a column name") << "Saldo" << "Saldo" << QVariant(3) << false;
    }
    // clang-format on
    void keysStayLiterals() {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QFETCH(QVariant, type);
        QFETCH(bool, found);
        // A handler rather than a script, because the number of boxes varies: one backend may
        // report a key it cannot convert where another simply finds nothing.
        tv::msgbox::setHandler([](const tv::msgbox::Shown&) { return int(tv::vbAbort); });
        QCOMPARE(db->ExisteEnTabla("CLIENTES", value, field, nullptr, type), found);
        QCOMPARE(db->ExisteEnTablaST("CLIENTES", value, field, nullptr, type), found);
        // Both rows of CLIENTES have a Nombre, so an empty answer can only mean that nothing was
        // found. The last argument silences errors, which makes an unreadable key come back empty
        // too.
        const QVariant nombre = db->DatosTabla("CLIENTES", value, "Nombre", field, type, QString(), true, true);
        QCOMPARE(!nombre.toString().isEmpty(), found);
        tv::msgbox::scriptAnswers({});
    }

    // When the caller passes a recordset, a successful look-up leaves it open on the row found, so
    // its columns can be read without a second query. Closing it is then up to the caller.
    void existenceLeavesThePassedRecordsetOpen() {
        tv::db::Recordset rs;
        QVERIFY(db->ExisteEnTabla("CLIENTES", "AB", "Codigo", &rs));
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.value("Nombre").toString(), QString("Perez"));
        // Already open: closed and opened on the new row.
        QVERIFY(db->ExisteEnTabla("CLIENTES", "1", "Codigo", &rs, 8, QString(), false));
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.value("Nombre").toString(), QString("O'Brien"));
        db->CierraRecordset(rs);
        QVERIFY(!rs.isOpen());
    }

    // ExisteEnTablaST compares the key exactly as given: the stored code needs its three leading
    // blanks, and a bare 1 finds nothing.
    void existenceWithoutTrimming() {
        QVERIFY(db->ExisteEnTablaST("CLIENTES", "   1"));
        QVERIFY(!db->ExisteEnTablaST("CLIENTES", "1"));
        QVERIFY(db->ExisteEnTablaST("CLIENTES", "O'Brien", "Nombre"));
        QVERIFY(db->ExisteEnTablaST("CLIENTES", "", "", nullptr, 8, "Nombre = 'Perez'"));
    }

    // clang-format off
    void datosTabla_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("returned");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QVariant>("result");
        QTest::newRow("trimmed key") << "1" << "Nombre" << "Codigo" << QVariant(8) << "" << true << QVariant("O'Brien");
        QTest::newRow("untrimmed key") << "   1" << "Nombre" << "Codigo" << QVariant(8) << "" << false
                                       << QVariant("O'Brien");
        // A missing row and a null column both come back as an empty text, so a caller cannot tell
        // them apart from the result.
        QTest::newRow("no row") << "9" << "Nombre" << "Codigo" << QVariant(8) << "" << true << QVariant("");
        QTest::newRow("null column") << "1" << "Nota" << "Codigo" << QVariant(8) << "" << true << QVariant("");
        QTest::newRow("apostrophe key") << "O'Brien" << "Codigo" << "Nombre" << QVariant(8) << "" << true
                                        << QVariant("   1");
        QTest::newRow("extra condition") << "AB" << "Nombre" << "Codigo" << QVariant(8) << "Saldo > 100" << true
                                         << QVariant("");
        QTest::newRow("date key") << "05/03/2024" << "Nombre" << "Alta" << QVariant(7) << "" << true
                                  << QVariant("O'Brien");
        QTest::newRow("number key") << "5.0" << "Nombre" << "Saldo" << QVariant(4) << "" << true << QVariant("Perez");
    }
    // clang-format on
    void datosTabla() {
        QFETCH(QString, value);
        QFETCH(QString, returned);
        QFETCH(QString, field);
        QFETCH(QVariant, type);
        QFETCH(QString, condition);
        QFETCH(bool, trim);
        QFETCH(QVariant, result);
        const QVariant got = db->DatosTabla("CLIENTES", value, returned, field, type, condition, trim);
        QCOMPARE(got.toString(), result.toString());
        // Even the rows that find nothing return a text rather than a null value, so callers can
        // use the result directly.
        QVERIFY(tv::hasValue(got));
        QVERIFY(tv::msgbox::shown().isEmpty());
    }

    void datosTablaAcceptsTheDelimiterAsType() {
        // The type is also an output: passed as a quote character, it comes back to the caller's
        // variable as 8. It has to be a named variable for the test to see that.
        QVariant tipo = QString("'");
        QCOMPARE(db->DatosTabla("CLIENTES", "AB", "Nombre", "Codigo", tipo).toString(), QString("Perez"));
        QCOMPARE(tipo.toInt(), 8);
    }

    void datosTablaIgnoringErrorsIsSilent() {
        // The first call asks for a column that does not exist and the second searches by one.
        // With errors ignored both give an empty text.
        QCOMPARE(db->DatosTabla("CLIENTES", "AB", "NoExiste", "Codigo", 8, QString(), true, true), QVariant(""));
        QCOMPARE(db->DatosTabla("CLIENTES", "AB", "Nombre", "NoExiste", 8, QString(), true, true), QVariant(""));
        QVERIFY(tv::msgbox::shown().isEmpty());
    }

    void datosTablaReportsAMissingColumn() {
        tv::msgbox::scriptAnswers({tv::vbAbort});
        const QVariant v = db->DatosTabla("CLIENTES", "AB", "NoExiste");
        // After Abort the result is an empty value, not the empty text that the silent form
        // returns, so a caller can tell an error from a missing row.
        QVERIFY(tv::isEmptyValue(v));
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QCOMPARE(tv::msgbox::shown().first().title, QString("Aviso al Operador"));
        QCOMPARE(tv::msgbox::shown().first().style, int(tv::vbAbortRetryIgnore | tv::vbCritical));
    }

    void highestAndLowest() {
        QCOMPARE(db->BuscaMaximo("CLIENTES", "Saldo"), QVariant(10.5));
        // The answer for no rows follows the type: zero by default, but an empty text for type 7.
        QCOMPARE(db->BuscaMaximo("VACIA", "Numero"), QVariant(0.0));
        QCOMPARE(db->BuscaMaximo("VACIA", "Fecha", 7), QVariant(QString("")));
        // Type 7 returns the highest value as text, and 'AB' sorts above '   1' because a blank
        // comes before letters.
        QCOMPARE(db->BuscaMaximo("CLIENTES", "Codigo", 7).toString(), QString("AB"));
        QCOMPARE(db->BuscaMaximo("CLIENTES", "Saldo", QVariant(), QString("Saldo < 10")), QVariant(5.0));
        QCOMPARE(db->BuscaMinimo("CLIENTES", "Saldo"), QVariant(5.0));
        QCOMPARE(db->BuscaMinimo("CLIENTES", "Saldo", QVariant(), QString("  Saldo > 6  ")), QVariant(10.5));
        // A condition of blanks alone counts as none here, so the highest of all rows comes back.
        QCOMPARE(db->BuscaUltimoCodigo("CLIENTES", "Saldo", 8, "   "), QVariant(10.5));
        QCOMPARE(db->BuscaUltimoCodigo("CLIENTES", "Saldo", 8, "Saldo < 6"), QVariant(5.0));
        QVERIFY(tv::isEmptyValue(db->BuscaUltimoCodigo("NO_EXISTE", "x")));
    }

    // For BuscaMaximo a condition passed as empty text is not the same as no condition. The
    // look-up fails, leaves the error on the connection without a box and returns an empty value.
    void passedButEmptyConditionFails() {
        QString empty;
        QVERIFY(tv::isEmptyValue(db->BuscaMaximo("CLIENTES", "Saldo", QVariant(), &empty)));
        QVERIFY(!db->gCnn().errors().isEmpty());
        QVERIFY(tv::msgbox::shown().isEmpty());
    }

    // As text the highest idarticulo is 0999. Because it begins with a zero, the search is
    // repeated without such codes, which leaves ' 150' and gives 150. The filter is on idarticulo
    // even when another column is asked for: for otro the highest is 0888, but only the row of '
    // 150' passes, and its 0555 gives 555.
    void leadingZeroArticleCodes() {
        QCOMPARE(db->BuscaMaximo("V_MA_ARTICULOS", "idarticulo"), QVariant(150.0));
        // Passed by address because the filter is added to the caller's own text. Code that reuses
        // the variable afterwards gets the longer condition.
        QString other = "1=1";
        QCOMPARE(db->BuscaMaximo("V_MA_ARTICULOS", "idarticulo", QVariant(), &other), QVariant(150.0));
        QCOMPARE(other, QString("1=1 and substring(ltrim(idarticulo),1,1)<>'0'"));
        // Another column whose highest value still begins with a zero: answered, not looped.
        QCOMPARE(db->BuscaMaximo("v_ma_articulos", "otro"), QVariant(555.0));
    }

    // ---- statements ----

    void apostrophesAreStoredAndFoundAsTyped() {
        QString sql = "INSERT INTO CLIENTES (Codigo, Nombre, Saldo) VALUES (" + DB_Dll::SQLValue("Q1") + ", " +
                      DB_Dll::SQLValue("D'Angelo O'Neil") + ", " + DB_Dll::SQLValue(1234.5, "@") + ")";
        long n = 0;
        QVERIFY(db->EjecutaConsultaSQL(sql, n));
        QCOMPARE(n, 1L);
        QVERIFY(db->ExisteEnTabla("CLIENTES", "D'Angelo O'Neil", "Nombre"));
        QCOMPARE(db->DatosTabla("CLIENTES", "Q1", "Nombre").toString(), QString("D'Angelo O'Neil"));
        QCOMPARE(db->DatosTabla("CLIENTES", "Q1", "Saldo").toDouble(), 1234.5);
        // Q1 must go: its Saldo of 1234.5 would otherwise be the highest in the shared table.
        QVERIFY(db->EjecutaConsultaSQL("DELETE FROM CLIENTES WHERE Codigo = 'Q1'"));
    }

    void markerIsRemoved() {
        run("CREATE TABLE V_TA_CAJAS (Codigo VARCHAR(5))");
        run("INSERT INTO V_TA_CAJAS VALUES ('C1')");
        // The marker has to disappear for a user who is not an administrator as well. It is cut
        // from the caller's own text, in any letter case, while the table name keeps its spelling.
        db->gEsAdmin = false;
        std::unique_ptr<tv::db::Recordset> rs;
        QString sql = "SELECT * FROM @Admin_V_TA_Cajas ";
        long n = 0;
        QVERIFY(db->EjecutaConsultaSQL(sql, n, &rs));
        QCOMPARE(sql, QString("SELECT * FROM V_TA_Cajas "));
        QVERIFY(rs && rs->isOpen());
        QCOMPARE(rs->value("Codigo").toString(), QString("C1"));
        tv::db::Recordset r2;
        QString sql2 = "SELECT * FROM @ADMIN_V_TA_CAJAS WHERE 1=1";
        db->AbrirRecordset(sql2, r2);
        QVERIFY(r2.isOpen());
        QCOMPARE(sql2, QString("SELECT * FROM V_TA_CAJAS WHERE 1=1"));
        // Set back because db is shared with the tests that follow.
        db->gEsAdmin = true;
    }

    // clang-format off
    void failingStatementsKeepTheirError_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("native");
        QTest::newRow("unknown table") << "SELECT * FROM NO_EXISTE" << tv::db::nativeerr::UnknownTable;
        QTest::newRow("unknown column") << "SELECT NoExiste FROM CLIENTES" << tv::db::nativeerr::UnknownColumn;
        QTest::newRow("duplicate key") << "INSERT INTO CLIENTES (Codigo) VALUES ('AB')"
                                       << tv::db::nativeerr::DuplicateKey;
        // The text has 15 characters and Nota holds five. The statement must fail as a whole
        // instead of storing a shortened value, so the row still reads x afterwards.
        QTest::newRow("value too long for its column")
            << "UPDATE CLIENTES SET Nota = 'demasiado largo' WHERE Codigo = 'AB'" << tv::db::nativeerr::Truncation;
        QTest::newRow("syntax") << "SELEC * FROM CLIENTES" << tv::db::nativeerr::Syntax;
    }
    // clang-format on
    void failingStatementsKeepTheirError() {
        QFETCH(QString, sql);
        QFETCH(int, native);
        long n = 0;
        QVERIFY(!db->EjecutaConsultaSQL(sql, n));
        // The caller learns of the failure from the false result and reads the reason from the
        // connection. No box appears, and the connection still counts as open.
        QVERIFY(!db->gCnn().errors().isEmpty());
        QCOMPARE(db->gCnn().errors().first().nativeError, native);
        QVERIFY(tv::msgbox::shown().isEmpty());
        QVERIFY(db->gOpenFlag);
        // Nothing half-written: the row keeps its value.
        QCOMPARE(db->DatosTabla("CLIENTES", "AB", "Nota").toString(), QString("x"));
    }

    void failingStatementInATransactionIsLeftToTheCaller() {
        QVERIFY(db->gCnn().beginTrans());
        // The database reads the ending as an SQL comment, so it does not change what the
        // statement does.
        QString sql = "UPDATE CLIENTES SET Nota = 'demasiado largo' WHERE Codigo = 'AB' -- TRANS";
        long n = 0;
        QVERIFY(!db->EjecutaConsultaSQL(sql, n));
        QCOMPARE(db->gCnn().errors().first().nativeError, int(tv::db::nativeerr::Truncation));
        // Succeeds only if the transaction is still open, which shows that the failed statement
        // did not end it on the caller's behalf.
        QVERIFY(db->gCnn().rollbackTrans());
    }

    // Unlike EjecutaConsultaSQL, AbrirRecordset returns nothing to test, so it reports through a
    // box. The caller has to look at isOpen() before using the recordset.
    void recordsetErrorsGoToTheErrorBox() {
        tv::msgbox::scriptAnswers({tv::vbAbort});
        tv::db::Recordset rs;
        db->AbrirRecordset(QString("SELECT * FROM NO_EXISTE"), rs);
        QVERIFY(!rs.isOpen());
        QCOMPARE(tv::msgbox::shown().size(), 1); // the error box only, no lost-connection question
        QVERIFY(tv::msgbox::shown().first().title.contains("AbrirRecordset"));
        QVERIFY(db->gOpenFlag);
        // Ignore goes on: the recordset is left closed.
        tv::msgbox::scriptAnswers({tv::vbIgnore});
        db->AbrirRecordset(QString("SELECT * FROM NO_EXISTE"), rs);
        QVERIFY(!rs.isOpen());
    }

    void recordsetIsClientSide() {
        tv::db::Recordset rs;
        db->AbrirRecordset(QString("SELECT * FROM CLIENTES"), rs, nullptr, 0, 1);
        QVERIFY(rs.isOpen());
        // The count is known right after opening, without walking through the rows first.
        QVERIFY(rs.recordCount() >= 2);
    }

    void closingAPendingEditIsSilent() {
        tv::db::Recordset rs;
        db->AbrirRecordset(QString("SELECT * FROM VACIA"), rs, nullptr, 2, 3);
        QVERIFY(rs.isOpen());
        // The new row is never saved. Closing has to discard it without an error, and the highest
        // Numero is then still 0 rather than 5.
        QVERIFY(rs.addNew());
        rs.field("Numero").setValue(5);
        db->CierraRecordset(rs);
        QVERIFY(!rs.isOpen());
        QVERIFY(tv::msgbox::shown().isEmpty());
        QCOMPARE(db->BuscaMaximo("VACIA", "Numero"), QVariant(0.0));
    }

    void rsqlShowsUnexpectedErrorsOnly() {
        long n = 0;
        QString sql = "SELECT * FROM NO_EXISTE";
        QVERIFY(!db->EjecutaConsultaRSQL(sql, n));
        // A missing table is reported through the false result alone.
        QVERIFY(tv::msgbox::shown().isEmpty());
        sql = "SELECT 1";
        QVERIFY(db->EjecutaConsultaRSQL(sql, n));
    }

    // ---- reconnection on a live server ----

    void reconnectKeepsTheSessionTimeOut() {
        DB_Dll other;
        openOn(other, *m_db);
        other.OpenServerADODB(false, 3, "", false, true);
        // Set on the live connection and not in its text, so it survives only if reconnecting
        // carries it over.
        other.gCnn().commandTimeout = 45;
        QVERIFY(other.ReintentaConectar());
        QVERIFY(other.gOpenFlag);
        QCOMPARE(other.gCnn().commandTimeout, 45);
        QCOMPARE(other.gCnn().connectionString(), other.gConnString); // it names its time-out already

        const QString given = m_db->connectionText();
        // This text names no time-out, so reconnecting adds one of 5 to what the connection uses.
        // gConnString itself stays as given, otherwise repeated attempts would build on an altered
        // text.
        other.gConnString = given;
        QVERIFY(other.ReintentaConectar());
        QCOMPARE(other.gCnn().connectionString(), given + ";Connect Timeout=5");
        QCOMPARE(other.gConnString, given);

        // A time-out already in the text is respected whatever its letter case, so 7 stays and no
        // second entry is added.
        other.gConnString = given + "connect timeout=7;";
        QVERIFY(other.ReintentaConectar());
        QCOMPARE(other.gCnn().connectionString(), given + "connect timeout=7;");

        // No text of its own: the connection's last one serves.
        other.gConnString.clear();
        QVERIFY(other.ReintentaConectar());
        QVERIFY(other.AsegurarConexion());

        // Never opened and without any text, it has nothing to reconnect with and must answer
        // false.
        DB_Dll never;
        QVERIFY(!never.ReintentaConectar());
        QVERIFY(!never.gOpenFlag);
    }

    // ---- schema ----

    // clang-format off
    void tablesAndViews_data() {
        // Views count as tables, and names match without regard to letter case or outer blanks.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("table") << "CLIENTES" << true;
        QTest::newRow("view") << "V_CLIENTES" << true;
        QTest::newRow("case and blanks") << "  clientes " << true;
        QTest::newRow("missing") << "NO_EXISTE" << false;
    }
    // clang-format on
    void tablesAndViews() {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QCOMPARE(db->ExisteTablaDB(name), exists);
    }

    void columns() {
        QVERIFY(db->ExisteCampoDB("CLIENTES", " nombre "));
        QVERIFY(!db->ExisteCampoDB("CLIENTES", "NoExiste"));
        QVERIFY(!db->ExisteCampoDB("NO_EXISTE", "Nombre"));
        // With this provider the answer is true without a look at the schema: the object is not
        // even connected, and neither the table nor the column exists.
        DB_Dll oracle;
        oracle.gProveedor = "OraOLEDB.Oracle.1";
        QVERIFY(oracle.ExisteCampoDB("NO_EXISTE", "Nada"));
    }

    // A true result from VerCampoDB does not mean that the column exists. It is also returned for
    // a missing table and for a missing column that the third argument says not to add. An
    // existing column is accepted even when its type differs, as with Nombre and INT.
    void addingColumns() {
        QVERIFY(db->VerCampoDB("NO_EXISTE", "X", true, "INT"));
        QVERIFY(db->VerCampoDB("CLIENTES", "Nombre", true, "INT"));
        QVERIFY(db->VerCampoDB("CLIENTES", "Nueva1", false, "INT"));
        QVERIFY(!db->ExisteCampoDB("CLIENTES", "Nueva1"));

        QVERIFY(db->VerCampoDB("CLIENTES", "Nueva2", true, "VARCHAR(10)", true));
        QVERIFY(db->ExisteCampoDB("CLIENTES", "Nueva2"));
        QCOMPARE(db->DatosTabla("CLIENTES", "AB", "Nueva2").toString(), QString(""));

        // The last argument also fills the rows already there, so AB reads 7. Nueva2 was added
        // without a value and reads as empty text.
        db->AddField("CLIENTES", "Nueva3", "INT", false, 7);
        QVERIFY(db->ExisteCampoDB("CLIENTES", "Nueva3"));
        QCOMPARE(db->DatosTabla("CLIENTES", "AB", "Nueva3").toString(), QString("7"));
        QVERIFY(tv::msgbox::shown().isEmpty());
    }
};
TV_DB_TEST(TestDbDllDb)
#include "tst_dbdll_db.moc"
