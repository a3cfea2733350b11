/*
 * Checks how a toolbar style, the session's user, computer and database, and single ini values are
 * found. The style tests follow one chain: user and database names pick an ini section, its Styles
 * number is read, and MapearEstilo turns that number into a bar style. Tests that depend on the
 * environment or the ini build a ToolbarEnv first, because the expected names ana, PC01 and
 * empresa1 come from it.
 */
#include "support/tvtest.h"
#include "toolbar_fixture.h"
#include "controls/toolbar/modutillumbar.h"

namespace Bar = tv::ModUtilLumBar;

class TestModUtilLumBar : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void mapsSuiteStylesToBarStyles_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("style");
        // 0 to 4 move up by one, so 0 gives 1 and 4 gives 5; the rows outside that range (5, 99,
        // -1) give 2, the same style as 1.
        for (auto [n, s] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 2}, {99, 2}, {-1, 2}})
            QTest::addRow("%d", n) << n << s;
    }
    // clang-format on
    void mapsSuiteStylesToBarStyles() {
        QFETCH(int, n);
        QFETCH(int, style);
        QCOMPARE(int(Bar::MapearEstilo(short(n))), style);
    }

    // clang-format off
    void readsOneItemOfTheSessionText_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("among others") << "@Server=srv;@DbName=Empresa1;@Usuario=sa" << "Empresa1";
        QTest::newRow("quoted") << "@Server=srv;@DbName=\"Empresa1\";@Usuario=sa" << "Empresa1";
        QTest::newRow("blanks around") << "@DbName = Empresa1 ;" << "Empresa1";
        QTest::newRow("any case") << "@DBNAME=emp" << "emp";
        QTest::newRow("at the end") << "@Usuario=sa;@DbName=Ultima" << "Ultima";
        // Empty is expected although the exact item follows: an earlier item whose name merely
        // begins with @DbName hides it.
        QTest::newRow("longer name first") << "@DbNameAux=x;@DbName=Empresa1" << "";
        QTest::newRow("missing") << "@Server=srv" << "";
        QTest::newRow("empty line") << "" << "";
    }
    // clang-format on
    void readsOneItemOfTheSessionText() {
        QFETCH(QString, line);
        QFETCH(QString, value);
        QCOMPARE(Bar::ValorParametroComando("@DbName", line), value);
    }

    void databaseFromSessionTextThenEnvironment() {
        ToolbarEnv env;
        QCOMPARE(Bar::BaseContexto(), QString("empresa1")); // DBNAME
        qputenv("GDBNAME", "segunda");
        QCOMPARE(Bar::BaseContexto(), QString("segunda")); // GDBNAME comes before DBNAME
        qunsetenv("GDBNAME");
        // GDBNAME is gone by now but DBNAME still holds empresa1, so this step shows the session
        // text winning over DBNAME. The quotes are dropped and the inner blank stays.
        const QString linea = "@Server=srv;@DbName=\"Desde Linea\";@Usuario=sa";
        tv::fijarLineaComando(&linea);
        QCOMPARE(Bar::BaseContexto(), QString("Desde Linea"));
        // An empty session text counts as absent, and DBNAME has to go as well before the fixed
        // name DEFAULT is reached.
        const QString vacia;
        tv::fijarLineaComando(&vacia);
        qunsetenv("DBNAME");
        QCOMPARE(Bar::BaseContexto(), QString("DEFAULT"));
    }

    void userAndComputerFromEnvironment() {
        ToolbarEnv env;
        QCOMPARE(Bar::UsuarioContexto(), QString("ana"));
        QCOMPARE(Bar::EquipoContexto(), QString("PC01"));
        qunsetenv("USERNAME");
        QVERIFY(!Bar::UsuarioContexto().isEmpty()); // the workstation's user, not "DEFAULT"
        QVERIFY(Bar::UsuarioContexto() != "DEFAULT");
    }

    // clang-format off
    void styleFromTheIni_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("style");
        QTest::newRow("no sections: the reader's 0") << QByteArray() << "" << 1;
        QTest::newRow("user") << QByteArray("[ANAStyles]\nStyles=3\n") << "ANAStyles" << 4;
        QTest::newRow("computer and user") << QByteArray("[PC01|ANAStyles]\nStyles=2\n") << "PC01|ANAStyles" << 3;
        // 150 is passed over and the search moves on to the section for user and database, where 3
        // maps to style 4.
        QTest::newRow("first out of range, third used")
            << QByteArray("[ANAStyles]\nStyles=150\n[ANA_EMPRESA1Styles]\nStyles=3\n") << "ANA_EMPRESA1Styles" << 4;
        QTest::newRow("computer, user and database")
            << QByteArray("[pc01|ana_empresa1styles]\nStyles=0\n") << "PC01|ANA_EMPRESA1Styles" << 1;
        QTest::newRow("database twice") << QByteArray("[EMPRESA1_EMPRESA1Styles]\nStyles=4\n") << "EMPRESA1_EMPRESA1Styles" << 5;
        // A tie goes to the even neighbour: 2.5 becomes 2 and so style 3, while 3.5 in the next
        // row becomes 4 and so style 5.
        QTest::newRow("half to even down") << QByteArray("[ANAStyles]\nStyles=2.5\n") << "ANAStyles" << 3;
        QTest::newRow("half to even up") << QByteArray("[ANAStyles]\nStyles=3.5\n") << "ANAStyles" << 5;
        QTest::newRow("not a number counts as 0") << QByteArray("[ANAStyles]\nStyles=azul\n") << "ANAStyles" << 1;
        QTest::newRow("one maps to two") << QByteArray("[ANAStyles]\nStyles=1\n") << "ANAStyles" << 2;
        QTest::newRow("first STYLES section when none qualifies")
            << QByteArray("[Conexion]\nServer=x\n[UIStyles]\nStyles=2\n[Otra]\n") << "UIStyles" << 3;
        // Unlike 150, which is skipped, 99999 stops the search: the usable section after it is not
        // taken, and the style is the one for 0.
        QTest::newRow("too large ends the search")
            << QByteArray("[ANAStyles]\nStyles=99999\n[ANA_EMPRESA1Styles]\nStyles=3\n") << "" << 1;
        QTest::newRow("estilo of the bar's own section")  // reached only when the suite reader answers nothing
            << QByteArray("[UtilLumBar_EMPRESA1]\nEstilo=3\n") << "" << 1;
    }
    // clang-format on
    void styleFromTheIni() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, section);
        QFETCH(int, style);
        ToolbarEnv env;
        if (!ini.isEmpty()) env.ini(ini);
        QCOMPARE(Bar::SeccionEstiloCandidata("zk412qm.ini", "ANA", "EMPRESA1").toUpper(), section.toUpper());
        // Empty arguments make the function take user and database from the environment, which
        // match the ANA and EMPRESA1 passed above.
        QCOMPARE(int(Bar::ObtenerEstiloBarra(QString(), QString())), style);
    }

    void givenUserAndDatabaseWin() {
        ToolbarEnv env;
        env.ini("[JUAN_OTRAStyles]\nStyles=2\n[ANAStyles]\nStyles=4\n");
        // The given names are trimmed and matched in any letter case, so JUAN_OTRAStyles supplies
        // 2, hence style 3. The empty names below fall back to ana, whose 4 gives style 5.
        QCOMPARE(int(Bar::ObtenerEstiloBarra(" juan ", "otra")), 3);
        QCOMPARE(int(Bar::ObtenerEstiloBarra("", "")), 5);
    }

    void iniReadOncePerModification() {
        ToolbarEnv env;
        env.ini("[ANA_EMPRESA1Font]\nFont=Tahoma\n[OrvoGestion]\nPathSistema=C:\\Sistema\n");
        // The counter is a running total that earlier tests may have raised, so only differences
        // from this value are compared.
        const int antes = Bar::LecturasIni();
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(Bar::LeerIni("zk412qm.ini", "ana_empresa1font", "font", "Segoe UI"), QString("Tahoma"));
            QCOMPARE(Bar::LeerIni("zk412qm.ini", "OrvoGestion", "PathSistema", ""), QString("C:\\Sistema"));
        }
        QCOMPARE(Bar::LecturasIni() - antes, 1);
        env.ini("[ANA_EMPRESA1Font]\nFont=Verdana\n");
        QCOMPARE(Bar::LeerIni("zk412qm.ini", "ANA_EMPRESA1Font", "Font", "Segoe UI"), QString("Verdana"));
        QCOMPARE(Bar::LecturasIni() - antes, 2);
        // The default must come back here; a Verdana still served from memory would fail the
        // check.
        env.sinIni();
        QCOMPARE(Bar::LeerIni("zk412qm.ini", "ANA_EMPRESA1Font", "Font", "Segoe UI"), QString("Segoe UI"));
    }

    void iniInTheWindowsCodePage() {
        ToolbarEnv env;
        // In Windows-1252 the byte E9 is é and 80 is the euro sign; Latin-1 would turn 80 into a
        // control character.
        env.ini("[S]\nFont=Caf\xe9 \x80\nVacio=\nComillas=\"  x  \"\n");
        QCOMPARE(Bar::LeerIni("zk412qm.ini", "S", "Font", ""), QString::fromUtf8("Café €"));
        // A key with nothing after the equals sign reads as missing, so the default is returned.
        QCOMPARE(Bar::LeerIni("zk412qm.ini", "S", "Vacio", "def"), QString("def"));
        QCOMPARE(Bar::LeerIni("zk412qm.ini", "S", "Comillas", ""), QString("  x  "));
        QCOMPARE(Bar::LeerIni(env.dir.filePath("zk412qm.ini"), "S", "Font", "").left(4), QString::fromUtf8("Café"));
        QCOMPARE(Bar::LeerIni("", "S", "Font", "def"), QString("def"));
    }

    void folderEndsWithASeparator() {
        QCOMPARE(Bar::ConBarraFinal(" /opt/suite "), QString("/opt/suite/"));
        // A trailing backslash already counts as a separator, so no slash is added after it.
        QCOMPARE(Bar::ConBarraFinal("C:\\Suite\\"), QString("C:\\Suite\\"));
        // A blank folder stays empty; adding a separator would turn it into the root path.
        QCOMPARE(Bar::ConBarraFinal("  "), QString());
    }
};
TV_TEST(TestModUtilLumBar)
#include "tst_modutillumbar.moc"
