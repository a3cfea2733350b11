/*
 * Checks the making of SQL from field and value pairs, and then its execution as one batch.
 * AgregarCampoSQL gathers pairs in the shared list gCamposSQL, ArmarSentenciaSQL turns that list
 * into an INSERT or UPDATE appended to a list of statements, and GActualizarDatoScript runs those
 * in a transaction and records a failure in AUX_ERR. Because the field list is shared, the first
 * field of each statement must pass true as its last argument to start it afresh. The last test
 * covers the other way of writing, AsignarCampo on an open recordset.
 */
#include "config_fixture.h"
#include "common/store/camposql.h"
#include "platform/runtimeerror.h"
#include "common/store/acciones.h"
#include "platform/db/recordset.h"

// Builders: text only, no database.
class TestCamposSQL : public QObject {
    Q_OBJECT
private slots:
    void init() { tv::installSession(); }

    void pairsTakeLiteralsOfTheOneQuotingHelper() {
        // The third argument is the kind: an apostrophe gives a quoted text, "@" a number whose
        // decimal comma becomes a point, and an empty kind a number as it stands. The final true
        // empties the list first, which is why six calls leave six entries.
        tv::AgregarCampoSQL("NOMBRE", QString("O'Brien"), "'", true);
        tv::AgregarCampoSQL("SALDO", QString("1234,5"), "@", false);
        // The word null in any mix of cases becomes an unquoted Null, even under the text kind, so
        // that word cannot be stored as text this way.
        tv::AgregarCampoSQL("OBS", QString("nUlL"), "'", false);
        tv::AgregarCampoSQL("CANT", QString("12.5"), "", false);
        tv::AgregarCampoSQL("ALTA", QVariant(QDate(2024, 3, 5)), "'", false);
        tv::AgregarCampoSQL("BAJA", tv::nullValue(), "'", false);
        const tv::ListaCampos& l = tv::gCamposSQL();
        QCOMPARE(l.size(), 6);
        QCOMPARE(l.at(0).Valor, QString("'O''Brien'"));
        QCOMPARE(l.at(1).Valor, QString("1234.5"));
        QCOMPARE(l.at(2).Valor, QString("Null"));
        QCOMPARE(l.at(3).Valor, QString("12.5"));
        QCOMPARE(l.at(4).Valor, QString("'2024-03-05'"));
        QCOMPARE(l.at(5).Valor, QString("Null"));
        // Starting afresh drops the six earlier fields and leaves just this one.
        tv::AgregarCampoSQL("OTRA", QString("x"), "'", true);
        QCOMPARE(tv::gCamposSQL().size(), 1);
        // Under a number kind only a number passes: an expression is an error, not SQL.
        for (const char* kind : {"@", ""}) {
            try {
                tv::AgregarCampoSQL("EXPR", QString("GETDATE()"), kind, false);
                // Reached only if the call did not throw; without it, an accepted expression would
                // go unnoticed.
                QFAIL("an expression passed as a number");
            } catch (const tv::RuntimeError& e) {
                QCOMPARE(e.number, 13);
            }
        }
    }

    void insertAndUpdate() {
        // The list begins with one empty element, and each statement is added followed by another.
        // After two statements it holds five, with the SQL at 1 and 3.
        QStringList sentencias{QString()};
        tv::AgregarCampoSQL("CODIGO", QString("  1"), "'", true);
        tv::AgregarCampoSQL("NOMBRE", QString("Perez"), "'", false);
        tv::ArmarSentenciaSQL(tv::gCamposSQL(), sentencias, "MA_CUENTAS", false);
        // Without the preserve argument the list is reset to one nameless entry, not to zero
        // entries, so its size does not tell whether it has fields.
        QCOMPARE(tv::gCamposSQL().size(), 1);
        QVERIFY(tv::gCamposSQL().first().Campo.isEmpty());
        tv::AgregarCampoSQL("NOMBRE", QString("Gomez"), "'", true);
        tv::AgregarCampoSQL("SALDO", QString("10"), "@", false);
        QString condicion = "Codigo = 5";
        // The condition is in and out: lacking a where, it gets " WHERE " in front and the caller
        // sees the change. The last argument keeps the field list for another statement.
        tv::ArmarSentenciaSQL(tv::gCamposSQL(), sentencias, "MA_CUENTAS", true, condicion, true);
        QCOMPARE(sentencias.size(), 5);
        QVERIFY(sentencias.at(0).isEmpty() && sentencias.at(2).isEmpty() && sentencias.at(4).isEmpty());
        QCOMPARE(sentencias.at(1), QString("INSERT INTO MA_CUENTAS (CODIGO,NOMBRE) VALUES ('  1','Perez')"));
        // Two blanks before WHERE: one from the statement and one from the prefix added to the
        // condition. The later condition with its own where gets only the first.
        QCOMPARE(sentencias.at(3), QString("UPDATE MA_CUENTAS SET NOMBRE = 'Gomez',SALDO = 10  WHERE Codigo = 5"));
        QCOMPARE(condicion, QString(" WHERE Codigo = 5"));
        QCOMPARE(tv::gCamposSQL().size(), 2); // preserved
        // a condition that already has its where keeps it alone
        QString c2 = "where Codigo = 6";
        tv::ArmarSentenciaSQL(tv::gCamposSQL(), sentencias, "T", true, c2);
        QCOMPARE(sentencias.at(5), QString("UPDATE T SET NOMBRE = 'Gomez',SALDO = 10 where Codigo = 6"));
    }

    void insertTail() {
        // The caller supplies the head of the statement, and the function appends the names and
        // values. Values go in as they are, so they must already be SQL literals. Unlike
        // ArmarSentenciaSQL, this leaves the list truly empty.
        QString texto = "INSERT INTO T ";
        tv::ListaCampos campos{{"A", "1"}, {"B", "'x'"}};
        tv::ArmarInsertSQL(texto, campos, true);
        QCOMPARE(texto, QString("INSERT INTO T (A,B) VALUES (1,'x')"));
        QVERIFY(campos.isEmpty());
    }

    // clang-format off
    void oracleAdaptation_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The provider named in the connection text decides whether anything is adapted.
        const QString ora = "Provider=OraOLEDB.Oracle.1;Data Source=EMP;";
        QTest::newRow("len on oracle") << ora << "len" << "LENGTH";
        QTest::newRow("len elsewhere") << "Provider=SQLOLEDB;Data Source=srv;" << "len" << "len";
        // TOP is taken out and its count moves to a ROWNUM condition at the end. The doubled and
        // trailing blanks are part of the expected text.
        QTest::newRow("top") << ora << "select top 10 * from T" << "select  *  from T WHERE ROWNUM <=  10 ";
        QTest::newRow("no top") << ora << "select * from T" << "select * from T";
        QTest::newRow("other function") << ora << "UPPER" << "UPPER";
    }
    // clang-format on
    void oracleAdaptation() {
        QFETCH(QString, connection);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(tv::AdaptarSQLOracle(text, connection), expected);
    }
};
TV_TEST(TestCamposSQL)

// The batch runner and the field assignment, on the database.
class TestLoteSQL : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
private slots:
    void init() {
        QVERIFY(company.open());
        company.clear({"AUX_ERR", "TA_PAISES"});
        // This name is looked for later in the row that a failed batch leaves in AUX_ERR.
        tv::session().gUsuarioLogeado = "CAJERO";
    }
    void cleanup() { tv::msgbox::stopScripting(); }

    void batchCommitsEverything() {
        QStringList sentencias{QString()};
        tv::AgregarCampoSQL("CODIGO", QString("  1"), "'", true);
        tv::AgregarCampoSQL("DESCRIPCION", QString("Cote d'Ivoire"), "'", false);
        tv::ArmarSentenciaSQL(tv::gCamposSQL(), sentencias, "TA_PAISES", false);
        // The true matters here: the previous statement left a nameless entry in the shared list,
        // which has to go before new fields are added.
        tv::AgregarCampoSQL("CODIGO", QString("  2"), "'", true);
        tv::AgregarCampoSQL("DESCRIPCION", QString("Argentina"), "'", false);
        tv::ArmarSentenciaSQL(tv::gCamposSQL(), sentencias, "TA_PAISES", false);
        // Both results start with values that a good run must overwrite, so a runner that never
        // set them would fail the test.
        bool fallo = true;
        qint32 nativo = -1;
        QString texto, mensaje;
        tv::GActualizarDatoScript(sentencias, fallo, nativo, false, false, &texto, &mensaje, true);
        QVERIFY(!fallo);
        QCOMPARE(nativo, 0);
        QVERIFY(texto.startsWith("BEGIN TRANSACTION \r\r\rINSERT INTO TA_PAISES"));
        QVERIFY(texto.endsWith("\r"));
        QCOMPARE(company.scalar("SELECT DESCRIPCION FROM TA_PAISES WHERE CODIGO = '  1'").toString(), QString("Cote d'Ivoire"));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_PAISES").toInt(), 2);
        // Level 0 means that the batch's transaction was closed and not left open on the shared
        // connection.
        QCOMPARE(tv::session().gDB->gCnn().transactionLevel(), 0);
    }

    // clang-format off
    void failureRollsBackTheWholeBatch_data() {
        // A box appears only when show is true and ignoreDuplicate is false. The flag silences the
        // box but not the failure: the batch is still undone, reported to the caller and logged.
        QTest::addColumn<bool>("ignoreDuplicate");
        QTest::addColumn<bool>("show");
        QTest::addColumn<int>("boxes");
        QTest::newRow("shown") << false << true << 1;
        QTest::newRow("caller shows its own words") << true << true << 0;
        QTest::newRow("silent") << false << false << 0;
    }
    // clang-format on
    void failureRollsBackTheWholeBatch() {
        QFETCH(bool, ignoreDuplicate);
        QFETCH(bool, show);
        QFETCH(int, boxes);
        // This row makes the batch fail: its last insert repeats key 9, after Chile has already
        // gone in. One row at the end proves that Chile was undone as well.
        QVERIFY(company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('  9', 'Uruguay')"));
        const QStringList sentencias{QString(), "INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('  3', 'Chile')", "   ",
                                     "INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('  9', 'Otra')", QString()};
        // One answer is ready for the data row that does show a box; the other two leave it
        // unused.
        tv::msgbox::scriptAnswers({tv::vbOK});
        bool fallo = false;
        qint32 nativo = 0;
        QString texto, mensaje;
        tv::GActualizarDatoScript(sentencias, fallo, nativo, ignoreDuplicate, false, &texto, &mensaje, show);
        QVERIFY(fallo);
        QCOMPARE(nativo, 2627);
        QCOMPARE(tv::msgbox::shown().size(), boxes);
        if (boxes) {
            QCOMPARE(tv::msgbox::shown().first().title, QString("Aviso al Operador!"));
            QCOMPARE(tv::msgbox::shown().first().style, int(tv::vbCritical));
            QVERIFY(tv::msgbox::shown().first().prompt.startsWith("2627 : "));
        }
        // The caller gets the message in all three cases, whether or not a box was shown.
        QVERIFY(!mensaje.isEmpty());
        // nothing of the batch is kept
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_PAISES").toInt(), 1);
        QCOMPARE(tv::session().gDB->gCnn().transactionLevel(), 0);
        // the failure is on record
        const auto rows = company.rows("SELECT Proceso, Error, Descripcion, sql, Usuario, fecha FROM AUX_ERR");
        // The log row outlives the rollback, so it must not be written inside the batch's
        // transaction.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0).toString(), tv::NombreEjecutable());
        QCOMPARE(rows.at(0).at(1).toInt(), 2627);
        // With ignoreDuplicate the description is logged empty; otherwise it is filled in.
        QCOMPARE(rows.at(0).at(2).toString().isEmpty(), ignoreDuplicate);
        // Chile's insert succeeded on its own, so finding it here shows that the log holds the
        // batch and not just the statement that failed.
        QVERIFY(rows.at(0).at(3).toString().contains("'  3', 'Chile'"));
        QCOMPARE(rows.at(0).at(4).toString(), QString("CAJERO"));
        QVERIFY(qAbs(rows.at(0).at(5).toDateTime().secsTo(QDateTime::currentDateTime())) < 120);
        // the connection is usable afterwards
        QVERIFY(company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('  4', 'Peru')"));
    }

    void blankBatchRunsNothing() {
        bool fallo = true;
        qint32 nativo = 77;
        tv::GActualizarDatoScript({QString(), "  ", QString()}, fallo, nativo);
        QVERIFY(!fallo);
        // Nothing was executed, so the native error number keeps the caller's value, while the
        // failure flag is still cleared. Read the flag before the number.
        QCOMPARE(nativo, 77);
    }

    void staleErrorsDoNotFailAGoodBatch() {
        // Leaves an old error in the connection's collection before the run; only errors raised by
        // the batch itself may count as a failure.
        tv::session().gDB->gCnn().errors().add(tv::db::Error{0x80040E14, "42000", 102, "vieja", "x"});
        bool fallo = true;
        qint32 nativo = -1;
        tv::GActualizarDatoScript({"INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('  5', 'Bolivia')"}, fallo, nativo);
        QVERIFY(!fallo);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_PAISES").toInt(), 1);
    }

    void assignsFieldsByKind() {
        // Created only if absent, and emptied right after, because the keys start again at 1 and
        // would collide with rows left from before.
        QVERIFY(company.exec("IF OBJECT_ID('PRUEBA_CAMPOS') IS NULL CREATE TABLE PRUEBA_CAMPOS (ID int NOT NULL PRIMARY KEY, "
                             "CORTO varchar(10) NULL, LARGO varchar(60) NULL, IMPORTE money NULL, CANT int NULL, "
                             "ACTIVO bit NULL, ALTA datetime NULL)"));
        company.clear({"PRUEBA_CAMPOS"});
        struct Caso {
            const char* corto;
            const char* largo;
            const char* importe;
            const char* activo;
            const char* alta;
        };
        // One row per case, each value chosen for the kind of its column: blanks for null texts,
        // two number spellings, words for the bit, and dates with and without a time or a valid
        // day.
        const Caso casos[] = {
            {"", "  texto  ", "1.234,56", "Si", "05/03/2024"},
            {"1", "", "12.5", "x", "31/02/2024"},
            {"   ", "b", "", "", "2024-03-05 10:30"},
        };
        int id = 0;
        for (const Caso& c : casos) {
            tv::db::Recordset rs;
            // The condition is never true, so the recordset brings the table's fields but no rows
            // and serves only to add one.
            tv::session().gDB->AbrirRecordset("SELECT * FROM PRUEBA_CAMPOS WHERE 1 = 0", rs, nullptr, 2, 3);
            QVERIFY(rs.isOpen());
            QVERIFY(rs.addNew());
            QString campo = "ID";
            tv::AsignarCampo(rs, campo, QString::number(++id));
            // The name is passed by reference and comes back without its brackets, hence a
            // variable instead of a literal.
            campo = "[CORTO]";
            tv::AsignarCampo(rs, campo, c.corto);
            QCOMPARE(campo, QString("CORTO"));
            campo = "LARGO";
            tv::AsignarCampo(rs, campo, c.largo);
            campo = "IMPORTE";
            tv::AsignarCampo(rs, campo, c.importe);
            campo = "ACTIVO";
            tv::AsignarCampo(rs, campo, c.activo);
            campo = "ALTA";
            tv::AsignarCampo(rs, campo, c.alta);
            // The message quotes the first database error; the empty case is tested before because
            // first() needs an element.
            QVERIFY2(rs.update(), qPrintable(tv::session().gDB->gCnn().errors().isEmpty()
                                                 ? QString()
                                                 : tv::session().gDB->gCnn().errors().first().description));
        }
        const auto rows = company.rows("SELECT CORTO, LARGO, IMPORTE, ACTIVO, ALTA FROM PRUEBA_CAMPOS ORDER BY ID");
        QCOMPARE(rows.size(), 3);
        QVERIFY(tv::isNullValue(rows[0][0]));              // empty short text: null
        QCOMPARE(rows[0][1].toString(), QString("texto")); // long text trimmed
        // In "1.234,56" the point groups thousands and the comma marks decimals. In the second
        // case, "12.5", the lone point is the decimal mark.
        QCOMPARE(rows[0][2].toDouble(), 1234.56);
        QCOMPARE(rows[0][3].toBool(), true);
        QCOMPARE(rows[0][4].toDate(), QDate(2024, 3, 5));
        QCOMPARE(rows[1][0].toString(), QString("         1")); // short texts right-aligned in their width
        QVERIFY(tv::isNullValue(rows[1][1]));
        QCOMPARE(rows[1][2].toDouble(), 12.5);
        QCOMPARE(rows[1][3].toBool(), true);  // only the false words give false
        QVERIFY(tv::isNullValue(rows[1][4])); // no such day
        // Three blanks count as empty, so they are not padded to the column's width of ten as "1"
        // was.
        QVERIFY(tv::isNullValue(rows[2][0]));
        QCOMPARE(rows[2][3].toBool(), false); // empty gives false
        QCOMPARE(rows[2][4].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    }
};
TV_DB_TEST(TestLoteSQL)

#include "tst_camposql.moc"
