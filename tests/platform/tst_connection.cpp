#include "support/tvtest.h"
#include "support/testdb.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"

using namespace tv::db;

// A read's rows as "NAME=value,..." texts, or the connection's first error when it failed.
QStringList filasComoTexto(tv::db::Connection& cn, tv::db::Recordset* rs) {
    if (!cn.errors().isEmpty()) return QStringList{cn.errors().first().description};
    QStringList filas;
    for (; rs && !rs->eof(); rs->moveNext()) {
        QStringList campos;
        for (int i = 0; i < rs->fieldCount(); ++i) campos << rs->field(i).name().toUpper() + "=" + rs->value(i).toString();
        filas << campos.join(',');
    }
    return filas;
}

class TestConnection : public QObject {
    Q_OBJECT
    std::unique_ptr<tvtest::TestDatabase> db;
    Connection cn;

    // HIJO, whose rows need a CLI row, checked at the commit.
    void crearHijo() {
        const bool pg = tvtest::backend() == Backend::PostgreSQL;
        if (!pg) cn.executeNative("PRAGMA foreign_keys = ON");
        cn.executeNative(
            pg ? "CREATE TABLE \"HIJO\" (\"P\" varchar(10) REFERENCES \"CLI\" (\"CODIGO\") DEFERRABLE INITIALLY DEFERRED)"
               : "CREATE TABLE HIJO (P varchar(10) REFERENCES CLI (CODIGO) DEFERRABLE INITIALLY DEFERRED)");
        QVERIFY(cn.errors().isEmpty());
    }

    // A row T0 and a child table that checks its parent at the commit, then a transaction: one
    // that undoes itself whole on a failure (its BEGIN left for the next statement), or plain.
    bool empezarConHijo(bool whole) {
        crearHijo();
        if (!cn.errors().isEmpty() || !cn.exec("INSERT INTO CLI (CODIGO) VALUES ('T0')")) return false;
        if (!whole) return cn.beginTrans();
        if (!cn.beginTransWithNext()) return false;
        cn.setOnFailure(Connection::OnFailure::UndoTransaction);
        return true;
    }

    // After a transaction of the cases above: none left open, CLI holding `rows` (CODIGO, with
    // "=NOMBRE" where it has one), and the session going on as usual.
    void quedanYSigue(const QStringList& rows) {
        QCOMPARE(cn.transactionLevel(), 0);
        QStringList read;
        for (auto rs = cn.execute("SELECT CODIGO, NOMBRE FROM CLI ORDER BY CODIGO"); !rs->eof(); rs->moveNext())
            read << rs->value(0).toString() + (rs->value(1).isNull() ? QString() : "=" + rs->value(1).toString());
        QCOMPARE(read, rows);
        QVERIFY(cn.beginTrans());
        QVERIFY(cn.exec("INSERT INTO CLI (CODIGO) VALUES ('T8')"));
        QVERIFY(cn.commitTrans());
    }

private slots:
    void init() {
        db = std::make_unique<tvtest::TestDatabase>();
        QVERIFY2(cn.open(db->connectionText()),
                 qPrintable(cn.errors().isEmpty() ? QString("?") : cn.errors().first().description));
        QVERIFY(cn.exec("CREATE TABLE CLI (CODIGO varchar(10) NOT NULL PRIMARY KEY, NOMBRE varchar(30) NULL, "
                        "SALDO money NULL, ALTA datetime NULL, ACTIVO bit NULL, ORDEN int NULL)"));
    }
    void cleanup() {
        cn.close();
        db.reset();
    }

    // clang-format off
    void openFailuresAreReportedNotThrown_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("sql server name") << "Provider=SQLOLEDB;Data Source=SERVIDOR;Initial Catalog=X;";
        QTest::newRow("no server") << "Provider=SQLOLEDB;Initial Catalog=X;";
        QTest::newRow("missing sqlite folder") << "Provider=SQLOLEDB;Data Source=sqlite:/nonexistent/dir;Initial Catalog=X;";
        QTest::newRow("missing pg database") << QString("Provider=SQLOLEDB;Data Source=pg:%1:%2;Initial Catalog=no_such_db_x;User ID=%3;")
                                                    .arg(tvtest::pgHost().isEmpty() ? QString("localhost") : tvtest::pgHost())
                                                    .arg(tvtest::pgPort()).arg(tvtest::pgUser());
    }
    // clang-format on
    void openFailuresAreReportedNotThrown() {
        QFETCH(QString, text);
        Connection c;
        QVERIFY(!c.open(text));
        QCOMPARE(c.state(), 0);
        QVERIFY(!c.errors().isEmpty());
        const QString porque = c.errors().first().description.trimmed();
        QVERIFY(!porque.isEmpty());
        // Whatever is tried next on the connection it left closed tells why the open failed.
        QVERIFY(!c.exec("SELECT 1"));
        QCOMPARE(c.errors().first().number, adoerr::ConnectionClosed);
        QCOMPARE(c.errors().first().description, porque);
        c.errors().clear();
        QVERIFY(!c.beginTrans());
        QCOMPARE(c.errors().first().description, porque);
        // Closed on purpose, it says only that it is closed.
        c.close();
        QVERIFY(!c.exec("SELECT 1"));
        QCOMPARE(c.errors().first().description, QString::fromUtf8("La operación no está permitida si la conexión está cerrada"));
    }

    void roundTripKeepsValuesAndTypes() {
        long n = 0;
        auto rs0 = cn.executeBound(
            "INSERT INTO CLI (CODIGO, NOMBRE, SALDO, ALTA, ACTIVO, ORDEN) VALUES (?, ?, ?, ?, ?, ?)",
            {QString("   1"), QString("O'Brien"), 1234.5678, QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10)), true, 7}, &n);
        QVERIFY2(cn.errors().isEmpty(), qPrintable(cn.errors().isEmpty() ? QString() : cn.errors().first().description));
        QCOMPARE(n, 1L);
        QVERIFY(cn.exec("INSERT INTO CLI (CODIGO, NOMBRE) VALUES ('2', NULL)"));
        auto rs = cn.execute("SELECT CODIGO, NOMBRE, SALDO, ALTA, ACTIVO, ORDEN FROM CLI ORDER BY CODIGO");
        QVERIFY(rs->isOpen());
        QCOMPARE(rs->recordCount(), 2L);
        QCOMPARE(rs->value("codigo").toString(), QString("   1")); // leading blanks kept
        QCOMPARE(rs->value("NOMBRE").toString(), QString("O'Brien"));
        QCOMPARE(rs->value("SALDO").toDouble(), 1234.5678);
        QCOMPARE(rs->value("ALTA").toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10)));
        QCOMPARE(rs->value("ORDEN").toInt(), 7);
        QCOMPARE(rs->field("CODIGO").type(), int(adtype::VarChar));
        QVERIFY(tv::db::adtype::DBTimeStamp == rs->field("ALTA").type());
        rs->moveNext();
        QVERIFY(tv::isNullValue(rs->value("NOMBRE")));
        QVERIFY(!tv::isNullValue(rs->value("CODIGO")));
        rs->moveNext();
        QVERIFY(rs->eof());
        QVERIFY(tv::isEmptyValue(rs->value("CODIGO")));
        rs->moveFirst();
        QVERIFY(!rs->bof());
        QCOMPARE(rs->absolutePosition(), 1L);
    }

    // A long list's dates, read twice: more distinct days and times than the reader keeps at
    // hand, two to a day, so a value kept from another row would show.
    void datesOfALongListAreEachTheirOwn() {
        const QDate primero(2010, 1, 1);
        QList<QDateTime> esperadas;
        cn.beginTrans();
        for (int i = 0; i < 6000; ++i) {
            // Two a day: midnight, then a time of day.
            const QDateTime alta(primero.addDays(i / 2), i % 2 ? QTime(i % 24, i % 60, 7) : QTime(0, 0));
            esperadas << alta;
            cn.executeBound("INSERT INTO CLI (CODIGO, ALTA) VALUES (?, ?)", {QString::number(i), alta});
        }
        QVERIFY(cn.commitTrans());
        QVERIFY(cn.errors().isEmpty());
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            auto rs = cn.execute("SELECT ALTA FROM CLI ORDER BY ALTA");
            QVERIFY(rs->isOpen());
            for (const QDateTime& alta : std::as_const(esperadas)) {
                QVERIFY(!rs->eof());
                QCOMPARE(rs->value("ALTA").toDateTime(), alta);
                rs->moveNext();
            }
            QVERIFY(rs->eof());
        }
    }

    // Texts read from a result are values of their own: changing one leaves the other cells and
    // a second read alone, they outlive the recordset and the connection, and they end where
    // their text ends for a caller that takes the raw characters. Enough rows to fill several of
    // the blocks texts are kept in on SQLite.
    // Names come from outside too (the columns of an address file): quotes and brackets in a
    // column's name are the name's, in every piece of the statement the table is made with.
    void columnNamesWithQuotes() {
        QVERIFY2(cn.exec("CREATE TABLE [Lista \"1\"] ([Nom\"bre] varchar(20) NULL, [a]]b] varchar(5) NULL, [\"] int NULL)"),
                 qPrintable(cn.errors().isEmpty() ? QString() : cn.errors().first().description));
        cn.executeBound("INSERT INTO [Lista \"1\"] ([Nom\"bre], [a]]b], [\"]) VALUES (?, ?, ?)", {"Peña", "x", 7});
        QVERIFY(cn.errors().isEmpty());
        auto rs = cn.execute("SELECT [Nom\"bre], [a]]b], [\"] FROM [Lista \"1\"]");
        QVERIFY(rs && !rs->eof());
        QCOMPARE(rs->value(0).toString(), QString("Peña"));
        QCOMPARE(rs->value(1).toString(), QString("x"));
        QCOMPARE(rs->value(2).toInt(), 7);
        // The length check still holds the column to its size.
        cn.executeBound("INSERT INTO [Lista \"1\"] ([Nom\"bre]) VALUES (?)", {QString("x").repeated(21)});
        QVERIFY(!cn.errors().isEmpty());
    }

    void textsReadAreValuesOfTheirOwn() {
        const QStringList names{QString("Peña Núñez"), QString(), QString("Ana"), QString("x").repeated(30),
                                QString::fromUtf8("Caf\xc3\xa9 \xf0\x9f\x98\x80")};
        QVERIFY(cn.exec("CREATE TABLE NOTA (ID int NOT NULL PRIMARY KEY, TEXTO varchar(8000) NULL)"));
        QVERIFY(cn.beginTrans());
        for (int i = 0; i < 400; ++i) {
            const QString text = i % 7 == 6 ? QString("z").repeated(3000 + i) : names.at(i % names.size()) + QString::number(i);
            cn.executeBound("INSERT INTO NOTA (ID, TEXTO) VALUES (?, ?)", {i, i % 11 == 10 ? tv::nullValue() : QVariant(text)});
            QVERIFY(cn.errors().isEmpty());
        }
        QVERIFY(cn.commitTrans());
        auto expected = [&](int i) {
            return i % 7 == 6 ? QString("z").repeated(3000 + i) : names.at(i % names.size()) + QString::number(i);
        };
        QList<QVariant> kept;
        {
            auto rs = cn.execute("SELECT ID, TEXTO FROM NOTA ORDER BY ID");
            QCOMPARE(rs->recordCount(), 400L);
            for (int i = 0; !rs->eof(); rs->moveNext(), ++i) {
                const QVariant v = rs->value(1);
                if (i % 11 == 10) {
                    QVERIFY(tv::isNullValue(v));
                    QCOMPARE(v.isNull(), tv::nullValue().isNull());
                    kept << v;
                    continue;
                }
                QCOMPARE(v.metaType(), QMetaType::fromType<QString>());
                QCOMPARE(v, QVariant(expected(i)));
                QString s = v.toString();
                QCOMPARE(std::char_traits<char16_t>::length(reinterpret_cast<const char16_t*>(s.utf16())), size_t(s.size()));
                s.append(QStringLiteral("!!")); // changing the copy ...
                s[0] = u'#';
                QCOMPARE(rs->value(1).toString(), expected(i)); // ... changes neither the cell
                kept << v;
            }
            rs->moveFirst();
            QCOMPARE(rs->value(1).toString(), expected(0));
        }
        cn.close();
        for (int i = 0; i < kept.size(); ++i) { // ... nor the values read before
            if (i % 11 == 10) QVERIFY(tv::isNullValue(kept.at(i)));
            else QCOMPARE(kept.at(i).toString(), expected(i));
        }
        QString last = kept.last().toString(); // the only holder of its text may change it
        kept.clear();
        last += QStringLiteral(" fin");
        QCOMPARE(last, expected(399) + " fin");
    }

    // Amounts bound as values are stored exactly as given (a server gets them as text): whole
    // ones, zero, fractions, numbers past those written plainly.
    // clang-format off
    void amountsBoundKeepTheirValue_data() {
        QTest::addColumn<double>("valor");
        QTest::newRow("whole") << 200.0;
        QTest::newRow("negative whole") << -21.0;
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative zero") << -0.0;
        QTest::newRow("fraction") << 0.1;
        QTest::newRow("cents") << 1234.56;
        QTest::newRow("largest whole written plainly") << 999999999999999.0;
        QTest::newRow("whole past it") << 1e15;
        QTest::newRow("whole past exact integers") << 1e300;
    }
    // clang-format on
    void amountsBoundKeepTheirValue() {
        QFETCH(double, valor);
        QVERIFY(cn.exec("CREATE TABLE MONTOS (V float NULL)"));
        cn.executeBound("INSERT INTO MONTOS (V) VALUES (?)", {valor});
        QVERIFY2(cn.errors().isEmpty(), qPrintable(cn.errors().isEmpty() ? QString() : cn.errors().first().description));
        auto rs = cn.execute("SELECT V FROM MONTOS");
        QVERIFY(rs->isOpen() && !rs->eof());
        const double leido = rs->value(0).toDouble();
        QVERIFY2(leido == valor, qPrintable(QString::number(leido, 'g', 17)));
    }

    // Stored bytes come back as QString::fromUtf8 reads them, whatever they are: letters of one
    // to four bytes, a byte order mark, bytes that are no UTF-8 at all (SQLite keeps what it is
    // given; only the backend's own SQL can store them).
    // clang-format off
    void storedBytesReadAsUtf8_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("ascii") << QByteArray("416e61");
        QTest::newRow("spanish letters") << QByteArray("50c3b1612063616dc3b36e");
        QTest::newRow("three and four bytes") << QByteArray("e282ac20f09f988020c3a9");
        QTest::newRow("order mark first") << QByteArray("efbbbf41");
        QTest::newRow("order mark inside") << QByteArray("41efbbbf42");
        QTest::newRow("two order marks") << QByteArray("efbbbfefbbbf41");
        QTest::newRow("cut letter at the end") << QByteArray("4142c3");
        QTest::newRow("overlong") << QByteArray("c0af41");
        QTest::newRow("lone continuation") << QByteArray("41804142");
        QTest::newRow("two-byte lead then ascii") << QByteArray("c34142");
        QTest::newRow("invalid after letters") << QByteArray("c3b1ff41");
    }
    // clang-format on
    void storedBytesReadAsUtf8() {
        if (tvtest::backend() != Backend::SQLite) QSKIP("the server refuses bytes that are no text of its encoding");
        QFETCH(QByteArray, hex);
        auto rs = cn.executeNative("SELECT CAST(X'" + QString::fromLatin1(hex) + "' AS TEXT) AS T, 'x' || CAST(X'" +
                                   QString::fromLatin1(hex) + "' AS TEXT) AS U");
        QVERIFY(rs->isOpen());
        const QByteArray bytes = QByteArray::fromHex(hex);
        QCOMPARE(rs->value(0).toString(), QString::fromUtf8(bytes));
        QCOMPARE(rs->value(1).toString(), QString::fromUtf8("x" + bytes));
    }

    // clang-format off
    void mappedErrors_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("native");
        QTest::addColumn<quint32>("number");
        QTest::newRow("duplicate key") << "INSERT INTO CLI (CODIGO) VALUES ('A')" << nativeerr::DuplicateKey << adoerr::Integrity;
        QTest::newRow("too long") << "INSERT INTO CLI (CODIGO, NOMBRE) VALUES ('B', '" + QString(31, 'x') + "')"
                                  << nativeerr::Truncation << adoerr::Truncated;
        QTest::newRow("not null") << "INSERT INTO CLI (NOMBRE) VALUES ('x')" << nativeerr::NotNull << adoerr::Integrity;
        QTest::newRow("unknown column") << "SELECT NOEXISTE FROM CLI" << nativeerr::UnknownColumn << adoerr::CommandText;
        QTest::newRow("unknown table") << "SELECT * FROM NOEXISTE" << nativeerr::UnknownTable << adoerr::NoSuchTable;
    }
    // clang-format on
    void mappedErrors() {
        QFETCH(QString, sql);
        QFETCH(int, native);
        QFETCH(quint32, number);
        QVERIFY(cn.exec("INSERT INTO CLI (CODIGO) VALUES ('A')"));
        QVERIFY(!cn.exec(sql));
        QCOMPARE(cn.errors().count(), 1);
        QCOMPARE(cn.errors().first().nativeError, native);
        QCOMPARE(cn.errors().first().number, number);
        QVERIFY(!cn.errors().first().description.isEmpty());
        // the connection goes on working
        QVERIFY(cn.exec("SELECT 1"));
        QVERIFY(cn.errors().isEmpty());
    }

    // clang-format off
    void transactionIsAllOrNothing_data() {
        QTest::addColumn<bool>("bound");
        QTest::newRow("texts") << false;
        QTest::newRow("values bound") << true;
    }
    // clang-format on
    void transactionIsAllOrNothing() {
        QFETCH(bool, bound);
        const auto insertar = [&](const QString& codigo) {
            if (!bound) return cn.exec("INSERT INTO CLI (CODIGO) VALUES ('" + codigo + "')");
            cn.executeBound("INSERT INTO CLI (CODIGO) VALUES (?)", {codigo});
            return cn.errors().isEmpty();
        };
        QVERIFY(cn.beginTrans());
        QVERIFY(insertar("T1"));
        QVERIFY(!insertar("T1")); // fails alone, as on SQL Server
        QCOMPARE(cn.errors().count(), 1);
        QCOMPARE(cn.errors().first().nativeError, nativeerr::DuplicateKey);
        QVERIFY(!cn.exec("SELECT NOEXISTE FROM CLI"));
        cn.executeBound("SELECT NOEXISTE FROM CLI WHERE CODIGO = ?", {QString("T1")});
        QCOMPARE(cn.errors().first().nativeError, nativeerr::UnknownColumn);
        QVERIFY(insertar("T2")); // the transaction still works
        auto leidos = cn.executeBound("SELECT COUNT(*) FROM CLI WHERE CODIGO >= ?", {QString("T")});
        QCOMPARE(leidos->value(0).toInt(), 2);
        QVERIFY(cn.rollbackTrans());
        QCOMPARE(cn.execute("SELECT COUNT(*) FROM CLI")->value(0).toInt(), 0);

        QVERIFY(cn.beginTrans());
        QVERIFY(cn.exec("INSERT INTO CLI (CODIGO) VALUES ('T1')"));
        QVERIFY(cn.beginTrans()); // nested: a savepoint
        QVERIFY(cn.exec("INSERT INTO CLI (CODIGO) VALUES ('T2')"));
        QVERIFY(cn.rollbackTrans());
        QVERIFY(cn.commitTrans());
        QCOMPARE(cn.transactionLevel(), 0);
        auto rs = cn.execute("SELECT CODIGO FROM CLI");
        QCOMPARE(rs->recordCount(), 1L);
        QCOMPARE(rs->value(0).toString(), QString("T1"));
        QVERIFY(!cn.commitTrans());
        QCOMPARE(cn.errors().first().number, adoerr::NoTransaction);
    }

    // A transaction that undoes itself whole on a failure: a failed statement is never kept by
    // its commit, on either backend; a statement the caller lets fail alone, and a nested
    // level's, leave it usable.
    // clang-format off
    void transactionUndoneWholeOnFailure_data() {
        QTest::addColumn<QString>("how");        // how the failing insert runs
        QTest::addColumn<bool>("committed");     // the commit goes through
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("fails: the commit undoes all") << "plain" << false << QStringList{};
        QTest::newRow("fails alone") << "alone" << true << QStringList{"T1", "T2"};
        QTest::newRow("nested level rolled back") << "nested" << true << QStringList{"T1", "T2"};
        QTest::newRow("nested level undone whole, rolled back") << "nested whole" << true << QStringList{"T1", "T2"};
    }
    // clang-format on
    void transactionUndoneWholeOnFailure() {
        QFETCH(QString, how);
        QFETCH(bool, committed);
        QFETCH(QStringList, kept);
        using F = Connection::OnFailure;
        QCOMPARE(cn.setOnFailure(F::UndoTransaction), F::UndoStatement); // no transaction: nothing to set
        QVERIFY(cn.beginTrans());
        QCOMPARE(cn.setOnFailure(F::UndoTransaction), F::UndoStatement);
        cn.executeBound("INSERT INTO CLI (CODIGO) VALUES (?)", {QString("T1")});
        QVERIFY(cn.errors().isEmpty());
        const auto duplicate = [&] {
            cn.executeBound("INSERT INTO CLI (CODIGO) VALUES (?)", {QString("T1")});
            QCOMPARE(cn.errors().first().nativeError, nativeerr::DuplicateKey);
        };
        if (how == "plain") {
            duplicate();
        } else if (how == "alone") {
            const F before = cn.setOnFailure(F::UndoStatement);
            duplicate();
            QCOMPARE(cn.setOnFailure(before), F::UndoStatement);
        } else {
            QVERIFY(cn.beginTrans());
            if (how == "nested whole") cn.setOnFailure(F::UndoTransaction);
            QVERIFY(cn.exec("INSERT INTO CLI (CODIGO) VALUES ('N1')"));
            duplicate();
            QVERIFY(cn.rollbackTrans());
            QCOMPARE(cn.setOnFailure(F::UndoTransaction), F::UndoTransaction); // the outer level's again
        }
        if (committed) {
            cn.executeBound("INSERT INTO CLI (CODIGO) VALUES (?)", {QString("T2")});
            QVERIFY(cn.errors().isEmpty());
        }
        QCOMPARE(cn.commitTrans(), committed);
        if (!committed) QCOMPARE(cn.errors().items().last().sqlState, QString("25P02"));
        QCOMPARE(cn.transactionLevel(), 0);
        QStringList read;
        for (auto rs = cn.execute("SELECT CODIGO FROM CLI ORDER BY CODIGO"); !rs->eof(); rs->moveNext())
            read << rs->value(0).toString();
        QCOMPARE(read, kept);
        // The next transaction starts clean, undoing statements alone.
        QVERIFY(cn.beginTrans());
        QVERIFY(!cn.exec("SELECT NOEXISTE FROM CLI"));
        QVERIFY(cn.exec("INSERT INTO CLI (CODIGO) VALUES ('T3')"));
        QVERIFY(cn.commitTrans());
    }

    // A transaction whose BEGIN goes with its first statement and whose COMMIT goes with its last:
    // all or nothing as any other, and over when the last statement returns, whatever failed.
    // clang-format off
    void transactionSentWithItsStatements_data() {
        QTest::addColumn<QStringList>("steps");   // in the transaction, in order
        QTest::addColumn<QStringList>("rows");    // the table's rows after it (T0 was there before)
        const QStringList probe{"probe", "delete T0"};
        QTest::newRow("probe, write, commit") << probe + QStringList{"commit T1"} << QStringList{"T1"};
        QTest::newRow("one write with its commit") << QStringList{"commit T1"} << QStringList{"T0", "T1"};
        QTest::newRow("the last write fails") << probe + QStringList{"insert T2", "commit T2"} << QStringList{"T0"};
        QTest::newRow("the first statement fails") << QStringList{"bad", "commit T1"} << QStringList{"T0"};
        QTest::newRow("ended before any statement") << QStringList{"rollback"} << QStringList{"T0"};
        QTest::newRow("a nested level first") << QStringList{"nested N1"} + probe + QStringList{"commit T1"}
                                              << QStringList{"N1", "T1"};
        QTest::newRow("the commit fails") << QStringList{"probe", "orphan", "commit T1"} << QStringList{"T0"};
    }
    // clang-format on
    void transactionSentWithItsStatements() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, rows);
        // A check the engine makes at the commit only: a child row without its parent.
        crearHijo();
        QVERIFY(cn.exec("INSERT INTO CLI (CODIGO) VALUES ('T0')"));
        QVERIFY(cn.beginTransWithNext());
        QCOMPARE(cn.transactionLevel(), 1);
        cn.setOnFailure(Connection::OnFailure::UndoTransaction);
        const auto bound = [&](const QString& sql, const QString& value) {
            cn.executeBound(sql, {value});
            return cn.errors().isEmpty();
        };
        for (const QString& step : steps) {
            const QString value = step.section(' ', 1);
            if (step == "probe") {
                auto found = cn.executeBoundKept("SELECT CODIGO FROM CLI WHERE CODIGO = ?", {QString("T0")});
                QVERIFY(cn.errors().isEmpty());
                QVERIFY(!found->eof());
            } else if (step == "delete T0") {
                QVERIFY(bound("DELETE FROM CLI WHERE CODIGO = ?", value));
            } else if (step.startsWith("insert")) {
                QVERIFY(bound("INSERT INTO CLI (CODIGO) VALUES (?)", value));
            } else if (step == "orphan") {
                QVERIFY(bound("INSERT INTO HIJO (P) VALUES (?)", "NADIE"));
            } else if (step == "bad") {
                QVERIFY(!bound("SELECT NOEXISTE FROM CLI WHERE CODIGO = ?", "T0"));
                QCOMPARE(cn.errors().first().nativeError, nativeerr::UnknownColumn);
            } else if (step.startsWith("nested")) {
                QVERIFY(cn.beginTrans());
                QVERIFY(bound("INSERT INTO CLI (CODIGO) VALUES (?)", value));
                QVERIFY(cn.commitTrans());
            } else if (step == "rollback") {
                QVERIFY(cn.rollbackTrans());
                QVERIFY(cn.errors().isEmpty());
            } else if (step.startsWith("commit")) {
                cn.executeBoundCommit("INSERT INTO CLI (CODIGO) VALUES (?)", {value}, steps.size() == 1);
                QCOMPARE(cn.errors().isEmpty(), rows.contains(value));
                if (value == "T2") QCOMPARE(cn.errors().first().nativeError, nativeerr::DuplicateKey);
            }
        }
        QCOMPARE(cn.transactionLevel(), 0);
        QStringList read;
        for (auto rs = cn.execute("SELECT CODIGO FROM CLI ORDER BY CODIGO"); !rs->eof(); rs->moveNext())
            read << rs->value(0).toString();
        QCOMPARE(read, rows);
        // The session goes on as usual.
        QVERIFY(cn.beginTrans());
        QVERIFY(cn.exec("INSERT INTO CLI (CODIGO) VALUES ('T9')"));
        QVERIFY(cn.commitTrans());
    }

    // Statements handed over together (on a server, one round trip): in order, each only when
    // those before it went well, and all or nothing with the transaction they end.
    // clang-format off
    void statementsSentTogether_data() {
        QTest::addColumn<QStringList>("batches"); // each: its statements, "commit" ending the transaction
        QTest::addColumn<QString>("found");       // what the finds saw, in order ("1" a row, "0" none)
        QTest::addColumn<QStringList>("rows");    // the table's rows after it (T0 was there before)
        QTest::addColumn<bool>("whole");          // the transaction undoes itself whole on a failure
        QTest::newRow("finds, then writes with the commit") << QStringList{"find:T0 find:T9", "ins:T1 name:T0 commit"}
                                                            << "10" << QStringList{"T0=x", "T1"} << true;
        QTest::newRow("a write fails") << QStringList{"find:T0", "ins:T1 ins:T0 ins:T2 commit"} << "1" << QStringList{"T0"} << true;
        QTest::newRow("the first statement fails") << QStringList{"bad ins:T1 commit"} << "" << QStringList{"T0"} << true;
        QTest::newRow("the commit fails") << QStringList{"ins:T1 orphan commit"} << "" << QStringList{"T0"} << true;
        QTest::newRow("statement by statement") << QStringList{"find:T0 find:T9", "ins:T1 name:T0 commit"} << "10"
                                                << QStringList{"T0=x", "T1"} << false;
        QTest::newRow("statement by statement, a write fails") << QStringList{"ins:T1 ins:T0 ins:T2 commit"} << ""
                                                               << QStringList{"T0"} << false;
    }
    // clang-format on
    void statementsSentTogether() {
        QFETCH(QStringList, batches);
        QFETCH(QString, found);
        QFETCH(QStringList, rows);
        QFETCH(bool, whole);
        QVERIFY(empezarConHijo(whole));
        QString seen;
        bool failed = false;
        for (const QString& batch : batches) {
            QList<Connection::Together> sent;
            for (const QString& step : batch.split(' ')) {
                const QString value = step.section(':', 1);
                if (step.startsWith("find")) sent.append({"SELECT CODIGO FROM CLI WHERE CODIGO = ?", {value}});
                else if (step.startsWith("ins")) sent.append({"INSERT INTO CLI (CODIGO) VALUES (?)", {value}});
                else if (step.startsWith("name")) sent.append({"UPDATE CLI SET NOMBRE = ? WHERE CODIGO = ?", {"x", value}});
                else if (step == "orphan") sent.append({"INSERT INTO HIJO (P) VALUES (?)", {QString("NADIE")}});
                else if (step == "bad") sent.append({"SELECT NOEXISTE FROM CLI WHERE CODIGO = ?", {QString("T0")}});
            }
            const auto results = cn.executeBoundTogether(sent, true, batch.endsWith("commit"));
            QCOMPARE(results.size(), size_t(sent.size()));
            failed = !cn.errors().isEmpty();
            for (size_t i = 0; i < results.size(); ++i)
                if (sent.at(qsizetype(i)).sql.startsWith("SELECT CODIGO") && results[i]->isOpen())
                    seen += results[i]->eof() ? "0" : "1";
            if (failed) break;
        }
        QCOMPARE(seen, found);
        QCOMPARE(failed, rows == QStringList{"T0"});
        if (batches.contains("ins:T1 ins:T0 ins:T2 commit")) QCOMPARE(cn.errors().first().nativeError, nativeerr::DuplicateKey);
        quedanYSigue(rows);
    }

    // Statements left to go with the next one (on a server, in its round trip): in order, ahead of
    // it, all or nothing with their transaction, and a failure of one told at the latest when the
    // transaction ends, naming that statement. Where nothing waits (a transaction that undoes
    // statements alone, SQLite) they run at once, with the same outcome.
    // clang-format off
    void statementsLeftForLater_data() {
        QTest::addColumn<QStringList>("steps");   // "later:" statements, then others, in order
        QTest::addColumn<QString>("found");       // what the finds saw, in order
        QTest::addColumn<QStringList>("rows");    // the table's rows after it (T0 was there before)
        QTest::addColumn<int>("failing");         // the later statement that fails (1 the first), 0 none
        QTest::addColumn<bool>("whole");          // the transaction undoes itself whole on a failure
        QTest::newRow("writes go with a read") << QStringList{"later:ins:T1", "later:name:T0", "find:T1", "commit"} << "1"
                                               << QStringList{"T0=x", "T1"} << 0 << true;
        QTest::newRow("writes go with the commit") << QStringList{"later:ins:T1", "later:ins:T2", "commit"} << ""
                                                   << QStringList{"T0", "T1", "T2"} << 0 << true;
        QTest::newRow("a write fails, told by the next read") << QStringList{"later:ins:T1", "later:ins:T0", "later:ins:T2",
                                                                             "find:T1", "commit"}
                                                              << "" << QStringList{"T0"} << 2 << true;
        QTest::newRow("a write fails, told by the commit") << QStringList{"later:ins:T1", "later:ins:T0", "commit"} << ""
                                                           << QStringList{"T0"} << 2 << true;
        QTest::newRow("the commit fails after them") << QStringList{"later:ins:T1", "later:orphan", "commit"} << ""
                                                     << QStringList{"T0"} << 0 << true;
        QTest::newRow("rolled back before they go") << QStringList{"later:ins:T1", "later:name:T0", "rollback"} << ""
                                                    << QStringList{"T0"} << 0 << true;
        QTest::newRow("ahead of statements together") << QStringList{"later:ins:T1", "together", "commit"} << "1"
                                                      << QStringList{"T0", "T1", "T2"} << 0 << true;
        QTest::newRow("a write fails ahead of statements together") << QStringList{"later:ins:T0", "together", "commit"} << ""
                                                                    << QStringList{"T0"} << 1 << true;
        QTest::newRow("ahead of a nested level") << QStringList{"later:ins:T1", "nested:N1", "commit"} << ""
                                                 << QStringList{"N1", "T0", "T1"} << 0 << true;
        QTest::newRow("statement by statement") << QStringList{"later:ins:T0", "later:ins:T1", "commit"} << ""
                                                << QStringList{"T0", "T1"} << 1 << false;
    }
    // clang-format on
    void statementsLeftForLater() {
        QFETCH(QStringList, steps);
        QFETCH(QString, found);
        QFETCH(QStringList, rows);
        QFETCH(int, failing);
        QFETCH(bool, whole);
        QVERIFY(empezarConHijo(whole));
        QString seen;
        QList<long long> numbers; // each later statement's, 0 when it failed at once
        int failed = 0;           // the later statement whose failure was told (1 the first)
        int error = 0;            // the first failure's
        const auto told = [&] {
            if (cn.errors().isEmpty() || error) return;
            error = cn.errors().first().nativeError;
            failed = int(numbers.indexOf(cn.laterFailed()) + 1);
            if (!failed) failed = int(numbers.indexOf(0) + 1);
        };
        for (const QString& step : steps) {
            const QString value = step.section(':', -1);
            if (step.startsWith("later:")) {
                const QString what = step.section(':', 1, 1);
                const QString sql = what == "ins"    ? "INSERT INTO CLI (CODIGO) VALUES (?)"
                                    : what == "name" ? "UPDATE CLI SET NOMBRE = 'x' WHERE CODIGO = ?"
                                                     : "INSERT INTO HIJO (P) VALUES (?)";
                numbers << cn.executeBoundLater(sql, {what == "orphan" ? QString("NADIE") : value});
                told();
            } else if (step.startsWith("find")) {
                auto rs = cn.executeBoundKept("SELECT CODIGO FROM CLI WHERE CODIGO = ?", {value});
                told();
                if (!error) seen += rs->eof() ? "0" : "1";
            } else if (step == "together") {
                const auto r = cn.executeBoundTogether({{"SELECT CODIGO FROM CLI WHERE CODIGO = ?", {QString("T1")}},
                                                        {"INSERT INTO CLI (CODIGO) VALUES (?)", {QString("T2")}}},
                                                       false, false);
                told();
                if (!error) seen += r[0]->eof() ? "0" : "1";
            } else if (step.startsWith("nested")) {
                QVERIFY(cn.beginTrans());
                cn.executeBound("INSERT INTO CLI (CODIGO) VALUES (?)", {value});
                QVERIFY(cn.errors().isEmpty());
                QVERIFY(cn.commitTrans());
            } else if (step == "rollback") {
                QVERIFY(cn.rollbackTrans());
            } else if (step == "commit") {
                QCOMPARE(cn.commitTrans(), rows != QStringList{"T0"} || !whole);
                told();
            }
        }
        QCOMPARE(seen, found);
        QCOMPARE(failed, failing);
        if (failing) QCOMPARE(error, nativeerr::DuplicateKey);
        quedanYSigue(rows);
    }

    // Two databases' statements on their way at once, their outcomes read later, in any order.
    void sentTogetherCollectedLater() {
        tvtest::TestDatabase otra;
        Connection other;
        QVERIFY(other.open(otra.connectionText()));
        for (Connection* c : {&cn, &other}) {
            QVERIFY(c->exec("CREATE TABLE CLI2 (CODIGO varchar(10) NOT NULL PRIMARY KEY, NOMBRE varchar(30) NULL)"));
            QVERIFY(c->exec("INSERT INTO CLI2 (CODIGO) VALUES ('T0')"));
        }
        for (Connection* c : {&cn, &other}) {
            QVERIFY(c->beginTransWithNext());
            c->setOnFailure(Connection::OnFailure::UndoTransaction);
        }
        cn.sendBoundTogether({{"UPDATE CLI2 SET NOMBRE = ? WHERE CODIGO = ?", {QString("a"), QString("T0")}}}, false, true);
        other.sendBoundTogether({{"SELECT CODIGO FROM CLI2 WHERE CODIGO = ?", {QString("T0")}},
                                 {"INSERT INTO CLI2 (CODIGO) VALUES (?)", {QString("T0")}},
                                 {"INSERT INTO CLI2 (CODIGO) VALUES (?)", {QString("T1")}}},
                                false, true);
        QVERIFY(cn.togetherPending() && other.togetherPending());
        int failed = -2;
        const auto b = other.collectTogether(&failed);
        QCOMPARE(failed, 1);
        QCOMPARE(other.errors().first().nativeError, nativeerr::DuplicateKey);
        QCOMPARE(b.size(), size_t(3));
        QVERIFY(!b[0]->eof());
        QCOMPARE(other.transactionLevel(), 0);
        const auto a = cn.collectTogether(&failed);
        QCOMPARE(failed, -1);
        QVERIFY(cn.errors().isEmpty());
        QCOMPARE(cn.transactionLevel(), 0);
        QVERIFY(!cn.togetherPending());
        QStringList read;
        for (auto rs = cn.execute("SELECT CODIGO, NOMBRE FROM CLI2 ORDER BY CODIGO"); !rs->eof(); rs->moveNext())
            read << rs->value(0).toString() + "=" + rs->value(1).toString();
        QCOMPARE(read, QStringList{"T0=a"});
    }

    void updatableRecordset() {
        Recordset rs;
        QVERIFY(rs.open("SELECT * FROM CLI WHERE 1 = 0", &cn, 1, 3));
        QVERIFY(rs.eof());
        QVERIFY(rs.addNew());
        rs.field("CODIGO").setValue("N1");
        rs.field("NOMBRE").setValue("Peña");
        QVERIFY2(rs.update(), qPrintable(cn.errors().isEmpty() ? QString() : cn.errors().first().description));
        Recordset again;
        QVERIFY(again.open("SELECT * FROM CLI", &cn, 0, 3));
        QCOMPARE(again.recordCount(), 1L);
        again.field("NOMBRE").setValue("Núñez");
        QVERIFY(again.update());
        QCOMPARE(cn.execute("SELECT NOMBRE FROM CLI WHERE CODIGO = 'N1'")->value(0).toString(), QString("Núñez"));
        // a row changed by someone else since it was read is not overwritten, and the update says so
        Recordset stale;
        QVERIFY(stale.open("SELECT CODIGO, NOMBRE, SALDO FROM CLI", &cn, 0, 3));
        QVERIFY(cn.exec("UPDATE CLI SET NOMBRE = 'Otro', SALDO = 10.1 WHERE CODIGO = 'N1'"));
        stale.field("NOMBRE").setValue("Mío");
        QVERIFY(!stale.update());
        QCOMPARE(cn.errors().first().number, adoerr::RowNotFound);
        QCOMPARE(cn.execute("SELECT NOMBRE FROM CLI WHERE CODIGO = 'N1'")->value(0).toString(), QString("Otro"));
        // a money column does not keep its row from being found
        Recordset fresh;
        QVERIFY(fresh.open("SELECT CODIGO, NOMBRE, SALDO FROM CLI", &cn, 0, 3));
        fresh.field("NOMBRE").setValue("Mío");
        QVERIFY2(fresh.update(), qPrintable(cn.errors().isEmpty() ? QString() : cn.errors().first().description));
        QCOMPARE(cn.execute("SELECT NOMBRE FROM CLI WHERE CODIGO = 'N1'")->value(0).toString(), QString("Mío"));
        // a read-only recordset refuses to add
        Recordset ro;
        QVERIFY(ro.open("SELECT * FROM CLI", &cn));
        QVERIFY(!ro.addNew());
        // an unknown field is an error, not a crash
        cn.errors().clear();
        QVERIFY(!ro.field("NOEXISTE").isValid());
        QCOMPARE(cn.errors().first().number, adoerr::NotFoundInCollection);
    }

    // A NUL inside a text is refused with a message of its own, whichever way the text travels;
    // nothing is written (PostgreSQL used to cut the text there, SQLite to keep it).
    // clang-format off
    void nulInTextIsRefused_data() {
        QTest::addColumn<int>("via");   // 0 bound value, 1 quoted literal, 2 updatable recordset
        QTest::newRow("bound value") << 0;
        QTest::newRow("quoted literal") << 1;
        QTest::newRow("recordset update") << 2;
    }
    // clang-format on
    void nulInTextIsRefused() {
        QFETCH(int, via);
        const QString texto = QStringLiteral("Calle") + QChar(0) + QStringLiteral("Falsa");
        if (via == 0) {
            cn.executeBound("INSERT INTO CLI (CODIGO, NOMBRE) VALUES (?, ?)", {QString("N1"), texto});
        } else if (via == 1) {
            cn.exec("INSERT INTO CLI (CODIGO, NOMBRE) VALUES ('N1', '" + texto + "')");
        } else {
            Recordset rs;
            QVERIFY(rs.open("SELECT * FROM CLI WHERE 1 = 0", &cn, 1, 3));
            QVERIFY(rs.addNew());
            rs.field("CODIGO").setValue("N1");
            rs.field("NOMBRE").setValue(texto);
            QVERIFY(!rs.update());
        }
        QVERIFY(!cn.errors().isEmpty());
        QVERIFY2(cn.errors().first().description.contains("carácter nulo"), qPrintable(cn.errors().first().description));
        QCOMPARE(cn.execute("SELECT COUNT(*) FROM CLI")->value(0).toInt(), 0);
    }

    // As ADO: a batch's first query gives the rows; the statements around it still run.
    void batchReturnsItsFirstRows() {
        long n = 0;
        auto rs = cn.execute("INSERT INTO CLI (CODIGO, NOMBRE) VALUES ('B1', 'Primera'); "
                             "SELECT NOMBRE AS UNO FROM CLI; SELECT CODIGO AS DOS, ORDEN FROM CLI; "
                             "UPDATE CLI SET ORDEN = 5",
                             &n);
        QVERIFY2(cn.errors().isEmpty(), qPrintable(cn.errors().isEmpty() ? QString() : cn.errors().first().description));
        QVERIFY(rs->isOpen());
        QCOMPARE(rs->fieldCount(), 1);
        QCOMPARE(rs->field(0).name(), QString("UNO"));
        QCOMPARE(rs->value(0).toString(), QString("Primera"));
        QCOMPARE(n, 1L);
        QCOMPARE(cn.execute("SELECT ORDEN FROM CLI")->value(0).toInt(), 5);
    }

    void schemaQuestions() {
        QVERIFY(cn.tableExists("cli"));
        const QList<ColumnInfo> cols = cn.columns("cli");
        QCOMPARE(cols.size(), 6);
        QCOMPARE(cols.at(1).name.toUpper(), QString("NOMBRE"));
        QCOMPARE(cols.at(1).definedSize, 30);
        QVERIFY(isTextTypeCode(cols.at(1).type));
        QCOMPARE(cols.at(2).type, int(adtype::Currency));
        QVERIFY(!cols.at(0).nullable);
        QVERIFY(cn.columns("NOEXISTE").isEmpty());
        // A name is only ever a value to look for: one with an apostrophe finds nothing and
        // leaves the connection answering.
        QVERIFY(cn.columns("cli') OR ('1'='1").isEmpty());
        QVERIFY(cn.columns("x' UNION SELECT 1,2,3,4,5 --").isEmpty());
        QVERIFY(cn.errors().isEmpty());
        QCOMPARE(cn.columns("CLI").size(), 6);
    }

    // A kept statement runs again with new values; one that cannot be planned fails like any
    // other, without spoiling the transaction around it; a reopened session plans it again.
    void keptStatementRunsAgainWithNewValues() {
        const bool pg = tvtest::backend() == Backend::PostgreSQL;
        const QString sql = pg ? "SELECT \"NOMBRE\" FROM \"CLI\" WHERE \"CODIGO\" = $1"
                               : "SELECT NOMBRE FROM CLI WHERE CODIGO = ?1";
        const QString mala = pg ? "SELECT \"NADA\" FROM \"CLI\" WHERE \"CODIGO\" = $1" : "SELECT NADA FROM CLI WHERE CODIGO = ?1";
        QVERIFY(cn.exec("INSERT INTO CLI (CODIGO, NOMBRE) VALUES ('1', 'Uno'), ('2', 'Dos')"));
        auto nombre = [&](const QString& codigo) {
            auto rs = cn.executeKept(sql, {codigo});
            if (!cn.errors().isEmpty()) return QString("error");
            return rs && rs->isOpen() && !rs->eof() ? rs->value(0).toString() : QString("none");
        };
        QCOMPARE(QStringList({nombre("1"), nombre("2"), nombre("9"), nombre("1")}), QStringList({"Uno", "Dos", "none", "Uno"}));

        QVERIFY(cn.beginTrans());
        QVERIFY(cn.exec("INSERT INTO CLI (CODIGO, NOMBRE) VALUES ('3', 'Tres')"));
        cn.executeKept(mala, {QString("1")});
        QVERIFY(!cn.errors().isEmpty());
        QCOMPARE(nombre("3"), QString("Tres"));
        QVERIFY(cn.commitTrans());
        QCOMPARE(nombre("3"), QString("Tres"));

        cn.close();
        QVERIFY(cn.open(db->connectionText()));
        QCOMPARE(nombre("2"), QString("Dos"));
    }

    // A SELECT sent again and again answers the table as it is at each run: the rows written
    // since, a column added to a table it reads whole, the table made anew with other columns.
    void selectSentAgainReadsTheTableAsItIsNow() {
        QVERIFY(cn.exec("CREATE TABLE VUELTAS (ID int NOT NULL, A varchar(10) NULL)"));
        QVERIFY(cn.exec("INSERT INTO VUELTAS (ID, A) VALUES (1, 'uno')"));
        const QString todo = "SELECT * FROM VUELTAS ORDER BY ID";
        auto leer = [&] {
            auto rs = cn.execute(todo);
            return filasComoTexto(cn, rs.get());
        };
        for (int vez = 0; vez < 3; ++vez) QCOMPARE(leer(), QStringList{"ID=1,A=uno"});
        QVERIFY(cn.exec("INSERT INTO VUELTAS (ID, A) VALUES (2, 'dos')"));
        QCOMPARE(leer(), QStringList({"ID=1,A=uno", "ID=2,A=dos"}));
        QVERIFY(cn.exec("ALTER TABLE VUELTAS ADD B int NULL"));
        QVERIFY(cn.exec("UPDATE VUELTAS SET B = ID * 10"));
        QCOMPARE(leer(), QStringList({"ID=1,A=uno,B=10", "ID=2,A=dos,B=20"}));
        QCOMPARE(leer(), QStringList({"ID=1,A=uno,B=10", "ID=2,A=dos,B=20"}));
        QVERIFY(cn.exec("DROP TABLE VUELTAS"));
        QVERIFY(cn.exec("CREATE TABLE VUELTAS (ID int NOT NULL, C varchar(10) NULL)"));
        QVERIFY(cn.exec("INSERT INTO VUELTAS (ID, C) VALUES (7, 'siete')"));
        QCOMPARE(leer(), QStringList{"ID=7,C=siete"});
        QCOMPARE(leer(), QStringList{"ID=7,C=siete"});
        // inside a transaction too, where it goes as it is
        QVERIFY(cn.beginTrans());
        QVERIFY(cn.exec("INSERT INTO VUELTAS (ID, C) VALUES (8, 'ocho')"));
        QCOMPARE(leer(), QStringList({"ID=7,C=siete", "ID=8,C=ocho"}));
        QVERIFY(cn.commitTrans());
        QCOMPARE(leer(), QStringList({"ID=7,C=siete", "ID=8,C=ocho"}));
    }

    // A statement the session keeps answers the table as it is at each run: a column added to a
    // table it reads whole, the table made anew with other columns, a column added inside a
    // transaction and one added by a transaction undone; a reopened session prepares it again.
    void keptSelectReadsTheTableAsItIsNow() {
        QVERIFY(cn.exec("CREATE TABLE VUELTAS (ID int NOT NULL, A varchar(10) NULL)"));
        QVERIFY(cn.exec("INSERT INTO VUELTAS (ID, A) VALUES (1, 'uno'), (2, 'dos')"));
        auto leer = [&](int desde) {
            auto rs = cn.executeBoundKept("SELECT * FROM VUELTAS WHERE ID >= ? ORDER BY ID", {desde});
            return filasComoTexto(cn, rs.get());
        };
        for (int vez = 0; vez < 3; ++vez) {
            QCOMPARE(leer(1), QStringList({"ID=1,A=uno", "ID=2,A=dos"}));
            QCOMPARE(leer(2), QStringList{"ID=2,A=dos"});
        }
        QVERIFY(cn.exec("ALTER TABLE VUELTAS ADD B int NULL"));
        QVERIFY(cn.exec("UPDATE VUELTAS SET B = ID * 10"));
        QCOMPARE(leer(1), QStringList({"ID=1,A=uno,B=10", "ID=2,A=dos,B=20"}));
        QCOMPARE(leer(2), QStringList{"ID=2,A=dos,B=20"});
        QVERIFY(cn.exec("DROP TABLE VUELTAS"));
        QVERIFY(cn.exec("CREATE TABLE VUELTAS (ID int NOT NULL, C varchar(10) NULL)"));
        QVERIFY(cn.exec("INSERT INTO VUELTAS (ID, C) VALUES (7, 'siete')"));
        QCOMPARE(leer(1), QStringList{"ID=7,C=siete"});

        QVERIFY(cn.beginTrans());
        QVERIFY(cn.exec("ALTER TABLE VUELTAS ADD D int NULL"));
        QVERIFY(cn.exec("INSERT INTO VUELTAS (ID, C, D) VALUES (8, 'ocho', 80)"));
        QCOMPARE(leer(8), QStringList{"ID=8,C=ocho,D=80"});
        QVERIFY(cn.commitTrans());
        QCOMPARE(leer(8), QStringList{"ID=8,C=ocho,D=80"});

        QVERIFY(cn.beginTrans());
        QVERIFY(cn.exec("ALTER TABLE VUELTAS ADD E int NULL"));
        QCOMPARE(leer(8), QStringList{"ID=8,C=ocho,D=80,E="});
        QVERIFY(cn.rollbackTrans());
        QCOMPARE(leer(8), QStringList{"ID=8,C=ocho,D=80"});

        cn.close();
        QVERIFY(cn.open(db->connectionText()));
        QCOMPARE(leer(7), QStringList({"ID=7,C=siete,D=", "ID=8,C=ocho,D=80"}));
    }

    // PostgreSQL: a kept statement runs on the one plan made for any value every time, also
    // after a transaction that set the session for it was undone; any other statement with
    // values is planned as the server plans it by itself. The session keeps a bounded number of
    // statements, and a reopened session none of the last one's.
    void keptStatementsRunOnOnePlan() {
        if (tvtest::backend() != Backend::PostgreSQL) QSKIP("SQLite plans every statement it prepares once");
        QVERIFY(cn.exec("INSERT INTO CLI (CODIGO, NOMBRE) VALUES ('1', 'Uno'), ('2', 'Dos')"));
        const QString sql = "SELECT NOMBRE FROM CLI WHERE CODIGO = ?";
        auto nombre = [&](const QString& codigo) {
            auto rs = cn.executeBoundKept(sql, {codigo});
            return cn.errors().isEmpty() && rs && !rs->eof() ? rs->value(0).toString() : QString("none");
        };
        // generic/custom plans of the kept statement, as the server counts them
        auto planes = [&] {
            auto rs = cn.executeNative("SELECT generic_plans, custom_plans FROM pg_prepared_statements WHERE name LIKE "
                                       "'tv_kept_%' AND statement LIKE '%FROM \"CLI\" WHERE \"CODIGO\" = $1%'");
            return rs && !rs->eof() ? rs->value(0).toString() + "/" + rs->value(1).toString() : QString("none");
        };
        auto modo = [&] { return cn.executeNative("SHOW plan_cache_mode")->value(0).toString(); };
        const QString servidor = modo();
        QCOMPARE(QStringList({nombre("1"), nombre("2"), nombre("3"), nombre("1")}), QStringList({"Uno", "Dos", "none", "Uno"}));
        QCOMPARE(planes(), QString("4/0"));
        auto otro = cn.executeBound("SELECT CODIGO FROM CLI WHERE NOMBRE = ?", {QString("Dos")});
        QVERIFY(otro && !otro->eof());
        QCOMPARE(otro->value(0).toString(), QString("2"));
        QCOMPARE(modo(), servidor);

        QVERIFY(cn.beginTrans());
        QCOMPARE(nombre("2"), QString("Dos"));
        QVERIFY(cn.rollbackTrans());
        QCOMPARE(modo(), servidor);
        QCOMPARE(nombre("1"), QString("Uno"));
        QCOMPARE(planes(), QString("6/0"));
        // Sent together, each kept statement runs on its plan for any value and each other one as
        // the server plans it, whichever kind went before it in the same round trip.
        const QList<Connection::Together> juntas{{sql, {QString("1")}}, {sql, {QString("2")}}, {sql, {QString("3")}}};
        QCOMPARE(cn.executeBoundTogether(juntas, true, false).size(), size_t(3));
        QCOMPARE(planes(), QString("9/0"));
        QCOMPARE(cn.executeBoundTogether(juntas, false, false).size(), size_t(3));
        QCOMPARE(modo(), servidor);
        QCOMPARE(cn.executeBoundTogether(juntas, true, false).size(), size_t(3));
        QCOMPARE(planes(), QString("12/0"));
        QCOMPARE(nombre("1"), QString("Uno"));
        QCOMPARE(planes(), QString("13/0"));
        // A kept statement that fails outside a transaction undoes the setting sent with it.
        QVERIFY(cn.executeBound("SELECT CODIGO FROM CLI WHERE NOMBRE = ?", {QString("Uno")}));
        cn.executeBoundKept("SELECT NOMBRE FROM CLI WHERE ORDEN = ?", {QString("x")});
        QVERIFY(!cn.errors().isEmpty());
        QCOMPARE(nombre("2"), QString("Dos"));
        QCOMPARE(planes(), QString("14/0"));
        // One the server cannot prepare (its table is not there yet) fails with the server's
        // word and is not kept: once the table is there, the same text is prepared and answers.
        const QString luego = "SELECT A FROM LUEGO WHERE A = ?";
        cn.executeBoundKept(luego, {QString("1")});
        QVERIFY(!cn.errors().isEmpty());
        QVERIFY2(cn.errors().first().description.contains("luego", Qt::CaseInsensitive),
                 qPrintable(cn.errors().first().description));
        QVERIFY(cn.exec("CREATE TABLE LUEGO (A varchar(5))"));
        QVERIFY(cn.exec("INSERT INTO LUEGO (A) VALUES ('1')"));
        auto ahora = cn.executeBoundKept(luego, {QString("1")});
        QVERIFY2(ahora && cn.errors().isEmpty() && !ahora->eof(),
                 qPrintable(cn.errors().isEmpty() ? QString("?") : cn.errors().first().description));
        QCOMPARE(nombre("1"), QString("Uno"));

        // Many texts kept: the least used given up, each still answering when sent again.
        for (int i = 0; i < 300; ++i) {
            auto rs = cn.executeBoundKept(QString("SELECT NOMBRE, %1 AS N FROM CLI WHERE CODIGO = ?").arg(i), {QString("2")});
            QVERIFY(rs && !rs->eof());
            QCOMPARE(rs->value(1).toInt(), i);
        }
        auto guardadas = cn.executeNative("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'tv_kept_%'");
        QVERIFY2(guardadas->value(0).toInt() <= 200, qPrintable(guardadas->value(0).toString()));
        QCOMPARE(nombre("2"), QString("Dos"));

        cn.close();
        QVERIFY(cn.open(db->connectionText()));
        QCOMPARE(planes(), QString("none"));
        QCOMPARE(nombre("1"), QString("Uno"));
        QCOMPARE(planes(), QString("1/0"));
    }

    // A mark inside a literal or a quoted name is text, not a value: it stays as written, the
    // first time a statement is sent and every time after (when its text is the one kept).
    // clang-format off
    void marksInQuotesStayText_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("literal");
        QTest::newRow("literal") << "SELECT '?' AS a, ? AS b" << "?";
        QTest::newRow("doubled apostrophe") << "SELECT 'it''s ?' AS a, ? AS b" << "it's ?";
        QTest::newRow("quoted name") << "SELECT 'x' AS [que?], ? AS b" << "x";
    }
    // clang-format on
    void marksInQuotesStayText() {
        QFETCH(QString, sql);
        QFETCH(QString, literal);
        for (const QString& valor : {QString("uno"), QString("dos")}) {
            auto rs = cn.executeBoundKept(sql, {valor});
            QVERIFY2(cn.errors().isEmpty(), qPrintable(cn.errors().isEmpty() ? QString() : cn.errors().first().description));
            QVERIFY(rs && rs->isOpen() && !rs->eof());
            QCOMPARE(rs->value(0).toString(), literal);
            QCOMPARE(rs->value(1).toString(), valor);
        }
    }

    // Bound texts reach the database as sent, whatever their letters and however many a
    // statement carries, and are found again by the same texts bound to a comparison.
    // clang-format off
    void boundTextsArriveAsSent_data() {
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("short codes") << QStringList{"AB-1", "", "x"};
        QTest::newRow("spanish letters") << QStringList{"Peña", "Ñandú", "Güemes 1234"};
        QTest::newRow("beyond two bytes") << QStringList{"€ 100", "日本", QString("a") + QChar(0xd83d) + QChar(0xde00) + "b"};
        QTest::newRow("one long text") << QStringList{QString("ñ").repeated(300), QString("a").repeated(300), "z"};
        QTest::newRow("several filling the room") << QStringList{QString("a").repeated(200), QString("é").repeated(200), QString("c").repeated(200)};
    }
    // clang-format on
    void boundTextsArriveAsSent() {
        QFETCH(QStringList, textos);
        QVERIFY(cn.exec("CREATE TABLE TEXTOS (ID int NOT NULL, A varchar(700) NULL, B varchar(700) NULL, C varchar(700) NULL)"));
        cn.executeBound("INSERT INTO TEXTOS (ID, A, B, C) VALUES (?, ?, ?, ?)", {1, textos[0], textos[1], textos[2]});
        QVERIFY2(cn.errors().isEmpty(), qPrintable(cn.errors().isEmpty() ? QString() : cn.errors().first().description));
        auto rs = cn.executeBound("SELECT A, B, C FROM TEXTOS WHERE ID = ?", {1});
        QVERIFY(rs && !rs->eof());
        for (int i = 0; i < 3; ++i) QCOMPARE(rs->value(i).toString(), textos[i]);
        for (int vez = 0; vez < 2; ++vez) { // sent again, the statement kept
            auto hallado = cn.executeBoundKept("SELECT ID FROM TEXTOS WHERE A = ? AND B = ? AND C = ?",
                                               {textos[0], textos[1], textos[2]});
            QVERIFY(hallado && !hallado->eof());
            QCOMPARE(hallado->value(0).toInt(), 1);
        }
    }

    void lostConnectionIsReportedAndReopens() {
        if (tvtest::backend() != Backend::PostgreSQL) QSKIP("a file database cannot lose its server");
        tvtest::PrivatePgServer server;
        QVERIFY(server.start());
        QVERIFY(server.createDatabase("lost"));
        Connection c;
        QVERIFY(c.open(server.connectionText("lost")));
        QVERIFY(c.exec("CREATE TABLE T (A int)"));
        QVERIFY(server.stop());
        QVERIFY(!c.exec("INSERT INTO T (A) VALUES (1)"));
        QCOMPARE(c.errors().first().nativeError, nativeerr::LostConnection);
        QVERIFY(!c.open(server.connectionText("lost"))); // still down: a clear failure
        QCOMPARE(c.errors().first().nativeError, nativeerr::LostConnection);
        QVERIFY(server.start());
        QVERIFY(c.open(server.connectionText("lost")));
        QVERIFY(c.exec("INSERT INTO T (A) VALUES (1)"));
    }

private:
    static bool isTextTypeCode(int t) { return t == adtype::VarChar || t == adtype::VarWChar || t == adtype::Char; }
};
TV_DB_TEST(TestConnection)
#include "tst_connection.moc"
