// Writing through a recordset: the row it came from, and only that row, is changed or deleted;
// each column goes back to the table and column it was read from.
#include "support/tvtest.h"
#include "support/testdb.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"

using namespace tv::db;

namespace {

// The rows are made to be confused: both clients are called Ana, and the two MOV rows differ only
// in IMPORTE, so a write that reaches the wrong row or one row too many shows up in the checks.
// FECHA has half a second, and a row read with SELECT * must still be found again.
const char* const kRows = "INSERT INTO LOC (ID, NOMBRE) VALUES (1, 'Salta'); INSERT INTO LOC (ID, NOMBRE) VALUES (2, 'Jujuy'); "
                          "INSERT INTO CLI (CODIGO, NOMBRE, SALDO, LOCALIDAD) VALUES ('1', 'Ana', 10.5, 1); "
                          "INSERT INTO CLI (CODIGO, NOMBRE, SALDO, LOCALIDAD) VALUES ('2', 'Ana', 20.25, 2); "
                          "INSERT INTO MOV (CUENTA, IMPORTE, NOTA, FECHA) VALUES ('A', 10.1, 'x', '2024-02-24 10:06:00.5'); "
                          "INSERT INTO MOV (CUENTA, IMPORTE, NOTA, FECHA) VALUES ('A', 20.2, 'x', '2024-02-24 10:06:00.5')";

QString errorText(Connection& cn) { return cn.errors().isEmpty() ? QString("(no error)") : cn.errors().first().description; }

} // namespace

class TestRecordset : public QObject {
    Q_OBJECT
    std::unique_ptr<tvtest::TestDatabase> db;
    // Declared after db, so it is destroyed before the database it is connected to; cleanup()
    // keeps the same order.
    Connection cn;

    // Every row of a one-column query, joined by commas.
    QString column(const QString& sql) {
        QStringList out;
        auto rs = cn.execute(sql);
        for (; !rs->eof(); rs->moveNext()) out << rs->value(0).toString();
        return out.join(',');
    }

private slots:
    // Qt runs this before each data row as well as each plain test, so a row starts from new
    // tables and cannot see what the previous one wrote.
    void init() {
        db = std::make_unique<tvtest::TestDatabase>();
        QVERIFY2(cn.open(db->connectionText()), qPrintable(errorText(cn)));
        QVERIFY(cn.exec("CREATE TABLE LOC (ID int NOT NULL PRIMARY KEY, NOMBRE varchar(30) NULL)"));
        QVERIFY(cn.exec("CREATE TABLE CLI (CODIGO varchar(10) NOT NULL PRIMARY KEY, NOMBRE varchar(30) NULL, "
                        "SALDO money NULL, LOCALIDAD int NULL)"));
        QVERIFY(cn.exec("CREATE TABLE MOV (CUENTA varchar(10) NULL, IMPORTE money NULL, NOTA varchar(20) NULL, "
                        "FECHA datetime NULL)"));
        // The view leaves out SALDO and LOCALIDAD, so a save through it has to reach CLI with just
        // the two columns it exposes.
        QVERIFY(cn.exec("CREATE VIEW V_CLI AS SELECT CODIGO, NOMBRE FROM CLI WHERE SALDO > 0"));
        QVERIFY2(cn.exec(kRows), qPrintable(errorText(cn)));
    }
    void cleanup() {
        cn.close();
        db.reset();
    }

    // clang-format off
    void updateChangesExactlyItsRow_data() {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("meanwhile");   // run between reading and saving
        QTest::addColumn<QStringList>("changes");  // field=value, on the first row
        QTest::addColumn<quint32>("error");        // 0: saved
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");

        QTest::newRow("by primary key") << "SELECT CODIGO, NOMBRE FROM CLI ORDER BY CODIGO" << ""
            << QStringList{"NOMBRE=Eva"} << 0u << "SELECT NOMBRE FROM CLI ORDER BY CODIGO" << "Eva,Ana";
        // CODIGO is not in the query and both names are Ana, so the recordset has to identify the
        // row by itself. Ordering by SALDO puts client 1 first (10.5 before 20.25), which gives
        // "Eva,Ana".
        QTest::newRow("key not read: row identity") << "SELECT NOMBRE, SALDO FROM CLI ORDER BY SALDO" << ""
            << QStringList{"NOMBRE=Eva"} << 0u << "SELECT NOMBRE FROM CLI ORDER BY CODIGO" << "Eva,Ana";
        // CUENTA and NOTA are equal in both rows, so only 10.1 against 20.2 separates them; the
        // money value must compare exactly when the row is looked up.
        QTest::newRow("no key, rows differ only in money") << "SELECT CUENTA, IMPORTE, NOTA FROM MOV ORDER BY IMPORTE" << ""
            << QStringList{"NOTA=y"} << 0u << "SELECT NOTA FROM MOV ORDER BY IMPORTE" << "y,x";
        // The edited column is also what identifies the row: it has to be searched by the old 10.1
        // while 15.5 is written. 15.5 still sorts before 20.2.
        QTest::newRow("no key, the money column itself") << "SELECT * FROM MOV ORDER BY IMPORTE" << ""
            << QStringList{"IMPORTE=15.5"} << 0u << "SELECT IMPORTE FROM MOV ORDER BY IMPORTE" << "15.5,20.2";
        // Both rows read as A and x, so the values match two rows. Neither may be changed, hence
        // "x,x".
        QTest::newRow("no key, rows that cannot be told apart") << "SELECT CUENTA, NOTA FROM MOV" << ""
            << QStringList{"NOTA=y"} << quint32(adoerr::RowNotFound) << "SELECT NOTA FROM MOV" << "x,x";
        // The recordset still holds client 1 after it is deleted underneath. Saving must report it
        // missing and leave the remaining Ana alone.
        QTest::newRow("row deleted meanwhile") << "SELECT CODIGO, NOMBRE FROM CLI ORDER BY CODIGO"
            << "DELETE FROM CLI WHERE CODIGO = '1'" << QStringList{"NOMBRE=Eva"} << quint32(adoerr::RowNotFound)
            << "SELECT NOMBRE FROM CLI" << "Ana";
        // The key still finds the row, but NOMBRE is no longer the Ana that was read. Refusing the
        // save keeps "Otro" from being silently overwritten.
        QTest::newRow("changed column changed meanwhile") << "SELECT CODIGO, NOMBRE FROM CLI ORDER BY CODIGO"
            << "UPDATE CLI SET NOMBRE = 'Otro' WHERE CODIGO = '1'" << QStringList{"NOMBRE=Eva"}
            << quint32(adoerr::RowNotFound) << "SELECT NOMBRE FROM CLI ORDER BY CODIGO" << "Otro,Ana";
        // Only the 10.1 row is below 15, so its NOTA becomes z. Without a key the unedited columns
        // identify the row too, so saving IMPORTE finds nothing.
        QTest::newRow("no key, row changed meanwhile") << "SELECT * FROM MOV ORDER BY IMPORTE"
            << "UPDATE MOV SET NOTA = 'z' WHERE IMPORTE < 15" << QStringList{"IMPORTE=1"}
            << quint32(adoerr::RowNotFound) << "SELECT IMPORTE FROM MOV ORDER BY IMPORTE" << "10.1,20.2";
        QTest::newRow("through a view") << "SELECT * FROM V_CLI ORDER BY CODIGO" << ""
            << QStringList{"NOMBRE=Eva"} << 0u << "SELECT NOMBRE FROM CLI ORDER BY CODIGO" << "Eva,Ana";
        // The field is addressed by its alias N, while the write must go to the real column
        // NOMBRE.
        QTest::newRow("aliased columns") << "SELECT CODIGO AS C, NOMBRE AS N FROM CLI ORDER BY CODIGO" << ""
            << QStringList{"N=Eva"} << 0u << "SELECT NOMBRE FROM CLI ORDER BY CODIGO" << "Eva,Ana";
        // Both tables have a NOMBRE. CIUDAD must go to LOC for the row with ID 1, leaving the
        // client's name as Ana.
        QTest::newRow("join: a column goes to its own table")
            << "SELECT C.CODIGO, C.NOMBRE, L.ID, L.NOMBRE AS CIUDAD FROM CLI C JOIN LOC L ON L.ID = C.LOCALIDAD ORDER BY C.CODIGO"
            << "" << QStringList{"CIUDAD=Orán"} << 0u
            << "SELECT L.NOMBRE + '/' + C.NOMBRE FROM CLI C JOIN LOC L ON L.ID = C.LOCALIDAD ORDER BY C.CODIGO"
            << "Orán/Ana,Jujuy/Ana";
        // One update() has to write two tables, each found by its own key from the joined row.
        QTest::newRow("join: both tables in one save")
            << "SELECT C.CODIGO, C.NOMBRE, L.ID, L.NOMBRE AS CIUDAD FROM CLI C JOIN LOC L ON L.ID = C.LOCALIDAD ORDER BY C.CODIGO"
            << "" << QStringList{"CIUDAD=Orán", "NOMBRE=Eva"} << 0u
            << "SELECT L.NOMBRE + '/' + C.NOMBRE FROM CLI C JOIN LOC L ON L.ID = C.LOCALIDAD ORDER BY C.CODIGO"
            << "Orán/Eva,Jujuy/Ana";
        // The client is gone but its city is still there, so the CLI half fails. LOC must still
        // say Salta, whichever table was written first.
        QTest::newRow("join: one table fails, neither is written")
            << "SELECT C.CODIGO, C.NOMBRE, L.ID, L.NOMBRE AS CIUDAD FROM CLI C JOIN LOC L ON L.ID = C.LOCALIDAD ORDER BY C.CODIGO"
            << "DELETE FROM CLI WHERE CODIGO = '1'" << QStringList{"CIUDAD=Orán", "NOMBRE=Eva"}
            << quint32(adoerr::RowNotFound) << "SELECT NOMBRE FROM LOC ORDER BY ID" << "Salta,Jujuy";
        // X comes from an expression and has no column to return to. Setting the field succeeds;
        // it is update() that refuses.
        QTest::newRow("a computed column is refused") << "SELECT CODIGO, NOMBRE + '!' AS X FROM CLI ORDER BY CODIGO" << ""
            << QStringList{"X=Eva"} << quint32(adoerr::NotInContext) << "SELECT NOMBRE FROM CLI ORDER BY CODIGO" << "Ana,Ana";
    }
    // clang-format on
    void updateChangesExactlyItsRow() {
        QFETCH(QString, select);
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, changes);
        QFETCH(quint32, error);
        QFETCH(QString, check);
        QFETCH(QString, expected);

        Recordset rs;
        QVERIFY2(rs.open(select, &cn, 2, 3), qPrintable(errorText(cn)));
        QVERIFY(!rs.eof());
        // Runs after the recordset has read its rows, so it goes on holding the old values, as
        // when another user writes in between.
        if (!meanwhile.isEmpty()) QVERIFY2(cn.exec(meanwhile), qPrintable(errorText(cn)));
        for (const QString& change : changes) {
            // The name ends at the first equals sign and the value takes the rest. Values are set
            // as text, even for money columns such as IMPORTE=15.5.
            const QString name = change.section('=', 0, 0), value = change.section('=', 1);
            QVERIFY(rs.field(name).setValue(value));
        }
        const bool saved = rs.update();
        if (error == 0) {
            QVERIFY2(saved, qPrintable(errorText(cn)));
            QVERIFY(cn.errors().isEmpty());
            QCOMPARE(rs.editMode(), 0);
            const QString last = changes.last();
            // The recordset must show the saved value without being opened again.
            QCOMPARE(rs.value(last.section('=', 0, 0)).toString(), last.section('=', 1));
        } else {
            QVERIFY(!saved);
            QVERIFY(!cn.errors().isEmpty());
            QCOMPARE(cn.errors().first().number, error);
            QVERIFY(!cn.errors().first().description.isEmpty());
            // A refused save must not leave a transaction open, or later statements on this
            // connection would run inside it.
            QCOMPARE(cn.transactionLevel(), 0);
            rs.cancelUpdate();
        }
        QCOMPARE(column(check), expected);
    }

    // A row saved twice in a row is found the second time by what the first save wrote.
    void savedRowIsFoundAgain() {
        Recordset rs;
        QVERIFY(rs.open("SELECT * FROM MOV ORDER BY IMPORTE", &cn, 2, 3));
        // MOV has no key, so this changes part of what identifies the row. The next update() must
        // look for 12.34; looking for 10.1 would find nothing.
        rs.field("IMPORTE").setValue(12.34);
        QVERIFY2(rs.update(), qPrintable(errorText(cn)));
        rs.field("NOTA").setValue("y");
        QVERIFY2(rs.update(), qPrintable(errorText(cn)));
        // 12.34 sorts before 20.2, so the edited note comes first.
        QCOMPARE(column("SELECT NOTA FROM MOV ORDER BY IMPORTE"), QString("y,x"));
        // and a row added through the recordset can be changed through it
        QVERIFY(rs.addNew());
        rs.field("CUENTA").setValue("B");
        rs.field("IMPORTE").setValue(1.5);
        rs.field("NOTA").setValue("n");
        QVERIFY2(rs.update(), qPrintable(errorText(cn)));
        // The added row was not read from the database, so it has to be found by the values just
        // inserted, with FECHA left unset. Its 1.5 sorts first, giving "m,y,x".
        rs.field("NOTA").setValue("m");
        QVERIFY2(rs.update(), qPrintable(errorText(cn)));
        QCOMPARE(column("SELECT NOTA FROM MOV ORDER BY IMPORTE"), QString("m,y,x"));
    }

    void addNewWritesOneTable() {
        Recordset rs;
        // LOCALIDAD is not selected, so the new client gets no city and would not appear in this
        // join. The checks therefore query the tables directly.
        QVERIFY(rs.open("SELECT C.CODIGO, C.NOMBRE, L.NOMBRE AS CIUDAD FROM CLI C JOIN LOC L ON L.ID = C.LOCALIDAD", &cn, 2, 3));
        QVERIFY(rs.addNew());
        rs.field("CODIGO").setValue("3");
        rs.field("NOMBRE").setValue("Luz");
        QVERIFY2(rs.update(), qPrintable(errorText(cn)));
        QCOMPARE(column("SELECT NOMBRE FROM CLI ORDER BY CODIGO"), QString("Ana,Ana,Luz"));
        QCOMPARE(column("SELECT NOMBRE FROM LOC ORDER BY ID"), QString("Salta,Jujuy"));
        // columns of two tables in one new row are refused, not spread or mixed
        QVERIFY(rs.addNew());
        rs.field("CODIGO").setValue("4");
        // CODIGO belongs to CLI and CIUDAD to LOC, so this one new row would need an insert in
        // each table.
        rs.field("CIUDAD").setValue("Tilcara");
        QVERIFY(!rs.update());
        QCOMPARE(cn.errors().first().number, adoerr::NotInContext);
        rs.cancelUpdate();
        // Three is the two initial clients plus Luz; client 4 must not have been inserted before
        // the refusal.
        QCOMPARE(column("SELECT COUNT(*) FROM CLI"), QString("3"));
        QCOMPARE(column("SELECT COUNT(*) FROM LOC"), QString("2"));
    }

    // clang-format off
    void deleteRemovesExactlyItsRow_data() {
        QTest::addColumn<QString>("select");
        QTest::addColumn<quint32>("error");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by primary key") << "SELECT * FROM CLI ORDER BY CODIGO" << 0u << "SELECT CODIGO FROM CLI" << "2";
        QTest::newRow("no key, rows differ only in money") << "SELECT * FROM MOV ORDER BY IMPORTE" << 0u
                                                           << "SELECT IMPORTE FROM MOV" << "20.2";
        QTest::newRow("no key, rows that cannot be told apart") << "SELECT CUENTA FROM MOV" << quint32(adoerr::RowNotFound)
                                                                << "SELECT COUNT(*) FROM MOV" << "2";
        // A joined row belongs to two tables, so there is no single row to delete. UNION ALL keeps
        // both counts; a plain UNION would merge the two equal values into one.
        QTest::newRow("join refused")
            << "SELECT C.CODIGO, L.ID FROM CLI C JOIN LOC L ON L.ID = C.LOCALIDAD ORDER BY C.CODIGO"
            << quint32(adoerr::NotInContext) << "SELECT COUNT(*) FROM CLI UNION ALL SELECT COUNT(*) FROM LOC" << "2,2";
    }
    // clang-format on
    void deleteRemovesExactlyItsRow() {
        QFETCH(QString, select);
        QFETCH(quint32, error);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        Recordset rs;
        QVERIFY(rs.open(select, &cn, 2, 3));
        // The comma operator moves first and then reads, so this is the second row's first column,
        // kept to recognise that row after the delete.
        const QVariant second = (rs.moveNext(), rs.value(0));
        rs.moveFirst();
        const bool deleted = rs.deleteCurrent();
        if (error == 0) {
            QVERIFY2(deleted, qPrintable(errorText(cn)));
            // The count drops at once, although the position stays on the deleted row until
            // moveNext().
            QCOMPARE(rs.recordCount(), 1L);
            QVERIFY(tv::isEmptyValue(rs.value(0))); // no current row until the next move
            rs.moveNext();
            // The next move must land on the old second row and not skip it; one more reaches the
            // end.
            QCOMPARE(rs.value(0), second);
            rs.moveNext();
            QVERIFY(rs.eof());
        } else {
            QVERIFY(!deleted);
            QCOMPARE(cn.errors().first().number, error);
            // A refused delete must leave the recordset's own rows in place too, not just those of
            // the database.
            QCOMPARE(rs.recordCount(), 2L);
        }
        QCOMPARE(cn.transactionLevel(), 0);
        QCOMPARE(column(check), expected);
    }

    void readOnlyRecordsetRefusesToDelete() {
        Recordset rs;
        // Opened without the 2 and 3 that the other tests pass, so the recordset cannot write. The
        // delete is refused before it reaches the table.
        QVERIFY(rs.open("SELECT * FROM CLI", &cn));
        QVERIFY(!rs.deleteCurrent());
        QCOMPARE(cn.errors().first().number, adoerr::NotInContext);
        QCOMPARE(column("SELECT COUNT(*) FROM CLI"), QString("2"));
    }
};
TV_DB_TEST(TestRecordset)
#include "tst_recordset.moc"
