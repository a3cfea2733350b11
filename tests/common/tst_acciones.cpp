/*
 * Runs the action log, the error table, date reading and account lookups against a database and
 * checks what they leave there or hand back. Each class owns a CompanyDb; where there is an init,
 * it opens a new session, empties the tables and sets up users or rows, and the checks then read
 * columns back by position. Several functions under test also write to their reference arguments,
 * so those are compared too. Opening has to come first, since both clearing and querying go
 * through the session's connection.
 */
#include "config_fixture.h"
#include "common/store/acciones.h"
#include "common/store/config.h"
#include "common/business/cuentas.h"
#include "common/business/cuit.h"
#include "common/text/fechas.h"
#include "platform/db/recordset.h"

// The action log and the table of failed batches.
class TestAcciones : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // The checks address columns by their place in this list: 0 is TC, 3 Tipo_accion, 7 Proceso,
    // 10 Cuenta. A new column belongs at the end, or those indexes shift. Sorting by Id lets a
    // test match rows to the order in which they were inserted.
    QList<QVariantList> acciones() {
        return company.rows("SELECT TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, SYSTEMUSER, "
                            "Proceso, ProcesoLote, Cuenta FROM V_MV_CPTEACCIONES ORDER BY Id");
    }
private slots:
    // QtTest calls this before every test function and every data row, so a test may count on
    // exactly the rows it wrote itself. The user and the parameter go on the session after open(),
    // because open() installs a new one and earlier values would be lost.
    void init() {
        QVERIFY(company.open());
        company.clear({"V_MV_CPTEACCIONES", "AUX_ERR"});
        // The apostrophe is deliberate: each row logged in this class has to carry a user name
        // that would end a badly quoted SQL text.
        tv::session().gUsuarioLogeado = "O'Higgins";
        tv::session().gParametroAdicional = "1";
    }

    // Covers the blank arguments. An empty TC is stored as four blanks, and an empty complement
    // becomes "0" both in the row and in the caller's variable.
    void failedLogin() {
        QString complemento;
        tv::RegistrarAccionCpte("", "", complemento, true, false, false, "Intento de inicio de sesion fallido", "");
        QCOMPARE(complemento, QString("0"));
        const auto rows = acciones();
        QCOMPARE(rows.size(), 1);
        const QVariantList& r = rows.first();
        QCOMPARE(r[0].toString(), QString("    "));
        QCOMPARE(r[1].toString(), QString(""));
        QCOMPARE(r[2].toInt(), 0);
        QCOMPARE(r[3].toString(), QString("A"));
        // a real date and time, not regional text
        QCOMPARE(r[4].metaType().id(), int(QMetaType::QDateTime));
        // Two minutes of slack, because the stored time and this machine's clock need not agree to
        // the second.
        QVERIFY(qAbs(r[4].toDateTime().secsTo(QDateTime::currentDateTime())) < 120);
        QCOMPARE(r[5].toString(), QString("O'Higgins"));
        QCOMPARE(r[6].toString(), tv::session().gEquipo->machineName());
        QCOMPARE(r[7].toString(), QString("Intento de inicio de sesion fallido"));
        // The additional parameter set in init follows the program name after one blank.
        QCOMPARE(r[8].toString(), tv::NombreEjecutable() + " 1");
        QCOMPARE(r[9].toString(), QString("")); // never null
        // Needed beside the text comparison, since a null would also read as an empty string.
        QVERIFY(!tv::isNullValue(r[9]));
        QCOMPARE(r[10].toString(), QString(""));
    }

    // clang-format off
    void kindOfAction_data() {
        // The flags are tried in a fixed order: error, then addition, then change, and whatever is
        // left counts as a deletion. Addition and change together therefore give "A", and no flag
        // at all gives "B".
        QTest::addColumn<bool>("alta");
        QTest::addColumn<bool>("modificacion");
        QTest::addColumn<bool>("baja");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("kind");
        QTest::newRow("error wins") << true << false << false << true << "ER";
        QTest::newRow("addition") << true << true << false << false << "A";
        QTest::newRow("change") << false << true << false << false << "M";
        QTest::newRow("deletion") << false << false << true << false << "B";
        QTest::newRow("no flag is a deletion too") << false << false << false << false << "B";
    }
    // clang-format on
    void kindOfAction() {
        QFETCH(bool, alta);
        QFETCH(bool, modificacion);
        QFETCH(bool, baja);
        QFETCH(bool, error);
        QFETCH(QString, kind);
        // The account is trimmed first and then cut to 15 characters: "1.1.3.01.0001234" has 16,
        // so its last digit goes. Cutting before trimming would have kept only "1.1.3.01.0001".
        // The short TC "FC" is right-aligned to four.
        tv::RegistrarAccionCpte("FC", "A-0001-00000012", QString("3"), alta, modificacion, baja, "Cuenta 'La Estrella'",
                                "  1.1.3.01.0001234  ", error);
        const auto rows = acciones();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toString(), QString("  FC"));
        QCOMPARE(rows[0][1].toString(), QString("A-0001-00000012"));
        QCOMPARE(rows[0][2].toInt(), 3);
        QCOMPARE(rows[0][3].toString(), kind);
        QCOMPARE(rows[0][7].toString(), QString("Cuenta 'La Estrella'"));
        QCOMPARE(rows[0][10].toString(), QString("1.1.3.01.000123"));
    }

    // Several rows go to the server as one bound list: texts that the list's own spelling must
    // escape arrive as written, each with its account, in the order given.
    void severalRowsKeepTheirTexts() {
        // Each pair is an account and its text. The accounts 1 to 4 double as positions, so a
        // swapped order or a text tied to the wrong account shows up in the loop below.
        const QList<QPair<QString, QString>> filas{{"1", "dice \"hola\""},
                                                   {"2", "C:\\ruta\\archivo"},
                                                   {"3", QString("tab\there") + QChar(0x1) + "fin"},
                                                   {"4", "ñandú {a,b} [x]"}};
        QVERIFY(tv::InsertarAccionesCpte("AVFA", "", "0", true, false, filas));
        const auto rows = acciones();
        QCOMPARE(rows.size(), filas.size());
        for (qsizetype i = 0; i < filas.size(); ++i) {
            QCOMPARE(rows[i][10].toString(), filas[i].first);
            QCOMPARE(rows[i][7].toString(), filas[i].second);
        }
    }

    void longTextsAreCut() {
        // 250 x, 5 blanks and 45 y make 300 characters. Only the x may remain: nothing of the
        // tail, and no blanks at the end.
        const QString texto = QString(250, 'x') + "     " + QString(45, 'y');
        tv::RegistrarAccionCpte("", "", QString(), false, true, false, texto, "");
        QCOMPARE(acciones().first()[7].toString(), QString(250, 'x'));
    }

    void aComplementThatIsNoNumberCannotChangeTheStatement() {
        // Text that does not read as a number is stored as complement 0, and the action is still
        // logged as one row.
        tv::RegistrarAccionCpte("", "1", QString("0); DELETE FROM AUX_ERR; --"), true, false, false, "x", "");
        QCOMPARE(acciones().size(), 1);
        QCOMPARE(acciones().first()[2].toInt(), 0);
    }

    void errorRow() {
        QString programa;
        // An empty program name is filled in with the executable's and returned through the
        // variable, while the second call shows that a given name is kept. The 600-character
        // description is stored as its first 250.
        tv::RegistrarErrorAux("BEGIN TRANSACTION \r\rINSERT INTO T VALUES ('O''Brien')\r", programa, 2627, QString(600, 'd'));
        QCOMPARE(programa, tv::NombreEjecutable());
        tv::RegistrarErrorAux("UPDATE X", QString("CliePro/EMPRESA2"), 547, "");
        const auto rows = company.rows("SELECT Proceso, fecha, Error, Descripcion, sql, PC, Usuario FROM AUX_ERR ORDER BY Id");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][0].toString(), tv::NombreEjecutable());
        QCOMPARE(rows[0][1].metaType().id(), int(QMetaType::QDateTime));
        QVERIFY(qAbs(rows[0][1].toDateTime().secsTo(QDateTime::currentDateTime())) < 120);
        QCOMPARE(rows[0][2].toInt(), 2627);
        QCOMPARE(rows[0][3].toString(), QString(250, 'd'));
        // The statement is stored exactly as given, carriage returns and doubled apostrophe
        // included.
        QCOMPARE(rows[0][4].toString(), QString("BEGIN TRANSACTION \r\rINSERT INTO T VALUES ('O''Brien')\r"));
        QCOMPARE(rows[0][6].toString(), QString("O'Higgins"));
        QCOMPARE(rows[1][0].toString(), QString("CliePro/EMPRESA2"));
    }
};
TV_DB_TEST(TestAcciones)

// Dates typed by the user and the server's date.
class TestFechas : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
private slots:
    void cleanup() { tv::msgbox::stopScripting(); }

    // clang-format off
    void readsDates_data() {
        // Day comes before month, with slash, dash or dot between them, and a missing time means
        // midnight. Two-digit years fall in either century: 24 gives 2024 and 99 gives 1999. What
        // cannot be read gives a null QDateTime.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("day first") << "05/03/2024" << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        QTest::newRow("short") << "5-3-24" << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        QTest::newRow("last century") << "31.12.99" << QDateTime(QDate(1999, 12, 31), QTime(0, 0));
        QTest::newRow("with time") << "05/03/2024 14:30" << QDateTime(QDate(2024, 3, 5), QTime(14, 30));
        QTest::newRow("ISO") << "2024-03-05T14:30:15" << QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
        // An impossible day is refused, not carried over into March. Likewise 01/13/2024 is not
        // reread as month first.
        QTest::newRow("no such day") << "31/02/2024" << QDateTime();
        QTest::newRow("month 13") << "01/13/2024" << QDateTime();
        QTest::newRow("text") << "mañana" << QDateTime();
        QTest::newRow("blank") << " " << QDateTime();
    }
    // clang-format on
    void readsDates() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(tv::LeerFecha(text), expected);
    }

    void formats() {
        // Day, month, hour and minute are all single digits and all different, so a lost leading
        // zero or a month mistaken for minutes changes the text.
        const QDateTime t(QDate(2024, 3, 5), QTime(9, 7));
        QCOMPARE(t.toString(tv::FmtFechaHora()), QString("05/03/24 09:07"));
        QCOMPARE(t.toString(tv::FmtFecha()), QString("05/03/24"));
        QCOMPARE(t.toString(tv::FmtHora()), QString("09:07"));
    }

    void serverDate() {
        // Opened here and not in an init, because the other tests of this class only handle text.
        QVERIFY(company.open());
        bool ok = false;
        const QDateTime d = tv::FechaServidor(&ok);
        QVERIFY(ok);
        QVERIFY(qAbs(d.secsTo(QDateTime::currentDateTime())) < 120);
        // The server's date comes back in whole seconds.
        QCOMPARE(d.time().msec(), 0);
    }
};
TV_DB_TEST(TestFechas)

// Accounts and tax identifiers on the database.
class TestCuentas : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
private slots:
    void init() {
        QVERIFY(company.open());
        // The settings and the VAT accounts must be emptied too: reservedAccounts starts by
        // expecting no account at all.
        company.clear({"MA_CUENTAS", "TA_TIPODOCUMENTO", "TA_CONFIGURACION", "Ta_CuentasIVA"});
        QVERIFY(company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL) VALUES "
                             "('1.1.3.01.0001', 'O''Brien Hnos', 'OBRIEN')"));
        QVERIFY(company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL) VALUES "
                             "('2.1.1.01.0007', 'Proveedor', 'D''ANGELO')"));
        QVERIFY(company.exec("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  80', 'C.U.I.T.')"));
        // Lower case and surrounding blanks on purpose, as the document type is to be recognised
        // by its name however it was typed.
        QVERIFY(company.exec("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  86', ' cuil ')"));
        QVERIFY(company.exec("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  96', 'DNI')"));
    }
    // QtTest runs this even after a failed check, so scripted boxes do not carry over into the
    // next test.
    void cleanup() { tv::msgbox::stopScripting(); }

    // clang-format off
    void findsAccounts_data() {
        // byOptional says which code is tried first; the other one is the fallback. A match
        // replaces the text with the account's own code, and a miss leaves it as typed.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byOptional");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("wasOptional");
        QTest::newRow("code") << "1.1.3.01.0001" << false << true << "1.1.3.01.0001" << false;
        QTest::newRow("code without its trailing blanks") << "1.1.3.01.0001   " << false << true << "1.1.3.01.0001" << false;
        QTest::newRow("optional code found second") << "obrien" << false << true << "1.1.3.01.0001" << true;
        QTest::newRow("optional first") << "OBRIEN" << true << true << "1.1.3.01.0001" << true;
        // The flag stays true although the main code matched. It turns true on an optional match
        // but is not reset, so true alone does not prove how the account was found.
        QTest::newRow("code when optional was asked") << "2.1.1.01.0007" << true << true << "2.1.1.01.0007" << true;
        QTest::newRow("apostrophe") << "D'Angelo" << false << true << "2.1.1.01.0007" << true;
        QTest::newRow("nothing") << "9.9" << false << false << "9.9" << false;
        QTest::newRow("injection is only text") << "x' OR '1'='1" << false << false << "x' OR '1'='1" << false;
    }
    // clang-format on
    void findsAccounts() {
        QFETCH(QString, text);
        QFETCH(bool, byOptional);
        QFETCH(bool, found);
        QFETCH(QString, code);
        QFETCH(bool, wasOptional);
        // No answers are prepared because no box is expected; the last check of this test counts
        // those shown.
        tv::msgbox::scriptAnswers({});
        QString codigo = text;
        bool porOpcional = byOptional;
        tv::db::Recordset rs;
        QCOMPARE(tv::ExisteCuenta(codigo, &rs, true, porOpcional), found);
        QCOMPARE(codigo.trimmed(), code);
        QCOMPARE(porOpcional, wasOptional);
        // The recordset is open even when nothing was found; it is then simply at its end.
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.eof(), !found);
        QCOMPARE(tv::msgbox::shown().size(), 0);
    }

    void restrictedUsersFindThemToo() {
        // open() made the user an administrator, and the next init does so again, so the change
        // ends with this test.
        tv::session().gDB->gEsAdmin = false;
        QString codigo = "OBRIEN";
        QVERIFY(tv::ExisteCuenta(codigo));
        QCOMPARE(codigo, QString("1.1.3.01.0001"));
    }

    // clang-format off
    void cuitOnlyForItsDocumentTypes_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("ok");
        // The check digit comes from weights 5,4,3,2,7,6,5,4,3,2 over the first ten digits: for
        // 20-12345678 the sum is 148, the remainder by 11 is 5, and 11 - 5 = 6.
        QTest::newRow("CUIT valid") << "  80" << "20-12345678-6" << true;
        QTest::newRow("CUIT wrong digit") << "  80" << "20-12345678-7" << false;
        QTest::newRow("CUIT empty") << "  80" << "" << false;
        QTest::newRow("CUIL lower case name") << "  86" << "27-28033514-8" << true;
        QTest::newRow("DNI is not checked") << "  96" << "12345678" << true;
        // A type that is not in the table lets any number through, just as DNI does.
        QTest::newRow("unknown type") << "  99" << "abc" << true;
    }
    // clang-format on
    void cuitOnlyForItsDocumentTypes() {
        QFETCH(QString, tipo);
        QFETCH(QString, numero);
        QFETCH(bool, ok);
        QCOMPARE(tv::ValidaCuit(numero, tipo), ok);
    }

    void reservedAccounts() {
        QCOMPARE(tv::CuentasReservadas(), QString(""));
        tv::GrabaDfg("CuentaDesCuentosOtorgados", "4.1.01");
        tv::GrabaDfg("CuentaPercepcionIB", "2.1.05");
        tv::GrabaDfg("CuentaPercepcionIVA", "  ");
        // The order is that of the function, not of saving: 2.1.05 was written second but comes
        // first. The blank setting is left out.
        QCOMPARE(tv::CuentasReservadas(), QString("'2.1.05','4.1.01'"));
        QVERIFY(company.exec("INSERT INTO Ta_CuentasIVA (CFI_IVARI, DFI_IVACF, DFI_IVARI) VALUES ('2.1.03', '4.1.01', ' ')"));
        QVERIFY(company.exec("INSERT INTO Ta_CuentasIVA (CFI_IVARI) VALUES ('9.9.99')"));
        // Accounts from Ta_CuentasIVA go in front, with the blank column skipped. Only one row of
        // that table counts, so 9.9.99 is absent, and duplicates stay: 4.1.01 appears twice.
        QCOMPARE(tv::CuentasReservadas(), QString("'4.1.01','2.1.03','2.1.05','4.1.01'"));
    }
};
TV_DB_TEST(TestCuentas)

#include "tst_acciones.moc"
