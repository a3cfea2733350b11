// The connection dialog: its boxes, keys, registered connections and desktop shortcut.
#include "support/testdb.h"
#include "support/tvtest.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "startup/bases.h"
#include "startup/frmacceso.h"
#include "data/programa.h"
#include "data/session.h"
#include <QComboBox>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using tv::frmAcceso;

namespace {
// Drives the connection dialog through its public widgets and click methods, and reads the outcome
// from the boxes, the session, the connections file and the recorded messages. One class covers
// what needs no database; the other registers connections, which opens them, so each of its tests
// gets a database of its own. Both begin each test with a new session, no connections file and a
// handler that gives every message its default answer, so that no message waits for a user. The
// dialog reads the connections file while it is built, so a test must write that file before
// creating the dialog.
QStringList mensajes() {
    QStringList m;
    for (const auto& s : tv::msgbox::shown()) m << s.prompt;
    return m;
}
// Replaces what the file held. If the file cannot be opened, QVERIFY marks the test as failed but
// leaves only this function; the caller goes on.
void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Receives the web addresses the program hands to the desktop.
class Navegador : public QObject {
    Q_OBJECT
public:
    QStringList abiertas;
public slots:
    // QDesktopServices finds this method by its name, given as "abrir", so it has to stay a slot
    // that takes a QUrl.
    void abrir(const QUrl& u) { abiertas << u.toString(); }
};
} // namespace

// What needs no database.
class TstFrmAcceso : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void controles();
    void placeholders();
    void teclas();
    void cancelar();
    void servidor_data();
    void servidor();
    void listaDeRegistradas();
    void accesoDirecto();
    void enlaceDelFabricante_data();
    void enlaceDelFabricante();
private:
    QTemporaryDir m_dir;
};

void TstFrmAcceso::initTestCase() {
    qputenv("TV_KEY_FILE", QFile::encodeName(m_dir.filePath("clave")));
    tv::setCarpetaPrograma(m_dir.path());
    // Keeps the shortcut test away from the real desktop of whoever runs it.
    tv::frmAcceso::setCarpetaEscritorio(m_dir.filePath("Escritorio"));
}

void TstFrmAcceso::init() {
    tv::installSession();
    // A file left by an earlier test would fill the list and the boxes of the next dialog, and the
    // checks for an empty list and for placeholders would fail.
    QFile::remove(tv::rutaBases());
    tv::msgbox::stopScripting();
    // Set after stopScripting, which ends the scripting of the test before.
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
}

void TstFrmAcceso::cleanupTestCase() {
    tv::setCarpetaPrograma(QString());
    tv::setCarpetaDatos(QString());
    tv::frmAcceso::setCarpetaEscritorio(QString());
    tv::msgbox::stopScripting();
}

void TstFrmAcceso::controles() {
    frmAcceso d;
    QCOMPARE(d.windowTitle(), QString("Control de Acceso"));
    QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(d.Label1[2]->text(), QString("Control de Acceso"));
    QCOMPARE(d.Label7->text(), QString("ORVO LUM"));
    QCOMPARE(d.Label1[0]->text(), QString("AUTENTICACION"));
    QCOMPARE(d.Label1[1]->text(), QString("Conexiones registradas"));
    QCOMPARE(d.Label2->text(), QString("Usuario"));
    QCOMPARE(d.Label3->text(), QString("Contraseña"));
    QCOMPARE(d.Label4->text(), QString("Base de datos"));
    QCOMPARE(d.Label5->text(), QString("Servidor"));
    QCOMPARE(d.Label6->text(), QString("Plataforma"));
    QCOMPARE(d.CmdRegistrar->text(), QString("Registrar"));
    QCOMPARE(d.CmdLineaComando->text(), QString("Crear Acceso Directo"));
    QCOMPARE(d.bcAceptar->text(), QString("Conectar"));
    QCOMPARE(d.bcCancelar->text(), QString("Cancelar"));
    QCOMPARE(d.TxtUserPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(d.CboPlataformaDB->count(), 2);
    // The order of the entries matters: the index is used as the platform's number, 0 for SQLite
    // and 1 for PostgreSQL.
    QCOMPARE(d.CboPlataformaDB->itemText(0), QString("SQLite"));
    QCOMPARE(d.CboPlataformaDB->itemText(1), QString("PostgreSQL"));
    QCOMPARE(d.TxtUserId->toolTip(), QString("Ingrese el nombre de usuario"));
    QCOMPARE(d.lstBases->count(), 0);
}

void TstFrmAcceso::placeholders() {
    frmAcceso d;
    QCOMPARE(d.TxtUserId->text(), QString("Ingrese el usuario"));
    QCOMPARE(d.TxtDbName->text(), QString("ingrese el nombre de la base de datos"));
    QCOMPARE(d.TxtServidor->text(), QString("ingrese el nombre del servidor e instancia"));
    QCOMPARE(d.TxtUserPassword->text(), QString());
    d.TxtDbName->setText("VENTAS");
    d.TxtDbName->clear(); // emptied: the placeholder comes back, selected
    QCOMPARE(d.TxtDbName->text(), QString("ingrese el nombre de la base de datos"));
    QCOMPARE(d.TxtDbName->selectedText(), QString("ingrese el nombre de la base de datos"));
    // The user box gets it back only when it receives the focus.
    d.show();
    // Focus moves between the boxes only matter in a window that is on screen, so the test waits
    // for it.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Blanks alone count as empty, but nothing changes until the box receives the focus.
    d.TxtUserId->setText("  ");
    QCOMPARE(d.TxtUserId->text(), QString("  "));
    // The focus goes to another box first: setFocus on a box that already has it would send no
    // focus event, and the placeholder would not come back.
    d.TxtDbName->setFocus();
    d.TxtUserId->setFocus();
    QTRY_COMPARE(d.TxtUserId->text(), QString("Ingrese el usuario"));
    // The placeholder is real text: "Conectar" hands it on.
    d.bcAceptar_Click();
    QCOMPARE(tv::session().gUsuarioLogeado, QString("Ingrese el usuario"));
}

void TstFrmAcceso::teclas() {
    frmAcceso d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    d.TxtUserId->setFocus();
    // The path that Enter follows from the user box. The port box is not on it: from the server
    // the focus goes straight to "Conectar".
    const QList<QWidget*> orden{d.TxtUserPassword, d.TxtDbName, d.TxtServidor, d.bcAceptar};
    QWidget* actual = d.TxtUserId;
    for (QWidget* siguiente : orden) {
        // The key goes to the widget that got the focus in the round before, so one missed step
        // stops the test there.
        QTest::keyClick(actual, Qt::Key_Return);
        QTRY_VERIFY(siguiente->hasFocus());
        actual = siguiente;
    }
    QVERIFY(d.isVisible()); // Enter in the boxes never connects by itself
}

void TstFrmAcceso::cancelar() {
    frmAcceso d;
    // Set to true beforehand, so that finding it false shows that Escape cleared it and not that
    // it was never set.
    d.Aceptar = true;
    // exec blocks until the dialog closes, so the key is queued and arrives once the dialog's own
    // event loop runs.
    QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Escape); });
    d.exec();
    QVERIFY(!d.Aceptar);
    QVERIFY(!QFile::exists(tv::rutaBases())); // cancelling registers nothing
}

// clang-format off
void TstFrmAcceso::servidor_data() {
    QTest::addColumn<QString>("cargado");
    QTest::addColumn<int>("plataforma");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("puerto");
    // What servidor() puts together again from the platform, the server box and the port box.
    QTest::addColumn<QString>("compuesto");
    QTest::newRow("sqlite folder") << "sqlite:/srv/Datos" << 0 << "/srv/Datos" << "" << "sqlite:/srv/Datos";
    QTest::newRow("postgres host and port") << "pg:db1:5433" << 1 << "db1" << "5433" << "pg:db1:5433";
    // The missing port is filled in with 5432, PostgreSQL's usual one, and from then on it is part
    // of the composed text.
    QTest::newRow("postgres without port") << "pg:db1" << 1 << "db1" << "5432" << "pg:db1:5432";
    QTest::newRow("postgres socket folder") << "pg:/run/postgresql:5432" << 1 << "/run/postgresql" << "5432"
                                            << "pg:/run/postgresql:5432";
    // No prefix at all: the text is taken as a PostgreSQL host, so the composed text gains both
    // the prefix and the port.
    QTest::newRow("a plain host is a PostgreSQL server") << "db2" << 1 << "db2" << "5432" << "pg:db2:5432";
}
// clang-format on

void TstFrmAcceso::servidor() {
    QFETCH(QString, cargado);
    frmAcceso d;
    d.cargar("EMP", cargado, "ANA", "x");
    QTEST(d.CboPlataformaDB->currentIndex(), "plataforma");
    QTEST(d.TxtServidor->text(), "caja");
    QTEST(d.TxtPuerto->text(), "puerto");
    QTEST(d.servidor(), "compuesto");
    QCOMPARE(d.TxtDbName->text(), QString("EMP"));
    QCOMPARE(d.TxtUserId->text(), QString("ANA"));
    // A prefix typed into the box wins over the platform.
    d.TxtServidor->setText("sqlite:/otra");
    // In the PostgreSQL rows the platform and the port box still hold their values, yet neither is
    // added to the typed text.
    QCOMPARE(d.servidor(), QString("sqlite:/otra"));
}

void TstFrmAcceso::listaDeRegistradas() {
    // The names are in capitals while the database items keep their own case, so the checks below
    // can tell that the boxes are filled from the items and not from the name.
    escribir(tv::rutaBases(), "PG:DB1 / VENTAS,Ventas,Ventas,TV1:x,pg:db1:5433\r\n"
                              " ,x,x,p,s\r\n"
                              "SQLITE:/SRV/DATOS / DEMO,DEMO,DEMO,TV1:y,sqlite:/srv/datos\r\n");
    frmAcceso d;
    QCOMPARE(d.lstBases->count(), 2); // a blank name is not listed
    // The first entry is selected on loading and copied into the boxes.
    QCOMPARE(d.lstBases->currentRow(), 0);
    QCOMPARE(d.TxtServidor->text(), QString("db1"));
    QCOMPARE(d.TxtPuerto->text(), QString("5433"));
    QCOMPARE(d.TxtDbName->text(), QString("Ventas"));
    // Both boxes are filled so that finding them empty after the click proves that choosing an
    // entry clears them.
    d.TxtUserId->setText("ANA");
    d.TxtUserPassword->setText("clave");
    // An item view receives its mouse events on the viewport, so the click is aimed there, at the
    // middle of the second entry.
    QTest::mouseClick(d.lstBases->viewport(), Qt::LeftButton, {}, d.lstBases->visualItemRect(d.lstBases->item(1)).center());
    QCOMPARE(d.CboPlataformaDB->currentIndex(), int(frmAcceso::PlataformaSQLite));
    QCOMPARE(d.TxtServidor->text(), QString("/srv/datos"));
    QCOMPARE(d.TxtDbName->text(), QString("DEMO"));
    QCOMPARE(d.TxtUserPassword->text(), QString()); // user and password emptied
    QCOMPARE(d.TxtUserId->text(), QString());
    QCOMPARE(d.servidor(), QString("sqlite:/srv/datos"));
    // A double click copies the entry and connects at once.
    QTimer::singleShot(0, &d, [&d] {
        // The click above left the second entry current; a real double click would first select
        // the entry under it.
        d.lstBases->setCurrentRow(0);
        emit d.lstBases->itemDoubleClicked(d.lstBases->item(0));
        if (d.isVisible()) d.bcCancelar_Click(); // never hang the test
    });
    d.exec();
    QVERIFY(d.Aceptar);
    QCOMPARE(d.TxtDbName->text(), QString("Ventas"));
    // Copying the entry emptied the user box before the connection was accepted, so the session
    // receives no user.
    QCOMPARE(tv::session().gUsuarioLogeado, QString());
}

void TstFrmAcceso::accesoDirecto() {
    // With the folder gone, the click has to make both the folder and the shortcut.
    QDir(m_dir.filePath("Escritorio")).removeRecursively();
    frmAcceso d;
    d.cargar("EMP", "pg:db1:5433", "ANA", "secreta");
    d.CmdLineaComando_Click();
    const QString ruta = QDir(m_dir.filePath("Escritorio")).filePath(tv::tituloPrograma() + ".desktop");
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString c = QString::fromUtf8(f.readAll());
    QVERIFY(c.startsWith("[Desktop Entry]\n"));
    QVERIFY(c.contains("Type=Application\n"));
    // Server, database and user are written; the password item is there but empty, although the
    // dialog was loaded with one.
    QVERIFY2(c.contains("\" ; @server=pg:db1:5433; @dbname=EMP; @usuario=ANA; @Password=; @ParametroAdicional=; "
                        "orvo@ ; @UsuarioLogeado = ; @Caja=;\"\n"),
             qPrintable(c));
    QVERIFY(!c.contains("secreta"));
    // Desktops commonly refuse to start a shortcut that its owner may not execute.
    QVERIFY(f.permissions() & QFileDevice::ExeOwner);
    QCOMPARE(mensajes(), QStringList{"Acceso directo creado correctamente en el escritorio."});
    QCOMPARE(tv::msgbox::shown().last().title, QString("Acceso Directo"));
    // A second time changes nothing.
    d.TxtDbName->setText("OTRA");
    d.CmdLineaComando_Click();
    QCOMPARE(mensajes().last(), QString("El acceso directo ya existe."));
    // The first readAll left the position at the end of the file.
    f.seek(0);
    QCOMPARE(QString::fromUtf8(f.readAll()), c);
}

// The maker's link is the address the installation names, and none when it names none (or names
// something that is no web address): the program has no address of its own to show.
void TstFrmAcceso::enlaceDelFabricante_data() {
    QTest::addColumn<QString>("ini");     // the INI file's text; empty: no file
    QTest::addColumn<QString>("visible"); // the link's text; empty: no link shown
    QTest::addColumn<QString>("abierta"); // what a click opens; empty: nothing
    QTest::newRow("sin INI") << "" << "" << "";
    QTest::newRow("sin la clave") << "[Fabricante]\r\nOtra=x\r\n" << "" << "";
    QTest::newRow("clave vacia") << "[Fabricante]\r\nSitioWeb=  \r\n" << "" << "";
    // The text shown loses the scheme and the closing slash; the click still opens the full
    // address.
    QTest::newRow("https") << "[Fabricante]\r\nSitioWeb=https://www.ejemplo.com.ar/\r\n" << "www.ejemplo.com.ar"
                           << "https://www.ejemplo.com.ar/";
    QTest::newRow("sin esquema") << "[Fabricante]\r\nSitioWeb= soporte.ejemplo.com/ayuda \r\n" << "soporte.ejemplo.com/ayuda"
                                 << "https://soporte.ejemplo.com/ayuda";
    // Having a scheme is not enough: this row and the next name something other than a web page,
    // so no link is shown and a click opens nothing.
    QTest::newRow("un archivo") << "[Fabricante]\r\nSitioWeb=file:///etc/passwd\r\n" << "" << "";
    QTest::newRow("un guion") << "[Fabricante]\r\nSitioWeb=javascript:alert(1)\r\n" << "" << "";
}

void TstFrmAcceso::enlaceDelFabricante() {
    QFETCH(QString, ini);
    QFETCH(QString, visible);
    QFETCH(QString, abierta);
    const QString carpeta = m_dir.filePath("ini_fabricante");
    // Removes the INI file of the row before, which would otherwise still be found by a row that
    // writes none.
    QDir(carpeta).removeRecursively();
    QVERIFY(QDir().mkpath(carpeta));
    if (!ini.isEmpty()) escribir(carpeta + "/ZK412qm.INI", ini.toLatin1());
    const QByteArray antes = qgetenv("TV_INI_DIR");
    // qgetenv gives empty bytes both for an unset variable and for an empty one; this flag tells
    // them apart when the variable is put back.
    const bool habia = qEnvironmentVariableIsSet("TV_INI_DIR");
    qputenv("TV_INI_DIR", QFile::encodeName(carpeta));
    Navegador n;
    // The schemes that must be refused are caught too, so that an address opened by mistake is
    // recorded here and not handed to the desktop.
    for (const char* esquema : {"http", "https", "file", "javascript"}) QDesktopServices::setUrlHandler(esquema, &n, "abrir");
    {
        frmAcceso d;
        // isHidden and not isVisible: the dialog is never shown, so isVisible would be false for
        // every label in it.
        QCOMPARE(!d.Label8->isHidden(), !visible.isEmpty());
        if (!visible.isEmpty()) QCOMPARE(d.Label8->text(), visible);
        QMouseEvent clic(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // Sent straight to the label, hidden or not, so the rows without a link also prove that a
        // click on it opens nothing.
        QCoreApplication::sendEvent(d.Label8, &clic);
    }
    // The receiver is a local object, so its handlers are taken out before it goes.
    for (const char* esquema : {"http", "https", "file", "javascript"}) QDesktopServices::unsetUrlHandler(esquema);
    if (habia) qputenv("TV_INI_DIR", antes);
    else qunsetenv("TV_INI_DIR");
    QCOMPARE(n.abiertas, abierta.isEmpty() ? QStringList{} : QStringList{abierta});
}

// Registering connections opens them.
class TstFrmAccesoRegistrar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void registraYRechazaDuplicado();
    void conectarSinArchivoRegistra();
    void sqliteInexistenteNoSeCrea();
private:
    QTemporaryDir m_dir;
    std::unique_ptr<tvtest::TestDatabase> m_db;
};

void TstFrmAccesoRegistrar::initTestCase() {
    qputenv("TV_KEY_FILE", QFile::encodeName(m_dir.filePath("clave")));
    qputenv("TV_INI_DIR", QFile::encodeName(m_dir.path()));
    if (tvtest::backend() == tv::db::Backend::PostgreSQL) qputenv("TV_DB_USER", tvtest::pgUser().toUtf8());
}

void TstFrmAccesoRegistrar::init() {
    tv::installSession();
    tv::setCarpetaPrograma(m_dir.path());
    tv::setCarpetaDatos(m_dir.filePath("datos"));
    QFile::remove(tv::rutaBases());
    tv::msgbox::stopScripting();
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    m_db = std::make_unique<tvtest::TestDatabase>();
    tv::db::Connection c; // the database exists (a SQLite file is made by opening it)
    QVERIFY(c.open(m_db->connectionText()));
}

void TstFrmAccesoRegistrar::cleanup() {
    // The test's session is replaced before its database is dropped, so no session outlives the
    // database it worked with.
    tv::installSession();
    m_db.reset();
    tv::msgbox::stopScripting();
    tv::setCarpetaPrograma(QString());
    tv::setCarpetaDatos(QString());
}

void TstFrmAccesoRegistrar::registraYRechazaDuplicado() {
    frmAcceso d;
    d.cargar(m_db->name(), m_db->server(), "ANA", "secreta");
    d.CmdRegistrar_Click();
    // A registration that succeeds shows no message.
    QCOMPARE(mensajes(), QStringList());
    QList<tv::RegistroBase> r;
    QVERIFY(tv::leerArchivoBases(tv::rutaBases(), &r));
    QCOMPARE(r.size(), 1);
    const QString server = m_db->server();
    QString clave = server.toUpper();
    // With pg:db1:5433 the text is PG:DB1:5433 and the cut at the last colon leaves PG:DB1. A
    // SQLite server is left whole, since its colon belongs to the prefix.
    if (server.startsWith("pg:")) clave = clave.left(clave.lastIndexOf(':')); // the name has no port
    QCOMPARE(r[0].nombre, clave + " / " + m_db->name().toUpper());
    QCOMPARE(r[0].base, m_db->name());
    // The user stored is the database's name, not the ANA typed in the dialog.
    QCOMPARE(r[0].usuario, m_db->name());
    QCOMPARE(r[0].servidor, server);
    {
        QFile f(tv::rutaBases());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("secreta"));
    }
    // The list shows it, selected.
    QCOMPARE(d.lstBases->count(), 1);
    // Registering selects the new entry, and selecting an entry empties the user box.
    QCOMPARE(d.TxtUserId->text(), QString());
    // Again, with the database in another case: refused, nothing written.
    d.cargar(m_db->name().toLower(), m_db->server(), "ANA", "secreta");
    d.CmdRegistrar_Click();
    // The list holds this one message because the first registration added none.
    QCOMPARE(mensajes(), QStringList{"La conexion que intenta registrar ya existe "});
    QVERIFY(tv::leerArchivoBases(tv::rutaBases(), &r));
    QCOMPARE(r.size(), 1);
    // The session's connection was not touched.
    QVERIFY(!tv::session().gDB->gCnn().isOpen());
}

void TstFrmAccesoRegistrar::conectarSinArchivoRegistra() {
    frmAcceso d;
    QTimer::singleShot(0, &d, [&] {
        // The boxes are filled once the dialog is running, as a user would do it, and then the
        // real button is clicked.
        d.cargar(m_db->name(), m_db->server(), "ANA", "secreta");
        QTest::mouseClick(d.bcAceptar, Qt::LeftButton);
    });
    d.exec();
    QVERIFY(d.Aceptar);
    QCOMPARE(tv::session().gUsuarioLogeado, QString("ANA"));
    QCOMPARE(tv::session().gPasswordUsuario, QString("secreta"));
    // No connections file existed at the start, so connecting has registered the connection by
    // itself.
    QVERIFY(QFile::exists(tv::rutaBases()));
    QCOMPARE(d.servidor(), m_db->server());
}

void TstFrmAccesoRegistrar::sqliteInexistenteNoSeCrea() {
    QTemporaryDir vacia;
    frmAcceso d;
    d.cargar("NOEXISTE", "sqlite:" + vacia.path(), "ANA", "x");
    d.CmdRegistrar_Click();
    QCOMPARE(mensajes().size(), 1);
    // Just the beginning is compared, because the message goes on after these words.
    QVERIFY(mensajes().first().startsWith("NO SE PUDO CONECTAR AL SERVIDOR "));
    QCOMPARE(tv::msgbox::shown().first().title, QString("AVISO AL OPERADOR"));
    // A SQLite database is the file named after it, with .sqlite added, in the server's folder; a
    // failed attempt must not leave one behind.
    QVERIFY(!QFile::exists(vacia.filePath("NOEXISTE.sqlite")));
    // The connection is tried before it is written, so one that cannot be opened does not even
    // create the connections file.
    QVERIFY(!QFile::exists(tv::rutaBases()));
}

TV_TEST(TstFrmAcceso)
TV_DB_TEST(TstFrmAccesoRegistrar)
#include "tst_frmacceso.moc"
