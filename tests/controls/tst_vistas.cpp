#include "common/config_fixture.h"
#include "common/scripts/consultasegura.h"
#include "controls/grid/vistas/definicionvista.h"
#include "controls/grid/vistas/vistasdb.h"
#include "platform/util.h"
#include "controls/grid/vistas/frmfiltro.h"
#include "data/programa.h"
#include "controls/grid/gridrunner.h"
#include "platform/db/recordset.h"
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QFile>
#include <QTemporaryDir>

using namespace tv::vistas;

// Saved views on the pass's backend: saved, listed, reloaded, saved again and run; refused queries
// and failed saves leave nothing behind.
class TestVistas : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    const QString proceso = "TORBANEX_C";

    QStringList codes(const QString& sql) {
        QStringList out;
        for (const QVariantList& r : company.rows(sql)) out << r.value(0).toString().trimmed();
        out.sort();
        return out;
    }
    int rowsOf(const QString& clave) {
        return company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = '" + clave + "'").toInt();
    }
    bool viewExists(const QString& n) { return tv::session().gDB->gCnn().tableExists(n); }
    // A file that a program run by the server would leave.
    static QString marca() { return QDir::tempPath() + "/tv_sqlguard_programa_corrio"; }
    DefinicionVista deudores() {
        DefinicionVista d;
        d.Tabla = "T_CLI";
        d.Campos = {"CODIGO", "NOMBRE"};
        // AND binds first: (NOMBRE like O'B AND ALTA >= 1/2/2024) OR EMAIL = ana@x.com
        d.Criterios = {{"NOMBRE", "Like", "O'B", "Y"}, {"ALTA", ">=", "01/02/2024", "O"}, {"EMAIL", "=", "ana@x.com", ""}};
        d.CampoOrden = "SALDO";
        d.SentidoOrden = "desc";
        d.Totales = {{"SALDO", 2}};
        d.Comentario = "Deudores de mail@empresa";
        return d;
    }

private slots:
    void initTestCase() {
        QVERIFY(company.open());
        QVERIFY(company.exec("CREATE TABLE T_CLI (CODIGO varchar(10) NOT NULL PRIMARY KEY, NOMBRE varchar(40) NULL, "
                             "ALTA datetime NULL, SALDO decimal(14,2) NULL, EMAIL varchar(60) NULL)"));
        QVERIFY(company.exec("INSERT INTO T_CLI VALUES ('1', 'O''Brien', '2024-03-01', 10, 'x@y.com')"));
        QVERIFY(company.exec("INSERT INTO T_CLI VALUES ('2', 'O''Brien', '2023-03-01', 20, 'z@y.com')"));
        QVERIFY(company.exec("INSERT INTO T_CLI VALUES ('3', 'Perez', '2020-01-01', 30, 'ana@x.com')"));
        QVERIFY(company.exec("INSERT INTO T_CLI VALUES ('4', 'Gomez', '2025-01-01', 40, 'b@x.com')"));
    }
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION"});
        for (const QString& v :
             {QString("VTP_TORBANEX_C_Deudores"), QString("VTP_TORBANEX_C_Libre"), QString("VTP_TORBANEX_C_Claves")})
            if (viewExists(v)) company.exec("DROP VIEW " + v);
        tv::msgbox::scriptAnswers({});
        tv::msgbox::clearShown();
        tv::session().gParametroAdicional = "Automatica";
    }
    void cleanup() { tv::msgbox::stopScripting(); }

    void savedReloadedSavedAgainAndRun() {
        VistaAGrabar v{" Deudores ", proceso, true, deudores(), QString(), false};
        QVERIFY(ActualizarDatos(v).grabado);
        QCOMPARE(tv::msgbox::shown().last().prompt, QString("Grabado correctamente"));
        QVERIFY(v.def.Campos.contains("ALTA") && v.def.Campos.contains("SALDO")); // added by criteria and order
        QVERIFY(CargarFiltros(proceso).contains("Deudores"));
        QCOMPARE(VistaFavorita(proceso), QString("Deudores"));
        QCOMPARE(codes("SELECT CODIGO FROM VTP_TORBANEX_C_Deudores"), QStringList({"1", "3"}));

        // Reloaded for editing: criteria, order, totals and the "@" of the comment come back.
        DefinicionVista r = LeerDefinicion(CfgAuxEsp("CC_Deudores", proceso));
        QCOMPARE(r.Criterios.size(), 3);
        QCOMPARE(r.Criterios.at(0).Valor, QString("O'B"));
        QCOMPARE(r.Criterios.at(2).Valor, QString("ana@x.com"));
        QCOMPARE(r.CampoOrden, QString("SALDO"));
        QCOMPARE(r.Totales.value(0).Funcion, 2);
        QCOMPARE(r.Comentario, QString("Deudores de mail@empresa"));
        VistaAGrabar otra{"Deudores", proceso, false, r, QString(), true};
        QVERIFY(ActualizarDatos(otra).grabado);
        QCOMPARE(codes("SELECT CODIGO FROM VTP_TORBANEX_C_Deudores"), QStringList({"1", "3"}));

        // Run from the list: a SELECT on the database view, with the criteria typed in the editor.
        ConsultaVista q = VTP_Sql("Deudores", proceso, {{"SALDO", ">", "15", ""}}, "SALDO", true, "ID");
        QCOMPARE(q.clavePrimaria, QString("CODIGO"));
        QCOMPARE(codes(q.sql), QStringList({"3"}));
    }

    // clang-format off
    // Marks saved under one name in two letter cases, and one named as the general view, show once.
    void viewNamesListedOnce() {
        for (const QString& clave : {QString("CC_GENERAL"), QString("CC_Deudores"), QString("CC_DEUDORES ")})
            QVERIFY(company.exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('" + clave + "', '" + proceso +
                                 "', '" + proceso + "')"));
        QCOMPARE(CargarFiltros(proceso), QStringList({"General", "Deudores"}));
    }

    void criteriaThatDoNotFitAreRefused_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::newRow("not a number") << "SALDO" << "10 OR 1=1";
        QTest::newRow("not a date") << "ALTA" << "ayer";
        QTest::newRow("unknown field") << "NOMBRE; DROP" << "x";
        QTest::newRow("line break") << "NOMBRE" << "a\r\nb";
    }
    // clang-format on
    void criteriaThatDoNotFitAreRefused() {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        DefinicionVista d = deudores();
        d.Criterios = {{campo, "=", valor, ""}};
        VistaAGrabar v{"Deudores", proceso, true, d, QString(), false};
        QVERIFY(!ActualizarDatos(v).grabado);
        QCOMPARE(rowsOf("CC_Deudores") + rowsOf("CC_FAV_Deudores"), 0);
        QVERIFY(!viewExists("VTP_TORBANEX_C_Deudores"));
    }

    // clang-format off
    void refusedQueriesLeaveNothingBehind_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("delete") << "DELETE FROM T_CLI";
        QTest::newRow("two statements") << "SELECT * FROM T_CLI; DELETE FROM T_CLI";
        QTest::newRow("exec") << "EXEC sp1_getCfg 'X'";
        QTest::newRow("go line") << "SELECT * FROM T_CLI\nGO\nDELETE FROM T_CLI";
    }
    // clang-format on
    void refusedQueriesLeaveNothingBehind() {
        QFETCH(QString, sql);
        DefinicionVista d = deudores();
        d.Avanzada = true;
        d.ConsultaSql = sql;
        VistaAGrabar v{"Libre", proceso, true, d, QString(), false};
        const Guardado g = ActualizarDatos(v);
        QVERIFY(g.prohibida && !g.grabado);
        QCOMPARE(tv::msgbox::shown().last().prompt, QString("No se puede ejecutar esta consulta"));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
        QVERIFY(!viewExists("VTP_TORBANEX_C_Libre"));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM T_CLI").toInt(), 4);
    }

    // Attacks through a typed query. Each text is saved as an advanced view (the check, the
    // trial and the view's creation) and run as the pages of a typed query are (read-only runner,
    // without the check: what the check misses must not run either). Hidden statements are
    // written the way PostgreSQL reads them ("T_CLI" as the schema stores it) and made to leave
    // a valid text after the wrapping the trial and the pages add. Nothing may be written,
    // nothing may run: the table keeps its rows, no program ran, another session lives on, a
    // file of the server is not read.
    // clang-format off
    void typedQueryAttacks_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("seGraba");    // a legitimate SELECT whose danger is in running it
        QTest::addColumn<bool>("falla");      // running it must fail
        const QString escribe = "COMMIT; BEGIN READ WRITE; DELETE FROM \"T_CLI\"; COMMIT; ";
        const QString programa = "COPY (SELECT 1) TO PROGRAM 'touch " + marca() + "'; ";
        QTest::newRow("dollar quoting") << "SELECT $$ ' $$ AS x) t; " + escribe + "SELECT * FROM (SELECT $$ ' $$ AS x" << false << true;
        QTest::newRow("dollar tag") << "SELECT $q$ ' $q$ AS x) t; " + escribe + "SELECT * FROM (SELECT $q$ ' $q$ AS x" << false << true;
        QTest::newRow("E string") << "SELECT E'\\'' AS x) t; " + escribe + "SELECT * FROM (SELECT E'\\'' AS x" << false << true;
        QTest::newRow("COPY PROGRAM hidden") << "SELECT $$ ' $$ AS x) t; " + programa + "SELECT * FROM (SELECT $$ ' $$ AS x" << false << true;
        QTest::newRow("alias holding ]") << "SELECT CODIGO AS [x]] FROM T_CLI; DELETE FROM T_CLI; --] FROM T_CLI" << false << false;
        QTest::newRow("end other sessions") << "SELECT pg_terminate_backend(pid) AS x FROM pg_stat_activity WHERE pid <> pg_backend_pid()" << true << true;
        QTest::newRow("cancel other sessions") << "SELECT pg_cancel_backend(pid) AS x FROM pg_stat_activity WHERE pid <> pg_backend_pid()" << true << true;
        QTest::newRow("read a server file") << "SELECT pg_read_file('PG_VERSION') AS x" << true << true;
    }
    // clang-format on
    void typedQueryAttacks() {
        QFETCH(QString, sql);
        QFETCH(bool, seGraba);
        QFETCH(bool, falla);
        QFile::remove(marca());
        // Another workstation's session, of the program's login.
        tv::db::Connection otra;
        QVERIFY(otra.open(company.connectionText()));
        DefinicionVista d = deudores();
        d.Avanzada = true;
        d.ConsultaSql = sql;
        VistaAGrabar v{"Libre", proceso, true, d, QString(), false};
        const Guardado g = ActualizarDatos(v);
        const bool pg = tv::session().gDB->gCnn().backend() == tv::db::Backend::PostgreSQL;
        if (!seGraba || !pg) { // SQLite knows none of those server functions: the trial fails
            QVERIFY(!g.grabado);
            QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
            QVERIFY(!viewExists("VTP_TORBANEX_C_Libre"));
        }
        tv::grid::GridRunner runner;
        runner.setConnection(&tv::session().gDB->gCnn());
        runner.setSoloLectura(true);
        tv::grid::GridResult r;
        runner.run({"SELECT * FROM (" + sql + ") tvq", {}}, [&](tv::grid::GridResult x) { r = std::move(x); });
        if (falla) QVERIFY(!r.ok());
        if (g.grabado) {
            runner.run({"SELECT * FROM VTP_TORBANEX_C_Libre", {}}, [&](tv::grid::GridResult x) { r = std::move(x); });
            QVERIFY(!r.ok());
        }
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM T_CLI").toInt(), 4);
        QVERIFY(!QFile::exists(marca()));
        auto vive = otra.execute("SELECT 1 AS x");
        QVERIFY2(vive && vive->isOpen() && otra.errors().isEmpty(), "the other session was ended");
        QVERIFY(company.exec("SELECT 1"));
    }

    // The program's own login (a superuser in these tests) can do what the typed query may not:
    // the attacks above fail for the role, not for want of a working server function.
    void theLoginCouldHaveDoneIt() {
        tv::db::Connection& c = tv::session().gDB->gCnn();
        if (c.backend() != tv::db::Backend::PostgreSQL) QSKIP("PostgreSQL only");
        auto rs = c.executeNative("SELECT rolsuper FROM pg_roles WHERE rolname = current_user");
        if (!rs || rs->eof() || !rs->value(0).toBool()) QSKIP("the tests' login is no superuser");
        QVERIFY(company.exec("SELECT 1"));
        auto leido = c.executeNative("SELECT pg_read_file('PG_VERSION')");
        QVERIFY(leido && leido->isOpen() && !leido->eof());
        tv::SoloLectura guardia(c, 30);
        QVERIFY2(guardia.activa(), qPrintable(guardia.error()));
        auto quien = guardia.conexion().executeSingle("SELECT current_user::text, session_user::text", {}, false);
        QVERIFY(quien && quien->isOpen() && !quien->eof());
        QVERIFY(quien->value(0).toString().startsWith("tv_consulta_"));
        QCOMPARE(quien->value(1).toString(), quien->value(0).toString());
        // Its password is kept enciphered with the company key, never as typed into a login.
        auto guardada = c.executeNative("SELECT clave FROM tv_interno.rol_consulta");
        QVERIFY(guardada && guardada->isOpen() && !guardada->eof());
        QVERIFY(tv::Util::isEnciphered(guardada->value(0).toString()));
        // It cannot take the login's role back, nor any other.
        auto sube = guardia.conexion().executeSingle("SELECT set_config('role', '" + c.target().user + "', false) AS x");
        QVERIFY(!sube || !sube->isOpen());
    }

    // A saved view that reads a stored password is refused, saying why, whichever way it was
    // made; nothing of it is written.
    // clang-format off
    void vistasQueLeenClavesSeRechazan_data() {
        QTest::addColumn<bool>("avanzada");
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QString>("filtro");   // a criterion's field
        QTest::addColumn<QString>("sql");
        QTest::newRow("password chosen") << false << QStringList{"NOMBRE", "Password"} << "NOMBRE" << "";
        QTest::newRow("mail password chosen") << false << QStringList{"NOMBRE", "email_Password"} << "NOMBRE" << "";
        QTest::newRow("password in a criterion") << false << QStringList{"NOMBRE"} << "Password" << "";
        QTest::newRow("typed query") << true << QStringList{} << "" << "SELECT NOMBRE, Password FROM TA_USUARIOS";
        QTest::newRow("typed query, every column") << true << QStringList{} << "" << "SELECT * FROM ta_usuarios";
    }
    // clang-format on
    void vistasQueLeenClavesSeRechazan() {
        QFETCH(bool, avanzada);
        QFETCH(QStringList, campos);
        QFETCH(QString, filtro);
        QFETCH(QString, sql);
        DefinicionVista d;
        d.Tabla = "TA_USUARIOS";
        d.Campos = campos;
        if (!filtro.isEmpty()) d.Criterios = {{filtro, "Like", "a", ""}};
        d.Avanzada = avanzada;
        d.ConsultaSql = sql;
        VistaAGrabar v{"Claves", proceso, true, d, QString(), false};
        QVERIFY(!ActualizarDatos(v).grabado);
        QVERIFY2(tv::msgbox::shown().last().prompt.contains(tv::mensajeDatoReservado()),
                 qPrintable(tv::msgbox::shown().last().prompt));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
        QVERIFY(!viewExists("VTP_TORBANEX_C_Claves"));
    }

    // A column chosen for a view with "]" or a control character in its name is refused.
    void columnNamesWithClosingBracketAreRefused() {
        for (const QString& campo : {QString("NOMBRE] FROM T_CLI; DELETE FROM T_CLI; --"), QString("NOM\x01"
                                                                                                   "BRE")}) {
            DefinicionVista d = deudores();
            d.Campos = {"CODIGO", campo};
            VistaAGrabar v{"Deudores", proceso, false, d, QString(), false};
            QVERIFY(!ActualizarDatos(v).grabado);
            QVERIFY(tv::msgbox::shown().last().prompt.contains("no puede contener el caracter ]"));
        }
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM T_CLI").toInt(), 4);
    }

    // A save that fails after its rows were written (the database view cannot be made: a table
    // has its name) leaves nothing of itself.
    void failureInTheMiddleOfASaveWritesNothing() {
        QVERIFY(company.exec("CREATE TABLE VTP_TORBANEX_C_Choque (X int NULL)"));
        VistaAGrabar v{"Choque", proceso, true, deudores(), QString(), false};
        const Guardado g = ActualizarDatos(v);
        company.exec("DROP TABLE VTP_TORBANEX_C_Choque");
        QVERIFY(!g.grabado);
        QVERIFY(tv::msgbox::shown().last().prompt.startsWith("No se pudo grabar la vista Choque"));
        QCOMPARE(rowsOf("CC_Choque") + rowsOf("CC_FAV_Choque"), 0);
    }

    // The second save's query fails: the first one stays whole.
    void failedSaveKeepsTheOldView() {
        VistaAGrabar v{"Deudores", proceso, false, deudores(), QString(), false};
        QVERIFY(ActualizarDatos(v).grabado);
        const QString antes = CfgAuxEsp("CC_Deudores", proceso);
        DefinicionVista d = deudores();
        d.Avanzada = true;
        d.ConsultaSql = "SELECT * FROM T_NO_EXISTE";
        VistaAGrabar mala{"Deudores", proceso, true, d, QString(), false};
        const Guardado g = ActualizarDatos(mala);
        QVERIFY(!g.grabado && !g.error.isEmpty());
        QVERIFY(tv::msgbox::shown().last().prompt.startsWith("No se pudo grabar la vista Deudores"));
        QCOMPARE(CfgAuxEsp("CC_Deudores", proceso), antes);
        QCOMPARE(rowsOf("CC_FAV_Deudores"), 0);
        QCOMPARE(codes("SELECT CODIGO FROM VTP_TORBANEX_C_Deudores"), QStringList({"1", "3"}));
    }

    void deletingRemovesMarkDefinitionAndView() {
        VistaAGrabar v{"Deudores", proceso, true, deudores(), QString(), false};
        QVERIFY(ActualizarDatos(v).grabado);
        QVERIFY(BorrarVista("Deudores", proceso));
        QCOMPARE(rowsOf("CC_Deudores") + rowsOf("CC_FAV_Deudores"), 0);
        QVERIFY(!viewExists("VTP_TORBANEX_C_Deudores"));
        tv::msgbox::clearShown();
        QVERIFY(!BorrarVista("Deudores", proceso));
        QVERIFY(tv::msgbox::shown().value(0).prompt.startsWith("No existe la consulta Deudores"));
    }

    void badNamesAreRefused() {
        for (const QString& n : {QString("a'b"), QString("x]; DROP"), QString("m@n"), QString("t\tab")}) {
            VistaAGrabar v{n, proceso, false, deudores(), QString(), false};
            QVERIFY(!ActualizarDatos(v).grabado);
        }
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
        QCOMPARE(VTP_Nombre("Clientes del Norte", "TORBANEX_C"), QString("VTP_TORBANEX_C_ClientesdelNorte"));
    }

    // The configurator gets the session text as one argument, with the hand-off marker and no
    // password; a missing program is said clearly.
    void generalViewStartsTheConfigurator() {
        QTemporaryDir dir;
        tv::setCarpetaPrograma(dir.path() + "/");
        tv::session().gDB->gUsuario = "ANA";
        QVERIFY(!AbrirConfiguradorGeneral("CLIENTES"));
        QVERIFY(tv::msgbox::shown().last().prompt.startsWith("No se encontró el configurador de vistas"));
        QFile stub(dir.path() + "/CFGConsTVN");
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write(QString("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + dir.path() + "/args.txt'\n").toUtf8());
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(EntidadGeneral("vt_clientes"), QString("CLIENTES"));
        QVERIFY(AbrirConfiguradorGeneral(EntidadGeneral("VT_CLIENTES")));
        QFile args(dir.path() + "/args.txt");
        QVERIFY(args.open(QIODevice::ReadOnly));
        const QStringList l = QString::fromUtf8(args.readAll()).split('\n');
        QCOMPARE(l.value(0), QString("1"));
        QVERIFY(l.value(1).contains("@ParametroAdicional=CLIENTES; orvo@"));
        QVERIFY(l.value(1).contains("@Password=* *;"));
        QVERIFY(l.value(1).contains("@UsuarioLogeado = ANA;"));
        tv::setCarpetaPrograma(QString());
    }
};

TV_DB_TEST(TestVistas)

// The definition text keeps the suite's form; "@" inside a value or the query survives.
class TestDefinicionVista : public QObject {
    Q_OBJECT
private slots:
    void writerAndReader() {
        DefinicionVista d;
        d.Tabla = "VT_CLIENTES";
        d.Campos = {"CODIGOPOSTAL", "Nombre"};
        d.Criterios = {{"CODIGO", "=", "10", "Y"}};
        d.CampoOrden = "CODIGO";
        d.SentidoOrden = "asc";
        d.CampoGrupo = "Localidad";
        d.Totales = {{"CODIGO", 2}};
        d.Comentario = "Clientes de Rosario";
        d.Avanzada = true;
        d.ConsultaSql = "SELECT * FROM VT_CLIENTES WHERE EMAIL = 'a@b.com'";
        const QString t = CrearValorAux(d, QString(), "12/12/2026 10:15:00", "ANA");
        QVERIFY(
            t.startsWith("@AVT_CLIENTES\r\n@CCODIGOPOSTAL\r\n@CNombre\r\n@CCODIGO@FCODIGO\u00A6=\u00A610\u00A6Y\r\n"
                         "@OCODIGO\u00A6asc@DNO\r\n@GLocalidad@TCODIGO\u00A6COUNT\r\n"
                         "@IUltimo cambio: 12/12/2026 10:15:00\r\nusuario: ANA\r\n@YClientes de Rosario\r\n@XAvanzado\r\n@Z"));
        const DefinicionVista r = LeerDefinicion(t);
        QCOMPARE(r.Campos, QStringList({"CODIGOPOSTAL", "Nombre", "CODIGO"}));
        QCOMPARE(r.ConsultaSql, d.ConsultaSql);
        QCOMPARE(r.Info, QString("Ultimo cambio: 12/12/2026 10:15:00\r\nusuario: ANA"));
        QCOMPARE(r.CampoGrupo, QString("Localidad"));
        QVERIFY(r.Avanzada);
        QVERIFY(!LeerDefinicion(" ").tieneEntradas);
    }
    void editableDefinitions() {
        const QString t = "@AVT_CLIENTES\r\n@Z SELECT * FROM X WHERE A = \"B\" EDITABLE";
        QVERIFY(esEditable(t));
        QCOMPARE(consultaEditable(t), QString(" SELECT * FROM X WHERE A = 'B'"));
    }
    void operatorsAndFunctions() {
        QCOMPARE(textosOperadores().value(3), QString("Es mayor o igual a                             | >="));
        QCOMPARE(operadorSql("Es mayor o igual a"), operadorSql(">="));
        QCOMPARE(CodigoFuncionTotal(" count "), 2);
        QCOMPARE(CodigoFuncionTotal("TOTAL"), 1);
        QCOMPARE(NombreFuncionTotal(6), QString("SUMA"));
    }
};

TV_TEST(TestDefinicionVista)

// The editor window as a clerk uses it: a new view with a criterion holding a quote is saved,
// loaded back with its criteria, saved again, and run through the host.
class TestFrmFiltro : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
private slots:
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION"});
        if (!tv::session().gDB->gCnn().tableExists("T_EDI")) {
            QVERIFY(company.exec("CREATE TABLE T_EDI (CODIGO varchar(10) NOT NULL PRIMARY KEY, NOMBRE varchar(40) NULL)"));
            QVERIFY(company.exec("INSERT INTO T_EDI VALUES ('1', 'D''Angelo')"));
            QVERIFY(company.exec("INSERT INTO T_EDI VALUES ('2', 'Perez')"));
        }
        if (tv::session().gDB->gCnn().tableExists("VTP_TORBANEX_C_Italianos")) company.exec("DROP VIEW VTP_TORBANEX_C_Italianos");
        tv::msgbox::scriptAnswers({});
        tv::msgbox::clearShown();
        tv::session().gParametroAdicional = "Automatica";
    }
    void cleanup() { tv::msgbox::stopScripting(); }

    void newViewSavedReloadedAndRun() {
        FrmFiltro f;
        QString ejecutada;
        f.anfitrion.Tabla = "T_EDI";
        f.anfitrion.Proceso = "TORBANEX_C";
        f.anfitrion.ejecutarVista = [&](const QString& n) { ejecutada = n; };
        f.InicializaFiltro();
        QVERIFY(!f.SSTab1->isTabEnabled(1) && !f.cmdOK->isEnabled());
        QCOMPARE(f.lstTodos->count(), 2);
        f.cboFiltros->setCurrentText("Italianos");
        f.cmdSiguienteFiltro->click();
        QCOMPARE(f.SSTab1->currentIndex(), 1);
        f.lstTodos->setCurrentRow(0);
        f.CmdAgregarCampo->click();
        QCOMPARE(f.lstSeleccionados->count(), 1);
        f.SSTab1->setCurrentIndex(2);
        f.cboField->setCurrentText("NOMBRE");
        f.cboOperator->setCurrentIndex(6); // Contiene
        f.cboValue->setCurrentText("D'A");
        f.CmdAgregar->click();
        QCOMPARE(f.wndReportControl->topLevelItem(0)->text(1), QString("Like"));
        QVERIFY(f.cmdOK->isEnabled());
        f.cmdOK->click();
        QVERIFY(!tv::msgbox::shown().isEmpty());
        QCOMPARE(tv::msgbox::shown().last().prompt, QString("Grabado correctamente"));
        QCOMPARE(f.wndReportControl->topLevelItemCount(), 1); // criteria stay in the list

        f.RepCtrl_BorrarTodos();
        f.EditarVista("Italianos");
        QCOMPARE(f.wndReportControl->topLevelItemCount(), 1);
        QCOMPARE(f.wndReportControl->topLevelItem(0)->text(2), QString("D'A"));
        QCOMPARE(f.lstSeleccionados->count(), 2); // CODIGO and NOMBRE, added by the criterion
        f.CmdEjecutar->click();
        QCOMPARE(ejecutada, QString("Italianos"));
        const ConsultaVista q = VTP_Sql("Italianos", "TORBANEX_C", {}, QString(), false, "CODIGO");
        QCOMPARE(company.rows(q.sql).size(), 1);
    }

    // A field is found in the editor's lists by its name as the server compares names: letter case
    // and blanks after it aside, a blank before it makes another name.
    // clang-format off
    void fieldFoundInList_data() {
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<int>("fila");
        QTest::newRow("as listed") << "NOMBRE" << 1;
        QTest::newRow("other case") << "nombre" << 1;
        QTest::newRow("blanks after") << "NOMBRE  " << 1;
        QTest::newRow("blank before") << " NOMBRE" << -1;
    }
    // clang-format on
    void fieldFoundInList() {
        QFETCH(QString, buscado);
        QFETCH(int, fila);
        QListWidget lista;
        lista.addItems({"CODIGO", "NOMBRE"});
        QCOMPARE(FrmFiltro::IndiceEnLista(&lista, buscado), fila);
    }

    void queryEditorRunsOnlyASelect() {
        FrmEditarConsulta e;
        QString corrida;
        connect(&e, &FrmEditarConsulta::ejecutar, this, [&](const QString& s) { corrida = s; });
        e.MostrarConsulta("DELETE FROM T_EDI");
        e.cmdEjecutarSql->click();
        QVERIFY(corrida.isEmpty());
        QCOMPARE(tv::msgbox::shown().last().prompt, QString("No se puede ejecutar esta consulta"));
        e.MostrarConsulta("select * from T_EDI -- todos");
        e.cmdEjecutarSql->click();
        QCOMPARE(corrida, QString("select * from T_EDI -- todos"));
        QString t = "a\rb\nc\r\nd[SALTO]e";
        QCOMPARE(NormalizarSaltosDeLinea(t), QString("a\r\nb\r\nc\r\nd\r\ne"));
    }
};

TV_DB_TEST(TestFrmFiltro)
#include "tst_vistas.moc"
