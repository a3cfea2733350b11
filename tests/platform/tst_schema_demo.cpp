/*
 * Runs the demogen program as a separate process on new test databases, then checks what it wrote
 * through a connection of its own. demogen() builds the child's environment, passes the connection
 * text and options, and returns the exit code with the captured output. Both processes are pointed
 * at one key file in a temporary folder, which initTestCase() sets up for this side before the
 * tests run. The tests cover the data, the password output, the login, the refusal of a filled
 * database and repeatability by seed.
 */
#include "support/tvtest.h"
#include "support/testdb.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Relative to the test's own binary, so the build tree must keep tools/demogen beside the folder
// the tests are in.
QString demogenPath() { return QCoreApplication::applicationDirPath() + "/../tools/demogen/demogen"; }

// CUIT/CUIL: eleven digits weighted 5,4,3,2,7,6,5,4,3,2,1 add up to a multiple of 11.
bool validCuit(const QString& text) {
    // The anchors and fixed lengths guarantee the eleven digits that the loop below indexes.
    static const QRegularExpression shape("^(\\d\\d)-(\\d{8})-(\\d)$");
    const auto m = shape.match(text);
    if (!m.hasMatch()) return false;
    const QString digits = m.captured(1) + m.captured(2) + m.captured(3);
    static const int weights[11] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
    int sum = 0;
    // For 20-00000000-1 the sum is 2*5 + 1*1 = 11, which passes; ending in 2 it would be 12 and
    // fail.
    for (int i = 0; i < 11; ++i) sum += (digits.at(i).unicode() - '0') * weights[i];
    return sum % 11 == 0;
}

} // namespace

class TestDemoCompany : public QObject {
    Q_OBJECT
    QTemporaryDir m_keyDir;

    // Returns demogen's exit code, or -1 when it does not start, crashes or runs past five
    // minutes, so that no such case is taken for a normal refusal, which exits with 1. err and out
    // are optional and are not filled on a timeout.
    int demogen(const QString& connectionText, const QStringList& extra, QString* err = nullptr,
                const QMap<QString, QString>& vars = {{"TV_DEMO_PASSWORD", "clave de prueba"}}, QString* out = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TV_KEY_FILE", m_keyDir.filePath("key"));
        // Removed first so that a password set in the developer's shell does not reach the child.
        // With empty vars, demogen then sees no password at all.
        env.remove("TV_DEMO_PASSWORD");
        for (auto it = vars.begin(); it != vars.end(); ++it) env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.start(demogenPath(), QStringList{"--database", connectionText} + extra);
        if (!p.waitForFinished(300000)) return -1;
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase() {
        // Without this check a missing binary would appear in each test as a bare -1.
        QVERIFY2(QFile::exists(demogenPath()), qPrintable("build demogen first: " + demogenPath()));
        qputenv("TV_KEY_FILE", m_keyDir.filePath("key").toLocal8Bit());
    }

    void fillsAConsistentCompany() {
        tvtest::TestDatabase db;
        QString err;
        QCOMPARE(demogen(db.connectionText(), {"--accounts", "400"}, &err), 0);

        tv::db::Connection c;
        QVERIFY(c.open(db.connectionText()));
        // A query without rows gives -1, which matches no expected count, so a check for 0 cannot
        // pass just because nothing came back.
        auto count = [&](const QString& sql) {
            auto rs = c.execute(sql);
            if (!c.errors().isEmpty()) qWarning() << c.errors().first().description;
            return rs->eof() ? -1 : rs->value(0).toInt();
        };
        // 400 accounts split 70 to 30 into 280 clients and 120 suppliers; the same share gives the
        // 35 clients out of 50 in sameSeedSameCompany().
        QCOMPARE(count("SELECT COUNT(*) FROM VT_CLIENTES"), 280);
        QCOMPARE(count("SELECT COUNT(*) FROM VT_PROVEEDORES"), 120);
        // every account has its additional row, a known province and VAT condition
        QCOMPARE(count("SELECT COUNT(*) FROM VT_CLIENTES C INNER JOIN TA_ESTADOS P ON C.PROVINCIA = P.CODIGO"
                       " INNER JOIN TA_CONDIVA I ON C.IVA = I.CODIGO"),
                 280);
        QCOMPARE(count("SELECT COUNT(*) FROM VT_PROVEEDORES C INNER JOIN TA_ESTADOS P ON C.PROVINCIA = P.CODIGO"
                       " INNER JOIN TA_CONDIVA I ON C.IVA = I.CODIGO"),
                 120);

        // every CUIT carries a right check digit
        auto rs = c.execute("SELECT A.NUMERO_DOCUMENTO FROM MA_CUENTASADIC A INNER JOIN TA_TIPODOCUMENTO T"
                            " ON A.DOCUMENTO_TIPO = T.Codigo WHERE T.Descripcion IN ('CUIT', 'CUIL')");
        int cuits = 0;
        for (; !rs->eof(); rs->moveNext(), ++cuits)
            QVERIFY2(validCuit(rs->value(0).toString()), qPrintable(rs->value(0).toString()));
        // Keeps the loop above from passing on an empty or nearly empty result.
        QVERIFY(cuits > 200);
        rs = c.execute("SELECT Cuit FROM V_TA_UNIDADNEGOCIO");
        QVERIFY(!rs->eof());
        QVERIFY(validCuit(rs->value(0).toString()));
        // the schema's simple views take writes, as on the server
        long written = -1;
        QVERIFY2(c.exec("INSERT INTO V_TA_UNIDADNEGOCIO (codigo, Descripcion, InicioActividades) "
                        "VALUES ('ZZ', 'Sucursal nueva', '01/02/2024')",
                        &written),
                 qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
        QCOMPARE(written, 1L);
        // The code was inserted as ZZ and is searched as zz, so the comparison must ignore case.
        QVERIFY(c.exec("UPDATE V_TA_UNIDADNEGOCIO SET Descripcion = 'Sucursal norte' WHERE codigo = 'zz'", &written));
        QCOMPARE(written, 1L);
        // Reads the base table to prove the view passed the write on. MONTH must be 2 because
        // 01/02/2024 is taken day first, as the first of February.
        QCOMPARE(
            count("SELECT COUNT(*) FROM TA_UNIDADNEGOCIO WHERE Descripcion = 'Sucursal norte' AND MONTH(InicioActividades) = 2"),
            1);
        // DELETE without FROM is Transact-SQL and has to be accepted here as well.
        QVERIFY(c.exec("DELETE V_TA_UNIDADNEGOCIO WHERE codigo = 'ZZ'", &written));
        QCOMPARE(written, 1L);

        // names fit the card's name box
        QCOMPARE(count("SELECT COUNT(*) FROM MA_CUENTAS WHERE LEN(DESCRIPCION) > 30"), 0);

        // one administrator, whose password is stored in the one-way form
        rs = c.execute("SELECT NOMBRE, Password FROM TA_USUARIOS WHERE Administrador = 1");
        QVERIFY(!rs->eof());
        QCOMPARE(rs->value(0).toString(), QString("ADMIN"));
        QVERIFY(tv::Util::isPasswordHash(rs->value(1).toString()));
        QVERIFY(tv::Util::verifyPassword("clave de prueba", rs->value(1).toString()));
        // Moving past the first row must reach the end, which proves there is a single
        // administrator.
        rs->moveNext();
        QVERIFY(rs->eof());
    }

    void drawnPasswordIsShownOnce() {
        // No password chosen: one is drawn, printed once, and it is the one that logs in.
        tvtest::TestDatabase db;
        QString out, err;
        QCOMPARE(demogen(db.connectionText(), {"--accounts", "5"}, &err, {}, &out), 0);
        // Takes the text after the colon up to the line end as the password; the part between the
        // names and the colon may vary.
        static const QRegularExpression shown("Clave de los usuarios ADMIN y OPERADOR[^:]*: (\\S+)\n");
        const auto m = shown.match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        // The drawn password belongs on standard output and must not reach the error stream.
        QVERIFY(!err.contains(m.captured(1)));
        tv::db::Connection c;
        QVERIFY(c.open(db.connectionText()));
        auto rs = c.execute("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN'");
        QVERIFY(tv::Util::verifyPassword(m.captured(1), rs->value(0).toString()));
        // A chosen password is not printed.
        tvtest::TestDatabase other;
        // Needs a second database because demogen refuses one that already has accounts. err and
        // out are overwritten by this run.
        QCOMPARE(demogen(other.connectionText(), {"--accounts", "5"}, &err, {{"TV_DEMO_PASSWORD", "elegida"}}, &out), 0);
        QVERIFY(!out.contains("elegida"));
        QVERIFY(!err.contains("elegida"));
    }

    void databaseLoginAsTheProgramTakesIt() {
        // A connection text without a login: demogen takes TV_DB_USER / TV_DB_PASSWORD.
        tvtest::TestDatabase db;
        if (db.user().isEmpty()) QSKIP("SQLite has no database login");
        const QString sinLogin = "Provider=SQLOLEDB;Data Source=" + db.server() + ";Initial Catalog=" + db.name() + ";";
        QString err;
        // The wrong login goes first: its failure proves the variables are really used, so the
        // success below cannot come from some other login.
        QCOMPARE(demogen(sinLogin, {"--accounts", "3"}, &err,
                         {{"TV_DEMO_PASSWORD", "x"}, {"TV_DB_USER", "nadie_conocido"}, {"TV_DB_PASSWORD", "x"}}),
                 1);
        QVERIFY2(err.contains("no se pudo abrir"), qPrintable(err));
        QCOMPARE(demogen(sinLogin, {"--accounts", "3"}, &err,
                         {{"TV_DEMO_PASSWORD", "x"}, {"TV_DB_USER", db.user()}, {"TV_DB_PASSWORD", db.password()}}),
                 0);
    }

    void refusesADatabaseWithAccounts() {
        tvtest::TestDatabase db;
        QCOMPARE(demogen(db.connectionText(), {"--accounts", "10"}), 0);
        QString err;
        // The second run must exit with 1, and the count below must stay at 10 and not become 20.
        QCOMPARE(demogen(db.connectionText(), {"--accounts", "10"}, &err), 1);
        QVERIFY(err.contains("ya tiene cuentas"));
        tv::db::Connection c;
        QVERIFY(c.open(db.connectionText()));
        auto rs = c.execute("SELECT COUNT(*) FROM MA_CUENTAS WHERE Titulo = 0");
        QCOMPARE(rs->value(0).toInt(), 10);
    }

    void sameSeedSameCompany() {
        tvtest::TestDatabase a, b;
        QCOMPARE(demogen(a.connectionText(), {"--accounts", "50", "--seed", "7"}), 0);
        QCOMPARE(demogen(b.connectionText(), {"--accounts", "50", "--seed", "7"}), 0);
        auto rows = [](const tvtest::TestDatabase& db) {
            tv::db::Connection c;
            c.open(db.connectionText());
            QStringList out;
            // A fixed order lets the two lists be compared position by position.
            auto rs = c.execute("SELECT CODIGO, RAZON_SOCIAL, NUMERO_DOCUMENTO FROM VT_CLIENTES ORDER BY CODIGO");
            for (; !rs->eof(); rs->moveNext())
                out << rs->value(0).toString() + "|" + rs->value(1).toString() + "|" + rs->value(2).toString();
            return out;
        };
        const QStringList first = rows(a);
        // Checked before the comparison, since two empty lists would also be equal.
        QCOMPARE(first.size(), 35);
        QCOMPARE(rows(b), first);
    }
};
TV_DB_TEST(TestDemoCompany)

#include "tst_schema_demo.moc"
