// Reaching other databases: the reachability test of a point of sale against the flags it keeps,
// the copy of saved customers and suppliers into a second company database (a real one the test
// makes, and out-of-reach ones: a SQLite path that is not there, a loopback port where nothing
// listens), the card's load with that database off, reachable and out of reach, and the draws.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/propagacion.h"
#include "accounts/card/servicios.h"
#include "accounts/propagation/conexionremota.h"
#include "accounts/propagation/orvotrans.h"
#include "accounts/propagation/propagacioncuentas.h"
#include "common/business/cuit.h"
#include "common/config_fixture.h"
#include "data/schema.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "support/testdb.h"
#include "support/negarescrituras.h"
#include "support/tvtest.h"
#include "cliente_nuevo.h"
#include "filas_bd.h"
#include "ui/fields/dll_texto.h"
#include "support/ficha_fixture.h"
#include "al_ver_el_cartel.h"
#include "common/windows/esperabanner.h"
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTcpServer>
#include <functional>

using namespace tv;

namespace {

// A server text where no database answers, on the backend of this pass.
QString servidorInalcanzable() {
    if (tvtest::backend() == db::Backend::PostgreSQL) {
        QTcpServer libre; // a port nobody listens on once it is let go
        libre.listen(QHostAddress::LocalHost, 0);
        const quint16 puerto = libre.serverPort();
        libre.close();
        return QStringLiteral("pg:127.0.0.1:%1").arg(puerto);
    }
    return QStringLiteral("sqlite:/nonexistent/tv-propagacion");
}

// The login of databases a test makes: the test server's user on PostgreSQL.
class LoginDePrueba {
public:
    LoginDePrueba() : m_antes(qgetenv("TV_DB_USER")) {
        if (tvtest::backend() == db::Backend::PostgreSQL) qputenv("TV_DB_USER", tvtest::pgUser().toUtf8());
    }
    ~LoginDePrueba() {
        if (m_antes.isNull()) qunsetenv("TV_DB_USER");
        else qputenv("TV_DB_USER", m_antes);
    }
private:
    QByteArray m_antes;
};

} // namespace

// ---- the point-of-sale test ----------------------------------------------------------------

class TstConexionRemota : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    std::unique_ptr<tvtest::TestDatabase> puntoVenta;
    std::unique_ptr<LoginDePrueba> login;

    db::Connection& principal() { return session().gDB->gCnn(); }

private slots:
    void initTestCase() {
        puntoVenta = std::make_unique<tvtest::TestDatabase>();
        login = std::make_unique<LoginDePrueba>();
    }
    void cleanupTestCase() {
        login.reset();
        puntoVenta.reset();
    }
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION", "V_TA_TPV"});
        msgbox::stopScripting();
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
        // The statistics store: the company's own table stands in for it.
        session().gDBEstadisticas->OpenServerADODB(false, 3, company.connectionText(), false, false);
        QVERIFY(session().gDBEstadisticas->gOpenFlag);
    }
    void cleanup() { msgbox::stopScripting(); }

    // clang-format off
    void prueba_data() {
        QTest::addColumn<QString>("servidor");   // "bueno", "malo" or empty
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<QStringList>("estadisticas");   // key=value rows of the statistics store
        QTest::addColumn<bool>("antesUnaBuena");        // a good call first (its connection then closed or not)
        QTest::addColumn<bool>("resultado");
        QTest::addColumn<QString>("fila");              // CONECTADO|detected|PEND_CLIENTES|PEND_PROVEEDORES|PEND_TABLAS
        QTest::addColumn<int>("sentencias");            // statements on the main connection

        const QString sinCambio = "1|0|0|0|0";
        QTest::newRow("port 3306 with blanks is never tried") << "bueno" << "1" << " 3306 " << QStringList() << false << false << sinCambio << 0;
        QTest::newRow("reachable with its code") << "bueno" << "1" << "" << QStringList() << false << true << "1|0|0|0|0" << 1;
        QTest::newRow("reachable without a code") << "bueno" << "" << "" << QStringList() << false << true << sinCambio << 0;
        // The flags it raises are no longer the owed copies' record's to lower: one statement more.
        QTest::newRow("out of reach with its code") << "malo" << "1" << "" << QStringList() << false << false << "0|1|1|1|0" << 2;
        QTest::newRow("out of reach without a code") << "malo" << "" << "" << QStringList() << false << false << sinCambio << 0;
        QTest::newRow("a second call after a good one") << "bueno" << "1" << "" << QStringList() << true << true << "1|0|0|0|0" << 1;
        QTest::newRow("statistics: blank first set, good fallback set")
            << "" << "1" << "" << QStringList{"grServer=", "grdbname=", "grServer1=PV", "grdbname1=PVBASE", "gruser1=PVUSER"}
            << false << true << sinCambio << 0;
        QTest::newRow("statistics: both sets blank") << "" << "1" << "" << QStringList() << false << false << sinCambio << 0;
    }
    // clang-format on
    void prueba() {
        QFETCH(QString, servidor);
        QFETCH(QString, codigo);
        QFETCH(QString, puerto);
        QFETCH(QStringList, estadisticas);
        QFETCH(bool, antesUnaBuena);
        QFETCH(bool, resultado);
        QFETCH(QString, fila);
        QFETCH(int, sentencias);

        // Pending flags start cleared and the point of sale marked reached, so each change shows.
        company.exec("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, CONECTADO) VALUES ('   1', 'Sucursal', 1)");
        for (QString e : estadisticas) {
            e.replace("PVBASE", puntoVenta->name()).replace("PVUSER", puntoVenta->user()).replace("PV", puntoVenta->server());
            company.cfg(e.section('=', 0, 0), e.section('=', 1));
        }
        const QString filasConfig = filas(principal(), "SELECT COUNT(*) FROM TA_CONFIGURACION").join(',');
        const QString srv = servidor == "bueno" ? puntoVenta->server() : servidor == "malo" ? servidorInalcanzable() : QString();
        DB_Dll& pv = *session().gDBPuntoVenta;
        if (antesUnaBuena) {
            QVERIFY(ConexionBaseRemota(puntoVenta->server(), puntoVenta->name(), puntoVenta->name(), puntoVenta->name(), "", ""));
            QVERIFY(pv.gCnn().isOpen());
        }
        pv.gCnn().commandTimeout = 30;

        const long long antes = principal().batchesRun();
        QCOMPARE(ConexionBaseRemota(srv, puntoVenta->name(), puntoVenta->name(), puntoVenta->name(), codigo, puerto, true),
                 resultado);
        QCOMPARE(int(principal().batchesRun() - antes), sentencias);
        QCOMPARE(msgbox::shown().size(), 0);
        if (resultado) {
            // Open on the wanted database, ready for long statements.
            QVERIFY(pv.gOpenFlag && pv.gCnn().isOpen());
            QCOMPARE(pv.gCnn().commandTimeout, 360);
            QCOMPARE(pv.gDBName, puntoVenta->name());
            QCOMPARE(filas(pv.gCnn(), "SELECT 1"), QStringList{"1"});
        } else {
            QVERIFY(!pv.gOpenFlag);
        }
        QCOMPARE(filas(principal(), "SELECT CONECTADO, CASE WHEN ULTIMA_DETECCION IS NULL THEN 0 ELSE 1 END, PEND_CLIENTES, "
                                    "PEND_PROVEEDORES, PEND_TABLAS FROM V_TA_TPV"),
                 QStringList{fila});
        // The statistics settings are read as stored: nothing is written into them.
        QCOMPARE(filas(principal(), "SELECT COUNT(*) FROM TA_CONFIGURACION").join(','), filasConfig);
        if (fila.startsWith("0|1")) {
            // The server's clock, as a date.
            const QDateTime cuando = principal().execute("SELECT ULTIMA_DETECCION FROM V_TA_TPV")->value(0).toDateTime();
            QVERIFY2(cuando.isValid() && qAbs(cuando.secsTo(QDateTime::currentDateTime())) < 3600, qPrintable(cuando.toString()));
        }
        // The caller closes a good connection itself; the next call then passes over it.
        pv.gCnn().close();
        QCOMPARE(ConexionBaseRemota(puntoVenta->server(), puntoVenta->name(), "", "", "", ""), true);
        QCOMPARE(msgbox::shown().size(), 0);
    }

    // A deployment that moved the statistics server names the old host names: "grServer" holding
    // one of them (any case) is stored with the new one before it is tried.
    void servidorAnterior() {
        QTemporaryDir ini;
        QFile f(ini.filePath("ZK412qm.INI"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("[Estadisticas]\r\nServidoresAnteriores=viejo.example;otro.example\r\nServidorNuevo=" + puntoVenta->server() +
                 "\r\n")
                    .toUtf8());
        f.close();
        const QByteArray antes = qgetenv("TV_INI_DIR");
        qputenv("TV_INI_DIR", QFile::encodeName(ini.path()));
        company.cfg("grServer", "OTRO.Example");
        company.cfg("grdbname", puntoVenta->name());
        company.cfg("gruser", puntoVenta->user());
        const bool r = ConexionBaseRemota("", "", "", "", "", "");
        if (antes.isNull()) qunsetenv("TV_INI_DIR");
        else qputenv("TV_INI_DIR", antes);
        QVERIFY(r);
        QCOMPARE(filas(principal(), "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'grServer'"),
                 QStringList{puntoVenta->server()});
    }

    // A refused update of the flags is reported with Retry and Cancel; Retry runs it again,
    // Cancel gives false although the point of sale answered.
    void fallaAlMarcar() {
        company.exec("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION) VALUES ('   1', 'Sucursal')");
        QString tabla = "V_TA_TPV";
        for (const QString& t : principal().tables(false))
            if (t.compare(tabla, Qt::CaseInsensitive) == 0) tabla = "\"" + t + "\"";
        principal().executeNative("ALTER TABLE " + tabla + " RENAME TO v_ta_tpv_fuera");
        msgbox::scriptAnswers({vbRetry, vbCancel});
        const bool r = ConexionBaseRemota(puntoVenta->server(), puntoVenta->name(), "", "", "1", "");
        principal().executeNative("ALTER TABLE v_ta_tpv_fuera RENAME TO " + tabla);
        QCOMPARE(r, false);
        QCOMPARE(msgbox::shown().size(), 2);
        QCOMPARE(msgbox::shown().first().style & 7, int(vbRetryCancel));
        QVERIFY(msgbox::shown().first().title.contains("Conexion Base Remota"));
    }

    // clang-format off
    void pendientesPorPrograma_data() {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QStringList>("columnas");
        QTest::newRow("general tables") << "tablas" << QStringList{"PEND_TABLAS"};
        QTest::newRow("articles") << "Articulos" << QStringList{"PEND_ARTICULOS", "PEND_PRECIOS"};
        QTest::newRow("another program") << "Ventas" << QStringList();
    }
    // clang-format on
    void pendientesPorPrograma() {
        QFETCH(QString, programa);
        QFETCH(QStringList, columnas);
        QCOMPARE(PendientesPrograma(programa), columnas);
    }
};

// ---- the copy into the second database -------------------------------------------------------

class TstCopiaSAT : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    std::unique_ptr<tvtest::TestDatabase> sat;
    std::unique_ptr<db::Connection> satCn;
    std::unique_ptr<LoginDePrueba> login;
    tvtest::FichaPrueba ficha;

    db::Connection& principal() { return session().gDB->gCnn(); }
    void enSat(const QString& sql) {
        satCn->errors().clear();
        QVERIFY2(satCn->exec(sql),
                 qPrintable(sql + ": " + (satCn->errors().isEmpty() ? QString() : satCn->errors().first().description)));
    }
    void ajustesSat(const QString& servidor) {
        company.cfg("SAT_Servidor", servidor);
        company.cfg("SAT_BaseDeDatos", sat->name());
        company.cfg("SAT_Usuario", sat->user());
        company.cfg("SAT_Password", sat->password());
        session().gCache->olvidarCfg();
    }
    // The country and province a new customer typed on the card names.
    void paisYProvincia() {
        company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('   1', 'Argentina')");
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, IdPais) VALUES ('   1', 'Buenos Aires', '   1')");
    }
    // A trigger in the second database that refuses every write to the table.
    void negar(const QString& tabla, bool activo) {
        db::Connection& c = *satCn;
        QVERIFY2(tvtest::negarEscrituras(c, tabla, activo),
                 qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
    }
    // Everything the copies write, as the second database holds it.
    QStringList volcado() {
        QStringList d;
        d << filas(*satCn,
                   "SELECT codigo, razon_social, inactivo, codigo_orvo, Domicilio, Localidad, cod_pos, Provincia, Telefono, "
                   "Cuit, IvaCond, TIPO_DOCUMENTO, LIMITE_CREDITO, Contacto, Cond_Venta, Bonificacion, Observaciones, Ruteo, "
                   "Gran_contrib, Codigo_Sucursal, UNegocio, Clave FROM MA_Clientes ORDER BY codigo")
                 .join(',');
        d << filas(*satCn, "SELECT codigo, razon_social, Domicilio, Localidad, CP, Provincia, Telefono, Cuit, inactivo, IvaCond, "
                           "Responsable FROM MA_proveedores ORDER BY codigo")
                 .join(',');
        d << filas(*satCn,
                   "SELECT CODIGO, DESCRIPCION, Titulo, Ajuste, Libro_IVA_Ventas, Libro_IVA_Compras, TipoVista, Dada_De_Baja "
                   "FROM MA_CUENTAS ORDER BY CODIGO")
                 .join(',');
        d << filas(*satCn,
                   "SELECT CODIGO, CALLE, LOCALIDAD, CPOSTAL, PROVINCIA, TELEFONO, NUMERO_DOCUMENTO, IVA, DOCUMENTO_TIPO, "
                   "LIMITE_CREDITO, CONTACTO, IDVendedor, IDCOND_Cpra_Vta, Descuento, OBSERVACIONES, idcategoria, Zona, clave "
                   "FROM MA_CUENTASADIC ORDER BY CODIGO")
                 .join(',');
        d << filas(*satCn, "SELECT CUENTA, UNEGOCIO FROM MA_CUENTAS_AUTOCPTES ORDER BY CUENTA, SUCURSALCUENTA").join(',');
        return d;
    }

    // The card loaded with the second database within reach, a new customer typed into it.
    void fichaConClienteNuevo() {
        ajustesSat(sat->server());
        instalarPropagacion();
        paisYProvincia();
        ficha.abrir();
        QVERIFY(ficha->ConectadoSAT);
        escribirClienteNuevo(*ficha);
    }

    // The card's next load, the second database within reach: it makes every copy still owed,
    // without a word to the clerk.
    void cargarYVerCopiasHechas(const QStringList& copias) {
        instalarPropagacion();
        msgbox::clearShown();
        ficha.abrir();
        QVERIFY(ficha->ConectadoSAT);
        QCOMPARE(filas(*satCn, "SELECT codigo, razon_social FROM MA_Clientes ORDER BY codigo"), copias);
        QVERIFY(filas(principal(), "SELECT CODIGO FROM TV_COPIAS_SAT_PENDIENTES").isEmpty());
        QVERIFY(msgbox::shown().isEmpty());
    }

private slots:
    void initTestCase() {
        login = std::make_unique<LoginDePrueba>();
        sat = std::make_unique<tvtest::TestDatabase>();
        satCn = std::make_unique<db::Connection>();
        QVERIFY(satCn->open(sat->connectionText()));
        QString error;
        QVERIFY2(db::ensureSuiteSchema(*satCn, &error), qPrintable(error));
    }
    void cleanupTestCase() {
        satCn.reset();
        session().gDBSAT->gCnn().close();
        sat.reset();
        login.reset();
    }
    void init() {
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        OrvoTrans::olvidar();
        company.clear({"TA_CONFIGURACION", "TA_PAISES", "TA_ESTADOS", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS",
                       "MA_CUENTAS_AUTOCPTES", "ma_Clientes", "ma_proveedores", "TA_USUARIOS", "V_MV_CPTEACCIONES",
                       "TV_COPIAS_SAT_PENDIENTES"});
        for (const char* t :
             {"TA_CONFIGURACION", "MA_Clientes", "MA_proveedores", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTAS_AUTOCPTES"})
            enSat(QString("DELETE FROM ") + t);
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        enSat("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('TituloClientes', 'DATOS', 'C'), "
              "('TituloProveedores', 'DATOS', 'P')");
        enSat("INSERT INTO MA_CUENTAS_AUTOCPTES (CUENTA, SUCURSALCUENTA, UNEGOCIO) VALUES ('C110301000001', 0, NULL), "
              "('C110301000001', 1, '   9')");
        // A customer and a supplier in the chart and in the customer and supplier tables.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL, TipoVista, Dada_De_Baja) VALUES "
                     "('110301000001', 'Alfa SA', NULL, 'CL', 0), ('210101000123', 'Prov SRL', NULL, 'PR', 1)");
        company.exec(
            "INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, CALLE, NUMERO, PISO, DEPARTAMENTO, CPOSTAL, LOCALIDAD, PROVINCIA, "
            "TELEFONO, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, OBSERVACIONES, IDCOND_Cpra_Vta, LIMITE_CREDITO, Descuento, Zona) "
            "VALUES ('110301000001', ' Ana ', 'Mitre', '123', '1', 'B', ' 1824 ', 'Lanus', '1', ' 4241-0000 ', '  80', "
            "'20301000015', '   1', 'obs', '   2', 1500, 5, '  12'), "
            "('210101000123', ' Juan ', ' Alsina ', '55', '', '', ' 1870 ', ' Avellaneda ', '2', ' 4222 ', '  96', "
            "'30210100055', '   6', NULL, NULL, NULL, NULL, NULL)");
        company.exec(
            "INSERT INTO ma_Clientes (codigo, razon_social, inactivo, Domicilio, Localidad, cod_pos, Provincia, Telefono, "
            "Cuit, IvaCond, TIPO_DOCUMENTO, LIMITE_CREDITO, Contacto, Cond_Venta, Bonificacion, Observaciones, Ruteo, "
            "UNegocio, Vendedor, Tipo_Cliente) VALUES ('110301000001', 'Alfa SA', 0, 'Mitre 123', 'Lanus', '1824', '1', "
            "'4241', ' 20301000015 ', '   1', '  80', 1500, 'Ana', '   2', 5, 'obs', '  12', '   3', '   4', '   5')");
        company.exec(
            "INSERT INTO ma_proveedores (codigo, razon_social, Domicilio, Localidad, CP, Provincia, Telefono, Cuit, inactivo, "
            "IvaCond, Responsable) VALUES ('210101000123', 'Prov SRL', 'Alsina 55', 'Avellaneda', '1870', '2', '4222', "
            "' 30210100055 ', 1, '6', 'Juan')");
        msgbox::stopScripting();
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
    }
    void cleanup() {
        ficha.cerrar();
        instalarPropagacionFicha(nullptr);
        instalarConectarSAT({});
        msgbox::stopScripting();
        db::setWaitWatcher({});
        if (satCn->transactionLevel() > 0) satCn->rollbackTrans();
    }

    // clang-format off
    void copias_data() {
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<bool>("hacer");
        QTest::addColumn<QStringList>("antes");          // statements on the main database first
        QTest::addColumn<QStringList>("antesSat");       // and on the second one
        QTest::addColumn<int>("veces");                  // copies of the same account
        QTest::addColumn<bool>("resultado");
        QTest::addColumn<QStringList>("esperado");       // volcado()
        QTest::addColumn<int>("mensajes");

        const QString cliente =
            "000001|Alfa SA|0|000001|Mitre 123 1 B|Lanus|1824|   1|4241-0000|20301000015|   1|  80|1500|Ana|   2|5|obs|  12|0||"
            "|";
        const QString cuentaC = "C110301000001|Alfa SA|0|0|1|0|CL|0";
        const QString adicC = "C110301000001|Mitre 123|Lanus|1824|   1|4241|20301000015|   1|  80|1500|Ana|   4|   2|5|obs|   5|  12|";
        const QString autoC = "C110301000001|   3,C110301000001|   3";
        const QString proveedor = "000123|Prov SRL|Alsina 55|Avellaneda|1870|   2|4222|30210100055|1|   6|Juan";
        const QString cuentaP = "P210101000123|Prov SRL|0|0|0|1|PR|1";
        const QString adicP = "P210101000123|Alsina 55|Avellaneda|1870|   2|4222|30210100055|   6|   1|NULL|Juan|NULL|NULL|NULL|NULL|NULL|NULL|NULL";
        const QString sinAuto = "C110301000001|NULL,C110301000001|   9";

        QTest::newRow("new customer") << true << true << QStringList() << QStringList() << 1 << true
                                      << QStringList{cliente, "", cuentaC, adicC, autoC} << 0;
        QTest::newRow("customer saved again: the same rows, updated")
            << true << true << QStringList() << QStringList() << 2 << true << QStringList{cliente, "", cuentaC, adicC, autoC} << 0;
        QTest::newRow("optional code blank") << true << true << QStringList{"UPDATE MA_CUENTAS SET CODIGOOPCIONAL = '   ' WHERE CODIGO = '110301000001'"}
                                             << QStringList() << 1 << true << QStringList{cliente, "", cuentaC, adicC, autoC} << 0;
        QTest::newRow("optional code set")
            << true << true << QStringList{"UPDATE MA_CUENTAS SET CODIGOOPCIONAL = ' X-9 ' WHERE CODIGO = '110301000001'"} << QStringList() << 1
            << true << QStringList{QString(cliente).replace("|000001|Mitre", "| X-9|Mitre"), "", cuentaC, adicC, autoC} << 0;
        QTest::newRow("missing from the customer view: only the account rows")
            << true << true << QStringList{"DELETE FROM MA_CUENTAS WHERE CODIGO = '110301000001'"} << QStringList() << 1 << true
            << QStringList{"", "", cuentaC, adicC, autoC} << 0;
        QTest::newRow("missing from the customer table: only the customer row")
            << true << true << QStringList{"DELETE FROM ma_Clientes"} << QStringList() << 1 << true
            << QStringList{cliente, "", "", "", sinAuto} << 0;
        QTest::newRow("not asked for the customer row") << true << false << QStringList() << QStringList() << 1 << true
                                                        << QStringList{"", "", cuentaC, adicC, autoC} << 0;
        QTest::newRow("account digits 0: the customer row skipped, told once")
            << true << true << QStringList{"UPDATE TA_CONFIGURACION SET VALOR = '0' WHERE CLAVE = 'DIGITOS_CUENTA'"} << QStringList() << 2
            << true << QStringList{"", "", cuentaC, adicC, autoC} << 1;
        QTest::newRow("a failure half-way leaves the second database as it was")
            << true << true << QStringList() << QStringList{"REFUSE MA_CUENTAS_AUTOCPTES"} << 1 << false
            << QStringList{"", "", "", "", sinAuto} << 0;
        QTest::newRow("new supplier") << false << true << QStringList() << QStringList() << 1 << true
                                      << QStringList{"", proveedor, cuentaP, adicP, sinAuto} << 0;
        QTest::newRow("supplier stored with leading blanks: found, not doubled")
            << false << true << QStringList() << QStringList{"INSERT INTO MA_proveedores (codigo, razon_social) VALUES ('  000123', 'Viejo')"}
            << 2 << true << QStringList{"", proveedor, cuentaP, adicP, sinAuto} << 0;
        QTest::newRow("long address cut to the width of its column there")
            << false << true << QStringList{"UPDATE ma_proveedores SET Domicilio = 'Avenida Presidente Hipolito Yrigoyen 14500 Piso 3 Depto B'"}
            << QStringList() << 1 << true
            << QStringList{"", proveedor, cuentaP,
                           QString(adicP).replace("|Alsina 55|", "|Avenida Presidente Hipolito Yrigoyen 14500 Piso 3|"), sinAuto} << 0;
        QTest::newRow("supplier missing from the supplier table: only its row")
            << false << true << QStringList{"DELETE FROM ma_proveedores"} << QStringList() << 1 << true
            << QStringList{"", proveedor, "", "", sinAuto} << 0;
        QTest::newRow("supplier, not asked for its row") << false << false << QStringList() << QStringList() << 1 << true
                                                         << QStringList{"", "", cuentaP, adicP, sinAuto} << 0;
    }
    // clang-format on
    void copias() {
        QFETCH(bool, clientes);
        QFETCH(bool, hacer);
        QFETCH(QStringList, antes);
        QFETCH(QStringList, antesSat);
        QFETCH(int, veces);
        QFETCH(bool, resultado);
        QFETCH(QStringList, esperado);
        QFETCH(int, mensajes);
        tvtest::ErrorLogFolder log;
        for (const QString& s : antes) QVERIFY(company.exec(s));
        session().gCache->olvidarCfg();
        for (const QString& s : antesSat) {
            if (s.startsWith("REFUSE ")) negar(s.mid(7), true);
            else enSat(s);
        }
        ajustesSat(sat->server());
        QVERIFY(OrvoTrans::ConectarSAT());
        QList<bool> r;
        for (int i = 0; i < veces; ++i) {
            const long long a = principal().batchesRun(), b = session().gDBSAT->gCnn().batchesRun();
            r << (clientes ? OrvoTrans::AltaCliente(clientes ? "110301000001" : "", hacer, "")
                           : OrvoTrans::AltaProveedor("210101000123", hacer));
            // One copy: a few reads and at most two statements for each row written.
            QVERIFY2(principal().batchesRun() - a + session().gDBSAT->gCnn().batchesRun() - b <= 12,
                     qPrintable(QString::number(principal().batchesRun() - a + session().gDBSAT->gCnn().batchesRun() - b)));
        }
        for (bool x : r) QCOMPARE(x, resultado);
        for (const QString& s : antesSat)
            if (s.startsWith("REFUSE ")) negar(s.mid(7), false);
        QCOMPARE(volcado().join('\n'), esperado.join('\n'));
        QCOMPARE(msgbox::shown().size(), mensajes);
        // A failed copy says why in the error log (the card tells the clerk and offers to retry).
        QCOMPARE(log.lines().size(), resultado ? 0 : veces);
    }

    // The card connects at every load: off without a word, on, or out of reach with one message;
    // an open connection with the same settings is kept.
    // clang-format off
    void cargaDeLaFicha_data() {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("clave");   // the login's password enciphered with the company key for its own field or another one
        QTest::addColumn<bool>("conectado");
        QTest::addColumn<QStringList>("mensajes");
        const QStringList fallo{
            "No se pudo conectar a la Base de Datos S.A.T., por favor, verifique la configuración del Sistema...|Aviso al Operador|16"};
        QTest::newRow("no server: off") << "" << "" << false << QStringList();
        QTest::newRow("reachable") << "bueno" << "" << true << QStringList();
        QTest::newRow("reachable, password stored enciphered") << "bueno" << "cifrada" << true << QStringList();
        QTest::newRow("password enciphered for another field: cannot be read") << "bueno" << "otro campo" << false << fallo;
        QTest::newRow("out of reach") << "malo" << "" << false << fallo;
    }
    // clang-format on
    void cargaDeLaFicha() {
        QFETCH(QString, servidor);
        QFETCH(QString, clave);
        QFETCH(bool, conectado);
        QFETCH(QStringList, mensajes);
        QTemporaryDir llave;
        const QByteArray llaveAntes = qgetenv("TV_KEY_FILE");
        qputenv("TV_KEY_FILE", QFile::encodeName(llave.filePath("clave")));
        tvtest::ErrorLogFolder log;
        ajustesSat(servidor == "bueno" ? sat->server() : servidor == "malo" ? servidorInalcanzable() : QString());
        if (!clave.isEmpty()) {
            const QString guardada = Util().encipher(sat->password(),
                                                     clave == "cifrada" ? "TA_CONFIGURACION/SAT_Password" : "OTRA/Clave");
            QVERIFY(!guardada.isEmpty());
            company.exec("UPDATE TA_CONFIGURACION SET VALOR = '" + guardada + "' WHERE CLAVE = 'SAT_Password'");
            session().gCache->olvidarCfg();
        }
        instalarPropagacion();
        for (int carga = 0; carga < 2; ++carga) {
            msgbox::clearShown();
            ficha.abrir();
            QCOMPARE(ficha->ConectadoSAT, conectado);
            QStringList vistos;
            for (const auto& m : msgbox::shown()) vistos << m.prompt + "|" + m.title + "|" + QString::number(m.style);
            QCOMPARE(vistos, mensajes);
            if (conectado && carga == 0) session().gDBSAT->gCnn().executeNative("CREATE TEMP TABLE tv_marca (x int)");
        }
        if (conectado) {
            // The second load kept the first one's session.
            db::Connection& c = session().gDBSAT->gCnn();
            c.errors().clear();
            c.executeNative("SELECT COUNT(*) FROM tv_marca");
            QVERIFY(c.errors().isEmpty());
        }
        // What was stored as the password never reaches the log.
        if (!clave.isEmpty()) {
            const QString guardada =
                filas(principal(), "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'SAT_Password'").value(0);
            for (const QString& l : log.lines()) QVERIFY2(!l.contains(guardada.mid(4, 16)), qPrintable(l));
        }
        if (llaveAntes.isNull()) qunsetenv("TV_KEY_FILE");
        else qputenv("TV_KEY_FILE", llaveAntes);
    }

    // A customer saved on the card reaches the second database.
    void grabadaEnLaFicha() {
        fichaConClienteNuevo();
        ficha->UtilLum1_click("GRABAR");
        QCOMPARE(filas(principal(), "SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '110301000050'"), QStringList{"Nuevo SA"});
        QCOMPARE(filas(*satCn, "SELECT codigo, razon_social FROM MA_Clientes"), QStringList{"000050|Nuevo SA"});
    }

    // A save whose copy did not happen is not lost: the program ended right after the commit (a
    // hook on the save's signal stops it there), or the copy failed and the clerk went on. The
    // card's next load makes the copy. Abort on a failed copy to the other companies still lets
    // the copy into the second database follow.
    // clang-format off
    void copiaPendiente_data() {
        QTest::addColumn<QString>("corte");   // "fin", "copia" (the copy refused) or "replica" (the other companies)
        QTest::addColumn<int>("respuesta");   // the clerk's answer to the failure
        QTest::addColumn<bool>("enseguida");  // the copy made by the save itself
        QTest::addColumn<bool>("debida");     // a copy of the account owed already, by an earlier save
        QTest::newRow("the program ended after the commit") << "fin" << 0 << false << false;
        QTest::newRow("the copy failed, Ignore") << "copia" << int(vbIgnore) << false << false;
        QTest::newRow("the copy failed, Abort") << "copia" << int(vbAbort) << false << false;
        QTest::newRow("the other companies failed, Abort") << "replica" << int(vbAbort) << true << false;
        QTest::newRow("owed already, the program ended: one row, this save's") << "fin" << 0 << false << true;
        QTest::newRow("owed already, the copy failed: one row, this save's") << "copia" << int(vbIgnore) << false << true;
        QTest::newRow("owed already, the copy made: none left") << "replica" << int(vbAbort) << true << true;
    }
    // clang-format on
    void copiaPendiente() {
        QFETCH(QString, corte);
        QFETCH(int, respuesta);
        QFETCH(bool, enseguida);
        QFETCH(bool, debida);
        struct Fin {};
        // The program's propagation, its copy to the other companies failing when asked.
        class ReplicaQueFalla : public PropagacionCuentas {
        public:
            bool ActualizaGEmpresasVarias(const QList<LlamadaPropagacion>&) override { return false; }
        };
        ajustesSat(sat->server());
        instalarPropagacion();
        if (corte == "replica") instalarPropagacionFicha(std::make_unique<ReplicaQueFalla>());
        paisYProvincia();
        ficha.abrir();
        QVERIFY(ficha->ConectadoSAT);
        escribirClienteNuevo(*ficha);
        if (debida)
            QVERIFY(company.exec(
                "INSERT INTO TV_COPIAS_SAT_PENDIENTES (CODIGO, CLIENTE, MARCA) VALUES ('110301000050', 1, 'antes')"));
        if (corte == "fin") QObject::connect(ficha.get(), &FrmMaClientes::CuentaGrabada, ficha.get(), [] { throw Fin{}; });
        if (corte == "copia") negar("MA_Clientes", true);
        if (respuesta) msgbox::scriptAnswers({respuesta});
        bool terminado = false;
        try {
            ficha->UtilLum1_click("GRABAR");
        } catch (const Fin&) {
            terminado = true;
        }
        QCOMPARE(terminado, corte == "fin");
        if (corte == "copia") negar("MA_Clientes", false);
        if (corte == "replica") QVERIFY(msgbox::shown().size() >= 1);
        QCOMPARE(filas(principal(), "SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '110301000050'"), QStringList{"Nuevo SA"});
        const QStringList copiada{"000050|Nuevo SA"};
        QCOMPARE(filas(*satCn, "SELECT codigo, razon_social FROM MA_Clientes"), enseguida ? copiada : QStringList());
        // The row owed takes this save's mark: removed once this save's copy is made, when the
        // card closes (no later save of it takes the removal).
        QVERIFY(filas(principal(), "SELECT CODIGO FROM TV_COPIAS_SAT_PENDIENTES WHERE MARCA = 'antes'").isEmpty());
        ficha.cerrar();
        QCOMPARE(filas(principal(), "SELECT CODIGO, CLIENTE FROM TV_COPIAS_SAT_PENDIENTES"),
                 enseguida ? QStringList() : QStringList{"110301000050|1"});

        // The next load of the card makes what is owed.
        cargarYVerCopiasHechas(copiada);
    }

    // A copy still owed is made by the next save that reaches the second database, after its own.
    // The owed rows of the copies made go with the card's next save: only that save's own stays.
    void copiaPendienteEnLaGrabacion() {
        fichaConClienteNuevo();
        // Owed by an earlier run: the customer of the chart, saved and never copied.
        company.exec("INSERT INTO TV_COPIAS_SAT_PENDIENTES (CODIGO, CLIENTE) VALUES ('110301000001', 1)");
        ficha->UtilLum1_click("GRABAR");
        QCOMPARE(filas(*satCn, "SELECT codigo FROM MA_Clientes ORDER BY codigo"), (QStringList{"000001", "000050"}));
        QCOMPARE(filas(principal(), "SELECT CODIGO FROM TV_COPIAS_SAT_PENDIENTES ORDER BY CODIGO"),
                 (QStringList{"110301000001", "110301000050"}));
        escribirClienteNuevo(*ficha, "110301000051", "Otro SA");
        ficha->UtilLum1_click("GRABAR");
        QVERIFY(!ficha->ErrorValidacion);
        QCOMPARE(filas(*satCn, "SELECT codigo FROM MA_Clientes ORDER BY codigo"), (QStringList{"000001", "000050", "000051"}));
        QCOMPARE(filas(principal(), "SELECT CODIGO FROM TV_COPIAS_SAT_PENDIENTES"), QStringList{"110301000051"});
        ficha.cerrar();
        QVERIFY(filas(principal(), "SELECT CODIGO FROM TV_COPIAS_SAT_PENDIENTES").isEmpty());
    }

    // The owed row of a copy made waits for the card's next save, and meanwhile another
    // workstation's save of the account owes a copy of its own (its copy not made): the removal
    // leaves that row, which the next save reads and copies. On a server, the row held by another
    // workstation's transaction (a save of the account under way) is left without waiting for it:
    // still there, it is copied once more.
    // clang-format off
    void quitadaConLaGrabacionSiguiente_data() {
        QTest::addColumn<bool>("retenida");    // held by an open transaction until after the next save
        QTest::addColumn<QString>("copiada");  // the account in the second database after the next save
        QTest::newRow("saved again elsewhere: its copy made by the next save") << false << "000050|Nuevo Otro SA";
        QTest::newRow("held by another transaction: not waited for") << true << "000050|Nuevo SA";
    }
    // clang-format on
    void quitadaConLaGrabacionSiguiente() {
        QFETCH(bool, retenida);
        QFETCH(QString, copiada);
        if (retenida && tvtest::backend() != db::Backend::PostgreSQL) QSKIP("SQLite takes one writer at a time");
        fichaConClienteNuevo();
        ficha->UtilLum1_click("GRABAR");
        db::Connection otra; // the other workstation, on the main database
        QVERIFY(otra.open(company.connectionText()));
        if (retenida) {
            QVERIFY(otra.beginTrans());
            QVERIFY(otra.exec("DELETE FROM TV_COPIAS_SAT_PENDIENTES WHERE CODIGO = '110301000050' AND CLIENTE = 1"));
        } else {
            QVERIFY(otra.exec("UPDATE MA_CUENTAS SET DESCRIPCION = 'Nuevo Otro SA' WHERE CODIGO = '110301000050'"));
            QVERIFY(otra.exec("DELETE FROM TV_COPIAS_SAT_PENDIENTES WHERE CODIGO = '110301000050' AND CLIENTE = 1"));
            QVERIFY(otra.exec("INSERT INTO TV_COPIAS_SAT_PENDIENTES (CODIGO, CLIENTE, MARCA) VALUES ('110301000050', 1, 'otra')"));
        }
        escribirClienteNuevo(*ficha, "110301000051", "Otro SA");
        ficha->UtilLum1_click("GRABAR");
        QVERIFY(!ficha->ErrorValidacion);
        if (retenida) QVERIFY(otra.rollbackTrans());
        QCOMPARE(filas(*satCn, "SELECT codigo, razon_social FROM MA_Clientes ORDER BY codigo"),
                 (QStringList{copiada, "000051|Otro SA"}));
        ficha.cerrar();
        QVERIFY(filas(principal(), "SELECT CODIGO FROM TV_COPIAS_SAT_PENDIENTES").isEmpty());
    }

    // Another workstation saves the same account while this save's copy is on its way (it waits
    // for the second database, held by a session there): its save owes a copy of its own, which
    // this copy read too early. Removing this save's owed row once its copy is made leaves that
    // one owed, and the copies still owed, made later, bring its change.
    void otraGrabacionDuranteLaCopia() {
        ajustesSat(sat->server());
        instalarPropagacion();
        paisYProvincia();
        instalarEsperaEnBanner();
        ficha.abrir();
        QVERIFY(ficha->ConectadoSAT);
        escribirClienteNuevo(*ficha);
        db::Connection otra; // the other workstation, on the main database
        QVERIFY(otra.open(company.connectionText()));
        QVERIFY(satCn->beginTrans());
        enSat("INSERT INTO MA_Clientes (codigo, razon_social) VALUES ('000050', 'Retenida')");
        tvtest::AlVerElCartel cartel;
        cartel.accion = [&](Lbf_CtrlDisplay*) {
            // Its save, committed: the account changed and its copy owed.
            QVERIFY(otra.exec("UPDATE MA_CUENTAS SET DESCRIPCION = 'Nuevo Otro SA' WHERE CODIGO = '110301000050'"));
            QVERIFY(otra.exec("DELETE FROM TV_COPIAS_SAT_PENDIENTES WHERE CODIGO = '110301000050' AND CLIENTE = 1"));
            QVERIFY(otra.exec("INSERT INTO TV_COPIAS_SAT_PENDIENTES (CODIGO, CLIENTE) VALUES ('110301000050', 1)"));
            satCn->rollbackTrans();
        };
        ficha->UtilLum1_click("GRABAR");
        QCOMPARE(cartel.vecesVisto, 1);
        QVERIFY(!ficha->ErrorValidacion);
        QCOMPARE(filas(*satCn, "SELECT codigo, razon_social FROM MA_Clientes"), QStringList{"000050|Nuevo SA"});
        // Still owed after this save's copy and after its removal (when the card closes), it is
        // made by the next load.
        ficha.cerrar();
        QCOMPARE(filas(principal(), "SELECT CODIGO, CLIENTE, MARCA FROM TV_COPIAS_SAT_PENDIENTES"),
                 QStringList{"110301000050|1|NULL"});
        cargarYVerCopiasHechas({"000050|Nuevo Otro SA"});
    }

    // The second database out of reach when the card loads: the saves still owe their copies,
    // and once it is reached again the card's next load, in a new session, makes them.
    void sinAlcanzarAlCargar() {
        ajustesSat(sat->server());
        tvtest::FueraDeAlcance lejos(*sat);
        QVERIFY(lejos.ido());
        instalarPropagacion();
        paisYProvincia();
        for (const auto& [codigo, nombre] : {std::pair{"110301000050", "Nuevo SA"}, std::pair{"110301000051", "Otro SA"}}) {
            ficha.abrir();
            QVERIFY(!ficha->ConectadoSAT);
            escribirClienteNuevo(*ficha, codigo, nombre);
            ficha->UtilLum1_click("GRABAR");
            ficha.cerrar();
        }
        QCOMPARE(filas(principal(), "SELECT CODIGO, CLIENTE FROM TV_COPIAS_SAT_PENDIENTES ORDER BY CODIGO"),
                 (QStringList{"110301000050|1", "110301000051|1"}));

        // A new session, the second database back within reach.
        QVERIFY(lejos.volver());
        QVERIFY(satCn->open(sat->connectionText()));
        OrvoTrans::olvidar();
        cargarYVerCopiasHechas({"000050|Nuevo SA", "000051|Otro SA"});
    }

    // The second database's server goes away after the card's load and is back while the clerk
    // reads the failed copy: Retry opens a new session there instead of going on with the dead one.
    void reintentoTrasVolver() {
        fichaConClienteNuevo();
        tvtest::FueraDeAlcance lejos(*sat);
        QVERIFY(lejos.ido());
        QStringList fallas;
        msgbox::setHandler([&](const msgbox::Shown& m) {
            if (!m.prompt.contains("segunda base de datos")) return msgbox::defaultAnswer(m.style);
            fallas << m.prompt;
            // Back while the message shows; a second failure is let go.
            return fallas.size() == 1 && lejos.volver() ? int(vbRetry) : int(vbIgnore);
        });
        ficha->UtilLum1_click("GRABAR");
        QCOMPARE(fallas.size(), 1);
        QVERIFY(satCn->open(sat->connectionText()));
        QCOMPARE(filas(*satCn, "SELECT codigo, razon_social FROM MA_Clientes"), QStringList{"000050|Nuevo SA"});
        ficha.cerrar();
        QVERIFY(filas(principal(), "SELECT CODIGO FROM TV_COPIAS_SAT_PENDIENTES").isEmpty());
    }
};

// ---- draws -----------------------------------------------------------------------------------

class TstNumeroAlAzar : public QObject {
    Q_OBJECT
private slots:
    void sorteos() {
        // Draws in a row from 1 to 99: each within the bounds, and between them nearly every value.
        QSet<int> vistos;
        int repetidas = 0, anterior = 0;
        for (int i = 0; i < 5000; ++i) {
            const int n = OrvoTrans::NumeroAlAzar(1, 99);
            QVERIFY2(n >= 1 && n <= 99, qPrintable(QString::number(n)));
            vistos << n;
            if (n == anterior) ++repetidas;
            anterior = n;
        }
        QCOMPARE(vistos.size(), 99);
        QVERIFY2(repetidas < 200, qPrintable(QString::number(repetidas)));
    }
    // clang-format off
    void limites_data() {
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::newRow("equal bounds") << 7 << 7 << 7 << 7;
        QTest::newRow("the whole integer range") << INT_MIN << INT_MAX << INT_MIN << INT_MAX;
        QTest::newRow("bounds given the other way round") << 5 << 1 << 1 << 5;
    }
    // clang-format on
    void limites() {
        QFETCH(int, minimo);
        QFETCH(int, maximo);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        for (int i = 0; i < 200; ++i) {
            const int n = OrvoTrans::NumeroAlAzar(minimo, maximo);
            QVERIFY(n >= desde && n <= hasta);
        }
    }
};

TV_DB_TEST(TstConexionRemota)
TV_DB_TEST(TstCopiaSAT)
TV_TEST(TstNumeroAlAzar)
#include "tst_propagacion.moc"
