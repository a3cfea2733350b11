// FTP transfers against a real FTP server on loopback: the client's operations, the runner's modes,
// the document upload with its https link, the corner notice's placement and the FTP window.
#include "common/config_fixture.h"
#include "common/red/clientehttp.h"
#include "data/db_dll.h"
#include "data/programa.h"
#include "mail/cftp.h"
#include "mail/frmenviar.h"
#include "mail/frmmainftp.h"
#include "mail/notificacion.h"
#include "mail/swftpc.h"
#include "platform/dialogoarchivos.h"
#include "platform/util.h"
#include "support/servidorftp.h"
#include "support/servidorhttp.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTreeWidget>

using namespace tv;

namespace {

// The letters repeat every 26 bytes, so a lost or swapped 255-byte block shows up in a comparison:
// 255 = 9 * 26 + 21, which puts the next block 21 letters further on. bytes(0) gives an empty
// array.
QByteArray bytes(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char('a' + i % 26);
    return b;
}

// WriteOnly truncates, so an existing file is replaced whole. The result is true only when the
// file opened and write() accepted every byte; callers wrap it in QVERIFY so that a failed setup
// stops the test.
bool escribirFtp(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

// The marker text keeps a file that can't be opened apart from an empty one, which gives an empty
// array. A comparison against bytes(0) therefore fails when the file is missing.
QByteArray leerFtp(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ninguno>");
}

using Eventos = QList<QPair<qint64, qint64>>;

} // namespace

// One FTP server and one temporary folder serve all the tests, so files left in either are seen by
// later ones. What init() resets for each test is the database settings and the message boxes.
// Tests that need another password, TLS, refusals or a false listing start a ServidorFtp of their
// own.
class TstFtp : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    // Holds the INI, the key file, the data folder and the local side of the transfers. It is
    // deleted along with the test object.
    QTemporaryDir dir;
    tvtest::ServidorFtp ftp;

    bool conectar(cFTP& c) {
        return c.OpenConnection("127.0.0.1", tvtest::ServidorFtp::usuario, tvtest::ServidorFtp::clave, ftp.puertoTexto());
    }
    QString local(const QString& n) const { return dir.filePath(n); }
    // The path on disk behind a server name. Tests use it to check or prepare the server's side
    // without going through the client they are testing.
    QString remoto(const QString& n) const { return ftp.raiz() + "/" + n; }

    // The suite INI's FTP account; an empty server leaves the account unconfigured.
    void cuenta(const QString& servidor, const QString& web = QString(), const QString& otro = QString()) {
        // Truncating comes before the test for an empty server, so that case leaves an empty INI
        // and no account from an earlier row. A QVERIFY that fails here returns from this helper
        // only; the calling test carries on to its next statement.
        QFile ini(dir.filePath("ZK412qm.INI"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (servidor.isEmpty()) return;
        // The password is written enciphered, under a label made of the file, section and key
        // names. The port is the shared server's, since it does not run on a fixed one.
        ini.write(("[FTP]\r\nServidor=" + servidor + "\r\nUsuario=tv\r\nPuerto=" + ftp.puertoTexto() + "\r\nServidorOtro=" +
                   otro + "\r\nWeb=" + web + "\r\nPassword=" + Util().encipher("clave", "ZK412qm.INI/FTP/Password") + "\r\n")
                      .toUtf8());
    }

private slots:
    void initTestCase() {
        // The variables are set before the company is opened, so code that reads them from then on
        // finds the temporary folder and not the user's own settings.
        qputenv("TV_INI_DIR", dir.path().toLocal8Bit());
        qputenv("TV_KEY_FILE", (dir.path() + "/clave").toLocal8Bit());
        qputenv("TV_DATA_DIR", (dir.path() + "/datos").toLocal8Bit());
        QVERIFY(company.open());
        // The text is what the test log prints when the server fails to start: the package it
        // needs.
        QVERIFY2(ftp.iniciar(), "python3-pyftpdlib");
    }
    void init() {
        // Qt Test calls init() before each test function and again before each data row, so every
        // row starts from this state.
        QVERIFY(company.open());
        // The suite's own settings are the company's table here.
        DB_Dll& tv = *session().gDBEstadisticas;
        tv.OpenServerADODB(false, 3, company.connectionText(), false, false);
        QVERIFY(tv.gOpenFlag);
        // Drops what an earlier row stored with company.cfg(). The "no code" row of subida, for
        // example, comes after rows that set FTP_CODIGOCTA and needs it absent.
        company.clear({"TA_CONFIGURACION"});
        // Any scripted answers go first, then each box gets its style's default answer. Tests that
        // need another answer install their own handler, which lasts until the next init().
        // Clearing the list lets tests count boxes from zero.
        msgbox::stopScripting();
        msgbox::setHandler([](const msgbox::Shown& s) { return msgbox::defaultAnswer(s.style); });
        msgbox::clearShown();
    }
    void cleanup() {
        // Runs after a failed test too, so an open window or a notice still shrinking is not
        // carried into the next row. The notice may already have unloaded itself, hence the check
        // before the delete.
        descargarFrmMainFTP();
        if (notificacionCargada()) delete &frmNotificacionRecepcioon();
    }

    // ---- the client ----

    // Up and back down: one event per 255 bytes and a last one with the size, the file intact.
    // clang-format off
    void transferencias_data() {
        QTest::addColumn<int>("tam");
        QTest::addColumn<Eventos>("eventos");
        QTest::newRow("0 bytes") << 0 << Eventos{{0, 0}};
        // 510 is exactly two blocks: the events are 255 and 510 for the blocks and then the
        // closing 510, so the last pair appears twice. With 600 the remaining 90 bytes have no
        // event of their own beyond the closing one, and with 0 only the closing event is left.
        QTest::newRow("510 bytes") << 510 << Eventos{{255, 510}, {510, 510}, {510, 510}};
        QTest::newRow("600 bytes") << 600 << Eventos{{255, 600}, {510, 600}, {600, 600}};
    }
    // clang-format on
    void transferencias() {
        QFETCH(int, tam);
        QFETCH(Eventos, eventos);
        cFTP c;
        c.SetTransferBinary();
        QVERIFY(conectar(c));
        Eventos vistos;
        // The one list is used for both directions; it is emptied before the download, which must
        // report the same events as the upload.
        connect(&c, &cFTP::FileTransferProgress, this, [&](qint64 a, qint64 t) { vistos.append({a, t}); });
        const QString nombre = QString("t%1.bin").arg(tam);
        QVERIFY(escribirFtp(local(nombre), bytes(tam)));
        QVERIFY2(c.FTPUploadFile(local(nombre), nombre), qPrintable(c.GetLastErrorMessage()));
        QCOMPARE(vistos, eventos);
        QCOMPARE(leerFtp(remoto(nombre)), bytes(tam));
        QCOMPARE(c.GetFTPFileSize(nombre), qint64(tam));

        // Down onto a longer local file: replaced whole, not overwritten from its start.
        vistos.clear();
        // 2000 bytes is longer than every row's file, so a download that wrote over the start
        // without truncating would leave a tail and fail the comparison.
        QVERIFY(escribirFtp(local("bajada"), bytes(2000)));
        const bool bajo = c.FTPDownloadFile(local("bajada"), nombre);
        if (tam == 0) {
            // An empty remote file is not fetched; the local one is left alone.
            QVERIFY(!bajo);
            QCOMPARE(leerFtp(local("bajada")), bytes(2000));
        } else {
            QVERIFY2(bajo, qPrintable(c.GetLastErrorMessage()));
            QCOMPARE(vistos, eventos);
            QCOMPARE(leerFtp(local("bajada")), bytes(tam));
        }
    }

    // Missing files either way: false, nothing written; an upload says why.
    void faltantes() {
        cFTP c;
        QVERIFY(conectar(c));
        // The local file is missing here, so the failure comes from opening it and the message
        // names that step. The check on the server's folder shows that no empty remote file was
        // created on the way.
        QVERIFY(!c.FTPUploadFile(local("no-existe.pdf"), "no-existe.pdf"));
        QVERIFY(c.GetLastErrorMessage().startsWith("FtpOpenFile:PutFile error code: 2 Message: "));
        QVERIFY(!QFile::exists(remoto("no-existe.pdf")));
        // A local path made only of blanks is refused like a missing file.
        QVERIFY(!c.FTPUploadFile("  ", "x"));
        // -1 means the file is not there; an existing empty file gives 0, as the "0 bytes" row of
        // transferencias checks.
        QCOMPARE(c.GetFTPFileSize("tampoco.pdf"), qint64(-1));
        QVERIFY(!c.FTPDownloadFile(local("tampoco.pdf"), "tampoco.pdf"));
        // A failed download must not leave an empty local file behind, which a caller could take
        // for a finished one.
        QVERIFY(!QFile::exists(local("tampoco.pdf")));
    }

    // The server's refusal is the error text alone, and goes into the progress window's line
    // unless the client reports to the notice.
    void respuestaDelServidor() {
        cFTP c;
        QVERIFY(conectar(c));
        QVERIFY(!c.DeleteFTPFile("no-esta.txt"));
        QVERIFY2(c.GetLastErrorMessage().startsWith("550 "), qPrintable(c.GetLastErrorMessage()));
        // The progress window is shared by the clients, and a failed operation copies its error
        // text into this label.
        QCOMPARE(frmMsg().lblArchivo->text(), c.GetLastErrorMessage());
        // A known text is put in first, so that the second refusal can be seen to leave the label
        // alone once OcultarMsg is set.
        frmMsg().lblArchivo->setText("...");
        c.OcultarMsg = true;
        QVERIFY(!c.RemoveFTPDirectory("no-esta"));
        QCOMPARE(frmMsg().lblArchivo->text(), QString("..."));
    }

    // Three ways to fail: a wrong password for a valid user, a port that is not a number, and a
    // port where nobody answers. The last message check belongs to the third attempt; the second
    // is checked only for its result.
    void loginRechazado() {
        cFTP c;
        QVERIFY(!c.OpenConnection("127.0.0.1", "tv", "otra", ftp.puertoTexto()));
        QCOMPARE(c.GetLastErrorMessage(), QString("InternetConnect error code: 12014 Message: La contraseña no es correcta."));
        QVERIFY(!c.conectado());
        QVERIFY(!c.OpenConnection("127.0.0.1", "tv", "clave", "no"));
        QVERIFY(!c.OpenConnection("127.0.0.1", "tv", "clave", "1"));
        QVERIFY(c.GetLastErrorMessage().startsWith("InternetConnect error code: 12029"));
    }

    // Explicit TLS: used whenever the server offers it, its certificate checked against the
    // program's authorities; with FTP_EXIGIR_TLS "SI" a server without it is left before the
    // password goes out. The files travel over the protected data connection.
    // clang-format off
    void tls_data() {
        QTest::addColumn<bool>("ofrece");
        QTest::addColumn<bool>("confiable");
        QTest::addColumn<QString>("exigir");   // "": no setting
        QTest::addColumn<QString>("error");    // "": it connects
        QTest::addColumn<QStringList>("claves");   // how the password reached the server
        // "PASS tls" is a password that arrived over the encrypted control connection and "PASS"
        // one sent in the clear. An empty list means that the client left before sending any.
        QTest::newRow("offered") << true << true << "" << "" << QStringList{"PASS tls"};
        QTest::newRow("offered and required") << true << true << "SI" << "" << QStringList{"PASS tls"};
        // "NO" lets the client do without TLS when the server has none, but it does not excuse a
        // bad certificate: once TLS is offered, an unknown authority ends the connection and there
        // is no retry in the clear.
        QTest::newRow("authority unknown") << true << false << "NO"
                                           << "InternetConnect error code: 12045 Message: El certificado del servidor no es valido"
                                           << QStringList{};
        QTest::newRow("authority unknown, required") << true << false << "SI" << "InternetConnect error code: 12045"
                                                     << QStringList{};
        // Blanks and lower case around the setting also check that " si " counts as "SI".
        QTest::newRow("not offered, required") << false << true << " si "
                                               << "InternetConnect error code: 12157 Message: No se pudo establecer una "
                                                  "conexion segura (TLS) con el servidor; no se envio la contraseña."
                                               << QStringList{};
        QTest::newRow("not offered, allowed") << false << true << "NO" << "" << QStringList{"PASS"};
    }
    // clang-format on
    void tls() {
        QFETCH(bool, ofrece);
        QFETCH(bool, confiable);
        QFETCH(QString, exigir);
        QFETCH(QString, error);
        QFETCH(QStringList, claves);
        tvtest::ServidorFtp peer;
        peer.tls = ofrece;
        QVERIFY(peer.iniciar());
        // With an empty value nothing is stored, so the client meets a missing setting and not a
        // blank one. init() has already cleared the table.
        if (!exigir.isEmpty()) company.cfg("FTP_EXIGIR_TLS", exigir);
        // The authorities are a program-wide setting. The guard puts the old list back even when a
        // failed QVERIFY returns from the test early; otherwise a later row could trust a
        // certificate it is meant to reject.
        const auto restaurar = qScopeGuard(
            [antes = red::ajustesHttp().AutoridadesAdicionales] { red::ajustesHttp().AutoridadesAdicionales = antes; });
        // The authority is read once the peer has started. Rows with an unknown authority leave
        // the list as it was, and that alone makes the certificate check fail.
        if (confiable && ofrece) red::ajustesHttp().AutoridadesAdicionales = {peer.autoridad()};
        cFTP c;
        c.SetModePassive();
        c.SetTransferBinary();
        const bool conecto = c.OpenConnection("127.0.0.1", tvtest::ServidorFtp::usuario, tvtest::ServidorFtp::clave,
                                              peer.puertoTexto());
        if (error.isEmpty()) {
            QVERIFY2(conecto, qPrintable(c.GetLastErrorMessage()));
            QVERIFY(escribirFtp(local("tls.bin"), bytes(600)));
            QVERIFY2(c.FTPUploadFile(local("tls.bin"), "tls.bin"), qPrintable(c.GetLastErrorMessage()));
            QCOMPARE(leerFtp(peer.raiz() + "/tls.bin"), bytes(600));
            QVERIFY2(c.FTPDownloadFile(local("vuelta.bin"), "tls.bin"), qPrintable(c.GetLastErrorMessage()));
            QCOMPARE(leerFtp(local("vuelta.bin")), bytes(600));
            // Checked both ways: the data connection must be protected when the server offers TLS,
            // and the order must be absent when it does not.
            QCOMPARE(peer.ordenes().contains("PROT tls"), ofrece);
        } else {
            QVERIFY(!conecto);
            QVERIFY2(c.GetLastErrorMessage().startsWith(error), qPrintable(c.GetLastErrorMessage()));
        }
        // The whole list is compared, so a password sent twice, or sent in the clear before the
        // encrypted one, fails as well. This also runs for refused connections, where the list
        // must be empty.
        QCOMPARE(peer.ordenes().filter(QRegularExpression("^PASS")), claves);
    }

    // Levels one by one, blanks and empty parts dropped; then rename, listing and delete.
    void carpetasYListado() {
        cFTP c;
        QVERIFY(conectar(c));
        // The parts are "a", "", "b" and " c": the empty one is skipped and the blank trimmed,
        // which gives /a/b/c. The client is left in the deepest folder, and the relative names
        // used below depend on that.
        c.FtpCreaArbolDirectorios("a//b/ c");
        QVERIFY(QFileInfo(remoto("a/b/c")).isDir());
        QCOMPARE(c.GetFTPDirectory(), QString("/a/b/c"));
        QVERIFY(escribirFtp(remoto("a/b/c/Informe.pdf"), bytes(600)));
        // The two names differ only in case. Each must keep its own entry and size, so looking an
        // item up has to respect case.
        QVERIFY(escribirFtp(remoto("a/b/c/informe.PDF"), bytes(10)));
        QVERIFY(c.CreateFTPDirectory("Sub"));
        QVERIFY(c.GetDirectoryListing("*.*"));
        const cDirList& l = c.Directory();
        QCOMPARE(l.Count(), 3);
        QVERIFY(l.Item("Sub")->Directory);
        QVERIFY(!l.Item("Sub")->Normal);
        QCOMPARE(l.Item("Informe.pdf")->FileSize, qint64(600));
        QCOMPARE(l.Item("informe.PDF")->FileSize, qint64(10));
        QVERIFY(l.Item("Informe.pdf")->Normal);
        QVERIFY(!l.Item("Informe.pdf")->Directory);
        const QDateTime escrito = QFileInfo(remoto("a/b/c/Informe.pdf")).lastModified();
        // One second of slack, because the time in the listing need not carry the fraction that
        // the file on disk has.
        QVERIFY(qAbs(l.Item("Informe.pdf")->LastWriteTime.secsTo(escrito)) <= 1);
        QVERIFY(c.RenameFTPFile("informe.PDF", "otro.pdf"));
        QVERIFY(QFile::exists(remoto("a/b/c/otro.pdf")));
        QVERIFY(c.SetFTPDirectory(".."));
        QCOMPARE(c.GetFTPDirectory(), QString("/a/b"));
        // A refused change of folder must leave the current one as it was; the relative path
        // "c/Sub" below is resolved from /a/b.
        QVERIFY(!c.SetFTPDirectory("nada"));
        QCOMPARE(c.GetFTPDirectory(), QString("/a/b"));
        QVERIFY(c.RemoveFTPDirectory("c/Sub"));
        QVERIFY(c.DeleteFTPFile("/a/b/c/otro.pdf"));
        QVERIFY(!QFile::exists(remoto("a/b/c/otro.pdf")));
        QVERIFY(c.SetFTPDirectory("/a/b/c") && c.DeleteFTPFile("Informe.pdf"));
        // By now both files and Sub are gone. Listing an empty folder gives false, and the entries
        // of the earlier listing are dropped as well.
        QVERIFY(!c.GetDirectoryListing("*.*"));
        QCOMPARE(c.Directory().Count(), 0);
    }

    // A file time counts units of 100 ns, so the constant is 11644473600 * 10000000. The result is
    // in local time, and the test converts the epoch in the same way.
    void fechaDeArchivo() {
        // 1601-01-01 + 11644473600 s is the Unix epoch.
        QCOMPARE(modFTP::FileTimeAFecha(116444736000000000LL), QDateTime::fromSecsSinceEpoch(0).toLocalTime());
        // 1048576 bytes is 1 MB and 2097152 is 2 MB. The expected text is built with QLocale so
        // that the decimal sign follows the machine's settings.
        QCOMPARE(cFTP::MuestraMB(1048576, 2097152),
                 QLocale().toString(1.0, 'f', 2) + " de " + QLocale().toString(2.0, 'f', 2) + " MB");
    }

    // ---- the runner ----

    // clang-format off
    void items_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor");
        // A key has to match the whole item name: PROXY is also the start of PROXYPASS, which
        // comes first in the text, and must not return "x".
        QTest::newRow("proxy before its password") << "PROXYPASS=x;PROXY=y;" << "PROXY" << "y";
        QTest::newRow("proxy password") << "PROXYPASS=x;PROXY=y;" << "PROXYPASS" << "x";
        QTest::newRow("case ignored") << "archivo=a.pdf;" << "ARCHIVO" << "a.pdf";
        QTest::newRow("last item without ;") << "SERVER=h;PUERTO=2121" << "PUERTO" << "2121";
        // A name counts only at the start of an item. "SERVER=x" lies inside the DIRWEB value, so
        // the answer is the "h" of the later item.
        QTest::newRow("name inside a value") << "DIRWEB=/SERVER=x/;SERVER=h;" << "SERVER" << "h";
        QTest::newRow("missing") << "SERVER=h;" << "USUARIO" << "";
        QTest::newRow("doubled ; is the value's") << "PASSWORD=ab;;cd;USUARIO=tv;" << "PASSWORD" << "ab;cd";
        QTest::newRow("item after a doubled ;") << "PASSWORD=ab;;cd;USUARIO=tv;" << "USUARIO" << "tv";
        // Read from the left, the first two ";" are one literal ";" and the third ends the item,
        // giving "ab;". Pairing from the right would give another value.
        QTest::newRow("value ending in ;") << "PASSWORD=ab;;;USUARIO=tv;" << "PASSWORD" << "ab;";
        // The doubled ";" does not end PASSWORD, whose value is "x;USUARIO=y". The real USUARIO is
        // the item after it.
        QTest::newRow("no item inside a value") << "PASSWORD=x;;USUARIO=y;USUARIO=tv;" << "USUARIO" << "tv";
    }
    // clang-format on
    void items() {
        QFETCH(QString, texto);
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QCOMPARE(SWFTPc::valorItem(texto, clave), valor);
    }

    // Values written as items come back whole, whatever ";" and "=" they hold.
    // clang-format off
    void itemsIdaYVuelta_data() {
        QTest::addColumn<QString>("valor");
        // Each value is also its row's name. The last one has blanks at both ends and looks like
        // an item itself: blanks must survive, and its text must not be taken for a second
        // PASSWORD.
        for (const char* v : {"ab;cd", ";", ";;", "a;;b", ";x;", "", "a=b;c=d", " PASSWORD=z; "})
            QTest::newRow(v) << QString(v);
    }
    // clang-format on
    void itemsIdaYVuelta() {
        QFETCH(QString, valor);
        // The value under test sits between two plain items, so a ";" that was not doubled
        // properly would also spoil what is read for its neighbours.
        const QString texto = SWFTPc::item("USUARIO", "tv") + SWFTPc::item("PASSWORD", valor) + SWFTPc::item("PUERTO", "21");
        QCOMPARE(SWFTPc::valorItem(texto, "PASSWORD"), valor);
        QCOMPARE(SWFTPc::valorItem(texto, "USUARIO"), QString("tv"));
        QCOMPARE(SWFTPc::valorItem(texto, "PUERTO"), QString("21"));
    }

    // A password, a remote folder and a local folder holding ";" reach the connection whole.
    void valoresConPuntoYComa() {
        tvtest::ServidorFtp peer;
        peer.contrasena = "ab;cd";
        QVERIFY(peer.iniciar());
        QTemporaryDir base;
        const QString origen = base.filePath("a;b");
        QVERIFY(QDir().mkpath(origen));
        QVERIFY(escribirFtp(origen + "/x.pdf", bytes(300)));
        QVERIFY(escribirFtp(origen + "/ComandosI.txt", "x.pdf\r\n"));
        using SWFTPc::item;
        // item() doubles the ";" inside each value: "ab;cd" travels as "ab;;cd". Joining the text
        // by hand, as modos does, is only right for values without a ";".
        const QString p = item("DOWNLOAD", "NO") + item("PUERTO", peer.puertoTexto()) + item("SERVER", "127.0.0.1") +
                          item("USUARIO", "tv") + item("PASSWORD", "ab;cd") + item("ARCHIVO", "ComandosI.txt") +
                          item("DIRWEB", "Clientes/7;8/") + item("DIRDESTINO", origen + "/");
        // Starts as true, so the false checked below must have been set by the run.
        bool err = true;
        QString carpeta = origen;
        SWFTPc::EjecutarFTP(p, err, carpeta);
        QVERIFY(!err);
        QCOMPARE(leerFtp(peer.raiz() + "/Clientes/7;8/x.pdf"), bytes(300));
        QCOMPARE(msgbox::shown().size(), 0);
    }

    // The modes on the peer; a refused first upload is retried once after reconnecting.
    // clang-format off
    void modos_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("download");
        QTest::addColumn<int>("rechazos");
        QTest::addColumn<QStringList>("enServidor");
        QTest::addColumn<bool>("hayError");
        QTest::addColumn<QString>("lblInfo");
        QTest::newRow("commands file") << "ComandosI.txt" << "NO" << 0 << QStringList{"a.pdf", "b.pdf"} << false << "Subiendo b.pdf";
        // The first upload is refused and its retry accepted, so both files arrive. The row also
        // shows that the commands file is recognised in any case and that an empty direction means
        // upload.
        QTest::newRow("commands, retried") << "comandosi.txt" << "" << 1 << QStringList{"a.pdf", "b.pdf"} << false << "Subiendo b.pdf";
        // Two files with two attempts each use up the four refusals, so nothing arrives and the
        // label keeps the last retry.
        QTest::newRow("commands, both fail") << "ComandosI.txt" << "NO" << 4 << QStringList{} << true << "** REINTENTANDO  b.pdf";
        // The error flag ends up true in this mode although the file arrives. Of these rows, only
        // those with a commands file return false after a good upload.
        QTest::newRow("one file up") << "a.pdf" << "NO" << 0 << QStringList{"a.pdf"} << true << "Subiendo a.pdf";
        // The whole folder goes up, the commands file included, and its lines are not followed.
        // The names are in the order of QDir::Name, where the capital "C" sorts before the small
        // letters.
        QTest::newRow("every file up") << "TODOS" << "NO" << 0 << QStringList{"ComandosI.txt", "a.pdf", "b.pdf", "c.pdf"}
                                       << true << "Subiendo c.pdf";
        QTest::newRow("unknown direction") << "a.pdf" << "XX" << 0 << QStringList{} << true << "";
    }
    // clang-format on
    void modos() {
        QFETCH(QString, archivo);
        QFETCH(QString, download);
        QFETCH(int, rechazos);
        QFETCH(QStringList, enServidor);
        QFETCH(bool, hayError);
        QFETCH(QString, lblInfo);
        // The bad line's box is answered Ignore: the run goes on with the next line.
        msgbox::setHandler([](const msgbox::Shown&) { return int(vbIgnore); });
        tvtest::ServidorFtp peer;
        QVERIFY(peer.iniciar(rechazos));
        QTemporaryDir origen;
        for (const char* n : {"a.pdf", "b.pdf", "c.pdf"}) QVERIFY(escribirFtp(origen.filePath(n), bytes(300)));
        // An empty line and a line that leaves the folder, skipped and reported.
        QVERIFY(escribirFtp(origen.filePath("ComandosI.txt"), "a.pdf\r\n\r\n../x.pdf\r\nb.pdf\r\n"));
        const QString p = "DOWNLOAD=" + download + ";PUERTO=" + peer.puertoTexto() +
                          ";SERVER=127.0.0.1;USUARIO=tv;"
                          "PASSWORD=clave;ARCHIVO=" +
                          archivo + ";DIRWEB=Clientes/7/CONTRATOS/;DIRDESTINO=" + origen.path() + "/;";
        bool err = false;
        QString carpeta = origen.path();
        SWFTPc::EjecutarFTP(p, err, carpeta);
        const QString destino = peer.raiz() + "/Clientes/7/CONTRATOS";
        // The remote folder is created in every row, even when the direction is unknown and no
        // file is sent.
        QVERIFY(QFileInfo(destino).isDir());
        QCOMPARE(QDir(destino).entryList(QDir::Files, QDir::Name), enServidor);
        QCOMPARE(err, hayError);
        if (!lblInfo.isEmpty()) QCOMPARE(frmNotificacionRecepcioon().LblInfo->text(), lblInfo);
        const bool comandos = archivo.compare("ComandosI.txt", Qt::CaseInsensitive) == 0;
        if (comandos) {
            // The count takes in all four lines of the commands file, including the empty one and
            // the one that leaves the folder.
            QCOMPARE(frmNotificacionRecepcioon().LblTitulo->text(), QString("Subiendo 4 de 4"));
            // The only box is the one for the skipped line. Refused uploads raise none, not even
            // when both attempts fail.
            QCOMPARE(msgbox::shown().size(), 1);
            QCOMPARE(msgbox::shown().first().title, QString("Atencion"));
            QVERIFY(msgbox::shown().first().prompt.contains("../x.pdf"));
        } else {
            QCOMPARE(msgbox::shown().size(), 0);
        }
        // The notice shrinks away and unloads.
        QTRY_VERIFY_WITH_TIMEOUT(!notificacionCargada(), 10000);
    }

    // An unattended run must fail quietly: the error flag is set, no box waits for an answer and
    // no notice stays on screen. The empty folder passed in comes back as the data folder.
    void servidorInalcanzable() {
        bool err = false;
        QString carpeta;
        SWFTPc::EjecutarFTP("DOWNLOAD=NO;PUERTO=1;SERVER=127.0.0.1;USUARIO=tv;PASSWORD=x;ARCHIVO=ComandosI.txt;", err, carpeta);
        QVERIFY(err);
        QCOMPARE(carpeta, carpetaDatos());
        QVERIFY(!notificacionCargada());
        QCOMPARE(msgbox::shown().size(), 0);
        // A blank text opens the FTP window and nothing else.
        SWFTPc::EjecutarFTP("  ", err, carpeta);
        // The flag was already true from the first call, so this only shows that opening the
        // window does not clear it.
        QVERIFY(err);
        QVERIFY(frmMainFTPCargado() && frmMainFTP().isVisible());
    }

    // Every remote file down: a listed name is a name. One that could lead out of the local folder
    // is skipped and told (control characters shown as "?"), the names around it come down, and
    // nothing outside the folder is written or replaced.
    // clang-format off
    void nombresDelServidor_data() {
        QTest::addColumn<QString>("nombre");   // "@base@": the folder that holds the local one
        QTest::addColumn<QString>("aviso");
        // From uno/dos/destino two steps up is uno, so this name points at uno/escape.txt, the
        // file planted by the test. The folder is nested this deep so that even a successful
        // escape would stay inside the temporary one.
        QTest::newRow("parent folders") << "../../escape.txt" << "../../escape.txt";
        QTest::newRow("folder part") << "sub/../../escape.txt" << "sub/../../escape.txt";
        QTest::newRow("absolute path") << "@base@/fuera.txt" << "@base@/fuera.txt";
        QTest::newRow("backslashes") << "..\\..\\escape.txt" << "..\\..\\escape.txt";
        QTest::newRow("the parent itself") << ".." << "..";
        // A legal file name on Linux, yet refused there too, because elsewhere "C:" selects a
        // drive.
        QTest::newRow("drive") << "C:escape.txt" << "C:escape.txt";
        // The length is given because the text holds a NUL: "a", the NUL and ".txt" make 6 units,
        // and a search for the end would stop after the first.
        QTest::newRow("NUL") << QString::fromUtf16(u"a\u0000.txt", 6) << "a?.txt";
        QTest::newRow("terminal escape") << "\x1b[2Jx.txt" << "?[2Jx.txt";
        QTest::newRow("tab") << "a\tb.txt" << "a?b.txt";
        QTest::newRow("DEL") << "x\x7f.txt" << "x?.txt";
    }
    // clang-format on
    void nombresDelServidor() {
        QFETCH(QString, nombre);
        QFETCH(QString, aviso);
        QTemporaryDir base;
        // The temporary folder exists only while the row runs, so the data can hold just a
        // placeholder for it.
        nombre.replace("@base@", base.path());
        aviso.replace("@base@", base.path());
        const QString destino = base.filePath("uno/dos/destino");
        QVERIFY(QDir().mkpath(destino));
        // The file "../../escape.txt" would replace.
        QVERIFY(escribirFtp(base.filePath("uno/escape.txt"), "original"));
        tvtest::ServidorFtp peer;
        // The bad name stands between two good ones: the first shows that the listing was being
        // followed, the last that the run went on after the skip.
        peer.listado = QStringList{"antes.txt", nombre, "despues.txt"};
        QVERIFY(peer.iniciar());
        msgbox::setHandler([](const msgbox::Shown&) { return int(vbIgnore); });
        const QString p = "DOWNLOAD=SI;PUERTO=" + peer.puertoTexto() +
                          ";SERVER=127.0.0.1;USUARIO=tv;PASSWORD=clave;"
                          "ARCHIVO=TODOS;DIRDESTINO=" +
                          destino + "/;";
        bool err = false;
        QString carpeta = base.path();
        SWFTPc::EjecutarFTP(p, err, carpeta);

        // Walks everything under the temporary folder, hidden files included, and gathers what
        // lies outside the destination. The "/" in the prefix keeps a neighbour whose name merely
        // begins with "destino" from passing as inside.
        QStringList fuera;
        QDirIterator todo(base.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (todo.hasNext()) {
            const QString f = todo.next();
            if (!f.startsWith(destino + "/")) fuera << f;
        }
        QCOMPARE(fuera, QStringList{base.filePath("uno/escape.txt")});
        QCOMPARE(leerFtp(base.filePath("uno/escape.txt")), QByteArray("original"));
        QCOMPARE(QDir(destino).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 QStringList({"antes.txt", "despues.txt"}));
        QCOMPARE(leerFtp(destino + "/despues.txt"), peer.contenido);
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().title, QString("Atencion"));
        // The line break is part of the search, so the message must hold the full name with its
        // replacements and nothing after it.
        QVERIFY2(msgbox::shown().first().prompt.contains("se omite: " + aviso + "\r\n"),
                 qPrintable(msgbox::shown().first().prompt));
    }

    // ---- the document upload ----

    // clang-format off
    void subida_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("configurada");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("tipo");   // 0 other, 1 contract, 2 budget
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("carpeta");   // the folder on the server, "" for none
        QTest::addColumn<QString>("web");        // web name, "*" for the time stamp
        QTest::addColumn<QString>("mensaje");
        const QString mes = QDate::currentDate().toString("yyyyMM");
        QTest::newRow("other") << "1234" << true << "Contrato" << 0 << 200 << "Clientes/1234/" + mes << "*" << "";
        // The blanks around the code must not reach the folder name. The blank and "#" in the
        // document name stay as they are on the server but have to be encoded in the link, where a
        // bare "#" would start a fragment.
        QTest::newRow("contract") << " 1234 " << true << "Contrato A#1" << 1 << 200 << "Clientes/1234/CONTRATOS"
                                  << "Contrato A#1.pdf" << "";
        QTest::newRow("code with ;") << "12;34" << true << "Contrato" << 1 << 200 << "Clientes/12;34/CONTRATOS"
                                     << "Contrato.pdf" << "";
        // The upload itself works, but the web site denies the file, so LinkWeb gets an error text
        // in place of a link. The empty name also checks the fallback to DOCUMENTO_TMP.
        QTest::newRow("budget, HEAD 404") << "1234" << true << "" << 2 << 404 << "Clientes/1234/PRESUPUESTOS" << "*" << "";
        QTest::newRow("no code") << "" << true << "Contrato" << 0 << 200 << "" << "" << "Debe configurar el codigo de cliente!\r\nComuniquese con Orvo Lum Plus.";
        QTest::newRow("no FTP account") << "1234" << false << "Contrato" << 0 << 200 << "" << ""
                                        << "No se encuentra el cliente FTP TvFTP, comuniquelo a su proveedor de sistemas.";
    }
    // clang-format on
    void subida() {
        QFETCH(QString, codigo);
        QFETCH(bool, configurada);
        QFETCH(QString, nombre);
        QFETCH(int, tipo);
        QFETCH(int, status);
        QFETCH(QString, carpeta);
        QFETCH(QString, web);
        QFETCH(QString, mensaje);
        if (!codigo.isEmpty()) company.cfg("FTP_CODIGOCTA", codigo);
        tvtest::ServidorHttp https;
        QVERIFY(https.crearCertificado(dir.path()));
        QVERIFY(https.listen(QHostAddress::LocalHost));
        red::ajustesHttp().AutoridadesAdicionales = {https.certificado};
        // The web site serves the FTP root.
        https.guion = [&](const tvtest::PeticionHttp& p) {
            // The row's status is given only if the decoded path exists under the FTP root;
            // otherwise the answer is 404. A wrong folder or a badly encoded link therefore can't
            // pass as a good one.
            tvtest::RespuestaHttp r;
            const QString ruta = QUrl::fromPercentEncoding(p.ruta);
            r.status = QFile::exists(ftp.raiz() + ruta) ? status : 404;
            return r;
        };
        cuenta(configurada ? "127.0.0.1" : "", https.base());
        QVERIFY(escribirFtp(local("origen.pdf"), bytes(700)));
        FrmEnviar& f = frmEnviar();
        // The form is shared between rows. A known text shows whether the upload wrote LinkWeb,
        // and the two rows that stop with a message must leave it unchanged.
        f.LinkWeb = "sin cambio";
        f.pSilencioso = false;
        QString origen = local("origen.pdf"), n = nombre, ext = ".pdf";
        bool mantener = false;
        // The returned text is empty in every row, failures included. The outcome has to be read
        // from LinkWeb and the boxes, and the arguments are variables because the extension and
        // the flag are changed in place.
        QCOMPARE(f.uploadAdjuntoWeb(origen, n, ext, mantener, tipo == 1, tipo == 2), QString());
        // Without a code nothing is touched but the contract's flag.
        QCOMPARE(ext, codigo.isEmpty() ? QString(".pdf") : QString("pdf"));
        QCOMPARE(mantener, tipo == 1);
        QVERIFY(QFile::exists(origen));
        if (!mensaje.isEmpty()) {
            QCOMPARE(msgbox::shown().size(), 1);
            QCOMPARE(msgbox::shown().first().prompt, mensaje);
            QCOMPARE(f.LinkWeb, QString("sin cambio"));
            return;
        }
        QCOMPARE(msgbox::shown().size(), 0);
        const QStringList subidos = QDir(ftp.raiz() + "/" + carpeta).entryList(QDir::Files);
        QCOMPARE(subidos.size(), 1);
        const QString nombreWeb = subidos.first();
        // The name can't be known beforehand, since it ends in a stamp of 14 digits, so only its
        // shape is checked. The base goes into the pattern unescaped, which suits the plain names
        // of these rows.
        if (web == "*") {
            const QString base = nombre.isEmpty() ? "DOCUMENTO_TMP" : nombre;
            QVERIFY2(QRegularExpression("^" + base + "_\\d{14}\\.pdf$").match(nombreWeb).hasMatch(), qPrintable(nombreWeb));
        } else {
            QCOMPARE(nombreWeb, web);
        }
        QCOMPARE(leerFtp(ftp.raiz() + "/" + carpeta + "/" + nombreWeb), bytes(700));
        if (status == 200) {
            // Each part is encoded on its own so that the "/" between them survives: "12;34"
            // becomes "12%3B34" and "Contrato A#1.pdf" becomes "Contrato%20A%231.pdf".
            QStringList segs = (carpeta + "/" + nombreWeb).split('/');
            for (QString& s : segs) s = QString::fromLatin1(QUrl::toPercentEncoding(s));
            QCOMPARE(f.LinkWeb, https.base() + "/" + segs.join('/'));
            QCOMPARE(https.recibidas.last().metodo, QByteArray("HEAD"));
        } else {
            QCOMPARE(f.LinkWeb, "** Error al subir el archivo " + nombreWeb);
        }
        // The server's folder outlives the row, and the test above expects exactly one file in it.
        // The rows use different folders now; one that reused a folder would fail without this.
        QFile::remove(ftp.raiz() + "/" + carpeta + "/" + nombreWeb);
        QTRY_VERIFY_WITH_TIMEOUT(!notificacionCargada(), 10000);
    }

    // A path in a missing folder gives an empty QVariant and no box or exception. The last
    // argument chooses between starting the file anew (true) and adding to it (false), and each
    // call ends its text with CR LF.
    void crearArchivoIgnoraErrores() {
        QCOMPARE(FrmEnviar::crearArchivo(dir.filePath("no/existe/x.txt"), "a", true), QVariant());
        FrmEnviar::crearArchivo(local("c.txt"), "a", true);
        FrmEnviar::crearArchivo(local("c.txt"), "b", false);
        QCOMPARE(leerFtp(local("c.txt")), QByteArray("a\r\nb\r\n"));
        QVERIFY(!FrmEnviar::ExisteArchivoHTTPS("no es una direccion"));
    }

    // ---- the notice's placement ----

    // clang-format off
    void posicion_data() {
        // The side of the panel is worked out from the difference between the whole screen and its
        // available part. The notice goes to the bottom right unless the panel is on the left or
        // at the top, when it moves to that edge.
        QTest::addColumn<QRect>("pantalla");
        QTest::addColumn<QRect>("disponible");
        QTest::addColumn<QPoint>("esquina");
        const QRect p(0, 0, 1920, 1080);
        // 1920 - 425 = 1495 and 1040 - 146 = 894. The edges come from left plus width and top plus
        // height: QRect::right() and bottom() are one less and would shift the notice by a pixel.
        QTest::newRow("panel at the bottom") << p << QRect(0, 0, 1920, 1040) << QPoint(1920 - 425, 1040 - 146);
        QTest::newRow("panel on the right") << p << QRect(0, 0, 1858, 1080) << QPoint(1858 - 425, 1080 - 146);
        QTest::newRow("panel on the left") << p << QRect(62, 0, 1858, 1080) << QPoint(62, 1080 - 146);
        QTest::newRow("panel at the top") << p << QRect(0, 40, 1920, 1040) << QPoint(1920 - 425, 40);
        QTest::newRow("no panel") << p << p << QPoint(1920 - 425, 1080 - 146);
        // Coordinates are those of the whole desktop, so the right edge is 1920 + 1280 = 3200 and
        // the notice starts at x 2775. Leaving out the screen's own offset would put it on the
        // first screen.
        QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QRect(1920, 0, 1280, 984)
                                       << QPoint(3200 - 425, 984 - 146);
    }
    // clang-format on
    void posicion() {
        QFETCH(QRect, pantalla);
        QFETCH(QRect, disponible);
        QFETCH(QPoint, esquina);
        QCOMPARE(ModNotificacion::posicionNotificacion(pantalla, disponible, QSize(425, 146)), esquina);
    }

    // ---- the FTP window ----

    void ventana() {
        {
            // The stored settings are cleared before the window is created, because it fills its
            // fields from them. The block ends the QSettings object first, so the removal is
            // already written.
            QSettings s("cliepro", "ZORADArozuzo");
            s.remove("Settings");
        }
        frmMainFTPVentana& w = frmMainFTP();
        QCOMPARE(w.txtServer->text(), QString());
        QVERIFY(w.optPassive->isChecked());
        QVERIFY(w.mFTP.modoPasivo());
        w.txtServer->setText("127.0.0.1");
        w.txtUser->setText("tv");
        w.txtPassword->setText("clave");
        // Nothing listens on port 21 of loopback.
        w.cmdConnect->click();
        QCOMPARE(msgbox::shown().last().prompt, QString("No se pudo conectar"));
        QCOMPARE(w.windowTitle(), QString("No Conectado."));
        // The server field accepts "host:port". click() runs the connection before it returns, so
        // the title can be checked on the next line.
        w.txtServer->setText("127.0.0.1:" + ftp.puertoTexto());
        w.cmdConnect->click();
        QVERIFY2(w.windowTitle().startsWith("Conectado a 127.0.0.1:" + ftp.puertoTexto() + " como tv a la hora: "),
                 qPrintable(w.mFTP.GetLastErrorMessage()));
        {
            // The values kept, the password enciphered.
            QSettings s("cliepro", "ZORADArozuzo");
            QCOMPARE(s.value("Settings/Server").toString(), "127.0.0.1:" + ftp.puertoTexto());
            QCOMPARE(s.value("Settings/User").toString(), QString("tv"));
            const QString guardada = s.value("Settings/Password").toString();
            // Two checks: what is stored is not the plain password, and the window's own reader
            // turns it back into "clave" for the next start.
            QVERIFY(Util::isEnciphered(guardada));
            QCOMPARE(frmMainFTPVentana::claveGuardada(guardada), QString("clave"));
        }
        QCOMPARE(w.TxtDir->text(), QString("/"));
        QVERIFY(escribirFtp(local("report.pdf"), bytes(600)));
        // The dialog's answer has to be queued before the click, since the dialog opens and is
        // answered inside it.
        dialogoarchivos::scriptAnswers({EleccionArchivos::de({local("report.pdf")})});
        w.cmdUpload->click();
        QVERIFY(msgbox::shown().last().prompt.startsWith("Subida de archivos completa en "));
        QCOMPARE(leerFtp(remoto("report.pdf")), bytes(600));
        // The list is read again after the upload, so the new file shows without a manual refresh.
        // The button is checked too, as it must be usable once the transfer is over.
        QVERIFY(!w.lv->findItems("report.pdf", Qt::MatchExactly).isEmpty());
        QVERIFY(w.cmdUpload->isEnabled());

        // Rename, download and delete act on the current row of the list, so one has to be
        // selected first.
        w.lv->setCurrentItem(w.lv->findItems("report.pdf", Qt::MatchExactly).first());
        inputbox::scriptAnswers({"informe.pdf"});
        w.cmdRename->click();
        QCOMPARE(msgbox::shown().last().prompt, QString("Se ha renombrado al archivo correctamente"));
        QVERIFY(QFile::exists(remoto("informe.pdf")));

        // The item is looked up again by its new name. The list is refreshed after a rename, and a
        // pointer kept from before could refer to a deleted row.
        w.lv->setCurrentItem(w.lv->findItems("informe.pdf", Qt::MatchExactly).first());
        dialogoarchivos::scriptAnswers({EleccionArchivos::de({local("bajado.pdf")})});
        w.cmdDownload->click();
        QVERIFY(msgbox::shown().last().prompt.startsWith("Bajada completada en "));
        QCOMPARE(leerFtp(local("bajado.pdf")), bytes(600));

        w.lv->setCurrentItem(w.lv->findItems("informe.pdf", Qt::MatchExactly).first());
        // Only the question titled "Delete?" gets a Yes; the box that reports the result gets OK.
        // Without this handler the question would receive its default answer.
        msgbox::setHandler([](const msgbox::Shown& s) { return s.title == "Delete?" ? int(vbYes) : int(vbOK); });
        w.cmdDelete->click();
        QCOMPARE(msgbox::shown().last().prompt, QString("El Archivo informe.pdf fue eliminado correctamente."));
        QVERIFY(!QFile::exists(remoto("informe.pdf")));

        // An empty file goes up without upsetting the bar.
        QVERIFY(escribirFtp(local("vacio.txt"), {}));
        dialogoarchivos::scriptAnswers({EleccionArchivos::de({local("vacio.txt")})});
        w.cmdUpload->click();
        QVERIFY(QFile::exists(remoto("vacio.txt")));
        // Removed directly on disk, because the shared server's root is also used by the other
        // tests.
        QFile::remove(remoto("vacio.txt"));

        // init() resets only the message boxes, so the file dialog and the input box are returned
        // to normal here.
        dialogoarchivos::stopScripting();
        inputbox::stopScripting();
    }
};
TV_DB_TEST(TstFtp)
#include "tst_ftp.moc"
