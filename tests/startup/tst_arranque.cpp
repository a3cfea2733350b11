// The whole start-up, from the session text to the first window, on a fresh database: login,
// the connection dialog's attempts, the access row and the window chosen by the mode.
#include "support/testdb.h"
#include "support/tvtest.h"
#include "support/legacycipher.h"
#include "accounts/card/frmmaclientes.h"
#include "accounts/list/frmprincipalclinew.h"
#include "common/windows/dll_display.h"
#include "platform/db/recordset.h"
#include "data/schema.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "startup/bases.h"
#include "app/cliepro_main.h"
#include "startup/frmacceso.h"
#include "data/programa.h"
#include "data/session.h"
#include "startup/verificaconexion.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

constexpr int kSinFin = -1;

// What the test types into the connection dialog each time it shows.
struct Respuesta {
    bool cancelar = false;
    QString usuario, password;
    QString base, servidor; // empty: as the dialog was filled
    Respuesta(bool c = true, QString u = {}, QString p = {}, QString b = {}, QString s = {})
        : cancelar(c), usuario(std::move(u)), password(std::move(p)), base(std::move(b)), servidor(std::move(s)) {}
};

} // namespace

class TstArranque : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buenIngreso_data();
    void buenIngreso();
    void marcaTomaLaClaveGuardada();
    void tresIntentosFallidos();
    void dialogoCorrigeLaClave();
    void dialogoCancelado();
    void usuarioConNombreDeLaBase();
    void administradorEsElUsuarioValidado();
    void otraBaseNoReiniciaLosIntentos();
    void sinServidorPideLaConexion();
    void claveGuardadaNoSeMuestra();
    void marcaConBlancosDelanteNoEntra();
    void claveAnteriorSeAceptaUnaVezYSeReescribe_data();
    void claveAnteriorSeAceptaUnaVezYSeReescribe();
    void claveDeOtraEstacionNoEntra();

private:
    void crearBase(tvtest::TestDatabase& db, const QString& claveAna = "secreta");
    void cuentaCliente(tvtest::TestDatabase& db);
    QString texto(const QString& password, const QString& adicional, const QString& usuario = "ANA") const;
    int arrancar(const QString& textoSesion);
    int contar(tvtest::TestDatabase& db, const QString& sql);
    QStringList mensajes() const;
    void responder(const QList<Respuesta>& respuestas);

    QTemporaryDir m_dir;
    std::unique_ptr<tvtest::TestDatabase> m_db;
    int m_dialogos = 0;
};

void TstArranque::initTestCase() {
    qputenv("TV_KEY_FILE", QFile::encodeName(m_dir.filePath("clave")));
    qputenv("TV_INI_DIR", QFile::encodeName(m_dir.path()));
    if (tvtest::backend() == tv::db::Backend::PostgreSQL) qputenv("TV_DB_USER", tvtest::pgUser().toUtf8());
}

void TstArranque::init() {
    tv::installSession();
    tv::msgbox::stopScripting();
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    tv::setEndProgramHandler([](int status) { throw tv::ProgramEnded{status}; });
    QDir(m_dir.path()).mkpath("programa");
    tv::setCarpetaPrograma(m_dir.filePath("programa"));
    tv::setCarpetaDatos(m_dir.filePath("datos"));
    QFile::remove(tv::rutaBases());
    m_dialogos = 0;
    m_db = std::make_unique<tvtest::TestDatabase>();
    crearBase(*m_db);
}

void TstArranque::cleanup() {
    tv::frmAcceso::setAlMostrar({});
    tv::descargarFrmMaClientes();
    tv::descargarFrmPrincipalCliNew();
    tv::gCartel().CartelCerrar();
    tv::installSession(); // closes the connections before the database goes
    m_db.reset();
    tv::setEndProgramHandler({});
    tv::msgbox::stopScripting();
    tv::setCarpetaPrograma(QString());
    tv::setCarpetaDatos(QString());
}

void TstArranque::crearBase(tvtest::TestDatabase& db, const QString& claveAna) {
    tv::db::Connection c;
    QVERIFY2(c.open(db.connectionText()), qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
    QString error;
    QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
    const char* sql = "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador) VALUES (?, ?, ?, ?)";
    c.executeBound(sql, {"ANA", "zk412qm", tv::Util::hashPassword(claveAna), 1});
    c.executeBound(sql, {"BETO", "ORVO", tv::Util::hashPassword("beto1"), 0});
    c.executeBound(sql, {"OTRO", "VENTAS", tv::Util::hashPassword("otro1"), 0});
    QVERIFY(c.errors().isEmpty());
    // A chart whose account codes are 4 or 6 characters long.
    for (const char* k : {"DIGITOS_CAPITULO=1", "DIGITOS_SUBCAPITULO=1", "DIGITOS_RUBRO=2", "DIGITOS_SUBRUBRO=2",
                          "DIGITOS_CUENTA=0", "DIGITOS_SUBCUENTA=0"}) {
        const QStringList kv = QString(k).split('=');
        c.executeBound("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES (?, 'DATOS', ?)", {kv[0], kv[1]});
    }
    QVERIFY(c.errors().isEmpty());
}

void TstArranque::cuentaCliente(tvtest::TestDatabase& db) {
    tv::db::Connection c;
    QVERIFY(c.open(db.connectionText()));
    QVERIFY(c.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('C00123', 'ACME SA', 'CL')"));
}

QString TstArranque::texto(const QString& password, const QString& adicional, const QString& usuario) const {
    return QString("@Server=%1;@DbName=%2;@Usuario=%3;@UsuarioLogeado=%3;@Password=%4;@Caja=2;@ParametroAdicional=%5;")
        .arg(m_db->server(), m_db->name(), usuario, password, adicional);
}

int TstArranque::arrancar(const QString& textoSesion) {
    try {
        tv::CliePro::Main(textoSesion);
    } catch (const tv::ProgramEnded& e) {
        return e.status;
    }
    return kSinFin;
}

int TstArranque::contar(tvtest::TestDatabase& db, const QString& sql) {
    tv::db::Connection c;
    if (!c.open(db.connectionText())) return -1;
    tv::db::Recordset rs;
    if (!rs.open(sql, &c) || rs.eof()) return -1;
    return rs.value(0).toInt();
}

QStringList TstArranque::mensajes() const {
    QStringList m;
    for (const auto& s : tv::msgbox::shown()) m << s.prompt;
    return m;
}

void TstArranque::responder(const QList<Respuesta>& respuestas) {
    tv::frmAcceso::setAlMostrar([this, respuestas](tv::frmAcceso& d) {
        const Respuesta r = respuestas.value(m_dialogos, Respuesta(true));
        ++m_dialogos;
        if (r.cancelar) {
            QTest::keyClick(&d, Qt::Key_Escape);
            return;
        }
        if (!r.base.isEmpty()) d.cargar(r.base, r.servidor, QString(), QString());
        d.TxtUserId->setText(r.usuario);
        d.TxtUserPassword->setText(r.password);
        QTest::mouseClick(d.bcAceptar, Qt::LeftButton);
    });
}

// clang-format off
void TstArranque::buenIngreso_data() {
    QTest::addColumn<QString>("adicional");
    QTest::addColumn<bool>("conCuentas");
    QTest::addColumn<bool>("abreLista");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("filasAcceso");
    QTest::newRow("customers: the list") << "1" << true << true << "Actualización de Clientes" << "" << 1;
    QTest::newRow("suppliers: the list") << "0" << true << true << "Actualización de Proveedores" << "" << 1;
    QTest::newRow("no mode: suppliers list") << "" << true << true << "Actualización de Proveedores" << "" << 1;
    QTest::newRow("a letter: customers caption") << "X" << true << true << "Actualización de Clientes" << "" << 1;
    // The card opened on its own establishes the session again: one more access row.
    QTest::newRow("mode and code: the card") << "1C00123" << true << false << "Actualización de Clientes" << "C00123" << 2;
    // The card's code entry keeps the code without its blanks.
    QTest::newRow("a blank before the code") << "1 C001" << true << false << "Actualización de Clientes" << "C001" << 2;
    QTest::newRow("no accounts: the card on the next code") << "1" << false << false << "Actualización de Clientes" << "000001" << 2;
}
// clang-format on

void TstArranque::buenIngreso() {
    QFETCH(QString, adicional);
    QFETCH(bool, conCuentas);
    QFETCH(bool, abreLista);
    QFETCH(QString, titulo);
    QFETCH(QString, codigo);
    QFETCH(int, filasAcceso);
    if (conCuentas) cuentaCliente(*m_db);

    QCOMPARE(arrancar(texto("secreta", adicional)), kSinFin);
    QCOMPARE(mensajes(), QStringList());
    QCOMPARE(m_dialogos, 0);
    tv::Session& s = tv::session();
    QVERIFY(s.gDB->gOpenFlag);
    QCOMPARE(s.gUsuarioLogeado, QString("ANA"));
    QCOMPARE(s.gCaja, QString("2"));
    QVERIFY(s.gDB->gEsAdmin);
    QVERIFY(!tv::gCartel().ventana()); // the banner has gone

    QVERIFY(tv::frmPrincipalCliNewCargada());
    QCOMPARE(tv::frmPrincipalCliNew().windowTitle(), titulo);
    QCOMPARE(tv::frmPrincipalCliNew().isVisible(), abreLista);
    if (!abreLista) {
        QVERIFY(tv::frmMaClientesCreada());
        tv::FrmMaClientes& card = tv::frmMaClientes();
        QVERIFY(card.isVisible());
        QVERIFY(!card.DesdePlanilla);
        QCOMPARE(card.pClientes, true);
        QCOMPARE(card.texto(0), codigo);
        QCOMPARE(card.ModoAlta, codigo != "C00123");
        QCOMPARE(card.ModoModificacion, codigo == "C00123");
        if (codigo == "C00123") QCOMPARE(card.texto(1), QString("ACME SA"));
    }

    // The start's own row is written once its first window has painted.
    QTRY_COMPARE(contar(*m_db, "SELECT COUNT(*) FROM Control_Acceso"), filasAcceso);
    const QString programa = tv::nombreEjecutable().toUpper();
    QCOMPARE(contar(*m_db, QString("SELECT COUNT(*) FROM Control_Acceso WHERE Usuario = 'ANA' AND NombreUsuario = 'ANA' "
                                   "AND Formulario = '%1' AND Maquina = '%2' AND Ingreso IS NOT NULL")
                               .arg(programa, s.gEquipo->machineName().trimmed().toUpper())),
             filasAcceso);
}

void TstArranque::marcaTomaLaClaveGuardada() {
    cuentaCliente(*m_db);
    // The database name as password, in another case: the password stored for the user is used.
    // It is a one-way hash: the session keeps the marker, never a password.
    QCOMPARE(arrancar(texto(m_db->name().toUpper(), "1")), kSinFin);
    QCOMPARE(m_dialogos, 0);
    QCOMPARE(tv::session().gPasswordUsuario, QString("* *"));
    QVERIFY(tv::frmPrincipalCliNew().isVisible());
    QTRY_COMPARE(contar(*m_db, "SELECT COUNT(*) FROM Control_Acceso"), 1);
}

void TstArranque::tresIntentosFallidos() {
    responder({{false, "ANA", "mala"}, {false, "ANA", "Mala2"}, {false, "BETO", "nada"}});
    QCOMPARE(arrancar(texto("mala", "1")), tv::kFinIntentosAgotados);
    QCOMPARE(m_dialogos, 3);
    QCOMPARE(mensajes(),
             (QStringList{"El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente",
                          "Usuario o Clave incorrecta", "Usuario o Clave incorrecta", "Usuario o Clave incorrecta",
                          "Demasiados intentos para iniciar sesion!\r\nComuniquese con el administrador de sistemas"}));
    QCOMPARE(tv::msgbox::shown().first().style, int(tv::vbCritical));
    QCOMPARE(tv::msgbox::shown().first().title, QString("Atencion!"));
    QCOMPARE(tv::msgbox::shown().at(1).title, QString("Atencion"));
    QCOMPARE(tv::msgbox::shown().last().title, QString("Atencion!"));
    QCOMPARE(contar(*m_db, "SELECT COUNT(*) FROM Control_Acceso"), 0);
    QCOMPARE(contar(*m_db, "SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE SYSTEMUSER = 'Intento de inicio de sesion fallido'"), 3);
    QVERIFY(!tv::frmPrincipalCliNewCargada());
    // No password reached the action log.
    QCOMPARE(contar(*m_db, "SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE SYSTEMUSER LIKE '%mala%' OR Proceso LIKE '%mala%'"), 0);
}

void TstArranque::dialogoCorrigeLaClave() {
    cuentaCliente(*m_db);
    // The user name ignores letter case, the password does not: the first try fails.
    responder({{false, "ana", "SECRETA"}, {false, "ana", "secreta"}});
    QCOMPARE(arrancar(texto("mala", "1")), kSinFin);
    QCOMPARE(m_dialogos, 2);
    QCOMPARE(mensajes().size(), 2);
    QCOMPARE(mensajes().last(), QString("Usuario o Clave incorrecta"));
    QVERIFY(tv::frmPrincipalCliNew().isVisible());
    QTRY_COMPARE(contar(*m_db, "SELECT COUNT(*) FROM Control_Acceso WHERE NombreUsuario = 'ana' AND Usuario = 'ANA'"), 1);
    // With no registered connections yet, "Conectar" registered the one in use.
    QList<tv::RegistroBase> r;
    QVERIFY(tv::leerArchivoBases(tv::rutaBases(), &r));
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].base, m_db->name());
    QCOMPARE(r[0].servidor, m_db->server());
}

void TstArranque::dialogoCancelado() {
    responder({{true}});
    QCOMPARE(arrancar(texto("mala", "1")), tv::kFinAccesoCancelado);
    QCOMPARE(m_dialogos, 1);
    QCOMPARE(mensajes().size(), 1);
    QCOMPARE(contar(*m_db, "SELECT COUNT(*) FROM Control_Acceso"), 0);
    QVERIFY(!tv::gCartel().ventana());
}

void TstArranque::usuarioConNombreDeLaBase() {
    // A user named like the database has no way in without its own row and password.
    responder({{true}});
    QCOMPARE(arrancar(texto("cualquiera", "1", m_db->name().toLower())), tv::kFinAccesoCancelado);
    QCOMPARE(contar(*m_db, "SELECT COUNT(*) FROM Control_Acceso"), 0);
}

void TstArranque::administradorEsElUsuarioValidado() {
    cuentaCliente(*m_db);
    // The session text names ANA (an administrator) with a wrong password; BETO logs in.
    responder({{false, "BETO", "beto1"}});
    QCOMPARE(arrancar(texto("mala", "1")), kSinFin);
    QCOMPARE(tv::session().gUsuarioLogeado, QString("BETO"));
    QVERIFY(!tv::session().gDB->gEsAdmin);
    QTRY_COMPARE(contar(*m_db, "SELECT COUNT(*) FROM Control_Acceso WHERE Usuario = 'BETO'"), 1);
}

void TstArranque::otraBaseNoReiniciaLosIntentos() {
    // A second company where ANA has another password.
    tvtest::TestDatabase otra;
    crearBase(otra, "otra");
    // 1: wrong; 2: right for this company but names the other one, where it fails; 3: wrong.
    responder({{false, "ANA", "mala"}, {false, "ANA", "secreta", otra.name(), otra.server()}, {false, "ANA", "x"}});
    QCOMPARE(arrancar(texto("mala", "1")), tv::kFinIntentosAgotados);
    QCOMPARE(m_dialogos, 3);
    QCOMPARE(tv::session().gDB->gDBName, otra.name());
    QCOMPARE(mensajes().count("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente"), 2);
    QCOMPARE(mensajes().count("Usuario o Clave incorrecta"), 2);
    QCOMPARE(contar(*m_db, "SELECT COUNT(*) FROM Control_Acceso"), 0);
    QCOMPARE(contar(otra, "SELECT COUNT(*) FROM Control_Acceso"), 0);
    tv::installSession();
}

void TstArranque::sinServidorPideLaConexion() {
    // No server: the data-access object asks for the connection; cancelling ends the program.
    responder({{true}});
    QCOMPARE(arrancar("@Caja=1;@Usuario=ANA;"), tv::kFinSinConexion);
    QCOMPARE(m_dialogos, 1);
}

void TstArranque::claveGuardadaNoSeMuestra() {
    // OTRO belongs to another program family: its stored password is read for the marker, the
    // login fails, and the dialog opens without that password in its box.
    QString enCaja = "sin mostrar";
    tv::frmAcceso::setAlMostrar([&](tv::frmAcceso& d) {
        ++m_dialogos;
        enCaja = d.TxtUserPassword->text();
        d.bcCancelar_Click();
    });
    QCOMPARE(arrancar(texto(m_db->name(), "1", "OTRO")), tv::kFinAccesoCancelado);
    QCOMPARE(m_dialogos, 1);
    QCOMPARE(enCaja, QString());
}

void TstArranque::marcaConBlancosDelanteNoEntra() {
    // ANA's password here is the marker's own text; the dialog names " ANA" and another company,
    // where the login goes again with that text. Codes keep leading blanks: " ANA" has no
    // stored password there to take, although the login finds ANA's row by the trimmed name.
    tvtest::TestDatabase otra;
    crearBase(otra, "otra");
    {
        tv::db::Connection c;
        QVERIFY(c.open(m_db->connectionText()));
        c.executeBound("UPDATE TA_USUARIOS SET Password = ? WHERE NOMBRE = 'ANA'", {tv::Util::hashPassword("* *")});
        QVERIFY(c.errors().isEmpty());
    }
    responder({{false, " ANA", "* *", otra.name(), otra.server()}, {true}});
    QCOMPARE(arrancar(texto("mala", "1")), tv::kFinAccesoCancelado);
    QCOMPARE(m_dialogos, 2);
    QCOMPARE(tv::session().gDB->gDBName, otra.name());
    QCOMPARE(contar(otra, "SELECT COUNT(*) FROM Control_Acceso"), 0);
    tv::installSession();
}

// clang-format off
void TstArranque::claveAnteriorSeAceptaUnaVezYSeReescribe_data() {
    QTest::addColumn<QString>("password");   // what the session text brings
    QTest::newRow("typed password") << "vieja";
    QTest::newRow("menu hand-off") << "* *";
}
// clang-format on

void TstArranque::claveAnteriorSeAceptaUnaVezYSeReescribe() {
    // A row left by an earlier version: the password enciphered with this station's key.
    QFETCH(QString, password);
    cuentaCliente(*m_db);
    {
        tv::db::Connection c;
        QVERIFY(c.open(m_db->connectionText()));
        QVERIFY(!tv::Util().encipher("", "crea la clave").isNull());
        c.executeBound("UPDATE TA_USUARIOS SET Password = ? WHERE NOMBRE = 'ANA'", {tvtest::legacyEncipher("vieja")});
        QVERIFY(c.errors().isEmpty());
    }
    QCOMPARE(arrancar(texto(password, "1")), kSinFin);
    QCOMPARE(m_dialogos, 0);
    // The row now holds the one-way form of the same password.
    tv::db::Connection c;
    QVERIFY(c.open(m_db->connectionText()));
    tv::db::Recordset rs;
    QVERIFY(rs.open("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ANA'", &c));
    const QString guardada = rs.value(0).toString();
    QVERIFY2(tv::Util::isPasswordHash(guardada), qPrintable(guardada));
    QVERIFY(tv::Util::verifyPassword("vieja", guardada));
}

void TstArranque::claveDeOtraEstacionNoEntra() {
    // An earlier-version row enciphered with another station's key reads as nothing: neither a
    // password nor the menu's hand-off gets in, and the row is left as it was.
    QString ajena;
    {
        QTemporaryDir otra;
        const QByteArray propia = qgetenv("TV_KEY_FILE");
        qputenv("TV_KEY_FILE", QFile::encodeName(otra.filePath("clave")));
        QVERIFY(!tv::Util().encipher("", "crea la clave").isNull());
        ajena = tvtest::legacyEncipher("vieja");
        qputenv("TV_KEY_FILE", propia);
    }
    tv::db::Connection c;
    QVERIFY(c.open(m_db->connectionText()));
    c.executeBound("UPDATE TA_USUARIOS SET Password = ? WHERE NOMBRE = 'ANA'", {ajena});
    responder({{true}, {true}});
    QCOMPARE(arrancar(texto("vieja", "1")), tv::kFinAccesoCancelado);
    tv::installSession();
    responder({{true}, {true}});
    QCOMPARE(arrancar(texto("* *", "1")), tv::kFinAccesoCancelado);
    tv::db::Recordset rs;
    QVERIFY(rs.open("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ANA'", &c));
    QCOMPARE(rs.value(0).toString(), ajena);
}

TV_DB_TEST(TstArranque)
#include "tst_arranque.moc"
