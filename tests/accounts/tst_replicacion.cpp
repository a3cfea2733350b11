// Replication of a saved row to the points of sale and the group's database: the rules that pick
// targets and key columns as tables of cases, and whole calls against real target databases the
// test makes (two points of sale and a group), checked on the rows each target ends up with.
#include "accounts/card/frmmaclientes.h"
#include "accounts/propagation/gruposemp.h"
#include "accounts/propagation/propagacioncuentas.h"
#include "common/business/cuit.h"
#include "common/config_fixture.h"
#include "data/db_dll.h"
#include "data/schema.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "common/windows/dll_display.h"
#include "support/negarescrituras.h"
#include "support/testdb.h"
#include "support/tvtest.h"
#include "cliente_nuevo.h"
#include "filas_bd.h"
#include "ui/fields/dll_texto.h"
#include "support/ficha_fixture.h"
#include "al_ver_el_cartel.h"
#include "common/windows/esperabanner.h"

using namespace tv;

// ---- the rules ------------------------------------------------------------------------------

class TstReglasReplicacion : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

private slots:
    // Every rule case starts from an empty settings table, so a setting a case does not list is
    // missing, not left over from the case before.
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION"});
    }

    // clang-format off
    void camposClave_data() {
        QTest::addColumn<QString>("tabla");
        // Unused places stay as empty strings, so one key gives its name and seven commas, and two
        // keys give six commas at the end.
        QTest::addColumn<QString>("claves");   // the eight joined by ","
        QTest::newRow("marker removed") << "@ADMIN_MA_CUENTAS" << "codigo,,,,,,,";
        // The marker is cut whatever its letter case, and what remains gets the same key as the
        // upper-case spelling.
        QTest::newRow("marker in any case") << "@admin_MA_CUENTAS" << "codigo,,,,,,,";
        QTest::newRow("other account table") << "MA_CUENTASADIC" << "CODIGO,,,,,,,";
        QTest::newRow("account branches") << "MA_CUENTASSUC" << "CODIGO,SUCURSAL,,,,,,";
        QTest::newRow("account users") << "ma_cuentas_usuarios" << "GrupoUser,Cuenta,,,,,,";
        QTest::newRow("pin keys") << "MA_CLAVEPIN" << "CUENTA,MOTIVO,FECHASOLICITUD,,,,,";
        // MA_CONTACTOS also begins with MA_CON, whose rule gives id as for MA_CONCEPTOS below. Its
        // full name must be looked at first, or its key would come out as id.
        QTest::newRow("contacts: explicit before the MA_CON rule") << "MA_CONTACTOS" << "IDCONTACTO,,,,,,,";
        QTest::newRow("contact links") << "MA_CONTACTOS_CUENTAS" << "IDCONTACTO,CUENTA,,,,,,";
        QTest::newRow("other MA_CON name") << "MA_CONCEPTOS" << "id,,,,,,,";
        QTest::newRow("code table") << "TA_MONEDAS" << "CODIGO,,,,,,,";
        QTest::newRow("settings") << "TA_CONFIGURACION" << "Clave,,,,,,,";
        // The key is ID plus the table's name without its prefix and final s: V_TA_Bancos gives
        // Bancos, then IDBanco. The letters are the caller's, so V_TA_BANCOS gives IDBANCO; code
        // comparing these names must ignore case.
        QTest::newRow("ID-built keeps caller case") << "V_TA_Bancos" << "IDBanco,,,,,,,";
        QTest::newRow("ID-built in upper case") << "V_TA_BANCOS" << "IDBANCO,,,,,,,";
        // Cutting the final s would give IDCaja here and IDArea for the next table. Both are
        // exceptions that keep the whole name.
        QTest::newRow("cash boxes keep their s") << "V_TA_Cajas" << "IDCajas,,,,,,,";
        QTest::newRow("areas keep their s") << "P_TA_Areas" << "IDAreas,,,,,,,";
        // The prefix P_MA_ takes five characters, so the name starts at the sixth: Empresas, which
        // loses its s and gives IDEmpresa.
        QTest::newRow("personnel from the sixth character") << "P_MA_Empresas" << "IDEmpresa,,,,,,,";
        QTest::newRow("article type") << "TA_TipoArticulo" << "IDTIPO,,,,,,,";
        QTest::newRow("purchase-sale terms") << "V_TA_CPRA_VTA" << "IDCOND_CPRA_VTA,,,,,,,";
        // Same TA_ prefix as TA_MONEDAS, other result: this table gets the built name and that one
        // CODIGO. The prefix alone does not settle the key.
        QTest::newRow("code table ID-built") << "TA_Rubros" << "IDRubro,,,,,,,";
        // All eight places are taken, so the joined text has no commas at its end. A ninth key
        // column would not fit the fixed size.
        QTest::newRow("application fills eight") << "MV_APLICACION"
            << "CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,IDCOMPROBANTE_ORIGEN,IDCOMPROBANTE_PRINT";
        // The column name holds a space, so it travels with its brackets and can be put into SQL
        // as it is. Without them the two words would be read as separate names.
        QTest::newRow("entry key with a blank keeps its brackets") << "MV_ASIENTOS"
            << "CUENTA,SECUENCIA,TC,SUCURSAL,NUMERO,LETRA,[NUMERO ASIENTO],MES_OPERATIVO";
        QTest::newRow("unlisted MA_VEN name") << "MA_VENDEDORES_ZONA" << "Codigo,Razon_Social,,,,,,";
        QTest::newRow("MA_CLI") << "MA_CLIENTES" << "Codigo,Codigo_sucursal,,,,,,";
        QTest::newRow("other MA_ name") << "MA_OTRA" << "Codigo,,,,,,,";
        QTest::newRow("cash group") << "MA_CASH-GRUPO" << "CODIGO_CASH,,,,,,,";
        // The bracket is part of the name the rules see. A bracketed MA_CA name still finds its
        // keys, while [MA_OTRA] gets none although MA_OTRA gives Codigo.
        QTest::newRow("bracketed MA_CA") << "[MA_CAMPOS]" << "Codigo,nombre,,,,,,";
        QTest::newRow("bracketed other") << "[MA_OTRA]" << ",,,,,,,";
        QTest::newRow("MV_PRO") << "MV_PROYECTOS" << "ID,ASUNTO,,,,,,";
        QTest::newRow("other MV_ name has no key") << "MV_OTRA" << ",,,,,,,";
        // Written in lower case, the name still finds its own entry, with two named keys in place
        // of the single ID name built for other V_TA_ tables.
        QTest::newRow("explicit after the prefix rules") << "v_ta_input_ventas" << "IdMotivoVta,CondIva,,,,,,";
        QTest::newRow("voucher lines") << "V_MV_CPTE" << "TC,IDCOMPROBANTE,IDCOMPLEMENTO,,,,,";
        // Four named keys replace the CODIGO or built ID that other TA_ tables get, again with the
        // name in lower case.
        QTest::newRow("TA_ exception") << "ta_config_form" << "Formulario,Usuario,TipoObjeto,Nombre,,,,";
        // A table no rule knows gives eight empty strings, not an empty list, so a caller may read
        // any of the eight places without checking the size first.
        QTest::newRow("matches nothing") << "XX_NADA" << ",,,,,,,";
    }
    // clang-format on
    void camposClave() {
        QFETCH(QString, tabla);
        QFETCH(QString, claves);
        const QStringList k = ModGruposEmp::CamposClaveTabla(tabla);
        QCOMPARE(k.size(), 8);
        QCOMPARE(k.join(','), claves);
    }

    // clang-format off
    void seReplica_data() {
        QTest::addColumn<QStringList>("ajustes");   // key=value, "GRP_Tablas" goes in VALORAUX
        // The mode goes into the session's gParametroAdicional; as the case names say, 1 stands
        // for customers and 2 for suppliers.
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<bool>("replica");
        const QString cuentas = "|MA_CUENTAS|";
        // Replication has to be switched on with a stored 0. A missing setting counts as disabled,
        // the same as the value 1 in the next case.
        QTest::newRow("switch missing") << QStringList{"GRP_Tablas=" + cuentas} << "1" << "MA_CUENTAS" << false;
        QTest::newRow("switch other than 0") << QStringList{"GRP_Deshabilitado=1", "GRP_Tablas=" + cuentas} << "1" << "MA_CUENTAS" << false;
        // With no list at all these two tables still go, here and in the next case, while
        // MA_CUENTAS needs to be named. An empty list is therefore not the same as replication
        // off.
        QTest::newRow("empty list: contact links go") << QStringList{"GRP_Deshabilitado=0"} << "1" << "ma_contactos_cuentas" << true;
        QTest::newRow("empty list: account services go") << QStringList{"GRP_Deshabilitado=0"} << "1" << "MA_CUENTAS_SERVICIOS" << true;
        QTest::newRow("empty list: accounts do not") << QStringList{"GRP_Deshabilitado=0"} << "1" << "MA_CUENTAS" << false;
        QTest::newRow("listed") << QStringList{"GRP_Deshabilitado=0", "GRP_Tablas=" + cuentas} << "1" << "ma_cuentas" << true;
        // The closing bar is part of the match: MA_CUENTASADIC is not found in |MA_CUENTAS|,
        // though its first ten letters are.
        QTest::newRow("listed name is not a prefix") << QStringList{"GRP_Deshabilitado=0", "GRP_Tablas=" + cuentas} << "1" << "MA_CUENTASADIC" << false;
        QTest::newRow("marker removed") << QStringList{"GRP_Deshabilitado=0", "GRP_Tablas=" + cuentas} << "1" << "@ADMIN_MA_CUENTAS" << true;
        // The first name is found without a bar before it, but the last one is not found without a
        // bar after it, as the next case shows. A list has to end with a bar for its last table to
        // count.
        QTest::newRow("list without first bar") << QStringList{"GRP_Deshabilitado=0", "GRP_Tablas=MA_CUENTAS|TA_MONEDAS|"} << "1" << "MA_CUENTAS" << true;
        QTest::newRow("list without last bar") << QStringList{"GRP_Deshabilitado=0", "GRP_Tablas=|MA_CUENTAS|TA_MONEDAS"} << "1" << "TA_MONEDAS" << false;
        // The list names only X, yet the voucher table goes: its passing does not depend on what
        // the list holds.
        QTest::newRow("voucher tables with any list") << QStringList{"GRP_Deshabilitado=0", "GRP_Tablas=|X|"} << "1" << "V_MV_CPTEINSUMOS" << true;
        // In 011 the only 0 is the first digit, so that digit is what stops customers. Suppliers
        // look at the third: 011 lets them in and 110 keeps them out, as the next two cases check.
        QTest::newRow("checks keep accounts out for customers") << QStringList{"GRP_Deshabilitado=0", "GRP_Tablas=" + cuentas, "GRP_CHECKS=011"} << "1" << "MA_CUENTAS" << false;
        QTest::newRow("checks let accounts in for suppliers") << QStringList{"GRP_Deshabilitado=0", "GRP_Tablas=" + cuentas, "GRP_CHECKS=011"} << "2" << "MA_CUENTAS" << true;
        QTest::newRow("checks 0 in position 3 for suppliers") << QStringList{"GRP_Deshabilitado=0", "GRP_Tablas=" + cuentas, "GRP_CHECKS=110"} << "2" << "MA_CUENTAS" << false;
        // All three digits are 0 and the currencies still go, because the digits are asked about
        // account tables only.
        QTest::newRow("checks only touch account tables") << QStringList{"GRP_Deshabilitado=0", "GRP_Tablas=|TA_MONEDAS|", "GRP_CHECKS=000"} << "1" << "TA_MONEDAS" << true;
    }
    // clang-format on
    void seReplica() {
        QFETCH(QStringList, ajustes);
        QFETCH(QString, modo);
        QFETCH(QString, tabla);
        QFETCH(bool, replica);
        for (const QString& a : ajustes) {
            // The cut is made at the first equals sign and the rest is kept whole, so a value may
            // hold further equals signs. GRP_Tablas=|X| gives the key GRP_Tablas and the value
            // |X|.
            const QString k = a.section('=', 0, 0), v = a.section('=', 1);
            if (k == "GRP_Tablas")
                company.exec(
                    QString(
                        "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES ('GRP_Tablas', 'DATOS', '', '%1')")
                        .arg(v));
            else company.cfg(k, v);
        }
        // TablaSeReplica receives only the table's name and takes the mode from the session, so
        // the mode has to be set before the call.
        session().gParametroAdicional = modo;
        QCOMPARE(ModGruposEmp::TablaSeReplica(tabla), replica);
    }

    // clang-format off
    void grupoPuntoVenta_data() {
        QTest::addColumn<QString>("tabla");
        // The enumeration is carried as an int, which the data table can store and QCOMPARE can
        // print without registering a type.
        QTest::addColumn<int>("destino");
        QTest::addColumn<QString>("marca");
        QTest::newRow("accounts") << "ma_cuentas" << int(ModGruposEmp::DestinoPuntoVenta::SegunMarca) << "OL_ExceptoCuentas";
        QTest::newRow("code table") << "TA_MONEDAS" << int(ModGruposEmp::DestinoPuntoVenta::SegunMarca) << "OL_ExceptoTablas";
        QTest::newRow("articles") << "S_TA_EQUIV" << int(ModGruposEmp::DestinoPuntoVenta::SegunMarca) << "OL_ExceptoArticulos";
        QTest::newRow("prices") << "V_MA_Precios_Borrador" << int(ModGruposEmp::DestinoPuntoVenta::SegunMarca) << "OL_ExceptoPrecios";
        // A target that is Siempre or Ninguno depends on no flag, so the flag's name is expected
        // empty. This case also checks that the marker is removed before the table is looked up.
        QTest::newRow("settings always") << "@ADMIN_TA_CONFIGURACION" << int(ModGruposEmp::DestinoPuntoVenta::Siempre) << "";
        QTest::newRow("contacts never") << "MA_CONTACTOS" << int(ModGruposEmp::DestinoPuntoVenta::Ninguno) << "";
    }
    // clang-format on
    void grupoPuntoVenta() {
        QFETCH(QString, tabla);
        QFETCH(int, destino);
        QFETCH(QString, marca);
        // It starts empty, so the cases without a flag pass if the call leaves it alone or empties
        // it.
        QString m;
        QCOMPARE(int(ModGruposEmp::GrupoPuntoVenta(tabla, &m)), destino);
        QCOMPARE(m, marca);
    }
};

// ---- whole calls --------------------------------------------------------------------------------

class TstReplicacion : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Two points of sale and the group's database, each with the suite's tables.
    std::unique_ptr<tvtest::TestDatabase> bases[3];
    // Declared after bases, and members are destroyed in reverse order, so each connection goes
    // before the database it is open on. cleanupTestCase keeps the same order.
    std::unique_ptr<db::Connection> cn[3];
    // A null array means the variable was not set, which differs from set but empty;
    // cleanupTestCase uses the difference to put things back exactly.
    QByteArray usuarioAntes;

    // Asked from the session at each use and not kept in a member, since init opens the company
    // again before every case.
    db::Connection& principal() { return session().gDB->gCnn(); }
    // The tables the direct calls read and write. init empties them on the main database and on
    // all three targets, so a case that uses another table at a target must see to its leftovers
    // itself.
    static QStringList tablas() { return {"MA_CUENTAS", "MA_CUENTASADIC", "TA_MONEDAS", "MA_CONTACTOS", "TA_CONFIGURACION"}; }

    // The real server and database names are known only while the tests run, so the SQL carries
    // SRV0 to SRV2 and DB0 to DB2 in their place. It is plain text replacement: a case's own data
    // must not contain those words.
    QString reemplazar(QString s) {
        for (int i = 0; i < 3; ++i)
            s.replace(QString("SRV%1").arg(i), bases[i]->server()).replace(QString("DB%1").arg(i), bases[i]->name());
        return s;
    }
    // The errors are cleared first so that the description reported belongs to this statement. On
    // failure QVERIFY2 leaves only this helper: the test is marked as failed, but its caller goes
    // on with the next step.
    void ejecutar(db::Connection& c, const QString& sql) {
        c.errors().clear();
        QVERIFY2(c.exec(sql), qPrintable(sql + ": " + (c.errors().isEmpty() ? QString() : c.errors().first().description)));
    }
    // A case's set-up: "M:" on the main database, "0:" "1:" on the points of sale, "2:" on the
    // group; "DENY table" there refuses writes to the table.
    void preparar_(const QStringList& preparar) {
        for (const QString& p : preparar) {
            // The prefix is one character and a colon, so the statement starts at position 2. For
            // "0:DENY TA_MONEDAS" that leaves "DENY TA_MONEDAS"; the table is what follows the
            // first five characters, and the digit 0 picks cn[0].
            const QString sql = reemplazar(p.mid(2));
            // M has to be tested first: toInt gives 0 for a letter, so the statement would
            // otherwise run on the first point of sale.
            if (p.startsWith("M:")) ejecutar(principal(), sql);
            else if (sql.startsWith("DENY ")) QVERIFY(tvtest::negarEscrituras(*cn[p.left(1).toInt()], sql.mid(5), true));
            else ejecutar(*cn[p.left(1).toInt()], sql);
        }
    }

    // What the card's save needs of the company, with the program's propagation installed.
    void prepararFicha() {
        company.clear({"TA_PAISES", "TA_ESTADOS", "MA_CUENTASOBS", "MA_CUENTAS_AUTOCPTES", "ma_Clientes", "ma_proveedores",
                       "TA_USUARIOS", "V_MV_CPTEACCIONES"});
        session().gUsuarioLogeado = "ADMIN";
        company.digitosPlan();
        // The codes the card tests save, such as 110301000050, begin with this heading.
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('   1', 'Argentina')");
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, IdPais) VALUES ('   1', 'Buenos Aires', '   1')");
        // The settings above were written behind the cache's back. Without this, values read
        // earlier in the process would still be used by the save.
        session().gCache->olvidarCfg();
        // The installation outlives the case, so the tests that call this helper end with
        // instalarPropagacionFicha(nullptr); otherwise later saves on a card would keep
        // replicating.
        instalarPropagacion();
    }

private slots:
    void initTestCase() {
        // Databases the test makes log in as the test server's user.
        usuarioAntes = qgetenv("TV_DB_USER");
        if (tvtest::backend() == db::Backend::PostgreSQL) qputenv("TV_DB_USER", tvtest::pgUser().toUtf8());
        // The three databases and their tables are made once for the class. Cases share them,
        // which is why init empties the tables and cleanup undoes changes to columns and rights.
        for (int i = 0; i < 3; ++i) {
            bases[i] = std::make_unique<tvtest::TestDatabase>();
            cn[i] = std::make_unique<db::Connection>();
            QVERIFY(cn[i]->open(bases[i]->connectionText()));
            QString error;
            QVERIFY2(db::ensureSuiteSchema(*cn[i], &error), qPrintable(error));
        }
    }
    void cleanupTestCase() {
        // The replication keeps its own connections to the targets between calls. They are dropped
        // before the databases are removed, since an open session can keep a database from being
        // deleted.
        ModGruposEmp::olvidar();
        for (int i = 0; i < 3; ++i) {
            cn[i].reset();
            bases[i].reset();
        }
        // An unset variable is removed again, not set to an empty text, so tests that run later in
        // the process find the environment as it was.
        if (usuarioAntes.isNull()) qunsetenv("TV_DB_USER");
        else qputenv("TV_DB_USER", usuarioAntes);
    }
    void init() {
        // Connections and column lists kept from the case before would hide what this one sets up:
        // a column list read before a case alters TA_MONEDAS would no longer match the table.
        ModGruposEmp::olvidar();
        QVERIFY(company.open());
        // AUX_ERR is emptied so the number of errors a case expects is its own, and the tables of
        // owed copies so that no earlier case's debt is paid during this one.
        company.clear(tablas() + QStringList{"V_TA_TPV", "AUX_ERR", "TV_COPIAS_TPV_PENDIENTES", "TV_TPV_PENDIENTES_PROPIOS"});
        for (int i = 0; i < 3; ++i)
            for (const QString& t : tablas()) ejecutar(*cn[i], "DELETE FROM " + t);
        // Codes 1 and 2 are cn[0] and cn[1]: the indexes used in this class are one below the
        // point's code. No OL_Excepto flag is given a value here, and both points take accounts
        // and currencies until a case raises one.
        ejecutar(principal(), reemplazar("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, Server, Dbname, Usuario) VALUES "
                                         "('   1', 'Uno', 'SRV0', 'DB0', 'DB0'), ('   2', 'Dos', 'SRV1', 'DB1', 'DB1')"));
        // TA_CONFIGURACION is left out of the list. The settings case relies on that: the row
        // still reaches both points of sale but not the group.
        company.exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES "
                     "('GRP_Tablas', 'DATOS', '', '|MA_CUENTAS|MA_CUENTASADIC|TA_MONEDAS|MA_CONTACTOS|')");
        company.cfg("GRP_Deshabilitado", "0");
        // The first digit lets the group receive new rows. Cases change it to 011 to check that a
        // missing row is then not inserted while a present one is still updated.
        company.cfg("GRP_Tipos", "111");
        // The group is the third target and has no row in V_TA_TPV: its address comes from these
        // settings, so deleting the points of sale does not take it away.
        company.cfg("GRP_Server", bases[2]->server());
        company.cfg("GRP_Base", bases[2]->name());
        company.cfg("GRP_User", "otro");
        session().gParametroAdicional = "1";
        msgbox::stopScripting();
        // Boxes are answered with their default button, so no case waits for a person. The script
        // of the case before is dropped first, and the list of boxes shown is emptied so that it
        // holds only this case's.
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
    }
    // Qt Test runs this after a failed case too, so what a case leaves half done is put right here
    // and not only in its last lines.
    void cleanup() {
        msgbox::stopScripting();
        // A case that installs the banner wait removes it in its last steps, which a failed check
        // skips.
        db::setWaitWatcher({});
        // A case that fails while it holds point 1 in a transaction would leave its locks there,
        // and the statements below and the next init would have to wait for them.
        if (cn[0]->transactionLevel() > 0) cn[0]->rollbackTrans();
        // Undo what a case changed in the targets' tables.
        for (int i = 0; i < 2; ++i) {
            cn[i]->errors().clear();
            // The result is not checked on purpose: where no case added EXTRA the statement fails,
            // and that is the usual state. The column is only ever added at the two points of
            // sale.
            cn[i]->exec("ALTER TABLE TA_MONEDAS DROP COLUMN EXTRA");
        }
        cn[0]->errors().clear();
        // If the column was dropped it comes back at the end of the table, so from then on point 1
        // has its columns in another order than the main database. Queries here therefore name
        // their columns instead of counting on their order.
        cn[0]->exec("ALTER TABLE TA_MONEDAS ADD DESCRIPCION varchar(50) NULL"); // where a case dropped it
        // The refusals are lifted for both tables at both points whatever the case did, so a case
        // that denies writes to another table must have it added here.
        for (int i = 0; i < 2; ++i)
            for (const char* t : {"TA_MONEDAS", "MA_CUENTASADIC"}) tvtest::negarEscrituras(*cn[i], t, false);
    }

    // clang-format off
    void llamada_data() {
        QTest::addColumn<QStringList>("preparar");   // "M:" main, "0:" "1:" points of sale, "2:" group
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<int>("operacion");
        // The key is given as an SQL literal with its quotes, 'C1' for a text and 7 for a number.
        // A bare C1 is one of the refused cases at the end.
        QTest::addColumn<QString>("valor1");
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<QList<int>>("respuestas");   // scripted answers to the boxes, in order
        QTest::addColumn<QString>("consulta");        // run on every target
        // The order is point 1, point 2, group. An empty text means no rows, not one empty row,
        // and since rows are split at commas no value written out here may contain one.
        QTest::addColumn<QStringList>("esperado");    // per target: "=" the main's rows, or the rows joined by ","
        QTest::addColumn<QStringList>("avisos");      // titles of the boxes shown
        QTest::addColumn<int>("erroresAux");          // AUX_ERR rows written

        const QString cta = "SELECT CODIGO, DESCRIPCION, Titulo FROM MA_CUENTAS ORDER BY CODIGO";
        const QString mon = "SELECT CODIGO, DESCRIPCION, Cotizacion FROM TA_MONEDAS ORDER BY CODIGO";
        const QString altaC1 = "M:INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('C1', 'Ana', 1)";
        // Four decimals and a thousands part, so a rate rounded or written with the wrong
        // separator on its way to a target would not compare equal.
        const QString altaUSD = "M:INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION, Cotizacion) VALUES ('USD', 'Dolar', 1234.5678)";
        const QList<int> nada;

        // The group has to be switched off as well, because it does not depend on V_TA_TPV. The
        // row stays in the main database, so the empty results show that nothing was copied.
        QTest::newRow("no point of sale, group off")
            << QStringList{altaC1, "M:DELETE FROM V_TA_TPV", "M:UPDATE TA_CONFIGURACION SET VALOR = '1' WHERE CLAVE = 'GRP_Deshabilitado'"}
            << "MA_CUENTAS" << 1 << "'C1'" << "" << nada << cta << QStringList{"", "", ""} << QStringList() << 0;
        QTest::newRow("an account reaches both points of sale and the group")
            << QStringList{altaC1} << "MA_CUENTAS" << 1 << "'C1'" << "" << nada << cta << QStringList{"=", "=", "="} << QStringList() << 0;
        // Operation 2 is asked for while no target has the row, and all end up with it. Operations
        // 1 and 2 both bring the target level with the main row, inserting or updating by what is
        // found there; 3 deletes.
        QTest::newRow("marker in the table name")
            << QStringList{altaC1} << "@ADMIN_MA_CUENTAS" << 2 << "'C1'" << "" << nada << cta << QStringList{"=", "=", "="} << QStringList() << 0;
        // The values are written out because "=" would compare with the main's row, and the group
        // is expected to have none.
        QTest::newRow("settings reach every point of sale whatever its flags, not the group")
            << QStringList{"M:INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('REPLICADA', 'DATOS', 'x')",
                           "M:UPDATE V_TA_TPV SET OL_ExceptoArticulos = 1, OL_ExceptoPrecios = 1, OL_ExceptoCuentas = 1, OL_ExceptoTablas = 1"}
            << "TA_CONFIGURACION" << 1 << "'REPLICADA'" << "" << nada
            << "SELECT CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'REPLICADA'" << QStringList{"REPLICADA|x", "REPLICADA|x", ""}
            << QStringList() << 0;
        QTest::newRow("contacts reach only the group")
            << QStringList{"M:INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido) VALUES (7, 'Luis')"}
            << "MA_CONTACTOS" << 1 << "7" << "" << nada << "SELECT idContacto, Nombre_y_Apellido FROM MA_CONTACTOS"
            << QStringList{"", "", "7|Luis"} << QStringList() << 0;
        // The flag is raised only at point 1. Point 2 still gets the row, and so does the group,
        // which these flags do not govern.
        QTest::newRow("accounts flag keeps accounts out")
            << QStringList{altaC1, "M:UPDATE V_TA_TPV SET OL_ExceptoCuentas = 1 WHERE CODIGO = '   1'"}
            << "MA_CUENTAS" << 1 << "'C1'" << "" << nada << cta << QStringList{"", "=", "="} << QStringList() << 0;
        QTest::newRow("accounts flag lets currencies through")
            << QStringList{altaUSD, "M:UPDATE V_TA_TPV SET OL_ExceptoCuentas = 1 WHERE CODIGO = '   1'"}
            << "TA_MONEDAS" << 1 << "'USD'" << "" << nada << mon << QStringList{"=", "=", "="} << QStringList() << 0;
        QTest::newRow("code tables flag keeps currencies out")
            << QStringList{altaUSD, "M:UPDATE V_TA_TPV SET OL_ExceptoCuentas = 1, OL_ExceptoTablas = 1 WHERE CODIGO = '   1'"}
            << "TA_MONEDAS" << 1 << "'USD'" << "" << nada << mon << QStringList{"", "=", "="} << QStringList() << 0;
        // With 011 only the group goes without the new row; the points of sale are not ruled by
        // this setting.
        QTest::newRow("group without inserts: a missing row stays missing")
            << QStringList{altaC1, "M:UPDATE TA_CONFIGURACION SET VALOR = '011' WHERE CLAVE = 'GRP_Tipos'"}
            << "MA_CUENTAS" << 1 << "'C1'" << "" << nada << cta << QStringList{"=", "=", ""} << QStringList() << 0;
        QTest::newRow("group without inserts: a present row is updated")
            << QStringList{altaC1, "M:UPDATE TA_CONFIGURACION SET VALOR = '011' WHERE CLAVE = 'GRP_Tipos'",
                           "2:INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('C1', 'Vieja', 0)"}
            << "MA_CUENTAS" << 1 << "'C1'" << "" << nada << cta << QStringList{"=", "=", "="} << QStringList() << 0;
        // A comparison that ignores letter case would find Ana and ANA equal and leave point 1
        // with the old text.
        QTest::newRow("a change of letter case only is copied")
            << QStringList{altaC1, "0:INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('C1', 'ANA', 1)"}
            << "MA_CUENTAS" << 2 << "'C1'" << "" << nada << cta << QStringList{"=", "=", "="} << QStringList() << 0;
        // Point 2 starts with the two states swapped: a street that must become Null and a
        // locality that is Null and must become the text null. Treating Null, an empty text and
        // the word null as the same would fail one of them. Point 1 and the group check the same
        // values as inserts.
        QTest::newRow("Null, a text null, an apostrophe, a date and a decimal")
            << QStringList{"M:INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD, CONTACTO, FhVtoExento, Descuento, LIMITE_CREDITO) "
                           "VALUES ('C1', NULL, 'null', 'O''Brien', '2024-03-05 10:20:30', 12.3456, 1234.56)",
                           "1:INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD, CONTACTO) VALUES ('C1', 'Vieja', NULL, 'OBrien')"}
            << "MA_CUENTASADIC" << 2 << "'C1'" << "" << nada
            << "SELECT CODIGO, CALLE, LOCALIDAD, CONTACTO, FhVtoExento, Descuento, LIMITE_CREDITO FROM MA_CUENTASADIC"
            << QStringList{"=", "=", "="} << QStringList() << 0;
        // Compared by position, the target's columns after the gap would meet the main's wrong ones.
        QTest::newRow("a target lacking a column in the middle: the later ones matched by name")
            << QStringList{altaUSD, "0:INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('USD', 'Viejo')",
                           "0:ALTER TABLE TA_MONEDAS DROP COLUMN DESCRIPCION"}
            << "TA_MONEDAS" << 1 << "'USD'" << "" << nada << "SELECT CODIGO, Simbolo, Cotizacion FROM TA_MONEDAS"
            << QStringList{"=", "=", "="} << QStringList() << 0;
        // The main database also holds EUR, so "=" would expect two rows; the single USD row is
        // written out to show that the other one did not travel.
        QTest::newRow("a condition holding its WHERE")
            << QStringList{altaUSD, "M:INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('EUR', 'Euro')"}
            << "TA_MONEDAS" << 1 << "'USD'" << "WHERE DESCRIPCION = 'Dolar'" << nada << mon
            << QStringList{"USD|Dolar|1234.5678", "USD|Dolar|1234.5678", "USD|Dolar|1234.5678"} << QStringList() << 0;
        QTest::newRow("a key with an apostrophe")
            << QStringList{"M:INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('O''B', 'x')"}
            << "MA_CUENTAS" << 1 << "'O''B'" << "" << nada << cta << QStringList{"=", "=", "="} << QStringList() << 0;
        // The main database does not have the row: a delete works from the key alone. C2 at point
        // 1 shows that only that key is removed, and point 2, which had nothing to delete, gives
        // no error.
        QTest::newRow("delete")
            << QStringList{"0:INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'x')",
                           "0:INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C2', 'y')",
                           "2:INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'x')"}
            << "MA_CUENTAS" << 3 << "'C1'" << "" << nada << "SELECT CODIGO FROM MA_CUENTAS" << QStringList{"C2", "", ""}
            << QStringList() << 0;
        // A point that cannot be opened costs one message and no AUX_ERR row, and the call goes on
        // to point 2 and the group.
        QTest::newRow("unreachable then reachable")
            << QStringList{altaC1, "M:UPDATE V_TA_TPV SET Server = 'sqlite:/nonexistent/tv-replica' WHERE CODIGO = '   1'"}
            << "MA_CUENTAS" << 1 << "'C1'" << "" << nada << cta << QStringList{"", "=", "="} << QStringList{"Aviso al operador"} << 0;
        QTest::newRow("a blank server is out of reach")
            << QStringList{altaC1, "M:UPDATE V_TA_TPV SET Server = '' WHERE CODIGO = '   1'"}
            << "MA_CUENTAS" << 1 << "'C1'" << "" << nada << cta << QStringList{"", "=", "="} << QStringList{"Aviso al operador"} << 0;
        // Point 1 is served first and stops the call, so point 2 and the group stay empty as well,
        // though nothing is wrong with them.
        QTest::newRow("a column the main table lacks: Abort ends the call")
            << QStringList{altaUSD, "0:ALTER TABLE TA_MONEDAS ADD EXTRA varchar(5) NULL"}
            << "TA_MONEDAS" << 1 << "'USD'" << "" << QList<int>{vbAbort} << mon << QStringList{"", "", ""}
            << QStringList{"ActualizaGEmpresas"} << 0;
        // Ignore skips the whole row at point 1, not just the extra column, and goes on with the
        // other targets.
        QTest::newRow("the same with Ignore: the next targets are served")
            << QStringList{altaUSD, "0:ALTER TABLE TA_MONEDAS ADD EXTRA varchar(5) NULL"}
            << "TA_MONEDAS" << 1 << "'USD'" << "" << QList<int>{vbIgnore} << mon << QStringList{"", "=", "="}
            << QStringList{"ActualizaGEmpresas"} << 0;
        // Each target's change is finished before the next one starts, so Abort at point 2 cannot
        // undo point 1; the group, which comes last, is never reached.
        QTest::newRow("Abort at the second point of sale: the first keeps the change")
            << QStringList{altaUSD, "1:ALTER TABLE TA_MONEDAS ADD EXTRA varchar(5) NULL"}
            << "TA_MONEDAS" << 1 << "'USD'" << "" << QList<int>{vbAbort} << mon << QStringList{"=", "", ""}
            << QStringList{"ActualizaGEmpresas"} << 0;
        QTest::newRow("a refused insert is logged and the next targets are served")
            << QStringList{altaUSD, "0:DENY TA_MONEDAS"}
            << "TA_MONEDAS" << 1 << "'USD'" << "" << nada << mon << QStringList{"", "=", "="} << QStringList{"Atencion"} << 1;
        QTest::newRow("a target that got the change keeps it when a later one refuses it")
            << QStringList{altaUSD, "1:DENY TA_MONEDAS"}
            << "TA_MONEDAS" << 1 << "'USD'" << "" << nada << mon << QStringList{"=", "", "="} << QStringList{"Atencion"} << 1;
        // The steps run in the order listed, so the old row goes in before writes are refused. The
        // title carries an accent here and none for a refused insert, and both spellings are
        // compared exactly. The rate was not given, and filas shows a Null as the word NULL.
        QTest::newRow("a refused update is logged")
            << QStringList{altaUSD, "0:INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('USD', 'Viejo')", "0:DENY TA_MONEDAS"}
            << "TA_MONEDAS" << 1 << "'USD'" << "" << nada << mon << QStringList{"USD|Viejo|NULL", "=", "="}
            << QStringList{"Atención"} << 1;
        // Without quotes C1 would be read as a column's name. The call writes nothing at any
        // target, logs one error and shows no box.
        QTest::newRow("a key that is not a literal is refused")
            << QStringList{altaC1} << "MA_CUENTAS" << 1 << "C1" << "" << nada << cta << QStringList{"", "", ""} << QStringList() << 1;
        // This text begins and ends with a quote, so looking at its two ends is not enough to
        // accept it. Put into a WHERE it would match every row.
        QTest::newRow("a key literal with SQL after it is refused")
            << QStringList{altaC1} << "MA_CUENTAS" << 1 << "'C1' OR 1=1 OR 'a'='a'" << "" << nada << cta << QStringList{"", "", ""}
            << QStringList() << 1;
        // With nothing to put in the WHERE the statement would take in the whole table, so the
        // call is refused before any target is written.
        QTest::newRow("neither key nor condition is refused")
            << QStringList{altaC1} << "MA_CUENTAS" << 1 << "" << "" << nada << cta << QStringList{"", "", ""} << QStringList() << 1;
    }
    // clang-format on
    void llamada() {
        QFETCH(QStringList, preparar);
        QFETCH(QString, tabla);
        QFETCH(int, operacion);
        QFETCH(QString, valor1);
        QFETCH(QString, condicion);
        QFETCH(QList<int>, respuestas);
        QFETCH(QString, consulta);
        QFETCH(QStringList, esperado);
        QFETCH(QStringList, avisos);
        QFETCH(int, erroresAux);

        preparar_(preparar);
        // A case's set-up may change settings straight in the table, so the cached ones are
        // dropped after it and before the call.
        session().gCache->olvidarCfg();
        // Without a script the handler set in init answers, giving each box its default button.
        if (!respuestas.isEmpty()) msgbox::scriptAnswers(respuestas);

        // The call takes its arguments by reference and may change them, so it gets copies and the
        // case's own values stay intact for the checks.
        QString t = tabla, v1 = valor1, vacio, cond = condicion, r10;
        QString v2, v3, v4, v5, v6;
        qint32 op = operacion;
        bool r11 = false;
        ModGruposEmp::ActualizaGEmpresas(t, op, v1, v2, v3, v4, v5, v6, cond, r10, r11);
        // The caller's variable comes back changed: "@ADMIN_MA_CUENTAS" is MA_CUENTAS after the
        // call. Code that needs the marked name later has to keep its own copy.
        QCOMPARE(t, ModGruposEmp::SinMarcaAdmin(tabla));

        // Both sides go through the same query and the same formatting, so "=" compares like with
        // like on either backend.
        const QStringList deLaPrincipal = filas(principal(), consulta);
        for (int i = 0; i < 3; ++i) {
            const QStringList quiere = esperado.at(i) == "="      ? deLaPrincipal
                                       : esperado.at(i).isEmpty() ? QStringList()
                                                                  : esperado.at(i).split(',');
            QCOMPARE(filas(*cn[i], consulta), quiere);
        }
        QStringList titulos;
        // The error reporter's title carries the routine's name among its own words.
        for (const auto& s : msgbox::shown())
            titulos << (s.title.contains("ActualizaGEmpresas") ? "ActualizaGEmpresas" : s.title);
        QCOMPARE(titulos, avisos);
        // COUNT gives one row even for an empty table, so no errors reads as "0" and not as an
        // empty list.
        QCOMPARE(filas(principal(), "SELECT COUNT(*) FROM AUX_ERR"), QStringList{QString::number(erroresAux)});
    }

    // A save's rows handed over together: each target takes them as one transaction.
    // clang-format off
    void variasFilas_data() {
        QTest::addColumn<QStringList>("preparar");    // as in llamada
        QTest::addColumn<QStringList>("entregadas");  // "TABLE|operation|first key"
        QTest::addColumn<QStringList>("esperado");    // per target: "=" the main's rows of both tables, "" none
        QTest::addColumn<QStringList>("avisos");
        const QStringList alta{"M:INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'Ana')",
                               "M:INSERT INTO MA_CUENTASADIC (CODIGO, CALLE) VALUES ('C1', 'Mitre')"};
        // Both entries carry the same account, the main row first, so in the refusal case the
        // first write has already succeeded when the second one fails.
        const QStringList ambas{"MA_CUENTAS|1|'C1'", "MA_CUENTASADIC|1|'C1'"};
        QTest::newRow("both rows reach every target") << alta << ambas << QStringList{"=", "=", "="} << QStringList();
        // Point 1 refuses the second row, and the MA_CUENTAS row written just before it must go
        // too: neither table keeps anything there. The other targets are separate transactions and
        // keep both rows.
        QTest::newRow("a row refused undoes the other there")
            << alta + QStringList{"0:DENY MA_CUENTASADIC"} << ambas << QStringList{"", "=", "="} << QStringList{"Atencion"};
        // The first two entries differ in marker and operation but mean the same row, so
        // duplicates have to be recognised after the marker is cut and without looking at whether
        // the operation is 1 or 2.
        QTest::newRow("the same row twice is copied once")
            << alta << QStringList{"@ADMIN_MA_CUENTAS|1|'C1'", "MA_CUENTAS|2|'C1'", "MA_CUENTASADIC|1|'C1'"}
            << QStringList{"=", "=", "="} << QStringList();
        // The delete must not win because it came first: the later copy of the same row decides,
        // and the target ends with the main's values in place of Vieja. Dropping repeated rows by
        // keeping the first would leave the account deleted.
        QTest::newRow("a delete, then a copy of the same row")
            << alta + QStringList{"0:INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'Vieja')",
                                  "0:INSERT INTO MA_CUENTASADIC (CODIGO, CALLE) VALUES ('C1', 'Vieja')"}
            << QStringList{"MA_CUENTAS|3|'C1'", "MA_CUENTASADIC|2|'C1'", "MA_CUENTAS|1|'C1'"}
            << QStringList{"=", "=", "="} << QStringList();
    }
    // clang-format on
    void variasFilas() {
        QFETCH(QStringList, preparar);
        QFETCH(QStringList, entregadas);
        QFETCH(QStringList, esperado);
        QFETCH(QStringList, avisos);
        preparar_(preparar);
        session().gCache->olvidarCfg();
        QList<ModGruposEmp::Fila> lista;
        // An entry is cut at its first two bars and the rest is the key: MA_CUENTAS|1|'C1' gives
        // the table, operation 1 and the literal 'C1' with its quotes. The last member, left
        // empty, is not used by these cases.
        for (const QString& f : entregadas)
            lista.append({f.section('|', 0, 0), f.section('|', 1, 1).toInt(), {f.section('|', 2)}, {}});
        // True is expected in the refused case too, so the result does not say that every target
        // took the rows; the message is what tells.
        QVERIFY(ModGruposEmp::ActualizaGEmpresasVarias(lista));
        const QString cta = "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO";
        const QString adic = "SELECT CODIGO, CALLE FROM MA_CUENTASADIC ORDER BY CODIGO";
        for (int i = 0; i < 3; ++i) {
            const bool todas = esperado.at(i) == "=";
            QCOMPARE(filas(*cn[i], cta), todas ? filas(principal(), cta) : QStringList());
            QCOMPARE(filas(*cn[i], adic), todas ? filas(principal(), adic) : QStringList());
        }
        QStringList titulos;
        for (const auto& s : msgbox::shown()) titulos << s.title;
        QCOMPARE(titulos, avisos);
    }

    // After the first call a save costs each target its probe and one write: the connections
    // and the column lists are kept.
    void repetida() {
        ejecutar(principal(), "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'Ana')");
        session().gCache->olvidarCfg();
        // The variables are made anew on each call, because the function may change what it is
        // given and the second call must start from the same arguments.
        const auto llamar = [] {
            QString t = "MA_CUENTAS", v1 = "'C1'", v2, v3, v4, v5, v6, c, r;
            qint32 op = 2;
            bool b = false;
            return ModGruposEmp::ActualizaGEmpresas(t, op, v1, v2, v3, v4, v5, v6, c, r, b);
        };
        // The counters may already hold counts from earlier cases, so only differences between two
        // readings are compared.
        const auto inicio = ModGruposEmp::contadores();
        const bool primera = llamar();
        QVERIFY(primera);
        const auto antes = ModGruposEmp::contadores();
        // One connection per target: a point of sale's is the one its reachability test opened.
        QCOMPARE(antes.conexiones - inicio.conexiones, 3L);
        // The row is changed so that the second call has something to write; an identical row
        // would not show the cost of a save.
        ejecutar(principal(), "UPDATE MA_CUENTAS SET DESCRIPCION = 'Ana Maria' WHERE CODIGO = 'C1'");
        QVERIFY(llamar());
        const auto despues = ModGruposEmp::contadores();
        QCOMPARE(despues.conexiones - antes.conexiones, 0L);
        // Three targets with one probe and one write each make six. A statement added to the path
        // of every save shows up here as a multiple of three.
        QCOMPARE(despues.sentencias - antes.sentencias, 6L);
        for (int i = 0; i < 3; ++i) QCOMPARE(filas(*cn[i], "SELECT DESCRIPCION FROM MA_CUENTAS"), QStringList{"Ana Maria"});
        QVERIFY(msgbox::shown().isEmpty());
    }

    // A point of sale reached in the session and lost later (its server ends the session, its
    // file goes away) is marked out of reach as a failed test marks it, the clerk told as for one
    // not reached, its connection dropped; the next call tests it again and, back, it gets the change.
    void puntoPerdido() {
        ejecutar(principal(), "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'Ana')");
        session().gCache->olvidarCfg();
        const auto llamar = [] {
            QString t = "MA_CUENTAS", v1 = "'C1'", v2, v3, v4, v5, v6, c, r;
            qint32 op = 2;
            bool b = false;
            return ModGruposEmp::ActualizaGEmpresas(t, op, v1, v2, v3, v4, v5, v6, c, r, b);
        };
        QVERIFY(llamar());
        // The first call marks both points as connected. This is the state from which one is then
        // lost.
        QCOMPARE(filas(principal(), "SELECT CODIGO, CONECTADO FROM V_TA_TPV ORDER BY CODIGO"), (QStringList{"   1|1", "   2|1"}));

        // The point of sale comes back even when a check below fails: the later cases use it.
        tvtest::FueraDeAlcance lejos(*bases[0]);
        QVERIFY(lejos.ido());
        ejecutar(principal(), "UPDATE MA_CUENTAS SET DESCRIPCION = 'Ana Maria' WHERE CODIGO = 'C1'");
        // The call still returns true with a point out of reach: the loss is told to the clerk and
        // recorded on the point, not returned as a failure.
        QVERIFY(llamar());
        // For point 1 the columns read: not connected, both pending flags raised, detection time
        // present. The time itself cannot be foreseen, so the query turns it into 0 or 1. Point 2
        // keeps clean flags and no detection time.
        QCOMPARE(filas(principal(), "SELECT CODIGO, CONECTADO, PEND_CLIENTES, PEND_PROVEEDORES, "
                                    "CASE WHEN ULTIMA_DETECCION IS NULL THEN 0 ELSE 1 END FROM V_TA_TPV ORDER BY CODIGO"),
                 (QStringList{"   1|0|1|1|1", "   2|1|0|0|0"}));
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, QString("No se pudo conectar al Punto de ventas Uno"));
        QCOMPARE(msgbox::shown().first().title, QString("Aviso al operador"));
        // It starts at 1 because the database of point 1 is away and cannot be queried yet.
        for (int i = 1; i < 3; ++i) QCOMPARE(filas(*cn[i], "SELECT DESCRIPCION FROM MA_CUENTAS"), QStringList{"Ana Maria"});

        // Back: the next call tests it again and it gets the change.
        QVERIFY(lejos.volver());
        // The test's own connection to point 1 was cut off along with the others, so it is opened
        // again before anything is read through it.
        QVERIFY(cn[0]->open(bases[0]->connectionText()));
        // The message of the failed call is dropped, so the check that follows speaks only of the
        // call made after the point came back.
        msgbox::clearShown();
        QVERIFY(llamar());
        QVERIFY(msgbox::shown().isEmpty());
        QCOMPARE(filas(principal(), "SELECT CODIGO, CONECTADO FROM V_TA_TPV ORDER BY CODIGO"), (QStringList{"   1|1", "   2|1"}));
        QCOMPARE(filas(*cn[0], "SELECT DESCRIPCION FROM MA_CUENTAS"), QStringList{"Ana Maria"});
    }

    // A refused write closes the save's progress banner before its message, which would
    // otherwise stand behind it; the target's transaction is over by then, so that the target
    // is not held while the clerk reads (another session writes to it meanwhile).
    void avisoSinCartelDelante() {
        ejecutar(principal(), "INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('USD', 'Dolar')");
        // The row already exists at point 1, so the refused write is an update; point 2 has none
        // and gets an insert.
        ejecutar(*cn[0], "INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('USD', 'Viejo')");
        QVERIFY(tvtest::negarEscrituras(*cn[0], "TA_MONEDAS", true));
        QList<bool> cartelAlAvisar;
        QList<int> transaccionAlAvisar;
        QList<bool> otraEscribe;
        // The states are taken down while the box is up and checked after the call: a QVERIFY
        // returns without a value, which this function, having an answer to give, cannot do.
        msgbox::setHandler([&](const msgbox::Shown& s) {
            cartelAlAvisar << (gCartel().ventana() != nullptr);
            transaccionAlAvisar << ModGruposEmp::gDBGrupo().gCnn().transactionLevel();
            cn[0]->errors().clear();
            // This goes through the test's own connection, to a table whose writes are not
            // refused. On SQLite, which takes one writer at a time, it would fail if the
            // replication still held its transaction.
            otraEscribe << cn[0]->exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C9', 'otra')");
            return msgbox::defaultAnswer(s.style);
        });
        gCartel().CartelInicio("Grabando", 0);
        QString t = "TA_MONEDAS", v1 = "'USD'", v2, v3, v4, v5, v6, c, r;
        qint32 op = 2;
        bool b = false;
        QVERIFY(ModGruposEmp::ActualizaGEmpresas(t, op, v1, v2, v3, v4, v5, v6, c, r, b));
        gCartel().CartelCerrar();
        // One entry in the list also shows that there was one box only: a second message would add
        // a second value.
        QCOMPARE(cartelAlAvisar, QList<bool>{false});
        QCOMPARE(transaccionAlAvisar, QList<int>{0});
        QCOMPARE(otraEscribe, QList<bool>{true});
        QCOMPARE(filas(*cn[0], "SELECT DESCRIPCION FROM TA_MONEDAS"), QStringList{"Viejo"});
        QCOMPARE(filas(*cn[1], "SELECT DESCRIPCION FROM TA_MONEDAS"), QStringList{"Dolar"});
    }

    // A save's copies to the points of sale are recorded with the save, the points' flags raised,
    // so that a copy cut short is not lost: the program ended right after the commit (a hook on
    // the save's signal stops it there), a point out of reach, a point refusing the write. The
    // next save, in a new session, makes what is owed and lowers the flags the record alone
    // raised; a flag a failed reachability test raised (the suite's whole resync) stays up.
    // clang-format off
    void copiasDebidas_data() {
        QTest::addColumn<QString>("corte");           // "fin", "lejos" (point 1 out of reach) or "rechazo" (point 1 refuses)
        QTest::addColumn<bool>("marcadoAntes");       // point 1 already owed the suite's resync
        QTest::addColumn<QStringList>("enPuntos");    // accounts at points 1 and 2 after the cut
        QTest::addColumn<QStringList>("trasCorte");   // CODIGO|PEND_CLIENTES|PEND_PROVEEDORES after the cut
        QTest::addColumn<QStringList>("alFinal");     // and after the next session's save
        // Only PEND_CLIENTES goes up, since the account saved is a customer. The flags are raised
        // at both points because the program ended before either had its copy.
        QTest::newRow("the program ended after the commit") << "fin" << false << QStringList{"", ""}
            << QStringList{"   1|1|0", "   2|1|0"} << QStringList{"   1|0|0", "   2|0|0"};
        // At the end point 1 still shows both flags although its owed copies were made: the
        // earlier mark asks for a whole resync, which these copies do not replace.
        QTest::newRow("ended, point 1 already owed a resync") << "fin" << true << QStringList{"", ""}
            << QStringList{"   1|1|1", "   2|1|0"} << QStringList{"   1|1|1", "   2|0|0"};
        // The failed reachability test raises both flags at point 1, more than the save's own
        // record would, and so they stay up after the owed copies are made. Point 2 was served at
        // once and owes nothing.
        QTest::newRow("point 1 out of reach") << "lejos" << false << QStringList{"", "110301000050"}
            << QStringList{"   1|1|1", "   2|0|0"} << QStringList{"   1|1|1", "   2|0|0"};
        // The point was reached and refused, so only the flag of the record is up, and the next
        // save can lower it.
        QTest::newRow("point 1 refused the write") << "rechazo" << false << QStringList{"", "110301000050"}
            << QStringList{"   1|1|0", "   2|0|0"} << QStringList{"   1|0|0", "   2|0|0"};
    }
    // clang-format on
    void copiasDebidas() {
        QFETCH(QString, corte);
        QFETCH(bool, marcadoAntes);
        QFETCH(QStringList, enPuntos);
        QFETCH(QStringList, trasCorte);
        QFETCH(QStringList, alFinal);
        // A type of its own, so that only the planned cut is caught below; any other exception
        // still makes the test fail.
        struct Fin {};
        prepararFicha();
        if (marcadoAntes) ejecutar(principal(), "UPDATE V_TA_TPV SET PEND_CLIENTES = 1, PEND_PROVEEDORES = 1 WHERE CODIGO = '   1'");
        // It is filled only in the case that needs it and lives until the end of the test, so a
        // check that fails halfway still brings the point back when it is destroyed.
        std::unique_ptr<tvtest::FueraDeAlcance> lejos;
        if (corte == "lejos") {
            lejos = std::make_unique<tvtest::FueraDeAlcance>(*bases[0]);
            QVERIFY(lejos->ido());
        }
        // The account's second table is the one refused, so its first row is written and then
        // undone; that is why point 1 is expected to have no row in MA_CUENTAS.
        if (corte == "rechazo") QVERIFY(tvtest::negarEscrituras(*cn[0], "MA_CUENTASADIC", true));
        tvtest::FichaPrueba ficha;
        escribirClienteNuevo(ficha.abrir());
        // The form is also the connection's context, so the hook goes away with it and cannot stop
        // the second save, made on a card opened anew.
        if (corte == "fin") QObject::connect(ficha.get(), &FrmMaClientes::CuentaGrabada, ficha.get(), [] { throw Fin{}; });
        bool terminado = false;
        try {
            ficha->UtilLum1_click("GRABAR");
        } catch (const Fin&) {
            terminado = true;
        }
        // This also checks that the signal was emitted at all in the cut case, and that no other
        // case ended early.
        QCOMPARE(terminado, corte == "fin");
        ficha.cerrar();
        // Whatever happened at the points, the account itself is saved: the cut comes after the
        // commit and a failed copy does not undo it.
        QCOMPARE(filas(principal(), "SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '110301000050'"), QStringList{"Nuevo SA"});
        const QString pend = "SELECT CODIGO, PEND_CLIENTES, PEND_PROVEEDORES FROM V_TA_TPV ORDER BY CODIGO";
        QCOMPARE(filas(principal(), pend), trasCorte);
        if (lejos) {
            QVERIFY(lejos->volver());
            QVERIFY(cn[0]->open(bases[0]->connectionText()));
        }
        if (corte == "rechazo") QVERIFY(tvtest::negarEscrituras(*cn[0], "MA_CUENTASADIC", false));
        // Read only after the point is back and reopened, but before the next save, so it shows
        // what the cut left behind.
        for (int i = 0; i < 2; ++i) QCOMPARE(filas(*cn[i], "SELECT CODIGO FROM MA_CUENTAS").join(','), enPuntos.at(i));

        // A new session: nothing of the first one kept but what the database holds.
        ModGruposEmp::olvidar();
        instalarPropagacion();
        msgbox::clearShown();
        // Another code and name, so that the owed copy of the first account can be told apart from
        // this save's own.
        escribirClienteNuevo(ficha.abrir(), "110301000051", "Otro SA");
        ficha->UtilLum1_click("GRABAR");
        ficha.cerrar();
        QStringList titulos;
        for (const auto& m : msgbox::shown()) titulos << m.title + ": " + m.prompt;
        QCOMPARE(titulos, QStringList());
        // Both accounts at both points in every case: the owed one arrives together with the new
        // one, whatever the reason it was missing.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(filas(*cn[i], "SELECT CODIGO, CALLE FROM MA_CUENTASADIC ORDER BY CODIGO"),
                     (QStringList{"110301000050|Mitre", "110301000051|Mitre"}));
        QCOMPARE(filas(principal(), pend), alFinal);
        // No copy is owed any more, even where alFinal keeps flags up: those flags come from a
        // failed reachability test and not from this table.
        QVERIFY(filas(principal(), "SELECT TPV FROM TV_COPIAS_TPV_PENDIENTES").isEmpty());
        instalarPropagacionFicha(nullptr);
    }

    // Owed copies are settled by the rows read and sent, by their ids. Another workstation's
    // save drew a smaller id before this save recorded its rows and commits while this save's
    // copy waits at point 1: that row was never read nor sent, so it stays owed, with its flag.
    // A server's race: SQLite takes one writer at a time, so there a row recorded later always
    // has a larger id than any read.
    void otraGrabacionDebeMientrasSeCopia() {
        if (tvtest::backend() != db::Backend::PostgreSQL) QSKIP("SQLite gives ids in commit order: nothing to race");
        prepararFicha();
        instalarEsperaEnBanner();
        db::Connection otra;
        QVERIFY(otra.open(company.connectionText()));
        // Order matters: this session draws its id first but stays uncommitted, so the save that
        // follows gets larger ids and cannot see this row when it reads what is owed.
        QVERIFY(otra.beginTrans());
        // VALOR1 holds a key literal with its quotes, so each quote is doubled inside the SQL
        // text: the stored value is '110301000001'.
        ejecutar(otra, "INSERT INTO TV_COPIAS_TPV_PENDIENTES (TPV, PENDIENTE, TABLA, OPERACION, VALOR1) VALUES "
                       "('   1', 'PEND_CLIENTES', 'MA_CUENTAS', 1, '''110301000001''')");
        // Point 1 held by a session there: the copy waits for it.
        QVERIFY(cn[0]->beginTrans());
        // The same code the card will save, not committed: the copy's insert has to wait until it
        // is known whether this row stays.
        ejecutar(*cn[0], "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('110301000050', 'Retenida')");
        tvtest::AlVerElCartel cartel;
        // It runs when the waiting copy puts up the banner. The other save is committed before
        // point 1 is released, so its row is already visible when this save settles what it has
        // sent. Settling by everything owed to the point, or by the largest id, would wrongly take
        // it away.
        cartel.accion = [&](Lbf_CtrlDisplay*) {
            QVERIFY(otra.commitTrans());
            cn[0]->rollbackTrans();
        };
        tvtest::FichaPrueba ficha;
        escribirClienteNuevo(ficha.abrir());
        ficha->UtilLum1_click("GRABAR");
        ficha.cerrar();
        db::setWaitWatcher({});
        instalarPropagacionFicha(nullptr);
        // Seen once means the copy did wait; at 0 the race would not have taken place and the
        // checks below would prove nothing.
        QCOMPARE(cartel.vecesVisto, 1);
        // The description is the card's and not Retenida: the holding row was rolled back and the
        // copy then went through.
        QCOMPARE(filas(*cn[0], "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS"), QStringList{"110301000050|Nuevo SA"});
        QCOMPARE(filas(principal(), "SELECT TPV, VALOR1 FROM TV_COPIAS_TPV_PENDIENTES"), QStringList{"   1|'110301000001'"});
        // Point 1 keeps its flag because one row is still owed to it, while point 2, with nothing
        // left, has its flag lowered.
        QCOMPARE(filas(principal(), "SELECT CODIGO, PEND_CLIENTES FROM V_TA_TPV ORDER BY CODIGO"),
                 (QStringList{"   1|1", "   2|0"}));
    }

    // A customer saved on the card, with the program's propagation installed, reaches both
    // points of sale and the group.
    void grabadaEnLaFicha() {
        prepararFicha();
        tvtest::FichaPrueba ficha;
        escribirClienteNuevo(ficha.abrir());
        ficha->UtilLum1_click("GRABAR");
        ficha.cerrar();
        instalarPropagacionFicha(nullptr);
        QStringList titulos;
        for (const auto& s : msgbox::shown()) titulos << s.title + ": " + s.prompt;
        // Title and text are both compared with an empty list, so if a box does appear the failure
        // prints what it said.
        QCOMPARE(titulos, QStringList());
        for (int i = 0; i < 3; ++i) {
            // One row per target: the group gets the account through the same save, though its
            // address comes from the settings and not from V_TA_TPV.
            QCOMPARE(filas(*cn[i], "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS"), QStringList{"110301000050|Nuevo SA"});
            QCOMPARE(filas(*cn[i], "SELECT CODIGO, CALLE, LOCALIDAD FROM MA_CUENTASADIC"),
                     QStringList{"110301000050|Mitre|Lanus"});
        }
        // The replica kept for the session (the last served: the group) reads its file's pages
        // into its cache: each save touches it at a new page, and a mapped one costs a fault.
        if (tvtest::backend() == db::Backend::SQLite) {
            auto rs = ModGruposEmp::gDBGrupo().gCnn().executeNative("PRAGMA mmap_size");
            QVERIFY(rs && rs->isOpen() && !rs->eof());
            // In SQLite 0 means that memory mapping is off and pages are read into the
            // connection's own cache.
            QCOMPARE(rs->value(0).toLongLong(), 0);
        }
    }
};

TV_DB_TEST(TstReglasReplicacion)
TV_DB_TEST(TstReplicacion)
#include "tst_replicacion.moc"
