// An older database's entry lines gain the voucher and entry columns, whose names hold a blank
// or a dash between brackets, and a later start finds them there.
#include "support/tvtest.h"
#include "support/testdb.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "data/schema.h"

using tv::db::Connection;

class TstEsquemaAsientos : public QObject {
    Q_OBJECT
    static QString errorText(const Connection& c) { return c.errors().isEmpty() ? QString() : c.errors().first().description; }

private slots:
    void columnasEntreCorchetes() {
        tvtest::TestDatabase db;
        Connection c;
        QVERIFY2(c.open(db.connectionText()), qPrintable(errorText(c)));
        QVERIFY2(c.exec("CREATE TABLE MV_ASIENTOS (Id int IDENTITY(1,1) NOT NULL PRIMARY KEY, Asiento int NULL, "
                        "Fecha datetime NULL, Cuenta varchar(30) NULL, Detalle varchar(100) NULL, Debe money NULL, "
                        "Haber money NULL, UNegocio varchar(4) NULL)"),
                 qPrintable(errorText(c)));
        QVERIFY(c.exec("INSERT INTO MV_ASIENTOS (Asiento, Cuenta) VALUES (7, '1.1.01')"));
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        // A second start, on a fresh connection, must see the columns as present.
        Connection otra;
        QVERIFY2(otra.open(db.connectionText()), qPrintable(errorText(otra)));
        QVERIFY2(tv::db::ensureSuiteSchema(otra, &error), qPrintable(error));
        QVERIFY2(otra.exec("UPDATE MV_ASIENTOS SET [NUMERO ASIENTO] = 12, [Debe-Haber] = 'D', TC = 'CBCT' WHERE Asiento = 7"),
                 qPrintable(errorText(otra)));
        auto rs = otra.execute("SELECT Cuenta, [NUMERO ASIENTO], [Debe-Haber] FROM MV_ASIENTOS WHERE TC = 'cbct'");
        QVERIFY2(rs && !rs->eof(), qPrintable(errorText(otra)));
        QCOMPARE(rs->value(0).toString(), QString("1.1.01"));
        QCOMPARE(rs->value(1).toInt(), 12);
        QCOMPARE(rs->value(2).toString(), QString("D"));
    }
};

TV_DB_TEST(TstEsquemaAsientos)
#include "tst_schema_asientos.moc"
