/*
 * Checks how settings are read from and written to a TA_CONFIGURACION table, first in the company
 * database and then in the statistics database. Rows go in either by plain SQL or through the
 * program's own writers, and are read back through the readers or by SQL, so that a fault in one
 * side cannot hide behind the other. The database classes reopen the company and empty its table
 * in init(), which Qt Test runs before each test function and each data row, so no test depends on
 * rows left by another. One class repeats the statistics calls with that database closed, and the
 * last one checks plain text functions that need no connection.
 */
#include "config_fixture.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "startup/verificaconexion.h"

// The company's store. The readers answer with three different results that callers can tell
// apart: one blank for a missing key, an empty text for a stored null, and an empty text with the
// auxiliary variable left alone when the read could not be made.
class TestConfig : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

    // Inserts the row directly instead of through GrabaDfg, so a test can start from states that
    // writer would change or not produce, such as a null value or a value of blanks. The values
    // are bound, so a key like CLAVE'RARA needs no escaping.
    void put(const QString& clave, const QString& grupo, const QVariant& valor, const QVariant& aux = tv::nullValue()) {
        tv::db::Connection& c = tv::session().gDB->gCnn();
        c.executeBound("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, PoliticaNegocio) VALUES (?, ?, ?, ?, 0)",
                       {clave, grupo, valor, aux});
        // The list is tested again inside the message because the message may be built even when
        // the check passes, and first() must not be called on an empty list. A failure here
        // returns from put() only; the calling test is marked as failed but may run on.
        QVERIFY2(c.errors().isEmpty(), qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
    }
    // The key is pasted into the SQL text, so pass only keys without an apostrophe. The columns
    // come back as 0 CLAVE, 1 GRUPO, 2 VALOR, 3 VALORAUX and 4 PoliticaNegocio, and the order by
    // group keeps the result stable when a key has several rows.
    QList<QVariantList> rowsOf(const QString& clave) {
        return company.rows("SELECT CLAVE, GRUPO, VALOR, VALORAUX, PoliticaNegocio FROM TA_CONFIGURACION WHERE CLAVE = '" +
                            clave + "' ORDER BY GRUPO");
    }

private slots:
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION"});
    }
    // Runs after a failed test too, so the answers or the handler one test installs do not stay in
    // force for the next.
    void cleanup() { tv::msgbox::stopScripting(); }

    void missingKeyReadsOneBlankAndClearsTheAuxiliary() {
        QString aux = "previo";
        // The auxiliary variable starts with a text so that the next check proves it was
        // overwritten. The two readers differ here: Cfg leaves "" in it, while CfgAux returns one
        // blank for the same missing key.
        QCOMPARE(tv::Cfg("NO_EXISTE", aux, "DATOS"), QString(" "));
        QCOMPARE(aux, QString(""));
        QCOMPARE(tv::CfgAux("NO_EXISTE"), QString(" "));
    }

    void readsValueAndAuxiliary() {
        put("TITULOCLIENTES", "DATOS", "1.1.3.01", "Deudores");
        put("VACIA", "DATOS", tv::nullValue(), "x");
        QString aux;
        // The key is trimmed and its case ignored before the search, so this finds TITULOCLIENTES.
        QCOMPARE(tv::Cfg("  tituloclientes ", aux), QString("1.1.3.01"));
        QCOMPARE(aux, QString("Deudores"));
        QCOMPARE(tv::CfgAux("TITULOCLIENTES"), QString("Deudores"));
        // The row exists with a null value, so the result is empty and not the single blank of a
        // missing key.
        QCOMPARE(tv::Cfg("VACIA"), QString(""));
    }

    void notConnectedReadsEmptyAndKeepsTheAuxiliary() {
        // The new session has no open connection. Even THEME, which otherwise falls back to "1",
        // reads as empty then.
        tv::installSession();
        QString aux = "previo";
        QCOMPARE(tv::Cfg("THEME", aux), QString(""));
        QCOMPARE(aux, QString("previo"));
    }

    // clang-format off
    void themeDefaultsToOne_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        // An invalid QVariant means that no row is inserted, as opposed to a row holding blanks.
        QTest::newRow("no row") << "theme" << QVariant() << "1";
        QTest::newRow("stored blank") << "Theme" << QVariant("  ") << "1";
        QTest::newRow("stored value") << "THEME" << QVariant("3") << "3";
        // The fallback to "1" looks at the key as it was passed, before trimming, so " THEME" gets
        // the blank of an ordinary missing key.
        QTest::newRow("leading blank is another key") << " THEME" << QVariant() << " ";
    }
    // clang-format on
    void themeDefaultsToOne() {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        if (stored.isValid()) put("THEME", "DATOS", stored);
        QCOMPARE(tv::Cfg(key), expected);
    }

    void groups() {
        // The only row belongs to OTRO, so finding it through "datos" proves that the group was
        // left out of the search.
        put("IMPRESORA", "OTRO", "laser");
        // "DATOS" in any case: the key alone decides
        QCOMPARE(tv::Cfg("IMPRESORA", "datos"), QString("laser"));
        QCOMPARE(tv::Cfg("IMPRESORA", "DATOS"), QString("laser"));
        // any other group is part of the condition
        QCOMPARE(tv::Cfg("IMPRESORA", "Datos "), QString(" "));
        // The group is compared without regard to case, but the read with "Datos " above shows
        // that a trailing blank is enough to lose the special meaning of DATOS.
        QCOMPARE(tv::Cfg("IMPRESORA", "otro"), QString("laser"));
    }

    void operatingPeriodKeysAreReadUpperCased() {
        put("[FECHA DESDE]", "DATOS", "01/01/2024");
        QCOMPARE(tv::Cfg("[fecha desde]"), QString("01/01/2024"));
    }

    void apostrophesAreKeptAsTyped() {
        tv::GrabaDfg("NOMBRE", "O'Brien & Asociados", "D'Angelo");
        QString aux;
        QCOMPARE(tv::Cfg("NOMBRE", aux), QString("O'Brien & Asociados"));
        QCOMPARE(aux, QString("D'Angelo"));
        tv::GrabaDfg("CLAVE'RARA", "1");
        QCOMPARE(tv::Cfg("clave'rara"), QString("1"));
        // An error in the SQL caused by an apostrophe would have raised a box, so an empty list
        // confirms that the reads and writes went through.
        QVERIFY(tv::msgbox::shown().isEmpty());
    }

    // clang-format off
    void writingAKeyTwiceKeepsOneRow_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("same spelling") << "CANTIDADDECIMALES" << "CANTIDADDECIMALES";
        QTest::newRow("other case") << "CantidadDecimales" << "cantidaddecimales";
        QTest::newRow("leading blanks") << "  CantidadDecimales" << "  CantidadDecimales";
    }
    // clang-format on
    void writingAKeyTwiceKeepsOneRow() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        tv::GrabaDfg(first, "2");
        tv::GrabaDfg(second, "3");
        // The search uses the trimmed upper-case key and the text comparison below is exact, so
        // each spelling must have been stored as CANTIDADDECIMALES. A second row would mean that
        // the second write inserted instead of updating.
        const auto rows = rowsOf("CANTIDADDECIMALES");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0).toString(), QString("CANTIDADDECIMALES"));
        QCOMPARE(rows.at(0).at(1).toString(), QString("DATOS"));
        QCOMPARE(rows.at(0).at(2).toString(), QString("3"));
        QCOMPARE(tv::Cfg("CantidadDecimales"), QString("3"));
    }

    void writeRules() {
        // an empty auxiliary value keeps the stored one
        tv::GrabaDfg("CFONDO", " 15132390 ", " celeste ");
        // Because an empty auxiliary value means "leave it", this call cannot be used to clear
        // one.
        tv::GrabaDfg("CFONDO", "16777215", "");
        auto rows = rowsOf("CFONDO");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(2).toString(), QString("16777215"));
        // Proves two rules at once: " celeste " was trimmed by the first write and survived the
        // second.
        QCOMPARE(rows.at(0).at(3).toString(), QString("celeste"));
        // numbers and yes/no values
        tv::GrabaDfg("MAXDTO", 12.5);
        // The number is stored with a point as decimal separator.
        QCOMPARE(tv::Cfg("MAXDTO"), QString("12.5"));
        tv::GrabaDfg("USACCOSTO", true);
        // true is written as the word SI, which is what the CfgEsSi readers accept; "1" would read
        // as no.
        QCOMPARE(tv::Cfg("USACCOSTO"), QString("SI"));
        // without trimming the blanks stay
        tv::GrabaDfg("SEPARADOR", " - ", " x ", false, "DATOS", false);
        QString aux;
        QCOMPARE(tv::Cfg("SEPARADOR", aux), QString(" - "));
        QCOMPARE(aux, QString(" x "));
    }

    void rowOfAnotherGroupIsTakenOverByDatos() {
        put("TOP_DEFAULT", "OTRO", "500");
        // With the default group the row is searched by key alone, so the row of OTRO is updated
        // and its group changed, and no second row appears.
        tv::GrabaDfg("Top_Default", "800");
        const auto rows = rowsOf("TOP_DEFAULT");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(1).toString(), QString("DATOS"));
        QCOMPARE(tv::Cfg("TOP_DEFAULT"), QString("800"));
        // a named group looks for its own row
        tv::GrabaDfg("Top_Default", "50", "", false, "VENTAS");
        // VENTAS had no row of its own, so one was added beside that of DATOS. The same key may
        // therefore have several rows, one for each named group.
        QCOMPARE(rowsOf("TOP_DEFAULT").size(), 2);
        QCOMPARE(tv::Cfg("TOP_DEFAULT", "VENTAS"), QString("50"));
    }

    void deleting() {
        // The last argument asks for deletion. On a missing key it must do nothing; the count
        // below would be 1 if the value "x" had been inserted instead.
        tv::GrabaDfg("NO_EXISTE", "x", "", false, "DATOS", true, true);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
        tv::GrabaDfg("BORRAR", "x");
        tv::GrabaDfg("OTRA", "y");
        // The key is matched without case here as well, and the row of OTRA must survive.
        tv::GrabaDfg("borrar", "", "", false, "DATOS", true, true);
        QCOMPARE(tv::Cfg("BORRAR"), QString(" "));
        QCOMPARE(tv::Cfg("OTRA"), QString("y"));
    }

    void failedWriteGoesToTheErrorLogWithoutABox() {
        tvtest::ErrorLogFolder log;
        tv::msgbox::scriptAnswers({});
        // a key longer than its column cannot be stored
        const QString clave = QString(150, 'K');
        tv::GrabaDfg(clave, "valor secreto");
        QCOMPARE(tv::msgbox::shown().size(), 0);
        // The write is refused as a whole: no row with a shortened key is left behind.
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.at(0).contains("Rutina: - GrabaDfg Mensaje No se pudo grabar la configuracion KKK"));
        // The log line names the key but must not reveal the value, since a setting may hold
        // something confidential.
        QVERIFY(!lines.at(0).contains("valor secreto"));
    }

    // Several keys in one read give what each read alone gives, in the order asked.
    void severalKeysReadAsOneByOne() {
        put("TITULOCLIENTES", "DATOS", "1.1.3.01", "Deudores");
        put("VACIA", "DATOS", tv::nullValue());
        put("IMPRESORA", "OTRO", "laser");
        put("THEME", "DATOS", "  ");
        put("CLAVE'RARA", "DATOS", "1");
        put("[FECHA DESDE]", "DATOS", "01/01/2024");
        // Mixes a padded key, a null value, a missing key, a row of another group, the THEME
        // fallback with and without a leading blank, an apostrophe and a repeated key. The repeat
        // must give its own entry, so eight keys give eight results.
        const QStringList claves{"  tituloclientes ", "VACIA",         "NO_EXISTE", "impresora", "theme", " THEME",
                                 "clave'rara",        "TituloClientes"};
        QStringList unaPorUna;
        for (const QString& c : claves) unaPorUna << tv::Cfg(c);
        // The expected list comes from Cfg itself, so the two readers must be changed together.
        QCOMPARE(tv::CfgVarias(claves), unaPorUna);
        QCOMPARE(tv::CfgVarias({"[fecha desde]", "VACIA"}), QStringList({"01/01/2024", ""}));
        QVERIFY(tv::msgbox::shown().isEmpty());
    }

    void readFailureIsReported() {
        tvtest::ErrorLogFolder log;
        // Only the table name is wrong and the connection stays open, so this reaches the error
        // path of the read and not the unconnected one.
        tv::session().gTablaConfiguracion = "TABLA_QUE_NO_EXISTE";
        // the data-access object's own box, then the reader's
        tv::msgbox::setHandler([](const tv::msgbox::Shown&) { return int(tv::vbIgnore); });
        QString aux = "previo";
        // A failed read gives "" and not one blank, so it cannot be taken for a missing key.
        QCOMPARE(tv::Cfg("THEME", aux), QString(""));
        QCOMPARE(aux, QString("previo"));
        // More than one box appears, so the reader's own is looked for by its title instead of by
        // position.
        bool reported = false;
        for (const auto& s : tv::msgbox::shown())
            if (s.title.contains(" - Cfg Aviso al operador!!! - 2 ")) reported = true;
        QVERIFY(reported);
        QVERIFY(log.lines().join("\n").contains("Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error ("));
    }
};
TV_DB_TEST(TestConfig)

// The statistics database keeps a store of the same shape.
class TestConfigEstadisticas : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Created by the first init() and kept for the life of the object, while the rows are cleared
    // before each test.
    std::unique_ptr<tvtest::TestDatabase> stats;

private slots:
    void init() {
        QVERIFY(company.open());
        if (!stats) stats = std::make_unique<tvtest::TestDatabase>();
        tv::DB_Dll& db = *tv::session().gDBEstadisticas;
        db.OpenServerADODB(false, 3, stats->connectionText(), false, false);
        QVERIFY(db.gOpenFlag);
        // The table is created only if absent because the database outlives a single init().
        db.gCnn().exec("IF OBJECT_ID('TA_CONFIGURACION') IS NULL CREATE TABLE TA_CONFIGURACION (CLAVE varchar(100) NOT NULL, "
                       "GRUPO varchar(50) NULL, VALOR text NULL, VALORAUX text NULL, PoliticaNegocio bit NOT NULL DEFAULT 0)");
        db.gCnn().exec("DELETE FROM TA_CONFIGURACION");
        company.clear({"TA_CONFIGURACION"});
    }
    void cleanup() { tv::msgbox::stopScripting(); }

    void writesAndReadsTheStatisticsStore() {
        QString aux = "x";
        QCOMPARE(tv::CfgTV("TIMEOUT", aux), QString(" "));
        QCOMPARE(aux, QString(""));
        // The last argument turns trimming off, but for the value only: " 90 " keeps its blanks.
        tv::GrabaCfgTV("TimeOut", " 90 ", "  segundos ", false, "BaseDeDatos", false);
        QCOMPARE(tv::CfgTV("timeout", aux), QString(" 90 "));
        QCOMPARE(aux, QString("segundos")); // the auxiliary value is always stored trimmed
        // the group is only stored: the key alone finds the row
        tv::GrabaCfgTV("TIMEOUT", "120", "", false, "DATOS", true);
        tv::DB_Dll& db = *tv::session().gDBEstadisticas;
        auto rs = db.gCnn().execute("SELECT GRUPO, VALOR FROM TA_CONFIGURACION");
        QVERIFY(rs && rs->isOpen());
        // The second write named another group and still updated the same row. GrabaDfg would have
        // looked for a row of the named group.
        QCOMPARE(rs->recordCount(), 1L);
        QCOMPARE(rs->value(0).toString(), QString("DATOS"));
        QCOMPARE(rs->value(1).toString(), QString("120"));
        // the company's store is another table
        QCOMPARE(tv::Cfg("TIMEOUT"), QString(" "));
        QCOMPARE(tv::CfgTV("theme"), QString("1"));
    }
};
TV_DB_TEST(TestConfigEstadisticas)

// A company whose server has no statistics database, as the demo company: the start-up could not
// open it, so its settings read as missing and are not written, and nothing offers to reconnect
// to a database that was never there or ends the program over it.
class TestConfigSinEstadisticas : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Boxes seen since the end of init(); those of the connection check are dropped so that the
    // test counts only what the settings calls show.
    QList<tv::msgbox::Shown> vistos;

private slots:
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION"});
        tv::session().gDB->gServidor = company.server();
        tv::VerificaConexionTV();
        QVERIFY(!tv::session().gDBEstadisticas->gOpenFlag);
        // With no settings to read, the time-out must still end up with a usable value.
        QCOMPARE(tv::session().gTimeOut, 45);
        vistos.clear();
        // "No" to any question (the reconnection's included), Abort to an error box.
        tv::msgbox::setHandler([this](const tv::msgbox::Shown& s) {
            vistos << s;
            // The low four bits of the style hold the button set and the icon lies above them:
            // vbYesNo with a question icon is 4 + 32 = 36, and 36 & 0xF is 4 again.
            if ((s.style & 0xF) == tv::vbYesNo) return int(tv::vbNo);
            if ((s.style & 0xF) == tv::vbAbortRetryIgnore) return int(tv::vbAbort);
            return tv::msgbox::defaultAnswer(s.style);
        });
        // Ending the program would take the test run with it, so the request becomes an exception
        // that the test can catch.
        tv::setEndProgramHandler([](int status) { throw tv::ProgramEnded{status}; });
    }
    // Both handlers are removed; the box handler holds a pointer to this object and must not
    // outlive it.
    void cleanup() {
        tv::setEndProgramHandler({});
        tv::msgbox::stopScripting();
    }

    void settingsReadAsMissing() {
        // Stays at -1 unless something asks to end the program, whose status would replace it.
        int fin = -1;
        QString aux = "previo", ftp, tema;
        try {
            ftp = tv::CfgTV("FTP_CODIGOCTA", aux);
            tema = tv::CfgTV("theme");
            tv::GrabaCfgTV("LICENCIAPRINCIPAL", "L-1");
        } catch (const tv::ProgramEnded& e) {
            fin = e.status;
        }
        QCOMPARE(fin, -1);
        QCOMPARE(vistos.size(), 0);
        QCOMPARE(ftp, QString(" "));
        QCOMPARE(aux, QString(""));
        QCOMPARE(tema, QString("1"));
        // The write above must leave no trace, neither here nor, as checked below, in the
        // company's table.
        QCOMPARE(tv::CfgTV("LICENCIAPRINCIPAL"), QString(" "));
        QVERIFY(!tv::session().gDBEstadisticas->gOpenFlag);
        // The company's own settings are untouched by it.
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'LICENCIAPRINCIPAL'").toInt(), 0);
    }
};
TV_DB_TEST(TestConfigSinEstadisticas)

// The three readings of a yes/no setting's value; each reader keeps the one it always had.
class TestCfgEsSi : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void values_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("si");
        QTest::addColumn<bool>("recortado");
        QTest::addColumn<bool>("exacto");
        QTest::newRow("SI") << "SI" << true << true << true;
        QTest::newRow("letter case") << "si" << true << true << false;
        QTest::newRow("mixed case") << "Si" << true << true << false;
        QTest::newRow("trailing blanks of a char column") << "SI   " << false << true << false;
        QTest::newRow("leading blank typed by hand") << " SI" << false << true << false;
        QTest::newRow("blanks and case") << " si " << false << true << false;
        QTest::newRow("missing key reads one blank") << " " << false << false << false;
        QTest::newRow("empty") << "" << false << false << false;
        QTest::newRow("NO") << "NO" << false << false << false;
        QTest::newRow("S alone is not SI") << "S" << false << false << false;
        QTest::newRow("longer word") << "SIEMPRE" << false << false << false;
        QTest::newRow("inner blank") << "S I" << false << false << false;
        QTest::newRow("true as a number") << "1" << false << false << false;
    }
    // clang-format on
    void values() {
        QFETCH(QString, valor);
        QFETCH(bool, si);
        QFETCH(bool, recortado);
        QFETCH(bool, exacto);
        // The first reader ignores case only, the second also trims the ends, and the third
        // accepts exactly "SI". So "si" passes the first two, and "SI   " passes the second alone.
        QCOMPARE(tv::CfgEsSi(valor), si);
        QCOMPARE(tv::CfgEsSiRecortado(valor), recortado);
        QCOMPARE(tv::CfgEsSiExacto(valor), exacto);
    }
};
TV_TEST(TestCfgEsSi)

#include "tst_config.moc"
